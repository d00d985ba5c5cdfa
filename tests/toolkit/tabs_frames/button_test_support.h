#pragma once
// A modeless dialog with one real "BUTTON" window of each kind, each subclassed by a CQTKButton,
// that records the WM_COMMAND notifications of its buttons; rendering of a button through
// WM_PRINTCLIENT into a 32-bit DIB; bounded waits for what arrives through the message queue; and
// the state colours of the fixture pictures.
#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "toolkit/tabs_frames/button.h"

enum ButtonDialogId : WORD
{
    kPush = 100,
    kDefault,
    kCheck,        // auto check box
    kThreeState,   // auto 3-state check box
    kRadio,        // auto radio button
    kGroup,
    kOwnerDraw,
    kPushLike,     // auto check box with BS_PUSHLIKE
    kPlainCheck,   // BS_CHECKBOX
};

class ButtonDialog
{
public:
    struct Command
    {
        WORD id, code;
        HWND from;
    };

    // The buttons get the theme of the id (8: the classic look without the visual style).
    explicit ButtonDialog(int themeId = 8);
    ~ButtonDialog();
    ButtonDialog(const ButtonDialog&) = delete;
    ButtonDialog& operator=(const ButtonDialog&) = delete;

    HWND hwnd() const { return m_dialog; }
    HWND item(WORD id) const { return ::GetDlgItem(m_dialog, id); }
    CQTKButton& button(WORD id) { return *m_buttons.at(id); }
    // Notifications of one code from one button.
    int Count(WORD id, WORD code) const;

    std::vector<Command> commands;
    // Runs inside the dialog's WM_COMMAND handling, after recording.
    std::function<void(const Command&)> onCommand;
    // Answer of WM_CTLCOLORBTN; null leaves it to the dialog's default.
    HBRUSH ctlColorBrush = nullptr;

private:
    static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_dialog = nullptr;
    std::map<WORD, std::unique_ptr<CQTKButton>> m_buttons;
};

// Paints the button with WM_PRINTCLIENT (PRF_CLIENT) into a canvas of its client size that was
// filled with `fill`; `answer` receives the message's result.
std::unique_ptr<DibCanvas> PrintButton(HWND button, COLORREF fill = RGB(1, 2, 3), LRESULT* answer = nullptr);
// Whether two canvases of one size hold the same pixels.
bool SamePixels(const DibCanvas& a, const DibCanvas& b);

// Runs the thread's messages until the condition holds or the time is up (qemu makes everything
// slow, so no fixed sleeps).
bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs = 5000);

// State colours of the fixture pictures (see fixtures/make_button_fixtures.py).
inline COLORREF FixturePushState(int i) { return RGB(40 + 40 * i, 200, 10); }
inline COLORREF FixtureCheckState(int i) { return RGB(10, 10 + 20 * i, 150); }
inline COLORREF FixtureRadioState(int i) { return RGB(150, 10, 10 + 20 * i); }

// Chooses the fixture style ini for the scope, and leaves none loaded afterwards.
class FixtureStyle
{
public:
    FixtureStyle();
    ~FixtureStyle();
    bool loaded() const { return m_loaded; }

private:
    bool m_loaded = false;
};

// Connects the test executable's SVG symbols to the primitive drawer (once per process).
void UseTestSymbols();
