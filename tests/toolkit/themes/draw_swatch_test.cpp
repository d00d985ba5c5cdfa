// The swatch sheet of the classic theme: every cell state on each bar type, the marks, glyphs
// and grippers, painted into one DIB and saved as build/artefacts/screens/themes/theme-0/ for
// looking at. The symbols are drawn for real here, from the test executable's own vector
// pictures.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/common/classic_look.h"
#include "tests/common/screen_shots.h"
#include "themes_test_support.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/images/svg_image.h"

namespace
{
CDC* Dc(const DibCanvas& canvas)
{
    return CDC::FromHandle(canvas.dc());
}

const int kCellWidth = 30, kCellHeight = 22, kGap = 3;

// A 16 x 16 icon without alpha: a blue frame with a yellow centre on white (white is the part
// the disabled silhouettes leave out).
HICON SampleIcon()
{
    return MakeOpaqueIcon(RGB(255, 255, 255), {{{2, 2, 14, 14}, RGB(0, 0, 160)}, {{5, 5, 11, 11}, RGB(255, 220, 0)}});
}

screen_shots::Shot ShotOf(const DibCanvas& canvas)
{
    screen_shots::Shot shot;
    shot.width = canvas.width();
    shot.height = canvas.height();
    shot.pixels.reserve(static_cast<size_t>(shot.width) * shot.height);
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            shot.pixels.push_back(canvas.At(x, y));
    return shot;
}

bool AnyPixel(const DibCanvas& canvas, const CRect& area, COLORREF colour)
{
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (screen_shots::similar(canvas.At(x, y), colour, 40))
                return true;
    return false;
}
}  // namespace

namespace
{
// Paints the sheet of a theme: its state grid, marks, glyphs, icons, popup grippers, and a toolbar
// and a popup of test controls. checkCell receives the cell of the check mark, popupPlace where
// the popup lies on the sheet.
void PaintSheet(CQTKPaintManager* pm, DibCanvas& canvas, CRect& checkCell, CRect& popupPlace)
{
    QTKUseSvgSymbolImages();
    CDC* pDC = Dc(canvas);
    ::SelectObject(canvas.dc(), ::GetStockObject(DEFAULT_GUI_FONT));
    ::SetBkMode(canvas.dc(), TRANSPARENT);

    // The state grid: for each bar (menu bar, toolbar, popup) 32 cells, the five state bits
    // (selected, pressed, enabled, checked, popped up) counting up from the left.
    struct Bar
    {
        int type, position;
        const wchar_t* name;
    } bars[] = {{0, 0, L"menu bar"}, {1, 0, L"toolbar"}, {2, 5, L"popup"}};
    int y = 6;
    for (const Bar& bar : bars) {
        ::SetTextColor(canvas.dc(), pm->LookupColor(18));
        CRect label(6, y, 200, y + 14);
        pDC->DrawText(CString(bar.name), &label, DT_SINGLELINE | DT_LEFT);
        y += 16;
        for (int bits = 0; bits < 32; ++bits) {
            const BOOL selected = bits & 1, pressed = (bits >> 1) & 1, enabled = !((bits >> 2) & 1),
                       checked = (bits >> 3) & 1, popuped = (bits >> 4) & 1;
            const int col = bits % 16, row = bits / 16;
            CRect cell(6 + col * (kCellWidth + kGap), y + row * (kCellHeight + kGap), 0, 0);
            cell.right = cell.left + kCellWidth;
            cell.bottom = cell.top + kCellHeight;
            pm->DrawRectangle(pDC, cell, selected, pressed, enabled, checked, popuped, bar.type, bar.position);
            ::SetTextColor(canvas.dc(),
                           pm->GetRectangleTextColor(selected, pressed, enabled, checked, popuped, bar.type,
                                                     bar.position));
            pm->DrawControlText(pDC, CString(L"Ab"), cell, DT_CENTER, TRUE, selected, enabled);
        }
        y += 2 * (kCellHeight + kGap) + 6;
    }

    // Marks: check boxes and radio buttons (unchecked, checked, mixed; enabled and disabled),
    // themed and classic.
    const int marksTop = y;
    for (int classic = 0; classic < 2; ++classic) {
        std::unique_ptr<classic_look::SharedClassicLook> look(classic ? new classic_look::SharedClassicLook : nullptr);
        pm->m_bThemedCheckBoxes = !classic;
        pm->RefreshMetrics();
        for (int i = 0; i < 6; ++i) {
            const int checked = i % 3;
            const BOOL enabled = i < 3;
            CRect box(6 + i * 20, marksTop + classic * 20, 6 + i * 20 + 13, marksTop + classic * 20 + 13);
            pm->DrawCheckBoxMark(pDC, box, TRUE, FALSE, FALSE, checked, enabled);
            box.OffsetRect(130, 0);
            pm->DrawRadioButtonMark(pDC, box, TRUE, FALSE, FALSE, checked, enabled);
        }
    }
    pm->m_bThemedCheckBoxes = FALSE;

    // Glyphs, through the symbol drawer: check mark, bullet, combo mark, the four arrows,
    // chevrons and the close cross.
    const int glyphsTop = marksTop + 46;
    const COLORREF ink = pm->LookupColor(18);
    checkCell = CRect(6, glyphsTop, 26, glyphsTop + 20);
    pm->DrawCheckMark(pDC, checkCell, FALSE, 18);
    pm->DrawBulletMark(pDC, CRect(30, glyphsTop, 50, glyphsTop + 20), FALSE, 18);
    pm->DrawComboExpandMark(pDC, CRect(54, glyphsTop, 74, glyphsTop + 20), 18);
    int x = 78;
    for (int code : {74, 75, 76, 77, 98, 99, 69}) {
        CQTKPaintManager::PaintSymbol(pDC, code, CQTKPaintManager::CenteredSymbolBox(CRect(x, glyphsTop, x + 20, glyphsTop + 20), 12, 12), ink);
        x += 24;
    }
    // The radio mark's anti-aliased disc.
    pm->AlphaEllipse(pDC, x + 4, glyphsTop + 3, x + 17, glyphsTop + 16, pm->LookupColor(16), pm->LookupColor(5));

    // Icons: normal, hot, pressed, checked, disabled embossed and disabled faded.
    const int iconsTop = glyphsTop + 28;
    CQTKImageManagerIcon icon(1, 16, 16, nullptr);
    CQTKImageManagerImageHandle handle(SampleIcon(), FALSE);
    icon.SetNormalImage(handle);
    struct IconState
    {
        BOOL selected, pressed, enabled, checked, faded;
    } icons[] = {{0, 0, 1, 0, 0}, {1, 0, 1, 0, 0}, {1, 1, 1, 0, 0}, {0, 0, 1, 1, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 1}};
    x = 6;
    for (const IconState& s : icons) {
        CRect cell(x, iconsTop, x + 24, iconsTop + 24);
        pm->DrawRectangle(pDC, cell, s.selected, s.pressed, s.enabled, s.checked, FALSE, 1, 0);
        pm->m_iconOptions.FadedDisabledIcons = s.faded;
        pm->DrawImage(pDC, CPoint(x + 4, iconsTop + 4), CSize(16, 16), &icon, s.selected, s.pressed, s.enabled,
                      s.checked, FALSE, TRUE);
        x += 30;
    }
    pm->m_iconOptions.FadedDisabledIcons = FALSE;

    // Popup grippers: tear-off bars (selected and not), each drawn as a menu with 2-pixel borders
    // whose client corner lies 2 pixels up and left of the bar, and the two resize grippers.
    const int grippersTop = iconsTop + 32;
    for (int row = 0; row < 2; ++row) {
        POINT origin;
        ::SetViewportOrgEx(pDC->GetSafeHdc(), 6 - 2, grippersTop + 12 * row - 2, &origin);
        pm->DrawTearOffGripper(pDC, CRect(2, 2, 152, 10), row == 0, TRUE);
        ::SetViewportOrgEx(pDC->GetSafeHdc(), origin.x, origin.y, nullptr);
    }
    pm->FillSolidOpaque(pDC, CRect(170, grippersTop, 230, grippersTop + 30), pm->LookupColor(5));
    pm->DrawPopupResizeGripper(pDC, CRect(170, grippersTop, 230, grippersTop + 30), 1);
    pm->FillSolidOpaque(pDC, CRect(240, grippersTop, 300, grippersTop + 12), pm->LookupColor(5));
    pm->DrawPopupResizeGripper(pDC, CRect(240, grippersTop, 300, grippersTop + 12), 2);

    // A toolbar and a popup of test controls, laid out by hand from their measured sizes.
    const int barsTop = grippersTop + 40;
    {
        TestBar toolbar(1, 0, 600, 30);
        CRect face(0, 0, 600, 30);
        DibCanvas strip(600, 30, pm->LookupColor(15));
        CDC* stripDC = Dc(strip);
        ::SelectObject(strip.dc(), ::GetStockObject(DEFAULT_GUI_FONT));
        pm->FillCommandBarEntry(stripDC, toolbar.bar);
        pm->DrawCommandBarGripper(stripDC, toolbar.bar, TRUE);
        struct Item
        {
            int type, style, selected, pressed, checked, enabled;
            const wchar_t* caption;
        } items[] = {{qtkControlButton, qtkButtonCaption, 0, 0, 0, 1, L"New"},
                     {qtkControlButton, qtkButtonCaption, 1, 0, 0, 1, L"Hot"},
                     {qtkControlButton, qtkButtonCaption, 1, 1, 0, 1, L"Pressed"},
                     {qtkControlButton, qtkButtonCaption, 0, 0, 1, 1, L"Checked"},
                     {qtkControlButton, qtkButtonCaption, 0, 0, 0, 0, L"Disabled"},
                     {qtkControlPopup, qtkButtonAutomatic, 0, 0, 0, 1, L"Menu"},
                     {qtkControlSplitButtonPopup, qtkButtonCaption, 1, 0, 0, 1, L"Split"},
                     {qtkControlCheckBox, qtkButtonAutomatic, 2, 0, 1, 1, L"Check"}};
        int left = 10;
        for (const Item& item : items) {
            CQTKControl* control = toolbar.Control(item.type, CRect(0, 0, 0, 0));
            control->Style = item.style;
            control->Caption = item.caption;
            control->Selected = item.selected;
            control->Pressed = item.pressed;
            control->Checked = item.checked;
            control->Enabled = item.enabled;
            const CSize size = pm->DrawControlByType(stripDC, control, FALSE);
            control->SetRect(CRect(left, 3, left + size.cx, 3 + 22));
            pm->DrawControlByType(stripDC, control, TRUE);
            left += size.cx + 4;
        }
        ::BitBlt(canvas.dc(), 6, barsTop, 600, 30, strip.dc(), 0, 0, SRCCOPY);
    }
    {
        TestBar popup(2, 5, 220, 130);
        DibCanvas menu(220, 130, pm->LookupColor(15));
        CDC* menuDC = Dc(menu);
        ::SelectObject(menu.dc(), ::GetStockObject(DEFAULT_GUI_FONT));
        pm->FillCommandBarEntry(menuDC, popup.bar);
        // A popup's gripper is its icon column in the looks that have one.
        pm->DrawCommandBarGripper(menuDC, popup.bar, TRUE);
        struct Row
        {
            int type, selected, checked, enabled;
            const wchar_t* caption;
            const wchar_t* shortcut;
        } rows[] = {{qtkControlButton, 0, 0, 1, L"&Open", L"Ctrl+O"},
                    {qtkControlButton, 1, 0, 1, L"&Save", L"Ctrl+S"},
                    {qtkControlButton, 0, 1, 1, L"&Ruler", L""},
                    {qtkControlRadioButton, 0, 1, 1, L"&Wide", L""},
                    {qtkControlButton, 0, 0, 0, L"&Print", L""},
                    {qtkControlPopup, 0, 0, 1, L"Recent &files", L""}};
        int top = 3;
        for (const Row& r : rows) {
            CQTKControl* control = popup.Control(r.type, CRect(3, top, 217, top + 20));
            control->Caption = r.caption;
            control->ShortcutText = r.shortcut;
            control->Selected = r.selected;
            control->Checked = r.checked;
            control->Enabled = r.enabled;
            pm->DrawControlByType(menuDC, control, TRUE);
            top += 20;
        }
        CQTKControl* separator = popup.Control(qtkControlButton, CRect(3, 128, 217, 128));
        pm->DrawCommandBarSeparator(menuDC, popup.bar, separator, TRUE);
        ::BitBlt(canvas.dc(), 6, barsTop + 40, 220, 130, menu.dc(), 0, 0, SRCCOPY);
        popupPlace = CRect(6, barsTop + 40, 6 + 220, barsTop + 40 + 130);
    }

}
}  // namespace

TEST(ThemeSwatchSheet, ClassicThemeSheetShowsEveryStateMarkAndGripper)
{
    ThemeZero pm;
    DibCanvas canvas(620, 560, pm->LookupColor(15));
    CRect checkCell, popupPlace;
    PaintSheet(pm.get(), canvas, checkCell, popupPlace);
    const COLORREF ink = pm->LookupColor(18);
    const std::wstring path = screen_shots::save(ShotOf(canvas), L"themes", L"theme-0", L"swatch");
    EXPECT_FALSE(path.empty());

    // The sheet really shows its symbols (the executable's vector pictures reached the drawer)
    // and its checked cells (the toolbar's enabled, checked, idle cell is bits 8).
    EXPECT_TRUE(AnyPixel(canvas, checkCell, ink));
    const int toolbarTop = 6 + 16 + 2 * (kCellHeight + kGap) + 6 + 16;
    const int cx = 6 + 8 * (kCellWidth + kGap) + 1, cy = toolbarTop + 1;
    EXPECT_NE(canvas.At(cx + 1, cy + 1), canvas.At(cx + 2, cy + 1));
}

TEST(ThemeSwatchSheet, FlatAndGradientSheetsShowTheirStateColours)
{
    for (int id : {1, 2}) {
        SCOPED_TRACE("theme " + std::to_string(id));
        EnsureToolkitServices();
        CQTKPaintManager* pm = CQTKPaintManager::CreateTheme(id);
        // The gradient look in its blue scheme: Wine's own style is detected as none.
        pm->m_nSystemTheme = 1;
        pm->RefreshMetrics();
        DibCanvas canvas(620, 560, pm->LookupColor(15));
        CRect checkCell, popupPlace;
        PaintSheet(pm, canvas, checkCell, popupPlace);
        const std::wstring style = L"theme-" + std::to_wstring(id);
        EXPECT_FALSE(screen_shots::save(ShotOf(canvas), L"themes", style.c_str(), L"swatch").empty());
        EXPECT_TRUE(AnyPixel(canvas, checkCell, pm->LookupColor(18)));
        // The toolbar's enabled, checked, idle cell (bits 8) is framed in colour 37.
        const int toolbarTop = 6 + 16 + 2 * (kCellHeight + kGap) + 6 + 16;
        const int cx = 6 + 8 * (kCellWidth + kGap);
        EXPECT_EQ(pm->LookupColor(37), canvas.At(cx, toolbarTop + kCellHeight / 2));
        // The popup's icon column: on the plain "Open" row (the first, from y 3), left of the
        // text the column's colour, right of the text the popup's face.
        const int rowY = popupPlace.top + 3 + 10;
        const COLORREF column = canvas.At(popupPlace.left + 6, rowY);
        const COLORREF face = canvas.At(popupPlace.right - 8, rowY);
        EXPECT_NE(screen_shots::hex(face), screen_shots::hex(column)) << "no icon column";
        EXPECT_EQ(screen_shots::hex(column), screen_shots::hex(canvas.At(popupPlace.left + 6, popupPlace.top + 123)))
            << "the column runs down the whole popup";
        pm->InternalRelease();
    }
}
