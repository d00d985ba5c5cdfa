#pragma once
#include <windows.h>

#include <climits>
#include <vector>

#include "platform/gdi.h"
#include "toolkit/base/cmd_target.h"
#include "toolkit/images/bucket_map.h"

class CArchive;
class CImageList;
class CQTKImageManager;
class CQTKImageManagerIconSet;
class CQTKImageManagerIcon;
class CQTKImageManagerResource;
class CQTKSvgImage;
class CQTKMarkupContext;
class CQTKMarkupUIElement;
class CQTKPropExchange;
struct QTK_IMAGERESOURCE_INFO;

// Image states of icons.
enum
{
    QTK_IMAGESTATE_NORMAL = 0,
    QTK_IMAGESTATE_DISABLED = 1,
    QTK_IMAGESTATE_HOT = 2,
    QTK_IMAGESTATE_CHECKED = 3,
    QTK_IMAGESTATE_PRESSED = 4,
};

// Position in a command-id array that holds no command.
const UINT QTK_ID_SEPARATOR_MARKER = 0xDEADBEAF;

// One image of an icon: an HICON, a premultiplied 32-bit DIB section, or a slot of a shared
// per-size pool. Owned images are destroyed by Clear; borrowed ones are not.
class CQTKImageManagerImageHandle
{
public:
    CQTKImageManagerImageHandle();
    CQTKImageManagerImageHandle(HICON icon, BOOL borrowed);
    ~CQTKImageManagerImageHandle();
    CQTKImageManagerImageHandle(const CQTKImageManagerImageHandle&) = delete;
    CQTKImageManagerImageHandle& operator=(const CQTKImageManagerImageHandle&) = delete;

    void AttachIcon(HICON icon, BOOL borrowed);
    void AttachBitmap(HBITMAP bitmap, BOOL borrowed);
    void Clear();
    void Assign(const CQTKImageManagerImageHandle& source);

    SIZE GetExtent() const;
    SIZE GetSize() const { return m_szImage; }
    HICON GetIcon() const { return m_hIcon; }
    HBITMAP GetBitmap() const;
    BYTE* GetBits();
    BOOL IsEmpty() const;
    BOOL IsAlpha() const;
    HICON CreateDpiScaledIcon(int thresholdDpi) const;

    BOOL LoadIconResource(HINSTANCE module, LPCWSTR name, int width, int height, BOOL useGroup, int match);
    BOOL LoadIconFromResources(UINT id, int width, int height, BOOL useGroup, int match);

    void Draw(CDC* pDC, int x, int y, int cx, int cy, BOOL composited);

    HICON m_hIcon = nullptr;
    HBITMAP m_hBitmap = nullptr;
    BYTE* m_pBits = nullptr;
    BOOL m_bOwns = FALSE;
    CQTKImageManager* m_pImageManager = nullptr;
    QTK_IMAGERESOURCE_INFO* m_pPart = nullptr;
    SIZE m_szImage = {0, 0};
};

// Shared data of a vector image (markup or SVG); plain, single-threaded count.
struct CQTKImageManagerVectorImageData
{
    enum { Markup = 0, Svg = 1 };
    int m_nRef = 1;
    int m_nKind = Markup;
    HGLOBAL m_hGlobal = nullptr;
    IStream* m_pStream = nullptr;
    CQTKMarkupContext* m_pContext = nullptr;
    CQTKMarkupUIElement* m_pElement = nullptr;
    CQTKSvgImage* m_pSvg = nullptr;
};

class CQTKImageManagerVectorImageHandle
{
public:
    CQTKImageManagerVectorImageHandle() = default;
    CQTKImageManagerVectorImageHandle(CQTKMarkupContext* context, IStream* stream);
    explicit CQTKImageManagerVectorImageHandle(IStream* stream);
    CQTKImageManagerVectorImageHandle(CQTKMarkupContext* context, HGLOBAL memory);
    explicit CQTKImageManagerVectorImageHandle(HGLOBAL memory);
    CQTKImageManagerVectorImageHandle(const CQTKImageManagerVectorImageHandle& other);
    CQTKImageManagerVectorImageHandle& operator=(const CQTKImageManagerVectorImageHandle& other);
    virtual ~CQTKImageManagerVectorImageHandle();

    void Release();
    BOOL IsEmpty() const { return m_pData == nullptr; }
    BOOL IsSvg() const { return m_pData && m_pData->m_nKind == CQTKImageManagerVectorImageData::Svg; }
    void Draw(CDC* pDC, int x, int y, int cx, int cy) const;

    CQTKImageManagerVectorImageData* m_pData = nullptr;
};

// The global image manager (created on first use, destroyed when the toolkit's services stop).
CQTKImageManager* ImageManagerInstance();
// The image manager behind a COM pointer; null for null; an invalid-argument exception when the
// object is not an image manager.
CQTKImageManager* ImageManagerFromUnknown(IUnknown* unknown);

// The image manager's static bitmap helpers: loading PNG, BMP and other picture files and
// resources into bitmaps, reading and copying 32-bit pixels, premultiplying alpha, and the
// blitting helpers shared by all image code. Bitmaps, icons and C-heap buffers they return
// belong to the caller.
class CQTKImageManager : public CQTKCmdTarget
{
    DECLARE_DYNAMIC(CQTKImageManager)
public:
    CQTKImageManager();
    ~CQTKImageManager() override;

    // Icons by command id and width.
    CQTKImageManagerIcon* GetImage(UINT id, int width) const;
    BOOL HasImage(UINT id, int width) const;
    void RemoveAll();
    void ResetGeneratedImages();
    COLORREF SetMaskColor(COLORREF colour);
    BOOL IsRightToLeft(CDC* pDC) const;

    // Adding icons.
    BOOL SetIcon(const CQTKImageManagerImageHandle& image, UINT id, int width, int height, int state);
    BOOL SetIconsFromBitmap(CBitmap* strip, const UINT* ids, int count, int width, int height, int state,
                            BOOL alpha);
    BOOL SetIconsFromBitmapResource(UINT resourceId, const UINT* ids, int count, int width, int height, int state);
    BOOL SetIconsFromImageList(CImageList* list, const UINT* ids, int count, int width, int height, int state);
    BOOL SetIconFromResource(LPCWSTR name, UINT id, int width, int height, int state);
    BOOL SetIconGroupFromResource(HINSTANCE module, LPCWSTR name, UINT id, int width, int height, int state);
    BOOL SetIconsFromIcoFile(LPCWSTR path, UINT id, int width, int height, int state);
    BOOL SetVectorIcon(const CQTKImageManagerVectorImageHandle& image, UINT id, int width, int state);
    BOOL SetVectorIconFromStream(IStream* stream, UINT id, int width, int state);
    BOOL SetVectorIconFromResource(HINSTANCE module, LPCWSTR type, LPCWSTR name, UINT id, int width, int state);
    BOOL SetVectorIconFromResourceId(HINSTANCE module, LPCWSTR type, UINT name, UINT id, int width, int state);

    // Persistence.
    void Serialize(CArchive& ar) override;
    void ExchangeIconSets(CQTKPropExchange* px);
    void ExchangeIconSet(UINT id, CQTKPropExchange* px);

    // A composited icon draw: magenta pixels become transparent, everything else opaque.
    static void DrawIconComposited(CDC* pDC, int x, int y, int cx, int cy, HICON icon);
    // Loading (PNG, BMP, other pictures through OLE). alpha, when given, receives whether the
    // image carries per-pixel alpha (not written on the OLE path).
    static HBITMAP LoadBitmapFromFile(LPCWSTR path, BOOL* alpha);
    static HBITMAP LoadBitmapFromResource(HINSTANCE module, LPCWSTR name, BOOL* alpha);
    static HBITMAP LoadBitmapFromAppResources(LPCWSTR name, BOOL* alpha);

    // A 32-bit DIB section; the sign of height chooses the row order (negative: top-down).
    static HBITMAP Create32BitDIBSection(HDC hdc, int width, int height, BYTE** bits);
    // Header (52-byte block: header plus three colour masks) and pixels of a 32-bit bitmap, both
    // from the C heap (free). FALSE when the bitmap is not 32 bits or cannot be read.
    static BOOL GetBitmapBits32(CDC* pDC, HBITMAP bitmap, BITMAPINFO** header, BYTE** pixels, UINT* size);
    // A premultiplied DIB-section copy. alpha is in and out: 0 asks for detection (the copy keeps
    // the pixels as read when no alpha is found), -1 counts any non-zero alpha.
    static HBITMAP PreMultiplyAlphaBitmap(HBITMAP bitmap, BOOL* alpha, BYTE** bits);

    // Pixel operations.
    static void PreMultiplyAlphaBitmapBits(BYTE* pixels, UINT byteCount, int* alpha);
    static BOOL BlendImages(HBITMAP source, BOOL sourceMirrored, HBITMAP background, BOOL backgroundMirrored,
                            HBITMAP result);
    static BOOL SplitBitmap(HBITMAP strip, int count, HBITMAP* parts);

    // Blitting.
    static BOOL AlphaBlend(HDC dest, const RECT& destRect, HDC source, const RECT& sourceRect);
    static BOOL AlphaBlendEmulated(HDC dest, int x, int y, int cx, int cy, HDC source, int sx, int sy, int scx,
                                   int scy);
    static BOOL TransparentBlt(HDC dest, const RECT& destRect, HDC source, const RECT& sourceRect, COLORREF key);
    static void DrawAlphaBitmap(CDC* pDC, HBITMAP bitmap, int x, int y, int cx, int cy, int sx = 0, int sy = 0,
                                int scx = 0, int scy = 0);

    // The pool of a size, created when missing.
    CQTKImageManagerResource* GetResource(int width, int height);

    BOOL m_bPoolImages = TRUE;
    COLORREF m_clrMask = COLORREF(-1);
    // 0 never mirror, 1 always, 2 when the target DC has a right-to-left layout.
    int m_nRightToLeftMode = 2;
    CQTKBucketMap<UINT, CQTKImageManagerIconSet*> m_mapIconSets{127};
    CQTKBucketMap<DWORD, CQTKImageManagerResource*> m_mapResources{17};
};

class CQTKImageManagerIconSet : public CQTKCmdTarget
{
public:
    CQTKImageManagerIconSet(UINT id, CQTKImageManager* manager);
    ~CQTKImageManagerIconSet() override;

    CQTKImageManagerIcon* FindIcon(int width, BOOL nearest) const;
    CQTKImageManagerIcon* GetIcon(int width);
    CQTKImageManagerIcon* GetVectorIcon(int width);
    void RemoveAll();
    void ResetGeneratedImages();
    void SetIcon(const CQTKImageManagerImageHandle& image, int width);
    BOOL SetVectorIcon(const CQTKImageManagerVectorImageHandle& image, int width);
    BOOL SetVectorIconFromStream(IStream* stream, int width);
    CQTKImageManagerVectorImageHandle CreateVectorImage(CQTKImageManagerIcon* icon, IStream* stream);
    BOOL IsEmpty() const { return m_mapIcons.IsEmpty(); }

    CQTKBucketMap<UINT, CQTKImageManagerIcon*> m_mapIcons{17};
    UINT m_nId;
    CQTKImageManager* m_pImageManager;
};

class CQTKImageManagerIcon : public CQTKCmdTarget
{
    DECLARE_DYNAMIC(CQTKImageManagerIcon)
public:
    enum { KindUndecided = 0, KindRaster = 1, KindVector = 2 };
    enum { ImageNormal, ImageShadow, ImageHot, ImageChecked, ImagePressed, ImageDisabled, ImageDisabledAuto,
           ImageCount };
    enum { VectorNormal, VectorHot, VectorChecked, VectorPressed, VectorDisabled, VectorCount };

    CQTKImageManagerIcon(UINT id, int width, int height, CQTKImageManagerIconSet* set);
    // Vector form: the kind follows the set's existing icons.
    CQTKImageManagerIcon(UINT id, CQTKImageManagerIconSet* set);
    ~CQTKImageManagerIcon() override;

    int GetWidth() const { return m_nKind == KindVector ? 0 : m_nWidth; }
    int GetHeight() const { return m_nKind == KindVector ? 0 : m_nHeight; }
    SIZE GetImageSize() const;
    BOOL IsVector() const { return m_nKind == KindVector; }
    BOOL IsRaster() const { return m_nKind == KindRaster; }

    CQTKImageManagerImageHandle* GetNormalImage() { return &m_images[ImageNormal]; }
    CQTKImageManagerImageHandle* GetHotImage();
    CQTKImageManagerImageHandle* GetCheckedImage();
    CQTKImageManagerImageHandle* GetPressedImage();
    CQTKImageManagerImageHandle* GetShadowImage();
    CQTKImageManagerImageHandle* GetStateImage(int state);
    CQTKImageManagerVectorImageHandle GetVectorImage(int state) const;
    CQTKImageManagerVectorImageHandle GetNormalVectorImage() const;
    BOOL HasNormalImage() const;
    BOOL HasDisabledImage() const;
    BOOL IsAlphaImage() const;
    BOOL IsSvgImage(int state) const;
    CQTKMarkupContext* GetMarkupContext();

    BOOL SetNormalImage(const CQTKImageManagerImageHandle& image);
    void SetHotImage(const CQTKImageManagerImageHandle& image);
    BOOL SetVectorImage(const CQTKImageManagerVectorImageHandle& image, int state);
    BOOL SetNormalVectorImage(const CQTKImageManagerVectorImageHandle& i) { return SetVectorImage(i, 0); }
    BOOL SetDisabledVectorImage(const CQTKImageManagerVectorImageHandle& i) { return SetVectorImage(i, 1); }
    BOOL SetHotVectorImage(const CQTKImageManagerVectorImageHandle& i) { return SetVectorImage(i, 2); }
    BOOL SetCheckedVectorImage(const CQTKImageManagerVectorImageHandle& i) { return SetVectorImage(i, 3); }
    BOOL SetPressedVectorImage(const CQTKImageManagerVectorImageHandle& i) { return SetVectorImage(i, 4); }
    void Clear(BOOL includingNormal);
    UINT RenderVectorToBuffer(void* buffer, UINT size, int x, int y, int cx, int cy);
    // For a vector icon whose normal image is SVG: only the window (in the picture's pixels) of
    // the picture fitted to cx x cy, into buffer (premultiplied BGRA, top row first, stride bytes a
    // row). FALSE for any other icon or a window the picture cannot give.
    BOOL RenderVectorPart(void* buffer, int stride, int cx, int cy, const RECT& window);

    // Generated images.
    void CreateDisabledIcon(COLORREF light = COLORREF(-1), COLORREF dark = COLORREF(-1));

    // Drawing.
    void DrawNormal(CDC* pDC, int x, int y);
    void DrawNormalScaled(CDC* pDC, int x, int y, int cx, int cy);
    void DrawStateImage(CDC* pDC, int x, int y, int state);
    void Draw(CDC* pDC, int x, int y, int state, int cx = 0, int cy = 0);
    void DrawBlended(CDC* pDC, int x, int y, CQTKImageManagerImageHandle* image, int cx, int cy, COLORREF background,
                     COLORREF foreground, int style);
    void DrawVectorImage(const CQTKImageManagerVectorImageHandle& image, CDC* pDC, int x, int y, int cx, int cy);
    void DrawMonochrome(CDC* pDC, int x, int y, CQTKImageManagerImageHandle* image, int cx, int cy, COLORREF colour);

    void Serialize(CArchive& ar) override;
    void SerializeImage(CQTKImageManagerImageHandle& image, CArchive& ar, int schema);
    void SerializeVectorImage(CQTKImageManagerVectorImageHandle& image, CArchive& ar, int schema);

    // A left-to-right mirrored copy of a 32-bit bitmap (alpha untouched), or null.
    static HBITMAP InvertAlphaBitmap(HBITMAP bitmap);

    BOOL m_bDrawComposited = FALSE;
    UINT m_nId;
    int m_nKind;
    int m_nWidth, m_nHeight;
    CQTKImageManagerImageHandle m_images[ImageCount];
    CQTKImageManagerIconSet* m_pIconSet;
    CQTKMarkupContext* m_pMarkupContext = nullptr;
    CQTKImageManagerVectorImageHandle m_vectorImages[VectorCount];

private:
    void CreateShadowIcon();
    void ScaleSize(int& cx, int& cy) const;
};

// comctl32's version as the image code and the tooltips see it (GetComCtlVersion). Wine reports
// 5.81 whatever the manifest says, so tests replace it to reach the version-6 paths.
DWORD QTKImagesComCtlVersion();
void QTKImagesSetComCtlVersionSeam(DWORD (*version)());

// Size of an icon from its mask (half its height for monochrome icons); (0, 0) when unreadable.
SIZE GetIconSize(HICON icon);

// A "PNG" resource of the name exists and starts with the PNG signature.
BOOL IsPngResource(HINSTANCE module, LPCWSTR name);
// A 32-bit RT_BITMAP resource as a new DIB section (pixels as stored), or null.
HBITMAP LoadAlphaBitmapResource(HINSTANCE module, LPCWSTR name);
// A new DIB section with the same header and pixels as a 32-bit bitmap.
HBITMAP CopyAlphaBitmap(HBITMAP bitmap, BYTE** bits);
void PreMultiplyAlphaPixels(BYTE* pixels, int width, int height, BOOL* alpha);
// The archive form of a bitmap: pixels and header (with room for its colour table) on the C heap.
BOOL GetBitmapData(HBITMAP bitmap, BYTE** pixels, UINT* pixelBytes, BITMAPINFO** header, UINT* headerBytes);
COLORREF GetBitmapPixel(CBitmap* bitmap, int x, int y);
HICON ScaleIcon(HICON icon, int width, int height, int newWidth);
BOOL IsAlphaIconsSupported();
BOOL IsAlphaIcon(HICON icon);
// The archive form of a bitmap: a count and header, a count and pixels (count 0: no bitmap).
HBITMAP ReadArchiveDIB(CArchive& ar, BYTE** bits);
void WriteArchiveDIB(CArchive& ar, HBITMAP bitmap);
// Whether the first bytes of a stream hold "<svg" followed by a white-space character.
BOOL QTKLooksLikeSvg(const char* bytes, size_t count);
// What the first 256 bytes of a stream are: 1 SVG, 0 markup, -1 unreadable.
int QTKSniffVectorStream(IStream* stream);
BOOL DrawTransparentEmulated(HDC dest, int x, int y, int cx, int cy, HDC source, int sx, int sy, int scx, int scy,
                             COLORREF key);

