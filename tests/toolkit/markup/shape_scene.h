// A tree built from markup text through the entry points, rendered into a white 32-bit DIB on
// one back end, and kept for hit tests and automation.
#pragma once

#include <string>

#include "markup_test_support.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "toolkit/images/markup_seams.h"
#include "toolkit/markup/core/element_layout.h"
#include "toolkit/markup/core/markup_context.h"

class ShapeScene
{
public:
    ShapeScene(LPCWSTR text, int width, int height, bool gdiPlus = true)
        : m_canvas(width, height, RGB(255, 255, 255))
    {
        RegisterMarkupTestTypes();
        m_context = CreateMarkupContext(nullptr, FALSE);
        m_context->SetGdiPlusEnabled(gdiPlus ? TRUE : FALSE);
        m_root = ParseMarkupText(m_context, text);
        Render();
    }
    ~ShapeScene()
    {
        if (m_root)
            ReleaseMarkupElement(m_root);
        ReleaseMarkupContextReference(m_context);
    }
    ShapeScene(const ShapeScene&) = delete;
    ShapeScene& operator=(const ShapeScene&) = delete;

    // Clears the canvas to white and renders the whole tree over it.
    void Render()
    {
        if (!m_root)
            return;
        const RECT all = {0, 0, m_canvas.width(), m_canvas.height()};
        HBRUSH white = ::CreateSolidBrush(RGB(255, 255, 255));
        ::FillRect(m_canvas.dc(), &all, white);
        ::DeleteObject(white);
        RenderMarkupElement(m_root, m_canvas.dc(), &all);
        ::GdiFlush();
    }
    template <class T>
    T* Find(LPCWSTR name)
    {
        return m_root ? MarkupTypeCast<T>(m_root->FindByName(name)) : nullptr;
    }
    // The element the tree's hit test answers at (x, y), in root coordinates.
    CQTKMarkupInputElement* HitAt(int x, int y) { return m_root ? m_root->InputHitTest(x, y) : nullptr; }

    CQTKMarkupUIElement* root() const { return m_root; }
    const DibCanvas& canvas() const { return m_canvas; }
    COLORREF At(int x, int y) const { return m_canvas.At(x, y); }

private:
    DibCanvas m_canvas;
    CQTKMarkupContext* m_context = nullptr;
    CQTKMarkupUIElement* m_root = nullptr;
};
