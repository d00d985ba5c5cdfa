// The ribbon test host: the shared host frame (a class-library frame with a command-bars manager
// and a paint manager picked by theme id) with dock bars along its edges, a view pane, and a
// ribbon made by class name as the manager's menu bar, docked at the top. Frame theming goes on
// through the manager, on the real road. Needs a display (Xvfb).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "tests/common/frame_host.h"
#include "tests/common/screen_shots.h"
#include "toolkit/base/win_theme_wrapper.h"
#include "toolkit/commandbars/dock_bar.h"

class CQTKControl;
class CQTKRibbonBar;
class CQTKRibbonGroup;
class CQTKRibbonPaintManager;
class CQTKRibbonControlTab;
class CQTKRibbonTab;
class CQTKTabManagerItem;

namespace ribbon_host
{
class RibbonHost
{
public:
    // Theme 6 by default: the ribbon's image look. The system answers that desktop composition
    // is off while the host lives (the test bed's Wine answers on), unless a test puts other
    // composition entries in force itself.
    explicit RibbonHost(int nThemeId = 6);
    ~RibbonHost();
    RibbonHost(const RibbonHost&) = delete;
    RibbonHost& operator=(const RibbonHost&) = delete;

    // Installs a ribbon paint manager in the host's paint manager (which takes it); call before
    // Create so that the ribbon measures with it from its first layout.
    void UseRibbonPaintManager(CQTKRibbonPaintManager* pRibbonPaintManager);
    // The frame at the screen rectangle, the dock bars, the pane and the ribbon; frame theming on
    // when asked. The ribbon is made by class name unless the test gives one it made itself (of the
    // ribbon class, say one whose deletion is watched); the manager takes its creation reference.
    // FALSE when a window could not be made.
    BOOL Create(const RECT& rcFrame, BOOL bFrameTheme = TRUE, DWORD dwStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                CQTKRibbonBar* pRibbon = nullptr);
    // Resizes the frame window and lets the docking layout run.
    void ResizeFrame(int cx, int cy);
    // Lays the frame out again (the ribbon's docking layout commits).
    void Relayout();

    CQTKRibbonBar* Ribbon() const { return m_pRibbon; }
    HWND FrameHwnd() const { return m_host.Hwnd(); }
    CQTKCommandBars& Manager() { return m_host.m_manager; }
    // The ribbon window's rectangle in the frame's client coordinates; empty without a window.
    CRect RibbonRectInFrame() const;

    frame_host::HostFrame m_host;
    CQTKDockBar m_dockBars[4];
    CWnd m_pane;

private:
    CQTKRibbonBar* m_pRibbon = nullptr;
    QTKDwmFunctionTable m_systemDwm;
};

// Content for the tests: a tab at the end of the ribbon's tab strip; a group at the end of a tab;
// a tab whose one group, named like it, holds one button (answered as it sits in the ribbon).
CQTKRibbonTab* AddTab(CQTKRibbonBar* pRibbon, const wchar_t* caption);
CQTKRibbonGroup* AddGroup(CQTKRibbonTab* pTab, const wchar_t* caption);
CQTKControl* AddTabWithButton(CQTKRibbonBar* pRibbon, const wchar_t* caption, int nId);
// A tab taken out of the strip on its own, as an application would do it through the strip's
// public members (the strip offers no call for one tab). The tab's removal reaches the owner, who
// may take the ribbon and its strip away: the strip hears of the change only while it lives.
void TakeOutTab(CQTKRibbonControlTab* pStrip, CQTKTabManagerItem* pTab);

// A bar's client area as its own drawing makes it, on a start of the given colour: for popups
// that leave nothing on the test bed's screen to copy.
screen_shots::Shot DrawBarClient(CQTKCommandBar* pBar, COLORREF background = RGB(0, 0, 0));

// The side of the largest square of one colour inside the area (shot coordinates, clipped).
int LargestSolidSquare(const screen_shots::Shot& shot, const RECT& area);
// The shown, laid-out groups of the ribbon's selected tab, in the coordinates of a shot of the
// top-level window that holds the ribbon.
std::vector<RECT> GroupAreasInShot(const screen_shots::Shot& shot, CQTKRibbonBar* pRibbon);
// Saves the shot under ribbon/<folder>/<page>.png and checks what it saved: a shot of a window lies
// wholly on the screen (what the screen holds past its edge comes back black), and no single
// colour covers a square of nSide pixels or more inside an area where content belongs (a part
// left unpainted or painted as one box). The path, empty when it could not be written.
std::wstring SaveCheckedShot(const screen_shots::Shot& shot, const std::wstring& folder, const std::wstring& page,
                             const std::vector<RECT>& content = {}, int nSide = 40);
} // namespace ribbon_host
