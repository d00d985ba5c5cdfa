// The modal loop a bar runs while it tracks (an open popup, a menu bar taken by the keyboard):
// the application's messages keep flowing, and a button press outside the tracked bars ends it.
#include "platform/winapp.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/mouse_manager.h"
#include "toolkit/commandbars/target_reference.h"

namespace
{
// The class library's idle message: nobody in the loop wants it.
const UINT kIdleUpdateMessage = 0x36A;
} // namespace

void CQTKCommandBar::RunTrackingLoop()
{
    // The messages dispatched may run commands whose owners let this bar go; the loop reads it
    // after each.
    CQTKTargetReference keep(this);
    CQTKMouseManager* mouse = QTKThreadMouseManager();
    while (TrackingMode != 0) {
        MSG msg;
        if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            ::WaitMessage();
            continue;
        }
        if (mouse->PreviewTrackingMessage(this, msg)) {
            // The press stays queued for the window under the cursor.
            SetTrackingMode(0, TRUE, FALSE);
            break;
        }
        const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (got == -1)
            break;
        if (got == 0) {
            // The application's own loop must still see the quit request.
            AfxPostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (TrackingMode == 0) {
            ::PostMessageW(msg.hwnd, msg.message, msg.wParam, msg.lParam);
            break;
        }
        if (msg.message == kIdleUpdateMessage)
            continue;
        CWinThread* thread = AfxGetThread();
        if (!thread)
            thread = AfxGetApp();
        if (thread && thread->PreTranslateMessage(&msg))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}
