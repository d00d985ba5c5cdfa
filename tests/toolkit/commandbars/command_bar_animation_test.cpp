// The redraw animation on a host bar whose drawing is one solid colour the test chooses: the
// cross-fade steps and their weights, replacement of a fade of the same rectangle, redraws that
// change nothing, painting without animation, resizing and destruction during fades.
#include <gtest/gtest.h>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/commandbars/host/bar_test_host.h"
#include "toolkit/commandbars/command_bar_animation.h"

using namespace bar_host;

namespace
{
// Paints its whole clip box in one colour.
class SolidBar : public HostBar
{
public:
    void DrawCommandBar(CDC* pDC, CRect rcClipBox) override
    {
        ++paints;
        HBRUSH brush = ::CreateSolidBrush(colour);
        ::FillRect(pDC->m_hDC, &rcClipBox, brush);
        ::DeleteObject(brush);
    }
    COLORREF colour = RGB(0, 0, 0);
    int paints = 0;
};

struct SolidBarHolder
{
    SolidBar* bar = new SolidBar;
    ~SolidBarHolder()
    {
        if (bar)
            bar->InternalRelease();
    }
    SolidBar* operator->() const { return bar; }
};

COLORREF Blend(COLORREF from, COLORREF to, int weight)
{
    auto channel = [weight](int a, int b) {
        return CQTKCommandBarAnimation::BlendByte((BYTE)a, (BYTE)b, weight);
    };
    return RGB(channel(GetRValue(from), GetRValue(to)), channel(GetGValue(from), GetGValue(to)),
               channel(GetBValue(from), GetBValue(to)));
}

// The colour on the screen at a client point of the bar.
COLORREF ScreenAt(CWnd* bar, int x, int y)
{
    HDC dc = ::GetDC(bar->m_hWnd);
    const COLORREF colour = ::GetPixel(dc, x, y);
    ::ReleaseDC(bar->m_hWnd, dc);
    return colour;
}

class AnimationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(owner.CreateOwner());
        ASSERT_TRUE(bar->CreateChild(&owner, CRect(0, 0, 200, 30)));
        animation = bar->GetAnimation();
    }

    // A full paint through WM_PAINT.
    void Paint()
    {
        bar->Invalidate(FALSE);
        bar->UpdateWindow();
    }

    HostOwner owner;
    SolidBarHolder bar;
    CQTKCommandBarAnimation* animation = nullptr;
};

const COLORREF kOld = RGB(200, 40, 0);
const COLORREF kNew = RGB(10, 250, 120);
const CRect kButton(20, 4, 42, 26);
} // namespace

TEST(AnimationWeightTest, StepsWeighTheNewAppearanceIn)
{
    const int weights[] = {42, 85, 127, 170, 212};
    for (int step = 1; step <= 5; ++step)
        EXPECT_EQ(weights[step - 1], CQTKCommandBarAnimation::StepWeight(step)) << step;
    EXPECT_EQ(0, CQTKCommandBarAnimation::BlendByte(0, 0, 127));
    EXPECT_EQ((200 * 213 + 10 * 42) >> 8, CQTKCommandBarAnimation::BlendByte(200, 10, 42));
}

TEST_F(AnimationTest, AnimatedRedrawFadesThroughTheWeightsToTheFinalImage)
{
    bar->colour = kOld;
    bar->SetAnimationEnabled(TRUE);
    Paint();
    ASSERT_TRUE(animation->HasImage());
    EXPECT_EQ(kOld, ScreenAt(bar.bar, 30, 10));

    bar->colour = kNew;
    bar->Redraw(&kButton, TRUE);
    ASSERT_EQ(1u, animation->GetFades().size());
    EXPECT_TRUE(animation->IsTimerRunning());
    // Step 1 is drawn at once; the rest of the bar is untouched.
    EXPECT_EQ(Blend(kOld, kNew, 42), ScreenAt(bar.bar, 30, 10));
    EXPECT_EQ(kOld, ScreenAt(bar.bar, 100, 10));

    const int weights[] = {85, 127, 170, 212};
    for (int weight : weights) {
        animation->OnAnimationTimer();
        EXPECT_EQ(Blend(kOld, kNew, weight), ScreenAt(bar.bar, 30, 10)) << weight;
    }
    animation->OnAnimationTimer();
    EXPECT_EQ(kNew, ScreenAt(bar.bar, 30, 10));
    EXPECT_TRUE(animation->GetFades().empty());
    EXPECT_FALSE(animation->IsTimerRunning());
    // The kept image now holds the new appearance: a plain repaint copies it.
    const int paints = bar->paints;
    bar->InvalidateRect(nullptr, FALSE);
    bar->UpdateWindow();
    EXPECT_EQ(paints, bar->paints);
    EXPECT_EQ(kNew, ScreenAt(bar.bar, 30, 10));
}

TEST_F(AnimationTest, ASecondRedrawOfTheRectangleReplacesTheFade)
{
    bar->colour = kOld;
    bar->SetAnimationEnabled(TRUE);
    Paint();
    bar->colour = kNew;
    bar->Redraw(&kButton, TRUE);
    bar->colour = RGB(0, 0, 255);
    bar->Redraw(&kButton, TRUE);
    ASSERT_EQ(1u, animation->GetFades().size());
    EXPECT_EQ(1, animation->GetFades()[0]->m_nStep - 1);

    // A redraw of a larger rectangle takes over fades inside it; one that only meets a fade
    // without animation leaves it running with that part excluded.
    const CRect wide(0, 0, 100, 30);
    bar->colour = RGB(255, 255, 0);
    bar->Redraw(&wide, TRUE);
    ASSERT_EQ(1u, animation->GetFades().size());
    EXPECT_EQ(wide, animation->GetFades()[0]->m_rect);
    const CRect part(90, 0, 150, 30);
    bar->colour = RGB(0, 255, 255);
    bar->Redraw(&part, FALSE);
    ASSERT_EQ(1u, animation->GetFades().size());
    ASSERT_EQ(1u, animation->GetFades()[0]->m_excluded.size());
    EXPECT_EQ(RGB(0, 255, 255), ScreenAt(bar.bar, 120, 10));
}

TEST_F(AnimationTest, ARedrawThatChangesNothingStartsNoFade)
{
    bar->colour = kOld;
    bar->SetAnimationEnabled(TRUE);
    Paint();
    bar->Redraw(&kButton, TRUE);
    EXPECT_TRUE(animation->GetFades().empty());
    EXPECT_FALSE(animation->IsTimerRunning());
}

TEST_F(AnimationTest, WithoutAnimationOrKeptImageNoTimerEverStarts)
{
    bar->colour = kOld;
    Paint();
    EXPECT_FALSE(animation->HasImage());
    bar->colour = kNew;
    bar->Redraw(&kButton, TRUE);
    bar->UpdateWindow();
    EXPECT_FALSE(animation->IsTimerRunning());
    EXPECT_TRUE(animation->GetFades().empty());
    EXPECT_EQ(kNew, ScreenAt(bar.bar, 30, 10));

    // The keep-image flag alone keeps the image but never fades.
    bar->SetAnimationFlags(TRUE);
    Paint();
    EXPECT_TRUE(animation->HasImage());
    bar->colour = kOld;
    bar->Redraw(&kButton, TRUE);
    bar->UpdateWindow();
    EXPECT_FALSE(animation->IsTimerRunning());
    EXPECT_EQ(kOld, ScreenAt(bar.bar, 30, 10));
}

TEST_F(AnimationTest, ResizeDropsTheImageAndDestroyFreesTheFades)
{
    bar->colour = kOld;
    bar->SetAnimationEnabled(TRUE);
    Paint();
    ASSERT_TRUE(animation->HasImage());
    bar->SetWindowPos(nullptr, 0, 0, 260, 30, SWP_NOZORDER | SWP_NOMOVE);
    EXPECT_FALSE(animation->HasImage());
    bar->UpdateWindow();
    EXPECT_TRUE(animation->HasImage());
    EXPECT_EQ(kOld, ScreenAt(bar.bar, 240, 10));

    bar->colour = kNew;
    bar->Redraw(&kButton, TRUE);
    ASSERT_TRUE(animation->IsTimerRunning());
    bar->DestroyWindow();
    EXPECT_TRUE(animation->GetFades().empty());
    EXPECT_FALSE(animation->IsTimerRunning());
    EXPECT_FALSE(animation->HasImage());
}

// A redraw of the whole bar drops the image, and with it the fades that would copy from it; the
// next paint shows the new appearance at once.
TEST_F(AnimationTest, AWholeRedrawDuringAFadeDropsTheFades)
{
    bar->colour = kOld;
    bar->SetAnimationEnabled(TRUE);
    Paint();
    bar->colour = kNew;
    bar->Redraw(&kButton, TRUE);
    ASSERT_TRUE(animation->IsTimerRunning());
    bar->Redraw(nullptr, TRUE);
    EXPECT_TRUE(animation->GetFades().empty());
    EXPECT_FALSE(animation->IsTimerRunning());
    bar->UpdateWindow();
    EXPECT_EQ(kNew, ScreenAt(bar.bar, 30, 10));
    EXPECT_EQ(kNew, ScreenAt(bar.bar, 100, 10));
}
