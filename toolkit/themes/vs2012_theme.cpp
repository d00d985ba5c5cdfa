// The Visual Studio 2012 looks.
#include "toolkit/themes/vs2012_theme.h"

#include "platform/winapp.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/draw_helpers.h"
#include "toolkit/base/win_theme_wrapper.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/control_combo_box.h"
#include "toolkit/commandbars/dock_bar.h"
#include "toolkit/images/markup_theme_part.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/images/theme_zip.h"
#include "toolkit/tabs_frames/frame_paint_manager.h"
#include "toolkit/themes/draw_support.h"
#include "toolkit/themes/scrollbar_paint_manager.h"
#include "toolkit/themes/status_bar_paint_manager.h"

// Registers the run-time class with the modern-UI look as its parent, so type checks against that
// base class succeed for this theme.
IMPLEMENT_DYNAMIC(CQTKCommandBarsVisualStudio2012Theme, CQTKCommandBarsModernUITheme)

namespace
{
// Command ids matched in DrawCustomControlBackground, which gives controls with these ids this
// look's own backgrounds.
const int kChevron = 9148;
const int kChevronAddRemove = 9122;
// An all-ones COLORREF used in the combo colour blocks to mean "paint nothing" for the button back
// or the separator.
const COLORREF kNone = COLORREF(-1);

// Short forms of the DPI scalers keep the many layout offsets readable: X scales widths and x
// offsets, and Y scales heights and y offsets.
int X(int value)
{
    return DpiScaleHorizontal(value);
}

int Y(int value)
{
    return DpiScaleVertical(value);
}

// Gives an empty rectangle for a null window, so callers need no check of their own.
CRect ClientRectOf(HWND hWnd)
{
    CRect rc(0, 0, 0, 0);
    if (hWnd)
        ::GetClientRect(hWnd, &rc);
    return rc;
}

// A one-pixel frame in the first colour and the rest filled with the second.
void FrameAndFill(CDC* pDC, const CRect& rc, COLORREF clrFrame, COLORREF clrFill)
{
    // Thin wrapper that fixes the frame and inset at 1 px on both axes for every state rectangle
    // in this file.
    CQTKPaintManager::FrameAndInsetFill(pDC, rc, clrFrame, clrFill, 1, 1);
}
}  // namespace

// Style 15 selects the dark palette, and any other value selects the light one; the status-bar,
// frame, scroll-bar painters and the colour set all follow that choice.
CQTKCommandBarsVisualStudio2012Theme::CQTKCommandBarsVisualStudio2012Theme(int nStyle)
    : m_pColorSet(nullptr), m_bDark(nStyle == 15)
{
    // Each replaced painter is deleted before its successor is stored, so no two painters of one
    // kind are held at once.
    delete m_pStatusBarPaintManager;
    m_pStatusBarPaintManager = new CQTKStatusBarThemeVisualStudio2012(this);
    ReplaceFramePaintManager(m_bDark ? "CQTKFrameThemeVisualStudio2012Dark" : "CQTKFrameThemeVisualStudio2012Light");
    delete m_pScrollBarPaintManager;
    m_pScrollBarPaintManager = new CQTKScrollBarThemeVisualStudio2012();
    if (m_bDark)
        m_pColorSet = new CQTKCommandBarsColorSetVisualStudio2012Dark();
    else
        m_pColorSet = new CQTKCommandBarsColorSetVisualStudio2012Light();
    // The style archive is loaded only after the frame painter has been replaced, because the
    // archive feeds that painter's frame parts and caption colours.
    LoadStyleArchive();
    m_bThickCheckMarks = TRUE;
}

CQTKCommandBarsVisualStudio2012Theme::~CQTKCommandBarsVisualStudio2012Theme()
{
    // Frees the colour set allocated in the constructor, which this class owns.
    delete m_pColorSet;
}

void CQTKCommandBarsVisualStudio2012Theme::LoadStyleArchive()
{
    // The resource is looked up first through the theme's resource images, then through the
    // application's resource handle, and last in the executable.
    HMODULE module = m_pResourceImages ? m_pResourceImages->GetResourceHandle() : nullptr;
    if (!module)
        module = AfxGetResourceHandle();
    if (!module)
        module = ::GetModuleHandleW(nullptr);
    CQTKResource resource;
    // A missing resource or an unreadable archive returns quietly and leaves the frame painter
    // with its defaults.
    if (!resource.Load(module, L"QTK_IDR_VS2012_STYLE", L"STYLE") || !resource.m_pData)
        return;
    ZipArchiveHandle* archive = OpenZipFromMemory(resource.m_pData, resource.m_nSize, nullptr);
    if (!archive)
        return;
    // Only a frame painter that implements the loader interface takes the archive; the archive is
    // closed in either case.
    if (IQTKFrameStyleArchiveLoader* loader = dynamic_cast<IQTKFrameStyleArchiveLoader*>(m_pFramePaintManager)) {
        loader->LoadFrameParts(archive, m_pMarkupContext);
        loader->LoadCaptionColors(m_pResourceImages);
    }
    CloseZipArchive(archive);
}

int CQTKCommandBarsVisualStudio2012Theme::BaseTheme()
{
    return 13;
}

BOOL CQTKCommandBarsVisualStudio2012Theme::IsExtendedStyle()
{
    return TRUE;
}

void CQTKCommandBarsVisualStudio2012Theme::RefreshMetrics()
{
    // Order: the base refresh, then the frame painter, then the colour set's own refresh; the copy
    // below then overwrites the base's table entries with the palette.
    CQTKCommandBarsModernUITheme::RefreshMetrics();
    if (m_pFramePaintManager)
        m_pFramePaintManager->RefreshMetrics();
    CQTKCommandBarsColorSet& s = *m_pColorSet;
    s.RefreshColors();
    struct Row
    {
        CQTKPaintManagerColor* pTarget;
        const CQTKPaintManagerColor* pSource;
    };
    // Each row pairs a table slot with a colour-set entry. Slots 15 and 30 both take Back, and the
    // slots listed here are the ones other methods read by index, for example 43 and 41 for popup
    // bodies.
    const Row rows[] = {
        {&m_colors[12], &s.Workspace},      {&m_colors[15], &s.Back},          {&m_colors[30], &s.Back},
        {&m_colors[38], &s.Gripper},        {&m_colors[46], &s.Text},          {&m_colors[44], &s.MenuText},
        {&m_colors[45], &s.CheckedText},    {&m_colors[43], &s.MenuBorder},    {&m_colors[41], &s.MenuBack},
        {&m_colors[32], &s.HighlightBorder}, {&m_colors[31], &s.HighlightBack}, {&m_colors[50], &s.PushedBorder},
        {&m_colors[33], &s.PushedBack},     {&m_colors[37], &s.CheckedBorder}, {&m_colors[36], &s.CheckedBack},
        {&m_colors[53], &s.EditBorder},     {&m_colors[5], &s.EditBack},
        {&m_clrEditTextColor, &s.EditText}, {&m_clrEditTextDisabledColor, &s.EditTextDisabled},
        {&m_clrEditTextHighlightColor, &s.EditTextHighlight},
    };
    for (const Row& row : rows) {
        // Both the standard and the custom value are copied, so the target's custom value is
        // always replaced by whatever the source holds.
        row.pTarget->SetStandardValue(row.pSource->m_clrStandardValue);
        row.pTarget->SetCustomValue(row.pSource->m_clrCustomValue);
    }
}

// ---- State rectangles ------------------------------------------------------------------------

void CQTKCommandBarsVisualStudio2012Theme::DrawRectangle(CDC* pDC, CRect rc, BOOL bSelected, BOOL bPressed,
                                                         BOOL bEnabled, BOOL bChecked, BOOL bPopuped, int nBarType,
                                                         int nBarPosition)
{
    // bPopuped wins over every other flag: an item whose popup is open takes MenuBorder and
    // MenuBack, the same colours FillCommandBarEntry uses for the popup body through indexes 43
    // and 41.
    const CQTKCommandBarsColorSet& s = *m_pColorSet;
    if (bPopuped) {
        FrameAndFill(pDC, rc, s.MenuBorder, s.MenuBack);
        return;
    }
    // In popups, unchecked items go to the modern-UI look with bPopuped forced FALSE. Checked
    // items draw only a check box, with a colour pair chosen in the order disabled, selected and
    // pressed, selected, then plain.
    if (nBarType == qtkBarTypePopup) {
        if (!bChecked)
            CQTKCommandBarsModernUITheme::DrawRectangle(pDC, rc, bSelected, bPressed, bEnabled, bChecked, FALSE,
                                                        nBarType, nBarPosition);
        else if (!bEnabled)
            CheckMarkBoxByColor(pDC, rc, s.MenuCheckBorderDisabled, s.MenuCheckBackDisabled);
        else if (bSelected && bPressed)
            CheckMarkBoxByColor(pDC, rc, s.MenuCheckBorderPushed, s.MenuCheckBackPushed);
        else if (bSelected)
            CheckMarkBoxByColor(pDC, rc, s.MenuCheckBorderHighlight, s.MenuCheckBackHighlight);
        else if (!bPressed)
            CheckMarkBoxByColor(pDC, rc, s.MenuCheckBorder, s.MenuCheckBack);
        return;
    }
    // Outside popups, unchecked states: an unselected item goes to the base, a selected and
    // pressed one gets the pushed colours, and a selected one alone gets the highlight colours.
    if (!bChecked) {
        // Bar type 4 exists in no caller; red shows at once if one ever draws here.
        if (nBarType == 4)
            FrameAndFill(pDC, rc, RGB(255, 0, 0), RGB(255, 0, 0));
        else if (!bSelected)
            CQTKCommandBarsModernUITheme::DrawRectangle(pDC, rc, FALSE, bPressed, bEnabled, FALSE, FALSE, nBarType,
                                                        nBarPosition);
        else if (bPressed)
            FrameAndFill(pDC, rc, s.PushedBorder, s.PushedBack);
        else
            FrameAndFill(pDC, rc, s.HighlightBorder, s.HighlightBack);
        return;
    }
    // Checked states: a selected item keeps the checked border over the highlight back unless it
    // is pressed. An unselected pressed item goes to the base with bSelected FALSE.
    if (bSelected) {
        if (bPressed)
            FrameAndFill(pDC, rc, s.PushedBorder, s.PushedBack);
        else
            FrameAndFill(pDC, rc, s.CheckedBorder, s.HighlightBack);
    } else if (bPressed) {
        CQTKCommandBarsModernUITheme::DrawRectangle(pDC, rc, FALSE, bPressed, bEnabled, bChecked, FALSE, nBarType,
                                                    nBarPosition);
    } else {
        FrameAndFill(pDC, rc, s.CheckedBorder, s.CheckedBack);
    }
}

void CQTKCommandBarsVisualStudio2012Theme::DrawSplitButtonFrame(CDC* pDC, CQTKControl* pControl, CRect rc)
{
    // Buttons with the caption below the icon keep the XP look's split frame.
    if (pControl->ResolveStyle() == qtkButtonIconAndCaptionBelow) {
        CQTKCommandBarsOfficeXPTheme::DrawSplitButtonFrame(pDC, pControl, rc);
        return;
    }
    const CQTKCommandBarsColorSet& s = *m_pColorSet;
    const int enabledValue = pControl->ResolveEnabled();
    // ResolveEnabled values 0 and 4 both count as disabled here; disabled buttons get no
    // background but still get the arrow.
    const BOOL enabled = enabledValue != 0 && enabledValue != 4;
    const int selected = pControl->GetSelected();
    const int pressed = pControl->GetPressed();
    const BOOL open = pControl->IsPopupOpen();
    // An open popup fills the whole button with the popup-button back. Hovering or pressing fills
    // it with the highlight and draws a separator m_nSplitDropDownWidth from the right; pressing
    // then repaints only the left part in the pushed back.
    if (enabled) {
        if (open) {
            pDC->FillSolidRect(rc, s.PopupButtonBack);
        } else if (selected || pressed) {
            pDC->FillSolidRect(rc, s.HighlightBack);
            const int x = rc.right - m_nSplitDropDownWidth;
            DrawVerticalLine(pDC, x, rc.top, rc.bottom, s.SeparatorDark);
            if (pressed)
                pDC->FillSolidRect(CRect(rc.left, rc.top, x, rc.bottom), s.PushedBack);
        }
    }
    // The arrow is centred on the drop-down part: a drop-down width of 12 puts it 6 px left of
    // rc.right, at the button's vertical centre.
    DrawDropDownGlyph(pDC, pControl, CPoint(rc.right - m_nSplitDropDownWidth / 2, rc.CenterPoint().y), selected, open,
                      enabledValue, FALSE);
}

COLORREF CQTKCommandBarsVisualStudio2012Theme::GetControlEditBackColor(CQTKControl* pControl)
{
    // Only type-5 controls use the edit colours here, with states checked in the order disabled,
    // dropped, selected and normal, the same order as ComboBlockOf.
    if (pControl->GetType() != 5)
        return CQTKCommandBarsModernUITheme::GetControlEditBackColor(pControl);
    const CQTKCommandBarsColorSet& s = *m_pColorSet;
    if (!pControl->ResolveEnabled())
        return s.EditBackDisabled;
    if (pControl->IsPopupOpen())
        return s.EditBackDropped;
    return pControl->GetSelected() ? s.EditBackHighlight : s.EditBack;
}

namespace
{
// The colour block of a combo box for its state: disabled, list dropped, selected or normal.
struct ComboBlock
{
    COLORREF border, back, separator, buttonBack, glyph;
};

// Checking in this order means a disabled control with its list open still gets the disabled
// colours.
ComboBlock ComboBlockOf(const CQTKCommandBarsColorSet& s, CQTKControl* pControl)
{
    if (!pControl->ResolveEnabled())
        return {s.EditBorderDisabled, s.EditBackDisabled, s.EditSeparatorDisabled, s.EditButtonBackDisabled,
                s.EditGlyphDisabled};
    if (pControl->IsPopupOpen())
        return {s.EditBorderDropped, s.EditBackDropped, s.EditSeparatorDropped, s.EditButtonBackDropped,
                s.EditGlyphDropped};
    if (pControl->GetSelected())
        return {s.EditBorderHighlight, s.EditBackHighlight, s.EditSeparatorHighlight, s.EditButtonBackHighlight,
                s.EditGlyphHighlight};
    return {s.EditBorder, s.EditBack, s.EditSeparator, s.EditButtonBack, s.EditGlyph};
}
}  // namespace

CSize CQTKCommandBarsVisualStudio2012Theme::DrawControlComboBox(CDC* pDC, CQTKControlComboBox* pComboBox, BOOL bDraw)
{
    // The base call supplies the size for the measuring pass. When drawing, this look then paints
    // the field right of the label, the button, the arrow and the text over what the base drew,
    // and reports zero.
    const CSize size = CQTKPaintManager::DrawControlComboBox(pDC, pComboBox, bDraw);
    if (!bDraw)
        return size;
    const ComboBlock block = ComboBlockOf(*m_pColorSet, pComboBox);
    CRect field = pComboBox->GetRect();
    field.left += pComboBox->GetLabelWidth();
    RectangleByColor(pDC, field, block.border, block.back);
    const CRect rc = pComboBox->GetRect();
    // The button's left edge is the drop-down width in from the field's right edge, and it stops 1
    // px short of the top, bottom and right edges so the field border stays visible. With a width
    // of 16, it spans rc.right - 16 to rc.right - 1, which is 15 px.
    const CRect button(field.right - pComboBox->GetDropDownButtonWidth(), rc.top + Y(1), rc.right - X(1),
                       rc.bottom - Y(1));
    if (block.buttonBack != kNone)
        pDC->FillSolidRect(button, block.buttonBack);
    // Disabled controls get no separator, even when their colour block has one.
    if (pComboBox->ResolveEnabled() && block.separator != kNone)
        DrawVerticalLine(pDC, button.left, button.top, button.bottom, block.separator);
    // By value: the tables' colours may fall in the colour-index range.
    PaintSymbol(pDC, 77, CenteredSymbolBox(button, X(12), Y(12)), block.glyph);
    {
        // The font scope restores the DC's previous font when the block ends. The text runs from 3
        // px past the label to 1 px into the button.
        QTKFontScope font(pDC, &m_fntIconFont);
        pComboBox->DrawComboText(pDC, CRect(field.left + X(3), rc.top + Y(1), button.left + X(1), rc.bottom - Y(1)));
    }
    return CSize(0, 0);
}

BOOL CQTKCommandBarsVisualStudio2012Theme::DrawCustomControlBackground(CDC* pDC, CQTKControl* pControl)
{
    const CQTKCommandBarsColorSet& s = *m_pColorSet;
    // TRUE means this look has painted the background, and FALSE means it drew nothing. The
    // add-remove chevron is always framed, and the plain chevron only while its popup is open.
    if (pControl->GetID() == kChevronAddRemove) {
        FrameAndFill(pDC, pControl->GetRect(), s.CheckedBorder, s.HighlightBack);
        return TRUE;
    }
    if (pControl->GetID() == kChevron && pControl->IsPopupOpen()) {
        FrameAndFill(pDC, pControl->GetRect(), s.PopupButtonBorder, s.PopupButtonBack);
        return TRUE;
    }
    return FALSE;
}

// ---- Faces -----------------------------------------------------------------------------------

void CQTKCommandBarsVisualStudio2012Theme::FillCommandBarEntry(CDC* pDC, CQTKCommandBar* pBar)
{
    // Bars that are not popups draw as in the modern-UI look.
    if (pBar->GetPosition() != qtkBarPopup) {
        CQTKCommandBarsModernUITheme::FillCommandBarEntry(pDC, pBar);
        return;
    }
    // The popup body is framed in table index 43 and filled with 41, which RefreshMetrics takes
    // from MenuBorder and MenuBack.
    RectangleByIndex(pDC, ClientRectOf(pBar->GetSafeHwnd()), 43, 41);
    CQTKControl* owner = PopupBarFactsOf(pBar).pOwner;
    CQTKCommandBar* ownerBar = owner ? owner->GetParent() : nullptr;
    // Popups with no owner control or owner bar window, and submenus opened from another popup,
    // keep their full frame.
    if (!ownerBar || !ownerBar->GetSafeHwnd() || ownerBar->GetPosition() == qtkBarPopup)
        return;
    // The owner's rectangle, the popup window and the popup's client origin are all brought into
    // screen coordinates for PopupJoinRect. The strip it returns is painted in the menu back
    // colour, and an empty result paints nothing.
    CRect ownerRect = owner->GetRect();
    ::MapWindowPoints(ownerBar->GetSafeHwnd(), HWND_DESKTOP, reinterpret_cast<POINT*>(&ownerRect), 2);
    CRect window;
    ::GetWindowRect(pBar->GetSafeHwnd(), &window);
    POINT origin = {0, 0};
    ::ClientToScreen(pBar->GetSafeHwnd(), &origin);
    const CRect join = PopupJoinRect(ownerRect, window, CPoint(origin.x, origin.y));
    if (!join.IsRectEmpty())
        pDC->FillSolidRect(join, LookupColor(41));
}

void CQTKCommandBarsVisualStudio2012Theme::FillDockBar(CDC* pDC, CQTKDockBar* pDockBar)
{
    // Dock areas take table index 30, which RefreshMetrics copies from the colour set's Back.
    pDC->FillSolidRect(ClientRectOf(pDockBar->GetSafeHwnd()), LookupColor(30));
}

// Left empty: popups show no separate icon column, only the body that FillCommandBarEntry paints.
void CQTKCommandBarsVisualStudio2012Theme::FillPopupIconColumn(CDC*, int, int, int, int, BOOL) {}

// ---- Grippers and separators -----------------------------------------------------------------

void CQTKCommandBarsVisualStudio2012Theme::DrawDottedLine(CDC* pDC, int x, int y, int nEnd, COLORREF clr)
{
    // Draws one dot every 4 scaled pixels from y up to, but not including, nEnd. At unit scale, y
    // of 5 and nEnd of 17 give dots at 5, 9 and 13.
    for (; y < nEnd; y += Y(4))
        pDC->FillSolidRect(x, y, X(1), Y(1), clr);
}

CSize CQTKCommandBarsVisualStudio2012Theme::DrawCommandBarGripper(CDC* pDC, CQTKCommandBar* pBar, BOOL bDraw)
{
    const int position = pBar->GetPosition();
    // Only top and bottom toolbars get the dotted gripper; bars in every other position use the XP
    // gripper.
    if (position != qtkBarTop && position != qtkBarBottom)
        return CQTKCommandBarsOfficeXPTheme::DrawCommandBarGripper(pDC, pBar, bDraw);
    if (bDraw) {
        const CRect c = ClientRectOf(pBar->GetSafeHwnd());
        const COLORREF clr = LookupColor(38);
        // Three dotted columns 2 px apart, with the middle one starting and ending 2 px inside the
        // outer ones, give a staggered pattern.
        DrawDottedLine(pDC, c.left + X(10), c.top + Y(5), c.bottom - Y(3), clr);
        DrawDottedLine(pDC, c.left + X(12), c.top + Y(7), c.bottom - Y(5), clr);
        DrawDottedLine(pDC, c.left + X(14), c.top + Y(5), c.bottom - Y(3), clr);
    }
    // The gripper reserves 20 scaled px of width and no height, whether or not it draws.
    return CSize(X(20), 0);
}

CSize CQTKCommandBarsVisualStudio2012Theme::DrawCommandBarSeparator(CDC* pDC, CQTKCommandBar* pBar,
                                                                    CQTKControl* pControl, BOOL bDraw)
{
    const BOOL popup = pBar->GetType() == qtkBarTypePopup;
    if (!bDraw)
        return popup ? CSize(X(3), Y(3)) : CSize(X(6), Y(6));
    const COLORREF dark = m_pColorSet->SeparatorDark, light = m_pColorSet->SeparatorLight;
    const CRect c = pControl->GetRect();
    const CRect r = pControl->RowRect;
    const BOOL wraps = pControl->Wrap;
    const int position = pBar->GetPosition();
    auto vertical = [&](int x, int top, int bottom) {
        DrawVerticalLine(pDC, x, top, bottom, dark);
        DrawVerticalLine(pDC, x + X(1), top, bottom, light);
    };
    auto horizontal = [&](int y, int left, int right) {
        DrawHorizontalLine(pDC, left, y, right, dark);
        DrawHorizontalLine(pDC, left, y + Y(1), right, light);
    };
    if (popup) {
        if (wraps)
            vertical(c.left - X(2), r.top - Y(1), r.bottom + Y(1));
        else
            horizontal(c.top - Y(2), c.left + GetPopupBarGripperWidth(pBar) + m_nPopupTextGap - X(1), c.right + X(1));
    } else if (position == qtkBarLeft || position == qtkBarRight) {
        if (wraps)
            vertical(r.right + X(2), r.top + Y(4), r.bottom);
        else
            horizontal(c.top - Y(4), r.left, r.right);
    } else {
        if (wraps)
            horizontal(r.top - Y(4), r.left, r.right);
        else
            vertical(c.left - X(4), r.top + Y(2), r.bottom);
    }
    return CSize(0, 0);
}

// ---- Glyphs and marks ------------------------------------------------------------------------

COLORREF CQTKCommandBarsVisualStudio2012Theme::GetControlGlyphColor(CQTKControl* pControl)
{
    const CQTKCommandBarsColorSet& s = *m_pColorSet;
    // Disabled glyphs reuse the disabled check-box border colour.
    if (!pControl->ResolveEnabled())
        return s.MenuCheckBorderDisabled;
    if (!pControl->GetSelected())
        return s.Glyph;
    if (!pControl->GetPressed())
        return s.GlyphHighlight;
    // A pressed and selected control takes the pushed glyph colour, except type 4, which keeps the
    // highlight colour.
    return pControl->GetType() == 4 ? s.GlyphHighlight : s.GlyphPushed;
}

namespace
{
// Hidden-control and triangle glyphs: pushed while the popup is open, else highlighted while
// selected.
COLORREF StateGlyphColor(const CQTKCommandBarsColorSet& s, CQTKControl* pControl)
{
    return pControl->IsPopupOpen() ? s.GlyphPushed : (pControl->GetSelected() ? s.GlyphHighlight : s.Glyph);
}
}  // namespace

void CQTKCommandBarsVisualStudio2012Theme::Triangle(CDC* pDC, CQTKControl* pControl, CPoint pt0, CPoint pt1,
                                                    CPoint pt2, COLORREF clr)
{
    // With a control, its state colour overrides clr, so clr applies only when pControl is null.
    const COLORREF glyph = pControl ? StateGlyphColor(*m_pColorSet, pControl) : clr;
    // A bar is drawn 3 px above the first point, from 2 px left of pt2 to 1 px right of pt1,
    // before the triangle itself.
    DrawHorizontalLine(pDC, pt2.x - X(2), pt0.y - Y(3), pt1.x + X(1), glyph);
    TriangleStatic(pDC, pt0, pt1, pt2, glyph);
}

void CQTKCommandBarsVisualStudio2012Theme::DrawHiddenGlyph(CDC* pDC, CQTKControl* pControl, COLORREF /*clr*/,
                                                           BOOL bHorizontal)
{
    // The colour argument is ignored in favour of the control's state colour.
    const COLORREF clr = StateGlyphColor(*m_pColorSet, pControl);
    CRect rc = pControl->GetRect();
    // The glyph is centred in the top half of the control for a horizontal bar, or in the left
    // half otherwise.
    if (bHorizontal)
        rc.bottom = rc.CenterPoint().y;
    else
        rc.right = rc.CenterPoint().x;
    PaintSymbol(pDC, bHorizontal ? 99 : 98, CenteredSymbolBox(rc, X(12), Y(12)), clr);
}

void CQTKCommandBarsVisualStudio2012Theme::DrawDropDownGlyph(CDC* pDC, CQTKControl* pControl, CPoint pt,
                                                             BOOL /*bSelected*/, BOOL /*bPopuped*/, BOOL /*bEnabled*/,
                                                             BOOL bVertical)
{
    // The selected, popup and enabled arguments are ignored; the state is read from the control
    // itself.
    COLORREF clr = GetControlGlyphColor(pControl);
    if (pControl->IsPopupOpen())
        clr = pControl->GetType() == 4 ? m_pColorSet->GlyphPushed : m_pColorSet->Glyph;
    CQTKCommandBar* bar = pControl->GetParent();
    // A control with no parent bar is treated as if it sat on a top bar.
    const int code = DropDownGlyphSymbol(bar ? bar->GetPosition() : qtkBarTop, bVertical);
    // A zero-size rectangle at pt gives a 12 by 12 box centred on that point.
    PaintSymbol(pDC, code, CenteredSymbolBox(CRect(pt, pt), X(12), Y(12)), clr);
}

void CQTKCommandBarsVisualStudio2012Theme::DrawPopupArrow(CDC* pDC, CQTKControl* pControl)
{
    const CRect rc = pControl->GetRect();
    // The arrow column is m_nPopupSplitWidth wide for type-4 controls; otherwise it is square, as
    // wide as the row is tall. Right-to-left DCs get the other symbol code.
    const int w = pControl->GetType() == 4 ? m_nPopupSplitWidth : rc.Height();
    const CRect column(rc.right - w, rc.top, rc.right, rc.bottom);
    PaintSymbol(pDC, IsDCLayoutRTL(pDC) ? 74 : 75, CenteredSymbolBox(column, X(16), Y(16)),
                GetControlGlyphColor(pControl));
}

void CQTKCommandBarsVisualStudio2012Theme::DrawPopupCheckGlyph(CDC* pDC, CRect rc, BOOL bRadio, BOOL bEnabled,
                                                               BOOL bSelected)
{
    const CQTKCommandBarsColorSet& s = *m_pColorSet;
    // The mark colour is the disabled, highlight or plain check-box border colour, in that order
    // of precedence.
    const COLORREF clr = !bEnabled ? s.MenuCheckBorderDisabled
                                   : (bSelected ? s.MenuCheckBorderHighlight : s.MenuCheckBorder);
    // The box is shrunk by 2 px on each side and at the bottom, unscaled, before the 16 by 16
    // symbol is centred in it.
    rc = CRect(rc.left + 2, rc.top, rc.right - 2, rc.bottom - 2);
    // Painted by value: the table's colours are not colour-table indexes.
    CRect box = CenteredSymbolBox(rc, X(16), Y(16));
    const int code = bRadio ? 73 : (IsDCLayoutRTL(pDC) ? 72 : 71);
    PaintSymbol(pDC, code, box, clr);
    // Thick marks repaint the tick 1 scaled px lower, doubling its stroke; the constructor turns
    // thick marks on. Radio marks are always drawn once.
    if (!bRadio && m_bThickCheckMarks) {
        box.OffsetRect(0, Y(1));
        PaintSymbol(pDC, code, box, clr);
    }
}

CSize CQTKCommandBarsVisualStudio2012Theme::DrawCheckBoxMark(CDC* pDC, CRect rc, BOOL bDraw, BOOL bSelected,
                                                             BOOL bPressed, int nChecked, BOOL bEnabled)
{
    // With themed check boxes enabled and an open button theme, the base draws and sizes the mark.
    if (m_bThemedCheckBoxes && m_pThemeButton && m_pThemeButton->IsThemedAndOpen())
        return CQTKPaintManager::DrawCheckBoxMark(pDC, rc, bDraw, bSelected, bPressed, nChecked, bEnabled);
    if (bDraw) {
        // Fallback colour pairs: index 35 for disabled, 32 with 33 when selected and pressed, 32
        // with 31 for either alone, and 52 with 5 otherwise. RefreshMetrics fills 31, 32, 33 and 5
        // from the highlight, pushed and edit colours.
        if (!bEnabled)
            pDC->Draw3dRect(rc, LookupColor(35), LookupColor(35));
        else if (bSelected && bPressed)
            RectangleByIndex(pDC, rc, 32, 33);
        else if (bSelected || bPressed)
            RectangleByIndex(pDC, rc, 32, 31);
        else
            RectangleByIndex(pDC, rc, 52, 5);
        if (nChecked)
            DrawPopupCheckGlyph(pDC, rc, FALSE, bEnabled, bSelected);
    }
    // The fallback reports 13 by 13 scaled px in both the measuring and the drawing pass.
    return CSize(X(13), Y(13));
}
