// The concrete buttons: the push button (visual style, or a classic frame coloured from its own
// Background), the toggle button with its optional third state, the check box and the radio
// button (groups within one visual parent).
#pragma once

#include "toolkit/markup/elements/controls.h"

class CQTKMarkupButton : public CQTKMarkupButtonBase
{
    DECLARE_MARKUP_CLASS(CQTKMarkupButton)
public:
    CQTKMarkupButton() = default;

    void OnRender(CQTKMarkupDrawingContext* dc) override;
    void OnRenderFocusVisual(CQTKMarkupDrawingContext* dc) override;
    SIZE MeasureOverride(CQTKMarkupDrawingContext* dc, int width, int height) override;
    SIZE ArrangeOverride(int width, int height) override;
};

class CQTKMarkupToggleButton : public CQTKMarkupButtonBase
{
    DECLARE_MARKUP_CLASS(CQTKMarkupToggleButton)
public:
    CQTKMarkupToggleButton() = default;
    static void RegisterProperties();

    void OnClick() override;
    virtual void OnToggle();
    virtual void OnChecked(CQTKMarkupRoutedEventArgs* arguments);
    virtual void OnUnchecked(CQTKMarkupRoutedEventArgs* arguments);
    virtual void OnIndeterminate(CQTKMarkupRoutedEventArgs* arguments);

    // 0 unchecked (unset), 1 checked, 2 indeterminate.
    long GetIsChecked();
    void SetIsChecked(long value);
    BOOL GetIsThreeState();
    void SetIsThreeState(BOOL value);

    // Automation members.
    IDispatch* GetCheckedEventProperty();
    IDispatch* GetIndeterminateEventProperty();
    IDispatch* GetUncheckedEventProperty();

    static CQTKMarkupRoutedEvent* m_pCheckedEvent;
    static CQTKMarkupRoutedEvent* m_pUncheckedEvent;
    static CQTKMarkupRoutedEvent* m_pIndeterminateEvent;
    static CQTKMarkupDependencyProperty* m_pIsCheckedProperty;
    static CQTKMarkupDependencyProperty* m_pIsThreeStateProperty;

    DECLARE_DISPATCH_MAP()

    // The base state of the visual-styles parts: 4 disabled, 3 pressed, 2 hot, else 1.
    int BaseThemeState();
};

class CQTKMarkupCheckBox : public CQTKMarkupToggleButton
{
    DECLARE_MARKUP_CLASS(CQTKMarkupCheckBox)
public:
    CQTKMarkupCheckBox() = default;

    void OnRender(CQTKMarkupDrawingContext* dc) override;
    void OnRenderFocusVisual(CQTKMarkupDrawingContext* dc) override;
    SIZE MeasureOverride(CQTKMarkupDrawingContext* dc, int width, int height) override;
    SIZE ArrangeOverride(int width, int height) override;
};

class CQTKMarkupRadioButton : public CQTKMarkupToggleButton
{
    DECLARE_MARKUP_CLASS(CQTKMarkupRadioButton)
public:
    CQTKMarkupRadioButton() = default;

    void OnRender(CQTKMarkupDrawingContext* dc) override;
    void OnRenderFocusVisual(CQTKMarkupDrawingContext* dc) override;
    SIZE MeasureOverride(CQTKMarkupDrawingContext* dc, int width, int height) override;
    SIZE ArrangeOverride(int width, int height) override;
    void OnToggle() override;
    void OnChecked(CQTKMarkupRoutedEventArgs* arguments) override;
};

// The 13 x 13 glyph box of a check box or radio button: at the left edge, centred vertically.
RECT MarkupGlyphRect(CQTKMarkupToggleButton* button);
