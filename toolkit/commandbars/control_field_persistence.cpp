// The persisted form of the controls with an input field: the combo box, its drop-down list and
// the edit control. As everywhere in the archive store, values follow one another without keys,
// so each gate is decided the same way when reading and when writing.
#include "platform/archive.h"
#include "toolkit/base/prop_exchange.h"
#include "toolkit/commandbars/command_bar_save_list.h"
#include "toolkit/commandbars/control_combo_box.h"
#include "toolkit/commandbars/control_combo_list.h"
#include "toolkit/commandbars/control_edit.h"

// The popup base's values come first, then the combo's own, each block gated by schema so that old
// archives read only the fields they contain.
void CQTKControlComboBox::DoPropExchange(CQTKPropExchange* pPX)
{
    CQTKControlPopup::DoPropExchange(pPX);
    const BOOL loading = pPX->IsLoading();
    const int schema = pPX->GetSchema();

    // The drop-down flag goes through a local and reaches the control only through SetEditable at
    // the end of a load.
    BOOL dropDown = DropDown;
    ExchangeBoolProperty(pPX, L"DropDown", &dropDown, TRUE);
    // The width is stored a second time after the control's own; readers skip the copy.
    int width = Width;
    // On load the stored width lands in the local and is dropped, so the control's own width stays
    // in force.
    ExchangeDpiIntProperty(pPX, L"Width", &width, 0);
    ExchangeIntProperty(pPX, L"ComboStyle", &ComboStyle, 0);
    int shellFlags = ShellAutoCompleteFlags;
    // From schema 9 on, hint, shell flags, auto-complete, icon and visible item count follow in
    // this fixed order.
    if (schema > 8) {
        ExchangeStringProperty(pPX, L"EditHint", &EditHint, L"");
        ExchangeIntProperty(pPX, L"ShellAutoCompleteFlags", &shellFlags, 0);
        ExchangeBoolProperty(pPX, L"AutoComplete", &AutoComplete, FALSE);
        ExchangeIntProperty(pPX, L"EditIconId", &EditIconId, 0);
        ExchangeIntProperty(pPX, L"DropDownItemCount", &DropDownItemCount, 12);
        // A loaded count is clamped, so an extreme stored value cannot size the drop-down without
        // limit.
        if (loading)
            DropDownItemCount = ClampLoadedExtent(DropDownItemCount);
    }
    if (schema > 16) {
        // The style is exchanged as an int, so it makes a round trip through a signed value and
        // back to DWORD.
        int style = static_cast<int>(EditStyle);
        ExchangeIntProperty(pPX, L"EditStyle", &style, 0);
        EditStyle = static_cast<DWORD>(style);
    }
    if (schema > 34)
        ExchangeIntProperty(pPX, L"TextLimit", &TextLimit, 0);
    // Both locals reach the control through their setters only after every field has been read.
    if (loading) {
        SetEditable(dropDown);
        SetShellAutoCompleteFlags(shellFlags);
    }
}

// The list's rows are stored as a counted "Items" section with one "ItemN" string per row, plus
// "ItemDataN" integers from schema 37 on.
void CQTKControlComboBoxList::DoPropExchange(CQTKPropExchange* pPX)
{
    CQTKControlComboBoxPopupBar::DoPropExchange(pPX);
    const int schema = pPX->GetSchema();
    if (schema > 23)
        ExchangeIntProperty(pPX, L"ListIconId", &ListIconId, -1);

    if (pPX->IsLoading()) {
        // No window for an empty list: the first row or the first opening makes it.
        CQTKPropExchangeSection section(pPX->GetSection(L"Items"));
        // A stored count above QTK_PERSIST_MAX_LIST_ITEMS is caught here, before any row is read.
        const DWORD count = section->ReadCount();
        CheckStoredCount(section.Get(), count, QTK_PERSIST_MAX_LIST_ITEMS);
        for (DWORD i = 0; i < count; ++i) {
            WCHAR name[32];
            // The name is terminated by hand, because _snwprintf leaves the buffer unterminated
            // when it truncates.
            _snwprintf(name, 32, L"Item%u", static_cast<unsigned>(i));
            name[31] = 0;
            CString text;
            ExchangeStringProperty(section.Get(), name, &text, L"");
            // Every row is added, including empty strings; AddString's index decides where its
            // data goes.
            const int index = AddString(text);
            // The data value is read whenever the schema carries it, even when it cannot be
            // stored, so the keyless stream stays aligned for the rows that follow.
            if (schema > 36) {
                _snwprintf(name, 32, L"ItemData%u", static_cast<unsigned>(i));
                name[31] = 0;
                int data = 0;
                ExchangeIntProperty(section.Get(), name, &data, 0);
                if (index >= 0 && m_hWnd)
                    ::SendMessageW(m_hWnd, LB_SETITEMDATA, index, data);
            }
        }
        return;
    }

    if (!m_hWnd) {
        // Without a list window the empty count goes into the bar's own exchange.
        pPX->WriteCount(0);
        return;
    }
    CQTKPropExchangeSection section(pPX->GetSection(L"Items"));
    const int count = GetListCount();
    // A negative list count, from a failing query, is written as zero.
    section->WriteCount(count > 0 ? static_cast<DWORD>(count) : 0);
    for (int i = 0; i < count; ++i) {
        WCHAR name[32];
        _snwprintf(name, 32, L"Item%i", i);
        name[31] = 0;
        CString text;
        GetLBText(i, text);
        ExchangeStringProperty(section.Get(), name, &text, L"");
        if (schema > 36) {
            _snwprintf(name, 32, L"ItemData%i", i);
            name[31] = 0;
            // Item data is kept as an int, so wider per-row values are cut to 32 bits in the
            // archive.
            int data = static_cast<int>(::SendMessageW(m_hWnd, LB_GETITEMDATA, i, 0));
            ExchangeIntProperty(section.Get(), name, &data, 0);
        }
    }
}

// The edit's fields follow the base control's, with a schema gate per field; the gates must match
// on read and write, because values carry no keys.
void CQTKControlEdit::DoPropExchange(CQTKPropExchange* pPX)
{
    CQTKControl::DoPropExchange(pPX);
    const BOOL loading = pPX->IsLoading();
    const int schema = pPX->GetSchema();

    // The label flag and the width share a gate; a loaded width is clamped before SetWidth applies
    // it.
    if (schema > 5) {
        ExchangeBoolProperty(pPX, L"HasLabel", &HasLabel, FALSE);
        int width = Width;
        ExchangeDpiIntProperty(pPX, L"Width", &width, 0);
        if (loading)
            SetWidth(ClampLoadedExtent(width));
    }
    if (schema > 7)
        ExchangeBoolProperty(pPX, L"ReadOnly", &ReadOnly, FALSE);
    // Shell flags go through a local and are applied once at the end, by the setter that manages
    // the auto-complete object.
    int shellFlags = ShellAutoCompleteFlags;
    if (schema > 8) {
        ExchangeStringProperty(pPX, L"EditHint", &EditHint, L"");
        ExchangeIntProperty(pPX, L"ShellAutoCompleteFlags", &shellFlags, 0);
    }
    if (schema > 16) {
        int style = static_cast<int>(EditStyle);
        ExchangeIntProperty(pPX, L"EditStyle", &style, 0);
        EditStyle = static_cast<DWORD>(style);
    }
    if (schema > 18)
        ExchangeBoolProperty(pPX, L"ShowSpinButtons", &ShowSpinButtons, FALSE);
    if (schema > 34)
        ExchangeIntProperty(pPX, L"TextLimit", &TextLimit, 0);
    // The icon needs schema 37 and the buddy button schema 38; archives older than that keep the
    // defaults of 0.
    if (schema > 36)
        ExchangeIntProperty(pPX, L"EditIconId", &EditIconId, 0);
    if (schema > 37)
        ExchangeIntProperty(pPX, L"BuddyButtonId", &BuddyButtonId, 0);
    // On save the local holds the current flags, so nothing is applied.
    if (loading)
        SetShellAutoCompleteFlags(shellFlags);
}
