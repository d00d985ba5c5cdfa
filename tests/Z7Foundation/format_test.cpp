#include "test_support.h"

using namespace Quelt;

namespace {

class Described : public Z7Object {
public:
    explicit Described(const wchar_t* text) : m_text(text) {}
    Z7String toString() const override { return Z7String(m_text); }

private:
    const wchar_t* m_text;
};

std::wstring fmt(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    Z7String out(L"previous text");
    _z7_wstring_vformat(out, format, args);
    va_end(args);
    return out.str();
}

} // namespace

TEST(Z7FormatTest, LiteralsAndPercent) {
    EXPECT_EQ(fmt(L""), L"");
    EXPECT_EQ(fmt(L"plain"), L"plain");
    EXPECT_EQ(fmt(L"100%%"), L"100%");
    EXPECT_EQ(fmt(L"a%%b%%%%c"), L"a%b%%c");
    EXPECT_EQ(fmt(L"%d%%", 5), L"5%");
}

TEST(Z7FormatTest, IntegerConversionsTakeTheirWidth) {
    EXPECT_EQ(fmt(L"%d", -5), L"-5");
    EXPECT_EQ(fmt(L"%i|%u|%x|%X|%o", 7, 4000000000u, 255, 255, 8), L"7|4000000000|ff|FF|10");
    // 64-bit forms consume 8 bytes: the following argument is read correctly.
    EXPECT_EQ(fmt(L"%lld,%d", -9000000000LL, 42), L"-9000000000,42");
    EXPECT_EQ(fmt(L"%I64d,%d", 9000000000LL, 43), L"9000000000,43");
    EXPECT_EQ(fmt(L"%llu,%d", 18446744073709551615ULL, 44), L"18446744073709551615,44");
    EXPECT_EQ(fmt(L"%llx", 0x123456789ULL), L"123456789");
    EXPECT_EQ(fmt(L"%ld,%d", 1L, 2), L"1,2");
    EXPECT_EQ(fmt(L"%hd,%zu", 3, static_cast<size_t>(4)), L"3,4");
    EXPECT_EQ(fmt(L"[%5d|%-4d|%05d]", 12, 3, 42), L"[   12|3   |00042]");
}

TEST(Z7FormatTest, FloatingAndPointer) {
    EXPECT_EQ(fmt(L"%f", 1.5), L"1.500000");
    EXPECT_EQ(fmt(L"%.2f|%g|%e", 2.345, 0.5, 1000.0), L"2.35|0.5|1.000000e+003");
    EXPECT_EQ(fmt(L"%p", reinterpret_cast<void*>(0x1234)), L"00001234");
}

TEST(Z7FormatTest, ObjectConversion) {
    Described object(L"the object");
    Z7String text(L"string text");
    EXPECT_EQ(fmt(L"<%@>", &object), L"<the object>");
    EXPECT_EQ(fmt(L"<%@>", &text), L"<string text>");
    EXPECT_EQ(fmt(L"<%@>", static_cast<Z7Object*>(nullptr)), L"<(null)>");
    EXPECT_EQ(fmt(L"<%20.3@>", &text), L"<string text>");
    EXPECT_EQ(fmt(L"[%u:%@]=%f", 3u, &object, 1.5), L"[3:the object]=1.500000");
}

TEST(Z7FormatTest, StringAndCharacterConversions) {
    EXPECT_EQ(fmt(L"%s", "caf\xC3\xA9"), L"caf\u00E9");
    EXPECT_EQ(fmt(L"%s|", "\xC3"), L"|");  // not valid UTF-8: empty text
    EXPECT_EQ(fmt(L"%10s|", "ab"), L"ab|");  // flags and width ignored for narrow text
    EXPECT_EQ(fmt(L"%S", L"wide"), L"wide");
    EXPECT_EQ(fmt(L"%-6S|", L"ab"), L"ab    |");
    EXPECT_EQ(fmt(L"%c", 65), L"A");
    EXPECT_EQ(fmt(L"%C", 0x263A), L"\u263A");
    std::wstring long300(300, L'w');
    EXPECT_EQ(fmt(L"%S", long300.c_str()), long300);
    EXPECT_EQ(fmt(L"<%S>", long300.c_str()), L"<" + long300 + L">");
}

TEST(Z7FormatTest, ConversionBufferHolds255Units) {
    // A numeric conversion is cut to the 256-unit buffer (255 units and the terminator).
    std::wstring out = fmt(L"%300d|", 7);
    ASSERT_EQ(out.size(), 256u);
    EXPECT_EQ(out.substr(0, 5), L"     ");
    EXPECT_EQ(out.back(), L'|');
    // The 256-unit limit is per conversion, not per call.
    std::wstring two = fmt(L"%250d%250d", 1, 2);
    EXPECT_EQ(two.size(), 500u);
    EXPECT_EQ(two[249], L'1');
    EXPECT_EQ(two[499], L'2');
}

TEST(Z7FormatTest, ConversionsWithoutOwnMeaningPrintNothing) {
    int target = 1234;
    // "%n" neither writes through a pointer nor consumes an argument: given the address of an
    // int, it leaves the int alone, and the argument after it still goes to the next conversion.
    EXPECT_EQ(fmt(L"a%nb", &target), L"ab");
    EXPECT_EQ(target, 1234);
    EXPECT_EQ(fmt(L"a%nb%d", 5), L"ab5");
    EXPECT_EQ(fmt(L"%d%D%O%U|%d", 1, 2), L"1|2");
}

TEST(Z7FormatTest, WrappersOfTheString) {
    Z7String s(L"x");
    s.format(L"%d", 1);
    EXPECT_EQ(z7test::w(s), L"1");
    s.appendFormat(L"+%d", 2);
    EXPECT_EQ(z7test::w(s), L"1+2");
}

TEST(Z7FormatDeathTest, DirectiveWithoutTypeAborts) {
    EXPECT_DEATH(fmt(L"value %"), "Quelt::_z7_wstring_vformat.*Unknown type \"%\"");
    EXPECT_DEATH(fmt(L"value %5"), "Unknown type \"%5\"");
}
