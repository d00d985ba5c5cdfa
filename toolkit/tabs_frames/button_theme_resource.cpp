// The look drawn from the loaded style's pictures: each picture holds its state pictures stacked
// vertically. Without a loaded style, or without a picture, the classic base drawing stands in.
#include "toolkit/images/resource_images.h"
#include "toolkit/tabs_frames/button.h"
#include "toolkit/tabs_frames/button_themes.h"

// Draws push buttons, check boxes and radio buttons from the loaded style's pictures, choosing a
// state slice by index. PushState and GlyphState turn the enabled, pushed, hot, checked and
// default flags into that index, and each draw method picks its slice. When a visual style is in
// use or no picture is found, the visual-style or base drawing is used instead. RefreshMetrics
// takes the group-box frame colour from the style when the key is present.
IMPLEMENT_DYNAMIC(CQTKButtonThemeResource, CQTKButtonThemeUltraFlat)

namespace
{
// A picture of the loaded style; none while no style ini counts as loaded.
CQTKResourceImage* StyleImage(LPCWSTR name)
{
    if (!IsStyleIniLoaded())
        return nullptr;
    return ResourceImagesInstance()->FindOrLoadImage(name);
}
}  // namespace

CQTKButtonThemeResource::CQTKButtonThemeResource()
{
    m_nThemeId = 7;
    m_nFocusInset = 2;
    m_bHighlightMarks = TRUE;
}

void CQTKButtonThemeResource::RefreshMetrics(CQTKButton* pButton)
{
    // The base colours come first so that the style's frame colour can override the shadow.
    CQTKButtonThemeUltraFlat::RefreshMetrics(pButton);
    if (!IsStyleIniLoaded())
        return;
    // A style without the key keeps the system's shadow rather than an unset colour.
    const COLORREF frame = ResourceImagesInstance()->GetColor(L"Controls", L"GroupBoxFrame", COLORREF(-1));
    if (frame != COLORREF(-1))
        m_clrShadow.SetStandardValue(frame);
}

int CQTKButtonThemeResource::PushState(CQTKButton* pButton)
{
    if (!IsEnabled(pButton))
        return 3;
    const BOOL pushed = pButton->IsPushed() != 0;
    const BOOL hot = pButton->IsHighlighted();
    // Unchecked buttons rank pushed over hot over default; for example, an idle default button
    // gets face 4.
    if (!pButton->GetChecked())
        return pushed ? 2 : hot ? 1 : IsDefaultButton(pButton) ? 4 : 0;
    // A checked button shows the pressed face (2) unless it is hovered without a press, which
    // gives face 1.
    return (hot && !pushed) ? 1 : 2;
}

int CQTKButtonThemeResource::GlyphState(CQTKButton* pButton)
{
    if (!IsEnabled(pButton))
        return 3;
    const BOOL hot = pButton->IsHighlighted();
    if (hot && pButton->IsPushed())
        return 2;
    return hot ? 1 : 0;
}

void CQTKButtonThemeResource::DrawBackground(CDC* pDC, CQTKButton* pButton)
{
    // An idle flat button draws no background at all.
    if (pButton->m_bFlatStyle && !pButton->IsHighlighted() && !pButton->IsPushed() && !pButton->GetChecked())
        return;
    if (UsesVisualStyle(pButton)) {
        DrawVisualStyleBackground(pDC, pButton);
        return;
    }
    CQTKResourceImage* image = StyleImage(L"PUSHBUTTON");
    if (!image) {
        CQTKButtonTheme::DrawBackground(pDC, pButton);
        return;
    }
    const CRect rc = pButton->GetButtonRect();
    const RECT margins = {4, 4, 4, 4};
    // Slice PushState of 5 is drawn with 4-pixel margins, and magenta is treated as transparent.
    image->DrawImageTransparent(pDC, rc, image->GetPartRect(PushState(pButton), 5), margins, RGB(255, 0, 255));
}

void CQTKButtonThemeResource::DrawCheckMark(CDC* pDC, CQTKButton* pButton)
{
    CQTKResourceImage* image = UsesVisualStyle(pButton) ? nullptr : StyleImage(L"TOOLBARBUTTONCHECKBOX");
    if (!image) {
        CQTKButtonTheme::DrawCheckMark(pDC, pButton);
        return;
    }
    CRect g;
    CalcRect(pDC, pButton, &g, 1);
    const int check = pButton->GetChecked();
    // The 12 slices hold four glyph states each for unchecked, checked (+4) and indeterminate
    // (+8); for example, a hot checked box gives 1+4 = 5.
    const int state = GlyphState(pButton) + (check == 1 ? 4 : check == 2 ? 8 : 0);
    image->DrawImageNoMargins(pDC, g, image->GetPartRect(state, 12));
}

void CQTKButtonThemeResource::DrawRadioMark(CDC* pDC, CQTKButton* pButton)
{
    CQTKResourceImage* image = UsesVisualStyle(pButton) ? nullptr : StyleImage(L"TOOLBARBUTTONRADIOBUTTON");
    if (!image) {
        CQTKButtonTheme::DrawRadioMark(pDC, pButton);
        return;
    }
    CRect g;
    CalcRect(pDC, pButton, &g, 2);
    // The 8 slices hold four unchecked states, then four checked ones.
    const int state = GlyphState(pButton) + (pButton->GetChecked() ? 4 : 0);
    image->DrawImageNoMargins(pDC, g, image->GetPartRect(state, 8));
}
