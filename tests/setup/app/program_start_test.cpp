// What both programs set up for their windows: the start that lets the toolkit draw its vector
// symbols, and the logo band of each brand's style, read from the real setup.exe.
#include <gtest/gtest.h>

#include <string>

#include "logo_bands.h"
#include "setup/kit/installer_app.h"
#include "setup/kit/program_style.h"
#include "setup_programs_test_support.h"
#include "skin_style_colors.h"
#include "toolkit/base/primitive_symbols.h"

using namespace setup_test;

namespace {

class StartProbe : public Quelt::InstallerApp {
public:
    using InstallerApp::startProcessServices;
};

const QTKStyleKeyColors* keyColours(const std::wstring& style)
{
    for (const QTKStyleKeyColors& key : kQTKStyleKeyColors)
        if (style == key.style)
            return &key;
    return nullptr;
}

// A memory DC over a white 32-bit DIB section of the size.
class WhiteCanvas {
public:
    WhiteCanvas(int width, int height)
    {
        BITMAPINFO bmi = {};
        bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bmi.bmiHeader.biWidth = width;
        bmi.bmiHeader.biHeight = -height;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        m_dc = CreateCompatibleDC(nullptr);
        m_bitmap = CreateDIBSection(m_dc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
        m_old = SelectObject(m_dc, m_bitmap);
        const RECT all = {0, 0, width, height};
        FillRect(m_dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    ~WhiteCanvas()
    {
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    HDC dc() const { return m_dc; }

private:
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
};

} // namespace

TEST(ProgramStart, TheToolkitDrawsItsVectorSymbolsOnceTheProgramHasStarted)
{
    StartProbe app;
    app.startProcessServices();
    CQTKPrimitiveDrawer* drawer = PrimitiveDrawerInstance();
    ASSERT_NE(drawer, nullptr);
    WhiteCanvas canvas(16, 16);
    const COLORREF red = RGB(200, 0, 0);
    drawer->PaintSymbol(canvas.dc(), 'G', RECT{0, 0, 16, 16}, red);
    GdiFlush();
    int painted = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            painted += GetPixel(canvas.dc(), x, y) == red ? 1 : 0;
    EXPECT_GT(painted, 20) << "the check mark's inside is painted in its colour";
    EXPECT_EQ(drawer->GetImageCount('G'), 1u);
}

// Each brand's pages load the band of the style the brand is shown in: its title field and its
// word-mark panel have the colours the style generator gave that style.
TEST(ProgramStart, EachBrandShowsTheLogoBandOfItsStyle)
{
    HMODULE setup = LoadLibraryExW(setupProgram().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(setup, nullptr);
    const struct {
        int32_t oem;
        const wchar_t* style;
    } cases[] = {{52, L"RunnerQUELT"}, {1013, L"RunnerQUELT"}, {43, L"RunnerTORVA"},
                 {51, L"RunnerBRAMLO"}, {44, L"RunnerTYPE1"}, {0, L"RunnerTYPE1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.oem);
        const QTKStyleKeyColors* key = keyColours(c.style);
        ASSERT_NE(key, nullptr);
        HBITMAP band = static_cast<HBITMAP>(
            LoadImageW(setup, MAKEINTRESOURCEW(Quelt::logoBandForOem(c.oem)), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
        ASSERT_NE(band, nullptr);
        BITMAP header = {};
        GetObjectW(band, sizeof(header), &header);
        // The size of the band on a 96-dpi page, where it is copied unstretched.
        EXPECT_EQ(header.bmWidth, 498);
        EXPECT_EQ(header.bmHeight, 67);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, band);
        EXPECT_EQ(GetPixel(dc, 2, 2), key->logoField);
        EXPECT_EQ(GetPixel(dc, header.bmWidth - 3, 2), key->caption);
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(band);
    }
    FreeLibrary(setup);
}
