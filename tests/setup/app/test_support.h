#pragma once
// Helpers that drive the real modal windows of the dialog kit from a thread timer while their
// modal loop runs on the test's own thread.
#include <windows.h>

#include <functional>
#include <string>

#include "setup/product/ui_language.h"

namespace setup_app_test {

// Runs the step every interval on this thread (inside any modal loop) until it answers true.
// The script stops when the object goes away.
class ModalScript {
public:
    ModalScript(std::function<bool()> step, UINT intervalMs = 30);
    ~ModalScript();
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;
    bool finished() const;
};

// The visible dialog of this thread that has a control of that id; null when there is none.
HWND findDialogWithItem(int itemId);
std::wstring windowText(HWND window);
// Rectangle of a child in its parent's client coordinates.
RECT childRect(HWND parent, int id);
// Clicks a button as the user would (through the button, so the owner gets the click).
void clickButton(HWND dialog, int id);

// Switches the Arabic interface and right-to-left reading on for one test.
class ArabicInterface {
public:
    ArabicInterface() : saved_(Quelt::UiLanguage::index())
    {
        Quelt::UiLanguage::setIndex(Quelt::kUiLanguageArabic);
        Quelt::UiStrings::selectLanguage(Quelt::kUiLanguageArabic);
        Quelt::RtlReading::instance().set(true);
    }
    ~ArabicInterface()
    {
        Quelt::RtlReading::instance().set(false);
        Quelt::UiLanguage::setIndex(saved_);
        Quelt::UiStrings::selectLanguage(saved_);
    }
    ArabicInterface(const ArabicInterface&) = delete;
    ArabicInterface& operator=(const ArabicInterface&) = delete;

private:
    int saved_;
};

} // namespace setup_app_test
