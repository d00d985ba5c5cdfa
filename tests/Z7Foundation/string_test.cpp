/*
 * Checks Z7String's construction and UTF-8 conversion, the process-wide conversion locale, range
 * errors from at and substring, and searching. It also covers number parsing, editing, hashing,
 * cloning, the stream and archive forms, and the environment helpers. Most tests run a table of
 * cases in a loop. Each case either compares a result through z7test::w, or catches a
 * Z7RangeException or Z7BadCastException and checks its message and range. Stream forms are
 * checked byte for byte in a Z7MemoryStream, then read back into a string that held other text.
 */
#include "test_support.h"

using namespace Quelt;
using z7test::Bytes;

TEST(Z7StringTest, ConstructionAndConversion) {
    EXPECT_EQ(Z7String().length(), 0u);
    EXPECT_EQ(z7test::w(Z7String(L"abc")), L"abc");
    EXPECT_EQ(z7test::w(Z7String(L"abcdef", 3)), L"abc");
    EXPECT_EQ(z7test::w(Z7String("caf\xC3\xA9")), L"caf\u00E9");
    // Invalid UTF-8 gives an empty text, never an exception.
    EXPECT_TRUE(Z7String("bad \xC3").isEmpty());
    // Under the default conversion locale, toMultiByte gives UTF-8: e acute takes two bytes and
    // the euro sign three.
    EXPECT_EQ(Z7String(L"\u00E9\u20AC").toMultiByte(), "\xC3\xA9\xE2\x82\xAC");
    Z7String copy(L"x");
    Z7String other(copy);
    other.append(L"y");
    // The copy constructor gives an independent string, so appending to other leaves copy as "x".
    EXPECT_EQ(z7test::w(copy), L"x");
    EXPECT_EQ(z7test::w(Z7String(L"ab") + Z7String(L"cd")), L"abcd");
}

TEST(Z7StringTest, ConversionLocaleCanBeReplacedByUserDefault) {
    std::locale saved = Z7String::utf8Locale();
    // The conversion locale is shared by every string, so it is saved first and set back at the
    // end. EXPECT rather than ASSERT keeps a failed check from skipping that restore.
    Z7String::setConversionLocale(Z7String::userDefaultLocale());
    // The prefix's default code page is 1252: byte E9 is e with acute accent.
    EXPECT_EQ(z7test::w(Z7String("caf\xE9")), L"caf\u00E9");
    Z7String formatted;
    // format with %s converts its narrow argument through the conversion locale as well.
    formatted.format(L"%s", "\xE9");
    EXPECT_EQ(z7test::w(formatted), L"\u00E9");
    // Archive and stream forms stay UTF-8 whatever the conversion locale.
    EXPECT_EQ(Z7String(L"\u00E9").toUtf8(), "\xC3\xA9");
    Z7String::setConversionLocale(saved);
    // With the saved locale back, the two-byte UTF-8 form decodes to e acute again.
    EXPECT_EQ(z7test::w(Z7String("caf\xC3\xA9")), L"caf\u00E9");
}

TEST(Z7StringTest, AtAndSubstringRanges) {
    Z7String s(L"abcde");
    EXPECT_EQ(s.at(4), L'e');
    try {
        s.at(5);
        FAIL() << "no range error";
    } catch (const Z7RangeException& e) {
        EXPECT_EQ(z7test::w(e.message()), L"Z7String::at()");
        // For five characters, at reports the valid index range 0 to 4 together with the index
        // asked for.
        EXPECT_EQ(e.range().min, 0);
        EXPECT_EQ(e.range().max, 4);
        EXPECT_EQ(e.range().value, 5);
    }
    struct Case {
        const wchar_t* text;
        uint32_t start, count;
        const wchar_t* result;  // null: range error with value
        // When result is null the case must throw, and value is the range value expected.
        int32_t value;
    } cases[] = {
        {L"abcde", 1, 3, L"bcd", 0},
        {L"abcde", 2, Z7String::npos, L"cde", 0},
        {L"abcde", 0, 0, L"", 0},
        {L"abcde", 5, Z7String::npos, nullptr, 5},
        {L"abcde", 3, 3, nullptr, 6},
        {L"", 0, Z7String::npos, nullptr, 0},
    };
    for (const Case& c : cases) {
        Z7String text(c.text);
        if (c.result) {
            EXPECT_EQ(z7test::w(text.substring(c.start, c.count)), c.result);
        } else {
            try {
                text.substring(c.start, c.count);
                ADD_FAILURE() << "no range error for start " << c.start;
            } catch (const Z7RangeException& e) {
                // For a start past the end the value is the start, 5; for a span running past the
                // end it is start plus count, 3 + 3 = 6. max is the length minus one, so -1 for
                // the empty text, where even start 0 with npos is refused.
                EXPECT_EQ(e.range().value, c.value);
                EXPECT_EQ(e.range().max, static_cast<int32_t>(text.length()) - 1);
                EXPECT_EQ(z7test::w(e.message()), L"Z7String::substring()");
            }
        }
    }
}

TEST(Z7StringTest, SearchOperations) {
    const uint32_t none = Z7String::npos;
    Z7String s(L"abcabc");
    EXPECT_EQ(s.find(L"bc"), 1u);
    EXPECT_EQ(s.find(L"bc", 2), 4u);
    EXPECT_EQ(s.find(L"bc", 5), none);
    // An empty pattern is found at any position up to the length: at 6 it is found, at 7 it is
    // past the end.
    EXPECT_EQ(s.find(L"", 6), 6u);
    EXPECT_EQ(s.find(L"", 7), none);
    EXPECT_EQ(Z7String(L"ab").find(L"abc"), none);
    EXPECT_EQ(s.findLast(L"abc"), 3u);
    // With a position, findLast only takes matches starting at or before it, so abc at 3 is passed
    // over and 0 is found.
    EXPECT_EQ(s.findLast(L"abc", 2), 0u);
    // A position past the end counts as the end, so the empty pattern is found at the length, 6.
    EXPECT_EQ(s.findLast(L"", 100), 6u);
    EXPECT_EQ(s.findLast(L"abcabcx"), none);
    EXPECT_EQ(s.findFirstOf(L"cx"), 2u);
    // An empty set of characters matches nothing.
    EXPECT_EQ(s.findFirstOf(L""), none);
    EXPECT_EQ(s.findFirstOf(L"a", 6), none);
    // In "a/b\\c" the separators sit at 1 and 3. With npos the search starts from the end and
    // finds 3; from 2 it finds 1.
    EXPECT_EQ(Z7String(L"a/b\\c").findLastOf(L"/\\", none), 3u);
    EXPECT_EQ(Z7String(L"a/b\\c").findLastOf(L"/\\", 2), 1u);
    EXPECT_EQ(Z7String(L"").findLastOf(L"/"), none);
}

TEST(Z7StringTest, ToUint32) {
    struct Case {
        const wchar_t* text;
        bool ok;
        uint32_t value;
    } cases[] = {
        {L"4294967295", true, 4294967295u}, {L"+7", true, 7},         {L"-5", true, 4294967291u},
        {L"0", true, 0},                    {L"4294967296", false, 0}, {L" 1", false, 0},
        {L"1 ", false, 0},                  {L"", false, 0},           {L"12a", false, 0},
        {L"+", false, 0},
    };
    // A leading + or - is accepted, and -5 wraps modulo 2^32 to 4294967291. 4294967296 overflows
    // and is refused, as are a space on either side, the empty text, trailing letters and a lone
    // sign.
    for (const Case& c : cases) {
        if (c.ok) {
            EXPECT_EQ(Z7String(c.text).toUint32(), c.value) << c.text;
        } else {
            try {
                Z7String(c.text).toUint32();
                ADD_FAILURE() << "accepted " << Z7String(c.text).toUtf8();
            } catch (const Z7BadCastException& e) {
                EXPECT_EQ(z7test::w(e.message()), L"Z7String::toUint32()");
                // Every refusal throws Z7BadCastException with code 0.
                EXPECT_EQ(e.code(), 0);
            }
        }
    }
}

TEST(Z7StringTest, ChangingOperations) {
    EXPECT_EQ(z7test::w(Z7String(L"a-b-c").replace(L"-", L"+", true)), L"a+b+c");
    // The last argument chooses between replacing every match and only the first.
    EXPECT_EQ(z7test::w(Z7String(L"a-b-c").replace(L"-", L"+", false)), L"a+b-c");
    // The replacement text is not searched again.
    EXPECT_EQ(z7test::w(Z7String(L"aa").replace(L"a", L"aa", true)), L"aaaa");
    // An empty pattern leaves the text unchanged rather than inserting at every position.
    EXPECT_EQ(z7test::w(Z7String(L"abc").replace(L"", L"x", true)), L"abc");
    // trimRight strips spaces, tabs, carriage returns and line feeds.
    EXPECT_EQ(z7test::w(Z7String(L"text \t\r\n ").trimRight()), L"text");
    Z7String f;
    // format returns the string, so appendFormat can be chained; %S takes a wide argument here.
    f.format(L"%d-%d", 1, 2).appendFormat(L"[%S]", L"x");
    EXPECT_EQ(z7test::w(f), L"1-2[x]");
}

TEST(Z7StringTest, Hash) {
    // Known answers of 32-bit FNV-1a over the UTF-16LE bytes, computed apart from this code.
    EXPECT_EQ(Z7String().hash(), 0x811C9DC5u);
    EXPECT_EQ(Z7String(L"A").hash(), 0x6AD58324u);
    // The euro sign and ! are two UTF-16 units, so four bytes are hashed.
    EXPECT_EQ(Z7String(L"\u20AC!").hash(), 0x7233ECD0u);
    EXPECT_EQ(Z7String(L"Quelt").hash(), 0x075A1854u);
}

TEST(Z7StringTest, CloneAndConstString) {
    std::unique_ptr<Z7Object> c(Z7String(L"abc").clone());
    // clone returns a new Z7String that the caller owns, held here in a unique_ptr.
    ASSERT_TRUE(dynamic_cast<Z7String*>(c.get()));
    EXPECT_EQ(z7test::w(*static_cast<Z7String*>(c.get())), L"abc");

    const wchar_t units[] = {L'x', L'y', L'z'};  // not terminated
    // Only the first two of the unterminated units are used, so nothing reads past the array.
    Z7ConstString cs(units, 2);
    std::unique_ptr<Z7Object> cc(cs.clone());
    ASSERT_TRUE(dynamic_cast<Z7String*>(cc.get()));
    EXPECT_EQ(z7test::w(*static_cast<Z7String*>(cc.get())), L"xy");
    EXPECT_EQ(z7test::w(cs.toString()), L"xy");
    // The const string's hash is 0 here.
    EXPECT_EQ(cs.hash(), 0u);

    Z7MemoryStream a, b;
    a.init(32);
    b.init(32);
    cs.writeToStream(a);
    Z7String(L"xy").writeToStream(b);
    // Its stream form matches, byte for byte, that of a Z7String with the same text.
    EXPECT_EQ(z7test::bytesOf(a), z7test::bytesOf(b));
}

TEST(Z7StringTest, StreamForm) {
    struct Case {
        const wchar_t* text;
        Bytes bytes;
    } cases[] = {
        {L"", {0x00, 0x00}},
        {L"A", {0x01, 0x00, 0x41}},
        {L"\u00E9", {0x02, 0x00, 0xC3, 0xA9}},
    };
    for (const Case& c : cases) {
        Z7MemoryStream s;
        s.init(32);
        Z7String(c.text).writeToStream(s);
        // The stream form is a 16-bit count of UTF-8 bytes followed by the bytes; e acute is 2
        // bytes, so its count is 2.
        EXPECT_EQ(z7test::bytesOf(s), c.bytes);
        s.seek(0);
        Z7String back(L"old");
        // back starts as "old" to show that reading replaces the text rather than appending to it.
        back.readFromStream(s);
        EXPECT_EQ(z7test::w(back), c.text);
    }
    Z7MemoryStream be(Z7BigEndian);
    be.init(32);
    Z7String(L"AB").writeToStream(be);
    // In a big-endian stream the count's bytes swap to 00 02.
    EXPECT_EQ(z7test::bytesOf(be), (Bytes{0x00, 0x02, 0x41, 0x42}));
}

TEST(Z7StringTest, StreamFormRefusesTextItCannotCarryWhole) {
    // 70,000 UTF-8 bytes do not fit the 16-bit count: the write is refused instead of losing
    // the bytes past 65,535.
    Z7String big(std::wstring(70000, L'a'));
    Z7MemoryStream s;
    s.init(32);
    try {
        big.writeToStream(s);
        FAIL() << "long text written";
    } catch (const Z7RangeException& e) {
        // The error carries the UTF-8 byte count, 70000, and the 16-bit limit, 65535.
        EXPECT_EQ(e.range().value, 70000);
        EXPECT_EQ(e.range().max, 65535);
    }
    // Nothing is written when the text is refused, not even the count.
    EXPECT_EQ(s.size(), 0u);
    // 65,535 bytes still fit, including a 3-byte sequence at the end.
    Z7String edge(std::wstring(65532, L'a') + L"\u20AC");
    edge.writeToStream(s);
    // 65532 single-byte characters plus the euro sign's 3 UTF-8 bytes make exactly 65535, so the
    // count fits and the stream holds 2 + 65535 bytes.
    EXPECT_EQ(s.size(), 2u + 65535u);
    s.seek(0);
    Z7String back;
    back.readFromStream(s);
    EXPECT_TRUE(back == edge);
}

TEST(Z7StringTest, ArrayFormOfLongAndEmptyTexts) {
    Z7MemoryStream s;
    s.init(32);
    Z7Archive a;
    a.open(s, true);
    Z7String big(std::wstring(70000, L'q'));
    a.writeObject(1, big);
    a.writeObject(2, Z7String());
    a.pathInto(1);
    uint16_t count = 0;
    // Inside object 1, item 1 holds 65535, and items 2 and 3 hold 65535 and 4465 bytes, which add
    // up to the 70000 bytes of text.
    EXPECT_TRUE(a.readUInt16(1, count));
    EXPECT_EQ(count, 65535);
    EXPECT_EQ(a.readDataSize(2), 65535u);
    EXPECT_EQ(a.readDataSize(3), 4465u);
    a.pathOut();
    a.pathInto(2);
    uint8_t type = 99;
    EXPECT_TRUE(a.itemInfo(1, &type, nullptr));
    // The empty string still stores item 1 as a UInt16 but has no item 2.
    EXPECT_EQ(type, Z7ArchiveUInt16);
    EXPECT_FALSE(a.itemInfo(2, nullptr, nullptr));
    a.pathOut();

    Z7String back;
    EXPECT_TRUE(a.readObject(1, back));
    EXPECT_TRUE(back == big);
    Z7String empty(L"not yet");
    // empty starts with text, so the check shows that reading the empty object clears it.
    EXPECT_TRUE(a.readObject(2, empty));
    EXPECT_TRUE(empty.isEmpty());
}

TEST(Z7StringTest, EnvironmentValues) {
    EXPECT_TRUE(environmentValue(nullptr).isEmpty());
    EXPECT_TRUE(environmentValue(L"").isEmpty());
    EXPECT_TRUE(environmentValue(L"Z7_TEST_UNSET_VARIABLE").isEmpty());
    // Setting fails for an empty name and for an empty value.
    EXPECT_FALSE(setEnvironmentValue(L"", L"x", true));
    EXPECT_FALSE(setEnvironmentValue(L"Z7_TEST_VAR", L"", true));
    EXPECT_TRUE(setEnvironmentValue(L"Z7_TEST_VAR", L"one", true));
    EXPECT_EQ(z7test::w(environmentValue(L"Z7_TEST_VAR")), L"one");
    // With the overwrite flag false, an existing value stays and the call returns false.
    EXPECT_FALSE(setEnvironmentValue(L"Z7_TEST_VAR", L"two", false));
    EXPECT_EQ(z7test::w(environmentValue(L"Z7_TEST_VAR")), L"one");
    EXPECT_TRUE(setEnvironmentValue(L"Z7_TEST_VAR", L"two", true));
    // Children inherit the process environment block.
    wchar_t block[16] = {};
    // Reading through the Windows API shows the value sits in the process environment block, 3
    // characters long.
    EXPECT_EQ(GetEnvironmentVariableW(L"Z7_TEST_VAR", block, 16), 3u);
    EXPECT_STREQ(block, L"two");
}
