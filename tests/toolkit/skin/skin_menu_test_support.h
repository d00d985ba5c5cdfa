#pragma once
// Pieces of the skinned menu tests: a style with known colours for every MENU part, loaded by a
// manager with the real import-table hook (so that the test executable's TrackPopupMenu calls
// reach the skinned tracking); an owner window that records the menu notifications; a shortened
// submenu delay; and screen captures saved as PNG files under build\artefacts.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/toolkit/skin/skin_test_support.h"
#include "toolkit/skin/skin_manager.h"

class Canvas;
class CQTKSkinPopupMenu;

namespace menu_style
{
const COLORREF kBorders = RGB(20, 40, 60), kFill = RGB(236, 238, 240), kGutter = RGB(210, 220, 230);
const COLORREF kItemHot = RGB(60, 120, 200), kSeparator = RGB(150, 90, 30), kCheckBack = RGB(200, 160, 40);
const COLORREF kCheck = RGB(0, 100, 0), kArrow = RGB(140, 0, 140);
const COLORREF kMenu = RGB(241, 242, 243), kMenuText = RGB(10, 10, 10), kHighlight = RGB(0, 0, 200);
const COLORREF kHighlightText = RGB(255, 255, 255), kShadow = RGB(100, 100, 100), kLight = RGB(254, 254, 254);
const COLORREF kGrayText = RGB(128, 128, 128), kFace = RGB(200, 201, 202), kWindow = RGB(250, 251, 252);
const COLORREF kMenuBarHot = kHighlight;
}

// Ends a test's menu loop that its own watchdog timer could not end (the loop no longer takes
// messages, or waits for something that never comes): after a long grace a thread of its own
// takes the capture away by posting WM_CANCELMODE to the capturing window, and the test fails;
// if the test thread still does not come back, it reports where that thread stands and ends
// the process, so that a stuck menu costs a minute and a failure, not the whole run's timeout.
class MenuLoopGuard
{
public:
    MenuLoopGuard();
    ~MenuLoopGuard();
    MenuLoopGuard(const MenuLoopGuard&) = delete;
    MenuLoopGuard& operator=(const MenuLoopGuard&) = delete;
    static const DWORD kGraceMs = 60000, kLastGraceMs = 30000;
    bool Poked() const { return m_poked != 0; }

private:
    static DWORD WINAPI Watch(void* param);
    HANDLE m_done;
    HANDLE m_testThread;
    HANDLE m_thread;
    volatile LONG m_poked;
    std::string m_testName;
};

class MenuStyle
{
public:
    // themed FALSE leaves out the popup background's border size: every popup is plain.
    explicit MenuStyle(DWORD options = QTK_SKIN_APPLY_DEFAULT, BOOL themed = TRUE, UINT showDelay = 60);
    ~MenuStyle();
    CQTKSkinManager* manager() { return m_manager.get(); }

private:
    MenuLoopGuard m_guard;
    ScratchFolder m_folder;
    std::unique_ptr<CQTKSkinManager> m_manager;
    UINT m_savedDelay;
};

// One notification the owner window received.
struct MenuNote
{
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// What the owner windows record, and how they answer.
struct MenuRecord
{
    std::vector<MenuNote> notes;
    LRESULT menuCharAnswer = 0;           // the answer to WM_MENUCHAR
    LRESULT measureAnswer = 0;            // the answer to WM_MEASUREITEM
    SIZE measureSize = {50, 30};          // the item size it gives
    int drawItemCalls = 0;
    std::vector<HWND> probedMenus;        // menu windows seen by the probe timer
    std::vector<RECT> probedRects;
    std::vector<POINT> clicks;            // WM_LBUTTONDOWN of the owner
    std::function<void(HWND owner)> onTick;   // run by each tick of the test timer
    std::function<void(HWND owner)> onProbe;  // run by the probe after it looked for menus
    void Clear();
    // The notifications of one kind, in order.
    std::vector<MenuNote> Of(UINT message) const;
    // Indexes of the first notification of each kind, -1 when missing.
    int IndexOf(UINT message) const;
};
MenuRecord& Record();

// The owner windows' procedure (dialog procedures of the tests hand their messages to it).
LRESULT CALLBACK MenuOwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// A visible top-level window at (100, 100) of 400 x 300 whose procedure records the menu
// notifications; exStyle may add WS_EX_LAYOUTRTL.
HWND CreateMenuOwner(DWORD exStyle = 0, DWORD style = WS_OVERLAPPEDWINDOW, HMENU menuBar = nullptr);

// Test timer ids of the owner: a probe posted ahead of the keys looks for the menu windows; the
// tick timer runs Record().onTick; the watchdog ends a menu that is still open after 5 s.
const UINT_PTR kProbeTimer = 901, kTickTimer = 902, kWatchdogTimer = 903;
// Posts the probe and then the keys (WM_KEYDOWN, or WM_CHAR for values given as 'c' | 0x10000).
void PostProbeAndKeys(HWND owner, const std::vector<UINT>& keys);
const UINT kChar = 0x10000;
// Posts one WM_KEYDOWN a few milliseconds after the previous one.
void PostKey(HWND owner, UINT key);
// Starts the tick timer (interval ms) and the watchdog.
void StartTicks(HWND owner, UINT interval);
void StopTicks(HWND owner);
// Removes every message still queued for the thread.
void FlushQueue();

// The menu windows ("QTKSkinManagerMenu") of the process that are visible, in z-order.
std::vector<HWND> FindMenuWindows();
CQTKSkinPopupMenu* PopupOf(HWND hwnd);

// Copies a screen rectangle into a canvas (the test bed has no window manager, so the screen
// holds exactly what the windows painted).
std::unique_ptr<Canvas> CaptureScreen(const RECT& rect);
// Writes a canvas as PNG to build\artefacts\<folder>\<name>.png.
void SaveArtefactPng(const Canvas& canvas, const std::wstring& folder, const std::wstring& name);

// Whether two colours are equal within a tolerance per channel.
bool Near(COLORREF a, COLORREF b, int tolerance = 0);
