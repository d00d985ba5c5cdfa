/*
 * Drives the folder picker without a user. A thread timer started before DoModal looks for a
 * visible window with the test title. On confirm it types a folder into the name box, then it
 * clicks OK or Cancel. Globals carry the answer and the typed path to the timer callback and count
 * its answers.
 */
#include "platform/classlib.h"

#include <gtest/gtest.h>

namespace
{
const wchar_t kPickerTitle[] = L"Pick a test folder";
const int kFileNameBox = 1152;   // the picker's name box
UINT g_answer = IDOK;
WCHAR g_typed[MAX_PATH];
int g_answered = 0;

BOOL CALLBACK findPicker(HWND hWnd, LPARAM found)
{
    WCHAR title[64] = {};
    GetWindowTextW(hWnd, title, 64);
    if (IsWindowVisible(hWnd) && lstrcmpW(title, kPickerTitle) == 0)
    {
        *reinterpret_cast<HWND*>(found) = hWnd;
        // Returning FALSE stops the enumeration at the first match.
        return FALSE;
    }
    return TRUE;
}

// The picker holds other children with the same ids as its buttons (its file list has id 1).
BOOL CALLBACK findButton(HWND hWnd, LPARAM found)
{
    WCHAR className[16] = {};
    GetClassNameW(hWnd, className, 16);
    if (GetDlgCtrlID(hWnd) == (int)g_answer && lstrcmpiW(className, L"Button") == 0)
    {
        *reinterpret_cast<HWND*>(found) = hWnd;
        return FALSE;
    }
    return TRUE;
}

// Plays the user: once the picker is on screen, types a folder and presses OK, or presses Cancel.
void CALLBACK answerPicker(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND picker = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), &findPicker, reinterpret_cast<LPARAM>(&picker));
    if (picker == nullptr)
        return;
    // The timer is killed only once the picker exists, so earlier ticks just retry and g_answered
    // reaches 1 per run.
    KillTimer(nullptr, timer);
    ++g_answered;
    HWND button = nullptr;
    EnumChildWindows(picker, &findButton, reinterpret_cast<LPARAM>(&button));
    if (g_answer == IDOK)
        SetDlgItemTextW(picker, kFileNameBox, g_typed);
    SendMessageW(button, BM_CLICK, 0, 0);
}

INT_PTR runPicker(CFolderPickerDialog& picker, UINT answer)
{
    g_answer = answer;
    g_answered = 0;
    // A windowless thread timer, whose callback runs from the picker's own modal loop while
    // DoModal blocks.
    UINT_PTR timer = SetTimer(nullptr, 0, 100, &answerPicker);
    INT_PTR result = picker.DoModal();
    KillTimer(nullptr, timer);
    return result;
}
}

TEST(FolderPicker, ConfirmingReturnsThePickedFolderAndCancellingNothing)
{
    WCHAR windows[MAX_PATH] = {};
    ASSERT_GT(GetWindowsDirectoryW(windows, MAX_PATH), 0u);
    // The system directory is typed in. It differs from the starting Windows directory, so the
    // result shows the typed path was taken.
    ASSERT_GT(GetSystemDirectoryW(g_typed, MAX_PATH), 0u);

    CFolderPickerDialog confirm(windows);
    confirm.m_ofn.lpstrTitle = kPickerTitle;
    EXPECT_EQ(runPicker(confirm, IDOK), IDOK);
    EXPECT_EQ(g_answered, 1);
    EXPECT_EQ(confirm.GetPathName().CompareNoCase(g_typed), 0) << confirm.GetPathName().GetString();

    CFolderPickerDialog cancel(windows);
    cancel.m_ofn.lpstrTitle = kPickerTitle;
    EXPECT_EQ(runPicker(cancel, IDCANCEL), IDCANCEL);
    EXPECT_EQ(g_answered, 1);
    EXPECT_TRUE(cancel.GetPathName().IsEmpty());
}
