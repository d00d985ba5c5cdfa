/*
 * Registers the frame hook and then a creator for each frame theme under the theme's class name,
 * so that a look asking by name gets a new theme built on its paint manager. Every creator returns
 * an object made with new and keeps no reference to it. The two Office 2007 themes have creators
 * written by hand, and the rest share one template.
 */
#include "toolkit/tabs_frames/frame_theme_creators.h"

#include "toolkit/tabs_frames/command_bars_frame_hook.h"
#include "toolkit/tabs_frames/frame_theme_office2007_image.h"
#include "toolkit/tabs_frames/frame_theme_office2007_system.h"
#include "toolkit/tabs_frames/frame_theme_office2013.h"
#include "toolkit/themes/frame_ribbon_factory.h"

namespace
{
CQTKFramePaintManager* CreateOffice2007SystemFrame(CQTKPaintManager* pPaintManager)
{
    return new CQTKFrameThemeOffice2007System(pPaintManager);
}

// The registered name and the class built here are the same name, CQTKRibbonOffice2007FrameTheme.
CQTKFramePaintManager* CreateOffice2007ImageFrame(CQTKPaintManager* pPaintManager)
{
    return new CQTKRibbonOffice2007FrameTheme(pPaintManager);
}

// This fits any theme whose constructor takes only the paint manager; one instantiation is made
// per registered class.
template <class TTheme>
CQTKFramePaintManager* CreateFrame(CQTKPaintManager* pPaintManager)
{
    return new TTheme(pPaintManager);
}
}  // namespace

extern "C" void QTKRegisterFrameThemeCreators()
{
    QTKRegisterCommandBarsFrameHook();
    // Each string is the lookup key, so it must match the class name a look asks for exactly; a
    // misspelt key leaves that look with no frame theme.
    QTKRegisterFramePaintManagerCreator("CQTKFrameThemeOffice2007System", &CreateOffice2007SystemFrame);
    QTKRegisterFramePaintManagerCreator("CQTKRibbonOffice2007FrameTheme", &CreateOffice2007ImageFrame);
    QTKRegisterFramePaintManagerCreator("CQTKFrameThemeOffice2013", &CreateFrame<CQTKFrameThemeOffice2013>);
    QTKRegisterFramePaintManagerCreator("CQTKFrameThemeNativeWindows10", &CreateFrame<CQTKFrameThemeNativeWindows10>);
    QTKRegisterFramePaintManagerCreator("CQTKFrameThemeNativeWindows11", &CreateFrame<CQTKFrameThemeNativeWindows11>);
    QTKRegisterFramePaintManagerCreator("CQTKFrameThemeVisualStudio2012Dark",
                                        &CreateFrame<CQTKFrameThemeVisualStudio2012Dark>);
    QTKRegisterFramePaintManagerCreator("CQTKFrameThemeVisualStudio2012Light",
                                        &CreateFrame<CQTKFrameThemeVisualStudio2012Light>);
    QTKRegisterFramePaintManagerCreator("CQTKFrameThemeVisualStudio2015", &CreateFrame<CQTKFrameThemeVisualStudio2015>);
    QTKRegisterFramePaintManagerCreator("CQTKFrameThemeVisualStudio2017", &CreateFrame<CQTKFrameThemeVisualStudio2017>);
    QTKRegisterFramePaintManagerCreator("CQTKFrameThemeVisualStudio2019", &CreateFrame<CQTKFrameThemeVisualStudio2019>);
    QTKRegisterFramePaintManagerCreator("CQTKFrameThemeVisualStudio2022", &CreateFrame<CQTKFrameThemeVisualStudio2022>);
}
