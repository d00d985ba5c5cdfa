#pragma once
#include <windows.h>

#include <vector>

#include "toolkit/base/buffer_dc.h"

class CQTKImageManager;
class CQTKImageManagerImageHandle;
class CQTKImageManagerResource;

// One image's place in a pool's strips.
struct QTK_IMAGERESOURCE_INFO
{
    BOOL bAlpha;
    RECT rc;
    CQTKImageManagerResource* pResource;
};

// A pool of equally sized images packed side by side into one 32-bit colour strip and one
// monochrome mask strip. Every operation takes the pool's lock.
class CQTKImageManagerResource
{
public:
    CQTKImageManagerResource(CQTKImageManager* manager, int width, int height);
    ~CQTKImageManagerResource();
    CQTKImageManagerResource(const CQTKImageManagerResource&) = delete;
    CQTKImageManagerResource& operator=(const CQTKImageManagerResource&) = delete;

    QTK_IMAGERESOURCE_INFO* Add(CQTKImageManagerImageHandle* image);
    void Remove(QTK_IMAGERESOURCE_INFO* slot);
    void ExtractImage(CQTKImageManagerImageHandle* image, QTK_IMAGERESOURCE_INFO* slot);
    void Draw(CDC* pDC, QTK_IMAGERESOURCE_INFO* slot, int x, int y, int cx, int cy, BOOL alphaOutput);
    SIZE GetExtent() const;
    void RemoveAll();

    // For tests and diagnostics.
    int GetStripWidth() const { return m_nStripWidth; }
    HBITMAP GetColorStrip() const { return m_hbmColor; }
    int GetUsedCount() const { return static_cast<int>(m_used.size()); }

private:
    QTK_IMAGERESOURCE_INFO* AllocateEntry();
    void DrawThroughAlphaDib(CDC* pDC, QTK_IMAGERESOURCE_INFO* slot, int x, int y, int cx, int cy);
    void CopyIntoSlot(QTK_IMAGERESOURCE_INFO* slot, const BYTE* pixels, bool bottomUp);

    HBITMAP m_hbmColor = nullptr;
    HBITMAP m_hbmMask = nullptr;
    CQTKBitmapDC m_dc;
    BYTE* m_pBits = nullptr;
    CQTKImageManager* m_pImageManager;
    int m_nWidth, m_nHeight;
    int m_nStripWidth = 0;
    std::vector<QTK_IMAGERESOURCE_INFO*> m_used;
    std::vector<QTK_IMAGERESOURCE_INFO*> m_free;
    mutable CRITICAL_SECTION m_lock;
};
