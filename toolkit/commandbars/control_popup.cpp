#include "toolkit/commandbars/control_popup.h"

#include <unordered_set>
#include <vector>

#include "toolkit/base/registrations.h"
#include "toolkit/base/shadow_manager.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/command_bar_manager_reads.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/popup_bar.h"
#include "toolkit/commandbars/popup_walk.h"
#include "toolkit/commandbars/target_reference.h"
#include "toolkit/themes/paint_manager.h"

QTK_IMPLEMENT_SERIAL(CQTKControlPopup, CQTKControlButton, QTK_SERIAL_SCHEMA)

namespace
{
bool IsSplit(const CQTKControlPopup* control)
{
    return control->GetType() == qtkControlSplitButtonPopup;
}

// The enabled value that lets a split popup only execute (never open) and the one that lets it
// only open.
const int kSplitExecuteOnly = 4;
const int kSplitOpenOnly = 5;

// A popup bar this control lets go may still be open (something else holds it): it must not keep
// pointing at the control as the one it hangs from.
void ForgetOpener(CQTKCommandBar* pBar, CQTKControl* pControl)
{
    if (CQTKPopupBar* popup = DYNAMIC_DOWNCAST(CQTKPopupBar, pBar))
        if (popup->ParentControl == pControl)
            popup->ParentControl = nullptr;
}
} // namespace

CQTKControlPopup::CQTKControlPopup()
{
    Type = qtkControlPopup;
}

CQTKControlPopup::~CQTKControlPopup()
{
    if (CommandBar) {
        CQTKCommandBar* bar = CommandBar;
        CommandBar = nullptr;
        ForgetOpener(bar, this);
        bar->NoteRemoved();
        bar->InternalRelease();
    }
}

void CQTKControlPopup::SetCommandBar(CQTKCommandBar* pBar)
{
    if (pBar == CommandBar)
        return;
    if (pBar)
        pBar->InternalAddRef();
    CQTKCommandBar* old = CommandBar;
    CommandBar = pBar;
    if (old) {
        ForgetOpener(old, this);
        old->NoteRemoved();
        old->InternalRelease();
    }
}

CQTKCommandBar* CQTKControlPopup::GetCommandBar()
{
    return CommandBar;
}

BOOL CQTKControlPopup::IsPopupOpen() const
{
    return PopupOpen;
}

CString CQTKControlPopup::GetCaption() const
{
    CString caption = CQTKControlButton::GetCaption();
    if (!Parent || Parent->GetType() != qtkBarTypeMenuBar || Parent->IsRibbonBar())
        return caption;
    QTKManagerPopupOptions options;
    if (QTKManagerPopupOptionsOf(GetCommandBars(), options) && options.upperCaseMenuCaptions && !caption.IsEmpty()) {
        const int length = caption.GetLength();
        std::wstring text((LPCWSTR)caption, length);
        ::LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_UPPERCASE, text.c_str(), length, &text[0], length);
        caption = text.c_str();
    }
    return caption;
}

BOOL CQTKControlPopup::IsEqual(CQTKControl* pOther) const
{
    if (!CQTKControlButton::IsEqual(pOther))
        return FALSE;
    CQTKControlPopup* other = DYNAMIC_DOWNCAST(CQTKControlPopup, pOther);
    if (!other)
        return FALSE;
    if (!CommandBar || !other->CommandBar)
        return TRUE;
    QTKPopupWalk walk(qtkWalkCompare);
    // Bars that reach each other: a pair already being compared further up counts as equal here.
    if (QTKPopupWalkStep::Blocked(qtkWalkCompare, CommandBar, other->CommandBar))
        return TRUE;
    // Bars opened by several popups: a pair compared before in this walk answers as it did then.
    BOOL equal = FALSE;
    if (QTKPopupWalk::FoundCompared(CommandBar, other->CommandBar, equal))
        return equal;
    {
        QTKPopupWalkStep step(qtkWalkCompare, CommandBar, other->CommandBar);
        equal = CommandBar->GetControls()->IsEqual(other->CommandBar->GetControls());
    }
    QTKPopupWalk::RememberCompared(CommandBar, other->CommandBar, equal);
    return equal;
}

void CQTKControlPopup::OnUnderlineActivate()
{
    if (CommandBar && Parent)
        Parent->SetPopupIndex(Index, TRUE);
    else
        Execute();
}

void CQTKControlPopup::Copy(CQTKControl* pSource, BOOL bRecursive)
{
    if (!pSource || pSource == this)
        return;
    CQTKControlButton::Copy(pSource, bRecursive);
    CQTKControlPopup* source = DYNAMIC_DOWNCAST(CQTKControlPopup, pSource);
    if (!source)
        return;
    CQTKCommandBar* bar = source->CommandBar;
    if (!bRecursive || !bar) {
        SetCommandBar(bar);
        return;
    }
    QTKPopupWalk walk(qtkWalkCopy);
    // A bar opened by several popups is copied once: the copies share it as the sources do.
    if (CQTKCommandBar* copied = QTKPopupWalk::CopyOf(bar)) {
        SetCommandBar(copied);
        return;
    }
    // A popup leading back into a bar that is being copied further up shares that bar instead of
    // copying it once more (and again, without end).
    if (QTKPopupWalkStep::Blocked(qtkWalkCopy, bar)) {
        SetCommandBar(bar);
        return;
    }
    CQTKCommandBar* clone = bar->Clone(TRUE);
    SetCommandBar(clone);
    if (clone) {
        QTKPopupWalk::RememberCopy(bar, clone);
        clone->InternalRelease();
    }
}

CQTKControl* CQTKControlPopup::Clone(BOOL bRecursive)
{
    CQTKControlPopup* copy = static_cast<CQTKControlPopup*>(GetRuntimeClass()->CreateObject());
    copy->Copy(this, bRecursive);
    return copy;
}

BOOL CQTKControlPopup::SetPopupOpen(BOOL bOpen)
{
    if (!CommandBar || (IsSplit(this) && Enabled == kSplitExecuteOnly) || !Parent || !Parent->m_hWnd)
        return FALSE;
    // Opening and closing tell the owner, which may remove this control (and with it the last
    // outside reference to its popup bar) or replace the popup bar: both live to the end.
    CQTKTargetReference keep(this);
    CQTKCommandBar* bar = CommandBar;
    CQTKTargetReference holdBar(bar);
    PopupOpen = bOpen;
    if (!bOpen) {
        bar->SetTrackingMode(0, TRUE, FALSE);
        RedrawInParent(TRUE);
        return TRUE;
    }
    RedrawInParent(FALSE);
    if (bar->GetTrackingMode() != 0)
        return TRUE;
    const BOOL selectFirst = Selected == 2 || Selected == 3;
    if (!bar->Popup(this, selectFirst))
        return FALSE;
    UpdateShadow();
    return TRUE;
}

void CQTKControlPopup::OnClick(BOOL bKeyboard, CPoint pt)
{
    if (!ResolveEnabled())
        return;
    // The customise selection, the tracking, the popup and the click all tell owners that may
    // remove this control.
    CQTKTargetReference keep(this);
    const BOOL customize = IsCustomizeMode();
    if (customize) {
        // The press picks the control before anything else: a popup that then fails to open, or a
        // press that goes on as a resize, still has it selected.
        CQTKCommandBars* manager = Parent ? Parent->FindCommandBars() : nullptr;
        if (!manager)
            return;
        QTKManagerSetCustomizeSelection(manager, this);
    }
    if (PopupOpen && Parent && Parent->GetPosition() != qtkBarPopup) {
        Parent->SetTrackingMode(0, FALSE, FALSE);
    } else {
        if (IsSplit(this) && !customize) {
            if (bKeyboard) {
                if (Enabled == kSplitOpenOnly && Parent)
                    Parent->SetPopupIndex(Index, FALSE);
                else
                    Execute();
                return;
            }
            const CRect command = ResolvePaintManager()->GetSplitButtonCommandRect(this);
            if (command.PtInRect(pt)) {
                if (Parent && Parent->GetType() == qtkBarTypePopup) {
                    // The command part of a menu item runs on the release.
                    if (Parent->m_hWnd)
                        Parent->KillTimer(QTK_TIMER_BAR_HOVER);
                } else if (Enabled != kSplitOpenOnly) {
                    TrackClick(command);
                }
                return;
            }
            if (Enabled == kSplitExecuteOnly)
                return;
        }
        if (!customize || (CommandBar && CommandBar->IsCustomizable())) {
            if (!Parent || !Parent->SetPopupIndex(Index, FALSE))
                return;
        }
        if (!customize)
            return;
    }
    if (customize)
        CustomizeStartDrag(pt);
}

void CQTKControlPopup::OnLButtonUp(CPoint point)
{
    if (!CommandBar) {
        CQTKControlButton::OnLButtonUp(point);
        return;
    }
    if (!Parent || !IsSplit(this) || !ResolveEnabled() || Parent->GetType() != qtkBarTypePopup)
        return;
    if (point.x + ResolvePaintManager()->m_nSplitDropDownWidth < Rect.right && Enabled != kSplitOpenOnly)
        Execute();
}

BOOL CQTKControlPopup::OnLButtonDblClk(CPoint point)
{
    if (Type != qtkControlPopup && Type != qtkControlButtonPopup)
        return CQTKControlButton::OnLButtonDblClk(point);
    CQTKPopupBar* popup = DYNAMIC_DOWNCAST(CQTKPopupBar, CommandBar);
    if (!popup)
        return CQTKControlButton::OnLButtonDblClk(point);
    // The press opens the popup, which tells the owner: this control and its popup bar are read
    // afterwards.
    CQTKTargetReference keep(this);
    CQTKTargetReference holdPopup(popup);
    if (!PopupOpen && Parent && Parent->m_hWnd)
        Parent->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
    if (!PopupOpen || popup != CommandBar)
        return FALSE;
    const int item = popup->GetDefaultItem(TRUE);
    if (item >= 0) {
        if (CQTKControl* control = popup->ControlAt(item))
            control->Execute();
        return TRUE;
    }
    if (popup->GetHasHiddenControls()) {
        popup->ExpandPopup();
        return TRUE;
    }
    return FALSE;
}

void CQTKControlPopup::OnMouseMove(CPoint point)
{
    if (!IsSplit(this) || !CommandBar || !ResolveEnabled() || Selected == 0) {
        CQTKControlButton::OnMouseMove(point);
        return;
    }
    const CRect command = ResolvePaintManager()->GetSplitButtonCommandRect(this);
    const int state = command.PtInRect(point) ? 4 : 5;
    if (state != Selected) {
        Selected = state;
        RedrawInParent(FALSE);
    }
}

void CQTKControlPopup::OnMouseHover()
{
    if (CommandBar && Parent && ResolveEnabled() &&
        (Parent->GetTrackingMode() == 2 || Parent->GetPosition() == qtkBarPopup)) {
        Parent->SetPopupIndex(Index, FALSE);
        return;
    }
    CQTKControlButton::OnMouseHover();
}

BOOL CQTKControlPopup::SetSelected(int nSelected)
{
    // The selection notice may remove this control; it is read afterwards.
    CQTKTargetReference keep(this);
    if (!CQTKControlButton::SetSelected(nSelected))
        return FALSE;
    if (!CommandBar || !Parent)
        return TRUE;
    if (nSelected == 1 && IsSplit(this) && ResolveEnabled() && Parent->m_hWnd) {
        CPoint cursor;
        ::GetCursorPos(&cursor);
        Parent->ScreenToClient(&cursor);
        OnMouseMove(cursor);
    }
    const BOOL enabled = ResolveEnabled();
    if (Type == qtkControlPopup || Parent->GetType() == qtkBarTypePopup) {
        const BOOL parentIsPopup = Parent->GetPosition() == qtkBarPopup;
        if (nSelected != 0 && enabled && Parent->GetTrackingMode() == 2 && !parentIsPopup)
            Parent->SetPopupIndex(Index, FALSE);
        else if (nSelected == 0 && PopupOpen && !parentIsPopup)
            Parent->SetPopupIndex(-1, FALSE);
    } else if (enabled && (nSelected == 2 || nSelected == 3) && Parent->GetTrackingMode() == 2) {
        Parent->SetPopupIndex(Index, TRUE);
    }
    return TRUE;
}

void CQTKControlPopup::OnCustomizeDragOver(CQTKControl* pDataObject, CPoint, DROPEFFECT&)
{
    if (!CommandBar || !CommandBar->IsCustomizable() || !Parent)
        return;
    CQTKControlPopup* dragged = DYNAMIC_DOWNCAST(CQTKControlPopup, pDataObject);
    if (dragged && dragged->ContainsPopup(this)) {
        // Never open a popup onto itself. The popup that closes may take this control off its bar.
        CQTKTargetReference keep(this);
        Parent->SetPopupIndex(-1, FALSE);
        if (Parent)
            Parent->SetSelected(-1, 0);
        return;
    }
    Parent->SetPopupIndex(Index, FALSE);
}

BOOL CQTKControlPopup::IsCustomizeDragOverAvail(CQTKCommandBar* pCommandBar, CPoint, DROPEFFECT&)
{
    for (CQTKCommandBar* bar = pCommandBar; bar; bar = bar->GetParentCommandBar())
        if (bar == CommandBar)
            return FALSE;
    return TRUE;
}

BOOL CQTKControlPopup::CanOpenCommandBar(CQTKCommandBar* pBar) const
{
    return pBar && pBar->IsKindOf(RUNTIME_CLASS(CQTKPopupBar));
}

BOOL CQTKControlPopup::ContainsPopup(CQTKControlPopup* pOther) const
{
    if (!CommandBar || !pOther || !pOther->CommandBar)
        return FALSE;
    // Popup bars may be shared and may reach each other: each bar is looked into once, from a work
    // list rather than by recursion.
    std::vector<CQTKCommandBar*> pending = {CommandBar};
    std::unordered_set<CQTKCommandBar*> seen = {CommandBar};
    while (!pending.empty()) {
        CQTKCommandBar* bar = pending.back();
        pending.pop_back();
        if (bar == pOther->CommandBar)
            return TRUE;
        for (int i = 0; i < bar->ControlCount(); ++i) {
            CQTKCommandBar* inner = bar->ControlAt(i)->GetCommandBar();
            if (inner && seen.insert(inner).second)
                pending.push_back(inner);
        }
    }
    return FALSE;
}

void CQTKControlPopup::AdjustExcludeRect(CRect& rc, BOOL bVertical)
{
    ResolvePaintManager()->AdjustExcludeRect(rc, this, bVertical);
}

void CQTKControlPopup::UpdateShadow()
{
    if (Type < qtkControlPopup || Type > qtkControlSplitButtonPopup || !Parent || !ConnectShadow)
        return;
    if (Parent->GetPosition() == qtkBarPopup ||
        (Parent->GetPosition() == qtkBarFloating && Parent->GetType() == qtkBarTypePopup))
        return;
    CQTKPopupBar* popup = DYNAMIC_DOWNCAST(CQTKPopupBar, CommandBar);
    CQTKPaintManager* paintManager = ResolvePaintManager();
    if (!popup || !popup->ShowShadow || !popup->m_hWnd || !paintManager || !paintManager->m_pShadowManager ||
        IsCustomizeMode() || !Parent->m_hWnd)
        return;
    CRect rc = Rect;
    Parent->ClientToScreen(&rc);
    paintManager->m_pShadowManager->CreateControlShadows(rc, popup->m_hWnd);
}

void CQTKControlPopup::OnExpandTimer()
{
    if (Type != qtkControlPopup || !PopupOpen || !IsCursorOverControl())
        return;
    if (CQTKPopupBar* popup = DYNAMIC_DOWNCAST(CQTKPopupBar, CommandBar))
        popup->ExpandPopup();
}
