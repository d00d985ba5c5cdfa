// Renders a markup file into a PNG, for looking at the sample corpus by eye:
//   markup_render <input> <output.png> [width height] [gdi]
// The file's bytes go to the reader unchanged (as ParseMarkupStream hands them); a document that
// does not build prints the builder's error text and exits with 1.
#include <windows.h>
#include <shlwapi.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "toolkit/base/application.h"
#include "toolkit/images/markup_seams.h"
#include "toolkit/markup/core/element_layout.h"
#include "toolkit/markup/core/markup_builder.h"
#include "toolkit/markup/core/markup_context.h"
#include "toolkit/markup/core/markup_parser.h"

namespace
{
// Writes the low 32 bits of v most significant byte first, the byte order PNG uses for lengths,
// sizes and checksums; the shifts run 24, 16, 8, 0.
void PutBigEndian(std::vector<unsigned char>& out, unsigned long v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(v >> shift));
}

// A PNG chunk is the length of the data alone, the four-letter type, the data, then a CRC; the
// type is copied into body so that one crc32 call covers type and data but not the length.
void PutChunk(std::vector<unsigned char>& file, const char* type, const std::vector<unsigned char>& data)
{
    PutBigEndian(file, static_cast<unsigned long>(data.size()));
    std::vector<unsigned char> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    file.insert(file.end(), body.begin(), body.end());
    PutBigEndian(file, crc32(0, body.data(), static_cast<uInt>(body.size())));
}

// Top-down 32-bit pixels (blue, green, red, unused) as an opaque RGB PNG.
bool WritePng(const wchar_t* path, const unsigned char* bits, int width, int height)
{
    std::vector<unsigned char> raw;
    raw.reserve(static_cast<size_t>(height) * (1 + static_cast<size_t>(width) * 3));
    for (int y = 0; y < height; ++y) {
        // Every scanline starts with a filter-type byte; 0 means no filtering, so the row bytes
        // follow as they are.
        raw.push_back(0);
        const unsigned char* row = bits + static_cast<size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x) {
            // Source pixels are stored blue, green, red, unused; PNG wants red, green, blue, so
            // the bytes are reversed and the fourth is dropped.
            raw.push_back(row[x * 4 + 2]);
            raw.push_back(row[x * 4 + 1]);
            raw.push_back(row[x * 4 + 0]);
        }
    }
    // compressBound gives the worst-case size; compress overwrites packedSize with the real
    // length, which the resize below keeps.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<unsigned char> packed(packedSize);
    if (compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size())) != Z_OK)
        return false;
    packed.resize(packedSize);
    // The fixed eight-byte PNG signature.
    std::vector<unsigned char> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> header;
    PutBigEndian(header, static_cast<unsigned long>(width));
    PutBigEndian(header, static_cast<unsigned long>(height));
    // Bit depth 8, colour type 2 (truecolour RGB), then default compression, filter and no
    // interlace.
    header.insert(header.end(), {8, 2, 0, 0, 0});
    PutChunk(file, "IHDR", header);
    PutChunk(file, "IDAT", packed);
    PutChunk(file, "IEND", {});
    HANDLE out = ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (out == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const BOOL ok = ::WriteFile(out, file.data(), static_cast<DWORD>(file.size()), &written, nullptr);
    ::CloseHandle(out);
    // A short write counts as failure, as does a failed write.
    return ok && written == file.size();
}
}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: markup_render <input> <output.png> [width height] [gdi]\n");
        return 2;
    }
    // Size arguments are read only when both width and height are given; a lone width is ignored.
    // Unparsable or non-positive values become 1, so "0 50" gives a 1 by 50 image.
    const int width = argc > 4 ? std::max(1, _wtoi(argv[3])) : 200;
    const int height = argc > 4 ? std::max(1, _wtoi(argv[4])) : 200;
    // "gdi" is recognised only as the fifth argument, after both sizes.
    const bool gdi = argc > 5 && ::wcscmp(argv[5], L"gdi") == 0;
    if (!StartApplicationServices(0)) {
        std::fprintf(stderr, "the toolkit did not start\n");
        return 2;
    }
    IStream* stream = nullptr;
    if (FAILED(::SHCreateStreamOnFileEx(argv[1], STGM_READ | STGM_SHARE_DENY_WRITE, 0, FALSE, nullptr, &stream))) {
        std::fprintf(stderr, "cannot open %ls\n", argv[1]);
        return 2;
    }
    CQTKMarkupContext* context = CreateMarkupContext(nullptr, FALSE);
    context->SetGdiPlusEnabled(gdi ? FALSE : TRUE);
    CQTKMarkupObject* root = nullptr;
    {
        CQTKMarkupParser parser;
        parser.LoadStream(stream);
        CQTKMarkupBuilder builder(context);
        root = builder.Build(&parser);
        if (!root)
            std::fprintf(stderr, "%ls: %ls\n", argv[1], builder.GetErrorText().GetString());
    }
    stream->Release();
    // Stays 1 when the document did not build; 2 means the PNG could not be written.
    int result = 1;
    if (root) {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        // A negative height makes the DIB top-down, matching the row order WritePng expects.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HDC dc = ::CreateCompatibleDC(nullptr);
        HBITMAP bitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = ::SelectObject(dc, bitmap);
        const RECT all = {0, 0, width, height};
        ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        CQTKMarkupUIElement* element = static_cast<CQTKMarkupUIElement*>(root);
        RenderMarkupElement(element, dc, &all);
        ::GdiFlush();
        result = WritePng(argv[2], static_cast<const unsigned char*>(bits), width, height) ? 0 : 2;
        ::SelectObject(dc, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(dc);
        // The element is released after the DC is gone and before its context.
        ReleaseMarkupElement(element);
    }
    ReleaseMarkupContext(context, TRUE);
    return result;
}
