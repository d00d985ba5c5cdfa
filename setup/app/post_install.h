#pragma once
// The steps after a successful installation: machine settings for the client, the recorded
// language, the profile files shipped beside setup, the HD player service, Bonjour and the
// start of the client. None of them stops the flow.
#include <windows.h>
#include <cstdint>
#include <string>

namespace Quelt {

// Browser emulation, handle quotas, fault-tolerant-heap exclusions, estimated size and installer
// source list, recorded language.
void applyPostInstallSettings();

// Raises the three handle quotas of one registry view to their minimums; never lowers them.
void raiseHandleQuotas(REGSAM view);

// Extracts or copies the profile files found in setupFolder into the target folder.
void installProfileFiles(const std::wstring& setupFolder, const std::wstring& targetFolder);

// Installs and starts the HD player service of the target folder, retrying "start" for up to
// 5 seconds while the service is neither starting nor running.
void installHdPlayerService(const std::wstring& targetFolder);

bool installBonjourService(const std::wstring& targetFolder);

// Starts the installed client as the desktop user (or with setup's rights when that fails);
// nothing in quiet mode, for other components, or when the client is not installed.
bool startClientProgram(const std::wstring& targetFolder, uint32_t selectedComponents, bool quiet, bool onVelmora);

inline constexpr wchar_t kHdPlayerServiceName[] = L"Z7Client.Service.HDPlayer";

} // namespace Quelt
