// Commands, tabs and separators of the backstage menu, and the tips a tab hands to its page.
#include "toolkit/ribbon/ribbon_backstage_items.h"

#include "platform/window.h"
#include "toolkit/base/registrations.h"
#include "toolkit/ribbon/ribbon_backstage_button.h"

QTK_IMPLEMENT_SERIAL(CQTKRibbonBackstageCommand, CQTKControl, QTK_SERIAL_SCHEMA)
QTK_IMPLEMENT_SERIAL(CQTKRibbonBackstageMenuSeparator, CQTKControl, QTK_SERIAL_SCHEMA)
QTK_IMPLEMENT_SERIAL(CQTKRibbonBackstageTab, CQTKControl, QTK_SERIAL_SCHEMA)

namespace
{
// Only windows of our own button class take page tips; other children of a page never see the
// tip messages, whose numbers may mean something else to them.
BOOL IsBackstageButtonWindow(HWND hWnd)
{
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    return pWnd && pWnd->IsKindOf(RUNTIME_CLASS(CQTKRibbonBackstageButton));
}
}  // namespace

CQTKRibbonBackstageCommand::CQTKRibbonBackstageCommand() = default;

CQTKControl* CQTKRibbonBackstageCommand::Clone(BOOL bRecursive)
{
    CQTKRibbonBackstageCommand* pClone = new CQTKRibbonBackstageCommand();
    pClone->Copy(this, bRecursive);
    return pClone;
}

CQTKRibbonBackstageMenuSeparator::CQTKRibbonBackstageMenuSeparator()
{
    Flags |= qtkFlagNoFocus;
}

CQTKControl* CQTKRibbonBackstageMenuSeparator::Clone(BOOL bRecursive)
{
    CQTKRibbonBackstageMenuSeparator* pClone = new CQTKRibbonBackstageMenuSeparator();
    pClone->Copy(this, bRecursive);
    return pClone;
}

CQTKRibbonBackstageTab::CQTKRibbonBackstageTab() : m_hwndPage(nullptr), m_nMinimumPageWidth(0), m_nMinimumPageHeight(0) {}

CQTKRibbonBackstageTab::~CQTKRibbonBackstageTab() = default;

CQTKControl* CQTKRibbonBackstageTab::Clone(BOOL bRecursive)
{
    CQTKRibbonBackstageTab* pClone = new CQTKRibbonBackstageTab();
    pClone->Copy(this, bRecursive);
    return pClone;
}

void CQTKRibbonBackstageTab::Copy(CQTKControl* pSource, BOOL bRecursive)
{
    CQTKControl::Copy(pSource, bRecursive);
    // The page stays the application's: a copy shows the same window. The tips are handed out
    // anew whenever the view opens, so they are not copied.
    if (CQTKRibbonBackstageTab* pTab = DYNAMIC_DOWNCAST(CQTKRibbonBackstageTab, pSource)) {
        m_hwndPage = pTab->m_hwndPage;
        m_nMinimumPageWidth = pTab->m_nMinimumPageWidth;
        m_nMinimumPageHeight = pTab->m_nMinimumPageHeight;
    }
}

HWND CQTKRibbonBackstageTab::GetLivePageWindow() const
{
    return (m_hwndPage && ::IsWindow(m_hwndPage)) ? m_hwndPage : nullptr;
}

CWnd* CQTKRibbonBackstageTab::GetControlWindow() const
{
    const HWND hPage = GetLivePageWindow();
    return hPage ? CWnd::FromHandle(hPage) : nullptr;
}

void CQTKRibbonBackstageTab::AssignPageKeyboardTips()
{
    m_arrPageTips.RemoveAll();
    m_arrPageTipWindows.RemoveAll();
    const HWND hPage = GetLivePageWindow();
    if (!hPage)
        return;
    int n = 0;
    for (HWND hChild = ::GetWindow(hPage, GW_CHILD); hChild; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        if (!IsBackstageButtonWindow(hChild))
            continue;
        // Only the first digit of the number: from the tenth button on the digits come round again.
        wchar_t text[16];
        _snwprintf(text, 16, L"%d", n++);
        text[15] = 0;
        const wchar_t tip = text[0];
        m_arrPageTips.Add(tip);
        m_arrPageTipWindows.Add(hChild);
        ::SendMessageW(hChild, WM_QTK_BACKSTAGE_SETKEYTIP, (WPARAM)tip, 0);
    }
}

int CQTKRibbonBackstageTab::GetPageKeyboardTipCount() const
{
    return (int)m_arrPageTips.GetSize();
}

wchar_t CQTKRibbonBackstageTab::GetPageKeyboardTip(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_arrPageTips.GetSize())
        return 0;
    return m_arrPageTips[nIndex];
}

int CQTKRibbonBackstageTab::ShowPageKeyboardTips(BOOL bShow)
{
    // A button is the application's page's, and its answer may assign the tips again or take this
    // tab away: the buttons are told from a copy of the list, and nothing of the tab is read after.
    CArray<HWND, HWND> buttons;
    buttons.Copy(m_arrPageTipWindows);
    const int count = (int)buttons.GetSize();
    for (int i = 0; i < count; ++i) {
        const HWND hButton = buttons[i];
        if (!hButton || !::IsWindow(hButton))
            continue;
        ::SendMessageW(hButton, WM_QTK_BACKSTAGE_SHOWKEYTIP, bShow ? 1 : 0, 0);
        ::RedrawWindow(hButton, nullptr, nullptr, RDW_INVALIDATE);
    }
    return count;
}

void CQTKRibbonBackstageTab::ClickPageButton(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_arrPageTipWindows.GetSize())
        return;
    if (const HWND hButton = m_arrPageTipWindows[nIndex])
        ::PostMessageW(hButton, BM_CLICK, 0, 0);
}
