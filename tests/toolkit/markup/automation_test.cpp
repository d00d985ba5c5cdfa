// Markup objects through IDispatch: the dispatch tables of the value objects and brushes, errors
// raised by members, and the dispatch driver.
#include <gtest/gtest.h>

#include <olectl.h>

#include <string>
#include <vector>

#include "dispatch_test_support.h"
#include "markup_test_support.h"
#include "platform/dispatch_driver.h"
#include "platform/dispatch_exception.h"
#include "platform/ole_exception.h"
#include "toolkit/markup/core/brushes.h"

namespace
{
// Holds one Invoke's outcome; the destructor frees the result and the three strings an exception
// may fill, and the zeroed EXCEPINFO keeps those frees harmless when no exception came.
struct Call
{
    HRESULT hr = E_FAIL;
    VARIANT result;
    EXCEPINFO info;
    Call() { ::VariantInit(&result); ::ZeroMemory(&info, sizeof(info)); }
    ~Call()
    {
        ::VariantClear(&result);
        ::SysFreeString(info.bstrDescription);
        ::SysFreeString(info.bstrSource);
        ::SysFreeString(info.bstrHelpFile);
    }
};

DISPID IdOf(IDispatch* dispatch, LPCWSTR name)
{
    LPOLESTR names[1] = {const_cast<LPOLESTR>(name)};
    DISPID id = 12345;
    // An unknown name yields DISPID_UNKNOWN, which lets the tests compare names and ids with a
    // single value.
    if (FAILED(dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_SYSTEM_DEFAULT, &id)))
        return DISPID_UNKNOWN;
    return id;
}

// Arguments in declaration order.
void Invoke(Call& call, IDispatch* dispatch, DISPID id, WORD flags, std::vector<VARIANT> args = {})
{
    // IDispatch expects positional arguments last-first, so {a, b} goes out as b, a.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS params = {reversed.empty() ? nullptr : reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    // A property put must name its value argument DISPID_PROPERTYPUT, or IDispatch rejects the
    // call.
    if (flags == DISPATCH_PROPERTYPUT) {
        params.rgdispidNamedArgs = &put;
        params.cNamedArgs = 1;
    }
    UINT argErr = 0;
    call.hr = dispatch->Invoke(id, IID_NULL, LOCALE_SYSTEM_DEFAULT, flags, &params, &call.result, &call.info, &argErr);
}

VARIANT I4(long v)
{
    VARIANT x;
    x.vt = VT_I4;
    x.lVal = v;
    return x;
}

VARIANT R8(double v)
{
    VARIANT x;
    x.vt = VT_R8;
    x.dblVal = v;
    return x;
}

// A command target whose members fail in several ways, and a recorder for the driver.
class TestTarget : public CQTKCmdTarget
{
public:
    TestTarget() { EnableAutomation(); }
    // Raises an automation error with a code and description; the dispatch test expects wCode
    // 0x4005 with scode left 0.
    void RaiseColorError() { AfxThrowOleDispatchException(0x4005, L"Invalid color value specified"); }
    // Throws a non-automation exception, which the dispatch layer reports as DISP_E_EXCEPTION with
    // scode E_UNEXPECTED.
    void RaiseForeign() { throw 42; }
    // Takes two objects like OnClick, so the driver's two-object call reaches it and gets the
    // colour error back.
    void Refuse(IDispatch*, IDispatch*) { RaiseColorError(); }
    long GetFixed() { return 3; }
    void Record(IDispatch* sender, IDispatch* args)
    {
        m_sender = sender;
        m_args = args;
        ++m_calls;
    }
    IDispatch* m_sender = nullptr;
    IDispatch* m_args = nullptr;
    int m_calls = 0;

    DECLARE_DISPATCH_MAP()
};

// Fixed ids 1 to 5: the tests invoke ids 1 to 3 directly and reach OnClick and Refuse by name
// through the driver.
BEGIN_DISPATCH_MAP(TestTarget, CQTKCmdTarget)
    DISP_FUNCTION_ID(TestTarget, L"RaiseColorError", 1, RaiseColorError)
    DISP_FUNCTION_ID(TestTarget, L"RaiseForeign", 2, RaiseForeign)
    DISP_PROPERTY_GET_ID(TestTarget, L"Fixed", 3, GetFixed, VT_I4)
    DISP_FUNCTION_ID(TestTarget, L"OnClick", 4, Record)
    DISP_FUNCTION_ID(TestTarget, L"Refuse", 5, Refuse)
END_DISPATCH_MAP()

// Properties whose setters look at what they were given after taking fresh strings of its size:
// a value read from a freed temporary then shows the probes' text instead.
class StringPutProbe : public CQTKCmdTarget
{
public:
    StringPutProbe() { EnableAutomation(); }
    BSTR GetText() { return ::SysAllocString(m_seen.c_str()); }
    // The text is copied only after Reuse has taken fresh blocks of its length, so a pointer to
    // freed memory would read as '#' characters.
    void SetText(LPCWSTR text) { m_seen = Reuse(text, m_length); }
    VARIANT GetValue()
    {
        VARIANT empty;
        ::VariantInit(&empty);
        return empty;
    }
    void SetValue(const VARIANT& value)
    {
        // Only a VT_BSTR value is copied; any other kind records a marker, so a put to Value must
        // arrive still holding a string.
        m_seen = value.vt == VT_BSTR ? Reuse(value.bstrVal, m_length) : L"<not a string>";
    }

    std::wstring m_seen;
    // Set by the test before each put, for example 16 for "abcdefghijklmnop" and 10 for
    // "1234567890".
    UINT m_length = 0;   // of the text the put should deliver

    DECLARE_DISPATCH_MAP()

private:
    // The cache hands blocks of one size out oldest first: enough probes to drain it reach the
    // block freed last.
    static std::wstring Reuse(LPCWSTR text, UINT length)
    {
        BSTR probes[32] = {};
        for (BSTR& probe : probes) {
            // SysAllocStringLen with a null source leaves the contents unset, hence the fill with
            // '#'.
            probe = ::SysAllocStringLen(nullptr, length);
            for (UINT i = 0; probe && i < length; ++i)
                probe[i] = L'#';
        }
        // Copied while all 32 probes are still held; a null pointer is recorded as "<null>".
        std::wstring seen = text ? text : L"<null>";
        for (BSTR probe : probes)
            ::SysFreeString(probe);
        return seen;
    }
};

BEGIN_DISPATCH_MAP(StringPutProbe, CQTKCmdTarget)
    DISP_PROPERTY_EX_ID(StringPutProbe, L"Text", 1, GetText, SetText, VT_BSTR)
    DISP_PROPERTY_EX_ID(StringPutProbe, L"Value", 2, GetValue, SetValue, VT_VARIANT)
END_DISPATCH_MAP()

// A solid brush that records its change notifications.
class RecordingBrush : public CQTKMarkupSolidColorBrush
{
public:
    void OnPropertyValueChanged(CQTKMarkupDependencyProperty* property, CQTKMarkupObject* oldValue,
                                CQTKMarkupObject* newValue) override
    {
        // An object that is not a colour records 0.
        auto value = [](CQTKMarkupObject* o) {
            CQTKMarkupColor* c = MarkupTypeCast<CQTKMarkupColor>(o);
            return c ? c->m_nValue : 0u;
        };
        // Records whether the change was on the colour property, with the old and new colour
        // values.
        m_changes.push_back({property == m_pColorProperty, value(oldValue), value(newValue)});
    }
    struct Change
    {
        bool color;
        DWORD oldValue, newValue;
    };
    std::vector<Change> m_changes;
};
}  // namespace

TEST(MarkupAutomation, IntegerDefaultMember)
{
    CQTKMarkupAutoPtr number(new CQTKMarkupInt(41));
    IDispatch* dispatch = number->GetIDispatch(FALSE);
    ASSERT_NE(nullptr, dispatch);
    // The default member, id 0, is reached by the name "__value__".
    EXPECT_EQ(0, IdOf(dispatch, L"__value__"));
    EXPECT_EQ(DISPID_UNKNOWN, IdOf(dispatch, L"__VALUE__"));   // names compare exactly
    Call get;
    Invoke(get, dispatch, 0, DISPATCH_PROPERTYGET);
    ASSERT_EQ(S_OK, get.hr);
    EXPECT_EQ(VT_I4, get.result.vt);
    EXPECT_EQ(41, get.result.lVal);
    Call put;
    VARIANT text;
    text.vt = VT_BSTR;
    text.bstrVal = ::SysAllocString(L"7");
    // The string "7" is coerced to the integer 7.
    Invoke(put, dispatch, 0, DISPATCH_PROPERTYPUT, {text});
    ::SysFreeString(text.bstrVal);
    EXPECT_EQ(S_OK, put.hr);
    EXPECT_EQ(7, static_cast<CQTKMarkupInt*>(number.Get())->m_nValue);   // coerced from text
    Call missing;
    // 77 matches no member.
    Invoke(missing, dispatch, 77, DISPATCH_PROPERTYGET);
    EXPECT_EQ(DISP_E_MEMBERNOTFOUND, missing.hr);
}

TEST(MarkupAutomation, NumberListMembersAndTheirErrors)
{
    CQTKMarkupAutoPtr list(CQTKMarkupDoubleCollection::CreateMarkupObject(nullptr));
    IDispatch* dispatch = list->GetIDispatch(FALSE);
    struct Name
    {
        LPCWSTR name;
        DISPID id;
    } names[] = {{L"Item", 0}, {L"Count", 1}, {L"Add", 2}, {L"Clear", 4}, {L"RemoveAt", 5}};
    for (const Name& n : names)
        EXPECT_EQ(n.id, IdOf(dispatch, n.name));
    for (double v : {1.5, 2.25, 3.0}) {
        Call add;
        Invoke(add, dispatch, 2, DISPATCH_METHOD, {R8(v)});
        EXPECT_EQ(S_OK, add.hr);
    }
    Call count;
    Invoke(count, dispatch, 1, DISPATCH_PROPERTYGET);
    EXPECT_EQ(3, count.result.lVal);
    Call item;
    // Item with index 1 returns the second value added, 2.25.
    Invoke(item, dispatch, 0, DISPATCH_METHOD, {I4(1)});
    EXPECT_EQ(VT_R8, item.result.vt);
    EXPECT_EQ(2.25, item.result.dblVal);
    Call bad;
    // With three values, index 9 is out of range; the failure arrives as an exception whose scode
    // is E_INVALIDARG.
    Invoke(bad, dispatch, 0, DISPATCH_METHOD, {I4(9)});
    EXPECT_EQ(DISP_E_EXCEPTION, bad.hr);
    EXPECT_EQ(E_INVALIDARG, bad.info.scode);
    Call remove;
    Invoke(remove, dispatch, 5, DISPATCH_METHOD, {I4(0)});
    EXPECT_EQ(S_OK, remove.hr);
    // Removing index 0 moves 2.25 to the front; 2.25 is exact in both float and double.
    EXPECT_EQ(2.25f, static_cast<CQTKMarkupDoubleCollection*>(list.Get())->GetAt(0));
    Call wrongCount;
    // RemoveAt without its index fails with DISP_E_BADPARAMCOUNT directly, not wrapped in an
    // exception.
    Invoke(wrongCount, dispatch, 5, DISPATCH_METHOD);
    EXPECT_EQ(DISP_E_BADPARAMCOUNT, wrongCount.hr);
    Call readOnly;
    // Count has no setter, so the put raises an exception with CTL_E_SETNOTSUPPORTED.
    Invoke(readOnly, dispatch, 1, DISPATCH_PROPERTYPUT, {I4(5)});
    EXPECT_EQ(DISP_E_EXCEPTION, readOnly.hr);
    EXPECT_EQ(CTL_E_SETNOTSUPPORTED, readOnly.info.scode);
    Call clear;
    Invoke(clear, dispatch, 4, DISPATCH_METHOD);
    EXPECT_EQ(0, static_cast<CQTKMarkupDoubleCollection*>(list.Get())->GetCount());
}

TEST(MarkupAutomation, BrushColourGetPutAndNotification)
{
    RecordingBrush* brush = new RecordingBrush();
    CQTKMarkupAutoPtr hold(brush);
    IDispatch* dispatch = brush->GetIDispatch(FALSE);
    EXPECT_EQ(100, IdOf(dispatch, L"Color"));
    Call unset;
    Invoke(unset, dispatch, 100, DISPATCH_PROPERTYGET);
    // An unset colour reads as 0xFF000000, full alpha over 0.
    EXPECT_EQ(static_cast<LONG>(0xFF000000), unset.result.lVal);

    Call put;
    Invoke(put, dispatch, 100, DISPATCH_PROPERTYPUT, {I4(0x0000FF)});
    EXPECT_EQ(S_OK, put.hr);
    Call get;
    Invoke(get, dispatch, 100, DISPATCH_PROPERTYGET);
    // A put without alpha reads back with alpha 0xFF, while GetColor gives the plain 0x0000FF.
    EXPECT_EQ(static_cast<LONG>(0xFF0000FF), get.result.lVal);
    EXPECT_EQ(static_cast<COLORREF>(0x0000FF), brush->GetColor());
    ASSERT_EQ(1u, brush->m_changes.size());
    EXPECT_TRUE(brush->m_changes[0].color);
    // The recorded old value is 0 and the new one carries the alpha, 0xFF0000FF.
    EXPECT_EQ(0u, brush->m_changes[0].oldValue);
    EXPECT_EQ(0xFF0000FFu, brush->m_changes[0].newValue);

    Call half;
    // An explicit alpha of 0x80 is kept as given and makes a second notification.
    Invoke(half, dispatch, 100, DISPATCH_PROPERTYPUT, {I4(static_cast<long>(0x8000FF00))});
    Call readBack;
    Invoke(readBack, dispatch, 100, DISPATCH_PROPERTYGET);
    EXPECT_EQ(static_cast<LONG>(0x8000FF00), readBack.result.lVal);
    EXPECT_EQ(2u, brush->m_changes.size());
}

TEST(MarkupAutomation, MemberErrorsBecomeDispatchExceptions)
{
    TestTarget target;
    IDispatch* dispatch = target.GetIDispatch(FALSE);
    Call color;
    Invoke(color, dispatch, 1, DISPATCH_METHOD);
    EXPECT_EQ(DISP_E_EXCEPTION, color.hr);
    EXPECT_EQ(0x4005, color.info.wCode);
    // EXCEPINFO carries either wCode or scode, so with wCode set scode stays 0.
    EXPECT_EQ(0, color.info.scode);
    ASSERT_NE(nullptr, color.info.bstrDescription);
    EXPECT_STREQ(L"Invalid color value specified", color.info.bstrDescription);
    Call foreign;
    Invoke(foreign, dispatch, 2, DISPATCH_METHOD);
    EXPECT_EQ(DISP_E_EXCEPTION, foreign.hr);
    EXPECT_EQ(E_UNEXPECTED, foreign.info.scode);
    Call fixed;   // and the object goes on answering
    Invoke(fixed, dispatch, 3, DISPATCH_PROPERTYGET);
    EXPECT_EQ(3, fixed.result.lVal);
}

TEST(MarkupAutomation, DispatchDriverCallsANamedMethodWithTwoObjects)
{
    TestTarget target, sender, args;
    // The same driver serves every call below, first by name and then by id.
    COleDispatchDriver driver(target.GetIDispatch(TRUE));
    EXPECT_TRUE(driver.InvokeMethod(L"OnClick", sender.GetIDispatch(FALSE), args.GetIDispatch(FALSE)));
    EXPECT_EQ(1, target.m_calls);
    EXPECT_EQ(sender.GetIDispatch(FALSE), target.m_sender);
    EXPECT_EQ(args.GetIDispatch(FALSE), target.m_args);
    // An unknown name makes InvokeMethod return false without calling anything.
    EXPECT_FALSE(driver.InvokeMethod(L"NoSuchMethod", nullptr, nullptr));
    EXPECT_EQ(1, target.m_calls);
    // A member that raises an automation exception: the driver raises it again with its code.
    WORD code = 0;
    try {
        driver.InvokeMethod(L"Refuse", nullptr, nullptr);
    } catch (COleDispatchException* e) {
        code = e->m_wCode;
        EXPECT_STREQ(L"Invalid color value specified", e->m_strDescription);
        e->Delete();
    }
    EXPECT_EQ(0x4005, code);
    // A call that fails by itself (wrong argument count) comes as the OLE exception.
    SCODE sc = S_OK;
    try {
        // Id 1 is RaiseColorError, which takes no arguments, so two arguments fail before it runs.
        driver.InvokeMethod(1, nullptr, nullptr);
    } catch (COleException* e) {
        sc = e->m_sc;
        e->Delete();
    }
    EXPECT_EQ(DISP_E_BADPARAMCOUNT, sc);
}

TEST(MarkupAutomation, MarkupObjectsComeBackFromTheirDispatch)
{
    CQTKMarkupAutoPtr number(new CQTKMarkupInt(1));
    IDispatch* dispatch = number->GetIDispatch(FALSE);
    // With FALSE the object comes back without a reference added.
    EXPECT_EQ(number.Get(), MarkupTypeCastFromDispatch(CQTKMarkupInt::GetClassType(), dispatch, FALSE));
    const LONG before = number->GetRefCount();
    // With TRUE a reference is added even when the type does not match, so it is released at once.
    EXPECT_EQ(nullptr, MarkupTypeCastFromDispatch(CQTKMarkupString::GetClassType(), dispatch, TRUE));
    EXPECT_EQ(before + 1, number->GetRefCount());   // added before the type test
    number->Release();
    // A null dispatch yields null.
    EXPECT_EQ(nullptr, MarkupTypeCastFromDispatch(CQTKMarkupInt::GetClassType(), nullptr, TRUE));
    TestTarget foreign;
    SCODE sc = S_OK;
    try {
        // A dispatch that is not a markup object raises a COleException with E_INVALIDARG.
        MarkupTypeCastFromDispatch(CQTKMarkupInt::GetClassType(), foreign.GetIDispatch(FALSE), FALSE);
    } catch (COleException* e) {
        sc = e->m_sc;
        e->Delete();
    }
    EXPECT_EQ(E_INVALIDARG, sc);
}

TEST(MarkupAutomation, StringPutsHandTheSetterALiveString)
{
    // The probe is as long as the text the put should deliver, so a freed copy of it is the
    // block the probe gets back from the string cache.
    struct Case
    {
        LPCWSTR property;
        VARIANT value;
    };
    StringPutProbe probe;
    IDispatch* dispatch = probe.GetIDispatch(FALSE);
    const Case cases[] = {
        {L"Text", VarBstr(L"abcdefghijklmnop")},
        {L"Value", VarBstr(L"abcdefghijklmnop")},
        {L"Text", I4(1234567890)},
    };
    const LPCWSTR expected[] = {L"abcdefghijklmnop", L"abcdefghijklmnop", L"1234567890"};
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        probe.m_seen.clear();
        // Sets the probes' length to that of the expected text, so a freed copy of it would be
        // reused by a probe.
        probe.m_length = static_cast<UINT>(::wcslen(expected[i]));
        Call put;
        VARIANT value = cases[i].value;
        // The third case puts an integer into the BSTR property Text, so the setter receives the
        // converted text "1234567890"; clearing the copied value afterwards frees the case's
        // string.
        Invoke(put, dispatch, IdOf(dispatch, cases[i].property), DISPATCH_PROPERTYPUT, {value});
        EXPECT_EQ(S_OK, put.hr) << i;
        EXPECT_EQ(std::wstring(expected[i]), probe.m_seen) << i;
        ::VariantClear(&value);
    }
}
