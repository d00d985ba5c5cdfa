/*
 * Tests the symbol helpers: how symbol resource text is filled in with a colour, how symbol codes
 * map to resource ids, and how the primitive drawer turns a symbol into a drawn image through a
 * replaceable image factory. The fake image keeps every text it is given in the two globals. It
 * fills its rectangle with the colour of the first rgb() triple, so a test can check both the text
 * the drawer produced and the pixels it drew. Each test sets or clears the factory itself and
 * resets the globals before reading them.
 */
#include "toolkit/base/primitive_symbols.h"

#include "tests/toolkit/base/toolkit_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Counts LoadFromText calls made on any fake image; a test must zero it before relying on it.
int g_parses = 0;
// Every text given to a fake image, in call order, so tests can read what the drawer formatted.
std::vector<std::string> g_texts;

// Stands in for the image subsystem's SVG image: "parses" any text that holds an svg element
// and draws its rectangle in a colour taken from the text's first rgb() triple.
class FakeSymbolImage : public IQTKSymbolImage
{
public:
    BOOL LoadFromText(const char* text, int length) override
    {
        ++g_parses;
        m_text.assign(text, static_cast<size_t>(length));
        g_texts.push_back(m_text);
        // Counts as loaded only when the text holds "<svg"; any colour component the triple does
        // not supply stays 0.
        m_loaded = m_text.find("<svg") != std::string::npos;
        int r = 0, g = 0, b = 0;
        size_t at = m_text.find("rgb(");
        if (at != std::string::npos)
            sscanf(m_text.c_str() + at, "rgb(%d,%d,%d)", &r, &g, &b);
        m_color = RGB(r, g, b);
        return m_loaded;
    }
    BOOL IsLoaded() const override { return m_loaded; }
    // The last flag is ignored; the whole rectangle takes one colour, so one sampled pixel shows
    // which image was drawn.
    void Draw(HDC hdc, int left, int top, int right, int bottom, BOOL) override
    {
        HBRUSH brush = ::CreateSolidBrush(m_color);
        RECT rc = {left, top, right, bottom};
        ::FillRect(hdc, &rc, brush);
        ::DeleteObject(brush);
    }

private:
    std::string m_text;
    BOOL m_loaded = FALSE;
    COLORREF m_color = 0;
};

// Factory passed to QTKSetSymbolImageFactory; each call returns a new fake.
IQTKSymbolImage* MakeFake()
{
    return new FakeSymbolImage();
}
} // namespace

TEST(SymbolTextTest, ResourceTextIsDataNotAFormat)
{
    const int rgb[3] = {1, 22, 255};
    struct Case
    {
        const wchar_t *in, *out;
    } cases[] = {
        {L"rgb(%d,%d,%d)", L"rgb(1,22,255)"},
        {L"100%% %s %n %x %p", L"100% %s %n %x %p"},
        {L"%d %d %d %d %d", L"1 22 255 %d %d"},  // more placeholders than colours: left as text
        {L"%5d|%u|%i", L"    1|22|255"},
        {L"tail %", L"tail %"},
        {L"%99999999d", L"%99999999d"},
    };
    // Only %d, %u and %i take a colour, in order. "%5d" pads 1 to width five. Specifiers beyond
    // the three colours, other specifiers, a lone trailing % and the oversized width all stay as
    // text, and "%%" becomes "%".
    for (const auto& c : cases)
        EXPECT_EQ(std::wstring(c.out), QTKFormatSymbolText(c.in, rgb, 3));
    EXPECT_EQ(9907u, QTKSymbolResourceId('A'));
    EXPECT_EQ(9910u, QTKSymbolResourceId('s'));
    EXPECT_EQ(9934u, QTKSymbolResourceId('D'));
    // 'F' gives 0, which the next test uses as a code with no resource.
    EXPECT_EQ(0u, QTKSymbolResourceId('F'));
}

TEST(PrimitiveDrawerTest, WithoutAnImageProviderNothingIsDrawn)
{
    EnsureToolkitServices();
    QTKSetSymbolImageFactory(nullptr);
    CQTKPrimitiveDrawer drawer;
    DibCanvas canvas(16, 16, RGB(1, 2, 3));
    RECT rc = {0, 0, 16, 16};
    drawer.PaintSymbol(canvas.dc(), 'A', rc, RGB(255, 0, 0));
    // 'A' loads without a factory, but no image can be made, so nothing is painted and the canvas
    // keeps its fill.
    EXPECT_TRUE(drawer.LoadSymbol('A'));
    EXPECT_FALSE(drawer.GetSymbolImage(canvas.dc(), 'A', RGB(255, 0, 0)));
    EXPECT_EQ(RGB(1, 2, 3), canvas.At(8, 8));
    // A code without resource never loads and is looked up again every time.
    const LONG lookups = drawer.GetResourceLookups();
    EXPECT_FALSE(drawer.LoadSymbol('F'));
    EXPECT_FALSE(drawer.LoadSymbol('F'));
    // A failed load is not remembered: two calls on 'F' add two to the lookup counter.
    EXPECT_EQ(lookups + 2, drawer.GetResourceLookups());
    EXPECT_FALSE(drawer.LoadSymbol('B'));  // no resource 9908 in this program
}

TEST(PrimitiveDrawerTest, ImagesAreMadePerColourAndKept)
{
    EnsureToolkitServices();
    QTKSetSymbolImageFactory(&MakeFake);
    g_parses = 0;
    g_texts.clear();
    CQTKPrimitiveDrawer drawer;
    DibCanvas canvas(32, 16, RGB(1, 2, 3));
    drawer.PaintSymbol(canvas.dc(), 'A', RECT{0, 0, 16, 16}, RGB(200, 10, 20));
    EXPECT_EQ(RGB(200, 10, 20), canvas.At(8, 8));
    EXPECT_EQ(RGB(1, 2, 3), canvas.At(20, 8));
    ASSERT_EQ(1u, g_texts.size());
    // The formatted text carries the colour triple, while the placeholders after it stay as
    // literal text.
    EXPECT_NE(std::string::npos, g_texts[0].find("rgb(200,10,20)\"/></svg> 100% %s %n %x %5d %d"));
    ::SetTextColor(canvas.dc(), RGB(0, 0, 255));
    // COLORREF(-1) makes the drawer use the DC's text colour, here blue, so 'A' gets a second
    // image.
    drawer.PaintSymbol(canvas.dc(), 'A', RECT{16, 0, 32, 16}, COLORREF(-1));
    EXPECT_EQ(RGB(0, 0, 255), canvas.At(20, 8));
    EXPECT_EQ(2u, drawer.GetImageCount('A'));
    // Painting again in the first colour reuses the kept image: there are still two parses and two
    // images.
    drawer.PaintSymbol(canvas.dc(), 'A', RECT{0, 0, 16, 16}, RGB(200, 10, 20));
    EXPECT_EQ(2, g_parses);
    EXPECT_EQ(2u, drawer.GetImageCount('A'));

    drawer.PaintSymbol(canvas.dc(), 'r', RECT{0, 0, 16, 16}, RGB(7, 8, 9));
    ASSERT_EQ(3u, g_texts.size());
    // Every placeholder in this resource takes the same colour.
    EXPECT_EQ("<svg><path fill=\"rgb(7,8,9)\" stroke=\"rgb(7,8,9)\" color=\"rgb(7,8,9)\"/></svg>", g_texts[2]);
    // Cleared so later tests in the process do not use the fake.
    QTKSetSymbolImageFactory(nullptr);
}
