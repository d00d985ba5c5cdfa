// Sheets of every button kind in every state, one per theme id, written under
// build/artefacts/screens/buttons/themes/ for people to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "button_test_support.h"
#include "tests/common/screen_shots.h"
#include "toolkit/tabs_frames/button_theme.h"

namespace
{
const int kCellWidth = 110, kCellHeight = 34;

struct Variant
{
    const wchar_t* caption;
    DWORD style;
    int dropDown;
    bool image;
};
const Variant kVariants[] = {
    {L"Push", BS_PUSHBUTTON, 0, false},
    {L"Image", BS_PUSHBUTTON, 0, true},
    {L"", BS_PUSHBUTTON, 0, true},
    {L"Drop 1", BS_PUSHBUTTON, 1, false},
    {L"Drop 2", BS_PUSHBUTTON, 2, true},
    {L"Split 3", BS_PUSHBUTTON, 3, false},
    {L"Whole 4", BS_PUSHBUTTON, 4, false},
    {L"Owner", BS_OWNERDRAW, 0, false},
    {L"Like", BS_AUTOCHECKBOX | BS_PUSHLIKE, 0, false},
    {L"Check", BS_AUTOCHECKBOX, 0, false},
    {L"Three", BS_AUTO3STATE, 0, false},
    {L"Radio", BS_AUTORADIOBUTTON, 0, false},
    {L"Group", BS_GROUPBOX, 0, false},
};

enum Column { Normal, Hot, Pushed, Checked, Mixed, Disabled, Default, ColumnCount };

// The face a look's dialog has: its buttons' own back colour (dark for the dark looks), the
// system's face where the look has none.
COLORREF DialogFace(ButtonDialog& dialog, int themeId)
{
    CQTKButton probe;
    HWND hwnd = ::CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | BS_PUSHBUTTON, 0, 0, 10, 10, dialog.hwnd(),
                                  reinterpret_cast<HMENU>(601), nullptr, nullptr);
    probe.SubclassWindow(hwnd);
    probe.SetThemeById(themeId);
    const COLORREF face = probe.GetButtonTheme() ? probe.GetButtonTheme()->m_clrBack.GetEffective() : COLORREF(-1);
    probe.DestroyWindow();
    return face == COLORREF(-1) ? ::GetSysColor(COLOR_BTNFACE) : face;
}

int Luminance(COLORREF c)
{
    return (GetRValue(c) * 299 + GetGValue(c) * 587 + GetBValue(c) * 114) / 1000;
}

// Draws one cell; returns false when the column does not apply to the variant.
bool DrawCell(ButtonDialog& dialog, int themeId, const Variant& v, Column column, DibCanvas& sheet, int x, int y,
              COLORREF face)
{
    const bool pushType = (v.style & BS_TYPEMASK) == BS_PUSHBUTTON || (v.style & BS_TYPEMASK) == BS_OWNERDRAW ||
                          (v.style & BS_PUSHLIKE);
    if (column == Mixed && (v.style & BS_TYPEMASK) != BS_AUTO3STATE)
        return false;
    if (column == Default && (v.style & BS_TYPEMASK) != BS_PUSHBUTTON)
        return false;
    const DWORD style = column == Default ? (v.style & ~BS_TYPEMASK) | BS_DEFPUSHBUTTON : v.style;
    HWND hwnd = ::CreateWindowExW(0, L"BUTTON", v.caption, WS_CHILD | WS_VISIBLE | style, 0, 0, kCellWidth - 6,
                                  kCellHeight - 6, dialog.hwnd(), reinterpret_cast<HMENU>(600), nullptr, nullptr);
    ::SendMessageW(hwnd, WM_SETFONT, ::SendMessageW(dialog.hwnd(), WM_GETFONT, 0, 0), FALSE);
    {
        CQTKButton button;
        button.SubclassWindow(hwnd);
        button.SetThemeById(themeId);
        button.SetPushButtonStyle(v.dropDown);
        button.SetShowFocus(FALSE);
        if (v.image)
            button.SetIcon(16, 16, L"BTNICON", L"BTNICONHOT");
        switch (column) {
        case Hot: button.m_bHot = TRUE; break;
        case Pushed: button.m_nPushState = 1; break;
        case Checked:
            if (pushType)
                button.m_bChecked = TRUE;
            ::SendMessageW(hwnd, BM_SETCHECK, BST_CHECKED, 0);
            break;
        case Mixed: ::SendMessageW(hwnd, BM_SETCHECK, BST_INDETERMINATE, 0); break;
        case Disabled: ::EnableWindow(hwnd, FALSE); break;
        default: break;
        }
        auto cell = PrintButton(hwnd, face);
        ::BitBlt(sheet.dc(), x + 3, y + 3, cell->width(), cell->height(), cell->dc(), 0, 0, SRCCOPY);
    }
    ::DestroyWindow(hwnd);
    return true;
}

screen_shots::Shot ToShot(const DibCanvas& canvas)
{
    screen_shots::Shot shot;
    shot.width = canvas.width();
    shot.height = canvas.height();
    shot.pixels.resize(static_cast<size_t>(shot.width) * shot.height);
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            shot.pixels[static_cast<size_t>(y) * shot.width + x] = canvas.At(x, y);
    return shot;
}
}  // namespace

TEST(ButtonScreens, OneSheetPerThemeId)
{
    ButtonDialog dialog(8);
    ASSERT_NE(nullptr, dialog.hwnd());
    const int rows = static_cast<int>(sizeof(kVariants) / sizeof(kVariants[0]));
    for (int themeId : {0, 1, 2, 3, 4, 5, 7, 8, 12, 14, 15, 16, 17, 18, 19, 20, 21}) {
        // The resource look shows the fixture pictures; the others their compiled-in colours.
        std::unique_ptr<FixtureStyle> style(themeId == 7 ? new FixtureStyle() : nullptr);
        // Each sheet on its look's own dialog face: the dark looks draw light labels.
        const COLORREF face = DialogFace(dialog, themeId);
        // The dialog paints its buttons' background in that face too, as a dark dialog does.
        HBRUSH faceBrush = ::CreateSolidBrush(face);
        dialog.ctlColorBrush = faceBrush;
        DibCanvas sheet(kCellWidth * ColumnCount, kCellHeight * rows, face);
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < ColumnCount; ++column)
                DrawCell(dialog, themeId, kVariants[row], static_cast<Column>(column), sheet, column * kCellWidth,
                         row * kCellHeight, face);
        dialog.ctlColorBrush = nullptr;
        ::DeleteObject(faceBrush);
        ::GdiFlush();
        const screen_shots::Shot shot = ToShot(sheet);
        EXPECT_FALSE(screen_shots::save(shot, L"buttons", L"themes", L"theme_" + std::to_wstring(themeId)).empty())
            << themeId;
        // Every theme gives a pressed push button a look of its own.
        bool differs = false;
        for (int y = 3; y < kCellHeight - 3 && !differs; ++y)
            for (int x = 3; x < kCellWidth - 3 && !differs; ++x)
                differs = sheet.At(x, y) != sheet.At(Pushed * kCellWidth + x, y);
        EXPECT_TRUE(differs) << "theme " << themeId << ": pushed looks like normal";
        // Check boxes, radio buttons and group boxes lie on the face, and their labels (right of
        // the glyph) stand out from it.
        for (const wchar_t* caption : {L"Check", L"Radio", L"Group"}) {
            int row = 0;
            while (row < rows && std::wstring(kVariants[row].caption) != caption)
                ++row;
            ASSERT_LT(row, rows);
            const std::string what = "theme " + std::to_string(themeId) + ": " + std::string(caption, caption + 5);
            EXPECT_EQ(face, sheet.At(kCellWidth - 10, row * kCellHeight + kCellHeight / 2))
                << what << " is not on the face";
            int contrast = 0;
            for (int y = row * kCellHeight + 3; y < (row + 1) * kCellHeight - 3; ++y)
                for (int x = 22; x < kCellWidth - 12; ++x)
                    contrast = std::max(contrast, std::abs(Luminance(sheet.At(x, y)) - Luminance(face)));
            EXPECT_GE(contrast, 96) << what << " label hardly shows on the face";
        }
    }
}
