#include "toolkit/tabs_frames/frame_paint_manager.h"

#include "toolkit/base/buffer_dc.h"
#include "toolkit/images/markup_theme_part.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/tabs_frames/command_bars_frame_hook.h"
#include "toolkit/tabs_frames/kept_buffer.h"
#include "toolkit/tabs_frames/saved_clip.h"

IMPLEMENT_DYNAMIC(CQTKRibbonMarkupFrameTheme, CQTKFramePaintManager)

namespace
{
// The looks whose frame only suits a style made for them, and the style each one needs.
struct StyleRequirement
{
    int firstId;
    int lastId;
    LPCWSTR compatibility;
};

const StyleRequirement kStyleRequirements[] = {
    {ThemeOffice2013, ThemeOffice2013, L"Office2013"},
    {ThemeVisualStudio2012, ThemeVisualStudio2012Dark, L"VisualStudio2012"},
    {ThemeVisualStudio2015, ThemeVisualStudio2015, L"VisualStudio2015"},
    {ThemeNativeWindows10, ThemeNativeWindows10, L"NativeWindows10"},
    {ThemeVisualStudio2017, ThemeVisualStudio2017, L"VisualStudio2017"},
    {ThemeVisualStudio2019, ThemeVisualStudio2019, L"VisualStudio2019"},
    {ThemeVisualStudio2022, ThemeVisualStudio2022, L"VisualStudio2022"},
    {ThemeNativeWindows11, ThemeNativeWindows11, L"NativeWindows11"},
};
}  // namespace

CQTKRibbonMarkupFrameTheme::CQTKRibbonMarkupFrameTheme(CQTKPaintManager* pPaintManager)
    : CQTKFramePaintManager(pPaintManager), m_bFramePartsLoaded(FALSE)
{
}

BOOL CQTKRibbonMarkupFrameTheme::StyleAllowsMarkupFrame(int nThemeId, LPCWSTR lpszCompatibility)
{
    if (nThemeId == ThemeResource || nThemeId == ThemeRibbon)
        return FALSE;
    for (const StyleRequirement& row : kStyleRequirements)
    {
        if (nThemeId >= row.firstId && nThemeId <= row.lastId)
            return lpszCompatibility && ::lstrcmpW(lpszCompatibility, row.compatibility) == 0;
    }
    return TRUE;
}

void CQTKRibbonMarkupFrameTheme::DrawFrame(CDC* pDC, CQTKCommandBarsFrameHook* pHook)
{
    HWND hWnd = pHook ? pHook->GetFrameWindow() : nullptr;
    if (!hWnd)
        return;
    const CString compatibility = GetResourceImagesString(L"Theme", L"Compatibility", L"");
    const int themeId = m_pPaintManager ? m_pPaintManager->GetThemeId() : -1;
    if (!StyleAllowsMarkupFrame(themeId, compatibility))
        return;

    if (!pHook->IsCaptionVisible())
    {
        DrawFrameBorders(pDC, pHook);
        return;
    }

    CRect rcCaption = GetCaptionRect(pHook);
    {
        // The borders must not paint over the caption, which is drawn once, buffered, below.
        CQTKSavedClip savedClip(pDC->m_hDC);
        CRect rcWindow;
        ::GetWindowRect(hWnd, &rcWindow);
        rcWindow.OffsetRect(-rcWindow.left, -rcWindow.top);
        HRGN hOutside = ::CreateRectRgnIndirect(&rcWindow);
        HRGN hCaption = ::CreateRectRgnIndirect(&rcCaption);
        ::CombineRgn(hOutside, hOutside, hCaption, RGN_XOR);
        ::ExtSelectClipRgn(pDC->m_hDC, hOutside, savedClip.HadClip() ? RGN_AND : RGN_COPY);
        ::DeleteObject(hCaption);
        ::DeleteObject(hOutside);
        DrawFrameBorders(pDC, pHook);
    }

    CWnd* frame = CWnd::FromHandle(hWnd);
    CQTKKeptBufferDC buffer(m_frameBuffer, pDC->m_hDC, rcCaption);
    // Whatever no part covers (a theme without its parts, the glass under composition) keeps what
    // was there instead of the buffer's blank bitmap.
    ::BitBlt(buffer.m_hDC, rcCaption.left, rcCaption.top, rcCaption.Width(), rcCaption.Height(), pDC->m_hDC,
             rcCaption.left, rcCaption.top, SRCCOPY);
    if (!pHook->IsDwmEnabled())
        DrawCaptionBackground(&buffer, rcCaption, frame, pHook->IsActive());
    DrawFrameIcon(&buffer, pHook, rcCaption);
    DrawCaptionButtons(&buffer, pHook, rcCaption);
    CQTKFramePaintManager* inForce = CQTKCommandBarsFrameHook::ResolveFramePaintManager(pHook);
    rcCaption.left += (inForce ? inForce->GetFrameBorders(pHook) : GetFrameBorders(pHook)).left;
    DrawCaptionTextEx(&buffer, rcCaption, frame, pHook->IsActive(), pHook->m_pRibbonBar);
}

void CQTKRibbonMarkupFrameTheme::DrawFrameBorders(CDC* pDC, CQTKCommandBarsFrameHook* pHook)
{
    HWND hWnd = pHook ? pHook->GetFrameWindow() : nullptr;
    if (!hWnd)
        return;
    BOOL active = pHook->IsActive();
    // While the frame's shadow holds the activation (a click on it), the frame still looks active.
    HWND hShadow = pHook->GetFrameShadowWindow();
    if (!active && hShadow && hShadow == ::GetActiveWindow())
        active = TRUE;

    CRect W, C;
    QTKFrameWindowAndClientRects(hWnd, W, C);
    const int h = ::GetSystemMetrics(SM_CYCAPTION);

    struct Band
    {
        int kind;
        CRect rc;
    };
    const Band bands[] = {
        {FramePartTop, CRect(W.left, W.top, W.right, C.top)},
        {FramePartLeftCaption, CRect(W.left, C.top, C.left, C.top + h)},
        {FramePartLeft, CRect(W.left, C.top + h, C.left, C.bottom)},
        {FramePartRightCaption, CRect(C.right, C.top, W.right, C.top + h)},
        {FramePartRight, CRect(C.right, C.top + h, W.right, C.bottom)},
        {FramePartBottom, CRect(W.left, C.bottom, W.right, W.bottom)},
    };
    // The parts draw through GDI+, which on a window DC clips to a box of the client area's size
    // at the window's origin (measured under Wine): drawn there directly, the right and bottom
    // borders would be cut off. So each band is composed in a buffer over what the DC shows there
    // (whatever no part covers keeps it) and copied back. The buffer is kept from paint to paint,
    // and only the bands are read and written: a whole-window buffer read back from the screen
    // and written again cost more than everything else a frame paint does.
    for (const Band& band : bands)
    {
        if (band.rc.IsRectEmpty())
            continue;
        CQTKMarkupThemePart* part = GetFramePart(band.kind, active);
        if (!part)
            continue;
        CQTKKeptBufferDC buffer(m_frameBuffer, pDC->m_hDC, band.rc);
        ::BitBlt(buffer.m_hDC, band.rc.left, band.rc.top, band.rc.Width(), band.rc.Height(), pDC->m_hDC, band.rc.left,
                 band.rc.top, SRCCOPY);
        part->RenderPart(&buffer, band.rc);
    }
}
