// The bar and caption of the image ribbon theme: the bar's background, the caption area inside a
// themed frame or of the ribbon's own caption row, the quick-access strip, the system button and
// the caption height.
#include "toolkit/ribbon/ribbon_theme_resource.h"

#include <algorithm>

#include "toolkit/base/display_facts.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/module_handles.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_controls.h"
#include "toolkit/ribbon/ribbon_tab.h"
#include "toolkit/ribbon/ribbon_theme_resource_draw.h"
#include "toolkit/tabs_frames/command_bars_frame_hook.h"
#include "toolkit/tabs_frames/frame_paint_manager.h"
#include "toolkit/themes/paint_manager.h"

using namespace ribbon_resource;

namespace
{
// Only the top five and bottom three rows of the caption pictures are kept from stretching; they
// stretch across their whole width.
const RECT kCaptionMargins = {0, 5, 0, 3};

// The circular system button: a ribbon with a caption and tabs whose system button has no style
// of its own.
BOOL IsCircularSystemButton(CQTKControl* pButton)
{
    // A null button, or one whose parent is not a ribbon bar, gives FALSE before its style is
    // asked.
    CQTKCommandBar* pParent = pButton ? pButton->GetParent() : nullptr;
    CQTKRibbonBar* pRibbonBar = pParent && pParent->IsRibbonBar() ? static_cast<CQTKRibbonBar*>(pParent) : nullptr;
    return pRibbonBar && pRibbonBar->HasCaption() && pRibbonBar->m_bTabsShown &&
           pButton->ResolveStyle() == 0;
}

}  // namespace

// Picks the part of the file-button picture. With 7 parts: disabled gives 5 (even with the popup
// open), open popup gives 3 when selected and 2 otherwise, keyboard state gives 4, then selected 1
// or 0. Any other count uses three parts and ignores bEnabled: for example 3 parts with the popup
// open gives 2.
int QTKFileButtonPart(int nImageCount, BOOL bEnabled, BOOL bPopupOpen, int nSelected)
{
    if (nImageCount == 7) {
        if (!bEnabled)
            return 5;
        if (bPopupOpen)
            return nSelected ? 3 : 2;
        if (IsKeyboardState(nSelected))
            return 4;
        return nSelected ? 1 : 0;
    }
    return bPopupOpen ? 2 : nSelected ? 1 : 0;
}

void CQTKRibbonThemeResource::FillRibbonBar(CDC* pDC, CQTKRibbonBar* pRibbonBar)
{
    // Nothing is drawn until the style's settings are loaded and a ribbon is given; the same guard
    // opens each drawing method below.
    if (!IsStyleIniLoaded() || !pRibbonBar)
        return;
    CRect rcClient;
    ::GetClientRect(pRibbonBar->GetSafeHwnd(), &rcClient);
    CQTKCommandBarsFrameHook* pHook = pRibbonBar->FrameHook();
    if (pHook)
        rcClient.top += DisplayFactsInstance()->GetMetric(SM_CYCAPTION) + DisplayFactsInstance()->GetMetric(SM_CYFRAME);

    // The tab row takes the client's full width but the tabs' own top and bottom.
    const CRect rcTabRow(rcClient.left, pRibbonBar->m_rcTabs.top, rcClient.right, pRibbonBar->m_rcTabs.bottom);
    // The face is filled from the tab row down, so the caption area above it is left for the
    // caption drawing.
    pDC->FillSolidRect(CRect(rcClient.left, rcTabRow.top, rcClient.right, rcClient.bottom), RibbonFace);

    if (FlatFrame) {
        if (pRibbonBar->IsFrameHookEnabled()) {
            pDC->FillSolidRect(rcTabRow, RGB(0, 0, 0));
            if (CQTKResourceImage* pImage = ResourceImage(L"RIBBONTABBACKGROUNDDWM")) {
                // The image is drawn bottom-aligned and clipped to the row. For example, a
                // 40-pixel image over a 24-pixel row takes source rows 16 to 40;
                // DrawFrameCaptionBar draws the remaining top rows above the tabs.
                const int h = std::min(pImage->GetHeight(), rcTabRow.Height());
                const RECT rcSource = {0, pImage->GetHeight() - h, pImage->GetWidth(), pImage->GetHeight()};
                // Ten pixels at each side are kept from stretching; only the middle widens with
                // the row.
                const RECT rcMargins = {10, 0, 10, 0};
                pImage->DrawImage(pDC, CRect(rcTabRow.left, rcTabRow.bottom - h, rcTabRow.right, rcTabRow.bottom),
                                  rcSource, rcMargins, COLORREF(-1), 0);
            }
        } else if (pHook && !pHook->IsActive()) {
            // A flat frame with a hook that is not composited shows an inactive window's tab row
            // in the inactive face.
            pDC->FillSolidRect(rcTabRow, RibbonInactiveFace);
        }
    }

    // With quick access below the ribbon, its frame picture spans the full width of the
    // quick-access row.
    if (pRibbonBar->m_bShowQuickAccessBelow) {
        const CRect rcRow(rcClient.left, pRibbonBar->m_rcQuickAccess.top, rcClient.right,
                          pRibbonBar->m_rcQuickAccess.bottom);
        DrawPicture(pDC, L"RIBBONQUICKACCESSFRAME", rcRow, 0, 1, kMargins3, FALSE, FALSE);
    } else if (!pRibbonBar->IsGroupsVisible()) {
        pDC->FillSolidRect(rcClient.left, rcClient.bottom - DpiScaleVertical(2), rcClient.Width(), 1,
                           MinimizedFrameEdgeShadow);
        pDC->FillSolidRect(rcClient.left, rcClient.bottom - DpiScaleVertical(1), rcClient.Width(), 1,
                           MinimizedFrameEdgeHighLight);
    }
}

// Draws the caption row inside a themed frame in a fixed order: background, quick-access area,
// window icon and separator, context headers, then the title last so it sits over the rest.
void CQTKRibbonThemeResource::DrawFrameCaptionBar(CDC* pDC, CQTKRibbonBar* pRibbonBar, BOOL bFrameActive)
{
    if (!IsStyleIniLoaded() || !pRibbonBar)
        return;
    const CRect rcCaption = pRibbonBar->m_rcCaption;
    CWnd* pSite = pRibbonBar->ResolveSiteWindow();
    const BOOL bComposited = pRibbonBar->IsFrameHookEnabled();

    if (bComposited) {
        pDC->FillSolidRect(rcCaption, RGB(0, 0, 0));
        CQTKResourceImage* pImage = FlatFrame ? ResourceImage(L"RIBBONTABBACKGROUNDDWM") : nullptr;
        // h is the part of the glass image taller than the tab row, drawn just above the tabs to
        // complete what FillRibbonBar drew. With a 40-pixel image and 24-pixel tabs, h is 16; tabs
        // as tall as the image give h <= 0 and nothing is drawn.
        const int h = pImage ? pImage->GetHeight() - pRibbonBar->m_rcTabs.Height() : 0;
        if (h > 0) {
            CRect rcClient;
            ::GetClientRect(pRibbonBar->GetSafeHwnd(), &rcClient);
            const RECT rcSource = {0, 0, pImage->GetWidth(), h};
            const RECT rcMargins = {10, 0, 10, 0};
            const int bottom = pRibbonBar->m_rcTabs.top;
            pImage->DrawImage(pDC, CRect(rcClient.left, bottom - h, rcClient.right, bottom), rcSource, rcMargins,
                              COLORREF(-1), 0);
        }
    } else {
        // Without the left frame picture the method returns here, so nothing later in it (icon,
        // headers, title) is drawn either.
        CQTKResourceImage* pLeft = ResourceImage(L"FRAMETOPLEFT");
        if (!pLeft)
            return;
        // Each frame picture holds two stacked parts: 0 for an active frame and 1 for an inactive
        // one.
        const int nPart = bFrameActive ? 0 : 1;
        CQTKResourceImage* pRight = ResourceImage(L"FRAMETOPRIGHT");
        const int cxLeft = DpiScaleHorizontal(pLeft->GetWidth());
        // A missing right picture gives zero width, so the centre piece runs to the caption's
        // right edge.
        const int cxRight = pRight ? DpiScaleHorizontal(pRight->GetWidth()) : 0;
        // Only the left piece is drawn with the magenta key made transparent.
        DrawPicture(pDC, L"FRAMETOPLEFT", CRect(rcCaption.left, rcCaption.top, rcCaption.left + cxLeft, rcCaption.bottom),
                    nPart, 2, kCaptionMargins, TRUE, FALSE);
        DrawPicture(pDC, L"FRAMETOPCENTER",
                    CRect(rcCaption.left + cxLeft, rcCaption.top, rcCaption.right - cxRight, rcCaption.bottom), nPart, 2,
                    kCaptionMargins, FALSE, FALSE);
        DrawPicture(pDC, L"FRAMETOPRIGHT",
                    CRect(rcCaption.right - cxRight, rcCaption.top, rcCaption.right, rcCaption.bottom), nPart, 2,
                    kCaptionMargins, FALSE, FALSE);
    }

    DrawQuickAccessArea(pDC, pRibbonBar);

    CQTKControl* pSystemButton = pRibbonBar->GetSystemButton();
    CQTKCommandBarsFrameHook* pHook = pRibbonBar->FrameHook();
    // The window's small icon is drawn only with a frame hook, and only when there is no system
    // button or it has a style of its own; a style-0 system button takes its place.
    if ((!pSystemButton || pSystemButton->ResolveStyle() != 0) && pHook) {
        HICON hIcon = pSite ? CQTKFramePaintManager::FrameSmallIcon(pSite->GetSafeHwnd()) : nullptr;
        if (hIcon) {
            const int cx = DisplayFactsInstance()->GetMetric(SM_CXSMICON), cy = DisplayFactsInstance()->GetMetric(SM_CYSMICON);
            const int x = rcCaption.left + pHook->QueryFrameBorders().top + DpiScaleHorizontal(1);
            // The icon is centred in the caption's height and moved down by half the frame's top
            // border, less one pixel. For example, caption bottom 30, icon 16 and border 8 give
            // (30 - 16) / 2 + 4 - 1 = 10.
            const int y = (rcCaption.bottom - cy) / 2 + pRibbonBar->FrameBorderTop() / 2 - DpiScaleVertical(1);
            DrawFrameIcon(pDC, pRibbonBar, x, y, x + cx, y + cy, hIcon);
            // The separator after the icon appears only while the quick-access toolbar is shown.
            CQTKResourceImage* pSeparator = pRibbonBar->m_bQuickAccessShown ? ResourceImage(L"SYSTEMICONSEPARATOR") : nullptr;
            if (pSeparator) {
                const CSize size = ScaledPartSize(pSeparator, 1);
                const int left = x + DpiScaleHorizontal(6) + cy;
                const int top = y + (cy - size.cy) / 2;
                DrawPicture(pDC, L"SYSTEMICONSEPARATOR", CRect(CPoint(left, top), size), 0, 1, kNoMargins, FALSE, FALSE);
            }
        }
    }

    if (pRibbonBar->m_pContextHeaders && pRibbonBar->m_pContextHeaders->GetSize() > 0)
        DrawContextHeaders(pDC, pRibbonBar, pRibbonBar->m_pContextHeaders);

    // Without a site window there is no title to draw.
    if (!pSite)
        return;
    CString strTitle;
    pSite->GetWindowText(strTitle);
    CQTKFramePaintManager* pFrameTheme = m_pPaintManager ? m_pPaintManager->GetFramePaintManager() : nullptr;
    HGDIOBJ hOldFont = nullptr;
    // The caption font is selected only when the frame theme has one, and it is restored after the
    // text is drawn.
    if (pFrameTheme && pFrameTheme->m_fntCaptionFont.m_hObject)
        hOldFont = ::SelectObject(pDC->GetSafeHdc(), pFrameTheme->m_fntCaptionFont.m_hObject);
    CRect rcText = pRibbonBar->m_rcCaptionText;
    // Only the left edge moves, to centre the title in m_rcCaptionText. A width of 300 with text
    // 120 wide moves it by 90; text wider than the rectangle gives max(0, ...) and keeps the left
    // edge.
    rcText.left += std::max<int>(0, (rcText.Width() - pDC->GetTextExtent(strTitle).cx) / 2);
    // A maximised window gets the same half-border downward shift as the icon.
    if (::IsZoomed(pSite->GetSafeHwnd()))
        rcText.top += pRibbonBar->FrameBorderTop() / 2;
    // Composited frames draw the title on glass; otherwise the frame theme draws it, and with
    // neither no title is drawn.
    if (bComposited)
        DrawCaptionTextOnGlass(pDC, rcText, strTitle, pSite, bFrameActive);
    else if (pFrameTheme)
        pFrameTheme->DrawCaptionTextEx(pDC, rcText, pSite, bFrameActive, pRibbonBar);
    if (hOldFont)
        ::SelectObject(pDC->GetSafeHdc(), hOldFont);
}

// Draws the ribbon's own caption row with just the centre frame piece. The rectangle is raised one
// pixel so the picture covers the row's top line; the quick-access area and context headers follow
// in the same order as in the framed caption.
void CQTKRibbonThemeResource::DrawRibbonCaption(CDC* pDC, CQTKRibbonBar* pRibbonBar, BOOL bActive)
{
    if (!IsStyleIniLoaded() || !pRibbonBar)
        return;
    CRect rc = pRibbonBar->m_rcCaption;
    rc.top -= 1;
    DrawPicture(pDC, L"FRAMETOPCENTER", rc, bActive ? 0 : 1, 2, kCaptionMargins, FALSE, FALSE);
    DrawQuickAccessArea(pDC, pRibbonBar);
    if (pRibbonBar->m_pContextHeaders && pRibbonBar->m_pContextHeaders->GetSize() > 0)
        DrawContextHeaders(pDC, pRibbonBar, pRibbonBar->m_pContextHeaders);
}

void CQTKRibbonThemeResource::DrawQuickAccessArea(CDC* pDC, CQTKRibbonBar* pRibbonBar)
{
    // The area is drawn only for a quick-access toolbar that is shown above the ribbon.
    if (!IsStyleIniLoaded() || !pRibbonBar || pRibbonBar->m_bShowQuickAccessBelow || !pRibbonBar->m_bQuickAccessShown)
        return;
    CQTKRibbonQuickAccessControls* pQuickAccess = pRibbonBar->GetQuickAccessControls();
    CQTKControl* pSystemButton = pRibbonBar->GetSystemButton();
    // The area also needs a visible first control and a style-0 system button; any other system
    // button gets no backdrop.
    if (!pQuickAccess || !pQuickAccess->VisibleControlAt(0) || !pSystemButton || pSystemButton->ResolveStyle() != 0)
        return;
    const CRect rcQuickAccess = pRibbonBar->m_rcQuickAccess;
    const int top = rcQuickAccess.top + DpiScaleVertical(2);
    // The backdrop starts 15 pixels left of the quick-access rectangle, two pixels below its top,
    // and is m_nQuickAccessHeight tall.
    const CRect rc(rcQuickAccess.left - DpiScaleHorizontal(15), top, rcQuickAccess.right,
                   top + pRibbonBar->m_nQuickAccessHeight);
    // The DWM variant is used when the area lies in the ribbon's caption area.
    LPCWSTR lpszName = IsInRibbonCaptionArea(pRibbonBar, rcQuickAccess) ? L"RIBBONQUICKACCESSAREADWM"
                                                                        : L"RIBBONQUICKACCESSAREA";
    if (CQTKResourceImage* pImage = ResourceImage(lpszName)) {
        pImage->EnableMirrorInRtl();
        // Sixteen pixels at each side and three at top and bottom are kept from stretching.
        const RECT rcMargins = {16, 3, 16, 3};
        DrawPicture(pDC, lpszName, rc, 0, 1, rcMargins, FALSE, FALSE);
    }
}

void CQTKRibbonThemeResource::DrawSystemButton(CDC* pDC, CQTKControl* pButton, CRect rc)
{
    if (!IsStyleIniLoaded() || !pButton || !m_pPaintManager)
        return;
    const BOOL bPopupOpen = pButton->IsPopupOpen();
    const int nSelected = pButton->GetSelected();
    const BOOL bEnabled = pButton->ResolveEnabled();

    // The circular button draws its round picture and icon and returns; every other system button
    // falls through to the file-button drawing below.
    if (IsCircularSystemButton(pButton)) {
        CQTKResourceImage* pLarge = ResourceImage(L"FRAMESYSTEMBUTTON52");
        // The 52-pixel picture is used only when the style has it and the rectangle exceeds 54
        // pixels both ways.
        const BOOL bLarge = pLarge && rc.Width() > DpiScaleHorizontal(54) && rc.Height() > DpiScaleVertical(54);
        LPCWSTR lpszName = bLarge ? L"FRAMESYSTEMBUTTON52" : L"FRAMESYSTEMBUTTON";
        CQTKResourceImage* pImage = ResourceImage(lpszName);
        // Centring is worked out on the rectangle moved down to the top edge, then moved back.
        const int nShift = rc.top < 0 ? -rc.top : 0;
        CRect rcCentring = rc;
        rcCentring.OffsetRect(0, nShift);
        // An image wider than 32 pixels is a button of the application's own: it stands alone,
        // without the style's round picture under it.
        CQTKImageManagerIcon* pIcon = pButton->GetImage(32);
        const BOOL bImageOnly = pIcon && pIcon->GetWidth() > 32;
        if (pImage && !bImageOnly) {
            CRect rcPicture = CenteredRect(rcCentring, ScaledPartSize(pImage, 3));
            rcPicture.OffsetRect(0, -nShift);
            // The round picture has three parts: 2 for an open popup, 1 when selected, 0
            // otherwise.
            DrawPicture(pDC, lpszName, rcPicture, bPopupOpen ? 2 : nSelected ? 1 : 0, 3, kNoMargins, FALSE, FALSE);
        }
        if (!pIcon) {
            // The window's large icon: the button shows it at the large-icon size, where the small
            // one would come out stretched.
            CWnd* pSite = pButton->GetParent()->ResolveSiteWindow();
            HICON hIcon = pSite ? CQTKFramePaintManager::FrameIcon(pSite->GetSafeHwnd()) : nullptr;
            if (hIcon) {
                // The -1 and +1 in the centring formula set the rounding direction when the
                // leftover space is odd.
                const int cx = DisplayFactsInstance()->GetMetric(SM_CXICON), cy = DisplayFactsInstance()->GetMetric(SM_CYICON);
                ::DrawIconEx(pDC->GetSafeHdc(), (rcCentring.left + rcCentring.right - cx - 1) / 2,
                             (rcCentring.top + rcCentring.bottom - cy + 1) / 2 - nShift, hIcon, cx, cy, 0, nullptr,
                             DI_NORMAL);
            }
        } else {
            // The button's own image is fitted to the button's rectangle before being centred,
            // with one scaled pixel added to push it slightly down.
            const CSize size = m_pPaintManager->FitControlIconSize(pIcon, pIcon->GetWidth(), pIcon->GetHeight(), pButton,
                                                                   rc.Width(), rc.Height());
            const CPoint pt((rcCentring.left + rcCentring.right - size.cx) / 2,
                            (rcCentring.top + rcCentring.bottom - size.cy + DpiScaleVertical(1)) / 2 - nShift);
            // On glass the image must keep its alpha, or it comes out see-through; the icon is
            // shared, so the choice holds for this call only.
            const BOOL bWasComposited = pIcon->m_bDrawComposited;
            pIcon->m_bDrawComposited = IsControlOnGlass(pButton);
            m_pPaintManager->DrawImage(pDC, pt, size, pIcon, nSelected, bPopupOpen, bEnabled, FALSE, bPopupOpen, FALSE);
            pIcon->m_bDrawComposited = bWasComposited;
        }
        return;
    }

    CQTKResourceImage* pImage = ResourceImage(L"FILEBUTTON");
    // A style without the file-button picture leaves the button to the paint manager's default
    // drawing.
    if (!pImage) {
        m_pPaintManager->DrawControlByType(pDC, pButton, TRUE);
        return;
    }
    // Seven parts are used only when the style declares seven; any other count is treated as
    // three.
    const int nParts = FileButtonImageCount == 7 ? 7 : 3;
    RECT rcSource = pImage->GetPartRect(QTKFileButtonPart(nParts, bEnabled, bPopupOpen, nSelected), nParts);
    CRect rcDest = rc;
    // With seven parts, an open popup stretches the picture one pixel lower; otherwise the part's
    // last source row is left out.
    if (nParts == 7) {
        if (bPopupOpen)
            rcDest.bottom += 1;
        else
            rcSource.bottom -= 1;
    }
    pImage->DrawImage(pDC, rcDest, rcSource, kMargins3, COLORREF(-1), 0);

    // An icon-style button shows only a 16-pixel icon centred in the button, with no caption.
    if (pButton->ResolveStyle() == qtkButtonIcon) {
        CQTKImageManagerIcon* pIcon = pButton->GetImage(16);
        if (pIcon) {
            const CSize size(DpiScaleHorizontal(16), DpiScaleVertical(16));
            m_pPaintManager->DrawImage(pDC, CenteredRect(rc, size).TopLeft(), size, pIcon, nSelected, bPopupOpen,
                                       bEnabled, FALSE, bPopupOpen, FALSE);
        }
        return;
    }
    pDC->SetTextColor(FileButtonText);
    pDC->SetBkMode(TRANSPARENT);
    // The caption loses its ampersands, is centred on one line, and is drawn composited when the
    // button lies in the ribbon's caption area.
    m_pPaintManager->DrawTextComposited(pDC, CQTKPaintManager::RemoveAmpersands(pButton->GetCaption()), rc,
                                        DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX,
                                        IsInRibbonCaptionArea(pButton->GetParent(), rc));
}

int CQTKRibbonThemeResource::GetRibbonCaptionHeight(CQTKRibbonBar* pRibbonBar)
{
    // The system caption height is the base for every case below.
    const int h = DisplayFactsInstance()->GetMetric(SM_CYCAPTION);
    CQTKFramePaintManager* pFrameTheme = m_pPaintManager ? m_pPaintManager->GetFramePaintManager() : nullptr;
    // On Windows 10 or later, with a flat frame and frame hook, the height grows by six scaled
    // pixels only while the application's main window is maximised.
    if (OsVersionInstance()->IsWin10OrLater() && pFrameTheme && pFrameTheme->IsFlatFrame() && pRibbonBar &&
        pRibbonBar->IsFrameHookEnabled()) {
        CWnd* pMain = AfxGetMainWnd();
        return pMain && ::IsZoomed(pMain->GetSafeHwnd()) ? h + DpiScaleVertical(6) : h;
    }
    const BOOL bQuickAccessAbove = pRibbonBar && pRibbonBar->m_bQuickAccessShown && !pRibbonBar->m_bShowQuickAccessBelow;
    // Otherwise the full height is kept for quick access above the ribbon, and three scaled pixels
    // are taken off in every other case.
    return bQuickAccessAbove ? h : h - DpiScaleVertical(3);
}
