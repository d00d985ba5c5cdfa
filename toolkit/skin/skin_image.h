#pragma once
// One bitmap of the loaded style, drawn whole or cut into nine parts by sizing margins,
// stretched or tiled, colour-keyed or alpha-blended, mirrored in right-to-left layouts; and the
// per-class cache that loads each image once by file name.
#include <windows.h>

#include <vector>

#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/gdi.h"
#include "platform/geometry.h"
#include "toolkit/base/locks.h"

class CQTKSkinManagerResourceFile;

// "No colour key": the transparent-colour argument of the drawing operations.
const COLORREF QTK_SKIN_NO_KEY = 0xFFFFFFFF;

// The destination sizes of the four margins of a nine-part draw and the tile flags that remain
// (1 tile vertically, 2 horizontally).
struct QTK_SKIN_NINE_SLICE
{
    int dl, dt, dr, db;
    int tileFlags;
};
// The nine-part geometry for a destination, source and margins (tile flags 3 for sizing type 2).
QTK_SKIN_NINE_SLICE QTKSkinNineSlice(const RECT& dest, const RECT& src, const RECT& margins, int sizingType);

struct QTK_SKIN_TILE_CELL
{
    RECT dest;
    RECT src;
};
// The cells that cover dest with src under the tile flags, column by column from the left.
std::vector<QTK_SKIN_TILE_CELL> QTKSkinTileCells(const RECT& dest, const RECT& src, int tileFlags);

// A device-independent bitmap (header, optional colour table, pixels) as a bitmap, with the
// length checks of an untrusted resource; alpha receives whether it has 32 bits.
HBITMAP QTKCreateSkinBitmapFromDib(const BYTE* data, DWORD size, BOOL* alpha);
// The module's "PNG" resource of the name when it holds a PNG, else its RT_BITMAP resource.
HBITMAP LoadSkinBitmapResource(HMODULE module, LPCWSTR name, BOOL* alpha);

class CQTKSkinImage : public CQTKSynchronized
{
public:
    struct SOLIDRECT
    {
        RECT rc;
        COLORREF clr;
    };

    CQTKSkinImage();
    virtual ~CQTKSkinImage();
    CQTKSkinImage(const CQTKSkinImage&) = delete;
    CQTKSkinImage& operator=(const CQTKSkinImage&) = delete;

    BOOL LoadFromModule(HMODULE module, LPCWSTR resourceName);
    BOOL LoadFromFile(LPCWSTR path);

    int GetWidth() const { return m_nWidth > 0 ? m_nWidth : 0; }
    int GetHeight() const { return m_nHeight > 0 ? m_nHeight : 0; }
    BOOL IsAlphaImage() const { return m_bAlpha; }
    HBITMAP GetBitmap() const { return m_hBitmap; }
    BOOL IsMirrored() const { return m_bMirrored; }
    BOOL IsFiltered() const { return m_bFiltered; }

    void CreateSolidRectArray(int imageCount, BOOL horizontalLayout, const CRect& margins);
    // The first single-colour region that holds the whole source rectangle, or null.
    const SOLIDRECT* FindSolidRect(const CRect& src) const;
    void FilterImage(COLORREF keepColor);

    void DrawImage(CDC* pDC, const CRect& dest, const CRect& src, const CRect& margins, COLORREF transparentColor,
                   int sizingType, BOOL borderOnly);
    void DrawImagePart(CDC* pDC, const CRect& dest, const CRect& src, const CRect& margins, int sizingType,
                       BOOL borderOnly, COLORREF transparentColor);
    void DrawTiledPart(CDC* pDC, const CRect& dest, CDC* pSourceDC, const CRect& src, int tileFlags,
                       COLORREF transparentColor);
    void BlitPart(CDC* pDC, const CRect& dest, CDC* pSourceDC, const CRect& src);

    // Whether the region of the bottom-up 32-bit pixels holds one value; colour receives it.
    BOOL IsSolidRegion(const BYTE* bits, const RECT& region, COLORREF* color) const;

    BOOL m_bMirrorImage;
    const std::vector<SOLIDRECT>& GetSolidRects() const { return m_arrSolidRects; }

protected:
    BOOL FinishLoad(HBITMAP bitmap, BOOL alpha);
    void ReplaceBitmap(HBITMAP bitmap);
    // The solid shortcut shared by DrawImage and DrawTiledPart: 1 drawn (or nothing to draw),
    // 0 not applicable.
    int DrawSolid(CDC* pDC, const CRect& dest, const CRect& src, COLORREF transparentColor, BOOL fillKeyColor);

    HBITMAP m_hBitmap;
    BOOL m_bAlpha;
    BOOL m_bFiltered;
    BOOL m_bMirrored;
    BOOL m_bSolidRectsCreated;
    int m_nWidth;
    int m_nHeight;
    std::vector<SOLIDRECT> m_arrSolidRects;
};

class CQTKSkinImageCache : public CQTKSynchronized
{
public:
    CQTKSkinImageCache();
    ~CQTKSkinImageCache();
    CQTKSkinImageCache(const CQTKSkinImageCache&) = delete;
    CQTKSkinImageCache& operator=(const CQTKSkinImageCache&) = delete;

    CQTKSkinImage* GetImage(CQTKSkinManagerResourceFile* resourceFile, LPCWSTR fileName);
    SIZE GetImageExtent(CQTKSkinManagerResourceFile* resourceFile, LPCWSTR fileName);
    void RemoveAll();
    INT_PTR GetCount() const { return m_mapImages.GetCount(); }

protected:
    CMapStringToPtr m_mapImages;
};
