// The progress paint family: classic, flat and image looks of a progress bar.
#include "toolkit/themes/progress_paint_manager.h"

#include <algorithm>

#include "toolkit/base/dpi_scaler.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/themes/paint_manager.h"

// Runtime class data: each of the six flat-look classes names the flat-colour class as its base,
// and both the flat-colour and resource classes name the classic one.
IMPLEMENT_DYNAMIC(CQTKProgressPaintManager, CObject)
IMPLEMENT_DYNAMIC(CQTKProgressResourceTheme, CQTKProgressPaintManager)
IMPLEMENT_DYNAMIC(CQTKProgressThemeOffice2013, CQTKProgressPaintManager)
IMPLEMENT_DYNAMIC(CQTKProgressThemeNativeWindows10, CQTKProgressThemeOffice2013)
IMPLEMENT_DYNAMIC(CQTKProgressThemeNativeWindows11, CQTKProgressThemeOffice2013)
IMPLEMENT_DYNAMIC(CQTKProgressThemeVisualStudio2015, CQTKProgressThemeOffice2013)
IMPLEMENT_DYNAMIC(CQTKProgressThemeVisualStudio2017, CQTKProgressThemeOffice2013)
IMPLEMENT_DYNAMIC(CQTKProgressThemeVisualStudio2019, CQTKProgressThemeOffice2013)
IMPLEMENT_DYNAMIC(CQTKProgressThemeVisualStudio2022, CQTKProgressThemeOffice2013)

namespace
{
// Uses the owner's colour table when there is an owner; without one, the global indexed colour.
COLORREF Indexed(CQTKPaintManager* pm, int index)
{
    return pm ? pm->LookupColor(index) : GetIndexedColor(index);
}
}  // namespace

// Default bar height is 16 scaled pixels; the resource look lowers it to 12.
CQTKProgressPaintManager::CQTKProgressPaintManager(CQTKPaintManager* pPaintManager)
    : m_pPaintManager(pPaintManager), m_nBarHeight(DpiScaleVertical(16))
{
}

void CQTKProgressPaintManager::RefreshMetrics() {}

// Positions are measured from nLower in 64-bit arithmetic, so a range spanning the whole int range
// cannot overflow. For inner 100, range 0..200 and position 33: (2*100*33 + 200) / 400 = 17, the
// rounding of 16.5. For range 0..100 at position 50: (10000 + 100) / 200 = 50.
int CQTKProgressPaintManager::ComputeFillWidth(int nInnerWidth, int nPos, int nLower, int nUpper)
{
    // A plain MulDiv gives -1 for an empty range and overdraws for positions outside it, and the
    // image look would cut its sources from that width.
    if (nInnerWidth <= 0 || nUpper <= nLower || nPos <= nLower)
        return 0;
    if (nPos >= nUpper)
        return nInnerWidth;
    const long long range = static_cast<long long>(nUpper) - nLower;
    const long long done = static_cast<long long>(nPos) - nLower;
    // Rounded to the nearest pixel, as MulDiv rounds.
    const long long width = (2 * static_cast<long long>(nInnerWidth) * done + range) / (2 * range);
    return static_cast<int>(std::min<long long>(std::max<long long>(width, 0), nInnerWidth));
}

void CQTKProgressPaintManager::DrawProgress(CDC* pDC, CQTKProgressBase* pProgress)
{
    if (!pDC || !pProgress)
        return;
    const CRect rc = pProgress->GetProgressRect();
    int lower = 0, upper = 0;
    pProgress->QueryRange(&lower, &upper);
    CRect inner = rc;
    inner.DeflateRect(DpiScaleHorizontal(2), DpiScaleVertical(2));
    // The face and border are painted first, so a bar too narrow for any fill still shows its
    // frame.
    pDC->FillSolidRect(&rc, Indexed(m_pPaintManager, COLOR_BTNFACE));
    const COLORREF shadow = Indexed(m_pPaintManager, COLOR_BTNSHADOW);
    pDC->Draw3dRect(&rc, shadow, shadow);
    if (inner.Width() < DpiScaleHorizontal(2))
        return;
    // A fill of 0 paints nothing, which covers positions at or below the lower bound.
    const int fill = ComputeFillWidth(inner.Width(), pProgress->m_nPos, lower, upper);
    pDC->FillSolidRect(inner.left, inner.top, fill, inner.Height(), Indexed(m_pPaintManager, COLOR_HIGHLIGHT));
}

// ---- Office 2013 family ------------------------------------------------------------------

CQTKProgressThemeOffice2013::CQTKProgressThemeOffice2013(CQTKPaintManager* pPaintManager)
    : CQTKProgressPaintManager(pPaintManager),
      m_clrBorder(RGB(188, 188, 188)),
      m_clrBar(RGB(6, 176, 37)),
      m_clrBack(RGB(230, 230, 230))
{
}

void CQTKProgressThemeOffice2013::RefreshMetrics()
{
    // Each fallback equals the colour the constructor set, so a style without these keys leaves
    // the constructor's look.
    m_clrBorder.SetStandardValue(GetResourceImagesColor(L"Controls.ProgressBar", L"Border", RGB(188, 188, 188)));
    m_clrBar.SetStandardValue(GetResourceImagesColor(L"Controls.ProgressBar", L"Bar", RGB(6, 176, 37)));
    m_clrBack.SetStandardValue(GetResourceImagesColor(L"Controls.ProgressBar", L"Back", RGB(230, 230, 230)));
}

void CQTKProgressThemeOffice2013::DrawProgress(CDC* pDC, CQTKProgressBase* pProgress)
{
    if (!pDC || !pProgress)
        return;
    const CRect rc = pProgress->GetProgressRect();
    int lower = 0, upper = 0;
    pProgress->QueryRange(&lower, &upper);
    CRect inner = rc;
    // This look deflates by 2 unscaled pixels, unlike the classic look's scaled inset.
    inner.DeflateRect(2, 2);
    pDC->FillSolidRect(&rc, m_clrBack);
    pDC->Draw3dRect(&rc, m_clrBorder, m_clrBorder);
    if (inner.Width() < 2)
        return;
    const int fill = ComputeFillWidth(inner.Width(), pProgress->m_nPos, lower, upper);
    pDC->FillSolidRect(inner.left, inner.top, fill, inner.Height(), m_clrBar);
}

// ---- Resource look -----------------------------------------------------------------------

CQTKProgressResourceTheme::CQTKProgressResourceTheme(CQTKPaintManager* pPaintManager)
    : CQTKProgressPaintManager(pPaintManager)
{
    m_nBarHeight = DpiScaleVertical(12);
}

void CQTKProgressResourceTheme::DrawProgress(CDC* pDC, CQTKProgressBase* pProgress)
{
    if (!pDC || !pProgress)
        return;
    CQTKResourceImages* images = ResourceImagesInstance();
    // Nothing is drawn, not even the track, until a style is loaded and has the track image.
    if (images->GetIniName().IsEmpty())
        return;
    CQTKResourceImage* track = images->FindOrLoadImage(L"PROGRESSTRACK");
    if (!track)
        return;
    const COLORREF magenta = RGB(255, 0, 255);
    const CRect rc = pProgress->GetProgressRect();
    int lower = 0, upper = 0;
    pProgress->QueryRange(&lower, &upper);
    CRect inner = rc;
    inner.DeflateRect(DpiScaleHorizontal(2), DpiScaleVertical(2));
    const RECT margins = {2, 2, 2, 2};
    // The track fills the whole rectangle with magenta treated as transparent and margins of 2 on
    // every side.
    track->DrawImageTransparent(pDC, rc, track->GetPartRect(0, 1), margins, magenta);

    CQTKResourceImage* chunk = images->FindOrLoadImage(L"PROGRESSCHUNK");
    if (!chunk)
        return;
    // The fill is measured in the inner rectangle, like the other looks.
    const int fill = ComputeFillWidth(inner.Width(), pProgress->m_nPos, lower, upper);
    // The chunk's rightmost 4 pixels are its end cap.
    CRect source = chunk->GetPartRect(0, 1);
    source.right -= 4;
    const int capSourceLeft = source.right;
    // A fill narrower than the scaled body uses only the rightmost unscaled fill pixels of the
    // source, so the body's end stays visible. At scale 1, with a 50-pixel body and a 20-pixel
    // fill, the source runs from right - 20 to right.
    if (fill < DpiScaleHorizontal(source.Width()))
        source.left = source.right - DpiScalerInstance()->UnscaleHorizontal(fill);
    const CRect dest(inner.left, inner.top, inner.left + fill, inner.bottom);
    if (fill > 0)
        chunk->DrawImageTransparent(pDC, dest, source, margins, magenta);

    // The cap follows the fill, even a fill of 0, whenever more than one scaled pixel of the inner
    // width remains; it is at most 4 scaled pixels wide and has no horizontal margins.
    if (inner.left + fill < inner.right - DpiScaleHorizontal(1)) {
        const int cap = std::min(inner.Width() - fill, DpiScaleHorizontal(4));
        const CRect capSource(capSourceLeft, source.top, capSourceLeft + DpiScalerInstance()->UnscaleHorizontal(cap),
                              source.bottom);
        const CRect capDest(inner.left + fill, inner.top, inner.left + fill + cap, inner.bottom);
        const RECT capMargins = {0, 2, 0, 2};
        chunk->DrawImageTransparent(pDC, capDest, capSource, capMargins, magenta);
    }
}
