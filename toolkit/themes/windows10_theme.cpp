// The Windows 10 and Windows 11 looks.
#include "toolkit/themes/windows10_theme.h"

#include "toolkit/base/accent_color_provider.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/dock_bar.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/tabs_frames/frame_paint_manager.h"
#include "toolkit/themes/gallery_paint_manager.h"
#include "toolkit/themes/message_bar_paint_manager.h"
#include "toolkit/themes/progress_paint_manager.h"
#include "toolkit/themes/scrollbar_paint_manager.h"
#include "toolkit/themes/slider_paint_manager.h"
#include "toolkit/themes/status_bar_paint_manager.h"

// Windows 10 records Office 2013 as its base and Windows 11 records Windows 10, so
// IsKindOf(Windows 10) holds for Windows 11 instances.
IMPLEMENT_DYNAMIC(CQTKCommandBarsNativeWindows10Theme, CQTKCommandBarsOffice2013Theme)
IMPLEMENT_DYNAMIC(CQTKCommandBarsNativeWindows11Theme, CQTKCommandBarsNativeWindows10Theme)

namespace
{
// Command ids compared with GetID() in GetControlTextColor and DrawCustomControlBackground.
const int kChevron = 9148;
const int kChevronAddRemove = 9122;
const int kFloatingClose = 9149;
// All-ones colour meaning "no colour". GetAccentColor returns it when there is no single accent,
// and the drawing calls receive it for a border or fill part to skip.
const COLORREF kNone = COLORREF(-1);

// A null handle yields an empty rectangle, so callers can measure and fill without checking the
// window.
CRect ClientRectOf(HWND hWnd)
{
    CRect rc(0, 0, 0, 0);
    if (hWnd)
        ::GetClientRect(hWnd, &rc);
    return rc;
}

// The frame theme's accent, reached through the provider interface its classes implement.
IQTKPaintManagerCustomAccentColorProvider* AccentProviderOf(CQTKFramePaintManager* pFrame)
{
    // Yields null when the frame manager is null or does not implement the interface; callers then
    // skip the frame.
    return dynamic_cast<IQTKPaintManagerCustomAccentColorProvider*>(pFrame);
}
}  // namespace

// Installs the Windows 10 members and names the frame and ribbon classes. UpdateFonts comes after
// the face is set so the fonts are rebuilt with Segoe UI.
CQTKCommandBarsNativeWindows10Theme::CQTKCommandBarsNativeWindows10Theme()
{
    InstallFamilyMembers<CQTKProgressThemeNativeWindows10, CQTKSliderThemeNativeWindows10,
                         CQTKMessageBarThemeNativeWindows10, CQTKStatusBarThemeNativeWindows10,
                         CQTKControlGalleryNativeWindows10Theme, CQTKScrollBarThemeNativeWindows10>(
        "CQTKFrameThemeNativeWindows10", "CQTKRibbonThemeNativeWindows10");
    m_strFontFace = L"Segoe UI";
    UpdateFonts();
}

// Leaves the family empty so a derived constructor installs its own.
CQTKCommandBarsNativeWindows10Theme::CQTKCommandBarsNativeWindows10Theme(NoFamilyMembers) {}

CQTKCommandBarsNativeWindows10Theme::~CQTKCommandBarsNativeWindows10Theme() {}

CQTKStatusBarThemeNativeWindows10* CQTKCommandBarsNativeWindows10Theme::AccentStatusBar()
{
    // Null when there is no status bar manager, or when its run-time class is not, and does not
    // derive from, the Windows 10 status bar theme.
    if (!m_pStatusBarPaintManager || !m_pStatusBarPaintManager->IsKindOf(RUNTIME_CLASS(CQTKStatusBarThemeNativeWindows10)))
        return nullptr;
    return static_cast<CQTKStatusBarThemeNativeWindows10*>(m_pStatusBarPaintManager);
}

// Sets the frame accent and the status bar background to one colour. A missing side is skipped
// silently.
void CQTKCommandBarsNativeWindows10Theme::SetAccentColor(COLORREF clr)
{
    if (IQTKPaintManagerCustomAccentColorProvider* provider = AccentProviderOf(m_pFramePaintManager))
        provider->SetCustomAccentColor(clr);
    if (CQTKStatusBarThemeNativeWindows10* statusBar = AccentStatusBar())
        statusBar->SetBackgroundColor(clr);
}

// Reports an accent only when both sides exist and agree. If the status bar's uniform colour
// differs from the frame's custom accent, or either side is missing, the result is kNone.
COLORREF CQTKCommandBarsNativeWindows10Theme::GetAccentColor()
{
    IQTKPaintManagerCustomAccentColorProvider* provider = AccentProviderOf(m_pFramePaintManager);
    CQTKStatusBarThemeNativeWindows10* statusBar = AccentStatusBar();
    if (!provider || !statusBar)
        return kNone;
    const COLORREF accent = provider->GetCustomAccentColor();
    return accent == statusBar->GetUniformColor() ? accent : kNone;
}

void CQTKCommandBarsNativeWindows10Theme::DrawCheckMarkBox(CDC* pDC, CRect rc, COLORREF clrBorder, COLORREF clrFill)
{
    CheckMarkBoxByColor(pDC, rc, clrBorder, clrFill);
}

BOOL CQTKCommandBarsNativeWindows10Theme::Windows10LookOf(int nSelected, int nPressed, BOOL bEnabled, int nChecked,
                                                          BOOL bPopuped, int nBarType, RectangleLook* pLook)
{
    // Starts from the shared state rule; FALSE there means nothing is drawn for this state.
    if (!RectangleLookOf(nSelected, nPressed, bEnabled, nChecked, bPopuped, nBarType, pLook))
        return FALSE;
    // An open popup of a toolbar shows as pushed rather than checked; the menu bar's joins its menu.
    if (bEnabled && bPopuped && nBarType != 0) {
        CQTKColorSetStateButton* s = GetColorSetOfBarType(nBarType);
        pLook->border = s->ButtonBorderPushed;
        pLook->fill = s->ButtonBackPushed;
    }
    return TRUE;
}

// The bar position plays no part; the look alone decides.
void CQTKCommandBarsNativeWindows10Theme::DrawRectangle(CDC* pDC, CRect rc, BOOL bSelected, BOOL bPressed,
                                                        BOOL bEnabled, BOOL bChecked, BOOL bPopuped, int nBarType,
                                                        int /*nBarPosition*/)
{
    RectangleLook look;
    if (Windows10LookOf(bSelected, bPressed, bEnabled, bChecked, bPopuped, nBarType, &look))
        DrawRectangleLook(pDC, rc, look);
}

void CQTKCommandBarsNativeWindows10Theme::DrawPopupRectangle(CDC* pDC, CRect rc, BOOL bEnabled, BOOL bSelected,
                                                             BOOL bPressed, BOOL bChecked, int nBarType)
{
    // Popup items use their own colours unless pressed without hover. For example, enabled,
    // selected and pressed gives the toolbar pushed pair. Enabled and idle gives the combo-box
    // back with no border. Pressed but not selected falls through below.
    if (nBarType == qtkBarTypePopup && (bSelected || !bPressed)) {
        if (!bEnabled)
            RectangleByColor(pDC, rc, kNone, m_csComboBox.ComboBoxBackDisabled);
        else if (bSelected && bPressed)
            RectangleByColor(pDC, rc, m_csToolbar.ButtonBorderPushed, m_csToolbar.ButtonBackPushed);
        else if (bSelected)
            RectangleByColor(pDC, rc, m_csToolbar.ButtonBorderHighlight, m_csToolbar.ButtonBackHighlight);
        else
            RectangleByColor(pDC, rc, kNone, m_csComboBox.ComboBoxBack);
        return;
    }
    // bPopuped is forced FALSE so the pushed-look override in Windows10LookOf cannot apply here.
    DrawRectangle(pDC, rc, bSelected, bPressed, bEnabled, bChecked, FALSE, nBarType, qtkBarPopup);
}

void CQTKCommandBarsNativeWindows10Theme::DrawSplitButtonFrame(CDC* pDC, CQTKControl* pControl, CRect rc)
{
    // Split buttons of this style keep the Office XP frame entirely.
    if (pControl->ResolveStyle() == qtkButtonIconAndCaptionBelow) {
        CQTKCommandBarsOfficeXPTheme::DrawSplitButtonFrame(pDC, pControl, rc);
        return;
    }
    CQTKCommandBar* bar = pControl->GetParent();
    const int enabledValue = pControl->ResolveEnabled();
    // Values 0 and 4 count as disabled for the rectangle and divider, but the glyph receives the
    // raw value.
    const BOOL enabled = enabledValue != 0 && enabledValue != 4;
    const int selected = pControl->GetSelected();
    const int pressed = pControl->GetPressed();
    const int checked = pControl->ResolveChecked();
    const BOOL open = pControl->IsPopupOpen();
    // A control with no parent bar is drawn as if on a normal top-docked bar.
    DrawRectangle(pDC, rc, selected, pressed, enabled, checked, open, bar ? bar->GetType() : qtkBarTypeNormal,
                  bar ? bar->GetPosition() : qtkBarTop);
    // A divider appears only while a checked button is hovered, not pressed and not open. It sits
    // one pixel left of the drop-down part: with rc.right 100 and width 12, x is 87.
    if (enabled && selected && checked && !pressed && !open) {
        const int x = rc.right - m_nSplitDropDownWidth - 1;
        DrawVerticalLine(pDC, x, rc.top, rc.bottom, m_csToolbar.ButtonBorderCheckedHighlight);
    }
    // Centres the arrow in the drop-down part: with rc.right 100 and width 12, x is 94.
    DrawDropDownGlyph(pDC, pControl, CPoint(rc.right - m_nSplitDropDownWidth / 2, rc.CenterPoint().y), selected, open,
                      enabledValue, FALSE);
}

CSize CQTKCommandBarsNativeWindows10Theme::DrawControlComboBox(CDC* pDC, CQTKControlComboBox* pComboBox, BOOL bDraw)
{
    // The base paint manager measures and draws; the field is drawn over it, and the size is
    // unchanged.
    const CSize size = CQTKPaintManager::DrawControlComboBox(pDC, pComboBox, bDraw);
    if (bDraw)
        DrawComboBoxFieldOf(pDC, pComboBox, FALSE);
    return size;
}

COLORREF CQTKCommandBarsNativeWindows10Theme::GetControlTextColor(CQTKControl* pControl)
{
    const int id = pControl->GetID();
    // Chevrons take the highlight text colour while open or hovered; the floating close button
    // takes the pushed colour while pressed.
    if ((id == kChevron || id == kChevronAddRemove) && (pControl->IsPopupOpen() || pControl->GetSelected()))
        return m_csToolbar.ButtonTextHighlight;
    if (id == kFloatingClose && pControl->GetPressed())
        return m_csToolbar.ButtonTextPushed;
    return CQTKCommandBarsOffice2013Theme::GetControlTextColor(pControl);
}

CSize CQTKCommandBarsNativeWindows10Theme::DrawCommandBarGripper(CDC* pDC, CQTKCommandBar* pBar, BOOL bDraw)
{
    const int position = pBar->GetPosition();
    // Only top and bottom bars get the dotted gripper; other positions use the Office XP one.
    if (position != qtkBarTop && position != qtkBarBottom)
        return CQTKCommandBarsOfficeXPTheme::DrawCommandBarGripper(pDC, pBar, bDraw);
    if (bDraw) {
        const CRect c = ClientRectOf(pBar->GetSafeHwnd());
        const COLORREF clr = LookupColor(38);
        const int x = DpiScaleHorizontal(1), y = DpiScaleVertical(1);
        // Three dotted columns at scaled x offsets 10, 12 and 14. The middle one starts and ends 2
        // pixels further in, which staggers its dots against its neighbours. The width of 20 is
        // returned whether or not anything is drawn.
        DrawDottedLine(pDC, c.left + 10 * x, c.top + 5 * y, c.bottom - 3 * y, clr, TRUE);
        DrawDottedLine(pDC, c.left + 12 * x, c.top + 7 * y, c.bottom - 5 * y, clr, TRUE);
        DrawDottedLine(pDC, c.left + 14 * x, c.top + 5 * y, c.bottom - 3 * y, clr, TRUE);
    }
    return CSize(DpiScaleHorizontal(20), 0);
}

void CQTKCommandBarsNativeWindows10Theme::DrawControlImageFrame(CDC* pDC, CRect rc, BOOL bSelected, BOOL bPressed,
                                                                BOOL bEnabled, BOOL bChecked, BOOL bPopuped,
                                                                int nBarType, int nBarPosition, int nSpare)
{
    // Unchecked frames, and any call with nSpare set, use the ordinary state rectangle.
    if (!bChecked || nSpare) {
        DrawRectangle(pDC, rc, bSelected, bPressed, bEnabled, bChecked, bPopuped, nBarType, nBarPosition);
        return;
    }
    // The checked box is grown one pixel on every side, so a 16 by 16 frame becomes 18 by 18.
    rc.InflateRect(1, 1);
    const CQTKColorSetStateCheckMark& cm = m_csCheckMark;
    // States are tried in order: disabled, pressed with hover, hover, then idle. A checked frame
    // pressed without hover draws nothing.
    if (!bEnabled)
        DrawCheckMarkBox(pDC, rc, cm.CheckMarkDisabled, cm.CheckMarkBackDisabled);
    else if (bSelected && bPressed)
        DrawCheckMarkBox(pDC, rc, cm.CheckMarkPushed, cm.CheckMarkBackPushed);
    else if (bSelected)
        DrawCheckMarkBox(pDC, rc, cm.CheckMarkHighlight, cm.CheckMarkBackHighlight);
    else if (!bPressed)
        DrawCheckMarkBox(pDC, rc, cm.CheckMark, cm.CheckMarkBack);
}

// ---- Windows 11 --------------------------------------------------------------------------------

CQTKCommandBarsNativeWindows11Theme::CQTKCommandBarsNativeWindows11Theme()
    : CQTKCommandBarsNativeWindows10Theme(NoFamilyMembers())
{
    // Built on the empty constructor so the Windows 10 family is never installed before this one.
    InstallFamilyMembers<CQTKProgressThemeNativeWindows11, CQTKSliderThemeNativeWindows11,
                         CQTKMessageBarThemeNativeWindows11, CQTKStatusBarThemeNativeWindows11,
                         CQTKControlGalleryNativeWindows11Theme, CQTKScrollBarThemeNativeWindows11>(
        "CQTKFrameThemeNativeWindows11", "CQTKRibbonThemeNativeWindows11");
    m_strFontFace = L"Segoe UI";
    UpdateFonts();
}

CQTKCommandBarsNativeWindows11Theme::~CQTKCommandBarsNativeWindows11Theme() {}

void CQTKCommandBarsNativeWindows11Theme::RefreshMetrics()
{
    CQTKCommandBarsNativeWindows10Theme::RefreshMetrics();
    // Runs after the base refresh so the base cannot overwrite these two backgrounds. Each is read
    // from the CommandBars resource colours, with the RGB argument as default.
    m_clrActiveBack.SetStandardValue(GetResourceImagesColor(L"CommandBars", L"ActiveBack", RGB(239, 244, 249)));
    m_clrInactiveBack.SetStandardValue(GetResourceImagesColor(L"CommandBars", L"InactiveBack", RGB(243, 243, 243)));
}

void CQTKCommandBarsNativeWindows11Theme::DrawRectangle(CDC* pDC, CRect rc, BOOL bSelected, BOOL bPressed,
                                                        BOOL bEnabled, BOOL bChecked, BOOL bPopuped, int nBarType,
                                                        int /*nBarPosition*/)
{
    RectangleLook look;
    if (!Windows10LookOf(bSelected, bPressed, bEnabled, bChecked, bPopuped, nBarType, &look))
        return;
    // Looks with an inner fill keep the square Windows 10 drawing; all others are rounded.
    if (look.bInnerFill) {
        DrawRectangleLook(pDC, rc, look);
        return;
    }
    // A rounded shape with no colour of its own takes the other one, as a plain rectangle would
    // leave that part out.
    const COLORREF pen = look.border != kNone ? look.border : look.fill;
    // For a border-only look, the stock null brush leaves the inside unpainted. The corner size
    // matches GetRoundedCornerSize. The old pen is selected back before the local pen is destroyed
    // at the end of scope.
    if (look.fill == kNone) {
        CBrush* old = static_cast<CBrush*>(pDC->SelectStockObject(NULL_BRUSH));
        CPen border;
        border.CreatePen(PS_SOLID, 1, pen);
        CPen* oldPen = pDC->SelectObject(&border);
        pDC->RoundRect(rc.left, rc.top, rc.right, rc.bottom, DpiScaleHorizontal(8), DpiScaleVertical(8));
        pDC->SelectObject(oldPen);
        pDC->SelectObject(old);
        return;
    }
    RoundRectangle(pDC, rc, pen, look.fill);
}

void CQTKCommandBarsNativeWindows11Theme::FillCommandBarEntry(CDC* pDC, CQTKCommandBar* pBar)
{
    // Floating and popup bars ignore whether the frame is active.
    const CRect client = ClientRectOf(pBar->GetSafeHwnd());
    const BOOL active = IsFrameActive(pBar->FindCommandBars());
    switch (pBar->GetPosition()) {
    case qtkBarFloating:
        RectangleByColor(pDC, client, m_csToolbar.BorderEdit, m_csToolbar.ButtonBack);
        return;
    case qtkBarPopup:
        RoundRectangle(pDC, client, m_csMenu.Border, m_csMenu.Back);
        FillPopupJoin(pDC, pBar, m_csMenu.Back, TRUE);
        return;
    default:
        break;
    }
    // Flat bars use the same two backgrounds as FillDockBar, so they blend into the dock area.
    if (IsFlatCommandBar(pBar))
        pDC->FillSolidRect(client, active ? m_clrActiveBack : m_clrInactiveBack);
    else if (active)
        RectangleByColor(pDC, client, m_csToolbar.ActiveBorder, m_csToolbar.ActiveBack);
    else
        RectangleByColor(pDC, client, m_csToolbar.InactiveBorder, m_csToolbar.InactiveBack);
}

void CQTKCommandBarsNativeWindows11Theme::FillDockBar(CDC* pDC, CQTKDockBar* pDockBar)
{
    // Chooses the active or inactive background set in RefreshMetrics by the frame's state.
    pDC->FillSolidRect(ClientRectOf(pDockBar->GetSafeHwnd()),
                       IsFrameActive(pDockBar->GetCommandBars()) ? m_clrActiveBack : m_clrInactiveBack);
}

BOOL CQTKCommandBarsNativeWindows11Theme::DrawCustomControlBackground(CDC* pDC, CQTKControl* pControl)
{
    // An idle chevron is painted over with its bar's background so it disappears. The command bars
    // come from the parent bar when there is one, otherwise from the control. Open or hovered
    // chevrons fall through to the base.
    if (pControl->GetID() == kChevron && !pControl->IsPopupOpen() && !pControl->GetSelected()) {
        CQTKCommandBar* bar = pControl->GetParent();
        const BOOL active = IsFrameActive(bar ? bar->FindCommandBars() : pControl->GetCommandBars());
        const COLORREF clr = active ? m_csToolbar.ActiveBack : m_csToolbar.InactiveBack;
        RectangleByColor(pDC, pControl->GetRect(), clr, clr);
        return TRUE;
    }
    return CQTKCommandBarsNativeWindows10Theme::DrawCustomControlBackground(pDC, pControl);
}

CRect CQTKCommandBarsNativeWindows11Theme::GetCommandBarBorders(CQTKCommandBar* pBar)
{
    // Normal bars get scaled padding of 8 left, 8 top, 6 right and 8 bottom; other bar types keep
    // the base borders.
    if (pBar && pBar->GetType() == qtkBarTypeNormal)
        return CRect(DpiScaleHorizontal(8), DpiScaleVertical(8), DpiScaleHorizontal(6), DpiScaleVertical(8));
    return CQTKCommandBarsNativeWindows10Theme::GetCommandBarBorders(pBar);
}

BOOL CQTKCommandBarsNativeWindows11Theme::GetRoundedCornerSize(CSize& sz)
{
    // Matches the 8-pixel scaled corner used by RoundRect in DrawRectangle; always reports rounded
    // corners.
    sz = CSize(DpiScaleHorizontal(8), DpiScaleVertical(8));
    return TRUE;
}
