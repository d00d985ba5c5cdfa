// The image-resource ribbon theme: its colours, the pictures of its bar, caption, tabs and menus,
// and its registration in the creation table. The group drawing is in ribbon_theme_resource_groups.cpp.
#include "toolkit/ribbon/ribbon_theme_resource.h"
#include "toolkit/ribbon/ribbon_theme_markup.h"

#include "toolkit/base/dpi_scaler.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/popup_bar.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/ribbon/ribbon_theme_resource_draw.h"
#include "toolkit/ribbon/ribbon_tab_theme.h"
#include "toolkit/tabs_frames/tab_paint_manager.h"
#include "toolkit/themes/frame_ribbon_factory.h"

IMPLEMENT_DYNAMIC(CQTKRibbonThemeResource, CQTKRibbonPaintManager)

using namespace ribbon_resource;

namespace
{
const wchar_t kRibbonSection[] = L"Ribbon";

COLORREF RibbonColor(LPCWSTR lpszKey, COLORREF clrDefault)
{
    return GetResourceImagesColor(kRibbonSection, lpszKey, clrDefault);
}

CQTKRibbonPaintManager* CreateResourceTheme(CQTKPaintManager* pPaintManager)
{
    return new CQTKRibbonThemeResource(pPaintManager);
}
}  // namespace

namespace ribbon_resource
{
BOOL DrawPicture(CDC* pDC, LPCWSTR lpszName, const CRect& rc, int nPart, int nParts, const RECT& rcMargins,
                 BOOL bKey, BOOL bKeepAlpha)
{
    CQTKResourceImage* pImage = CQTKRibbonPaintManager::ResourceImage(lpszName);
    if (!pImage)
        return FALSE;
    const RECT rcSource = pImage->GetPartRect(nPart, nParts);
    pImage->DrawImage(pDC, rc, rcSource, rcMargins, bKey ? kKeyColor : COLORREF(-1), bKeepAlpha ? 1 : 0);
    return TRUE;
}

CSize ScaledPartSize(CQTKResourceImage* pImage, int nParts)
{
    const RECT rcPart = pImage->GetPartRect(0, nParts);
    return CSize(DpiScaleHorizontal(rcPart.right - rcPart.left), DpiScaleVertical(rcPart.bottom - rcPart.top));
}

CRect CenteredRect(const CRect& rc, CSize size)
{
    const int x = rc.left + (rc.Width() - size.cx) / 2;
    const int y = rc.top + (rc.Height() - size.cy) / 2;
    return CRect(x, y, x + size.cx, y + size.cy);
}

BOOL IsKeyboardState(int nState)
{
    return nState == 2 || nState == 3;
}
}  // namespace ribbon_resource

CQTKRibbonThemeResource::CQTKRibbonThemeResource(CQTKPaintManager* pPaintManager)
    : CQTKRibbonPaintManager(pPaintManager), FileButtonImageCount(3)
{
}

LPCWSTR CQTKRibbonThemeResource::ContextColorName(int nColor)
{
    switch (nColor)
    {
    case 1:
        return L"BLUE";
    case 2:
        return L"YELLOW";
    case 3:
        return L"GREEN";
    case 4:
        return L"RED";
    case 5:
        return L"PURPLE";
    case 6:
        return L"CYAN";
    case 7:
        return L"ORANGE";
    default:
        return L"";
    }
}

void CQTKRibbonThemeResource::RefreshMetrics()
{
    CQTKRibbonPaintManager::RefreshMetrics();
    if (!IsStyleIniLoaded())
        return;

    // The ribbon's face and the edge lines of a minimised ribbon are painted in every state: where
    // the style names no colour for them the look keeps the one it has without a style, its
    // owner's system colour (the system's own while the owner has not read its colours yet), since
    // the unset colour paints black.
    auto kept = [this](LPCWSTR lpszKey, int nSystemColor) {
        COLORREF clr = RibbonColor(lpszKey, COLORREF(-1));
        if (clr == COLORREF(-1) && m_pPaintManager)
            clr = m_pPaintManager->LookupColor(nSystemColor);
        return clr != COLORREF(-1) ? clr : ::GetSysColor(nSystemColor);
    };
    RibbonFace = kept(L"RibbonFace", COLOR_BTNFACE);
    RibbonInactiveFace = RibbonColor(L"RibbonInactiveFace", RibbonFace);

    CQTKTabPaintManagerColorSet* pColorSet = m_pTabPaintManager ? m_pTabPaintManager->GetColorSet() : nullptr;
    if (pColorSet) {
        const COLORREF clrText = RibbonColor(L"TabNormalText", COLORREF(-1));
        pColorSet->Text.SetStandardValue(clrText);
        pColorSet->TextHighlighted.SetStandardValue(RibbonColor(L"TabHighlightText", clrText));
        pColorSet->TextSelected.SetStandardValue(RibbonColor(L"TabSelectedText", COLORREF(-1)));
    }

    GroupCaptionText = RibbonColor(L"GroupCaptionText", COLORREF(-1));
    MinimizedFrameEdgeHighLight = kept(L"MinimizedFrameEdgeHighLight", COLOR_BTNHIGHLIGHT);
    MinimizedFrameEdgeShadow = kept(L"MinimizedFrameEdgeShadow", COLOR_BTNSHADOW);
    RecentFileListEdgeShadow = RibbonColor(L"RecentFileListEdgeShadow", COLORREF(-1));
    RecentFileListEdgeHighLight = RibbonColor(L"RecentFileListEdgeHighLight", COLORREF(-1));
    GroupSpacing = DpiScaleHorizontal(GetResourceImagesInt(kRibbonSection, L"GroupSpacing", 2));
    FlatFrame = GetResourceImagesInt(L"Window", L"FlatFrame", 0);
    FileButtonText = RibbonColor(L"FileButtonText", COLORREF(-1));

    const RECT rcNone = {0, 0, 0, 0};
    const RECT rcMargin = GetResourceImagesRect(kRibbonSection, L"FileButtonMargin", rcNone);
    FileButtonMargin.SetRect(DpiScaleHorizontal(rcMargin.left), DpiScaleVertical(rcMargin.top),
                             DpiScaleHorizontal(rcMargin.right), DpiScaleVertical(rcMargin.bottom));
    FileButtonImageCount = GetResourceImagesInt(kRibbonSection, L"FileButtonImageCount", 3);
}

void CQTKRibbonThemeResource::DrawQuickAccessCustomizeButton(CDC* pDC, CQTKControl* pControl)
{
    if (!IsStyleIniLoaded())
        return;
    int nPart = 0;
    if (!pControl->ResolveEnabled())
        nPart = 4;
    else if (pControl->IsPopupOpen())
        nPart = 2;
    else if (pControl->GetSelected())
        nPart = 1;
    DrawPicture(pDC, L"RIBBONQUICKACCESSBUTTON", pControl->GetRect(), nPart, 5, kMargins2, TRUE,
                IsControlInRibbonCaptionArea(pControl));
}

void CQTKRibbonThemeResource::DrawQuickAccessMoreButton(CDC* pDC, CQTKControl* pControl)
{
    if (!IsStyleIniLoaded())
        return;
    const int nPart = pControl->IsPopupOpen() ? 2 : pControl->GetSelected() ? 1 : 0;
    DrawPicture(pDC, L"RIBBONQUICKACCESSMORE", pControl->GetRect(), nPart, 4, kMargins2, TRUE,
                IsControlInRibbonCaptionArea(pControl));
}

void CQTKRibbonThemeResource::FillSystemPopupBar(CDC* pDC, CQTKPopupBar* pPopupBar)
{
    if (!IsStyleIniLoaded())
        return;
    CQTKResourceImage* pImage = ResourceImage(L"RIBBONSYSTEMMENU");
    if (!pImage)
        return;
    CRect rcClient;
    ::GetClientRect(pPopupBar->GetSafeHwnd(), &rcClient);
    // The popup's borders are kept at screen size; the picture's margins are at 96 dpi.
    const CRect rcBorders = pPopupBar->GetBorders();
    DpiScaler* pScaler = DpiScalerInstance();
    const RECT rcMargins = {pScaler->UnscaleHorizontal(rcBorders.left), pScaler->UnscaleVertical(rcBorders.top),
                            pScaler->UnscaleHorizontal(rcBorders.right), pScaler->UnscaleVertical(rcBorders.bottom)};
    pImage->DrawImage(pDC, rcClient, pImage->GetPartRect(0, 1), rcMargins, COLORREF(-1), 0);

    DrawSystemButtonOverPopup(pDC, pPopupBar, rcClient);

    CQTKControls* pControls = pPopupBar->GetControls();
    for (int i = 0; pControls && i < pControls->GetCount(); ++i) {
        CQTKControl* pControl = pControls->ControlAt(i);
        if (pControl->Wrap) {
            // The column between the popup's borders: the bottom border keeps the menu picture
            // under the command buttons that stand in it. Without a colour of its own the column
            // takes the ribbon's face, as in the system look, rather than the unset colour that
            // paints it black under black text.
            const COLORREF clrColumn = RibbonColor(L"RecentFileListBackground", COLORREF(-1));
            pDC->FillSolidRect(pControl->RowRect, clrColumn != COLORREF(-1) ? clrColumn : RibbonFace);
            break;
        }
    }
}

CSize CQTKRibbonThemeResource::DrawSystemPopupBarButton(CDC* pDC, CQTKControl* pControl)
{
    if (!IsStyleIniLoaded())
        return CSize(0, 0);
    DrawPicture(pDC, L"RIBBONSYSTEMMENUBUTTON", pControl->GetRect(), pControl->GetSelected() ? 1 : 0, 2, kMargins2,
                TRUE, FALSE);
    return m_pPaintManager ? m_pPaintManager->DrawControlByType(pDC, pControl, TRUE) : CSize(0, 0);
}

void CQTKRibbonThemeResource::DrawMorePopupToolBarFrame(CDC* pDC, CQTKCommandBar* pBar)
{
    if (!IsStyleIniLoaded())
        return;
    CRect rcClient;
    ::GetClientRect(pBar->GetSafeHwnd(), &rcClient);
    const RECT rcMargins = {4, 4, 4, 4};
    if (!DrawPicture(pDC, L"MOREPOPUPBARFRAME", rcClient, 0, 1, rcMargins, FALSE, FALSE))
        DrawPicture(pDC, L"POPUPBARFRAME", rcClient, 0, 1, rcMargins, FALSE, FALSE);
}

namespace
{
BOOL ControlOnGlass(CQTKRibbonPaintManager* pRibbonPaintManager, CQTKControl* pControl)
{
    return pRibbonPaintManager->IsControlOnGlass(pControl);
}
} // namespace

extern "C" void QTKRegisterRibbonThemeCreators()
{
    QTKRegisterRibbonPaintManagerCreator("CQTKRibbonThemeResource", &CreateResourceTheme);
    // The edit windows of command-bar edits and combos paint opaque where they sit on glass.
    QTKSetControlOnGlassQuery(&ControlOnGlass);
    QTKRegisterMarkupRibbonThemeCreators();
}
