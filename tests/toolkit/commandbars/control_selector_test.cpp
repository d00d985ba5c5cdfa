// The grid picker: highlighting by cell edges, growth by dragging past the edge up to the maximum,
// the chosen size on release, the owner's change notification, and its persisted keys.
#include <gtest/gtest.h>

#include <vector>

#include "tests/common/named_store.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/commandbars/host/bar_test_host.h"
#include "toolkit/base/color_manager.h"
#include "toolkit/commandbars/command_bar_save_list.h"
#include "toolkit/commandbars/control_selector.h"
#include "toolkit/commandbars/controls.h"

using namespace bar_host;

namespace
{
class CountingSelector : public CQTKControlSelector
{
public:
    void Execute() override { ++executed; }
    int executed = 0;
};

class SelectorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureToolkitServices();
        ASSERT_TRUE(owner.CreateOwner());
        ASSERT_TRUE(bar->CreateChild(&owner, CRect(0, 0, 400, 300)));
        owner.answer = [this](UINT message, WPARAM, LPARAM lParam, LRESULT&) {
            if (message == QTK_WM_CONTROL_NOTIFY && lParam)
                codes.push_back(reinterpret_cast<NMHDR*>(lParam)->code);
            return false;
        };
        selector = new CountingSelector();
        selector->ItemSize = CSize(20, 20);
        bar->GetControls()->InsertWithId(selector, 300);
        selector->OnCalcDynamicSize(0);
        selector->SetRect(CRect(10, 10, 110, 90));
        codes.clear();
    }
    void TearDown() override { owner.answer = nullptr; }

    HostOwner owner;
    BarHolder bar;
    CountingSelector* selector = nullptr;
    std::vector<UINT> codes;
};
}  // namespace

TEST_F(SelectorTest, HighlightCountsTheCellsWhoseEdgesLieBeforeThePointer)
{
    EXPECT_EQ(CSize(5, 4), selector->Grid);
    EXPECT_EQ(CSize(100, 80), selector->MeasureSize(nullptr));
    struct Row
    {
        CPoint point;
        CSize highlight;
    } rows[] = {
        {CPoint(10, 10), CSize(0, 0)},  {CPoint(11, 11), CSize(1, 1)}, {CPoint(30, 30), CSize(1, 1)},
        {CPoint(31, 31), CSize(2, 2)},  {CPoint(55, 35), CSize(3, 2)}, {CPoint(500, 500), CSize(5, 4)},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.highlight, selector->HighlightAt(row.point)) << row.point.x << "," << row.point.y;
    selector->OnMouseMove(CPoint(55, 35));
    selector->OnMouseMove(CPoint(56, 36));   // same cells: no second notification
    EXPECT_EQ(CSize(3, 2), selector->Highlighted);
    EXPECT_EQ(std::vector<UINT>{QTK_CN_SELECTOR_CHANGED}, codes);
}

TEST_F(SelectorTest, DragGrowsTheGridUpToTheMaximumAndReleaseChoosesTheHighlight)
{
    EXPECT_FALSE(selector->GrowTo(CPoint(60, 60)));   // inside: no growth
    EXPECT_TRUE(selector->GrowTo(CPoint(10 + 7 * 20 + 5, 10 + 5 * 20 + 5)));
    EXPECT_EQ(CSize(8, 6), selector->Grid);
    EXPECT_EQ(CSize(8, 6), selector->Highlighted);
    EXPECT_TRUE(selector->GrowTo(CPoint(5000, 5000)));
    EXPECT_EQ(CSize(12, 12), selector->Grid);
    EXPECT_FALSE(selector->GrowTo(CPoint(9000, 9000)));
    EXPECT_EQ(CSize(12, 12), selector->Grid);

    selector->OnMouseMove(CPoint(55, 35));
    selector->OnLButtonUp(CPoint(55, 35));
    EXPECT_EQ(CSize(3, 2), selector->Chosen);
    EXPECT_EQ(1, selector->executed);
    // Without a highlight a release chooses nothing.
    selector->OnMouseMove(CPoint(0, 0));
    selector->OnLButtonUp(CPoint(0, 0));
    EXPECT_EQ(1, selector->executed);
    // The next layout shows the configured grid again.
    selector->OnCalcDynamicSize(0);
    EXPECT_EQ(CSize(5, 4), selector->Grid);
    EXPECT_EQ(CSize(0, 0), selector->Highlighted);
}

TEST_F(SelectorTest, GridKeysPersistAndCopy)
{
    selector->ItemsCount = CSize(6, 3);
    selector->ItemsMax = CSize(8, 9);
    CommandBarsExchangeParam param;
    auto values = std::make_shared<NamedStore::Values>();
    NamedStore* out = new NamedStore(values, L"S", FALSE);
    out->m_pContext = &param;
    selector->DoPropExchange(out);
    out->InternalRelease();
    EXPECT_EQ(L"6,3", (*values)[L"S\\ItemsCount"]);
    EXPECT_EQ(L"8,9", (*values)[L"S\\ItemsMax"]);
    CQTKControlSelector* loaded = new CQTKControlSelector();
    NamedStore* in = new NamedStore(values, L"S", TRUE);
    in->m_pContext = &param;
    loaded->DoPropExchange(in);
    in->InternalRelease();
    EXPECT_EQ(CSize(6, 3), loaded->ItemsCount);
    EXPECT_EQ(CSize(8, 9), loaded->ItemsMax);
    EXPECT_EQ(selector->ItemSize, loaded->ItemSize);
    CQTKControl* clone = loaded->Clone();
    EXPECT_EQ(CSize(8, 9), static_cast<CQTKControlSelector*>(clone)->ItemsMax);
    clone->InternalRelease();
    loaded->InternalRelease();
}

// A grid far larger than its bar's window (possible in memory; loading holds grids to what a
// screen shows) paints only the cells inside the paint area, and cells of a size no screen holds
// are measured without overflowing.
TEST_F(SelectorTest, APaintDrawsOnlyTheCellsInsideThePaintAreaAndHugeCellsDoNotOverflow)
{
    class CellCounter : public CQTKControlSelector
    {
    public:
        void DrawItem(CDC*, CRect, COLORREF) override { ++cells; }
        int cells = 0;
    };
    CellCounter* huge = new CellCounter();
    huge->ItemSize = CSize(20, 20);
    bar->GetControls()->InsertWithId(huge, 301);
    huge->Grid = CSize(400, 400);
    huge->SetRect(CRect(0, 0, 8000, 8000));
    DibCanvas canvas(200, 100, RGB(1, 2, 3));
    CDC dc;
    dc.Attach(canvas.dc());
    huge->Draw(&dc);
    // Ten by five cells fill the canvas; the row and column cut at its edges may be drawn too.
    EXPECT_GE(huge->cells, 10 * 5);
    EXPECT_LE(huge->cells, 11 * 6);
    EXPECT_EQ(GetIndexedColor(COLOR_WINDOW), canvas.At(190, 90)) << "the last visible cell is painted";

    huge->ItemSize = CSize(2000000000, 2000000000);
    huge->Grid = CSize(3, 3);
    const CSize size = huge->MeasureSize(nullptr);
    EXPECT_GE(size.cx, 0);
    EXPECT_LE(size.cx, QTK_PERSIST_MAX_EXTENT);
    EXPECT_GE(size.cy, 0);
    EXPECT_LE(size.cy, QTK_PERSIST_MAX_EXTENT);
    EXPECT_EQ(CSize(1, 1), huge->HighlightAt(CPoint(5, 5)));
    huge->cells = 0;
    huge->Draw(&dc);
    EXPECT_EQ(1, huge->cells) << "one cell covers the whole canvas";
    dc.Detach();
}
