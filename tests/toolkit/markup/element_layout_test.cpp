// Element layout: size limits, margins and alignment, the unbounded and overflowing cases, the
// layout caches and re-measure along the path, visibility, opacity and the thickness texts.
#include <gtest/gtest.h>

#include <climits>

#include "element_test_support.h"
#include "markup_test_support.h"
#include "toolkit/markup/core/drawing_context.h"
#include "toolkit/markup/core/markup_context_services.h"

namespace
{
typedef CQTKMarkupFrameworkElement FE;

// These helpers wrap a number in a new markup value and set it as the property.
void SetInt(CQTKMarkupObject* e, CQTKMarkupDependencyProperty* p, int v)
{
    e->SetPropertyValue(p, new CQTKMarkupInt(v));
}
void SetEnum(CQTKMarkupObject* e, CQTKMarkupDependencyProperty* p, int v)
{
    e->SetPropertyValue(p, new CQTKMarkupEnum(v));
}

// Gives a test the toolkit and a drawing context without a device context, to measure with.
struct Layout
{
    Layout() { EnsureMarkupToolkit(); }
    CQTKMarkupDrawingContext dc{nullptr};
};
}  // namespace

// Width 100 under a minimum of 150 gives 150 for both limits. Width 100 over a maximum of 50 gives
// 50. A minimum of 200 wins over a maximum of 100. With nothing set the range is 0 to unbounded.
TEST(MarkupLayout, UpdateMinMaxCombinesSizeAndLimits)
{
    EnsureMarkupToolkit();
    struct Case
    {
        int width, minWidth, maxWidth;   // -1: unset
        int expectMin, expectMax;
    } cases[] = {
        {100, 150, -1, 150, 150},
        {100, -1, 50, 50, 50},
        {-1, 200, 100, 200, 200},
        {100, -1, -1, 100, 100},
        {-1, -1, -1, 0, QTK_MARKUP_UNBOUNDED},
        {QTK_MARKUP_UNBOUNDED, 10, -1, 10, QTK_MARKUP_UNBOUNDED},   // "Auto" counts as unset
    };
    // Each case gets a fresh element, so no property from an earlier case carries over.
    for (const Case& c : cases) {
        CQTKMarkupAutoPtr holder(NewElement(nullptr, L"e"));
        TestElement* e = static_cast<TestElement*>(holder.Get());
        if (c.width >= 0)
            SetInt(e, FE::m_pWidthProperty, c.width);
        if (c.minWidth >= 0)
            SetInt(e, FE::m_pMinWidthProperty, c.minWidth);
        if (c.maxWidth >= 0)
            SetInt(e, FE::m_pMaxWidthProperty, c.maxWidth);
        e->UpdateMinMax();
        EXPECT_EQ(c.expectMin, e->m_nMinWidth) << c.width << "/" << c.minWidth << "/" << c.maxWidth;
        EXPECT_EQ(c.expectMax, e->m_nMaxWidth) << c.width << "/" << c.minWidth << "/" << c.maxWidth;
    }
}

// The desired size is the child plus its margins: 40 + 5 + 7 = 52 wide and 20 + 6 + 8 = 34 high.
// Left/Top places it at 10 + 5, 10 + 6. The spare room is 100 - 52 = 48 across and 60 - 34 = 26
// down; Center adds half of it (24, 13) and Right/Bottom all of it. Stretch ends at the slot minus
// the far margins, 110 - 7 and 70 - 8.
TEST(MarkupLayout, AlignmentsWithMarginsGiveArrangedRectangles)
{
    Layout l;
    // A 40x20 child with margin (5, 6, 7, 8) in the slot (10, 10, 110, 70).
    struct Case
    {
        int h, v;   // 0 Left/Top, 1 Center, 2 Right/Bottom, 3 Stretch
        RECT expected;   // offset and render size as a rect in the parent
    } cases[] = {
        {0, 0, {15, 16, 55, 36}},
        {1, 1, {15 + 24, 16 + 13, 55 + 24, 36 + 13}},
        {2, 2, {15 + 48, 16 + 26, 55 + 48, 36 + 26}},
        {3, 3, {15, 16, 103, 62}},
    };
    for (const Case& c : cases) {
        CQTKMarkupAutoPtr holder(NewElement(nullptr, L"child", 40, 20));
        TestElement* e = static_cast<TestElement*>(holder.Get());
        e->SetPropertyValue(FE::m_pMarginProperty, new CQTKMarkupThickness(5, 6, 7, 8));
        SetEnum(e, FE::m_pHorizontalAlignmentProperty, c.h);
        SetEnum(e, FE::m_pVerticalAlignmentProperty, c.v);
        e->MeasureDesiredSize(&l.dc, 100, 60);
        EXPECT_EQ(52, e->GetDesiredSize().cx);
        EXPECT_EQ(34, e->GetDesiredSize().cy);
        e->ArrangeInRect(RECT{10, 10, 110, 70});
        RECT got = {e->m_ptVisualOffset.x, e->m_ptVisualOffset.y, e->m_ptVisualOffset.x + e->m_szRender.cx,
                    e->m_ptVisualOffset.y + e->m_szRender.cy};
        EXPECT_TRUE(::EqualRect(&got, &c.expected))
            << c.h << "," << c.v << ": " << got.left << "," << got.top << "," << got.right << "," << got.bottom;
    }
}

// As the cases show, the first pair passed to ComputeAlignmentOffset is the room and the second is
// the content. Centring 23 in 20 gives (20 - 23) / 2 = -1.5, which becomes -1, toward zero.
TEST(MarkupLayout, CenterChildWiderThanItsSlotIsOffsetTowardZero)
{
    Layout l;
    CQTKMarkupAutoPtr holder(NewElement(nullptr, L"c", 23, 10));
    TestElement* e = static_cast<TestElement*>(holder.Get());
    SetEnum(e, FE::m_pHorizontalAlignmentProperty, 1);
    EXPECT_EQ(-1, e->ComputeAlignmentOffset(20, 10, 23, 10).x);
    // Stretch content wider than its client is aligned left, not centred.
    SetEnum(e, FE::m_pHorizontalAlignmentProperty, 3);
    EXPECT_EQ(0, e->ComputeAlignmentOffset(20, 10, 23, 10).x);
    // The offset of extreme sizes stays in range instead of wrapping.
    SetEnum(e, FE::m_pHorizontalAlignmentProperty, 2);
    // Aligning INT_MAX to the right in INT_MIN of room would go below the int range, so the offset
    // is held at INT_MIN.
    EXPECT_EQ(-2147483647 - 1, e->ComputeAlignmentOffset(-2147483647 - 1, 0, 2147483647, 0).x);
}

// expectSeen is the width offered to the override after the margins come off, and expectDesired
// includes the margins. For 30 of room with two 20 margins, nothing is left (0), and the desired
// 10 + 40 is cut to the 30 available with the clip set. Unbounded room stays unbounded and desires
// 10 + 100 = 110. A maximum width of 80 limits what is offered. The value 1073741824 already
// counts as unbounded, giving 10 + 6 = 16.
TEST(MarkupLayout, MarginsAndUnboundedAvailableSizes)
{
    Layout l;
    struct Case
    {
        const char* what;
        int available;
        int margin;
        int content;
        int maxWidth;   // -1 unset
        int expectSeen;   // what MeasureOverride was offered
        int expectDesired;
        BOOL expectClip;
    } cases[] = {
        {"margin larger than the space", 30, 20, 10, -1, 0, 30, TRUE},
        {"unbounded stays unbounded", QTK_MARKUP_UNBOUNDED, 50, 10, -1, QTK_MARKUP_UNBOUNDED, 110, FALSE},
        {"unbounded with a max width", QTK_MARKUP_UNBOUNDED, 50, 10, 80, 80, 110, FALSE},
        {"above the margin limit", 1073741824, 3, 10, -1, QTK_MARKUP_UNBOUNDED, 16, FALSE},
        {"huge content plus margin saturates", QTK_MARKUP_UNBOUNDED, 1000, 2147483000, -1, QTK_MARKUP_UNBOUNDED,
         QTK_MARKUP_UNBOUNDED, FALSE},
    };
    for (const Case& c : cases) {
        CQTKMarkupAutoPtr holder(NewElement(nullptr, L"m", c.content, 5));
        TestElement* e = static_cast<TestElement*>(holder.Get());
        // Margins are set only on the left and right, so only widths are checked.
        e->SetPropertyValue(FE::m_pMarginProperty, new CQTKMarkupThickness(c.margin, 0, c.margin, 0));
        if (c.maxWidth >= 0)
            SetInt(e, FE::m_pMaxWidthProperty, c.maxWidth);
        e->MeasureDesiredSize(&l.dc, c.available, 100);
        EXPECT_EQ(c.expectSeen, e->m_lastMeasureInput.cx) << c.what;
        EXPECT_EQ(c.expectDesired, e->GetDesiredSize().cx) << c.what;
        EXPECT_EQ(c.expectClip, e->NeedsClip()) << c.what;
    }
}

// Taking 20 off each side of 30 would leave -10. The size is held at 0 instead, and the layout
// clip comes back empty rather than inverted.
TEST(MarkupLayout, MarginLargerThanTheSlotSetsTheClip)
{
    Layout l;
    CQTKMarkupAutoPtr holder(NewElement(nullptr, L"m", 10, 10));
    TestElement* e = static_cast<TestElement*>(holder.Get());
    e->SetPropertyValue(FE::m_pMarginProperty, new CQTKMarkupThickness(20));
    e->MeasureDesiredSize(&l.dc, 30, 30);
    e->ArrangeInRect(RECT{0, 0, 30, 30});
    // Nothing is left inside the margins: the clip holds the element's whole content back.
    EXPECT_EQ(0, e->m_lastMeasureInput.cx);
    EXPECT_TRUE(e->NeedsClip());
    // The clip starts non-empty, so the check shows that GetLayoutClip wrote it.
    RECT clip = {1, 1, 1, 1};
    ASSERT_TRUE(e->GetLayoutClip(&clip));
    EXPECT_TRUE(::IsRectEmpty(&clip));
}

// The element keeps its last measure and arrange inputs. When the same 100x100 size and the same
// rectangle come again, these are reused, so neither the root's overrides nor the child's run
// again.
TEST(MarkupLayout, SecondPassWithUnchangedSizesRunsNoOverride)
{
    Layout l;
    CQTKMarkupAutoPtr holder(NewElement(nullptr, L"root", 50, 50));
    TestElement* root = static_cast<TestElement*>(holder.Get());
    TestElement* child = NewElement(nullptr, L"child", 20, 20);
    root->AddChild(child);
    root->MeasureDesiredSize(&l.dc, 100, 100);
    root->ArrangeInRect(RECT{0, 0, 100, 100});
    EXPECT_EQ(1, root->m_measureCount);
    EXPECT_EQ(1, root->m_arrangeCount);
    EXPECT_EQ(1, child->m_measureCount);
    root->MeasureDesiredSize(&l.dc, 100, 100);
    root->ArrangeInRect(RECT{0, 0, 100, 100});
    EXPECT_EQ(1, root->m_measureCount);
    EXPECT_EQ(1, root->m_arrangeCount);
    EXPECT_EQ(1, child->m_arrangeCount);
    // A different size measures again.
    root->MeasureDesiredSize(&l.dc, 90, 100);
    EXPECT_EQ(2, root->m_measureCount);
}

// The tree is a root holding a middle element (fixed at 100x100, holding the leaf) and a sibling.
TEST(MarkupLayout, MeasurePropertyChangeRemeasuresOnlyThePathUp)
{
    Layout l;
    CQTKMarkupAutoPtr holder(NewElement(nullptr, L"root", 200, 200));
    TestElement* root = static_cast<TestElement*>(holder.Get());
    TestElement* middle = NewElement(nullptr, L"middle", 100, 100);
    TestElement* sibling = NewElement(nullptr, L"sibling", 30, 30);
    TestElement* leaf = NewElement(nullptr, L"leaf", 10, 10);
    SetEnum(leaf, FE::m_pHorizontalAlignmentProperty, 0);
    middle->AddChild(leaf);
    root->AddChild(middle);
    root->AddChild(sibling);
    root->MeasureDesiredSize(&l.dc, 300, 300);
    root->ArrangeInRect(RECT{0, 0, 300, 300});
    // The leaf's width changes its desired size; the middle's stays 100x100, so the request
    // stops there and the root and the sibling are not measured again.
    SetInt(leaf, FE::m_pWidthProperty, 40);
    // Once by its own refresh, once more when the middle lays it out again.
    EXPECT_EQ(3, leaf->m_measureCount);
    EXPECT_EQ(2, middle->m_measureCount);
    EXPECT_EQ(1, root->m_measureCount);
    EXPECT_EQ(1, sibling->m_measureCount);
    EXPECT_EQ(40, leaf->m_szRender.cx);
    // A property without the measure flag measures nothing.
    leaf->SetPropertyValue(CQTKMarkupUIElement::m_pOpacityProperty, new CQTKMarkupDouble(0.5));
    EXPECT_EQ(3, leaf->m_measureCount);
    EXPECT_EQ(2, middle->m_measureCount);
}

// As the checks show, visibility 1 is Hidden and 2 is Collapsed. A hidden child keeps its desired
// width of 40 and is arranged, but clipped to nothing. A collapsed child is never measured or
// arranged and desires 0. In both cases the point (10, 10), inside the child's 0 to 40 box, hits
// the root.
TEST(MarkupLayout, CollapsedMeasuresEmptyAndIsNeverHitHiddenIsMeasuredButNotHit)
{
    Layout l;
    for (int visibility : {1, 2}) {
        CQTKMarkupAutoPtr holder(NewElement(nullptr, L"root", 100, 100));
        TestElement* root = static_cast<TestElement*>(holder.Get());
        TestElement* child = NewElement(nullptr, L"child", 40, 40);
        SetEnum(child, CQTKMarkupUIElement::m_pVisibilityProperty, visibility);
        root->AddChild(child, RECT{0, 0, 40, 40});
        root->MeasureDesiredSize(&l.dc, 100, 100);
        root->ArrangeInRect(RECT{0, 0, 100, 100});
        if (visibility == 2) {
            EXPECT_EQ(0, child->GetDesiredSize().cx);
            EXPECT_EQ(0, child->m_measureCount);
            EXPECT_EQ(0, child->m_arrangeCount);
        } else {
            EXPECT_EQ(40, child->GetDesiredSize().cx);
            EXPECT_EQ(1, child->m_arrangeCount);
            RECT clip;
            EXPECT_TRUE(child->GetLayoutClip(&clip));
            EXPECT_TRUE(::IsRectEmpty(&clip));
        }
        EXPECT_EQ(root, root->InputHitTest(10, 10)) << visibility;
    }
}

// Opacity is clamped to 0 to 1 when read, and an unset opacity reads as 1.
TEST(MarkupLayout, OpacityReadsClamped)
{
    EnsureMarkupToolkit();
    struct Case
    {
        double set;
        double read;
    } cases[] = {{1.5, 1.0}, {-1.0, 0.0}, {0.25, 0.25}};
    for (const Case& c : cases) {
        CQTKMarkupAutoPtr holder(NewElement(nullptr, L"o"));
        TestElement* e = static_cast<TestElement*>(holder.Get());
        e->SetPropertyValue(CQTKMarkupUIElement::m_pOpacityProperty, new CQTKMarkupDouble(c.set));
        EXPECT_DOUBLE_EQ(c.read, e->GetOpacity()) << c.set;
    }
    CQTKMarkupAutoPtr unset(NewElement(nullptr, L"u"));
    EXPECT_DOUBLE_EQ(1.0, static_cast<TestElement*>(unset.Get())->GetOpacity());
}

// Units convert at 96 pixels per inch and are truncated. 1pt is 96/72 = 1.33 pixels, giving 1, and
// 3pt gives 4. 1cm is 96/2.54 = 37.8 pixels, giving 37, and 2in gives 192. Inside a list a leading
// 0x reads as hex and a leading 0 as octal, but a lone "010" gives 10. Upper-case units and three
// values are rejected.
TEST(MarkupThickness, TextForms)
{
    EnsureMarkupToolkit();
    struct Case
    {
        LPCWSTR text;
        bool converts;
        int left, top, right, bottom;
    } cases[] = {
        {L"1,2,3,4", true, 1, 2, 3, 4},
        {L"0x10, 0, 0, 0", true, 16, 0, 0, 0},
        {L"010, 0, 0, 0", true, 8, 0, 0, 0},
        {L"010", true, 10, 10, 10, 10},
        {L"1pt", true, 1, 1, 1, 1},
        {L"1cm", true, 37, 37, 37, 37},
        {L"5px", true, 5, 5, 5, 5},
        {L"2in, 1in, 0in, 0in", true, 192, 96, 0, 0},
        {L"1PT, 2PT, 3PT, 4PT", false, 0, 0, 0, 0},
        {L"1, 2, 3", false, 0, 0, 0, 0},
        {L"99999999in", true, 2147483647, 2147483647, 2147483647, 2147483647},
        // Points saturate as the other units and the length converter do.
        {L"2147483647pt", true, INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {L"-2147483647pt", true, INT_MIN, INT_MIN, INT_MIN, INT_MIN},
        {L"99999999999pt", true, INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {L"1pt, 2147483647pt, 3pt, -2147483647pt", true, 1, INT_MAX, 4, INT_MIN},
    };
    for (const Case& c : cases) {
        CQTKMarkupAutoPtr converted(CQTKMarkupThickness::ConvertText(nullptr, c.text, nullptr));
        CQTKMarkupThickness* t = static_cast<CQTKMarkupThickness*>(converted.Get());
        // A failed conversion returns null, which matches the cases marked as not converting.
        ASSERT_EQ(c.converts, t != nullptr) << std::string(c.text, c.text + wcslen(c.text));
        if (!t)
            continue;
        EXPECT_EQ(c.left, t->m_left);
        EXPECT_EQ(c.top, t->m_top);
        EXPECT_EQ(c.right, t->m_right);
        EXPECT_EQ(c.bottom, t->m_bottom);
    }
    // From markup, as a document gives it: the margin is the largest, not a negative one.
    RegisterMarkupTestTypes();
    // Built from markup text, the margin saturates to INT_MAX just as the direct conversion does.
    CQTKMarkupAutoPtr built(BuildMarkupText(nullptr, L"<TestBox Margin='2147483647pt'/>"));
    ASSERT_NE(nullptr, built.Get());
    CQTKMarkupThickness* margin = static_cast<FE*>(built.Get())->GetMargin();
    ASSERT_NE(nullptr, margin);
    EXPECT_EQ(INT_MAX, margin->m_left);
    EXPECT_EQ(INT_MAX, margin->m_bottom);
    // Through the value type's converter, as the builder reaches it.
    CQTKMarkupAutoPtr text(CQTKMarkupString::CreateValue(L"3, 4, 5, 6"));
    // MarkupConvertValue takes its converter from the value type of the margin property.
    CQTKMarkupAutoPtr viaType(MarkupConvertValue(nullptr, FE::m_pMarginProperty, text.Get()));
    ASSERT_NE(nullptr, MarkupTypeCast<CQTKMarkupThickness>(viaType.Get()));
    EXPECT_EQ(6, static_cast<CQTKMarkupThickness*>(viaType.Get())->m_bottom);
}

// The small thickness gives 11 = 10 + 1, 12 = 10 + 2, 47 = 50 - 3 and 46 = 50 - 4. With 30 on
// every side the edges would cross (40 against 20), so they meet instead. A null thickness leaves
// the rectangle unchanged.
TEST(MarkupThickness, DeflateRectNeverInverts)
{
    EnsureMarkupToolkit();
    CQTKMarkupAutoPtr small(new CQTKMarkupThickness(1, 2, 3, 4));
    CQTKMarkupAutoPtr big(new CQTKMarkupThickness(30));
    RECT r = CQTKMarkupThickness::DeflateRect(RECT{10, 10, 50, 50}, static_cast<CQTKMarkupThickness*>(small.Get()));
    EXPECT_TRUE(r.left == 11 && r.top == 12 && r.right == 47 && r.bottom == 46);
    r = CQTKMarkupThickness::DeflateRect(RECT{10, 10, 50, 50}, static_cast<CQTKMarkupThickness*>(big.Get()));
    EXPECT_EQ(r.left, r.right);
    EXPECT_EQ(r.top, r.bottom);
    r = CQTKMarkupThickness::DeflateRect(RECT{1, 2, 3, 4}, nullptr);
    EXPECT_EQ(3, r.right);
}
