// Path data as a markup object: its tags, the conversion of path text with DPI scaling and the
// builder's error, and the nested geometry elements that are stored without giving points.
#include <gtest/gtest.h>

#include <memory>

#include "tests/toolkit/markup/markup_test_support.h"
#include "toolkit/markup/core/markup_context_services.h"
#include "toolkit/markup/core/markup_errors.h"
#include "toolkit/markup/core/path_data.h"
#include "toolkit/markup/core/path_geometry_builder.h"

namespace
{
// Owns one reference and releases it when the holder goes; the capture-free lambda in Hold
// converts to the plain function-pointer deleter.
typedef std::unique_ptr<CQTKMarkupObject, void (*)(CQTKMarkupObject*)> ObjectPtr;

ObjectPtr Hold(CQTKMarkupObject* object)
{
    return ObjectPtr(object, [](CQTKMarkupObject* o) {
        if (o)
            o->Release();
    });
}

// Each test first starts the toolkit, so the markup registry that FindTypeByTag searches exists.
class PathDataObject : public ::testing::Test
{
protected:
    void SetUp() override { EnsureMarkupToolkit(); }
};

// Each tag must resolve to a type whose new object reports that type; a fresh path data object
// holds no points and has empty bounds.
TEST_F(PathDataObject, TagsMakeTheThreeClasses)
{
    for (LPCWSTR tag : {L"Data", L"PathGeometry", L"Figures"})
    {
        CQTKMarkupType* type = FindTypeByTag(tag);
        ASSERT_NE(type, nullptr) << tag;
        ObjectPtr object = Hold(type->CreateObject(nullptr));
        ASSERT_NE(object, nullptr);
        EXPECT_TRUE(object->HasType(type));
    }
    ObjectPtr data = Hold(FindTypeByTag(L"Data")->CreateObject(nullptr));
    CQTKMarkupPathData* path = MarkupTypeCast<CQTKMarkupPathData>(data.get());
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->GetCount(), 0);
    EXPECT_TRUE(IsRectEmpty(&path->GetBounds()));
}

// Two points, (0.5, 0.5) from M and (10.2, 3) from L, give count 2 and bounds 0, 0, 11, 3: left
// and top round down, right rounds up.
TEST_F(PathDataObject, PathTextConvertsToPathDataWithItsBounds)
{
    ObjectPtr data = Hold(new CQTKMarkupPathData());
    ObjectPtr text = Hold(CQTKMarkupString::CreateValue(L"M 0.5 0.5 L 10.2 3"));
    ObjectPtr converted = Hold(data->ConvertFrom(nullptr, text.get()));
    CQTKMarkupPathData* path = MarkupTypeCast<CQTKMarkupPathData>(converted.get());
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->GetCount(), 2);
    const RECT& b = path->GetBounds();
    EXPECT_EQ(b.left, 0);
    EXPECT_EQ(b.top, 0);
    EXPECT_EQ(b.right, 11);
    EXPECT_EQ(b.bottom, 3);
    // Anything but a string gives none.
    ObjectPtr number = Hold(new CQTKMarkupPathData());
    EXPECT_EQ(data->ConvertFrom(nullptr, number.get()), nullptr);
    EXPECT_EQ(data->ConvertFrom(nullptr, nullptr), nullptr);
}

// Each text must make ConvertFrom throw a builder exception carrying exactly the paired message.
TEST_F(PathDataObject, SyntaxErrorsThrowTheBuildersException)
{
    ObjectPtr data = Hold(new CQTKMarkupPathData());
    struct
    {
        LPCWSTR text;
        LPCWSTR message;
    } cases[] = {
        {L"L 10 10", L"Unexpected token encountered at position '1'"},
        {L"M 0 0 Q 1 1,2 2", L"Unexpected token encountered at position '11'"},
        {L"M 10", L"Unexpected token encountered at position '4'"},
    };
    for (const auto& c : cases)
    {
        ObjectPtr text = Hold(CQTKMarkupString::CreateValue(c.text));
        bool thrown = false;
        try
        {
            // Holding the result releases it if a conversion unexpectedly succeeds.
            Hold(data->ConvertFrom(nullptr, text.get()));
        }
        catch (CQTKMarkupBuilderException* e)
        {
            thrown = true;
            EXPECT_STREQ(e->GetMessage(), c.message);
            // The exception arrives as a heap pointer; Delete frees it so no case leaks.
            e->Delete();
        }
        EXPECT_TRUE(thrown) << c.text;
    }
}

// A marker address that the services below only compare against and never read through.
CQTKMarkupContext* const FakeContext = reinterpret_cast<CQTKMarkupContext*>(0x1000);

// Any non-null builder maps to the marker context, so only the parse given a builder is scaled.
CQTKMarkupContext* ContextOf(CQTKMarkupBuilder* builder)
{
    return builder ? FakeContext : nullptr;
}

float Doubled(CQTKMarkupContext* context, float v)
{
    return context == FakeContext ? v * 2 : v;
}

float Tripled(CQTKMarkupContext* context, float v)
{
    return context == FakeContext ? v * 3 : v;
}

// With x doubled and y tripled, "M 1 1" becomes (2, 3) and the relative "h 2" adds 2×2 to give x
// 6; unscaled, the second x is 1+2 = 3. The previous services are restored before any ASSERT so a
// failure cannot leave the test services installed.
TEST_F(PathDataObject, CoordinatesScaleWithTheBuildersContext)
{
    QTKMarkupContextServices services = {};
    services.pfnContextOfBuilder = &ContextOf;
    services.pfnScaleHorizontalFloat = &Doubled;
    services.pfnScaleVerticalFloat = &Tripled;
    const QTKMarkupContextServices previous = SetMarkupContextServices(services);
    CQTKMarkupPathGeometryBuilder scaled, plain;
    ParseMarkupPathData(&scaled, reinterpret_cast<CQTKMarkupBuilder*>(0x2000), L"M 1 1 h 2", 9);
    ParseMarkupPathData(&plain, nullptr, L"M 1 1 h 2", 9);
    SetMarkupContextServices(previous);
    ASSERT_EQ(scaled.Points().size(), 2u);
    EXPECT_FLOAT_EQ(scaled.Points()[0].x, 2);
    EXPECT_FLOAT_EQ(scaled.Points()[0].y, 3);
    EXPECT_FLOAT_EQ(scaled.Points()[1].x, 6);
    ASSERT_EQ(plain.Points().size(), 2u);
    EXPECT_FLOAT_EQ(plain.Points()[1].x, 3);
}

// Content sets the PathGeometry and Figures properties, yet the data object's point count stays 0.
TEST_F(PathDataObject, NestedGeometryIsStoredButGivesNoPoints)
{
    ObjectPtr data = Hold(FindTypeByTag(L"Data")->CreateObject(nullptr));
    ObjectPtr geometry = Hold(FindTypeByTag(L"PathGeometry")->CreateObject(nullptr));
    ObjectPtr figures = Hold(FindTypeByTag(L"Figures")->CreateObject(nullptr));
    geometry->SetContentObject(nullptr, figures.get());
    data->SetContentObject(nullptr, geometry.get());
    EXPECT_EQ(data->GetPropertyValue(CQTKMarkupPathData::m_pPathGeometryProperty), geometry.get());
    EXPECT_EQ(geometry->GetPropertyValue(CQTKMarkupPathGeometry::m_pFiguresProperty), figures.get());
    EXPECT_EQ(MarkupTypeCast<CQTKMarkupPathData>(data.get())->GetCount(), 0);
    // Other content is refused as for any object.
    ObjectPtr text = Hold(CQTKMarkupString::CreateValue(L"x"));
    // A string as content must throw the builder's exception, which is then freed.
    bool thrown = false;
    try
    {
        data->SetContentObject(nullptr, text.get());
    }
    catch (CQTKMarkupBuilderException* e)
    {
        thrown = true;
        e->Delete();
    }
    EXPECT_TRUE(thrown);
}
} // namespace
