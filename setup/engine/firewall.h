#pragma once
// Inbound firewall rules of the product's programs, through the system's netsh.exe.
#include <windows.h>
#include <string>

#include "Z7Foundation/Z7String.h"

namespace Quelt {

// Parameters of the netsh commands; false when a name or path cannot be quoted safely.
bool firewallAddRuleParameters(const std::wstring& ruleName, const std::wstring& programPath, std::wstring& parameters);
bool firewallDeleteRuleParameters(const std::wstring& ruleName, std::wstring& parameters);

// Adds an inbound allow rule for an existing program; nothing for an empty name or a missing file.
void addFirewallRule(const Z7String& ruleName, const Z7String& programPath, DWORD waitMs);
// Deletes every rule of the name.
void deleteFirewallRule(const Z7String& ruleName, DWORD waitMs);

} // namespace Quelt
