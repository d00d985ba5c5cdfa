#include "toolkit/images/markup_seams.h"

#include "toolkit/base/singletons.h"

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

CQTKMarkupUIElement* ParseMarkupStream(CQTKMarkupContext*, IStream*)
{
    return nullptr;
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

void ReleaseMarkupContextReference(CQTKMarkupContext*& context)
{
    context = nullptr;
}

void ReleaseMarkupContext(CQTKMarkupContext*& context, BOOL)
{
    context = nullptr;
}

void InitGdiPlusEntryTable(CQTKGdiPlusEntryTable* table)
{
    if (table)
    {
        table->m_hModule = nullptr;
        table->m_bBound = FALSE;
    }
}

namespace
{
struct GdiPlusEntryTableHolder
{
    GdiPlusEntryTableHolder() { InitGdiPlusEntryTable(&table); }
    CQTKGdiPlusEntryTable table;
};
} // namespace

CQTKGdiPlusEntryTable* GdiPlusEntryTableInstance()
{
    return &QTKSingletonInstance<GdiPlusEntryTableHolder>()->table;
}
