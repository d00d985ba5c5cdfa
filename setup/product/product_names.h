#pragma once
// The product's shared names: program types, programs, services and service pipes. The product's
// own programs use the same names, so both installers carry them as one table.

namespace Quelt {

// Program types.
inline constexpr wchar_t kProgramTypeClient[] = L"Client";
inline constexpr wchar_t kProgramTypeServer[] = L"Server";

// Programs (file names without ".exe").
inline constexpr wchar_t kProgramClient[] = L"Z7Client";
inline constexpr wchar_t kProgramConfTool[] = L"Z7ConfTool";
inline constexpr wchar_t kProgramRemoteSetup[] = L"Z7RemoteSetup";
inline constexpr wchar_t kProgramProblemReporter[] = L"Z7ProblemReporter";
inline constexpr wchar_t kProgramPlayService[] = L"Z7PlayService";
inline constexpr wchar_t kProgramWandlet[] = L"Z7Wandlet";
inline constexpr wchar_t kProgramAdministrationService[] = L"AdministrationService";
inline constexpr wchar_t kProgramMonitoringService[] = L"MonitoringService";
inline constexpr wchar_t kProgramStreamingService[] = L"StreamingService";

// Services.
inline constexpr wchar_t kServiceHdPlayer[] = L"Z7Client.Service.HDPlayer";
inline constexpr wchar_t kServiceBonjour[] = L"Z7Client.Service.Bonjour";
inline constexpr wchar_t kServicePlay[] = L"Z7Client.Service.Play";
inline constexpr wchar_t kServiceAdministration[] = L"Z7Client.Service.Administration";
inline constexpr wchar_t kServiceMonitoring[] = L"Z7Client.Service.Monitoring";
inline constexpr wchar_t kServiceStreaming[] = L"Z7Client.Service.Streaming";

// Environment variables that setup and Uninstall set for every program they start, and that
// leaves the VNC viewer out of the installed package when it holds "True".
inline constexpr wchar_t kOemIdVariable[] = L"Z7Client.E2617D652788A473";
inline constexpr wchar_t kProductTypeVariable[] = L"Z7Client.3DEB7456519697EC";
inline constexpr wchar_t kExcludeViewerVariable[] = L"Z7Client.0776EFBF545305B2";

// The product's programs that the fault-tolerant heap must leave alone: setup adds them to its
// exclusion list, Uninstall takes them out again.
inline constexpr const wchar_t* kFthExcludedPrograms[] = {
    L"Z7Client.exe",      L"Z7ChromiumEF.exe",          L"Z7ConfTool.exe",
    L"Z7RemoteSetup.exe", L"Z7PlayService.exe",         L"Z7HDPservice.exe",
    L"AdministrationService.exe", L"MonitoringService.exe", L"StreamingService.exe"};

// Service pipes (the installers never open them).
inline constexpr wchar_t kPipeServiceManager[] = L"Z7C.Service.Manager.Pipe";
inline constexpr wchar_t kPipeServiceManagerHdp[] = L"\\\\.\\pipe\\Z7C.Service.Manager.Pipe.HDP";
inline constexpr wchar_t kPipeAdministration[] = L"\\\\.\\pipe\\Z7C.Service.Administration";
inline constexpr wchar_t kPipeHdp[] = L"\\\\.\\pipe\\Z7C.Service.HDP";
inline constexpr wchar_t kPipeMonitoring[] = L"\\\\.\\pipe\\Z7C.Service.Monitoring";
inline constexpr wchar_t kPipePlayback[] = L"Z7C.Service.Playback";
inline constexpr wchar_t kPipeStreaming[] = L"\\\\.\\pipe\\Z7C.Service.Streaming";

} // namespace Quelt
