// Every program that links the frame library finds that library's frame themes in the creation
// table. Tests of what the table and the looks do without them withdraw them for their own run
// and put them back afterwards, so that no other test depends on the order the tests run in.
#pragma once

#include "toolkit/tabs_frames/frame_theme_creators.h"
#include "toolkit/themes/frame_ribbon_factory.h"

class WithdrawnFrameThemeCreators
{
public:
    WithdrawnFrameThemeCreators()
    {
        for (LPCSTR name : {"CQTKFrameThemeOffice2007System", "CQTKRibbonOffice2007FrameTheme"})
            QTKRegisterFramePaintManagerCreator(name, nullptr);
    }
    ~WithdrawnFrameThemeCreators() { QTKRegisterFrameThemeCreators(); }
    WithdrawnFrameThemeCreators(const WithdrawnFrameThemeCreators&) = delete;
    WithdrawnFrameThemeCreators& operator=(const WithdrawnFrameThemeCreators&) = delete;
};
