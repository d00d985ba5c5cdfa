// Value objects: colour texts, conversions from markup text, equality, hashes and rounding.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "markup_test_support.h"
#include "toolkit/markup/core/markup_context_services.h"
#include "toolkit/markup/core/markup_errors.h"

namespace
{
// Converts text with a temporary of the class, as the builder does.
template <class T>
CQTKMarkupObject* Convert(LPCWSTR text, CQTKMarkupDependencyProperty* property = nullptr,
                          CQTKMarkupBuilder* builder = nullptr)
{
    // The temporary is made with no builder and takes the optional property that drives DPI
    // scaling. ConvertFrom returns a new object, or nullptr when the text is refused. Callers own
    // the result, which is why the tests wrap it in CQTKMarkupAutoPtr.
    CQTKMarkupAutoPtr value(CQTKMarkupString::CreateValue(text));
    CQTKMarkupAutoPtr temporary(T::CreateMarkupObject(nullptr));
    temporary->SetConversionProperty(property);
    return temporary->ConvertFrom(builder, value.Get());
}

// The message of a builder exception thrown by f, or "(none)".
template <class F>
std::wstring ThrownMessage(F f)
{
    // Only builder exceptions, thrown by pointer, are caught; any other exception leaves the test.
    // The message is copied before Delete frees the exception.
    try {
        f();
    } catch (CQTKMarkupBuilderException* e) {
        std::wstring text = e->GetMessage();
        e->Delete();
        return text;
    }
    return L"(none)";
}
}  // namespace

// Hex texts need '#' and then six or eight digits, and the alpha byte defaults to FF. The stored
// value keeps alpha in the top byte and red in the lowest byte: #80FF0000 gives alpha 80, and its
// FF red lands at the bottom as 0x800000FF. Names match in any case but not with extra spaces or
// partial spelling, and only the listed spellings are known, so "grey" is refused.
TEST(MarkupValues, ColourTexts)
{
    struct Case
    {
        LPCWSTR text;
        BOOL ok;
        DWORD value;
    } cases[] = {
        {L"#FF0000", TRUE, 0xFF0000FF},  {L"#80FF0000", TRUE, 0x800000FF}, {L"#00ff00", TRUE, 0xFF00FF00},
        {L"#F00", FALSE, 0},             {L"#FF00000", FALSE, 0},          {L"#GG0000", FALSE, 0},
        {L"red", TRUE, 0xFF0000FF},      {L"RED", TRUE, 0xFF0000FF},       {L"Red", TRUE, 0xFF0000FF},
        {L"transparent", TRUE, 0x00FFFFFF}, {L"grey", FALSE, 0},           {L"DarkSlateGrey", FALSE, 0},
        {L"DarkSlateGray", TRUE, 0xFF4F4F2F}, {L"RebeccaPurple", FALSE, 0}, {L"SeaGreen", TRUE, 0xFF578B2E},
        {L"Cyan", TRUE, 0xFFFFFF00},     {L"Aqua", TRUE, 0xFFFFFF00},      {L"Magenta", TRUE, 0xFFFF00FF},
        {L"AliceBlue", TRUE, 0xFFFFF8F0}, {L"YellowGreen", TRUE, 0xFF32CD9A}, {L"Re", FALSE, 0},
        {L"Redd", FALSE, 0},             {L" Red", FALSE, 0},              {L"", FALSE, 0},
    };
    for (const Case& c : cases) {
        // The seed is not zero, so a success that never wrote the output would fail the
        // comparison.
        DWORD value = 0x12345678;
        // The pointer is streamed rather than the wide text, so a failure message only tells the
        // cases apart.
        EXPECT_EQ(c.ok, ParseMarkupColor(c.text, &value)) << static_cast<const void*>(c.text);
        if (c.ok) {
            EXPECT_EQ(c.value, value) << static_cast<const void*>(c.text);
        }
        // Conversion through the colour class must accept exactly the texts that ParseMarkupColor
        // accepts.
        CQTKMarkupAutoPtr converted(Convert<CQTKMarkupColor>(c.text));
        EXPECT_EQ(c.ok, converted.Get() != nullptr);
    }
    // A null text with a null output gives FALSE.
    EXPECT_FALSE(ParseMarkupColor(nullptr, nullptr));
}

TEST(MarkupValues, ColourContentAndRefusedContent)
{
    // String content is parsed like an attribute value. A text that does not parse raises a
    // conversion message. Content of any other class raises a different message, and Bool behaves
    // the same way.
    CQTKMarkupAutoPtr color(CQTKMarkupColor::CreateMarkupObject(nullptr));
    CQTKMarkupAutoPtr green(CQTKMarkupString::CreateValue(L"#00FF00"));
    color->SetContentObject(nullptr, green.Get());
    EXPECT_EQ(0xFF00FF00u, static_cast<CQTKMarkupColor*>(color.Get())->m_nValue);

    CQTKMarkupAutoPtr bad(CQTKMarkupString::CreateValue(L"nope"));
    EXPECT_EQ(L"Cannot convert the string 'nope' into a 'CQTKMarkupColor' object",
              ThrownMessage([&] { color->SetContentObject(nullptr, bad.Get()); }));
    CQTKMarkupAutoPtr element(new CQTKMarkupInt(1));
    EXPECT_EQ(L"Cannot add content to an object of type 'CQTKMarkupColor'",
              ThrownMessage([&] { color->SetContentObject(nullptr, element.Get()); }));

    CQTKMarkupAutoPtr flag(CQTKMarkupBool::CreateMarkupObject(nullptr));
    CQTKMarkupAutoPtr text(CQTKMarkupString::CreateValue(L"yes"));
    EXPECT_EQ(L"Cannot convert the string 'yes' into a 'CQTKMarkupBool' object",
              ThrownMessage([&] { flag->SetContentObject(nullptr, text.Get()); }));
    EXPECT_EQ(L"Cannot add content to an object of type 'CQTKMarkupBool'",
              ThrownMessage([&] { flag->SetContentObject(nullptr, element.Get()); }));
}

// Booleans accept "true" and "false" in any case, and nothing else. Integers skip leading blanks,
// take a sign, stop at the first non-digit, give 0 when no digit comes first, and saturate:
// 99999999999 becomes INT_MAX. Doubles allow trailing blanks but no trailing letters, and read
// empty, blank or a lone "-" as 0.
TEST(MarkupValues, BooleansIntegersAndDoublesFromText)
{
    struct BoolCase
    {
        LPCWSTR text;
        // -1 cannot come from m_bValue, which is 0 or 1 here, so it marks a refused text.
        int expected;   // -1: no value
    } bools[] = {{L"TRUE", 1}, {L"true", 1}, {L"True", 1}, {L"false", 0}, {L"yes", -1}, {L"1", -1}, {L" True", -1}};
    for (const BoolCase& c : bools) {
        CQTKMarkupAutoPtr v(Convert<CQTKMarkupBool>(c.text));
        CQTKMarkupBool* b = MarkupTypeCast<CQTKMarkupBool>(v.Get());
        EXPECT_EQ(c.expected, b ? b->m_bValue : -1) << static_cast<const void*>(c.text);
    }

    struct IntCase
    {
        LPCWSTR text;
        int expected;
    } ints[] = {{L"12abc", 12},         {L"abc", 0},          {L" -7", -7},          {L"+5", 5},
                {L"99999999999", INT_MAX}, {L"-99999999999", INT_MIN}, {L"2147483647", INT_MAX}, {L"", 0}};
    for (const IntCase& c : ints) {
        CQTKMarkupAutoPtr v(Convert<CQTKMarkupInt>(c.text));
        EXPECT_EQ(c.expected, IntOf(v.Get())) << static_cast<const void*>(c.text);
    }

    struct DoubleCase
    {
        LPCWSTR text;
        bool ok;
        double expected;
    } doubles[] = {{L"12.5", true, 12.5}, {L"12.5  ", true, 12.5}, {L"12.5px", false, 0}, {L"abc", false, 0},
                   {L"", true, 0},        {L"   ", true, 0},      {L"-", true, 0},        {L"1e2", true, 100}};
    for (const DoubleCase& c : doubles) {
        CQTKMarkupAutoPtr v(Convert<CQTKMarkupDouble>(c.text));
        CQTKMarkupDouble* d = MarkupTypeCast<CQTKMarkupDouble>(v.Get());
        // ASSERT stops the loop at the first case whose acceptance is wrong, before d is read.
        ASSERT_EQ(c.ok, d != nullptr) << static_cast<const void*>(c.text);
        if (d) {
            EXPECT_EQ(c.expected, d->m_dValue);
        }
    }
}

namespace
{
// Only its non-null address matters, since the scale functions below ignore the context they are
// given.
CQTKMarkupContext* const kFakeContext = reinterpret_cast<CQTKMarkupContext*>(0x1000);
CQTKMarkupContext* FakeContextOf(CQTKMarkupBuilder*)
{
    return kFakeContext;
}
// Horizontal doubling and vertical tripling give different results, so the checks can tell which
// axis was used: 10 becomes 20 across and 30 down.
int Double(CQTKMarkupContext*, int n)
{
    return n * 2;
}
int Triple(CQTKMarkupContext*, int n)
{
    return n * 3;
}
double DoubleReal(CQTKMarkupContext*, double n)
{
    return n * 2;
}
}  // namespace

// The fake services stay installed only while the five conversions run, and the previous table is
// put back before any check.
TEST(MarkupValues, NumbersAreScaledByTheConvertingPropertysDpiFlags)
{
    QTKMarkupContextServices scaling = {};
    scaling.pfnContextOfBuilder = &FakeContextOf;
    scaling.pfnScaleHorizontal = &Double;
    scaling.pfnScaleVertical = &Triple;
    scaling.pfnScaleHorizontalReal = &DoubleReal;
    const QTKMarkupContextServices previous = SetMarkupContextServices(scaling);
    // The fake builder is only passed to pfnContextOfBuilder, which ignores it and hands back
    // kFakeContext.
    CQTKMarkupBuilder* builder = reinterpret_cast<CQTKMarkupBuilder*>(0x2000);

    CQTKMarkupType* owner = TestOther::GetClassType();
    // Both properties hold integers and are owned by TestOther. One carries both DPI flags and the
    // other only the vertical flag.
    CQTKMarkupDependencyProperty* both = CQTKMarkupDependencyProperty::RegisterProperty(
        L"DpiBoth", CQTKMarkupInt::GetClassType(), owner,
        new CQTKMarkupPropertyMetadata(nullptr, CQTKMarkupPropertyMetadata::DpiScaleX | CQTKMarkupPropertyMetadata::DpiScaleY));
    CQTKMarkupDependencyProperty* vertical = CQTKMarkupDependencyProperty::RegisterProperty(
        L"DpiVertical", CQTKMarkupInt::GetClassType(), owner,
        new CQTKMarkupPropertyMetadata(nullptr, CQTKMarkupPropertyMetadata::DpiScaleY));
    CQTKMarkupAutoPtr a(Convert<CQTKMarkupInt>(L"10", both, builder));
    CQTKMarkupAutoPtr b(Convert<CQTKMarkupInt>(L"10", vertical, builder));
    CQTKMarkupAutoPtr c(Convert<CQTKMarkupInt>(L"10", nullptr, builder));
    CQTKMarkupAutoPtr d(Convert<CQTKMarkupDouble>(L"2.5", both, builder));
    CQTKMarkupAutoPtr e(Convert<CQTKMarkupInt>(L"10", both, nullptr));
    SetMarkupContextServices(previous);
    // Traced: a = Double(10) = 20, b = Triple(10) = 30, c has no property so stays 10, d =
    // DoubleReal(2.5) = 5.0, and e gets no builder, so no context and no scaling.
    EXPECT_EQ(20, IntOf(a.Get()));   // both flags: a single number scales horizontally
    EXPECT_EQ(30, IntOf(b.Get()));
    EXPECT_EQ(10, IntOf(c.Get()));
    EXPECT_EQ(5.0, static_cast<CQTKMarkupDouble*>(d.Get())->m_dValue);
    EXPECT_EQ(10, IntOf(e.Get()));   // no builder, no context: unscaled
}

TEST(MarkupValues, NumberListsFromText)
{
    // Spaces, commas, or a comma with spaces around it all separate numbers. An empty item between
    // commas, or a non-number, refuses the whole list, and empty text gives an empty collection.
    CQTKMarkupAutoPtr list(Convert<CQTKMarkupDoubleCollection>(L"1 2,3 , 4"));
    auto* numbers = static_cast<CQTKMarkupDoubleCollection*>(list.Get());
    ASSERT_NE(nullptr, numbers);
    ASSERT_EQ(4, numbers->GetCount());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(static_cast<float>(i + 1), numbers->GetAt(i));
    EXPECT_EQ(nullptr, Convert<CQTKMarkupDoubleCollection>(L"1,,2"));
    EXPECT_EQ(nullptr, Convert<CQTKMarkupDoubleCollection>(L"1 x"));
    CQTKMarkupAutoPtr empty(Convert<CQTKMarkupDoubleCollection>(L""));
    ASSERT_NE(nullptr, empty.Get());
    EXPECT_EQ(0, static_cast<CQTKMarkupDoubleCollection*>(empty.Get())->GetCount());
    bool thrown = false;
    // Index 4 is one past the last of the four items, and GetAt throws CInvalidArgException by
    // pointer, which the catch deletes.
    try {
        numbers->GetAt(4);
    } catch (CInvalidArgException* e) {
        thrown = true;
        e->Delete();
    }
    EXPECT_TRUE(thrown);
}

TEST(MarkupValues, StringsHashCompareAndCopy)
{
    // A null text, or a length of 0, gives a non-null empty buffer of length 0. Building the
    // object directly with null and -1 keeps the null pointer.
    CQTKMarkupAutoPtr empty1(CQTKMarkupString::CreateValue(nullptr));
    CQTKMarkupAutoPtr empty2(CQTKMarkupString::CreateValue(L"abc", 0));
    for (CQTKMarkupObject* o : {empty1.Get(), empty2.Get()}) {
        auto* s = static_cast<CQTKMarkupString*>(o);
        ASSERT_NE(nullptr, s->m_lpszText);
        EXPECT_STREQ(L"", s->m_lpszText);
        EXPECT_EQ(0, s->m_nLength);
    }
    CQTKMarkupString raw(nullptr, -1);
    EXPECT_EQ(nullptr, raw.m_lpszText);
    CQTKMarkupAutoPtr part(CQTKMarkupString::CreateValue(L"abcdef", 3));
    EXPECT_STREQ(L"abc", static_cast<CQTKMarkupString*>(part.Get())->m_lpszText);

    CQTKMarkupAutoPtr lower(CQTKMarkupString::CreateValue(L"ab"));
    CQTKMarkupAutoPtr upper(CQTKMarkupString::CreateValue(L"AB"));
    auto* l = static_cast<CQTKMarkupString*>(lower.Get());
    auto* u = static_cast<CQTKMarkupString*>(upper.Get());
    // The folded hash uses upper case: starting from 0, each character gives h*33 + c, so "ab"
    // gives 65*33 + 66 = 2211. GetHashCode of "ab" is 2211 + 'b' = 2309.
    EXPECT_EQ(65u * 33u + 66u, l->GetFoldedHash());
    EXPECT_EQ(static_cast<int>(65u * 33u + 66u + 'b'), l->GetHashCode());
    // IsEqual is case-sensitive. EqualsText matches "ab" with "AB" only when its second argument
    // is FALSE.
    EXPECT_FALSE(l->IsEqual(u));
    EXPECT_TRUE(l->EqualsText(u, FALSE));
    EXPECT_FALSE(l->EqualsText(u, TRUE));
    CQTKMarkupAutoPtr again(CQTKMarkupString::CreateValue(L"ab"));
    EXPECT_TRUE(l->IsEqual(again.Get()));
}

// Values are equal only when the classes match exactly: Int 5 and Enum 5 differ both ways, and
// null is never equal. Colour keys compare by identity. Any non-zero Bool equals true, and true
// hashes to 1.
TEST(MarkupValues, EqualityIsByExactClassAndContent)
{
    CQTKMarkupAutoPtr five(new CQTKMarkupInt(5)), otherFive(new CQTKMarkupInt(5)), six(new CQTKMarkupInt(6));
    CQTKMarkupAutoPtr enumFive(new CQTKMarkupEnum(5));
    CQTKMarkupAutoPtr key1(new CQTKMarkupColorKey(3)), key2(new CQTKMarkupColorKey(3));
    CQTKMarkupAutoPtr t(CQTKMarkupBool::CreateTrue()), t2(CQTKMarkupBool::CreateValue(7));
    CQTKMarkupAutoPtr d1(new CQTKMarkupDouble(0.5)), d2(new CQTKMarkupDouble(0.5));
    // RGB(1,2,3) with the default alpha equals the same colour with an explicit alpha of 255. The
    // stored value is alpha, then blue, green and red down to the low byte: 0xFF030201.
    CQTKMarkupAutoPtr c1(new CQTKMarkupColor(RGB(1, 2, 3))), c2(new CQTKMarkupColor(255, RGB(1, 2, 3)));
    EXPECT_TRUE(five->IsEqual(otherFive.Get()));
    EXPECT_FALSE(five->IsEqual(six.Get()));
    EXPECT_FALSE(five->IsEqual(enumFive.Get()));
    EXPECT_FALSE(enumFive->IsEqual(five.Get()));
    EXPECT_FALSE(five->IsEqual(nullptr));
    EXPECT_FALSE(key1->IsEqual(key2.Get()));   // identity only
    EXPECT_TRUE(key1->IsEqual(key1.Get()));
    EXPECT_TRUE(t->IsEqual(t2.Get()));
    EXPECT_EQ(1, t->GetHashCode());
    EXPECT_TRUE(d1->IsEqual(d2.Get()));
    EXPECT_TRUE(c1->IsEqual(c2.Get()));
    EXPECT_EQ(0xFF030201u, static_cast<CQTKMarkupColor*>(c1.Get())->m_nValue);
    CQTKMarkupAutoPtr black(CQTKMarkupColor::CreateMarkupObject(nullptr));
    EXPECT_EQ(0xFF000000u, static_cast<CQTKMarkupColor*>(black.Get())->m_nValue);

    // A new colour key with the same index does change a property; an equal integer does not.
    CQTKMarkupAutoPtr node(TestNode::CreateMarkupObject(nullptr));
    node->SetPropertyValue(CQTKMarkupObject::m_pKeyProperty, new CQTKMarkupColorKey(3));
    CQTKMarkupObject* first = node->GetPropertyValue(CQTKMarkupObject::m_pKeyProperty);
    node->SetPropertyValue(CQTKMarkupObject::m_pKeyProperty, new CQTKMarkupColorKey(3));
    EXPECT_NE(first, node->GetPropertyValue(CQTKMarkupObject::m_pKeyProperty));
}

// RoundToInt rounds halves away from zero, clamps to the int range and maps NaN to 0.
// SaturateToInt cuts toward zero, so -3.9 gives -3, and clamps 3e9 to INT_MAX.
TEST(MarkupValues, RoundingSaturatesOneWay)
{
    struct Case
    {
        double in;
        int out;
    } cases[] = {{2.5, 3},       {-2.5, -3},         {-2.4, -2},          {1e300, INT_MAX},
                 {-1e300, INT_MIN}, {2147483647.4, INT_MAX}, {-2147483648.6, INT_MIN}, {NAN, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(c.out, RoundToInt(c.in)) << c.in;
    EXPECT_EQ(INT_MAX, SaturateToInt(3e9));
    EXPECT_EQ(-3, SaturateToInt(-3.9));
    EXPECT_TRUE(IsNaNValue(NAN));
}
