/*
 * Every markup entry point here answers with its failure value: no context, no element, size (0,
 * 0), FALSE for messages, and the release calls only null the caller's pointer. The one exception
 * is ParseMarkupStream, which forwards to whatever function was last installed through
 * QTKSetMarkupStreamParserStandIn, kept in one file-level pointer shared by every caller.
 */
#include "toolkit/images/markup_seams.h"

CQTKMarkupContext* CreateMarkupContext(HWND, BOOL)
{
    return nullptr;
}

void SetMarkupDefaultFont(CQTKMarkupContext*, HFONT, COLORREF)
{
}

CQTKMarkupUIElement* ParseMarkupText(CQTKMarkupContext*, LPCWSTR)
{
    return nullptr;
}

namespace
{
QTKMarkupStreamParserStandIn g_streamParser = nullptr;
} // namespace

QTKMarkupStreamParserStandIn QTKSetMarkupStreamParserStandIn(QTKMarkupStreamParserStandIn parser)
{
    // Hands back the previous answerer so a test can restore it when it is done.
    const QTKMarkupStreamParserStandIn previous = g_streamParser;
    g_streamParser = parser;
    return previous;
}

CQTKMarkupUIElement* ParseMarkupStream(CQTKMarkupContext* context, IStream* stream)
{
    return g_streamParser ? g_streamParser(context, stream) : nullptr;
}

SIZE MeasureMarkupElement(CQTKMarkupUIElement*, int, int)
{
    SIZE none = {0, 0};
    return none;
}

void RenderMarkupElement(CQTKMarkupUIElement*, HDC, const RECT*)
{
}

BOOL RelayMarkupMessage(CQTKMarkupUIElement*, UINT, WPARAM, LPARAM, LRESULT*)
{
    return FALSE;
}

CQTKMarkupContext* GetMarkupElementContext(CQTKMarkupUIElement*)
{
    return nullptr;
}

void ReleaseMarkupElement(CQTKMarkupUIElement*& element)
{
    element = nullptr;
}

void AddMarkupContextReference(CQTKMarkupContext*)
{
}

void ReleaseMarkupContextReference(CQTKMarkupContext*& context)
{
    context = nullptr;
}

void ReleaseMarkupContext(CQTKMarkupContext*& context, BOOL)
{
    context = nullptr;
}
