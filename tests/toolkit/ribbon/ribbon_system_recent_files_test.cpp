// The recent-file list of the application button's popup: the captions it makes, the entries it
// builds from the application's list before each layout (plain, with the toolkit's records, with
// pins), what a click on an entry or its pin does, the pin highlight, and the list items' number
// column.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/file_title.h"
#include "platform/recent_file_list.h"
#include "platform/winapp.h"
#include "tests/common/desktop_input.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/ribbon/host/ribbon_host.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/tool_bar.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_system_button.h"
#include "toolkit/ribbon/ribbon_system_popup.h"
#include "toolkit/themes/paint_manager.h"

namespace
{
// The alias is used both for the static helpers (FormatCaption, RecentFileListItemAt) and for the
// list control that the fixtures insert into a popup.
typedef CQTKRibbonControlSystemRecentFileList RecentList;
// The id of the first recent-file command: entry n gets kFirst + n, and Entries() counts any
// control with an id from kFirst to kFirst + 16 as a list entry.
const int kFirst = 57616;

// FormatCaption adds an "&n " prefix only for numbers 1 to 9; 0 and 10 give the bare title. It
// doubles every ampersand in the title: "a&b.txt" with 1 gives "&1 a&&b.txt", and "&&" with 3
// gives "&3 &&&&". An empty title still gets its prefix, "&2 ".
TEST(RibbonRecentFileCaption, NumbersOneToNineAndDoublesAmpersands)
{
    struct Row
    {
        const wchar_t* title;
        int number;
        const wchar_t* caption;
    };
    const Row rows[] = {
        {L"a&b.txt", 1, L"&1 a&&b.txt"},
        {L"night.layout", 9, L"&9 night.layout"},
        {L"night.layout", 10, L"night.layout"},
        {L"night.layout", 0, L"night.layout"},
        {L"&&", 3, L"&3 &&&&"},
        {L"", 2, L"&2 "},
    };
    // The expected caption is streamed with each failure, so a failing row can be told from the
    // others.
    for (const Row& row : rows)
        EXPECT_EQ(CString(row.caption), RecentList::FormatCaption(row.title, row.number)) << row.caption;
}

// The path is built to overflow a fixed buffer: the 14-character folder prefix, 70 characters, a
// separator and the 317-character name make 402 characters.
TEST(RibbonRecentFileTitle, ALongFileNameComesBackWhole)
{
    // A name alone longer than the class library's usual 260-character buffer.
    const CString name = CString(L'n', 310) + L".layout";
    const CString path = L"C:\\Recordings\\" + CString(L'd', 70) + L"\\" + name;
    ASSERT_GT(path.GetLength(), 390);
    // Only the name after the last separator comes back, at its full 317 characters.
    EXPECT_EQ(name, AfxGetFileTitle(path));

    struct Row
    {
        const wchar_t* path;
        const wchar_t* title;
    };
    // The rows cover a backslash path, a bare name with no folder, and a path that uses forward
    // slashes.
    const Row rows[] = {{L"C:\\a\\night.layout", L"night.layout"}, {L"night.layout", L"night.layout"},
                        {L"D:/x/y/z.txt", L"z.txt"}};
    for (const Row& row : rows)
        EXPECT_EQ(CString(row.title), AfxGetFileTitle(row.path)) << row.path;
    // The sized form asks first and then fits.
    EXPECT_EQ((UINT)name.GetLength() + 1, AfxGetFileTitle(path, nullptr, 0));
    // The 16-slot buffer is far short of the 318 slots the name needs. The call still reports 318,
    // and the final slot keeps its 'x', so the buffer is not written at its last slot.
    std::vector<wchar_t> small(16, L'x');
    EXPECT_EQ((UINT)name.GetLength() + 1, AfxGetFileTitle(path, small.data(), (UINT)small.size()));
    EXPECT_EQ(L'x', small[15]);
}

// A popup bar holding a caption line, the recent-file list and a command after it, in a manager of
// its own; the application object holds the list a row gives it.
class RecentFileListTest : public ::testing::Test
{
protected:
    // The popup holds, in order, a caption line with id 0, the recent-file list with id 35003, and
    // a Close button with id 4000. The list's entries appear between the list and Close, so the
    // Close position shows whether a rebuild kept its neighbours in place.
    void SetUp() override
    {
        EnsureToolkitServices();
        m_pPopup = new CQTKRibbonSystemPopupBar();
        // Both the bar and its control collection are pointed at the fixture's own manager, so the
        // tests never touch a ribbon host.
        m_pPopup->CommandBars = &m_manager;
        m_pPopup->GetControls()->SetCommandBars(&m_manager);
        m_pPopup->GetControls()->InsertWithId(new CQTKRibbonControlSystemPopupBarListCaption(), 0)->AssignCaption(
            L"Pinned places");
        m_pList = new RecentList();
        m_pPopup->GetControls()->InsertWithId(m_pList, 35003);
        m_pList->AssignCaption(L"Recent recordings");
        m_pPopup->GetControls()->Add(qtkControlButton, 4000)->AssignCaption(L"&Close");
    }
    // Releasing the popup also disposes of the controls inserted into it, the list included.
    void TearDown() override
    {
        m_pPopup->InternalRelease();
    }

    // Stores the list in the application object, then writes the paths into slots 0, 1, 2 and so
    // on in order. The list must have at least as many slots as there are paths. An empty string
    // is stored as given, and the rebuild treats it as the end of the list.
    CRecentFileList* GiveList(CRecentFileList* pList, std::initializer_list<const wchar_t*> paths)
    {
        m_app.m_pRecentFileList = pList;
        int i = 0;
        for (const wchar_t* path : paths)
            (*pList)[i++] = path;
        return pList;
    }

    // The controls directly after the list with recent-file ids.
    std::vector<CQTKControl*> Entries() const
    {
        // The walk starts just after the list and stops at the first control whose id is outside
        // kFirst to kFirst + 16. Close (4000) ends it, and so does a command at kFirst + 18.
        std::vector<CQTKControl*> entries;
        for (int i = m_pList->GetIndex() + 1; i < m_pPopup->ControlCount(); ++i) {
            CQTKControl* pControl = m_pPopup->ControlAt(i);
            if (pControl->GetID() < kFirst || pControl->GetID() > kFirst + 16)
                break;
            entries.push_back(pControl);
        }
        return entries;
    }

    // The application object that holds whatever recent-file list a test hands it; the popup's
    // list builds its entries from that list on each layout.
    CWinApp m_app{L"recent files"};
    CQTKCommandBars m_manager;
    // Set in SetUp and released in TearDown; the members are never null inside a test body.
    CQTKRibbonSystemPopupBar* m_pPopup = nullptr;
    RecentList* m_pList = nullptr;
};

// The list has six slots, but the third path is empty, so only the first two become entries and
// "lost.layout" is never shown. The second pass shows that laying out again replaces the entries
// rather than adding more.
TEST_F(RecentFileListTest, EntriesFollowTheListUpToItsFirstEmptyPathAndLayingOutTwiceKeepsThemOnce)
{
    GiveList(new CRecentFileList(kFirst, L"Recent File List", L"File%d", 6),
             {L"C:\\Shifts\\night&day.layout", L"C:\\Shifts\\morning.layout", L"", L"C:\\Shifts\\lost.layout"});
    for (int pass = 0; pass < 2; ++pass) {
        // Laying out is what rebuilds the entries from the application's list; nothing else in the
        // test creates them.
        m_pPopup->CalcLayoutSize(0, 0);
        const std::vector<CQTKControl*> entries = Entries();
        ASSERT_EQ(2u, entries.size()) << "pass " << pass;
        EXPECT_EQ(CString(L"&1 night&&day.layout"), entries[0]->Caption);
        EXPECT_EQ(CString(L"&2 morning.layout"), entries[1]->Caption);
        for (size_t n = 0; n < entries.size(); ++n) {
            // The entries take consecutive ids from kFirst and the indexes directly after the
            // list. They carry the full path as both Parameter and tooltip, and they are marked
            // Temporary as made by the list.
            EXPECT_EQ(kFirst + (int)n, entries[n]->GetID());
            EXPECT_EQ(m_pList->GetIndex() + 1 + (int)n, entries[n]->GetIndex());
            EXPECT_EQ((DWORD)0x48, entries[n]->GetFlags());
            EXPECT_EQ(entries[n]->TooltipText, entries[n]->Parameter);
            EXPECT_TRUE(entries[n]->Temporary);
        }
        EXPECT_EQ(CString(L"C:\\Shifts\\morning.layout"), entries[1]->Parameter);
        // The command after the list stays where it was, after the entries.
        EXPECT_EQ(4000, m_pPopup->ControlAt(m_pList->GetIndex() + 3)->GetID());
        EXPECT_EQ(m_pList->GetIndex() + 4, m_pPopup->ControlCount());
    }
}

// The list makes at most the sixteen recent-file commands (a nineteenth entry would run Copy),
// however long the application's list; a rebuild takes away only what the list made, so an
// application's own command after it stays whatever its id, and a shorter list that replaces a
// longer one leaves none of the old entries.
TEST_F(RecentFileListTest, AtMostSixteenEntriesAndARebuildTakesAwayOnlyTheListsOwn)
{
    // A command of the application's own, at kFirst + 18 and so outside the entry id range, is
    // placed directly after the list before any entries exist.
    const int copyId = kFirst + 18;
    m_pPopup->GetControls()->Add(qtkControlButton, copyId, L"", m_pList->GetIndex() + 1)->AssignCaption(L"Copy");
    struct Row
    {
        int size;
        int entries;
    } rows[] = {{4000, 16}, {20, 16}, {12, 12}, {4, 4}, {16, 16}, {1, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.size);
        // Every row replaces the application's list, deleting the previous row's list before
        // storing the new one.
        CRecentFileList* list = new CRecentFileList(kFirst, L"Recent File List", L"File%d", row.size);
        delete m_app.m_pRecentFileList;
        m_app.m_pRecentFileList = list;
        for (int i = 0; i < row.size; ++i) {
            wchar_t path[64];
            // Every slot gets a distinct path, so matching each Parameter against its slot shows
            // that entry n came from slot n.
            swprintf(path, 64, L"C:\\Shifts\\shift%04d.layout", i);
            (*list)[i] = path;
        }
        m_pPopup->CalcLayoutSize(0, 0);
        const int first = m_pList->GetIndex() + 1;
        for (int n = 0; n < row.entries; ++n) {
            CQTKControl* entry = m_pPopup->ControlAt(first + n);
            ASSERT_NE(nullptr, entry);
            EXPECT_EQ(kFirst + n, entry->GetID()) << n;
            EXPECT_TRUE(entry->Temporary) << n;
            EXPECT_EQ((*list)[n], entry->Parameter) << n;
        }
        // Copy must come right after the last entry, not be mistaken for one, and be followed by
        // Close with nothing beyond. For example, with 4 entries, Copy is at first + 4, Close at
        // first + 5, and the count is first + 6.
        CQTKControl* after = m_pPopup->ControlAt(first + row.entries);
        ASSERT_NE(nullptr, after);
        EXPECT_EQ(copyId, after->GetID()) << "the application's own command follows the entries";
        EXPECT_FALSE(after->Temporary);
        EXPECT_EQ(4000, m_pPopup->ControlAt(first + row.entries + 1)->GetID());
        EXPECT_EQ(first + row.entries + 2, m_pPopup->ControlCount());
    }
}

// A path without a file title (a folder, a bare drive) shows as the whole path.
TEST_F(RecentFileListTest, APathWithoutAFileTitleShowsWhole)
{
    // A folder path ending in a separator and a bare drive have no file title, so FormatCaption
    // receives the whole path; the third, normal path shows only its name.
    GiveList(new CRecentFileList(kFirst, L"Recent File List", L"File%d", 4),
             {L"C:\\Shifts\\", L"C:", L"C:\\Shifts\\night.layout"});
    m_pPopup->CalcLayoutSize(0, 0);
    const std::vector<CQTKControl*> entries = Entries();
    ASSERT_EQ(3u, entries.size());
    EXPECT_EQ(CString(L"&1 C:\\Shifts\\"), entries[0]->Caption);
    EXPECT_EQ(CString(L"&2 C:"), entries[1]->Caption);
    EXPECT_EQ(CString(L"&3 night.layout"), entries[2]->Caption);
}

// The toolkit list's records (caption and icon) show only when its section name is
// QTK_PINABLE_RECENT_FILE_LIST. Pins also need pinning enabled. A plain list with that name, or a
// toolkit list with another name, is treated as plain.
TEST_F(RecentFileListTest, TheMarkerAndPinningDecideBetweenPlainItemsRecordsAndPins)
{
    struct Row
    {
        const char* name;
        BOOL toolkitList;
        const wchar_t* section;
        BOOL pinning;
        BOOL records;   // captions and icons of the records show
        BOOL pins;
    };
    const Row rows[] = {
        {"plain list", FALSE, L"Recent File List", FALSE, FALSE, FALSE},
        {"plain list that calls itself pinnable", FALSE, QTK_PINABLE_RECENT_FILE_LIST, FALSE, FALSE, FALSE},
        {"toolkit list, pinning off", TRUE, QTK_PINABLE_RECENT_FILE_LIST, FALSE, TRUE, FALSE},
        {"toolkit list, pinning on", TRUE, QTK_PINABLE_RECENT_FILE_LIST, TRUE, TRUE, TRUE},
        {"toolkit list renamed", TRUE, L"Recent File List", TRUE, FALSE, FALSE},
    };
    for (const Row& row : rows) {
        CRecentFileList* pList = nullptr;
        if (row.toolkitList) {
            // Slot 0's record gets its own caption and icon 7, and slot 1 is pinned. These show in
            // the entries only in rows that expect records or pins.
            CQTKPinableRecentFileList* pPinable = new CQTKPinableRecentFileList(kFirst, L"File%d", 4);
            pPinable->m_bPinningEnabled = row.pinning;
            pPinable->m_strSectionName = row.section;
            pPinable->EntryAt(0)->strCaption = L"Night shift";
            pPinable->EntryAt(0)->nIconId = 7;
            pPinable->EntryAt(1)->bPinned = TRUE;
            pList = pPinable;
        } else {
            pList = new CRecentFileList(kFirst, row.section, L"File%d", 4);
        }
        // Deletes the previous row's list before the new one is stored in the application object.
        delete m_app.m_pRecentFileList;
        GiveList(pList, {L"C:\\a\\night.layout", L"C:\\a\\day.layout"});
        m_pPopup->CalcLayoutSize(0, 0);

        const std::vector<CQTKControl*> entries = Entries();
        ASSERT_EQ(2u, entries.size()) << row.name;
        EXPECT_EQ(CString(row.records ? L"&1 Night shift" : L"&1 night.layout"), entries[0]->Caption) << row.name;
        EXPECT_EQ(row.records ? 7 : 0, entries[0]->IconId) << row.name;
        for (CQTKControl* pEntry : entries) {
            // Every entry is a numbered list item whatever the row. Only rows with pins make the
            // pinnable subclass, so the downcast tells the two apart.
            auto* pItem = DYNAMIC_DOWNCAST(CQTKRibbonControlSystemPopupBarListItem, pEntry);
            ASSERT_NE(nullptr, pItem) << row.name;
            EXPECT_TRUE(pItem->m_bNumbered) << row.name;
            EXPECT_EQ(row.pins, DYNAMIC_DOWNCAST(CQTKRibbonControlSystemPopupBarPinableListItem, pEntry) != nullptr)
                << row.name;
        }
        // The Checked state mirrors the record's pin: only the pinned slot 1 is checked, and only
        // when pins are shown.
        EXPECT_EQ(0, entries[0]->GetChecked()) << row.name;
        EXPECT_EQ(row.pins ? 1 : 0, entries[1]->GetChecked()) << row.name;
    }
}

// Ten paths fill the list, and slot 3 is then overwritten with a path whose name is 307
// characters. The ninth entry still gets "&9", the tenth gets no number, and the long name shows
// in full after "&4 ".
TEST_F(RecentFileListTest, TheTenthEntryHasNoNumberAndAFileNameTooLongForAFixedBufferShowsWhole)
{
    CQTKPinableRecentFileList* pList = new CQTKPinableRecentFileList(kFirst, L"File%d", 10);
    const CString longName = CString(L'n', 300) + L".layout";
    GiveList(pList, {L"C:\\a\\1.layout", L"C:\\a\\2.layout", L"C:\\a\\3.layout", L"C:\\a\\4.layout",
                     L"C:\\a\\5.layout", L"C:\\a\\6.layout", L"C:\\a\\7.layout", L"C:\\a\\8.layout",
                     L"C:\\a\\9.layout", L"C:\\a\\ten.layout"});
    (*pList)[3] = L"C:\\Recordings\\" + CString(L'd', 80) + L"\\" + longName;
    m_pPopup->CalcLayoutSize(0, 0);
    const std::vector<CQTKControl*> entries = Entries();
    ASSERT_EQ(10u, entries.size());
    EXPECT_EQ(CString(L"&9 9.layout"), entries[8]->Caption);
    EXPECT_EQ(CString(L"ten.layout"), entries[9]->Caption);
    EXPECT_EQ(L"&4 " + longName, entries[3]->Caption);
}

// In customize mode the list builds no entries and resets its own state to visible and enabled, so
// it shows as a single control. It accepts a drag over a popup bar but refuses a toolbar.
TEST_F(RecentFileListTest, InCustomizeModeTheListStandsAloneAndDropsOnlyIntoPopups)
{
    GiveList(new CRecentFileList(kFirst, L"Recent File List", L"File%d", 4), {L"C:\\a\\night.layout"});
    m_pPopup->CalcLayoutSize(0, 0);
    ASSERT_EQ(1u, Entries().size());

    m_manager.CustomizeMode = TRUE;
    // The list is hidden and disabled first, so that the layout below can be seen to undo both.
    m_pList->SetHideFlags(1);
    m_pList->SetEnabled(FALSE);
    m_pPopup->CalcLayoutSize(0, 0);
    EXPECT_EQ(0u, Entries().size());
    EXPECT_EQ(0u, m_pList->GetHideFlags());
    EXPECT_EQ(1, m_pList->GetEnabled());

    CQTKToolBar* pToolBar = new CQTKToolBar();
    CQTKPopupBar* pOtherPopup = CQTKPopupBar::CreatePopupBar(nullptr);
    // The drop effect is passed by reference: it stays MOVE for the other popup, and the refusal
    // over the toolbar sets it to NONE.
    DROPEFFECT effect = DROPEFFECT_MOVE;
    EXPECT_TRUE(m_pList->IsCustomizeDragOverAvail(pOtherPopup, CPoint(0, 0), effect));
    EXPECT_EQ((DROPEFFECT)DROPEFFECT_MOVE, effect);
    EXPECT_FALSE(m_pList->IsCustomizeDragOverAvail(pToolBar, CPoint(0, 0), effect));
    EXPECT_EQ((DROPEFFECT)DROPEFFECT_NONE, effect);
    pToolBar->InternalRelease();
    pOtherPopup->InternalRelease();
    m_manager.CustomizeMode = FALSE;
}

TEST_F(RecentFileListTest, ACopyOfThePopupHoldsPlainItemsWithoutTheLinkToTheList)
{
    GiveList(new CQTKPinableRecentFileList(kFirst, L"File%d", 4), {L"C:\\a\\night.layout"});
    m_pPopup->CalcLayoutSize(0, 0);
    ASSERT_EQ(1u, Entries().size());
    // Clone keeps the pinnable class and the number column, but the copy no longer changes the
    // application's record.
    CQTKControl* pCopy = Entries()[0]->Clone();
    EXPECT_EQ(RUNTIME_CLASS(CQTKRibbonControlSystemPopupBarPinableListItem), pCopy->GetRuntimeClass());
    EXPECT_TRUE(static_cast<CQTKRibbonControlSystemPopupBarListItem*>(pCopy)->m_bNumbered);
    // Pinning the copy leaves the application's record alone.
    pCopy->SetChecked(1);
    // RecentFileListItemAt reads slot 0's record straight from the application's list, so the
    // check bypasses the popup.
    EXPECT_FALSE(RecentList::RecentFileListItemAt(m_app.m_pRecentFileList, 0)->bPinned);
    pCopy->InternalRelease();
}

// --- in the ribbon host: clicks and the pin highlight ---------------------------------------------

class RecentFileClickTest : public ::testing::Test
{
protected:
    // The list is handed over after the host lays out but before the popup opens, so opening the
    // popup builds the two entries. m_pItem is the second entry, "day.layout", and it must be the
    // pinnable kind or setup stops.
    void SetUp() override
    {
        ASSERT_TRUE(m_host.Create(CRect(40, 40, 940, 640)));
        CQTKRibbonBar* pRibbon = m_host.Ribbon();
        m_pButton = new CQTKRibbonControlSystemButton();
        pRibbon->GetControls()->InsertWithId(m_pButton, 5100, L"", 0);
        pRibbon->m_pSystemButton = m_pButton;
        m_pPopup = new CQTKRibbonSystemPopupBar();
        m_pPopup->CommandBars = &m_host.Manager();
        m_pPopup->GetControls()->SetCommandBars(&m_host.Manager());
        m_pPopup->GetControls()->Add(qtkControlButton, 4000)->AssignCaption(L"&Open");
        RecentList* pList = new RecentList();
        m_pPopup->GetControls()->InsertWithId(pList, 35003);
        pList->Wrap = TRUE;
        pList->AssignCaption(L"Recent recordings");
        m_pButton->SetCommandBar(m_pPopup);
        m_pPopup->InternalRelease();
        m_host.Relayout();

        m_pList = new CQTKPinableRecentFileList(kFirst, L"File%d", 4);
        m_app.m_pRecentFileList = m_pList;
        (*m_pList)[0] = L"C:\\a\\night.layout";
        (*m_pList)[1] = L"C:\\a\\day.layout";

        m_pButton->Selected = 1;
        ASSERT_TRUE(m_pButton->SetPopupOpen(TRUE));
        desktop_input::PumpFor(50);
        ASSERT_TRUE(m_pPopup->m_hWnd && ::IsWindowVisible(m_pPopup->m_hWnd));
        // The downcast gives null unless the entry was built as a pinnable item, which needs the
        // toolkit's list with pinning, and the ASSERT stops setup in that case.
        m_pItem = DYNAMIC_DOWNCAST(CQTKRibbonControlSystemPopupBarPinableListItem, m_pPopup->GetControls()->FindById(kFirst + 1));
        ASSERT_NE(nullptr, m_pItem);
        // Clearing the frame's message log makes CountCommands see only the commands that the
        // test's own clicks send.
        m_host.m_host.m_frame.log.clear();
    }
    void TearDown() override
    {
        // Closes the popup only if a test left it open, then pumps so its window can finish
        // closing before the host is destroyed.
        if (m_pButton->IsPopupOpen())
            m_pButton->SetPopupOpen(FALSE);
        desktop_input::PumpFor(20);
    }
    // Counts WM_COMMAND messages in the frame's log whose low word equals nId. For example, a
    // click on the second entry's text should log exactly one with kFirst + 1.
    int CountCommands(int nId) const
    {
        int n = 0;
        for (const frame_host::LoggedMessage& m : m_host.m_host.m_frame.log)
            n += m.message == WM_COMMAND && LOWORD(m.wParam) == nId;
        return n;
    }

    CWinApp m_app{L"recent files"};
    // The host is built with look id 6, passed as it stands to RibbonHost.
    ribbon_host::RibbonHost m_host{6};
    CQTKRibbonControlSystemButton* m_pButton = nullptr;
    CQTKRibbonSystemPopupBar* m_pPopup = nullptr;
    CQTKPinableRecentFileList* m_pList = nullptr;
    CQTKRibbonControlSystemPopupBarPinableListItem* m_pItem = nullptr;
};

// A click on the pin toggles the record's pin and the item's Checked state without sending the
// entry's command. After a rebuild the entry is looked up again by id and is still checked. A
// second pin click unpins, and a click on the text sends one command without touching the pin.
TEST_F(RecentFileClickTest, ThePinPinsWithoutOpeningAndTheTextOpens)
{
    const CRect rc = m_pItem->GetRect();
    ASSERT_EQ(DpiScaleHorizontal(28), m_pItem->GetPinRect().Width());
    const CPoint pin = m_pItem->GetPinRect().CenterPoint();
    const CPoint text(rc.left + 20, rc.CenterPoint().y);

    // OnLButtonUp is called directly with a point in the popup's coordinates, which avoids any
    // real mouse input.
    m_pItem->OnLButtonUp(pin);
    desktop_input::PumpFor(30);
    EXPECT_TRUE(m_pList->EntryAt(1)->bPinned);
    EXPECT_EQ(1, m_pItem->GetChecked());
    EXPECT_EQ(0, CountCommands(kFirst + 1));

    // Pinned stays pinned in the list when the popup lays out again.
    m_pPopup->CalcLayoutSize(0, 0);
    CQTKControl* pRebuilt = m_pPopup->GetControls()->FindById(kFirst + 1);
    ASSERT_NE(nullptr, pRebuilt);
    EXPECT_EQ(1, pRebuilt->GetChecked());
    m_pItem = static_cast<CQTKRibbonControlSystemPopupBarPinableListItem*>(pRebuilt);

    m_pItem->OnLButtonUp(m_pItem->GetPinRect().CenterPoint());
    EXPECT_FALSE(m_pList->EntryAt(1)->bPinned);

    m_pItem->OnLButtonUp(text);
    // The pump lets the command sent by the text click reach the frame's log before it is counted.
    desktop_input::PumpFor(50);
    EXPECT_EQ(1, CountCommands(kFirst + 1));
    EXPECT_FALSE(m_pList->EntryAt(1)->bPinned);
}

// QTK_RIBBON_SELECTED_PIN is a selection value of its own that marks the pin as hot. Mouse moves
// switch between it and 1 only while the item is selected. Selection by mouse picks the pin state
// when the cursor is already over the pin; selection by key (2) never does.
TEST_F(RecentFileClickTest, MovingOntoThePinHighlightsOnlyTheTextAndBack)
{
    const CRect rc = m_pItem->GetRect();
    const CPoint pin = m_pItem->GetPinRect().CenterPoint();
    const CPoint text(rc.left + 20, rc.CenterPoint().y);

    // Not selected: a move onto the pin changes nothing.
    m_pItem->Selected = 0;
    m_pItem->OnMouseMove(pin);
    EXPECT_EQ(0, m_pItem->GetSelected());

    m_pItem->Selected = 1;
    m_pItem->OnMouseMove(text);
    EXPECT_EQ(1, m_pItem->GetSelected());
    m_pItem->OnMouseMove(pin);
    EXPECT_EQ(QTK_RIBBON_SELECTED_PIN, m_pItem->GetSelected());
    m_pItem->OnMouseMove(text);
    EXPECT_EQ(1, m_pItem->GetSelected());
    m_pItem->OnMouseMove(pin);
    // Leaving the item altogether keeps the pin state; the popup's own selection takes over.
    m_pItem->OnMouseMove(CPoint(rc.left + 20, rc.bottom + 40));
    EXPECT_EQ(QTK_RIBBON_SELECTED_PIN, m_pItem->GetSelected());

    // Selected with the cursor over the pin, the item starts in the pin state; from the keyboard never.
    CPoint screen = pin;
    // SetCursorPos takes screen coordinates, so the pin's centre is converted from the popup's
    // client area; the pump lets the move settle.
    m_pPopup->ClientToScreen(&screen);
    ::SetCursorPos(screen.x, screen.y);
    desktop_input::PumpFor(20);
    m_pItem->Selected = 0;
    // SetSelected(1) reads the real cursor position, which is now over the pin, so it lands in the
    // pin state; SetSelected(2) keeps 2 unchanged.
    EXPECT_TRUE(m_pItem->SetSelected(1));
    EXPECT_EQ(QTK_RIBBON_SELECTED_PIN, m_pItem->GetSelected());
    m_pItem->Selected = 0;
    EXPECT_TRUE(m_pItem->SetSelected(2));
    EXPECT_EQ(2, m_pItem->GetSelected());
}

// --- drawing of the number column -------------------------------------------------------------

// A white 32-bit canvas for one list item.
struct ItemCanvas
{
    // The negative height makes the bitmap top-down, so bits[y * width + x] is row y counted from
    // the top. Every pixel starts white. The CDC is attached for Draw and detached first in the
    // destructor, which then restores the DC's old bitmap before deleting both.
    ItemCanvas(int cx, int cy) : width(cx), height(cy)
    {
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = cx;
        bi.bmiHeader.biHeight = -cy;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        hdc = ::CreateCompatibleDC(nullptr);
        bitmap = ::CreateDIBSection(hdc, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
        old = ::SelectObject(hdc, bitmap);
        std::fill(bits, bits + cx * cy, 0x00FFFFFFu);
        dc.Attach(hdc);
    }
    ~ItemCanvas()
    {
        dc.Detach();
        ::SelectObject(hdc, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(hdc);
    }
    // Any pixel other than the item's own background, read at its right end.
    BOOL Inked(int x, int y) const { return (bits[y * width + x] & 0xFFFFFF) != (bits[width - 1] & 0xFFFFFF); }
    int width, height;
    HDC hdc;
    HBITMAP bitmap;
    HGDIOBJ old;
    // Points into the bitmap's own memory and stays valid only while the bitmap lives.
    DWORD* bits = nullptr;
    CDC dc;
};

// The first item draws "&1" in front of its name, and the tenth draws its name with no number.
// Both names must still start at the same x, which the column scan below measures.
TEST(RibbonSystemListItem, NamesOfNumberedItemsStartInOneColumnWithOrWithoutANumber)
{
    EnsureToolkitServices();
    CQTKPaintManager* pPaintManager = CQTKPaintManager::CreateTheme(0);
    pPaintManager->RefreshMetrics();
    CQTKPopupBar* pBar = CQTKPopupBar::CreatePopupBar(nullptr);
    pBar->SetPaintManager(pPaintManager);
    CQTKRibbonControlSystemPopupBarListItem* pFirst = new CQTKRibbonControlSystemPopupBarListItem();
    CQTKRibbonControlSystemPopupBarListItem* pTenth = new CQTKRibbonControlSystemPopupBarListItem();
    pBar->GetControls()->InsertWithId(pFirst, kFirst);
    pBar->GetControls()->InsertWithId(pTenth, kFirst + 9);
    pFirst->m_bNumbered = pTenth->m_bNumbered = TRUE;
    pFirst->AssignCaption(RecentList::FormatCaption(L"shift.layout", 1));
    pTenth->AssignCaption(RecentList::FormatCaption(L"shift.layout", 10));
    // Both items get the first item's own size, so the two drawings can be compared pixel for
    // pixel.
    const CRect rc(0, 0, pFirst->Width, pFirst->Height);
    pFirst->SetRect(rc);
    pTenth->SetRect(rc);

    ItemCanvas first(rc.Width(), rc.Height()), tenth(rc.Width(), rc.Height());
    pFirst->Draw(&first.dc);
    pTenth->Draw(&tenth.dc);

    // rc.Width() means no ink was found and -1 means no column differs. After the scan, firstInk
    // is the smallest inked x and lastDifference is the largest x where the two drawings differ.
    int firstInkTenth = rc.Width(), lastDifference = -1, firstInkFirst = rc.Width();
    for (int x = 0; x < rc.Width(); ++x)
        for (int y = 0; y < rc.Height(); ++y) {
            if (tenth.Inked(x, y))
                firstInkTenth = std::min(firstInkTenth, x);
            if (first.Inked(x, y))
                firstInkFirst = std::min(firstInkFirst, x);
            if (tenth.Inked(x, y) != first.Inked(x, y))
                lastDifference = std::max(lastDifference, x);
        }
    ASSERT_LT(firstInkTenth, rc.Width()) << "the tenth item draws its name";
    // The first item has its number left of where both names start, and from there on the two
    // items are the same pixels.
    EXPECT_LT(firstInkFirst, firstInkTenth);
    // The only difference, the first item's number, lies wholly left of where the tenth item's
    // name starts, and that start is at least twice a scaled 7 pixels from the left edge.
    EXPECT_GE(lastDifference, 0);
    EXPECT_LT(lastDifference, firstInkTenth);
    EXPECT_GE(firstInkTenth, DpiScaleHorizontal(7) + DpiScaleHorizontal(7));

    // The paint manager is detached from the bar before either is released.
    pBar->SetPaintManager(nullptr);
    pBar->InternalRelease();
    pPaintManager->InternalRelease();
}
} // namespace

namespace
{
// Two opaque 16 x 16 pin pictures, red for pinned and blue for unpinned, in one strip.
HBITMAP PinStrip()
{
    // The bitmap is top-down, 32 by 16 pixels. A 32-bit DIB pixel reads as 0xAARRGGBB, so the left
    // 16 columns hold opaque red and the right 16 opaque blue. The handle is returned to the
    // caller, who attaches it to a CBitmap.
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = 32;
    bi.bmiHeader.biHeight = -16;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    DWORD* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            bits[y * 32 + x] = x < 16 ? 0xFFFF0000u : 0xFF0000FFu;
    return bitmap;
}

// Each row sets the pinned state and the selection, draws the item, and reads the colour at the
// pin's centre. It also checks whether the pin area's corner matches the text area's corner. Only
// the mouse-over-pin state gives the pin area a background of its own.
TEST(RibbonSystemPinableItem, DrawsItsPinByStateAndKeepsThePinOutOfTheTextHighlight)
{
    EnsureToolkitServices();
    CQTKPaintManager* pPaintManager = CQTKPaintManager::CreateTheme(0);
    pPaintManager->RefreshMetrics();
    CQTKPopupBar* pBar = CQTKPopupBar::CreatePopupBar(nullptr);
    pBar->SetPaintManager(pPaintManager);
    auto* pItem = new CQTKRibbonControlSystemPopupBarPinableListItem();
    auto* pBare = new CQTKRibbonControlSystemPopupBarPinableListItem();
    pBar->GetControls()->InsertWithId(pItem, kFirst);
    pBar->GetControls()->InsertWithId(pBare, kFirst + 1);
    // Raster pictures in place of the executable's markup ones; the bare item has none at all.
    pItem->m_pPinImages->RemoveAll();
    pBare->m_pPinImages->RemoveAll();
    CBitmap strip;
    strip.Attach(PinStrip());
    // The ids are given in strip order: pinned takes the left, red picture and unpinned the right,
    // blue one, each a scaled 16 wide and 16 high.
    const UINT ids[] = {QTK_ID_RIBBON_PIN_PINNED, QTK_ID_RIBBON_PIN_UNPINNED};
    ASSERT_TRUE(pItem->m_pPinImages->SetIconsFromBitmap(&strip, ids, 2, DpiScaleHorizontal(16), 16, 0, TRUE));
    const CRect rc(0, 0, pItem->Width, pItem->Height);
    pItem->SetRect(rc);
    pBare->SetRect(rc);
    const CPoint pinCentre = pItem->GetPinRect().CenterPoint();
    // Inside the pin area, clear of the picture.
    const CPoint pinCorner(rc.right - 2, rc.top + 1);
    // A point near the text area's top-left corner, used to compare its background with the pin
    // area's.
    const CPoint textCorner(rc.left + 2, rc.top + 1);

    struct Row
    {
        const char* name;
        int checked;
        int selected;
        COLORREF pin;
        BOOL pinAreaLikeText;
    };
    const Row rows[] = {
        {"unpinned, not selected", 0, 0, RGB(0, 0, 255), TRUE},
        {"pinned, not selected", 1, 0, RGB(255, 0, 0), TRUE},
        {"pinned, selected", 1, 1, RGB(255, 0, 0), TRUE},
        {"unpinned, mouse over the pin", 0, QTK_RIBBON_SELECTED_PIN, RGB(0, 0, 255), FALSE},
    };
    for (const Row& row : rows) {
        pItem->Checked = row.checked;
        pItem->Selected = row.selected;
        ItemCanvas canvas(rc.Width(), rc.Height());
        pItem->Draw(&canvas.dc);
        ::GdiFlush();
        // The DIB pixel is 0x00RRGGBB, while a COLORREF is 0x00BBGGRR, so the expected colour has
        // red and blue swapped. Blue, RGB(0, 0, 255), is compared as RGB(255, 0, 0), which is
        // 0x0000FF, the DIB value for blue.
        const COLORREF pin = canvas.bits[pinCentre.y * rc.Width() + pinCentre.x] & 0xFFFFFF;
        EXPECT_EQ(RGB(GetBValue(row.pin), GetGValue(row.pin), GetRValue(row.pin)), pin) << row.name;
        const DWORD pinArea = canvas.bits[pinCorner.y * rc.Width() + pinCorner.x];
        const DWORD textArea = canvas.bits[textCorner.y * rc.Width() + textCorner.x];
        // The pin area and the text area share one background in every state except the mouse over
        // the pin.
        EXPECT_EQ(row.pinAreaLikeText, pinArea == textArea) << row.name;
    }
    // Without pictures no pin is drawn: the pin area keeps the item's background.
    pBare->Checked = 1;
    ItemCanvas bare(rc.Width(), rc.Height());
    pBare->Draw(&bare.dc);
    ::GdiFlush();
    // With no pictures, the pin's centre pixel equals the pin area's corner, so no pin was drawn
    // even though the item is checked.
    EXPECT_EQ(bare.bits[pinCorner.y * rc.Width() + pinCorner.x], bare.bits[pinCentre.y * rc.Width() + pinCentre.x]);

    pBar->SetPaintManager(nullptr);
    pBar->InternalRelease();
    pPaintManager->InternalRelease();
}
} // namespace
