/*
 * Runs the shutdown that comes before the removal on its own thread. start stores the listener and
 * runs the thread, threadMain does the work, and didTerminate reports to the listener afterwards.
 * The work goes in a fixed order: a registered broadcast carrying the edition's OEM id and product
 * type, the client's own stop command, a wait for each product program by process name, and then a
 * stop request to each extra service that exists.
 */
#include "uninstall/service_stopper.h"

#include <cstdio>

#include "setup/product/edition.h"
#include "setup/engine/processes.h"
#include "setup/product/product_registry.h"
#include "setup/engine/services.h"
#include "setup/engine/user_tokens.h"
#include "uninstall/uninstall_options.h"

namespace Quelt {

namespace {
const wchar_t* const kProductPrograms[] = {L"Z7Client", L"Z7ProblemReporter", L"AdministrationService",
                                           L"MonitoringService", L"StreamingService"};
const wchar_t* const kExtraServices[] = {L"Z7Client.Service.HDPlayer", L"Bonjour Service"};
} // namespace

ServiceStopper::ServiceStopper() : Z7Thread(Z7String(L"ServiceStopper")) {}

ServiceStopper::~ServiceStopper()
{
    // The listener is told from the end step; this object must outlive that step.
    waitUntilFinished();
}

void ServiceStopper::start(ServiceStopperListener* listener)
{
    listener_ = listener;
    run(false);
}

Z7String clientStopCommand(const Z7String& clientFolder, const wchar_t* stopArgument)
{
    wchar_t buffer[260];
    int n = _snwprintf(buffer, 260, L"\"%s\\%s.exe\" %s", clientFolder.c_str(), L"Z7Client", stopArgument);
    // A negative count means the text did not fit. A count of exactly 260 leaves no terminator.
    // Both give the empty command rather than a cut-off path.
    if (n < 0 || n >= 260)
        return Z7String();
    return Z7String(buffer);
}

void ServiceStopper::threadMain()
{
    const UninstallOptions& options = uninstallOptions();
    Z7String clientFolder(options.installRoot);
    clientFolder.append(L"\\Client");

    AppReg::PARVO installed(true);
    const wchar_t* stopArgument = clientStopArgument(installed.versionCodeInParentheses().str());

    uint32_t message = AppEnv::BcmZ7ClientUninstall::instance().registerMessage();
    // A message id of 0 is treated as no message, and nothing is broadcast.
    if (message != 0)
        PostMessageW(HWND_BROADCAST, message, static_cast<WPARAM>(currentEdition.oemId),
                     static_cast<LPARAM>(currentEdition.productType));

    // The client lies where every user may change it: its stop command runs with the shell's
    // token, or not at all (the waits below end the programs in any case).
    Z7String command = clientStopCommand(clientFolder, stopArgument);
    if (!command.isEmpty())
        runProcessWithShellToken(command.c_str(), clientFolder.c_str(), SW_SHOW, kWaitForExit, nullptr);

    for (const wchar_t* program : kProductPrograms) {
        wchar_t processName[260];
        _snwprintf(processName, 260, L"%s.exe", program);
        // The last slot is zeroed because _snwprintf leaves no terminator when the name fills the
        // buffer.
        processName[259] = 0;
        waitForProcessToEnd(processName, 500, 1200, 500);
    }

    for (const wchar_t* service : kExtraServices) {
        if (serviceExists(service))
            stopService(service, 0);
    }
}

void ServiceStopper::didTerminate()
{
    if (listener_)
        listener_->onServiceStopperFinished();
}

} // namespace Quelt
