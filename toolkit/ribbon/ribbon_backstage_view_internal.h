// What the pieces of the backstage view share and do not publish.
#pragma once

#include "toolkit/ribbon/ribbon_backstage_items.h"
#include "toolkit/ribbon/ribbon_backstage_view.h"

namespace qtk_backstage
{
inline CQTKRibbonBackstageTab* TabOf(CQTKControl* pControl)
{
    return pControl ? DYNAMIC_DOWNCAST(CQTKRibbonBackstageTab, pControl) : nullptr;
}

// A tab that may become the active one: enabled, and neither a command nor a separator.
inline BOOL IsEnabledTab(CQTKControl* pControl)
{
    return pControl && pControl->ResolveEnabled() && !CQTKRibbonBackstageView::IsBackstageCommand(pControl) &&
           !CQTKRibbonBackstageView::IsBackstageSeparator(pControl);
}
} // namespace qtk_backstage
