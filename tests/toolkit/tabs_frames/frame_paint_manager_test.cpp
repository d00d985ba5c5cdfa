// The frame paint manager's own rules: frame geometry from the system's frame arithmetic, the
// order in which a caption finds its icon, the split caption of a frame with a prefixed title,
// the metrics read from the style, and which looks let a markup frame theme draw.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/frame_wnd.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/tabs_frames/command_bars_frame_hook.h"
#include "toolkit/tabs_frames/frame_paint_manager.h"

namespace
{
// The base as a theme that adds nothing of its own.
class PlainFrameTheme : public CQTKFramePaintManager
{
public:
    // Passing no paint manager is allowed, so most tests build the theme without one.
    explicit PlainFrameTheme(CQTKPaintManager* pPaintManager = nullptr) : CQTKFramePaintManager(pPaintManager) {}
    // Every override does nothing or returns null, so only the base class's geometry, metrics,
    // icon and caption-text rules reach the tests.
    HRGN GetFrameRegion(CQTKCommandBarsFrameHook*, int, int) override { return nullptr; }
    void DrawFrame(CDC*, CQTKCommandBarsFrameHook*) override {}
    void DrawCaptionButtonEx(CDC*, CRect, UINT, BOOL, BOOL, BOOL, CQTKRibbonBar*) override {}
    void DrawCaptionButton(CDC*, CRect, UINT, BOOL, BOOL, BOOL) override {}
};

// A hook over a window, answering the given theme.
class WindowHook : public CQTKCommandBarsFrameHook
{
public:
    // Sets the base class's frame handle directly, so the hook describes an existing window
    // without any installation step.
    WindowHook(HWND hWnd, CQTKFramePaintManager* pTheme) : m_pTheme(pTheme) { m_hwndFrame = hWnd; }

protected:
    // Base-class methods that take a hook reach their theme through this call, so the hook and the
    // theme under test must be the same pair.
    CQTKFramePaintManager* GetFramePaintManagerInForce() override { return m_pTheme; }

private:
    CQTKFramePaintManager* m_pTheme;
};

// What the test window answers when asked for its icons.
HICON g_smallAnswer = nullptr;
// Answers to WM_GETICON with ICON_BIG and to WM_QUERYDRAGICON; the fixture clears all three
// answers around each test.
HICON g_bigAnswer = nullptr;
HICON g_dragAnswer = nullptr;
// Counts WM_QUERYDRAGICON requests, so a test can tell a fresh request from a kept answer; the
// fixture does not reset it, so tests zero it themselves.
int g_dragAsked = 0;
// Holds the instance handle replaced by the "module" change, because a captureless lambda cannot
// keep it.
LONG_PTR g_savedInstance = 0;

// Answers icon queries from the globals, so each test decides what the window reports without real
// icons on it.
LRESULT CALLBACK IconWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_GETICON)
        return (LRESULT)(wParam == ICON_SMALL ? g_smallAnswer : wParam == ICON_BIG ? g_bigAnswer : nullptr);
    if (msg == WM_QUERYDRAGICON)
    {
        ++g_dragAsked;
        return (LRESULT)g_dragAnswer;
    }
    return ::DefWindowProcW(hWnd, msg, wParam, lParam);
}

// Every ScopedWindow uses this one class, so class icon slots set for one window are seen by all
// windows of the class.
const wchar_t kIconClass[] = L"QTKFrameIconTestWindow";

void RegisterIconClass()
{
    // Registration happens once per process; later calls return at once.
    static bool registered = false;
    if (registered)
        return;
    // Only cbSize is set by the initializer; the rest is zero, so the class starts with no icons.
    WNDCLASSEXW wc = {sizeof(wc)};
    wc.lpfnWndProc = IconWindowProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = kIconClass;
    ::RegisterClassExW(&wc);
    registered = true;
}

class ScopedWindow
{
public:
    // Creation can fail and leave a null handle, which every test checks before going on.
    ScopedWindow(DWORD style, DWORD exStyle, HWND parent = nullptr)
    {
        RegisterIconClass();
        m_hWnd = ::CreateWindowExW(exStyle, kIconClass, L"Frame", style, 40, 40, 320, 200, parent, nullptr,
                                   ::GetModuleHandleW(nullptr), nullptr);
    }
    ~ScopedWindow()
    {
        // Destroys only a window that was actually created.
        if (m_hWnd)
            ::DestroyWindow(m_hWnd);
    }
    HWND get() const { return m_hWnd; }

private:
    HWND m_hWnd;
};

// A style ini chosen by name and parsed from text for one scope; afterwards no ini counts as loaded.
class ScopedStyleIni
{
public:
    // Services must exist before the resource images instance is used.
    explicit ScopedStyleIni(const char* text)
    {
        EnsureToolkitServices();
        // Naming the ini first makes the parsed text count as that style's content.
        ResourceImagesInstance()->SetIni(L"FRAME_TEST_STYLE.INI");
        ResourceImagesInstance()->ParseIniText(text, strlen(text));
    }
    ~ScopedStyleIni() { ResourceImagesInstance()->SetIni(L"FRAME_TEST_NONE.INI"); }
};

// Each test starts with toolkit services in place and with no icon answers left from an earlier
// test.
class FramePaintManager : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureToolkitServices();
        g_smallAnswer = g_bigAnswer = g_dragAnswer = nullptr;
    }
    void TearDown() override { g_smallAnswer = g_bigAnswer = g_dragAnswer = nullptr; }
};

// ---------------------------------------------------------------------------------------------
// Geometry

struct GeometryCase
{
    // Label passed to SCOPED_TRACE, so a failure names its row.
    const char* name;
    DWORD style;
    DWORD exStyle;
    // System metric that should equal the caption band's height for this kind of frame.
    int captionMetric;
};

// Border and caption geometry must match what AdjustWindowRectEx adds to an empty rect for the
// window's real styles. For example, if it returns (-8,-31,8,8), the borders are 8 on every side
// and the caption is (8,8,width-8,31), whose height 23 must equal the caption metric.
TEST_F(FramePaintManager, BordersAndCaptionFollowTheSystemFrameOfEachStyle)
{
    const GeometryCase cases[] = {
        {"sizable", WS_OVERLAPPEDWINDOW, 0, SM_CYCAPTION},
        {"dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, WS_EX_DLGMODALFRAME, SM_CYCAPTION},
        {"tool", WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU, WS_EX_TOOLWINDOW, SM_CYSMCAPTION},
    };
    PlainFrameTheme theme;
    for (const GeometryCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        ScopedWindow window(row.style, row.exStyle);
        ASSERT_TRUE(window.get());
        WindowHook hook(window.get(), &theme);

        // Growing an empty rect leaves only the frame's own additions, so negated left and top
        // give the border and border-plus-caption sizes.
        CRect grown(0, 0, 0, 0);
        ::AdjustWindowRectEx(&grown, (DWORD)::GetWindowLongW(window.get(), GWL_STYLE), FALSE,
                             (DWORD)::GetWindowLongW(window.get(), GWL_EXSTYLE));
        const int border = -grown.left;
        ASSERT_GT(border, 0);
        // All four sides, the bottom included, are expected to equal the left border thickness.
        EXPECT_EQ(CRect(border, border, border, border), theme.GetFrameBorders(&hook));

        CRect rcWindow;
        ::GetWindowRect(window.get(), &rcWindow);
        const CRect caption = theme.GetCaptionRect(&hook);
        EXPECT_EQ(CRect(border, border, rcWindow.Width() - border, -grown.top), caption);
        // The caption band is the system's caption bar of that kind of frame.
        EXPECT_EQ(::GetSystemMetrics(row.captionMetric), caption.Height());
    }
}

TEST_F(FramePaintManager, ChildFramesKeepTheirButtonSizeWhenTheStyleChangesIt)
{
    // The style sets a caption button size of 30 by 25 for this scope only.
    ScopedStyleIni ini("[CommandBars.Frame]\r\nCaptionButtonSize=30 25\r\n");
    ScopedWindow parent(WS_OVERLAPPEDWINDOW, 0);
    ScopedWindow child(WS_CHILD | WS_CAPTION | WS_SYSMENU, 0, parent.get());
    ASSERT_TRUE(child.get());
    PlainFrameTheme theme;
    // Metrics come from the style only on refresh; without this call the theme keeps its defaults.
    theme.RefreshMetrics();

    CWnd* topLevel = CWnd::FromHandle(parent.get());
    CWnd* mdiChild = CWnd::FromHandle(child.get());
    // A top-level frame takes the style's size, while the child frame keeps the 21 by 21 child
    // size.
    EXPECT_EQ(CSize(30, 25), theme.GetCaptionButtonSize(SC_CLOSE, topLevel));
    EXPECT_EQ(CSize(21, 21), theme.GetCaptionButtonSize(SC_CLOSE, mdiChild));
    EXPECT_EQ(CSize(21, 21), theme.GetCaptionButtonSize(SC_MINIMIZE, mdiChild));
    // The default size reports the style's value whatever window asks.
    EXPECT_EQ(CSize(30, 25), theme.GetDefaultCaptionButtonSize(0));
}

// ---------------------------------------------------------------------------------------------
// Metrics from the style

struct MetricsCase
{
    // Label passed to SCOPED_TRACE for the row.
    const char* name;
    // Ini text parsed before the refresh.
    const char* ini;
    CRect iconMargin;
    CRect buttonMargin;
    CSize buttonSize;
    int captionHeight;
    // Expected value of the centre-alignment flag after the refresh.
    BOOL centred;
};

// A key present in the frame section replaces the preset value. A missing key keeps it, and keys
// in other sections are ignored. A value with too few integers gives zeros: three integers for the
// icon margin give (0,0,0,0), and one for the button size gives (0,0).
TEST_F(FramePaintManager, RefreshReadsTheFrameSectionAndKeepsWhatIsMissing)
{
    // Before each refresh the theme holds icon margin 4 5 6 7, button margin 1 1 1 1, caption 24.
    const MetricsCase cases[] = {
        {"every key", "[CommandBars.Frame]\r\nIconMargin=1 2 3 4\r\nCaptionButtonMargin=5 6 7 8\r\n"
                      "CaptionButtonSize=26 20\r\nCaptionHeight=30\r\nCaptionCenterAligned=1\r\n",
         CRect(1, 2, 3, 4), CRect(5, 6, 7, 8), CSize(26, 20), 30, TRUE},
        {"no keys", "[CommandBars.Frame]\r\n", CRect(4, 5, 6, 7), CRect(1, 1, 1, 1), CSize(21, 21), 24, FALSE},
        {"three integers for four", "[CommandBars.Frame]\r\nIconMargin=1 2 3\r\n", CRect(0, 0, 0, 0),
         CRect(1, 1, 1, 1), CSize(21, 21), 24, FALSE},
        {"one integer for two", "[CommandBars.Frame]\r\nCaptionButtonSize=26\r\n", CRect(4, 5, 6, 7),
         CRect(1, 1, 1, 1), CSize(0, 0), 24, FALSE},
        {"keys of another section", "[Window]\r\nIconMargin=9 9 9 9\r\nCaptionHeight=40\r\n", CRect(4, 5, 6, 7),
         CRect(1, 1, 1, 1), CSize(21, 21), 24, FALSE},
    };
    for (const MetricsCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        ScopedStyleIni ini(row.ini);
        PlainFrameTheme theme;
        // The presets differ from the constructor defaults, so a kept value can be told apart from
        // a reset one.
        theme.m_rcIconMargin = CRect(4, 5, 6, 7);
        theme.m_rcCaptionButtonMargin = CRect(1, 1, 1, 1);
        theme.m_nCaptionHeight = 24;
        theme.RefreshMetrics();
        EXPECT_EQ(row.iconMargin, theme.m_rcIconMargin);
        // Both margin accessors must agree.
        EXPECT_EQ(row.buttonMargin, theme.GetCaptionButtonMargin());
        EXPECT_EQ(row.buttonMargin, theme.GetCaptionButtonMargins());
        // No preset for the button size, so "kept" here means the 21 by 21 default.
        EXPECT_EQ(row.buttonSize, theme.GetDefaultCaptionButtonSize(0));
        EXPECT_EQ(row.captionHeight, theme.GetCaptionHeight());
        EXPECT_EQ(row.centred, theme.m_bCaptionCenterAligned);
    }
}

// The defaults are fixed theme values, not read from system metrics. The runtime class has no
// create function, so it cannot be made by name.
TEST_F(FramePaintManager, StartsWithTheThemeDefaultsWhateverTheSystemMeasures)
{
    PlainFrameTheme theme;
    EXPECT_EQ(22, theme.GetCaptionHeight());
    EXPECT_EQ(CSize(21, 21), theme.GetDefaultCaptionButtonSize(0));
    EXPECT_EQ(CSize(21, 21), theme.m_szChildCaptionButton);
    EXPECT_EQ(CRect(0, 0, 0, 0), theme.GetCaptionButtonMargin());
    EXPECT_FALSE(theme.IsStatusBarJoinsFrame());
    EXPECT_FALSE(theme.IsRoundedBottom());
    EXPECT_EQ(COLORREF(-1), theme.GetCaptionTextColor(TRUE));
    // Each frame colour slot starts at COLORREF(-1).
    for (int i = 0; i < QTKFrameColorCount; ++i)
        EXPECT_EQ(COLORREF(-1), theme.GetFrameColor(i)) << "colour " << i;
    EXPECT_STREQ("CQTKFramePaintManager", theme.GetRuntimeClass()->m_lpszClassName);
    EXPECT_EQ(nullptr, theme.GetRuntimeClass()->m_pfnCreateObject);

    // The two flags are plain settable values with no other effect checked here.
    theme.SetStatusBarJoinsFrame(TRUE);
    theme.SetRoundedBottom(TRUE);
    EXPECT_TRUE(theme.IsStatusBarJoinsFrame());
    EXPECT_TRUE(theme.IsRoundedBottom());
}

// ---------------------------------------------------------------------------------------------
// Icons

struct SmallIconCase
{
    // Label passed to SCOPED_TRACE for the row.
    const char* name;
    DWORD style;
    DWORD exStyle;
    // The window's answer to WM_GETICON with ICON_SMALL.
    HICON small;
    // The value put in the class small icon slot.
    HICON classSmall;
    // The window's answer to WM_QUERYDRAGICON.
    HICON drag;
    HICON expected;
};

// The lookup order is the window's small icon, then the class small icon, then the drag icon, then
// the stock logo. Dialog and modal frames stop after the class icon. Tool windows and frames
// without a system menu get no icon, even when every source has one.
TEST_F(FramePaintManager, SmallIconIsAskedForInTheFrameOrder)
{
    // Four distinct stock icons make the returned handle show which source answered.
    const HICON q = ::LoadIconW(nullptr, IDI_QUESTION);
    const HICON w = ::LoadIconW(nullptr, IDI_WARNING);
    const HICON e = ::LoadIconW(nullptr, IDI_ERROR);
    const HICON logo = ::LoadIconW(nullptr, IDI_WINLOGO);
    ASSERT_TRUE(q && w && e && logo);
    ASSERT_TRUE(q != w && w != e && e != logo && q != logo);
    const DWORD dialog = WS_POPUP | WS_DLGFRAME | WS_SYSMENU;
    const SmallIconCase cases[] = {
        {"its small icon first", WS_OVERLAPPEDWINDOW, 0, q, w, e, q},
        {"then the class small icon", WS_OVERLAPPEDWINDOW, 0, nullptr, w, e, w},
        {"then the drag icon", WS_OVERLAPPEDWINDOW, 0, nullptr, nullptr, e, e},
        {"then the stock logo", WS_OVERLAPPEDWINDOW, 0, nullptr, nullptr, nullptr, logo},
        {"a dialog frame asks no further", dialog, 0, nullptr, nullptr, e, nullptr},
        {"a modal frame asks no further", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME, nullptr, nullptr,
         e, nullptr},
        {"a dialog frame still shows its own icon", dialog, 0, q, nullptr, nullptr, q},
        {"a tool window shows none", WS_OVERLAPPEDWINDOW, WS_EX_TOOLWINDOW, q, w, e, nullptr},
        {"no system menu shows none", WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME, 0, q, w, e, nullptr},
    };
    for (const SmallIconCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        ScopedWindow window(row.style, row.exStyle);
        ASSERT_TRUE(window.get());
        ::SetClassLongPtrW(window.get(), GCLP_HICONSM, (LONG_PTR)row.classSmall);
        g_smallAnswer = row.small;
        g_dragAnswer = row.drag;
        // The answer globals must be set before this call, since the lookup asks the window
        // through its procedure.
        EXPECT_EQ(row.expected, CQTKFramePaintManager::FrameSmallIcon(window.get()));
        ::SetClassLongPtrW(window.get(), GCLP_HICONSM, 0);
    }
    // A null window yields a null icon.
    EXPECT_EQ(nullptr, CQTKFramePaintManager::FrameSmallIcon(nullptr));
}

// The drag icon is asked once for a frame and kept for its next paints, and asked again once
// anything it is found from changes; an icon given to the window or its class shows at once.
TEST_F(FramePaintManager, TheDragIconIsKeptUntilWhatItIsFoundFromChanges)
{
    // Three distinct icons mark the first drag answer, the window's own icon and the answer after
    // a change.
    const HICON q = ::LoadIconW(nullptr, IDI_QUESTION);
    const HICON e = ::LoadIconW(nullptr, IDI_ERROR);
    const HICON w = ::LoadIconW(nullptr, IDI_WARNING);
    ScopedWindow window(WS_OVERLAPPEDWINDOW, 0);
    ASSERT_TRUE(window.get());
    g_dragAnswer = e;
    g_dragAsked = 0;
    // Three calls on an unchanged frame must cause one WM_QUERYDRAGICON request.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(e, CQTKFramePaintManager::FrameSmallIcon(window.get()));
    EXPECT_EQ(1, g_dragAsked) << "asked again for an unchanged frame";

    g_smallAnswer = q;
    // The window's own small icon wins at once over the kept drag icon.
    EXPECT_EQ(q, CQTKFramePaintManager::FrameSmallIcon(window.get())) << "the window's own icon";
    g_smallAnswer = nullptr;

    // Each change has an apply and an undo step. Captureless lambdas convert to these function
    // pointers, which is why the module change keeps its state in a global.
    struct Change
    {
        const char* name;
        void (*apply)(HWND, HICON);
        void (*undo)(HWND);
    };
    const Change changes[] = {
        {"a style", [](HWND h, HICON) { ::SetWindowLongW(h, GWL_STYLE, ::GetWindowLongW(h, GWL_STYLE) & ~WS_MAXIMIZEBOX); },
         [](HWND h) { ::SetWindowLongW(h, GWL_STYLE, ::GetWindowLongW(h, GWL_STYLE) | WS_MAXIMIZEBOX); }},
        {"an extended style", [](HWND h, HICON) { ::SetWindowLongW(h, GWL_EXSTYLE, ::GetWindowLongW(h, GWL_EXSTYLE) | WS_EX_CLIENTEDGE); },
         [](HWND h) { ::SetWindowLongW(h, GWL_EXSTYLE, ::GetWindowLongW(h, GWL_EXSTYLE) & ~WS_EX_CLIENTEDGE); }},
        {"the module", [](HWND h, HICON) { g_savedInstance = ::SetWindowLongPtrW(h, GWLP_HINSTANCE, (LONG_PTR)::GetModuleHandleW(L"user32.dll")); },
         [](HWND h) { ::SetWindowLongPtrW(h, GWLP_HINSTANCE, g_savedInstance); }},
    };
    for (const Change& change : changes)
    {
        SCOPED_TRACE(change.name);
        change.apply(window.get(), q);
        // The drag answer changes only after the window is altered, so getting w proves a fresh
        // request rather than a kept answer.
        g_dragAnswer = w;
        g_dragAsked = 0;
        EXPECT_EQ(w, CQTKFramePaintManager::FrameSmallIcon(window.get()));
        EXPECT_EQ(1, g_dragAsked);
        change.undo(window.get());
        // The first answer is restored for the next change and the final check.
        g_dragAnswer = e;
    }

    EXPECT_EQ(e, CQTKFramePaintManager::FrameSmallIcon(window.get())) << "everything given back";

    // A second frame on the same class makes its own request, and switching between the two frames
    // then causes no request at all.
    ScopedWindow other(WS_OVERLAPPEDWINDOW, 0);
    g_dragAnswer = w;
    g_dragAsked = 0;
    EXPECT_EQ(w, CQTKFramePaintManager::FrameSmallIcon(other.get())) << "another frame";
    EXPECT_EQ(1, g_dragAsked);
    g_dragAsked = 0;
    EXPECT_EQ(e, CQTKFramePaintManager::FrameSmallIcon(window.get())) << "back to the first frame";
    EXPECT_EQ(w, CQTKFramePaintManager::FrameSmallIcon(other.get()));
    EXPECT_EQ(0, g_dragAsked) << "two frames painted in turn each keep their answer";
}

// The large icon comes from the window's ICON_BIG answer first, then the class icon. With neither
// set the result is null, with no drag or stock fallback.
TEST_F(FramePaintManager, LargeIconIsTheWindowsThenTheClasss)
{
    const HICON q = ::LoadIconW(nullptr, IDI_QUESTION);
    const HICON w = ::LoadIconW(nullptr, IDI_WARNING);
    ScopedWindow window(WS_OVERLAPPEDWINDOW, 0);
    ASSERT_TRUE(window.get());
    // The class has no large icon yet and the window answers null.
    EXPECT_EQ(nullptr, CQTKFramePaintManager::FrameIcon(window.get()));
    ::SetClassLongPtrW(window.get(), GCLP_HICON, (LONG_PTR)w);
    EXPECT_EQ(w, CQTKFramePaintManager::FrameIcon(window.get()));
    g_bigAnswer = q;
    // The window's answer wins over the class icon once both are set.
    EXPECT_EQ(q, CQTKFramePaintManager::FrameIcon(window.get()));
    ::SetClassLongPtrW(window.get(), GCLP_HICON, 0);
    ::SetClassLongPtrW(window.get(), GCLP_HICONSM, 0);
}

// An icon is drawn at rc.left plus the left margin. The width consumed is left margin plus the
// small-icon width plus right margin, and rc.left advances by that amount. With 16-pixel icons and
// margins 3 and 5, it returns 24 and rc.left becomes 34.
TEST_F(FramePaintManager, IconDrawsAtTheMarginAndMovesTheCaptionOn)
{
    const HICON q = ::LoadIconW(nullptr, IDI_QUESTION);
    PlainFrameTheme theme;
    theme.m_rcIconMargin = CRect(3, 0, 5, 0);

    {
        SCOPED_TRACE("no icon, no system menu");
        // No system menu means no icon, even though the window would answer one.
        ScopedWindow window(WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME, 0);
        WindowHook hook(window.get(), &theme);
        g_smallAnswer = q;
        // The checks treat untouched canvas pixels as black.
        DibCanvas canvas(80, 30);
        CDC dc;
        dc.Attach(canvas.dc());
        CRect rc(10, 0, 80, 30);
        // Nothing is drawn, so nothing is consumed and the rect is left unchanged.
        EXPECT_EQ(0, theme.DrawFrameIcon(&dc, &hook, rc));
        dc.Detach();
        EXPECT_EQ(CRect(10, 0, 80, 30), rc);
        for (int x = 0; x < 80; ++x)
            ASSERT_EQ(RGB(0, 0, 0), canvas.At(x, 15)) << "x " << x;
    }
    {
        SCOPED_TRACE("the window's small icon");
        ScopedWindow window(WS_OVERLAPPEDWINDOW, 0);
        WindowHook hook(window.get(), &theme);
        g_smallAnswer = q;
        DibCanvas canvas(80, 30);
        CDC dc;
        dc.Attach(canvas.dc());
        CRect rc(10, 0, 80, 30);
        // The expected width uses the system small-icon width, not the icon's own size.
        const int cx = ::GetSystemMetrics(SM_CXSMICON);
        EXPECT_EQ(3 + cx + 5, theme.DrawFrameIcon(&dc, &hook, rc));
        dc.Detach();
        EXPECT_EQ(10 + 3 + cx + 5, rc.left);
        // Something was drawn inside the icon's cell, nothing left of the margin.
        bool drawn = false;
        for (int y = 0; y < 30; ++y)
        {
            // Columns before 13 (rc.left 10 plus margin 3) must stay black.
            for (int x = 0; x < 13; ++x)
                ASSERT_EQ(RGB(0, 0, 0), canvas.At(x, y)) << x << "," << y;
            for (int x = 13; x < 13 + cx; ++x)
                drawn = drawn || canvas.At(x, y) != RGB(0, 0, 0);
        }
        EXPECT_TRUE(drawn);
    }
}

// ---------------------------------------------------------------------------------------------
// Caption text

const COLORREF kDocColor = RGB(255, 0, 0);
// The three colours are pure primaries, so each drawn pixel can be assigned to one colour by which
// channel is lit.
const COLORREF kTitleColor = RGB(0, 0, 255);
const COLORREF kInactiveColor = RGB(0, 255, 0);

// Where each text colour landed along the caption, read by the dominant channel so that
// anti-aliased edges over the black background still count.
struct ColourSpans
{
    // -1 means that colour was never seen. Columns are scanned left to right, so First is the
    // leftmost column and Last the rightmost.
    int docFirst = -1, docLast = -1, titleFirst = -1, titleLast = -1, inactiveFirst = -1;
};

// A pixel counts for a colour only when its channel alone is nonzero; pixels mixing channels count
// for none.
ColourSpans ReadSpans(const DibCanvas& canvas)
{
    ColourSpans spans;
    for (int x = 0; x < canvas.width(); ++x)
    {
        for (int y = 0; y < canvas.height(); ++y)
        {
            const COLORREF c = canvas.At(x, y);
            const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
            if (r > 0 && g == 0 && b == 0)
            {
                if (spans.docFirst < 0)
                    spans.docFirst = x;
                spans.docLast = x;
            }
            else if (b > 0 && r == 0 && g == 0)
            {
                if (spans.titleFirst < 0)
                    spans.titleFirst = x;
                spans.titleLast = x;
            }
            else if (g > 0 && r == 0 && b == 0 && spans.inactiveFirst < 0)
            {
                spans.inactiveFirst = x;
            }
        }
    }
    return spans;
}

struct CaptionCase
{
    // Label passed to SCOPED_TRACE for the row.
    const char* name;
    DWORD style;
    DWORD exStyle;
    BOOL centred;
    BOOL active;
    // Whether the caption should show the document part and the title in their two separate
    // colours.
    bool split;
};

// With FWS_PREFIXTITLE and an active frame, the window text is drawn in the caption colour and the
// title in the title colour, both from the left even when centring is on. An inactive frame, a
// frame without the prefix style, or a right-to-left layout gets the whole text in one colour.
TEST_F(FramePaintManager, PrefixedTitleIsDrawnInTwoColoursFromTheLeft)
{
    const DWORD frame = WS_OVERLAPPEDWINDOW;
    const CaptionCase cases[] = {
        {"split", frame | FWS_PREFIXTITLE, 0, FALSE, TRUE, true},
        {"split, centred caption", frame | FWS_PREFIXTITLE, 0, TRUE, TRUE, true},
        {"inactive: one colour", frame | FWS_PREFIXTITLE, 0, FALSE, FALSE, false},
        {"no prefix style: whole text", frame, 0, FALSE, TRUE, false},
        {"right-to-left layout: whole text", frame | FWS_PREFIXTITLE, WS_EX_LAYOUTRTL, FALSE, TRUE, false},
    };
    const CRect rcCaption(10, 0, 390, 24);
    for (const CaptionCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        // CFrameWnd deletes itself when its window is destroyed, so the DestroyWindow call below
        // also frees it.
        CFrameWnd* wnd = new CFrameWnd;
        ASSERT_TRUE(wnd->CreateEx(row.exStyle, AfxRegisterWndClass(0), L"Doc - Title", row.style, 0, 0, 420, 120,
                                  nullptr, nullptr));
        ::SetWindowLongW(wnd->m_hWnd, GWL_STYLE, (LONG)row.style);
        // The window text holds the document part before the frame's title part.
        wnd->SetTitle(L"Title");

        PlainFrameTheme theme;
        theme.m_clrFrame[QTKFrameCaptionTextActive].SetCustomValue(kDocColor);
        theme.m_clrFrame[QTKFrameTitleTextActive].SetCustomValue(kTitleColor);
        theme.m_clrFrame[QTKFrameCaptionTextInactive].SetCustomValue(kInactiveColor);
        theme.m_bCaptionCenterAligned = row.centred;

        DibCanvas canvas(400, 24);
        CDC dc;
        dc.Attach(canvas.dc());
        // The canvas is drawn before the window is destroyed, since the caption text is read from
        // the window.
        theme.DrawCaptionTextEx(&dc, rcCaption, wnd, row.active, nullptr);
        dc.Detach();
        wnd->DestroyWindow();

        const ColourSpans spans = ReadSpans(canvas);
        if (row.split)
        {
            ASSERT_GE(spans.docFirst, 0);
            ASSERT_GE(spans.titleFirst, 0);
            // The document part starts within 3 pixels of the caption's left edge, even when
            // centring is on.
            EXPECT_LE(spans.docFirst, rcCaption.left + 3);
            // At least 2 pixels separate the end of the document part from the start of the title.
            EXPECT_GE(spans.titleFirst, spans.docLast + 2);
            // The title follows the document part closely, not at a centred or far position.
            EXPECT_LT(spans.titleFirst, spans.docLast + 20);
        }
        else if (row.active)
        {
            EXPECT_GE(spans.docFirst, 0);
            // With no split, no pixel may be in the title colour.
            EXPECT_LT(spans.titleFirst, 0) << "title colour at " << spans.titleFirst;
        }
        else
        {
            EXPECT_GE(spans.inactiveFirst, 0);
            EXPECT_LT(spans.docFirst, 0);
            EXPECT_LT(spans.titleFirst, 0);
        }
    }
}

// Without a prefix split, centring places "Doc" around the middle of a 400-pixel caption, inside
// columns 150 to 250.
TEST_F(FramePaintManager, CentredCaptionCentresTheWholeText)
{
    ScopedWindow window(WS_OVERLAPPEDWINDOW, 0);
    ::SetWindowTextW(window.get(), L"Doc");
    PlainFrameTheme theme;
    theme.m_clrFrame[QTKFrameCaptionTextActive].SetCustomValue(kDocColor);
    theme.m_bCaptionCenterAligned = TRUE;
    DibCanvas canvas(400, 24);
    CDC dc;
    dc.Attach(canvas.dc());
    theme.DrawCaptionTextEx(&dc, CRect(0, 0, 400, 24), CWnd::FromHandle(window.get()), TRUE, nullptr);
    dc.Detach();
    const ColourSpans spans = ReadSpans(canvas);
    ASSERT_GE(spans.docFirst, 0);
    EXPECT_GT(spans.docFirst, 150);
    EXPECT_LT(spans.docLast, 250);
}

// ---------------------------------------------------------------------------------------------
// The markup frame's gate

struct GateCase
{
    // Theme id passed to the gate.
    int themeId;
    // Compatibility value taken from the style.
    const wchar_t* compatibility;
    // Expected answer from the gate.
    BOOL draws;
};

// Some looks draw whatever the style says, and ThemeResource never draws. The others need the
// style's compatibility to match their family exactly, with letter case counting. The three 2012
// looks share one value, and a Ribbon look does not accept Office2013.
TEST(RibbonMarkupFrameTheme, DrawsOnlyUnderAStyleMadeForTheLook)
{
    const GateCase cases[] = {
        {ThemeOffice2000, L"", TRUE},
        {ThemeOffice2007System, L"", TRUE},
        {ThemeResource, L"", FALSE},
        {ThemeRibbon, L"Office2013", FALSE},
        {ThemeOffice2013, L"Office2013", TRUE},
        {ThemeOffice2013, L"", FALSE},
        {ThemeVisualStudio2012, L"VisualStudio2012", TRUE},
        {ThemeVisualStudio2012Light, L"VisualStudio2012", TRUE},
        {ThemeVisualStudio2012Dark, L"VisualStudio2012", TRUE},
        {ThemeVisualStudio2012Dark, L"VisualStudio2015", FALSE},
        {ThemeVisualStudio2015, L"VisualStudio2015", TRUE},
        {ThemeVisualStudio2015, L"Office2013", FALSE},
        {ThemeNativeWindows10, L"NativeWindows10", TRUE},
        {ThemeVisualStudio2017, L"VisualStudio2017", TRUE},
        {ThemeVisualStudio2019, L"VisualStudio2019", TRUE},
        {ThemeVisualStudio2022, L"VisualStudio2022", TRUE},
        {ThemeVisualStudio2022, L"visualstudio2022", FALSE},
        {ThemeNativeWindows11, L"NativeWindows11", TRUE},
        {ThemeNativeWindows11, L"NativeWindows10", FALSE},
    };
    for (const GateCase& row : cases)
    {
        // The row's theme id is streamed with any failure, since this loop has no trace.
        EXPECT_EQ(row.draws, CQTKRibbonMarkupFrameTheme::StyleAllowsMarkupFrame(row.themeId, row.compatibility))
            << "id " << row.themeId;
    }
}

// A markup theme without parts that records which parts were asked for.
class RecordingMarkupTheme : public CQTKRibbonMarkupFrameTheme
{
public:
    explicit RecordingMarkupTheme(CQTKPaintManager* pPaintManager) : CQTKRibbonMarkupFrameTheme(pPaintManager) {}
    HRGN GetFrameRegion(CQTKCommandBarsFrameHook*, int, int) override { return nullptr; }
    void DrawCaptionButtonEx(CDC*, CRect, UINT, BOOL, BOOL, BOOL, CQTKRibbonBar*) override {}
    void DrawCaptionButton(CDC*, CRect, UINT, BOOL, BOOL, BOOL) override {}
    // Each requested part kind is recorded, and null is returned so the frame has no part to
    // paint.
    CQTKMarkupThemePart* GetFramePart(int nKind, BOOL) override
    {
        asked.push_back(nKind);
        return nullptr;
    }
    void ReloadFrameParts(BOOL) override {}
    void LoadFrameParts(ZipArchiveHandle*, CQTKMarkupContext*) override {}
    std::vector<int> asked;
};

// Under a style declaring Office2013, a VisualStudio2015 paint manager makes the frame ask for no
// parts. An Office2013 one asks for kinds in the order 0, 2, 1, 4, 3, 5.
TEST(RibbonMarkupFrameTheme, AStyleOfAnotherLookDrawsNoFrame)
{
    EnsureToolkitServices();
    ScopedStyleIni ini("[Theme]\r\nCompatibility=Office2013\r\n");
    ScopedWindow window(WS_OVERLAPPEDWINDOW, 0);
    struct Row
    {
        int themeId;
        std::vector<int> asked;
    } rows[] = {
        {ThemeVisualStudio2015, {}},
        {ThemeOffice2013, {0, 2, 1, 4, 3, 5}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.themeId);
        // The paint manager created for the row must report the requested id before it is used,
        // and is released at the end of the row.
        CQTKPaintManager* pm = CQTKPaintManager::CreateTheme(row.themeId);
        ASSERT_TRUE(pm);
        ASSERT_EQ(row.themeId, pm->GetThemeId());
        RecordingMarkupTheme theme(pm);
        WindowHook hook(window.get(), &theme);
        DibCanvas canvas(340, 220);
        CDC dc;
        dc.Attach(canvas.dc());
        // Only the part kinds requested during drawing are checked, not the pixels.
        theme.DrawFrame(&dc, &hook);
        dc.Detach();
        EXPECT_EQ(row.asked, theme.asked);
        pm->InternalRelease();
    }
}
}  // namespace
