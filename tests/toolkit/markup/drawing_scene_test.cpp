// One scene of every kind of shape drawn through the drawing context on each back end, saved as
// PNG beside the test executable (artifacts/) for a look by eye, and checked at interior points.
#include <gtest/gtest.h>

#include <zlib.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "toolkit/markup/core/drawing_context.h"
#include "toolkit/markup/core/gdiplus_device_context.h"
#include "toolkit/markup/core/markup_font.h"
#include "toolkit/markup/core/path_geometry_builder.h"

namespace
{
// Appends v as four bytes, most significant first, which is how PNG stores integers: 240 becomes
// 00 00 00 F0.
void PutBigEndian(std::vector<unsigned char>& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(v >> shift));
}

// The chunk's length counts only the data, while its CRC-32 covers the four type bytes followed by
// the data. That is why type and data are joined into one body first.
void PutChunk(std::vector<unsigned char>& file, const char* type, const std::vector<unsigned char>& data)
{
    PutBigEndian(file, static_cast<uint32_t>(data.size()));
    std::vector<unsigned char> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    file.insert(file.end(), body.begin(), body.end());
    PutBigEndian(file, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

// The canvas as an opaque RGB PNG in the artifacts folder beside the test executable.
void SaveCanvas(const DibCanvas& canvas, const wchar_t* name)
{
    // Each scanline starts with filter byte 0 (no filter), followed by three bytes per pixel. A
    // 240x160 canvas therefore gives 160 * 721 = 115360 bytes.
    std::vector<unsigned char> raw;
    for (int y = 0; y < canvas.height(); ++y)
    {
        raw.push_back(0);
        for (int x = 0; x < canvas.width(); ++x)
        {
            const COLORREF c = canvas.At(x, y);
            raw.push_back(GetRValue(c));
            raw.push_back(GetGValue(c));
            raw.push_back(GetBValue(c));
        }
    }
    // compressBound sizes the buffer for the worst case. compress writes the zlib stream that an
    // IDAT chunk holds and reports the real size, and the buffer is cut down to it.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<unsigned char> packed(packedSize);
    ASSERT_EQ(compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size())), Z_OK);
    packed.resize(packedSize);
    std::vector<unsigned char> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> header;
    PutBigEndian(header, static_cast<uint32_t>(canvas.width()));
    PutBigEndian(header, static_cast<uint32_t>(canvas.height()));
    // These are bit depth 8 and colour type 2 (truecolour RGB), followed by the default
    // compression, filter and interlace methods.
    header.insert(header.end(), {8, 2, 0, 0, 0});
    PutChunk(file, "IHDR", header);
    PutChunk(file, "IDAT", packed);
    PutChunk(file, "IEND", {});
    WCHAR self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring folder = self;
    // Only the executable's folder is kept, up to its last separator. If CreateDirectoryW fails
    // because the folder already exists, that is ignored.
    folder.erase(folder.find_last_of(L"\\/") + 1);
    folder += L"artifacts";
    CreateDirectoryW(folder.c_str(), nullptr);
    // CREATE_ALWAYS replaces the image left by an earlier run.
    HANDLE out = CreateFileW((folder + L"\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(out, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(out, file.data(), static_cast<DWORD>(file.size()), &written, nullptr);
    CloseHandle(out);
}

// All coordinates are fixed for the 240x160 canvas that the scene test checks. The sky fills the
// whole canvas first, so every later shape sits on top of it.
void DrawScene(CQTKMarkupDrawingContext& dc)
{
    QTKMarkupPaint sky;
    sky.kind = QTKMarkupPaint::LinearGradient;
    sky.stops = {{MarkupColor(RGB(30, 60, 160)), 0.0}, {MarkupColor(RGB(200, 220, 255)), 1.0}};
    sky.startX = 0;
    sky.startY = 0;
    // Start (0, 0) and end (0, 1) give a top-to-bottom ramp over the filled box.
    sky.endX = 0;
    sky.endY = 1;
    dc.FillRectangle(RECT{0, 0, 240, 160}, &sky);

    const QTKMarkupPaint panel = QTKMarkupPaint::SolidColor(MarkupColor(RGB(255, 255, 255), 200));
    const QTKMarkupPaint border = QTKMarkupPaint::SolidColor(MarkupColor(RGB(40, 40, 40)));
    const double radii[8] = {8, 8, 8, 8, 8, 8, 8, 8};
    dc.FillRectangle(RECT{10, 10, 110, 70}, &panel, radii);
    const QTKMarkupThickness two = {2, 2, 2, 2};
    dc.DrawBorderFrame(RECT{10, 10, 110, 70}, &border, &two, radii);

    const QTKMarkupPaint orange = QTKMarkupPaint::SolidColor(MarkupColor(RGB(255, 140, 0)));
    const QTKMarkupPaint dark = QTKMarkupPaint::SolidColor(MarkupColor(RGB(120, 50, 0)));
    QTKMarkupStroke outline;
    outline.thickness = 3;
    outline.brush = &dark;
    dc.DrawEllipse(RECT{130, 10, 190, 70}, &outline, &orange);

    const std::vector<double> dashes = {3, 1};
    QTKMarkupStroke dashed;
    dashed.thickness = 2;
    dashed.brush = &border;
    dashed.dashArray = &dashes;
    dc.DrawLine(10, 90, 230, 90, &dashed);

    CQTKMarkupPathGeometryBuilder builder;
    // This path has two closed figures. The first is a five-pointed star drawn as one crossing
    // outline. The second is a half ellipse with radii 30 and 20, running from (150, 100) to (210,
    // 100) and closed by a straight line; its interior lies above y 100, where (180, 97) is
    // sampled.
    const std::wstring star = L"M 40 100 L 52 130 L 20 112 L 60 112 L 28 130 Z M 150 100 A 30 20 0 0 1 210 100 Z";
    builder.ParseText(star.c_str(), static_cast<int>(star.size()), QTKPathCoordinateScale());
    std::unique_ptr<CQTKMarkupPathData, QTKPathDataRelease> path(builder.CreatePathData());
    const QTKMarkupPaint green = QTKMarkupPaint::SolidColor(MarkupColor(RGB(0, 160, 60)));
    QTKMarkupStroke thin;
    thin.thickness = 1;
    thin.brush = &border;
    dc.DrawPath(path.get(), &thin, &green);

    LOGFONTW lf = {};
    lf.lfHeight = -14;
    wcscpy(lf.lfFaceName, L"Tahoma");
    // The font is detached with SetFont(nullptr) before the reference taken by new is released.
    CQTKMarkupFont* font = new CQTKMarkupFont(nullptr, lf);
    dc.SetFont(font);
    dc.SetTextColor(&border);
    dc.DrawTextLine(L"Markup", 6, RECT{22, 30, 100, 60});
    dc.SetFont(nullptr);
    font->Release();
}

// In the gdi pass the DC is right-to-left when the context is made. That layout selects the GDI
// device context, as the IsKindOf check confirms, and it is then reset so the scene is not
// mirrored.
TEST(DrawingScene, BothBackEndsDrawTheSceneAndSaveIt)
{
    EnsureToolkitServices();
    for (bool gdi : {false, true})
    {
        DibCanvas canvas(240, 160, RGB(255, 255, 255));
        if (gdi)
            ::SetLayout(canvas.dc(), LAYOUT_RTL);
        {
            CQTKMarkupDrawingContext dc(nullptr, canvas.dc(), nullptr);
            if (gdi)
            {
                // Mirrored layout for the choice only; draw left to right again.
                ::SetLayout(canvas.dc(), 0);
            }
            EXPECT_EQ(dc.GetDeviceContext()->IsKindOf(RUNTIME_CLASS(CQTKMarkupGdiPlusDeviceContext)), !gdi);
            DrawScene(dc);
        }
        SaveCanvas(canvas, gdi ? L"markup_scene_gdi.png" : L"markup_scene_gdiplus.png");
        EXPECT_EQ(canvas.At(160, 40), RGB(255, 140, 0));                // ellipse interior
        EXPECT_EQ(canvas.At(40, 106), RGB(0, 160, 60));                  // the star's top point
        EXPECT_EQ(canvas.At(180, 97), RGB(0, 160, 60));                  // the arc's interior
        // At y 150 of 160 the sky ramp is about 0.94 along. That gives red 30 + 170 * 0.94 ≈ 190,
        // green 60 + 160 * 0.94 ≈ 210 and blue 160 + 95 * 0.94 ≈ 249.
        EXPECT_TRUE(ColorNear(canvas.At(5, 150), RGB(189, 210, 249), 3)); // bottom of the sky gradient
    }
}
} // namespace
