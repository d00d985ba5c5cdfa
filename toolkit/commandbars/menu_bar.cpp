// The menu bar: loading a menu into controls in place of the frame's own menu, following the
// active MDI child through hooked messages and the posted sync timer, and the maximised child's
// buttons.
#include "toolkit/commandbars/menu_bar.h"

#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/hook_manager.h"
#include "toolkit/base/registrations.h"
#include "toolkit/base/resource_manager.h"
#include "toolkit/commandbars/command_bar_manager_reads.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/target_reference.h"
#include "toolkit/images/image_manager.h"
#include "platform/mdi_frame_wnd.h"

QTK_IMPLEMENT_SERIAL(CQTKMenuBar, CQTKToolBar, QTK_SERIAL_SCHEMA)

BEGIN_MESSAGE_MAP(CQTKMenuBar, CQTKToolBar)
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace
{
const DWORD kMenuBarFlags = 0x5F;
const DWORD kMdiButtonFlags = 0x1B;

struct MdiButtonRow
{
    UINT id;
    const wchar_t* caption;
    DWORD style;      // window style bits the child needs
    DWORD suppressed; // "Flags" bit of the bar that drops the button
};
// In the order they are appended after the menu's controls.
const MdiButtonRow kMdiButtons[] = {
    {QTK_ID_MDI_MINIMIZE, L"0", WS_SYSMENU | WS_MINIMIZEBOX, QTK_MENUBAR_NO_MINIMIZE},
    {QTK_ID_MDI_RESTORE, L"2", WS_SYSMENU | WS_MAXIMIZEBOX, QTK_MENUBAR_NO_RESTORE},
    {QTK_ID_MDI_CLOSE, L"r", WS_SYSMENU, QTK_MENUBAR_NO_CLOSE},
};

HWND FindMdiClient(HWND hWndFrame)
{
    if (!hWndFrame)
        return nullptr;
    return ::FindWindowExW(hWndFrame, nullptr, L"MDIClient", nullptr);
}
} // namespace

// --- MDI buttons ---------------------------------------------------------------------------------

CQTKMenuBar::CControlMDIButton::CControlMDIButton()
{
    Flags |= kMdiButtonFlags;
}

void CQTKMenuBar::CControlMDIButton::Execute()
{
    CQTKMenuBar* bar = DYNAMIC_DOWNCAST(CQTKMenuBar, GetParent());
    if (!bar)
        return;
    HWND child = bar->GetActiveMdiChild();
    if (!child)
        return;
    WPARAM command = SC_MINIMIZE;
    if (GetID() == (int)QTK_ID_MDI_CLOSE)
        command = SC_CLOSE;
    else if (GetID() == (int)QTK_ID_MDI_RESTORE)
        command = SC_RESTORE;
    ::PostMessageW(child, WM_SYSCOMMAND, command, 0);
}

CSize CQTKMenuBar::CControlMDIButton::MeasureSize(CDC*)
{
    return CSize(DpiScaleHorizontal(16), DpiScaleVertical(16));
}

void CQTKMenuBar::CControlMDIButton::Draw(CDC* pDC)
{
    if (CQTKPaintManager* paintManager = ResolvePaintManager()) {
        paintManager->DrawControlEntry(pDC, this);
        paintManager->DrawControlMDIButton(pDC, this);
    }
}

// --- the bar -------------------------------------------------------------------------------------

CQTKMenuBar::CQTKMenuBar()
{
    Type = qtkBarTypeMenuBar;
    BarID = 1;
    Flags = kMenuBarFlags;
    Closeable = FALSE;
    ShowExpandButton = FALSE;
    MDIMenus = new CQTKMenuBarMDIMenus(this);
}

CQTKMenuBar::~CQTKMenuBar()
{
    if (MDIMenus) {
        MDIMenus->RemoveAll();
        MDIMenus->InternalRelease();
        MDIMenus = nullptr;
    }
}

BOOL CQTKMenuBar::LoadMenuBar(UINT nIDResource)
{
    // The site hears of each control made, and may let the bar go meanwhile.
    CQTKTargetReference keep(this);
    if (nIDResource != 0) {
        CMenu menu;
        if (!ResourceManagerInstance()->LoadMenu(&menu, nIDResource))
            return FALSE;
        if (!LoadMenu(&menu, TRUE))
            return FALSE;
        ResourceId = CurrentMenuId = nIDResource;
    }
    AttachToFrame();
    return TRUE;
}

void CQTKMenuBar::HookFrameWindows()
{
    CWnd* site = ResolveSiteWindow();
    if (!site || !site->m_hWnd)
        return;
    MDIClient = FindMdiClient(site->m_hWnd);
    HookManagerInstance()->AttachClient(site->m_hWnd, this);
    if (MDIClient)
        HookManagerInstance()->AttachClient(MDIClient, this);
}

void CQTKMenuBar::AttachToFrame()
{
    HookFrameWindows();
    CWnd* site = ResolveSiteWindow();
    if (!site || !site->m_hWnd)
        return;
    MDIFrame = DYNAMIC_DOWNCAST(CMDIFrameWnd, site);
    if (CQTKCommandBars* manager = FindCommandBars()) {
        // Bitmap 9102 is not among the resources: the loading fails and the system-menu popup
        // shows no icons.
        static const UINT kSystemCommands[] = {SC_RESTORE, SC_MINIMIZE, SC_MAXIMIZE, SC_CLOSE};
        if (CQTKImageManager* images = manager->ResolveImageManager())
            images->SetIconsFromBitmapResource(QTK_IDB_MDI_SYSMENU_ICONS, kSystemCommands, 4, 16, 16, 0);
    }
    if (!SavedFrameMenu) {
        SavedFrameMenu = ::GetMenu(site->m_hWnd);
        ::SetMenu(site->m_hWnd, nullptr);
    }
}

void CQTKMenuBar::RestoreFrameMenu()
{
    CWnd* site = ResolveSiteWindow();
    if (SavedFrameMenu && site && site->m_hWnd && ::IsWindow(site->m_hWnd))
        ::SetMenu(site->m_hWnd, SavedFrameMenu);
    SavedFrameMenu = nullptr;
}

int CQTKMenuBar::OnHookMessage(HWND hWnd, UINT nMessage, WPARAM& wParam, LPARAM& lParam, LRESULT& lResult)
{
    if (hWnd && OnHookedMessage(hWnd, nMessage, wParam, lParam, lResult))
        return HookHandled;
    return CQTKToolBar::OnHookMessage(hWnd, nMessage, wParam, lParam, lResult);
}

BOOL CQTKMenuBar::OnHookedMessage(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam, LRESULT& lResult)
{
    CWnd* site = ResolveSiteWindow();
    const HWND hSite = site ? site->m_hWnd : nullptr;
    switch (nMessage) {
    case WM_DESTROY:
        if (hWnd == hSite)
            RestoreFrameMenu();
        return FALSE;
    case WM_SIZE:
    case WM_WINDOWPOSCHANGED:
        if (hWnd == HookedMdiChild && m_hWnd)
            ::PostMessageW(m_hWnd, WM_TIMER, QTK_TIMER_MDI_SYNC, 0);
        return FALSE;
    case WM_MDICREATE:
    case WM_MDIDESTROY:
    case WM_MDIACTIVATE:
        if (m_hWnd)
            ::PostMessageW(m_hWnd, WM_TIMER, QTK_TIMER_MDI_SYNC, 0);
        return FALSE;
    case WM_SYSCOMMAND:
        // The menu key from the keyboard (Alt or F10 alone): the bar takes the keyboard instead of
        // the frame's own menu loop.
        if (hWnd != hSite || (wParam & 0xFFF0) != SC_KEYMENU)
            return FALSE;
        if (lParam != 0)
            return OnMenuCharKey(lParam, lResult);
        if (!IsWindowShownWithArea() || QTKMouseManagerLockCount() > 0 || (::GetKeyState(VK_SHIFT) < 0) ||
            IsCustomizeMode())
            return FALSE;
        if (!PreviewAccelerator(VK_MENU))
            if (CQTKCommandBars* manager = FindCommandBars())
                manager->ActivateBar(this, 0);
        lResult = 0;
        return TRUE;
    case WM_MDISETMENU:
        if (hWnd != MDIClient)
            return FALSE;
        if (OnMdiSetMenu(wParam, lParam)) {
            lResult = 0;
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

BOOL CQTKMenuBar::OnMenuCharKey(LPARAM lParam, LRESULT& lResult)
{
    // Alt and a letter pressed together: the system asks the frame's menu, which this bar took
    // away, so the letter opens this bar's item instead. Alt+Space (the window menu) is left alone.
    const WCHAR character = (WCHAR)lParam;
    if (character == L' ' || !IsWindowShownWithArea() || QTKMouseManagerLockCount() > 0 || IsCustomizeMode())
        return FALSE;
    const SHORT scan = ::VkKeyScanW(character);
    if (scan == -1)
        return FALSE;
    CQTKCommandBars* manager = FindCommandBars();
    if (!manager || !manager->ProcessMnemonic(LOBYTE(scan)))
        return FALSE;
    lResult = 0;
    return TRUE;
}

BOOL CQTKMenuBar::OnMdiSetMenu(WPARAM wParam, LPARAM)
{
    // Switching menus makes controls the site hears of, and may let the bar go meanwhile.
    CQTKTargetReference keep(this);
    CWnd* site = ResolveSiteWindow();
    const HWND hSite = site ? site->m_hWnd : nullptr;
    if (!IsVisible())
        return hSite && !::GetMenu(hSite);
    if (!IsCustomizeMode() && !(Flags & QTK_MENUBAR_NO_MDI_MENUS)) {
        HMENU menu = (HMENU)wParam;
        const BOOL isFrameMenu = menu == nullptr || menu == SavedFrameMenu;
        if (!menu)
            menu = SavedFrameMenu;
        if (menu) {
            const UINT id = isFrameMenu ? ResourceId : (UINT)GetActiveDocTemplate();
            if (id != 0 && CurrentMenuId != 0 && id != CurrentMenuId && ::GetMenuItemCount(menu) > 0)
                SwitchMDIMenu(id, CMenu::FromHandle(menu));
        }
    }
    if (hSite && ::GetMenu(hSite))
        ::SetMenu(hSite, nullptr);
    if (!IsCustomizeMode())
        SyncActiveMdiChild();
    return TRUE;
}

HWND CQTKMenuBar::GetActiveMdiChild(BOOL* pbMaximized) const
{
    if (pbMaximized)
        *pbMaximized = FALSE;
    if (!MDIClient || !::IsWindow(MDIClient))
        return nullptr;
    BOOL maximized = FALSE;
    HWND child = (HWND)::SendMessageW(MDIClient, WM_MDIGETACTIVE, 0, (LPARAM)&maximized);
    if (pbMaximized)
        *pbMaximized = child && maximized;
    return child;
}

void CQTKMenuBar::SyncActiveMdiChild()
{
    HWND child = GetActiveMdiChild();
    if (child != HookedMdiChild) {
        // Document objects are never in-place active here (the document classes answer none),
        // so the hook always moves to the new child.
        if (HookedMdiChild)
            HookManagerInstance()->DetachClient(HookedMdiChild, this);
        HookedMdiChild = child;
        if (child)
            HookManagerInstance()->AttachClient(child, this);
    }
    if (IsVisible())
        UpdateMdiButtons();
}

void CQTKMenuBar::UpdateMdiButtons()
{
    // A button that goes while selected clears the selection, which the site hears of.
    CQTKTargetReference keep(this);
    BOOL maximized = FALSE;
    HWND child = GetActiveMdiChild(&maximized);
    const DWORD style = child ? (DWORD)::GetWindowLongW(child, GWL_STYLE) : 0;
    BOOL changed = FALSE;

    // The system-menu icon.
    CQTKControl* sysMenu = Controls->FindById(QTK_ID_MDI_SYSMENU);
    HMENU childMenu = (maximized && (Flags & QTK_MENUBAR_SYSMENU_ICON)) ? ::GetSystemMenu(child, FALSE) : nullptr;
    if (childMenu && ::IsMenu(childMenu)) {
        CControlMDISysMenuPopup* popup = dynamic_cast<CControlMDISysMenuPopup*>(sysMenu);
        if (!popup) {
            popup = new CControlMDISysMenuPopup(child, childMenu);
            Controls->InsertWithId(popup, QTK_ID_MDI_SYSMENU, L"", 0, TRUE);
            popup->Caption = L"-";
            changed = TRUE;
        } else if (popup->GetSysMenu() != childMenu) {
            popup->SetMDISysMenu(child, childMenu);
            DelayRedraw();
        }
    } else if (sysMenu) {
        Controls->Remove(sysMenu);
        changed = TRUE;
    }

    for (const MdiButtonRow& row : kMdiButtons) {
        CQTKControl* button = Controls->FindById(row.id);
        const BOOL wanted = maximized && (style & row.style) == row.style && !(Flags & row.suppressed);
        if (wanted && !button) {
            CControlMDIButton* added = new CControlMDIButton();
            Controls->InsertWithId(added, row.id, L"", -1, TRUE);
            added->Caption = row.caption;
            changed = TRUE;
        } else if (!wanted && button) {
            Controls->Remove(button);
            changed = TRUE;
        }
    }
    if (changed)
        OnRecalcLayout();
}

void CQTKMenuBar::OnTimer(UINT_PTR nIDEvent)
{
    // Following the active child may clear a selection the site hears of.
    CQTKTargetReference keep(this);
    if (nIDEvent == QTK_TIMER_MDI_SYNC)
        SyncActiveMdiChild();
    if (m_hWnd)
        CQTKToolBar::OnTimer(nIDEvent);
}

void CQTKMenuBar::OnDestroy()
{
    RestoreFrameMenu();
    CQTKToolBar::OnDestroy();
}

int CQTKMenuBar::GetMenuBarReserved() const
{
    return 0;
}

// --- per-document menus map -----------------------------------------------------------------------

CQTKMenuBarMDIMenus::CQTKMenuBarMDIMenus(CQTKMenuBar* pMenuBar) : m_map(10), m_pMenuBar(pMenuBar)
{
    m_map.InitHashTable(17);
}

CQTKMenuBarMDIMenus::~CQTKMenuBarMDIMenus()
{
    RemoveAll();
}

POSITION CQTKMenuBarMDIMenus::GetStartPosition() const
{
    return m_map.GetStartPosition();
}

void CQTKMenuBarMDIMenus::GetNextMenu(POSITION& pos, CQTKMenuBarMDIMenuInfo*& pInfo) const
{
    UINT id = 0;
    m_map.GetNextAssoc(pos, id, pInfo);
}

CQTKMenuBarMDIMenuInfo* CQTKMenuBarMDIMenus::Lookup(UINT nIDMenu) const
{
    CQTKMenuBarMDIMenuInfo* info = nullptr;
    return m_map.Lookup(nIDMenu, info) ? info : nullptr;
}

void CQTKMenuBarMDIMenus::SetAt(UINT nIDMenu, CQTKMenuBarMDIMenuInfo* pInfo)
{
    CQTKMenuBarMDIMenuInfo* previous = Lookup(nIDMenu);
    m_map.SetAt(nIDMenu, pInfo);
    if (previous && previous != pInfo)
        previous->InternalRelease();
}

void CQTKMenuBarMDIMenus::Remove(UINT nIDMenu)
{
    if (CQTKMenuBarMDIMenuInfo* info = Lookup(nIDMenu)) {
        m_map.RemoveKey(nIDMenu);
        info->InternalRelease();
    }
}

void CQTKMenuBarMDIMenus::RemoveAll()
{
    // A menu's last release lets its controls and their popup bars go, whose windows' last
    // messages reach owners: the map is empty before the first goes.
    CArray<CQTKMenuBarMDIMenuInfo*, CQTKMenuBarMDIMenuInfo*> infos;
    POSITION pos = m_map.GetStartPosition();
    while (pos) {
        UINT id = 0;
        CQTKMenuBarMDIMenuInfo* info = nullptr;
        m_map.GetNextAssoc(pos, id, info);
        if (info)
            infos.Add(info);
    }
    m_map.RemoveAll();
    for (INT_PTR i = 0; i < infos.GetSize(); ++i)
        infos[i]->InternalRelease();
}

INT_PTR CQTKMenuBarMDIMenus::GetCount() const
{
    return m_map.GetCount();
}
