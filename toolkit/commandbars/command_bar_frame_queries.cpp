// What any bar asks of its manager's frame hook and of the ribbon paint manager.
#include "toolkit/commandbars/command_bar.h"

#include "toolkit/commandbars/command_bars.h"
#include "toolkit/tabs_frames/command_bars_frame_hook.h"
#include "toolkit/themes/paint_manager.h"

// The frame hook of the bar's manager, or null when the bar finds no manager or the manager has no
// hook. Both queries below then answer FALSE.
CQTKCommandBarsFrameHook* CQTKCommandBar::FrameHook() const
{
    CQTKCommandBars* manager = FindCommandBars();
    return manager ? manager->FrameHook : nullptr;
}

BOOL CQTKCommandBar::IsFrameHookEnabled() const
{
    CQTKCommandBarsFrameHook* hook = FrameHook();
    return hook && hook->IsDwmEnabled();
}

BOOL CQTKCommandBar::FrameHookActiveFlag() const
{
    CQTKCommandBarsFrameHook* hook = FrameHook();
    return hook ? hook->IsActive() : FALSE;
}

// Null when no paint manager resolves for the bar; otherwise whatever that paint manager gives for
// the ribbon.
CQTKRibbonPaintManager* CQTKCommandBar::RibbonPaintManager() const
{
    CQTKPaintManager* paintManager = ResolvePaintManager();
    return paintManager ? paintManager->GetRibbonPaintManager() : nullptr;
}
