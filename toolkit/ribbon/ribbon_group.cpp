// Ribbon groups: their controls, option button and collapsed-group button, copying and storing.
#include "toolkit/ribbon/ribbon_group.h"
#include "toolkit/ribbon/ribbon_measure_cache.h"

#include <optional>

#include "platform/archive.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/prop_exchange.h"
#include "toolkit/base/registrations.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/command_bar_save_list.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/control_action.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/held_controls.h"
#include "toolkit/commandbars/popup_bar.h"
#include "toolkit/commandbars/target_reference.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_groups.h"
#include "toolkit/ribbon/ribbon_held_bar.h"
#include "toolkit/ribbon/ribbon_paint_manager.h"
#include "toolkit/ribbon/ribbon_popups.h"
#include "toolkit/ribbon/ribbon_scrollable_bar.h"
#include "toolkit/ribbon/ribbon_tab.h"

QTK_IMPLEMENT_SERIAL(CQTKRibbonGroup, CQTKCmdTarget, QTK_SERIAL_SCHEMA)
QTK_IMPLEMENT_SERIAL(CQTKRibbonGroupOption, CQTKControlButton, QTK_SERIAL_SCHEMA)
QTK_IMPLEMENT_SERIAL(CQTKRibbonGroupControlPopup, CQTKControlPopup, QTK_SERIAL_SCHEMA)

namespace
{
// Hide bit of controls whose group is not on the selected tab.
const DWORD kHideNotOnSelectedTab = 0x80;

// Only the given bit changes, so hide reasons set by other bits stay as they were.
void SetHideBit(CQTKControl* pControl, DWORD dwBit, BOOL bSet)
{
    if (bSet)
        pControl->HideFlags |= dwBit;
    else
        pControl->HideFlags &= ~dwBit;
}

// Takes the control out of whatever collection holds it.
void LeaveCollection(CQTKControl* pControl)
{
    // A control that no collection holds is left alone.
    if (CQTKControls* pControls = pControl->GetControls())
        pControls->Remove(pControl);
}
} // namespace

// ---------------------------------------------------------------------------------------------

CQTKRibbonGroupOption::CQTKRibbonGroupOption()
{
    // The flags are replaced, not combined, so the no-movable flag is the only one set.
    Flags = qtkFlagNoMovable;
}

CSize CQTKRibbonGroupOption::MeasureSize(CDC* pDC)
{
    // The ribbon paint manager is used only when the button belongs to a group and has a parent
    // bar. DrawGroupOptionButton both measures (FALSE) and draws (TRUE), so size and drawing come
    // from the same routine. Otherwise the plain button's behaviour applies.
    CQTKRibbonPaintManager* pRibbon = RibbonGroup && Parent ? Parent->RibbonPaintManager() : nullptr;
    if (!pRibbon)
        return CQTKControlButton::MeasureSize(pDC);
    return pRibbon->DrawGroupOptionButton(pDC, this, FALSE);
}

void CQTKRibbonGroupOption::Draw(CDC* pDC)
{
    CQTKRibbonPaintManager* pRibbon = RibbonGroup && Parent ? Parent->RibbonPaintManager() : nullptr;
    if (!pRibbon) {
        CQTKControlButton::Draw(pDC);
        return;
    }
    pRibbon->DrawGroupOptionButton(pDC, this, TRUE);
}

// ---------------------------------------------------------------------------------------------

CQTKRibbonGroupControlPopup::CQTKRibbonGroupControlPopup() : CQTKRibbonGroupControlPopup(nullptr) {}

// The button shows its icon with the caption below. It starts with an empty popup bar, and the
// creation's reference is released right after SetCommandBar, as SetPopupOpen does for the bars it
// makes.
CQTKRibbonGroupControlPopup::CQTKRibbonGroupControlPopup(CQTKRibbonGroup* pGroup) : m_pGroup(pGroup)
{
    Type = qtkControlButtonPopup;
    Flags = qtkFlagManualUpdate | qtkFlagNoMovable;
    ClassStyle = qtkButtonIconAndCaptionBelow;
    RibbonGroup = pGroup;
    CQTKPopupBar* pPopupBar = CQTKPopupBar::CreatePopupBar(nullptr);
    SetCommandBar(pPopupBar);
    if (pPopupBar)
        pPopupBar->InternalRelease();
}

// Hidden when a linked action is hidden, or when any hide bit outside dwSkipFlags is set;
// otherwise it follows the group's Visible. A button without a group counts as visible. For
// example, HideFlags 0x80 hides it with dwSkipFlags 0 but passes this test with dwSkipFlags 0x80.
BOOL CQTKRibbonGroupControlPopup::IsVisible(DWORD dwSkipFlags) const
{
    if (Action && !Action->IsVisible())
        return FALSE;
    if ((HideFlags & ~dwSkipFlags) != 0)
        return FALSE;
    return !m_pGroup || m_pGroup->Visible;
}

CSize CQTKRibbonGroupControlPopup::MeasureSize(CDC* pDC)
{
    CQTKRibbonPaintManager* pRibbon = Parent ? Parent->RibbonPaintManager() : nullptr;
    return pRibbon ? pRibbon->DrawGroupPopupButton(pDC, this, FALSE) : CQTKControlPopup::MeasureSize(pDC);
}

// Unlike MeasureSize, there is no fallback: without a ribbon paint manager nothing is drawn.
void CQTKRibbonGroupControlPopup::Draw(CDC* pDC)
{
    if (CQTKRibbonPaintManager* pRibbon = Parent ? Parent->RibbonPaintManager() : nullptr)
        pRibbon->DrawGroupPopupButton(pDC, this, TRUE);
}

// The ribbon is found through the parent bar: the ribbon itself, or the ribbon that a group popup,
// tab popup or more-popup toolbar names. Any other parent gives null.
CQTKRibbonBar* CQTKRibbonGroupControlPopup::GetRibbonBar() const
{
    if (!Parent)
        return nullptr;
    if (Parent->IsRibbonBar())
        return static_cast<CQTKRibbonBar*>(Parent);
    if (CQTKRibbonGroupPopupToolBar* pGroupPopup = DYNAMIC_DOWNCAST(CQTKRibbonGroupPopupToolBar, Parent))
        return pGroupPopup->GetRibbonBar();
    if (CQTKRibbonTabPopupToolBar* pTabPopup = DYNAMIC_DOWNCAST(CQTKRibbonTabPopupToolBar, Parent))
        return pTabPopup->GetRibbonBar();
    if (CQTKRibbonBarMorePopupToolBar* pMorePopup = DYNAMIC_DOWNCAST(CQTKRibbonBarMorePopupToolBar, Parent))
        return pMorePopup->m_pRibbonBar;
    return nullptr;
}

BOOL CQTKRibbonGroupControlPopup::SetPopupOpen(BOOL bOpen)
{
    // Each opening builds a fresh popup toolbar and replaces the previous bar. A group gets a
    // non-customisable group popup toolbar; a button without a group gets a plain, empty popup
    // toolbar.
    if (bOpen) {
        CQTKPopupToolBar* pPopup = nullptr;
        if (m_pGroup) {
            CQTKRibbonGroupPopupToolBar* pGroupPopup = new CQTKRibbonGroupPopupToolBar(m_pGroup);
            pGroupPopup->CommandBars = Parent ? Parent->FindCommandBars() : nullptr;
            pGroupPopup->Customizable = FALSE;
            pPopup = pGroupPopup;
        } else {
            pPopup = new CQTKPopupToolBar();
        }
        SetCommandBar(pPopup);
        pPopup->InternalRelease();
        return CQTKControlPopup::SetPopupOpen(TRUE);
    }

    CQTKCommandBar* pBar = CommandBar;
    // Closing with no popup bar only redraws the button and reports FALSE.
    if (!pBar) {
        RedrawInParent(FALSE);
        return FALSE;
    }
    // The popup worked on a copy of the group: what was changed there comes back to the ribbon.
    // The site hears that the popup closed and may take the ribbon away, with this button and its
    // group: the button, the popup and the ribbon stay whole, and nothing comes back to a group
    // that left the ribbon.
    CQTKTargetReference keepButton(this);
    CQTKTargetReference keepPopup(pBar);
    CQTKRibbonBar* pRibbon = m_pGroup ? m_pGroup->GetRibbonBar() : nullptr;
    std::optional<CQTKHeldBar> ribbon;
    if (pRibbon)
        ribbon.emplace(pRibbon);
    const BOOL bClosed = CQTKControlPopup::SetPopupOpen(FALSE);
    CQTKRibbonGroupPopupToolBar* pGroupPopup = DYNAMIC_DOWNCAST(CQTKRibbonGroupPopupToolBar, pBar);
    // The group's controls are copied back only if the ribbon survived the close, the group still
    // belongs to that same ribbon, and the bar is a group popup that still has its group.
    if (pRibbon && ribbon->IsKept() && m_pGroup && m_pGroup->GetRibbonBar() == pRibbon && pGroupPopup &&
        pGroupPopup->GetRibbonGroup()) {
        // Emptying the group takes controls out of the ribbon's bar, which may move the bar's
        // selection. The selected index is therefore saved before the copy-back and restored after
        // it.
        const int nSelected = pRibbon->SelectedIndex;
        CQTKRibbonGroup* pGroup = m_pGroup;
        pGroup->RemoveAll();
        pGroup->Copy(pGroupPopup->GetRibbonGroup());
        pRibbon->SelectedIndex = nSelected;
    }
    RedrawInParent(FALSE);
    return bClosed;
}

void CQTKRibbonGroupControlPopup::Copy(CQTKControl* pSource, BOOL bRecursive)
{
    // CQTKControlButton's copy is called, not CQTKControlPopup's.
    CQTKControlButton::Copy(pSource, bRecursive);
    CQTKRibbonGroupControlPopup* pPopup = DYNAMIC_DOWNCAST(CQTKRibbonGroupControlPopup, pSource);
    if (!pPopup)
        return;
    CQTKRibbonBar* pOwnRibbon = GetRibbonBar();
    CQTKRibbonBar* pSourceRibbon = pPopup->GetRibbonBar();
    // Copying between two different ribbons (for example, from a clone into another ribbon) looks
    // the group up by Id in this button's own ribbon. Otherwise the source's group is taken as it
    // is.
    if (pOwnRibbon && pSourceRibbon && pOwnRibbon != pSourceRibbon)
        m_pGroup = pOwnRibbon->FindGroup(Id);
    else
        m_pGroup = pPopup->m_pGroup;
    RibbonGroup = m_pGroup;
}

CQTKControl* CQTKRibbonGroupControlPopup::Clone(BOOL bRecursive)
{
    // The clone starts without a group, and Copy supplies the group link.
    CQTKRibbonGroupControlPopup* pClone = new CQTKRibbonGroupControlPopup();
    pClone->Copy(this, bRecursive);
    return pClone;
}

// ---------------------------------------------------------------------------------------------

CQTKRibbonGroup::CQTKRibbonGroup()
    : ControlsCentering(FALSE), ControlsGrouping(FALSE), m_pGroups(nullptr), m_rcGroup(0, 0, 0, 0),
      m_pRibbonBar(nullptr), m_pParent(nullptr), Id(-1), IconId(-1), m_pControlGroupOption(nullptr),
      m_pControlGroupPopup(nullptr), m_bReduced(FALSE), ShowOptionButton(FALSE), Visible(TRUE), m_nAllowReduce(4),
      m_nRowsCount(2), m_bAlignLabels(TRUE), m_pLayoutInfo(nullptr), m_pMeasureCache(nullptr),
      m_nIndex(-1)
{
    // The group owns its option button and collapsed-group popup button from the start, one
    // reference each, and releases them in the destructor.
    m_pControlGroupOption = new CQTKRibbonGroupOption();
    m_pControlGroupOption->RibbonGroup = this;
    m_pControlGroupPopup = new CQTKRibbonGroupControlPopup(this);
}

CQTKRibbonGroup::~CQTKRibbonGroup()
{
    // An open popup toolbar is told to forget this group before the group's controls go.
    ForgetOwnPopup();
    delete m_pLayoutInfo;
    m_pLayoutInfo = nullptr;
    delete m_pMeasureCache;
    m_pMeasureCache = nullptr;
    RemoveAll();
    // The auxiliary controls may outlive the group in a collection that still holds them.
    m_pControlGroupOption->RibbonGroup = nullptr;
    m_pControlGroupOption->InternalRelease();
    m_pControlGroupPopup->m_pGroup = nullptr;
    m_pControlGroupPopup->RibbonGroup = nullptr;
    m_pControlGroupPopup->InternalRelease();
}

BOOL CQTKRibbonGroup::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    // This one id and code pair is answered by redrawing the parent bar and counts as handled.
    // Everything else goes to the base class.
    if (nID == 1 && nCode == -2) {
        if (m_pParent)
            m_pParent->Redraw(nullptr, FALSE);
        return TRUE;
    }
    return CQTKCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CQTKRibbonGroup::IsShownInParent() const
{
    if (!Visible)
        return FALSE;
    // A group without a ribbon, or hosted by another bar such as a popup, counts as shown whenever
    // it is visible. On the ribbon itself, it is shown only while its tab is the selected tab.
    if (!m_pRibbonBar || m_pParent != static_cast<CQTKCommandBar*>(m_pRibbonBar))
        return TRUE;
    return GetTab() && m_pRibbonBar->GetSelectedTab() == GetTab();
}

CQTKControl* CQTKRibbonGroup::InsertCopyAt(CQTKControl* pSource, int nIndex, BOOL bRecursive)
{
    if (!pSource || !m_pParent || !m_pParent->GetControls())
        return nullptr;
    const int nCount = GetCount();
    // A negative index, or one past the end, appends the copy.
    if (nIndex < 0 || nIndex >= nCount)
        nIndex = nCount;
    CQTKControl* pControl = static_cast<CQTKControl*>(pSource->GetRuntimeClass()->CreateObject());
    if (!pControl)
        return nullptr;
    // The group's controls occupy the count slots just before the option button in the bar. So the
    // bar position is the option button's index minus count plus nIndex. For example, with the
    // option button at 10 and three controls at 7, 8 and 9, nIndex 1 inserts at 8. The empty
    // control is placed before Copy runs.
    m_pParent->GetControls()->InsertControl(pControl, m_pControlGroupOption->GetIndex() + nIndex - nCount);
    m_arrControls.InsertAt(nIndex, pControl);
    pControl->InternalAddRef();
    pControl->Copy(pSource, bRecursive);
    pControl->RibbonGroup = this;
    // The new control is hidden exactly when the group is not on the selected tab.
    SetHideBit(pControl, kHideNotOnSelectedTab, !IsShownInParent());
    return pControl;
}

void CQTKRibbonGroup::Remove(CQTKControl* pControl)
{
    const int nIndex = [&] {
        for (int i = 0; i < GetCount(); ++i)
            if (m_arrControls[i] == pControl)
                return i;
        return -1;
    }();
    if (nIndex < 0)
        return;
    // Off the list first: the bar's collection calls back here when the control leaves it.
    pControl->RibbonGroup = nullptr;
    m_arrControls.RemoveAt(nIndex);
    LeaveCollection(pControl);
    // The group's reference is released only after the control has left the bar's collection.
    pControl->InternalRelease();
}

void CQTKRibbonGroup::RemoveAll()
{
    // Each control leaving the bar may have been its selected one, whose notice reaches the owner:
    // the group is empty before the first leaves.
    CArray<CQTKControl*, CQTKControl*> leaving;
    // The list is walked backwards, so the controls leave the bar last-first. Their group links
    // are cleared first, so the collection's removal callback does not call back into Remove.
    for (int i = GetCount() - 1; i >= 0; --i) {
        m_arrControls[i]->RibbonGroup = nullptr;
        leaving.Add(m_arrControls[i]);
    }
    m_arrControls.RemoveAll();
    for (INT_PTR i = 0; i < leaving.GetSize(); ++i) {
        LeaveCollection(leaving[i]);
        leaving[i]->InternalRelease();
    }
}

int CQTKRibbonGroup::IndexOf(CQTKControl* pControl) const
{
    // The index is derived from bar positions, relying on the group's controls sitting just before
    // the option button. For example, with the option button at 10, three controls, and the
    // control at bar index 8, the result is 8 + 3 - 10 = 1. A control linked to another group, or
    // to none, gives -1.
    if (!pControl || pControl->RibbonGroup != this)
        return -1;
    return pControl->GetIndex() + GetCount() - m_pControlGroupOption->GetIndex();
}

void CQTKRibbonGroup::OnAdded()
{
    // Nothing happens without a parent bar that has a collection.
    if (!m_pParent || !m_pParent->GetControls())
        return;
    CQTKControls* pControls = m_pParent->GetControls();
    const BOOL bShown = IsShownInParent();
    m_pControlGroupOption->RibbonGroup = this;
    m_pControlGroupPopup->m_pGroup = this;
    m_pControlGroupPopup->RibbonGroup = this;
    // Each auxiliary button gains a reference for the bar and is appended to its end, option
    // button first. Controls inserted later at the option button's index land between them and the
    // group's earlier controls.
    for (CQTKControl* pControl : {static_cast<CQTKControl*>(m_pControlGroupOption),
                                  static_cast<CQTKControl*>(m_pControlGroupPopup)}) {
        pControl->InternalAddRef();
        pControls->AppendControl(pControl);
        SetHideBit(pControl, kHideNotOnSelectedTab, !bShown);
    }
    m_pControlGroupOption->AssignCommandId(Id);
    m_pControlGroupPopup->Caption = Caption;
    m_pControlGroupPopup->DescriptionText.Empty();

    CQTKCommandBars* pCommandBars = m_pParent->FindCommandBars();
    // With actions enabled, the group's Id gets an action. The action takes the group's caption
    // only if it has neither a caption nor a tooltip, and both auxiliary buttons share it.
    if (pCommandBars && pCommandBars->ActionsEnabled) {
        if (CQTKControlAction* pAction = pCommandBars->EnsureAction(Id)) {
            if (pAction->GetCaption().IsEmpty() && pAction->GetTooltip().IsEmpty())
                pAction->AssignCaption(Caption);
            m_pControlGroupOption->SetAction(pAction);
            m_pControlGroupPopup->SetAction(pAction);
        }
    }
}

void CQTKRibbonGroup::ForgetOwnPopup()
{
    if (!m_pControlGroupPopup)
        return;
    // The popup is told only when it is a group popup toolbar that still names this group.
    CQTKRibbonGroupPopupToolBar* pPopup = DYNAMIC_DOWNCAST(CQTKRibbonGroupPopupToolBar, m_pControlGroupPopup->GetCommandBar());
    if (pPopup && pPopup->GetParentGroup() == this)
        pPopup->ForgetParentGroup();
}

void CQTKRibbonGroup::OnRemoved()
{
    ForgetOwnPopup();
    RemoveAll();
    // The ribbon's highlighted group is cleared only when it is this group.
    if (m_pRibbonBar && m_pRibbonBar->GetHighlightedGroup() == this)
        m_pRibbonBar->m_pHighlightedGroup = nullptr;
    // Both auxiliary controls leave whatever bar hosts the group, a popup toolbar included, so
    // that no bar keeps a button standing for a group that is gone.
    m_pControlGroupPopup->m_pGroup = nullptr;
    m_pControlGroupPopup->RibbonGroup = nullptr;
    LeaveCollection(m_pControlGroupPopup);
    m_pControlGroupOption->RibbonGroup = nullptr;
    LeaveCollection(m_pControlGroupOption);
}

void CQTKRibbonGroup::Copy(CQTKRibbonGroup* pSource)
{
    if (!pSource || pSource == this)
        return;
    Id = pSource->Id;
    IconId = pSource->IconId;
    ShowOptionButton = pSource->ShowOptionButton;
    Caption = pSource->Caption;
    // The groups link is taken only by a copy that belongs to no groups of its own (a popup's):
    // one a tab's groups hold keeps that link, which lives as long as it does, instead of naming
    // the source's groups, which may go first (a ribbon copied from its own clone deletes them).
    if (!m_pGroups)
        m_pGroups = pSource->m_pGroups;
    ControlsGrouping = pSource->ControlsGrouping;
    ControlsCentering = pSource->ControlsCentering;
    m_bAlignLabels = pSource->m_bAlignLabels;
    Visible = pSource->Visible;
    m_nAllowReduce = pSource->m_nAllowReduce;

    // Without a parent collection no controls are copied, but the two auxiliary buttons below
    // still are. Existing controls are not removed here; callers such as SetPopupOpen empty the
    // group first.
    if (m_pParent && m_pParent->GetControls()) {
        CQTKControls* pControls = m_pParent->GetControls();
        // A control's copy may call out (an application's class overrides it), and the answer may
        // take controls out of the source group: the copy goes over them held as they were, and
        // passes over those that left.
        CQTKHeldControls sources;
        for (int i = 0; i < pSource->GetCount(); ++i)
            sources.Add(pSource->GetAt(i));
        for (INT_PTR i = 0; i < sources.GetSize(); ++i) {
            // Controls that left the source group during an earlier copy are passed over.
            if (pSource->IndexOf(sources[i]) < 0)
                continue;
            // Just before the option button, so that the copies keep the source's order.
            CQTKControl* pControl =
                pControls->InsertCopy(sources[i], m_pControlGroupOption->GetIndex(), FALSE);
            if (!pControl)
                continue;
            pControl->RibbonGroup = this;
            // The copies start without the not-on-selected-tab bit, whatever the group's tab
            // state.
            pControl->HideFlags &= ~kHideNotOnSelectedTab;
            pControl->InternalAddRef();
            m_arrControls.Add(pControl);
        }
    }
    m_pControlGroupOption->Copy(pSource->m_pControlGroupOption, FALSE);
    m_pControlGroupOption->HideFlags &= ~kHideNotOnSelectedTab;
    m_pControlGroupOption->RibbonGroup = this;
    m_pControlGroupPopup->Copy(pSource->m_pControlGroupPopup, FALSE);
    m_pControlGroupPopup->HideFlags &= ~kHideNotOnSelectedTab;
    // The popup control always stands for its own group, whatever group the source's stood for.
    m_pControlGroupPopup->m_pGroup = this;
    m_pControlGroupPopup->RibbonGroup = this;
}

int CQTKRibbonGroup::GetCaptionWidth(CDC* pDC)
{
    CQTKRibbonPaintManager* pRibbon = RibbonPaintManager();
    if (!pRibbon || !pDC)
        return 0;
    // The measure cache is created on first use and kept until the destructor.
    if (!m_pMeasureCache)
        m_pMeasureCache = new CQTKRibbonMeasureCache;
    const int nText = m_pMeasureCache->TextWidth(pDC, static_cast<HFONT>(pRibbon->RibbonFont), Caption);
    // When the option button is shown, room for it is added as one caption height. For example,
    // text 60 with caption height 22 gives 82. Without a paint manager or DC the width is 0.
    return nText + (ShowOptionButton ? pRibbon->GroupCaptionHeight : 0);
}

CRect CQTKRibbonGroup::GetCaptionRect() const
{
    CRect rc = m_rcGroup;
    CQTKRibbonPaintManager* pRibbon = RibbonPaintManager();
    // The caption is the bottom strip of the group rectangle, GroupCaptionHeight tall. Without a
    // paint manager it has zero height.
    rc.top = rc.bottom - (pRibbon ? pRibbon->GroupCaptionHeight : 0);
    return rc;
}

CQTKRibbonTab* CQTKRibbonGroup::GetTab() const
{
    return m_pGroups ? m_pGroups->GetTab() : nullptr;
}

BOOL CQTKRibbonGroup::IsVisible() const
{
    return IsShownInParent();
}

BOOL CQTKRibbonGroup::IsOptionButtonVisible() const
{
    return ShowOptionButton && !m_bReduced;
}

BOOL CQTKRibbonGroup::IsHighlighted() const
{
    CQTKRibbonScrollableBar* pScrollable = m_pRibbonBar ? static_cast<CQTKRibbonScrollableBar*>(m_pRibbonBar) : nullptr;
    return pScrollable && pScrollable->GetHighlightedGroup() == this;
}

CQTKRibbonPaintManager* CQTKRibbonGroup::RibbonPaintManager() const
{
    // A parent bar's paint manager (a popup's, for instance) takes precedence over the ribbon's.
    if (m_pParent)
        return m_pParent->RibbonPaintManager();
    return m_pRibbonBar ? m_pRibbonBar->RibbonPaintManager() : nullptr;
}

int CQTKRibbonGroup::GroupsHeight() const
{
    return m_pRibbonBar ? m_pRibbonBar->GetGroupsHeight() : 0;
}

void CQTKRibbonGroup::Draw(CDC* pDC, CRect rcClip)
{
    CQTKRibbonPaintManager* pRibbon = RibbonPaintManager();
    if (pRibbon)
        pRibbon->DrawGroup(pDC, this);
    CQTKPaintManager* pPaintManager = m_pParent ? m_pParent->ResolvePaintManager() : nullptr;
    CQTKControl* pPrevious = nullptr;
    for (int i = 0; i < GetCount(); ++i) {
        CQTKControl* pControl = m_arrControls[i];
        if (!pControl->IsVisible())
            continue;
        // A separator is drawn only before a control that begins a group and follows another
        // visible control. ControlsGrouping chooses the separator kind, and in grouping mode a
        // wrapped control gets none.
        if (pControl->GetBeginGroup() && pPrevious && pPaintManager) {
            if (!ControlsGrouping)
                pPaintManager->DrawCommandBarSeparator(pDC, m_pParent, pControl, TRUE);
            else if (!pControl->Wrap)
                pPaintManager->DrawSeparatorBetweenControls(pDC, m_pParent, pPrevious, pControl, TRUE);
        }
        pPrevious = pControl;
        CRect rcIntersect;
        // Controls outside the clip rectangle are skipped. The two auxiliary buttons below are
        // drawn whenever visible, without a clip test.
        if (rcIntersect.IntersectRect(pControl->GetRect(), rcClip))
            pControl->Draw(pDC);
    }
    if (m_pControlGroupPopup->IsVisible())
        m_pControlGroupPopup->Draw(pDC);
    if (m_pControlGroupOption->IsVisible())
        m_pControlGroupOption->Draw(pDC);
}

void CQTKRibbonGroup::DoPropExchange(CQTKPropExchange* pPX)
{
    const BOOL bLoading = pPX->IsLoading();
    ExchangeIntProperty(pPX, L"Id", &Id, 0);
    ExchangeIntProperty(pPX, L"IconId", &IconId, 0);
    ExchangeBoolProperty(pPX, L"ShowOptionButton", &ShowOptionButton, FALSE);
    ExchangeStringProperty(pPX, L"Caption", &Caption, L"");
    ExchangeBoolProperty(pPX, L"ControlsGrouping", &ControlsGrouping, FALSE);
    ExchangeBoolProperty(pPX, L"ControlsCentering", &ControlsCentering, FALSE);
    ExchangeBoolProperty(pPX, L"Visible", &Visible, TRUE);

    // Saving writes only non-temporary controls, each as its runtime class followed by its own
    // properties.
    if (!bLoading) {
        CQTKPropExchangeSection section(pPX->GetSection(L"Controls"));
        CArray<CQTKControl*, CQTKControl*> saved;
        for (int i = 0; i < GetCount(); ++i)
            if (!m_arrControls[i]->Temporary)
                saved.Add(m_arrControls[i]);
        CQTKPropExchangeEnumeratorPtr enumerator(section->GetEnumerator(L"Control"));
        DWORD count = static_cast<DWORD>(saved.GetSize());
        DWORD position = enumerator->Start(count);
        // The loop also stops once the enumerator reports position 0.
        for (INT_PTR i = 0; position && i < saved.GetSize(); ++i) {
            CQTKPropExchangeSection item(enumerator->Next(position));
            CObject* object = saved[i];
            item->ExchangeRuntimeClass(&object, RUNTIME_CLASS(CQTKControl));
            saved[i]->DoPropExchange(item.Get());
        }
    } else {
        // The links come from the collection reading the group (the exchange's context belongs
        // to the command bars' own reading, which the controls below rely on).
        if (m_pGroups) {
            m_pRibbonBar = m_pGroups->GetRibbonBar();
            if (!m_pParent)
                m_pParent = m_pRibbonBar;
        }
        // The auxiliary buttons are linked to the bar before reading, and any controls the group
        // held are dropped.
        OnAdded();
        RemoveAll();

        CQTKPropExchangeSection section(pPX->GetSection(L"Controls"));
        int count = 0;
        ExchangeIntProperty(section.Get(), L"Count", &count, 0);
        // The stored count is checked against QTK_PERSIST_MAX_CONTROLS before any control is read.
        CheckStoredCount(section.Get(), count, QTK_PERSIST_MAX_CONTROLS);
        for (int i = 0; i < count; ++i) {
            WCHAR name[32];
            // Sections are named Control0, Control1 and so on. The name is terminated explicitly
            // because _snwprintf does not terminate a string it has to truncate.
            _snwprintf(name, 32, L"Control%i", i);
            name[31] = 0;
            CQTKPropExchangeSection item(section->GetSection(name));
            CObject* object = nullptr;
            // A missing class or a null object aborts the load with badClass. Controls read before
            // it stay in the group.
            if (!item->ExchangeRuntimeClass(&object, RUNTIME_CLASS(CQTKControl)) || !object)
                AfxThrowArchiveException(CArchiveException::badClass);
            CQTKControl* pControl = static_cast<CQTKControl*>(object);
            // A control that fails half-way is dropped whole; the ones read before it stay.
            try {
                pControl->DoPropExchange(item.Get());
            } catch (...) {
                pControl->InternalRelease();
                throw;
            }
            pControl->RibbonGroup = this;
            pControl->InternalAddRef();
            if (m_pParent && m_pParent->GetControls())
                m_pParent->GetControls()->InsertControl(pControl, m_pControlGroupOption->GetIndex());
            m_arrControls.Add(pControl);
            // Counting the creation's reference, the control holds two. When no bar collection
            // takes it in, one is released, leaving only the group's.
            if (!m_pParent || !m_pParent->GetControls())
                pControl->InternalRelease();
        }
    }

    {
        // The auxiliary buttons are exchanged in both directions, after the controls.
        CQTKPropExchangeSection section(pPX->GetSection(L"ControlGroupOption"));
        m_pControlGroupOption->DoPropExchange(section.Get());
    }
    {
        CQTKPropExchangeSection section(pPX->GetSection(L"ControlGroupPopup"));
        m_pControlGroupPopup->DoPropExchange(section.Get());
    }
}
