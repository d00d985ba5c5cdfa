// What markup objects hold on to and give back: references taken by automation puts, the
// context reference of the context's own keyboard navigation and of a scroll viewer's bars, and the
// uncounted owner pointers of transforms once their owners are gone. Run once under WINEDEBUG=warn+heap as well, where a
// write through a freed owner faults.
#include <gtest/gtest.h>

#include <string>

#include "dispatch_test_support.h"
#include "markup_test_support.h"
#include "toolkit/markup/core/brushes.h"
#include "toolkit/markup/core/element_layout.h"
#include "toolkit/markup/core/keyboard_navigation.h"
#include "toolkit/markup/core/markup_context.h"
#include "toolkit/markup/elements/transforms.h"
#include "toolkit/images/markup_seams.h"

namespace
{
std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

// The context's count without changing it.
LONG CountOf(CQTKMarkupContext* context)
{
    return context->GetRefCount();
}
}  // namespace

TEST(MarkupLifetime, AMarginPutKeepsOnlyAThickness)
{
    RegisterMarkupTestTypes();
    std::wstring error;
    CQTKMarkupAutoPtr root(BuildMarkupText(nullptr, L"<TestBox Name='t' Margin='1,2,3,4'/>", &error));
    ASSERT_NE(nullptr, root.Get()) << Narrow(error);
    CQTKMarkupFrameworkElement* element = MarkupTypeCast<CQTKMarkupFrameworkElement>(root.Get());
    ASSERT_NE(nullptr, element);
    struct Case
    {
        const char* name;
        CQTKMarkupObject* value;   // one reference, the test's
        HRESULT expected;
        LONG heldAfter;   // references on the value after the put, the test's included
    };
    const Case cases[] = {
        {"a thickness", new CQTKMarkupThickness(5, 6, 7, 8), S_OK, 2},
        {"a number", new CQTKMarkupInt(3), DISP_E_EXCEPTION, 1},
        {"a brush", new CQTKMarkupSolidColorBrush(255, RGB(1, 2, 3)), DISP_E_EXCEPTION, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DispatchCall put;
        DispatchInvoke(put, element->GetIDispatch(FALSE), 406, DISPATCH_PROPERTYPUT,
                       {VarDispatch(c.value->GetIDispatch(FALSE))});
        EXPECT_EQ(c.expected, put.hr);
        EXPECT_EQ(c.heldAfter, c.value->GetRefCount());
        CQTKMarkupThickness* margin = element->GetMargin();
        ASSERT_NE(nullptr, margin);
        EXPECT_EQ(5, margin->m_left);   // a refused put leaves the thickness put before
        EXPECT_EQ(8, margin->m_bottom);
        c.value->Release();
    }
}

TEST(MarkupLifetime, KeyboardNavigationGivesBackOnlyTheContextReferenceItTook)
{
    CQTKMarkupContext* context = NewMarkupTestContext();
    const LONG before = CountOf(context);
    // The context's own navigation holds no reference on it.
    CQTKMarkupKeyboardNavigation* own = CQTKMarkupKeyboardNavigation::Create(context);
    EXPECT_EQ(context, own->GetContext());
    EXPECT_EQ(before, CountOf(context));
    own->Release();
    EXPECT_EQ(before, CountOf(context));
    // One made for markup holds one, as every object the context creates.
    CQTKMarkupObject* made = context->CreateInstanceOf(CQTKMarkupKeyboardNavigation::GetClassType());
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(before + 1, CountOf(context));
    made->Release();
    EXPECT_EQ(before, CountOf(context));
    context->Release();
}

TEST(MarkupLifetime, ATransformOutlivingItsElementsChangesNothing)
{
    RegisterMarkupTestTypes();
    const LPCWSTR page = L"<TestBox><TestBox Name='t' Width='100' Height='50'><TestBox.RenderTransform><RenderTransform>"
                         L"<RotateTransform Angle='10'/></RenderTransform></TestBox.RenderTransform></TestBox></TestBox>";
    for (bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "shared by a second element, which goes first" : "one element");
        std::wstring error;
        CQTKMarkupObject* root = BuildMarkupText(nullptr, page, &error);
        ASSERT_NE(nullptr, root) << Narrow(error);
        CQTKMarkupUIElement* element = MarkupTypeCast<CQTKMarkupUIElement>(root->FindByName(L"t"));
        ASSERT_NE(nullptr, element);
        CQTKMarkupRenderTransform* render = MarkupTypeCast<CQTKMarkupRenderTransform>(
            element->GetPropertyValue(CQTKMarkupUIElement::m_pRenderTransformProperty));
        ASSERT_NE(nullptr, render);
        // What a script keeps: the element's RenderTransform, with a reference.
        DispatchCall get;
        DispatchInvoke(get, element->GetIDispatch(FALSE), 304, DISPATCH_PROPERTYGET);
        ASSERT_EQ(VT_DISPATCH, get.result.vt);
        IDispatch* kept = get.result.pdispVal;
        CQTKMarkupRotateTransform* rotate = MarkupTypeCast<CQTKMarkupRotateTransform>(
            MarkupTypeCastFromDispatch(CQTKMarkupRotateTransform::GetClassType(), kept, FALSE));
        ASSERT_NE(nullptr, rotate);
        EXPECT_EQ(render, rotate->GetOwner());
        EXPECT_EQ(element, render->GetOwnerElement());
        if (shared) {
            CQTKMarkupObject* second = BuildMarkupText(nullptr, L"<TestBox Name='s'/>", &error);
            ASSERT_NE(nullptr, second) << Narrow(error);
            render->AddRef();
            second->SetPropertyValue(CQTKMarkupUIElement::m_pRenderTransformProperty, render);
            EXPECT_EQ(second, render->GetOwnerElement());
            second->Release();
            EXPECT_EQ(nullptr, render->GetOwnerElement());
            DispatchCall put;
            DispatchInvoke(put, kept, L"Angle", DISPATCH_PROPERTYPUT, {VarR8(20)});
            EXPECT_EQ(S_OK, put.hr);
        }
        root->Release();
        // The rotation alone is left, with the script.
        EXPECT_EQ(nullptr, rotate->GetOwner());
        DispatchCall put;
        DispatchInvoke(put, kept, L"Angle", DISPATCH_PROPERTYPUT, {VarR8(45)});
        EXPECT_EQ(S_OK, put.hr);
        EXPECT_EQ(45.0, rotate->GetAngle());
    }
}

// A scroll viewer makes its bars and gripper through its context, as every element is made: each
// holds one context reference and gives back that one, when a later layout drops it or when the
// tree goes. The test holds no reference but the creator's: one given back twice frees the context
// under the tree, and the cleanup of the release then works on freed memory.
TEST(MarkupLifetime, AScrollViewersBarsGiveBackOnlyTheContextReferencesTheyHold)
{
    const struct
    {
        const char* name;
        LPCWSTR text;
        LONG parts;           // bars and gripper the first layout makes
        bool droppedByTaller; // a taller second layout needs none
    } cases[] = {
        {"the vertical bar",
         L"<ScrollViewer Width='50' Height='50'><Border Height='100' Background='#0000FF'/></ScrollViewer>", 1, false},
        {"both bars and the gripper",
         L"<ScrollViewer Width='50' Height='50' HorizontalScrollBarVisibility='Visible'>"
         L"<Border Width='100' Height='100' Background='#0000FF'/></ScrollViewer>",
         3, false},
        {"a bar that a later layout drops",
         L"<ScrollViewer VerticalScrollBarVisibility='Auto'><Border Height='100' Background='#0000FF'/></ScrollViewer>",
         1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LONG contexts = CQTKMarkupContext::GetLiveContextCount();
        CQTKMarkupContext* context = CreateMarkupContext(nullptr, FALSE);
        CQTKMarkupUIElement* root = ParseMarkupText(context, c.text);
        ASSERT_NE(nullptr, root) << Narrow(MarkupBuildError(c.text));
        const LONG built = CountOf(context);
        {
            DibCanvas canvas(50, 50, RGB(255, 255, 255));
            const RECT all = {0, 0, 50, 50};
            RenderMarkupElement(root, canvas.dc(), &all);
            EXPECT_EQ(RGB(0, 0, 255), canvas.At(10, 10));
            EXPECT_EQ(built + c.parts, CountOf(context));
        }
        if (c.droppedByTaller) {
            DibCanvas canvas(50, 200, RGB(255, 255, 255));
            const RECT all = {0, 0, 50, 200};
            RenderMarkupElement(root, canvas.dc(), &all);
            EXPECT_EQ(RGB(0, 0, 255), canvas.At(45, 50));   // no bar over the content's right edge
            EXPECT_EQ(built, CountOf(context));
        }
        ReleaseMarkupElement(root);
        // Only the creator's reference is left; a context already gone must not be touched.
        ASSERT_EQ(contexts + 1, CQTKMarkupContext::GetLiveContextCount());
        EXPECT_EQ(1, CountOf(context));
        ReleaseMarkupContext(context, TRUE);
        EXPECT_EQ(contexts, CQTKMarkupContext::GetLiveContextCount());
    }
}
