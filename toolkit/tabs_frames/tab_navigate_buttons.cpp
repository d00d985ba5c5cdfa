// The small buttons of a tab strip: placement, drawing, the press loop, and the four kinds.
#include "toolkit/tabs_frames/tab_navigate_buttons.h"

#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/primitive_symbols.h"
#include "toolkit/base/resource_manager.h"
#include "toolkit/tabs_frames/tab_manager.h"
#include "toolkit/tabs_frames/tab_paint_manager.h"

namespace
{
// Period of the scroll ticks while an arrow is held.
const DWORD kPressTickMs = 20;

// Answers null for a null manager, so the callers below fall back to a zero size or skip drawing
// instead of dereferencing it.
CQTKTabPaintManager* PaintManagerOf(CQTKTabManager* pManager)
{
    return pManager ? pManager->GetPaintManager() : nullptr;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// CQTKTabManagerNavigateButton

CQTKTabManagerNavigateButton::CQTKTabManagerNavigateButton(CQTKTabManager* pManager, int nId, int nMode,
                                                           CQTKTabManagerItem* pItem)
    : m_nId(nId), m_nMode(nMode), m_pManager(pManager), m_rcButton(0, 0, 0, 0), m_bEnabled(TRUE), m_bPressed(FALSE),
      m_pItem(pItem)
{
}

// Clears the manager's hot-button pointer only when it points at this button, so it never dangles
// after the button goes; other buttons leave it alone.
CQTKTabManagerNavigateButton::~CQTKTabManagerNavigateButton()
{
    if (m_pManager && m_pManager->m_pHighlightedNavigateButton == this)
        m_pManager->m_pHighlightedNavigateButton = nullptr;
}

// Takes the button's extent along the strip out of the length left for tabs: with a horizontal
// strip and a 14x15 button, 200 becomes 186. A hidden button takes nothing.
void CQTKTabManagerNavigateButton::AdjustLength(int& nLength)
{
    if (!m_pManager->IsNavigateButtonVisible(this))
        return;
    const CSize size = GetSize();
    nLength -= m_pManager->IsHorizontal() ? size.cx : size.cy;
}

// Base buttons all share the paint manager's navigate-button size; without a paint manager the
// size is zero, so the button takes no room.
CSize CQTKTabManagerNavigateButton::GetSize()
{
    CQTKTabPaintManager* pPaintManager = PaintManagerOf(m_pManager);
    return pPaintManager ? pPaintManager->m_szNavigateButton : CSize(0, 0);
}

// Carves the button off the far end of rc and shrinks rc by its extent. Horizontal: rc
// (0,0,200,30) with 14x15 gives centre 15, rect (186,7,200,22) and rc.right 186. Vertical: the
// bottom edge, centred across. A hidden button gets an empty rect, which DrawButton skips.
void CQTKTabManagerNavigateButton::PlaceInHeader(CRect& rc)
{
    if (!m_pManager->IsNavigateButtonVisible(this))
    {
        SetButtonRect(0, 0, 0, 0);
        return;
    }
    const CSize size = GetSize();
    if (!m_pManager->IsHorizontal())
    {
        const int left = (rc.left + rc.right) / 2 - size.cx / 2;
        SetButtonRect(left, rc.bottom - size.cy, left + size.cx, rc.bottom);
        rc.bottom -= size.cy;
    }
    else
    {
        const int centre = (rc.top + rc.bottom) / 2;
        SetButtonRect(rc.right - size.cx, centre + size.cy / 2 - size.cy, rc.right, centre + size.cy / 2);
        rc.right -= size.cx;
    }
}

// Held-button ticks do nothing here; only the final click reaches the manager.
void CQTKTabManagerNavigateButton::OnExecute(BOOL bTick)
{
    if (!bTick)
        m_pManager->NavigateButtonClick(this);
}

// An empty rectangle marks a hidden or unplaced button. The paint manager is handed a copy, not
// m_rcButton itself.
void CQTKTabManagerNavigateButton::DrawButton(CDC* pDC)
{
    if (m_rcButton.IsRectEmpty())
        return;
    if (CQTKTabPaintManager* pPaintManager = PaintManagerOf(m_pManager))
    {
        CRect rc = m_rcButton;
        pPaintManager->DrawNavigateButton(pDC, this, rc);
    }
}

// Compares pointers only; a button whose manager is null never counts as hot.
BOOL CQTKTabManagerNavigateButton::IsHighlighted() const
{
    return m_pManager && m_pManager->GetHighlightedButton() == this;
}

BOOL CQTKTabManagerNavigateButton::IsManagerActive() const
{
    return m_pManager && m_pManager->IsActive();
}

// Strip buttons have no item, so this and IsItemSelected answer FALSE for them.
BOOL CQTKTabManagerNavigateButton::IsItemHighlighted() const
{
    return m_pItem && m_pManager && m_pManager->GetHighlightedItem() == m_pItem;
}

BOOL CQTKTabManagerNavigateButton::IsItemSelected() const
{
    return m_pItem && m_pManager && m_pManager->GetSelectedItem() == m_pItem;
}

// Centres a DPI-scaled 16x16 box on the given rectangle: at 100% scale, (100,0,120,20) gives
// (102,2,118,18). The symbol is painted there whatever the rectangle's size.
void CQTKTabManagerNavigateButton::DrawSymbolCode(CDC* pDC, int nSymbol, int left, int top, int right, int bottom,
                                                  COLORREF clr)
{
    const int w = DpiScaleHorizontal(16);
    const int h = DpiScaleVertical(16);
    CRect box;
    box.left = (left + right) / 2 - w / 2;
    box.top = (top + bottom) / 2 - h / 2;
    box.right = box.left + w;
    box.bottom = box.top + h;
    PrimitiveDrawerInstance()->PaintSymbol(pDC->GetSafeHdc(), nSymbol, box, clr);
}

// Does nothing while another window holds the capture or while the button is disabled. The capture
// sends every mouse message to hWnd until the loop ends.
void CQTKTabManagerNavigateButton::PerformClick(HWND hWnd, int x, int y)
{
    if (::GetCapture() || !m_bEnabled)
        return;
    // Every tick and every dispatched message may delete the button (with its tab) or the whole
    // strip: the loop watches both and touches only what is left.
    CQTKTabManager* const pManager = m_pManager;
    // Both watches are taken before any message is dispatched, and pManager is copied, so the loop
    // can tell afterwards which of the two is still there.
    const CQTKLifetimeToken::CWatch self = m_lifetime.Watch();
    const CQTKLifetimeToken::CWatch strip = pManager->GetLifetime().Watch();
    auto bothAlive = [&]() { return self.IsAlive() && strip.IsAlive(); };
    ::SetCapture(hWnd);
    BOOL bResult = FALSE;
    // Start of the current tick period; ticks repeat OnExecute(TRUE) while the button is held.
    DWORD tick = ::GetTickCount();
    CPoint pt(x, y);
    bool running = true;
    while (running)
    {
        MSG msg;
        // Runs only while the queue is empty. It fires a tick whenever more than kPressTickMs has
        // passed, and refreshes the pressed look when the pointer crosses the button's edge.
        while (bothAlive() && !::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE))
        {
            DWORD now = ::GetTickCount();
            // Unsigned subtraction keeps the interval right across a GetTickCount wrap-around.
            if (m_bEnabled && now - tick > kPressTickMs)
            {
                tick = now;
                OnExecute(TRUE);
                if (!bothAlive())
                    break;
            }
            // The pressed look follows the last point seen, so dragging off the button shows it
            // released.
            const BOOL bPressed = m_rcButton.PtInRect(pt);
            if (bPressed != m_bPressed)
            {
                m_bPressed = bPressed;
                CRect rc = m_rcButton;
                pManager->RedrawControl(&rc, TRUE);
                if (!bothAlive())
                    break;
            }
            // Sleep until input arrives or the next tick is due, instead of spinning a core while
            // the button is held; a disabled button has no ticks to wait for.
            DWORD wait = INFINITE;
            if (m_bEnabled)
            {
                const DWORD elapsed = ::GetTickCount() - tick;
                // Sleeps one past the tick period: after 5 ms it waits 16, so the next check sees
                // 21 > 20 and ticks. Once the period is already over, it waits 0.
                wait = elapsed > kPressTickMs ? 0 : kPressTickMs + 1 - elapsed;
            }
            ::MsgWaitForMultipleObjectsEx(0, nullptr, wait, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        }
        if (!bothAlive())
            break;
        // Removes the message that PeekMessageW only looked at.
        const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0)
        {
            // A quit met inside the loop belongs to the thread's own loop: queue it again.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (got == -1)
            break;
        // Another window took the capture. The message still reaches its window, then the press
        // ends without a click.
        if (::GetCapture() != hWnd)
        {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
            break;
        }
        switch (msg.message)
        {
        case WM_CANCELMODE:
            running = false;
            break;
        case WM_KEYDOWN:
            if (msg.wParam == VK_ESCAPE)
                running = false;
            break;
        case WM_MOUSEMOVE:
            // Casting to short keeps points left of or above the window negative while the mouse
            // is captured.
            pt = CPoint(static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam)));
            break;
        case WM_LBUTTONUP:
            // Where the button was let go decides, even when the release came before the loop
            // looked at the point once (a quick click on a busy machine).
            pt = CPoint(static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam)));
            bResult = m_rcButton.PtInRect(pt);
            running = false;
            break;
        // A right button cancels like Escape: bResult stays FALSE.
        case WM_RBUTTONDOWN:
            running = false;
            break;
        // Any handler may delete the button or the strip, so both are checked before the loop goes
        // on.
        default:
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
            if (!bothAlive())
                running = false;
            break;
        }
    }
    // Releases only a capture this loop still holds.
    if (::GetCapture() == hWnd)
        ::ReleaseCapture();
    // With the strip gone, pManager dangles: nothing more is touched.
    if (!strip.IsAlive())
        return;
    if (!self.IsAlive())
    {
        // The button went with its tab: the strip is redrawn without it, and nothing is clicked.
        pManager->TrackHotItem(hWnd, pt.x, pt.y);
        pManager->RedrawControl(nullptr, FALSE);
        return;
    }
    // Cleared before the redraw, so the button is drawn released.
    m_bPressed = FALSE;
    // Hot tracking is recomputed at the last point, since the capture kept it frozen during the
    // press.
    pManager->TrackHotItem(hWnd, pt.x, pt.y);
    pManager->RedrawControl(nullptr, FALSE);
    // Clicks only on a release inside the button, and only if both are still there.
    if (bResult && bothAlive())
        OnExecute(FALSE);
}

// ---------------------------------------------------------------------------------------------
// CQTKTabManagerNavigateButtons

CQTKTabManagerNavigateButtons::~CQTKTabManagerNavigateButtons()
{
    RemoveAll();
}

// Empties m_arr before deleting, so nothing reached from a destructor sees buttons that are half
// deleted.
void CQTKTabManagerNavigateButtons::RemoveAll()
{
    // Detach first: a button's destructor may look at its manager, never at this array.
    CArray<CQTKTabManagerNavigateButton*, CQTKTabManagerNavigateButton*> buttons;
    for (INT_PTR i = 0; i < m_arr.GetSize(); ++i)
        buttons.Add(m_arr[i]);
    m_arr.RemoveAll();
    for (INT_PTR i = 0; i < buttons.GetSize(); ++i)
        delete buttons[i];
}

// ---------------------------------------------------------------------------------------------
// The arrows

void CQTKTabManager::CNavigateButtonArrow::AdjustLength(int& nLength)
{
    // Only arrows in the always-shown mode take length from the tabs; automatic arrows appear only
    // once tabs overflow, so reserving room for them would change the overflow test.
    if (m_nMode == QTKTabNavigateButtonAlways)
        CQTKTabManagerNavigateButton::AdjustLength(nLength);
}

void CQTKTabManager::CNavigateButtonArrow::PlaceInHeader(CRect& rc)
{
    // The tooltip is reloaded at every placement, so it follows the strip's orientation.
    const BOOL bVertical = !m_pManager->IsHorizontal();
    m_strToolTip = ResourceManagerInstance()->LoadString(bVertical ? VerticalTooltipId() : HorizontalTooltipId());

    CQTKTabPaintManager* pPaintManager = PaintManagerOf(m_pManager);
    CQTKTabPaintManagerTheme* pAppearance = pPaintManager ? pPaintManager->GetAppearance() : nullptr;
    const CRect margin = pAppearance ? pAppearance->GetHeaderMargin() : CRect(0, 0, 0, 0);
    const int length = bVertical ? rc.Height() : rc.Width();
    const int itemsLength = m_pManager->GetItemsLength();
    const int offset = m_pManager->GetScrollOffset();
    // The left arrow is enabled only when scrolled (negative offset). The right arrow is enabled
    // while the tabs reach past the room: length 300, margins 4 and 4, tabs 280 and offset 0 give
    // 280 > 264.
    if (m_nId == QTKTabNavigateButtonLeft)
        m_bEnabled = offset < 0;
    else
        m_bEnabled = itemsLength + offset > length - margin.left - margin.right - 28;

    const int layout = m_pManager->GetLayout();
    // Multi-row layouts show every row, so the arrows are hidden in every mode.
    if (layout == QTKTabLayoutMultiRow)
    {
        SetButtonRect(0, 0, 0, 0);
        return;
    }
    // Non-automatic modes leave visibility to IsNavigateButtonVisible in the base placement.
    if (m_nMode != QTKTabNavigateButtonAutomatic)
    {
        CQTKTabManagerNavigateButton::PlaceInHeader(rc);
        return;
    }
    // In compressed layout the tabs shrink to fit, so automatic arrows never appear.
    if (layout == QTKTabLayoutCompressed)
    {
        SetButtonRect(0, 0, 0, 0);
        return;
    }
    // Automatic arrows show while the tabs overflow or the strip is scrolled: length 300, margins
    // 4 and 4, tabs 300 and offset 0 give 295 > 292, so they are shown.
    if (itemsLength + offset - margin.left - 1 > length - margin.right - margin.left || offset < 0)
        CQTKTabManagerNavigateButton::PlaceInHeader(rc);
    else
        SetButtonRect(0, 0, 0, 0);
}

CQTKTabManager::CNavigateButtonArrowLeft::CNavigateButtonArrowLeft(CQTKTabManager* pManager, int nMode)
    : CNavigateButtonArrow(pManager, QTKTabNavigateButtonLeft, nMode)
{
}

void CQTKTabManager::CNavigateButtonArrowLeft::DrawSymbol(CDC* pDC, int left, int top, int right, int bottom,
                                                         COLORREF clr, BOOL bEnabled)
{
    int symbol;
    if (!m_pManager->IsHorizontal())
        symbol = bEnabled ? QTK_TAB_SYMBOL_ARROW_UP : QTK_TAB_SYMBOL_ARROW_UP_DISABLED;
    else
    {
        // Bit 0 follows the DC's mirroring and bit 1 marks disabled. The right arrow sets bit 0 in
        // the opposite case, so the two arrows swap symbols under a right-to-left layout.
        const BOOL bMirrored = (::GetLayout(pDC->GetSafeHdc()) & LAYOUT_RTL) != 0;
        symbol = QTK_TAB_SYMBOL_ARROW_HORIZONTAL | (bMirrored ? 1 : 0) | (bEnabled ? 0 : 2);
    }
    DrawSymbolCode(pDC, symbol, left, top, right, bottom, clr);
}

void CQTKTabManager::CNavigateButtonArrowLeft::OnExecute(BOOL bTick)
{
    // The host may delete the strip, and this button with it, in its answer to the step.
    if (bTick) {
        // Returns at once, because the host's answer to the step may have deleted this button.
        m_pManager->ScrollByStep(FALSE);
        return;
    }
    // The final release falls through to the base, which reports the click to the manager.
    CQTKTabManagerNavigateButton::OnExecute(bTick);
}

CQTKTabManager::CNavigateButtonArrowRight::CNavigateButtonArrowRight(CQTKTabManager* pManager, int nMode)
    : CNavigateButtonArrow(pManager, QTKTabNavigateButtonRight, nMode)
{
}

void CQTKTabManager::CNavigateButtonArrowRight::DrawSymbol(CDC* pDC, int left, int top, int right, int bottom,
                                                          COLORREF clr, BOOL bEnabled)
{
    int symbol;
    if (!m_pManager->IsHorizontal())
        symbol = bEnabled ? QTK_TAB_SYMBOL_ARROW_DOWN : QTK_TAB_SYMBOL_ARROW_DOWN_DISABLED;
    else
    {
        const BOOL bMirrored = (::GetLayout(pDC->GetSafeHdc()) & LAYOUT_RTL) == 0;
        symbol = QTK_TAB_SYMBOL_ARROW_HORIZONTAL | (bMirrored ? 1 : 0) | (bEnabled ? 0 : 2);
    }
    DrawSymbolCode(pDC, symbol, left, top, right, bottom, clr);
}

void CQTKTabManager::CNavigateButtonArrowRight::OnExecute(BOOL bTick)
{
    // The host may delete the strip, and this button with it, in its answer to the step.
    if (bTick) {
        m_pManager->ScrollByStep(TRUE);
        return;
    }
    CQTKTabManagerNavigateButton::OnExecute(bTick);
}

// ---------------------------------------------------------------------------------------------
// The close buttons

CQTKTabManager::CNavigateButtonClose::CNavigateButtonClose(CQTKTabManager* pManager, int nMode,
                                                           CQTKTabManagerItem* pItem)
    : CQTKTabManagerNavigateButton(pManager, QTKTabNavigateButtonClose, nMode, pItem)
{
    // The tooltip is loaded once; it does not depend on orientation.
    m_strToolTip = ResourceManagerInstance()->LoadString(QTK_IDS_TAB_CLOSE);
}

void CQTKTabManager::CNavigateButtonClose::DrawSymbol(CDC* pDC, int left, int top, int right, int bottom,
                                                     COLORREF clr, BOOL)
{
    DrawSymbolCode(pDC, QTK_TAB_SYMBOL_CLOSE, left, top, right, bottom, clr);
}

CQTKTabManager::CNavigateButtonTabClose::CNavigateButtonTabClose(CQTKTabManager* pManager, int nMode,
                                                                 CQTKTabManagerItem* pItem)
    : CNavigateButtonClose(pManager, nMode, pItem)
{
}

// Per-tab close buttons use their own paint-manager size instead of the strip buttons' size, and
// get zero without a paint manager.
CSize CQTKTabManager::CNavigateButtonTabClose::GetSize()
{
    CQTKTabPaintManager* pPaintManager = PaintManagerOf(m_pManager);
    return pPaintManager ? pPaintManager->m_szTabCloseButton : CSize(0, 0);
}
