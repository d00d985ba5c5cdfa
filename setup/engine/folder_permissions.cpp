#include "setup/engine/folder_permissions.h"

#include "setup/engine/command_lines.h"
#include "utility/gr1/log_sink.h"

#include <aclapi.h>

namespace Quelt {

namespace {


void logPermissionFailure(const wchar_t* what, const std::wstring& folder, DWORD code)
{
    if (gr1::log_sink::instance().admits(2))
        gr1::log_printf(2, L"permissions: %S \"%S\" failed (%u)\n", what, folder.c_str(), static_cast<unsigned>(code));
}

// The tool's verdict: ended within the wait with exit code 0. A run that outlasts the wait
// comes back through stillRunning when the caller takes it, else it is left running.
bool runIcacls(const std::wstring& folder, const std::wstring& parameters, const wchar_t* what,
               HANDLE* stillRunning)
{
    if (stillRunning)
        *stillRunning = nullptr;
    HANDLE process = launchSystemTool(L"icacls.exe", parameters, folder.c_str());
    if (!process) {
        logPermissionFailure(what, folder, GetLastError());
        return false;
    }
    if (WaitForSingleObject(process, permissionToolWaitMs()) == WAIT_TIMEOUT && stillRunning) {
        *stillRunning = process;
        return true;
    }
    const bool ok = finishPermissionTool(process, 0);
    if (!ok)
        logPermissionFailure(what, folder, 0);
    return ok;
}

struct AceSpec {
    WELL_KNOWN_SID_TYPE trustee;
    DWORD folderRights;
    DWORD folderInheritance;
    DWORD fileRights;
};

const AceSpec kServiceAces[] = {
    {WinLocalSystemSid, GENERIC_ALL, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE, GENERIC_ALL},
    {WinBuiltinAdministratorsSid, GENERIC_ALL, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE, GENERIC_ALL},
    {WinAuthenticatedUserSid, GENERIC_READ | GENERIC_EXECUTE, CONTAINER_INHERIT_ACE, GENERIC_READ},
    {WinBuiltinUsersSid, GENERIC_READ | GENERIC_EXECUTE, CONTAINER_INHERIT_ACE, GENERIC_READ},
};

} // namespace

DWORD& permissionToolWaitMs()
{
    static DWORD waitMs = 30000;
    return waitMs;
}

FileSecurityApi& fileSecurityApi()
{
    static FileSecurityApi api = {&SetFileSecurityW};
    return api;
}

bool grantAuthenticatedUsersParameters(const std::wstring& folder, std::wstring& parameters)
{
    std::wstring quoted;
    if (folder.empty() || !quoteArgument(folder, quoted))
        return false;
    parameters = quoted + L" /T /Q /grant *S-1-5-11:(OI)(CI)F";
    return true;
}

bool removeEveryoneParameters(const std::wstring& folder, std::wstring& parameters)
{
    std::wstring quoted;
    if (folder.empty() || !quoteArgument(folder, quoted))
        return false;
    parameters = quoted + L" /T /Q /remove *S-1-1-0";
    return true;
}

bool grantAuthenticatedUsers(const std::wstring& folder, HANDLE* stillRunning)
{
    if (stillRunning)
        *stillRunning = nullptr;
    std::wstring parameters;
    return grantAuthenticatedUsersParameters(folder, parameters) &&
           runIcacls(folder, parameters, L"grant", stillRunning);
}

bool removeEveryone(const std::wstring& folder)
{
    std::wstring parameters;
    return removeEveryoneParameters(folder, parameters) && runIcacls(folder, parameters, L"remove", nullptr);
}

bool finishPermissionTool(HANDLE process, DWORD waitMs)
{
    if (!process)
        return true;
    DWORD exitCode = 1;
    const bool ended = WaitForSingleObject(process, waitMs) == WAIT_OBJECT_0;
    const bool ok = ended && GetExitCodeProcess(process, &exitCode) && exitCode == 0;
    CloseHandle(process);
    return ok;
}

bool setServiceAccessRule(const std::wstring& path)
{
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (path.empty() || attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    const bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;

    BYTE sids[4][SECURITY_MAX_SID_SIZE];
    EXPLICIT_ACCESSW entries[4] = {};
    for (int i = 0; i < 4; ++i) {
        DWORD size = SECURITY_MAX_SID_SIZE;
        if (!CreateWellKnownSid(kServiceAces[i].trustee, nullptr, sids[i], &size))
            return false;
        entries[i].grfAccessPermissions = folder ? kServiceAces[i].folderRights : kServiceAces[i].fileRights;
        entries[i].grfAccessMode = SET_ACCESS;
        entries[i].grfInheritance = folder ? kServiceAces[i].folderInheritance : NO_INHERITANCE;
        entries[i].Trustee.TrusteeForm = TRUSTEE_IS_SID;
        entries[i].Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
        entries[i].Trustee.ptstrName = reinterpret_cast<LPWSTR>(sids[i]);
    }

    PACL acl = nullptr;
    if (SetEntriesInAclW(4, entries, nullptr, &acl) != ERROR_SUCCESS)
        return false;
    SECURITY_DESCRIPTOR descriptor;
    bool ok = InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) &&
              SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE) &&
              SetSecurityDescriptorControl(&descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED) &&
              fileSecurityApi().setFileSecurity(path.c_str(), DACL_SECURITY_INFORMATION, &descriptor);
    LocalFree(acl);
    return ok;
}

} // namespace Quelt
