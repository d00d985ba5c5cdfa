// The flat look with the system frame and ribbon: both made at construction through the creation
// table (doubles here), never again on request, and every bar drawing identical to the flat look.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "flat_themes_test_support.h"
#include "tests/common/blank_ribbon_paint_manager.h"
#include "tests/toolkit/themes/creation_table_support.h"
#include "toolkit/tabs_frames/frame_paint_manager.h"
#include "toolkit/themes/frame_ribbon_factory.h"
#include "toolkit/themes/office2007_system_theme.h"

namespace
{
// Each double's refresh and destruction, and each call to a creator, appends a line here, so the
// tests can compare the exact order of creations and deletions. SetUp clears it before each test.
std::vector<std::string> g_events;

// Frame double whose drawing overrides do nothing and return a null region and zero sizes and
// margins. Only its destructor and RefreshMetrics leave a trace in g_events, which is how a test
// tells a refresh or a deletion from silence.
class SystemFrame : public CQTKFramePaintManager
{
public:
    explicit SystemFrame(CQTKPaintManager* pPaintManager) : CQTKFramePaintManager(pPaintManager) {}
    ~SystemFrame() override { g_events.push_back("frame deleted"); }
    void RefreshMetrics() override { g_events.push_back("frame refreshed"); }
    HRGN GetFrameRegion(CQTKCommandBarsFrameHook*, int, int) override { return nullptr; }
    void DrawFrame(CDC*, CQTKCommandBarsFrameHook*) override {}
    void DrawCaptionButtonEx(CDC*, CRect, UINT, BOOL, BOOL, BOOL, CQTKRibbonBar*) override {}
    CSize GetCaptionButtonSize(UINT, CWnd*) override { return CSize(0, 0); }
    CRect GetCaptionButtonMargins() override { return CRect(0, 0, 0, 0); }
    void DrawCaptionButton(CDC*, CRect, UINT, BOOL, BOOL, BOOL) override {}
};

// Ribbon double built on the blank ribbon paint manager that records only its deletion and its
// refreshes.
class SystemRibbon : public CQTKBlankRibbonPaintManager
{
public:
    explicit SystemRibbon(CQTKPaintManager* pPaintManager) : CQTKBlankRibbonPaintManager(pPaintManager) {}
    ~SystemRibbon() override { g_events.push_back("ribbon deleted"); }
    void RefreshMetrics() override { g_events.push_back("ribbon refreshed"); }
};

// Creator for the frame key. It logs the call before it returns a new double bound to the given
// paint manager, so each "frame made" entry marks exactly one call.
CQTKFramePaintManager* MakeFrame(CQTKPaintManager* pPaintManager)
{
    g_events.push_back("frame made");
    return new SystemFrame(pPaintManager);
}

CQTKRibbonPaintManager* MakeRibbon(CQTKPaintManager* pPaintManager)
{
    g_events.push_back("ribbon made");
    return new SystemRibbon(pPaintManager);
}

class Office2007SystemTheme : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureToolkitServices();
        // The log is cleared after services are ensured, so nothing recorded during setup counts
        // in a test.
        g_events.clear();
        m_withdrawn.reset(new WithdrawnFrameThemeCreators());
    }
    void TearDown() override
    {
        // Passing null unregisters both keys, so no later test finds these doubles. m_withdrawn is
        // reset only after that.
        QTKRegisterFramePaintManagerCreator("CQTKFrameThemeOffice2007System", nullptr);
        QTKRegisterRibbonPaintManagerCreator("CQTKRibbonThemeOffice2007System", nullptr);
        m_withdrawn.reset();
    }
    std::unique_ptr<WithdrawnFrameThemeCreators> m_withdrawn;
};
}  // namespace

TEST_F(Office2007SystemTheme, FrameAndRibbonExistFromConstructionWithoutARefresh)
{
    // The creators are registered before construction so that the constructor can find them. The
    // log then shows one call each, frame before ribbon.
    ASSERT_TRUE(QTKRegisterFramePaintManagerCreator("CQTKFrameThemeOffice2007System", &MakeFrame));
    ASSERT_TRUE(QTKRegisterRibbonPaintManagerCreator("CQTKRibbonThemeOffice2007System", &MakeRibbon));
    auto* pm = new CQTKCommandBarsOffice2007SystemTheme();
    EXPECT_EQ((std::vector<std::string>{"frame made", "ribbon made"}), g_events);
    CQTKFramePaintManager* frame = pm->m_pFramePaintManager;
    CQTKRibbonPaintManager* ribbon = pm->m_pRibbonPaintManager;
    ASSERT_NE(nullptr, dynamic_cast<SystemFrame*>(frame));
    ASSERT_NE(nullptr, dynamic_cast<SystemRibbon*>(ribbon));
    // The frame double was given the theme itself as its paint manager.
    EXPECT_EQ(pm, frame->m_pPaintManager);
    EXPECT_EQ(frame, pm->GetFramePaintManager());
    EXPECT_EQ(ribbon, pm->GetRibbonPaintManager());
    // Asking for them made or refreshed nothing.
    EXPECT_EQ((std::vector<std::string>{"frame made", "ribbon made"}), g_events);
    EXPECT_EQ(1, pm->BaseTheme());
    EXPECT_TRUE(pm->IsKindOf(RUNTIME_CLASS(CQTKCommandBarsOfficeXPTheme)));
    // Releasing the only reference deletes the theme, and with it the frame and then the ribbon,
    // in the order the log records.
    pm->InternalRelease();
    EXPECT_EQ((std::vector<std::string>{"frame made", "ribbon made", "frame deleted", "ribbon deleted"}), g_events);
}

TEST_F(Office2007SystemTheme, WithoutCreatorsNothingIsMadeLater)
{
    // Construction happens before registration, so the constructor finds no creator. The getters
    // below must still return null after registration, and the log must stay empty.
    auto* pm = new CQTKCommandBarsOffice2007SystemTheme();
    ASSERT_TRUE(QTKRegisterFramePaintManagerCreator("CQTKFrameThemeOffice2007System", &MakeFrame));
    ASSERT_TRUE(QTKRegisterRibbonPaintManagerCreator("CQTKRibbonThemeOffice2007System", &MakeRibbon));
    // The base paint manager would make them on this first request; this theme made its own at
    // construction and never again.
    EXPECT_EQ(nullptr, pm->GetFramePaintManager());
    EXPECT_EQ(nullptr, pm->GetRibbonPaintManager());
    EXPECT_TRUE(g_events.empty());
    pm->InternalRelease();
}

TEST_F(Office2007SystemTheme, BarDrawingIsPixelIdenticalToTheFlatLook)
{
    // The flat look is the reference. Each colour index from 0 to ColorCount - 1 is compared in
    // hex, and a failure names the index.
    ThemeOne flat;
    ThemeUnderTest<CQTKCommandBarsOffice2007SystemTheme> system;
    for (int i = 0; i < CQTKPaintManager::ColorCount; ++i)
        EXPECT_EQ(Hex(flat->LookupColor(i)), Hex(system->LookupColor(i))) << "colour " << i;

    // Scans row by row and fails at the first differing pixel, naming its coordinates. It reads b
    // at a's size, so both canvases must be the same size.
    auto same = [](const DibCanvas& a, const DibCanvas& b) {
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (a.At(x, y) != b.At(x, y))
                    return ::testing::AssertionFailure() << "differs at " << x << "," << y;
        return ::testing::AssertionSuccess();
    };
    // Every state of the rectangle on a toolbar, a menu bar and a menu.
    for (int barType : {0, 1, 2}) {
        // The six bits of state cover every combination. Bits 0-1 give selected 0..3, bit 2
        // pressed, bit 3 checked, bit 4 enabled and bit 5 popuped. For example, state 37
        // (0b100101) gives selected 1, pressed 1, checked 0, enabled 0 and popuped 1.
        for (int state = 0; state < 64; ++state) {
            const int selected = state & 3, pressed = (state >> 2) & 1, checked = (state >> 3) & 1;
            const BOOL enabled = (state >> 4) & 1, popuped = (state >> 5) & 1;
            SCOPED_TRACE("bar type " + std::to_string(barType) + ", state " + std::to_string(state));
            // Both canvases start with the same green backdrop, so untouched pixels match and any
            // painted difference shows.
            DibCanvas a(40, 30, RGB(0, 128, 0)), b(40, 30, RGB(0, 128, 0));
            // Bar type 2 is drawn at position 5; toolbars and menu bars at position 0.
            const int position = barType == 2 ? 5 : 0;
            flat->DrawRectangle(CanvasDc(a), CRect(2, 2, 36, 26), selected, pressed, enabled, checked, popuped,
                                barType, position);
            system->DrawRectangle(CanvasDc(b), CRect(2, 2, 36, 26), selected, pressed, enabled, checked, popuped,
                                  barType, position);
            // An ASSERT here stops the test at the first state that draws differently, instead of
            // reporting all 192 states.
            ASSERT_TRUE(same(a, b));
            EXPECT_EQ(flat->GetRectangleTextColor(selected, pressed, enabled, checked, popuped, barType, position),
                      system->GetRectangleTextColor(selected, pressed, enabled, checked, popuped, barType, position));
        }
    }
    for (int position : {0, 2, 4, 5}) {
        SCOPED_TRACE("bar position " + std::to_string(position));
        // Position 5 gets bar type 2 and the other positions type 1. Each bar is filled and then
        // given its gripper in the same order on both canvases, so only the themes can differ.
        TestBar bar(position == 5 ? 2 : 1, position, 80, 40);
        DibCanvas a(80, 40, RGB(0, 128, 0)), b(80, 40, RGB(0, 128, 0));
        flat->FillCommandBarEntry(CanvasDc(a), bar.bar);
        flat->DrawCommandBarGripper(CanvasDc(a), bar.bar, TRUE);
        system->FillCommandBarEntry(CanvasDc(b), bar.bar);
        system->DrawCommandBarGripper(CanvasDc(b), bar.bar, TRUE);
        EXPECT_TRUE(same(a, b));
        EXPECT_EQ(flat->GetCommandBarBorders(bar.bar), system->GetCommandBarBorders(bar.bar));
    }
}
