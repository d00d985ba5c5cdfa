// Panels, borders and viewboxes built in code: registration, layout, hit testing, automation of
// the child collection with its enumerator, and their pixels on both back ends.
#include <gtest/gtest.h>

#include <olectl.h>

#include "dispatch_test_support.h"
#include "element_test_support.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "toolkit/markup/core/drawing_context.h"
#include "toolkit/markup/core/markup_errors.h"
#include "toolkit/markup/elements/border.h"
#include "toolkit/markup/elements/panel.h"
#include "toolkit/markup/elements/viewbox.h"

namespace
{
const COLORREF White = RGB(255, 255, 255);
const COLORREF Red = RGB(255, 0, 0);
const COLORREF Blue = RGB(0, 0, 255);
const COLORREF Green = RGB(0, 128, 0);
// Item is invoked with the combined method and property-get flags that scripting clients send.
const DISPID kItem = DISPID_VALUE;
const WORD kCall = DISPATCH_METHOD | DISPATCH_PROPERTYGET;

// Formats a rectangle as "left,top,right,bottom" so geometry checks print readable strings on
// failure.
std::string RectText(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

struct ElementFixture : ::testing::Test
{
    // Each test gets a fresh context, released in TearDown.
    void SetUp() override { context = NewTestContext(); }
    void TearDown() override { context->Release(); }

    template <class T>
    T* Make()
    {
        // Created through the context's type registry; the caller receives a reference to hold in
        // CQTKMarkupAutoPtr, hand to a parent, or release.
        return static_cast<T*>(context->CreateInstanceOf(T::GetClassType()));
    }
    // Pass CLR_INVALID for no background; a width or height below zero leaves that property unset.
    CQTKMarkupBorder* MakeBorder(COLORREF background, int width = -1, int height = -1)
    {
        CQTKMarkupBorder* b = Make<CQTKMarkupBorder>();
        if (background != CLR_INVALID)
            b->SetPropertyValue(CQTKMarkupBorder::m_pBackgroundProperty, new CQTKMarkupSolidColorBrush(background));
        if (width >= 0)
            b->SetWidthProperty(width);
        if (height >= 0)
            b->SetHeightProperty(height);
        return b;
    }
    void Layout(CQTKMarkupUIElement* root, int width, int height)
    {
        // A drawing context without a device, used only for measuring.
        CQTKMarkupDrawingContext dc(context);
        root->MeasureDesiredSize(&dc, width, height);
        // The root is arranged at the origin with exactly the size it was measured against.
        root->ArrangeInRect(RECT{0, 0, width, height});
    }
    // Lays root out in the canvas and draws it with the back end chosen by gdiPlus.
    void Render(CQTKMarkupUIElement* root, DibCanvas& canvas, bool gdiPlus = true)
    {
        // The back end is set on the context before layout, so layout and drawing see the same
        // choice.
        context->SetGdiPlusEnabled(gdiPlus ? TRUE : FALSE);
        Layout(root, canvas.width(), canvas.height());
        CQTKMarkupDrawingContext dc(context, canvas.dc(), nullptr);
        root->RenderVisualTree(&dc);
    }
    static void SetThickness(CQTKMarkupObject* o, CQTKMarkupDependencyProperty* p, int l, int t, int r, int b)
    {
        // The new thickness is handed to the property, like the brush in MakeBorder.
        o->SetPropertyValue(p, new CQTKMarkupThickness(l, t, r, b));
    }
    CQTKMarkupContext* context = nullptr;
};

// A panel that counts its measure passes.
class CountingPanel : public CQTKMarkupPanel
{
public:
    // Lets tests count how many times changes to the children remeasure the panel.
    SIZE MeasureOverride(CQTKMarkupDrawingContext* dc, int width, int height) override
    {
        ++m_measured;
        return CQTKMarkupPanel::MeasureOverride(dc, width, height);
    }
    int m_measured = 0;
};

std::string BuilderMessage(std::function<void()> f)
{
    try {
        f();
    } catch (CQTKMarkupBuilderException* e) {
        CStringA text(e->GetMessage());
        e->Delete();
        return std::string(static_cast<LPCSTR>(text));
    }
    // Returned when f does not throw, so a failed EXPECT_EQ shows that no exception occurred.
    return "(no exception)";
}
}  // namespace

TEST_F(ElementFixture, ClassesAreRegisteredWithTheirTagsAndProperties)
{
    CQTKMarkupType* border = FindTypeByTag(L"Border");
    ASSERT_NE(nullptr, border);
    EXPECT_STREQ(L"CQTKMarkupBorder", border->m_lpszClassName);
    EXPECT_TRUE(border->GetBaseType()->IsSameClass(CQTKMarkupFrameworkElement::GetClassType()));
    EXPECT_STREQ(L"CQTKMarkupViewbox", FindTypeByTag(L"Viewbox")->m_lpszClassName);
    EXPECT_STREQ(L"CQTKMarkupPanel", FindTypeByTag(L"Panel")->m_lpszClassName);
    // Tag lookup is case-sensitive, and the shared base used by border and viewbox has no tag of
    // its own.
    EXPECT_EQ(nullptr, FindTypeByTag(L"border"));
    EXPECT_EQ(nullptr, FindTypeByTag(L"Decorator"));

    CQTKMarkupAutoPtr b(MakeBorder(CLR_INVALID));
    EXPECT_TRUE(b->HasType(CQTKMarkupFrameworkElement::GetClassType()));
    EXPECT_TRUE(b->HasType(CQTKMarkupInputElement::GetClassType()));
    EXPECT_FALSE(b->HasType(CQTKMarkupPanel::GetClassType()));
    CQTKMarkupAutoPtr panel(Make<CQTKMarkupPanel>());
    EXPECT_TRUE(static_cast<CQTKMarkupPanel*>(panel.Get())->GetChildren()->GetType()->IsSameClass(
        CQTKMarkupCollection::GetClassType()));

    const struct
    {
        CQTKMarkupDependencyProperty* property;
        LPCWSTR name;
        DWORD flags;
    } rows[] = {{CQTKMarkupBorder::m_pBackgroundProperty, L"Background", 0x20},
                {CQTKMarkupBorder::m_pPaddingProperty, L"Padding", 0xC4},
                {CQTKMarkupBorder::m_pBorderThicknessProperty, L"BorderThickness", 0xC4},
                {CQTKMarkupBorder::m_pBorderBrushProperty, L"BorderBrush", 0x20},
                {CQTKMarkupBorder::m_pCornerRadiusProperty, L"CornerRadius", 0xE0},
                {CQTKMarkupViewbox::m_pStretchProperty, L"Stretch", 0x04},
                {CQTKMarkupPanel::m_pBackgroundProperty, L"Background", 0x20}};
    for (const auto& row : rows) {
        ASSERT_NE(nullptr, row.property) << row.name;
        EXPECT_STREQ(row.name, row.property->m_lpszName);
        // The flag words are compared exactly, so changing any registration option shows up here.
        EXPECT_EQ(row.flags, row.property->GetFlags()) << row.name;
    }
    // Registration order fixes the indices: the border's five in their order, before the panel's.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(rows[i].property->m_nIndex + 1, rows[i + 1].property->m_nIndex);
    // The viewbox's Stretch falls after the last border property and before the panel's
    // Background.
    EXPECT_LT(rows[4].property->m_nIndex, rows[5].property->m_nIndex);
    EXPECT_LT(rows[5].property->m_nIndex, rows[6].property->m_nIndex);
    // Border and panel each register their own Background property, so lookup by type must pick
    // the right one.
    EXPECT_NE(rows[0].property, rows[6].property);
    EXPECT_EQ(CQTKMarkupBorder::m_pBackgroundProperty, FindProperty(border, L"Background"));
    EXPECT_EQ(CQTKMarkupPanel::m_pBackgroundProperty, FindProperty(FindTypeByTag(L"Panel"), L"Background"));
}

// The pixels of these scenes are checked once, from markup, in markup_elements_test.cpp; here
// the geometry and the hit tests behind them.
TEST_F(ElementFixture, ThicknessWithoutBrushInsetsTheChild)
{
    CQTKMarkupBorder* outer = MakeBorder(CLR_INVALID);
    SetThickness(outer, CQTKMarkupBorder::m_pBorderThicknessProperty, 1, 1, 1, 1);
    CQTKMarkupBorder* inner = MakeBorder(Green);
    outer->SetChild(inner);
    CQTKMarkupAutoPtr hold(outer);
    Layout(outer, 20, 20);
    // The 20x20 outer box loses 1 pixel on each side to its thickness, which leaves 1..19 for the
    // child.
    EXPECT_EQ("1,1,19,19", RectText(inner->GetFinalRect()));
    // Without a background the border is hit only over its child.
    EXPECT_EQ(inner, outer->InputHitTest(10, 10));
    // (0,10) lies on the frame, which has neither brush nor background, so nothing is hit.
    EXPECT_EQ(nullptr, outer->InputHitTest(0, 10));
}

TEST_F(ElementFixture, BorderMeasuresItsFrameAndHitTestsByBackground)
{
    CQTKMarkupAutoPtr b(MakeBorder(Red));
    CQTKMarkupBorder* border = static_cast<CQTKMarkupBorder*>(b.Get());
    SetThickness(border, CQTKMarkupBorder::m_pBorderThicknessProperty, 1, 2, 3, 4);
    SetThickness(border, CQTKMarkupBorder::m_pPaddingProperty, 10, 20, 30, 40);
    CQTKMarkupDrawingContext dc(context);
    border->MeasureDesiredSize(&dc, 500, 500);
    // Desired width is thickness 1+3 plus padding 10+30 = 44; the height is 2+4 plus 20+40 = 66.
    // No child adds anything.
    EXPECT_EQ(44, border->GetDesiredSize().cx);
    EXPECT_EQ(66, border->GetDesiredSize().cy);
    border->ArrangeInRect(RECT{0, 0, 100, 100});
    // With a background, even the corner pixels hit the border itself.
    EXPECT_EQ(border, border->InputHitTest(0, 0));
    EXPECT_EQ(border, border->InputHitTest(99, 99));
    border->SetPropertyValue(CQTKMarkupBorder::m_pBackgroundProperty, nullptr);
    EXPECT_EQ(nullptr, border->InputHitTest(50, 50));

    // A final size below the frame: the child's rectangle collapses onto the inner left and top.
    CQTKMarkupBorder* child = MakeBorder(Green);
    // The border takes the child's creation reference, so the test never releases it.
    border->SetChild(child);
    border->MeasureDesiredSize(&dc, 30, 30);
    border->ArrangeInRect(RECT{0, 0, 30, 30});
    const RECT r = child->GetFinalRect();
    // The inner left is thickness 1 plus padding 10 = 11 and the inner top is 2 + 20 = 22; the
    // 30x30 final size leaves no width or height.
    EXPECT_EQ(11, r.left);
    EXPECT_EQ(22, r.top);
    EXPECT_EQ(r.left, r.right);
    EXPECT_EQ(r.top, r.bottom);
}

TEST_F(ElementFixture, DecoratorContentTakesOneElement)
{
    CQTKMarkupAutoPtr b(MakeBorder(Red));
    CQTKMarkupAutoPtr brush(new CQTKMarkupSolidColorBrush(Red));
    EXPECT_EQ("'CQTKMarkupSolidColorBrush' object cannot be added to 'CQTKMarkupBorder'. Object cannot be "
              "converted to type 'CQTKMarkupUIElement'",
              BuilderMessage([&] { b->SetContentObject(nullptr, brush.Get()); }));
    CQTKMarkupAutoPtr first(Make<CQTKMarkupPanel>());
    CQTKMarkupAutoPtr second(Make<CQTKMarkupViewbox>());
    b->SetContentObject(nullptr, first.Get());
    EXPECT_EQ("'CQTKMarkupBorder' already has a child and cannot add 'CQTKMarkupViewbox'. 'CQTKMarkupBorder' can "
              "accept only one child.",
              BuilderMessage([&] { b->SetContentObject(nullptr, second.Get()); }));
    CQTKMarkupBorder* border = static_cast<CQTKMarkupBorder*>(b.Get());
    EXPECT_EQ(first.Get(), border->GetChild());
    EXPECT_EQ(border, first->GetLogicalParent());
    EXPECT_EQ(1, border->GetLogicalChildrenCount());
    EXPECT_EQ(first.Get(), border->GetLogicalChild(0));
    // Only index 0 exists, so index 1 has no visual child.
    EXPECT_EQ(nullptr, border->GetVisualChild(1));
    border->SetChild(nullptr);
    // Clearing the child also clears the old child's logical parent.
    EXPECT_EQ(nullptr, first->GetLogicalParent());

    // A panel's content is its collection's: non-elements are refused with its message.
    CQTKMarkupPanel* panel = static_cast<CQTKMarkupPanel*>(first.Get());
    EXPECT_EQ("'CQTKMarkupSolidColorBrush' object cannot be added to 'CQTKMarkupCollection'. Object cannot be "
              "converted to type 'CQTKMarkupUIElement'",
              BuilderMessage([&] { panel->SetContentObject(nullptr, brush.Get()); }));
    panel->SetContentObject(nullptr, second.Get());
    EXPECT_TRUE(panel->HasContentObject());
    // The panel's child gets the collection, not the panel, as its logical parent.
    EXPECT_EQ(panel->GetChildren(), second->GetLogicalParent());
}

TEST_F(ElementFixture, BarePanelNeverArrangesItsChildren)
{
    CQTKMarkupAutoPtr p(Make<CQTKMarkupPanel>());
    CQTKMarkupPanel* panel = static_cast<CQTKMarkupPanel*>(p.Get());
    EXPECT_EQ(nullptr, panel->InputHitTest(5, 5));   // no background: transparent to the mouse
    panel->SetPropertyValue(CQTKMarkupPanel::m_pBackgroundProperty, new CQTKMarkupSolidColorBrush(Blue));
    CQTKMarkupBorder* child = MakeBorder(Red, 10, 10);
    panel->GetChildren()->AddItem(child);
    Layout(panel, 30, 30);
    // A 10x10 child that had been arranged would have a render width of 10; the bare panel leaves
    // it at 0.
    EXPECT_EQ(0, child->GetRenderSize().cx);   // never arranged
    EXPECT_EQ(panel, panel->InputHitTest(5, 5));
    EXPECT_EQ(1, panel->GetLogicalChildrenCount());
    EXPECT_EQ(child, panel->GetLogicalChild(0));

}

TEST_F(ElementFixture, ChangingTheChildrenRelaysOutThePanel)
{
    // Built with new rather than through the context; hold owns the only reference.
    CountingPanel* panel = new CountingPanel();
    CQTKMarkupAutoPtr hold(panel);
    Layout(panel, 30, 30);
    EXPECT_EQ(1, panel->m_measured);
    CQTKMarkupAutoPtr brush(new CQTKMarkupSolidColorBrush(Red));
    EXPECT_FALSE(panel->GetChildren()->AddItem(brush.Get()));   // not an element: ignored
    EXPECT_EQ(0, panel->GetChildren()->GetCount());
    // A refused item triggers no remeasure.
    EXPECT_EQ(1, panel->m_measured);
    panel->GetChildren()->AddItem(MakeBorder(Green));
    EXPECT_EQ(2, panel->m_measured);
    panel->GetChildren()->InsertItem(0, MakeBorder(Green));
    panel->GetChildren()->RemoveItem(1);
    panel->GetChildren()->RemoveAllItems();
    // The add made it 2; the insert, the remove and the clear each add one more pass, giving 5.
    EXPECT_EQ(5, panel->m_measured);
}

TEST_F(ElementFixture, ChildrenAutomationAndTheEnumerator)
{
    // Not held by an auto pointer; its reference is released by hand below, while an enumerator
    // still exists.
    CQTKMarkupPanel* panel = Make<CQTKMarkupPanel>();
    CQTKMarkupBorder* items[3];
    for (CQTKMarkupBorder*& item : items) {
        item = MakeBorder(Red);
        panel->GetChildren()->AddItem(item);
    }
    IDispatch* dispatch = panel->GetIDispatch(FALSE);
    DispatchCall children;
    DispatchInvoke(children, dispatch, L"Children", DISPATCH_PROPERTYGET);
    ASSERT_EQ(VT_DISPATCH, children.result.vt);
    IDispatch* collection = children.result.pdispVal;
    // Count is DISPID 1, while Item and _NewEnum use the standard collection DISPIDs.
    EXPECT_EQ(1, DispatchIdOf(collection, L"Count"));
    EXPECT_EQ(DISPID_VALUE, DispatchIdOf(collection, L"Item"));
    EXPECT_EQ(DISPID_NEWENUM, DispatchIdOf(collection, L"_NewEnum"));

    DispatchCall put;
    DispatchInvoke(put, dispatch, L"Children", DISPATCH_PROPERTYPUT, {VarDispatch(collection)});
    // Children is read-only: the put fails, and the exception info carries CTL_E_SETNOTSUPPORTED.
    EXPECT_EQ(DISP_E_EXCEPTION, put.hr);
    EXPECT_EQ(CTL_E_SETNOTSUPPORTED, put.info.scode);

    // With three items, both -1 and 3 are out of range; Item reports success with an empty result
    // instead of an error.
    for (long index : {-1L, 3L}) {
        DispatchCall item;
        DispatchInvoke(item, collection, kItem, kCall, {VarI4(index)});
        EXPECT_EQ(S_OK, item.hr);
        EXPECT_EQ(VT_EMPTY, item.result.vt) << index;
    }
    DispatchCall second;
    DispatchInvoke(second, collection, kItem, kCall, {VarI4(1)});
    ASSERT_EQ(VT_DISPATCH, second.result.vt);
    EXPECT_EQ(items[1]->GetIDispatch(FALSE), second.result.pdispVal);

    // Insert far before the start or past the end appends; bad arguments change nothing.
    CQTKMarkupBorder* early = MakeBorder(Blue);
    CQTKMarkupBorder* late = MakeBorder(Blue);
    DispatchCall insert;
    DispatchInvoke(insert, collection, L"Insert", DISPATCH_METHOD, {VarI4(-5), VarDispatch(early->GetIDispatch(FALSE))});
    EXPECT_EQ(S_OK, insert.hr);
    DispatchInvoke(insert, collection, L"Insert", DISPATCH_METHOD, {VarI4(99), VarDispatch(late->GetIDispatch(FALSE))});
    // The -5 insert appends at index 3 and the 99 insert at index 4, after the three original
    // items.
    EXPECT_EQ(5, panel->GetChildren()->GetCount());
    EXPECT_EQ(early, panel->GetChildren()->GetItem(3));
    EXPECT_EQ(late, panel->GetChildren()->GetItem(4));
    // Insert through automation took its own references, so the test drops the ones it created.
    early->Release();
    late->Release();
    CQTKMarkupAutoPtr brush(new CQTKMarkupSolidColorBrush(Red));
    RecordingHandler foreign({});
    // Three refusals: a null pointer, a markup object that is not an element, and a dispatch
    // interface that is not a markup object.
    for (IDispatch* bad : {static_cast<IDispatch*>(nullptr), brush->GetIDispatch(FALSE), static_cast<IDispatch*>(&foreign)}) {
        DispatchCall add;
        DispatchInvoke(add, collection, L"Add", DISPATCH_METHOD, {VarDispatch(bad)});
        EXPECT_EQ(DISP_E_EXCEPTION, add.hr);
        EXPECT_EQ(E_INVALIDARG, add.info.scode);
    }
    EXPECT_EQ(5, panel->GetChildren()->GetCount());
    // A refused Add leaves no extra reference on the brush.
    EXPECT_EQ(1, brush->GetRefCount());

    // An enumeration survives the release of the panel: the enumerator holds the collection.
    DispatchCall made;
    // _NewEnum is reached by its DISPID and comes back as an IUnknown, which is queried for
    // IEnumVARIANT.
    DispatchInvoke(made, collection, static_cast<DISPID>(DISPID_NEWENUM), kCall);
    ASSERT_EQ(VT_UNKNOWN, made.result.vt);
    IEnumVARIANT* enumerator = nullptr;
    ASSERT_EQ(S_OK, made.result.punkVal->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&enumerator)));
    ::VariantClear(&children.result);
    panel->Release();

    VARIANT got[5];
    ULONG fetched = 0;
    // The collection now has five items; this Next takes items 0 and 1.
    EXPECT_EQ(S_OK, enumerator->Next(2, got, &fetched));
    EXPECT_EQ(2u, fetched);
    EXPECT_EQ(items[0]->GetIDispatch(FALSE), got[0].pdispVal);
    ::VariantClear(&got[0]);
    ::VariantClear(&got[1]);
    IEnumVARIANT* clone = nullptr;
    // The clone starts from the enumerator's current position, which is 2.
    EXPECT_EQ(S_OK, enumerator->Clone(&clone));
    // Skipping 10 from position 2 runs past the fifth item, which gives S_FALSE; the following
    // Next then fetches nothing.
    EXPECT_EQ(S_FALSE, enumerator->Skip(10));
    EXPECT_EQ(S_FALSE, enumerator->Next(1, got, &fetched));
    EXPECT_EQ(0u, fetched);
    EXPECT_EQ(S_OK, enumerator->Reset());
    // After Reset, skipping 1 makes the next item items[1].
    EXPECT_EQ(S_OK, enumerator->Skip(1));
    EXPECT_EQ(S_OK, enumerator->Next(1, got, &fetched));
    EXPECT_EQ(items[1]->GetIDispatch(FALSE), got[0].pdispVal);
    ::VariantClear(&got[0]);
    EXPECT_EQ(S_FALSE, clone->Next(5, got, &fetched));   // the clone goes on from item 2
    // Asking for 5 from position 2 yields only the remaining 3, and S_FALSE reports the shortfall.
    EXPECT_EQ(3u, fetched);
    EXPECT_EQ(items[2]->GetIDispatch(FALSE), got[0].pdispVal);
    for (ULONG i = 0; i < fetched; ++i)
        ::VariantClear(&got[i]);
    IUnknown* other = nullptr;
    // The enumerator answers only for its own interfaces and nulls the out pointer on refusal.
    EXPECT_EQ(E_NOINTERFACE, enumerator->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&other)));
    EXPECT_EQ(nullptr, other);
    clone->Release();
    enumerator->Release();
}

TEST_F(ElementFixture, BorderObjectPropertiesThroughAutomation)
{
    CQTKMarkupAutoPtr b(MakeBorder(CLR_INVALID));
    CQTKMarkupBorder* border = static_cast<CQTKMarkupBorder*>(b.Get());
    IDispatch* dispatch = border->GetIDispatch(FALSE);
    const struct
    {
        LPCWSTR name;
        DISPID id;
    } ids[] = {{L"Background", 500}, {L"BorderThickness", 501}, {L"Padding", 502},
               {L"BorderBrush", 503}, {L"CornerRadius", 504},    {L"Child", 505}};
    for (const auto& row : ids)
        EXPECT_EQ(row.id, DispatchIdOf(dispatch, row.name)) << row.name;
    CQTKMarkupAutoPtr viewbox(Make<CQTKMarkupViewbox>());
    EXPECT_EQ(501, DispatchIdOf(viewbox->GetIDispatch(FALSE), L"Stretch"));
    EXPECT_EQ(502, DispatchIdOf(viewbox->GetIDispatch(FALSE), L"Child"));

    CQTKMarkupAutoPtr brush(new CQTKMarkupSolidColorBrush(Blue));
    DispatchCall call;
    DispatchInvoke(call, dispatch, L"Background", DISPATCH_PROPERTYPUT, {VarDispatch(brush->GetIDispatch(FALSE))});
    EXPECT_EQ(S_OK, call.hr);
    // The put stores the same brush object that GetBackground returns.
    EXPECT_EQ(brush.Get(), border->GetBackground());
    DispatchInvoke(call, dispatch, L"Background", DISPATCH_PROPERTYGET);
    ASSERT_EQ(VT_DISPATCH, call.result.vt);
    EXPECT_EQ(brush->GetIDispatch(FALSE), call.result.pdispVal);

    // A markup object of another type clears the value; a foreign interface is refused.
    CQTKMarkupAutoPtr thickness(new CQTKMarkupThickness(1));
    DispatchInvoke(call, dispatch, L"Background", DISPATCH_PROPERTYPUT, {VarDispatch(thickness->GetIDispatch(FALSE))});
    EXPECT_EQ(S_OK, call.hr);
    EXPECT_EQ(nullptr, border->GetBackground());
    // The refused thickness is not kept: only the test's reference remains.
    EXPECT_EQ(1, thickness->GetRefCount());
    RecordingHandler foreign({});
    DispatchInvoke(call, dispatch, L"Padding", DISPATCH_PROPERTYPUT, {VarDispatch(&foreign)});
    EXPECT_EQ(DISP_E_EXCEPTION, call.hr);
    EXPECT_EQ(E_INVALIDARG, call.info.scode);

    CQTKMarkupBorder* child = MakeBorder(Red);
    DispatchInvoke(call, dispatch, L"Child", DISPATCH_PROPERTYPUT, {VarDispatch(child->GetIDispatch(FALSE))});
    EXPECT_EQ(child, border->GetChild());
    // The count of 2 is the test's creation reference plus the border's own reference.
    EXPECT_EQ(2, child->GetRefCount());
    child->Release();
    CQTKMarkupAutoPtr panel(Make<CQTKMarkupPanel>());
    IDispatch* panelDispatch = panel->GetIDispatch(FALSE);
    EXPECT_EQ(500, DispatchIdOf(panelDispatch, L"Background"));
    EXPECT_EQ(501, DispatchIdOf(panelDispatch, L"Children"));
    DispatchInvoke(call, panelDispatch, L"Background", DISPATCH_PROPERTYPUT, {VarDispatch(brush->GetIDispatch(FALSE))});
    EXPECT_EQ(brush.Get(), static_cast<CQTKMarkupPanel*>(panel.Get())->GetBackground());
    // A null dispatch clears the background.
    DispatchInvoke(call, panelDispatch, L"Background", DISPATCH_PROPERTYPUT, {VarDispatch(nullptr)});
    EXPECT_EQ(nullptr, static_cast<CQTKMarkupPanel*>(panel.Get())->GetBackground());

    DispatchInvoke(call, viewbox->GetIDispatch(FALSE), L"Stretch", DISPATCH_PROPERTYGET);
    // A new viewbox reads back Stretch 2, which is also the mode used by the default rows below.
    EXPECT_EQ(2, call.result.lVal);
    DispatchInvoke(call, viewbox->GetIDispatch(FALSE), L"Stretch", DISPATCH_PROPERTYPUT, {VarI4(3)});
    EXPECT_EQ(3, static_cast<CQTKMarkupViewbox*>(viewbox.Get())->GetStretch());
}

TEST_F(ElementFixture, ViewboxFitsItsChildByStretch)
{
    const struct
    {
        int stretch;
        float sx, sy, ox, oy;
        bool clip;
    } rows[] = {{2, 4, 4, 0, 50, false}, {3, 8, 8, -100, 0, true}, {1, 4, 8, 0, 0, false}, {0, 1, 1, 75, 87.5f, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.stretch);
        CQTKMarkupViewbox* viewbox = Make<CQTKMarkupViewbox>();
        CQTKMarkupAutoPtr hold(viewbox);
        viewbox->SetStretch(row.stretch);
        viewbox->SetChild(MakeBorder(Blue, 50, 25));
        Layout(viewbox, 200, 200);
        EXPECT_FLOAT_EQ(row.sx, viewbox->m_fScaleX);
        EXPECT_FLOAT_EQ(row.sy, viewbox->m_fScaleY);
        EXPECT_FLOAT_EQ(row.ox, viewbox->m_fOffsetX);
        EXPECT_FLOAT_EQ(row.oy, viewbox->m_fOffsetY);
        EXPECT_EQ(row.clip, viewbox->GetClipToBoundsProperty() != FALSE);
        // Scaling happens in rendering and hit testing, not in arrange, so the child keeps its own
        // 50x25 rectangle.
        EXPECT_EQ("0,0,50,25", RectText(viewbox->GetChild()->GetFinalRect()));
    }
    // A child of zero width is not arranged at all.
    CQTKMarkupViewbox* empty = Make<CQTKMarkupViewbox>();
    CQTKMarkupAutoPtr hold(empty);
    CQTKMarkupBorder* flat = MakeBorder(Blue, 0, 25);
    empty->SetChild(flat);
    Layout(empty, 200, 200);
    EXPECT_FALSE(flat->GetRenderSize().cy);
    // With zero width, no scale is computed and it stays at 0.
    EXPECT_EQ(0, empty->m_fScaleX);
}

TEST_F(ElementFixture, ViewboxScalesOnGdiPlusOnly)
{
    DibCanvas canvas(200, 200, White);
    CQTKMarkupViewbox* viewbox = Make<CQTKMarkupViewbox>();
    CQTKMarkupAutoPtr hold(viewbox);
    viewbox->SetChild(MakeBorder(Blue, 50, 25));
    Render(viewbox, canvas);
    // At scale 4 the child covers 0..200 by 50..150, so these points fall inside it and the next
    // four fall outside.
    for (POINT p : {POINT{2, 52}, POINT{100, 100}, POINT{197, 147}, POINT{10, 140}})
        EXPECT_EQ(Blue, canvas.At(p.x, p.y)) << p.x << "," << p.y;
    for (POINT p : {POINT{100, 45}, POINT{100, 155}, POINT{5, 5}, POINT{190, 190}})
        EXPECT_EQ(White, canvas.At(p.x, p.y)) << p.x << "," << p.y;
    // The children are hit through the same mapping.
    EXPECT_EQ(viewbox->GetChild(), viewbox->InputHitTest(150, 120));
    // (150,160) is below the mapped child but inside the viewbox, so the viewbox itself is hit.
    EXPECT_EQ(viewbox, viewbox->InputHitTest(150, 160));

    // UniformToFill: scaled by 8 from (-100, 0) and clipped to the viewbox.
    DibCanvas fill(300, 200, White);
    CQTKMarkupViewbox* toFill = Make<CQTKMarkupViewbox>();
    CQTKMarkupAutoPtr holdFill(toFill);
    toFill->SetStretch(3);
    toFill->SetWidthProperty(200);
    toFill->SetHeightProperty(200);
    // The 200x200 viewbox sits at the left of the 300-wide canvas, so its right edge is at x 200.
    toFill->SetHorizontalAlignmentProperty(0);
    toFill->SetChild(MakeBorder(Blue, 50, 25));
    Render(toFill, fill);
    EXPECT_EQ(Blue, fill.At(0, 0));
    // At scale 8 from x -100, the child spans -100..300 horizontally, so the viewbox is fully
    // covered until the clip cuts it off.
    EXPECT_EQ(Blue, fill.At(199, 199));
    EXPECT_EQ(White, fill.At(201, 100));   // clipped at the viewbox's right edge

    // GDI back end, and a right-to-left DC (which takes it): no scaling, child at the corner.
    for (bool rtl : {false, true}) {
        SCOPED_TRACE(rtl ? "right-to-left" : "GDI");
        DibCanvas plain(200, 200, White);
        if (rtl)
            ::SetLayout(plain.dc(), LAYOUT_RTL);
        CQTKMarkupViewbox* unscaled = Make<CQTKMarkupViewbox>();
        CQTKMarkupAutoPtr holdPlain(unscaled);
        unscaled->SetChild(MakeBorder(Blue, 50, 25));
        // With rtl false, GDI is chosen directly; with rtl true, GDI+ is requested but the
        // right-to-left DC takes the GDI path.
        Render(unscaled, plain, rtl);
        // Layout is reset before reading, and the expected column is mirrored: 10 pixels from the
        // right edge is 199 - 10 = 189.
        if (rtl)
            ::SetLayout(plain.dc(), 0);
        const int x = rtl ? 199 - 10 : 10;
        EXPECT_EQ(Blue, plain.At(x, 10));
        // y 30 is below the unscaled child's 25-pixel height.
        EXPECT_EQ(White, plain.At(x, 30));
        EXPECT_EQ(White, plain.At(100, 100));
    }
}

TEST_F(ElementFixture, HugeThicknessesSaturateAndDrawWithinTheElement)
{
    const int huge = 2147483647;
    // Every pixel of the canvas is the frame's colour inside the element (or left alone, where a
    // back end skips what it cannot draw) and untouched outside it.
    auto onlyFrame = [](const DibCanvas& canvas, int size) {
        for (int y = 0; y < canvas.height(); ++y) {
            for (int x = 0; x < canvas.width(); ++x) {
                const COLORREF c = canvas.At(x, y);
                const bool inside = x < size && y < size;
                if (!(c == White || (inside && c == Blue)))
                    return testing::AssertionFailure() << "pixel " << x << "," << y << " is " << std::hex << c;
            }
        }
        return testing::AssertionSuccess();
    };
    for (bool gdiPlus : {true, false}) {
        SCOPED_TRACE(gdiPlus ? "GDI+" : "GDI");
        // Huge frame and padding: the sums saturate, the child gets an empty rectangle.
        DibCanvas canvas(30, 30, White);
        CQTKMarkupBorder* outer = MakeBorder(Red, 20, 20);
        CQTKMarkupAutoPtr hold(outer);
        outer->SetHorizontalAlignmentProperty(0);
        outer->SetVerticalAlignmentProperty(0);
        outer->SetPropertyValue(CQTKMarkupBorder::m_pBorderBrushProperty, new CQTKMarkupSolidColorBrush(Blue));
        SetThickness(outer, CQTKMarkupBorder::m_pBorderThicknessProperty, huge, huge, huge, huge);
        // The top padding is INT_MIN, the opposite extreme to the others, so sums saturate in both
        // directions.
        SetThickness(outer, CQTKMarkupBorder::m_pPaddingProperty, huge, -huge - 1, huge, huge);
        outer->SetChild(MakeBorder(Green));
        CQTKMarkupDrawingContext measure(context);
        outer->MeasureDesiredSize(&measure, QTK_MARKUP_UNBOUNDED, QTK_MARKUP_UNBOUNDED);
        // The explicit width of 20 wins over the saturated frame.
        EXPECT_EQ(20, outer->GetDesiredSize().cx);
        Render(outer, canvas, gdiPlus);
        EXPECT_TRUE(onlyFrame(canvas, 20));
        const RECT inner = outer->GetChild()->GetFinalRect();
        EXPECT_EQ(inner.left, inner.right);
        if (!gdiPlus) {
            // Only GDI is required to paint the frame's middle; GDI+ may skip what it cannot draw.
            EXPECT_EQ(Blue, canvas.At(10, 10));
        }

        // Huge corner radii and frame widths (radii are not limited to the element, so the curves
        // may reach beyond it): both back ends once took seconds to minutes flattening and
        // widening such corners.
        for (int width : {2, huge}) {
            for (int radius : {1000000, huge}) {
                DibCanvas corners(30, 30, White);
                CQTKMarkupBorder* round = MakeBorder(CLR_INVALID, 20, 20);
                CQTKMarkupAutoPtr holdRound(round);
                round->SetHorizontalAlignmentProperty(0);
                round->SetVerticalAlignmentProperty(0);
                round->SetPropertyValue(CQTKMarkupBorder::m_pBorderBrushProperty, new CQTKMarkupSolidColorBrush(Blue));
                SetThickness(round, CQTKMarkupBorder::m_pBorderThicknessProperty, width, width, width, width);
                SetThickness(round, CQTKMarkupBorder::m_pCornerRadiusProperty, radius, radius, radius, radius);
                const DWORD start = ::GetTickCount();
                Render(round, corners, gdiPlus);
                // Unsigned subtraction keeps the elapsed time right even if the tick count wraps.
                EXPECT_LT(::GetTickCount() - start, 5000u) << width << " " << radius;
            }
        }

        // A huge margin leaves nothing to draw.
        DibCanvas margins(30, 30, White);
        CQTKMarkupBorder* spaced = MakeBorder(Red);
        CQTKMarkupAutoPtr holdSpaced(spaced);
        // The margin is INT_MAX on every side, which leaves the element no room on the canvas, so
        // the centre stays white.
        SetThickness(spaced, CQTKMarkupFrameworkElement::m_pMarginProperty, huge, huge, huge, huge);
        Render(spaced, margins, gdiPlus);
        EXPECT_EQ(White, margins.At(15, 15));
    }
}
