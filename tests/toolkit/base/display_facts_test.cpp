#include "toolkit/base/display_facts.h"

#include "tests/toolkit/base/toolkit_test_support.h"
#include "toolkit/base/color_manager.h"
#include "toolkit/base/draw_helpers.h"
#include "toolkit/base/hook_manager.h"

#include <gtest/gtest.h>

namespace
{
// A display whose every metric is distinct (so that one accessor reading another's metric
// shows), with a depth the test picks; counts what the facts ask it.
int g_bits = 32;
int g_generation = 0;
int g_metricCalls = 0;

int FakeMetric(int index)
{
    ++g_metricCalls;
    return 1000 * g_generation + 3 * index + 1;
}

int FakeBits()
{
    return g_bits;
}

int Expected(int index)
{
    return 1000 * g_generation + 3 * index + 1;
}

class DisplayFactsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureToolkitServices();
        m_savedMetric = CQTKDisplayFacts::s_pfnMetric;
        m_savedBits = CQTKDisplayFacts::s_pfnDesktopBits;
        CQTKDisplayFacts::s_pfnMetric = &FakeMetric;
        CQTKDisplayFacts::s_pfnDesktopBits = &FakeBits;
        g_bits = 32;
        g_generation = 1;
        g_metricCalls = 0;
        DisplayFactsInstance()->Refresh();
    }
    void TearDown() override
    {
        CQTKDisplayFacts::s_pfnMetric = m_savedMetric;
        CQTKDisplayFacts::s_pfnDesktopBits = m_savedBits;
        DisplayFactsInstance()->Refresh();
    }

    CQTKDisplayFacts::MetricSource m_savedMetric = nullptr;
    CQTKDisplayFacts::DesktopBitsSource m_savedBits = nullptr;
};

// Client that only watches, so that the hook manager subclasses the window.
class IdleClient : public CQTKHookManagerHookAble
{
public:
    int OnHookMessage(HWND, UINT, WPARAM&, LPARAM&, LRESULT&) override { return HookNotHandled; }
};
} // namespace

TEST_F(DisplayFactsTest, EachAccessorReadsItsOwnMetric)
{
    CQTKDisplayFacts* facts = DisplayFactsInstance();
    const SIZE screen = facts->GetScreenSize();
    EXPECT_EQ(Expected(SM_CXSCREEN), screen.cx);
    EXPECT_EQ(Expected(SM_CYSCREEN), screen.cy);
    const SIZE full = facts->GetFullScreenSize();
    EXPECT_EQ(Expected(SM_CXFULLSCREEN), full.cx);
    EXPECT_EQ(Expected(SM_CYFULLSCREEN), full.cy);
    const RECT virt = facts->GetVirtualScreen();
    EXPECT_EQ(Expected(SM_XVIRTUALSCREEN), virt.left);
    EXPECT_EQ(Expected(SM_YVIRTUALSCREEN), virt.top);
    EXPECT_EQ(Expected(SM_XVIRTUALSCREEN) + Expected(SM_CXVIRTUALSCREEN), virt.right);
    EXPECT_EQ(Expected(SM_YVIRTUALSCREEN) + Expected(SM_CYVIRTUALSCREEN), virt.bottom);
    EXPECT_EQ(32, facts->GetBitsPerPixel());

    // Kept metrics are answered without asking the system; the others are asked every time,
    // because they change without a message the toolkit hears.
    const int kept[] = {SM_CXBORDER, SM_CYCAPTION, SM_CXVSCROLL, SM_CYHSCROLL, SM_CXSMICON,
                        SM_CYICON,   SM_CXEDGE,    SM_CXFRAME,   SM_CMONITORS, SM_CXPADDEDBORDER};
    g_metricCalls = 0;
    for (int index : kept) {
        EXPECT_TRUE(CQTKDisplayFacts::IsKeptMetric(index)) << index;
        EXPECT_EQ(Expected(index), facts->GetMetric(index)) << index;
    }
    EXPECT_EQ(0, g_metricCalls);
    const int asked[] = {SM_SWAPBUTTON, SM_MOUSEPRESENT, SM_REMOTESESSION, SM_CXDOUBLECLK, -1, 5000};
    for (int index : asked) {
        EXPECT_FALSE(CQTKDisplayFacts::IsKeptMetric(index)) << index;
        const int before = g_metricCalls;
        EXPECT_EQ(Expected(index), facts->GetMetric(index)) << index;
        EXPECT_EQ(before + 1, g_metricCalls) << index;
    }
}

TEST_F(DisplayFactsTest, KeptUntilAMessageSaysTheDisplayChanged)
{
    CQTKDisplayFacts* facts = DisplayFactsInstance();
    struct Case
    {
        UINT message;
        bool refreshes;
    } cases[] = {
        {WM_DISPLAYCHANGE, true}, {WM_SETTINGCHANGE, true}, {WM_SYSCOLORCHANGE, true},
        {WM_PAINT, false},        {WM_SIZE, false},         {WM_THEMECHANGED, false},
    };
    for (const auto& c : cases) {
        const LONG reads = facts->GetReadCount();
        const int oldWidth = facts->GetFullScreenSize().cx;
        ++g_generation;
        g_bits = g_bits == 32 ? 8 : 32;
        const int wantBits = g_bits;
        EXPECT_EQ(c.refreshes ? TRUE : FALSE, facts->OnSystemMessage(c.message)) << c.message;
        // Nothing is read at the message itself: the next question reads.
        EXPECT_EQ(reads, facts->GetReadCount()) << c.message;
        if (c.refreshes) {
            EXPECT_EQ(Expected(SM_CXFULLSCREEN), facts->GetFullScreenSize().cx) << c.message;
            EXPECT_EQ(wantBits, facts->GetBitsPerPixel()) << c.message;
            EXPECT_EQ(reads + 1, facts->GetReadCount()) << c.message;
        } else {
            EXPECT_EQ(oldWidth, facts->GetFullScreenSize().cx) << c.message;
            EXPECT_EQ(reads, facts->GetReadCount()) << c.message;
            facts->Refresh();
        }
        // Once read, further questions do not read again.
        facts->GetScreenSize();
        facts->GetMetric(SM_CXBORDER);
        EXPECT_EQ(reads + 1, facts->GetReadCount()) << c.message;
    }
}

TEST_F(DisplayFactsTest, LowColourIsOneToEightBits)
{
    struct Case
    {
        int bits;
        BOOL low;
    } cases[] = {{-1, FALSE}, {0, FALSE}, {1, TRUE}, {4, TRUE}, {8, TRUE}, {15, FALSE}, {16, FALSE}, {32, FALSE}};
    for (const auto& c : cases) {
        g_bits = c.bits;
        DisplayFactsInstance()->Refresh();
        EXPECT_EQ(c.low, DisplayFactsInstance()->IsLowColor()) << c.bits;
        EXPECT_EQ(c.low, CQTKColorManager::IsLowColor(nullptr)) << c.bits;
    }
}

// Window and memory DCs report the depth of the screen they belong to (a memory DC does not
// report its selected bitmap's), so the kept facts answer for them; a DC of its own device is
// asked. Under the simulated 8-bit desktop, only the answers taken from the facts say "low".
TEST_F(DisplayFactsTest, DeviceContextsOfTheScreenAreAnsweredFromTheFacts)
{
    g_bits = 8;
    DisplayFactsInstance()->Refresh();

    DibCanvas canvas(8, 8);
    EXPECT_TRUE(CQTKColorManager::IsLowColor(canvas.dc()));
    EXPECT_TRUE(IsLowColorDisplay(canvas.dc()));

    TestWindow window;
    ASSERT_NE(nullptr, window.hwnd());
    HDC windowDC = ::GetDC(window.hwnd());
    ASSERT_NE(nullptr, windowDC);
    EXPECT_TRUE(CQTKColorManager::IsLowColor(windowDC));
    ::ReleaseDC(window.hwnd(), windowDC);

    // A DC made for a device by name and a metafile DC are asked themselves: the real screen
    // (24 or 32 bits under the test display) is not low colour.
    HDC deviceDC = ::CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, deviceDC);
    EXPECT_FALSE(CQTKColorManager::IsLowColor(deviceDC));
    ::DeleteDC(deviceDC);
    HDC metaDC = ::CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, metaDC);
    EXPECT_FALSE(CQTKColorManager::IsLowColor(metaDC));
    ::DeleteEnhMetaFile(::CloseEnhMetaFile(metaDC));

    g_bits = 32;
    DisplayFactsInstance()->Refresh();
    EXPECT_FALSE(CQTKColorManager::IsLowColor(canvas.dc()));
}

TEST_F(DisplayFactsTest, GradientsFollowTheKeptDepthWithoutReadingAgain)
{
    const RECT rc = {0, 0, 40, 4};
    const COLORREF from = RGB(255, 0, 0), to = RGB(0, 0, 255);
    struct Case
    {
        int bits;
        bool solid;
    } cases[] = {{8, true}, {32, false}};
    for (const auto& c : cases) {
        g_bits = c.bits;
        DisplayFactsInstance()->Refresh();
        const LONG reads = DisplayFactsInstance()->GetReadCount();
        DibCanvas canvas(40, 4);
        for (int i = 0; i < 5; ++i)
            CQTKDrawHelpers::FillGradientColors(canvas.dc(), &rc, from, to, TRUE);
        EXPECT_EQ(from, canvas.At(0, 1)) << c.bits;
        if (c.solid)
            EXPECT_EQ(from, canvas.At(39, 1)) << c.bits;
        else
            EXPECT_TRUE(ColorNear(to, canvas.At(39, 1), 12)) << c.bits;
        EXPECT_EQ(reads, DisplayFactsInstance()->GetReadCount()) << c.bits;
    }
}

TEST_F(DisplayFactsTest, HookedWindowsAndColourRebuildsRefreshTheFacts)
{
    CQTKDisplayFacts* facts = DisplayFactsInstance();
    TestWindow window;
    ASSERT_NE(nullptr, window.hwnd());
    IdleClient client;
    HookManagerInstance()->AttachClient(window.hwnd(), &client);
    const UINT messages[] = {WM_DISPLAYCHANGE, WM_SETTINGCHANGE, WM_SYSCOLORCHANGE};
    for (UINT message : messages) {
        ++g_generation;
        ::SendMessageW(window.hwnd(), message, 0, 0);
        EXPECT_EQ(Expected(SM_CXSCREEN), facts->GetScreenSize().cx) << message;
    }
    HookManagerInstance()->DetachClient(window.hwnd(), &client);

    // The colour table's rebuild (what the toolkit's controls run on a colour or setting change)
    // reads the facts again before it asks whether the display is low colour.
    CQTKColorManager* colours = ColorManagerInstance();
    RefreshToolkitColors(FALSE);
    // On a true-colour screen the face gradient has two colours; low colour makes it flat.
    ASSERT_NE(colours->LookupColor(15), colours->GetGradient(1).clrDark.m_clrStandardValue);
    g_bits = 8;
    ++g_generation;
    RefreshToolkitColors(FALSE);
    EXPECT_EQ(Expected(SM_CXSCREEN), facts->GetScreenSize().cx);
    EXPECT_EQ(colours->LookupColor(15), colours->GetGradient(1).clrDark.m_clrStandardValue);
    g_bits = 32;
    RefreshToolkitColors(FALSE);
}
