// The group drawing of the image ribbon theme: group backgrounds and captions, the button of a
// collapsed group, the option button, segmented strips, the groups area, the collapsed-group
// popup and the buttons that scroll the group row.
#include "toolkit/ribbon/ribbon_theme_resource.h"

#include "toolkit/base/dpi_scaler.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/ribbon/ribbon_theme_resource_draw.h"

using namespace ribbon_resource;

CSize CQTKRibbonThemeResource::DrawGroupOptionButton(CDC* pDC, CQTKControl* pOption, BOOL bDraw)
{
    if (bDraw && IsStyleIniLoaded()) {
        CQTKResourceImage* pImage = ResourceImage(L"RIBBONOPTIONBUTTON");
        if (pImage) {
            const int nPart = pOption->GetPressed() ? 2 : pOption->GetSelected() ? 1 : 0;
            const CRect rc = CenteredRect(pOption->GetRect(), ScaledPartSize(pImage, 4));
            DrawPicture(pDC, L"RIBBONOPTIONBUTTON", rc, nPart, 4, kNoMargins, TRUE, FALSE);
        }
    }
    // The group's caption strip is laid out around this size, whatever the picture.
    return CSize(DpiScaleHorizontal(15), DpiScaleVertical(14));
}

CSize CQTKRibbonThemeResource::GetGroupOptionButtonSize()
{
    CQTKResourceImage* pImage = IsStyleIniLoaded() ? ResourceImage(L"RIBBONOPTIONBUTTON") : nullptr;
    if (!pImage)
        return CSize(0, 0);
    const RECT rcPart = pImage->GetPartRect(0, 4);
    return CSize(rcPart.right - rcPart.left, rcPart.bottom - rcPart.top);
}

void CQTKRibbonThemeResource::DrawGroupsScrollButton(CDC* pDC, CQTKControl* pScroll, BOOL bLeft)
{
    if (!IsStyleIniLoaded())
        return;
    const int nPart = pScroll->GetPressed() ? 2 : pScroll->GetSelected() ? 1 : 0;
    const RECT rcMargins = {4, 6, 3, 6};
    const CRect rc = pScroll->GetRect();
    LPCWSTR lpszButton = bLeft ? L"RIBBONGROUPSSCROLLLEFT" : L"RIBBONGROUPSSCROLLRIGHT";
    LPCWSTR lpszGlyph = bLeft ? L"RIBBONGROUPSSCROLLLEFTGLYPH" : L"RIBBONGROUPSSCROLLRIGHTGLYPH";
    if (CQTKResourceImage* pButton = ResourceImage(lpszButton)) {
        pButton->EnableMirrorInRtl();
        DrawPicture(pDC, lpszButton, rc, nPart, 3, rcMargins, TRUE, FALSE);
    }
    if (CQTKResourceImage* pGlyph = ResourceImage(lpszGlyph)) {
        pGlyph->EnableMirrorInRtl();
        DrawPicture(pDC, lpszGlyph, CenteredRect(rc, ScaledPartSize(pGlyph, 3)), nPart, 3, kNoMargins, TRUE, FALSE);
    }
}
