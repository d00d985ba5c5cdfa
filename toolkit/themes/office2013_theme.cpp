// The flat, style-driven look: its colours (state sets, theme keys, the colour table), the faces
// of bars, dock bars and the workspace, and the colours of text, glyphs and separators.
#include "toolkit/themes/office2013_theme.h"

#include "toolkit/base/draw_helpers.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/dock_bar.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/tabs_frames/command_bars_frame_hook.h"
#include "toolkit/themes/frame_ribbon_factory.h"
#include "toolkit/themes/gallery_paint_manager.h"
#include "toolkit/themes/message_bar_paint_manager.h"
#include "toolkit/themes/progress_paint_manager.h"
#include "toolkit/themes/scrollbar_paint_manager.h"
#include "toolkit/themes/slider_paint_manager.h"
#include "toolkit/themes/status_bar_paint_manager.h"

IMPLEMENT_DYNAMIC(CQTKCommandBarsOffice2013Theme, CQTKCommandBarsModernUITheme)

CQTKCommandBarsOffice2013Theme::CaptionControlQuery CQTKCommandBarsOffice2013Theme::s_pfnCaptionControl = nullptr;

namespace
{
// Control ids compared in the text and glyph colour methods below.
const int kMenuTitleCaption = 9249;
const int kChevron = 9148;
const int kChevronAddRemove = 9122;

// A null handle leaves the zero rectangle, so the fill methods then paint nothing.
CRect ClientRectOf(HWND hWnd)
{
    CRect rc(0, 0, 0, 0);
    if (hWnd)
        ::GetClientRect(hWnd, &rc);
    return rc;
}

// Puts COLORREF(-1) into both the standard and the custom value, so neither value keeps a colour.
void ResetColor(CQTKPaintManagerColor& clr)
{
    clr.SetStandardValue(COLORREF(-1));
    clr.SetCustomValue(COLORREF(-1));
}

// Copies the stored standard and custom values separately rather than the effective colour, so a
// custom override on the source stays an override on the target.
void CopyColor(CQTKPaintManagerColor& target, const CQTKPaintManagerColor& source)
{
    target.SetStandardValue(source.m_clrStandardValue);
    target.SetCustomValue(source.m_clrCustomValue);
}
}  // namespace

// The four frame colours hold COLORREF(-1) until RefreshMetrics reads them.
CQTKCommandBarsOffice2013Theme::CQTKCommandBarsOffice2013Theme()
    : m_clrActiveFontColor(COLORREF(-1)),
      m_clrInactiveFontColor(COLORREF(-1)),
      m_clrCaptionButtonHotBackgroundColor(COLORREF(-1)),
      m_clrCaptionButtonPressedBackgroundColor(COLORREF(-1))
{
    InstallFamilyMembers<CQTKProgressThemeOffice2013, CQTKSliderThemeOffice2013, CQTKMessageBarThemeOffice2013,
                         CQTKStatusBarThemeOffice2013, CQTKControlGalleryOffice2013Theme,
                         CQTKScrollBarThemeOffice2013>("CQTKFrameThemeOffice2013", "CQTKRibbonOffice2013Theme");
    // The face is set before UpdateFonts so the fonts built there use it.
    m_strFontFace = L"Segoe UI";
    UpdateFonts();
}

CQTKCommandBarsOffice2013Theme::~CQTKCommandBarsOffice2013Theme()
{
    ResetColor(m_clrBack);
    ResetColor(m_clrGlyph);
    ResetColor(m_clrGlyphHighlight);
    ResetColor(m_clrGlyphPushed);
    ResetColor(m_clrGlyphDisabled);
}

int CQTKCommandBarsOffice2013Theme::BaseTheme()
{
    return 12;
}

BOOL CQTKCommandBarsOffice2013Theme::IsExtendedStyle()
{
    return TRUE;
}

// ---- Colours ---------------------------------------------------------------------------------

void CQTKCommandBarsOffice2013Theme::RefreshMetrics()
{
    // Base refresh first, then the colour sets, then the keyed colours; UpdateColorTable runs last
    // because it copies from the sets and from m_grcWorkspace.clrDark, which are current only
    // after the steps above.
    CQTKCommandBarsModernUITheme::RefreshMetrics();

    m_csMenu.RefreshColors();
    m_csMenuTitleBar.RefreshColors();
    m_csRibbon.RefreshColors();
    m_csToolbar.RefreshColors();
    m_csCheckMark.RefreshColors();
    m_csComboBox.RefreshColors();
    m_csCheckBox.RefreshColors();

    // Each entry pairs a key with the colour it fills and an RGB value given alongside; the count
    // passed below comes from the array size, so adding a key needs no other change.
    const QTKColorSetKey keys[] = {
        {L"Back", &m_clrBack, RGB(255, 255, 255)},
        {L"WorkspaceDark", &m_grcWorkspace.clrDark, RGB(240, 240, 240)},
        {L"WorkspaceLight", &m_grcWorkspace.clrLight, RGB(255, 255, 255)},
        {L"Glyph", &m_clrGlyph, RGB(119, 119, 119)},
        {L"GlyphHighlight", &m_clrGlyphHighlight, RGB(68, 68, 68)},
        {L"GlyphPushed", &m_clrGlyphPushed, RGB(68, 68, 68)},
        {L"GlyphDisabled", &m_clrGlyphDisabled, RGB(177, 177, 177)},
        {L"EditText", &m_clrEditTextColor, RGB(0, 0, 0)},
        {L"EditTextHighlight", &m_clrEditTextHighlightColor, RGB(0, 0, 0)},
        {L"EditTextDisabled", &m_clrEditTextDisabledColor, RGB(152, 152, 152)},
    };
    QTKReadColorSetKeys(L"CommandBars", keys, static_cast<int>(sizeof(keys) / sizeof(keys[0])));
    const QTKColorSetKey caption[] = {
        {L"GripperFloating", &m_clrCaptionBackColor, RGB(255, 255, 255)},
        {L"GripperFloatingText", &m_clrCaptionTextColor, RGB(68, 68, 68)},
    };
    // The count 2 is written out, so it must change with the caption array.
    QTKReadColorSetKeys(L"CommandBars.Toolbar", caption, 2);

    // Frame caption colours come from the CommandBars.Frame section, each with the RGB value
    // passed as its default.
    m_clrActiveFontColor = GetResourceImagesColor(L"CommandBars.Frame", L"ActiveFontColor", RGB(38, 38, 38));
    m_clrInactiveFontColor = GetResourceImagesColor(L"CommandBars.Frame", L"InactiveFontColor", RGB(38, 38, 38));
    m_clrCaptionButtonHotBackgroundColor =
        GetResourceImagesColor(L"CommandBars.Frame", L"CaptionButtonHotBackgroundColor", RGB(255, 255, 255));
    m_clrCaptionButtonPressedBackgroundColor =
        GetResourceImagesColor(L"CommandBars.Frame", L"CaptionButtonPressedBackgroundColor", RGB(255, 255, 255));

    UpdateColorTable();
}

// Copies colour-set values into colour-table slots so code that reads slots by number sees this
// look's colours; several slots share one source, for example 15, 30, 51, 55 and 56 all take the
// toolbar's ButtonBack, and a slot listed twice would keep its later row.
void CQTKCommandBarsOffice2013Theme::UpdateColorTable()
{
    struct Row
    {
        int nIndex;
        const CQTKPaintManagerColor* pSource;
    };
    const CQTKColorSetStateToolbar& tb = m_csToolbar;
    const Row rows[] = {
        {5, &m_csComboBox.ComboBoxBack},
        {15, &tb.ButtonBack}, {30, &tb.ButtonBack}, {51, &tb.ButtonBack}, {55, &tb.ButtonBack}, {56, &tb.ButtonBack},
        {12, &m_grcWorkspace.clrDark},
        {31, &tb.ButtonBackHighlight},
        {32, &tb.ButtonBorderCheckedHighlight},
        {33, &tb.ButtonBackPushed},
        {35, &tb.ButtonTextDisabled}, {60, &tb.ButtonTextDisabled},
        {36, &tb.ButtonBackChecked},
        {37, &tb.ButtonBorderChecked},
        {38, &tb.Gripper},
        {39, &tb.Separator.clrDark}, {52, &tb.Separator.clrDark},
        {40, &tb.DisabledIcon},
        {41, &m_csMenu.Back},
        {43, &m_csMenu.Border},
        {44, &m_csMenu.ButtonText},
        {45, &tb.ButtonTextChecked},
        {46, &tb.ButtonText},
        {47, &tb.ButtonTextPushed},
        {48, &m_csRibbon.TabBackInactive},
        {49, &m_csRibbon.TabTextInactive},
        {50, &tb.ButtonBorderPushed},
        {53, &m_csComboBox.ComboBoxBorder},
        {54, &tb.BorderEdit}, {57, &tb.BorderEdit}, {61, &tb.BorderEdit},
    };
    for (const Row& row : rows)
        CopyColor(m_colors[row.nIndex], *row.pSource);
}

// Bar types 0 and 1 share the toolbar set, 2 gets the menu set and 3 the ribbon set; any other
// type gives null, which callers must check.
CQTKColorSetStateButton* CQTKCommandBarsOffice2013Theme::GetColorSetOfBarType(int nBarType)
{
    switch (nBarType) {
    case 0:
    case 1:
        return &m_csToolbar;
    case 2:
        return &m_csMenu;
    case 3:
        return &m_csRibbon;
    default:
        return nullptr;
    }
}

// False with no command bars, no frame hook or an inactive hook, so the menu title caption then
// takes its inactive colours.
BOOL CQTKCommandBarsOffice2013Theme::IsFrameActive(CQTKCommandBars* pCommandBars)
{
    return pCommandBars && pCommandBars->FrameHook && pCommandBars->FrameHook->IsActive();
}

// s_pfnCaptionControl starts null; until it is assigned, no control counts as a caption control.
BOOL CQTKCommandBarsOffice2013Theme::IsCaptionControl(CQTKControl* pControl)
{
    return pControl && s_pfnCaptionControl && s_pfnCaptionControl(pControl);
}

// Bars are redrawn only when the ribbon library accepts the value; a null pCommandBars returns
// FALSE without asking it.
BOOL CQTKCommandBarsOffice2013Theme::SetRibbonBackImage(CQTKCommandBars* pCommandBars, int nValue)
{
    // Only the flat ribbon looks keep a background picture; the ribbon library answers for them.
    if (!pCommandBars || !QTKSetRibbonBackImage(GetRibbonPaintManager(), nValue))
        return FALSE;
    pCommandBars->RedrawAllBars();
    return TRUE;
}

// ---- Text, glyph, separator and check-box colours --------------------------------------------

COLORREF CQTKCommandBarsOffice2013Theme::GetRectangleTextColor(BOOL bSelected, BOOL bPressed, BOOL bEnabled,
                                                               BOOL bChecked, BOOL bPopuped, int nBarType,
                                                               int nBarPosition)
{
    // Popup bars use the menu set directly: disabled, else highlighted when selected, else plain,
    // ignoring the checked, pressed and popuped flags.
    if (nBarType == qtkBarTypePopup) {
        if (!bEnabled)
            return m_csMenu.ButtonTextDisabled;
        return bSelected ? m_csMenu.ButtonTextHighlight : m_csMenu.ButtonText;
    }
    CQTKColorSetStateButton* set = nullptr;
    switch (nBarType) {
    case 0:
        set = &m_csMenu;
        break;
    case 1:
        set = &m_csToolbar;
        break;
    case 3:
        set = &m_csRibbon;
        break;
    default:
        // No set reads other bar types; the toolbar's text keeps them legible.
        set = &m_csToolbar;
        break;
    }
    // The tests run in order, so an earlier state wins: disabled beats popuped, and a checked
    // control that is neither selected nor pressed keeps its checked colour.
    if (!bEnabled)
        return set->ButtonTextDisabled;
    if (bPopuped)
        return set->ButtonTextPushed;
    if (bChecked && !bSelected && !bPressed)
        return set->ButtonTextChecked;
    // bPressed is read as a state number here: values 2 and 3 pick the pushed colour even when the
    // control is not checked.
    if (bPressed == 2 || bPressed == 3)
        return set->ButtonTextPushed;
    // For example, checked with bPressed 1 and not selected skips the checked and state-number
    // tests and lands here on the pushed colour.
    if (bChecked && bPressed)
        return set->ButtonTextPushed;
    if (bSelected || bPressed)
        return set->ButtonTextHighlight;
    // The resting colour depends on bar position, not on the set chosen above: popup position
    // gives the menu text, any other the toolbar text, even for the ribbon set.
    return nBarPosition == qtkBarPopup ? m_csMenu.ButtonText : m_csToolbar.ButtonText;
}

// Tested in order: the menu title caption follows frame activity, caption controls follow their
// enabled state, an inactive-tab control that is neither selected nor open uses the ribbon's
// inactive tab text, and everything else falls back to the base look.
COLORREF CQTKCommandBarsOffice2013Theme::GetControlTextColor(CQTKControl* pControl)
{
    if (pControl->GetID() == kMenuTitleCaption)
        return IsFrameActive(pControl->GetCommandBars()) ? m_csMenuTitleBar.Text : m_csMenuTitleBar.TextInactive;
    if (IsCaptionControl(pControl))
        return pControl->ResolveEnabled() ? m_clrActiveFontColor : m_clrInactiveFontColor;
    if ((pControl->GetFlags() & qtkFlagTextInactiveTab) && !pControl->GetSelected() && !pControl->IsPopupOpen())
        return m_csRibbon.TabTextInactive;
    return CQTKCommandBarsModernUITheme::GetControlTextColor(pControl);
}

// Only the menu title caption gets a back colour, chosen by frame activity; every other control
// gets COLORREF(-1).
COLORREF CQTKCommandBarsOffice2013Theme::GetControlTextColorOverride(CQTKControl* pControl)
{
    if (pControl->GetID() != kMenuTitleCaption)
        return COLORREF(-1);
    return IsFrameActive(pControl->GetCommandBars()) ? m_csMenuTitleBar.TextBack : m_csMenuTitleBar.TextBackInactive;
}

COLORREF CQTKCommandBarsOffice2013Theme::GetControlGlyphColor(CQTKControl* pControl)
{
    if (IsCaptionControl(pControl))
        return pControl->ResolveEnabled() ? m_clrActiveFontColor : m_clrInactiveFontColor;
    const BOOL bSelected = pControl->GetSelected() != 0;
    const BOOL bOpen = pControl->IsPopupOpen();
    // An inactive-tab control keeps the tab text colour even when disabled, because this test
    // comes before the enabled one.
    if ((pControl->GetFlags() & qtkFlagTextInactiveTab) && !bOpen && !bSelected)
        return m_csRibbon.TabTextInactive;
    if (!pControl->ResolveEnabled())
        return m_clrGlyphDisabled;
    CQTKCommandBar* parent = pControl->GetParent();
    if (parent && parent->GetType() == qtkBarTypePopup)
        return bSelected ? m_clrGlyphHighlight : m_clrGlyph;
    if (!pControl->GetPressed() && !bOpen)
        return bSelected ? m_clrGlyphHighlight : m_clrGlyph;
    const int id = pControl->GetID();
    // A pressed or open chevron keeps the highlight colour instead of the pushed one.
    return id == kChevron || id == kChevronAddRemove ? m_clrGlyphHighlight : m_clrGlyphPushed;
}

// The set's runtime class is checked before its separator is read; a null control, a bar of
// another type or a set of another class yields pure red.
COLORREF CQTKCommandBarsOffice2013Theme::GetSeparatorColor(CQTKControl* pControl, BOOL bDark)
{
    CQTKCommandBar* parent = pControl ? pControl->GetParent() : nullptr;
    const int nBarType = parent ? parent->GetType() : -1;
    const CQTKPaintManagerColorGradient* separator = nullptr;
    if (nBarType == 2 && m_csMenu.IsKindOf(RUNTIME_CLASS(CQTKColorSetStateMenu)))
        separator = &m_csMenu.Separator;
    else if ((nBarType == 0 || nBarType == 1 || nBarType == 3) &&
             m_csToolbar.IsKindOf(RUNTIME_CLASS(CQTKColorSetStateToolbar)))
        separator = &m_csToolbar.Separator;
    if (!separator)
        return RGB(255, 0, 0);
    return bDark ? separator->clrDark : separator->clrLight;
}

// Disabled wins over everything; selected and pressed together give the pushed colours, neither
// gives the resting ones, and exactly one, for example selected without a press, gives the
// highlight colours.
void CQTKCommandBarsOffice2013Theme::GetCheckBoxColors(COLORREF& clrMark, COLORREF& clrBack, COLORREF& clrBorder,
                                                       BOOL bSelected, BOOL bPressed, BOOL bEnabled)
{
    const CQTKColorSetStateCheckBox& cb = m_csCheckBox;
    if (!bEnabled) {
        clrMark = cb.MarkDisabled, clrBack = cb.BackDisabled, clrBorder = cb.BorderDisabled;
    } else if (bSelected && bPressed) {
        clrMark = cb.MarkPushed, clrBack = cb.BackPushed, clrBorder = cb.BorderPushed;
    } else if (!bSelected && !bPressed) {
        clrMark = cb.Mark, clrBack = cb.Back, clrBorder = cb.Border;
    } else {
        clrMark = cb.MarkHighlight, clrBack = cb.BackHighlight, clrBorder = cb.BorderHighlight;
    }
}

// Only control types 5 and 6 use the combo-box set; every other type takes the base look's colour.
COLORREF CQTKCommandBarsOffice2013Theme::GetControlEditBackColor(CQTKControl* pControl)
{
    const int type = pControl->GetType();
    if (type != 5 && type != 6)
        return CQTKCommandBarsModernUITheme::GetControlEditBackColor(pControl);
    if (!pControl->ResolveEnabled())
        return m_csComboBox.ComboBoxBackDisabled;
    // A combo box's list is open exactly while its popup is.
    if (type == 5 && pControl->IsPopupOpen())
        return m_csComboBox.ComboBoxBackDropped;
    if (pControl->GetSelected())
        return m_csComboBox.ComboBoxBackHighlight;
    return m_csComboBox.ComboBoxBack;
}

// ---- Faces -----------------------------------------------------------------------------------

void CQTKCommandBarsOffice2013Theme::FillPopupJoin(CDC* pDC, CQTKCommandBar* pBar, COLORREF clr,
                                                   BOOL bOnlyFromMenuBar)
{
    // Fills the area PopupJoinRect computes between a popup and the control that opened it;
    // nothing is drawn when the owner's bar is missing, has no window or is itself a popup, and
    // with bOnlyFromMenuBar only owner bars of type 0 qualify.
    CQTKControl* owner = PopupBarFactsOf(pBar).pOwner;
    CQTKCommandBar* ownerBar = owner ? owner->GetParent() : nullptr;
    if (!ownerBar || !ownerBar->GetSafeHwnd() || ownerBar->GetPosition() == qtkBarPopup)
        return;
    if (bOnlyFromMenuBar && ownerBar->GetType() != 0)
        return;
    // The owner rectangle is mapped to screen coordinates as its two corner points, matching the
    // popup's window rectangle and client origin, which are also in screen coordinates.
    CRect ownerRect = owner->GetRect();
    ::MapWindowPoints(ownerBar->GetSafeHwnd(), HWND_DESKTOP, reinterpret_cast<POINT*>(&ownerRect), 2);
    CRect window;
    ::GetWindowRect(pBar->GetSafeHwnd(), &window);
    POINT origin = {0, 0};
    ::ClientToScreen(pBar->GetSafeHwnd(), &origin);
    const CRect join = PopupJoinRect(ownerRect, window, CPoint(origin.x, origin.y));
    if (!join.IsRectEmpty())
        pDC->FillSolidRect(join, clr);
}

// Floating bars get the toolbar edge border and button back, popups the menu border and back plus
// the join to a menu-bar owner, and docked bars a borderless m_clrBack face when flat or the
// toolbar border and back otherwise.
void CQTKCommandBarsOffice2013Theme::FillCommandBarEntry(CDC* pDC, CQTKCommandBar* pBar)
{
    const CRect client = ClientRectOf(pBar->GetSafeHwnd());
    switch (pBar->GetPosition()) {
    case qtkBarFloating:
        RectangleByColor(pDC, client, m_csToolbar.BorderEdit, m_csToolbar.ButtonBack);
        return;
    case qtkBarPopup:
        RectangleByColor(pDC, client, m_csMenu.Border, m_csMenu.Back);
        FillPopupJoin(pDC, pBar, m_csMenu.Back, TRUE);
        return;
    default:
        break;
    }
    if (IsFlatCommandBar(pBar))
        RectangleByColor(pDC, client, COLORREF(-1), m_clrBack);
    else
        RectangleByColor(pDC, client, m_csToolbar.Border, m_csToolbar.Back);
}

// Dock bars take the same m_clrBack as flat bars, so a flat bar and its dock area share one
// colour.
void CQTKCommandBarsOffice2013Theme::FillDockBar(CDC* pDC, CQTKDockBar* pDockBar)
{
    pDC->FillSolidRect(ClientRectOf(pDockBar->GetSafeHwnd()), m_clrBack);
}

void CQTKCommandBarsOffice2013Theme::FillWorkspace(CDC* pDC, CRect rc, CRect /*rcExclude*/)
{
    // rcExclude is ignored, so the whole rectangle gets the light-to-dark workspace gradient.
    CQTKDrawHelpers::FillGradientColors(pDC, &rc, m_grcWorkspace.clrLight, m_grcWorkspace.clrDark, FALSE);
}

void CQTKCommandBarsOffice2013Theme::FillPopupIconColumn(CDC* pDC, int x, int y, int cx, int cy, BOOL /*bExpanded*/)
{
    // The icon column uses the menu set's Gripper colour whether or not the menu is expanded.
    pDC->FillSolidRect(x, y, cx, cy, m_csMenu.Gripper);
}
