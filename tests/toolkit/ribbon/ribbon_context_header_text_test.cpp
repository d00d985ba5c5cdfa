// A contextual header's caption that does not fit: cut at a character and ended with an ellipsis
// character, by the cutting rule on its own (measured by a table of widths) and by the flat looks'
// header drawing through GDI+ in a memory bitmap.
#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "tests/toolkit/ribbon/ribbon_flat_theme_support.h"
#include "toolkit/images/gdiplus_entry_table.h"
#include "toolkit/ribbon/ribbon_header_text.h"
#include "toolkit/ribbon/ribbon_tab.h"
#include "toolkit/tabs_frames/tab_paint_manager.h"

using namespace ribbon_flat_test;
using namespace Gdiplus;

namespace
{
// Every UTF-16 unit 10 wide, the ellipsis 6.
double TableWidth(const CString& text)
{
    double width = 0;
    for (int i = 0; i < text.GetLength(); ++i)
        width += text[i] == kQTKEllipsis ? 6 : 10;
    return width;
}

struct FitRow
{
    const char* name;
    const wchar_t* text;
    double width;
    const wchar_t* expected;
};

const FitRow kFitRows[] = {
    {"fits exactly", L"Table", 50, L"Table"},
    {"fits with room", L"Table", 200, L"Table"},
    {"empty caption", L"", 0, L""},
    {"one unit short", L"Table", 49, L"Tabl\x2026"},
    {"longest start beside the ellipsis", L"Table Tools", 60, L"Table\x2026"},
    {"start just fits beside the ellipsis", L"Table Tools", 56, L"Table\x2026"},
    {"start one pixel short", L"Table Tools", 55, L"Tabl\x2026"},
    {"one character", L"Table Tools", 16, L"T\x2026"},
    {"only the ellipsis", L"Table Tools", 6, L"\x2026"},
    {"not even the ellipsis", L"Table Tools", 5, L""},
    {"no width at all", L"Table Tools", -3, L""},
    {"surrogate pair kept whole", L"ab\xD83D\xDE00" L"cd", 36, L"ab\x2026"},
    {"surrogate pair fits", L"ab\xD83D\xDE00" L"cd", 46, L"ab\xD83D\xDE00\x2026"},
};

TEST(ContextHeaderText, ACaptionThatDoesNotFitIsCutAtACharacterAndEndedWithAnEllipsis)
{
    for (const FitRow& row : kFitRows) {
        const CString fitted = QTKEllipsizeText(row.text, row.width, &TableWidth);
        EXPECT_EQ(std::wstring(row.expected), std::wstring(LPCWSTR(fitted))) << row.name;
        EXPECT_LE(TableWidth(fitted), row.width < 0 ? 0 : row.width) << row.name;
    }
}

// GDI+ objects made the way the header drawing makes them: a graphics on the DC, the font from
// a LOGFONT, a no-wrap string format with ellipsis trimming.
class GdiPlusText
{
public:
    GdiPlusText(HDC hdc, const LOGFONTW& lf) : m_gp(GdiPlus())
    {
        if (!m_gp || m_gp->GdipCreateFromHDC(hdc, &m_pGraphics) != Ok)
            return;
        m_gp->GdipCreateFontFromLogfontW(hdc, &lf, &m_pFont);
        if (m_gp->GdipCreateStringFormat(0x1000, ::GetUserDefaultLangID(), &m_pFormat) == Ok)
            m_gp->GdipSetStringFormatTrimming(m_pFormat, StringTrimmingEllipsisCharacter);
    }
    ~GdiPlusText()
    {
        if (m_pFormat)
            m_gp->GdipDeleteStringFormat(m_pFormat);
        if (m_pFont)
            m_gp->GdipDeleteFont(m_pFont);
        if (m_pGraphics)
            m_gp->GdipDeleteGraphics(m_pGraphics);
    }
    GdiPlusText(const GdiPlusText&) = delete;
    GdiPlusText& operator=(const GdiPlusText&) = delete;

    bool Ready() const { return m_pGraphics && m_pFont && m_pFormat; }
    float Width(const CString& text) const
    {
        const RectF layout(0, 0, 0, 0);
        RectF box;
        return m_gp->GdipMeasureString(m_pGraphics, text, text.GetLength(), m_pFont, &layout, m_pFormat, &box,
                                       nullptr, nullptr) == Ok
                   ? box.Width
                   : -1.0f;
    }
    CString Fit(const CString& text, float width) const
    {
        return QTKEllipsizeGdiPlusText(m_gp, m_pGraphics, m_pFont, m_pFormat, text, width);
    }

private:
    CQTKGdiPlusEntryTable* m_gp;
    GpGraphics* m_pGraphics = nullptr;
    GpFont* m_pFont = nullptr;
    GpStringFormat* m_pFormat = nullptr;
};

LOGFONTW TabFont(CQTKRibbonOffice2013Theme* pTheme)
{
    LOGFONTW lf = {};
    ::GetObjectW(static_cast<HFONT>(pTheme->m_pTabPaintManager->m_fntNormal), sizeof(lf), &lf);
    return lf;
}

TEST_F(FlatThemeTest, GdiPlusMeasuresTheCaptionItDrawsWhenFittingIt)
{
    CQTKRibbonOffice2013Theme* pTheme = MakeTheme(nullptr);
    ASSERT_NE(nullptr, GdiPlus());
    DibCanvas canvas(200, 40, kBackground);
    GdiPlusText text(canvas.dc(), TabFont(pTheme));
    ASSERT_TRUE(text.Ready());
    const CString caption = L"Table Tools";
    const float whole = text.Width(caption);
    ASSERT_GT(whole, 20.0f);

    EXPECT_EQ(caption, text.Fit(caption, whole)) << "a caption as wide as the room stays whole";
    EXPECT_EQ(caption, text.Fit(caption, whole + 50)) << "a caption with room to spare stays whole";
    for (float width : {whole - 1, whole * 3 / 4, whole / 2}) {
        const CString fitted = text.Fit(caption, width);
        ASSERT_GE(fitted.GetLength(), 2) << width;
        EXPECT_EQ(kQTKEllipsis, fitted[fitted.GetLength() - 1]) << width;
        EXPECT_EQ(caption.Left(fitted.GetLength() - 1), fitted.Left(fitted.GetLength() - 1)) << width;
        EXPECT_LE(text.Width(fitted), width) << width;
        // One character more would not have fitted.
        const CString longer = caption.Left(fitted.GetLength()) + CString(kQTKEllipsis);
        EXPECT_GT(text.Width(longer), width) << width;
    }
}

// The header drawn as the look draws it, on a fresh canvas.
void DrawHeader(CQTKRibbonOffice2013Theme* pTheme, CQTKRibbonBar* pRibbon, CQTKRibbonTab* pTab, const CRect& rc,
                const CString& caption, DibCanvas& canvas)
{
    CQTKRibbonTabContextHeaders headers;
    CQTKRibbonTabContextHeader* pHeader = new CQTKRibbonTabContextHeader(pTab);
    pHeader->m_rcRect = rc;
    pHeader->m_nColor = 4;
    pHeader->m_strCaption = caption;
    headers.Add(pHeader);
    pTheme->DrawContextHeaders(CDC::FromHandle(canvas.dc()), pRibbon, &headers);
    headers.RemoveAll();
}

int DifferingPixels(const DibCanvas& a, const DibCanvas& b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += a.At(x, y) != b.At(x, y);
    return count;
}

// A header as narrow as its one tab, as in the host frame: the caption shows its start and the
// ellipsis, drawn exactly as the header would draw that shortened text, in both flat header
// styles (with the border band, and the Windows 10 one without).
TEST_F(FlatThemeTest, ANarrowHeaderShowsItsCaptionCutWithAnEllipsis)
{
    ASSERT_NE(nullptr, GdiPlus());
    CQTKRibbonOffice2013Theme* const looks[] = {MakeTheme(nullptr),
                                                MakeTheme<CQTKRibbonThemeNativeWindows10>(nullptr)};
    const CString caption = L"Table Tools";
    const CRect rcHeader(10, 2, 70, 36);
    for (CQTKRibbonOffice2013Theme* pTheme : looks) {
        const char* look = pTheme->GetRuntimeClass()->m_lpszClassName;
        CQTKRibbonTab* pTab = AddTab(4, CRect(10, 40, 70, 60));
        DibCanvas drawn(80, 40, kBackground);
        DrawHeader(pTheme, m_pRibbon, pTab, rcHeader, caption, drawn);

        // The layout's left edge: the text centred in the header less one pixel a side, its
        // width measured in the DC's font and at most the header's width less ten.
        const int left = rcHeader.left + 1, right = rcHeader.right - 1, w = right - left;
        SIZE extent = {};
        ::GetTextExtentPoint32W(drawn.dc(), caption, caption.GetLength(), &extent);
        const int tx = left + (w - std::min<int>(w - 10, extent.cx)) / 2;
        GdiPlusText text(drawn.dc(), TabFont(pTheme));
        ASSERT_TRUE(text.Ready());
        ASSERT_GT(text.Width(caption), static_cast<float>(right - tx)) << look << ": the caption must not fit";
        const CString fitted = text.Fit(caption, static_cast<float>(right - tx));
        ASSERT_GE(fitted.GetLength(), 2) << look;
        EXPECT_EQ(kQTKEllipsis, fitted[fitted.GetLength() - 1]) << look;

        DibCanvas shortened(80, 40, kBackground);
        DrawHeader(pTheme, m_pRibbon, pTab, rcHeader, fitted, shortened);
        EXPECT_EQ(0, DifferingPixels(drawn, shortened))
            << look << ": the header draws \"" << std::string(CStringA(fitted)) << "\"";
        // A header wide enough keeps the whole caption: its drawing is not the shortened one.
        DibCanvas wide(200, 40, kBackground), wideShortened(200, 40, kBackground);
        DrawHeader(pTheme, m_pRibbon, pTab, CRect(10, 2, 190, 36), caption, wide);
        DrawHeader(pTheme, m_pRibbon, pTab, CRect(10, 2, 190, 36), fitted, wideShortened);
        EXPECT_GT(DifferingPixels(wide, wideShortened), 0) << look;
        m_pRibbon->GetControlTab()->DeleteAllItems();
    }
}
}  // namespace
