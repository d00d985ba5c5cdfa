// Persistence of bars and controls: the archive byte order read back field by field with a plain
// archive reader, the schema gates, the collection of popup bars and their reconnection, round
// trips through the keyed and the archive store, the merge question, and damaged or tampered
// stored data.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/archive.h"
#include "platform/memfile.h"
#include "tests/common/named_store.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/commandbars/host/persistence_driver.h"
#include "toolkit/base/prop_exchange.h"
#include "toolkit/base/registrations.h"
#include "toolkit/base/resource_manager.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/command_bar_save_list.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/control_action.h"
#include "toolkit/commandbars/control_button.h"
#include "toolkit/commandbars/control_check_box.h"
#include "toolkit/commandbars/control_combo_box.h"
#include "toolkit/commandbars/control_combo_list.h"
#include "toolkit/commandbars/control_custom.h"
#include "toolkit/commandbars/control_edit.h"
#include "toolkit/commandbars/control_gallery.h"
#include "toolkit/commandbars/control_progress.h"
#include "toolkit/commandbars/control_hyperlink.h"
#include "toolkit/commandbars/control_label.h"
#include "toolkit/commandbars/control_popup.h"
#include "toolkit/commandbars/control_selector.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/menu_bar.h"
#include "toolkit/commandbars/popup_bar.h"
#include "toolkit/commandbars/tool_bar.h"

using namespace bar_host;

// A registered class that is no control: stored data naming it must never get it created.
class PersistIntruder : public CQTKCmdTarget
{
    DECLARE_DYNCREATE(PersistIntruder)
public:
    PersistIntruder() { ++s_created; }
    static int s_created;
};
int PersistIntruder::s_created = 0;
QTK_IMPLEMENT_SERIAL(PersistIntruder, CQTKCmdTarget, QTK_SERIAL_SCHEMA)

namespace
{
using Values = NamedStore::Values;

// Runs the routine against an archive-backed exchange in store mode and returns exactly the bytes
// it wrote, so a test can reread them with a plain archive or feed them to LoadArchive.
std::vector<BYTE> SaveArchive(const std::function<void(CQTKPropExchange*)>& routine)
{
    // The memory file grows in 1024-byte steps as the archive writes into it; only the written
    // length is copied out below, not the capacity.
    CMemFile file(1024);
    {
        // The archive is scoped so it is closed before the buffer is read; the archive buffers its
        // writes and only Close flushes the last of them into the file.
        CArchive ar(&file, CArchive::store);
        // The exchange wraps the archive by pointer, so it must be released before the archive
        // goes out of scope.
        CQTKPropExchangeArchive* px = new CQTKPropExchangeArchive(&ar);
        routine(px);
        // Released before Close: the exchange is given up first and the archive is then flushed
        // with everything the routine wrote.
        px->InternalRelease();
        ar.Close();
    }
    // GetLength counts the bytes written, so the vector holds the stream and nothing of the file's
    // spare growth room.
    const BYTE* data = file.GetBuffer();
    return std::vector<BYTE>(data, data + file.GetLength());
}

// The class-library exception's cause, -1 when none, 1000 for any other exception object.
int LoadArchive(std::vector<BYTE> bytes, const std::function<void(CQTKPropExchange*)>& routine)
{
    if (bytes.empty())
        bytes.push_back(0);   // the memory file wants a buffer; a zero-length view of it
    // The memory file reads the vector's storage in place; bytes is a by-value parameter, so it
    // outlives both the file and the archive.
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    // Created before the try so it can be released on every path, thrown or not.
    CQTKPropExchangeArchive* px = new CQTKPropExchangeArchive(&ar);
    // Stays -1 when the routine returns normally; tests read -1 as a load that raised nothing.
    int cause = -1;
    try {
        routine(px);
    } catch (CArchiveException* e) {
        cause = e->m_cause;
        e->Delete();
    } catch (CException* e) {
        cause = 1000;
        e->Delete();
    }
    // Reached after both the normal path and either catch, so the exchange never leaks.
    px->InternalRelease();
    return cause;
}

// Loads from a keyed NamedStore rooted at section "S", so a property Name is looked up as
// "S\\Name" and nested sections add further backslash parts. Tests pass an older schema to
// exercise the gates; the default of 45 is the one every other test reads under. Only archive
// exceptions are caught, and their cause is returned as in LoadArchive.
int LoadKeyed(std::shared_ptr<Values> values, const std::function<void(CQTKPropExchange*)>& routine, int schema = 45)
{
    // The final TRUE selects loading; SaveKeyed passes FALSE to the same constructor to write.
    NamedStore* px = new NamedStore(values, L"S", TRUE);
    // Set before the routine runs, because every gated property consults the schema as it is
    // exchanged.
    px->SetSchema(schema);
    int cause = -1;
    try {
        routine(px);
    } catch (CArchiveException* e) {
        cause = e->m_cause;
        e->Delete();
    }
    px->InternalRelease();
    return cause;
}

// Saves into a fresh map through a NamedStore in write mode; the shared pointer keeps the map
// alive after the store is released, so the caller can inspect or reload it.
std::shared_ptr<Values> SaveKeyed(const std::function<void(CQTKPropExchange*)>& routine)
{
    auto values = std::make_shared<Values>();
    NamedStore* px = new NamedStore(values, L"S", FALSE);
    routine(px);
    px->InternalRelease();
    return values;
}

// Runs an exchange on a section that carries the parameter record, as the manager's steps do.
void WithParam(CQTKPropExchange* px, CommandBarsExchangeParam& param, const std::function<void()>& routine)
{
    // Installs the parameter record as the exchange's context for the duration of the routine, as
    // the manager's own steps do for bars and controls.
    px->m_pContext = &param;
    routine();
    // Cleared afterwards because param normally lives on the caller's stack and must not be
    // reachable through the exchange later.
    px->m_pContext = nullptr;
}

// Adds a button with the given id, sets its caption and returns it so the caller can set further
// properties in one expression.
CQTKControl* AddButton(CQTKCommandBar* bar, int id, LPCWSTR caption)
{
    CQTKControl* control = bar->GetControls()->Add(qtkControlButton, id);
    control->Caption = caption;
    return control;
}

// Each test gets the toolkit services ensured before anything is built, and a fresh manager that
// action binding and the bar driver use.
class PersistenceTest : public ::testing::Test
{
protected:
    PersistenceTest() { EnsureToolkitServices(); }
    CQTKCommandBars manager;
};
}  // namespace

// --- the byte order of the archive store, read with a plain archive reader ----------------------

TEST_F(PersistenceTest, ArchiveOfAToolbarFollowsTheTablesFieldByField)
{
    // Every row is given a value that differs from its default, so each value read back below can
    // only have come from its own position in the stream.
    CQTKToolBar* bar = new CQTKToolBar();
    bar->Type = qtkBarTypeNormal;
    bar->Position = qtkBarTop;
    bar->BarID = 0x1234;
    bar->Flags = 0x40;
    bar->Style = 0x00400000;
    bar->Title = L"Standard";
    bar->Customizable = FALSE;
    bar->MRUWidth = 96;
    bar->IconSize = CSize(24, 24);
    bar->ButtonSize = CSize(30, 28);
    bar->ShowTextBelowIcons = TRUE;
    bar->DefaultButtonStyle = 3;
    bar->TearOff = TRUE;
    bar->Closeable = FALSE;
    bar->CustomizeDialogPresent = FALSE;
    // The button likewise gets non-default values, including one entry in the assigned template
    // map, so the map's on-disk shape can be checked.
    CQTKControl* button = AddButton(bar, 501, L"Open");
    button->IconId = 7;
    button->BeginGroup = TRUE;
    button->Tag = 99;
    button->HideFlags = qtkHideGeneric;
    button->TooltipText = L"tip";
    button->DocTemplatesAssigned.SetAt(300, TRUE);
    button->CustomStyle = 2;
    button->HelpId = 77;
    button->Style = qtkButtonCaption;
    button->Width = 50;
    button->CustomShortcutText = L"Ctrl+Q";
    // StyleEx belongs only to the button class and is written after all the base control rows.
    static_cast<CQTKControlButton*>(button)->StyleEx = 5;

    CommandBarsExchangeParam param;
    std::vector<BYTE> bytes = SaveArchive([&](CQTKPropExchange* px) {
        // The bar is exchanged directly, with no section around it, so the stream begins with the
        // bar's first row.
        WithParam(px, param, [&] { bar->DoPropExchange(px); });
    });
    // Released before reading: the checks below depend only on the bytes.
    bar->InternalRelease();

    // Reread with a plain archive rather than an exchange, to show that the store writes bare
    // values in a fixed order with no keys or tags between them.
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    LONG v = 0;
    CString s;
    // Integers, flags and booleans are all read back as LONG; any row stored in another width
    // would shift every read after it.
    auto nextLong = [&]() { ar >> v; return v; };
    // Strings use the archive's own CString encoding.
    auto nextString = [&]() { ar >> s; return std::wstring(s.GetString()); };
    // The bar's base rows.
    EXPECT_EQ(qtkBarTypeNormal, nextLong());              // Type
    EXPECT_EQ(qtkBarTop, nextLong());                     // Position
    EXPECT_EQ(0x1234, nextLong());                        // BarID
    EXPECT_EQ(0x40, nextLong());                          // Flags
    EXPECT_EQ(0x00400000, nextLong());                    // Style
    EXPECT_EQ(L"Standard", nextString());                 // Title
    EXPECT_EQ(FALSE, nextLong());                         // Customizable
    EXPECT_EQ(96, nextLong());                            // MRUWidth at 96 dpi
    EXPECT_EQ(24, nextLong()); EXPECT_EQ(24, nextLong()); // IconSize
    EXPECT_EQ(30, nextLong()); EXPECT_EQ(28, nextLong()); // ButtonSize
    EXPECT_EQ(TRUE, nextLong());                          // ShowTextBelowIcons
    EXPECT_EQ(FALSE, nextLong());                         // EnableAnimation
    EXPECT_EQ(3, nextLong());                             // DefaultButtonStyle
    // Section "Controls": the count, then each control's class and rows.
    EXPECT_EQ(1, nextLong());
    // The class record comes before the rows; it is what lets a load create the right control
    // class before reading its rows.
    EXPECT_EQ(RUNTIME_CLASS(CQTKControlButton), ar.ReadClass());
    EXPECT_EQ(qtkControlButton, nextLong());              // Type
    EXPECT_EQ(501, nextLong());                           // Id
    EXPECT_EQ(7, nextLong());                             // IconId
    EXPECT_EQ(TRUE, nextLong());                          // BeginGroup
    EXPECT_EQ(99, nextLong());                            // Tag
    // The control's Flags row, never set by the test, reads back as zero.
    EXPECT_EQ(0, nextLong());                             // Flags
    EXPECT_EQ(qtkHideGeneric, nextLong());                // HideFlags
    EXPECT_EQ(L"Open", nextString());                     // Caption
    EXPECT_EQ(L"", nextString());                         // ShortcutText
    EXPECT_EQ(L"tip", nextString());                      // TooltipText
    EXPECT_EQ(L"", nextString());                         // DescriptionText
    EXPECT_EQ(L"", nextString());                         // Parameter
    EXPECT_EQ(0, nextLong());                             // CustomIconId (no icon section follows)
    EXPECT_EQ(L"", nextString());                         // CustomCaption
    EXPECT_EQ(L"", nextString());                         // Category
    EXPECT_EQ(0u, ar.ReadCount());                        // DocTemplatesExcluded: empty, still written
    EXPECT_EQ(1u, ar.ReadCount());                        // DocTemplatesAssigned: one entry
    // One template map entry is a DWORD key followed by its BOOL value, here 300 and TRUE.
    DWORD id = 0;
    ar >> id;
    EXPECT_EQ(300u, id);
    EXPECT_EQ(TRUE, nextLong());
    EXPECT_EQ(FALSE, nextLong());                         // DefaultItem
    // CloseSubMenuOnClick was never set, so TRUE is its default as written.
    EXPECT_EQ(TRUE, nextLong());                          // CloseSubMenuOnClick
    EXPECT_EQ(2, nextLong());                             // CustomStyle
    EXPECT_EQ(77, nextLong());                            // HelpId
    EXPECT_EQ(qtkButtonCaption, nextLong());              // Style
    EXPECT_EQ(50, nextLong());                            // Width
    EXPECT_EQ(0, nextLong());                             // Height
    EXPECT_EQ(0, nextLong());                             // ExecuteOnPressInterval
    EXPECT_EQ(L"", nextString());                         // ShortcutTextAuto
    EXPECT_EQ(L"", nextString());                         // KeyboardTip
    EXPECT_EQ(0, nextLong()); EXPECT_EQ(0, nextLong());   // IconSize
    EXPECT_EQ(L"Ctrl+Q", nextString());                   // CustomShortcutText
    EXPECT_EQ(5, nextLong());                             // the button's StyleEx
    EXPECT_EQ(FALSE, nextLong());                         // OriginalControls
    EXPECT_EQ(FALSE, nextLong());                         // CustomizedControls
    // The toolbar's rows.
    EXPECT_EQ(TRUE, nextLong());                          // BuiltIn
    EXPECT_EQ(TRUE, nextLong());                          // TearOff
    EXPECT_EQ(FALSE, nextLong());                         // Closeable
    EXPECT_EQ(TRUE, nextLong());                          // ContextMenuPresent
    EXPECT_EQ(FALSE, nextLong());                         // CustomizeDialogPresent
    // Nothing may follow the last toolbar row; a new row has to be added to this sequence at its
    // own place, or this check fails.
    EXPECT_EQ(0u, ar.GetRemaining());
}

TEST_F(PersistenceTest, PopupBarRowsFollowTheBaseRowsInOrder)
{
    // Only the popup bar's own rows get non-default values; the base rows are skipped by count
    // below.
    CQTKPopupBar* popup = new CQTKPopupBar();
    popup->TearOffPopup = TRUE;
    popup->TearOffCaption = L"Colours";
    popup->TearOffId = 42;
    popup->TearOffWidth = 120;
    popup->PopupBorders = CRect(1, 2, 3, 4);
    popup->ShowShadow = FALSE;
    popup->DoubleGripper = TRUE;
    popup->ContextMenu = TRUE;
    CommandBarsExchangeParam param;
    std::vector<BYTE> bytes = SaveArchive([&](CQTKPropExchange* px) {
        WithParam(px, param, [&] { popup->DoPropExchange(px); });
    });
    popup->InternalRelease();
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    LONG v;
    CString s;
    // Type, Position, BarID, Flags and Style: five LONGs.
    for (int i = 0; i < 5; ++i) ar >> v;   // Type .. Style
    ar >> s;                               // Title
    // The nine values are Customizable, MRUWidth, IconSize as two values, ButtonSize as two,
    // ShowTextBelowIcons, EnableAnimation and DefaultButtonStyle: 1+1+2+2+1+1+1 = 9.
    for (int i = 0; i < 9; ++i) ar >> v;   // Customizable .. DefaultButtonStyle (sizes are two values)
    ar >> v; EXPECT_EQ(0, v);              // no controls
    ar >> v >> v;                          // OriginalControls, CustomizedControls
    // The popup bar's own rows follow the control section's two trailing flags, just as the
    // toolbar's do.
    ar >> v; EXPECT_EQ(TRUE, v);           // TearOffPopup
    ar >> s; EXPECT_EQ(CString(L"Colours"), s);
    ar >> v; EXPECT_EQ(42, v);
    ar >> v; EXPECT_EQ(120, v);
    LONG l, t, r, b;
    // A rectangle is stored as four LONGs in the order left, top, right, bottom.
    ar >> l >> t >> r >> b;
    EXPECT_EQ((std::vector<LONG>{1, 2, 3, 4}), (std::vector<LONG>{l, t, r, b}));
    ar >> v; EXPECT_EQ(FALSE, v);          // ShowShadow
    ar >> v; EXPECT_EQ(TRUE, v);           // DoubleGripper
    ar >> v; EXPECT_EQ(TRUE, v);           // ContextMenu
    // ContextMenu is the last row of a popup bar.
    EXPECT_EQ(0u, ar.GetRemaining());
}

// --- gates and defaults -------------------------------------------------------------------------

TEST_F(PersistenceTest, OldSchemasLeaveNewerFieldsAndMapOldMeanings)
{
    // One stored state read under several schemas: what each schema may and may not touch.
    auto values = std::make_shared<Values>();
    (*values)[L"S\\Type"] = L"1";
    (*values)[L"S\\ButtonSize"] = L"40,40";
    (*values)[L"S\\ShowTextBelowIcons"] = L"1";
    (*values)[L"S\\EnableAnimation"] = L"0";
    (*values)[L"S\\Controls\\Count"] = L"1";
    (*values)[L"S\\Controls\\Control0\\Class"] = L"CQTKControlButton";
    (*values)[L"S\\Controls\\Control0\\CustomStyle"] = L"0";
    (*values)[L"S\\Controls\\Control0\\Style"] = L"2";
    // The values expected after loading the stored state above under one schema.
    struct Row
    {
        int schema;
        CSize buttonSize;
        int textBelow;
        BOOL animation;
        int customStyle;
        int style;
    };
    // The gate for ButtonSize, ShowTextBelowIcons and EnableAnimation lies between 17 and 18, and
    // so does the move of Style into the base control row. Schema 45 confirms that nothing else
    // changes above 18.
    const Row rows[] = {
        {17, CSize(7, 7), 0, TRUE, -1, 2},     // newer bar keys untouched; custom 0 means none; button's own Style
        {18, CSize(40, 40), 1, FALSE, 0, 2},   // everything read; the base control row carries Style
        {45, CSize(40, 40), 1, FALSE, 0, 2},
    };
    for (const Row& row : rows) {
        // A fresh bar per row, because loading changes the bar it reads into.
        CQTKToolBar* bar = new CQTKToolBar();
        // Seeded with values unlike the stored ones (7,7 against 40,40; 0 against 1; animation on
        // against stored 0), so a key the schema does not read shows up as the seed.
        bar->ButtonSize = CSize(7, 7);
        bar->ShowTextBelowIcons = 0;
        bar->SetAnimationEnabled(TRUE);
        CommandBarsExchangeParam param;
        // -1 means the load raised no archive exception under this schema.
        EXPECT_EQ(-1, LoadKeyed(values, [&](CQTKPropExchange* px) {
            WithParam(px, param, [&] { bar->DoPropExchange(px); });
        }, row.schema));
        EXPECT_EQ(row.buttonSize, bar->ButtonSize) << row.schema;
        EXPECT_EQ(row.textBelow, bar->ShowTextBelowIcons) << row.schema;
        EXPECT_EQ(row.animation, bar->IsAnimationEnabled()) << row.schema;
        // ASSERT, because ControlAt(0) is dereferenced by the next checks.
        ASSERT_EQ(1, bar->ControlCount()) << row.schema;
        EXPECT_EQ(row.customStyle, bar->ControlAt(0)->CustomStyle) << row.schema;
        EXPECT_EQ(row.style, bar->ControlAt(0)->Style) << row.schema;
        bar->InternalRelease();
    }
}

TEST_F(PersistenceTest, GripperBitOfOldPopupsAndClosingOfOldMenuBars)
{
    // Holds only a Style of 0, so the gripper bit is clear in what is stored.
    auto empty = std::make_shared<Values>();
    (*empty)[L"S\\Style"] = L"0";
    // Schemas 19 and 20 straddle the gate: under 19 the popup still reports a gripper despite the
    // cleared bit, and under 20 the stored Style is taken as it is.
    for (int schema : {19, 20}) {
        CQTKPopupBar* popup = new CQTKPopupBar();
        CommandBarsExchangeParam param;
        // The return value is ignored; only the state of the popup after loading matters here.
        LoadKeyed(empty, [&](CQTKPropExchange* px) { WithParam(px, param, [&] { popup->DoPropExchange(px); }); },
                  schema);
        EXPECT_EQ(schema < 20, popup->HasGripper()) << schema;
        popup->InternalRelease();
    }
    // A menu bar (type 0) saved by schema 16 or older cannot be closed; a toolbar can.
    struct Row
    {
        int schema;
        int type;
        BOOL closeable;
    } rows[] = {{16, qtkBarTypeMenuBar, FALSE}, {17, qtkBarTypeMenuBar, TRUE}, {16, qtkBarTypeNormal, TRUE}};
    for (const Row& row : rows) {
        auto values = std::make_shared<Values>();
        (*values)[L"S\\Type"] = std::to_wstring(row.type);
        (*values)[L"S\\Closeable"] = L"1";
        // A menu bar object is built for type 0 so the rule is exercised on that class; the
        // toolbar row shows the same schema leaves other bars alone.
        CQTKToolBar* bar = row.type == qtkBarTypeMenuBar ? new CQTKMenuBar() : new CQTKToolBar();
        CommandBarsExchangeParam param;
        LoadKeyed(values, [&](CQTKPropExchange* px) { WithParam(px, param, [&] { bar->DoPropExchange(px); }); },
                  row.schema);
        EXPECT_EQ(row.closeable, bar->Closeable) << row.schema << " " << row.type;
        bar->InternalRelease();
    }
}

TEST_F(PersistenceTest, KeyedStoreOmitsEmptyTemplateMapsAndTemporaryControls)
{
    CQTKToolBar* bar = new CQTKToolBar();
    // The control is added through a plain Add call with no caption; the test expects it to be
    // dropped from the saved data.
    bar->GetControls()->Add(qtkControlButton, 10, L"", -1, TRUE);   // temporary: not saved
    CommandBarsExchangeParam param;
    auto values = SaveKeyed([&](CQTKPropExchange* px) { WithParam(px, param, [&] { bar->DoPropExchange(px); }); });
    // operator[] would insert an empty value if the key were missing; here the key is expected to
    // exist, so reading it this way is harmless.
    EXPECT_EQ(L"0", (*values)[L"S\\Controls\\Count"]);
    // count() checks for absence without inserting the key.
    EXPECT_EQ(0u, values->count(L"S\\Controls\\Control0\\Class"));

    // The kept control sits at index 1 in the bar, yet it is saved as Control0 with a count of 1,
    // so skipped controls leave no gap in the numbering.
    CQTKControl* kept = AddButton(bar, 11, L"Kept");
    values = SaveKeyed([&](CQTKPropExchange* px) { WithParam(px, param, [&] { bar->DoPropExchange(px); }); });
    EXPECT_EQ(L"1", (*values)[L"S\\Controls\\Count"]);
    EXPECT_EQ(L"CQTKControlButton", (*values)[L"S\\Controls\\Control0\\Class"]);
    // Empty template maps leave no key in the keyed store, unlike the archive store, which writes
    // a zero count for them.
    EXPECT_EQ(0u, values->count(L"S\\Controls\\Control0\\DocTemplatesExcluded"));
    EXPECT_EQ(0u, values->count(L"S\\Controls\\Control0\\DocTemplatesAssigned"));
    // One excluded entry makes that map's key appear, while the still-empty assigned map stays
    // absent.
    kept->DocTemplatesExcluded.SetAt(5, TRUE);
    values = SaveKeyed([&](CQTKPropExchange* px) { WithParam(px, param, [&] { bar->DoPropExchange(px); }); });
    EXPECT_EQ(1u, values->count(L"S\\Controls\\Control0\\DocTemplatesExcluded"));
    EXPECT_EQ(0u, values->count(L"S\\Controls\\Control0\\DocTemplatesAssigned"));
    // Released before loading, so the loaded bar can only be filled from the map.
    bar->InternalRelease();

    // And they come back.
    CQTKToolBar* loaded = new CQTKToolBar();
    EXPECT_EQ(-1, LoadKeyed(values, [&](CQTKPropExchange* px) {
        WithParam(px, param, [&] { loaded->DoPropExchange(px); });
    }));
    ASSERT_EQ(1, loaded->ControlCount());
    BOOL value = FALSE;
    EXPECT_TRUE(loaded->ControlAt(0)->DocTemplatesExcluded.Lookup(5, value));
    // Exactly one entry, the one saved: loading does not add defaults to the map.
    EXPECT_EQ(1, loaded->ControlAt(0)->DocTemplatesExcluded.GetCount());
    EXPECT_TRUE(loaded->ControlAt(0)->DocTemplatesAssigned.IsEmpty());
    loaded->InternalRelease();
}

TEST_F(PersistenceTest, LoadedControlsBindTheManagersActions)
{
    // Gives the manager an action for id 700 before loading; id 701 gets none.
    CQTKControlAction* action = manager.EnsureAction(700);
    ASSERT_NE(nullptr, action);
    auto values = std::make_shared<Values>();
    (*values)[L"S\\Controls\\Count"] = L"2";
    (*values)[L"S\\Controls\\Control0\\Class"] = L"CQTKControlButton";
    (*values)[L"S\\Controls\\Control0\\Id"] = L"700";
    (*values)[L"S\\Controls\\Control1\\Class"] = L"CQTKControlButton";
    (*values)[L"S\\Controls\\Control1\\Id"] = L"701";
    CQTKToolBar* bar = new CQTKToolBar();
    CommandBarsExchangeParam param;
    // The manager is reached through the parameter record; without it the load has no manager to
    // bind to.
    param.CommandBars = &manager;
    EXPECT_EQ(-1, LoadKeyed(values, [&](CQTKPropExchange* px) {
        WithParam(px, param, [&] { bar->DoPropExchange(px); });
    }));
    // The loaded bar is attached to the record's manager.
    EXPECT_EQ(&manager, bar->CommandBars);
    ASSERT_EQ(2, bar->ControlCount());
    EXPECT_EQ(action, bar->ControlAt(0)->GetAction());
    // A control whose id has no action stays unbound; the load does not create one.
    EXPECT_EQ(nullptr, bar->ControlAt(1)->GetAction());
    // Loaded controls get their index and parent exactly as controls inserted at run time do.
    EXPECT_EQ(1, bar->ControlAt(1)->GetIndex());
    EXPECT_EQ(bar, bar->ControlAt(1)->GetParent());
    bar->InternalRelease();
}

// --- collecting popup bars and finding them again -----------------------------------------------

TEST_F(PersistenceTest, SaveListNumbersPopupBarsAndStopsAtCycles)
{
    CQTKToolBar* toolbar = new CQTKToolBar();   // id 0, kept: toolbars are never renumbered
    struct Row
    {
        // The BarID a popup carries before collection.
        UINT before;
        // Whether collection is expected to give the popup a new number.
        bool renumbered;
    } rows[] = {{0, true}, {0x1000000, true}, {5, false}, {0xFFFFFF, false}};
    std::vector<CQTKPopupBar*> popups;
    for (const Row& row : rows) {
        CQTKControlPopup* control =
            static_cast<CQTKControlPopup*>(toolbar->GetControls()->Add(qtkControlPopup, 900));
        CQTKPopupBar* popup = new CQTKPopupBar();
        popup->BarID = row.before;
        control->SetCommandBar(popup);
        popups.push_back(popup);
        // The test's own reference is given up here; the later uses of popups rely on the control
        // that opens each bar keeping it alive.
        popup->InternalRelease();
    }
    // A popup whose control opens its own bar again: collected once.
    CQTKControlPopup* inner = static_cast<CQTKControlPopup*>(popups[2]->GetControls()->Add(qtkControlPopup, 901));
    // The popup's inner control opens the same bar it sits in, which makes a cycle.
    inner->SetCommandBar(popups[2]);

    CQTKCommandBarList list;
    CommandBarsExchangeParam param;
    DWORD counter = 0x2000000;
    // The counter is passed by reference and advanced once for each bar that gets a new number.
    toolbar->GenerateSaveList(counter, &list, &param);
    // Five entries: the toolbar and four popups, with popups[2] counted once despite the cycle.
    EXPECT_EQ(5, list.GetCount());
    EXPECT_EQ(0u, toolbar->BarID);
    DWORD expected = 0x2000000;
    for (size_t i = 0; i < popups.size(); ++i) {
        EXPECT_TRUE(list.BarListContains(popups[i]));
        // expected advances only for renumbered rows, so new numbers are handed out in collection
        // order.
        EXPECT_EQ(rows[i].renumbered ? expected++ : rows[i].before, popups[i]->BarID) << i;
    }
    EXPECT_EQ(expected, counter);
    // A kept id is still found by its old number; 6 belongs to no bar.
    EXPECT_EQ(popups[2], list.FindBarById(5));
    EXPECT_EQ(nullptr, list.FindBarById(6));
    // The self-link is cleared before release so the bar no longer opens itself.
    inner->SetCommandBar(nullptr);
    toolbar->InternalRelease();
}

TEST_F(PersistenceTest, PopupControlsFindTheirBarsOnlyInTheLoadedList)
{
    // The id the control below refers to; the list is the only place it can be found.
    CQTKPopupBar* listed = new CQTKPopupBar();
    listed->BarID = 0x1000005;
    CQTKCommandBarList list;
    // Only the list is given to the restore step; no manager is involved.
    list.Add(listed);
    CQTKToolBar* bar = new CQTKToolBar();
    // As loading creates them: by class, without a popup bar of their own.
    CQTKControlPopup* found = new CQTKControlPopup();
    CQTKControlPopup* missing = new CQTKControlPopup();
    bar->GetControls()->AppendControl(found);
    bar->GetControls()->AppendControl(missing);
    // Set after appending, as a load leaves a stored id in place of a bar.
    found->CommandBarId = 0x1000005;
    missing->CommandBarId = 0x1000006;
    // Each popup control looks its stored id up in the list. A hit takes that bar and clears the
    // id to 0; a miss stays without a bar and keeps its stored id.
    bar->RestoreChildBars(&list);
    EXPECT_EQ(listed, found->GetCommandBar());
    EXPECT_EQ(0, found->CommandBarId);
    EXPECT_EQ(nullptr, missing->CommandBar);
    EXPECT_EQ(0x1000006, missing->CommandBarId);
    bar->InternalRelease();
    // The test's own reference to the listed bar is given up last.
    listed->InternalRelease();
}

// --- round trips ----------------------------------------------------------------------------------

namespace
{
// A customised layout: a toolbar with a plain, a popup (whose bar holds a nested popup) and a
// custom control with non-default values, and a second hidden toolbar.
std::vector<CQTKCommandBar*> BuildLayout()
{
    // The first bar to be saved; the order of the returned vector fixes the order in which bars
    // are saved.
    CQTKToolBar* standard = new CQTKToolBar();
    standard->BarID = 100;
    standard->Title = L"Standard";
    standard->Position = qtkBarLeft;
    CQTKControl* open = AddButton(standard, 501, L"Open");
    open->BeginGroup = TRUE;
    open->CustomCaption = L"&Open it";
    // A non-empty template map, so the map's round trip is checked.
    open->DocTemplatesAssigned.SetAt(3, TRUE);
    open->Width = 80;
    // The popup control opens a bar that itself holds a nested popup, giving two levels of child
    // bars.
    CQTKControlPopup* menu = static_cast<CQTKControlPopup*>(standard->GetControls()->Add(qtkControlPopup, 502));
    menu->Caption = L"Colours";
    CQTKPopupBar* popup = new CQTKPopupBar();
    popup->TearOffPopup = TRUE;
    popup->TearOffCaption = L"Colours";
    AddButton(popup, 601, L"Red");
    CQTKControlPopup* nested = static_cast<CQTKControlPopup*>(popup->GetControls()->Add(qtkControlPopup, 602));
    CQTKPopupBar* nestedBar = new CQTKPopupBar();
    // 0x1000000 is a number the save list renumbers, as the collection test shows, so the nested
    // bar is reconnected through a new id.
    nestedBar->BarID = 0x1000000;
    AddButton(nestedBar, 701, L"Dark red")->Style = qtkButtonIconAndCaption;
    nested->SetCommandBar(nestedBar);
    // Released once handed to the control that opens it.
    nestedBar->InternalRelease();
    menu->SetCommandBar(popup);
    popup->InternalRelease();
    CQTKControlCustom* custom = new CQTKControlCustom();
    // Classes built directly are inserted with their id rather than created through Add by type.
    standard->GetControls()->InsertWithId(custom, 503);
    custom->Borders = CRect(1, 2, 3, 4);
    custom->ControlSize = CSize(60, 20);
    custom->ControlId = 0;
    // Snapshots the three controls present so far as the bar's originals; the button added next is
    // the customisation.
    standard->GetControls()->CreateOriginalControls();
    AddButton(standard, 504, L"Added later");

    // The second bar is invisible and floating, so non-default bar state is checked on a bar other
    // than the first.
    CQTKToolBar* hidden = new CQTKToolBar();
    hidden->BarID = 101;
    hidden->Title = L"Hidden";
    hidden->Visible = FALSE;
    hidden->Position = qtkBarFloating;
    AddButton(hidden, 801, L"Solo")->HideFlags = qtkHideGeneric;
    // Every small control class, with values of its own.
    hidden->GetControls()->Add(qtkControlLabel, 802)->Caption = L"Label";
    hidden->GetControls()->Add(qtkControlCheckBox, 803)->Checked = 1;
    static_cast<CQTKControlButton*>(hidden->GetControls()->Add(qtkControlRadioButton, 804))->StyleEx = 3;
    CQTKControlHyperlink* link = new CQTKControlHyperlink();
    hidden->GetControls()->InsertWithId(link, 805);
    link->TooltipText = L"https://example.com/";
    CQTKControlSelector* selector = new CQTKControlSelector();
    hidden->GetControls()->InsertWithId(selector, 806);
    selector->ItemsCount = CSize(7, 2);
    selector->ItemsMax = CSize(9, 9);
    // The caller owns both bars and releases them with ReleaseBars.
    return {standard, hidden};
}

void ExpectSameLayout(const std::vector<CQTKCommandBar*>& saved, const std::vector<CQTKCommandBar*>& loaded)
{
    // Collection order: each bar, then the popup bars its controls open, depth first, then those
    // of its original controls (which hold copies of the two popup bars).
    ASSERT_EQ(6u, loaded.size());
    // Loaded order: 0 standard, 1 its popup, 2 the nested bar, 3 and 4 the copies opened from the
    // originals, 5 hidden. The two saved bars therefore sit at 0 and 5.
    const size_t topIndex[] = {0, 5};
    for (size_t i = 0; i < saved.size(); ++i) {
        SCOPED_TRACE(i);
        CQTKCommandBar* bar = loaded[topIndex[i]];
        ASSERT_TRUE(bar->IsKindOf(RUNTIME_CLASS(CQTKToolBar)));
        EXPECT_EQ(saved[i]->BarID, bar->BarID);
        EXPECT_EQ(saved[i]->Title, bar->Title);
        EXPECT_EQ(saved[i]->Position, bar->Position);
        EXPECT_EQ(saved[i]->ControlCount(), bar->ControlCount());
        // Compared in both directions, so neither side may hold controls the other lacks.
        EXPECT_TRUE(saved[i]->GetControls()->IsEqual(bar->GetControls()));
        EXPECT_TRUE(bar->GetControls()->IsEqual(saved[i]->GetControls()));
    }
    EXPECT_EQ(qtkHideGeneric, loaded[5]->ControlAt(0)->HideFlags);
    ASSERT_EQ(6, loaded[5]->ControlCount());
    const CRuntimeClass* classes[] = {RUNTIME_CLASS(CQTKControlButton), RUNTIME_CLASS(CQTKControlLabel),
                                      RUNTIME_CLASS(CQTKControlCheckBox), RUNTIME_CLASS(CQTKControlRadioButton),
                                      RUNTIME_CLASS(CQTKControlHyperlink), RUNTIME_CLASS(CQTKControlSelector)};
    // Each control must come back as its own class, not as a plain button.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(classes[i], loaded[5]->ControlAt(i)->GetRuntimeClass()) << i;
    EXPECT_EQ(CString(L"Label"), loaded[5]->ControlAt(1)->Caption);
    EXPECT_EQ((DWORD)3, static_cast<CQTKControlButton*>(loaded[5]->ControlAt(3))->StyleEx);
    EXPECT_EQ(CString(L"https://example.com/"), loaded[5]->ControlAt(4)->TooltipText);
    CQTKControlSelector* selector = static_cast<CQTKControlSelector*>(loaded[5]->ControlAt(5));
    EXPECT_EQ(CSize(7, 2), selector->ItemsCount);
    EXPECT_EQ(CSize(9, 9), selector->ItemsMax);
    // Index 1 of the first bar is the popup control; index 2 is the custom control.
    CQTKControlPopup* menu = static_cast<CQTKControlPopup*>(loaded[0]->ControlAt(1));
    CQTKPopupBar* popup = DYNAMIC_DOWNCAST(CQTKPopupBar, menu->GetCommandBar());
    ASSERT_NE(nullptr, popup);
    // The control opens the very bar object returned in the loaded list, not a separate copy.
    EXPECT_EQ(loaded[1], popup);
    // The stored id is cleared once the control is reconnected, as in the restore test.
    EXPECT_EQ(0, menu->CommandBarId);
    EXPECT_TRUE(popup->TearOffPopup);
    EXPECT_EQ(CString(L"Colours"), popup->TearOffCaption);
    // The nested popup control is the second control of the popup bar, after the Red button.
    CQTKControlPopup* nested = static_cast<CQTKControlPopup*>(popup->ControlAt(1));
    ASSERT_NE(nullptr, nested->GetCommandBar());
    EXPECT_EQ(loaded[2], nested->GetCommandBar());
    EXPECT_EQ(CString(L"Dark red"), nested->GetCommandBar()->ControlAt(0)->Caption);
    EXPECT_EQ(qtkButtonIconAndCaption, nested->GetCommandBar()->ControlAt(0)->Style);
    CQTKControlCustom* custom = DYNAMIC_DOWNCAST(CQTKControlCustom, loaded[0]->ControlAt(2));
    ASSERT_NE(nullptr, custom);
    EXPECT_EQ(CRect(1, 2, 3, 4), custom->Borders);
    EXPECT_EQ(CSize(60, 20), custom->ControlSize);
    BOOL value = FALSE;
    EXPECT_TRUE(loaded[0]->ControlAt(0)->DocTemplatesAssigned.Lookup(3, value));
    EXPECT_EQ(CString(L"&Open it"), loaded[0]->ControlAt(0)->CustomCaption);
    EXPECT_EQ(80, loaded[0]->ControlAt(0)->Width);
}
}  // namespace

TEST_F(PersistenceTest, CustomisedLayoutRoundTripsThroughBothStores)
{
    // The same layout goes through the keyed store first and then the archive store.
    for (bool archive : {false, true}) {
        SCOPED_TRACE(archive ? "archive store" : "keyed store");
        // Rebuilt on each pass, because both the saved and the loaded bars are released at the end
        // of it.
        std::vector<CQTKCommandBar*> saved = BuildLayout();
        std::vector<CQTKCommandBar*> loaded;
        if (archive) {
            std::vector<BYTE> bytes = SaveArchive([&](CQTKPropExchange* px) { SaveBars(px, saved, &manager, TRUE); });
            EXPECT_EQ(-1, LoadArchive(bytes, [&](CQTKPropExchange* px) { loaded = LoadBars(px, &manager); }));
        } else {
            auto values = SaveKeyed([&](CQTKPropExchange* px) { SaveBars(px, saved, &manager, TRUE); });
            // The flag under the first bar's Controls section shows that its originals were
            // written.
            EXPECT_EQ(L"1", (*values)[L"S\\Bar0\\Controls\\OriginalControls"]);
            EXPECT_EQ(-1, LoadKeyed(values, [&](CQTKPropExchange* px) { loaded = LoadBars(px, &manager); }));
        }
        ExpectSameLayout(saved, loaded);
        // The original controls travelled too, so a reset after loading gives the defaults.
        ASSERT_NE(nullptr, loaded[0]->GetControls()->GetOriginalControls());
        EXPECT_TRUE(saved[0]->GetControls()->GetOriginalControls()->IsEqual(
            loaded[0]->GetControls()->GetOriginalControls()));
        CQTKOriginalControls* originals = loaded[0]->GetControls()->GetOriginalControls();
        // Three originals: the button, the popup and the custom control present at the snapshot,
        // without the later button.
        EXPECT_EQ(3, originals->GetCount());
        // The originals' popup opens its own copy, which came back as the fifth bar.
        CQTKControlPopup* originalMenu = DYNAMIC_DOWNCAST(CQTKControlPopup, originals->ControlAt(1));
        ASSERT_NE(nullptr, originalMenu);
        // The originals' popup control opens the fourth loaded bar, the copy collected after the
        // first bar's own child bars.
        EXPECT_EQ(loaded[3], originalMenu->GetCommandBar());
        ReleaseBars(loaded);
        ReleaseBars(saved);
    }
}

// --- merging a loaded toolbar ---------------------------------------------------------------------

TEST_F(PersistenceTest, MergeAsksWithTheMergeQuestionOnlyWhenDefaultsChangedUnderACustomisedBar)
{
    // The recorder takes the place of real message boxes: it counts calls, keeps the last text and
    // flags, and returns the answer it is given.
    CQTKResourceManager::MessageBoxRecorder recorder;
    CQTKResourceManager::SetMessageBoxRecorder(&recorder);
    wchar_t text[512] = {};
    // The question text is a string resource of the running module; ASSERT stops the test if it
    // cannot be loaded.
    ASSERT_GT(::LoadStringW(::GetModuleHandleW(nullptr), 9177, text, 512), 0);
    CString expectedQuestion;
    // The template gets the bar's title, which is what the merge shows.
    expectedQuestion.Format(text, L"Standard");

    struct Row
    {
        const char* name;
        bool defaultsChanged;   // the application's originals differ from the saved originals
        bool userCustomised;    // the saved bar differs from its own originals
        // Passed straight through as the merge's last argument.
        int mode;
        // Whether a pointer to an int is passed to the merge instead of null.
        bool marker;
        // What the recorder answers if the merge asks.
        int answer;
        bool asked;
        // Whether the loaded layout is expected to replace the current one.
        bool takenOver;
    } rows[] = {
        {"same defaults", false, true, 0, false, IDYES, false, true},
        {"defaults changed, not customised", true, false, 0, false, IDNO, false, false},
        {"asked, No takes over", true, true, 0, false, IDNO, true, true},
        {"asked, Yes keeps the program's", true, true, 0, false, IDYES, true, false},
        {"mode 7 takes over silently", true, true, 7, false, IDYES, false, true},
        {"mode 6 keeps silently", true, true, 6, false, IDNO, false, false},
        {"a marker keeps silently", true, true, 0, true, IDNO, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CQTKToolBar* current = new CQTKToolBar();
        current->Title = L"Standard";
        AddButton(current, 1, L"One");
        AddButton(current, 2, L"Two");
        // A newer program adds a third button, so its originals differ from the two-button
        // originals saved with the loaded bar.
        if (row.defaultsChanged)
            AddButton(current, 3, L"New in this version");
        current->GetControls()->CreateOriginalControls();
        CQTKOriginalControls* ownOriginals = current->GetControls()->GetOriginalControls();

        CQTKToolBar* loaded = new CQTKToolBar();
        loaded->Title = L"Standard";
        AddButton(loaded, 1, L"One");
        AddButton(loaded, 2, L"Two");
        loaded->GetControls()->CreateOriginalControls();
        // Added after the snapshot, so the loaded bar differs from its own originals.
        if (row.userCustomised)
            AddButton(loaded, 9, L"The user's");

        // Reset for each row so the call count belongs to this merge alone.
        recorder.calls = 0;
        recorder.answer = row.answer;
        int marker = 0;
        current->MergeLoadedBar(loaded, row.marker ? &marker : nullptr, row.mode);
        EXPECT_EQ(row.asked ? 1 : 0, recorder.calls);
        if (row.asked) {
            EXPECT_EQ(expectedQuestion, recorder.lastText);
            EXPECT_EQ((UINT)(MB_YESNO | MB_ICONQUESTION), recorder.lastFlags & (MB_YESNO | MB_ICONQUESTION));
        }
        const bool hasUsersButton = current->GetControls()->FindById(9) != nullptr;
        // The user's button reaches the current bar only when the loaded layout is taken over and
        // there was a user's button to bring.
        EXPECT_EQ(row.takenOver && row.userCustomised, hasUsersButton);
        if (row.takenOver && row.defaultsChanged) {
            // The bar keeps the application's new defaults as its originals.
            EXPECT_EQ(ownOriginals, current->GetControls()->GetOriginalControls());
        }
        loaded->InternalRelease();
        current->InternalRelease();
    }
    // Unhooked because the recorder lives on this test's stack.
    CQTKResourceManager::SetMessageBoxRecorder(nullptr);
}

// --- damaged and tampered stored data --------------------------------------------------------------

TEST_F(PersistenceTest, BadClassNamesEndTheLoadKeepingEarlierControlsAndCreateNothing)
{
    // The counter is static and shared with other tests, so only a change from this baseline
    // counts.
    const int createdBefore = PersistIntruder::s_created;
    struct Row
    {
        const char* name;
        // Null leaves the Control1 class key out entirely.
        const wchar_t* className;   // null: the key is missing
    } rows[] = {{"missing", nullptr}, {"unknown", L"NoSuchControlClass"}, {"not a control", L"PersistIntruder"},
                {"a bar, not a control", L"CQTKToolBar"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto values = std::make_shared<Values>();
        (*values)[L"S\\Controls\\Count"] = L"3";
        (*values)[L"S\\Controls\\Control0\\Class"] = L"CQTKControlButton";
        (*values)[L"S\\Controls\\Control0\\Caption"] = L"First";
        if (row.className)
            (*values)[L"S\\Controls\\Control1\\Class"] = row.className;
        (*values)[L"S\\Controls\\Control2\\Class"] = L"CQTKControlButton";
        CQTKToolBar* bar = new CQTKToolBar();
        CommandBarsExchangeParam param;
        EXPECT_EQ(CArchiveException::badClass, LoadKeyed(values, [&](CQTKPropExchange* px) {
            WithParam(px, param, [&] { bar->DoPropExchange(px); });
        }));
        // One control, the first; nothing is added for the bad or later entries.
        ASSERT_EQ(1, bar->ControlCount());
        EXPECT_EQ(CString(L"First"), bar->ControlAt(0)->Caption);
        bar->InternalRelease();
    }
    // None of the four rows built an intruder.
    EXPECT_EQ(createdBefore, PersistIntruder::s_created);

    // The archive store: a class record naming a registered non-control.
    PersistIntruder* intruder = new PersistIntruder();
    std::vector<BYTE> bytes = SaveArchive([&](CQTKPropExchange* px) {
        int count = 1;
        // Writes a count of one in place of the control section's count.
        ExchangeIntProperty(px, L"Count", &count, 0);
        // A class record naming the registered non-control, where a control's class record would
        // be.
        static_cast<CQTKPropExchangeArchive*>(px)->GetArchive()->WriteClass(RUNTIME_CLASS(PersistIntruder));
    });
    intruder->InternalRelease();
    const int createdAfterOne = PersistIntruder::s_created;
    CQTKControls* controls = new CQTKControls();
    // The controls collection reads the count, then meets the class record and refuses it without
    // creating an instance.
    EXPECT_EQ(CArchiveException::badClass, LoadArchive(bytes, [&](CQTKPropExchange* px) { controls->DoPropExchange(px); }));
    EXPECT_EQ(createdAfterOne, PersistIntruder::s_created);
    controls->InternalRelease();
}

TEST_F(PersistenceTest, HugeStoredCountsAreRefusedBeforeAnyLoop)
{
    // Keyed store: only the named bound applies.
    for (const wchar_t* count : {L"10001", L"2000000000", L"-5"}) {
        SCOPED_TRACE(std::wstring(count));
        auto values = std::make_shared<Values>();
        (*values)[L"S\\Count"] = count;
        CQTKControls* controls = new CQTKControls();
        EXPECT_EQ(CArchiveException::badIndex, LoadKeyed(values, [&](CQTKPropExchange* px) { controls->DoPropExchange(px); }));
        // Refused before any loop, so nothing was added.
        EXPECT_EQ(0, controls->GetCount());
        controls->InternalRelease();
    }
    // Archive store: a count below the bound but above the bytes left is refused too.
    for (LONG count : {LONG(500), LONG(0x7FFFFFFF)}) {
        std::vector<BYTE> bytes = SaveArchive([&](CQTKPropExchange* px) {
            LONG value = count;
            // Only the count is written, with no control records after it.
            px->ExchangeValue(L"Count", QTK_PX_LONG, &value, nullptr);
        });
        CQTKControls* controls = new CQTKControls();
        EXPECT_EQ(CArchiveException::badIndex, LoadArchive(bytes, [&](CQTKPropExchange* px) { controls->DoPropExchange(px); })) << count;
        controls->InternalRelease();
    }
    // Per-document menus of a menu bar.
    auto values = std::make_shared<Values>();
    (*values)[L"S\\Count"] = L"1000000";
    CQTKMenuBar* menuBar = new CQTKMenuBar();
    CommandBarsExchangeParam param;
    EXPECT_EQ(CArchiveException::badIndex, LoadKeyed(values, [&](CQTKPropExchange* px) {
        WithParam(px, param, [&] { menuBar->DoPropExchange(px); });
    }));
    menuBar->InternalRelease();
    // A document-template map whose entry count exceeds what the archive holds reads as not read.
    CQTKControl::CDocTemplateMap map;
    std::vector<BYTE> mapBytes = SaveArchive([&](CQTKPropExchange* px) {
        // A huge entry count, with nothing behind it but padding.
        static_cast<CQTKPropExchangeArchive*>(px)->GetArchive()->WriteCount(0x0FFFFFFF);
    });
    // Sixteen zero bytes are far fewer than 0x0FFFFFFF entries need.
    mapBytes.resize(mapBytes.size() + 16, 0);
    // -1: the refusal raises nothing. The exchange reports FALSE and leaves the map empty.
    EXPECT_EQ(-1, LoadArchive(mapBytes, [&](CQTKPropExchange* px) {
        EXPECT_FALSE(ExchangeSerializedObject(px, L"DocTemplatesExcluded", &map));
    }));
    EXPECT_TRUE(map.IsEmpty());
}

TEST_F(PersistenceTest, TruncatedAndCorruptedArchivesFailCleanly)
{
    // A full saved layout, so cuts and damage land in every kind of row.
    std::vector<CQTKCommandBar*> saved = BuildLayout();
    std::vector<BYTE> bytes = SaveArchive([&](CQTKPropExchange* px) { SaveBars(px, saved, &manager, TRUE); });
    ReleaseBars(saved);
    // Guards that the loop below has a stream of real size to cut.
    ASSERT_GT(bytes.size(), 100u);
    // Cut at every length: each load either fails with an archive exception or, for cuts that
    // remove nothing the driver reads, succeeds; bars loaded so far are released by the driver.
    for (size_t length = 0; length < bytes.size(); ++length) {
        // Every prefix shorter than the full stream, from empty upward; the empty one goes through
        // LoadArchive's padding path.
        std::vector<BYTE> cut(bytes.begin(), bytes.begin() + length);
        std::vector<CQTKCommandBar*> loaded;
        int cause = LoadArchive(cut, [&](CQTKPropExchange* px) { loaded = LoadBars(px, &manager); });
        EXPECT_NE(-1, cause) << "cut at " << length;
        // 1000 would be a non-archive exception, which a cut stream must never produce.
        EXPECT_NE(1000, cause) << "cut at " << length;
        // If the load threw, the assignment never happened and loaded is empty.
        ReleaseBars(loaded);
    }
    // A fixed-seed corruption pass: a few bytes changed at a time, never a crash or a hang.
    std::mt19937 random(20261213);
    int failed = 0;
    for (int round = 0; round < 300; ++round) {
        std::vector<BYTE> damaged = bytes;
        // Three bytes per round at random positions, which may repeat; each gets a random value.
        for (int k = 0; k < 3; ++k)
            damaged[random() % damaged.size()] = static_cast<BYTE>(random());
        std::vector<CQTKCommandBar*> loaded;
        int cause = LoadArchive(damaged, [&](CQTKPropExchange* px) { loaded = LoadBars(px, &manager); });
        EXPECT_NE(1000, cause);
        // Counts the rounds that ended in an archive exception.
        failed += cause != -1;
        for (CQTKCommandBar* bar : loaded)
            EXPECT_LE(bar->ControlCount(), static_cast<int>(QTK_PERSIST_MAX_CONTROLS));
        ReleaseBars(loaded);
    }
    // At least one of the 300 rounds must be refused; otherwise the damage never reached data the
    // loader checks.
    EXPECT_GT(failed, 0);
}

// Stored sizes are held to what a screen shows: tampered ones cannot overflow a layout's sums
// (the hostile-layout table lays such data out and paints it).
TEST_F(PersistenceTest, NegativeAndHugeSizesLoadClampedToWhatAScreenHolds)
{
    auto values = std::make_shared<Values>();
    (*values)[L"S\\MRUWidth"] = L"-2147483648";
    (*values)[L"S\\IconSize"] = L"-5,2147483647";
    (*values)[L"S\\ButtonSize"] = L"-1,-1";
    (*values)[L"S\\Controls\\Count"] = L"1";
    (*values)[L"S\\Controls\\Control0\\Class"] = L"CQTKControlButton";
    (*values)[L"S\\Controls\\Control0\\Width"] = L"-100";
    (*values)[L"S\\Controls\\Control0\\Height"] = L"2147483647";
    (*values)[L"S\\Controls\\Control0\\IconSize"] = L"40000,16";
    CQTKToolBar* bar = new CQTKToolBar();
    CommandBarsExchangeParam param;
    // Clamping is not an error: the load completes and returns -1.
    EXPECT_EQ(-1, LoadKeyed(values, [&](CQTKPropExchange* px) { WithParam(px, param, [&] { bar->DoPropExchange(px); }); }));
    ASSERT_EQ(1, bar->ControlCount());
    // Negative values become 0, and too-large ones become QTK_PERSIST_MAX_EXTENT. IconSize
    // "-5,2147483647", for example, loads as (0, QTK_PERSIST_MAX_EXTENT).
    EXPECT_EQ(0, bar->MRUWidth);
    EXPECT_EQ(CSize(0, QTK_PERSIST_MAX_EXTENT), bar->IconSize);
    EXPECT_EQ(CSize(0, 0), bar->ButtonSize);
    EXPECT_EQ(0, bar->ControlAt(0)->Width);
    EXPECT_EQ(QTK_PERSIST_MAX_EXTENT, bar->ControlAt(0)->Height);
    // 40000 is cut to the bound, while 16 lies inside it and is kept.
    EXPECT_EQ(CSize(QTK_PERSIST_MAX_EXTENT, 16), bar->ControlAt(0)->IconSize);
    bar->InternalRelease();
}

// --- controls with an input field ----------------------------------------------------------------

// The combo box writes the popup control's rows (its width among them), then its own keys with the
// width once more; a reader skips the copy, and the drop-down setting is applied on load.
TEST_F(PersistenceTest, ComboBoxWritesItsWidthTwiceAndLoadsItsKeysBack)
{
    CommandBarsExchangeParam param;
    CQTKControlComboBox* combo = new CQTKControlComboBox();
    // Each setting differs from its default, so each of its rows can be identified.
    combo->Width = 150;
    combo->DropDown = FALSE;
    combo->ComboStyle = 1;
    combo->EditHint = L"Camera name";
    combo->AutoComplete = TRUE;
    combo->EditIconId = 7;
    combo->DropDownItemCount = 5;
    combo->EditStyle = ES_NUMBER;
    combo->TextLimit = 20;
    // The combo is exchanged directly, with no section, so its stream starts with its first row.
    std::vector<BYTE> bytes = SaveArchive([&](CQTKPropExchange* px) {
        WithParam(px, param, [&] { combo->DoPropExchange(px); });
    });
    // The same rows of a plain popup control of the same type and width: the combo's start with
    // exactly these bytes.
    CQTKControlPopup* popup = new CQTKControlPopup();
    // The type is copied from the combo so the popup control writes the same Type row.
    popup->Type = combo->Type;
    popup->Width = 150;
    std::vector<BYTE> prefix = SaveArchive([&](CQTKPropExchange* px) {
        WithParam(px, param, [&] { popup->DoPropExchange(px); });
    });
    popup->InternalRelease();
    ASSERT_LT(prefix.size(), bytes.size());
    // The combo's stream starts with exactly the popup control's bytes, so everything after the
    // prefix is the combo's own rows.
    EXPECT_TRUE(std::equal(prefix.begin(), prefix.end(), bytes.begin()));
    // Reads only the combo's own part, starting right after the prefix.
    CMemFile file(bytes.data() + prefix.size(), static_cast<UINT>(bytes.size() - prefix.size()));
    CArchive ar(&file, CArchive::load);
    LONG v;
    CString s;
    ar >> v; EXPECT_EQ(FALSE, v);           // DropDown
    ar >> v; EXPECT_EQ(150, v);             // Width, the second time
    ar >> v; EXPECT_EQ(1, v);               // ComboStyle
    ar >> s; EXPECT_EQ(CString(L"Camera name"), s);
    // Never set, so its default of 0 is written.
    ar >> v; EXPECT_EQ(0, v);               // ShellAutoCompleteFlags
    ar >> v; EXPECT_EQ(TRUE, v);            // AutoComplete
    ar >> v; EXPECT_EQ(7, v);               // EditIconId
    ar >> v; EXPECT_EQ(5, v);               // DropDownItemCount
    ar >> v; EXPECT_EQ(ES_NUMBER, v);       // EditStyle
    ar >> v; EXPECT_EQ(20, v);              // TextLimit
    // TextLimit is the combo's last row.
    EXPECT_EQ(0u, ar.GetRemaining());

    // Both stores bring every key back; the stored copy of the width is not applied over the
    // control's own.
    std::shared_ptr<Values> keyed = SaveKeyed([&](CQTKPropExchange* px) {
        WithParam(px, param, [&] { combo->DoPropExchange(px); });
    });
    for (int store = 0; store < 2; ++store) {
        CQTKControlComboBox* loaded = new CQTKControlComboBox();
        // Seeded as editable, so the loaded drop-down setting shows up by turning this off.
        loaded->SetEditable(TRUE);
        auto load = [&](CQTKPropExchange* px) { WithParam(px, param, [&] { loaded->DoPropExchange(px); }); };
        // Store 0 reads the archive bytes, and store 1 the keyed values.
        EXPECT_EQ(-1, store == 0 ? LoadArchive(bytes, load) : LoadKeyed(keyed, load)) << "store " << store;
        EXPECT_FALSE(loaded->IsEditable()) << "store " << store;
        EXPECT_EQ(150, loaded->Width);
        EXPECT_EQ(1, loaded->ComboStyle);
        EXPECT_EQ(CString(L"Camera name"), loaded->EditHint);
        EXPECT_TRUE(loaded->AutoComplete);
        EXPECT_EQ(7, loaded->EditIconId);
        EXPECT_EQ(5, loaded->DropDownItemCount);
        EXPECT_EQ(static_cast<DWORD>(ES_NUMBER), loaded->EditStyle);
        EXPECT_EQ(20, loaded->TextLimit);
        loaded->InternalRelease();
    }
    combo->InternalRelease();
}

// The combo's list keeps its rows and their data; a stored row count beyond the bound ends the
// load before any row is added.
TEST_F(PersistenceTest, ComboListRowsRoundTripAndHugeRowCountsAreRefused)
{
    CommandBarsExchangeParam param;
    CQTKControlComboBox* combo = new CQTKControlComboBox();
    CQTKControlComboBoxList* list = DYNAMIC_DOWNCAST(CQTKControlComboBoxList, combo->GetCommandBar());
    ASSERT_NE(nullptr, list);
    list->ListIconId = 300;
    const wchar_t* rows[] = {L"Entrance", L"Car park", L"Loading bay"};
    for (int i = 0; i < 3; ++i) {
        // AddString returns the new row's index, which is used to attach data to that row.
        const int row = list->AddString(rows[i]);
        ASSERT_NE(nullptr, list->m_hWnd) << "the first row makes the list window";
        ::SendMessageW(list->m_hWnd, LB_SETITEMDATA, row, 1000 + i);
    }
    // One routine saves to both stores.
    auto save = [&](CQTKPropExchange* px) { WithParam(px, param, [&] { list->DoPropExchange(px); }); };
    std::vector<BYTE> bytes = SaveArchive(save);
    std::shared_ptr<Values> keyed = SaveKeyed(save);
    for (int store = 0; store < 2; ++store) {
        CQTKControlComboBox* other = new CQTKControlComboBox();
        // The other combo's list is loaded alone, without the combo around it.
        CQTKControlComboBoxList* loaded = DYNAMIC_DOWNCAST(CQTKControlComboBoxList, other->GetCommandBar());
        ASSERT_NE(nullptr, loaded);
        auto load = [&](CQTKPropExchange* px) { WithParam(px, param, [&] { loaded->DoPropExchange(px); }); };
        EXPECT_EQ(-1, store == 0 ? LoadArchive(bytes, load) : LoadKeyed(keyed, load)) << "store " << store;
        EXPECT_EQ(300, loaded->ListIconId);
        ASSERT_EQ(3, loaded->GetListCount()) << "store " << store;
        for (int i = 0; i < 3; ++i) {
            CString text;
            loaded->GetLBText(i, text);
            EXPECT_EQ(CString(rows[i]), text);
            // Each row's data must come back with its text, read from the loaded list's window.
            EXPECT_EQ(1000 + i, (int)::SendMessageW(loaded->m_hWnd, LB_GETITEMDATA, i, 0));
        }
        other->InternalRelease();
    }

    // Damaged data claiming a billion rows.
    (*keyed)[L"S\\Items\\Count"] = L"1000000000";
    CQTKControlComboBox* victim = new CQTKControlComboBox();
    CQTKControlComboBoxList* target = DYNAMIC_DOWNCAST(CQTKControlComboBoxList, victim->GetCommandBar());
    ASSERT_NE(nullptr, target);
    const int cause = LoadKeyed(keyed, [&](CQTKPropExchange* px) { WithParam(px, param, [&] { target->DoPropExchange(px); }); });
    EXPECT_EQ(CArchiveException::badIndex, cause);
    // Refused before the first row, so the list is empty.
    EXPECT_EQ(0, target->GetListCount());
    victim->InternalRelease();
    combo->InternalRelease();
}

// The edit control's keys follow their schema gates; the width is applied on load.
TEST_F(PersistenceTest, EditControlKeysFollowTheirSchemasAndApplyTheWidth)
{
    CommandBarsExchangeParam param;
    CQTKControlEdit* edit = new CQTKControlEdit();
    // Every setting differs from its default, so each gate is visible in what loads.
    edit->Width = 180;
    edit->HasLabel = TRUE;
    edit->ReadOnly = TRUE;
    edit->EditHint = L"Port";
    edit->EditStyle = ES_NUMBER;
    edit->ShowSpinButtons = TRUE;
    edit->TextLimit = 5;
    edit->EditIconId = 12;
    edit->BuddyButtonId = 4711;
    std::shared_ptr<Values> keyed = SaveKeyed([&](CQTKPropExchange* px) {
        WithParam(px, param, [&] { edit->DoPropExchange(px); });
    });
    edit->InternalRelease();
    struct Case
    {
        int schema;
        BOOL spin;
        int textLimit, iconId, buddyId;
    } cases[] = {
        {45, TRUE, 5, 12, 4711},
        {37, TRUE, 5, 12, 0},
        {30, TRUE, 0, 0, 0},
        {18, FALSE, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // A default edit control, so a key the schema skips reads as 0 or FALSE.
        CQTKControlEdit* loaded = new CQTKControlEdit();
        EXPECT_EQ(-1, LoadKeyed(keyed, [&](CQTKPropExchange* px) {
            WithParam(px, param, [&] { loaded->DoPropExchange(px); });
        }, c.schema)) << "schema " << c.schema;
        // The stored width is applied to the loaded control under every schema.
        EXPECT_EQ(180, loaded->Width) << "schema " << c.schema;
        EXPECT_TRUE(loaded->HasLabel);
        EXPECT_TRUE(loaded->ReadOnly);
        EXPECT_EQ(CString(L"Port"), loaded->EditHint);
        EXPECT_EQ(static_cast<DWORD>(ES_NUMBER), loaded->EditStyle);
        EXPECT_EQ(c.spin, loaded->ShowSpinButtons) << "schema " << c.schema;
        EXPECT_EQ(c.textLimit, loaded->TextLimit) << "schema " << c.schema;
        EXPECT_EQ(c.iconId, loaded->EditIconId) << "schema " << c.schema;
        EXPECT_EQ(c.buddyId, loaded->BuddyButtonId) << "schema " << c.schema;
        loaded->InternalRelease();
    }
}

// Galleries and progress controls keep their own keys through both stores; an old schema leaves
// the gallery's resize setting alone.
TEST_F(PersistenceTest, GalleryAndProgressKeysRoundTripThroughBothStores)
{
    CommandBarsExchangeParam param;
    CQTKControlGallery* gallery = new CQTKControlGallery();
    gallery->ShowLabels = FALSE;
    gallery->ShowBorders = TRUE;
    gallery->ShowScrollBar = FALSE;
    gallery->GalleryMargin = CRect(1, 2, 3, 4);
    // Resizable gets a non-zero value, so its gate under the old schema shows as 0.
    gallery->Resizable = 3;
    CQTKControlProgress* progress = new CQTKControlProgress();
    // The progress range and position are set directly on its fields, inside the range 5 to 50.
    progress->m_nMin = 5;
    progress->m_nMax = 50;
    progress->m_nPos = 20;
    // Each control in a section of its own, as in a collection: a keyed store would otherwise
    // give the gallery the progress control's type, which loading refuses.
    auto save = [&](CQTKPropExchange* px) {
        WithParam(px, param, [&] {
            // Each section object scopes one part of the store; the gallery's keys go under
            // "Gallery" and the progress control's under "Progress".
            CQTKPropExchangeSection galleryPart(px->GetSection(L"Gallery"));
            gallery->DoPropExchange(galleryPart.Get());
            CQTKPropExchangeSection progressPart(px->GetSection(L"Progress"));
            progress->DoPropExchange(progressPart.Get());
        });
    };
    std::vector<BYTE> bytes = SaveArchive(save);
    std::shared_ptr<Values> keyed = SaveKeyed(save);
    gallery->InternalRelease();
    progress->InternalRelease();
    // Store 0 is the archive, 1 the keyed values under schema 45, and 2 the keyed values under
    // schema 23.
    for (int store = 0; store < 3; ++store) {
        CQTKControlGallery* g = new CQTKControlGallery();
        CQTKControlProgress* p = new CQTKControlProgress();
        auto load = [&](CQTKPropExchange* px) {
            WithParam(px, param, [&] {
                CQTKPropExchangeSection galleryPart(px->GetSection(L"Gallery"));
                g->DoPropExchange(galleryPart.Get());
                // Store 2 reads only the gallery section; the progress checks below are skipped
                // for it.
                if (store != 2) {
                    CQTKPropExchangeSection progressPart(px->GetSection(L"Progress"));
                    p->DoPropExchange(progressPart.Get());
                }
            });
        };
        // Store 2 reads the keyed values under schema 23, before the resize setting existed.
        EXPECT_EQ(-1, store == 0 ? LoadArchive(bytes, load) : LoadKeyed(keyed, load, store == 1 ? 45 : 23));
        EXPECT_FALSE(g->ShowLabels) << "store " << store;
        EXPECT_TRUE(g->ShowBorders);
        EXPECT_FALSE(g->ShowScrollBar);
        EXPECT_EQ(CRect(1, 2, 3, 4), g->GalleryMargin);
        // Under schema 23 the stored 3 is not read, so Resizable keeps its default of 0.
        EXPECT_EQ(store == 2 ? 0 : 3, g->Resizable) << "store " << store;
        if (store != 2) {
            EXPECT_EQ(5, p->m_nMin);
            EXPECT_EQ(50, p->m_nMax);
            EXPECT_EQ(20, p->m_nPos);
        }
        g->InternalRelease();
        p->InternalRelease();
    }
}
