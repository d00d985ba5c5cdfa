/*
 * Keeps icon images keyed by command id and width. The manager maps ids to icon sets, each set
 * maps widths to icons, and each icon holds either raster state images or reference-counted vector
 * images (SVG or markup). An icon becomes raster or vector on its first set call, and later set
 * calls of the other kind are refused. Raster handles own or borrow an HICON or HBITMAP, or point
 * at a part of a per-size pool that the manager creates on demand; when pooling is on, Assign
 * copies images into that pool. Shadow and auto-disabled images are built on first request and
 * dropped across the set whenever an icon's normal image changes.
 */
#include <windows.h>

#include <climits>

#include "platform/exceptions.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/draw_helpers.h"
#include "toolkit/base/module_handles.h"
#include "toolkit/base/singletons.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/images/image_pool.h"
#include "toolkit/images/markup_seams.h"
#include "toolkit/images/svg_bridge.h"

IMPLEMENT_DYNAMIC(CQTKImageManager, CQTKCmdTarget)
IMPLEMENT_DYNAMIC(CQTKImageManagerIcon, CQTKCmdTarget)

// ---------------------------------------------------------------------------------------------
// comctl32 version seam

namespace
{
// When non-null, this function is called instead of GetComCtlVersion by QTKImagesComCtlVersion, so
// a caller can force the version every alpha check sees; it is set through
// QTKImagesSetComCtlVersionSeam.
DWORD (*g_comCtlVersion)() = nullptr;

// Hook handed to QTKSingletonInstance when the image manager singleton is requested; its only work
// is to ask for the GDI+ entry table instance.
void TableFirst(CQTKSingletonPointer*)
{
    GdiPlusEntryTableInstance();
}
} // namespace

DWORD QTKImagesComCtlVersion()
{
    return g_comCtlVersion ? g_comCtlVersion() : GetComCtlVersion();
}

void QTKImagesSetComCtlVersionSeam(DWORD (*version)())
{
    // Passing nullptr makes QTKImagesComCtlVersion go back to the real GetComCtlVersion.
    g_comCtlVersion = version;
}

BOOL IsAlphaIconsSupported()
{
    // True from 0x60000 upward, the same bound IsAlphaIcon tests with its < comparison.
    return QTKImagesComCtlVersion() > 0x5FFFF;
}

BOOL IsAlphaIcon(HICON icon)
{
    if (!icon)
        return FALSE;
    // Below that version the icon is still probed, as long as the OS check passes.
    if (QTKImagesComCtlVersion() < 0x60000 && !OsVersionInstance()->IsXPOrLater2())
        return FALSE;
    // GetIconInfo returns bitmaps that the caller must delete; both are deleted below on every
    // path past this call.
    ICONINFO info = {};
    if (!::GetIconInfo(icon, &info))
        return FALSE;
    BOOL result = FALSE;
    if (info.hbmColor)
    {
        // Starts at -1 so that only an explicit report of 1 from PreMultiplyAlphaBitmap, together
        // with returned pixel bits, counts as alpha.
        BOOL report = -1;
        BYTE* bits = nullptr;
        HBITMAP copy = CQTKImageManager::PreMultiplyAlphaBitmap(info.hbmColor, &report, &bits);
        result = report == 1 && bits != nullptr;
        // The premultiplied copy is only a probe and is never kept.
        if (copy)
            ::DeleteObject(copy);
    }
    if (info.hbmColor)
        ::DeleteObject(info.hbmColor);
    if (info.hbmMask)
        ::DeleteObject(info.hbmMask);
    return result;
}

SIZE GetIconSize(HICON icon)
{
    SIZE size = {0, 0};
    ICONINFO info = {};
    if (!icon || !::GetIconInfo(icon, &info))
        return size;
    BITMAP bm = {};
    // Without a color bitmap the mask holds both halves stacked vertically, so the height is
    // halved; for example, a 32x64 mask gives a 32x32 size.
    if (info.hbmMask && ::GetObjectW(info.hbmMask, sizeof(bm), &bm))
    {
        size.cx = bm.bmWidth;
        size.cy = info.hbmColor ? bm.bmHeight : bm.bmHeight / 2;
    }
    if (info.hbmColor)
        ::DeleteObject(info.hbmColor);
    if (info.hbmMask)
        ::DeleteObject(info.hbmMask);
    return size;
}

// ---------------------------------------------------------------------------------------------
// Manager

CQTKImageManager* ImageManagerInstance()
{
    return QTKSingletonInstance<CQTKImageManager, &TableFirst>();
}

CQTKImageManager* ImageManagerFromUnknown(IUnknown* unknown)
{
    if (!unknown)
        return nullptr;
    CCmdTarget* target = CmdTargetFromUnknown(unknown);
    // The pointer is cast only after the runtime class check confirms it is a manager.
    CQTKImageManager* manager = target && target->IsKindOf(RUNTIME_CLASS(CQTKImageManager))
                                    ? static_cast<CQTKImageManager*>(target)
                                    : nullptr;
    // A null unknown returns nullptr, but a non-null unknown that is not a manager raises an
    // invalid-argument exception.
    if (!manager)
        AfxThrowInvalidArgException();
    return manager;
}

CQTKImageManager::CQTKImageManager() = default;

CQTKImageManager::~CQTKImageManager()
{
    RemoveAll();
}

CQTKImageManagerIcon* CQTKImageManager::GetImage(UINT id, int width) const
{
    CQTKImageManagerIconSet* set = nullptr;
    // A missing id and an id mapped to a null set both give nullptr.
    if (!m_mapIconSets.Lookup(id, set) || !set)
        return nullptr;
    // Negative widths clamp to 0, which FindIcon reads as "smallest"; nearest=TRUE lets any other
    // width fall back to the closest stored width.
    return set->FindIcon(width < 0 ? 0 : width, TRUE);
}

BOOL CQTKImageManager::HasImage(UINT id, int width) const
{
    CQTKImageManagerIconSet* set = nullptr;
    if (!m_mapIconSets.Lookup(id, set) || !set)
        return FALSE;
    // Without an exact match (or the 0/1 sentinels), the id still counts if its smallest icon is
    // vector, since vector art can be drawn at any width.
    if (set->FindIcon(width < 0 ? 0 : width, FALSE))
        return TRUE;
    CQTKImageManagerIcon* smallest = set->FindIcon(0, TRUE);
    return smallest && smallest->IsVector();
}

void CQTKImageManager::RemoveAll()
{
    // Sets are freed through InternalRelease rather than delete, after being emptied; pools are
    // plain objects deleted afterwards.
    for (auto& item : m_mapIconSets.Items())
    {
        item.second->RemoveAll();
        item.second->InternalRelease();
    }
    m_mapIconSets.RemoveAll();
    // Pools are freed only after every set is cleared, because clearing owned handles calls Remove
    // on their pool; deleting pools first would leave those parts pointing at freed pools.
    for (auto& item : m_mapResources.Items())
        delete item.second;
    m_mapResources.RemoveAll();
}

void CQTKImageManager::ResetGeneratedImages()
{
    // Drops the shadow and auto-disabled images of every raster icon, so each one is rebuilt the
    // next time it is requested.
    m_mapIconSets.ForEach([](UINT, CQTKImageManagerIconSet* set) { set->ResetGeneratedImages(); });
}

COLORREF CQTKImageManager::SetMaskColor(COLORREF colour)
{
    COLORREF old = m_clrMask;
    m_clrMask = colour;
    return old;
}

// m_nRightToLeftMode: 1 forces right-to-left, 2 follows the DC's layout, and any other value means
// left-to-right.
BOOL CQTKImageManager::IsRightToLeft(CDC* pDC) const
{
    if (m_nRightToLeftMode == 1)
        return TRUE;
    if (m_nRightToLeftMode == 2)
        return IsDCLayoutRTL(pDC);
    return FALSE;
}

CQTKImageManagerResource* CQTKImageManager::GetResource(int width, int height)
{
    // Height goes in the high 16 bits and width in the low 16 bits; for example, width 16 and
    // height 24 give (24 << 16) | 16 = 0x180010.
    const DWORD key = (static_cast<DWORD>(height) << 16) | (static_cast<DWORD>(width) & 0xFFFF);
    CQTKImageManagerResource* pool = nullptr;
    if (!m_mapResources.Lookup(key, pool))
    {
        // One pool per size, created on first use; the manager owns it and deletes it in
        // RemoveAll.
        pool = new CQTKImageManagerResource(this, width, height);
        m_mapResources.SetAt(key, pool);
    }
    return pool;
}

// ---------------------------------------------------------------------------------------------
// Icon set

CQTKImageManagerIconSet::CQTKImageManagerIconSet(UINT id, CQTKImageManager* manager)
    : m_nId(id), m_pImageManager(manager)
{
}

CQTKImageManagerIconSet::~CQTKImageManagerIconSet()
{
    RemoveAll();
}

CQTKImageManagerIcon* CQTKImageManagerIconSet::FindIcon(int width, BOOL nearest) const
{
    if (m_mapIcons.IsEmpty())
        return nullptr;
    CQTKImageManagerIcon* best = nullptr;
    // Widths 0 and 1 are sentinels: 0 returns the icon with the smallest key and 1 the largest,
    // whatever nearest says, so key 1 is never looked up exactly.
    if (width == 0 || width == 1)
    {
        UINT bestKey = 0;
        m_mapIcons.ForEach([&](UINT key, CQTKImageManagerIcon* icon) {
            if (!best || (width == 0 ? key < bestKey : key > bestKey))
            {
                best = icon;
                bestKey = key;
            }
        });
        return best;
    }
    if (m_mapIcons.Lookup(static_cast<UINT>(width), best))
        return best;
    if (!nearest)
        return nullptr;
    best = nullptr;
    UINT bestDistance = 0;
    // Picks the smallest absolute difference, and strict < keeps the first one visited on a tie;
    // for keys 16 and 32 with width 24, both are 8 away and map order decides.
    m_mapIcons.ForEach([&](UINT key, CQTKImageManagerIcon* icon) {
        const int diff = static_cast<int>(key) - width;
        const UINT distance = static_cast<UINT>(diff < 0 ? -diff : diff);
        if (!best || distance < bestDistance)
        {
            best = icon;
            bestDistance = distance;
        }
    });
    return best;
}

CQTKImageManagerIcon* CQTKImageManagerIconSet::GetIcon(int width)
{
    // A negative width becomes a huge unsigned key (-1 becomes 0xFFFFFFFF), so it never collides
    // with ordinary widths, while the icon itself records INT_MAX.
    const UINT key = static_cast<UINT>(width);
    CQTKImageManagerIcon* icon = nullptr;
    if (m_mapIcons.Lookup(key, icon))
        return icon;
    // The height starts as 15 until SetNormalImage replaces width and height with the assigned
    // image's real size.
    icon = new CQTKImageManagerIcon(m_nId, width < 0 ? INT_MAX : width, 15, this);
    m_mapIcons.SetAt(key, icon);
    return icon;
}

CQTKImageManagerIcon* CQTKImageManagerIconSet::GetVectorIcon(int width)
{
    const UINT key = static_cast<UINT>(width);
    CQTKImageManagerIcon* icon = nullptr;
    if (m_mapIcons.Lookup(key, icon))
        return icon;
    // This constructor decides the new icon's kind from the icons already in the set.
    icon = new CQTKImageManagerIcon(m_nId, this);
    m_mapIcons.SetAt(key, icon);
    return icon;
}

void CQTKImageManagerIconSet::RemoveAll()
{
    for (auto& item : m_mapIcons.Items())
    {
        // Every image, including the normal one, is freed before the icon's reference is released.
        item.second->Clear(TRUE);
        item.second->InternalRelease();
    }
    m_mapIcons.RemoveAll();
}

void CQTKImageManagerIconSet::ResetGeneratedImages()
{
    m_mapIcons.ForEach([](UINT, CQTKImageManagerIcon* icon) {
        // Only raster icons carry generated images; vector and undecided icons are left alone.
        if (icon->IsRaster())
        {
            icon->m_images[CQTKImageManagerIcon::ImageShadow].Clear();
            icon->m_images[CQTKImageManagerIcon::ImageDisabledAuto].Clear();
        }
    });
}

// ---------------------------------------------------------------------------------------------
// Icon

CQTKImageManagerIcon::CQTKImageManagerIcon(UINT id, int width, int height, CQTKImageManagerIconSet* set)
    : m_nId(id), m_nKind(KindRaster), m_nWidth(width), m_nHeight(height), m_pIconSet(set)
{
    // Each state handle gets the manager pointer so that Assign can pool images when the manager's
    // m_bPoolImages is set.
    if (set)
        for (auto& image : m_images)
            image.m_pImageManager = set->m_pImageManager;
}

CQTKImageManagerIcon::CQTKImageManagerIcon(UINT id, CQTKImageManagerIconSet* set)
    : m_nId(id), m_nKind(KindUndecided), m_nWidth(0), m_nHeight(0), m_pIconSet(set)
{
    if (set)
    {
        bool raster = false, vector = false;
        // The new icon is not in the map yet, so only its siblings vote: all-raster gives raster,
        // all-vector gives vector, and a mixed or empty set stays undecided.
        set->m_mapIcons.ForEach([&](UINT, CQTKImageManagerIcon* icon) {
            raster = raster || icon->m_nKind == KindRaster;
            vector = vector || icon->m_nKind == KindVector;
        });
        m_nKind = raster && !vector ? KindRaster : vector && !raster ? KindVector : KindUndecided;
    }
}

CQTKImageManagerIcon::~CQTKImageManagerIcon()
{
    Clear(TRUE);
}

SIZE CQTKImageManagerIcon::GetImageSize() const
{
    SIZE none = {0, 0};
    // Vector icons have no fixed pixel size and report 0x0.
    return m_nKind == KindVector ? none : m_images[ImageNormal].GetSize();
}

CQTKImageManagerImageHandle* CQTKImageManagerIcon::GetHotImage()
{
    // Checked and pressed fall back to hot, and hot falls back to normal.
    return m_images[ImageHot].IsEmpty() ? &m_images[ImageNormal] : &m_images[ImageHot];
}

CQTKImageManagerImageHandle* CQTKImageManagerIcon::GetCheckedImage()
{
    return m_images[ImageChecked].IsEmpty() ? GetHotImage() : &m_images[ImageChecked];
}

CQTKImageManagerImageHandle* CQTKImageManagerIcon::GetPressedImage()
{
    return m_images[ImagePressed].IsEmpty() ? GetHotImage() : &m_images[ImagePressed];
}

CQTKImageManagerImageHandle* CQTKImageManagerIcon::GetShadowImage()
{
    // The shadow is built on first request and cached until the generated images are reset.
    if (m_images[ImageShadow].IsEmpty())
        CreateShadowIcon();
    return &m_images[ImageShadow];
}

CQTKImageManagerImageHandle* CQTKImageManagerIcon::GetStateImage(int state)
{
    switch (state)
    {
    case QTK_IMAGESTATE_DISABLED:
        // An explicitly set disabled image wins; otherwise one is generated with -1 colors on
        // first request and cached.
        if (!m_images[ImageDisabled].IsEmpty())
            return &m_images[ImageDisabled];
        if (m_images[ImageDisabledAuto].IsEmpty())
            CreateDisabledIcon(COLORREF(-1), COLORREF(-1));
        return &m_images[ImageDisabledAuto];
    case QTK_IMAGESTATE_HOT:
        return GetHotImage();
    case QTK_IMAGESTATE_CHECKED:
        return GetCheckedImage();
    case QTK_IMAGESTATE_PRESSED:
        return GetPressedImage();
    default:
        return &m_images[ImageNormal];
    }
}

CQTKImageManagerVectorImageHandle CQTKImageManagerIcon::GetVectorImage(int state) const
{
    if (m_nKind != KindVector)
        return CQTKImageManagerVectorImageHandle();
    int slot = VectorNormal;
    switch (state)
    {
    case QTK_IMAGESTATE_DISABLED: slot = VectorDisabled; break;
    case QTK_IMAGESTATE_HOT: slot = VectorHot; break;
    case QTK_IMAGESTATE_CHECKED: slot = VectorChecked; break;
    case QTK_IMAGESTATE_PRESSED: slot = VectorPressed; break;
    default: break;
    }
    // A state without its own vector image falls back to the normal vector image.
    return m_vectorImages[slot].IsEmpty() ? m_vectorImages[VectorNormal] : m_vectorImages[slot];
}

CQTKImageManagerVectorImageHandle CQTKImageManagerIcon::GetNormalVectorImage() const
{
    return m_nKind == KindVector ? m_vectorImages[VectorNormal] : CQTKImageManagerVectorImageHandle();
}

BOOL CQTKImageManagerIcon::HasNormalImage() const
{
    if (m_nKind == KindRaster)
        return !m_images[ImageNormal].IsEmpty();
    if (m_nKind == KindVector)
        return !m_vectorImages[VectorNormal].IsEmpty();
    return FALSE;
}

BOOL CQTKImageManagerIcon::HasDisabledImage() const
{
    if (m_nKind == KindRaster)
        return !m_images[ImageDisabled].IsEmpty() || !m_images[ImageDisabledAuto].IsEmpty();
    if (m_nKind == KindVector)
        return !m_vectorImages[VectorDisabled].IsEmpty();
    return FALSE;
}

BOOL CQTKImageManagerIcon::IsAlphaImage() const
{
    return m_nKind == KindVector ? FALSE : m_images[ImageNormal].IsAlpha();
}

BOOL CQTKImageManagerIcon::IsSvgImage(int state) const
{
    // Undecided icons also reach GetVectorImage, which returns an empty handle for any non-vector
    // icon.
    return m_nKind == KindRaster ? FALSE : GetVectorImage(state).IsSvg();
}

CQTKMarkupContext* CQTKImageManagerIcon::GetMarkupContext()
{
    // Vector and undecided icons create the context on first request; Clear releases it.
    if (m_nKind == KindRaster)
        return nullptr;
    if (!m_pMarkupContext)
        m_pMarkupContext = CreateMarkupContext(nullptr, TRUE);
    return m_pMarkupContext;
}

BOOL CQTKImageManagerIcon::SetNormalImage(const CQTKImageManagerImageHandle& image)
{
    // Refused for vector icons; an undecided icon becomes raster here.
    if (m_nKind == KindVector)
        return FALSE;
    m_nKind = KindRaster;
    // Every state, including the derived ones, is cleared first, so hot or pressed images left
    // over from an earlier normal image do not survive.
    Clear(TRUE);
    m_images[ImageNormal].Assign(image);
    const SIZE size = m_images[ImageNormal].GetSize();
    // The icon's size follows the assigned image, while the key it is stored under in the set
    // stays the same.
    m_nWidth = size.cx;
    m_nHeight = size.cy;
    // Sibling icons drop their generated images too, so they are rebuilt from current data.
    if (m_pIconSet)
        m_pIconSet->ResetGeneratedImages();
    return TRUE;
}

void CQTKImageManagerIcon::SetHotImage(const CQTKImageManagerImageHandle& image)
{
    if (m_nKind == KindVector)
        return;
    m_nKind = KindRaster;
    // Generated images are dropped so they are rebuilt after the hot image changes.
    m_images[ImageShadow].Clear();
    m_images[ImageDisabledAuto].Clear();
    m_images[ImageHot].Assign(image);
}

BOOL CQTKImageManagerIcon::SetVectorImage(const CQTKImageManagerVectorImageHandle& image, int state)
{
    if (m_nKind == KindRaster)
        return FALSE;
    int slot;
    switch (state)
    {
    case QTK_IMAGESTATE_NORMAL: slot = VectorNormal; break;
    case QTK_IMAGESTATE_DISABLED: slot = VectorDisabled; break;
    case QTK_IMAGESTATE_HOT: slot = VectorHot; break;
    case QTK_IMAGESTATE_CHECKED: slot = VectorChecked; break;
    case QTK_IMAGESTATE_PRESSED: slot = VectorPressed; break;
    // An unknown state is rejected before the kind is changed.
    default: return FALSE;
    }
    m_nKind = KindVector;
    m_vectorImages[slot] = image;
    return TRUE;
}

void CQTKImageManagerIcon::Clear(BOOL includingNormal)
{
    // With includingNormal FALSE only the normal raster image is kept; vector images and the
    // markup context are released either way.
    for (int i = 0; i < ImageCount; ++i)
        if (i != ImageNormal || includingNormal)
            m_images[i].Clear();
    for (auto& vector : m_vectorImages)
        vector.Release();
    if (m_pMarkupContext)
        ReleaseMarkupContext(m_pMarkupContext, TRUE);
}

UINT CQTKImageManagerIcon::RenderVectorToBuffer(void* buffer, UINT size, int x, int y, int cx, int cy)
{
    if (m_nKind != KindVector || !m_vectorImages[VectorNormal].IsSvg())
        return 0;
    // Needs 4 bytes per pixel, computed in 64 bits so large sizes cannot overflow, with negative
    // sizes counted as zero; 16x16 needs 1024 bytes.
    const unsigned long long needed = static_cast<unsigned long long>(cx > 0 ? cx : 0) * (cy > 0 ? cy : 0) * 4;
    if (!buffer || size < needed)
        return 0;
    RECT rc = {x, y, x + cx, y + cy};
    // Returns what QTKCopySvgPixels reports; every failed precondition above returns 0.
    return QTKCopySvgPixels(m_vectorImages[VectorNormal].m_pData->m_pSvg, buffer, size, rc);
}

BOOL CQTKImageManagerIcon::RenderVectorPart(void* buffer, int stride, int cx, int cy, const RECT& window)
{
    if (m_nKind != KindVector || !m_vectorImages[VectorNormal].IsSvg())
        return FALSE;
    return QTKRenderSvgPart(m_vectorImages[VectorNormal].m_pData->m_pSvg, buffer, stride, cx, cy, window);
}

// ---------------------------------------------------------------------------------------------
// Image handle

CQTKImageManagerImageHandle::CQTKImageManagerImageHandle() = default;

CQTKImageManagerImageHandle::CQTKImageManagerImageHandle(HICON icon, BOOL borrowed)
{
    m_hIcon = icon;
    // A borrowed handle is forgotten by Clear rather than destroyed.
    m_bOwns = !borrowed;
    // The size is cached here, and IsEmpty depends on it.
    m_szImage = GetExtent();
}

CQTKImageManagerImageHandle::~CQTKImageManagerImageHandle()
{
    Clear();
}

void CQTKImageManagerImageHandle::AttachIcon(HICON icon, BOOL borrowed)
{
    Clear();
    m_hIcon = icon;
    m_bOwns = !borrowed;
    m_szImage = GetExtent();
}

void CQTKImageManagerImageHandle::AttachBitmap(HBITMAP bitmap, BOOL borrowed)
{
    Clear();
    m_hBitmap = bitmap;
    m_bOwns = !borrowed;
    m_szImage = GetExtent();
}

void CQTKImageManagerImageHandle::Clear()
{
    // Only owned resources are destroyed, including removal of an owned pool part from its pool;
    // borrowed ones are just dropped.
    if (m_bOwns)
    {
        if (m_hIcon)
            ::DestroyIcon(m_hIcon);
        if (m_hBitmap)
            ::DeleteObject(m_hBitmap);
        if (m_pPart && m_pPart->pResource)
            m_pPart->pResource->Remove(m_pPart);
    }
    m_hIcon = nullptr;
    m_hBitmap = nullptr;
    m_pBits = nullptr;
    m_pPart = nullptr;
    m_bOwns = FALSE;
}

void CQTKImageManagerImageHandle::Assign(const CQTKImageManagerImageHandle& source)
{
    // Without this guard, Clear would destroy the source before it is copied.
    if (&source == this)
        return;
    Clear();
    // Pooling path: the pixels go into the pool for this size, and this handle keeps only the
    // returned part.
    if (m_pImageManager && !source.IsEmpty() && m_pImageManager->m_bPoolImages)
    {
        const SIZE size = source.GetSize();
        CQTKImageManagerResource* pool = m_pImageManager->GetResource(size.cx, size.cy);
        if (source.m_pPart)
        {
            // A pooled source is first copied into a local handle, and that copy is added to the
            // pool; the local handle frees its own copy when it goes out of scope.
            CQTKImageManagerImageHandle temporary;
            temporary.Assign(source);
            m_pPart = pool->Add(&temporary);
        }
        else
        {
            m_pPart = pool->Add(const_cast<CQTKImageManagerImageHandle*>(&source));
        }
    }
    else if (source.m_hIcon)
    {
        // A copy is taken so this handle can destroy it without touching the source.
        m_hIcon = ::CopyIcon(source.m_hIcon);
    }
    else if (source.m_hBitmap)
    {
        BYTE* bits = nullptr;
        m_hBitmap = CopyAlphaBitmap(source.m_hBitmap, &bits);
        // The bits pointer is kept only when the source had cached bits of its own.
        if (source.m_pBits)
            m_pBits = bits;
    }
    else if (source.m_pPart && source.m_pPart->pResource)
    {
        // This handle is not pooling but the source lives in a pool, so its pixels are extracted
        // from that pool into this handle.
        source.m_pPart->pResource->ExtractImage(this, source.m_pPart);
    }
    // Every path leaves the result owned, and the size is copied from the source instead of being
    // measured.
    m_bOwns = TRUE;
    m_szImage = source.m_szImage;
}

SIZE CQTKImageManagerImageHandle::GetExtent() const
{
    SIZE size = {0, 0};
    // Pooled parts report the pool's extent.
    if (m_pPart && m_pPart->pResource)
        return m_pPart->pResource->GetExtent();
    if (m_hIcon)
        return GetIconSize(m_hIcon);
    BITMAP bm = {};
    if (m_hBitmap && ::GetObjectW(m_hBitmap, sizeof(bm), &bm))
    {
        size.cx = bm.bmWidth;
        size.cy = bm.bmHeight;
    }
    return size;
}

HBITMAP CQTKImageManagerImageHandle::GetBitmap() const
{
    if (m_hBitmap)
        return m_hBitmap;
    // A pooled part returns the pool's shared color strip rather than a bitmap of its own.
    if (m_pPart && m_pPart->pResource)
        return m_pPart->pResource->GetColorStrip();
    return nullptr;
}

BYTE* CQTKImageManagerImageHandle::GetBits()
{
    if (m_pBits)
        return m_pBits;
    if (!m_hBitmap)
        return nullptr;
    BYTE* bits = nullptr;
    // On the first call the bitmap is swapped for a premultiplied copy and its bits are cached;
    // Clear frees the old bitmap if owned, and later calls return the cached pointer.
    HBITMAP copy = CQTKImageManager::PreMultiplyAlphaBitmap(m_hBitmap, nullptr, &bits);
    if (!copy || !bits)
    {
        if (copy)
            ::DeleteObject(copy);
        return nullptr;
    }
    Clear();
    m_hBitmap = copy;
    m_pBits = bits;
    m_bOwns = TRUE;
    m_szImage = GetExtent();
    return m_pBits;
}

BOOL CQTKImageManagerImageHandle::IsEmpty() const
{
    // A handle is empty when it holds nothing, or when its cached size is 0x0 even though a handle
    // is set.
    return (!m_hIcon && !m_hBitmap && !m_pPart) || (m_szImage.cx == 0 && m_szImage.cy == 0);
}

BOOL CQTKImageManagerImageHandle::IsAlpha() const
{
    // Any raw bitmap counts as alpha, an icon never does, and a pooled part uses its bAlpha flag.
    return m_hBitmap != nullptr || (m_pPart && m_pPart->bAlpha);
}

HICON CQTKImageManagerImageHandle::CreateDpiScaledIcon(int thresholdDpi) const
{
    if (!m_hIcon)
        return nullptr;
    // The target width comes from the DPI scaler, with thresholdDpi 0 meaning 96.
    return ScaleIcon(m_hIcon, m_szImage.cx, m_szImage.cy,
                     DpiScalerInstance()->ScaleHorizontal(static_cast<int>(m_szImage.cx),
                                                          thresholdDpi ? thresholdDpi : 96));
}

// ---------------------------------------------------------------------------------------------
// Vector handles

namespace
{
CQTKImageManagerVectorImageData* MakeMarkupData(CQTKMarkupContext* context, IStream* stream)
{
    LARGE_INTEGER zero = {};
    // The stream is rewound before parsing; any failure leaves the handle empty.
    if (!stream || FAILED(stream->Seek(zero, STREAM_SEEK_SET, nullptr)))
        return nullptr;
    CQTKMarkupUIElement* element = ParseMarkupStream(context, stream);
    if (!element)
        return nullptr;
    CQTKImageManagerVectorImageData* data = new CQTKImageManagerVectorImageData;
    data->m_nKind = CQTKImageManagerVectorImageData::Markup;
    data->m_pContext = context;
    data->m_pElement = element;
    data->m_pStream = stream;
    // The data keeps its own stream reference, which Release drops.
    stream->AddRef();
    return data;
}

CQTKImageManagerVectorImageData* MakeSvgData(IStream* stream)
{
    LARGE_INTEGER zero = {};
    if (!stream || FAILED(stream->Seek(zero, STREAM_SEEK_SET, nullptr)))
        return nullptr;
    CQTKSvgImage* svg = QTKLoadSvgImage(stream);
    if (!svg)
        return nullptr;
    CQTKImageManagerVectorImageData* data = new CQTKImageManagerVectorImageData;
    data->m_nKind = CQTKImageManagerVectorImageData::Svg;
    data->m_pSvg = svg;
    data->m_pStream = stream;
    stream->AddRef();
    return data;
}

IStream* StreamOverMemory(HGLOBAL memory)
{
    IStream* stream = nullptr;
    // With TRUE, the stream takes ownership of the memory; on failure the memory is freed here, so
    // it is consumed in every case.
    if (!memory || FAILED(::CreateStreamOnHGlobal(memory, TRUE, &stream)) || !stream)
    {
        if (memory)
            ::GlobalFree(memory);
        return nullptr;
    }
    return stream;
}
} // namespace

CQTKImageManagerVectorImageHandle::CQTKImageManagerVectorImageHandle(CQTKMarkupContext* context, IStream* stream)
    : m_pData(MakeMarkupData(context, stream))
{
}

CQTKImageManagerVectorImageHandle::CQTKImageManagerVectorImageHandle(IStream* stream) : m_pData(MakeSvgData(stream))
{
}

CQTKImageManagerVectorImageHandle::CQTKImageManagerVectorImageHandle(CQTKMarkupContext* context, HGLOBAL memory)
{
    if (IStream* stream = StreamOverMemory(memory))
    {
        m_pData = MakeMarkupData(context, stream);
        // The local reference is dropped, because the data took its own.
        stream->Release();
    }
}

CQTKImageManagerVectorImageHandle::CQTKImageManagerVectorImageHandle(HGLOBAL memory)
{
    if (IStream* stream = StreamOverMemory(memory))
    {
        m_pData = MakeSvgData(stream);
        stream->Release();
    }
}

CQTKImageManagerVectorImageHandle::CQTKImageManagerVectorImageHandle(const CQTKImageManagerVectorImageHandle& other)
    : m_pData(other.m_pData)
{
    // Copies share one data block and raise its reference count.
    if (m_pData)
        ++m_pData->m_nRef;
}

CQTKImageManagerVectorImageHandle& CQTKImageManagerVectorImageHandle::operator=(
    const CQTKImageManagerVectorImageHandle& other)
{
    // The count is raised before Release, so self-assignment never frees the shared data.
    if (other.m_pData)
        ++other.m_pData->m_nRef;
    Release();
    m_pData = other.m_pData;
    return *this;
}

CQTKImageManagerVectorImageHandle::~CQTKImageManagerVectorImageHandle()
{
    Release();
}

void CQTKImageManagerVectorImageHandle::Release()
{
    CQTKImageManagerVectorImageData* data = m_pData;
    m_pData = nullptr;
    // The handle detaches first; the data and its resources are freed only when the last reference
    // is released.
    if (!data || --data->m_nRef > 0)
        return;
    if (data->m_pElement)
        ReleaseMarkupElement(data->m_pElement);
    if (data->m_pSvg)
        QTKDestroySvgImage(data->m_pSvg);
    if (data->m_hGlobal)
        ::GlobalFree(data->m_hGlobal);
    if (data->m_pStream)
        data->m_pStream->Release();
    delete data;
}

void CQTKImageManagerVectorImageHandle::Draw(CDC* pDC, int x, int y, int cx, int cy) const
{
    if (!m_pData)
        return;
    RECT rc = {x, y, x + cx, y + cy};
    if (m_pData->m_nKind == CQTKImageManagerVectorImageData::Svg)
    {
        // SVG is drawn only with a valid DC, while markup is rendered even when the HDC is null.
        if (pDC && pDC->GetSafeHdc())
            QTKDrawSvgImage(m_pData->m_pSvg, pDC->GetSafeHdc(), rc);
        return;
    }
    RenderMarkupElement(m_pData->m_pElement, pDC ? pDC->GetSafeHdc() : nullptr, &rc);
}
