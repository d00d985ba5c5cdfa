// The persisted form of controls and of control collections. In the archive store values follow
// one another without keys, so every conditional exchange below is decided the same way when
// reading and when writing.
#include <memory>

#include "platform/archive.h"
#include "toolkit/base/prop_exchange.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/command_bar_save_list.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/control_button.h"
#include "toolkit/commandbars/control_combo_box.h"
#include "toolkit/commandbars/control_custom.h"
#include "toolkit/commandbars/control_edit.h"
#include "toolkit/commandbars/control_gallery.h"
#include "toolkit/commandbars/control_popup.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/images/image_manager.h"

namespace
{
// Exchanges a document-template map; a keyed store leaves empty maps out, which a missing key
// reads back as empty.
void ExchangeDocTemplates(CQTKPropExchange* pPX, LPCWSTR name, CQTKControl::CDocTemplateMap& map)
{
    if (pPX->IsLoading() || !pPX->CanOmitValues() || !map.IsEmpty())
        ExchangeSerializedObject(pPX, name, &map);
}

void ExchangeDword(CQTKPropExchange* pPX, LPCWSTR name, DWORD& value, int defaultValue)
{
    int stored = static_cast<int>(value);
    ExchangeIntProperty(pPX, name, &stored, defaultValue);
    value = static_cast<DWORD>(stored);
}

// The class makes the control what it is; the stored "Type" only chooses among the kinds the
// class can be. The kinds whose classes carry fields of their own fit only their class (and the
// class only its kind), and the popup kinds need a class that holds a popup bar.
BOOL StoredTypeFitsClass(const CQTKControl* pControl, int nType)
{
    const struct
    {
        int type;
        CRuntimeClass* cls;
    } kinds[] = {{qtkControlComboBox, RUNTIME_CLASS(CQTKControlComboBox)},
                 {qtkControlEdit, RUNTIME_CLASS(CQTKControlEdit)},
                 {qtkControlCustom, RUNTIME_CLASS(CQTKControlCustom)},
                 {qtkControlGallery, RUNTIME_CLASS(CQTKControlGallery)}};
    for (const auto& kind : kinds)
        if ((nType == kind.type) != (pControl->IsKindOf(kind.cls) != FALSE))
            return FALSE;
    if (nType >= qtkControlPopup && nType <= qtkControlSplitButtonPopup)
        return pControl->IsKindOf(RUNTIME_CLASS(CQTKControlPopup));
    return TRUE;
}

// How many collections being read on this thread enclose the one being read now.
thread_local int t_nLoadNesting = 0;

// Counts one level of collections for the time a collection is read; deeper data than a layout
// ever holds ends the load before it can exhaust the stack.
class LoadNestingScope
{
public:
    LoadNestingScope()
    {
        if (t_nLoadNesting >= QTK_PERSIST_MAX_NESTING)
            AfxThrowArchiveException(CArchiveException::badIndex);
        ++t_nLoadNesting;
    }
    ~LoadNestingScope() { --t_nLoadNesting; }
    LoadNestingScope(const LoadNestingScope&) = delete;
    LoadNestingScope& operator=(const LoadNestingScope&) = delete;
};
}  // namespace

void CQTKControl::CDocTemplateMap::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<DWORD_PTR>(GetCount()));
        POSITION pos = GetStartPosition();
        while (pos) {
            UINT id = 0;
            BOOL value = FALSE;
            GetNextAssoc(pos, id, value);
            ar << static_cast<DWORD>(id) << static_cast<LONG>(value);
        }
        return;
    }
    RemoveAll();
    const DWORD_PTR count = ar.ReadCount();
    // Every entry takes eight bytes: a larger count is damaged data, refused before the loop.
    if (count > QTK_PERSIST_MAX_MAP_ENTRIES || count * 8 > ar.GetRemaining())
        AfxThrowArchiveException(CArchiveException::badIndex);
    try {
        for (DWORD_PTR i = 0; i < count; ++i) {
            DWORD id = 0;
            LONG value = 0;
            ar >> id >> value;
            SetAt(static_cast<UINT>(id), static_cast<BOOL>(value));
        }
    } catch (...) {
        RemoveAll();   // a map that was not read whole counts as not read
        throw;
    }
}

void CQTKControl::DoPropExchange(CQTKPropExchange* pPX)
{
    CommandBarsExchangeParam* param = ExchangeParamOf(pPX);
    const BOOL loading = pPX->IsLoading();
    const int schema = pPX->GetSchema();

    ExchangeIntProperty(pPX, L"Type", &Type, qtkControlButton);
    // A stored type never makes the control be treated as a class it is not.
    if (loading && !StoredTypeFitsClass(this, Type))
        AfxThrowArchiveException(CArchiveException::badClass);
    ExchangeIntProperty(pPX, L"Id", &Id, -1);
    if (loading && param && param->CommandBars)
        if (CQTKControlAction* action = param->CommandBars->FindAction(Id))
            SetAction(action);
    ExchangeIntProperty(pPX, L"IconId", &IconId, 0);
    ExchangeBoolProperty(pPX, L"BeginGroup", &BeginGroup, FALSE);
    int tag = static_cast<int>(Tag);
    ExchangeIntProperty(pPX, L"Tag", &tag, 0);
    Tag = tag;
    ExchangeDword(pPX, L"Flags", Flags, 0);
    ExchangeDword(pPX, L"HideFlags", HideFlags, 0);
    ExchangeStringProperty(pPX, L"Caption", &Caption, L"");
    ExchangeStringProperty(pPX, L"ShortcutText", &ShortcutText, L"");
    ExchangeStringProperty(pPX, L"TooltipText", &TooltipText, L"");
    ExchangeStringProperty(pPX, L"DescriptionText", &DescriptionText, L"");
    ExchangeStringProperty(pPX, L"Parameter", &Parameter, L"");
    ExchangeIntProperty(pPX, L"CustomIconId", &CustomIconId, 0);
    ExchangeStringProperty(pPX, L"CustomCaption", &CustomCaption, L"");
    if (schema > 1)
        ExchangeStringProperty(pPX, L"Category", &Category, L"");
    if (CustomIconId > 0) {
        CQTKImageManager* images = (param && param->CommandBars) ? param->CommandBars->ResolveImageManager()
                                                                 : ResolveImageManager();
        CQTKPropExchangeSection section(pPX->GetSection(L"CustomIcon"));
        if (images)
            images->ExchangeIconSet(static_cast<UINT>(CustomIconId), section.Get());
    }
    if (schema > 3) {
        ExchangeDocTemplates(pPX, L"DocTemplatesExcluded", DocTemplatesExcluded);
        ExchangeDocTemplates(pPX, L"DocTemplatesAssigned", DocTemplatesAssigned);
        ExchangeBoolProperty(pPX, L"DefaultItem", &DefaultItem, FALSE);
    }
    if (schema > 6)
        ExchangeBoolProperty(pPX, L"CloseSubMenuOnClick", &CloseSubMenuOnClick, TRUE);
    if (schema > 7)
        ExchangeIntProperty(pPX, L"CustomStyle", &CustomStyle, -1);
    // Before schema 18, 0 meant "no style of the user's".
    if (loading && schema < 18 && CustomStyle == 0)
        CustomStyle = -1;
    if (schema > 16)
        ExchangeIntProperty(pPX, L"HelpId", &HelpId, 0);
    if (schema > 17)
        ExchangeIntProperty(pPX, L"Style", &Style, 0);
    if (schema > 18) {
        ExchangeDpiIntProperty(pPX, L"Width", &Width, 0);
        ExchangeDpiIntPropertyVertical(pPX, L"Height", &Height, 0);
        ExchangeIntProperty(pPX, L"ExecuteOnPressInterval", &ExecuteOnPressInterval, 0);
        if (loading) {
            Width = ClampLoadedExtent(Width);
            Height = ClampLoadedExtent(Height);
        }
    }
    if (schema > 22)
        ExchangeStringProperty(pPX, L"ShortcutTextAuto", &ShortcutTextAuto, L"");
    if (schema > 23)
        ExchangeStringProperty(pPX, L"KeyboardTip", &KeyboardTip, L"");
    if (schema > 25) {
        ExchangeSizeProperty(pPX, L"IconSize", &IconSize, 0, 0);
        if (loading)
            ClampLoadedSize(IconSize);
    }
    if (schema > 40)
        ExchangeStringProperty(pPX, L"CustomShortcutText", &CustomShortcutText, L"");
    else if (loading)
        CustomShortcutText.Empty();
    if (loading)
        OnCaptionChanged();
}

void CQTKControlButton::DoPropExchange(CQTKPropExchange* pPX)
{
    CQTKControl::DoPropExchange(pPX);
    if (pPX->GetSchema() < 18)
        ExchangeIntProperty(pPX, L"Style", &Style, 0);
    if (pPX->GetSchema() > 43)
        ExchangeDword(pPX, L"StyleEx", StyleEx, 0);
}

void CQTKControlPopup::DoPropExchange(CQTKPropExchange* pPX)
{
    // The popup rows follow the control base's, not the button's.
    CQTKControl::DoPropExchange(pPX);
    const int schema = pPX->GetSchema();
    if (pPX->IsLoading()) {
        ExchangeIntProperty(pPX, L"CommandBarId", &CommandBarId, 0);
    } else {
        int barId = CommandBar ? static_cast<int>(CommandBar->BarID) : 0;
        ExchangeIntProperty(pPX, L"CommandBarId", &barId, 0);
    }
    if (schema > 4 && schema < 18)
        ExchangeIntProperty(pPX, L"Style", &Style, 0);
    if (schema > 43)
        ExchangeDword(pPX, L"StyleEx", StyleEx, 0);
}

void CQTKControlCustom::DoPropExchange(CQTKPropExchange* pPX)
{
    CQTKControlButton::DoPropExchange(pPX);
    ExchangeDpiRectProperty(pPX, L"Borders", &Borders, 0, 0, 0, 0);
    ExchangeDpiSizeProperty(pPX, L"ControlSize", &ControlSize, 0, 0);
    if (pPX->IsLoading()) {
        ClampLoadedRect(Borders);
        ClampLoadedSize(ControlSize);
    }
    ExchangeIntProperty(pPX, L"VerticalOptions", &VerticalOptions, 0);
    if (pPX->GetSchema() > 5)
        ExchangeIntProperty(pPX, L"ControlId", &ControlId, 0);
    if (!pPX->IsLoading() || ControlId == 0)
        return;
    CommandBarsExchangeParam* param = ExchangeParamOf(pPX);
    CQTKCommandBars* manager = param ? param->CommandBars : nullptr;
    if (!manager)
        return;
    HWND found = nullptr;
    if (CWnd* site = manager->GetSite())
        if (site->GetSafeHwnd())
            found = ::GetDlgItem(site->GetSafeHwnd(), ControlId);
    for (int i = 0; !found && i < manager->GetCount(); ++i)
        if (CQTKCommandBar* bar = manager->GetAt(i))
            if (bar->GetSafeHwnd())
                found = ::GetDlgItem(bar->GetSafeHwnd(), ControlId);
    if (found)
        SetHostedWindow(found);
}

void CQTKControlPopup::RestoreCommandBar(CQTKCommandBarList* pCommandBarList)
{
    if (CommandBarId == 0 || !pCommandBarList)
        return;
    CQTKCommandBar* bar = pCommandBarList->FindBarById(static_cast<UINT>(CommandBarId));
    // A stored id may name any bar. One that is no popup (another docked toolbar, a menu bar)
    // would never open, and the control would hold it and copy it along with itself. One that
    // holds this control or leads back to it would open into itself, and the loop of references
    // would keep its bars alive for ever.
    if (!bar || !CanOpenCommandBar(bar) || QTKBarLeadsToControl(bar, this))
        return;
    SetCommandBar(bar);
    CommandBarId = 0;
    bar->RestoreChildBars(pCommandBarList);
}

void CQTKControl::GenerateCommandBarList(DWORD& nID, CQTKCommandBarList* pCommandBarList, void* pParam)
{
    if (CQTKCommandBar* bar = GetCommandBar())
        bar->GenerateSaveList(nID, pCommandBarList, static_cast<CommandBarsExchangeParam*>(pParam));
}

// ---------------------------------------------------------------------------------------------

void CQTKControls::DoPropExchange(CQTKPropExchange* pPX)
{
    CommandBarsExchangeParam* param = ExchangeParamOf(pPX);
    if (!pPX->IsLoading()) {
        CArray<CQTKControl*, CQTKControl*> saved;
        for (int i = 0; i < GetCount(); ++i)
            if (ShouldSerializeControl(ControlAt(i)))
                saved.Add(ControlAt(i));
        CQTKPropExchangeEnumeratorPtr enumerator(pPX->GetEnumerator(L"Control"));
        DWORD count = static_cast<DWORD>(saved.GetSize());
        DWORD position = enumerator->Start(count);
        for (INT_PTR i = 0; position && i < saved.GetSize(); ++i) {
            CQTKPropExchangeSection section(enumerator->Next(position));
            CObject* object = saved[i];
            section->ExchangeRuntimeClass(&object, RUNTIME_CLASS(CQTKControl));
            saved[i]->DoPropExchange(section.Get());
        }
        BOOL withOriginals = param && param->SaveOriginalControls && OriginalControls;
        ExchangeBoolProperty(pPX, L"OriginalControls", &withOriginals, FALSE);
        if (withOriginals) {
            CQTKPropExchangeSection section(pPX->GetSection(L"OriginalControls"));
            OriginalControls->DoPropExchange(section.Get());
        }
        BOOL customized = FALSE;
        ExchangeBoolProperty(pPX, L"CustomizedControls", &customized, FALSE);
        return;
    }

    LoadNestingScope nesting;
    // The count is read as the enumerator stores it, but checked here: the enumerator quietly
    // treats an impossible count as none, and damaged data must end the load instead.
    int count = 0;
    ExchangeIntProperty(pPX, L"Count", &count, 0);
    RemoveAllControls();
    CheckStoredCount(pPX, count, QTK_PERSIST_MAX_CONTROLS);
    for (int i = 0; i < count; ++i) {
        WCHAR name[32];
        _snwprintf(name, 32, L"Control%i", i);
        name[31] = 0;
        CQTKPropExchangeSection section(pPX->GetSection(name));
        // A keyed store would answer a missing class name with the base class: refuse it first.
        if (!section->IsPositional()) {
            CString className;
            ExchangeStringProperty(section.Get(), L"Class", &className, L"");
            if (className.IsEmpty())
                AfxThrowArchiveException(CArchiveException::badClass);
        }
        CObject* object = nullptr;
        if (!section->ExchangeRuntimeClass(&object, RUNTIME_CLASS(CQTKControl)) || !object)
            AfxThrowArchiveException(CArchiveException::badClass);
        CQTKControl* control = static_cast<CQTKControl*>(object);
        try {
            control->Controls = this;
            control->DoPropExchange(section.Get());
        } catch (...) {
            control->Controls = nullptr;
            control->InternalRelease();
            throw;
        }
        AppendControl(control);
    }
    RefreshIndexes();
    if (pPX->GetSchema() > 2) {
        BOOL withOriginals = FALSE;
        ExchangeBoolProperty(pPX, L"OriginalControls", &withOriginals, FALSE);
        if (withOriginals) {
            CQTKOriginalControls* originals = new CQTKOriginalControls();
            originals->SetCommandBars(GetCommandBars());
            SetOriginalControls(originals);
            originals->InternalRelease();
            CQTKPropExchangeSection section(pPX->GetSection(L"OriginalControls"));
            originals->DoPropExchange(section.Get());
        }
        BOOL customized = FALSE;
        ExchangeBoolProperty(pPX, L"CustomizedControls", &customized, FALSE);
        if (customized) {
            CQTKControls* ignored = new CQTKControls();
            ignored->SetCommandBars(GetCommandBars());
            std::unique_ptr<CQTKControls, void (*)(CQTKControls*)> release(
                ignored, [](CQTKControls* c) { c->InternalRelease(); });
            CQTKPropExchangeSection section(pPX->GetSection(L"CustomizedControls"));
            ignored->DoPropExchange(section.Get());
        }
    }
}
