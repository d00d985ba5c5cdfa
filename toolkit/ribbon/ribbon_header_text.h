// Fitting a single-line caption into a width with an ellipsis at its end, as GDI+ string trimming
// with the ellipsis character promises. The flat ribbon looks cut their contextual headers' text
// here before drawing it: some GDI+ builds ignore the trimming and clip the line at the layout
// rectangle instead, leaving a caption cut mid-letter with nothing to say it goes on. A caption
// that already fits is drawn as it is, so where GDI+ trims by itself nothing changes.
#pragma once

#include <windows.h>
#include <objidl.h>

#include <gdiplus.h>

#include <functional>

#include "platform/cstring.h"

struct CQTKGdiPlusEntryTable;

// The ellipsis character that ends a shortened caption.
const wchar_t kQTKEllipsis = L'\x2026';

// The caption as it is when measure(text) <= width; otherwise the longest start of it (never
// splitting a surrogate pair) followed by the ellipsis character that measures <= width; the
// ellipsis alone when no character fits beside it, and empty when not even the ellipsis fits.
CString QTKEllipsizeText(const CString& text, double width,
                         const std::function<double(const CString&)>& measure);

// The same with the width of each candidate measured by GDI+ in the graphics, font and string
// format it will be drawn with. The text as it is when the measuring fails.
CString QTKEllipsizeGdiPlusText(CQTKGdiPlusEntryTable* gp, Gdiplus::GpGraphics* pGraphics, Gdiplus::GpFont* pFont,
                                Gdiplus::GpStringFormat* pFormat, const CString& text, float width);
