// Brushes, gradient stops, collections, points and point lists.
#include <gtest/gtest.h>

#include "markup_test_support.h"
#include "toolkit/markup/core/brushes.h"
#include "toolkit/markup/core/markup_context_services.h"
#include "toolkit/markup/core/markup_errors.h"
#include "toolkit/markup/core/points.h"

namespace
{
// Runs f and returns the text of any CQTKMarkupBuilderException it throws. The caller owns the
// exception and frees it with Delete, so the message is copied out first. Other exception types
// pass through. The "(none)" sentinel makes a comparison fail visibly when nothing was thrown.
template <class F>
std::wstring ThrownMessage(F f)
{
    try {
        f();
    } catch (CQTKMarkupBuilderException* e) {
        std::wstring text = e->GetMessage();
        e->Delete();
        return text;
    }
    return L"(none)";
}

// Builds a gradient stop with the given colour and offset. The CQTKMarkupColor and
// CQTKMarkupDouble are handed to SetPropertyValue without a release here, so the stop takes over
// their only reference. The caller owns the stop through the reference CreateMarkupObject
// returned.
CQTKMarkupGradientStop* NewStop(DWORD color, double offset)
{
    auto* stop = static_cast<CQTKMarkupGradientStop*>(CQTKMarkupGradientStop::CreateMarkupObject(nullptr));
    CQTKMarkupColor* value = new CQTKMarkupColor();
    value->m_nValue = color;
    stop->SetPropertyValue(CQTKMarkupGradientStop::m_pColorProperty, value);
    stop->SetPropertyValue(CQTKMarkupGradientStop::m_pOffsetProperty, new CQTKMarkupDouble(offset));
    return stop;
}
}  // namespace

// Tag lookup is case sensitive, so the lower-case and upper-case spellings find no type, and
// "Brush" has no tag of its own; a null className marks a tag that must not resolve.
TEST(MarkupBrushes, TagsAndTheClassChain)
{
    struct Tag
    {
        LPCWSTR tag;
        LPCWSTR className;
    } tags[] = {
        {L"SolidColorBrush", L"CQTKMarkupSolidColorBrush"}, {L"LinearGradientBrush", L"CQTKMarkupLinearGradientBrush"},
        {L"GradientStop", L"CQTKMarkupGradientStop"},       {L"GradientBrush", L"CQTKMarkupGradientBrush"},
        {L"Color", L"CQTKMarkupColor"},                     {L"DoubleCollection", L"CQTKMarkupDoubleCollection"},
        {L"solidColorBrush", nullptr},                      {L"LINEARGRADIENTBRUSH", nullptr},
        {L"gradientstop", nullptr},                         {L"Brush", nullptr},
    };
    for (const Tag& t : tags) {
        CQTKMarkupType* type = FindTypeByTag(t.tag);
        if (!t.className) {
            EXPECT_EQ(nullptr, type);
            continue;
        }
        // ASSERT rather than EXPECT, so a missing type ends the test before m_lpszClassName is
        // read through null.
        ASSERT_NE(nullptr, type);
        EXPECT_STREQ(t.className, type->m_lpszClassName);
    }

    // HasType walks the class chain. It is true for the brush's own type and for each base up to
    // CQTKMarkupObject, and false for a sibling brush, an unrelated collection type and a null
    // type.
    CQTKMarkupAutoPtr brush(CQTKMarkupLinearGradientBrush::CreateMarkupObject(nullptr));
    struct Case
    {
        const char* what;
        CQTKMarkupType* type;
        BOOL expected;
    } cases[] = {
        {"own", CQTKMarkupLinearGradientBrush::GetClassType(), TRUE},
        {"gradient", CQTKMarkupGradientBrush::GetClassType(), TRUE},
        {"brush", CQTKMarkupBrush::GetClassType(), TRUE},
        {"object", CQTKMarkupObject::GetClassType(), TRUE},
        {"solid", CQTKMarkupSolidColorBrush::GetClassType(), FALSE},
        {"collection", CQTKMarkupCollection::GetClassType(), FALSE},
        {"null", nullptr, FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, brush->HasType(c.type)) << c.what;
    // GradientStops derives from the collection type yet has no tag, so only the untagged
    // registration list holds it.
    CQTKMarkupAutoPtr stops(CQTKMarkupGradientStops::CreateMarkupObject(nullptr));
    EXPECT_TRUE(stops->HasType(CQTKMarkupCollection::GetClassType()));
    EXPECT_EQ(nullptr, FindTypeByTag(L"GradientStops"));
    // Registered with an empty tag: in the untagged list.
    bool untagged = false;
    // Entries are matched by their getter function pointer, since an untagged entry has no tag to
    // compare.
    for (auto& entry : GetMarkupTagMap()->m_untagged)
        untagged = untagged || entry.getter == &CQTKMarkupGradientStops::GetClassType;
    EXPECT_TRUE(untagged);
}

// Text assigned through SetPropertyObject is converted into a solid brush. "Red" stores
// 0xFF0000FF, and "#80FF0000" (alpha 0x80, red FF) stores 0x800000FF. GetColor drops the top alpha
// byte, so 0x800000FF & 0xFFFFFF gives 0x0000FF, which is RGB(255, 0, 0). An unknown name leaves
// the property empty.
TEST(MarkupBrushes, ColourTextsBecomeSolidBrushes)
{
    CQTKMarkupDependencyProperty* background = CQTKMarkupDependencyProperty::RegisterProperty(
        L"TestBackground", CQTKMarkupBrush::GetClassType(), TestNode::GetClassType());
    struct Case
    {
        LPCWSTR text;
        bool ok;
        DWORD color;   // with alpha
    } cases[] = {{L"Red", true, 0xFF0000FF}, {L"#80FF0000", true, 0x800000FF}, {L"nope", false, 0}};
    for (const Case& c : cases) {
        CQTKMarkupAutoPtr text(CQTKMarkupString::CreateValue(c.text));
        CQTKMarkupAutoPtr node(TestNode::CreateMarkupObject(nullptr));
        node->SetPropertyObject(nullptr, background, text.Get());
        auto* brush = MarkupTypeCast<CQTKMarkupSolidColorBrush>(node->GetPropertyValue(background));
        ASSERT_EQ(c.ok, brush != nullptr) << static_cast<const void*>(c.text);
        if (brush) {
            EXPECT_EQ(static_cast<long>(c.color), brush->GetColorValue());
            EXPECT_EQ(c.color & 0xFFFFFFu, brush->GetColor());
        }
        // Through SetPropertyValue a text is no brush.
        CQTKMarkupAutoPtr other(TestNode::CreateMarkupObject(nullptr));
        // SetPropertyValue takes over one reference while the AutoPtr still releases its own, so
        // an extra reference is added first. This path does no text-to-brush conversion, so the
        // property stays null.
        text->AddRef();
        other->SetPropertyValue(background, text.Get());
        EXPECT_EQ(nullptr, other->GetPropertyValue(background));
    }
}

// Brush equality compares the colour only. Setting a red brush with alpha 0x40 over an opaque red
// one keeps the first object and logs no change. A green brush logs exactly one change.
TEST(MarkupBrushes, BrushesOfOneColourAreEqualWhateverTheirAlpha)
{
    CQTKMarkupDependencyProperty* fill = CQTKMarkupDependencyProperty::RegisterProperty(
        L"TestFill", CQTKMarkupBrush::GetClassType(), TestNode::GetClassType());
    CQTKMarkupAutoPtr node(TestNode::CreateMarkupObject(nullptr));
    static_cast<TestNode*>(node.Get())->m_label = L"node";
    node->SetPropertyValue(fill, new CQTKMarkupSolidColorBrush(RGB(255, 0, 0)));
    CQTKMarkupObject* first = node->GetPropertyValue(fill);
    // Cleared so that only the changes made by the following assignments are counted.
    ChangeLog().clear();
    node->SetPropertyValue(fill, new CQTKMarkupSolidColorBrush(0x40, RGB(255, 0, 0)));
    EXPECT_TRUE(ChangeLog().empty());
    EXPECT_EQ(first, node->GetPropertyValue(fill));
    node->SetPropertyValue(fill, new CQTKMarkupSolidColorBrush(RGB(0, 255, 0)));
    EXPECT_EQ(1u, ChangeLog().size());
    // A solid brush created without a colour reports 0. A solid brush is never equal to a linear
    // gradient, even though the gradient's GetColor also reports 0 while it has no stops.
    CQTKMarkupAutoPtr none(CQTKMarkupSolidColorBrush::CreateMarkupObject(nullptr));
    EXPECT_EQ(0u, static_cast<CQTKMarkupSolidColorBrush*>(none.Get())->GetColor());
    CQTKMarkupAutoPtr linear(CQTKMarkupLinearGradientBrush::CreateMarkupObject(nullptr));
    EXPECT_FALSE(static_cast<CQTKMarkupSolidColorBrush*>(none.Get())->IsEqual(linear.Get()));
}

// A fresh linear brush already owns an empty stop collection. Its start point is (0, 0), its end
// point is (1, 1) and its mapping mode is 1. Content objects are appended to that collection in
// order.
TEST(MarkupBrushes, LinearGradientTakesStopsAsContent)
{
    CQTKMarkupAutoPtr object(CQTKMarkupLinearGradientBrush::CreateMarkupObject(nullptr));
    auto* brush = static_cast<CQTKMarkupLinearGradientBrush*>(object.Get());
    ASSERT_NE(nullptr, brush->GetGradientStops());
    EXPECT_EQ(0, brush->GetGradientStops()->GetCount());
    EXPECT_EQ(0u, brush->GetColor());
    // Seeded with -1 so the test can tell whether the getters really wrote their outputs.
    double x = -1, y = -1;
    brush->GetStartPoint(&x, &y);
    EXPECT_EQ(0.0, x);
    EXPECT_EQ(0.0, y);
    brush->GetEndPoint(&x, &y);
    EXPECT_EQ(1.0, x);
    EXPECT_EQ(1.0, y);
    EXPECT_EQ(1, brush->GetMappingMode());

    CQTKMarkupAutoPtr first(NewStop(0xFF112233, 0.0)), second(NewStop(0xFF445566, 1.0));
    brush->SetContentObject(nullptr, first.Get());
    brush->SetContentObject(nullptr, second.Get());
    CQTKMarkupGradientStops* stops = brush->GetGradientStops();
    ASSERT_EQ(2, stops->GetCount());
    EXPECT_EQ(first.Get(), stops->GetItem(0));
    EXPECT_EQ(second.Get(), stops->GetItem(1));
    // An added stop's logical parent is the collection, not the brush.
    EXPECT_EQ(stops, first->GetLogicalParent());
    // The brush colour follows the first stop without alpha: 0xFF112233 becomes 0x112233.
    EXPECT_EQ(0x112233u, brush->GetColor());
    EXPECT_EQ(1.0, static_cast<CQTKMarkupGradientStop*>(stops->GetItem(1))->GetOffset());

    // Content that is not a stop is refused with a builder exception. The message names both the
    // object and the collection.
    CQTKMarkupAutoPtr notAStop(new CQTKMarkupInt(1));
    EXPECT_EQ(L"'CQTKMarkupInt' object cannot be added to 'CQTKMarkupGradientStops'. Object cannot be converted to "
              L"type 'CQTKMarkupGradientStop'",
              ThrownMessage([&] { brush->SetContentObject(nullptr, notAStop.Get()); }));

    // The mapping mode also converts from text: "absolute" gives 0, against the default of 1.
    CQTKMarkupAutoPtr absolute(CQTKMarkupString::CreateValue(L"absolute"));
    brush->SetPropertyObject(nullptr, CQTKMarkupGradientBrush::m_pMappingModeProperty, absolute.Get());
    EXPECT_EQ(0, brush->GetMappingMode());
}

// The collection is used through its base class, so the same index rules apply to any
// CQTKMarkupCollection.
TEST(MarkupBrushes, CollectionIndicesAndOwnership)
{
    CQTKMarkupAutoPtr object(CQTKMarkupGradientStops::CreateMarkupObject(nullptr));
    auto* stops = static_cast<CQTKMarkupCollection*>(object.Get());
    CQTKMarkupGradientStop* a = NewStop(1, 0);
    CQTKMarkupGradientStop* b = NewStop(2, 0);
    CQTKMarkupGradientStop* c = NewStop(3, 0);
    EXPECT_TRUE(stops->AddItem(a));
    // InsertItem treats an index below zero or past the count as an append, so a, b and c end up
    // in that order.
    EXPECT_TRUE(stops->InsertItem(-5, b));                      // appends
    EXPECT_TRUE(stops->InsertItem(stops->GetCount() + 5, c));   // appends
    EXPECT_EQ(a, stops->GetItem(0));
    EXPECT_EQ(b, stops->GetItem(1));
    EXPECT_EQ(c, stops->GetItem(2));
    // GetItem returns null outside 0..count-1 instead of throwing.
    EXPECT_EQ(nullptr, stops->GetItem(3));
    EXPECT_EQ(nullptr, stops->GetItem(-1));
    CQTKMarkupAutoPtr wrong(new CQTKMarkupInt(1));
    // An item of the wrong type is refused with FALSE and no reference is kept, so the count stays
    // at 1.
    EXPECT_FALSE(stops->AddItem(wrong.Get()));
    EXPECT_EQ(1, wrong->GetRefCount());

    // The extra reference keeps b alive after RemoveItem. A count of 1 then shows that removal
    // dropped exactly the collection's reference and cleared the parent.
    b->AddRef();
    stops->RemoveItem(1);
    EXPECT_EQ(nullptr, b->GetLogicalParent());
    EXPECT_EQ(1, b->GetRefCount());
    b->Release();
    // An index past the end is ignored, while -1 throws CInvalidArgException, as does
    // GetLogicalChild(5) with two items. invalid counts both throws.
    stops->RemoveItem(7);   // nothing
    EXPECT_EQ(2, stops->GetCount());
    int invalid = 0;
    try {
        stops->RemoveItem(-1);
    } catch (CInvalidArgException* e) {
        ++invalid;
        e->Delete();
    }
    try {
        stops->GetLogicalChild(5);
    } catch (CInvalidArgException* e) {
        ++invalid;
        e->Delete();
    }
    EXPECT_EQ(2, invalid);
    // Held the same way as b, so RemoveAllItems can be seen to clear c's parent without freeing
    // it. The collection then reports no content.
    c->AddRef();
    stops->RemoveAllItems();
    EXPECT_EQ(nullptr, c->GetLogicalParent());
    EXPECT_FALSE(stops->HasContentObject());
    c->Release();
}

// A point is one or two numbers separated by a comma or spaces. A missing y is 0, exponents are
// read, a trailing comma fails and non-numbers fail. ConvertFrom returns a new object, which the
// AutoPtr owns.
TEST(MarkupPoints, PointTexts)
{
    struct Case
    {
        LPCWSTR text;
        bool ok;
        double x, y;
    } cases[] = {{L"3, 4", true, 3, 4}, {L"3 4", true, 3, 4}, {L"3,4,", false, 0, 0}, {L"3", true, 3, 0},
                 {L"-1.5,2e1", true, -1.5, 20}, {L"a,b", false, 0, 0}};
    for (const Case& c : cases) {
        CQTKMarkupAutoPtr text(CQTKMarkupString::CreateValue(c.text));
        CQTKMarkupAutoPtr temporary(CQTKMarkupPoint::CreateMarkupObject(nullptr));
        CQTKMarkupAutoPtr point(temporary->ConvertFrom(nullptr, text.Get()));
        ASSERT_EQ(c.ok, point.Get() != nullptr) << static_cast<const void*>(c.text);
        if (point.Get()) {
            EXPECT_EQ(c.x, static_cast<CQTKMarkupPoint*>(point.Get())->m_x);
            EXPECT_EQ(c.y, static_cast<CQTKMarkupPoint*>(point.Get())->m_y);
        }
    }
}

// A point list needs whole x,y pairs. "0,0 10" fails, commas may also separate pairs, and an empty
// text gives an empty list with zero bounds. Integer bounds round the coordinates: 1.5 gives 2 and
// 0.5 gives 1.
TEST(MarkupPoints, PointListsBoundsAndStretching)
{
    struct Case
    {
        LPCWSTR text;
        bool ok;
        std::vector<float> coordinates;
        RECT bounds;
    } cases[] = {
        {L"0,0 10,0 10,10", true, {0, 0, 10, 0, 10, 10}, {0, 0, 10, 10}},
        {L"0,0 10", false, {}, {}},
        {L"0,0,10,0", true, {0, 0, 10, 0}, {0, 0, 10, 0}},
        {L"1.5,-2", true, {1.5f, -2.0f}, {2, -2, 2, -2}},
        {L"1..5,0", false, {}, {}},
        {L".5,1 ", true, {0.5f, 1.0f}, {1, 1, 1, 1}},
        {L",1 2", false, {}, {}},
        {L"1,2x", false, {}, {}},
        {L"", true, {}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        CQTKMarkupAutoPtr text(CQTKMarkupString::CreateValue(c.text));
        CQTKMarkupAutoPtr temporary(CQTKMarkupPointCollection::CreateMarkupObject(nullptr));
        CQTKMarkupAutoPtr result(temporary->ConvertFrom(nullptr, text.Get()));
        auto* list = static_cast<CQTKMarkupPointCollection*>(result.Get());
        ASSERT_EQ(c.ok, list != nullptr) << static_cast<const void*>(c.text);
        if (!list)
            continue;
        // coordinates holds x and y in turn, so its size is twice the point count.
        ASSERT_EQ(c.coordinates.size(), list->GetPoints().size() * 2);
        for (size_t i = 0; i < list->GetPoints().size(); ++i) {
            EXPECT_FLOAT_EQ(c.coordinates[2 * i], list->GetPoints()[i].X);
            EXPECT_FLOAT_EQ(c.coordinates[2 * i + 1], list->GetPoints()[i].Y);
        }
        EXPECT_EQ(c.bounds.left, list->GetBounds().left);
        EXPECT_EQ(c.bounds.top, list->GetBounds().top);
        EXPECT_EQ(c.bounds.right, list->GetBounds().right);
        EXPECT_EQ(c.bounds.bottom, list->GetBounds().bottom);
    }

    // Stretching maps the list onto the given width and height. With 10 by 10 bounds, (10, 0)
    // lands at x 20 and (10, 10) at y 40 for a 20 by 40 target.
    std::vector<Gdiplus::PointF> points = {{0, 0}, {10, 0}, {10, 10}};
    CQTKMarkupAutoPtr triangle(new CQTKMarkupPointCollection(points));
    std::vector<Gdiplus::PointF> stretched;
    static_cast<CQTKMarkupPointCollection*>(triangle.Get())->GetStretchedPoints(&stretched, 20, 40);
    ASSERT_EQ(3u, stretched.size());
    EXPECT_FLOAT_EQ(20, stretched[1].X);
    EXPECT_FLOAT_EQ(40, stretched[2].Y);
    // This list is flat, so its height is zero. The point at x 6, its right edge, lands on width
    // 8, while y stays at 5 instead of being divided by a zero height.
    std::vector<Gdiplus::PointF> flat = {{2, 5}, {6, 5}};
    CQTKMarkupAutoPtr line(new CQTKMarkupPointCollection(flat));
    static_cast<CQTKMarkupPointCollection*>(line.Get())->GetStretchedPoints(&stretched, 8, 8);
    EXPECT_FLOAT_EQ(8, stretched[1].X);
    EXPECT_FLOAT_EQ(5, stretched[1].Y);   // no height: y unchanged

    // ParsePoints keeps what it read before a bad number.
    std::vector<Gdiplus::PointF> partial;
    // Parsing fails at "x" but the two pairs read before it stay in the output vector.
    EXPECT_FALSE(CQTKMarkupPointCollection::ParsePoints(nullptr, L"1,2 3,4 x", &partial));
    EXPECT_EQ(2u, partial.size());
}

namespace
{
// Scaling callbacks with different factors, so the test can tell the horizontal hook from the
// vertical one. Both ignore the context.
float DoubleFloat(CQTKMarkupContext*, float v)
{
    return v * 2;
}
float TripleFloat(CQTKMarkupContext*, float v)
{
    return v * 3;
}
}  // namespace

// ParsePoints sends x through the horizontal hook and y through the vertical one: (2, 2) becomes
// (2*2, 2*3) = (4, 6). The callbacks never use their context, so any non-null pointer serves.
TEST(MarkupPoints, ListsScaleEachAxisByTheContext)
{
    QTKMarkupContextServices scaling = {};
    scaling.pfnScaleHorizontalFloat = &DoubleFloat;
    scaling.pfnScaleVerticalFloat = &TripleFloat;
    // The previous services are restored before any ASSERT can return, so later tests never
    // inherit the scaling.
    const QTKMarkupContextServices previous = SetMarkupContextServices(scaling);
    std::vector<Gdiplus::PointF> points;
    const BOOL ok = CQTKMarkupPointCollection::ParsePoints(reinterpret_cast<CQTKMarkupContext*>(0x1000), L"1,1 2,2",
                                                          &points);
    SetMarkupContextServices(previous);
    ASSERT_TRUE(ok);
    ASSERT_EQ(2u, points.size());
    EXPECT_FLOAT_EQ(4, points[1].X);
    EXPECT_FLOAT_EQ(6, points[1].Y);
}
