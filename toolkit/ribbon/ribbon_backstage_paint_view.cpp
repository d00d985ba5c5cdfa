// The image theme's entry points from the backstage view: the view's states, fonts, menu width
// and icons are gathered here, and the drawing itself is the view-independent item drawing.
#include "toolkit/base/font_cache.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/ribbon/ribbon_backstage_paint_manager.h"
#include "toolkit/ribbon/ribbon_backstage_view.h"

void CQTKRibbonBackstageViewThemeResource::FillBackground(CDC* pDC, CQTKRibbonBackstageView* pView)
{
    // A null DC, a null view or a view without a window draws nothing. The size comes from the
    // view window's client rectangle.
    if (!pDC || !pView || !pView->GetSafeHwnd())
        return;
    CRect client;
    ::GetClientRect(pView->GetSafeHwnd(), &client);
    FillViewBackground(pDC, client, pView->GetMenuWidth());
}

void CQTKRibbonBackstageViewThemeResource::DrawControl(CDC* pDC, CQTKRibbonBackstageView* pView,
                                                       CQTKControl* pControl)
{
    if (!pDC || !pView || !pControl || !pControl->IsVisible())
        return;
    Item item;
    // The command test comes first, then the separator test; any other control is drawn as a tab.
    item.state.kind = CQTKRibbonBackstageView::IsBackstageCommand(pControl)     ? ItemState::Command
                      : CQTKRibbonBackstageView::IsBackstageSeparator(pControl) ? ItemState::Separator
                                                                                 : ItemState::Tab;
    // Separators return before any state, font or icon is gathered.
    if (item.state.kind == ItemState::Separator)
        return;
    item.state.enabled = pControl->ResolveEnabled();
    // Each state is asked of the view on its own, so any combination can occur, for example active
    // and hot together.
    item.state.active = pView->IsActiveTab(pControl);
    item.state.hot = pView->IsHotControl(pControl);
    item.state.focused = pView->IsFocusedControl(pControl);
    item.rect = pControl->GetRect();
    item.caption = pControl->GetCaption();
    // A missing CQTKFont leaves item.font null, and DrawItem then keeps the DC's font.
    CQTKFont* font = item.state.kind == ItemState::Command ? pView->GetCommandFont() : pView->GetTabFont();
    item.font = font ? font->GetFont() : nullptr;
    CQTKImageManager* images = pView->ResolveImageManager();
    const int iconId = pControl->GetIconId();
    // An icon is looked up only with an image manager and a positive id. Without one, both size
    // helpers answer 0 x 0, so DrawItem skips the icon. Tab icons follow the view's
    // UseDpiIconScaling.
    item.icon = images && iconId > 0 ? images->GetImage(static_cast<UINT>(iconId), 0) : nullptr;
    item.iconSize = item.state.kind == ItemState::Command ? CommandIconSize(item.icon)
                                                          : TabIconSize(item.icon, pView->UseDpiIconScaling());
    DrawItem(pDC, item);
}
