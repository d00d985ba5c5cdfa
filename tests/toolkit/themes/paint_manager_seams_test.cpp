// The frame and ribbon paint managers of other subsystems, reached through the creation table:
// made on first request, refreshed with their paint manager, and deleted or released at its end.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/themes/creation_table_support.h"
#include "tests/toolkit/themes/paint_manager_test_support.h"
#include "toolkit/base/accent_color_provider.h"
#include "tests/common/blank_ribbon_paint_manager.h"
#include "toolkit/tabs_frames/command_bars_frame_hook.h"
#include "toolkit/tabs_frames/frame_paint_manager.h"
#include "toolkit/themes/frame_ribbon_factory.h"

namespace
{
// One list records what the recording frame, ribbon and observer did, in order; SetUp clears it.
std::vector<std::string> g_events;

// Draws nothing, but logs when it is made, refreshed and deleted, so the tests can see the order
// the paint manager drives.
class RecordingFrame : public CQTKFramePaintManager
{
public:
    explicit RecordingFrame(CQTKPaintManager* pPaintManager) : CQTKFramePaintManager(pPaintManager)
    {
        g_events.push_back("frame made");
    }
    ~RecordingFrame() override { g_events.push_back("frame deleted"); }
    void RefreshMetrics() override { g_events.push_back("frame refreshed"); }
    HRGN GetFrameRegion(CQTKCommandBarsFrameHook*, int, int) override { return nullptr; }
    void DrawFrame(CDC*, CQTKCommandBarsFrameHook*) override {}
    void DrawCaptionButtonEx(CDC*, CRect, UINT, BOOL, BOOL, BOOL, CQTKRibbonBar*) override {}
    CSize GetCaptionButtonSize(UINT, CWnd*) override { return CSize(0, 0); }
    CRect GetCaptionButtonMargins() override { return CRect(0, 0, 0, 0); }
    void DrawCaptionButton(CDC*, CRect, UINT, BOOL, BOOL, BOOL) override {}
};

class RecordingRibbon : public CQTKBlankRibbonPaintManager
{
public:
    explicit RecordingRibbon(CQTKPaintManager* pPaintManager) : CQTKBlankRibbonPaintManager(pPaintManager)
    {
        g_events.push_back("ribbon made");
    }
    ~RecordingRibbon() override { g_events.push_back("ribbon deleted"); }
    void RefreshMetrics() override { g_events.push_back("ribbon refreshed"); }
};

// Lets a test check that the creator received the paint manager that asked for the frame.
CQTKPaintManager* g_frameOwner = nullptr;
CQTKFramePaintManager* MakeFrame(CQTKPaintManager* pPaintManager)
{
    g_frameOwner = pPaintManager;
    return new RecordingFrame(pPaintManager);
}
CQTKRibbonPaintManager* MakeRibbon(CQTKPaintManager* pPaintManager)
{
    return new RecordingRibbon(pPaintManager);
}

// m_withdrawn lives for the whole test; TearDown first clears the two Office2007System creators
// the tests register, then resets it.
class FrameAndRibbonSeams : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureToolkitServices();
        g_events.clear();
        m_withdrawn.reset(new WithdrawnFrameThemeCreators());
    }
    void TearDown() override
    {
        // Passing nullptr removes a creator, so later tests start with none registered.
        QTKRegisterFramePaintManagerCreator("CQTKFrameThemeOffice2007System", nullptr);
        QTKRegisterRibbonPaintManagerCreator("CQTKRibbonThemeOffice2007System", nullptr);
        m_withdrawn.reset();
    }
    std::unique_ptr<WithdrawnFrameThemeCreators> m_withdrawn;
};

TEST_F(FrameAndRibbonSeams, WithoutCreatorsThereIsNoFrameOrRibbon)
{
    BarePaintManager pm;
    EXPECT_EQ(nullptr, pm.GetFramePaintManager());
    EXPECT_EQ(nullptr, pm.GetRibbonPaintManager());
    // With no creator registered nothing is made, so no event is logged.
    EXPECT_TRUE(g_events.empty());
}

TEST_F(FrameAndRibbonSeams, TheTableTakesOnlyTheClassesItKnowsOnTheirSide)
{
    // A name is accepted only on its own side: frame names for frames, ribbon names for ribbons;
    // unknown and null names are refused.
    EXPECT_TRUE(QTKRegisterFramePaintManagerCreator("CQTKFrameThemeOffice2013", &MakeFrame));
    EXPECT_TRUE(QTKRegisterRibbonPaintManagerCreator("CQTKRibbonThemeResource", &MakeRibbon));
    EXPECT_FALSE(QTKRegisterFramePaintManagerCreator("CQTKRibbonThemeResource", &MakeFrame));
    EXPECT_FALSE(QTKRegisterRibbonPaintManagerCreator("CQTKFrameThemeOffice2013", &MakeRibbon));
    EXPECT_FALSE(QTKRegisterFramePaintManagerCreator("CQTKNoSuchFrame", &MakeFrame));
    EXPECT_FALSE(QTKRegisterFramePaintManagerCreator(nullptr, &MakeFrame));

    BarePaintManager pm;
    CQTKFramePaintManager* pFrame = QTKCreateFramePaintManager("CQTKFrameThemeOffice2013", &pm);
    ASSERT_NE(nullptr, pFrame);
    EXPECT_EQ(&pm, pFrame->m_pPaintManager);
    // The frame is deleted directly, while the ribbon is reference-counted and handed back with
    // InternalRelease.
    delete pFrame;
    CQTKRibbonPaintManager* pRibbon = QTKCreateRibbonPaintManager("CQTKRibbonThemeResource", &pm);
    ASSERT_NE(nullptr, pRibbon);
    pRibbon->InternalRelease();
    // No creator is registered under this name, so nothing is made.
    EXPECT_EQ(nullptr, QTKCreateRibbonPaintManager("CQTKRibbonThemeOffice2007System", &pm));

    // Withdrawing a creator with nullptr makes a later creation return null.
    QTKRegisterFramePaintManagerCreator("CQTKFrameThemeOffice2013", nullptr);
    QTKRegisterRibbonPaintManagerCreator("CQTKRibbonThemeResource", nullptr);
    EXPECT_EQ(nullptr, QTKCreateFramePaintManager("CQTKFrameThemeOffice2013", &pm));
}

TEST_F(FrameAndRibbonSeams, MadeOnFirstRequestRefreshedWithThePaintManagerAndEndedWithIt)
{
    ASSERT_TRUE(QTKRegisterFramePaintManagerCreator("CQTKFrameThemeOffice2007System", &MakeFrame));
    ASSERT_TRUE(QTKRegisterRibbonPaintManagerCreator("CQTKRibbonThemeOffice2007System", &MakeRibbon));
    CQTKRibbonPaintManager* pKeptRibbon = nullptr;
    {
        BarePaintManager pm;
        CQTKFramePaintManager* pFrame = pm.GetFramePaintManager();
        ASSERT_NE(nullptr, pFrame);
        EXPECT_EQ(&pm, g_frameOwner);
        // A second request returns the cached object instead of making another.
        EXPECT_EQ(pFrame, pm.GetFramePaintManager());
        CQTKRibbonPaintManager* pRibbon = pm.GetRibbonPaintManager();
        ASSERT_NE(nullptr, pRibbon);
        EXPECT_EQ(pRibbon, pm.GetRibbonPaintManager());
        // Each sub-paint manager is refreshed right after it is made, before the next one is
        // requested.
        EXPECT_EQ((std::vector<std::string>{"frame made", "frame refreshed", "ribbon made", "ribbon refreshed"}),
                  g_events);

        g_events.clear();
        pm.RefreshMetrics();
        // Refreshing the paint manager refreshes both sub-paint managers, frame first.
        EXPECT_EQ((std::vector<std::string>{"frame refreshed", "ribbon refreshed"}), g_events);

        // Someone else holds the ribbon too: the paint manager only gives up its own reference.
        pKeptRibbon = pRibbon;
        // The extra reference brings the count to two; at pm's end only the frame is deleted, and
        // the ribbon stays alive at count one.
        pKeptRibbon->InternalAddRef();
        g_events.clear();
    }
    EXPECT_EQ((std::vector<std::string>{"frame deleted"}), g_events);
    ASSERT_EQ(1, pKeptRibbon->GetRefCount());
    pKeptRibbon->InternalRelease();
    EXPECT_EQ((std::vector<std::string>{"frame deleted", "ribbon deleted"}), g_events);
}

// Tells the shared event list when its paint manager dies.
class EndObserver : public IQTKPaintManagerEvents
{
public:
    // It removes itself while being told, which the paint manager has to tolerate during its own
    // destruction.
    void OnPaintManagerDestroyed(CQTKPaintManager* pPaintManager) override
    {
        g_events.push_back("observer told");
        pPaintManager->RemoveObserver(this);
    }
};

TEST_F(FrameAndRibbonSeams, TheSubPaintManagersGoBeforeTheObserversHearOfTheEnd)
{
    ASSERT_TRUE(QTKRegisterFramePaintManagerCreator("CQTKFrameThemeOffice2007System", &MakeFrame));
    ASSERT_TRUE(QTKRegisterRibbonPaintManagerCreator("CQTKRibbonThemeOffice2007System", &MakeRibbon));
    EndObserver observer;
    // Made on the heap, because the paint manager ends through InternalRelease, not delete.
    BarePaintManager* pm = new BarePaintManager();
    pm->AddObserver(&observer);
    pm->GetRibbonPaintManager();
    pm->GetFramePaintManager();
    g_events.clear();
    pm->InternalRelease();
    // The frame and ribbon are gone before the observer hears of the end.
    EXPECT_EQ((std::vector<std::string>{"frame deleted", "ribbon deleted", "observer told"}), g_events);
}

TEST_F(FrameAndRibbonSeams, TheFontHeightMakesTheFrameCaptionFontTheCallersUntilItIsZeroAgain)
{
    ASSERT_TRUE(QTKRegisterFramePaintManagerCreator("CQTKFrameThemeOffice2007System", &MakeFrame));
    BarePaintManager pm;
    CQTKFramePaintManager* pFrame = pm.GetFramePaintManager();
    ASSERT_NE(nullptr, pFrame);

    // A nonzero height makes the frame's caption font the caller's at that height; 0 below marks
    // it standard again.
    pm.SetFontHeight(17);
    LOGFONTW lf = {};
    // GetLogFont returns the GetObject result, so 0 would mean no font is there to read.
    ASSERT_NE(0, pFrame->m_fntCaptionFont.GetLogFont(&lf));
    EXPECT_EQ(-17, lf.lfHeight);
    EXPECT_FALSE(pFrame->m_fntCaptionFont.IsStandardFont());

    pm.SetFontHeight(0);
    EXPECT_TRUE(pFrame->m_fntCaptionFont.IsStandardFont());
}

// A frame hook as the themes see it.
class TestFrameHook : public CQTKCommandBarsFrameHook
{
public:
    // The frame paint manager the hook reports; null until a test sets it.
    CQTKFramePaintManager* m_pInForce = nullptr;

protected:
    CQTKFramePaintManager* GetFramePaintManagerInForce() override { return m_pInForce; }
};

TEST_F(FrameAndRibbonSeams, TheFrameHookResolvesItsFramePaintManagerAndNoHookResolvesNone)
{
    BarePaintManager pm;
    RecordingFrame frame(&pm);
    TestFrameHook hook;
    // A null hook and a hook reporting no frame paint manager both resolve to null.
    EXPECT_EQ(nullptr, CQTKCommandBarsFrameHook::ResolveFramePaintManager(nullptr));
    EXPECT_EQ(nullptr, CQTKCommandBarsFrameHook::ResolveFramePaintManager(&hook));
    hook.m_pInForce = &frame;
    EXPECT_EQ(&frame, CQTKCommandBarsFrameHook::ResolveFramePaintManager(&hook));
}

// Overrides only GetCustomColor and leaves the accent methods as the interface defines them.
class ColourOnlyProvider : public IQTKPaintManagerCustomAccentColorProvider
{
public:
    COLORREF GetCustomColor(int) override { return RGB(1, 1, 1); }
};

TEST_F(FrameAndRibbonSeams, AnAccentProviderWithoutAnAccentOfItsOwnReportsNone)
{
    ColourOnlyProvider provider;
    IQTKPaintManagerCustomAccentColorProvider* pProvider = &provider;
    pProvider->SetCustomAccentColor(RGB(10, 20, 30));
    // The accent set just before is not kept: COLORREF(-1) stands for no accent.
    EXPECT_EQ(COLORREF(-1), pProvider->GetCustomAccentColor());
    EXPECT_EQ(RGB(1, 1, 1), pProvider->GetCustomColor(0));
}
} // namespace
