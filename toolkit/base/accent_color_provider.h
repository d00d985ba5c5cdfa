// What a visual theme tells others about its accent colour: a custom colour per colour variant,
// or -1 when the theme keeps the derived accent.
#pragma once

#include <windows.h>

class IQTKPaintManagerCustomAccentColorProvider
{
public:
    virtual ~IQTKPaintManagerCustomAccentColorProvider() {}
    virtual COLORREF GetCustomColor(int colorIndex) = 0;
    // The frame theme's accent override (-1 = none) and its effective accent. Providers that
    // have no accent of their own keep these defaults.
    virtual void SetCustomAccentColor(COLORREF clrAccent) {}
    virtual COLORREF GetCustomAccentColor() { return COLORREF(-1); }
};
