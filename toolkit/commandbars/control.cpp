/*
 * Implements the base command-bar control, which works out its effective values in layers:
 * enabled, checked, style, shortcut and keyboard tip come from its own fields, then its action,
 * then its parent bar or the manager. It also handles captions and prompts, the copies and
 * equality used by customisation, selection, execution, and the notices sent to the owner window.
 * Any call that may reach the owner can remove the control, so the control holds itself with
 * CQTKTargetReference and reads Parent again afterwards. A click tracker and a customise resize
 * each run their own message loop under mouse capture, while a customise drag is handed to the
 * manager's drag tracker. Notices the control sends are recorded on a thread-local chain so that
 * QTKIsOwnControlNotify can recognise them.
 */
#include "toolkit/commandbars/control.h"

#include "toolkit/base/menu_sounds.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/registrations.h"
#include "toolkit/base/resource_manager.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/command_bar_manager_reads.h"
#include "toolkit/commandbars/control_action.h"
#include "toolkit/commandbars/control_drag_tracker.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/popup_bar.h"
#include "toolkit/commandbars/control_notify_send.h"
#include "toolkit/commandbars/target_reference.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/themes/paint_manager.h"

#include <algorithm>

QTK_IMPLEMENT_SERIAL(CQTKControl, CQTKCmdTarget, QTK_SERIAL_SCHEMA)

namespace
{
// Closes the popup that is open on the bar; TRUE when there was one. The bar's own popup
// switching comes with its tracking; until then the open control is told directly.
BOOL CloseParentPopup(CQTKCommandBar* pBar)
{
    if (pBar->PopupIndex == -1)
        return FALSE;
    CQTKControls* controls = pBar->GetControls();
    int index = pBar->PopupIndex;
    // The index is cleared before the control is told, so a call that comes back here from
    // SetPopupOpen finds no popup open and returns FALSE.
    pBar->PopupIndex = -1;
    // The collection may have shrunk since the popup opened, so the index is checked again. An
    // index out of range still counts as a popup that was closed.
    if (controls && index >= 0 && index < controls->GetCount())
        if (CQTKControl* open = controls->ControlAt(index))
            open->SetPopupOpen(FALSE);
    return TRUE;
}
} // namespace

CQTKControl::CDocTemplateMap::CDocTemplateMap() : CMap<UINT, UINT, BOOL, BOOL>(10)
{
    // Sets 17 buckets before any key is added, which the hash table needs in order to take the
    // count.
    InitHashTable(17);
}

void CQTKControl::CDocTemplateMap::Copy(const CDocTemplateMap& source)
{
    // Emptied first so that keys missing from the source do not survive the copy; SetAt then
    // writes every source pair.
    RemoveAll();
    POSITION pos = source.GetStartPosition();
    while (pos) {
        UINT key = 0;
        BOOL value = FALSE;
        source.GetNextAssoc(pos, key, value);
        SetAt(key, value);
    }
}

// ---------------------------------------------------------------------------------------------
// Construction, routing, effective values

CQTKControl::CQTKControl()
{
    // Each control holds one reference to the global paint manager for its whole life, and the
    // destructor gives it back.
    CQTKPaintManager::AddRefGlobalInstance();
    EnableAutomation();
}

CQTKControl::~CQTKControl()
{
    // Unregisters from the action so that the action keeps no pointer to a control being
    // destroyed.
    if (Action)
        Action->RemoveControl(this);
    Action = nullptr;
    CQTKPaintManager::ReleaseGlobalInstance();
}

BOOL CQTKControl::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    // Id 1 with an event code is the redraw request of the application's automation side.
    if (nID == 1 && nCode == (int)CN_EVENT) {
        // The request is answered TRUE even when nothing is redrawn, so it never reaches the base
        // routing.
        if (IsVisible() && Parent)
            Parent->Redraw(Rect, FALSE);
        return TRUE;
    }
    return CQTKCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

CCmdTarget* CQTKControl::GetAccessible()
{
    return this;
}

int CQTKControl::ResolveEnabled() const
{
    // The order is: a parent override other than -1 wins, then the action when Enabled is -1, then
    // the control's own value. With Enabled at -1 and no action the result is -1, which a truth
    // test reads as enabled.
    if (Parent) {
        int overridden = Parent->GetControlEnabledOverride(const_cast<CQTKControl*>(this));
        if (overridden != -1)
            return overridden;
    }
    if (Enabled == -1 && Action)
        return Action->GetEnabled();
    return Enabled;
}

int CQTKControl::ResolveChecked() const
{
    // A Checked value of -1 defers to the action; without an action, -1 is returned as it stands.
    if (Checked == -1 && Action)
        return Action->GetChecked();
    return Checked;
}

CQTKCommandBars* CQTKControl::GetCommandBars() const
{
    // The manager is found through the parent bar, or else through the owning collection; the
    // result is null when the control has neither.
    if (Parent)
        return Parent->FindCommandBars();
    return Controls ? Controls->GetCommandBars() : nullptr;
}

CQTKPaintManager* CQTKControl::ResolvePaintManager() const
{
    // A control on a bar always uses the bar's paint manager. A detached control uses the
    // manager's, and falls back to the global instance.
    if (Parent)
        return Parent->ResolvePaintManager();
    if (CQTKPaintManager* own = QTKManagerPaintManager(GetCommandBars()))
        return own;
    return CQTKPaintManager::GlobalInstance();
}

CQTKImageManager* CQTKControl::ResolveImageManager() const
{
    // The image manager follows the same order as the paint manager: the bar's, then the
    // manager's, then the global instance.
    if (Parent)
        return Parent->ResolveImageManager();
    if (CQTKImageManager* own = QTKManagerImageManager(GetCommandBars()))
        return own;
    return ImageManagerInstance();
}

int CQTKControl::ResolveStyle() const
{
    // The precedence runs CustomStyle (-1 means unset), then Style, then ClassStyle (0 means
    // unset), then the parent's default button style. A detached control with none of these gets
    // 0.
    if (CustomStyle != -1)
        return CustomStyle;
    if (Style != 0)
        return Style;
    if (ClassStyle != 0)
        return ClassStyle;
    return Parent ? Parent->DefaultButtonStyle : 0;
}

CString CQTKControl::ResolveShortcutText() const
{
    // The precedence runs explicit text, then the action's text, then the text AssignCaption split
    // off after a tab in the caption.
    if (!ShortcutText.IsEmpty())
        return ShortcutText;
    if (Action && !Action->GetShortcutText().IsEmpty())
        return Action->GetShortcutText();
    return ShortcutTextAuto;
}

CString CQTKControl::ResolveKeyboardTip() const
{
    // An explicit tip wins; otherwise the action's tip is used, or an empty string when there is
    // no action.
    if (!KeyboardTip.IsEmpty())
        return KeyboardTip;
    return Action ? Action->GetKeyboardTip() : CString();
}

BOOL CQTKControl::IsCustomizeMode() const
{
    return Parent ? Parent->IsCustomizeMode() : FALSE;
}

// ---------------------------------------------------------------------------------------------
// Base virtual operations

void CQTKControl::OnEnabledChanged() {}
int CQTKControl::GetSelected() const { return Selected; }
void CQTKControl::SetFocused(BOOL) {}
BOOL CQTKControl::IsFocused() const { return FALSE; }
int CQTKControl::GetPressed() const { return Pressed; }
CQTKCommandBar* CQTKControl::GetCommandBar() { return nullptr; }
BOOL CQTKControl::IsTransparent() const { return FALSE; }
BOOL CQTKControl::IsSystemPopupButton() const { return FALSE; }
void CQTKControl::SetHideFlags(DWORD dwFlags) { HideFlags = dwFlags; }
void CQTKControl::OnCalcDynamicSize(DWORD) {}
// By default, activating a control through its mnemonic runs its command just as a click would.
void CQTKControl::OnUnderlineActivate() { Execute(); }
BOOL CQTKControl::IsPopupOpen() const { return FALSE; }
void CQTKControl::OnThemeChanged() {}
BOOL CQTKControl::IsFocusable() const { return FALSE; }
BOOL CQTKControl::OnHookKeyDown(UINT, LPARAM) { return 0; }
BOOL CQTKControl::OnHookMouseWheel(UINT, short, int, int) { return 0; }
BOOL CQTKControl::SetPopupOpen(BOOL) { return FALSE; }
void CQTKControl::OnLButtonUp(CPoint) {}
BOOL CQTKControl::OnRButtonDown(CPoint) { return FALSE; }
BOOL CQTKControl::OnRButtonUp(CPoint) { return FALSE; }
void CQTKControl::OnMouseMove(CPoint) {}
void CQTKControl::OnClick(BOOL, CPoint) {}
BOOL CQTKControl::IsCustomizeDragOverAvail(CQTKCommandBar*, CPoint, DROPEFFECT&) { return TRUE; }
BOOL CQTKControl::IsCustomizeResizeAllowed() const { return FALSE; }
int CQTKControl::GetCustomizeMinWidth() const { return 0; }
int CQTKControl::GetCustomizeMinHeight() const { return 0; }
void CQTKControl::OnIdleUpdate() {}
// A control taken off its bar stops following its action.
void CQTKControl::OnRemoved() { SetAction(nullptr); }
INT_PTR CQTKControl::OnToolHitTest(CPoint, TOOLINFOW*) const { return -1; }
void CQTKControl::RestoreCommandBar(CQTKCommandBarList*) {}
void CQTKControl::OnActionChanging(int) {}
void CQTKControl::OnCaptionChanged() {}

void CQTKControl::OnActionChanged(int nProperty)
{
    // Only changes to enabled and to caption are passed on; the action's other properties need no
    // reaction here.
    if (nProperty == qtkActionPropertyEnabled)
        OnEnabledChanged();
    else if (nProperty == qtkActionPropertyCaption)
        OnCaptionChanged();
}

CSize CQTKControl::MeasureSize(CDC* pDC)
{
    // Measuring and drawing share one paint-manager call, and the final flag decides whether
    // anything is painted.
    return ResolvePaintManager()->DrawControlByType(pDC, this, FALSE);
}

void CQTKControl::Draw(CDC* pDC)
{
    ResolvePaintManager()->DrawControlByType(pDC, this, TRUE);
}

CQTKImageManagerIcon* CQTKControl::GetImage(int nWidth)
{
    int id = GetIconId();
    // Icon ids of zero or below mean the control has no image.
    if (id <= 0)
        return nullptr;
    CQTKImageManager* images = ResolveImageManager();
    return images ? images->GetImage((UINT)id, nWidth) : nullptr;
}

void CQTKControl::SetAction(CQTKControlAction* pAction)
{
    // Setting the action it already has does nothing, which avoids a remove-and-add pair on the
    // action.
    if (Action == pAction)
        return;
    if (Action)
        Action->RemoveControl(this);
    Action = pAction;
    if (Action)
        Action->AddControl(this);
}

CSize CQTKControl::GetButtonSize() const
{
    return Parent ? Parent->GetButtonSize() : CSize(0, 0);
}

CSize CQTKControl::GetIconSize() const
{
    // The control's own icon size wins as soon as either dimension is nonzero.
    if (IconSize.cx != 0 || IconSize.cy != 0)
        return IconSize;
    return Parent ? Parent->GetIconSize() : CSize(0, 0);
}

BOOL CQTKControl::IsCustomizeMovable() const
{
    // The control is movable when its bar is customisable and the control lacks qtkFlagNoMovable;
    // otherwise the manager-wide permission decides.
    if (Parent && Parent->IsCustomizable() && !(Flags & qtkFlagNoMovable))
        return TRUE;
    return QTKManagerIsCustomizeAllowedEverywhere(GetCommandBars());
}

void CQTKControl::OnLButtonDown(CPoint point)
{
    // The click is refused only for a control that cannot be moved and is either detached or in
    // customise mode. Outside customise mode, a control on a bar always gets OnClick.
    if ((!Parent || IsCustomizeMode()) && !IsCustomizeMovable())
        return;
    OnClick(FALSE, point);
}

BOOL CQTKControl::OnLButtonDblClk(CPoint point)
{
    // A double click is passed on as one more click and is always reported as handled.
    OnClick(FALSE, point);
    return TRUE;
}

void CQTKControl::OnMouseHover()
{
    if (!Parent)
        return;
    // The popup that closes tells its owner, which may remove this control.
    CQTKTargetReference keep(this);
    // Parent is read again after the close, because the owner may have taken the control off its
    // bar.
    BOOL closed = CloseParentPopup(Parent);
    // When hovering closed a popup on a tracking-mode-2 bar that is not itself a popup, the bar
    // leaves tracking.
    if (closed && Parent && Parent->TrackingMode == 2 && Parent->Position != qtkBarPopup)
        Parent->SetTrackingMode(0);
}

void CQTKControl::OnCustomizeDragOver(CQTKControl*, CPoint, DROPEFFECT&)
{
    if (!Parent)
        return;
    // The popup that closes tells its owner, which may remove this control.
    CQTKTargetReference keep(this);
    CloseParentPopup(Parent);
    if (Parent)
        Parent->SetSelected(-1);
}

CQTKControl* CQTKControl::Clone(BOOL bRecursive)
{
    // The copy is made from the runtime class, so a derived class's Copy override runs.
    CQTKControl* copy = static_cast<CQTKControl*>(GetRuntimeClass()->CreateObject());
    copy->Copy(this, bRecursive);
    return copy;
}

// ---------------------------------------------------------------------------------------------
// Caption, prompt and visibility

BOOL CQTKControl::IsCaptionVisible() const
{
    // In a popup bar the caption always counts as visible, even when it is empty.
    if (Parent && Parent->Type == qtkBarTypePopup)
        return TRUE;
    if (GetCaption().IsEmpty())
        return FALSE;
    // A style that names a caption or names the icon alone decides the answer; any other style
    // leaves it to the control type.
    switch (ResolveStyle()) {
    case qtkButtonCaption:
    case qtkButtonIconAndCaption:
    case qtkButtonIconAndCaptionBelow:
        return TRUE;
    case qtkButtonIcon:
        return FALSE;
    default:
        break;
    }
    switch (Type) {
    case qtkControlButton:
    case qtkControlButtonPopup:
    case qtkControlSplitButtonPopup:
        // A button shows its caption only when it has no image at width 0.
        return const_cast<CQTKControl*>(this)->GetImage(0) == nullptr;
    case qtkControlPopup:
    case qtkControlLabel:
    case qtkControlCheckBox:
    case qtkControlRadioButton:
        return TRUE;
    default:
        return FALSE;
    }
}

void CQTKControl::AssignCaption(LPCWSTR lpszCaption)
{
    CString text(lpszCaption ? lpszCaption : L"");
    BOOL shortcutChanged = FALSE;
    // Text after the first tab becomes the automatic shortcut. For example, "Open\tCtrl+O" gives
    // the caption "Open" and the shortcut text "Ctrl+O". Without a tab, the automatic shortcut
    // stays as it was.
    int tab = text.Find(L'\t');
    if (tab >= 0) {
        CString shortcut = text.Mid(tab + 1);
        if (shortcut != ShortcutTextAuto) {
            ShortcutTextAuto = shortcut;
            shortcutChanged = TRUE;
        }
        text = text.Left(tab);
    }
    // A caption change calls OnCaptionChanged and marks the bar for relayout; a change to the
    // shortcut alone only marks the relayout.
    if (text != Caption) {
        Caption = text;
        OnCaptionChanged();
        MarkParentForRelayout();
    } else if (shortcutChanged) {
        MarkParentForRelayout();
    }
}

void CQTKControl::SetCaptionFromResource(UINT nID)
{
    AssignCaption(ResourceManagerInstance()->LoadString(nID));
}

void CQTKControl::SetPrompt(LPCWSTR lpszPrompt)
{
    CString prompt(lpszPrompt ? lpszPrompt : L"");
    // An empty prompt leaves the tooltip, description, caption and tip untouched.
    if (prompt.IsEmpty())
        return;
    // With a newline, field 1 becomes the tooltip and field 0 the description; a single-line
    // prompt fills both.
    if (prompt.Find(L'\n') >= 0) {
        TooltipText = QTKPromptField(prompt, 1);
        DescriptionText = QTKPromptField(prompt, 0);
    } else {
        TooltipText = prompt;
        DescriptionText = prompt;
    }
    // The caption is filled only when it is empty. Field 2 is used when present, and otherwise the
    // tooltip.
    if (Caption.IsEmpty()) {
        CString caption = QTKPromptField(prompt, 2);
        Caption = caption.IsEmpty() ? TooltipText : caption;
        OnCaptionChanged();
    }
    // An explicit keyboard tip is never overwritten; only an empty one takes field 3.
    if (KeyboardTip.IsEmpty())
        KeyboardTip = QTKPromptField(prompt, 3);
}

void CQTKControl::AssignCommandId(int nId)
{
    // Assigning the same id does nothing, so the prompt is not applied again.
    if (nId == Id)
        return;
    CString prompt;
    // A prompt is loaded only for positive ids that have a string resource; otherwise only the id
    // changes.
    if (nId > 0 && ResourceManagerInstance()->LoadString(&prompt, (UINT)nId))
        SetPrompt(prompt);
    Id = nId;
}

void CQTKControl::SetDefaultItem(BOOL bDefaultItem)
{
    if (DefaultItem == bDefaultItem)
        return;
    DefaultItem = bDefaultItem;
    MarkParentForRelayout();
}

void CQTKControl::ApplyVisibility(BOOL bVisible)
{
    // Only the generic hide reason is toggled. Any other reason stays, so showing the control can
    // still leave it hidden.
    DWORD flags = bVisible ? (HideFlags & ~qtkHideGeneric) : (HideFlags | qtkHideGeneric);
    if (flags == HideFlags)
        return;
    SetHideFlags(flags);
    MarkParentForRelayout();
}

void CQTKControl::SetHiddenCommand(BOOL bHidden)
{
    HiddenCommand = bHidden;
    // Showing the command also clears the expand reason for hiding; hiding the command does not
    // set it.
    if (!bHidden && (HideFlags & qtkHideExpand))
        SetHideFlags(HideFlags & ~qtkHideExpand);
}

void CQTKControl::RedrawInParent(BOOL bAnimate)
{
    if (Parent && IsVisible())
        Parent->Redraw(Rect, bAnimate);
}

void CQTKControl::MarkParentForRelayout()
{
    // The layout is only marked here; the bar recomputes it later.
    if (Parent)
        Parent->UpdateFlags |= qtkUpdateRecalcLayout;
}

// ---------------------------------------------------------------------------------------------
// Customisation equality and copies

BOOL CQTKControl::IsEqual(CQTKControl* pOther) const
{
    if (pOther == nullptr)
        return FALSE;
    // Style is compared in its resolved form, and of the hide flags only the customise bit counts,
    // so where each control sits cannot make two controls differ. The action, shortcut texts and
    // keyboard tip are not compared.
    return ResolveStyle() == pOther->ResolveStyle() && Type == pOther->Type && Id == pOther->Id &&
           Flags == pOther->Flags && BeginGroup == pOther->BeginGroup && GetIconId() == pOther->GetIconId() &&
           Caption == pOther->Caption && TooltipText == pOther->TooltipText &&
           DescriptionText == pOther->DescriptionText && CustomCaption == pOther->CustomCaption &&
           CustomStyle == pOther->CustomStyle && Parameter == pOther->Parameter &&
           (HideFlags & qtkHideCustomize) == (pOther->HideFlags & qtkHideCustomize) && Width == pOther->Width;
}

void CQTKControl::Copy(CQTKControl* pSource, BOOL)
{
    if (pSource == nullptr || pSource == this)
        return;
    Id = pSource->Id;
    // The copy registers with the source's action and leaves any action it had before.
    SetAction(pSource->Action);
    Tag = pSource->Tag;
    Flags = pSource->Flags;
    Type = pSource->Type;
    Caption = pSource->Caption;
    ShortcutText = pSource->ShortcutText;
    ShortcutTextAuto = pSource->ShortcutTextAuto;
    TooltipText = pSource->TooltipText;
    DescriptionText = pSource->DescriptionText;
    Parameter = pSource->Parameter;
    KeyboardTip = pSource->KeyboardTip;
    CustomShortcutText = pSource->CustomShortcutText;
    CustomIconId = pSource->CustomIconId;
    IconId = pSource->IconId;
    HelpId = pSource->HelpId;
    Temporary = pSource->Temporary;
    CustomCaption = pSource->CustomCaption;
    Category = pSource->Category;
    // Hide reasons that belong to where the source sits (layout overflow, docking side, popup
    // measuring, collapsed popups) do not travel with a copy.
    HideFlags = pSource->HideFlags & ~(qtkHideWrap | qtkHideDock | qtkHidePopup | qtkHideExpand);
    DefaultItem = pSource->DefaultItem;
    Enabled = pSource->Enabled;
    Checked = pSource->Checked;
    CustomStyle = pSource->CustomStyle;
    Style = pSource->Style;
    // The width is raised to the minimum of the copy's own class, which may differ from the
    // source's.
    Width = std::max(pSource->Width, GetCustomizeMinWidth());
    Height = pSource->Height;
    IconSize = pSource->IconSize;
    BeginGroup = pSource->BeginGroup;
    CloseSubMenuOnClick = pSource->CloseSubMenuOnClick;
    ExecuteOnPressInterval = pSource->ExecuteOnPressInterval;
    DocTemplatesAssigned.Copy(pSource->DocTemplatesAssigned);
    DocTemplatesExcluded.Copy(pSource->DocTemplatesExcluded);
    // The caption notice comes last, so a derived class sees every field already copied.
    OnCaptionChanged();
}

// ---------------------------------------------------------------------------------------------
// Selection, execution and notification

BOOL CQTKControl::SetSelected(int nSelected)
{
    // Selecting the state the control already has, or selecting a detached control, returns FALSE
    // and notifies no one.
    if (nSelected == Selected || Parent == nullptr)
        return FALSE;
    // The popup that closes and the selection notice reach owners that may remove this control;
    // the parent is read again after each (a removed control has none).
    CQTKTargetReference keep(this);
    // Selection states 2 and 3 close a popup that another control on the bar has open.
    if ((nSelected == 2 || nSelected == 3) && Parent->PopupIndex != -1 && Parent->PopupIndex != Index)
        CloseParentPopup(Parent);
    // Closing the popup may have taken the control off its bar.
    if (Parent == nullptr)
        return FALSE;
    Selected = nSelected;
    Parent->OnControlSelected(nSelected, this);
    // A disabled control selected as state 1, 4 or 5 keeps the new state but is not redrawn.
    if (!ResolveEnabled() && (nSelected == 1 || nSelected == 4 || nSelected == 5))
        return TRUE;
    // The redraw is animated only when the selection is cleared.
    RedrawInParent(nSelected == 0);
    return TRUE;
}

void CQTKControl::CloseTrackedMenus()
{
    CQTKCommandBar* top = Parent;
    // The walk climbs from the parent to the topmost bar of the popup chain.
    while (top && top->GetParentCommandBar())
        top = top->GetParentCommandBar();
    // A top bar inside a recursive track ends the tracking itself; otherwise the mouse manager
    // closes all tracked popups.
    if (top && top->TrackRecurse)
        top->OnTrackLost();
    else
        QTKMouseManagerCloseTrackedPopups();
}

void CQTKControl::Execute()
{
    if (Parent == nullptr)
        return;
    // Closing the menus or the owner's handler may remove this control from its bar, or let the
    // bar that waits for the chosen id go.
    CQTKTargetReference keep(this);
    MenuSoundPlayerInstance()->Play(MenuSoundPlayer::SoundMenuCommand);
    // In a popup the pressed look is cleared at once; on other bars state 2 stays until it is
    // reset below or by the caller.
    Pressed = Parent->Position == qtkBarPopup ? 0 : 2;

    // A rarely used command the user runs, and the submenu it was found in, show from now on.
    if (CQTKCommandBars* manager = Parent->FindCommandBars()) {
        // Id 0 is never marked as used; the submenu's opener is marked when its id is zero or
        // above.
        if (Id != 0)
            QTKManagerMarkCommandUsed(manager, Id);
        CQTKPopupBar* popup = DYNAMIC_DOWNCAST(CQTKPopupBar, Parent);
        CQTKControl* opener = popup ? popup->GetParentControl() : nullptr;
        if (opener && opener->Id >= 0)
            QTKManagerMarkCommandUsed(manager, opener->Id);
    }

    CQTKCommandBar* top = Parent;
    while (top->GetParentCommandBar())
        top = top->GetParentCommandBar();
    // When the top bar waits for a chosen id, the command is only reported, never sent. The
    // pointer is checked again after the menus close, because closing may clear it.
    if (top->ReturnCommandId) {
        CQTKTargetReference holdTop(top);
        CloseTrackedMenus();
        if (top->ReturnCommandId)
            *top->ReturnCommandId = Id;
        return;
    }

    if (CloseSubMenuOnClick)
        CloseTrackedMenus();
    // Parent is read again because closing the menus may have taken the control off its bar.
    if (Id != 0 && Parent) {
        NotifyExecute(Parent->ResolveOwnerWindow());
        // The pressed look is cleared and the command UI refreshed only while the bar window
        // exists. A popup control that closes its submenu skips this, since its Pressed is already
        // 0.
        if ((!CloseSubMenuOnClick || Pressed != 0) && Parent && ::IsWindow(Parent->GetSafeHwnd())) {
            Pressed = 0;
            Parent->OnIdleUpdateCmdUI();
            RedrawInParent(TRUE);
        }
    }
}

// --- the toolkit's own control notifications ---------------------------------------------------

namespace
{
// Points to the innermost send that is in flight on this thread. Each CQTKControlNotifySend pushes
// itself when built and pops itself when destroyed, so nested sends unwind in order.
thread_local CQTKControlNotifySend* t_pControlNotifySends = nullptr;
} // namespace

CQTKControlNotifySend::CQTKControlNotifySend(LPARAM lParam) : m_lParam(lParam), m_pOuter(t_pControlNotifySends)
{
    t_pControlNotifySends = this;
}

CQTKControlNotifySend::~CQTKControlNotifySend()
{
    t_pControlNotifySends = m_pOuter;
}

BOOL QTKIsOwnControlNotify(LPARAM lParam)
{
    // A zero lParam, or a message sent from another thread, never counts as the toolkit's own
    // notice.
    if (lParam == 0 || ::InSendMessageEx(nullptr) != ISMEX_NOSEND)
        return FALSE;
    for (CQTKControlNotifySend* pSend = t_pControlNotifySends; pSend; pSend = pSend->m_pOuter)
        if (pSend->m_lParam == lParam)
            return TRUE;
    return FALSE;
}

void CQTKControl::NotifyExecute(CWnd* pOwner)
{
    if (pOwner == nullptr && Parent)
        pOwner = Parent->ResolveOwnerWindow();
    if (pOwner == nullptr || pOwner->GetSafeHwnd() == nullptr)
        return;
    HWND owner = pOwner->GetSafeHwnd();
    // The notice may destroy the owner's window and delete its object: the object routes the
    // command afterwards only while it is still the window's.
    const BOOL bPermanent = CWnd::FromHandlePermanent(owner) == pOwner;
    // The owner may remove this control while it answers; its id and parent are read afterwards.
    CQTKTargetReference keep(this);
    // The record names no source window and carries the control's id and the execute code.
    NMQTKCONTROL record = {{nullptr, (UINT_PTR)Id, QTK_CN_EXECUTE}, this};
    LRESULT handled = 0;
    {
        CQTKControlNotifySend send((LPARAM)&record);
        handled = ::SendMessageW(owner, QTK_WM_CONTROL_NOTIFY, (WPARAM)Id, (LPARAM)&record);
    }
    // A nonzero answer ends the chain, as does an owner window destroyed while it answered.
    if (handled != 0 || !::IsWindow(owner))
        return;
    // A control taken off its bar skips the command routing. So does an owner object that no
    // longer belongs to its window, when it did belong before the send. WM_COMMAND is still sent.
    if (Parent && (!bPermanent || CWnd::FromHandlePermanent(owner) == pOwner)) {
        LRESULT result = 0;
        AFX_NOTIFY notify = {&result, &record.hdr};
        // The routing counts as handled only when OnCmdMsg accepts the message and the handler
        // sets a nonzero result; otherwise WM_COMMAND follows.
        if (pOwner->OnCmdMsg((UINT)Id, MAKELONG(QTK_CN_EXECUTE, WM_NOTIFY), &notify, nullptr) && result != 0)
            return;
    }
    if (::IsWindow(owner))
        ::SendMessageW(owner, WM_COMMAND, (WPARAM)Id, 0);
}

LRESULT CQTKControl::NotifyOwner(UINT nCode)
{
    // Callers without a record of their own get a zeroed NMQTKCONTROL on the stack.
    NMQTKCONTROL record = {};
    return NotifyOwnerWindow(nullptr, nCode, &record.hdr);
}

LRESULT CQTKControl::NotifyOwner(UINT nCode, NMHDR* pNMHDR)
{
    return NotifyOwnerWindow(nullptr, nCode, pNMHDR);
}

LRESULT CQTKControl::NotifyOwnerWindow(CWnd* pOwner, UINT nCode, NMHDR* pNMHDR)
{
    if (pOwner == nullptr) {
        // A detached control with no explicit owner notifies no one and returns 0.
        if (Parent == nullptr)
            return 0;
        pOwner = Parent->ResolveOwnerWindow();
    }
    if (pOwner == nullptr || pOwner->GetSafeHwnd() == nullptr || pNMHDR == nullptr)
        return 0;
    // The record is the header followed by the control (NMQTKCONTROL or a longer record).
    NMQTKCONTROL* record = reinterpret_cast<NMQTKCONTROL*>(pNMHDR);
    record->hdr.hwndFrom = nullptr;
    record->hdr.idFrom = (UINT_PTR)Id;
    record->hdr.code = nCode;
    record->pControl = this;
    // The owner may remove this control while it answers; its parent is read afterwards.
    CQTKTargetReference keep(this);
    LRESULT result = 0;
    {
        CQTKControlNotifySend send((LPARAM)pNMHDR);
        result = ::SendMessageW(pOwner->GetSafeHwnd(), QTK_WM_CONTROL_NOTIFY, (WPARAM)Id, (LPARAM)pNMHDR);
    }
    // A nonzero answer to the toolkit message is returned at once, and command routing does not
    // run.
    if (result != 0)
        return result;
    if (Parent == nullptr)
        return 0;
    result = 0;
    AFX_NOTIFY notify = {&result, pNMHDR};
    // The routing code packs the notify code into the low word and WM_NOTIFY into the high word,
    // the form MFC's notify routing expects.
    if (pOwner->OnCmdMsg((UINT)Id, (int)((nCode & 0xFFFF) | (WM_NOTIFY << 16)), &notify, nullptr))
        return result;
    return 0;
}

BOOL CQTKControl::IsCursorOverControl() const
{
    if (Parent == nullptr || Parent->GetSafeHwnd() == nullptr)
        return FALSE;
    POINT pt;
    ::GetCursorPos(&pt);
    ::ScreenToClient(Parent->GetSafeHwnd(), &pt);
    // Rect is in the parent's client coordinates, so the cursor is mapped into them first.
    return Rect.PtInRect(pt);
}

// ---------------------------------------------------------------------------------------------
// Modal loops

namespace
{
// The next message of a modal loop. FALSE ends the loop: a quit request (posted again for the
// loop outside, with its exit code) or a failing queue.
BOOL NextLoopMessage(MSG& msg)
{
    BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
    if (got == -1)
        return FALSE;
    if (got == 0) {
        ::PostQuitMessage((int)msg.wParam);
        return FALSE;
    }
    return TRUE;
}

void DispatchLoopMessage(MSG& msg)
{
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
}

// Ends the desktop lock and the desktop DC of a resize loop on every way out.
class DesktopLock
{
public:
    DesktopLock()
    {
        m_desktop = ::GetDesktopWindow();
        // The lock can fail when another window already holds it; the DC is then taken without
        // DCX_LOCKWINDOWUPDATE.
        m_locked = ::LockWindowUpdate(m_desktop);
        // A cached window DC covers the whole desktop, and DCX_LOCKWINDOWUPDATE lets the drawing
        // reach the screen through the lock.
        m_hdc = ::GetDCEx(m_desktop, nullptr,
                          DCX_WINDOW | DCX_CACHE | (m_locked ? DCX_LOCKWINDOWUPDATE : 0));
    }
    ~DesktopLock()
    {
        if (m_hdc)
            ::ReleaseDC(m_desktop, m_hdc);
        // Unlocks only a lock this object took.
        if (m_locked)
            ::LockWindowUpdate(nullptr);
    }
    DesktopLock(const DesktopLock&) = delete;
    DesktopLock& operator=(const DesktopLock&) = delete;
    HDC GetDC() const { return m_hdc; }

private:
    HWND m_desktop = nullptr;
    BOOL m_locked = FALSE;
    HDC m_hdc = nullptr;
};

// Releases the capture when the loop's window still holds it.
class CaptureRelease
{
public:
    explicit CaptureRelease(HWND hWnd) : m_hWnd(hWnd) {}
    ~CaptureRelease()
    {
        // Capture that has moved to another window is left alone.
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
    }
    CaptureRelease(const CaptureRelease&) = delete;
    CaptureRelease& operator=(const CaptureRelease&) = delete;

private:
    HWND m_hWnd;
};
} // namespace

void CQTKControl::TrackClick(CRect rcClick)
{
    CQTKCommandBar* pParent = Parent;
    if (pParent == nullptr || pParent->GetSafeHwnd() == nullptr)
        return;
    // An empty click rectangle means the control's own rectangle.
    if (rcClick.IsRectEmpty())
        rcClick = Rect;
    // From the first notice on (the popup that closes, the selection) the owner may remove this
    // control or let the bar go: both live to the end of the click, which ends with them.
    CQTKTargetReference holdControl(this);
    CQTKTargetReference holdParent(pParent);
    HWND hWnd = pParent->GetSafeHwnd();
    CloseParentPopup(pParent);
    // The close may have taken the control off its bar or destroyed the bar window; either ends
    // the click.
    if (Parent != pParent || !::IsWindow(hWnd))
        return;
    pParent->SetSelected(Index, 0);
    // A bar without its own selection handling leaves the control to select itself.
    if (Selected == 0)
        SetSelected(1);
    if (Parent != pParent || !::IsWindow(hWnd))
        return;
    // Pressed 1 is the pushed look while the button is held down.
    Pressed = 1;
    RedrawInParent(TRUE);

    // A positive interval makes the control repeat. It runs the command once on press and again on
    // each timer tick while it stays selected, and not again on release.
    const int interval = ExecuteOnPressInterval;
    BOOL clicked = FALSE;
    {
        CaptureRelease release(hWnd);
        ::SetCapture(hWnd);
        if (interval > 0) {
            ::SetTimer(hWnd, QTK_TIMER_EXECUTE_REPEAT, (UINT)interval, nullptr);
            NotifyExecute(nullptr);
        }
        BOOL moved = FALSE;
        CPoint last(0, 0);
        MSG msg;
        // The loop runs only while the bar keeps capture, so losing capture ends it with no click.
        while (::GetCapture() == hWnd) {
            if (!NextLoopMessage(msg))
                break;
            if (!::IsWindow(hWnd))
                break;
            if (msg.message == WM_LBUTTONUP) {
                // The coordinates are signed, so points left of or above the window come out
                // negative.
                CPoint up((short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam));
                if (msg.hwnd != hWnd)
                    ::MapWindowPoints(msg.hwnd, hWnd, &up, 1);
                // Release counts as a click only while the control is selected, and only if the
                // pointer never moved or came up inside the click rectangle.
                if (Selected != 0)
                    clicked = !moved || rcClick.PtInRect(up);
                break;
            }
            if (msg.message == WM_TIMER && msg.hwnd == hWnd && msg.wParam == QTK_TIMER_EXECUTE_REPEAT) {
                if (Selected != 0)
                    NotifyExecute(nullptr);
                DispatchLoopMessage(msg);
                continue;
            }
            // Mouse moves are not dispatched; selection follows whether the pointer is inside the
            // rectangle, and the first move always applies.
            if (msg.message == WM_MOUSEMOVE) {
                CPoint pt((short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam));
                if (msg.hwnd != hWnd)
                    ::MapWindowPoints(msg.hwnd, hWnd, &pt, 1);
                if (!moved || pt != last) {
                    moved = TRUE;
                    last = pt;
                    SetSelected(rcClick.PtInRect(pt) ? 1 : 0);
                }
                continue;
            }
            DispatchLoopMessage(msg);
        }
        if (::IsWindow(hWnd))
            ::KillTimer(hWnd, QTK_TIMER_EXECUTE_REPEAT);
        // Only a completed click on a non-repeating control outside a popup keeps the pressed
        // look, state 2, into Execute.
        Pressed = (clicked && interval <= 0 && pParent->Position != qtkBarPopup) ? 2 : 0;
    }

    if (Parent == nullptr || !::IsWindow(hWnd))
        return;
    // For a non-repeating control the bar's selection is cleared and the control is recorded as
    // the one last clicked.
    if (interval <= 0 && Selected != 0) {
        pParent->SetSelected(-1);
        Selected = 0;
        pParent->LastClickedIndex = Index;
    }
    if (clicked && interval <= 0) {
        Execute();
        // Execute may leave state 2 set, for example when CloseSubMenuOnClick is on; the look is
        // cleared here.
        if (Pressed != 0) {
            Pressed = 0;
            RedrawInParent(FALSE);
        }
    } else if (clicked && pParent->Type == qtkBarTypePopup && CloseSubMenuOnClick) {
        Pressed = 0;
        Execute();
    } else {
        RedrawInParent(FALSE);
    }
}

void CQTKControl::DrawResizeTrackRect(CDC* pDC, CRect rc)
{
    if (pDC == nullptr)
        return;
    HDC hdc = pDC->GetSafeHdc();
    // Each inverted strip is two scaled pixels thick. Drawing the same rectangle twice restores
    // the screen, which is how the resize loop erases the old frame.
    const int cx = DpiScaleHorizontal(2);
    const int cy = DpiScaleVertical(2);
    ::PatBlt(hdc, rc.left, rc.top, rc.Width(), cy, DSTINVERT);
    ::PatBlt(hdc, rc.left, rc.bottom - cy, rc.Width(), cy, DSTINVERT);
    ::PatBlt(hdc, rc.left, rc.top + cy, cx, rc.Height() - 2 * cy, DSTINVERT);
    ::PatBlt(hdc, rc.right - cx, rc.top + cy, cx, rc.Height() - 2 * cy, DSTINVERT);
}

BOOL CQTKControl::ShowCustomizeResizeCursor(CPoint point)
{
    if (Parent == nullptr || !IsCustomizeMode() || Selected == 0 || !IsCustomizeResizeAllowed())
        return FALSE;
    const int edge = DpiScaleHorizontal(2);
    // For example, with Rect.left 100 and an edge of 2, points at x 100 to 102 take the resize
    // cursor on the left side.
    if (!Rect.PtInRect(point))
        return FALSE;
    if (abs(point.x - Rect.left) > edge && abs(point.x - Rect.right) > edge)
        return FALSE;
    ::SetCursor(ResourceManagerInstance()->LoadCursor(QTK_IDC_CUSTOMIZE_RESIZE));
    return TRUE;
}

BOOL CQTKControl::CustomizeStartResize(CPoint point)
{
    CQTKCommandBar* pParent = Parent;
    if (pParent == nullptr || pParent->GetSafeHwnd() == nullptr || !Rect.PtInRect(point))
        return FALSE;
    const int edge = DpiScaleHorizontal(2);
    // When the control is no wider than two edges both tests can hold, and the right edge is then
    // the one that moves.
    const BOOL nearLeft = abs(point.x - Rect.left) <= edge;
    const BOOL nearRight = abs(point.x - Rect.right) <= edge;
    if (!nearLeft && !nearRight)
        return FALSE;

    // The bar repaints at once (its controls' drawing may be the application's) and the loop
    // dispatches messages: the control and its bar live to the end of the resize.
    CQTKTargetReference holdControl(this);
    CQTKTargetReference holdParent(pParent);
    // The manager's customise selection comes with the manager; without one there is none.
    pParent->Redraw(nullptr, FALSE);
    pParent->UpdateWindow();
    HWND hWnd = pParent->GetSafeHwnd();
    if (!::IsWindow(hWnd))
        return FALSE;
    CRect rcScreen = Rect;
    ::MapWindowPoints(hWnd, nullptr, reinterpret_cast<LPPOINT>(&rcScreen), 2);
    const int minWidth = GetCustomizeMinWidth();
    CRect rcTrack = rcScreen;
    BOOL commit = FALSE;
    {
        CaptureRelease release(hWnd);
        ::SetCapture(hWnd);
        ::SetCursor(ResourceManagerInstance()->LoadCursor(QTK_IDC_CUSTOMIZE_RESIZE));
        DesktopLock lock;
        CDC* pDC = CDC::FromHandle(lock.GetDC());
        DrawResizeTrackRect(pDC, rcTrack);
        MSG msg;
        while (::GetCapture() == hWnd) {
            if (!NextLoopMessage(msg))
                break;
            // The bar went away under the loop: nothing left to resize (the frame is still
            // taken off the screen below).
            if (!::IsWindow(hWnd))
                break;
            if (msg.message == WM_MOUSEMOVE) {
                POINT pt;
                ::GetCursorPos(&pt);
                CRect rcNew = rcScreen;
                // Dragging the left edge keeps the right one fixed and stops minWidth short of it;
                // for example, with right at 300 and a minimum of 40, left stays at 260 or less.
                // Otherwise the right edge moves, at least minWidth from the left.
                if (nearLeft && !nearRight)
                    rcNew.left = std::min<LONG>(pt.x, rcNew.right - minWidth);
                else
                    rcNew.right = std::max<LONG>(pt.x, rcNew.left + minWidth);
                if (rcNew != rcTrack) {
                    DrawResizeTrackRect(pDC, rcTrack);
                    rcTrack = rcNew;
                    DrawResizeTrackRect(pDC, rcTrack);
                }
                continue;
            }
            // Escape cancels, and a button release commits.
            if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE)
                break;
            if (msg.message == WM_LBUTTONUP) {
                commit = TRUE;
                break;
            }
            DispatchLoopMessage(msg);
        }
        // A final draw of the last frame takes it off the screen.
        DrawResizeTrackRect(pDC, rcTrack);
        // Destroying the bar also takes the capture: nothing is left to resize.
        if (!::IsWindow(hWnd))
            return FALSE;
    }

    // The width is applied only on commit and only when it changed. In a popup bar the gripper
    // width is subtracted, so the stored width is the control's own.
    if (commit && rcTrack.Width() != rcScreen.Width() && Parent) {
        int width = rcTrack.Width();
        if (pParent->Type == qtkBarTypePopup)
            width -= ResolvePaintManager()->GetPopupBarGripperWidth(pParent);
        SetWidth(width);
        pParent->OnRecalcLayout();
    }
    if (::IsWindow(hWnd))
        pParent->Redraw(nullptr, FALSE);
    // TRUE reports that a resize was started, whether it was committed or cancelled.
    return TRUE;
}

void CQTKControl::CustomizeStartDrag(CPoint point)
{
    if (Parent == nullptr)
        return;
    // The popup that closes, the selection notices and the drag loop may remove this control or
    // run any code; the drop may copy it into another bar while the loop runs.
    CQTKTargetReference keep(this);
    // A popup open on another control is closed and the bar's selection cleared before the drag.
    if (Parent->PopupIndex != -1 && Parent->PopupIndex != Index) {
        CloseParentPopup(Parent);
        if (Parent == nullptr)
            return;
        Parent->SetSelected(-1);
    }
    // Without a manager there is no customise selection and no drag tracker.
    CQTKCommandBars* manager = GetCommandBars();
    if (manager == nullptr)
        return;
    // Pressing a control that is already the customise selection, near an edge, resizes it instead
    // of dragging it.
    if (QTKManagerCustomizeSelection(manager) == this && IsCustomizeResizeAllowed() && CustomizeStartResize(point))
        return;
    // The control becomes the customise selection even when it cannot be moved.
    QTKManagerSetCustomizeSelection(manager, this);
    ControlDragTracker* tracker = QTKManagerDragTracker(manager);
    if ((Flags & qtkFlagNoMovable) || tracker == nullptr)
        return;

    const DWORD result = tracker->DoDragDrop(this, FALSE);
    CQTKCommandBar* parent = Parent;
    // After a move, or a drop that reached no bar, the control leaves this bar; after a copy it
    // stays.
    if ((result == ControlDragTracker::DropNone || result == ControlDragTracker::DropMove) && parent && Controls) {
        CQTKTargetReference holdParent(parent);
        if (parent->PopupIndex != -1)
            parent->SetPopupIndex(-1, FALSE);
        parent->SetSelected(-1);
        if (QTKManagerCustomizeSelection(manager) == this)
            QTKManagerSetCustomizeSelection(manager, nullptr);
        // Another hand may have taken the control off its bar meanwhile.
        if (Parent != parent || !Controls) {
            QTKManagerSetCustomizeSelection(manager, QTKManagerCustomizeSelection(manager));
            return;
        }
        // The group this control began goes on with the next one; a bar never begins with one.
        if (CQTKControl* next = Controls->ControlAt(Index + 1)) {
            if (BeginGroup)
                next->SetBeginGroup(TRUE);
            if (Index == 0)
                next->SetBeginGroup(FALSE);
        }
        Controls->Remove(this);
        parent->OnRecalcLayout();
    }
    QTKManagerSetCustomizeSelection(manager, QTKManagerCustomizeSelection(manager));
}
