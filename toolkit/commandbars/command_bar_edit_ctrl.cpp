/*
 * An edit box for command bars that uses a rich-edit class, searched for once per process, and
 * falls back to a plain edit. WindowProc counts nested messages so that DestroyWhenIdle can
 * postpone destroying and deleting the object until the outermost message returns. Text length and
 * text are read with the rich-edit messages when Version2 is set, and with window text otherwise.
 * CQTKControlEditCtrl passes focus, change, key, mouse and destroy events to its Owner, holding it
 * with CQTKTargetReference wherever the call may remove the box. Right-clicks show a
 * cut/copy/paste popup bar.
 */
#include "toolkit/commandbars/command_bar_edit_ctrl.h"

#include <cstring>
#include <vector>

#include "platform/gdi.h"
#include "toolkit/base/module_handles.h"
#include "toolkit/base/resource_manager.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/command_bar_manager_reads.h"
#include "toolkit/commandbars/control_edit.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/popup_bar.h"
#include "toolkit/commandbars/target_reference.h"
#include "toolkit/images/tooltip_context.h"
#include "toolkit/themes/paint_manager.h"

namespace
{
// Size of the format record the oldest rich edit and the plain text path understand.
const UINT kCharFormatWSize = 92;
const UINT kCharFormat2WSize = 116;
const DWORD kUnicodeCodePage = 1200;

// On failure the info keeps its defaults; with an empty ClassName, CreateEditWindow uses a plain
// edit. Version2 is set only for a row above zero.
RichEditInfo SearchRichEdit()
{
    RichEditInfo info;
    int row = 0;
    WNDCLASSW wc = {};
    if (FindRichEditClass(FALSE, 2, &row, &wc)) {
        info.Module = wc.hInstance;
        info.ClassName = RichEditClassName(row);
        info.Version2 = row > 0;
    }
    return info;
}

} // namespace

// ---- CQTKCommandBarEditCtrl ----

IMPLEMENT_DYNAMIC(CQTKCommandBarEditCtrl, CEdit)

BEGIN_MESSAGE_MAP(CQTKCommandBarEditCtrl, CEdit)
    ON_MESSAGE(WM_IME_STARTCOMPOSITION, OnImeStartComposition)
    ON_MESSAGE(WM_IME_ENDCOMPOSITION, OnImeEndComposition)
    ON_WM_KILLFOCUS()
    ON_WM_PAINT()
END_MESSAGE_MAP()

CQTKCommandBarEditCtrl::CQTKCommandBarEditCtrl() = default;
CQTKCommandBarEditCtrl::~CQTKCommandBarEditCtrl() = default;

// The depth rises before dispatch and falls through LeaveMessage on both a normal return and an
// exception, so it stays balanced.
LRESULT CQTKCommandBarEditCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    ++m_nMessageDepth;
    LRESULT result = 0;
    try {
        result = CEdit::WindowProc(message, wParam, lParam);
    } catch (...) {
        LeaveMessage();
        throw;
    }
    LeaveMessage();
    return result;
}

// The work happens only when the outermost message ends and a destroy was requested. The flag is
// cleared before DestroyWindow, whose own messages re-enter WindowProc and must not start a second
// destroy. Deleting comes last, after all member use.
void CQTKCommandBarEditCtrl::LeaveMessage()
{
    if (--m_nMessageDepth > 0 || !m_bDestroyWhenIdle)
        return;
    m_bDestroyWhenIdle = FALSE;
    if (m_hWnd)
        DestroyWindow();
    if (m_bDeleteWhenIdle)
        delete this;
}

// Outside any message the destroy is done at once. Inside one it waits, and a deletion request
// sticks: a later call with FALSE does not cancel it.
void CQTKCommandBarEditCtrl::DestroyWhenIdle(BOOL bDelete)
{
    if (m_nMessageDepth == 0) {
        if (m_hWnd)
            DestroyWindow();
        if (bDelete)
            delete this;
        return;
    }
    m_bDestroyWhenIdle = TRUE;
    m_bDeleteWhenIdle = m_bDeleteWhenIdle || bDelete;
    // Hidden and without parent, the window neither shows nor goes with a bar destroyed meanwhile.
    if (m_hWnd) {
        ::ShowWindow(m_hWnd, SW_HIDE);
        ::SetParent(m_hWnd, nullptr);
    }
}

const RichEditInfo& CQTKCommandBarEditCtrl::GetRichEditInfo()
{
    // A function-local static is initialised once, on first use.
    static const RichEditInfo info = SearchRichEdit();
    return info;
}

BOOL CQTKCommandBarEditCtrl::CreateEditWindow(DWORD dwStyle, CWnd* pParentWnd)
{
    const RichEditInfo& info = GetRichEditInfo();
    // Clearing this makes UpdateCharFormat send the format to the new window even if it equals the
    // cached one.
    m_bFormatApplied = FALSE;
    BOOL created;
    if (!info.ClassName.IsEmpty()) {
        created = CWnd::CreateEx(0, info.ClassName, L"", dwStyle | ES_NOOLEDRAGDROP, CRect(0, 0, 0, 0), pParentWnd, 0);
        if (created) {
            m_bRichEdit = TRUE;
            // Rich edit sends EN_CHANGE only for the events in its mask; without it, OnEditChange
            // would never run.
            SendMessage(EM_SETEVENTMASK, 0, ENM_CHANGE);
            // Plain text with a single undo level: a paste brings no formatting along.
            SendMessage(EM_SETTEXTMODE, TM_PLAINTEXT | TM_SINGLELEVELUNDO, 0);
            // Some rich-edit builds keep their multi-level undo whatever the text mode says.
            SendMessage(EM_SETUNDOLIMIT, 1, 0);
        }
    } else {
        m_bRichEdit = FALSE;
        created = CEdit::Create(dwStyle, CRect(0, 0, 0, 0), pParentWnd, 0);
    }
    if (!created)
        return FALSE;
    ::SetWindowLongPtrW(m_hWnd, GWLP_ID, 0);
    return TRUE;
}

// For version 2 the length is counted in UTF-16 units, and cb is in bytes including the
// terminator. A length of 5 gives a buffer of 6 wchar_t and cb = 12. The last element is forced to
// zero in any case.
void CQTKCommandBarEditCtrl::ReadWindowText(CString& strTarget) const
{
    strTarget.Empty();
    if (!m_hWnd)
        return;
    if (m_bRichEdit && GetRichEditInfo().Version2) {
        GETTEXTLENGTHEX lengthQuery = {GTL_DEFAULT, kUnicodeCodePage};
        LONG length = (LONG)::SendMessageW(m_hWnd, EM_GETTEXTLENGTHEX, (WPARAM)&lengthQuery, 0);
        if (length <= 0)
            return;
        std::vector<wchar_t> buffer((size_t)length + 1, L'\0');
        GETTEXTEX textQuery = {};
        textQuery.cb = (DWORD)(length * 2 + 2);
        textQuery.flags = GT_DEFAULT;
        textQuery.codepage = kUnicodeCodePage;
        ::SendMessageW(m_hWnd, EM_GETTEXTEX, (WPARAM)&textQuery, (LPARAM)buffer.data());
        buffer.back() = L'\0';
        strTarget = buffer.data();
        return;
    }
    int length = ::GetWindowTextLengthW(m_hWnd);
    if (length <= 0)
        return;
    std::vector<wchar_t> buffer((size_t)length + 1, L'\0');
    ::GetWindowTextW(m_hWnd, buffer.data(), length + 1);
    strTarget = buffer.data();
}

// The base class supplies no format, so UpdateCharFormat does nothing unless a subclass overrides
// this.
BOOL CQTKCommandBarEditCtrl::QueryCharFormat(CHARFORMAT2W&)
{
    return FALSE;
}

void CQTKCommandBarEditCtrl::UpdateCharFormat()
{
    if (!m_hWnd)
        return;
    CHARFORMAT2W cf;
    // The whole record, padding included, is zeroed so that the memcmp against m_cfApplied
    // compares only meaningful bytes.
    ZeroMemory(&cf, sizeof(cf));
    if (!QueryCharFormat(cf))
        return;
    // cbSize is set after the query, so an override need not set it. Because memcmp covers cbSize,
    // a different size also forces a resend.
    cf.cbSize = (m_bRichEdit && GetRichEditInfo().Version2) ? kCharFormat2WSize : kCharFormatWSize;
    if (m_bFormatApplied && memcmp(&cf, &m_cfApplied, sizeof(cf)) == 0)
        return;
    SendMessage(EM_SETCHARFORMAT, SCF_DEFAULT, (LPARAM)&cf);
    SendMessage(EM_SETBKGNDCOLOR, 0, (LPARAM)cf.crBackColor);
    m_cfApplied = cf;
    m_bFormatApplied = TRUE;
}

BOOL CQTKCommandBarEditCtrl::TextEquals(const CString& strText) const
{
    if (!m_hWnd)
        return FALSE;
    LONG length;
    if (m_bRichEdit && GetRichEditInfo().Version2) {
        GETTEXTLENGTHEX lengthQuery = {GTL_DEFAULT, kUnicodeCodePage};
        length = (LONG)::SendMessageW(m_hWnd, EM_GETTEXTLENGTHEX, (WPARAM)&lengthQuery, 0);
    } else {
        length = ::GetWindowTextLengthW(m_hWnd);
    }
    // Comparing lengths first avoids reading the text when they already differ.
    if (length != strText.GetLength())
        return FALSE;
    CString current;
    ReadWindowText(current);
    return current == strText;
}

void CQTKCommandBarEditCtrl::SetTextNoNotify(LPCWSTR lpszText)
{
    if (!m_hWnd)
        return;
    // Only the clearing pass is flagged; OnEditChange reads SuppressChange.
    SuppressChange = TRUE;
    ::SetWindowTextW(m_hWnd, L"");
    SuppressChange = FALSE;
    ::SetWindowTextW(m_hWnd, lpszText ? lpszText : L"");
}

BOOL CQTKCommandBarEditCtrl::UpdateEditCommandUI(UINT nID) const
{
    if (!m_hWnd)
        return FALSE;
    DWORD start = 0, end = 0;
    ::SendMessageW(m_hWnd, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    bool selection = start != end;
    LONG style = ::GetWindowLongW(m_hWnd, GWL_STYLE);
    bool writable = (style & ES_READONLY) == 0 && (style & WS_DISABLED) == 0;
    // Copy needs a selection; cut also needs a writable box; paste needs a writable box and text
    // on the clipboard. Other ids are enabled.
    switch (nID) {
    case QTK_ID_EDIT_COPY:
        return selection;
    case QTK_ID_EDIT_CUT:
        return selection && writable;
    case QTK_ID_EDIT_PASTE:
        return writable && ::IsClipboardFormatAvailable(CF_TEXT);
    default:
        return TRUE;
    }
}

BOOL CQTKCommandBarEditCtrl::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    // A code of -1 is MFC's command UI update. The three edit commands are answered here from this
    // box's own state and marked handled, even with no CCmdUI.
    if (nCode == -1 && (nID == QTK_ID_EDIT_COPY || nID == QTK_ID_EDIT_CUT || nID == QTK_ID_EDIT_PASTE)) {
        if (CCmdUI* cmdUI = static_cast<CCmdUI*>(pExtra))
            cmdUI->Enable(UpdateEditCommandUI(nID));
        return TRUE;
    }
    return CEdit::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CQTKCommandBarEditCtrl::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case QTK_ID_EDIT_CUT:
        SendMessage(WM_CUT, 0, 0);
        return TRUE;
    case QTK_ID_EDIT_COPY:
        SendMessage(WM_COPY, 0, 0);
        return TRUE;
    case QTK_ID_EDIT_PASTE:
        SendMessage(WM_PASTE, 0, 0);
        return TRUE;
    default:
        return CEdit::OnCommand(wParam, lParam);
    }
}

BOOL CQTKCommandBarEditCtrl::ShowContextMenu(CQTKControl* pOwner, CPoint point)
{
    CString cutText;
    if (!ResourceManagerInstance()->LoadString(&cutText, QTK_ID_EDIT_CUT))
        return FALSE;
    CQTKCommandBar* bar = pOwner ? pOwner->GetParent() : nullptr;
    // The menu's command may make the owner remove the control, which deletes this window object,
    // or let its bar go: both stay alive until the menu has done its work here.
    CQTKTargetReference holdOwner(pOwner);
    CQTKTargetReference holdBar(bar);

    // The menu runs its own tracking; the focused edit's lock would keep it from closing.
    QTKMouseManagerChangeLock(-1);
    ClientToScreen(&point);
    MSG pending;
    // A select-all posted by SelectAllAfterFocus is taken from the queue and applied now, before
    // the menu's own message loop runs.
    if (::PeekMessageW(&pending, m_hWnd, EM_SETSEL, EM_SETSEL, PM_REMOVE))
        SendMessage(EM_SETSEL, 0, -1);

    CQTKPopupBar* popup = CQTKPopupBar::CreatePopupBar(pOwner ? pOwner->GetCommandBars() : nullptr);
    const UINT ids[] = {QTK_ID_EDIT_CUT, QTK_ID_EDIT_COPY, QTK_ID_EDIT_PASTE};
    for (UINT id : ids) {
        CQTKControl* item = popup->GetControls()->Add(qtkControlButton, (int)id);
        if (item)
            item->Enabled = UpdateEditCommandUI(id);
    }
    UINT flags = TPM_RETURNCMD | TPM_NONOTIFY | TPM_RECURSE;
    if (bar && bar->m_hWnd && (::GetWindowLongW(bar->m_hWnd, GWL_EXSTYLE) & (WS_EX_LAYOUTRTL | WS_EX_RIGHT)))
        flags |= TPM_RIGHTALIGN;
    // Disabled entries must stay disabled: the popup asks no one else about their state.
    popup->NoCommandUIUpdate = TRUE;
    int command = TrackPopupBar(popup, flags, point.x, point.y, this);
    // The command runs only if the window survived tracking.
    if (command > 0 && m_hWnd)
        OnCommand((WPARAM)command, 0);

    // This restores the lock change made before tracking.
    QTKMouseManagerChangeLock(+1);
    popup->InternalRelease();
    if (bar && bar->m_hWnd) {
        bar->Invalidate();
        bar->UpdateWindow();
    }
    return TRUE;
}

LRESULT CQTKCommandBarEditCtrl::OnImeStartComposition(WPARAM wParam, LPARAM lParam)
{
    ImeComposing = TRUE;
    return Default();
}

LRESULT CQTKCommandBarEditCtrl::OnImeEndComposition(WPARAM wParam, LPARAM lParam)
{
    ImeComposing = FALSE;
    return Default();
}

void CQTKCommandBarEditCtrl::OnKillFocus(CWnd* pNewWnd)
{
    CEdit::OnKillFocus(pNewWnd);
    // Cleared on focus loss too, so a box that loses focus mid-composition does not keep reporting
    // one.
    ImeComposing = FALSE;
}

void CQTKCommandBarEditCtrl::OnPaint()
{
    Default();
    if (DrawnOnGlass) {
        CClientDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        // Painted after the edit's own drawing, over the whole client area.
        CQTKPaintManager::FillCompositeAlpha(&dc, rc);
    }
}

// ---- CQTKControlEditCtrl ----

IMPLEMENT_DYNAMIC(CQTKControlEditCtrl, CQTKCommandBarEditCtrl)

BEGIN_MESSAGE_MAP(CQTKControlEditCtrl, CQTKCommandBarEditCtrl)
    ON_WM_SETFOCUS()
    ON_WM_MOUSEMOVE()
    ON_WM_KILLFOCUS()
    ON_WM_DESTROY()
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_MESSAGE(WM_CONTEXTMENU, OnContextMenuMessage)
    ON_WM_KEYDOWN()
    ON_MESSAGE(QTK_WM_TOOLTIP_USEPARENT, OnToolTipUseParent)
    ON_CONTROL_REFLECT(EN_CHANGE, OnEditChange)
    ON_WM_ENABLE()
END_MESSAGE_MAP()

CQTKControlEditCtrl::CQTKControlEditCtrl() = default;
CQTKControlEditCtrl::~CQTKControlEditCtrl() = default;

BOOL CQTKControlEditCtrl::QueryCharFormat(CHARFORMAT2W& cf)
{
    if (!Owner)
        return FALSE;
    Owner->GetEditCharFormat(cf);
    return TRUE;
}

// In customize mode, focus is ignored and the base handler is not called. The owner hears of the
// focus first; if that removed the window, nothing more is done.
void CQTKControlEditCtrl::OnSetFocus(CWnd* pOldWnd)
{
    if (Owner && Owner->GetParent() && Owner->GetParent()->IsCustomizeMode())
        return;
    // The box's focus notices may make the owner remove it, which deletes this window object.
    CQTKTargetReference holdOwner(Owner);
    if (Owner)
        Owner->OnEditSetFocus(pOldWnd ? pOldWnd->m_hWnd : nullptr);
    if (!m_hWnd)
        return;
    CQTKCommandBarEditCtrl::OnSetFocus(pOldWnd);
    SelectAllAfterFocus();
}

void CQTKControlEditCtrl::OnKillFocus(CWnd* pNewWnd)
{
    CQTKCommandBarEditCtrl::OnKillFocus(pNewWnd);
    if (Owner)
        Owner->OnEditKillFocus();
}

void CQTKCommandBarEditCtrl::ForwardMouseMoveToBar(CQTKCommandBar* pBar, UINT nFlags, CPoint point)
{
    // The edit handles the move first; the bar then gets it in its own client coordinates.
    Default();
    if (!pBar || !pBar->m_hWnd)
        return;
    MapWindowPoints(pBar, &point, 1);
    pBar->SendMessage(WM_MOUSEMOVE, nFlags, MAKELPARAM(point.x, point.y));
}

void CQTKCommandBarEditCtrl::SelectAllAfterFocus()
{
    // The caret goes to the start and is scrolled into view; the posted select-all arrives after
    // the focusing click has been handled.
    SendMessage(EM_SETSEL, 0, 0);
    SendMessage(EM_SCROLLCARET, 0, 0);
    // Selecting everything at once would be undone by the click that gave the focus.
    PostMessage(EM_SETSEL, 0, -1);
}

void CQTKCommandBarEditCtrl::KeepTextOnDestroy(CString& strCache, BOOL& bDirty)
{
    ReadWindowText(strCache);
    bDirty = FALSE;
}

void CQTKControlEditCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    ForwardMouseMoveToBar(Owner ? Owner->GetParent() : nullptr, nFlags, point);
}

void CQTKControlEditCtrl::OnDestroy()
{
    // The text is saved into the owner before the window goes, and TextDirty is cleared.
    if (Owner)
        KeepTextOnDestroy(Owner->TextCache, Owner->TextDirty);
    CQTKCommandBarEditCtrl::OnDestroy();
}

void CQTKControlEditCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    // In customize mode, a click goes to the owner, and only if it can be moved; the edit never
    // sees it.
    if (Owner && Owner->IsCustomizeMode()) {
        if (Owner->CQTKControl::IsCustomizeMovable())
            Owner->OnClick(FALSE, CPoint(0, 0));
        return;
    }
    Default();
}

void CQTKControlEditCtrl::OnRButtonDown(UINT nFlags, CPoint point)
{
    CQTKCommandBar* bar = Owner ? Owner->GetParent() : nullptr;
    // In customize mode, the press goes to the bar in the bar's coordinates.
    if (Owner && Owner->IsCustomizeMode()) {
        if (bar && bar->m_hWnd) {
            MapWindowPoints(bar, &point, 1);
            bar->SendMessage(WM_RBUTTONDOWN, nFlags, MAKELPARAM(point.x, point.y));
        }
        return;
    }
    if (Owner) {
        // The focus notice may make the owner remove the box, which deletes this window object.
        CQTKTargetReference holdOwner(Owner);
        Owner->SetFocused(TRUE);
        // If the focus notice destroyed the box or a menu was shown, default handling is skipped.
        if (!m_hWnd || !Owner || ShowContextMenu(Owner, point))
            return;
    }
    Default();
}

LRESULT CQTKControlEditCtrl::OnContextMenuMessage(WPARAM, LPARAM)
{
    // Returning 0 without Default keeps the edit's built-in context menu from appearing; the menu
    // comes from the right button press.
    return 0;
}

void CQTKControlEditCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Enter executes the owner only while this box has focus.
    if (nChar == VK_RETURN && Owner && ::GetFocus() == m_hWnd) {
        Owner->Execute();
        return;
    }
    Default();
}

LRESULT CQTKControlEditCtrl::OnToolTipUseParent(WPARAM, LPARAM)
{
    return 1;
}

void CQTKControlEditCtrl::OnEditChange()
{
    if (!Owner)
        return;
    // The change notice may make the owner remove the box, which deletes this window object.
    CQTKTargetReference holdOwner(Owner);
    // TextDirty is set on every change, but OnEditChanged runs only for focused, unsuppressed
    // changes.
    Owner->TextDirty = TRUE;
    if (::GetFocus() == m_hWnd && !SuppressChange)
        Owner->OnEditChanged();
    if (!m_hWnd)
        return;
    // Margins are reset to zero and the format is re-sent; UpdateCharFormat skips the send if
    // nothing changed.
    SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
    UpdateCharFormat();
}

void CQTKControlEditCtrl::OnEnable(BOOL)
{
    // The whole box is invalidated with erase so it repaints in its new enabled state.
    Default();
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}
