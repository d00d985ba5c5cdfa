/*
 * Paints combo boxes and date-time pickers in two layers: the control draws its own text into a
 * buffer DC first, and the skin then lays its frame and drop-down button over it in the same
 * buffer. Month calendars only receive skin colours. WM_PAINT reaches OnDraw through
 * QTKSkinControlPaint, and WM_PRINTCLIENT reaches it through the caller's DC. m_bInDefaultPaint
 * marks the nested default paint, so a print message arriving during it falls through to default
 * processing. Mouse moves set m_bHot and ask for a leave notice. Focus, capture, enable and
 * button-up messages only invalidate after default processing, so the next paint shows the new
 * state.
 */
#include "toolkit/skin/skin_object_combo.h"

#include <commctrl.h>

#include <algorithm>

#include "toolkit/base/buffer_dc.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/skin/skin_class.h"
#include "toolkit/skin/skin_manager.h"
#include "toolkit/skin/skin_metrics.h"
#include "toolkit/skin/skin_part_ids.h"

namespace
{
// Skin-class part numbers for the combo's background or frame and for its drop-down button.
const int kComboBackgroundPart = 0, kDropDownButtonPart = 1;
// Part of the BUTTON class drawn as the DTS_SHOWNONE check box.
const int kCheckBoxPart = 3;

// Mouse messages pack client coordinates as signed 16-bit words. The casts keep a point left of or
// above the window negative, so x = -5 is not read as 65531.
POINT MousePoint(LPARAM lParam)
{
    return POINT{(short)LOWORD(lParam), (short)HIWORD(lParam)};
}

// Shorthands for DPI-scaled horizontal and vertical sizes, used for frame thicknesses and insets.
int H(int value)
{
    return DpiScaleHorizontal(value);
}

int V(int value)
{
    return DpiScaleVertical(value);
}

// Paints a ring cx wide on the left and right and cy tall at the top and bottom, as four solid
// strips. The corners are painted twice, which is harmless with one colour, and the inside is left
// untouched.
void FrameRectInColor(CDC* pDC, const RECT& rect, int cx, int cy, COLORREF color)
{
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    pDC->FillSolidRect(rect.left, rect.top, w, cy, color);
    pDC->FillSolidRect(rect.left, rect.bottom - cy, w, cy, color);
    pDC->FillSolidRect(rect.left, rect.top, cx, h, color);
    pDC->FillSolidRect(rect.right - cx, rect.top, cx, h, color);
}

// The same four strips as FrameRectInColor, filled with a brush so the ring can use the
// control-colour brush rather than a single colour.
void FrameRectInBrush(HDC dc, const RECT& rect, int cx, int cy, HBRUSH brush)
{
    const RECT strips[4] = {{rect.left, rect.top, rect.right, rect.top + cy},
                            {rect.left, rect.bottom - cy, rect.right, rect.bottom},
                            {rect.left, rect.top, rect.left + cx, rect.bottom},
                            {rect.right - cx, rect.top, rect.right, rect.bottom}};
    for (const RECT& r : strips)
        ::FillRect(dc, &r, brush);
}
} // namespace

// --- combo box ----------------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CQTKSkinObjectComboBox, CQTKSkinObjectFrame)

BEGIN_MESSAGE_MAP(CQTKSkinObjectComboBox, CQTKSkinObjectFrame)
    ON_MESSAGE(WM_PAINT, OnPaintCombo)
    ON_MESSAGE(WM_ERASEBKGND, OnEraseBkgndCombo)
    ON_MESSAGE(WM_MOUSEMOVE, OnMouseMoveCombo)
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeaveCombo)
    ON_MESSAGE(WM_CREATE, OnCreateCombo)
    ON_MESSAGE(WM_SETFOCUS, OnStateMessage)
    ON_MESSAGE(WM_KILLFOCUS, OnStateMessage)
    ON_MESSAGE(WM_CAPTURECHANGED, OnStateMessage)
    ON_MESSAGE(WM_ENABLE, OnStateMessage)
    ON_MESSAGE(WM_UPDATEUISTATE, OnStateMessage)
    ON_MESSAGE(WM_LBUTTONUP, OnStateMessage)
    ON_MESSAGE(0xF4, OnStateMessage)
    ON_MESSAGE(WM_PRINTCLIENT, OnPrintClientCombo)
END_MESSAGE_MAP()

CQTKSkinObjectComboBox::CQTKSkinObjectComboBox() : m_bHot(FALSE), m_nReserved(0), m_bInDefaultPaint(FALSE)
{
    // Class name that GetSkinClass looks up for this object.
    m_strClassName = L"COMBOBOX";
    m_nCtlColorMessage = WM_CTLCOLORLISTBOX;
}

UINT CQTKSkinObjectComboBox::GetCtlColorMessage()
{
    // GW_CHILD returns only the first child; a combo without an edit child skips the read-only
    // test and answers WM_CTLCOLOREDIT when enabled.
    if (!::IsWindowEnabled(m_hWnd))
        return WM_CTLCOLORSTATIC;
    HWND edit = ::GetWindow(m_hWnd, GW_CHILD);
    if (edit && (::GetWindowLongW(edit, GWL_STYLE) & ES_READONLY))
        return WM_CTLCOLORSTATIC;
    return WM_CTLCOLOREDIT;
}

int CQTKSkinObjectComboBox::GetCommonState()
{
    if (!::IsWindowEnabled(m_hWnd))
        return 4;
    // Holding the capture counts as hot, so the state stays 2 while the button is held even if the
    // pointer has left the client area.
    return (m_bHot || ::GetCapture() == m_hWnd) ? 2 : 1;
}

int CQTKSkinObjectComboBox::GetButtonWidth()
{
    // Uses the larger of the skin's scroll-bar width plus one scaled pixel and the system width
    // plus three, so a narrow skin bar never makes the button narrower than the system one.
    // Example at 96 dpi with both widths 17: max(18, 20) = 20. Without metrics, both sides use
    // SM_CXVSCROLL.
    CQTKSkinManagerMetrics* metrics = GetMetrics();
    const int skin = metrics ? metrics->m_cxVScroll : ::GetSystemMetrics(SM_CXVSCROLL);
    const int system = metrics ? metrics->m_cxOsVScroll : ::GetSystemMetrics(SM_CXVSCROLL);
    const int wide = H(1) + skin, narrow = H(3) + system;
    return wide > narrow ? wide : narrow;
}

BOOL CQTKSkinObjectComboBox::IsDropped()
{
    COMBOBOXINFO info = {};
    info.cbSize = sizeof(info);
    // The list window's visibility is taken as the dropped state. CB_GETDROPPEDSTATE is asked only
    // when CB_GETCOMBOBOXINFO fails.
    if (::SendMessageW(m_hWnd, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info)))
        return info.hwndList && ::IsWindowVisible(info.hwndList);
    return ::SendMessageW(m_hWnd, CB_GETDROPPEDSTATE, 0, 0) != 0;
}

void CQTKSkinObjectComboBox::OnDraw(CDC* pDC)
{
    // The low two style bits pick the combo type. Any type other than drop-down or drop-down list
    // is drawn by DrawSimple, which frames only the edit part.
    const DWORD type = (DWORD)::GetWindowLongW(m_hWnd, GWL_STYLE) & 3;
    if (type != CBS_DROPDOWN && type != CBS_DROPDOWNLIST)
    {
        DrawSimple(pDC);
        return;
    }
    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    const BOOL dropped = IsDropped();
    // Pressed means the list is open while the left button is still down, read from the key state
    // rather than from a stored flag.
    const BOOL pressed = dropped && ::GetKeyState(VK_LBUTTON) < 0;
    // WS_EX_RIGHT puts the button on the left; every rectangle below mirrors on this flag.
    const BOOL buttonLeft = (::GetWindowLongW(m_hWnd, GWL_EXSTYLE) & WS_EX_RIGHT) != 0;

    // Everything goes into one buffer over the client rectangle, so the control's text and the
    // skin overlay reach the screen together.
    CQTKBufferDC buffer(pDC->GetSafeHdc(), client);
    HDC dc = buffer.GetSafeHdc();
    // The parent receives the buffer's DC with the colour message, so the colours it sets apply to
    // the default paint that follows.
    HBRUSH brush = GetCtlColorBrushFor(&buffer, GetCtlColorMessage());

    // The control's own text and selection first, into the same buffer.
    m_bInDefaultPaint = TRUE;
    // The DC travels in wParam, so the control paints into the buffer. The flag is set for the
    // length of this call so a nested WM_PRINTCLIENT goes to default processing.
    DefWindowProc(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    m_bInDefaultPaint = FALSE;
    ::SelectClipRgn(dc, nullptr);

    // State 3 (pressed) is chosen only here. Disabled wins over pressed; otherwise GetCommonState
    // gives 2 for hot or captured, else 1.
    const int state = !::IsWindowEnabled(m_hWnd) ? 4 : pressed ? 3 : GetCommonState();
    const int w = GetButtonWidth();
    // The control's own button area is first covered with the background brush, so nothing of it
    // shows through transparent parts of the skin's button.
    RECT button = client;
    if (buttonLeft)
        button.right = button.left + w;
    else
        button.left = button.right - w;
    ::FillRect(dc, &button, brush);

    CQTKSkinManagerClass* cls = GetSkinClass();
    // Background type from the skin: 0 draws the class's themed frame, 1 draws a border in a
    // colour, and without a class the value 2 skips both so only the button is drawn.
    const int bgType = cls ? cls->GetThemeEnumValue(kComboBackgroundPart, state, QTK_PART_BGTYPE, 0) : 2;
    RECT area = client;
    if (bgType == 0)
    {
        // The text area, inset by 3 scaled pixels, is clipped out so the themed background paints
        // only the ring and the button side. cls cannot be null here, because type 0 can only come
        // from the class. Example: a 120x22 client with a 20-pixel button on the right excludes
        // (3,3)-(97,19) at 96 dpi.
        RECT text = client;
        if (buttonLeft)
            text.left += w;
        else
            text.right -= w;
        ::InflateRect(&text, -H(3), -V(3));
        ::ExcludeClipRect(dc, text.left, text.top, text.right, text.bottom);
        cls->DrawThemeBackground(dc, kComboBackgroundPart, state, &client);
    }
    else if (bgType == 1)
    {
        // A one-pixel border in the skin colour; the area then shrinks inside it. The part beside
        // the button gets a two-pixel ring of the control-colour brush between the border and the
        // text.
        FrameRectInColor(&buffer, client, 1, 1,
                         cls->GetThemeColor(kComboBackgroundPart, state, QTK_PART_BORDERCOLOR, CLR_INVALID));
        ::InflateRect(&area, -H(1), -V(1));
        RECT beside = area;
        if (buttonLeft)
            beside.left += w;
        else
            beside.right -= w;
        FrameRectInBrush(dc, beside, H(2), H(2), brush);
    }
    // The button strip is cut from area: with type 1 it sits inside the one-pixel border, and
    // otherwise it spans the full client height.
    RECT strip = area;
    if (buttonLeft)
        strip.right = strip.left + w;
    else
        strip.left = strip.right - w;
    if (cls)
        cls->DrawThemeBackground(dc, kDropDownButtonPart, state, &strip);
    ::SelectClipRgn(dc, nullptr);
}

// Frames only the edit part at the top of a simple combo. Its height is the edit item height
// (CB_GETITEMHEIGHT with -1) plus the fixed frame at the top and bottom; the list below is not
// drawn here.
void CQTKSkinObjectComboBox::DrawSimple(CDC* pDC)
{
    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    RECT r = client;
    r.bottom = r.top + (int)::SendMessageW(m_hWnd, CB_GETITEMHEIGHT, (WPARAM)-1, 0) +
               2 * ::GetSystemMetrics(SM_CYFIXEDFRAME);
    HBRUSH brush = GetCtlColorBrush(pDC);
    HDC dc = pDC->GetSafeHdc();
    // The frame style comes from the EDIT class. Type 1 gives a flat border in a colour; anything
    // else gives a two-layer 3D edge in skin colours.
    CQTKSkinManagerClass* edit = m_pSkinManager ? m_pSkinManager->GetSkinClass(this, L"EDIT") : nullptr;
    if (edit && edit->GetThemeEnumValue(0, 0, QTK_PART_BGTYPE, 0) == 1)
    {
        FrameRectInColor(pDC, r, 1, 1, edit->GetThemeColor(0, 0, QTK_PART_BORDERCOLOR, CLR_INVALID));
        ::InflateRect(&r, -H(1), -V(1));
        FrameRectInBrush(dc, r, H(1), H(1), brush);
    }
    else
    {
        // Outer edge in shadow and highlight, inner edge in dark shadow and light: a sunken edge,
        // one device pixel each and unscaled.
        pDC->Draw3dRect(&r, GetColor(COLOR_BTNSHADOW), GetColor(COLOR_BTNHIGHLIGHT));
        ::InflateRect(&r, -1, -1);
        pDC->Draw3dRect(&r, GetColor(COLOR_3DDKSHADOW), GetColor(COLOR_3DLIGHT));
    }
    ::InflateRect(&r, -H(1), -V(1));
    // In both branches, a final scaled pixel of the control brush separates the text from the
    // border.
    FrameRectInBrush(dc, r, H(1), H(1), brush);
}

// Repaints only when the hot state changes, and asks for the leave notice when the pointer enters.
// OnMouseLeaveCombo passes (-1,-1), which lies outside any client rectangle, so hot is cleared.
void CQTKSkinObjectComboBox::UpdateHot(POINT point)
{
    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    const BOOL hot = ::PtInRect(&client, point);
    if (hot == m_bHot)
        return;
    m_bHot = hot;
    QTKSkinControlInvalidate(m_hWnd);
    if (hot)
        QTKSkinControlTrackLeave(m_hWnd);
}

LRESULT CQTKSkinObjectComboBox::OnPaintCombo(WPARAM wParam, LPARAM lParam)
{
    // When client painting is off, the frame's WM_PAINT handler takes over.
    if (QTKSkinControlPaint(this, [this](CDC* dc) { OnDraw(dc); }))
        return 0;
    return OnPaintMsg(wParam, lParam);
}

LRESULT CQTKSkinObjectComboBox::OnEraseBkgndCombo(WPARAM wParam, LPARAM lParam)
{
    // Erasing is skipped while the skin paints, since OnDraw paints the client area through its
    // buffer.
    if (IsClientPaintEnabled(FALSE))
        return TRUE;
    return OnEraseBkgndMsg(wParam, lParam);
}

LRESULT CQTKSkinObjectComboBox::OnMouseMoveCombo(WPARAM, LPARAM lParam)
{
    // Default processing runs first, so the control handles the move before the hot state and
    // repaint change.
    const LRESULT result = Default();
    UpdateHot(MousePoint(lParam));
    return result;
}

LRESULT CQTKSkinObjectComboBox::OnMouseLeaveCombo(WPARAM, LPARAM)
{
    const LRESULT result = Default();
    UpdateHot(POINT{-1, -1});
    return result;
}

LRESULT CQTKSkinObjectComboBox::OnCreateCombo(WPARAM, LPARAM)
{
    const LRESULT result = Default();
    // A failed creation (-1) is passed on without touching the style.
    if (result == -1)
        return result;
    QTKSkinControlInvalidate(m_hWnd);
    // The skin draws the combo's frame itself; the system's border and edges would sit around it.
    ::SetWindowLongW(m_hWnd, GWL_STYLE, ::GetWindowLongW(m_hWnd, GWL_STYLE) & ~WS_BORDER);
    ::SetWindowLongW(m_hWnd, GWL_EXSTYLE,
                     ::GetWindowLongW(m_hWnd, GWL_EXSTYLE) & ~(WS_EX_CLIENTEDGE | WS_EX_STATICEDGE));
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    // SWP_FRAMECHANGED above makes the window recompute its non-client area after the border bits
    // are cleared.
    return result;
}

LRESULT CQTKSkinObjectComboBox::OnStateMessage(WPARAM, LPARAM)
{
    // Shared by the focus, capture, enable, UI-state and button-up messages and by message 0xF4.
    // The control updates itself first, then the whole client area is invalidated so OnDraw
    // redraws with the new state.
    const LRESULT result = Default();
    QTKSkinControlInvalidate(m_hWnd);
    return result;
}

LRESULT CQTKSkinObjectComboBox::OnPrintClientCombo(WPARAM wParam, LPARAM lParam)
{
    // Goes to default processing when PRF_CLIENT is missing, during OnDraw's own default paint,
    // when painting is off, or when the DC is null. Otherwise the caller's DC is attached only for
    // OnDraw and detached, so the CDC does not release it.
    if (!(lParam & PRF_CLIENT) || m_bInDefaultPaint || !IsClientPaintEnabled(FALSE) || !wParam)
        return Default();
    CDC dc;
    dc.Attach(reinterpret_cast<HDC>(wParam));
    OnDraw(&dc);
    dc.Detach();
    return TRUE;
}

// --- date-time picker -----------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CQTKSkinObjectDateTime, CQTKSkinObjectComboBox)

BEGIN_MESSAGE_MAP(CQTKSkinObjectDateTime, CQTKSkinObjectComboBox)
    ON_MESSAGE(WM_CREATE, OnCreateDateTime)
    ON_MESSAGE(WM_LBUTTONDOWN, OnLButtonDownDateTime)
END_MESSAGE_MAP()

void CQTKSkinObjectDateTime::OnSkinStateChanged(BOOL previousState, BOOL newState)
{
    CQTKSkinObjectFrame::OnSkinStateChanged(previousState, newState);
}

void CQTKSkinObjectDateTime::RefreshSkinState()
{
    CQTKSkinObjectFrame::RefreshSkinState();
    // After the frame refresh, the picker's drop-down calendar gets the skin colours through
    // DTM_SETMCCOLOR.
    QTKSendCalendarColors(this, DTM_SETMCCOLOR);
}

BOOL CQTKSkinObjectDateTime::SkinDrawsFrame()
{
    const DWORD version = QTKSkinComCtlVersion(this);
    // The version holds the major number in the high word and the minor number in the low word, as
    // the 5.52 test reads it.
    const BOOL recent = version >= 0x6000A || (HIWORD(version) == 5 && LOWORD(version) >= 52);
    return recent && !(::GetWindowLongW(m_hWnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
}

void CQTKSkinObjectDateTime::DrawNonClientArea(CDC* pDC)
{
    CQTKSkinManagerClass* cls = GetSkinClass();
    const int state = GetCommonState();
    // With a client edge and a themed background (type 0), the themed image covers the whole
    // window rectangle except a 2-pixel inner hole, so only the edge ring is replaced. Every other
    // case uses the frame's drawing.
    if (cls && (::GetWindowLongW(m_hWnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) &&
        cls->GetThemeEnumValue(kComboBackgroundPart, state, QTK_PART_BGTYPE, 0) == 0)
    {
        RECT window = {};
        ::GetWindowRect(m_hWnd, &window);
        ::OffsetRect(&window, -window.left, -window.top);
        RECT inside = window;
        ::InflateRect(&inside, -H(2), -V(2));
        HDC dc = pDC->GetSafeHdc();
        // SaveDC and RestoreDC undo the exclusion; the SelectClipRgn after them clears any clip
        // still left on the DC.
        const int saved = ::SaveDC(dc);
        ::ExcludeClipRect(dc, inside.left, inside.top, inside.right, inside.bottom);
        cls->DrawThemeBackground(dc, kComboBackgroundPart, state, &window);
        ::RestoreDC(dc, saved);
        ::SelectClipRgn(dc, nullptr);
        return;
    }
    CQTKSkinObjectFrame::DrawNonClientArea(pDC);
}

void CQTKSkinObjectDateTime::OnDraw(CDC* pDC)
{
    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    const BOOL enabled = ::IsWindowEnabled(m_hWnd);
    const int state = GetCommonState();
    const COLORREF bg = GetColor(enabled ? COLOR_WINDOW : COLOR_BTNFACE);
    const DWORD style = (DWORD)::GetWindowLongW(m_hWnd, GWL_STYLE);

    CQTKBufferDC buffer(pDC->GetSafeHdc(), client);
    HDC dc = buffer.GetSafeHdc();
    // Unlike the combo, the buffer is filled first with the window or button-face colour. The
    // control then prints itself into it with no print flags, with the flag set for the nested
    // call.
    buffer.FillSolidRect(&client, bg);
    m_bInDefaultPaint = TRUE;
    DefWindowProc(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), 0);
    m_bInDefaultPaint = FALSE;

    CQTKSkinManagerClass* cls = GetSkinClass();
    const int bgType = cls ? cls->GetThemeEnumValue(kComboBackgroundPart, state, QTK_PART_BGTYPE, 0) : 2;
    const BOOL skinFrame = SkinDrawsFrame();
    if (skinFrame && cls)
    {
        // Same frame rules as the combo. Type 0 draws the themed ring outside a 2-pixel inset;
        // type 1 draws a border colour plus a one-pixel ring in the background colour.
        if (bgType == 0)
        {
            RECT inside = client;
            ::InflateRect(&inside, -H(2), -V(2));
            ::ExcludeClipRect(dc, inside.left, inside.top, inside.right, inside.bottom);
            cls->DrawThemeBackground(dc, kComboBackgroundPart, state, &client);
        }
        else if (bgType == 1)
        {
            FrameRectInColor(&buffer, client, 1, 1,
                             cls->GetThemeColor(kComboBackgroundPart, state, QTK_PART_BORDERCOLOR, CLR_INVALID));
            RECT inner = client;
            ::InflateRect(&inner, -H(1), -V(1));
            FrameRectInColor(&buffer, inner, 1, 1, bg);
        }
    }
    else
    {
        // When the skin does not draw the frame, a right-hand strip of the scroll-bar width plus 3
        // scaled pixels is blanked in the background colour.
        const int width = ::GetSystemMetrics(SM_CXVSCROLL) + H(3);
        buffer.FillSolidRect(client.right - width, client.top, width, client.bottom - client.top, bg);
    }
    ::SelectClipRgn(dc, nullptr);

    if (style & DTS_SHOWNONE)
    {
        // The check box sits in a left-hand square as tall as the client less one scaled pixel
        // each side. Its glyph is the BUTTON class's check-box size, else 13x13, scaled and
        // centred. Example at 96 dpi: a 22-pixel-tall client gives a 20x20 square at (1,1) and a
        // 13x13 glyph at (4,4).
        RECT square = client;
        ::InflateRect(&square, -H(1), -V(1));
        square.right = square.left + (square.bottom - square.top);
        buffer.FillSolidRect(&square, bg);
        SIZE box = {13, 13};
        CQTKSkinManagerClass* button = m_pSkinManager ? m_pSkinManager->GetSkinClass(this, L"BUTTON") : nullptr;
        SIZE measured = {};
        if (button && button->GetThemePartSize(kCheckBoxPart, 0, nullptr, TS_TRUE, &measured))
            box = measured;
        DpiScalerInstance()->ScalePoint(box);
        const int left = (square.left + square.right - box.cx) / 2;
        const int top = (square.top + square.bottom - box.cy) / 2;
        const RECT glyph = {left, top, left + box.cx, top + box.cy};
        SYSTEMTIME time = {};
        // A picker with no date answers GDT_NONE. The checked states are the unchecked ones plus
        // 4, so enabled and checked is 5 and disabled and checked is 8.
        const BOOL dated = ::SendMessageW(m_hWnd, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time)) != GDT_NONE;
        if (button)
            button->DrawThemeBackground(dc, kCheckBoxPart, (enabled ? 1 : 4) + (dated ? 4 : 0), &glyph);
    }
    // The skinned drop-down button covers a strip of the scroll-bar width on the right, only for
    // the calendar style and only when the skin is not drawing the frame.
    if (!(style & DTS_UPDOWN) && !skinFrame)
    {
        const int width = ::GetSystemMetrics(SM_CXVSCROLL);
        const RECT strip = {client.right - width, client.top, client.right, client.bottom};
        buffer.FillSolidRect(&strip, bg);
        if (cls)
            cls->DrawThemeBackground(dc, kDropDownButtonPart, state, &strip);
    }
}

LRESULT CQTKSkinObjectDateTime::OnCreateDateTime(WPARAM, LPARAM)
{
    const LRESULT result = Default();
    // Repaints once the control exists, so its first paint goes through the skin.
    if (result != -1)
        QTKSkinControlInvalidate(m_hWnd);
    return result;
}

LRESULT CQTKSkinObjectDateTime::OnLButtonDownDateTime(WPARAM, LPARAM lParam)
{
    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    const POINT p = MousePoint(lParam);
    const DWORD style = (DWORD)::GetWindowLongW(m_hWnd, GWL_STYLE);
    // Takes only clicks inside the right strip one scroll-bar width wide, the same strip the
    // skinned button covers, of an enabled calendar-style picker.
    if (::IsWindowEnabled(m_hWnd) && !(style & DTS_UPDOWN) && p.x >= client.right - ::GetSystemMetrics(SM_CXVSCROLL) &&
        p.x < client.right && p.y >= client.top && p.y < client.bottom)
    {
        // The control's own button is hidden under the skinned one, and where the control thinks
        // its button is may differ: open the calendar the way the keyboard does.
        ::SetFocus(m_hWnd);
        DefWindowProc(WM_SYSKEYDOWN, VK_DOWN, 0);
        // A control that does not open on the key (Wine's) gets the click itself: its own button
        // sits under the skinned one.
        HWND calendar = reinterpret_cast<HWND>(::SendMessageW(m_hWnd, DTM_GETMONTHCAL, 0, 0));
        // A visible calendar means the key opened it, so the click is consumed here. Otherwise it
        // goes on to Default below.
        if (calendar && ::IsWindowVisible(calendar))
            return 0;
    }
    return Default();
}

// --- month calendar ---------------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CQTKSkinObjectMonthCal, CQTKSkinObjectFrame)

void CQTKSkinObjectMonthCal::RefreshSkinState()
{
    CQTKSkinObjectFrame::RefreshSkinState();
    // A month calendar gets the same colours directly through MCM_SETCOLOR.
    QTKSendCalendarColors(this, MCM_SETCOLOR);
}

void QTKSendCalendarColors(CQTKSkinObjectFrame* object, UINT message)
{
    // Does nothing for a missing object or a destroyed window.
    if (!object || !object->m_hWnd || !::IsWindow(object->m_hWnd))
        return;
    const struct
    {
        int part, color;
    } colors[] = {
        {MCSC_BACKGROUND, COLOR_WINDOW},      {MCSC_MONTHBK, COLOR_WINDOW},     {MCSC_TEXT, COLOR_WINDOWTEXT},
        {MCSC_TITLEBK, COLOR_ACTIVECAPTION}, {MCSC_TITLETEXT, COLOR_CAPTIONTEXT}, {MCSC_TRAILINGTEXT, COLOR_GRAYTEXT},
    };
    // Six messages, each pairing an MCSC_ index with a system colour index that is resolved
    // through the object's skin metrics, so the calendar follows the skin rather than the system
    // palette.
    for (const auto& c : colors)
        ::SendMessageW(object->m_hWnd, message, c.part, object->GetColor(c.color));
}
