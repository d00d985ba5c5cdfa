// The manager's docking operations: finding the dock bar under a point, docking and floating
// toolbars, the site frame's layout, and the frame hook that draws a themed frame.
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/command_bar_manager_reads.h"
#include "toolkit/commandbars/dock_bar.h"
#include "toolkit/commandbars/tool_bar.h"
#include "toolkit/tabs_frames/command_bars_frame_hook.h"

#include "platform/frame_wnd.h"
#include "toolkit/base/dpi_scaler.h"

namespace
{
QTKFrameHookCreator s_pfnCreateFrameHook = nullptr;

// Raised while a site that is no frame hears WM_SIZE from the layout (windows live on one thread).
thread_local int t_nSiteSizeDepth = 0;

struct SiteSizeScope
{
    SiteSizeScope() { ++t_nSiteSizeDepth; }
    ~SiteSizeScope() { --t_nSiteSizeDepth; }
};

CFrameWnd* SiteFrame(CWnd* pSite)
{
    return pSite && pSite->GetSafeHwnd() ? DYNAMIC_DOWNCAST(CFrameWnd, pSite) : nullptr;
}
} // namespace

void QTKRegisterFrameHookCreator(QTKFrameHookCreator pfnCreate)
{
    s_pfnCreateFrameHook = pfnCreate;
}

CQTKDockBar* CQTKCommandBars::FindDockBarAt(int x, int y, CQTKDockBar* pCurrent) const
{
    CQTKDockBar* candidates[5] = {pCurrent, DockBars[0], DockBars[1], DockBars[2], DockBars[3]};
    // A bar dragged close to an edge docks before it touches it.
    const int marginX = DpiScaleHorizontal(20), marginY = DpiScaleVertical(20);
    for (CQTKDockBar* dockBar : candidates) {
        if (!dockBar || !dockBar->GetSafeHwnd())
            continue;
        CRect rc;
        ::GetWindowRect(dockBar->GetSafeHwnd(), &rc);
        if (dockBar->IsHorizontal())
            rc.InflateRect(marginX, marginY);
        else
            rc.InflateRect(marginY, marginX);
        if (rc.PtInRect(CPoint(x, y)))
            return dockBar;
    }
    return nullptr;
}

BOOL CQTKCommandBars::DockCommandBarAt(CQTKToolBar* pToolBar, LPCRECT lpRect, CQTKDockBar* pDockBar)
{
    if (!pToolBar || !pDockBar || !pDockBar->GetSafeHwnd())
        return FALSE;
    // Straight into the dock bar: a detour through the site would move the window on screen.
    if (!pToolBar->CreateToolBar(pDockBar, FALSE))
        return FALSE;
    // The layout the docking runs measures the bar as docked.
    pToolBar->Position = pDockBar->DockPosition();
    pDockBar->DockCommandBar(pToolBar, lpRect);
    return TRUE;
}

BOOL CQTKCommandBars::DockCommandBar(CQTKToolBar* pToolBar, int nSide)
{
    if (nSide < 0 || nSide > 3 || !DockBars[nSide])
        return FALSE;
    return DockCommandBarAt(pToolBar, nullptr, DockBars[nSide]);
}

BOOL CQTKCommandBars::FloatCommandBar(CQTKToolBar* pToolBar)
{
    if (!pToolBar || !pToolBar->CreateToolBar(SiteWindow, TRUE))
        return FALSE;
    pToolBar->Position = qtkBarFloating;
    if (CQTKDockBar* dockBar = pToolBar->DockBar)
        dockBar->RemoveCommandBar(pToolBar);
    return TRUE;
}

BOOL CQTKCommandBars::RecalcFrameLayout(BOOL bNotify)
{
    if (CFrameWnd* frame = SiteFrame(SiteWindow)) {
        frame->RecalcLayout(bNotify);
        return TRUE;
    }
    // A site that is no frame still lays its bars out the same way, and then hears of the new
    // layout as a resize would tell it, so that its own sizing code places the rest. A site whose
    // size handler asks for the layout again gets its bars laid out, but no second WM_SIZE: that
    // would never end.
    if (SiteWindow && SiteWindow->GetSafeHwnd()) {
        SiteWindow->RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST);
        if (t_nSiteSizeDepth == 0) {
            CRect rcClient;
            ::GetClientRect(SiteWindow->GetSafeHwnd(), &rcClient);
            SiteSizeScope scope;
            SiteWindow->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(rcClient.Width(), rcClient.Height()));
        }
        return TRUE;
    }
    return FALSE;
}

void CQTKCommandBars::FlushFrameLayout()
{
    CFrameWnd* frame = SiteFrame(SiteWindow);
    if (frame && (frame->m_nIdleFlags & CFrameWnd::idleLayout))
        frame->RecalcLayout((frame->m_nIdleFlags & CFrameWnd::idleNotify) != 0);
}

BOOL CQTKCommandBars::EnableFrameTheme(BOOL bEnable)
{
    if (bEnable) {
        if (FrameHook)
            return FrameHook->UpdateFrameDrawing();
        // The frame themes bring the frame hook with them: asking for the frame theme first lets
        // its library register the hook.
        if (!s_pfnCreateFrameHook)
            if (CQTKPaintManager* paintManager = ResolvePaintManager())
                paintManager->GetFramePaintManager();
        CQTKCommandBarsFrameHook* hook = s_pfnCreateFrameHook ? s_pfnCreateFrameHook() : nullptr;
        if (!hook)
            return FALSE;
        FrameHook = hook;
        OwnFrameHook = TRUE;
        hook->AttachToManager(this);
        return RecalcFrameLayout(FALSE);
    }
    if (!FrameHook)
        return FALSE;
    if (!KeepFrameHookAttached) {
        // The frame gets its own frame back and hears of it; an application whose frame goes then
        // deletes this manager with it.
        FrameHook->Detach();
        if (!QTKIsLiveManager(this))
            return FALSE;
    }
    // Frame theming may be switched off from inside one of the hook's own messages.
    if (OwnFrameHook)
        CQTKCommandBarsFrameHook::Delete(FrameHook);
    OwnFrameHook = FALSE;
    FrameHook = nullptr;
    return RecalcFrameLayout(FALSE);
}
