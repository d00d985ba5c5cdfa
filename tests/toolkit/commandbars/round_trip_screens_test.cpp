// A customised frame goes through each store and comes back looking the same: toolbars docked on
// two sides, one floating and one hidden, with moved and copied buttons, a popup that was given
// another bar, and controls of the other classes with values of their own. The frame is saved,
// destroyed, rebuilt from nothing and loaded; each collection equals the saved one, every bar is
// back in its place, and the screens before and after are the same pixel for pixel (saved under
// build/artefacts/screens/commandbars/theme-0/).
//
// The bars' own keys carry their controls and their dock side. Where a docked bar sits in its row
// and whether it is shown belong to the manager's own state, not to the bars' exchange; the
// driver here carries them the way a manager's save and load steps would.
#include <gtest/gtest.h>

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
#include "toolkit/commandbars/control_check_box.h"
#include "toolkit/commandbars/control_combo_box.h"
#include "toolkit/commandbars/control_combo_list.h"
#include "toolkit/commandbars/control_edit.h"
#include "toolkit/commandbars/control_label.h"
#include "toolkit/commandbars/control_popup.h"
#include "toolkit/commandbars/control_progress.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/mouse_manager.h"
#include "toolkit/commandbars/popup_bar.h"
#include "toolkit/themes/paint_manager.h"

using namespace bar_host;

namespace
{
const RECT kFrame = {30, 30, 30 + 640, 30 + 420};

struct Placement
{
    int position;
    CRect place;   // frame client coordinates
    BOOL visible;
};

// The frame's customised state, built the way a user would leave it.
void Customise(DockFrameHost& host)
{
    CQTKToolBar* standard = host.AddToolBar(0, 0);
    CQTKToolBar* format = host.AddToolBar(0, 0);
    CQTKToolBar* side = host.AddToolBar(0, 2);
    CQTKToolBar* floating = host.AddToolBar(0, 4);
    CQTKToolBar* hidden = host.AddToolBar(0, 1);
    ASSERT_TRUE(standard && format && side && floating && hidden);
    const LPCWSTR titles[] = {L"Standard", L"Format", L"Side", L"Floating", L"Hidden"};
    CQTKToolBar* bars[] = {standard, format, side, floating, hidden};
    for (int i = 0; i < 5; ++i) {
        bars[i]->BarID = 300 + i;
        bars[i]->Title = titles[i];
    }

    // Moved: the first button of the standard bar goes to its end. Copied: its second button is
    // copied onto the side bar, starting a group there.
    CQTKControls* controls = standard->GetControls();
    ASSERT_GE(controls->GetCount(), 3);
    CQTKControl* moved = controls->ControlAt(0);
    controls->InsertCopy(moved, -1);
    controls->Remove(moved);
    side->GetControls()->InsertCopy(controls->ControlAt(0), -1)->BeginGroup = TRUE;

    // A popup whose bar was given another popup bar (as after tearing it off and dropping a new
    // menu on it).
    CQTKControlPopup* menu = static_cast<CQTKControlPopup*>(format->GetControls()->Add(qtkControlPopup, 340));
    menu->Caption = L"Colours";
    menu->Style = qtkButtonCaption;
    CQTKPopupBar* first = CQTKPopupBar::CreatePopupBar(&host.m_manager);
    first->GetControls()->Add(qtkControlButton, 341)->Caption = L"Red";
    menu->SetCommandBar(first);
    first->InternalRelease();
    CQTKPopupBar* second = CQTKPopupBar::CreatePopupBar(&host.m_manager);
    second->GetControls()->Add(qtkControlButton, 342)->Caption = L"Blue";
    second->TearOffPopup = TRUE;
    second->TearOffCaption = L"Colours";
    menu->SetCommandBar(second);
    second->InternalRelease();

    // The other control classes, each with values of its own.
    CQTKControlComboBox* combo = DYNAMIC_DOWNCAST(CQTKControlComboBox, format->GetControls()->Add(qtkControlComboBox, 343));
    ASSERT_NE(nullptr, combo);
    combo->Width = 90;
    combo->EditHint = L"Font";
    if (CQTKControlComboBoxList* list = DYNAMIC_DOWNCAST(CQTKControlComboBoxList, combo->GetCommandBar())) {
        list->AddString(L"Serif");
        list->AddString(L"Sans");
    }
    CQTKControlEdit* edit = DYNAMIC_DOWNCAST(CQTKControlEdit, format->GetControls()->Add(qtkControlEdit, 344));
    ASSERT_NE(nullptr, edit);
    edit->Width = 60;
    edit->SetEditHint(L"Size");
    CQTKControl* label = format->GetControls()->Add(qtkControlLabel, 0);
    label->Caption = L"Zoom:";
    label->BeginGroup = TRUE;
    // Check marks are the application's to set on each update: they are not part of the state.
    CQTKControl* check = floating->GetControls()->Add(qtkControlCheckBox, 345);
    check->Caption = L"Ruler";
    check->Style = qtkButtonCaption;
    floating->GetControls()->Add(qtkControlRadioButton, 346)->Caption = L"Draft";
    CQTKControlProgress* progress = new CQTKControlProgress;
    floating->GetControls()->InsertWithId(progress, 347);
    progress->SetRange(0, 50);
    progress->SetPos(30);
    hidden->GetControls()->Add(qtkControlButton, 348)->Caption = L"Unseen";

    for (CQTKToolBar* bar : bars)
        bar->OnRecalcLayout();
    // The floating bar over the frame's empty view, clear of the caption.
    CRect view = host.PlaceOf(&host.Pane());
    CPoint at(view.left + 260, view.top + 180);
    ::ClientToScreen(host.m_frame.m_hWnd, &at);
    ::SetWindowPos(floating->m_hWnd, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    hidden->SetVisible(FALSE);
    host.m_manager.RecalcFrameLayout(FALSE);
    PumpMessages();
}

std::vector<CQTKCommandBar*> TopBars(CQTKCommandBars& manager)
{
    std::vector<CQTKCommandBar*> bars;
    for (int i = 0; i < manager.GetCount(); ++i)
        bars.push_back(manager.GetAt(i));
    return bars;
}

std::vector<Placement> PlacementsOf(DockFrameHost& host)
{
    std::vector<Placement> placements;
    for (CQTKCommandBar* bar : TopBars(host.m_manager))
        placements.push_back({bar->GetPosition(), host.PlaceOf(bar), bar->IsVisible()});
    return placements;
}

// What a manager's load step does with the bars read back: each toolbar joins the manager and
// goes where it was.
void Restore(DockFrameHost& host, const std::vector<CQTKCommandBar*>& loaded, const std::vector<Placement>& placements)
{
    size_t next = 0;
    for (CQTKCommandBar* bar : loaded) {
        CQTKToolBar* toolBar = DYNAMIC_DOWNCAST(CQTKToolBar, bar);
        if (!toolBar || next >= placements.size())
            continue;
        const Placement& placement = placements[next++];
        toolBar->InternalAddRef();   // the manager's reference
        toolBar->CommandBars = &host.m_manager;
        toolBar->SiteWindow = &host.m_frame;
        toolBar->OwnerWindow = &host.m_frame;
        host.m_manager.Bars.Add(toolBar);
        if (placement.position >= 0 && placement.position <= 3) {
            CRect screen = placement.place;
            ::MapWindowPoints(host.m_frame.m_hWnd, HWND_DESKTOP, reinterpret_cast<POINT*>(&screen), 2);
            ASSERT_TRUE(host.m_manager.DockCommandBarAt(toolBar, &screen, &host.DockBar(placement.position)));
        } else {
            ASSERT_TRUE(host.m_manager.FloatCommandBar(toolBar));
            toolBar->OnRecalcLayout();
            // The bar takes the size of its own layout; only its place is the manager's.
            CPoint at = placement.place.TopLeft();
            ::ClientToScreen(host.m_frame.m_hWnd, &at);
            ::SetWindowPos(toolBar->m_hWnd, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        toolBar->OnRecalcLayout();
        toolBar->SetVisible(placement.visible);
    }
    host.m_manager.RecalcFrameLayout(FALSE);
    PumpMessages();
}

// For a failure message: the first pair of controls that differ, field by field.
std::string FirstDifference(CQTKControls* a, CQTKControls* b)
{
    if (a->GetCount() != b->GetCount()) {
        std::string text = "counts " + std::to_string(a->GetCount()) + " and " + std::to_string(b->GetCount()) + ":";
        for (CQTKControls* c : {a, b}) {
            text += " [";
            for (int i = 0; i < c->GetCount(); ++i)
                text += " " + std::to_string(c->ControlAt(i)->Type) + ":" + std::to_string(c->ControlAt(i)->Id) +
                        (c->ControlAt(i)->Temporary ? "t" : "") + ":" +
                        c->ControlAt(i)->GetRuntimeClass()->m_lpszClassName;
            text += " ]";
        }
        return text;
    }
    for (int i = 0; i < a->GetCount(); ++i) {
        CQTKControl* x = a->ControlAt(i);
        CQTKControl* y = b->ControlAt(i);
        if (x->IsEqual(y))
            continue;
        std::string text = "control " + std::to_string(i) + ": type " + std::to_string(x->Type) + "/" +
                           std::to_string(y->Type) + " id " + std::to_string(x->Id) + "/" + std::to_string(y->Id) +
                           " style " + std::to_string(x->ResolveStyle()) + "/" + std::to_string(y->ResolveStyle()) +
                           " flags " + std::to_string(x->Flags) + "/" + std::to_string(y->Flags) + " group " +
                           std::to_string(x->BeginGroup) + "/" + std::to_string(y->BeginGroup) + " icon " +
                           std::to_string(x->GetIconId()) + "/" + std::to_string(y->GetIconId()) + " width " +
                           std::to_string(x->Width) + "/" + std::to_string(y->Width) + " hide " +
                           std::to_string(x->HideFlags) + "/" + std::to_string(y->HideFlags) + " custom style " +
                           std::to_string(x->CustomStyle) + "/" + std::to_string(y->CustomStyle);
        text += " caption '" + std::string(CStringA(x->Caption).GetString()) + "'/'" +
                std::string(CStringA(y->Caption).GetString()) + "' tip '" +
                std::string(CStringA(x->TooltipText).GetString()) + "'/'" +
                std::string(CStringA(y->TooltipText).GetString()) + "' description '" +
                std::string(CStringA(x->DescriptionText).GetString()) + "'/'" +
                std::string(CStringA(y->DescriptionText).GetString()) + "' parameter '" +
                std::string(CStringA(x->Parameter).GetString()) + "'/'" + std::string(CStringA(y->Parameter).GetString()) +
                "'";
        return text;
    }
    return "none";
}

screen_shots::Shot Photograph(DockFrameHost& host)
{
    // A bar the pointer rested on shows a hot control until its leave polling (a 50 ms timer)
    // sees the pointer gone: the picture waits for that, however slow the machine is.
    ::SetCursorPos(5, 5);
    const std::vector<CQTKCommandBar*> bars = TopBars(host.m_manager);
    EXPECT_TRUE(PumpUntil(
        [&] {
            for (CQTKCommandBar* bar : bars)
                if (bar->SelectedIndex != -1)
                    return false;
            return true;
        },
        3000))
        << "a bar kept its hot control";
    ::SetForegroundWindow(host.m_frame.m_hWnd);
    host.m_frame.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    for (CQTKCommandBar* bar : TopBars(host.m_manager))
        if (bar->m_hWnd && ::IsWindowVisible(bar->m_hWnd))
            bar->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    PumpMessages();
    return screen_shots::capture(host.m_frame.m_hWnd);
}

class RoundTripScreens : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        EnsureToolkitServices();
        CQTKPaintManager::SetTheme(0);
        // The pointer rests where the frame's first toolbar is going to be, as an earlier test may
        // leave it: the photographs must not depend on it.
        ::SetCursorPos(kFrame.left + 40, kFrame.top + 60);
    }
    void TearDown() override
    {
        if (CQTKMouseManager* mouse = QTKThreadMouseManagerIfAny())
            mouse->CloseTrackedPopups();
        PumpMessages();
    }
};
} // namespace

TEST_P(RoundTripScreens, ACustomisedFrameComesBackAsItWas)
{
    const bool archive = GetParam();
    const std::wstring store = archive ? L"archive" : L"keyed";
    std::vector<BYTE> bytes;
    auto values = std::make_shared<NamedStore::Values>();

    std::unique_ptr<DockFrameHost> saved(new DockFrameHost);
    ASSERT_TRUE(saved->Create(kFrame));
    Customise(*saved);
    if (HasFatalFailure())
        return;
    const screen_shots::Shot before = Photograph(*saved);
    ASSERT_FALSE(before.empty());
    EXPECT_FALSE(screen_shots::save(before, L"commandbars", L"theme-0", L"round-trip-" + store + L"-before").empty());
    const std::vector<Placement> placements = PlacementsOf(*saved);
    const std::vector<CQTKCommandBar*> savedBars = TopBars(saved->m_manager);
    if (archive) {
        CMemFile file(4096);
        {
            CArchive ar(&file, CArchive::store);
            CQTKPropExchangeArchive* px = new CQTKPropExchangeArchive(&ar);
            SaveBars(px, savedBars, &saved->m_manager);
            px->InternalRelease();
            ar.Close();
        }
        bytes.assign(file.GetBuffer(), file.GetBuffer() + file.GetLength());
    } else {
        NamedStore* px = new NamedStore(values, L"S", FALSE);
        SaveBars(px, savedBars, &saved->m_manager);
        px->InternalRelease();
    }

    // A new frame, built from nothing but the store. The saved frame stays until the comparison
    // of the collections, and is gone before the second screen is taken.
    DockFrameHost host;
    ASSERT_TRUE(host.Create(kFrame));
    std::vector<CQTKCommandBar*> loaded;
    if (archive) {
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load);
        CQTKPropExchangeArchive* px = new CQTKPropExchangeArchive(&ar);
        loaded = LoadBars(px, &host.m_manager);
        px->InternalRelease();
    } else {
        NamedStore* px = new NamedStore(values, L"S", TRUE);
        px->SetSchema(45);
        loaded = LoadBars(px, &host.m_manager);
        px->InternalRelease();
    }
    Restore(host, loaded, placements);
    ReleaseBars(loaded);

    // Each collection equals the saved one, and each bar is where and as it was.
    const std::vector<CQTKCommandBar*> bars = TopBars(host.m_manager);
    ASSERT_EQ(savedBars.size(), bars.size());
    for (size_t i = 0; i < bars.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "bar " << i);
        EXPECT_TRUE(savedBars[i]->GetControls()->IsEqual(bars[i]->GetControls()))
            << FirstDifference(savedBars[i]->GetControls(), bars[i]->GetControls());
        EXPECT_TRUE(bars[i]->GetControls()->IsEqual(savedBars[i]->GetControls()));
        EXPECT_EQ(savedBars[i]->BarID, bars[i]->BarID);
        EXPECT_EQ(savedBars[i]->Title, bars[i]->Title);
        EXPECT_EQ(placements[i].position, bars[i]->GetPosition());
        EXPECT_EQ(placements[i].visible, bars[i]->IsVisible());
        if (placements[i].visible) {
            const CRect place = host.PlaceOf(bars[i]);
            EXPECT_EQ(placements[i].place, place)
                << placements[i].place.left << "," << placements[i].place.top << " " << placements[i].place.Width()
                << "x" << placements[i].place.Height() << " against " << place.left << "," << place.top << " "
                << place.Width() << "x" << place.Height();
        }
    }
    saved.reset();
    PumpMessages();

    const screen_shots::Shot after = Photograph(host);
    EXPECT_FALSE(screen_shots::save(after, L"commandbars", L"theme-0", L"round-trip-" + store + L"-after").empty());
    ASSERT_EQ(before.width, after.width);
    ASSERT_EQ(before.height, after.height);
    int differing = 0;
    int firstX = -1, firstY = -1;
    for (int y = 0; y < after.height; ++y)
        for (int x = 0; x < after.width; ++x)
            if (before.at(x, y) != after.at(x, y)) {
                if (differing++ == 0) {
                    firstX = x;
                    firstY = y;
                }
            }
    EXPECT_EQ(0, differing) << "first at " << firstX << "," << firstY;
}

INSTANTIATE_TEST_SUITE_P(Stores, RoundTripScreens, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Archive" : "Keyed"; });

TEST(BarPartsRoundTrip, TheChevronAndCloseButtonAreNeverStoredAndComeBackOnce)
{
    EnsureToolkitServices();
    auto values = std::make_shared<NamedStore::Values>();
    {
        DockFrameHost host;
        ASSERT_TRUE(host.Create(kFrame));
        CQTKToolBar* bar = host.AddToolBar(0, 4);
        ASSERT_NE(nullptr, bar);
        bar->OnRecalcLayout();
        ASSERT_NE(nullptr, bar->GetControls()->FindById(QTK_ID_TOOLBAR_EXPAND));
        ASSERT_NE(nullptr, bar->GetControls()->FindById(QTK_ID_TOOLBAR_HIDE));
        NamedStore* px = new NamedStore(values, L"S", FALSE);
        SaveBars(px, TopBars(host.m_manager), &host.m_manager);
        px->InternalRelease();
    }
    for (const auto& entry : *values) {
        const bool idKey = entry.first.size() >= 3 && entry.first.compare(entry.first.size() - 3, 3, L"\\Id") == 0;
        if (idKey) {
            EXPECT_NE(std::to_wstring(QTK_ID_TOOLBAR_EXPAND), entry.second);
            EXPECT_NE(std::to_wstring(QTK_ID_TOOLBAR_HIDE), entry.second);
        }
    }

    DockFrameHost host;
    ASSERT_TRUE(host.Create(kFrame));
    NamedStore* px = new NamedStore(values, L"S", TRUE);
    px->SetSchema(45);
    std::vector<CQTKCommandBar*> loaded = LoadBars(px, &host.m_manager);
    px->InternalRelease();
    ASSERT_EQ(1u, loaded.size());
    Restore(host, loaded, {{qtkBarFloating, CRect(300, 200, 400, 250), TRUE}});
    ReleaseBars(loaded);
    CQTKCommandBar* bar = host.m_manager.GetAt(0);
    bar->OnRecalcLayout();
    int chevrons = 0, closeButtons = 0;
    for (int i = 0; i < bar->ControlCount(); ++i) {
        chevrons += bar->ControlAt(i)->GetID() == (int)QTK_ID_TOOLBAR_EXPAND;
        closeButtons += bar->ControlAt(i)->GetID() == (int)QTK_ID_TOOLBAR_HIDE;
    }
    EXPECT_EQ(1, chevrons);
    EXPECT_EQ(1, closeButtons);
}
