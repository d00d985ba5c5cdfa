// A ribbon look whose drawing slots do nothing and whose sizes are zero: for tests that watch a
// ribbon paint manager's life or the base's own work, not a theme's drawing.
#pragma once

#include "toolkit/ribbon/ribbon_paint_manager.h"

// Every override draws nothing or returns an empty size, zero or FALSE. The constructor and all
// behaviour not overridden stay the base class's, so a test sees the base's own work and lifetime
// unchanged.
class CQTKBlankRibbonPaintManager : public CQTKRibbonPaintManager
{
public:
    // The paint manager is handed straight to the base constructor; this class keeps no state of
    // its own.
    explicit CQTKBlankRibbonPaintManager(CQTKPaintManager* pPaintManager) : CQTKRibbonPaintManager(pPaintManager) {}

    void DrawGroup(CDC*, CQTKRibbonGroup*) override {}
    void FillGroupsArea(CDC*, CQTKRibbonTab*, CRect) override {}
    // Measuring slots answer CSize(0, 0), a zero extent for the buttons they measure.
    CSize DrawGroupPopupButton(CDC*, CQTKControl*, BOOL) override { return CSize(0, 0); }
    void FillRibbonBar(CDC*, CQTKRibbonBar*) override {}
    CSize DrawGroupOptionButton(CDC*, CQTKControl*, BOOL) override { return CSize(0, 0); }
    void DrawContextHeaders(CDC*, CQTKRibbonBar*, CQTKRibbonTabContextHeaders*) override {}
    void DrawRibbonTab(CDC*, CQTKRibbonTab*) override {}
    void FillTabRow(CDC*, CQTKRibbonBar*, CRect) override {}
    void FillGroupPopupToolBar(CDC*, CQTKRibbonGroup*, CQTKCommandBar*) override {}
    void DrawRibbonCaption(CDC*, CQTKRibbonBar*, BOOL) override {}
    void DrawFrameCaptionBar(CDC*, CQTKRibbonBar*, BOOL) override {}
    void DrawQuickAccessCustomizeButton(CDC*, CQTKControl*) override {}
    void DrawQuickAccessMoreButton(CDC*, CQTKControl*) override {}
    void DrawSystemButton(CDC*, CQTKControl*, CRect) override {}
    void DrawGroupsScrollButton(CDC*, CQTKControl*, BOOL) override {}
    void DrawMorePopupToolBarFrame(CDC*, CQTKCommandBar*) override {}
    void FillSystemPopupBar(CDC*, CQTKPopupBar*) override {}
    CSize DrawSystemPopupBarButton(CDC*, CQTKControl*) override { return CSize(0, 0); }
    // FALSE is what drawing the segmented button reports here.
    BOOL DrawSegmentedGroupButton(CDC*, CQTKControl*) override { return FALSE; }
    // The argument is never read, so any bar, even nullptr, gets a caption height of 0.
    int GetRibbonCaptionHeight(CQTKRibbonBar*) override { return 0; }
    CSize GetGroupOptionButtonSize() override { return CSize(0, 0); }
};
