// The toolbar's keys while it tracks: a toolbar placed in a dialog lets Tab leave it for the
// dialog's next (Shift: previous) tab stop, as the dialog's other controls do.
#include "toolkit/commandbars/tool_bar.h"

namespace
{
bool IsDialogWindow(HWND hWnd)
{
    wchar_t name[16] = {};
    return hWnd && ::GetClassNameW(hWnd, name, 16) && ::lstrcmpW(name, L"#32770") == 0;
}
} // namespace

int CQTKToolBar::OnHookKeyDown(UINT nChar, LPARAM lParam)
{
    const HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    if (nChar == VK_TAB && !DockContext && IsDialogWindow(parent)) {
        const BOOL previous = ::GetKeyState(VK_SHIFT) < 0;
        SetTrackingMode(0, TRUE, FALSE);
        if (HWND next = ::GetNextDlgTabItem(parent, m_hWnd, previous))
            ::SetFocus(next);
        return 1;
    }
    return CQTKCommandBar::OnHookKeyDown(nChar, lParam);
}
