// The ribbon's tab strip: one control of the ribbon bar (id 9604) that is at the same time the tab
// manager of the ribbon tabs. It turns a tab change into the ribbon's tab-changing and
// tab-changed notifications and into the switch of the visible groups, opens the selected tab's
// groups as a popup while the ribbon is minimised, gives keyboard access to the tabs and shows
// them to accessibility clients as page tabs.
//
// Ownership: the tab-manager part owns the tabs (see tab_manager.h). The popup bar of the popup
// control part is the tab popup of the selected tab; it is referenced as any popup bar is and
// replaced on each opening. The parent bar is not owned.
#pragma once

#include <windows.h>

#include "toolkit/commandbars/control_popup.h"
#include "toolkit/tabs_frames/tab_manager.h"

class CQTKRibbonBar;
class CQTKRibbonTab;

// Notification the tab strip sends its owner after a completed tab switch.
const UINT QTK_RIBBON_TAB_CN_SELCHANGE = 100;

class CQTKRibbonControlTab : public CQTKControlPopup, public CQTKTabManager
{
    DECLARE_DYNCREATE(CQTKRibbonControlTab)

public:
    CQTKRibbonControlTab();
    ~CQTKRibbonControlTab() override;

    // --- control operations, in slot order ---
    // The tab strip cannot be disabled.
    void SetEnabled(int nEnabled) override;
    // Focusing a strip without a selected tab selects the first visible, enabled one.
    void SetFocused(BOOL bFocused) override;
    BOOL IsFocused() const override;
    // The ribbon bar draws the tab strip.
    void Draw(CDC* pDC) override;
    // Only the tabs, as the "Tab" enumeration; loading empties the strip first.
    void DoPropExchange(CQTKPropExchange* pPX) override;
    // A key tip or the keyboard activates the strip: it takes the focus.
    void OnUnderlineActivate() override;
    // The tabs are recreated with their classes and copy the source's; the control's own
    // properties are not copied. Nothing when copying itself.
    void Copy(CQTKControl* pSource, BOOL bRecursive = FALSE) override;
    void OnClick(BOOL bKeyboard = FALSE, CPoint pt = CPoint(0, 0)) override;
    // The bar's Tab-key navigation focuses the strip.
    BOOL IsFocusable() const override;
    // Arrows between tabs, Down to the groups, Return (and Space while minimised) for the popup.
    BOOL OnHookKeyDown(UINT nChar, LPARAM lParam) override;
    // Opens the tab popup of a minimised ribbon; FALSE when there is nothing to open.
    BOOL SetPopupOpen(BOOL bOpen) override;
    BOOL SetSelected(int nSelected) override;
    CQTKControl* Clone(BOOL bRecursive = FALSE) override;
    // The tab popup overlaps the tab strip by one pixel.
    void AdjustExcludeRect(CRect& rc, BOOL bVertical) override;

    // The tab manager's emptying with the strip and its ribbon held to the end: as each tab goes,
    // its groups' controls leave the ribbon's bar, whose selection notices reach the owner, and
    // the owner may take the ribbon away while tabs that still name it are to go. (Called through
    // the tab manager itself, the emptying holds neither.)
    void DeleteAllItems();

    // --- tab-manager operations, in slot order ---
    void Reposition() override;
    CString ItemTooltip(const CQTKTabManagerItem* pItem) const override;
    // The tab switch with its notifications; without a bar window a plain selection.
    void SetSelectedItem(CQTKTabManagerItem* pItem) override;
    CQTKTabPaintManager* GetPaintManager() const override;
    void RedrawControl(LPCRECT lpRect, BOOL bAnimate) override;
    BOOL DrawIcon(CDC* pDC, CPoint pt, CQTKTabManagerItem* pItem, BOOL bDraw, CSize& szIcon) override;
    void SelectItem(CQTKTabManagerItem* pItem) override;
    BOOL IsMouseLocked() const override;
    BOOL HasFocus() const override;

    // --- accessibility: child id n is the tab at index n - 1 ---
    HRESULT GetAccessibleChildCount(long* pcountChildren) override;
    HRESULT GetAccessibleName(VARIANT varChild, BSTR* pszName) override;
    HRESULT GetAccessibleRole(VARIANT varChild, VARIANT* pvarRole) override;
    HRESULT GetAccessibleState(VARIANT varChild, VARIANT* pvarState) override;
    HRESULT GetAccessibleDefaultAction(VARIANT varChild, BSTR* pszDefaultAction) override;
    HRESULT AccessibleSelect(long flagsSelect, VARIANT varChild) override;
    HRESULT AccessibleLocation(long* pxLeft, long* pyTop, long* pcxWidth, long* pcyHeight, VARIANT varChild) override;
    HRESULT AccessibleHitTest(long xLeft, long yTop, VARIANT* pvarChild) override;
    HRESULT AccessibleDoDefaultAction(VARIANT varChild) override;

    // --- own operations ---
    // A click on a tab or a key tip of a minimised ribbon: the bar tracks and opens the popup.
    void OpenTabPopup(BOOL bKeyboard);
    // The popup bar exists and tracks.
    BOOL IsTabPopupTracking() const;
    // The tab at the index, null outside the tabs.
    CQTKRibbonTab* ItemAt(int nIndex) const;
    // The parent bar as a ribbon bar; null when the parent is another bar or there is none.
    CQTKRibbonBar* GetRibbonBar() const;

    // Whether the strip has the keyboard focus (drawn with a focus rectangle, reacts to keys).
    BOOL m_bFocused;

private:
    // Set while a tab switch runs: the selection's own re-layout request is left to the switch,
    // which lays the bar out once it has shown the new tab's groups.
    BOOL m_bSwitching;
    // The popup of the selected tab: the bar forgets an open popup of this control, then tracks
    // and opens it again as keyboard-opened when asked.
    void ReopenTabPopup(BOOL bKeyboard);
    // Raises the focus event for the tab at the index, as child index + 1 of the bar window.
    void RaiseTabFocusEvent(int nIndex);
};
