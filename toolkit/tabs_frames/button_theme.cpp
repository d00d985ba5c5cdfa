/*
 * Paints the toolkit's button control as a push button, check box, radio button, group box or user
 * button, using either the system visual style or classic 3D edges and frame controls. DrawButton
 * chooses by type. A push button gets its background, caption, image, optional drop-down arrow and
 * focus rectangle, while the other types get their mark or frame and then a label.
 * CalcContentRects and CalcRect work out the layout rectangles that the drawing methods share.
 * RefreshMetrics reopens the theme data, clears the kept style parts and reads the colours after
 * QTKButtonColorsBuild has rebuilt the process-wide colour table, which happens once per system
 * colour change rather than once per button.
 */
#include "toolkit/tabs_frames/button_theme.h"

#include <vssym32.h>

#include <algorithm>
#include <string>

#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/locks.h"
#include "toolkit/base/draw_helpers.h"
#include "toolkit/base/primitive_symbols.h"
#include "toolkit/base/win_theme_wrapper.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/images/markup_seams.h"
#include "toolkit/tabs_frames/button.h"

// Registers run-time class information, so the button theme can be recognised at run time as a
// kind of control theme.
IMPLEMENT_DYNAMIC(CQTKControlTheme, CQTKCmdTarget)
IMPLEMENT_DYNAMIC(CQTKButtonTheme, CQTKControlTheme)

namespace
{
// XS and YS scale a fixed pixel amount by the display's DPI, horizontally and vertically, so the
// gaps and glyph sizes below grow with the display.
int XS(int n)
{
    return DpiScaleHorizontal(n);
}
int YS(int n)
{
    return DpiScaleVertical(n);
}

// Returns the font the button window was given; a button with no window yields null.
HFONT WindowFont(CQTKButton* pButton)
{
    return pButton->m_hWnd ? reinterpret_cast<HFONT>(::SendMessageW(pButton->m_hWnd, WM_GETFONT, 0, 0)) : nullptr;
}

// Size of a caption (markup or plain) laid out in the given width; (0, 0) for an empty caption.
SIZE MeasureCaption(CDC* pDC, CQTKButton* pButton, const CString& text, int width, int height, UINT format)
{
    SIZE size = {0, 0};
    if (text.IsEmpty())
        return size;
    if (pButton->m_pMarkupElement) {
        // Markup is measured with the window's font as its default, so its size follows the
        // control's font.
        SetMarkupDefaultFont(pButton->m_pMarkupContext, WindowFont(pButton), COLORREF(-1));
        size = MeasureMarkupElement(pButton->m_pMarkupElement, width, height);
    } else {
        // The rectangle starts with the room's width and no height; DT_CALCRECT then reports the
        // laid-out size, growing the height when a multiline caption wraps.
        CRect measured(0, 0, width, 0);
        pDC->DrawText(text, &measured, format | DT_CALCRECT);
        size.cx = measured.Width();
        size.cy = measured.Height();
    }
    // Only the width is clamped. For example, a 140-pixel single-line caption in 100 pixels of
    // room reports cx 100, while its height is returned as measured.
    size.cx = std::min<LONG>(size.cx, width);
    return size;
}

// Height of a space in the DC's current font, which serves as one text line's height when aligning
// check glyphs and group-box frames.
int SpaceHeight(CDC* pDC)
{
    SIZE size = {0, 0};
    ::GetTextExtentPoint32W(pDC->GetSafeHdc(), L" ", 1, &size);
    return size.cy;
}
}  // namespace

// The focus inset is scaled from 4 pixels; the border and edge thicknesses come from system
// metrics, so they are read once per theme object.
CQTKButtonTheme::CQTKButtonTheme()
    : m_nFocusInset(XS(4)),
      m_nBorderX(::GetSystemMetrics(SM_CXBORDER)),
      m_nBorderY(::GetSystemMetrics(SM_CYBORDER)),
      m_nEdgeY(::GetSystemMetrics(SM_CYEDGE)),
      m_nEdgeX(::GetSystemMetrics(SM_CXEDGE))
{
    // The theme wrapper is owned by this object and deleted in the destructor.
    m_pThemeWrapper = new CQTKWinThemeWrapper(TRUE);
}

CQTKButtonTheme::~CQTKButtonTheme()
{
    delete m_pThemeWrapper;
}

BOOL CQTKButtonTheme::IsEnabled(CQTKButton* pButton)
{
    // A button without a window counts as enabled, so windowless drawing uses the normal colours.
    return pButton->m_hWnd ? ::IsWindowEnabled(pButton->m_hWnd) : TRUE;
}

BOOL CQTKButtonTheme::IsDefaultButton(CQTKButton* pButton)
{
    // Default status is judged only by the BS_DEFPUSHBUTTON type.
    return pButton->GetButtonType() == BS_DEFPUSHBUTTON;
}

BOOL CQTKButtonTheme::IsCheckBoxType(UINT type)
{
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
}

BOOL CQTKButtonTheme::IsRadioType(UINT type)
{
    return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

BOOL CQTKButtonTheme::FocusCuesHidden(CQTKButton* pButton)
{
    // WM_QUERYUISTATE reports whether keyboard cues are hidden; a windowless button always shows
    // its cues.
    return pButton->m_hWnd && (::SendMessageW(pButton->m_hWnd, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS) != 0;
}

BOOL CQTKButtonTheme::AccelCuesHidden(CQTKButton* pButton)
{
    return pButton->m_hWnd && (::SendMessageW(pButton->m_hWnd, WM_QUERYUISTATE, 0, 0) & UISF_HIDEACCEL) != 0;
}

void CQTKButtonTheme::Frame(CDC* pDC, const RECT& rect, COLORREF color)
{
    // Passing the same colour for both sides turns the 3D rectangle into a plain one-pixel frame.
    pDC->Draw3dRect(&rect, color, color);
}

BOOL CQTKButtonTheme::UsesVisualStyle(CQTKButton* pButton)
{
    // The visual style is used only when the theme data is open and the button itself opts in.
    return m_pThemeWrapper->IsThemedAndOpen() && pButton->m_bUseVisualStyle;
}

BOOL CQTKButtonTheme::OffsetsContent(CQTKButton* pButton)
{
    // In the classic look, a pushed or checked button's caption, image and arrow shift by one
    // scaled pixel. A themed pressed state draws its own look, so it never shifts.
    return (pButton->IsPushed() || pButton->GetChecked()) && m_bOffsetPushedContent && !UsesVisualStyle(pButton);
}

void CQTKButtonTheme::DrawButton(CDC* pDC, CQTKButton* pButton)
{
    if (pButton->IsPushType()) {
        // The order sets the layering: the background comes first, then the caption and image, and
        // the arrow and focus rectangle last, on top.
        DrawBackground(pDC, pButton);
        DrawCaption(pDC, pButton);
        DrawButtonImage(pDC, pButton);
        const int style = pButton->m_nPushButtonStyle;
        // Push-button styles 1 to 3 carry a drop-down arrow; CalcContentRects reserves room for it
        // on the right.
        if (style >= 1 && style <= 3)
            DrawDropDownArrow(pDC, pButton);
        if (pButton->m_hWnd && pButton->HasFocus() && pButton->m_bShowFocus)
            DrawFocus(pDC, pButton);
        return;
    }
    const UINT type = pButton->GetButtonType();
    if (IsRadioType(type))
        DrawRadioMark(pDC, pButton);
    else if (type == BS_GROUPBOX) {
        // Group-box style 2 draws nothing at all, not even its caption.
        if (pButton->m_nGroupBoxStyle == 2)
            return;
        DrawGroupBox(pDC, pButton);
    } else if (IsCheckBoxType(type))
        DrawCheckMark(pDC, pButton);
    else if (type != BS_USERBUTTON)
        return;   // unknown types; a user button has no mark, only its label
    // Reached for radio buttons, group boxes, check boxes and user buttons: the text, bitmap or
    // icon goes next to the mark or in the frame's caption.
    DrawLabel(pDC, pButton);
}

void CQTKButtonTheme::DrawBackground(CDC* pDC, CQTKButton* pButton)
{
    const BOOL pushed = pButton->IsPushed() != 0;
    const BOOL checked = pButton->GetChecked() != 0;
    // A flat button leaves what lies beneath untouched until it is hot, pushed or checked.
    if (pButton->m_bFlatStyle && !pButton->IsHighlighted() && !pushed && !checked)
        return;
    if (UsesVisualStyle(pButton)) {
        DrawVisualStyleBackground(pDC, pButton);
        return;
    }
    CRect rc = pButton->GetButtonRect();
    pDC->FillSolidRect(&rc, pButton->GetButtonBackColor());
    // A default button gets an extra dark outer frame, and its bevels move one pixel inward.
    if (IsDefaultButton(pButton)) {
        Frame(pDC, rc, m_clrDarkShadow);
        rc.DeflateRect(1, 1);
    }
    // The classic bevel is two nested 3D rectangles. When up, the light colours are top-left and
    // the dark ones bottom-right; pushing or checking swaps them so the face looks sunken.
    const BOOL down = pushed || checked;
    if (down)
        pDC->Draw3dRect(&rc, m_clrDarkShadow, m_clrHighlight);
    else
        pDC->Draw3dRect(&rc, m_clrHighlight, m_clrDarkShadow);
    rc.DeflateRect(1, 1);
    if (down)
        pDC->Draw3dRect(&rc, m_clrShadow, m_clrBorderHilite);
    else
        pDC->Draw3dRect(&rc, m_clrBorderHilite, m_clrShadow);
}

void CQTKButtonTheme::DrawVisualStyleBackground(CDC* pDC, CQTKButton* pButton)
{
    // State priority is disabled, then pushed, then hot, then checked, then default. A hovered
    // checked button therefore shows hot, and in the toolbar look a default button stays in state
    // 1.
    int state = 1;
    if (!IsEnabled(pButton))
        state = PBS_DISABLED;
    else if (pButton->IsPushed())
        state = PBS_PRESSED;
    else if (pButton->IsHighlighted())
        state = PBS_HOT;
    else if (pButton->GetChecked())
        state = PBS_PRESSED;
    else if (IsDefaultButton(pButton) && !m_bToolbarLook)
        state = PBS_DEFAULTED;
    const CRect rc = pButton->GetButtonRect();
    DrawStylePart(pDC, pButton, BP_PUSHBUTTON, state, rc);
}

void CQTKButtonTheme::DrawFocus(CDC* pDC, CQTKButton* pButton)
{
    if (FocusCuesHidden(pButton))
        return;
    // The dotted focus pattern is drawn with the DC's text and background colours, so both are set
    // before drawing.
    pDC->SetTextColor(GetIndexedColor(COLOR_BTNTEXT));
    pDC->SetBkColor(GetIndexedColor(COLOR_WINDOW));
    CRect rc = pButton->GetButtonRect();
    rc.DeflateRect(m_nFocusInset, m_nFocusInset);
    pDC->DrawFocusRect(&rc);
}

namespace
{
// Set until a theme rebuilds the toolkit's colour table, and again after the system's colours or
// settings changed.
volatile LONG g_buttonColorsChanged = 1;
// The number of the last rebuild, and the system colours it read (the table reads indexes 1 to 29).
volatile LONG g_buttonColorsBuild = 0;
// Index 0 is never read or written; only slots 1 to 29 are compared and stored.
const int kTableSystemColors = 30;
COLORREF g_builtFromColors[kTableSystemColors] = {};
CriticalSectionWrapper g_buttonColorsLock;

// Compares the current system colours with the ones recorded at the last rebuild, so a change is
// caught even when QTKButtonColorsChanged was never called.
bool SystemColorsMoved()
{
    for (int i = 1; i < kTableSystemColors; ++i)
        if (::GetSysColor(i) != g_builtFromColors[i])
            return true;
    return false;
}
}  // namespace

// Only marks the table as stale; the rebuild happens lazily in the next QTKButtonColorsBuild.
void QTKButtonColorsChanged()
{
    ::InterlockedExchange(&g_buttonColorsChanged, 1);
    // The parts every button kept were drawn by the theme that was in force.
    CQTKKeptStyleParts::DropEverywhere();
}

LONG QTKButtonColorsBuild()
{
    // Fast path without the lock: nothing was announced and no colour moved, so the current build
    // number is returned unchanged.
    if (!g_buttonColorsChanged && !SystemColorsMoved())
        return g_buttonColorsBuild;
    CriticalSectionScope scope(g_buttonColorsLock);
    // Clearing the flag under the lock lets only one of several waiting threads act on an
    // announcement. A later waiter then finds the colours already recorded and skips the rebuild.
    const bool announced = ::InterlockedExchange(&g_buttonColorsChanged, 0) != 0;
    if (announced || SystemColorsMoved()) {
        for (int i = 1; i < kTableSystemColors; ++i)
            g_builtFromColors[i] = ::GetSysColor(i);
        // A change found only by comparing colours has not yet dropped the kept parts, so they are
        // dropped here; an announced change already dropped them in QTKButtonColorsChanged.
        if (!announced)
            CQTKKeptStyleParts::DropEverywhere();
        RefreshToolkitColors(FALSE);
        ::InterlockedIncrement(&g_buttonColorsBuild);
    }
    // Callers can compare the returned number with one they saved to learn whether the table was
    // rebuilt in between.
    return g_buttonColorsBuild;
}

HRESULT CQTKButtonTheme::DrawStylePart(CDC* pDC, CQTKButton* pButton, int part, int state, const RECT& rect)
{
    const HDC hdc = pDC->GetSafeHdc();
    // The part is drawn through m_keptParts, given the theme wrapper and whatever the button's
    // TakeStyleBackground returns for this DC.
    return m_keptParts.Draw(m_pThemeWrapper, hdc, part, state, rect, pButton->TakeStyleBackground(hdc));
}

void CQTKButtonTheme::FillBeneathBlend(CDC* pDC, CQTKButton* pButton, int part, int state, const RECT& rect)
{
    const HWND hWnd = pButton->m_hWnd;
    const HDC hdc = pDC->GetSafeHdc();
    // Without a window there is no parent to ask for a brush, and without a DC nothing can be
    // drawn, so the method returns silently.
    if (!hWnd || !hdc)
        return;
    HRGN blended = ::CreateRectRgn(0, 0, 0, 0);
    if (!blended)
        return;
    // Fills only inside the region m_keptParts reports for this part and state; when it reports
    // none, nothing is painted. The region is deleted on every path once created.
    if (m_keptParts.GetBlendedPixels(m_pThemeWrapper, hdc, part, state, rect, blended)) {
        // The parent's answer may set the DC's colours: they are put back with the clipping.
        const int saved = ::SaveDC(hdc);
        // Within the clipping already chosen: the caption stays cut out.
        ::ExtSelectClipRgn(hdc, blended, RGN_AND);
        const HWND parent = ::GetParent(hWnd);
        // WM_CTLCOLORBTN passes the DC and the button handle to the parent. When there is no
        // parent or no brush comes back, the button face colour is used instead.
        HBRUSH brush = parent ? reinterpret_cast<HBRUSH>(::SendMessageW(parent, WM_CTLCOLORBTN,
                                                                         reinterpret_cast<WPARAM>(hdc),
                                                                         reinterpret_cast<LPARAM>(hWnd)))
                              : nullptr;
        if (brush)
            ::FillRect(hdc, &rect, brush);
        else
            pDC->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
        ::RestoreDC(hdc, saved);
    }
    ::DeleteObject(blended);
}

void CQTKButtonTheme::RefreshMetrics(CQTKButton*)
{
    // The theme class follows the toolbar look, and the kept parts are cleared because they came
    // from the theme data open before.
    m_pThemeWrapper->OpenThemeData(nullptr, m_bToolbarLook ? L"TOOLBAR" : L"BUTTON");
    m_keptParts.Clear();
    // Every button refreshes its theme as its dialog opens, and the process-wide table changes
    // only with the system's colours and settings: it is rebuilt once after each such change,
    // not once per button (a rebuild asks the system for the display's facts and its theme).
    QTKButtonColorsBuild();
    // These colours are read only after the table rebuild above, so GetIndexedColor returns values
    // from the current system colours.
    m_clrBack.SetStandardValue(GetIndexedColor(COLOR_BTNFACE));
    m_clrText.SetStandardValue(GetIndexedColor(COLOR_BTNTEXT));
    m_clrTextCheck.SetStandardValue(GetIndexedColor(COLOR_BTNTEXT));
    m_clrTextDisabled.SetStandardValue(GetIndexedColor(COLOR_GRAYTEXT));
    // The inner bevel's light side uses the button face colour, so it blends with the face.
    m_clrBorderHilite.SetStandardValue(GetIndexedColor(COLOR_BTNFACE));
    m_clrShadow.SetStandardValue(GetIndexedColor(COLOR_BTNSHADOW));
    m_clrHighlight.SetStandardValue(GetIndexedColor(COLOR_BTNHIGHLIGHT));
    m_clrDarkShadow.SetStandardValue(GetIndexedColor(COLOR_3DDKSHADOW));
}

COLORREF CQTKButtonTheme::GetCaptionColor(CQTKButton* pButton)
{
    // The disabled colour wins even over the button's own colour. An own colour of COLORREF(-1)
    // counts as unset, and check boxes and radio buttons then take m_clrTextCheck.
    if (!IsEnabled(pButton))
        return m_clrTextDisabled;
    const COLORREF own = pButton->GetButtonTextColor();
    if (own != COLORREF(-1))
        return own;
    const UINT type = pButton->GetButtonType();
    if (IsCheckBoxType(type) || IsRadioType(type))
        return m_clrTextCheck;
    return m_clrText;
}

void CQTKButtonTheme::CalcContentRects(CDC* pDC, CQTKButton* pButton, LPRECT textRect, UINT* textFormat,
                                       LPRECT imageRect)
{
    const DWORD style = pButton->m_hWnd ? pButton->GetStyle() : 0;
    const DWORD exStyle = pButton->m_hWnd ? pButton->GetExStyle() : 0;
    // BS_MULTILINE captions wrap at words; all others stay on one line.
    UINT format = (style & BS_MULTILINE) ? (DT_WORDBREAK | DT_EDITCONTROL) : DT_SINGLELINE;
    if (exStyle & WS_EX_RTLREADING)
        format |= DT_RTLREADING;

    const int gap = pButton->m_nBorderGap;
    CRect r = pButton->GetButtonRect();
    // The room is the button rectangle less the border gap on each side. For example, with a
    // 100-pixel-wide button, gap 3 and style 3 at 100% scaling, the width is 100 − 6 = 94, less 12
    // + 6 = 76.
    r.DeflateRect(gap, gap);
    const int dropStyle = pButton->m_nPushButtonStyle;
    if (dropStyle >= 1 && dropStyle <= 3)
        r.right -= XS(12) + (dropStyle == 3 ? 2 * gap : gap);

    const CString text = pButton->GetButtonText();
    const SIZE imageSize = pButton->GetImageSize();
    int iw = imageSize.cx, ih = imageSize.cy;
    int relation = pButton->m_nTextImageRelation;
    // Relation 0 means no combining: without an image width or a caption, the image and the
    // caption are aligned independently and may overlap.
    if (iw == 0 || text.IsEmpty())
        relation = 0;
    int roomW = r.Width();
    const int imageGap = pButton->m_nImageGap;
    // Relations 1 and 2 add the image gap to the image height. Relations 3 and 4 add it to the
    // image width and also take it from the caption's room, so the returned image rectangle
    // includes the gap.
    if (relation == 1 || relation == 2)
        ih += imageGap;
    if (relation == 3 || relation == 4) {
        iw += imageGap;
        roomW -= iw;
    }

    const SIZE textSize = MeasureCaption(pDC, pButton, text, roomW, r.Height(), format);
    const int tw = textSize.cx, th = textSize.cy;

    // Image by its own alignment.
    const DWORD imageAlign = pButton->GetImageAlignment();
    // The 0x300 and 0xC00 masks pick the horizontal and vertical BS_ alignment bits; any other
    // value falls back to left or top.
    const DWORD imageH = imageAlign & 0x300, imageV = imageAlign & 0xC00;
    int ix = imageH == BS_RIGHT ? r.right - iw : imageH == BS_CENTER ? (r.left + r.right - iw) / 2 : r.left;
    int iy = imageV == BS_BOTTOM ? r.bottom - ih : imageV == BS_VCENTER ? (r.top + r.bottom - ih) / 2 : r.top;

    // Caption by the caption alignment.
    const DWORD textAlign = pButton->GetTextAlignment();
    const DWORD textH = textAlign & 0x300, textV = textAlign & 0xC00;
    int tx = r.left;
    if (textH == BS_RIGHT) {
        tx = r.right - tw;
        format |= DT_RIGHT;
    } else if (textH == BS_CENTER) {
        tx = (r.left + r.right - tw) / 2;
        format |= DT_CENTER;
    }
    int ty = textV == BS_BOTTOM ? r.bottom - th : textV == BS_VCENTER ? (r.top + r.bottom - th) / 2 : r.top;

    switch (relation) {
    // With the content aligned vertically, the image and caption are centred as a pair. For
    // example, with top 0, bottom 100, th 16 and ih 32 + 4: iy = (100 − 16 − 36) / 2 = 24 and ty =
    // max(42, 60) = 60.
    case 1:   // image above the caption
        if (imageV == BS_BOTTOM)
            iy = r.bottom - th - ih;
        else if (imageV == BS_VCENTER)
            iy = (r.top + r.bottom - th - ih) / 2;
        ty = std::max(ty, iy + ih);
        break;
    case 2: {   // image below the caption
        // t is where the caption ends and the gap begins. With the same numbers centred: t = (100
        // + 16 − 36) / 2 = 40 and iy = 44; since 44 < 42 + 16 + 4, the caption moves to ty = 24.
        const int t = imageV == BS_BOTTOM ? r.bottom - ih
                      : imageV == BS_VCENTER ? (r.top + r.bottom + th - ih) / 2
                                              : r.top + th;
        iy = t + imageGap;
        if (iy < ty + th + imageGap)
            ty = t - th;
        break;
    }
    case 3:   // image before the caption
        // The horizontal counterpart of case 1: the image starts the pair, and the caption is
        // pushed to the image's right edge or beyond.
        ix = imageH == BS_RIGHT ? r.right - tw - iw : imageH == BS_CENTER ? (r.left + r.right - tw - iw) / 2 : r.left;
        tx = std::max(tx, ix + iw);
        break;
    case 4: {   // image after the caption
        // The horizontal counterpart of case 2: when the image would overlap the caption, the
        // caption moves left to end at t.
        const int t = imageH == BS_RIGHT ? r.right - iw
                      : imageH == BS_CENTER ? (r.left + r.right + tw - iw) / 2
                                             : r.left + tw;
        ix = t + imageGap;
        if (ix < tx + tw + imageGap)
            tx = t - tw;
        break;
    }
    default:
        break;
    }

    // Each output is optional and a null pointer is skipped, so callers ask only for the rectangle
    // they need.
    if (textRect)
        ::SetRect(textRect, tx, ty, tx + tw, ty + th);
    if (imageRect)
        ::SetRect(imageRect, ix, iy, ix + iw, iy + ih);
    if (textFormat)
        *textFormat = format;
}

void CQTKButtonTheme::DrawCaption(CDC* pDC, CQTKButton* pButton)
{
    DrawCaptionAt(pDC, pButton, OffsetsContent(pButton));
}

void CQTKButtonTheme::DrawCaptionAt(CDC* pDC, CQTKButton* pButton, BOOL offset)
{
    const CString text = pButton->GetButtonText();
    if (text.IsEmpty())
        return;
    CRect rc;
    UINT format = 0;
    // The layout is recomputed on each call, so it follows the current text, image and font.
    CalcContentRects(pDC, pButton, &rc, &format, nullptr);
    if (offset)
        rc.OffsetRect(XS(1), YS(1));
    const COLORREF color = GetCaptionColor(pButton);
    pDC->SetTextColor(color);
    // Markup renders itself with the caption colour as its default, so accelerator hiding and the
    // format flags apply only to plain text.
    if (pButton->m_pMarkupElement) {
        SetMarkupDefaultFont(pButton->m_pMarkupContext, nullptr, color);
        RenderMarkupElement(pButton->m_pMarkupElement, pDC->GetSafeHdc(), &rc);
        return;
    }
    if (AccelCuesHidden(pButton))
        format |= DT_HIDEPREFIX;
    pDC->DrawText(text, &rc, format);
}

void CQTKButtonTheme::DrawButtonImage(CDC* pDC, CQTKButton* pButton)
{
    DrawButtonImageAt(pDC, pButton, OffsetsContent(pButton), TRUE);
}

void CQTKButtonTheme::DrawButtonImageAt(CDC* pDC, CQTKButton* pButton, BOOL offset, BOOL scaledCopy)
{
    const SIZE size = pButton->GetImageSize();
    // An image with no width and no height is not drawn; one with a single zero dimension still
    // is.
    if (size.cx == 0 && size.cy == 0)
        return;
    CRect rc;
    CalcContentRects(pDC, pButton, nullptr, nullptr, &rc);
    if (offset)
        rc.OffsetRect(XS(1), YS(1));
    CQTKImageManagerIcon* icon = pButton->m_pIcon;
    // Outside the toolbar look, or without a usable icon, the button draws its own image. The
    // rectangle is rebuilt from the image size because the layout rectangle may include the image
    // gap.
    if (!m_bToolbarLook || !icon || !icon->HasNormalImage()) {
        pButton->DrawImage(pDC, CRect(rc.left, rc.top, rc.left + size.cx, rc.top + size.cy));
        return;
    }
    const BOOL disabled = !IsEnabled(pButton);
    const BOOL pushed = pButton->IsPushed() != 0;
    const BOOL hot = pButton->IsHighlighted();
    const BOOL checked = pButton->GetChecked() != 0;
    if (icon->IsVector()) {
        // A vector icon takes a state number: 1 when disabled, 4 when pushed, 2 when hot or
        // checked, and 0 otherwise.
        const int state = disabled ? 1 : pushed ? 4 : (hot || checked) ? 2 : 0;
        icon->DrawStateImage(pDC, rc.left, rc.top, state);
        return;
    }
    // The pressed picture for a pushed button, else the hot one (hot, pushed or checked), else
    // the normal one: each falls back to the next when the icon lacks it.
    const auto usable = [](CQTKImageManagerImageHandle* candidate) { return candidate && !candidate->IsEmpty(); };
    CQTKImageManagerImageHandle* image = pushed ? icon->GetPressedImage() : nullptr;
    if (!usable(image) && (hot || pushed || checked))
        image = icon->GetHotImage();
    if (!usable(image))
        image = icon->GetNormalImage();
    DrawImageOfToolbar(pDC, pButton, image, rc.TopLeft(), disabled, scaledCopy);
}

void CQTKButtonTheme::DrawImageOfToolbar(CDC* pDC, CQTKButton* pButton, CQTKImageManagerImageHandle* image,
                                         POINT at, BOOL disabled, BOOL scaledCopy)
{
    const SIZE own = image->GetExtent();
    HICON icon = image->GetIcon();
    HICON scaled = nullptr;
    // A DPI-scaled copy is made only on request and when the button uses icon scaling; the copy is
    // destroyed after drawing, and the image's own icon is left alone.
    if (scaledCopy && pButton->UseDpiIconScaling()) {
        scaled = image->CreateDpiScaledIcon(96);
        if (scaled)
            icon = scaled;
    }
    // The disabled look is applied only on the icon path; an image without an icon is drawn at its
    // own extent through its Draw method.
    if (icon) {
        ::DrawStateW(pDC->GetSafeHdc(), nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, at.x, at.y, 0, 0,
                     DST_ICON | (disabled ? DSS_DISABLED : 0));
    } else {
        image->Draw(pDC, at.x, at.y, own.cx, own.cy, FALSE);
    }
    if (scaled)
        ::DestroyIcon(scaled);
}

void CQTKButtonTheme::CalcDropDownRects(CQTKButton* pButton, BOOL offset, RECT& part, RECT& arrow)
{
    const int gap = pButton->m_nBorderGap;
    CRect r = pButton->GetButtonRect();
    r.DeflateRect(gap, gap);
    const SIZE image = pButton->GetImageSize();
    // With a caption or an image, the arrow gets a strip at the right no wider than XS(16) or the
    // content height. For example, content 0..80 × 0..24 at 100% scaling gives a strip starting at
    // 64 and an arrow left edge of (64 + 80) / 2 − 8 = 64.
    if (!pButton->GetButtonText().IsEmpty() || image.cx || image.cy)
        r.left = r.right - std::min<LONG>(r.Height(), XS(16));
    if (offset)
        r.OffsetRect(XS(1), YS(1));
    // The arrow box is 16 × 16 scaled, centred in the strip, and is shifted together with the
    // strip when the content is offset.
    arrow.left = (r.left + r.right) / 2 - XS(16) / 2;
    arrow.top = (r.top + r.bottom) / 2 - YS(16) / 2;
    arrow.right = arrow.left + XS(16);
    arrow.bottom = arrow.top + YS(16);
    part = r;
}

void CQTKButtonTheme::DrawDropDownArrow(CDC* pDC, CQTKButton* pButton)
{
    CRect r, a;
    CalcDropDownRects(pButton, OffsetsContent(pButton), r, a);
    const BOOL enabled = IsEnabled(pButton);
    // The arrow uses the normal text colour, ignoring the button's own caption colour, or the
    // disabled colour.
    const COLORREF color = enabled ? COLORREF(m_clrText) : COLORREF(m_clrTextDisabled);
    const HDC hdc = pDC->GetSafeHdc();
    switch (pButton->m_nPushButtonStyle) {
    case 1:
        PrimitiveDrawerInstance()->PaintSymbol(hdc, 'M', a, color);
        break;
    case 2:
        PrimitiveDrawerInstance()->PaintSymbol(hdc, 'K', a, color);
        break;
    case 3: {
        // Style 3 is a split button: its arrow moves XS(2) right, and two one-scaled-pixel lines,
        // dark then highlight, mark the split at the strip's left edge.
        a.OffsetRect(XS(2), 0);
        PrimitiveDrawerInstance()->PaintSymbol(hdc, 'M', a, color);
        const COLORREF line = !enabled ? COLORREF(m_clrTextDisabled)
                              : UsesVisualStyle(pButton) ? GetSysColor(COLOR_BTNSHADOW)
                                                         : COLORREF(m_clrShadow);
        const int w = XS(1);
        pDC->FillSolidRect(r.left, r.top, w, r.Height(), line);
        pDC->FillSolidRect(r.left + w, r.top, w, r.Height(), GetSysColor(COLOR_BTNHIGHLIGHT));
        break;
    }
    default:
        break;
    }
}

void CQTKButtonTheme::DrawCheckMark(CDC* pDC, CQTKButton* pButton)
{
    CRect g;
    CalcRect(pDC, pButton, &g, 1);
    const int check = pButton->GetChecked();
    const UINT type = pButton->GetButtonType();
    const BOOL threeState = type == BS_3STATE || type == BS_AUTO3STATE;
    const BOOL enabled = IsEnabled(pButton);
    const BOOL pushed = pButton->IsPushed() != 0;
    if (UsesVisualStyle(pButton)) {
        // Theme states are 1 normal, 2 hot, 3 pushed and 4 disabled, plus 4 when checked or 8 when
        // mixed. For example, a hot checked box gives 6; a value of 2 on a two-state box counts as
        // checked.
        int state = !enabled ? 4 : pushed ? 3 : pButton->IsHighlighted() ? 2 : 1;
        if (check == 2 && threeState)
            state += 8;
        else if (check)
            state += 4;
        DrawStylePart(pDC, pButton, BP_CHECKBOX, state, g);
        return;
    }
    // In the classic look, a mixed three-state box is drawn with the 3-state frame control, and
    // its DFCS_CHECKED flag is set as well because check is nonzero.
    UINT flags = (check == 2 && threeState) ? DFCS_BUTTON3STATE : DFCS_BUTTONCHECK;
    if (check)
        flags |= DFCS_CHECKED;
    if (!enabled)
        flags |= DFCS_INACTIVE;
    if (pushed)
        flags |= DFCS_PUSHED;
    if (m_bFlatControls)
        flags |= DFCS_FLAT;
    pDC->DrawFrameControl(&g, DFC_BUTTON, flags);
}

void CQTKButtonTheme::DrawRadioMark(CDC* pDC, CQTKButton* pButton)
{
    CRect g;
    CalcRect(pDC, pButton, &g, 2);
    const BOOL checked = pButton->GetChecked() != 0;
    const BOOL enabled = IsEnabled(pButton);
    const BOOL pushed = pButton->IsPushed() != 0;
    if (UsesVisualStyle(pButton)) {
        // Same numbering as for check boxes but without the mixed state: a hot checked radio
        // button gives state 6.
        int state = !enabled ? 4 : pushed ? 3 : pButton->IsHighlighted() ? 2 : 1;
        if (checked)
            state += 4;
        DrawStylePart(pDC, pButton, BP_RADIOBUTTON, state, g);
        return;
    }
    UINT flags = DFCS_BUTTONRADIO;
    if (checked)
        flags |= DFCS_CHECKED;
    if (!enabled)
        flags |= DFCS_INACTIVE;
    if (pushed)
        flags |= DFCS_PUSHED;
    if (m_bFlatControls)
        flags |= DFCS_FLAT;
    pDC->DrawFrameControl(&g, DFC_BUTTON, flags);
}

void CQTKButtonTheme::ExcludeGroupCaption(CDC* pDC, CQTKButton* pButton, LPRECT frame)
{
    // The frame is lowered by half a line so its top edge passes through the caption's middle.
    CalcRect(pDC, pButton, frame, 6);
    CRect caption;
    CalcRect(pDC, pButton, &caption, 5);
    if (caption.IsRectEmpty())
        return;
    // The cut-out moves by one edge width to the right for captions with the 0x200 bit set (right
    // and centred) and to the left for the rest. The clipping lasts until DrawGroupBox clears it.
    caption.OffsetRect((pButton->GetTextAlignment() & 0x200) ? m_nEdgeX : -m_nEdgeX, 0);
    pDC->ExcludeClipRect(&caption);
}

void CQTKButtonTheme::DrawGroupBox(CDC* pDC, CQTKButton* pButton)
{
    CRect f;
    ExcludeGroupCaption(pDC, pButton, &f);
    const UINT flat = m_bFlatControls ? (BF_FLAT | BF_MONO) : 0;
    const BOOL themed = UsesVisualStyle(pButton);
    // Style 1 draws only a top line: themed, it uses the theme's border colour hint when one is
    // reported, else the button shadow colour; classic, it uses an etched top edge.
    if (pButton->m_nGroupBoxStyle == 1) {
        if (themed) {
            COLORREF line = GetSysColor(COLOR_BTNSHADOW);
            COLORREF hint = 0;
            if (SUCCEEDED(m_pThemeWrapper->GetThemeColor(BP_GROUPBOX, 1, TMT_BORDERCOLORHINT, &hint)))
                line = hint;
            pDC->FillSolidRect(f.left, f.top, f.Width(), YS(1), line);
        } else {
            pDC->DrawEdge(&f, EDGE_ETCHED, BF_TOP | flat);
        }
    } else if (themed) {
        const int state = IsEnabled(pButton) ? 1 : 2;
        // The area under the themed frame is filled first, so the part's partly covered pixels
        // blend over the parent's background.
        FillBeneathBlend(pDC, pButton, BP_GROUPBOX, state, f);
        DrawStylePart(pDC, pButton, BP_GROUPBOX, state, f);
    } else {
        pDC->DrawEdge(&f, EDGE_ETCHED, BF_RECT | flat);
    }
    // Clears the DC's clip region, so the caption that DrawLabel draws next is not cut out.
    pDC->SelectClipRgn(nullptr);
}

// part selects the rectangle: 1 and 2 are the check and radio glyphs, 3 and 4 their labels, 5 the
// group or user-button caption, 6 the group frame and 7 the button less its edges; any other value
// gives the whole button rectangle.
void CQTKButtonTheme::CalcRect(CDC* pDC, CQTKButton* pButton, LPRECT rect, int part)
{
    CRect rc = pButton->GetButtonRect();
    const DWORD align = pButton->GetTextAlignment();
    const DWORD style = pButton->m_hWnd ? pButton->GetStyle() : 0;
    switch (part) {
    case 1:
    case 2: {
        const SIZE glyph = pButton->GetCheckBoxSize(part == 1);
        const DWORD vertical = align & 0xC00;
        // Top or bottom alignment lines the glyph up with the first or last text line, taken as
        // 1.25 space heights. For example, h = 16 gives line = 20, and a 13-pixel glyph gets
        // offset 3.
        if (vertical == BS_TOP || vertical == BS_BOTTOM) {
            const int h = SpaceHeight(pDC);
            const int line = h + h / 4;
            const int offset = (line - glyph.cy) / 2;
            if (vertical == BS_TOP)
                rc.top += offset;
            else
                rc.top = rc.bottom - line + offset;
        } else {
            rc.top = (rc.top + rc.bottom - glyph.cy) / 2;
        }
        rc.bottom = rc.top + glyph.cy;
        // BS_LEFTTEXT puts the glyph at the right, with the text to its left.
        if (style & BS_LEFTTEXT)
            rc.left = rc.right - glyph.cx;
        else
            rc.right = rc.left + glyph.cx;
        break;
    }
    case 3:
    case 4: {
        // The label keeps the rest of the button after the glyph width plus XS(3).
        const int room = pButton->GetCheckBoxSize(part == 3).cx + XS(3);
        if (style & BS_LEFTTEXT)
            rc.right -= room;
        else
            rc.left += room;
        break;
    }
    case 5: {
        std::wstring text = static_cast<LPCWSTR>(pButton->GetButtonText());
        // The width is measured without the ampersand markers, then widened by one edge on each
        // side; an empty caption yields an empty rectangle, which ExcludeGroupCaption skips.
        RemoveAmpersandMarkers(text);
        if (text.empty()) {
            rc.SetRectEmpty();
            break;
        }
        CRect measured(0, 0, 0, 0);
        ::DrawTextW(pDC->GetSafeHdc(), text.c_str(), static_cast<int>(text.size()), &measured,
                    DT_SINGLELINE | DT_CALCRECT);
        const int w = measured.Width() + 2 * m_nEdgeX;
        rc.bottom = rc.top + measured.Height();
        // Centred captions also have the 0x200 bit set, so here they are placed like right-aligned
        // ones. Style 1 puts the caption at the very edge; otherwise it is indented by XS(8) or
        // XS(6) plus a border.
        const BOOL right = (align & 0x200) != 0;
        if (pButton->m_nGroupBoxStyle == 1) {
            if (right)
                rc.left = rc.right - w;
            else
                rc.right = rc.left + w;
        } else if (right) {
            rc.right -= XS(6) + m_nBorderX;
            rc.left = rc.right - w;
        } else {
            rc.left += XS(8) + m_nBorderX;
            rc.right = rc.left + w;
        }
        break;
    }
    case 6:
        rc.top += SpaceHeight(pDC) / 2;
        break;
    case 7:
        rc.DeflateRect(m_nEdgeX, m_nEdgeY);
        break;
    default:
        break;
    }
    *rect = rc;
}

void CQTKButtonTheme::DrawLabel(CDC* pDC, CQTKButton* pButton)
{
    const UINT type = pButton->GetButtonType();
    const DWORD style = pButton->m_hWnd ? pButton->GetStyle() : 0;
    const DWORD exStyle = pButton->m_hWnd ? pButton->GetExStyle() : 0;
    pDC->SetTextColor(GetCaptionColor(pButton));
    UINT format = DT_SINGLELINE | DT_NOCLIP;
    CRect label;
    // Check boxes and radio buttons use their label rectangles; group boxes and user buttons use
    // the caption rectangle.
    CalcRect(pDC, pButton, &label, IsCheckBoxType(type) ? 3 : IsRadioType(type) ? 4 : 5);

    HBITMAP bitmap = nullptr;
    HICON icon = nullptr;
    CString text;
    SIZE size = {0, 0};
    // A bitmap or icon style shows that image instead of text. When the image or text is missing,
    // nothing is drawn, not even the focus rectangle.
    if (style & BS_BITMAP) {
        bitmap = reinterpret_cast<HBITMAP>(::SendMessageW(pButton->m_hWnd, BM_GETIMAGE, IMAGE_BITMAP, 0));
        BITMAP bm = {};
        if (bitmap && ::GetObjectW(bitmap, sizeof(bm), &bm)) {
            size.cx = bm.bmWidth;
            size.cy = bm.bmHeight;
        } else {
            bitmap = nullptr;
        }
        if (!bitmap)
            return;
    } else if (style & BS_ICON) {
        icon = reinterpret_cast<HICON>(::SendMessageW(pButton->m_hWnd, BM_GETIMAGE, IMAGE_ICON, 0));
        if (!icon)
            return;
        // Icons are always laid out at 16 × 16 scaled, whatever their own size.
        size.cx = XS(16);
        size.cy = YS(16);
    } else {
        text = pButton->GetButtonText();
        if (text.IsEmpty())
            return;
        // Multiline replaces the whole format, so DT_SINGLELINE is dropped and word breaks apply.
        if (style & BS_MULTILINE)
            format = DT_WORDBREAK | DT_NOCLIP | DT_EDITCONTROL;
        size = MeasureCaption(pDC, pButton, text, label.Width(), label.Height(), format);
    }

    const DWORD align = pButton->GetTextAlignment();
    int x = label.left, y = label.top;
    // Alignment sets both the origin, used for images, markup, multiline text and the focus
    // rectangle, and the DT flags used for single-line text drawn across the whole label.
    if ((align & 0x300) == BS_RIGHT) {
        x = label.right - size.cx;
        format |= DT_RIGHT;
    } else if ((align & 0x300) == BS_CENTER) {
        x = (label.left + label.right - size.cx) / 2;
        format |= DT_CENTER;
    }
    if ((align & 0xC00) == BS_BOTTOM) {
        y = label.bottom - size.cy;
        format |= DT_BOTTOM;
    } else if ((align & 0xC00) == BS_VCENTER) {
        y = (label.top + label.bottom - size.cy) / 2;
        format |= DT_VCENTER;
    }

    const HDC hdc = pDC->GetSafeHdc();
    if (bitmap) {
        ::DrawStateW(hdc, nullptr, nullptr, reinterpret_cast<LPARAM>(bitmap), 0, x, y, size.cx, size.cy, DST_BITMAP);
    } else if (icon) {
        ::DrawStateW(hdc, nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, x, y, size.cx, size.cy, DST_ICON);
    } else if (pButton->m_pMarkupElement) {
        SetMarkupDefaultFont(pButton->m_pMarkupContext, nullptr, pDC->GetTextColor());
        const RECT at = {x, y, x + size.cx, y + size.cy};
        RenderMarkupElement(pButton->m_pMarkupElement, hdc, &at);
    } else {
        if (exStyle & WS_EX_RTLREADING)
            format |= DT_RTLREADING;
        if (AccelCuesHidden(pButton))
            format |= DT_HIDEPREFIX;
        CRect at = label;
        // Multiline text goes into its measured box at the computed origin; single-line text uses
        // the whole label rectangle with its DT flags and is not clipped.
        if (style & BS_MULTILINE)
            at.SetRect(x, y, x + size.cx, y + size.cy);
        pDC->DrawText(text, &at, format);
    }

    // The focus rectangle wraps the content, starting one border outside it and clamped to the
    // button. For example, x = 20, y = 10, a 50 × 16 size, borders of 1 and edges of 2 give 19..71
    // by 9..27.
    if (pButton->m_hWnd && pButton->HasFocus() && pButton->m_bShowFocus && !FocusCuesHidden(pButton)) {
        const CRect b = pButton->GetButtonRect();
        CRect focus;
        focus.top = std::max<LONG>(y - m_nBorderY, b.top);
        focus.bottom = std::min<LONG>(focus.top + size.cy + m_nEdgeY, b.bottom);
        focus.left = std::max<LONG>(x - m_nBorderX, b.left);
        focus.right = std::min<LONG>(focus.left + size.cx + m_nEdgeX, b.right);
        pDC->SetTextColor(GetIndexedColor(COLOR_BTNTEXT));
        pDC->SetBkColor(GetIndexedColor(COLOR_WINDOW));
        pDC->DrawFocusRect(&focus);
    }
}
