#include "toolkit/tabs_frames/frame_theme_creators.h"

#include "toolkit/tabs_frames/command_bars_frame_hook.h"
#include "toolkit/tabs_frames/frame_theme_office2007_image.h"
#include "toolkit/tabs_frames/frame_theme_office2007_system.h"
#include "toolkit/themes/frame_ribbon_factory.h"

namespace
{
CQTKFramePaintManager* CreateOffice2007SystemFrame(CQTKPaintManager* pPaintManager)
{
    return new CQTKFrameThemeOffice2007System(pPaintManager);
}

CQTKFramePaintManager* CreateOffice2007ImageFrame(CQTKPaintManager* pPaintManager)
{
    return new CQTKRibbonOffice2007FrameTheme(pPaintManager);
}
}  // namespace

extern "C" void QTKRegisterFrameThemeCreators()
{
    QTKRegisterCommandBarsFrameHook();
    QTKRegisterFramePaintManagerCreator("CQTKFrameThemeOffice2007System", &CreateOffice2007SystemFrame);
    QTKRegisterFramePaintManagerCreator("CQTKRibbonOffice2007FrameTheme", &CreateOffice2007ImageFrame);
}
