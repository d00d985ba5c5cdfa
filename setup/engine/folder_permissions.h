#pragma once
// Folder permissions of the installed product: icacls.exe for the product folder tree, and a
// fixed access list written directly on the service folder and its files.
#include <windows.h>
#include <string>

namespace Quelt {

// icacls parameters. Accounts are named by well-known SID ("*S-1-5-11" Authenticated Users,
// "*S-1-1-0" Everyone): account names are translated on localized Windows, and icacls fails
// silently for a name it does not know.
bool grantAuthenticatedUsersParameters(const std::wstring& folder, std::wstring& parameters);
bool removeEveryoneParameters(const std::wstring& folder, std::wstring& parameters);

// Gives Authenticated Users full control of the folder tree; true when icacls was started and,
// within its wait, ended with success. With stillRunning, a run that outlasts the wait is not
// given up: its process comes back there (else null) for the caller to wait for, because
// anything written on the tree later would be rewritten by the running grant.
bool grantAuthenticatedUsers(const std::wstring& folder, HANDLE* stillRunning = nullptr);
// Removes the entries of Everyone from the folder tree; true as above.
bool removeEveryone(const std::wstring& folder);
// Waits for a tool run handed back by grantAuthenticatedUsers and closes it; true when it ended
// with success within the time.
bool finishPermissionTool(HANDLE process, DWORD waitMs);

// Writes the service access list (System and Administrators full control, Authenticated Users
// and Users read) on a folder (inheritable) or a file. The list is written protected: the
// product folder above grants every signed-in user full control, and the service programs run
// with system rights, so nothing may be inherited here.
bool setServiceAccessRule(const std::wstring& path);

// How long a permission tool is waited for before it counts as still running (30 s; tests
// shorten it).
DWORD& permissionToolWaitMs();

// Where the access list is written; tests record the descriptor because Wine does not keep it.
struct FileSecurityApi {
    BOOL(WINAPI* setFileSecurity)(LPCWSTR path, SECURITY_INFORMATION info, PSECURITY_DESCRIPTOR descriptor);
};
FileSecurityApi& fileSecurityApi();

} // namespace Quelt
