// Where the markup looks put the window title in a themed caption: the ribbon's layout places the
// title beside the contextual headers (its title rectangle); the looks draw it there, not across
// the whole caption text rectangle, where it would run over the headers.
#include <gtest/gtest.h>

#include <vector>

#include "platform/window.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_theme_markup.h"
#include "toolkit/ribbon/ribbon_theme_office2013.h"
#include "toolkit/tabs_frames/frame_paint_manager.h"
#include "toolkit/themes/paint_manager.h"

namespace
{
// Records where the caption text was asked to go.
class TitleRecordingFrame : public CQTKFramePaintManager
{
public:
    explicit TitleRecordingFrame(CQTKPaintManager* pOwner) : CQTKFramePaintManager(pOwner) {}
    void DrawCaptionTextEx(CDC*, CRect rc, CWnd*, BOOL, CQTKRibbonBar*) override { m_calls.push_back(rc); }
    HRGN GetFrameRegion(CQTKCommandBarsFrameHook*, int, int) override { return nullptr; }
    void DrawFrame(CDC*, CQTKCommandBarsFrameHook*) override {}
    void DrawCaptionButtonEx(CDC*, CRect, UINT, BOOL, BOOL, BOOL, CQTKRibbonBar*) override {}
    void DrawCaptionButton(CDC*, CRect, UINT, BOOL, BOOL, BOOL) override {}
    std::vector<CRect> m_calls;
};

const struct LookRow
{
    const char* name;
    CQTKRibbonMarkupTheme* (*make)(CQTKPaintManager* pOwner);
} kLooks[] = {
    {"system colours", [](CQTKPaintManager* p) -> CQTKRibbonMarkupTheme* { return new CQTKRibbonThemeOffice2007System(p); }},
    {"flat", [](CQTKPaintManager* p) -> CQTKRibbonMarkupTheme* { return new CQTKRibbonOffice2013Theme(p); }},
};
}  // namespace

TEST(MarkupCaptionTitle, TheTitleIsDrawnInTheRibbonsTitleRectangleBesideTheHeaders)
{
    EnsureToolkitServices();
    CWnd site;
    ASSERT_TRUE(site.CreateEx(0, AfxRegisterWndClass(0), L"Document - Application", WS_POPUP, CRect(0, 0, 400, 200),
                              nullptr, 0));
    for (const LookRow& look : kLooks) {
        SCOPED_TRACE(look.name);
        CQTKPaintManager* pOwner = CQTKPaintManager::CreateTheme(0);
        pOwner->RefreshMetrics();
        delete pOwner->m_pFramePaintManager;
        TitleRecordingFrame* pFrame = new TitleRecordingFrame(pOwner);
        pOwner->m_pFramePaintManager = pFrame;
        CQTKRibbonMarkupTheme* pTheme = look.make(pOwner);
        pTheme->RefreshMetrics();

        CQTKCommandBars manager;
        manager.SiteWindow = &site;
        CQTKRibbonBar* pRibbon = new CQTKRibbonBar();
        pRibbon->CommandBars = &manager;
        // As the layout leaves it with a header in the middle of the caption: the title moved left
        // of the header, narrower than the caption text rectangle.
        pRibbon->m_rcCaption = CRect(-4, -4, 404, 26);
        pRibbon->m_rcCaptionText = CRect(40, 0, 330, 23);
        pRibbon->m_rcTitle = CRect(44, 0, 156, 23);

        DibCanvas canvas(400, 30, RGB(1, 2, 3));
        pTheme->DrawFrameCaptionBar(CDC::FromHandle(canvas.dc()), pRibbon, TRUE);
        ASSERT_EQ(1u, pFrame->m_calls.size());
        EXPECT_EQ(pRibbon->m_rcTitle, pFrame->m_calls[0]);

        pRibbon->CommandBars = nullptr;
        pRibbon->InternalRelease();
        pTheme->InternalRelease();
        pOwner->InternalRelease();
    }
    site.DestroyWindow();
}
