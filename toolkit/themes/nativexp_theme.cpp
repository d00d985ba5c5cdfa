/*
 * Paints command bars with the Windows visual styles. The constructor creates six theme wrappers
 * (rebar, toolbar, combo box, window, spin, menu), RefreshMetrics opens them against the main
 * window, and the destructor deletes them. Most drawing methods first check IsThemed (rebar and
 * toolbar both themed) or whether one particular wrapper is themed and open, and fall back to the
 * Office 2000 look when it is not. Every styled part is drawn through DrawPart, which goes through
 * a part cache; RefreshMetrics clears that cache before reopening the style classes. Bar position
 * kPopupPosition and bar type qtkBarTypePopup select the menu paths.
 */
#include "toolkit/themes/nativexp_theme.h"

#include <vssym32.h>

#include "platform/winapp.h"
#include "toolkit/base/aux_data.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/module_handles.h"
#include "toolkit/base/win_theme_wrapper.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/control_edit.h"
#include "toolkit/commandbars/dock_bar.h"
#include "toolkit/themes/draw_support.h"

IMPLEMENT_DYNAMIC(CQTKCommandBarsNativeXPTheme, CQTKCommandBarsOffice2000Theme)

namespace
{
// Indices into the theme's colour table, read with LookupColor or set through m_colors; each name
// gives the role of its entry.
enum : int {
    kWindow = 4,  // COLOR_MENU: the face of menus
    kHighlight = 13,
    kHighlightText = 14,
    kFace = 15,
    kShadow = 16,
    kGrayText = 17,
    kButtonText = 18,
    kHighlight3d = 20,
    kDarkShadow = 21,
    kMenuHighlight = 29,
};

// The bar position that every popup and menu path below tests GetPosition against.
const int kPopupPosition = 5;

// For a null window, or one with no HWND, this returns an empty rectangle, so callers paint or
// measure nothing instead of querying a missing window.
CRect ClientRectOf(CWnd* pWnd)
{
    CRect rc(0, 0, 0, 0);
    if (pWnd && pWnd->GetSafeHwnd())
        ::GetClientRect(pWnd->GetSafeHwnd(), &rc);
    return rc;
}

// X and Y are short forms of the DPI scalers; every pixel offset below goes through them, apart
// from the menu separator's fixed offsets.
int X(int value)
{
    return DpiScaleHorizontal(value);
}

int Y(int value)
{
    return DpiScaleVertical(value);
}

// The state of a visual-style push button or spin part from a control's flags.
int PushState(BOOL bEnabled, BOOL bPressed, BOOL bSelected)
{
    // Disabled wins over pressed, and pressed wins over selected. For example, enabled, pressed
    // and selected gives 3, while enabled, not pressed and selected gives 2.
    if (!bEnabled)
        return 4;
    if (bPressed)
        return 3;
    return bSelected ? 2 : 1;
}
}  // namespace

// The wrappers are only created here; OpenThemeData runs in RefreshMetrics. m_bFlatMenus starts at
// 1 until RefreshMetrics reads the system setting.
CQTKCommandBarsNativeXPTheme::CQTKCommandBarsNativeXPTheme()
    : m_pThemeRebar(new CQTKWinThemeWrapper(TRUE)),
      m_pThemeToolbar(new CQTKWinThemeWrapper(TRUE)),
      m_pThemeComboBox(new CQTKWinThemeWrapper(TRUE)),
      m_pThemeWindow(new CQTKWinThemeWrapper(TRUE)),
      m_pThemeSpin(new CQTKWinThemeWrapper(TRUE)),
      m_pThemeMenu(new CQTKWinThemeWrapper(TRUE)),
      m_clrEdgeShadowColor(0),
      m_clrEdgeHighlightColor(0),
      m_bFlatMenus(1),
      m_clrHotButtonTextColor(0),
      m_clrPressedButtonTextColor(0)
{
    m_nMenuTextColorIndex = COLOR_MENUTEXT;
    m_bThemedStatusBar = TRUE;
    m_bThemedCheckBoxes = TRUE;
    m_bThickCheckMarks = TRUE;
    m_bSunkenCheckedPopupItems = TRUE;
    m_iconOptions.IconOptionA = TRUE;
    m_iconOptions.IconShadowOnHover = FALSE;
}

CQTKCommandBarsNativeXPTheme::~CQTKCommandBarsNativeXPTheme()
{
    delete m_pThemeRebar;
    delete m_pThemeToolbar;
    delete m_pThemeComboBox;
    delete m_pThemeWindow;
    delete m_pThemeSpin;
    delete m_pThemeMenu;
}

int CQTKCommandBarsNativeXPTheme::BaseTheme()
{
    return 3;
}

BOOL CQTKCommandBarsNativeXPTheme::IsThemed()
{
    // If either the rebar or the toolbar wrapper reports no app theming, every IsThemed check
    // falls back to the classic look.
    return m_pThemeRebar->IsAppThemed() && m_pThemeToolbar->IsAppThemed();
}

void CQTKCommandBarsNativeXPTheme::RefreshMetrics()
{
    // The base refresh runs first, so the standard colours it sets are the ones the theme values
    // below then override.
    CQTKCommandBarsOffice2000Theme::RefreshMetrics();

    // The pictures belong to the style classes about to be opened again.
    m_partCache.Clear();
    // The main window is asked for only when a thread object exists; without one, the style
    // classes open against a null HWND.
    CWnd* mainWindow = AfxGetThread() ? AfxGetMainWnd() : nullptr;
    HWND main = mainWindow ? mainWindow->GetSafeHwnd() : nullptr;
    m_pThemeToolbar->OpenThemeData(main, L"TOOLBAR");
    m_pThemeRebar->OpenThemeData(main, L"REBAR");
    m_pThemeComboBox->OpenThemeData(main, L"COMBOBOX");
    m_pThemeWindow->OpenThemeData(main, L"WINDOW");
    m_pThemeSpin->OpenThemeData(main, L"SPIN");
    m_pThemeMenu->OpenThemeData(main, L"MENU");

    // The flat-menu flag defaults to TRUE but is forced to FALSE if the system query fails.
    BOOL flat = TRUE;
    if (!::SystemParametersInfoW(SPI_GETFLATMENU, 0, &flat, 0))
        flat = FALSE;
    m_bFlatMenus = flat ? 1 : 0;

    COLORREF clr = 0;
    // The edge colours come from the rebar band when the style provides them; otherwise they come
    // from the shadow and 3D-highlight entries.
    m_clrEdgeShadowColor = SUCCEEDED(m_pThemeRebar->GetThemeColor(RP_BAND, 0, TMT_EDGESHADOWCOLOR, &clr))
                               ? clr
                               : LookupColor(kShadow);
    m_clrEdgeHighlightColor = SUCCEEDED(m_pThemeRebar->GetThemeColor(RP_BAND, 0, TMT_EDGEHIGHLIGHTCOLOR, &clr))
                                  ? clr
                                  : LookupColor(kHighlight3d);
    // The toolbar's text colour must be stored before the next lines, because the hot and pressed
    // colours start from this button-text entry when the style gives no state colour of its own.
    if (m_pThemeToolbar->IsThemedAndOpen() && SUCCEEDED(m_pThemeToolbar->GetThemeColor(0, 0, TMT_TEXTCOLOR, &clr)))
        m_colors[kButtonText].SetStandardValue(clr);
    m_clrHotButtonTextColor = LookupColor(kButtonText);
    if (SUCCEEDED(m_pThemeToolbar->GetThemeColor(TP_BUTTON, TS_HOT, TMT_TEXTCOLOR, &clr)))
        m_clrHotButtonTextColor = clr;
    m_clrPressedButtonTextColor = LookupColor(kButtonText);
    if (SUCCEEDED(m_pThemeToolbar->GetThemeColor(TP_BUTTON, TS_PRESSED, TMT_TEXTCOLOR, &clr)))
        m_clrPressedButtonTextColor = clr;

    // When the system setting reports no flat menus, the rebar style's FLATMENUS flag can still
    // turn them on; only when both say no do menus use the selection colour for highlight.
    if (!m_bFlatMenus) {
        if (m_pThemeRebar->IsThemedAndOpen())
            m_bFlatMenus = m_pThemeRebar->GetThemeSysBool(TMT_FLATMENUS) ? 1 : 0;
        // Classic menus highlight in the selection colour, not the flat menus' own one.
        if (!m_bFlatMenus)
            m_colors[kMenuHighlight].SetStandardValue(LookupColor(kHighlight));
    }
}

HRESULT CQTKCommandBarsNativeXPTheme::DrawPart(CQTKWinThemeWrapper* pTheme, HDC dc, int part, int state,
                                               const RECT* rect, const RECT* clip)
{
    // Callers use the returned HRESULT to fall back to plain GDI drawing when a part fails.
    return m_partCache.DrawThemeBackground(pTheme, dc, part, state, rect, clip);
}

// ---- States ------------------------------------------------------------------------------------

void CQTKCommandBarsNativeXPTheme::DrawRectangle(CDC* pDC, CRect rc, BOOL bSelected, BOOL bPressed, BOOL bEnabled,
                                                 BOOL bChecked, BOOL bPopuped, int nBarType, int nBarPosition)
{
    if (!IsThemed()) {
        CQTKCommandBarsOffice2000Theme::DrawRectangle(pDC, rc, bSelected, bPressed, bEnabled, bChecked, bPopuped,
                                                      nBarType, nBarPosition);
        return;
    }
    HDC dc = pDC->GetSafeHdc();
    // Toolbar buttons, and checked popup rows, are drawn as toolbar button parts; unchecked popup
    // rows take the path below.
    if (nBarType != qtkBarTypePopup || bChecked) {
        // In a styled menu the check glyph alone shows a checked row.
        if (m_bSunkenCheckedPopupItems && bChecked && nBarType == qtkBarTypePopup && nBarPosition == kPopupPosition &&
            m_pThemeMenu->IsThemedAndOpen())
            return;
        int state;
        if (!bEnabled) {
            // A disabled but checked item still shows the pressed state.
            state = bChecked ? TS_PRESSED : TS_DISABLED;
        } else {
            // A checked value of 2 counts as unchecked here. For example, enabled, not open,
            // checked 1, not pressed and selected gives TS_HOTCHECKED; the same with checked 2
            // gives TS_HOT.
            const int checked = bChecked == 2 ? 0 : bChecked;
            if (bPopuped)
                state = TS_PRESSED;
            else if (checked == 1 && !bPressed)
                state = bSelected ? TS_HOTCHECKED : TS_CHECKED;
            else if ((bSelected && bPressed) || bPressed == 2 || bPressed == 3)
                state = TS_PRESSED;
            else
                state = bSelected ? TS_HOT : TS_NORMAL;
        }
        DrawPart(m_pThemeToolbar, dc, TP_BUTTON, state, &rc, nullptr);
        return;
    }
    // An idle popup row draws nothing, so the menu background painted by FillCommandBarEntry shows
    // through.
    if (!bSelected && !bPressed)
        return;
    // When the menu style is closed or its hot-item part fails, a rectangle in the highlight and
    // menu-highlight colours is drawn instead.
    if (!m_pThemeMenu->IsThemedAndOpen() ||
        FAILED(DrawPart(m_pThemeMenu, dc, MENU_POPUPITEM, MPI_HOT, &rc, nullptr)))
        RectangleByIndex(pDC, rc, kHighlight, kMenuHighlight);
}

COLORREF CQTKCommandBarsNativeXPTheme::GetRectangleTextColor(BOOL bSelected, BOOL bPressed, BOOL bEnabled,
                                                             BOOL bChecked, BOOL bPopuped, int nBarType,
                                                             int nBarPosition)
{
    // A negative menu text index is clamped to entry 0.
    const int menuText = m_nMenuTextColorIndex < 0 ? 0 : m_nMenuTextColorIndex;
    if (nBarType == qtkBarTypePopup && nBarPosition == kPopupPosition && m_pThemeMenu->IsThemedAndOpen()) {
        if (!bEnabled)
            return LookupColor(kGrayText);
        // From Windows 11 on, styled menus write a hot row in the selection's text colour.
        if (OsVersionInstance()->IsWin11OrLater() && bSelected && !bChecked)
            return LookupColor(kHighlightText);
        return LookupColor(menuText);
    }
    // Unthemed drawing, any popup bar, or a popup-position bar without a styled menu uses the base
    // colours.
    if (!IsThemed() || nBarType == qtkBarTypePopup || nBarPosition == kPopupPosition)
        return CQTKCommandBarsOffice2000Theme::GetRectangleTextColor(bSelected, bPressed, bEnabled, bChecked,
                                                                     bPopuped, nBarType, nBarPosition);
    if (!bEnabled)
        return LookupColor(kGrayText);
    // Docked toolbar buttons take the hot or pressed text colours cached by RefreshMetrics.
    if (!bSelected)
        return LookupColor(kButtonText);
    return bPressed ? m_clrPressedButtonTextColor : m_clrHotButtonTextColor;
}

namespace
{
// A submenu title on a flat menu bar: drawn like the system's own menu bar.
bool IsFlatMenuBarTitle(CQTKCommandBarsNativeXPTheme* pm, CQTKControl* pControl)
{
    // True only for a popup control whose parent is a flat, themed menu bar that is not in popup
    // position.
    CQTKCommandBar* bar = pControl->GetParent();
    return pControl->GetType() == qtkControlPopup && bar && bar->GetType() == qtkBarTypeMenuBar &&
           bar->GetPosition() != kPopupPosition && pm->IsFlatCommandBar(bar) && pm->IsThemed();
}

bool IsActive(CQTKControl* pControl)
{
    // A control counts as active when it is hot, has its popup open, or is pressed.
    return pControl->GetSelected() || pControl->IsPopupOpen() || pControl->GetPressed();
}
}  // namespace

void CQTKCommandBarsNativeXPTheme::DrawControlEntry(CDC* pDC, CQTKControl* pControl)
{
    if (!IsFlatMenuBarTitle(this, pControl)) {
        CQTKCommandBarsOffice2000Theme::DrawControlEntry(pDC, pControl);
        return;
    }
    // An idle flat menu-bar title draws nothing, so the bar background stays visible; an active
    // one is filled with the selection colour.
    if (IsActive(pControl))
        pDC->FillSolidRect(pControl->GetRect(), LookupColor(kHighlight));
}

COLORREF CQTKCommandBarsNativeXPTheme::GetControlTextColor(CQTKControl* pControl)
{
    if (IsFlatMenuBarTitle(this, pControl) && IsActive(pControl))
        return LookupColor(kHighlightText);
    return CQTKCommandBarsOffice2000Theme::GetControlTextColor(pControl);
}

// ---- Bars --------------------------------------------------------------------------------------

void CQTKCommandBarsNativeXPTheme::FillRebarBackground(CDC* pDC, CWnd* pWnd)
{
    // Without theming, the client area is filled with the face colour.
    const CRect client = ClientRectOf(pWnd);
    if (!IsThemed()) {
        pDC->FillSolidRect(client, LookupColor(kFace));
        return;
    }
    // The band rectangle is the parent's window rectangle mapped into this window's client
    // coordinates. The rebar background is therefore laid out over the whole parent and clipped to
    // this client area, so sibling windows painted this way show matching pieces of one
    // background.
    CRect band = client;
    HWND window = pWnd ? pWnd->GetSafeHwnd() : nullptr;
    HWND parent = window ? ::GetParent(window) : nullptr;
    if (parent) {
        ::GetWindowRect(parent, &band);
        ::MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT*>(&band), 2);
    }
    DrawPart(m_pThemeRebar, pDC->GetSafeHdc(), 0, 0, &band, &client);
}

void CQTKCommandBarsNativeXPTheme::FillDockBar(CDC* pDC, CQTKDockBar* pDockBar)
{
    if (!pDockBar)
        return;
    // Only a top dock bar gets the rebar background; the other dock sides get a plain face fill.
    if (pDockBar->DockPosition() == qtkBarTop)
        FillRebarBackground(pDC, pDockBar);
    else
        pDC->FillSolidRect(ClientRectOf(pDockBar), LookupColor(kFace));
}

void CQTKCommandBarsNativeXPTheme::FillCommandBarEntry(CDC* pDC, CQTKCommandBar* pBar)
{
    if (!IsThemed()) {
        CQTKCommandBarsOffice2000Theme::FillCommandBarEntry(pDC, pBar);
        return;
    }
    HDC dc = pDC->GetSafeHdc();
    CRect client = ClientRectOf(pBar);
    const int position = pBar->GetPosition();
    // A popup bar gets the styled menu border with the background inset by 3 scaled pixels.
    // Failing that, flat menus get a one-line frame, and classic menus get two nested 3D frames.
    if (position == kPopupPosition) {
        if (m_pThemeMenu->IsThemedAndOpen() &&
            SUCCEEDED(DrawPart(m_pThemeMenu, dc, MENU_POPUPBORDERS, 0, &client, nullptr))) {
            CRect inner = client;
            inner.DeflateRect(X(3), Y(3));
            DrawPart(m_pThemeMenu, dc, MENU_POPUPBACKGROUND, 0, &inner, nullptr);
        } else if (m_bFlatMenus) {
            RectangleByIndex(pDC, client, kShadow, kWindow);
        } else {
            pDC->FillSolidRect(client, LookupColor(kWindow));
            Draw3dRectByIndex(pDC, client, kFace, kDarkShadow);
            client.DeflateRect(1, 1);
            Draw3dRectByIndex(pDC, client, kHighlight3d, kShadow);
        }
        return;
    }
    // Docked bars get a background (rebar on top, face on the other sides), then a band part on
    // top, then a raised edge unless the bar is flat.
    if (position >= qtkBarTop && position <= qtkBarRight) {
        if (position == qtkBarTop)
            FillRebarBackground(pDC, pBar);
        else
            pDC->FillSolidRect(client, LookupColor(kFace));
        DrawPart(m_pThemeRebar, dc, RP_BAND, 0, &client, nullptr);
        if (!IsFlatCommandBar(pBar))
            pDC->Draw3dRect(client, m_clrEdgeHighlightColor, m_clrEdgeShadowColor);
        return;
    }
    // A floating non-dialog bar is filled, then edged on its left, right and bottom with 3-pixel
    // small-frame parts; its top is covered by the caption that DrawCommandBarGripper paints.
    if (position == qtkBarFloating && !pBar->IsDialogBar()) {
        if (pBar->GetType() == qtkBarTypePopup) {
            pDC->FillSolidRect(client, LookupColor(kWindow));
        } else {
            pDC->FillSolidRect(client, LookupColor(kFace));
            DrawPart(m_pThemeToolbar, dc, 0, 0, &client, nullptr);
        }
        const CRect left(client.left, client.top, client.left + X(3), client.bottom);
        const CRect right(client.right - X(3), client.top, client.right, client.bottom);
        const CRect bottom(client.left, client.bottom - Y(3), client.right, client.bottom);
        DrawPart(m_pThemeWindow, dc, WP_SMALLFRAMELEFT, 1, &left, nullptr);
        DrawPart(m_pThemeWindow, dc, WP_SMALLFRAMERIGHT, 1, &right, nullptr);
        DrawPart(m_pThemeWindow, dc, WP_SMALLFRAMEBOTTOM, 1, &bottom, nullptr);
        return;
    }
    // Floating dialog bars and any other position use the base fill.
    CQTKCommandBarsOffice2000Theme::FillCommandBarEntry(pDC, pBar);
}

// Returns the space the gripper takes; a call with bDraw false, or with no DC, only measures.
CSize CQTKCommandBarsNativeXPTheme::DrawCommandBarGripper(CDC* pDC, CQTKCommandBar* pBar, BOOL bDraw)
{
    if (!IsThemed())
        return CQTKCommandBarsOffice2000Theme::DrawCommandBarGripper(pDC, pBar, bDraw);
    if (pBar->IsDialogBar())
        return DrawCommandBarSideGripper(pDC, pBar, bDraw);
    const CRect client = ClientRectOf(pBar);
    HDC dc = pDC ? pDC->GetSafeHdc() : nullptr;
    const bool paint = bDraw && dc;
    switch (pBar->GetPosition()) {
    // A styled popup menu draws its gutter inside the 3-pixel border, as wide as the gripper
    // width, and reserves no extra space.
    case kPopupPosition:
        if (pBar->GetType() == qtkBarTypePopup && m_pThemeMenu->IsThemedAndOpen()) {
            if (paint) {
                CRect gutter = client;
                gutter.DeflateRect(X(3), Y(3));
                gutter.right = gutter.left + GetPopupBarGripperWidth(pBar);
                DrawPart(m_pThemeMenu, dc, MENU_POPUPGUTTER, 0, &gutter, nullptr);
            }
        }
        return CSize(0, 0);
    // Horizontal bars reserve 8 scaled pixels on the left; the gripper part is drawn from 2 to 8.
    case qtkBarTop:
    case qtkBarBottom:
        if (paint) {
            const CRect rc(client.left + X(2), client.top, client.left + X(8), client.bottom);
            DrawPart(m_pThemeRebar, dc, RP_GRIPPER, 1, &rc, nullptr);
        }
        return CSize(X(8), 0);
    case qtkBarLeft:
    case qtkBarRight:
        if (paint) {
            const CRect rc(client.left, client.top + Y(2), client.right, client.top + Y(8));
            DrawPart(m_pThemeRebar, dc, RP_GRIPPERVERT, 1, &rc, nullptr);
        }
        return CSize(0, Y(8));
    // The caption height is at least Y(15), or the small caption font's line height if that is
    // taller, plus Y(3). For example, 15 and a 13-pixel font gives 18: the caption is drawn 18
    // high, and 15 is returned.
    case qtkBarFloating: {
        int band = Y(15);
        if (pDC) {
            QTKFontScope font(pDC, static_cast<HFONT>(m_fntSmallCaptionFont.GetSafeHandle()));
            const int text = pDC->GetTextExtent(CString(L" ")).cy;
            if (text > band)
                band = text;
        }
        band += Y(3);
        if (paint) {
            const CRect caption(0, 0, client.Width(), band);
            DrawPart(m_pThemeWindow, dc, WP_SMALLCAPTION, 1, &caption, nullptr);
            QTKFontScope font(pDC, static_cast<HFONT>(m_fntSmallCaptionFont.GetSafeHandle()));
            // The title box starts 5 scaled pixels in and ends 2 band heights, less 3 scaled
            // pixels, before the right edge.
            CRect text(X(5), Y(3), client.Width() - 2 * band + X(3), band);
            // The background mode and text colour are restored after the title, so the caller's DC
            // is left as it was found.
            const int oldMode = ::SetBkMode(dc, TRANSPARENT);
            const COLORREF oldColor = ::SetTextColor(dc, m_clrCaptionTextColor.GetEffective());
            ::DrawTextW(dc, pBar->Title, pBar->Title.GetLength(), &text,
                        DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | g_nQTKDrawTextRTLFlags);
            ::SetTextColor(dc, oldColor);
            ::SetBkMode(dc, oldMode);
        }
        return CSize(client.Width(), band - Y(3));
    }
    default:
        return CSize(0, 0);
    }
}

CSize CQTKCommandBarsNativeXPTheme::DrawCommandBarSideGripper(CDC* pDC, CQTKCommandBar* pBar, BOOL bDraw)
{
    if (!IsThemed())
        return CQTKCommandBarsOffice2000Theme::DrawCommandBarSideGripper(pDC, pBar, bDraw);
    // The side gripper is as tall as a popup row plus 4, but never shorter than Y(22).
    int height = m_nPopupRowHeight + Y(4);
    if (height < Y(22))
        height = Y(22);
    if (bDraw && pDC) {
        const CRect rc(X(2), Y(3), X(8), height);
        DrawPart(m_pThemeRebar, pDC->GetSafeHdc(), RP_GRIPPER, 1, &rc, nullptr);
    }
    return CSize(X(8), height);
}

CSize CQTKCommandBarsNativeXPTheme::DrawCommandBarSeparator(CDC* pDC, CQTKCommandBar* pBar, CQTKControl* pControl,
                                                            BOOL bDraw)
{
    // Measuring, a missing DC, or no theming goes to the base, so styled separators take no space.
    if (!IsThemed() || !bDraw || !pDC)
        return CQTKCommandBarsOffice2000Theme::DrawCommandBarSeparator(pDC, pBar, pControl, bDraw);
    HDC dc = pDC->GetSafeHdc();
    const CRect c = pControl->GetRect();
    const CRect r = pControl->RowRect;
    const int type = pBar->GetType(), position = pBar->GetPosition();
    if (type != qtkBarTypePopup) {
        CRect rc;
        int part;
        if (position == qtkBarLeft || position == qtkBarRight) {
            if (pControl->Wrap) {
                rc = CRect(r.right, r.top + Y(4), r.right + X(5), r.bottom);
                part = TP_SEPARATOR;
            } else {
                rc = CRect(r.left, c.top - Y(6), r.right, c.top);
                part = TP_SEPARATORVERT;
            }
        } else if (pControl->Wrap) {
            rc = CRect(r.left + X(4), r.top - Y(5), r.right, r.top);
            part = TP_SEPARATORVERT;
        } else {
            rc = CRect(c.left - X(6), r.top, c.left, r.bottom);
            part = TP_SEPARATOR;
        }
        DrawPart(m_pThemeToolbar, dc, part, 1, &rc, nullptr);
        return CSize(0, 0);
    }
    // A styled menu separator runs from the gutter's edge to the control's right, between 8 and 2
    // unscaled pixels above the control.
    if (position == kPopupPosition && m_pThemeMenu->IsThemedAndOpen() && !pControl->Wrap) {
        const CRect rc(c.left + GetPopupBarGripperWidth(pBar), c.top - 8, c.right, c.top - 2);
        DrawPart(m_pThemeMenu, dc, MENU_POPUPSEPARATOR, 0, &rc, nullptr);
        return CSize(0, 0);
    }
    return CQTKCommandBarsOffice2000Theme::DrawCommandBarSeparator(pDC, pBar, pControl, bDraw);
}

void CQTKCommandBarsNativeXPTheme::AdjustExcludeRect(CRect& rc, CQTKControl* pControl, BOOL bVertical)
{
    if (!IsThemed()) {
        CQTKCommandBarsOffice2000Theme::AdjustExcludeRect(rc, pControl, bVertical);
        return;
    }
    CQTKCommandBar* bar = pControl ? pControl->GetParent() : nullptr;
    // Combo boxes and controls without a parent bar keep the rectangle unchanged.
    if (!bar || pControl->GetType() == qtkControlComboBox)
        return;
    // A submenu overlaps the styled menu's border instead of sitting beside it.
    if (bar->GetType() == qtkBarTypePopup) {
        rc.left += X(3);
        rc.right -= X(3);
        rc.top -= Y(3);
        rc.bottom += Y(3);
    }
}

int CQTKCommandBarsNativeXPTheme::GetPopupBarGripperWidth(CQTKCommandBar* pBar)
{
    // A styled menu adds 3 scaled pixels for its border to the base gutter width.
    return CQTKPaintManager::GetPopupBarGripperWidth(pBar) + (m_pThemeMenu->IsThemedAndOpen() ? X(3) : 0);
}

void CQTKCommandBarsNativeXPTheme::FillPopupIconColumn(CDC* pDC, int x, int y, int cx, int cy, BOOL /*bExpanded*/)
{
    // Without a styled menu, no icon column is painted.
    if (!m_pThemeMenu->IsThemedAndOpen())
        return;
    const CRect rc(x, y, x + cx, y + cy);
    DrawPart(m_pThemeMenu, pDC->GetSafeHdc(), MENU_POPUPGUTTER, 0, &rc, nullptr);
}

CSize CQTKCommandBarsNativeXPTheme::DrawSpecialControl(CDC* pDC, int nKind, CQTKControl* pControl,
                                                       CQTKCommandBar* pBar, BOOL bDraw, LPVOID lpParam)
{
    // The hide and floating-expand buttons use the generic paint manager when the toolbar style is
    // open; all other kinds go to the Office 2000 look.
    if ((nKind == SpecialHideButton || nKind == SpecialFloatingExpandButton) && m_pThemeToolbar->IsThemedAndOpen())
        return CQTKPaintManager::DrawSpecialControl(pDC, nKind, pControl, pBar, bDraw, lpParam);
    return CQTKCommandBarsOffice2000Theme::DrawSpecialControl(pDC, nKind, pControl, pBar, bDraw, lpParam);
}

// ---- Controls ----------------------------------------------------------------------------------

void CQTKCommandBarsNativeXPTheme::DrawSplitButtonFrame(CDC* pDC, CQTKControl* pControl, CRect rc)
{
    if (!IsThemed()) {
        CQTKCommandBarsOffice2000Theme::DrawSplitButtonFrame(pDC, pControl, rc);
        return;
    }
    const int enabled = pControl->ResolveEnabled();
    const int selected = pControl->GetSelected(), pressed = pControl->GetPressed();
    const BOOL popuped = pControl->IsPopupOpen();
    int state;
    // The precedence is disabled, then pressed and hot, then checked, then open or hot, then
    // normal.
    if (!enabled)
        state = TS_DISABLED;
    else if (pressed && selected)
        state = TS_PRESSED;
    else if (pControl->ResolveChecked())
        state = TS_CHECKED;
    else if (popuped || selected)
        state = TS_HOT;
    else
        state = TS_NORMAL;
    HDC dc = pDC->GetSafeHdc();
    // The drop-down part is the rightmost 12 scaled pixels; the command part takes the rest.
    const CRect command(rc.left, rc.top, rc.right - X(12), rc.bottom);
    const CRect drop(rc.right - X(12), rc.top, rc.right, rc.bottom);
    DrawPart(m_pThemeToolbar, dc, TP_SPLITBUTTON, state, &command, nullptr);
    // The enabled value 4 disables the command part only.
    const int dropState = enabled == 4 ? TS_DISABLED : popuped ? TS_PRESSED : state;
    // The drop part shows pressed while its popup is open; otherwise it copies the command part's
    // state.
    DrawPart(m_pThemeToolbar, dc, TP_SPLITBUTTONDROPDOWN, dropState, &drop, nullptr);
}

void CQTKCommandBarsNativeXPTheme::DrawControlMDIButton(CDC* pDC, CQTKControl* pControl)
{
    if (m_pThemeWindow->IsThemedAndOpen()) {
        const int id = pControl->GetID();
        // Two fixed command ids pick the restore and minimize parts; any other id draws the close
        // part.
        const int part = id == 9152 ? WP_MDIRESTOREBUTTON : id == 9153 ? WP_MDIMINBUTTON : WP_MDICLOSEBUTTON;
        const int state = PushState(pControl->ResolveEnabled() != 0, pControl->GetPressed(), pControl->GetSelected());
        const CRect rc = pControl->GetRect();
        // If the window style is closed or the part fails, the classic MDI button is drawn.
        if (SUCCEEDED(DrawPart(m_pThemeWindow, pDC->GetSafeHdc(), part, state, &rc, nullptr)))
            return;
    }
    CQTKCommandBarsOffice2000Theme::DrawControlMDIButton(pDC, pControl);
}

void CQTKCommandBarsNativeXPTheme::DrawControlEditFrame(CDC* pDC, CRect rc, BOOL bEnabled, BOOL bSelected)
{
    if (!m_pThemeComboBox->IsThemedAndOpen()) {
        CQTKCommandBarsOffice2000Theme::DrawControlEditFrame(pDC, rc, bEnabled, bSelected);
        return;
    }
    COLORREF border = 0;
    // The border colour is the combo drop button's style colour for state 1 or 4, falling back to
    // the shadow entry; all four sides use the same colour.
    if (FAILED(m_pThemeComboBox->GetThemeColor(CP_DROPDOWNBUTTON, bEnabled ? 1 : 4, TMT_BORDERCOLOR, &border)))
        border = LookupColor(kShadow);
    pDC->Draw3dRect(rc, border, border);
}

void CQTKCommandBarsNativeXPTheme::DrawControlComboBoxButton(CDC* pDC, CRect rc, BOOL bEnabled, BOOL bSelected,
                                                             BOOL bDropped)
{
    if (!m_pThemeComboBox->IsThemedAndOpen()) {
        CQTKCommandBarsOffice2000Theme::DrawControlComboBoxButton(pDC, rc, bEnabled, bSelected, bDropped);
        return;
    }
    // Disabled gives 4, dropped 3, hot 2 and otherwise 1, so dropped wins over hot.
    const int state = !bEnabled ? 4 : bDropped ? 3 : bSelected ? 2 : 1;
    // The button sits 2 scaled pixels further left, 1 in from the right, and 1 in at top and
    // bottom.
    const CRect button(rc.left - X(2), rc.top + Y(1), rc.right - X(1), rc.bottom - Y(1));
    DrawPart(m_pThemeComboBox, pDC->GetSafeHdc(), CP_DROPDOWNBUTTON, state, &button, nullptr);
}

void CQTKCommandBarsNativeXPTheme::DrawControlEditSpin(CDC* pDC, CQTKControlEdit* pEdit)
{
    if (!IsThemed() || !m_pThemeSpin->IsThemedAndOpen()) {
        CQTKCommandBarsOffice2000Theme::DrawControlEditSpin(pDC, pEdit);
        return;
    }
    const CRect spin = pEdit->SpinButtonsRect();
    if (spin.IsRectEmpty())
        return;
    // The spin area is split at its midpoint. For example, top 10 and bottom 31 give middle 20:
    // the up part covers 10 to 20 and the down part 20 to 31.
    const int middle = (spin.top + spin.bottom) / 2;
    const CRect up(spin.left, spin.top, spin.right, middle);
    const CRect down(spin.left, middle, spin.right, spin.bottom);
    const BOOL enabled = pEdit->ResolveEnabled() != 0;
    const int selected = pEdit->GetSelected(), pressed = pEdit->GetPressed();
    // An edit's selected and pressed values name the part under the mouse and the part held down.
    auto stateOf = [&](int part) {
        if (!enabled)
            return 4;
        // A part shows pressed only while it is the held part and some part is hot; otherwise it
        // is hot when it is the hovered part, and normal when it is not.
        if (pressed == part && selected)
            return 3;
        return selected == part ? 2 : 1;
    };
    HDC dc = pDC->GetSafeHdc();
    DrawPart(m_pThemeSpin, dc, SPNP_UP, stateOf(qtkEditPartSpinUp), &up);
    DrawPart(m_pThemeSpin, dc, SPNP_DOWN, stateOf(qtkEditPartSpinDown), &down);
}
