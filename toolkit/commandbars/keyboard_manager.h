// The per-thread keyboard manager: while tracking bars or focused edit controls are registered as
// clients, a thread keyboard hook hands them key presses (newest client first) before the focused
// window sees them (the thread's mouse manager hands them wheel turns the same way), and a
// call-window-procedure hook closes the popups when the application loses activation. One exists
// per UI thread, made on first use and deleted when the thread ends.
#pragma once

#include <windows.h>

#include <list>

#include "platform/thread_local.h"

class CQTKHookManagerHookAble;

class CQTKKeyboardManager : public CNoTrackObject
{
public:
    CQTKKeyboardManager();
    ~CQTKKeyboardManager() override;

    void HookTarget(CQTKHookManagerHookAble* pClient);
    void UnhookTarget(CQTKHookManagerHookAble* pClient);
    // TRUE when the key must be eaten.
    BOOL ProcessKeyboardHooks(UINT message, WPARAM wParam, LPARAM lParam);
    // Offers a wheel turn (WM_MOUSEWHEEL's wParam and lParam) to the clients as keys are offered;
    // TRUE when a client took it. A turn no client wants goes on to the window.
    BOOL ProcessMouseWheel(WPARAM wParam, LPARAM lParam);

    BOOL HasClients() const { return !m_clients.empty(); }
    HHOOK KeyboardHook() const { return m_hKeyboardHook; }
    HHOOK CallWndProcHook() const { return m_hCallWndProcHook; }
    // Managers alive in the process, one per UI thread that asked; for leak checks.
    static LONG LiveCount();

private:
    static LRESULT CALLBACK KeyboardProc(int nCode, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK CallWndProc(int nCode, WPARAM wParam, LPARAM lParam);
    void RemoveHooks();
    // Asks the clients, newest first: 1 a client took the message, 2 a client let it through,
    // 0 no client wanted it.
    int OfferToClients(UINT message, WPARAM wParam, LPARAM lParam);

    HHOOK m_hKeyboardHook = nullptr;
    HHOOK m_hCallWndProcHook = nullptr;
    std::list<CQTKHookManagerHookAble*> m_clients;   // oldest first
};

// The calling thread's keyboard manager, made on first use.
CQTKKeyboardManager* QTKThreadKeyboardManager();
// The calling thread's keyboard manager, or null when the thread has none yet.
CQTKKeyboardManager* QTKThreadKeyboardManagerIfAny();

// Mnemonics: the index of the first ampersand not doubled (a single one at the end counts), or -1.
int FindMnemonicIndex(const wchar_t* text);
// TRUE when the key types the mnemonic character in any installed keyboard layout.
BOOL IsMnemonicKeyMatch(wchar_t ch, UINT nVirtKey);
// The upper-cased virtual key with which the first installed layout that has the character types
// it; 0 when no layout has it.
UINT IsMnemonicCharInLayouts(wchar_t ch);

// The keyboard-layout calls the mnemonic match makes; tests replace them to stand for layouts the
// machine does not have.
struct QTKKeyboardLayoutApi
{
    int (WINAPI* GetKeyboardLayoutList)(int, HKL*);
    int (WINAPI* ToUnicodeEx)(UINT, UINT, const BYTE*, LPWSTR, int, UINT, HKL);
    SHORT (WINAPI* VkKeyScanExW)(WCHAR, HKL);
};
QTKKeyboardLayoutApi& QTKKeyboardLayouts();
