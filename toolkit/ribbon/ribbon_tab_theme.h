// The look of the ribbon's tab row: an ordinary tab paint manager, made by the ribbon paint
// manager, with an appearance that hands tab backgrounds and the row fill to the ribbon paint
// manager and keeps captions legible on a composited frame, and an Office 2003 colour set whose
// caption colour follows the ribbon's state. Both live inside that tab paint manager and are
// deleted with it.
#pragma once

#include <windows.h>

#include "toolkit/tabs_frames/tab_appearance.h"
#include "toolkit/tabs_frames/tab_color_set.h"

class CQTKRibbonPaintManager;

class CQTKRibbonTabTheme : public CAppearanceSetPropertyPageFlat
{
public:
    explicit CQTKRibbonTabTheme(CQTKRibbonPaintManager* pRibbonPaintManager);

    int GetRowHeight(CQTKTabManager* pTabManager) override;
    void DrawFrameArea(CQTKTabManager* pTabManager, CDC* pDC, CRect rcControl) override;
    void DrawTabItem(CDC* pDC, CQTKTabManagerItem* pItem) override;
    void DrawItemText(CDC* pDC, CQTKTabManager* pTabManager, const CString& strText, LPRECT lpRect,
                      UINT nFormat) override;

    // Not owned; it owns the tab paint manager that owns this appearance.
    CQTKRibbonPaintManager* m_pRibbonPaintManager;
};

class CQTKRibbonTabColorSet : public CQTKTabColorSetOffice2003
{
public:
    CQTKRibbonTabColorSet();

    COLORREF SetItemTextColor(CDC* pDC, CQTKTabManagerItem* pItem) override;

    // An open backstage view shows the selected tab as not selected; themes whose tab text would
    // not stand out against the backstage colours clear it.
    BOOL BackstageHidesSelection;
};
