/*
 * Declares the shared GDI font and brush cache: descriptors, cache entries, the two caches and the
 * holder classes. An entry, CQTKCachedGdiObjectReference, owns an MFC GDI object and a descriptor,
 * and keeps a back pointer to the cache that maps its key to it. A holder, CQTKGdiObject, points
 * at one entry through m_pShared and falls back to its own GetOwnObject when it has none. Callers
 * get entries only through the Acquire methods of CQTKFont and CQTKBrush. Each of those takes a
 * reference from FontCacheInstance or BrushCacheInstance and installs it with ReplaceShared.
 */
#pragma once
#include <windows.h>

#include <unordered_map>

#include "platform/gdi.h"
#include "toolkit/base/locks.h"

class CQTKGdiObjectCacheBase;

struct QTKLOGFONTDESCRIPTOR
{
    // Set by the entry's constructor to the entry that owns this descriptor.
    void* pReference;
    // Raised once per holder by CountDescriptorUse, with an interlocked increment.
    // CountDescriptorUse reads it through the brush layout, so this field must stay at the same
    // offset in both descriptors.
    volatile LONG nUseCount;
    LOGFONTW lf;
};

struct QTKLOGBRUSHDESCRIPTOR
{
    void* pReference;
    volatile LONG nUseCount;
    LOGBRUSH lb;
};

// Hash of the cache keys: sum of (v_i + i)(i + 1) + (~v_i)(i + 2) over 32-bit words, wrapping.
DWORD QTKHashWords(const DWORD* values, size_t count);
DWORD QTKHashLogBrush(const LOGBRUSH& lb);
DWORD QTKHashLogFont(const LOGFONTW& lf);

// One cache entry: the shared GDI handle and its description, shared by every holder.
class CQTKCachedGdiObjectReferenceBase : public CObject
{
public:
    // m_nReferences starts at 1 for the first caller of Acquire. m_pCache stays null until the
    // cache fills it in.
    CQTKCachedGdiObjectReferenceBase() : m_pCache(nullptr), m_pObject(nullptr), m_nReferences(1) {}
    virtual const void* GetDescriptor() const = 0;
    virtual BOOL DeleteObject();
    // Forwards to GetDescriptor.
    virtual const void* GetDescriptorAgain() const { return GetDescriptor(); }

    // Null for an entry that has outlived its cache; ReleaseShared then deletes the entry without
    // locking.
    CQTKGdiObjectCacheBase* m_pCache;
    // Always points at the derived class's m_object. DeleteObject and GetMfcObject reach the
    // handle through it.
    CGdiObject* m_pObject;
    // Changed only with Interlocked calls. The entry is freed when ReleaseShared takes it to zero.
    volatile LONG m_nReferences;
};

template <class DESCRIPTOR, class GDIOBJECT, class CACHE>
class CQTKCachedGdiObjectReference : public CQTKCachedGdiObjectReferenceBase
{
public:
    CQTKCachedGdiObjectReference()
    {
        m_pObject = &m_object;
        // The descriptor is zeroed before the back pointer is set, so nUseCount and the key start
        // at zero until Acquire fills them in.
        ZeroMemory(&m_descriptor, sizeof(m_descriptor));
        m_descriptor.pReference = this;
    }
    const void* GetDescriptor() const override { return &m_descriptor; }

    GDIOBJECT m_object;
    DESCRIPTOR m_descriptor;
};

class CQTKGdiObjectCacheBase : public CObject, public CQTKSynchronized
{
public:
    // Drops the map link for the given descriptor. ReleaseShared calls it while holding this
    // cache's lock.
    virtual void Remove(const void* descriptor) = 0;
};

class CQTKFontCache;
class CQTKBrushCache;
// The CACHE parameter is carried only in the type. The entry reaches its cache through m_pCache.
typedef CQTKCachedGdiObjectReference<QTKLOGFONTDESCRIPTOR, CFont, CQTKFontCache> CQTKCachedFontReference;
typedef CQTKCachedGdiObjectReference<QTKLOGBRUSHDESCRIPTOR, CBrush, CQTKBrushCache> CQTKCachedBrushReference;

struct QTKFontKeyHash
{
    // The 32-bit hash widens to size_t unchanged.
    size_t operator()(const LOGFONTW& lf) const { return QTKHashLogFont(lf); }
};
struct QTKFontKeyEqual
{
    bool operator()(const LOGFONTW& a, const LOGFONTW& b) const;
};
struct QTKBrushKeyHash
{
    size_t operator()(const LOGBRUSH& lb) const { return QTKHashLogBrush(lb); }
};
struct QTKBrushKeyEqual
{
    bool operator()(const LOGBRUSH& a, const LOGBRUSH& b) const;
};

class CQTKFontCache : public CQTKGdiObjectCacheBase
{
public:
    CQTKFontCache();
    ~CQTKFontCache() override;
    CQTKCachedFontReference* Acquire(const LOGFONTW& lf);
    void Remove(const void* descriptor) override;
    size_t GetCount();

private:
    // Keyed by LOGFONTW with the face name lowered. Each value is an entry that may be shared by
    // many holders.
    std::unordered_map<LOGFONTW, CQTKCachedFontReference*, QTKFontKeyHash, QTKFontKeyEqual> m_map;
};

class CQTKBrushCache : public CQTKGdiObjectCacheBase
{
public:
    CQTKBrushCache();
    ~CQTKBrushCache() override;
    CQTKCachedBrushReference* Acquire(const LOGBRUSH& lb);
    void Remove(const void* descriptor) override;
    size_t GetCount();

private:
    // Keyed by the full LOGBRUSH, so the same colour with a different style or hatch is a separate
    // entry.
    std::unordered_map<LOGBRUSH, CQTKCachedBrushReference*, QTKBrushKeyHash, QTKBrushKeyEqual> m_map;
};

CQTKFontCache* FontCacheInstance();
CQTKBrushCache* BrushCacheInstance();

// A font or brush that takes its handle from the process-wide cache.
class CQTKGdiObject : public CObject
{
public:
    CQTKGdiObject() : m_pShared(nullptr), m_pObjectToSelect(nullptr), m_bUseCounted(FALSE) {}
    ~CQTKGdiObject() override {}
    void Serialize(CArchive& ar) override {}
    virtual const void* GetDescriptor() const;

    BOOL ReleaseShared();
    CGdiObject* GetMfcObject() const;
    HGDIOBJ GetHandleOrNull() const;
    void CountDescriptorUse();
    CQTKCachedGdiObjectReferenceBase* GetSharedReference() const { return m_pShared; }

protected:
    // Takes the new reference; the previous one is released afterwards, so re-acquiring the same
    // description never drops the entry in between.
    void ReplaceShared(CQTKCachedGdiObjectReferenceBase* next);
    // The holder's own object, used when no shared entry is held and also deleted by
    // ReleaseShared.
    virtual CGdiObject* GetOwnObject() = 0;

    // Null or one counted reference, owned by this holder until ReleaseShared or ReplaceShared
    // drops it.
    CQTKCachedGdiObjectReferenceBase* m_pShared;
    CGdiObject* m_pObjectToSelect;
    // TRUE once this holder has added to its descriptor's nUseCount.
    BOOL m_bUseCounted;
};

class CQTKFont : public CQTKGdiObject
{
public:
    CQTKFont();
    ~CQTKFont() override;

    BOOL AcquireFromLogFont(const LOGFONTW& lf);
    BOOL AcquirePointFont(int pointSize, LPCWSTR face, CDC* pDC = nullptr);
    int QueryLogFont(LOGFONTW* lf);
    // GetMfcObject never returns null here, but the handle it returns may be null.
    HFONT GetHandleDirect() const { return static_cast<HFONT>(GetMfcObject()->m_hObject); }
    CFont* GetFont() const { return static_cast<CFont*>(GetMfcObject()); }
    operator HFONT() const { return static_cast<HFONT>(GetHandleOrNull()); }

    CFont m_font;

protected:
    CGdiObject* GetOwnObject() override { return &m_font; }
    // The handle whose LOGFONTW is stored in m_lfCached. QueryLogFont compares against it.
    HFONT m_hCachedHandle;
    LOGFONTW m_lfCached;
};

class CQTKBrush : public CQTKGdiObject
{
public:
    CQTKBrush();
    ~CQTKBrush() override;

    BOOL AcquireSolid(COLORREF color);
    BOOL AcquirePattern(CBitmap* pBitmap);
    BOOL AcquireFromLogBrush(const LOGBRUSH& lb);
    operator HBRUSH() const { return static_cast<HBRUSH>(GetHandleOrNull()); }

    CBrush m_brush;

protected:
    CGdiObject* GetOwnObject() override { return &m_brush; }
};
