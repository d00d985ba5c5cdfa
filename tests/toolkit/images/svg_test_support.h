#pragma once
#include "toolkit/images/svg_document.h"
#include "toolkit/images/svg_rasterizer.h"

#include <cstdint>
#include <string>
#include <vector>

// A parsed document that frees itself.
class ParsedSvg
{
public:
    explicit ParsedSvg(const std::string& text, const char* units = "px");
    ~ParsedSvg();
    ParsedSvg(const ParsedSvg&) = delete;
    ParsedSvg& operator=(const ParsedSvg&) = delete;

    SvgDocument* get() const { return m_doc; }
    SvgDocument* operator->() const { return m_doc; }
    int ShapeCount() const;
    const SvgShape* Shape(int index) const;

private:
    std::vector<char> m_text;
    SvgDocument* m_doc;
};

// Pixels of a document rendered by the rasteriser at scale 1 (or the given one) into a cleared
// BGRA buffer.
class RasterCanvas
{
public:
    RasterCanvas(int width, int height);
    ~RasterCanvas();
    RasterCanvas(const RasterCanvas&) = delete;
    RasterCanvas& operator=(const RasterCanvas&) = delete;

    void Draw(const SvgDocument* doc, float scale = 1.0f, float tx = 0.0f, float ty = 0.0f);
    void Draw(const std::string& svg, float scale = 1.0f);
    uint8_t Alpha(int x, int y) const { return m_pixels[(static_cast<size_t>(y) * m_width + x) * 4 + 3]; }
    // Premultiplied red, green, blue.
    uint8_t Red(int x, int y) const { return m_pixels[(static_cast<size_t>(y) * m_width + x) * 4 + 2]; }
    uint8_t Green(int x, int y) const { return m_pixels[(static_cast<size_t>(y) * m_width + x) * 4 + 1]; }
    uint8_t Blue(int x, int y) const { return m_pixels[(static_cast<size_t>(y) * m_width + x) * 4 + 0]; }
    long long AlphaSum() const;
    const std::vector<uint8_t>& Pixels() const { return m_pixels; }
    // Writes the pixels as a PNG-less 32-bit BMP for looking at (build artefact).
    void SaveBmp(const char* name) const;

private:
    int m_width, m_height;
    std::vector<uint8_t> m_pixels;
    SvgRasterizer* m_rasterizer;
};

// Writes premultiplied BGRA pixels as a 32-bit BMP under the test's artefact folder.
void SaveBgraBmp(const char* name, const uint8_t* pixels, int width, int height);
