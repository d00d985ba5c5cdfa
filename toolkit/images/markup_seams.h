#pragma once
// The markup engine's entry points as the image code, the tooltips and the theme parts use them,
// and the table of GDI+ flat-API entry points. The engine (toolkit/markup/core) defines every one
// of them; a program that links only this library gets the stand-ins of markup_seams.cpp, which
// give the documented failures (no context, no element, size (0, 0)), so every caller takes its
// "does not parse" road.
#include <windows.h>
#include <objidl.h>

class CQTKMarkupContext;
class CQTKMarkupUIElement;

// A context with one reference for the caller (host window may be null).
CQTKMarkupContext* CreateMarkupContext(HWND host, BOOL dpiAware);
// Default font from the font's LOGFONT (null keeps it) and text colour (-1 keeps it).
void SetMarkupDefaultFont(CQTKMarkupContext* context, HFONT font, COLORREF textColor);
// Root element with one reference, or null when the text does not parse or an argument is null.
CQTKMarkupUIElement* ParseMarkupText(CQTKMarkupContext* context, LPCWSTR text);
CQTKMarkupUIElement* ParseMarkupStream(CQTKMarkupContext* context, IStream* stream);
// Desired size for the available size; (0, 0) for a null element.
SIZE MeasureMarkupElement(CQTKMarkupUIElement* element, int availableWidth, int availableHeight);
void RenderMarkupElement(CQTKMarkupUIElement* element, HDC hdc, const RECT* rect);
BOOL RelayMarkupMessage(CQTKMarkupUIElement* element, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
CQTKMarkupContext* GetMarkupElementContext(CQTKMarkupUIElement* element);
// One more reference for a holder that keeps the context (nothing for null).
void AddMarkupContextReference(CQTKMarkupContext* context);
// Drop the caller's reference and null the pointer.
void ReleaseMarkupElement(CQTKMarkupUIElement*& element);
void ReleaseMarkupContextReference(CQTKMarkupContext*& context);
void ReleaseMarkupContext(CQTKMarkupContext*& context, BOOL cleanUp);

// Only in programs without the markup engine: a test may answer ParseMarkupStream itself, to see
// which texts the image code hands to the engine (null restores "does not parse"). Returns the
// answerer before.
using QTKMarkupStreamParserStandIn = CQTKMarkupUIElement* (*)(CQTKMarkupContext*, IStream*);
QTKMarkupStreamParserStandIn QTKSetMarkupStreamParserStandIn(QTKMarkupStreamParserStandIn parser);

// The GDI+ entry table (InitGdiPlusEntryTable, GdiPlusEntryTableInstance).
#include "toolkit/images/gdiplus_entry_table.h"
