// Saved layouts are outside input. Each row takes a layout the way a user's customising leaves it,
// damages it the way a tampered or corrupted store can (nesting without end, popups that open
// their own bar or one of its ancestors, a stored type that does not fit the control's class,
// sizes and grids no screen holds), loads it through the manager's load road, then docks, lays
// out, opens and paints what was loaded and runs what customising and saving do with it. Every
// row ends in a clean archive error or in a layout of sane sizes; none crashes or hangs, and no
// loaded bar outlives the release of the loaded list.
//
// Popup bars that reach each other are legal when an application builds them in memory; the
// walks over popup bars end there too.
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

namespace
{
using Values = NamedStore::Values;

const RECT kFrame = {30, 30, 30 + 640, 30 + 420};
// Loaded sizes are held to what a screen shows, so even a bar of many such controls stays far
// below this; a layout beyond it has overflowed somewhere.
const int kSane = 1 << 24;
const UINT kStandardId = 100;

// The frame a user left: a toolbar with a button, a menu whose bar holds a submenu (whose bar
// holds a popup of its own), and one control of each class with sizes of its own.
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
    return {standard};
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
    CMemFile file(1024);
    {
        CArchive ar(&file, CArchive::store);
        CQTKPropExchangeArchive* px = new CQTKPropExchangeArchive(&ar);
        SaveBars(px, bars, &host.m_manager, TRUE);
        px->InternalRelease();
        ar.Close();
    }
    ReleaseBars(bars);
    return std::vector<BYTE>(file.GetBuffer(), file.GetBuffer() + file.GetLength());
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

// What a frame does with loaded bars: the toolbars join the manager, dock and lay out; the frame
// lays out and paints; each popup bar opens, paints and closes; then the walks of customising and
// saving run over everything loaded.
void LayOutAndPaint(DockFrameHost& host, const std::vector<CQTKCommandBar*>& loaded)
{
    for (CQTKCommandBar* bar : loaded) {
        CQTKToolBar* toolBar = DYNAMIC_DOWNCAST(CQTKToolBar, bar);
        if (!toolBar)
            continue;
        toolBar->InternalAddRef();   // the manager's reference
        toolBar->SiteWindow = &host.m_frame;
        toolBar->OwnerWindow = &host.m_frame;
        host.m_manager.Bars.Add(toolBar);
        ASSERT_TRUE(host.m_manager.DockCommandBar(toolBar, 0));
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
             // The toolbar, the menu, the submenu, the submenu's own popup and the combo box's list.
             ASSERT_EQ(5u, bars.size());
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
