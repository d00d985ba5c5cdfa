// The ribbon-image look: construction, refresh, the image helpers, the state rules and the state
// rectangles. Bars, marks and glyphs are in ribbon_theme_bars.cpp, fields and split buttons in
// ribbon_theme_controls.cpp, key tips and the status-bar parts in ribbon_theme_status.cpp.
#include "toolkit/themes/ribbon_theme.h"

#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/module_handles.h"
#include "toolkit/base/shadow_manager.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/tabs_frames/command_bars_frame_hook.h"
#include "toolkit/tabs_frames/frame_paint_manager.h"
#include "toolkit/themes/frame_ribbon_factory.h"

// Registers the class with the MFC runtime-class system as derived from CQTKResourceTheme, so
// IsKindOf tests against the resource look also match this look.
IMPLEMENT_DYNAMIC(CQTKRibbonTheme, CQTKResourceTheme)

namespace
{
const COLORREF kNone = COLORREF(-1);
// Key colour of keyed images: only pixels of exactly this value are left out when DrawNamedImage
// is called with bKeyed or goes through the glass path.
const COLORREF kKey = RGB(255, 0, 255);

// True only for the two state values 2 and 3; every other value, including 1, 4 and 5, gives
// false.
bool ByKeyboard(int nSelected)
{
    return nSelected == 2 || nSelected == 3;
}
}  // namespace

// Starts empty, so until it is set RibbonFactsOf returns all-false facts for every bar and
// control.
CQTKRibbonTheme::RibbonQuery CQTKRibbonTheme::s_pfnRibbonFacts = nullptr;

// The style colours start at kNone and keep it until a RefreshMetrics with a loaded style reads
// them; m_bCompact starts as not compact.
CQTKRibbonTheme::CQTKRibbonTheme()
    : m_clrEditFace(kNone),
      m_clrEditFaceSelected(kNone),
      m_clrEditBorderDisabled(kNone),
      m_clrRibbonText(kNone),
      m_clrRibbonGrayText(kNone),
      m_clrMenuSeparator(kNone),
      m_clrIconColumnShadow(kNone),
      m_bCompact(0)
{
    // The look draws the frame of its ribbon itself; the frame theme exists from the start, with
    // the status bar joining the frame's bottom border.
    if (!m_pFramePaintManager)
        m_pFramePaintManager = QTKCreateFramePaintManager("CQTKRibbonOffice2007FrameTheme", this);
    // The factory may return null, so the frame flag is set only when a frame theme exists;
    // RefreshMetrics later sets it again from the style's group spacing.
    if (m_pFramePaintManager)
        m_pFramePaintManager->SetStatusBarJoinsFrame(TRUE);

    m_bClearTypeFont = TRUE;
    m_nSplitDropDownWidth = DpiScaleHorizontal(12);
    m_nPopupSplitWidth = DpiScaleHorizontal(26);
    m_nThemeMetricA = DpiScaleVertical(22);
    m_strFontFace = L"Segoe UI";
    m_bDefaultFaceUsed = TRUE;
    m_bShowPopupIcons = FALSE;
    m_rcThemeRectA = CRect(0, 0, 0, 1);
    // Popup shadows always, but without the shadows of the controls a popup opens from.
    if (m_pShadowManager)
        m_pShadowManager->m_dwFlags = CQTKShadowManager::FlagForceAndLight;
}

// Nothing of its own to free; emptying the shared image cache is left to the resource-theme
// destructor.
CQTKRibbonTheme::~CQTKRibbonTheme() = default;

// Id 6 identifies this look; the resource base it derives from reports 5.
int CQTKRibbonTheme::BaseTheme()
{
    return 6;
}

BOOL CQTKRibbonTheme::IsExtendedStyle()
{
    return TRUE;
}

void CQTKRibbonTheme::RefreshMetrics()
{
    // The base runs first so that the resource look's values exist before this override reads some
    // of them (the popup text and expanded-gripper colours) and overwrites others.
    CQTKResourceTheme::RefreshMetrics();
    // Without a style every colour set below keeps its previous value, which is kNone on a first
    // refresh.
    if (!IsStyleLoaded())
        return;
    CQTKResourceImages* style = m_pResourceImages;
    // A style lookup in the Ribbon section; the default kNone stands for "key absent".
    auto ribbon = [style](LPCWSTR key, COLORREF def = kNone) { return style->GetColor(L"Ribbon", key, def); };
    // The popup text and icon columns are painted in every state: where the style names no colour
    // for them they keep what the resource look gave them, since an unset colour paints black.
    auto kept = [&ribbon](LPCWSTR key, const CQTKPaintManagerColor& current) {
        const COLORREF value = ribbon(key);
        // Example: with no MenuPopupText key, ribbon() returns kNone and the resource look's
        // current standard value is returned unchanged.
        return value != kNone ? value : current.m_clrStandardValue;
    };

    // Compact only when GroupSpacing is exactly 0; a missing key yields -1, and any other value is
    // not compact either.
    m_bCompact = style->GetInt(L"Ribbon", L"GroupSpacing", -1) == 0;
    // Index 46 is what GetRectangleTextColor returns for enabled rectangles outside popups; index
    // 60 below is its disabled counterpart.
    m_colors[46].SetStandardValue(ribbon(L"GroupClientText"));
    m_colors[60].SetStandardValue(RGB(141, 141, 141));
    m_clrEditFace = ribbon(L"ControlEditNormal");
    // Without the key the selected edit face is white.
    m_clrEditFaceSelected = ribbon(L"ControlEditSelected", RGB(255, 255, 255));
    m_colors[44].SetStandardValue(kept(L"MenuPopupText", m_colors[44]));
    const COLORREF gripper = ribbon(L"MenuPopupGripper");
    // Only a named gripper colour replaces the icon column's base colour; otherwise the resource
    // look's gradient stays.
    if (gripper != kNone)
        m_grcIconColumn.SetBaseColor(gripper);
    // Each end of the expanded column keeps its current colour when the style names none, and both
    // are mixed with factor 0.5.
    m_grcExpandedIconColumn.SetBaseColors(kept(L"MenuPopupExpandedGripperLight", m_grcExpandedIconColumn.clrLight),
                                          kept(L"MenuPopupExpandedGripperDark", m_grcExpandedIconColumn.clrDark),
                                          0.5f);
    if (m_pShadowManager)
        m_pShadowManager->m_clrShadow = 0;
    m_colors[35].SetStandardValue(RGB(167, 167, 167));
    m_colors[45].SetStandardValue(ribbon(L"ControlHighlightText"));
    m_colors[43].SetStandardValue(RGB(134, 134, 134));
    m_colors[41].SetStandardValue(RGB(250, 250, 250));
    m_clrMenuSeparator = ribbon(L"MenuPopupSeparator", RGB(197, 197, 197));
    // Both ends share one colour, so the bubble gradient is flat; the current gradient factor is
    // kept.
    m_grcBubble.SetBaseColors(RGB(233, 238, 238), RGB(233, 238, 238), m_grcBubble.m_fGradientFactor);
    m_clrRibbonText = ribbon(L"RibbonText");
    m_clrRibbonGrayText = ribbon(L"RibbonGrayText", RGB(141, 141, 141));
    m_clrIconColumnShadow = ribbon(L"MenuPopupGripperShadow", RGB(197, 197, 197));
    // Read from the Toolbar section; the default is the value index 53 holds at this point, after
    // the base refresh.
    m_clrEditBorderDisabled = style->GetColor(L"Toolbar", L"ControlEditDisabledBorder", LookupColor(53));
    // A compact ribbon rounds the frame's bottom corners instead of joining the status bar to it.
    if (m_pFramePaintManager) {
        // Compact ribbons get a rounded frame bottom and a status bar that does not join the
        // frame; all others get the opposite pair.
        m_pFramePaintManager->SetStatusBarJoinsFrame(!m_bCompact);
        m_pFramePaintManager->SetRoundedBottom(m_bCompact);
    }
    // Runs last, after m_grcBubble has received its new colours.
    RebuildBubble();
}

// ---- Images ---------------------------------------------------------------------------------

CSize CQTKRibbonTheme::NamedPartSize(LPCWSTR lpszName, int nParts)
{
    // Without a style no load is attempted, so the result is (0, 0).
    CQTKResourceImage* image = IsStyleLoaded() ? LoadImage(lpszName) : nullptr;
    // nParts of zero or less would divide by zero below, so it yields (0, 0).
    if (!image || nParts <= 0)
        return CSize(0, 0);
    // The bands are stacked vertically; integer division drops a remainder, e.g. an image 61
    // pixels high in 4 parts gives parts 15 pixels high.
    return CSize(image->GetWidth(), image->GetHeight() / nParts);
}

BOOL CQTKRibbonTheme::DrawNamedImage(CDC* pDC, LPCWSTR lpszName, const CRect& rcDest, int nPart, int nParts,
                                     int nMargin, BOOL bKeyed, BOOL bGlass)
{
    // A FALSE result lets callers fall back to the base look when no style or image exists.
    if (!IsStyleLoaded())
        return FALSE;
    CQTKResourceImage* image = LoadImage(lpszName);
    if (!image)
        return FALSE;
    // TRUE here as well, so a call with a negative part or a null DC only tests whether the image
    // exists.
    if (nPart < 0 || !pDC)
        return TRUE;
    const RECT source = image->GetPartRect(nPart, nParts);
    const RECT margins = {nMargin, nMargin, nMargin, nMargin};
    // The glass path applies only to images without alpha and always keys by kKey, whatever bKeyed
    // says; images with alpha follow bKeyed even on glass.
    if (bGlass && !image->m_bAlpha)
        DrawImageOnGlass(pDC, image, rcDest, source, margins);
    else if (bKeyed)
        image->DrawImageTransparent(pDC, rcDest, source, margins, kKey);
    else
        image->DrawImage(pDC, rcDest, source, margins);
    return TRUE;
}

void CQTKRibbonTheme::DrawImageOnGlass(CDC* pDC, CQTKResourceImage* pImage, const CRect& rcDest,
                                       const RECT& rcSource, const RECT& rcMargins)
{
    // Glass shows what has alpha: every pixel opaque except the key colour.
    pImage->DrawImage(pDC, rcDest, rcSource, rcMargins, kKey, 1);
}

// ---- Ribbon facts and glass -----------------------------------------------------------------

CQTKRibbonTheme::RibbonFacts CQTKRibbonTheme::RibbonFactsOf(CQTKCommandBar* pBar, CQTKControl* pControl)
{
    // Value-initialised: every flag FALSE and the caption rectangle empty.
    RibbonFacts facts{};
    // A query that answers FALSE has its possibly partly written facts discarded.
    if (s_pfnRibbonFacts && !s_pfnRibbonFacts(pBar, pControl, &facts))
        facts = RibbonFacts{};
    return facts;
}

BOOL CQTKRibbonTheme::IsRectOnGlassFrame(CQTKCommandBar* pBar, const CRect& rc)
{
    // Only ribbon bars have a glass caption; every other bar returns FALSE.
    if (!pBar || !pBar->IsRibbonBar())
        return FALSE;
    const RibbonFacts facts = RibbonFactsOf(pBar, nullptr);
    if (!facts.bFrameHookEnabled)
        return FALSE;
    CRect overlap;
    // IntersectRect is nonzero only when the overlap is non-empty; a rectangle that merely touches
    // the caption's bottom edge, e.g. rc.top equal to rcCaption.bottom, is not on glass.
    return overlap.IntersectRect(&facts.rcCaption, &rc);
}

BOOL CQTKRibbonTheme::IsGlass(CQTKCommandBar* pBar, const CRect& rc)
{
    if (!pBar)
        return FALSE;
    // A bar on a composited frame counts as glass everywhere; otherwise only rectangles touching a
    // ribbon caption do.
    return pBar->IsOnDwmFrame() || IsRectOnGlassFrame(pBar, rc);
}

// ---- State rules ----------------------------------------------------------------------------

int CQTKRibbonTheme::ToolbarButtonPart(int nSelected, int nPressed, BOOL bEnabled, int nChecked, BOOL bPopuped)
{
    // A disabled button shows band 0 only for the state values 2 and 3 and otherwise draws
    // nothing.
    if (!bEnabled)
        return ByKeyboard(nSelected) ? 0 : -1;
    // An open popup shows band 2 whatever the other states are.
    if (bPopuped)
        return 2;
    // Checked and not pressed: band 3 while selected, else band 2.
    if (nChecked && !nPressed)
        return nSelected ? 3 : 2;
    // Pressed with value 2 or 3 takes band 1 before the selection is looked at.
    if (ByKeyboard(nPressed))
        return 1;
    // Example: selected 1 with pressed 1 gives band 1; selected 1 alone gives band 0; pressed
    // without selection also gives band 0.
    if (nSelected)
        return nPressed ? 1 : 0;
    if (nPressed)
        return 0;
    return -1;
}

void CQTKRibbonTheme::SplitButtonParts(int nEnabled, int nSelected, int nPressed, int nChecked, BOOL bPopuped,
                                       BOOL bCompact, int* pCommand, int* pDropDown)
{
    // -1 in both until a branch sets them, so "draw nothing" is the result of any path that leaves
    // them alone.
    int command = -1, dropDown = -1;
    // The rows of the table below, first match wins; an override of one part by the enabled
    // value 5 (command disabled) or 4 (drop-down disabled) keeps the other part's row.
    auto rows = [&](int& s1, int& s2) {
        const BOOL byKeyboard = ByKeyboard(nPressed);
        if (bPopuped) {
            // With the popup open the compact form shows band 1 on the command part, the full form
            // band 5.
            s1 = bCompact ? 1 : 5;
            s2 = 2;
        } else if (nChecked) {
            if (!nPressed && !nSelected) {
                s1 = 2;
                s2 = 2;
            } else if (!nPressed) {
                s1 = 3;
                // A selection value of 5 lights the drop-down part with band 0; other selections
                // give 2 (compact) or 4.
                s2 = nSelected == 5 ? 0 : (bCompact ? 2 : 4);
            } else if (byKeyboard) {
                s1 = 1;
                s2 = 0;
            } else if (!nSelected) {
                s1 = 2;
                s2 = bCompact ? 2 : 4;
            } else {
                s1 = 1;
                s2 = 0;
            }
        } else if (byKeyboard) {
            s1 = 1;
            s2 = bCompact ? 4 : 0;
        } else if (!nSelected && !nPressed) {
            s1 = -1;
            s2 = -1;
        } else if (!nSelected) {
            s1 = 5;
            s2 = 4;
        } else if (!nPressed) {
            // Selection 4 lights the command part and 5 lights the drop-down part; e.g. selected 4
            // unpressed unchecked gives command 0, drop-down 4, and selected 1 gives 5 and 4.
            s1 = nSelected == 4 ? 0 : 5;
            s2 = nSelected == 5 ? 0 : 4;
        } else {
            s1 = 1;
            s2 = bCompact ? 4 : 0;
        }
    };
    // The disabled-part overrides apply only while the button is active; an inactive one uses the
    // plain rows.
    const BOOL active = nSelected || nPressed || bPopuped;
    // Entirely disabled: bands 5 and 4 only for the state values 2 and 3, else nothing.
    if (nEnabled == 0) {
        command = ByKeyboard(nSelected) ? 5 : -1;
        dropDown = ByKeyboard(nSelected) ? 4 : -1;
    } else if (nEnabled == 5 && active) {
        int unused = -1;
        rows(unused, dropDown);
        // The command part is shown disabled with band 4 while the drop-down keeps its row.
        command = 4;
    } else if (nEnabled == 4 && active) {
        int unused = -1;
        rows(command, unused);
        // The drop-down part is shown disabled with band 3 while the command keeps its row.
        dropDown = 3;
    } else {
        rows(command, dropDown);
    }
    *pCommand = command;
    *pDropDown = dropDown;
}

int CQTKRibbonTheme::CheckBoxPart(BOOL bSelected, BOOL bPressed, int nChecked, BOOL bEnabled)
{
    // Base state 0 to 3: normal, selected, selected and pressed, disabled; disabled wins over the
    // others.
    const int s = !bEnabled ? 3 : (bPressed && bSelected) ? 2 : bSelected ? 1 : 0;
    // Checked 1 adds 4 and value 2 adds 8, giving 12 bands; e.g. enabled, selected, pressed and
    // value 2 gives 10.
    return nChecked == 1 ? s + 4 : nChecked == 2 ? s + 8 : s;
}

int CQTKRibbonTheme::RadioButtonPart(BOOL bSelected, BOOL bPressed, int nChecked, BOOL bEnabled)
{
    const int s = !bEnabled ? 3 : (bPressed && bSelected) ? 2 : bSelected ? 1 : 0;
    // Any nonzero check value adds 4, giving 8 bands.
    return nChecked ? s + 4 : s;
}

// ---- State rectangles and text ----------------------------------------------------------------

void CQTKRibbonTheme::DrawRectangle(CDC* pDC, CRect rc, BOOL bSelected, BOOL bPressed, BOOL bEnabled, BOOL bChecked,
                                    BOOL bPopuped, int nBarType, int nBarPosition)
{
    // Items of a popup bar: checked items use their own image, unselected ones the gradient look.
    if (nBarType == qtkBarTypePopup && nBarPosition == qtkBarPopup) {
        if (bChecked) {
            // Band 0 enabled or 1 disabled, with 2-pixel margins; a checked item draws no
            // selection image.
            DrawNamedImage(pDC, L"MENUCHECKEDITEM", rc, bEnabled ? 0 : 1, 2, 2, FALSE);
            return;
        }
        if (!bSelected) {
            CQTKCommandBarsOffice2003Theme::DrawRectangle(pDC, rc, bSelected, bPressed, bEnabled, bChecked, bPopuped,
                                                          nBarType, nBarPosition);
            return;
        }
        // A disabled selected item is drawn only for the selection values 2 and 3.
        if (!bEnabled && !ByKeyboard(bSelected))
            return;
        // Items at least 33 scaled pixels high use the 54 images, lower ones the 22 images.
        const bool tall = rc.Height() >= DpiScaleVertical(33);
        LPCWSTR name = bEnabled ? (tall ? L"MENUSELECTEDITEM54" : L"MENUSELECTEDITEM22")
                                : (tall ? L"MENUSELECTEDDISABLEDITEM54" : L"MENUSELECTEDDISABLEDITEM22");
        DrawNamedImage(pDC, name, rc, 0, 1, 4, FALSE);
        return;
    }
    // Popup-type bars at other positions keep the gradient look, with the bar type passed as
    // popup.
    if (nBarType == qtkBarTypePopup) {
        CQTKCommandBarsOffice2003Theme::DrawRectangle(pDC, rc, bSelected, bPressed, bEnabled, bChecked, bPopuped,
                                                      qtkBarTypePopup, nBarPosition);
        return;
    }
    const int part = ToolbarButtonPart(bSelected, bPressed, bEnabled, bChecked, bPopuped);
    // Nothing is drawn when the state has no band or no style is loaded.
    if (part < 0 || !IsStyleLoaded())
        return;
    CQTKResourceImage* image =
        LoadImage(rc.Height() < DpiScaleVertical(33) ? L"TOOLBARBUTTONS22" : L"TOOLBARBUTTONS50");
    if (!image)
        return;
    const RECT margins = {8, 8, 8, 8};
    // Four stacked bands stretched with fixed 8-pixel margins, which are not scaled for DPI.
    image->DrawImageTransparent(pDC, rc, image->GetPartRect(part, 4), margins, kNone);
}

COLORREF CQTKRibbonTheme::GetRectangleTextColor(BOOL bSelected, BOOL bPressed, BOOL bEnabled, BOOL bChecked,
                                                BOOL bPopuped, int nBarType, int /*nBarPosition*/)
{
    // Only an idle enabled menu-bar item gets the resource look's menu-bar text colour.
    if (nBarType == qtkBarTypeMenuBar && bEnabled && !bSelected && !bPressed && !bChecked && !bPopuped)
        return m_clrMenuBarText;
    if (nBarType == qtkBarTypePopup)
        return LookupColor(bEnabled ? 44 : 35);
    // Indices 46 and 60 are the ones RefreshMetrics sets; 60 is always RGB(141, 141, 141).
    return LookupColor(bEnabled ? 46 : 60);
}

COLORREF CQTKRibbonTheme::GetControlTextColor(CQTKControl* pControl)
{
    CQTKCommandBar* bar = pControl ? pControl->GetParent() : nullptr;
    // Only controls on ribbon bars consult the facts; without an answer bInRibbonGroup is FALSE,
    // so the ribbon text colours apply to every ribbon-bar control.
    if (bar && bar->IsRibbonBar()) {
        const RibbonFacts facts = RibbonFactsOf(bar, pControl);
        if (!facts.bInRibbonGroup) {
            const BOOL enabled = pControl->ResolveEnabled() != 0;
            const int type = pControl->GetType();
            BOOL plain;
            // Group popups, check boxes and radio buttons count as plain whenever enabled,
            // whatever their highlight state.
            if (facts.bGroupPopup || type == qtkControlCheckBox || type == qtkControlRadioButton)
                plain = enabled;
            else
                plain = enabled && !pControl->GetSelected() && !pControl->GetPressed() && !pControl->ResolveChecked() &&
                        !pControl->IsPopupOpen();
            if (plain) {
                if (facts.bQuickAccess && facts.bControlOnGlass) {
                    // On the quick-access row on glass the text is black from Windows 7 on;
                    // earlier systems use white only while the site is maximised.
                    if (OsVersionInstance()->IsWin7OrLater())
                        return RGB(0, 0, 0);
                    return facts.bSiteMaximized ? RGB(255, 255, 255) : RGB(0, 0, 0);
                }
                return m_clrRibbonText;
            }
            // Enabled but highlighted controls fall through to the resource look.
            if (!enabled)
                return m_clrRibbonGrayText;
        }
    }
    return CQTKResourceTheme::GetControlTextColor(pControl);
}

COLORREF CQTKRibbonTheme::GetControlEditBackColor(CQTKControl* pControl)
{
    // pControl is dereferenced at once and must not be null.
    if (!pControl->ResolveEnabled())
        return LookupColor(15);
    if (pControl->GetSelected())
        return m_clrEditFaceSelected;
    CQTKCommandBar* bar = pControl->GetParent();
    // Edit fields on popup bars take index 41, which RefreshMetrics sets to RGB(250, 250, 250).
    if (bar && bar->GetPosition() == qtkBarPopup)
        return LookupColor(41);
    return m_clrEditFace;
}

void CQTKRibbonTheme::AdjustExcludeRect(CRect& /*rc*/, CQTKControl* /*pControl*/, BOOL /*bVertical*/)
{
    // A menu here keeps its whole border: it is never opened towards the item that opened it.
}
