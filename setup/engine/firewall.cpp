/*
 * Turns a rule name and program path into netsh advfirewall parameters and runs netsh.exe with
 * them through the shared system-tool launcher. The builders refuse values that cannot sit inside
 * double quotes. The add and delete helpers call them only after their own empty-name and file
 * checks, so nothing is launched for unusable input.
 */
#include "setup/engine/firewall.h"

#include "setup/engine/command_lines.h"

namespace Quelt {

namespace {

// netsh reads name="..." and program="..." as one token each; a double quote inside would end
// the value and let the rest of the text act as further netsh parameters.
bool netshValue(const std::wstring& text)
{
    // An embedded NUL is refused too, because it would cut the text short once it is handed on as
    // a C string.
    return text.find(L'"') == std::wstring::npos && text.find(L'\0') == std::wstring::npos;
}

bool fileExists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace

bool firewallAddRuleParameters(const std::wstring& ruleName, const std::wstring& programPath, std::wstring& parameters)
{
    if (!netshValue(ruleName) || !netshValue(programPath))
        return false;
    parameters = L"advfirewall firewall add rule name=\"" + ruleName + L"\" dir=in action=allow program=\"" +
                 programPath + L"\" enable=yes";
    return true;
}

bool firewallDeleteRuleParameters(const std::wstring& ruleName, std::wstring& parameters)
{
    if (!netshValue(ruleName))
        return false;
    parameters = L"advfirewall firewall delete rule name=\"" + ruleName + L"\"";
    return true;
}

void addFirewallRule(const Z7String& ruleName, const Z7String& programPath, DWORD waitMs)
{
    std::wstring parameters;
    // Any failed check returns without launching netsh and without reporting anything.
    if (ruleName.isEmpty() || !fileExists(programPath.c_str()) ||
        !firewallAddRuleParameters(ruleName.str(), programPath.str(), parameters))
        return;
    finishSystemTool(launchSystemTool(L"netsh.exe", parameters, nullptr), waitMs, true);
}

void deleteFirewallRule(const Z7String& ruleName, DWORD waitMs)
{
    std::wstring parameters;
    if (ruleName.isEmpty() || !firewallDeleteRuleParameters(ruleName.str(), parameters))
        return;
    finishSystemTool(launchSystemTool(L"netsh.exe", parameters, nullptr), waitMs, true);
}

} // namespace Quelt
