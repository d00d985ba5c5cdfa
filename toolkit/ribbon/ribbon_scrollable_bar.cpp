/*
 * Implements the groups-row scrolling shared by the ribbon bar and its popups: the two edge
 * buttons, the held-button repeat loop, the scroll-position arithmetic and hot-group highlighting.
 * InitScrollButtons must run first; until then ShowScrollButtons does nothing. A pressed button
 * finds its bar's mix-in through FromBar and calls Scroll, once at once and then on a timer.
 * EnsureVisible turns a span into a requested position with ScrollPosToShow and asks the bar to
 * lay out again. Highlighting is gated by CanHighlightGroups, set through HighlightGroup, and
 * redrawn by SetHighlightedGroup on the owner bar.
 */
#include "toolkit/ribbon/ribbon_scrollable_bar.h"

#include "toolkit/base/dpi_scaler.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/mouse_manager.h"
#include "toolkit/commandbars/target_reference.h"
#include "toolkit/ribbon/ribbon_group.h"
#include "toolkit/ribbon/ribbon_groups.h"
#include "toolkit/ribbon/ribbon_paint_manager.h"
#include "toolkit/ribbon/ribbon_tab.h"

namespace
{
// Width of a scroll button beyond the row edge it sits on.
const int kScrollButtonWidth = 12;

// Ends the repeat loop's capture and timer on every way out, an exception included.
class RepeatLoopGuard
{
public:
    explicit RepeatLoopGuard(HWND hWnd) : m_hWnd(hWnd) {}
    ~RepeatLoopGuard()
    {
        // Capture is released only while this window still holds it, so capture that another
        // window took during the loop is left alone.
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        // Messages dispatched in the loop can destroy the window, so the timer is killed only
        // while the handle is still valid.
        if (::IsWindow(m_hWnd))
            ::KillTimer(m_hWnd, QTK_TIMER_RIBBON_GROUPS_SCROLL);
    }
    RepeatLoopGuard(const RepeatLoopGuard&) = delete;
    RepeatLoopGuard& operator=(const RepeatLoopGuard&) = delete;

private:
    HWND m_hWnd;
};
} // namespace

// --- scroll button ------------------------------------------------------------------------------

CQTKRibbonScrollableBar::CControlGroupsScroll::CControlGroupsScroll(BOOL bScrollLeft) : m_bScrollLeft(bScrollLeft)
{
    Flags = qtkFlagNoFocus | qtkFlagNoMovable;
}

void CQTKRibbonScrollableBar::CControlGroupsScroll::Draw(CDC* pDC)
{
    // Nothing is drawn for a button with no parent bar, or on a bar without a ribbon paint
    // manager.
    if (CQTKRibbonPaintManager* pRibbonPaintManager = Parent ? Parent->RibbonPaintManager() : nullptr)
        pRibbonPaintManager->DrawGroupsScrollButton(pDC, this, m_bScrollLeft);
}

BOOL CQTKRibbonScrollableBar::CControlGroupsScroll::IsCustomizeMovable() const
{
    return FALSE;
}

// Scrolling starts on press rather than release, by going straight to the repeat loop.
void CQTKRibbonScrollableBar::CControlGroupsScroll::OnLButtonDown(CPoint)
{
    OnClick();
}

void CQTKRibbonScrollableBar::CControlGroupsScroll::OnClick(BOOL, CPoint)
{
    // The high bit of GetKeyState makes the value negative while the button is down, so a
    // keyboard-driven click or an already released button does not scroll.
    if (::GetKeyState(VK_LBUTTON) >= 0)
        return;
    CQTKCommandBar* pBar = Parent;
    HWND hWnd = pBar ? pBar->GetSafeHwnd() : nullptr;
    if (hWnd == nullptr)
        return;
    // Null when the parent bar does not embed the mix-in, so no loop starts.
    CQTKRibbonScrollableBar* pScrollable = FromBar(pBar);
    if (pScrollable == nullptr)
        return;

    // The loop dispatches messages: whatever they do to the bar, the button and the bar stay
    // valid objects until it ends.
    CQTKTargetReference holdButton(this);
    CQTKTargetReference holdBar(pBar);
    Pressed = 1;
    // The first step is taken at once; 1 moves towards the start of the row, 0 towards its end.
    pScrollable->Scroll(m_bScrollLeft ? 1 : 0);

    // For example, with a double-click time of 500 ms, the first repeat comes after 400 ms and
    // later ones every 50 ms.
    const UINT doubleClickTime = ::GetDoubleClickTime();
    {
        // This scope closes before Pressed is reset, so capture and timer are gone before the
        // redraw.
        RepeatLoopGuard guard(hWnd);
        ::SetTimer(hWnd, QTK_TIMER_RIBBON_GROUPS_SCROLL, doubleClickTime * 4 / 5, nullptr);
        ::SetCapture(hWnd);
        BOOL firstTick = TRUE;
        try {
            MSG msg;
            // The loop also ends when the button is hidden, for example when ShowScrollButtons
            // hides it once the row reaches its end.
            while (::GetCapture() == hWnd && IsVisible()) {
                const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
                // -1 is the error return of GetMessageW.
                if (got == -1)
                    break;
                if (got == 0) {
                    // The application's own loop must still see the quit request.
                    ::PostQuitMessage((int)msg.wParam);
                    break;
                }
                // Only this bar's scroll timer is handled here; it is not dispatched, so the bar's
                // window procedure never sees it.
                if (msg.message == WM_TIMER && msg.hwnd == hWnd && msg.wParam == QTK_TIMER_RIBBON_GROUPS_SCROLL) {
                    // Parent is read again on each tick instead of reusing pScrollable, so a step
                    // is skipped when the button no longer has a scrollable parent.
                    if (CQTKRibbonScrollableBar* pCurrent = Parent ? FromBar(Parent) : nullptr)
                        pCurrent->Scroll(m_bScrollLeft ? 1 : 0);
                    if (firstTick) {
                        firstTick = FALSE;
                        ::SetTimer(hWnd, QTK_TIMER_RIBBON_GROUPS_SCROLL, doubleClickTime / 10, nullptr);
                    }
                    continue;
                }
                // The release is swallowed rather than dispatched, so the bar never handles this
                // WM_LBUTTONUP.
                if (msg.message == WM_LBUTTONUP)
                    break;
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
        } catch (...) {
            // The loop runs inside the bar's window procedure: nothing may unwind through it.
        }
    }

    Pressed = 0;
    // A button hidden during the loop also loses its selected state.
    if (!IsVisible())
        Selected = 0;
    RedrawInParent();
}

// --- scrolling mix-in ----------------------------------------------------------------------------

CQTKRibbonScrollableBar::CQTKRibbonScrollableBar()
    : m_nGroupsScrollPos(0), m_pOwnerBar(nullptr), m_pControlScrollGroupsLeft(nullptr),
      m_pControlScrollGroupsRight(nullptr), m_pHighlightedGroup(nullptr)
{
}

CQTKRibbonScrollableBar::~CQTKRibbonScrollableBar() = default;

// The controls collection of pBar takes the buttons, and pBar must not be null.
void CQTKRibbonScrollableBar::InitScrollButtons(CQTKCommandBar* pBar)
{
    m_pOwnerBar = pBar;
    m_nGroupsScrollPos = 0;
    m_pControlScrollGroupsRight = new CControlGroupsScroll(FALSE);
    pBar->GetControls()->AppendControl(m_pControlScrollGroupsRight);
    m_pControlScrollGroupsLeft = new CControlGroupsScroll(TRUE);
    pBar->GetControls()->AppendControl(m_pControlScrollGroupsLeft);
}

// Null for any bar type that does not derive from this class.
CQTKRibbonScrollableBar* CQTKRibbonScrollableBar::FromBar(CQTKCommandBar* pBar)
{
    // The ribbon and its tab and group popups are the only bars that embed this mix-in.
    return dynamic_cast<CQTKRibbonScrollableBar*>(pBar);
}

void CQTKRibbonScrollableBar::ShowScrollButtons(BOOL bLeft, BOOL bRight)
{
    // This is a no-op until InitScrollButtons has created both buttons.
    if (m_pControlScrollGroupsLeft == nullptr || m_pControlScrollGroupsRight == nullptr)
        return;
    const CRect rcRow = GetGroupsRect();
    // At 100% scaling a button spans 13 pixels: from 1 pixel outside the row edge to 12 pixels
    // inside it.
    const int width = DpiScaleHorizontal(kScrollButtonWidth);
    const int edge = DpiScaleHorizontal(1);

    CControlGroupsScroll* pLeft = m_pControlScrollGroupsLeft;
    if (bLeft) {
        // Only the qtkHidePopup bit is changed, so other hide flags stay in effect; the rectangle
        // is set only when the button is shown.
        pLeft->SetHideFlags(pLeft->GetHideFlags() & ~(DWORD)qtkHidePopup);
        pLeft->SetRect(CRect(rcRow.left - edge, rcRow.top, rcRow.left + width, rcRow.bottom));
    } else {
        pLeft->SetHideFlags(pLeft->GetHideFlags() | qtkHidePopup);
    }
    CControlGroupsScroll* pRight = m_pControlScrollGroupsRight;
    if (bRight) {
        pRight->SetHideFlags(pRight->GetHideFlags() & ~(DWORD)qtkHidePopup);
        pRight->SetRect(CRect(rcRow.right - width, rcRow.top, rcRow.right + edge, rcRow.bottom));
    } else {
        pRight->SetHideFlags(pRight->GetHideFlags() | qtkHidePopup);
    }
}

// Example at 100% (width 12): offset 40 with left 5 and the left button visible gives 40+5-12=33.
// With a row from 0 to 300, right at 320 and the right button visible, it gives 40+320-300+12=72.
// The left case is checked first, and with neither case the offset stands. Offset 0 with left 5
// gives -7, which is clamped to 0.
int CQTKRibbonScrollableBar::ScrollPosToShow(int nAppliedOffset, int left, int right, const CRect& rcRow,
                                             BOOL bLeftVisible, BOOL bRightVisible)
{
    const int width = DpiScaleHorizontal(kScrollButtonWidth);
    int position = nAppliedOffset;
    if (left < width && bLeftVisible)
        position = nAppliedOffset + left - width;
    else if (right > rcRow.right && bRightVisible)
        position = nAppliedOffset + right - rcRow.Width() + width;
    return position < 0 ? 0 : position;
}

void CQTKRibbonScrollableBar::EnsureVisible(CQTKRibbonGroups* pGroups, int left, int /*top*/, int right, int /*bottom*/)
{
    if (pGroups == nullptr)
        return;
    const BOOL leftVisible = m_pControlScrollGroupsLeft && m_pControlScrollGroupsLeft->IsVisible();
    const BOOL rightVisible = m_pControlScrollGroupsRight && m_pControlScrollGroupsRight->IsVisible();
    // The groups' applied offset is the base, rather than the requested m_nGroupsScrollPos,
    // because the layout may have clamped it.
    const int position = ScrollPosToShow(pGroups->GetScrollPos(), left, right, GetGroupsRect(), leftVisible, rightVisible);
    if (position == m_nGroupsScrollPos)
        return;
    m_nGroupsScrollPos = position;
    CQTKRibbonTab* pTab = pGroups->GetTab();
    // The tab's parent bar lays out again when there is a tab, and the owner bar otherwise.
    if (CQTKCommandBar* pBar = pTab ? pTab->GetParent() : m_pOwnerBar)
        pBar->OnRecalcLayout();
}

void CQTKRibbonScrollableBar::SetHighlightedGroup(CQTKRibbonGroup* pGroup)
{
    if (m_pHighlightedGroup) {
        const CRect rc = m_pHighlightedGroup->GetRect();
        // The field is cleared before the redraw, so the old group repaints without its highlight.
        m_pHighlightedGroup = nullptr;
        if (m_pOwnerBar)
            m_pOwnerBar->Redraw(&rc, TRUE);
    }
    m_pHighlightedGroup = pGroup;
    if (pGroup && m_pOwnerBar) {
        const CRect rc = pGroup->GetRect();
        m_pOwnerBar->Redraw(&rc, TRUE);
    }
}

BOOL CQTKRibbonScrollableBar::CanHighlightGroups() const
{
    if (m_pOwnerBar == nullptr || m_pOwnerBar->GetSafeHwnd() == nullptr)
        return FALSE;
    // Without a mouse manager on this thread, the lock and other-bar checks are skipped.
    CQTKMouseManager* pMouseManager = QTKThreadMouseManagerIfAny();
    if (pMouseManager && (pMouseManager->LockCount() > 0 || pMouseManager->IsTrackingOtherBars(m_pOwnerBar)))
        return FALSE;
    // PopupIndex other than -1 means a popup of the bar is open.
    if (!CQTKMouseManager::IsAppForeground(m_pOwnerBar->GetSafeHwnd()) || m_pOwnerBar->PopupIndex != -1)
        return FALSE;
    CQTKRibbonPaintManager* pRibbonPaintManager = m_pOwnerBar->RibbonPaintManager();
    return pRibbonPaintManager && pRibbonPaintManager->HotTrackingGroups;
}

void CQTKRibbonScrollableBar::HighlightGroup(CQTKRibbonGroup* pGroup)
{
    if (pGroup == m_pHighlightedGroup)
        return;
    SetHighlightedGroup(pGroup);
    // The leave notification is requested only for a real group, so a later mouse leave can clear
    // the highlight; passing null clears the highlight without a request.
    if (pGroup && m_pOwnerBar)
        if (CQTKMouseManager* pMouseManager = QTKThreadMouseManagerIfAny())
            pMouseManager->TrackMouseLeave(m_pOwnerBar->GetSafeHwnd());
}
