// String converters, keywords and the number scanner.
#include <gtest/gtest.h>

#include <climits>
#include <thread>

#include "markup_test_support.h"
#include "toolkit/base/application.h"
#include "toolkit/markup/core/markup_context_services.h"
#include "toolkit/markup/core/markup_keywords.h"
#include "toolkit/markup/core/value_converters.h"

namespace
{
// The number a converter gives for text; INT_MIN + 1 for no value.
const int kNone = INT_MIN + 1;
// Runs one converter on a string value and flattens the result to an int: an enum's value, a bool
// as 0 or 1, or an integer. A null result gives kNone.
int ConvertText(QTKMarkupStringConverter converter, LPCWSTR text, CQTKMarkupDependencyProperty* property = nullptr,
        CQTKMarkupBuilder* builder = nullptr)
{
    CQTKMarkupAutoPtr value(CQTKMarkupString::CreateValue(text));
    // The converter's result is owned here and released on return, including when the converter
    // returns null.
    CQTKMarkupAutoPtr result(converter(builder, value.Get(), property));
    if (!result.Get())
        return kNone;
    if (CQTKMarkupEnum* e = MarkupTypeCast<CQTKMarkupEnum>(result.Get()))
        return e->m_nValue;
    if (CQTKMarkupBool* b = MarkupTypeCast<CQTKMarkupBool>(result.Get()))
        return b->m_bValue;
    return IntOf(result.Get());
}

// One row of the keyword table: the converter's name (for messages), the converter itself, the
// input text and the expected number.
struct ConverterCase
{
    const char* converter;
    QTKMarkupStringConverter function;
    LPCWSTR text;
    int expected;
};
}  // namespace

TEST(MarkupConverters, KeywordsMatchIgnoringCaseButNotSpaces)
{
    const ConverterCase cases[] = {
        {"Visibility", &ConvertVisibility, L"visible", 0},
        {"Visibility", &ConvertVisibility, L"VISIBLE", 0},
        {"Visibility", &ConvertVisibility, L"Visible", 0},
        {"Visibility", &ConvertVisibility, L" Visible", kNone},
        {"Visibility", &ConvertVisibility, L"Collapsed", 2},
        {"ScrollBarVisibility", &ConvertScrollBarVisibility, L"Hidden", kNone},
        {"ScrollBarVisibility", &ConvertScrollBarVisibility, L"Auto", 1},
        {"ScrollBarVisibility", &ConvertScrollBarVisibility, L"Visible", 2},
        {"ScrollBarVisibility", &ConvertScrollBarVisibility, L"Disabled", 0},
        {"FontWeight", &ConvertFontWeight, L"700", kNone},
        {"FontWeight", &ConvertFontWeight, L"semibold", 600},
        {"FontWeight", &ConvertFontWeight, L"ExtraBlack", 950},
        {"FontWeight", &ConvertFontWeight, L"Regular", 400},
        {"FontWeight", &ConvertFontWeight, L"Bolder", kNone},
        {"HorizontalAlignment", &ConvertHorizontalAlignment, L"stretch", 3},
        {"VerticalAlignment", &ConvertVerticalAlignment, L"Bottom", 2},
        {"Orientation", &ConvertOrientation, L"Vertical", 1},
        {"Stretch", &ConvertStretch, L"UniformToFill", 3},
        {"TextAlignment", &ConvertTextAlignment, L"Center", 2},
        {"TextAlignment", &ConvertTextAlignment, L"Right", 1},
        {"TextWrapping", &ConvertTextWrapping, L"WrapWithOverflow", 2},
        {"TextTrimming", &ConvertTextTrimming, L"WordEllipsis", 2},
        {"TextDecorations", &ConvertTextDecorations, L"", 0},
        {"TextDecorations", &ConvertTextDecorations, L"strikethrough", 2},
        {"FontStyle", &ConvertFontStyle, L"Italic", 1},
        {"FontQuality", &ConvertFontQuality, L"ClearType", 5},
        {"BaselineAlignment", &ConvertBaselineAlignment, L"Superscript", 7},
        {"MappingMode", &ConvertBrushMappingMode, L"Absolute", 0},
        {"Bool", &ConvertBool, L"FALSE", 0},
        {"Bool", &ConvertBool, L"yes", kNone},
    };
    for (const ConverterCase& c : cases)
        EXPECT_EQ(c.expected, ConvertText(c.function, c.text)) << c.converter << " " << static_cast<const void*>(c.text);
    CQTKMarkupAutoPtr notText(new CQTKMarkupInt(1));
    // A value that is not a string gives null, and so does a null value, without a crash.
    EXPECT_EQ(nullptr, ConvertVisibility(nullptr, notText.Get(), nullptr));
    EXPECT_EQ(nullptr, ConvertLength(nullptr, nullptr, nullptr));
}

TEST(MarkupConverters, CursorsAndTheIntegerFallBack)
{
    EXPECT_EQ(32649, ConvertText(&ConvertCursor, L"Hand"));
    EXPECT_EQ(0, ConvertText(&ConvertCursor, L"None"));
    EXPECT_EQ(32650, ConvertText(&ConvertCursor, L"appstarting"));
    // ConvertCursor accepts only names, so numeric text gives no value.
    EXPECT_EQ(kNone, ConvertText(&ConvertCursor, L"32512"));
    // The builder's road: the converter first, then the integer's own conversion.
    CQTKMarkupDependencyProperty* cursor = CQTKMarkupDependencyProperty::RegisterProperty(
        L"TestCursor", CQTKMarkupInt::GetClassType(), TestOther::GetClassType(),
        new CQTKMarkupPropertyMetadata(nullptr, &ConvertCursor, 0));
    struct Case
    {
        LPCWSTR text;
        int expected;
    } cases[] = {{L"Hand", 32649}, {L"32512", 32512}, {L"Pointer", 0}};
    // With the property's metadata in place, MarkupConvertValue tries the converter first and then
    // the integer's own conversion: Hand comes through the name, 32512 through the integer
    // conversion, and Pointer, which neither accepts, gives 0.
    for (const Case& c : cases) {
        CQTKMarkupAutoPtr text(CQTKMarkupString::CreateValue(c.text));
        CQTKMarkupAutoPtr value(MarkupConvertValue(nullptr, cursor, text.Get()));
        EXPECT_EQ(c.expected, IntOf(value.Get())) << static_cast<const void*>(c.text);
    }
}

TEST(MarkupConverters, LengthsWithUnitsSaturate)
{
    struct Case
    {
        LPCWSTR text;
        int expected;
    } cases[] = {
        {L"Auto", INT_MAX},   {L"auto", INT_MAX},  {L"100", 100},  {L"1in", 96},   {L"10pt", 13},
        {L"10PT", 13},        {L"1cm", 37},        {L"10mm", 37},  {L"0.5in", 0},  {L"abc", 0},
        {L"12.9", 12},        {L"-1in", -96},      {L"7px", 7},    {L"in", 0},
        {L"99999999999", INT_MAX},  {L"2147483647in", INT_MAX}, {L"-2147483647in", INT_MIN},
        {L"99999999999pt", INT_MAX}, {L"2000000000cm", INT_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ConvertText(&ConvertLength, c.text)) << static_cast<const void*>(c.text);
}

namespace
{
// Returns a fixed non-null address as the builder's context; Double and Triple never read it.
CQTKMarkupContext* FakeContextOf(CQTKMarkupBuilder*)
{
    return reinterpret_cast<CQTKMarkupContext*>(0x1000);
}
// Scales by 2 on the horizontal axis so that the width case can be told apart from the height
// case.
int Double(CQTKMarkupContext*, int n)
{
    return n * 2;
}
int Triple(CQTKMarkupContext*, int n)
{
    return n * 3;
}
}  // namespace

// The metadata flag of the property chooses the horizontal or the vertical scaler, and the
// converter reaches the context only through the services table.
TEST(MarkupConverters, LengthsScaleByTheirPropertysAxis)
{
    CQTKMarkupDependencyProperty* width = CQTKMarkupDependencyProperty::RegisterProperty(
        L"TestWidth", CQTKMarkupInt::GetClassType(), TestOther::GetClassType(),
        new CQTKMarkupPropertyMetadata(nullptr, &ConvertLength, CQTKMarkupPropertyMetadata::DpiScaleX));
    CQTKMarkupDependencyProperty* height = CQTKMarkupDependencyProperty::RegisterProperty(
        L"TestHeight", CQTKMarkupInt::GetClassType(), TestOther::GetClassType(),
        new CQTKMarkupPropertyMetadata(nullptr, &ConvertLength, CQTKMarkupPropertyMetadata::DpiScaleY));
    CQTKMarkupBuilder* builder = reinterpret_cast<CQTKMarkupBuilder*>(0x2000);
    // The stand-in builder has no context (a real builder's services would read it).
    const QTKMarkupContextServices original = SetMarkupContextServices(QTKMarkupContextServices{});
    EXPECT_EQ(100, ConvertText(&ConvertLength, L"100", width, builder));   // no context: unchanged
    QTKMarkupContextServices scaling = {};
    scaling.pfnContextOfBuilder = &FakeContextOf;
    scaling.pfnScaleHorizontal = &Double;
    scaling.pfnScaleVertical = &Triple;
    const QTKMarkupContextServices previous = SetMarkupContextServices(scaling);
    const int w = ConvertText(&ConvertLength, L"100", width, builder);
    const int h = ConvertText(&ConvertLength, L"100", height, builder);
    // Auto stays INT_MAX, with no scaling applied, so the automatic marker survives the scaling.
    const int autoWidth = ConvertText(&ConvertLength, L"Auto", width, builder);
    const int zero = ConvertText(&ConvertLength, L"0in", width, builder);
    SetMarkupContextServices(previous);
    SetMarkupContextServices(original);
    // 100 scaled by the width's scaler gives 200, and by the height's scaler gives 300.
    EXPECT_EQ(200, w);
    EXPECT_EQ(300, h);
    EXPECT_EQ(INT_MAX, autoWidth);
    EXPECT_EQ(0, zero);
}

TEST(MarkupConverters, NumberScanner)
{
    struct Case
    {
        LPCWSTR text;
        WCHAR separator;
        BOOL endRequired;
        BOOL ok;
        double number;
        // The scanner moves the position past the number, past the whitespace after it and past at
        // most one separator.
        int advance;   // characters the position moves
    } cases[] = {
        {L"10 20", L',', FALSE, TRUE, 10, 3},  {L"10,20", L',', FALSE, TRUE, 10, 3},
        {L"10 , 20", L',', FALSE, TRUE, 10, 5}, {L"", L',', FALSE, TRUE, 0, 0},
        {L"abc", 0, TRUE, FALSE, 0, 0},        {L" -1.5e1 ", 0, TRUE, TRUE, -15, 8},
        {L"3,", L',', TRUE, TRUE, 3, 2},       {L"3;", L',', TRUE, FALSE, 0, 0},
    };
    for (const Case& c : cases) {
        LPCWSTR position = c.text;
        double number = -99;
        EXPECT_EQ(c.ok, ParseMarkupNumber(&position, &number, c.separator, c.endRequired))
            << static_cast<const void*>(c.text);
        if (c.ok) {
            EXPECT_EQ(c.number, number);
            EXPECT_EQ(c.advance, position - c.text);
        } else {
            // On failure the position is left where it was, so the caller can try another reading
            // from the same place.
            EXPECT_EQ(c.text, position);
        }
    }
    LPCWSTR none = nullptr;
    // A null position pointer gives FALSE; the null number pointer is not reached.
    EXPECT_FALSE(ParseMarkupNumber(&none, nullptr, 0, FALSE));
}

// Keyword strings are created once per thread: the same thread gets the same object again, while
// another thread gets its own.
TEST(MarkupConverters, KeywordObjectsArePerThread)
{
    CQTKMarkupString* mine = GetMarkupKeyword(kwAuto);
    ASSERT_NE(nullptr, mine);
    EXPECT_STREQ(L"Auto", mine->m_lpszText);
    EXPECT_EQ(mine, GetMarkupKeyword(kwAuto));
    CQTKMarkupString* theirs = nullptr;
    int converted = 0;
    std::thread t([&] {
        theirs = GetMarkupKeyword(kwAuto);
        // A conversion on the new thread works through that thread's own keyword objects; AUTO
        // matches case-insensitively and gives 1.
        converted = ConvertText(&ConvertScrollBarVisibility, L"AUTO");
    });
    t.join();
    ASSERT_NE(nullptr, theirs);
    EXPECT_NE(mine, theirs);
    EXPECT_EQ(1, converted);
    EXPECT_STREQ(L"WrapWithOverflow", GetMarkupKeywordText(kwWrapWithOverflow));
    // Pins the number of keywords, so a keyword added or removed must also update the places that
    // list them.
    EXPECT_EQ(63, static_cast<int>(kwKeywordCount));
}

namespace
{
// Keywords in use on two threads, then the toolkit's stop and an ordinary process exit (static
// holders torn down after the toolkit's store and singletons).
[[noreturn]] void KeywordExitScenario()
{
    CQTKMarkupAutoPtr hidden(CQTKMarkupString::CreateValue(L"hidden"));
    // ok is shared with the thread by reference, and join finishes the thread's write before ok is
    // read.
    bool ok = MatchesMarkupKeyword(static_cast<CQTKMarkupString*>(hidden.Get()), kwHidden);
    std::thread t([&] {
        CQTKMarkupAutoPtr text(CQTKMarkupString::CreateValue(L"CENTER"));
        ok = ok && MatchesMarkupKeyword(static_cast<CQTKMarkupString*>(text.Get()), kwCenter);
    });
    t.join();
    StopApplicationServices();
    // Exit code 3 marks a failed match. An exit other than 0, or a crash during static teardown,
    // fails the death test.
    std::exit(ok ? 0 : 3);
}
}  // namespace

TEST(MarkupConvertersDeathTest, KeywordsOnTwoThreadsThenToolkitStopAndExit)
{
    // EXPECT_EXIT runs the scenario in a child process, so the toolkit stop and the exit do not
    // affect the other tests.
    EXPECT_EXIT(KeywordExitScenario(), ::testing::ExitedWithCode(0), "");
}
