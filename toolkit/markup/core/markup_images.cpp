// The image base, the GDI back end's image (always one icon of an image manager), the nesting
// bound of markup image files and the path rule for image sources.
#include "toolkit/markup/core/markup_images.h"

#include <cwchar>
#include <cwctype>
#include <map>
#include <string>

#include "platform/gdi.h"
#include "toolkit/base/locks.h"
#include "toolkit/base/resource_manager.h"
#include "toolkit/base/stream_sources.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/images/markup_seams.h"
#include "toolkit/markup/core/markup_context.h"

IMPLEMENT_DYNAMIC(CQTKMarkupDeviceDependentImage, CObject)
IMPLEMENT_DYNAMIC(CQTKMarkupGdiImage, CQTKMarkupDeviceDependentImage)

namespace
{
// Private contexts of markup image files and how deep each one sits. Contexts belong to one
// thread each; the lock only keeps the map itself whole.
CriticalSectionWrapper g_nestingLock;
std::map<CQTKMarkupContext*, int>& NestingMap()
{
    static std::map<CQTKMarkupContext*, int>* map = new std::map<CQTKMarkupContext*, int>;
    return *map;
}

BOOL IsSeparator(WCHAR c)
{
    return c == L'\\' || c == L'/';
}

// The last n characters of text equal suffix (ASCII letters, any case).
BOOL EndsWithNoCase(LPCWSTR text, LPCWSTR suffix)
{
    const size_t length = ::wcslen(text), n = ::wcslen(suffix);
    if (length < n)
        return FALSE;
    return ::_wcsicmp(text + length - n, suffix) == 0;
}

// Whether one path component [begin, end) is a reserved device name: the name before its first
// dot or colon, trailing blanks dropped, is CON, PRN, AUX, NUL, CONIN$, CONOUT$, or COM or LPT
// with one digit (superscript one to three included), in any case ("nul.txt", "COM1:", "lpt1 ").
BOOL IsDosDeviceName(LPCWSTR begin, LPCWSTR end)
{
    LPCWSTR stem = begin;
    while (stem < end && *stem != L'.' && *stem != L':')
        ++stem;
    while (stem > begin && stem[-1] == L' ')
        --stem;
    const size_t length = static_cast<size_t>(stem - begin);
    static const LPCWSTR kNames[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
    for (LPCWSTR name : kNames) {
        if (::wcslen(name) == length && ::_wcsnicmp(begin, name, length) == 0)
            return TRUE;
    }
    if (length != 4 || (::_wcsnicmp(begin, L"COM", 3) != 0 && ::_wcsnicmp(begin, L"LPT", 3) != 0))
        return FALSE;
    const WCHAR digit = begin[3];
    return (digit >= L'0' && digit <= L'9') || digit == L'\u00b9' || digit == L'\u00b2' || digit == L'\u00b3';
}

// A bitmap handed to the manager as one icon of command id 0; the bitmap is deleted afterwards.
BOOL AddBitmapAsIcon(CQTKImageManager* manager, HBITMAP bitmap, BOOL alpha)
{
    if (!bitmap)
        return FALSE;
    CBitmap strip;
    strip.Attach(bitmap);
    const BOOL added = manager->SetIconsFromBitmap(&strip, nullptr, 1, 0, 0, QTK_IMAGESTATE_NORMAL, alpha);
    strip.DeleteObject();
    return added;
}
}  // namespace

BOOL IsNetworkOrDevicePath(LPCWSTR path)
{
    if (!path)
        return FALSE;
    // Two leading separators: a share (\\server\share) or a device namespace (\\?\, \\.\).
    if (IsSeparator(path[0]) && IsSeparator(path[1]))
        return TRUE;
    // The object-manager prefix \??\ reaches the same places.
    if (IsSeparator(path[0]) && path[1] == L'?' && path[2] == L'?' && IsSeparator(path[3]))
        return TRUE;
    // A reserved device name opens the device in whatever folder it is written.
    for (LPCWSTR part = path; *part;) {
        LPCWSTR end = part;
        while (*end && !IsSeparator(*end))
            ++end;
        if (IsDosDeviceName(part, end))
            return TRUE;
        part = *end ? end + 1 : end;
    }
    return FALSE;
}

CQTKMarkupContext* CreateMarkupImageContext(CQTKMarkupContext* parent)
{
    int depth = 1;
    {
        CriticalSectionScope scope(g_nestingLock);
        auto found = parent ? NestingMap().find(parent) : NestingMap().end();
        if (found != NestingMap().end())
            depth = found->second + 1;
    }
    if (depth > QTK_MARKUP_IMAGE_MAX_NESTING)
        return nullptr;
    CQTKMarkupContext* context = CreateMarkupContext(nullptr, FALSE);
    if (context) {
        CriticalSectionScope scope(g_nestingLock);
        NestingMap()[context] = depth;
    }
    return context;
}

void ReleaseMarkupImageContext(CQTKMarkupContext*& context)
{
    if (!context)
        return;
    {
        CriticalSectionScope scope(g_nestingLock);
        NestingMap().erase(context);
    }
    ReleaseMarkupContext(context, TRUE);
    context = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Base

CQTKMarkupDeviceDependentImage::CQTKMarkupDeviceDependentImage(IQTKMarkupDeviceDependentImageSite* site)
    : m_pSite(site)
{
}

CQTKMarkupDeviceDependentImage::~CQTKMarkupDeviceDependentImage() = default;

void CQTKMarkupDeviceDependentImage::Release()
{
    if (--m_nRef == 0)
        delete this;
}

CQTKMarkupContext* CQTKMarkupDeviceDependentImage::GetSiteContext() const
{
    return m_pSite ? m_pSite->GetMarkupContext() : nullptr;
}

BOOL CQTKMarkupDeviceDependentImage::GetMaskColor(COLORREF* color) const
{
    CQTKMarkupContext* context = GetSiteContext();
    if (!context || !color)
        return FALSE;
    *color = context->GetImageMaskColor();
    return TRUE;
}

CQTKImageManager* CQTKMarkupDeviceDependentImage::CreateImageManager() const
{
    CQTKImageManager* manager = new CQTKImageManager();
    if (CQTKMarkupContext* context = GetSiteContext())
        manager->SetMaskColor(context->GetImageMaskColor());
    return manager;
}

// ---------------------------------------------------------------------------------------------
// GDI image

CQTKMarkupGdiImage::CQTKMarkupGdiImage(IQTKMarkupDeviceDependentImageSite* site)
    : CQTKMarkupDeviceDependentImage(site)
{
}

CQTKMarkupGdiImage::~CQTKMarkupGdiImage()
{
    ReleaseIcon();
    ReleasePrivateContext();
}

void CQTKMarkupGdiImage::ReleaseIcon()
{
    // The icon first: it lives in the manager's icon sets.
    if (m_pIcon)
        m_pIcon->InternalRelease();
    m_pIcon = nullptr;
    if (m_pImageManager)
        m_pImageManager->InternalRelease();
    m_pImageManager = nullptr;
}

void CQTKMarkupGdiImage::ReleasePrivateContext()
{
    ReleaseMarkupImageContext(m_pPrivateContext);
}

void CQTKMarkupGdiImage::LoadFile(LPCWSTR source, LPCWSTR path, int width)
{
    if (IsNetworkOrDevicePath(path))
        return;
    m_pImageManager = CreateImageManager();
    if (EndsWithNoCase(path, L"ico")) {
        m_pImageManager->SetIconsFromIcoFile(path, 0, 0, 0, QTK_IMAGESTATE_NORMAL);
    }
    else if (EndsWithNoCase(path, L"xaml") || EndsWithNoCase(path, L"svg")) {
        const BOOL markup = EndsWithNoCase(path, L"xaml");
        if (markup) {
            ReleasePrivateContext();
            m_pPrivateContext = CreateMarkupImageContext(GetSiteContext());
            if (!m_pPrivateContext)
                return;
        }
        StreamSource parsed;
        IStream* stream = nullptr;
        if (SUCCEEDED(ParseStreamUrl(source, &parsed, nullptr)) && !IsNetworkOrDevicePath(parsed.path) &&
            SUCCEEDED(OpenStreamSource(&parsed, &stream)) && stream) {
            CQTKImageManagerVectorImageHandle handle = markup
                                                           ? CQTKImageManagerVectorImageHandle(m_pPrivateContext, stream)
                                                           : CQTKImageManagerVectorImageHandle(stream);
            m_pImageManager->SetVectorIcon(handle, 0, width < 0 ? 0 : width, QTK_IMAGESTATE_NORMAL);
        }
        if (stream)
            stream->Release();
    }
    else {
        BOOL alpha = FALSE;
        AddBitmapAsIcon(m_pImageManager, CQTKImageManager::LoadBitmapFromFile(path, &alpha), alpha);
    }
}

void CQTKMarkupGdiImage::LoadResource(LPCWSTR name, int width)
{
    LPCWSTR resource = name[0] == L'#' ? MAKEINTRESOURCEW(::_wtoi(name + 1) & 0xFFFF) : name;
    m_pImageManager = CreateImageManager();
    BOOL alpha = FALSE;
    HBITMAP bitmap = nullptr;
    if (HMODULE module = ToolkitResourceModule())
        bitmap = CQTKImageManager::LoadBitmapFromResource(module, resource, &alpha);
    if (!bitmap)
        bitmap = CQTKImageManager::LoadBitmapFromAppResources(resource, &alpha);
    if (bitmap)
        AddBitmapAsIcon(m_pImageManager, bitmap, alpha);
    else
        m_pImageManager->SetIconFromResource(resource, 0, 0, 0, QTK_IMAGESTATE_NORMAL);
    (void)width;
}

BOOL CQTKMarkupGdiImage::Load(LPCWSTR source, int width, int height)
{
    ReleaseIcon();
    m_nWidth = m_nHeight = 0;
    if (!source)
        return FALSE;
    if (::wcsncmp(source, L"file://", 7) == 0) {
        LoadFile(source, source + 7, width);
        if (m_pImageManager)
            m_pIcon = m_pImageManager->GetImage(0, width);
    }
    else if (::wcsncmp(source, L"res://", 6) == 0) {
        LoadResource(source + 6, width);
        m_pIcon = m_pImageManager->GetImage(0, width);
    }
    else {
        // A command id: the leading number, as _wtoi reads it ("12abc" is 12).
        CQTKMarkupContext* context = GetSiteContext();
        m_pImageManager = context ? context->GetImageManager() : ImageManagerInstance();
        if (m_pImageManager) {
            m_pImageManager->InternalAddRef();
            m_pIcon = m_pImageManager->GetImage(static_cast<UINT>(::_wtoi(source)), width);
        }
    }
    if (!m_pIcon)
        return FALSE;
    m_pIcon->InternalAddRef();
    if (m_pIcon->IsVector()) {
        m_nWidth = width;
        m_nHeight = height;
    }
    else {
        m_nWidth = m_pIcon->GetWidth();
        m_nHeight = m_pIcon->GetHeight();
    }
    return TRUE;
}
