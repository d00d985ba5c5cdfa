/*
 * Reads PNG data through libpng and turns it into a 32-bit DIB section held by a CBitmap subclass.
 * A disk file, a locked resource or any CFile stream goes through ReadPngImage, which checks the
 * 8-byte signature and then decodes into one malloc buffer of red-green-blue(-alpha) rows.
 * ConvertToBitmap reorders each pixel into blue-green-red-alpha in a top-down DIB, row by row in
 * parallel. libpng errors leave by longjmp to the setjmp in DecodePng, which releases the row
 * table, the pixel buffer and the libpng structures. CQTKReadOnlyFile puts a Win32 file handle
 * behind the CFile interface.
 */
#include "toolkit/images/png_bitmap.h"

#include <png.h>

#include <climits>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>

#include "toolkit/images/parallel_pixels.h"

// ---------------------------------------------------------------------------------------------
// Disk file

CQTKReadOnlyFile::~CQTKReadOnlyFile()
{
    Close();
}

BOOL CQTKReadOnlyFile::Open(LPCWSTR path)
{
    // Reopening closes any earlier handle first, so one object never holds two. On failure
    // m_handle stays INVALID_HANDLE_VALUE, which every other method checks.
    Close();
    if (!path)
        return FALSE;
    m_handle = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    return m_handle != INVALID_HANDLE_VALUE;
}

ULONGLONG CQTKReadOnlyFile::GetPosition() const
{
    // Moving by zero from FILE_CURRENT reports the position without changing it. A closed file or
    // an error also yields 0, the same as a real position 0.
    LARGE_INTEGER zero = {}, pos = {};
    if (m_handle == INVALID_HANDLE_VALUE || !::SetFilePointerEx(m_handle, zero, &pos, FILE_CURRENT))
        return 0;
    return static_cast<ULONGLONG>(pos.QuadPart);
}

ULONGLONG CQTKReadOnlyFile::GetLength() const
{
    LARGE_INTEGER size = {};
    if (m_handle == INVALID_HANDLE_VALUE || !::GetFileSizeEx(m_handle, &size))
        return 0;
    return static_cast<ULONGLONG>(size.QuadPart);
}

ULONGLONG CQTKReadOnlyFile::Seek(LONGLONG lOff, UINT nFrom)
{
    LARGE_INTEGER off, pos = {};
    off.QuadPart = lOff;
    // nFrom is passed straight to SetFilePointerEx, so it must be one of that call's move methods.
    if (m_handle == INVALID_HANDLE_VALUE || !::SetFilePointerEx(m_handle, off, &pos, nFrom))
        return 0;
    return static_cast<ULONGLONG>(pos.QuadPart);
}

UINT CQTKReadOnlyFile::Read(void* lpBuf, UINT nCount)
{
    DWORD got = 0;
    // A failed read returns 0 rather than throwing; a short count marks the end of the file.
    if (m_handle == INVALID_HANDLE_VALUE || !::ReadFile(m_handle, lpBuf, nCount, &got, nullptr))
        return 0;
    return got;
}

void CQTKReadOnlyFile::Close()
{
    if (m_handle != INVALID_HANDLE_VALUE)
        ::CloseHandle(m_handle);
    m_handle = INVALID_HANDLE_VALUE;
}

// ---------------------------------------------------------------------------------------------
// Decoding. libpng reports errors through its error function, which must not return. A C++
// exception may not unwind through libpng's C frames (i686 DWARF unwinding has no tables for
// them), so errors leave through libpng's own longjmp to the setjmp in ReadPngImage. Nothing
// with a destructor lives in that function between setjmp and the jump.

namespace
{
void PngErrorCallback(png_structp png, png_const_charp)
{
    // Must not return to libpng: png_longjmp jumps to the setjmp in DecodePng with value 1. The
    // message is ignored.
    png_longjmp(png, 1);
}

void PngReadCallback(png_structp png, png_bytep data, png_size_t length)
{
    CFile* file = static_cast<CFile*>(png_get_io_ptr(png));
    UINT got = 0;
    // A length over UINT_MAX cannot be passed to Read, so it stays a shortfall. That shortfall, an
    // exception or a short read all become a libpng error, which makes a truncated file fail the
    // decode.
    if (length <= UINT_MAX)
    {
        try
        {
            got = file->Read(data, static_cast<UINT>(length));
        }
        catch (...)
        {
            got = 0;
        }
    }
    if (got != length)
        png_error(png, "end of file");
}

BOOL ReadSignature(CFile* file)
{
    png_byte sig[8] = {};
    UINT got = 0;
    try
    {
        got = file->Read(sig, 8);
    }
    catch (...)
    {
        return FALSE;
    }
    // Only the exact PNG signature is accepted; DecodePng then tells libpng these 8 bytes are
    // already consumed.
    return got == 8 && png_sig_cmp(sig, 0, 8) == 0;
}

// The libpng part of the decode; every failure after png_create_read_struct comes back here.
BOOL DecodePng(CFile* file, BYTE** pixels, int* width, int* height, int* channels)
{
    // Errors go to PngErrorCallback instead of libpng's own handler.
    png_structp png = png_create_read_struct("1.6.50", nullptr, &PngErrorCallback, nullptr);
    if (!png)
        return FALSE;
    png_infop info = png_create_info_struct(png);
    if (!info)
    {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return FALSE;
    }
    // volatile because these change after setjmp and are read after the jump; otherwise their
    // values there would be indeterminate.
    BYTE* volatile buffer = nullptr;
    png_bytep* volatile rows = nullptr;
    // A non-zero return means an error jumped back. Freeing whichever buffers exist is harmless
    // for the null ones.
    if (setjmp(png_jmpbuf(png)))
    {
        free(rows);
        free(buffer);
        png_destroy_read_struct(&png, &info, nullptr);
        return FALSE;
    }
    png_set_read_fn(png, file, &PngReadCallback);
    // ReadSignature already consumed the signature, so libpng must not expect it in the stream.
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);

    png_uint_32 w = 0, h = 0;
    int depth = 0, colorType = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &colorType, nullptr, nullptr, nullptr);
    // These transforms bring every input to 8-bit RGB or RGBA: 16-bit channels are cut to 8 bits,
    // palettes and low depths are expanded, tRNS becomes alpha, and gray becomes RGB.
    if (depth == 16)
        png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_expand(png);
    if (depth < 8)
        png_set_expand(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_expand(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    png_color_16p background = nullptr;
    // With a bKGD chunk the image is composited over that colour, using the file's gamma, and its
    // alpha channel is dropped, so it comes back with 3 channels.
    if (png_get_bKGD(png, info, &background))
        png_set_background(png, background, PNG_BACKGROUND_GAMMA_FILE, 1, 1.0);
    double gamma = 0;
    // Gamma is corrected only when the file carries gAMA, from the file's value to a 2.2 screen.
    if (png_get_gAMA(png, info, &gamma))
        png_set_gamma(png, 2.2, gamma);

    // Refreshes the info for the transforms so rowbytes and channels describe the output. For
    // example, a 100-pixel-wide palette image with tRNS becomes 4 channels and 400 row bytes.
    png_read_update_info(png, info);
    png_get_IHDR(png, info, &w, &h, nullptr, nullptr, nullptr, nullptr, nullptr);
    const png_size_t rowBytes = png_get_rowbytes(png, info);
    const int channelCount = png_get_channels(png, info);

    // Sizes are computed in 64 bits and capped at 32 bits so the size_t casts below cannot
    // truncate; an empty image is refused too. For example, 5000 rows of 20000 RGBA pixels take
    // 5000 * 80000 = 400,000,000 bytes, which passes.
    const uint64_t total = static_cast<uint64_t>(rowBytes) * h;
    const uint64_t table = static_cast<uint64_t>(sizeof(png_bytep)) * h;
    if (total > UINT32_MAX || table > UINT32_MAX || h == 0)
        png_error(png, "out of memory");
    buffer = static_cast<BYTE*>(malloc(static_cast<size_t>(total)));
    if (!buffer)
        png_error(png, "out of memory");
    rows = static_cast<png_bytep*>(malloc(static_cast<size_t>(table)));
    if (!rows)
        png_error(png, "out of memory");
    // Row pointers into the single buffer, so the result is one block of h rows, rowBytes apart,
    // top row first.
    for (png_uint_32 i = 0; i < h; ++i)
        rows[i] = buffer + static_cast<size_t>(i) * rowBytes;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    // The row table is needed only while reading; the pixel buffer passes to the caller.
    free(rows);
    rows = nullptr;
    png_destroy_read_struct(&png, &info, nullptr);

    *pixels = buffer;
    *width = static_cast<int>(w > INT_MAX ? INT_MAX : w);
    *height = static_cast<int>(h > INT_MAX ? INT_MAX : h);
    *channels = channelCount;
    return TRUE;
}
} // namespace

BOOL ReadPngImage(CFile* file, BYTE** pixels, int* width, int* height, int* channels)
{
    // pixels must be non-null because a buffer already in *pixels is freed before any other
    // argument is checked.
    if (!pixels)
        return FALSE;
    free(*pixels);
    *pixels = nullptr;
    if (!file || !width || !height || !channels)
        return FALSE;
    if (!ReadSignature(file))
        return FALSE;
    return DecodePng(file, pixels, width, height, channels);
}

// ---------------------------------------------------------------------------------------------

BOOL CQTKGraphicBitmapPng::LoadFromFile(LPCWSTR path)
{
    // State is cleared first so a failed load leaves an empty bitmap with no alpha flag.
    m_bHasAlpha = FALSE;
    DeleteObject();
    CQTKReadOnlyFile file;
    if (!file.Open(path))
        return FALSE;
    BOOL ok = LoadFromStream(&file);
    file.Close();
    return ok;
}

BOOL CQTKGraphicBitmapPng::LoadFromResource(HMODULE module, HRSRC resource)
{
    m_bHasAlpha = FALSE;
    DeleteObject();
    if (!resource)
        return FALSE;
    HGLOBAL global = ::LoadResource(module, resource);
    if (!global)
        return FALSE;
    BYTE* bytes = static_cast<BYTE*>(::LockResource(global));
    const DWORD size = ::SizeofResource(module, resource);
    // Data of 9 bytes or fewer is refused before parsing; the signature alone takes 8.
    if (!bytes || size <= 9)
        return FALSE;
    // The memory file is laid over the locked resource bytes, which remain the module's.
    CMemFile file(bytes, size, 0);
    BOOL ok = LoadFromStream(&file);
    file.Detach();
    return ok;
}

BOOL CQTKGraphicBitmapPng::LoadFromStream(CFile* file)
{
    m_bHasAlpha = FALSE;
    DeleteObject();
    BYTE* pixels = nullptr;
    int width = 0, height = 0, channels = 0;
    // ReadPngImage frees an existing *pixels, so pixels starts null. After a failure it is null
    // again, and this free does nothing.
    if (!ReadPngImage(file, &pixels, &width, &height, &channels))
    {
        free(pixels);
        return FALSE;
    }
    SIZE size = {width, height};
    HBITMAP bitmap = ConvertToBitmap(pixels, size, channels);
    free(pixels);
    if (!bitmap)
        return FALSE;
    // Only a 4-channel decode counts as having alpha; an image composited over its bKGD colour to
    // 3 channels does not.
    m_bHasAlpha = channels == 4;
    Attach(bitmap);
    return m_hObject != nullptr;
}

HBITMAP CQTKGraphicBitmapPng::ConvertToBitmap(const BYTE* pixels, SIZE size, int channels) const
{
    if (!pixels || (channels != 3 && channels != 4))
        return nullptr;
    const int width = size.cx < 0 ? INT_MAX : size.cx;
    const int height = size.cy < 0 ? INT_MAX : size.cy;
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, like the decoded rows, so source row y copies to
    // DIB row y.
    bmi.bmiHeader.biHeight = -height;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap)
        return nullptr;
    if (!bits)
    {
        ::DeleteObject(bitmap);
        return nullptr;
    }
    // Source rows are taken as width x channels bytes, the row size of libpng's 8-bit output.
    const size_t step = channels == 4 ? 4 : 3;
    const size_t srcStride = static_cast<size_t>(width) * step;
    const size_t dstStride = static_cast<size_t>(width) * 4;
    BYTE* dst = static_cast<BYTE*>(bits);
    QTKImagesParallelFor(height, width, [&](int first, int last) {
        for (int y = first; y < last; ++y)
        {
            const BYTE* s = pixels + srcStride * static_cast<size_t>(y);
            BYTE* d = dst + dstStride * static_cast<size_t>(y);
            for (int x = 0; x < width; ++x, s += step, d += 4)
            {
                // RGB(A) becomes BGRA: a decoded (10, 20, 30) pixel becomes bytes 30, 20, 10, with
                // alpha 0 for a 3-channel image.
                d[0] = s[2];
                d[1] = s[1];
                d[2] = s[0];
                d[3] = step == 4 ? s[3] : 0;
            }
        }
    });
    return bitmap;
}
