// The bases of the markup controls: the control (shared colours and padding, single-child
// layout), the content control (one "Content" element; text becomes a text block) and the button
// base (press, capture, "IsPressed" and the bubbling "Click").
#pragma once

#include <memory>

#include "toolkit/base/win_theme_wrapper.h"
#include "toolkit/markup/core/brushes.h"
#include "toolkit/markup/core/element_layout.h"
#include "toolkit/markup/core/value_converters.h"

class CQTKMarkupControl : public CQTKMarkupFrameworkElement
{
    DECLARE_MARKUP_CLASS(CQTKMarkupControl)
public:
    CQTKMarkupControl() = default;
    static void RegisterProperties();

    SIZE MeasureOverride(CQTKMarkupDrawingContext* dc, int width, int height) override;
    SIZE ArrangeOverride(int width, int height) override;

    CQTKMarkupThickness* GetPadding();
    CQTKMarkupBrush* GetBackground();

    // Automation members.
    IDispatch* GetBackgroundProperty();
    void SetBackgroundProperty(IDispatch* value);
    IDispatch* GetForegroundProperty();
    void SetForegroundProperty(IDispatch* value);
    IDispatch* GetPaddingProperty();
    void SetPaddingProperty(IDispatch* value);

    DECLARE_DISPATCH_MAP()
};

// The converter of "Content": text becomes a text block made through the builder's context,
// holding one run with that text; any other value is handed back as it is (a new reference).
QTK_DECLARE_MARKUP_CONVERTER(ConvertContent);

class CQTKMarkupContentControl : public CQTKMarkupControl
{
    DECLARE_MARKUP_CLASS(CQTKMarkupContentControl)
public:
    CQTKMarkupContentControl() = default;
    static void RegisterProperties();

    void SetContentObject(CQTKMarkupBuilder* builder, CQTKMarkupObject* content) override;
    BOOL HasContentObject() override { return GetContent() != nullptr; }
    int GetVisualChildrenCount() override { return GetContent() ? 1 : 0; }
    CQTKMarkupVisual* GetVisualChild(int index) override { return index == 0 ? GetContent() : nullptr; }

    CQTKMarkupUIElement* GetContent();

    // Automation members.
    IDispatch* GetContentProperty();
    void SetContentProperty(IDispatch* value);

    static CQTKMarkupDependencyProperty* m_pContentProperty;

    DECLARE_DISPATCH_MAP()
};

class CQTKMarkupButtonBase : public CQTKMarkupContentControl
{
    DECLARE_MARKUP_CLASS(CQTKMarkupButtonBase)
public:
    CQTKMarkupButtonBase();
    ~CQTKMarkupButtonBase() override;
    static void RegisterProperties();

    void OnMouseLeave(CQTKMarkupMouseEventArgs* arguments) override;
    void OnMouseEnter(CQTKMarkupMouseEventArgs* arguments) override;
    void OnMouseLeftButtonUp(CQTKMarkupMouseButtonEventArgs* arguments) override;
    void OnMouseLeftButtonDown(CQTKMarkupMouseButtonEventArgs* arguments) override;
    void OnLostMouseCapture(CQTKMarkupMouseEventArgs* arguments) override;
    virtual void OnClick();

    BOOL IsPressed();
    static void CopyBackground(HDC target, HDC source, const RECT& rect);
    CQTKWinThemeWrapper* GetThemeWrapper() const { return m_pTheme.get(); }

    // Automation members.
    BOOL GetIsPressedProperty() { return IsPressed(); }
    void SetIsPressedProperty(BOOL) {}
    IDispatch* GetClickEventProperty();
    IDispatch* GetClickProperty();
    void SetClickProperty(IDispatch* script);

    static CQTKMarkupDependencyProperty* m_pIsPressedProperty;
    static CQTKMarkupRoutedEvent* m_pClickEvent;

    DECLARE_DISPATCH_MAP()

protected:
    void SetPressedValue(BOOL pressed);
    void ClearMouseOver();

    BOOL m_bPressed = FALSE;
    BOOL m_bMouseInside = FALSE;
    std::unique_ptr<CQTKWinThemeWrapper> m_pTheme;
    CQTKMarkupDispatchDelegate* m_pClickHandler = nullptr;
};
