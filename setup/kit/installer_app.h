#pragma once
// What the application objects of setup and Uninstall share: the 1 ms timer period for their
// lifetime, the first steps of InitInstance, and the wait cursor that their dialogs' worker
// threads switch on and off through the application.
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
    ~InstallerApp() override;

    // The user's code page for narrow text, the toolkit's services with its vector symbols, the
    // common controls and the class library's own start, in this order.
    void startProcessServices();

private:
    HCURSOR m_waitCursor = nullptr;
    SRWLOCK m_waitCursorLock = SRWLOCK_INIT;
    bool m_waitCursorShown = false;
    bool m_timerPeriodRaised = false;
};

} // namespace Quelt
