// The bar's tracking state: entering and leaving tracking, the selected control and the open
// popup, the status-line prompt of the selection, keys while tracking (navigation, mnemonics) and
// the mouse messages and timers that move the selection.
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/base/scroll_base.h"

#include "platform/frame_wnd.h"
#include "toolkit/commandbars/command_bar_manager_reads.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/control_action.h"
#include "toolkit/commandbars/control_drag_tracker.h"
#include "toolkit/commandbars/control_popup.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/target_reference.h"
#include "toolkit/commandbars/tool_bar.h"

namespace
{
// Messages to the site window while tracking.
const UINT WM_QTK_TRACKING_MENUBAR = 0x2858;
const UINT WM_QTK_CONTROL_SELECTED = 0x2856;
const UINT WM_QTK_TRACKING_KEY = 0x285A;
const UINT WM_QTK_CONTROL_RBUTTONUP = 0x2859;
// The idle prompt of the status line.
const WPARAM QTK_IDLE_PROMPT = 0xE001;

// Navigation codes.
enum
{
    navNext = 0,
    navPrevious = 1,
    navUp = 2,
    navDown = 3,
    navEscape = 4,
    navEnter = 5,
    navHome = 6,
    navEnd = 7,
    navArrowPrevious = 8,
    navArrowNext = 9,
    navWindowMenu = 10,
};

bool IsKeyDown(int vk)
{
    return (::GetKeyState(vk) & 0x8000) != 0;
}

void Beep(UINT nKey)
{
    if (nKey != VK_SHIFT && nKey != VK_CONTROL)
        ::MessageBeep(0);
}

bool IsEnabledPopupControl(CQTKControl* control)
{
    return control && control->GetType() >= qtkControlPopup && control->GetType() <= qtkControlSplitButtonPopup &&
           control->ResolveEnabled();
}

// TRUE when the focus is in a child window of the bar (not the bar itself).
bool FocusInChildOf(HWND bar)
{
    HWND focus = ::GetFocus();
    return focus && focus != bar && ::IsChild(bar, focus);
}
} // namespace

// --- state -----------------------------------------------------------------------------------

BOOL CQTKCommandBar::SetTrackingMode(int nMode, BOOL bSelectFirst, BOOL bKeyboard)
{
    if ((TrackingMode != 0 && nMode != 0) || nMode == TrackingMode) {
        TrackingMode = nMode;
        return FALSE;
    }
    TrackingMode = nMode;
    // The site hears of the tracking, and the popup that closes and the selection that goes tell
    // their owners: any of them may let this bar go.
    CQTKTargetReference keep(this);
    if (nMode != 0) {
        if (Type == qtkBarTypeMenuBar)
            if (CWnd* site = ResolveSiteWindow())
                site->SendMessage(WM_QTK_TRACKING_MENUBAR, (WPARAM)this, 0);
        TrackingByMouse = !bSelectFirst && !bKeyboard;
        KeyboardSelection = bKeyboard;
        if (HideCaret) {
            HWND caret = CaretWindow ? CaretWindow : ::GetFocus();
            if (!caret)
                if (CWnd* site = ResolveSiteWindow())
                    caret = site->m_hWnd;
            if (caret) {
                ::HideCaret(caret);
                CaretWindow = caret;
            }
        }
        QTKMouseManagerAddTrackedBar(this);
        QTKKeyboardManagerHookBar(this);
        ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
        if (bSelectFirst && Controls)
            SetSelected(Controls->FindNextVisibleIndex(-1, +1, TRUE, FALSE, TRUE), 2);
    } else {
        TrackingByMouse = FALSE;
        KeyboardSelection = 0;
        QTKMouseManagerRemoveTrackedBar(this);
        QTKKeyboardManagerUnhookBar(this);
        if (PopupIndex != -1) {
            CQTKControl* open = ControlAt(PopupIndex);
            PopupIndex = -1;
            if (open)
                open->SetPopupOpen(FALSE);
        }
        if (bSelectFirst)
            SetSelected(-1, 0);
        if (CaretWindow) {
            ::ShowCaret(CaretWindow);
            CaretWindow = nullptr;
        }
        Redraw(nullptr, TRUE);
        QTKMouseManagerClearSwallowWhenIdle();
        if (m_hWnd && ::GetFocus() == m_hWnd)
            if (HWND parent = ::GetParent(m_hWnd))
                if (HWND next = ::GetNextDlgTabItem(parent, m_hWnd, FALSE))
                    ::SetFocus(next);
        TrackingLockCount = 0;
    }
    QTKManagerTrackingModeChanged(FindCommandBars(), this, nMode);
    return TRUE;
}

BOOL CQTKCommandBar::SetSelected(int nSelected, int nKeyboard)
{
    if (nSelected == SelectedIndex)
        return FALSE;
    KeyboardSelection = nKeyboard;
    if (!m_hWnd || !::IsWindow(m_hWnd))
        return FALSE;
    // Each control's selection is announced to the site, which may take the controls or the bar.
    CQTKTargetReference keep(this);
    CQTKControl* target = nSelected == -1 ? nullptr : ControlAt(nSelected);
    CQTKTargetReference holdTarget(target);
    if (CQTKControl* old = ControlAt(SelectedIndex)) {
        CQTKTargetReference holdOld(old);
        old->OnMouseMove(CPoint(-1, -1));
        old->SetSelected(0);
        // The site heard that the old control lost the selection and may have taken controls out:
        // the new one is selected where it is now, and not at all when it went.
        if (target) {
            if (target->GetParent() != this || ControlAt(target->GetIndex()) != target)
                return FALSE;
            nSelected = target->GetIndex();
        }
    }
    SelectedIndex = nSelected;
    if (nSelected == -1) {
        KillTimer(QTK_TIMER_BAR_HOVER);
        return TRUE;
    }
    CQTKControl* control = ControlAt(nSelected);
    if (!control)
        return FALSE;
    int state = 1;
    if (nKeyboard != 0) {
        EnsureVisible(control);
        state = nKeyboard > 2 ? nKeyboard : 2;
    }
    control->SetSelected(state);
    // A bar closed meanwhile announces nothing more and keeps no timer (one on no window would
    // belong to the thread).
    if (!m_hWnd || !::IsWindow(m_hWnd))
        return TRUE;
    if (TrackingMode != 0)
        RaiseWinEvent(EVENT_OBJECT_FOCUS, m_hWnd, OBJID_MENU, nSelected + 1);
    QTKMouseManagerSetLastSelected(this);
    if (nKeyboard == 0 && HoverTimerEnabled)
        SetTimer(QTK_TIMER_BAR_HOVER, QTK_BAR_HOVER_DELAY, nullptr);
    return TRUE;
}

BOOL CQTKCommandBar::SetPopupIndex(int nIndex, BOOL bKeyboard)
{
    if (nIndex == PopupIndex)
        return FALSE;
    // The popup that closes, the tracking, the selection and the popup that opens all tell owners
    // that may let this bar or the control go: both stay alive until the opening has finished (the
    // caller reads nothing of the bar afterwards unless it holds it too).
    CQTKTargetReference keep(this);
    if (PopupIndex != -1) {
        CQTKControl* open = ControlAt(PopupIndex);
        PopupIndex = -1;
        if (open)
            open->SetPopupOpen(FALSE);
    }
    if (nIndex == -1)
        return TRUE;
    CQTKControl* control = ControlAt(nIndex);
    if (!control || !control->ResolveEnabled())
        return FALSE;
    CQTKTargetReference holdControl(control);
    PopupIndex = nIndex;
    SetTrackingMode(2, FALSE, bKeyboard);
    SetSelected(nIndex, bKeyboard);
    if (TrackingMode == 0) {
        SetSelected(-1, 0);
        PopupIndex = -1;
        return FALSE;
    }
    const BOOL opened = control->SetPopupOpen(TRUE);
    if (!opened) {
        PopupIndex = -1;
        return FALSE;
    }
    if (m_hWnd && ::IsWindow(m_hWnd) && QTKManagerExpandsOnDelay(FindCommandBars()))
        SetTimer(QTK_TIMER_BAR_EXPAND, QTK_BAR_EXPAND_DELAY, nullptr);
    return TRUE;
}

void CQTKCommandBar::OnControlSelected(BOOL bSelected, CQTKControl* pControl)
{
    if (!pControl)
        return;
    // The site may remove the control or this bar while it hears of the selection; the help id
    // and the prompt are still read from both.
    CQTKTargetReference keep(this);
    CQTKTargetReference holdControl(pControl);
    if (CWnd* site = ResolveSiteWindow())
        site->SendMessage(WM_QTK_CONTROL_SELECTED, bSelected ? (WPARAM)pControl : 0, 0);

    CQTKCommandBars* manager = FindCommandBars();
    if (manager) {
        int helpId = 0;
        if (bSelected) {
            CQTKControlAction* action = pControl->GetAction();
            if (pControl->HelpId > 0)
                helpId = pControl->HelpId;
            else if (action && action->GetHelpId() > 0)
                helpId = action->GetHelpId();
            else
                helpId = action ? action->GetId() : pControl->GetID();
        }
        QTKManagerSetHelpId(manager, helpId);
    }

    if (pControl->GetIndex() == LastClickedIndex) {
        // The control just clicked keeps the status line its command set.
        if (!bSelected)
            LastClickedIndex = -1;
        return;
    }
    LastClickedIndex = -1;
    CWnd* target = nullptr;
    if (manager) {
        if (!QTKManagerShowsStatusPrompt(manager))
            return;
        target = QTKManagerSiteWindow(manager);
    } else {
        target = ResolveSiteWindow();
    }
    if (!target || !target->m_hWnd)
        return;
    const CString text = bSelected ? pControl->GetDescription() : CString();
    if (!text.IsEmpty())
        target->SendMessage(WM_SETMESSAGESTRING, 0, (LPARAM)(LPCWSTR)text);
    else
        target->SendMessage(WM_POPMESSAGESTRING, QTK_IDLE_PROMPT, 0);
}

// --- keys ------------------------------------------------------------------------------------

int CQTKCommandBar::OnHookMessage(HWND, UINT nMessage, WPARAM& wParam, LPARAM& lParam, LRESULT&)
{
    if (TrackingMode == 0)
        return HookNotHandled;
    // A key or the wheel may run a command whose owner lets this bar go; the bar lives until the
    // answer is given.
    CQTKTargetReference keep(this);
    if (nMessage == WM_KEYDOWN)
        return OnHookKeyDown((UINT)wParam, lParam);
    if (nMessage == WM_MOUSEWHEEL) {
        CQTKControl* selected = ControlAt(SelectedIndex);
        if (selected && selected->IsFocused()) {
            selected->OnHookMouseWheel(LOWORD(wParam), (short)HIWORD(wParam), (short)LOWORD(lParam),
                                       (short)HIWORD(lParam));
            return 1;
        }
        return (m_hWnd && FocusInChildOf(m_hWnd)) ? 2 : 1;
    }
    return HookNotHandled;
}

int CQTKCommandBar::OnHookKeyDown(UINT nChar, LPARAM lParam)
{
    if (IsCustomizeMode())
        return 2;
    if (QTKFrameInContextHelpMode(QTKFrameFromWindow(ResolveSiteWindow())))
        return 2;
    if (TrackingLockCount > 0)
        return 1;

    // The site, the selected control and the command a key runs may each let this bar, or the
    // control, go; both live until the key is answered.
    CQTKTargetReference keep(this);
    if (CWnd* site = ResolveSiteWindow()) {
        struct
        {
            UINT key;
            LPARAM lParam;
        } keyRecord = {nChar, lParam};
        // A site that let the bar go while it looked at the key (took it away, closed it, or gave
        // back the last reference that was not the library's) has taken the key with it; one that
        // only let go of an extra reference of its own has not.
        const LetGoMark mark = MarkLetGo();
        site->SendMessage(WM_QTK_TRACKING_KEY, (WPARAM)&keyRecord, (LPARAM)this);
        if (IsLetGoSince(mark))
            return 1;
    }

    CQTKControl* selected = ControlAt(SelectedIndex);
    CQTKTargetReference holdSelected(selected);
    if (selected && selected->IsFocused()) {
        const int answer = selected->OnHookKeyDown(nChar, lParam);
        if (answer == 1 || answer == 2)
            return answer;
    }
    if (!m_hWnd || !::IsWindow(m_hWnd))
        return 1;

    if (nChar == VK_SPACE && NavigateControls(navWindowMenu))
        return 1;
    switch (nChar) {
    case VK_TAB:
        if (selected && selected->GetType() == qtkControlCustom && FocusInChildOf(m_hWnd))
            return 2;
        // Ctrl+Tab moves the keyboard on to the next (Shift: previous) toolbar of the manager.
        if (IsKeyDown(VK_CONTROL) && DYNAMIC_DOWNCAST(CQTKToolBar, TopLevelBar()) &&
            QTKManagerActivateBar(FindCommandBars(), TopLevelBar(), IsKeyDown(VK_SHIFT) ? -1 : 1))
            return 1;
        NavigateControls(IsKeyDown(VK_SHIFT) ? navPrevious : navNext);
        if (CQTKControl* now = ControlAt(SelectedIndex))
            if (now->IsFocusable())
                now->SetFocused(TRUE);
        return 1;
    case VK_RETURN:
        NavigateControls(navEnter);
        return 1;
    case VK_ESCAPE:
        NavigateControls(navEscape);
        return 1;
    default:
        if (FocusInChildOf(m_hWnd))
            return 2;
        const bool horizontal = Position == qtkBarTop || Position == qtkBarBottom || Position == qtkBarFloating ||
                                (Position == qtkBarPopup && Type == qtkBarTypeNormal);
        const bool rtl = IsRightToLeft() != FALSE;
        int code = -1;
        switch (nChar) {
        case VK_END: code = navEnd; break;
        case VK_HOME: code = navHome; break;
        case VK_LEFT:
            code = horizontal ? (rtl ? navArrowNext : navArrowPrevious) : (rtl ? navDown : navUp);
            break;
        case VK_RIGHT:
            code = horizontal ? (rtl ? navArrowPrevious : navArrowNext) : (rtl ? navUp : navDown);
            break;
        case VK_UP: code = horizontal ? navUp : navPrevious; break;
        case VK_DOWN: code = horizontal ? navDown : navNext; break;
        }
        if (code != -1)
            return NavigateControls(code);
        break;
    }

    // Keys that may be mnemonics.
    if (nChar == 0 || ::MapVirtualKeyW(nChar, MAPVK_VK_TO_CHAR) == 0)
        return 1;
    if (KeyboardTipState() > 0 && !IsKeyDown(VK_CONTROL)) {
        OnKeyboardTipKey(nChar);
        return 1;
    }
    // On a toolbar the letter may belong to another bar of the manager (the menu bar's items).
    if (DYNAMIC_DOWNCAST(CQTKToolBar, this) && QTKManagerProcessMnemonic(FindCommandBars(), nChar))
        return 1;
    if (!IsKeyDown(VK_CONTROL)) {
        BOOL ambiguous = FALSE;
        const int index = FindMnemonic(nChar, ambiguous);
        if (index != -1) {
            // The control the letter found is the one activated, if the selection notice left it
            // on this bar; the index may name another control by then.
            CQTKControl* control = ControlAt(index);
            CQTKTargetReference holdControl(control);
            SetSelected(index, 2);
            if (!ambiguous && control && control->GetParent() == this)
                control->OnUnderlineActivate();
            return 1;
        }
    }
    Beep(nChar);
    return 1;
}

int CQTKCommandBar::FindMnemonic(UINT nKey, BOOL& bAmbiguous) const
{
    bAmbiguous = FALSE;
    if (!Controls)
        return -1;
    int start = Controls->FindNextVisibleIndex(SelectedIndex, +1, TRUE, FALSE, TRUE);
    // When the selected control is the only one the keyboard reaches, the search after it finds
    // nothing; its own mnemonic still counts (a lone menu must open by its letter).
    if (start == -1 && SelectedIndex >= 0 &&
        Controls->FindNextVisibleIndex(SelectedIndex - 1, +1, TRUE, FALSE, TRUE) == SelectedIndex)
        start = SelectedIndex;
    if (start == -1)
        return -1;
    int explicitMatch = -1;
    int letterMatch = -1;
    BOOL letterAmbiguous = FALSE;
    int index = start;
    do {
        CQTKControl* control = ControlAt(index);
        const CString caption = control ? control->GetCaption() : CString();
        if (control && control->ResolveEnabled() && !caption.IsEmpty()) {
            const int mnemonic = QTKMnemonicIndex(caption);
            const WCHAR character = caption[mnemonic != -1 ? mnemonic : 0];
            if (QTKMnemonicKeyMatch(character, nKey)) {
                if (mnemonic != -1) {
                    if (explicitMatch != -1) {
                        bAmbiguous = TRUE;
                        return explicitMatch;
                    }
                    explicitMatch = index;
                } else if (letterMatch == -1) {
                    letterMatch = index;
                } else {
                    letterAmbiguous = TRUE;
                }
            }
        }
        index = Controls->FindNextVisibleIndex(index, +1, TRUE, FALSE, TRUE);
    } while (index != -1 && index != start);
    if (explicitMatch != -1)
        return explicitMatch;
    bAmbiguous = letterAmbiguous;
    return letterMatch;
}

BOOL CQTKCommandBar::NavigateControls(int nCode)
{
    // Closing menus, selecting, opening and clicking tell owners that may take the selected
    // control or the bar.
    CQTKTargetReference keep(this);
    if (nCode == navWindowMenu) {
        if (Type != qtkBarTypeMenuBar)
            return FALSE;
        QTKMouseManagerCloseTrackedPopups();
        if (CWnd* site = ResolveSiteWindow())
            site->PostMessage(WM_SYSCOMMAND, SC_KEYMENU, ' ');
        return TRUE;
    }
    if (!Controls)
        return FALSE;
    const bool popupToolBar = Position == qtkBarPopup && Type == qtkBarTypeNormal;
    if (nCode == navArrowNext)
        nCode = navNext;
    else if (nCode == navArrowPrevious)
        nCode = navPrevious;
    if (nCode == navNext || nCode == navPrevious)
        DestroyKeyboardTips();

    CQTKControl* selected = ControlAt(SelectedIndex);
    CQTKTargetReference holdSelected(selected);
    if (popupToolBar && PopupIndex != -1 && PopupIndex == SelectedIndex) {
        if (nCode == navNext)
            return FALSE;
        if (nCode == navPrevious)
            nCode = navUp;
    }
    if (nCode == navUp && PopupIndex == -1 && (popupToolBar || !GetParentCommandBar()) &&
        IsEnabledPopupControl(selected))
        nCode = navDown;

    if ((nCode == navUp || nCode == navDown) && PopupIndex == -1 && (popupToolBar || Position == qtkBarFloating)) {
        const int direction = nCode == navDown ? +1 : -1;
        if (!selected) {
            SetSelected(Controls->FindNextVisibleIndex(-1, direction, TRUE, FALSE, TRUE), 2);
            return TRUE;
        }
        if (!IsEnabledPopupControl(selected)) {
            // Grid movement: into the next row, to the control under the selection's left edge.
            const CRect from = selected->GetRect();
            int best = -1;
            int bestRow = 0;
            bool haveRow = false;
            for (int index = Controls->FindNextVisibleIndex(SelectedIndex, direction, TRUE, FALSE, TRUE);
                 index != -1 && index != SelectedIndex;
                 index = Controls->FindNextVisibleIndex(index, direction, TRUE, FALSE, TRUE)) {
                const CRect rc = ControlAt(index)->GetRect();
                if (rc.top < from.bottom && rc.bottom > from.top)
                    continue; // the selection's own row
                if (!haveRow) {
                    haveRow = true;
                    bestRow = rc.top;
                } else if (rc.top != bestRow) {
                    break;
                }
                if (rc.left <= from.left && rc.right > from.left) {
                    best = index;
                    break;
                }
                // Otherwise keep the control nearest to the edge in the direction of travel.
                if (best == -1 || (direction > 0 ? rc.left <= from.left : rc.left >= from.left))
                    best = index;
            }
            if (best != -1)
                SetSelected(best, nCode == navUp ? 3 : 2);
            return TRUE;
        }
    }

    switch (nCode) {
    case navNext:
        SetSelected(Controls->FindNextVisibleIndex(SelectedIndex, +1, TRUE, FALSE, TRUE), 2);
        return TRUE;
    case navPrevious:
        SetSelected(Controls->FindNextVisibleIndex(SelectedIndex, -1, TRUE, FALSE, TRUE), 3);
        return TRUE;
    case navUp:
        if (PopupIndex == -1)
            return FALSE;
        SetPopupIndex(-1, FALSE);
        SetTrackingMode(1, FALSE, FALSE);
        return TRUE;
    case navDown:
        if (!selected || selected->IsPopupOpen())
            return FALSE;
        selected->SetSelected(2);
        SetPopupIndex(SelectedIndex, FALSE);
        return TRUE;
    case navEscape: {
        const int tipLevel = QTKManagerKeyboardTipLevel(FindCommandBars(), this);
        if (tipLevel < 2) {
            CQTKCommandBar* parent = GetParentCommandBar();
            if (parent)
                parent->SetTrackingMode(1, FALSE, FALSE);
            SetTrackingMode(0, TRUE, FALSE);
        } else {
            QTKManagerShowKeyboardTips(FindCommandBars(), this, tipLevel - 1);
        }
        return TRUE;
    }
    case navEnter:
        if (selected) {
            selected->SetSelected(2);
            selected->OnClick(TRUE);
        }
        return TRUE;
    case navHome:
        SetSelected(Controls->FindNextVisibleIndex(-1, +1, TRUE, FALSE, TRUE), 2);
        return TRUE;
    case navEnd:
        SetSelected(Controls->FindNextVisibleIndex(-1, -1, TRUE, FALSE, TRUE), 3);
        return TRUE;
    }
    return FALSE;
}

// --- mouse -----------------------------------------------------------------------------------

void CQTKCommandBar::OnMouseMove(UINT, CPoint point)
{
    if (!m_hWnd || !Controls || QTKMouseManagerTracksOtherBars(this))
        return;
    DWORD foregroundProcess = 0;
    ::GetWindowThreadProcessId(::GetForegroundWindow(), &foregroundProcess);
    const bool foreground = foregroundProcess == ::GetCurrentProcessId();
    if (TrackingMode == 0 && !foreground && Position != qtkBarPopup)
        return;

    // The control under the pointer and the selection notices may tell owners that take the
    // control or the bar (a gallery announces its hot item).
    CQTKTargetReference keep(this);
    CQTKControl* under = Controls->ControlFromPoint(point.x, point.y);
    CQTKTargetReference holdUnder(under);
    if (IsMouseLocked()) {
        if (FocusedEdit && under == FocusedEdit) {
            under->OnMouseMove(point);
            SetSelected(under->GetIndex(), 0);
            QTKMouseManagerTrackMouseLeave(m_hWnd);
        } else if (FocusedEdit) {
            FocusedEdit->SetSelected(1);
        }
        return;
    }
    if (IsCustomizeMode()) {
        if (CQTKControl* chosen = QTKManagerCustomizeSelection(FindCommandBars()))
            if (chosen->GetParent() == this)
                chosen->ShowCustomizeResizeCursor(point);
        return;
    }
    if (PopupIndex != -1 && !HoverTimerEnabled)
        return;
    int selection = -1;
    if (under) {
        under->OnMouseMove(point);
        if (under->GetParent() != this || !m_hWnd)
            return;
        selection = under->GetIndex();
        QTKMouseManagerTrackMouseLeave(m_hWnd);
    } else if (TrackingMode != 0 && !(IsPopupBar() && PopupIndex == -1 && KeyboardSelection == 0)) {
        selection = SelectedIndex;
    }
    if (selection != SelectedIndex)
        SetSelected(selection, 0);
}

void CQTKCommandBar::OnMouseLeave()
{
    if (IsMouseLocked() || TrackingLockCount > 0)
        return;
    if (TrackingMode != 0 && !(IsPopupBar() && PopupIndex == -1))
        return;
    SetSelected(-1, 0);
}

LRESULT CQTKCommandBar::OnNcMouseMoveMessage(WPARAM, LPARAM)
{
    // The selection that goes is announced to the site, which may let the bar go.
    CQTKTargetReference keep(this);
    OnMouseLeave();
    return m_hWnd ? Default() : 0;
}

LRESULT CQTKCommandBar::OnNcLButtonDownMessage(WPARAM, LPARAM lParam)
{
    // In context-help mode a click anywhere on the bar asks for the help of what lies under it.
    if (!QTKFrameInContextHelpMode(GetSiteFrame()))
        return Default();
    CPoint point((short)LOWORD(lParam), (short)HIWORD(lParam));
    ScreenToClient(&point);
    SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(point.x, point.y));
    return 0;
}

void CQTKCommandBar::OnLButtonDown(UINT, CPoint point)
{
    if (!Controls) {
        Default();
        return;
    }
    // Closing the open popup tells owners that may take the control pressed, or this bar.
    CQTKTargetReference keep(this);
    CQTKControl* under = Controls->ControlFromPoint(point.x, point.y);
    CQTKTargetReference holdUnder(under);
    if (Position == qtkBarPopup && Type == qtkBarTypeNormal && PopupIndex != -1 &&
        (!under || under->GetIndex() != PopupIndex)) {
        if (SelectedIndex == PopupIndex)
            SetSelected(-1, 0);
        SetPopupIndex(-1, FALSE);
    }
    if (!under || under->GetParent() != this || !m_hWnd) {
        if (m_hWnd)
            Default();
        return;
    }
    if (!IsCustomizeMode() && IsKeyDown(VK_MENU) && DYNAMIC_DOWNCAST(CQTKToolBar, this) &&
        under->IsCustomizeMovable() && QTKManagerAllowsAltDrag(FindCommandBars())) {
        AltDragCustomize(under, point);
        return;
    }
    under->OnLButtonDown(point);
}

void CQTKCommandBar::AltDragCustomize(CQTKControl* pControl, CPoint point)
{
    // The drag may take the control out of this bar and run any code: both stay alive until the
    // customise mode it opened has been closed again.
    CQTKCommandBars* manager = FindCommandBars();
    CQTKTargetReference keep(this);
    CQTKTargetReference holdControl(pControl);
    QTKManagerSetCustomizeMode(manager, TRUE);
    SetPopupIndex(-1, FALSE);
    SetSelected(-1, 0);
    pControl->CustomizeStartDrag(point);
    QTKManagerSetCustomizeMode(manager, FALSE);
    QTKManagerRecalcFrameLayout(manager);
    QTKMouseManagerCloseTrackedPopups();
}

void CQTKCommandBar::OnLButtonUp(UINT, CPoint point)
{
    if (IsCustomizeMode() || !Controls)
        return;
    if (CQTKControl* under = Controls->ControlFromPoint(point.x, point.y))
        under->OnLButtonUp(point);
    else
        Default();
}

void CQTKCommandBar::OnLButtonDblClk(UINT, CPoint point)
{
    if (IsCustomizeMode() || !Controls)
        return;
    if (CQTKControl* under = Controls->ControlFromPoint(point.x, point.y))
        under->OnLButtonDblClk(point);
}

void CQTKCommandBar::OnRButtonDown(UINT, CPoint point)
{
    CQTKControl* under = Controls ? Controls->ControlFromPoint(point.x, point.y) : nullptr;
    // The control's own press and the closing of popups may let the control or this bar go.
    CQTKTargetReference keep(this);
    CQTKTargetReference holdUnder(under);
    if (under && under->OnRButtonDown(point))
        return;
    if (under && under->GetParent() == this && IsCustomizeMode() && IsCustomizable() && under->IsVisible() &&
        under->IsCustomizeMovable()) {
        // The context menu of the customise dialog acts on the control right-clicked.
        CQTKCommandBars* manager = FindCommandBars();
        SetPopupIndex(-1, FALSE);
        SetSelected(-1, 0);
        QTKManagerSetCustomizeSelection(manager, under);
        ControlDragTracker* tracker = QTKManagerDragTracker(manager);
        if (tracker && tracker->GetCustomizeDialog()) {
            CPoint screen = point;
            ClientToScreen(&screen);
            tracker->ShowContextMenu(screen);
        }
        return;
    }
    Default();
}

void CQTKCommandBar::OnRButtonUp(UINT, CPoint point)
{
    if (IsCustomizeMode() || !Controls)
        return;
    CQTKControl* under = Controls->ControlFromPoint(point.x, point.y);
    // The site may take the control or this bar away (a popup goes with its ribbon) while it
    // answers: a bar whose window went, or a control no longer on it, chooses nothing.
    CQTKTargetReference keep(this);
    CQTKTargetReference holdUnder(under);
    if (under) {
        if (CWnd* site = ResolveSiteWindow()) {
            CPoint client = point;
            const HWND hWnd = m_hWnd;
            if (site->SendMessage(WM_QTK_CONTROL_RBUTTONUP, (WPARAM)&client, (LPARAM)under) == 1 ||
                CWnd::FromHandlePermanent(hWnd) != this || under->GetParent() != this)
                return;
        }
        if (TopLevelBar()->TrackRightButton) {
            // A context popup tracked with the right button: the release chooses.
            under->OnLButtonUp(point);
            return;
        }
        if (under->OnRButtonUp(point))
            return;
    }
    if (CQTKCommandBar* top = TopLevelBar(); top != this) {
        ClientToScreen(&point);
        top->OnPopupRButtonUp(under, point);
    }
}

// --- timers ----------------------------------------------------------------------------------

BOOL CQTKCommandBar::OnTrackingTimer(UINT_PTR nIDEvent)
{
    switch (nIDEvent) {
    case QTK_TIMER_BAR_HOVER:
        if (TrackingLockCount > 0)
            return TRUE;
        KillTimer(nIDEvent);
        if (CQTKControl* selected = ControlAt(SelectedIndex))
            selected->OnMouseHover();
        return TRUE;
    case QTK_TIMER_BAR_EXPAND: {
        if (TrackingLockCount > 0)
            return TRUE;
        KillTimer(nIDEvent);
        // Only a submenu still open under the cursor that rests on its item shows what it hid.
        if (PopupIndex == -1 || PopupIndex != SelectedIndex)
            return TRUE;
        CQTKControl* selected = ControlAt(SelectedIndex);
        CQTKControlPopup* popup = DYNAMIC_DOWNCAST(CQTKControlPopup, selected);
        if (popup && popup->GetType() == qtkControlPopup && popup->IsPopupOpen() && popup->IsCursorOverControl())
            popup->OnExpandTimer();
        return TRUE;
    }
    case QTK_TIMER_BAR_KEYBOARD_TIPS: {
        // Posted by a popup that opened while tips were active: the innermost tracked bar shows
        // its own tips once.
        if (QTKMouseManagerIsLastTrackedBar(this) && KeyboardTipState() == 0)
            QTKManagerShowKeyboardTips(FindCommandBars(), this, 1);
        return TRUE;
    }
    case QTK_SCROLL_ANIMATION_TIMER: {
        // A control that scrolls its own content (a gallery) animates on the bar's window.
        BOOL animating = FALSE;
        for (int i = 0; Controls && i < Controls->GetCount(); ++i) {
            CQTKScrollBase* scroll = dynamic_cast<CQTKScrollBase*>(Controls->ControlAt(i));
            if (scroll && scroll->m_bAnimating) {
                scroll->OnAnimationTimer();
                animating = TRUE;
            }
        }
        if (!animating && m_hWnd)
            KillTimer(nIDEvent);
        return TRUE;
    }
    default:
        return FALSE;
    }
}
