// What the image ribbon theme's drawing files share: one picture part drawn with its margins and
// key, and the small geometry its slots repeat.
#pragma once

#include <windows.h>

#include "platform/cstring.h"
#include "platform/gdi.h"
#include "platform/geometry.h"

class CQTKResourceImage;

namespace ribbon_resource
{
const COLORREF kKeyColor = RGB(255, 0, 255);
const RECT kNoMargins = {0, 0, 0, 0};
const RECT kMargins2 = {2, 2, 2, 2};
const RECT kMargins3 = {3, 3, 3, 3};
const RECT kMargins5 = {5, 5, 5, 5};
const RECT kMargins8 = {8, 8, 8, 8};

// Part nPart of the nParts stacked in the named picture, over rc; FALSE (nothing drawn) when the
// style has no such picture. bKey makes magenta transparent; bKeepAlpha draws for glass.
BOOL DrawPicture(CDC* pDC, LPCWSTR lpszName, const CRect& rc, int nPart, int nParts, const RECT& rcMargins,
                 BOOL bKey, BOOL bKeepAlpha);
// The size of one part at the screen's DPI.
CSize ScaledPartSize(CQTKResourceImage* pImage, int nParts);
CRect CenteredRect(const CRect& rc, CSize size);
// Selected or pressed from the keyboard.
BOOL IsKeyboardState(int nState);
// A picture name made of the format and the context colour's name ("CONTEXTTAB%sHEADER" and red
// give "CONTEXTTABREDHEADER").
CString ContextPictureName(LPCWSTR lpszFormat, int nColor);
}  // namespace ribbon_resource
