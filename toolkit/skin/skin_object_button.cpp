/*
 * Skins push buttons, check boxes, radio buttons and group boxes by drawing skin-class theme parts
 * in place of the system's drawing, and picks the parent colour message and frame drawing for edit
 * controls. The button's style bits decide its type, alignment and content. GetButtonPartState
 * turns type, enabled state, hover, capture, pushed flag and check state into a part and state
 * pair; DrawButton draws that part, and DrawButtonContent then lays out the text, bitmap or icon
 * and the focus rectangle. m_bHot and m_bPushed are the state kept between messages: mouse moves
 * and leaves set the first, BM_SETSTATE the second, and a change of skin state clears both. Most
 * handlers let the default procedure run first and then invalidate, so the skinned picture follows
 * the control's own state.
 */
#include "toolkit/skin/skin_object_button.h"

#include <commctrl.h>

#include <algorithm>

#include "toolkit/base/buffer_dc.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/primitive_symbols.h"
#include "toolkit/skin/skin_class.h"
#include "toolkit/skin/skin_metrics.h"
#include "toolkit/skin/style_names.h"

namespace
{
// Button types by number: the headers name the split and command-link ones only for newer
// systems.
const int kPushButton = 0, kDefPushButton = 1, kCheckBox = 2, kAutoCheckBox = 3, kRadioButton = 4,
          kThreeState = 5, kAutoThreeState = 6, kGroupBox = 7, kUserButton = 8, kAutoRadioButton = 9,
          kOwnerDraw = 11, kSplitButton = 12, kDefSplitButton = 13, kCommandLink = 14;
// Style bits for push-like, text on the left, multi-line, bitmap and icon; each is tested by
// masking the window style.
const DWORD kPushLikeStyle = 0x1000;
const DWORD kLeftTextStyle = 0x20;
const DWORD kMultiLineStyle = 0x2000;
const DWORD kBitmapStyle = 0x80;
const DWORD kIconStyle = 0x40;
// Theme part numbers passed to the skin class and QTKSkinDrawPart; GetButtonPartState pairs one
// with a state.
const int kPushPart = 1, kRadioPart = 2, kCheckPart = 3, kGroupPart = 4;
const QTKPrimitiveSymbol kDropDownArrow = 77;

// Signed client coordinates of a mouse message (windowsx.h's macros clash with the toolkit's names).
POINT MousePoint(LPARAM lParam)
{
    // Casting each 16-bit half through short keeps negative coordinates, which arrive while the
    // mouse is captured and sits left of or above the client area.
    return POINT{(short)LOWORD(lParam), (short)HIWORD(lParam)};
}

// Gives 0x0 when GetObjectW fails, so the caller places an empty image instead of failing.
SIZE ImageSizeOfBitmap(HBITMAP bitmap)
{
    BITMAP info = {};
    if (!::GetObjectW(bitmap, sizeof(info), &info))
        return SIZE{0, 0};
    return SIZE{info.bmWidth, info.bmHeight};
}

// Falls back to 32x32 when the icon can't be inspected or has neither bitmap. GetIconInfo hands
// back bitmaps the caller owns, so both are deleted before returning.
SIZE ImageSizeOfIcon(HICON icon)
{
    ICONINFO info = {};
    if (!::GetIconInfo(icon, &info))
        return SIZE{32, 32};
    SIZE size = {32, 32};
    if (info.hbmColor)
        size = ImageSizeOfBitmap(info.hbmColor);
    else if (info.hbmMask)
    {
        // A mask-only icon keeps its AND and XOR halves one above the other.
        size = ImageSizeOfBitmap(info.hbmMask);
        // For example, a 32x64 mask yields 32x32.
        size.cy /= 2;
    }
    if (info.hbmColor)
        ::DeleteObject(info.hbmColor);
    if (info.hbmMask)
        ::DeleteObject(info.hbmMask);
    return size;
}

CString WindowText(HWND hwnd)
{
    CString text;
    // length + 1 leaves room for the terminator. ReleaseBuffer trims to the count actually copied,
    // and a failed copy leaves the string empty.
    const int length = ::GetWindowTextLengthW(hwnd);
    if (length > 0)
    {
        LPWSTR buffer = text.GetBuffer(length + 1);
        const int copied = ::GetWindowTextW(hwnd, buffer, length + 1);
        text.ReleaseBuffer(std::max(copied, 0));
    }
    return text;
}

// A client DC with the control's font selected, for the length of a scope.
class ClientFontDC
{
public:
    // If GetDC fails, nothing is attached and get() returns null, so every caller must check get()
    // before drawing.
    explicit ClientFontDC(HWND hwnd) : m_hwnd(hwnd), m_dc(::GetDC(hwnd)), m_old(nullptr)
    {
        if (!m_dc)
            return;
        m_cdc.Attach(m_dc);
        // The font is selected only when WM_GETFONT returns one; otherwise the DC keeps its
        // default font and m_old stays null.
        if (HFONT font = reinterpret_cast<HFONT>(::SendMessageW(hwnd, WM_GETFONT, 0, 0)))
            m_old = ::SelectObject(m_dc, font);
    }
    // Restores the old font and detaches the CDC before releasing, so the wrapper never holds a
    // released handle.
    ~ClientFontDC()
    {
        if (!m_dc)
            return;
        if (m_old)
            ::SelectObject(m_dc, m_old);
        m_cdc.Detach();
        ::ReleaseDC(m_hwnd, m_dc);
    }
    // Copies are deleted because two of them would release the same DC twice.
    ClientFontDC(const ClientFontDC&) = delete;
    ClientFontDC& operator=(const ClientFontDC&) = delete;
    CDC* get() { return m_dc ? &m_cdc : nullptr; }

private:
    HWND m_hwnd;
    HDC m_dc;
    HGDIOBJ m_old;
    CDC m_cdc;
};
} // namespace

IMPLEMENT_DYNCREATE(CQTKSkinObjectButton, CQTKSkinObjectFrame)

BEGIN_MESSAGE_MAP(CQTKSkinObjectButton, CQTKSkinObjectFrame)
    ON_MESSAGE(WM_ERASEBKGND, OnEraseBkgndButton)
    ON_MESSAGE(WM_MOUSEMOVE, OnMouseMoveMsg)
    ON_MESSAGE(WM_CREATE, OnCreateButton)
    ON_MESSAGE(WM_SETFOCUS, OnDefaultThenInvalidate)
    ON_MESSAGE(WM_KILLFOCUS, OnDefaultThenInvalidate)
    ON_MESSAGE(WM_PAINT, OnPaintButton)
    ON_MESSAGE(WM_PRINTCLIENT, OnPrintClientMsg)
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeaveMsg)
    ON_MESSAGE(BM_SETSTYLE, OnDefaultThenInvalidate)
    ON_MESSAGE(BM_SETCHECK, OnDefaultThenInvalidate)
    ON_MESSAGE(WM_CAPTURECHANGED, OnDefaultThenInvalidate)
    ON_MESSAGE(WM_ENABLE, OnEnableMsg)
    ON_MESSAGE(WM_UPDATEUISTATE, OnUpdateUIStateMsg)
    ON_MESSAGE(BM_SETSTATE, OnSetStateMsg)
    ON_MESSAGE(WM_SETTEXT, OnSetTextButton)
END_MESSAGE_MAP()

CQTKSkinObjectButton::CQTKSkinObjectButton() : m_bHot(FALSE), m_bPushed(FALSE)
{
    // The class name and the colour message used when asking the parent for a background brush.
    m_strClassName = L"BUTTON";
    m_nCtlColorMessage = WM_CTLCOLORBTN;
}

// --- type, alignment and geometry -------------------------------------------------------------------

int CQTKSkinObjectButton::GetButtonType()
{
    // The low four bits hold the button type; for example, a default push button with the
    // multi-line bit gives 1.
    return (int)((DWORD)::GetWindowLongW(m_hWnd, GWL_STYLE) & 0x0F);
}

BOOL CQTKSkinObjectButton::IsPushLikeButton()
{
    // Push, default push, owner-draw and both split types are push-like by type. Any other type is
    // push-like only with kPushLikeStyle, so a check box with that bit draws as a push button.
    const int type = GetButtonType();
    if (type == kPushButton || type == kDefPushButton || type == kOwnerDraw || type == kSplitButton ||
        type == kDefSplitButton)
        return TRUE;
    return ((DWORD)::GetWindowLongW(m_hWnd, GWL_STYLE) & kPushLikeStyle) != 0;
}

BOOL CQTKSkinObjectButton::IsSkinnedType()
{
    const int type = GetButtonType();
    // Owner-draw buttons and type numbers from kCommandLink upward return FALSE, which makes both
    // message hooks below pass them through unhandled.
    return type != kOwnerDraw && type < kCommandLink;
}

void CQTKSkinObjectButton::GetButtonAlignment(DWORD& horizontal, DWORD& vertical)
{
    const DWORD style = (DWORD)::GetWindowLongW(m_hWnd, GWL_STYLE);
    // A zero field means the style gives no alignment: vertical then defaults to centre,
    // horizontal to centre for push-like buttons and left for the rest.
    horizontal = style & 0x300;
    vertical = style & 0xC00;
    if (!vertical)
        vertical = BS_VCENTER;
    if (!horizontal)
        horizontal = IsPushLikeButton() ? BS_CENTER : BS_LEFT;
}

SIZE CQTKSkinObjectButton::MeasureCheckGlyph(BOOL radio)
{
    // Starts at 13x13 and asks the skin class for the glyph's drawing size inside a DPI-scaled
    // 13-pixel box. Whichever size results is then scaled by the DPI scaler.
    SIZE size = {13, 13};
    const RECT box = {0, 0, QTKSkinScaleX(13), QTKSkinScaleY(13)};
    if (CQTKSkinManagerClass* cls = GetSkinClass())
    {
        SIZE measured = {};
        if (cls->GetThemePartSize(radio ? kRadioPart : kCheckPart, 1, &box, TS_DRAW, &measured))
            size = measured;
    }
    DpiScalerInstance()->ScalePoint(size);
    return size;
}

int CQTKSkinObjectButton::TextHeight(CDC* pDC, LPCWSTR text)
{
    SIZE extent = {};
    ::GetTextExtentPoint32W(pDC->GetSafeHdc(), text, lstrlenW(text), &extent);
    return extent.cy;
}

// Maps the type to the sub-rectangle holding its caption. Split and user buttons return 0, and
// DrawButtonContent then keeps the whole client area.
int CQTKSkinObjectButton::CaptionKind()
{
    switch (GetButtonType())
    {
    case kPushButton:
    case kDefPushButton:
    case kOwnerDraw:
        return kPushContent;
    case kCheckBox:
    case kAutoCheckBox:
    case kThreeState:
    case kAutoThreeState:
        return kCheckCaption;
    case kRadioButton:
    case kAutoRadioButton:
        return kRadioCaption;
    case kGroupBox:
        return kGroupCaption;
    default:
        return 0;
    }
}

RECT CQTKSkinObjectButton::CalcButtonPartRect(CDC* pDC, const RECT& rect, int kind)
{
    RECT r = rect;
    const DWORD style = (DWORD)::GetWindowLongW(m_hWnd, GWL_STYLE);
    const QTK_SKIN_CONTROL_METRICS m = QTKSkinControlMetrics(this);
    DWORD horizontal = 0, vertical = 0;
    GetButtonAlignment(horizontal, vertical);
    switch (kind)
    {
    case kCheckGlyph:
    case kRadioGlyph:
    {
        const SIZE glyph = MeasureCheckGlyph(kind == kRadioGlyph);
        if (vertical == BS_TOP || vertical == BS_BOTTOM)
        {
            const int h = TextHeight(pDC, L" ");
            const int line = h + h / 4;
            const int d = (line - glyph.cy) / 2;
            if (vertical == BS_TOP)
                r.top += d;
            else
                r.top = r.bottom - line + d;
        }
        else
            r.top = (r.top + r.bottom - glyph.cy) / 2;
        r.bottom = r.top + glyph.cy;
        // Left-text buttons put the glyph at the right edge; all others put it at the left.
        if (style & kLeftTextStyle)
            r.left = r.right - glyph.cx;
        else
            r.right = r.left + glyph.cx;
        break;
    }
    case kCheckCaption:
    case kRadioCaption:
    {
        // The caption begins after the glyph width plus a scaled 3-pixel gap, on the side away
        // from the glyph.
        const int offset = MeasureCheckGlyph(kind == kRadioCaption).cx + QTKSkinScaleX(3);
        if (style & kLeftTextStyle)
            r.right -= offset;
        else
            r.left += offset;
        break;
    }
    case kGroupCaption:
    {
        const CString text = WindowText(m_hWnd);
        if (text.IsEmpty())
        {
            // An empty caption has zero width but keeps one line's height, so DrawButton's width
            // check skips the gap fill.
            r.left = r.right = 0;
            r.bottom = r.top + TextHeight(pDC, L"x");
            break;
        }
        SIZE extent = {};
        ::GetTextExtentPoint32W(pDC->GetSafeHdc(), text, text.GetLength(), &extent);
        // The caption is the text plus one edge on each side; for example, a 40-pixel text with
        // cxEdge 2 gives w = 44, inset 8 scaled pixels plus a border from the left by default.
        const int w = extent.cx + 2 * m.cxEdge;
        if (horizontal == BS_RIGHT)
        {
            r.right -= QTKSkinScaleX(6) + m.cxBorder;
            r.left = r.right - w;
        }
        else if (horizontal == BS_CENTER)
        {
            // The centred caption sits in the middle of the rectangle's width, shifted by one
            // border.
            r.left = (rect.right - rect.left - w) / 2 + m.cxBorder;
            r.right = r.left + w;
        }
        else
        {
            r.left += QTKSkinScaleX(8) + m.cxBorder;
            r.right = r.left + w;
        }
        r.bottom = r.top + extent.cy;
        break;
    }
    case kGroupFrame:
        // Starting the frame half a line down runs its top line through the caption's middle.
        r.top += TextHeight(pDC, L" ") / 2;
        break;
    case kPushContent:
        ::InflateRect(&r, -m.cxEdge, -m.cyEdge);
        break;
    default:
        break;
    }
    return r;
}

// Push-like buttons take the first match in this order: disabled 4, pushed 3, hot 2, checked 3,
// default 5, normal 1. For example, an idle, unchecked default push button gets 5.
void CQTKSkinObjectButton::GetButtonPartState(int& part, int& state)
{
    const int type = GetButtonType();
    const BOOL disabled = !::IsWindowEnabled(m_hWnd);
    // The button also counts as hot while it holds mouse capture, even after the pointer leaves
    // it.
    const BOOL hot = m_bHot || ::GetCapture() == m_hWnd;
    const LRESULT check = ::SendMessageW(m_hWnd, BM_GETCHECK, 0, 0);
    if (IsPushLikeButton())
    {
        part = kPushPart;
        if (disabled)
            state = 4;
        else if (m_bPushed)
            state = 3;
        else if (hot)
            state = 2;
        else if (check != 0)
            state = 3;
        else
            state = (type == kDefPushButton || type == kDefSplitButton) ? 5 : 1;
        return;
    }
    const int base = disabled ? 4 : m_bPushed ? 3 : hot ? 2 : 1;
    switch (type)
    {
    case kCheckBox:
    case kAutoCheckBox:
    case kThreeState:
    case kAutoThreeState:
        part = kCheckPart;
        state = base;
        // Check boxes add 8 for indeterminate on three-state types and 4 for any other non-zero
        // check. For example, hot and checked gives 2 + 4 = 6; disabled and indeterminate on a
        // three-state box gives 4 + 8 = 12.
        if (check == BST_INDETERMINATE && (type == kThreeState || type == kAutoThreeState))
            state += 8;
        else if (check != 0)
            state += 4;
        return;
    case kRadioButton:
    case kAutoRadioButton:
        part = kRadioPart;
        state = base + (check != 0 ? 4 : 0);
        return;
    case kGroupBox:
        part = kGroupPart;
        // Group boxes have only two states, normal 1 and disabled 2, with no hover or pressed
        // look.
        state = disabled ? 2 : 1;
        return;
    default:
        // Part 0 matches no branch in DrawButton, so these types get only their content drawn.
        part = 0;
        state = 0;
        return;
    }
}

// --- painting -----------------------------------------------------------------------------------------

void CQTKSkinObjectButton::DrawButtonBody(CDC* pDC, const RECT& client, HFONT font, BOOL alwaysSetBackground)
{
    // The old font is restored afterwards. The background colour is set to button face when a font
    // is given or the caller asks, so opaque text matches the face.
    HGDIOBJ old = font ? ::SelectObject(pDC->GetSafeHdc(), font) : nullptr;
    if (font || alwaysSetBackground)
        ::SetBkColor(pDC->GetSafeHdc(), GetColor(COLOR_BTNFACE));
    DrawButton(pDC, client);
    if (old)
        ::SelectObject(pDC->GetSafeHdc(), old);
}

void CQTKSkinObjectButton::PaintButton(CDC* pDC)
{
    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    HFONT font = reinterpret_cast<HFONT>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0));
    // Group boxes skip the buffer and the full background fill; DrawButton fills only the caption
    // gap.
    if (GetButtonType() == kGroupBox)
    {
        DrawButtonBody(pDC, client, font, FALSE);
        return;
    }
    CQTKBufferDC buffer(pDC->GetSafeHdc(), client);
    // The buffer is first filled with the parent's brush. A null brush from the parent means it
    // wants to show through.
    HBRUSH used = FillParentBackground(&buffer, client, WM_CTLCOLORBTN);
    if (QTKSkinIsNullBrush(used))
    {
        // The parent wants to show through: draw straight onto its DC, without a background.
        buffer.DropDestination();
        DrawButtonBody(pDC, client, font, TRUE);
        return;
    }
    HGDIOBJ old = nullptr;
    // With no font the buffer's text background is made transparent; with a font the mode is left
    // as it is.
    if (font)
        old = ::SelectObject(buffer.GetSafeHdc(), font);
    else
        ::SetBkMode(buffer.GetSafeHdc(), TRANSPARENT);
    DrawButton(&buffer, client);
    if (old)
        ::SelectObject(buffer.GetSafeHdc(), old);
}

void CQTKSkinObjectButton::DrawButton(CDC* pDC, const RECT& rect)
{
    int part = 0, state = 0;
    GetButtonPartState(part, state);
    const int type = GetButtonType();
    const BOOL disabled = !::IsWindowEnabled(m_hWnd);
    HDC dc = pDC->GetSafeHdc();
    if (part == kPushPart)
    {
        QTKSkinDrawPart(this, dc, part, state, rect);
        // Split buttons get an arrow in a 12-pixel strip at the right of the face inset by 4, and
        // a 2-pixel separator 4 pixels left of that strip, both grey when disabled.
        if (type == kSplitButton || type == kDefSplitButton)
        {
            RECT area = rect;
            ::InflateRect(&area, -QTKSkinScaleX(4), -QTKSkinScaleY(4));
            area.left = area.right - QTKSkinScaleX(12);
            PrimitiveDrawerInstance()->PaintSymbol(dc, kDropDownArrow, area,
                                                   GetColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
            pDC->FillSolidRect(area.left - QTKSkinScaleX(4), area.top, QTKSkinScaleX(2), area.bottom - area.top,
                               GetColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNSHADOW));
        }
    }
    else if (part == kCheckPart)
    {
        QTKSkinDrawPart(this, dc, part, state, CalcButtonPartRect(pDC, rect, kCheckGlyph));
        CQTKSkinManagerClass* cls = GetSkinClass();
        ::SetTextColor(dc, cls ? cls->GetThemeColor(part, state, QTK_PROP_TEXTCOLOR, GetColor(COLOR_BTNTEXT))
                               : GetColor(COLOR_BTNTEXT));
    }
    else if (part == kRadioPart)
        QTKSkinDrawPart(this, dc, part, state, CalcButtonPartRect(pDC, rect, kRadioGlyph));
    else if (part == kGroupPart)
    {
        RECT client = {};
        ::GetClientRect(m_hWnd, &client);
        RECT frame = client;
        frame.top += TextHeight(pDC, L" ") / 2;
        QTKSkinDrawPart(this, dc, part, state, frame);
        // The caption's gap: the parent's background, so the frame line stops at the text.
        RECT caption = CalcButtonPartRect(pDC, client, kGroupCaption);
        // The gap starts one edge further left, so the frame line stops short of the caption.
        caption.left -= QTKSkinControlMetrics(this).cxEdge;
        if (caption.right > caption.left)
            FillParentBackground(pDC, caption, WM_CTLCOLORBTN);
    }
    DrawButtonContent(pDC, part, state);
}

// Lays out and draws the caption or image of any button type, then its focus rectangle, following
// the numbered steps below.
void CQTKSkinObjectButton::DrawButtonContent(CDC* pDC, int part, int state)
{
    HDC dc = pDC->GetSafeHdc();
    const DWORD style = (DWORD)::GetWindowLongW(m_hWnd, GWL_STYLE);
    const int type = GetButtonType();
    const BOOL pushLike = IsPushLikeButton();
    const QTK_SKIN_CONTROL_METRICS m = QTKSkinControlMetrics(this);
    RECT client = {};
    ::GetClientRect(m_hWnd, &client);

    // 1. Text rectangle.
    RECT textRect = client;
    if (pushLike)
        ::InflateRect(&textRect, -m.cxEdge, -m.cyEdge);
    else if (const int kind = CaptionKind())
        textRect = CalcButtonPartRect(pDC, client, kind);
    // Split buttons lose the 12-pixel arrow strip, so the text never runs under the arrow.
    if (type == kSplitButton || type == kDefSplitButton)
        textRect.right -= QTKSkinScaleX(12);

    // 2. Content and its size.
    const BOOL multiLine = (style & kMultiLineStyle) != 0;
    HBITMAP bitmap = nullptr;
    HICON icon = nullptr;
    CString text;
    SIZE size = {0, 0};
    // A bitmap wins when the bitmap style is set and an image exists, then an icon; otherwise text
    // is used.
    if ((style & kBitmapStyle) &&
        (bitmap = reinterpret_cast<HBITMAP>(::SendMessageW(m_hWnd, BM_GETIMAGE, IMAGE_BITMAP, 0))) != nullptr)
        size = ImageSizeOfBitmap(bitmap);
    else if ((style & kIconStyle) &&
             (icon = reinterpret_cast<HICON>(::SendMessageW(m_hWnd, BM_GETIMAGE, IMAGE_ICON, 0))) != nullptr)
        size = ImageSizeOfIcon(icon);
    else
    {
        text = WindowText(m_hWnd);
        // Returning here also skips the focus rectangle, so a focused button with no caption shows
        // no focus.
        if (text.IsEmpty())
            return;   // no text and no focus rectangle
        // Measuring at the text rectangle's width makes multi-line text wrap as it will be drawn;
        // DT_CALCRECT fills in the height.
        RECT measure = {0, 0, textRect.right - textRect.left, 0};
        ::DrawTextW(dc, text, -1, &measure,
                    multiLine ? DT_CALCRECT | DT_NOCLIP | DT_WORDBREAK | DT_EDITCONTROL
                              : DT_CALCRECT | DT_NOCLIP | DT_SINGLELINE);
        size = SIZE{measure.right - measure.left, measure.bottom - measure.top};
    }
    UINT flags = multiLine ? DT_NOCLIP | DT_WORDBREAK | DT_EDITCONTROL : DT_NOCLIP | DT_SINGLELINE;

    // 3. Placement.
    RECT place = textRect;
    if (pushLike && !multiLine)
        ::InflateRect(&place, -m.cxBorder, -m.cyBorder);
    // Push-like content keeps a one-border margin from the edges; other buttons use none.
    const int mx = pushLike ? m.cxBorder : 0, my = pushLike ? m.cyBorder : 0;
    DWORD horizontal = 0, vertical = 0;
    GetButtonAlignment(horizontal, vertical);
    int x, y;
    // The alignment flags added here make DrawText align text the same way as x and y. For
    // example, place 0..100 with a 40-pixel content and centre alignment gives x = 30.
    if (horizontal == BS_LEFT)
        x = place.left + mx;
    else if (horizontal == BS_RIGHT)
    {
        x = place.right - mx - size.cx;
        flags |= DT_RIGHT;
    }
    else
    {
        x = (place.left + place.right - size.cx) / 2;
        flags |= DT_CENTER;
    }
    if (vertical == BS_TOP)
        y = place.top + my;
    else if (vertical == BS_BOTTOM)
    {
        y = place.bottom - my - size.cy;
        flags |= DT_BOTTOM;
    }
    else
    {
        y = (place.top + place.bottom - size.cy) / 2;
        flags |= DT_VCENTER;
    }

    // 4. Drawing.
    const LRESULT uiState = ::SendMessageW(m_hWnd, WM_QUERYUISTATE, 0, 0);
    if (bitmap)
        ::DrawStateW(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(bitmap), 0, x, y, size.cx, size.cy, DST_BITMAP);
    else if (icon)
        ::DrawStateW(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, x, y, size.cx, size.cy, DST_ICON);
    else if (type != kUserButton)
    {
        if (uiState & UISF_HIDEACCEL)
            flags |= DT_HIDEPREFIX;
        if (::GetWindowLongW(m_hWnd, GWL_EXSTYLE) & WS_EX_RTLREADING)
            flags |= DT_RTLREADING;
        ::SetTextColor(dc, GetColor(COLOR_BTNTEXT));
        // Multi-line text is drawn in its measured box at x, y; single-line text uses the whole
        // place rectangle and relies on the alignment flags.
        const RECT r = multiLine ? RECT{x, y, x + size.cx, y + size.cy} : place;
        if (CQTKSkinManagerClass* cls = GetSkinClass())
            cls->DrawThemeText(dc, part, state, text, flags, &r);
        else
        {
            RECT area = r;
            ::DrawTextW(dc, text, -1, &area, flags);
        }
    }

    // 5. Focus.
    if (::GetFocus() != m_hWnd || (uiState & UISF_HIDEFOCUS))
        return;
    RECT focus;
    if (pushLike)
    {
        focus = textRect;
        ::InflateRect(&focus, -m.cxBorder, -m.cyBorder);
    }
    else if (type == kUserButton)
        focus = client;
    else
    {
        // Other buttons get a focus box around the content, one border out on the left and top and
        // one edge past its size, clamped to the client. For example, x = 20, width 50, cxBorder
        // 1, cxEdge 2 gives left 19 and right 71.
        focus.left = std::max((int)client.left, x - m.cxBorder);
        focus.top = std::max((int)client.top, y - m.cyBorder);
        focus.right = std::min((int)client.right, (int)focus.left + (int)size.cx + m.cxEdge);
        focus.bottom = std::min((int)client.bottom, (int)focus.top + (int)size.cy + m.cyEdge);
    }
    ::SetTextColor(dc, RGB(0, 0, 0));
    ::SetBkColor(dc, RGB(255, 255, 255));
    ::DrawFocusRect(dc, &focus);
}

// --- roads and state ------------------------------------------------------------------------------------

void CQTKSkinObjectButton::OnSkinStateChanged(BOOL previousState, BOOL newState)
{
    // Hover and pressed flags are cleared so that state from before the skin change never shows.
    CQTKSkinObjectFrame::OnSkinStateChanged(previousState, newState);
    m_bHot = FALSE;
    m_bPushed = FALSE;
}

BOOL CQTKSkinObjectButton::HandleHookedMessage(UINT message, WPARAM* wParam, LPARAM* lParam, LRESULT* result)
{
    if (!IsSkinnedType())
        return FALSE;
    return CQTKSkinObjectFrame::HandleHookedMessage(message, wParam, lParam, result);
}

BOOL CQTKSkinObjectButton::HandleDefaultProcMessage(UINT message, WPARAM* wParam, LPARAM* lParam, LRESULT* result)
{
    if (!IsSkinnedType())
        return FALSE;
    // A paint or print message carrying an HDC is painted straight onto that DC. WM_PRINTCLIENT
    // reports 1, and messages without a DC go to the base class.
    if ((message == WM_PAINT || message == WM_PRINTCLIENT) && *wParam)
    {
        CDC dc;
        dc.Attach(reinterpret_cast<HDC>(*wParam));
        PaintButton(&dc);
        dc.Detach();
        *result = message == WM_PRINTCLIENT ? 1 : 0;
        return TRUE;
    }
    return CQTKSkinObjectFrame::HandleDefaultProcMessage(message, wParam, lParam, result);
}

BOOL CQTKSkinObjectButton::AcceptsDefaultProcMessage(UINT message)
{
    // Under Windows Forms only the colour messages from WM_CTLCOLORMSGBOX to WM_CTLCOLORSTATIC are
    // accepted; elsewhere timers are refused.
    if (m_bWindowsForms)
        return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
    if (message == WM_TIMER)
        return FALSE;
    return CQTKSkinObjectFrame::AcceptsDefaultProcMessage(message);
}

void CQTKSkinObjectButton::UpdateHot(POINT point)
{
    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    // Changes only when the pointer crosses the client edge, so each crossing invalidates once.
    // Entering starts leave tracking so WM_MOUSELEAVE clears the flag later.
    const BOOL hot = ::PtInRect(&client, point);
    if (hot == m_bHot)
        return;
    m_bHot = hot;
    QTKSkinControlInvalidate(m_hWnd);
    if (hot)
        QTKSkinControlTrackLeave(m_hWnd);
}

// --- message map -----------------------------------------------------------------------------------------

LRESULT CQTKSkinObjectButton::OnEraseBkgndButton(WPARAM wParam, LPARAM lParam)
{
    // When client painting is enabled, erasing is skipped, since the paint fills the whole area.
    if (IsClientPaintEnabled(FALSE))
        return TRUE;
    return OnEraseBkgndMsg(wParam, lParam);
}

LRESULT CQTKSkinObjectButton::OnMouseMoveMsg(WPARAM, LPARAM lParam)
{
    // Group boxes ignore mouse moves entirely, including the default procedure, and so never
    // become hot.
    if (GetButtonType() == kGroupBox)
        return 0;
    const LRESULT result = Default();
    UpdateHot(MousePoint(lParam));
    return result;
}

LRESULT CQTKSkinObjectButton::OnMouseLeaveMsg(WPARAM, LPARAM)
{
    if (GetButtonType() == kGroupBox)
        return 0;
    const LRESULT result = Default();
    // (-1, -1) always lies outside the client, so leaving clears the hot flag.
    UpdateHot(POINT{-1, -1});
    return result;
}

LRESULT CQTKSkinObjectButton::OnCreateButton(WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = OnCreateMsg(wParam, lParam);
    // A -1 result aborts window creation and is passed back unchanged.
    if (result == -1)
        return result;
    QTKSkinControlInvalidate(m_hWnd);
    return 0;
}

LRESULT CQTKSkinObjectButton::OnDefaultThenInvalidate(WPARAM, LPARAM)
{
    const LRESULT result = Default();
    QTKSkinControlInvalidate(m_hWnd);
    return result;
}

LRESULT CQTKSkinObjectButton::OnPaintButton(WPARAM wParam, LPARAM lParam)
{
    // Falls back to the base paint when the helper doesn't paint the button itself.
    if (QTKSkinControlPaint(this, [this](CDC* dc) { PaintButton(dc); }))
        return 0;
    return OnPaintMsg(wParam, lParam);
}

LRESULT CQTKSkinObjectButton::OnPrintClientMsg(WPARAM wParam, LPARAM lParam)
{
    if (QTKSkinControlPrint(this, wParam, lParam, TRUE, [this](CDC* dc) { PaintButton(dc); }))
        return 1;
    return Default();
}

LRESULT CQTKSkinObjectButton::OnEnableMsg(WPARAM, LPARAM)
{
    // The default procedure never sees WM_ENABLE here; the button is only repainted with its new
    // state.
    QTKSkinControlInvalidate(m_hWnd);
    return 0;
}

LRESULT CQTKSkinObjectButton::OnUpdateUIStateMsg(WPARAM wParam, LPARAM lParam)
{
    // The system's default procedure keeps the UI state; the button's own would repaint itself.
    const LRESULT result = CallDefWindowProc(WM_UPDATEUISTATE, wParam, lParam);
    QTKSkinControlInvalidate(m_hWnd);
    return result;
}

LRESULT CQTKSkinObjectButton::OnSetStateMsg(WPARAM wParam, LPARAM)
{
    // The default procedure runs hidden so the system's pressed look doesn't flash; m_bPushed then
    // mirrors wParam.
    QTKSkinControlHiddenDefault(m_hWnd, [this]() { return Default(); });
    m_bPushed = wParam != 0;
    QTKSkinControlInvalidate(m_hWnd);
    return 0;
}

LRESULT CQTKSkinObjectButton::OnSetTextButton(WPARAM wParam, LPARAM lParam)
{
    const LRESULT result =
        QTKSkinControlHiddenDefault(m_hWnd, [this, wParam, lParam]() { return OnSetTextMsg(wParam, lParam); });
    // A new group box caption may be shorter than the old one, so the whole caption strip is
    // refilled with the parent's background.
    if (GetButtonType() == kGroupBox)
    {
        ClientFontDC dc(m_hWnd);
        if (dc.get())
        {
            RECT client = {};
            ::GetClientRect(m_hWnd, &client);
            RECT strip = CalcButtonPartRect(dc.get(), client, kGroupCaption);
            strip.left = 0;
            strip.right = client.right;
            FillParentBackground(dc.get(), strip, WM_CTLCOLORBTN);
        }
    }
    QTKSkinControlInvalidate(m_hWnd);
    return result;
}

// --- edit ---------------------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CQTKSkinObjectEdit, CQTKSkinObjectUser32Control)

CQTKSkinObjectEdit::CQTKSkinObjectEdit()
{
    m_strClassName = L"EDIT";
    m_nCtlColorMessage = WM_CTLCOLOREDIT;
}

UINT CQTKSkinObjectEdit::GetCtlColorMessage()
{
    // Disabled or read-only edits ask the parent with WM_CTLCOLORSTATIC, as the system edit does,
    // so they take a static-style background.
    if (!::IsWindowEnabled(m_hWnd) || (::GetWindowLongW(m_hWnd, GWL_STYLE) & ES_READONLY))
        return WM_CTLCOLORSTATIC;
    return WM_CTLCOLOREDIT;
}

void CQTKSkinObjectEdit::DrawNonClientArea(CDC* pDC)
{
    // A buddy up-down control overlaps its edit by two pixels; the edit's frame must not paint
    // over it.
    HWND next = ::GetWindow(m_hWnd, GW_HWNDNEXT);
    if (next && next != m_hWnd)
    {
        RECT mine = {}, other = {}, overlap = {};
        ::GetWindowRect(m_hWnd, &mine);
        ::GetWindowRect(next, &other);
        // Only an overlap exactly two scaled pixels wide counts. It is shifted into window
        // coordinates and clipped out before the frame is drawn.
        if (::IntersectRect(&overlap, &mine, &other) && overlap.right - overlap.left == QTKSkinScaleX(2))
        {
            ::OffsetRect(&overlap, -mine.left, -mine.top);
            ::ExcludeClipRect(SafeHdc(pDC), overlap.left, overlap.top, overlap.right, overlap.bottom);
        }
    }
    CQTKSkinObjectFrame::DrawNonClientArea(pDC);
}
