// The image theme of the backstage view: a white page with the style's top strip and menu pane,
// and menu items highlighted by the style's pictures. Without a loaded style no picture counts as
// present, so the view still shows its white page and readable texts.
#include "platform/gdi.h"
#include "toolkit/base/aux_data.h"
#include "toolkit/base/color_manager.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/ribbon/ribbon_backstage_paint_manager.h"

namespace
{
// kNoMargins is the margin argument for the two background pictures; kItemMargins, 2 on every
// side, is for the item highlight pictures.
const RECT kNoMargins = {0, 0, 0, 0};
const RECT kItemMargins = {2, 2, 2, 2};

// A picture of the loaded style; none while no style ini counts as loaded.
CQTKResourceImage* StylePicture(LPCWSTR name)
{
    // Without a loaded style every picture counts as missing, so DrawPicturePart silently draws
    // nothing. This is what leaves the plain white page.
    if (!IsStyleIniLoaded())
        return nullptr;
    return ResourceImagesInstance()->FindOrLoadImage(name);
}

// Draws slice part of parts slices of the named picture into dest, or nothing when the picture is
// missing.
void DrawPicturePart(CDC* pDC, LPCWSTR name, const RECT& dest, int part, int parts, const RECT& margins)
{
    CQTKResourceImage* image = StylePicture(name);
    if (image)
        image->DrawImage(pDC, dest, image->GetPartRect(part, parts), margins);
}

SIZE SmallIconSize()
{
    // Used for vector icons in place of their own width and height.
    const FrameMetrics* metrics = FrameMetricsInstance();
    return SIZE{metrics->cxSmallIcon, metrics->cySmallIcon};
}
}  // namespace

COLORREF CQTKRibbonBackstageViewThemeResource::MenuTextColor()
{
    // Both the no-style case and the GetColor default give 0, so a missing key looks the same as
    // no style. Callers treat 0 as "keep the DC's colour", so a style colour of RGB(0,0,0) is
    // handled the same way.
    if (!IsStyleIniLoaded())
        return 0;
    return ResourceImagesInstance()->GetColor(L"Ribbon", L"BackstageMenuTextColor", 0);
}

COLORREF CQTKRibbonBackstageViewThemeResource::ItemTextColor(const ItemState& state)
{
    // Disabled is checked first, so a disabled active tab gets colour 35, not white.
    if (!state.enabled)
        return GetIndexedColor(35);
    if (state.active)
        return RGB(255, 255, 255);
    const COLORREF menuText = MenuTextColor();
    return menuText == 0 ? COLORREF(-1) : menuText;
}

int CQTKRibbonBackstageViewThemeResource::HighlightPart(const ItemState& state)
{
    // Examples: an enabled tab that is only active gives part 1; a disabled hot command gives 2; a
    // disabled focused tab gives 3; a separator gives -1.
    switch (state.kind) {
    case ItemState::Command:
        if (!state.hot && !state.focused)
            return -1;
        return state.enabled ? 0 : 2;
    case ItemState::Tab:
        if (!state.hot && !state.focused && !state.active)
            return -1;
        return !state.enabled ? 3 : state.active ? 1 : 0;
    default:
        return -1;
    }
}

CRect CQTKRibbonBackstageViewThemeResource::ItemTextRect(const ItemState& state, const RECT& item)
{
    CRect rc(item);
    if (state.kind == ItemState::Tab) {
        // At 96 dpi a tab's text starts 15 + 6 = 21 pixels in and a command's 15. A tab's top
        // inset also scales.
        rc.left += GetTextIndent() + GetCommandMargin();
        rc.top += DpiScaleVertical(2);
    } else {
        rc.left += GetTextIndent();
        // The command's top inset stays 2 at any resolution; only its other edges scale.
        rc.top += 2;
    }
    rc.right -= DpiScaleHorizontal(2);
    rc.bottom -= DpiScaleVertical(2);
    return rc;
}

SIZE CQTKRibbonBackstageViewThemeResource::CommandIconSize(CQTKImageManagerIcon* pIcon)
{
    if (!pIcon)
        return SIZE{0, 0};
    // Unlike TabIconSize, the small-icon size of a vector icon also goes through the scaling here.
    SIZE size = pIcon->IsVector() ? SmallIconSize() : SIZE{pIcon->GetWidth(), pIcon->GetHeight()};
    size.cx = DpiScaleHorizontal(static_cast<int>(size.cx), 120);
    size.cy = DpiScaleVertical(static_cast<int>(size.cy), 120);
    return size;
}

SIZE CQTKRibbonBackstageViewThemeResource::TabIconSize(CQTKImageManagerIcon* pIcon, BOOL dpiIconScaling)
{
    if (!pIcon)
        return SIZE{0, 0};
    // A vector icon's size is returned unscaled. A raster icon is scaled only when the flag is
    // set.
    if (pIcon->IsVector())
        return SmallIconSize();
    SIZE size = {pIcon->GetWidth(), pIcon->GetHeight()};
    if (dpiIconScaling) {
        size.cx = DpiScaleHorizontal(static_cast<int>(size.cx));
        size.cy = DpiScaleVertical(static_cast<int>(size.cy));
    }
    return size;
}

void CQTKRibbonBackstageViewThemeResource::FillViewBackground(CDC* pDC, const RECT& client, int menuWidth)
{
    // The transparent mode and the menu text colour set here are not restored. DrawItem relies on
    // that colour whenever ItemTextColor answers -1.
    pDC->FillSolidRect(&client, RGB(255, 255, 255));
    pDC->SetBkMode(TRANSPARENT);
    const COLORREF menuText = MenuTextColor();
    if (menuText != 0)
        pDC->SetTextColor(menuText);
    // The top strip is 2 pixels at 96 dpi across the full width. The menu pane starts at y 2, is
    // menuWidth wide and runs to the bottom.
    const RECT top = {0, 0, client.right, DpiScaleVertical(2)};
    DrawPicturePart(pDC, L"BackstageTopBorder", top, 0, 1, kNoMargins);
    const RECT menu = {0, 2, menuWidth, client.bottom};
    DrawPicturePart(pDC, L"BackstageMenuBackground", menu, 0, 1, kNoMargins);
}

void CQTKRibbonBackstageViewThemeResource::DrawItem(CDC* pDC, const Item& item)
{
    const ItemState& state = item.state;
    // Separators draw nothing, even when the paint manager gives them a height.
    if (state.kind == ItemState::Separator)
        return;
    // The highlight is drawn first; the glyph, icon and text follow on top of it. Command
    // highlights come from a 3-part picture, tab highlights from a 4-part one.
    const int part = HighlightPart(state);
    if (part >= 0) {
        if (state.kind == ItemState::Command)
            DrawPicturePart(pDC, L"BackstageMenuCommand", item.rect, part, 3, kItemMargins);
        else
            DrawPicturePart(pDC, L"BackstageMenuPage", item.rect, part, 4, kItemMargins);
    }
    if (state.kind == ItemState::Tab && state.active) {
        CQTKResourceImage* glyph = StylePicture(L"BackstageMenuPageGlyph");
        if (glyph) {
            const RECT source = glyph->GetPartRect(0, 1);
            // The glyph is centred vertically. For example, an item 37 high with h 9 gives top =
            // rect.top + 14.
            const int w = DpiScaleHorizontal(static_cast<int>(source.right - source.left));
            const int h = DpiScaleVertical(static_cast<int>(source.bottom - source.top));
            const int top = item.rect.top + (item.rect.Height() - h) / 2;
            const RECT dest = {item.rect.right - w, top, item.rect.right, top + h};
            glyph->DrawImageNoMargins(pDC, dest, source);
        }
    }

    CRect text = ItemTextRect(state, item.rect);
    // An icon is drawn only when it has a positive width. The text then starts after it and the
    // icon gap: at 96 dpi, left 15 plus a 16-pixel icon plus 7 gives 38.
    if (item.icon && item.iconSize.cx > 0) {
        const int y = text.top + (text.Height() - static_cast<int>(item.iconSize.cy)) / 2;
        item.icon->Draw(pDC, text.left, y, state.enabled ? QTK_IMAGESTATE_NORMAL : QTK_IMAGESTATE_DISABLED,
                        item.iconSize.cx, item.iconSize.cy);
        text.left += item.iconSize.cx + GetIconGap();
    }

    const COLORREF colour = ItemTextColor(state);
    // The sentinel -1 means no colour is set and none is restored. For example, an enabled,
    // inactive item with no style keeps the colour FillViewBackground left on the DC. The font and
    // background mode are always put back.
    const COLORREF oldColour = colour != COLORREF(-1) ? pDC->SetTextColor(colour) : COLORREF(-1);
    CFont* oldFont = item.font ? pDC->SelectObject(item.font) : nullptr;
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    // DT_HIDEPREFIX still treats & as a prefix but shows no underline.
    pDC->DrawText(item.caption, &text, DT_SINGLELINE | DT_VCENTER | DT_HIDEPREFIX);
    pDC->SetBkMode(oldMode);
    if (oldFont)
        pDC->SelectObject(oldFont);
    if (oldColour != COLORREF(-1))
        pDC->SetTextColor(oldColour);
}
