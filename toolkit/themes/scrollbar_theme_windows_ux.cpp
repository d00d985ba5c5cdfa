// The scroll bar in the system's visual style, or in classic frame controls without one.
#include <vsstyle.h>

#include "platform/window.h"
#include "toolkit/base/color_manager.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/win_theme_wrapper.h"
#include "toolkit/themes/scrollbar_paint_manager.h"

IMPLEMENT_DYNAMIC(CQTKScrollBarThemeWindowsUx, CQTKScrollBarPaintManager)

CQTKScrollBarThemeWindowsUx::CQTKScrollBarThemeWindowsUx() : m_pTheme(new CQTKWinThemeWrapper(TRUE)) {}

CQTKScrollBarThemeWindowsUx::~CQTKScrollBarThemeWindowsUx()
{
    // m_pTheme is owned by this object: it is allocated in the constructor and deleted here.
    delete m_pTheme;
}

void CQTKScrollBarThemeWindowsUx::RefreshMetrics()
{
    CQTKScrollBarPaintManager::RefreshMetrics();
    // The old theme data is closed before the "SCROLLBAR" class is reopened with no window, so a
    // refresh picks up a changed visual style.
    m_pTheme->CloseThemeData();
    m_pTheme->OpenThemeData(nullptr, L"SCROLLBAR");
}

namespace
{
// Offset of a part's state within its group of four: normal, hot, pressed, disabled.
int StateOffset(int nCode, const ScrollBarPartState& state, BOOL bEnabled)
{
    // Disabled returns 3 whatever the pressed or hot part is. Pressed is tested before hot, so a
    // part that is both is drawn pressed.
    if (!bEnabled)
        return 3;
    if (state.pressed == nCode)
        return 2;
    if (state.hot == nCode)
        return 1;
    return 0;
}
}  // namespace

void CQTKScrollBarThemeWindowsUx::DrawArrowButtons(CDC* pDC, CQTKScrollBase* pScrollBase,
                                                   const ScrollBarParts& parts, BOOL bVertical)
{
    // The part state is read once and shared by both arrows.
    const ScrollBarPartState state = GetPartState(pScrollBase, FALSE);
    if (m_pTheme->IsModernThemeActive()) {
        // Vertical arrows use states 1-4 and 5-8, horizontal ones 9-12 and 13-16.
        const int firstBase = bVertical ? ABS_UPNORMAL : ABS_LEFTNORMAL;
        // Each theme state is the orientation's base plus StateOffset. For example, a hot up arrow
        // on a vertical bar is ABS_UPNORMAL + 1, which is ABS_UPHOT.
        const int secondBase = bVertical ? ABS_DOWNNORMAL : ABS_RIGHTNORMAL;
        m_pTheme->DrawThemeBackground(pDC->GetSafeHdc(), SBP_ARROWBTN,
                                      firstBase + StateOffset(QTK_HTSCROLLUP, state, parts.enabled),
                                      &parts.firstArrowRect, nullptr);
        m_pTheme->DrawThemeBackground(pDC->GetSafeHdc(), SBP_ARROWBTN,
                                      secondBase + StateOffset(QTK_HTSCROLLDOWN, state, parts.enabled),
                                      &parts.secondArrowRect, nullptr);
        return;
    }
    // The classic frame controls show only disabled and pressed; a hot arrow looks the same as a
    // normal one.
    const UINT common = parts.enabled ? 0 : DFCS_INACTIVE;
    // The rectangles are copied because DrawFrameControl takes a non-const rectangle.
    CRect first = parts.firstArrowRect, second = parts.secondArrowRect;
    pDC->DrawFrameControl(&first, DFC_SCROLL, (bVertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT) | common |
                                                  (state.pressed == QTK_HTSCROLLUP ? DFCS_PUSHED : 0));
    pDC->DrawFrameControl(&second, DFC_SCROLL, (bVertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT) | common |
                                                   (state.pressed == QTK_HTSCROLLDOWN ? DFCS_PUSHED : 0));
}

void CQTKScrollBarThemeWindowsUx::DrawTrack(CDC* pDC, CQTKScrollBase* pScrollBase, const ScrollBarParts& parts,
                                            BOOL bVertical)
{
    const ScrollBarPartState state = GetPartState(pScrollBase, FALSE);
    if (m_pTheme->IsModernThemeActive()) {
        // An empty track draws no pages.
        if (parts.trackRect.IsRectEmpty())
            return;
        // The page before the thumb is part 4 (6 vertical), the page after it 5 (7).
        struct Page
        {
            const CRect* rc;
            int part;
            int code;
        } pages[2] = {
            {&parts.pageBeforeRect, bVertical ? 6 : 4, QTK_HTSCROLLUPPAGE},
            {&parts.pageAfterRect, bVertical ? 7 : 5, QTK_HTSCROLLDOWNPAGE},
        };
        for (const Page& page : pages) {
            // Empty pages are skipped. Theme states are 1-based, so the state is 1 + StateOffset.
            // For example, a pressed page before the thumb on a vertical bar draws part 6 in state
            // 3.
            if (!page.rc->IsRectEmpty())
                m_pTheme->DrawThemeBackground(pDC->GetSafeHdc(), page.part,
                                              1 + StateOffset(page.code, state, parts.enabled), page.rc, nullptr);
        }
        return;
    }
    // Classic: the owner's scroll-bar brush, inverted pages while pressed, the raised thumb.
    CWnd* pOwner = pScrollBase->GetParentWindow();
    // Without an owner window, no brush is requested and the system scroll-bar brush is used.
    HWND hOwner = pOwner ? pOwner->GetSafeHwnd() : nullptr;
    // The owner's default window procedure is asked for the WM_CTLCOLORSCROLLBAR brush, with this
    // DC as the device context.
    HBRUSH brush = hOwner ? reinterpret_cast<HBRUSH>(::DefWindowProcW(hOwner, WM_CTLCOLORSCROLLBAR,
                                                                      reinterpret_cast<WPARAM>(pDC->GetSafeHdc()),
                                                                      reinterpret_cast<LPARAM>(hOwner)))
                          : nullptr;
    // A null brush falls back to the COLOR_SCROLLBAR system brush.
    if (!brush)
        brush = ::GetSysColorBrush(COLOR_SCROLLBAR);
    ::FillRect(pDC->GetSafeHdc(), &parts.trackRect, brush);
    // A pressed page is inverted on top of the brush fill, which gives its pressed look.
    if (state.pressed == QTK_HTSCROLLUPPAGE)
        pDC->InvertRect(&parts.pageBeforeRect);
    if (state.pressed == QTK_HTSCROLLDOWNPAGE)
        pDC->InvertRect(&parts.pageAfterRect);
    // The classic thumb is drawn here, which is why DrawThumb returns at once when no modern theme
    // is active. BF_ADJUST shrinks only the local copy.
    if (!parts.trackRect.IsRectEmpty() && !parts.thumbRect.IsRectEmpty()) {
        CRect thumb = parts.thumbRect;
        pDC->FillSolidRect(&thumb, GetIndexedColor(COLOR_BTNFACE));
        pDC->DrawEdge(&thumb, EDGE_RAISED, BF_RECT | BF_ADJUST);
    }
}

void CQTKScrollBarThemeWindowsUx::DrawThumb(CDC* pDC, CQTKScrollBase* pScrollBase, const ScrollBarParts& parts,
                                            BOOL bVertical)
{
    if (!m_pTheme->IsModernThemeActive())
        return;  // the classic track drew the thumb
    if (parts.trackRect.IsRectEmpty() || parts.thumbRect.IsRectEmpty())
        return;
    const ScrollBarPartState state = GetPartState(pScrollBase, FALSE);
    // The same 1-based state is used for the thumb and its gripper.
    const int stateId = 1 + StateOffset(QTK_HTSCROLLTHUMB, state, parts.enabled);
    m_pTheme->DrawThemeBackground(pDC->GetSafeHdc(), bVertical ? SBP_THUMBBTNVERT : SBP_THUMBBTNHORZ, stateId,
                                  &parts.thumbRect, nullptr);
    const int length = bVertical ? parts.thumbRect.Height() : parts.thumbRect.Width();
    // The gripper is added only when the thumb is longer than 13 scaled pixels. With a scale of 1,
    // a 12-pixel thumb shows none and a 20-pixel thumb shows one.
    if (length > (bVertical ? DpiScaleVertical(13) : DpiScaleHorizontal(13)))
        m_pTheme->DrawThemeBackground(pDC->GetSafeHdc(), bVertical ? SBP_GRIPPERVERT : SBP_GRIPPERHORZ, stateId,
                                      &parts.thumbRect, nullptr);
}

void CQTKScrollBarThemeWindowsUx::DrawArrowButtonsHorz(CDC* pDC, CQTKScrollBase* pScrollBase,
                                                       const ScrollBarParts& parts)
{
    DrawArrowButtons(pDC, pScrollBase, parts, FALSE);
}

void CQTKScrollBarThemeWindowsUx::DrawArrowButtonsVert(CDC* pDC, CQTKScrollBase* pScrollBase,
                                                       const ScrollBarParts& parts)
{
    DrawArrowButtons(pDC, pScrollBase, parts, TRUE);
}

void CQTKScrollBarThemeWindowsUx::DrawTrackHorz(CDC* pDC, CQTKScrollBase* pScrollBase, const ScrollBarParts& parts)
{
    DrawTrack(pDC, pScrollBase, parts, FALSE);
}

void CQTKScrollBarThemeWindowsUx::DrawTrackVert(CDC* pDC, CQTKScrollBase* pScrollBase, const ScrollBarParts& parts)
{
    DrawTrack(pDC, pScrollBase, parts, TRUE);
}

void CQTKScrollBarThemeWindowsUx::DrawThumbHorz(CDC* pDC, CQTKScrollBase* pScrollBase, const ScrollBarParts& parts)
{
    DrawThumb(pDC, pScrollBase, parts, FALSE);
}

void CQTKScrollBarThemeWindowsUx::DrawThumbVert(CDC* pDC, CQTKScrollBase* pScrollBase, const ScrollBarParts& parts)
{
    DrawThumb(pDC, pScrollBase, parts, TRUE);
}

void CQTKScrollBarThemeWindowsUx::DrawSizeBox(CDC* pDC, CQTKScrollBase* pScrollBase)
{
    CRect bar(pScrollBase->m_spi.rc);
    if (m_pTheme->IsModernThemeActive()) {
        // The cell is first filled with the theme's button-face colour, then the SBP_SIZEBOX part
        // is drawn over it in state 0.
        pDC->FillSolidRect(&bar, m_pTheme->GetThemeSysColor(COLOR_BTNFACE));
        m_pTheme->DrawThemeBackground(pDC->GetSafeHdc(), SBP_SIZEBOX, 0, &bar, nullptr);
        return;
    }
    // Without a modern theme, the classic size-grip frame control is drawn instead. It takes a
    // non-const rectangle, hence the copy in bar.
    pDC->DrawFrameControl(&bar, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
}
