#pragma once
#include <windows.h>

#include "platform/gdi.h"
#include "platform/memfile.h"

// A PNG image decoded by libpng into a 32-bit top-down DIB section (blue, green, red, alpha per
// pixel). Alpha is kept as decoded, not premultiplied; images without an alpha channel get alpha
// bytes 0 and m_bHasAlpha FALSE.
class CQTKGraphicBitmapPng : public CBitmap
{
public:
    CQTKGraphicBitmapPng() = default;
    ~CQTKGraphicBitmapPng() override = default;

    BOOL LoadFromFile(LPCWSTR path);
    BOOL LoadFromResource(HMODULE module, HRSRC resource);
    BOOL LoadFromStream(CFile* file);

    // The DIB section for a decoded buffer (rows of width x channels bytes), or null.
    HBITMAP ConvertToBitmap(const BYTE* pixels, SIZE size, int channels) const;

    BOOL m_bHasAlpha = FALSE;
};

// Decodes the PNG read from the file into one C-heap buffer of height rows (rowbytes each, 3 or 4
// bytes per pixel in red, green, blue[, alpha] order). A buffer already in *pixels is freed first;
// *pixels is null after any failure.
BOOL ReadPngImage(CFile* file, BYTE** pixels, int* width, int* height, int* channels);

// A read-only file on disk behind the class library's file interface (shared for reading and
// writing by others, as the default sharing of the class library's files).
class CQTKReadOnlyFile : public CFile
{
public:
    CQTKReadOnlyFile() = default;
    ~CQTKReadOnlyFile() override;

    BOOL Open(LPCWSTR path);

    ULONGLONG GetPosition() const override;
    ULONGLONG GetLength() const override;
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    void SetLength(ULONGLONG) override {}
    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void*, UINT) override {}
    void Close() override;
    void Abort() override { Close(); }

private:
    HANDLE m_handle = INVALID_HANDLE_VALUE;
};
