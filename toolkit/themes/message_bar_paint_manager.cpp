// The message-bar paint family: base, gradient, image, 2010 and flat looks.
#include "toolkit/themes/message_bar_paint_manager.h"

#include <algorithm>

#include "toolkit/base/buffer_dc.h"
#include "toolkit/base/display_facts.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/draw_helpers.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/themes/paint_manager.h"

// The Windows and Visual Studio looks are registered as kinds of the flat look, so an IsKindOf
// test for CQTKMessageBarThemeOffice2013 also matches them. The other looks register directly
// under the base.
IMPLEMENT_DYNAMIC(CQTKMessageBarPaintManager, CObject)
IMPLEMENT_DYNAMIC(CQTKMessageBarThemeOffice2003, CQTKMessageBarPaintManager)
IMPLEMENT_DYNAMIC(CQTKMessageBarThemeResource, CQTKMessageBarPaintManager)
IMPLEMENT_DYNAMIC(CQTKMessageBarThemeOffice2010, CQTKMessageBarPaintManager)
IMPLEMENT_DYNAMIC(CQTKMessageBarThemeOffice2013, CQTKMessageBarPaintManager)
IMPLEMENT_DYNAMIC(CQTKMessageBarThemeNativeWindows10, CQTKMessageBarThemeOffice2013)
IMPLEMENT_DYNAMIC(CQTKMessageBarThemeNativeWindows11, CQTKMessageBarThemeOffice2013)
IMPLEMENT_DYNAMIC(CQTKMessageBarThemeVisualStudio2015, CQTKMessageBarThemeOffice2013)
IMPLEMENT_DYNAMIC(CQTKMessageBarThemeVisualStudio2017, CQTKMessageBarThemeOffice2013)
IMPLEMENT_DYNAMIC(CQTKMessageBarThemeVisualStudio2019, CQTKMessageBarThemeOffice2013)
IMPLEMENT_DYNAMIC(CQTKMessageBarThemeVisualStudio2022, CQTKMessageBarThemeOffice2013)

namespace
{
// Bar type and bar position passed to the paint manager's DrawRectangle for every hot or pressed
// button drawn in this file.
const int kBarTypeNormal = 1;
const int kBarPositionTop = 0;
// Transparent key colour for the image look's close glyph. Pixels of this colour in the bitmap are
// left unpainted.
const COLORREF kMagenta = RGB(255, 0, 255);

// A button counts as the close button only when its id is SC_CLOSE; every look uses this to choose
// between a glyph and a framed button. pButton must not be null.
BOOL IsClose(const QTKMessageBarButton* pButton)
{
    return pButton->id == SC_CLOSE;
}

// Draws a one-pixel outline just inside rc in a single colour, because Draw3dRect gets the same
// colour for both corners. Callers deflate by one before filling the interior so the outline
// survives.
void FrameRect(CDC* pDC, const CRect& rc, COLORREF clr)
{
    pDC->Draw3dRect(&rc, clr, clr);
}
}  // namespace

// Scans every button, skipping null entries, and stops at the first SC_CLOSE. An empty list yields
// FALSE. GetMessageRect relies on this to reserve room at the right edge.
BOOL IQTKMessageBarSource::HasCloseButton() const
{
    for (int i = 0; i < GetMessageBarButtonCount(); ++i) {
        const QTKMessageBarButton* button = GetMessageBarButton(i);
        if (button && IsClose(button))
            return TRUE;
    }
    return FALSE;
}

CQTKMessageBarPaintManager::CQTKMessageBarPaintManager(CQTKPaintManager* pPaintManager)
    : m_pPaintManager(pPaintManager)
{
}

// The message colour is kept apart from the back colour: FillMessageBar paints the bar in one and
// the framed message panel in the other.
void CQTKMessageBarPaintManager::RefreshMetrics()
{
    m_clrBack.SetCustomValue(GetIndexedColor(COLOR_BTNFACE));
    m_clrText.SetCustomValue(GetIndexedColor(COLOR_BTNTEXT));
    m_clrBorder.SetCustomValue(GetIndexedColor(COLOR_BTNSHADOW));
    m_clrMessage.SetCustomValue(GetIndexedColor(COLOR_INFOBK));
}

// The bar's own command-bars paint manager supplies the margins; the family's manager is the
// fallback, and with neither the client rect is used as is. Example at 100%: client 0..400,
// margins 2 on each side, close button present gives left 2, right 398 - 18 = 380.
CRect CQTKMessageBarPaintManager::GetMessageRect(IQTKMessageBarSource* pBar) const
{
    CRect rc = pBar->GetMessageBarClientRect();
    CQTKPaintManager* pm = pBar->GetCommandBarsPaintManager();
    if (!pm)
        pm = m_pPaintManager;
    if (pm)
        rc.DeflateRect(&pm->m_rcCommandBarMargins);
    if (pBar->HasCloseButton())
        rc.right -= DpiScaleHorizontal(18);
    return rc;
}

// Example at 96 dpi with a 23-pixel caption: 8 + 23 = 31.
int CQTKMessageBarPaintManager::GetMessageBarHeight()
{
    return DpiScaleVertical(8) + DisplayFactsInstance()->GetMetric(SM_CYCAPTION);
}

// Width is 89 scaled pixels. Height is the bar height less the same 8 scaled pixels, which with
// the base height leaves the caption height.
CSize CQTKMessageBarPaintManager::GetDefaultButtonSize()
{
    return CSize(DpiScaleHorizontal(89), GetMessageBarHeight() - DpiScaleVertical(8));
}

CRect CQTKMessageBarPaintManager::GetButtonMargins()
{
    return CRect(DpiScaleHorizontal(5), 0, DpiScaleHorizontal(5), 0);
}

// An 18 by 18 scaled box with its right edge at nRight, centred vertically in nHeight; the second
// argument is ignored. Example: nHeight 31 gives top (31 - 18) / 2 = 6 and bottom 24.
CRect CQTKMessageBarPaintManager::GetCloseButtonRect(int nRight, int, int nHeight)
{
    const int cx = DpiScaleHorizontal(18), cy = DpiScaleVertical(18);
    const int top = (nHeight - cy) / 2;
    return CRect(nRight - cx, top, nRight, top + cy);
}

// The client fill must come first so the framed message panel paints over it.
void CQTKMessageBarPaintManager::FillMessageBar(CDC* pDC, IQTKMessageBarSource* pBar)
{
    if (!pDC || !pBar)
        return;
    const CRect client = pBar->GetMessageBarClientRect();
    pDC->FillSolidRect(&client, m_clrBack);
    CRect message = GetMessageRect(pBar);
    FrameRect(pDC, message, m_clrBorder);
    message.DeflateRect(1, 1);
    pDC->FillSolidRect(&message, m_clrMessage);
}

// The symbol is drawn in a 16 by 16 scaled box centred on the button, in the colour the caller
// passes.
void CQTKMessageBarPaintManager::DrawCloseSymbol(CDC* pDC, const CRect& rcButton, COLORREF clr)
{
    CQTKPaintManager::PaintSymbol(
        pDC, 69, CQTKPaintManager::CenteredSymbolBox(rcButton, DpiScaleHorizontal(16), DpiScaleVertical(16)), clr);
}

// Hot or pressed buttons get the back fill plus the paint manager's rectangle. An idle ordinary
// button is framed in the border colour. An idle close button gets no background, only its glyph,
// drawn in the DC's current text colour.
void CQTKMessageBarPaintManager::DrawMessageBarButton(CDC* pDC, const QTKMessageBarButton* pButton)
{
    if (!pDC || !pButton)
        return;
    CRect rc = pButton->rect;
    if (pButton->pressed || pButton->hot) {
        pDC->FillSolidRect(&rc, m_clrBack);
        if (m_pPaintManager)
            m_pPaintManager->DrawRectangle(pDC, rc, pButton->hot, pButton->pressed, TRUE, FALSE, FALSE, kBarTypeNormal,
                                           kBarPositionTop);
    } else if (!IsClose(pButton)) {
        pDC->FillSolidRect(&rc, m_clrBack);
        FrameRect(pDC, rc, m_clrBorder);
    }
    if (IsClose(pButton))
        DrawCloseSymbol(pDC, rc, pDC->GetTextColor());
}

// ---- Gradient look ------------------------------------------------------------------------

CQTKMessageBarThemeOffice2003::CQTKMessageBarThemeOffice2003(CQTKPaintManager* pPaintManager)
    : CQTKMessageBarPaintManager(pPaintManager), m_clrToolbarShadow(GetIndexedColor(COLOR_BTNSHADOW))
{
    // Both gradient ends start as the button face colour.
    m_grcDockBar.SetBaseColors(GetIndexedColor(COLOR_BTNFACE), GetIndexedColor(COLOR_BTNFACE));
}

void CQTKMessageBarThemeOffice2003::FillMessageBar(CDC* pDC, IQTKMessageBarSource* pBar)
{
    if (!pDC || !pBar)
        return;
    const CRect client = pBar->GetMessageBarClientRect();
    // The spread of the gradient is at least half the screen, so narrow bars show its light end.
    const int width = std::max<int>(client.Width(), DisplayFactsInstance()->GetFullScreenSize().cx / 2);
    // The gradient rectangle may reach past the client area. Passing client as the clip keeps the
    // paint inside it. Example: a 300-wide bar on a 1920-wide screen gets a 960-wide gradient, of
    // which only the first 300 pixels are painted.
    const CRect gradient(client.left, client.top, client.left + width, client.bottom);
    CQTKDrawHelpers::FillGradient(pDC, &gradient, m_grcDockBar, TRUE, &client);
    CRect message = GetMessageRect(pBar);
    FrameRect(pDC, message, m_clrToolbarShadow);
    message.DeflateRect(1, 1);
    // The interior takes the system info colour directly instead of a member, so RefreshMetrics
    // does not change it.
    pDC->FillSolidRect(&message, GetIndexedColor(COLOR_INFOBK));
}

// ---- Image look ---------------------------------------------------------------------------

CQTKMessageBarThemeResource::CQTKMessageBarThemeResource(CQTKPaintManager* pPaintManager)
    : CQTKMessageBarPaintManager(pPaintManager),
      m_clrFace(GetIndexedColor(COLOR_BTNFACE)),
      m_clrFrame(GetIndexedColor(COLOR_BTNSHADOW)),
      m_nHeight(0),
      m_szButton(0, 0)
{
    // Both gradient ends start as the info background colour.
    m_grcMessage.SetBaseColors(GetIndexedColor(COLOR_INFOBK), GetIndexedColor(COLOR_INFOBK));
}

void CQTKMessageBarThemeResource::FillMessageBar(CDC* pDC, IQTKMessageBarSource* pBar)
{
    if (!pDC || !pBar)
        return;
    const CRect client = pBar->GetMessageBarClientRect();
    pDC->FillSolidRect(&client, m_clrFace);
    CRect message = GetMessageRect(pBar);
    FrameRect(pDC, message, m_clrFrame);
    message.DeflateRect(1, 1);
    CQTKDrawHelpers::FillGradient(pDC, &message, m_grcMessage, FALSE);
}

// m_nHeight starts at 0, so the base height is used until a positive height is set.
int CQTKMessageBarThemeResource::GetMessageBarHeight()
{
    return m_nHeight > 0 ? m_nHeight : CQTKMessageBarPaintManager::GetMessageBarHeight();
}

// Both dimensions must be positive; a size with one zero side falls back to the base default.
CSize CQTKMessageBarThemeResource::GetDefaultButtonSize()
{
    return m_szButton.cx > 0 && m_szButton.cy > 0 ? m_szButton : CQTKMessageBarPaintManager::GetDefaultButtonSize();
}

void CQTKMessageBarThemeResource::DrawMessageBarButton(CDC* pDC, const QTKMessageBarButton* pButton)
{
    if (!pDC || !pButton)
        return;
    const CRect rc = pButton->rect;
    // Images count as loaded when the resource images carry an ini name. Without one, this look
    // draws only white framed buttons and never the close glyph.
    const BOOL loaded = !ResourceImagesInstance()->GetIniName().IsEmpty();
    // Colours come from the paint manager's table when there is one, otherwise from the indexed
    // colours.
    auto colour = [&](int index) { return m_pPaintManager ? m_pPaintManager->LookupColor(index) : GetIndexedColor(index); };
    // Branch order: a pressed close button first, then any hot button, then idle ordinary buttons.
    // A pressed ordinary button that is not hot therefore gets the white idle look.
    if (loaded && IsClose(pButton) && pButton->pressed) {
        pDC->FillSolidRect(&rc, colour(33));
        FrameRect(pDC, rc, colour(50));
    } else if (loaded && pButton->hot) {
        pDC->FillSolidRect(&rc, colour(31));
        FrameRect(pDC, rc, colour(32));
    } else if (!IsClose(pButton)) {
        pDC->FillSolidRect(&rc, RGB(255, 255, 255));
        FrameRect(pDC, rc, m_clrFrame);
    }
    if (!IsClose(pButton) || !loaded)
        return;
    // Part 0 of 5 of the image is scaled and centred on the button. Example: a 20-wide button at
    // 0..20 with a 10-wide scaled part gives left (0 + 20 - 10) / 2 = 5. If the image is not
    // found, nothing is drawn.
    if (CQTKResourceImage* glyph = ResourceImagesInstance()->FindOrLoadImage(L"FRAMECAPTIONCLOSE17")) {
        const CRect source = glyph->GetPartRect(0, 5);
        const int cx = DpiScaleHorizontal(source.Width()), cy = DpiScaleVertical(source.Height());
        const int left = (rc.left + rc.right - cx) / 2, top = (rc.top + rc.bottom - cy) / 2;
        const RECT none = {0, 0, 0, 0};
        glyph->DrawImageTransparent(pDC, CRect(left, top, left + cx, top + cy), source, none, kMagenta);
    }
}

// ---- 2010 look ------------------------------------------------------------------------------

CQTKMessageBarThemeOffice2010::CQTKMessageBarThemeOffice2010(CQTKPaintManager* pPaintManager)
    : CQTKMessageBarPaintManager(pPaintManager)
{
}

void CQTKMessageBarThemeOffice2010::RefreshMetrics()
{
    // Only text, back and border are set; m_clrMessage is left as it was, and this look's
    // FillMessageBar never reads it.
    m_clrText.SetStandardValue(::GetSysColor(COLOR_BTNTEXT));
    m_clrBack.SetStandardValue(::GetSysColor(COLOR_INFOBK));
    m_clrBorder.SetStandardValue(::GetSysColor(COLOR_BTNSHADOW));
}

void CQTKMessageBarThemeOffice2010::FillMessageBar(CDC* pDC, IQTKMessageBarSource* pBar)
{
    if (!pDC || !pBar)
        return;
    const CRect client = pBar->GetMessageBarClientRect();
    pDC->FillSolidRect(&client, m_clrBack);
    // The whole client is framed; this look has no separate message panel.
    FrameRect(pDC, client, m_clrBorder);
}

// A fixed 8 by 8 pixel box that is not DPI-scaled, 11 to 19 pixels left of nRight. Example:
// nHeight 30 gives top 11, rect (nRight - 19, 11, nRight - 11, 19).
CRect CQTKMessageBarThemeOffice2010::GetCloseButtonRect(int nRight, int, int nHeight)
{
    const int top = (nHeight - 8) / 2;
    return CRect(nRight - 19, top, nRight - 11, top + 8);
}

void CQTKMessageBarThemeOffice2010::DrawMessageBarButton(CDC* pDC, const QTKMessageBarButton* pButton)
{
    if (!pDC || !pButton)
        return;
    const CRect rc = pButton->rect;
    // The close button has no background. Six segments around the centre form two diagonal
    // strokes, each three lines thick, crossing at the centre, in the text colour. LineTo leaves
    // out each end point.
    if (IsClose(pButton)) {
        const CPoint c = rc.CenterPoint();
        static const int kSegments[6][4] = {{-4, -3, 3, 4}, {-4, -4, 4, 4}, {-3, -4, 4, 3},
                                            {-4, 2, 3, -5}, {-4, 3, 4, -5}, {-3, 3, 4, -4}};
        CQTKPenDC pen(pDC->GetSafeHdc(), m_clrText);
        for (const auto& s : kSegments) {
            ::MoveToEx(pDC->GetSafeHdc(), c.x + s[0], c.y + s[1], nullptr);
            ::LineTo(pDC->GetSafeHdc(), c.x + s[2], c.y + s[3]);
        }
        return;
    }
    pDC->FillSolidRect(&rc, m_clrBack);
    if (pButton->pressed) {
        if (m_pPaintManager)
            m_pPaintManager->DrawRectangle(pDC, rc, pButton->hot, TRUE, TRUE, FALSE, FALSE, kBarTypeNormal,
                                           kBarPositionTop);
    } else if (pButton->hot) {
        // A hot button looks checked and selected.
        if (m_pPaintManager)
            m_pPaintManager->DrawRectangle(pDC, rc, TRUE, FALSE, TRUE, TRUE, FALSE, kBarTypeNormal, kBarPositionTop);
    } else {
        FrameRect(pDC, rc, m_clrBorder);
    }
}

// ---- Flat look ------------------------------------------------------------------------------

namespace
{
// Entries follow the order of the Key enum and must stay in step with it, since both the key name
// and the fallback are looked up by enum value.
const struct
{
    LPCWSTR key;
    COLORREF fallback;
} kMessageBarKeys[CQTKMessageBarThemeOffice2013::KeyCount] = {
    {L"Text", RGB(119, 119, 119)},          {L"TextHilite", RGB(68, 68, 68)},
    {L"Back", RGB(252, 247, 182)},          {L"Border", RGB(215, 216, 137)},
    {L"ButtonBack", RGB(253, 253, 253)},    {L"ButtonBackHilite", RGB(240, 240, 240)},
    {L"ButtonBackPushed", RGB(198, 198, 198)}, {L"ButtonBorder", RGB(171, 171, 171)},
    {L"ButtonBorderHilite", RGB(198, 198, 198)}, {L"ButtonBorderPushed", RGB(171, 171, 171)},
};
}  // namespace

// No range check: nKey must be between 0 and KeyCount - 1. DefaultColor has the same requirement.
LPCWSTR CQTKMessageBarThemeOffice2013::StyleKey(int nKey)
{
    return kMessageBarKeys[nKey].key;
}

COLORREF CQTKMessageBarThemeOffice2013::DefaultColor(int nKey)
{
    return kMessageBarKeys[nKey].fallback;
}

CQTKMessageBarThemeOffice2013::CQTKMessageBarThemeOffice2013(CQTKPaintManager* pPaintManager)
    : CQTKMessageBarPaintManager(pPaintManager), m_bEdgeLeft(FALSE), m_bEdgeTop(FALSE), m_bEdgeRight(FALSE),
      m_bEdgeBottom(TRUE)
{
    // Seeding with the fallbacks gives the style colours values before RefreshMetrics runs. Only
    // the bottom edge is drawn by default.
    for (int k = 0; k < KeyCount; ++k)
        m_clrStyle[k] = kMessageBarKeys[k].fallback;
}

void CQTKMessageBarThemeOffice2013::RefreshMetrics()
{
    // Each key is read from the CommandBars.MessageBar section, with its fallback used when the
    // resource has no value.
    for (int k = 0; k < KeyCount; ++k)
        m_clrStyle[k] = GetResourceImagesColor(L"CommandBars.MessageBar", kMessageBarKeys[k].key,
                                               kMessageBarKeys[k].fallback);
    m_clrText.SetStandardValue(m_clrStyle[KeyText]);
    m_clrBack.SetStandardValue(m_clrStyle[KeyBack]);
    m_clrBorder.SetStandardValue(m_clrStyle[KeyBorder]);
}

void CQTKMessageBarThemeOffice2013::FillMessageBar(CDC* pDC, IQTKMessageBarSource* pBar)
{
    if (!pDC || !pBar)
        return;
    const CRect client = pBar->GetMessageBarClientRect();
    pDC->FillSolidRect(&client, m_clrBack);
    // Edges are one-pixel strips inside the client, painted after the back fill so they stay
    // visible.
    if (m_bEdgeLeft)
        pDC->FillSolidRect(client.left, client.top, 1, client.Height(), m_clrBorder);
    if (m_bEdgeTop)
        pDC->FillSolidRect(client.left, client.top, client.Width(), 1, m_clrBorder);
    if (m_bEdgeRight)
        pDC->FillSolidRect(client.right - 1, client.top, 1, client.Height(), m_clrBorder);
    if (m_bEdgeBottom)
        pDC->FillSolidRect(client.left, client.bottom - 1, client.Width(), 1, m_clrBorder);
}

// Example at 100%: nRight 400 gives right 389 and left 381; nHeight 30 gives top 11 and bottom 19.
CRect CQTKMessageBarThemeOffice2013::GetCloseButtonRect(int nRight, int, int nHeight)
{
    const int cx = DpiScaleHorizontal(8), cy = DpiScaleVertical(8);
    const int right = nRight - DpiScaleHorizontal(11);
    const int top = (nHeight - cy) / 2;
    return CRect(right - cx, top, right, top + cy);
}

void CQTKMessageBarThemeOffice2013::DrawMessageBarButton(CDC* pDC, const QTKMessageBarButton* pButton)
{
    if (!pDC || !pButton)
        return;
    const CRect rc = pButton->rect;
    if (IsClose(pButton)) {
        // The close button is drawn as its symbol alone, switching to the highlight text colour
        // while hot or pressed.
        DrawCloseSymbol(pDC, rc, (pButton->hot || pButton->pressed) ? m_clrStyle[KeyTextHilite] : m_clrStyle[KeyText]);
        return;
    }
    // Pressed wins over hot. Example: a button both pressed and hot uses ButtonBackPushed and
    // ButtonBorderPushed.
    const int back = pButton->pressed ? KeyButtonBackPushed : pButton->hot ? KeyButtonBackHilite : KeyButtonBack;
    const int border = pButton->pressed ? KeyButtonBorderPushed
                       : pButton->hot   ? KeyButtonBorderHilite
                                        : KeyButtonBorder;
    pDC->FillSolidRect(&rc, m_clrStyle[back]);
    FrameRect(pDC, rc, m_clrStyle[border]);
}
