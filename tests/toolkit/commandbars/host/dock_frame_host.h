// The docking test host: a real frame window with a command-bars manager, the four dock bars
// along its edges, a view pane that gets what the bars leave, and toolbars loaded from the host's
// toolbar resource. The manager's creation is not part of the product: this is where the test
// tree does it, with every option it sets written out in one place. Needs a display (Xvfb).
#pragma once

#include <windows.h>

#include <vector>

#include "platform/frame_wnd.h"
#include "tests/toolkit/commandbars/host/input_steps.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/dock_bar.h"
#include "toolkit/commandbars/tool_bar.h"

namespace bar_host
{
// The frame's child ids of the dock bars, top, bottom, left, right.
const UINT kDockBarIds[4] = {0xE81B, 0xE81C, 0xE81D, 0xE81E};

class DockFrameHost
{
public:
    DockFrameHost();
    ~DockFrameHost();
    DockFrameHost(const DockFrameHost&) = delete;
    DockFrameHost& operator=(const DockFrameHost&) = delete;

    // The frame as a visible top-level window at the given screen rectangle.
    BOOL Create(const RECT& rcFrame);
    // A toolbar of the host's standard buttons with the given "Flags", docked at a side (0..3)
    // or floating (4). The manager holds it.
    CQTKToolBar* AddToolBar(DWORD dwFlags, int nSide, UINT nResource = 0);

    // Window rectangles in the frame's client coordinates.
    CRect PlaceOf(HWND hWnd) const;
    CRect PlaceOf(CWnd* pWnd) const { return PlaceOf(pWnd->GetSafeHwnd()); }
    CQTKDockBar& DockBar(int nSide) { return m_dockBars[nSide]; }
    CWnd& Pane() { return m_pane; }
    void Resize(int cx, int cy);

    CFrameWnd m_frame;
    CommandBarsOptions m_options;
    CQTKCommandBars m_manager;

private:
    CQTKDockBar m_dockBars[4];
    CWnd m_pane;
};
} // namespace bar_host
