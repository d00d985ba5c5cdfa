/*
 * Implements the plain-data value objects: their equality, their conversion from markup text, the
 * automation-facing number list, and the strings. Equality accepts only the exact class, so a
 * derived object never equals a base one. Each ConvertFrom takes a CQTKMarkupString, runs it
 * through a shared scanner and returns a new object, or null so the builder decides what a bad
 * value means; Int and Double then pass the number through the builder's scaling for the
 * conversion property. Strings from CreateValue keep their characters in the same block right
 * behind the object, which lets ReplaceText rewrite a solely held string in place. Hashes are
 * cached, and zero means not yet computed.
 */
#include "toolkit/markup/core/value_objects.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>

#include "toolkit/base/text_decoding.h"
#include "toolkit/markup/core/markup_blocks.h"
#include "toolkit/markup/core/markup_context_services.h"
#include "toolkit/markup/core/markup_errors.h"
#include "toolkit/markup/core/markup_keywords.h"
#include "toolkit/markup/core/value_converters.h"

// Only Color and DoubleCollection get a name text as the third argument here; the other value
// classes pass null.
IMPLEMENT_MARKUP_CLASS(CQTKMarkupBool, CQTKMarkupObject, nullptr)
IMPLEMENT_MARKUP_CLASS(CQTKMarkupInt, CQTKMarkupObject, nullptr)
IMPLEMENT_MARKUP_CLASS(CQTKMarkupDouble, CQTKMarkupObject, nullptr)
IMPLEMENT_MARKUP_CLASS(CQTKMarkupEnum, CQTKMarkupObject, nullptr)
IMPLEMENT_MARKUP_CLASS(CQTKMarkupColor, CQTKMarkupObject, L"Color")
IMPLEMENT_MARKUP_CLASS(CQTKMarkupColorKey, CQTKMarkupObject, nullptr)
IMPLEMENT_MARKUP_CLASS(CQTKMarkupDoubleCollection, CQTKMarkupObject, L"DoubleCollection")
IMPLEMENT_MARKUP_CLASS(CQTKMarkupString, CQTKMarkupObject, nullptr)

BEGIN_DISPATCH_MAP(CQTKMarkupInt, CQTKMarkupObject)
    DISP_PROPERTY_ID(CQTKMarkupInt, L"__value__", 0, m_nValue, VT_I4)
END_DISPATCH_MAP()

BEGIN_DISPATCH_MAP(CQTKMarkupDoubleCollection, CQTKMarkupObject)
    DISP_FUNCTION_ID(CQTKMarkupDoubleCollection, L"Item", 0, Item)
    DISP_PROPERTY_GET_ID(CQTKMarkupDoubleCollection, L"Count", 1, GetCountProperty, VT_I4)
    DISP_FUNCTION_ID(CQTKMarkupDoubleCollection, L"Add", 2, Add)
    DISP_FUNCTION_ID(CQTKMarkupDoubleCollection, L"Clear", 4, Clear)
    DISP_FUNCTION_ID(CQTKMarkupDoubleCollection, L"RemoveAt", 5, RemoveAt)
END_DISPATCH_MAP()

namespace
{
// "Here other is an X": the exact class, not a derived one.
template <class T>
T* ExactlyOf(CQTKMarkupObject* other)
{
    // Returns null when other is null, has no type, or its type is not the same class as T. A
    // subclass of T therefore never matches, even when its value is the same.
    return other && other->GetType() && other->GetType()->IsSameClass(T::GetClassType()) ? static_cast<T*>(other)
                                                                                         : nullptr;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Bool, Int, Double, Enum

BOOL CQTKMarkupBool::IsEqual(CQTKMarkupObject* other)
{
    CQTKMarkupBool* same = ExactlyOf<CQTKMarkupBool>(other);
    // m_bValue is compared exactly as stored. CreateValue, CreateTrue and CreateFalse store only
    // TRUE or FALSE, but the explicit constructor keeps whatever nonzero value it is given.
    return same && same->m_bValue == m_bValue;
}

CQTKMarkupObject* CQTKMarkupBool::ConvertFrom(CQTKMarkupBuilder* builder, CQTKMarkupObject* value)
{
    // Delegates to the shared boolean converter, passing the property this prototype was set up to
    // convert for.
    return ConvertBool(builder, value, m_pConversionProperty);
}

BOOL CQTKMarkupInt::IsEqual(CQTKMarkupObject* other)
{
    CQTKMarkupInt* same = ExactlyOf<CQTKMarkupInt>(other);
    return same && same->m_nValue == m_nValue;
}

CQTKMarkupObject* CQTKMarkupInt::ConvertFrom(CQTKMarkupBuilder* builder, CQTKMarkupObject* value)
{
    // Only text converts; any other value object gives null.
    CQTKMarkupString* text = MarkupTypeCast<CQTKMarkupString>(value);
    if (!text)
        return nullptr;
    // This never fails: leading digits are read and the rest is ignored, so "12px" gives 12 and
    // "abc" gives 0. Overflowing text saturates to the 32-bit range.
    const int number = ParseMarkupInteger(text->GetText(), nullptr);
    // The parsed number goes through the builder's length scaling for m_pConversionProperty before
    // it is stored.
    return new CQTKMarkupInt(MarkupScaleConvertedLength(builder, m_pConversionProperty, number));
}

BOOL CQTKMarkupDouble::IsEqual(CQTKMarkupObject* other)
{
    CQTKMarkupDouble* same = ExactlyOf<CQTKMarkupDouble>(other);
    return same && same->m_dValue == m_dValue;
}

CQTKMarkupObject* CQTKMarkupDouble::ConvertFrom(CQTKMarkupBuilder* builder, CQTKMarkupObject* value)
{
    CQTKMarkupString* text = MarkupTypeCast<CQTKMarkupString>(value);
    if (!text)
        return nullptr;
    LPCWSTR position = text->GetText();
    double number = 0;
    // The zero separator is passed together with endRequired. Anything after the number and its
    // trailing white space makes the parse fail, so "1.5 " converts and "1.5x" gives null.
    if (!ParseMarkupNumber(&position, &number, 0, TRUE))
        return nullptr;
    return new CQTKMarkupDouble(MarkupScaleConvertedReal(builder, m_pConversionProperty, number));
}

BOOL CQTKMarkupEnum::IsEqual(CQTKMarkupObject* other)
{
    CQTKMarkupEnum* same = ExactlyOf<CQTKMarkupEnum>(other);
    // Only the stored integer is compared.
    return same && same->m_nValue == m_nValue;
}

// ---------------------------------------------------------------------------------------------
// Colours

BOOL CQTKMarkupColor::IsEqual(CQTKMarkupObject* other)
{
    CQTKMarkupColor* same = ExactlyOf<CQTKMarkupColor>(other);
    // The whole packed word is compared, so the same RGB with a different alpha is unequal.
    return same && same->m_nValue == m_nValue;
}

CQTKMarkupObject* CQTKMarkupColor::ConvertFrom(CQTKMarkupBuilder*, CQTKMarkupObject* value)
{
    CQTKMarkupString* text = MarkupTypeCast<CQTKMarkupString>(value);
    DWORD color = 0;
    // A missing string or text that is not '#' plus 6 or 8 hex digits or a known name gives null.
    if (!text || !ParseMarkupColor(text->GetText(), &color))
        return nullptr;
    CQTKMarkupColor* result = new CQTKMarkupColor();
    result->m_nValue = color;
    return result;
}

// Lets a colour written as element content, not as an attribute, take its value from the text.
void CQTKMarkupColor::SetContentObject(CQTKMarkupBuilder* builder, CQTKMarkupObject* content)
{
    CQTKMarkupString* text = MarkupTypeCast<CQTKMarkupString>(content);
    DWORD color = 0;
    if (text && ParseMarkupColor(text->GetText(), &color)) {
        m_nValue = color;
        return;
    }
    // Anything that is not parseable colour text goes to the base class's content handling.
    CQTKMarkupObject::SetContentObject(builder, content);
}

// ---------------------------------------------------------------------------------------------
// Number lists

float CQTKMarkupDoubleCollection::GetAt(int index) const
{
    // This check covers the empty list, where every index throws.
    if (index < 0 || index >= GetCount())
        AfxThrowInvalidArgException();
    return m_arrValues[static_cast<size_t>(index)];
}

double CQTKMarkupDoubleCollection::Item(long index)
{
    // The value comes back from float storage, so Add(0.1) followed by Item returns the float
    // nearest 0.1, not the double 0.1.
    return GetAt(static_cast<int>(index));
}

void CQTKMarkupDoubleCollection::Add(double value)
{
    m_arrValues.push_back(static_cast<float>(value));
}

void CQTKMarkupDoubleCollection::Clear()
{
    // Swapping with a temporary empty vector releases the storage; clear() alone would keep the
    // capacity.
    std::vector<float>().swap(m_arrValues);
}

void CQTKMarkupDoubleCollection::RemoveAt(long index)
{
    if (index < 0 || index >= GetCount())
        AfxThrowInvalidArgException();
    m_arrValues.erase(m_arrValues.begin() + index);
}

// Reads items separated by spaces and an optional comma, so "1, 2 3" gives {1, 2, 3}. A single bad
// item makes the whole list null. Empty text skips the loop and gives an empty collection, not
// null.
CQTKMarkupObject* CQTKMarkupDoubleCollection::ConvertFrom(CQTKMarkupBuilder*, CQTKMarkupObject* value)
{
    CQTKMarkupString* text = MarkupTypeCast<CQTKMarkupString>(value);
    if (!text || !text->m_lpszText)
        return nullptr;
    std::vector<float> numbers;
    LPCWSTR position = text->m_lpszText;
    while (*position) {
        int used = 0;
        const double number = ParseDoubleText(position, &used);
        // A NaN result is treated as an unreadable item.
        if (IsNaNValue(number))
            return nullptr;
        // A position where no digit was read holds no number.
        bool digit = false;
        // The digit test covers only the characters the scanner consumed. When used is 0 it finds
        // no digit, so the loop returns null and cannot stall on an unreadable character.
        for (int i = 0; i < used; ++i)
            digit = digit || (position[i] >= L'0' && position[i] <= L'9');
        if (!digit)
            return nullptr;
        position += used;
        // Only the space character counts as a separator here; a tab is not skipped.
        while (*position == L' ')
            ++position;
        // At most one comma is taken between items.
        if (*position == L',') {
            ++position;
            while (*position == L' ')
                ++position;
        }
        numbers.push_back(static_cast<float>(number));
    }
    CQTKMarkupDoubleCollection* result = new CQTKMarkupDoubleCollection();
    // Swapping hands the parsed values to the result without copying them.
    result->m_arrValues.swap(numbers);
    return result;
}

// ---------------------------------------------------------------------------------------------
// Strings

CQTKMarkupString::CQTKMarkupString(LPCWSTR text, int length)
{
    // A null text leaves m_lpszText null, and GetText then gives an empty text.
    if (!text)
        return;
    if (length < 0)
        length = static_cast<int>(::wcslen(text));
    // This constructor puts the copy on the heap, not inline. m_nCapacity stays 0, so ReplaceText
    // refuses such a string and the destructor frees this copy.
    m_lpszText = static_cast<LPWSTR>(std::malloc((static_cast<size_t>(length) + 1) * sizeof(WCHAR)));
    if (!m_lpszText)
        AfxThrowMemoryException();
    std::wmemcpy(m_lpszText, text, static_cast<size_t>(length));
    m_lpszText[length] = 0;
    m_nLength = length;
}

CQTKMarkupString::~CQTKMarkupString()
{
    // Inline characters belong to the object's own block and go with it; only heap copies from the
    // two-argument constructor are freed here.
    if (m_lpszText != InlineText())
        std::free(m_lpszText);
}

CQTKMarkupString* CQTKMarkupString::CreateValue(LPCWSTR text, int length)
{
    // A capacity of 0 is raised to the length, leaving no spare room.
    return CreateValue(text, length, 0);
}

CQTKMarkupString* CQTKMarkupString::CreateValue(LPCWSTR text, int length, int capacity)
{
    // Text whose first character is the terminator counts as empty even when a positive length is
    // given.
    if (!text || length == 0 || !text[0]) {
        text = L"";
        length = 0;
    } else if (length < 0) {
        length = static_cast<int>(::wcslen(text));
    }
    if (capacity < length)
        capacity = length;
    // The characters live in the object's own block, right behind it: one allocation a string.
    const size_t characters = static_cast<size_t>(capacity) + 1;
    // Rejects a capacity whose byte size would wrap size_t once added to the object size.
    if (characters > (static_cast<size_t>(-1) - sizeof(CQTKMarkupString)) / sizeof(WCHAR))
        AfxThrowMemoryException();
    // Zero-filled as every markup object starts; the characters are written over at once.
    void* block = QTKMarkupAllocateBlock(sizeof(CQTKMarkupString) + characters * sizeof(WCHAR));
    // Only the object part is zeroed. The characters up to length and the terminator are written
    // below, and any extra capacity is left as allocated.
    std::memset(block, 0, sizeof(CQTKMarkupString));
    CQTKMarkupString* string = ::new (block) CQTKMarkupString();
    // InlineText is this + 1, the first byte after the object. For example, CreateValue(L"abc",
    // -1, 10) gives length 3 and room for 11 characters, that is sizeof(CQTKMarkupString) + 22
    // bytes.
    string->m_lpszText = string->InlineText();
    string->m_nCapacity = capacity;
    std::wmemcpy(string->m_lpszText, text, static_cast<size_t>(length));
    string->m_lpszText[length] = 0;
    string->m_nLength = length;
    return string;
}

BOOL CQTKMarkupString::ReplaceText(LPCWSTR text, int length)
{
    // Refuses the call when someone else holds the string, when its text is not inline, on null
    // text or a negative length, or when the length exceeds capacity. With capacity 10,
    // ReplaceText(L"hello world", 11) returns FALSE and changes nothing. Unlike CreateValue, -1 is
    // not accepted.
    if (GetRefCount() != 1 || m_lpszText != InlineText() || !text || length < 0 || length > m_nCapacity)
        return FALSE;
    std::wmemcpy(m_lpszText, text, static_cast<size_t>(length));
    m_lpszText[length] = 0;
    m_nLength = length;
    // Zeroing the hashes makes the next GetHashCode or GetFoldedHash recompute them for the new
    // text.
    m_nHash = m_nFoldedHash = 0;
    // The rewritten string is detached from any logical parent it had.
    SetLogicalParent(nullptr);
    return TRUE;
}

void CQTKMarkupString::ComputeHashes()
{
    if (!m_lpszText || m_nLength == 0) {
        m_nHash = m_nFoldedHash = 0;
        return;
    }
    DWORD h = 0;
    for (int i = 0; i < m_nLength; ++i) {
        // Below 128 the system's upper case moves a-z only; asking it for each character of
        // every keyword and key text cost more than the rest of the hash.
        const WCHAR c = m_lpszText[i];
        // Values above 127 go to CharUpperW, which treats a pointer argument whose high word is
        // zero as one character and returns it converted.
        const WCHAR upper = c < 128 ? static_cast<WCHAR>(c >= L'a' && c <= L'z' ? c - (L'a' - L'A') : c)
                                    : static_cast<WCHAR>(reinterpret_cast<UINT_PTR>(
                                          ::CharUpperW(reinterpret_cast<LPWSTR>(static_cast<UINT_PTR>(c)))));
        // Example "ab": 0*33+'A' = 65, then 65*33+'B' = 2211.
        h = h * 33 + upper;
    }
    m_nFoldedHash = h;
    // Adding the raw last character makes the case-sensitive hash differ from the folded one. "ab"
    // gives 2211+98 = 2309 and "aB" gives 2211+66 = 2277, while "Ab" and "ab" still share a hash
    // and are told apart only by the character compare.
    m_nHash = h + m_lpszText[m_nLength - 1];
}

int CQTKMarkupString::GetHashCode()
{
    // Empty text always hashes to 0, so it is recomputed on every call; that is cheap because
    // ComputeHashes returns at once.
    if (m_nHash == 0)
        ComputeHashes();
    return static_cast<int>(m_nHash);
}

DWORD CQTKMarkupString::GetFoldedHash()
{
    if (m_nFoldedHash == 0)
        ComputeHashes();
    return m_nFoldedHash;
}

BOOL CQTKMarkupString::IsEqual(CQTKMarkupObject* other)
{
    CQTKMarkupString* same = ExactlyOf<CQTKMarkupString>(other);
    // Uses the case-sensitive comparison, which matches GetHashCode.
    return same && EqualsText(same, TRUE);
}

BOOL CQTKMarkupString::EqualsText(CQTKMarkupString* other, BOOL caseSensitive)
{
    if (!other)
        return FALSE;
    if (caseSensitive) {
        // The hash and length checks reject most unequal strings before any character is compared.
        return GetHashCode() == other->GetHashCode() && m_nLength == other->m_nLength &&
               std::wmemcmp(GetText(), other->GetText(), static_cast<size_t>(m_nLength)) == 0;
    }
    // The folded hash ignores case the same way _wcsicmp does for the ASCII letters, so
    // equal-ignoring-case texts do not fail the hash check.
    return GetFoldedHash() == other->GetFoldedHash() && m_nLength == other->m_nLength &&
           ::_wcsicmp(GetText(), other->GetText()) == 0;
}
