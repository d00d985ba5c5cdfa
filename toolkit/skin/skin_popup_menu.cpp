/*
 * Lays out and paints a skinned popup menu in a window of its own class, reading the items
 * straight from an HMENU by position. Each CQTKSkinPopupMenuItem holds a position, the menu handle
 * and a rectangle. CQTKSkinPopupMenu rebuilds its item list when the menu's item count changes and
 * measures the items into columns (MeasureItems). CalcSize sizes the window against the work area
 * at the cursor. A single overflowing column scrolls by shifting the item rectangles under two
 * scroll buttons, whose hover starts timers on the popup window. Painting reads the rectangles,
 * gutter and column width that measurement sets, and passes owner-drawn items to the owner window
 * through WM_MEASUREITEM and WM_DRAWITEM.
 */
#include "toolkit/skin/skin_popup_menu.h"

#include <algorithm>
#include <climits>

#include "platform/winapp.h"
#include "toolkit/base/aux_data.h"
#include "toolkit/base/buffer_dc.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/draw_helpers.h"
#include "toolkit/base/module_handles.h"
#include "toolkit/base/primitive_symbols.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/skin/skin_class.h"
#include "toolkit/skin/skin_draw_tools.h"
#include "toolkit/skin/skin_manager.h"
#include "toolkit/skin/skin_menu_tracker.h"
#include "toolkit/skin/skin_metrics.h"
#include "toolkit/skin/skin_part_ids.h"
#include "toolkit/skin/skin_schema.h"

// The window class that CreatePopupWindow registers and creates popups with.
const wchar_t QTK_SKIN_MENU_CLASS[] = L"QTKSkinManagerMenu";

namespace
{
// MENU class parts and the property that marks a themed popup.
enum
{
    // Part ids of the MENU skin class, passed to DrawThemeBackground and GetThemeInt.
    kPartPopupBackground = 9,
    kPartPopupBorders = 10,
    kPartPopupCheck = 11,
    kPartPopupCheckBackground = 12,
    kPartPopupGutter = 13,
    kPartPopupItem = 14,
    kPartPopupSeparator = 15,
    kPartPopupSubmenu = 16,
    kPartSystemClose = 17,
    kPartSystemMaximize = 18,
    kPartSystemMinimize = 19,
    kPartSystemRestore = 20,
};

// Symbols of the toolkit's primitive drawer.
const QTKPrimitiveSymbol kSymbolMinimize = 'A', kSymbolMaximize = 'B', kSymbolRestore = 'C', kSymbolClose = 'E',
                         kSymbolCheck = 'G', kSymbolSubmenu = 'K', kSymbolScrollUp = 'L', kSymbolScrollDown = 'M';

int H(int n)
{
    return DpiScaleHorizontal(n);
}

int V(int n)
{
    return DpiScaleVertical(n);
}

BOOL IsRealBitmap(HBITMAP bitmap)
{
    // Values at or below 0xFFFF are treated as the small predefined HBMMENU_* markers that
    // DrawItemCheck tests for, not as bitmaps, so they are never passed to GetObject.
    return reinterpret_cast<UINT_PTR>(bitmap) > 0xFFFF;
}

BOOL IsOldSystem()
{
    // On these systems item bitmaps (MIIM_BITMAP) are neither requested nor drawn.
    OsVersionChecker* os = OsVersionInstance();
    return os && (os->IsWin95() || os->IsNT4());
}

// A bold copy of a font for the scope.
class BoldFont
{
public:
    // Only a font whose LOGFONT can be read gets a bold copy. A null font leaves get() null, which
    // callers take to mean the item is not a default item.
    explicit BoldFont(HFONT font) : m_font(nullptr)
    {
        LOGFONTW lf = {};
        if (font && ::GetObjectW(font, sizeof(lf), &lf) == (int)sizeof(lf))
        {
            lf.lfWeight = FW_BOLD;
            m_font = ::CreateFontIndirectW(&lf);
        }
    }
    // The copy is deleted at scope end, so callers select the menu font back into the DC before
    // then, and a font is never deleted while selected.
    ~BoldFont()
    {
        if (m_font)
            ::DeleteObject(m_font);
    }
    // Copying is disabled so the font is deleted exactly once.
    BoldFont(const BoldFont&) = delete;
    BoldFont& operator=(const BoldFont&) = delete;
    HFONT get() const { return m_font; }

private:
    HFONT m_font;
};

void FillSolid(HDC dc, const RECT& rect, COLORREF color)
{
    SkinFillRect(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, color);
}

void PaintSymbolIn(HDC dc, QTKPrimitiveSymbol symbol, const RECT& rect, COLORREF color)
{
    if (CQTKPrimitiveDrawer* drawer = PrimitiveDrawerInstance())
        drawer->PaintSymbol(dc, symbol, rect, color);
}

// A box of the given size centred in a rectangle.
RECT CentredBox(const RECT& rect, int cx, int cy)
{
    // Example: a 16x16 box in a 100x22 rectangle at the origin starts at (42, 3).
    const int x = (rect.left + rect.right - cx) / 2, y = (rect.top + rect.bottom - cy) / 2;
    return RECT{x, y, x + cx, y + cy};
}

// Copies a bitmap onto the DC with SRCAND: a monochrome bitmap takes black text and a white
// background, so only its dark pixels mark the item.
void BlitAnd(HDC dc, HBITMAP bitmap, int x, int y, int cx, int cy)
{
    HDC memory = ::CreateCompatibleDC(dc);
    if (!memory)
        return;
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    // Text and background colours set how a monochrome source maps to colour; both are restored
    // after the blit.
    const COLORREF text = ::SetTextColor(dc, RGB(0, 0, 0));
    const COLORREF back = ::SetBkColor(dc, RGB(255, 255, 255));
    ::BitBlt(dc, x, y, cx, cy, memory, 0, 0, SRCAND);
    ::SetTextColor(dc, text);
    ::SetBkColor(dc, back);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
}
// An owner's answer to WM_MEASUREITEM is any 32-bit value, and "negative" means "as large as it
// gets". Item sizes are held at 2^24 pixels (far beyond any screen and inside the coordinate range
// drawing accepts) and the running positions at 2^30, so that the sums of the layout (positions
// plus sizes, sizes plus margins) cannot wrap.
const long long kMaxMenuItemExtent = 1LL << 24;
const long long kMaxMenuCoordinate = 1LL << 30;

int MenuItemExtent(long long value)
{
    // A negative answer becomes the maximum extent, and larger ones are cut to it. Example: an
    // owner width of 2147483647 plus the 12-pixel margin becomes 16777216.
    return (int)(value < 0 ? kMaxMenuItemExtent : std::min(value, kMaxMenuItemExtent));
}

int MenuCoordinate(long long value)
{
    // Clamps to plus or minus 2^30 both ways, so adding an extent of at most 2^24 to a clamped
    // position still fits in an int.
    return (int)std::max(-kMaxMenuCoordinate, std::min(value, kMaxMenuCoordinate));
}

} // namespace

// --- items ---------------------------------------------------------------------------------------

CQTKSkinPopupMenuItem::CQTKSkinPopupMenuItem(int position, HMENU menu, CQTKSkinPopupMenu* owner)
    : m_rc(), m_nPosition(std::max(position, 0)), m_hMenu(menu), m_pOwner(owner), m_pPopup(nullptr)
{
}

// Reads the item by position with only the requested fields marked. The structure is zeroed first,
// so any field the call does not fill reads as zero, and the call fails when there is no menu.
BOOL CQTKSkinPopupMenuItem::GetInfo(UINT mask, MENUITEMINFOW* info) const
{
    memset(info, 0, sizeof(*info));
    info->cbSize = sizeof(*info);
    info->fMask = mask;
    return m_hMenu && ::GetMenuItemInfoW(m_hMenu, (UINT)m_nPosition, TRUE, info);
}

CString CQTKSkinPopupMenuItem::GetText() const
{
    // Text longer than 256 characters is cut to the buffer; an empty or unreadable item gives an
    // empty string.
    wchar_t text[257] = {};
    if (!m_hMenu || ::GetMenuStringW(m_hMenu, (UINT)m_nPosition, text, 257, MF_BYPOSITION) <= 0)
        return CString();
    return CString(text);
}

HMENU CQTKSkinPopupMenuItem::GetSubMenu() const
{
    // A system-menu bar has one synthetic item, and that item's submenu is the bar's own menu.
    if (m_pOwner && m_pOwner->m_bMenuBar && m_pOwner->m_bSystemMenu)
        return m_pOwner->m_hMenu;
    return m_hMenu ? ::GetSubMenu(m_hMenu, m_nPosition) : nullptr;
}

BOOL CQTKSkinPopupMenuItem::IsEnabled() const
{
    // The synthetic system-menu item is always enabled; an item whose state cannot be read counts
    // as disabled.
    if (m_pOwner && m_pOwner->m_bMenuBar && m_pOwner->m_bSystemMenu)
        return TRUE;
    MENUITEMINFOW info;
    if (!GetInfo(MIIM_STATE, &info))
        return FALSE;
    return (info.fState & (MFS_GRAYED | MFS_DISABLED)) == 0;
}

HBITMAP CQTKSkinPopupMenuItem::GetItemBitmap() const
{
    if (IsOldSystem())
        return nullptr;
    MENUITEMINFOW info;
    return GetInfo(MIIM_BITMAP, &info) ? info.hbmpItem : nullptr;
}

// --- scroll buttons ------------------------------------------------------------------------------

CQTKSkinPopupMenuScrollButton::CQTKSkinPopupMenuScrollButton(CWnd* owner, UINT_PTR id)
    : m_nId(id), m_nTimer(0), m_rc(), m_pOwner(owner)
{
}

BOOL CQTKSkinPopupMenuScrollButton::TrackHover(POINT point)
{
    // Entering the button starts a 200 ms timer, and a timer that is already running is kept;
    // leaving stops it. An empty rectangle, as for a hidden button, never counts as a hit.
    if (!::IsRectEmpty(&m_rc) && ::PtInRect(&m_rc, point))
    {
        if (!m_nTimer && m_pOwner && m_pOwner->m_hWnd)
            m_nTimer = ::SetTimer(m_pOwner->m_hWnd, m_nId, 200, nullptr);
        return TRUE;
    }
    StopTimer();
    return FALSE;
}

void CQTKSkinPopupMenuScrollButton::StopTimer()
{
    if (m_nTimer)
    {
        // The timer id is cleared even when the window is already gone, so the next hover starts a
        // fresh timer.
        if (m_pOwner && m_pOwner->m_hWnd && ::IsWindow(m_pOwner->m_hWnd))
            ::KillTimer(m_pOwner->m_hWnd, m_nTimer);
        m_nTimer = 0;
    }
}

// --- the popup -----------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CQTKSkinPopupMenu, CWnd)
    ON_MESSAGE(WM_PAINT, OnPaintMsg)
END_MESSAGE_MAP()

CQTKSkinPopupMenu::CQTKSkinPopupMenu()
    : m_hMenu(nullptr), m_nSelected(-1), m_nOpenIndex(-1), m_bMenuBar(FALSE), m_bSystemMenu(FALSE),
      m_bCloseOnRelease(FALSE), m_bAutoOpen(FALSE), m_bCancelParentClose(FALSE), m_bPopupAnnounced(FALSE),
      m_bOpensLeft(FALSE), m_hWndOwner(nullptr), m_nColumnWidth(0), m_nGutter(0), m_nContentHeight(0),
      m_pTracker(nullptr), m_nCloseTimer(0), m_nOpenTimer(0), m_pChild(nullptr), m_pParent(nullptr),
      m_nMarginLeft(H(3)), m_nMarginTop(V(3)), m_nMarginRight(H(3)), m_nMarginBottom(V(3)), m_bScrolling(FALSE),
      m_nFirstVisible(0), m_nLastVisible(0), m_btnScrollUp(this, QTK_MENU_TIMER_SCROLLUP),
      m_btnScrollDown(this, QTK_MENU_TIMER_SCROLLDOWN)
{
}

CQTKSkinPopupMenu::~CQTKSkinPopupMenu()
{
    // Items belong to the popup and are freed here. The scroll timers stop while the window handle
    // is still set.
    RemoveAllItems();
    m_btnScrollUp.StopTimer();
    m_btnScrollDown.StopTimer();
    // A bar borrows its frame's handle and must not destroy it; a popup's own window goes with
    // the class library's destructor.
    if (m_bMenuBar && CWnd::FromHandlePermanent(m_hWnd) != this)
        m_hWnd = nullptr;
}

int CQTKSkinPopupMenu::GetItemCount()
{
    // A system-menu bar always has exactly one item. Otherwise the count comes from the menu, and
    // an error or a missing menu counts as zero. A count that differs from the list rebuilds it,
    // which replaces every item object.
    int count = 1;
    if (!(m_bMenuBar && m_bSystemMenu))
        count = m_hMenu ? std::max(::GetMenuItemCount(m_hMenu), 0) : 0;
    if (count != (int)m_arrItems.size())
        RebuildItems();
    return (int)m_arrItems.size();
}

CQTKSkinPopupMenuItem* CQTKSkinPopupMenu::GetItem(int index)
{
    const int count = GetItemCount();
    // Indexes out of range, including -1 for no selection, give null.
    return index >= 0 && index < count ? m_arrItems[(size_t)index] : nullptr;
}

CString CQTKSkinPopupMenu::GetItemText(int position)
{
    wchar_t text[257] = {};
    if (!m_hMenu || ::GetMenuStringW(m_hMenu, (UINT)position, text, 257, MF_BYPOSITION) <= 0)
        return CString();
    return CString(text);
}

int CQTKSkinPopupMenu::GetColumnCount()
{
    const int count = GetItemCount();
    // Each item carrying a menu break or a bar break adds a column to the first one.
    int columns = 1;
    for (int i = 0; i < count; ++i)
    {
        MENUITEMINFOW info;
        if (m_arrItems[(size_t)i]->GetInfo(MIIM_FTYPE, &info) && (info.fType & (MFT_MENUBREAK | MFT_MENUBARBREAK)))
            ++columns;
    }
    return columns;
}

void CQTKSkinPopupMenu::RemoveAllItems()
{
    for (CQTKSkinPopupMenuItem* item : m_arrItems)
        delete item;
    m_arrItems.clear();
}

void CQTKSkinPopupMenu::RebuildItems()
{
    // Every item object is deleted and recreated with empty rectangles, so pointers to items do
    // not survive a rebuild.
    RemoveAllItems();
    int count = 1;
    if (!(m_bMenuBar && m_bSystemMenu))
        count = m_hMenu ? std::max(::GetMenuItemCount(m_hMenu), 0) : 0;
    for (int i = 0; i < count; ++i)
        m_arrItems.push_back(new CQTKSkinPopupMenuItem(i, m_hMenu, this));
}

BOOL CQTKSkinPopupMenu::CreatePopupWindow(HWND owner)
{
    HINSTANCE instance = AfxGetInstanceHandle();
    if (!instance)
        instance = ::GetModuleHandleW(nullptr);
    // CS_SAVEBITS asks the system to restore the pixels the popup covered when it goes away.
    RegisterToolkitWindowClass(instance, QTK_SKIN_MENU_CLASS, CS_SAVEBITS | CS_DBLCLKS, nullptr, nullptr);
    DWORD exStyle = WS_EX_TOOLWINDOW;
    // An owner with right-to-left layout or right alignment gives the popup a mirrored layout.
    if (owner && (::GetWindowLongW(owner, GWL_EXSTYLE) & (WS_EX_LAYOUTRTL | WS_EX_RIGHT)))
        exStyle |= WS_EX_LAYOUTRTL;
    HWND hwnd = ::CreateWindowExW(exStyle, QTK_SKIN_MENU_CLASS, nullptr, WS_POPUP, 0, 0, 100, 100, owner, nullptr,
                                  instance, nullptr);
    if (!hwnd)
        return FALSE;
    // The window is attached to this object for its message map. If attaching fails the window is
    // destroyed, so no unowned popup remains.
    if (!SubclassWindow(hwnd))
    {
        ::DestroyWindow(hwnd);
        return FALSE;
    }
    return TRUE;
}

CQTKSkinManagerMetrics* CQTKSkinPopupMenu::GetMetrics()
{
    // The tracker's metrics take precedence over the global manager's. With neither, callers fall
    // back to system colours and the default GUI font.
    if (m_pTracker)
        return m_pTracker->GetMetrics();
    CQTKSkinManager* manager = SkinManagerInstanceOrNull();
    return manager ? manager->GetSkinMetrics() : nullptr;
}

COLORREF CQTKSkinPopupMenu::GetColor(int index)
{
    if (CQTKSkinManagerMetrics* metrics = GetMetrics())
        return metrics->GetColor(index);
    return ::GetSysColor(index);
}

CQTKSkinManagerClass* CQTKSkinPopupMenu::GetMenuClass()
{
    CQTKSkinManager* manager = SkinManagerInstanceOrNull();
    if (!manager)
        return nullptr;
    return manager->GetSkinClass(m_hWndOwner ? manager->FindSkinObject(m_hWndOwner) : nullptr, L"MENU");
}

HFONT CQTKSkinPopupMenu::GetMenuFont()
{
    if (CQTKSkinManagerMetrics* metrics = GetMetrics())
        if (HFONT font = metrics->m_fntMenu)
            return font;
    return static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

BOOL CQTKSkinPopupMenu::IsThemed()
{
    CQTKSkinManagerClass* menuClass = GetMenuClass();
    // A popup is themed only if the MENU class gives the background part a non-zero border size
    // and no item is owner-drawn; one owner-drawn item makes the whole popup plain.
    if (!menuClass || menuClass->GetThemeInt(kPartPopupBackground, 0, QTK_PART_BORDERSIZE, 0) == 0)
        return FALSE;
    const int count = GetItemCount();
    for (int i = 0; i < count; ++i)
    {
        MENUITEMINFOW info;
        if (m_arrItems[(size_t)i]->GetInfo(MIIM_FTYPE, &info) && (info.fType & MFT_OWNERDRAW))
            return FALSE;
    }
    return TRUE;
}

// --- measurement and size ------------------------------------------------------------------------

void CQTKSkinPopupMenu::MeasureItems(HDC dc)
{
    const BOOL themed = IsThemed();
    // Items are stacked from the top-left margin, and each break starts a new column. The gutter
    // (the area left of the text) starts at 33 or 17 scaled pixels and grows to fit the widest
    // item bitmap.
    m_nGutter = H(themed ? 33 : 17);
    int x = m_nMarginLeft, y = m_nMarginTop;
    m_nColumnWidth = 0;
    int columnStart = 0;
    const int count = GetItemCount();
    HFONT menuFont = GetMenuFont();
    const BOOL oldSystem = IsOldSystem();
    for (int j = 0; j < count; ++j)
    {
        CQTKSkinPopupMenuItem* item = m_arrItems[(size_t)j];
        MENUITEMINFOW info;
        item->GetInfo(MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_DATA | (oldSystem ? 0 : MIIM_BITMAP), &info);
        const BOOL ownerDraw = (info.fType & MFT_OWNERDRAW) != 0;
        const BOOL separator = (info.fType & MFT_SEPARATOR) != 0;
        BITMAP bm = {};
        const BOOL hasBitmap = !ownerDraw && !separator && !oldSystem && IsRealBitmap(info.hbmpItem) &&
                               ::GetObjectW(info.hbmpItem, sizeof(bm), &bm) == (int)sizeof(bm);
        // 1. A real item bitmap widens the gutter.
        if (hasBitmap)
        {
            // Example: themed at 100% with a 32-wide bitmap, 4 + 8 + 32 = 44 is at least 33, so
            // the gutter becomes 44.
            const int extra = themed ? H(3) + H(5) : 0;
            if (H(4) + extra + bm.bmWidth >= m_nGutter)
                m_nGutter = H(4) + extra + bm.bmWidth;
        }
        // 2.
        int w = 0, h = 0;
        const CString text = item->GetText();
        if (ownerDraw)
        {
            // 3.
            SIZE space = {};
            ::GetTextExtentPoint32W(dc, L" ", 1, &space);
            MEASUREITEMSTRUCT mis = {};
            mis.CtlType = ODT_MENU;
            mis.CtlID = 0;
            mis.itemID = info.wID;
            mis.itemWidth = 0;
            mis.itemHeight = (UINT)space.cy;
            mis.itemData = info.dwItemData;
            // The owner's WM_MEASUREITEM answer sizes the item. The height starts at the height of
            // a space in the menu font, and 12 pixels are added to the owner's width.
            if (m_hWndOwner && ::SendMessageW(m_hWndOwner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis)))
            {
                const int answeredWidth = (int)mis.itemWidth;
                // A width of 0x80000000 or more reads as negative here and becomes the 2^24
                // maximum.
                w = MenuItemExtent(answeredWidth < 0 ? -1 : (long long)H(12) + answeredWidth);
                h = MenuItemExtent((int)mis.itemHeight);
            }
            else
            {
                // With no owner, or an owner that does not handle the message, the item is
                // measured as text with themed padding and a minimum height.
                SIZE extent = {};
                ::GetTextExtentPoint32W(dc, text.GetString(), text.GetLength(), &extent);
                w = H(55) + m_nGutter + extent.cx;
                h = extent.cy;
                if (V(20) >= h)
                    h = V(20);
                if (separator)
                    h = V(themed ? 6 : 9);
            }
        }
        else if (separator)
        {
            // 4.
            h = V(themed ? 6 : 9);
            w = 0;
        }
        else
        {
            // 5.
            BoldFont bold((info.fState & MFS_DEFAULT) ? menuFont : nullptr);
            if (bold.get())
                ::SelectObject(dc, bold.get());
            CString label = text;
            const int tab = label.Find(L'\t');
            // The text after a tab is the accelerator, and its width adds to the label's. Then 55
            // (themed) or 44 scaled pixels of padding and the gutter are added.
            if (tab >= 0)
            {
                const CString accelerator = label.Mid(tab + 1);
                SIZE extent = {};
                ::GetTextExtentPoint32W(dc, accelerator.GetString(), accelerator.GetLength(), &extent);
                w = extent.cx;
                label = label.Left(tab);
            }
            SIZE extent = {};
            ::GetTextExtentPoint32W(dc, label.GetString(), label.GetLength(), &extent);
            h = extent.cy;
            if (themed)
            {
                // Example: themed at 100% with gutter 33, a 60-pixel label and a 30-pixel
                // accelerator give 30 + 55 + 33 + 60 = 178.
                w += H(55) + m_nGutter + extent.cx;
                if (V(22) >= h)
                    h = V(22);
            }
            else
            {
                w += H(44) + m_nGutter + extent.cx;
                if (V(17) >= h)
                    h = V(17);
            }
            ::SelectObject(dc, menuFont);
        }
        // 6. A column break lays out the column so far.
        if ((info.fType & (MFT_MENUBREAK | MFT_MENUBARBREAK)) && j != columnStart)
        {
            // The finished column's items are widened to its widest item. The next column starts 4
            // pixels to the right, back at the top margin. A break on the column's first item
            // starts no further column.
            for (int k = columnStart; k < j; ++k)
                m_arrItems[(size_t)k]->m_rc.right =
                    MenuCoordinate((long long)m_arrItems[(size_t)k]->m_rc.left + m_nColumnWidth);
            x = MenuCoordinate((long long)x + H(4) + m_nColumnWidth);
            y = m_nMarginTop;
            m_nColumnWidth = 0;
            columnStart = j;
        }
        // 7.
        if (hasBitmap && V(4) + bm.bmHeight >= h)
            h = V(4) + bm.bmHeight;
        // 8.
        m_nColumnWidth = std::max(m_nColumnWidth, w);
        // Items are stacked without gaps: each item's top is the previous item's bottom.
        item->m_rc = RECT{x, y, MenuCoordinate((long long)x + w), MenuCoordinate((long long)y + h)};
        y = item->m_rc.bottom;
    }
    // The last column is widened the same way, so every item ends at its column's right edge.
    for (int k = columnStart; k < count; ++k)
        m_arrItems[(size_t)k]->m_rc.right = MenuCoordinate((long long)m_arrItems[(size_t)k]->m_rc.left + m_nColumnWidth);
}

int CQTKSkinPopupMenu::GetColumnHeight(int limit)
{
    const int count = GetItemCount();
    // Returns the tallest column. Each column's sum stops at the first item that would reach the
    // limit, and the rest of that column is skipped until the next break. Example: limit 100 with
    // items of 40, 40 and 40 gives 80, since 100 - 80 is not more than 40.
    int best = 0, sum = 0;
    BOOL full = FALSE;
    for (int i = 0; i < count; ++i)
    {
        CQTKSkinPopupMenuItem* item = m_arrItems[(size_t)i];
        MENUITEMINFOW info;
        if (i > 0 && item->GetInfo(MIIM_FTYPE, &info) && (info.fType & (MFT_MENUBREAK | MFT_MENUBARBREAK)))
        {
            best = std::max(best, sum);
            sum = 0;
            full = FALSE;
        }
        if (full)
            continue;
        const int h = item->m_rc.bottom - item->m_rc.top;
        // Computed in 64 bits: an owner-drawn height may be INT_MAX.
        if ((long long)limit - sum > h)
            sum += h;
        else
            full = TRUE;
    }
    return std::max(best, sum);
}

void CQTKSkinPopupMenu::ResetScrollDownButton()
{
    // The down button covers the 22 scaled pixels above the bottom margin across the column width,
    // so m_nContentHeight must already be set.
    m_btnScrollDown.m_rc = RECT{0, m_nContentHeight - m_nMarginBottom - V(22), m_nColumnWidth,
                                m_nContentHeight - m_nMarginBottom};
}

SIZE CQTKSkinPopupMenu::CalcSize()
{
    // 1.
    HDC dc = ::GetWindowDC(m_hWnd);
    // Items are measured in the menu font on the window's DC. Without a DC the rebuilt items keep
    // empty rectangles.
    HGDIOBJ oldFont = dc ? ::SelectObject(dc, GetMenuFont()) : nullptr;
    RebuildItems();
    if (dc)
    {
        MeasureItems(dc);
        ::SelectObject(dc, oldFont);
        ::ReleaseDC(m_hWnd, dc);
    }
    // 2.
    MonitorApi* monitors = MonitorApiInstance();
    // Without the monitor API the full primary screen size serves as the work area.
    const RECT work = monitors ? monitors->GetWorkAreaAtCursor() : RECT{0, 0, ::GetSystemMetrics(SM_CXSCREEN),
                                                                         ::GetSystemMetrics(SM_CYSCREEN)};
    const int workHeight = work.bottom - work.top;
    // INT_MAX as the limit sums every column in full; the result is then clamped to 2^30.
    m_nContentHeight = MenuCoordinate(GetColumnHeight(INT_MAX));
    // 3.
    const int columns = GetColumnCount();
    // Only a single-column popup taller than the work area scrolls. Its content height is cut to
    // what fits alongside one 22-pixel scroll button, and the down button gets its rectangle
    // unless it already has one. Popups with several columns simply keep their full height.
    if (m_nContentHeight > workHeight && columns == 1)
    {
        m_nContentHeight = V(22) + m_nMarginTop + m_nMarginBottom +
                           GetColumnHeight(workHeight + m_nMarginTop + m_nMarginBottom - V(22));
        m_bScrolling = TRUE;
        if (::IsRectEmpty(&m_btnScrollDown.m_rc))
            ResetScrollDownButton();
    }
    // 4.
    m_nFirstVisible = 0;
    // The visible range is reset to every item; DrawItems narrows m_nLastVisible while painting.
    m_nLastVisible = GetItemCount() - 1;
    // 5. Several columns: as wide as the columns are laid out.
    int width = m_nColumnWidth + m_nMarginLeft + m_nMarginRight;
    // The width is the larger of one column plus the margins and the rightmost item edge plus the
    // right margin; the second covers popups with several columns.
    for (CQTKSkinPopupMenuItem* item : m_arrItems)
        width = std::max(width, (int)item->m_rc.right + m_nMarginRight);
    return SIZE{width, m_nContentHeight + m_nMarginTop + m_nMarginBottom};
}

void CQTKSkinPopupMenu::LayoutSystemMenuBar()
{
    // The system-menu bar has a single item whose rectangle is built from the owner frame's
    // borders.
    RebuildItems();
    CQTKSkinManager* manager = SkinManagerInstanceOrNull();
    if (!manager || m_arrItems.empty())
        return;
    const DWORD style = (DWORD)::GetWindowLongW(m_hWndOwner, GWL_STYLE);
    const DWORD exStyle = (DWORD)::GetWindowLongW(m_hWndOwner, GWL_EXSTYLE);
    RECT borders;
    {
        // Manager before schema, the one order of the skin locks; the schema is read under it so
        // that an unload cannot free it first.
        ReadLockScope managerLock(manager);
        CQTKSkinManagerSchema* schema = manager->GetSchema();
        // With no schema loaded, the item keeps its empty rectangle.
        if (!schema)
            return;
        ReadLockScope lock(schema);
        borders = schema->CalcFrameBorders(style, exStyle, manager->FindSkinObject(m_hWndOwner));
    }
    m_arrItems[0]->m_rc = RECT{borders.left, borders.left, borders.top, borders.top};
}

// --- scrolling -----------------------------------------------------------------------------------

void CQTKSkinPopupMenu::OffsetItems(int dy)
{
    for (CQTKSkinPopupMenuItem* item : m_arrItems)
        ::OffsetRect(&item->m_rc, 0, dy);
}

void CQTKSkinPopupMenu::ScrollDown()
{
    // Each pass scrolls by the height of the first visible item. The loop runs again only on the
    // pass that first shows the up button, because that button pushes the items 22 pixels down. It
    // stops at the last item, and the down button is emptied once it reaches the last item's
    // bottom.
    for (;;)
    {
        const int count = GetItemCount();
        if (m_nFirstVisible >= count - 1)
            return;
        const RECT& first = m_arrItems[(size_t)m_nFirstVisible]->m_rc;
        OffsetItems(-(first.bottom - first.top));
        ++m_nFirstVisible;
        if (!::IsRectEmpty(&m_btnScrollDown.m_rc) && m_btnScrollDown.m_rc.bottom >= m_arrItems.back()->m_rc.bottom)
            ::SetRectEmpty(&m_btnScrollDown.m_rc);
        if (!::IsRectEmpty(&m_btnScrollUp.m_rc))
            return;
        // The first step makes room for the scroll-up button and scrolls once more.
        OffsetItems(V(22));
        // The up button spans from the left margin to the column width, just below the top margin.
        m_btnScrollUp.m_rc = RECT{m_nMarginLeft, m_nMarginTop, m_nColumnWidth, m_nMarginTop + V(22)};
    }
}

void CQTKSkinPopupMenu::ScrollUp()
{
    // Does nothing at the top or with an out-of-range first index. Scrolling back onto item 0
    // removes the up button and takes back its 22 pixels, and a hidden down button comes back.
    if (m_nFirstVisible <= 0 || m_nFirstVisible > GetItemCount())
        return;
    const RECT& previous = m_arrItems[(size_t)m_nFirstVisible - 1]->m_rc;
    OffsetItems(previous.bottom - previous.top);
    --m_nFirstVisible;
    if (m_nFirstVisible == 0 && !::IsRectEmpty(&m_btnScrollUp.m_rc))
    {
        OffsetItems(-V(22));
        ::SetRectEmpty(&m_btnScrollUp.m_rc);
    }
    if (::IsRectEmpty(&m_btnScrollDown.m_rc))
        ResetScrollDownButton();
}

// --- painting ------------------------------------------------------------------------------------

LRESULT CQTKSkinPopupMenu::OnPaintMsg(WPARAM wParam, LPARAM)
{
    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    // A DC in wParam is painted in place of the window (the convention of the skin objects).
    HDC target = reinterpret_cast<HDC>(wParam);
    // BeginPaint runs only when no DC was passed, and the wParam test below calls EndPaint for the
    // same case.
    PAINTSTRUCT ps = {};
    if (!target)
        target = ::BeginPaint(m_hWnd, &ps);
    if (target)
    {
        // Everything below draws into the buffer's DC rather than straight into the target.
        CQTKBufferDC buffer(target, client);
        HDC dc = buffer.GetSafeHdc();
        const BOOL themed = IsThemed();
        CQTKSkinManagerClass* menuClass = themed ? GetMenuClass() : nullptr;
        // 1. Background.
        if (menuClass)
        {
            // The themed background has three layers: the borders part over the client area, the
            // background part inset by 3 pixels, and the gutter part along the left of the inset
            // area, 5 pixels narrower than the gutter.
            menuClass->DrawThemeBackground(dc, kPartPopupBorders, 0, &client);
            RECT inner = client;
            ::InflateRect(&inner, -H(3), -V(3));
            menuClass->DrawThemeBackground(dc, kPartPopupBackground, 0, &inner);
            inner.right = inner.left + m_nGutter - H(5);
            menuClass->DrawThemeBackground(dc, kPartPopupGutter, 0, &inner);
        }
        else
        {
            // A plain popup gets the menu colour and a one-pixel shadow-coloured frame.
            FillSolid(dc, client, GetColor(COLOR_MENU));
            SkinFrameRect(dc, &client, 1, 1, GetColor(COLOR_BTNSHADOW));
        }
        // 2.
        HFONT menuFont = GetMenuFont();
        HGDIOBJ oldFont = ::SelectObject(dc, menuFont);
        ::SetBkMode(dc, TRANSPARENT);
        // 3. Scroll arrows.
        if (m_bScrolling)
        {
            // The arrows are 16x16 symbols centred in the button rectangles, and are drawn only
            // while the popup scrolls.
            if (!::IsRectEmpty(&m_btnScrollUp.m_rc))
                PaintSymbolIn(dc, kSymbolScrollUp, CentredBox(m_btnScrollUp.m_rc, H(16), V(16)),
                              GetColor(COLOR_MENUTEXT));
            if (!::IsRectEmpty(&m_btnScrollDown.m_rc))
                PaintSymbolIn(dc, kSymbolScrollDown, CentredBox(m_btnScrollDown.m_rc, H(16), V(16)),
                              GetColor(COLOR_MENUTEXT));
        }
        // 4.
        DrawItems(dc, client, menuClass != nullptr);
        ::SelectObject(dc, oldFont);
    }
    if (!wParam)
        ::EndPaint(m_hWnd, &ps);
    return 0;
}

void CQTKSkinPopupMenu::DrawItems(HDC dc, const RECT& client, BOOL themed)
{
    CQTKSkinManagerClass* menuClass = themed ? GetMenuClass() : nullptr;
    const int count = GetItemCount();
    // Only items lying wholly between the scroll buttons are painted; without buttons the band is
    // the client area.
    const int bandTop = ::IsRectEmpty(&m_btnScrollUp.m_rc) ? client.top : m_btnScrollUp.m_rc.bottom;
    const int bandBottom = ::IsRectEmpty(&m_btnScrollDown.m_rc) ? client.bottom : m_btnScrollDown.m_rc.top;
    const BOOL systemBar = m_bMenuBar && m_bSystemMenu;
    const BOOL oldSystem = IsOldSystem();
    HFONT menuFont = GetMenuFont();
    for (int i = std::max(m_nFirstVisible, 0); i < count; ++i)
    {
        CQTKSkinPopupMenuItem* item = m_arrItems[(size_t)i];
        RECT rc = item->m_rc;
        // Items above the band are skipped, and the first item reaching below it ends the loop, so
        // m_nLastVisible ends as the last item painted.
        if (rc.top < bandTop)
            continue;
        if (rc.bottom > bandBottom)
            break;
        m_nLastVisible = i;
        MENUITEMINFOW info;
        item->GetInfo(MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_CHECKMARKS | MIIM_DATA |
                          (oldSystem ? 0 : MIIM_BITMAP),
                      &info);
        // The synthetic system-menu item is never drawn disabled.
        const BOOL disabled = !systemBar && (info.fState & (MFS_GRAYED | MFS_DISABLED));
        const BOOL selected = i == m_nSelected && !(info.fType & MFT_SEPARATOR);
        const BOOL hasSubmenu = item->GetSubMenu() != nullptr;
        const int height = rc.bottom - rc.top;
        // A square at the item's right end, as wide as the item is high, holds the submenu arrow
        // for plain and owner-drawn items.
        const RECT arrowSquare = {rc.right - height, rc.top, rc.right, rc.bottom};

        // 1. The line between columns of a plain popup.
        if (!themed && (info.fType & MFT_MENUBARBREAK) && i != 0)
        {
            // A plain popup draws a two-pixel groove 3 pixels left of a column that starts with a
            // bar break, running from 3 pixels below the top to 3 above the bottom.
            const int lineHeight = (client.bottom - client.top) - V(6);
            SkinFillRect(dc, rc.left - H(3), client.top + V(3), H(1), lineHeight, GetColor(COLOR_BTNSHADOW));
            SkinFillRect(dc, rc.left - H(2), client.top + V(3), H(1), lineHeight, GetColor(COLOR_BTNHIGHLIGHT));
        }
        // 2. Owner-drawn.
        if (info.fType & MFT_OWNERDRAW)
        {
            ::SetTextColor(dc, GetColor(COLOR_MENUTEXT));
            ::SetBkColor(dc, GetColor(COLOR_MENU));
            // The owner paints the whole item, and the popup only adds a submenu arrow on top. For
            // menus, hwndItem carries the menu handle, as the system passes it.
            DRAWITEMSTRUCT dis = {};
            dis.CtlType = ODT_MENU;
            dis.CtlID = 0;
            dis.itemID = info.wID;
            dis.itemAction = ODA_DRAWENTIRE;
            if (info.fState & (MFS_GRAYED | MFS_DISABLED))
                dis.itemState |= ODS_DISABLED;
            if (info.fState & MF_GRAYED)
                dis.itemState |= ODS_GRAYED;
            if (info.fState & MFS_DEFAULT)
                dis.itemState |= ODS_DEFAULT;
            if (info.fState & MFS_CHECKED)
                dis.itemState |= ODS_CHECKED;
            if (selected)
                dis.itemState |= ODS_SELECTED;
            dis.hwndItem = reinterpret_cast<HWND>(m_hMenu);
            dis.hDC = dc;
            dis.rcItem = rc;
            dis.itemData = info.dwItemData;
            if (m_hWndOwner)
                ::SendMessageW(m_hWndOwner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
            if (hasSubmenu)
                PaintSymbolIn(dc, kSymbolSubmenu, arrowSquare,
                              GetColor(disabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
            continue;
        }
        // 3. Separator.
        if (info.fType & MFT_SEPARATOR)
        {
            if (menuClass)
            {
                // A themed separator starts where the gutter part ends. A plain one is an etched
                // line of shadow and highlight through the item's middle.
                const RECT line = {rc.left + m_nGutter - H(5), rc.top, rc.right, rc.bottom};
                menuClass->DrawThemeBackground(dc, kPartPopupSeparator, 0, &line);
            }
            else
            {
                const int c = (rc.top + rc.bottom) / 2;
                SkinFillRect(dc, rc.left + H(1), c, (rc.right - rc.left) - H(2), V(1), GetColor(COLOR_BTNSHADOW));
                SkinFillRect(dc, rc.left + H(1), c + V(1), (rc.right - rc.left) - H(2), V(1),
                             GetColor(COLOR_BTNHIGHLIGHT));
            }
            continue;
        }
        // 4.1 Highlight and text colour.
        COLORREF textColor;
        // Themed selection draws the item part in state 2 and keeps the normal text colour. Plain
        // selection fills with the highlight colour and switches to highlight text.
        if (menuClass)
        {
            if (selected)
                menuClass->DrawThemeBackground(dc, kPartPopupItem, 2, &rc);
            textColor = GetColor(disabled ? COLOR_GRAYTEXT : COLOR_MENUTEXT);
        }
        else
        {
            if (selected)
                FillSolid(dc, rc, GetColor(COLOR_HIGHLIGHT));
            textColor = GetColor(disabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
        }
        ::SetTextColor(dc, textColor);
        // 4.2
        BoldFont bold((info.fState & MFS_DEFAULT) ? menuFont : nullptr);
        if (bold.get())
            ::SelectObject(dc, bold.get());
        // 4.3 Text, and the accelerator after a tab right-aligned.
        CString label = item->GetText();
        const int tab = label.Find(L'\t');
        if (tab >= 0)
        {
            CString accelerator = label.Mid(tab + 1);
            // The accelerator is right-aligned 20 pixels short of the right edge, clear of the
            // submenu arrow's space, and the label starts after the gutter.
            RECT accelRect = {rc.left, rc.top, rc.right - H(20), rc.bottom};
            SkinDrawText(dc, accelerator.GetString(), accelerator.GetLength(), &accelRect,
                         DT_RIGHT | DT_VCENTER | DT_SINGLELINE, nullptr);
            label = label.Left(tab);
        }
        RECT textRect = {rc.left + m_nGutter, rc.top, rc.right, rc.bottom};
        SkinDrawText(dc, label.GetString(), label.GetLength(), &textRect,
                     DT_VCENTER | DT_SINGLELINE | g_nQTKDrawTextRTLFlags, nullptr);
        if (bold.get())
            ::SelectObject(dc, menuFont);
        // 4.4 Submenu arrow.
        if (hasSubmenu)
        {
            if (menuClass)
            {
                // The themed arrow occupies the 9 pixels that end 7 pixels from the right edge, in
                // state 2 when disabled and 1 otherwise.
                const RECT arrow = {rc.right - H(16), rc.top, rc.right - H(7), rc.bottom};
                menuClass->DrawThemeBackground(dc, kPartPopupSubmenu, disabled ? 2 : 1, &arrow);
            }
            else
                PaintSymbolIn(dc, kSymbolSubmenu, arrowSquare, textColor);
        }
        // 4.5 Check marks and bitmaps.
        DrawItemCheck(dc, item, info, themed, disabled, textColor);
    }
}

void CQTKSkinPopupMenu::DrawItemCheck(HDC dc, CQTKSkinPopupMenuItem* item, const MENUITEMINFOW& info, BOOL themed,
                                      BOOL disabled, COLORREF textColor)
{
    CQTKSkinManagerClass* menuClass = themed ? GetMenuClass() : nullptr;
    const RECT& rc = item->m_rc;
    const int centreY = (rc.top + rc.bottom) / 2;
    // Positions count from the left edge of the item's column, which is the client area's left
    // edge for the first column.
    const int columnLeft = rc.left - m_nMarginLeft;
    // The plain check mark and plain system symbols use a square at the item's left, as wide as
    // the item is high.
    const RECT leftSquare = {rc.left, rc.top, rc.left + (rc.bottom - rc.top), rc.bottom};
    const BOOL checked = (info.fState & MFS_CHECKED) != 0;
    HBITMAP checkBitmap = checked ? info.hbmpChecked : info.hbmpUnchecked;
    // In order of priority: an item's own check bitmap (checked or unchecked), then the standard
    // check mark, then the item bitmap. Each case returns, so an item shows only one of them.
    if (checkBitmap)
    {
        BITMAP bm = {};
        if (::GetObjectW(checkBitmap, sizeof(bm), &bm) == (int)sizeof(bm))
        {
            // Example: first column (columnLeft 0), themed at 100%, 13-wide bitmap: the centre is
            // at 16 and the bitmap starts at 16 - 6 = 10.
            const int cx = columnLeft + H(themed ? 16 : 11);
            BlitAnd(dc, checkBitmap, cx - bm.bmWidth / 2, centreY - bm.bmHeight / 2, bm.bmWidth, bm.bmHeight);
        }
        return;
    }
    if (checked)
    {
        if (menuClass)
        {
            const RECT box = {rc.left, rc.top, rc.left + H(22), rc.bottom};
            menuClass->DrawThemeBackground(dc, kPartPopupCheckBackground, disabled ? 1 : 2, &box);
            // Check states are 1 or 2 for a check mark and 3 or 4 for a radio mark, the higher of
            // each pair when disabled. The box behind it uses state 2 when enabled and 1 when
            // disabled.
            const int state = (info.fType & MFT_RADIOCHECK) ? (disabled ? 4 : 3) : (disabled ? 2 : 1);
            menuClass->DrawThemeBackground(dc, kPartPopupCheck, state, &box);
        }
        else
            PaintSymbolIn(dc, kSymbolCheck, leftSquare, textColor);
        return;
    }
    HBITMAP bitmap = info.hbmpItem;
    if (!bitmap)
        return;
    int part = 0;
    QTKPrimitiveSymbol symbol = 0;
    // The predefined popup system bitmaps map to MENU class parts when themed and to primitive
    // symbols otherwise.
    if (bitmap == HBMMENU_POPUP_CLOSE)
        part = kPartSystemClose, symbol = kSymbolClose;
    else if (bitmap == HBMMENU_POPUP_RESTORE)
        part = kPartSystemRestore, symbol = kSymbolRestore;
    else if (bitmap == HBMMENU_POPUP_MAXIMIZE)
        part = kPartSystemMaximize, symbol = kSymbolMaximize;
    else if (bitmap == HBMMENU_POPUP_MINIMIZE)
        part = kPartSystemMinimize, symbol = kSymbolMinimize;
    if (part)
    {
        if (menuClass)
        {
            const int cx = columnLeft + H(16);
            // A 20x20 box centred 16 pixels into the column.
            const RECT box = {cx - H(20) / 2, centreY - V(20) / 2, cx - H(20) / 2 + H(20), centreY - V(20) / 2 + V(20)};
            menuClass->DrawThemeBackground(dc, part, disabled ? 2 : 1, &box);
        }
        else
            PaintSymbolIn(dc, symbol, leftSquare, textColor);
        return;
    }
    BITMAP bm = {};
    if (::GetObjectW(bitmap, sizeof(bm), &bm) != (int)sizeof(bm))
        return;
    const int d = themed ? H(5) + H(3) : 0;
    // Other bitmaps are centred in the gutter less the themed padding that widened it. Example:
    // themed at 100% with a 44 gutter, d is 8 and the centre lies 3 + 18 = 21 from the column's
    // left.
    const int cx = columnLeft + H(3) + (m_nGutter - d) / 2;
    const int x = cx - bm.bmWidth / 2, y = centreY - bm.bmHeight / 2;
    OsVersionChecker* os = OsVersionInstance();
    // 32-bit DIB sections on Vista or later are drawn with their alpha; every other bitmap goes
    // through the SRCAND copy.
    if (bm.bmBitsPixel == 32 && bm.bmBits && os && os->IsVistaOrLater())
    {
        CDC target;
        target.Attach(dc);
        CQTKImageManager::DrawAlphaBitmap(&target, bitmap, x, y, bm.bmWidth, bm.bmHeight);
        target.Detach();
    }
    else
        BlitAnd(dc, bitmap, x, y, bm.bmWidth, bm.bmHeight);
}
