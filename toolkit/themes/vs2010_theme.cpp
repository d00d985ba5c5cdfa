/*
 * Paints the 2010 look on top of the gradient look by overriding a few of its hooks and passing
 * every case it does not claim to the base class. The constructor swaps in this look's status-bar
 * painter and sets spacing and highlight flags. RefreshMetrics runs the base refresh first and
 * then overwrites many of its colours. It also sets m_bSchemeColors from the replaceable OS check,
 * and that flag later chooses between gradients and flat colours in FillCommandBarEntry and
 * DrawRectangle. Menu bars, docked toolbars, hot menu items, popup separators and popup borders
 * get their own drawing here.
 */
#include "toolkit/themes/vs2010_theme.h"

#include "platform/winapp.h"
#include "toolkit/base/color_manager.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/draw_helpers.h"
#include "toolkit/base/module_handles.h"
#include "toolkit/base/shadow_manager.h"
#include "toolkit/base/win_theme_wrapper.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/themes/soft_rounded_frame.h"
#include "toolkit/themes/status_bar_paint_manager.h"

namespace
{
// Indexes into the colour table, read through LookupColor; kHotFill and kHotBorder are also among
// the indexes that SetColors writes in RefreshMetrics.
enum : int {
    kFace = 15,
    kHotFill = 31,
    kHotBorder = 32,
};

// Values compared with bar types and positions: kMenuBar and kPopupBar against GetType or
// nBarType, and kPopupPosition only together with kPopupBar.
const int kMenuBar = 0;
const int kPopupBar = 2;
const int kPopupPosition = 5;

// Default target of s_pfnIsVistaOrLater; it asks the OS-version singleton on every call.
BOOL SystemIsVistaOrLater()
{
    return OsVersionInstance()->IsVistaOrLater();
}

// Parallel arrays for SetColors: the colour at position i goes to the table index at position i.
// Both must keep the same length, the 13 that RefreshMetrics passes as the count.
const int kTableIndexes[] = {38, 39, 40, 41, 43, 31, 32, 50, 37, 33, 36, 30, 47};
const COLORREF kTableColors[] = {RGB(97, 115, 140),  RGB(133, 145, 162), RGB(128, 128, 128), RGB(221, 226, 232),
                                 RGB(155, 167, 183), RGB(255, 243, 206), RGB(231, 195, 99),  RGB(229, 195, 101),
                                 RGB(229, 195, 101), RGB(255, 235, 165), RGB(255, 239, 189), RGB(188, 199, 216),
                                 RGB(0, 0, 0)};

// Yields an empty rectangle when the bar is null or has no window yet, so callers can paint
// without checking.
CRect ClientRectOf(CQTKCommandBar* pBar)
{
    CRect rc(0, 0, 0, 0);
    if (pBar && pBar->GetSafeHwnd())
        ::GetClientRect(pBar->GetSafeHwnd(), &rc);
    return rc;
}
}  // namespace

// A null pointer here makes RefreshMetrics pick the flat colours of the older systems.
BOOL (*CQTKVisualStudio2010Theme::s_pfnIsVistaOrLater)() = &SystemIsVistaOrLater;

// The base constructor's status-bar painter is deleted before its replacement is stored, so the
// theme holds exactly one. The new painter is handed this theme.
CQTKVisualStudio2010Theme::CQTKVisualStudio2010Theme()
{
    delete m_pStatusBarPaintManager;
    m_pStatusBarPaintManager = new CQTKStatusBarThemeVisualStudio2010(this);
    // Gap between the icon column and the text in popups; DrawCommandBarSeparator also uses it to
    // find where a popup separator line starts.
    m_nPopupTextGap = DpiScaleHorizontal(10);
    if (m_pShadowManager)
        m_pShadowManager->m_dwFlags |= CQTKShadowManager::FlagForceAndLight;
    m_bNoGripperHighlight = 1;
    m_bNoSeparatorHighlight = 1;
    m_bThemedStatusBar = TRUE;
    m_nSeparatorInset = 2;
}

CQTKVisualStudio2010Theme::~CQTKVisualStudio2010Theme() = default;

int CQTKVisualStudio2010Theme::BaseTheme()
{
    return 9;
}

void CQTKVisualStudio2010Theme::RefreshMetrics()
{
    // The base refresh must run first, because every assignment below overrides a colour it sets.
    CQTKCommandBarsOffice2003Theme::RefreshMetrics();

    // The status style belongs to the thread's main window; without one this look keeps none,
    // where the gradient look's refresh above opened it for no window.
    m_pThemeStatus->CloseThemeData();
    if (CWnd* mainWindow = AfxGetThread() ? AfxGetMainWnd() : nullptr)
        m_pThemeStatus->OpenThemeData(mainWindow->GetSafeHwnd(), L"STATUS");

    // These first values are the gradient-capable ones; the block at the end replaces several of
    // them when m_bSchemeColors ends up 0.
    m_grcToolbarFace.SetBaseColor(RGB(188, 199, 216));
    m_grcDockBar.SetBaseColor(RGB(156, 170, 193));
    // The flag stays 0 while the table is written and only takes the OS answer further down.
    m_bSchemeColors = 0;
    m_colors[55].SetStandardValue(ColorManagerInstance()->GetGradient(1).clrDark.GetEffective());
    m_clrToolbarShadow.SetStandardValue(RGB(201, 210, 225));
    m_clrCaptionBackColor.SetStandardValue(RGB(72, 92, 127));
    m_grcPopuped.SetBaseColor(RGB(233, 236, 238));
    m_grcExpandButton.SetBaseColor(RGB(213, 220, 232));
    m_grcExpandedIconColumn.SetBaseColors(RGB(203, 221, 246), RGB(121, 161, 220), 0.5f);
    m_grcBubble.SetBaseColors(RGB(227, 239, 254), RGB(129, 169, 226), 0.5f);
    if (m_pShadowManager)
        m_pShadowManager->m_clrShadow = RGB(0, 0, 0);
    m_clrTearOff.SetStandardValue(RGB(169, 199, 240));
    m_grcDisabledIconGradient.SetBaseColors(RGB(221, 227, 235), RGB(95, 100, 108), 0.5f);
    m_colors[53].SetStandardValue(RGB(133, 145, 162));
    m_colors[51].SetStandardValue(RGB(156, 170, 193));
    m_colors[52].SetStandardValue(RGB(96, 114, 140));
    m_colors[12].SetStandardValue(RGB(47, 65, 95));
    m_colors[56].SetStandardValue(RGB(233, 236, 238));
    // Writes the 13 pairs from kTableIndexes and kTableColors, including the hot fill (31) and hot
    // border (32) that DrawRectangle reads.
    SetColors(13, kTableIndexes, kTableColors);
    for (int index : {58, 60, 35})
        m_colors[index].SetStandardValue(RGB(128, 128, 128));
    // Index 61 copies the caption colour set a few lines above, so it must come after that
    // assignment.
    m_colors[61].SetStandardValue(m_clrCaptionBackColor.GetEffective());
    m_grcIconColumn.SetBaseColor(RGB(233, 236, 238));
    // From here on the flag decides: 1 keeps the gradients set above, and 0 applies the flat
    // overrides below.
    m_bSchemeColors = s_pfnIsVistaOrLater && s_pfnIsVistaOrLater() ? 1 : 0;
    m_grcChecked.SetBaseColors(RGB(255, 251, 241), RGB(255, 238, 190), 0.5f);
    m_grcPressed.SetBaseColors(RGB(255, 232, 166), RGB(255, 232, 166), 0.5f);
    m_grcHot.SetBaseColors(RGB(255, 252, 242), RGB(255, 236, 181), 0.5f);
    m_colors[46].SetStandardValue(RGB(28, 42, 63));
    m_clrPopupSeparator.SetStandardValue(RGB(190, 195, 203));
    // Flat colours overwrite table entries that were just written. For example, index 41 becomes
    // RGB(239, 239, 239) instead of the table's RGB(221, 226, 232), and the dock and toolbar bases
    // set at the top are replaced too.
    if (!m_bSchemeColors) {
        m_grcDockBar.SetBaseColor(RGB(173, 186, 206));
        m_grcToolbarFace.SetBaseColor(RGB(189, 199, 222));
        m_clrToolbarShadow.SetStandardValue(RGB(206, 211, 231));
        m_colors[41].SetStandardValue(RGB(239, 239, 239));
        m_colors[43].SetStandardValue(RGB(156, 166, 181));
        m_colors[38].SetStandardValue(RGB(99, 113, 140));
        m_colors[39].SetStandardValue(RGB(132, 146, 165));
        m_colors[46].SetStandardValue(RGB(24, 40, 57));
        m_clrPopupSeparator.SetStandardValue(RGB(189, 195, 206));
    }
    RebuildBubble();
}

// Fills the body with the toolbar face but leaves the four corner pixels untouched, then draws the
// soft rounded frame over the edge. For a 20 by 10 body, the top and bottom rows are 18 px wide
// starting 1 px in, and the middle rows are the full 20 px for 8 rows.
void CQTKVisualStudio2010Theme::FillToolbarBody(CDC* pDC, CRect rcBody)
{
    const COLORREF face = m_grcToolbarFace.clrDark.GetEffective();
    const int width = rcBody.Width(), height = rcBody.Height();
    pDC->FillSolidRect(rcBody.left + 1, rcBody.top, width - 2, 1, face);
    pDC->FillSolidRect(rcBody.left, rcBody.top + 1, width, height - 2, face);
    pDC->FillSolidRect(rcBody.left + 1, rcBody.bottom - 1, width - 2, 1, face);
    QTKDrawSoftRoundedFrame(pDC, rcBody.left, rcBody.top, rcBody.right, rcBody.bottom,
                            m_clrToolbarShadow.GetEffective());
}

void CQTKVisualStudio2010Theme::FillCommandBarEntry(CDC* pDC, CQTKCommandBar* pBar)
{
    const CRect client = ClientRectOf(pBar);
    const int position = pBar->GetPosition();
    HWND window = pBar->GetSafeHwnd();
    HWND parent = window ? ::GetParent(window) : nullptr;

    // Docked menu bars get a single whole-client fill and nothing else; floating ones fall through
    // to the toolbar cases.
    if (pBar->GetType() == kMenuBar && position != qtkBarFloating) {
        if (m_bSchemeColors) {
            // The gradient direction argument is TRUE for left, right and popup positions and
            // FALSE for top and bottom.
            const BOOL acrossX = position == qtkBarLeft || position == qtkBarRight || position == qtkBarPopup;
            CQTKDrawHelpers::FillGradientColors(pDC, &client, RGB(200, 209, 224), RGB(174, 185, 205), acrossX);
        } else {
            pDC->FillSolidRect(client, m_grcDockBar.clrDark.GetEffective());
        }
        return;
    }

    // The dock area's gradient continues behind the bar, measured across the parent's client area.
    auto shadeBehind = [&]() {
        // Without a parent window the plain face fill is left as it is.
        if (!parent)
            return;
        CRect area;
        ::GetClientRect(parent, &area);
        ::MapWindowPoints(parent, window, reinterpret_cast<POINT*>(&area), 2);
        FillDockGradient(pDC, area.left, area.Width(), client);
    };

    // Order matters: face first, then the dock gradient over it, then the plate. The plate is
    // inset 2 px on the left and 1 px on top, scaled, so the gradient shows as a margin.
    if (position == qtkBarTop || position == qtkBarBottom) {
        pDC->FillSolidRect(client, LookupColor(kFace));
        shadeBehind();
        FillToolbarBody(pDC, CRect(client.left + DpiScaleHorizontal(2), client.top + DpiScaleVertical(1), client.right,
                                   client.bottom));
    } else if (position == qtkBarLeft || position == qtkBarRight) {
        pDC->FillSolidRect(client, LookupColor(kFace));
        const DWORD parentStyle = parent ? static_cast<DWORD>(::GetWindowLongW(parent, GWL_STYLE)) : 0;
        // If the parent's style has either of these bits, the flat dock colour replaces the
        // gradient.
        if (parentStyle & (0x4000 | 0x0100))
            pDC->FillSolidRect(client, m_grcDockBar.clrDark.GetEffective());
        else
            shadeBehind();
        // Vertical bars get the inset the other way round: 1 px on the left and 2 px on top.
        FillToolbarBody(pDC, CRect(client.left + DpiScaleHorizontal(1), client.top + DpiScaleVertical(2), client.right,
                                   client.bottom));
    } else {
        // Floating bars and any other position draw as in the gradient look.
        CQTKCommandBarsOffice2003Theme::FillCommandBarEntry(pDC, pBar);
    }
}

void CQTKVisualStudio2010Theme::DrawRectangle(CDC* pDC, CRect rc, BOOL bSelected, BOOL bPressed, BOOL bEnabled,
                                              BOOL bChecked, BOOL bPopuped, int nBarType, int nBarPosition)
{
    // Gradient when m_bSchemeColors is set, else the flat hot colour from the table.
    auto fillHot = [&](const CRect& inner) {
        if (m_bSchemeColors)
            CQTKDrawHelpers::FillGradient(pDC, &inner, m_grcHot, FALSE);
        else
            pDC->FillSolidRect(inner, LookupColor(kHotFill));
    };
    // A hot popup item that is neither checked nor pressed is filled inside a 1 px margin, then
    // framed over the full rectangle; the enabled flag is not tested here.
    if (nBarType == kPopupBar && nBarPosition == kPopupPosition && bSelected && !bChecked && !bPressed) {
        CRect inner = rc;
        inner.DeflateRect(1, 1);
        fillHot(inner);
        QTKDrawSoftRoundedFrame(pDC, rc.left, rc.top, rc.right, rc.bottom, LookupColor(kHotBorder));
        return;
    }
    // A hot, enabled menu-bar item without a check, press or open popup draws the frame first,
    // then a fill clipped at the corners.
    if (nBarType == kMenuBar && bSelected && bEnabled && !bChecked && !bPressed && !bPopuped) {
        QTKDrawSoftRoundedFrame(pDC, rc.left, rc.top, rc.right, rc.bottom, LookupColor(kHotBorder));
        CRect inner = rc;
        inner.DeflateRect(1, 1);
        // The fill keeps the frame's softened corners.
        const int saved = pDC->SaveDC();
        ExcludeRectCorners(pDC, inner.left, inner.top, inner.right, inner.bottom, FALSE);
        fillHot(inner);
        // Restoring the DC drops the corner exclusion, so later drawing is not clipped.
        pDC->RestoreDC(saved);
        return;
    }
    // Every other combination, such as a pressed menu-bar item or a checked popup item, draws as
    // in the gradient look.
    CQTKCommandBarsOffice2003Theme::DrawRectangle(pDC, rc, bSelected, bPressed, bEnabled, bChecked, bPopuped, nBarType,
                                                  nBarPosition);
}

CSize CQTKVisualStudio2010Theme::DrawCommandBarSeparator(CDC* pDC, CQTKCommandBar* pBar, CQTKControl* pControl,
                                                         BOOL bDraw)
{
    // Only the drawing is this look's own: a menu's separators take the room the gradient look
    // measures for them.
    if (!bDraw || pBar->GetType() != kPopupBar)
        return CQTKCommandBarsOffice2003Theme::DrawCommandBarSeparator(pDC, pBar, pControl, bDraw);
    // Without a DC or a control nothing is drawn, but the zero size is still returned.
    if (pDC && pControl) {
        const CRect c = pControl->GetRect();
        const CRect row = pControl->RowRect;
        const COLORREF clr = m_clrPopupSeparator.GetEffective();
        const int x1 = DpiScaleHorizontal(1), y1 = DpiScaleVertical(1);
        if (pControl->Wrap) {
            const int x = c.left - DpiScaleHorizontal(2);
            LineByColor(pDC, x, row.top - y1, x, row.bottom + y1, clr);
        } else {
            const int y = c.top - DpiScaleVertical(2);
            // The horizontal line starts past the gripper and text gap and ends 1 px beyond the
            // control. With a gripper width of 24 and a gap of 10, it starts 33 px right of
            // c.left.
            LineByColor(pDC, c.left + GetPopupBarGripperWidth(pBar) + m_nPopupTextGap - x1, y, c.right + x1, y, clr);
        }
    }
    // The drawing pass reports no size; the measuring pass above supplied it.
    return CSize(0, 0);
}

CRect CQTKVisualStudio2010Theme::GetCommandBarBorders(CQTKCommandBar* pBar)
{
    // Popups at the popup position get a 3 px border on every side, scaled; every other bar keeps
    // the base borders.
    if (pBar && pBar->GetType() == kPopupBar && pBar->GetPosition() == kPopupPosition)
        return CRect(DpiScaleHorizontal(3), DpiScaleVertical(3), DpiScaleHorizontal(3), DpiScaleVertical(3));
    return CQTKCommandBarsOffice2003Theme::GetCommandBarBorders(pBar);
}
