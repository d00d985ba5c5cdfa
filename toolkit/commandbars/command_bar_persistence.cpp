// The persisted form of bars, the collection of the bars to save and the reconnection of popup
// bars after loading. In the archive store values follow one another without keys, so every
// conditional exchange below is decided the same way when reading and when writing.
#include <unordered_set>
#include <vector>

#include "platform/archive.h"
#include "toolkit/base/prop_exchange.h"
#include "toolkit/base/resource_manager.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/command_bar_save_list.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/menu_bar.h"
#include "toolkit/commandbars/popup_bar.h"
#include "toolkit/commandbars/tool_bar.h"

namespace
{
// Popup bars without an id of their own, or with one outside the range applications use, get
// numbered from the save counter so that their controls can name them.
const UINT kFirstCounterBarId = 0x1000000;

// Resource id of the format string that MergeLoadedBar loads and fills with the bar's title before
// asking the user.
const UINT QTK_IDS_TOOLBAR_MERGE_QUESTION = 9177;

// Passes an unsigned value through the int exchange by casting the bits to int and back, so a
// DWORD above INT_MAX round-trips as a negative stored int (0xFFFFFFFF is stored as -1).
void ExchangeDword(CQTKPropExchange* pPX, LPCWSTR name, DWORD& value, int defaultValue)
{
    int stored = static_cast<int>(value);
    ExchangeIntProperty(pPX, name, &stored, defaultValue);
    value = static_cast<DWORD>(stored);
}

// The same round trip for UINT ids such as BarID and TearOffId.
void ExchangeUint(CQTKPropExchange* pPX, LPCWSTR name, UINT& value, int defaultValue)
{
    int stored = static_cast<int>(value);
    ExchangeIntProperty(pPX, name, &stored, defaultValue);
    value = static_cast<UINT>(stored);
}

// The rows toolbars and menu bars add after the base bar's.
void ExchangeToolBarRows(CQTKPropExchange* pPX, CQTKToolBar* pBar)
{
    // Each newer row is gated by schema: a store of schema 7 exchanges Closeable but not
    // ContextMenuPresent (which needs 8) or CustomizeDialogPresent (which needs 17).
    const int schema = pPX->GetSchema();
    ExchangeBoolProperty(pPX, L"BuiltIn", &pBar->BuiltIn, TRUE);
    ExchangeBoolProperty(pPX, L"TearOff", &pBar->TearOff, FALSE);
    if (schema > 6)
        ExchangeBoolProperty(pPX, L"Closeable", &pBar->Closeable, TRUE);
    if (schema > 7)
        ExchangeBoolProperty(pPX, L"ContextMenuPresent", &pBar->ContextMenuPresent, TRUE);
    if (schema > 16)
        ExchangeBoolProperty(pPX, L"CustomizeDialogPresent", &pBar->CustomizeDialogPresent, TRUE);
    // Menu bars saved before they could be closed stay open.
    if (pPX->IsLoading() && schema <= 16 && pBar->Type == qtkBarTypeMenuBar)
        pBar->Closeable = FALSE;
}

// Walks a collection and the original controls it keeps (and theirs, in turn).
template <typename Visit>
void ForEachControlWithOriginals(CQTKControls* pControls, BOOL bOriginals, Visit visit)
{
    // With bOriginals FALSE the step yields null, so only pControls itself is visited. With TRUE
    // the walk follows GetOriginalControls until it returns null.
    for (CQTKControls* controls = pControls; controls;
         controls = bOriginals ? static_cast<CQTKControls*>(controls->GetOriginalControls()) : nullptr) {
        // The controls of a collection are visited in index order before those of its originals.
        for (int i = 0; i < controls->GetCount(); ++i)
            visit(controls->ControlAt(i));
    }
}
}  // namespace

// --- bars --------------------------------------------------------------------------------------

void CQTKCommandBar::DoPropExchange(CQTKPropExchange* pPX)
{
    // The record may be null; then loading leaves CommandBars and the controls' manager as they
    // were.
    CommandBarsExchangeParam* param = ExchangeParamOf(pPX);
    const BOOL loading = pPX->IsLoading();
    const int schema = pPX->GetSchema();

    // These rows come first in a fixed order and are never gated. In the positional store,
    // reordering them would misread every later value.
    ExchangeIntProperty(pPX, L"Type", &Type, qtkBarTypeNormal);
    ExchangeIntProperty(pPX, L"Position", &Position, 0);
    ExchangeUint(pPX, L"BarID", BarID, 0);
    ExchangeDword(pPX, L"Flags", Flags, 0);
    ExchangeDword(pPX, L"Style", Style, 0);
    ExchangeStringProperty(pPX, L"Title", &Title, L"");
    ExchangeBoolProperty(pPX, L"Customizable", &Customizable, TRUE);
    ExchangeDpiIntProperty(pPX, L"MRUWidth", &MRUWidth, 0);
    // A store of schema 2 or lower leaves IconSize at its prior value, which the clamp below still
    // bounds.
    if (schema > 2)
        ExchangeSizeProperty(pPX, L"IconSize", &IconSize, 0, 0);
    // Clamping follows the reads: a stored width of 70000 becomes 32767 and -5 becomes 0. Nothing
    // is clamped when saving.
    if (loading) {
        MRUWidth = ClampLoadedExtent(MRUWidth);
        ClampLoadedSize(IconSize);
    }
    // A loaded bar and its controls join the record's manager before the controls are read at the
    // end, so they can bind through it.
    if (loading && param && param->CommandBars) {
        CommandBars = param->CommandBars;
        Controls->SetCommandBars(param->CommandBars);
    }
    if (schema > 17) {
        ExchangeDpiSizeProperty(pPX, L"ButtonSize", &ButtonSize, 0, 0);
        if (loading)
            ClampLoadedSize(ButtonSize);
        ExchangeBoolProperty(pPX, L"ShowTextBelowIcons", &ShowTextBelowIcons, 2);
        // Animation is not a field: the current setting is read out, exchanged, and applied back
        // only when loading.
        BOOL animation = IsAnimationEnabled();
        ExchangeBoolProperty(pPX, L"EnableAnimation", &animation, FALSE);
        if (loading)
            SetAnimationEnabled(animation);
    }
    if (schema > 18)
        ExchangeIntProperty(pPX, L"DefaultButtonStyle", &DefaultButtonStyle, 0);
    // The controls are exchanged last, in a section of their own, after every row of the bar
    // itself.
    CQTKPropExchangeSection section(pPX->GetSection(L"Controls"));
    Controls->DoPropExchange(section.Get());
}

void CQTKToolBar::DoPropExchange(CQTKPropExchange* pPX)
{
    // Base rows first, then the toolbar rows; the menu bar keeps the same order.
    CQTKCommandBar::DoPropExchange(pPX);
    ExchangeToolBarRows(pPX, this);
}

void CQTKPopupBar::DoPropExchange(CQTKPropExchange* pPX)
{
    CQTKCommandBar::DoPropExchange(pPX);
    const int schema = pPX->GetSchema();
    ExchangeBoolProperty(pPX, L"TearOffPopup", &TearOffPopup, FALSE);
    ExchangeStringProperty(pPX, L"TearOffCaption", &TearOffCaption, L"");
    ExchangeUint(pPX, L"TearOffId", TearOffId, 0);
    ExchangeDpiIntProperty(pPX, L"TearOffWidth", &TearOffWidth, 0);
    if (schema > 3) {
        // When absent, the borders default to 2, 4, 2, 4.
        ExchangeDpiRectProperty(pPX, L"Borders", &PopupBorders, 2, 4, 2, 4);
        ExchangeBoolProperty(pPX, L"ShowShadow", &ShowShadow, TRUE);
    }
    // This clamp runs even when schema 3 or lower skipped the borders, so a prior value is bounded
    // too. The all-0x80000000 rect passes through unchanged.
    if (pPX->IsLoading()) {
        TearOffWidth = ClampLoadedExtent(TearOffWidth);
        ClampLoadedRect(PopupBorders);
    }
    if (schema > 8)
        ExchangeBoolProperty(pPX, L"DoubleGripper", &DoubleGripper, FALSE);
    // Popups saved before the gripper became a style bit always had one.
    if (schema < 20)
        SetGripperStyle(TRUE);
    if (schema > 18)
        ExchangeBoolProperty(pPX, L"ContextMenu", &ContextMenu, FALSE);
}

void CQTKMenuBar::DoPropExchange(CQTKPropExchange* pPX)
{
    // SwitchedToDefault records the switch made for saving; nothing here switches back.
    const BOOL loading = pPX->IsLoading();
    // The default menu is the one saved as the bar's own controls.
    if (!loading && MDIMenus && MDIMenus->GetCount() > 0) {
        SwitchMDIMenu(ResourceId);
        SwitchedToDefault = TRUE;
    }
    CQTKCommandBar::DoPropExchange(pPX);
    ExchangeToolBarRows(pPX, this);
    ExchangeUint(pPX, L"ResourceId", ResourceId, 0);

    CommandBarsExchangeParam* param = ExchangeParamOf(pPX);
    // The manager comes from the record when it has one, otherwise from FindCommandBars. Every
    // per-document collection made below attaches to it.
    CQTKCommandBars* manager = (param && param->CommandBars) ? param->CommandBars : FindCommandBars();
    if (loading) {
        // Stores of schema 4 or lower hold no per-document menus, so loading ends after
        // ResourceId.
        if (pPX->GetSchema() <= 4)
            return;
        // The count is bounded before anything is allocated: above 1000, or above the bytes left
        // in the archive store, the load throws.
        const DWORD count = pPX->ReadCount();
        CheckStoredCount(pPX, count, QTK_PERSIST_MAX_MDI_MENUS);
        if (!MDIMenus)
            MDIMenus = new CQTKMenuBarMDIMenus(this);
        for (DWORD i = 0; i < count; ++i) {
            // Sections are named MDIMenu0, MDIMenu1 and so on. _snwprintf does not terminate a
            // truncated string, so the last character is forced to 0.
            WCHAR name[32];
            _snwprintf(name, 32, L"MDIMenu%i", static_cast<int>(i));
            name[31] = 0;
            CQTKPropExchangeSection section(pPX->GetSection(name));
            int id = 0;
            ExchangeIntProperty(section.Get(), L"Id", &id, 0);
            // An id already in the map keeps its entry, and the stored duplicate is dropped.
            if (MDIMenus->Lookup(static_cast<UINT>(id))) {
                // The archive store still has to pass over the skipped menu's controls.
                if (section->IsPositional()) {
                    // The duplicate's values must still be consumed, so they are read into a
                    // throwaway collection. It is released whether or not reading throws.
                    CQTKControls* skipped = new CQTKControls();
                    skipped->SetCommandBars(manager);
                    try {
                        skipped->DoPropExchange(section.Get());
                    } catch (...) {
                        skipped->InternalRelease();
                        throw;
                    }
                    skipped->InternalRelease();
                }
                continue;
            }
            // If the new info's constructor gave it no controls, an empty collection bound to the
            // manager is made before the stored controls are read into it.
            CQTKMenuBarMDIMenuInfo* info = new CQTKMenuBarMDIMenuInfo(manager, static_cast<UINT>(id));
            if (!info->Controls) {
                info->Controls = new CQTKControls();
                info->Controls->SetCommandBars(manager);
            }
            MDIMenus->SetAt(static_cast<UINT>(id), info);
            info->Controls->DoPropExchange(section.Get());
        }
        return;
    }
    // Only customised menus are written, numbered from 0 in map order. A section's name therefore
    // need not match any menu id; the Id row inside carries it.
    CArray<CQTKMenuBarMDIMenuInfo*, CQTKMenuBarMDIMenuInfo*> customised;
    if (MDIMenus) {
        POSITION pos = MDIMenus->GetStartPosition();
        while (pos) {
            CQTKMenuBarMDIMenuInfo* info = nullptr;
            MDIMenus->GetNextMenu(pos, info);
            if (info && info->Controls && info->Controls->IsCustomized())
                customised.Add(info);
        }
    }
    // The count is written before the sections so that loading can bound its loop before reading
    // any of them.
    pPX->WriteCount(static_cast<DWORD>(customised.GetSize()));
    for (INT_PTR i = 0; i < customised.GetSize(); ++i) {
        WCHAR name[32];
        _snwprintf(name, 32, L"MDIMenu%i", static_cast<int>(i));
        name[31] = 0;
        CQTKPropExchangeSection section(pPX->GetSection(name));
        int id = static_cast<int>(customised[i]->MenuId);
        ExchangeIntProperty(section.Get(), L"Id", &id, 0);
        customised[i]->Controls->DoPropExchange(section.Get());
    }
}

// --- collecting and restoring --------------------------------------------------------------------

BOOL QTKBarLeadsToControl(CQTKCommandBar* pBar, const CQTKControl* pControl)
{
    // The search is depth-first over an explicit stack with a seen set. If bar A has a control
    // opening popup B, and B has one opening A, each bar is walked once and the search stops.
    std::unordered_set<CQTKCommandBar*> seen;
    std::vector<CQTKCommandBar*> pending;
    if (pBar)
        pending.push_back(pBar);
    BOOL found = FALSE;
    auto walk = [&](CQTKControls* pControls) {
        // Original controls keep originals of their own; a chain longer than loading allows ends.
        int depth = 0;
        // depth counts the chain of originals from pControls at level 0, so at most 17 collections
        // (levels 0 to 16) are walked per bar.
        for (CQTKControls* controls = pControls; controls && !found && depth <= QTK_PERSIST_MAX_NESTING;
             controls = controls->GetOriginalControls(), ++depth)
            for (int i = 0; i < controls->GetCount() && !found; ++i) {
                CQTKControl* control = controls->ControlAt(i);
                // Popups are pushed rather than walked at once, so the search stays iterative and
                // found stops both loops early.
                if (control == pControl)
                    found = TRUE;
                else if (CQTKCommandBar* popup = control->GetCommandBar())
                    pending.push_back(popup);
            }
    };
    while (!pending.empty() && !found) {
        CQTKCommandBar* bar = pending.back();
        pending.pop_back();
        // Restoring checks every link it makes, so each check stays linear in the bars it meets.
        if (!seen.insert(bar).second)
            continue;
        walk(bar->GetControls());
        // Menu bars also carry per-document menus, whose controls are searched like the bar's own.
        CQTKMenuBar* menuBar = DYNAMIC_DOWNCAST(CQTKMenuBar, bar);
        if (!menuBar || !menuBar->GetMDIMenus())
            continue;
        POSITION pos = menuBar->GetMDIMenus()->GetStartPosition();
        while (pos && !found) {
            CQTKMenuBarMDIMenuInfo* info = nullptr;
            menuBar->GetMDIMenus()->GetNextMenu(pos, info);
            if (info)
                walk(info->Controls);
        }
    }
    return found;
}

// A bar already listed returns at once, which also ends cycles among popups. A non-toolbar with
// BarID 0 or at least 0x1000000 takes the counter: with nID at 0x1000000, it gets 0x1000000 and
// nID becomes 0x1000001.
void CQTKCommandBar::GenerateSaveList(DWORD& nID, CQTKCommandBarList* pList, CommandBarsExchangeParam* pParam)
{
    if (!pList || pList->BarListContains(this))
        return;
    pList->Add(this);
    if (!IsKindOf(RUNTIME_CLASS(CQTKToolBar)) && (BarID == 0 || BarID >= kFirstCounterBarId))
        BarID = nID++;
    // Originals are walked only when saving asks for them. Temporary controls are skipped, so a
    // popup reached only through them is not listed.
    const BOOL originals = pParam && pParam->SaveOriginalControls;
    ForEachControlWithOriginals(Controls, originals, [&](CQTKControl* control) {
        if (!control->Temporary)
            control->GenerateCommandBarList(nID, pList, pParam);
    });
}

void CQTKCommandBar::RestoreChildBars(CQTKCommandBarList* pList)
{
    // Restoring always walks the originals too, whatever saving chose, and hands every control the
    // list its popup is reconnected from.
    ForEachControlWithOriginals(Controls, TRUE, [&](CQTKControl* control) { control->RestoreCommandBar(pList); });
}

void CQTKMenuBar::GenerateSaveList(DWORD& nID, CQTKCommandBarList* pList, CommandBarsExchangeParam* pParam)
{
    // The base call would return early on a listed bar, but without this check the per-document
    // menus would be walked a second time.
    if (!pList || pList->BarListContains(this))
        return;
    CQTKToolBar::GenerateSaveList(nID, pList, pParam);
    if (!MDIMenus)
        return;
    const BOOL originals = pParam && pParam->SaveOriginalControls;
    POSITION pos = MDIMenus->GetStartPosition();
    while (pos) {
        CQTKMenuBarMDIMenuInfo* info = nullptr;
        MDIMenus->GetNextMenu(pos, info);
        if (info && info->Controls)
            ForEachControlWithOriginals(info->Controls, originals, [&](CQTKControl* control) {
                if (!control->Temporary)
                    control->GenerateCommandBarList(nID, pList, pParam);
            });
    }
}

void CQTKMenuBar::RestoreChildBars(CQTKCommandBarList* pList)
{
    // The base call covers the bar's own controls and their originals; the per-document menus
    // follow.
    CQTKToolBar::RestoreChildBars(pList);
    if (!MDIMenus)
        return;
    POSITION pos = MDIMenus->GetStartPosition();
    while (pos) {
        CQTKMenuBarMDIMenuInfo* info = nullptr;
        MDIMenus->GetNextMenu(pos, info);
        if (info && info->Controls)
            ForEachControlWithOriginals(info->Controls, TRUE,
                                        [&](CQTKControl* control) { control->RestoreCommandBar(pList); });
    }
}

// --- merging a loaded toolbar ------------------------------------------------------------------

void CQTKToolBar::MergeLoadedBar(CQTKToolBar* pLoaded, void* pMarker, int nMode)
{
    // There is nothing to merge from null or from the bar itself.
    if (!pLoaded || pLoaded == this)
        return;
    CQTKOriginalControls* own = Controls->GetOriginalControls();
    CQTKOriginalControls* loaded = pLoaded->Controls->GetOriginalControls();
    // Copy replaces this bar's originals: hold them while they may have to be put back.
    if (own)
        own->InternalAddRef();
    // The loaded layout is taken as it is when either side lacks originals or both have equal
    // ones. If the loaded bar had no originals, this bar's own are put back after Copy.
    if (!own || !loaded || own->IsEqual(loaded)) {
        Copy(pLoaded, FALSE);
        if (!loaded && own)
            Controls->SetOriginalControls(own);
    } else {
        // The application's default layout changed since the state was saved.
        BOOL takeOver = FALSE;
        // When the originals differ, an uncustomised loaded bar is dropped. Mode 7 takes the
        // loaded bar, and mode 6 or a marker drops it without asking. Otherwise the user is asked,
        // and answering No takes the loaded layout.
        if (pLoaded->Controls->IsEqual(loaded)) {
            takeOver = FALSE;   // the user had not customised it: the new defaults win
        } else if (nMode == 7) {
            takeOver = TRUE;
        } else if (nMode == 6 || pMarker) {
            takeOver = FALSE;
        } else {
            CQTKResourceManager* resources = ResourceManagerInstance();
            CString question;
            question.Format(resources->LoadString(QTK_IDS_TOOLBAR_MERGE_QUESTION), (LPCWSTR)Title);
            takeOver = resources->MessageBoxInLanguage(question, MB_YESNO | MB_ICONQUESTION) == IDNO;
        }
        if (takeOver) {
            Copy(pLoaded, FALSE);
            // The pre-merge originals go back after Copy, so the bar keeps the application's
            // current defaults as its originals.
            Controls->SetOriginalControls(own);
        }
    }
    // This balances the reference taken above, which kept own alive across Copy.
    if (own)
        own->InternalRelease();
}

void CQTKToolBar::MergeToolBar(CQTKCommandBar* pSaved, BOOL bSilent)
{
    // Only toolbars merge. bSilent selects mode 6, which never asks; otherwise mode 0 may ask the
    // user.
    if (CQTKToolBar* loaded = DYNAMIC_DOWNCAST(CQTKToolBar, pSaved))
        MergeLoadedBar(loaded, nullptr, bSilent ? 6 : 0);
}
