/*
 * Registers the three attached tab-order properties of the KeyboardNavigation markup class and
 * converts TabNavigation text to an enum index; the navigation object made for a context consumes
 * no keyboard message and ignores focus requests.
 */
#include "toolkit/markup/core/keyboard_navigation.h"

#include <cwchar>

#include "toolkit/markup/core/value_objects.h"

IMPLEMENT_MARKUP_CLASS_WITH_PROPERTIES(CQTKMarkupKeyboardNavigation, CQTKMarkupObject, L"KeyboardNavigation")

CQTKMarkupDependencyProperty* CQTKMarkupKeyboardNavigation::m_pIsTabStopProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupKeyboardNavigation::m_pTabNavigationProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupKeyboardNavigation::m_pTabIndexProperty = nullptr;

void CQTKMarkupKeyboardNavigation::RegisterProperties()
{
    CQTKMarkupType* self = GetClassType();
    // IsTabStop starts as true and takes its value without a converter.
    m_pIsTabStopProperty = CQTKMarkupDependencyProperty::RegisterAttachedProperty(
        L"IsTabStop", CQTKMarkupBool::GetClassType(), self,
        new CQTKMarkupPropertyMetadata(CQTKMarkupBool::CreateTrue(), 0));
    // TabNavigation has no default, and its attribute text goes through ConvertTabNavigation.
    m_pTabNavigationProperty = CQTKMarkupDependencyProperty::RegisterAttachedProperty(
        L"TabNavigation", CQTKMarkupEnum::GetClassType(), self,
        new CQTKMarkupPropertyMetadata(nullptr, &ConvertTabNavigation, 0));
    m_pTabIndexProperty = CQTKMarkupDependencyProperty::RegisterAttachedProperty(
        L"TabIndex", CQTKMarkupInt::GetClassType(), self,
        new CQTKMarkupPropertyMetadata(new CQTKMarkupInt(2147483647), 0));
}

CQTKMarkupKeyboardNavigation* CQTKMarkupKeyboardNavigation::Create(CQTKMarkupContext* context)
{
    // Made without the markup object's context link: an object with one gives the context a
    // reference back when it goes, and the context took none for its own navigation (that
    // would keep the context alive forever).
    CQTKMarkupKeyboardNavigation* navigation = static_cast<CQTKMarkupKeyboardNavigation*>(CreateMarkupObject(nullptr));
    // Set after creation so that GetContext returns this context rather than the null link the
    // object was made with.
    navigation->m_pContext = context;
    return navigation;
}

BOOL CQTKMarkupKeyboardNavigation::OnKeyboardMessage(UINT, WPARAM, LPARAM, LRESULT*)
{
    // FALSE leaves every message to the host.
    return FALSE;
}

void CQTKMarkupKeyboardNavigation::Focus(CQTKMarkupInputElement*)
{
}

CQTKMarkupObject* ConvertTabNavigation(CQTKMarkupBuilder*, CQTKMarkupObject* value, CQTKMarkupDependencyProperty*)
{
    // A null or non-string value yields null, meaning no conversion.
    CQTKMarkupString* text = MarkupTypeCast<CQTKMarkupString>(value);
    if (!text)
        return nullptr;
    static const LPCWSTR kNames[] = {L"Continue", L"Once", L"Cycle", L"None", L"Contained", L"Local"};
    // Case-insensitive match over the six names: "cycle" gives CQTKMarkupEnum(2), while "Tab"
    // matches nothing and gives null.
    for (int i = 0; i < 6; ++i) {
        if (::_wcsicmp(text->GetText(), kNames[i]) == 0)
            return new CQTKMarkupEnum(i);
    }
    return nullptr;
}
