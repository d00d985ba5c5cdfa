// While the user customises, the ribbon frames what was picked: a control of the ribbon, a tab of
// its strip or a group of its selected tab, each with the same two-pixel black frame, and nothing
// for a pick this ribbon does not show. A click on a group away from its controls picks the group.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/common/blank_ribbon_paint_manager.h"
#include "tests/common/desktop_input.h"
#include "tests/common/solid_frame_theme.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/ribbon/host/ribbon_host.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/control_button.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_group.h"
#include "toolkit/ribbon/ribbon_groups.h"
#include "toolkit/ribbon/ribbon_tab.h"

namespace
{
// A blank ribbon look whose only change is a fixed 24-pixel caption height.
class FrameLook : public CQTKBlankRibbonPaintManager
{
public:
    using CQTKBlankRibbonPaintManager::CQTKBlankRibbonPaintManager;
    int GetRibbonCaptionHeight(CQTKRibbonBar*) override { return 24; }
};

// Both canvases start from this colour; the frame check compares the drawing with a selection
// against the bare drawing pixel by pixel.
const COLORREF kPaper = RGB(250, 250, 250);
// Every pixel of the two-pixel ring around the framed rectangle must be exactly this colour.
const COLORREF kBlack = RGB(0, 0, 0);

class RibbonCustomizeFrameTest : public ::testing::Test
{
public:
    // Public: the table rows below reach the fixture's objects through it.
    void SetUp() override
    {
        // The fixed-caption look goes to the ribbon, and a solid frame theme goes to the host's
        // paint manager, both before Create.
        m_host.UseRibbonPaintManager(new FrameLook(m_host.m_host.m_pPaintManager));
        m_host.m_host.UseFrameTheme(new frame_host::SolidFrameTheme(m_host.m_host.m_pPaintManager));
        ASSERT_TRUE(m_host.Create(CRect(20, 20, 920, 620)));
        m_pRibbon = m_host.Ribbon();
        // The click-picking test needs a customisable ribbon; it switches this per row and sets it
        // back to TRUE at its end.
        m_pRibbon->Customizable = TRUE;
        m_pStrip = m_pRibbon->GetControlTab();
        // Three tabs, each with two groups of two buttons, so a row can pick a control, a group or
        // a tab, selected or not.
        for (const wchar_t* caption : {L"Home", L"Insert", L"View"}) {
            CQTKRibbonTab* pTab = ribbon_host::AddTab(m_pRibbon, caption);
            for (const wchar_t* group : {L"First", L"Second"}) {
                CQTKRibbonGroup* pGroup = ribbon_host::AddGroup(pTab, group);
                for (int i = 0; i < 2; ++i) {
                    CQTKControlButton source;
                    // The id mixes the strip's tab count, the tab's group count and the button
                    // index. For example, with 1 tab, 2 groups and i = 1 it is 700 + 10 + 6 + 1 =
                    // 717.
                    source.Id = 700 + 10 * m_pStrip->GetItemCount() + 3 * pTab->GetGroups()->GetCount() + i;
                    source.Caption = L"Button";
                    pGroup->InsertCopyAt(&source, -1);
                }
            }
        }
        // Tab 0 is selected and its groups are shown, so only tab 0's groups get rectangles that
        // can be framed. Relayout and the pump settle the layout before any test reads it.
        m_pStrip->CQTKTabManager::SetSelectedItem(m_pStrip->ItemAt(0));
        m_pRibbon->ShowTabGroups(m_pStrip->ItemAt(0));
        m_host.Relayout();
        desktop_input::PumpFor(30);
    }
    void TearDown() override
    {
        // The selection is cleared before customise mode is left. This also runs after an ASSERT
        // ends a row early, so the next test starts from a clean manager.
        m_host.Manager().SetCustomizeSelection(nullptr);
        m_host.Manager().SetCustomizeMode(FALSE);
    }

    // Valid for 0 to 2, the three tabs built in SetUp.
    CQTKRibbonTab* Tab(int i) const { return static_cast<CQTKRibbonTab*>(m_pStrip->ItemAt(i)); }
    // nTab 0 to 2, i 0 or 1.
    CQTKRibbonGroup* Group(int nTab, int i) const { return Tab(nTab)->GetGroups()->GetAt(i); }

    // The ribbon's own drawing on paper.
    void Draw(DibCanvas& canvas)
    {
        // The whole client area is drawn into the canvas DC. GdiFlush makes the batched GDI output
        // reach the bitmap before At reads it.
        CRect client;
        m_pRibbon->GetClientRect(&client);
        m_pRibbon->DrawCommandBar(CDC::FromHandle(canvas.dc()), client);
        ::GdiFlush();
    }

    // Theme id 6, the id the screens test names the ribbon look.
    ribbon_host::RibbonHost m_host{6};
    CQTKRibbonBar* m_pRibbon = nullptr;
    CQTKRibbonControlTab* m_pStrip = nullptr;
};

// Whether the pixel lies on the two-pixel ring just inside the rectangle.
bool OnRing(const CRect& rc, int x, int y)
{
    // Take rc (10,10,20,20): inner becomes (12,12,18,18). (11,15) lies on the ring, (12,15) does
    // not, and (20,15) lies outside, because PtInRect excludes the right and bottom edges.
    CRect inner = rc;
    inner.DeflateRect(2, 2);
    return rc.PtInRect(CPoint(x, y)) && !inner.PtInRect(CPoint(x, y));
}

struct FrameRow
{
    const char* name;
    // With FALSE the row still sets a selection, but no frame may appear.
    BOOL customizing;
    // What is picked (the fixture's objects), and what is changed first, undone afterwards.
    std::function<CQTKCmdTarget*(RibbonCustomizeFrameTest*)> selection;
    // Called with TRUE before anything is drawn and with FALSE after the checks, so each row
    // leaves the fixture as it found it.
    std::function<void(RibbonCustomizeFrameTest*, BOOL)> change;
    // Where the frame must be; empty: no frame at all.
    std::function<CRect(RibbonCustomizeFrameTest*)> framed;
};

TEST_F(RibbonCustomizeFrameTest, WhatWasPickedIsFramedWhenThisRibbonShowsIt)
{
    typedef RibbonCustomizeFrameTest T;
    // An empty rectangle: no pixel of the ribbon may change at all.
    auto none = [](T*) { return CRect(); };
    auto noChange = [](T*, BOOL) {};
    const FrameRow rows[] = {
        {"a control of a group", TRUE, [](T* t) -> CQTKCmdTarget* { return t->Group(0, 1)->GetAt(0); }, noChange,
         [](T* t) { return t->Group(0, 1)->GetAt(0)->GetRect(); }},
        {"the selected tab", TRUE, [](T* t) -> CQTKCmdTarget* { return t->Tab(0); }, noChange,
         [](T* t) { return t->Tab(0)->GetRect(); }},
        {"a tab not selected", TRUE, [](T* t) -> CQTKCmdTarget* { return t->Tab(2); }, noChange,
         [](T* t) { return t->Tab(2)->GetRect(); }},
        {"a hidden tab", TRUE, [](T* t) -> CQTKCmdTarget* { return t->Tab(2); },
         [](T* t, BOOL bDo) {
             // TRUE hides tab 2 and FALSE shows it again. Relayout applies that before the bare
             // drawing.
             t->Tab(2)->SetVisible(!bDo);
             t->m_host.Relayout();
         },
         none},
        {"a group of the selected tab", TRUE, [](T* t) -> CQTKCmdTarget* { return t->Group(0, 1); }, noChange,
         [](T* t) { return t->Group(0, 1)->GetRect(); }},
        {"a group of another tab", TRUE, [](T* t) -> CQTKCmdTarget* { return t->Group(1, 0); }, noChange, none},
        {"a group while the ribbon is minimised", TRUE, [](T* t) -> CQTKCmdTarget* { return t->Group(0, 0); },
         [](T* t, BOOL bDo) {
             // TRUE minimises and FALSE restores. The groups then have no shown place, so nothing
             // is framed.
             t->m_pRibbon->SetRibbonMinimized(bDo);
             t->m_host.Relayout();
         },
         none},
        {"a group, not customising", FALSE, [](T* t) -> CQTKCmdTarget* { return t->Group(0, 0); }, noChange, none},
        {"a tab, not customising", FALSE, [](T* t) -> CQTKCmdTarget* { return t->Tab(1); }, noChange, none},
    };
    // The canvas size comes from the client rectangle once, before any row changes the layout.
    CRect client;
    m_pRibbon->GetClientRect(&client);
    for (const FrameRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Change, mode, bare drawing, selection, second drawing: the two drawings differ only by
        // the selection.
        row.change(this, TRUE);
        m_host.Manager().SetCustomizeMode(row.customizing);
        DibCanvas bare(client.Width(), client.Height(), kPaper);
        Draw(bare);
        m_host.Manager().SetCustomizeSelection(row.selection(this));
        // A pick the manager refuses fails here, not later as a missing frame.
        ASSERT_EQ(row.selection(this), m_host.Manager().GetCustomizeSelectionObject());
        DibCanvas picked(client.Width(), client.Height(), kPaper);
        Draw(picked);

        const CRect rcFrame = row.framed(this);
        if (!rcFrame.IsRectEmpty()) {
            // If the rectangle were 4 pixels or less across, DeflateRect(2,2) would leave an empty
            // inner rectangle. Every pixel would then count as ring.
            ASSERT_GT(rcFrame.Width(), 4);
            ASSERT_GT(rcFrame.Height(), 4);
        }
        int ringBlack = 0, ringPixels = 0, changedElsewhere = 0;
        for (int y = 0; y < client.Height(); ++y)
            for (int x = 0; x < client.Width(); ++x) {
                // Ring pixels must be black; every other pixel must match the bare drawing. With
                // no frame expected, everything falls in the second branch.
                if (!rcFrame.IsRectEmpty() && OnRing(rcFrame, x, y)) {
                    ++ringPixels;
                    if (picked.At(x, y) == kBlack)
                        ++ringBlack;
                } else if (picked.At(x, y) != bare.At(x, y)) {
                    ++changedElsewhere;
                }
            }
        EXPECT_EQ(ringPixels, ringBlack) << "the frame is not whole";
        EXPECT_EQ(0, changedElsewhere) << "drawn outside the frame";

        // The same order as TearDown. The row's change is undone last, once the selection is gone.
        m_host.Manager().SetCustomizeSelection(nullptr);
        m_host.Manager().SetCustomizeMode(FALSE);
        row.change(this, FALSE);
    }
}

TEST_F(RibbonCustomizeFrameTest, AClickOnAGroupAwayFromItsControlsPicksTheGroup)
{
    CQTKRibbonGroup* pGroup = Group(0, 1);
    const CRect rcGroup = pGroup->GetRect();
    // The caption strip at the group's bottom holds no control.
    const CPoint inCaption(rcGroup.CenterPoint().x, rcGroup.bottom - 3);
    // These preconditions make the first row test group picking: the point hits the group and no
    // control.
    ASSERT_EQ(nullptr, m_pRibbon->GetControls()->ControlFromPoint(inCaption.x, inCaption.y));
    ASSERT_EQ(pGroup, m_pRibbon->HitTestGroup(inCaption));
    // Five pixels inside the right end of the tab row, at its vertical centre. No tab, group or
    // control is expected to be picked there.
    const CPoint onTabRow(m_pRibbon->m_rcTabs.right - 5, m_pRibbon->m_rcTabs.CenterPoint().y);

    const struct
    {
        const char* name;
        BOOL customizable;
        BOOL customizing;
        CPoint point;
        // The object the manager must hold as its selection after the click; nullptr means nothing
        // picked.
        CQTKCmdTarget* picked;
    } rows[] = {
        {"customising, on the group", TRUE, TRUE, inCaption, pGroup},
        {"customising, beside the tabs", TRUE, TRUE, onTabRow, nullptr},
        {"not customising", TRUE, FALSE, inCaption, nullptr},
        {"a ribbon that is not customisable", FALSE, TRUE, inCaption, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        m_pRibbon->Customizable = row.customizable;
        m_host.Manager().SetCustomizeMode(row.customizing);
        // Cleared before the click, so a pick left over from an earlier row cannot satisfy the
        // expectation.
        m_host.Manager().SetCustomizeSelection(nullptr);
        // MAKELPARAM puts x in the low word and y in the high word, in ribbon client coordinates.
        const LPARAM at = MAKELPARAM(row.point.x, row.point.y);
        ::PostMessageW(m_pRibbon->GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::PostMessageW(m_pRibbon->GetSafeHwnd(), WM_LBUTTONUP, 0, at);
        // The posted button messages run only while the queue is pumped.
        desktop_input::PumpFor(100);
        // Closes any popup the click may have opened before the selection is read and the next row
        // clicks.
        CQTKCommandBars::CloseTrackedPopups(&m_host.Manager());
        EXPECT_EQ(row.picked, m_host.Manager().GetCustomizeSelectionObject());
        // A group is no control: the control-level customisation sees no selection.
        EXPECT_EQ(nullptr, m_host.Manager().GetCustomizeSelection());
        m_host.Manager().SetCustomizeSelection(nullptr);
        m_host.Manager().SetCustomizeMode(FALSE);
    }
    // Restores the fixture's setting, which the last row changed to FALSE.
    m_pRibbon->Customizable = TRUE;
}

TEST_F(RibbonCustomizeFrameTest, TheManagerKeepsAPickedGroupAliveUntilThePickMoves)
{
    // Picked, then removed from its tab: the manager's reference keeps it, and the ribbon no
    // longer frames it.
    CQTKRibbonGroup* pGroup = Group(0, 1);
    // Our own reference keeps the group alive through RemoveAll, so its count can be checked at
    // the end.
    pGroup->InternalAddRef();
    m_host.Manager().SetCustomizeMode(TRUE);
    m_host.Manager().SetCustomizeSelection(pGroup);
    CRect rc;
    // While the group lies on the selected tab, its selection rectangle is exactly the group's
    // rectangle.
    EXPECT_TRUE(m_pRibbon->CustomizeSelectionRect(pGroup, rc));
    EXPECT_EQ(pGroup->GetRect(), rc);
    // The group leaves its tab but stays the manager's selection.
    Tab(0)->GetGroups()->RemoveAll();
    m_host.Relayout();
    EXPECT_FALSE(m_pRibbon->CustomizeSelectionRect(pGroup, rc));
    // Ours given back, the manager's is the last one; dropping the pick frees the group.
    EXPECT_EQ(1u, (unsigned)pGroup->InternalRelease());
    // Dropping the pick releases the manager's last reference; the manager then reports no
    // selection.
    m_host.Manager().SetCustomizeSelection(nullptr);
    EXPECT_EQ(nullptr, m_host.Manager().GetCustomizeSelectionObject());
}
} // namespace
