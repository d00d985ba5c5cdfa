/*
 * Parses SVG text into a document that is deleted with its owner, and renders documents into a
 * zero-filled BGRA buffer through one rasterizer per canvas. Draw with a string parses into a
 * temporary ParsedSvg and passes its document to the other Draw, which calls SvgRasterize with a
 * row stride of width × 4. Draws are not cleared between calls, so they blend into the same
 * pixels. SaveBgraBmp writes a top-down 32-bit BMP, composited over white, into an artefacts
 * folder under the current directory.
 */
#include "tests/toolkit/images/svg_test_support.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

ParsedSvg::ParsedSvg(const std::string& text, const char* units) : m_text(text.begin(), text.end())
{
    // SvgParseDocument receives a bare char pointer, so the copied text is given a terminating
    // zero.
    m_text.push_back(0);
    m_doc = SvgParseDocument(m_text.data(), units, 96.0f);
}

ParsedSvg::~ParsedSvg()
{
    SvgDeleteDocument(m_doc);
}

int ParsedSvg::ShapeCount() const
{
    int n = 0;
    // A document that failed to parse counts as zero shapes.
    for (const SvgShape* s = m_doc ? m_doc->shapes : nullptr; s; s = s->next)
        ++n;
    return n;
}

const SvgShape* ParsedSvg::Shape(int index) const
{
    const SvgShape* s = m_doc ? m_doc->shapes : nullptr;
    // An index of zero or below returns the first shape; one past the end, or a null document,
    // returns null.
    for (; s && index > 0; --index)
        s = s->next;
    return s;
}

// Every byte starts at zero, so untouched pixels read as alpha 0; the size_t cast keeps width ×
// height × 4 from overflowing int.
RasterCanvas::RasterCanvas(int width, int height)
    : m_width(width), m_height(height), m_pixels(static_cast<size_t>(width) * height * 4, 0),
      m_rasterizer(SvgCreateRasterizer())
{
}

RasterCanvas::~RasterCanvas()
{
    SvgDeleteRasterizer(m_rasterizer);
}

void RasterCanvas::Draw(const SvgDocument* doc, float scale, float tx, float ty)
{
    // The offsets come before the scale in SvgRasterize's argument order.
    SvgRasterize(m_rasterizer, doc, tx, ty, scale, m_pixels.data(), m_width, m_height, m_width * 4);
}

void RasterCanvas::Draw(const std::string& svg, float scale)
{
    ParsedSvg doc(svg);
    Draw(doc.get(), scale);
}

long long RasterCanvas::AlphaSum() const
{
    long long sum = 0;
    // Alpha is every fourth byte, starting at offset 3 in BGRA order.
    for (size_t i = 3; i < m_pixels.size(); i += 4)
        sum += m_pixels[i];
    return sum;
}

void RasterCanvas::SaveBmp(const char* name) const
{
    SaveBgraBmp(name, m_pixels.data(), m_width, m_height);
}

void SaveBgraBmp(const char* name, const uint8_t* pixels, int width, int height)
{
    ::CreateDirectoryW(L"artefacts", nullptr);
    std::string path = std::string("artefacts\\") + name + ".bmp";
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return;
    BITMAPFILEHEADER fh = {};
    BITMAPINFOHEADER ih = {};
    const DWORD bytes = static_cast<DWORD>(width) * height * 4;
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof(fh) + sizeof(ih);
    fh.bfSize = fh.bfOffBits + bytes;
    ih.biSize = sizeof(ih);
    ih.biWidth = width;
    // A negative height marks the bitmap as top-down, so rows are written in buffer order.
    ih.biHeight = -height;
    ih.biPlanes = 1;
    ih.biBitCount = 32;
    ih.biCompression = BI_RGB;
    fwrite(&fh, sizeof(fh), 1, f);
    fwrite(&ih, sizeof(ih), 1, f);
    // Composite over white so that the picture shows what a user would see.
    std::vector<uint8_t> out(bytes);
    for (DWORD i = 0; i < bytes; i += 4)
    {
        const int a = pixels[i + 3];
        for (int c = 0; c < 3; ++c)
            out[i + c] = static_cast<uint8_t>(std::min(255, pixels[i + c] + (255 - a)));
        out[i + 3] = 255;
    }
    fwrite(out.data(), 1, bytes, f);
    fclose(f);
}
