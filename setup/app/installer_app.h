#pragma once
// What the application objects of setup and Uninstall share: the wait cursor that their
// dialogs' worker threads switch on and off through the application.
#include <windows.h>

#include "platform/winapp.h"

namespace Quelt {

class InstallerApp : public CWinApp {
public:
    // Counts nested requests (1 show, -1 hide, 0 refresh); any other code is refused.
    void DoWaitCursor(int nCode) override;
    bool waitCursorShown();

protected:
    InstallerApp();

private:
    HCURSOR m_waitCursor = nullptr;
    SRWLOCK m_waitCursorLock = SRWLOCK_INIT;
    bool m_waitCursorShown = false;
};

} // namespace Quelt
