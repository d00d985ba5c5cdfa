// Registration of every built-in markup class once per process, and their retirement when the
// toolkit stops. The table's order fixes the global property indices.
#include "toolkit/base/application.h"
#include "toolkit/markup/core/dependency_property.h"
#include "toolkit/markup/core/element_layout.h"
#include "toolkit/markup/core/keyboard_navigation.h"
#include "toolkit/markup/core/markup_extension.h"
#include "toolkit/markup/core/markup_keywords.h"
#include "toolkit/markup/core/path_data.h"
#include "toolkit/markup/core/value_objects.h"

namespace
{
BOOL g_markupTypesRegistered = FALSE;

const QTKMarkupClassFunction kRegistrationTable[] = {
    &CQTKMarkupType::RegisterTypeOnce,
    &CQTKMarkupObject::RegisterTypeOnce,
    &CQTKMarkupDependencyProperty::RegisterTypeOnce,
    &CQTKMarkupExtension::RegisterTypeOnce,
    &CQTKMarkupDoubleCollection::RegisterTypeOnce,
    &CQTKMarkupInt::RegisterTypeOnce,
    &CQTKMarkupDouble::RegisterTypeOnce,
    &CQTKMarkupEnum::RegisterTypeOnce,
    &CQTKMarkupBool::RegisterTypeOnce,
    &CQTKMarkupColor::RegisterTypeOnce,
    &CQTKMarkupString::RegisterTypeOnce,
    &CQTKMarkupColorKey::RegisterTypeOnce,
    &CQTKMarkupPathGeometryFigures::RegisterTypeOnce,
    &CQTKMarkupPathGeometry::RegisterTypeOnce,
    &CQTKMarkupPathData::RegisterTypeOnce,
    &CQTKMarkupThickness::RegisterTypeOnce,
    &CQTKMarkupInputElement::RegisterTypeOnce,
    &CQTKMarkupVisual::RegisterTypeOnce,
    &CQTKMarkupUIElement::RegisterTypeOnce,
    &CQTKMarkupFrameworkElement::RegisterTypeOnce,
    &CQTKMarkupKeyboardNavigation::RegisterTypeOnce,
};

void RegisterIfNeeded(QTKMarkupTypeGetter getter)
{
    CQTKMarkupType* type = getter ? getter() : nullptr;
    if (type && !type->m_bRegistered)
        CQTKMarkupType::RegisterOnce(type);
}

// Classes used before the toolkit started are already in the tag map: finish their registration.
void RegisterKnownTypes()
{
    CQTKMarkupType::CClassList* list = GetMarkupTagMap();
    if (!list)
        return;
    std::vector<QTKMarkupTypeGetter> getters;
    for (auto& entry : list->m_tagged)
        getters.push_back(entry.second.getter);
    for (auto& entry : list->m_untagged)
        getters.push_back(entry.getter);
    for (QTKMarkupTypeGetter getter : getters)
        RegisterIfNeeded(getter);
}

// The toolkit's start and stop reach the registry through these hooks (the toolkit's base
// library cannot depend on this one).
struct HookInstaller
{
    HookInstaller() { SetMarkupTypesHooks(&RegisterMarkupTypes, &ReleaseMarkupTypes); }
} g_hookInstaller;
}  // namespace

void RegisterMarkupTypes()
{
    if (g_markupTypesRegistered)
        return;
    g_markupTypesRegistered = TRUE;
    RegisterKnownTypes();
    for (QTKMarkupClassFunction registerOnce : kRegistrationTable)
        registerOnce();
}

void ReleaseMarkupTypes()
{
    if (g_markupTypesRegistered) {
        g_markupTypesRegistered = FALSE;
        ClearMarkupTagMap();
    }
    ReleaseMarkupKeywords();
}

void ClearMarkupTagMap()
{
    CQTKMarkupType::CClassList* list = GetMarkupTagMap();
    if (!list)
        return;
    std::vector<QTKMarkupTypeGetter> getters;
    for (auto& entry : list->m_untagged)
        getters.push_back(entry.getter);
    for (auto& entry : list->m_tagged)
        getters.push_back(entry.second.getter);
    for (QTKMarkupTypeGetter getter : getters) {
        CQTKMarkupType* type = getter();
        if (type && type->m_bRegistered) {
            type->m_bRegistered = FALSE;
            type->m_pfnRelease();
        }
    }
    list->m_tagged.clear();
    list->m_untagged.clear();
}
