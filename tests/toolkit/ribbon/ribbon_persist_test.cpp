// The ribbon's saved state through the positional archive exchange, with the command-bars
// manager's exchange record as the context: what a customisable and a plain ribbon store, the
// schema gates, the system button by class, broken streams, the save list, and the system
// button's popup bar through the manager's save and load passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/archive.h"
#include "platform/memfile.h"
#include "tests/common/blank_ribbon_paint_manager.h"
#include "tests/toolkit/commandbars/host/persistence_driver.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/ribbon/host/ribbon_host.h"
#include "toolkit/base/prop_exchange.h"
#include "toolkit/commandbars/command_bar_save_list.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/control_button.h"
#include "toolkit/commandbars/control_popup.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/popup_bar.h"
#include "toolkit/commandbars/tool_bar.h"
#include "toolkit/ribbon/ribbon_backstage_view.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_controls.h"
#include "toolkit/ribbon/ribbon_group.h"
#include "toolkit/ribbon/ribbon_groups.h"
#include "toolkit/ribbon/ribbon_system_button.h"
#include "toolkit/ribbon/ribbon_tab.h"

namespace
{
std::vector<BYTE> Save(CQTKRibbonBar* pRibbon, CommandBarsExchangeParam* pParam, int nSchema = QTK_PX_SCHEMA_CURRENT)
{
    CMemFile file(1024);
    {
        CArchive ar(&file, CArchive::store);
        CQTKPropExchangeArchive* px = new CQTKPropExchangeArchive(&ar);
        px->SetSchema(nSchema);
        px->m_pContext = pParam;
        pRibbon->DoPropExchange(px);
        px->InternalRelease();
        ar.Close();
    }
    const BYTE* data = file.GetBuffer();
    return std::vector<BYTE>(data, data + file.GetLength());
}

// The archive exception's cause, or -1 when the load went through.
int Load(CQTKRibbonBar* pRibbon, std::vector<BYTE> bytes, CommandBarsExchangeParam* pParam,
         int nSchema = QTK_PX_SCHEMA_CURRENT)
{
    if (bytes.empty())
        bytes.push_back(0);
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    CQTKPropExchangeArchive* px = new CQTKPropExchangeArchive(&ar);
    px->SetSchema(nSchema);
    px->m_pContext = pParam;
    int cause = -1;
    try {
        pRibbon->DoPropExchange(px);
    } catch (CArchiveException* e) {
        cause = e->m_cause;
        e->Delete();
    }
    px->InternalRelease();
    return cause;
}

CQTKControl* GiveSystemButton(CQTKRibbonBar* pRibbon, CQTKControl* pButton, LPCWSTR lpszCaption)
{
    pButton->Caption = lpszCaption;
    pRibbon->GetControls()->InsertControl(pButton, 0);
    pRibbon->m_pSystemButton = pButton;
    return pButton;
}

CQTKRibbonTab* AddTab(CQTKRibbonBar* pRibbon, LPCWSTR lpszCaption)
{
    CQTKRibbonControlTab* pStrip = pRibbon->GetControlTab();
    CQTKRibbonTab* pTab = new CQTKRibbonTab();
    pTab->m_strCaption = lpszCaption;
    pTab->m_pRibbonBar = pRibbon;
    pTab->m_pParent = pRibbon;
    pStrip->InsertItemAt(pStrip->GetItemCount(), pTab);
    return pTab;
}

std::vector<int> QuickAccessIds(CQTKRibbonBar* pRibbon)
{
    std::vector<int> ids;
    CQTKRibbonQuickAccessControls* pList = pRibbon->GetQuickAccessControls();
    for (int i = 0; i < pList->GetCount(); ++i)
        ids.push_back(pList->ControlAt(i)->GetID());
    return ids;
}

// Tabs, then per tab "caption:group ids(control ids)".
std::string Layout(CQTKRibbonBar* pRibbon)
{
    std::string text;
    CQTKRibbonControlTab* pStrip = pRibbon->GetControlTab();
    for (int t = 0; t < pStrip->GetItemCount(); ++t) {
        CQTKRibbonTab* pTab = pStrip->ItemAt(t);
        for (LPCWSTR p = pTab->m_strCaption; *p; ++p)
            text += static_cast<char>(*p);
        text += ":";
        CQTKRibbonGroups* pGroups = pTab->GetGroups();
        for (int g = 0; g < pGroups->GetCount(); ++g) {
            CQTKRibbonGroup* pGroup = pGroups->GetAt(g);
            text += std::to_string(pGroup->Id) + "(";
            for (int c = 0; c < pGroup->GetCount(); ++c)
                text += std::to_string(pGroup->GetAt(c)->GetID()) + " ";
            text += ")";
        }
        text += ";";
    }
    return text;
}

// Everything the ribbon points at is one of its own controls: the system button at index 0, the
// quick-access controls and the group controls in the bar's collection with the bar as parent.
void ExpectConsistent(CQTKRibbonBar* pRibbon, const std::string& label)
{
    CQTKControls* pControls = pRibbon->GetControls();
    auto isMember = [pControls](CQTKControl* pControl) {
        for (int i = 0; i < pControls->GetCount(); ++i)
            if (pControls->ControlAt(i) == pControl)
                return true;
        return false;
    };
    if (CQTKControl* pButton = pRibbon->GetSystemButton()) {
        EXPECT_EQ(pButton, pControls->ControlAt(0)) << label;
        EXPECT_EQ(pRibbon, pButton->GetParent()) << label;
    }
    CQTKRibbonQuickAccessControls* pList = pRibbon->GetQuickAccessControls();
    for (int i = 0; i < pList->GetCount(); ++i)
        EXPECT_TRUE(isMember(pList->ControlAt(i))) << label << " quick access " << i;
    CQTKRibbonControlTab* pStrip = pRibbon->GetControlTab();
    for (int t = 0; t < pStrip->GetItemCount(); ++t) {
        CQTKRibbonGroups* pGroups = pStrip->ItemAt(t)->GetGroups();
        for (int g = 0; g < pGroups->GetCount(); ++g)
            for (int c = 0; c < pGroups->GetAt(g)->GetCount(); ++c)
                EXPECT_TRUE(isMember(pGroups->GetAt(g)->GetAt(c))) << label << " group control";
    }
}

class RibbonPersistTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_host.UseRibbonPaintManager(new CQTKBlankRibbonPaintManager(m_host.m_host.m_pPaintManager));
        ASSERT_TRUE(m_host.Create(CRect(20, 20, 820, 520), FALSE));
        m_param.CommandBars = &m_host.Manager();
    }
    void TearDown() override
    {
        for (CQTKRibbonBar* pRibbon : m_made)
            pRibbon->InternalRelease();
    }

    // A windowless ribbon of the host's manager, released with the fixture.
    CQTKRibbonBar* MakeRibbon()
    {
        CQTKRibbonBar* pRibbon = new CQTKRibbonBar();
        pRibbon->CommandBars = &m_host.Manager();
        m_made.push_back(pRibbon);
        return pRibbon;
    }

    // Two tabs with groups and controls, a system button, two quick-access controls, minimised
    // and the toolbar below.
    CQTKRibbonBar* MakeFilledRibbon(BOOL bCustomizable)
    {
        CQTKRibbonBar* pRibbon = MakeRibbon();
        pRibbon->Customizable = bCustomizable;
        int nId = 100;
        for (LPCWSTR caption : {L"Home", L"Insert"}) {
            CQTKRibbonTab* pTab = AddTab(pRibbon, caption);
            for (int g = 0; g < 2; ++g) {
                CQTKRibbonGroup* pGroup = new CQTKRibbonGroup();
                pGroup->Id = ++nId;
                pTab->GetGroups()->InsertAt(g, pGroup);
                CQTKControlButton button;
                for (int c = 0; c < 2; ++c) {
                    button.Id = ++nId;
                    pGroup->InsertCopyAt(&button, -1);
                }
            }
        }
        GiveSystemButton(pRibbon, new CQTKRibbonControlSystemButton(), L"File");
        CQTKControlButton saved;
        for (int id : {601, 602}) {
            saved.Id = id;
            pRibbon->GetQuickAccessControls()->InsertCopy(&saved, -1, FALSE);
        }
        pRibbon->m_bMinimized = TRUE;
        pRibbon->m_bShowQuickAccessBelow = TRUE;
        return pRibbon;
    }

    ribbon_host::RibbonHost m_host{6};
    CommandBarsExchangeParam m_param;
    std::vector<CQTKRibbonBar*> m_made;
};

TEST_F(RibbonPersistTest, ACustomisableRibbonComesBackWhole)
{
    CQTKRibbonBar* pSource = MakeFilledRibbon(TRUE);
    const std::string layout = Layout(pSource);
    ASSERT_EQ("Home:101(102 103 )104(105 106 );Insert:107(108 109 )110(111 112 );", layout);
    const std::vector<BYTE> bytes = Save(pSource, &m_param);
    // Stored, then gone before the load.
    m_made.clear();
    pSource->InternalRelease();

    CQTKRibbonBar* pTarget = MakeRibbon();
    ASSERT_EQ(-1, Load(pTarget, bytes, &m_param));
    EXPECT_TRUE(pTarget->IsCustomizable());
    EXPECT_TRUE(pTarget->IsRibbonMinimized());
    EXPECT_TRUE(pTarget->m_bShowQuickAccessBelow);
    EXPECT_EQ(layout, Layout(pTarget));
    EXPECT_EQ((std::vector<int>{601, 602}), QuickAccessIds(pTarget));
    ASSERT_NE(nullptr, pTarget->GetSystemButton());
    EXPECT_TRUE(pTarget->GetSystemButton()->IsKindOf(RUNTIME_CLASS(CQTKRibbonControlSystemButton)));
    EXPECT_STREQ(L"File", (LPCWSTR)pTarget->GetSystemButton()->Caption);
    ExpectConsistent(pTarget, "loaded");
}

TEST_F(RibbonPersistTest, APlainRibbonStoresOnlyItsFlagsAndTheQuickAccessControls)
{
    CQTKRibbonBar* pSource = MakeFilledRibbon(FALSE);
    const std::vector<BYTE> bytes = Save(pSource, &m_param);

    // The same four entries written one by one.
    CMemFile file(1024);
    {
        CArchive ar(&file, CArchive::store);
        CQTKPropExchangeArchive* px = new CQTKPropExchangeArchive(&ar);
        px->m_pContext = &m_param;
        BOOL below = TRUE, minimized = TRUE, customizable = FALSE;
        ExchangeBoolProperty(px, L"ShowQuickAccessBelow", &below, FALSE);
        ExchangeBoolProperty(px, L"Minimized", &minimized, FALSE);
        ExchangeBoolProperty(px, L"Customizable", &customizable, FALSE);
        CQTKPropExchangeSection section(px->GetSection(L"QuickAccessControls"));
        pSource->GetQuickAccessControls()->DoPropExchange(section.Get());
        px->InternalRelease();
        ar.Close();
    }
    EXPECT_EQ(std::vector<BYTE>(file.GetBuffer(), file.GetBuffer() + file.GetLength()), bytes);

    // Loading it keeps the target's own tabs and system button.
    CQTKRibbonBar* pTarget = MakeFilledRibbon(FALSE);
    pTarget->GetQuickAccessControls()->RemoveAllQuickAccess();
    CQTKControl* pButton = pTarget->GetSystemButton();
    const std::string layout = Layout(pTarget);
    ASSERT_EQ(-1, Load(pTarget, bytes, &m_param));
    EXPECT_EQ(layout, Layout(pTarget));
    EXPECT_EQ(pButton, pTarget->GetSystemButton());
    EXPECT_EQ((std::vector<int>{601, 602}), QuickAccessIds(pTarget));
    ExpectConsistent(pTarget, "plain");
}

TEST_F(RibbonPersistTest, OlderSchemasReadNeitherTheMinimisedStateNorTheCustomisableParts)
{
    struct Row
    {
        int schema;
        BOOL minimizedRead;
        BOOL customizableRead;
    } rows[] = {{18, FALSE, FALSE}, {19, TRUE, FALSE}, {23, TRUE, FALSE}, {45, TRUE, TRUE}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.schema);
        // Before "Customizable" was stored no ribbon was customisable: its parts never followed.
        CQTKRibbonBar* pSource = MakeFilledRibbon(row.schema > 23);
        pSource->m_bMinimized = FALSE;
        // A stored control names its class, and a class record carries the current schema: the
        // toolbar stays empty so that the rows test only what the ribbon itself gates.
        pSource->GetQuickAccessControls()->RemoveAllQuickAccess();
        const std::vector<BYTE> bytes = Save(pSource, &m_param, row.schema);

        CQTKRibbonBar* pTarget = MakeRibbon();
        AddTab(pTarget, L"Kept");
        CQTKControlButton onToolbar;
        onToolbar.Id = 699;
        pTarget->GetQuickAccessControls()->InsertCopy(&onToolbar, -1, FALSE);
        pTarget->m_bMinimized = TRUE;
        ASSERT_EQ(-1, Load(pTarget, bytes, &m_param, row.schema));
        EXPECT_EQ(!row.minimizedRead, pTarget->IsRibbonMinimized());
        EXPECT_EQ(row.customizableRead, pTarget->IsCustomizable());
        EXPECT_EQ(row.customizableRead ? Layout(pSource) : std::string("Kept:;"), Layout(pTarget));
        EXPECT_EQ(row.customizableRead, pTarget->GetSystemButton() != nullptr);
        // The quick-access section is read at every schema: it empties the target's toolbar.
        EXPECT_TRUE(QuickAccessIds(pTarget).empty());
    }
}

// Stored at an older schema with controls, each named by its class: the controls' keys follow
// the older schema and come back so, also for a second control of a class already named.
TEST_F(RibbonPersistTest, AnOlderSchemaWithControlsComesBack)
{
    struct Row
    {
        int schema;
        BOOL customizable;  // tabs, groups and system button follow only from 24 on
    } rows[] = {{18, FALSE}, {23, FALSE}, {24, TRUE}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.schema);
        CQTKRibbonBar* pSource = MakeFilledRibbon(row.customizable);
        pSource->GetQuickAccessControls()->RemoveAllQuickAccess();
        CQTKControlButton button;
        CQTKControlPopup popup;
        const struct
        {
            CQTKControl* prototype;
            int id;
            LPCWSTR caption;
        } saved[] = {{&button, 601, L"Save"}, {&popup, 602, L"Paste"}, {&button, 603, L"Undo"}, {&button, 604, L"Redo"}};
        for (const auto& control : saved) {
            control.prototype->Id = control.id;
            control.prototype->Caption = control.caption;
            pSource->GetQuickAccessControls()->InsertCopy(control.prototype, -1, FALSE);
        }
        const std::vector<BYTE> bytes = Save(pSource, &m_param, row.schema);

        CQTKRibbonBar* pTarget = MakeRibbon();
        ASSERT_EQ(-1, Load(pTarget, bytes, &m_param, row.schema));
        ASSERT_EQ((std::vector<int>{601, 602, 603, 604}), QuickAccessIds(pTarget));
        CQTKRibbonQuickAccessControls* pList = pTarget->GetQuickAccessControls();
        for (int i = 0; i < pList->GetCount(); ++i) {
            EXPECT_STREQ(saved[i].caption, (LPCWSTR)pList->ControlAt(i)->Caption) << i;
            EXPECT_EQ(saved[i].prototype->GetRuntimeClass(), pList->ControlAt(i)->GetRuntimeClass()) << i;
        }
        EXPECT_EQ(row.customizable, pTarget->IsCustomizable());
        if (row.customizable) {
            EXPECT_EQ(Layout(pSource), Layout(pTarget));
            ASSERT_NE(nullptr, pTarget->GetSystemButton());
            EXPECT_STREQ(L"File", (LPCWSTR)pTarget->GetSystemButton()->Caption);
        }
        ExpectConsistent(pTarget, "older schema");
    }
}

TEST_F(RibbonPersistTest, TheSystemButtonIsKeptWithoutOneStoredAndRefusedWhenItIsNoSystemButton)
{
    // Stored without a system button: the target keeps its own.
    CQTKRibbonBar* pWithout = MakeFilledRibbon(TRUE);
    pWithout->GetControls()->Remove(pWithout->GetSystemButton());
    ASSERT_EQ(nullptr, pWithout->GetSystemButton());
    CQTKRibbonBar* pTarget = MakeFilledRibbon(TRUE);
    CQTKControl* pOwn = pTarget->GetSystemButton();
    ASSERT_EQ(-1, Load(pTarget, Save(pWithout, &m_param), &m_param));
    EXPECT_EQ(pOwn, pTarget->GetSystemButton());
    ExpectConsistent(pTarget, "kept");

    // Stored with a plain button in its place: none, and the rest still loads.
    CQTKRibbonBar* pPlain = MakeFilledRibbon(TRUE);
    pPlain->GetControls()->Remove(pPlain->GetSystemButton());
    GiveSystemButton(pPlain, new CQTKControlButton(), L"Not a system button");
    CQTKRibbonBar* pSecond = MakeFilledRibbon(TRUE);
    pSecond->GetQuickAccessControls()->RemoveAllQuickAccess();
    ASSERT_EQ(-1, Load(pSecond, Save(pPlain, &m_param), &m_param));
    EXPECT_EQ(nullptr, pSecond->GetSystemButton());
    EXPECT_EQ(Layout(pPlain), Layout(pSecond));
    EXPECT_EQ((std::vector<int>{601, 602}), QuickAccessIds(pSecond));
    ExpectConsistent(pSecond, "refused");
}

// Wherever the stream ends, the load stops with the archive exception and the ribbon is left
// consistent, its old system button either kept or gone; what it loaded lays out within the
// ribbon's width, minimised as loaded and expanded, and paints.
TEST_F(RibbonPersistTest, ATruncatedStreamLeavesAConsistentRibbonThatLaysOutAndPaints)
{
    const std::vector<BYTE> bytes = Save(MakeFilledRibbon(TRUE), &m_param);
    ASSERT_GT(bytes.size(), 40u);
    const int kWidth = 600;
    DibCanvas canvas(kWidth, 200, RGB(1, 2, 3));
    auto layOutAndPaint = [&](CQTKRibbonBar* pRibbon, const std::string& label) {
        const CSize size = pRibbon->CalcDockingLayout(kWidth, LM_COMMIT);
        EXPECT_EQ(kWidth, size.cx) << label;
        EXPECT_GE(size.cy, 0) << label;
        if (CQTKRibbonTab* pTab = pRibbon->GetSelectedTab()) {
            CQTKRibbonGroups* pGroups = pTab->GetGroups();
            for (int g = 0; g < pGroups->GetCount(); ++g) {
                const CRect rc = pGroups->GetAt(g)->GetRect();
                EXPECT_TRUE(rc.IsRectEmpty() || (rc.top >= 0 && rc.bottom <= size.cy)) << label << " group " << g;
            }
        }
        pRibbon->DrawCommandBar(CDC::FromHandle(canvas.dc()), CRect(0, 0, kWidth, 200));
        ExpectConsistent(pRibbon, label + ", laid out");
    };
    // The whole stream first: the layout is not an empty one.
    {
        CQTKRibbonBar* pWhole = MakeRibbon();
        ASSERT_EQ(-1, Load(pWhole, bytes, &m_param));
        pWhole->SetRibbonMinimized(FALSE);
        layOutAndPaint(pWhole, "whole");
        EXPECT_TRUE(pWhole->m_bShown);
        ASSERT_NE(nullptr, pWhole->GetSelectedTab());
        EXPECT_FALSE(pWhole->GetSelectedTab()->GetGroups()->GetAt(0)->GetRect().IsRectEmpty());
    }
    // Every byte of the head (the flags and the first counts), then about 150 cuts spread over the
    // rest: each round lays out and paints twice, which under emulation and heap checking costs.
    const size_t nHead = 64, nStep = std::max<size_t>(1, bytes.size() / 150);
    for (size_t nCut = 1; nCut < bytes.size(); nCut += nCut < nHead ? 1 : nStep) {
        CQTKRibbonBar* pTarget = MakeFilledRibbon(TRUE);
        const std::string label = "cut at " + std::to_string(nCut);
        EXPECT_NE(-1, Load(pTarget, std::vector<BYTE>(bytes.begin(), bytes.begin() + nCut), &m_param)) << label;
        ExpectConsistent(pTarget, label);
        layOutAndPaint(pTarget, label + ", as loaded");
        pTarget->SetRibbonMinimized(FALSE);
        layOutAndPaint(pTarget, label + ", expanded");
        // Let go at once: hundreds of ribbons kept to the end make every heap check slower.
        ASSERT_EQ(pTarget, m_made.back());
        m_made.pop_back();
        pTarget->InternalRelease();
    }
}

TEST_F(RibbonPersistTest, APlainRibbonJoinsTheSaveListOnceWithTheBarsOfItsQuickAccessControls)
{
    CQTKRibbonBar* pRibbon = MakeFilledRibbon(FALSE);
    CQTKControlPopup popup;
    popup.Type = qtkControlPopup;
    popup.Id = 603;
    CQTKControl* pOnToolbar = pRibbon->GetQuickAccessControls()->InsertCopy(&popup, -1, FALSE);
    CQTKPopupBar* pChild = CQTKPopupBar::CreatePopupBar(&m_host.Manager());
    static_cast<CQTKControlPopup*>(pOnToolbar)->SetCommandBar(pChild);
    pChild->InternalRelease();

    const DWORD nBefore = pRibbon->InternalAddRef() - 1;
    pRibbon->InternalRelease();
    {
        CQTKCommandBarList list;
        DWORD nId = 1;
        pRibbon->GenerateSaveList(nId, &list, &m_param);
        pRibbon->GenerateSaveList(nId, &list, &m_param);
        ASSERT_EQ(2, list.GetCount());
        EXPECT_EQ(pRibbon, list.GetAt(0));
        EXPECT_EQ(pChild, list.GetAt(1));
        const DWORD nListed = pRibbon->InternalAddRef() - 1;
        pRibbon->InternalRelease();
        EXPECT_EQ(nBefore + 1, nListed);
    }
    const DWORD nAfter = pRibbon->InternalAddRef() - 1;
    pRibbon->InternalRelease();
    EXPECT_EQ(nBefore, nAfter);
}
// A customisable ribbon whose system button opens a backstage view, saved and loaded by the
// manager's passes: the view is saved as a bar of its own, and the loaded system button takes it
// back although a backstage view is no popup bar. A toolbar that a damaged save names in the
// view's place (here: the first loaded bar with the view's id) is refused.
TEST_F(RibbonPersistTest, TheLoadedSystemButtonTakesBackItsBackstageViewButNoToolbar)
{
    const UINT kViewId = 500;
    struct Case
    {
        const char* name;
        bool toolbarFirst;
    } cases[] = {{"as saved", false}, {"a toolbar named instead", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQTKRibbonBar* pRibbon = MakeFilledRibbon(TRUE);
        CQTKRibbonBackstageView* pView = new CQTKRibbonBackstageView();
        pView->BarID = kViewId;
        static_cast<CQTKControlPopup*>(pRibbon->GetSystemButton())->SetCommandBar(pView);
        pView->InternalRelease();
        CQTKToolBar* pToolBar = new CQTKToolBar();
        pToolBar->BarID = kViewId;
        std::vector<CQTKCommandBar*> bars;
        if (c.toolbarFirst)
            bars.push_back(pToolBar);
        bars.push_back(pRibbon);

        CMemFile file(1024);
        {
            CArchive ar(&file, CArchive::store);
            CQTKPropExchangeArchive* px = new CQTKPropExchangeArchive(&ar);
            bar_host::SaveBars(px, bars, &m_host.Manager());
            px->InternalRelease();
            ar.Close();
        }
        pToolBar->InternalRelease();
        std::vector<BYTE> bytes(file.GetBuffer(), file.GetBuffer() + file.GetLength());
        CMemFile input(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&input, CArchive::load);
        CQTKPropExchangeArchive* px = new CQTKPropExchangeArchive(&ar);
        std::vector<CQTKCommandBar*> loaded = bar_host::LoadBars(px, &m_host.Manager());
        px->InternalRelease();

        CQTKRibbonBar* pLoaded = nullptr;
        for (CQTKCommandBar* pBar : loaded)
            if (CQTKRibbonBar* pFound = DYNAMIC_DOWNCAST(CQTKRibbonBar, pBar))
                pLoaded = pFound;
        ASSERT_NE(nullptr, pLoaded);
        ASSERT_NE(nullptr, pLoaded->GetSystemButton());
        CQTKCommandBar* pOpens = pLoaded->GetSystemButton()->GetCommandBar();
        if (c.toolbarFirst) {
            EXPECT_EQ(nullptr, pOpens);
        } else {
            ASSERT_NE(nullptr, pOpens);
            EXPECT_TRUE(pOpens->IsKindOf(RUNTIME_CLASS(CQTKRibbonBackstageView)));
            EXPECT_NE(loaded.end(), std::find(loaded.begin(), loaded.end(), pOpens)) << "the loaded view";
        }
        bar_host::ReleaseBars(loaded);
    }
}
} // namespace
