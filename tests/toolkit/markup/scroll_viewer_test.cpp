// The scroll viewer and its bars, built from markup text and rendered into DIBs: which bars a
// visibility setting makes, how far the wheel, a line and a page move the content, the clamp of
// the offset, and the bar's geometry and hit codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "dispatch_test_support.h"
#include "markup_test_support.h"
#include "toolkit/images/markup_seams.h"
#include "toolkit/markup/core/markup_context.h"
#include "toolkit/markup/core/routed_event.h"
#include "toolkit/markup/elements/scroll_viewer.h"

namespace
{
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);

// A 48 px red band on top of a blue box, 400 px more, shown in a 100 x 100 viewer.
struct Scene
{
    explicit Scene(LPCWSTR visibility = nullptr, int contentHeight = 400) : canvas(100, 100, RGB(0, 255, 0))
    {
        RegisterMarkupTestTypes();
        context = CreateMarkupContext(nullptr, FALSE);
        std::wstring text = L"<ScrollViewer";
        if (visibility)
            text += std::wstring(L" VerticalScrollBarVisibility='") + visibility + L"'";
        text += L"><TestBox Height='" + std::to_wstring(contentHeight + 48) +
                L"' Background='#0000FF'><TestBox Height='48' VerticalAlignment='Top' "
                L"Background='#FF0000'/></TestBox></ScrollViewer>";
        root = ParseMarkupText(context, text.c_str());
        if (!root)
            ADD_FAILURE() << MarkupBuildError(text.c_str());
        viewer = MarkupTypeCast<CQTKMarkupScrollViewer>(root);
        Render();
    }
    ~Scene()
    {
        ReleaseMarkupElement(root);
        ReleaseMarkupContextReference(context);
    }
    void Render()
    {
        const RECT all = {0, 0, canvas.width(), canvas.height()};
        RenderMarkupElement(root, canvas.dc(), &all);
    }
    void Wheel(int delta)
    {
        CQTKMarkupMouseWheelEventArgs args;
        args.m_nDelta = delta;
        viewer->OnMouseWheel(&args);
        EXPECT_TRUE(args.IsHandled());
        Render();
    }
    DibCanvas canvas;
    CQTKMarkupContext* context = nullptr;
    CQTKMarkupUIElement* root = nullptr;
    CQTKMarkupScrollViewer* viewer = nullptr;
};

// The colours of a 2 x 2 block of pixels (a dithered track alternates between two colours).
struct Block
{
    Block(const DibCanvas& canvas, int x, int y)
        : pixels{canvas.At(x, y), canvas.At(x + 1, y), canvas.At(x, y + 1), canvas.At(x + 1, y + 1)}
    {
    }
    bool operator==(const Block& o) const { return std::equal(pixels, pixels + 4, o.pixels); }
    bool operator!=(const Block& o) const { return !(*this == o); }
    COLORREF pixels[4];
};
}  // namespace

TEST(MarkupScrollViewer, TallContentShowsAVerticalBarAndScrollsByWheelLineAndPage)
{
    Scene scene;
    ASSERT_NE(nullptr, scene.viewer);
    CQTKMarkupScrollBar* bar = scene.viewer->GetScrollBar(TRUE);
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ(nullptr, scene.viewer->GetScrollBar(FALSE));
    const int barWidth = ::GetSystemMetrics(SM_CXVSCROLL);
    EXPECT_EQ(100 - barWidth, bar->GetFinalRect().left);
    EXPECT_EQ(447, bar->GetScrollInfo().nMax);
    EXPECT_EQ(100u, bar->GetScrollInfo().nPage);
    SaveMarkupCanvas(scene.canvas, L"scroll_viewer_top.png");

    // At the top the red band covers rows 0..47; the bar's thumb sits just below the up arrow.
    EXPECT_EQ(kRed, scene.canvas.At(10, 10));
    EXPECT_EQ(kRed, scene.canvas.At(10, 40));
    EXPECT_EQ(kBlue, scene.canvas.At(10, 50));
    const int arrow = ::GetSystemMetrics(SM_CYVSCROLL);
    const int barX = 100 - barWidth / 2;
    const Block nearTop(scene.canvas, barX, arrow + 8);
    const Block nearBottom(scene.canvas, barX, 100 - arrow - 8);
    EXPECT_EQ(kBlue, scene.canvas.At(100 - barWidth - 2, 70));   // content ends before the bar

    // One line down: 16 px.
    scene.viewer->OnScroll(TRUE, SB_LINEDOWN, 0);
    scene.Render();
    EXPECT_EQ(16, scene.viewer->GetScrollOffset(TRUE));
    EXPECT_EQ(kRed, scene.canvas.At(10, 30));
    EXPECT_EQ(kBlue, scene.canvas.At(10, 33));

    // One wheel notch towards the user: 48 px more, whatever the delta's size.
    scene.Wheel(-360);
    EXPECT_EQ(64, scene.viewer->GetScrollOffset(TRUE));
    EXPECT_EQ(kBlue, scene.canvas.At(10, 0));
    EXPECT_EQ(64, bar->GetScrollInfo().nPos);
    scene.Wheel(120);
    EXPECT_EQ(16, scene.viewer->GetScrollOffset(TRUE));
    EXPECT_EQ(kRed, scene.canvas.At(10, 31));
    EXPECT_EQ(kBlue, scene.canvas.At(10, 32));

    // A page is one viewport; line up stops at 0; bottom is maximum - (page - 1).
    scene.viewer->OnScroll(TRUE, SB_PAGEDOWN, 0);
    scene.Render();
    EXPECT_EQ(116, scene.viewer->GetScrollOffset(TRUE));
    scene.viewer->OnScroll(TRUE, SB_BOTTOM, 0);
    scene.Render();
    EXPECT_EQ(348, scene.viewer->GetScrollOffset(TRUE));
    scene.viewer->OnScroll(TRUE, SB_LINEDOWN, 0);
    scene.Render();
    EXPECT_EQ(348, scene.viewer->GetScrollOffset(TRUE));
    SaveMarkupCanvas(scene.canvas, L"scroll_viewer_bottom.png");
    // The thumb now sits just above the down arrow: both places changed their look (thumb and
    // track swapped), whichever visual style draws them.
    EXPECT_NE(nearTop, Block(scene.canvas, barX, arrow + 8));
    EXPECT_NE(nearBottom, Block(scene.canvas, barX, 100 - arrow - 8));
    scene.viewer->OnScroll(TRUE, SB_TOP, 0);
    scene.Render();
    EXPECT_EQ(0, scene.viewer->GetScrollOffset(TRUE));
    EXPECT_EQ(kRed, scene.canvas.At(10, 10));
}

TEST(MarkupScrollViewer, SetScrollOffsetClampsOnceArrangedAndKeepsEarlierValuesUntilThen)
{
    // Before the first arrange a value put through automation is kept as it is (only negatives
    // become 0).
    RegisterMarkupTestTypes();
    CQTKMarkupContext* context = CreateMarkupContext(nullptr, FALSE);
    CQTKMarkupUIElement* root = ParseMarkupText(
        context, L"<ScrollViewer><TestBox Height='300' Background='#0000FF'/></ScrollViewer>");
    CQTKMarkupScrollViewer* viewer = MarkupTypeCast<CQTKMarkupScrollViewer>(root);
    ASSERT_NE(nullptr, viewer);
    IDispatch* dispatch = viewer->GetIDispatch(FALSE);
    ASSERT_NE(nullptr, dispatch);
    const DISPID offset = DispatchIdOf(dispatch, L"VerticalOffset");
    ASSERT_NE(DISPID_UNKNOWN, offset);
    auto put = [&](long value) {
        DispatchCall call;
        DispatchInvoke(call, dispatch, offset, DISPATCH_PROPERTYPUT, {VarI4(value)});
        EXPECT_EQ(S_OK, call.hr) << value;
    };
    auto get = [&]() {
        DispatchCall call;
        DispatchInvoke(call, dispatch, offset, DISPATCH_PROPERTYGET);
        EXPECT_EQ(S_OK, call.hr);
        EXPECT_EQ(VT_I4, call.result.vt);
        return call.result.vt == VT_I4 ? call.result.lVal : -1L;
    };
    put(5000);
    EXPECT_EQ(5000, get());
    put(-3);
    EXPECT_EQ(0, get());
    put(5000);
    EXPECT_EQ(5000, get());
    DibCanvas canvas(100, 100);
    const RECT all = {0, 0, 100, 100};
    RenderMarkupElement(root, canvas.dc(), &all);
    EXPECT_EQ(200, get());   // the arrange pulled it back: 300 - 100
    EXPECT_EQ(200, viewer->GetScrollOffset(TRUE));

    // Arranged: clamped to maximum - (page - 1) at once; no horizontal bar clamps to 0.
    struct Case {
        BOOL vertical;
        int value, expected;
    } cases[] = {{TRUE, 150, 150}, {TRUE, 201, 200}, {TRUE, 99999, 200}, {TRUE, -5, 0}, {FALSE, 30, 0}};
    for (const Case& c : cases) {
        viewer->SetScrollOffset(c.vertical, c.value);
        EXPECT_EQ(c.expected, viewer->GetScrollOffset(c.vertical)) << c.value;
        RenderMarkupElement(root, canvas.dc(), &all);
    }

    // Scrolled to the end, a taller viewer pulls the offset back so no empty space shows.
    viewer->SetScrollOffset(TRUE, 200);
    const RECT taller = {0, 0, 100, 250};
    DibCanvas big(100, 250);
    RenderMarkupElement(root, big.dc(), &taller);
    EXPECT_EQ(50, viewer->GetScrollOffset(TRUE));
    ReleaseMarkupElement(root);
    ReleaseMarkupContextReference(context);
}

TEST(MarkupScrollViewer, VisibilitySettingsDecideTheBars)
{
    struct Case {
        LPCWSTR visibility;
        int contentHeight;
        bool bar;
    } cases[] = {
        {nullptr, 400, true}, {nullptr, 20, true},      {L"Visible", 20, true}, {L"Auto", 400, true},
        {L"Auto", 20, false}, {L"Disabled", 400, false},
    };
    for (const Case& c : cases) {
        Scene scene(c.visibility, c.contentHeight);
        ASSERT_NE(nullptr, scene.viewer);
        EXPECT_EQ(c.bar, scene.viewer->GetScrollBar(TRUE) != nullptr)
            << (c.visibility ? c.visibility : L"unset") << " " << c.contentHeight;
        EXPECT_EQ(nullptr, scene.viewer->GetScrollBar(FALSE));
        EXPECT_EQ(c.bar ? 2 : 1, scene.viewer->GetVisualChildrenCount());
        // Without a bar the content reaches the right edge.
        EXPECT_EQ(c.bar, scene.canvas.At(98, 70) != kBlue) << (c.visibility ? c.visibility : L"unset");
    }
}

TEST(MarkupScrollBar, GeometryAndHitCodes)
{
    const int A = ::GetSystemMetrics(SM_CYVSCROLL);
    SCROLLINFO info = {};
    info.nMax = 447;
    info.nPage = 100;
    info.nPos = 0;
    CQTKMarkupScrollBar::CGeometry g = {};
    const RECT rect = {0, 0, 17, 200};
    CQTKMarkupScrollBar::CalcGeometry(g, rect, TRUE, info);
    const int thumb = ::MulDiv(200 - 2 * A, 100, 448) > (A / 2 > 16 ? A / 2 : 16)
                          ? ::MulDiv(200 - 2 * A, 100, 448)
                          : (A / 2 > 16 ? A / 2 : 16);
    EXPECT_EQ(A, g.pxFirstArrowEnd);
    EXPECT_EQ(200 - A, g.pxSecondArrowStart);
    EXPECT_EQ(thumb, g.pxThumbLength);
    EXPECT_EQ(A, g.pxTrackStart);
    EXPECT_EQ(200 - 2 * A - thumb, g.pxTravel);
    EXPECT_EQ(A, g.pxThumbStart);
    info.nPos = 174;   // half way: 348 is the last position
    CQTKMarkupScrollBar::CalcGeometry(g, rect, TRUE, info);
    EXPECT_EQ(A + ::MulDiv(174, 200 - 2 * A - thumb, 348), g.pxThumbStart);
    EXPECT_EQ(g.pxThumbStart + thumb, g.pxThumbEnd);

    // A short bar halves the arrows and a thumb never falls below 16 px.
    CQTKMarkupScrollBar::CGeometry small = {};
    CQTKMarkupScrollBar::CalcGeometry(small, RECT{0, 0, 20, 17}, FALSE, info);
    EXPECT_EQ(10, small.pxFirstArrowEnd);
    EXPECT_EQ(10, small.pxSecondArrowStart);
    EXPECT_EQ(16, small.pxThumbLength);

    // Hit codes through a real bar arranged at 17 x 200.
    RegisterMarkupTestTypes();
    CQTKMarkupContext* context = CreateMarkupContext(nullptr, FALSE);
    CQTKMarkupScrollBar* bar = static_cast<CQTKMarkupScrollBar*>(
        context->CreateInstanceOf(CQTKMarkupScrollBar::GetClassType()));
    ASSERT_NE(nullptr, bar);
    bar->SetScrollInfo(info);
    bar->ArrangeOverride(17, 200);
    const int mid = g.pxThumbStart + thumb / 2;
    struct Hit {
        POINT point;
        int code;
    } hits[] = {
        {{8, 0}, 60},           {{8, A - 1}, 60},          {{8, A}, 62},       {{8, g.pxThumbStart - 1}, 62},
        {{8, g.pxThumbStart}, 64}, {{8, mid}, 64},         {{8, g.pxThumbEnd}, 63}, {{8, 200 - A - 1}, 63},
        {{8, 200 - A}, 61},     {{8, 199}, 61},            {{17, 50}, 0},      {{8, 200}, 0},
        {{-1, 50}, 0},
    };
    for (const Hit& h : hits)
        EXPECT_EQ(h.code, bar->HitTest(h.point)) << h.point.x << "," << h.point.y;

    // Nothing to scroll: no part is hit.
    SCROLLINFO fits = {};
    fits.nMax = 49;
    fits.nPage = 100;
    bar->SetScrollInfo(fits);
    bar->ArrangeOverride(17, 200);
    EXPECT_EQ(0, bar->HitTest(POINT{8, 5}));
    bar->Release();
    ReleaseMarkupContextReference(context);
}
