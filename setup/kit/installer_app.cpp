#include "setup/kit/installer_app.h"

#include <commctrl.h>
#include <locale>

#include "Z7Foundation/Z7Lock.h"
#include "Z7Foundation/Z7String.h"
#include "platform/exceptions.h"
#include "platform/system_library.h"
#include "toolkit/base/application.h"
#include "toolkit/images/svg_image.h"

namespace Quelt {

namespace {

// timeBeginPeriod and timeEndPeriod live in winmm, bound at first use from System32.
using TimePeriodFn = UINT(WINAPI*)(UINT);
TimePeriodFn timePeriodFunction(const char* name)
{
    HMODULE winmm = LoadSystemLibrary(L"winmm.dll");
    return winmm ? reinterpret_cast<TimePeriodFn>(reinterpret_cast<void*>(GetProcAddress(winmm, name))) : nullptr;
}

} // namespace

InstallerApp::InstallerApp() : CWinApp(nullptr)
{
    m_waitCursor = ::LoadCursorW(nullptr, IDC_APPSTARTING);
    if (TimePeriodFn begin = timePeriodFunction("timeBeginPeriod"))
        m_timerPeriodRaised = begin(1) == TIMERR_NOERROR;
}

InstallerApp::~InstallerApp()
{
    if (m_timerPeriodRaised) {
        if (TimePeriodFn end = timePeriodFunction("timeEndPeriod"))
            end(1);
    }
}

void InstallerApp::startProcessServices()
{
    {
        // The user's code page for narrow text, in Z7String and in the run time alike.
        Z7RecursiveMutexHolder lock(Z7String::conversionMutex());
        const std::locale userLocale = Z7String::userDefaultLocale();
        Z7String::setConversionLocale(userLocale);
        std::locale::global(userLocale);
    }
    StartApplicationServices(0);
    // The base library's symbol drawer cannot reach the image library by itself: without this
    // its vector symbols (drop-down arrows, check marks) never load.
    QTKUseSvgSymbolImages();
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    CWinApp::InitInstance();
    AfxEnableControlContainer();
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
    if (m_nWaitCursorCount <= 0) {
        m_nWaitCursorCount = 0;
        m_waitCursorShown = false;
        ::SetCursor(m_hcurWaitCursorRestore);
    } else {
        m_waitCursorShown = true;
        HCURSOR previous = ::SetCursor(m_waitCursor);
        if (nCode > 0 && m_nWaitCursorCount == 1)
            m_hcurWaitCursorRestore = previous;
    }
    ReleaseSRWLockExclusive(&m_waitCursorLock);
}

} // namespace Quelt
