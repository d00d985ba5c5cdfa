// The toolbar that stands in for a frame window's own menu. It builds its controls from a menu
// resource, takes the frame's HMENU away while it lives (and hands it back when the frame is
// destroyed), follows the active MDI child through hooked messages and a posted timer, shows the
// maximised child's system-menu icon and its minimise, restore and close buttons, and keeps one
// control collection per document menu so that each document type shows its own customised menu.
//
// Ownership: the bar owns its `CQTKMenuBarMDIMenus` (released in the destructor after every entry
// is removed); each entry is a reference-counted `CQTKMenuBarMDIMenuInfo` holding one reference on
// its controls. The MDI buttons are temporary controls of the bar. `MDIFrame` and the hooked child
// are not referenced.
#pragma once

#include <windows.h>

#include "platform/collections.h"
#include "platform/cstring.h"
#include "toolkit/base/cmd_target.h"
#include "toolkit/commandbars/control_button.h"
#include "toolkit/commandbars/control_popup.h"
#include "toolkit/commandbars/popup_bar.h"
#include "toolkit/commandbars/tool_bar.h"

class CMDIFrameWnd;
class CQTKMenuBar;

// Posted to the bar as WM_TIMER whenever the MDI children may have changed.
const UINT_PTR QTK_TIMER_MDI_SYNC = 12223;
// Asked of an MDI child for the icon of the system-menu control (wParam 0, answer an HICON or 0).
const UINT QTK_WM_GET_MDI_ICON = 0x2860;

// Ids of the MDI controls of a menu bar.
const UINT QTK_ID_MDI_CLOSE = 9151;
const UINT QTK_ID_MDI_RESTORE = 9152;
const UINT QTK_ID_MDI_MINIMIZE = 9153;
const UINT QTK_ID_MDI_SYSMENU = 9154;
// Four 16 x 16 images for restore, minimise, maximise and close (not among the resources: the
// system-menu popup then shows no icons).
const UINT QTK_IDB_MDI_SYSMENU_ICONS = 9102;

// "Flags" bits of the menu bar.
const DWORD QTK_MENUBAR_NO_MINIMIZE = 0x100;
const DWORD QTK_MENUBAR_NO_RESTORE = 0x200;
const DWORD QTK_MENUBAR_NO_MDI_MENUS = 0x400;
const DWORD QTK_MENUBAR_NO_CLOSE = 0x1000;
const DWORD QTK_MENUBAR_SYSMENU_ICON = 0x2000;

// The controls of one document menu, with what the document templates say of it.
class CQTKMenuBarMDIMenuInfo : public CQTKCmdTarget
{
public:
    // Creates the controls (bound to the manager), loads the icon of that id from the module and
    // copies the names of the document template whose resource id is the menu id.
    CQTKMenuBarMDIMenuInfo(CQTKCommandBars* pCommandBars, UINT nIDMenu);
    ~CQTKMenuBarMDIMenuInfo() override;

    CQTKControls* Controls = nullptr; // referenced
    CString DocumentName;
    CString FileTypeName;
    HICON Icon = nullptr;              // owned
    UINT MenuId = 0;
    BOOL Changed = FALSE;
};

// Menu resource id -> per-document controls of one menu bar.
class CQTKMenuBarMDIMenus : public CQTKCmdTarget
{
public:
    explicit CQTKMenuBarMDIMenus(CQTKMenuBar* pMenuBar);
    ~CQTKMenuBarMDIMenus() override;

    POSITION GetStartPosition() const;
    void GetNextMenu(POSITION& pos, CQTKMenuBarMDIMenuInfo*& pInfo) const;
    CQTKMenuBarMDIMenuInfo* Lookup(UINT nIDMenu) const;
    // Stores the entry, taking over the caller's reference; a previous entry of that id is released.
    void SetAt(UINT nIDMenu, CQTKMenuBarMDIMenuInfo* pInfo);
    void Remove(UINT nIDMenu);
    void RemoveAll();
    INT_PTR GetCount() const;

protected:
    CMap<UINT, UINT, CQTKMenuBarMDIMenuInfo*, CQTKMenuBarMDIMenuInfo*> m_map;
    CQTKMenuBar* m_pMenuBar;
};

class CQTKMenuBar : public CQTKToolBar
{
    DECLARE_DYNCREATE(CQTKMenuBar)
public:
    // Minimise (9153), restore (9152) and close (9151) of the maximised child.
    class CControlMDIButton : public CQTKControlButton
    {
    public:
        CControlMDIButton();
        void Execute() override;
        CSize MeasureSize(CDC* pDC) override;
        void Draw(CDC* pDC) override;
    };

    // The maximised child's system-menu icon (9154), opening the child's system menu.
    class CControlMDISysMenuPopup : public CQTKControlPopup
    {
    public:
        // The popup of the system menu: shortcut texts stay as built, never customised.
        class CQTKSysMenuPopupBar : public CQTKPopupBar
        {
        public:
            CQTKSysMenuPopupBar();
            void RefreshShortcutTexts() override;
        };

        CControlMDISysMenuPopup(HWND hWndChild, HMENU hSysMenu);
        ~CControlMDISysMenuPopup() override;

        // Rebuilds the icon and the popup's controls from the child and its system menu.
        void SetMDISysMenu(HWND hWndChild, HMENU hSysMenu);
        HMENU GetSysMenu() const { return m_hSysMenu; }
        HICON GetIcon() const { return m_hIcon; }

        CSize MeasureSize(CDC* pDC) override;
        void Draw(CDC* pDC) override;
        void AdjustExcludeRect(CRect& rc, BOOL bVertical) override;

    protected:
        HMENU m_hSysMenu = nullptr;
        HICON m_hIcon = nullptr; // owned copy
    };

    CQTKMenuBar();
    ~CQTKMenuBar() override;

    // --- new virtual operations ---
    // Builds the controls from the menu resource (0: keep the controls) and attaches to the frame.
    virtual BOOL LoadMenuBar(UINT nIDResource);
    // Shows the controls of the document menu nIDMenu (built from pMenu when they do not exist yet).
    virtual void SwitchMDIMenu(UINT nIDMenu, CMenu* pMenu = nullptr);
    // Adds or removes the system-menu icon and the three child buttons.
    virtual void UpdateMdiButtons();
    virtual int GetMenuBarReserved() const;

    // --- frame following ---
    void SyncActiveMdiChild();
    HWND GetActiveMdiChild(BOOL* pbMaximized = nullptr) const;
    void HookFrameWindows();
    void AttachToFrame();

    // --- overrides ---
    int OnHookMessage(HWND hWnd, UINT nMessage, WPARAM& wParam, LPARAM& lParam, LRESULT& lResult) override;
    void DoPropExchange(CQTKPropExchange* pPX) override;
    void GenerateSaveList(DWORD& nID, CQTKCommandBarList* pList, CommandBarsExchangeParam* pParam) override;
    void RestoreChildBars(CQTKCommandBarList* pList) override;
    void Copy(CQTKCommandBar* pSource, BOOL bRecursive = FALSE) override;
    CQTKCommandBar* Clone(BOOL bRecursive = FALSE) override;
    void Reset(BOOL bAsk) override;
    BOOL IsCustomized() const override;

    CQTKMenuBarMDIMenus* GetMDIMenus() const { return MDIMenus; }
    UINT GetCurrentMenuId() const { return CurrentMenuId; }
    HMENU GetSavedFrameMenu() const { return SavedFrameMenu; }
    HWND GetHookedMdiChild() const { return HookedMdiChild; }

    // --- data ---
    CMDIFrameWnd* MDIFrame = nullptr;
    HWND HookedMdiChild = nullptr;
    HMENU SavedFrameMenu = nullptr;
    UINT ResourceId = 0;                 // "ResourceId"
    UINT CurrentMenuId = 0;
    CQTKMenuBarMDIMenus* MDIMenus = nullptr;
    BOOL SwitchedToDefault = FALSE;
    // The MDI client window of the site when the site is an MDI frame (found by its class, so that
    // any MDI frame is followed), else null.
    HWND MDIClient = nullptr;

protected:
    // The hooked-message handling of the menu bar; TRUE when the message is consumed.
    BOOL OnHookedMessage(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam, LRESULT& lResult);
    BOOL OnMdiSetMenu(WPARAM wParam, LPARAM lParam);
    // WM_SYSCOMMAND SC_KEYMENU with a character: Alt and that key pressed together.
    BOOL OnMenuCharKey(LPARAM lParam, LRESULT& lResult);
    void RestoreFrameMenu();

    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};
