// The group drawing of the image ribbon theme: group backgrounds by highlight, the caption text
// room left by the option button, the groups area of plain and contextual tabs, and the pieces
// and parts of segmented button strips.
#include <gtest/gtest.h>

#include "ribbon_theme_fixture.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/ribbon/ribbon_group.h"
#include "toolkit/ribbon/ribbon_tab.h"

using namespace ribbon_fixture;

namespace
{
TEST(RibbonThemeResourceGroups, TheCaptionTextLosesTheOptionButtonsSquareAndTwoPixelsEachSide)
{
    // The sample caption is 100 wide and 16 high, so each row's expected rectangle can be read
    // against the edges 100, 80, 200 and 96.
    const CRect rcCaption(100, 80, 200, 96);
    const struct
    {
        const char* what;
        BOOL option;
        // The height of the caption strip; with an option button it sets how much the text room
        // loses on the right.
        int captionHeight;
        CRect expected;
    } rows[] = {
        {"no option button", FALSE, 16, CRect(102, 79, 198, 95)},
        {"option button, strip 16 high", TRUE, 16, CRect(102, 79, 181, 95)},
        {"option button, strip 20 high", TRUE, 20, CRect(102, 79, 177, 95)},
    };
    // Traced: without an option button the caption gives up 2 pixels at each side and moves up 1,
    // so (100,80,200,96) becomes (102,79,198,95); with one, the right edge also moves in by 17 for
    // a strip 16 high (to 181) and by 21 for one 20 high (to 177).
    for (const auto& row : rows)
        EXPECT_EQ(row.expected, QTKRibbonGroupCaptionTextRect(rcCaption, row.option, row.captionHeight)) << row.what;
    // A group too narrow for any text is left without.
    EXPECT_TRUE(QTKRibbonGroupCaptionTextRect(CRect(0, 0, 20, 16), TRUE, 16).IsRectEmpty());
}

TEST(RibbonThemeResourceGroups, AGroupIsDrawnOnlyWhileNotCollapsedWithItsClientAndCaptionPictures)
{
    ThemeWithStyle theme(L"RIBBON_STYLE_INI");
    // The group is reference counted, so it is released through InternalRelease at the end rather
    // than deleted.
    CQTKRibbonGroup* pGroup = new CQTKRibbonGroup();
    pGroup->m_rcGroup.SetRect(10, 5, 110, 95);
    // The caption strip is the bottom GroupCaptionHeight rows of the group rectangle, so a sample
    // 2 rows below captionTop falls inside it.
    const int captionTop = 95 - theme->GroupCaptionHeight;
    for (BOOL bCollapsed : {FALSE, TRUE}) {
        SCOPED_TRACE(bCollapsed ? "collapsed" : "shown");
        // Setting m_bReduced directly is what makes the group count as collapsed, with no layout
        // run.
        pGroup->m_bReduced = bCollapsed;
        DibCanvas canvas(140, 100, kBackground);
        theme->DrawGroup(CDC::FromHandle(canvas.dc()), pGroup);
        // The three samples fall in the client area, in the caption strip near the left edge, and
        // at x 110, which is the group's right coordinate, one past its last column, where the
        // separator is drawn.
        EXPECT_EQ(bCollapsed ? kBackground : Part(L"RIBBONGROUPCLIENT", 0), canvas.At(30, 20));
        EXPECT_EQ(bCollapsed ? kBackground : Part(L"RIBBONGROUPCAPTION", 0), canvas.At(12, captionTop + 2));
        EXPECT_EQ(bCollapsed ? kBackground : Part(L"RIBBONGROUPSEPARATOR", 0), canvas.At(110, 40));
    }
    pGroup->InternalRelease();
}

TEST(RibbonThemeResourceGroups, TheGroupsAreaTakesThePictureOfItsTabsColour)
{
    ThemeWithStyle theme(L"RIBBON_STYLE_INI");
    const struct
    {
        const char* what;
        int color;
        COLORREF expected;
    } rows[] = {
        {"plain tab", 0, Part(L"RIBBONGROUPS", 0)},
        {"blue tab", 1, Part(L"CONTEXTTABBLUECLIENT", 0)},
        {"green tab, a narrow picture", 3, Part(L"CONTEXTTABGREENCLIENT", 0)},
        {"yellow tab, which the style lacks: nothing", 2, kBackground},
    };
    for (const auto& row : rows) {
        CQTKRibbonTab* pTab = new CQTKRibbonTab();
        pTab->ContextColor = row.color;
        DibCanvas canvas(140, 100, kBackground);
        theme->FillGroupsArea(CDC::FromHandle(canvas.dc()), pTab, CRect(0, 0, 140, 100));
        EXPECT_EQ(row.expected, canvas.At(70, 50)) << row.what;
        // Sampling at x 1 as well as at the middle shows the picture is stretched over the whole
        // width, including the narrow green one.
        EXPECT_EQ(row.expected, canvas.At(1, 50)) << row.what;
        pTab->InternalRelease();
    }
}

// A strip of four buttons in a grouping group: the first begins the strip, the third begins a
// new one of its own, the fourth starts a row.
class SegmentedStrip : public ::testing::Test
{
protected:
    // The style is loaded once, when the fixture is constructed, before SetUp builds the controls.
    SegmentedStrip() : m_theme(L"RIBBON_STYLE_INI") {}
    void SetUp() override
    {
        m_pGroup = new CQTKRibbonGroup();
        m_pGroup->ControlsGrouping = TRUE;
        m_pControls = new CQTKControls();
        // Button i spans x 10+30i to 36+30i and y 10 to 32 (for example, button 4 spans 130 to
        // 156), so all five fit on the 200-wide canvas with a 4-pixel gap between neighbours.
        for (int i = 0; i < 5; ++i) {
            CQTKControl* pControl = m_pControls->Add(qtkControlButton, 100 + i);
            pControl->Rect.SetRect(10 + 30 * i, 10, 36 + 30 * i, 32);
            pControl->RibbonGroup = m_pGroup;
            m_buttons[i] = pControl;
        }
    }
    void TearDown() override
    {
        // Each button's group pointer is cleared before the controls and the group are released,
        // so no button still points at the group when it goes.
        for (CQTKControl* pControl : m_buttons)
            pControl->RibbonGroup = nullptr;
        m_pControls->InternalRelease();
        m_pGroup->InternalRelease();
    }
    // Draws one button on a fresh canvas and returns the colour at the button's centre; pDrew, if
    // given, receives DrawSegmentedGroupButton's result.
    COLORREF Drawn(int i, BOOL* pDrew = nullptr)
    {
        DibCanvas canvas(200, 40, kBackground);
        const BOOL bDrew = m_theme->DrawSegmentedGroupButton(CDC::FromHandle(canvas.dc()), m_buttons[i]);
        if (pDrew)
            *pDrew = bDrew;
        return canvas.At(m_buttons[i]->Rect.CenterPoint().x, m_buttons[i]->Rect.CenterPoint().y);
    }

    ThemeWithStyle m_theme;
    CQTKRibbonGroup* m_pGroup = nullptr;
    CQTKControls* m_pControls = nullptr;
    CQTKControl* m_buttons[5] = {};
};

TEST_F(SegmentedStrip, EachButtonTakesThePieceOfItsPlaceInTheStrip)
{
    // 0 begins, 1 in the middle, 2 ends before 3 begins a group, 3 stands alone, 4 starts a row
    // and ends the collection.
    m_buttons[0]->BeginGroup = TRUE;
    // With button 3 beginning a group, button 2 is the last in the strip that began at 0, so it
    // takes the right piece.
    m_buttons[3]->BeginGroup = TRUE;
    // Wrap on button 4 starts a new row, so button 3 has no neighbour after it in its row and
    // stands alone.
    m_buttons[4]->Wrap = TRUE;
    const wchar_t* expected[] = {L"TOOLBARBUTTONSSPECIALLEFT", L"TOOLBARBUTTONSSPECIALCENTER",
                                 L"TOOLBARBUTTONSSPECIALRIGHT", L"TOOLBARBUTTONSSPECIALSINGLE",
                                 L"TOOLBARBUTTONSSPECIALSINGLE"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Part(expected[i], 0), Drawn(i)) << "button " << i;
    // A hidden button between does not end the strip before it.
    m_buttons[2]->SetHideFlags(qtkHideGeneric);
    // Traced: with button 2 hidden, button 1's next visible neighbour is button 3, which begins a
    // group, so button 1 now ends the strip.
    EXPECT_EQ(Part(L"TOOLBARBUTTONSSPECIALRIGHT", 0), Drawn(1)) << "the next visible one begins a group";
}

TEST_F(SegmentedStrip, OnlyGroupingGroupsDrawSegments)
{
    BOOL bDrew = TRUE;
    m_pGroup->ControlsGrouping = FALSE;
    // With grouping off, nothing is drawn and the call returns FALSE, so the caller can fall back
    // to its own drawing.
    EXPECT_EQ(kBackground, Drawn(1, &bDrew));
    EXPECT_FALSE(bDrew);
    m_pGroup->ControlsGrouping = TRUE;
    // A button with no group is treated like one in a group that does not group its controls.
    m_buttons[1]->RibbonGroup = nullptr;
    EXPECT_EQ(kBackground, Drawn(1, &bDrew));
    EXPECT_FALSE(bDrew);
    m_buttons[1]->RibbonGroup = m_pGroup;
    EXPECT_NE(kBackground, Drawn(1, &bDrew));
    EXPECT_TRUE(bDrew);
}

TEST_F(SegmentedStrip, ThePartFollowsTheButtonsState)
{
    const struct
    {
        const char* what;
        // Pressed 2 is the keyboard press, and selected 3 is the keyboard highlight, as the row
        // names give them.
        int enabled, checked, selected, pressed;
        int part;
    } rows[] = {
        {"idle", 1, 0, 0, 0, 0},
        {"highlighted", 1, 0, 1, 0, 1},
        {"pressed", 1, 0, 0, 1, 1},
        {"highlighted and pressed", 1, 0, 1, 1, 2},
        {"pressed from the keyboard", 1, 0, 0, 2, 2},
        {"checked", 1, 1, 0, 0, 3},
        {"checked and highlighted", 1, 1, 1, 0, 4},
        {"checked and pressed", 1, 1, 1, 1, 2},
        {"disabled", 0, 0, 0, 0, 0},
        {"disabled, highlighted from the keyboard", 0, 0, 3, 0, 1},
        {"disabled, highlighted by the mouse", 0, 0, 1, 0, 0},
    };
    for (const auto& row : rows) {
        // Every row sets all four state fields on the same button, so no row inherits state from
        // the row before it.
        CQTKControl* pButton = m_buttons[1];
        pButton->Enabled = row.enabled;
        pButton->Checked = row.checked;
        pButton->Selected = row.selected;
        pButton->Pressed = row.pressed;
        // The part comes only from the state: checked adds to the idle and highlighted parts (3
        // and 4), but any press with a highlight gives 2. A disabled button shows part 1 only for
        // a keyboard highlight; otherwise it shows part 0.
        EXPECT_EQ(row.part, QTKSegmentedButtonPart(pButton)) << row.what;
        // Button 1 sits in the middle of the strip, so its drawing uses the centre picture at the
        // same part index.
        EXPECT_EQ(Part(L"TOOLBARBUTTONSSPECIALCENTER", row.part), Drawn(1)) << row.what;
    }
}
}  // namespace
