// The host's whole scene under every theme id: a menu bar whose File menu is open (a hot item and
// a checked one), a toolbar with a hot, a checked and a pressed button, and a bar with an edit, a
// spin field and a combo box, both right of where the menu drops. The screen of the owner, with the
// open menu printed over it where it lies, is saved as
// build/artefacts/screens/commandbars/theme-<id>/host-scene.png. Pixel checks at the same points in
// every look: the states differ from the idle button, the screen shows them as printed, the spin
// field shows its number, and the hot menu row differs from a plain one; the flat looks and the
// development-environment tables show their fixed colours.
#include <gtest/gtest.h>

#include <string>

#include "tests/common/screen_shots.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/commandbars/host/bar_test_host.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/control_combo_box.h"
#include "toolkit/commandbars/control_combo_list.h"
#include "toolkit/commandbars/control_edit.h"
#include "toolkit/commandbars/control_popup.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/popup_bar.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/themes/paint_manager.h"

using namespace bar_host;

namespace
{
std::string Hex(COLORREF colour)
{
    return screen_shots::hex(colour);
}

// Left edge of the toolbar and the fields: the open File menu stays left of it.
const int kBarsLeft = 170;
const int kBarsRight = 560;

// Every id the factory knows (10 is not one: it gives theme 0).
const int kThemeIds[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};

class HostSceneTest : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        // The resource-driven looks show the generated style's bands; every other look runs
        // without a style, with the colours it fixes itself.
        const int id = GetParam();
        ResourceImagesInstance()->SetHandle(::GetModuleHandleW(nullptr), id == 5 || id == 6 ? L"FAMILY_INI" : nullptr,
                                            FALSE);
        CQTKPaintManager::SetTheme(id);
        // Wine's own visual style is detected as no scheme: the looks with schemes get the blue one.
        if (id != 5 && id != 6) {
            CQTKPaintManager* pm = CQTKPaintManager::GlobalInstance();
            pm->m_nSystemTheme = 1;
            pm->RefreshMetrics();
        }
        ASSERT_TRUE(owner.CreateOwner(40, 40, 580, 260));
        ::SetForegroundWindow(owner.m_hWnd);

        menu = CQTKPopupBar::CreatePopupBar(nullptr);
        menu->OwnerWindow = &owner;
        menu->SiteWindow = &owner;
        int itemId = 200;
        for (const wchar_t* caption : {L"&Open", L"&Save", L"&Ruler", L"&Print"})
            menu->GetControls()->Add(qtkControlButton, itemId++)->Caption = caption;
        menu->ControlAt(2)->Checked = 1;
        file = new CQTKControlPopup();
        menuBar->GetControls()->InsertWithId(file, 0);
        file->Type = qtkControlPopup;
        file->Caption = L"&File";
        file->SetCommandBar(menu);
        menuBar->Type = qtkBarTypeMenuBar;
        ASSERT_TRUE(menuBar->CreateChild(&owner, CRect(0, 0, kBarsRight, 26)));
        menuBar->Position = qtkBarTop;
        const int menuHeight = menuBar->LayOutAsToolbar(kBarsRight).cy;

        // The toolbar and the fields lie right of the place the File menu drops into, so that the
        // open menu covers none of the states the scene shows.
        ASSERT_TRUE(toolbar->CreateChild(&owner, CRect(kBarsLeft, menuHeight + 2, kBarsRight, menuHeight + 42)));
        toolbar->Position = qtkBarTop;
        ASSERT_TRUE(toolbar->LoadToolBar(IDR_HOST_STANDARD));
        const int toolbarHeight = toolbar->LayOutAsToolbar(kBarsRight - kBarsLeft).cy;

        const int fieldsTop = menuHeight + 2 + toolbarHeight + 4;
        ASSERT_TRUE(fields->CreateChild(&owner, CRect(kBarsLeft, fieldsTop, kBarsRight, fieldsTop + 40)));
        fields->Position = qtkBarTop;
        auto* edit = DYNAMIC_DOWNCAST(CQTKControlEdit, fields->GetControls()->Add(qtkControlEdit, 400));
        ASSERT_NE(nullptr, edit);
        edit->SetEditText(CString(L"Cameras"));
        edit->Width = 120;
        auto* spin = DYNAMIC_DOWNCAST(CQTKControlEdit, fields->GetControls()->Add(qtkControlEdit, 401));
        ASSERT_NE(nullptr, spin);
        spin->SetShowSpinButtons(TRUE);
        spin->SetEditText(CString(L"12"));
        spin->Width = 70;
        this->spin = spin;
        combo = DYNAMIC_DOWNCAST(CQTKControlComboBox, fields->GetControls()->Add(qtkControlComboBox, 402));
        ASSERT_NE(nullptr, combo);
        if (auto* list = DYNAMIC_DOWNCAST(CQTKControlComboBoxList, combo->GetCommandBar())) {
            list->AddString(L"Entrance");
            list->AddString(L"Parking");
        }
        fields->LayOutAsToolbar(kBarsRight - kBarsLeft);
        PumpMessages();
    }

    void TearDown() override
    {
        if (file && file->IsPopupOpen())
            file->SetPopupOpen(FALSE);
        PumpMessages();
        if (menu)
            menu->InternalRelease();
        CQTKPaintManager::SetTheme(0);
        ResourceImagesInstance()->SetHandle(::GetModuleHandleW(nullptr), nullptr, FALSE);
    }

    void Print(CQTKCommandBar* bar, DibCanvas& canvas)
    {
        bar->SendMessage(WM_PRINTCLIENT, (WPARAM)canvas.dc(), PRF_CLIENT);
    }

    HostOwner owner;
    BarHolder menuBar;
    BarHolder toolbar;
    BarHolder fields;
    CQTKPopupBar* menu = nullptr;
    CQTKControlPopup* file = nullptr;
    CQTKControlComboBox* combo = nullptr;
    CQTKControlEdit* spin = nullptr;
};
}  // namespace

INSTANTIATE_TEST_SUITE_P(Themes, HostSceneTest, ::testing::ValuesIn(kThemeIds),
                         [](const ::testing::TestParamInfo<int>& info) { return "Theme" + std::to_string(info.param); });

TEST_P(HostSceneTest, TheWholeSceneShowsEveryState)
{
    const int id = GetParam();
    ASSERT_EQ(id, CQTKPaintManager::GlobalInstance()->GetThemeId());
    CRect client;
    toolbar->GetClientRect(&client);
    DibCanvas idle(client.Width(), client.Height(), RGB(0, 128, 0));
    Print(toolbar.bar, idle);

    CQTKControl* hot = toolbar->ControlAt(0);
    CQTKControl* checked = toolbar->ControlAt(1);
    CQTKControl* pressed = toolbar->ControlAt(2);
    ASSERT_TRUE(hot && checked && pressed);
    hot->SetSelected(1);
    checked->Checked = 1;
    pressed->Pressed = 1;
    DibCanvas states(client.Width(), client.Height(), RGB(0, 128, 0));
    Print(toolbar.bar, states);

    // On the button's middle row, its edge or the face left of the icon: every look paints its
    // states in one of them (the raised and sunken looks only on the edge).
    for (CQTKControl* control : {hot, checked, pressed}) {
        // Wine's visual style leaves the edge and face of a pressed button that is not hot as they
        // were at these points; its art is not asserted further.
        if (id == 3 && control == pressed)
            continue;
        const CRect rc = control->GetRect();
        const int y = rc.CenterPoint().y;
        EXPECT_TRUE(idle.At(rc.left, y) != states.At(rc.left, y) || idle.At(rc.left + 2, y) != states.At(rc.left + 2, y))
            << "control " << control->GetID() << " looks idle: " << Hex(states.At(rc.left, y)) << " "
            << Hex(states.At(rc.left + 2, y));
    }
    const CRect hotRect = hot->GetRect();
    const COLORREF hotEdge = states.At(hotRect.left, hotRect.CenterPoint().y);
    const COLORREF hotInside = states.At(hotRect.left + 2, hotRect.CenterPoint().y);
    if (id == 12 || (id >= 16 && id <= 21)) {
        // No style: the flat looks' built-in highlight pair.
        EXPECT_EQ(Hex(RGB(213, 225, 242)), Hex(hotInside));
        // Rounded under Windows 11: the pen's corner curve may leave the edge column.
        if (id != 21) {
            EXPECT_EQ(Hex(RGB(213, 225, 242)), Hex(hotEdge));
        }
    } else if (id == 15) {
        EXPECT_EQ(Hex(RGB(62, 62, 64)), Hex(hotEdge));
        EXPECT_EQ(Hex(RGB(62, 62, 64)), Hex(hotInside));
    } else if (id == 13 || id == 14) {
        CQTKPaintManager* pm = CQTKPaintManager::GlobalInstance();
        EXPECT_EQ(Hex(pm->LookupColor(32)), Hex(hotEdge));
        EXPECT_EQ(Hex(pm->LookupColor(31)), Hex(hotInside));
    }

    // The owner with its bars and fields as the screen shows it, before the menu opens over it:
    // the buttons in their states as printed above, and the spin field's number.
    ::RedrawWindow(owner.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_ALLCHILDREN);
    PumpMessages();
    screen_shots::Shot shot = screen_shots::capture(owner.m_hWnd);
    ASSERT_FALSE(shot.empty());
    CRect toolbarPlace;
    toolbar->GetWindowRect(&toolbarPlace);
    toolbarPlace.OffsetRect(-shot.window.left, -shot.window.top);
    for (CQTKControl* control : {hot, checked, pressed}) {
        const CRect rc = control->GetRect();
        const int y = rc.CenterPoint().y;
        for (int x : {rc.left, rc.left + 2})
            EXPECT_EQ(Hex(states.At(x, y)), Hex(shot.at(toolbarPlace.left + x, toolbarPlace.top + y)))
                << "control " << control->GetID() << " at " << x << " on the screen";
    }
    RECT number = screen_shots::controlRect(shot, spin->GetEditHwnd());
    ASSERT_FALSE(::IsRectEmpty(&number));
    COLORREF text = CQTKPaintManager::GlobalInstance()->m_clrEditTextColor.GetEffective();
    if (text == COLORREF(-1))
        text = ::GetSysColor(COLOR_WINDOWTEXT);
    EXPECT_GT(screen_shots::share(shot, number, text, 40), 0.0) << "the spin field's text in " << Hex(text);

    file->Selected = 1;
    ASSERT_TRUE(file->SetPopupOpen(TRUE));
    PumpMessages();
    ASSERT_TRUE(menu->m_hWnd && ::IsWindowVisible(menu->m_hWnd));
    menu->ControlAt(0)->SetSelected(1);
    CRect window;
    ::GetWindowRect(menu->m_hWnd, &window);
    DibCanvas popup(window.Width(), window.Height(), RGB(255, 0, 255));
    Print(menu, popup);

    // The hot row against a plain one, at the same distance from the menu's right edge.
    const CRect hotRow = menu->ControlAt(0)->GetRect(), plainRow = menu->ControlAt(1)->GetRect();
    const int x = hotRow.right - 6;
    EXPECT_NE(Hex(popup.At(x, plainRow.CenterPoint().y)), Hex(popup.At(x, hotRow.CenterPoint().y)));
    EXPECT_NE(Hex(RGB(255, 0, 255)), Hex(popup.At(x, plainRow.CenterPoint().y))) << "the menu paints its face";

    // The menu drops left of the toolbar and the fields.
    CRect fieldsPlace;
    fields->GetWindowRect(&fieldsPlace);
    EXPECT_LE(window.right, fieldsPlace.left);
    EXPECT_LE(window.right, toolbarPlace.left + shot.window.left);
    for (int y = 0; y < window.Height(); ++y) {
        for (int px = 0; px < window.Width(); ++px) {
            const int sx = window.left + px - shot.window.left, sy = window.top + y - shot.window.top;
            if (sx >= 0 && sy >= 0 && sx < shot.width && sy < shot.height)
                shot.pixels[static_cast<size_t>(sy) * shot.width + sx] = popup.At(px, y);
        }
    }
    const std::wstring style = L"theme-" + std::to_wstring(id);
    EXPECT_FALSE(screen_shots::save(shot, L"commandbars", style, L"host-scene").empty());
}
