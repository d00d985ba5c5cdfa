/*
 * Paints an ordinary button window entirely itself and adds hot tracking, drop-down behaviour,
 * images, markup captions and a tool tip on top of the control's default handling. Messages arrive
 * through the message map. Most handlers run the default procedure and then check the lifetime
 * token before touching any state, because the default may notify a parent that deletes the
 * button. Painting and printing both go through OnDraw, which fills the kept buffer with the
 * parent's WM_CTLCOLORBTN brush and hands it to the theme's DrawButton; group boxes are painted
 * straight onto the target DC instead. FollowSystemColors compares the colour-table build before
 * each paint, so a system colour change refreshes the metrics once per button.
 */
#include "toolkit/tabs_frames/button.h"

#include <commctrl.h>

#include "toolkit/base/buffer_dc.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/draw_helpers.h"
#include "toolkit/base/win_theme_wrapper.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/images/markup_seams.h"
#include "toolkit/images/tooltip_context.h"
#include "toolkit/tabs_frames/button_theme.h"
#include "toolkit/tabs_frames/button_themes.h"
#include "toolkit/tabs_frames/kept_buffer.h"

IMPLEMENT_DYNAMIC(CQTKButton, CButton)

namespace
{
// The signed client point of a mouse message.
CPoint PointOf(LPARAM lParam)
{
    // Casting to short makes positions left of or above the client area, which arrive while the
    // mouse is captured, come out negative: an x word of 0xFFFB becomes -5 rather than 65531.
    return CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
}

// The colour a brush fills with when it is one plain colour, else CLR_INVALID.
COLORREF SolidColorOf(HBRUSH brush)
{
    LOGBRUSH logBrush = {};
    // GetObjectW must fill the whole LOGBRUSH. A failed call, or any style other than BS_SOLID (a
    // pattern or hatch), gives CLR_INVALID, so a caller never mistakes it for a colour.
    if (::GetObjectW(brush, sizeof(logBrush), &logBrush) != sizeof(logBrush) || logBrush.lbStyle != BS_SOLID)
        return CLR_INVALID;
    return logBrush.lbColor;
}
}  // namespace

BEGIN_INTERFACE_MAP(CQTKButton, CButton)
    INTERFACE_PART(CQTKButton, IID_IQTKCmdTargetProvider, CmdTargetProvider)
END_INTERFACE_MAP()

IMPLEMENT_NESTED_IUNKNOWN(CQTKButton, CmdTargetProvider)

CCmdTarget* STDMETHODCALLTYPE CQTKButton::XCmdTargetProvider::GetCmdTarget()
{
    // METHOD_PROLOGUE recovers the enclosing button from the nested interface's offset, so the
    // provider answers with the button itself as its command target.
    METHOD_PROLOGUE(CQTKButton, CmdTargetProvider)
    return pThis;
}

BEGIN_MESSAGE_MAP(CQTKButton, CButton)
    ON_MESSAGE(WM_ERASEBKGND, OnEraseBkgndMessage)
    ON_MESSAGE(WM_MOUSEMOVE, OnMouseMoveMessage)
    ON_MESSAGE(WM_SETFOCUS, OnFocusMessage)
    ON_MESSAGE(WM_KILLFOCUS, OnFocusMessage)
    ON_MESSAGE(WM_LBUTTONDOWN, OnLButtonDownMessage)
    // The standard control takes the second press of a double click as a press.
    ON_MESSAGE(WM_LBUTTONDBLCLK, OnLButtonDownMessage)
    ON_MESSAGE(WM_LBUTTONUP, OnDefaultMessage)
    ON_MESSAGE(WM_PRINTCLIENT, OnPrintClient)
    ON_MESSAGE(WM_CHAR, OnCharMessage)
    ON_MESSAGE(WM_KEYDOWN, OnKeyDownMessage)
    ON_MESSAGE(WM_GETDLGCODE, OnGetDlgCode)
    ON_MESSAGE(WM_PAINT, OnPaintMessage)
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeaveMessage)
    ON_MESSAGE(BM_SETSTYLE, OnSetStyle)
    ON_MESSAGE(BM_SETCHECK, OnSetCheck)
    ON_MESSAGE(WM_CAPTURECHANGED, OnCaptureChanged)
    ON_MESSAGE(WM_ENABLE, OnEnableMessage)
    ON_MESSAGE(WM_UPDATEUISTATE, OnUpdateUIState)
    ON_MESSAGE(BM_SETSTATE, OnSetState)
    ON_MESSAGE(WM_SETTEXT, OnSetText)
    ON_MESSAGE(WM_QTK_SETBUTTONTHEME, OnSetThemeMessage)
END_MESSAGE_MAP()

CQTKButton::CQTKButton()
    : m_nBorderGap(DpiScaleHorizontal(4)), m_nImageGap(DpiScaleHorizontal(3))
{
    // Both objects exist from construction on, so m_pTheme stays non-null until SetThemeById gets
    // null from the factory. Inside the constructor, the RefreshMetrics call reaches this class's
    // version, never a derived override.
    m_pToolTipContext = new CQTKToolTipContext();
    m_pTheme = new CQTKButtonTheme();
    m_bUseVisualStyle = TRUE;
    RefreshMetrics();
}

CQTKButton::~CQTKButton()
{
    if (m_pTheme) {
        m_pTheme->InternalRelease();
        m_pTheme = nullptr;
    }
    // The element is released before the context it was parsed with, the same order that
    // SetMarkupContext and UpdateMarkupCaption keep.
    ReleaseMarkupElement(m_pMarkupElement);
    if (m_pMarkupContext)
        ReleaseMarkupContext(m_pMarkupContext, TRUE);
    if (m_pIcon) {
        m_pIcon->InternalRelease();
        m_pIcon = nullptr;
    }
    if (m_pToolTipContext) {
        m_pToolTipContext->InternalRelease();
        m_pToolTipContext = nullptr;
    }
}

// --- state queries ------------------------------------------------------------------------------

BOOL CQTKButton::IsPushType() const
{
    // Without a window there is no style to read, so the button counts as a push type. Owner-drawn
    // buttons count too, as does any type carrying BS_PUSHLIKE.
    if (!m_hWnd)
        return TRUE;
    const DWORD style = GetStyle();
    const UINT type = style & BS_TYPEMASK;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_OWNERDRAW || (style & BS_PUSHLIKE);
}

int CQTKButton::IsPushed()
{
    // 0 when up, 1 after BM_SETSTATE pressed it, and 2 while DropDown runs; callers get the
    // number, not a BOOL.
    return m_nPushState;
}

BOOL CQTKButton::IsHighlighted()
{
    // Capture is counted only while a window exists, since m_bCaptured follows that window's
    // messages.
    return m_bHot || (m_hWnd && m_bCaptured);
}

int CQTKButton::GetChecked()
{
    // Push types, or a button without a window, answer the value OnSetCheck stored. Other types
    // ask the control, which may also answer BST_INDETERMINATE.
    if (!m_hWnd || IsPushType())
        return m_bChecked;
    return static_cast<int>(::SendMessageW(m_hWnd, BM_GETCHECK, 0, 0));
}

DWORD CQTKButton::GetTextAlignment()
{
    const DWORD style = m_hWnd ? GetStyle() : 0;
    // 0x300 holds BS_LEFT, BS_RIGHT or BS_CENTER, and 0xC00 holds BS_TOP, BS_BOTTOM or BS_VCENTER.
    // Each missing half gets a default: a check box with only BS_TOP gives BS_LEFT | BS_TOP, and a
    // push button with neither half gives BS_CENTER | BS_VCENTER.
    DWORD horizontal = style & 0x300, vertical = style & 0xC00;
    if (horizontal && vertical)
        return horizontal | vertical;
    if (!horizontal)
        horizontal = IsPushType() ? BS_CENTER : BS_LEFT;
    if (!vertical)
        vertical = BS_VCENTER;
    return horizontal | vertical;
}

DWORD CQTKButton::GetImageAlignment()
{
    return m_dwImageAlignment;
}

SIZE CQTKButton::GetImageSize()
{
    SIZE size = {0, 0};
    if (!m_pIcon)
        return size;
    // A vector icon answers the size given to SetIcon (kept in m_szIcon). A raster icon answers
    // its own pixel size, scaled with 96 as the base when DPI icon scaling applies.
    if (m_pIcon->IsVector())
        return m_szIcon;
    size.cx = m_pIcon->GetWidth();
    size.cy = m_pIcon->GetHeight();
    if (UseDpiIconScaling())
        DpiScalerInstance()->ScalePoint(size, 96);
    return size;
}

BOOL CQTKButton::UseDpiIconScaling()
{
    // The toolkit-wide default decides until SetUseDpiIconScaling is called; after that the
    // button's own choice holds.
    return m_bDpiIconScalingSet ? m_bDpiIconScaling : DpiScaler::GetDefaultDpiIconScaling();
}

void CQTKButton::SetUseDpiIconScaling(BOOL scale)
{
    m_bDpiIconScaling = scale;
    m_bDpiIconScalingSet = TRUE;
}

CRect CQTKButton::GetButtonRect()
{
    CRect rc(0, 0, 0, 0);
    // Without a window the rectangle is empty, so hit tests such as HotTrack's fail.
    if (m_hWnd)
        ::GetClientRect(m_hWnd, &rc);
    return rc;
}

CString CQTKButton::GetButtonText()
{
    CString text;
    if (m_hWnd)
        GetWindowText(text);
    return text;
}

COLORREF CQTKButton::GetButtonTextColor()
{
    if (!m_pTheme)
        return ::GetSysColor(COLOR_BTNTEXT);
    const int id = m_pTheme->GetThemeId();
    // Only theme ids 2, 3 and 7 get the system button-text colour. Every other theme, and only a
    // theme, gets COLORREF(-1), the same value as CLR_INVALID.
    return (id == 2 || id == 3 || id == 7) ? ::GetSysColor(COLOR_BTNTEXT) : COLORREF(-1);
}

COLORREF CQTKButton::GetButtonBackColor()
{
    return ::GetSysColor(COLOR_BTNFACE);
}

SIZE CQTKButton::GetCheckBoxSize(BOOL checkBox)
{
    // Index 0 keeps the radio glyph and index 1 the check box.
    const int kept = checkBox ? 1 : 0;
    if (m_bGlyphSizeKept[kept])
        return m_szGlyph[kept];
    SIZE size = {DpiScaleHorizontal(13), DpiScaleVertical(13)};
    if (m_bUseVisualStyle && m_pTheme && m_pTheme->GetThemeWrapper()->GetTheme()) {
        SIZE themed = {0, 0};
        HDC screen = ::GetDC(nullptr);
        // The visual style is asked for part 3 for a check box or part 2 for a radio, state 1, at
        // TS_TRUE on the screen DC. A failed call or a zero side keeps the scaled 13 x 13.
        const HRESULT hr = m_pTheme->GetThemeWrapper()->GetThemePartSize(screen, checkBox ? 3 : 2, 1, nullptr,
                                                                          TS_TRUE, &themed);
        ::ReleaseDC(nullptr, screen);
        if (SUCCEEDED(hr) && themed.cx > 0 && themed.cy > 0)
            size = themed;
    }
    // The size stays kept until ForgetMeasures clears the flag, which happens on RefreshMetrics
    // and on every theme change.
    m_szGlyph[kept] = size;
    m_bGlyphSizeKept[kept] = TRUE;
    return size;
}

// --- painting -----------------------------------------------------------------------------------

void CQTKButton::InvalidateButton()
{
    // IsWindow guards a handle whose window is already gone. Erasing is not asked for, since the
    // face covers the whole client area.
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CQTKButton::DrawButton(CDC* pDC)
{
    // After SetThemeById got no theme, nothing is drawn at all.
    if (m_pTheme)
        m_pTheme->DrawButton(pDC, this);
}

void CQTKButton::OnDraw(CDC* pDC)
{
    // The control's font, or null when it uses the system font; it is selected into whichever DC
    // is drawn on.
    HFONT font = reinterpret_cast<HFONT>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0));
    if (GetButtonType() == BS_GROUPBOX) {
        // Painted straight onto the DC: a buffer would cover the controls inside the box.
        HGDIOBJ oldFont = font ? pDC->SelectObject(font) : nullptr;
        pDC->SetBkColor(::GetSysColor(COLOR_BTNFACE));
        pDC->SetBkMode(TRANSPARENT);
        DrawButton(pDC);
        if (oldFont)
            pDC->SelectObject(oldFont);
        return;
    }
    const CRect client = GetButtonRect();
    // Every type other than a group box is drawn into the kept buffer over the client rectangle
    // rather than onto pDC.
    CQTKKeptBufferDC buffer(m_buffer, pDC->GetSafeHdc(), client);
    HWND parent = ::GetParent(m_hWnd);
    // The parent answers WM_CTLCOLORBTN with the face's background brush, as it would for a
    // standard button. It receives the buffer's DC, so any colours it sets land on the buffer.
    // Without a parent or a brush, the face is filled with COLOR_BTNFACE.
    HBRUSH brush = parent ? reinterpret_cast<HBRUSH>(::SendMessageW(parent, WM_CTLCOLORBTN,
                                                                    reinterpret_cast<WPARAM>(buffer.GetSafeHdc()),
                                                                    reinterpret_cast<LPARAM>(m_hWnd)))
                          : nullptr;
    COLORREF back = ::GetSysColor(COLOR_BTNFACE);
    if (brush) {
        ::FillRect(buffer.GetSafeHdc(), &client, brush);
        // A patterned brush still fills the face, but back becomes CLR_INVALID, so
        // TakeStyleBackground reports no single colour.
        back = SolidColorOf(brush);
    } else {
        buffer.FillSolidRect(&client, back);
    }
    HGDIOBJ oldFont = font ? buffer.SelectObject(font) : nullptr;
    buffer.SetBkMode(TRANSPARENT);
    // The DC is noted only for the span of DrawButton, so TakeStyleBackground answers only for
    // this buffer during this paint. It is cleared afterwards in case no style part took it.
    m_hStyleBackDC = buffer.GetSafeHdc();
    m_clrStyleBack = back;
    DrawButton(&buffer);
    m_hStyleBackDC = nullptr;
    if (oldFont)
        buffer.SelectObject(oldFont);
}

COLORREF CQTKButton::TakeStyleBackground(HDC dc)
{
    // Any other DC, and every call after the first for the same face, gets CLR_INVALID, because
    // the first call clears m_hStyleBackDC.
    if (!dc || dc != m_hStyleBackDC)
        return CLR_INVALID;
    m_hStyleBackDC = nullptr;
    return m_clrStyleBack;
}

void CQTKButton::DrawImage(CDC* pDC, const RECT& rect)
{
    if (!m_pIcon)
        return;
    int state = QTK_IMAGESTATE_NORMAL;
    // Disabled wins over everything; otherwise checked beats pressed, which beats hot. A checked
    // button under the mouse therefore draws its CHECKED image.
    if (m_hWnd && !::IsWindowEnabled(m_hWnd))
        state = QTK_IMAGESTATE_DISABLED;
    else if (IsHighlighted() || GetChecked() || IsPushed())
        state = GetChecked() ? QTK_IMAGESTATE_CHECKED : IsPushed() ? QTK_IMAGESTATE_PRESSED : QTK_IMAGESTATE_HOT;
    CRect rc(rect);
    const HDC hdc = pDC->GetSafeHdc();
    const DWORD layout = LayoutOfDC(hdc);
    const BOOL mirrorVector = IsDCLayoutRTL(hdc) && m_pIcon->IsVector();
    if (mirrorVector) {
        // A vector image mirrored by the DC would come out reversed; draw it unmirrored at the
        // mirrored place instead.
        const CRect client = GetButtonRect();
        SetDCLayout(hdc, 0);
        // The rectangle is reflected within the client area. For a client area of 0..100 and rc of
        // 10..30, the offset is 100 - 30 - 0 - 10 = 60, giving 70..90 with the layout switched
        // off.
        rc.OffsetRect(client.right - rc.right - client.left - rc.left, 0);
    }
    m_pIcon->Draw(pDC, rc.left, rc.top, state, rc.Width(), rc.Height());
    // The DC's layout is restored so that what the theme draws after the image is mirrored again.
    if (mirrorVector)
        SetDCLayout(hdc, layout);
}

void CQTKButton::RefreshMetrics()
{
    // The build is noted before the theme measures, so FollowSystemColors does not refresh again
    // for the same colours.
    m_nColorBuild = QTKButtonColorsBuild();
    ForgetMeasures();
    if (m_pTheme)
        m_pTheme->RefreshMetrics(this);
    InvalidateButton();
}

// --- themes -------------------------------------------------------------------------------------

void CQTKButton::SetButtonTheme(CQTKButtonTheme* theme)
{
    if (!theme)
        return;
    // The caller's reference is taken over, also when the theme is the one already held.
    if (m_pTheme)
        m_pTheme->InternalRelease();
    m_pTheme = theme;
    // Only theme id 0 draws with the visual style. Every other id turns it off, and with it the
    // style-sized glyphs of GetCheckBoxSize.
    m_bUseVisualStyle = theme->GetThemeId() == 0;
    m_nColorBuild = QTKButtonColorsBuild();
    ForgetMeasures();
    m_pTheme->RefreshMetrics(this);
    InvalidateButton();
}

BOOL CQTKButton::SetThemeById(int themeId)
{
    if (m_pTheme) {
        // The old theme is released before the factory runs. A null result leaves m_pTheme null,
        // so DrawButton paints nothing and FALSE is returned.
        m_pTheme->InternalRelease();
        m_pTheme = nullptr;
    }
    BOOL useVisualStyle = FALSE;
    m_pTheme = QTKCreateButtonTheme(themeId, &useVisualStyle);
    m_bUseVisualStyle = useVisualStyle;
    ForgetMeasures();
    RefreshMetrics();
    return m_pTheme != nullptr;
}

// --- images -------------------------------------------------------------------------------------

BOOL CQTKButton::SetIconFromHandles(int cx, int cy, const CQTKImageManagerImageHandle& normal,
                                    const CQTKImageManagerImageHandle* hot, BOOL redraw)
{
    // Only when both sides are zero does the normal image's own extent apply; a single zero side
    // is passed on as it is.
    if (cx == 0 && cy == 0) {
        const SIZE size = normal.GetExtent();
        cx = size.cx;
        cy = size.cy;
    }
    CQTKImageManagerIcon* icon = new CQTKImageManagerIcon(0, cx, cy, nullptr);
    icon->SetNormalImage(normal);
    if (hot && !hot->IsEmpty())
        icon->SetHotImage(*hot);
    if (icon->IsRaster()) {
        // The icon is of the size asked for; its images are drawn scaled to it.
        icon->m_nWidth = cx;
        icon->m_nHeight = cy;
    }
    // The old icon is released only once its replacement is built.
    if (m_pIcon)
        m_pIcon->InternalRelease();
    m_pIcon = icon;
    // Only vector icons keep m_szIcon, which GetImageSize answers for them; a raster icon clears
    // it.
    if (icon->IsVector()) {
        m_szIcon.cx = cx;
        m_szIcon.cy = cy;
    } else {
        m_szIcon.cx = m_szIcon.cy = 0;
    }
    if (redraw)
        InvalidateButton();
    return TRUE;
}

BOOL CQTKButton::SetIcon(int cx, int cy, const CQTKImageManagerImageHandle& normal,
                         const CQTKImageManagerImageHandle& hot, BOOL redraw)
{
    return SetIconFromHandles(cx, cy, normal, &hot, redraw);
}

BOOL CQTKButton::SetIcon(int cx, int cy, LPCWSTR normal, LPCWSTR hot, BOOL redraw)
{
    // Named icons are loaded from the class library's resource handle. A null hot name is skipped,
    // but a named hot icon that fails to load fails the whole call and leaves the current icon in
    // place.
    HINSTANCE module = AfxGetResourceHandle();
    CQTKImageManagerImageHandle normalImage, hotImage;
    if (!normal || !normalImage.LoadIconResource(module, normal, cx, cy, TRUE, 0))
        return FALSE;
    if (hot && !hotImage.LoadIconResource(module, hot, cx, cy, TRUE, 0))
        return FALSE;
    return SetIconFromHandles(cx, cy, normalImage, &hotImage, redraw);
}

BOOL CQTKButton::SetIcon(int cx, int cy, UINT normal, UINT hot, BOOL redraw)
{
    CQTKImageManagerImageHandle normalImage, hotImage;
    if (!normalImage.LoadIconFromResources(normal, cx, cy, TRUE, 0))
        return FALSE;
    // A hot id of 0 means no hot image; any other id that fails to load keeps the current icon.
    if (hot && !hotImage.LoadIconFromResources(hot, cx, cy, TRUE, 0))
        return FALSE;
    return SetIconFromHandles(cx, cy, normalImage, &hotImage, redraw);
}

BOOL CQTKButton::SetIcon(int cx, int cy, HICON normal, HICON hot, BOOL redraw)
{
    CQTKImageManagerImageHandle normalImage(normal, TRUE), hotImage(hot, TRUE);
    return SetIconFromHandles(cx, cy, normalImage, &hotImage, redraw);
}

BOOL CQTKButton::SetBitmap(int cx, int cy, UINT bitmapId, BOOL redraw)
{
    BOOL alpha = FALSE;
    HBITMAP bitmap = CQTKImageManager::LoadBitmapFromAppResources(MAKEINTRESOURCEW(bitmapId), &alpha);
    if (!bitmap)
        return FALSE;
    CQTKImageManagerImageHandle image;
    // A bitmap with alpha is attached as it is. Any other bitmap is turned into an icon and then
    // deleted, whether or not the icon could be made. Neither path has a hot image.
    if (alpha) {
        image.AttachBitmap(bitmap, FALSE);
    } else {
        HICON icon = MakeIconFromBitmap(bitmap);
        ::DeleteObject(bitmap);
        if (!icon)
            return FALSE;
        image.AttachIcon(icon, FALSE);
    }
    return SetIconFromHandles(cx, cy, image, nullptr, redraw);
}

// --- markup captions ----------------------------------------------------------------------------

void CQTKButton::SetMarkupContext(CQTKMarkupContext* context)
{
    // Setting the same context again returns early, so the button never adds a second reference of
    // its own.
    if (context == m_pMarkupContext)
        return;
    ReleaseMarkupElement(m_pMarkupElement);
    if (m_pMarkupContext)
        ReleaseMarkupContext(m_pMarkupContext, TRUE);
    // The button holds a reference of its own; the caller keeps (and drops) its own.
    m_pMarkupContext = context;
    AddMarkupContextReference(context);
    UpdateMarkupCaption();
    InvalidateButton();
}

void CQTKButton::UpdateMarkupCaption()
{
    if (!m_pMarkupContext)
        return;
    // The old element is dropped every time, so a caption that is not parsed below is drawn as
    // plain text rather than as stale markup.
    ReleaseMarkupElement(m_pMarkupElement);
    // A caption that another thread sent is shown as it stands: markup can carry script.
    if (m_bCaptionFromOtherThread)
        return;
    const CString text = GetButtonText();
    m_pMarkupElement = ParseMarkupText(m_pMarkupContext, text);
}

// --- drop-downs ---------------------------------------------------------------------------------

void CQTKButton::NotifyDropDown()
{
    // There is nothing to notify without a window or a parent. SendMessageW runs the parent's
    // handler before this call returns.
    HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    if (!parent)
        return;
    ::SendMessageW(parent, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(m_hWnd), QTK_BN_DROPDOWN),
                   reinterpret_cast<LPARAM>(m_hWnd));
}

void CQTKButton::DropDown()
{
    const CQTKLifetimeToken::CWatch self = m_lifetime.Watch();
    // State 2 shows the button pressed while the parent handles the drop-down. OnSetState ignores
    // BM_SETSTATE during this time, so presses by the control or the parent cannot end it early.
    m_nPushState = 2;
    InvalidateButton();
    try {
        NotifyDropDown();
    } catch (...) {
        // The parent's handler runs inside our message; nothing it throws may unwind through
        // the window procedure.
    }
    // The parent may have deleted the button in its handler.
    if (!self.IsAlive())
        return;
    m_nPushState = 0;
    InvalidateButton();
}

// --- message dispatch ---------------------------------------------------------------------------

void CQTKButton::PreSubclassWindow()
{
    // A window subclassed after creation sent no focus or capture messages to this object, so both
    // flags are read from the system once here.
    CButton::PreSubclassWindow();
    // The state the messages will follow from now on.
    m_bFocused = ::GetFocus() == m_hWnd;
    m_bCaptured = ::GetCapture() == m_hWnd;
}

BOOL CQTKButton::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    try {
        // Every button refreshes its own metrics for these messages. Buttons that miss them catch
        // up in FollowSystemColors, because the build they noted no longer matches.
        if (message == WM_SETTINGCHANGE || message == WM_SYSCOLORCHANGE || message == WM_THEMECHANGED) {
            // The process-wide colour table follows the system's colours again.
            QTKButtonColorsChanged();
            RefreshMetrics();
        }
        if (m_pMarkupElement) {
            // The caption's handlers are the application's, and one may delete the button: then
            // the message is answered here, since the class library would go on with the object.
            const CQTKLifetimeToken::CWatch self = m_lifetime.Watch();
            LRESULT result = 0;
            const BOOL handled = RelayMarkupMessage(m_pMarkupElement, message, wParam, lParam, &result);
            if (handled || !self.IsAlive()) {
                if (pResult)
                    *pResult = result;
                return TRUE;
            }
        }
        // The tool-tip context sees every message before the class library dispatches it,
        // including those the handlers below consume.
        if (m_pToolTipContext)
            m_pToolTipContext->RelayToolTipMessage(this, message, wParam, lParam);
        return CButton::OnWndMsg(message, wParam, lParam, pResult);
    } catch (...) {
        if (pResult)
            *pResult = 0;
        return TRUE;
    }
}

INT_PTR CQTKButton::OnToolHitTest(CPoint point, TOOLINFOW* pTI) const
{
    // Without tool-tip text the button offers no tool, so -1 is returned.
    if (m_strTooltipText.IsEmpty())
        return -1;
    CRect rc(0, 0, 0, 0);
    ::GetClientRect(m_hWnd, &rc);
    // The area is inset by 2 scaled pixels on each side, so a point on the rim gets no tool tip.
    rc.DeflateRect(DpiScaleHorizontal(2), DpiScaleVertical(2));
    if (!rc.PtInRect(point))
        return -1;
    if (pTI) {
        CString caption = const_cast<CQTKButton*>(this)->GetButtonText();
        CQTKToolTipContext::InitToolInfoExtended(pTI, m_hWnd, rc, 1, m_strTooltipText, m_strTooltipText, caption,
                                                 nullptr);
    }
    // 1 is the tool id, the same one passed to InitToolInfoExtended.
    return 1;
}

LRESULT CQTKButton::DefaultHidden(UINT message, WPARAM wParam, LPARAM lParam, bool defWindowProc)
{
    // The window's handle is kept: the default may notify a parent that deletes this object.
    const HWND hWnd = m_hWnd;
    const LONG style = ::GetWindowLongW(hWnd, GWL_STYLE);
    const bool visible = (style & WS_VISIBLE) != 0;
    // The bit is taken off only when it was set, and put back only on a window that still exists.
    // The style is read again first, so other bits the default changed are kept.
    if (visible)
        ::SetWindowLongW(hWnd, GWL_STYLE, style & ~WS_VISIBLE);
    const LRESULT result = defWindowProc ? DefWindowProc(message, wParam, lParam) : Default();
    if (visible && ::IsWindow(hWnd))
        ::SetWindowLongW(hWnd, GWL_STYLE, ::GetWindowLongW(hWnd, GWL_STYLE) | WS_VISIBLE);
    return result;
}

LRESULT CQTKButton::OnEraseBkgndMessage(WPARAM, LPARAM)
{
    // Answering TRUE reports the background as erased; OnDraw fills the whole face, so a separate
    // erase would only flicker.
    return TRUE;
}

void CQTKButton::HotTrack(CPoint point)
{
    // The point (-1, -1) that OnMouseLeaveMessage passes is always outside, so it turns hot
    // tracking off.
    const BOOL hot = GetButtonRect().PtInRect(point);
    if (hot == m_bHot)
        return;
    m_bHot = hot;
    InvalidateButton();
    // Each entry asks for a single WM_MOUSELEAVE, which OnMouseLeaveMessage turns back into not
    // hot.
    if (hot) {
        TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, m_hWnd, HOVER_DEFAULT};
        ::_TrackMouseEvent(&track);
    }
}

LRESULT CQTKButton::OnMouseMoveMessage(WPARAM, LPARAM lParam)
{
    // Group boxes skip the default handling and never become hot.
    if (GetButtonType() == BS_GROUPBOX)
        return 0;
    const CQTKLifetimeToken::CWatch self = m_lifetime.Watch();
    const LRESULT result = Default();
    if (!self.IsAlive())
        return result;
    HotTrack(PointOf(lParam));
    return result;
}

LRESULT CQTKButton::OnMouseLeaveMessage(WPARAM, LPARAM)
{
    if (GetButtonType() == BS_GROUPBOX)
        return 0;
    const CQTKLifetimeToken::CWatch self = m_lifetime.Watch();
    const LRESULT result = Default();
    if (!self.IsAlive())
        return result;
    HotTrack(CPoint(-1, -1));
    return result;
}

LRESULT CQTKButton::OnFocusMessage(WPARAM, LPARAM)
{
    const CQTKLifetimeToken::CWatch self = m_lifetime.Watch();
    const MSG* current = GetCurrentMessage();
    // One handler serves both messages, telling them apart by the current message. The flag is set
    // before Default, so a parent told of the change already sees the new HasFocus.
    m_bFocused = current && current->message == WM_SETFOCUS;
    // A notifying button tells its parent of the focus change from here.
    const LRESULT result = Default();
    if (!self.IsAlive())
        return result;
    InvalidateButton();
    // UpdateWindow paints the focus change at once rather than at the next idle paint.
    UpdateWindow();
    return result;
}

LRESULT CQTKButton::OnLButtonDownMessage(WPARAM, LPARAM lParam)
{
    if (m_nPushButtonStyle == 3) {
        CRect part = GetButtonRect();
        // Push-button style 3 drops down only when the press falls in the right-hand strip. For a
        // width of 100 at 96 dpi with a border gap of 4, part.left is 100 - 4 - 16 = 80, so x from
        // 80 to 99 drops down.
        part.left = part.right - m_nBorderGap - DpiScaleHorizontal(16);
        if (part.PtInRect(PointOf(lParam))) {
            DropDown();
            return 0;
        }
    }
    return DefaultMayCapture();
}

LRESULT CQTKButton::DefaultMayCapture()
{
    // The standard control takes the mouse on a press; the button looks highlighted while it has it.
    const HWND hWnd = m_hWnd;
    const CQTKLifetimeToken::CWatch self = m_lifetime.Watch();
    const LRESULT result = Default();
    if (self.IsAlive())
        m_bCaptured = ::GetCapture() == hWnd;
    return result;
}

LRESULT CQTKButton::OnDefaultMessage(WPARAM, LPARAM)
{
    return Default();
}

void CQTKButton::FollowSystemColors()
{
    const LONG build = QTKButtonColorsBuild();
    if (build == m_nColorBuild)
        return;
    // Noted first: an override of RefreshMetrics need not reach ours.
    m_nColorBuild = build;
    RefreshMetrics();
}

LRESULT CQTKButton::OnPrintClient(WPARAM wParam, LPARAM lParam)
{
    // Without PRF_CLIENT nothing of the face is asked for, so the default handles the message.
    if (!(lParam & PRF_CLIENT))
        return Default();
    FollowSystemColors();
    // The face is drawn into the caller's DC, through the buffer like a paint, and 1 is returned.
    OnDraw(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
    return 1;
}

LRESULT CQTKButton::OnCharMessage(WPARAM wParam, LPARAM)
{
    const int style = m_nPushButtonStyle;
    // In push-button styles 1 to 4 a space drops down. Enter drops down only in styles 1 and 2.
    if (style >= 1 && style <= 4) {
        if (wParam == L' ' || (wParam == L'\r' && (style == 1 || style == 2))) {
            DropDown();
            return 0;
        }
    }
    return Default();
}

LRESULT CQTKButton::OnKeyDownMessage(WPARAM wParam, LPARAM)
{
    const int style = m_nPushButtonStyle;
    // Swallowing these key-downs keeps the standard control from pressing itself for a key that
    // WM_CHAR turns into a drop-down.
    if (wParam == VK_SPACE && style >= 1 && style <= 4)
        return 0;
    if (wParam == VK_RETURN && (style == 1 || style == 2 || style == 4))
        return 0;
    // Only a space press can make the standard control take the mouse, so only it goes through
    // DefaultMayCapture.
    return wParam == VK_SPACE ? DefaultMayCapture() : Default();
}

LRESULT CQTKButton::OnGetDlgCode(WPARAM, LPARAM lParam)
{
    LRESULT code = Default();
    const MSG* msg = reinterpret_cast<const MSG*>(lParam);
    if (!msg)
        return code;
    const int style = m_nPushButtonStyle;
    // These codes make the dialog manager pass the keys to the button. Without DLGC_WANTALLKEYS,
    // Enter would go to the dialog's default button instead of reaching OnCharMessage.
    if (style >= 1 && style <= 4 && msg->message == WM_CHAR && msg->wParam == L' ')
        code |= DLGC_WANTCHARS;
    if ((style == 1 || style == 2) && (msg->message == WM_KEYDOWN || msg->message == WM_CHAR) &&
        msg->wParam == VK_RETURN)
        code |= DLGC_WANTALLKEYS;
    return code;
}

LRESULT CQTKButton::OnPaintMessage(WPARAM, LPARAM)
{
    // Before the paint DC is taken: new colours invalidate the whole face, not only the part that
    // this paint was asked for.
    FollowSystemColors();
    // CPaintDC validates the update region when it goes out of scope.
    CPaintDC dc(this);
    OnDraw(&dc);
    return 0;
}

LRESULT CQTKButton::OnSetStyle(WPARAM, LPARAM)
{
    const CQTKLifetimeToken::CWatch self = m_lifetime.Watch();
    const LRESULT result = Default();
    if (!self.IsAlive())
        return result;
    // A new style may change the button's type, so the face is repainted at once.
    InvalidateButton();
    UpdateWindow();
    return result;
}

LRESULT CQTKButton::OnSetCheck(WPARAM wParam, LPARAM lParam)
{
    const CQTKLifetimeToken::CWatch self = m_lifetime.Watch();
    DefaultHidden(BM_SETCHECK, wParam, lParam);
    if (!self.IsAlive())
        return 0;
    // Only BST_CHECKED counts as checked; BST_INDETERMINATE is kept as FALSE. Non-push types ask
    // the control anyway in GetChecked.
    m_bChecked = (wParam == BST_CHECKED);
    InvalidateButton();
    return 0;
}

LRESULT CQTKButton::OnCaptureChanged(WPARAM, LPARAM lParam)
{
    // Sent to the window losing the mouse: the new owner is another window (or none).
    m_bCaptured = reinterpret_cast<HWND>(lParam) == m_hWnd;
    const CQTKLifetimeToken::CWatch self = m_lifetime.Watch();
    const LRESULT result = Default();
    if (!self.IsAlive())
        return result;
    InvalidateButton();
    UpdateWindow();
    return result;
}

LRESULT CQTKButton::OnEnableMessage(WPARAM, LPARAM)
{
    // WM_ENABLE is not passed to the default procedure; the face is simply repainted in its new
    // state.
    InvalidateButton();
    UpdateWindow();
    return 0;
}

LRESULT CQTKButton::OnUpdateUIState(WPARAM wParam, LPARAM lParam)
{
    // The default handling keeps the focus and keyboard-cue state, and the face is repainted so
    // the cues follow it.
    const LRESULT result = DefWindowProc(WM_UPDATEUISTATE, wParam, lParam);
    InvalidateButton();
    return result;
}

LRESULT CQTKButton::OnSetState(WPARAM wParam, LPARAM lParam)
{
    const CQTKLifetimeToken::CWatch self = m_lifetime.Watch();
    DefaultHidden(BM_SETSTATE, wParam, lParam);
    // During a drop-down (state 2), the press state is left alone.
    if (!self.IsAlive() || m_nPushState == 2)
        return 0;
    const int before = m_nPushState;
    m_nPushState = wParam != 0 ? 1 : 0;
    InvalidateButton();
    const int style = m_nPushButtonStyle;
    // A change from up to pressed on a push type with style 1, 2 or 4 starts the drop-down. The
    // pressed state becomes 2 while the parent is told, then 0.
    if (before == 0 && m_nPushState == 1 && (style == 1 || style == 2 || style == 4) && IsPushType())
        DropDown();
    return 0;
}

LRESULT CQTKButton::OnSetText(WPARAM wParam, LPARAM lParam)
{
    const CQTKLifetimeToken::CWatch self = m_lifetime.Watch();
    const LRESULT result = DefaultHidden(WM_SETTEXT, wParam, lParam, true);
    if (!self.IsAlive())
        return result;
    // WM_SETTEXT reaches us from any process on the desktop; only texts set on our own thread
    // may become markup.
    m_bCaptionFromOtherThread = (::InSendMessageEx(nullptr) & (ISMEX_SEND | ISMEX_NOTIFY | ISMEX_CALLBACK)) != 0;
    // The caption is parsed again, or left as plain text when it came from another thread.
    UpdateMarkupCaption();
    InvalidateButton();
    return result;
}

LRESULT CQTKButton::OnSetThemeMessage(WPARAM wParam, LPARAM)
{
    // The id comes in wParam. Whether a theme was created is not reported back, and the message
    // always answers 0.
    SetThemeById(static_cast<int>(wParam));
    return 0;
}
