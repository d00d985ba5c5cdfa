/*
 * Returns the test seam's version when one is set. Otherwise it returns the manager's recorded
 * comctl32 version, or 0x40000 (version 4.0) without an object or manager.
 */
#include "toolkit/skin/skin_control_support.h"

#include "toolkit/skin/skin_manager.h"
#include "toolkit/skin/skin_object_frame.h"

DWORD QTKSkinComCtlVersion(CQTKSkinObject* object)
{
    if (CQTKSkinObjectUser32Control::s_pfnComCtlVersion)
        return CQTKSkinObjectUser32Control::s_pfnComCtlVersion();
    return object && object->m_pSkinManager ? object->m_pSkinManager->m_dwComCtlVersion : 0x40000;
}

