// The base of the single-child elements (the border and the viewbox).
#pragma once

#include "toolkit/markup/core/brushes.h"
#include "toolkit/markup/core/element_layout.h"

// Owns at most one child, its only visual and logical child. Not a markup type of its own: it
// reports the framework element's type.
class CQTKMarkupDecorator : public CQTKMarkupFrameworkElement
{
    DECLARE_DYNAMIC(CQTKMarkupDecorator)
    DECLARE_MARKUP_TYPE_OF_BASE(CQTKMarkupFrameworkElement)
public:
    CQTKMarkupDecorator() = default;
    ~CQTKMarkupDecorator() override;

    void SetContentObject(CQTKMarkupBuilder* builder, CQTKMarkupObject* content) override;
    BOOL HasContentObject() override { return m_pChild != nullptr; }
    int GetVisualChildrenCount() override { return m_pChild ? 1 : 0; }
    CQTKMarkupVisual* GetVisualChild(int index) override { return index == 0 ? m_pChild : nullptr; }

    // Takes over the caller's reference to element; the previous child is detached and released.
    void SetChild(CQTKMarkupUIElement* element);
    CQTKMarkupUIElement* GetChild() const { return m_pChild; }

    // Automation members.
    IDispatch* GetChildProperty();
    void SetChildProperty(IDispatch* element);

protected:
    // With a child: the child measured with the available size, and its desired size.
    SIZE MeasureSingleChild(CQTKMarkupDrawingContext* dc, int availableWidth, int availableHeight);

    CQTKMarkupUIElement* m_pChild = nullptr;
};
