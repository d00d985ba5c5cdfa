#include "toolkit/tabs_frames/command_bars_frame_hook.h"

#include <algorithm>

#include <shellapi.h>

#include "platform/frame_wnd.h"
#include "platform/window.h"
#include "platform/winapp.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/draw_helpers.h"
#include "toolkit/base/module_handles.h"
#include "toolkit/base/notify_connection.h"
#include "toolkit/base/registrations.h"
#include "toolkit/base/win_theme_wrapper.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/menu_title_bar.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/skin/skin_manager.h"
#include "toolkit/tabs_frames/frame_paint_manager.h"
#include "toolkit/tabs_frames/frame_shadow.h"
#include "toolkit/tabs_frames/win_event_hook.h"

namespace
{
const UINT kStatusBarId = 0xE801;
const UINT kIdleUpdateCmdUi = 0x0363;
const UINT kPopupSystemMenu = 0x0313;
const UINT kReframe = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED;

DWORD StyleOf(HWND hWnd)
{
    return (DWORD)::GetWindowLongW(hWnd, GWL_STYLE);
}

CSize WindowSize(HWND hWnd)
{
    CRect rc;
    ::GetWindowRect(hWnd, &rc);
    return CSize(rc.Width(), rc.Height());
}

CPoint FramePointFromScreen(HWND hWnd, LPARAM lParam)
{
    POINT pt = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
    ScreenPointToFrameOffset(hWnd, pt);
    return CPoint(pt.x, pt.y);
}

HWND VisibleStatusBar(HWND hFrame)
{
    HWND bar = ::GetDlgItem(hFrame, kStatusBarId);
    return bar && ::IsWindowVisible(bar) ? bar : nullptr;
}
} // namespace

CQTKWinEventHook* QTKFrameHookWinEventHook()
{
    static CQTKWinEventHook hook;
    return &hook;
}

int CQTKCommandBarsFrameHook::CControlCaptionButton::GetSelected() const
{
    return m_pHook && m_pHook->m_pHotCaptionButton == this;
}

int CQTKCommandBarsFrameHook::CControlCaptionButton::GetPressed() const
{
    return m_pHook && m_pHook->m_pHotCaptionButton == this && m_pHook->m_bCaptionButtonPressed;
}

CQTKCommandBarsFrameHook::CQTKCommandBarsFrameHook()
    : m_nUpdateStateMessage(QTK_WM_SKINFRAMEWORK_UPDATESTATE), m_nQueryStateMessage(QTK_WM_SKINFRAMEWORK_QUERYSTATE)
{
    CQTKPaintManager::AddRefGlobalInstance();
    m_pCaptionButtons = new CQTKControls();
    AddCaptionButton(SC_CLOSE, HTCLOSE);
    AddCaptionButton(SC_RESTORE, HTMAXBUTTON);
    AddCaptionButton(SC_MAXIMIZE, HTMAXBUTTON);
    AddCaptionButton(SC_MINIMIZE, HTMINBUTTON);

    m_pNotifySink = new CQTKNotifySink();
    m_pNotifySink->SubscribeDelegate(
        ResourceImagesInstance()->GetConnection(), QTK_RESOURCEIMAGES_CHANGED,
        new CQTKNotifySinkClassDelegate<CQTKCommandBarsFrameHook>(this, &CQTKCommandBarsFrameHook::OnResourceImagesChanged));

    // A process that never made a skin manager has no frame skinning to suspend; making one here
    // would start the skin framework for every themed frame.
    if (CQTKSkinManager* skin = SkinManagerInstanceOrNull()) {
        if (!skin->AllowsFrameSkinUnderFrameHook()) {
            skin->SuspendFrameSkin();
            m_bSkinSuspended = TRUE;
        }
    }
}

CQTKCommandBarsFrameHook::~CQTKCommandBarsFrameHook()
{
    m_bDestroying = TRUE;
    m_pHotCaptionButton = nullptr;
    if (m_pCaptionButtons) {
        m_pCaptionButtons->InternalRelease();
        m_pCaptionButtons = nullptr;
    }
    Detach();
    StopObservingShadows();
    if (m_pNotifySink) {
        m_pNotifySink->UnadviseAndDestroy();
        m_pNotifySink = nullptr;
    }
    StopObservingPaintManager();
    CQTKPaintManager::ReleaseGlobalInstance();
    if (m_bSkinSuspended) {
        if (CQTKSkinManager* skin = SkinManagerInstanceOrNull())
            skin->ResumeFrameSkin();
        m_bSkinSuspended = FALSE;
    }
}

void CQTKCommandBarsFrameHook::AddCaptionButton(int nCommandId, int nHitCode)
{
    CControlCaptionButton* button = new CControlCaptionButton(this);
    button->AssignCommandId(nCommandId);
    button->IconId = nHitCode;
    m_pCaptionButtons->AppendControl(button);
}

void CQTKCommandBarsFrameHook::StopObservingPaintManager()
{
    if (!m_pPaintManager)
        return;
    m_pPaintManager->RemoveObserver(this);
    m_pPaintManager->InternalRelease();
    m_pPaintManager = nullptr;
}

BOOL CQTKCommandBarsFrameHook::ComputeDwmFlag() const
{
    if (!m_hwndFrame || !CQTKPaintManager::FrameDwmAllowed() || (StyleOf(m_hwndFrame) & WS_CHILD))
        return FALSE;
    CQTKWinThemeWrapper wrapper;
    return wrapper.DwmIsCompositionEnabled() ? TRUE : FALSE;
}

void CQTKCommandBarsFrameHook::AttachToManager(CQTKCommandBars* pManager)
{
    if (m_bFrameDrawing == (pManager != nullptr))
        return;
    if (!pManager) {
        Detach();
        return;
    }
    StopObservingPaintManager();
    m_pManager = pManager;
    CQTKCommandBar* menuBar = pManager->GetMenuBar();
    m_pRibbonBar = menuBar ? menuBar->QueryRibbonFrame(nullptr) : nullptr;
    m_pRibbonCommandBar = m_pRibbonBar ? menuBar : nullptr;
    m_pMenuTitleBar = pManager->FindMenuTitleBar();
    CWnd* site = pManager->SiteWindow;
    m_hwndFrame = site ? site->GetSafeHwnd() : nullptr;
    m_bUseGlobalPaintManager = FALSE;
    m_bActive = TRUE;
    m_szLast = CSize(0, 0);
    m_pHotCaptionButton = nullptr;
    m_bRecalcPending = FALSE;
    m_bCaptionButtonPressed = FALSE;
    m_bFrameDrawing = TRUE;

    if (m_hwndFrame) {
        HookManagerInstance()->AttachClient(m_hwndFrame, this);
        ::SendMessageW(m_hwndFrame, m_nUpdateStateMessage, 0, 0);
    }
    m_bDwmEnabled = ComputeDwmFlag();
    if (m_hwndFrame) {
        if (m_bDwmEnabled)
            ::SetWindowRgn(m_hwndFrame, nullptr, TRUE);
        else
            RefreshFrameStyle();
    }
    if (m_hwndFrame && ::IsWindow(m_hwndFrame)) {
        const CSize size = WindowSize(m_hwndFrame);
        UpdateFrameRegion(size.cx, size.cy, TRUE);
        ::SetWindowPos(m_hwndFrame, nullptr, 0, 0, 0, 0, kReframe);
    }
    UpdateWinEventHook();
    UpdateFrameDrawing();
    pManager->FrameHook = this;
}

void CQTKCommandBarsFrameHook::Detach()
{
    RemoveFrameShadow();
    StopObservingPaintManager();
    m_pManager = nullptr;
    m_pRibbonBar = nullptr;
    m_pRibbonCommandBar = nullptr;
    m_pMenuTitleBar = nullptr;
    m_pHotCaptionButton = nullptr;
    m_bRecalcPending = FALSE;
    m_bCaptionButtonPressed = FALSE;
    const BOOL wasEnabled = m_bFrameDrawing;
    m_bFrameDrawing = FALSE;
    HookManagerInstance()->DetachClientEverywhere(this);

    // A hook deleted while its frame lives on gives the frame back as well: a region and a
    // non-client layout that nothing draws any more would otherwise stay on a live window.
    const BOOL frameLives = m_hwndFrame && ::IsWindow(m_hwndFrame) && !m_bFrameDying;
    if (frameLives && (!m_bDestroying || wasEnabled)) {
        if (m_bDwmEnabled) {
            CQTKWinThemeWrapper wrapper;
            wrapper.DwmExtendFrameIntoClientArea(m_hwndFrame, 0, 0, 0, 0);
        }
        ::SendMessageW(m_hwndFrame, m_nUpdateStateMessage, 0, 0);
        ::SetWindowRgn(m_hwndFrame, nullptr, TRUE);
        ::SetWindowPos(m_hwndFrame, nullptr, 0, 0, 0, 0, kReframe);
    }
    if (m_hwndFrame && ::IsWindow(m_hwndFrame)) {
        ::KillTimer(m_hwndFrame, QTK_FRAMEHOOK_HOVER_TIMER);
        ::KillTimer(m_hwndFrame, QTK_FRAMEHOOK_STYLE_REFRESH_TIMER);
    }
    m_hwndFrame = nullptr;
    m_bDwmEnabled = FALSE;
    UpdateWinEventHook();
}

void CQTKCommandBarsFrameHook::SetPaintManager(CQTKPaintManager* pPaintManager)
{
    if (pPaintManager != m_pPaintManager) {
        StopObservingPaintManager();
        if (pPaintManager && pPaintManager != CQTKPaintManager::GlobalInstance()) {
            m_pPaintManager = pPaintManager;
            m_bUseGlobalPaintManager = FALSE;
            pPaintManager->AddObserver(this);
            pPaintManager->InternalAddRef();
        } else {
            m_bUseGlobalPaintManager = TRUE;
        }
    }
    UpdateFrameDrawing();
}

BOOL CQTKCommandBarsFrameHook::UpdateFrameDrawing()
{
    if (!m_hwndFrame || !::IsWindow(m_hwndFrame) || (StyleOf(m_hwndFrame) & WS_CHILD))
        return m_pFrameShadow != nullptr;
    RemoveFrameShadow();
    if (CQTKFramePaintManager* frame = ResolveFramePaintManager())
        m_pFrameShadow = frame->CreateFrameShadow(CWnd::FromHandle(m_hwndFrame));
    if (m_pFrameShadow && !m_bObservingShadows) {
        FrameShadowManagerInstance()->AddObserver(this);
        m_bObservingShadows = TRUE;
    }
    return m_pFrameShadow != nullptr;
}

void CQTKCommandBarsFrameHook::RemoveFrameShadow()
{
    CQTKFrameShadow* shadow = m_pFrameShadow;
    if (!shadow)
        return;
    CQTKFrameShadowManager* shadows = FrameShadowManagerInstance();
    // Cleared first: the manager tells this hook of the shadow it destroys.
    m_pFrameShadow = nullptr;
    if (m_hwndFrame && ::IsWindow(m_hwndFrame) && shadows->FindShadow(m_hwndFrame) == shadow)
        shadows->DisableShadow(m_hwndFrame);
    else if (shadows->FindShadow(shadow->GetOwner()) == shadow)
        shadows->DisableShadow(shadow->GetOwner());
}

HWND CQTKCommandBarsFrameHook::GetFrameShadowWindow()
{
    return m_pFrameShadow ? m_pFrameShadow->GetSafeHwnd() : nullptr;
}

void CQTKCommandBarsFrameHook::StopObservingShadows()
{
    if (m_bObservingShadows) {
        FrameShadowManagerInstance()->RemoveObserver(this);
        m_bObservingShadows = FALSE;
    }
}

void CQTKCommandBarsFrameHook::OnPaintManagerDestroyed(CQTKPaintManager* pPaintManager)
{
    if (pPaintManager && pPaintManager == m_pPaintManager) {
        pPaintManager->RemoveObserver(this);
        m_pPaintManager = nullptr;
    }
}

void CQTKCommandBarsFrameHook::OnShadowDestroyed(CQTKFrameShadowManager* pManager, HWND, CQTKFrameShadow* pShadow)
{
    if (pShadow && pShadow == m_pFrameShadow) {
        m_pFrameShadow = nullptr;
        StopObservingShadows();
    }
}

CQTKPaintManager* CQTKCommandBarsFrameHook::ResolvePaintManager()
{
    if (m_pManager)
        return m_pManager->ResolvePaintManager();
    if (m_bUseGlobalPaintManager)
        return CQTKPaintManager::GlobalInstance();
    return m_pPaintManager;
}

CQTKFramePaintManager* CQTKCommandBarsFrameHook::ResolveFramePaintManager()
{
    CQTKPaintManager* paintManager = ResolvePaintManager();
    return paintManager ? paintManager->GetFramePaintManager() : nullptr;
}

CRect CQTKCommandBarsFrameHook::QueryFrameBorders()
{
    CQTKFramePaintManager* frame = GetFramePaintManagerInForce();
    return frame ? frame->GetFrameBorders(this) : CRect(0, 0, 0, 0);
}

CQTKCommandBar* CQTKCommandBarsFrameHook::AttachedRibbon()
{
    if (m_pRibbonCommandBar && (!m_pManager || m_pManager->GetMenuBar() != m_pRibbonCommandBar)) {
        // The frame themes read the ribbon field too: it goes with the bar.
        m_pRibbonCommandBar = nullptr;
        m_pRibbonBar = nullptr;
    }
    return m_pRibbonCommandBar;
}

BOOL CQTKCommandBarsFrameHook::QueryRibbon(QTK_RIBBON_FRAME_STATE& state)
{
    CQTKCommandBar* ribbon = AttachedRibbon();
    return ribbon && ribbon->QueryRibbonFrame(&state) != nullptr;
}

int CQTKCommandBarsFrameHook::GetFrameCaptionHeight()
{
    const int top = QueryFrameBorders().top;
    QTK_RIBBON_FRAME_STATE ribbon = {};
    if (QueryRibbon(ribbon) && !IsCaptionVisible())
        return top + ribbon.nCaptionHeight;
    CQTKFramePaintManager* frame = GetFramePaintManagerInForce();
    return top + (frame ? frame->GetCaptionHeight() : 0);
}

BOOL CQTKCommandBarsFrameHook::IsCaptionVisible()
{
    if (!AttachedRibbon() && !m_pMenuTitleBar)
        return TRUE;
    const DWORD style = m_hwndFrame ? StyleOf(m_hwndFrame) : 0;
    if ((style & WS_CHILD) && (style & WS_MAXIMIZE))
        return FALSE;
    // A ribbon at the top that does not show (hidden, or too small for the frame) leaves the
    // caption to the frame: a window without any caption could not even be moved.
    QTK_RIBBON_FRAME_STATE ribbon = {};
    if (!(style & WS_CHILD) && QueryRibbon(ribbon) && AttachedRibbon()->GetPosition() == qtkBarTop &&
        (!AttachedRibbon()->IsVisible() || !ribbon.bShown))
        return TRUE;
    if ((style & WS_CHILD) && (style & WS_MINIMIZE))
        return TRUE;
    return FALSE;
}

BOOL CQTKCommandBarsFrameHook::IsMaximizedMdiChild()
{
    if (!m_hwndFrame)
        return FALSE;
    return (StyleOf(m_hwndFrame) & WS_MAXIMIZE) && (::GetWindowLongW(m_hwndFrame, GWL_EXSTYLE) & WS_EX_MDICHILD);
}

BOOL CQTKCommandBarsFrameHook::HasVisibleStatusBar(int* pHeight)
{
    CQTKFramePaintManager* frame = GetFramePaintManagerInForce();
    CQTKPaintManager* paintManager = ResolvePaintManager();
    if (!m_hwndFrame || !frame || !frame->IsStatusBarJoinsFrame() || !paintManager || !paintManager->m_bThemedStatusBar)
        return FALSE;
    HWND bar = VisibleStatusBar(m_hwndFrame);
    if (!bar)
        return FALSE;
    if (pHeight) {
        CRect rc;
        ::GetWindowRect(bar, &rc);
        *pHeight = rc.Height();
    }
    return TRUE;
}

CQTKControl* CQTKCommandBarsFrameHook::EnabledCaptionButtonAt(int x, int y)
{
    CQTKControl* button = m_pCaptionButtons ? m_pCaptionButtons->ControlFromPoint(x, y) : nullptr;
    return button && button->ResolveEnabled() ? button : nullptr;
}

void CQTKCommandBarsFrameHook::RecalcFrame()
{
    m_bRecalcPending = FALSE;
    m_szLast = CSize(0, 0);
    if (!m_hwndFrame)
        return;
    ::SetWindowPos(m_hwndFrame, nullptr, 0, 0, 0, 0, kReframe);
    CFrameWnd* frame = DYNAMIC_DOWNCAST(CFrameWnd, CWnd::FromHandlePermanent(m_hwndFrame));
    if (frame) {
        frame->RecalcLayout(FALSE);
    } else {
        CRect rc;
        ::GetClientRect(m_hwndFrame, &rc);
        ::SendMessageW(m_hwndFrame, WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.Width(), rc.Height()));
    }
    if (CQTKCommandBar* ribbon = AttachedRibbon())
        ribbon->Redraw(nullptr, TRUE);
    if (m_pMenuTitleBar)
        m_pMenuTitleBar->Redraw(nullptr, TRUE);
}

void CQTKCommandBarsFrameHook::PostIdleUpdate()
{
    m_bRecalcPending = TRUE;
    if (m_hwndFrame)
        ::PostMessageW(m_hwndFrame, kIdleUpdateCmdUi, 0, 0);
}

void CQTKCommandBarsFrameHook::RefreshFrameSize()
{
    if (m_hwndFrame && ::IsWindow(m_hwndFrame)) {
        const CSize size = WindowSize(m_hwndFrame);
        UpdateFrameRegion(size.cx, size.cy, TRUE);
    }
}

void CQTKCommandBarsFrameHook::OnFrameSize()
{
    if (!m_hwndFrame || !m_bDwmEnabled)
        return;
    const BOOL captionVisible = IsCaptionVisible();
    int glass = captionVisible ? 0 : GetFrameCaptionHeight();
    // A flat frame's glass runs on under the ribbon's tab row.
    CQTKFramePaintManager* frame = GetFramePaintManagerInForce();
    QTK_RIBBON_FRAME_STATE ribbon = {};
    if (frame && frame->IsFlatFrame() && !captionVisible && QueryRibbon(ribbon))
        glass += ribbon.nTabsHeight + DpiScaleVertical(1);
    if (m_bGlassOverFirstBar && m_pManager && m_pManager->GetCount() > 0) {
        CQTKCommandBar* first = m_pManager->GetAt(0);
        if (first && first->GetSafeHwnd()) {
            CRect rc;
            ::GetWindowRect(first->GetSafeHwnd(), &rc);
            glass += rc.Height();
        }
    }
    CQTKWinThemeWrapper wrapper;
    wrapper.DwmExtendFrameIntoClientArea(m_hwndFrame, 0, 0, glass, 0);
}

void CQTKCommandBarsFrameHook::RedrawFrame()
{
    if (m_bDwmEnabled || !m_hwndFrame || !::IsWindow(m_hwndFrame))
        return;
    CQTKFramePaintManager* frame = GetFramePaintManagerInForce();
    if (!frame)
        return;
    CWindowDC dc(CWnd::FromHandle(m_hwndFrame));
    if (CQTKCommandBar* ribbonBar = AttachedRibbon()) {
        // The client below the ribbon belongs to the views: only the ribbon's band may take
        // frame paint.
        CRect rcWindow, rcClient;
        ::GetWindowRect(m_hwndFrame, &rcWindow);
        ::GetClientRect(m_hwndFrame, &rcClient);
        ::MapWindowPoints(m_hwndFrame, nullptr, reinterpret_cast<POINT*>(&rcClient), 2);
        rcClient.OffsetRect(-rcWindow.left, -rcWindow.top);
        CRect rcRibbon(0, 0, 0, 0);
        if (HWND ribbon = ribbonBar->GetSafeHwnd())
            ::GetWindowRect(ribbon, &rcRibbon);
        rcClient.top += rcRibbon.Height();
        ::ExcludeClipRect(dc.m_hDC, rcClient.left, rcClient.top, rcClient.right, rcClient.bottom);
    }
    frame->DrawFrame(&dc, this);
}

void CQTKCommandBarsFrameHook::RefreshFrameStyle()
{
    if (m_bDwmEnabled || !m_hwndFrame || !::IsWindow(m_hwndFrame))
        return;
    const DWORD style = StyleOf(m_hwndFrame);
    const DWORD systemParts = WS_HSCROLL | WS_VSCROLL | WS_DLGFRAME;
    if (!(style & systemParts))
        return;
    // The system keeps state for the frame parts it draws; a size computation without them makes
    // it forget that state, and the hook draws the frame from then on.
    ++m_nReentrancy;
    ::SetWindowLongW(m_hwndFrame, GWL_STYLE, (LONG)(style & ~systemParts));
    CRect rc;
    ::GetWindowRect(m_hwndFrame, &rc);
    ::SendMessageW(m_hwndFrame, WM_NCCALCSIZE, FALSE, (LPARAM)&rc);
    ::SetWindowLongW(m_hwndFrame, GWL_STYLE, (LONG)style);
    --m_nReentrancy;
    RedrawFrame();
}

void CQTKCommandBarsFrameHook::UpdateFrameRegion(int cx, int cy, BOOL bForce)
{
    if (m_bRegionGuard || !m_hwndFrame)
        return;
    m_bRegionGuard = TRUE;
    if (cx != m_szLast.cx || cy != m_szLast.cy || bForce) {
        if (m_bDwmEnabled) {
            OnFrameSize();
        } else {
            HRGN region = nullptr;
            const DWORD style = StyleOf(m_hwndFrame);
            if (IsMaximizedMdiChild()) {
                region = nullptr;
            } else if (style & WS_MAXIMIZE) {
                // The borders of a maximised frame overhang the screen: keep only the work area.
                CRect rcWindow;
                ::GetWindowRect(m_hwndFrame, &rcWindow);
                CRect work = MonitorApiInstance()->GetWorkAreaOfWindow(m_hwndFrame);
                work.OffsetRect(-rcWindow.left, -rcWindow.top);
                region = ::CreateRectRgnIndirect(&work);
            } else if (CQTKFramePaintManager* frame = GetFramePaintManagerInForce()) {
                region = frame->GetFrameRegion(this, cx, cy);
            }
            ::SetWindowRgn(m_hwndFrame, region, TRUE);
        }
        m_szLast = CSize(cx, cy);
    }
    m_bRegionGuard = FALSE;
}

void CQTKCommandBarsFrameHook::UpdateCaptionButtons()
{
    if (!m_hwndFrame || !m_pCaptionButtons)
        return;
    const DWORD style = StyleOf(m_hwndFrame);
    const BOOL toolWindow = (::GetWindowLongW(m_hwndFrame, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) != 0;
    const BOOL showMinMax = !toolWindow && (style & WS_SYSMENU) && (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    BOOL closeEnabled = TRUE;
    if ((style & WS_SYSMENU) && !toolWindow) {
        HMENU systemMenu = ::GetSystemMenu(m_hwndFrame, FALSE);
        const UINT state = systemMenu ? ::GetMenuState(systemMenu, SC_CLOSE, MF_BYCOMMAND) : 0;
        closeEnabled = state == (UINT)-1 || (state & 3) == 0;
    }
    const BOOL minimized = (style & WS_MINIMIZE) != 0;
    const BOOL maximized = (style & WS_MAXIMIZE) != 0;

    CQTKFramePaintManager* frame = GetFramePaintManagerInForce();
    CRect caption = frame ? frame->GetCaptionRect(this) : CRect(0, 0, 0, 0);
    for (int i = 0; i < m_pCaptionButtons->GetCount(); ++i) {
        CQTKControl* button = m_pCaptionButtons->ControlAt(i);
        BOOL visible = FALSE;
        BOOL enabled = FALSE;
        switch (button->GetID()) {
        case SC_MINIMIZE:
            visible = !minimized && showMinMax;
            enabled = (style & WS_MINIMIZEBOX) != 0;
            break;
        case SC_MAXIMIZE:
            visible = !maximized && showMinMax;
            enabled = (style & WS_MAXIMIZEBOX) != 0;
            break;
        case SC_CLOSE:
            visible = (style & WS_SYSMENU) != 0;
            enabled = closeEnabled;
            break;
        case SC_RESTORE:
            button->IconId = minimized ? HTMINBUTTON : HTMAXBUTTON;
            if (minimized) {
                visible = showMinMax;
                enabled = (style & WS_MINIMIZEBOX) != 0;
            } else if (maximized) {
                visible = showMinMax;
                enabled = (style & WS_MAXIMIZEBOX) != 0;
            }
            break;
        default:
            break;
        }
        if (visible)
            button->HideFlags &= ~(DWORD)qtkHideGeneric;
        else
            button->HideFlags |= qtkHideGeneric;
        button->Enabled = enabled ? 1 : 0;
        if (!visible)
            continue;
        const CSize size = frame ? frame->GetCaptionButtonSize((UINT)button->GetID(), CWnd::FromHandle(m_hwndFrame))
                                 : CSize(0, 0);
        button->Rect = CRect(caption.right - size.cx, caption.top, caption.right, caption.top + size.cy);
        caption.right -= size.cx;
    }
    if (frame)
        frame->OnLayoutCaptionButtons(this);
}

void CQTKCommandBarsFrameHook::DrawRibbonFramePart(CDC* pDC)
{
    CQTKCommandBar* ribbon = AttachedRibbon();
    if (ribbon && pDC)
        ribbon->DrawRibbonFramePart(pDC);
}

void CQTKCommandBarsFrameHook::UpdateWinEventHook()
{
    if (m_hwndFrame && !m_bWinEventUser) {
        QTKFrameHookWinEventHook()->AddUser(EVENT_OBJECT_REORDER, EVENT_OBJECT_REORDER,
                                            &CQTKCommandBarsFrameHook::OnWinEvent);
        m_bWinEventUser = TRUE;
    } else if (!m_hwndFrame && m_bWinEventUser) {
        QTKFrameHookWinEventHook()->ReleaseUser();
        m_bWinEventUser = FALSE;
    }
}

void CALLBACK CQTKCommandBarsFrameHook::OnWinEvent(HWINEVENTHOOK, DWORD event, HWND hWnd, LONG idObject, LONG,
                                                   DWORD, DWORD)
{
    try {
        if (event != EVENT_OBJECT_REORDER || idObject != OBJID_WINDOW || !hWnd)
            return;
        if (!HookManagerInstance()->IsWindowHooked(hWnd))
            return;
        auto* hook = reinterpret_cast<CQTKCommandBarsFrameHook*>(::SendMessageW(hWnd, QTK_WM_GETFRAMEHOOK, 0, 0));
        if (!hook || hook->m_bDwmEnabled)
            return;
        if (StyleOf(hWnd) & (WS_BORDER | WS_DLGFRAME | WS_VSCROLL | WS_HSCROLL))
            ::SetTimer(hWnd, QTK_FRAMEHOOK_STYLE_REFRESH_TIMER, 100, nullptr);
    } catch (...) {
        // Unwinding through the system's frames would end the process.
    }
}

void CQTKCommandBarsFrameHook::OnResourceImagesChanged(DWORD eventId, WPARAM, LPARAM)
{
    if (eventId != QTK_RESOURCEIMAGES_CHANGED || !m_hwndFrame || !::IsWindow(m_hwndFrame) || !m_bFrameDrawing ||
        m_bDwmEnabled)
        return;
    if (CQTKPaintManager* paintManager = ResolvePaintManager())
        paintManager->RefreshMetrics();
    RedrawFrame();
}

int CQTKCommandBarsFrameHook::OnHookMessage(HWND hWnd, UINT nMessage, WPARAM& wParam, LPARAM& lParam,
                                            LRESULT& lResult)
{
    try {
        return DispatchHookMessage(hWnd, nMessage, wParam, lParam, lResult);
    } catch (...) {
        // Unwinding through the system's frames would end the process: let the window have it.
        return HookNotHandled;
    }
}

int CQTKCommandBarsFrameHook::DispatchHookMessage(HWND hWnd, UINT nMessage, WPARAM& wParam, LPARAM& lParam,
                                                  LRESULT& lResult)
{
    CQTKHookManager* hooks = HookManagerInstance();
    if (nMessage == QTK_WM_UPDATE_MDI_CHILD_THEME) {
        OnUpdateMdiChildTheme();
        return HookHandled;
    }
    if (nMessage == WM_DESTROY || nMessage == WM_NCDESTROY)
        m_bFrameDying = TRUE;
    if (!m_bFrameDrawing)
        return HookNotHandled;

    if (nMessage == WM_ACTIVATE && m_pFrameShadow) {
        int active = LOWORD(wParam);
        if (active == WA_INACTIVE && (HWND)lParam && (HWND)lParam == GetFrameShadowWindow())
            active = 1;
        if (CQTKFramePaintManager* frame = GetFramePaintManagerInForce())
            frame->OnFrameActivate(active, CWnd::FromHandle(hWnd), m_pFrameShadow);
    }

    if (!m_bDwmEnabled && m_nReentrancy > 0) {
        switch (nMessage) {
        case WM_WINDOWPOSCHANGING:
            reinterpret_cast<WINDOWPOS*>(lParam)->flags &= ~(UINT)SWP_FRAMECHANGED;
            lResult = 0;
            return HookHandled;
        case WM_WINDOWPOSCHANGED:
        case WM_STYLECHANGING:
        case WM_STYLECHANGED:
        case WM_NCPAINT:
            lResult = 0;
            return HookHandled;
        default:
            break;
        }
    }
    if (nMessage == WM_WINDOWPOSCHANGING) {
        const WINDOWPOS* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (!(pos->flags & SWP_NOSIZE) && (pos->cx != m_szLast.cx || pos->cy != m_szLast.cy) &&
            !(StyleOf(hWnd) & WS_CHILD))
            UpdateFrameRegion(pos->cx, pos->cy, FALSE);
        return HookNotHandled;
    }
    if (nMessage == QTK_WM_GETFRAMEHOOK) {
        // Only the frame's own thread learns where the hook lives; a sender from another thread
        // or process gets nothing.
        lResult = (::InSendMessageEx(nullptr) & ISMEX_SEND) ? 0 : (LRESULT)this;
        return HookHandled;
    }

    const BOOL captionVisible = IsCaptionVisible();
    switch (nMessage) {
    case WM_SIZE:
    case WM_STYLECHANGED: {
        const CSize size = WindowSize(hWnd);
        if (size != m_szLast || nMessage == WM_STYLECHANGED) {
            UpdateFrameRegion(size.cx, size.cy, nMessage == WM_STYLECHANGED);
            UpdateCaptionButtons();
            RedrawFrame();
        }
        if (nMessage == WM_SIZE && wParam == SIZE_MINIMIZED && (StyleOf(hWnd) & WS_MAXIMIZE))
            ::SetWindowLongW(hWnd, GWL_STYLE, (LONG)(StyleOf(hWnd) & ~WS_MAXIMIZE));
        return HookNotHandled;
    }
    case WM_SETTEXT:
        lResult = hooks->Default();
        if (captionVisible) {
            RedrawFrame();
        } else {
            if (m_pRibbonBar)
                RecalcFrame();
            if (m_pMenuTitleBar)
                RecalcFrame();
        }
        return HookHandled;
    case WM_WINDOWPOSCHANGED:
        if ((reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_FRAMECHANGED) && !m_bRegionGuard)
            RefreshFrameSize();
        return HookNotHandled;
    case WM_NCCALCSIZE:
        if (m_nReentrancy > 0)
            break;
        return OnNcCalcSize(wParam, lParam, lResult) ? HookHandled : HookNotHandled;
    case WM_NCHITTEST:
        if (!captionVisible) {
            lResult = hooks->Default();
            const CPoint pt = FramePointFromScreen(hWnd, lParam);
            if (!m_bDwmEnabled) {
                const DWORD style = StyleOf(hWnd);
                if ((style & WS_THICKFRAME) && !(style & WS_MINIMIZE) &&
                    (::GetWindowLongW(hWnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) && lResult == HTBORDER &&
                    pt.y == WindowSize(hWnd).cy - 1)
                    lResult = HTBOTTOM;
            } else if (pt.y < GetFrameCaptionHeight()) {
                LRESULT dwmResult = 0;
                CQTKWinThemeWrapper wrapper;
                if (wrapper.DwmDefWindowProc(hWnd, nMessage, wParam, lParam, &dwmResult) == 1)
                    lResult = dwmResult;
            }
            return HookHandled;
        }
        if (m_bDwmEnabled)
            break;
        lResult = HitTestCaption(lParam);
        return HookHandled;
    case WM_NCACTIVATE:
        if (m_bDwmEnabled) {
            // The system draws the composited frame's activation; the ribbon's caption text and
            // the looks' inactive faces still follow the state kept here.
            const BOOL active = ActivationOf(wParam);
            if (active != m_bActive) {
                m_bActive = active;
                RedrawCaptionBars();
            }
            break;
        }
        if (!::IsWindowVisible(hWnd)) {
            m_bActive = wParam ? TRUE : FALSE;
            return HookNotHandled;
        }
        OnNcActivate(wParam, lParam, lResult);
        return HookHandled;
    case WM_NCMOUSEMOVE:
        if (captionVisible && !m_bDwmEnabled) {
            const CPoint pt = FramePointFromScreen(hWnd, lParam);
            CQTKControl* hot = EnabledCaptionButtonAt(pt.x, pt.y);
            if (hot != m_pHotCaptionButton) {
                m_pHotCaptionButton = hot;
                RedrawFrame();
                if (hot)
                    ::SetTimer(hWnd, QTK_FRAMEHOOK_HOVER_TIMER, 50, nullptr);
                else
                    ::KillTimer(hWnd, QTK_FRAMEHOOK_HOVER_TIMER);
            }
        }
        return HookNotHandled;
    case WM_NCLBUTTONDOWN:
        if (captionVisible && !m_bDwmEnabled) {
            const CPoint pt = FramePointFromScreen(hWnd, lParam);
            if (CQTKControl* button = EnabledCaptionButtonAt(pt.x, pt.y)) {
                TrackCaptionButton(button);
                lResult = 0;
                return HookHandled;
            }
        }
        return HookNotHandled;
    case WM_NCRBUTTONUP:
        if (captionVisible && !m_bDwmEnabled && wParam == HTCAPTION) {
            if (m_pHotCaptionButton) {
                m_pHotCaptionButton = nullptr;
                RedrawFrame();
            }
            ::SendMessageW(hWnd, kPopupSystemMenu, (WPARAM)hWnd, lParam);
            lResult = 0;
            return HookHandled;
        }
        return HookNotHandled;
    case WM_TIMER:
        if (wParam == QTK_FRAMEHOOK_STYLE_REFRESH_TIMER) {
            RefreshFrameStyle();
            ::KillTimer(hWnd, QTK_FRAMEHOOK_STYLE_REFRESH_TIMER);
            lResult = 0;
            return HookHandled;
        }
        if (wParam == QTK_FRAMEHOOK_HOVER_TIMER && !m_bDwmEnabled) {
            if (!::GetCapture()) {
                POINT cursor;
                ::GetCursorPos(&cursor);
                ScreenPointToFrameOffset(hWnd, cursor);
                if (!EnabledCaptionButtonAt(cursor.x, cursor.y)) {
                    if (m_pHotCaptionButton) {
                        m_pHotCaptionButton = nullptr;
                        RedrawFrame();
                    }
                    ::KillTimer(hWnd, QTK_FRAMEHOOK_HOVER_TIMER);
                }
            }
            lResult = 0;
            return HookHandled;
        }
        return HookNotHandled;
    case WM_DWMCOMPOSITIONCHANGED: {
        const BOOL dwm = ComputeDwmFlag();
        if (dwm != m_bDwmEnabled) {
            m_bDwmEnabled = dwm;
            ::SetWindowRgn(hWnd, nullptr, TRUE);
            if (!dwm)
                RefreshFrameStyle();
            ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, kReframe);
        }
        return HookNotHandled;
    }
    default:
        break;
    }

    if (nMessage == m_nQueryStateMessage) {
        lResult = 1;
        return HookHandled;
    }

    switch (nMessage) {
    case WM_GETMINMAXINFO: {
        if (m_bDwmEnabled)
            return HookNotHandled;
        lResult = hooks->Default();
        const int h = GetFrameCaptionHeight() + QueryFrameBorders().top;
        MINMAXINFO* info = reinterpret_cast<MINMAXINFO*>(lParam);
        const LONG minWidth =
            3 * h + 2 * ::GetSystemMetrics(SM_CXEDGE) + ::GetSystemMetrics(SM_CYSIZE);
        info->ptMinTrackSize.x = std::max(info->ptMinTrackSize.x, minWidth);
        info->ptMinTrackSize.y = std::max(info->ptMinTrackSize.y, (LONG)h);
        return HookHandled;
    }
    case WM_NCPAINT:
        if (m_bDwmEnabled)
            return HookNotHandled;
        lResult = 0;
        if (IsMaximizedMdiChild())
            return HookHandled;
        UpdateCaptionButtons();
        RedrawFrame();
        return HookHandled;
    case WM_SYSCOMMAND:
        if (!m_bDwmEnabled && (wParam & 0xFFF0) == SC_MINIMIZE && (StyleOf(hWnd) & WS_CHILD)) {
            lResult = hooks->Default();
            RedrawFrame();
            return HookHandled;
        }
        return HookNotHandled;
    case WM_PRINT:
        if (m_bDwmEnabled)
            return HookNotHandled;
        // Answered here: left to the window procedure, the message would run the default a
        // second time and paint the system's frame over the theme's.
        lResult = hooks->Default();
        if ((lParam & PRF_NONCLIENT) && wParam) {
            if (CQTKFramePaintManager* frame = GetFramePaintManagerInForce()) {
                UpdateCaptionButtons();
                CDC dc;
                dc.Attach((HDC)wParam);
                frame->DrawFrame(&dc, this);
                dc.Detach();
            }
        }
        return HookHandled;
    default:
        break;
    }
    if (nMessage == kIdleUpdateCmdUi && m_bRecalcPending)
        RecalcFrame();
    return HookNotHandled;
}

BOOL CQTKCommandBarsFrameHook::OnNcCalcSize(WPARAM wParam, LPARAM lParam, LRESULT& lResult)
{
    RECT* proposed = reinterpret_cast<RECT*>(lParam);
    const CRect original = *proposed;
    // Where the client sat in the window before this change (only a sizing call says).
    CPoint oldClientOffset;
    if (wParam) {
        const NCCALCSIZE_PARAMS* params = reinterpret_cast<const NCCALCSIZE_PARAMS*>(lParam);
        oldClientOffset = CPoint(params->rgrc[2].left - params->rgrc[1].left, params->rgrc[2].top - params->rgrc[1].top);
    }
    const HWND hWnd = m_hwndFrame;
    const DWORD style = StyleOf(hWnd);
    lResult = 0;
    if (m_bDwmEnabled) {
        lResult = HookManagerInstance()->Default();
        if (!IsCaptionVisible())
            proposed->top = original.top;
    } else {
        const CRect borders = QueryFrameBorders();
        proposed->left += borders.left;
        proposed->top += borders.top;
        proposed->right -= borders.right;
        proposed->bottom -= borders.bottom;
        if (IsCaptionVisible())
            proposed->top += GetFrameCaptionHeight() - borders.top;
        if (!(style & WS_MAXIMIZE) && HasVisibleStatusBar(nullptr)) {
            // The status bar reaches into the bottom border; a border too thin for that keeps a
            // one-pixel line.
            const int h = 3;
            if (original.bottom - proposed->bottom - h < 2)
                proposed->bottom = original.bottom - 1;
            else
                proposed->bottom += h;
        }
    }
    if ((style & WS_MAXIMIZE) && !(style & WS_CHILD)) {
        APPBARDATA data = {};
        data.cbSize = sizeof(data);
        // An auto-hiding taskbar shows when the pointer touches the screen edge: leave it a row.
        if (::SHAppBarMessage(ABM_GETSTATE, &data) & ABS_AUTOHIDE)
            proposed->bottom -= 1;
    }
    // The system keeps the client's old pixels, aligned at its top-left corner. When the client
    // moves within the window (maximising drops the top border, a caption changes height), those
    // pixels would be frame where client now is: have the whole client drawn again instead.
    if (wParam && CPoint(proposed->left - original.left, proposed->top - original.top) != oldClientOffset)
        lResult |= WVR_REDRAW;
    return TRUE;
}

LRESULT CQTKCommandBarsFrameHook::HitTestCaption(LPARAM lParam)
{
    const HWND hWnd = m_hwndFrame;
    const CPoint pt = FramePointFromScreen(hWnd, lParam);
    LRESULT result = HookManagerInstance()->Default();
    // The system lays out its own caption buttons where the theme draws others.
    if (result == HTCLOSE || result == HTMINBUTTON || result == HTMAXBUTTON || result == HTHELP)
        result = HTCAPTION;
    CQTKControl* button = m_pCaptionButtons ? m_pCaptionButtons->ControlFromPoint(pt.x, pt.y) : nullptr;
    if (button) {
        result = button->GetIconId();
        if (result == HTMAXBUTTON && (StyleOf(hWnd) & WS_CHILD) && OsVersionInstance()->IsWin11OrLater())
            result = HTCAPTION;
        return result;
    }
    if (result == HTNOWHERE && pt.y < GetFrameCaptionHeight()) {
        if (pt.x < 7 + ::GetSystemMetrics(SM_CXSMICON) && (StyleOf(hWnd) & WS_SYSMENU))
            return HTSYSMENU;
        return HTCAPTION;
    }
    return result;
}

void CQTKCommandBarsFrameHook::OnNcActivate(WPARAM wParam, LPARAM, LRESULT& lResult)
{
    const HWND hWnd = m_hwndFrame;
    const BOOL active = ActivationOf(wParam);
    const BOOL enabled = ::IsWindowEnabled(hWnd);

    // The default draws the system's caption and, with a sizing border, its frame: without the
    // border it draws less that the theme then paints over.
    ++m_nReentrancy;
    const DWORD style = StyleOf(hWnd);
    ::SetWindowLongW(hWnd, GWL_STYLE, (LONG)(style & ~WS_THICKFRAME));
    if (enabled)
        lResult = HookManagerInstance()->DefaultWithParams(active, 0);
    else
        lResult = HookManagerInstance()->Default();
    ::SetWindowLongW(hWnd, GWL_STYLE, (LONG)style);
    --m_nReentrancy;

    if (active != m_bActive) {
        m_bActive = active;
        UpdateCaptionButtons();
        RedrawCaptionBars();
    }
    RedrawFrame();
}

BOOL CQTKCommandBarsFrameHook::ActivationOf(WPARAM wParam) const
{
    BOOL active = wParam ? TRUE : FALSE;
    CWnd* window = CWnd::FromHandlePermanent(m_hwndFrame);
    if (window && (window->m_nFlags & WF_STAYACTIVE))
        active = TRUE;
    if (!::IsWindowEnabled(m_hwndFrame))
        active = FALSE;
    return active;
}

void CQTKCommandBarsFrameHook::RedrawCaptionBars()
{
    if (CQTKCommandBar* ribbon = AttachedRibbon()) {
        ribbon->Redraw(nullptr, FALSE);
        if (ribbon->GetSafeHwnd())
            ::UpdateWindow(ribbon->GetSafeHwnd());
    }
    if (m_pMenuTitleBar) {
        m_pMenuTitleBar->Redraw(nullptr, FALSE);
        if (m_pMenuTitleBar->GetSafeHwnd())
            ::UpdateWindow(m_pMenuTitleBar->GetSafeHwnd());
    }
}

void CQTKCommandBarsFrameHook::TrackCaptionButton(CQTKControl* pButton)
{
    const HWND hWnd = m_hwndFrame;
    ::SetCapture(hWnd);
    m_pHotCaptionButton = pButton;
    m_bCaptionButtonPressed = TRUE;
    RedrawFrame();

    BOOL released = FALSE;
    while (::GetCapture() == hWnd) {
        MSG msg;
        const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (!got || got == -1) {
            // The quit belongs to the thread's outer loop: hand it back and end without a command.
            if (!got)
                AfxPostQuitMessage((int)msg.wParam);
            break;
        }
        if (msg.message == WM_LBUTTONUP) {
            released = m_bCaptionButtonPressed;
            break;
        }
        if (msg.message == WM_MOUSEMOVE) {
            POINT pt = msg.pt;
            ScreenPointToFrameOffset(hWnd, pt);
            const BOOL inside = pButton->GetRect().PtInRect(CPoint(pt.x, pt.y));
            if (inside != m_bCaptionButtonPressed) {
                m_bCaptionButtonPressed = inside;
                RedrawFrame();
            }
            continue;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    m_bCaptionButtonPressed = FALSE;
    m_pHotCaptionButton = nullptr;
    if (::GetCapture() == hWnd)
        ::ReleaseCapture();
    RedrawFrame();
    if (released && ::IsWindow(hWnd))
        ::SendMessageW(hWnd, WM_SYSCOMMAND, (WPARAM)pButton->GetID(), 0);
}

namespace
{
CQTKCommandBarsFrameHook* CreateCommandBarsFrameHook()
{
    return new CQTKCommandBarsFrameHook();
}
} // namespace

void QTKRegisterCommandBarsFrameHook()
{
    QTKRegisterFrameHookCreator(&CreateCommandBarsFrameHook);
}
