// The combo drop-downs: the list interface of every combo popup, and the LISTBOX drop-down with
// its window, sizing, owner-drawn rows, mouse tracking and key navigation.
#include "toolkit/commandbars/control_combo_list.h"

#include <string>

#include "platform/gdi.h"
#include "toolkit/base/buffer_dc.h"
#include "toolkit/base/color_manager.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/registrations.h"
#include "toolkit/commandbars/command_bar_edit_ctrl.h"
#include "toolkit/commandbars/command_bar_manager_reads.h"
#include "toolkit/commandbars/control_combo_box.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/target_reference.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/themes/paint_manager.h"

// Every combo popup is serializable under the popup-bar schema; the LISTBOX drop-down derives from
// the list interface, so both register here.
QTK_IMPLEMENT_SERIAL(CQTKControlComboBoxPopupBar, CQTKPopupBar, QTK_SERIAL_SCHEMA)
QTK_IMPLEMENT_SERIAL(CQTKControlComboBoxList, CQTKControlComboBoxPopupBar, QTK_SERIAL_SCHEMA)

namespace
{
// Extended styles of the list: a tool window with a sunken edge.
const DWORD kListExStyle = WS_EX_TOOLWINDOW | WS_EX_CLIENTEDGE;
// The right-to-left extended styles of the list.
const DWORD kListRtlStyles = WS_EX_RIGHT | WS_EX_RTLREADING | WS_EX_LEFTSCROLLBAR;
// The owner-draw styles of a list box.
const DWORD kOwnerDrawMask = LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE;
// The row height before the combo may change it.
const int kMeasuredRowHeight = 16;

// The high bit of GetKeyState is set while the key is held, so this reads the key's current state,
// not a toggle.
bool IsKeyDown(int vk)
{
    return (::GetKeyState(vk) & 0x8000) != 0;
}

// Page Up, Page Down, Up and Down are the only keys an editable combo lets through to its list;
// all others stay with the edit window.
bool IsListNavigationKey(UINT nChar)
{
    return nChar == VK_PRIOR || nChar == VK_NEXT || nChar == VK_UP || nChar == VK_DOWN;
}
} // namespace

// --- the list interface ----------------------------------------------------------------------

CQTKControlComboBoxPopupBar::CQTKControlComboBoxPopupBar()
{
    // A drop-down stays usable while the mouse manager is locked by its focused combo.
    NoEditLock = TRUE;
}

// The base answers as if there were no list: every query gives -1 and the setters do nothing. So a
// popup that is not a list (a gallery) has no selection, and the editable Down branch of OnListKey
// never moves it (previous -1 is not below GetCount() - 1 = -2).
int CQTKControlComboBoxPopupBar::GetCurSel() const { return -1; }
int CQTKControlComboBoxPopupBar::FindString(int, LPCWSTR) const { return -1; }
int CQTKControlComboBoxPopupBar::FindStringExact(int, LPCWSTR) const { return -1; }
int CQTKControlComboBoxPopupBar::SetTopIndex(int) { return -1; }
void CQTKControlComboBoxPopupBar::SetCurSel(int) {}
void CQTKControlComboBoxPopupBar::GetLBText(int, CString&) const {}
int CQTKControlComboBoxPopupBar::GetCount() const { return -1; }

// Null when the popup is closed (ParentControl cleared) or when its parent control is not a combo
// box.
CQTKControlComboBox* CQTKControlComboBoxPopupBar::GetComboBox() const
{
    return DYNAMIC_DOWNCAST(CQTKControlComboBox, ParentControl);
}

// Runs after every handled key. If the key did not change the selection, nothing happens.
// Otherwise the combo copies the item text into the edit window and sends notification 1. The
// whole edit text is then selected and scrolled into view.
void CQTKControlComboBoxPopupBar::AfterListKey(CQTKControlComboBox* pComboBox, int nPrevious)
{
    if (GetCurSel() == nPrevious)
        return;
    pComboBox->OnSelChanged();
    if (CQTKControlComboBoxEditCtrl* edit = pComboBox->GetEditCtrl())
        if (HWND hwnd = edit->GetSafeHwnd()) {
            ::SendMessageW(hwnd, EM_SETSEL, 0, -1);
            ::SendMessageW(hwnd, EM_SCROLLCARET, 0, 0);
        }
}

// Returns FALSE for keys it leaves to the caller, TRUE once it has handled one, even when the
// selection did not change.
BOOL CQTKControlComboBoxPopupBar::OnListKey(CQTKControlComboBox* pComboBox, UINT nChar, LPARAM lParam)
{
    // The bar's own key handling and the selection change tell owners that may let the combo or
    // this list go.
    CQTKTargetReference keep(this);
    CQTKTargetReference holdCombo(pComboBox);
    // Read before the key is handled so that AfterListKey can tell whether the key moved the
    // selection.
    const int previous = GetCurSel();
    const BOOL alt = IsKeyDown(VK_MENU);
    if (!pComboBox->IsEditable()) {
        // Without an edit window, Alt+Up, Alt+Down and a plain F4 are left unhandled. Every other
        // key goes to the bar's own key handling.
        if (((nChar == VK_UP || nChar == VK_DOWN) && alt) || (nChar == VK_F4 && !alt))
            return FALSE;
        CQTKPopupBar::OnHookKeyDown(nChar, lParam);
    } else {
        // With an edit window, Alt combinations and non-navigation keys return FALSE, so typing
        // reaches the edit window.
        if (alt || !IsListNavigationKey(nChar))
            return FALSE;
        CQTKPopupBar::OnHookKeyDown(nChar, lParam);
        // Down steps one row further while the selection is above the last row. With 5 rows and
        // row 2 selected, the selection becomes 3.
        if (nChar == VK_DOWN && previous < GetCount() - 1)
            SetCurSel(previous + 1);
        else if (nChar == VK_UP && previous > 1)
            SetCurSel(previous - 1);
    }
    // Reached on both branches, so a selection change from either one ends in the same
    // notification and edit update.
    AfterListKey(pComboBox, previous);
    return TRUE;
}

// The plain popup-bar path for a combo popup that has no edit-specific routing.
int CQTKControlComboBoxPopupBar::OnHookKeyDown(UINT nChar, LPARAM lParam)
{
    CQTKControlComboBox* combo = GetComboBox();
    if (!combo)
        return CQTKPopupBar::OnHookKeyDown(nChar, lParam);
    // While the combo holds the focus, Escape returns 0 and is not handled here; otherwise the
    // bar's own Escape handling runs.
    if (nChar == VK_ESCAPE)
        return combo->IsFocused() ? 0 : CQTKPopupBar::OnHookKeyDown(nChar, lParam);
    // Tab is never handled by the drop-down, so the focus can move on.
    if (nChar == VK_TAB)
        return 0;
    return OnListKey(combo, nChar, lParam);
}

// Key routing for drop-downs of editable combos. bReturnExecutes lets Return run the combo's
// command instead of reaching the list.
int CQTKControlComboBoxPopupBar::OnEditingDropDownKey(CQTKControlComboBox* pComboBox, UINT nChar, LPARAM lParam,
                                                      BOOL bReturnExecutes)
{
    const CQTKControlComboBoxEditCtrl* edit = pComboBox->GetEditCtrl();
    // During an IME composition, Escape, Tab and Return skip these branches and go to OnListKey.
    // For an editable combo that returns FALSE, so the composition keeps those keys.
    if (!(edit && edit->IsImeComposing())) {
        if (nChar == VK_ESCAPE)
            return pComboBox->IsFocused() ? 0 : CQTKPopupBar::OnHookKeyDown(nChar, lParam);
        if (nChar == VK_TAB)
            return 0;
        if (nChar == VK_RETURN && bReturnExecutes) {
            pComboBox->Execute();
            return 1;
        }
    }
    return OnListKey(pComboBox, nChar, lParam);
}

// --- the list drop-down ----------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CQTKControlComboBoxList, CQTKControlComboBoxPopupBar)
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDOWN()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_NCPAINT()
    ON_MESSAGE(WM_NCCREATE, OnNcCreateMessage)
    ON_MESSAGE(WM_MOUSEACTIVATE, OnMouseActivateMessage)
    ON_WM_TIMER()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CQTKControlComboBoxList::CQTKControlComboBoxList()
{
    // The list starts with no bar style and no fixed width, so the combo's width is used when it
    // opens (see Popup).
    Position = qtkBarListBox;
    Style = 0;
    PopupWidth = 0;
}

CQTKControlComboBoxList::~CQTKControlComboBoxList() = default;

BOOL CQTKControlComboBoxList::CreatePopupWindow()
{
    return CreateListWindow();
}

BOOL CQTKControlComboBoxList::CreateListWindow()
{
    // The window is made once and reused, so its rows survive between openings.
    if (m_hWnd && ::IsWindow(m_hWnd))
        return TRUE;
    // The bar Style becomes the LISTBOX window style, so the gripper bit, which has no list
    // meaning, is removed.
    const DWORD style = Style & ~QTK_BAR_STYLE_GRIPPER;
    CWnd* site = ResolveSiteWindow();
    CRect initial(0, 0, 0, 0);
    // Only owner-drawn lists take this child-then-popup route; others are created as popups at
    // once.
    if (site && site->GetSafeHwnd() && (style & kOwnerDrawMask)) {
        // Created as a child first, so that the measuring messages of the creation reach the list
        // through its parent; then turned into a popup owned by the site.
        if (!CreateEx(kListExStyle, L"LISTBOX", L"", style | WS_CHILD | WS_CLIPCHILDREN | WS_VSCROLL | LBS_NOTIFY,
                      initial, site, 0))
            return FALSE;
        ::SetParent(m_hWnd, nullptr);
        ::SetWindowLongW(m_hWnd, GWL_STYLE, (::GetWindowLongW(m_hWnd, GWL_STYLE) & ~WS_CHILD) | WS_POPUP);
        ::SetWindowLongPtrW(m_hWnd, GWLP_HWNDPARENT, (LONG_PTR)site->GetSafeHwnd());
    } else if (!CreateEx(kListExStyle, L"LISTBOX", L"", style | WS_POPUP | WS_CLIPCHILDREN | WS_VSCROLL, initial,
                         nullptr, 0)) {
        // The popup route gets no LBS_NOTIFY, and no site is needed for it.
        return FALSE;
    }

    // Without command bars no image manager or scaling source is used, so the row height stays the
    // list's default.
    if (!CommandBars)
        return TRUE;
    int height = -1;
    // ListIconId -1 means text rows: font height plus 4 pixels, scaled. A font with lfHeight -13
    // gives 17 before scaling. With an icon id, the icon height plus 4 is used instead.
    if (ListIconId == -1) {
        HFONT font = (HFONT)::SendMessageW(m_hWnd, WM_GETFONT, 0, 0);
        if (!font)
            font = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
        LOGFONTW lf = {};
        if (font && ::GetObjectW(font, sizeof(lf), &lf))
            height = DpiScaleVertical(abs(lf.lfHeight) + 4);
    } else if (CQTKImageManager* images = ResolveImageManager()) {
        if (CQTKImageManagerIcon* icon = images->GetImage((UINT)ListIconId, 0))
            height = DpiScaleVertical(icon->GetHeight() + 4);
    }
    // -1 stays when neither a font nor the icon could be read; the list then keeps its default row
    // height.
    if (height != -1)
        ::SendMessageW(m_hWnd, LB_SETITEMHEIGHT, (WPARAM)-1, MAKELPARAM(height < 0 ? 0 : height, 0));
    return TRUE;
}

// Height for min(rows, nDropDownItemCount) rows plus a 4-pixel scaled border. An empty list still
// reserves one row. With 30 rows, a count of 12 and 17-pixel rows, this is scaled 4 + 204.
int CQTKControlComboBoxList::CalcListHeight(int nDropDownItemCount) const
{
    const int count = GetListCount() < 1 ? 1 : GetListCount();
    const int rows = nDropDownItemCount < count ? nDropDownItemCount : count;
    const int rowHeight = m_hWnd ? (int)::SendMessageW(m_hWnd, LB_GETITEMHEIGHT, 0, 0) : 0;
    return DpiScaleVertical(4) + rows * rowHeight;
}

// Opening is attempted only once the window exists; on failure the parent control is cleared again
// and the list stays closed.
BOOL CQTKControlComboBoxList::Popup(CQTKControl* pControl, BOOL)
{
    // The owner hears of the opening and of the drop-down: it may let the list or the combo go.
    CQTKTargetReference keep(this);
    CQTKTargetReference holdControl(pControl);
    CQTKControlComboBox* combo = DYNAMIC_DOWNCAST(CQTKControlComboBox, pControl);
    // The combo first, so that a window made now finds its site through the combo's bar.
    ParentControl = pControl;
    if (!CreateListWindow()) {
        ParentControl = nullptr;
        return FALSE;
    }
    // A window made before the combo sat on a bar (filled early) has no owner yet.
    if (CWnd* site = ResolveSiteWindow())
        if (site->GetSafeHwnd() && ::GetWindow(m_hWnd, GW_OWNER) != site->GetSafeHwnd())
            ::SetWindowLongPtrW(m_hWnd, GWLP_HWNDPARENT, (LONG_PTR)site->GetSafeHwnd());

    CQTKPaintManager* paintManager = ResolvePaintManager();
    ::SendMessageW(m_hWnd, WM_SETFONT, paintManager ? (WPARAM)paintManager->m_fntIconFont.GetSafeHandle() : 0, TRUE);
    if (CWnd* owner = ResolveOwnerWindow())
        if (owner->GetSafeHwnd())
            ::SendMessageW(owner->GetSafeHwnd(), QTK_WM_POPUP_OPENING, 0, (LPARAM)this);

    // With a right-to-left manager, the mirroring layout style is swapped for right-aligned
    // reading order with a left scroll bar. Otherwise those styles are cleared, because the window
    // is reused between openings.
    DWORD exStyle = (DWORD)::GetWindowLongW(m_hWnd, GWL_EXSTYLE);
    QTKManagerPopupOptions options;
    if (QTKManagerPopupOptionsOf(FindCommandBars(), options) && options.rightToLeftLayout)
        exStyle = (exStyle & ~WS_EX_LAYOUTRTL) | kListRtlStyles;
    else
        exStyle &= ~kListRtlStyles;
    ::SetWindowLongW(m_hWnd, GWL_EXSTYLE, (LONG)exStyle);

    // Mode 1 takes the mouse-manager lock, syncs the list with the typed text and sends
    // notification 7 (see SetTrackingMode).
    SetTrackingMode(1, FALSE, FALSE);
    UpdateExcludeRect();

    const int height = CalcListHeight(combo ? combo->DropDownItemCount : 12);
    // A PopupWidth of 1 or more wins; otherwise the list is as wide as the combo control.
    const int width = PopupWidth >= 1 ? PopupWidth : (pControl ? pControl->GetRect().Width() : 0);
    RepositionWithRegion(width, height);
    ::EnableWindow(m_hWnd, TRUE);
    return TRUE;
}

// Opening takes the mouse-manager lock and announces the drop-down. Closing announces close-up
// (8), drops the lock, hides the window and clears the parent's popup index.
BOOL CQTKControlComboBoxList::SetTrackingMode(int nMode, BOOL bSelectFirst, BOOL bKeyboard)
{
    // The list window outlives every opening: the popup bar's closing, which destroys its window,
    // is not run here.
    // The combo's notices may let it, or this list, go; both are read after them.
    CQTKTargetReference keep(this);
    // The combo is read only after the base accepts the mode, because a rejected change must
    // neither notify nor touch the lock.
    if (!CQTKCommandBar::SetTrackingMode(nMode, bSelectFirst, bKeyboard))
        return FALSE;
    CQTKControlComboBox* combo = GetComboBox();
    CQTKTargetReference holdCombo(combo);
    if (nMode != 0) {
        QTKMouseManagerChangeLock(+1);
        if (combo) {
            combo->SyncListSelection();
            combo->NotifyOwner(QTK_CBN_DROPDOWN);
        }
        return TRUE;
    }
    if (combo)
        combo->NotifyOwner(QTK_CBN_CLOSEUP);
    QTKMouseManagerChangeLock(-1);
    // Only hidden, not destroyed: rows added through AddString stay for the next opening.
    if (m_hWnd)
        ::ShowWindow(m_hWnd, SW_HIDE);
    // The parent's popup index is cleared only if it still names this combo, so a popup opened
    // meanwhile on another control is kept.
    if (CQTKCommandBar* parent = GetParentCommandBar())
        if (parent->PopupIndex >= 0 && parent->ControlAt(parent->PopupIndex) == ParentControl)
            parent->SetPopupIndex(-1, FALSE);
    // From here GetComboBox returns null until the next Popup, so late key or mouse messages fall
    // to the plain bar paths.
    ParentControl = nullptr;
    return TRUE;
}

// --- rows ------------------------------------------------------------------------------------

int CQTKControlComboBoxList::AddString(LPCWSTR lpszText)
{
    // Adding a row creates the window, so a combo can be filled before it sits on a bar or opens.
    if (!CreateListWindow())
        return -1;
    return (int)::SendMessageW(m_hWnd, LB_ADDSTRING, 0, (LPARAM)lpszText);
}

int CQTKControlComboBoxList::GetListCount() const
{
    // No window yet means no rows, so 0 rather than a list error.
    return m_hWnd ? (int)::SendMessageW(m_hWnd, LB_GETCOUNT, 0, 0) : 0;
}

void CQTKControlComboBoxList::ResetContent()
{
    if (m_hWnd)
        ::SendMessageW(m_hWnd, LB_RESETCONTENT, 0, 0);
}

int CQTKControlComboBoxList::GetCurSel() const
{
    return m_hWnd ? (int)::SendMessageW(m_hWnd, LB_GETCURSEL, 0, 0) : -1;
}

int CQTKControlComboBoxList::FindString(int nStartAfter, LPCWSTR lpszText) const
{
    return m_hWnd ? (int)::SendMessageW(m_hWnd, LB_FINDSTRING, (WPARAM)nStartAfter, (LPARAM)lpszText) : -1;
}

int CQTKControlComboBoxList::FindStringExact(int nStartAfter, LPCWSTR lpszText) const
{
    return m_hWnd ? (int)::SendMessageW(m_hWnd, LB_FINDSTRINGEXACT, (WPARAM)nStartAfter, (LPARAM)lpszText) : -1;
}

int CQTKControlComboBoxList::SetTopIndex(int nIndex)
{
    return m_hWnd ? (int)::SendMessageW(m_hWnd, LB_SETTOPINDEX, (WPARAM)nIndex, 0) : -1;
}

void CQTKControlComboBoxList::SetCurSel(int nIndex)
{
    if (m_hWnd)
        ::SendMessageW(m_hWnd, LB_SETCURSEL, (WPARAM)nIndex, 0);
}

void CQTKControlComboBoxList::GetLBText(int nIndex, CString& strText) const
{
    // The text stays empty for an index the list rejects, because LB_GETTEXTLEN then returns a
    // negative error value.
    strText.Empty();
    if (!m_hWnd)
        return;
    const int length = (int)::SendMessageW(m_hWnd, LB_GETTEXTLEN, (WPARAM)nIndex, 0);
    if (length <= 0)
        return;
    // The extra character holds the terminator that LB_GETTEXT writes after the text.
    std::wstring buffer((size_t)length + 1, L'\0');
    ::SendMessageW(m_hWnd, LB_GETTEXT, (WPARAM)nIndex, (LPARAM)&buffer[0]);
    strText = buffer.c_str();
}

// Unlike the base, this moves the selection through the LISTBOX's own key handling rather than the
// bar's.
BOOL CQTKControlComboBoxList::OnListKey(CQTKControlComboBox* pComboBox, UINT nChar, LPARAM lParam)
{
    if (!m_hWnd)
        return FALSE;
    // The selection change tells the owner, which may let the combo or this list go.
    CQTKTargetReference keep(this);
    CQTKTargetReference holdCombo(pComboBox);
    const int previous = GetCurSel();
    const BOOL alt = IsKeyDown(VK_MENU);
    if (pComboBox->IsEditable()) {
        if (alt || !IsListNavigationKey(nChar))
            return FALSE;
        // The default list procedure moves the selection for the navigation key; the edit window
        // keeps the focus.
        CWnd::DefWindowProc(WM_KEYDOWN, nChar, lParam);
    } else {
        if (((nChar == VK_UP || nChar == VK_DOWN) && alt) || (nChar == VK_F4 && !alt))
            return FALSE;
        // Without an edit window, the key goes through dialog-style handling of the list window.
        MSG msg = {m_hWnd, WM_KEYDOWN, (WPARAM)nChar, lParam, (DWORD)::GetMessageTime(), {0, 0}};
        ::IsDialogMessageW(m_hWnd, &msg);
        // A letter's WM_CHAR selects by type-ahead in the list itself.
        MSG charMsg;
        // Only a WM_CHAR already queued for the list is taken, so type-ahead works just when the
        // key produced a character.
        if (::PeekMessageW(&charMsg, m_hWnd, WM_CHAR, WM_CHAR, PM_REMOVE))
            CWnd::DefWindowProc(WM_CHAR, charMsg.wParam, charMsg.lParam);
    }
    AfterListKey(pComboBox, previous);
    return TRUE;
}

int CQTKControlComboBoxList::OnHookKeyDown(UINT nChar, LPARAM lParam)
{
    CQTKControlComboBox* combo = GetComboBox();
    if (!combo)
        return CQTKPopupBar::OnHookKeyDown(nChar, lParam);
    return OnEditingDropDownKey(combo, nChar, lParam, TRUE);
}

int CQTKControlComboBoxList::OnHookMessage(HWND hWnd, UINT nMessage, WPARAM& wParam, LPARAM& lParam, LRESULT& lResult)
{
    // The wheel scrolls the list's rows itself and is marked handled, so the bar's wheel handling
    // never sees it.
    if (nMessage == WM_MOUSEWHEEL && m_hWnd) {
        CWnd::DefWindowProc(WM_MOUSEWHEEL, wParam, lParam);
        return 1;
    }
    return CQTKControlComboBoxPopupBar::OnHookMessage(hWnd, nMessage, wParam, lParam, lResult);
}

// --- copying ---------------------------------------------------------------------------------

void CQTKControlComboBoxList::Copy(CQTKCommandBar* pSource, BOOL bRecursive)
{
    // Copying onto itself would add every row again while reading them.
    if (!pSource || pSource == this)
        return;
    CQTKControlComboBoxPopupBar::Copy(pSource, bRecursive);
    CQTKControlComboBoxList* source = DYNAMIC_DOWNCAST(CQTKControlComboBoxList, pSource);
    if (!source)
        return;
    // The icon id is copied before the rows, although row height is set only when a window is
    // created.
    ListIconId = source->ListIconId;
    // Rows make the window when there are any (AddString).
    const int count = source->GetListCount();
    // Each row's text and item data are copied; a row that fails to add is skipped, and its data
    // with it.
    for (int i = 0; i < count; ++i) {
        CString text;
        source->GetLBText(i, text);
        const int row = AddString(text);
        if (row >= 0)
            ::SendMessageW(m_hWnd, LB_SETITEMDATA, (WPARAM)row,
                           ::SendMessageW(source->m_hWnd, LB_GETITEMDATA, (WPARAM)i, 0));
    }
}

CQTKCommandBar* CQTKControlComboBoxList::Clone(BOOL bRecursive)
{
    // The copy gets the same runtime class and the same command bars before Copy runs, so its
    // controls belong to the same manager.
    CQTKControlComboBoxList* copy = static_cast<CQTKControlComboBoxList*>(GetRuntimeClass()->CreateObject());
    copy->CommandBars = CommandBars;
    copy->GetControls()->SetCommandBars(CommandBars);
    copy->Copy(this, bRecursive);
    return copy;
}

// --- drawing ---------------------------------------------------------------------------------

void CQTKControlComboBoxList::DrawListItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (CQTKControlComboBox* combo = GetComboBox())
        combo->DrawListItem(lpDrawItemStruct);
}

void CQTKControlComboBoxList::MeasureListItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    // The row gets 16 scaled pixels first; the combo may then change that height.
    lpMeasureItemStruct->itemHeight = (UINT)DpiScaleVertical(kMeasuredRowHeight);
    if (CQTKControlComboBox* combo = GetComboBox())
        combo->MeasureListItem(lpMeasureItemStruct);
}

void CQTKControlComboBoxList::DrawCommandBar(CDC* pDC, CRect)
{
    CRect client;
    ::GetClientRect(m_hWnd, &client);
    // The window colour is filled first; then the LISTBOX paints its rows into the given DC,
    // passed as the WM_PAINT wParam.
    pDC->FillSolidRect(client, GetIndexedColor(COLOR_WINDOW));
    CWnd::DefWindowProc(WM_PAINT, (WPARAM)pDC->m_hDC, 0);
}

BOOL CQTKControlComboBoxList::OnEraseBkgnd(CDC*)
{
    return (BOOL)Default();
}

void CQTKControlComboBoxList::OnPaint()
{
    CPaintDC paint(this);
    // Painting goes through a buffer DC, so the fill and the rows appear in one step without
    // flicker.
    CQTKBufferDC buffer(paint);
    CRect clip;
    ::GetClipBox(buffer.m_hDC, &clip);
    DrawCommandBar(&buffer, clip);
}

void CQTKControlComboBoxList::OnNcPaint()
{
    // Default non-client painting runs first; then two 1-pixel frames go over the edge: outer in
    // paint-manager colour 53, inner in the window colour.
    Default();
    CQTKPaintManager* paintManager = ResolvePaintManager();
    if (!paintManager)
        return;
    HDC dc = ::GetWindowDC(m_hWnd);
    CRect rc;
    ::GetWindowRect(m_hWnd, &rc);
    rc.OffsetRect(-rc.left, -rc.top);
    HBRUSH outer = ::CreateSolidBrush(paintManager->LookupColor(53));
    ::FrameRect(dc, &rc, outer);
    ::DeleteObject(outer);
    rc.DeflateRect(1, 1);
    HBRUSH inner = ::CreateSolidBrush(paintManager->LookupColor(COLOR_WINDOW));
    ::FrameRect(dc, &rc, inner);
    ::DeleteObject(inner);
    ::ReleaseDC(m_hWnd, dc);
}

LRESULT CQTKControlComboBoxList::OnNcCreateMessage(WPARAM wParam, LPARAM lParam)
{
    return CWnd::DefWindowProc(WM_NCCREATE, wParam, lParam);
}

LRESULT CQTKControlComboBoxList::OnMouseActivateMessage(WPARAM, LPARAM)
{
    // Clicks never activate the list, so the focus and caret stay in the combo's edit window.
    return MA_NOACTIVATE;
}

void CQTKControlComboBoxList::OnTimer(UINT_PTR nIDEvent)
{
    CQTKCommandBar::OnTimer(nIDEvent);
}

BOOL CQTKControlComboBoxList::OnSetCursor(CWnd*, UINT, UINT)
{
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    return TRUE;
}

// --- mouse -----------------------------------------------------------------------------------

void CQTKControlComboBoxList::OnMouseMove(UINT nFlags, CPoint point)
{
    // The selection follows the mouse, so the item under the pointer is the one that button up
    // executes.
    const DWORD hit = (DWORD)::SendMessageW(m_hWnd, LB_ITEMFROMPOINT, 0, MAKELPARAM(point.x, point.y));
    // The high word is set when the point lies outside the rows.
    if (HIWORD(hit) == 0 && (int)LOWORD(hit) != GetCurSel())
        SetCurSel((int)LOWORD(hit));
    CQTKCommandBar::OnMouseMove(nFlags, point);
}

// Releasing the button over the list selects and executes; the press itself is swallowed (see
// OnLButtonDown).
void CQTKControlComboBoxList::OnLButtonUp(UINT, CPoint)
{
    CQTKControlComboBox* combo = GetComboBox();
    if (!combo)
        return;
    // Executing closes the list and may release the combo's last outside reference.
    combo->InternalAddRef();
    combo->OnSelChanged();
    combo->Execute();
    combo->InternalRelease();
}

// Swallowing the press keeps the LISTBOX from starting its own selection tracking; mouse moves
// choose the row instead.
void CQTKControlComboBoxList::OnLButtonDown(UINT, CPoint)
{
}

// --- reflected owner drawing -----------------------------------------------------------------

BOOL CQTKControlComboBoxList::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Owner-draw messages for the list come back here reflected from the site, because the window
    // was created as the site's child. They go to the combo and are reported handled.
    if (message == WM_DRAWITEM) {
        DrawListItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        if (pResult)
            *pResult = TRUE;
        return TRUE;
    }
    if (message == WM_MEASUREITEM) {
        MeasureListItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        if (pResult)
            *pResult = TRUE;
        return TRUE;
    }
    return CQTKControlComboBoxPopupBar::OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CQTKControlComboBoxList::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return CQTKControlComboBoxPopupBar::OnWndMsg(message, wParam, lParam, pResult);
}
