// Render transforms built from markup text: pixels and hit tests on both back ends (GDI ignores
// transforms), the prepend order of composition, the skew factors, the one-child rule,
// automation, and hostile numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "dispatch_test_support.h"
#include "shape_scene.h"
#include "toolkit/markup/elements/transforms.h"

namespace
{
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlue = RGB(0, 0, 255);
const COLORREF kLime = RGB(0, 255, 0);

bool Near(COLORREF a, COLORREF b)
{
    return ColorNear(a, b, 40);
}

// A 100 x 50 green element centred in a 200 x 200 white page (at 50, 75), with a blue top-left
// quadrant and the given transform inside its RenderTransform. No margin: the desired size that
// the origin scales is the element's own.
std::wstring Page(const std::wstring& transform, const std::wstring& origin = L"0.5,0.5")
{
    return L"<TestBox Background='White'><TestBox Name='t' Width='100' Height='50' "
           L"HorizontalAlignment='Center' VerticalAlignment='Center' Background='Lime' RenderTransformOrigin='" +
           origin + L"'><TestBox.RenderTransform>" + transform +
           L"</TestBox.RenderTransform><TestBox Name='q' Width='50' Height='25' HorizontalAlignment='Left' "
           L"VerticalAlignment='Top' Background='Blue'/></TestBox></TestBox>";
}

// The six elements of a GDI+ matrix: current (translate by 100, 0) with the first transform of
// markup's render transform composed in; false when the composition gave no matrix.
bool Composed(const std::wstring& transform, float elements[6], double originX = 0, double originY = 0)
{
    RegisterMarkupTestTypes();
    std::wstring error;
    const std::wstring text = Page(transform);
    CQTKMarkupObject* root = BuildMarkupText(nullptr, text.c_str(), &error);
    EXPECT_NE(nullptr, root) << std::string(error.begin(), error.end());
    if (!root)
        return false;
    CQTKMarkupUIElement* element = MarkupTypeCast<CQTKMarkupUIElement>(root->FindByName(L"t"));
    CQTKMarkupRenderTransform* render = MarkupTypeCast<CQTKMarkupRenderTransform>(
        element->GetPropertyValue(CQTKMarkupUIElement::m_pRenderTransformProperty));
    EXPECT_NE(nullptr, render);
    bool made = false;
    if (render && render->GetTransform()) {
        render->SetOrigin(originX, originY);
        CQTKGdiPlusEntryTable* gp = GdiPlus();
        Gdiplus::GpMatrix* start = nullptr;
        gp->GdipCreateMatrix2(1, 0, 0, 1, 100, 0, &start);
        CQTKMarkupGdiPlusTransformationMatrix current(start);
        CQTKMarkupGdiPlusTransformationMatrix* result = render->GetTransform()->ApplyToMatrix(&current);
        if (result) {
            made = true;
            gp->GdipGetMatrixElements(result->GetMatrix(), elements);
            delete result;
        }
    }
    root->Release();
    return made;
}
}  // namespace

TEST(MarkupTransforms, RotationAboutTheOriginMovesPixelsAndHitsOnGdiPlusOnly)
{
    for (bool gdiPlus : {true, false}) {
        ShapeScene scene(Page(L"<RotateTransform Angle='90'/>").c_str(), 200, 200, gdiPlus);
        ASSERT_NE(nullptr, scene.root());
        SaveMarkupCanvas(scene.canvas(), gdiPlus ? L"transforms_rotate_gdiplus.png" : L"transforms_rotate_gdi.png");
        CQTKMarkupInputElement* element = scene.Find<CQTKMarkupInputElement>(L"t");
        CQTKMarkupInputElement* quadrant = scene.Find<CQTKMarkupInputElement>(L"q");
        // Turned a quarter clockwise about (50, 25) of the element, (100, 100) of the page: the
        // blue top-left quadrant lands above the element's right half, the left end of the
        // element is vacated, and the element now reaches below its old bottom.
        const POINT turned = {112, 62}, vacated = {60, 80}, kept = {110, 140};
        if (gdiPlus) {
            EXPECT_TRUE(Near(kBlue, scene.At(turned.x, turned.y)));
            EXPECT_EQ(kWhite, scene.At(vacated.x, vacated.y));
            EXPECT_TRUE(Near(kLime, scene.At(kept.x, kept.y)));
            EXPECT_EQ(quadrant, scene.HitAt(turned.x, turned.y));
            EXPECT_EQ(element, scene.HitAt(kept.x, kept.y));
            EXPECT_NE(element, scene.HitAt(vacated.x, vacated.y));
            EXPECT_NE(quadrant, scene.HitAt(vacated.x, vacated.y));
        } else {
            EXPECT_EQ(kWhite, scene.At(turned.x, turned.y));
            EXPECT_TRUE(Near(kBlue, scene.At(vacated.x, vacated.y)));
            EXPECT_EQ(kWhite, scene.At(kept.x, kept.y));
            EXPECT_EQ(quadrant, scene.HitAt(vacated.x, vacated.y));
            EXPECT_NE(quadrant, scene.HitAt(turned.x, turned.y));
            EXPECT_NE(element, scene.HitAt(kept.x, kept.y));
        }
    }
}

TEST(MarkupTransforms, ScaleXWithoutScaleYCollapsesTheElementVertically)
{
    for (bool gdiPlus : {true, false}) {
        ShapeScene scene(Page(L"<ScaleTransform ScaleX='2'/>", L"0,0").c_str(), 200, 200, gdiPlus);
        ASSERT_NE(nullptr, scene.root());
        int coloured = 0;
        for (int y = 0; y < 200; y += 2)
            for (int x = 0; x < 200; x += 2)
                coloured += scene.At(x, y) != kWhite ? 1 : 0;
        if (gdiPlus)
            EXPECT_LT(coloured, 120);   // at most a hair-thin row of the collapsed element
        else
            EXPECT_EQ(50 * 25, coloured);
        // Hit testing through the singular matrix neither crashes nor finds the element's area.
        if (gdiPlus) {
            EXPECT_NE(scene.Find<CQTKMarkupInputElement>(L"q"), scene.HitAt(60, 80));
        }
    }
}

TEST(MarkupTransforms, CompositionPrependsToTheMatrixInForce)
{
    struct Case
    {
        const wchar_t* transform;
        float expected[6];
    } const cases[] = {
        {L"<ScaleTransform ScaleX='2' ScaleY='3'/>", {2, 0, 0, 3, 100, 0}},
        {L"<ScaleTransform ScaleX='2' ScaleY='2' CenterX='10'/>", {2, 0, 0, 2, 90, 0}},
        {L"<RotateTransform Angle='90'/>", {0, 1, -1, 0, 100, 0}},
        {L"<RotateTransform Angle='90' CenterX='10' CenterY='20'/>", {0, 1, -1, 0, 130, 10}},
        {L"<TranslateTransform X='5' Y='7'/>", {1, 0, 0, 1, 105, 7}},
        {L"<MatrixTransform Matrix='2 0 0 2 10 20'/>", {2, 0, 0, 2, 110, 20}},
        // The shear factors are the angles over 45, not their tangents.
        {L"<SkewTransform AngleX='45'/>", {1, 0, 1, 1, 100, 0}},
        {L"<SkewTransform AngleX='30'/>", {1, 0, 30.0f / 45.0f, 1, 100, 0}},
        {L"<SkewTransform AngleY='45'/>", {1, 1, 0, 1, 100, 0}},
    };
    for (const Case& c : cases) {
        float m[6] = {};
        ASSERT_TRUE(Composed(c.transform, m)) << std::wstring(c.transform).c_str();
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(c.expected[i], m[i], 1e-4) << std::wstring(c.transform).c_str() << " element " << i;
    }
    // The origin of the render transform moves the centre of rotation; translations ignore it.
    float m[6] = {};
    ASSERT_TRUE(Composed(L"<RotateTransform Angle='90'/>", m, 50, 25));
    EXPECT_NEAR(175, m[4], 1e-4);
    EXPECT_NEAR(-25, m[5], 1e-4);
    ASSERT_TRUE(Composed(L"<TranslateTransform X='5'/>", m, 50, 25));
    EXPECT_NEAR(105, m[4], 1e-4);
    // A matrix of five values composes nothing.
    EXPECT_FALSE(Composed(L"<MatrixTransform Matrix='2 0 0 2 10'/>", m));
    EXPECT_FALSE(Composed(L"<MatrixTransform/>", m));
}

TEST(MarkupTransforms, ARenderTransformTakesOneChild)
{
    EXPECT_EQ(L"'CQTKMarkupRenderTransform' already has a child and cannot add 'CQTKMarkupGdiPlusRotateTransform'. "
              L"'CQTKMarkupRenderTransform' can accept only one child.",
              MarkupBuildError(Page(L"<RenderTransform><ScaleTransform ScaleX='2'/><RotateTransform/></RenderTransform>")
                                   .c_str()));
    EXPECT_EQ(L"", MarkupBuildError(Page(L"<RenderTransform><ScaleTransform ScaleX='2'/></RenderTransform>").c_str()));
    // A five-value matrix leaves the element drawn as it is.
    ShapeScene scene(Page(L"<MatrixTransform Matrix='2 0 0 2 10'/>").c_str(), 200, 200);
    EXPECT_TRUE(Near(kBlue, scene.At(60, 80)));
    EXPECT_TRUE(Near(kLime, scene.At(140, 110)));
}

TEST(MarkupTransforms, AutomationReachesTheTransformAndRepaintsWithIt)
{
    for (bool gdiPlus : {true, false}) {
        ShapeScene scene(Page(L"<RotateTransform Angle='0'/>").c_str(), 200, 200, gdiPlus);
        CQTKMarkupUIElement* element = scene.Find<CQTKMarkupUIElement>(L"t");
        ASSERT_NE(nullptr, element);
        EXPECT_TRUE(Near(kBlue, scene.At(60, 80)));
        DispatchCall get;
        DispatchInvoke(get, element->GetIDispatch(FALSE), 304, DISPATCH_PROPERTYGET);
        ASSERT_EQ(S_OK, get.hr);
        ASSERT_EQ(VT_DISPATCH, get.result.vt);
        IDispatch* rotate = get.result.pdispVal;
        struct Member
        {
            LPCWSTR name;
            DISPID id;
        } const members[] = {{L"Angle", 1}, {L"CenterX", 2}, {L"CenterY", 3}};
        for (const Member& m : members)
            EXPECT_EQ(m.id, DispatchIdOf(rotate, m.name));
        DispatchCall put;
        DispatchInvoke(put, rotate, L"Angle", DISPATCH_PROPERTYPUT, {VarR8(90)});
        EXPECT_EQ(S_OK, put.hr);
        DispatchCall angle;
        DispatchInvoke(angle, rotate, L"Angle", DISPATCH_PROPERTYGET);
        EXPECT_EQ(90.0, angle.result.dblVal);
        scene.Render();
        // GDI draws the element as it is, whatever the angle.
        EXPECT_EQ(gdiPlus, scene.At(60, 80) == kWhite) << gdiPlus;
        EXPECT_EQ(gdiPlus, Near(kBlue, scene.At(112, 62))) << gdiPlus;
        // NaN through automation draws as 0 degrees.
        DispatchCall nan;
        DispatchInvoke(nan, rotate, L"Angle", DISPATCH_PROPERTYPUT, {VarR8(std::numeric_limits<double>::quiet_NaN())});
        scene.Render();
        EXPECT_TRUE(Near(kBlue, scene.At(60, 80))) << gdiPlus;
    }
}

// Infinite, huge and zero factors, angles and offsets draw and hit-test without a crash or a hang
// on both back ends.
TEST(MarkupTransforms, HostileNumbersDrawWithoutFault)
{
    const wchar_t* const transforms[] = {
        L"<ScaleTransform ScaleX='0' ScaleY='0'/>",
        L"<ScaleTransform ScaleX='1e400' ScaleY='-1e400'/>",
        L"<ScaleTransform ScaleX='99999999999' ScaleY='99999999999' CenterX='-1e400'/>",
        L"<RotateTransform Angle='1e400' CenterX='1e400' CenterY='-1e400'/>",
        L"<RotateTransform Angle='99999999999'/>",
        L"<SkewTransform AngleX='1e400' AngleY='-1e400'/>",
        L"<SkewTransform AngleX='45' AngleY='45'/>",
        L"<TranslateTransform X='1e400' Y='-99999999999'/>",
        L"<MatrixTransform Matrix='1e30 1e30 1e30 1e30 1e30 1e30'/>",
        L"<MatrixTransform Matrix='0 0 0 0 0 0'/>",
        L"<MatrixTransform Matrix='1e400 0 0 1e400 0 0'/>",
    };
    const wchar_t* const origins[] = {L"0.5,0.5", L"99999999999,-99999999999"};
    for (bool gdiPlus : {true, false}) {
        for (const wchar_t* transform : transforms) {
            for (const wchar_t* origin : origins) {
                const std::wstring text = Page(transform, origin);
                ShapeScene scene(text.c_str(), 200, 200, gdiPlus);
                EXPECT_NE(nullptr, scene.root()) << std::string(text.begin(), text.end());
                for (int y = 0; y < 200; y += 25)
                    for (int x = 0; x < 200; x += 25)
                        scene.HitAt(x, y);
                // The page around the element is untouched on GDI.
                if (!gdiPlus) {
                    EXPECT_TRUE(Near(kBlue, scene.At(60, 80)));
                }
            }
        }
    }
}
