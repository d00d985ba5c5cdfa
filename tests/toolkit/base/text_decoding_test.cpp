/*
 * Table-driven checks of the byte decoder, which chooses UTF-16, UTF-8 or the ANSI code page by
 * byte-order mark and stops at a zero character. Also checks the number helpers: prefix parsing of
 * doubles with a count of characters used, rounding of halves away from zero, the NaN bit pattern
 * and the mapping of error codes to HRESULTs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/base/text_decoding.h"

namespace
{
struct DecodeCase
{
    const char* what;
    std::vector<unsigned char> bytes;
    BOOL ok;
    std::wstring text;
};

// Converts with the process's ANSI code page in two passes, first measuring and then filling,
// giving the text expected from bytes that have no mark.
std::wstring AnsiOf(const std::vector<unsigned char>& bytes)
{
    int n = ::MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()),
                                  nullptr, 0);
    std::wstring s(static_cast<size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()), &s[0], n);
    return s;
}
}  // namespace

TEST(DecodeText, EncodingsByByteOrderMark)
{
    const std::vector<DecodeCase> cases = {
        {"utf-16 mark", {0xFF, 0xFE, 'A', 0}, TRUE, L"A"},
        {"utf-16 mark, odd byte ignored", {0xFF, 0xFE, 'A', 0, 'B'}, TRUE, L"A"},
        {"utf-16 stops at zero", {0xFF, 0xFE, 'A', 0, 0, 0, 'B', 0}, TRUE, L"A"},
        {"utf-8 mark", {0xEF, 0xBB, 0xBF, 'h', 0xC3, 0xA9, '!'}, TRUE, L"h\u00e9!"},
        {"utf-8 stops at zero byte", {0xEF, 0xBB, 0xBF, 'a', 'b', 0, 'c'}, TRUE, L"ab"},
        {"plain ansi", {'a', 'b', 'c', 'd', 'e'}, TRUE, L"abcde"},
        {"empty", {}, TRUE, L""},
        {"utf-16 without mark", {'H', 0, 'e', 0, 'l', 0, 'l', 0, 'o', 0, ' ', 0, 'w', 0, 'o', 0}, TRUE, L"Hello wo"},
    };
    for (const DecodeCase& c : cases) {
        // One slot more than the input bytes, filled with '#', so the string read back ends only
        // at a terminator the decoder wrote.
        std::vector<WCHAR> out(c.bytes.size() + 1, L'#');
        // capacity goes in as the buffer size in characters and comes back as the decoded length,
        // not counting the terminator.
        UINT capacity = static_cast<UINT>(out.size());
        // A null pointer is refused, so the empty case passes an empty literal with a length of 0.
        BOOL ok = DecodeTextBytes(c.bytes.empty() ? reinterpret_cast<const BYTE*>("") : c.bytes.data(),
                                  static_cast<UINT>(c.bytes.size()), out.data(), &capacity);
        EXPECT_EQ(c.ok, ok) << c.what;
        if (ok) {
            EXPECT_EQ(c.text, std::wstring(out.data())) << c.what;
            EXPECT_EQ(c.text.size(), capacity) << c.what;
        }
    }
}

TEST(DecodeText, ShortMarkAloneIsAnsiAndLimitsHold)
{
    // Three bytes are too short for the UTF-8 mark rule: they are converted as ANSI text.
    std::vector<unsigned char> mark = {0xEF, 0xBB, 0xBF};
    WCHAR out[4];
    UINT capacity = 4;
    ASSERT_TRUE(DecodeTextBytes(mark.data(), 3, out, &capacity));
    EXPECT_EQ(AnsiOf(mark), std::wstring(out));
    EXPECT_EQ(3u, capacity);

    UINT zero = 0;
    // A capacity of zero is refused.
    EXPECT_FALSE(DecodeTextBytes(mark.data(), 0, out, &zero));
    EXPECT_FALSE(DecodeTextBytes(nullptr, 3, out, &capacity));
    EXPECT_FALSE(DecodeTextBytes(mark.data(), 3, nullptr, &capacity));
    EXPECT_FALSE(DecodeTextBytes(mark.data(), 3, out, nullptr));

    // A UTF-16 text longer than the output can hold is refused, not cut.
    const unsigned char utf16[] = {0xFF, 0xFE, 'a', 0, 'b', 0, 'c', 0};
    WCHAR small[3];
    UINT smallCapacity = 3;
    // Three characters need four slots including the terminator, so a capacity of 3 fails.
    EXPECT_FALSE(DecodeTextBytes(utf16, sizeof(utf16), small, &smallCapacity));
}

TEST(NumberText, ParseDoubleTable)
{
    struct Case
    {
        const wchar_t* text;
        double value;
        int used;
    } cases[] = {
        {L"1e5", 100000.0, 3},
        {L"-.5x", -0.5, 3},
        {L"1.2.3", 1.23, 5},
        {L"  +42 px", 42.0, 5},
        {L"2.5E-2", 0.025, 6},
        {L"3e+2e", 300.0, 4},
        {L"7e1.5", 70.0, 3},
        {L"abc", 0.0, 0},
        {L"  -", 0.0, 3},
        {L"", 0.0, 0},
    };
    // used counts leading spaces and a sign even when no digit follows, so "  -" gives 3. A second
    // decimal point is skipped and the digits after it still count, so "1.2.3" reads as 1.23. An
    // exponent ends at a point or a second e: "7e1.5" reads as 70 and "3e+2e" as 300.
    for (const Case& c : cases) {
        int used = -1;
        double value = ParseDoubleText(c.text, &used);
        EXPECT_NEAR(c.value, value, 1e-12) << std::string(c.text, c.text + wcslen(c.text));
        EXPECT_EQ(c.used, used) << std::string(c.text, c.text + wcslen(c.text));
    }
    EXPECT_TRUE(IsNaNValue(ParseDoubleText(nullptr, nullptr)));
    EXPECT_EQ(5.0, ParseDoubleText(L"5", nullptr));
}

TEST(NumberText, RoundingAndNaN)
{
    struct Case
    {
        double in;
        int out;
    } cases[] = {{-2.5, -3}, {2.5, 3}, {2.49, 2}, {-2.49, -2}, {0.0, 0}, {-0.5, -1}, {1e6 + 0.5, 1000001}};
    // Halves round away from zero: 2.5 gives 3, -2.5 gives -3 and -0.5 gives -1.
    for (const Case& c : cases)
        EXPECT_EQ(c.out, RoundToInt(c.in)) << c.in;
    double nan = NaNValue();
    unsigned long long bits;
    memcpy(&bits, &nan, sizeof(bits));
    // NaNValue has every bit set except the sign bit.
    EXPECT_EQ(0x7FFFFFFFFFFFFFFFull, bits);
    EXPECT_TRUE(IsNaNValue(nan));
    EXPECT_FALSE(IsNaNValue(1.0));
}

TEST(NumberText, HResultFromErrorCodes)
{
    // A Win32 code keeps its low 16 bits under the 0x8007 prefix, so 0x110D2 becomes 0x800710D2.
    // Zero stays zero, and a value that is already a failure HRESULT passes through unchanged.
    EXPECT_EQ(static_cast<HRESULT>(0x80070002), HResultFromErrorCode(2));
    EXPECT_EQ(static_cast<HRESULT>(0x800710D2), HResultFromErrorCode(0x110D2));
    EXPECT_EQ(0, HResultFromErrorCode(0));
    EXPECT_EQ(static_cast<HRESULT>(0x80004005), HResultFromErrorCode(static_cast<LONG>(0x80004005)));
}
