// The frame hook's life with its frame: construction, attaching to the manager's frame and
// detaching, the frame dying under it, the deletion its owner asks for, the shadow, the paint
// managers, the geometry queries, the region and the redraws. The message tables are in
// command_bars_frame_hook_messages.cpp, the caption buttons in command_bars_frame_hook_buttons.cpp.
#include "toolkit/tabs_frames/command_bars_frame_hook.h"

#include <algorithm>
#include <vector>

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
#include "toolkit/tabs_frames/command_bars_frame_hook_support.h"
#include "toolkit/tabs_frames/frame_paint_manager.h"
#include "toolkit/tabs_frames/frame_shadow.h"
#include "toolkit/tabs_frames/win_event_hook.h"

using namespace frame_hook_support;

namespace
{
// Every hook alive, for the hooks of one frame to find each other (they share its shadow). The
// hooks live on the thread of their frames' windows.
std::vector<CQTKCommandBarsFrameHook*>& LiveHooks()
{
    static std::vector<CQTKCommandBarsFrameHook*> hooks;
    return hooks;
}
} // namespace

CQTKWinEventHook* QTKFrameHookWinEventHook()
{
    static CQTKWinEventHook hook;
    return &hook;
}

CQTKCommandBarsFrameHook::CQTKCommandBarsFrameHook()
    : m_nUpdateStateMessage(QTK_WM_SKINFRAMEWORK_UPDATESTATE), m_nQueryStateMessage(QTK_WM_SKINFRAMEWORK_QUERYSTATE)
{
    LiveHooks().push_back(this);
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
    std::vector<CQTKCommandBarsFrameHook*>& hooks = LiveHooks();
    hooks.erase(std::remove(hooks.begin(), hooks.end(), this), hooks.end());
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

void CQTKCommandBarsFrameHook::DeleteWhenIdle()
{
    if (m_bDestroying || m_bDeletePending)
        return;
    // Detached at once, whatever is running: from here on no frame, bar or manager is reached
    // through the hook, and a running call that dispatched sees it (IsAttachedTo).
    Detach();
    if (m_nCallDepth > 0)
        m_bDeletePending = TRUE;
    else
        delete this;
}

CQTKCommandBarsFrameHook::CKeepAlive::~CKeepAlive()
{
    CQTKCommandBarsFrameHook* hook = m_pHook;
    if (--hook->m_nCallDepth == 0 && hook->m_bDeletePending && !hook->m_bDestroying) {
        hook->m_bDeletePending = FALSE;
        // The last call of the hook on the stack is returning: nothing touches it after this.
        delete hook;
    }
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
    // Attaching sends the frame messages whose handlers may ask for the hook's deletion.
    CKeepAlive keepAlive(this);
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
    m_bFrameDying = FALSE;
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
    // Unless one of the messages above switched frame theming off again.
    if (m_bFrameDrawing && m_pManager == pManager)
        pManager->FrameHook = this;
}

void CQTKCommandBarsFrameHook::Detach()
{
    CKeepAlive keepAlive(this);
    // A hook deleted while its frame lives on gives the frame back as well: a region and a
    // non-client layout that nothing draws any more would otherwise stay on a live window.
    ReleaseFrame(!m_bDestroying || m_bFrameDrawing, TRUE);
}

void CQTKCommandBarsFrameHook::ReleaseFrame(BOOL bGiveFrameBack, BOOL bLeaveHookManager)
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
    m_bFrameDrawing = FALSE;
    if (bLeaveHookManager)
        HookManagerInstance()->DetachClientEverywhere(this);

    const HWND frame = m_hwndFrame;
    const BOOL frameLives = frame && ::IsWindow(frame) && !m_bFrameDying;
    if (frameLives && bGiveFrameBack) {
        if (m_bDwmEnabled) {
            CQTKWinThemeWrapper wrapper;
            wrapper.DwmExtendFrameIntoClientArea(frame, 0, 0, 0, 0);
        }
        ::SendMessageW(frame, m_nUpdateStateMessage, 0, 0);
        ::SetWindowRgn(frame, nullptr, TRUE);
        ::SetWindowPos(frame, nullptr, 0, 0, 0, 0, kReframe);
    }
    if (frameLives) {
        ::KillTimer(frame, QTK_FRAMEHOOK_HOVER_TIMER);
        ::KillTimer(frame, QTK_FRAMEHOOK_STYLE_REFRESH_TIMER);
    }
    m_hwndFrame = nullptr;
    m_bDwmEnabled = FALSE;
    m_szLast = CSize(0, 0);
    m_bFrameDying = FALSE;
    UpdateWinEventHook();
}

void CQTKCommandBarsFrameHook::OnHookDetached()
{
    // The hook manager lets go of the frame as the frame is destroyed: the hook gives up the dead
    // handle, its shadow and its share of the WinEvent hook, so that it can be attached again.
    // The hook manager is taking its link down itself.
    if (m_bFrameDying && m_bFrameDrawing && !m_bDestroying)
        ReleaseFrame(FALSE, FALSE);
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
    CKeepAlive keepAlive(this);
    RemoveFrameShadow();
    if (CQTKFramePaintManager* frame = ResolveFramePaintManager())
        m_pFrameShadow = frame->CreateFrameShadow(CWnd::FromHandle(m_hwndFrame));
    if (m_pFrameShadow && !m_bObservingShadows) {
        FrameShadowManagerInstance()->AddObserver(this);
        m_bObservingShadows = TRUE;
    }
    return m_pFrameShadow != nullptr;
}

CQTKCommandBarsFrameHook* CQTKCommandBarsFrameHook::OtherHookWithShadow(CQTKFrameShadow* pShadow) const
{
    for (CQTKCommandBarsFrameHook* hook : LiveHooks())
        if (hook != this && hook->m_pFrameShadow == pShadow)
            return hook;
    return nullptr;
}

void CQTKCommandBarsFrameHook::RemoveFrameShadow()
{
    CQTKFrameShadow* shadow = m_pFrameShadow;
    if (!shadow)
        return;
    CQTKFrameShadowManager* shadows = FrameShadowManagerInstance();
    // Cleared first: the manager tells this hook of the shadow it destroys.
    m_pFrameShadow = nullptr;
    // The shadow manager gives a frame one shadow, and every hook of the frame holds it: it stays
    // while another of them still does.
    if (OtherHookWithShadow(shadow))
        return;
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

void CQTKCommandBarsFrameHook::RecalcFrame()
{
    m_bRecalcPending = FALSE;
    m_szLast = CSize(0, 0);
    const HWND hWnd = m_hwndFrame;
    if (!hWnd)
        return;
    // The layout's messages reach whoever handles the frame's size, which may switch theming off.
    CKeepAlive keepAlive(this);
    ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, kReframe);
    CFrameWnd* frame = DYNAMIC_DOWNCAST(CFrameWnd, CWnd::FromHandlePermanent(hWnd));
    if (frame) {
        frame->RecalcLayout(FALSE);
    } else {
        CRect rc;
        ::GetClientRect(hWnd, &rc);
        ::SendMessageW(hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.Width(), rc.Height()));
    }
    if (!IsAttachedTo(hWnd))
        return;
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
        QTKFrameWindowAndClientRects(m_hwndFrame, rcWindow, rcClient);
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
    // it forget that state, and the hook draws the frame from then on. The frame's own code
    // answers that computation and may switch frame theming off meanwhile: the parts go back on
    // the frame all the same.
    const HWND hWnd = m_hwndFrame;
    CKeepAlive keepAlive(this);
    ++m_nReentrancy;
    ::SetWindowLongW(hWnd, GWL_STYLE, (LONG)(style & ~systemParts));
    CRect rc;
    ::GetWindowRect(hWnd, &rc);
    ::SendMessageW(hWnd, WM_NCCALCSIZE, FALSE, (LPARAM)&rc);
    if (::IsWindow(hWnd))
        ::SetWindowLongW(hWnd, GWL_STYLE, (LONG)style);
    --m_nReentrancy;
    if (IsAttachedTo(hWnd))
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
            // A region for a size the frame does not have yet is set ahead of a size change, and
            // that change repaints the frame: a redraw here would paint every resize step twice.
            ::SetWindowRgn(m_hwndFrame, region, WindowSize(m_hwndFrame) == CSize(cx, cy));
        }
        m_szLast = CSize(cx, cy);
    }
    m_bRegionGuard = FALSE;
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
