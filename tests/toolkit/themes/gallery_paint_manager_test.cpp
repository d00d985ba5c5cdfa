// The gallery paint family, fed by a test double of the gallery control's data; markup items
// render through the real markup engine.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "family_test_support.h"
#include "paint_manager_test_support.h"
#include "themes_test_support.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/images/markup_seams.h"
#include "toolkit/themes/gallery_paint_manager.h"

namespace
{
// Every test canvas starts in this fill, so any pixel still this colour is one the family left
// unpainted.
const COLORREF kBackdrop = RGB(0, 128, 0);

// The test sets this gallery data field by field. The scroll base it hands out is the embedded
// FakeScrollBase, so a test steers scroll-button geometry and hit state through gallery.scroll.
class FakeGallery : public IQTKGalleryPaintSource
{
public:
    BOOL IsGalleryEnabled() const override { return enabled; }
    int GetGalleryStyle() const override { return style; }
    int GetGallerySelected() const override { return selected; }
    BOOL IsGalleryTransparent() const override { return FALSE; }
    BOOL IsGalleryBorderShown() const override { return border; }
    CRect GetGalleryRect() const override { return rect; }
    int GetGallerySelectedItem() const override { return selectedItem; }
    int GetGalleryParentBarType() const override { return 1; }
    int GetGalleryParentBarPosition() const override { return 0; }
    // Code 60 asks about the up button; every other code gets the down button's state.
    BOOL IsScrollPartEnabled(int code) const override { return code == 60 ? upEnabled : downEnabled; }
    BOOL HasNextVisibleInPopup() const override { return FALSE; }
    // The accessor is const but must return a mutable pointer, hence the cast.
    CQTKScrollBase* GetGalleryScrollBase() const override { return const_cast<FakeScrollBase*>(&scroll); }

    BOOL enabled = TRUE, border = FALSE, upEnabled = TRUE, downEnabled = TRUE;
    int style = 0, selected = 0, selectedItem = -1;
    CRect rect = CRect(0, 0, 200, 60);
    FakeScrollBase scroll;
};

// Records the rectangles and text-colour questions the family asks its paint manager.
class RecordingPaintManager : public BarePaintManager
{
public:
    struct Background
    {
        CRect rc;
        BOOL enabled, selected, pressed, checked;
        int barType;
    };
    struct TextQuery
    {
        BOOL selected, pressed, enabled, checked;
        int barType;
    };
    struct Frame
    {
        CRect rc;
        BOOL selected, pressed, enabled;
    };
    // The flags come in a different order in each override, so each record stores them by meaning,
    // not by position.
    void DrawPopupRectangle(CDC*, CRect rc, BOOL e, BOOL s, BOOL p, BOOL c, int type) override
    {
        backgrounds.push_back({rc, e, s, p, c, type});
    }
    COLORREF GetRectangleTextColor(BOOL s, BOOL p, BOOL e, BOOL c, BOOL, int type, int) override
    {
        texts.push_back({s, p, e, c, type});
        // A pressed query gets red and every other query blue, so the answer alone shows which
        // state was asked.
        return p ? RGB(255, 0, 0) : RGB(0, 0, 200);
    }
    void DrawRectangle(CDC*, CRect rc, BOOL s, BOOL p, BOOL e, BOOL, BOOL, int, int) override
    {
        frames.push_back({rc, s, p, e});
    }
    std::vector<Background> backgrounds;
    std::vector<TextQuery> texts;
    std::vector<Frame> frames;
};

// A 16 x 16 icon of one colour.
class SolidIcon
{
public:
    // Builds a 16 x 16 icon whose normal image is the opaque icon that MakeOpaqueIcon makes of the
    // colour.
    explicit SolidIcon(COLORREF colour) : icon(1, 16, 16, nullptr)
    {
        icon.SetNormalImage(CQTKImageManagerImageHandle(MakeOpaqueIcon(colour, {}), FALSE));
    }
    CQTKImageManagerIcon icon;
};
}  // namespace

TEST(GalleryFamily, MarkupItemsRenderThroughTheEngineAndRowsNeverTakeThePressedColour)
{
    EnsureToolkitServices();
    RecordingPaintManager pm;
    pm.RefreshMetrics();
    CQTKControlGalleryPaintManager family(&pm);
    family.RefreshMetrics();
    // The context and element come from the real markup engine. They are released at the end, the
    // element before the context.
    CQTKMarkupContext* context = CreateMarkupContext(nullptr, FALSE);
    ASSERT_NE(nullptr, context) << "the real engine is linked";
    CQTKMarkupUIElement* element =
        ParseMarkupText(context, L"<Border Background='#0000FF'><TextBlock>Hi</TextBlock></Border>");
    ASSERT_NE(nullptr, element);
    struct Case
    {
        const char* name;
        int width;
        int barType;
        BOOL askedPressed;
    } cases[] = {{"item in a grid", 40, 1, TRUE}, {"row (width 0)", 0, 2, FALSE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTKGalleryItemData item;
        item.markup = element;
        item.size = CSize(c.width, 30);
        pm.backgrounds.clear();
        pm.texts.clear();
        DibCanvas canvas(60, 40, kBackdrop);
        // No gallery is passed, so only the item data and the flags steer the drawing.
        family.DrawItem(CanvasDC(canvas), CRect(0, 0, 60, 40), TRUE, TRUE, TRUE, FALSE, &item, nullptr);
        ASSERT_EQ(1u, pm.backgrounds.size());
        EXPECT_EQ(c.barType, pm.backgrounds[0].barType);
        EXPECT_TRUE(pm.backgrounds[0].pressed) << "the background still shows the pressed state";
        ASSERT_EQ(1u, pm.texts.size());
        EXPECT_EQ(c.askedPressed, pm.texts[0].pressed);
        // The engine drew the blue border inside the rectangle deflated by 3.
        EXPECT_EQ(Hex(RGB(0, 0, 255)), Hex(canvas.At(4, 4)));
        EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(1, 1)));
    }
    ReleaseMarkupElement(element);
    ReleaseMarkupContext(context, TRUE);
}

TEST(GalleryFamily, IconsAloneAreCentredAndCheckedFramesFollowTheStyle)
{
    EnsureToolkitServices();
    RecordingPaintManager pm;
    pm.RefreshMetrics();
    CQTKControlGalleryPaintManager family(&pm);
    family.RefreshMetrics();
    SolidIcon icon(RGB(200, 0, 0));
    // A 48 x 40 cell for a 16 x 16 icon. Centred, the icon covers x 16..31 and y 12..27, from (48
    // - 16) / 2 and (40 - 16) / 2.
    const CRect rc(0, 0, 48, 40);
    struct Case
    {
        const char* name;
        int style;
        const wchar_t* caption;
        bool centred;
        std::vector<int> checkedBackgrounds;  // barType of each background drawn checked
    } cases[] = {
        {"style 3, empty caption: icon alone", 3, L"", true, {1}},
        {"style 1 with a caption: icon alone", 1, L"Cap", true, {1}},
        {"style 2 with a caption: icon alone", 2, L"Cap", true, {1}},
        {"style 4: whole background checked", 4, L"Cap", false, {1}},
        {"style 3: checked frame behind the icon only", 3, L"Cap", false, {2}},
        {"style 5: checked frame behind the icon only", 5, L"Cap", false, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeGallery gallery;
        gallery.style = c.style;
        QTKGalleryItemData item;
        item.caption = c.caption;
        item.description = L"Description";
        item.image = &icon.icon;
        pm.backgrounds.clear();
        DibCanvas canvas(48, 40, kBackdrop);
        family.DrawItem(CanvasDC(canvas), rc, TRUE, FALSE, FALSE, TRUE, &item, &gallery);
        // Collects the bar type of each background drawn checked, in drawing order, to compare
        // with the case's list.
        std::vector<int> checked;
        for (const auto& b : pm.backgrounds)
            if (b.checked)
                checked.push_back(b.barType);
        EXPECT_EQ(c.checkedBackgrounds, checked);
        if (c.centred) {
            // Both corners of the icon, and one pixel beyond each side, check that it sits exactly
            // centred.
            EXPECT_EQ(Hex(RGB(200, 0, 0)), Hex(canvas.At(16, 12)));
            EXPECT_EQ(Hex(RGB(200, 0, 0)), Hex(canvas.At(31, 27)));
            EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(15, 12)));
            EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(32, 27)));
        }
        if (!c.centred && (c.style == 3 || c.style == 5)) {
            // The checked frame: the icon column (larger of icon width and height - 4) inset by 2.
            const CRect frame = pm.backgrounds.back().rc;
            EXPECT_EQ(CRect(2, 2, 2 + 36, 38), frame);
        }
    }
}

TEST(GalleryFamily, ScrollButtonsDisabledAtTheEndsAndStateFromTheScrollBase)
{
    EnsureToolkitServices();
    RecordingPaintManager pm;
    pm.RefreshMetrics();
    CQTKControlGalleryPaintManager family(&pm);
    family.RefreshMetrics();
    struct Case
    {
        const char* name;
        BOOL enabled, upEnabled, downEnabled;
        int selected;
        bool tracking;
        BOOL up[2], down[2], popup[2];  // {enabled, selected} of each frame
        BOOL pressedPopup;
    } cases[] = {
        {"first row: up disabled", TRUE, FALSE, TRUE, 0, false, {FALSE, FALSE}, {TRUE, FALSE}, {TRUE, FALSE}, FALSE},
        {"last row: down disabled", TRUE, TRUE, FALSE, 0, false, {TRUE, FALSE}, {FALSE, FALSE}, {TRUE, FALSE}, FALSE},
        {"control disabled: all", FALSE, TRUE, TRUE, 0, false, {FALSE, FALSE}, {FALSE, FALSE}, {FALSE, FALSE}, FALSE},
        {"down hot", TRUE, TRUE, TRUE, 61, false, {TRUE, FALSE}, {TRUE, TRUE}, {TRUE, FALSE}, FALSE},
        {"popup pressed", TRUE, TRUE, TRUE, 65, true, {TRUE, FALSE}, {TRUE, FALSE}, {TRUE, TRUE}, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeGallery gallery;
        gallery.enabled = c.enabled;
        gallery.upEnabled = c.upEnabled;
        gallery.downEnabled = c.downEnabled;
        // The part rectangle is the right 16 columns of the 200 x 60 gallery. The ht value picks
        // the hot part: 61 for the down button and 65 for the popup button.
        gallery.scroll.m_spi.rc = RECT{184, 0, 200, 60};
        gallery.scroll.m_spi.ht = c.selected;
        // With tracking set, GetTrackingView answers TRUE; in the popup case this turns the hot
        // popup frame pressed.
        gallery.scroll.tracking = c.tracking;
        pm.frames.clear();
        DibCanvas canvas(200, 60, kBackdrop);
        // Records the glyph symbols drawn during the call; the three buttons must draw codes 76,
        // 77 and 104 in that order.
        SymbolRecorder symbols;
        family.DrawScrollButtons(CanvasDC(canvas), &gallery);
        ASSERT_EQ(3u, pm.frames.size());
        // The 60 rows split as 19, 19 and 22: up takes 0..19, down 19..38, and the popup button
        // the remainder, 38..60.
        EXPECT_EQ(CRect(184, 0, 200, 19), pm.frames[0].rc);
        EXPECT_EQ(CRect(184, 19, 200, 38), pm.frames[1].rc);
        EXPECT_EQ(CRect(184, 38, 200, 60), pm.frames[2].rc);
        const BOOL* expected[3] = {c.up, c.down, c.popup};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(expected[i][0], pm.frames[i].enabled) << i;
            EXPECT_EQ(expected[i][1], pm.frames[i].selected) << i;
        }
        EXPECT_EQ(c.pressedPopup, pm.frames[2].pressed);
        ASSERT_EQ(3u, symbols.symbols().size());
        EXPECT_EQ(76, symbols.symbols()[0].code);
        EXPECT_EQ(77, symbols.symbols()[1].code);
        EXPECT_EQ(104, symbols.symbols()[2].code);
    }
}

TEST(GalleryOffice2013, AHotButtonsBorderIsNotOverdrawnByItsNeighbour)
{
    // Loads the generated style, so RefreshMetrics reads every colour from the fixture keys.
    FixtureStyle style;
    CQTKControlGalleryVisualStudio2022Theme family(nullptr);
    family.RefreshMetrics();
    // Each style colour the family holds must equal the generated key of the same index in the
    // CommandBars.Gallery section.
    for (int k = 0; k < CQTKControlGalleryOffice2013Theme::KeyCount; ++k)
        EXPECT_EQ(Hex(FixtureKeyColor(L"CommandBars.Gallery", CQTKControlGalleryOffice2013Theme::StyleKey(k))),
                  Hex(family.m_clrStyle[k]));
    // The built-in default for KeyScrollBackPushed is checked directly, apart from any loaded
    // style.
    EXPECT_EQ(Hex(RGB(163, 189, 227)),
              Hex(CQTKControlGalleryOffice2013Theme::DefaultColor(CQTKControlGalleryOffice2013Theme::KeyScrollBackPushed)));
    const COLORREF highlightBorder = FixtureKeyColor(L"CommandBars.Gallery", L"ScrollBorderHighlight");
    const COLORREF idleBorder = FixtureKeyColor(L"CommandBars.Gallery", L"ScrollBorder");
    FakeGallery gallery;
    gallery.scroll.m_spi.rc = RECT{184, 0, 200, 60};
    gallery.scroll.m_spi.ht = 60;  // the up button is hot
    DibCanvas canvas(210, 70, kBackdrop);
    family.DrawScrollButtons(CanvasDC(canvas), &gallery);
    // The up button spans rows -1..18; its bottom border line (row 18) is shared with the down
    // button's top line, which is drawn afterwards in the idle colour.
    EXPECT_EQ(Hex(highlightBorder), Hex(canvas.At(190, 18)));
    EXPECT_EQ(Hex(FixtureKeyColor(L"CommandBars.Gallery", L"ScrollBackHighlight")), Hex(canvas.At(190, 5)));
    // Row 38 is shared by the down and popup buttons, neither of them hot, so it carries the idle
    // border.
    EXPECT_EQ(Hex(idleBorder), Hex(canvas.At(190, 38))) << "the idle buttons share their line";
    // The clip region is put back for whatever draws next.
    canvas.At(0, 0);
    CDC* dc = CanvasDC(canvas);
    // Filling a pixel inside the up button and reading it back fails if the family left behind a
    // clip region that excludes that area.
    dc->FillSolidRect(190, 5, 1, 1, RGB(1, 2, 3));
    EXPECT_EQ(Hex(RGB(1, 2, 3)), Hex(canvas.At(190, 5)));
}

TEST(GalleryResource, NoButtonsWithoutTheUpImageAndCellsPerState)
{
    FakeGallery gallery;
    gallery.rect = CRect(0, 0, 200, 60);
    {
        // In this variant of the style, without the up image, the resource family draws no scroll
        // buttons at all. Every second row of columns 185..199 must stay the backdrop.
        FixtureStyle style(L"FAMILYNOUP_INI");
        CQTKControlGalleryResourceTheme family(nullptr);
        family.RefreshMetrics();
        DibCanvas canvas(200, 60, kBackdrop);
        family.DrawScrollButtons(CanvasDC(canvas), &gallery);
        for (int y = 0; y < 60; y += 2)
            for (int x = 185; x < 200; ++x)
                ASSERT_EQ(Hex(kBackdrop), Hex(canvas.At(x, y)));
    }
    // The variant's FixtureStyle unloaded at the end of its block, so this loads the default
    // generated style afresh.
    FixtureStyle style;
    CQTKControlGalleryResourceTheme family(nullptr);
    family.RefreshMetrics();
    // Under the default style the up button is 21 px high, and the selected back takes the colour
    // of the Toolbar key.
    EXPECT_EQ(21, family.m_nUpButtonHeight);
    EXPECT_EQ(Hex(FixtureKeyColor(L"Toolbar", L"ControlGallerySelected")), Hex(family.m_clrSelectedBack));
    gallery.upEnabled = FALSE;
    gallery.selected = 2;  // keyboard, no selected item: the popup button counts as hot
    DibCanvas canvas(200, 60, kBackdrop);
    family.DrawScrollButtons(CanvasDC(canvas), &gallery);
    // Each button draws the cell of its image that matches its state, checked here with one pixel
    // per button. The disabled up button draws cell 4, the normal down button cell 1, and the hot
    // popup button cell 2.
    EXPECT_EQ(Hex(FixtureImageColor(L"CONTROLGALLERYUP", 4)), Hex(canvas.At(192, 10)));
    EXPECT_EQ(Hex(FixtureImageColor(L"CONTROLGALLERYDOWN", 1)), Hex(canvas.At(192, 30)));
    EXPECT_EQ(Hex(FixtureImageColor(L"CONTROLGALLERYPOPUP", 2)), Hex(canvas.At(192, 50)));
}

TEST(GalleryResource, AStyleWithoutGalleryColoursFillsAsThePlainLookDoes)
{
    FixtureStyle style;
    CQTKControlGalleryResourceTheme family(nullptr);
    family.RefreshMetrics();
    CQTKControlGalleryPaintManager plain(nullptr);
    plain.RefreshMetrics();
    // The style names none of the three colours.
    family.m_clrSelectedBack = family.m_clrNormalBack = family.m_clrResourceBorder = COLORREF(-1);
    FakeGallery gallery;
    gallery.border = TRUE;
    // Both the unselected and the selected fill must match the plain paint manager pixel for
    // pixel, at the centre and on the left border.
    for (int selected : {0, 1}) {
        SCOPED_TRACE(selected);
        gallery.selected = selected;
        DibCanvas drawn(200, 60, kBackdrop);
        family.FillControl(CanvasDC(drawn), &gallery, gallery.rect);
        DibCanvas expected(200, 60, kBackdrop);
        plain.FillControl(CanvasDC(expected), &gallery, gallery.rect);
        // The centre must not be black, which would show an unset colour used as a fill.
        EXPECT_NE(Hex(RGB(0, 0, 0)), Hex(drawn.At(100, 30)));
        EXPECT_EQ(Hex(expected.At(100, 30)), Hex(drawn.At(100, 30))) << "fill";
        EXPECT_EQ(Hex(expected.At(0, 30)), Hex(drawn.At(0, 30))) << "border";
    }
}
