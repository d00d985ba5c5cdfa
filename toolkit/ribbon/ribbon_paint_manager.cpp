// The ribbon paint manager base: fonts and metrics, the tab paint manager of the tab row, and the
// helpers the ribbon themes share.
#include "toolkit/ribbon/ribbon_paint_manager.h"

#include <uxtheme.h>
#include <vssym32.h>

#include <cstdlib>

#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/module_handles.h"
#include "toolkit/base/win_theme_wrapper.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_group.h"
#include "toolkit/ribbon/ribbon_system_button.h"
#include "toolkit/ribbon/ribbon_system_popup.h"
#include "toolkit/commandbars/popup_bar.h"
#include "toolkit/ribbon/ribbon_internal.h"
#include "toolkit/ribbon/ribbon_tab_theme.h"
#include "toolkit/tabs_frames/command_bars_frame_hook.h"
#include "toolkit/tabs_frames/frame_paint_manager.h"
#include "toolkit/tabs_frames/tab_paint_manager.h"

// The alpha test that DrawFrameIcon uses goes through this pointer, which starts at IsAlphaIcon;
// tests can swap it to count the queries.
IMPLEMENT_DYNAMIC(CQTKRibbonPaintManager, CQTKCmdTarget)

CQTKRibbonPaintManager::IconAlphaQuery CQTKRibbonPaintManager::s_pfnIsAlphaIcon = &IsAlphaIcon;

namespace
{
// Caption text is drawn on one line, centred vertically, with '&' shown literally, and ends in an
// ellipsis when it is wider than the rectangle.
const UINT kCaptionTextFormat = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;

// The owner's regular font, or the stock GUI font without an owner or before its first refresh.
HFONT OwnerRegularFont(CQTKPaintManager* pOwner)
{
    // A null owner yields null here, and so does an owner whose regular font has no handle yet;
    // both cases fall back to the stock font on the next line.
    HFONT hFont = pOwner ? static_cast<HFONT>(pOwner->m_fntRegularFont) : nullptr;
    return hFont ? hFont : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}
} // namespace

CQTKRibbonPaintManager::CQTKRibbonPaintManager(CQTKPaintManager* pPaintManager)
    : HotTrackingGroups(TRUE), FlatFrame(FALSE), RecentFileListEdgeShadow(0), RecentFileListEdgeHighLight(0),
      TabsHeightBase(0), GroupSpacing(0), GroupCaptionHeight(0), RibbonFace(0), RibbonBorder(0),
      GroupCaptionText(0), RibbonInactiveFace(0), FileButtonText(0), MinimizedFrameEdgeHighLight(0),
      MinimizedFrameEdgeShadow(0), m_pPaintManager(pPaintManager), m_pTabPaintManager(nullptr),
      FileButtonMargin(0, 0, 0, 0), m_hFrameIcon(nullptr), m_bFrameIconAlpha(FALSE)
{
    // RibbonFont starts from the standard font; RefreshMetrics later applies the owner's regular
    // font to it.
    RibbonFont.SetStandardFont();
    // The base body on purpose: a theme's override cannot run while the object is still a base.
    m_pTabPaintManager = CQTKRibbonPaintManager::CreateTabPaintManager();
    // The tab paint manager gets its metrics at once, so it can be used before this object's own
    // RefreshMetrics runs.
    m_pTabPaintManager->RefreshMetrics();
}

CQTKRibbonPaintManager::~CQTKRibbonPaintManager()
{
    // The one reference taken in the constructor is given back here, and the pointer is cleared so
    // that nothing reads the released object.
    if (m_pTabPaintManager) {
        m_pTabPaintManager->InternalRelease();
        m_pTabPaintManager = nullptr;
    }
    // The GDI font of RibbonFont goes away with the paint manager.
    RibbonFont.DeleteObject();
}

void CQTKRibbonPaintManager::RefreshMetrics()
{
    HFONT hRegular = OwnerRegularFont(m_pPaintManager);
    // The LOGFONT is zeroed first, so a failed GetObjectW leaves zeros rather than stack garbage.
    LOGFONTW lf = {};
    ::GetObjectW(hRegular, sizeof(lf), &lf);
    RibbonFont.ApplyDefaultFont(&lf);

    // The margin is reset to empty; a theme that needs one sets it after calling the base.
    FileButtonMargin.SetRect(0, 0, 0, 0);
    // The caption height starts as one DPI-scaled pixel above and below the text, and the text
    // height is added next. For example, at 96 DPI with a '#' extent 15 pixels high, the result is
    // 2 + 15 = 17.
    GroupCaptionHeight = 2 * DpiScaleVertical(1);

    // A display DC is needed to measure the font. Without one, both heights come from lfHeight
    // alone.
    HDC hdc = ::CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr);
    // lfHeight may be negative (a character height), so its magnitude is the fallback. For
    // example, lfHeight -12 gives 12 and TabsHeightBase 12 + 4 = 16 at 96 DPI, while a height of 8
    // is raised to 10, giving 14.
    int nTextHeight = std::abs(static_cast<int>(lf.lfHeight));
    if (hdc) {
        // The old object is kept so it can be selected back before the DC is deleted.
        HGDIOBJ hOld = ::SelectObject(hdc, hRegular);
        SIZE size = {0, 0};
        ::GetTextExtentPoint32W(hdc, L"#", 1, &size);
        // The height of the '#' extent is the measured text height of the caption.
        GroupCaptionHeight += size.cy;
        TEXTMETRICW tm = {};
        // tmHeight replaces the lfHeight estimate only when GetTextMetricsW succeeds.
        if (::GetTextMetricsW(hdc, &tm))
            nTextHeight = tm.tmHeight;
        ::SelectObject(hdc, hOld);
        ::DeleteDC(hdc);
    } else {
        // Without a DC, the magnitude of lfHeight stands in for the measured extent.
        GroupCaptionHeight += std::abs(static_cast<int>(lf.lfHeight));
    }
    // The owner's tab-row metric: its text height (at least 10) and 4 pixels.
    TabsHeightBase = (nTextHeight < 10 ? 10 : nTextHeight) + DpiScaleVertical(4);

    // The tab paint manager refreshes its own metrics first and then takes the ribbon's font, so
    // the font is the last thing set.
    if (m_pTabPaintManager) {
        m_pTabPaintManager->RefreshMetrics();
        m_pTabPaintManager->SetFontIndirect(&lf, TRUE);
    }
}

CQTKTabPaintManager* CQTKRibbonPaintManager::CreateTabPaintManager()
{
    // The single reference returned here is the one that the constructor keeps in
    // m_pTabPaintManager and the destructor releases.
    CQTKTabPaintManager* pTabPaintManager = new CQTKTabPaintManager();
    // The appearance set receives this ribbon paint manager.
    pTabPaintManager->SetAppearanceSet(new CQTKRibbonTabTheme(this));
    // Compressed: the tabs shrink to the row, so none ever needs scrolling into view.
    pTabPaintManager->SetLayoutOption(1);
    pTabPaintManager->SetColorSet(new CQTKRibbonTabColorSet());

    pTabPaintManager->m_bFillBackground = FALSE;
    pTabPaintManager->m_bHotTracking = TRUE;
    pTabPaintManager->m_nClientFrame = 1;
    pTabPaintManager->m_bShowFocusRect = FALSE;
    // The margins and spacing are DPI-scaled. At 96 DPI, buttons get 2 pixels above and below,
    // text gets 4 pixels left and right, and tabs are 21 pixels apart.
    pTabPaintManager->m_rcButtonMargin.SetRect(0, DpiScaleVertical(2), 0, DpiScaleVertical(2));
    pTabPaintManager->m_rcTextMargin.SetRect(DpiScaleHorizontal(4), 0, DpiScaleHorizontal(4), 0);
    pTabPaintManager->m_nItemSpacing = DpiScaleHorizontal(21);
    pTabPaintManager->m_bDrawTextEndEllipsis = FALSE;
    pTabPaintManager->m_bDrawTextNoPrefix = FALSE;
    pTabPaintManager->m_nToolTipMode = 2;
    // ClearType text follows the owner's font setting; with no owner it is off.
    pTabPaintManager->m_bClearTypeText = m_pPaintManager ? m_pPaintManager->m_bClearTypeFont : FALSE;
    pTabPaintManager->m_bClipHeader = FALSE;
    return pTabPaintManager;
}

void CQTKRibbonPaintManager::DrawRibbonControl(CDC* pDC, void*, CQTKControl* pControl)
{
    pControl->Draw(pDC);
}

void CQTKRibbonPaintManager::FillTabPopupToolBar(CDC* pDC, CQTKCommandBar* pBar)
{
    CRect rc;
    ::GetClientRect(pBar->GetSafeHwnd(), &rc);
    pDC->FillSolidRect(rc, RibbonFace);
}

void CQTKRibbonPaintManager::DrawGroupPopupToolBar(CDC* pDC, CQTKRibbonGroup* pGroup)
{
    // A null group draws nothing, not even the fill.
    if (pGroup == nullptr)
        return;
    // The fill goes first and the group is drawn over it; the fill receives the group's parent
    // bar.
    FillGroupPopupToolBar(pDC, pGroup, pGroup->GetParent());
    pGroup->Draw(pDC, pGroup->GetRect());
}

// The base draws no frame part; a theme that needs one overrides this.
void CQTKRibbonPaintManager::DrawRibbonFramePart(CDC*, CQTKRibbonBar*) {}

int CQTKRibbonPaintManager::GetControlRowHeight()
{
    const int nHeight = m_pPaintManager ? m_pPaintManager->GetControlHeight() : 0;
    // For example, an owner height of 16 gives 18, a height of 22 stays 22, and no owner gives 18.
    return nHeight < 18 ? 18 : nHeight;
}

BOOL CQTKRibbonPaintManager::IsInRibbonCaptionArea(CQTKCommandBar* pBar, CRect rc)
{
    // Only a ribbon bar whose frame hook is enabled has a caption area; any other bar, or null,
    // gives FALSE.
    if (!pBar || !pBar->IsRibbonBar() || !pBar->IsFrameHookEnabled())
        return FALSE;
    // IsRibbonBar has already confirmed the type, so a static cast is used.
    CQTKRibbonBar* pRibbon = static_cast<CQTKRibbonBar*>(pBar);
    CRect rcCaption = pRibbon->m_rcCaption;
    // With FlatFrame, the tab row below the caption counts too, so the caption rectangle grows
    // downward by the tabs height.
    if (FlatFrame)
        rcCaption.bottom += pRibbon->GetTabsHeight();
    CRect rcCommon;
    // Any overlap counts, so a rectangle that only partly touches the caption gives TRUE; an empty
    // intersection gives FALSE.
    return rcCommon.IntersectRect(rcCaption, rc);
}

BOOL CQTKRibbonPaintManager::IsControlInRibbonCaptionArea(CQTKControl* pControl)
{
    // Any nonzero answer is returned as 1.
    return IsInRibbonCaptionArea(pControl->GetParent(), pControl->GetRect()) ? 1 : 0;
}

BOOL CQTKRibbonPaintManager::IsControlOnGlass(CQTKControl* pControl)
{
    // A null control or a control without a parent bar is never on glass.
    CQTKCommandBar* pParent = pControl ? pControl->GetParent() : nullptr;
    if (!pParent)
        return FALSE;
    // The caption area is checked first; otherwise the parent bar's own DWM-frame state decides.
    if (IsInRibbonCaptionArea(pParent, pControl->GetRect()))
        return TRUE;
    return pParent->IsOnDwmFrame();
}

void CQTKRibbonPaintManager::DrawCaptionTextOnGlass(CDC* pDC, CRect rc, const CString& strText, CWnd* pFrame,
                                                    BOOL bActive)
{
    HWND hFrame = pFrame ? pFrame->GetSafeHwnd() : nullptr;
    // IsZoomed is asked only when there is a frame window; without one the text counts as not
    // maximised.
    const BOOL bMaximized = hFrame && ::IsZoomed(hFrame);
    // A maximised frame before Windows 7 gets plain white text, with no theme and no glow.
    if (bMaximized && !OsVersionInstance()->IsWin7OrLater()) {
        pDC->SetTextColor(RGB(255, 255, 255));
        pDC->DrawText(strText, &rc, kCaptionTextFormat);
        return;
    }

    CQTKWinThemeWrapper theme;
    theme.OpenThemeData(nullptr, L"WINDOW");
    // Without an open WINDOW theme, the text is drawn plain in black.
    if (!theme.IsThemedAndOpen()) {
        pDC->SetTextColor(RGB(0, 0, 0));
        pDC->DrawText(strText, &rc, kCaptionTextFormat);
        return;
    }

    CRect rcBuffer(rc);
    // The buffer is 5 pixels wider on each side than the text rectangle, leaving room for the glow
    // at the text's ends.
    rcBuffer.InflateRect(5, 0);
    HDC hBufferDC = nullptr;
    HPAINTBUFFER hBuffer = theme.BeginBufferedPaint(pDC->GetSafeHdc(), &rcBuffer, BPBF_TOPDOWNDIB, nullptr, &hBufferDC);
    // If no paint buffer can be begun, nothing is drawn at all.
    if (!hBuffer)
        return;
    // The pixels already on the target are copied into the buffer first, so the composited text
    // and glow blend over the existing background.
    if (hBufferDC) {
        ::BitBlt(hBufferDC, rcBuffer.left, rcBuffer.top, rcBuffer.Width(), rcBuffer.Height(), pDC->GetSafeHdc(),
                 rcBuffer.left, rcBuffer.top, SRCCOPY);
        ::SetTextColor(hBufferDC, RGB(0, 0, 0));
        // The frame paint manager's caption font is used when it has a handle; otherwise the
        // buffer DC keeps whatever font it has.
        CQTKFramePaintManager* pFrameTheme = m_pPaintManager ? m_pPaintManager->GetFramePaintManager() : nullptr;
        HGDIOBJ hOldFont = nullptr;
        if (pFrameTheme && pFrameTheme->m_fntCaptionFont.m_hObject)
            hOldFont = ::SelectObject(hBufferDC, pFrameTheme->m_fntCaptionFont.m_hObject);

        DTTOPTS options = {};
        options.dwSize = sizeof(options);
        // The text is drawn composited, with a glow whose size is DPI-scaled from 8.
        options.dwFlags = DTT_COMPOSITED | DTT_GLOWSIZE;
        options.iGlowSize = DpiScaleHorizontal(8);
        RECT rcText = rc;
        // State 1 is active and 2 is inactive; a maximised frame uses the WP_MAXCAPTION part.
        theme.DrawThemeTextEx(hBufferDC, bMaximized ? WP_MAXCAPTION : WP_CAPTION, bActive ? 1 : 2, strText,
                              strText.GetLength(), kCaptionTextFormat, &rcText, &options);
        if (hOldFont)
            ::SelectObject(hBufferDC, hOldFont);
    }
    // TRUE writes the buffer back to the target DC.
    theme.EndBufferedPaint(hBuffer, TRUE);
}

void CQTKRibbonPaintManager::DrawFrameIcon(CDC* pDC, CQTKCommandBar* pBar, int left, int top, int right, int bottom,
                                           HICON hIcon)
{
    // The width and height come from the edges; the icon is drawn stretched to them.
    const int cx = right - left;
    const int cy = bottom - top;
    if (pBar && pBar->IsFrameHookEnabled()) {
        // The cache is keyed by icon handle. The alpha test runs again only when a different
        // handle arrives, so repeated draws of one icon cost one query.
        if (hIcon != m_hFrameIcon) {
            m_hFrameIcon = hIcon;
            m_bFrameIconAlpha = s_pfnIsAlphaIcon(hIcon);
        }
        // On glass an icon without alpha would come out transparent where its colour bits are 0.
        if (!m_bFrameIconAlpha) {
            CQTKImageManager::DrawIconComposited(pDC, left, top, cx, cy, hIcon);
            return;
        }
    }
    ::DrawIconEx(pDC->GetSafeHdc(), left, top, hIcon, cx, cy, 0, nullptr, DI_NORMAL);
}

CQTKResourceImages* CQTKRibbonPaintManager::RibbonResourceImages()
{
    return ResourceImagesInstance();
}

CQTKResourceImage* CQTKRibbonPaintManager::ResourceImage(LPCWSTR lpszName)
{
    // A null name returns null without touching the image collection.
    if (!lpszName)
        return nullptr;
    CQTKResourceImages* pImages = RibbonResourceImages();
    // FindOrLoadImage loads the image on its first request; there is no collection when the shared
    // instance is null.
    return pImages ? pImages->FindOrLoadImage(lpszName) : nullptr;
}

void CQTKRibbonPaintManager::DrawSystemButtonOverPopup(CDC* pDC, CQTKPopupBar* pPopupBar, const CRect& rcClient)
{
    // The popup of a round button in a ribbon with a caption is placed over the button's lower
    // part; without drawing the button again there, the button would look cut off by the popup.
    CQTKRibbonSystemPopupBar* pSystemPopup = DYNAMIC_DOWNCAST(CQTKRibbonSystemPopupBar, pPopupBar);
    // Each link of the chain may be null: a popup that is not a system popup, a popup with no
    // button, or a button whose parent is no ribbon all end at the return below.
    CQTKRibbonControlSystemButton* pButton = pSystemPopup ? pSystemPopup->GetSystemButton() : nullptr;
    CQTKRibbonBar* pRibbon = pButton ? DYNAMIC_DOWNCAST(CQTKRibbonBar, pButton->GetParent()) : nullptr;
    if (!pRibbon || !pRibbon->HasCaption())
        return;
    // Both windows are needed to map the button between their coordinate spaces.
    if (!pRibbon->GetSafeHwnd() || !pPopupBar->GetSafeHwnd())
        return;
    CRect rcButton = pButton->GetRect();
    ::MapWindowPoints(pRibbon->GetSafeHwnd(), pPopupBar->GetSafeHwnd(), reinterpret_cast<POINT*>(&rcButton), 2);
    CRect rcOverlap;
    // When the button does not reach into the popup's client area, nothing is drawn.
    if (!rcOverlap.IntersectRect(rcButton, rcClient))
        return;
    // The whole button is drawn at its place; the popup's own window clips what lies outside.
    DrawSystemButton(pDC, pButton, rcButton);
}
