// The gallery drop-down of a combo box on a host bar: the combo's list interface answered from the
// gallery (search, texts, selection, scrolling), opening with the gallery taking the keys and the
// combo's selection, the keys while open, and choosing an item with the mouse.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "tests/common/screen_shots.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/commandbars/host/bar_test_host.h"
#include "tests/toolkit/commandbars/host/input_steps.h"
#include "toolkit/commandbars/command_bar_edit_ctrl.h"
#include "toolkit/commandbars/control_action.h"
#include "toolkit/commandbars/control_combo_box.h"
#include "toolkit/commandbars/control_gallery.h"
#include "toolkit/commandbars/control_gallery_popup_bar.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/mouse_manager.h"
#include "toolkit/commandbars/popup_bar.h"
#include "toolkit/themes/paint_manager.h"

using namespace bar_host;

namespace
{
const int kComboId = 310;
const int kGalleryId = 311;

const LPCWSTR kCaptions[] = {L"Apple", L"Apricot", L"Banana", L"blueberry", L"Cherry", L"apple pie"};

class ComboGalleryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CQTKPaintManager::SetTheme(0);
        // The pointer rests away from the bar and where the drop-down opens, so that no move
        // from an earlier test reaches the open popup.
        SendMouseMove(POINT{::GetSystemMetrics(SM_CXSCREEN) - 20, ::GetSystemMetrics(SM_CYSCREEN) - 20});
        PumpFor(30);
        ASSERT_TRUE(owner.CreateOwner(40, 40, 480, 320));
        ASSERT_TRUE(bar->CreateChild(&owner, CRect(0, 0, 400, 40)));
        owner.answer = [this](UINT message, WPARAM, LPARAM lParam, LRESULT&) {
            if (message == QTK_WM_CONTROL_NOTIFY && lParam)
                codes.push_back(reinterpret_cast<NMHDR*>(lParam)->code);
            return false;
        };

        CQTKControl* added = bar->GetControls()->Add(qtkControlComboBox, kComboId);
        combo = DYNAMIC_DOWNCAST(CQTKControlComboBox, added);
        ASSERT_NE(nullptr, combo);
        combo->Width = 160;

        popup = static_cast<CQTKControlComboBoxGalleryPopupBar*>(
            RUNTIME_CLASS(CQTKControlComboBoxGalleryPopupBar)->CreateObject());
        items = new CQTKControlGalleryItems;
        items->ItemSize = CSize(60, 30);
        for (int i = 0; i < (int)(sizeof(kCaptions) / sizeof(kCaptions[0])); ++i)
            items->AddItem(i + 1, kCaptions[i]);
        action = actions.AddAction(kGalleryId, new CQTKControlAction(&actions));
        action->SetGalleryItems(items);
        items->InternalRelease();
        gallery = new CQTKControlGallery;
        popup->GetControls()->InsertWithId(gallery, kGalleryId);
        gallery->ShowScrollBar = FALSE;
        gallery->Width = 120;
        gallery->Height = 60;   // two rows of the six items: the rest scrolls
        gallery->SetAction(action);
        combo->SetCommandBar(popup);
        popup->InternalRelease();
        bar->LayOutAsToolbar(400);
    }

    void TearDown() override
    {
        if (CQTKMouseManager* mouse = QTKThreadMouseManagerIfAny())
            mouse->CloseTrackedPopups();
        PumpMessages();
        owner.answer = nullptr;
        CQTKPaintManager::SetTheme(0);
    }

    void Open()
    {
        bar->SetPopupIndex(combo->GetIndex(), FALSE);
        // The popup shows through posted messages; a loaded machine may need more than one pass.
        PumpUntil([&] { return combo->IsPopupOpen() && popup->m_hWnd && ::IsWindowVisible(popup->m_hWnd); },
                  5000);
        PumpFor(50);
        ASSERT_TRUE(combo->IsPopupOpen());
        ASSERT_TRUE(popup->m_hWnd && ::IsWindowVisible(popup->m_hWnd));
    }

    POINT ItemCentre(int index) const
    {
        POINT pt = gallery->GetItemRect(index).CenterPoint();
        ::ClientToScreen(popup->m_hWnd, &pt);
        return pt;
    }

    int Position(UINT code) const
    {
        const auto at = std::find(codes.begin(), codes.end(), code);
        return at == codes.end() ? -1 : (int)(at - codes.begin());
    }

    HostOwner owner;
    BarHolder bar;
    ControlActionList actions;
    CQTKControlAction* action = nullptr;
    CQTKControlGalleryItems* items = nullptr;
    CQTKControlGallery* gallery = nullptr;
    CQTKControlComboBox* combo = nullptr;
    CQTKControlComboBoxGalleryPopupBar* popup = nullptr;
    std::vector<UINT> codes;
};
} // namespace

TEST_F(ComboGalleryTest, SearchesFollowTheCaptionsFromAfterTheStartWrappingOnce)
{
    struct Case
    {
        int startAfter;
        LPCWSTR text;
        BOOL exact;
        int expected;
    };
    const Case cases[] = {
        {-1, L"ap", FALSE, 0},         // the first prefix match, ignoring case
        {0, L"ap", FALSE, 1},          // the search begins after the start
        {1, L"ap", FALSE, 5},          // "apple pie" after "Apricot"
        {5, L"ap", FALSE, 0},          // from the last item it wraps to the first
        {40, L"b", FALSE, 2},          // a start past the end begins at the first item
        {-1, L"BLUEBERRY", FALSE, 3},  // a whole caption is a prefix too
        {-1, L"apple", TRUE, 0},       // exact: equal ignoring case, not "apple pie"
        {0, L"apple", TRUE, 0},        // the only exact match is found again after wrapping
        {-1, L"apple pie!", FALSE, -1}, // longer than every caption
        {-1, L"cherr", TRUE, -1},      // a prefix is no exact match
        {-1, L"", FALSE, -1},          // an empty text finds nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.startAfter << " '" << CStringA(c.text).GetString() << "' "
                                        << (c.exact ? "exact" : "prefix"));
        EXPECT_EQ(c.expected, c.exact ? popup->FindStringExact(c.startAfter, c.text)
                                      : popup->FindString(c.startAfter, c.text));
    }

    // Without items there is nothing to find or count.
    items->RemoveAll();
    EXPECT_EQ(-1, popup->FindString(-1, L"a"));
    EXPECT_EQ(0, popup->GetCount());
}

TEST_F(ComboGalleryTest, TheListInterfaceIsTheGallerysHotItemCaptionsAndScrolling)
{
    bar->SetPopupIndex(combo->GetIndex(), FALSE);
    PumpFor(50);
    ASSERT_TRUE(gallery->GetParent() == popup);
    EXPECT_EQ(6, popup->GetCount());

    popup->SetCurSel(4);
    EXPECT_EQ(4, gallery->GetHotItem());
    EXPECT_EQ(4, popup->GetCurSel());
    EXPECT_EQ(4, combo->GetCurSel());
    CString text;
    popup->GetLBText(4, text);
    EXPECT_EQ(CString(L"Cherry"), text);
    popup->GetLBText(6, text);
    EXPECT_TRUE(text.IsEmpty());
    popup->GetLBText(-1, text);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(CString(L"Cherry"), combo->GetListText());

    // Scrolling toward an item: the third row (items 4 and 5) lies below the two rows shown, and
    // the scroll stops where the last row meets the bottom of the area.
    EXPECT_EQ(90, gallery->GetContentHeight());
    gallery->SetScrollPos(0);   // making item 4 hot scrolled it into view
    EXPECT_EQ(0, popup->SetTopIndex(4));
    EXPECT_EQ(30, gallery->GetScrollPos());
    EXPECT_EQ(gallery->GetItemsRect().bottom, gallery->GetItemRect(4).bottom);
    EXPECT_EQ(-1, popup->SetTopIndex(-1));
    EXPECT_EQ(-1, popup->SetTopIndex(6));

    // A bar whose first control is no gallery answers "no list".
    CQTKControlComboBoxGalleryPopupBar* empty = static_cast<CQTKControlComboBoxGalleryPopupBar*>(
        RUNTIME_CLASS(CQTKControlComboBoxGalleryPopupBar)->CreateObject());
    empty->GetControls()->Add(qtkControlButton, 77);
    EXPECT_EQ(nullptr, empty->GetGallery());
    EXPECT_EQ(-1, empty->GetCurSel());
    EXPECT_EQ(-1, empty->GetCount());
    EXPECT_EQ(-1, empty->FindString(-1, L"a"));
    empty->InternalRelease();
}

TEST_F(ComboGalleryTest, OpeningHandsTheGalleryTheKeysAndTheCombosSelection)
{
    combo->SetEditable(TRUE);
    bar->LayOutAsToolbar(400);
    combo->SetEditText(L"banana");
    codes.clear();
    Open();
    // The gallery is the popup's selected control, reached as by the keyboard.
    EXPECT_EQ(gallery->GetIndex(), popup->SelectedIndex);
    EXPECT_GE(gallery->GetSelected(), 2);
    // The typed text selected its item (exact, ignoring case), which the layout kept.
    EXPECT_EQ(2, gallery->GetHotItem());
    EXPECT_NE(-1, Position(QTK_CBN_DROPDOWN));

    combo->CloseList();
    PumpMessages();
    EXPECT_FALSE(combo->IsPopupOpen());
    EXPECT_NE(-1, Position(QTK_CBN_CLOSEUP));
    EXPECT_LT(Position(QTK_CBN_DROPDOWN), Position(QTK_CBN_CLOSEUP));
}

TEST_F(ComboGalleryTest, KeysWhileOpen)
{
    combo->SetEditable(TRUE);
    bar->LayOutAsToolbar(400);
    Open();

    // Tab never reaches the gallery; Esc is the focused combo's own.
    EXPECT_EQ(0, popup->OnHookKeyDown(VK_TAB, 0));
    combo->SetFocused(TRUE);
    EXPECT_EQ(0, popup->OnHookKeyDown(VK_ESCAPE, 0));
    EXPECT_TRUE(combo->IsPopupOpen());

    // In an editable combo the arrows step through the items one by one, as through a list,
    // although the gallery shows them in rows of two.
    struct Step
    {
        int from;
        UINT key;
        int expected;
    };
    const Step steps[] = {{2, VK_DOWN, 3}, {3, VK_UP, 2}, {4, VK_UP, 3}, {0, VK_DOWN, 1}};
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "from " << step.from << " key " << step.key);
        popup->SetCurSel(step.from);
        EXPECT_NE(0, popup->OnHookKeyDown(step.key, 0));
        EXPECT_EQ(step.expected, combo->GetCurSel());
        EXPECT_TRUE(combo->IsPopupOpen());
    }

    // Enter with the gallery selected chooses the hot item for the combo and closes.
    popup->SetCurSel(3);
    codes.clear();
    EXPECT_EQ(1, popup->OnHookKeyDown(VK_RETURN, 0));
    PumpMessages();
    EXPECT_FALSE(combo->IsPopupOpen());
    EXPECT_NE(-1, Position(QTK_CBN_SELENDOK));
    EXPECT_EQ(-1, Position(QTK_CBN_SELENDCANCEL));
    EXPECT_EQ(3, combo->GetCurSel());
    combo->SetFocused(FALSE);
}

TEST_F(ComboGalleryTest, ReleasingOverAnItemChoosesItForTheCombo)
{
    Open();
    SendMouseMove(ItemCentre(3));
    ASSERT_TRUE(PumpUntil([&] { return gallery->GetHotItem() == 3; }, 2000));
    EXPECT_TRUE(combo->IsPopupOpen());
    codes.clear();
    SendMouseButton(MOUSEEVENTF_LEFTDOWN);
    PumpFor(40);
    SendMouseButton(MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(PumpUntil([&] { return !combo->IsPopupOpen(); }, 2000));
    // The selection change first, then the confirmation; the face shows the item.
    ASSERT_NE(-1, Position(QTK_CBN_SELCHANGE));
    ASSERT_NE(-1, Position(QTK_CBN_SELENDOK));
    EXPECT_LT(Position(QTK_CBN_SELCHANGE), Position(QTK_CBN_SELENDOK));
    EXPECT_EQ(-1, Position(QTK_CBN_SELENDCANCEL));
    EXPECT_EQ(CString(L"blueberry"), combo->GetText());
}

TEST_F(ComboGalleryTest, OnlyTheComboDropDownKeepsTheHotItemAcrossALayout)
{
    gallery->SetHotItem(2);
    gallery->OnCalcDynamicSize(0);
    EXPECT_EQ(2, gallery->GetHotItem());

    // The same gallery in a plain popup bar forgets it.
    CQTKPopupBar* plain = CQTKPopupBar::CreatePopupBar(nullptr);
    CQTKControlGallery* other = new CQTKControlGallery;
    plain->GetControls()->InsertWithId(other, kGalleryId);
    other->SetAction(action);
    other->SetHotItem(2);
    other->OnCalcDynamicSize(0);
    EXPECT_EQ(-1, other->GetHotItem());
    plain->InternalRelease();
}
