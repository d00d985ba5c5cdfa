/*
 * Wraps one std::basic_string in the class library's CString interface, with a single template
 * serving wide and narrow characters. All text lives in the one member m_s. The inline members
 * forward straight to std::basic_string, and the other members are instantiated once per character
 * type, as the extern template declarations below require. The free operators build each result by
 * copying the left operand and appending the right. Comparisons against a character pointer, and
 * every ordering comparison, go through Compare.
 */
#pragma once
// The class library's strings: CStringW (CString) and CStringA, with Microsoft printf meanings
// in Format (in wide strings %s is wide and %S narrow; in narrow strings the reverse).
#include <windows.h>
#include <oleauto.h>
#include <cstdarg>
#include <string>

template <typename Ch>
class CStringT
{
public:
    using XCHAR = Ch;
    using YCHAR = typename std::conditional<std::is_same<Ch, wchar_t>::value, char, wchar_t>::type;
    using PCXSTR = const Ch*;
    using PXSTR = Ch*;
    using PCYSTR = const YCHAR*;

    CStringT() = default;
    CStringT(const CStringT&) = default;
    CStringT(CStringT&&) noexcept = default;
    // A resource id made with MAKEINTRESOURCE loads that string from the resource module.
    CStringT(PCXSTR psz);
    CStringT(PCYSTR psz);              // converted through the ANSI code page
    CStringT(const CStringT<YCHAR>& other);
    CStringT(PCXSTR pch, int nLength);
    CStringT(Ch ch, int nRepeat = 1);
    // It is explicit so that a std::basic_string never becomes a CStringT silently during overload
    // resolution; the text is copied into m_s.
    explicit CStringT(const std::basic_string<Ch>& s) : m_s(s) {}

    CStringT& operator=(const CStringT&) = default;
    CStringT& operator=(CStringT&&) noexcept = default;
    CStringT& operator=(PCXSTR psz);
    CStringT& operator=(PCYSTR psz);
    CStringT& operator=(Ch ch);
    CStringT& operator=(const CStringT<YCHAR>& other);

    CStringT& operator+=(const CStringT& s) { m_s += s.m_s; return *this; }
    CStringT& operator+=(PCXSTR psz) { Append(psz); return *this; }
    CStringT& operator+=(Ch ch) { m_s += ch; return *this; }

    // The size_t length is narrowed to int, and every index and count in this interface is an int.
    int GetLength() const { return (int)m_s.size(); }
    BOOL IsEmpty() const { return m_s.empty(); }
    void Empty() { m_s.clear(); }
    // GetAt, SetAt and operator[] index m_s without bounds checks, so i must lie in [0,
    // GetLength()). Reading at GetLength() yields the terminator, and any other index is
    // undefined.
    Ch GetAt(int i) const { return m_s[(size_t)i]; }
    void SetAt(int i, Ch ch) { m_s[(size_t)i] = ch; }
    Ch operator[](int i) const { return m_s[(size_t)i]; }
    // The pointer is always terminated but stays valid only until the next change to the string,
    // as with std::basic_string::c_str.
    PCXSTR GetString() const { return m_s.c_str(); }
    operator PCXSTR() const { return m_s.c_str(); }
    // Gives direct access to the storage; operator== uses it to compare whole strings.
    const std::basic_string<Ch>& str() const { return m_s; }

    // The buffer holds at least nMinBufLength characters plus the terminator; ReleaseBuffer(-1)
    // takes the length up to the first terminator.
    PXSTR GetBuffer();
    PXSTR GetBuffer(int nMinBufLength);
    PXSTR GetBufferSetLength(int nLength);
    void ReleaseBuffer(int nNewLength = -1);
    void ReleaseBufferSetLength(int nNewLength) { ReleaseBuffer(nNewLength); }
    // A zero or negative length reserves nothing, and reserving never changes the length.
    void Preallocate(int nLength) { m_s.reserve((size_t)(nLength > 0 ? nLength : 0)); }
    // shrink_to_fit is only a request, so the capacity may stay as it is.
    void FreeExtra() { m_s.shrink_to_fit(); }
    void Truncate(int nNewLength);

    void Append(PCXSTR psz);
    void Append(PCXSTR pch, int nLength);
    void Append(const CStringT& s) { m_s += s.m_s; }
    void AppendChar(Ch ch) { m_s += ch; }
    void Format(PCXSTR pszFormat, ...);
    void Format(UINT nFormatID, ...);
    void FormatV(PCXSTR pszFormat, va_list args);
    void AppendFormat(PCXSTR pszFormat, ...);
    void AppendFormatV(PCXSTR pszFormat, va_list args);
    // FormatMessage-style inserts (%1, %2!d! ...).
    void FormatMessage(PCXSTR pszFormat, ...);

    BOOL LoadString(UINT nID);
    BOOL LoadString(HINSTANCE hInstance, UINT nID);

    int Compare(PCXSTR psz) const;
    int CompareNoCase(PCXSTR psz) const;
    int Collate(PCXSTR psz) const;
    int CollateNoCase(PCXSTR psz) const;

    CStringT Mid(int iFirst) const;
    CStringT Mid(int iFirst, int nCount) const;
    CStringT Left(int nCount) const;
    CStringT Right(int nCount) const;
    CStringT SpanIncluding(PCXSTR pszCharSet) const;
    CStringT SpanExcluding(PCXSTR pszCharSet) const;
    // Next token after iStart; iStart becomes -1 (and the result empty) when none is left.
    CStringT Tokenize(PCXSTR pszTokens, int& iStart) const;

    int Find(Ch ch, int iStart = 0) const;
    int Find(PCXSTR pszSub, int iStart = 0) const;
    int ReverseFind(Ch ch) const;
    int FindOneOf(PCXSTR pszCharSet) const;

    int Replace(Ch chOld, Ch chNew);
    int Replace(PCXSTR pszOld, PCXSTR pszNew);
    int Remove(Ch ch);
    int Insert(int iIndex, Ch ch);
    int Insert(int iIndex, PCXSTR psz);
    int Delete(int iIndex, int nCount = 1);

    CStringT& Trim();
    CStringT& Trim(Ch chTarget);
    CStringT& Trim(PCXSTR pszTargets);
    CStringT& TrimLeft();
    CStringT& TrimLeft(Ch chTarget);
    CStringT& TrimLeft(PCXSTR pszTargets);
    CStringT& TrimRight();
    CStringT& TrimRight(Ch chTarget);
    CStringT& TrimRight(PCXSTR pszTargets);

    CStringT& MakeUpper();
    CStringT& MakeLower();
    CStringT& MakeReverse();

    BSTR AllocSysString() const;

private:
    // This member is the only state, so length, capacity, copies and moves are all those of the
    // std::basic_string.
    std::basic_string<Ch> m_s;
};

// These explicit instantiation declarations stop each including file from instantiating the
// out-of-line members; some source file must supply the matching explicit instantiation
// definitions.
extern template class CStringT<wchar_t>;
extern template class CStringT<char>;

using CStringW = CStringT<wchar_t>;
using CStringA = CStringT<char>;
using CString = CStringW;

// Each operator+ copies its left operand into r and appends the right one with +=. In a + b + c
// the growing left result is therefore copied again at every step.
template <typename Ch>
inline CStringT<Ch> operator+(const CStringT<Ch>& a, const CStringT<Ch>& b)
{
    CStringT<Ch> r(a);
    r += b;
    return r;
}
template <typename Ch>
inline CStringT<Ch> operator+(const CStringT<Ch>& a, const Ch* b)
{
    CStringT<Ch> r(a);
    r += b;
    return r;
}
template <typename Ch>
inline CStringT<Ch> operator+(const Ch* a, const CStringT<Ch>& b)
{
    CStringT<Ch> r(a);
    r += b;
    return r;
}
template <typename Ch>
inline CStringT<Ch> operator+(const CStringT<Ch>& a, Ch b)
{
    CStringT<Ch> r(a);
    r += b;
    return r;
}
template <typename Ch>
inline CStringT<Ch> operator+(Ch a, const CStringT<Ch>& b)
{
    // The single character becomes a one-character string through the CStringT(Ch, nRepeat = 1)
    // constructor before b is appended.
    CStringT<Ch> r(a);
    r += b;
    return r;
}

// Two CStringT values compare their whole std::basic_string contents. When one operand is a
// character pointer, Compare is used instead. The ordering operators always use Compare, with the
// right-hand CStringT converted to its character pointer.
template <typename Ch>
inline bool operator==(const CStringT<Ch>& a, const CStringT<Ch>& b) { return a.str() == b.str(); }
template <typename Ch>
inline bool operator==(const CStringT<Ch>& a, const Ch* b) { return a.Compare(b) == 0; }
template <typename Ch>
inline bool operator==(const Ch* a, const CStringT<Ch>& b) { return b.Compare(a) == 0; }
template <typename Ch>
inline bool operator!=(const CStringT<Ch>& a, const CStringT<Ch>& b) { return !(a == b); }
template <typename Ch>
inline bool operator!=(const CStringT<Ch>& a, const Ch* b) { return !(a == b); }
template <typename Ch>
inline bool operator!=(const Ch* a, const CStringT<Ch>& b) { return !(b == a); }
template <typename Ch>
inline bool operator<(const CStringT<Ch>& a, const CStringT<Ch>& b) { return a.Compare(b) < 0; }
template <typename Ch>
inline bool operator<(const CStringT<Ch>& a, const Ch* b) { return a.Compare(b) < 0; }
template <typename Ch>
inline bool operator>(const CStringT<Ch>& a, const CStringT<Ch>& b) { return a.Compare(b) > 0; }
template <typename Ch>
inline bool operator<=(const CStringT<Ch>& a, const CStringT<Ch>& b) { return a.Compare(b) <= 0; }
template <typename Ch>
inline bool operator>=(const CStringT<Ch>& a, const CStringT<Ch>& b) { return a.Compare(b) >= 0; }

// Conversion helpers in the style of the class library's conversion macros.
CStringW AfxA2W(LPCSTR psz, UINT codePage = CP_ACP);
// Both helpers take a code page for the conversion between narrow and wide text, the ANSI one by
// default.
CStringA AfxW2A(LPCWSTR psz, UINT codePage = CP_ACP);
