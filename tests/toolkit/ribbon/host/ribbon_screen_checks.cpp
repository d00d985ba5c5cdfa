// The ribbon tests' checks of what a screenshot shows (declared in ribbon_host.h); test-only, as
// they report through the test framework, which the benchmarks that share the host do not link.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/toolkit/ribbon/host/ribbon_host.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_group.h"
#include "toolkit/ribbon/ribbon_groups.h"
#include "toolkit/ribbon/ribbon_tab.h"

namespace ribbon_host
{
// Finds the largest one-colour square with dynamic programming over the clipped area, keeping only
// two rows. A pixel extends a square only when its left, upper and upper-left neighbours have its
// colour; its side is then one more than the smallest of the three squares ending at those
// neighbours. Example: in a 3 x 3 block of one colour, the first row and column score 1, (1,1)
// scores 2 and the bottom-right corner scores 3.
int LargestSolidSquare(const screen_shots::Shot& shot, const RECT& area)
{
    // The area is clipped to the shot, so negative or overhanging coordinates are harmless. An
    // empty shot, or a clipped area with no width or height, answers 0.
    const int left = std::max(0, static_cast<int>(area.left)), top = std::max(0, static_cast<int>(area.top));
    const int right = std::min(shot.width, static_cast<int>(area.right));
    const int bottom = std::min(shot.height, static_cast<int>(area.bottom));
    if (shot.empty() || right <= left || bottom <= top)
        return 0;
    // For each pixel, the side of the largest one-colour square whose bottom-right corner it is.
    const int w = right - left;
    std::vector<int> previous(w, 0), current(w, 0);
    int best = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const int i = x - left;
            const COLORREF c = shot.at(x, y);
            int side = 1;
            if (i > 0 && y > top && shot.at(x - 1, y) == c && shot.at(x, y - 1) == c && shot.at(x - 1, y - 1) == c)
                side = 1 + std::min({previous[i], current[i - 1], previous[i - 1]});
            current[i] = side;
            best = std::max(best, side);
        }
        // After the swap, current holds the row before last, but every entry is written before it
        // is read: current[i - 1] is always one written earlier in the same row.
        previous.swap(current);
    }
    return best;
}

// Answers nothing without a ribbon, a selected tab or a ribbon window. Group rectangles are in
// ribbon client coordinates and are moved by the ribbon's client origin on the screen minus the
// shot window's screen corner. Example: a client origin of (100, 130) and a window at (92, 100)
// put a group at (4, 25) at (12, 55).
std::vector<RECT> GroupAreasInShot(const screen_shots::Shot& shot, CQTKRibbonBar* pRibbon)
{
    std::vector<RECT> areas;
    CQTKRibbonTab* pTab = pRibbon ? pRibbon->GetSelectedTab() : nullptr;
    if (!pTab || !pRibbon->m_hWnd)
        return areas;
    POINT origin = {0, 0};
    ::ClientToScreen(pRibbon->m_hWnd, &origin);
    CQTKRibbonGroups* pGroups = pTab->GetGroups();
    for (int g = 0; g < pGroups->GetCount(); ++g) {
        CQTKRibbonGroup* pGroup = pGroups->GetAt(g);
        CRect rc = pGroup->GetRect();
        if (!pGroup->IsVisible() || rc.IsRectEmpty())
            continue;
        rc.OffsetRect(origin.x - shot.window.left, origin.y - shot.window.top);
        areas.push_back(rc);
    }
    return areas;
}

// Each check reports through EXPECT and carries on, so one call lists every failure of the shot
// and still saves it. Each wide character of the page is narrowed to a char for the messages,
// which reads right for ASCII page names.
std::wstring SaveCheckedShot(const screen_shots::Shot& shot, const std::wstring& folder, const std::wstring& page,
                             const std::vector<RECT>& content, int nSide)
{
    const std::string label(page.begin(), page.end());
    EXPECT_FALSE(shot.empty()) << label << ": nothing was photographed";
    const RECT& rc = shot.window;
    // Shots without a window rectangle skip the on-screen check.
    if (rc.right > rc.left) {
        const int cx = ::GetSystemMetrics(SM_CXSCREEN), cy = ::GetSystemMetrics(SM_CYSCREEN);
        EXPECT_TRUE(rc.left >= 0 && rc.top >= 0 && rc.right <= cx && rc.bottom <= cy)
            << label << ": the window (" << rc.left << ", " << rc.top << ")-(" << rc.right << ", " << rc.bottom
            << ") reaches past the " << cx << " x " << cy << " screen";
    }
    // With the default nSide of 40, a 39-pixel solid square passes and a 40-pixel one fails.
    for (const RECT& area : content) {
        const int side = LargestSolidSquare(shot, area);
        EXPECT_LT(side, nSide) << label << ": one colour covers a " << side << "-pixel square in the area ("
                               << area.left << ", " << area.top << ")-(" << area.right << ", " << area.bottom << ")";
    }
    const std::wstring path = screen_shots::save(shot, L"ribbon", folder, page);
    EXPECT_FALSE(path.empty()) << label << ": not written";
    return path;
}
} // namespace ribbon_host
