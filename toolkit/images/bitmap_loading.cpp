/*
 * Loads bitmaps from files and module resources into GDI bitmap handles and reads their pixels
 * back out into heap buffers. The file and resource loaders first test for a PNG signature and
 * pass those to the PNG bitmap class. Other images go through LoadImageW, with 32-bit ones kept as
 * DIB sections so their alpha bytes survive, and files LoadImageW rejects fall back to OLE picture
 * rendering. GetBitmapBits32 is the shared reader behind the copy and premultiply helpers, and it
 * hands out malloc/calloc blocks that callers free. Pixel sizes are checked in 64 bits against the
 * toolkit's pixel-buffer cap before anything is allocated or copied.
 */
#include <windows.h>
#include <ole2.h>
#include <olectl.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/winapp.h"
#include "toolkit/base/module_handles.h"
#include "toolkit/base/pixel_buffers.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/images/png_bitmap.h"

namespace
{
const DWORD kPngSignature = 0x474E5089;

// Bytes of width x |height| 32-bit pixels in 64 bits; false above the pixel-buffer cap.
bool PixelBytes32(LONG width, LONG height, uint64_t* bytes)
{
    // A negative width counts as zero, so the size becomes 0, which callers reject or use to
    // allocate nothing. Height is taken as its magnitude because top-down bitmaps store it
    // negative. Example: 100 x -50 gives 100*50*4 = 20000 bytes.
    const uint64_t w = width < 0 ? 0 : static_cast<uint64_t>(width);
    const uint64_t h = height < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(height)) : static_cast<uint64_t>(height);
    // Neither factor exceeds 2^31, so the product stays below 2^64 and cannot wrap before the cap
    // test.
    const uint64_t size = w * h * 4u;
    *bytes = size;
    return size <= QTK_MAX_PIXEL_BUFFER_BYTES;
}

// Owns one memory DC compatible with the screen for a single scope and deletes it on destruction.
// get() is null when creation failed, and callers test that before use.
class MemoryDC
{
public:
    MemoryDC() : m_dc(::CreateCompatibleDC(nullptr)) {}
    ~MemoryDC()
    {
        if (m_dc)
            ::DeleteDC(m_dc);
    }
    HDC get() const { return m_dc; }

private:
    HDC m_dc;
};

// Reads exactly count bytes starting at offset. A short read counts as failure, so a TRUE result
// always means a fully filled buffer. An offset of 0 skips the seek, and the handle is closed on
// both paths.
BOOL ReadFileBytes(LPCWSTR path, void* buffer, DWORD offset, DWORD count)
{
    HANDLE file = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    DWORD got = 0;
    BOOL ok = TRUE;
    if (offset && ::SetFilePointer(file, static_cast<LONG>(offset), nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
        ok = FALSE;
    if (ok)
        ok = ::ReadFile(file, buffer, count, &got, nullptr) && got == count;
    ::CloseHandle(file);
    return ok;
}

// Last-resort loader for files LoadImageW rejects. OLE decodes the picture, which is then rendered
// into a new 32-bit DIB section sized from its HIMETRIC extent at the screen DC's DPI. Returns
// null if OLE or a GDI step fails.
HBITMAP LoadOlePicture(LPCWSTR path)
{
    IPicture* picture = nullptr;
    if (FAILED(::OleLoadPicturePath(const_cast<LPOLESTR>(path), nullptr, 0, 0, IID_IPicture,
                                    reinterpret_cast<void**>(&picture))) ||
        !picture)
        return nullptr;
    OLE_XSIZE_HIMETRIC hmWidth = 0;
    OLE_YSIZE_HIMETRIC hmHeight = 0;
    picture->get_Width(&hmWidth);
    picture->get_Height(&hmHeight);
    MemoryDC dc;
    HBITMAP bitmap = nullptr;
    if (dc.get())
    {
        // HIMETRIC counts hundredths of a millimetre, 2540 per inch, so a picture 2540 units wide
        // at 96 DPI becomes 96 pixels.
        const int width = ::MulDiv(::GetDeviceCaps(dc.get(), LOGPIXELSX), hmWidth, 2540);
        const int height = ::MulDiv(::GetDeviceCaps(dc.get(), LOGPIXELSY), hmHeight, 2540);
        bitmap = CQTKImageManager::Create32BitDIBSection(dc.get(), width, height, nullptr);
        if (bitmap)
        {
            HGDIOBJ old = ::SelectObject(dc.get(), bitmap);
            // Areas the picture leaves undrawn show the button-face colour instead of the
            // section's initial contents.
            RECT rc = {0, 0, width, height};
            ::FillRect(dc.get(), &rc, ::GetSysColorBrush(COLOR_BTNFACE));
            // The source rectangle starts at the far vertical edge with a negative height, which
            // turns HIMETRIC's upward y axis into the DC's downward one.
            picture->Render(dc.get(), 0, 0, width, height, 0, hmHeight - 1, hmWidth, -hmHeight, nullptr);
            ::SelectObject(dc.get(), old);
        }
    }
    picture->Release();
    return bitmap;
}

// The RT_BITMAP of the name, loaded and locked, with its size; null when any step fails.
const BITMAPINFOHEADER* LockBitmapResource(HINSTANCE module, LPCWSTR name, DWORD* size)
{
    HRSRC res = ::FindResourceW(module, name, RT_BITMAP);
    if (!res)
        return nullptr;
    HGLOBAL global = ::LoadResource(module, res);
    if (!global)
        return nullptr;
    const void* data = ::LockResource(global);
    *size = ::SizeofResource(module, res);
    // Anything shorter than the basic info header is refused, although *size has already been
    // written.
    if (!data || *size < sizeof(BITMAPINFOHEADER))
        return nullptr;
    return static_cast<const BITMAPINFOHEADER*>(data);
}
} // namespace

// TRUE only for a resource of type "PNG" that is at least four bytes long and starts with the
// signature. Other content under that type falls through to the bitmap paths.
BOOL IsPngResource(HINSTANCE module, LPCWSTR name)
{
    HRSRC res = ::FindResourceW(module, name, L"PNG");
    if (!res || ::SizeofResource(module, res) < 4)
        return FALSE;
    HGLOBAL global = ::LoadResource(module, res);
    const BYTE* data = global ? static_cast<const BYTE*>(::LockResource(global)) : nullptr;
    if (!data)
        return FALSE;
    DWORD first = 0;
    memcpy(&first, data, 4);
    return first == kPngSignature;
}

HBITMAP LoadAlphaBitmapResource(HINSTANCE module, LPCWSTR name)
{
    DWORD size = 0;
    const BITMAPINFOHEADER* header = LockBitmapResource(module, name, &size);
    // Only 32-bit bitmaps with at least the basic header are handled here. Anything else yields
    // null.
    if (!header || header->biBitCount != 32 || header->biSize < sizeof(BITMAPINFOHEADER))
        return nullptr;
    // Pixels follow the header (and the three colour masks of a bit-field bitmap with the basic
    // header). The length check is done in 64 bits on |height|: a top-down bitmap has a negative
    // height, and 32-bit products of hostile sizes wrap around.
    uint64_t offset = header->biSize;
    if (header->biCompression == BI_BITFIELDS && header->biSize == sizeof(BITMAPINFOHEADER))
        offset += 12;
    uint64_t pixelBytes = 0;
    // Zero pixels (an empty or negative width) and any block that overruns the resource are
    // refused. Example: 16x16 needs 1024 bytes, so with a 40-byte header the resource must hold at
    // least 1064.
    if (!PixelBytes32(header->biWidth, header->biHeight, &pixelBytes) || pixelBytes == 0 ||
        offset + pixelBytes > size)
        return nullptr;
    MemoryDC dc;
    if (!dc.get())
        return nullptr;
    // 52 bytes fit the basic header plus three mask DWORDs. The copy is rewritten as a plain
    // BI_RGB basic header, so CreateDIBSection reads no masks and no extended fields.
    BYTE info[52] = {};
    memcpy(info, header, sizeof(BITMAPINFOHEADER));
    BITMAPINFOHEADER* h = reinterpret_cast<BITMAPINFOHEADER*>(info);
    h->biSize = sizeof(BITMAPINFOHEADER);
    h->biCompression = BI_RGB;
    h->biSizeImage = static_cast<DWORD>(pixelBytes);
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(dc.get(), reinterpret_cast<BITMAPINFO*>(info), DIB_RGB_COLORS, &bits,
                                        nullptr, 0);
    if (!bitmap)
        return nullptr;
    if (!bits)
    {
        ::DeleteObject(bitmap);
        return nullptr;
    }
    // Copies the pixel block straight from the locked resource into the section's memory, which
    // belongs to the returned bitmap.
    memcpy(bits, reinterpret_cast<const BYTE*>(header) + offset, static_cast<size_t>(pixelBytes));
    return bitmap;
}

// Tries PNG by signature first, then LoadImageW, then OLE. A missing or short file fails the
// signature read and moves on to LoadImageW. *alpha is set only on the PNG and LoadImageW paths;
// an OLE result leaves it untouched.
HBITMAP CQTKImageManager::LoadBitmapFromFile(LPCWSTR path, BOOL* alpha)
{
    if (!path)
        return nullptr;
    DWORD signature = 0;
    if (ReadFileBytes(path, &signature, 0, 4) && signature == kPngSignature)
    {
        CQTKGraphicBitmapPng png;
        if (!png.LoadFromFile(path))
            return nullptr;
        if (alpha)
            *alpha = png.m_bHasAlpha;
        return static_cast<HBITMAP>(png.Detach());
    }
    // The 14-byte file header plus the 40-byte info header. If the read fails, the file is treated
    // as having no alpha. 32-bit files are loaded as DIB sections so their alpha bytes are kept.
    BYTE headers[14 + 40] = {};
    BOOL isAlpha = FALSE;
    if (ReadFileBytes(path, headers, 0, sizeof(headers)))
        isAlpha = reinterpret_cast<const BITMAPINFOHEADER*>(headers + 14)->biBitCount == 32;
    UINT flags = LR_LOADFROMFILE | LR_DEFAULTSIZE | (isAlpha ? LR_CREATEDIBSECTION : 0);
    HBITMAP bitmap = static_cast<HBITMAP>(::LoadImageW(nullptr, path, IMAGE_BITMAP, 0, 0, flags));
    if (bitmap)
    {
        if (alpha)
            *alpha = isAlpha;
        return bitmap;
    }
    return LoadOlePicture(path);
}

// PNG resources go to the PNG class, 32-bit RT_BITMAPs to LoadAlphaBitmapResource, and the rest to
// LoadImageW as device-dependent bitmaps. *alpha is written before the 32-bit load, so it can be
// TRUE even when that load returns null.
HBITMAP CQTKImageManager::LoadBitmapFromResource(HINSTANCE module, LPCWSTR name, BOOL* alpha)
{
    if (IsPngResource(module, name))
    {
        CQTKGraphicBitmapPng png;
        if (!png.LoadFromResource(module, ::FindResourceW(module, name, L"PNG")))
            return nullptr;
        if (alpha)
            *alpha = png.m_bHasAlpha;
        return static_cast<HBITMAP>(png.Detach());
    }
    DWORD size = 0;
    const BITMAPINFOHEADER* header = LockBitmapResource(module, name, &size);
    const BOOL isAlpha = header && header->biBitCount == 32;
    if (alpha)
        *alpha = isAlpha;
    if (isAlpha)
        return LoadAlphaBitmapResource(module, name);
    return static_cast<HBITMAP>(::LoadImageW(module, name, IMAGE_BITMAP, 0, 0, LR_DEFAULTSIZE));
}

HBITMAP CQTKImageManager::LoadBitmapFromAppResources(LPCWSTR name, BOOL* alpha)
{
    return LoadBitmapFromResource(AfxGetResourceHandle(), name, alpha);
}

// A positive height gives a bottom-up DIB and a negative one a top-down DIB. *bits is null
// whenever creation fails.
HBITMAP CQTKImageManager::Create32BitDIBSection(HDC hdc, int width, int height, BYTE** bits)
{
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = width;
    bmi.bmiHeader.biHeight = height;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* p = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(hdc, &bmi, DIB_RGB_COLORS, &p, nullptr, 0);
    if (bits)
        *bits = bitmap ? static_cast<BYTE*>(p) : nullptr;
    return bitmap;
}

// Outputs are cleared first, so on FALSE they read null and zero. On TRUE the caller owns and
// frees both blocks. The header block leaves room for three masks. Only 32-bit bitmaps succeed. A
// non-positive height gives a 1-byte buffer, size 0 and no pixel read.
BOOL CQTKImageManager::GetBitmapBits32(CDC* pDC, HBITMAP bitmap, BITMAPINFO** header, BYTE** pixels, UINT* size)
{
    if (header)
        *header = nullptr;
    if (pixels)
        *pixels = nullptr;
    if (size)
        *size = 0;
    if (!bitmap || !header || !pixels || !size)
        return FALSE;
    MemoryDC own;
    // Uses the caller's DC when it has a handle, otherwise the memory DC owned by this scope.
    HDC dc = pDC && pDC->GetSafeHdc() ? pDC->GetSafeHdc() : own.get();
    BITMAPINFO* info = static_cast<BITMAPINFO*>(calloc(1, sizeof(BITMAPINFOHEADER) + 3 * sizeof(RGBQUAD)));
    if (!info)
        return FALSE;
    info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    // With null bits, GetDIBits fills in only the header, which gives the depth and size before
    // any buffer exists.
    if (!::GetDIBits(dc, bitmap, 0, 0, nullptr, info, DIB_RGB_COLORS) || info->bmiHeader.biBitCount != 32)
    {
        free(info);
        return FALSE;
    }
    const LONG height = info->bmiHeader.biHeight;
    uint64_t bytes = 0;
    if (!PixelBytes32(info->bmiHeader.biWidth, height > 0 ? height : 0, &bytes))
    {
        free(info);
        return FALSE;
    }
    BYTE* buffer = static_cast<BYTE*>(malloc(bytes ? static_cast<size_t>(bytes) : 1));
    if (!buffer)
    {
        free(info);
        return FALSE;
    }
    if (height > 0 &&
        !::GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), buffer, info, DIB_RGB_COLORS))
    {
        free(buffer);
        free(info);
        return FALSE;
    }
    *header = info;
    *pixels = buffer;
    *size = static_cast<UINT>(bytes);
    return TRUE;
}

// Duplicates a 32-bit bitmap as an independent DIB section with the same header, and *bits
// receives the copy's pixel memory. Returns null for non-32-bit input or any failed step; the
// temporary buffers are freed on both paths.
HBITMAP CopyAlphaBitmap(HBITMAP bitmap, BYTE** bits)
{
    if (bits)
        *bits = nullptr;
    CDC dc;
    if (!dc.CreateCompatibleDC(nullptr))
        return nullptr;
    BITMAPINFO* header = nullptr;
    BYTE* pixels = nullptr;
    UINT size = 0;
    if (!CQTKImageManager::GetBitmapBits32(&dc, bitmap, &header, &pixels, &size))
        return nullptr;
    void* p = nullptr;
    HBITMAP copy = ::CreateDIBSection(dc.GetSafeHdc(), header, DIB_RGB_COLORS, &p, nullptr, 0);
    if (copy && p)
    {
        memcpy(p, pixels, size);
        if (bits)
            *bits = static_cast<BYTE*>(p);
    }
    else if (copy)
    {
        ::DeleteObject(copy);
        copy = nullptr;
    }
    free(pixels);
    free(header);
    return copy;
}

// Makes the same copy as CopyAlphaBitmap and premultiplies the copy in place. The source bitmap is
// only read.
HBITMAP CQTKImageManager::PreMultiplyAlphaBitmap(HBITMAP bitmap, BOOL* alpha, BYTE** bits)
{
    if (bits)
        *bits = nullptr;
    CDC dc;
    if (!dc.CreateCompatibleDC(nullptr))
        return nullptr;
    BITMAPINFO* header = nullptr;
    BYTE* pixels = nullptr;
    UINT size = 0;
    if (!GetBitmapBits32(&dc, bitmap, &header, &pixels, &size))
        return nullptr;
    void* p = nullptr;
    HBITMAP section = ::CreateDIBSection(dc.GetSafeHdc(), header, DIB_RGB_COLORS, &p, nullptr, 0);
    if (!section || !p)
    {
        if (section)
            ::DeleteObject(section);
        free(pixels);
        free(header);
        return nullptr;
    }
    memcpy(p, pixels, size);
    // The restore below runs only when the caller passed alpha; without it the processed pixels
    // are kept.
    PreMultiplyAlphaBitmapBits(static_cast<BYTE*>(p), size, alpha);
    // A bitmap found to have no alpha keeps its colours as read.
    if (alpha && *alpha == 0)
        memcpy(p, pixels, size);
    if (bits)
        *bits = static_cast<BYTE*>(p);
    free(pixels);
    free(header);
    return section;
}

// The product is computed in 64 bits. A non-positive result or one above UINT_MAX passes size 0.
// Example: 10x10 gives 400.
void PreMultiplyAlphaPixels(BYTE* pixels, int width, int height, BOOL* alpha)
{
    const int64_t bytes = static_cast<int64_t>(width) * height * 4;
    CQTKImageManager::PreMultiplyAlphaBitmapBits(pixels, bytes > 0 && bytes <= UINT_MAX ? static_cast<UINT>(bytes) : 0,
                                                 alpha);
}

// Reads a bitmap of any depth into calloc'd header and pixel blocks that the caller frees.
// pixelBytes is the reported image size, or the 32-bit estimate when that size is 0. The buffer is
// sized to the larger of that and the whole scan lines GetDIBits writes.
BOOL GetBitmapData(HBITMAP bitmap, BYTE** pixels, UINT* pixelBytes, BITMAPINFO** header, UINT* headerBytes)
{
    *pixels = nullptr;
    *header = nullptr;
    *pixelBytes = *headerBytes = 0;
    MemoryDC dc;
    if (!bitmap || !dc.get())
        return FALSE;
    BYTE query[sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD)] = {};
    BITMAPINFO* q = reinterpret_cast<BITMAPINFO*>(query);
    q->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    if (!::GetDIBits(dc.get(), bitmap, 0, 0, nullptr, q, DIB_RGB_COLORS))
        return FALSE;
    const BITMAPINFOHEADER& h = q->bmiHeader;
    uint64_t bytes = h.biSizeImage;
    if (bytes == 0 && !PixelBytes32(h.biWidth, h.biHeight, &bytes))
        return FALSE;
    // GetDIBits writes whole scan lines of the reported depth; the buffer holds at least those.
    const uint64_t stride = ((static_cast<uint64_t>(h.biWidth < 0 ? 0 : h.biWidth) * h.biBitCount + 31) / 32) * 4;
    const uint64_t needed = stride * static_cast<uint64_t>(h.biHeight > 0 ? h.biHeight : 0);
    if (bytes > QTK_MAX_PIXEL_BUFFER_BYTES || needed > QTK_MAX_PIXEL_BUFFER_BYTES)
        return FALSE;
    const uint64_t allocated = bytes > needed ? bytes : needed;
    // headerBytes counts 16 or 256 table entries for 4- and 8-bit bitmaps, and three mask DWORDs
    // otherwise.
    const UINT colours = h.biBitCount == 4 ? 16 : h.biBitCount == 8 ? 256 : 3;
    const UINT hbytes = sizeof(BITMAPINFOHEADER) + 4 * colours;
    BITMAPINFO* info = static_cast<BITMAPINFO*>(calloc(1, sizeof(query)));
    BYTE* buffer = static_cast<BYTE*>(calloc(1, allocated ? static_cast<size_t>(allocated) : 1));
    if (!info || !buffer)
    {
        free(info);
        free(buffer);
        return FALSE;
    }
    memcpy(info, query, hbytes);
    const LONG lines = h.biHeight > 0 ? h.biHeight : 0;
    if (lines && !::GetDIBits(dc.get(), bitmap, 0, static_cast<UINT>(lines), buffer, info, DIB_RGB_COLORS))
    {
        free(info);
        free(buffer);
        return FALSE;
    }
    *pixels = buffer;
    *pixelBytes = static_cast<UINT>(bytes);
    *header = info;
    *headerBytes = hbytes;
    return TRUE;
}

// Returns CLR_INVALID when the bitmap, its handle or the DC is missing. Otherwise it returns
// GetPixel's result, which is also CLR_INVALID outside the bitmap.
COLORREF GetBitmapPixel(CBitmap* bitmap, int x, int y)
{
    MemoryDC dc;
    if (!bitmap || !bitmap->GetSafeHandle() || !dc.get())
        return CLR_INVALID;
    HGDIOBJ old = ::SelectObject(dc.get(), bitmap->GetSafeHandle());
    COLORREF colour = ::GetPixel(dc.get(), x, y);
    ::SelectObject(dc.get(), old);
    return colour;
}

// Scales by width and keeps the aspect ratio, with MulDiv rounding: 32x32 scaled to 16 gives
// 16x16. A matching width returns a copy, and a zero new width or zero source width returns null.
// The caller owns the returned icon; the image list is destroyed first.
HICON ScaleIcon(HICON icon, int width, int height, int newWidth)
{
    if (newWidth == 0 || (width == 0 && height == 0))
        return nullptr;
    if (newWidth == width)
        return ::CopyIcon(icon);
    if (width == 0)
        return nullptr;
    const int newHeight = ::MulDiv(height, newWidth, width);
    HIMAGELIST list = ::ImageList_Create(newWidth, newHeight, ILC_COLOR32 | ILC_MASK, 1, 1);
    if (!list)
        return nullptr;
    HICON result = nullptr;
    if (::ImageList_ReplaceIcon(list, -1, icon) >= 0)
        result = ::ImageList_GetIcon(list, 0, ILD_NORMAL);
    ::ImageList_Destroy(list);
    return result;
}
