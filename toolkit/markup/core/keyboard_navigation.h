// The context's keyboard-focus manager and the tab-order properties of markup. Markup stores the
// properties; nothing reads them, and neither keys nor focus requests are acted on.
#pragma once

#include "toolkit/markup/core/dependency_property.h"

class CQTKMarkupInputElement;

class CQTKMarkupKeyboardNavigation : public CQTKMarkupObject
{
    DECLARE_MARKUP_CLASS(CQTKMarkupKeyboardNavigation)
public:
    CQTKMarkupKeyboardNavigation() = default;
    static void RegisterProperties();
    // The navigation of a context, which holds it (the context is not referenced).
    static CQTKMarkupKeyboardNavigation* Create(CQTKMarkupContext* context);
    CQTKMarkupContext* GetContext() const { return m_pContext ? m_pContext : GetMarkupContext(); }

    // WM_KEYDOWN, WM_SETFOCUS and WM_KILLFOCUS of the host: never consumed.
    BOOL OnKeyboardMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    void Focus(CQTKMarkupInputElement* element);

    static CQTKMarkupDependencyProperty* m_pIsTabStopProperty;
    static CQTKMarkupDependencyProperty* m_pTabNavigationProperty;
    static CQTKMarkupDependencyProperty* m_pTabIndexProperty;

private:
    CQTKMarkupContext* m_pContext = nullptr;
};

// "Continue", "Once", "Cycle", "None", "Contained", "Local" (any case) to 0 .. 5.
CQTKMarkupObject* ConvertTabNavigation(CQTKMarkupBuilder* builder, CQTKMarkupObject* value,
                                       CQTKMarkupDependencyProperty* property);
