// Saved layouts are outside input. Each row takes a layout the way a user's customising leaves it,
// damages it the way a tampered or corrupted store can (nesting without end, popups that open
// their own bar or one of its ancestors, a stored type that does not fit the control's class,
// sizes and grids no screen holds), loads it through the manager's load road, then docks, lays
// out, opens and paints what was loaded and runs what customising and saving do with it. Every
// row ends in a clean archive error or in a layout of sane sizes; none crashes or hangs, and no
// loaded bar outlives the release of the loaded list.
//
// Popup bars that reach each other are legal when an application builds them in memory; the
// walks over popup bars end there too. A bar opened by several popups is legal in a save as well
// (a copy that is not recursive, or a torn-off menu, shares its popup bars, and the save writes
// each bar once): every walk over such bars visits each one once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/archive.h"
#include "platform/memfile.h"
#include "tests/common/named_store.h"
#include "tests/common/screen_shots.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/commandbars/host/dock_frame_host.h"
#include "tests/toolkit/commandbars/host/persistence_driver.h"
#include "toolkit/base/prop_exchange.h"
#include "toolkit/base/registrations.h"
#include "toolkit/commandbars/control_combo_box.h"
#include "toolkit/commandbars/control_custom.h"
#include "toolkit/commandbars/control_edit.h"
#include "toolkit/commandbars/control_gallery.h"
#include "toolkit/commandbars/control_popup.h"
#include "toolkit/commandbars/control_progress.h"
#include "toolkit/commandbars/control_selector.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/mouse_manager.h"
#include "toolkit/commandbars/popup_bar.h"
#include "toolkit/commandbars/tool_bar.h"

using namespace bar_host;

// Popup bars that count themselves, so that a test sees every loaded one go again.
class CountedPopupBar : public CQTKPopupBar
{
    DECLARE_DYNCREATE(CountedPopupBar)
public:
    CountedPopupBar() { ++s_alive; }
    ~CountedPopupBar() override { --s_alive; }
    static int s_alive;
};
int CountedPopupBar::s_alive = 0;
QTK_IMPLEMENT_SERIAL(CountedPopupBar, CQTKPopupBar, QTK_SERIAL_SCHEMA)

// Popup controls that count the walks through them: each compare with another control, and each
// time something asks for the popup bar. A save keeps the class, so loaded controls count too.
class CountingPopup : public CQTKControlPopup
{
    DECLARE_DYNCREATE(CountingPopup)
public:
    BOOL IsEqual(CQTKControl* pOther) const override
    {
        ++s_compares;
        return CQTKControlPopup::IsEqual(pOther);
    }
    CQTKCommandBar* GetCommandBar() override
    {
        ++s_barReads;
        return CQTKControlPopup::GetCommandBar();
    }
    static int s_compares;
    static int s_barReads;
};
int CountingPopup::s_compares = 0;
int CountingPopup::s_barReads = 0;
QTK_IMPLEMENT_SERIAL(CountingPopup, CQTKControlPopup, QTK_SERIAL_SCHEMA)

namespace
{
using Values = NamedStore::Values;

const RECT kFrame = {30, 30, 30 + 640, 30 + 420};
// Loaded sizes are held to what a screen shows, so even a bar of many such controls stays far
// below this; a layout beyond it has overflowed somewhere.
const int kSane = 1 << 24;
const UINT kStandardId = 100;
const UINT kFormattingId = 200;

// The frame a user left: a toolbar with a button, a menu whose bar holds a submenu (whose bar
// holds a popup of its own), and one control of each class with sizes of its own; and a second
// toolbar with a button and a popup.
std::vector<CQTKCommandBar*> BuildSample(CQTKCommandBars* manager)
{
    CQTKToolBar* standard = new CQTKToolBar();
    standard->BarID = kStandardId;
    standard->Title = L"Standard";
    standard->GetControls()->Add(qtkControlButton, 501)->Caption = L"Open";
    CQTKControlPopup* menu = static_cast<CQTKControlPopup*>(standard->GetControls()->Add(qtkControlPopup, 502));
    menu->Caption = L"Colours";
    CountedPopupBar* first = new CountedPopupBar();
    first->Title = L"First";
    first->CommandBars = manager;
    first->GetControls()->Add(qtkControlButton, 601)->Caption = L"Red";
    CQTKControlPopup* nested = static_cast<CQTKControlPopup*>(first->GetControls()->Add(qtkControlPopup, 602));
    nested->Caption = L"More";
    CountedPopupBar* second = new CountedPopupBar();
    second->Title = L"Second";
    second->CommandBars = manager;
    second->GetControls()->Add(qtkControlPopup, 701)->Caption = L"Deeper";
    second->GetControls()->Add(qtkControlButton, 702)->Caption = L"Dark red";
    nested->SetCommandBar(second);
    second->InternalRelease();
    menu->SetCommandBar(first);
    first->InternalRelease();
    CQTKControlCustom* custom = new CQTKControlCustom();
    standard->GetControls()->InsertWithId(custom, 503);
    custom->ControlSize = CSize(40, 20);
    CQTKControlEdit* edit = DYNAMIC_DOWNCAST(CQTKControlEdit, standard->GetControls()->Add(qtkControlEdit, 504));
    edit->SetWidth(60);
    CQTKControl* combo = standard->GetControls()->Add(qtkControlComboBox, 505);
    combo->Width = 80;
    CQTKControlGallery* gallery = new CQTKControlGallery();
    standard->GetControls()->InsertWithId(gallery, 506);
    CQTKControlSelector* selector = new CQTKControlSelector();
    standard->GetControls()->InsertWithId(selector, 507);
    CQTKControlProgress* progress = new CQTKControlProgress();
    standard->GetControls()->InsertWithId(progress, 508);
    progress->SetRange(0, 50);
    CQTKToolBar* formatting = new CQTKToolBar();
    formatting->BarID = kFormattingId;
    formatting->Title = L"Formatting";
    formatting->GetControls()->Add(qtkControlButton, 801)->Caption = L"Bold";
    formatting->GetControls()->Add(qtkControlPopup, 802)->Caption = L"Colours";
    return {standard, formatting};
}

std::shared_ptr<Values> SaveSampleKeyed()
{
    DockFrameHost host;
    std::vector<CQTKCommandBar*> bars = BuildSample(&host.m_manager);
    auto values = std::make_shared<Values>();
    NamedStore* px = new NamedStore(values, L"S", FALSE);
    SaveBars(px, bars, &host.m_manager);
    px->InternalRelease();
    ReleaseBars(bars);
    return values;
}

// The bars (and the popup bars they reach) in the archive store, with their original controls.
std::vector<BYTE> SaveArchive(const std::vector<CQTKCommandBar*>& bars, CQTKCommandBars* manager)
{
    CMemFile file(1024);
    {
        CArchive ar(&file, CArchive::store);
        CQTKPropExchangeArchive* px = new CQTKPropExchangeArchive(&ar);
        SaveBars(px, bars, manager, TRUE);
        px->InternalRelease();
        ar.Close();
    }
    return std::vector<BYTE>(file.GetBuffer(), file.GetBuffer() + file.GetLength());
}

// The archive form of a toolbar with one button, saved with its (empty) original controls or
// without any.
std::vector<BYTE> SaveToolBarArchive(bool withOriginals)
{
    DockFrameHost host;
    CQTKToolBar* bar = new CQTKToolBar();
    bar->BarID = kStandardId;
    if (withOriginals)
        bar->GetControls()->CreateOriginalControls();
    bar->GetControls()->Add(qtkControlButton, 501)->Caption = L"Open";
    std::vector<CQTKCommandBar*> bars = {bar};
    const std::vector<BYTE> bytes = SaveArchive(bars, &host.m_manager);
    ReleaseBars(bars);
    return bytes;
}

// A toolbar whose popups open a chain of popup bars, levels deep: the toolbar and each bar but the
// last hold a button and two popups that both open the next bar (the sharing a copy that is not
// recursive leaves); the last bar holds one button, kDeepestId. A walk that went down every road
// would pass the last bar 2^levels times.
const UINT kChainId = 300;
const int kChainLevels = 16;
const int kDeepestId = 4999;

CQTKToolBar* BuildSharedChain(CQTKCommandBars* manager, int levels)
{
    CQTKToolBar* chain = new CQTKToolBar();
    chain->BarID = kChainId;
    chain->Title = L"Chain";
    CQTKCommandBar* bar = chain;
    for (int level = 1; level <= levels; ++level) {
        CountedPopupBar* next = new CountedPopupBar();
        next->CommandBars = manager;
        next->Title.Format(L"Level %d", level);
        bar->GetControls()->Add(qtkControlButton, 4000 + level)->Caption.Format(L"Item %d", level);
        for (int road = 0; road < 2; ++road) {
            CountingPopup* popup = new CountingPopup();
            // Without a command of its own, as a submenu item is: the frame leaves it enabled.
            bar->GetControls()->InsertWithId(popup, 0);
            popup->Caption = road == 0 ? L"Next" : L"Next, the other road";
            popup->SetCommandBar(next);
        }
        next->InternalRelease();   // the popups hold it
        bar = next;
    }
    bar->GetControls()->Add(qtkControlButton, kDeepestId)->Caption = L"Deepest";
    return chain;
}

// The bars of a chain from its toolbar down, checking on the way that both popups of each bar
// open one and the same next bar.
std::vector<CQTKCommandBar*> ChainBars(CQTKCommandBar* toolbar)
{
    std::vector<CQTKCommandBar*> bars = {toolbar};
    for (CQTKCommandBar* bar = toolbar; bars.size() <= 64;) {
        CQTKCommandBar* next = nullptr;
        int roads = 0;
        for (int i = 0; i < bar->ControlCount(); ++i) {
            // A docked toolbar's chevron is a temporary popup of its own.
            CQTKCommandBar* popup = bar->ControlAt(i)->Temporary ? nullptr : bar->ControlAt(i)->GetCommandBar();
            if (!popup)
                continue;
            EXPECT_TRUE(!next || popup == next) << "the popups of " << bars.size() - 1 << " open different bars";
            next = popup;
            ++roads;
        }
        if (!next)
            break;
        EXPECT_EQ(2, roads);
        bars.push_back(next);
        bar = next;
    }
    return bars;
}

// The archive of a toolbar whose original controls keep original controls, depth levels down.
// In the archive store an empty collection is its count, "OriginalControls" and
// "CustomizedControls" (four bytes each), and the originals come between the last two: the bytes
// of the saved toolbar without and with (empty) originals show where.
std::vector<BYTE> NestedOriginals(int depth)
{
    const std::vector<BYTE> plain = SaveToolBarArchive(false);
    const std::vector<BYTE> once = SaveToolBarArchive(true);
    EXPECT_EQ(plain.size() + 12, once.size());
    size_t at = 0;
    while (at < plain.size() && plain[at] == once[at])
        ++at;
    // "at" is the first byte of the toolbar's "OriginalControls" flag (FALSE in plain, TRUE in
    // once); the empty originals' own three values follow it in once.
    std::vector<BYTE> bytes(plain.begin(), plain.begin() + at);
    const BYTE flagTrue[4] = {1, 0, 0, 0};
    const BYTE zero[4] = {0, 0, 0, 0};
    bytes.insert(bytes.end(), flagTrue, flagTrue + 4);
    for (int level = 1; level < depth; ++level) {
        bytes.insert(bytes.end(), zero, zero + 4);          // the level's count of controls
        bytes.insert(bytes.end(), flagTrue, flagTrue + 4);  // it keeps originals
    }
    for (int i = 0; i < 3; ++i)
        bytes.insert(bytes.end(), zero, zero + 4);          // the innermost: no controls, none kept
    for (int level = 1; level < depth; ++level)
        bytes.insert(bytes.end(), zero, zero + 4);          // each level's "CustomizedControls"
    bytes.insert(bytes.end(), plain.begin() + at + 4, plain.end());
    return bytes;
}

// The section (as "S\\BarN") of the saved bar with the title.
std::wstring BarSection(const Values& values, const wchar_t* title)
{
    for (const auto& value : values) {
        const std::wstring& key = value.first;
        const size_t cut = key.rfind(L"\\Title");
        if (cut != std::wstring::npos && cut + 6 == key.size() && value.second == title &&
            key.compare(0, 5, L"S\\Bar") == 0 && key.find(L'\\', 5) == cut)
            return key.substr(0, cut);
    }
    ADD_FAILURE() << "no bar titled " << std::string(CStringA(title).GetString());
    return L"S\\none";
}

// The section of the control of the bar whose "Id" is the id.
std::wstring ControlSection(const Values& values, const std::wstring& bar, int id)
{
    for (int i = 0; i < 40; ++i) {
        const std::wstring section = bar + L"\\Controls\\Control" + std::to_wstring(i);
        auto found = values.find(section + L"\\Id");
        if (found != values.end() && found->second == std::to_wstring(id))
            return section;
    }
    ADD_FAILURE() << "no control " << id;
    return bar + L"\\Controls\\none";
}

struct Loaded
{
    int cause = -1;   // the archive exception's cause; -1 when the load succeeded
    std::vector<CQTKCommandBar*> bars;
};

Loaded LoadThrough(CQTKPropExchange* px, CQTKCommandBars* manager)
{
    Loaded loaded;
    try {
        loaded.bars = LoadBars(px, manager);
    } catch (CArchiveException* e) {
        loaded.cause = e->m_cause;
        e->Delete();
    } catch (CException* e) {
        loaded.cause = 1000;
        e->Delete();
    }
    return loaded;
}

Loaded LoadKeyed(const std::shared_ptr<Values>& values, CQTKCommandBars* manager)
{
    NamedStore* px = new NamedStore(values, L"S", TRUE);
    px->SetSchema(45);
    Loaded loaded = LoadThrough(px, manager);
    px->InternalRelease();
    return loaded;
}

Loaded LoadArchive(std::vector<BYTE> bytes, CQTKCommandBars* manager)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    CQTKPropExchangeArchive* px = new CQTKPropExchangeArchive(&ar);
    Loaded loaded = LoadThrough(px, manager);
    px->InternalRelease();
    return loaded;
}

void ExpectSaneRect(const CRect& rc, const char* what)
{
    EXPECT_LE(rc.left, rc.right) << what;
    EXPECT_LE(rc.top, rc.bottom) << what;
    EXPECT_LE(rc.Width(), kSane) << what;
    EXPECT_LE(rc.Height(), kSane) << what;
    EXPECT_GT(rc.left, -kSane) << what;
    EXPECT_LT(rc.right, kSane) << what;
    EXPECT_GT(rc.top, -kSane) << what;
    EXPECT_LT(rc.bottom, kSane) << what;
}

void ExpectSaneControls(CQTKCommandBar* bar)
{
    for (int i = 0; i < bar->ControlCount(); ++i) {
        CQTKControl* control = bar->ControlAt(i);
        if (control->IsVisible())
            ExpectSaneRect(control->GetRect(), control->GetRuntimeClass()->m_lpszClassName);
    }
}

// A loaded toolbar joins the frame's manager and docks at the top.
void Dock(DockFrameHost& host, CQTKToolBar* toolBar)
{
    toolBar->InternalAddRef();   // the manager's reference
    toolBar->SiteWindow = &host.m_frame;
    toolBar->OwnerWindow = &host.m_frame;
    host.m_manager.Bars.Add(toolBar);
    ASSERT_TRUE(host.m_manager.DockCommandBar(toolBar, 0));
}

// What a frame does with loaded bars: the toolbars join the manager, dock and lay out; the frame
// lays out and paints; each popup bar opens, paints and closes; then the walks of customising and
// saving run over everything loaded.
void LayOutAndPaint(DockFrameHost& host, const std::vector<CQTKCommandBar*>& loaded)
{
    for (CQTKCommandBar* bar : loaded) {
        CQTKToolBar* toolBar = DYNAMIC_DOWNCAST(CQTKToolBar, bar);
        if (!toolBar)
            continue;
        Dock(host, toolBar);
        if (::testing::Test::HasFatalFailure())
            return;
        const CSize docked = toolBar->CalcDockingLayout(32767, LM_HORZ | LM_HORZDOCK);
        EXPECT_GE(docked.cx, 0);
        EXPECT_GE(docked.cy, 0);
        EXPECT_LE(docked.cx, kSane);
        EXPECT_LE(docked.cy, kSane);
        toolBar->OnRecalcLayout();
    }
    host.m_manager.RecalcFrameLayout(FALSE);
    host.m_frame.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    PumpMessages();
    for (CQTKCommandBar* bar : loaded) {
        if (bar->m_hWnd) {
            CRect rc;
            bar->GetWindowRect(&rc);
            ExpectSaneRect(rc, "docked toolbar");
        }
        ExpectSaneControls(bar);
    }
    for (CQTKCommandBar* bar : loaded) {
        // The menus open as menus do; a combo box's list opens only under its combo box.
        CQTKPopupBar* popup = DYNAMIC_DOWNCAST(CountedPopupBar, bar);
        if (!popup)
            continue;
        popup->SiteWindow = &host.m_frame;
        CPoint at(60, 60);
        ::ClientToScreen(host.m_frame.m_hWnd, &at);
        if (popup->PopupAt(at.x, at.y)) {
            popup->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            PumpMessages();
            CRect rc;
            popup->GetWindowRect(&rc);
            ExpectSaneRect(rc, "open popup");
            ExpectSaneControls(popup);
        }
        if (CQTKMouseManager* mouse = QTKThreadMouseManagerIfAny())
            mouse->CloseTrackedPopups();
        PumpMessages();
    }
    for (CQTKCommandBar* bar : loaded) {
        bar->GetControls()->IsCustomized();
        EXPECT_EQ(nullptr, bar->GetControls()->FindControl(0, 99999, FALSE, TRUE));
        CQTKCommandBar* copy = bar->Clone(TRUE);
        ASSERT_NE(nullptr, copy);
        // The copy leaves out temporary controls (such as a docked toolbar's chevron).
        auto lasting = [](CQTKCommandBar* b) {
            int n = 0;
            for (int i = 0; i < b->ControlCount(); ++i)
                n += b->ControlAt(i)->Temporary ? 0 : 1;
            return n;
        };
        EXPECT_EQ(lasting(bar), lasting(copy));
        copy->GetControls()->IsEqual(bar->GetControls());
        copy->InternalRelease();
    }
    auto again = std::make_shared<Values>();
    NamedStore* px = new NamedStore(again, L"S", FALSE);
    SaveBars(px, loaded, &host.m_manager);
    px->InternalRelease();
}

struct Row
{
    const char* name;
    std::function<Loaded(CQTKCommandBars*)> load;
    int cause;   // -1: loads, with a sane layout
    std::function<void(const std::vector<CQTKCommandBar*>&)> check;
};

// The sample saved in the keyed store with values changed; each change is (section relative to a
// bar's or control's section, key, value).
std::function<Loaded(CQTKCommandBars*)> Tampered(std::function<void(Values&)> change)
{
    return [change](CQTKCommandBars* manager) {
        std::shared_ptr<Values> values = SaveSampleKeyed();
        change(*values);
        return LoadKeyed(values, manager);
    };
}

// The saved layout with the "Type" of one control of a bar changed: a type that does not fit the
// control's class.
std::function<Loaded(CQTKCommandBars*)> StoredAsType(const wchar_t* bar, int id, const wchar_t* type)
{
    const std::wstring barTitle = bar, typeValue = type;
    return Tampered([barTitle, id, typeValue](Values& v) {
        v[ControlSection(v, BarSection(v, barTitle.c_str()), id) + L"\\Type"] = typeValue;
    });
}

CQTKControl* ControlById(const std::vector<CQTKCommandBar*>& bars, int id)
{
    for (CQTKCommandBar* bar : bars)
        if (CQTKControl* control = bar->GetControls()->FindControl(0, id, FALSE, FALSE))
            return control;
    return nullptr;
}

CQTKCommandBar* PopupOf(const std::vector<CQTKCommandBar*>& bars, int id)
{
    CQTKControl* control = ControlById(bars, id);
    return control ? control->GetCommandBar() : nullptr;
}
} // namespace

namespace
{
const std::vector<Row>& Rows()
{
    static const std::vector<Row> rows = {
        {"as saved", Tampered([](Values&) {}), -1,
         [](const std::vector<CQTKCommandBar*>& bars) {
             // The toolbar, the menu, the submenu, the submenu's own popup, the combo box's list,
             // the second toolbar and its popup's bar.
             ASSERT_EQ(7u, bars.size());
             EXPECT_EQ(PopupOf(bars, 502), bars[1]);
             EXPECT_EQ(PopupOf(bars, 602), bars[2]);
         }},
        {"a popup that opens its own bar", Tampered([](Values& v) {
             const std::wstring first = BarSection(v, L"First");
             v[ControlSection(v, first, 602) + L"\\CommandBarId"] = v[first + L"\\BarID"];
         }),
         -1,
         [](const std::vector<CQTKCommandBar*>& bars) {
             EXPECT_EQ(nullptr, PopupOf(bars, 602)) << "refused";
             EXPECT_NE(nullptr, PopupOf(bars, 502));
         }},
        {"a submenu that opens the toolbar holding its menu", Tampered([](Values& v) {
             v[ControlSection(v, BarSection(v, L"Second"), 701) + L"\\CommandBarId"] = std::to_wstring(kStandardId);
         }),
         -1, [](const std::vector<CQTKCommandBar*>& bars) { EXPECT_EQ(nullptr, PopupOf(bars, 701)); }},
        {"a submenu that opens the menu it hangs from", Tampered([](Values& v) {
             v[ControlSection(v, BarSection(v, L"Second"), 701) + L"\\CommandBarId"] =
                 v[BarSection(v, L"First") + L"\\BarID"];
         }),
         -1,
         [](const std::vector<CQTKCommandBar*>& bars) {
             EXPECT_EQ(nullptr, PopupOf(bars, 701));
             EXPECT_NE(nullptr, PopupOf(bars, 602));
         }},
        {"the toolbar's menu opens the submenu's bar, which opens the menu's", Tampered([](Values& v) {
             const std::wstring first = BarSection(v, L"First"), second = BarSection(v, L"Second");
             v[ControlSection(v, BarSection(v, L"Standard"), 502) + L"\\CommandBarId"] = v[second + L"\\BarID"];
             v[ControlSection(v, second, 701) + L"\\CommandBarId"] = v[first + L"\\BarID"];
         }),
         -1,
         [](const std::vector<CQTKCommandBar*>& bars) {
             // Either link of the loop may be the one refused; the loop itself must not exist.
             CQTKCommandBar* second = PopupOf(bars, 502);
             CQTKCommandBar* first = PopupOf(bars, 701);
             EXPECT_FALSE(second && first && PopupOf(bars, 602) == second);
         }},
        {"a submenu that opens another docked toolbar", Tampered([](Values& v) {
             v[ControlSection(v, BarSection(v, L"First"), 602) + L"\\CommandBarId"] = std::to_wstring(kFormattingId);
         }),
         -1,
         [](const std::vector<CQTKCommandBar*>& bars) {
             // A toolbar never opens as a popup; a popup holding it would only keep it alive and
             // copy it along with the menu.
             EXPECT_EQ(nullptr, PopupOf(bars, 602));
             EXPECT_NE(nullptr, PopupOf(bars, 502));
         }},
        {"the other toolbar's popup opens the first toolbar's menu", Tampered([](Values& v) {
             // One bar reached from two toolbars is legal (a torn-off menu shares its submenus with
             // the menu it came from): kept as stored.
             v[ControlSection(v, BarSection(v, L"Formatting"), 802) + L"\\CommandBarId"] =
                 v[BarSection(v, L"First") + L"\\BarID"];
         }),
         -1,
         [](const std::vector<CQTKCommandBar*>& bars) {
             EXPECT_NE(nullptr, PopupOf(bars, 802));
             EXPECT_EQ(PopupOf(bars, 502), PopupOf(bars, 802));
         }},
        {"a chain of 16 bars, each opened by both popups of the bar before",
         [](CQTKCommandBars* m) {
             std::vector<CQTKCommandBar*> bars = {BuildSharedChain(m, kChainLevels)};
             const std::vector<BYTE> bytes = SaveArchive(bars, m);
             ReleaseBars(bars);
             return LoadArchive(bytes, m);
         },
         -1,
         [](const std::vector<CQTKCommandBar*>& bars) {
             ASSERT_EQ(static_cast<size_t>(kChainLevels + 1), bars.size()) << "each bar saved once";
             EXPECT_EQ(static_cast<size_t>(kChainLevels + 1), ChainBars(bars[0]).size()) << "the sharing loaded";
         }},
        {"a button stored as an edit", StoredAsType(L"Standard", 501, L"6"),
         CArchiveException::badClass, nullptr},
        {"a button stored as a combo box", StoredAsType(L"First", 601, L"5"),
         CArchiveException::badClass, nullptr},
        {"an edit stored as a button", StoredAsType(L"Standard", 504, L"1"),
         CArchiveException::badClass, nullptr},
        {"a combo box stored as an edit", StoredAsType(L"Standard", 505, L"6"),
         CArchiveException::badClass, nullptr},
        {"a gallery stored as a button", StoredAsType(L"Standard", 506, L"1"),
         CArchiveException::badClass, nullptr},
        {"a selector grid of 3000 x 3000 cells of 2e9 pixels", Tampered([](Values& v) {
             const std::wstring selector = ControlSection(v, BarSection(v, L"Standard"), 507);
             v[selector + L"\\ItemsCount"] = L"3000,3000";
             v[selector + L"\\ItemsMax"] = L"2000000000,2000000000";
             v[selector + L"\\ItemSize"] = L"2000000000,2000000000";
         }),
         -1, nullptr},
        {"a selector grid with negative counts and cells", Tampered([](Values& v) {
             const std::wstring selector = ControlSection(v, BarSection(v, L"Standard"), 507);
             v[selector + L"\\ItemsCount"] = L"-7,-2147483648";
             v[selector + L"\\ItemSize"] = L"-28,-28";
         }),
         -1, nullptr},
        {"sizes no screen holds", Tampered([](Values& v) {
             const std::wstring standard = BarSection(v, L"Standard");
             const std::wstring first = BarSection(v, L"First");
             v[standard + L"\\ButtonSize"] = L"-5,2000000000";
             v[standard + L"\\IconSize"] = L"2147483647,-2147483648";
             v[standard + L"\\MRUWidth"] = L"2147483647";
             v[ControlSection(v, standard, 501) + L"\\Width"] = L"2147483647";
             v[ControlSection(v, standard, 501) + L"\\Height"] = L"2147483647";
             v[ControlSection(v, standard, 502) + L"\\IconSize"] = L"2000000000,2000000000";
             v[ControlSection(v, standard, 503) + L"\\ControlSize"] = L"2147483647,2147483647";
             v[ControlSection(v, standard, 503) + L"\\Borders"] = L"-2000000000,2000000000,2000000000,-5";
             v[ControlSection(v, standard, 504) + L"\\Width"] = L"2147483647";
             v[ControlSection(v, standard, 505) + L"\\Width"] = L"-2147483648";
             v[ControlSection(v, standard, 505) + L"\\DropDownItemCount"] = L"2000000000";
             v[ControlSection(v, standard, 506) + L"\\GalleryMargin"] = L"2000000000,2000000000,2000000000,2000000000";
             v[ControlSection(v, standard, 506) + L"\\Height"] = L"2147483647";
             v[ControlSection(v, standard, 508) + L"\\Min"] = L"-2147483648";
             v[ControlSection(v, standard, 508) + L"\\Max"] = L"2147483647";
             v[ControlSection(v, standard, 508) + L"\\Pos"] = L"2147483647";
             v[first + L"\\Borders"] = L"2000000000,2000000000,2000000000,2000000000";
             v[first + L"\\TearOffWidth"] = L"2147483647";
             v[ControlSection(v, first, 601) + L"\\Width"] = L"2147483647";
         }),
         -1, nullptr},
        {"original controls nested 20,000 deep", [](CQTKCommandBars* m) { return LoadArchive(NestedOriginals(20000), m); },
         CArchiveException::badIndex, nullptr},
        {"original controls nested 40 deep", [](CQTKCommandBars* m) { return LoadArchive(NestedOriginals(40), m); },
         CArchiveException::badIndex, nullptr},
        {"original controls nested 3 deep", [](CQTKCommandBars* m) { return LoadArchive(NestedOriginals(3), m); }, -1,
         [](const std::vector<CQTKCommandBar*>& bars) {
             ASSERT_EQ(1u, bars.size());
             CQTKControls* originals = bars[0]->GetControls()->GetOriginalControls();
             ASSERT_NE(nullptr, originals);
             ASSERT_NE(nullptr, originals->GetOriginalControls());
             EXPECT_EQ(1, bars[0]->ControlCount());
         }},
    };
    return rows;
}

class HostileLayouts : public ::testing::TestWithParam<size_t>
{
};

std::string RowName(const ::testing::TestParamInfo<size_t>& info)
{
    std::string name;
    bool upper = true;
    for (const char* c = Rows()[info.param].name; *c; ++c) {
        if (isalnum(static_cast<unsigned char>(*c))) {
            name += upper ? static_cast<char>(toupper(static_cast<unsigned char>(*c))) : *c;
            upper = false;
        } else {
            upper = true;
        }
    }
    return name;
}
} // namespace

TEST_P(HostileLayouts, LoadCleanlyOrLayOutAndPaintSanely)
{
    const Row& row = Rows()[GetParam()];
    const int aliveBefore = CountedPopupBar::s_alive;
    {
        DockFrameHost host;
        ASSERT_TRUE(host.Create(kFrame));
        Loaded loaded = row.load(&host.m_manager);
        EXPECT_EQ(row.cause, loaded.cause);
        if (loaded.cause == -1) {
            if (row.check)
                row.check(loaded.bars);
            LayOutAndPaint(host, loaded.bars);
        }
        ReleaseBars(loaded.bars);
    }
    PumpMessages();
    EXPECT_EQ(aliveBefore, CountedPopupBar::s_alive) << "every loaded popup bar is freed with the rest";
}

INSTANTIATE_TEST_SUITE_P(Rows, HostileLayouts, ::testing::Range<size_t>(0, Rows().size()), RowName);

// An application may make popup bars that reach one another. Comparing, customising checks,
// searches, deep copies and the drop-target test over such bars end.
TEST(HostileLayoutsInMemory, WalksOverPopupBarsThatReachEachOtherEnd)
{
    const int aliveBefore = CountedPopupBar::s_alive;
    DockFrameHost host;
    std::vector<CQTKCommandBar*> bars = BuildSample(&host.m_manager);
    CQTKCommandBar* standard = bars[0];
    CQTKControlPopup* menu = DYNAMIC_DOWNCAST(CQTKControlPopup, standard->GetControls()->FindControl(0, 502, FALSE, FALSE));
    ASSERT_NE(nullptr, menu);
    CQTKCommandBar* first = menu->GetCommandBar();
    CQTKControlPopup* nested = DYNAMIC_DOWNCAST(CQTKControlPopup, first->GetControls()->FindControl(0, 602, FALSE, FALSE));
    CQTKCommandBar* second = nested->GetCommandBar();
    CQTKControlPopup* deeper = DYNAMIC_DOWNCAST(CQTKControlPopup, second->GetControls()->FindControl(0, 701, FALSE, FALSE));
    ASSERT_NE(nullptr, deeper);
    CQTKControlPopup* self = DYNAMIC_DOWNCAST(CQTKControlPopup, first->GetControls()->Add(qtkControlPopup, 603));
    deeper->SetCommandBar(first);   // second -> first -> second
    self->SetCommandBar(first);     // first -> first
    standard->GetControls()->CreateOriginalControls();

    CQTKCommandBar* copy = standard->Clone(TRUE);
    ASSERT_NE(nullptr, copy);
    EXPECT_TRUE(copy->GetControls()->IsEqual(standard->GetControls()));
    EXPECT_TRUE(standard->GetControls()->IsEqual(copy->GetControls()));
    EXPECT_FALSE(standard->GetControls()->IsCustomized());
    EXPECT_EQ(nullptr, standard->GetControls()->FindControl(0, 99999, FALSE, TRUE));
    EXPECT_EQ(static_cast<CQTKControl*>(deeper), standard->GetControls()->FindControl(0, 701, FALSE, TRUE));
    EXPECT_TRUE(menu->ContainsPopup(deeper));
    EXPECT_TRUE(deeper->ContainsPopup(menu));
    CQTKControlPopup* loose = new CQTKControlPopup();
    CQTKPopupBar* elsewhere = new CQTKPopupBar();
    loose->SetCommandBar(elsewhere);
    elsewhere->InternalRelease();
    EXPECT_FALSE(menu->ContainsPopup(loose));
    loose->InternalRelease();

    // A deep copy that comes back into a bar it is copying shares that bar: the copies reach the
    // loops of the originals, never the other way round. Break the loops made here, then let go.
    copy->InternalRelease();
    deeper->SetCommandBar(nullptr);
    self->SetCommandBar(nullptr);
    ReleaseBars(bars);
    EXPECT_EQ(aliveBefore, CountedPopupBar::s_alive);
}

namespace
{
// The shared chain as a save holds it: built, saved in the archive store, loaded back.
Loaded LoadSharedChain(CQTKCommandBars* manager, size_t* pSavedBytes = nullptr)
{
    std::vector<CQTKCommandBar*> bars = {BuildSharedChain(manager, kChainLevels)};
    const std::vector<BYTE> bytes = SaveArchive(bars, manager);
    ReleaseBars(bars);
    if (pSavedBytes)
        *pSavedBytes = bytes.size();
    return LoadArchive(bytes, manager);
}

int CountSavedBars(const std::vector<CQTKCommandBar*>& bars, CQTKCommandBars* manager, BOOL bOriginals)
{
    auto values = std::make_shared<Values>();
    NamedStore* px = new NamedStore(values, L"S", FALSE);
    SaveBars(px, bars, manager, bOriginals);
    px->InternalRelease();
    return _wtoi((*values)[L"S\\BarCount"].c_str());
}
} // namespace

// A loaded chain of bars each opened by both popups of the bar before: every walk the library
// makes over popup bars visits each bar once. A deep copy makes one copy per bar, shared by the
// copied popups as the originals share theirs; comparing, searching and the containment test of
// customising ask each popup once; saving writes each bar once.
TEST(SharedPopupBars, EveryWalkOverALoadedChainVisitsEachBarOnce)
{
    const int aliveBefore = CountedPopupBar::s_alive;
    {
        DockFrameHost host;
        size_t savedBytes = 0;
        Loaded loaded = LoadSharedChain(&host.m_manager, &savedBytes);
        ASSERT_EQ(-1, loaded.cause);
        EXPECT_LT(savedBytes, 16384u) << "a small save";
        CQTKCommandBar* chain = loaded.bars[0];
        const std::vector<CQTKCommandBar*> original = ChainBars(chain);
        ASSERT_EQ(static_cast<size_t>(kChainLevels + 1), original.size());

        // Deep copies: one copy per bar, the sharing kept, nothing shared with the original.
        int alive = CountedPopupBar::s_alive;
        CQTKCommandBar* copy = chain->Clone(TRUE);
        EXPECT_EQ(kChainLevels, CountedPopupBar::s_alive - alive) << "popup bars made by one deep copy";
        const std::vector<CQTKCommandBar*> copied = ChainBars(copy);
        ASSERT_EQ(original.size(), copied.size());
        for (size_t i = 0; i < copied.size(); ++i)
            EXPECT_EQ(original.end(), std::find(original.begin(), original.end(), copied[i])) << "level " << i;
        // The library's own deep copies: the original controls a menu switch keeps.
        alive = CountedPopupBar::s_alive;
        chain->GetControls()->CreateOriginalControls();
        EXPECT_EQ(kChainLevels, CountedPopupBar::s_alive - alive) << "popup bars made for the originals";

        // Comparing asks each pair of popups once, and still sees a change at the far end.
        CountingPopup::s_compares = 0;
        EXPECT_TRUE(copy->GetControls()->IsEqual(chain->GetControls()));
        EXPECT_FALSE(chain->GetControls()->IsCustomized());
        EXPECT_LE(CountingPopup::s_compares, 2 * 2 * kChainLevels) << "popups compared";
        copied.back()->ControlAt(0)->Caption = L"Changed";
        EXPECT_FALSE(copy->GetControls()->IsEqual(chain->GetControls()));
        copied.back()->ControlAt(0)->Caption = L"Deepest";

        // Searching asks each popup for its bar once.
        CountingPopup::s_barReads = 0;
        EXPECT_EQ(nullptr, chain->GetControls()->FindControl(0, 99999, FALSE, TRUE));
        EXPECT_LE(CountingPopup::s_barReads, 2 * kChainLevels) << "popups asked by a search";
        EXPECT_EQ(original.back()->ControlAt(0), chain->GetControls()->FindControl(0, kDeepestId, FALSE, TRUE));

        // The containment test of a drag in customising.
        CQTKControlPopup* top = DYNAMIC_DOWNCAST(CQTKControlPopup, chain->ControlAt(2));
        CQTKControlPopup* deepest = DYNAMIC_DOWNCAST(CQTKControlPopup, original[kChainLevels - 1]->ControlAt(2));
        ASSERT_TRUE(top && deepest);
        CQTKControlPopup* loose = new CQTKControlPopup();
        CQTKPopupBar* elsewhere = new CQTKPopupBar();
        loose->SetCommandBar(elsewhere);
        elsewhere->InternalRelease();
        CountingPopup::s_barReads = 0;
        EXPECT_FALSE(top->ContainsPopup(loose));
        EXPECT_LE(CountingPopup::s_barReads, 2 * kChainLevels) << "popups asked by the containment test";
        loose->InternalRelease();
        EXPECT_TRUE(top->ContainsPopup(deepest));
        EXPECT_FALSE(deepest->ContainsPopup(top));

        // Saving writes each bar once, the originals' copies included.
        EXPECT_EQ(kChainLevels + 1, CountSavedBars({chain}, &host.m_manager, FALSE));
        EXPECT_EQ(2 * kChainLevels + 1, CountSavedBars({chain}, &host.m_manager, TRUE));

        copy->InternalRelease();
        ReleaseBars(loaded.bars);
    }
    PumpMessages();
    EXPECT_EQ(aliveBefore, CountedPopupBar::s_alive) << "every bar made is freed again";
}

namespace
{
CRect ScreenRectOf(CQTKControl* control)
{
    CRect rc = control->GetRect();
    control->GetParent()->ClientToScreen(&rc);
    return rc;
}
} // namespace

// The loaded chain as a user meets it: the docked toolbar's second popup opens the first bar, whose
// second popup opens the next, level after level; each opens beside the item that opened it, with
// that item highlighted. The screen is kept as
// build/artefacts/screens/commandbars/theme-0/shared-popup-chain.png.
TEST(SharedPopupBars, ALoadedChainOpensLevelAfterLevelByItsSecondRoads)
{
    const int kOpened = 6;
    DockFrameHost host;
    ASSERT_TRUE(host.Create(kFrame));
    Loaded loaded = LoadSharedChain(&host.m_manager);
    ASSERT_EQ(-1, loaded.cause);
    CQTKToolBar* chain = DYNAMIC_DOWNCAST(CQTKToolBar, loaded.bars[0]);
    ASSERT_NE(nullptr, chain);
    Dock(host, chain);
    host.m_manager.RecalcFrameLayout(FALSE);
    PumpMessages();
    const std::vector<CQTKCommandBar*> levels = ChainBars(chain);
    ASSERT_EQ(static_cast<size_t>(kChainLevels + 1), levels.size());

    // A cursor left over a popup by an earlier test would take the selection there.
    ::SetCursorPos(1270, 1010);
    chain->SetTrackingMode(1, FALSE, TRUE);
    ASSERT_TRUE(chain->SetPopupIndex(2, TRUE));
    for (int level = 1; level < kOpened; ++level) {
        ASSERT_NE(nullptr, levels[level]->GetSafeHwnd()) << "level " << level;
        ASSERT_TRUE(levels[level]->SetPopupIndex(2, TRUE)) << "level " << level;
    }
    ASSERT_NE(nullptr, levels[kOpened]->GetSafeHwnd());
    CRect area;
    host.m_frame.GetWindowRect(&area);
    for (int level = 1; level <= kOpened; ++level) {
        CRect rc;
        levels[level]->GetWindowRect(&rc);
        area.UnionRect(area, rc);
    }
    area.InflateRect(4, 4);
    const screen_shots::Shot shot = screen_shots::captureThreadArea(area);
    EXPECT_FALSE(screen_shots::save(shot, L"commandbars", L"theme-0", L"shared-popup-chain").empty());

    const COLORREF selection = chain->ResolvePaintManager()->LookupColor(COLOR_HIGHLIGHT);
    for (int level = 1; level <= kOpened; ++level) {
        SCOPED_TRACE(::testing::Message() << "level " << level);
        CQTKCommandBar* popup = levels[level];
        EXPECT_TRUE(::IsWindowVisible(popup->GetSafeHwnd()));
        CRect rc;
        popup->GetWindowRect(&rc);
        ExpectSaneRect(rc, "open popup");
        const CRect item = ScreenRectOf(levels[level - 1]->ControlAt(2));
        if (level == 1) {
            EXPECT_GE(rc.top, item.bottom - 2) << "the toolbar's popup drops down";
        } else {
            EXPECT_GE(rc.left, item.right - 4) << "a submenu opens beside its item";
            CRect row = item;
            row.OffsetRect(-area.left, -area.top);
            EXPECT_GT(screen_shots::share(shot, row, selection, 8), 0.5)
                << "the item that opened the level: " << screen_shots::hex(screen_shots::dominant(shot, row));
        }
    }

    chain->SetTrackingMode(0, TRUE, FALSE);
    if (CQTKMouseManager* mouse = QTKThreadMouseManagerIfAny())
        mouse->CloseTrackedPopups();
    PumpMessages();
    ReleaseBars(loaded.bars);
}
