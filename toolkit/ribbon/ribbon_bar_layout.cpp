// The ribbon's geometry: its heights, its docking size, the placement of the caption row, the
// quick-access toolbar, the system button, the tab row and the groups, the caption buttons and
// title, the contextual headers, and the hit tests that depend on that geometry.
#include <algorithm>
#include <vector>

#include "platform/frame_wnd.h"
#include "toolkit/base/display_facts.h"
#include "toolkit/base/buffer_dc.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/module_handles.h"
#include "toolkit/base/win_theme_wrapper.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/held_controls.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_held_bar.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_controls.h"
#include "toolkit/ribbon/ribbon_group.h"
#include "toolkit/ribbon/ribbon_groups.h"
#include "toolkit/ribbon/ribbon_internal.h"
#include "toolkit/ribbon/ribbon_paint_manager.h"
#include "toolkit/ribbon/ribbon_tab.h"
#include "toolkit/tabs_frames/command_bars_frame_hook.h"
#include "toolkit/tabs_frames/frame_paint_manager.h"
#include "toolkit/tabs_frames/tab_paint_manager.h"
#include "toolkit/themes/paint_manager.h"

namespace
{
// H scales a horizontal length in logical units to the display's DPI, so offsets such as H(2) keep
// their proportion at any scale.
int H(int n)
{
    return DpiScaleHorizontal(n);
}
// V is the vertical counterpart of H; the layout uses it for heights and vertical offsets.
int V(int n)
{
    return DpiScaleVertical(n);
}

// System commands of the caption buttons occupy this id range.
BOOL IsCaptionButtonId(int nId)
{
    // Both bounds are inclusive. A control whose id falls here is skipped by the tab-row placement
    // in RepositionControls, and AddCaptionButton places it instead.
    return nId >= 0xF020 && nId <= 0xF120;
}

// Sets or clears one hide bit, leaving the control alone when nothing changes.
void SetHideBit(CQTKControl* pControl, DWORD dwBit, BOOL bSet)
{
    // bSet ORs the bit in and otherwise masks it out; for example, flags 0x5 with bit 0x4 cleared
    // give 0x1.
    const DWORD dwFlags = bSet ? (pControl->GetHideFlags() | dwBit) : (pControl->GetHideFlags() & ~dwBit);
    // Callers in RepositionControls check that the bar is still held after each SetHideBit, so
    // skipping an unchanged value also skips whatever the setter would run.
    if (dwFlags != pControl->GetHideFlags())
        pControl->SetHideFlags(dwFlags);
}

// The command-bar font the bar's paint manager gives it, or null.
HFONT BarFontOf(CQTKCommandBar* pBar)
{
    CQTKPaintManager* pPaintManager = pBar->ResolvePaintManager();
    // Either step may yield null, and then the function returns null; CQTKMeasureDC receives that
    // null font as it is.
    CFont* pFont = pPaintManager ? pPaintManager->GetCommandBarFont(pBar) : nullptr;
    return pFont ? static_cast<HFONT>(pFont->m_hObject) : nullptr;
}

// The frame paint manager that draws the bar's frame, or null.
CQTKFramePaintManager* FramePaintManagerOf(CQTKCommandBar* pBar)
{
    CQTKPaintManager* pPaintManager = pBar->ResolvePaintManager();
    // Null when the bar resolves no paint manager or that manager has no frame paint manager.
    return pPaintManager ? pPaintManager->GetFramePaintManager() : nullptr;
}

// Themes whose quick-access toolbar sits centred in the caption row.
BOOL CentresQuickAccess(int nThemeId)
{
    // Any id not listed, including the 0 that RepositionControls uses when no paint manager
    // resolves, takes the offset path there instead of centring.
    switch (nThemeId) {
    case 12: case 16: case 17: case 18: case 19: case 20: case 21:
        return TRUE;
    default:
        return FALSE;
    }
}

// A quick-access control and the rectangle it gets, kept until the row's place is final.
struct QuickAccessPlace
{
    // The control to be placed once the row's vertical lift is known.
    CQTKControl* pControl;
    // The control's rectangle in bar coordinates, before the lift is added.
    CRect rc;
};

// How far the quick-access row must come down so that none of its controls starts above the
// ribbon's first row, where the window would cut it off; 0 when all start on the client.
int QuickAccessLiftOntoClient(const std::vector<QuickAccessPlace>& places)
{
    // The search starts at 0, so only negative tops count. Tops of -3, 2 and -1 give a lowest top
    // of -3 and a lift of 3; an empty list gives 0.
    int nHighest = 0;
    for (const QuickAccessPlace& place : places)
        nHighest = std::min(nHighest, (int)place.rc.top);
    return -nHighest;
}
} // namespace

// --- heights ---------------------------------------------------------------------------------

int CQTKRibbonBar::FrameBorderTop() const
{
    // Returns 0 unless a hook exists and is enabled, so an uncomposited frame adds no border to
    // the caption.
    CQTKCommandBarsFrameHook* pHook = FrameHook();
    return pHook && IsFrameHookEnabled() ? pHook->QueryFrameBorders().top : 0;
}

int CQTKRibbonBar::GetTabsHeight()
{
    // With the tabs hidden the row still keeps a V(2) strip. Backstage mode scales its own stored
    // height. Otherwise the paint manager's TabsHeightBase is used unscaled, or 0 when there is no
    // paint manager.
    if (!m_bTabsShown)
        return V(2);
    if (m_bBackstageMode)
        return V(m_nBackstageTabsHeight);
    CQTKRibbonPaintManager* pRibbonPaintManager = RibbonPaintManager();
    return pRibbonPaintManager ? pRibbonPaintManager->TabsHeightBase : 0;
}

int CQTKRibbonBar::GetGroupContentHeight()
{
    // A positive override wins outright. Otherwise the content is three control rows; a row height
    // of 22 gives 66.
    if (m_nGroupContentHeightOverride > 0)
        return m_nGroupContentHeightOverride;
    CQTKRibbonPaintManager* pRibbonPaintManager = RibbonPaintManager();
    return 3 * (pRibbonPaintManager ? pRibbonPaintManager->GetControlRowHeight() : 0);
}

int CQTKRibbonBar::CalcGroupsHeight(int nContentHeight)
{
    CQTKRibbonPaintManager* pRibbonPaintManager = RibbonPaintManager();
    // Group caption height plus V(10) plus the content. At 100% scale, a caption of 17 and content
    // of 66 give 93.
    return (pRibbonPaintManager ? pRibbonPaintManager->GroupCaptionHeight : 0) + V(10) + nContentHeight;
}

int CQTKRibbonBar::GetGroupsHeight()
{
    // A positive override skips the computation, and the content height it would use may itself be
    // overridden.
    if (m_nGroupsHeightOverride > 0)
        return m_nGroupsHeightOverride;
    return CalcGroupsHeight(GetGroupContentHeight());
}

int CQTKRibbonBar::GetGroupsAreaHeight()
{
    // Callers add this straight into the ribbon's height, so hidden groups contribute nothing.
    return IsGroupsVisible() ? GetGroupsHeight() : 0;
}

int CQTKRibbonBar::CaptionHeight()
{
    const BOOL bHook = HasFrameHook();
    int nHeight = 0;
    // The paint manager's caption height counts only when the caption is shown; otherwise the base
    // is 0.
    if (HasCaption()) {
        CQTKRibbonPaintManager* pRibbonPaintManager = RibbonPaintManager();
        nHeight = pRibbonPaintManager ? pRibbonPaintManager->GetRibbonCaptionHeight(this) : 0;
    }
    // The quick-access row can only raise the caption when it is shown above the groups and the
    // caption bar is shown.
    if (!m_bQuickAccessShown || m_bShowQuickAccessBelow || !m_bCaptionBarShown)
        return nHeight;
    int nQuickAccess = m_nQuickAccessHeight;
    // The extra height is dropped unless a hook exists but is not enabled. For example, a caption
    // of 26 and a row of 30 with extra 6 give max(26, 24) = 26.
    if (!bHook || IsFrameHookEnabled())
        nQuickAccess -= m_nQuickAccessExtraHeight;
    return std::max(nHeight, nQuickAccess);
}

// --- docking size ----------------------------------------------------------------------------

CSize CQTKRibbonBar::CalcDockingLayout(int nLength, DWORD dwMode, int)
{
    // Cleared first, so the check after RepositionControls reacts only to requests raised during
    // this call.
    m_bUpdateCommandUIPending = FALSE;

    const BOOL bWide = nLength >= m_nMinimumSize;
    CRect rcFrame(0, 0, 0, 0);
    CWnd* pSite = ResolveSiteWindow();
    // Without a site window rcFrame stays empty with height 0, so the ribbon is shown only if the
    // needed height is 0 or less.
    if (pSite && pSite->GetSafeHwnd())
        ::GetWindowRect(pSite->GetSafeHwnd(), &rcFrame);
    // A minimum height of -1 makes the minimum width serve as the height threshold as well.
    const int nNeededHeight = m_nMinimumHeight == -1 ? m_nMinimumSize : m_nMinimumHeight;
    const BOOL bShown = bWide && rcFrame.Height() >= nNeededHeight;
    // The hook's idle update is posted only when visibility flips, not on every layout.
    if (bShown != m_bShown) {
        m_bShown = bShown;
        if (CQTKCommandBarsFrameHook* pHook = FrameHook())
            pHook->PostIdleUpdate();
    }
    // A hidden ribbon keeps the requested length but takes no height.
    if (!bShown)
        return CSize(nLength, 0);

    {
        // The quick-access row height is the larger of the button size and every visible
        // quick-access control's measured height, plus the extra height. For example, button 22,
        // tallest control 24 and extra 4 give 28.
        CQTKMeasureDC dc(m_hWnd, BarFontOf(this));
        int nRowHeight = GetButtonSize().cy;
        for (int i = 0; i < m_pQuickAccessControls->GetCount(); ++i) {
            CQTKControl* pControl = m_pQuickAccessControls->ControlAt(i);
            if (pControl->IsVisible())
                nRowHeight = std::max(nRowHeight, (int)pControl->MeasureSize(dc.get()).cy);
        }
        m_nQuickAccessHeight = nRowHeight + m_nQuickAccessExtraHeight;
    }

    int nHeight = 0;
    // The height is summed top-down: the frame border when composited, the caption, the groups and
    // the tabs, then a below-row with a V(1) gap, or V(2) when the groups are hidden and no
    // below-row exists.
    if (IsFrameHookEnabled())
        nHeight += FrameHook()->QueryFrameBorders().top;
    nHeight += CaptionHeight() + GetGroupsAreaHeight() + GetTabsHeight();
    if (m_bQuickAccessShown && m_bShowQuickAccessBelow)
        nHeight += V(1) + m_nQuickAccessHeight;
    if (!IsGroupsVisible() && !m_bShowQuickAccessBelow)
        nHeight += V(2);

    // Placing the controls moves, shows and hides the windows of the application that custom
    // controls host, and the frame is asked for its title; the application's update handlers run
    // after: each may take the ribbon away, which then stops.
    const CQTKHeldBar self(this);
    // Only a committing call places controls; a measuring call just returns the size.
    if (dwMode & LM_COMMIT) {
        RepositionControls(nLength, nHeight);
        if (!self.IsKept())
            return CSize(nLength, nHeight);
    }
    if (m_bUpdateCommandUIPending) {
        UpdateCommandUI();
        if (!self.IsKept())
            return CSize(nLength, nHeight);
        // The flag is cleared only once UpdateCommandUI has returned with the ribbon still held.
        m_bUpdateCommandUIPending = FALSE;
    }
    if ((UpdateFlags & qtkUpdateRecalcLayout) && (dwMode & LM_COMMIT)) {
        // Clearing the flag here means one redraw per recalc request, and only on a committing
        // pass.
        UpdateFlags &= ~qtkUpdateRecalcLayout;
        Redraw(nullptr, FALSE);
    }
    return CSize(nLength, nHeight);
}

BOOL CQTKRibbonBar::RelayoutInPlace()
{
    // FALSE means no in-place layout was done: no window, not visible, not shown, or (below) an
    // empty client area.
    if (!m_hWnd || !::IsWindowVisible(m_hWnd) || !m_bShown)
        return FALSE;
    CRect rcClient;
    ::GetClientRect(m_hWnd, &rcClient);
    if (rcClient.IsRectEmpty())
        return FALSE;
    const CSize size = CalcDockingLayout(rcClient.Width(), LM_HORZ | LM_HORZDOCK | LM_COMMIT);
    // m_bShown is read again because the layout can hide the ribbon. A height other than the
    // current client height means the bar's window itself must resize, so FALSE is returned.
    if (!m_bShown || size.cy != rcClient.Height())
        return FALSE;
    // The whole bar is repainted by whoever asked (a tab switch redraws under its redraw lock).
    UpdateFlags |= qtkUpdateRedraw;
    return TRUE;
}

// --- placement -------------------------------------------------------------------------------

void CQTKRibbonBar::RepositionControls(int nWidth, int)
{
    CQTKRibbonPaintManager* pRibbonPaintManager = RibbonPaintManager();
    CQTKCommandBarsFrameHook* pHook = FrameHook();
    const BOOL bHookComposited = IsFrameHookEnabled();
    const int nTabsHeight = GetTabsHeight();
    const int nGroupsHeight = GetGroupsAreaHeight();
    const int nQuickAccessHeight = m_nQuickAccessHeight;
    const BOOL bCaptionShown = HasCaption();
    // Backstage mode counts only when a paint manager resolves.
    const BOOL bBackstage = ResolvePaintManager() != nullptr && m_bBackstageMode;
    const BOOL bQuickAccessBelow = m_bQuickAccessShown && m_bShowQuickAccessBelow;
    CQTKMeasureDC dc(m_hWnd, BarFontOf(this));
    // A control that hosts a window of the application moves, shows or hides it at once, and the
    // frame is asked for its title: whoever answers may take controls, tabs or the ribbon away.
    // The controls are held as they were; one that left the ribbon is placed no more, and the
    // layout ends once the ribbon went.
    const CQTKHeldBar self(this);
    const CQTKHeldControls held(GetControls());
    // A control whose parent is no longer this bar was removed by code that ran during the layout;
    // it is tested again after every call that can run such code.
    auto left = [this](const CQTKControl* pControl) { return pControl->GetParent() != this; };

    // 1-2: the rows from the top, the caption first.
    CRect rcTabRow(H(2), 0, nWidth - H(2), nTabsHeight);
    // The tab row and the groups start from 0 and are shifted down by the caption's bottom below
    // when a caption is shown.
    m_rcGroups.SetRect(0, nTabsHeight, nWidth, nTabsHeight + nGroupsHeight);
    if (bCaptionShown) {
        const int nTopBorder = FrameBorderTop();
        // The caption reaches H(4) past both sides and starts V(4) above the frame border. With
        // border 0 and caption 26 it is (-4, -4, w+4, 26), so the tab row starts at 26.
        m_rcCaption.SetRect(-H(4), nTopBorder - V(4), nWidth + H(4), nTopBorder + CaptionHeight());
        rcTabRow.OffsetRect(0, m_rcCaption.bottom);
        m_rcGroups.OffsetRect(0, m_rcCaption.bottom);
        // The title and caption-text rectangles start as the whole caption width;
        // LayoutCaptionButtons narrows them, but only when a hook exists.
        if (pHook)
            m_rcTitle.SetRect(0, 0, nWidth, m_rcCaption.bottom);
        else
            m_rcTitle.SetRectEmpty();
        m_rcCaptionText.SetRect(0, 0, nWidth, m_rcCaption.bottom);
    } else {
        m_rcCaption.SetRectEmpty();
        m_rcTitle.SetRectEmpty();
        m_rcCaptionText.SetRectEmpty();
    }

    // 3: the quick-access list and the plain tab-row controls, in collection order.
    std::vector<CQTKControl*> quickAccess;
    std::vector<CQTKControl*> plain;
    const DWORD dwLayoutBits = QTK_RIBBON_HIDE_NOT_FITTING | QTK_RIBBON_HIDE_TAB_ROW;
    // Controls fall into three kinds: the quick-access list (the customize and more buttons and
    // ungrouped QuickAccess controls); skipped ones (grouped controls, caption buttons, the system
    // button, the scroll buttons and the tab control); and plain controls, kept if IsVisible
    // passes for the two layout bits this pass itself sets.
    for (int i = 0; i < ControlCount(); ++i) {
        CQTKControl* pControl = ControlAt(i);
        if (pControl == m_pQuickAccessCustomize || pControl == m_pQuickAccessMore ||
            (pControl->QuickAccess && !pControl->RibbonGroup)) {
            quickAccess.push_back(pControl);
            continue;
        }
        if (pControl->RibbonGroup || IsCaptionButtonId(pControl->GetID()) || pControl == m_pSystemButton ||
            pControl == m_pControlScrollGroupsLeft || pControl == m_pControlScrollGroupsRight ||
            pControl == (CQTKControl*)m_pControlTab)
            continue;
        if (pControl->IsVisible(dwLayoutBits))
            plain.push_back(pControl);
    }

    // 4: the system button's default width; an icon or text button leaves room for the frame icon.
    int nSystemWidth = nQuickAccessHeight + nTabsHeight - H(3);
    if (!m_pSystemButton || m_pSystemButton->ResolveStyle() != 0)
        nSystemWidth = H(10) + DisplayFactsInstance()->GetMetric(SM_CXSMICON);

    // 5: the quick-access rectangle.
    if (bQuickAccessBelow) {
        // Shown below, the row is a full-width strip directly under the groups.
        m_rcQuickAccess.SetRect(0, m_rcGroups.bottom, nWidth, m_rcGroups.bottom + nQuickAccessHeight);
    } else {
        // Shown above, the row starts right of the system button's width, a little below the
        // caption's top.
        m_rcQuickAccess.SetRect(H(3) + nSystemWidth, m_rcCaption.top + V(4) - V(2), m_rcCaption.right,
                                m_rcCaption.top + V(4) + nQuickAccessHeight - H(2));
        CQTKPaintManager* pPaintManager = ResolvePaintManager();
        const int nThemeId = pPaintManager ? pPaintManager->GetThemeId() : 0;
        if (CentresQuickAccess(nThemeId)) {
            // These themes centre the row vertically: top = caption top + (caption height - row
            // height) / 2.
            const int nTop = m_rcCaption.top + (m_rcCaption.Height() - m_rcQuickAccess.Height()) / 2;
            m_rcQuickAccess.OffsetRect(0, nTop - m_rcQuickAccess.top);
        } else if (!pHook || bHookComposited) {
            CWnd* pSite = ResolveSiteWindow();
            HWND hMain = pSite ? ::GetAncestor(pSite->GetSafeHwnd(), GA_ROOT) : nullptr;
            const BOOL bMaximized = hMain && (::GetWindowLongW(hMain, GWL_STYLE) & WS_MAXIMIZE) != 0;
            // With no root window or a maximised one, the row moves down half the extra height on
            // a flat composited frame under Windows 10 or later, and up half otherwise; an extra
            // of 6 gives +3 or -3. Any other frame moves up by the whole extra, which the lift
            // below can partly undo.
            if (!hMain || bMaximized) {
                CQTKFramePaintManager* pFrame = FramePaintManagerOf(this);
                const BOOL bFlatComposited =
                    OsVersionInstance()->IsWin10OrLater() && pFrame && pFrame->IsFlatFrame() && pHook && bHookComposited;
                m_rcQuickAccess.OffsetRect(0, bFlatComposited ? m_nQuickAccessExtraHeight / 2
                                                              : -(m_nQuickAccessExtraHeight / 2));
            } else {
                m_rcQuickAccess.OffsetRect(0, -m_nQuickAccessExtraHeight);
            }
        }
    }

    // 6: the system button.
    int x = H(2);
    BOOL bTextSystemButton = FALSE;
    if (m_pSystemButton && !bBackstage) {
        // An explicit size (cx > 0) overrides every measured or derived size below.
        const BOOL bExplicit = m_szSystemButton.cx > 0;
        int w = bExplicit ? m_szSystemButton.cx : nSystemWidth;
        int h = bExplicit ? m_szSystemButton.cy : nSystemWidth - V(1);
        int nTop = m_rcCaption.top + V(4) - V(1);
        int nLeft = 0;
        int nGap = 0;
        // A non-default style puts the button in the tab row, inset by the paint manager's
        // file-button margin, with a gap of H(3) plus the right margin after it; without a hook
        // the quick-access row then starts at H(2).
        if (m_pSystemButton->ResolveStyle() != 0) {
            bTextSystemButton = TRUE;
            const CRect rcMargin = pRibbonPaintManager ? pRibbonPaintManager->FileButtonMargin : CRect(0, 0, 0, 0);
            if (!bExplicit) {
                w = m_pSystemButton->MeasureSize(dc.get()).cx;
                h = nTabsHeight - rcMargin.top;
            }
            nGap = H(3) + rcMargin.right;
            nLeft = rcMargin.left;
            nTop = rcTabRow.top + rcMargin.top;
            if (!pHook)
                m_rcQuickAccess.left = H(2);
        } else if (!bCaptionShown) {
            if (!bExplicit) {
                const CSize sz = m_pSystemButton->MeasureSize(dc.get());
                w = sz.cx;
                h = sz.cy;
            }
            nTop = rcTabRow.top + (nTabsHeight - h) / 2;
        } else if (!m_bTabsShown) {
            if (!bExplicit) {
                const CSize sz = m_pSystemButton->MeasureSize(dc.get());
                w = sz.cx;
                h = sz.cy;
            }
            nTop = m_rcCaption.top + (m_rcCaption.Height() - h) / 2;
            if (!bQuickAccessBelow)
                m_rcQuickAccess.left = H(12) + H(3) + w;
        }
        m_pSystemButton->SetRect(CRect(nLeft, nTop, nLeft + w, nTop + h));
        // The button hides when neither the caption nor the tabs are shown.
        SetHideBit(m_pSystemButton, QTK_RIBBON_HIDE_RIBBON, !(bCaptionShown || m_bTabsShown));
        m_pSystemButton->Wrap = TRUE;
        // The next control starts H(4) plus the gap past the button. With left margin 0, width 50
        // and right margin 2: 0 + 4 + 50 + 3 + 2 = 59.
        x = nLeft + H(4) + w + nGap;
    }

    // The row every tab-row control reports: the whole tab row across the bar's width.
    const CRect rcTabRowControls(H(2), rcTabRow.top, nWidth - H(2), rcTabRow.top + nTabsHeight);

    // 7: plain controls at the left of the tabs.
    for (CQTKControl* pControl : plain) {
        // Only left-aligned plain controls are placed here; right-aligned ones are placed from the
        // right edge in step 9.
        if (left(pControl) || (pControl->GetFlags() & QTK_RIBBON_CONTROL_RIGHT_ALIGNED))
            continue;
        SetHideBit(pControl, QTK_RIBBON_HIDE_TAB_ROW, !m_bTabsShown);
        if (!self.IsKept())
            return;
        // Parent and visibility are tested again because SetHideBit may have removed or hidden the
        // control.
        if (left(pControl) || !pControl->IsVisible(QTK_RIBBON_HIDE_NOT_FITTING))
            continue;
        const CSize sz = pControl->MeasureSize(dc.get());
        // Controls are packed left to right, with H(6) before a group start, and centred
        // vertically. At x = 59, a group start of width 30 gets 65..95 and x becomes 95.
        const int nLeft = x + (pControl->GetBeginGroup() ? H(6) : 0);
        const int nTop = rcTabRow.top + (nTabsHeight - sz.cy) / 2;
        pControl->SetRect(CRect(nLeft, nTop, nLeft + sz.cx, nTop + sz.cy));
        x = nLeft + sz.cx;
        if (!self.IsKept())
            return;
        if (left(pControl))
            continue;
        // Left-side controls are not tested against a limit here, so their not-fitting bit is
        // always cleared.
        SetHideBit(pControl, QTK_RIBBON_HIDE_NOT_FITTING, FALSE);
        if (!self.IsKept())
            return;
        pControl->RowRect = rcTabRowControls;
        pControl->Wrap = FALSE;
    }
    // Kept so that the tabs start after these controls when the quick-access toolbar is not in the
    // tab row.
    const int xAfterLeftControls = x;

    // 8: the quick-access toolbar.
    const BOOL bQuickAccessInCaption = !m_bQuickAccessShown || bQuickAccessBelow || bCaptionShown;
    if (bQuickAccessInCaption) {
        x = m_rcQuickAccess.left + (bQuickAccessBelow ? H(2) : 0);
    } else {
        m_rcQuickAccess.top = rcTabRow.top;
        m_rcQuickAccess.bottom = rcTabRow.bottom;
        m_rcQuickAccess.left = x + H(5);
        x = m_rcQuickAccess.left;
    }
    int nRightLimit;
    // The limit is H(15) short of the edge for a below-row, three caption heights short without an
    // enabled hook, and H(115) short with one. Width 800 and caption height 30 give 710.
    if (bQuickAccessBelow)
        nRightLimit = nWidth - H(2) - H(13);
    else if (!pHook || !bHookComposited)
        nRightLimit = nWidth - 3 * m_rcCaption.Height();
    else
        nRightLimit = nWidth - H(115);
    const BOOL bAboveInCaption = bQuickAccessInCaption && !bQuickAccessBelow;
    if (m_pQuickAccessMore)
        SetHideBit(m_pQuickAccessMore, QTK_RIBBON_HIDE_RIBBON, TRUE);
    BOOL bOverflowed = FALSE;
    BOOL bPlacedAny = FALSE;
    std::vector<QuickAccessPlace> places;
    for (CQTKControl* pControl : quickAccess) {
        if (left(pControl))
            continue;
        const BOOL bButton = pControl == m_pQuickAccessCustomize || pControl == m_pQuickAccessMore;
        if (!m_bQuickAccessShown) {
            SetHideBit(pControl, QTK_RIBBON_HIDE_NOT_FITTING, TRUE);
        } else {
            // Once one control has overflowed, every later non-button control is hidden too.
            if (!bButton)
                SetHideBit(pControl, QTK_RIBBON_HIDE_NOT_FITTING, bOverflowed);
            // With neither caption nor tabs, every quick-access control is hidden.
            if (!bCaptionShown && !m_bTabsShown && !left(pControl))
                SetHideBit(pControl, QTK_RIBBON_HIDE_NOT_FITTING, TRUE);
        }
        if (!self.IsKept())
            return;
        if (left(pControl))
            continue;
        // In the caption row, the customize button gets H(12) of space after the last placed
        // control, unless the system button is text-styled.
        if (pControl == m_pQuickAccessCustomize && bPlacedAny && bAboveInCaption && !bTextSystemButton)
            x += H(12);
        if (!pControl->IsVisible())
            continue;
        const CSize sz = pControl->MeasureSize(dc.get());
        // The control is centred with a V(1) bias, then lowered V(1) for a text system button in
        // the caption, or V(2) for an ordinary control. A top of -2, a height of 28 and a control
        // of 22 give -2 + 3 + 2 = 3.
        int y = m_rcQuickAccess.top + (V(1) + m_rcQuickAccess.Height() - sz.cy) / 2;
        if (bTextSystemButton && bAboveInCaption)
            y += V(1);
        else if (!bButton && !(bTextSystemButton && bAboveInCaption))
            y += V(2);
        const int nLeft = x + (pControl->GetBeginGroup() ? H(6) : 0);
        // Only ordinary controls are tested against the limit; the customize and more buttons are
        // always kept.
        if (!bButton && nLeft + sz.cx > nRightLimit) {
            SetHideBit(pControl, QTK_RIBBON_HIDE_NOT_FITTING, TRUE);
            if (!self.IsKept())
                return;
            bOverflowed = TRUE;
            if (m_pQuickAccessMore)
                SetHideBit(m_pQuickAccessMore, QTK_RIBBON_HIDE_RIBBON, FALSE);
            continue;
        }
        // The rectangle is recorded rather than applied, because the lift below depends on every
        // placed control.
        places.push_back({pControl, CRect(nLeft, y, nLeft + sz.cx, y + sz.cy)});
        SetHideBit(pControl, QTK_RIBBON_HIDE_NOT_FITTING, FALSE);
        if (!self.IsKept())
            return;
        pControl->Wrap = FALSE;
        if (!bButton)
            bPlacedAny = TRUE;
        // In the caption row the customize and more buttons do not advance x.
        if (!(bButton && bAboveInCaption))
            x = nLeft + sz.cx;
    }
    // In the caption row the move above can lift the row past the ribbon's first row: without a
    // frame hook, in a frame that is not maximised, it moves up by the row's whole extra height
    // and the window cuts off the top of every button. The row comes down only as far as puts its
    // highest control on the first row; where the move leaves the controls inside, nothing changes.
    const int nLift = bAboveInCaption ? QuickAccessLiftOntoClient(places) : 0;
    // The row rectangle and every recorded control move by the same lift, so each control's
    // RowRect matches its final row.
    m_rcQuickAccess.OffsetRect(0, nLift);
    for (QuickAccessPlace& place : places) {
        place.rc.OffsetRect(0, nLift);
        if (left(place.pControl))
            continue;
        place.pControl->SetRect(place.rc);
        if (!self.IsKept())
            return;
        place.pControl->RowRect = m_rcQuickAccess;
    }
    if (!bQuickAccessBelow)
        m_rcQuickAccess.right = x;
    const int xTabsStart = bQuickAccessInCaption ? xAfterLeftControls : x;

    // 9: plain controls at the right of the tabs, from the last.
    int nRight = nWidth;
    // Walking backwards packs right-aligned controls leftwards from the edge, so the last in
    // collection order is the rightmost. Width 800 with widths 24 then 30 in order puts the 30 at
    // 770..800 and the 24 at 746..770.
    for (auto it = plain.rbegin(); it != plain.rend(); ++it) {
        CQTKControl* pControl = *it;
        if (left(pControl) || !(pControl->GetFlags() & QTK_RIBBON_CONTROL_RIGHT_ALIGNED))
            continue;
        SetHideBit(pControl, QTK_RIBBON_HIDE_TAB_ROW, !m_bTabsShown);
        if (!self.IsKept())
            return;
        if (left(pControl) || !pControl->IsVisible(QTK_RIBBON_HIDE_NOT_FITTING))
            continue;
        const CSize sz = pControl->MeasureSize(dc.get());
        const int nTop = rcTabRow.top + (nTabsHeight - sz.cy) / 2;
        pControl->SetRect(CRect(nRight - sz.cx, nTop, nRight, nTop + sz.cy));
        nRight -= sz.cx;
        if (!self.IsKept())
            return;
        if (left(pControl))
            continue;
        SetHideBit(pControl, QTK_RIBBON_HIDE_NOT_FITTING, FALSE);
        if (!self.IsKept())
            return;
        pControl->RowRect = rcTabRowControls;
        pControl->Wrap = TRUE;
        pControl->BeginGroup = FALSE;
    }

    // 10: the tab control.
    if (nRight - xTabsStart >= H(6) && m_bTabsShown) {
        m_rcTabs.SetRect(xTabsStart, rcTabRow.top, nRight, rcTabRow.bottom + V(1));
    } else {
        const int nBottom = m_bTabsShown ? rcTabRow.bottom : rcTabRow.top;
        m_rcTabs.SetRect(0, rcTabRow.top, 0, nBottom + V(1));
    }
    if (m_pControlTab) {
        SetHideBit(m_pControlTab, QTK_RIBBON_HIDE_RIBBON, !m_bTabsShown);
        m_pControlTab->SetRect(m_rcTabs);
        // The tab paint manager then places the tab items within m_rcTabs.
        if (pRibbonPaintManager && pRibbonPaintManager->GetTabPaintManager())
            pRibbonPaintManager->GetTabPaintManager()->RepositionTabControl(m_pControlTab, dc.get(), m_rcTabs);
    }

    // 11-12: the groups of the selected tab.
    CQTKRibbonTab* pSelected = GetSelectedTab();
    if (pSelected && !IsBackstageOpen() && pSelected->GetGroups()) {
        // The groups are inset by H(4) only when the paint manager's GroupSpacing is positive, and
        // V(3) from the groups' top.
        const int s = (pRibbonPaintManager && pRibbonPaintManager->GroupSpacing > 0) ? H(4) : 0;
        pSelected->GetGroups()->Layout(dc.get(), m_rcGroups.Width(), 0,
                                       CRect(m_rcGroups.left + s, m_rcGroups.top + V(3), H(4) + s, V(3)));
        if (!self.IsKept())
            return;
    }

    // 13: caption buttons, title and contextual headers.
    LayoutCaptionButtons();
    if (!self.IsKept())
        return;
    if (bCaptionShown)
        LayoutContextHeaders();
    else if (m_pContextHeaders)
        m_pContextHeaders->RemoveAll();

    // 14: plain controls beside the tabs in the tab row.
    for (int i = ControlCount() - 1; i >= 0; --i) {
        CQTKControl* pControl = ControlAt(i);
        if (std::find(plain.begin(), plain.end(), pControl) == plain.end())
            continue;
        const CRect rc = pControl->GetRect();
        const BOOL bBeside = rc.top >= m_rcTabs.top && rc.bottom <= m_rcTabs.bottom &&
                             (rc.right <= m_rcTabs.left || rc.left >= m_rcTabs.right);
        pControl->SetFlags(bBeside ? (pControl->GetFlags() | QTK_RIBBON_CONTROL_IN_TAB_ROW)
                                   : (pControl->GetFlags() & ~QTK_RIBBON_CONTROL_IN_TAB_ROW));
    }
}

// --- caption buttons and title ---------------------------------------------------------------

void CQTKRibbonBar::LayoutCaptionButtons()
{
    CQTKCommandBarsFrameHook* pHook = FrameHook();
    // Without a hook the title and caption-text rectangles keep what RepositionControls gave them.
    if (!pHook)
        return;
    CWnd* pSite = ResolveSiteWindow();
    HWND hSite = pSite ? pSite->GetSafeHwnd() : nullptr;
    const BOOL bComposited = IsFrameHookEnabled();

    // 1-2: what the quick-access toolbar leaves of the caption row.
    if (m_bShowQuickAccessBelow || !m_bQuickAccessShown) {
        // With no toolbar in the caption row, the text starts 70 in when a system button exists
        // and 30 in otherwise. With the toolbar, it starts after the toolbar plus the customize
        // button's width and 2, or plus 12 with no customize button.
        m_rcCaptionText.left += m_pSystemButton ? DpiScaleHorizontal(70) : DpiScaleHorizontal(30);
    } else {
        m_rcCaptionText.left = m_rcQuickAccess.right +
                               (m_pQuickAccessCustomize ? m_pQuickAccessCustomize->GetRect().Width() + DpiScaleHorizontal(2)
                                                        : DpiScaleHorizontal(12));
    }
    if (bComposited)
        m_rcCaptionText.top += pHook->QueryFrameBorders().top;
    m_rcCaptionText.bottom -= DpiScaleVertical(3);

    // 3: the buttons the frame's styles call for.
    const DWORD dwStyle = hSite ? (DWORD)::GetWindowLongW(hSite, GWL_STYLE) : 0;
    const DWORD dwExStyle = hSite ? (DWORD)::GetWindowLongW(hSite, GWL_EXSTYLE) : 0;
    const BOOL bMaximized = (dwStyle & WS_MAXIMIZE) != 0;
    const BOOL bToolWindow = (dwExStyle & WS_EX_TOOLWINDOW) != 0;
    BOOL bClose = FALSE, bRestore = FALSE, bMaximize = FALSE, bMinimize = FALSE;
    // Caption buttons are drawn by the ribbon only when the hook is not composited, the frame has
    // a system menu and is not a maximised child. Minimize and maximize or restore are added only
    // for a non-tool window with either box; maximised frames get restore instead of maximize.
    if (!bComposited && (dwStyle & WS_SYSMENU) && !(bMaximized && (dwStyle & WS_CHILD))) {
        bClose = TRUE;
        if (!bToolWindow && (dwStyle & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX))) {
            bMinimize = TRUE;
            bRestore = bMaximized;
            bMaximize = !bMaximized;
        }
    }
    BOOL bCloseEnabled = TRUE;
    if ((dwStyle & WS_SYSMENU) && !bToolWindow && hSite) {
        HMENU hSysMenu = ::GetSystemMenu(hSite, FALSE);
        const UINT nState = hSysMenu ? ::GetMenuState(hSysMenu, SC_CLOSE, MF_BYCOMMAND) : 0;
        // GetMenuState returns -1 when the menu has no SC_CLOSE item, and that counts as enabled.
        bCloseEnabled = nState == (UINT)-1 || (nState & (MF_GRAYED | MF_DISABLED)) == 0;
    }
    const BOOL bMaximizeBox = (dwStyle & WS_MAXIMIZEBOX) != 0;
    const BOOL bMinimizeBox = (dwStyle & WS_MINIMIZEBOX) != 0;

    // 4: the buttons from the right.
    AddCaptionButton(SC_CLOSE, bClose, bCloseEnabled, m_rcCaptionText);
    AddCaptionButton(SC_RESTORE, bRestore, bMaximizeBox, m_rcCaptionText);
    AddCaptionButton(SC_MAXIMIZE, bMaximize, bMaximizeBox, m_rcCaptionText);
    AddCaptionButton(SC_MINIMIZE, bMinimize, bMinimizeBox, m_rcCaptionText);

    // 5: buttons the system draws for the ribbon still take their room.
    int nHidden = 0;
    // Each button the ribbon did not add but the frame's styles call for costs one SM_CXSIZE. A
    // composited frame with a system menu, both boxes and an enabled close reserves three.
    if (!bClose && bCloseEnabled && (dwStyle & WS_SYSMENU))
        ++nHidden;
    if (!bRestore && !bMaximize && bMaximizeBox)
        ++nHidden;
    if (!bMinimize && bMinimizeBox)
        ++nHidden;
    m_rcCaptionText.right -= nHidden * DisplayFactsInstance()->GetMetric(SM_CXSIZE);
    m_rcCaptionText.right -= m_nTitleRightMargin;

    // 6: the title.
    CQTKFramePaintManager* pFrame = FramePaintManagerOf(this);
    CString strTitle;
    if (hSite) {
        // The buffer holds the length plus a terminator; the text is also kept in
        // m_strWindowTitle.
        const int nLength = ::GetWindowTextLengthW(hSite);
        std::vector<wchar_t> text(nLength + 1, L'\0');
        ::GetWindowTextW(hSite, text.data(), nLength + 1);
        strTitle = text.data();
    }
    m_strWindowTitle = strTitle;
    // H(20) of padding is added to the text extent, so an empty title still measures 20.
    int nTitleWidth = DpiScaleHorizontal(20);
    {
        HFONT hFont = pFrame ? static_cast<HFONT>(pFrame->m_fntCaptionFont.m_hObject) : nullptr;
        CQTKMeasureDC dc(m_hWnd, hFont);
        SIZE sz = {0, 0};
        if (!strTitle.IsEmpty())
            ::GetTextExtentPoint32W(dc.get()->m_hDC, strTitle, strTitle.GetLength(), &sz);
        nTitleWidth += sz.cx;
    }
    // A title too wide for the caption text takes all of it. A centre-aligned title is first
    // centred on the whole client width, and recentred inside the caption text if it starts within
    // H(10) of the text's left or ends more than H(10) past its right. Client 1000, title 200 and
    // text 450..900 first give 400..600, then 575..775.
    if (nTitleWidth >= m_rcCaptionText.Width()) {
        m_rcTitle = m_rcCaptionText;
    } else if (!pFrame || pFrame->m_bCaptionCenterAligned) {
        CRect rcClient;
        GetClientRect(&rcClient);
        const int nWindowWidth = m_hWnd ? rcClient.Width() : m_rcCaption.Width() - 2 * DpiScaleHorizontal(4);
        int nLeft = (nWindowWidth - nTitleWidth) / 2;
        m_rcTitle.SetRect(nLeft, m_rcCaptionText.top, nLeft + nTitleWidth, m_rcCaptionText.bottom);
        if (m_rcTitle.left < m_rcCaptionText.left + DpiScaleHorizontal(10) ||
            m_rcTitle.right > m_rcCaptionText.right + DpiScaleHorizontal(10)) {
            nLeft = m_rcCaptionText.left + (m_rcCaptionText.Width() - nTitleWidth) / 2;
            m_rcTitle.SetRect(nLeft, m_rcCaptionText.top, nLeft + nTitleWidth, m_rcCaptionText.bottom);
        }
    } else {
        // Otherwise the title is left-aligned at the caption text's start.
        m_rcTitle.SetRect(m_rcCaptionText.left, m_rcCaptionText.top, m_rcCaptionText.left + nTitleWidth,
                          m_rcCaptionText.bottom);
    }
}

void CQTKRibbonBar::AddCaptionButton(int nId, BOOL bVisible, BOOL bEnabled, CRect& rcCaptionText)
{
    CQTKFramePaintManager* pFrame = FramePaintManagerOf(this);
    // Without a frame paint manager no button is added, removed or moved.
    if (!pFrame)
        return;
    CQTKControl* pButton = Controls->FindById(nId);
    // A control with this id but of another type is left in place, and a caption button is
    // inserted beside it.
    if (pButton && !DYNAMIC_DOWNCAST(CQTKRibbonBarControlCaptionButton, pButton))
        pButton = nullptr;
    // A button that should not be shown is removed, so it does not linger from an earlier frame
    // style.
    if (!bVisible) {
        if (pButton)
            Controls->Remove(pButton);
        return;
    }
    CWnd* pSite = ResolveSiteWindow();
    if (!pButton) {
        // A new button has its caption and description emptied, and takes its tooltip from the
        // system menu's text for the same command.
        pButton = Controls->InsertWithId(new CQTKRibbonBarControlCaptionButton(), nId, L"", -1, TRUE);
        pButton->SetFlags(QTK_RIBBON_CONTROL_CAPTION_BUTTON);
        pButton->Caption.Empty();
        pButton->DescriptionText.Empty();
        wchar_t text[256] = {};
        HMENU hSysMenu = (pSite && pSite->GetSafeHwnd()) ? ::GetSystemMenu(pSite->GetSafeHwnd(), FALSE) : nullptr;
        if (hSysMenu)
            ::GetMenuStringW(hSysMenu, nId, text, 255, MF_BYCOMMAND);
        CString strTip(text);
        // The menu text carries the shortcut after a tab; a tooltip shows only the name.
        const int nTab = strTip.Find(L'\t');
        // A leading tab (nTab 0) keeps the whole string; "Close\tAlt+F4" becomes "Close".
        if (nTab > 0)
            strTip = strTip.Left(nTab);
        pButton->TooltipText = strTip;
    }
    const CSize sz = pFrame->GetCaptionButtonSize(nId, pSite);
    const CRect rcMargin = pFrame->GetCaptionButtonMargin();
    const int nRight = rcCaptionText.right;
    // The button takes its width from the caption text's right edge, inset by the frame's margins.
    // Right 800, width 46 and zero margins give 754..800 and leave the right edge at 754.
    rcCaptionText.right = nRight - sz.cx;
    pButton->SetRect(CRect(nRight - sz.cx + rcMargin.left, rcCaptionText.top + rcMargin.top, nRight - rcMargin.right,
                           rcCaptionText.top + sz.cy - rcMargin.bottom));
    pButton->SetEnabled(bEnabled);
}

// --- contextual headers ----------------------------------------------------------------------

void CQTKRibbonBar::LayoutContextHeaders()
{
    if (!m_pContextHeaders || !m_pControlTab)
        return;
    // The headers are rebuilt from nothing on each pass, so any early return leaves none.
    m_pContextHeaders->RemoveAll();
    const BOOL bHook = HasFrameHook();
    if (!HasCaption() || m_pControlTab->GetItemCount() == 0)
        return;
    // Without a hook LayoutCaptionButtons returned early, so the caption text's left edge after
    // the toolbar is set here with the same rule.
    if (!bHook && m_bQuickAccessShown && !m_bShowQuickAccessBelow)
        m_rcCaptionText.left = m_rcQuickAccess.right +
                               (m_pQuickAccessCustomize ? m_pQuickAccessCustomize->GetRect().Width() + DpiScaleHorizontal(2)
                                                        : DpiScaleHorizontal(12));

    // 2: runs of adjacent contextual tabs of one colour and caption share a header.
    m_pContextHeaders->BuildFromTabs(m_pControlTab, m_rcCaption);
    const int nCount = m_pContextHeaders->GetSize();
    if (nCount == 0)
        return;

    // 3-4: squeeze the headers between the caption text edges, each at least 40 wide.
    const int nMinimum = DpiScaleHorizontal(40);
    int c = m_rcCaptionText.left;
    for (int i = 0; i < nCount; ++i) {
        CRect& rc = m_pContextHeaders->GetAt(i)->m_rcRect;
        if (rc.left >= c)
            break;
        rc.left = c;
        if (rc.Width() < nMinimum)
            rc.right = c + nMinimum;
        c = rc.right;
    }
    int a = m_rcCaptionText.right;
    // The right-hand pass mirrors the left one. If any header would cross the left pass's edge c,
    // the room is too small and every header is removed.
    for (int i = nCount - 1; i >= 0; --i) {
        CRect& rc = m_pContextHeaders->GetAt(i)->m_rcRect;
        if (rc.right <= a)
            break;
        rc.right = a;
        if (rc.Width() < nMinimum)
            rc.left = a - nMinimum;
        a = rc.left;
        if (a < c) {
            m_pContextHeaders->RemoveAll();
            return;
        }
    }

    // 5: the title moves out of the headers' way.
    const CRect rcFirst = m_pContextHeaders->GetAt(0)->m_rcRect;
    const CRect rcLast = m_pContextHeaders->GetAt(nCount - 1)->m_rcRect;
    // The span covers every header from V(6) below the caption's top; the title moves only if the
    // span overlaps it.
    const CRect rcSpan(rcFirst.left, m_rcCaption.top + DpiScaleVertical(6), rcLast.right, m_rcCaption.bottom);
    CRect rcOverlap;
    if (!rcOverlap.IntersectRect(rcSpan, m_rcTitle))
        return;
    const int nTitleWidth = m_rcTitle.Width();
    // With the span's centre left of the title's, the title moves after the last header, keeping
    // its width unless that passes the caption text's right edge. Otherwise it moves before the
    // first header, clipped at the text's left edge. Title 400..600 and span 300..450 give
    // 450..650, then 454..646 after the H(4) inset.
    if ((rcSpan.left + rcSpan.right) / 2 < (m_rcTitle.left + m_rcTitle.right) / 2) {
        m_rcTitle.left = rcLast.right;
        m_rcTitle.right = (m_rcTitle.left + nTitleWidth <= m_rcCaptionText.right) ? m_rcTitle.left + nTitleWidth
                                                                                  : m_rcCaptionText.right;
    } else {
        m_rcTitle.right = rcFirst.left;
        m_rcTitle.left = (rcFirst.left - m_rcCaptionText.left < nTitleWidth) ? m_rcCaptionText.left
                                                                             : rcFirst.left - nTitleWidth;
    }
    m_rcTitle.DeflateRect(DpiScaleHorizontal(4), 0);
}

// --- hit tests -------------------------------------------------------------------------------

int CQTKRibbonBar::HitTestCaption(CPoint point) const
{
    // 0 means this test does not handle the point; customize mode and frames without a hook always
    // get 0.
    if (IsCustomizeMode() || !HasFrameHook())
        return 0;
    CWnd* pSite = ResolveSiteWindow();
    const DWORD dwStyle = (pSite && pSite->GetSafeHwnd()) ? (DWORD)::GetWindowLongW(pSite->GetSafeHwnd(), GWL_STYLE) : 0;
    // Only caption space not covered by a control counts. Its top V(5) is a resize edge for a
    // sizable, non-maximised frame. Its left H(7) plus a small icon opens the system menu when
    // there is no default-style system button. The rest drags the window.
    if (m_rcCaption.PtInRect(point) && !Controls->ControlFromPoint(point.x, point.y)) {
        if (point.y < m_rcCaption.top + DpiScaleVertical(5) && (dwStyle & WS_THICKFRAME) && !(dwStyle & WS_MAXIMIZE))
            return HTTOP;
        if ((dwStyle & WS_SYSMENU) && (!m_pSystemButton || m_pSystemButton->ResolveStyle() != 0) &&
            point.x < DpiScaleHorizontal(7) + DisplayFactsInstance()->GetMetric(SM_CXSMICON))
            return HTSYSMENU;
        return HTCAPTION;
    }
    CQTKRibbonPaintManager* pRibbonPaintManager = RibbonPaintManager();
    // With a flat frame, empty tab-row space away from tabs and navigation buttons also drags the
    // window.
    if (m_bTabsShown && pRibbonPaintManager && pRibbonPaintManager->FlatFrame && m_rcTabs.PtInRect(point) &&
        m_pControlTab && !m_pControlTab->ItemFromPoint(point.x, point.y) &&
        !m_pControlTab->NavigateButtonFromPoint(point.x, point.y, FALSE, nullptr))
        return HTCAPTION;
    return 0;
}

LRESULT CQTKRibbonBar::OnNcHitTestMessage(WPARAM wParam, LPARAM lParam)
{
    // When DWM handled the hit and reports one of its caption buttons, HTTRANSPARENT passes the
    // message to the window beneath, so the system's own buttons respond; any other result falls
    // through to the toolbar's test.
    if (IsFrameHookEnabled()) {
        CWnd* pSite = ResolveSiteWindow();
        LRESULT lResult = 0;
        CQTKWinThemeWrapper wrapper;
        if (pSite && pSite->GetSafeHwnd() &&
            wrapper.DwmDefWindowProc(pSite->GetSafeHwnd(), WM_NCHITTEST, wParam, lParam, &lResult) == 1) {
            if (lResult == HTMINBUTTON || lResult == HTMAXBUTTON || lResult == HTCLOSE || lResult == HTHELP)
                return HTTRANSPARENT;
        }
    }
    return CQTKToolBar::OnNcHitTestMessage(wParam, lParam);
}

INT_PTR CQTKRibbonBar::OnToolHitTest(CPoint point, TOOLINFOW* pTI) const
{
    // The tab control's tooltips win; -1 from it means no tab tool, and the base bar is asked
    // next.
    if (m_pControlTab) {
        const INT_PTR nTabHit = m_pControlTab->ToolHitTest(m_hWnd, point.x, point.y, pTI);
        if (nTabHit != -1)
            return nTabHit;
    }
    const INT_PTR nHit = CQTKCommandBar::OnToolHitTest(point, pTI);
    if (nHit != -1)
        QTKRibbonAnchorGroupToolTip(this, pTI, m_rcGroups);
    return nHit;
}

int CQTKRibbonBar::FindInsertionPoint(CQTKControl* pDragged, CPoint point, CRect& rcMark, BOOL& bAfter)
{
    int nIndex = CQTKMenuBar::FindInsertionPoint(pDragged, point, rcMark, bAfter);
    CQTKControl* pTarget = ControlAt(nIndex);
    // A drop onto the system button or a quick-access control shows no insertion mark.
    if (pTarget && (pTarget == m_pSystemButton || IsQuickAccessControl(pTarget)))
        rcMark.SetRectEmpty();
    CQTKRibbonTab* pSelected = GetSelectedTab();
    // The group case below applies only to a customizable ribbon whose base result gave no mark
    // and which has a selected tab with groups.
    if (!IsCustomizable() || !rcMark.IsRectEmpty() || !pSelected || !pSelected->GetGroups())
        return nIndex;
    CQTKRibbonGroup* pGroup = pSelected->GetGroups()->HitTest(point);
    // Points on a control keep the base result; only empty group space gets the group mark.
    if (!pGroup || Controls->ControlFromPoint(point.x, point.y))
        return nIndex;
    const CRect rcGroup = pGroup->GetRect();
    // The mark is a 6-by-20 vertical bar inside the group's top-left corner; a group at (100, 50)
    // gives 102,52 to 108,72.
    rcMark.SetRect(rcGroup.left + DpiScaleHorizontal(2), rcGroup.top + DpiScaleVertical(2),
                   rcGroup.left + DpiScaleHorizontal(8), rcGroup.top + DpiScaleVertical(22));
    bAfter = FALSE;
    InsertionMarkVertical = FALSE;
    CQTKControl* pOption = (CQTKControl*)pGroup->GetControlGroupOption();
    // The insertion index is that of the group's option control, or -1 when the group has none.
    return pOption ? pOption->GetIndex() : -1;
}
