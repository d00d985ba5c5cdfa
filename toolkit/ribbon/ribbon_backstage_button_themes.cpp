// The backstage button's themes. The resource look adds a shadow strip under the button and a
// selection glyph on a checked page tab to the push-button face of the style; the resource and
// Office 2013 looks draw the key tip over the finished button. Backstage buttons never move their
// content when pushed.
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/ribbon/ribbon_backstage_button.h"

// Registers run-time class information for the resource and Office 2013 backstage themes, so
// IsKindOf checks on them work; unlike the themes stamped out by the macro further down, these two
// also override drawing.
IMPLEMENT_DYNAMIC(CQTKRibbonBackstageButtonThemeResource, CQTKButtonThemeResource)
IMPLEMENT_DYNAMIC(CQTKRibbonBackstageButtonThemeOffice2013, CQTKButtonThemeOffice2013)

namespace
{
// Passed as the key colour argument of every DrawImageTransparent call in this file.
const COLORREF kKey = RGB(255, 0, 255);

// A picture of the loaded style; none while no style ini counts as loaded.
CQTKResourceImage* StyleImage(LPCWSTR name)
{
    // While no style is loaded this answers null, and every caller falls back: the shadow and the
    // glyph are skipped, and the face goes to the base class drawing.
    if (!IsStyleIniLoaded())
        return nullptr;
    return ResourceImagesInstance()->FindOrLoadImage(name);
}

// Answers null both for a null pointer and for a button of another class, so the same theme can
// draw plain buttons and skip only the backstage extras.
CQTKRibbonBackstageButton* AsBackstageButton(CQTKButton* pButton)
{
    return pButton && pButton->IsKindOf(RUNTIME_CLASS(CQTKRibbonBackstageButton))
               ? static_cast<CQTKRibbonBackstageButton*>(pButton)
               : nullptr;
}
}  // namespace

CQTKRibbonBackstageButtonThemeResource::CQTKRibbonBackstageButtonThemeResource()
{
    m_nThemeId = 7;
    m_bOffsetPushedContent = FALSE;
}

void CQTKRibbonBackstageButtonThemeResource::DrawBackground(CDC* pDC, CQTKButton* pButton)
{
    // A flat button that is not highlighted, pushed or checked draws no background at all, so its
    // parent shows through. The shadow strip and the glyph are skipped as well.
    if (pButton->m_bFlatStyle && !pButton->IsHighlighted() && !pButton->IsPushed() && !pButton->GetChecked())
        return;
    // When a visual style is in use, its background replaces all of the picture drawing below, the
    // shadow and the tab glyph included.
    if (UsesVisualStyle(pButton)) {
        DrawVisualStyleBackground(pDC, pButton);
        return;
    }
    CRect rc = pButton->GetButtonRect();
    CQTKRibbonBackstageButton* backstage = AsBackstageButton(pButton);

    // Only an enabled button with m_bShowShadow gets the strip. rc is then shortened by the strip,
    // so the face is drawn above it without overlap. For example, with rc.bottom 30 and a strip of
    // 2, the shadow covers 28..30 and the face ends at 28.
    if (backstage && backstage->m_bShowShadow && IsEnabled(pButton)) {
        if (CQTKResourceImage* shadow = StyleImage(L"BACKSTAGEBUTTONSHADOW")) {
            const int strip = DpiScaleVertical(2);
            const RECT dest = {rc.left, rc.bottom - strip, rc.right, rc.bottom};
            const RECT margins = {3, 0, 3, 0};
            shadow->DrawImageTransparent(pDC, dest, shadow->GetPartRect(0, 1), margins, kKey);
            rc.bottom -= strip;
        }
    }

    // The face comes from the style's backstage picture, else its push-button picture, else
    // CQTKButtonTheme's own drawing. That last fallback skips the intermediate resource base
    // class.
    CQTKResourceImage* face = StyleImage(L"BACKSTAGEBUTTON");
    if (!face)
        face = StyleImage(L"PUSHBUTTON");
    if (!face) {
        CQTKButtonTheme::DrawBackground(pDC, pButton);
        return;
    }
    const RECT margins = {4, 4, 4, 4};
    // PushState picks one of the 5 parts of the face picture.
    face->DrawImageTransparent(pDC, rc, face->GetPartRect(PushState(pButton), 5), margins, kKey);

    // Only a checked button with m_bTabStyle gets the glyph. It sits at the right edge of the face
    // rectangle, above any shadow strip, and is centred vertically at its scaled size, while the
    // unscaled source part is what gets copied.
    if (backstage && backstage->m_bTabStyle && pButton->GetChecked()) {
        if (CQTKResourceImage* glyph = StyleImage(L"BACKSTAGEBUTTONGLYPH")) {
            const RECT source = glyph->GetPartRect(0, 1);
            RECT scaled = source;
            DpiScalerInstance()->ScaleRect(scaled);
            const int w = scaled.right - scaled.left;
            const int h = scaled.bottom - scaled.top;
            // Example: with rc 0..28 and a scaled height of 10, top = 14 - 5 = 9, so the glyph
            // spans 9..19.
            const int top = (rc.top + rc.bottom) / 2 - h / 2;
            const RECT dest = {rc.right - w, top, rc.right, top + h};
            glyph->DrawImageNoMargins(pDC, dest, source);
        }
    }
}

void CQTKRibbonBackstageButtonThemeResource::DrawButton(CDC* pDC, CQTKButton* pButton)
{
    // The key tip is drawn after the whole base button, so it lies on top of everything the base
    // drew. The helper returns without drawing unless the button is a backstage button showing its
    // tip inside a backstage view.
    CQTKButtonThemeResource::DrawButton(pDC, pButton);
    QTKDrawBackstageButtonKeyTip(pDC, pButton);
}

CQTKRibbonBackstageButtonThemeOffice2013::CQTKRibbonBackstageButtonThemeOffice2013()
{
    m_nThemeId = 12;
    m_bOffsetPushedContent = FALSE;
}

void CQTKRibbonBackstageButtonThemeOffice2013::DrawButton(CDC* pDC, CQTKButton* pButton)
{
    // The same order as the resource theme: the finished Office 2013 button first, then the key
    // tip over it.
    CQTKButtonThemeOffice2013::DrawButton(pDC, pButton);
    QTKDrawBackstageButtonKeyTip(pDC, pButton);
}

// Stamps out the run-time class registration and a constructor for themes with no drawing of their
// own. The constructor sets only the theme id and clears m_bOffsetPushedContent.
#define QTK_IMPLEMENT_BACKSTAGE_BUTTON_THEME(name, base, id) \
    IMPLEMENT_DYNAMIC(name, base)                            \
    name::name()                                             \
    {                                                        \
        m_nThemeId = id;                                     \
        m_bOffsetPushedContent = FALSE;                      \
    }

QTK_IMPLEMENT_BACKSTAGE_BUTTON_THEME(CQTKRibbonBackstageButtonThemeVisualStudio2015, CQTKButtonThemeVisualStudio2015, 16)
QTK_IMPLEMENT_BACKSTAGE_BUTTON_THEME(CQTKRibbonBackstageButtonThemeNativeWindows10, CQTKButtonThemeNativeWindows10, 17)
QTK_IMPLEMENT_BACKSTAGE_BUTTON_THEME(CQTKRibbonBackstageButtonThemeVisualStudio2017, CQTKButtonThemeVisualStudio2017, 18)
QTK_IMPLEMENT_BACKSTAGE_BUTTON_THEME(CQTKRibbonBackstageButtonThemeVisualStudio2019, CQTKButtonThemeVisualStudio2019, 19)
QTK_IMPLEMENT_BACKSTAGE_BUTTON_THEME(CQTKRibbonBackstageButtonThemeVisualStudio2022, CQTKButtonThemeVisualStudio2022, 20)
QTK_IMPLEMENT_BACKSTAGE_BUTTON_THEME(CQTKRibbonBackstageButtonThemeNativeWindows11, CQTKButtonThemeNativeWindows11, 21)

#undef QTK_IMPLEMENT_BACKSTAGE_BUTTON_THEME
