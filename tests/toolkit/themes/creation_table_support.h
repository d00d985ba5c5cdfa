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
        for (LPCSTR name : {"CQTKFrameThemeOffice2007System", "CQTKRibbonOffice2007FrameTheme"})
            QTKRegisterFramePaintManagerCreator(name, nullptr);
        for (LPCSTR name : {"CQTKRibbonThemeResource", "CQTKRibbonThemeOffice2007System"})
            QTKRegisterRibbonPaintManagerCreator(name, nullptr);
    }
    ~WithdrawnFrameThemeCreators()
    {
        QTKRegisterFrameThemeCreators();
        QTKRegisterRibbonThemeCreators();
    }
    WithdrawnFrameThemeCreators(const WithdrawnFrameThemeCreators&) = delete;
    WithdrawnFrameThemeCreators& operator=(const WithdrawnFrameThemeCreators&) = delete;
};
