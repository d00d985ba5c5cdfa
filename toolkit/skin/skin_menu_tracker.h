#pragma once
// Skinned menu tracking: the modal loop that runs a skinned popup menu or menu bar in place of
// the system's, with its notifications, submenu timers, keys, mnemonics and commands.
#include <windows.h>

class CQTKSkinPopupMenu;
class CQTKSkinPopupMenuItem;
class CQTKSkinManagerSchema;
class CQTKSkinManagerMetrics;

// The window-menu flag of the track flags: the popup is a system menu.
const UINT QTK_TPM_WINDOWMENU = 0x200;

class CQTKSkinMenuTracker
{
public:
    explicit CQTKSkinMenuTracker(HWND owner);
    ~CQTKSkinMenuTracker();
    CQTKSkinMenuTracker(const CQTKSkinMenuTracker&) = delete;
    CQTKSkinMenuTracker& operator=(const CQTKSkinMenuTracker&) = delete;

    int TrackPopupMenu(HMENU menu, UINT flags, int x, int y, HWND owner, const RECT* exclude);
    void BeginTracking(CQTKSkinPopupMenu* menu);
    BOOL StartTracking(BOOL keyboard);
    void RunLoop(LPARAM lParam);
    BOOL ProcessMessage(MSG* msg);

    void HandleMouseMove(POINT point);
    void ClickItem(CQTKSkinPopupMenu* menu, int index);
    void HandleKey(CQTKSkinPopupMenu* menu, UINT key);
    void HandleChar(CQTKSkinPopupMenu* menu, UINT character);

    CQTKSkinPopupMenuItem* SelectItem(CQTKSkinPopupMenu* menu, int index);
    void SendMenuSelect(CQTKSkinPopupMenu* menu);
    void RedrawMenu(CQTKSkinPopupMenu* menu);
    HWND ShowSubmenu(CQTKSkinPopupMenu* menu);
    void CloseSubmenu(CQTKSkinPopupMenu* menu);
    BOOL CollapseSubmenu(CQTKSkinPopupMenu* menu);

    int FindNextItem(CQTKSkinPopupMenu* menu, int start, BOOL forward, BOOL noWrap);
    int FindItemByMnemonic(CQTKSkinPopupMenu* menu, UINT character, int start);
    CQTKSkinPopupMenu* MenuFromPoint(POINT point, CQTKSkinPopupMenu* menu, int* index);
    int ItemFromPoint(POINT point, CQTKSkinPopupMenu* menu);
    CQTKSkinPopupMenu* GetInnermostMenu();
    BOOL SwitchTopMenu();

    void EndMenu();
    void EndMenuWithCommand(UINT message, WPARAM wParam, LPARAM lParam);
    void ExecuteItem(HMENU menu, int position);

    POINT CalcSubmenuPosition(CQTKSkinPopupMenu* popup, CQTKSkinPopupMenu* parent, const RECT& item, int cx, int cy);
    POINT FitToExcludeRect(CQTKSkinPopupMenu* popup, POINT point, int cx, int cy, UINT flags, const RECT& exclude);
    void RemovePeekedMessage(UINT message);

    CQTKSkinManagerSchema* GetSchema() const { return m_pSchema; }
    CQTKSkinManagerMetrics* GetMetrics() const;
    BOOL IsNoNotify() const { return m_bNoNotify; }

    BOOL m_bKeyboardMode;
    BOOL m_bButtonDown;
    BOOL m_bTracking;
    BOOL m_bEnding;
    HWND m_hWndCapture;
    HWND m_hWndPrevCapture;
    CQTKSkinPopupMenu* m_pTopMenu;
    CQTKSkinPopupMenu* m_pAlternateTop;
    BOOL m_bNotifyByPos;
    POINT m_ptLastMouse;
    BOOL m_bStarted;
    int m_nResult;
    BOOL m_bIgnoreFirstRelease;
    UINT m_nShowDelay;
    CQTKSkinManagerSchema* m_pSchema;
    BOOL m_bRightButton;
    BOOL m_bNoNotify;
    BOOL m_bReturnCommand;

    // The last WM_KEYDOWN or WM_SYSKEYDOWN the calling thread's menus saw: a message delivered
    // twice (same window, message and time) is handled once. Kept per thread, since menus of
    // different threads run their loops at the same time.
    static MSG* LastKeyMessage();

private:
    void HandleButtonRelease();
    void HandleDoubleClick();
    void HandleTimer(CQTKSkinPopupMenu* menu, UINT_PTR id);
    BOOL HandleArrowKey(CQTKSkinPopupMenu* menu, UINT key);
    // The top menu is the bar a frame without a menu bar lends its system menu (never shown).
    BOOL IsLentSystemBar(CQTKSkinPopupMenu* menu) const;
};

// Runs a skinned popup menu for the owner window; the result of TrackPopupMenu.
int TrackSkinPopupMenu(HMENU menu, UINT flags, int x, int y, HWND owner, const RECT* exclude);

// A rectangle in window coordinates of the window taken to screen coordinates (mirrored for
// right-to-left windows).
RECT FrameRectToScreen(HWND hwnd, const RECT& rect);
