// The gallery paint family: the base look, the flat family and the image look.
#include "toolkit/themes/gallery_paint_manager.h"

#include <algorithm>

#include "toolkit/base/aux_data.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/draw_helpers.h"
#include "toolkit/base/scroll_base.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/images/markup_seams.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/themes/paint_manager.h"

// Runtime-class chain: the Windows 10/11 and Visual Studio 2015–2022 gallery looks derive from the
// Office 2013 look, which, like the image look, derives from the base gallery look.
IMPLEMENT_DYNAMIC(CQTKControlGalleryPaintManager, CObject)
IMPLEMENT_DYNAMIC(CQTKControlGalleryOffice2013Theme, CQTKControlGalleryPaintManager)
IMPLEMENT_DYNAMIC(CQTKControlGalleryNativeWindows10Theme, CQTKControlGalleryOffice2013Theme)
IMPLEMENT_DYNAMIC(CQTKControlGalleryNativeWindows11Theme, CQTKControlGalleryOffice2013Theme)
IMPLEMENT_DYNAMIC(CQTKControlGalleryVisualStudio2015Theme, CQTKControlGalleryOffice2013Theme)
IMPLEMENT_DYNAMIC(CQTKControlGalleryVisualStudio2017Theme, CQTKControlGalleryOffice2013Theme)
IMPLEMENT_DYNAMIC(CQTKControlGalleryVisualStudio2019Theme, CQTKControlGalleryOffice2013Theme)
IMPLEMENT_DYNAMIC(CQTKControlGalleryVisualStudio2022Theme, CQTKControlGalleryOffice2013Theme)
IMPLEMENT_DYNAMIC(CQTKControlGalleryResourceTheme, CQTKControlGalleryPaintManager)

namespace
{
// Bar-type values handed to the paint manager's rectangle and text-colour calls: 1 gives the
// normal-bar look, 2 the popup look.
const int kBarTypeNormal = 1;
const int kBarTypePopup = 2;
// Bar position passed with every DrawRectangle and GetRectangleTextColor call in this file.
const int kBarPositionPopup = 5;
// Colour key that DrawImageTransparent treats as see-through in the gallery button images.
const COLORREF kMagenta = RGB(255, 0, 255);

// SH and SV scale a 96-DPI pixel count horizontally or vertically.
int SH(int v)
{
    return DpiScaleHorizontal(v);
}
int SV(int v)
{
    return DpiScaleVertical(v);
}

// A style counts as loaded when the resource images report a non-empty INI name.
BOOL IsStyleLoaded()
{
    return !ResourceImagesInstance()->GetIniName().IsEmpty();
}

// Selects the font (when given), draws transparently with the program-wide RTL flags added, then
// restores the background mode and the font. rc is taken by value, so the caller's rectangle is
// never changed. The return value is DrawTextW's text height.
int DrawTextIn(CDC* pDC, HFONT font, const CString& text, CRect rc, UINT format)
{
    HGDIOBJ old = font ? ::SelectObject(pDC->GetSafeHdc(), font) : nullptr;
    const int oldMode = ::SetBkMode(pDC->GetSafeHdc(), TRANSPARENT);
    const int height = ::DrawTextW(pDC->GetSafeHdc(), text, text.GetLength(), &rc, format | g_nQTKDrawTextRTLFlags);
    ::SetBkMode(pDC->GetSafeHdc(), oldMode);
    if (old)
        ::SelectObject(pDC->GetSafeHdc(), old);
    return height;
}
}  // namespace

// Up/down buttons 19 px high and the column 16 px wide at 96 DPI. The border stays 0 until
// RefreshMetrics sets it.
CQTKControlGalleryPaintManager::CQTKControlGalleryPaintManager(CQTKPaintManager* pPaintManager)
    : m_nUpButtonHeight(SV(19)),
      m_nDownButtonHeight(SV(19)),
      m_nButtonColumnWidth(SH(16)),
      m_clrBorder(0),
      m_pPaintManager(pPaintManager)
{
}

// Falls back to the stock DEFAULT_GUI_FONT when there is no paint manager or its regular font has
// no handle.
HFONT CQTKControlGalleryPaintManager::RegularFont() const
{
    HFONT font = m_pPaintManager ? static_cast<HFONT>(m_pPaintManager->m_fntRegularFont) : nullptr;
    return font ? font : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

// Falls back to the regular font, so a missing bold font draws regular text rather than nothing.
HFONT CQTKControlGalleryPaintManager::BoldFont() const
{
    HFONT font = m_pPaintManager ? static_cast<HFONT>(m_pPaintManager->m_fntBoldFont) : nullptr;
    return font ? font : RegularFont();
}

// Colour index through the owning paint manager's LookupColor, or the global GetIndexedColor
// without one.
COLORREF CQTKControlGalleryPaintManager::Indexed(int nIndex) const
{
    return m_pPaintManager ? m_pPaintManager->LookupColor(nIndex) : GetIndexedColor(nIndex);
}

// Re-scales the button sizes, so a DPI change between refreshes takes effect, and reloads the
// border colour.
void CQTKControlGalleryPaintManager::RefreshMetrics()
{
    m_nUpButtonHeight = SV(19);
    m_nDownButtonHeight = SV(19);
    m_nButtonColumnWidth = SH(16);
    m_clrBorder = Indexed(52);
}

// At most one output is non-zero: the scroll base's current hit code goes to pressed while a view
// is tracking, otherwise to hot. Both stay 0 without a gallery or scroll base.
void CQTKControlGalleryPaintManager::GetButtonParts(IQTKGalleryPaintSource* pGallery, int* pHot, int* pPressed)
{
    *pHot = *pPressed = 0;
    CQTKScrollBase* sb = pGallery ? pGallery->GetGalleryScrollBase() : nullptr;
    if (!sb)
        return;
    const int selected = sb->m_spi.ht;
    if (sb->GetTrackingView(nullptr))
        *pPressed = selected;
    else
        *pHot = selected;
}

void CQTKControlGalleryPaintManager::DrawLabel(CDC* pDC, const QTKGalleryItemData* pItem, CRect rc)
{
    if (!pDC || !pItem)
        return;
    pDC->FillSolidRect(&rc, Indexed(56));
    // A one-pixel (scaled) rule along the label's bottom row.
    pDC->FillSolidRect(rc.left, rc.bottom - 1, rc.Width(), SV(1), Indexed(52));
    pDC->SetTextColor(Indexed(44));
    CRect text = rc;
    text.DeflateRect(SH(10), 0);
    DrawTextIn(pDC, BoldFont(), pItem->caption, text, DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER);
}

void CQTKControlGalleryPaintManager::FillControl(CDC* pDC, IQTKGalleryPaintSource* pGallery, CRect rc)
{
    if (!pDC || !pGallery)
        return;
    if (!pGallery->IsGalleryTransparent())
        pDC->FillSolidRect(&rc, Indexed(41));
    if (pGallery->IsGalleryBorderShown())
        pDC->Draw3dRect(&rc, m_clrBorder, m_clrBorder);
    // A separator line one row above the bottom, drawn when another visible control follows in the
    // popup.
    if (pGallery->HasNextVisibleInPopup())
        pDC->FillSolidRect(rc.left, rc.bottom - SV(2), rc.Width(), SV(1), Indexed(39));
}

void CQTKControlGalleryPaintManager::DrawItemBackground(CDC* pDC, CRect rc, BOOL bEnabled, BOOL bSelected,
                                                        BOOL bPressed, BOOL bChecked, int nBarType)
{
    // Without a paint manager no item background is drawn.
    if (m_pPaintManager)
        m_pPaintManager->DrawPopupRectangle(pDC, rc, bEnabled, bSelected, bPressed, bChecked, nBarType);
}

COLORREF CQTKControlGalleryPaintManager::GetItemTextColor(BOOL bEnabled, BOOL bSelected, BOOL bPressed,
                                                          BOOL bChecked, int nBarType)
{
    // GetRectangleTextColor takes selected, pressed and enabled in that order, so the arguments
    // are reordered here; it also gets a FALSE fifth flag and the popup position.
    return m_pPaintManager ? m_pPaintManager->GetRectangleTextColor(bSelected, bPressed, bEnabled, bChecked, FALSE,
                                                                    nBarType, kBarPositionPopup)
                           : ::GetSysColor(COLOR_MENUTEXT);
}

// The layout is chosen in this order: markup, then no image (text row), then image without shown
// caption, then caption below the icon (style 4), then the icon column (styles 3 and 5).
void CQTKControlGalleryPaintManager::DrawItem(CDC* pDC, CRect rc, BOOL bEnabled, BOOL bSelected, BOOL bPressed,
                                              BOOL bChecked, const QTKGalleryItemData* pItem,
                                              IQTKGalleryPaintSource* pGallery)
{
    if (!pDC || !pItem)
        return;
    // 1. Markup: a row never shows the pressed colour.
    if (pItem->markup) {
        // A markup item with zero width uses the popup look; for example size.cx == 0 gives bar
        // type 2, and its text colour is then asked with bPressed FALSE.
        const int barType = pItem->size.cx != 0 ? kBarTypeNormal : kBarTypePopup;
        DrawItemBackground(pDC, rc, bEnabled, bSelected, bPressed, bChecked, barType);
        const COLORREF text = GetItemTextColor(bEnabled, bSelected, barType == kBarTypePopup ? FALSE : bPressed,
                                               bChecked, barType);
        // The markup context's default font and colour are set before rendering, so markup text
        // without its own style follows the item's state colour.
        SetMarkupDefaultFont(GetMarkupElementContext(pItem->markup), RegularFont(), text);
        CRect inner = rc;
        inner.DeflateRect(SH(3), SV(3));
        RenderMarkupElement(pItem->markup, pDC->GetSafeHdc(), &inner);
        return;
    }
    // 2. No image: a text row.
    if (!pItem->image) {
        // Text rows ignore bPressed for both background and colour.
        DrawItemBackground(pDC, rc, bEnabled, bSelected, FALSE, bChecked, kBarTypePopup);
        pDC->SetTextColor(GetItemTextColor(bEnabled, bSelected, FALSE, bChecked, kBarTypePopup));
        CRect text = rc;
        text.left += SH(3);
        DrawTextIn(pDC, RegularFont(), pItem->caption, text, DT_END_ELLIPSIS | DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
        return;
    }
    // 3. An image, with or without its caption.
    CSize icon;
    // A vector image with iconSize >= 1 is fitted into the item at that square size; otherwise it
    // fills the item, so iconSize 0 in a 48x40 item gives 48x40. A bitmap is fitted from its own
    // size, or kept at its own size without a paint manager.
    if (pItem->image->IsVector())
        icon = pItem->iconSize >= 1 && m_pPaintManager
                   ? m_pPaintManager->FitIconSize(pItem->image, pItem->iconSize, pItem->iconSize, nullptr, rc.Width(),
                                                  rc.Height(), 0, 0)
                   : CSize(rc.Width(), rc.Height());
    else
        icon = m_pPaintManager ? m_pPaintManager->FitIconSize(pItem->image, pItem->image->GetImageSize().cx,
                                                              pItem->image->GetImageSize().cy, nullptr, rc.Width(),
                                                              rc.Height(), 0, 0)
                               : CSize(pItem->image->GetImageSize());
    const int style = pGallery ? pGallery->GetGalleryStyle() : 0;
    // A caption shows only when it is non-empty and the gallery style is 3, 4 or 5; state 1 asks
    // the image for its disabled look.
    const BOOL caption = !pItem->caption.IsEmpty() && (style == 3 || style == 4 || style == 5);
    const int state = bEnabled ? 0 : 1;
    if (!caption) {
        DrawItemBackground(pDC, rc, bEnabled, bSelected, bPressed, bChecked, kBarTypeNormal);
        // Centred in the item: a 32-px icon in a 40-px-wide item starts 4 px from the left edge.
        pItem->image->Draw(pDC, rc.left + (rc.Width() - icon.cx) / 2, rc.top + (rc.Height() - icon.cy) / 2, state,
                           icon.cx, icon.cy);
        return;
    }
    if (style == 4) {
        DrawItemBackground(pDC, rc, bEnabled, bSelected, bPressed, bChecked, kBarTypeNormal);
        // Style 4: the icon sits 2 px below the top, and the caption wraps centred from 4 px under
        // the icon; the text colour ignores the pressed and checked states.
        pItem->image->Draw(pDC, rc.left + (rc.Width() - icon.cx) / 2, rc.top + SV(2), state, icon.cx, icon.cy);
        pDC->SetTextColor(GetItemTextColor(bEnabled, bSelected, FALSE, FALSE, kBarTypePopup));
        CRect text = rc;
        text.top += SV(4) + icon.cy;
        DrawTextIn(pDC, RegularFont(), pItem->caption, text, DT_NOPREFIX | DT_WORDBREAK | DT_CENTER);
        return;
    }
    // Styles 3 and 5: an icon column, checked behind the icon only.
    const int gx = SH(2), gy = SV(2);
    // The row background never shows pressed or checked; only the icon column can show checked.
    DrawItemBackground(pDC, rc, bEnabled, bSelected, FALSE, FALSE, kBarTypePopup);
    // The column is at least the row height less both gaps; for example, a 32-px row with a 16-px
    // icon gives a 28-px column.
    const int column = std::max<int>(icon.cx, rc.Height() - 2 * gy);
    if (bChecked)
        DrawItemBackground(pDC, CRect(rc.left + gx, rc.top + gy, rc.left + gx + column, rc.bottom - gy), bEnabled,
                           FALSE, FALSE, TRUE, kBarTypePopup);
    pItem->image->Draw(pDC, rc.left + gx + (column - icon.cx) / 2, rc.top + (rc.Height() - icon.cy) / 2, state, icon.cx,
                       icon.cy);
    pDC->SetTextColor(GetItemTextColor(bEnabled, bSelected, FALSE, FALSE, kBarTypePopup));
    CRect text = rc;
    // Text begins after the column plus a third of the icon width: with a 28-px column and a 16-px
    // icon that is left + 2 + 28 + 5.
    text.left = rc.left + gx + column + icon.cx / 3;
    if (style == 3) {
        DrawTextIn(pDC, RegularFont(), pItem->caption, text, DT_END_ELLIPSIS | DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
        return;
    }
    // Style 5: a bold caption on the top line, then the description wrapped below it.
    DrawTextIn(pDC, BoldFont(), pItem->caption, text, DT_END_ELLIPSIS | DT_NOPREFIX | DT_SINGLELINE);
    {
        // DrawTextIn has already restored the previous font, so the bold font is selected again to
        // measure one line; the description starts that line's height lower.
        HGDIOBJ old = ::SelectObject(pDC->GetSafeHdc(), BoldFont());
        SIZE xxx = {0, 0};
        ::GetTextExtentPoint32W(pDC->GetSafeHdc(), L"XXX", 3, &xxx);
        ::SelectObject(pDC->GetSafeHdc(), old);
        text.top += xxx.cy;
    }
    DrawTextIn(pDC, RegularFont(), pItem->description, text, DT_NOPREFIX | DT_WORDBREAK);
}

void CQTKControlGalleryPaintManager::DrawScrollButtons(CDC* pDC, IQTKGalleryPaintSource* pGallery)
{
    if (!pDC || !pGallery || !pGallery->GetGalleryScrollBase())
        return;
    // The scroll base's rectangle is split top-down: up button, down button, and the popup button
    // taking the rest down to the bottom.
    const CRect column(pGallery->GetGalleryScrollBase()->m_spi.rc);
    pDC->FillSolidRect(&column, Indexed(30));
    int hot = 0, pressed = 0;
    GetButtonParts(pGallery, &hot, &pressed);
    const struct
    {
        CRect rc;
        int code, symbol;
    } buttons[3] = {
        {CRect(column.left, column.top, column.right, column.top + m_nUpButtonHeight), QTK_HTSCROLLUP, 76},
        {CRect(column.left, column.top + m_nUpButtonHeight, column.right,
               column.top + m_nUpButtonHeight + m_nDownButtonHeight),
         QTK_HTSCROLLDOWN, 77},
        {CRect(column.left, column.top + m_nUpButtonHeight + m_nDownButtonHeight, column.right, column.bottom),
         QTK_HTSCROLLPOPUP, 104},
    };
    for (const auto& b : buttons) {
        // The popup button is enabled whenever the gallery is; the up and down buttons also need
        // IsScrollPartEnabled.
        const BOOL enabled = pGallery->IsGalleryEnabled() &&
                             (b.code == QTK_HTSCROLLPOPUP || pGallery->IsScrollPartEnabled(b.code));
        // 4 disabled, 3 pressed, 2 hot, 0 normal; pressed is tested before hot.
        const int state = !enabled ? 4 : pressed == b.code ? 3 : hot == b.code ? 2 : 0;
        if (m_pPaintManager)
            m_pPaintManager->DrawRectangle(pDC, b.rc, state == 2 || state == 3, state == 3, enabled, FALSE, FALSE,
                                           kBarTypeNormal, kBarPositionPopup);
        const COLORREF glyph = GetItemTextColor(enabled, state == 2, state == 3, FALSE, kBarTypeNormal);
        // The symbol is centred in a 16x16 (scaled) box inside its button.
        CQTKPaintManager::PaintSymbol(pDC, b.symbol, CQTKPaintManager::CenteredSymbolBox(b.rc, SH(16), SV(16)), glyph);
    }
}

// ---- Office 2013 family --------------------------------------------------------------------------

namespace
{
// Rows are indexed by the theme's key numbers (KeyBack, KeyBorder, ...), so the row order must
// match them; each fallback serves when the CommandBars.Gallery section lacks the key.
const struct
{
    LPCWSTR key;
    COLORREF fallback;
} kGalleryKeys[CQTKControlGalleryOffice2013Theme::KeyCount] = {
    {L"Back", RGB(255, 255, 255)},
    {L"Border", RGB(171, 175, 178)},
    {L"ScrollTriangle", RGB(119, 119, 119)},
    {L"ScrollTriangleHighlight", RGB(68, 68, 68)},
    {L"ScrollTrianglePushed", RGB(0, 0, 0)},
    {L"ScrollTriangleDisabled", RGB(198, 198, 198)},
    {L"ScrollBorder", RGB(171, 171, 171)},
    {L"ScrollBorderHighlight", RGB(163, 189, 227)},
    {L"ScrollBorderDisabled", RGB(225, 225, 225)},
    {L"ScrollBackHighlight", RGB(213, 225, 242)},
    {L"ScrollBackPushed", RGB(163, 189, 227)},
};
}  // namespace

// No range check: nKey must be in 0..KeyCount-1.
LPCWSTR CQTKControlGalleryOffice2013Theme::StyleKey(int nKey)
{
    return kGalleryKeys[nKey].key;
}

COLORREF CQTKControlGalleryOffice2013Theme::DefaultColor(int nKey)
{
    return kGalleryKeys[nKey].fallback;
}

// Colours start at the fallbacks, so the look can draw before its first RefreshMetrics.
CQTKControlGalleryOffice2013Theme::CQTKControlGalleryOffice2013Theme(CQTKPaintManager* pPaintManager)
    : CQTKControlGalleryPaintManager(pPaintManager)
{
    for (int k = 0; k < KeyCount; ++k)
        m_clrStyle[k] = kGalleryKeys[k].fallback;
}

void CQTKControlGalleryOffice2013Theme::RefreshMetrics()
{
    // Base first: it rescales the buttons and sets the indexed border, which the next lines then
    // replace with the style's border.
    CQTKControlGalleryPaintManager::RefreshMetrics();
    for (int k = 0; k < KeyCount; ++k)
        m_clrStyle[k] = GetResourceImagesColor(L"CommandBars.Gallery", kGalleryKeys[k].key, kGalleryKeys[k].fallback);
    m_clrBorder = m_clrStyle[KeyBorder];
}

void CQTKControlGalleryOffice2013Theme::FillControl(CDC* pDC, IQTKGalleryPaintSource* pGallery, CRect rc)
{
    if (!pDC || !pGallery)
        return;
    if (!pGallery->IsGalleryTransparent())
        pDC->FillSolidRect(&rc, m_clrStyle[KeyBack]);
    if (pGallery->IsGalleryBorderShown())
        pDC->Draw3dRect(&rc, m_clrBorder, m_clrBorder);
    if (pGallery->HasNextVisibleInPopup())
        pDC->FillSolidRect(rc.left, rc.bottom - 2, rc.Width(), 1, Indexed(39));
}

void CQTKControlGalleryOffice2013Theme::DrawScrollButtons(CDC* pDC, IQTKGalleryPaintSource* pGallery)
{
    if (!pDC || !pGallery || !pGallery->GetGalleryScrollBase())
        return;
    const CRect c(pGallery->GetGalleryScrollBase()->m_spi.rc);
    pDC->FillSolidRect(&c, m_clrStyle[KeyBack]);
    // At 96 DPI with c.top 0 the rectangles are up -1..19, down 18..39 and popup 38..bottom+1.
    // Each shares an edge row with the next and reaches one pixel past the right edge.
    const int up = m_nUpButtonHeight, down = m_nDownButtonHeight;
    // Neighbouring buttons share their border lines.
    const int saved = ::SaveDC(pDC->GetSafeHdc());
    DrawScrollButton(pDC, CRect(c.left, c.top - 1, c.right + 1, c.top + up), QTK_HTSCROLLUP, pGallery);
    DrawScrollButton(pDC, CRect(c.left, c.top + up - 1, c.right + 1, c.top + up + down + 1), QTK_HTSCROLLDOWN,
                     pGallery);
    DrawScrollButton(pDC, CRect(c.left, c.top + up + down, c.right + 1, c.bottom + 1), QTK_HTSCROLLPOPUP, pGallery);
    ::RestoreDC(pDC->GetSafeHdc(), saved);
}

// pGallery must be non-null; only DrawScrollButtons calls this, after checking it.
void CQTKControlGalleryOffice2013Theme::DrawScrollButton(CDC* pDC, CRect rc, int nCode, IQTKGalleryPaintSource* pGallery)
{
    int hot = 0, pressed = 0;
    GetButtonParts(pGallery, &hot, &pressed);
    const BOOL enabled = pGallery->IsGalleryEnabled() &&
                         (nCode == QTK_HTSCROLLPOPUP || pGallery->IsScrollPartEnabled(nCode));
    const int state = !enabled ? 4 : pressed == nCode ? 3 : hot == nCode ? 2 : 0;
    // Hot and pressed share the highlight border and differ only in their fill; normal and
    // disabled keep the column's back colour.
    COLORREF border = m_clrStyle[KeyScrollBorder];
    if (state == 3) {
        pDC->FillSolidRect(&rc, m_clrStyle[KeyScrollBackPushed]);
        border = m_clrStyle[KeyScrollBorderHighlight];
    } else if (state == 2) {
        pDC->FillSolidRect(&rc, m_clrStyle[KeyScrollBackHighlight]);
        border = m_clrStyle[KeyScrollBorderHighlight];
    }
    pDC->Draw3dRect(&rc, border, border);
    COLORREF glyph;
    if (state == 4) {
        // A disabled button also gets a one-pixel line in the disabled border colour just inside
        // its left edge.
        pDC->FillSolidRect(rc.left, rc.top + SV(1), 1, rc.Height() - 2 * SV(1), m_clrStyle[KeyScrollBorderDisabled]);
        glyph = m_clrStyle[KeyScrollTriangleDisabled];
    } else {
        glyph = state == 3 ? m_clrStyle[KeyScrollTrianglePushed]
                : state == 2 ? m_clrStyle[KeyScrollTriangleHighlight]
                             : m_clrStyle[KeyScrollTriangle];
    }
    const CPoint c = rc.CenterPoint();
    // Triangles are 4 px wide (2 each side of centre) and 2 px high at 96 DPI: up points to c.y -
    // 1, down to cy + 1.
    const int a = SH(2), d = SV(1);
    if (nCode == QTK_HTSCROLLUP) {
        CQTKDrawHelpers::Triangle(pDC, CPoint(c.x, c.y - d), CPoint(c.x - a, c.y + d), CPoint(c.x + a, c.y + d), glyph,
                                  glyph);
    } else {
        int cy = c.y;
        if (nCode == QTK_HTSCROLLPOPUP) {
            // The popup glyph adds a 7x1 bar 2 px above the centre, with its triangle moved 2 px
            // below the centre.
            FillRectWithBorder(pDC, CRect(c.x - SH(3), c.y - SV(2), c.x + SH(4), c.y - SV(2) + d), glyph, glyph);
            cy = c.y + SV(2);
        }
        CQTKDrawHelpers::Triangle(pDC, CPoint(c.x, cy + d), CPoint(c.x - a, cy - d), CPoint(c.x + a, cy - d), glyph,
                                  glyph);
    }
    // A highlighted border must survive the next button's drawing.
    if (state == 2 || state == 3)
        ::ExcludeClipRect(pDC->GetSafeHdc(), rc.left, rc.top, rc.right, rc.bottom);
}

// ---- Image look ------------------------------------------------------------------------------------

CQTKControlGalleryResourceTheme::CQTKControlGalleryResourceTheme(CQTKPaintManager* pPaintManager)
    : CQTKControlGalleryPaintManager(pPaintManager),
      m_clrSelectedBack(COLORREF(-1)),
      m_clrNormalBack(COLORREF(-1)),
      m_clrResourceBorder(COLORREF(-1))
{
}

void CQTKControlGalleryResourceTheme::RefreshMetrics()
{
    CQTKControlGalleryPaintManager::RefreshMetrics();
    // Without a loaded style the base sizes stay, and the three colours keep their earlier values
    // (-1 until a style has been read).
    if (!IsStyleLoaded())
        return;
    // With a style the up button is 21 px and the down button 19 px, scaled.
    m_nUpButtonHeight = SV(21);
    m_nDownButtonHeight = SV(19);
    CQTKResourceImages* images = ResourceImagesInstance();
    // -1 marks a colour the style lacks; FillControl falls back on it.
    m_clrSelectedBack = images->GetColor(L"Toolbar", L"ControlGallerySelected", COLORREF(-1));
    m_clrNormalBack = images->GetColor(L"Toolbar", L"ControlGalleryNormal", COLORREF(-1));
    m_clrResourceBorder = images->GetColor(L"Toolbar", L"ControlGalleryBorder", COLORREF(-1));
}

void CQTKControlGalleryResourceTheme::DrawLabel(CDC* pDC, const QTKGalleryItemData* pItem, CRect rc)
{
    if (!pDC || !pItem)
        return;
    // Unlike the base look, the inset and bottom rule are unscaled and the rule is a fixed grey.
    pDC->FillSolidRect(&rc, Indexed(56));
    pDC->FillSolidRect(rc.left, rc.bottom - 1, rc.Width(), 1, RGB(197, 197, 197));
    pDC->SetTextColor(Indexed(44));
    CRect text = rc;
    text.DeflateRect(10, 0);
    DrawTextIn(pDC, BoldFont(), pItem->caption, text, DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER);
}

void CQTKControlGalleryResourceTheme::FillControl(CDC* pDC, IQTKGalleryPaintSource* pGallery, CRect rc)
{
    if (!pDC || !pGallery)
        return;
    if (!pGallery->IsGalleryTransparent()) {
        COLORREF back;
        // A gallery on a popup bar in popup position uses indexed colour 41; otherwise the
        // selected colour applies only when the gallery is selected and enabled.
        if (pGallery->GetGalleryParentBarType() == kBarTypePopup &&
            pGallery->GetGalleryParentBarPosition() == kBarPositionPopup)
            back = Indexed(41);
        else
            back = pGallery->GetGallerySelected() != 0 && pGallery->IsGalleryEnabled() ? m_clrSelectedBack
                                                                                        : m_clrNormalBack;
        // A style without the colour leaves it unset: fill as the plain look does rather than
        // with an invalid colour, which paints black.
        pDC->FillSolidRect(&rc, back != COLORREF(-1) ? back : Indexed(41));
    }
    if (pGallery->IsGalleryBorderShown()) {
        // Without a style border the indexed border from the base refresh is used.
        const COLORREF border = m_clrResourceBorder != COLORREF(-1) ? m_clrResourceBorder : m_clrBorder;
        pDC->Draw3dRect(&rc, border, border);
    }
    if (pGallery->HasNextVisibleInPopup())
        pDC->FillSolidRect(rc.left, rc.bottom - 2, rc.Width(), 1, RGB(197, 197, 197));
}

void CQTKControlGalleryResourceTheme::DrawScrollButtons(CDC* pDC, IQTKGalleryPaintSource* pGallery)
{
    // Nothing is drawn without a loaded style or the CONTROLGALLERYUP image; a missing down or
    // popup image skips only that button.
    if (!pDC || !pGallery || !IsStyleLoaded())
        return;
    CQTKResourceImages* images = ResourceImagesInstance();
    CQTKResourceImage* upImage = images->FindOrLoadImage(L"CONTROLGALLERYUP");
    if (!upImage)
        return;
    const CRect control = pGallery->GetGalleryRect();
    // These buttons use a 15-px (scaled) strip at the right edge of the gallery rectangle, not the
    // scroll base's rectangle.
    const int left = control.right - SH(15);
    int hot = 0, pressed = 0;
    GetButtonParts(pGallery, &hot, &pressed);
    const BOOL enabled = pGallery->IsGalleryEnabled();
    // With nothing hot, an enabled gallery whose selection value is 2 or 3 and that has no
    // selected item shows the popup button hot.
    if (!hot && enabled && (pGallery->GetGallerySelected() == 2 || pGallery->GetGallerySelected() == 3) &&
        pGallery->GetGallerySelectedItem() == -1)
        hot = QTK_HTSCROLLPOPUP;
    const struct
    {
        CRect rc;
        int code;
        CQTKResourceImage* image;
    } buttons[3] = {
        {CRect(left, control.top, control.right, control.top + m_nUpButtonHeight), QTK_HTSCROLLUP, upImage},
        {CRect(left, control.top + m_nUpButtonHeight, control.right,
               control.top + m_nUpButtonHeight + m_nDownButtonHeight),
         QTK_HTSCROLLDOWN, images->FindOrLoadImage(L"CONTROLGALLERYDOWN")},
        {CRect(left, control.top + m_nUpButtonHeight + m_nDownButtonHeight, control.right, control.bottom),
         QTK_HTSCROLLPOPUP, images->FindOrLoadImage(L"CONTROLGALLERYPOPUP")},
    };
    // Fixed, unscaled 3-px margins on every side, passed to DrawImageTransparent.
    const RECT margins = {3, 3, 3, 3};
    for (const auto& b : buttons) {
        if (!b.image)
            continue;
        // The image holds five cells: 4 disabled, 3 pressed, 2 hot, 1 when another button is hot
        // or pressed, 0 otherwise. Hovering the up button gives up cell 2, and down and popup cell
        // 1.
        int cell;
        if (!enabled || (b.code != QTK_HTSCROLLPOPUP && !pGallery->IsScrollPartEnabled(b.code)))
            cell = 4;
        else if (pressed == b.code)
            cell = 3;
        else if (hot == b.code)
            cell = 2;
        else if (hot || pressed)
            cell = 1;
        else
            cell = 0;
        // GetPartRect picks one of the image's 5 parts; magenta pixels are left undrawn.
        b.image->DrawImageTransparent(pDC, b.rc, b.image->GetPartRect(cell, 5), margins, kMagenta);
    }
}
