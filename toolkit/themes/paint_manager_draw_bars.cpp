// The paint manager's services that read a bar or a control: caption text with mnemonics and
// the embossed disabled look, drop-down and expand glyphs, floating-bar captions, the special
// buttons of bars and the icon sizes of controls.
#include "toolkit/themes/paint_manager.h"
#include "toolkit/themes/draw_support.h"
#include "toolkit/themes/frame_ribbon_factory.h"

#include "toolkit/base/aux_data.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/control_edit.h"
#include "toolkit/commandbars/dock_bar.h"
#include "toolkit/images/image_manager.h"

#include <cstdint>

namespace
{
const int kHighlight3d = 20;

int BarPosition(CQTKControl* pControl)
{
    CQTKCommandBar* bar = pControl ? pControl->GetParent() : nullptr;
    return bar ? bar->GetPosition() : qtkBarNone;
}

// Text on glass must be drawn composited, or the glass shows through it. A top bar of a
// composited frame is glass; so is the caption area of a ribbon that lays its caption into the
// frame, which only the ribbon's paint manager can tell (and only when the ribbon library is
// linked: without it no bar is a ribbon).
BOOL ControlOnGlass(CQTKPaintManager* pPaintManager, CQTKControl* pControl)
{
    CQTKCommandBar* bar = pControl ? pControl->GetParent() : nullptr;
    if (!bar)
        return FALSE;
    if (bar->IsOnDwmFrame())
        return TRUE;
    return bar->IsRibbonBar() && QTKIsControlOnGlass(pPaintManager, pControl);
}

bool IsVerticalPosition(int nPosition)
{
    return nPosition == qtkBarLeft || nPosition == qtkBarRight || nPosition == qtkBarPopup;
}

CRect ClientRectOf(CQTKCommandBar* pBar)
{
    CRect rc(0, 0, 0, 0);
    if (pBar && pBar->GetSafeHwnd())
        ::GetClientRect(pBar->GetSafeHwnd(), &rc);
    return rc;
}

HFONT HandleOf(CFont* pFont)
{
    return pFont ? static_cast<HFONT>(pFont->GetSafeHandle()) : nullptr;
}

// How DrawText centres a line: where the box is even and the text odd, half a pixel is left
// over, and systems round it differently (half the room, or half the box less half the text).
// Learnt once from DrawText itself: a cell of odd size, its background painted, centred in a box
// one pixel larger. -1 where no stock font gave an odd size to learn from.
struct CentringRule
{
    int x = -1, y = -1;  // 0: half the room; 1: half the box less half the text
};

CentringRule LearnCentring()
{
    CentringRule rule;
    const int side = 64;
    BYTE* bits = nullptr;
    HDC dc = ::CreateCompatibleDC(nullptr);
    // A negative height: top-down rows.
    HBITMAP dib = dc ? CQTKImageManager::Create32BitDIBSection(dc, side, -side, &bits) : nullptr;
    if (!dib || !bits) {
        if (dib)
            ::DeleteObject(dib);
        if (dc)
            ::DeleteDC(dc);
        return rule;
    }
    const HGDIOBJ oldBitmap = ::SelectObject(dc, dib);
    const HGDIOBJ oldFont = ::GetCurrentObject(dc, OBJ_FONT);
    ::SetBkMode(dc, OPAQUE);
    ::SetBkColor(dc, RGB(255, 255, 255));
    ::SetTextColor(dc, RGB(255, 255, 255));
    const uint32_t* pixels = reinterpret_cast<const uint32_t*>(bits);
    for (int font : {DEFAULT_GUI_FONT, SYSTEM_FONT, ANSI_VAR_FONT, OEM_FIXED_FONT}) {
        ::SelectObject(dc, ::GetStockObject(font));
        for (const wchar_t letter : {L'i', L'l', L'x', L'W', L'm', L'0'}) {
            SIZE cell = {};
            if (!::GetTextExtentPoint32W(dc, &letter, 1, &cell) || cell.cx < 2 || cell.cy < 2 ||
                cell.cx >= side || cell.cy >= side)
                continue;
            const bool learnX = rule.x < 0 && (cell.cx & 1), learnY = rule.y < 0 && (cell.cy & 1);
            if (!learnX && !learnY)
                continue;
            ::PatBlt(dc, 0, 0, side, side, BLACKNESS);
            RECT box = {0, 0, cell.cx + 1, cell.cy + 1};
            ::DrawTextW(dc, &letter, 1, &box, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
            ::GdiFlush();
            // The cell starts at 0 or 1 on each axis; its middle row and column tell which.
            if (learnX)
                rule.x = (pixels[(cell.cy / 2) * side] & 0xFFFFFF) ? 0 : 1;
            if (learnY)
                rule.y = (pixels[cell.cx / 2] & 0xFFFFFF) ? 0 : 1;
        }
    }
    ::SelectObject(dc, oldFont);
    ::SelectObject(dc, oldBitmap);
    ::DeleteObject(dib);
    ::DeleteDC(dc);
    return rule;
}

// Where DrawText starts a text of the given extent centred in [start, start + box); false where
// the rule is not known and the two roundings differ.
bool CentredStart(int start, int box, int text, int rule, int& at)
{
    if (box % 2 == 0 && text % 2 == 1) {
        if (rule < 0)
            return false;
        at = rule == 1 ? start + box / 2 - text / 2 : start + (box - text) / 2;
        return true;
    }
    at = start + (box - text) / 2;
    return true;
}

// A one-line caption already measured, written where DrawText would centre it (single line,
// centred both ways, clipped to the rectangle) without DrawText measuring it again: a hot
// button's redraw writes its caption on every mouse move. Only the plain case is taken: a caption
// with mnemonic markers or control characters, right-to-left reading, a DC that aligns text, is
// mirrored or maps units, and a caption that does not fit or a rectangle left or above the origin
// (DrawText's rounding of a negative offset is its own) are left to DrawText. FALSE when nothing
// was drawn.
bool DrawMeasuredCaption(CDC* pDC, const CString& strCaption, const CSize& szText, const CRect& rc)
{
    const int length = strCaption.GetLength();
    if (length == 0 || g_nQTKDrawTextRTLFlags != 0 || szText.cx > rc.Width() || szText.cy > rc.Height() ||
        rc.left < 0 || rc.top < 0)
        return false;
    const wchar_t* text = strCaption;
    for (int i = 0; i < length; ++i)
        if (text[i] < L' ' || text[i] == L'&')
            return false;
    static const CentringRule rule = LearnCentring();
    int x = 0, y = 0;
    if (!CentredStart(rc.left, rc.Width(), szText.cx, rule.x, x) ||
        !CentredStart(rc.top, rc.Height(), szText.cy, rule.y, y))
        return false;
    HDC dc = pDC->GetSafeHdc();
    if (::GetTextAlign(dc) != 0 || ::GetLayout(dc) != 0 || ::GetMapMode(dc) != MM_TEXT)
        return false;
    return ::ExtTextOutW(dc, x, y, ETO_CLIPPED, &rc, text, static_cast<UINT>(length), nullptr) != FALSE;
}
}  // namespace

BOOL QTKKeyboardCuesShown(const CQTKPaintManager* pm, CQTKControl* pControl)
{
    if (pm->m_nKeyboardCuesOverride == 0 || pm->m_nKeyboardCuesOverride == 1)
        return pm->m_nKeyboardCuesOverride;
    CQTKCommandBar* bar = pControl ? pControl->GetParent() : nullptr;
    return bar ? bar->IsKeyboardCuesVisible() : TRUE;
}

void CQTKPaintManager::DrawCaptionText(CDC* pDC, CQTKControl* pControl, const CString& strCaption,
                                       const CString& strPlain, CRect rc, BOOL bVertical, BOOL bCentered)
{
    const BOOL emboss = pControl && !pControl->ResolveEnabled() && m_bEmbossDisabledText;
    const BOOL cues = QTKKeyboardCuesShown(this, pControl);
    const UINT centre = bCentered ? DT_CENTER : 0;
    const UINT rtl = g_nQTKDrawTextRTLFlags;
    const UINT embossFormat =
        bVertical ? DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP | centre : DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | centre;
    if (emboss) {
        const COLORREF old = pDC->SetTextColor(LookupColor(kHighlight3d));
        CRect shifted = rc;
        shifted.OffsetRect(DpiScaleHorizontal(1), DpiScaleVertical(1));
        pDC->DrawText(strPlain, &shifted, embossFormat | rtl);
        pDC->SetTextColor(old);
    }
    if (bVertical) {
        // Vertical fonts carry the rotation; the caption goes out as it is.
        pDC->DrawText(strPlain, &rc, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP | centre | rtl);
        return;
    }
    const BOOL onGlass = ControlOnGlass(this, pControl);
    if (cues)
        DrawTextComposited(pDC, strCaption, rc, DT_SINGLELINE | DT_VCENTER | centre, onGlass);
    else
        DrawTextComposited(pDC, strPlain, rc, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | centre, onGlass);
}

CSize CQTKPaintManager::DrawControlCaption(CDC* pDC, CQTKControl* pControl, CRect rc, BOOL bDraw, BOOL bVertical,
                                           BOOL bCentered, BOOL bDropDown)
{
    const CString caption = pControl->GetCaption();
    CString plain = RemoveAmpersands(caption);
    if (plain.IsEmpty())
        plain = L" ";
    const CSize text = pDC->GetTextExtent(plain);
    const int glyph = bDropDown ? (m_bWideCaptionSpacing ? DpiScaleHorizontal(10) : DpiScaleHorizontal(10 + 2)) : 0;
    if (bDraw) {
        CRect rcText = rc;
        if (!bVertical) {
            rcText.right -= glyph;
            const BOOL embossed = !pControl->ResolveEnabled() && m_bEmbossDisabledText;
            if (!bCentered || embossed || ControlOnGlass(this, pControl) ||
                !DrawMeasuredCaption(pDC, caption, text, rcText))
                DrawCaptionText(pDC, pControl, caption, plain, rcText, FALSE, bCentered);
            if (bDropDown) {
                const int textRight = bCentered ? (rcText.left + rcText.right + text.cx) / 2 : rcText.left + text.cx;
                DrawDropDownGlyph(pDC, pControl, CPoint(textRight + DpiScaleHorizontal(5), rc.CenterPoint().y),
                                  pControl->GetSelected(), pControl->IsPopupOpen(), pControl->ResolveEnabled(), FALSE);
            }
        } else {
            rcText.bottom -= glyph;
            DrawCaptionText(pDC, pControl, caption, plain, rcText, TRUE, bCentered);
            if (bDropDown) {
                const int textBottom = bCentered ? (rcText.top + rcText.bottom + text.cx) / 2 : rcText.top + text.cx;
                DrawDropDownGlyph(pDC, pControl, CPoint(rc.CenterPoint().x, textBottom + DpiScaleVertical(6)),
                                  pControl->GetSelected(), pControl->IsPopupOpen(), pControl->ResolveEnabled(), TRUE);
            }
        }
    }
    return bVertical ? CSize(text.cy, text.cx + glyph) : CSize(text.cx + glyph, text.cy);
}

CSize CQTKPaintManager::DrawTwoLineCaption(CDC* pDC, CQTKControl* pControl, CRect rc, BOOL bDraw, BOOL bVertical,
                                           BOOL bDropDown)
{
    const CString caption = pControl->GetCaption();
    CString first = caption, second;
    if (m_bWordWrapCaptions)
        SplitCaptionAtMiddle(caption, first, second);
    const CString plainFirst = RemoveAmpersands(first), plainSecond = RemoveAmpersands(second);
    const CSize one = pDC->GetTextExtent(plainFirst.IsEmpty() ? CString(L" ") : plainFirst);
    const CSize two = plainSecond.IsEmpty() ? CSize(0, one.cy) : pDC->GetTextExtent(plainSecond);
    const int glyph = bDropDown ? DpiScaleHorizontal(10) : 0;
    // The glyph's room is kept whichever line is the wider.
    const int wide = (one.cx > two.cx ? one.cx : two.cx) + glyph;
    if (bDraw) {
        const BOOL selected = pControl->GetSelected(), popuped = pControl->IsPopupOpen(),
                   enabled = pControl->ResolveEnabled();
        if (!bVertical) {
            CRect line1(rc.left, rc.top + DpiScaleVertical(2), rc.right, rc.top + DpiScaleVertical(2) + one.cy);
            DrawCaptionText(pDC, pControl, first, plainFirst, line1, FALSE, TRUE);
            CRect line2(rc.left, line1.bottom, rc.right - glyph, line1.bottom + two.cy);
            if (!plainSecond.IsEmpty())
                DrawCaptionText(pDC, pControl, second, plainSecond, line2, FALSE, TRUE);
            if (bDropDown) {
                // Right after the second line; a lone glyph is centred.
                const int x = plainSecond.IsEmpty() ? rc.CenterPoint().x
                                                    : (line2.left + line2.right + two.cx) / 2 + glyph / 2;
                DrawDropDownGlyph(pDC, pControl, CPoint(x, (line2.top + line2.bottom) / 2), selected, popuped,
                                  enabled, FALSE);
            }
        } else {
            // Side by side along the text direction, centred.
            CRect line1(rc.CenterPoint().x + one.cy / 2 - one.cy, rc.top, rc.CenterPoint().x + one.cy / 2, rc.bottom);
            CRect line2 = line1;
            if (!plainSecond.IsEmpty()) {
                line1.OffsetRect(one.cy / 2, 0);
                line2.OffsetRect(-one.cy / 2, 0);
                DrawCaptionText(pDC, pControl, second, plainSecond, line2, TRUE, TRUE);
            }
            DrawCaptionText(pDC, pControl, first, plainFirst, line1, TRUE, TRUE);
            if (bDropDown) {
                const int y = (rc.top + rc.bottom + (plainSecond.IsEmpty() ? one.cx : two.cx)) / 2 +
                              DpiScaleVertical(10);
                DrawDropDownGlyph(pDC, pControl, CPoint(line2.CenterPoint().x, y), selected, popuped, enabled, TRUE);
            }
        }
    }
    const CSize size(wide, one.cy + two.cy);
    return bVertical ? CSize(size.cy, size.cx) : size;
}

void CQTKPaintManager::DrawDropDownGlyph(CDC* pDC, CQTKControl* pControl, CPoint pt, BOOL bSelected,
                                         BOOL bPopuped, BOOL bEnabled, BOOL bVertical)
{
    const int code = DropDownGlyphSymbol(BarPosition(pControl), bVertical);
    CRect box = CenteredSymbolBox(CRect(pt, pt), DpiScaleHorizontal(12), DpiScaleVertical(12));
    box.OffsetRect(-DpiScaleHorizontal(1), 0);
    PaintSymbol(pDC, code, box, GetRectangleTextColor(bSelected, FALSE, bEnabled, FALSE, bPopuped, 1, 0));
}

void CQTKPaintManager::DrawExpandGlyph(CDC* pDC, CQTKControl* pControl, COLORREF clr, BOOL bHorizontal)
{
    CRect rc = pControl->GetRect();
    if (bHorizontal)
        rc.top = rc.CenterPoint().y;
    else
        rc.left = rc.CenterPoint().x;
    PaintSymbol(pDC, bHorizontal ? 77 : 75, CenteredSymbolBox(rc, DpiScaleHorizontal(12), DpiScaleVertical(12)),
                LookupColor(clr));
}

void CQTKPaintManager::DrawHiddenGlyph(CDC* pDC, CQTKControl* pControl, COLORREF clr, BOOL bHorizontal)
{
    CRect rc = pControl->GetRect();
    if (bHorizontal)
        rc.bottom = rc.CenterPoint().y;
    else
        rc.right = rc.CenterPoint().x;
    PaintSymbol(pDC, bHorizontal ? 99 : 98, CenteredSymbolBox(rc, DpiScaleHorizontal(12), DpiScaleVertical(12)),
                LookupColor(clr));
}

CSize CQTKPaintManager::DrawControlCheckBoxMark(CDC* pDC, CQTKControl* pControl, CRect rc, BOOL bDraw)
{
    return DrawCheckBoxMark(pDC, bDraw ? rc : CRect(0, 0, 0, 0), bDraw, pControl->GetSelected(),
                            pControl->GetPressed(), pControl->ResolveChecked(), pControl->ResolveEnabled());
}

void CQTKPaintManager::DrawControlMDIButton(CDC* pDC, CQTKControl* pControl)
{
    QTKMDISymbolFontScope font(pDC);
    const COLORREF oldColor = pDC->SetTextColor(GetControlTextColor(pControl));
    DrawTextComposited(pDC, pControl->GetCaption(), pControl->GetRect(),
                       DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, ControlOnGlass(this, pControl));
    pDC->SetTextColor(oldColor);
}

CSize CQTKPaintManager::DrawCommandBarGripper(CDC* pDC, CQTKCommandBar* pBar, BOOL bDraw)
{
    if (!pDC || !pBar || pBar->GetPosition() != qtkBarFloating)
        return CSize(0, 0);
    QTKFontScope font(pDC, static_cast<HFONT>(m_fntSmallCaptionFont.GetSafeHandle()));
    int h = pDC->GetTextExtent(CString(L" ")).cy;
    if (h < DpiScaleVertical(15))
        h = DpiScaleVertical(15);
    h += DpiScaleVertical(3);
    const CRect client = ClientRectOf(pBar);
    const CRect caption(DpiScaleHorizontal(3), DpiScaleVertical(3), client.right - DpiScaleHorizontal(3), h);
    if (bDraw) {
        const int oldMode = pDC->SetBkMode(TRANSPARENT);
        pDC->FillSolidRect(caption, m_clrCaptionBackColor.GetEffective());
        const COLORREF oldColor = pDC->SetTextColor(m_clrCaptionTextColor.GetEffective());
        // The right part is left for the two caption buttons.
        CRect title(DpiScaleHorizontal(5), DpiScaleVertical(3), caption.right - 2 * caption.Height(), caption.bottom);
        pDC->DrawText(pBar->Title, &title, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | g_nQTKDrawTextRTLFlags);
        pDC->SetTextColor(oldColor);
        pDC->SetBkMode(oldMode);
    }
    return CSize(caption.Width(), caption.Height());
}

CSize CQTKPaintManager::CalcGripperSize(CQTKCommandBar* pBar)
{
    HWND window = pBar ? pBar->GetSafeHwnd() : nullptr;
    HDC dc = ::GetDC(window);
    if (!dc)
        return CSize(0, 0);
    CSize size(0, 0);
    {
        QTKFontScope font(CDC::FromHandle(dc), HandleOf(GetCommandBarFont(pBar)));
        size = DrawCommandBarGripper(CDC::FromHandle(dc), pBar, FALSE);
    }
    ::ReleaseDC(window, dc);
    return size;
}

CRect CQTKPaintManager::GetCommandBarBorders(CQTKCommandBar* /*pBar*/)
{
    const int x = DpiScaleHorizontal(2), y = DpiScaleVertical(2);
    return CRect(x, y, x, y);
}

CSize CQTKPaintManager::DrawSpecialControl(CDC* pDC, int nKind, CQTKControl* pControl, CQTKCommandBar* pBar,
                                           BOOL bDraw, LPVOID lpParam)
{
    const int twelve = DpiScaleHorizontal(12), twelveY = DpiScaleVertical(12);
    switch (nKind) {
    case SpecialExpandButton: {
        const int position = pBar ? pBar->GetPosition() : qtkBarNone;
        const BOOL vertical = IsVerticalPosition(position);
        if (!bDraw) {
            if (lpParam) {
                const CSize bar = *static_cast<const CSize*>(lpParam);
                const int two = DpiScaleHorizontal(2), twoY = DpiScaleVertical(2);
                if (!vertical)
                    pControl->SetRect(CRect(bar.cx - DpiScaleHorizontal(11) - two, twoY, bar.cx - two, bar.cy - twoY));
                else
                    pControl->SetRect(CRect(two, bar.cy - DpiScaleVertical(11) - twoY, bar.cx - two, bar.cy - twoY));
            }
            return CSize(0, 0);
        }
        DrawControlEntry(pDC, pControl);
        const COLORREF clr = GetControlTextColor(pControl);
        DrawExpandGlyph(pDC, pControl, clr, !vertical);
        if (lpParam && *static_cast<const int*>(lpParam) != 0)
            DrawHiddenGlyph(pDC, pControl, clr, !vertical);
        return CSize(0, 0);
    }
    case SpecialPopupExpandButton:
        if (bDraw) {
            DrawControlEntry(pDC, pControl);
            // Black by value: index 0 of the table is another colour.
            PaintSymbol(pDC, 99, CenteredSymbolBox(pControl->GetRect(), twelve, twelveY), RGB(0, 0, 0));
        }
        return CSize(0, twelveY);
    case SpecialHideButton:
        if (bDraw) {
            DrawControlEntry(pDC, pControl);
            const COLORREF clr = pControl->GetPressed() || pControl->GetSelected()
                                     ? GetControlTextColor(pControl)
                                     : m_clrCaptionTextColor.GetEffective();
            PaintSymbol(pDC, 69, CenteredSymbolBox(pControl->GetRect(), twelve, twelveY), clr);
        }
        return CSize(0, 0);
    case SpecialFloatingExpandButton:
        if (bDraw) {
            DrawControlEntry(pDC, pControl);
            const COLORREF clr = !pControl->GetSelected() && !pControl->IsPopupOpen()
                                     ? m_clrCaptionTextColor.GetEffective()
                                     : GetControlTextColor(pControl);
            PaintSymbol(pDC, 77, CenteredSymbolBox(pControl->GetRect(), twelve, twelveY), clr);
        }
        return CSize(0, 0);
    default:
        return CSize(0, 0);
    }
}

CSize CQTKPaintManager::FitIconSize(CQTKImageManagerIcon* pIcon, int cxRequested, int cyRequested,
                                    CQTKCommandBars* pCommandBars, int cxBox, int cyBox, int cxMargin, int cyMargin)
{
    if (!pIcon)
        return CSize(cxRequested, cyRequested);
    if (pIcon->IsVector())
        return cxRequested && cyRequested ? CSize(cxRequested, cyRequested) : CSize(cxBox, cyBox);
    const int cxRoom = cxBox - 2 * cxMargin, cyRoom = cyBox - 2 * cyMargin;
    if (UseDpiIconScalingOfManager(pCommandBars)) {
        int cx = DpiScaleHorizontal(cxRequested), cy = DpiScaleVertical(cyRequested);
        if (cx > cxRoom)
            cx = cxRoom;
        if (cy > cyRoom)
            cy = cyRoom;
        return ScaleIconToFit(pIcon, cx, cy);
    }
    const int w = pIcon->GetWidth(), h = pIcon->GetHeight();
    if (w + 2 * cxMargin < cxBox && h + 2 * cyMargin < cyBox)
        return CSize(w, h);
    return ScaleIconToFit(pIcon, cxRoom, cyRoom);
}

CSize CQTKPaintManager::FitControlIconSize(CQTKImageManagerIcon* pIcon, int cxRequested, int cyRequested,
                                           CQTKControl* pControl, int cxBox, int cyBox)
{
    // An edit control that shows an icon of its own fits it without margins.
    const BOOL ownIcon = pControl && pControl->IsKindOf(RUNTIME_CLASS(CQTKControlEdit)) &&
                         static_cast<CQTKControlEdit*>(pControl)->EditIconId > 0;
    const int margin = ownIcon ? 0 : DpiScaleHorizontal(2), marginY = ownIcon ? 0 : DpiScaleVertical(2);
    return FitIconSize(pIcon, cxRequested, cyRequested, pControl ? pControl->GetCommandBars() : nullptr, cxBox, cyBox,
                       margin, marginY);
}

void CQTKPaintManager::DrawKeyboardTip(CDC* pDC, CQTKKeyboardTip* pTip, BOOL bSetRegion)
{
    // The classic tip is a plain rectangle: there is no region to shape.
    if (bSetRegion || !pDC || !pTip || !pTip->m_hWnd)
        return;
    CRect rc;
    ::GetClientRect(pTip->m_hWnd, &rc);
    CFont* oldFont = pDC->SelectObject(&m_fntStatusFont);
    pDC->FillSolidRect(rc, LookupColor(COLOR_INFOBK));
    const COLORREF frame = ::GetSysColor(COLOR_BTNSHADOW);
    pDC->Draw3dRect(rc, frame, frame);
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF oldColor = pDC->SetTextColor(LookupColor(pTip->Enabled ? COLOR_INFOTEXT : COLOR_GRAYTEXT));
    pDC->DrawText(pTip->TipText, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | g_nQTKDrawTextRTLFlags);
    pDC->SetTextColor(oldColor);
    pDC->SetBkMode(oldMode);
    pDC->SelectObject(oldFont);
}

void CQTKPaintManager::FillDockBar(CDC* pDC, CQTKDockBar* pDockBar)
{
    if (!pDC || !pDockBar || !pDockBar->GetSafeHwnd())
        return;
    CRect client;
    ::GetClientRect(pDockBar->GetSafeHwnd(), &client);
    pDC->FillSolidRect(client, LookupColor(15));
}
