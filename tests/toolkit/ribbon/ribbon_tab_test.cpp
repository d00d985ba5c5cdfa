// Ribbon tabs in a tab strip: reselection when the selected tab hides, upper-case captions, and
// the headers over runs of contextual tabs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/toolkit/ribbon/exchange_round_trip.h"
#include "tests/common/blank_ribbon_paint_manager.h"
#include "tests/common/tab_host.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/command_bars.h"
#include "platform/archive.h"
#include "platform/memfile.h"
#include "toolkit/base/prop_exchange.h"
#include "toolkit/base/registrations.h"
#include "toolkit/ribbon/ribbon_group.h"
#include "toolkit/ribbon/ribbon_groups.h"
#include "toolkit/ribbon/ribbon_tab.h"
#include "toolkit/themes/paint_manager.h"

namespace
{
// Each test gets a fresh theme, a blank ribbon paint manager built over it, and a 600 by 30
// in-memory tab host that draws through that manager's tab paint manager; every tab the tests add
// goes into this host.
class RibbonTabTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureToolkitServices();
        // The owner theme comes first because the ribbon paint manager is built over it, and its
        // metrics are refreshed before the host takes its tab paint manager.
        m_pOwner = CQTKPaintManager::CreateTheme(0);
        m_pRibbon = new CQTKBlankRibbonPaintManager(m_pOwner);
        m_pRibbon->RefreshMetrics();
        m_pHost = new TabHostMemory(m_pRibbon->GetTabPaintManager(), CRect(0, 0, 600, 30));
    }
    void TearDown() override
    {
        // Teardown runs in reverse order of creation: the host goes first because it uses the
        // ribbon manager's tab paint manager, then the ribbon manager, then the theme it was made
        // over.
        delete m_pHost;
        m_pRibbon->InternalRelease();
        m_pOwner->InternalRelease();
    }

    // Tabs from a compact description: caption, context colour and context caption.
    struct TabDesc
    {
        const wchar_t* caption;
        // Colour 0 is an ordinary tab, and the header cases show that a tab counts as contextual
        // only with a non-zero colour and a non-empty context caption.
        int color;
        const wchar_t* context;
    };
    // Appends the tabs at the end of the host in the order given and returns them in that order,
    // so index k in the vector is position k in the strip.
    std::vector<CQTKRibbonTab*> AddTabs(std::initializer_list<TabDesc> descs)
    {
        std::vector<CQTKRibbonTab*> tabs;
        for (const TabDesc& desc : descs) {
            CQTKRibbonTab* pTab = new CQTKRibbonTab();
            pTab->m_strCaption = desc.caption;
            pTab->ContextColor = desc.color;
            pTab->ContextCaption = desc.context;
            m_pHost->InsertItemAt(m_pHost->GetItemCount(), pTab);
            tabs.push_back(pTab);
        }
        return tabs;
    }

    CQTKPaintManager* m_pOwner = nullptr;
    CQTKBlankRibbonPaintManager* m_pRibbon = nullptr;
    TabHostMemory* m_pHost = nullptr;
};

TEST_F(RibbonTabTest, ATabMadeByClassNameIsAnEmptyRibbonTab)
{
    CRuntimeClass* pClass = CRuntimeClass::FromName("CQTKRibbonTab");
    ASSERT_NE(nullptr, pClass);
    EXPECT_EQ(QTK_SERIAL_SCHEMA, pClass->m_wSchema);
    // The tab is built through its runtime class alone, so it sits in no host, and the test
    // releases it itself at the end.
    CObject* pObject = pClass->CreateObject();
    ASSERT_NE(nullptr, pObject);
    ASSERT_TRUE(pObject->IsKindOf(RUNTIME_CLASS(CQTKRibbonTab)));
    ASSERT_TRUE(pObject->IsKindOf(RUNTIME_CLASS(CQTKTabManagerItem)));
    CQTKRibbonTab* pTab = static_cast<CQTKRibbonTab*>(pObject);
    EXPECT_EQ(0, pTab->Id);
    EXPECT_EQ(0, pTab->ContextColor);
    EXPECT_TRUE(pTab->ContextCaption.IsEmpty());
    EXPECT_TRUE(pTab->CustomizeCaption.IsEmpty());
    EXPECT_EQ(nullptr, pTab->GetRibbonBar());
    EXPECT_EQ(nullptr, pTab->GetParent());
    EXPECT_EQ(nullptr, pTab->GetContextHeader());
    pTab->InternalRelease();
}

TEST_F(RibbonTabTest, HidingTheSelectedTabSelectsTheFirstVisibleEnabledOne)
{
    std::vector<CQTKRibbonTab*> t = AddTabs({{L"A", 0, L""}, {L"B", 0, L""}, {L"C", 0, L""}, {L"D", 0, L""}});
    m_pHost->SetSelectedItem(t[2]);
    // With C selected and A disabled, hiding C skips A and lands on B, the first tab that is both
    // visible and enabled.
    t[0]->m_bEnabled = FALSE;

    t[2]->SetVisible(FALSE);
    EXPECT_FALSE(t[2]->IsVisible());
    EXPECT_EQ(t[1], m_pHost->GetSelectedItem());

    // An unselected tab hides without moving the selection.
    t[3]->SetVisible(FALSE);
    EXPECT_EQ(t[1], m_pHost->GetSelectedItem());

    // The last visible, enabled tab hides: nothing to go to, the selection stays.
    t[1]->SetVisible(FALSE);
    EXPECT_EQ(t[1], m_pHost->GetSelectedItem());

    // Setting the current value changes nothing, not even the layout.
    const int repositions = m_pHost->repositions;
    // B is already hidden and A was only disabled, never hidden, so neither call changes any
    // state; the host's repositions counter would grow with any layout pass.
    t[1]->SetVisible(FALSE);
    t[0]->SetVisible(TRUE);
    EXPECT_EQ(repositions, m_pHost->repositions);
    EXPECT_EQ(t[1], m_pHost->GetSelectedItem());
}

TEST_F(RibbonTabTest, UpperCaseCaptionsAreReadNotStored)
{
    std::vector<CQTKRibbonTab*> t = AddTabs({{L"Home", 0, L""}});
    EXPECT_EQ(CString(L"Home"), t[0]->Caption());

    CQTKCommandBars manager;
    CommandBarsOptions options;
    manager.Options = &options;
    CQTKCommandBar bar;
    bar.CommandBars = &manager;
    // Caption() finds the upper-case option through the parent bar's CommandBars and its Options,
    // and it only changes what is read: m_strCaption keeps the stored text.
    t[0]->m_pParent = &bar;
    EXPECT_EQ(CString(L"Home"), t[0]->Caption());
    options.UpperCaseMenuCaptions = TRUE;
    EXPECT_EQ(CString(L"HOME"), t[0]->Caption());
    EXPECT_EQ(CString(L"Home"), t[0]->m_strCaption);

    // Without a parent there is no options object to consult, so the stored caption comes back
    // even though the option is still on.
    t[0]->m_pParent = nullptr;
    EXPECT_EQ(CString(L"Home"), t[0]->Caption());
    // These links point at the stack objects above, and they are cleared before those objects are
    // destroyed.
    bar.CommandBars = nullptr;
    manager.Options = nullptr;
}

TEST_F(RibbonTabTest, ACopyTakesTheTabsContentAndItsSelectionOnlyInsideAStrip)
{
    std::vector<CQTKRibbonTab*> t = AddTabs({{L"Design", 4, L"Table Tools"}, {L"Other", 0, L""}});
    CQTKRibbonTab* pSource = t[0];
    pSource->Id = 77;
    pSource->m_strToolTip = L"Table design";
    pSource->CustomizeCaption = L"Design (table)";
    pSource->m_strKeyboardTip = L"JT";
    m_pHost->SetSelectedItem(pSource);

    CQTKRibbonTab* pLoose = new CQTKRibbonTab();
    pLoose->m_bVisible = TRUE;
    // The source is hidden and the target visible before the copy, so the hidden result proves
    // that visibility is copied and not left as it was.
    pSource->m_bVisible = FALSE;
    pLoose->Copy(pSource);
    EXPECT_EQ(CString(L"Design"), pLoose->m_strCaption);
    EXPECT_EQ(4, pLoose->ContextColor);
    EXPECT_EQ(CString(L"Table Tools"), pLoose->ContextCaption);
    EXPECT_EQ(77, pLoose->Id);
    EXPECT_FALSE(pLoose->IsVisible());
    EXPECT_EQ(CString(L"Table design"), pLoose->m_strToolTip);
    // The customize caption and the keyboard tip are not carried by Copy; the tooltip is.
    EXPECT_TRUE(pLoose->CustomizeCaption.IsEmpty());
    EXPECT_TRUE(pLoose->m_strKeyboardTip.IsEmpty());
    // The copy sits in no strip, so the selection stays on the source.
    EXPECT_EQ(pSource, m_pHost->GetSelectedItem());
    pLoose->InternalRelease();

    // Inside a strip the copy of the selected tab becomes the selected one.
    pSource->m_bVisible = TRUE;
    t[1]->Copy(pSource);
    EXPECT_EQ(t[1], m_pHost->GetSelectedItem());
    // A copy from an unselected tab leaves the selection where it is.
    std::vector<CQTKRibbonTab*> more = AddTabs({{L"More", 0, L""}});
    // After the copy above, t[1] holds the selection and pSource no longer does, so this copy
    // comes from an unselected tab.
    more[0]->Copy(pSource);
    EXPECT_EQ(t[1], m_pHost->GetSelectedItem());
}

// A copied tab's groups belong to the copy: each names the copy as its tab, never the source, whose
// groups may go first (a ribbon copied from its own clone deletes them). A group copied into no tab's
// groups, as a group popup copies the group it shows, names the source's tab, which it stands for.
TEST_F(RibbonTabTest, ACopiedTabsGroupsNameTheCopyAndALooseCopyTheSourcesTab)
{
    std::vector<CQTKRibbonTab*> t = AddTabs({{L"Home", 0, L""}, {L"Copy", 0, L""}});
    for (const wchar_t* caption : {L"Clipboard", L"Font"}) {
        CQTKRibbonGroup* pGroup = new CQTKRibbonGroup();
        pGroup->Caption = caption;
        // Each group is appended, so the source's groups are Clipboard then Font and the copy's
        // groups keep that order.
        t[0]->GetGroups()->InsertAt(t[0]->GetGroups()->GetCount(), pGroup);
    }
    t[1]->Copy(t[0]);
    ASSERT_EQ(2, t[1]->GetGroups()->GetCount());
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        CQTKRibbonGroup* pCopy = t[1]->GetGroups()->GetAt(i);
        EXPECT_NE(t[0]->GetGroups()->GetAt(i), pCopy);
        EXPECT_EQ(t[0]->GetGroups()->GetAt(i)->Caption, pCopy->Caption);
        // The copy's group points back at the copy's groups collection and tab, while the source's
        // group keeps pointing at the source.
        EXPECT_EQ(t[1]->GetGroups(), pCopy->GetGroups());
        EXPECT_EQ(t[1], pCopy->GetTab());
        EXPECT_EQ(t[0], t[0]->GetGroups()->GetAt(i)->GetTab()) << "the copy changed the source";
    }

    CQTKRibbonGroup* pLoose = new CQTKRibbonGroup();
    // This group is copied into no tab's groups, so it keeps naming t[0], the tab of the group it
    // copies.
    pLoose->Copy(t[0]->GetGroups()->GetAt(1));
    EXPECT_EQ(CString(L"Font"), pLoose->Caption);
    EXPECT_EQ(t[0], pLoose->GetTab());
    pLoose->InternalRelease();
}

// The headers built over tabs laid side by side, 50 pixels each, under a caption row 0..30.
struct HeaderRun
{
    // Indices in the tab vector of a header's first and last tab; either stays -1 when that tab is
    // not in the vector.
    int first, last;
};
// Turns each header into the vector indices of its first and last tab by comparing pointers,
// keeping the headers' order, so the test can compare runs as plain pairs.
std::vector<HeaderRun> Runs(const CQTKRibbonTabContextHeaders& headers, const std::vector<CQTKRibbonTab*>& tabs)
{
    std::vector<HeaderRun> runs;
    for (int i = 0; i < headers.GetSize(); ++i) {
        const CQTKRibbonTabContextHeader* pHeader = headers.GetAt(i);
        HeaderRun run = {-1, -1};
        for (int k = 0; k < (int)tabs.size(); ++k) {
            if (tabs[k] == pHeader->m_pFirstTab)
                run.first = k;
            if (tabs[k] == pHeader->m_pLastTab)
                run.last = k;
        }
        runs.push_back(run);
    }
    return runs;
}
// Equality and PrintTo let gtest compare vectors of runs and print a failing one as "first..last".
bool operator==(const HeaderRun& a, const HeaderRun& b) { return a.first == b.first && a.last == b.last; }
void PrintTo(const HeaderRun& r, std::ostream* os) { *os << r.first << ".." << r.last; }

TEST_F(RibbonTabTest, ContextualTabsShareAHeaderPerRunOfColourAndCaption)
{
    const struct
    {
        const char* name;
        std::vector<TabDesc> tabs;
        std::vector<int> hidden;
        std::vector<HeaderRun> runs;
    } rows[] = {
        {"an ordinary tab ends a run",
         {{L"A", 1, L"Table"}, {L"B", 1, L"Table"}, {L"C", 0, L""}, {L"D", 1, L"Table"}}, {}, {{0, 1}, {3, 3}}},
        {"a hidden tab does not split a run",
         {{L"A", 2, L"Chart"}, {L"B", 0, L""}, {L"C", 2, L"Chart"}}, {1}, {{0, 2}}},
        {"captions compare case-sensitively",
         {{L"A", 3, L"Table"}, {L"B", 3, L"table"}}, {}, {{0, 0}, {1, 1}}},
        {"a colour change starts a new header",
         {{L"A", 3, L"Table"}, {L"B", 4, L"Table"}}, {}, {{0, 0}, {1, 1}}},
        {"a colour without caption is no context",
         {{L"A", 5, L""}, {L"B", 5, L"Pic"}, {L"C", 0, L"Pic"}}, {}, {{1, 1}}},
        {"a hidden contextual tab gets no header",
         {{L"A", 6, L"X"}, {L"B", 0, L""}}, {0}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        m_pHost->DeleteAllItems();
        std::vector<CQTKRibbonTab*> tabs;
        for (const TabDesc& desc : row.tabs)
            tabs.push_back(AddTabs({desc})[0]);
        // Tab k spans x from 10 + 50k to 60 + 50k in the row y 32..54, for example 10..60 for the
        // first tab and 60..110 for the second.
        for (int i = 0; i < (int)tabs.size(); ++i)
            tabs[i]->SetItemRect(10 + 50 * i, 32, 60 + 50 * i, 54);
        // Visibility is cleared on the field directly, not through SetVisible, so no reselection
        // or relayout happens before the headers are built.
        for (int i : row.hidden)
            tabs[i]->m_bVisible = FALSE;

        CQTKRibbonTabContextHeaders headers;
        headers.BuildFromTabs(m_pHost, CRect(0, 0, 600, 30));
        EXPECT_EQ(row.runs, Runs(headers, tabs));
        for (int i = 0; i < headers.GetSize(); ++i) {
            const CQTKRibbonTabContextHeader* pHeader = headers.GetAt(i);
            // A header spans from its first tab's left edge to its last tab's right edge, from y 4
            // down to the caption row's bottom at 30; the first run of the first case gives (10,
            // 4, 110, 30).
            EXPECT_EQ(CRect(pHeader->m_pFirstTab->GetRect().left, 4, pHeader->m_pLastTab->GetRect().right, 30),
                      pHeader->m_rcRect);
            EXPECT_EQ(pHeader->m_pFirstTab->ContextCaption, pHeader->m_strCaption);
            EXPECT_EQ(pHeader->m_pFirstTab->ContextColor, pHeader->m_nColor);
        }
        // Every tab links to the header covering it, and only those.
        for (CQTKRibbonTab* pTab : tabs) {
            // The expected link is the header of the run that covers the tab, taken from the run's
            // first tab, and only for a visible tab; a hidden tab inside a run expects none.
            const CQTKRibbonTabContextHeader* pCovering = nullptr;
            for (const HeaderRun& run : Runs(headers, tabs))
                for (int k = run.first; k <= run.last; ++k)
                    if (tabs[k] == pTab && tabs[k]->IsVisible())
                        pCovering = tabs[run.first]->GetContextHeader();
            EXPECT_EQ(pCovering, pTab->GetContextHeader());
        }
    }
}

TEST_F(RibbonTabTest, HeadersAreFoundByPointAndRebuiltFromScratch)
{
    std::vector<CQTKRibbonTab*> t =
        AddTabs({{L"A", 1, L"One"}, {L"B", 0, L""}, {L"C", 2, L"Two"}, {L"D", 2, L"Two"}});
    // Tabs span 0..50, 50..100, 100..150 and 150..200, so the headers are A over 0..50 and C with
    // D over 100..200, in the band y 4..30.
    for (int i = 0; i < 4; ++i)
        t[i]->SetItemRect(50 * i, 32, 50 * i + 50, 54);
    CQTKRibbonTabContextHeaders headers;
    headers.BuildFromTabs(m_pHost, CRect(0, 0, 400, 30));
    ASSERT_EQ(2, headers.GetSize());
    EXPECT_EQ(headers.GetAt(0), headers.HitTest(CPoint(10, 10)));
    EXPECT_EQ(headers.GetAt(1), headers.HitTest(CPoint(150, 29)));
    // The point sits on the header's top edge and inside its right edge, and it still hits.
    EXPECT_EQ(headers.GetAt(1), headers.HitTest(CPoint(199, 4)));
    EXPECT_EQ(nullptr, headers.HitTest(CPoint(75, 10)));    // over the ordinary tab
    EXPECT_EQ(nullptr, headers.HitTest(CPoint(10, 2)));     // above the header band
    EXPECT_EQ(nullptr, headers.HitTest(CPoint(10, 40)));    // in the tab row

    // The context changes: the old headers go and the links follow the new ones.
    t[1]->ContextColor = 1;
    t[1]->ContextCaption = L"One";
    headers.BuildFromTabs(m_pHost, CRect(0, 0, 400, 30));
    ASSERT_EQ(2, headers.GetSize());
    EXPECT_EQ(t[1], headers.GetAt(0)->m_pLastTab);
    EXPECT_EQ(headers.GetAt(0), t[1]->GetContextHeader());
    EXPECT_EQ(CRect(0, 4, 100, 30), headers.GetAt(0)->m_rcRect);

    headers.RemoveAll();
    EXPECT_EQ(0, headers.GetSize());
    EXPECT_EQ(nullptr, headers.HitTest(CPoint(10, 10)));
}
} // namespace

// ---- Persistence ------------------------------------------------------------------------------

namespace
{
TEST_F(RibbonTabTest, ATabRoundTripsItsKeysAndItsSelection)
{
    std::vector<CQTKRibbonTab*> t = AddTabs({{L"Home", 0, L""}, {L"Design", 5, L"Table Tools"}, {L"Target", 0, L""}});
    CQTKRibbonTab* pSource = t[1];
    pSource->m_strToolTip = L"Design the table";
    pSource->Id = 4711;
    pSource->CustomizeCaption = L"Table design";
    pSource->m_strKeyboardTip = L"JT";
    m_pHost->SetSelectedItem(pSource);
    // LoadByExchange gives -1 when the load succeeds, otherwise the archive exception's cause, as
    // the truncation test checks; both calls use schema 45.
    const std::vector<BYTE> bytes = SaveByExchange(pSource, 45);

    CQTKRibbonTab* pTarget = t[2];
    ASSERT_EQ(-1, LoadByExchange(pTarget, bytes, 45));
    EXPECT_EQ(CString(L"Design"), pTarget->m_strCaption);
    EXPECT_EQ(CString(L"Design the table"), pTarget->m_strToolTip);
    EXPECT_EQ(5, pTarget->ContextColor);
    EXPECT_EQ(CString(L"Table Tools"), pTarget->ContextCaption);
    EXPECT_EQ(4711, pTarget->Id);
    EXPECT_TRUE(pTarget->IsVisible());
    EXPECT_EQ(CString(L"Table design"), pTarget->CustomizeCaption);
    // The keyboard tip is not carried over in the exchange, while the customize caption is.
    EXPECT_TRUE(pTarget->m_strKeyboardTip.IsEmpty());
    // Loading "Selected" selects.
    EXPECT_EQ(pTarget, m_pHost->GetSelectedItem());

    // Storing writes the state at the time: a hidden, unselected tab reads back as such.
    t[0]->m_bVisible = FALSE;
    // t[0] is saved while hidden and unselected, and loading it into t[1] leaves the selection on
    // pTarget.
    ASSERT_EQ(-1, LoadByExchange(t[1], SaveByExchange(t[0], 45), 45));
    EXPECT_EQ(CString(L"Home"), t[1]->m_strCaption);
    EXPECT_FALSE(t[1]->IsVisible());
    EXPECT_EQ(0, t[1]->ContextColor);
    EXPECT_EQ(pTarget, m_pHost->GetSelectedItem());
}

TEST_F(RibbonTabTest, BelowSchema42TheCustomizeCaptionIsNeitherWrittenNorRead)
{
    std::vector<CQTKRibbonTab*> t = AddTabs({{L"Review", 0, L""}, {L"Target", 0, L""}});
    t[0]->CustomizeCaption = L"Reviewing";
    const std::vector<BYTE> old = SaveByExchange(t[0], 41);
    const std::vector<BYTE> current = SaveByExchange(t[0], 42);
    // The schema 41 stream comes out shorter because it leaves out the customize caption.
    EXPECT_LT(old.size(), current.size());

    t[1]->CustomizeCaption = L"kept";
    // Loading the old stream leaves the target's own customize caption in place, since nothing for
    // it is read.
    ASSERT_EQ(-1, LoadByExchange(t[1], old, 41));
    EXPECT_EQ(CString(L"Review"), t[1]->m_strCaption);
    EXPECT_EQ(CString(L"kept"), t[1]->CustomizeCaption);
    ASSERT_EQ(-1, LoadByExchange(t[1], current, 42));
    EXPECT_EQ(CString(L"Reviewing"), t[1]->CustomizeCaption);
}

TEST_F(RibbonTabTest, ATruncatedTabEndsWithTheArchiveException)
{
    std::vector<CQTKRibbonTab*> t = AddTabs({{L"View", 3, L"Picture"}, {L"Target", 0, L""}});
    std::vector<BYTE> bytes = SaveByExchange(t[0], 45);
    ASSERT_GT(bytes.size(), 8u);
    // Cutting the stream in half makes the load run out of bytes partway through the tab, and that
    // ends in endOfFile.
    bytes.resize(bytes.size() / 2);
    EXPECT_EQ(CArchiveException::endOfFile, LoadByExchange(t[1], bytes, 45));
}
} // namespace
