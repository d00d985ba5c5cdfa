/*
 * Gives the application frame's skin object a menu bar drawn in the non-client area. OnNcCalcSize
 * and UpdateMenuBar set the left, top and right of m_rcMenuBar from the frame borders.
 * LayoutMenuBar then fills m_pMenuBar with one item per menu entry, wrapping items into rows, and
 * sets the bar's bottom; the client top moves down by the bar's height. DrawNonClientArea paints
 * the bar before the frame, HitTest reports HTMENU over it, and HandleNcMouseMove hot-tracks its
 * items. HandleSysCommand and OnContextMenu route Alt keys, bar clicks and caption right clicks to
 * a CQTKSkinMenuTracker, which falls back to the system menu when the window has no menu.
 */
#include "toolkit/skin/skin_object_app_frame.h"

#include <algorithm>
#include <string>

#include "toolkit/base/aux_data.h"
#include "toolkit/base/buffer_dc.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/draw_helpers.h"
#include "toolkit/base/module_handles.h"
#include "toolkit/skin/skin_class.h"
#include "toolkit/skin/skin_draw_tools.h"
#include "toolkit/skin/skin_manager.h"
#include "toolkit/skin/skin_menu_tracker.h"
#include "toolkit/skin/skin_metrics.h"
#include "toolkit/skin/skin_popup_menu.h"
#include "toolkit/skin/skin_schema.h"

namespace
{
// WINDOW class parts of the MDI buttons in a menu bar.
enum
{
    // Parts of the WINDOW skin class that DrawMenuBar draws for bar items whose ID is SC_MINIMIZE,
    // SC_CLOSE or SC_RESTORE.
    kPartMdiMinButton = 16,
    kPartMdiCloseButton = 20,
    kPartMdiRestoreButton = 22,
};

// True on Windows 95 or NT 4 as the version checker reports. On those systems MIIM_BITMAP is left
// out of item queries, so IsMdiChildIcon is always false there. A null checker counts as a newer
// system.
BOOL IsOldSystem()
{
    OsVersionChecker* os = OsVersionInstance();
    return os && (os->IsWin95() || os->IsNT4());
}

// The system command IDs of bar items that stand for MDI buttons. These items are laid out at
// menu-size width and drawn as WINDOW parts instead of text.
BOOL IsMdiSystemButton(UINT id)
{
    return id == SC_MINIMIZE || id == SC_CLOSE || id == SC_RESTORE;
}

// An item whose bitmap is HBMMENU_SYSTEM shows a child window's icon, and DrawMenuBar reads that
// window's handle from the item data. The test needs hbmpItem, which is only requested on newer
// systems.
BOOL IsMdiChildIcon(const MENUITEMINFOW& info)
{
    return !IsOldSystem() && info.hbmpItem == HBMMENU_SYSTEM;
}

// The window DC of a frame for the length of a scope.
class WindowDC
{
public:
    // Takes the whole-window DC, non-client area included, and attaches a CDC to it. get() returns
    // null when GetWindowDC failed, so callers skip drawing.
    explicit WindowDC(HWND hwnd) : m_hwnd(hwnd), m_dc(::GetWindowDC(hwnd)) { m_cdc.Attach(m_dc); }
    ~WindowDC()
    {
        // Detaching before ReleaseDC keeps the CDC's destructor from deleting a DC it never
        // created.
        m_cdc.Detach();
        if (m_dc)
            ::ReleaseDC(m_hwnd, m_dc);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    CDC* get() { return m_dc ? &m_cdc : nullptr; }
    HDC hdc() const { return m_dc; }

private:
    HWND m_hwnd;
    HDC m_dc;
    CDC m_cdc;
};
} // namespace

IMPLEMENT_DYNCREATE(CQTKSkinObjectApplicationFrame, CQTKSkinObjectFrame)

BEGIN_MESSAGE_MAP(CQTKSkinObjectApplicationFrame, CQTKSkinObjectFrame)
    ON_MESSAGE(WM_NCCALCSIZE, OnNcCalcSize)
    ON_MESSAGE(WM_CONTEXTMENU, OnContextMenu)
END_MESSAGE_MAP()

CQTKSkinObjectApplicationFrame::CQTKSkinObjectApplicationFrame() : m_rcMenuBar(), m_pMenuBar(new CQTKSkinPopupMenu())
{
    // The frame keeps the reference that comes with new until its destructor releases it.
    m_pMenuBar->m_bMenuBar = TRUE;
}

CQTKSkinObjectApplicationFrame::~CQTKSkinObjectApplicationFrame()
{
    m_pMenuBar->InternalRelease();
    m_pMenuBar = nullptr;
}

BOOL CQTKSkinObjectApplicationFrame::HasMenuBar()
{
    if (!m_hWnd || (::GetWindowLongW(m_hWnd, GWL_STYLE) & WS_CHILD))
        return FALSE;
    HMENU menu = ::GetMenu(m_hWnd);
    return menu && ::GetMenuItemCount(menu) > 0;
}

void CQTKSkinObjectApplicationFrame::ClearMenuBar()
{
    // A bar lent to the system menu during tracking stays until the tracker gives it back.
    if (m_pMenuBar->m_pTracker)
        return;
    // Emptying the items and the rectangle makes DrawNonClientArea and HitTest, which both test
    // for an empty rectangle, act as if there were no bar.
    m_pMenuBar->RemoveAllItems();
    m_pMenuBar->m_hMenu = nullptr;
    ::SetRectEmpty(&m_rcMenuBar);
}

// --- layout --------------------------------------------------------------------------------------

LRESULT CQTKSkinObjectApplicationFrame::OnNcCalcSize(WPARAM wParam, LPARAM lParam)
{
    // The frame's handler runs first. The bar is then placed from m_rcBorders and the width of the
    // rectangle that handler returns. When the frame is not skinned, the system's layout, menu bar
    // included, stands.
    const LRESULT result = OnNcCalcSizeMsg(wParam, lParam);
    // Without a skinned frame the system laid out the whole non-client area, menu bar included.
    if (!GetSchema() || HasFlatScrollBars())
        return result;
    // Whether wParam is zero or not, lParam starts with the proposed client rectangle, so it is
    // read as a RECT.
    RECT* r = reinterpret_cast<RECT*>(lParam);
    if (r && HasMenuBar())
    {
        // Example: with borders left 4 and top 30 and a client 800 wide, the bar starts as
        // {4,30,804,30}. It has zero height until LayoutMenuBar sets its bottom.
        m_rcMenuBar = RECT{m_rcBorders.left, m_rcBorders.top, m_rcBorders.left + (r->right - r->left),
                           m_rcBorders.top};
        LayoutMenuBar();
        // The client top moves down by the bar height but never past the client bottom, so a very
        // short window gets an empty client area, not an inverted one. Example: top 30, bar height
        // 20 and bottom 40 give a top of 40.
        r->top = std::min(r->top + (m_rcMenuBar.bottom - m_rcMenuBar.top), r->bottom);
    }
    else
        ClearMenuBar();
    return result;
}

// Lays the bar out again outside WM_NCCALCSIZE, for example after the menu changed. Only a change
// in height forces a frame recalculation, and that recalculation runs OnNcCalcSize again.
void CQTKSkinObjectApplicationFrame::UpdateMenuBar()
{
    if (!HasMenuBar())
    {
        ClearMenuBar();
        return;
    }
    const int oldHeight = m_rcMenuBar.bottom - m_rcMenuBar.top;
    // A rectangle with no width was never laid out or has been cleared. Its width then comes from
    // the window rectangle less both side borders.
    if (::IsRectEmpty(&m_rcMenuBar) && m_rcMenuBar.right <= m_rcMenuBar.left)
    {
        // First layout outside WM_NCCALCSIZE: the bar spans the window inside its borders.
        RECT window = {};
        ::GetWindowRect(m_hWnd, &window);
        m_rcMenuBar = RECT{m_rcBorders.left, m_rcBorders.top, (window.right - window.left) - m_rcBorders.right,
                           m_rcBorders.top};
    }
    LayoutMenuBar();
    // A bar that gained or lost a row changes the client area: the frame is calculated again,
    // as the system's own DrawMenuBar does.
    if (m_rcMenuBar.bottom - m_rcMenuBar.top != oldHeight && GetSchema())
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void CQTKSkinObjectApplicationFrame::LayoutMenuBar()
{
    // Rebuilds every item from the window's current menu. Items go left to right at menu-size
    // height and wrap when one would pass the bar's right edge. The bottom is then set one pixel
    // below the last row (lastTop + h + 1), the row DrawMenuBar paints as a separating line.
    // Callers must set the left, top and right first.
    CQTKSkinPopupMenu* bar = m_pMenuBar;
    // 1.
    bar->RemoveAllItems();
    // Step 1 empties the bar before any check, so a window that lost its menu or became a child
    // ends with no items.
    bar->m_hMenu = nullptr;
    HMENU menu = m_hWnd ? ::GetMenu(m_hWnd) : nullptr;
    if (!menu || (::GetWindowLongW(m_hWnd, GWL_STYLE) & WS_CHILD))
        return;
    // 2.
    bar->m_hMenu = menu;
    // Step 2 binds the bar to this window as both its window and its owner. It also marks the bar
    // as a real menu, replacing a system menu that BeginMenuBarTracking may have lent it.
    bar->m_hWnd = m_hWnd;
    bar->m_hWndOwner = m_hWnd;
    bar->m_bSystemMenu = FALSE;
    const int count = std::max(::GetMenuItemCount(menu), 0);
    // 3.
    WindowDC dc(m_hWnd);
    HGDIOBJ oldFont = nullptr;
    CQTKSkinManagerMetrics* metrics = GetMetrics();
    HFONT font = metrics ? (HFONT)metrics->m_fntMenu : nullptr;
    if (!font)
        font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICW tm = {};
    if (dc.hdc())
    {
        oldFont = ::SelectObject(dc.hdc(), font);
        ::GetTextMetricsW(dc.hdc(), &tm);
    }
    // The row height of every item, and also the width of each MDI button.
    const int h = ::GetSystemMetrics(SM_CYMENUSIZE);
    // 4.
    int x = m_rcMenuBar.left, y = m_rcMenuBar.top;
    for (int i = 0; i < count; ++i)
    {
        CQTKSkinPopupMenuItem* item = new CQTKSkinPopupMenuItem(i, menu, bar);
        MENUITEMINFOW info;
        item->GetInfo(MIIM_FTYPE | MIIM_ID | (IsOldSystem() ? 0 : MIIM_BITMAP), &info);
        int w;
        // Widths: an MDI child icon gets 2+2+16 scaled pixels, a separator 6, and an MDI button
        // the menu height. A text item gets its extent plus two average characters plus 2; for
        // example, text 40 wide with tmAveCharWidth 7 gives 56.
        if (IsMdiChildIcon(info))
            w = DpiScaleHorizontal(2) + DpiScaleHorizontal(2) + DpiScaleHorizontal(16);
        else if (info.fType & MFT_SEPARATOR)
            w = DpiScaleHorizontal(6);
        else if (IsMdiSystemButton(info.wID))
            w = ::GetSystemMetrics(SM_CYMENUSIZE);
        else
        {
            std::wstring text(item->GetText().GetString());
            RemoveAmpersandMarkers(text);
            SIZE extent = {};
            if (dc.hdc())
                ::GetTextExtentPoint32W(dc.hdc(), text.c_str(), (int)text.size(), &extent);
            w = extent.cx + 2 * tm.tmAveCharWidth + 2;
        }
        // The first item never wraps, so an item wider than the bar overflows instead of leaving
        // an empty row. Example: bar 4..204, x 180 and w 56 move the item to x 4 on the next row.
        if (x + w > m_rcMenuBar.right && i > 0)
        {
            x = m_rcMenuBar.left;
            y += h;
        }
        item->m_rc = RECT{x, y, x + w, y + h};
        x += w;
        bar->m_arrItems.push_back(item);
    }
    if (dc.hdc())
        ::SelectObject(dc.hdc(), oldFont);
    // 5. Right-justified items and MDI buttons of the last row go to its right end.
    const int lastTop = bar->m_arrItems.empty() ? m_rcMenuBar.top : (int)bar->m_arrItems.back()->m_rc.top;
    // Step 5 walks back from the last item while items are right-justified or MDI buttons on the
    // last row, packing them against the right edge. The first other item stops the walk. Example:
    // right edge 804 with restore then close, each 18 wide, puts close at 786..804 and restore at
    // 768..786.
    int right = m_rcMenuBar.right;
    for (int i = (int)bar->m_arrItems.size() - 1; i >= 0; --i)
    {
        CQTKSkinPopupMenuItem* item = bar->m_arrItems[(size_t)i];
        MENUITEMINFOW info;
        item->GetInfo(MIIM_FTYPE | MIIM_ID, &info);
        if (!((info.fType & MFT_RIGHTJUSTIFY) || IsMdiSystemButton(info.wID)) || item->m_rc.top != lastTop)
            break;
        const int width = item->m_rc.right - item->m_rc.left;
        ::OffsetRect(&item->m_rc, right - item->m_rc.right, 0);
        right -= width;
    }
    // 6.
    m_rcMenuBar.bottom = lastTop + h + 1;
}

// --- painting ------------------------------------------------------------------------------------

void CQTKSkinObjectApplicationFrame::DrawNonClientArea(CDC* pDC)
{
    // Nothing is drawn while m_nSuspendCount is raised, which the MDI client does around a child's
    // WM_NCCALCSIZE. The bar is painted before the frame's own parts.
    if (m_nSuspendCount > 0 || !pDC)
        return;
    if (!::IsRectEmpty(&m_rcMenuBar))
        DrawMenuBar(pDC);
    CQTKSkinObjectFrame::DrawNonClientArea(pDC);
}

void CQTKSkinObjectApplicationFrame::DrawMenuBar(CDC* pDC)
{
    CQTKSkinPopupMenu* bar = m_pMenuBar;
    const RECT r = m_rcMenuBar;
    CQTKBufferDC buffer(pDC->GetSafeHdc(), r);
    HDC dc = buffer.GetSafeHdc();
    // 1.
    SkinFillRect(dc, r.left, r.top, r.right - r.left, r.bottom - r.top - 1, GetColor(COLOR_BTNFACE));
    SkinFillRect(dc, r.left, r.bottom - 1, r.right - r.left, 1, GetColor(COLOR_WINDOW));
    // 2.
    CQTKSkinManagerMetrics* metrics = GetMetrics();
    HFONT font = metrics ? (HFONT)metrics->m_fntMenu : nullptr;
    if (!font)
        font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    HGDIOBJ oldFont = ::SelectObject(dc, font);
    ::SetBkMode(dc, TRANSPARENT);
    // 3.
    const int count = bar->GetItemCount();
    const BOOL systemBar = bar->m_bSystemMenu;
    // This is null without a manager, and the MDI buttons are then left undrawn.
    CQTKSkinManagerClass* window = m_pSkinManager ? m_pSkinManager->GetSkinClass(this, L"WINDOW") : nullptr;
    // 4.
    for (int i = 0; i < count; ++i)
    {
        CQTKSkinPopupMenuItem* item = bar->m_arrItems[(size_t)i];
        RECT rc = item->m_rc;
        MENUITEMINFOW info;
        item->GetInfo(MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_DATA | (IsOldSystem() ? 0 : MIIM_BITMAP), &info);
        // Items of a lent system menu are never shown as disabled.
        const BOOL disabled = !systemBar && (info.fState & (MFS_GRAYED | MFS_DISABLED));
        const BOOL selected = i == bar->m_nSelected;
        if (IsMdiChildIcon(info))
        {
            // The item data holds the child's window handle, which is checked with IsWindow before
            // its icon is fetched.
            HWND child = reinterpret_cast<HWND>(info.dwItemData);
            if (child && ::IsWindow(child))
                if (HICON icon = GetWindowSmallIcon(child))
                {
                    FrameMetrics* frame = FrameMetricsInstance();
                    // The icon size falls back to 16 by 16 without frame metrics and is unscaled.
                    // The icon is centred with offsets scaled from 8, half of 16.
                    SIZE size = {frame ? frame->cxSmallIcon : 16, frame ? frame->cySmallIcon : 16};
                    DpiScalerInstance()->UnscalePoint(size);
                    ::DrawIconEx(dc, (rc.left + rc.right) / 2 - DpiScaleHorizontal(8),
                                 (rc.top + rc.bottom) / 2 - DpiScaleVertical(8), icon, size.cx, size.cy, 0, nullptr,
                                 DI_NORMAL);
                }
        }
        else if (info.fType & MFT_SEPARATOR)
        {
        }
        else if (IsMdiSystemButton(info.wID))
        {
            // The part is restore, minimize, or close for the remaining ID. For the state,
            // disabled takes precedence over selected.
            const int part = info.wID == SC_RESTORE   ? kPartMdiRestoreButton
                             : info.wID == SC_MINIMIZE ? kPartMdiMinButton
                                                       : kPartMdiCloseButton;
            if (window)
                window->DrawThemeBackground(dc, part, disabled ? 4 : selected ? 2 : 1, &rc);
        }
        else
        {
            // Only text items show a highlighted background when selected.
            if (selected)
                SkinFillRect(dc, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, GetColor(COLOR_HIGHLIGHT));
            ::SetTextColor(dc, GetColor(disabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
            const CString text = item->GetText();
            SkinDrawText(dc, text.GetString(), text.GetLength(), &rc,
                         DT_CENTER | DT_VCENTER | DT_SINGLELINE | g_nQTKDrawTextRTLFlags, nullptr);
        }
    }
    ::SelectObject(dc, oldFont);
}

// --- hit testing and hot tracking ------------------------------------------------------------------

int CQTKSkinObjectApplicationFrame::HitTest(int x, int y)
{
    // The screen point is converted to the frame offsets that m_rcMenuBar uses. The bar is clipped
    // to the window inside its borders, so a bar wider than a shrunken window does not claim the
    // border.
    if (!::IsRectEmpty(&m_rcMenuBar))
    {
        POINT p = {x, y};
        ScreenPointToFrameOffset(m_hWnd, p);
        RECT window = {};
        ::GetWindowRect(m_hWnd, &window);
        RECT inside = {m_rcBorders.left, m_rcBorders.top, (window.right - window.left) - m_rcBorders.right,
                       (window.bottom - window.top) - m_rcBorders.bottom};
        RECT bar = {};
        ::IntersectRect(&bar, &m_rcMenuBar, &inside);
        // The bar's first pixel row belongs to the frame above it.
        bar.top += 1;
        if (::PtInRect(&bar, p))
            return HTMENU;
    }
    return CQTKSkinObjectFrame::HitTest(x, y);
}

// Step 1 lets the frame handle the move first. Only when the frame declines and a bar exists does
// hot tracking run, and then the move is always claimed.
BOOL CQTKSkinObjectApplicationFrame::HandleNcMouseMove(int x, int y)
{
    // 1.
    if (CQTKSkinObjectFrame::HandleNcMouseMove(x, y))
        return TRUE;
    if (::IsRectEmpty(&m_rcMenuBar))
        return FALSE;
    // 2.
    int hot = -1;
    // A position of (-1,-1) counts as no position and clears the hot item.
    if (!(x == -1 && y == -1))
    {
        const POINT p = ScreenToFrame(POINT{x, y});
        // The point must lie in the bar and also hit-test as HTMENU. The clipped border and the
        // bar's first pixel row are therefore excluded, as in HitTest.
        if (::PtInRect(&m_rcMenuBar, p) &&
            ::SendMessageW(m_hWnd, WM_NCHITTEST, 0, MAKELPARAM((short)x, (short)y)) == HTMENU)
        {
            const int count = m_pMenuBar->GetItemCount();
            for (int i = 0; i < count; ++i)
                if (::PtInRect(&m_pMenuBar->m_arrItems[(size_t)i]->m_rc, p))
                {
                    hot = i;
                    break;
                }
        }
    }
    // 3.
    if (hot != m_pMenuBar->m_nSelected)
    {
        // Only a change of hot item repaints, drawing the bar straight onto the window DC. When
        // the client area has no height, the rest of the frame is redrawn too. The 50 ms timer
        // runs only while an item is hot.
        m_pMenuBar->m_nSelected = hot;
        WindowDC dc(m_hWnd);
        if (dc.get())
        {
            DrawMenuBar(dc.get());
            RECT client = {};
            ::GetClientRect(m_hWnd, &client);
            if (client.bottom - client.top <= 0)
                CQTKSkinObjectFrame::DrawNonClientArea(dc.get());
        }
        if (hot == -1)
            ::KillTimer(m_hWnd, QTK_FRAME_TIMER_HOT);
        else
            ::SetTimer(m_hWnd, QTK_FRAME_TIMER_HOT, 50, &FrameTimerProc);
    }
    // 4.
    return TRUE;
}

// --- keyboard and mouse access -------------------------------------------------------------------

CQTKSkinMenuTracker* CQTKSkinObjectApplicationFrame::BeginMenuBarTracking()
{
    // Without a menu, the system menu is lent to the bar with close as its default item.
    // ClearMenuBar leaves the bar alone while m_pTracker is set.
    CQTKSkinPopupMenu* bar = m_pMenuBar;
    if (!bar->m_hMenu)
    {
        HMENU system = ::GetSystemMenu(m_hWnd, FALSE);
        if (!system)
            return nullptr;
        ::SetMenuDefaultItem(system, SC_CLOSE, FALSE);
        bar->m_hMenu = system;
        bar->m_bSystemMenu = TRUE;
        bar->m_hWnd = m_hWnd;
        bar->m_hWndOwner = m_hWnd;
        bar->LayoutSystemMenuBar();
    }
    // The caller deletes the returned tracker; until then the bar's m_pTracker points to it.
    CQTKSkinMenuTracker* tracker = new CQTKSkinMenuTracker(m_hWnd);
    bar->m_pTracker = tracker;
    tracker->BeginTracking(bar);
    return tracker;
}

BOOL CQTKSkinObjectApplicationFrame::HandleSysCommand(UINT command, LPARAM lParam)
{
    // Without the menus option every command goes to the frame. The low four bits of a system
    // command are masked off before comparing.
    if (!(GetApplyOptions() & QTK_SKIN_APPLY_MENUS))
        return CQTKSkinObjectFrame::HandleSysCommand(command, lParam);
    const UINT code = command & 0xFFF0;
    if (code == SC_DEFAULT)
        return TRUE;
    if (code == SC_MOUSEMENU)
    {
        // A mouse command starts tracking, runs the tracker's loop with lParam, then deletes the
        // tracker. TRUE is returned even when no tracker could be made.
        CQTKSkinMenuTracker* tracker = BeginMenuBarTracking();
        if (!tracker)
            return TRUE;
        tracker->RunLoop(lParam);
        delete tracker;
        return TRUE;
    }
    // Commands other than the keyboard menu return FALSE and are left to the caller.
    if (code != SC_KEYMENU)
        return FALSE;
    // With no tracker the frame handles the key, yet TRUE is still returned. A held mouse button
    // or a failed start also ends here.
    CQTKSkinMenuTracker* tracker = BeginMenuBarTracking();
    if (!tracker)
    {
        CQTKSkinObjectFrame::HandleSysCommand(command, lParam);
        return TRUE;
    }
    if (::GetAsyncKeyState(VK_LBUTTON) < 0 || ::GetAsyncKeyState(VK_RBUTTON) < 0 || !tracker->StartTracking(TRUE))
    {
        delete tracker;
        return TRUE;
    }
    tracker->m_bTracking = TRUE;
    // The low word of lParam is the character typed with Alt; zero (Alt alone) selects the first
    // item.
    const UINT character = (UINT)(lParam & 0xFFFF);
    const BOOL child = (::GetWindowLongW(m_hWnd, GWL_STYLE) & WS_CHILD) != 0;
    if (character == L' ' || (character == L'-' && child))
    {
        // The system menu: Alt+Space, or Alt+Minus in an MDI child.
        CQTKSkinPopupMenu* top = tracker->m_pTopMenu;
        // If the top menu is not the system menu and there is no alternate top, there is no system
        // menu to open and tracking ends. Otherwise the top switches to the system menu, and its
        // first item is selected and opened.
        if (!tracker->m_pAlternateTop && !top->m_bSystemMenu)
        {
            tracker->EndMenu();
            delete tracker;
            return TRUE;
        }
        tracker->CloseSubmenu(top);
        if (!top->m_bSystemMenu)
            tracker->SwitchTopMenu();
        top = tracker->m_pTopMenu;
        tracker->SelectItem(top, 0);
        tracker->ShowSubmenu(top);
        top->m_bCloseOnRelease = FALSE;
    }
    else if (character)
    {
        // The typed character picks the matching item. If nothing is selected afterwards, or the
        // tracker is already ending, tracking stops without a loop.
        tracker->HandleChar(tracker->m_pTopMenu, character);
        if (!tracker->m_pTopMenu || tracker->m_pTopMenu->m_nSelected < 0 || tracker->m_bEnding)
        {
            tracker->EndMenu();
            delete tracker;
            return TRUE;
        }
    }
    else
        tracker->SelectItem(tracker->m_pTopMenu, 0);
    tracker->RunLoop(character);
    delete tracker;
    return TRUE;
}

LRESULT CQTKSkinObjectApplicationFrame::OnContextMenu(WPARAM wParam, LPARAM lParam)
{
    // wParam is the window that was clicked; only a null handle or this frame takes the skinned
    // path. The screen position in lParam is hit-tested again to find which part was clicked.
    HWND target = reinterpret_cast<HWND>(wParam);
    if (!(GetApplyOptions() & QTK_SKIN_APPLY_MENUS) || (target && target != m_hWnd))
        return Default();
    const int x = (short)LOWORD(lParam), y = (short)HIWORD(lParam);
    const LRESULT hit = ::SendMessageW(m_hWnd, WM_NCHITTEST, 0, lParam);
    switch (hit)
    {
    case HTCAPTION:
    case HTSYSMENU:
    case HTMINBUTTON:
    case HTMAXBUTTON:
    case HTCLOSE:
    {
        HMENU system = ::GetSystemMenu(m_hWnd, FALSE);
        if (!system)
            return 0;
        // The default item follows the click: close on the system-menu icon, restore on a
        // minimized or maximized window, otherwise maximize.
        UINT item = SC_MAXIMIZE;
        if (hit == HTSYSMENU)
            item = SC_CLOSE;
        else if (::GetWindowLongW(m_hWnd, GWL_STYLE) & (WS_MINIMIZE | WS_MAXIMIZE))
            item = SC_RESTORE;
        ::SetMenuDefaultItem(system, item, FALSE);
        // A tracker on the stack shows the system menu at the click as a window menu.
        CQTKSkinMenuTracker tracker(m_hWnd);
        tracker.TrackPopupMenu(system, TPM_RIGHTBUTTON | QTK_TPM_WINDOWMENU, x, y, m_hWnd, nullptr);
        return 0;
    }
    // A right click on the menu bar shows no menu at all.
    case HTMENU:
        return 0;
    default:
        return Default();
    }
}
