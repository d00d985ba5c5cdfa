#include "toolkit/commandbars/control.h"

#include "toolkit/base/registrations.h"

QTK_IMPLEMENT_SERIAL(CQTKControl, CQTKCmdTarget, QTK_SERIAL_SCHEMA)

CQTKControl::CDocTemplateMap::CDocTemplateMap() : CMap<UINT, UINT, BOOL, BOOL>(10)
{
    InitHashTable(17);
}

void CQTKControl::CDocTemplateMap::Copy(const CDocTemplateMap& source)
{
    RemoveAll();
    POSITION pos = source.GetStartPosition();
    while (pos) {
        UINT key = 0;
        BOOL value = FALSE;
        source.GetNextAssoc(pos, key, value);
        SetAt(key, value);
    }
}
