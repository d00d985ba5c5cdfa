// The stacking, docking, wrapping, uniform-grid and canvas panels written as markup: the
// rectangles they give their children, the sizes they ask for, drawing and mouse order where
// children overlap, and counts that reach the 32-bit limit or go negative.
#include <gtest/gtest.h>

#include <sstream>

#include "dispatch_test_support.h"
#include "markup_test_support.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "toolkit/images/markup_seams.h"
#include "toolkit/markup/core/markup_context.h"
#include "toolkit/markup/elements/layout_panels.h"

namespace
{
// White is the canvas fill, so it is what any pixel no child drew reads back as; Red and Blue are
// the Background values the overlap test writes.
const COLORREF White = RGB(255, 255, 255);
const COLORREF Red = RGB(255, 0, 0);
const COLORREF Blue = RGB(0, 0, 255);

// Converts each wide character to a char one at a time, so only plain ASCII text, such as the
// build errors printed on failure, comes through unchanged.
std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

// Concatenates "(left,top,right,bottom)" per rectangle with no separator, so comparing two such
// strings checks count, order and every edge at once. For example, two rectangles become
// "(0,0,200,20)(0,20,200,50)".
std::string Describe(const std::vector<RECT>& rects)
{
    std::ostringstream out;
    for (const RECT& r : rects)
        out << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
    return out.str();
}

// A tree built from markup text through the entry points, laid out and drawn into a DIB.
struct Shown
{
    // Types are registered before parsing. Layout only happens through the render over the whole
    // canvas, so GetFinalRect is meaningful only after it. On a parse failure root stays null and
    // nothing is drawn, which is why callers assert on root.
    Shown(LPCWSTR text, int width, int height) : canvas(width, height, White)
    {
        RegisterMarkupTestTypes();
        context = CreateMarkupContext(nullptr, FALSE);
        root = ParseMarkupText(context, text);
        if (root) {
            const RECT all = {0, 0, width, height};
            RenderMarkupElement(root, canvas.dc(), &all);
        }
    }
    // The element is released before the context it was parsed in; the canvas is destroyed after
    // this body runs.
    ~Shown()
    {
        ReleaseMarkupElement(root);
        ReleaseMarkupContextReference(context);
    }
    // The rectangles the panel gave its children, in child order.
    static std::vector<RECT> ChildRects(CQTKMarkupObject* object)
    {
        std::vector<RECT> rects;
        CQTKMarkupPanel* panel = MarkupTypeCast<CQTKMarkupPanel>(object);
        if (!panel)
            return rects;
        for (int i = 0; i < panel->GetChildren()->GetCount(); ++i)
            rects.push_back(static_cast<CQTKMarkupUIElement*>(panel->GetChildren()->GetItem(i))->GetFinalRect());
        return rects;
    }
    // Null when the root is not a panel; the index is passed through unchecked.
    CQTKMarkupUIElement* Child(int index)
    {
        CQTKMarkupPanel* panel = MarkupTypeCast<CQTKMarkupPanel>(root);
        return panel ? static_cast<CQTKMarkupUIElement*>(panel->GetChildren()->GetItem(index)) : nullptr;
    }

    DibCanvas canvas;
    CQTKMarkupContext* context = nullptr;
    CQTKMarkupUIElement* root = nullptr;
};

// what labels the failure message; expected lists the rectangles in child order, compared through
// Describe.
struct LayoutCase
{
    const char* what;
    LPCWSTR markup;
    int width, height;
    std::vector<RECT> expected;
};

// Each case gets its own Shown, so its tree is released before the next case is parsed. A case
// that fails to build stops the remaining ones, printing the build error.
void CheckLayouts(const std::vector<LayoutCase>& cases)
{
    EnsureMarkupToolkit();
    for (const LayoutCase& c : cases) {
        Shown shown(c.markup, c.width, c.height);
        ASSERT_NE(nullptr, shown.root) << c.what << ": " << Narrow(MarkupBuildError(c.markup));
        EXPECT_EQ(Describe(c.expected), Describe(Shown::ChildRects(shown.root))) << c.what;
    }
}

// Five empty Borders, spliced into markup by joining adjacent wide string literals.
#define FIVE L"<Border/><Border/><Border/><Border/><Border/>"
}  // namespace

// Dock cases traced: Top takes 0..10 and Bottom 80..100 of height 100, so the fill child gets
// 10..80. With two Left children in width 200, the first takes 150; the second asks for 80 but is
// measured with the 50 left, giving 150..200. The filling child is then left 0 wide at x=200. With
// LastChildFill at its default, a lone Right child fills the panel.
TEST(LayoutPanels, StackAndDockPanelsGiveTheirChildrenTheseRectangles)
{
    CheckLayouts({
        {"vertical by default, children as wide as the panel",
         L"<StackPanel><Border Height='20'/><Border Height='30'/></StackPanel>", 200, 100,
         {{0, 0, 200, 20}, {0, 20, 200, 50}}},
        {"horizontal, children as high as the panel",
         L"<StackPanel Orientation='Horizontal'><Border Width='30'/><Border Width='40'/></StackPanel>", 200, 100,
         {{0, 0, 30, 100}, {30, 0, 70, 100}}},
        // A wrapping child is offered unbounded width along a horizontal stack, so it keeps one line.
        {"horizontal stack does not make its child wrap",
         L"<StackPanel Orientation='Horizontal'><WrapPanel ItemWidth='40'>" FIVE L"</WrapPanel></StackPanel>", 100,
         100, {{0, 0, 200, 100}}},
        {"last child fill with one child docked right takes the whole panel",
         L"<DockPanel><Border DockPanel.Dock='Right' Width='30'/></DockPanel>", 200, 100, {{0, 0, 200, 100}}},
        {"two children docked right take strips from the right edge in order",
         L"<DockPanel LastChildFill='False'><Border DockPanel.Dock='Right' Width='30'/>"
         L"<Border DockPanel.Dock='Right' Width='20'/></DockPanel>",
         200, 100, {{170, 0, 200, 100}, {150, 0, 170, 100}}},
        {"no dock and no fill lines the children up from the left",
         L"<DockPanel LastChildFill='False'><Border Width='30'/><Border Width='20'/></DockPanel>", 200, 100,
         {{0, 0, 30, 100}, {30, 0, 50, 100}}},
        {"top, bottom and the rest",
         L"<DockPanel><Border DockPanel.Dock='top' Height='10'/><Border DockPanel.Dock='Bottom' Height='20'/>"
         L"<Border/></DockPanel>",
         200, 100, {{0, 0, 200, 10}, {0, 80, 200, 100}, {0, 10, 200, 80}}},
        {"a docked child is measured with what is left",
         L"<DockPanel><Border DockPanel.Dock='Left' Width='150'/><Border DockPanel.Dock='Left' Width='80'/>"
         L"<Border/></DockPanel>",
         200, 100, {{0, 0, 150, 100}, {150, 0, 200, 100}, {200, 0, 200, 100}}},
    });
}

TEST(LayoutPanels, WrapPanelsAndUniformGridsGiveTheirChildrenTheseRectangles)
{
    CheckLayouts({
        {"item width 40 in 100 gives two items a line, three lines",
         L"<WrapPanel ItemWidth='40'><Border Height='10'/><Border Height='10'/><Border Height='12'/>"
         L"<Border Height='10'/><Border Height='10'/></WrapPanel>",
         100, 100, {{0, 0, 40, 10}, {40, 0, 80, 10}, {0, 10, 40, 22}, {40, 10, 80, 22}, {0, 22, 40, 32}}},
        {"vertical wrap with item height",
         L"<WrapPanel Orientation='Vertical' ItemHeight='40'><Border Width='10'/><Border Width='15'/>"
         L"<Border Width='10'/></WrapPanel>",
         100, 100, {{0, 0, 15, 40}, {0, 40, 15, 80}, {15, 0, 25, 40}}},
        {"five children give 3 x 3 cells", L"<UniformGrid>" FIVE L"</UniformGrid>", 90, 90,
         {{0, 0, 30, 30}, {30, 0, 60, 30}, {60, 0, 90, 30}, {0, 30, 30, 60}, {30, 30, 60, 60}}},
        {"columns 2 gives 3 rows", L"<UniformGrid Columns='2'>" FIVE L"</UniformGrid>", 90, 90,
         {{0, 0, 45, 30}, {45, 0, 90, 30}, {0, 30, 45, 60}, {45, 30, 90, 60}, {0, 60, 45, 90}}},
        {"columns 3 with first column 1 starts in the second column, 2 rows",
         L"<UniformGrid Columns='3' FirstColumn='1'>" FIVE L"</UniformGrid>", 90, 90,
         {{30, 0, 60, 45}, {60, 0, 90, 45}, {0, 45, 30, 90}, {30, 45, 60, 90}, {60, 45, 90, 90}}},
        {"columns 4 at width 11 wraps by pixels: five cells in the first row",
         L"<UniformGrid Columns='4'>" FIVE L"</UniformGrid>", 11, 40,
         {{0, 0, 2, 20}, {2, 0, 4, 20}, {4, 0, 6, 20}, {6, 0, 8, 20}, {8, 0, 10, 20}}},
        {"a collapsed child takes no cell",
         L"<UniformGrid Columns='2'><Border/><Border Visibility='Collapsed'/><Border/></UniformGrid>", 90, 90,
         {{0, 0, 45, 90}, {45, 0, 90, 90}, {45, 0, 90, 90}}},
        // Counts from hostile markup: negative ones are automatic like 0, huge ones give empty
        // cells, and none of them divides by zero.
        {"rows -1 is automatic", L"<UniformGrid Rows='-1'><Border/><Border/></UniformGrid>", 90, 90,
         {{0, 0, 45, 45}, {45, 0, 90, 45}}},
        {"columns -3 is automatic", L"<UniformGrid Columns='-3'><Border/><Border/></UniformGrid>", 90, 90,
         {{0, 0, 45, 45}, {45, 0, 90, 45}}},
        {"rows and columns -1", L"<UniformGrid Rows='-1' Columns='-1'><Border/><Border/></UniformGrid>", 90, 90,
         {{0, 0, 45, 45}, {45, 0, 90, 45}}},
        {"columns 0 is automatic", L"<UniformGrid Columns='0'><Border/><Border/></UniformGrid>", 90, 90,
         {{0, 0, 45, 45}, {45, 0, 90, 45}}},
        {"columns 2147483647 gives cells 0 wide",
         L"<UniformGrid Columns='2147483647'><Border/><Border/></UniformGrid>", 90, 90,
         {{0, 0, 0, 90}, {0, 0, 0, 90}}},
        {"rows 2147483647 gives cells 0 high", L"<UniformGrid Rows='2147483647'><Border/><Border/></UniformGrid>",
         90, 90, {{0, 0, 90, 0}, {0, 0, 90, 0}}},
        {"negative first column starts at the left",
         L"<UniformGrid Columns='3' FirstColumn='-2'><Border/><Border/></UniformGrid>", 90, 90,
         {{0, 0, 30, 90}, {30, 0, 60, 90}}},
    });
}

// Right alone places the child at 200 - 10 - 50 = 140, and Bottom alone at 100 - 10 - 5 = 85. At
// the limits, Left 2147483647 plus width 50 clamps to 2147483647. Right 2147483647 gives 200 - 50
// - 2147483647 = -2147483497. Bottom -2147483648 gives a top past the 32-bit maximum, so both
// edges clamp there.
TEST(LayoutPanels, CanvasPlacesChildrenByTheirAttachedOffsets)
{
    CheckLayouts({
        {"left wins over right, right alone counts from the right edge, top over bottom",
         L"<Canvas><Border Canvas.Left='10' Canvas.Right='10' Width='50' Height='20'/>"
         L"<Border Canvas.Right='10' Width='50' Height='20'/>"
         L"<Border Canvas.Top='5' Canvas.Bottom='5' Width='5' Height='5'/>"
         L"<Border Canvas.Bottom='10' Width='5' Height='5'/><Border Width='7' Height='8'/></Canvas>",
         200, 100, {{10, 0, 60, 20}, {140, 0, 190, 20}, {0, 5, 5, 10}, {0, 85, 5, 90}, {0, 0, 7, 8}}},
        {"offsets at the 32-bit limit saturate",
         L"<Canvas><Border Canvas.Left='2147483647' Width='50' Height='20'/>"
         L"<Border Canvas.Right='2147483647' Canvas.Bottom='-2147483648' Width='50' Height='20'/></Canvas>",
         200, 100, {{2147483647, 0, 2147483647, 20}, {-2147483497, 2147483647, -2147483447, 2147483647}}},
    });

    // The child's own 50 x 20 is the answer, although its offsets of 500 and 300 lie beyond both
    // the 100 x 100 canvas and the 1000 bound.
    EnsureMarkupToolkit();
    // The offsets do not count towards the size the canvas asks for.
    Shown distant(L"<Canvas><Border Canvas.Left='500' Canvas.Top='300' Width='50' Height='20'/></Canvas>", 100, 100);
    ASSERT_NE(nullptr, distant.root);
    const SIZE desired = MeasureMarkupElement(distant.root, 1000, 1000);
    EXPECT_EQ(50, desired.cx);
    EXPECT_EQ(20, desired.cy);
}

// Red covers 0..60 and Blue 30..90 in both directions. The point 45,45 lies in both and must be
// Blue, 85,85 only in Blue, and 95,5 in neither, so it stays White.
TEST(LayoutPanels, LaterChildIsDrawnOnTopAndReceivesTheMouse)
{
    EnsureMarkupToolkit();
    Shown shown(L"<Canvas><Border Width='60' Height='60' Background='Red'/>"
                L"<Border Canvas.Left='30' Canvas.Top='30' Width='60' Height='60' Background='Blue'/></Canvas>",
                100, 100);
    ASSERT_NE(nullptr, shown.root);
    SaveMarkupCanvas(shown.canvas, L"canvas_overlap.png");
    EXPECT_EQ(Red, shown.canvas.At(10, 10));
    EXPECT_EQ(Blue, shown.canvas.At(45, 45));
    EXPECT_EQ(Blue, shown.canvas.At(85, 85));
    EXPECT_EQ(White, shown.canvas.At(95, 5));
    // Hit testing follows drawing order: where the two overlap, the later child wins.
    EXPECT_EQ(shown.Child(0), shown.root->InputHitTest(10, 10));
    EXPECT_EQ(shown.Child(1), shown.root->InputHitTest(45, 45));
    // Without a background the canvas lets the mouse through between its children.
    EXPECT_EQ(nullptr, shown.root->InputHitTest(95, 5));
}

// Dock text is matched without regard to case ('top' builds in the layout cases too), and an
// unknown word makes the build report a non-empty error.
TEST(LayoutPanels, DockTextOutsideItsKeywordsDoesNotBuild)
{
    EnsureMarkupToolkit();
    EXPECT_NE(L"", MarkupBuildError(L"<DockPanel><Border DockPanel.Dock='Middle'/></DockPanel>"));
    EXPECT_EQ(L"", MarkupBuildError(L"<DockPanel><Border DockPanel.Dock='BOTTOM'/></DockPanel>"));
}

TEST(LayoutPanels, AutomationMovesChildrenAndRelaysOut)
{
    EnsureMarkupToolkit();
    Shown shown(L"<Canvas><Border Width='10' Height='10'/></Canvas>", 100, 100);
    ASSERT_NE(nullptr, shown.root);
    IDispatch* canvas = shown.root->GetIDispatch(FALSE);
    IDispatch* child = shown.Child(0)->GetIDispatch(FALSE);
    DispatchCall set;
    // Setting Left through automation changes only the attached value. The rectangle moves when
    // the next render lays out again, giving 25..35 for the 10-wide child.
    DispatchInvoke(set, canvas, L"SetLeft", DISPATCH_METHOD, {VarDispatch(child), VarI4(25)});
    EXPECT_EQ(S_OK, set.hr);
    DispatchCall get;
    DispatchInvoke(get, canvas, L"GetLeft", DISPATCH_METHOD, {VarDispatch(child)});
    EXPECT_EQ(S_OK, get.hr);
    EXPECT_EQ(25, get.result.lVal);
    const RECT all = {0, 0, 100, 100};
    RenderMarkupElement(shown.root, shown.canvas.dc(), &all);
    EXPECT_EQ("(25,0,35,10)", Describe(Shown::ChildRects(shown.root)));
    DispatchCall wrong;
    // The children collection is not an element, so GetLeft fails with an exception whose code is
    // E_INVALIDARG.
    DispatchInvoke(wrong, canvas, L"GetLeft", DISPATCH_METHOD, {VarDispatch(MarkupTypeCast<CQTKMarkupPanel>(shown.root)->GetChildren()->GetIDispatch(FALSE))});
    EXPECT_EQ(DISP_E_EXCEPTION, wrong.hr);
    EXPECT_EQ(E_INVALIDARG, wrong.info.scode);
}
