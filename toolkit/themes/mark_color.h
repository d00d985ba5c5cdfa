// The colour argument of the check and bullet marks: a colour-table index (below 63) or a colour
// value. Black is value 0, which is also the first table index, so a look that wants black ink
// (or any ink by value) hands the marks QTKMarkColorValue(colour): the base marks resolve it to
// that colour, and a look's own marks (pictures) see an ordinary colour that is not an index.
#pragma once

#include <windows.h>

// A high byte no GDI colour form uses (0x01 palette index, 0x02 palette colour, 0x10 DIB index).
constexpr COLORREF kQTKMarkColorValueFlag = 0x20000000;

inline COLORREF QTKMarkColorValue(COLORREF clr)
{
    return (clr & 0x00FFFFFF) | kQTKMarkColorValueFlag;
}

inline bool QTKIsMarkColorValue(COLORREF clr)
{
    return (clr & 0xFF000000) == kQTKMarkColorValueFlag;
}
