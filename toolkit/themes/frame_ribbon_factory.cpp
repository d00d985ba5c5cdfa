// The creation table of the frame and ribbon themes: one row per class the command-bar themes
// may ask for, filled by the subsystems that own those classes.
#include "toolkit/themes/frame_ribbon_factory.h"

#include <cstring>

#include "toolkit/themes/paint_manager.h"

namespace
{
struct CreatorRow
{
    LPCSTR lpszClassName;
    bool bRibbon;
    QTKFramePaintManagerCreator pfnFrame;
    QTKRibbonPaintManagerCreator pfnRibbon;
};

CreatorRow g_rows[] = {
    {"CQTKFrameThemeOffice2007System", false, nullptr, nullptr},
    {"CQTKFrameThemeOffice2013", false, nullptr, nullptr},
    {"CQTKFrameThemeNativeWindows10", false, nullptr, nullptr},
    {"CQTKFrameThemeNativeWindows11", false, nullptr, nullptr},
    {"CQTKFrameThemeVisualStudio2012Dark", false, nullptr, nullptr},
    {"CQTKFrameThemeVisualStudio2012Light", false, nullptr, nullptr},
    {"CQTKFrameThemeVisualStudio2015", false, nullptr, nullptr},
    {"CQTKFrameThemeVisualStudio2017", false, nullptr, nullptr},
    {"CQTKFrameThemeVisualStudio2019", false, nullptr, nullptr},
    {"CQTKFrameThemeVisualStudio2022", false, nullptr, nullptr},
    {"CQTKRibbonOffice2007FrameTheme", false, nullptr, nullptr},
    {"CQTKRibbonThemeOffice2007System", true, nullptr, nullptr},
    {"CQTKRibbonOffice2013Theme", true, nullptr, nullptr},
    {"CQTKRibbonThemeNativeWindows10", true, nullptr, nullptr},
    {"CQTKRibbonThemeNativeWindows11", true, nullptr, nullptr},
    {"CQTKRibbonThemeVisualStudio2015", true, nullptr, nullptr},
    {"CQTKRibbonThemeVisualStudio2017", true, nullptr, nullptr},
    {"CQTKRibbonThemeVisualStudio2019", true, nullptr, nullptr},
    {"CQTKRibbonThemeVisualStudio2022", true, nullptr, nullptr},
    {"CQTKRibbonThemeResource", true, nullptr, nullptr},
};

// The frame library's registration, present in every program that links that library (its link
// option keeps it) and null in a program without themed frames. A weak reference, because this
// table sits below the frame library: a strong one would make every command-bar program link it.
extern "C" void QTKRegisterFrameThemeCreators() __attribute__((weak));
// The ribbon library's registration, in the same way.
extern "C" void QTKRegisterRibbonThemeCreators() __attribute__((weak));

// Before the table's first use, the linked libraries put in their creators, so that a program
// gets its frame themes without having to know about a registration call. A registration or
// withdrawal by the program comes after them and so always has the last word.
void FillFromLinkedLibraries()
{
    static bool filled = false;
    if (filled)
        return;
    filled = true;
    if (QTKRegisterFrameThemeCreators)
        QTKRegisterFrameThemeCreators();
    if (QTKRegisterRibbonThemeCreators)
        QTKRegisterRibbonThemeCreators();
}

CreatorRow* FindRow(LPCSTR lpszClassName, bool bRibbon)
{
    FillFromLinkedLibraries();
    if (!lpszClassName)
        return nullptr;
    for (CreatorRow& row : g_rows) {
        if (row.bRibbon == bRibbon && std::strcmp(row.lpszClassName, lpszClassName) == 0)
            return &row;
    }
    return nullptr;
}
} // namespace

BOOL QTKRegisterFramePaintManagerCreator(LPCSTR lpszClassName, QTKFramePaintManagerCreator pfnCreate)
{
    CreatorRow* row = FindRow(lpszClassName, false);
    if (!row)
        return FALSE;
    row->pfnFrame = pfnCreate;
    return TRUE;
}

BOOL QTKRegisterRibbonPaintManagerCreator(LPCSTR lpszClassName, QTKRibbonPaintManagerCreator pfnCreate)
{
    CreatorRow* row = FindRow(lpszClassName, true);
    if (!row)
        return FALSE;
    row->pfnRibbon = pfnCreate;
    return TRUE;
}

CQTKFramePaintManager* QTKCreateFramePaintManager(LPCSTR lpszClassName, CQTKPaintManager* pPaintManager)
{
    CreatorRow* row = FindRow(lpszClassName, false);
    return row && row->pfnFrame ? row->pfnFrame(pPaintManager) : nullptr;
}

CQTKRibbonPaintManager* QTKCreateRibbonPaintManager(LPCSTR lpszClassName, CQTKPaintManager* pPaintManager)
{
    CreatorRow* row = FindRow(lpszClassName, true);
    return row && row->pfnRibbon ? row->pfnRibbon(pPaintManager) : nullptr;
}

namespace
{
QTKRibbonBackImageSetter g_pfnSetBackImage = nullptr;
} // namespace

void QTKSetRibbonBackImageSetter(QTKRibbonBackImageSetter pfnSet)
{
    g_pfnSetBackImage = pfnSet;
}

BOOL QTKSetRibbonBackImage(CQTKRibbonPaintManager* pRibbonPaintManager, int nKind)
{
    FillFromLinkedLibraries();
    return pRibbonPaintManager && g_pfnSetBackImage && g_pfnSetBackImage(pRibbonPaintManager, nKind);
}

namespace
{
QTKControlOnGlassQuery g_pfnControlOnGlass = nullptr;
} // namespace

void QTKSetControlOnGlassQuery(QTKControlOnGlassQuery pfnQuery)
{
    g_pfnControlOnGlass = pfnQuery;
}

BOOL QTKIsControlOnGlass(CQTKPaintManager* pPaintManager, CQTKControl* pControl)
{
    FillFromLinkedLibraries();
    // Asked first, so that a program without the ribbon library makes no ribbon paint manager.
    if (!g_pfnControlOnGlass || !pPaintManager || !pControl)
        return FALSE;
    CQTKRibbonPaintManager* ribbon = pPaintManager->GetRibbonPaintManager();
    return ribbon && g_pfnControlOnGlass(ribbon, pControl);
}
