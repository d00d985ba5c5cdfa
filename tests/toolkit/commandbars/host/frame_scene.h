// The whole frame scene on the docking host: the menu bar made from the host's menu in the first
// top row, two docked toolbars, a floating toolbar and a dialog bar hosting a small dialog, all
// under the one manager, as an application would set its main window up.
#pragma once

#include <windows.h>

#include "tests/toolkit/commandbars/host/dock_frame_host.h"
#include "toolkit/commandbars/dialog_bar.h"
#include "toolkit/commandbars/menu_bar.h"

namespace bar_host
{
struct FrameScene
{
    CQTKMenuBar* menuBar = nullptr;
    CQTKToolBar* standard = nullptr;   // top, below the menu bar
    CQTKToolBar* side = nullptr;       // left
    CQTKToolBar* floating = nullptr;
    CQTKDialogBar* dialogBar = nullptr;  // right
    HWND dialog = nullptr;             // the dialog the dialog bar hosts
    HWND dialogEdit = nullptr;         // its edit field
    HMENU frameMenu = nullptr;         // the frame's own menu, taken by the menu bar
};

// The frame gets the host's menu, then the menu bar takes it over. The manager holds every bar.
CQTKMenuBar* AddMenuBar(DockFrameHost& host);
// A dialog bar at a side (0..3) or floating (4), whose client is a small dialog of the given size.
CQTKDialogBar* AddDialogBar(DockFrameHost& host, int nSide, CSize client, HWND* phDialog, HWND* phEdit);
// Builds the whole scene on a host whose frame exists. FALSE when any part could not be made.
BOOL BuildFrameScene(DockFrameHost& host, FrameScene& scene);
} // namespace bar_host
