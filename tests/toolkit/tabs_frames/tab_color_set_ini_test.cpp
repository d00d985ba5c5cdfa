// Colour sets with a style ini loaded: keys override the compiled-in defaults, keys that are
// missing keep them, and the looks that need an ini (Access 2007) appear.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/toolkit/tabs_frames/tab_paint_fixture.h"
#include "toolkit/images/resource_images.h"

namespace
{
// Each test parses a style ini from text with ScopedStyleIni, then builds an IniFixture, a strip
// of three captionless tabs. It installs a colour set by id and reads back effective colours, or
// pixels drawn on a black canvas. Values given in the ini replace the set's compiled ones, and one
// key can feed several fields. Keys that are absent leave the compiled colour. The ini object is
// declared before the fixture, so the fixture is destroyed first and the ini's scope covers all of
// its use.
const COLORREF kBack = RGB(0, 0, 0);

// A style ini chosen by name and parsed from the text for one scope. Leaving the scope chooses a
// name without a resource, which empties the values, so no ini counts as loaded afterwards.
class ScopedStyleIni
{
public:
    // Selects the ini name first and then parses the text. The byte count comes from strlen, so
    // the text ends at its first NUL.
    explicit ScopedStyleIni(const char* text)
    {
        CQTKResourceImages* images = ResourceImagesInstance();
        images->SetIni(L"TAB_TEST_STYLE.INI");
        images->ParseIniText(text, strlen(text));
    }
    // Also runs when an ASSERT leaves the test early, so a failing test does not hand its keys to
    // the next one.
    ~ScopedStyleIni() { ResourceImagesInstance()->SetIni(L"TAB_TEST_NONE.INI"); }
};

// With automatic layout off, layout does not move tabs on its own and tests place them with Place.
// The three tabs give indices 0 to 2 for the drawing calls.
struct IniFixture : PaintFixture
{
    IniFixture()
    {
        strip->autoLayout = FALSE;
        for (int i = 0; i < 3; ++i)
            strip->Add(L"");
    }
    // Chooses a set by id and casts it to T. The dynamic_cast gives null when the id chose a set
    // of another class, so tests that dereference the result rely on the id matching the type.
    template <class T>
    T* install(int id)
    {
        pm->SetColor(id);
        return dynamic_cast<T*>(pm->GetColorSet());
    }
};

TEST(TabColorSetIni, Office2007AndAccessReadTheirKeys)
{
    // Values are red, green and blue separated by spaces. TabManager keys feed the frame, the
    // shadows and the Access set's border and header, Ribbon keys feed the header face and tab
    // text, and Window keys feed the button faces.
    ScopedStyleIni ini("[TabManager]\r\nFrameBorder=10 20 30\r\nDarkShadow=11 21 31\r\nLightShadow=12 22 32\r\n"
                       "AccessBorder=13 23 33\r\nAccessHeader=14 24 34\r\n"
                       "[Ribbon]\r\nRibbonFace=15 25 35\r\nTabNormalText=16 26 36\r\nTabSelectedText=17 27 37\r\n"
                       "[Window]\r\nButtonFace=18 28 38\r\nHighlightChecked=19 29 39\r\n");
    // Without a loaded ini the set would keep its compiled values, and every later check would
    // fail for an unrelated reason.
    ASSERT_TRUE(IsStyleIniLoaded());
    IniFixture f;
    auto* set = f.install<CQTKTabColorSetOffice2007>(0x20);
    // The FrameBorder key gives both FrameBorder and PageOutlineSelected. RibbonFace gives both
    // header ends and the auto-hide dark end, and TabNormalText gives Text, TextHighlighted and
    // NavigateButtonText.
    EXPECT_EQ(set->FrameBorder.GetEffective(), RGB(10, 20, 30));
    EXPECT_EQ(set->PageOutlineSelected.GetEffective(), RGB(10, 20, 30));
    EXPECT_EQ(set->BevelDarkShadow.GetEffective(), RGB(11, 21, 31));
    EXPECT_EQ(set->PageInnerLight.GetEffective(), RGB(12, 22, 32));
    EXPECT_EQ(set->HeaderFace.clrLight.GetEffective(), RGB(15, 25, 35));
    EXPECT_EQ(set->HeaderFace.clrDark.GetEffective(), RGB(15, 25, 35));
    EXPECT_EQ(set->AutoHideFace.clrDark.GetEffective(), RGB(15, 25, 35));
    EXPECT_EQ(set->ButtonNormal.GetEffective(), RGB(18, 28, 38));
    EXPECT_EQ(set->ButtonSelected.GetEffective(), RGB(19, 29, 39));
    EXPECT_EQ(set->ButtonHighlighted.GetEffective(), RGB(255, 240, 201));  // key missing: default
    EXPECT_EQ(set->NavigateButtonBorder.GetEffective(), COLORREF(-1));     // with an ini its default is -1
    EXPECT_EQ(set->Text.GetEffective(), RGB(16, 26, 36));
    EXPECT_EQ(set->TextHighlighted.GetEffective(), RGB(16, 26, 36));
    EXPECT_EQ(set->TextSelected.GetEffective(), RGB(17, 27, 37));
    EXPECT_EQ(set->NavigateButtonText.GetEffective(), RGB(16, 26, 36));

    // A hot header button whose picture is missing draws nothing at all.
    CQTKTabManagerNavigateButton* pButton = f.strip->GetNavigateButtons()[2];
    // The field is set directly so the draw takes the highlighted branch. It is cleared again
    // before the next set is installed.
    f.strip->m_pHighlightedNavigateButton = pButton;
    DibCanvas canvas(20, 20, kBack);
    CanvasDC dc(canvas);
    CRect rc(2, 2, 16, 17);
    set->DrawNavigateButton(&dc, pButton, rc);
    // All 400 pixels must stay the background, so a border or text drawn around the missing
    // picture also fails.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(canvas.At(x, y), kBack) << x << "," << y;
    f.strip->m_pHighlightedNavigateButton = nullptr;

    // The same ini feeds the Access set differently. Its border and header read AccessBorder and
    // AccessHeader rather than FrameBorder and RibbonFace, and its Text and TextSelected come out
    // black.
    auto* access = f.install<CQTKTabColorSetOffice2007Access>(0x80);
    EXPECT_EQ(access->Text.GetEffective(), RGB(0, 0, 0));
    EXPECT_EQ(access->TextSelected.GetEffective(), RGB(0, 0, 0));
    EXPECT_EQ(access->FrameBorder.GetEffective(), RGB(13, 23, 33));
    EXPECT_EQ(access->PageOutlineSelected.GetEffective(), RGB(13, 23, 33));
    EXPECT_EQ(access->HeaderFace.clrLight.GetEffective(), RGB(14, 24, 34));
    EXPECT_EQ(access->AutoHideFace.clrLight.GetEffective(), RGB(14, 24, 34));
    EXPECT_EQ(access->NavigateButtonText.GetEffective(), RGB(16, 26, 36));
}

// With an ini the Access look draws its tabs; without its picture the tab is filled short of its
// far end by 10 pixels.
TEST(TabColorSetIni, Access2007DrawsTabsWithAnIni)
{
    ScopedStyleIni ini("[TabManager]\r\nAccessBorder=1 1 1\r\n");
    IniFixture f;
    f.pm->SetAppearance(11);
    CQTKTabPaintManagerColorSet* set = f.pm->GetColorSet();
    // A custom face colour that neither the defaults nor the ini produce lets the probes tell the
    // tab fill from the background.
    set->ButtonNormal.SetCustomValue(RGB(0, 180, 90));
    CQTKTabPaintManagerTheme* look = f.pm->GetAppearance();
    const int half = look->m_nRowHeight / 2;
    f.strip->Place(1, 20, 10, 80, 34);
    DibCanvas canvas(140, 50, kBack);
    CanvasDC dc(canvas);
    look->DrawTabItem(&dc, f.strip->GetItem(1));
    // For example, with a row height of 24, half is 12 and fillEnd is 80 + 12 - 1 - 10 = 81. Then
    // x 80 holds the fill colour and x 81 the background.
    const int fillEnd = 80 + half - 1 - 10;
    EXPECT_EQ(canvas.At(30, 20), RGB(0, 180, 90));
    EXPECT_EQ(canvas.At(fillEnd - 1, 20), RGB(0, 180, 90));
    EXPECT_EQ(canvas.At(fillEnd, 20), kBack);
}

TEST(TabColorSetIni, Office2013KeysOverrideTheirDefaults)
{
    ScopedStyleIni ini("[TabManager]\r\nButton=1 2 3\r\nButtonSeparator=4 5 6\r\nHeaderFace=7 8 9\r\n"
                       "NonActiveButtonSelected=10 11 12\r\nFrameBorder=13 14 15\r\n[TabClient]\r\nBack=16 17 18\r\n");
    IniFixture f;
    auto* set = f.install<CQTKTabColorSetOffice2013>(0x800);
    EXPECT_EQ(set->ButtonNormal.GetEffective(), RGB(1, 2, 3));
    EXPECT_EQ(set->ButtonSeparator.GetEffective(), RGB(4, 5, 6));
    EXPECT_EQ(set->HeaderFace.clrLight.GetEffective(), RGB(7, 8, 9));
    EXPECT_EQ(set->NonActiveButtonSelected.GetEffective(), RGB(10, 11, 12));
    // In this set FrameBorder feeds SeparatorLight and the light end of StateButtonBorder.
    EXPECT_EQ(set->SeparatorLight.GetEffective(), RGB(13, 14, 15));
    EXPECT_EQ(set->StateButtonBorder.clrLight.GetEffective(), RGB(13, 14, 15));
    EXPECT_EQ(set->TabClientBack.GetEffective(), RGB(16, 17, 18));
    EXPECT_EQ(set->PaneFace.GetEffective(), RGB(16, 17, 18));  // defaults to the client back
    // This ini has no keys for these two fields, so they keep the set's compiled colours.
    EXPECT_EQ(set->ButtonPressed.GetEffective(), RGB(62, 109, 181));
    EXPECT_EQ(set->TabClientBorder.GetEffective(), RGB(171, 171, 171));
}

TEST(TabColorSetIni, VisualStudio2015SectionsAndMargins)
{
    // Dotted section names address groups: the active or inactive strip, a tab button state, and a
    // navigation button state. BorderMargin takes four integers. The inactive normal one has a
    // non-number third value, so that margin stays all zero.
    ScopedStyleIni ini("[TabManager.Active]\r\nClientBack=20 30 40\r\n"
                       "[TabManager.Active.TabButton.Selected]\r\nBack=1 2 3\r\nBorderMargin=1 2 3 4\r\n"
                       "NavigateButtonPressedText=7 8 9\r\n"
                       "[TabManager.Inactive.TabButton.Normal]\r\nBorderMargin=1 2 x 4\r\n"
                       "[TabManager.NavigationButton.Pressed]\r\nBorder=5 6 7\r\n");
    IniFixture f;
    auto* set = f.install<CQTKTabColorSetVisualStudio2015>(0x1000);
    // The client colour of an active strip is ClientBack from the TabManager.Active section.
    EXPECT_EQ(set->GetClientColor(f.strip.get()), RGB(20, 30, 40));
    EXPECT_EQ(set->Active.Selected.Back.GetEffective(), RGB(1, 2, 3));
    EXPECT_EQ(set->Active.Selected.BorderMargin, CRect(1, 2, 3, 4));
    EXPECT_EQ(set->Active.Selected.NavigateButtonPressed.Text.GetEffective(), RGB(7, 8, 9));
    EXPECT_EQ(set->Active.Selected.NavigateButtonHighlighted.Border.GetEffective(), RGB(229, 195, 101));
    EXPECT_EQ(set->Inactive.Normal.BorderMargin, CRect(0, 0, 0, 0));  // does not parse completely
    EXPECT_EQ(set->NavigationButtonPressed.Border.GetEffective(), RGB(5, 6, 7));
    EXPECT_EQ(set->NavigationButtonPressed.Back.GetEffective(), RGB(255, 232, 166));
    // No key here sets the inactive client back, so it keeps the compiled yellow that the no-ini
    // test also reads.
    EXPECT_EQ(set->InactiveClientBack.GetEffective(), RGB(255, 255, 0));
}
} // namespace
