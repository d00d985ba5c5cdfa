// The eleven functions through which the rest of the toolkit uses the markup engine. Declared in
// toolkit/images/markup_seams.h, whose stand-ins serve programs that do not link the engine: this
// file defines every one of them, so a program that links the engine never pulls the stand-ins.
#include "toolkit/images/markup_seams.h"

#include "toolkit/markup/core/drawing_context.h"
#include "toolkit/markup/core/element_layout.h"
#include "toolkit/markup/core/markup_builder.h"
#include "toolkit/markup/core/markup_context.h"
#include "toolkit/markup/core/markup_parser.h"

namespace
{
// The builder lives only for this call, and the root it builds is returned as a UI element.
CQTKMarkupUIElement* BuildRoot(CQTKMarkupContext* context, CQTKMarkupParser& parser)
{
    CQTKMarkupBuilder builder(context);
    CQTKMarkupObject* root = builder.Build(&parser);
    return static_cast<CQTKMarkupUIElement*>(root);
}
}  // namespace

CQTKMarkupContext* CreateMarkupContext(HWND host, BOOL dpiAware)
{
    // The host window is set before DPI awareness, which is given the same window.
    CQTKMarkupContext* context = new CQTKMarkupContext();
    context->SetHostWindow(host, nullptr);
    context->SetDpiAware(dpiAware, host);
    return context;
}

void SetMarkupDefaultFont(CQTKMarkupContext* context, HFONT font, COLORREF textColor)
{
    if (!context)
        return;
    if (font) {
        LOGFONTW lf = {};
        // GetObjectW returns the number of bytes written; any other count leaves the default font
        // as it was.
        if (::GetObjectW(font, sizeof(lf), &lf) == sizeof(lf))
            context->SetDefaultFont(lf);
    }
    // COLORREF(-1) means the current text colour is kept.
    if (textColor != COLORREF(-1))
        context->SetDefaultTextColor(textColor);
}

CQTKMarkupUIElement* ParseMarkupText(CQTKMarkupContext* context, LPCWSTR text)
{
    if (!context || !text)
        return nullptr;
    CQTKMarkupParser parser;
    // The end pointer comes from wcslen, so the text stops at its first null.
    parser.LoadText(text, text + ::wcslen(text));
    return BuildRoot(context, parser);
}

CQTKMarkupUIElement* ParseMarkupStream(CQTKMarkupContext* context, IStream* stream)
{
    if (!context || !stream)
        return nullptr;
    CQTKMarkupParser parser;
    parser.LoadStream(stream);
    return BuildRoot(context, parser);
}

SIZE MeasureMarkupElement(CQTKMarkupUIElement* element, int availableWidth, int availableHeight)
{
    SIZE size = {0, 0};
    if (!element)
        return size;
    {
        // This drawing context has no DC, and its scope ends it before the desired size is read.
        CQTKMarkupDrawingContext dc(element->GetMarkupContext());
        element->MeasureDesiredSize(&dc, availableWidth, availableHeight);
    }
    return element->GetDesiredSize();
}

void RenderMarkupElement(CQTKMarkupUIElement* element, HDC hdc, const RECT* rect)
{
    if (!element || !hdc || !rect)
        return;
    CQTKMarkupDrawingContext dc(element->GetMarkupContext(), hdc, nullptr);
    // The element is measured with the rectangle's own width and height and then arranged into it.
    // For example, left 10 and right 110 give an available width of 100.
    element->MeasureDesiredSize(&dc, rect->right - rect->left, rect->bottom - rect->top);
    element->ArrangeInRect(*rect);
    element->RenderVisualTree(&dc);
}

BOOL RelayMarkupMessage(CQTKMarkupUIElement* element, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (!element)
        return FALSE;
    CQTKMarkupContext* context = element->GetMarkupContext();
    // An element without a context handles no message and returns FALSE as unhandled.
    if (!context)
        return FALSE;
    return context->OnWndMsg(element, message, wParam, lParam, result);
}

CQTKMarkupContext* GetMarkupElementContext(CQTKMarkupUIElement* element)
{
    return element ? element->GetMarkupContext() : nullptr;
}

void ReleaseMarkupElement(CQTKMarkupUIElement*& element)
{
    if (!element)
        return;
    CQTKMarkupUIElement* released = element;
    // The caller's pointer is cleared before Release, so code run by the final release sees null.
    // The context release functions below follow the same order.
    element = nullptr;
    released->Release();
}

void AddMarkupContextReference(CQTKMarkupContext* context)
{
    if (context)
        context->AddRef();
}

void ReleaseMarkupContextReference(CQTKMarkupContext*& context)
{
    if (!context)
        return;
    CQTKMarkupContext* released = context;
    context = nullptr;
    released->Release();
}

void ReleaseMarkupContext(CQTKMarkupContext*& context, BOOL cleanUp)
{
    if (!context)
        return;
    // Cleanup runs while this reference still keeps the context alive.
    if (cleanUp)
        context->Cleanup();
    CQTKMarkupContext* released = context;
    context = nullptr;
    released->Release();
}
