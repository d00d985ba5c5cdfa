// The context's delegates and its automation object: handlers by name and the default handler
// (held with a reference), creation of objects and brushes, and the rendering defaults.
#include <gtest/gtest.h>

#include <olectl.h>

#include <deque>

#include "dispatch_test_support.h"
#include "element_test_support.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/markup/core/brushes.h"
#include "toolkit/markup/core/drawing_context.h"
#include "toolkit/markup/core/markup_context_automation.h"
#include "toolkit/markup/core/markup_delegates.h"

namespace
{
// Each test gets a fresh context bound to a message-only host window and the context's automation
// object; every scripted call in the tests goes through that object.
struct AutomationFixture : ::testing::Test
{
    void SetUp() override
    {
        context = NewTestContext();
        host = CreateMarkupTestHost();
        // The host window is set before the automation object is fetched, so the object and the
        // mouse messages sent by Press act on a context that has a window.
        context->SetHostWindow(host, nullptr);
        automation = context->GetAutomationObject();
        ASSERT_NE(nullptr, automation);
    }
    void TearDown() override
    {
        // A test that releases the context itself sets the pointer to null, and this check keeps
        // it from being released twice.
        if (context)
            context->Release();
        ::DestroyWindow(host);
    }
    // A 100 x 100 element laid out at the origin whose MouseLeftButtonDown names handler.
    TestElement* BoundElement(LPCWSTR handler)
    {
        // The element is measured and arranged so that it covers (0,0)-(100,100), and the point
        // (10,10) used by Press falls inside it.
        TestElement* e = NewElement(context, L"e", 100, 100);
        CQTKMarkupAutoPtr name(CQTKMarkupString::CreateValue(handler));
        // The event's value is only the handler's name as a string; the name is resolved to a
        // delegate when the element takes the value.
        e->SetPropertyObject(nullptr, CQTKMarkupInputElement::m_pMouseLeftButtonDownEvent, name.Get());
        CQTKMarkupDrawingContext dc(context);
        e->MeasureDesiredSize(&dc, 100, 100);
        e->ArrangeInRect(RECT{0, 0, 100, 100});
        return e;
    }
    void Press(CQTKMarkupObject* root)
    {
        LRESULT result = 0;
        // Buttons go to the element under the mouse: the move finds it.
        context->OnWndMsg(root, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10), &result);
        // Down and up are sent at the same point that the move used, so the element that the move
        // found also receives the button.
        context->OnWndMsg(root, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10), &result);
        context->OnWndMsg(root, WM_LBUTTONUP, 0, MAKELPARAM(10, 10), &result);
    }
    void SetMethod(IDispatch* handler, LPCWSTR name)
    {
        DispatchCall call;
        VARIANT text = VarBstr(name);
        // SetMethod takes the handler first and the name second; DispatchInvoke reverses them into
        // the order that IDispatch expects. The VARIANT from VarDispatch holds no reference of its
        // own, so only the BSTR is cleared.
        DispatchInvoke(call, automation, L"SetMethod", DISPATCH_METHOD, {VarDispatch(handler), text});
        ::VariantClear(&text);
        EXPECT_EQ(S_OK, call.hr);
    }
    void SetHandler(IDispatch* handler)
    {
        DispatchCall call;
        // A null handler is passed as VT_DISPATCH with a null pointer, which is how the tests
        // clear the default handler.
        DispatchInvoke(call, automation, L"SetHandler", DISPATCH_METHOD, {VarDispatch(handler)});
        EXPECT_EQ(S_OK, call.hr);
    }
    // Handlers live in the fixture: the context keeps references to them until TearDown.
    RecordingHandler& Handler(std::vector<std::wstring> methods)
    {
        // std::deque::emplace_back leaves references to earlier elements valid, so the references
        // handed out by Handler stay usable while more handlers are added.
        handlers.emplace_back(std::move(methods));
        return handlers.back();
    }
    // Kept in a deque rather than a vector, because growing a vector would move handlers that the
    // context still points to.
    std::deque<RecordingHandler> handlers;
    CQTKMarkupContext* context = nullptr;
    HWND host = nullptr;
    IDispatch* automation = nullptr;
};

// Lists the method names a handler received, in call order, for comparisons that ignore the sender
// and the arguments.
std::vector<std::wstring> Methods(const RecordingHandler& h)
{
    std::vector<std::wstring> out;
    for (const auto& r : h.m_calls)
        out.push_back(r.method);
    return out;
}
}  // namespace

// Checks the DISPIDs that script callers bind to by number; changing any of them would break
// callers that cache the identifiers.
TEST_F(AutomationFixture, DispatchTableHasItsIdentifiers)
{
    const struct
    {
        LPCWSTR name;
        DISPID id;
    } rows[] = {{L"SetMethod", 1},       {L"SetHandler", 6},       {L"CreateObject", 2},
                {L"CreateSolidBrush", 3}, {L"CreateThickness", 4},  {L"EnableGdiPlus", 7},
                {L"DpiAware", 43},        {L"ToolTipContext", 39},  {L"Icons", 40},
                {L"FreezeUpdates", 41},   {L"UnfreezeUpdates", 42}, {L"DefaultSmoothingMode", 44},
                {L"DefaultTextSmoothingEnabled", 45}};
    for (const auto& row : rows)
        EXPECT_EQ(row.id, DispatchIdOf(automation, row.name)) << row.name;
    // A second request gives back the same pointer, so the automation object is created once and
    // then kept by the context.
    EXPECT_EQ(automation, context->GetAutomationObject());   // one object per context
}

// Shows that an element binds to the delegate registered for the name at the time the element
// takes the value, not at the time of the event.
TEST_F(AutomationFixture, NamedHandlerIsCalledWithTheSenderAndKeptByEarlierElements)
{
    RecordingHandler& first = Handler({L"onDown"});
    RecordingHandler& second = Handler({L"onDown"});
    RecordingHandler& lacking = Handler({L"other"});
    SetMethod(&first, L"onDown");
    TestElement* early = BoundElement(L"onDown");
    Press(early);
    ASSERT_EQ(1u, first.m_calls.size());
    // The sender is the element's own IDispatch (the first positional argument), and the event
    // arguments object arrives as the second.
    EXPECT_EQ(early->GetIDispatch(FALSE), first.m_calls[0].first);
    EXPECT_NE(nullptr, first.m_calls[0].second);   // the event arguments

    SetMethod(&second, L"onDown");
    TestElement* late = BoundElement(L"onDown");
    // Registering second under the same name does not rebind early: early's press goes to first
    // again (2 calls), and only late, bound after the change, reaches second (1 call).
    Press(early);
    Press(late);
    EXPECT_EQ(2u, first.m_calls.size());
    EXPECT_EQ(1u, second.m_calls.size());

    // A handler without the method is skipped silently.
    SetMethod(&lacking, L"onDown");
    TestElement* third = BoundElement(L"onDown");
    // lacking's GetIDsOfNames answers DISP_E_UNKNOWNNAME for onDown, so the press records nothing
    // and causes no error.
    Press(third);
    EXPECT_TRUE(lacking.m_calls.empty());

    // Null handler or name: nothing registered.
    SetMethod(nullptr, L"onNull");
    // Both calls still return S_OK, because SetMethod expects S_OK; a null handler or a null name
    // is simply ignored.
    SetMethod(&first, nullptr);
    early->Release();
    late->Release();
    third->Release();
}

// A name with no registered method gets a delegate that asks the current default handler for the
// name each time it fires.
TEST_F(AutomationFixture, UnknownNamesResolveOnTheDefaultHandlerAtEachCall)
{
    CQTKMarkupDelegate* delegate = context->GetDelegate(L"onAuto");
    ASSERT_NE(nullptr, dynamic_cast<CQTKMarkupOleAutoDelegate*>(delegate));
    // The same name gives the same delegate object twice, so every element bound to onAuto shares
    // it.
    EXPECT_EQ(delegate, context->GetDelegate(L"onAuto"));
    TestElement* e = BoundElement(L"onAuto");
    Press(e);   // no default handler: nothing happens

    RecordingHandler& a = Handler({L"onAuto"});
    // onAuto is DISPID 1 on a and DISPID 2 on b; if the delegate kept the DISPID it got from a, b
    // would record onOther instead of onAuto.
    RecordingHandler& b = Handler({L"onOther", L"onAuto"});
    SetHandler(&a);
    Press(e);
    SetHandler(&b);
    Press(e);
    Press(e);
    // a got only the single press made while it was the default; both later presses went to b.
    EXPECT_EQ(std::vector<std::wstring>{L"onAuto"}, Methods(a));
    EXPECT_EQ((std::vector<std::wstring>{L"onAuto", L"onAuto"}), Methods(b));
    EXPECT_EQ(e->GetIDispatch(FALSE), b.m_calls[0].first);
    SetHandler(nullptr);
    Press(e);
    // After the default handler is cleared, pressing adds no call, and b stays at 2.
    EXPECT_EQ(2u, b.m_calls.size());
    e->Release();
}

// RecordingHandler never deletes itself, so m_released and m_calls can be read after the last
// Release, and the test deletes the objects itself at the end.
TEST_F(AutomationFixture, HandlersReleasedByTheirOwnersStaySafeToCall)
{
    // The owner (a script engine, say) gives up its references right after registering.
    RecordingHandler* named = new RecordingHandler({L"onDown"});
    RecordingHandler* fallback = new RecordingHandler({L"onAuto"});
    SetMethod(named, L"onDown");
    SetHandler(fallback);
    // These releases drop the test's own references; m_released staying false shows that the
    // context took references of its own.
    named->Release();
    fallback->Release();
    EXPECT_FALSE(named->m_released);
    EXPECT_FALSE(fallback->m_released);

    TestElement* e = BoundElement(L"onDown");
    TestElement* f = BoundElement(L"onAuto");
    Press(e);
    Press(f);
    ASSERT_EQ(1u, named->m_calls.size());
    ASSERT_EQ(1u, fallback->m_calls.size());
    // afterRelease is false, so neither handler had reached a count of zero when it was called.
    EXPECT_FALSE(named->m_calls[0].afterRelease);
    EXPECT_FALSE(fallback->m_calls[0].afterRelease);

    // Replacing the default handler gives its reference back; the named handler goes with the
    // last delegate that holds it (the table's and the element's).
    RecordingHandler& other = Handler({L"x"});
    SetHandler(&other);
    // Replacing the default handler releases the old one at once.
    EXPECT_TRUE(fallback->m_released);
    SetMethod(&other, L"onDown");
    // named is now held only by the delegate of element e; the table's reference went when other
    // replaced it under onDown.
    EXPECT_FALSE(named->m_released);
    e->Release();
    // Releasing the last element bound to onDown releases the delegate, and with it named's final
    // reference.
    EXPECT_TRUE(named->m_released);
    f->Release();

    // Cleanup and destruction give back the default handler.
    RecordingHandler* last = new RecordingHandler({L"y"});
    SetHandler(last);
    last->Release();
    // Cleanup gives back the default handler while the context itself stays alive.
    context->Cleanup();
    EXPECT_TRUE(last->m_released);
    RecordingHandler* atEnd = new RecordingHandler({L"z"});
    SetHandler(atEnd);
    SetMethod(atEnd, L"z");
    atEnd->Release();
    // Destroying the context releases both the default handler and the table entry, since atEnd
    // was registered both ways; context is set to null so that TearDown does not release it again.
    context->Release();
    context = nullptr;
    EXPECT_TRUE(atEnd->m_released);
    delete named;
    delete fallback;
    delete last;
    delete atEnd;
}

// CreateObject returns a new object built from its tag name; CreateThickness returns a thickness
// from its four integers.
TEST_F(AutomationFixture, CreateObjectAndThickness)
{
    const LONG before = context->GetRefCount();
    DispatchCall made;
    VARIANT tag = VarBstr(L"FrameworkElement");
    DispatchInvoke(made, automation, L"CreateObject", DISPATCH_METHOD, {tag});
    ::VariantClear(&tag);
    ASSERT_EQ(S_OK, made.hr);
    ASSERT_EQ(VT_DISPATCH, made.result.vt);
    CQTKMarkupObject* object = MarkupTypeCastFromDispatch(CQTKMarkupFrameworkElement::GetClassType(),
                                                          made.result.pdispVal, FALSE);
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(context, object->GetMarkupContext());
    // Each created object holds a reference on its context, so the count rises by one while the
    // object lives.
    EXPECT_EQ(before + 1, context->GetRefCount());
    ::VariantClear(&made.result);   // the creation reference
    // Clearing the result drops the only reference to the object, and its hold on the context goes
    // with it.
    EXPECT_EQ(before, context->GetRefCount());

    DispatchCall unknown;
    VARIANT bad = VarBstr(L"NoSuchTag");
    DispatchInvoke(unknown, automation, L"CreateObject", DISPATCH_METHOD, {bad});
    ::VariantClear(&bad);
    EXPECT_EQ(S_OK, unknown.hr);
    // An unknown tag is not an error: the call succeeds with either an empty result or a null
    // dispatch.
    EXPECT_TRUE(unknown.result.vt == VT_EMPTY || (unknown.result.vt == VT_DISPATCH && !unknown.result.pdispVal));

    DispatchCall thickness;
    DispatchInvoke(thickness, automation, L"CreateThickness", DISPATCH_METHOD,
                   {VarI4(1), VarI4(2), VarI4(3), VarI4(-4)});
    ASSERT_EQ(VT_DISPATCH, thickness.result.vt);
    CQTKMarkupThickness* t = static_cast<CQTKMarkupThickness*>(
        MarkupTypeCastFromDispatch(CQTKMarkupThickness::GetClassType(), thickness.result.pdispVal, FALSE));
    ASSERT_NE(nullptr, t);
    EXPECT_EQ(1, t->m_left);
    EXPECT_EQ(2, t->m_top);
    EXPECT_EQ(3, t->m_right);
    EXPECT_EQ(-4, t->m_bottom);
}

// The colour argument is read according to its VARIANT type; the expected values hold alpha in the
// top byte and red in the low byte.
TEST_F(AutomationFixture, CreateSolidBrushReadsTheColourByItsType)
{
    VARIANT i2;
    ::VariantInit(&i2);
    i2.vt = VT_I2;
    // A 16-bit integer is read the same way as a 32-bit one: 0x00FF has zero alpha, so it gives
    // opaque red, 0xFF0000FF.
    i2.iVal = 0x00FF;
    VARIANT ui1;
    ::VariantInit(&ui1);
    ui1.vt = VT_UI1;
    ui1.bVal = 0x80;
    const struct
    {
        const char* what;
        VARIANT value;
        DWORD expected;
    } rows[] = {
        {"0 is opaque black", VarI4(0), 0xFF000000u},
        {"0xFF is opaque red", VarI4(0xFF), 0xFF0000FFu},
        {"alpha 0x80 is half red", VarI4(static_cast<long>(0x800000FFu)), 0x800000FFu},
        {"#00FF0000 is opaque", VarBstr(L"#00FF0000"), 0xFF0000FFu},
        {"#80102030", VarBstr(L"#80102030"), 0x80302010u},
        {"SeaGreen", VarBstr(L"SeaGreen"), 0xFF578B2Eu},
        {"16-bit", i2, 0xFF0000FFu},
        {"byte", ui1, 0xFF000080u},
    };
    for (const auto& row : rows) {
        DispatchCall call;
        DispatchInvoke(call, automation, L"CreateSolidBrush", DISPATCH_METHOD, {row.value});
        ASSERT_EQ(S_OK, call.hr) << row.what;
        ASSERT_EQ(VT_DISPATCH, call.result.vt) << row.what;
        CQTKMarkupSolidColorBrush* brush = static_cast<CQTKMarkupSolidColorBrush*>(
            MarkupTypeCastFromDispatch(CQTKMarkupSolidColorBrush::GetClassType(), call.result.pdispVal, FALSE));
        ASSERT_NE(nullptr, brush) << row.what;
        EXPECT_EQ(row.expected, static_cast<DWORD>(brush->GetColorValue())) << row.what;
        // The copy is cleared to free the BSTR rows; for the integer rows VariantClear frees
        // nothing.
        VARIANT v = row.value;
        ::VariantClear(&v);
    }

    VARIANT nullText = VarBstr(nullptr);
    VARIANT badText = VarBstr(L"#12345");
    // A double, a boolean, a null BSTR and five hex digits after # are each rejected.
    const VARIANT invalid[] = {VarR8(255.0), VarBool(true), nullText, badText};
    for (const VARIANT& value : invalid) {
        DispatchCall call;
        DispatchInvoke(call, automation, L"CreateSolidBrush", DISPATCH_METHOD, {value});
        // Rejection comes back as a dispatch exception carrying both wCode and a description, not
        // as a failing HRESULT alone.
        EXPECT_EQ(DISP_E_EXCEPTION, call.hr) << value.vt;
        EXPECT_EQ(0x4005, call.info.wCode);
        EXPECT_STREQ(L"Invalid color value specified", call.info.bstrDescription);
    }
    ::VariantClear(&badText);
}

// The automation properties read and write the context's settings directly, and the getters report
// the same values back.
TEST_F(AutomationFixture, PropertiesReachTheContextDefaults)
{
    auto put = [&](LPCWSTR name, VARIANT value) {
        DispatchCall call;
        DispatchInvoke(call, automation, name, DISPATCH_PROPERTYPUT, {value});
        return call.hr;
    };
    auto get = [&](LPCWSTR name) {
        DispatchCall call;
        DispatchInvoke(call, automation, name, DISPATCH_PROPERTYGET);
        VARIANT out;
        ::VariantInit(&out);
        ::VariantCopy(&out, &call.result);
        // The result is copied out because the DispatchCall, and the VARIANT it owns, are
        // destroyed when the lambda returns.
        return out;
    };
    EXPECT_EQ(S_OK, put(L"EnableGdiPlus", VarBool(false)));
    EXPECT_FALSE(context->IsGdiPlusEnabled());
    EXPECT_EQ(VARIANT_FALSE, get(L"EnableGdiPlus").boolVal);
    put(L"EnableGdiPlus", VarBool(true));
    EXPECT_TRUE(context->IsGdiPlusEnabled());

    EXPECT_EQ(VARIANT_FALSE, get(L"DpiAware").boolVal);
    put(L"DpiAware", VarBool(true));
    // Setting DpiAware to true gives the context a DPI scaler, and setting it to false removes it
    // again.
    EXPECT_NE(nullptr, context->GetDpiScaler());
    EXPECT_EQ(VARIANT_TRUE, get(L"DpiAware").boolVal);
    put(L"DpiAware", VarBool(false));
    EXPECT_EQ(nullptr, context->GetDpiScaler());

    put(L"DefaultSmoothingMode", VarI4(4));
    EXPECT_EQ(4, context->GetDefaultSmoothingMode());
    EXPECT_EQ(4, get(L"DefaultSmoothingMode").lVal);
    put(L"DefaultTextSmoothingEnabled", VarBool(true));
    EXPECT_TRUE(context->GetDefaultTextSmoothing());

    DispatchCall freeze;
    DispatchInvoke(freeze, automation, L"FreezeUpdates", DISPATCH_METHOD);
    DispatchInvoke(freeze, automation, L"FreezeUpdates", DISPATCH_METHOD);
    // Freezes nest: two freezes leave the count at 2.
    EXPECT_EQ(2, context->GetFreezeCount());
    DispatchInvoke(freeze, automation, L"UnfreezeUpdates", DISPATCH_METHOD);
    DispatchInvoke(freeze, automation, L"UnfreezeUpdates", DISPATCH_METHOD);
    DispatchInvoke(freeze, automation, L"UnfreezeUpdates", DISPATCH_METHOD);
    // A third unfreeze past zero leaves the count at 0 rather than going negative.
    EXPECT_EQ(0, context->GetFreezeCount());

    VARIANT tips = get(L"ToolTipContext");
    EXPECT_EQ(VT_DISPATCH, tips.vt);
    EXPECT_NE(nullptr, tips.pdispVal);
    DispatchCall readOnly;
    DispatchInvoke(readOnly, automation, L"ToolTipContext", DISPATCH_PROPERTYPUT, {tips});
    EXPECT_EQ(DISP_E_EXCEPTION, readOnly.hr);
    // The tool-tip context can be read but not written; a put fails with CTL_E_SETNOTSUPPORTED.
    EXPECT_EQ(CTL_E_SETNOTSUPPORTED, readOnly.info.scode);
    ::VariantClear(&tips);
}

TEST_F(AutomationFixture, IconsTakeOnlyAnImageManager)
{
    CQTKImageManager* manager = new CQTKImageManager();
    // Automation must be enabled before GetIDispatch can give the manager's dispatch pointer to
    // pass to the context.
    manager->EnableAutomation();
    DispatchCall set;
    DispatchInvoke(set, automation, L"Icons", DISPATCH_PROPERTYPUT, {VarDispatch(manager->GetIDispatch(FALSE))});
    EXPECT_EQ(S_OK, set.hr);
    EXPECT_EQ(manager, context->GetImageManager());
    DispatchCall read;
    DispatchInvoke(read, automation, L"Icons", DISPATCH_PROPERTYGET);
    ASSERT_EQ(VT_DISPATCH, read.result.vt);
    EXPECT_EQ(manager->GetIDispatch(FALSE), read.result.pdispVal);

    // A markup object is no image manager.
    CQTKMarkupAutoPtr brush(new CQTKMarkupSolidColorBrush(RGB(1, 2, 3)));
    DispatchCall wrong;
    DispatchInvoke(wrong, automation, L"Icons", DISPATCH_PROPERTYPUT, {VarDispatch(brush->GetIDispatch(FALSE))});
    EXPECT_EQ(DISP_E_EXCEPTION, wrong.hr);
    // The context checks the type of the object passed and refuses any dispatch object that is not
    // an image manager with E_INVALIDARG.
    EXPECT_EQ(E_INVALIDARG, wrong.info.scode);
    EXPECT_NE(manager, context->GetImageManager());
    // The test's reference on the manager is dropped last, after the context has been checked.
    manager->InternalRelease();
}

// The automation object may outlive its context when a caller keeps a reference; calls made after
// the context is gone fail with E_UNEXPECTED.
TEST(ContextAutomation, ObjectKeptBeyondItsContextRefusesCalls)
{
    CQTKMarkupContext* context = NewTestContext();
    IDispatch* automation = context->GetAutomationObject();
    automation->AddRef();   // a script engine keeping "MarkupContext"
    context->Release();
    DispatchCall call;
    DispatchInvoke(call, automation, L"CreateThickness", DISPATCH_METHOD, {VarI4(1), VarI4(2), VarI4(3), VarI4(4)});
    EXPECT_EQ(DISP_E_EXCEPTION, call.hr);
    EXPECT_EQ(E_UNEXPECTED, call.info.scode);
    automation->Release();
}
