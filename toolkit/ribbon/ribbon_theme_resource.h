// The image-resource ribbon theme: draws the ribbon from the pictures and values of the loaded
// visual style (the global resource images with their style ini). Without a style ini chosen by
// name it draws nothing and measures zero, except the group option button, which always has its
// fixed size. A picture the style lacks leaves its piece undrawn.
#pragma once

#include <windows.h>

#include "toolkit/ribbon/ribbon_paint_manager.h"

class CQTKRibbonThemeResource : public CQTKRibbonPaintManager
{
    DECLARE_DYNAMIC(CQTKRibbonThemeResource)

public:
    explicit CQTKRibbonThemeResource(CQTKPaintManager* pPaintManager);

    void RefreshMetrics() override;
    void DrawGroup(CDC* pDC, CQTKRibbonGroup* pGroup) override;
    void FillGroupsArea(CDC* pDC, CQTKRibbonTab* pTab, CRect rcGroups) override;
    CSize DrawGroupPopupButton(CDC* pDC, CQTKControl* pControl, BOOL bDraw) override;
    void FillRibbonBar(CDC* pDC, CQTKRibbonBar* pRibbonBar) override;
    CSize DrawGroupOptionButton(CDC* pDC, CQTKControl* pOption, BOOL bDraw) override;
    void DrawContextHeaders(CDC* pDC, CQTKRibbonBar* pRibbonBar, CQTKRibbonTabContextHeaders* pHeaders) override;
    void DrawRibbonTab(CDC* pDC, CQTKRibbonTab* pTab) override;
    void FillTabRow(CDC* pDC, CQTKRibbonBar* pRibbonBar, CRect rc) override;
    void FillGroupPopupToolBar(CDC* pDC, CQTKRibbonGroup* pGroup, CQTKCommandBar* pBar) override;
    void DrawRibbonCaption(CDC* pDC, CQTKRibbonBar* pRibbonBar, BOOL bActive) override;
    void DrawFrameCaptionBar(CDC* pDC, CQTKRibbonBar* pRibbonBar, BOOL bFrameActive) override;
    void DrawQuickAccessCustomizeButton(CDC* pDC, CQTKControl* pControl) override;
    void DrawQuickAccessMoreButton(CDC* pDC, CQTKControl* pControl) override;
    void DrawSystemButton(CDC* pDC, CQTKControl* pButton, CRect rc) override;
    void DrawGroupsScrollButton(CDC* pDC, CQTKControl* pScroll, BOOL bLeft) override;
    void DrawMorePopupToolBarFrame(CDC* pDC, CQTKCommandBar* pBar) override;
    void FillSystemPopupBar(CDC* pDC, CQTKPopupBar* pPopupBar) override;
    CSize DrawSystemPopupBarButton(CDC* pDC, CQTKControl* pControl) override;
    BOOL DrawSegmentedGroupButton(CDC* pDC, CQTKControl* pControl) override;
    int GetRibbonCaptionHeight(CQTKRibbonBar* pRibbonBar) override;
    CSize GetGroupOptionButtonSize() override;

    // The strip beside the circular system button that the quick-access toolbar sits on.
    virtual void DrawQuickAccessArea(CDC* pDC, CQTKRibbonBar* pRibbonBar);

    // The colour part of the contextual picture names: "BLUE" to "ORANGE" for 1 to 7, empty for
    // any other number.
    static LPCWSTR ContextColorName(int nColor);

    // Number of state pictures stacked in "FILEBUTTON": 3 or 7.
    int FileButtonImageCount;
};

// Puts the ribbon themes of this library into the command-bar themes' creation table, with the
// system-colour markup theme as the default ribbon look. Safe to call any number of times.
//
// The creation table calls it itself before its first use, in every program that links this
// library (the table's weak reference in toolkit/themes/frame_ribbon_factory.cpp, and this
// library's link option that keeps the function): users need not call it.
extern "C" void QTKRegisterRibbonThemeCreators();

// How one ribbon tab looks, from the states of the tab, its strip and its ribbon.
struct QTKRibbonTabState
{
    BOOL bSelected;         // the strip's selected tab
    BOOL bHot;              // the strip's highlighted tab
    BOOL bPressed;          // the strip's pressed tab
    BOOL bStripFocused;     // the strip has the keyboard focus
    BOOL bMinimized;        // the ribbon is minimised
    BOOL bPopupOpen;        // the tab popup of the minimised ribbon is open
    BOOL bControlSelected;  // the strip, as a control of the ribbon, is selected
    BOOL bBackstageOpen;
};
struct QTKRibbonTabLook
{
    BOOL bSelected;
    BOOL bHot;
    BOOL bFocused;
    BOOL bPressed;
};
QTKRibbonTabLook QTKRibbonTabLookOf(const QTKRibbonTabState& state);

// The picture and part a tab of that look is drawn with: "RIBBONTAB", or "CONTEXTTAB%s" for the
// tab's colour (nContextHeight is that picture's whole height, 0 when the style lacks it). A null
// name draws nothing.
struct QTKRibbonTabPicture
{
    LPCWSTR lpszName;
    int nPart;
    int nParts;
};
QTKRibbonTabPicture QTKRibbonTabPictureOf(const QTKRibbonTabLook& look, int nContextColor, int nContextHeight);

// Where a group's caption text goes in its caption strip: moved up a pixel, clear of the option
// button (a square as high as the strip and a pixel), and 2 pixels in from both sides.
CRect QTKRibbonGroupCaptionTextRect(const CRect& rcCaption, BOOL bOptionButton, int nGroupCaptionHeight);
// The part of a segmented strip picture for a button's state.
int QTKSegmentedButtonPart(CQTKControl* pControl);
// The part of a "FILEBUTTON" picture of 7 or 3 parts for a system button's state.
int QTKFileButtonPart(int nImageCount, BOOL bEnabled, BOOL bPopupOpen, int nSelected);
