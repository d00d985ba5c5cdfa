/*
 * Checks CString and CStringA against exact expected text. It covers Format with its conversion
 * letters, searching, trimming and editing, and raw buffer access. It also covers operators,
 * narrow and wide conversion, and loading strings from the module's string table.
 */
#include "platform/classlib.h"

#include <gtest/gtest.h>

TEST(CStringFormat, UsesTheMicrosoftMeaningsOfTheConversions)
{
    CString s;
    // In the wide Format, %s takes the wide argument and %S takes the narrow one.
    s.Format(L"%s|%S|%d|%I64d|%I64u|%u|%x|%c|%5.2f|%%", L"wide", "narrow", -42, -1234567890123LL,
             18446744073709551615ULL, 4000000000U, 0xBEEF, L'Z', 3.14159);
    EXPECT_STREQ(s, L"wide|narrow|-42|-1234567890123|18446744073709551615|4000000000|beef|Z| 3.14|%");

    CStringA a;
    // In the narrow Format the roles swap: %s takes the narrow argument and %S takes the wide one.
    a.Format("%s/%S/%d/%I64d", "narrow", L"wide", 7, 9000000000LL);
    EXPECT_STREQ(a, "narrow/wide/7/9000000000");

    // Long results are not truncated.
    CString big;
    big.Format(L"%s%s", CString(L'x', 3000).GetString(), CString(L'y', 3000).GetString());
    EXPECT_EQ(big.GetLength(), 6000);
    EXPECT_EQ(big.Right(1), L"y");

    CString appended(L"a=");
    appended.AppendFormat(L"%d,%s", 5, L"b");
    EXPECT_STREQ(appended, L"a=5,b");
}

TEST(CStringText, EditsAndSearches)
{
    CString s(L"  Hello, World  ");
    s.Trim();
    EXPECT_STREQ(s, L"Hello, World");
    EXPECT_EQ(s.GetLength(), 12);
    EXPECT_EQ(s.Find(L'o'), 4);
    // Searching from index 5 skips the o at 4 and finds the one in "World" at 8.
    EXPECT_EQ(s.Find(L'o', 5), 8);
    EXPECT_EQ(s.Find(L"World"), 7);
    EXPECT_EQ(s.Find(L"world"), -1);
    EXPECT_EQ(s.Find(L'o', 100), -1);
    EXPECT_EQ(s.ReverseFind(L'o'), 8);
    EXPECT_EQ(s.FindOneOf(L",!"), 5);
    EXPECT_STREQ(s.Left(5), L"Hello");
    EXPECT_STREQ(s.Right(5), L"World");
    EXPECT_STREQ(s.Mid(7), L"World");
    EXPECT_STREQ(s.Mid(7, 2), L"Wo");
    // A start past the end gives an empty string, a negative count gives an empty string, and a
    // count larger than the string gives the whole string.
    EXPECT_STREQ(s.Mid(40, 2), L"");
    EXPECT_STREQ(s.Left(-3), L"");
    EXPECT_STREQ(s.Right(99), L"Hello, World");
    EXPECT_EQ(s.CompareNoCase(L"HELLO, world"), 0);
    EXPECT_NE(s.Compare(L"HELLO, world"), 0);

    CString r(L"a-b-c");
    // Each of the 2 dashes becomes two, so 4 dashes then turn into plus signs and are removed,
    // leaving "abc".
    EXPECT_EQ(r.Replace(L"-", L"--"), 2);
    EXPECT_STREQ(r, L"a--b--c");
    EXPECT_EQ(r.Replace(L'-', L'+'), 4);
    EXPECT_EQ(r.Remove(L'+'), 4);
    EXPECT_STREQ(r, L"abc");
    r.Insert(1, L"XY");
    // Inserting at 1 turns "abc" into "aXYbc", and deleting the first character leaves "XYbc".
    r.Delete(0, 1);
    EXPECT_STREQ(r, L"XYbc");
    r.MakeLower();
    EXPECT_STREQ(r, L"xybc");
    r.MakeUpper();
    EXPECT_STREQ(r, L"XYBC");
    CString umlaut(L"\u00e4\u00f6");
    umlaut.MakeUpper();
    // Case mapping also covers letters outside ASCII, so ä becomes Ä.
    EXPECT_STREQ(umlaut, L"\u00c4\u00d6");

    CString t(L"xxabcxx");
    EXPECT_STREQ(t.Trim(L'x'), L"abc");
    CString u(L"<[x]>");
    EXPECT_STREQ(u.TrimLeft(L"<[").TrimRight(L"]>"), L"x");

    CString list(L";one;;two;");
    int position = 0;
    EXPECT_STREQ(list.Tokenize(L";", position), L"one");
    EXPECT_STREQ(list.Tokenize(L";", position), L"two");
    // Empty fields between separators are skipped. After the last token, Tokenize returns an empty
    // string and sets the position to -1.
    EXPECT_STREQ(list.Tokenize(L";", position), L"");
    EXPECT_EQ(position, -1);
}

TEST(CStringText, BuffersOperatorsAndConversions)
{
    CString s;
    wchar_t* buffer = s.GetBuffer(64);
    wcscpy(buffer, L"filled");
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), 6);
    s.GetBuffer(10)[2] = L'L';
    // Releasing the buffer with an explicit length of 4 cuts "fiLled" to "fiLl".
    s.ReleaseBuffer(4);
    EXPECT_STREQ(s, L"fiLl");

    CString joined = CString(L"a") + L"b" + L'c' + CString(L"d");
    EXPECT_STREQ(joined, L"abcd");
    EXPECT_TRUE(joined == L"abcd");
    EXPECT_TRUE(L"abcd" == joined);
    EXPECT_TRUE(joined != L"abc");
    EXPECT_TRUE(CString(L"a") < CString(L"b"));
    LPCWSTR raw = joined;
    EXPECT_EQ(raw[3], L'd');
    EXPECT_EQ(joined[1], L'b');

    CStringA narrow(L"text \u00e9");
    EXPECT_STREQ(narrow, "text \xe9");
    CStringW wide(narrow);
    EXPECT_STREQ(wide, L"text \u00e9");
    EXPECT_TRUE(CString().IsEmpty());

    BSTR bstr = joined.AllocSysString();
    EXPECT_EQ(SysStringLen(bstr), 4u);
    SysFreeString(bstr);
}

TEST(CStringText, LoadsStringsFromTheResourceModule)
{
    struct Case
    {
        UINT id;
        bool found;
        const wchar_t* text;
    } cases[] = {
        {101, true, L"Hello from resources"},
        {102, true, L"Value %d of %s"},
        {117, true, L"Second block"},
        {103, false, L"unchanged"},
        {4242, false, L"unchanged"},
    };
    for (const Case& c : cases)
    {
        CString s(L"unchanged");
        // A found ID replaces the text. A missing ID returns FALSE and leaves the string as
        // "unchanged".
        EXPECT_EQ(s.LoadString(c.id) != FALSE, c.found) << c.id;
        EXPECT_STREQ(s, c.text) << c.id;
    }
    CString formatted;
    // Format with a resource ID first loads string 102 and then uses it as the format.
    formatted.Format(102U, 3, L"five");
    EXPECT_STREQ(formatted, L"Value 3 of five");
    // Constructing from MAKEINTRESOURCEW loads the string instead of reading the pointer as text.
    EXPECT_STREQ(CString(MAKEINTRESOURCEW(117)), L"Second block");
    CStringA narrow;
    EXPECT_TRUE(narrow.LoadString(101));
    EXPECT_STREQ(narrow, "Hello from resources");
}
