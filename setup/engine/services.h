#pragma once
// Services of the product and of the system: state queries, stop and deletion through the
// Service Control Manager, and the start mode through the system's net.exe and sc.exe.
#include <windows.h>
#include <string>

namespace Quelt {

// Command lines of stopAndDisableService: the tools by full system path, the service name quoted
// (service names may hold blanks, such as "Bonjour Service"). False when the name cannot be quoted
// or the command would not fit its 511-character buffer.
bool netStopCommandLine(const std::wstring& serviceName, std::wstring& commandLine);
bool scDisableCommandLine(const std::wstring& serviceName, std::wstring& commandLine);

// Stops the service ("net stop") and sets its start mode to disabled ("sc config"); the second
// command runs only when the first one could be started.
void stopAndDisableService(const std::wstring& serviceName);

// Current state (SERVICE_STOPPED 1, SERVICE_RUNNING 4 ...) or 0 when it cannot be queried.
DWORD serviceState(const std::wstring& serviceName);
bool serviceExists(const std::wstring& serviceName);
// Sends the stop control and waits: timeoutMs -1 without limit, 0 not at all.
bool stopService(const std::wstring& serviceName, DWORD timeoutMs);
// Marks the service for deletion; a service that does not exist counts as deleted.
bool deleteService(const std::wstring& serviceName);

} // namespace Quelt
