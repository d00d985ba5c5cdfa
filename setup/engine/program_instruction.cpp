/*
 * Describes the Vyx product's programs for the installer and stops them. clientPrograms and
 * serverPrograms fill a ProgramMap from relative program paths to firewall-rule or service names,
 * and the OEM code decides which extra client entries are added. clientFolder and serverFolder
 * build the program folders from the install root, so setInstallRoot must be called before them or
 * before stopAll. stopAll broadcasts a registered message and runs the stop commands of the client
 * and configuration tool in every active session. It then polls each program and service by
 * executable name and ends by force any that outlast their poll limit.
 */
#include "setup/engine/program_instruction.h"

#include "setup/engine/command_lines.h"
#include "setup/engine/processes.h"
#include "setup/product/product_names.h"
#include "setup/product/product_registry.h"
#include "utility/gr1/paths.h"

namespace Quelt {

std::shared_ptr<ProgramInstructionVyx> sharedProgramInstruction;

namespace {

// OEM codes whose client carries the play service and the re-identification clients.
bool hasPlayService(int32_t oemId)
{
    switch (oemId) {
    case 41: case 42: case 47: case 52: case 54: case 1012: case 1022:
        return true;
    default:
        return false;
    }
}

// Overwrites any earlier value for the key, so a later put of the same program path replaces the
// first.
void put(ProgramMap& map, const Z7String& key, const wchar_t* value)
{
    map[key] = Z7String(value);
}

// A relative path keeps its folders: "service\\mDNSResponder" becomes
// "service\\mDNSResponder.exe", and that is the name matched when polling.
Z7String exeName(const wchar_t* program)
{
    Z7String name(program);
    name.append(exeSuffix());
    return name;
}

// Polls of stop-all before a program is ended by force.
constexpr int kClientPolls = 1200;      // 300 s
constexpr int kConfToolPolls = 240;     // 60 s
// At 250 ms a poll, 1200 polls give the client 300 s and 240 give the configuration tool 60 s. The
// 5 service polls allow about 1.25 s before termination, because services get no stop command.
constexpr int kServicePolls = 5;
constexpr DWORD kPollIntervalMs = 250;
constexpr DWORD kTerminateWaitMs = 1000;

} // namespace

ProgramInstruction::~ProgramInstruction() = default;

// The base does nothing, so a product without its own stopAll leaves its running programs alone.
void ProgramInstruction::stopAll() {}

// A function-local static is built once on first use, which avoids initialization-order problems
// between translation units.
const Z7String& pathSeparator()
{
    static const Z7String separator(L"\\");
    return separator;
}

const Z7String& exeSuffix()
{
    static const Z7String suffix(L".exe");
    return suffix;
}

ProgramInstructionVyx::ProgramInstructionVyx(int32_t oemId) : oemId_(oemId) {}

int32_t ProgramInstructionVyx::programTypes() const
{
    return 4096;
}

void ProgramInstructionVyx::clientPrograms(ProgramMap& map) const
{
    put(map, Z7String(kProgramClient), L"Z7Client");
    put(map, Z7String(kProgramConfTool), L"Z7Client.ConfigurationTool");
    put(map, Z7String(kProgramRemoteSetup), L"Z7Client.RemoteSetup");
    put(map, Z7String(kProgramProblemReporter), L"Z7Client.ProblemReporter");
    put(map, Z7String(L"service\\Z7HDPservice"), kServiceHdPlayer);
    put(map, Z7String(L"service\\mDNSResponder"), kServiceBonjour);
    // Only the OEM codes that hasPlayService accepts add the play service and both
    // re-identification clients. For example, 41 adds three entries and 43 adds none.
    if (hasPlayService(oemId_)) {
        put(map, Z7String(kProgramPlayService), kServicePlay);
        put(map, Z7String(L"extern\\Kolvane\\Kolvane_beClient"), L"Z7Client.ReID.beClient");
        put(map, Z7String(L"extern\\Kolvane\\reid_becSub"), L"Z7Client.ReID.beClientSub");
    }
    // Code 52 also passes hasPlayService, so it gets the play-service entries as well as the
    // Wandlet client.
    if (oemId_ == 52)
        put(map, Z7String(kProgramWandlet), L"Z7Client.Wandlet.Vyx");
}

void ProgramInstructionVyx::serverPrograms(ProgramMap& map) const
{
    put(map, Z7String(kProgramAdministrationService), kServiceAdministration);
    put(map, Z7String(kProgramMonitoringService), kServiceMonitoring);
    put(map, Z7String(kProgramStreamingService), kServiceStreaming);
}

Z7String ProgramInstructionVyx::clientFolder() const
{
    // Without a root, the result is empty instead of a path that starts at the separator.
    if (installRoot_.isEmpty())
        return Z7String();
    return installRoot_ + pathSeparator() + Z7String(kProgramTypeClient);
}

Z7String ProgramInstructionVyx::serverFolder() const
{
    if (installRoot_.isEmpty())
        return Z7String();
    return installRoot_ + pathSeparator() + Z7String(kProgramTypeServer);
}

void ProgramInstructionVyx::stopAll()
{
    // The installed product's version code, in parentheses, becomes part of the client's stop
    // argument.
    AppReg::PARVO installed(true);
    const std::wstring versionCode = installed.versionCodeInParentheses().str();
    const Z7String stopArgument(clientStopArgument(versionCode));

    AppEnv::BcmZ7ClientUninstall& descriptor = AppEnv::BcmZ7ClientUninstall::instance();
    // A zero message skips the broadcast. Otherwise the OEM code and product type are posted to
    // the top-level windows without waiting for them.
    if (const UINT message = descriptor.registerMessage())
        PostMessageW(HWND_BROADCAST, message, static_cast<WPARAM>(oemId_), static_cast<LPARAM>(productType_));

    const Z7String client = clientFolder();
    // If either folder cannot be derived, nothing is run or polled, although the broadcast has
    // already gone out.
    if (client.isEmpty() || serverFolder().isEmpty())
        return;

    // A failed or missing stop command is not fatal: the polls below end the program anyway.
    const Z7String clientExe = exeName(kProgramClient);
    // Runs hidden, waits for exit, and runs once in every active session. The result is ignored.
    runProgramInFolder(client, clientExe, stopArgument, false, true, true);
    waitForProcessToEnd(clientExe.c_str(), kPollIntervalMs, kClientPolls, kTerminateWaitMs);

    const Z7String confToolExe = exeName(kProgramConfTool);
    runProgramInFolder(client, confToolExe, Z7String(L"stop"), false, true, true);
    waitForProcessToEnd(confToolExe.c_str(), kPollIntervalMs, kConfToolPolls, kTerminateWaitMs);

    for (const wchar_t* service : {kProgramAdministrationService, kProgramMonitoringService, kProgramStreamingService})
        waitForProcessToEnd(exeName(service).c_str(), kPollIntervalMs, kServicePolls, kTerminateWaitMs);
}

bool runProgramInFolder(const Z7String& folder, const Z7String& programFile, const Z7String& argument, bool showWindow,
                        bool waitForExit, bool asSessionUsers)
{
    const Z7String path = folder + pathSeparator() + programFile;
    // A missing program counts as success, so a partly installed product can still be stopped.
    if (!pathExists(path))
        return true;

    // The path is quoted, and the argument too, so that neither a blank in the install root nor
    // the argument's text can make the command run another program.
    std::wstring commandLine;
    if (!quoteArgument(path.str(), commandLine))
        return false;
    if (!argument.isEmpty()) {
        std::wstring quoted;
        if (!quoteArgument(argument.str(), quoted))
            return false;
        commandLine += L' ';
        commandLine += quoted;
    }
    // The length is checked after quoting, because quotes and escapes add characters.
    if (commandLine.size() > kProgramCommandLineMaxChars)
        return false;

    const int showCommand = showWindow ? SW_SHOW : SW_HIDE;
    // Not waiting for exit means waiting for input idle; kNoWait is never chosen here.
    const int waitMode = waitForExit ? kWaitForExit : kWaitForInputIdle;
    DWORD result;
    if (asSessionUsers) {
        // The session user's own token; never the logon process's.
        result = runProcessAsSessionUsers(commandLine.c_str(), folder.c_str(), showCommand, waitMode, false);
    } else {
        result = runProcess(commandLine.c_str(), folder.c_str(), showCommand, waitMode, INFINITE, nullptr);
    }
    // Only a zero Win32 code counts. No exit-code pointer is passed, so the program's own exit
    // code is not judged.
    return result == 0;
}

} // namespace Quelt
