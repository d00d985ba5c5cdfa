// Every program that links the frame and ribbon libraries finds their frame and ribbon themes in
// the creation table. Tests of what the table and the looks do without them withdraw them for
// their own run and put them back afterwards, so that no other test depends on the order the
// tests run in.
#pragma once

#include "toolkit/ribbon/ribbon_theme_resource.h"
#include "toolkit/tabs_frames/frame_theme_creators.h"
#include "toolkit/themes/frame_ribbon_factory.h"

class WithdrawnFrameThemeCreators
{
public:
    WithdrawnFrameThemeCreators()
    {
        // Every name of the table: the call of the wrong kind for a name is refused and harmless.
        for (LPCSTR name : {"CQTKFrameThemeOffice2007System", "CQTKFrameThemeOffice2013",
                            "CQTKFrameThemeNativeWindows10", "CQTKFrameThemeNativeWindows11",
                            "CQTKFrameThemeVisualStudio2012Dark", "CQTKFrameThemeVisualStudio2012Light",
                            "CQTKFrameThemeVisualStudio2015", "CQTKFrameThemeVisualStudio2017",
                            "CQTKFrameThemeVisualStudio2019", "CQTKFrameThemeVisualStudio2022",
                            "CQTKRibbonOffice2007FrameTheme", "CQTKRibbonThemeOffice2007System",
                            "CQTKRibbonOffice2013Theme", "CQTKRibbonThemeNativeWindows10",
                            "CQTKRibbonThemeNativeWindows11", "CQTKRibbonThemeVisualStudio2015",
                            "CQTKRibbonThemeVisualStudio2017", "CQTKRibbonThemeVisualStudio2019",
                            "CQTKRibbonThemeVisualStudio2022", "CQTKRibbonThemeResource"}) {
            QTKRegisterFramePaintManagerCreator(name, nullptr);
            QTKRegisterRibbonPaintManagerCreator(name, nullptr);
        }
    }
    ~WithdrawnFrameThemeCreators()
    {
        QTKRegisterFrameThemeCreators();
        QTKRegisterRibbonThemeCreators();
    }
    WithdrawnFrameThemeCreators(const WithdrawnFrameThemeCreators&) = delete;
    WithdrawnFrameThemeCreators& operator=(const WithdrawnFrameThemeCreators&) = delete;
};
