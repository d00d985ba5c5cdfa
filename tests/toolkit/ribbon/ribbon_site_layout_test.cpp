// The manager lays its site out again when the backstage view closes, a toolbar changes and so on:
// a site that is no class-library frame learns of it through WM_SIZE with its client size, as a
// resize would tell it, so that its own layout code runs.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/window.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "toolkit/commandbars/command_bars.h"

namespace
{
// A plain top-level window (no frame) that records the WM_SIZE messages it gets.
class PlainSite : public CWnd
{
public:
    ~PlainSite() override
    {
        if (m_hWnd)
            DestroyWindow();
    }
    BOOL CreateSite(int cx, int cy)
    {
        static LPCWSTR name = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1));
        return CreateEx(0, name, L"Plain site", WS_POPUP | WS_CAPTION | WS_VISIBLE, 60, 60, cx, cy, nullptr, nullptr);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_SIZE) {
            sizes.push_back({wParam, lParam});
            if (onSize)
                onSize();
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    struct Size
    {
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Size> sizes;
    std::function<void()> onSize;
};

TEST(RibbonSiteLayout, ASiteThatIsNoFrameGetsWMSizeWithItsClientSize)
{
    EnsureToolkitServices();
    struct Row
    {
        const char* name;
        int cx, cy;
    };
    const Row rows[] = {
        {"small", 320, 120},
        {"wide", 700, 160},
        {"tall", 260, 420},
    };
    for (const Row& row : rows) {
        PlainSite site;
        ASSERT_TRUE(site.CreateSite(row.cx, row.cy)) << row.name;
        CQTKCommandBars manager;
        manager.SiteWindow = &site;
        CRect client;
        site.GetClientRect(&client);
        ASSERT_GT(client.Width(), 0) << row.name;
        site.sizes.clear();

        EXPECT_TRUE(manager.RecalcFrameLayout(FALSE)) << row.name;
        ASSERT_EQ(1u, site.sizes.size()) << row.name;
        EXPECT_EQ(static_cast<WPARAM>(SIZE_RESTORED), site.sizes[0].wParam) << row.name;
        EXPECT_EQ(client.Width(), LOWORD(site.sizes[0].lParam)) << row.name;
        EXPECT_EQ(client.Height(), HIWORD(site.sizes[0].lParam)) << row.name;
        manager.SiteWindow = nullptr;
    }
}

TEST(RibbonSiteLayout, WithoutALiveSiteNothingIsLaidOut)
{
    EnsureToolkitServices();
    CQTKCommandBars manager;
    EXPECT_FALSE(manager.RecalcFrameLayout(FALSE)) << "no site";
    PlainSite unborn;  // never created: no window to tell
    manager.SiteWindow = &unborn;
    EXPECT_FALSE(manager.RecalcFrameLayout(FALSE)) << "a site without a window";
    EXPECT_TRUE(unborn.sizes.empty());
    manager.SiteWindow = nullptr;
}

TEST(RibbonSiteLayout, ASizeHandlerThatAsksForTheLayoutAgainGetsOneWMSize)
{
    EnsureToolkitServices();
    PlainSite site;
    ASSERT_TRUE(site.CreateSite(480, 200));
    CQTKCommandBars manager;
    manager.SiteWindow = &site;
    int nested = 0;
    BOOL nestedResult = FALSE;
    site.onSize = [&]() {
        if (nested < 5) {
            ++nested;
            nestedResult = manager.RecalcFrameLayout(FALSE);
        }
    };
    site.sizes.clear();
    EXPECT_TRUE(manager.RecalcFrameLayout(FALSE));
    site.onSize = nullptr;
    EXPECT_EQ(1u, site.sizes.size());
    EXPECT_EQ(1, nested);
    EXPECT_TRUE(nestedResult) << "the inner layout still lays the bars out";
    // Once the first has returned, a later layout tells the site again.
    site.sizes.clear();
    EXPECT_TRUE(manager.RecalcFrameLayout(FALSE));
    EXPECT_EQ(1u, site.sizes.size());
    manager.SiteWindow = nullptr;
}
} // namespace
