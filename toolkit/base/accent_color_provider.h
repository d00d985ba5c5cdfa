// What a visual theme tells others about its accent colour: a custom colour per colour variant,
// or -1 when the theme keeps the derived accent.
#pragma once

#include <windows.h>

class IQTKPaintManagerCustomAccentColorProvider
{
public:
    virtual ~IQTKPaintManagerCustomAccentColorProvider() {}
    virtual COLORREF GetCustomColor(int colorIndex) = 0;
};
