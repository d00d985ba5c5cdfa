/*
 * Supplies the default way a hooked frame's non-client area is measured and painted. Border and
 * caption geometry are derived from the window's own styles and rectangles. The frame icon,
 * caption buttons, caption background and caption text are drawn into a caller's DC. Metrics come
 * from the theme's frame section, scaled for DPI. DrawFrameIcon moves the rectangle's left edge
 * past the icon and DrawCaptionButtons pulls its right edge to the leftmost button, so a caller
 * passing one rectangle through both is left with the space for the caption text. The ribbon
 * backstage test goes through one process-wide function pointer that callers register.
 */
#include "toolkit/tabs_frames/frame_paint_manager.h"

#include <algorithm>
#include <string>

#include "platform/frame_wnd.h"
#include "platform/window.h"
#include "toolkit/base/aux_data.h"
#include "toolkit/base/draw_helpers.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/tabs_frames/command_bars_frame_hook.h"

IMPLEMENT_DYNAMIC(CQTKFramePaintManager, CObject)

namespace
{
// Every RefreshMetrics lookup reads its keys from this one section of the resource style.
const wchar_t kFrameSection[] = L"CommandBars.Frame";

// Stays null until QTKSetRibbonBackstageQuery is called; while null, QTKIsRibbonBarInBackstage
// answers FALSE, so caption text never takes the backstage colours or layout.
QTKRibbonBackstageQuery g_pfnBackstageQuery = nullptr;

HWND FrameWindowOf(CQTKCommandBarsFrameHook* pHook)
{
    return pHook ? pHook->GetFrameWindow() : nullptr;
}

// The size of an icon's picture: its colour bitmap, or the mask of a monochrome icon.
CSize MeasureIcon(HICON hIcon)
{
    // GetIconInfo hands back bitmaps owned by the caller, so both are deleted before returning; an
    // icon whose info cannot be read measures 0x0.
    ICONINFO info = {};
    if (!::GetIconInfo(hIcon, &info))
        return CSize(0, 0);
    BITMAP bm = {};
    ::GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(bm), &bm);
    if (info.hbmColor)
        ::DeleteObject(info.hbmColor);
    if (info.hbmMask)
        ::DeleteObject(info.hbmMask);
    return CSize(bm.bmWidth, bm.bmHeight);
}
}  // namespace

// Both rectangles come out in window coordinates with the window's top-left at 0,0. For example, a
// window at (100,50)-(900,650) with its client at screen (108,81)-(892,642) gives rcWindow
// (0,0,800,600) and rcClient (8,31,792,592). The client must be offset before rcWindow is moved to
// the origin, or it would be shifted by zero.
void QTKFrameWindowAndClientRects(HWND hWnd, CRect& rcWindow, CRect& rcClient)
{
    ::GetWindowRect(hWnd, &rcWindow);
    ::GetClientRect(hWnd, &rcClient);
    ::MapWindowPoints(hWnd, nullptr, reinterpret_cast<POINT*>(&rcClient), 2);
    rcClient.OffsetRect(-rcWindow.left, -rcWindow.top);
    rcWindow.OffsetRect(-rcWindow.left, -rcWindow.top);
}

void QTKSetRibbonBackstageQuery(QTKRibbonBackstageQuery pfnQuery)
{
    g_pfnBackstageQuery = pfnQuery;
}

// Needs both a bar and a registered query. Otherwise it is FALSE and *pPaneEdge is left as the
// caller set it.
BOOL QTKIsRibbonBarInBackstage(CQTKRibbonBar* pRibbonBar, int* pPaneEdge)
{
    return pRibbonBar && g_pfnBackstageQuery && g_pfnBackstageQuery(pRibbonBar, pPaneEdge);
}

CQTKFramePaintManager::CQTKFramePaintManager(CQTKPaintManager* pPaintManager)
    : m_bStatusBarJoinsFrame(FALSE),
      m_bRoundedBottom(FALSE),
      m_nCaptionHeight(::GetSystemMetrics(SM_CYCAPTION)),
      m_pPaintManager(pPaintManager),
      m_bFlatFrame(FALSE),
      m_bCaptionCenterAligned(FALSE),
      m_hFrameIcon(nullptr),
      m_szFrameIcon(0, 0),
      m_rcIconMargin(0, 0, 0, 0),
      m_rcCaptionButtonMargin(0, 0, 0, 0)
{
    const int cySize = ::GetSystemMetrics(SM_CYSIZE);
    m_szCaptionButton = CSize(cySize, cySize);
    // The themes' own metrics, whatever the system says.
    m_nCaptionHeight = 22;
    // These fixed sizes are the starting values that RefreshMetrics brings back to 96 dpi and
    // offers as fallbacks when the theme's section has no entry.
    m_szCaptionButton = CSize(21, 21);
    m_szChildCaptionButton = CSize(21, 21);
    // A frame theme is what a hooked frame draws with, so every program that has one can hook
    // its frames.
    QTKRegisterCommandBarsFrameHook();
}

CQTKFramePaintManager::~CQTKFramePaintManager() {}

void CQTKFramePaintManager::Serialize(CArchive&) {}

// AdjustWindowRectEx grows the rectangle by the style's non-client parts. Only the left growth is
// used, for all four sides, so the caption's extra height never counts as border. If the left edge
// grows by 8, the result is (8,8,8,8). With no hook or no window, the result is empty.
CRect CQTKFramePaintManager::GetFrameBorders(CQTKCommandBarsFrameHook* pHook)
{
    HWND hWnd = FrameWindowOf(pHook);
    if (!hWnd)
        return CRect(0, 0, 0, 0);
    CRect rcWindow;
    ::GetWindowRect(hWnd, &rcWindow);
    CRect rcAdjusted = rcWindow;
    ::AdjustWindowRectEx(&rcAdjusted, (DWORD)::GetWindowLongW(hWnd, GWL_STYLE), FALSE,
                         (DWORD)::GetWindowLongW(hWnd, GWL_EXSTYLE));
    const int border = rcWindow.left - rcAdjusted.left;
    return CRect(border, border, border, border);
}

// This is the band between the side borders, from the top border down to the client's top, in
// window coordinates. With the rectangles above and 8-pixel borders, it is (8,8,792,31).
CRect CQTKFramePaintManager::GetCaptionRect(CQTKCommandBarsFrameHook* pHook)
{
    HWND hWnd = FrameWindowOf(pHook);
    if (!hWnd)
        return CRect(0, 0, 0, 0);
    CRect rcWindow, rcClient;
    QTKFrameWindowAndClientRects(hWnd, rcWindow, rcClient);
    const CRect borders = GetFrameBorders(pHook);
    return CRect(borders.left, borders.top, rcWindow.Width() - borders.right, rcClient.top);
}

void CQTKFramePaintManager::OnLayoutCaptionButtons(CQTKCommandBarsFrameHook*) {}

// An explicit icon is drawn at its set size, or its measured size when that size is 0x0. Otherwise
// the window's small icon is drawn at the system small-icon size. With no icon at all it draws
// nothing, returns 0 and leaves rc alone. For example, rc (8,8,400,31), margins 2 left and 4
// right, and a 16x16 icon give x=10, y=8+(23-16)/2=11, and an advance of 22, so rc.left becomes
// 30.
int CQTKFramePaintManager::DrawFrameIcon(CDC* pDC, CQTKCommandBarsFrameHook* pHook, CRect& rc)
{
    HICON hIcon = m_hFrameIcon;
    CSize size = m_szFrameIcon;
    if (hIcon)
    {
        if (size.cx == 0 && size.cy == 0)
            size = MeasureIcon(hIcon);
    }
    else
    {
        hIcon = FrameSmallIcon(FrameWindowOf(pHook));
        if (!hIcon)
            return 0;
        const FrameMetrics* metrics = FrameMetricsInstance();
        size = CSize(metrics->cxSmallIcon, metrics->cySmallIcon);
    }

    const int x = rc.left + m_rcIconMargin.left;
    const int y = rc.top + (rc.Height() - size.cy) / 2;
    // A mirrored DC would flip the icon's bitmap as well; keep the layout but not that flip.
    const DWORD layout = ::GetLayout(pDC->m_hDC);
    if (layout != GDI_ERROR && (layout & LAYOUT_RTL))
        ::SetLayout(pDC->m_hDC, LAYOUT_RTL);
    ::DrawIconEx(pDC->m_hDC, x, y, hIcon, size.cx, size.cy, 0, nullptr, DI_NORMAL | DI_NOMIRROR);

    const int advance = m_rcIconMargin.left + size.cx + m_rcIconMargin.right;
    rc.left += advance;
    return advance;
}

// Each visible button is drawn at its own rectangle. It shows hot when the hook tracks it, pressed
// only while hot and the hook reports a press, and active only when it is enabled and the frame is
// active. rc.right ends at the leftmost drawn button's left edge.
void CQTKFramePaintManager::DrawCaptionButtons(CDC* pDC, CQTKCommandBarsFrameHook* pHook, CRect& rc)
{
    CQTKControls* buttons = pHook ? pHook->m_pCaptionButtons : nullptr;
    if (!buttons)
        return;
    for (int i = 0; i < buttons->GetCount(); ++i)
    {
        CQTKControl* button = buttons->ControlAt(i);
        if (!button || !button->IsVisible())
            continue;
        const CRect rcButton = button->GetRect();
        const BOOL hot = button == pHook->m_pHotCaptionButton;
        const BOOL active = button->ResolveEnabled() && pHook->IsActive();
        DrawCaptionButtonEx(pDC, rcButton, (UINT)button->GetID(), hot, hot && pHook->m_bCaptionButtonPressed, active,
                            pHook->m_pRibbonBar);
        if (rcButton.left < rc.right)
            rc.right = rcButton.left;
    }
}

// Child frames (WS_CHILD, such as MDI children) get their own button size. Other frames, and a
// missing frame or window, get the top-level size.
CSize CQTKFramePaintManager::GetCaptionButtonSize(UINT, CWnd* pFrame)
{
    if (pFrame && pFrame->m_hWnd && (::GetWindowLongW(pFrame->m_hWnd, GWL_STYLE) & WS_CHILD))
        return m_szChildCaptionButton;
    return m_szCaptionButton;
}

CSize CQTKFramePaintManager::GetDefaultCaptionButtonSize(UINT)
{
    return m_szCaptionButton;
}

CRect CQTKFramePaintManager::GetCaptionButtonMargin()
{
    return m_rcCaptionButtonMargin;
}

// COLORREF(-1) stands for no theme colour; DrawCaptionTextEx then falls through to the frame
// colours and finally the system caption colours.
COLORREF CQTKFramePaintManager::GetCaptionTextColor(BOOL)
{
    return COLORREF(-1);
}

int CQTKFramePaintManager::GetCaptionHeight()
{
    return m_nCaptionHeight;
}

// For example, if the scaler multiplies by 1.5, a caption height of 33 is offered to the style as
// 22. A value of 26 read from the style becomes 39. CaptionCenterAligned is read as a plain flag
// without scaling.
void CQTKFramePaintManager::RefreshMetrics()
{
    // The style gives 96-dpi values: each default is the current value brought back to 96 dpi,
    // and whatever is read is scaled to the screen again.
    DpiScaler* scaler = DpiScalerInstance();
    auto unscaleRect = [scaler](const CRect& rc) {
        return CRect(scaler->UnscaleHorizontal(rc.left), scaler->UnscaleVertical(rc.top),
                     scaler->UnscaleHorizontal(rc.right), scaler->UnscaleVertical(rc.bottom));
    };
    auto scaleRect = [scaler](const RECT& rc) {
        return CRect(scaler->ScaleHorizontal((int)rc.left), scaler->ScaleVertical((int)rc.top),
                     scaler->ScaleHorizontal((int)rc.right), scaler->ScaleVertical((int)rc.bottom));
    };

    m_rcIconMargin = scaleRect(GetResourceImagesRect(kFrameSection, L"IconMargin", unscaleRect(m_rcIconMargin)));
    m_rcCaptionButtonMargin =
        scaleRect(GetResourceImagesRect(kFrameSection, L"CaptionButtonMargin", unscaleRect(m_rcCaptionButtonMargin)));
    const SIZE button = GetResourceImagesSize(
        kFrameSection, L"CaptionButtonSize",
        CSize(scaler->UnscaleHorizontal(m_szCaptionButton.cx), scaler->UnscaleVertical(m_szCaptionButton.cy)));
    m_szCaptionButton = CSize(scaler->ScaleHorizontal((int)button.cx), scaler->ScaleVertical((int)button.cy));
    m_nCaptionHeight = scaler->ScaleVertical(
        GetResourceImagesInt(kFrameSection, L"CaptionHeight", scaler->UnscaleVertical(m_nCaptionHeight)));
    m_bCaptionCenterAligned = GetResourceImagesInt(kFrameSection, L"CaptionCenterAligned", m_bCaptionCenterAligned);
}

// The DC's background mode, text colour and font, when one was selected, are restored before
// returning. The font is selected only when the caption font has been created. The text colour is
// chosen in order: the theme's own colour, then the backstage or caption frame colour, then the
// system caption colour.
void CQTKFramePaintManager::DrawCaptionTextEx(CDC* pDC, CRect rc, CWnd* pFrame, BOOL bActive,
                                              CQTKRibbonBar* pRibbonBar)
{
    if (!pFrame || !pFrame->m_hWnd)
        return;
    HWND hWnd = pFrame->m_hWnd;
    std::wstring text;
    GetWindowTextDefault(hWnd, text);

    HDC hDC = pDC->m_hDC;
    const int oldMode = ::SetBkMode(hDC, TRANSPARENT);
    HGDIOBJ oldFont = m_fntCaptionFont.m_hObject ? ::SelectObject(hDC, m_fntCaptionFont.m_hObject) : nullptr;

    int paneEdge = 0;
    const BOOL backstage = QTKIsRibbonBarInBackstage(pRibbonBar, &paneEdge);
    const COLORREF themeColor = GetCaptionTextColor(bActive);
    COLORREF color = themeColor;
    if (color == COLORREF(-1) && backstage)
        color = GetFrameColor(bActive ? QTKFrameBackstageTextActive : QTKFrameBackstageTextInactive);
    else if (color == COLORREF(-1))
        color = GetFrameColor(bActive ? QTKFrameCaptionTextActive : QTKFrameCaptionTextInactive);
    // A theme that set no colour still draws readable text.
    if (color == COLORREF(-1))
        color = ::GetSysColor(bActive ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT);
    const COLORREF oldColor = ::SetTextColor(hDC, color);

    // For example, rc (30,8,700,31), paneEdge 200 and gap 5 give left 205 and a provisional right
    // of 905. A 784-wide client with 21-wide buttons caps right at 784-63-5=716.
    if (backstage && rc.left < paneEdge) {
        // The title stands beside the backstage pane, never over it, and stays clear of the
        // three caption buttons.
        const int gap = DpiScaleHorizontal(5);
        rc.left = paneEdge + gap;
        rc.right += gap + paneEdge;
        CRect client;
        ::GetClientRect(hWnd, &client);
        const CSize button = GetCaptionButtonSize(SC_CLOSE, pFrame);
        rc.right = std::min((int)rc.right, (int)(client.Width() - 3 * button.cx - gap));
    }

    UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
    if (g_bQTKRightToLeft)
        format |= DT_RTLREADING;
    const UINT wholeFormat = format | (m_bCaptionCenterAligned ? DT_CENTER : 0);

    // With FWS_PREFIXTITLE the window text ends in the frame's title. For "Report - Editor" and
    // the title "Editor", "Report - " is drawn first and "Editor" after it. Windows laid out right
    // to left, or text not ending in the title, are drawn whole.
    std::wstring title;
    if (::GetWindowLongW(hWnd, GWL_STYLE) & FWS_PREFIXTITLE)
    {
        CWnd* permanent = CWnd::FromHandlePermanent(hWnd);
        if (permanent && permanent->IsFrameWnd())
            title = (LPCWSTR)static_cast<CFrameWnd*>(permanent)->GetTitle();
    }
    const bool split = !title.empty() && text.size() >= title.size() &&
                       text.compare(text.size() - title.size(), title.size(), title) == 0 &&
                       !(::GetWindowLongW(hWnd, GWL_EXSTYLE) & WS_EX_LAYOUTRTL);
    if (!split)
    {
        ::DrawTextW(hDC, text.c_str(), (int)text.size(), &rc, wholeFormat);
    }
    else
    {
        // The document part and the title are drawn one after the other from the left, whatever
        // the alignment, so the title always starts right after the document part.
        const std::wstring prefix = text.substr(0, text.size() - title.size());
        CRect rcPrefix = rc;
        ::DrawTextW(hDC, prefix.c_str(), (int)prefix.size(), &rcPrefix, format);
        CRect rcMeasure = rc;
        ::DrawTextW(hDC, prefix.c_str(), (int)prefix.size(), &rcMeasure, format | DT_CALCRECT);
        // The title starts 2 scaled pixels past the measured prefix and is drawn only if more than
        // 5 scaled pixels remain. Only an active caption switches to the title colour; an inactive
        // one keeps the caption colour.
        rc.left += rcMeasure.Width() + DpiScaleHorizontal(2);
        if (rc.left < rc.right - DpiScaleHorizontal(5))
        {
            if (bActive)
            {
                COLORREF titleColor = themeColor;
                if (titleColor == COLORREF(-1))
                    titleColor = GetFrameColor(backstage ? QTKFrameBackstageTitleTextActive : QTKFrameTitleTextActive);
                if (titleColor != COLORREF(-1))
                    ::SetTextColor(hDC, titleColor);
            }
            ::DrawTextW(hDC, title.c_str(), (int)title.size(), &rc, format);
        }
    }

    ::SetTextColor(hDC, oldColor);
    if (oldFont)
        ::SelectObject(hDC, oldFont);
    ::SetBkMode(hDC, oldMode);
}

void CQTKFramePaintManager::DrawCaptionText(CDC* pDC, CRect rc, CWnd* pFrame, BOOL bActive)
{
    DrawCaptionTextEx(pDC, rc, pFrame, bActive, nullptr);
}

void CQTKFramePaintManager::DrawCaptionBackground(CDC* pDC, CRect rc, CWnd*, BOOL bActive)
{
    const COLORREF color = GetFrameColor(bActive ? QTKFrameCaptionActive : QTKFrameCaptionInactive);
    // No colour set: the theme paints its caption some other way.
    if (color != COLORREF(-1))
        pDC->FillSolidRect(rc, color);
}

// The base theme makes no shadow, so the hook's shadow stays null and the OnFrameActivate call
// below does nothing.
CQTKFrameShadow* CQTKFramePaintManager::CreateFrameShadow(CWnd*)
{
    return nullptr;
}

void CQTKFramePaintManager::OnFrameActivate(BOOL, CWnd*, CQTKFrameShadow*) {}

// Asks the window for its large icon first, then the class icon; the result is null when neither
// is set.
HICON CQTKFramePaintManager::FrameIcon(HWND hWnd)
{
    if (!hWnd)
        return nullptr;
    HICON hIcon = (HICON)::SendMessageW(hWnd, WM_GETICON, ICON_BIG, 0);
    if (!hIcon)
        hIcon = (HICON)::GetClassLongPtrW(hWnd, GCLP_HICON);
    return hIcon;
}

// Tool windows and windows without a system menu get no icon. Dialog-framed windows get one only
// when they set a small icon themselves.
HICON CQTKFramePaintManager::FrameSmallIcon(HWND hWnd)
{
    if (!hWnd)
        return nullptr;
    const DWORD style = (DWORD)::GetWindowLongW(hWnd, GWL_STYLE);
    const DWORD exStyle = (DWORD)::GetWindowLongW(hWnd, GWL_EXSTYLE);
    if ((exStyle & WS_EX_TOOLWINDOW) || !(style & WS_SYSMENU))
        return nullptr;
    HICON hIcon = (HICON)::SendMessageW(hWnd, WM_GETICON, ICON_SMALL, 0);
    if (!hIcon)
        hIcon = (HICON)::GetClassLongPtrW(hWnd, GCLP_HICONSM);
    if (hIcon)
        return hIcon;
    const bool dialogFrame = ((style & WS_CAPTION) == WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME);
    if (dialogFrame)
        return nullptr;
    // Last, the drag icon. The default handling looks for it among the module's first icon
    // resources every time it is asked, which costs more than the rest of a caption's paint; the
    // answer is kept per window (the last few frames painted) while the window keeps the styles,
    // module and class icon it is found from.
    struct Kept
    {
        HWND hWnd;
        DWORD style, exStyle;
        LONG_PTR instance, classIcon;
        HICON hIcon;
    };
    constexpr int kKept = 8;
    // Each thread keeps up to 8 windows and replaces them in turn. For example, once eight windows
    // fill the entries, a ninth new window overwrites kept[0] because next has wrapped back to 0.
    // A window already kept is refreshed in its own entry.
    static thread_local Kept kept[kKept] = {};
    static thread_local int next = 0;
    const Kept now = {hWnd, style, exStyle, ::GetWindowLongPtrW(hWnd, GWLP_HINSTANCE),
                      static_cast<LONG_PTR>(::GetClassLongPtrW(hWnd, GCLP_HICON)), nullptr};
    Kept* slot = nullptr;
    for (Kept& entry : kept)
        if (entry.hWnd == hWnd)
            slot = &entry;
    // An entry is reused only while the style, extended style, module and class icon all match
    // what they were when it was filled. Any change forces a new query.
    if (slot && slot->style == now.style && slot->exStyle == now.exStyle && slot->instance == now.instance &&
        slot->classIcon == now.classIcon)
        return slot->hIcon;
    DWORD_PTR answer = 0;
    // A window that does not answer within 100 ms, or answers null, gets the system's default
    // application icon, and that fallback is kept like any other answer.
    if (::SendMessageTimeoutW(hWnd, WM_QUERYDRAGICON, 0, 0, SMTO_NORMAL, 100, &answer) && answer)
        hIcon = (HICON)answer;
    else
        hIcon = ::LoadIconW(nullptr, IDI_WINLOGO);
    if (!slot) {
        slot = &kept[next];
        next = (next + 1) % kKept;
    }
    *slot = now;
    slot->hIcon = hIcon;
    return hIcon;
}

BOOL CQTKFramePaintManager::IsAmbientValue2Set() const
{
    return CQTKPaintManager::IsAmbientValue2Set();
}
