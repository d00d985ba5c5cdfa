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

// Creates a new folder that only SYSTEM and Administrators may use (full control, nothing
// inherited from the parent, which the product tree opens to every user). Fails when anything
// already exists at the path (ERROR_ALREADY_EXISTS): a folder from which the elevated programs run
// or install anything must be one they have just made themselves.
DWORD createProtectedFolder(const std::wstring& path);

// Lets every user read and run what is in a folder, but not change, rename or delete it: SYSTEM
// and Administrators full control, Authenticated Users and Users read and execute, nothing
// inherited. For the folders of the product tree from which the elevated programs start programs
// (the tree itself is open to every user). On a folder the entries are inherited by its files.
bool setRunOnlyAccessRule(const std::wstring& path);
// Creates a new folder with that list (fails when anything is there, as createProtectedFolder).
DWORD createRunOnlyFolder(const std::wstring& path);

// Whether a folder's owner stands for the administration: SYSTEM or the Administrators group. Where
// file owners come from Unix (Wine), the installing account too, since nothing is owned otherwise.
bool isAdministrationOwner(PSID owner, PSID installingAccount, bool ownersFromUnix);

// Checked before an elevated program starts a program from a folder of the product tree: the
// folder (and the program file, when one is given) exists, is no link, and belongs to SYSTEM, to
// Administrators or to the account this program runs as. A folder that an ordinary user made (by
// renaming the real one away and creating another) belongs to that user, who could still change
// its list and its programs.
bool isFitForElevatedStart(const std::wstring& folder, const std::wstring& programFile = std::wstring());
// Why a folder of the product tree or a target folder was refused, carried from the check to the
// message that names it. The values travel as the code of onError, so they never change.
enum class FolderRefusal : int {
    none = 0,
    link = 1,         // a reparse point or a second name of the folder
    otherOwner = 2,   // made by an ordinary user, not by the administration
    systemFolder = 3, // Windows, Program Files, a profile root or another user's profile
    pathForm = 4,     // a device, "\\?\", "\\.\", UNC or NT path, or a drive root
    tooLong = 5,      // longer than the installation can hold
    systemPlaceUnknown = 6, // a system place it must be compared with could not be resolved
    unaddressableName = 7,  // it holds a name Windows cannot address (dots and spaces alone)
};
// The reason isFitForElevatedStart would refuse the folder (and program file) for, or none.
FolderRefusal elevatedStartRefusal(const std::wstring& folder, const std::wstring& programFile = std::wstring());

// Where the access lists are written; tests record the descriptors because Wine keeps them only
// in part (it maps them to Unix permission bits).
struct FileSecurityApi {
    BOOL(WINAPI* setFileSecurity)(LPCWSTR path, SECURITY_INFORMATION info, PSECURITY_DESCRIPTOR descriptor);
    BOOL(WINAPI* createDirectory)(LPCWSTR path, LPSECURITY_ATTRIBUTES attributes);
};
FileSecurityApi& fileSecurityApi();

} // namespace Quelt
