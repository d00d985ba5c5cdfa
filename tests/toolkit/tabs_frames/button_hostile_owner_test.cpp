// A themed button whose owner, for each notice the button (or the standard button under it)
// gives, deletes the button, destroys its window, or destroys the whole dialog, reached by every
// input road that raises the notice: real clicks and keys, the button messages an application
// sends, focus changes, and a handler of the button's markup caption. The button lives in the
// deleted-object watch and the test holds no reference of its own: any use of it after its
// deletion fails the row's test on the spot. Run under WINEDEBUG=warn+heap as well (the
// toolkit_tabs_frames_heap test).
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>

#include "button_test_support.h"
#include "tests/common/desktop_input.h"
#include "tests/toolkit/tabs_frames/deleted_object_watch.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/images/markup_seams.h"
#include "toolkit/markup/core/markup_context.h"
#include "toolkit/markup/core/routed_event.h"
#include "toolkit/tabs_frames/button.h"

namespace
{
// The input roads by which a row makes the button raise its notice.
enum class Road
{
    Click,
    ClickOnArrowPart,
    DoubleClick,
    SpaceKey,
    EnterKey,
    SendClick,      // BM_CLICK
    SendPressed,    // BM_SETSTATE TRUE
    FocusIn,
    FocusOut,
    MarkupCaption,  // a real click on a caption element whose handler is the application's
};

// What the owner does once it hears the notice.
enum class Doom
{
    DeleteButton,
    DestroyItsWindow,
    DestroyTheDialog,
};

// Names the doom for SCOPED_TRACE; the "?" return covers values outside the enum.
const char* NameOf(Doom doom)
{
    switch (doom) {
    case Doom::DeleteButton: return "owner deletes the button";
    case Doom::DestroyItsWindow: return "owner destroys the button's window";
    case Doom::DestroyTheDialog: return "owner destroys the dialog";
    }
    return "?";
}

// The notice of the markup row is not a WM_COMMAND: the caption's handler hears the press.
const WORD kMarkupNotice = 0xFFFF;

// pushButtonStyle goes to SetPushButtonStyle, windowStyle is added to the button's window style,
// and notice is the code the dialog's command handler waits for.
struct Row
{
    const char* name;
    int pushButtonStyle;
    DWORD windowStyle;
    Road road;
    WORD notice;
};

// The application's handler of the caption: carries out the doom once.
class DoomingDelegate : public CQTKMarkupDelegate
{
public:
    explicit DoomingDelegate(std::function<void()> doom) : m_doom(std::move(doom)) {}
    // Moves the doom out and clears m_doom before calling it, so a second Invoke, even one made
    // from inside the doom, does nothing.
    void Invoke(CQTKMarkupObject*, CQTKMarkupRoutedEventArgs*) override
    {
        if (m_doom) {
            std::function<void()> doom = std::move(m_doom);
            m_doom = nullptr;
            doom();
        }
    }

private:
    std::function<void()> m_doom;
};

POINT OnScreen(HWND hwnd, POINT pt)
{
    ::ClientToScreen(hwnd, &pt);
    return pt;
}

// Real input: the cursor is moved to the point, then the left button goes down and up there.
void ClickAt(POINT screen)
{
    desktop_input::SendMouseMove(screen);
    desktop_input::SendMouseButton(MOUSEEVENTF_LEFTDOWN);
    desktop_input::SendMouseButton(MOUSEEVENTF_LEFTUP);
}

// Goes to whichever window holds the focus, so the key rows give the doomed button the focus
// first.
void Key(WORD vk)
{
    desktop_input::SendKey(vk, FALSE);
    desktop_input::SendKey(vk, TRUE);
}

TEST(ButtonHostileOwner, AnOwnerThatDeletesTheButtonFromAnyNoticeLeavesNothingUsedAfterwards)
{
    const Row rows[] = {
        {"real click", 0, BS_PUSHBUTTON, Road::Click, BN_CLICKED},
        {"space key", 0, BS_PUSHBUTTON, Road::SpaceKey, BN_CLICKED},
        {"BM_CLICK", 0, BS_PUSHBUTTON, Road::SendClick, BN_CLICKED},
        {"split button, real click on the arrow part", 3, BS_PUSHBUTTON, Road::ClickOnArrowPart, QTK_BN_DROPDOWN},
        {"whole-button drop-down, real click", 4, BS_PUSHBUTTON, Road::Click, QTK_BN_DROPDOWN},
        {"drop-down, space key", 1, BS_PUSHBUTTON, Road::SpaceKey, QTK_BN_DROPDOWN},
        {"drop-down, enter key", 1, BS_PUSHBUTTON, Road::EnterKey, QTK_BN_DROPDOWN},
        {"whole-button drop-down, BM_SETSTATE", 4, BS_PUSHBUTTON, Road::SendPressed, QTK_BN_DROPDOWN},
        {"notifying button, focus given", 0, BS_PUSHBUTTON | BS_NOTIFY, Road::FocusIn, BN_SETFOCUS},
        {"notifying button, focus taken", 0, BS_PUSHBUTTON | BS_NOTIFY, Road::FocusOut, BN_KILLFOCUS},
        {"notifying button, focus by a real click", 0, BS_PUSHBUTTON | BS_NOTIFY, Road::Click, BN_SETFOCUS},
        {"notifying button, real double click", 0, BS_PUSHBUTTON | BS_NOTIFY, Road::DoubleClick, BN_DOUBLECLICKED},
        {"markup caption, real click", 0, BS_PUSHBUTTON, Road::MarkupCaption, kMarkupNotice},
    };
    // Each of the 13 rows runs with each of the 3 dooms, 39 runs, each on a fresh dialog.
    const Doom dooms[] = {Doom::DeleteButton, Doom::DestroyItsWindow, Doom::DestroyTheDialog};
    for (const Row& row : rows) {
        for (Doom doom : dooms) {
            SCOPED_TRACE(std::string(row.name) + ", " + NameOf(doom));
            ButtonDialog dialog(8);
            ASSERT_NE(nullptr, dialog.hwnd());
            // Room below the dialog's own buttons for the doomed one.
            ::SetWindowPos(dialog.hwnd(), nullptr, 0, 0, 320, 340, SWP_NOMOVE | SWP_NOZORDER);
            // Id 401 is the id the command handler checks, so notices from the dialog's own
            // buttons are ignored.
            const HWND hwnd = ::CreateWindowExW(0, L"BUTTON", L"Doomed", WS_CHILD | WS_VISIBLE | WS_TABSTOP | row.windowStyle,
                                                10, 250, 140, 28, dialog.hwnd(), reinterpret_cast<HMENU>(401), nullptr,
                                                nullptr);
            ASSERT_NE(nullptr, hwnd);
            // Watched records the deletion, so IsDeleted can answer later without the test holding
            // a reference.
            CQTKButton* button = new deleted_watch::Watched<CQTKButton>();
            ASSERT_TRUE(button->SubclassWindow(hwnd));
            button->SetThemeById(8);
            button->SetPushButtonStyle(row.pushButtonStyle);

            bool fired = false;
            CQTKButton* doomed = button;
            const HWND dialogWindow = dialog.hwnd();
            // Captures the window handles by value and the button through doomed, which is cleared
            // before the delete.
            auto carryOut = [&fired, &doomed, doom, hwnd, dialogWindow] {
                fired = true;
                switch (doom) {
                case Doom::DeleteButton: {
                    CQTKButton* going = doomed;
                    doomed = nullptr;
                    delete going;
                    break;
                }
                case Doom::DestroyItsWindow:
                    ::DestroyWindow(hwnd);
                    break;
                case Doom::DestroyTheDialog:
                    ::DestroyWindow(dialogWindow);
                    break;
                }
            };
            // Stays false while the test sets up, so focus changes made before the road is taken
            // cannot fire the doom; fired limits each run to a single doom.
            bool armed = false;
            const WORD notice = row.notice;
            dialog.onCommand = [&armed, &fired, notice, &carryOut](const ButtonDialog::Command& command) {
                if (armed && !fired && command.id == 401 && command.code == notice)
                    carryOut();
            };
            if (row.road == Road::MarkupCaption) {
                CQTKMarkupContext* context = CreateMarkupContext(hwnd, FALSE);
                context->SetDelegate(L"onPress", new DoomingDelegate([&armed, &fired, &carryOut] {
                                         if (armed && !fired)
                                             carryOut();
                                     }));
                button->SetMarkupContext(context);
                // The test's own reference to the context is dropped once the context is handed to
                // the button.
                ReleaseMarkupContextReference(context);
                ::SetWindowTextW(hwnd, L"<Border Background='#FF0000' Width='100' Height='20' "
                                       L"MouseLeftButtonDown='onPress'/>");
                ASSERT_NE(nullptr, button->m_pMarkupElement);
            }

            ::SetForegroundWindow(dialog.hwnd());
            // Focus-out and the key rows need the focus on the doomed button; the other rows start
            // from the dialog's push button, so focus-in and a click each give the button the
            // focus anew.
            if (row.road == Road::FocusOut || row.road == Road::SpaceKey || row.road == Road::EnterKey)
                ::SetFocus(hwnd);
            else
                ::SetFocus(dialog.item(kPush));
            ::UpdateWindow(hwnd);
            // Handles the setup's messages before arming, so none of them is taken for the notice.
            PumpMessages();
            RECT client = {};
            ::GetClientRect(hwnd, &client);
            const POINT centre = {client.right / 2, client.bottom / 2};

            armed = true;
            switch (row.road) {
            case Road::Click:
            case Road::MarkupCaption:
                ClickAt(OnScreen(hwnd, centre));
                break;
            case Road::ClickOnArrowPart:
                // Clicks 4 pixels into a part 16 pixels wide (DPI-scaled) at the right edge,
                // inside the border gap: with a client right of 140 and a gap of 3 at 96 DPI, x is
                // 140 - 3 - 16 + 4 = 125.
                ClickAt(OnScreen(hwnd, {client.right - button->m_nBorderGap - DpiScaleHorizontal(16) + 4, centre.y}));
                break;
            case Road::DoubleClick: {
                const POINT at = OnScreen(hwnd, centre);
                // Two clicks at the same point, for the double-click row.
                ClickAt(at);
                ClickAt(at);
                break;
            }
            case Road::SpaceKey:
                Key(VK_SPACE);
                break;
            case Road::EnterKey:
                Key(VK_RETURN);
                break;
            case Road::SendClick:
                ::SendMessageW(hwnd, BM_CLICK, 0, 0);
                break;
            case Road::SendPressed:
                ::SendMessageW(hwnd, BM_SETSTATE, TRUE, 0);
                break;
            case Road::FocusIn:
                ::SetFocus(hwnd);
                break;
            case Road::FocusOut:
                ::SetFocus(dialog.item(kPush));
                break;
            }
            // Waits up to 1500 ms for the doom, then pumps 40 ms more, so any use of the button
            // left after the doom runs before the checks.
            WaitFor([&fired] { return fired; }, 1500);
            desktop_input::PumpFor(40);
            armed = false;

            ASSERT_TRUE(fired) << "the road never raised the notice";
            // Every doom ends with the button's window gone, whether destroyed alone, along with
            // the dialog, or with the deleted button.
            EXPECT_FALSE(::IsWindow(hwnd));
            EXPECT_EQ(nullptr, ::GetCapture()) << "the mouse stayed captured";
            if (doom == Doom::DeleteButton) {
                EXPECT_TRUE(deleted_watch::IsDeleted(button));
            } else {
                // The object outlives its window: detached, and still answers.
                ASSERT_FALSE(deleted_watch::IsDeleted(button));
                EXPECT_EQ(nullptr, button->m_hWnd);
                EXPECT_EQ(0, button->IsPushed());
                delete button;
            }
            dialog.onCommand = nullptr;
            // Clears the watch's records before the next run.
            deleted_watch::ForgetAll();
        }
    }
}
} // namespace
