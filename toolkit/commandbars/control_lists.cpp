/*
 * Implements the toolbar-list placeholder and the menu-text formatting it uses. On each layout,
 * CQTKControlToolbars::OnCalcDynamicSize first removes the entries its previous layout inserted
 * right after it. It then either shows itself while customising, or hides itself and inserts one
 * CQTKControlToolbar entry per listed toolbar. Each entry keeps that toolbar's manager index in
 * Tag, and executing the entry closes open popups and toggles that bar's visibility. Entries are
 * recognised by their Parameter, which is the same string as the short class name they are
 * registered under.
 */
#include "toolkit/commandbars/control_lists.h"

#include "toolkit/base/registrations.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/target_reference.h"
#include "toolkit/commandbars/tool_bar.h"

QTK_IMPLEMENT_SERIAL(CQTKControlToolbars, CQTKControlButton, QTK_SERIAL_SCHEMA)
// The entry class is registered under its own short name, which is what stored data carries.
CObject* CQTKControlToolbars::CQTKControlToolbar::CreateObject() { return new CQTKControlToolbar; }
CRuntimeClass* CQTKControlToolbars::CQTKControlToolbar::GetThisClass() { return &classCQTKControlToolbar; }
CRuntimeClass CQTKControlToolbars::CQTKControlToolbar::classCQTKControlToolbar = {
    "CQTKControlToolbar", (int)sizeof(CQTKControlToolbars::CQTKControlToolbar), (UINT)QTK_SERIAL_SCHEMA,
    &CQTKControlToolbars::CQTKControlToolbar::CreateObject, &CQTKControlButton::GetThisClass, nullptr};
static CClassRegistration qtk_classRegistration_CQTKControlToolbar(
    &CQTKControlToolbars::CQTKControlToolbar::classCQTKControlToolbar);
CRuntimeClass* CQTKControlToolbars::CQTKControlToolbar::GetRuntimeClass() const
{
    return &CQTKControlToolbars::CQTKControlToolbar::classCQTKControlToolbar;
}

namespace
{
// Both the Parameter given to each generated entry and the value IsToolbarEntry looks for.
const wchar_t kToolbarEntryParameter[] = L"CQTKControlToolbar";

BOOL IsToolbarEntry(const CQTKControl* pControl, const CQTKControl*)
{
    // Ignores case. The placeholder argument is unused, so any control after the placeholder with
    // this parameter counts as generated.
    return pControl->Parameter.CompareNoCase(kToolbarEntryParameter) == 0;
}
}  // namespace

CString FormatMenuItemText(const CString& strText, int nNumber)
{
    CString text = strText;
    text.Replace(L"&", L"&&");
    // Worked example: "Save & Exit" becomes "Save && Exit". With 3 it is "&3 Save && Exit", with
    // 10 "1&0 Save && Exit", with 12 "12 Save && Exit", and with 0 just the doubled text.
    if (nNumber == 0)
        return text;
    CString result;
    if (nNumber >= 1 && nNumber <= 9)
        result.Format(L"&%i %s", nNumber, (LPCWSTR)text);
    else if (nNumber == 10)
        result.Format(L"1&0 %s", (LPCWSTR)text);
    else
        result.Format(L"%i %s", nNumber, (LPCWSTR)text);
    return result;
}

// --- the toolbar list --------------------------------------------------------------------------

CQTKControlToolbars::CQTKControlToolbar::CQTKControlToolbar() = default;

void CQTKControlToolbars::CQTKControlToolbar::Execute()
{
    CQTKCommandBars* manager = GetCommandBars();
    if (!manager)
        return;
    // Closing the menu tells the site, which may empty the menu this entry sits in.
    CQTKTargetReference keep(this);
    // Popups close before the toggle; keep holds this entry alive through the close, since Tag is
    // read afterwards.
    CQTKCommandBars::CloseTrackedPopups(manager);
    // Tag is the bar's manager index as it was when the entries were generated.
    manager->ToggleBarVisible(static_cast<int>(Tag));
}

CQTKControl* CQTKControlToolbars::CQTKControlToolbar::Clone(BOOL bRecursive)
{
    CQTKControlToolbar* copy = new CQTKControlToolbar;
    copy->Copy(this, bRecursive);
    return copy;
}

CQTKControlToolbars::CQTKControlToolbars() = default;

void CQTKControlToolbars::OnCalcDynamicSize(DWORD)
{
    CQTKControls* controls = GetControls();
    if (!controls)
        return;
    // Take away what the previous layout generated right after this placeholder.
    QTKRemoveEntriesAfter(this, &IsToolbarEntry);
    // While customising no entries exist, and the placeholder itself is shown so that it can be
    // moved.
    if (IsCustomizeMode()) {
        SetHideFlags(0);
        return;
    }
    SetHideFlags(HideFlags | qtkHideGeneric);
    // Entries go right after the placeholder, reuse its id and take over its group start and wrap
    // flag; no customise command is added here.
    InsertToolbarEntries(GetCommandBars(), controls, Index + 1, Id, BeginGroup, (Flags & qtkFlagWrapRow) != 0, FALSE);
}

int CQTKControlToolbars::InsertToolbarEntries(CQTKCommandBars* pManager, CQTKControls* pControls, int nIndex, int nId,
                                              BOOL bBeginGroup, BOOL bWrap, BOOL bCustomize)
{
    if (!pManager || !pControls)
        return 0;
    int inserted = 0;
    for (int i = 0; i < pManager->GetCount(); ++i) {
        CQTKToolBar* bar = DYNAMIC_DOWNCAST(CQTKToolBar, pManager->GetAt(i));
        // Only toolbars that offer a context menu and can be closed are listed; others are skipped
        // without leaving a gap in positions.
        if (!bar || !bar->ContextMenuPresent || !bar->Closeable)
            continue;
        CQTKControlToolbar* entry = new CQTKControlToolbar();
        // nIndex + inserted keeps the entries in manager order.
        pControls->InsertWithId(entry, nId, kToolbarEntryParameter, nIndex + inserted, TRUE);
        // Tag is the manager index i, not the entry's position, so skipped bars do not shift it.
        entry->Tag = i;
        entry->AssignCaption(FormatMenuItemText(bar->Title, 0));
        entry->Flags |= qtkFlagManualUpdate;
        // Only the first inserted entry carries the group start and the row wrap.
        if (inserted == 0) {
            entry->SetBeginGroup(bBeginGroup);
            if (bWrap)
                entry->Flags |= qtkFlagWrapRow;
        }
        entry->SetChecked(bar->IsVisible() ? 1 : 0);
        ++inserted;
    }
    if (bCustomize) {
        // When Add returns null, the customise command is not counted.
        if (CQTKControl* customize = pControls->Add(qtkControlButton, QTK_ID_CUSTOMIZE, L"", nIndex + inserted, TRUE)) {
            customize->SetBeginGroup(TRUE);
            ++inserted;
        }
    }
    return inserted;
}

CQTKControl* CQTKControlToolbars::Clone(BOOL bRecursive)
{
    CQTKControlToolbars* copy = new CQTKControlToolbars;
    copy->Copy(this, bRecursive);
    return copy;
}
