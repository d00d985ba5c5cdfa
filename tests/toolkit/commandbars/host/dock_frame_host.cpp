#include "tests/toolkit/commandbars/host/dock_frame_host.h"

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/commandbars/host/host_resource_ids.h"
#include "toolkit/images/svg_image.h"

namespace bar_host
{
namespace
{
const DWORD kAlignments[4] = {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT};

LPCWSTR FrameClass()
{
    static LPCWSTR name = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), nullptr);
    return name;
}

LPCWSTR PaneClass()
{
    static LPCWSTR name = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1));
    return name;
}
} // namespace

DockFrameHost::DockFrameHost()
{
    // Bars made next to the frame need the toolkit's services from their constructor on.
    EnsureToolkitServices();
    // The themes' glyphs are vector pictures, drawn as the programs draw them, whatever test ran
    // before.
    static const bool symbols = (QTKUseSvgSymbolImages(), true);
    (void)symbols;
    // Every option this host sets: the defaults, except that nothing may pop up on its own.
    m_options.ToolTips = FALSE;
    m_options.FloatByDoubleClick = TRUE;
    m_manager.Options = &m_options;
    for (int side = 0; side < 4; ++side) {
        m_dockBars[side].CommandBars = &m_manager;
        m_manager.DockBars[side] = &m_dockBars[side];
    }
}

DockFrameHost::~DockFrameHost()
{
    // The bars go with the manager, before the dock bars and the frame they live in.
    for (int i = 0; i < m_manager.GetCount(); ++i)
        if (auto* toolBar = dynamic_cast<CQTKToolBar*>(m_manager.GetAt(i)))
            toolBar->DockBar = nullptr;
    for (int i = m_manager.GetCount() - 1; i >= 0; --i) {
        CQTKCommandBar* bar = m_manager.GetAt(i);
        if (bar->m_hWnd)
            bar->DestroyWindow();
    }
    m_manager.SiteWindow = nullptr;
    for (int side = 0; side < 4; ++side) {
        m_manager.DockBars[side] = nullptr;
        if (m_dockBars[side].m_hWnd)
            m_dockBars[side].DestroyWindow();
    }
    if (m_frame.m_hWnd)
        m_frame.DestroyWindow();
}

BOOL DockFrameHost::Create(const RECT& rcFrame)
{
    // No sizing border: the system's minimum tracking size would keep narrow layouts from being
    // tried.
    const DWORD style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_CLIPCHILDREN;
    if (!m_frame.CreateEx(0, FrameClass(), L"Docking host", style, rcFrame.left,
                          rcFrame.top, rcFrame.right - rcFrame.left, rcFrame.bottom - rcFrame.top, nullptr, nullptr))
        return FALSE;
    m_manager.SiteWindow = &m_frame;
    for (int side = 0; side < 4; ++side)
        if (!m_dockBars[side].Create(&m_frame, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | kAlignments[side],
                                     kAlignments[side], kDockBarIds[side]))
            return FALSE;
    if (!m_pane.CreateEx(0, PaneClass(), L"view", WS_CHILD | WS_VISIBLE, 0, 0, 1, 1, m_frame.m_hWnd,
                         reinterpret_cast<HMENU>((UINT_PTR)AFX_IDW_PANE_FIRST)))
        return FALSE;
    m_frame.ShowWindow(SW_SHOWNORMAL);
    m_frame.RecalcLayout();
    ::SetForegroundWindow(m_frame.m_hWnd);
    PumpMessages();
    return TRUE;
}

CQTKToolBar* DockFrameHost::AddToolBar(DWORD dwFlags, int nSide, UINT nResource)
{
    auto* bar = static_cast<CQTKToolBar*>(RUNTIME_CLASS(CQTKToolBar)->CreateObject());
    bar->CommandBars = &m_manager;
    bar->SiteWindow = &m_frame;
    bar->OwnerWindow = &m_frame;
    bar->ModifyFlags(dwFlags, ~dwFlags);
    m_manager.Bars.Add(bar);  // the manager takes the creation reference
    const BOOL floating = nSide < 0 || nSide > 3;
    if (floating) {
        if (!m_manager.FloatCommandBar(bar))
            return nullptr;
    } else if (!m_manager.DockCommandBar(bar, nSide)) {
        return nullptr;
    }
    if (!bar->LoadToolBar(nResource ? nResource : IDR_HOST_STANDARD))
        return nullptr;
    bar->OnRecalcLayout();
    m_manager.RecalcFrameLayout(FALSE);
    PumpMessages();
    return bar;
}

CRect DockFrameHost::PlaceOf(HWND hWnd) const
{
    CRect rc;
    ::GetWindowRect(hWnd, &rc);
    ::MapWindowPoints(HWND_DESKTOP, m_frame.m_hWnd, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

void DockFrameHost::Resize(int cx, int cy)
{
    ::SetWindowPos(m_frame.m_hWnd, nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    PumpMessages();
}
} // namespace bar_host
