// The ribbon's tab strip on its own (no bar window): construction, focus, keys, tooltips,
// copying, the popup refusal of an expanded ribbon, and its stored tabs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/archive.h"
#include "platform/memfile.h"
#include "tests/toolkit/ribbon/exchange_round_trip.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "toolkit/base/prop_exchange.h"
#include "toolkit/base/registrations.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_tab.h"

namespace
{
// A bare strip with no bar window; toolkit services are set up before it is built, and TearDown
// gives it back with InternalRelease.
class RibbonControlTabTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureToolkitServices();
        m_pStrip = new CQTKRibbonControlTab();
    }
    void TearDown() override { m_pStrip->InternalRelease(); }

    // Tabs by caption; a leading '-' makes the tab hidden, a leading '~' disabled.
    std::vector<CQTKRibbonTab*> AddTabs(CQTKRibbonControlTab* pStrip, std::initializer_list<const wchar_t*> captions)
    {
        std::vector<CQTKRibbonTab*> tabs;
        for (const wchar_t* caption : captions) {
            CQTKRibbonTab* pTab = new CQTKRibbonTab();
            // The marker is skipped by advancing the pointer, so it does not end up in the
            // caption; '-' is checked first, so a caption starting "-~" gives a hidden tab whose
            // caption begins with '~'.
            if (caption[0] == L'-') {
                pTab->m_bVisible = FALSE;
                ++caption;
            } else if (caption[0] == L'~') {
                pTab->m_bEnabled = FALSE;
                ++caption;
            }
            pTab->m_strCaption = caption;
            // Each tab is appended at the end of the strip, so its index matches its position in
            // the list.
            pStrip->InsertItemAt(pStrip->GetItemCount(), pTab);
            tabs.push_back(pTab);
        }
        return tabs;
    }

    CQTKRibbonControlTab* m_pStrip = nullptr;
};

TEST_F(RibbonControlTabTest, AStripMadeByNameIsATemporaryUnmovableStripWithoutReordering)
{
    // The strip is made by class name through dynamic creation, as loading a stream would make it.
    CRuntimeClass* pClass = CRuntimeClass::FromName("CQTKRibbonControlTab");
    ASSERT_NE(nullptr, pClass);
    EXPECT_EQ(QTK_SERIAL_SCHEMA, pClass->m_wSchema);
    CObject* pObject = pClass->CreateObject();
    ASSERT_NE(nullptr, pObject);
    ASSERT_TRUE(pObject->IsKindOf(RUNTIME_CLASS(CQTKRibbonControlTab)));
    ASSERT_TRUE(pObject->IsKindOf(RUNTIME_CLASS(CQTKControlPopup)));
    CQTKRibbonControlTab* pStrip = static_cast<CQTKRibbonControlTab*>(pObject);
    EXPECT_TRUE(pStrip->Temporary);
    EXPECT_EQ(0x10u, pStrip->GetFlags());
    EXPECT_FALSE(pStrip->IsAllowReorder());
    EXPECT_FALSE(pStrip->IsFocused());
    EXPECT_TRUE(pStrip->IsFocusable());
    // The strip cannot be disabled.
    pStrip->SetEnabled(0);
    EXPECT_EQ(1, pStrip->GetEnabled());
    pStrip->InternalRelease();
}

TEST_F(RibbonControlTabTest, FocusingSelectsTheFirstVisibleEnabledTabOnlyWhenNoneIsSelected)
{
    std::vector<CQTKRibbonTab*> t = AddTabs(m_pStrip, {L"-Hidden", L"~Off", L"Home", L"View"});
    // With nothing selected, focusing skips the hidden and the disabled tab and selects Home,
    // t[2].
    m_pStrip->SetFocused(TRUE);
    EXPECT_TRUE(m_pStrip->IsFocused());
    EXPECT_EQ(t[2], m_pStrip->GetSelectedItem());

    m_pStrip->SetFocused(FALSE);
    // A selection made while unfocused is kept when the focus comes back: View stays selected.
    m_pStrip->SetSelectedItem(t[3]);
    m_pStrip->SetFocused(TRUE);
    EXPECT_EQ(t[3], m_pStrip->GetSelectedItem());

    // Every tab hidden: focusing finds nothing to select.
    CQTKRibbonControlTab* pEmpty = new CQTKRibbonControlTab();
    AddTabs(pEmpty, {L"-A", L"-B"});
    pEmpty->SetFocused(TRUE);
    EXPECT_TRUE(pEmpty->IsFocused());
    EXPECT_EQ(nullptr, pEmpty->GetSelectedItem());
    pEmpty->InternalRelease();

    // A key tip activates the strip: it takes the focus.
    m_pStrip->SetFocused(FALSE);
    // OnUnderlineActivate gives the unfocused strip the focus.
    m_pStrip->OnUnderlineActivate();
    EXPECT_TRUE(m_pStrip->IsFocused());
}

TEST_F(RibbonControlTabTest, KeysMoveBetweenTabsAndLeaveTheRestToTheBar)
{
    const struct
    {
        const char* name;
        BOOL focused;
        int selected;
        UINT key;
        BOOL handled;
        int selectedAfter;
    } rows[] = {
        {"no focus, no keys", FALSE, 1, VK_RIGHT, FALSE, 1},
        {"right to the next tab", TRUE, 1, VK_RIGHT, TRUE, 3},  // tab 2 is hidden
        {"left to the previous tab", TRUE, 3, VK_LEFT, TRUE, 1},
        {"left on the first tab", TRUE, 0, VK_LEFT, FALSE, 0},
        {"right on the last tab", TRUE, 3, VK_RIGHT, FALSE, 3},
        {"up goes to the bar", TRUE, 1, VK_UP, FALSE, 1},
        {"return on an expanded ribbon does nothing", TRUE, 1, VK_RETURN, TRUE, 1},
        {"space on an expanded ribbon", TRUE, 1, VK_SPACE, FALSE, 1},
        {"a letter", TRUE, 1, 'H', FALSE, 1},
    };
    // The third tab is hidden, so the arrows skip it: right from index 1 lands on 3 and left from
    // 3 lands on 1.
    std::vector<CQTKRibbonTab*> t = AddTabs(m_pStrip, {L"File", L"Home", L"-Insert", L"View"});
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row drops the focus before selecting its start tab, so the SetFocused that follows
        // finds a selection and keeps it.
        m_pStrip->SetFocused(FALSE);
        m_pStrip->SetSelectedItem(t[row.selected]);
        m_pStrip->SetFocused(row.focused);
        EXPECT_EQ(row.handled, m_pStrip->OnHookKeyDown(row.key, 0));
        EXPECT_EQ(t[row.selectedAfter], m_pStrip->GetSelectedItem());
        // No key in the table leaves the tab popup open.
        EXPECT_FALSE(m_pStrip->IsPopupOpen());
    }
}

TEST_F(RibbonControlTabTest, ATabWithoutTooltipShowsItsCaptionUpperCasedWhenAsked)
{
    std::vector<CQTKRibbonTab*> t = AddTabs(m_pStrip, {L"Home", L"Review"});
    t[1]->m_strToolTip = L"Check the text";
    // The strip reads UpperCaseMenuCaptions through tab, parent bar, manager and options, so each
    // link is set up on the stack here.
    CQTKCommandBars manager;
    CommandBarsOptions options;
    manager.Options = &options;
    CQTKCommandBar bar;
    bar.CommandBars = &manager;
    t[0]->m_pParent = &bar;
    t[1]->m_pParent = &bar;

    EXPECT_EQ(CString(L"Home"), m_pStrip->ItemTooltip(t[0]));
    EXPECT_EQ(CString(L"Check the text"), m_pStrip->ItemTooltip(t[1]));
    options.UpperCaseMenuCaptions = TRUE;
    EXPECT_EQ(CString(L"HOME"), m_pStrip->ItemTooltip(t[0]));
    EXPECT_EQ(CString(L"Check the text"), m_pStrip->ItemTooltip(t[1]));

    // The tabs belong to m_pStrip, which is released only in TearDown, after these stack objects
    // are gone, so the links are cut here.
    t[0]->m_pParent = t[1]->m_pParent = nullptr;
    bar.CommandBars = nullptr;
    manager.Options = nullptr;
}

TEST_F(RibbonControlTabTest, AnExpandedRibbonOpensNoTabPopupAndThePopupOverlapsTheStripByOnePixel)
{
    AddTabs(m_pStrip, {L"Home"});
    m_pStrip->SetSelectedItem(m_pStrip->GetItem(0));
    // SetPopupOpen(TRUE) is refused with FALSE, and OpenTabPopup leaves the popup closed as well.
    EXPECT_FALSE(m_pStrip->SetPopupOpen(TRUE));
    EXPECT_FALSE(m_pStrip->IsPopupOpen());
    EXPECT_FALSE(m_pStrip->IsTabPopupTracking());
    m_pStrip->OpenTabPopup(TRUE);
    EXPECT_FALSE(m_pStrip->IsPopupOpen());

    CRect rc(10, 20, 110, 45);
    // The exclusion rectangle loses one pixel at the bottom: 45 becomes 44, so the popup overlaps
    // the strip by that pixel.
    m_pStrip->AdjustExcludeRect(rc, FALSE);
    EXPECT_EQ(CRect(10, 20, 110, 44), rc);
}

TEST_F(RibbonControlTabTest, ACopyRecreatesTheTabsButNotTheControlsOwnProperties)
{
    std::vector<CQTKRibbonTab*> t = AddTabs(m_pStrip, {L"Home", L"Design", L"-Layout"});
    t[1]->ContextColor = 3;
    t[1]->ContextCaption = L"Table Tools";
    t[1]->Id = 42;
    m_pStrip->SetSelectedItem(t[1]);
    // The caption and the added flag are set on the source only to show that the copy does not
    // take them: it ends with an empty caption and 0x10, the flags a new strip has.
    m_pStrip->Caption = L"Tabs";
    m_pStrip->Flags = 0x10 | 0x80;

    // The copy gets new tab objects of the same classes, owned by the copy and indexed 0 to 2.
    CQTKRibbonControlTab* pCopy = static_cast<CQTKRibbonControlTab*>(m_pStrip->Clone(FALSE));
    ASSERT_TRUE(pCopy->IsKindOf(RUNTIME_CLASS(CQTKRibbonControlTab)));
    ASSERT_EQ(3, pCopy->GetItemCount());
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        CQTKRibbonTab* pTab = pCopy->ItemAt(i);
        EXPECT_NE(t[i], pTab);
        EXPECT_EQ(t[i]->GetRuntimeClass(), pTab->GetRuntimeClass());
        EXPECT_EQ(t[i]->m_strCaption, pTab->m_strCaption);
        EXPECT_EQ(t[i]->IsVisible(), pTab->IsVisible());
        EXPECT_EQ(pCopy, pTab->GetTabManager());
        EXPECT_EQ(i, pTab->GetIndex());
    }
    EXPECT_EQ(3, pCopy->ItemAt(1)->ContextColor);
    EXPECT_EQ(CString(L"Table Tools"), pCopy->ItemAt(1)->ContextCaption);
    EXPECT_EQ(42, pCopy->ItemAt(1)->Id);
    // The copy's selection is its own tab at the source's selected index, not the source's tab.
    EXPECT_EQ(pCopy->ItemAt(1), pCopy->GetSelectedItem());
    EXPECT_TRUE(pCopy->Caption.IsEmpty());
    EXPECT_EQ(0x10u, pCopy->GetFlags());

    // Copying again replaces the tabs; copying itself changes nothing.
    m_pStrip->DeleteAllItems();
    AddTabs(m_pStrip, {L"Only"});
    // Copy replaces the copy's three tabs with the source's single one; copying a strip onto
    // itself leaves that tab in place.
    pCopy->Copy(m_pStrip);
    ASSERT_EQ(1, pCopy->GetItemCount());
    EXPECT_EQ(CString(L"Only"), pCopy->ItemAt(0)->m_strCaption);
    pCopy->Copy(pCopy);
    ASSERT_EQ(1, pCopy->GetItemCount());
    // Indexes outside the tabs give nullptr rather than failing.
    EXPECT_EQ(nullptr, pCopy->ItemAt(1));
    EXPECT_EQ(nullptr, pCopy->ItemAt(-1));
    pCopy->InternalRelease();
}

// ---- the stored tabs ------------------------------------------------------------------------

// Renames every stored occurrence of a class name (narrow or wide) to one of the same length.
int RenameClass(std::vector<BYTE>& bytes, const std::string& from, const std::string& to)
{
    // Makes two passes over the bytes: first one byte per character, then two bytes per character
    // with a zero high byte. "AB" in the wide pass matches 41 00 42 00, and the new name is
    // written over the low bytes only.
    int renamed = 0;
    for (int wide = 0; wide < 2; ++wide) {
        const size_t step = wide ? 2 : 1;
        const size_t length = from.size() * step;
        // i + length <= size keeps every compared byte inside the buffer, the high byte of the
        // last wide character included.
        for (size_t i = 0; i + length <= bytes.size(); ++i) {
            bool match = true;
            for (size_t k = 0; k < from.size() && match; ++k)
                match = bytes[i + k * step] == (BYTE)from[k] && (!wide || bytes[i + k * step + 1] == 0);
            if (!match)
                continue;
            for (size_t k = 0; k < to.size(); ++k)
                bytes[i + k * step] = (BYTE)to[k];
            // Every occurrence found in either pass is counted, so the caller can tell that at
            // least one name was replaced.
            ++renamed;
        }
    }
    return renamed;
}

TEST_F(RibbonControlTabTest, TheTabsRoundTripWithContextAndSelection)
{
    std::vector<CQTKRibbonTab*> t = AddTabs(m_pStrip, {L"Home", L"Design", L"-Layout"});
    t[1]->ContextColor = 7;
    t[1]->ContextCaption = L"Table Tools";
    t[2]->m_strToolTip = L"Page layout";
    m_pStrip->SetSelectedItem(t[1]);

    // The target starts with two tabs of its own; loading removes them first, so exactly the three
    // stored tabs remain.
    CQTKRibbonControlTab* pTarget = new CQTKRibbonControlTab();
    AddTabs(pTarget, {L"Old", L"Older"});
    ASSERT_EQ(-1, LoadByExchange(pTarget, SaveByExchange(m_pStrip)));
    // Loading empties the strip first.
    ASSERT_EQ(3, pTarget->GetItemCount());
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(t[i]->m_strCaption, pTarget->ItemAt(i)->m_strCaption);
        EXPECT_EQ(t[i]->IsVisible(), pTarget->ItemAt(i)->IsVisible());
        EXPECT_EQ(t[i]->ContextColor, pTarget->ItemAt(i)->ContextColor);
        EXPECT_EQ(t[i]->ContextCaption, pTarget->ItemAt(i)->ContextCaption);
        EXPECT_EQ(t[i]->m_strToolTip, pTarget->ItemAt(i)->m_strToolTip);
        EXPECT_EQ(pTarget, pTarget->ItemAt(i)->GetTabManager());
        EXPECT_EQ(i, pTarget->ItemAt(i)->GetIndex());
    }
    // The stored selection comes back as the target's own tab at index 1.
    EXPECT_EQ(pTarget->ItemAt(1), pTarget->GetSelectedItem());
    pTarget->InternalRelease();
}

TEST_F(RibbonControlTabTest, ABrokenStreamKeepsOnlyTheTabsReadWholeAndNoSelectionOfAHalfReadOne)
{
    std::vector<CQTKRibbonTab*> t = AddTabs(m_pStrip, {L"Home", L"Insert", L"Review"});
    // The last tab is the selected one: its "Selected" is read before the stream breaks.
    m_pStrip->SetSelectedItem(t[2]);
    const std::vector<BYTE> whole = SaveByExchange(m_pStrip);

    std::vector<BYTE> unknown = whole;
    // Replacing the last letter of the tab class name leaves a name of the same length that no
    // class is registered under, so loading fails with badClass and keeps no tab at all.
    ASSERT_GT(RenameClass(unknown, "CQTKRibbonTab", "CQTKRibbonTaX"), 0);

    std::vector<BYTE> truncated = whole;
    // Without its groups' count the last tab breaks off after its own keys.
    truncated.resize(truncated.size() - 2);

    const struct
    {
        const char* name;
        const std::vector<BYTE>* bytes;
        int cause;
        int tabsKept;
    } rows[] = {
        {"an unregistered class", &unknown, CArchiveException::badClass, 0},
        {"a truncated stream", &truncated, CArchiveException::endOfFile, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row loads into a fresh target holding one tab of its own, which is gone after the
        // load whichever way it fails.
        CQTKRibbonControlTab* pTarget = new CQTKRibbonControlTab();
        AddTabs(pTarget, {L"Old"});
        EXPECT_EQ(row.cause, LoadByExchange(pTarget, *row.bytes));
        ASSERT_EQ(row.tabsKept, pTarget->GetItemCount());
        for (int i = 0; i < row.tabsKept; ++i)
            EXPECT_EQ(t[i]->m_strCaption, pTarget->ItemAt(i)->m_strCaption);
        // The selection is one of the tabs held, or none.
        CQTKTabManagerItem* pSelected = pTarget->GetSelectedItem();
        // Any selection must be one of the tabs held; the check that follows then requires that
        // there is none, since the selected tab was the half-read one.
        if (pSelected) {
            ASSERT_GE(pSelected->GetIndex(), 0);
            EXPECT_EQ(pTarget->GetItem(pSelected->GetIndex()), pSelected);
        }
        EXPECT_EQ(nullptr, pSelected);
        pTarget->InternalRelease();
    }
}
} // namespace
