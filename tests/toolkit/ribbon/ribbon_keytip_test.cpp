// Keyboard access to the ribbon in the host frame: what Alt, number keys and tab mnemonics do,
// which keyboard tips each level shows and where, and what typing a tip activates, including a
// control whose group is collapsed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/blank_ribbon_paint_manager.h"
#include "tests/common/desktop_input.h"
#include "tests/common/solid_frame_theme.h"
#include "tests/toolkit/ribbon/host/ribbon_host.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/control_button.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_bar_input.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_controls.h"
#include "toolkit/ribbon/ribbon_group.h"
#include "toolkit/ribbon/ribbon_groups.h"
#include "toolkit/ribbon/ribbon_popups.h"
#include "toolkit/ribbon/ribbon_tab.h"

// Every keyboard activation, in order: which control object ran it.
static std::vector<CQTKControl*> g_activated;

// A button of a fixed size that records its keyboard activation instead of executing.
class RibbonKeyTipTestButton : public CQTKControlButton
{
    // Gives the class MFC runtime-class support, paired with IMPLEMENT_DYNCREATE below, so that
    // the class can be created by name and recognised by DYNAMIC_DOWNCAST.
    DECLARE_DYNCREATE(RibbonKeyTipTestButton)
public:
    RibbonKeyTipTestButton() = default;
    explicit RibbonKeyTipTestButton(CSize size) : m_size(size) {}
    // Returns the same size whatever the DC. Layout, and with it every tip anchor computed from a
    // control's rectangle, then depends only on the sizes the tests pass in.
    CSize MeasureSize(CDC*) override { return m_size; }
    // Records the activation and runs nothing. Tests compare g_activated against exact pointers,
    // which is how they tell a popup's copy of a control from its hidden source.
    void OnUnderlineActivate() override { g_activated.push_back(this); }
    // Groups and popups hold copies made through InsertCopyAt. Without carrying m_size across,
    // every copy would measure the default 40x22. The size is taken only when the source is of
    // this class; any other source leaves the copy's own size in place.
    void Copy(CQTKControl* pSource, BOOL bRecursive = FALSE) override
    {
        CQTKControlButton::Copy(pSource, bRecursive);
        if (RibbonKeyTipTestButton* pKey = dynamic_cast<RibbonKeyTipTestButton*>(pSource))
            m_size = pKey->m_size;
    }
    // Creates this class rather than the base, so a clone keeps the fixed MeasureSize and the
    // recording OnUnderlineActivate. Copy runs on the new object before it is returned.
    CQTKControl* Clone(BOOL bRecursive = FALSE) override
    {
        RibbonKeyTipTestButton* pClone = new RibbonKeyTipTestButton();
        pClone->Copy(this, bRecursive);
        return pClone;
    }
    // The default size of 40x22 is what the default-constructed sources in the group-placement
    // test get.
    CSize m_size{40, 22};
};
IMPLEMENT_DYNCREATE(RibbonKeyTipTestButton, CQTKControlButton)

namespace
{

// A blank look whose collapsed-group button has a size, so that a collapsed group shows one.
class KeyTipLook : public CQTKBlankRibbonPaintManager
{
public:
    using CQTKBlankRibbonPaintManager::CQTKBlankRibbonPaintManager;
    // Ignores its arguments and reports 42x66 in every state. The blank look's collapsed-group
    // button therefore takes room and can appear in layout and get a tip.
    CSize DrawGroupPopupButton(CDC*, CQTKControl*, BOOL) override { return CSize(42, 66); }
};

// Each test gets its own host, ribbon and command-bar manager, built in SetUp and torn down with
// the fixture.
class RibbonKeyTipTest : public ::testing::Test
{
protected:
    // g_activated is static and outlives every test, so it is emptied first. The look and the
    // frame theme are handed to the host before Create.
    void SetUp() override
    {
        g_activated.clear();
        m_host.UseRibbonPaintManager(new KeyTipLook(m_host.m_host.m_pPaintManager));
        m_host.m_host.UseFrameTheme(new frame_host::SolidFrameTheme(m_host.m_host.m_pPaintManager));
        ASSERT_TRUE(m_host.Create(CRect(20, 20, 920, 620)));
        m_pRibbon = m_host.Ribbon();
        // Tips are switched on for every test, since most tests read the manager's KeyboardTips
        // list.
        m_host.Manager().Options->KeyboardTips = TRUE;
        // The test buttons have no command handlers; the popups' command update would disable them.
        m_host.Manager().Options->DisableIfNoHandler = FALSE;
    }
    // Undoes what a test may have left behind, in order: the tips, any tracked popup, then
    // tracking mode. Last, every key is released, because one test holds Ctrl down through
    // SetKeyboardState. A Ctrl left down would make later mnemonics do nothing.
    void TearDown() override
    {
        m_host.Manager().DestroyKeyboardTips();
        CQTKCommandBars::CloseTrackedPopups(&m_host.Manager());
        if (m_pRibbon && m_pRibbon->GetTrackingMode() != 0)
            m_pRibbon->SetTrackingMode(0, TRUE, FALSE);
        BYTE keys[256] = {};
        ::SetKeyboardState(keys);
    }

    CQTKRibbonTab* AddTab(const wchar_t* caption) { return ribbon_host::AddTab(m_pRibbon, caption); }
    CQTKRibbonGroup* AddGroup(CQTKRibbonTab* pTab, const wchar_t* caption) { return ribbon_host::AddGroup(pTab, caption); }
    // The id is 600 plus the group's current count, so a group's buttons get 600, 601 and so on.
    // Ids repeat across groups. The local source dies on return; the inserted copy is what comes
    // back.
    CQTKControl* AddButton(CQTKRibbonGroup* pGroup, const wchar_t* caption, CSize size, int nStyle = 0)
    {
        RibbonKeyTipTestButton source(size);
        source.Id = 600 + pGroup->GetCount();
        source.Caption = caption;
        source.Style = nStyle;
        return pGroup->InsertCopyAt(&source, -1);
    }
    // The qualified call runs CQTKTabManager's SetSelectedItem itself and skips any override in
    // the ribbon's tab control. The pump lets the relayout's pending messages run before the test
    // reads rectangles.
    void SelectAndLayOut(CQTKRibbonTab* pTab)
    {
        m_pRibbon->GetControlTab()->CQTKTabManager::SetSelectedItem(pTab);
        m_pRibbon->ShowTabGroups(pTab);
        m_host.Relayout();
        desktop_input::PumpFor(30);
    }
    // Scans every tip by its Target pointer, visible or not. Returns an empty vector when the
    // target has none.
    std::vector<CQTKKeyboardTip*> TipsFor(CObject* pTarget)
    {
        std::vector<CQTKKeyboardTip*> found;
        for (INT_PTR i = 0; i < m_host.Manager().KeyboardTips.GetSize(); ++i)
            if (m_host.Manager().KeyboardTips[i]->Target == pTarget)
                found.push_back(m_host.Manager().KeyboardTips[i]);
        return found;
    }
    // Wide groups of large buttons that a narrow frame cannot hold: the last one collapses. Null
    // when it did not.
    CQTKRibbonGroup* CollapsedGroup()
    {
        // Builds two groups of four 60x66 buttons; each group's ids run from 600 to 603. The last
        // group's third button, at index 2, is captioned "Target", and tests fetch it with
        // GetAt(2).
        CQTKRibbonTab* pHome = AddTab(L"&Home");
        CQTKRibbonGroup* pFirst = AddGroup(pHome, L"First");
        CQTKRibbonGroup* pLast = AddGroup(pHome, L"Last");
        for (int i = 0; i < 4; ++i) {
            AddButton(pFirst, L"Big", CSize(60, 66), qtkButtonIconAndCaptionBelow);
            AddButton(pLast, i == 2 ? L"Target" : L"Other", CSize(60, 66), qtkButtonIconAndCaptionBelow);
        }
        SelectAndLayOut(pHome);
        // The layout above ran at the frame's full width; shrinking it to 330 afterwards forces
        // the ribbon to reduce a group.
        m_host.ResizeFrame(330, 600);
        desktop_input::PumpFor(50);
        // Tests ASSERT on a non-null result, so a layout that fits everything stops them instead
        // of giving false failures.
        return pLast->IsReduced() ? pLast : nullptr;
    }
    // Casts each character to char, so only ASCII text survives intact. That is enough for tip
    // letters and digits.
    static std::string Narrow(const CString& text)
    {
        std::string out;
        for (int i = 0; i < text.GetLength(); ++i)
            out += (char)text[i];
        return out;
    }

    ribbon_host::RibbonHost m_host{6};
    CQTKRibbonBar* m_pRibbon = nullptr;
};

// --- the system keys ---------------------------------------------------------------------------

TEST_F(RibbonKeyTipTest, AltWithoutTabsIsNotTheRibbonsKey)
{
    // No tab has been added, so Alt is refused on both routes and the ribbon never starts
    // tracking.
    EXPECT_FALSE(m_pRibbon->OnSystemKey(VK_MENU));
    EXPECT_FALSE(m_pRibbon->PreviewAccelerator(VK_MENU));
    EXPECT_EQ(0, m_pRibbon->GetTrackingMode());
}

TEST_F(RibbonKeyTipTest, AltFocusesTheTabStripOfAnExpandedRibbonAndTracksAMinimisedOne)
{
    CQTKRibbonTab* pHome = AddTab(L"&Home");
    AddTab(L"In&sert");
    SelectAndLayOut(pHome);
    CQTKRibbonControlTab* pStrip = m_pRibbon->GetControlTab();

    // Reached through the bar's accelerator preview, as the frame's menu key reaches it.
    EXPECT_TRUE(m_pRibbon->PreviewAccelerator(VK_MENU));
    EXPECT_EQ(1, m_pRibbon->GetTrackingMode());
    EXPECT_EQ(pStrip->GetIndex(), m_pRibbon->SelectedIndex);
    EXPECT_TRUE(pStrip->IsFocused());
    EXPECT_EQ(1, m_host.Manager().KeyboardTipLevel);
    EXPECT_EQ(pHome, m_pRibbon->GetSelectedTab());
    // Leaves tracking and unfocuses the strip, so the minimised half starts from idle.
    m_pRibbon->SetTrackingMode(0, TRUE, FALSE);
    pStrip->SetFocused(FALSE);

    // Minimises first: the same Alt is then expected to start tracking without focusing the strip.
    m_pRibbon->SetRibbonMinimized(TRUE);
    EXPECT_TRUE(m_pRibbon->OnSystemKey(VK_MENU));
    EXPECT_EQ(1, m_pRibbon->GetTrackingMode());
    // A minimised ribbon selects its first reachable control, not necessarily the strip.
    EXPECT_FALSE(pStrip->IsFocused());
}

TEST_F(RibbonKeyTipTest, ATabMnemonicSelectsTheTabAndShowsTheGroupTips)
{
    CQTKRibbonTab* pHome = AddTab(L"&Home");
    CQTKRibbonTab* pInsert = AddTab(L"In&sert");
    // The hidden tab's mnemonic is 'V'. The row for 'V' below shows that a hidden tab's mnemonic
    // is skipped.
    CQTKRibbonTab* pHidden = AddTab(L"&View");
    pHidden->SetVisible(FALSE);
    CQTKControl* pPicture = AddButton(AddGroup(pInsert, L"Illustrations"), L"Picture", CSize(40, 22));
    SelectAndLayOut(pHome);

    struct Row
    {
        const char* name;
        bool ctrlDown;
        UINT key;
        BOOL handled;
        CQTKRibbonTab* selected;
    } rows[] = {
        {"Ctrl with the mnemonic does nothing", true, 'S', FALSE, pHome},
        {"a hidden tab's mnemonic is not reached", false, 'V', FALSE, pHome},
        {"a letter no tab uses", false, 'Q', FALSE, pHome},
        {"the mnemonic of the second tab", false, 'S', TRUE, pInsert},
    };
    // Rows run in order on one ribbon, and state carries over. Only the last row changes the
    // selection, so every earlier row can expect Home still selected. Moving the 'S' row up would
    // change what the later rows expect.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh key array for each row, so Ctrl is down only for the first row.
        BYTE keys[256] = {};
        if (row.ctrlDown)
            keys[VK_CONTROL] = 0x80;
        ::SetKeyboardState(keys);
        EXPECT_EQ(row.handled, m_pRibbon->OnSystemKey(row.key));
        EXPECT_EQ(row.selected, m_pRibbon->GetSelectedTab());
    }
    // These checks read the state the last row left: tracking, a focused strip and level-2 tips
    // for Insert.
    EXPECT_EQ(1, m_pRibbon->GetTrackingMode());
    EXPECT_TRUE(m_pRibbon->GetControlTab()->IsFocused());
    // The groups' tips of the new tab are up at level 2.
    EXPECT_EQ(m_pRibbon, m_host.Manager().KeyboardTipBar);
    EXPECT_EQ(2, m_host.Manager().KeyboardTipLevel);
    const std::vector<CQTKKeyboardTip*> tips = TipsFor(pPicture);
    ASSERT_EQ(1u, tips.size());
    // "Picture" has no ampersand, and the test expects its tip to be its first letter.
    EXPECT_EQ("P", Narrow(tips[0]->TipText));
    EXPECT_NE(nullptr, tips[0]->GetSafeHwnd());
}

TEST_F(RibbonKeyTipTest, ANumberKeyActivatesThatVisibleQuickAccessControl)
{
    CQTKRibbonTab* pHome = AddTab(L"&Home");
    AddTab(L"&2 Pages");
    CQTKRibbonQuickAccessControls* pList = m_pRibbon->GetQuickAccessControls();
    // Three quick-access buttons: the first hidden, the second plain, the third disabled. Their
    // numbers are counted over visible controls only: '1' is the second button, and '2' is the
    // disabled third.
    CQTKControl* pHiddenFirst = pList->InsertWithId(new RibbonKeyTipTestButton(CSize(22, 22)), 801);
    CQTKControl* pSecond = pList->InsertWithId(new RibbonKeyTipTestButton(CSize(22, 22)), 802);
    CQTKControl* pDisabled = pList->InsertWithId(new RibbonKeyTipTestButton(CSize(22, 22)), 803);
    pHiddenFirst->SetHideFlags(qtkHideGeneric);
    pDisabled->Enabled = FALSE;
    SelectAndLayOut(pHome);

    // "1" is the first visible control: the hidden one does not count.
    EXPECT_TRUE(m_pRibbon->OnSystemKey('1'));
    EXPECT_EQ((std::vector<CQTKControl*>{pSecond}), g_activated);
    EXPECT_EQ(1, m_pRibbon->GetTrackingMode());
    EXPECT_EQ(pSecond->GetIndex(), m_pRibbon->SelectedIndex);
    EXPECT_EQ(2, m_host.Manager().KeyboardTipLevel);
    // Leaves tracking so the next key starts from idle.
    m_pRibbon->SetTrackingMode(0, TRUE, FALSE);

    // A disabled control is not run; its number falls through to the tab mnemonics.
    g_activated.clear();
    // '2' lands on the disabled control, which is not run. The key then selects the tab "&2
    // Pages", whose mnemonic is the digit 2.
    EXPECT_TRUE(m_pRibbon->OnSystemKey('2'));
    EXPECT_TRUE(g_activated.empty());
    EXPECT_EQ(m_pRibbon->GetControlTab()->ItemAt(1), m_pRibbon->GetSelectedTab());
    // No control and no tab for "3".
    EXPECT_FALSE(m_pRibbon->OnSystemKey('3'));
}

// --- level 1 -----------------------------------------------------------------------------------

TEST_F(RibbonKeyTipTest, LevelOneNumbersTheQuickAccessRowAndLabelsTheTabsAtTheirCentres)
{
    CQTKRibbonTab* pHome = AddTab(L"&Home");
    CQTKRibbonTab* pView = AddTab(L"View");
    CQTKRibbonTab* pOff = AddTab(L"Off");
    CQTKRibbonTab* pEmpty = AddTab(L"");
    pView->m_strKeyboardTip = L"W";
    pOff->m_bEnabled = FALSE;
    pEmpty->m_strCaption = L"";
    // Below the ribbon, the quick-access row is as wide as the frame: every control shows.
    m_pRibbon->m_bShowQuickAccessBelow = TRUE;
    std::vector<CQTKControl*> quick;
    for (int i = 0; i < 20; ++i)
        quick.push_back(m_pRibbon->GetQuickAccessControls()->InsertWithId(new RibbonKeyTipTestButton(CSize(22, 22)), 810 + i));
    SelectAndLayOut(pHome);
    for (CQTKControl* pControl : quick)
        ASSERT_TRUE(pControl->IsVisible());

    // Level 1 is shown directly, with no Alt and no tracking first.
    m_host.Manager().ShowKeyboardTips(m_pRibbon, 1);
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        const std::vector<CQTKKeyboardTip*> tips = TipsFor(quick[i]);
        if (i >= 18) {
            EXPECT_TRUE(tips.empty());
            continue;
        }
        ASSERT_EQ(1u, tips.size());
        // Worked numbers: i = 0..8 gives "1".."9", and i = 9..17 gives "01".."09". i = 9 gives "0"
        // + "1". Controls 18 and 19 get no tip, as the branch above expects.
        const std::string expected = i < 9 ? std::to_string(i + 1) : "0" + std::to_string(i - 8);
        EXPECT_EQ(expected, Narrow(tips[0]->TipText));
        const CRect rc = quick[i]->GetRect();
        EXPECT_EQ(rc.CenterPoint().x, tips[0]->AnchorX);
        EXPECT_EQ(rc.bottom - DpiScaleVertical(11), tips[0]->AnchorY);
        EXPECT_EQ(QTK_TIP_ALIGN_CENTER, tips[0]->Align);
    }

    struct TabRow
    {
        CQTKRibbonTab* tab;
        const char* text;  // null: no tip
    } tabs[] = {{pHome, "H"}, {pView, "W"}, {pOff, nullptr}, {pEmpty, nullptr}};
    for (const TabRow& row : tabs) {
        SCOPED_TRACE(Narrow(row.tab->m_strCaption));
        const std::vector<CQTKKeyboardTip*> tips = TipsFor(row.tab);
        if (row.text == nullptr) {
            EXPECT_TRUE(tips.empty());
            continue;
        }
        ASSERT_EQ(1u, tips.size());
        EXPECT_EQ(row.text, Narrow(tips[0]->TipText));
        EXPECT_EQ(row.tab->GetRect().CenterPoint().x, tips[0]->AnchorX);
        // Tab tips sit 9 scaled pixels above the tab's bottom; quick-access tips sit 11 above.
        EXPECT_EQ(row.tab->GetRect().bottom - DpiScaleVertical(9), tips[0]->AnchorY);
        EXPECT_NE(nullptr, tips[0]->GetSafeHwnd());
    }
}

TEST_F(RibbonKeyTipTest, ARibbonWithoutTabsGivesItsPlainControlsTips)
{
    // No tab exists, so level 1 covers the ribbon's plain controls. SetFlags at 894 adds NoFocus
    // to the second control and keeps its other flags.
    CQTKControl* pPlain = m_pRibbon->GetControls()->InsertWithId(new RibbonKeyTipTestButton(CSize(50, 20)), 850);
    pPlain->Caption = L"Options";
    CQTKControl* pNoFocus = m_pRibbon->GetControls()->InsertWithId(new RibbonKeyTipTestButton(CSize(50, 20)), 851);
    pNoFocus->Caption = L"Never";
    pNoFocus->SetFlags(pNoFocus->GetFlags() | qtkFlagNoFocus);
    m_host.Relayout();
    desktop_input::PumpFor(30);
    ASSERT_TRUE(pPlain->IsVisible());

    m_host.Manager().ShowKeyboardTips(m_pRibbon, 1);
    const std::vector<CQTKKeyboardTip*> tips = TipsFor(pPlain);
    ASSERT_EQ(1u, tips.size());
    // A plain control's tip is anchored 12 scaled pixels in from its left edge and uses Align 0,
    // not QTK_TIP_ALIGN_CENTER.
    EXPECT_EQ(pPlain->GetRect().left + DpiScaleHorizontal(12), tips[0]->AnchorX);
    EXPECT_EQ(pPlain->GetRect().bottom - DpiScaleVertical(11), tips[0]->AnchorY);
    EXPECT_EQ(0, tips[0]->Align);
    EXPECT_TRUE(TipsFor(pNoFocus).empty());
    // The ribbon's own quick-access buttons have no caption and get none.
    EXPECT_EQ(1, (int)m_host.Manager().KeyboardTips.GetSize());
}

// --- level 2: where a group control's tip goes ---------------------------------------------------

TEST_F(RibbonKeyTipTest, AGroupControlsTipSitsByItsPlaceInTheGroup)
{
    CQTKRibbonTab* pHome = AddTab(L"&Home");
    CQTKRibbonGroup* pGroup = AddGroup(pHome, L"Clipboard");
    CQTKRibbonGroup* pHiddenGroup = AddGroup(pHome, L"Hidden");
    SelectAndLayOut(pHome);
    // Fixed geometry, so that every place below is a number worked out by hand: the group from
    // (100, 50) to (300, 150), its caption strip 16 high (its tips' row starts at 136), the groups
    // rectangle down to 152 and right to 300.
    m_pRibbon->RibbonPaintManager()->GroupCaptionHeight = 16;
    // The hidden group gets the same rectangle, so its control at 986 sits at a place that would
    // otherwise take a visible tip.
    pGroup->m_rcGroup.SetRect(100, 50, 300, 150);
    pHiddenGroup->m_rcGroup.SetRect(100, 50, 300, 150);
    pHiddenGroup->Visible = FALSE;
    m_pRibbon->m_rcGroups.SetRect(0, 48, 300, 152);

    struct Row
    {
        const char* name;
        CRect rect;
        int type;
        int style;
        int align;
        int x;
        int y;
        BOOL visible;
    } rows[] = {
        {"in the caption strip: below the groups", {110, 138, 130, 150}, qtkControlButton, 0, 1, 120, 146, TRUE},
        {"a tall large button: above the caption strip", {110, 52, 150, 130}, qtkControlButton, 4, 5, 130, 134, TRUE},
        {"a gallery: its right edge", {160, 52, 260, 110}, qtkControlGallery, 0, 5, 260, 134, TRUE},
        {"upper row", {110, 52, 160, 72}, qtkControlButton, 0, 4, 121, 52, TRUE},
        {"middle row", {110, 75, 160, 95}, qtkControlButton, 0, 4, 121, 92, TRUE},
        {"lower row", {110, 110, 160, 130}, qtkControlButton, 0, 4, 121, 134, TRUE},
        {"a check box keeps to its box", {110, 110, 160, 130}, qtkControlCheckBox, 0, 4, 116, 134, TRUE},
        {"a combo box without label is centred", {110, 75, 160, 95}, qtkControlComboBox, 0, 5, 135, 92, TRUE},
        {"sticking out of the groups row: not shown", {280, 52, 310, 72}, qtkControlButton, 0, 4, 291, 52, FALSE},
    };
    // Worked anchors from the rows: an upper-row button at left 110 anchors at 121, i.e. left+11.
    // A check box anchors at 116, left+6. A combo box centres at (110+160)/2 = 135. A gallery
    // takes its right edge, 260. The last row also anchors at 291, 280+11, but its right edge 310
    // passes the groups' 300, so it is not shown.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RibbonKeyTipTestButton source;
        source.Caption = L"Cut";
        CQTKControl* pControl = pGroup->InsertCopyAt(&source, -1);
        ASSERT_NE(nullptr, pControl);
        pControl->Type = row.type;
        pControl->Style = row.style;
        // Clears any hide flags on the new copy, so each row tests placement alone.
        pControl->SetHideFlags(0);
        pControl->SetRect(row.rect);
        // The list is emptied first, so the one tip AddControlTip adds is at index 0.
        m_host.Manager().KeyboardTips.RemoveAll();
        m_pRibbon->AddControlTip(pControl, L"", pGroup->IsVisible());
        ASSERT_EQ(1, (int)m_host.Manager().KeyboardTips.GetSize());
        CQTKKeyboardTip* pTip = m_host.Manager().KeyboardTips[0];
        EXPECT_EQ(row.align, pTip->Align);
        EXPECT_EQ(row.x, pTip->AnchorX);
        EXPECT_EQ(row.y, pTip->AnchorY);
        EXPECT_EQ(row.visible, pTip->Visible);
        // The test frees the tip itself and empties the list, then removes the control. The next
        // row starts with no tip and the same group contents.
        delete pTip;
        m_host.Manager().KeyboardTips.RemoveAll();
        pGroup->Remove(pControl);
    }

    // No tip: without caption and tip text, outside any group, or a control that takes no focus.
    RibbonKeyTipTestButton source;
    CQTKControl* pBlank = pGroup->InsertCopyAt(&source, -1);
    pBlank->SetRect(CRect(110, 52, 160, 72));
    // No caption and no tip text: no tip. The next two calls add a caption but set NoFocus as the
    // only flag, then try the tab strip, which lies in no group. All three must add nothing.
    m_pRibbon->AddControlTip(pBlank, L"", TRUE);
    pBlank->Caption = L"Paste";
    pBlank->SetFlags(qtkFlagNoFocus);
    m_pRibbon->AddControlTip(pBlank, L"", TRUE);
    m_pRibbon->AddControlTip(m_pRibbon->GetControlTab(), L"", TRUE);
    EXPECT_EQ(0, (int)m_host.Manager().KeyboardTips.GetSize());

    // A hidden group's control gets a tip that is not shown; its own key tip text stands.
    source.Caption = L"Copy";
    // An explicit tip text is given, and the test expects "C2" to stand as the tip rather than a
    // letter from the caption.
    source.KeyboardTip = L"C2";
    CQTKControl* pCopy = pHiddenGroup->InsertCopyAt(&source, -1);
    pCopy->SetRect(CRect(110, 52, 160, 72));
    m_pRibbon->AddControlTip(pCopy, L"", pHiddenGroup->IsVisible());
    ASSERT_EQ(1, (int)m_host.Manager().KeyboardTips.GetSize());
    EXPECT_FALSE(m_host.Manager().KeyboardTips[0]->Visible);
    EXPECT_EQ("C2", Narrow(m_host.Manager().KeyboardTips[0]->TipText));
    // Frees the one remaining tip, so TearDown finds an empty list.
    m_host.Manager().DestroyKeyboardTips();
}

// --- typing a tip ------------------------------------------------------------------------------

TEST_F(RibbonKeyTipTest, ATabsTipSelectsItAndShowsItsGroupsTips)
{
    CQTKRibbonTab* pHome = AddTab(L"&Home");
    CQTKRibbonTab* pView = AddTab(L"&View");
    CQTKControl* pZoom = AddButton(AddGroup(pView, L"Zoom"), L"Mag&nify", CSize(40, 22));
    SelectAndLayOut(pHome);
    // Alt first puts the ribbon into tracking, as in use, before the level-1 tips go up.
    m_pRibbon->OnSystemKey(VK_MENU);
    m_host.Manager().ShowKeyboardTips(m_pRibbon, 1);
    const std::vector<CQTKKeyboardTip*> tips = TipsFor(pView);
    ASSERT_EQ(1u, tips.size());

    // As the manager does when the tip's letter is typed.
    m_pRibbon->OnKeyboardTipKey('V');
    EXPECT_EQ(pView, m_pRibbon->GetSelectedTab());
    EXPECT_TRUE(m_pRibbon->GetControlTab()->IsFocused());
    EXPECT_EQ(2, m_host.Manager().KeyboardTipLevel);
    EXPECT_EQ(1u, TipsFor(pZoom).size());

    // The group tip of a visible control runs it.
    m_pRibbon->OnKeyboardTipKey('N');
    EXPECT_EQ((std::vector<CQTKControl*>{pZoom}), g_activated);
}

TEST_F(RibbonKeyTipTest, AControlInACollapsedGroupIsReachedThroughTheGroupPopup)
{
    CQTKRibbonGroup* pLast = CollapsedGroup();
    ASSERT_NE(nullptr, pLast);
    CQTKControl* pTarget = pLast->GetAt(2);
    // The target is hidden only because it did not fit. Its tip exists but is invisible, and the
    // collapsed group's button carries a visible tip instead.
    ASSERT_EQ(QTK_RIBBON_HIDE_NOT_FITTING, pTarget->GetHideFlags());

    m_pRibbon->SetTrackingMode(1, FALSE, TRUE);
    m_host.Manager().ShowKeyboardTips(m_pRibbon, 2);
    std::vector<CQTKKeyboardTip*> tips = TipsFor(pTarget);
    ASSERT_EQ(1u, tips.size());
    EXPECT_FALSE(tips[0]->Visible);
    // The collapsed group's button has the default tip "Z".
    const std::vector<CQTKKeyboardTip*> groupTips = TipsFor(pLast->GetControlGroupPopup());
    ASSERT_EQ(1u, groupTips.size());
    EXPECT_TRUE(groupTips[0]->Visible);

    // Using the hidden control's tip opens the group popup and runs the copy at the same index, 2,
    // in the popup's group.
    m_pRibbon->OnKeyboardTip(tips[0]);
    CQTKRibbonGroupControlPopup* pGroupButton = pLast->GetControlGroupPopup();
    EXPECT_TRUE(pGroupButton->IsPopupOpen());
    CQTKRibbonGroupPopupToolBar* pPopup = DYNAMIC_DOWNCAST(CQTKRibbonGroupPopupToolBar, pGroupButton->GetCommandBar());
    ASSERT_NE(nullptr, pPopup);
    ASSERT_NE(nullptr, pPopup->GetRibbonGroup());
    // The copy in the popup at the same place in the group ran, not the hidden source.
    ASSERT_EQ(1u, g_activated.size());
    EXPECT_EQ(pPopup->GetRibbonGroup()->GetAt(2), g_activated[0]);
    EXPECT_NE(pTarget, g_activated[0]);
    EXPECT_EQ(pPopup, g_activated[0]->GetParent());
    // The popup shows its own tips: only those of its group copy are visible.
    EXPECT_EQ(pPopup, m_host.Manager().KeyboardTipBar);
    int visible = 0;
    for (INT_PTR i = 0; i < m_host.Manager().KeyboardTips.GetSize(); ++i) {
        CQTKKeyboardTip* pTip = m_host.Manager().KeyboardTips[i];
        if (!pTip->Visible)
            continue;
        ++visible;
        CQTKControl* pControl = DYNAMIC_DOWNCAST(CQTKControl, pTip->Target);
        ASSERT_NE(nullptr, pControl);
        EXPECT_EQ(pPopup, pControl->GetParent());
    }
    // Four visible tips: one per button of the popup's copy of the four-button group.
    EXPECT_EQ(4, visible);
}

TEST_F(RibbonKeyTipTest, AMinimisedRibbonsTabPopupShowsTheTipsOfItsGroupCopies)
{
    CQTKRibbonTab* pHome = AddTab(L"&Home");
    CQTKRibbonTab* pView = AddTab(L"&View");
    CQTKRibbonGroup* pGroup = AddGroup(pView, L"Window");
    AddButton(pGroup, L"&Arrange", CSize(60, 22));
    AddButton(pGroup, L"&Split", CSize(60, 22));
    SelectAndLayOut(pHome);
    m_pRibbon->SetRibbonMinimized(TRUE);
    m_host.Relayout();

    // The mnemonic of a minimised ribbon's tab opens its popup instead of showing group tips.
    ASSERT_TRUE(m_pRibbon->OnSystemKey('V'));
    desktop_input::PumpFor(50);
    CQTKRibbonTabPopupToolBar* pPopup =
        DYNAMIC_DOWNCAST(CQTKRibbonTabPopupToolBar, m_pRibbon->GetControlTab()->GetCommandBar());
    ASSERT_NE(nullptr, pPopup);
    ASSERT_NE(0, pPopup->GetTrackingMode());
    CQTKRibbonGroup* pCopy = pPopup->GetRibbonTab()->GetGroups()->GetAt(0);
    ASSERT_EQ(2, pCopy->GetCount());

    m_host.Manager().ShowKeyboardTips(pPopup, 1);
    ASSERT_EQ(pPopup, m_host.Manager().KeyboardTipBar);
    std::vector<std::string> texts;
    for (INT_PTR i = 0; i < m_host.Manager().KeyboardTips.GetSize(); ++i) {
        CQTKKeyboardTip* pTip = m_host.Manager().KeyboardTips[i];
        CQTKControl* pControl = DYNAMIC_DOWNCAST(CQTKControl, pTip->Target);
        ASSERT_NE(nullptr, pControl);
        EXPECT_EQ(pPopup, pControl->GetParent()) << "tips belong to the copies in the popup";
        if (pTip->Visible)
            texts.push_back(Narrow(pTip->TipText));
    }
    // Tips "A" and "S" come from the ampersands in "&Arrange" and "&Split", in group order, and
    // belong to the popup's copies.
    EXPECT_EQ((std::vector<std::string>{"A", "S"}), texts);

    // Typing a tip runs the copy in the popup.
    pPopup->OnKeyboardTipKey('S');
    // 'S' runs the copy at index 1, the popup's Split, not the source button in the View tab.
    EXPECT_EQ((std::vector<CQTKControl*>{pCopy->GetAt(1)}), g_activated);
}

TEST_F(RibbonKeyTipTest, EnterOnACollapsedGroupsButtonOpensTheGroup)
{
    CQTKRibbonGroup* pLast = CollapsedGroup();
    ASSERT_NE(nullptr, pLast);
    CQTKRibbonGroupControlPopup* pGroupButton = pLast->GetControlGroupPopup();
    ASSERT_TRUE(pGroupButton->IsVisible());

    m_pRibbon->SetTrackingMode(1, FALSE, TRUE);
    // Selects the collapsed group's button while tracking; the Enter below acts on that selection.
    m_pRibbon->SetSelected(pGroupButton->GetIndex(), 2);
    EXPECT_TRUE(m_pRibbon->NavigateControls(QTK_NAVIGATE_ENTER));
    EXPECT_TRUE(pGroupButton->IsPopupOpen());
    CQTKRibbonGroupPopupToolBar* pPopup = DYNAMIC_DOWNCAST(CQTKRibbonGroupPopupToolBar, pGroupButton->GetCommandBar());
    ASSERT_NE(nullptr, pPopup);
    EXPECT_NE(0, pPopup->GetTrackingMode());
    // PopupIndex points at the group's button, so the ribbon records the opened popup as belonging
    // to it.
    EXPECT_EQ(pGroupButton->GetIndex(), m_pRibbon->PopupIndex);
}
} // namespace
