/*
 * Keeps one process-wide GDI font or brush handle per distinct description and shares it among
 * holders by reference count. A cache's Acquire looks up the LOGFONTW (face name lowered first) or
 * the LOGBRUSH in a hash map under the cache's lock. It either adds a reference to the existing
 * entry or creates the handle and an entry that starts with one reference. CQTKFont and CQTKBrush
 * each hold at most one entry through m_pShared. ReleaseShared drops that reference under the same
 * lock and, at zero, takes the entry out of the map, deletes the handle and frees the entry. A
 * cache that is destroyed first detaches its entries, so each entry's last holder deletes it
 * alone.
 */
#include "toolkit/base/font_cache.h"

#include "toolkit/base/singletons.h"

#include <cstring>

// Mixes each word with its position so that equal words in different slots hash differently. An
// empty list gives 0. Example for the single word {5}: (5 + 0) * 1 + 0xFFFFFFFA * 2 wraps to 5 +
// 0xFFFFFFF4 = 0xFFFFFFF9.
DWORD QTKHashWords(const DWORD* values, size_t count)
{
    DWORD hash = 0;
    for (size_t i = 0; i < count; ++i)
        hash += (values[i] + static_cast<DWORD>(i)) * static_cast<DWORD>(i + 1) +
                (~values[i]) * static_cast<DWORD>(i + 2);
    return hash;
}

DWORD QTKHashLogBrush(const LOGBRUSH& lb)
{
    // Uses the same three fields that QTKBrushKeyEqual compares, so equal keys always hash
    // equally. The hatch value is truncated to 32 bits here.
    const DWORD words[3] = {lb.lbStyle, lb.lbColor, static_cast<DWORD>(lb.lbHatch)};
    return QTKHashWords(words, 3);
}

DWORD QTKHashLogFont(const LOGFONTW& lf)
{
    DWORD words[7];
    words[0] = static_cast<DWORD>(lf.lfHeight);
    words[1] = static_cast<DWORD>(lf.lfWidth);
    words[2] = static_cast<DWORD>(lf.lfEscapement);
    words[3] = static_cast<DWORD>(lf.lfOrientation);
    words[4] = static_cast<DWORD>(lf.lfWeight);
    // Copies the eight one-byte LOGFONTW fields that follow lfWeight, from lfItalic through
    // lfPitchAndFamily, as two words.
    std::memcpy(&words[5], &lf.lfItalic, 8);
    DWORD hash = QTKHashWords(words, 7);
    DWORD face[LF_FACESIZE];
    size_t n = 0;
    // Hashes only the face name up to its terminator, at most LF_FACESIZE characters, so bytes
    // left over after the null never change the key.
    while (n < LF_FACESIZE && lf.lfFaceName[n])
    {
        face[n] = lf.lfFaceName[n];
        ++n;
    }
    return hash + QTKHashWords(face, n);
}

bool QTKFontKeyEqual::operator()(const LOGFONTW& a, const LOGFONTW& b) const
{
    // Compares the same fields that QTKHashLogFont reads. wcsncmp stops at the terminator, so
    // trailing bytes after the face name never split equal fonts.
    return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfEscapement == b.lfEscapement &&
           a.lfOrientation == b.lfOrientation && a.lfWeight == b.lfWeight && std::memcmp(&a.lfItalic, &b.lfItalic, 8) == 0 &&
           wcsncmp(a.lfFaceName, b.lfFaceName, LF_FACESIZE) == 0;
}

bool QTKBrushKeyEqual::operator()(const LOGBRUSH& a, const LOGBRUSH& b) const
{
    return a.lbStyle == b.lbStyle && a.lbColor == b.lbColor && a.lbHatch == b.lbHatch;
}

BOOL CQTKCachedGdiObjectReferenceBase::DeleteObject()
{
    // An entry with no object or no handle counts as already deleted and reports success.
    if (m_pObject && m_pObject->m_hObject)
        return m_pObject->DeleteObject();
    return TRUE;
}

// ---------------------------------------------------------------- caches

namespace
{
// Makes lookups ignore case, so "Arial" and "arial" share one entry. The last slot is forced to
// null first, so wcslen cannot run past the array.
void LowerFaceName(LOGFONTW& lf)
{
    lf.lfFaceName[LF_FACESIZE - 1] = 0;
    DWORD length = static_cast<DWORD>(wcslen(lf.lfFaceName));
    if (length)
        ::CharLowerBuffW(lf.lfFaceName, length);
}
} // namespace

CQTKFontCache::CQTKFontCache()
{
}

CQTKFontCache::~CQTKFontCache()
{
    // Each entry whose back pointer is cleared here takes ReleaseShared's cache-less path, which
    // deletes the handle and the entry without touching this map.
    WriteLockScope lock(this);
    // Holders that outlive the cache delete their handle themselves at their last release.
    for (auto& entry : m_map)
        entry.second->m_pCache = nullptr;
    m_map.clear();
}

CQTKCachedFontReference* CQTKFontCache::Acquire(const LOGFONTW& source)
{
    // The lowered copy serves as the lookup key, the stored descriptor and the description handed
    // to CreateFontIndirectW.
    LOGFONTW lf = source;
    LowerFaceName(lf);
    WriteLockScope lock(this);
    auto it = m_map.find(lf);
    if (it != m_map.end())
    {
        ::InterlockedIncrement(&it->second->m_nReferences);
        return it->second;
    }
    HFONT font = ::CreateFontIndirectW(&lf);
    // A failed creation leaves the map unchanged, and the caller gets nullptr with no reference to
    // release.
    if (!font)
        return nullptr;
    // A new entry starts with one reference, set by its constructor, and that reference belongs to
    // the caller.
    auto* ref = new CQTKCachedFontReference();
    ref->m_object.Attach(font);
    ref->m_descriptor.nUseCount = 0;
    ref->m_descriptor.lf = lf;
    ref->m_pCache = this;
    m_map[lf] = ref;
    return ref;
}

// descriptor must be the QTKLOGFONTDESCRIPTOR of an entry in this cache. Its stored, already
// lowered key finds the map slot. Only the map link is removed; the entry itself is left to the
// caller.
void CQTKFontCache::Remove(const void* descriptor)
{
    WriteLockScope lock(this);
    const auto* d = static_cast<const QTKLOGFONTDESCRIPTOR*>(descriptor);
    auto it = m_map.find(d->lf);
    if (it != m_map.end())
        m_map.erase(it);
}

size_t CQTKFontCache::GetCount()
{
    // Counts the distinct font descriptions currently held, not the references to them.
    WriteLockScope lock(this);
    return m_map.size();
}

CQTKBrushCache::CQTKBrushCache()
{
}

CQTKBrushCache::~CQTKBrushCache()
{
    WriteLockScope lock(this);
    for (auto& entry : m_map)
        entry.second->m_pCache = nullptr;
    m_map.clear();
}

CQTKCachedBrushReference* CQTKBrushCache::Acquire(const LOGBRUSH& lb)
{
    WriteLockScope lock(this);
    auto it = m_map.find(lb);
    if (it != m_map.end())
    {
        ::InterlockedIncrement(&it->second->m_nReferences);
        return it->second;
    }
    HBRUSH brush = ::CreateBrushIndirect(&lb);
    if (!brush)
        return nullptr;
    auto* ref = new CQTKCachedBrushReference();
    ref->m_object.Attach(brush);
    ref->m_descriptor.nUseCount = 0;
    ref->m_descriptor.lb = lb;
    ref->m_pCache = this;
    m_map[lb] = ref;
    return ref;
}

void CQTKBrushCache::Remove(const void* descriptor)
{
    WriteLockScope lock(this);
    const auto* d = static_cast<const QTKLOGBRUSHDESCRIPTOR*>(descriptor);
    auto it = m_map.find(d->lb);
    if (it != m_map.end())
        m_map.erase(it);
}

size_t CQTKBrushCache::GetCount()
{
    WriteLockScope lock(this);
    return m_map.size();
}

CQTKFontCache* FontCacheInstance()
{
    return QTKSingletonInstance<CQTKFontCache>();
}

CQTKBrushCache* BrushCacheInstance()
{
    return QTKSingletonInstance<CQTKBrushCache>();
}

// ---------------------------------------------------------------- holders

const void* CQTKGdiObject::GetDescriptor() const
{
    return m_pShared ? m_pShared->GetDescriptor() : nullptr;
}

BOOL CQTKGdiObject::ReleaseShared()
{
    BOOL result = TRUE;
    // m_pShared is cleared before anything else, so this holder no longer points at the entry even
    // if this call deletes it.
    if (CQTKCachedGdiObjectReferenceBase* ref = m_pShared)
    {
        m_pShared = nullptr;
        LONG remaining;
        if (CQTKGdiObjectCacheBase* cache = ref->m_pCache)
        {
            WriteLockScope lock(cache);
            // The decrement and the removal happen together under the cache lock. Otherwise a
            // concurrent Acquire could find an entry whose count has already reached zero.
            remaining = ::InterlockedDecrement(&ref->m_nReferences);
            if (remaining == 0)
            {
                cache->Remove(ref->GetDescriptor());
                result = ref->DeleteObject();
            }
        }
        else
        {
            remaining = ::InterlockedDecrement(&ref->m_nReferences);
            if (remaining == 0)
                result = ref->DeleteObject();
        }
        // The entry is freed outside the lock, and only after it has left the map.
        if (remaining == 0)
            delete ref;
    }
    // After the shared reference is gone, the holder's own object is deleted too if it has a
    // handle. That result, when present, replaces the result of the shared release.
    m_bUseCounted = FALSE;
    CGdiObject* own = GetOwnObject();
    if (own && own->m_hObject)
        return own->DeleteObject();
    return result;
}

void CQTKGdiObject::ReplaceShared(CQTKCachedGdiObjectReferenceBase* next)
{
    // The previous reference is released before next is installed. When next is the same entry,
    // Acquire has already counted it, so the release leaves it alive. Example: the count goes 1 to
    // 2 on re-acquire, then back to 1.
    CQTKCachedGdiObjectReferenceBase* previous = m_pShared;
    const BOOL wasCounted = m_bUseCounted;
    // Release the previous reference (and only it: the new one is already counted).
    m_pShared = previous;
    if (previous)
        ReleaseShared();
    m_pShared = next;
    // The use-count flag survives only when the same live entry is re-acquired; ReleaseShared
    // reset it, and a new entry starts uncounted.
    m_bUseCounted = (previous == next && next) ? wasCounted : FALSE;
}

CGdiObject* CQTKGdiObject::GetMfcObject() const
{
    // Prefers the shared cache object and falls back to the holder's own object, so the result is
    // never null.
    if (m_pShared)
        return m_pShared->m_pObject;
    return const_cast<CQTKGdiObject*>(this)->GetOwnObject();
}

HGDIOBJ CQTKGdiObject::GetHandleOrNull() const
{
    CGdiObject* object = GetMfcObject();
    return object ? object->m_hObject : nullptr;
}

void CQTKGdiObject::CountDescriptorUse()
{
    // Each holder counts its descriptor at most once, and only while it holds an entry.
    if (m_bUseCounted || !m_pShared)
        return;
    // The descriptor starts with the back pointer and the use count in both forms.
    auto* d = static_cast<QTKLOGBRUSHDESCRIPTOR*>(const_cast<void*>(m_pShared->GetDescriptor()));
    ::InterlockedIncrement(&d->nUseCount);
    m_bUseCounted = TRUE;
}

CQTKFont::CQTKFont() : m_hCachedHandle(nullptr)
{
    ZeroMemory(&m_lfCached, sizeof(m_lfCached));
}

CQTKFont::~CQTKFont()
{
    ReleaseShared();
}

BOOL CQTKFont::AcquireFromLogFont(const LOGFONTW& lf)
{
    // On failure the holder's current reference is still released by ReplaceShared, and the holder
    // is left holding nothing.
    CQTKCachedFontReference* ref = FontCacheInstance()->Acquire(lf);
    ReplaceShared(ref);
    return ref != nullptr;
}

BOOL CQTKFont::AcquirePointFont(int pointSize, LPCWSTR face, CDC* pDC)
{
    LOGFONTW lf = {};
    lf.lfCharSet = DEFAULT_CHARSET;
    // pointSize is taken in tenths of a point and converted below.
    lf.lfHeight = pointSize;
    if (face)
        wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    // The attribute DC is tried first, then the output DC, then the screen DC, which is released
    // again before returning.
    HDC hdc = pDC ? pDC->m_hAttribDC : nullptr;
    if (pDC && !hdc)
        hdc = pDC->m_hDC;
    HDC screen = nullptr;
    if (!hdc)
        hdc = screen = ::GetDC(nullptr);
    // Converts tenths of a point to device pixels. Example: 120 at 96 dpi gives 96 * 120 / 720 =
    // 16.
    POINT pt = {0, ::GetDeviceCaps(hdc, LOGPIXELSY) * lf.lfHeight / 720};
    POINT origin = {0, 0};
    ::DPtoLP(hdc, &pt, 1);
    ::DPtoLP(hdc, &origin, 1);
    // Converting both the point and the origin and taking their difference cancels any window or
    // viewport offset. The negative height asks for character height rather than cell height, for
    // example -16.
    lf.lfHeight = -std::abs(static_cast<int>(pt.y - origin.y));
    if (screen)
        ::ReleaseDC(nullptr, screen);
    return AcquireFromLogFont(lf);
}

int CQTKFont::QueryLogFont(LOGFONTW* lf)
{
    HFONT h = static_cast<HFONT>(GetHandleOrNull());
    // Repeated queries on the same handle are answered from the stored copy without calling GDI.
    if (h && h == m_hCachedHandle)
    {
        *lf = m_lfCached;
        return sizeof(LOGFONTW);
    }
    // A null handle or a failed GetObjectW returns 0, and the stored copy is left unchanged.
    int got = ::GetObjectW(h, sizeof(LOGFONTW), lf);
    if (got)
    {
        m_hCachedHandle = h;
        m_lfCached = *lf;
    }
    return got;
}

CQTKBrush::CQTKBrush()
{
}

CQTKBrush::~CQTKBrush()
{
    ReleaseShared();
}

BOOL CQTKBrush::AcquireFromLogBrush(const LOGBRUSH& lb)
{
    CQTKCachedBrushReference* ref = BrushCacheInstance()->Acquire(lb);
    ReplaceShared(ref);
    return ref != nullptr;
}

BOOL CQTKBrush::AcquireSolid(COLORREF color)
{
    // Solid brushes use hatch 0 so that every request for a colour gives the same key.
    LOGBRUSH lb = {BS_SOLID, color, 0};
    return AcquireFromLogBrush(lb);
}

BOOL CQTKBrush::AcquirePattern(CBitmap* pBitmap)
{
    // A missing bitmap or bitmap handle drops the current reference and reports failure.
    if (!pBitmap || !pBitmap->GetSafeHandle())
    {
        ReplaceShared(nullptr);
        return FALSE;
    }
    // The bitmap handle is part of the key, so pattern brushes share an entry only when they use
    // the same bitmap.
    LOGBRUSH lb = {BS_PATTERN, 0, reinterpret_cast<ULONG_PTR>(pBitmap->GetSafeHandle())};
    return AcquireFromLogBrush(lb);
}
