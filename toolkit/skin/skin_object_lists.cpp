/*
 * Skins the list box, list view, tree view and header controls. The list view and tree view take
 * their window and text colours from the skin when they are created and again on each skin-state
 * change, and drop back to system or default colours when unskinned. On Windows 9x the list view
 * turns thumb scrolls that come without a bar handle into scrolls by whole items. The header
 * paints itself: PaintHeader fills a buffered background and draws each visible item in display
 * order through the skin class, and DrawHeaderItem lays out each item's image, sort arrow and
 * text. The mouse handlers keep the hot item and pressed flag that choose each item's drawing
 * state, and then pass every mouse message on to Default.
 */
#include "toolkit/skin/skin_object_lists.h"

#include <commctrl.h>

#include <algorithm>

#include "toolkit/base/buffer_dc.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/draw_helpers.h"
#include "toolkit/base/primitive_symbols.h"
#include "toolkit/skin/skin_class.h"
#include "toolkit/skin/skin_object_control.h"
#include "toolkit/skin/skin_manager.h"
#include "toolkit/skin/skin_metrics.h"

namespace
{
// List-view messages by number: the colours, scrolling and the item spacing.
const UINT kLvmSetBkColor = 0x1001;
const UINT kLvmSetTextColor = 0x1024;
const UINT kLvmSetTextBkColor = 0x1026;
const UINT kLvmScroll = 0x1014;
const UINT kLvmGetItemSpacing = 0x1033;

// Symbol indices given to PaintSymbol for the ascending and descending sort arrows of header
// items.
const int kSymbolSortUp = 76;
const int kSymbolSortDown = 77;
} // namespace

// --- list box ----------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CQTKSkinObjectListBox, CQTKSkinObjectUser32Control)

CQTKSkinObjectListBox::CQTKSkinObjectListBox()
{
    m_strClassName = L"LISTBOX";
    // The colour message this object reports through GetCtlColorMessage; the list view and tree
    // view below use the same one.
    m_nCtlColorMessage = WM_CTLCOLORLISTBOX;
}

// --- list view ---------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CQTKSkinObjectListView, CQTKSkinObjectComCtl32Control)

BEGIN_MESSAGE_MAP(CQTKSkinObjectListView, CQTKSkinObjectComCtl32Control)
    ON_MESSAGE(WM_VSCROLL, OnScrollMsg9x)
    ON_MESSAGE(WM_HSCROLL, OnScrollMsg9x)
    ON_MESSAGE(WM_CREATE, OnCreateListView)
END_MESSAGE_MAP()

CQTKSkinObjectListView::CQTKSkinObjectListView()
{
    m_strClassName = L"LISTVIEW";
    m_nCtlColorMessage = WM_CTLCOLORLISTBOX;
}

LRESULT CQTKSkinObjectListView::OnCreateListView(WPARAM wParam, LPARAM lParam)
{
    // Base creation runs first, and its -1 is passed straight back so that creation fails before
    // any colour message is sent.
    if (OnCreateMsg(wParam, lParam) == -1)
        return -1;
    // Colours are pushed only while a skin is loaded; otherwise the control keeps the colours it
    // started with.
    if (m_pSkinManager && m_pSkinManager->IsLoaded())
    {
        ::SendMessageW(m_hWnd, kLvmSetBkColor, 0, (LPARAM)GetColor(COLOR_WINDOW));
        ::SendMessageW(m_hWnd, kLvmSetTextBkColor, 0, (LPARAM)GetColor(COLOR_WINDOW));
        ::SendMessageW(m_hWnd, kLvmSetTextColor, 0, (LPARAM)GetColor(COLOR_WINDOWTEXT));
    }
    return 0;
}

void CQTKSkinObjectListView::OnSkinStateChanged(BOOL previousState, BOOL newState)
{
    // After an unload the control goes back to the system colours of the moment, not to
    // "default": a list view has no default colour to return to.
    const BOOL styled = newState && m_pSkinManager && m_pSkinManager->IsLoaded();
    // Unstyled means either the new state is off or no skin is loaded, and both cases take the
    // live system colours.
    const COLORREF window = styled ? GetColor(COLOR_WINDOW) : ::GetSysColor(COLOR_WINDOW);
    const COLORREF text = styled ? GetColor(COLOR_WINDOWTEXT) : ::GetSysColor(COLOR_WINDOWTEXT);
    ::SendMessageW(m_hWnd, kLvmSetBkColor, 0, (LPARAM)window);
    ::SendMessageW(m_hWnd, kLvmSetTextColor, 0, (LPARAM)text);
    ::SendMessageW(m_hWnd, kLvmSetTextBkColor, 0, (LPARAM)window);
    // The base handler runs only after the three colours are set.
    CQTKSkinObjectFrame::OnSkinStateChanged(previousState, newState);
}

LRESULT CQTKSkinObjectListView::OnScrollMsg9x(WPARAM wParam, LPARAM lParam)
{
    const int code = LOWORD(wParam);
    // This path is taken only on Windows 9x, for a thumb code whose lParam carries no scroll-bar
    // handle; every other case falls through to the default handling.
    if (lParam == 0 && m_pSkinManager && m_pSkinManager->m_bWin9x &&
        (code == SB_THUMBPOSITION || code == SB_THUMBTRACK))
    {
        // The Windows 9x list view ignores thumb positions that do not come from its own scroll
        // bar, so the thumb is turned into a scroll by whole items.
        const MSG* current = CWnd::GetCurrentMessage();
        // Both WM_VSCROLL and WM_HSCROLL map to this handler, so the direction is read from the
        // message being dispatched.
        const BOOL vertical = current && current->message == WM_VSCROLL;
        const int bar = vertical ? SB_VERT : SB_HORZ;
        // The delta is in scroll units. For example, a thumb at 12 with the scroll position at 9
        // gives a delta of 3.
        const int delta = (int)(short)HIWORD(wParam) - ::GetScrollPos(m_hWnd, bar);
        // The packed spacing carries the horizontal step in its low word and the vertical step in
        // its high word.
        const DWORD spacing = (DWORD)::SendMessageW(m_hWnd, kLvmGetItemSpacing, 1, 0);
        const int dx = vertical ? 0 : delta * (int)LOWORD(spacing);
        // For example, a delta of 3 with a vertical spacing of 20 scrolls by dy = 60 pixels and dx
        // = 0.
        const int dy = vertical ? delta * (int)HIWORD(spacing) : 0;
        ::SendMessageW(m_hWnd, kLvmScroll, (WPARAM)dx, (LPARAM)dy);
        return 0;
    }
    // After the default procedure runs, the skinned bars are brought back in step with the
    // control.
    return OnDefaultThenSync(wParam, lParam);
}

// --- tree view ---------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CQTKSkinObjectTreeView, CQTKSkinObjectComCtl32Control)

BEGIN_MESSAGE_MAP(CQTKSkinObjectTreeView, CQTKSkinObjectComCtl32Control)
    ON_MESSAGE(WM_CREATE, OnCreateTreeView)
END_MESSAGE_MAP()

CQTKSkinObjectTreeView::CQTKSkinObjectTreeView()
{
    m_strClassName = L"TREEVIEW";
    m_nCtlColorMessage = WM_CTLCOLORLISTBOX;
}

LRESULT CQTKSkinObjectTreeView::OnCreateTreeView(WPARAM wParam, LPARAM lParam)
{
    if (OnCreateMsg(wParam, lParam) == -1)
        return -1;
    if (m_pSkinManager && m_pSkinManager->IsLoaded())
    {
        ::SendMessageW(m_hWnd, TVM_SETBKCOLOR, 0, (LPARAM)GetColor(COLOR_WINDOW));
        ::SendMessageW(m_hWnd, TVM_SETTEXTCOLOR, 0, (LPARAM)GetColor(COLOR_WINDOWTEXT));
    }
    return 0;
}

void CQTKSkinObjectTreeView::OnSkinStateChanged(BOOL previousState, BOOL newState)
{
    if (newState && m_pSkinManager && m_pSkinManager->IsLoaded())
    {
        ::SendMessageW(m_hWnd, TVM_SETBKCOLOR, 0, (LPARAM)GetColor(COLOR_WINDOW));
        ::SendMessageW(m_hWnd, TVM_SETTEXTCOLOR, 0, (LPARAM)GetColor(COLOR_WINDOWTEXT));
        ::SendMessageW(m_hWnd, TVM_SETLINECOLOR, 0, (LPARAM)GetColor(COLOR_GRAYTEXT));
    }
    else
    {
        ::SendMessageW(m_hWnd, TVM_SETBKCOLOR, 0, (LPARAM)-1);
        ::SendMessageW(m_hWnd, TVM_SETTEXTCOLOR, 0, (LPARAM)-1);
        ::SendMessageW(m_hWnd, TVM_SETLINECOLOR, 0, (LPARAM)CLR_DEFAULT);
    }
    CQTKSkinObjectFrame::OnSkinStateChanged(previousState, newState);
}

// --- header ------------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CQTKSkinObjectHeader, CQTKSkinObjectFrame)

BEGIN_MESSAGE_MAP(CQTKSkinObjectHeader, CQTKSkinObjectFrame)
    ON_MESSAGE(WM_PAINT, OnPaintHeader)
    ON_MESSAGE(WM_LBUTTONDOWN, OnLButtonDownHeader)
    ON_MESSAGE(WM_LBUTTONUP, OnLButtonUpHeader)
    ON_MESSAGE(WM_MOUSEMOVE, OnMouseMoveHeader)
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeaveHeader)
    ON_MESSAGE(WM_PRINTCLIENT, OnPrintClientHeader)
END_MESSAGE_MAP()

CQTKSkinObjectHeader::CQTKSkinObjectHeader() : m_bPressed(FALSE), m_nHotItem(-1)
{
    m_strClassName = L"HEADER";
}

// The point is unpacked as signed client coordinates. The result is the item index or -1, and the
// hit flags are written only when flags is non-null.
int CQTKSkinObjectHeader::HitTestItem(LPARAM point, UINT* flags)
{
    HDHITTESTINFO info = {};
    info.pt.x = (short)LOWORD(point);
    info.pt.y = (short)HIWORD(point);
    const int item = (int)::SendMessageW(m_hWnd, HDM_HITTEST, 0, (LPARAM)&info);
    if (flags)
        *flags = info.flags;
    return item;
}

void CQTKSkinObjectHeader::SetHotItem(int item)
{
    // Nothing is repainted unless the hot item actually changes.
    if (item == m_nHotItem)
        return;
    m_nHotItem = item;
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    // Leave tracking is requested whenever an item becomes hot, so that a later WM_MOUSELEAVE can
    // clear it.
    if (item != -1)
        QTKSkinControlTrackLeave(m_hWnd);
}

LRESULT CQTKSkinObjectHeader::OnPaintHeader(WPARAM wParam, LPARAM lParam)
{
    // When the shared paint helper takes the message, it draws through PaintHeader; otherwise the
    // frame's own paint path runs.
    if (QTKSkinControlPaint(this, [this](CDC* dc) { PaintHeader(dc); }))
        return 0;
    return OnPaintMsg(wParam, lParam);
}

LRESULT CQTKSkinObjectHeader::OnPrintClientHeader(WPARAM wParam, LPARAM lParam)
{
    // A handled print returns 1; otherwise the default procedure prints the control.
    if (QTKSkinControlPrint(this, wParam, lParam, TRUE, [this](CDC* dc) { PaintHeader(dc); }))
        return 1;
    return Default();
}

LRESULT CQTKSkinObjectHeader::OnLButtonDownHeader(WPARAM, LPARAM lParam)
{
    UINT flags = 0;
    // Only a press on an item's body marks the header pressed, so a press on a divider or
    // elsewhere leaves it unset. The hot item then draws in state 3.
    if (HitTestItem(lParam, &flags) != -1 && (flags & HHT_ONHEADER))
        m_bPressed = TRUE;
    return Default();
}

LRESULT CQTKSkinObjectHeader::OnLButtonUpHeader(WPARAM, LPARAM)
{
    // Releasing the button clears the pressed look at once; the control still gets the message
    // afterwards.
    if (m_bPressed)
    {
        m_bPressed = FALSE;
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
    }
    return Default();
}

LRESULT CQTKSkinObjectHeader::OnMouseMoveHeader(WPARAM, LPARAM lParam)
{
    SetHotItem(HitTestItem(lParam, nullptr));
    return Default();
}

LRESULT CQTKSkinObjectHeader::OnMouseLeaveHeader(WPARAM, LPARAM)
{
    // The point (-1, -1) lies outside the client area, so the hit test is expected to return -1
    // and clear the hot item.
    SetHotItem(HitTestItem(MAKELPARAM(-1, -1), nullptr));
    return Default();
}

void CQTKSkinObjectHeader::PaintHeader(CDC* pDC)
{
    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    // All drawing goes to a buffer the size of the client rectangle, which avoids flicker between
    // the fill and the items.
    CQTKBufferDC buffer(pDC->GetSafeHdc(), client);
    HDC dc = buffer.GetSafeHdc();
    CQTKSkinManagerClass* cls = GetSkinClass();

    // half stays -1 unless the filter bar splits the header, and it then limits the height of each
    // item.
    int half = -1;
    ::SetBkColor(dc, GetColor(COLOR_BTNFACE));
    ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &client, nullptr, 0, nullptr);
    if ((GetStyle() & HDS_FILTERBAR) && QTKSkinComCtlVersion(this) > 0x5004F)
    {
        // The filter row is the control's own: it paints the whole header and the items are
        // then drawn over the upper half only.
        half = (client.bottom - client.top - 1) / 2 + client.top;
        DefWindowProc(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    }

    HGDIOBJ oldFont = nullptr;
    if (HFONT font = reinterpret_cast<HFONT>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0)))
        oldFont = ::SelectObject(dc, font);
    ::SetTextColor(dc, GetColor(COLOR_BTNTEXT));
    ::SetBkMode(dc, TRANSPARENT);

    // rightMost records the furthest right edge of any drawn item, so the strip past the last item
    // gets background part 0.
    int rightMost = client.left;
    const int count = (int)::SendMessageW(m_hWnd, HDM_GETITEMCOUNT, 0, 0);
    for (int position = 0; position < count; ++position)
    {
        // Items are drawn in display order, and index is the item's real index, which the
        // rectangle and data queries need.
        const int index = (int)::SendMessageW(m_hWnd, HDM_ORDERTOINDEX, position, 0);
        RECT item = {};
        if (!::SendMessageW(m_hWnd, HDM_GETITEMRECT, index, (LPARAM)&item))
            continue;
        // Items that failed the rectangle query, or lie wholly outside the client area, are
        // skipped.
        if (item.right <= client.left || item.left >= client.right)
            continue;
        if (half >= 0)
            item.bottom = half;
        // The states are 1 for normal, 2 for hot and 3 for hot while pressed.
        int state = 1;
        if (index == m_nHotItem)
            state = m_bPressed ? 3 : 2;
        rightMost = std::max(rightMost, (int)item.right);
        if (cls)
            cls->DrawThemeBackground(dc, 1, state, &item);
        DrawHeaderItem(&buffer, index, item, state);
    }
    if (rightMost < client.right && cls)
    {
        RECT rest = {rightMost, client.top, client.right, client.bottom};
        cls->DrawThemeBackground(dc, 0, 0, &rest);
    }
    // The original font is put back only if a font was selected.
    if (oldFont)
        ::SelectObject(dc, oldFont);
}

void CQTKSkinObjectHeader::DrawHeaderItem(CDC* pDC, int index, RECT rect, int state)
{
    HDC dc = pDC->GetSafeHdc();
    wchar_t text[256] = {};
    HDITEMW item = {};
    item.mask = HDI_TEXT | HDI_FORMAT | HDI_LPARAM | HDI_IMAGE;
    item.pszText = text;
    item.cchTextMax = 255;
    // The wide query is tried first. If it fails, the ANSI query is tried and its text is
    // converted; if both fail, the item is drawn with empty text.
    if (!::SendMessageW(m_hWnd, HDM_GETITEMW, index, (LPARAM)&item))
    {
        char narrow[255] = {};
        HDITEMA itemA = {};
        itemA.mask = item.mask;
        itemA.pszText = narrow;
        itemA.cchTextMax = 254;
        if (::SendMessageW(m_hWnd, HDM_GETITEMA, index, (LPARAM)&itemA))
        {
            ::MultiByteToWideChar(CP_THREAD_ACP, 0, narrow, -1, text, 255);
            item.fmt = itemA.fmt;
            item.lParam = itemA.lParam;
            item.iImage = itemA.iImage;
        }
        else
            text[0] = 0;
    }
    // The buffer is terminated even when the control filled all 255 characters.
    text[255] = 0;
    const BOOL pressed = state == 3;

    // An owner-drawn item is sent to the parent as WM_DRAWITEM. A nonzero reply means the parent
    // drew it; otherwise the skinned drawing below still runs.
    if (item.fmt & HDF_OWNERDRAW)
    {
        DRAWITEMSTRUCT draw = {};
        draw.CtlType = ODT_HEADER;
        draw.CtlID = (UINT)::GetDlgCtrlID(m_hWnd);
        draw.itemID = (UINT)index;
        draw.itemAction = ODA_DRAWENTIRE;
        draw.itemState = pressed ? ODS_SELECTED : 0;
        draw.hwndItem = m_hWnd;
        draw.hDC = dc;
        draw.rcItem = rect;
        draw.itemData = (ULONG_PTR)item.lParam;
        if (::SendMessageW(::GetParent(m_hWnd), WM_DRAWITEM, draw.CtlID, (LPARAM)&draw))
            return;
    }

    const int length = (int)wcslen(text);
    auto textWidth = [&]() {
        SIZE extent = {};
        if (length)
            ::GetTextExtentPoint32W(dc, text, length, &extent);
        return (int)extent.cx;
    };
    CQTKSkinManagerMetrics* metrics = GetMetrics();
    // Without skin metrics, the system edge width is used instead.
    const int cxEdge = metrics ? metrics->m_cxEdge : ::GetSystemMetrics(SM_CXEDGE);
    RECT textRect = rect;
    BOOL imageDrawn = FALSE;
    HIMAGELIST images = reinterpret_cast<HIMAGELIST>(::SendMessageW(m_hWnd, HDM_GETIMAGELIST, 0, 0));
    // An image is drawn only when the format asks for one, an image list exists, and the index
    // falls within that list.
    if ((item.fmt & HDF_IMAGE) && images && item.iImage >= 0 && item.iImage < ::ImageList_GetImageCount(images))
    {
        int margin = (int)::SendMessageW(m_hWnd, HDM_GETBITMAPMARGIN, 0, 0);
        // A margin of zero from the control is replaced by three edge widths.
        if (margin == 0)
            margin = 3 * cxEdge;
        int cx = 16, cy = 16;
        // When the icon size cannot be read, 16 by 16 is assumed before DPI scaling.
        if (!::ImageList_GetIconSize(images, &cx, &cy))
            cx = cy = 16;
        cx = DpiScaleHorizontal(cx);
        cy = DpiScaleVertical(cy);
        const int y = (rect.top + rect.bottom - cy) / 2;
        int x;
        if (item.fmt & HDF_BITMAP_ON_RIGHT)
        {
            // A right-side image follows the text after a margin, the text width, another margin
            // and 9 scaled pixels. If it would pass 3 pixels from the right edge it is pulled
            // back, but never to less than 6 pixels from the left edge.
            x = rect.left + margin + textWidth() + margin + DpiScaleHorizontal(9);
            if (x + cx > rect.right - DpiScaleHorizontal(3))
            {
                if (rect.right - cx - DpiScaleHorizontal(3) < rect.left + DpiScaleHorizontal(6))
                    x = rect.left + DpiScaleHorizontal(6);
                else
                    x = rect.right - cx - DpiScaleHorizontal(3);
            }
            if (pressed)
                ++x;
            DrawImageListIcon(dc, x, y, x + cx, y + cy, images, item.iImage);
            textRect.right = x + DpiScaleHorizontal(6);
        }
        else
        {
            x = rect.left + margin + (pressed ? 1 : 0);
            DrawImageListIcon(dc, x, y, x + cx, y + cy, images, item.iImage);
            // A left-side image pushes the start of the text past the image and one margin.
            textRect.left += cx + margin;
        }
        imageDrawn = TRUE;
    }
    // The sort arrow is drawn only for items whose image was not drawn.
    if (!imageDrawn && (item.fmt & (HDF_SORTUP | HDF_SORTDOWN)))
    {
        const int y = (rect.top + rect.bottom - DpiScaleVertical(2)) / 2;
        // The arrow's centre sits after the text and is clamped the same way as a right-side
        // image.
        int x = rect.left + 3 * cxEdge + DpiScaleHorizontal(9) + textWidth() + 3 * cxEdge;
        const int limit = rect.right - DpiScaleHorizontal(3) - DpiScaleHorizontal(9);
        if (x > limit)
            x = limit < rect.left + DpiScaleHorizontal(6) ? rect.left + DpiScaleHorizontal(6) : limit;
        const int w = DpiScaleHorizontal(14), h = DpiScaleVertical(14);
        const RECT box = {x - w / 2, y - h / 2, x - w / 2 + w, y - h / 2 + h};
        PrimitiveDrawerInstance()->PaintSymbol(dc, (item.fmt & HDF_SORTUP) ? kSymbolSortUp : kSymbolSortDown, box,
                                              GetColor(COLOR_BTNSHADOW));
        // The text is cut off at the centre of the arrow.
        textRect.right = x;
    }

    UINT flags = DT_END_ELLIPSIS | DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER;
    switch (item.fmt & HDF_JUSTIFYMASK)
    {
    case HDF_LEFT:
        textRect.left += DpiScaleHorizontal(9);
        textRect.right -= DpiScaleHorizontal(6);
        break;
    case HDF_RIGHT:
        textRect.left += DpiScaleHorizontal(6);
        textRect.right -= DpiScaleHorizontal(9);
        flags |= DT_RIGHT;
        break;
    case HDF_CENTER:
        textRect.left += DpiScaleHorizontal(6);
        textRect.right -= DpiScaleHorizontal(6);
        flags |= DT_CENTER;
        break;
    default:
        break;
    }
    // When the insets leave no width, no text is drawn at all.
    if (textRect.right - textRect.left <= 0)
        return;
    // Pressed text moves one scaled pixel right and down, matching the one-pixel shift of a
    // pressed image.
    if (pressed)
        ::OffsetRect(&textRect, DpiScaleHorizontal(1), DpiScaleVertical(1));
    ::SetTextColor(dc, GetColor(COLOR_BTNTEXT));
    // Text is drawn only when a skin class exists; otherwise the item keeps just its background
    // and image.
    if (CQTKSkinManagerClass* cls = GetSkinClass())
        cls->DrawThemeText(dc, 1, state, text, flags, &textRect);
}
