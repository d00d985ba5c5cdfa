// Panels: the ordered collection of a panel's child elements with its automation, and the base
// of every layout panel, which owns that collection and paints an optional background.
#pragma once

#include "toolkit/markup/core/brushes.h"
#include "toolkit/markup/core/element_layout.h"
#include "toolkit/markup/core/markup_collection.h"

class CQTKMarkupUIElementCollection : public CQTKMarkupCollection
{
    DECLARE_MARKUP_TYPE_OF_BASE(CQTKMarkupCollection)
public:
    CQTKMarkupUIElementCollection();

    // A change re-lays out the element that owns the collection.
    void OnChanged() override;

    // Automation members.
    long GetCountProperty() { return GetCount(); }
    VARIANT Item(long index);
    void Add(IDispatch* element);
    void Insert(long index, IDispatch* element);
    void Clear() { RemoveAllItems(); }
    void RemoveAt(long index) { RemoveItem(static_cast<int>(index)); }
    // A new enumerator at position 0 with one reference, or null without memory.
    IUnknown* NewEnum();

    DECLARE_DISPATCH_MAP()
};

class CQTKMarkupPanel : public CQTKMarkupFrameworkElement
{
    DECLARE_MARKUP_CLASS(CQTKMarkupPanel)
public:
    CQTKMarkupPanel();
    ~CQTKMarkupPanel() override;
    static void RegisterProperties();

    void SetContentObject(CQTKMarkupBuilder* builder, CQTKMarkupObject* content) override;
    BOOL HasContentObject() override;
    int GetVisualChildrenCount() override;
    CQTKMarkupVisual* GetVisualChild(int index) override;
    void OnRender(CQTKMarkupDrawingContext* dc) override;
    CQTKMarkupInputElement* InputHitTestCore(int x, int y) override;

    // The children (no reference added).
    CQTKMarkupUIElementCollection* GetChildren() const { return m_pChildren; }
    CQTKMarkupBrush* GetBackground();

    // Automation members.
    IDispatch* GetBackgroundProperty();
    void SetBackgroundProperty(IDispatch* brush);
    IDispatch* GetChildrenProperty();

    static CQTKMarkupDependencyProperty* m_pBackgroundProperty;

    DECLARE_DISPATCH_MAP()

protected:
    CQTKMarkupUIElementCollection* m_pChildren;
};
