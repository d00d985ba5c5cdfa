// Markup fonts: shared cached GDI fonts and the context's font list.
#include <gtest/gtest.h>

#include "markup_test_support.h"
#include "toolkit/markup/core/markup_font.h"

namespace
{
// Head and tail of the one list, returned by ListOf for kOwner and rewritten by each Release
// below.
CQTKMarkupFontList g_list = {nullptr, nullptr};
// Only compared by address in ListOf.
CQTKMarkupContext* const kOwner = reinterpret_cast<CQTKMarkupContext*>(0x3000);

CQTKMarkupFontList* ListOf(CQTKMarkupContext* context)
{
    // Any other context, null included, has no list.
    return context == kOwner ? &g_list : nullptr;
}

LOGFONTW Face(LPCWSTR name, int height)
{
    LOGFONTW lf = {};
    lf.lfHeight = height;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    // Copies at most LF_FACESIZE characters, terminator included.
    lstrcpynW(lf.lfFaceName, name, LF_FACESIZE);
    return lf;
}
}  // namespace

TEST(MarkupFonts, OneDescriptionSharesOneCachedFont)
{
    const LOGFONTW lf = Face(L"Arial", -13);
    // A null context puts the font in no list.
    CQTKMarkupAutoPtr a(new CQTKMarkupFont(nullptr, lf));
    CQTKMarkupAutoPtr b(new CQTKMarkupFont(nullptr, lf));
    CQTKMarkupAutoPtr c(new CQTKMarkupFont(nullptr, Face(L"Arial", -20)));
    HFONT handle = static_cast<CQTKMarkupFont*>(a.Get())->GetHandle();
    ASSERT_NE(nullptr, handle);
    EXPECT_EQ(handle, static_cast<CQTKMarkupFont*>(b.Get())->GetHandle());
    // A different height is a different description, so it gets its own handle.
    EXPECT_NE(handle, static_cast<CQTKMarkupFont*>(c.Get())->GetHandle());
    LOGFONTW back = {};
    static_cast<CQTKMarkupFont*>(b.Get())->QueryLogFont(&back);
    EXPECT_EQ(-13, back.lfHeight);
    EXPECT_TRUE(a->GetType()->IsSameClass(CQTKMarkupObject::GetClassType()));
}

TEST(MarkupFonts, ADestroyedFontLeavesItsContextsList)
{
    QTKMarkupFontListOf previous = SetMarkupFontListLookup(&ListOf);
    const LOGFONTW lf = Face(L"Arial", -11);
    CQTKMarkupFont* fonts[4];
    for (CQTKMarkupFont*& f : fonts)
        f = new CQTKMarkupFont(kOwner, lf);
    // Chains fonts 0 to 3 by hand through m_pNext, then sets the list's first and last to the
    // ends.
    for (int i = 0; i < 3; ++i)
        fonts[i]->m_pNext = fonts[i + 1];
    g_list = {fonts[0], fonts[3]};

    // Releasing a middle font relinks its predecessor past it.
    fonts[1]->Release();   // in the middle
    EXPECT_EQ(fonts[2], fonts[0]->m_pNext);
    // Releasing the tail moves last back to fonts[2] and clears that font's next pointer.
    fonts[3]->Release();   // the last
    EXPECT_EQ(fonts[2], g_list.last);
    EXPECT_EQ(nullptr, fonts[2]->m_pNext);
    fonts[0]->Release();   // the first
    EXPECT_EQ(fonts[2], g_list.first);
    // Releasing the only remaining font empties both ends of the list.
    fonts[2]->Release();   // the only one
    EXPECT_EQ(nullptr, g_list.first);
    EXPECT_EQ(nullptr, g_list.last);
    // Puts back the lookup replaced at the start.
    SetMarkupFontListLookup(previous);
}
