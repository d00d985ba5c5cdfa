#include "toolkit/images/markup_theme_part.h"

#include "toolkit/images/markup_seams.h"
#include "toolkit/images/theme_zip.h"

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
    std::vector<wchar_t> text(1, 0);
    const int length = ::MultiByteToWideChar(CP_THREAD_ACP, 0, buffer.data(), -1, nullptr, 0);
    if (length > 0)
    {
        text.assign(static_cast<size_t>(length), 0);
        ::MultiByteToWideChar(CP_THREAD_ACP, 0, buffer.data(), -1, text.data(), length);
    }
    m_pElement = ParseMarkupText(context, text.data());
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
