// The popup toolbars of the ribbon: the tab popup, which shows the groups of a tab while the
// ribbon is minimised; the group popup, which shows one collapsed group; and the "more" popup,
// which shows the quick-access controls that did not fit. The tab and group popups each work on a
// copy of what they show, so the controls inside are separate objects whose parent bar is the
// popup. All three look like the ribbon: icon size, button size and keyboard cues are the ribbon's.
//
// Ownership: a tab popup owns its tab copy and a group popup its group copy (destroying the popup
// takes their controls out of it and releases the copy). The ribbon bar and the source group are
// not owned; a popup never outlives the ribbon that opened it.
#pragma once

#include <windows.h>

#include "platform/geometry.h"
#include "toolkit/commandbars/popup_bar.h"
#include "toolkit/ribbon/ribbon_scrollable_bar.h"

class CQTKRibbonBar;
class CQTKRibbonGroup;
class CQTKRibbonTab;

class CQTKRibbonTabPopupToolBar : public CQTKPopupToolBar, public CQTKRibbonScrollableBar
{
    DECLARE_DYNAMIC(CQTKRibbonTabPopupToolBar)
public:
    // Copies the tab (its groups and their controls are built inside the popup).
    explicit CQTKRibbonTabPopupToolBar(CQTKRibbonTab* pTab);
    ~CQTKRibbonTabPopupToolBar() override;

    // A tool of a group control covers the whole groups area (the tooltip then sits below it).
    INT_PTR OnToolHitTest(CPoint point, TOOLINFOW* pTI) const override;
    // Any change of tracking clears the hot group first.
    BOOL SetTrackingMode(int nMode, BOOL bSelectFirst = TRUE, BOOL bKeyboard = FALSE) override;
    CSize GetIconSize() override;
    CSize GetButtonSize() override;
    BOOL IsKeyboardCuesVisible() const override;
    void DrawCommandBar(CDC* pDC, CRect rcClipBox) override;
    void EnsureVisible(CQTKControl* pControl) override;
    void CreateKeyboardTips() override;
    void OnKeyboardTip(CQTKKeyboardTip* pTip) override;
    // As wide as the ribbon window and as high as its group row, below (or above) the tab strip,
    // inside the work area of the tab's monitor.
    CSize CalcLayoutSize(int nLength, DWORD dwMode) override;
    BOOL NavigateControls(int nCode) override;
    // The size computed above is placed as it stands: no flipping, no work-area correction.
    CRect CalcPopupRect(int x, int y, int cx, int cy) override;
    // Where the popup of a ribbon window goes (all in screen coordinates): the ribbon's left edge
    // and width, kept inside the work area, below the tab strip's rectangle, or above it when the
    // work area ends first.
    static CRect PlaceInWorkArea(const CRect& rcRibbon, const CRect& rcExclude, const CRect& rcWork, int nHeight);

    void Scroll(int nDirection) override;
    CRect GetGroupsRect() const override;
    CQTKRibbonGroup* HitTestGroup(CPoint point) const override;

    CQTKRibbonTab* GetRibbonTab() const { return m_pRibbonTab; }
    CQTKRibbonBar* GetRibbonBar() const { return m_pRibbonBar; }
    // The ribbon went first: neither the popup nor its tab copy and its groups name it any more.
    void ForgetRibbon();

    CQTKRibbonTab* m_pRibbonTab;
    CQTKRibbonBar* m_pRibbonBar;
    // Client coordinates.
    CRect m_rcGroups;

private:
    // The constructor's copy threw: the popup leaves the ribbon's list and its copy goes.
    void ForgetPartialCopy();

protected:
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    DECLARE_MESSAGE_MAP()
};

class CQTKRibbonGroupPopupToolBar : public CQTKPopupToolBar, public CQTKRibbonScrollableBar
{
    DECLARE_DYNCREATE(CQTKRibbonGroupPopupToolBar)
public:
    // Without a group: what creation by class name and cloning make.
    CQTKRibbonGroupPopupToolBar();
    // Copies the group; the source is remembered, not owned.
    explicit CQTKRibbonGroupPopupToolBar(CQTKRibbonGroup* pGroup);
    ~CQTKRibbonGroupPopupToolBar() override;

    BOOL SetTrackingMode(int nMode, BOOL bSelectFirst = TRUE, BOOL bKeyboard = FALSE) override;
    CSize GetIconSize() override;
    CSize GetButtonSize() override;
    BOOL IsKeyboardCuesVisible() const override;
    void DrawCommandBar(CDC* pDC, CRect rcClipBox) override;
    // The tips of every group of the source group's tab; only the popup's own are shown.
    void CreateKeyboardTips() override;
    // The group at its measured width, as high as the ribbon's group row less 7 pixels.
    CSize CalcLayoutSize(int nLength, DWORD dwMode) override;
    BOOL NavigateControls(int nCode) override;
    CQTKCommandBar* Clone(BOOL bRecursive = FALSE) override;

    // A group popup does not scroll.
    void Scroll(int nDirection) override;
    CRect GetGroupsRect() const override;
    CQTKRibbonGroup* HitTestGroup(CPoint point) const override;

    CQTKRibbonGroup* GetRibbonGroup() const { return m_pRibbonGroup; }
    CQTKRibbonBar* GetRibbonBar() const { return m_pRibbonBar; }
    CQTKRibbonGroup* GetParentGroup() const { return m_pParentGroup; }

    // The ribbon went first: neither the popup nor its group copy names it any more.
    void ForgetRibbon();
    // The group the popup was made from went: the popup's tips no longer read it.
    void ForgetParentGroup() { m_pParentGroup = nullptr; }

    CQTKRibbonGroup* m_pRibbonGroup;
    CQTKRibbonBar* m_pRibbonBar;
    CQTKRibbonGroup* m_pParentGroup;

protected:
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    DECLARE_MESSAGE_MAP()
};

class CQTKRibbonBarMorePopupToolBar : public CQTKPopupToolBar
{
    DECLARE_DYNAMIC(CQTKRibbonBarMorePopupToolBar)
public:
    // Empty; the ribbon fills it with the quick-access controls that did not fit.
    explicit CQTKRibbonBarMorePopupToolBar(CQTKRibbonBar* pRibbonBar);

    ~CQTKRibbonBarMorePopupToolBar() override;

    CSize GetIconSize() override;
    CSize GetButtonSize() override;
    void DrawBackground(CDC* pDC) override;

    CQTKRibbonBar* m_pRibbonBar;
};

// Tells a popup of the ribbon's (tab, group or "more") that the ribbon is going before it.
void QTKRibbonPopupForgetsRibbon(CQTKCommandBar* pPopup);
