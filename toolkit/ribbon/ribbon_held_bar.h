// Holds a bar of the ribbon (the ribbon itself, or one of its popups) across a call to code the
// library does not own: an owner's notice, a virtual the application overrides, a modal loop.
// The bar stays a whole object to the end of the holder's scope, and IsKept tells afterwards
// whether an owner took it away meanwhile: its manager let it go (or was deleted), the popup
// control that opens it let it go, or its window was destroyed (the bar's RemovalCount). A bar
// taken away stops what it was doing: going on would hook, track or show tips for a bar that is
// on its way out. What the held function does to the bar itself (a copy that takes the source's
// manager, a window it makes) is no removal.
//
// A bar whose last reference went is destroying its window (WM_DESTROY ends its tracking): it is
// not held again, since a reference taken and given back then would start its deletion a second
// time.
#pragma once

#include <windows.h>

#include <optional>

#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/command_bar_manager_reads.h"
#include "toolkit/commandbars/target_reference.h"

class CQTKHeldBar
{
public:
    explicit CQTKHeldBar(CQTKCommandBar* pBar)
        : m_pBar(pBar), m_pManager(pBar->FindCommandBars()), m_nRemovals(pBar->RemovalCount)
    {
        if (pBar->GetRefCount() > 0)
            m_reference.emplace(pBar);
    }
    CQTKHeldBar(const CQTKHeldBar&) = delete;
    CQTKHeldBar& operator=(const CQTKHeldBar&) = delete;

    BOOL IsKept() const
    {
        return m_pBar->RemovalCount == m_nRemovals && (!m_pManager || !QTKIsGoneManager(m_pManager));
    }

private:
    CQTKCommandBar* m_pBar;
    // The manager the bar had: only asked whether it still lives, never followed.
    CQTKCommandBars* m_pManager;
    LONG m_nRemovals;
    std::optional<CQTKTargetReference> m_reference;
};
