/*
 * Implements CStringT for wide and narrow characters on a std::basic_string member, m_s, holding
 * the text without its terminator. The helpers in the unnamed namespace are overloaded on
 * character type, so each template member calls one name and overload resolution picks the wide or
 * narrow run-time or Win32 routine. Conversions between widths use the ANSI code page unless
 * AfxA2W or AfxW2A name another. A pointer that is really a resource ID loads string-table text
 * instead. The explicit instantiations at the end make these out-of-line members usable from other
 * files.
 */
#include "platform/cstring.h"

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <vector>

HINSTANCE AfxGetResourceHandle();

namespace
{
// A null pointer counts as an empty string, so callers may pass null.
size_t length(const wchar_t* p) { return p ? std::wcslen(p) : 0; }
size_t length(const char* p) { return p ? std::strlen(p) : 0; }

// Converts in two passes: the first call only measures the result in wide characters, the second
// fills a string of exactly that size. Passing the explicit count n means no terminator is
// converted, and a failed measure yields an empty string.
std::wstring widen(const char* p, size_t n, UINT codePage)
{
    if (n == 0)
        return std::wstring();
    int count = MultiByteToWideChar(codePage, 0, p, (int)n, nullptr, 0);
    std::wstring r((size_t)(count > 0 ? count : 0), L'\0');
    if (count > 0)
        MultiByteToWideChar(codePage, 0, p, (int)n, &r[0], count);
    return r;
}

std::string narrow(const wchar_t* p, size_t n, UINT codePage)
{
    if (n == 0)
        return std::string();
    int count = WideCharToMultiByte(codePage, 0, p, (int)n, nullptr, 0, nullptr, nullptr);
    std::string r((size_t)(count > 0 ? count : 0), '\0');
    if (count > 0)
        WideCharToMultiByte(codePage, 0, p, (int)n, &r[0], count, nullptr, nullptr);
    return r;
}

void convert(std::wstring& out, const char* p) { out = widen(p, length(p), CP_ACP); }
void convert(std::string& out, const wchar_t* p) { out = narrow(p, length(p), CP_ACP); }

// The run time's own printf family keeps the Microsoft meanings of %s/%S/%I64d; the MinGW
// replacements (active by default) would read %s in a wide format as narrow.
int countFormatted(const wchar_t* f, va_list a) { return _vscwprintf(f, a); }
int countFormatted(const char* f, va_list a) { return _vscprintf(f, a); }
int printFormatted(wchar_t* b, size_t n, const wchar_t* f, va_list a) { return _vsnwprintf(b, n, f, a); }
int printFormatted(char* b, size_t n, const char* f, va_list a) { return _vsnprintf(b, n, f, a); }

int compareNoCase(const wchar_t* a, const wchar_t* b) { return _wcsicmp(a, b); }
int compareNoCase(const char* a, const char* b) { return _stricmp(a, b); }
int collate(const wchar_t* a, const wchar_t* b) { return wcscoll(a, b); }
int collate(const char* a, const char* b) { return strcoll(a, b); }
int collateNoCase(const wchar_t* a, const wchar_t* b) { return _wcsicoll(a, b); }
int collateNoCase(const char* a, const char* b) { return _stricoll(a, b); }

void upper(wchar_t* p, size_t n) { if (n) CharUpperBuffW(p, (DWORD)n); }
void upper(char* p, size_t n) { if (n) CharUpperBuffA(p, (DWORD)n); }
void lower(wchar_t* p, size_t n) { if (n) CharLowerBuffW(p, (DWORD)n); }
void lower(char* p, size_t n) { if (n) CharLowerBuffA(p, (DWORD)n); }

bool isSpace(wchar_t c) { return iswspace(c) != 0; }
bool isSpace(char c) { return isspace((unsigned char)c) != 0; }

// A null or empty set matches nothing, so SpanExcluding and Tokenize with a null set treat the
// whole remaining text as one run.
template <typename Ch>
bool inSet(Ch c, const Ch* set)
{
    for (; set && *set; ++set)
        if (*set == c)
            return true;
    return false;
}

// String resources live in blocks of 16 counted strings.
bool loadResourceString(HINSTANCE hInstance, UINT nID, std::wstring& out)
{
    // Block (nID >> 4) + 1 holds the string, which is entry nID & 15 within it: ID 35 lies in
    // block 3 as entry 3.
    HRSRC res = FindResourceW(hInstance, MAKEINTRESOURCEW((nID >> 4) + 1), MAKEINTRESOURCEW(6));
    if (!res)
        return false;
    HGLOBAL data = LoadResource(hInstance, res);
    const WCHAR* p = data ? static_cast<const WCHAR*>(LockResource(data)) : nullptr;
    // The resource size is turned from bytes into WCHARs so end below marks one past the block's
    // last character.
    DWORD size = SizeofResource(hInstance, res) / sizeof(WCHAR);
    if (!p)
        return false;
    const WCHAR* end = p + size;
    // Each entry is a WCHAR length followed by that many characters, so stepping past an entry
    // adds 1 plus its length.
    for (UINT i = 0; i < (nID & 15); ++i)
    {
        if (p >= end)
            return false;
        p += 1 + *p;
    }
    // A zero-length entry counts as missing, and an entry that runs past the block is rejected.
    if (p >= end || *p == 0 || p + 1 + *p > end)
        return false;
    out.assign(p + 1, *p);
    return true;
}
}

template <typename Ch>
CStringT<Ch>::CStringT(PCXSTR psz)
{
    // A pointer small enough to be a resource ID is loaded as a string-table entry instead of
    // being read; a null pointer leaves the string empty.
    if (psz != nullptr && IS_INTRESOURCE(psz))
        LoadString((UINT)(UINT_PTR)psz);
    else if (psz)
        m_s = psz;
}

template <typename Ch>
CStringT<Ch>::CStringT(PCYSTR psz)
{
    // The other-width pointer is converted through the ANSI code page; null converts to an empty
    // string.
    if (psz != nullptr && IS_INTRESOURCE(psz))
        LoadString((UINT)(UINT_PTR)psz);
    else
        convert(m_s, psz);
}

template <typename Ch>
CStringT<Ch>::CStringT(const CStringT<YCHAR>& other)
{
    convert(m_s, other.GetString());
}

template <typename Ch>
CStringT<Ch>::CStringT(PCXSTR pch, int nLength)
{
    // A null pointer or non-positive length leaves the string empty rather than failing.
    if (pch && nLength > 0)
        m_s.assign(pch, (size_t)nLength);
}

template <typename Ch>
CStringT<Ch>::CStringT(Ch ch, int nRepeat)
{
    if (nRepeat > 0)
        m_s.assign((size_t)nRepeat, ch);
}

template <typename Ch>
CStringT<Ch>& CStringT<Ch>::operator=(PCXSTR psz)
{
    if (psz)
        m_s = psz;
    else
        m_s.clear();
    return *this;
}

template <typename Ch>
CStringT<Ch>& CStringT<Ch>::operator=(PCYSTR psz)
{
    convert(m_s, psz);
    return *this;
}

template <typename Ch>
CStringT<Ch>& CStringT<Ch>::operator=(Ch ch)
{
    m_s.assign(1, ch);
    return *this;
}

template <typename Ch>
CStringT<Ch>& CStringT<Ch>::operator=(const CStringT<YCHAR>& other)
{
    convert(m_s, other.GetString());
    return *this;
}

template <typename Ch>
typename CStringT<Ch>::PXSTR CStringT<Ch>::GetBuffer()
{
    return &m_s[0];
}

template <typename Ch>
typename CStringT<Ch>::PXSTR CStringT<Ch>::GetBuffer(int nMinBufLength)
{
    // Only grows: the string is padded with zeros up to nMinBufLength characters and never
    // shortened here, so callers follow with ReleaseBuffer to set the real length.
    if (nMinBufLength > 0 && (size_t)nMinBufLength > m_s.size())
        m_s.resize((size_t)nMinBufLength, Ch(0));
    return &m_s[0];
}

template <typename Ch>
typename CStringT<Ch>::PXSTR CStringT<Ch>::GetBufferSetLength(int nLength)
{
    // Unlike GetBuffer, this sets the length exactly, padding with zeros or truncating; a negative
    // length gives an empty buffer.
    m_s.resize((size_t)(nLength > 0 ? nLength : 0), Ch(0));
    return &m_s[0];
}

template <typename Ch>
void CStringT<Ch>::ReleaseBuffer(int nNewLength)
{
    // -1 measures the text up to its first zero character, so a 10-character buffer holding "abc"
    // and then zeros becomes length 3; a length above the current size is ignored, so the string
    // only shrinks here.
    if (nNewLength < 0)
        nNewLength = (int)length(m_s.c_str());
    if ((size_t)nNewLength < m_s.size())
        m_s.resize((size_t)nNewLength);
}

template <typename Ch>
void CStringT<Ch>::Truncate(int nNewLength)
{
    if (nNewLength >= 0 && (size_t)nNewLength < m_s.size())
        m_s.resize((size_t)nNewLength);
}

template <typename Ch>
void CStringT<Ch>::Append(PCXSTR psz)
{
    if (psz)
        m_s += psz;
}

template <typename Ch>
void CStringT<Ch>::Append(PCXSTR pch, int nLength)
{
    if (pch && nLength > 0)
        m_s.append(pch, (size_t)nLength);
}

template <typename Ch>
void CStringT<Ch>::FormatV(PCXSTR pszFormat, va_list args)
{
    // Format replaces the text by clearing first and then reusing the append path.
    m_s.clear();
    AppendFormatV(pszFormat, args);
}

template <typename Ch>
void CStringT<Ch>::AppendFormatV(PCXSTR pszFormat, va_list args)
{
    if (!pszFormat)
        return;
    va_list counting;
    // Each pass gets its own va_copy because a va_list consumed by one printf call cannot be
    // reused by the next.
    va_copy(counting, args);
    int count = countFormatted(pszFormat, counting);
    va_end(counting);
    // An empty result or a formatting error appends nothing.
    if (count <= 0)
        return;
    size_t old = m_s.size();
    // The extra character gives the printer room for its terminator, and the final resize drops
    // it: appending "%d" with 42 to "x" grows m_s to 4, prints "42", and leaves "x42".
    m_s.resize(old + (size_t)count + 1);
    va_list printing;
    va_copy(printing, args);
    int written = printFormatted(&m_s[old], (size_t)count + 1, pszFormat, printing);
    va_end(printing);
    m_s.resize(old + (size_t)(written > 0 ? written : 0));
}

template <typename Ch>
void CStringT<Ch>::Format(PCXSTR pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    FormatV(pszFormat, args);
    va_end(args);
}

template <typename Ch>
void CStringT<Ch>::Format(UINT nFormatID, ...)
{
    // If the format resource cannot be loaded, the format is empty and the string ends up empty.
    CStringT format;
    format.LoadString(nFormatID);
    va_list args;
    va_start(args, nFormatID);
    FormatV(format.GetString(), args);
    va_end(args);
}

template <typename Ch>
void CStringT<Ch>::AppendFormat(PCXSTR pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    AppendFormatV(pszFormat, args);
    va_end(args);
}

template <typename Ch>
void CStringT<Ch>::FormatMessage(PCXSTR pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    if constexpr (std::is_same<Ch, wchar_t>::value)
    {
        LPWSTR buffer = nullptr;
        // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the system allocate the result, so it is released
        // with LocalFree on both paths; on failure the string is cleared.
        if (::FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER, pszFormat, 0, 0,
                           reinterpret_cast<LPWSTR>(&buffer), 0, &args) && buffer)
            m_s = buffer;
        else
            m_s.clear();
        if (buffer)
            LocalFree(buffer);
    }
    else
    {
        LPSTR buffer = nullptr;
        if (::FormatMessageA(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER, pszFormat, 0, 0,
                           reinterpret_cast<LPSTR>(&buffer), 0, &args) && buffer)
            m_s = buffer;
        else
            m_s.clear();
        if (buffer)
            LocalFree(buffer);
    }
    va_end(args);
}

template <typename Ch>
BOOL CStringT<Ch>::LoadString(UINT nID)
{
    return LoadString(AfxGetResourceHandle(), nID);
}

template <typename Ch>
BOOL CStringT<Ch>::LoadString(HINSTANCE hInstance, UINT nID)
{
    std::wstring text;
    // Resources are read as wide text and narrowed through the ANSI code page for char strings; on
    // failure the string keeps its previous text.
    if (!loadResourceString(hInstance, nID, text))
        return FALSE;
    if constexpr (std::is_same<Ch, wchar_t>::value)
        m_s = text;
    else
        m_s = narrow(text.c_str(), text.size(), CP_ACP);
    return TRUE;
}

template <typename Ch>
int CStringT<Ch>::Compare(PCXSTR psz) const
{
    // A null argument compares as empty, and the result is folded to -1, 0 or 1.
    int r = m_s.compare(psz ? psz : std::basic_string<Ch>().c_str());
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

template <typename Ch>
int CStringT<Ch>::CompareNoCase(PCXSTR psz) const
{
    // The no-case and collating comparisons treat null as empty but return the run-time's value
    // unchanged rather than folding it to -1, 0 or 1.
    static const Ch empty[1] = {0};
    return compareNoCase(m_s.c_str(), psz ? psz : empty);
}

template <typename Ch>
int CStringT<Ch>::Collate(PCXSTR psz) const
{
    static const Ch empty[1] = {0};
    return collate(m_s.c_str(), psz ? psz : empty);
}

template <typename Ch>
int CStringT<Ch>::CollateNoCase(PCXSTR psz) const
{
    static const Ch empty[1] = {0};
    return collateNoCase(m_s.c_str(), psz ? psz : empty);
}

template <typename Ch>
CStringT<Ch> CStringT<Ch>::Mid(int iFirst) const
{
    // An iFirst past the end makes the count negative, and Mid then returns an empty string.
    return Mid(iFirst, GetLength() - (iFirst < 0 ? 0 : iFirst));
}

template <typename Ch>
CStringT<Ch> CStringT<Ch>::Mid(int iFirst, int nCount) const
{
    // Clamps the range: "abcdef".Mid(2, 10) trims the count to 4 and returns "cdef"; a negative
    // count or a start at or past the end gives an empty string.
    if (iFirst < 0)
        iFirst = 0;
    if (nCount < 0 || iFirst >= GetLength())
        return CStringT();
    if (nCount > GetLength() - iFirst)
        nCount = GetLength() - iFirst;
    return CStringT(m_s.substr((size_t)iFirst, (size_t)nCount));
}

template <typename Ch>
CStringT<Ch> CStringT<Ch>::Left(int nCount) const
{
    return Mid(0, nCount < 0 ? 0 : nCount);
}

template <typename Ch>
CStringT<Ch> CStringT<Ch>::Right(int nCount) const
{
    if (nCount <= 0)
        return CStringT();
    // Asking for at least the whole length returns a copy of the whole string.
    if (nCount >= GetLength())
        return *this;
    return Mid(GetLength() - nCount, nCount);
}

template <typename Ch>
CStringT<Ch> CStringT<Ch>::SpanIncluding(PCXSTR pszCharSet) const
{
    size_t n = 0;
    while (n < m_s.size() && inSet(m_s[n], pszCharSet))
        ++n;
    return CStringT(m_s.substr(0, n));
}

template <typename Ch>
CStringT<Ch> CStringT<Ch>::SpanExcluding(PCXSTR pszCharSet) const
{
    size_t n = 0;
    while (n < m_s.size() && !inSet(m_s[n], pszCharSet))
        ++n;
    return CStringT(m_s.substr(0, n));
}

template <typename Ch>
CStringT<Ch> CStringT<Ch>::Tokenize(PCXSTR pszTokens, int& iStart) const
{
    // iStart becomes -1 once no token remains, which ends the caller's loop; otherwise it moves
    // one past the delimiter that ended the token. With "," on "a,,b", start 0 returns "a" and
    // sets 2, start 2 skips the empty field and returns "b" with 5, and start 5 returns empty with
    // -1.
    if (iStart < 0 || (size_t)iStart >= m_s.size())
    {
        iStart = -1;
        return CStringT();
    }
    size_t begin = (size_t)iStart;
    while (begin < m_s.size() && inSet(m_s[begin], pszTokens))
        ++begin;
    if (begin >= m_s.size())
    {
        iStart = -1;
        return CStringT();
    }
    size_t end = begin;
    while (end < m_s.size() && !inSet(m_s[end], pszTokens))
        ++end;
    iStart = (int)(end + 1);
    return CStringT(m_s.substr(begin, end - begin));
}

template <typename Ch>
int CStringT<Ch>::Find(Ch ch, int iStart) const
{
    if (iStart < 0 || (size_t)iStart > m_s.size())
        return -1;
    size_t p = m_s.find(ch, (size_t)iStart);
    return p == std::basic_string<Ch>::npos ? -1 : (int)p;
}

template <typename Ch>
int CStringT<Ch>::Find(PCXSTR pszSub, int iStart) const
{
    if (!pszSub || iStart < 0 || (size_t)iStart > m_s.size())
        return -1;
    size_t p = m_s.find(pszSub, (size_t)iStart);
    return p == std::basic_string<Ch>::npos ? -1 : (int)p;
}

template <typename Ch>
int CStringT<Ch>::ReverseFind(Ch ch) const
{
    size_t p = m_s.rfind(ch);
    return p == std::basic_string<Ch>::npos ? -1 : (int)p;
}

template <typename Ch>
int CStringT<Ch>::FindOneOf(PCXSTR pszCharSet) const
{
    if (!pszCharSet)
        return -1;
    size_t p = m_s.find_first_of(pszCharSet);
    return p == std::basic_string<Ch>::npos ? -1 : (int)p;
}

template <typename Ch>
int CStringT<Ch>::Replace(Ch chOld, Ch chNew)
{
    int count = 0;
    for (Ch& c : m_s)
    {
        if (c == chOld)
        {
            c = chNew;
            ++count;
        }
    }
    return count;
}

template <typename Ch>
int CStringT<Ch>::Replace(PCXSTR pszOld, PCXSTR pszNew)
{
    size_t oldLength = length(pszOld);
    // An empty or null search string replaces nothing.
    if (oldLength == 0)
        return 0;
    std::basic_string<Ch> replacement = pszNew ? pszNew : std::basic_string<Ch>();
    int count = 0;
    size_t p = 0;
    // The search resumes after the inserted text, so a replacement containing the old text is not
    // matched again: replacing "a" with "aa" in "aa" gives "aaaa" and returns 2.
    while ((p = m_s.find(pszOld, p, oldLength)) != std::basic_string<Ch>::npos)
    {
        m_s.replace(p, oldLength, replacement);
        p += replacement.size();
        ++count;
    }
    return count;
}

template <typename Ch>
int CStringT<Ch>::Remove(Ch ch)
{
    size_t before = m_s.size();
    m_s.erase(std::remove(m_s.begin(), m_s.end(), ch), m_s.end());
    return (int)(before - m_s.size());
}

template <typename Ch>
int CStringT<Ch>::Insert(int iIndex, Ch ch)
{
    // The index is clamped into 0..length, so out-of-range inserts go to the nearest end; the new
    // length is returned.
    if (iIndex < 0)
        iIndex = 0;
    if ((size_t)iIndex > m_s.size())
        iIndex = (int)m_s.size();
    m_s.insert((size_t)iIndex, 1, ch);
    return GetLength();
}

template <typename Ch>
int CStringT<Ch>::Insert(int iIndex, PCXSTR psz)
{
    if (iIndex < 0)
        iIndex = 0;
    if ((size_t)iIndex > m_s.size())
        iIndex = (int)m_s.size();
    if (psz)
        m_s.insert((size_t)iIndex, psz);
    return GetLength();
}

template <typename Ch>
int CStringT<Ch>::Delete(int iIndex, int nCount)
{
    if (iIndex < 0)
        iIndex = 0;
    // erase clamps nCount to the characters left, so deleting past the end stops there.
    if (nCount > 0 && (size_t)iIndex < m_s.size())
        m_s.erase((size_t)iIndex, (size_t)nCount);
    return GetLength();
}

template <typename Ch>
CStringT<Ch>& CStringT<Ch>::TrimLeft()
{
    size_t n = 0;
    // Whitespace is judged by iswspace or isspace through isSpace, and trimming stops at the first
    // character that is not whitespace.
    while (n < m_s.size() && isSpace(m_s[n]))
        ++n;
    m_s.erase(0, n);
    return *this;
}

template <typename Ch>
CStringT<Ch>& CStringT<Ch>::TrimLeft(Ch chTarget)
{
    size_t n = 0;
    while (n < m_s.size() && m_s[n] == chTarget)
        ++n;
    m_s.erase(0, n);
    return *this;
}

template <typename Ch>
CStringT<Ch>& CStringT<Ch>::TrimLeft(PCXSTR pszTargets)
{
    size_t n = 0;
    while (n < m_s.size() && inSet(m_s[n], pszTargets))
        ++n;
    m_s.erase(0, n);
    return *this;
}

template <typename Ch>
CStringT<Ch>& CStringT<Ch>::TrimRight()
{
    while (!m_s.empty() && isSpace(m_s.back()))
        m_s.pop_back();
    return *this;
}

template <typename Ch>
CStringT<Ch>& CStringT<Ch>::TrimRight(Ch chTarget)
{
    while (!m_s.empty() && m_s.back() == chTarget)
        m_s.pop_back();
    return *this;
}

template <typename Ch>
CStringT<Ch>& CStringT<Ch>::TrimRight(PCXSTR pszTargets)
{
    while (!m_s.empty() && inSet(m_s.back(), pszTargets))
        m_s.pop_back();
    return *this;
}

template <typename Ch>
CStringT<Ch>& CStringT<Ch>::Trim()
{
    return TrimRight().TrimLeft();
}

template <typename Ch>
CStringT<Ch>& CStringT<Ch>::Trim(Ch chTarget)
{
    return TrimRight(chTarget).TrimLeft(chTarget);
}

template <typename Ch>
CStringT<Ch>& CStringT<Ch>::Trim(PCXSTR pszTargets)
{
    return TrimRight(pszTargets).TrimLeft(pszTargets);
}

template <typename Ch>
CStringT<Ch>& CStringT<Ch>::MakeUpper()
{
    // upper and lower skip empty strings and otherwise convert in place over the whole length with
    // the system's case mapping.
    upper(&m_s[0], m_s.size());
    return *this;
}

template <typename Ch>
CStringT<Ch>& CStringT<Ch>::MakeLower()
{
    lower(&m_s[0], m_s.size());
    return *this;
}

template <typename Ch>
CStringT<Ch>& CStringT<Ch>::MakeReverse()
{
    std::reverse(m_s.begin(), m_s.end());
    return *this;
}

template <typename Ch>
BSTR CStringT<Ch>::AllocSysString() const
{
    // The caller owns the returned BSTR; char strings are widened through the ANSI code page
    // first.
    if constexpr (std::is_same<Ch, wchar_t>::value)
        return SysAllocStringLen(m_s.c_str(), (UINT)m_s.size());
    else
    {
        std::wstring w = widen(m_s.c_str(), m_s.size(), CP_ACP);
        return SysAllocStringLen(w.c_str(), (UINT)w.size());
    }
}

// Explicit instantiation emits every member defined above for both character types, since these
// definitions are not visible from other files.
template class CStringT<wchar_t>;
template class CStringT<char>;

// Unlike the constructors, which use the ANSI code page, these take the code page as an argument;
// null gives an empty string.
CStringW AfxA2W(LPCSTR psz, UINT codePage)
{
    return CStringW(widen(psz, length(psz), codePage));
}

CStringA AfxW2A(LPCWSTR psz, UINT codePage)
{
    return CStringA(narrow(psz, length(psz), codePage));
}
