/*
 * Unit tests for the wide text class tstring_ and the gr1 functions around it, covering
 * formatting, copying, editing, UTF-8 conversion, the serial forms, locales and integer parsing.
 * Most tests loop over a table of cases and stream the input into the failure message. The stream
 * and archive tests write into a Z7MemoryStream, seek back to zero and read the same buffer again,
 * so writing and reading share one buffer. Several reads start from an object holding "not empty",
 * which shows that a read replaces the old text.
 */
#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>

#include "Z7Foundation/Z7Archive.h"
#include "Z7Foundation/Z7MemoryStream.h"
#include "utility/gr1/tstring.h"

using Quelt::gr1::tstring_;
namespace gr1 = Quelt::gr1;

namespace {

} // namespace

TEST(TString, HashFollowsTheCombineRule)
{
    // Known answers of the combine rule over the UTF-16 units, computed apart from this code.
    struct Case {
        const wchar_t* text;
        uint32_t hash;
    } cases[] = {
        {L"", 0u},
        {L"A", 0x9B0D4CF6u},
        {L"AB", 0x379E6388u},
        {L"BA", 0xF0FB0177u},
        {L"Quelt", 0x257FC82Du},
        {L"\xD83D\xDE00 smile", 0x787BBD9Bu},
        {L"C:\\Program Files (x86)\\", 0xB240A031u},
    };
    // AB and BA hash differently, so the combine depends on the order of the units. The surrogate
    // pair feeds two UTF-16 units, and the empty text stays at 0.
    for (const Case& c : cases)
        EXPECT_EQ(tstring_(c.text).hash(), c.hash) << c.text;
}

TEST(TString, FormatHonoursTheSizeHint)
{
    const std::wstring long_text(300, L'x');
    tstring_ bounded;
    // A hint of 256 caps the formatted result, so the 300-character argument is cut to 256
    // characters. With no hint set, the full text comes through.
    bounded.set_format_hint(256);
    bounded.format(L"%s", long_text.c_str());
    EXPECT_EQ(bounded.length(), 256u);
    tstring_ unbounded;
    unbounded.format(L"%s", long_text.c_str());
    EXPECT_EQ(unbounded.str(), long_text);

    // Longer than the stack buffer.
    const std::wstring huge(5000, L'y');
    tstring_ big;
    big.format(L"<%s>", huge.c_str());
    // The 5000 characters plus the two angle brackets give 5002, so the result must grow past the
    // stack buffer rather than be cut short.
    EXPECT_EQ(big.length(), 5002u);

    // The runtime's wide printf: %s is wide, %S narrow.
    tstring_ mixed;
    mixed.format(L"%s|%S|%d|%08X", L"wide", "narrow", -7, 0xBEEFu);
    EXPECT_EQ(mixed.str(), L"wide|narrow|-7|0000BEEF");

    tstring_ appended(L"n=");
    // append_format returns the object itself, so calls chain and each one adds to what is already
    // there: "n=", then "12", then "-z".
    appended.append_format(L"%u", 12u).append_format(L"-%s", L"z");
    EXPECT_EQ(appended.str(), L"n=12-z");
}

TEST(TString, CopyResetsTheHintAndMoveKeepsIt)
{
    tstring_ source(L"abc");
    source.set_format_hint(256);
    // A copy does not carry the hint and reports -1, the unset value. The move constructor carries
    // 256 across.
    tstring_ copy(source);
    EXPECT_EQ(copy.format_hint(), -1);
    EXPECT_EQ(copy.str(), L"abc");
    tstring_ moved(std::move(source));
    EXPECT_EQ(moved.format_hint(), 256);
    EXPECT_EQ(moved.str(), L"abc");

    tstring_ target;
    target.set_format_hint(12);
    // assign takes only the text, so target keeps its own hint of 12. Assigning target to itself
    // must leave its text intact.
    target.assign(copy);
    EXPECT_EQ(target.format_hint(), 12);
    target.assign(target);
    EXPECT_EQ(target.str(), L"abc");

    // clone returns an owned Z7Object that is really a tstring_. Like a copy, it comes back with
    // the hint reset to -1.
    std::unique_ptr<Quelt::Z7Object> cloned(moved.clone());
    auto* as_tstring = dynamic_cast<tstring_*>(cloned.get());
    ASSERT_NE(as_tstring, nullptr);
    EXPECT_EQ(as_tstring->str(), L"abc");
    EXPECT_EQ(as_tstring->format_hint(), -1);
    EXPECT_EQ(moved.toString().str(), L"abc");
    // A null wide pointer builds an empty text instead of failing.
    EXPECT_TRUE(tstring_(static_cast<const wchar_t*>(nullptr)).empty());
}

TEST(TString, EditingOperations)
{
    struct trim_case {
        const wchar_t* input;
        const wchar_t* trimmed;
        const wchar_t* left;
        const wchar_t* right;
    } cases[] = {
        {L"  a b \t", L"a b", L"a b \t", L"  a b"},
        {L"   ", L"", L"", L""},
        {L"", L"", L"", L""},
        {L"\t\r\nx\n", L"x", L"x\n", L"\t\r\nx"},
        {L"none", L"none", L"none", L"none"},
    };
    // Tabs, carriage returns and line feeds count as blanks as well as spaces. An all-blank or
    // empty input trims to empty from either side.
    for (const auto& c : cases) {
        EXPECT_EQ(tstring_(c.input).trim().str(), c.trimmed) << c.input;
        EXPECT_EQ(tstring_(c.input).trim_left().str(), c.left) << c.input;
        EXPECT_EQ(tstring_(c.input).trim_right().str(), c.right) << c.input;
    }

    struct replace_case {
        const wchar_t* input;
        const wchar_t* what;
        const wchar_t* with;
        bool all;
        const wchar_t* expected;
    } replaces[] = {
        {L"a.b.c", L".", L"::", false, L"a::b.c"},
        {L"a.b.c", L".", L"::", true, L"a::b::c"},
        {L"aaa", L"a", L"aa", true, L"aaaaaa"},  // the inserted text is not searched again
        {L"abc", L"x", L"y", true, L"abc"},
        {L"abc", L"", L"y", true, L"abc"},  // an empty search text changes nothing
        {L"</>x</>", L"</>", L"\x02", true, L"\x02x\x02"},
    };
    // With all set to false, only the first match is replaced. A multi-character search text such
    // as "</>" is replaced as a whole at each place it occurs.
    for (const auto& r : replaces)
        EXPECT_EQ(tstring_(r.input).replace(r.what, r.with, r.all).str(), r.expected) << r.input;

    EXPECT_EQ(tstring_(L"abc").reverse().str(), L"cba");
    tstring_ padded(L"ab");
    // Growing the text pads it with zero characters, so the expected value is built with an
    // explicit length of 4. Shrinking the text cuts off the tail.
    padded.resize(4);
    EXPECT_EQ(padded.str(), std::wstring(L"ab\0\0", 4));
    EXPECT_EQ(tstring_(L"abcdef").resize(3).str(), L"abc");
    // A null pointer appends nothing. A tstring_ argument appends its text just as a plain pointer
    // does.
    EXPECT_EQ(tstring_(L"ab").append(static_cast<const wchar_t*>(nullptr)).append(L"c").append(tstring_(L"d")).str(),
              L"abcd");

    EXPECT_EQ(tstring_(L"abcdef").left(3).str(), L"abc");
    // left clamps the count: -1 and a count past the end both return the whole text, and 0 returns
    // an empty text.
    EXPECT_EQ(tstring_(L"abc").left(-1).str(), L"abc");
    EXPECT_EQ(tstring_(L"abc").left(10).str(), L"abc");
    EXPECT_EQ(tstring_(L"abc").left(0).str(), L"");
}

TEST(TString, SplitDropsEmptyPieces)
{
    struct split_case {
        const wchar_t* input;
        const wchar_t* separators;
        std::vector<std::wstring> pieces;
    } cases[] = {
        {L"a;b;;c;", L";", {L"a", L"b", L"c"}},
        {L";;", L";", {}},
        {L"", L";", {}},
        {L"a,b;c", L",;", {L"a", L"b", L"c"}},
        {L"whole", L";", {L"whole"}},
    };
    for (const auto& c : cases) {
        // out starts with one element, which checks that split appends to the vector rather than
        // clearing it. Runs of separators and a trailing separator add no empty piece, and every
        // character in the separator string splits the text.
        std::vector<tstring_> out{tstring_(L"kept")};
        tstring_(c.input).split(c.separators, out);
        ASSERT_EQ(out.size(), c.pieces.size() + 1) << c.input;
        EXPECT_EQ(out[0].str(), L"kept");
        for (size_t i = 0; i < c.pieces.size(); ++i)
            EXPECT_EQ(out[i + 1].str(), c.pieces[i]) << c.input;
    }
}

TEST(TString, ConversionsThroughTheUtf8Locale)
{
    const std::wstring text = L"gr\x00FC\x00DF \x4E2D \xD83D\xDE00";
    // The sample has characters that need two, three and four UTF-8 bytes, the last one coming
    // from a surrogate pair, so each sequence length is checked in both directions.
    const std::string utf8 = gr1::to_narrow(text, gr1::utf8_locale());
    EXPECT_EQ(utf8, "gr\xC3\xBC\xC3\x9F \xE4\xB8\xAD \xF0\x9F\x98\x80");
    EXPECT_EQ(gr1::to_wide(utf8, gr1::utf8_locale()), text);
    // Malformed input yields an empty result, not an exception.
    EXPECT_EQ(gr1::to_wide(std::string("ab\xC3"), gr1::utf8_locale()).size(), 2u);  // partial: what was converted
    EXPECT_EQ(gr1::to_wide(std::string("a\xFF" "b"), gr1::utf8_locale()), L"");
    EXPECT_EQ(gr1::to_narrow(std::wstring(L"a\xD800" L"b"), gr1::utf8_locale()), "");
    // Longer than the stack buffers.
    const std::wstring long_text(6000, L'\x00E9');
    // 6000 two-byte characters give 12000 UTF-8 bytes, which passes the stack buffers in both
    // directions.
    EXPECT_EQ(gr1::to_wide(gr1::to_narrow(long_text, gr1::utf8_locale()), gr1::utf8_locale()), long_text);

    tstring_ assigned(L"old");
    // assign_narrow replaces the old text rather than adding to it.
    assigned.assign_narrow("\xC3\xA9t\xC3\xA9", gr1::utf8_locale());
    EXPECT_EQ(assigned.str(), L"\x00E9t\x00E9");
    EXPECT_EQ(gr1::narrow_to_z7string("\xC3\xA9", gr1::utf8_locale()).str(), L"\x00E9");
}

TEST(TString, StreamFormRoundTrips)
{
    for (const std::wstring& text : {std::wstring(), std::wstring(L"h\x00E9llo"), std::wstring(3000, L'z')}) {
        Quelt::Z7MemoryStream stream;
        stream.init(32, true);
        tstring_(text).writeToStream(stream);
        const std::string utf8 = gr1::to_narrow(text, gr1::utf8_locale());
        // The stream form is a 32-bit byte count followed by the UTF-8 bytes. Its size is
        // therefore 4 plus the UTF-8 length, which is just 4 for the empty text.
        EXPECT_EQ(stream.size(), 4 + utf8.size());
        stream.seek(0);
        EXPECT_EQ(stream.read32(), utf8.size());
        stream.seek(0);
        tstring_ back(L"not empty");
        back.readFromStream(stream);
        EXPECT_EQ(back.str(), text);
    }
}

// Lengths and parts read from damaged data: a length beyond what is left, or a part that is
// missing, leaves the text empty; nothing is allocated for the claimed length, nothing unread is
// converted.
TEST(TString, DamagedStreamAndArchiveFormsReadAsEmpty)
{
    // Each claimed length is larger than the three bytes that follow it. 5 is only slightly too
    // long, while the other two are near the 32-bit limit.
    for (uint32_t claimed : {5u, 0x7FFFFFF0u, 0xFFFFFFFFu}) {
        Quelt::Z7MemoryStream stream;
        stream.init(32, true);
        stream.write32(claimed);
        stream.write("abc", 3);
        stream.seek(0);
        tstring_ back(L"not empty");
        EXPECT_NO_THROW(back.readFromStream(stream)) << claimed;
        EXPECT_TRUE(back.str().empty()) << claimed;
    }
    // The archive form's length item without its text item, for a short and a long text.
    for (uint16_t claimed : {uint16_t(100), uint16_t(3000)}) {
        Quelt::Z7MemoryStream stream;
        stream.init(32, true);
        {
            Quelt::Z7Archive archive;
            archive.open(stream, true);
            archive.addPath(7);
            archive.pathInto(7);
            // Key 1 holds the byte count and no text item is written, so the reader finds a length
            // with nothing behind it.
            archive.writeUInt16(1, claimed);
            archive.close();
        }
        stream.seek(0);
        Quelt::Z7Archive archive;
        archive.open(stream, false);
        archive.pathInto(7);
        tstring_ back(L"not empty");
        back.readFromArchive(archive);
        EXPECT_TRUE(back.str().empty()) << claimed << ": " << back.str().size() << " characters";
    }
}

TEST(TString, ArchiveFormSplitsAtTheSixteenBitLimit)
{
    struct archive_case {
        size_t bytes;
        bool key3;
    } cases[] = {{0, false}, {5, false}, {2048, false}, {2049, false}, {65535, false}, {65536, true}, {70000, true}};
    for (const auto& c : cases) {
        // Each q is one UTF-8 byte, so the character count equals the byte count that the cases
        // name.
        const std::wstring text(c.bytes, L'q');
        Quelt::Z7MemoryStream stream;
        stream.init(32, true);
        {
            Quelt::Z7Archive archive;
            archive.open(stream, true);
            archive.addPath(7);
            archive.pathInto(7);
            tstring_(text).writeToArchive(archive);
            archive.close();
        }
        stream.seek(0);
        Quelt::Z7Archive archive;
        archive.open(stream, false);
        archive.pathInto(7);
        uint8_t type = 0;
        uint32_t size = 0;
        // itemInfo reports whether a key is present and fills in its type and size. For key 3 the
        // size is the number of bytes left over beyond 65535.
        EXPECT_EQ(archive.itemInfo(1, &type, &size), c.bytes != 0) << c.bytes;
        EXPECT_EQ(archive.itemInfo(3, &type, &size), c.key3) << c.bytes;
        if (c.key3) {
            EXPECT_EQ(size, c.bytes - 65535);
        }
        if (c.bytes) {
            uint16_t first = 0;
            ASSERT_TRUE(archive.readUInt16(1, first));
            EXPECT_EQ(first, uint16_t(std::min<size_t>(c.bytes, 65535)));
        }
        tstring_ back(L"not empty");
        back.readFromArchive(archive);
        EXPECT_EQ(back.str(), text) << c.bytes;
    }
}

TEST(TString, ProcessLocaleWritesPlainNumbers)
{
    // A user locale with a comma decimal separator and grouping.
    struct comma_punct : std::numpunct<wchar_t> {
        wchar_t do_decimal_point() const override { return L','; }
        wchar_t do_thousands_sep() const override { return L'.'; }
        std::string do_grouping() const override { return "\3"; }
    };
    struct comma_punct_a : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };
    // The wide and narrow numpunct facets are installed one after the other, because a locale
    // keeps one facet for each character type. Both use a comma for decimals and group digits in
    // threes with a dot.
    const std::locale comma(std::locale(std::locale::classic(), new comma_punct), new comma_punct_a);
    {
        std::wostringstream check;
        check.imbue(comma);
        check << std::fixed << std::setprecision(1) << 1234567.5;
        ASSERT_EQ(check.str(), L"1.234.567,5");  // the base really is a comma locale
    }
    // make_plain_number_locale must undo both facets. The output then has a dot decimal point, no
    // grouping, and the plain true/false words.
    const std::locale plain = gr1::make_plain_number_locale(comma);
    std::wostringstream wide;
    wide.imbue(plain);
    wide << std::fixed << std::setprecision(1) << 1234567.5 << L' ' << 1234567 << L' ' << std::boolalpha << true << L' ' << false;
    EXPECT_EQ(wide.str(), L"1234567.5 1234567 true false");
    std::ostringstream narrow;
    narrow.imbue(plain);
    narrow << std::fixed << std::setprecision(2) << 9876543.25 << ' ' << std::boolalpha << false;
    EXPECT_EQ(narrow.str(), "9876543.25 false");

    // The process-wide environ_lib reports the same plain punctuation: a dot decimal point and a
    // thousands separator of the zero character.
    auto& env = gr1::imp::environ_lib::instance();
    EXPECT_EQ(env.decimal_point_w(), L'.');
    EXPECT_EQ(env.thousands_sep_w(), L'\0');
    EXPECT_EQ(env.decimal_point_a(), '.');
    EXPECT_EQ(std::use_facet<std::numpunct<wchar_t>>(gr1::imp::environ_lib::process_locale()).grouping(), "");
    EXPECT_NE(env.c_locale(), nullptr);
    EXPECT_EQ(env.metric(), gr1::uses_metric());
    // The test prefix runs as English (United States): the U.S. measurement system.
    EXPECT_EQ(gr1::locale_info(LOCALE_IMEASURE, L"en-US").str(), L"1");
    // locale_info reads the setting of the named locale rather than the process locale, so the
    // German values are fixed whatever the user's locale is.
    EXPECT_EQ(gr1::locale_info(LOCALE_IMEASURE, L"de-DE").str(), L"0");
    EXPECT_EQ(gr1::locale_info(LOCALE_SDECIMAL, L"de-DE").str(), L",");
}

TEST(TString, StringToInt)
{
    struct int_case {
        const wchar_t* text;
        int flags;
        bool ok;
        int32_t value;
    } cases[] = {
        {L"123", 0, true, 123},   {L"-45", 0, true, -45},   {L"0x1F", 1, true, 31},
        {L"0x1F", 0, true, 0},    {L"abc", 0, false, 0},    {L"", 0, false, 0},
    };
    for (const auto& c : cases) {
        // out starts at -999, so a case that returns true must really write its value.
        int32_t out = -999;
        EXPECT_EQ(gr1::string_to_int(c.text, c.flags, out), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(out, c.value) << c.text;
        }
    }
}
