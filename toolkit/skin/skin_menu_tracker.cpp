/*
 * Runs a skinned menu loop in place of the system one. TrackSkinPopupMenu puts a tracker on the
 * stack that keeps a reference to the owner's schema for the whole run, opens a CQTKSkinPopupMenu
 * for the HMENU, places it, takes the capture and pumps messages until the menu ends. Open menus
 * form a chain from m_pTopMenu through each m_pChild; a frame's menu bar also gets an alternate
 * top built from the window menu, swapped in by SwitchTopMenu. ProcessMessage routes mouse, key,
 * character and timer messages to handlers that select items, open and close submenus, and finish
 * through EndMenu or EndMenuWithCommand.
 */
#include "toolkit/skin/skin_menu_tracker.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/menu_sounds.h"
#include "toolkit/base/module_handles.h"
#include "toolkit/base/per_thread_object.h"
#include "toolkit/skin/skin_manager.h"
#include "toolkit/skin/skin_object.h"
#include "toolkit/skin/skin_object_frame.h"
#include "toolkit/skin/skin_popup_menu.h"
#include "toolkit/skin/skin_schema.h"

namespace
{
// Horizontal and vertical DPI scaling, so the 1- and 3-pixel nudges used when placing popups grow
// with the display scale.
int H(int n)
{
    return DpiScaleHorizontal(n);
}

int V(int n)
{
    return DpiScaleVertical(n);
}

// Each thread gets its own zeroed MSG, created on first use by the per-thread holder and freed by
// DestroyKeyRecord; ProcessMessage keeps the last key message in it to drop repeats.
void* CreateKeyRecord()
{
    MSG* msg = new MSG;
    memset(msg, 0, sizeof(*msg));
    return msg;
}

void DestroyKeyRecord(void* record)
{
    delete static_cast<MSG*>(record);
}

CQTKPerThreadObject& KeyRecordHolder()
{
    static CQTKPerThreadObject holder(&CreateKeyRecord, &DestroyKeyRecord);
    return holder;
}

// These are the messages RunLoop leaves queued when it peeks. ProcessMessage removes one only when
// the click lands on a menu, so a click elsewhere stays queued and reaches its own window after
// EndMenu.
BOOL IsButtonDownMessage(UINT message)
{
    return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_NCLBUTTONDOWN ||
           message == WM_NCRBUTTONDOWN;
}

// A menu bar showing the window menu: either the alternate top or the bar a frame without a menu
// bar lends.
BOOL IsSystemBar(const CQTKSkinPopupMenu* menu)
{
    return menu && menu->m_bMenuBar && menu->m_bSystemMenu;
}

BOOL IsMdiSystemButton(UINT id)
{
    return id == SC_MINIMIZE || id == SC_CLOSE || id == SC_RESTORE;
}

// The system's own menu loop sets the window-menu states from the window's state before the menu
// shows; the skinned loop replaces it and must do the same, or Restore stays enabled on a normal
// window and Move on a maximised one. A close the application greyed stays grey.
void PrepareWindowMenu(HWND owner, HMENU menu)
{
    if (!owner || !menu)
        return;
    const LONG style = ::GetWindowLongW(owner, GWL_STYLE);
    const BOOL maximised = (style & WS_MAXIMIZE) != 0, minimised = (style & WS_MINIMIZE) != 0;
    // Example: a maximised window with a thick frame and both boxes gets Restore and Minimise
    // enabled, and Move, Size and Maximise greyed.
    const auto set = [menu](UINT command, BOOL enabled) {
        ::EnableMenuItem(menu, command, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
    };
    set(SC_RESTORE, maximised || minimised);
    set(SC_MOVE, !maximised);
    set(SC_SIZE, (style & WS_THICKFRAME) && !maximised && !minimised);
    set(SC_MINIMIZE, (style & WS_MINIMIZEBOX) && !minimised);
    set(SC_MAXIMIZE, (style & WS_MAXIMIZEBOX) && !maximised);
    if (::GetClassLongW(owner, GCL_STYLE) & CS_NOCLOSE)
        set(SC_CLOSE, FALSE);
}

// Separators, and the MDI system buttons of a plain menu bar, are never selected by keys.
BOOL IsSelectable(CQTKSkinPopupMenu* menu, int index)
{
    MENUITEMINFOW info;
    menu->m_arrItems[(size_t)index]->GetInfo(MIIM_FTYPE | MIIM_ID, &info);
    if (info.fType & MFT_SEPARATOR)
        return FALSE;
    return !(menu->m_bMenuBar && !menu->m_bSystemMenu && IsMdiSystemButton(info.wID));
}

void PlayMenuSound(int sound)
{
    if (MenuSoundPlayer* player = MenuSoundPlayerInstance())
        player->Play(sound);
}

// Timers are killed only on a live popup window, never on a menu bar's; the stored id is zeroed in
// every case, so the menu no longer counts the timer as pending.
void KillMenuTimer(CQTKSkinPopupMenu* menu, UINT_PTR& timer)
{
    if (timer)
    {
        if (menu->m_hWnd && ::IsWindow(menu->m_hWnd) && !menu->m_bMenuBar)
            ::KillTimer(menu->m_hWnd, timer);
        timer = 0;
    }
}

// Whether the text marks the character (already upper-cased) as its mnemonic with '&'; hasMarker
// tells whether the text has any marker at all.
BOOL MatchesMnemonic(const CString& text, wchar_t upper, BOOL* hasMarker)
{
    *hasMarker = FALSE;
    const int length = text.GetLength();
    // A doubled ampersand is a literal and is skipped. Example: "Fish && &Chips" with upper 'C'
    // skips the pair, finds the marker before C and returns TRUE; "Fish && Chips" leaves hasMarker
    // FALSE.
    for (int i = 0; i < length; ++i)
    {
        if (text[i] != L'&')
            continue;
        if (i + 1 < length && text[i + 1] == L'&')
        {
            ++i;
            continue;
        }
        *hasMarker = TRUE;
        // CharUpperW given a character in the low word of the pointer returns that character
        // upper-cased, so the comparison ignores case.
        if (i + 1 < length && (wchar_t)(UINT_PTR)::CharUpperW((LPWSTR)(UINT_PTR)text[i + 1]) == upper)
            return TRUE;
    }
    return FALSE;
}

// Whether the owner shows an icon that stands for its system menu.
BOOL HasSystemMenuIcon(HWND owner)
{
    if (!owner || !::IsWindow(owner))
        return FALSE;
    const DWORD style = (DWORD)::GetWindowLongW(owner, GWL_STYLE);
    const DWORD exStyle = (DWORD)::GetWindowLongW(owner, GWL_EXSTYLE);
    return (style & WS_SYSMENU) && !(exStyle & WS_EX_TOOLWINDOW) && GetWindowSmallIcon(owner) != nullptr;
}

typedef BOOL(WINAPI* GetMenuInfoFn)(HMENU, LPMENUINFO);

// Looked up once, on the first call, through a static set by the lambda; null when USER32 has no
// GetMenuInfo, and notify-by-position is then never detected.
GetMenuInfoFn MenuInfoFunction()
{
    static GetMenuInfoFn function = []() {
        HMODULE user32 = ::GetModuleHandleW(L"USER32");
        return user32 ? reinterpret_cast<GetMenuInfoFn>(
                            reinterpret_cast<void*>(::GetProcAddress(user32, "GetMenuInfo")))
                      : nullptr;
    }();
    return function;
}
} // namespace

// rect is relative to the window's top-left corner. For a right-to-left window it is mirrored
// against the right edge: window 100..500 and rect 10..30 across give 470..490 on screen.
RECT FrameRectToScreen(HWND hwnd, const RECT& rect)
{
    RECT window = {};
    ::GetWindowRect(hwnd, &window);
    if (::GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_LAYOUTRTL)
        return RECT{window.right - rect.right, window.top + rect.top, window.right - rect.left, window.top + rect.bottom};
    RECT r = rect;
    ::OffsetRect(&r, window.left, window.top);
    return r;
}

MSG* CQTKSkinMenuTracker::LastKeyMessage()
{
    return static_cast<MSG*>(KeyRecordHolder().Get());
}

// --- construction --------------------------------------------------------------------------------

CQTKSkinMenuTracker::CQTKSkinMenuTracker(HWND owner)
    : m_bKeyboardMode(FALSE), m_bButtonDown(FALSE), m_bTracking(FALSE), m_bEnding(FALSE), m_hWndCapture(nullptr),
      m_hWndPrevCapture(nullptr), m_pTopMenu(nullptr), m_pAlternateTop(nullptr), m_bNotifyByPos(FALSE),
      m_ptLastMouse{-100000, -100000}, m_bStarted(FALSE), m_nResult(0), m_bIgnoreFirstRelease(FALSE),
      m_nShowDelay(400), m_pSchema(nullptr), m_bRightButton(FALSE), m_bNoNotify(FALSE), m_bReturnCommand(FALSE)
{
    // The owner's skin object's schema is preferred, else the manager's current one; both are read
    // under the shared lock, which keeps the schema alive until the reference below is taken.
    if (CQTKSkinManager* manager = SkinManagerInstanceOrNull())
    {
        ReadLockScope lock(manager);
        CQTKSkinObject* object = owner ? manager->FindSkinObject(owner) : nullptr;
        m_pSchema = object ? object->GetSchema() : manager->GetSchema();
        // Held for the whole run: a style unloaded while the menu is open must not take the
        // fonts and colours the popups paint with.
        if (m_pSchema)
            m_pSchema->InternalAddRef();
    }
    // The system's menu show delay replaces the 400 ms default when it can be read; it times both
    // opening a submenu on hover and closing one after the pointer leaves.
    UINT delay = 0;
    if (::SystemParametersInfoW(SPI_GETMENUSHOWDELAY, 0, &delay, 0))
        m_nShowDelay = delay;
}

CQTKSkinMenuTracker::~CQTKSkinMenuTracker()
{
    // With an alternate top, one of the two pointers is the bar StartTracking built from the
    // window menu. If the alternate is not that bar, a switch left it in m_pTopMenu, so the two
    // are swapped back; the built bar then drops the owner window it borrowed and is released, and
    // the original top is released below.
    if (m_pAlternateTop)
    {
        if (!IsSystemBar(m_pAlternateTop))
            std::swap(m_pTopMenu, m_pAlternateTop);
        m_pAlternateTop->m_hWnd = nullptr;
        m_pAlternateTop->InternalRelease();
        m_pAlternateTop = nullptr;
    }
    else if (m_pTopMenu && m_pTopMenu->m_bSystemMenu && m_pTopMenu->m_bMenuBar)
    {
        // A frame without a menu bar lent its bar object to the system menu.
        m_pTopMenu->m_bSystemMenu = FALSE;
        m_pTopMenu->m_hMenu = nullptr;
        m_pTopMenu->m_hWnd = nullptr;
        m_pTopMenu->RemoveAllItems();
    }
    // Releases the reference BeginTracking took; the tracker link is cleared only if it still
    // points here.
    if (m_pTopMenu)
    {
        if (m_pTopMenu->m_pTracker == this)
            m_pTopMenu->m_pTracker = nullptr;
        m_pTopMenu->InternalRelease();
        m_pTopMenu = nullptr;
    }
    // Capture goes back to the window that held it before StartTracking, if that window still
    // exists.
    if (m_hWndPrevCapture && ::IsWindow(m_hWndPrevCapture))
        ::SetCapture(m_hWndPrevCapture);
    // Dropped last, after every menu that paints with it has been released.
    if (m_pSchema)
        m_pSchema->InternalRelease();
}

CQTKSkinManagerMetrics* CQTKSkinMenuTracker::GetMetrics() const
{
    return m_pSchema ? m_pSchema->GetMetrics() : nullptr;
}

// --- TrackPopupMenu ------------------------------------------------------------------------------

int CQTKSkinMenuTracker::TrackPopupMenu(HMENU menu, UINT flags, int x, int y, HWND owner, const RECT* exclude)
{
    // 1.
    if (!owner || !menu || ::GetMenuItemCount(menu) <= 0)
        return 0;
    // 2.
    const BOOL down = ::GetAsyncKeyState((flags & TPM_RIGHTBUTTON) ? VK_RBUTTON : VK_LBUTTON) < 0;
    // 3.
    CQTKSkinPopupMenu* popup = new CQTKSkinPopupMenu();
    // BeginTracking adds the tracker's reference, so the release at the end of this call and the
    // one in the destructor each drop one. A popup window that cannot be created ends the call
    // with 0 before any notification.
    popup->m_pTracker = this;
    if (!popup->CreatePopupWindow(owner))
    {
        popup->InternalRelease();
        return 0;
    }
    popup->m_hMenu = menu;
    popup->m_hWndOwner = owner;
    popup->m_bSystemMenu = (flags & QTK_TPM_WINDOWMENU) != 0;
    m_bRightButton = (flags & TPM_RIGHTBUTTON) != 0;
    m_bNoNotify = (flags & TPM_NONOTIFY) != 0;
    m_bReturnCommand = (flags & TPM_RETURNCMD) != 0;
    // 4.
    BeginTracking(popup);
    StartTracking(FALSE);
    // down was sampled before the popup opened, for the button TPM_RIGHTBUTTON names; if it was
    // still held, the release ending that opening click is ignored instead of ending the menu.
    m_bIgnoreFirstRelease = down;
    if (popup->m_bSystemMenu)
        PrepareWindowMenu(owner, menu);
    if (!m_bNoNotify)
        ::SendMessageW(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), popup->m_bSystemMenu ? 0x10000 : 0);
    popup->m_bPopupAnnounced = TRUE;
    const SIZE size = popup->CalcSize();
    int cx = size.cx, cy = size.cy;
    // 5. Alignment.
    UINT align = flags;
    // In a right-to-left owner the horizontal alignment is mirrored unless centred. Example: x 300
    // and width 120, right-aligned, give x 180, and the popup is marked as opening leftward.
    if ((::GetWindowLongW(owner, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) && !(align & TPM_CENTERALIGN))
        align ^= TPM_RIGHTALIGN;
    if (align & TPM_RIGHTALIGN)
    {
        x -= cx;
        popup->m_bOpensLeft = TRUE;
    }
    else if (align & TPM_CENTERALIGN)
        x -= cx / 2;
    else if ((align & TPM_VERTICAL) && exclude)
        x = exclude->right;
    if (align & TPM_BOTTOMALIGN)
        y -= cy;
    else if (align & TPM_VCENTERALIGN)
        y -= cy / 2;
    // 6.
    if (exclude)
    {
        const POINT p = FitToExcludeRect(popup, POINT{x, y}, cx, cy, align, *exclude);
        x = p.x;
        y = p.y;
    }
    else if (MonitorApi* monitors = MonitorApiInstance())
    {
        // Without an exclude rectangle the popup is shrunk to the work area at the point and
        // pushed inside it. Example: width 120 at x 1900 on a work area ending at 1920 moves to x
        // 1800.
        const RECT work = monitors->GetWorkAreaAtPoint(POINT{x, y});
        if (!::IsRectEmpty(&work))
        {
            cx = std::min(cx, (int)(work.right - work.left));
            cy = std::min(cy, (int)(work.bottom - work.top));
            if (x < work.left)
                x = work.left;
            if (x + cx > work.right)
                x = work.right - cx;
            if (y < work.top)
                y = work.top;
            if (y + cy > work.bottom)
                y = work.bottom - cy;
        }
    }
    // 7.
    PlayMenuSound(MenuSoundPlayer::SoundMenuPopup);
    ::SetWindowPos(popup->m_hWnd, HWND_TOPMOST, x, y, cx, cy, SWP_NOOWNERZORDER | SWP_SHOWWINDOW | SWP_NOACTIVATE);
    // 8.
    m_bButtonDown = down;
    // Set again from the button the flags name, replacing the left-button state BeginTracking
    // sampled. StartTracking already ran, so RunLoop synthesises no click.
    RunLoop(0);
    // 9.
    CloseSubmenu(popup);
    if (!m_bNoNotify && ::IsWindow(owner))
        ::SendMessageW(owner, WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(menu),
                       popup->m_bSystemMenu ? (LPARAM)MF_SYSMENU << 16 : 0);
    if (popup->m_hWnd)
        popup->DestroyWindow();
    // The tracker's own reference stays until the destructor. Without TPM_RETURNCMD the call
    // returns TRUE whether or not an item was chosen; with it, m_nResult holds the id or position,
    // or 0 after EndMenu.
    popup->InternalRelease();
    // 10.
    return m_bReturnCommand ? m_nResult : TRUE;
}

// Keeps the popup on the monitor at the point and off the exclude rectangle. Right overflow makes
// the popup end at the point, or pins it to the monitor's right edge when centred or short of
// room; landing on the exclusion then moves it to the exclusion's left. Example: monitor right
// 1920, x 1850, width 200 give x 1651 at scale one. Left underflow tries x + cx, else the
// monitor's left; vertical works alike.
POINT CQTKSkinMenuTracker::FitToExcludeRect(CQTKSkinPopupMenu* popup, POINT point, int cx, int cy, UINT flags,
                                            const RECT& exclude)
{
    MonitorApi* monitors = MonitorApiInstance();
    const RECT m = monitors ? monitors->GetScreenRectAtPoint(point)
                            : RECT{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    RECT e = {};
    ::IntersectRect(&e, &exclude, &m);
    int x = point.x, y = point.y;
    if (x + cx > m.right)
    {
        if ((flags & TPM_CENTERALIGN) || x - cx < m.left || x >= m.right)
            x = m.right - cx - H(1);
        else
            x = x - cx + H(1);
        popup->m_bOpensLeft = TRUE;
        const RECT r = {x, y, x + cx, y + cy};
        RECT overlap;
        if (!::IsRectEmpty(&e) && ::IntersectRect(&overlap, &r, &e))
            x = e.left - cx;
    }
    if (x < m.left)
    {
        x = x + cx;
        if ((flags & TPM_CENTERALIGN) || x >= m.right || x < m.left)
            x = m.left;
    }
    if (y + cy > m.bottom)
    {
        if ((flags & TPM_VCENTERALIGN) || y - cy < m.top || y >= m.bottom)
            y = m.bottom - cy - V(1);
        else
            y = y - cy + V(1);
        const RECT r = {x, y, x + cx, y + cy};
        RECT overlap;
        if (!::IsRectEmpty(&e) && ::IntersectRect(&overlap, &r, &e))
            y = e.top - cy;
    }
    if (y < m.top)
    {
        y = y + cy;
        if ((flags & TPM_VCENTERALIGN) || y >= m.bottom || y < m.top)
            y = m.top;
    }
    return POINT{x, y};
}

// Takes the tracker's reference on the top menu and samples the left button. Auto-open starts off,
// so on a bar, moving between items opens nothing until a popup of the bar has been shown.
void CQTKSkinMenuTracker::BeginTracking(CQTKSkinPopupMenu* menu)
{
    m_pTopMenu = menu;
    menu->InternalAddRef();
    m_bButtonDown = ::GetAsyncKeyState(VK_LBUTTON) < 0;
    menu->m_bAutoOpen = FALSE;
    if (!m_bNoNotify && menu->m_hWndOwner)
        ::SendMessageW(menu->m_hWndOwner, WM_ENTERMENULOOP, 0, 0);
}

BOOL CQTKSkinMenuTracker::StartTracking(BOOL keyboard)
{
    m_bKeyboardMode = keyboard;
    m_bStarted = TRUE;
    CQTKSkinPopupMenu* top = m_pTopMenu;
    if (!top)
        return TRUE;
    top->m_bCloseOnRelease = FALSE;
    top->m_bCancelParentClose = FALSE;
    const HWND owner = top->m_hWndOwner;
    m_hWndCapture = owner;
    // Capture goes to the owner, which then gets every mouse message the loop reads; a previous
    // holder other than the owner is kept for the destructor to restore.
    m_hWndPrevCapture = ::SetCapture(owner);
    if (m_hWndPrevCapture == owner)
        m_hWndPrevCapture = nullptr;
    ::SendMessageW(owner, WM_SETCURSOR, reinterpret_cast<WPARAM>(owner), HTCAPTION);
    // A frame's real menu bar gets an alternate top built from its window menu, so keys and
    // pointer can move from the bar to the window icon. Close becomes the default item, which a
    // double-click on the icon runs.
    if (top->m_bMenuBar && !top->m_bSystemMenu)
    {
        if (HMENU system = ::GetSystemMenu(owner, FALSE))
        {
            ::SetMenuDefaultItem(system, SC_CLOSE, FALSE);
            CQTKSkinPopupMenu* bar = new CQTKSkinPopupMenu();
            bar->m_hMenu = system;
            bar->m_hWnd = owner;
            bar->m_hWndOwner = owner;
            bar->m_bSystemMenu = TRUE;
            bar->m_bMenuBar = TRUE;
            bar->m_pTracker = this;
            bar->LayoutSystemMenuBar();
            m_pAlternateTop = bar;
        }
    }
    if (GetMenuInfoFn getMenuInfo = MenuInfoFunction())
    {
        MENUINFO info = {};
        info.cbSize = sizeof(info);
        info.fMask = MIM_STYLE;
        // MNS_NOTIFYBYPOS on the top menu makes ExecuteItem send WM_MENUCOMMAND with a position
        // instead of WM_COMMAND with an id.
        if (top->m_hMenu && getMenuInfo(top->m_hMenu, &info) && (info.dwStyle & MNS_NOTIFYBYPOS))
            m_bNotifyByPos = TRUE;
    }
    if (!m_bNoNotify)
        ::SendMessageW(owner, WM_INITMENU, reinterpret_cast<WPARAM>(top->m_hMenu), 0);
    return TRUE;
}

// --- the loop ------------------------------------------------------------------------------------

void CQTKSkinMenuTracker::RunLoop(LPARAM lParam)
{
    // 1.
    m_bTracking = TRUE;
    // m_bEnding is cleared so EndMenu can run once for this loop.
    m_bEnding = FALSE;
    // Entered without StartTracking, as for a menu bar: tracking starts here, then a synthetic
    // left press with lParam as its coordinates (wParam 1 marks the left button held) clicks the
    // bar item under it.
    if (!m_bStarted)
    {
        if (!StartTracking(FALSE))
        {
            EndMenu();
            return;
        }
        if (m_pTopMenu && m_pTopMenu->m_bMenuBar)
        {
            MSG msg = {};
            msg.hwnd = m_pTopMenu->m_hWnd;
            msg.message = WM_LBUTTONDOWN;
            msg.wParam = 1;
            msg.lParam = lParam;
            msg.time = ::GetTickCount();
            ::GetCursorPos(&msg.pt);
            ProcessMessage(&msg);
        }
    }
    // 2.
    BOOL idleDue = TRUE;
    // The loop lasts while the owner keeps the capture, a top menu exists and tracking is on;
    // capture taken by another window ends the menu.
    while (m_hWndCapture && ::GetCapture() == m_hWndCapture && m_pTopMenu && m_bTracking)
    {
        MSG msg = {};
        // Messages are peeked without removal first. With the queue empty the owner gets one
        // WM_ENTERIDLE naming the innermost popup's window, then the thread sleeps in WaitMessage.
        if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_NOYIELD))
        {
            if (idleDue && !m_bNoNotify && m_pTopMenu->m_hWndOwner)
            {
                CQTKSkinPopupMenu* innermost = GetInnermostMenu();
                ::SendMessageW(m_pTopMenu->m_hWndOwner, WM_ENTERIDLE, MSGF_MENU,
                               reinterpret_cast<LPARAM>(innermost ? innermost->m_hWnd : nullptr));
            }
            idleDue = FALSE;
            ::WaitMessage();
            continue;
        }
        // Only peeked, not removed, so the quit request stays queued.
        if (msg.message == WM_QUIT)
        {
            // The quit request stays queued for the application's own loop.
            EndMenu();
            break;
        }
        // Button presses stay queued, as IsButtonDownMessage explains; every other message is
        // removed before it is handled, and what ProcessMessage declines is dispatched normally.
        if (!IsButtonDownMessage(msg.message))
            ::PeekMessageW(&msg, nullptr, msg.message, msg.message, PM_REMOVE | PM_NOYIELD);
        if (!ProcessMessage(&msg))
        {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        // Timer ticks and paints do not re-arm WM_ENTERIDLE, so scrolling and delayed opening do
        // not flood the owner with idle messages.
        if (msg.message != WM_TIMER && msg.message != WM_PAINT)
            idleDue = TRUE;
    }
    // 3.
    m_bTracking = FALSE;
    m_hWndCapture = nullptr;
    EndMenu();
    ::ReleaseCapture();
}

// Removes the message only while it is still at the head of the queue, which is where RunLoop
// peeked it.
void CQTKSkinMenuTracker::RemovePeekedMessage(UINT message)
{
    MSG msg = {};
    if (::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_NOYIELD) && msg.message == message)
        ::PeekMessageW(&msg, nullptr, message, message, PM_REMOVE | PM_NOYIELD);
}

// TRUE means the menu consumed the message; FALSE sends it on to TranslateMessage and
// DispatchMessageW in RunLoop.
BOOL CQTKSkinMenuTracker::ProcessMessage(MSG* msg)
{
    POINT cursor = {};
    switch (msg->message)
    {
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
        ::GetCursorPos(&cursor);
        HandleMouseMove(cursor);
        return TRUE;
    case WM_LBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    {
        const BOOL right = msg->message == WM_RBUTTONDOWN || msg->message == WM_NCRBUTTONDOWN;
        m_bKeyboardMode = FALSE;
        ::GetCursorPos(&cursor);
        int index = -1;
        CQTKSkinPopupMenu* menu = MenuFromPoint(cursor, m_pTopMenu, &index);
        // Without TPM_RIGHTBUTTON a right press never picks an item: over a menu it is swallowed,
        // elsewhere it ends the menu.
        if (right && !m_bRightButton)
        {
            if (menu)
                RemovePeekedMessage(msg->message);
            else
                EndMenu();
            return TRUE;
        }
        if (menu)
        {
            // A press on the alternate top makes it the top menu before the click is applied.
            if (menu == m_pAlternateTop)
                SwitchTopMenu();
            ClickItem(menu, index);
            RemovePeekedMessage(msg->message);
        }
        else
            EndMenu();
        return TRUE;
    }
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP:
        HandleButtonRelease();
        return TRUE;
    case WM_RBUTTONUP:
    case WM_NCRBUTTONUP:
    {
        if (m_bRightButton)
        {
            HandleButtonRelease();
            return TRUE;
        }
        // Without TPM_RIGHTBUTTON, a right release while a press is tracked is swallowed;
        // otherwise over a menu it becomes WM_MENURBUTTONUP with the item index and that menu's
        // handle, sent to the message's window, and elsewhere it is dispatched.
        if (m_bButtonDown)
        {
            RemovePeekedMessage(msg->message);
            return TRUE;
        }
        ::GetCursorPos(&cursor);
        int index = -1;
        if (CQTKSkinPopupMenu* menu = MenuFromPoint(cursor, m_pTopMenu, &index))
        {
            ::SendMessageW(msg->hwnd, WM_MENURBUTTONUP, (WPARAM)index, reinterpret_cast<LPARAM>(menu->m_hMenu));
            return TRUE;
        }
        return FALSE;
    }
    case WM_LBUTTONDBLCLK:
    case WM_NCLBUTTONDBLCLK:
        HandleDoubleClick();
        return TRUE;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    {
        // A key message seen a second time (same window, message, key and time) is handled once.
        // The key is part of the comparison: keys generated together share their time, and
        // each of them counts.
        if (MSG* last = LastKeyMessage())
        {
            if (last->hwnd == msg->hwnd && last->message == msg->message && last->time == msg->time &&
                last->wParam == msg->wParam)
                return TRUE;
            *last = *msg;
        }
        // Keys are ignored while m_bButtonDown is set, but still recorded above.
        if (m_bButtonDown)
            return TRUE;
        m_bKeyboardMode = TRUE;
        switch (msg->wParam)
        {
        case VK_CANCEL:
        case VK_RETURN:
        case VK_MENU:
        case VK_ESCAPE:
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
        case VK_F1:
        case VK_F10:
            // Navigation keys act on the innermost open menu.
            HandleKey(GetInnermostMenu(), (UINT)msg->wParam);
            break;
        case VK_TAB:
            // Tab ends a menu bar only when no popup hangs from it; otherwise it is swallowed.
            if (m_pTopMenu && m_pTopMenu->m_bMenuBar && !m_pTopMenu->m_pChild)
                EndMenu();
            break;
        default:
            ::TranslateMessage(msg);
            break;
        }
        return TRUE;
    }
    case WM_KEYUP:
        ::TranslateMessage(msg);
        return TRUE;
    case WM_SYSKEYUP:
        return TRUE;
    case WM_CHAR:
    case WM_SYSCHAR:
        HandleChar(GetInnermostMenu(), (UINT)msg->wParam);
        return TRUE;
    case WM_TIMER:
        // A tick belongs to the open popup whose window it was set on; menu bars are skipped,
        // since their timers are never set on a window of their own.
        for (CQTKSkinPopupMenu* menu = m_pTopMenu; menu; menu = menu->m_pChild)
        {
            if (!menu->m_bMenuBar && menu->m_hWnd == msg->hwnd)
            {
                HandleTimer(menu, msg->wParam);
                return TRUE;
            }
        }
        return FALSE;
    }
    return FALSE;
}

void CQTKSkinMenuTracker::HandleTimer(CQTKSkinPopupMenu* menu, UINT_PTR id)
{
    // Each branch checks the menu still records that timer. An open tick opens the selected item's
    // submenu once and stops the timer; a close tick closes the open child, and CloseSubmenu kills
    // that timer. Scroll ticks scroll one line per tick while the end is not reached.
    if (id == QTK_MENU_TIMER_OPEN && menu->m_nOpenTimer == id)
    {
        menu->m_bCloseOnRelease = FALSE;
        ShowSubmenu(menu);
        KillMenuTimer(menu, menu->m_nOpenTimer);
    }
    else if (id == QTK_MENU_TIMER_CLOSE && menu->m_nCloseTimer == id)
    {
        menu->m_bCloseOnRelease = FALSE;
        CloseSubmenu(menu);
    }
    else if (id == QTK_MENU_TIMER_SCROLLUP && menu->m_btnScrollUp.m_nTimer)
    {
        if (menu->m_nFirstVisible >= 1)
        {
            menu->ScrollUp();
            ::RedrawWindow(menu->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        }
    }
    else if (id == QTK_MENU_TIMER_SCROLLDOWN && menu->m_btnScrollDown.m_nTimer)
    {
        if (menu->m_nLastVisible < menu->GetItemCount() - 1)
        {
            menu->ScrollDown();
            ::RedrawWindow(menu->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        }
    }
    else
        ::KillTimer(menu->m_hWnd, id);   // a timer the popup no longer waits for
}

void CQTKSkinMenuTracker::HandleButtonRelease()
{
    // Acts only on a release that follows a press the tracker handled or sampled.
    if (!m_bButtonDown || !m_pTopMenu)
        return;
    POINT cursor = {};
    ::GetCursorPos(&cursor);
    int index = -1;
    CQTKSkinPopupMenu* menu = MenuFromPoint(cursor, m_pTopMenu, &index);
    // For a popup top, a release outside every menu ends it, except the first release after a menu
    // opened with the button held, which only clears the flags, so press, drag and release outside
    // leave the menu open.
    if (!m_pTopMenu->m_bMenuBar)
    {
        if (!menu && !m_bIgnoreFirstRelease)
        {
            EndMenu();
            return;
        }
        m_bIgnoreFirstRelease = FALSE;
        if (!menu)
        {
            m_bButtonDown = FALSE;
            return;
        }
    }
    else if (!menu)
    {
        EndMenu();
        return;
    }
    // A release on the item the press selected: a popup with an open timer pending opens the
    // submenu now; a bar item with its popup open ends the menu when the press asked for it, as a
    // second click does; an enabled leaf item runs its command.
    if (index != -1 && index == menu->m_nSelected)
    {
        if (!menu->m_bMenuBar && menu->m_nOpenTimer)
        {
            menu->m_bCloseOnRelease = FALSE;
            ShowSubmenu(menu);
            m_bButtonDown = FALSE;
        }
        else if (menu->m_bMenuBar && menu->m_pChild)
        {
            if (menu->m_bCloseOnRelease)
            {
                menu->m_bCloseOnRelease = FALSE;
                EndMenu();
            }
            m_bButtonDown = FALSE;
        }
        else if (CQTKSkinPopupMenuItem* item = menu->GetItem(index))
        {
            MENUITEMINFOW info;
            item->GetInfo(MIIM_FTYPE, &info);
            if (!(info.fType & MFT_SEPARATOR) && item->IsEnabled() && !item->GetSubMenu())
                ExecuteItem(item->m_hMenu, item->m_nPosition);
        }
    }
    m_bButtonDown = FALSE;
}

// On the window-menu bar the enabled check is skipped. A plain item runs; an item with a submenu
// runs that submenu's default item by position, which for the window icon is the Close set in
// StartTracking.
void CQTKSkinMenuTracker::HandleDoubleClick()
{
    POINT cursor = {};
    ::GetCursorPos(&cursor);
    int index = -1;
    CQTKSkinPopupMenu* menu = MenuFromPoint(cursor, m_pTopMenu, &index);
    if (!menu)
    {
        EndMenu();
        return;
    }
    CQTKSkinPopupMenuItem* item = menu->GetItem(index);
    if (!item || !(IsSystemBar(menu) || item->IsEnabled()))
        return;
    HMENU submenu = item->GetSubMenu();
    if (!submenu)
        ExecuteItem(item->m_hMenu, item->m_nPosition);
    else
    {
        const UINT position = ::GetMenuDefaultItem(submenu, TRUE, 0);
        if (position != (UINT)-1)
            ExecuteItem(submenu, (int)position);
    }
}

// --- mouse ---------------------------------------------------------------------------------------

void CQTKSkinMenuTracker::HandleMouseMove(POINT point)
{
    // Repeats at the same point are dropped, so a WM_MOUSEMOVE without motion cannot override a
    // keyboard selection; m_ptLastMouse starts at -100000 so the first real position passes.
    if (point.x == m_ptLastMouse.x && point.y == m_ptLastMouse.y)
        return;
    m_ptLastMouse = point;
    int index = -1;
    CQTKSkinPopupMenu* menu = MenuFromPoint(point, m_pTopMenu, &index);
    // 1.
    if (m_bKeyboardMode)
    {
        // In keyboard mode only a move onto a menu hands control back to the mouse.
        if (!menu)
            return;
        m_bKeyboardMode = FALSE;
    }
    // 2.
    if (menu && menu == m_pAlternateTop)
    {
        // The alternate top takes over only while the button is held, as when dragging onto it; a
        // plain hover over it counts as over no menu.
        if (!m_bButtonDown)
            menu = nullptr;
        else
            SwitchTopMenu();
    }
    // 3.
    if (!menu)
    {
        // Off every menu, only the innermost open menu loses its selection; its parents keep
        // theirs.
        if (CQTKSkinPopupMenu* innermost = GetInnermostMenu())
            SelectItem(innermost, -1);
        return;
    }
    // 4.
    if (!menu->m_bMenuBar && menu->m_bScrolling)
    {
        POINT client = point;
        ::ScreenToClient(menu->m_hWnd, &client);
        // Both buttons are asked before the test, so each updates its hover state; over either
        // one, item selection is left alone.
        const BOOL up = menu->m_btnScrollUp.TrackHover(client);
        const BOOL down = menu->m_btnScrollDown.TrackHover(client);
        if (up || down)
            return;
    }
    // 5.
    if (!menu->m_bMenuBar)
    {
        CQTKSkinPopupMenuItem* item = SelectItem(menu, index);
        if (!item || !item->GetSubMenu() || !item->IsEnabled())
            return;
        // A running open timer, or this item's submenu already open, leaves things as they are;
        // otherwise the submenu opens after m_nShowDelay milliseconds.
        if (menu->m_nOpenTimer || menu->m_nSelected == menu->m_nOpenIndex)
            return;
        if (::SetTimer(menu->m_hWnd, QTK_MENU_TIMER_OPEN, m_nShowDelay, nullptr))
        {
            menu->m_nOpenTimer = QTK_MENU_TIMER_OPEN;
            return;
        }
    }
    // 6.
    else if (menu->m_nSelected != index)
    {
        // On a bar, moving to another item opens its popup only while auto-open is on, that is,
        // after one popup of the bar has been shown.
        const BOOL autoOpen = menu->m_bAutoOpen;
        CQTKSkinPopupMenuItem* item = SelectItem(menu, index);
        if (item && item->GetSubMenu() && autoOpen)
            ShowSubmenu(menu);
        return;
    }
    // 7.
    CollapseSubmenu(menu);
}

// A press on the selected item sets close-on-release; if no child collapses and a submenu opens,
// it is cleared so the release keeps that submenu. A press on another item selects it and opens
// its submenu; when that fails, m_bButtonDown is left as it was.
void CQTKSkinMenuTracker::ClickItem(CQTKSkinPopupMenu* menu, int index)
{
    if (index == menu->m_nSelected)
    {
        menu->m_bCloseOnRelease = TRUE;
        if (!CollapseSubmenu(menu) && ShowSubmenu(menu))
            menu->m_bCloseOnRelease = FALSE;
        m_bButtonDown = TRUE;
        return;
    }
    menu->m_bCloseOnRelease = FALSE;
    CQTKSkinPopupMenuItem* item = SelectItem(menu, index);
    if (item && item->GetSubMenu() && !ShowSubmenu(menu))
        return;
    m_bButtonDown = TRUE;
}

// --- selection -----------------------------------------------------------------------------------

CQTKSkinPopupMenuItem* CQTKSkinMenuTracker::SelectItem(CQTKSkinPopupMenu* menu, int index)
{
    if (!menu)
        return nullptr;
    // Reselecting the current index returns the item with no redraw and no notification.
    if (index == menu->m_nSelected)
        return menu->GetItem(index);
    // 1.
    KillMenuTimer(menu, menu->m_nOpenTimer);
    // 2. Coming into a submenu whose close was pending keeps it open.
    if (menu->m_bCancelParentClose && menu->m_pParent)
    {
        CQTKSkinPopupMenu* parent = menu->m_pParent;
        KillMenuTimer(parent, parent->m_nCloseTimer);
        KillMenuTimer(parent, parent->m_nOpenTimer);
        // The parent's highlight returns to the item whose submenu is open, undoing the move that
        // had scheduled the close.
        if (parent->m_nSelected != parent->m_nOpenIndex)
        {
            parent->m_nSelected = parent->m_nOpenIndex;
            RedrawMenu(parent);
            SendMenuSelect(parent);
        }
        menu->m_bCancelParentClose = FALSE;
    }
    // 3.
    if (menu->m_nSelected != -1 && menu->m_pChild)
    {
        // Leaving an item whose submenu is open: a bar closes it at once, a popup only after the
        // show delay, and marks the child so that entering it cancels the close.
        if (menu->m_bMenuBar)
            CloseSubmenu(menu);
        else
        {
            if (!menu->m_nCloseTimer && ::SetTimer(menu->m_hWnd, QTK_MENU_TIMER_CLOSE, m_nShowDelay, nullptr))
                menu->m_nCloseTimer = QTK_MENU_TIMER_CLOSE;
            menu->m_pChild->m_bCancelParentClose = TRUE;
        }
    }
    // 4.
    menu->m_nSelected = index;
    const int count = menu->GetItemCount();
    // A popup reporting a last visible item scrolls one line at a time until index is in view.
    // Example: first visible 5 and index 2 scroll up three times.
    if (!menu->m_bMenuBar && menu->m_nLastVisible != 0 && index >= 0 && index < count)
    {
        if (index < menu->m_nFirstVisible)
            for (int n = menu->m_nFirstVisible - index; n > 0; --n)
                menu->ScrollUp();
        else if (index > menu->m_nLastVisible)
            for (int n = index - menu->m_nLastVisible; n > 0; --n)
                menu->ScrollDown();
    }
    // 5.
    RedrawMenu(menu);
    SendMenuSelect(menu);
    return menu->GetItem(index);
}

void CQTKSkinMenuTracker::SendMenuSelect(CQTKSkinPopupMenu* menu)
{
    // With no selected item the owner gets wParam 0 and the menu handle.
    if (!menu || !menu->m_hWndOwner)
        return;
    CQTKSkinPopupMenuItem* item = menu->GetItem(menu->m_nSelected);
    if (!item)
    {
        ::SendMessageW(menu->m_hWndOwner, WM_MENUSELECT, 0, reinterpret_cast<LPARAM>(menu->m_hMenu));
        return;
    }
    MENUITEMINFOW info;
    item->GetInfo(MIIM_FTYPE | MIIM_STATE | MIIM_ID, &info);
    const HMENU submenu = item->GetSubMenu();
    // A submenu item reports its position instead of an id; flags are cut to 16 bits to fit the
    // high word, and state bits are left out on the window-menu bar.
    UINT flags = info.fType | (IsSystemBar(menu) ? 0 : info.fState) | (submenu ? MF_POPUP : 0);
    flags &= 0xFFFF;
    const UINT id = submenu ? (UINT)item->m_nPosition : info.wID;
    if (!m_bKeyboardMode)
        flags |= MF_MOUSESELECT;
    if (menu->m_bSystemMenu)
        flags |= MF_SYSMENU;
    ::SendMessageW(menu->m_hWndOwner, WM_MENUSELECT, MAKEWPARAM(id, flags), reinterpret_cast<LPARAM>(menu->m_hMenu));
}

void CQTKSkinMenuTracker::RedrawMenu(CQTKSkinPopupMenu* menu)
{
    if (!menu || !menu->m_hWnd)
        return;
    // A bar is painted in its window's non-client area, so it gets WM_NCPAINT; a popup's client
    // area is invalidated without erasing.
    if (menu->m_bMenuBar)
        ::SendMessageW(menu->m_hWnd, WM_NCPAINT, 0, 0);
    else
        ::InvalidateRect(menu->m_hWnd, nullptr, FALSE);
}

// Steps from start to the next selectable item. A start outside the list begins just before the
// first or after the last item; at an end it wraps unless noWrap, and it gives up on returning to
// start or after count + 1 steps. Example: five items, start 4, forward: 5 wraps to 0, returned if
// selectable.
int CQTKSkinMenuTracker::FindNextItem(CQTKSkinPopupMenu* menu, int start, BOOL forward, BOOL noWrap)
{
    const int count = menu ? menu->GetItemCount() : 0;
    if (count <= 0)
        return -1;
    int i = start;
    if (i < 0 || i >= count)
        i = forward ? -1 : count;
    const int origin = i;
    for (int n = 0; n <= count; ++n)
    {
        i += forward ? 1 : -1;
        if (i >= count || i < 0)
        {
            if (noWrap)
                return -1;
            i = i >= count ? 0 : count - 1;
        }
        if (i == origin)
            return -1;
        if (IsSelectable(menu, i))
            return i;
    }
    return -1;
}

// Searches from the item after start round to start itself. An explicit & marker wins at once;
// failing that, the first unmarked item whose first letter matches is the fallback. Example:
// "&Open" and "Print" with 'p' and nothing selected: Open's marker is O, so Print is returned.
int CQTKSkinMenuTracker::FindItemByMnemonic(CQTKSkinPopupMenu* menu, UINT character, int start)
{
    if (!character || !menu)
        return -1;
    const wchar_t upper = (wchar_t)(UINT_PTR)::CharUpperW((LPWSTR)(UINT_PTR)(wchar_t)character);
    const int count = menu->GetItemCount();
    int first = FindNextItem(menu, start, TRUE, FALSE);
    // The only selectable item is the selected one: the search wraps round to it.
    if (first < 0 && start >= 0 && start < count && IsSelectable(menu, start))
        first = start;
    const int last = start < 0 ? FindNextItem(menu, -1, FALSE, FALSE) : start;
    int fallback = -1;
    int i = first;
    for (int n = 0; i >= 0 && n <= count; ++n)
    {
        const CString text = menu->m_arrItems[(size_t)i]->GetText();
        BOOL hasMarker = FALSE;
        if (MatchesMnemonic(text, upper, &hasMarker))
            return i;
        if (!hasMarker && fallback < 0 && !text.IsEmpty() &&
            (wchar_t)(UINT_PTR)::CharUpperW((LPWSTR)(UINT_PTR)text[0]) == upper)
            fallback = i;
        if (i == last)
            break;
        const int next = FindNextItem(menu, i, TRUE, FALSE);
        if (next == first)
            break;
        i = next;
    }
    return fallback;
}

// Moves between the menu bar and the window-menu bar: the old top loses its selection, and whether
// hovering opens popups carries over.
BOOL CQTKSkinMenuTracker::SwitchTopMenu()
{
    if (!m_pTopMenu || !m_pTopMenu->m_bMenuBar || !m_pAlternateTop)
        return FALSE;
    const BOOL autoOpen = m_pTopMenu->m_bAutoOpen;
    SelectItem(m_pTopMenu, -1);
    std::swap(m_pTopMenu, m_pAlternateTop);
    m_pTopMenu->m_bAutoOpen = autoOpen;
    return TRUE;
}

// --- submenus ------------------------------------------------------------------------------------

HWND CQTKSkinMenuTracker::ShowSubmenu(CQTKSkinPopupMenu* menu)
{
    // 1.
    const int selection = menu->m_nSelected;
    if (selection < 0 || selection >= menu->GetItemCount())
        return nullptr;
    // With a child already open it is replaced only when its close is pending; otherwise nothing
    // changes and null is returned.
    if (menu->m_pChild)
    {
        if (!menu->m_nCloseTimer)
            return nullptr;
        CloseSubmenu(menu);
    }
    // 2.
    KillMenuTimer(menu, menu->m_nOpenTimer);
    CQTKSkinPopupMenuItem* item = menu->GetItem(selection);
    const HMENU submenu = item ? item->GetSubMenu() : nullptr;
    if (!submenu)
        return nullptr;
    const HWND owner = menu->m_hWndOwner;
    // 3.
    BOOL announced = FALSE;
    // The window menu's item states are set from the owner's state before it shows.
    if (IsSystemBar(menu))
        PrepareWindowMenu(owner, submenu);
    // The low word of lParam is the item position, the high word TRUE for the window menu.
    if (!m_bNoNotify && owner)
    {
        ::SendMessageW(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(submenu),
                       MAKELPARAM(selection, menu->m_bSystemMenu ? 1 : 0));
        announced = TRUE;
    }
    // The handler may have changed the menu: the item is read again.
    item = menu->GetItem(selection);
    // 4.
    if (m_bTracking && item && item->IsEnabled() && ::GetMenuItemCount(submenu) > 0)
    {
        // Reached only while the loop still runs (the handler may have ended it), the item is
        // enabled and the submenu has items.
        CQTKSkinPopupMenu* popup = new CQTKSkinPopupMenu();
        popup->m_pTracker = this;
        if (popup->CreatePopupWindow(owner))
        {
            item->m_pPopup = popup;
            popup->m_hMenu = submenu;
            popup->m_hWndOwner = owner;
            popup->m_bSystemMenu = menu->m_bSystemMenu;
            popup->m_bPopupAnnounced = TRUE;
            menu->m_pChild = popup;
            popup->m_pParent = menu;
            // Opening a popup from the bar turns auto-open on, so hovering other bar items opens
            // theirs.
            if (menu->m_bMenuBar)
                menu->m_bAutoOpen = TRUE;
            if (owner)
                ::UpdateWindow(owner);
            const SIZE size = popup->CalcSize();
            // The item rectangle is in the parent's window coordinates and is made screen-relative
            // before placement.
            const RECT itemRect = FrameRectToScreen(menu->m_hWnd, item->m_rc);
            const POINT position = CalcSubmenuPosition(popup, menu, itemRect, size.cx, size.cy);
            PlayMenuSound(MenuSoundPlayer::SoundMenuPopup);
            ::SetWindowPos(popup->m_hWnd, HWND_TOPMOST, position.x, position.y, size.cx, size.cy,
                           SWP_NOOWNERZORDER | SWP_SHOWWINDOW | SWP_NOACTIVATE);
            // Opened from the keyboard, item 0 is selected at once.
            if (m_bKeyboardMode)
                SelectItem(popup, 0);
            // m_nOpenIndex records which item's popup is open, for the hover and reselect checks.
            menu->m_nOpenIndex = selection;
            ::UpdateWindow(popup->m_hWnd);
            return popup->m_hWnd;
        }
        popup->InternalRelease();
    }
    // 5.
    if (announced)
        ::SendMessageW(owner, WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(submenu),
                       menu->m_bSystemMenu ? (LPARAM)MF_SYSMENU << 16 : 0);
    // Reached when no popup was shown; an announced one has just been balanced with
    // WM_UNINITMENUPOPUP.
    return nullptr;
}

// A bar's popup starts at the item's lower-left corner; a popup's child starts at the item's right
// edge, 3 pixels in and 3 up, so the two overlap slightly.
POINT CQTKSkinMenuTracker::CalcSubmenuPosition(CQTKSkinPopupMenu* popup, CQTKSkinPopupMenu* parent, const RECT& item,
                                               int cx, int cy)
{
    MonitorApi* monitors = MonitorApiInstance();
    const BOOL bar = parent->m_bMenuBar;
    POINT p = bar ? POINT{item.left, item.bottom} : POINT{item.right - H(3), item.top - V(3)};
    const RECT m = monitors ? monitors->GetScreenRectAtPoint(p)
                            : RECT{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    // 1., 2.
    if (bar)
    {
        const DWORD style = (DWORD)::GetWindowLongW(parent->m_hWndOwner, GWL_STYLE);
        const DWORD exStyle = (DWORD)::GetWindowLongW(parent->m_hWndOwner, GWL_EXSTYLE);
        if (style & WS_MINIMIZE)
        {
            p.y = item.top - cy;
            if (p.y < m.top)
                p.y = item.bottom;
        }
        // Right-to-left or right-aligned owners line the popup's right edge up with the item's;
        // the result is kept inside the monitor's right edge.
        if (exStyle & (WS_EX_LAYOUTRTL | WS_EX_RIGHT))
        {
            p.x = item.right - cx;
            popup->m_bOpensLeft = TRUE;
        }
        p.x = std::min((int)p.x, (int)m.right - cx);
    }
    else
    {
        // A child keeps opening to the left while its parent did, when it fits; it also flips left
        // when the right side overflows.
        if (parent->m_bOpensLeft && item.left + H(3) - cx >= m.left)
        {
            p.x = item.left + H(3) - cx;
            popup->m_bOpensLeft = TRUE;
        }
        if (p.x + cx > m.right)
        {
            p.x = item.left + H(3) - cx;
            popup->m_bOpensLeft = TRUE;
        }
    }
    // 3.
    if (p.y + cy > m.bottom)
    {
        // Vertical overflow moves a bar's popup above the item, less SM_CYMENUSIZE, and a child
        // popup up so its bottom meets the item's; if that still overflows, the bottom is pinned
        // to the monitor.
        p.y = bar ? item.bottom - cy - ::GetSystemMetrics(SM_CYMENUSIZE) : item.bottom - cy;
        if (p.y < m.top || p.y + cy > m.bottom)
            p.y = m.bottom - cy;
    }
    // 4.
    p.x = std::max(p.x, m.left);
    p.y = std::max(p.y, m.top);
    // 5. Never over the item it opens from.
    RECT placed = {p.x, p.y, p.x + cx, p.y + cy};
    ::InflateRect(&placed, -H(3), -V(3));
    // The placed rectangle is shrunk by the 3-pixel overlap first, so the intended overlap does
    // not count; a real overlap moves the popup beside the item, right if it fits, else left if
    // that fits.
    RECT overlap;
    if (::IntersectRect(&overlap, &placed, &item))
    {
        if (item.right + cx > m.right)
        {
            if (item.left - cx >= m.left)
                p.x = item.left - cx;
        }
        else
            p.x = item.right;
    }
    return p;
}

void CQTKSkinMenuTracker::CloseSubmenu(CQTKSkinPopupMenu* menu)
{
    // Closes the chain below menu innermost first: each child hears WM_UNINITMENUPOPUP if
    // announced, loses its window, is unlinked from its item and released. menu's selection is
    // then sent again as WM_MENUSELECT so the owner sees the item still highlighted.
    if (!menu)
        return;
    KillMenuTimer(menu, menu->m_nCloseTimer);
    if (CQTKSkinPopupMenu* child = menu->m_pChild)
    {
        CloseSubmenu(child);
        if (child->m_bPopupAnnounced && !m_bNoNotify && child->m_hWndOwner)
            ::SendMessageW(child->m_hWndOwner, WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(child->m_hMenu),
                           child->m_bSystemMenu ? (LPARAM)MF_SYSMENU << 16 : 0);
        if (child->m_hWnd)
            child->DestroyWindow();
        menu->m_pChild = nullptr;
        menu->m_nOpenIndex = -1;
        for (CQTKSkinPopupMenuItem* item : menu->m_arrItems)
            if (item->m_pPopup == child)
                item->m_pPopup = nullptr;
        child->InternalRelease();
    }
    if (menu->m_nSelected >= 0)
        SendMenuSelect(menu);
}

// The direct child stays open but loses everything below it and its selection; TRUE tells the
// caller a child existed.
BOOL CQTKSkinMenuTracker::CollapseSubmenu(CQTKSkinPopupMenu* menu)
{
    CQTKSkinPopupMenu* child = menu ? menu->m_pChild : nullptr;
    if (!child)
        return FALSE;
    if (child != GetInnermostMenu())
        CloseSubmenu(child);
    SelectItem(child, -1);
    return TRUE;
}

// --- keys ----------------------------------------------------------------------------------------

BOOL CQTKSkinMenuTracker::IsLentSystemBar(CQTKSkinPopupMenu* menu) const
{
    // A window-menu bar at the top with no alternate: the bar a frame without a menu bar lends to
    // its window menu.
    return menu == m_pTopMenu && menu->m_bMenuBar && menu->m_bSystemMenu && !m_pAlternateTop;
}

void CQTKSkinMenuTracker::HandleKey(CQTKSkinPopupMenu* menu, UINT key)
{
    if (m_bButtonDown || !menu)
        return;
    switch (key)
    {
    case VK_RETURN:
    {
        CQTKSkinPopupMenuItem* item = menu->GetItem(menu->m_nSelected);
        if (!item)
            return;
        // Enter on a disabled item ends the menu; on a submenu item it opens the submenu; on any
        // other item it runs the command.
        if (!item->IsEnabled())
            EndMenu();
        else if (item->GetSubMenu())
            ShowSubmenu(menu);
        else
            ExecuteItem(item->m_hMenu, item->m_nPosition);
        return;
    }
    case VK_MENU:
    case VK_F10:
        EndMenu();
        return;
    case VK_ESCAPE:
        // Escape from a popup goes back to the menu bar, and the loop stays in menu mode. A frame
        // without a menu bar lends an invisible bar to its system menu: there is nothing left to
        // stay in, and a loop kept alive would hold the capture and every key with nothing shown.
        if (!menu->m_bMenuBar && menu != m_pTopMenu && menu->m_pParent && !IsLentSystemBar(menu->m_pParent))
        {
            CQTKSkinPopupMenu* parent = menu->m_pParent;
            CloseSubmenu(parent);
            parent->m_bAutoOpen = FALSE;
        }
        else
            EndMenu();
        return;
    case VK_UP:
    case VK_DOWN:
        // Up or Down on a bar opens the selected item's popup; in a popup they move to the
        // previous or next selectable item, wrapping.
        if (menu->m_bMenuBar)
            ShowSubmenu(menu);
        else
            SelectItem(menu, FindNextItem(menu, menu->m_nSelected, key == VK_DOWN, FALSE));
        return;
    case VK_LEFT:
    case VK_RIGHT:
        HandleArrowKey(menu, key);
        return;
    default:
        return;
    }
}

BOOL CQTKSkinMenuTracker::HandleArrowKey(CQTKSkinPopupMenu* menu, UINT original)
{
    UINT key = original;
    // In a right-to-left menu Left and Right swap meaning. A popup with a parent hands the
    // unswapped key to HandleKey on the parent, which applies its own layout, so Right in the last
    // submenu moves the bar on.
    if (menu->m_hWnd && (::GetWindowLongW(menu->m_hWnd, GWL_EXSTYLE) & WS_EX_LAYOUTRTL))
        key = key == VK_LEFT ? VK_RIGHT : VK_LEFT;
    const BOOL bar = menu->m_bMenuBar;
    // 1.
    if (!bar && !menu->m_pChild && key == VK_RIGHT && ShowSubmenu(menu))
        return TRUE;
    // 2.
    BOOL openNext;
    // openNext: whether the item reached on the bar should open its popup, true when one is open
    // now or auto-open is on. Left in a popup with an open child only closes that child.
    if (menu->m_pChild)
    {
        openNext = TRUE;
        if (key == VK_LEFT && !bar)
        {
            CloseSubmenu(menu);
            return TRUE;
        }
    }
    else
        openNext = menu->m_bAutoOpen;
    // 3.
    if (!menu->m_pParent)
    {
        // A top popup has nowhere to go sideways. A bar moves to the next item without wrapping;
        // past its end the alternate top takes over, from its first item going right or its last
        // going left.
        if (!bar)
            return FALSE;
        CQTKSkinPopupMenu* target = menu;
        int index = FindNextItem(menu, menu->m_nSelected, key == VK_RIGHT, TRUE);
        if (index == -1)
        {
            if (!m_pAlternateTop || !SwitchTopMenu())
                return FALSE;
            target = m_pTopMenu;
            index = FindNextItem(target, -1, key == VK_RIGHT, FALSE);
            if (index == -1)
                return FALSE;
        }
        if (target->m_pChild)
            CloseSubmenu(target);
        SelectItem(target, index);
        if (openNext)
            ShowSubmenu(target);
        return TRUE;
    }
    // 4.
    HandleKey(menu->m_pParent, original);
    return TRUE;
}

void CQTKSkinMenuTracker::HandleChar(CQTKSkinPopupMenu* menu, UINT character)
{
    if (!menu)
        return;
    // 1.
    int index = FindItemByMnemonic(menu, character, menu->m_nSelected);
    // Space with no mnemonic match on a bar opens the window menu: directly on the window-menu
    // bar, otherwise after switching to the alternate top.
    if (index < 0 && menu->m_bMenuBar && character == L' ')
    {
        // 2.
        if (IsSystemBar(menu))
        {
            SelectItem(menu, 0);
            HandleKey(menu, VK_RETURN);
            return;
        }
        if (m_pAlternateTop)
        {
            if (!SwitchTopMenu())
                return;
            menu = m_pTopMenu;
            // Alt, then Space: the system-menu bar has no mnemonic of its own, Space opens it.
            if (IsSystemBar(menu))
            {
                SelectItem(menu, 0);
                HandleKey(menu, VK_RETURN);
                return;
            }
            index = FindItemByMnemonic(menu, character, menu->m_nSelected);
            if (index < 0)
                return;
        }
    }
    if (index >= 0)
    {
        const int count = menu->GetItemCount();
        const BOOL systemBar = IsSystemBar(menu);
        const int first = index;
        int match = index;
        // Disabled matches are skipped by searching on from each; when every match is disabled the
        // menu ends. On the window-menu bar the enabled check does not apply.
        for (int n = 0; !systemBar && !menu->GetItem(match)->IsEnabled(); ++n)
        {
            match = FindItemByMnemonic(menu, character, match);
            if (match < 0 || match == first || n > count)
            {
                EndMenu();
                return;
            }
        }
        int next = match;
        // A second enabled match makes the mnemonic ambiguous, so the first is only selected; a
        // unique one acts like Enter. Example: "&Copy" disabled and "&Cut" enabled with 'c': Copy
        // is skipped, the search from Cut wraps back to Copy, so Cut is unique and runs.
        for (int n = 0; n <= count; ++n)
        {
            next = FindItemByMnemonic(menu, character, next);
            if (next < 0 || next == match || next == first || systemBar || menu->GetItem(next)->IsEnabled())
                break;
        }
        const BOOL unique = next < 0 || next == match || next == first;
        SelectItem(menu, match);
        if (unique)
            HandleKey(menu, VK_RETURN);
        return;
    }
    // 3.
    if (!menu->m_hWndOwner || m_bNoNotify)
        return;
    // No mnemonic matched: the owner is asked with WM_MENUCHAR, flagged as window menu and as
    // popup or bar.
    const WORD kind = (WORD)((menu->m_bSystemMenu ? MF_SYSMENU : 0) | (menu->m_bMenuBar ? 0 : MF_POPUP));
    const LRESULT answer = ::SendMessageW(menu->m_hWndOwner, WM_MENUCHAR, MAKEWPARAM((WORD)character, kind),
                                          reinterpret_cast<LPARAM>(menu->m_hMenu));
    const WORD action = HIWORD(answer);
    // The high word chooses: MNC_IGNORE beeps and ends a bar, MNC_CLOSE ends the menu, MNC_EXECUTE
    // and MNC_SELECT select the returned index, the first also running it; values above 3 are
    // ignored.
    if (action > 3)
        return;
    if (action == MNC_IGNORE)
    {
        ::MessageBeep(0);
        if (menu->m_bMenuBar)
            EndMenu();
    }
    else if (action == MNC_CLOSE)
        EndMenu();
    else
    {
        const int target = (short)LOWORD(answer);
        if (target >= 0 && target < menu->GetItemCount())
        {
            SelectItem(menu, target);
            if (action == MNC_EXECUTE)
                HandleKey(menu, VK_RETURN);
        }
    }
}

// --- hit testing ---------------------------------------------------------------------------------

int CQTKSkinMenuTracker::ItemFromPoint(POINT point, CQTKSkinPopupMenu* menu)
{
    // Each item rectangle is converted to screen and tested in order; the first that contains the
    // point wins.
    if (!menu || !menu->m_hWnd)
        return -1;
    const int count = menu->GetItemCount();
    for (int i = 0; i < count; ++i)
    {
        const RECT r = FrameRectToScreen(menu->m_hWnd, menu->m_arrItems[(size_t)i]->m_rc);
        if (::PtInRect(&r, point))
            return i;
    }
    return -1;
}

CQTKSkinPopupMenu* CQTKSkinMenuTracker::MenuFromPoint(POINT point, CQTKSkinPopupMenu* menu, int* index)
{
    *index = -1;
    // The chain from menu down to the innermost popup is tested innermost first, so a child popup
    // lying over its parent wins.
    std::vector<CQTKSkinPopupMenu*> chain;
    for (CQTKSkinPopupMenu* m = menu ? menu : m_pTopMenu; m; m = m->m_pChild)
        chain.push_back(m);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    {
        CQTKSkinPopupMenu* m = *it;
        if (!m->m_bMenuBar)
        {
            RECT window = {};
            if (m->m_hWnd && ::GetWindowRect(m->m_hWnd, &window) && ::PtInRect(&window, point))
            {
                *index = ItemFromPoint(point, m);
                return m;
            }
            continue;
        }
        const HWND owner = m->m_hWndOwner;
        // On the window-menu bar only the icon counts, or the whole window while the owner is
        // minimised; bar items are not hit while the owner is minimised.
        if (m->m_bSystemMenu)
        {
            if (HasSystemMenuIcon(owner))
            {
                RECT r = {};
                if (::IsIconic(owner))
                    ::GetWindowRect(owner, &r);
                else if (!m->m_arrItems.empty() || m->GetItemCount() > 0)
                    r = FrameRectToScreen(m->m_hWnd, m->m_arrItems[0]->m_rc);
                if (::PtInRect(&r, point))
                {
                    *index = 0;
                    return m;
                }
            }
        }
        else
        {
            if (::IsIconic(owner))
                continue;
            const int i = ItemFromPoint(point, m);
            if (i >= 0)
            {
                *index = i;
                return m;
            }
        }
        // The alternate top is tested right after the top menu; a window-menu alternate only when
        // the owner shows its icon.
        if (m == m_pTopMenu && m_pAlternateTop)
        {
            CQTKSkinPopupMenu* alternate = m_pAlternateTop;
            if (!IsSystemBar(alternate) || HasSystemMenuIcon(alternate->m_hWndOwner))
            {
                const int i = ItemFromPoint(point, alternate);
                if (i >= 0)
                {
                    *index = i;
                    return alternate;
                }
            }
        }
    }
    return nullptr;
}

CQTKSkinPopupMenu* CQTKSkinMenuTracker::GetInnermostMenu()
{
    CQTKSkinPopupMenu* menu = m_pTopMenu;
    while (menu && menu->m_pChild)
        menu = menu->m_pChild;
    return menu;
}

// --- ending --------------------------------------------------------------------------------------

void CQTKSkinMenuTracker::EndMenu()
{
    // Guarded by m_bEnding, since the messages sent below may reach code that ends the menu again;
    // the loop stops at its next test because tracking is off and capture is released.
    if (m_bEnding)
        return;
    m_bEnding = TRUE;
    m_bTracking = FALSE;
    m_bButtonDown = FALSE;
    CQTKSkinPopupMenu* top = m_pTopMenu;
    if (top)
    {
        CloseSubmenu(top);
        SelectItem(top, -1);
    }
    ::ReleaseCapture();
    if (top && top->m_hWndOwner)
    {
        // A popup top also loses its window here; a bar's window is left alone.
        if (!top->m_bMenuBar)
        {
            CloseSubmenu(top);
            if (top->m_hWnd)
                top->DestroyWindow();
        }
        ::SendMessageW(top->m_hWndOwner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
        if (!m_bNoNotify)
            ::SendMessageW(top->m_hWndOwner, WM_EXITMENULOOP, 0, 0);
    }
    // Cleared here; EndMenuWithCommand sets the result after EndMenu returns.
    m_nResult = 0;
}

void CQTKSkinMenuTracker::EndMenuWithCommand(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_bEnding)
        return;
    // The owner is read before EndMenu runs; the result is clamped to INT_MAX since it is returned
    // as an int.
    const HWND owner = m_pTopMenu ? m_pTopMenu->m_hWndOwner : nullptr;
    EndMenu();
    m_nResult = (int)std::min<WPARAM>(wParam, (WPARAM)INT_MAX);
    // A zero message only records the result.
    if (!message)
        return;
    PlayMenuSound(MenuSoundPlayer::SoundMenuCommand);
    // With TPM_RETURNCMD the caller gets the result instead of a message.
    if (m_bReturnCommand || !owner)
        return;
    // WM_COMMAND is posted, so its handler runs after the loop has unwound; system commands and
    // WM_MENUCOMMAND are sent at once, and a system command is followed by a frame repaint if the
    // window still exists.
    if (message == WM_COMMAND)
        ::PostMessageW(owner, message, wParam, lParam);
    else
        ::SendMessageW(owner, message, wParam, lParam);
    if (message == WM_SYSCOMMAND && ::IsWindow(owner))
        ::SendMessageW(owner, WM_NCPAINT, 0, 0);
}

void CQTKSkinMenuTracker::ExecuteItem(HMENU menu, int position)
{
    // An out-of-range position is ignored. A window-menu top sends the item id as WM_SYSCOMMAND;
    // MNS_NOTIFYBYPOS sends the position and menu handle as WM_MENUCOMMAND; otherwise WM_COMMAND
    // carries the id.
    if (!menu || position < 0 || position >= ::GetMenuItemCount(menu))
        return;
    if (m_pTopMenu && m_pTopMenu->m_bSystemMenu)
        EndMenuWithCommand(WM_SYSCOMMAND, ::GetMenuItemID(menu, position), 0);
    else if (m_bNotifyByPos)
        EndMenuWithCommand(WM_MENUCOMMAND, (WPARAM)position, reinterpret_cast<LPARAM>(menu));
    else
        EndMenuWithCommand(WM_COMMAND, ::GetMenuItemID(menu, position), 0);
}

// --- entry point ---------------------------------------------------------------------------------

int TrackSkinPopupMenu(HMENU menu, UINT flags, int x, int y, HWND owner, const RECT* exclude)
{
    // The tracker lives for one call; its destructor then releases the top menu and the schema and
    // restores the earlier capture.
    CQTKSkinMenuTracker tracker(owner);
    return tracker.TrackPopupMenu(menu, flags, x, y, owner, exclude);
}
