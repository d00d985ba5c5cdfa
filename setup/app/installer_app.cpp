/*
 * Keeps a counted wait cursor behind an SRW lock so that dialogs' worker threads can switch it on
 * and off through the application. waitCursorShown reads the shown flag under the shared lock.
 */
#include "setup/app/installer_app.h"

#include "platform/exceptions.h"

namespace Quelt {

InstallerApp::InstallerApp() : CWinApp(nullptr)
{
    m_waitCursor = ::LoadCursorW(nullptr, IDC_APPSTARTING);
}

bool InstallerApp::waitCursorShown()
{
    AcquireSRWLockShared(&m_waitCursorLock);
    bool shown = m_waitCursorShown;
    ReleaseSRWLockShared(&m_waitCursorLock);
    return shown;
}

void InstallerApp::DoWaitCursor(int nCode)
{
    if ((nCode != 1 && nCode != -1 && nCode != 0) || !m_waitCursor)
        AfxThrowInvalidArgException();
    AcquireSRWLockExclusive(&m_waitCursorLock);
    m_nWaitCursorCount += nCode;
    // The cursor is restored at zero, and an extra hide is clamped: -1 at count 0 leaves the count
    // at 0.
    if (m_nWaitCursorCount <= 0) {
        m_nWaitCursorCount = 0;
        m_waitCursorShown = false;
        ::SetCursor(m_hcurWaitCursorRestore);
    } else {
        m_waitCursorShown = true;
        HCURSOR previous = ::SetCursor(m_waitCursor);
        // Only the first show saves the cursor to restore.
        if (nCode > 0 && m_nWaitCursorCount == 1)
            m_hcurWaitCursorRestore = previous;
    }
    ReleaseSRWLockExclusive(&m_waitCursorLock);
}

} // namespace Quelt
