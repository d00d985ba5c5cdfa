// The frame hook's caption buttons: the four controls, their layout for the frame's state, the
// hot button that follows the pointer, and the loop that runs while one is held.
#include "toolkit/tabs_frames/command_bars_frame_hook.h"

#include "platform/winapp.h"
#include "toolkit/base/draw_helpers.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/tabs_frames/command_bars_frame_hook_support.h"
#include "toolkit/tabs_frames/frame_paint_manager.h"

using namespace frame_hook_support;

// Answers 0 when the button has no hook; otherwise nonzero exactly while the hook's hot-button
// pointer is this control.
int CQTKCommandBarsFrameHook::CControlCaptionButton::GetSelected() const
{
    return m_pHook && m_pHook->m_pHotCaptionButton == this;
}

int CQTKCommandBarsFrameHook::CControlCaptionButton::GetPressed() const
{
    return m_pHook && m_pHook->m_pHotCaptionButton == this && m_pHook->m_bCaptionButtonPressed;
}

// Dereferences m_pCaptionButtons unchecked, so the collection must exist first. Call order fixes
// the layout, because UpdateCaptionButtons places the first button at the caption's right edge and
// each later one to its left.
void CQTKCommandBarsFrameHook::AddCaptionButton(int nCommandId, int nHitCode)
{
    CControlCaptionButton* button = new CControlCaptionButton(this);
    button->AssignCommandId(nCommandId);
    button->IconId = nHitCode;
    m_pCaptionButtons->AppendControl(button);
}

// A disabled button under the point answers null, so hover and press both ignore it as if the
// pointer were over bare caption.
CQTKControl* CQTKCommandBarsFrameHook::EnabledCaptionButtonAt(int x, int y)
{
    CQTKControl* button = m_pCaptionButtons ? m_pCaptionButtons->ControlFromPoint(x, y) : nullptr;
    return button && button->ResolveEnabled() ? button : nullptr;
}

void CQTKCommandBarsFrameHook::UpdateCaptionButtons()
{
    if (!m_hwndFrame || !m_pCaptionButtons)
        return;
    const DWORD style = StyleOf(m_hwndFrame);
    const BOOL toolWindow = (::GetWindowLongW(m_hwndFrame, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) != 0;
    const BOOL showMinMax = !toolWindow && (style & WS_SYSMENU) && (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    BOOL closeEnabled = TRUE;
    if ((style & WS_SYSMENU) && !toolWindow) {
        HMENU systemMenu = ::GetSystemMenu(m_hwndFrame, FALSE);
        const UINT state = systemMenu ? ::GetMenuState(systemMenu, SC_CLOSE, MF_BYCOMMAND) : 0;
        // GetMenuState answers -1 when the menu has no SC_CLOSE item, which leaves Close enabled.
        // Otherwise the low two bits (MF_GRAYED, MF_DISABLED) must both be clear.
        closeEnabled = state == (UINT)-1 || (state & 3) == 0;
    }
    const BOOL minimized = (style & WS_MINIMIZE) != 0;
    const BOOL maximized = (style & WS_MAXIMIZE) != 0;

    CQTKFramePaintManager* frame = GetFramePaintManagerInForce();
    CRect caption = frame ? frame->GetCaptionRect(this) : CRect(0, 0, 0, 0);
    for (int i = 0; i < m_pCaptionButtons->GetCount(); ++i) {
        CQTKControl* button = m_pCaptionButtons->ControlAt(i);
        BOOL visible = FALSE;
        BOOL enabled = FALSE;
        switch (button->GetID()) {
        case SC_MINIMIZE:
            visible = !minimized && showMinMax;
            enabled = (style & WS_MINIMIZEBOX) != 0;
            break;
        case SC_MAXIMIZE:
            visible = !maximized && showMinMax;
            enabled = (style & WS_MAXIMIZEBOX) != 0;
            break;
        case SC_CLOSE:
            visible = (style & WS_SYSMENU) != 0;
            enabled = closeEnabled;
            break;
        case SC_RESTORE:
            // The restore button's hit code follows the state: HTMINBUTTON when minimized, else
            // HTMAXBUTTON. In a normal window neither branch runs, so it stays hidden and
            // disabled.
            button->IconId = minimized ? HTMINBUTTON : HTMAXBUTTON;
            if (minimized) {
                visible = showMinMax;
                enabled = (style & WS_MINIMIZEBOX) != 0;
            } else if (maximized) {
                visible = showMinMax;
                enabled = (style & WS_MAXIMIZEBOX) != 0;
            }
            break;
        default:
            break;
        }
        // Hidden buttons keep their old Rect and take no width, so the visible ones close up
        // against the right edge.
        if (visible)
            button->HideFlags &= ~(DWORD)qtkHideGeneric;
        else
            button->HideFlags |= qtkHideGeneric;
        button->Enabled = enabled ? 1 : 0;
        if (!visible)
            continue;
        const CSize size = frame ? frame->GetCaptionButtonSize((UINT)button->GetID(), CWnd::FromHandle(m_hwndFrame))
                                 : CSize(0, 0);
        // For example, with caption.right 500, a 46-wide first button gets 454..500 and a 46-wide
        // second one gets 408..454. Every button shares the caption's top.
        button->Rect = CRect(caption.right - size.cx, caption.top, caption.right, caption.top + size.cy);
        caption.right -= size.cx;
    }
    // Runs after the default right-to-left layout, so the frame paint manager can move the
    // rectangles just computed.
    if (frame)
        frame->OnLayoutCaptionButtons(this);
}

// The frame is redrawn only when the hot button changes. The timer then polls the cursor, because
// leaving the non-client area sends no move here to clear the hot state.
void CQTKCommandBarsFrameHook::OnNcMouseMove(HWND hWnd, LPARAM lParam)
{
    const CPoint pt = FramePointFromScreen(hWnd, lParam);
    CQTKControl* hot = EnabledCaptionButtonAt(pt.x, pt.y);
    if (hot == m_pHotCaptionButton)
        return;
    m_pHotCaptionButton = hot;
    RedrawFrame();
    if (hot)
        ::SetTimer(hWnd, QTK_FRAMEHOOK_HOVER_TIMER, 50, nullptr);
    else
        ::KillTimer(hWnd, QTK_FRAMEHOOK_HOVER_TIMER);
}

void CQTKCommandBarsFrameHook::OnHoverTimer(HWND hWnd)
{
    // While any window holds capture (TrackCaptionButton among them), the hot state is left alone.
    if (::GetCapture())
        return;
    POINT cursor;
    ::GetCursorPos(&cursor);
    ScreenPointToFrameOffset(hWnd, cursor);
    // The timer keeps running while the cursor is over any enabled button and is killed once it is
    // over none.
    if (EnabledCaptionButtonAt(cursor.x, cursor.y))
        return;
    if (m_pHotCaptionButton) {
        m_pHotCaptionButton = nullptr;
        RedrawFrame();
    }
    ::KillTimer(hWnd, QTK_FRAMEHOOK_HOVER_TIMER);
}

void CQTKCommandBarsFrameHook::TrackCaptionButton(CQTKControl* pButton)
{
    // What the loop needs is read now: every message it dispatches may switch frame theming off,
    // which detaches the hook (and deletes it, with its buttons, once this call has returned).
    const HWND hWnd = m_hwndFrame;
    const CRect rcButton = pButton->GetRect();
    const UINT nCommand = (UINT)pButton->GetID();
    ::SetCapture(hWnd);
    m_pHotCaptionButton = pButton;
    m_bCaptionButtonPressed = TRUE;
    RedrawFrame();

    // released becomes true only when the button goes up with the pointer inside the button.
    // attached turns false when a dispatched message detached the hook.
    BOOL released = FALSE;
    BOOL attached = TRUE;
    while (::GetCapture() == hWnd) {
        MSG msg;
        const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (!got || got == -1) {
            // The quit belongs to the thread's outer loop: hand it back and end without a command.
            if (!got)
                AfxPostQuitMessage((int)msg.wParam);
            break;
        }
        // The button-up message is consumed here and never dispatched, so the frame procedure sees
        // no click.
        if (msg.message == WM_LBUTTONUP) {
            released = m_bCaptionButtonPressed;
            break;
        }
        // Mouse moves are consumed too; leaving and re-entering the button's rectangle toggles the
        // drawn pressed state without ending the press.
        if (msg.message == WM_MOUSEMOVE) {
            POINT pt = msg.pt;
            ScreenPointToFrameOffset(hWnd, pt);
            const BOOL inside = rcButton.PtInRect(CPoint(pt.x, pt.y));
            if (inside != m_bCaptionButtonPressed) {
                m_bCaptionButtonPressed = inside;
                RedrawFrame();
            }
            continue;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
        if (!IsAttachedTo(hWnd)) {
            // The press ends with the hook's frame theming: no command for a button that is gone.
            attached = FALSE;
            break;
        }
    }
    // A dispatched message that takes capture away ends the loop with released still false, so no
    // command follows.
    if (::GetCapture() == hWnd)
        ::ReleaseCapture();
    // Once detached, the hook may be deleted as soon as this call returns, and its buttons with
    // it, so nothing else of its state is touched.
    if (!attached)
        return;
    m_bCaptionButtonPressed = FALSE;
    m_pHotCaptionButton = nullptr;
    RedrawFrame();
    // The pressed and hot state is reset before the command because the system command may
    // minimize, maximize or destroy the frame.
    if (released && ::IsWindow(hWnd))
        ::SendMessageW(hWnd, WM_SYSCOMMAND, (WPARAM)nCommand, 0);
}
