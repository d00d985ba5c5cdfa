// The ribbon in system colours: the markup theme with the parts of the current resource module's
// "QTK_IDR_OFFICE2007SYSTEM_STYLE", a caption as high as the system's, and a glass shape behind a
// quick-access toolbar that sits in the caption.
#include "toolkit/ribbon/ribbon_theme_markup.h"
#include "toolkit/ribbon/ribbon_theme_office2013.h"

#include "platform/winapp.h"
#include "toolkit/base/display_facts.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/module_handles.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/images/theme_zip.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_controls.h"
#include "toolkit/tabs_frames/command_bars_frame_hook.h"
#include "toolkit/tabs_frames/frame_theme_office2013.h"
#include "toolkit/themes/frame_ribbon_factory.h"
#include "toolkit/themes/paint_manager.h"

namespace
{
// The style archive is looked up in the module returned by AfxGetResourceHandle, so it follows
// whatever resource module the application has switched to.
const wchar_t kStyleResourceName[] = L"QTK_IDR_OFFICE2007SYSTEM_STYLE";
const wchar_t kStyleResourceType[] = L"STYLE";

// True only for a ribbon whose quick-access row is shown and placed above the ribbon; a null bar
// counts as not in the caption.
BOOL IsQuickAccessInCaption(CQTKRibbonBar* pRibbonBar)
{
    return pRibbonBar && pRibbonBar->m_bQuickAccessShown && !pRibbonBar->m_bShowQuickAccessBelow;
}
}  // namespace

CQTKRibbonThemeOffice2007System::CQTKRibbonThemeOffice2007System(CQTKPaintManager* pPaintManager)
    : CQTKRibbonMarkupTheme(pPaintManager)
{
    // Called from the constructor, so this resolves to this class's own ReloadThemeParts; FALSE
    // keeps parts that are already loaded.
    ReloadThemeParts(FALSE);
    // Only on Vista or later does the paint manager get Segoe UI at a scaled height of 12 as its
    // default face.
    if (m_pPaintManager && OsVersionInstance()->IsVistaOrLater()) {
        m_pPaintManager->m_bDefaultFaceUsed = TRUE;
        m_pPaintManager->m_strFontFace = L"Segoe UI";
        m_pPaintManager->SetFontHeight(DpiScaleVertical(12));
    }
}

CQTKRibbonThemeOffice2007System::~CQTKRibbonThemeOffice2007System()
{
}

void CQTKRibbonThemeOffice2007System::ReloadThemeParts(BOOL bForce)
{
    if (bForce)
        m_bPartsLoaded = FALSE;
    if (m_bPartsLoaded)
        return;
    CQTKResource resource;
    if (!resource.Load(AfxGetResourceHandle(), kStyleResourceName, kStyleResourceType) || !resource.m_pData)
        return;
    // A missing or broken archive leaves the parts unloaded, so the next reload tries again.
    ZipArchiveHandle* pZip = OpenZipFromMemory(resource.m_pData, resource.m_nSize, nullptr);
    if (!pZip)
        return;
    LoadThemeParts(pZip, nullptr);
    CloseZipArchive(pZip);
}

void CQTKRibbonThemeOffice2007System::RefreshMetrics()
{
    // The base metrics are refreshed first so the three icon options set below are not overwritten
    // by them.
    CQTKRibbonMarkupTheme::RefreshMetrics();
    if (m_pPaintManager) {
        QTKPaintManagerIconOptions* pOptions = m_pPaintManager->RibbonOptionRecord();
        pOptions->IconOptionA = FALSE;
        pOptions->FadedDisabledIcons = TRUE;
        pOptions->IconShadowOnHover = FALSE;
    }
}

// With the quick-access row in the caption the ribbon caption is the system caption height;
// otherwise it is smaller by a scaled 4. For example, a system caption of 23 with a scaled 4 of 4
// gives 19.
int CQTKRibbonThemeOffice2007System::GetRibbonCaptionHeight(CQTKRibbonBar* pRibbonBar)
{
    const int h = DisplayFactsInstance()->GetMetric(SM_CYCAPTION);
    return IsQuickAccessInCaption(pRibbonBar) ? h : h - DpiScaleVertical(4);
}

void CQTKRibbonThemeOffice2007System::DrawQuickAccessCustomizeButton(CDC* pDC, CQTKControl* pControl)
{
    if (!pControl)
        return;
    const CRect rc = pControl->GetRect();
    if (m_pPaintManager)
        m_pPaintManager->DrawRectangle(pDC, rc, pControl->GetSelected(), pControl->GetPressed(), TRUE, FALSE,
                                       pControl->IsPopupOpen(), 0, 0);
    // The glyph box is 16 by 16 scaled pixels, centred in the control; for a control at
    // (0,0,24,22) it becomes (4,3,20,19).
    const int cx = DpiScaleHorizontal(16), cy = DpiScaleVertical(16);
    CRect rcBox(CPoint((rc.left + rc.right) / 2 - cx / 2, (rc.top + rc.bottom) / 2 - cy / 2), CSize(cx, cy));
    // A dark glyph over a light copy one pixel lower.
    rcBox.OffsetRect(0, DpiScaleVertical(1));
    CQTKPaintManager::PaintSymbol(pDC, 104, rcBox, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    rcBox.OffsetRect(0, -DpiScaleVertical(1));
    CQTKPaintManager::PaintSymbol(pDC, 104, rcBox, ::GetSysColor(COLOR_BTNTEXT));
}

CString CQTKRibbonThemeOffice2007System::CaptionDecorationMarkup(int cx, int cy)
{
    // The shape curves from the top-left corner down to three quarters of the height, runs along
    // the bottom, and curves around the right end back to the top. For W=100 and H=20: h=10 and
    // q=15, giving a curve to (15,20), a line to (90,20), and curves through (100,10) to (90,0).
    // H/4 is integer division, so H=22 gives q=15.
    const int W = cx, H = cy, h = H / 2, q = 3 * (H / 4);
    CString strMarkup;
    strMarkup.Format(L"<Path Data='M0 0 S %i %i %i %i L %i %i S %i %i %i %i l 0 0 S  %i %i %i %i Z' "
                     L"Stroke='#22FFFFFF' StrokeThickness='2' Fill='#44FFFFFF' ></Path>",
                     h, 0, q, H, W - h, H, W, H, W, h, W, 0, W - h, 0);
    return strMarkup;
}

CRect CQTKRibbonThemeOffice2007System::CaptionDecorationRect(CQTKRibbonBar* pRibbonBar)
{
    // An empty rectangle tells DrawCaptionDecoration to draw nothing; this also covers a row with
    // no visible controls.
    if (!IsQuickAccessInCaption(pRibbonBar))
        return CRect(0, 0, 0, 0);
    CQTKRibbonQuickAccessControls* pQuickAccess = pRibbonBar->GetQuickAccessControls();
    if (!pQuickAccess || pQuickAccess->CountVisible() <= 0)
        return CRect(0, 0, 0, 0);
    const CRect rcQuickAccess = pRibbonBar->m_rcQuickAccess;
    // d is the frame's top border less one system border, and half of it moves the top down. With
    // a border of 1 and a frame top of 8, d=7 and the top moves down 3. The left edge extends a
    // scaled 15 past the row so the curved end sits before the first button.
    int d = -DisplayFactsInstance()->GetMetric(SM_CYBORDER);
    CQTKCommandBarsFrameHook* pHook = pRibbonBar->FrameHook();
    if (pHook && pRibbonBar->IsFrameHookEnabled())
        d += pHook->QueryFrameBorders().top;
    return CRect(rcQuickAccess.left - DpiScaleHorizontal(15), rcQuickAccess.top + d / 2, rcQuickAccess.right,
                 rcQuickAccess.bottom - DpiScaleVertical(1));
}

void CQTKRibbonThemeOffice2007System::DrawCaptionDecoration(CDC* pDC, CQTKRibbonBar* pRibbonBar)
{
    const CRect rc = CaptionDecorationRect(pRibbonBar);
    if (rc.IsRectEmpty())
        return;
    RenderMarkupText(pDC, rc, CaptionDecorationMarkup(rc.Width(), rc.Height()));
}

namespace
{
CQTKRibbonPaintManager* CreateOffice2007SystemTheme(CQTKPaintManager* pPaintManager)
{
    return new CQTKRibbonThemeOffice2007System(pPaintManager);
}

// The flat frame themes ask for this when the accent colour changes; only markup themes have
// parts to reload.
void ReloadMarkupThemeParts(CQTKRibbonPaintManager* pRibbonPaintManager, BOOL bForce)
{
    // The kind check is what makes the static_cast valid; other ribbon paint managers are ignored.
    if (pRibbonPaintManager && pRibbonPaintManager->IsKindOf(RUNTIME_CLASS(CQTKRibbonMarkupTheme)))
        static_cast<CQTKRibbonMarkupTheme*>(pRibbonPaintManager)->ReloadThemeParts(bForce);
}
}  // namespace

// One call registers the system look and the parts-reload hook, and then all the flat looks.
void QTKRegisterMarkupRibbonThemeCreators()
{
    QTKRegisterRibbonPaintManagerCreator("CQTKRibbonThemeOffice2007System", &CreateOffice2007SystemTheme);
    QTKSetRibbonThemePartsReload(&ReloadMarkupThemeParts);
    QTKRegisterOffice2013RibbonThemeCreators();
}
