// The last release of a bar and the messages of its window's destruction. A popup let go while it
// is open destroys its window and is deleted once, whatever the site does when it hears the popup
// close: take a reference and give it back (any client of a bar may), or keep it a while (then the
// popup lives until the site gives it back). A bar let go while its window goes is deleted once the
// window is gone, also when a handler of its last message throws; the exception goes where the
// class library's window procedure takes it. The watch is armed on every type the library makes,
// and the bars and controls the tests make are watched by name; the tests hold no reference of
// their own beyond the ones they give back. The library's holds on a bar count once each, also when
// a growing list moves them. Run under WINEDEBUG=warn+heap as well.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/commandbars/host/bar_test_host.h"
#include "tests/toolkit/tabs_frames/deleted_object_watch.h"
#include "tests/toolkit/tabs_frames/watched_toolkit_objects.h"
#include "toolkit/commandbars/control_button.h"
#include "toolkit/commandbars/control_popup.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/mouse_manager.h"
#include "toolkit/commandbars/popup_bar.h"
#include "toolkit/commandbars/target_reference.h"

using deleted_watch::Watched;
using namespace bar_host;

namespace
{
class LastRelease
{
protected:
    void SetUpOwner()
    {
        // The pointer stays off the popups, so that only the test moves their selection.
        ::SetCursorPos(1200, 1000);
        ASSERT_TRUE(owner.CreateOwner(40, 40, 480, 200));
        armed.emplace();
    }
    void TearDownOwner()
    {
        owner.answer = nullptr;
        if (CQTKMouseManager* mouse = QTKThreadMouseManagerIfAny())
            mouse->CloseTrackedPopups();
        PumpMessages();
        armed.reset();
        deleted_watch::ForgetAll();
    }

    HostOwner owner;
    // Armed once the owner has started the toolkit's services.
    std::optional<deleted_watch::WatchToolkitObjects> armed;
};

// --- a popup let go while it is open --------------------------------------------------------

// How the popup was opened, and so who held its last reference.
enum Opener
{
    AtAPoint,        // by the application at a point; the creator's reference
    FromItsControl,  // by a bar's popup control, which holds it; the control gives it away
};

// What the site does with the popup when it hears that it closed.
enum SiteAct
{
    TakesAndGivesBack,
    KeepsAWhile,
};

struct PopupRow
{
    const char* name;
    Opener opener;
    SiteAct act;
};

class PopupLetGoWhileOpen : public ::testing::TestWithParam<PopupRow>, protected LastRelease
{
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(SetUpOwner()); }
    void TearDown() override { TearDownOwner(); }
};

TEST_P(PopupLetGoWhileOpen, IsDeletedOnceAndNotTouchedAfterwards)
{
    const PopupRow& row = GetParam();
    CQTKPopupBar* popup = new Watched<CQTKPopupBar>;
    popup->OwnerWindow = &owner;
    popup->SiteWindow = &owner;
    CQTKControl* one = new Watched<CQTKControlButton>;
    popup->GetControls()->InsertWithId(one, 700);
    one->AssignCaption(L"One");
    HostBar* bar = nullptr;
    CQTKControlPopup* item = nullptr;
    if (row.opener == AtAPoint) {
        ASSERT_TRUE(popup->PopupAt(200, 120));
    } else {
        bar = new Watched<HostBar>;
        ASSERT_TRUE(bar->CreateChild(&owner, CRect(0, 0, 400, 30)));
        item = new Watched<CQTKControlPopup>;
        bar->GetControls()->InsertWithId(item, 710);
        item->AssignCaption(L"Menu");
        item->SetCommandBar(popup);
        popup->InternalRelease();   // the item holds the only reference
        bar->LayOutAsToolbar(400);
        ASSERT_TRUE(bar->SetPopupIndex(0, FALSE));
    }
    ASSERT_NE(0, popup->GetTrackingMode());
    ASSERT_TRUE(popup->m_hWnd && ::IsWindow(popup->m_hWnd));
    const HWND hPopup = popup->m_hWnd;

    int closed = 0;
    CQTKCommandBar* kept = nullptr;
    owner.answer = [&](UINT message, WPARAM, LPARAM lParam, LRESULT&) {
        if (message != QTK_WM_POPUP_CLOSED || lParam != (LPARAM)popup)
            return false;
        ++closed;
        popup->ExternalAddRef();
        if (row.act == TakesAndGivesBack)
            popup->ExternalRelease();
        else
            kept = popup;
        return false;
    };
    if (row.opener == AtAPoint)
        popup->InternalRelease();
    else
        item->SetCommandBar(nullptr);
    owner.answer = nullptr;

    EXPECT_EQ(1, closed) << "the site heard the popup close";
    EXPECT_FALSE(::IsWindow(hPopup));
    if (kept) {
        ASSERT_FALSE(deleted_watch::IsDeleted(popup)) << "deleted while the site still held a reference";
        EXPECT_EQ(nullptr, kept->m_hWnd);
        kept->ExternalRelease();
    }
    EXPECT_TRUE(deleted_watch::IsDeleted(popup));
    EXPECT_TRUE(deleted_watch::IsDeleted(one));
    if (bar) {
        bar->SetTrackingMode(0, TRUE, FALSE);
        bar->InternalRelease();
        PumpMessages();
        EXPECT_TRUE(deleted_watch::IsDeleted(bar));
        EXPECT_TRUE(deleted_watch::IsDeleted(item));
    }
}

const PopupRow kPopupRows[] = {
    {"AtAPointTheSiteTakesAndGivesBack", AtAPoint, TakesAndGivesBack},
    {"AtAPointTheSiteKeepsItAWhile", AtAPoint, KeepsAWhile},
    {"FromItsControlTheSiteTakesAndGivesBack", FromItsControl, TakesAndGivesBack},
    {"FromItsControlTheSiteKeepsItAWhile", FromItsControl, KeepsAWhile},
};

INSTANTIATE_TEST_SUITE_P(Roads, PopupLetGoWhileOpen, ::testing::ValuesIn(kPopupRows),
                         [](const ::testing::TestParamInfo<PopupRow>& info) { return std::string(info.param.name); });

// --- a bar let go while its window goes, whose last message throws ---------------------------

// Where a handler of the bar's WM_NCDESTROY throws.
enum ThrowPlace
{
    Nowhere,
    BeforeTheLibrarysPart,   // the bar's own handler, before the class library lets go of the window
    AfterTheLibrarysPart,    // the bar's PostNcDestroy, once the class library has let go of it
};

// The messages whose exceptions the class library's window procedure handed to the bar.
std::vector<UINT> g_handed;

// An application's bar that gives back its own (only) reference in its WM_DESTROY, as a window that
// owns itself does, and throws as the row says while its window goes.
class BarThatThrowsAsItGoes : public HostBar
{
public:
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        if (message == WM_DESTROY && !letGo) {
            letGo = true;
            InternalRelease();
        }
        if (message == WM_NCDESTROY && place == BeforeTheLibrarysPart)
            throw std::runtime_error("the bar's WM_NCDESTROY handler failed");
        return HostBar::OnWndMsg(message, wParam, lParam, pResult);
    }
    void PostNcDestroy() override
    {
        if (place == AfterTheLibrarysPart)
            throw std::runtime_error("the bar's PostNcDestroy failed");
        HostBar::PostNcDestroy();
    }
    LRESULT ProcessWndProcException(UINT message) override
    {
        g_handed.push_back(message);
        return HostBar::ProcessWndProcException(message);
    }

    ThrowPlace place = Nowhere;
    bool letGo = false;
};

struct ThrowRow
{
    const char* name;
    ThrowPlace place;
    std::vector<UINT> handed;   // what reaches ProcessWndProcException
};

class BarLetGoWhileItsWindowGoes : public ::testing::TestWithParam<ThrowRow>, protected LastRelease
{
protected:
    void SetUp() override
    {
        g_handed.clear();
        ASSERT_NO_FATAL_FAILURE(SetUpOwner());
    }
    void TearDown() override { TearDownOwner(); }
};

TEST_P(BarLetGoWhileItsWindowGoes, IsDeletedOnceTheWindowIsGone)
{
    const ThrowRow& row = GetParam();
    auto* bar = new Watched<BarThatThrowsAsItGoes>;
    bar->place = row.place;
    ASSERT_TRUE(bar->CreateChild(&owner, CRect(0, 0, 400, 30)));
    CQTKControl* one = new Watched<CQTKControlButton>;
    bar->GetControls()->InsertWithId(one, 720);
    one->AssignCaption(L"One");
    bar->LayOutAsToolbar(400);
    const HWND hBar = bar->m_hWnd;

    bar->DestroyWindow();

    EXPECT_FALSE(::IsWindow(hBar));
    EXPECT_TRUE(deleted_watch::IsDeleted(bar)) << "the bar let go while its window went was kept for good";
    EXPECT_TRUE(deleted_watch::IsDeleted(one));
    EXPECT_EQ(row.handed, g_handed) << "where the exception went";
}

const ThrowRow kThrowRows[] = {
    {"NothingThrows", Nowhere, {}},
    // The bar is still the window's: the class library's window procedure hands the exception to
    // it, then finishes the window's last message itself.
    {"ItsHandlerThrowsBeforeTheLibrarysPart", BeforeTheLibrarysPart, {WM_NCDESTROY}},
    // The window is no longer the bar's: the library's window procedure only reports it.
    {"ItsPostNcDestroyThrows", AfterTheLibrarysPart, {}},
};

INSTANTIATE_TEST_SUITE_P(Throws, BarLetGoWhileItsWindowGoes, ::testing::ValuesIn(kThrowRows),
                         [](const ::testing::TestParamInfo<ThrowRow>& info) { return std::string(info.param.name); });

// --- the library's holds on a bar ------------------------------------------------------------

class HoldsOnABar : public ::testing::Test, protected LastRelease
{
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(SetUpOwner()); }
    void TearDown() override { TearDownOwner(); }
};

// Holds kept in a list that grows move along with it: each counts once, so the bar knows when its
// creator let it go, and it goes with the last of them.
TEST_F(HoldsOnABar, MovedByAGrowingListTheyCountOnceEach)
{
    CQTKCommandBar* bar = new Watched<CQTKCommandBar>;
    std::vector<CQTKTargetReference> holds;   // no room kept: each new hold moves the earlier ones
    for (int i = 0; i < 3; ++i)
        holds.emplace_back(bar);
    EXPECT_EQ(3, bar->LibraryHolds);
    EXPECT_FALSE(bar->IsHeldOnlyByLibrary()) << "the creator still holds it";

    bar->InternalRelease();   // the creator lets go
    ASSERT_FALSE(deleted_watch::IsDeleted(bar));
    EXPECT_TRUE(bar->IsHeldOnlyByLibrary()) << "let go by its creator, held by the library alone";

    holds.pop_back();
    holds.pop_back();
    EXPECT_EQ(1, bar->LibraryHolds);
    EXPECT_EQ(1, bar->GetRefCount());
    holds.clear();
    EXPECT_TRUE(deleted_watch::IsDeleted(bar)) << "the last hold took the bar with it";
}
} // namespace
