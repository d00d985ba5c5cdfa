// The sizes a ribbon group keeps from one layout pass to the next: a pass measures only what
// changed since the last one, and whatever a size depends on, when it changes, makes the control
// be measured afresh. The buttons measure through the real paint manager and count the calls.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "tests/common/blank_ribbon_paint_manager.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/commandbars/control_button.h"
#include "toolkit/commandbars/tool_bar.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_group.h"
#include "toolkit/ribbon/ribbon_groups.h"
#include "toolkit/ribbon/ribbon_tab.h"
#include "toolkit/themes/paint_manager.h"

// A button measured by the paint manager, counting how often; Tag 1 gives it a large icon.
class CCountingButton : public CQTKControlButton
{
    DECLARE_DYNCREATE(CCountingButton)
public:
    CSize MeasureSize(CDC* pDC) override
    {
        ++s_nMeasured;
        return CQTKControlButton::MeasureSize(pDC);
    }
    CQTKImageManagerIcon* GetImage(int) override
    {
        static CQTKImageManagerIcon* s_pIcon = new CQTKImageManagerIcon(1, 32, 32, nullptr);
        return Tag == 1 ? s_pIcon : nullptr;
    }
    static int s_nMeasured;
};
IMPLEMENT_DYNCREATE(CCountingButton, CQTKControlButton)
int CCountingButton::s_nMeasured = 0;

namespace
{
class CFixedRibbon : public CQTKRibbonBar
{
public:
    int GetGroupsHeight() override { return m_nGroupsHeight; }
    int m_nGroupsHeight = 0;
};

class RibbonMeasureCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureToolkitServices();
        m_pPaint = CQTKPaintManager::CreateTheme(0);
        m_pPaint->RefreshMetrics();
        m_pRibbonPaint = new CQTKBlankRibbonPaintManager(m_pPaint);
        m_pRibbonPaint->RefreshMetrics();
        m_pRibbonPaint->GroupSpacing = 0;
        m_pPaint->m_pRibbonPaintManager = m_pRibbonPaint;

        m_pRibbon = new CFixedRibbon();
        m_pRibbon->SetPaintManager(m_pPaint);
        // Three rows of 22-high controls.
        m_pRibbon->m_nGroupsHeight = m_pRibbonPaint->GroupCaptionHeight + 76;
        m_pHost = new CQTKToolBar();
        m_pHost->SetPaintManager(m_pPaint);
        m_pHost->ButtonSize = CSize(22, 22);
        m_pTab = new CQTKRibbonTab();
        m_pTab->m_pRibbonBar = m_pRibbon;
        m_pTab->m_pParent = m_pHost;
        m_hdc = ::CreateCompatibleDC(nullptr);
        m_dc.Attach(m_hdc);
    }
    void TearDown() override
    {
        m_dc.Detach();
        ::DeleteDC(m_hdc);
        m_pTab->OnRemoved();
        delete m_pTab;
        m_pHost->InternalRelease();
        m_pRibbon->InternalRelease();
        m_pPaint->m_pRibbonPaintManager = nullptr;
        m_pRibbonPaint->InternalRelease();
        m_pPaint->InternalRelease();
    }

    CQTKRibbonGroups* Groups() { return m_pTab->GetGroups(); }

    CQTKRibbonGroup* AddGroup(const std::vector<const wchar_t*>& captions)
    {
        CQTKRibbonGroup* pGroup = new CQTKRibbonGroup();
        Groups()->InsertAt(Groups()->GetCount(), pGroup);
        int nId = 100;
        for (const wchar_t* caption : captions) {
            CCountingButton source;
            source.Caption = caption;
            source.Id = ++nId;
            EXPECT_NE(nullptr, pGroup->InsertCopyAt(&source, -1));
        }
        return pGroup;
    }

public:
    // One layout pass of the tab's groups; the number of sizes it asked the controls for.
    int Pass(int nWidth)
    {
        CCountingButton::s_nMeasured = 0;
        Groups()->Layout(&m_dc, nWidth, 0, CRect(0, 0, 0, 0));
        return CCountingButton::s_nMeasured;
    }

protected:

    // Every control of the group sits as wide and high as measuring it now gives.
    void ExpectFreshSizes(CQTKRibbonGroup* pGroup)
    {
        for (int i = 0; i < pGroup->GetCount(); ++i) {
            CQTKControl* pControl = pGroup->GetAt(i);
            if (!pControl->IsVisible())
                continue;
            const CSize fresh = pControl->CQTKControl::MeasureSize(&m_dc);
            EXPECT_EQ(fresh, pControl->GetRect().Size()) << "control " << i;
        }
    }

public:
    // Read by the change rows, which run outside the fixture's members.
    CQTKPaintManager* m_pPaint = nullptr;
    CQTKBlankRibbonPaintManager* m_pRibbonPaint = nullptr;
    CFixedRibbon* m_pRibbon = nullptr;
    CQTKToolBar* m_pHost = nullptr;
    CQTKRibbonTab* m_pTab = nullptr;
    HDC m_hdc = nullptr;
    CDC m_dc;
};

TEST_F(RibbonMeasureCacheTest, WhatChangedBetweenPassesIsMeasuredAfresh)
{
    // Three medium buttons stacked in one column; the change is made between two passes at a
    // width where everything fits.
    struct Row
    {
        const char* name;
        std::function<void(RibbonMeasureCacheTest&, CQTKRibbonGroup*)> change;
        int nMeasured;  // in the pass after the change
    };
    const Row rows[] = {
        {"nothing", [](RibbonMeasureCacheTest&, CQTKRibbonGroup*) {}, 0},
        {"a caption", [](RibbonMeasureCacheTest&, CQTKRibbonGroup* g) { g->GetAt(1)->Caption = L"Copy as a picture"; },
         1},
        {"a custom caption",
         [](RibbonMeasureCacheTest&, CQTKRibbonGroup* g) { g->GetAt(2)->CustomCaption = L"Paste everything"; }, 1},
        {"a style of its own", [](RibbonMeasureCacheTest&, CQTKRibbonGroup* g) { g->GetAt(0)->Style = qtkButtonIcon; },
         1},
        {"a fixed width", [](RibbonMeasureCacheTest&, CQTKRibbonGroup* g) { g->GetAt(0)->Width = 90; }, 1},
        {"a large icon that turns the button large",
         [](RibbonMeasureCacheTest&, CQTKRibbonGroup* g) { g->GetAt(2)->Tag = 1; }, 1},
        {"a control's icon size",
         [](RibbonMeasureCacheTest&, CQTKRibbonGroup* g) { g->GetAt(1)->IconSize = CSize(24, 24); }, 1},
        {"the bar's button size",
         [](RibbonMeasureCacheTest& t, CQTKRibbonGroup*) { t.m_pHost->ButtonSize = CSize(26, 26); }, 3},
        {"the paint manager's font", [](RibbonMeasureCacheTest& t, CQTKRibbonGroup*) { t.m_pPaint->SetFontHeight(22); },
         3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CQTKRibbonGroup* pGroup = AddGroup({L"Cut", L"Copy", L"Paste"});
        EXPECT_EQ(3, Pass(1000)) << "the first pass measures every control";
        ExpectFreshSizes(pGroup);
        row.change(*this, pGroup);
        EXPECT_EQ(row.nMeasured, Pass(1000));
        ExpectFreshSizes(pGroup);
        EXPECT_EQ(0, Pass(1000)) << "and nothing the pass after";
        Groups()->RemoveAll();
        m_pHost->ButtonSize = CSize(22, 22);
        m_pPaint->SetFontHeight(0);
    }
}

TEST_F(RibbonMeasureCacheTest, TheSurroundingsOfAPassForgetEverySize)
{
    CQTKRibbonGroup* pGroup = AddGroup({L"Cut", L"Copy", L"Paste"});
    ASSERT_EQ(3, Pass(1000));

    // Another font in the measuring device context.
    HFONT hFont = ::CreateFontW(-19, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
    HGDIOBJ hOld = ::SelectObject(m_hdc, hFont);
    EXPECT_EQ(3, Pass(1000)) << "device context font";
    ::SelectObject(m_hdc, hOld);
    ::DeleteObject(hFont);
    EXPECT_EQ(3, Pass(1000)) << "and back";

    {
        ScopedDpi dpi(144);
        EXPECT_EQ(3, Pass(1000)) << "144 dpi";
        ExpectFreshSizes(pGroup);
    }
    EXPECT_EQ(3, Pass(1000)) << "back at the old resolution";
    ExpectFreshSizes(pGroup);
}

TEST_F(RibbonMeasureCacheTest, ANarrowingRowMeasuresEachStyleOnce)
{
    // Three large buttons and four medium ones. One pixel less than the group needs turns the
    // large run medium: sizes the wide pass never asked for.
    CQTKRibbonGroup* pGroup = AddGroup({L"Cut", L"Copy", L"Paste", L"Undo", L"Redo", L"Find", L"Replace"});
    for (int i = 0; i < 3; ++i)
        pGroup->GetAt(i)->Tag = 1;
    EXPECT_EQ(7, Pass(2000));
    const int nWide = pGroup->GetRect().Width() - DpiScaleHorizontal(5);
    std::vector<CRect> wide;
    for (int i = 0; i < pGroup->GetCount(); ++i)
        wide.push_back(pGroup->GetAt(i)->GetRect());

    EXPECT_EQ(3, Pass(nWide - 1)) << "the three buttons in their medium style";
    EXPECT_FALSE(pGroup->IsReduced());
    ExpectFreshSizes(pGroup);
    std::vector<CRect> narrow;
    for (int i = 0; i < pGroup->GetCount(); ++i)
        narrow.push_back(pGroup->GetAt(i)->GetRect());
    EXPECT_NE(wide, narrow);

    // Back and forth: every size is known, and the places are those of the first passes.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(0, Pass(2000));
        for (int i = 0; i < pGroup->GetCount(); ++i)
            EXPECT_EQ(wide[i], pGroup->GetAt(i)->GetRect()) << i;
        EXPECT_EQ(0, Pass(nWide - 1));
        for (int i = 0; i < pGroup->GetCount(); ++i)
            EXPECT_EQ(narrow[i], pGroup->GetAt(i)->GetRect()) << i;
    }
}

TEST_F(RibbonMeasureCacheTest, AKeptCaptionWidthFollowsTheCaptionTheFontAndTheOptionButton)
{
    // One short button under a long caption: the caption decides the group's width. After each
    // change the group that kept its caption's width is exactly as wide as one made afresh.
    struct Row
    {
        const char* name;
        std::function<void(RibbonMeasureCacheTest&, CQTKRibbonGroup*)> change;
    };
    const auto ribbonFont = [](RibbonMeasureCacheTest& t, int nHeight) {
        LOGFONTW lf = {};
        ::GetObjectW(static_cast<HFONT>(t.m_pRibbonPaint->RibbonFont), sizeof(lf), &lf);
        lf.lfHeight = nHeight;
        ASSERT_TRUE(t.m_pRibbonPaint->RibbonFont.SetCustomFont(&lf));
    };
    const Row rows[] = {
        {"a longer caption",
         [](RibbonMeasureCacheTest&, CQTKRibbonGroup* g) { g->Caption = L"Clipboard and the things it holds now"; }},
        {"another caption of the same length",
         [](RibbonMeasureCacheTest&, CQTKRibbonGroup* g) { g->Caption = L"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"; }},
        {"a larger ribbon font", [&](RibbonMeasureCacheTest& t, CQTKRibbonGroup*) { ribbonFont(t, -24); }},
        {"the ribbon font made again smaller",
         [&](RibbonMeasureCacheTest& t, CQTKRibbonGroup*) {
             ribbonFont(t, -24);
             t.Pass(2000);
             ribbonFont(t, -9);
         }},
        {"the option button", [](RibbonMeasureCacheTest&, CQTKRibbonGroup* g) { g->ShowOptionButton = TRUE; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CQTKRibbonGroup* pKept = AddGroup({L"Cut"});
        pKept->Caption = L"Clipboard and the things it holds";
        Pass(2000);
        const int nBefore = pKept->GetRect().Width();
        Pass(2000);
        ASSERT_EQ(nBefore, pKept->GetRect().Width()) << "the same when nothing changed";

        row.change(*this, pKept);
        CQTKRibbonGroup* pFresh = AddGroup({L"Cut"});
        pFresh->Caption = pKept->Caption;
        pFresh->ShowOptionButton = pKept->ShowOptionButton;
        Pass(2000);
        EXPECT_NE(nBefore, pFresh->GetRect().Width()) << "the change makes the caption another width";
        EXPECT_EQ(pFresh->GetRect().Width(), pKept->GetRect().Width());

        Groups()->RemoveAll();
        m_pRibbonPaint->RibbonFont.SetStandardFont();
        m_pRibbonPaint->RefreshMetrics();
    }
}

TEST_F(RibbonMeasureCacheTest, ARowLaidOutAtWidthAfterWidthMatchesARowLaidOutAfreshAtEach)
{
    // Everything a row keeps from one layout to the next (sizes per style, caption widths, the
    // refused reduction levels of a pass) must leave the result as a first layout gives it: the
    // row goes down to where its groups collapse and back up, and at each width a second tab
    // gets the same groups made afresh.
    const auto build = [this](CQTKRibbonTab* pTab) {
        CQTKRibbonGroups* pGroups = pTab->GetGroups();
        const struct
        {
            const wchar_t* caption;
            int nLarge;
            int nControls;
            int nBreakAt;
            BOOL bOption;
        } groups[] = {
            {L"Clipboard", 3, 7, -1, FALSE},
            {L"Font", 0, 8, 4, TRUE},
            {L"A caption wider than all its buttons", 0, 2, -1, FALSE},
            {L"Paragraph", 2, 6, 2, TRUE},
        };
        int nId = 500;
        for (const auto& g : groups) {
            CQTKRibbonGroup* pGroup = new CQTKRibbonGroup();
            pGroup->Caption = g.caption;
            pGroup->ShowOptionButton = g.bOption;
            pGroups->InsertAt(pGroups->GetCount(), pGroup);
            for (int c = 0; c < g.nControls; ++c) {
                CCountingButton source;
                source.Caption.Format(L"Command %d", c + 1);
                source.Id = ++nId;
                source.Tag = c < g.nLarge ? 1 : 0;
                source.BeginGroup = c == g.nBreakAt;
                EXPECT_NE(nullptr, pGroup->InsertCopyAt(&source, -1));
            }
        }
    };
    // Per group and control: its rectangle, then whether the group is collapsed or the control's
    // style (-1 hidden).
    const auto result = [](CQTKRibbonTab* pTab) {
        std::vector<std::vector<int>> places;
        const auto add = [&](const CRect& rc, int nState) {
            places.push_back({(int)rc.left, (int)rc.top, (int)rc.right, (int)rc.bottom, nState});
        };
        CQTKRibbonGroups* pGroups = pTab->GetGroups();
        for (int g = 0; g < pGroups->GetCount(); ++g) {
            CQTKRibbonGroup* pGroup = pGroups->GetAt(g);
            add(pGroup->GetRect(), pGroup->IsReduced());
            for (int c = 0; c < pGroup->GetCount(); ++c) {
                CQTKControl* pControl = pGroup->GetAt(c);
                // A hidden control keeps wherever it last stood: only that it is hidden counts.
                if (pControl->IsVisible())
                    add(pControl->GetRect(), pControl->ResolveStyle());
                else
                    add(CRect(0, 0, 0, 0), -1);
            }
        }
        return places;
    };

    build(m_pTab);
    CQTKRibbonTab* pFreshTab = new CQTKRibbonTab();
    pFreshTab->m_pRibbonBar = m_pRibbon;
    pFreshTab->m_pParent = m_pHost;
    std::vector<int> widths;
    for (int w = 900; w >= 60; w -= 35)
        widths.push_back(w);
    for (int w = 95; w <= 935; w += 70)
        widths.push_back(w);
    int nReduced = 0;
    for (int w : widths) {
        SCOPED_TRACE(w);
        Pass(w);
        build(pFreshTab);
        pFreshTab->GetGroups()->Layout(&m_dc, w, 0, CRect(0, 0, 0, 0));
        const auto warm = result(m_pTab);
        const auto fresh = result(pFreshTab);
        ASSERT_EQ(fresh.size(), warm.size());
        for (size_t i = 0; i < fresh.size(); ++i) {
            EXPECT_EQ(fresh[i], warm[i]) << "entry " << i;
            nReduced += fresh[i][4] == qtkButtonIcon ? 1 : 0;
        }
        pFreshTab->GetGroups()->RemoveAll();
    }
    EXPECT_GT(nReduced, 0) << "the widths reach the small buttons";
    pFreshTab->OnRemoved();
    delete pFreshTab;
}

TEST_F(RibbonMeasureCacheTest, ControlsThatJoinOrLeaveAGroupAreMeasuredOrForgotten)
{
    CQTKRibbonGroup* pGroup = AddGroup({L"Cut", L"Copy"});
    ASSERT_EQ(2, Pass(1000));

    CCountingButton source;
    source.Caption = L"Paste";
    source.Id = 300;
    ASSERT_NE(nullptr, pGroup->InsertCopyAt(&source, 1));
    EXPECT_EQ(1, Pass(1000)) << "the new one only";
    ExpectFreshSizes(pGroup);

    // A hidden control is left out of the pass; shown again, its size is measured again.
    pGroup->GetAt(0)->HideFlags |= qtkHideGeneric;
    EXPECT_EQ(0, Pass(1000));
    pGroup->GetAt(0)->HideFlags &= ~qtkHideGeneric;
    EXPECT_EQ(1, Pass(1000));

    pGroup->Remove(pGroup->GetAt(1));
    source.Caption = L"Paste special";
    source.Id = 301;
    ASSERT_NE(nullptr, pGroup->InsertCopyAt(&source, -1));
    EXPECT_EQ(1, Pass(1000)) << "a control put in the place of a removed one";
    ExpectFreshSizes(pGroup);
}
} // namespace
