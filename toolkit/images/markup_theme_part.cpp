#include "toolkit/images/markup_theme_part.h"

#include "toolkit/images/markup_seams.h"
#include "toolkit/images/theme_zip.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

CQTKResource::CQTKResource() : m_hResource(nullptr), m_hGlobal(nullptr), m_pData(nullptr), m_nSize(0)
{
}

CQTKResource::~CQTKResource()
{
    // Locked resources live as long as their module: nothing to release.
}

BOOL CQTKResource::Load(HMODULE module, LPCWSTR name, LPCWSTR type)
{
    m_hResource = ::FindResourceW(module, name, type);
    if (!m_hResource)
        return FALSE;
    m_nSize = ::SizeofResource(module, m_hResource);
    if (m_nSize == 0)
        return FALSE;
    m_hGlobal = ::LoadResource(module, m_hResource);
    if (!m_hGlobal)
        return FALSE;
    m_pData = ::LockResource(m_hGlobal);
    return m_pData != nullptr;
}

namespace
{
// The code page an XML declaration's encoding names ("utf-8", "windows-1252", "iso-8859-1", ...);
// 0 for a name this reader does not know.
UINT CodePageOfEncoding(std::string name)
{
    for (char& c : name)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    struct Known
    {
        const char* name;
        UINT codePage;
    };
    static const Known kKnown[] = {
        {"utf-8", CP_UTF8},          {"utf8", CP_UTF8},         {"us-ascii", 20127},       {"ascii", 20127},
        {"iso-8859-1", 28591},       {"latin1", 28591},         {"iso-8859-2", 28592},     {"iso-8859-15", 28605},
        {"shift_jis", 932},          {"gb2312", 936},           {"ks_c_5601-1987", 949},   {"big5", 950},
    };
    for (const Known& known : kKnown)
        if (name == known.name)
            return known.codePage;
    // "windows-NNNN" and "cpNNNN" name the Windows code page NNNN itself.
    for (const char* prefix : {"windows-", "cp"})
    {
        const size_t n = std::strlen(prefix);
        if (name.size() > n && name.size() <= n + 5 && name.compare(0, n, prefix) == 0 &&
            name.find_first_not_of("0123456789", n) == std::string::npos)
        {
            const UINT codePage = static_cast<UINT>(std::atoi(name.c_str() + n));
            return ::IsValidCodePage(codePage) ? codePage : 0;
        }
    }
    return 0;
}

// The encoding named by an XML declaration at the start of the bytes, or empty.
std::string DeclaredEncoding(const char* bytes, size_t size)
{
    const std::string head(bytes, std::min<size_t>(size, 256));
    if (head.compare(0, 5, "<?xml") != 0)
        return std::string();
    const size_t end = head.find("?>");
    const size_t at = head.find("encoding");
    if (at == std::string::npos || (end != std::string::npos && at > end))
        return std::string();
    size_t i = head.find_first_of("'\"", at);
    if (i == std::string::npos)
        return std::string();
    const char quote = head[i];
    const size_t close = head.find(quote, i + 1);
    return close == std::string::npos ? std::string() : head.substr(i + 1, close - i - 1);
}

std::wstring Widen(UINT codePage, const char* bytes, size_t size)
{
    if (size == 0 || size > static_cast<size_t>(INT_MAX))
        return std::wstring();
    const int length = ::MultiByteToWideChar(codePage, 0, bytes, static_cast<int>(size), nullptr, 0);
    if (length <= 0)
        return std::wstring();
    std::wstring text(static_cast<size_t>(length), L'\0');
    ::MultiByteToWideChar(codePage, 0, bytes, static_cast<int>(size), &text[0], length);
    return text;
}
} // namespace

std::wstring QTKDecodeMarkupPartText(const char* bytes, size_t size)
{
    if (!bytes)
        return std::wstring();
    const unsigned char* u = reinterpret_cast<const unsigned char*>(bytes);
    // A byte-order mark decides first, then the declaration; markup without either is UTF-8.
    if (size >= 3 && u[0] == 0xEF && u[1] == 0xBB && u[2] == 0xBF)
        return Widen(CP_UTF8, bytes + 3, size - 3);
    // UTF-16 shows by its mark, or without one by the zero byte beside the opening '<'.
    const bool markedUtf16 = size >= 2 && ((u[0] == 0xFF && u[1] == 0xFE) || (u[0] == 0xFE && u[1] == 0xFF));
    const bool bareUtf16 = !markedUtf16 && size >= 2 && ((u[0] == '<' && u[1] == 0) || (u[0] == 0 && u[1] == '<'));
    if (markedUtf16 || bareUtf16)
    {
        const bool little = markedUtf16 ? u[0] == 0xFF : u[0] == '<';
        std::wstring text;
        text.reserve(size / 2);
        for (size_t i = markedUtf16 ? 2 : 0; i + 1 < size; i += 2)
            text.push_back(static_cast<wchar_t>(little ? (u[i] | (u[i + 1] << 8)) : ((u[i] << 8) | u[i + 1])));
        return text;
    }
    const UINT declared = CodePageOfEncoding(DeclaredEncoding(bytes, size));
    return Widen(declared ? declared : CP_UTF8, bytes, size);
}

CQTKMarkupThemePart::CQTKMarkupThemePart() : m_pElement(nullptr)
{
}

CQTKMarkupThemePart::~CQTKMarkupThemePart()
{
    if (m_pElement)
        ReleaseMarkupElement(m_pElement);
}

BOOL CQTKMarkupThemePart::LoadFromZip(ZipArchiveHandle* zip, LPCWSTR name, CQTKMarkupContext* context)
{
    if (m_pElement)
        ReleaseMarkupElement(m_pElement);
    m_pElement = nullptr;
    int index = -1;
    ZipEntry entry;
    if (FindZipItem(zip, name, true, &index, &entry) != ZIP_OK)
        return FALSE;
    // The size comes from the archive: an item claiming more than any theme part holds is
    // refused before anything is allocated for it (the size + 1 below cannot wrap).
    if (entry.uncompressedSize > ZIP_MAX_ITEM_SIZE)
        return FALSE;
    std::vector<char> buffer(static_cast<size_t>(entry.uncompressedSize) + 1, 0);
    if (UnzipItemToMemory(zip, index, buffer.data(), entry.uncompressedSize) != ZIP_OK)
        return FALSE;
    const std::wstring text = QTKDecodeMarkupPartText(buffer.data(), static_cast<size_t>(entry.uncompressedSize));
    m_pElement = ParseMarkupText(context, text.c_str());
    return TRUE;
}

SIZE CQTKMarkupThemePart::GetSize(int availableWidth, int availableHeight)
{
    if (!m_pElement)
    {
        SIZE none = {0, 0};
        return none;
    }
    return MeasureMarkupElement(m_pElement, availableWidth, availableHeight);
}

void CQTKMarkupThemePart::RenderPart(CDC* pDC, const RECT& rect)
{
    if (!m_pElement || !pDC)
        return;
    RenderMarkupElement(m_pElement, pDC->GetSafeHdc(), &rect);
}
