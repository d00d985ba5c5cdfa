/*
 * Fills a CToolBar with the image size and button command ids read from a toolbar resource in the
 * module that AfxGetResourceHandle gives.
 */
#include "platform/toolbar.h"

#include "platform/winapp.h"

BOOL CToolBar::LoadToolBar(LPCWSTR lpszResourceName)
{
    m_buttonIds.clear();
    m_imageSize = SIZE{0, 0};
    HINSTANCE module = AfxGetResourceHandle();
    HRSRC found = module ? ::FindResourceW(module, lpszResourceName, RT_TOOLBAR) : nullptr;
    HGLOBAL loaded = found ? ::LoadResource(module, found) : nullptr;
    const WORD* words = loaded ? static_cast<const WORD*>(::LockResource(loaded)) : nullptr;
    const DWORD bytes = found ? ::SizeofResource(module, found) : 0;
    if (!words || bytes < 4 * sizeof(WORD))
        return FALSE;
    const DWORD count = words[3];
    // The ids follow the four-word header; for example, a count of 3 needs (4 + 3) * 2 = 14 bytes.
    if (bytes < (4 + count) * sizeof(WORD))
        return FALSE;
    m_imageSize = SIZE{words[1], words[2]};
    m_buttonIds.assign(words + 4, words + 4 + count);
    return TRUE;
}
