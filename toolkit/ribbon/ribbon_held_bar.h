// Holds a bar of the ribbon (the ribbon itself, or one of its popups) across a call to code the
// library does not own: an owner's notice, a virtual the application overrides, a modal loop.
// The bar stays a whole object to the end of the holder's scope, and the holder remembers where
// the bar stood (its manager and its window): IsKept tells afterwards whether the owner left it
// there. A bar its manager let go of, or whose window went, stops what it was doing: going on would
// hook, track or show tips for a bar that is on its way out, from a manager that no longer knows it.
//
// A bar whose last reference went is destroying its window (WM_DESTROY ends its tracking): it is
// not held again, since a reference taken and given back then would start its deletion a second
// time.
#pragma once

#include <windows.h>

#include <optional>

#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/target_reference.h"

class CQTKHeldBar
{
public:
    explicit CQTKHeldBar(CQTKCommandBar* pBar)
        : m_pBar(pBar), m_pManager(pBar->FindCommandBars()), m_hWnd(pBar->GetSafeHwnd())
    {
        if (pBar->GetRefCount() > 0)
            m_reference.emplace(pBar);
    }
    CQTKHeldBar(const CQTKHeldBar&) = delete;
    CQTKHeldBar& operator=(const CQTKHeldBar&) = delete;

    BOOL IsKept() const { return m_pBar->FindCommandBars() == m_pManager && m_pBar->GetSafeHwnd() == m_hWnd; }

private:
    CQTKCommandBar* m_pBar;
    CQTKCommandBars* m_pManager;
    HWND m_hWnd;
    std::optional<CQTKTargetReference> m_reference;
};
