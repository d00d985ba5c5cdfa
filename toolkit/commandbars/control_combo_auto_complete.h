// Shell auto-complete for the edit windows of edit and combo controls. `Attach` turns on the
// shell's suggestions for one edit window; while the box has the focus the object is active: a
// thread call-window-procedure hook watches for the shell's suggestion window, which is made a
// trusted window of the mouse manager so that clicks in it do not close the command-bar popups,
// and the combo is told to close its own list when suggestions appear.
//
// Ownership: the edit or combo control owns the object. Exactly one object per process owns the
// hook (the one whose box has the focus); destruction removes it.
#pragma once

#include <windows.h>

#include "toolkit/base/hook_manager.h"

class CQTKControlComboBoxAutoCompleteWnd : public CQTKHookManagerHookAble
{
public:
    CQTKControlComboBoxAutoCompleteWnd();
    ~CQTKControlComboBoxAutoCompleteWnd() override;

    // Turns shell auto-complete on for the window; SHAutoComplete's result, E_FAIL when the
    // shell's library or the entry is missing. The owner deletes the object on a negative result.
    HRESULT Attach(HWND hwndEdit, DWORD dwFlags);
    // The box got (TRUE) or lost (FALSE) the focus.
    void SetActive(BOOL bActive);
    void HideSuggestions();
    // Page and arrow keys go to a shown suggestion list; TRUE when it took the key.
    BOOL TranslateKey(UINT nChar, LPARAM lParam);

    // The keyboard manager's callback: the wheel goes to a shown suggestion list.
    int OnHookMessage(HWND hWnd, UINT nMessage, WPARAM& wParam, LPARAM& lParam, LRESULT& lResult) override;

    HWND GetSuggestionWindow() const { return m_hwndSuggestions; }
    HWND GetEditWindow() const { return m_hwndEdit; }
    // The object that owns the process's hook, else null.
    static CQTKControlComboBoxAutoCompleteWnd* ActiveWindow();
    static HHOOK ActiveHook();

    // The class name of the shell's suggestion window.
    static const wchar_t* SuggestionWindowClass();

private:
    static LRESULT CALLBACK CallWndProc(int nCode, WPARAM wParam, LPARAM lParam);
    void OnWindowPosChanged(HWND hWnd, const WINDOWPOS* pPos);
    void ForgetSuggestions();

    HWND m_hwndSuggestions = nullptr;
    HWND m_hwndEdit = nullptr;
};
