/*
 * Skins two common controls by answering their paint, erase, print and mouse messages and drawing
 * everything through skin classes. The tab object computes the strip of tab rows, fills the pane
 * outside it, then draws each tab's theme part, image and caption, with the selected tab drawn
 * last and a hot tab tracked from mouse moves. The toolbar object refreshes tooltip rectangles,
 * fills its face colour and draws separators and buttons itself, sending NM_CUSTOMDRAW to the
 * parent before and after the whole bar and each button, and honouring the answers. Button images
 * come from the hot, disabled or normal image list; a missing disabled list gives either a
 * saturated or an embossed image. Whether an image list has alpha is cached per list handle for
 * the toolbar object's lifetime.
 */
#include "toolkit/skin/skin_object_tab_toolbar.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/winapp.h"
#include "toolkit/base/aux_data.h"
#include "toolkit/base/buffer_dc.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/primitive_symbols.h"
#include "toolkit/base/win_theme_wrapper.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/skin/skin_class.h"
#include "toolkit/skin/skin_object_control.h"
#include "toolkit/skin/skin_manager.h"
#include "toolkit/skin/skin_metrics.h"

namespace
{
// Symbol number passed to PaintSymbol for the arrow at the right of whole-dropdown buttons.
const int kSymbolDropDown = 77;
// Sizes of the image-list drawing record: with the saturation state (68) and without (56).
const DWORD kDrawParamsSize = 68;
const DWORD kDrawParamsV3Size = 56;
// Ternary raster operation: the pattern where the source is black, the destination elsewhere.
const DWORD kRopPatternThroughMask = 0xB8074A;

// Horizontal edge width from the skin's metrics, or the system's SM_CXEDGE when the object has no
// metrics.
int EdgeX(CQTKSkinObjectFrame* object)
{
    CQTKSkinManagerMetrics* metrics = object->GetMetrics();
    return metrics ? metrics->m_cxEdge : ::GetSystemMetrics(SM_CXEDGE);
}

// Vertical counterpart of EdgeX, falling back to SM_CYEDGE.
int EdgeY(CQTKSkinObjectFrame* object)
{
    CQTKSkinManagerMetrics* metrics = object->GetMetrics();
    return metrics ? metrics->m_cyEdge : ::GetSystemMetrics(SM_CYEDGE);
}

// True when the window's keyboard-cue state reports the UISF_ flag, e.g. UISF_HIDEFOCUS hides
// focus rectangles.
BOOL UiStateHas(HWND hwnd, UINT flag)
{
    return ((UINT)::SendMessageW(hwnd, WM_QUERYUISTATE, 0, 0) & flag) != 0;
}

// A button's caption. The control copies the whole caption into the buffer it is given, so the
// buffer is sized from the length it reports first.
std::wstring ReadButtonCaption(HWND toolbar, int command)
{
    std::wstring text;
    const LRESULT length = ::SendMessageW(toolbar, TB_GETBUTTONTEXTW, (WPARAM)command, 0);
    // A zero length means no caption; the upper bound keeps an odd reply from sizing a huge
    // buffer.
    if (length > 0 && length < 0x10000)
    {
        std::vector<wchar_t> buffer((size_t)length + 1, L'\0');
        ::SendMessageW(toolbar, TB_GETBUTTONTEXTW, (WPARAM)command, (LPARAM)buffer.data());
        // Forces termination even if the control wrote up to the last slot.
        buffer.back() = 0;
        text = buffer.data();
    }
    // The ANSI request is tried only when the wide one gave nothing and the control answers
    // NF_QUERY with NFR_ANSI.
    if (text.empty() &&
        ::SendMessageW(toolbar, WM_NOTIFYFORMAT, reinterpret_cast<WPARAM>(toolbar), NF_QUERY) == NFR_ANSI)
    {
        const LRESULT narrowLength = ::SendMessageW(toolbar, TB_GETBUTTONTEXTA, (WPARAM)command, 0);
        if (narrowLength > 0 && narrowLength < 0x10000)
        {
            std::vector<char> narrow((size_t)narrowLength + 1, '\0');
            ::SendMessageW(toolbar, TB_GETBUTTONTEXTA, (WPARAM)command, (LPARAM)narrow.data());
            narrow.back() = 0;
            // Same element count as the narrow buffer, enough because each byte yields at most one
            // UTF-16 unit.
            std::vector<wchar_t> wide(narrow.size(), L'\0');
            ::MultiByteToWideChar(CP_THREAD_ACP, 0, narrow.data(), -1, wide.data(), (int)wide.size());
            // Keeps the string terminated if the conversion failed or was cut short.
            wide.back() = 0;
            text = wide.data();
        }
    }
    return text;
}

// The class library's safe owner: the application's main window, or its last active popup.
HWND SafeOwnerWindow()
{
    CWnd* main = AfxGetMainWnd();
    HWND owner = main ? main->GetSafeHwnd() : nullptr;
    // No main window, or a stale handle, gives no owner at all.
    if (!owner || !::IsWindow(owner))
        return nullptr;
    HWND popup = ::GetLastActivePopup(owner);
    return popup ? popup : owner;
}
} // namespace

// --- tab control -------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CQTKSkinObjectTab, CQTKSkinObjectFrame)

BEGIN_MESSAGE_MAP(CQTKSkinObjectTab, CQTKSkinObjectFrame)
    ON_MESSAGE(WM_ERASEBKGND, OnEraseBkgndTab)
    ON_MESSAGE(WM_PAINT, OnPaintTab)
    ON_MESSAGE(WM_PRINTCLIENT, OnPrintClientTab)
    ON_MESSAGE(WM_MOUSEMOVE, OnMouseMoveTab)
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeaveTab)
END_MESSAGE_MAP()

CQTKSkinObjectTab::CQTKSkinObjectTab() : m_nHotItem(-1)
{
    m_strClassName = L"TAB";
}

// The rectangle of tab rows, from the client rect with one side moved to the selected tab's edge;
// its opposite side is the pane.
RECT CQTKSkinObjectTab::GetStripRect()
{
    RECT strip = {};
    ::GetClientRect(m_hWnd, &strip);
    int selected = (int)::SendMessageW(m_hWnd, TCM_GETCURSEL, 0, 0);
    // Without a selection the first tab stands in, so the strip keeps the height of its row.
    if (selected < 0)
        selected = 0;
    RECT item = {};
    ::SendMessageW(m_hWnd, TCM_GETITEMRECT, selected, (LPARAM)&item);
    const DWORD style = GetStyle();
    // Right-hand vertical tabs: the strip runs from the tab's left edge to the client's right.
    if ((style & (TCS_VERTICAL | TCS_RIGHT)) == (TCS_VERTICAL | TCS_RIGHT))
        strip.left = item.left;
    else if (style & TCS_VERTICAL)
        strip.right = item.right;
    else if (style & TCS_BOTTOM)
        strip.top = item.top;
    else
        strip.bottom = (int)::SendMessageW(m_hWnd, TCM_GETROWCOUNT, 0, 0) * (item.bottom - item.top) + EdgeY(this);
    return strip;
}

void CQTKSkinObjectTab::DrawTabBackground(CDC* pDC, const RECT& rect)
{
    // Parent background under everything first, so the strip's gaps between tabs show the parent.
    FillParentBackground(pDC, rect, WM_CTLCOLORSTATIC);
    const DWORD style = GetStyle();
    // Button-style tabs have no pane, so only the parent background is drawn.
    if (style & TCS_BUTTONS)
        return;
    const RECT strip = GetStripRect();
    RECT pane = rect;
    // The pane is the client minus the strip, on the side matching the tab placement.
    if ((style & (TCS_VERTICAL | TCS_RIGHT)) == (TCS_VERTICAL | TCS_RIGHT))
        pane.right = strip.left;
    else if (style & TCS_VERTICAL)
        pane.left = strip.right;
    else if (style & TCS_BOTTOM)
        pane.bottom = strip.top;
    else
        pane.top = strip.bottom;
    if (CQTKSkinManagerClass* cls = GetSkinClass())
        cls->DrawThemeBackground(pDC->GetSafeHdc(), 9, 0, &pane);
}

void CQTKSkinObjectTab::PaintTab(CDC* pDC)
{
    // The strip is grown by 2 scaled pixels toward the pane so the selected tab, inflated by 2 in
    // DrawTabItem, still falls inside the buffered area.
    RECT strip = GetStripRect();
    const DWORD style = GetStyle();
    if ((style & (TCS_VERTICAL | TCS_RIGHT)) == (TCS_VERTICAL | TCS_RIGHT))
        strip.left -= DpiScaleHorizontal(2);
    else if (style & TCS_VERTICAL)
        strip.right += DpiScaleHorizontal(2);
    else if (style & TCS_BOTTOM)
        strip.top -= DpiScaleVertical(2);
    else
        strip.bottom += DpiScaleVertical(2);
    CQTKBufferDC buffer(pDC->GetSafeHdc(), strip);
    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    // The whole client background is redrawn into the buffer so tabs are drawn over a fresh pane
    // edge.
    DrawTabBackground(&buffer, client);
    HDC dc = buffer.GetSafeHdc();
    HGDIOBJ oldFont = nullptr;
    if (HFONT font = reinterpret_cast<HFONT>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0)))
        oldFont = ::SelectObject(dc, font);
    ::SetBkMode(dc, TRANSPARENT);
    const int count = (int)::SendMessageW(m_hWnd, TCM_GETITEMCOUNT, 0, 0);
    for (int i = 0; i < count; ++i)
        DrawTabItem(&buffer, i);
    // The selected tab once more, over its neighbours.
    const int selected = (int)::SendMessageW(m_hWnd, TCM_GETCURSEL, 0, 0);
    if (selected >= 0 && selected < count)
        DrawTabItem(&buffer, selected);
    // The control's font is taken back out before the buffer is released.
    if (oldFont)
        ::SelectObject(dc, oldFont);
}

void CQTKSkinObjectTab::DrawTabItem(CDC* pDC, int index)
{
    HDC dc = pDC->GetSafeHdc();
    RECT rect = {}, client = {}, overlap = {};
    ::SendMessageW(m_hWnd, TCM_GETITEMRECT, index, (LPARAM)&rect);
    ::GetClientRect(m_hWnd, &client);
    // Tabs lying wholly outside the client, such as scrolled-off ones, are skipped.
    if (!::IntersectRect(&overlap, &rect, &client))
        return;
    const DWORD style = GetStyle();
    const int count = (int)::SendMessageW(m_hWnd, TCM_GETITEMCOUNT, 0, 0);
    const BOOL selected = index == (int)::SendMessageW(m_hWnd, TCM_GETCURSEL, 0, 0);
    // The focus cue shows only on the selected tab of a focused control whose UI state does not
    // hide focus.
    const BOOL focus = selected && ::GetFocus() == m_hWnd && !UiStateHas(m_hWnd, UISF_HIDEFOCUS);

    CQTKSkinManagerClass* cls = nullptr;
    int part, state;
    // Button-style tabs borrow the BUTTON skin class, part 1, state 3 when selected and 1
    // otherwise.
    if (style & TCS_BUTTONS)
    {
        cls = m_pSkinManager ? m_pSkinManager->GetSkinClass(this, L"BUTTON") : nullptr;
        part = 1;
        state = selected ? 3 : 1;
    }
    else
    {
        cls = GetSkinClass();
        // The selected tab grows 2 px each way so it overlaps its neighbours and the pane edge.
        if (selected)
            ::InflateRect(&rect, 2, 2);
        // Part by position: 6 for the first tab, 7 for an unselected, unfocused last tab, 5 for
        // the rest.
        if (index == 0)
            part = 6;
        else if (index == count - 1 && !selected && !focus)
            part = 7;
        else
            part = 5;
        // State: 5 when focused or selected and hot, 3 when selected, 2 when hot, 1 otherwise.
        if (focus)
            state = 5;
        else if (selected)
            state = index == m_nHotItem ? 5 : 3;
        else
            state = index == m_nHotItem ? 2 : 1;
    }
    if (cls)
        cls->DrawThemeBackground(dc, part, state, &rect);

    // Owner-drawn tabs get only the skin background here; the parent draws their content through
    // WM_DRAWITEM with the possibly inflated rectangle.
    if (style & TCS_OWNERDRAWFIXED)
    {
        DRAWITEMSTRUCT draw = {};
        draw.CtlType = ODT_TAB;
        draw.CtlID = (UINT)::GetDlgCtrlID(m_hWnd);
        draw.itemID = (UINT)index;
        draw.itemAction = ODA_DRAWENTIRE;
        draw.itemState = selected ? ODS_SELECTED : 0;
        draw.hwndItem = m_hWnd;
        draw.hDC = dc;
        draw.rcItem = rect;
        ::SendMessageW(::GetParent(m_hWnd), WM_DRAWITEM, draw.CtlID, (LPARAM)&draw);
    }
    else
    {
        RECT textRect = rect;
        // DrawTabImage moves the text rectangle past the image so the caption starts after it.
        DrawTabImage(pDC, &textRect, index);
        DrawTabText(pDC, textRect, index, count, selected, focus, part, state, cls);
    }
    if (focus)
    {
        // The focus rectangle is inset by half an edge each way; black text on white makes
        // DrawFocusRect's dotted XOR visible.
        RECT focusRect = rect;
        ::InflateRect(&focusRect, -EdgeX(this) / 2, -EdgeY(this) / 2);
        ::SetTextColor(dc, RGB(0, 0, 0));
        ::SetBkColor(dc, RGB(255, 255, 255));
        ::DrawFocusRect(dc, &focusRect);
    }
}

void CQTKSkinObjectTab::DrawTabImage(CDC* pDC, RECT* rect, int index)
{
    TCITEMW item = {};
    item.mask = TCIF_IMAGE;
    item.iImage = -1;
    // A control that rejects the wide request is asked again with TCITEMA; iImage stays -1 if both
    // fail.
    if (!::SendMessageW(m_hWnd, TCM_GETITEMW, index, (LPARAM)&item))
    {
        TCITEMA itemA = {};
        itemA.mask = TCIF_IMAGE;
        itemA.iImage = -1;
        ::SendMessageW(m_hWnd, TCM_GETITEMA, index, (LPARAM)&itemA);
        item.iImage = itemA.iImage;
    }
    HIMAGELIST images = reinterpret_cast<HIMAGELIST>(::SendMessageW(m_hWnd, TCM_GETIMAGELIST, 0, 0));
    // No image list, or a tab without an image, leaves the rectangle unchanged.
    if (!images || item.iImage < 0)
        return;
    int cx = 0, cy = 0;
    ::ImageList_GetIconSize(images, &cx, &cy);
    const DWORD style = GetStyle();
    int x, y;
    // Vertical tabs put the image 2 edges below the top; horizontal tabs 2 edges from the left, 1
    // scaled pixel lower for bottom tabs.
    if (style & TCS_VERTICAL)
    {
        y = rect->top + 2 * EdgeY(this);
        x = (style & TCS_RIGHT) ? rect->left + DpiScaleHorizontal(1) : rect->left + EdgeX(this);
    }
    else
    {
        y = (style & TCS_BOTTOM) ? rect->top + DpiScaleVertical(1) : rect->top + EdgeY(this);
        x = rect->left + 2 * EdgeX(this);
    }
    ::ImageList_Draw(images, item.iImage, pDC->GetSafeHdc(), x, y, ILD_TRANSPARENT);
    // Advances the rectangle by the icon plus one edge, e.g. a 16 px icon with a 2 px edge moves
    // left by 18.
    if (style & TCS_VERTICAL)
        rect->top += cy + EdgeY(this);
    else
        rect->left += cx + EdgeX(this);
}

void CQTKSkinObjectTab::DrawTabText(CDC* pDC, RECT rect, int index, int count, BOOL selected, BOOL, int part,
                                    int state, CQTKSkinManagerClass* cls)
{
    (void)count;
    HDC dc = pDC->GetSafeHdc();
    wchar_t text[256] = {};
    TCITEMW item = {};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    // One slot of the 256 is kept for the terminator.
    item.cchTextMax = 255;
    if (!::SendMessageW(m_hWnd, TCM_GETITEMW, index, (LPARAM)&item))
    {
        char narrow[256] = {};
        TCITEMA itemA = {};
        itemA.mask = TCIF_TEXT;
        itemA.pszText = narrow;
        itemA.cchTextMax = 255;
        if (::SendMessageW(m_hWnd, TCM_GETITEMA, index, (LPARAM)&itemA))
            ::MultiByteToWideChar(CP_THREAD_ACP, 0, narrow, -1, text, 255);
    }
    // The control may hand back its own buffer instead of filling ours.
    const wchar_t* caption = item.pszText ? item.pszText : text;
    // Tabs with empty captions draw no text.
    if (!caption[0])
        return;
    ::SetTextColor(dc, GetColor(COLOR_BTNTEXT));
    const DWORD style = GetStyle();
    UINT flags;
    if (style & TCS_VERTICAL)
    {
        SIZE extent = {};
        ::GetTextExtentPoint32W(dc, caption, (int)wcslen(caption), &extent);
        // Vertical tabs place the text by its extent: width 24 and text height 14 give left =
        // right - (24 - 14 + 1) / 2, i.e. right - 5.
        rect.left = rect.right - (rect.right - rect.left - extent.cy + 1) / 2;
        // Height 80 and text width 50 move top down by (80 - 50 + 1) / 2 = 15.
        rect.top = rect.top + (rect.bottom - rect.top - extent.cx + 1) / 2;
        flags = DT_NOCLIP | DT_SINGLELINE;
    }
    else
    {
        flags = DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER | DT_CENTER;
        // Mnemonic underlines are hidden when the UI state says accelerators are hidden.
        if (UiStateHas(m_hWnd, UISF_HIDEACCEL))
            flags |= DT_HIDEPREFIX;
        flags |= g_nQTKDrawTextRTLFlags;
        // Unselected buttons rise by a scaled pixel; tabs rise 2 when selected to match the
        // inflated rectangle, else drop 1, and the first tab loses 3 scaled pixels on the right.
        if (style & TCS_BUTTONS)
        {
            if (!selected)
                rect.top -= DpiScaleVertical(1);
        }
        else
        {
            if (selected)
                rect.top -= 2;
            else
                rect.top += DpiScaleVertical(1);
            if (index == 0)
                rect.right -= DpiScaleHorizontal(3);
        }
    }
    if (cls)
        cls->DrawThemeText(dc, part, state, caption, flags, &rect);
}

void CQTKSkinObjectTab::SetHotItem(int item)
{
    // Same item means nothing to repaint.
    if (item == m_nHotItem)
        return;
    m_nHotItem = item;
    RECT strip = GetStripRect();
    // Two extra rows below the strip cover the selected tab's inflated edge.
    strip.bottom += 2;
    ::InvalidateRect(m_hWnd, &strip, FALSE);
    // Leave tracking is asked for only over a real tab, so WM_MOUSELEAVE later clears the hot
    // item.
    if (item != -1)
        QTKSkinControlTrackLeave(m_hWnd);
}

LRESULT CQTKSkinObjectTab::OnEraseBkgndTab(WPARAM wParam, LPARAM lParam)
{
    // Without skinned client painting the generic erase handler runs instead.
    if (!IsClientPaintEnabled(FALSE))
        return OnEraseBkgndMsg(wParam, lParam);
    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    CQTKBufferDC buffer(reinterpret_cast<HDC>(wParam), client);
    DrawTabBackground(&buffer, client);
    // TRUE tells the control the background is erased.
    return TRUE;
}

LRESULT CQTKSkinObjectTab::OnPaintTab(WPARAM wParam, LPARAM lParam)
{
    if (!IsClientPaintEnabled(FALSE))
        return OnPaintMsg(wParam, lParam);
    CQTKSkinObjectPaintDC dc(this);
    // When the paint DC did not come from BeginPaint the background is drawn here, since no erase
    // preceded it.
    if (!dc.m_bBeginPaint)
    {
        RECT client = {};
        ::GetClientRect(m_hWnd, &client);
        DrawTabBackground(&dc, client);
    }
    PaintTab(&dc);
    return 0;
}

LRESULT CQTKSkinObjectTab::OnPrintClientTab(WPARAM wParam, LPARAM lParam)
{
    // The tab control prints its strip without asking for PRF_CLIENT.
    if (QTKSkinControlPrint(this, wParam, lParam, FALSE, [this](CDC* dc) { PaintTab(dc); }))
        return 1;
    return Default();
}

LRESULT CQTKSkinObjectTab::OnMouseMoveTab(WPARAM, LPARAM lParam)
{
    // Coordinates go through short so positions left of or above the client stay negative.
    const POINT point = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
    int hot = -1;
    const int count = (int)::SendMessageW(m_hWnd, TCM_GETITEMCOUNT, 0, 0);
    // The first tab whose rectangle holds the point becomes hot; -1 when none does.
    for (int i = 0; i < count && hot == -1; ++i)
    {
        RECT item = {};
        if (::SendMessageW(m_hWnd, TCM_GETITEMRECT, i, (LPARAM)&item) && ::PtInRect(&item, point))
            hot = i;
    }
    SetHotItem(hot);
    // The message still reaches the control so its own mouse handling goes on.
    return Default();
}

LRESULT CQTKSkinObjectTab::OnMouseLeaveTab(WPARAM, LPARAM)
{
    SetHotItem(-1);
    return Default();
}

// --- toolbar -----------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CQTKSkinObjectToolBar, CQTKSkinObjectFrame)

BEGIN_MESSAGE_MAP(CQTKSkinObjectToolBar, CQTKSkinObjectFrame)
    ON_MESSAGE(WM_PAINT, OnPaintToolBar)
    ON_MESSAGE(WM_ERASEBKGND, OnEraseBkgndToolBar)
END_MESSAGE_MAP()

CQTKSkinObjectToolBar::CQTKSkinObjectToolBar() : m_nBandMode(-1), m_mapAlphaLists(10)
{
    // Alpha cache: block size 10 in the constructor, 17 hash buckets; m_nBandMode starts at -1,
    // meaning not yet checked.
    m_strClassName = L"TOOLBAR";
    m_mapAlphaLists.InitHashTable(17);
}

CQTKSkinObjectToolBar::~CQTKSkinObjectToolBar()
{
    m_mapAlphaLists.RemoveAll();
}

BOOL CQTKSkinObjectToolBar::PaintsClientArea()
{
    // The address band of the shell's file dialogs draws its own glass while composition is on.
    if (GetWindowClassPath(m_hWnd, TRUE).Find(L"/#32770/WorkerW/ReBarWindow32") >= 0 &&
        CQTKWinThemeWrapper().DwmIsCompositionEnabled() && !(GetApplyOptions() & QTK_SKIN_APPLY_FRAME))
        return FALSE;
    return TRUE;
}

LRESULT CQTKSkinObjectToolBar::OnPaintToolBar(WPARAM wParam, LPARAM lParam)
{
    // A true result means the skin painted; otherwise the generic paint handler runs.
    if (QTKSkinControlPaint(this, [this](CDC* dc) { PaintToolBar(dc); }))
        return 0;
    return OnPaintMsg(wParam, lParam);
}

LRESULT CQTKSkinObjectToolBar::OnEraseBkgndToolBar(WPARAM wParam, LPARAM lParam)
{
    // Transparent or custom-erase toolbars, or disabled client painting, use the generic erase.
    if ((GetStyle() & (TBSTYLE_TRANSPARENT | TBSTYLE_CUSTOMERASE)) || !IsClientPaintEnabled(FALSE))
        return OnEraseBkgndMsg(wParam, lParam);
    const ULONG_PTR background = ::GetClassLongPtrW(m_hWnd, GCLP_HBRBACKGROUND);
    // Class brushes 1 to 30 are system colour indices plus one, e.g. 16 becomes the skin brush for
    // colour 15; the class brush is swapped for the default erase and put back after.
    if (background >= 1 && background <= 30)
    {
        ::SetClassLongPtrW(m_hWnd, GCLP_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(GetSkinBrush((int)background - 1)));
        const LRESULT result = CallDefWindowProc(WM_ERASEBKGND, wParam, lParam);
        ::SetClassLongPtrW(m_hWnd, GCLP_HBRBACKGROUND, (LONG_PTR)background);
        return result;
    }
    // Any other class brush is used as it stands.
    return CallDefWindowProc(WM_ERASEBKGND, wParam, lParam);
}

LRESULT CQTKSkinObjectToolBar::NotifyParent(NMTBCUSTOMDRAW& draw)
{
    // Fills the notification header so the parent sees the toolbar as sender; the return holds the
    // parent's CDRF_ and TBCDRF_ answer flags.
    draw.nmcd.hdr.hwndFrom = m_hWnd;
    draw.nmcd.hdr.idFrom = (UINT_PTR)::GetDlgCtrlID(m_hWnd);
    draw.nmcd.hdr.code = NM_CUSTOMDRAW;
    return ::SendMessageW(::GetParent(m_hWnd), WM_NOTIFY, draw.nmcd.hdr.idFrom, (LPARAM)&draw);
}

void CQTKSkinObjectToolBar::PaintToolBar(CDC* pDC)
{
    const DWORD style = GetStyle();
    const int count = (int)::SendMessageW(m_hWnd, TB_BUTTONCOUNT, 0, 0);
    HWND tips = (style & TBSTYLE_TOOLTIPS) ? reinterpret_cast<HWND>(::SendMessageW(m_hWnd, TB_GETTOOLTIPS, 0, 0))
                                           : nullptr;
    // Tooltip rectangles are refreshed for each visible non-separator button so tips follow the
    // current layout; a button without a rectangle gets an empty one.
    if (tips)
    {
        for (int i = 0; i < count; ++i)
        {
            TBBUTTON button = {};
            if (!::SendMessageW(m_hWnd, TB_GETBUTTON, i, (LPARAM)&button))
                continue;
            if ((button.fsState & TBSTATE_HIDDEN) || (button.fsStyle & BTNS_SEP))
                continue;
            TOOLINFOW tool = {};
            tool.cbSize = sizeof(tool);
            tool.hwnd = m_hWnd;
            tool.uId = (UINT_PTR)button.idCommand;
            if (!::SendMessageW(m_hWnd, TB_GETITEMRECT, i, (LPARAM)&tool.rect))
                ::SetRectEmpty(&tool.rect);
            ::SendMessageW(tips, TTM_NEWTOOLRECTW, 0, (LPARAM)&tool);
        }
    }

    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    CQTKBufferDC buffer(pDC->GetSafeHdc(), client);
    HDC dc = buffer.GetSafeHdc();

    // The parent class check runs once and is cached: 1 for the listed shell bands, 0 otherwise.
    if (m_nBandMode == -1)
    {
        // Toolbars inside the shell's breadcrumb, travel, progress and search bands draw
        // themselves; the skin would paint over their glass.
        wchar_t parentClass[257] = {};
        ::GetClassNameW(::GetParent(m_hWnd), parentClass, 257);
        m_nBandMode = 0;
        for (const wchar_t* name : {L"Breadcrumb Parent", L"TravelBand", L"msctls_progress32", L"Search Control"})
            if (::lstrcmpiW(parentClass, name) == 0)
                m_nBandMode = 1;
    }
    if (m_nBandMode == 1)
    {
        // Shell band toolbars draw themselves into the buffer, with the DC passed as WM_PAINT's
        // wParam.
        DefWindowProc(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
        return;
    }

    ::SetBkColor(dc, GetColor(COLOR_BTNFACE));
    ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &client, nullptr, 0, nullptr);
    HGDIOBJ oldFont = nullptr;
    if (HFONT font = reinterpret_cast<HFONT>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0)))
        oldFont = ::SelectObject(dc, font);
    NMTBCUSTOMDRAW draw = {};
    draw.nmcd.dwDrawStage = CDDS_PREPAINT;
    draw.nmcd.hdc = dc;
    draw.nmcd.rc = client;
    // Prepaint answer decides whether default drawing runs and whether post-paint is sent.
    const LRESULT answer = NotifyParent(draw);
    if (!(answer & CDRF_SKIPDEFAULT))
    {
        // Inside a dialog's view control host, the owner window's client is also filled with the
        // face colour.
        if (GetWindowClassPath(m_hWnd, TRUE).Find(L"/#32770/ViewControlClass") >= 0)
        {
            if (HWND owner = SafeOwnerWindow())
            {
                if (HDC ownerDC = ::GetDC(owner))
                {
                    RECT ownerClient = {};
                    ::GetClientRect(owner, &ownerClient);
                    ::FillRect(ownerDC, &ownerClient, GetSkinBrush(COLOR_BTNFACE));
                    ::ReleaseDC(owner, ownerDC);
                }
            }
        }
        CQTKSkinManagerClass* cls = GetSkinClass();
        const DWORD parentStyle = (DWORD)::GetWindowLongW(::GetParent(m_hWnd), GWL_STYLE);
        for (int i = 0; i < count; ++i)
        {
            TBBUTTON button = {};
            if (!::SendMessageW(m_hWnd, TB_GETBUTTON, i, (LPARAM)&button) || (button.fsState & TBSTATE_HIDDEN))
                continue;
            if (button.fsStyle & BTNS_SEP)
            {
                RECT item = {};
                // Separators are drawn only with a skin class and a known rectangle.
                if (!cls || !::SendMessageW(m_hWnd, TB_GETITEMRECT, i, (LPARAM)&item))
                    continue;
                // Parents with any of the 0x5000 style bits get part 6 over a turned rectangle:
                // item {10,0,18,24} becomes {10,16,34,24}; others get part 5 over the item.
                if (parentStyle & 0x5000)
                {
                    const RECT turned = {item.left, item.left - item.right + item.bottom,
                                         item.left - item.top + item.bottom, item.bottom};
                    cls->DrawThemeBackground(dc, 6, 0, &turned);
                }
                else
                    cls->DrawThemeBackground(dc, 5, 0, &item);
                continue;
            }
            DrawToolBarButton(&buffer, i);
        }
    }
    // Post-paint goes out only when the prepaint answer asked for it.
    if (answer & CDRF_NOTIFYPOSTPAINT)
    {
        NMTBCUSTOMDRAW post = {};
        post.nmcd.dwDrawStage = CDDS_POSTPAINT;
        post.nmcd.hdc = dc;
        post.nmcd.rc = client;
        NotifyParent(post);
    }
    if (oldFont)
        ::SelectObject(dc, oldFont);
}

void CQTKSkinObjectToolBar::DrawToolBarButton(CDC* pDC, int index)
{
    HDC dc = pDC->GetSafeHdc();
    TBBUTTON button = {};
    RECT item = {};
    // Buttons without data or a rectangle are not drawn and send no notifications.
    if (!::SendMessageW(m_hWnd, TB_GETBUTTON, index, (LPARAM)&button) ||
        !::SendMessageW(m_hWnd, TB_GETITEMRECT, index, (LPARAM)&item))
        return;
    const int cxEdge = EdgeX(this), cyEdge = EdgeY(this);
    const int itemWidth = item.right - item.left, itemHeight = item.bottom - item.top;

    NMTBCUSTOMDRAW draw = {};
    draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
    draw.nmcd.hdc = dc;
    draw.nmcd.rc = item;
    draw.nmcd.dwItemSpec = (DWORD_PTR)button.idCommand;
    draw.nmcd.lItemlParam = (LPARAM)button.dwData;
    // rcText starts as the item minus its edges, in coordinates relative to the item.
    draw.rcText = RECT{0, 0, itemWidth - 2 * cxEdge, itemHeight - 2 * cyEdge};
    UINT state = 0;
    // Item state is built from the hot item and TBSTATE_ bits; the parent may change it in its
    // answer.
    if ((int)::SendMessageW(m_hWnd, TB_GETHOTITEM, 0, 0) == index)
        state |= CDIS_HOT;
    if (button.fsState & TBSTATE_PRESSED)
        state |= CDIS_SELECTED;
    if (button.fsState & TBSTATE_CHECKED)
        state |= CDIS_CHECKED;
    if (!(button.fsState & TBSTATE_ENABLED))
        state |= CDIS_DISABLED;
    draw.nmcd.uItemState = state;
    const LRESULT answer = NotifyParent(draw);
    if (!(answer & CDRF_SKIPDEFAULT))
    {
        // Reads the state back so the parent's changes take effect.
        state = draw.nmcd.uItemState;
        const BOOL hot = (state & CDIS_HOT) != 0, selected = (state & CDIS_SELECTED) != 0;
        const BOOL checked = (state & CDIS_CHECKED) != 0, disabled = (state & CDIS_DISABLED) != 0;
        const DWORD style = GetStyle();
        const BOOL list = (style & TBSTYLE_LIST) != 0;
        int contentWidth = itemWidth - 2 * cxEdge;
        int textWidth = draw.rcText.right - draw.rcText.left;
        int textHeight = draw.rcText.bottom - draw.rcText.top;
        int x0 = item.left + cxEdge, y0 = item.top + cyEdge;

        const DWORD exStyle = (DWORD)::SendMessageW(m_hWnd, TB_GETEXTENDEDSTYLE, 0, 0);
        // Split buttons draw a separate arrow part; wholeDropDown is also true for them, so the
        // arrow glyph below checks !split.
        const BOOL split = (exStyle & TBSTYLE_EX_DRAWDDARROWS) && (button.fsStyle & BTNS_DROPDOWN) &&
                           !(button.fsStyle & BTNS_WHOLEDROPDOWN);
        const BOOL wholeDropDown = (button.fsStyle & BTNS_WHOLEDROPDOWN) ||
                                   ((button.fsStyle & BTNS_DROPDOWN) && (exStyle & TBSTYLE_EX_DRAWDDARROWS));
        const int dropWidth = ::GetSystemMetrics(SM_CYMENUCHECK);
        // Drop-down buttons lose 5 px of content width, and text loses the arrow width when split
        // or 5 px otherwise.
        if (button.fsStyle & (BTNS_DROPDOWN | BTNS_WHOLEDROPDOWN))
        {
            contentWidth -= 5;
            textWidth -= split ? dropWidth : 5;
        }
        const DWORD padding = (DWORD)::SendMessageW(m_hWnd, TB_GETPADDING, 0, 0);
        const int padX = LOWORD(padding), padY = HIWORD(padding);
        // Padding 6 with 2 px edges gives an image offset of (6 - 4) / 2 = 1, never below 0.
        const int imageY = std::max(0, (padY - 2 * cyEdge) / 2);
        HIMAGELIST images = reinterpret_cast<HIMAGELIST>(::SendMessageW(m_hWnd, TB_GETIMAGELIST, 0, 0));
        int iconW = DpiScaleHorizontal(16), iconH = DpiScaleVertical(16);
        if (images)
            ::ImageList_GetIconSize(images, &iconW, &iconH);
        // Centred image: content 20 and icon 16 give an offset of 2; list style uses half the
        // horizontal padding; split buttons centre in the part left of the arrow.
        int imageX = (contentWidth - iconW) / 2;
        if (list)
            imageX = padX / 2;
        if (split)
            imageX = (2 * cxEdge - iconW - dropWidth + contentWidth) / 2;
        int offsetY = imageY;
        // Pressed or checked content shifts one pixel right and down unless the parent answered
        // TBCDRF_NOOFFSET.
        const BOOL shifted = (selected || checked) && !(answer & TBCDRF_NOOFFSET);
        if (shifted)
        {
            ++imageX;
            ++offsetY;
        }

        CQTKSkinManagerClass* cls = GetSkinClass();
        if (cls && !(answer & TBCDRF_NOEDGES))
        {
            // Part state priority: disabled 4, pressed 3, checked 5, hot 2, else 1.
            const int partState = disabled ? 4 : selected ? 3 : checked ? 5 : hot ? 2 : 1;
            if (split)
            {
                // A split button draws part 3 over the main area and part 4 over the arrow column.
                const RECT main = {item.left, item.top, item.right - dropWidth, item.bottom};
                const RECT drop = {item.right - dropWidth, item.top, item.right, item.bottom};
                cls->DrawThemeBackground(dc, 3, partState, &main);
                cls->DrawThemeBackground(dc, 4, partState, &drop);
            }
            else
                cls->DrawThemeBackground(dc, 1, partState, &item);
        }

        // Only list-style autosize buttons with I_IMAGENONE draw no image.
        const BOOL hasImage = !(list && button.iBitmap == I_IMAGENONE && (button.fsStyle & BTNS_AUTOSIZE));
        if (hasImage)
        {
            int x = x0, y = y0;
            if (list)
            {
                // When the item leaves no room past the icon plus padding, the image moves back by
                // one edge.
                if (itemHeight <= iconH + padY)
                    y -= cyEdge;
                if (itemWidth <= iconW + padX)
                    x -= cxEdge;
            }
            DrawToolBarImage(pDC, x + imageX, y + offsetY, index, hot, checked, disabled);
        }

        const std::wstring caption = ReadButtonCaption(m_hWnd, button.idCommand);
        const wchar_t* text = caption.c_str();
        if (text[0])
        {
            if (shifted)
            {
                ++x0;
                if (list)
                    ++y0;
            }
            // Without list style text goes below the image; with it, text starts after the icon
            // and two edges, only when an image list exists.
            if (!list)
            {
                y0 += iconH + imageY;
                textHeight -= iconH + imageY;
            }
            else if (hasImage && images)
            {
                x0 += iconW + 2 * cxEdge;
                textWidth -= iconW + 2 * cxEdge;
            }
            UINT flags;
            // Fewer than two text rows gives single-line text; more allows word breaks.
            if ((int)::SendMessageW(m_hWnd, TB_GETTEXTROWS, 0, 0) < 2)
                flags = DT_END_ELLIPSIS | DT_SINGLELINE | (list ? DT_VCENTER : DT_CENTER);
            else
                flags = list ? (DT_END_ELLIPSIS | DT_EDITCONTROL | DT_SINGLELINE | DT_WORDBREAK | DT_VCENTER)
                             : (DT_END_ELLIPSIS | DT_EDITCONTROL | DT_WORDBREAK | DT_CENTER);
            ::SetBkMode(dc, TRANSPARENT);
            ::SetTextColor(dc, GetColor(disabled ? COLOR_BTNSHADOW : COLOR_BTNTEXT));
            // Text too narrow after the reductions is not drawn.
            if (textWidth > 0)
            {
                const int one = DpiScaleHorizontal(1), oneY = DpiScaleVertical(1);
                RECT textRect = {x0 + one, y0 + oneY, x0 + one + textWidth, y0 + oneY + textHeight};
                ::DrawTextW(dc, text, -1, &textRect, flags);
            }
        }

        // Non-split drop-down buttons get an arrow symbol in a 14 scaled pixel box at the right,
        // moved by one pixel when pressed.
        if (wholeDropDown && !split)
        {
            const int w = DpiScaleHorizontal(14);
            RECT box = {item.right - w, item.top, item.right, item.bottom};
            if (selected)
                ::OffsetRect(&box, 1, 1);
            PrimitiveDrawerInstance()->PaintSymbol(dc, kSymbolDropDown, box, GetColor(COLOR_BTNTEXT));
        }
    }
    if (answer & CDRF_NOTIFYPOSTPAINT)
    {
        // The same record is sent back with the stage switched to item post-paint.
        draw.nmcd.dwDrawStage = CDDS_ITEMPOSTPAINT;
        NotifyParent(draw);
    }
}

BOOL CQTKSkinObjectToolBar::ImageListHasAlpha(HIMAGELIST list)
{
    int known = 0;
    // Cached answers are returned directly; the first query writes 0 so each early exit below is
    // remembered as no alpha.
    if (m_mapAlphaLists.Lookup(list, known))
        return known != 0;
    m_mapAlphaLists.SetAt(list, 0);
    IMAGEINFO info = {};
    if (!::ImageList_GetImageInfo(list, 0, &info) || !info.hbmImage)
        return FALSE;
    BITMAP bitmap = {};
    // Only 32-bit image list bitmaps with no background colour (CLR_NONE) are tested further.
    if (::GetObjectW(info.hbmImage, sizeof(bitmap), &bitmap) != sizeof(bitmap) || bitmap.bmBitsPixel != 32)
        return FALSE;
    if (::ImageList_GetBkColor(list) != CLR_NONE)
        return FALSE;
    BOOL alpha = 0;
    BYTE* bits = nullptr;
    // The premultiplied copy is made only to learn whether alpha exists, then deleted.
    HBITMAP copy = CQTKImageManager::PreMultiplyAlphaBitmap(info.hbmImage, &alpha, &bits);
    if (copy)
        ::DeleteObject(copy);
    const int has = (alpha && bits) ? 1 : 0;
    m_mapAlphaLists.SetAt(list, has);
    return has != 0;
}

void CQTKSkinObjectToolBar::DrawToolBarImage(CDC* pDC, int x, int y, int index, BOOL hot, BOOL checked,
                                             BOOL disabled)
{
    TBBUTTON button = {};
    if (!::SendMessageW(m_hWnd, TB_GETBUTTON, index, (LPARAM)&button))
        return;
    HIMAGELIST list = nullptr;
    BOOL noDisabledList = FALSE;
    // Hot or checked buttons prefer the hot list; disabled ones the disabled list, noting when it
    // is missing; any miss falls back to the normal list.
    if (hot || checked)
        list = reinterpret_cast<HIMAGELIST>(::SendMessageW(m_hWnd, TB_GETHOTIMAGELIST, 0, 0));
    else if (disabled)
    {
        list = reinterpret_cast<HIMAGELIST>(::SendMessageW(m_hWnd, TB_GETDISABLEDIMAGELIST, 0, 0));
        noDisabledList = list == nullptr;
    }
    if (!list)
        list = reinterpret_cast<HIMAGELIST>(::SendMessageW(m_hWnd, TB_GETIMAGELIST, 0, 0));
    // No list or an image index of -1 draws nothing.
    if (!list || button.iBitmap == -1)
        return;
    HDC dc = pDC->GetSafeHdc();
    const int image = button.iBitmap;

    if (noDisabledList)
    {
        // Common controls 6 or later with an alpha image list draw the image saturated to grey
        // using the full-size record.
        if (QTKSkinComCtlVersion(this) >= 0x60000 && ImageListHasAlpha(list))
        {
            IMAGELISTDRAWPARAMS params = {};
            params.cbSize = kDrawParamsSize;
            params.himl = list;
            params.i = image;
            params.hdcDst = dc;
            params.x = x;
            params.y = y;
            params.rgbBk = GetColor(COLOR_BTNFACE);
            params.rgbFg = CLR_DEFAULT;
            params.fStyle = ILD_TRANSPARENT;
            params.fState = ILS_SATURATE;
            ::ImageList_DrawIndirect(&params);
            return;
        }
        // The classic embossed look: the image's shape in the highlight colour, moved by one
        // pixel, under the same shape in the shadow colour.
        int cx = 0, cy = 0;
        ::ImageList_GetIconSize(list, &cx, &cy);
        HDC mono = ::CreateCompatibleDC(dc);
        // One extra pixel each way covers the shape's one-pixel offset.
        HBITMAP maskBitmap = ::CreateBitmap(cx + 1, cy + 1, 1, 1, nullptr);
        if (mono && maskBitmap)
        {
            HGDIOBJ oldBitmap = ::SelectObject(mono, maskBitmap);
            ::PatBlt(mono, 0, 0, cx + 1, cy + 1, WHITENESS);
            IMAGELISTDRAWPARAMS params = {};
            params.cbSize = kDrawParamsV3Size;
            params.himl = list;
            params.i = image;
            params.hdcDst = mono;
            params.rgbBk = GetColor(COLOR_BTNFACE);
            params.rgbFg = CLR_DEFAULT;
            // The mask is copied into the white monochrome bitmap, then the image is ORed in,
            // giving the shape used by both blits below.
            params.fStyle = ILD_MASK | ILD_ROP;
            params.dwRop = SRCCOPY;
            ::ImageList_DrawIndirect(&params);
            params.fStyle = ILD_IMAGE | ILD_ROP;
            params.dwRop = SRCPAINT;
            params.rgbBk = GetColor(COLOR_BTNHIGHLIGHT);
            ::ImageList_DrawIndirect(&params);
            // Black text and white background map the monochrome source's 0 and 1 bits onto the
            // colour DC.
            const COLORREF oldText = ::SetTextColor(dc, RGB(0, 0, 0));
            const COLORREF oldBk = ::SetBkColor(dc, RGB(255, 255, 255));
            HGDIOBJ oldBrush = ::SelectObject(dc, GetSkinBrush(COLOR_BTNHIGHLIGHT));
            ::BitBlt(dc, x + 1, y + 1, cx, cy, mono, 0, 0, kRopPatternThroughMask);
            ::SelectObject(dc, GetSkinBrush(COLOR_BTNSHADOW));
            ::BitBlt(dc, x, y, cx, cy, mono, 0, 0, kRopPatternThroughMask);
            ::SelectObject(dc, oldBrush);
            ::SetBkColor(dc, oldBk);
            ::SetTextColor(dc, oldText);
            ::SelectObject(mono, oldBitmap);
        }
        // Each GDI object is freed on its own, so one failed creation still releases the other.
        if (maskBitmap)
            ::DeleteObject(maskBitmap);
        if (mono)
            ::DeleteDC(mono);
        return;
    }

    // Enabled, hot, checked, or disabled with its own list: a plain transparent draw.
    IMAGELISTDRAWPARAMS params = {};
    params.cbSize = kDrawParamsV3Size;
    params.himl = list;
    params.i = image;
    params.hdcDst = dc;
    params.x = x;
    params.y = y;
    params.rgbBk = GetColor(COLOR_BTNFACE);
    params.rgbFg = CLR_DEFAULT;
    params.fStyle = ILD_TRANSPARENT;
    ::ImageList_DrawIndirect(&params);
}
