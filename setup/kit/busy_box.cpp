/*
 * Shows a borderless top-most pop-up with a message framed by dots, driven by a worker thread that
 * waits on three manual-reset events (quit, start, stop) or a timeout, advances the frame and
 * paints the window through its own DC. Callers on any thread change the message or set the start
 * and stop events, and a spin lock over m_lockWord guards the message and frame that painting
 * reads. show creates the window and starts the thread. Stopping hides the window and wakes the
 * thread with the quit event, and OnDestroy or the destructor wait for the thread to end before
 * the font and events go.
 */
#include "setup/kit/busy_box.h"

#include "setup/kit/ui_fonts.h"
#include "setup/kit/window_helper.h"
#include "setup/product/ui_language.h"

namespace Quelt {

namespace {
// paintedText copies the first m_frame of these dots, 0 to 4, to each side of the message.
const wchar_t kDots[] = L"........";
// Milliseconds the thread waits for an event before it counts a timeout; each timeout while
// animating moves one frame.
const DWORD kWakeInterval = 1500;
} // namespace

BEGIN_MESSAGE_MAP(InstallMessageBox, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

InstallMessageBox::InstallMessageBox() : CWnd(), Z7Thread(Z7String(L"InstallMessageBoxThread"))
{
    // Manual-reset and unsignalled at first, so each stays set until threadMain resets it after
    // seeing it.
    for (HANDLE& event : m_events)
        event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

InstallMessageBox::~InstallMessageBox()
{
    // The thread paints through this object: it must be gone before the members are.
    if (GetSafeHwnd())
        DestroyWindow();
    if (holdsHandle()) {
        requestStop();
        waitUntilFinished();
    }
    // Closed only after the thread that waits on them has been stopped above.
    for (HANDLE& event : m_events) {
        if (event)
            CloseHandle(event);
        event = nullptr;
    }
}

bool InstallMessageBox::show(CWnd* parent)
{
    m_shown = true;
    m_parent = parent;
    // A 400 by 50 pixel pop-up owned by the parent.
    createPopupWindow(gr1::tstring_(), gr1::tstring_(), this, parent, 0, 0, RECT{0, 0, 400, 50}, 0, true);
    if (HWND window = GetSafeHwnd()) {
        // The tool-window style keeps the box off the taskbar.
        ModifyStyleEx(WS_EX_APPWINDOW, WS_EX_TOOLWINDOW);
        ::SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOREDRAW | SWP_NOOWNERZORDER);
    }
    // Returns whatever run reports.
    return run(false);
}

void InstallMessageBox::lock()
{
    bool first = true;
    // The word holds 1 when free. Exchanging in 0 takes it, and reading back 0 means another
    // thread holds it. The first miss only yields the processor, later ones sleep a millisecond;
    // unlock stores 1 again.
    while (m_lockWord.exchange(0) != 1) {
        if (first) {
            YieldProcessor();
            first = false;
        } else {
            Sleep(1);
        }
    }
}

void InstallMessageBox::setMessage(const Z7String& message)
{
    lock();
    m_message = message;
    unlock();
}

int32_t InstallMessageBox::frame()
{
    lock();
    const int32_t value = m_frame;
    unlock();
    return value;
}

Z7String InstallMessageBox::message()
{
    lock();
    Z7String value = m_message;
    unlock();
    return value;
}

Z7String InstallMessageBox::paintedText()
{
    lock();
    // Takes the first m_frame dots: with frame 3 and message "Wait" the text is "...Wait...".
    std::wstring text(kDots, static_cast<size_t>(m_frame));
    text += m_message.str();
    text.append(kDots, static_cast<size_t>(m_frame));
    unlock();
    return Z7String(text);
}

void InstallMessageBox::threadMain()
{
    try {
        int tick = 0;
        bool animating = false;
        while (isRunning()) {
            // Wakes on whichever event is set first, or after the interval. The result is
            // WAIT_OBJECT_0 plus the event's index, so the enum values also serve as indexes into
            // m_events.
            const DWORD outcome = WaitForMultipleObjects(3, m_events, FALSE, kWakeInterval);
            if (outcome == WAIT_OBJECT_0 + kQuitEvent) {
                ResetEvent(m_events[kQuitEvent]);
                // One last paint before leaving; by then onStopRequest has hidden the window.
                paint();
                return;
            }
            if (outcome == WAIT_OBJECT_0 + kStartEvent) {
                ResetEvent(m_events[kStartEvent]);
                // Starting restarts at frame 0, but the frame shown changes only at the next
                // timeout.
                tick = 0;
                animating = true;
            } else if (outcome == WAIT_OBJECT_0 + kStopEvent) {
                ResetEvent(m_events[kStopEvent]);
                animating = false;
            } else if (outcome == WAIT_TIMEOUT && animating) {
                lock();
                // Frames run 0, 1, 2, 3, 4 and back to 0.
                tick = (tick + 1) % 5;
                m_frame = tick;
                unlock();
            }
            // Every wake paints, including stops and idle timeouts.
            paint();
        }
    } catch (...) {
    }
}

void InstallMessageBox::onStopRequest()
{
    if (HWND window = GetSafeHwnd())
        ::ShowWindow(window, SW_HIDE);
    SetEvent(m_events[kQuitEvent]);
}

void InstallMessageBox::paint()
{
    // Counted before the window check, so a paint that finds no window still counts.
    m_paints.fetch_add(1);
    HWND window = m_hWnd;
    if (!window || !::IsWindow(window))
        return;
    // The box's own font once it has one, else the system's GUI font.
    HGDIOBJ font = m_font.GetSafeHandle() ? m_font.GetSafeHandle() : ::GetStockObject(DEFAULT_GUI_FONT);
    const WindowDC windowDC(window, font, WindowDC::kWholeWindow);
    const HDC dc = windowDC.get();
    if (!dc)
        return;
    RECT client{};
    ::GetClientRect(window, &client);
    const CBrush background(kBackground);
    ::FillRect(dc, &client, background);
    const CBrush frame(kFrame);
    ::FrameRect(dc, &client, frame);

    const Z7String text = paintedText();
    const COLORREF oldColour = ::SetTextColor(dc, RGB(255, 255, 255));
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.length()), &client,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | RtlReading::instance().drawTextFlags());
    ::SetTextColor(dc, oldColour);
    ::SetBkMode(dc, oldMode);
}

int InstallMessageBox::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    LOGFONTW logFont = defaultUiLogFont();
    setLogFontFace(logFont, uiFontNames().shellFace.c_str(), 9, kFontPointsAt96Dpi);
    m_font.CreateFontIndirect(&logFont);
    return 0;
}

void InstallMessageBox::OnDestroy()
{
    // The thread paints with m_font, so it must have ended before the font is deleted below.
    if (m_shown) {
        requestStop();
        waitUntilFinished();
    }
    CWnd::OnDestroy();
    m_font.DeleteObject();
}

} // namespace Quelt
