/*
 * Creates each standard control by passing its system window class name to CWnd::CreateEx, with
 * the rectangle turned into position and size and the control ID passed in the menu-handle
 * argument. It also registers each class's run-time type with CWnd as its base. Buttons route
 * WM_DRAWITEM into the overridable DrawItem. The combo and list box text getters size a CString
 * buffer from the control's reported length before copying into it.
 */
#include "platform/controls.h"

IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)

namespace
{
// Child windows take their control ID in the HMENU argument of window creation; the ID is widened
// to UINT_PTR first so the integer fills the pointer.
HMENU controlId(UINT nID) { return reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)); }
}

BOOL CStatic::Create(LPCWSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // Width and height come from the rectangle's edges: {10, 20, 110, 45} gives x 10, y 20, width
    // 100, height 25.
    return CWnd::CreateEx(0, L"STATIC", lpszText, dwStyle, rect.left, rect.top, rect.right - rect.left,
                          rect.bottom - rect.top, SafeHwnd(pParentWnd), controlId(nID));
}

BOOL CButton::Create(LPCWSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::CreateEx(0, L"BUTTON", lpszCaption, dwStyle, rect.left, rect.top, rect.right - rect.left,
                          rect.bottom - rect.top, SafeHwnd(pParentWnd), controlId(nID));
}

// Does nothing by default; owner-drawn button classes override it to paint.
void CButton::DrawItem(LPDRAWITEMSTRUCT)
{
}

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Only WM_DRAWITEM is handled here; pResult may be null, and TRUE reports the item as drawn.
    if (message != WM_DRAWITEM)
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (pResult)
        *pResult = TRUE;
    return TRUE;
}

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::CreateEx(0, L"EDIT", nullptr, dwStyle, rect.left, rect.top, rect.right - rect.left,
                          rect.bottom - rect.top, SafeHwnd(pParentWnd), controlId(nID));
}

void CEdit::SetSel(int nStartChar, int nEndChar, BOOL bNoScroll)
{
    SendMessage(EM_SETSEL, (WPARAM)nStartChar, nEndChar);
    // The caret is scrolled into view unless bNoScroll asks otherwise.
    if (!bNoScroll)
        SendMessage(EM_SCROLLCARET, 0, 0);
}

void CEdit::GetSel(int& nStartChar, int& nEndChar) const
{
    DWORD start = 0;
    DWORD end = 0;
    SendMessage(EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    nStartChar = (int)start;
    nEndChar = (int)end;
}

BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::CreateEx(0, L"SCROLLBAR", nullptr, dwStyle, rect.left, rect.top, rect.right - rect.left,
                          rect.bottom - rect.top, SafeHwnd(pParentWnd), controlId(nID));
}

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::CreateEx(0, L"COMBOBOX", nullptr, dwStyle, rect.left, rect.top, rect.right - rect.left,
                          rect.bottom - rect.top, SafeHwnd(pParentWnd), controlId(nID));
}

void CComboBox::GetLBText(int nIndex, CString& rString) const
{
    int length = GetLBTextLen(nIndex);
    // A negative length is the control's error for a bad index, and leaves the string empty.
    if (length < 0)
    {
        rString.Empty();
        return;
    }
    // The extra character holds the terminator; ReleaseBuffer then cuts the string to the count
    // copied, or to zero on error.
    int copied = (int)SendMessage(CB_GETLBTEXT, (WPARAM)nIndex, (LPARAM)rString.GetBuffer(length + 1));
    rString.ReleaseBuffer(copied < 0 ? 0 : copied);
}

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::CreateEx(0, L"LISTBOX", nullptr, dwStyle, rect.left, rect.top, rect.right - rect.left,
                          rect.bottom - rect.top, SafeHwnd(pParentWnd), controlId(nID));
}

void CListBox::GetText(int nIndex, CString& rString) const
{
    int length = GetTextLen(nIndex);
    if (length < 0)
    {
        rString.Empty();
        return;
    }
    int copied = (int)SendMessage(LB_GETTEXT, (WPARAM)nIndex, (LPARAM)rString.GetBuffer(length + 1));
    rString.ReleaseBuffer(copied < 0 ? 0 : copied);
}
