// The markup exception, its message helpers and the text of result codes.
#include <gtest/gtest.h>

#include <string>

#include "toolkit/markup/core/markup_errors.h"

TEST(MarkupErrors, MessagesAreCutAt255Characters)
{
    // Each character cycles through a to z, so the 255-character cut can be checked by content and
    // not only by length.
    std::wstring longText(300, L'x');
    for (int i = 0; i < 300; ++i)
        longText[static_cast<size_t>(i)] = static_cast<wchar_t>(L'a' + i % 26);
    std::wstring read;
    try {
        ThrowMarkupBuilderException(longText.c_str());
    } catch (CQTKMarkupBuilderException* e) {
        WCHAR buffer[400];
        UINT help = 7;
        // A size of (UINT)-1 still yields the whole stored message, which was already cut at 255
        // characters when it was thrown; the help context is overwritten with 0.
        EXPECT_TRUE(e->GetErrorMessage(buffer, static_cast<UINT>(-1), &help));
        EXPECT_EQ(0u, help);
        read = buffer;
        // A null buffer makes GetErrorMessage return FALSE.
        EXPECT_FALSE(e->GetErrorMessage(nullptr, 400));
        WCHAR small[6];
        // Six characters hold five letters plus the terminator, so the copy is cut to "abcde".
        EXPECT_TRUE(e->GetErrorMessage(small, 6));
        EXPECT_STREQ(L"abcde", small);
        // The exception is thrown as a heap pointer and must be freed with Delete.
        e->Delete();
    }
    EXPECT_EQ(longText.substr(0, 255), read);
}

TEST(MarkupErrors, FormattedMessages)
{
    EXPECT_STREQ(L"Cannot add content to an object of type 'CQTKMarkupBool'",
                 FormatMarkupMessage1(L"Cannot add content to an object of type '%ls'", L"CQTKMarkupBool"));
    EXPECT_STREQ(L"'a' to 'b' (3)", FormatMarkupMessage3(L"'%ls' to '%ls' (%i)", L"a", L"b", 3));
    EXPECT_STREQ(L"x 0x0000002A", FormatMarkupMessage2(L"%ls 0x%08X", L"x", 42u));
}

namespace
{
// Reports no text for any code, so MarkupErrorText must fall back to its own wording for every
// case below.
BOOL NoSystemText(HRESULT, CString*)
{
    return FALSE;
}
}  // namespace

TEST(MarkupErrors, ResultCodeTexts)
{
    // The system's own text when it has one (line break removed).
    CString known = MarkupErrorText(E_OUTOFMEMORY);
    EXPECT_FALSE(known.IsEmpty());
    EXPECT_EQ(-1, known.Find(L'\n'));

    // The previous lookup is kept and put back at the end so later tests see the normal system
    // text.
    QTKSystemMessageLookup previous = SetSystemMessageLookup(&NoSystemText);
    struct Case
    {
        HRESULT hr;
        LPCWSTR text;
    } cases[] = {
        {static_cast<HRESULT>(0x80040201), L"IDispatch error #1"},
        {static_cast<HRESULT>(0x80040264), L"IDispatch error #100"},
        {static_cast<HRESULT>(0x80040200), L"Unknown error 0x80040200"},
        {static_cast<HRESULT>(0x80070005), L"Unknown error 0x80070005"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.text, MarkupErrorText(c.hr)) << std::hex << c.hr;
    std::wstring thrown;
    try {
        // The thrown exception carries the same text as MarkupErrorText for that code.
        ThrowComErrorAsBuilderException(static_cast<HRESULT>(0x80040201));
    } catch (CQTKMarkupBuilderException* e) {
        thrown = e->GetMessage();
        e->Delete();
    }
    SetSystemMessageLookup(previous);
    EXPECT_EQ(L"IDispatch error #1", thrown);
}
