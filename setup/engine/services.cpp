#include "setup/engine/services.h"

#include "setup/engine/command_lines.h"
#include "setup/engine/processes.h"

namespace Quelt {

namespace {

const size_t kServiceCommandChars = 511;

class ScHandle {
public:
    explicit ScHandle(SC_HANDLE handle = nullptr) : handle_(handle) {}
    ~ScHandle()
    {
        if (handle_)
            CloseServiceHandle(handle_);
    }
    ScHandle(const ScHandle&) = delete;
    ScHandle& operator=(const ScHandle&) = delete;
    SC_HANDLE get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

private:
    SC_HANDLE handle_;
};

bool toolCommandLine(const wchar_t* tool, const std::wstring& arguments, std::wstring& commandLine)
{
    std::wstring path, line;
    if (!systemToolPath(tool, path) || !buildCommandLine(path, arguments, line) || line.size() > kServiceCommandChars)
        return false;
    commandLine.swap(line);
    return true;
}

} // namespace

bool netStopCommandLine(const std::wstring& serviceName, std::wstring& commandLine)
{
    std::wstring quoted;
    return !serviceName.empty() && quoteArgument(serviceName, quoted) &&
           toolCommandLine(L"net.exe", L"stop " + quoted + L" /y", commandLine);
}

bool scDisableCommandLine(const std::wstring& serviceName, std::wstring& commandLine)
{
    std::wstring quoted;
    return !serviceName.empty() && quoteArgument(serviceName, quoted) &&
           toolCommandLine(L"sc.exe", L"config " + quoted + L" start= disabled", commandLine);
}

void stopAndDisableService(const std::wstring& serviceName)
{
    std::wstring netStop, scDisable;
    if (!netStopCommandLine(serviceName, netStop) || !scDisableCommandLine(serviceName, scDisable))
        return;
    if (runProcess(netStop.c_str(), nullptr, SW_SHOW, kWaitForExit, INFINITE, nullptr) != 0)
        return;
    runProcess(scDisable.c_str(), nullptr, SW_SHOW, kWaitForExit, INFINITE, nullptr);
}

DWORD serviceState(const std::wstring& serviceName)
{
    ScHandle manager(OpenSCManagerW(nullptr, nullptr, GENERIC_READ));
    if (!manager)
        return 0;
    ScHandle service(OpenServiceW(manager.get(), serviceName.c_str(), GENERIC_READ));
    SERVICE_STATUS status = {};
    if (!service || !QueryServiceStatus(service.get(), &status))
        return 0;
    return status.dwCurrentState;
}

bool serviceExists(const std::wstring& serviceName)
{
    ScHandle manager(OpenSCManagerW(nullptr, nullptr, GENERIC_READ));
    if (!manager)
        return false;
    ScHandle service(OpenServiceW(manager.get(), serviceName.c_str(), GENERIC_READ));
    return static_cast<bool>(service);
}

bool stopService(const std::wstring& serviceName, DWORD timeoutMs)
{
    ScHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
    if (!manager)
        return false;
    ScHandle service(OpenServiceW(manager.get(), serviceName.c_str(), SERVICE_ALL_ACCESS));
    if (!service)
        return false;
    SERVICE_STATUS status = {};
    if (!QueryServiceStatus(service.get(), &status))
        return false;
    if (status.dwCurrentState == SERVICE_STOPPED)
        return true;
    if (!ControlService(service.get(), SERVICE_CONTROL_STOP, &status))
        return false;
    if (timeoutMs == 0)
        return true;
    const ULONGLONG sent = GetTickCount64();
    for (;;) {
        if (!QueryServiceStatus(service.get(), &status))
            return false;
        if (status.dwCurrentState == SERVICE_STOPPED)
            return true;
        if (timeoutMs != INFINITE && GetTickCount64() - sent >= timeoutMs)
            return false;
        Sleep(10);
    }
}

bool deleteService(const std::wstring& serviceName)
{
    ScHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
    if (!manager)
        return false;
    ScHandle service(OpenServiceW(manager.get(), serviceName.c_str(), SERVICE_ALL_ACCESS));
    if (!service)
        return true;
    return DeleteService(service.get()) != FALSE;
}

} // namespace Quelt
