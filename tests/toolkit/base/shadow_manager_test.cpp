/*
 * Checks the drop-shadow manager: the alpha and colour ramps of the strip pixel builder, the
 * system drop-shadow setting and the force flags, and how the bottom and right strip windows
 * follow an owner's position, visibility, size and destruction. The fixture starts the toolkit
 * services, creates one manager per test and releases it in TearDown. Find looks up a strip by
 * kind in the manager's list. The cascade test shows a later owner's strip being widened to meet
 * an earlier one and clipped by a region, and shows that removing one owner's shadows also unhooks
 * that owner.
 */
#include "toolkit/base/shadow_manager.h"

#include "tests/toolkit/base/toolkit_test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
RECT ScreenRect(HWND hwnd)
{
    RECT rc = {};
    ::GetWindowRect(hwnd, &rc);
    return rc;
}

::testing::AssertionResult RectIs(const RECT& rc, int l, int t, int r, int b)
{
    if (rc.left == l && rc.top == t && rc.right == r && rc.bottom == b)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << rc.left << "," << rc.top << ")-(" << rc.right << "," << rc.bottom
                                         << ")";
}

class ShadowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureToolkitServices();
        // The manager is created only after the services have started. TearDown drops the one
        // reference held here, which is the count of 1 that ShadowFollowsItsOwner expects once the
        // shadows are gone.
        m_manager = new CQTKShadowManager();
    }
    void TearDown() override { m_manager->InternalRelease(); }

    // Returns the first strip of the given kind, or null. The tests that call it create shadows
    // for a single owner, so the first match is that owner's strip.
    CQTKShadowManager::CShadowWnd* Find(int kind)
    {
        for (auto* s : m_manager->GetShadows())
            if (s->m_nKind == kind)
                return s;
        return nullptr;
    }
    CQTKShadowManager* m_manager = nullptr;
};
} // namespace

TEST(ShadowPixelsTest, StripAlphaRule)
{
    // A right strip 4 pixels wide and 20 tall, stored row by row with alpha in the top byte.
    // Beside the owner, at intensity 2, alpha is 120, and it drops by a quarter per column, so row
    // 10, column 3 gets 120 / 4 = 30. The top rows grow with j = row + 1, and the product reaches
    // the full 120 at row 4.
    std::vector<uint32_t> px(4 * 20);
    ASSERT_TRUE(QTKBuildShadowPixels(CQTKShadowManager::KindRight, 4, 20, RGB(0, 0, 0), 2, px.data()));
    EXPECT_EQ(120u, px[4 * 4 + 0] >> 24);  // next to the owner, below the top rows
    EXPECT_EQ(30u, px[4 * 10 + 3] >> 24);
    EXPECT_EQ(3u * 2 * 1 * 4, px[0] >> 24);  // top row, column 0: 3 s j (4 - c)
    ASSERT_TRUE(QTKBuildShadowPixels(CQTKShadowManager::KindRight, 4, 20, RGB(200, 100, 40), 1, px.data()));
    // Intensity 1 halves the full alpha to 60. The colour channels are scaled by the same fade
    // factor as the alpha, not by alpha / 255: at column 1 that factor is 45 / 60 = 3/4, so 200,
    // 100, 40 become 150, 75, 30.
    EXPECT_EQ(60u, px[4 * 4 + 0] >> 24);
    EXPECT_EQ((60u << 24) | (200u << 16) | (100u << 8) | 40u, px[4 * 5]);  // f = 1 next to the owner
    EXPECT_EQ((45u << 24) | (150u << 16) | (75u << 8) | 30u, px[4 * 5 + 1]);  // f = 3/4

    std::vector<uint32_t> narrow(6 * 4);
    ASSERT_TRUE(QTKBuildShadowPixels(CQTKShadowManager::KindBottom, 6, 4, 0, 2, narrow.data()));
    // Narrower than 9: only corner parts (k from the nearer end), no full-strength middle.
    EXPECT_EQ(3u * 2 * 1 * 4, narrow[0] >> 24);
    // In this 6-pixel-wide bottom strip, row 0 gets a ramp factor of 1 at column 0, 4 at column 3,
    // 2 at column 4 and 1 at column 5, each multiplied by 3 x 2 x (4 - row).
    EXPECT_EQ(3u * 2 * 4 * 4, narrow[3] >> 24);
    EXPECT_EQ(3u * 2 * 2 * 4, narrow[4] >> 24);
    EXPECT_EQ(3u * 2 * 1 * 4, narrow[5] >> 24);
    std::vector<uint32_t> wide(20 * 4);
    ASSERT_TRUE(QTKBuildShadowPixels(CQTKShadowManager::KindBottom, 20, 4, 0, 2, wide.data()));
    // At width 20, middle column 10 is at full strength on row 0 (120). Alpha falls with distance
    // from the owner, down to 2 x 15 x (4 - 3) = 30 on the last row.
    EXPECT_EQ(120u, wide[10] >> 24);
    EXPECT_EQ(30u, wide[3 * 20 + 10] >> 24);
    uint32_t corner = 0;
    ASSERT_TRUE(QTKBuildShadowPixels(CQTKShadowManager::KindCorner, 1, 1, 0, 2, &corner));
    EXPECT_EQ(120u, corner >> 24);
    EXPECT_FALSE(QTKBuildShadowPixels(CQTKShadowManager::KindCorner, 70000, 70000, 0, 2, &corner));
}

TEST_F(ShadowTest, NoShadowsWhenTheSystemSettingIsOff)
{
    BOOL saved = FALSE;
    ::SystemParametersInfoW(SPI_GETDROPSHADOW, 0, &saved, 0);
    ::SystemParametersInfoW(SPI_SETDROPSHADOW, 0, reinterpret_cast<void*>(FALSE), 0);
    BOOL now = TRUE;
    ::SystemParametersInfoW(SPI_GETDROPSHADOW, 0, &now, 0);
    TestWindow owner(WS_POPUP | WS_VISIBLE, 0, 200, 100, 100, 50);
    if (!now)
    {
        m_manager->CreateShadowsFor(owner.hwnd(), nullptr, 0);
        EXPECT_TRUE(m_manager->GetShadows().empty());
    }
    ::SystemParametersInfoW(SPI_SETDROPSHADOW, 0, reinterpret_cast<void*>(static_cast<INT_PTR>(saved)), 0);
    m_manager->m_dwFlags = CQTKShadowManager::FlagForceAndLight | CQTKShadowManager::FlagExclude;
    m_manager->CreateShadowsForRect(10, 10, 50, 50, owner.hwnd());
    EXPECT_EQ(2u, m_manager->GetShadows().size());
    m_manager->RemoveShadowsOf(owner.hwnd());
    EXPECT_TRUE(m_manager->GetShadows().empty());
}

namespace
{
// An older client of the owner: the dispatch reaches it after the shadows, which remove
// themselves while that same dispatch runs.
class DestroyWatcher : public CQTKHookManagerHookAble
{
public:
    int OnHookMessage(HWND, UINT message, WPARAM&, LPARAM&, LRESULT&) override
    {
        if (message == WM_DESTROY)
            ++destroys;
        // The message is left unhandled so its dispatch carries on. destroys counts how many times
        // WM_DESTROY reached this client.
        return HookNotHandled;
    }
    int destroys = 0;
};
} // namespace

TEST_F(ShadowTest, ShadowFollowsItsOwner)
{
    m_manager->m_dwFlags = CQTKShadowManager::FlagForceAndLight;
    TestWindow owner(WS_POPUP | WS_VISIBLE, 0, 200, 100, 100, 50);
    ASSERT_NE(nullptr, owner.hwnd());
    DestroyWatcher watcher;
    HookManagerInstance()->AttachClient(owner.hwnd(), &watcher);
    m_manager->CreateShadowsFor(owner.hwnd(), nullptr, 0);
    ASSERT_EQ(2u, m_manager->GetShadows().size());
    CQTKShadowManager::CShadowWnd* bottom = Find(CQTKShadowManager::KindBottom);
    CQTKShadowManager::CShadowWnd* right = Find(CQTKShadowManager::KindRight);
    ASSERT_TRUE(bottom && right);
    const int t = m_manager->GetThickness();
    // The owner spans (200,100)-(300,150). The bottom strip lies under it, shifted right by the
    // thickness t. The right strip lies beside it, starting t below the owner's top and ending at
    // its bottom.
    EXPECT_TRUE(RectIs(ScreenRect(bottom->GetSafeHwnd()), 200 + t, 150, 300 + t, 150 + t));
    EXPECT_TRUE(RectIs(ScreenRect(right->GetSafeHwnd()), 300, 100 + t, 300 + t, 150));
    if (m_manager->IsAlphaShadows()) {
        EXPECT_TRUE(::GetWindowLongW(right->GetSafeHwnd(), GWL_EXSTYLE) & WS_EX_LAYERED);
    }
    EXPECT_TRUE(::IsWindowVisible(right->GetSafeHwnd()));
    // A point inside the right strip reports HTTRANSPARENT, so mouse input passes through the
    // strip.
    EXPECT_EQ(HTTRANSPARENT, ::SendMessageW(right->GetSafeHwnd(), WM_NCHITTEST, 0, MAKELPARAM(302, 120)));
    EXPECT_TRUE(HookManagerInstance()->IsWindowHooked(owner.hwnd()));

    ::ShowWindow(owner.hwnd(), SW_HIDE);
    EXPECT_FALSE(::IsWindowVisible(right->GetSafeHwnd()));
    EXPECT_FALSE(::IsWindowVisible(bottom->GetSafeHwnd()));
    ::ShowWindow(owner.hwnd(), SW_SHOWNA);
    EXPECT_TRUE(::IsWindowVisible(right->GetSafeHwnd()));

    // Growing the owner by 10 across and 5 down moves each strip's far edges by the same amounts:
    // the bottom strip now ends at x 310+t and starts at y 155.
    m_manager->FollowOwnerResize(owner.hwnd(), 10, 5);
    EXPECT_TRUE(RectIs(ScreenRect(bottom->GetSafeHwnd()), 200 + t, 155, 310 + t, 155 + t));
    EXPECT_TRUE(RectIs(ScreenRect(right->GetSafeHwnd()), 310, 100 + t, 310 + t, 155));

    const HWND rightWnd = right->GetSafeHwnd();
    // The two strips and the fixture's own reference make 3.
    EXPECT_EQ(3, m_manager->GetRefCount());  // each shadow holds the manager
    owner.Destroy();
    EXPECT_EQ(1, watcher.destroys);
    EXPECT_TRUE(m_manager->GetShadows().empty());
    EXPECT_FALSE(::IsWindow(rightWnd));
    EXPECT_EQ(1, m_manager->GetRefCount());  // the shadows were deleted once the dispatch ended
}

TEST_F(ShadowTest, CascadedShadowsAreMergedAndClipped)
{
    m_manager->m_dwFlags = CQTKShadowManager::FlagForceAndLight;
    TestWindow first(WS_POPUP | WS_VISIBLE, 0, 100, 100, 100, 200);
    TestWindow second(WS_POPUP | WS_VISIBLE, 0, 199, 150, 100, 50);
    m_manager->CreateShadowsFor(first.hwnd(), nullptr, 7);
    m_manager->CreateShadowsFor(second.hwnd(), nullptr, 7);
    ASSERT_EQ(4u, m_manager->GetShadows().size());
    CQTKShadowManager::CShadowWnd* secondBottom = nullptr;
    for (auto* s : m_manager->GetShadows())
        if (s->m_hOwner == second.hwnd() && s->m_nKind == CQTKShadowManager::KindBottom)
            secondBottom = s;
    ASSERT_NE(nullptr, secondBottom);
    const int t = m_manager->GetThickness();
    // The second bottom strip starts where the first right strip ends: it is extended to the
    // left to merge, and the first popup's area is cut out of it.
    RECT rc = ScreenRect(secondBottom->GetSafeHwnd());
    // The strip's usual left edge, 199 + t, moves left by 2t + 1 to reach the first popup's right
    // strip. Its right edge stays at the second owner's right edge plus t, which is 299 + t.
    EXPECT_EQ(199 + t - (2 * t + 1), rc.left);
    EXPECT_EQ(303 - 4 + t, rc.right);
    EXPECT_TRUE(secondBottom->m_bHasRegion);
    m_manager->RemoveShadowsOf(first.hwnd());
    EXPECT_EQ(2u, m_manager->GetShadows().size());
    EXPECT_FALSE(HookManagerInstance()->IsWindowHooked(first.hwnd()));
    m_manager->RemoveShadowsOf(second.hwnd());
    EXPECT_TRUE(m_manager->GetShadows().empty());
}
