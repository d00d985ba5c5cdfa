// What the ribbon benchmarks share (see ribbon_bench_content.h).
#include "bench/ribbon_bench_content.h"

#include <vector>

#include "bench/bench_clock.h"
#include "tests/common/blank_ribbon_paint_manager.h"
#include "tests/common/solid_frame_theme.h"
#include "toolkit/commandbars/control_button.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_group.h"
#include "toolkit/ribbon/ribbon_groups.h"
#include "toolkit/ribbon/ribbon_tab.h"
#include "toolkit/themes/paint_manager.h"

// A button that has a large icon when its tag says so, so that groups make it large and the
// reduction has large buttons to turn medium.
class CBenchRibbonButton : public CQTKControlButton
{
    // Registers the class with MFC's run-time creation, so the toolkit can create copies of it by
    // class.
    DECLARE_DYNCREATE(CBenchRibbonButton)
public:
    // The index is ignored: buttons with Tag 1 get one 32x32 icon, created on first call and
    // shared by every button; any other Tag gets no icon.
    CQTKImageManagerIcon* GetImage(int) override
    {
        static CQTKImageManagerIcon* s_pIcon = new CQTKImageManagerIcon(1, 32, 32, nullptr);
        return Tag == 1 ? s_pIcon : nullptr;
    }
};
IMPLEMENT_DYNCREATE(CBenchRibbonButton, CQTKControlButton)

namespace ribbon_bench
{
namespace
{
// The floor of a ribbon paint: each drawing override fills its rectangle with one flat colour, and
// the fixed metrics give layout sizes without any images.
class FillingLook : public CQTKBlankRibbonPaintManager
{
public:
    using CQTKBlankRibbonPaintManager::CQTKBlankRibbonPaintManager;
    void DrawGroup(CDC* pDC, CQTKRibbonGroup* pGroup) override { Fill(pDC, pGroup->GetRect(), RGB(220, 230, 240)); }
    void FillGroupsArea(CDC* pDC, CQTKRibbonTab*, CRect rc) override { Fill(pDC, rc, RGB(200, 210, 230)); }
    // Returns 50x66 whether it draws or only measures; it paints only when bDraw is set.
    CSize DrawGroupPopupButton(CDC* pDC, CQTKControl* pControl, BOOL bDraw) override
    {
        if (bDraw)
            Fill(pDC, pControl->GetRect(), RGB(180, 190, 210));
        return CSize(50, 66);
    }
    void FillRibbonBar(CDC* pDC, CQTKRibbonBar* pBar) override
    {
        CRect rc;
        pBar->GetClientRect(&rc);
        Fill(pDC, rc, RGB(190, 200, 220));
    }
    void DrawRibbonTab(CDC* pDC, CQTKRibbonTab* pTab) override { Fill(pDC, pTab->GetRect(), RGB(240, 240, 250)); }
    void FillTabRow(CDC* pDC, CQTKRibbonBar*, CRect rc) override { Fill(pDC, rc, RGB(210, 220, 235)); }
    int GetRibbonCaptionHeight(CQTKRibbonBar*) override { return 24; }
    CSize GetGroupOptionButtonSize() override { return CSize(15, 14); }

private:
    // ExtTextOut with ETO_OPAQUE and no text fills rc with the background colour; that colour
    // stays selected in the DC afterwards.
    static void Fill(CDC* pDC, const CRect& rc, COLORREF colour)
    {
        ::SetBkColor(pDC->GetSafeHdc(), colour);
        ::ExtTextOutW(pDC->GetSafeHdc(), 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
    }
};

// Paints into a memory bitmap of the ribbon's size, after prepare() each round.
template <class Prepare>
double TimedPaints(CQTKRibbonBar* pRibbon, int nRounds, Prepare prepare)
{
    CRect rc;
    pRibbon->GetClientRect(&rc);
    HDC hScreen = ::GetDC(nullptr);
    HDC hMemory = ::CreateCompatibleDC(hScreen);
    // Made compatible with the screen DC, because a new memory DC holds a monochrome 1x1 bitmap
    // and a bitmap compatible with it would be monochrome too.
    HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, rc.Width(), rc.Height());
    HGDIOBJ hOld = ::SelectObject(hMemory, hBitmap);
    std::vector<double> times;
    {
        CDC dc;
        // Detach comes before DeleteDC so that the CDC's destructor does not delete the memory DC
        // as well.
        dc.Attach(hMemory);
        for (int r = 0; r < nRounds; ++r) {
            // prepare runs before the clock starts, so its work is not in the timed figure.
            prepare();
            const double start = BenchNowMs();
            pRibbon->DrawCommandBar(&dc, rc);
            ::GdiFlush();
            times.push_back(BenchNowMs() - start);
        }
        dc.Detach();
    }
    ::SelectObject(hMemory, hOld);
    ::DeleteObject(hBitmap);
    ::DeleteDC(hMemory);
    ::ReleaseDC(nullptr, hScreen);
    return BenchMedian(times);
}
} // namespace

void BuildRibbon(CQTKRibbonBar* pRibbon)
{
    CQTKRibbonControlTab* pStrip = pRibbon->GetControlTab();
    for (const wchar_t* caption : {L"Home", L"Insert"}) {
        CQTKRibbonTab* pTab = new CQTKRibbonTab();
        pTab->m_strCaption = caption;
        pTab->m_pRibbonBar = pRibbon;
        pTab->m_pParent = pRibbon;
        pStrip->InsertItemAt(pStrip->GetItemCount(), pTab);
    }
    for (int t = 0; t < 2; ++t) {
        CQTKRibbonGroups* pGroups = pStrip->ItemAt(t)->GetGroups();
        // The first tab gets kGroups groups, the second only 2.
        const int nGroups = t == 0 ? kGroups : 2;
        for (int g = 0; g < nGroups; ++g) {
            CQTKRibbonGroup* pGroup = new CQTKRibbonGroup();
            pGroup->Caption.Format(L"Group %d", g + 1);
            // Groups 0, 3, 6 and 9 get an option button: 4 of the 12.
            pGroup->ShowOptionButton = g % 3 == 0;
            pGroups->InsertAt(pGroups->GetCount(), pGroup);
            for (int c = 0; c < kControls; ++c) {
                CBenchRibbonButton source;
                source.Caption.Format(L"Command %d", c + 1);
                // Ids stay distinct while kControls is under 100: group 2, control 5 gives 1205.
                source.Id = 1000 + 100 * g + c;
                // Mixed: a few large ones at the start, small icon-only ones in every third
                // group, medium ones otherwise; a segment break now and then.
                source.Tag = c < 3 ? 1 : 0;
                // Controls 0 to 2 take the large icon; from control 3 on, groups 2, 5, 8 and 11
                // are icon-only, e.g. group 5 control 4 is small, group 4 control 4 medium.
                source.Style = (g % 3 == 2 && c >= 3) ? qtkButtonIcon : 0;
                // A segment break before control 6 in every group.
                source.BeginGroup = c == 6;
                pGroup->InsertCopyAt(&source, -1);
            }
        }
    }
    // Selection is set through CQTKTabManager's method, then the selected tab's groups are shown
    // by a separate call.
    pStrip->CQTKTabManager::SetSelectedItem(pStrip->ItemAt(0));
    pRibbon->ShowTabGroups(pStrip->ItemAt(0));
}

CQTKRibbonPaintManager* MakeFillingLook(CQTKPaintManager* pOwner)
{
    return new FillingLook(pOwner);
}

// With makeLook null the theme's ribbon look is kept and only its metrics are refreshed; the frame
// theme is set before Create, and the ribbon is built and laid out only when the window exists.
Host::Host(int nThemeId, CQTKRibbonPaintManager* (*makeLook)(CQTKPaintManager*)) : host(nThemeId)
{
    if (makeLook)
        host.UseRibbonPaintManager(makeLook(host.m_host.m_pPaintManager));
    else if (CQTKRibbonPaintManager* pLook = host.m_host.m_pPaintManager->m_pRibbonPaintManager)
        pLook->RefreshMetrics();
    host.m_host.UseFrameTheme(new frame_host::SolidFrameTheme(host.m_host.m_pPaintManager));
    ok = host.Create(CRect(0, 0, 1200, 700)) != FALSE;
    if (ok) {
        BuildRibbon(host.Ribbon());
        host.Relayout();
    }
}

double Paints(CQTKRibbonBar* pRibbon, int nRounds)
{
    // No preparation: repeated paints of a layout that does not change.
    return TimedPaints(pRibbon, nRounds, [] {});
}

double PaintsAfterLayout(CQTKRibbonBar* pRibbon, int nRounds)
{
    CRect rc;
    pRibbon->GetClientRect(&rc);
    return TimedPaints(pRibbon, nRounds, [&] {
        // Another width and back: every group is laid out and placed anew.
        pRibbon->CalcDockingLayout(rc.Width() - 40, LM_COMMIT);
        pRibbon->CalcDockingLayout(rc.Width(), LM_COMMIT);
    });
}
} // namespace ribbon_bench
