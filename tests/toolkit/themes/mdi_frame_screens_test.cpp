// Looks 16 to 20 around a document: a themed frame with a status bar painted by the look and an MDI
// client holding a maximised, themed child, each look under the style an application ships with it.
// The looks paint their bars alike; what sets them apart shows around the document: the top border
// that a maximised MDI child keeps under each look's frame (the 2015 and 2017 looks take 4 px off
// it, the 2019 and 2022 looks 9 px, the Windows 10 look fits the system's caption), and which style
// each look accepts for its frame. One screen per look, saved as a PNG and read back.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>

#include "tests/common/frame_host.h"
#include "tests/common/screen_shots.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/win_theme_wrapper.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/tabs_frames/command_bars_frame_hook.h"
#include "toolkit/tabs_frames/frame_paint_manager.h"
#include "toolkit/tabs_frames/frame_theme_modern.h"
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

// The style an application ships with a look, loaded for the scope: the look's style INI and the
// frame parts, from a data-only module beside the test. A look whose style is not its own leaves
// its frame undrawn.
class LookStyle
{
public:
    explicit LookStyle(LPCWSTR lpszIni)
    {
        EnsureToolkitServices();
        wchar_t path[MAX_PATH] = {};
        ::GetModuleFileNameW(nullptr, path, MAX_PATH);
        std::wstring file(path);
        file = file.substr(0, file.find_last_of(L"\\/") + 1) + L"look_style_module.dll";
        m_module = ::LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        m_loaded = m_module && ResourceImagesInstance()->SetHandle(m_module, lpszIni, FALSE);
    }
    ~LookStyle()
    {
        ResourceImagesInstance()->SetHandle(::GetModuleHandleW(nullptr), nullptr, FALSE);
        if (m_module)
            ::FreeLibrary(m_module);
    }
    LookStyle(const LookStyle&) = delete;
    LookStyle& operator=(const LookStyle&) = delete;
    BOOL Loaded() const { return m_loaded; }

private:
    HMODULE m_module = nullptr;
    BOOL m_loaded = FALSE;
};

// The style INI each look is made for.
LPCWSTR StyleOfLook(int nLook)
{
    switch (nLook) {
    case ThemeVisualStudio2015:
        return L"VISUALSTUDIO2015_INI";
    case ThemeNativeWindows10:
        return L"NATIVEWINDOWS10_INI";
    case ThemeVisualStudio2017:
        return L"VISUALSTUDIO2017_INI";
    case ThemeVisualStudio2019:
        return L"VISUALSTUDIO2019_INI";
    default:
        return L"VISUALSTUDIO2022_INI";
    }
}

// The child's maximised place is the MDI client's to give, as the default procedure of an MDI child
// answers it: the caption and borders go above and beside the client. The host frame's window is a
// plain frame whose default procedure would keep the caption row inside the MDI client. What the
// frame hook adds to the answer (the minimum tracking size) stays.
WNDPROC g_childPrevious = nullptr;
LRESULT CALLBACK MdiChildPlacementProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = ::CallWindowProcW(g_childPrevious, hWnd, message, wParam, lParam);
    if (message == WM_GETMINMAXINFO) {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        MINMAXINFO mdi = *info;
        ::DefMDIChildProcW(hWnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mdi));
        info->ptMaxPosition = mdi.ptMaxPosition;
        info->ptMaxSize = mdi.ptMaxSize;
    }
    return result;
}

// One look's screen. The child comes after the frame, so that it is taken down first. The paint
// managers take their metrics and colours from the style loaded when the scene is made, as a
// theme switch gives them: a theme made by id has none until it is refreshed.
struct MdiScene
{
    explicit MdiScene(int nLook) : frame(nLook), child(nLook)
    {
        frame.m_pPaintManager->RefreshMetrics();
        child.m_pPaintManager->RefreshMetrics();
    }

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
        g_childPrevious = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrW(child.Hwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MdiChildPlacementProc)));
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

// One look's screen under a style: the shot and what the test reads from it and from the windows.
struct LookShot
{
    bool built = false;
    screen_shots::Shot shot;
    RECT mdi = {}, status = {};
    int offset = INT_MIN;    // where the document starts in the shot, below the MDI client's top
    int geometric = 0;       // the same from the windows' own rectangles
    int childTop = 0;        // the maximised child's window top, relative to the MDI client
    int mdiChildTop = 0;     // where the MDI client's rules put it: caption and border above
    COLORREF statusBack = CLR_INVALID, activeBorder = CLR_INVALID;
};

LookShot ShootLook(int nLook, LPCWSTR lpszIni, const wchar_t* page)
{
    LookShot result;
    LookStyle style(lpszIni);
    EXPECT_TRUE(style.Loaded()) << AfxW2A(lpszIni).GetString();
    if (!style.Loaded())
        return result;
    MdiScene scene(nLook);
    if (!scene.Build())
        return result;
    result.shot = screen_shots::capture(scene.frame.Hwnd());
    if (result.shot.empty())
        return result;
    if (page) {
        EXPECT_FALSE(screen_shots::save(result.shot, L"themes", L"look-" + std::to_wstring(nLook), page).empty());
    }
    result.mdi = screen_shots::controlRect(result.shot, scene.mdiClient);
    result.status = screen_shots::controlRect(result.shot, scene.statusHwnd);
    result.offset = DocumentOffsetInShot(result.shot, result.mdi);
    result.geometric = scene.DocumentOffset();

    CRect child, mdiClient;
    ::GetWindowRect(scene.child.Hwnd(), &child);
    ::GetWindowRect(scene.mdiClient, &mdiClient);
    result.childTop = child.top - mdiClient.top;
    RECT system = {0, 0, 0, 0};
    ::AdjustWindowRectEx(&system, (DWORD)::GetWindowLongW(scene.child.Hwnd(), GWL_STYLE) & ~(WS_HSCROLL | WS_VSCROLL),
                         FALSE, (DWORD)::GetWindowLongW(scene.child.Hwnd(), GWL_EXSTYLE));
    result.mdiChildTop = system.top;

    result.statusBack = scene.status.paintManager->m_clrBackground.GetEffective();
    auto* frameTheme = static_cast<CQTKFrameThemeModernUI*>(scene.frame.m_pPaintManager->GetFramePaintManager());
    result.activeBorder = frameTheme->m_clrActiveBorder.GetEffective();
    result.built = true;
    return result;
}

} // namespace

// Each look under the style made for it: the frame drawn by the look, the status bar in the
// style's colours, and the maximised child placed by the MDI client, its caption above the client.
// What shows between the client's top and the document is the child's top border as the look
// lays it out against the system's caption and border.
TEST(MdiFrameScreens, LooksSixteenToTwentyKeepAMaximisedChildsTopBorderOfTheirOwn)
{
    CompositionOff composition;
    std::map<int, int> offsets;
    for (int look = 16; look <= 20; ++look) {
        SCOPED_TRACE("look " + std::to_string(look));
        const LookShot shot = ShootLook(look, StyleOfLook(look), L"mdi-frame");
        ASSERT_TRUE(shot.built);

        // The status bar takes the style's colour, never the black of a colour left unset.
        ASSERT_NE(CLR_INVALID, shot.statusBack);
        EXPECT_NE(RGB(0, 0, 0), shot.statusBack);
        EXPECT_GT(screen_shots::share(shot.shot, shot.status, shot.statusBack, 2), 0.6)
            << "status bar face " << screen_shots::hex(shot.statusBack);
        EXPECT_EQ(0.0, screen_shots::share(shot.shot, shot.status, RGB(0, 0, 0), 8));
        // The look draws its frame: the outer column of the left border is its active border.
        EXPECT_TRUE(screen_shots::similar(shot.activeBorder, shot.shot.at(0, shot.shot.height / 2), 2))
            << screen_shots::hex(shot.shot.at(0, shot.shot.height / 2)) << " against "
            << screen_shots::hex(shot.activeBorder);

        // The child's caption row is above the MDI client, where the client's rules put a
        // maximised child; the document starts where the child's themed frame puts its client.
        EXPECT_EQ(shot.mdiChildTop, shot.childTop);
        ASSERT_NE(INT_MIN, shot.offset) << "the document's top band is not in sight under the MDI client's edge";
        EXPECT_EQ(shot.geometric, shot.offset);
        EXPECT_LT(shot.offset, ::GetSystemMetrics(SM_CYCAPTION)) << "a caption row shows above the document";
        offsets[look] = shot.offset;
    }

    // The Windows 10 look fits the system's caption and border exactly; the 2019 and 2022 looks
    // take 5 px more (9 against 4) off a maximised child's top border than the 2015 and 2017 looks.
    EXPECT_EQ(0, offsets[17]);
    const int step = DpiScaleVertical(9) - DpiScaleVertical(4);
    for (int look : {16, 18})
        for (int other : {19, 20})
            EXPECT_EQ(offsets[look] - step, offsets[other]) << look << " against " << other;
}

// The 2015 and 2017 looks, and the 2019 and 2022 looks, are one look each under classes of their
// own: under their own styles their screens are alike pixel for pixel. What tells them apart is
// the style each accepts for its frame: under the other's style a look leaves its frame undrawn.
TEST(MdiFrameScreens, PairedLooksDifferOnlyInTheStyleTheirFrameAccepts)
{
    CompositionOff composition;
    const int pairs[][2] = {{ThemeVisualStudio2015, ThemeVisualStudio2017},
                            {ThemeVisualStudio2019, ThemeVisualStudio2022}};
    for (const auto& pair : pairs) {
        SCOPED_TRACE("looks " + std::to_string(pair[0]) + " and " + std::to_string(pair[1]));
        const LookShot first = ShootLook(pair[0], StyleOfLook(pair[0]), nullptr);
        const LookShot second = ShootLook(pair[1], StyleOfLook(pair[1]), nullptr);
        const LookShot crossed = ShootLook(pair[1], StyleOfLook(pair[0]), L"mdi-frame-other-style");
        ASSERT_TRUE(first.built && second.built && crossed.built);

        ASSERT_EQ(first.shot.width, second.shot.width);
        ASSERT_EQ(first.shot.height, second.shot.height);
        int differing = 0;
        for (size_t k = 0; k < first.shot.pixels.size(); ++k)
            differing += first.shot.pixels[k] != second.shot.pixels[k];
        EXPECT_EQ(0, differing);

        const COLORREF own = first.shot.at(0, first.shot.height / 2);
        const COLORREF other = crossed.shot.at(0, crossed.shot.height / 2);
        EXPECT_TRUE(screen_shots::similar(first.activeBorder, own, 2));
        EXPECT_FALSE(screen_shots::similar(crossed.activeBorder, other, 2))
            << "a frame drawn under a style made for another look";
    }
}
