// The value objects that carry plain data as property values, their text conversions, equality
// and hashes, and the number helpers shared by conversion, drawing and text code.
#pragma once

#include <vector>

#include "toolkit/base/text_decoding.h"   // IsNaNValue, SaturateToInt, RoundToInt
#include "toolkit/markup/core/markup_object.h"

class CQTKMarkupBool : public CQTKMarkupObject
{
    DECLARE_MARKUP_CLASS(CQTKMarkupBool)
public:
    CQTKMarkupBool() = default;
    explicit CQTKMarkupBool(BOOL value) { m_bValue = value; }
    static CQTKMarkupBool* CreateTrue() { return new CQTKMarkupBool(TRUE); }
    static CQTKMarkupBool* CreateFalse() { return new CQTKMarkupBool(FALSE); }
    static CQTKMarkupBool* CreateValue(BOOL value) { return new CQTKMarkupBool(value ? TRUE : FALSE); }

    int GetHashCode() override { return m_bValue; }
    BOOL IsEqual(CQTKMarkupObject* other) override;
    CQTKMarkupObject* ConvertFrom(CQTKMarkupBuilder* builder, CQTKMarkupObject* value) override;

    BOOL m_bValue = {};
};

class CQTKMarkupInt : public CQTKMarkupObject
{
    DECLARE_MARKUP_CLASS(CQTKMarkupInt)
public:
    CQTKMarkupInt() = default;
    explicit CQTKMarkupInt(int value) { m_nValue = value; }

    BOOL IsEqual(CQTKMarkupObject* other) override;
    CQTKMarkupObject* ConvertFrom(CQTKMarkupBuilder* builder, CQTKMarkupObject* value) override;

    int m_nValue = {};

    DECLARE_DISPATCH_MAP()
};

class CQTKMarkupDouble : public CQTKMarkupObject
{
    DECLARE_MARKUP_CLASS(CQTKMarkupDouble)
public:
    CQTKMarkupDouble() = default;
    explicit CQTKMarkupDouble(double value) { m_dValue = value; }

    BOOL IsEqual(CQTKMarkupObject* other) override;
    CQTKMarkupObject* ConvertFrom(CQTKMarkupBuilder* builder, CQTKMarkupObject* value) override;

    double m_dValue = {};
};

class CQTKMarkupEnum : public CQTKMarkupObject
{
    DECLARE_MARKUP_CLASS(CQTKMarkupEnum)
public:
    CQTKMarkupEnum() = default;
    explicit CQTKMarkupEnum(int value) { m_nValue = value; }
    static CQTKMarkupEnum* CreateValue(int value) { return new CQTKMarkupEnum(value); }

    BOOL IsEqual(CQTKMarkupObject* other) override;

    int m_nValue = {};
};

// A colour as A<<24 | B<<16 | G<<8 | R (255 is opaque).
class CQTKMarkupColor : public CQTKMarkupObject
{
    DECLARE_MARKUP_CLASS(CQTKMarkupColor)
public:
    CQTKMarkupColor() { m_nValue = 0xFF000000u; }
    // Opaque colour from the platform's RGB word.
    explicit CQTKMarkupColor(COLORREF rgb) { m_nValue = rgb | 0xFF000000u; }
    CQTKMarkupColor(BYTE alpha, COLORREF rgb) { m_nValue = (static_cast<DWORD>(alpha) << 24) | (rgb & 0x00FFFFFFu); }

    BOOL IsEqual(CQTKMarkupObject* other) override;
    CQTKMarkupObject* ConvertFrom(CQTKMarkupBuilder* builder, CQTKMarkupObject* value) override;
    void SetContentObject(CQTKMarkupBuilder* builder, CQTKMarkupObject* content) override;

    DWORD m_nValue;
};

// A system colour index (GetSysColor); compared by identity.
class CQTKMarkupColorKey : public CQTKMarkupObject
{
    DECLARE_MARKUP_CLASS(CQTKMarkupColorKey)
public:
    CQTKMarkupColorKey() = default;
    explicit CQTKMarkupColorKey(int index) { m_nValue = index; }

    int m_nValue = {};
};

class CQTKMarkupDoubleCollection : public CQTKMarkupObject
{
    DECLARE_MARKUP_CLASS(CQTKMarkupDoubleCollection)
public:
    CQTKMarkupDoubleCollection() = default;

    CQTKMarkupObject* ConvertFrom(CQTKMarkupBuilder* builder, CQTKMarkupObject* value) override;

    // Throws the class library's invalid-argument exception outside 0 .. count - 1.
    float GetAt(int index) const;
    int GetCount() const { return static_cast<int>(m_arrValues.size()); }

    // Automation members.
    double Item(long index);
    long GetCountProperty() { return GetCount(); }
    void Add(double value);
    void Clear();
    void RemoveAt(long index);

    std::vector<float> m_arrValues;

    DECLARE_DISPATCH_MAP()
};

class CQTKMarkupString : public CQTKMarkupObject
{
    DECLARE_MARKUP_CLASS(CQTKMarkupString)
public:
    CQTKMarkupString() = default;
    // Copies length units (-1: up to the terminator); a null text stays null.
    CQTKMarkupString(LPCWSTR text, int length);
    ~CQTKMarkupString() override;
    // A new string; null, empty or zero-length text gives an empty (not null) text.
    static CQTKMarkupString* CreateValue(LPCWSTR text, int length = -1);
    // The same with room for capacity characters, so that ReplaceText can reuse the string.
    static CQTKMarkupString* CreateValue(LPCWSTR text, int length, int capacity);
    // Gives a string made by CreateValue that nobody else holds (one reference) the text of
    // length units when they fit in its room; FALSE (nothing changed) otherwise.
    BOOL ReplaceText(LPCWSTR text, int length);

    int GetHashCode() override;
    BOOL IsEqual(CQTKMarkupObject* other) override;

    // Case-sensitive: same hash, length and characters. Otherwise: same folded hash and length,
    // and equal ignoring case.
    BOOL EqualsText(CQTKMarkupString* other, BOOL caseSensitive);
    DWORD GetFoldedHash();
    LPCWSTR GetText() const { return m_lpszText ? m_lpszText : L""; }

    LPWSTR m_lpszText = {};
    int m_nLength = {};
    DWORD m_nHash = {};
    DWORD m_nFoldedHash = {};

private:
    void ComputeHashes();
    // Where CreateValue puts the characters: the end of the object's block.
    LPWSTR InlineText() { return reinterpret_cast<LPWSTR>(this + 1); }
    int m_nCapacity = {};   // the characters the block behind the object has room for
};

// Colour text: '#' with 6 or 8 hexadecimal digits, or a colour name.
BOOL ParseMarkupColor(LPCWSTR text, DWORD* color);
BOOL LookupColorName(LPCWSTR name, DWORD* color);
