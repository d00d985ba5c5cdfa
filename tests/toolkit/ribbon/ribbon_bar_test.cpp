// The ribbon bar as an object: its fixed controls, creation by class name, copying, "remove all",
// and the quick-access list mirrored into the bar's own collection.
#include <gtest/gtest.h>

#include <vector>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "toolkit/base/registrations.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/control_button.h"
#include "toolkit/commandbars/menu_bar.h"
#include "toolkit/commandbars/popup_bar.h"
#include "toolkit/commandbars/tool_bar.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_controls.h"
#include "toolkit/ribbon/ribbon_tab.h"

namespace
{
class RibbonBarModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Called at the start of every test, before any bar is created.
        EnsureToolkitServices();
        m_pRibbon = new CQTKRibbonBar();
    }
    void TearDown() override
    {
        // Each adopted bar gets one InternalRelease, matching the reference it came with from new
        // or Clone. The fixture's own ribbon is released last.
        for (CQTKCommandBar* pBar : m_extraBars)
            pBar->InternalRelease();
        m_pRibbon->InternalRelease();
    }

    // Records the bar for release in TearDown and casts it without a check. Every caller passes a
    // freshly made CQTKRibbonBar or a ribbon's Clone.
    CQTKRibbonBar* Adopt(CQTKCommandBar* pBar)
    {
        m_extraBars.push_back(pBar);
        return static_cast<CQTKRibbonBar*>(pBar);
    }

    // A plain button of the id appended to a collection; the collection holds it.
    static CQTKControl* AddButton(CQTKControls* pControls, int nId, int nBefore = -1)
    {
        // With nBefore left at -1 the button is appended. The quick-access test passes 0 or 1 and
        // expects the button at that index of the list.
        return pControls->InsertWithId(new CQTKControlButton(), nId, L"", nBefore, FALSE);
    }

    // Lists the IDs in bar order, the five fixed controls included, so tests compare either the
    // whole vector or a slice of it.
    static std::vector<int> Ids(CQTKCommandBar* pBar)
    {
        std::vector<int> ids;
        for (int i = 0; i < pBar->ControlCount(); ++i)
            ids.push_back(pBar->ControlAt(i)->GetID());
        return ids;
    }

    // Returns -1 when the control is not in the bar, which the removal checks rely on.
    static int IndexOf(CQTKCommandBar* pBar, CQTKControl* pControl)
    {
        for (int i = 0; i < pBar->ControlCount(); ++i)
            if (pBar->ControlAt(i) == pControl)
                return i;
        return -1;
    }

    // A text control standing in for the system button, at index 0 as the ribbon keeps it.
    CQTKControl* AddSystemButton(CQTKRibbonBar* pRibbon)
    {
        // Inserting at index 0 shifts every other control up by one, which the quick-access test
        // counts as +1. Setting m_pSystemButton directly is what GetSystemButton then reports.
        CQTKControl* pButton = AddButton(pRibbon->GetControls(), 9700, 0);
        pRibbon->m_pSystemButton = pButton;
        return pButton;
    }

    CQTKRibbonBar* m_pRibbon = nullptr;
    // Bars made during a test that TearDown must release. The fixture's own ribbon is kept apart
    // in m_pRibbon.
    std::vector<CQTKCommandBar*> m_extraBars;
};

TEST_F(RibbonBarModelTest, ANewRibbonHoldsExactlyItsFiveTemporaryControls)
{
    ASSERT_EQ(5, m_pRibbon->ControlCount());
    CQTKControl* pFirst = m_pRibbon->ControlAt(0);
    CQTKControl* pSecond = m_pRibbon->ControlAt(1);
    // The first two controls are the scroll-group controls, right first and then left;
    // m_bScrollLeft tells them apart.
    EXPECT_EQ(pFirst, (CQTKControl*)m_pRibbon->m_pControlScrollGroupsRight);
    EXPECT_EQ(pSecond, (CQTKControl*)m_pRibbon->m_pControlScrollGroupsLeft);
    EXPECT_FALSE(m_pRibbon->m_pControlScrollGroupsRight->m_bScrollLeft);
    EXPECT_TRUE(m_pRibbon->m_pControlScrollGroupsLeft->m_bScrollLeft);
    // The scroll controls' IDs are read back from the controls themselves, since the test fixes
    // only the IDs of the other three.
    EXPECT_EQ((std::vector<int>{pFirst->GetID(), pSecond->GetID(), 9603, 9611, 9604}), Ids(m_pRibbon));
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(m_pRibbon->ControlAt(i)->Temporary) << "control " << i;
    EXPECT_EQ(24u, m_pRibbon->ControlAt(2)->GetFlags());
    EXPECT_EQ(24u, m_pRibbon->ControlAt(3)->GetFlags());
    EXPECT_EQ(nullptr, m_pRibbon->GetSystemButton());
    // The last fixed control, 9604, is the control tab.
    EXPECT_EQ((CQTKControl*)m_pRibbon->GetControlTab(), m_pRibbon->ControlAt(4));
    EXPECT_TRUE(m_pRibbon->GetControls()->IsKindOf(RUNTIME_CLASS(CQTKRibbonControls)));
    // The quick-access list starts empty even though the bar already holds five controls.
    EXPECT_EQ(0, m_pRibbon->GetQuickAccessControls()->GetCount());
}

TEST_F(RibbonBarModelTest, OnlyTheRibbonAndItsClonesAnswerAsRibbons)
{
    EXPECT_TRUE(m_pRibbon->IsRibbonBar());
    // Adopted so TearDown releases the clone; a ribbon's clone is still a ribbon.
    CQTKCommandBar* pClone = Adopt(m_pRibbon->Clone(FALSE));
    ASSERT_NE(nullptr, pClone);
    EXPECT_TRUE(pClone->IsRibbonBar());
    EXPECT_TRUE(pClone->IsKindOf(RUNTIME_CLASS(CQTKRibbonBar)));

    CRuntimeClass* others[] = {RUNTIME_CLASS(CQTKToolBar), RUNTIME_CLASS(CQTKMenuBar), RUNTIME_CLASS(CQTKPopupBar),
                               RUNTIME_CLASS(CQTKPopupToolBar)};
    for (CRuntimeClass* pClass : others) {
        // Each other bar class is created through its runtime class and released at once, and none
        // of them may answer as a ribbon.
        CQTKCommandBar* pBar = static_cast<CQTKCommandBar*>(pClass->CreateObject());
        EXPECT_FALSE(pBar->IsRibbonBar()) << pClass->m_lpszClassName;
        pBar->InternalRelease();
    }
}

TEST_F(RibbonBarModelTest, TheRibbonClassesAreMadeByTheirNames)
{
    const char* names[] = {"CQTKRibbonBar", "CQTKRibbonBarControlQuickAccessPopup", "CQTKRibbonTab",
                           "CQTKRibbonControlTab", "CQTKRibbonControls"};
    for (const char* name : names) {
        // FromName finds the class only if it is registered under exactly this name.
        CRuntimeClass* pClass = CRuntimeClass::FromName(name);
        ASSERT_NE(nullptr, pClass) << name;
        EXPECT_STREQ(name, pClass->m_lpszClassName);
        CObject* pObject = pClass->CreateObject();
        ASSERT_NE(nullptr, pObject) << name;
        // The created object must report the named class itself, not a base class.
        EXPECT_EQ(pClass, pObject->GetRuntimeClass()) << name;
        // Released through CCmdTarget, which all five named classes are cast to here.
        static_cast<CCmdTarget*>(pObject)->InternalRelease();
    }
    EXPECT_EQ(QTK_SERIAL_SCHEMA, RUNTIME_CLASS(CQTKRibbonBar)->m_wSchema);
    // The caption buttons are never made from a name or saved.
    EXPECT_EQ(nullptr, RUNTIME_CLASS(CQTKRibbonBarControlCaptionButton)->m_pfnCreateObject);
}

TEST_F(RibbonBarModelTest, CopyingFromItselfChangesNothing)
{
    // Marked customisable, so the self-copy takes the path that copies more than the quick-access
    // state.
    m_pRibbon->Customizable = TRUE;
    AddButton(m_pRibbon->GetControls(), 100);
    AddButton(m_pRibbon->GetQuickAccessControls(), 200);
    const std::vector<int> before = Ids(m_pRibbon);
    m_pRibbon->Copy(m_pRibbon, TRUE);
    EXPECT_EQ(before, Ids(m_pRibbon));
    // Copying onto itself neither duplicates nor clears the single quick-access control.
    EXPECT_EQ(1, m_pRibbon->GetQuickAccessControls()->GetCount());
}

TEST_F(RibbonBarModelTest, ANonCustomisableSourceGivesOnlyItsQuickAccessState)
{
    CQTKRibbonBar* pSource = Adopt(new CQTKRibbonBar());
    ASSERT_FALSE(pSource->IsCustomizable());
    pSource->m_bShowQuickAccessBelow = TRUE;
    pSource->m_bMinimized = TRUE;
    AddButton(pSource->GetControls(), 100);
    AddButton(pSource->GetQuickAccessControls(), 300);
    AddButton(pSource->GetQuickAccessControls(), 301);
    AddSystemButton(pSource);
    // The target already holds 999; after the copy its list holds only 300 and 301, so the copy
    // replaces the list rather than merging into it.
    AddButton(m_pRibbon->GetQuickAccessControls(), 999);

    m_pRibbon->Copy(pSource, FALSE);

    EXPECT_TRUE(m_pRibbon->m_bShowQuickAccessBelow);
    EXPECT_TRUE(m_pRibbon->m_bMinimized);
    CQTKRibbonQuickAccessControls* pList = m_pRibbon->GetQuickAccessControls();
    ASSERT_EQ(2, pList->GetCount());
    EXPECT_EQ(300, pList->ControlAt(0)->GetID());
    EXPECT_EQ(301, pList->ControlAt(1)->GetID());
    EXPECT_NE(pSource->GetQuickAccessControls()->ControlAt(0), pList->ControlAt(0)) << "a copy, not the source's";
    // No plain control and no system button came over.
    EXPECT_EQ(nullptr, m_pRibbon->GetControls()->FindById(100));
    EXPECT_EQ(nullptr, m_pRibbon->GetSystemButton());
    // 7 = the five fixed controls plus the two copied quick-access controls, which are mirrored
    // into the bar as the quick-access test shows.
    EXPECT_EQ(7, m_pRibbon->ControlCount());
}

// A customisable ribbon of a manager is copied whole: the copy takes the source's manager on the
// way, which is no reason to stop before the system button and the quick-access controls. Both the
// copy into a ribbon of no manager and the clone get them.
TEST_F(RibbonBarModelTest, ACustomisableRibbonOfAManagerIsCopiedWholeWithItsSystemButtonAndQuickAccessControls)
{
    // Lives on the stack, so every bar pointing at it is detached at the end of the test before it
    // goes out of scope.
    CQTKCommandBars manager;
    CQTKRibbonBar* pSource = Adopt(new CQTKRibbonBar());
    pSource->Customizable = TRUE;
    pSource->CommandBars = &manager;
    AddSystemButton(pSource);
    AddButton(pSource->GetQuickAccessControls(), 300);
    AddButton(pSource->GetQuickAccessControls(), 301);

    // The clone and the copy are both made from the same source before either is checked.
    CQTKRibbonBar* pClone = Adopt(pSource->Clone(FALSE));
    m_pRibbon->Copy(pSource, FALSE);

    for (CQTKRibbonBar* pCopy : {pClone, m_pRibbon}) {
        SCOPED_TRACE(pCopy == pClone ? "the clone" : "the copy");
        CQTKRibbonQuickAccessControls* pList = pCopy->GetQuickAccessControls();
        ASSERT_EQ(2, pList->GetCount());
        EXPECT_EQ(300, pList->ControlAt(0)->GetID());
        EXPECT_EQ(301, pList->ControlAt(1)->GetID());
        ASSERT_NE(nullptr, pCopy->GetSystemButton());
        EXPECT_EQ(9700, pCopy->GetSystemButton()->GetID());
        // Same ID 9700, but each copy gets its own system button object.
        EXPECT_NE(pSource->GetSystemButton(), pCopy->GetSystemButton());
        pCopy->CommandBars = nullptr;
    }
    pSource->CommandBars = nullptr;
}

TEST_F(RibbonBarModelTest, CopyingControlsSkipsQuickAccessSystemAndFixedControls)
{
    CQTKRibbonBar* pSource = Adopt(new CQTKRibbonBar());
    AddSystemButton(pSource);
    AddButton(pSource->GetControls(), 100);
    AddButton(pSource->GetQuickAccessControls(), 300);
    AddButton(pSource->GetControls(), 101);
    CQTKControl* pTemporary = AddButton(pSource->GetControls(), 102);
    // Marked temporary, so the copy must skip it like the fixed controls.
    pTemporary->Temporary = TRUE;

    // Copies collection to collection rather than bar to bar.
    m_pRibbon->GetControls()->Copy(pSource->GetControls(), FALSE);

    // The fixed controls stay where they were, the two plain ones are appended in source order.
    std::vector<int> ids = Ids(m_pRibbon);
    // 7 = five fixed controls plus 100 and 101. The quick-access 300, the system button 9700 and
    // the temporary 102 are all skipped.
    ASSERT_EQ(7u, ids.size());
    EXPECT_EQ(9603, ids[2]);
    EXPECT_EQ(9611, ids[3]);
    EXPECT_EQ(9604, ids[4]);
    EXPECT_EQ(100, ids[5]);
    EXPECT_EQ(101, ids[6]);
    EXPECT_EQ(0, m_pRibbon->GetQuickAccessControls()->GetCount());
}

TEST_F(RibbonBarModelTest, RemovingAllKeepsTheRibbonsOwnControlsAndDropsTheSystemButton)
{
    AddSystemButton(m_pRibbon);
    AddButton(m_pRibbon->GetControls(), 100);
    AddButton(m_pRibbon->GetControls(), 101);

    // The five fixed controls survive; 100, 101 and the system button go, and the system-button
    // pointer is cleared.
    m_pRibbon->GetControls()->RemoveAllControls();

    EXPECT_EQ(nullptr, m_pRibbon->GetSystemButton());
    const std::vector<int> ids = Ids(m_pRibbon);
    ASSERT_EQ(5u, ids.size());
    EXPECT_EQ((std::vector<int>{9603, 9611, 9604}), std::vector<int>(ids.begin() + 2, ids.end()));
    // The surviving scroll control is still attached to the bar.
    EXPECT_NE(nullptr, m_pRibbon->m_pControlScrollGroupsLeft->GetParent());
    // An explicit removal still takes a fixed control.
    CQTKControl* pMore = m_pRibbon->GetControls()->FindById(9611);
    // The extra reference keeps the control alive through Remove; it is dropped again after the
    // count check.
    pMore->InternalAddRef();
    m_pRibbon->GetControls()->Remove(pMore);
    // 4 = the five fixed controls minus 9611.
    EXPECT_EQ(4, m_pRibbon->ControlCount());
    pMore->InternalRelease();
    m_pRibbon->m_pQuickAccessMore = nullptr;
}

TEST_F(RibbonBarModelTest, QuickAccessControlsAreMirroredIntoTheBar)
{
    struct Row
    {
        const char* name;
        bool systemButton;
        int position;
    };
    // Each row varies the insert position in the list and whether a system button occupies bar
    // index 0.
    const Row rows[] = {
        {"first, no system button", false, 0},
        {"second, no system button", false, 1},
        {"first, system button", true, 0},
        {"second, system button", true, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CQTKRibbonBar* pRibbon = Adopt(new CQTKRibbonBar());
        if (row.systemButton)
            AddSystemButton(pRibbon);
        CQTKRibbonQuickAccessControls* pList = pRibbon->GetQuickAccessControls();
        AddButton(pList, 300);
        CQTKControl* pAdded = AddButton(pList, 301, row.position);
        ASSERT_NE(nullptr, pAdded);
        // The bar index is the list position plus one when a system button is present: position 1
        // with a system button lands at bar index 2. Without one, position 0 is bar index 0, ahead
        // of the fixed controls.
        EXPECT_EQ(row.position + (row.systemButton ? 1 : 0), IndexOf(pRibbon, pAdded));
        EXPECT_TRUE(pAdded->QuickAccess);
        EXPECT_TRUE(pRibbon->IsQuickAccessControl(pAdded));
        // The control's collection is the bar's, not the quick-access list's.
        EXPECT_EQ(pRibbon->GetControls(), pAdded->GetControls()) << "the bar's collection owns the link";
        EXPECT_EQ(pRibbon, pAdded->GetParent());
        // Taken after both quick-access controls have been mirrored into the bar.
        const int nCount = pRibbon->ControlCount();

        // Removing from the list removes from the bar.
        pAdded->InternalAddRef();
        // The AddRef above keeps pAdded valid after this Remove, so it can be probed and removed
        // again; it is released further down.
        pList->Remove(pAdded);
        EXPECT_EQ(-1, IndexOf(pRibbon, pAdded));
        EXPECT_FALSE(pAdded->QuickAccess);
        EXPECT_EQ(nCount - 1, pRibbon->ControlCount());
        EXPECT_EQ(1, pList->GetCount());
        // A stranger to the list changes nothing.
        pList->Remove(pAdded);
        CQTKControl* pPlain = AddButton(pRibbon->GetControls(), 400);
        pList->Remove(pPlain);
        EXPECT_EQ(1, pList->GetCount());
        // Back to nCount: one control fewer from the removal, one more from the plain 400 added to
        // the bar.
        EXPECT_EQ(nCount, pRibbon->ControlCount());
        pAdded->InternalRelease();

        // Removing from the bar removes from the list.
        CQTKControl* pOther = pList->ControlAt(0);
        // Removing through the bar's collection also empties the list.
        pRibbon->GetControls()->Remove(pOther);
        EXPECT_EQ(0, pList->GetCount());
    }
}

TEST_F(RibbonBarModelTest, DuplicatesAreFoundByIdTypeAndClassIgnoringOverflow)
{
    CQTKRibbonQuickAccessControls* pList = m_pRibbon->GetQuickAccessControls();
    CQTKControl* pListed = AddButton(pList, 300);
    // The listed control is hidden only because it does not fit.
    pListed->SetHideFlags(QTK_RIBBON_HIDE_NOT_FITTING);

    struct Probe
    {
        CQTKControl* pControl;
        int nId;
        bool found;
    };
    const Probe probes[] = {
        {new CQTKControlButton(), 300, true},
        {new CQTKControlButton(), 301, false},
        {new CQTKRibbonBarControlQuickAccessPopup(), 300, false},
    };
    for (const Probe& probe : probes) {
        probe.pControl->Id = probe.nId;
        // Each probe shares the listed control's Type. Only the plain button with ID 300 matches;
        // the same ID on another class does not.
        probe.pControl->Type = pListed->Type;
        EXPECT_EQ(probe.found ? pListed : nullptr, pList->FindDuplicate(probe.pControl))
            << probe.pControl->GetRuntimeClass()->m_lpszClassName << " " << probe.nId;
    }
    // Hidden for another reason than overflow: no longer a duplicate.
    pListed->SetHideFlags(QTK_RIBBON_HIDE_NOT_FITTING | QTK_RIBBON_HIDE_RIBBON);
    EXPECT_EQ(nullptr, pList->FindDuplicate(probes[0].pControl));
    // The probes were never inserted anywhere, so each is released here.
    for (const Probe& probe : probes)
        probe.pControl->InternalRelease();
}
TEST_F(RibbonBarModelTest, IconSizeAndKeyboardCuesComeFromTheBarThenTheManager)
{
    CommandBarsOptions options;
    CQTKCommandBars manager;
    manager.Options = &options;
    // The manager and options are on the stack; the ribbon is detached again at the end of the
    // test.
    m_pRibbon->CommandBars = &manager;
    // Captured while nothing is set, as the expected size for the first row.
    const CSize defaultSize = m_pRibbon->DefaultIconSize(FALSE);

    struct Row
    {
        const char* name;
        CSize own;
        CSize managers;
        CSize expected;
    };
    const Row rows[] = {
        {"nothing set", CSize(0, 0), CSize(0, 0), defaultSize},
        {"manager's", CSize(0, 0), CSize(20, 20), CSize(20, 20)},
        {"the bar's own wins", CSize(24, 24), CSize(20, 20), CSize(24, 24)},
    };
    for (const Row& row : rows) {
        m_pRibbon->IconSize = row.own;
        options.ToolbarIconSize = row.managers;
        // The bar's own non-zero size wins, then the manager's ToolbarIconSize, then the default.
        EXPECT_EQ(row.expected, m_pRibbon->GetIconSize()) << row.name;
    }

    manager.KeyboardCuesShown = TRUE;
    // Cues show when the manager shows them and the options do not hide them on ribbons.
    EXPECT_TRUE(m_pRibbon->IsKeyboardCuesVisible());
    options.HideRibbonKeyboardCues = TRUE;
    EXPECT_FALSE(m_pRibbon->IsKeyboardCuesVisible());
    options.HideRibbonKeyboardCues = FALSE;
    manager.KeyboardCuesShown = FALSE;
    EXPECT_FALSE(m_pRibbon->IsKeyboardCuesVisible());
    m_pRibbon->CommandBars = nullptr;
    // With no manager the ribbon shows its cues.
    EXPECT_TRUE(m_pRibbon->IsKeyboardCuesVisible()) << "without a manager";
}
} // namespace
