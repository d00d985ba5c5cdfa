/*
 * Builds the command-bar test host: an owner window that logs every message it gets, and bars made
 * as its child windows. A test can answer messages or take over command routing through the
 * owner's callbacks. The owner also handles ID_HOST_OPEN itself and counts update and command
 * calls, so routing can be checked. CreateToolbarScene ties these together: it creates the owner,
 * then gives each bar a window, a toolbar resource and a layout, stacking the bars downward.
 */
#include "tests/toolkit/commandbars/host/bar_test_host.h"

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/commandbars/host/host_resource_ids.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/controls_layout.h"
#include "toolkit/images/svg_image.h"

namespace bar_host
{
namespace
{
LPCWSTR OwnerClass()
{
    // The static local registers the class once, on first call, and later calls reuse the name.
    static LPCWSTR name = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                              (HBRUSH)(COLOR_APPWORKSPACE + 1));
    return name;
}

LPCWSTR BarClass()
{
    // With no background brush the class erases nothing, so the bar's own paint covers its area.
    static LPCWSTR name = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), nullptr);
    return name;
}
} // namespace

BEGIN_MESSAGE_MAP(HostOwner, CWnd)
    ON_UPDATE_COMMAND_UI(ID_HOST_OPEN, OnUpdateOpen)
    ON_COMMAND(ID_HOST_OPEN, OnOpen)
END_MESSAGE_MAP()

HostOwner::HostOwner()
{
    // Bars made next to the owner need the toolkit's services from their constructor on.
    EnsureToolkitServices();
    // The themes' glyphs are vector pictures, drawn as the programs draw them.
    static const bool symbols = (QTKUseSvgSymbolImages(), true);
    (void)symbols;
}

HostOwner::~HostOwner()
{
    // The owner may never have been created, so only a live window is destroyed.
    if (m_hWnd)
        DestroyWindow();
}

BOOL HostOwner::CreateOwner(int x, int y, int cx, int cy)
{
    EnsureToolkitServices();
    return CreateEx(0, OwnerClass(), L"Command bar host", WS_POPUP | WS_CAPTION | WS_VISIBLE | WS_CLIPCHILDREN, x,
                    y, cx, cy, nullptr, nullptr);
}

LRESULT HostOwner::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    Received received;
    received.message = message;
    received.wParam = wParam;
    received.lParam = lParam;
    if ((message == QTK_WM_CONTROL_CREATING || message == QTK_WM_CONTROL_CREATED) && lParam) {
        received.hasRecord = true;
        // The record is copied now, so later changes to the sender's struct don't alter the log.
        received.record = *reinterpret_cast<QTK_CONTROL_CREATION*>(lParam);
    }
    // The message is logged before the answer runs, so answered messages still show up in Of.
    m_received.push_back(received);
    LRESULT result = 0;
    if (answer && answer(message, wParam, lParam, result))
        return result;
    return CWnd::WindowProc(message, wParam, lParam);
}

std::vector<Received> HostOwner::Of(UINT message) const
{
    std::vector<Received> found;
    for (const Received& received : m_received)
        if (received.message == message)
            found.push_back(received);
    return found;
}

BOOL HostOwner::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    // A route returning true stops the search, so the owner's own ID_HOST_OPEN handlers never run.
    if (route && route(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void HostOwner::OnUpdateOpen(CCmdUI* pCmdUI)
{
    ++m_nOpenUpdates;
    pCmdUI->Enable(!m_bDisableOpen);
}

void HostOwner::OnOpen()
{
    ++m_nOpenCommands;
}

BOOL HostBar::IsVisible() const
{
    return m_hWnd && ::IsWindowVisible(m_hWnd);
}

BOOL HostBar::CreateChild(CWnd* pOwner, const RECT& rc)
{
    // As the product's bars are made: their paint leaves the windows they host (edit fields)
    // alone, whatever order the windows are repainted in.
    return CreateEx(0, BarClass(), L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, rc, pOwner, 0);
}

CSize HostBar::LayOutAsToolbar(int width)
{
    CClientDC dc(this);
    CSize size;
    DWORD mode = QTKLayoutHorizontalDock | QTKLayoutCommit;
    // The gripper sits inside the left margin, as a docked toolbar's layout leaves room for it.
    CRect margins = GetBorders();
    if (HasGripper())
        margins.left += ResolvePaintManager()->DrawCommandBarGripper(nullptr, this, FALSE).cx;
    GetControls()->CalcDynamicSize(size, &dc, width, mode, margins, 0);
    SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Redraw(nullptr, FALSE);
    return size;
}

BOOL CreateToolbarScene(HostOwner& owner, HostBar* standard, HostBar* wide)
{
    if (!owner.CreateOwner(40, 40, 480, 120))
        return FALSE;
    const UINT resources[] = {IDR_HOST_STANDARD, IDR_HOST_WIDE};
    HostBar* bars[] = {standard, wide};
    int top = 0;
    for (int i = 0; i < 2; ++i) {
        // The 40-pixel height is provisional; LayOutAsToolbar resizes the window to its laid-out
        // height.
        if (!bars[i]->CreateChild(&owner, CRect(0, top, 460, top + 40)))
            return FALSE;
        bars[i]->Position = qtkBarTop;
        if (!bars[i]->LoadToolBar(resources[i]))
            return FALSE;
        // Each bar starts 4 px below the one before, e.g. a 28-pixel-high standard bar puts the
        // wide bar at top 32.
        top += bars[i]->LayOutAsToolbar(460).cy + 4;
    }
    ::SetForegroundWindow(owner.m_hWnd);
    PumpMessages();
    return TRUE;
}
} // namespace bar_host
