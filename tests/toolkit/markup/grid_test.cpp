// The grid written as markup: cells from the attached properties, column and row sizes from
// pixel, Auto and star lengths (span requests, star limits, the shrink step), the width above
// which stars count as Auto, the length text, hostile indices and spans, and automation.
#include <gtest/gtest.h>

#include <sstream>

#include "dispatch_test_support.h"
#include "markup_test_support.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "toolkit/images/markup_seams.h"
#include "toolkit/markup/core/markup_context.h"
#include "toolkit/markup/elements/grid.h"
#include "toolkit/markup/elements/layout_panels.h"

namespace
{
std::string Narrow(const std::wstring& text)
{
    // Keeps only the low byte of each wide character; it is used only to print the ASCII markup
    // and names in messages.
    return std::string(text.begin(), text.end());
}

std::string Describe(const std::vector<RECT>& rects)
{
    // Joins all rectangles into one string so that a mismatch prints every one of them.
    std::ostringstream out;
    for (const RECT& r : rects)
        out << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
    return out.str();
}

// A tree built from markup text through the entry points, laid out and drawn into a DIB.
struct Shown
{
    // Registers the test types, parses the markup and renders it straight away, so the children's
    // final rectangles are ready as soon as construction ends.
    Shown(const std::wstring& text, int width, int height) : canvas(width, height, RGB(255, 255, 255))
    {
        RegisterMarkupTestTypes();
        context = CreateMarkupContext(nullptr, FALSE);
        root = ParseMarkupText(context, text.c_str());
        Render();
    }
    ~Shown()
    {
        // The element is released before the context that built it.
        ReleaseMarkupElement(root);
        ReleaseMarkupContextReference(context);
    }
    void Render()
    {
        // A failed parse leaves root null. Rendering is skipped so the tests can still assert on
        // the null root.
        if (!root)
            return;
        const RECT all = {0, 0, canvas.width(), canvas.height()};
        RenderMarkupElement(root, canvas.dc(), &all);
    }
    // Null when the root is not a grid. ChildRects checks that on every pass through its loop.
    CQTKMarkupGrid* Grid() { return MarkupTypeCast<CQTKMarkupGrid>(root); }
    CQTKMarkupUIElement* Child(int index)
    {
        return static_cast<CQTKMarkupUIElement*>(Grid()->GetChildren()->GetItem(index));
    }
    std::vector<RECT> ChildRects()
    {
        std::vector<RECT> rects;
        for (int i = 0; Grid() && i < Grid()->GetChildren()->GetCount(); ++i)
            rects.push_back(Child(i)->GetFinalRect());
        return rects;
    }

    DibCanvas canvas;
    CQTKMarkupContext* context = nullptr;
    CQTKMarkupUIElement* root = nullptr;
};

std::wstring Columns(const std::wstring& definitions)
{
    return L"<Grid.ColumnDefinitions>" + definitions + L"</Grid.ColumnDefinitions>";
}

struct GridCase
{
    const char* what;
    std::wstring markup;
    int width, height;
    std::vector<RECT> expected;
};

// Three 100-pixel columns and rows 30 and 40 tall, so every clamped cell lands on a rectangle that
// can be worked out by hand.
const wchar_t kThreeByTwo[] =
    L"<Grid.ColumnDefinitions><ColumnDefinition Width='100'/><ColumnDefinition Width='100'/>"
    L"<ColumnDefinition Width='100'/></Grid.ColumnDefinitions>"
    L"<Grid.RowDefinitions><RowDefinition Height='30'/><RowDefinition Height='40'/></Grid.RowDefinitions>";
}  // namespace

TEST(MarkupGrid, ChildRectanglesFollowTheColumnAndRowSizing)
{
    EnsureMarkupToolkit();
    // Worked example for Auto, *, 2* at 400: the Auto column takes its 100-wide child, and the
    // remaining 300 splits 1:2 into 100 and 200. With MinWidth 300 the shrink step keeps 300 and
    // leaves 100. With MaxWidth 50 the second star stops at 50, and the first keeps only half of
    // 400, 200. A 90-wide span over two Auto columns gives each 45, so column 1 starts at 45.
    // Column 5 clamps to column 2, and span 10 from column 1 clamps to two columns.
    const std::vector<GridCase> cases = {
        {"no definitions: every child over the whole grid",
         L"<Grid><Border Width='50' Height='20'/><Border/></Grid>", 200, 100, {{0, 0, 200, 100}, {0, 0, 200, 100}}},
        {"Auto, *, 2* at 400 with a 100-wide child in the Auto column",
         L"<Grid>" + Columns(L"<ColumnDefinition Width='Auto'/><ColumnDefinition Width='*'/>"
                             L"<ColumnDefinition Width='2*'/>") +
             L"<Border Width='100' Height='10'/><Border Grid.Column='1'/><Border Grid.Column='2'/></Grid>",
         400, 100, {{0, 0, 100, 100}, {100, 0, 200, 100}, {200, 0, 400, 100}}},
        {"two stars, the second with MaxWidth 50: 150 px stay empty",
         L"<Grid>" + Columns(L"<ColumnDefinition/><ColumnDefinition MaxWidth='50'/>") +
             L"<Border/><Border Grid.Column='1'/></Grid>",
         400, 100, {{0, 0, 200, 100}, {200, 0, 250, 100}}},
        {"two stars, the first with MinWidth 300: the shrink step leaves 300 and 100",
         L"<Grid>" + Columns(L"<ColumnDefinition MinWidth='300'/><ColumnDefinition/>") +
             L"<Border/><Border Grid.Column='1'/></Grid>",
         400, 100, {{0, 0, 300, 100}, {300, 0, 400, 100}}},
        {"a child 90 wide spanning two Auto columns gives each 45",
         L"<Grid>" + Columns(L"<ColumnDefinition Width='Auto'/><ColumnDefinition Width='Auto'/>") +
             L"<Border Grid.ColumnSpan='2' Width='90' Height='10'/><Border Grid.Column='1'/></Grid>",
         400, 100, {{0, 0, 90, 100}, {45, 0, 90, 100}}},
        {"Auto rows take their content, star rows share the rest",
         L"<Grid><Grid.RowDefinitions><RowDefinition Height='Auto'/><RowDefinition/></Grid.RowDefinitions>"
         L"<Border Height='25'/><Border Grid.Row='1'/></Grid>",
         100, 100, {{0, 0, 100, 25}, {0, 25, 100, 100}}},
        {"column 5 of three lands in the last; span 10 from column 1 spans two",
         std::wstring(L"<Grid>") + kThreeByTwo + L"<Border Grid.Column='5'/><Border Grid.Column='1' Grid.ColumnSpan='10'/></Grid>",
         400, 100, {{200, 0, 300, 30}, {100, 0, 300, 30}}},
        // Indices and spans from hostile markup stay inside the definitions.
        {"negative, huge and extreme cells and spans are clamped",
         std::wstring(L"<Grid>") + kThreeByTwo +
             L"<Border Grid.Column='-5' Grid.Row='-5'/>"
             L"<Border Grid.Column='2147483647' Grid.Row='2147483647'/>"
             L"<Border Grid.Column='1' Grid.ColumnSpan='0' Grid.RowSpan='0'/>"
             L"<Border Grid.Column='1' Grid.ColumnSpan='-3' Grid.RowSpan='-1'/>"
             L"<Border Grid.Column='1' Grid.ColumnSpan='2147483647' Grid.RowSpan='2147483647'/>"
             L"<Border Grid.Column='-2147483648' Grid.Row='1' Grid.ColumnSpan='2147483647'/></Grid>",
         400, 100,
         {{0, 0, 100, 30}, {200, 30, 300, 70}, {100, 0, 200, 30}, {100, 0, 200, 30}, {100, 0, 300, 70},
          {0, 30, 300, 70}}},
    };
    for (const GridCase& c : cases) {
        // Each case builds a fresh tree, so no layout state carries over between cases.
        Shown shown(c.markup, c.width, c.height);
        // If the parse fails, the message also carries the build error.
        ASSERT_NE(nullptr, shown.root) << c.what << ": " << Narrow(MarkupBuildError(c.markup.c_str()));
        EXPECT_EQ(Describe(c.expected), Describe(shown.ChildRects())) << c.what;
    }
}

TEST(MarkupGrid, MeasuringAsksForTheContentAndTreatsStarsAsAutoAbove32000)
{
    EnsureMarkupToolkit();
    // Ten items, each 40 pixels wide and 10 high.
    std::wstring wrap = L"<WrapPanel ItemWidth='40'>";
    for (int i = 0; i < 10; ++i)
        wrap += L"<Border Height='10'/>";
    wrap += L"</WrapPanel>";
    const std::wstring twoStars = L"<Grid>" + Columns(L"<ColumnDefinition/><ColumnDefinition/>") + wrap + L"</Grid>";
    struct
    {
        int available;
        SIZE desired;
    } rows[] = {
        // Above the threshold the wrap panel gets unbounded width: one line of ten items.
        {40000, {400, 10}},
        {32001, {400, 10}},
        // At or below it the star column is resolved first: 200 wide, two lines.
        {400, {200, 20}},
        {100, {40, 100}},
    };
    for (const auto& row : rows) {
        Shown shown(twoStars, 10, 10);
        ASSERT_NE(nullptr, shown.root);
        // Measured with the given width and a height of 100. At 400 each star is 200 wide, which
        // fits five items per line: two lines, 20 high. At 100 each star is 50, which fits one
        // item per line: ten lines, 100 high, 40 wide.
        const SIZE desired = MeasureMarkupElement(shown.root, row.available, 100);
        EXPECT_EQ(row.desired.cx, desired.cx) << row.available;
        EXPECT_EQ(row.desired.cy, desired.cy) << row.available;
    }
    // Without definitions the grid asks for its largest child; star rows never spread height.
    Shown plain(L"<Grid><Border Width='50' Height='20'/><Border Width='30' Height='40'/></Grid>", 10, 10);
    // The width comes from the first child's 50 and the height from the second child's 40.
    const SIZE largest = MeasureMarkupElement(plain.root, 500, 500);
    EXPECT_EQ(50, largest.cx);
    EXPECT_EQ(40, largest.cy);
    Shown rowsOnly(L"<Grid><Grid.RowDefinitions><RowDefinition/><RowDefinition/></Grid.RowDefinitions>"
                   L"<Border Height='20'/><Border Grid.Row='1' Height='15'/></Grid>",
                   10, 10);
    // The star rows stack their content heights: 20 + 15 = 35.
    EXPECT_EQ(35, MeasureMarkupElement(rowsOnly.root, 500, 500).cy);
}

TEST(MarkupGrid, LengthTextAndAttachedPropertyElements)
{
    EnsureMarkupToolkit();
    // Auto is matched without regard to case.
    for (LPCWSTR spelling : {L"Auto", L"auto", L"AUTO"}) {
        Shown shown(L"<Grid>" + Columns(std::wstring(L"<ColumnDefinition Width='") + spelling + L"'/><ColumnDefinition/>") +
                        L"<Border Width='100'/><Border Grid.Column='1'/></Grid>",
                    400, 100);
        ASSERT_NE(nullptr, shown.root) << Narrow(spelling);
        EXPECT_EQ("(0,0,100,100)(100,0,400,100)", Describe(shown.ChildRects())) << Narrow(spelling);
    }
    // A leading space, trailing letters, a non-numeric star factor, a unit suffix and empty text
    // each make the build fail.
    for (LPCWSTR bad : {L" Auto", L"Autos", L"x*", L"12px", L""}) {
        const std::wstring text = L"<Grid>" + Columns(std::wstring(L"<ColumnDefinition Width='") + bad + L"'/>") + L"</Grid>";
        EXPECT_NE(L"", MarkupBuildError(text.c_str())) << "'" << Narrow(bad) << "'";
    }
    // Trailing spaces, spaces around the star and fractional factors are all accepted.
    for (LPCWSTR good : {L"3*", L"3 * ", L"2.5*", L"120", L"120 "}) {
        const std::wstring text = L"<Grid>" + Columns(std::wstring(L"<ColumnDefinition Width='") + good + L"'/>") + L"</Grid>";
        EXPECT_EQ(L"", MarkupBuildError(text.c_str())) << "'" << Narrow(good) << "'";
    }

    // A Grid.Row property element directly in a grid sets it on that grid; in a child it is
    // refused; the attribute form on the child works.
    Shown direct(L"<Grid><Grid.Row>2</Grid.Row></Grid>", 10, 10);
    ASSERT_NE(nullptr, direct.root);
    // Reads the Grid.Row value that was set on the grid itself.
    EXPECT_EQ(2, MarkupIntValue(direct.root, CQTKMarkupGrid::m_pRowProperty, -1));
    EXPECT_EQ(L"Invalid use of dependency property Grid.Row",
              MarkupBuildError(L"<Grid><Border><Grid.Row>1</Grid.Row></Border></Grid>"));
    Shown attribute(L"<Grid><Border Grid.Row='1'/></Grid>", 10, 10);
    ASSERT_NE(nullptr, attribute.root);
    EXPECT_EQ(1, MarkupIntValue(attribute.Child(0), CQTKMarkupGrid::m_pRowProperty, -1));
}

TEST(MarkupGrid, HundredThousandColumnsLayOutInsideTheirCollection)
{
    EnsureMarkupToolkit();
    std::wstring text = L"<Grid><Grid.ColumnDefinitions>";
    for (int i = 0; i < 100000; ++i)
        text += L"<ColumnDefinition Width='1'/>";
    // Column 99999 is the last one. The extreme index and span clamp to it, and -1 with span 3
    // starts at column 0 and covers three 1-pixel columns.
    text += L"</Grid.ColumnDefinitions><Border Grid.Column='99999'/><Border Grid.Column='2147483647' "
            L"Grid.ColumnSpan='2147483647'/><Border Grid.Column='-1' Grid.ColumnSpan='3'/></Grid>";
    Shown shown(text, 100, 50);
    ASSERT_NE(nullptr, shown.root);
    EXPECT_EQ(100000, shown.Grid()->GetColumnsInUse()->GetCount());
    // The canvas is only 100 wide, yet the columns total 100,000 pixels, so the last column lies
    // at 99999..100000, well past it.
    EXPECT_EQ("(99999,0,100000,50)(99999,0,100000,50)(0,0,3,50)", Describe(shown.ChildRects()));
}

TEST(MarkupGrid, AutomationReadsAndWritesDefinitionsAndCells)
{
    EnsureMarkupToolkit();
    Shown shown(L"<Grid>" + Columns(L"<ColumnDefinition Width='100'/><ColumnDefinition/>") +
                    L"<Grid.RowDefinitions><RowDefinition Height='Auto'/></Grid.RowDefinitions>"
                    L"<Border Height='20'/><Border Grid.Column='1' Height='20'/></Grid>",
                400, 100);
    ASSERT_NE(nullptr, shown.root);
    IDispatch* grid = shown.root->GetIDispatch(FALSE);
    IDispatch* column = shown.Grid()->GetColumnDefinitions()->GetItem(0)->GetIDispatch(FALSE);
    IDispatch* row = shown.Grid()->GetRowDefinitions()->GetItem(0)->GetIDispatch(FALSE);
    // Reads a property, checks its HRESULT inside, and returns the VT_I4 payload.
    auto get = [](IDispatch* target, LPCWSTR name) {
        DispatchCall call;
        DispatchInvoke(call, target, name, DISPATCH_PROPERTYGET);
        EXPECT_EQ(S_OK, call.hr) << Narrow(name);
        return call.result.lVal;
    };
    auto put = [](IDispatch* target, LPCWSTR name, long value) {
        DispatchCall call;
        DispatchInvoke(call, target, name, DISPATCH_PROPERTYPUT, {VarI4(value)});
        EXPECT_EQ(S_OK, call.hr) << Narrow(name);
    };
    DispatchCall count;
    DispatchInvoke(count, grid, L"ColumnDefinitions", DISPATCH_PROPERTYGET);
    // The grid's ColumnDefinitions property returns a dispatchable collection, which is then asked
    // for its Count.
    ASSERT_EQ(VT_DISPATCH, count.result.vt);
    EXPECT_EQ(2, get(count.result.pdispVal, L"Count"));
    EXPECT_EQ(100, get(column, L"Width"));
    // The checks read UnitType 1 for the pixel column and 0 for the Auto row.
    EXPECT_EQ(1, get(column, L"UnitType"));
    // A MaxWidth that was never set reads back as 2147483647.
    EXPECT_EQ(2147483647, get(column, L"MaxWidth"));
    EXPECT_EQ(0, get(row, L"UnitType"));
    put(row, L"MaxHeight", 77);
    EXPECT_EQ(77, get(row, L"MaxHeight"));
    // Column 0 becomes 150 wide; the change shows once the grid renders again.
    put(column, L"Width", 150);
    DispatchCall setColumn;
    // Moves the first child into column 1, so both children share that cell.
    DispatchInvoke(setColumn, grid, L"SetColumn", DISPATCH_METHOD, {VarDispatch(shown.Child(0)->GetIDispatch(FALSE)), VarI4(1)});
    EXPECT_EQ(S_OK, setColumn.hr);
    DispatchCall span;
    DispatchInvoke(span, grid, L"GetColumnSpan", DISPATCH_METHOD, {VarDispatch(shown.Child(0)->GetIDispatch(FALSE))});
    // Moving the child leaves its span at 1.
    EXPECT_EQ(1, span.result.lVal);
    shown.Render();
    // After the new render both children cover 150..400, and the Auto row is 20 high.
    EXPECT_EQ("(150,0,400,20)(150,0,400,20)", Describe(shown.ChildRects()));
    DispatchCall wrong;
    // Passing a column definition where an element is expected is refused as an invalid argument,
    // reported through the exception info.
    DispatchInvoke(wrong, grid, L"GetRow", DISPATCH_METHOD, {VarDispatch(column)});
    EXPECT_EQ(E_INVALIDARG, wrong.info.scode);
}

TEST(MarkupGrid, ADefinitionSitsInOneGridOnly)
{
    EnsureMarkupToolkit();
    const std::wstring two = L"<TestBox><Grid Name='a'>" + Columns(L"<ColumnDefinition Width='30'/>") +
                             L"</Grid><Grid Name='b'>" + Columns(L"<ColumnDefinition Width='70'/>") +
                             L"</Grid></TestBox>";
    Shown shown(two, 100, 50);
    ASSERT_NE(nullptr, shown.root);
    CQTKMarkupGrid* a = MarkupTypeCast<CQTKMarkupGrid>(shown.root->FindByName(L"a"));
    CQTKMarkupGrid* b = MarkupTypeCast<CQTKMarkupGrid>(shown.root->FindByName(L"b"));
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    IDispatch* taken = a->GetColumnDefinitions()->GetItem(0)->GetIDispatch(FALSE);
    IDispatch* columnsOfB = b->GetColumnDefinitions()->GetIDispatch(FALSE);
    // Added or inserted into the other grid, or again into its own: refused, nothing shared.
    for (LPCWSTR method : {L"Add", L"Insert"}) {
        for (CQTKMarkupGrid* target : {b, a}) {
            DispatchCall call;
            IDispatch* collection = target == b ? columnsOfB : a->GetColumnDefinitions()->GetIDispatch(FALSE);
            // Add takes the definition alone; Insert also takes index 0 ahead of it.
            if (method[0] == L'A')
                DispatchInvoke(call, collection, method, DISPATCH_METHOD, {VarDispatch(taken)});
            else
                DispatchInvoke(call, collection, method, DISPATCH_METHOD, {VarI4(0), VarDispatch(taken)});
            EXPECT_EQ(E_INVALIDARG, call.info.scode) << Narrow(method);
        }
    }
    EXPECT_EQ(1, a->GetColumnDefinitions()->GetCount());
    EXPECT_EQ(1, b->GetColumnDefinitions()->GetCount());
    // The definition's logical parent is grid a's collection, which is what ties it to that one
    // grid.
    EXPECT_EQ(a->GetColumnDefinitions(), a->GetColumnDefinitions()->GetItem(0)->GetLogicalParent());
    // Once let go it may join another grid.
    a->GetColumnDefinitions()->GetItem(0)->AddRef();
    CQTKMarkupAutoPtr free(a->GetColumnDefinitions()->GetItem(0));
    a->GetColumnDefinitions()->RemoveItem(0);
    DispatchCall add;
    DispatchInvoke(add, columnsOfB, L"Add", DISPATCH_METHOD, {VarDispatch(free->GetIDispatch(FALSE))});
    EXPECT_EQ(S_OK, add.hr);
    // Grid b now holds its own column and the one taken from a.
    EXPECT_EQ(2, b->GetColumnDefinitions()->GetCount());
}
