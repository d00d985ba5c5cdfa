// The three kinds of controls of a backstage menu: commands, which close the backstage and then
// execute; tabs, which show a page window right of the menu; and separators. A tab also keeps the
// keyboard tips it handed to the backstage buttons of its page.
//
// Ownership: a tab does not own its page window; the application creates and destroys it. The tip
// windows are the page's buttons, not owned either.
#pragma once

#include <windows.h>

#include "platform/collections.h"
#include "toolkit/commandbars/control.h"

// Sent to the owner by a backstage view when a tab became the active one.
const UINT QTK_BACKSTAGE_TAB_ACTIVATED = 0x1100;

class CQTKRibbonBackstageCommand : public CQTKControl
{
    DECLARE_DYNCREATE(CQTKRibbonBackstageCommand)
public:
    CQTKRibbonBackstageCommand();
    CQTKControl* Clone(BOOL bRecursive = FALSE) override;
};

// Skipped by keyboard navigation; takes room in the menu only when the paint manager gives
// separators a height.
class CQTKRibbonBackstageMenuSeparator : public CQTKControl
{
    DECLARE_DYNCREATE(CQTKRibbonBackstageMenuSeparator)
public:
    CQTKRibbonBackstageMenuSeparator();
    CQTKControl* Clone(BOOL bRecursive = FALSE) override;
};

class CQTKRibbonBackstageTab : public CQTKControl
{
    DECLARE_DYNCREATE(CQTKRibbonBackstageTab)
public:
    CQTKRibbonBackstageTab();
    ~CQTKRibbonBackstageTab() override;
    CQTKControl* Clone(BOOL bRecursive = FALSE) override;

    // The class-library object of the page window (a temporary one when the page has none);
    // null without a live page.
    CWnd* GetControlWindow() const;
    // Hands "0", "1", ... to the page's backstage buttons in Z-order (the digits repeat from the
    // tenth button) and remembers them.
    void AssignPageKeyboardTips();
    int GetPageKeyboardTipCount() const;
    // 0 outside the range.
    wchar_t GetPageKeyboardTip(int nIndex) const;
    // Shows or hides the tips on every page button; answers their count.
    int ShowPageKeyboardTips(BOOL bShow);
    // Posts a click to the page button at the index.
    void ClickPageButton(int nIndex);

    void SetPageWindow(HWND hWnd) { m_hwndPage = hWnd; }
    HWND GetPageWindow() const { return m_hwndPage; }
    // The page window when it still exists; null otherwise.
    HWND GetLivePageWindow() const;
    void SetMinimumPageSize(int cx, int cy)
    {
        m_nMinimumPageWidth = cx;
        m_nMinimumPageHeight = cy;
    }
    int GetMinimumPageWidth() const { return m_nMinimumPageWidth; }
    int GetMinimumPageHeight() const { return m_nMinimumPageHeight; }

    void Copy(CQTKControl* pSource, BOOL bRecursive = FALSE) override;

    HWND m_hwndPage;
    int m_nMinimumPageWidth;
    int m_nMinimumPageHeight;
    CArray<wchar_t, wchar_t> m_arrPageTips;
    CArray<HWND, HWND> m_arrPageTipWindows;
};
