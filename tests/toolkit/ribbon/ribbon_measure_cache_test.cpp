// The sizes a ribbon group keeps from one layout pass to the next: a pass measures only what
// changed since the last one, and whatever a size depends on, when it changes, makes the control
// be measured afresh. The buttons measure through the real paint manager and count the calls.
#include <gtest/gtest.h>

#include <functional>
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

    // One layout pass of the tab's groups; the number of sizes it asked the controls for.
    int Pass(int nWidth)
    {
        CCountingButton::s_nMeasured = 0;
        Groups()->Layout(&m_dc, nWidth, 0, CRect(0, 0, 0, 0));
        return CCountingButton::s_nMeasured;
    }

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
