// Looks 16 to 20 paint their bars alike two by two; what sets them apart shows only around a
// document: the top border that a maximised MDI child keeps under each look's frame (the 2015 and
// 2017 looks take 4 px off it, the 2019 and 2022 looks 9 px, the Windows 10 look has a frame of
// its own). One screen per look: a themed frame with a status bar painted by the look and an MDI
// client holding a maximised, themed child, saved as a PNG and read back where the document starts.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>

#include "tests/common/frame_host.h"
#include "tests/common/screen_shots.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/win_theme_wrapper.h"
#include "toolkit/tabs_frames/command_bars_frame_hook.h"
#include "toolkit/themes/paint_manager.h"
#include "toolkit/themes/status_bar_paint_manager.h"

namespace
{
// The document's first rows: a band whose blue channel numbers its row, so that a shot tells how
// far the document sits below (or is cut off by) the MDI client's top edge.
const int kBandRows = 32;
COLORREF BandRow(int y)
{
    return RGB(255, 160, y * 8);
}
bool InBand(COLORREF colour)
{
    return GetRValue(colour) >= 250 && GetGValue(colour) >= 155 && GetGValue(colour) <= 165 && GetBValue(colour) % 8 == 0;
}

LRESULT CALLBACK DocumentProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ERASEBKGND)
        return 1;
    if (message != WM_PAINT)
        return ::DefWindowProcW(hWnd, message, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(hWnd, &ps);
    RECT client;
    ::GetClientRect(hWnd, &client);
    for (int y = 0; y < client.bottom; ++y) {
        const RECT row = {0, y, client.right, y + 1};
        ::SetBkColor(dc, y < kBandRows ? BandRow(y) : RGB(255, 255, 255));
        ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &row, nullptr, 0, nullptr);
    }
    ::EndPaint(hWnd, &ps);
    return 0;
}

LPCWSTR DocumentClass()
{
    static LPCWSTR name = [] {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = DocumentProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"Z7MdiSceneDocument";
        ::RegisterClassW(&wc);
        return wc.lpszClassName;
    }();
    return name;
}

// The frame's status bar, painted by the look's status-bar paint manager: a text pane and a
// button pane with the gripper.
struct StatusBar
{
    CQTKStatusBarPaintManager* paintManager = nullptr;
    CQTKStatusBar record;
    CQTKStatusBarPane text, button;
    WNDPROC previous = nullptr;
};

LRESULT CALLBACK StatusBarProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* bar = reinterpret_cast<StatusBar*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    if (message == WM_ERASEBKGND)
        return 1;
    if (message != WM_PAINT || !bar || !bar->paintManager)
        return ::CallWindowProcW(bar ? bar->previous : ::DefWindowProcW, hWnd, message, wParam, lParam);
    PAINTSTRUCT ps;
    HDC hdc = ::BeginPaint(hWnd, &ps);
    CRect client;
    ::GetClientRect(hWnd, &client);
    bar->record.m_rcClient = client;
    bar->text.rect = CRect(2, 2, client.Width() / 2, client.bottom - 2);
    bar->button.rect = CRect(client.Width() / 2 + 4, 2, client.Width() - 24, client.bottom - 2);
    CDC dc;
    dc.Attach(hdc);
    bar->paintManager->FillStatusBar(&dc, &bar->record);
    for (CQTKStatusBarPane* pane : bar->record.m_panes)
        bar->paintManager->DrawPaneEntry(&dc, pane->rect, pane, &bar->record);
    bar->paintManager->DrawGripper(&dc, client);
    dc.Detach();
    ::EndPaint(hWnd, &ps);
    return 0;
}

// One look's screen. The child comes after the frame, so that it is taken down first.
struct MdiScene
{
    explicit MdiScene(int nLook) : frame(nLook), child(nLook) {}

    BOOL Build()
    {
        if (!frame.Create(CRect(40, 40, 680, 500)) || !frame.EnableFrameTheme(TRUE))
            return FALSE;
        PumpMessages();
        status.paintManager = frame.m_pPaintManager->GetStatusBarPaintManager();
        status.text.text = L"Ready";
        status.button.text = L"Ln 1, Col 1";
        status.button.button = TRUE;
        status.record.m_panes = {&status.text, &status.button};
        statusHwnd = frame.AddStatusBar(DpiScaleVertical(22));
        if (!statusHwnd)
            return FALSE;
        ::SetWindowLongPtrW(statusHwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&status));
        status.previous = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrW(statusHwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&StatusBarProc)));
        // The status bar now joins the frame: the frame measures its client again.
        ::SetWindowPos(frame.Hwnd(), nullptr, 0, 0, 0, 0,
                       SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        PumpMessages();
        CRect client;
        ::GetClientRect(frame.Hwnd(), &client);
        const int statusHeight = DpiScaleVertical(22);
        ::MoveWindow(statusHwnd, 0, client.bottom - statusHeight, client.Width(), statusHeight, TRUE);
        CLIENTCREATESTRUCT clientCreate = {nullptr, 0xFF00};
        mdiClient = ::CreateWindowExW(0, L"MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                                      client.Width(), client.bottom - statusHeight, frame.Hwnd(), nullptr, nullptr,
                                      &clientCreate);
        if (!mdiClient)
            return FALSE;
        if (!child.m_frame.CreateEx(WS_EX_MDICHILD, AfxRegisterWndClass(0), L"Document",
                                    WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 10, 10, 300, 200,
                                    mdiClient, nullptr))
            return FALSE;
        child.m_manager.SiteWindow = &child.m_frame;
        if (!child.EnableFrameTheme(TRUE))
            return FALSE;
        PumpMessages();
        ::ShowWindow(child.Hwnd(), SW_MAXIMIZE);
        PumpMessages();
        CRect childClient;
        ::GetClientRect(child.Hwnd(), &childClient);
        document = ::CreateWindowExW(0, DocumentClass(), nullptr, WS_CHILD | WS_VISIBLE, 0, 0, childClient.Width(),
                                     childClient.Height(), child.Hwnd(), nullptr, nullptr, nullptr);
        frame.Activate();
        frame.RaiseAboveShadow();
        return document != nullptr && ::IsZoomed(child.Hwnd());
    }

    // Where the child's client (the document) starts below the MDI client's top edge, in pixels;
    // negative when the top of the document is cut off.
    int DocumentOffset() const
    {
        POINT childTop = {0, 0}, clientTop = {0, 0};
        ::ClientToScreen(child.Hwnd(), &childTop);
        ::ClientToScreen(mdiClient, &clientTop);
        return childTop.y - clientTop.y;
    }

    frame_host::HostFrame frame;
    frame_host::HostFrame child;
    StatusBar status;
    HWND statusHwnd = nullptr;
    HWND mdiClient = nullptr;
    HWND document = nullptr;
};

// What the shot shows at the MDI client's top: how far down the document's first row is, or, as
// a negative number, which of its rows shows first. INT_MIN when no band row is in sight.
int DocumentOffsetInShot(const screen_shots::Shot& shot, const RECT& mdiClient)
{
    const int x = (mdiClient.left + mdiClient.right) / 2;
    for (int y = mdiClient.top; y < mdiClient.top + kBandRows && y < shot.height; ++y) {
        const COLORREF colour = shot.at(x, y);
        if (InBand(colour))
            return y - mdiClient.top - GetBValue(colour) / 8;
    }
    return INT_MIN;
}

HRESULT WINAPI AnswerCompositionOff(BOOL* pEnabled)
{
    *pEnabled = FALSE;
    return S_OK;
}

// The looks draw their own frames only where the system composites none (the test bed's Wine
// answers that it does); the system's answer comes back afterwards.
class CompositionOff
{
public:
    CompositionOff()
    {
        QTKDwmFunctionTable entries = QTKGetDwmFunctions();
        entries.isCompositionEnabled = &AnswerCompositionOff;
        m_previous = QTKSetDwmFunctions(entries);
    }
    ~CompositionOff() { QTKSetDwmFunctions(m_previous); }
    CompositionOff(const CompositionOff&) = delete;
    CompositionOff& operator=(const CompositionOff&) = delete;

private:
    QTKDwmFunctionTable m_previous = {};
};

} // namespace

TEST(MdiFrameScreens, LooksSixteenToTwentyKeepAMaximisedChildsTopBorderOfTheirOwn)
{
    CompositionOff composition;
    std::map<int, int> offsets;
    for (int look = 16; look <= 20; ++look) {
        SCOPED_TRACE("look " + std::to_string(look));
        MdiScene scene(look);
        ASSERT_TRUE(scene.Build());
        const screen_shots::Shot shot = screen_shots::capture(scene.frame.Hwnd());
        ASSERT_FALSE(shot.empty());
        EXPECT_FALSE(screen_shots::save(shot, L"themes", L"look-" + std::to_wstring(look), L"mdi-frame").empty());

        // The document starts where the child's themed frame puts its client: the shot shows
        // exactly the border the look keeps above a maximised child.
        const RECT mdi = screen_shots::controlRect(shot, scene.mdiClient);
        const int offset = DocumentOffsetInShot(shot, mdi);
        ASSERT_NE(INT_MIN, offset) << "the document's top band is not in sight under the MDI client's edge";
        EXPECT_EQ(scene.DocumentOffset(), offset);
        offsets[look] = offset;
    }

    // The 2019 and 2022 looks take 5 px more (9 against 4) off a maximised child's top border than
    // the 2015 and 2017 looks; the Windows 10 look's own frame keeps a border of another height
    // than either: three groups a shot tells apart.
    const int step = DpiScaleVertical(9) - DpiScaleVertical(4);
    for (int look : {16, 18})
        for (int other : {19, 20})
            EXPECT_EQ(offsets[look] - step, offsets[other]) << look << " against " << other;
    for (int other : {16, 18, 19, 20})
        EXPECT_NE(offsets[17], offsets[other]) << "17 against " << other;
}
