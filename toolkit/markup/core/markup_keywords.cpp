/*
 * Hands out one string object per keyword on each thread, made from a fixed text table indexed by
 * the keyword enum. The holders live in a function-local static that is built on the first lookup.
 * Each holder gets a creator instantiated for its own index and a shared destroyer that releases
 * the string. A global pointer is set once the holders exist and cleared when they are destroyed,
 * so ReleaseMarkupKeywords acts only while they are alive.
 */
#include "toolkit/markup/core/markup_keywords.h"

#include <utility>

namespace
{
// Entries follow the enum's order exactly, since kKeywordTexts[kw] is the keyword's text: kwBold,
// the seventh enumerator (6), reads L"Bold".
const LPCWSTR kKeywordTexts[kwKeywordCount] = {
    L"Absolute", L"AppStarting", L"Arrow", L"Auto", L"Baseline", L"Black", L"Bold", L"Bottom", L"Center",
    L"CharacterEllipsis", L"ClearType", L"Collapsed", L"Cross", L"DemiBold", L"Disabled", L"ExtraBlack",
    L"ExtraBold", L"ExtraLight", L"False", L"Fill", L"Hand", L"Heavy", L"Hidden", L"Horizontal", L"IBeam",
    L"Italic", L"Justify", L"Left", L"Light", L"Medium", L"No", L"NoWrap", L"None", L"Normal", L"Regular",
    L"RelativeToBoundingBox", L"Right", L"SemiBold", L"SizeAll", L"SizeNESW", L"SizeNS", L"SizeNWSE", L"SizeWE",
    L"Stretch", L"Strikethrough", L"Subscript", L"Superscript", L"TextBottom", L"TextTop", L"Thin", L"Top",
    L"True", L"UltraBold", L"Underline", L"Uniform", L"UniformToFill", L"UpArrow", L"Vertical", L"Visible",
    L"Wait", L"WordEllipsis", L"Wrap", L"WrapWithOverflow",
};

// One instantiation per index gives each holder an argument-free creator that still knows which
// keyword it makes.
template <int N>
void* CreateKeyword()
{
    return CQTKMarkupString::CreateValue(kKeywordTexts[N], -1);
}

void DestroyKeyword(void* object)
{
    static_cast<CQTKMarkupString*>(object)->Release();
}

struct KeywordHolders;
// Set while the holders exist, so that a late release finds nothing instead of a destroyed
// object.
KeywordHolders* volatile g_keywordHolders = nullptr;

struct KeywordHolders
{
    template <size_t... I>
    explicit KeywordHolders(std::index_sequence<I...>)
    {
        ((holders[I].Init(&CreateKeyword<static_cast<int>(I)>, &DestroyKeyword)), ...);
        // Set only after every holder has been initialised, so ReleaseMarkupKeywords never walks a
        // partly built set.
        g_keywordHolders = this;
    }
    ~KeywordHolders();

    CQTKPerThreadObject holders[kwKeywordCount];
};

KeywordHolders::~KeywordHolders()
{
    // Cleared during exit-time destruction, so a ReleaseMarkupKeywords call after this returns
    // early instead of touching destroyed holders.
    g_keywordHolders = nullptr;
}

KeywordHolders& Holders()
{
    // Function-local static: built once, on the first call, with the language's thread-safe
    // initialisation.
    static KeywordHolders s_holders{std::make_index_sequence<kwKeywordCount>()};
    return s_holders;
}
}  // namespace

CQTKMarkupString* GetMarkupKeyword(QTKMarkupKeyword keyword)
{
    // Out-of-range values, including kwKeywordCount itself, give null rather than indexing past
    // the holders.
    if (keyword < 0 || keyword >= kwKeywordCount)
        return nullptr;
    return static_cast<CQTKMarkupString*>(Holders().holders[keyword].Get());
}

LPCWSTR GetMarkupKeywordText(QTKMarkupKeyword keyword)
{
    return keyword >= 0 && keyword < kwKeywordCount ? kKeywordTexts[keyword] : nullptr;
}

BOOL MatchesMarkupKeyword(CQTKMarkupString* value, QTKMarkupKeyword keyword)
{
    CQTKMarkupString* text = GetMarkupKeyword(keyword);
    // A null value or a released keyword gives FALSE.
    return value && text && value->EqualsText(text, FALSE);
}

void ReleaseMarkupKeywords()
{
    // Read once; null when no lookup ever built the holders or they are already destroyed.
    KeywordHolders* holders = g_keywordHolders;
    if (!holders)
        return;
    for (CQTKPerThreadObject& holder : holders->holders)
        holder.Destroy(0);
}
