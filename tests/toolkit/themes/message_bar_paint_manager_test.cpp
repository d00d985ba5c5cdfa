// The message-bar paint family, fed by a test double of the message-bar window's data.
#include <gtest/gtest.h>

#include <vector>

#include "family_test_support.h"
#include "paint_manager_test_support.h"
#include "themes_test_support.h"
#include "toolkit/base/color_manager.h"
#include "toolkit/themes/message_bar_paint_manager.h"

namespace
{
// Backdrop that every canvas starts with; a pixel still equal to it after drawing shows the look
// painted nothing there.
const COLORREF kBackdrop = RGB(0, 128, 0);

// Stands in for the message-bar window: the family reads the client rectangle, the buttons and the
// owning paint manager only through these overrides, so each test sets the public fields before
// calling.
class FakeMessageBar : public IQTKMessageBarSource
{
public:
    CRect GetMessageBarClientRect() const override { return client; }
    int GetMessageBarButtonCount() const override { return static_cast<int>(buttons.size()); }
    // i must be below GetMessageBarButtonCount(); the pointer points into buttons and no longer
    // holds once the vector grows, as a later push_back can make it.
    const QTKMessageBarButton* GetMessageBarButton(int i) const override { return &buttons[i]; }
    CQTKPaintManager* GetCommandBarsPaintManager() const override { return paintManager; }

    // Matches the 300 by 30 canvases used below, so the message-area pixels land on the canvas.
    CRect client = CRect(0, 0, 300, 30);
    std::vector<QTKMessageBarButton> buttons;
    // Stays null unless a test sets it; the first test points it at the same manager the family is
    // built on.
    CQTKPaintManager* paintManager = nullptr;
};

// Records the state rectangles it is asked for.
class RectanglePaintManager : public BarePaintManager
{
public:
    struct Call
    {
        BOOL selected, pressed, enabled, checked, popuped;
        int barType, barPosition;
    };
    // Draws nothing and only appends its arguments, so a test can count a look's rectangle calls
    // and check their flags, while the canvas shows only what the look paints by itself.
    void DrawRectangle(CDC*, CRect, BOOL s, BOOL p, BOOL e, BOOL c, BOOL pop, int type, int position) override
    {
        calls.push_back({s, p, e, c, pop, type, position});
    }
    std::vector<Call> calls;
};

// Field order is rect, pressed, hot, id: an 18 by 18 square at x 270..288, y 6..24, idle, and set
// apart from ordinary buttons by the id SC_CLOSE.
const QTKMessageBarButton kClose = {CRect(270, 6, 288, 24), FALSE, FALSE, SC_CLOSE};
// 89 wide (189 − 100), the same width GetDefaultButtonSize is expected to give.
const QTKMessageBarButton kOk = {CRect(100, 5, 189, 25), FALSE, FALSE, 1};
}  // namespace

TEST(MessageBarFamily, MetricsAndTheMessageAreaWithAndWithoutCloseButton)
{
    ThemeZero pm;
    pm->m_rcCommandBarMargins = CRect(3, 4, 5, 6);
    CQTKMessageBarPaintManager family(pm.get());
    family.RefreshMetrics();
    FakeMessageBar bar;
    bar.paintManager = pm.get();
    bar.buttons = {kOk};
    // Margins 3, 4, 5, 6 inset the 300 by 30 client to left 3, top 4, right 300 − 5 = 295, bottom
    // 30 − 6 = 24; an ordinary button takes no room from the message area.
    EXPECT_EQ(CRect(3, 4, 295, 24), family.GetMessageRect(&bar));
    bar.buttons.push_back(kClose);
    // The close button's width, 288 − 270 = 18, comes off the right edge: 295 − 18 = 277.
    EXPECT_EQ(CRect(3, 4, 295 - 18, 24), family.GetMessageRect(&bar));

    EXPECT_EQ(8 + ::GetSystemMetrics(SM_CYCAPTION), family.GetMessageBarHeight());
    EXPECT_EQ(CSize(89, ::GetSystemMetrics(SM_CYCAPTION)), family.GetDefaultButtonSize());
    EXPECT_EQ(CRect(5, 0, 5, 0), family.GetButtonMargins());
    // Base look: an 18 by 18 square flush with the right edge 100 and centred in the 0..30 height,
    // so its top is (30 − 18) / 2 = 6.
    EXPECT_EQ(CRect(82, 6, 100, 24), family.GetCloseButtonRect(100, 0, 30));
    CQTKMessageBarThemeOffice2010 office2010(pm.get());
    // The Office 2010 and native Windows 10 looks both give an 8 by 8 box centred on y 15 with its
    // right side 11 pixels in from 100.
    EXPECT_EQ(CRect(81, 11, 89, 19), office2010.GetCloseButtonRect(100, 0, 30));
    CQTKMessageBarThemeNativeWindows10 flat(pm.get());
    EXPECT_EQ(CRect(81, 11, 89, 19), flat.GetCloseButtonRect(100, 0, 30));

    // The base fill: face, the framed message area, the message colour inside.
    DibCanvas canvas(300, 30, kBackdrop);
    // Probes: (1,1) lies outside the margins and shows the face; x 3 is the frame on the message
    // area's left edge and x 4 its inside; x 276 is the last column of an area ending at 277, so
    // frame again; x 280 lies past it and shows the face.
    family.FillMessageBar(CanvasDC(canvas), &bar);
    EXPECT_EQ(Hex(GetIndexedColor(COLOR_BTNFACE)), Hex(canvas.At(1, 1)));
    EXPECT_EQ(Hex(GetIndexedColor(COLOR_BTNSHADOW)), Hex(canvas.At(3, 10)));
    EXPECT_EQ(Hex(GetIndexedColor(COLOR_INFOBK)), Hex(canvas.At(4, 10)));
    EXPECT_EQ(Hex(GetIndexedColor(COLOR_BTNSHADOW)), Hex(canvas.At(276, 10)));
    EXPECT_EQ(Hex(GetIndexedColor(COLOR_BTNFACE)), Hex(canvas.At(280, 10)));
}

TEST(MessageBarFamily, ButtonsPerLookAndState)
{
    // One recording manager serves every case; its calls are cleared before each draw.
    RectanglePaintManager pm;
    pm.RefreshMetrics();
    typedef RectanglePaintManager::Call Call;
    // Per case: which look, the button to draw, whether a glyph and a filled face are expected,
    // and the DrawRectangle calls expected in order.
    struct Case
    {
        const char* name;
        int look;  // 0 base, 1 Office 2010
        QTKMessageBarButton button;
        bool glyph;
        bool face;  // the button's rectangle shows the look's back colour inside
        std::vector<Call> rectangles;
    } cases[] = {
        {"base, idle close: only the glyph", 0, kClose, true, false, {}},
        {"base, idle button: framed face", 0, kOk, false, true, {}},
        {"base, hot button", 0, {kOk.rect, FALSE, TRUE, 1}, false, true, {{TRUE, FALSE, TRUE, FALSE, FALSE, 1, 0}}},
        {"base, pressed close", 0, {kClose.rect, TRUE, TRUE, SC_CLOSE}, true, true,
         {{TRUE, TRUE, TRUE, FALSE, FALSE, 1, 0}}},
        {"2010, hot: checked and selected", 1, {kOk.rect, FALSE, TRUE, 1}, false, true,
         {{TRUE, FALSE, TRUE, TRUE, FALSE, 1, 0}}},
        {"2010, pressed", 1, {kOk.rect, TRUE, FALSE, 1}, false, true, {{FALSE, TRUE, TRUE, FALSE, FALSE, 1, 0}}},
        {"2010, close: a drawn cross, no symbol", 1, kClose, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The unique_ptr deletes the look at the end of each pass; pm, declared before the loop,
        // outlives every look built on it.
        std::unique_ptr<CQTKMessageBarPaintManager> look(c.look == 0 ? new CQTKMessageBarPaintManager(&pm)
                                                                     : new CQTKMessageBarThemeOffice2010(&pm));
        look->RefreshMetrics();
        // Cleared after RefreshMetrics and before drawing, so calls holds only what this one draw
        // records.
        pm.calls.clear();
        DibCanvas canvas(300, 30, kBackdrop);
        // A new recorder per case, so symbols() lists only the glyphs of this draw.
        SymbolRecorder symbols;
        look->DrawMessageBarButton(CanvasDC(canvas), &c.button);
        // ASSERT ends the test on a count mismatch, so the index loop below never reads past the
        // end of pm.calls.
        ASSERT_EQ(c.rectangles.size(), pm.calls.size());
        for (size_t i = 0; i < c.rectangles.size(); ++i) {
            const Call& e = c.rectangles[i];
            const Call& a = pm.calls[i];
            EXPECT_EQ(e.selected, a.selected);
            EXPECT_EQ(e.pressed, a.pressed);
            EXPECT_EQ(e.enabled, a.enabled);
            EXPECT_EQ(e.checked, a.checked);
            EXPECT_EQ(e.barType, a.barType);
            EXPECT_EQ(e.barPosition, a.barPosition);
        }
        EXPECT_EQ(c.glyph ? 1u : 0u, symbols.symbols().size());
        if (c.glyph) {
            EXPECT_EQ(69, symbols.symbols()[0].code);
        }
        // Three pixels in from the top-left corner clears the frame, so the pixel shows the face
        // fill or, where nothing is drawn, the backdrop.
        const CPoint inside(c.button.rect.left + 3, c.button.rect.top + 3);
        // Compared with the look's own back colour after RefreshMetrics, so the check holds
        // whatever colours the system scheme supplies.
        EXPECT_EQ(c.face, canvas.At(inside.x, inside.y) == look->m_clrBack.GetEffective()) << Hex(canvas.At(inside.x, inside.y));
    }
    // The 2010 close cross: a pixel on its diagonal in the text colour, a corner untouched.
    CQTKMessageBarThemeOffice2010 office2010(&pm);
    office2010.RefreshMetrics();
    DibCanvas canvas(300, 30, kBackdrop);
    // Checked by pixels outside the loop because, for this case, the recorder sees no symbol and
    // no rectangle.
    office2010.DrawMessageBarButton(CanvasDC(canvas), &kClose);
    // For kClose the centre is (279, 15), a point on the cross's diagonals.
    const CPoint c = kClose.rect.CenterPoint();
    EXPECT_EQ(Hex(::GetSysColor(COLOR_BTNTEXT)), Hex(canvas.At(c.x, c.y)));
    EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(kClose.rect.left, kClose.rect.top)));
}

TEST(MessageBarResource, WithoutAStyleButtonsAreWhiteAndFramedAndCloseDrawsNothing)
{
    ThemeZero pm;
    // With no style loaded the resource look falls back to plain drawing.
    UnloadFixtureStyle();
    CQTKMessageBarThemeResource look(pm.get());
    look.RefreshMetrics();
    for (const QTKMessageBarButton& button :
         {kOk, QTKMessageBarButton{kOk.rect, FALSE, TRUE, 1}, kClose, QTKMessageBarButton{kClose.rect, TRUE, TRUE, SC_CLOSE}}) {
        DibCanvas canvas(300, 30, kBackdrop);
        look.DrawMessageBarButton(CanvasDC(canvas), &button);
        // Without a style the close button paints nothing, so its centre keeps the backdrop.
        if (button.id == SC_CLOSE) {
            EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(button.rect.CenterPoint().x, button.rect.CenterPoint().y)));
            continue;
        }
        EXPECT_EQ(Hex(RGB(255, 255, 255)), Hex(canvas.At(button.rect.left + 3, button.rect.top + 3)));
        // Column rect.left is the frame; top + 3 keeps the probe off the corner.
        EXPECT_EQ(Hex(look.m_clrFrame), Hex(canvas.At(button.rect.left, button.rect.top + 3)));
    }
    // With the style: a hot button in colours 31 and 32, and the close glyph image.
    FixtureStyle style;
    DibCanvas canvas(300, 30, kBackdrop);
    const QTKMessageBarButton hot = {kOk.rect, FALSE, TRUE, 1};
    // The look is not refreshed after the style loads, so these colours show it reading the style
    // when it draws; kClose at x 270..288 later lands clear of this button's pixels.
    look.DrawMessageBarButton(CanvasDC(canvas), &hot);
    EXPECT_EQ(Hex(pm->LookupColor(31)), Hex(canvas.At(hot.rect.left + 3, hot.rect.top + 3)));
    EXPECT_EQ(Hex(pm->LookupColor(32)), Hex(canvas.At(hot.rect.left, hot.rect.top + 3)));
    look.DrawMessageBarButton(CanvasDC(canvas), &kClose);
    EXPECT_EQ(Hex(FixtureImageColor(L"FRAMECAPTIONCLOSE17", 0)),
              Hex(canvas.At(kClose.rect.CenterPoint().x, kClose.rect.CenterPoint().y)));
}

TEST(MessageBarOffice2003, TheGradientKeepsItsSpreadOnANarrowBar)
{
    ThemeZero pm;
    CQTKMessageBarThemeOffice2003 look(pm.get());
    look.RefreshMetrics();
    // Red to blue, so the gradient's progress shows in the blue channel alone.
    look.m_grcDockBar.SetBaseColors(RGB(255, 0, 0), RGB(0, 0, 255));
    FakeMessageBar bar;
    bar.client = CRect(0, 0, 100, 30);
    DibCanvas canvas(120, 30, kBackdrop);
    look.FillMessageBar(CanvasDC(canvas), &bar);
    // If SM_CXFULLSCREEN is 1920, spread is 960 and expectedBlue is 255 × 99 / 960 = 26; a
    // gradient squeezed into the 100-pixel bar would reach about 252 at x 99, which the check
    // below 128 rules out.
    const int spread = std::max(100, ::GetSystemMetrics(SM_CXFULLSCREEN) / 2);
    // At the bar's right edge the gradient has gone only 99/spread of its way.
    const int expectedBlue = 255 * 99 / spread;
    EXPECT_NEAR(expectedBlue, GetBValue(canvas.At(99, 1)), 8);
    EXPECT_LT(GetBValue(canvas.At(99, 1)), 128);
    // The canvas is 20 pixels wider than the bar, so x 100 tests the clip.
    EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(100, 1))) << "clipped to the bar";
}

TEST(MessageBarOffice2013, StyleKeysEdgesAndButtons)
{
    // A sample of the key table typed again.
    EXPECT_STREQ(L"ButtonBackPushed", CQTKMessageBarThemeOffice2013::StyleKey(CQTKMessageBarThemeOffice2013::KeyButtonBackPushed));
    EXPECT_EQ(Hex(RGB(252, 247, 182)), Hex(CQTKMessageBarThemeOffice2013::DefaultColor(CQTKMessageBarThemeOffice2013::KeyBack)));
    EXPECT_EQ(Hex(RGB(68, 68, 68)), Hex(CQTKMessageBarThemeOffice2013::DefaultColor(CQTKMessageBarThemeOffice2013::KeyTextHilite)));
    FixtureStyle style;
    // Built with a null paint manager and still expected to fill m_clrStyle from the loaded style
    // in RefreshMetrics.
    CQTKMessageBarThemeVisualStudio2019 look(nullptr);
    look.RefreshMetrics();
    // Each key index must map through StyleKey to its style entry and land at the same index of
    // m_clrStyle.
    for (int k = 0; k < CQTKMessageBarThemeOffice2013::KeyCount; ++k)
        EXPECT_EQ(Hex(FixtureKeyColor(L"CommandBars.MessageBar", CQTKMessageBarThemeOffice2013::StyleKey(k))),
                  Hex(look.m_clrStyle[k]));
    FakeMessageBar bar;
    DibCanvas canvas(300, 30, kBackdrop);
    look.FillMessageBar(CanvasDC(canvas), &bar);
    const COLORREF back = FixtureKeyColor(L"CommandBars.MessageBar", L"Back");
    const COLORREF border = FixtureKeyColor(L"CommandBars.MessageBar", L"Border");
    // Top-left corner and right edge show the back colour; the bottom row at y 29 shows the
    // border.
    EXPECT_EQ(Hex(back), Hex(canvas.At(0, 0)));
    EXPECT_EQ(Hex(border), Hex(canvas.At(5, 29)));
    EXPECT_EQ(Hex(back), Hex(canvas.At(299, 10)));
    for (const QTKMessageBarButton& b : {kOk, QTKMessageBarButton{kOk.rect, FALSE, TRUE, 1}, QTKMessageBarButton{kOk.rect, TRUE, TRUE, 1}}) {
        DibCanvas c(300, 30, kBackdrop);
        look.DrawMessageBarButton(CanvasDC(c), &b);
        // Pressed outranks hot, so the third button, both pressed and hot, takes the Pushed keys.
        const wchar_t* backKey = b.pressed ? L"ButtonBackPushed" : b.hot ? L"ButtonBackHilite" : L"ButtonBack";
        const wchar_t* borderKey = b.pressed ? L"ButtonBorderPushed" : b.hot ? L"ButtonBorderHilite" : L"ButtonBorder";
        EXPECT_EQ(Hex(FixtureKeyColor(L"CommandBars.MessageBar", backKey)), Hex(c.At(b.rect.left + 3, b.rect.top + 3)));
        EXPECT_EQ(Hex(FixtureKeyColor(L"CommandBars.MessageBar", borderKey)), Hex(c.At(b.rect.left, b.rect.top + 3)));
    }
    // One recorder spans both close draws, so entry 0 is the idle close and entry 1 the hot one.
    SymbolRecorder symbols;
    DibCanvas c(300, 30, kBackdrop);
    look.DrawMessageBarButton(CanvasDC(c), &kClose);
    const QTKMessageBarButton hotClose = {kClose.rect, FALSE, TRUE, SC_CLOSE};
    look.DrawMessageBarButton(CanvasDC(c), &hotClose);
    ASSERT_EQ(2u, symbols.symbols().size());
    EXPECT_EQ(Hex(FixtureKeyColor(L"CommandBars.MessageBar", L"Text")), Hex(symbols.symbols()[0].color));
    EXPECT_EQ(Hex(FixtureKeyColor(L"CommandBars.MessageBar", L"TextHilite")), Hex(symbols.symbols()[1].color));
    // After both close draws the corner is still backdrop: the close button draws its glyph alone.
    EXPECT_EQ(Hex(kBackdrop), Hex(c.At(kClose.rect.left, kClose.rect.top))) << "no background";
}
