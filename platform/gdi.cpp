/*
 * Wraps GDI handles in objects that own them. Every create function hands its new handle to adopt,
 * which deletes the handle already held and stores the new one. FromHandle gets a wrapper for a
 * borrowed handle through z7TemporaryFor, passing a function that stores the handle and one that
 * empties it again. CDC does the same for device contexts, and the three window DC classes tie
 * BeginPaint/EndPaint, GetDC/ReleaseDC and GetWindowDC/ReleaseDC to construction and destruction.
 * AlphaBlend and TransparentBlt reach msimg32 only through pointers looked up on first call.
 */
#include "platform/gdi.h"

#include "platform/system_library.h"
#include "platform/temporary_objects.h"
#include "platform/window.h"

// LoadBitmap(LPCWSTR) loads from the module this returns, while LoadOEMBitmap passes a null module
// instead.
HINSTANCE AfxGetResourceHandle();

// Runtime class records: the GDI object types derive from CGdiObject, while the DC types derive
// from CDC, which sits directly under CObject.
IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)
IMPLEMENT_DYNAMIC(CPalette, CGdiObject)
IMPLEMENT_DYNAMIC(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

namespace
{
// An empty m_hObject makes the DeleteObject in ~CGdiObject return at once, so a wrapper emptied by
// this never deletes the handle it wrapped.
void clearGdi(CObject* object) { static_cast<CGdiObject*>(object)->m_hObject = nullptr; }

template <class T>
T* temporaryGdi(HGDIOBJ handle)
{
    // The lambda stores the handle in the wrapper, and clearGdi is the matching function that
    // takes it out again.
    return z7TemporaryFor<T, HGDIOBJ>(handle, &clearGdi, [](T* object, HGDIOBJ h) { object->m_hObject = h; });
}

void clearDC(CObject* object)
{
    // Both handles are emptied, because ~CDC deletes m_hDC whenever it is non-null.
    static_cast<CDC*>(object)->m_hDC = nullptr;
    static_cast<CDC*>(object)->m_hAttribDC = nullptr;
}

// msimg32 is not one of the system's known DLLs: importing it would let a copy planted beside
// the program load at start-up, so its two functions are bound from System32 on first use.
typedef BOOL(WINAPI* AlphaBlendFn)(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION);
typedef BOOL(WINAPI* TransparentBltFn)(HDC, int, int, int, int, HDC, int, int, int, int, UINT);

template <class Fn>
Fn msimg32Function(const char* name)
{
    // A function-local static in a template exists once per instantiation, so each of the two
    // pointer types loads the module once. A failed load leaves it null, and every lookup then
    // yields null.
    static HMODULE module = LoadSystemLibrary(L"msimg32.dll");
    return module ? reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(module, name))) : nullptr;
}

// Replaces a GDI handle held by an object, deleting the old one.
BOOL adopt(CGdiObject& object, HGDIOBJ handle)
{
    // A null handle means the creation failed. The object keeps the handle it had, so a failed
    // CreatePen on a pen that already holds one leaves that pen in place.
    if (!handle)
        return FALSE;
    // The old handle is deleted before the store, because assigning first would lose it without
    // deleting it.
    object.DeleteObject();
    object.m_hObject = handle;
    return TRUE;
}
}

// --- CGdiObject ---------------------------------------------------------------------------

CGdiObject::~CGdiObject()
{
    // Deletes only when a handle is held; Detach and clearGdi leave nothing for it to delete.
    DeleteObject();
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject)
{
    return temporaryGdi<CGdiObject>(hObject);
}

BOOL CGdiObject::Attach(HGDIOBJ hObject)
{
    // A null handle is refused and leaves m_hObject unchanged; a non-null one overwrites it
    // without deleting what was there.
    if (!hObject)
        return FALSE;
    m_hObject = hObject;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ h = m_hObject;
    m_hObject = nullptr;
    return h;
}

BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject)
        return FALSE;
    // Detach empties m_hObject before ::DeleteObject runs, so the object is empty afterwards even
    // when the deletion fails. The return is GDI's result.
    return ::DeleteObject(Detach());
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const
{
    return ::GetObjectW(m_hObject, nCount, lpObject);
}

BOOL CGdiObject::CreateStockObject(int nIndex)
{
    // Stock objects must never be deleted: hold them like a wrapper that does not own.
    HGDIOBJ h = ::GetStockObject(nIndex);
    if (!h)
        return FALSE;
    // The handle held before, if any, is deleted before the stock one is stored.
    DeleteObject();
    m_hObject = h;
    return TRUE;
}

// --- pens, brushes, fonts, bitmaps, regions -------------------------------------------------

CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor)
{
    // A constructor cannot report failure, so if GDI refuses, m_hObject stays null.
    CreatePen(nPenStyle, nWidth, crColor);
}
CPen* CPen::FromHandle(HPEN hPen) { return temporaryGdi<CPen>(hPen); }
BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor) { return adopt(*this, ::CreatePen(nPenStyle, nWidth, crColor)); }
BOOL CPen::CreatePenIndirect(LPLOGPEN lpLogPen) { return adopt(*this, ::CreatePenIndirect(lpLogPen)); }

CBrush::CBrush(COLORREF crColor)
{
    CreateSolidBrush(crColor);
}
CBrush* CBrush::FromHandle(HBRUSH hBrush) { return temporaryGdi<CBrush>(hBrush); }
BOOL CBrush::CreateSolidBrush(COLORREF crColor) { return adopt(*this, ::CreateSolidBrush(crColor)); }
BOOL CBrush::CreateHatchBrush(int nIndex, COLORREF crColor) { return adopt(*this, ::CreateHatchBrush(nIndex, crColor)); }
BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* lpLogBrush) { return adopt(*this, ::CreateBrushIndirect(lpLogBrush)); }
BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap)
{
    // A null bitmap short-circuits to FALSE before any brush is made or the current one is
    // deleted.
    return pBitmap && adopt(*this, ::CreatePatternBrush((HBITMAP)pBitmap->m_hObject));
}
BOOL CBrush::CreateSysColorBrush(int nIndex) { return adopt(*this, ::GetSysColorBrush(nIndex)); }

CFont* CFont::FromHandle(HFONT hFont) { return temporaryGdi<CFont>(hFont); }
// A null LOGFONTW returns FALSE and keeps the current font.
BOOL CFont::CreateFontIndirect(const LOGFONTW* lpLogFont) { return lpLogFont && adopt(*this, ::CreateFontIndirectW(lpLogFont)); }
BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                       BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                       BYTE nQuality, BYTE nPitchAndFamily, LPCWSTR lpszFacename)
{
    return adopt(*this, ::CreateFontW(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic, bUnderline,
                                      cStrikeOut, nCharSet, nOutPrecision, nClipPrecision, nQuality,
                                      nPitchAndFamily, lpszFacename));
}

BOOL CFont::CreatePointFont(int nPointSize, LPCWSTR lpszFaceName, CDC* pDC)
{
    LOGFONTW lf = {};
    lf.lfCharSet = DEFAULT_CHARSET;
    // lfHeight carries the size in tenths of a point into CreatePointFontIndirect, which turns it
    // into a device height; every field not set here stays zero.
    lf.lfHeight = nPointSize;
    if (lpszFaceName)
        lstrcpynW(lf.lfFaceName, lpszFaceName, LF_FACESIZE);
    return CreatePointFontIndirect(&lf, pDC);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONTW* lpLogFont, CDC* pDC)
{
    if (!lpLogFont)
        return FALSE;
    // Without a DC, or with one that has no attribute handle, the screen DC does the measuring and
    // is released again below.
    HDC hDC = pDC && pDC->m_hAttribDC ? pDC->m_hAttribDC : ::GetDC(nullptr);
    LOGFONTW lf = *lpLogFont;
    // Tenths of a point to device units, through logical coordinates of the device.
    POINT pt = {0, MulDiv(::GetDeviceCaps(hDC, LOGPIXELSY), lf.lfHeight, 720)};
    ::DPtoLP(hDC, &pt, 1);
    // Converting the origin too and subtracting turns the result into a length, independent of the
    // DC's window and viewport origins. Example: 120 tenths at 96 pixels per inch gives MulDiv(96,
    // 120, 720) = 16; in MM_TEXT with zero origins both points stay put, so lfHeight becomes -16.
    POINT origin = {0, 0};
    ::DPtoLP(hDC, &origin, 1);
    // The negative sign asks GDI to match the character height rather than the cell height, and
    // abs covers mapping modes whose y axis points up.
    lf.lfHeight = -abs(pt.y - origin.y);
    // Released only when the screen DC was taken above; a caller's DC is left alone.
    if (!(pDC && pDC->m_hAttribDC))
        ::ReleaseDC(nullptr, hDC);
    return CreateFontIndirect(&lf);
}

CBitmap* CBitmap::FromHandle(HBITMAP hBitmap) { return temporaryGdi<CBitmap>(hBitmap); }
BOOL CBitmap::LoadBitmap(UINT nIDResource) { return LoadBitmap(MAKEINTRESOURCEW(nIDResource)); }
BOOL CBitmap::LoadBitmap(LPCWSTR lpszResourceName) { return adopt(*this, ::LoadBitmapW(AfxGetResourceHandle(), lpszResourceName)); }
// A null module selects the system's predefined bitmaps, identified by nIDBitmap.
BOOL CBitmap::LoadOEMBitmap(UINT nIDBitmap) { return adopt(*this, ::LoadBitmapW(nullptr, MAKEINTRESOURCEW(nIDBitmap))); }
BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits)
{
    return adopt(*this, ::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
}
BOOL CBitmap::CreateBitmapIndirect(LPBITMAP lpBitmap) { return adopt(*this, ::CreateBitmapIndirect(lpBitmap)); }
BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight)
{
    // A null pDC returns FALSE without touching the current bitmap.
    return pDC && adopt(*this, ::CreateCompatibleBitmap(pDC->m_hDC, nWidth, nHeight));
}

CRgn* CRgn::FromHandle(HRGN hRgn) { return temporaryGdi<CRgn>(hRgn); }
BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2) { return adopt(*this, ::CreateRectRgn(x1, y1, x2, y2)); }
BOOL CRgn::CreateRectRgnIndirect(LPCRECT lpRect) { return adopt(*this, ::CreateRectRgnIndirect(lpRect)); }
BOOL CRgn::CreateEllipticRgn(int x1, int y1, int x2, int y2) { return adopt(*this, ::CreateEllipticRgn(x1, y1, x2, y2)); }
BOOL CRgn::CreateEllipticRgnIndirect(LPCRECT lpRect) { return adopt(*this, ::CreateEllipticRgnIndirect(lpRect)); }
BOOL CRgn::CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3)
{
    return adopt(*this, ::CreateRoundRectRgn(x1, y1, x2, y2, x3, y3));
}
BOOL CRgn::CreatePolygonRgn(const POINT* lpPoints, int nCount, int nMode) { return adopt(*this, ::CreatePolygonRgn(lpPoints, nCount, nMode)); }
BOOL CRgn::CreateFromData(const XFORM* lpXForm, int nCount, const RGNDATA* pRgnData)
{
    // nCount is the byte size of the RGNDATA, passed to ExtCreateRegion as a DWORD.
    return adopt(*this, ::ExtCreateRegion(lpXForm, (DWORD)nCount, pRgnData));
}
int CRgn::CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode)
{
    // The result goes into this region, which must already exist, and a null source pointer
    // becomes a null HRGN.
    return ::CombineRgn((HRGN)m_hObject, pRgn1 ? (HRGN)pRgn1->m_hObject : nullptr,
                        pRgn2 ? (HRGN)pRgn2->m_hObject : nullptr, nCombineMode);
}
int CRgn::CopyRgn(const CRgn* pRgnSrc)
{
    // RGN_COPY reads only the first source, so the second is null.
    return ::CombineRgn((HRGN)m_hObject, (HRGN)pRgnSrc->m_hObject, nullptr, RGN_COPY);
}
BOOL CRgn::EqualRgn(const CRgn* pRgn) const { return ::EqualRgn((HRGN)m_hObject, (HRGN)pRgn->m_hObject); }

CPalette* CPalette::FromHandle(HPALETTE hPalette) { return temporaryGdi<CPalette>(hPalette); }
BOOL CPalette::CreatePalette(LPLOGPALETTE lpLogPalette) { return adopt(*this, ::CreatePalette(lpLogPalette)); }

// --- CDC ----------------------------------------------------------------------------------

CDC::~CDC()
{
    // Only a held handle is deleted. CPaintDC, CClientDC and CWindowDC detach theirs in their own
    // destructors, which run before this one.
    if (m_hDC)
        ::DeleteDC(Detach());
}

CDC* CDC::FromHandle(HDC hDC)
{
    // The attribute and output handles are set to the same DC, as Attach does.
    return z7TemporaryFor<CDC, HDC>(hDC, &clearDC, [](CDC* dc, HDC h) { dc->m_hDC = dc->m_hAttribDC = h; });
}

BOOL CDC::Attach(HDC hDC)
{
    if (!hDC)
        return FALSE;
    m_hDC = m_hAttribDC = hDC;
    return TRUE;
}

HDC CDC::Detach()
{
    HDC h = m_hDC;
    // Both handles are cleared, but only the output handle is returned.
    m_hDC = m_hAttribDC = nullptr;
    return h;
}

BOOL CDC::DeleteDC()
{
    if (!m_hDC)
        return FALSE;
    return ::DeleteDC(Detach());
}

BOOL CDC::CreateCompatibleDC(CDC* pDC)
{
    // A null pDC asks for a memory DC compatible with the screen.
    return Attach(::CreateCompatibleDC(pDC ? pDC->m_hDC : nullptr));
}

BOOL CDC::CreateDC(LPCWSTR lpszDriverName, LPCWSTR lpszDeviceName, LPCWSTR lpszOutput, const void* lpInitData)
{
    return Attach(::CreateDCW(lpszDriverName, lpszDeviceName, lpszOutput, static_cast<const DEVMODEW*>(lpInitData)));
}

CWnd* CDC::GetWindow() const
{
    return CWnd::FromHandle(::WindowFromDC(m_hDC));
}

CPen* CDC::SelectObject(CPen* pPen)
{
    // The pen selected before comes back wrapped by FromHandle, so it can be selected again to
    // restore the DC.
    return CPen::FromHandle((HPEN)::SelectObject(m_hDC, pPen ? pPen->m_hObject : nullptr));
}
CBrush* CDC::SelectObject(CBrush* pBrush)
{
    return CBrush::FromHandle((HBRUSH)::SelectObject(m_hDC, pBrush ? pBrush->m_hObject : nullptr));
}
CFont* CDC::SelectObject(CFont* pFont)
{
    return CFont::FromHandle((HFONT)::SelectObject(m_hDC, pFont ? pFont->m_hObject : nullptr));
}
CBitmap* CDC::SelectObject(CBitmap* pBitmap)
{
    return CBitmap::FromHandle((HBITMAP)::SelectObject(m_hDC, pBitmap ? pBitmap->m_hObject : nullptr));
}
int CDC::SelectObject(CRgn* pRgn)
{
    // For a region, SelectObject returns a region-type code rather than a handle, hence the int.
    return (int)(INT_PTR)::SelectObject(m_hDC, pRgn ? pRgn->m_hObject : nullptr);
}
CGdiObject* CDC::SelectObject(CGdiObject* pObject)
{
    return CGdiObject::FromHandle(::SelectObject(m_hDC, pObject ? pObject->m_hObject : nullptr));
}
CGdiObject* CDC::SelectStockObject(int nIndex)
{
    // The stock object is not wrapped before selection; only the one it displaces is.
    return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(nIndex)));
}
CPen* CDC::GetCurrentPen() const { return CPen::FromHandle((HPEN)::GetCurrentObject(m_hDC, OBJ_PEN)); }
CBrush* CDC::GetCurrentBrush() const { return CBrush::FromHandle((HBRUSH)::GetCurrentObject(m_hDC, OBJ_BRUSH)); }
CFont* CDC::GetCurrentFont() const { return CFont::FromHandle((HFONT)::GetCurrentObject(m_hDC, OBJ_FONT)); }
CBitmap* CDC::GetCurrentBitmap() const { return CBitmap::FromHandle((HBITMAP)::GetCurrentObject(m_hDC, OBJ_BITMAP)); }
CPalette* CDC::SelectPalette(CPalette* pPalette, BOOL bForceBackground)
{
    return CPalette::FromHandle(::SelectPalette(m_hDC, pPalette ? (HPALETTE)pPalette->m_hObject : nullptr, bForceBackground));
}

CPoint CDC::SetViewportOrg(int x, int y)
{
    // Each origin setter returns the origin before the change, so the caller can put it back.
    POINT old = {};
    ::SetViewportOrgEx(m_hDC, x, y, &old);
    return old;
}
CPoint CDC::GetViewportOrg() const
{
    POINT pt = {};
    ::GetViewportOrgEx(m_hDC, &pt);
    return pt;
}
CPoint CDC::GetWindowOrg() const
{
    POINT pt = {};
    ::GetWindowOrgEx(m_hDC, &pt);
    return pt;
}
CPoint CDC::SetWindowOrg(int x, int y)
{
    POINT old = {};
    ::SetWindowOrgEx(m_hDC, x, y, &old);
    return old;
}
CPoint CDC::OffsetViewportOrg(int x, int y)
{
    POINT old = {};
    ::OffsetViewportOrgEx(m_hDC, x, y, &old);
    return old;
}

CSize CDC::GetTextExtent(LPCWSTR lpszString, int nCount) const
{
    // Measured on the attribute DC when there is one, else on the output DC.
    SIZE size = {};
    ::GetTextExtentPoint32W(m_hAttribDC ? m_hAttribDC : m_hDC, lpszString, nCount, &size);
    return size;
}

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr)
{
    // ExtTextOut with ETO_OPAQUE and no text fills lpRect with the background colour. The old
    // background colour is restored afterwards, so later text keeps its own.
    COLORREF old = ::SetBkColor(m_hDC, clr);
    ::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, lpRect, nullptr, 0, nullptr);
    ::SetBkColor(m_hDC, old);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr)
{
    // Width and height become the right and bottom edges; negative values put those edges left of
    // or above x and y, which Draw3dRect relies on.
    RECT r = {x, y, x + cx, y + cy};
    FillSolidRect(&r, clr);
}

void CDC::Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    Draw3dRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, clrTopLeft,
               clrBottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    // The top and left strips stop one pixel short of the far corner, which the bottom-right
    // colour then takes. Example: x = 10 and cx = 20 give a top row over columns 10 to 28.
    FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
    FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
    // A width of -1 spans from x + cx back to x + cx - 1, so the right strip lies in the
    // rectangle's last column, 29 in the example. The bottom strip lies in its last row the same
    // way.
    FillSolidRect(x + cx, y, -1, cy, clrBottomRight);
    FillSolidRect(x, y + cy, cx, -1, clrBottomRight);
}

CPoint CDC::MoveTo(int x, int y)
{
    POINT old = {};
    ::MoveToEx(m_hDC, x, y, &old);
    return old;
}

BOOL CDC::AlphaBlend(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC, int xSrc, int ySrc,
                     int nSrcWidth, int nSrcHeight, BLENDFUNCTION blend)
{
    // Looked up on the first call only. If msimg32 or the function is unavailable, the pointer
    // stays null and every call returns FALSE.
    static AlphaBlendFn alphaBlend = msimg32Function<AlphaBlendFn>("AlphaBlend");
    if (!alphaBlend)
        return FALSE;
    return alphaBlend(m_hDC, xDest, yDest, nDestWidth, nDestHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc,
                      nSrcWidth, nSrcHeight, blend);
}

BOOL CDC::TransparentBlt(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC, int xSrc, int ySrc,
                         int nSrcWidth, int nSrcHeight, UINT clrTransparent)
{
    // Same lazy binding as AlphaBlend, cached on its own.
    static TransparentBltFn transparentBlt = msimg32Function<TransparentBltFn>("TransparentBlt");
    if (!transparentBlt)
        return FALSE;
    return transparentBlt(m_hDC, xDest, yDest, nDestWidth, nDestHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc,
                          ySrc, nSrcWidth, nSrcHeight, clrTransparent);
}

// --- window DCs -----------------------------------------------------------------------------

CPaintDC::CPaintDC(CWnd* pWnd) : m_ps(), m_hWnd(SafeHwnd(pWnd))
{
    // Attach stores the DC that BeginPaint returns, and a null one leaves the object empty.
    Attach(::BeginPaint(m_hWnd, &m_ps));
}

CPaintDC::~CPaintDC()
{
    // Detaching first empties m_hDC, so ~CDC, which runs after this, does not DeleteDC a DC that
    // EndPaint must release.
    Detach();
    ::EndPaint(m_hWnd, &m_ps);
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->GetSafeHwnd() : nullptr)
{
    // With a null window GetDC returns the screen's DC, and the destructor releases it with the
    // same null window.
    Attach(::GetDC(m_hWnd));
}

CClientDC::~CClientDC()
{
    ::ReleaseDC(m_hWnd, Detach());
}

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->GetSafeHwnd() : nullptr)
{
    Attach(::GetWindowDC(m_hWnd));
}

CWindowDC::~CWindowDC()
{
    ::ReleaseDC(m_hWnd, Detach());
}
