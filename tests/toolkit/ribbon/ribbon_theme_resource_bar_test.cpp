// The system button of the image ribbon theme drawn as a tab-like button: its part of a seven- or
// three-part "FILEBUTTON" picture by state.
#include <gtest/gtest.h>

#include "ribbon_theme_fixture.h"

using namespace ribbon_fixture;

namespace
{
TEST(RibbonThemeResourceFileButton, ThePartFollowsTheStateAndThePictureCount)
{
    const struct
    {
        const char* what;
        BOOL enabled, popup;
        int selected;
        int part7, part3;
    } rows[] = {
        {"idle", TRUE, FALSE, 0, 0, 0},
        {"highlighted", TRUE, FALSE, 1, 1, 1},
        {"highlighted from the keyboard", TRUE, FALSE, 2, 4, 1},
        {"open", TRUE, TRUE, 0, 2, 2},
        {"open and highlighted", TRUE, TRUE, 1, 3, 2},
        // Three parts have no disabled picture: a disabled button looks idle.
        {"disabled", FALSE, FALSE, 0, 5, 0},
        {"disabled and highlighted", FALSE, FALSE, 1, 5, 1},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.part7, QTKFileButtonPart(7, row.enabled, row.popup, row.selected)) << row.what;
        EXPECT_EQ(row.part3, QTKFileButtonPart(3, row.enabled, row.popup, row.selected)) << row.what;
    }
}

TEST(RibbonThemeResourceFileButton, ADisabledButtonTakesPartFiveOfSevenAndNoDisabledPictureOfThree)
{
    const struct
    {
        const wchar_t* ini;
        const wchar_t* picture;
        int part;
    } rows[] = {
        {L"RIBBON_STYLE_INI", L"FILEBUTTON", 5},
        {L"RIBBON_STYLE3_INI", L"FILEBUTTON3", 0},
    };
    for (const auto& row : rows) {
        ThemeWithStyle theme(row.ini);
        StateControl* pButton = StateControl::Make(CRect(10, 10, 70, 34));
        ControlHolder holder(pButton);
        pButton->Enabled = 0;
        DibCanvas canvas(80, 40, kBackground);
        theme->DrawSystemButton(CDC::FromHandle(canvas.dc()), pButton, pButton->Rect);
        // Sampled at the edge, clear of the caption text.
        EXPECT_EQ(Part(row.picture, row.part), canvas.At(11, 12));
    }
}

TEST(RibbonThemeResourceFileButton, NothingWithoutAStyle)
{
    ThemeWithStyle theme(nullptr);
    StateControl* pButton = StateControl::Make(CRect(10, 10, 70, 34));
    ControlHolder holder(pButton);
    pButton->Selected = TRUE;
    DibCanvas canvas(80, 40, kBackground);
    theme->DrawSystemButton(CDC::FromHandle(canvas.dc()), pButton, pButton->Rect);
    for (int x = 0; x < 80; x += 2)
        for (int y = 0; y < 40; y += 2)
            ASSERT_EQ(kBackground, canvas.At(x, y)) << x << "," << y;
}
}  // namespace
