// The popup animations with the clock in the test's hand: every frame is read from the
// destination while the animation "sleeps" after drawing it.
#include <gtest/gtest.h>

#include "themes_test_support.h"
#include "toolkit/base/worker_pool.h"
#include "toolkit/themes/fade_blend.h"

namespace
{
CDC* Dc(const DibCanvas& canvas)
{
    return CDC::FromHandle(canvas.dc());
}

const COLORREF kOld = RGB(200, 40, 10), kNew = RGB(20, 100, 250);
}  // namespace

TEST(PaintManagerAnimation, UnknownKindsAndNoStepsDrawNothingAndNeverSleep)
{
    ThemeZero pm;
    FakeAnimationClock clock(1);
    struct Case
    {
        int kind, steps;
    } cases[] = {{5, 10}, {0, 10}, {1, 10}, {4, 0}, {2, 0}, {3, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " steps " << c.steps);
        pm->m_nAnimationSteps = c.steps;
        DibCanvas dest(40, 30, kOld), source(40, 30, kNew);
        pm->Animate(Dc(dest), Dc(source), CRect(0, 0, 40, 30), c.kind);
        EXPECT_EQ(Hex(kOld), Hex(dest.At(0, 0)));
        EXPECT_EQ(Hex(kOld), Hex(dest.At(39, 29)));
        EXPECT_TRUE(clock.sleeps.empty());
    }
}

TEST(PaintManagerAnimation, FadeFramesBlendByTheStepAndEachStepWaitsOutItsShare)
{
    ThemeZero pm;
    pm->m_nAnimationSteps = 10;
    pm->m_nAnimationDuration = 100;
    for (int mode : {QTKParallelInline, QTKParallelAlways}) {
        SCOPED_TRACE(mode);
        QTKSetParallelMode(mode);
        // Each tick-count read moves the clock by 3 ms: a step "takes" 3 ms and sleeps 7.
        FakeAnimationClock clock(3);
        DibCanvas dest(64, 48, kOld), source(64, 48, kNew);
        // A second colour in the new image shows that pixels are blended one by one.
        ::SetPixel(source.dc(), 63, 47, RGB(0, 0, 0));
        std::vector<COLORREF> frames, corners;
        clock.onSleep = [&] {
            frames.push_back(dest.At(10, 10));
            corners.push_back(dest.At(63, 47));
        };
        pm->Animate(Dc(dest), Dc(source), CRect(0, 0, 64, 48), 4);
        ASSERT_EQ(9u, frames.size());   // steps 1 to 9; the caller paints the last image
        for (int k = 1; k <= 9; ++k) {
            const int a = 255 * k / 10;
            auto blend = [a](int o, int n) { return (o * (255 - a) + n * a) >> 8; };
            const COLORREF expected = RGB(blend(200, 20), blend(40, 100), blend(10, 250));
            const COLORREF corner = RGB(blend(200, 0), blend(40, 0), blend(10, 0));
            EXPECT_EQ(Hex(expected), Hex(frames[k - 1])) << "step " << k;
            EXPECT_EQ(Hex(corner), Hex(corners[k - 1])) << "step " << k;
            EXPECT_EQ(7u, clock.sleeps[k - 1].ms) << "step " << k;
        }
    }
    QTKSetParallelMode(QTKParallelAutomatic);
}

TEST(PaintManagerAnimation, AStepSlowerThanItsShareDoesNotSleep)
{
    ThemeZero pm;
    pm->m_nAnimationSteps = 4;
    pm->m_nAnimationDuration = 20;   // 5 ms a step
    FakeAnimationClock clock(6);
    DibCanvas dest(8, 8, kOld), source(8, 8, kNew);
    pm->Animate(Dc(dest), Dc(source), CRect(0, 0, 8, 8), 4);
    EXPECT_TRUE(clock.sleeps.empty());
    // The third frame (alpha 191) is what stays on the destination.
    auto blend = [](int o, int n) { return (o * (255 - 191) + n * 191) >> 8; };
    EXPECT_EQ(Hex(RGB(blend(200, 20), blend(40, 100), blend(10, 250))), Hex(dest.At(4, 4)));
}

TEST(PaintManagerAnimation, SlideAndUnfoldRevealTheSourceFromItsFarCorner)
{
    ThemeZero pm;
    pm->m_nAnimationSteps = 4;
    pm->m_nAnimationDuration = 40;
    const int w = 40, h = 20;
    for (int kind : {2, 3}) {
        SCOPED_TRACE(kind);
        FakeAnimationClock clock;
        DibCanvas dest(w, h, kOld), source(w, h, kNew);
        // The source's bottom-right pixel and bottom row mark where the copied part comes from.
        ::SetPixel(source.dc(), w - 1, h - 1, RGB(0, 0, 0));
        std::vector<CSize> shown;
        std::vector<COLORREF> marks;
        clock.onSleep = [&] {
            int cx = 0, cy = 0;
            while (cx < w && dest.At(cx, 0) != kOld)
                ++cx;
            while (cy < h && dest.At(0, cy) != kOld)
                ++cy;
            shown.push_back(CSize(cx, cy));
            marks.push_back(dest.At(cx > 0 ? cx - 1 : 0, cy > 0 ? cy - 1 : 0));
        };
        pm->Animate(Dc(dest), Dc(source), CRect(0, 0, w, h), kind);
        ASSERT_EQ(4u, shown.size());
        for (int k = 1; k <= 4; ++k) {
            const CSize expected = kind == 2 ? CSize(w * k / 4, h * k / 4) : CSize(w, h * k / 4);
            EXPECT_EQ(expected, shown[k - 1]) << "step " << k;
            EXPECT_EQ(Hex(RGB(0, 0, 0)), Hex(marks[k - 1])) << "step " << k;
            EXPECT_EQ(10u, clock.sleeps[k - 1].ms);
        }
    }
}

TEST(PaintManagerAnimation, TheBlendGivesTheSamePixelsOnTheCallerAndOnTheWorkers)
{
    const int count = 300 * 400;
    std::vector<uint32_t> fresh(count), old(count), inline_(count), workers(count);
    uint32_t seed = 12345;
    for (int i = 0; i < count; ++i) {
        seed = seed * 1103515245u + 12345u;
        fresh[i] = seed & 0xFFFFFF;
        seed = seed * 1103515245u + 12345u;
        old[i] = seed & 0xFFFFFF;
    }
    QTKSetParallelMode(QTKParallelInline);
    QTKFadeBlend(fresh.data(), old.data(), inline_.data(), count, 153);
    QTKSetParallelMode(QTKParallelAlways);
    QTKFadeBlend(fresh.data(), old.data(), workers.data(), count, 153);
    QTKSetParallelMode(QTKParallelAutomatic);
    EXPECT_TRUE(inline_ == workers);
    const uint32_t o = old[777], f = fresh[777];
    const uint32_t red = (((o >> 16) & 0xFF) * 102 + ((f >> 16) & 0xFF) * 153) >> 8;
    EXPECT_EQ(red, (inline_[777] >> 16) & 0xFF);
}

namespace
{
// Notes when the paint manager it watches is destroyed, and lets go of it then.
class DestroyedProbe : public IQTKPaintManagerEvents
{
public:
    explicit DestroyedProbe(CQTKPaintManager* pm) : watched(pm) { pm->AddObserver(this); }
    void OnPaintManagerDestroyed(CQTKPaintManager* pm) override
    {
        if (pm == watched) {
            pm->RemoveObserver(this);
            watched = nullptr;
        }
    }
    CQTKPaintManager* watched;
};
}  // namespace

TEST(PaintManagerAnimation, AThemeSwitchDuringAFadeKeepsTheAnimatingInstanceUntilItEnds)
{
    EnsureToolkitServices();
    CQTKPaintManager* pm = CQTKPaintManager::GlobalInstance();
    ASSERT_EQ(1, pm->GetRefCount());
    pm->m_nAnimationSteps = 4;
    pm->m_nAnimationDuration = 40;
    DestroyedProbe probe(pm);
    FakeAnimationClock clock;
    std::vector<bool> aliveAtSleep;
    clock.onSleep = [&] {
        // A handler switches the theme while the popup fades in.
        if (aliveAtSleep.empty())
            CQTKPaintManager::SetTheme(0);
        aliveAtSleep.push_back(probe.watched != nullptr);
    };
    DibCanvas dest(40, 30, kOld), source(40, 30, kNew);
    pm->Animate(CDC::FromHandle(dest.dc()), CDC::FromHandle(source.dc()), CRect(0, 0, 40, 30), 4);
    EXPECT_EQ(std::vector<bool>({true, true, true}), aliveAtSleep);
    // Once the fade has returned, the old instance is gone and the new one holds the count.
    EXPECT_EQ(nullptr, probe.watched);
    EXPECT_NE(pm, CQTKPaintManager::GlobalInstance());
    EXPECT_EQ(1, CQTKPaintManager::GlobalInstance()->GetRefCount());
}
