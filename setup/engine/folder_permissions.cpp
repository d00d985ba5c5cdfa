/*
 * Sets access lists on the product's folders in two ways. icacls.exe runs for whole-tree grants
 * and removals. The service and run-only lists are instead built in memory from well-known SIDs
 * and written as protected DACLs through the replaceable fileSecurityApi table. Before a list is
 * written by name, a CheckedName holds the path open so it cannot be swapped, while new folders
 * get their descriptor in the CreateDirectory call itself. Ownership checks, with Wine's
 * Unix-derived owners as a special case, decide whether an elevated program may start anything
 * from a folder.
 */
#include "setup/engine/folder_permissions.h"

#include "setup/engine/command_lines.h"
#include "utility/gr1/log_sink.h"
#include "utility/gr1/paths.h"

#include <aclapi.h>

#include <array>
#include <vector>

namespace Quelt {

namespace {

// An access list is written by name. The name is first opened as itself and checked (no link at
// it or on the way, no second name of a file kept elsewhere), and that handle stays open without
// delete sharing until the list is written: Windows then refuses to move another object to the name.
class CheckedName {
public:
    explicit CheckedName(const std::wstring& path)
    {
        // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself rather than its target, and
        // BACKUP_SEMANTICS is what lets a folder be opened. Leaving out FILE_SHARE_DELETE is what
        // blocks renames and deletes of the name while the handle lives.
        handle_ = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES | SYNCHRONIZE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS,
                              nullptr);
        gr1::file_facts facts;
        // A failed open leaves the handle invalid; an open that fails any check is closed and
        // marked invalid, so fit() is false in both cases. Folders are exempt from the link-count
        // test.
        if (handle_ != INVALID_HANDLE_VALUE &&
            (!gr1::read_file_facts(handle_, facts) ||
             (!(facts.attributes & FILE_ATTRIBUTE_DIRECTORY) && facts.links > 1) ||
             !gr1::handle_is_at(handle_, path, &facts))) {
            CloseHandle(handle_);
            handle_ = INVALID_HANDLE_VALUE;
        }
    }
    ~CheckedName()
    {
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
    }
    CheckedName(const CheckedName&) = delete;
    CheckedName& operator=(const CheckedName&) = delete;
    bool fit() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};


void logPermissionFailure(const wchar_t* what, const std::wstring& folder, DWORD code)
{
    // Nothing is written unless the sink accepts level 2. A code of 0 marks a tool that ran but
    // did not end with success.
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
    // With the 30 s default, a run still going after 30 s is handed to the caller and reported as
    // true, and the caller then owes finishPermissionTool on it. Without stillRunning, a timed-out
    // run reaches finishPermissionTool with a zero wait, which times out again, closes the handle
    // and yields false, leaving the process running.
    if (WaitForSingleObject(process, permissionToolWaitMs()) == WAIT_TIMEOUT && stillRunning) {
        *stillRunning = process;
        return true;
    }
    const bool ok = finishPermissionTool(process, 0);
    if (!ok)
        logPermissionFailure(what, folder, 0);
    return ok;
}

// Rights and inheritance used when the list goes on a folder, and the rights used instead on a
// file, which never inherits.
struct AceSpec {
    WELL_KNOWN_SID_TYPE trustee;
    DWORD folderRights;
    DWORD folderInheritance;
    DWORD fileRights;
};

// Authenticated Users and Users get read and execute on the folder, inherited by subfolders only,
// and read on a file. setServiceAccessRule loops over exactly four entries, so this table must
// keep that count.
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
    // Defaults to the real Win32 calls; the writes below all go through it.
    static FileSecurityApi api = {&SetFileSecurityW, &CreateDirectoryW};
    return api;
}

bool grantAuthenticatedUsersParameters(const std::wstring& folder, std::wstring& parameters)
{
    std::wstring quoted;
    if (folder.empty() || !quoteArgument(folder, quoted))
        return false;
    // Example: for C:\Q the text is the quoted path, then /T /Q /grant *S-1-5-11:(OI)(CI)F. That
    // is full control inherited by files and subfolders, applied over the whole tree without
    // per-file messages. An empty folder, or one quoteArgument refuses, gives false.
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
    // Cleared first so the caller sees null on every path with no running process to hand back,
    // including a refused folder.
    if (stillRunning)
        *stillRunning = nullptr;
    std::wstring parameters;
    return grantAuthenticatedUsersParameters(folder, parameters) &&
           runIcacls(folder, parameters, L"grant", stillRunning);
}

bool removeEveryone(const std::wstring& folder)
{
    std::wstring parameters;
    // With no stillRunning, a removal that outlasts the wait counts as failed.
    return removeEveryoneParameters(folder, parameters) && runIcacls(folder, parameters, L"remove", nullptr);
}

bool finishPermissionTool(HANDLE process, DWORD waitMs)
{
    // A null handle means nothing is left running, as grantAuthenticatedUsers reports for a run
    // that already ended, so it counts as success.
    if (!process)
        return true;
    // Starts nonzero so that a process which did not end, or whose exit code cannot be read,
    // counts as failure. The handle is closed in every case.
    DWORD exitCode = 1;
    const bool ended = WaitForSingleObject(process, waitMs) == WAIT_OBJECT_0;
    const bool ok = ended && GetExitCodeProcess(process, &exitCode) && exitCode == 0;
    CloseHandle(process);
    return ok;
}

bool setServiceAccessRule(const std::wstring& path)
{
    DWORD attributes = GetFileAttributesW(path.c_str());
    // A missing path, including an empty one, is refused before any list is built.
    if (path.empty() || attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    const bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;

    BYTE sids[4][SECURITY_MAX_SID_SIZE];
    EXPLICIT_ACCESSW entries[4] = {};
    // Each SID is built into its own buffer in sids, which the entries point into, so the buffers
    // must outlive SetEntriesInAclW.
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

    // Opened after the entries are built and held until setFileSecurity returns, so the name
    // cannot be replaced between the check and the write.
    const CheckedName name(path);
    if (!name.fit())
        return false;
    PACL acl = nullptr;
    // With no old list passed, the new ACL holds only these four entries. It is allocated by the
    // system and released with LocalFree below.
    if (SetEntriesInAclW(4, entries, nullptr, &acl) != ERROR_SUCCESS)
        return false;
    SECURITY_DESCRIPTOR descriptor;
    // SE_DACL_PROTECTED keeps the parent's entries out of the written list. A failing step skips
    // the rest, but the ACL is still freed.
    bool ok = InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) &&
              SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE) &&
              SetSecurityDescriptorControl(&descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED) &&
              fileSecurityApi().setFileSecurity(path.c_str(), DACL_SECURITY_INFORMATION, &descriptor);
    LocalFree(acl);
    return ok;
}

namespace {

struct Entry {
    WELL_KNOWN_SID_TYPE trustee;
    DWORD rights;
};

// A protected descriptor of the entries, owned by Administrators, inherited by files and
// subfolders when it is for a folder.
class ProtectedDescriptor {
public:
    // Builds SIDs, an ACL and an absolute descriptor that points into sids_ and acl_, so the
    // object must outlive every use of get(), and copying is disabled. The first failure stops
    // construction and stays in error_.
    ProtectedDescriptor(std::initializer_list<Entry> entries, bool folder)
    {
        std::vector<EXPLICIT_ACCESSW> access(entries.size());
        // One slot more than the entries: the last holds the Administrators SID used as owner.
        sids_.resize(entries.size() + 1);
        size_t i = 0;
        for (const Entry& entry : entries) {
            DWORD size = SECURITY_MAX_SID_SIZE;
            if (!CreateWellKnownSid(entry.trustee, nullptr, sids_[i].data(), &size)) {
                error_ = GetLastError();
                return;
            }
            access[i].grfAccessPermissions = entry.rights;
            access[i].grfAccessMode = SET_ACCESS;
            access[i].grfInheritance = folder ? OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE : NO_INHERITANCE;
            access[i].Trustee.TrusteeForm = TRUSTEE_IS_SID;
            access[i].Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
            access[i].Trustee.ptstrName = reinterpret_cast<LPWSTR>(sids_[i].data());
            ++i;
        }
        DWORD size = SECURITY_MAX_SID_SIZE;
        if (!CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, sids_[i].data(), &size)) {
            error_ = GetLastError();
            return;
        }
        // SetEntriesInAclW returns its error instead of setting the last error, so a nonzero
        // result is stored directly.
        if (DWORD error = SetEntriesInAclW(static_cast<ULONG>(access.size()), access.data(), nullptr, &acl_)) {
            error_ = error;
            return;
        }
        // If a step fails without a last error, ERROR_INVALID_SECURITY_DESCR is stored, so error_
        // is never zero after a failure.
        if (!InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) ||
            !SetSecurityDescriptorOwner(&descriptor_, sids_[i].data(), FALSE) ||
            !SetSecurityDescriptorDacl(&descriptor_, TRUE, acl_, FALSE) ||
            !SetSecurityDescriptorControl(&descriptor_, SE_DACL_PROTECTED, SE_DACL_PROTECTED))
            error_ = GetLastError() ? GetLastError() : ERROR_INVALID_SECURITY_DESCR;
    }
    ~ProtectedDescriptor() { LocalFree(acl_); }
    ProtectedDescriptor(const ProtectedDescriptor&) = delete;
    ProtectedDescriptor& operator=(const ProtectedDescriptor&) = delete;

    DWORD error() const { return error_; }
    SECURITY_DESCRIPTOR* get() { return &descriptor_; }

    // The folder is made with its list in one step: a folder that first inherited the product
    // tree's grant could be opened by any user in the moment before a second call protected it.
    // CreateDirectory never opens what is there: an existing folder, file or link fails it.
    DWORD createFolder(const std::wstring& path)
    {
        // A construction failure becomes the result seen by createProtectedFolder and
        // createRunOnlyFolder.
        if (error_)
            return error_;
        if (path.empty())
            return ERROR_INVALID_PARAMETER;
        SECURITY_ATTRIBUTES attributes = {sizeof(attributes), &descriptor_, FALSE};
        if (!fileSecurityApi().createDirectory(path.c_str(), &attributes))
            return GetLastError() ? GetLastError() : ERROR_ALREADY_EXISTS;
        return ERROR_SUCCESS;
    }

private:
    std::vector<std::array<BYTE, SECURITY_MAX_SID_SIZE>> sids_;
    PACL acl_ = nullptr;
    SECURITY_DESCRIPTOR descriptor_ = {};
    DWORD error_ = ERROR_SUCCESS;
};

const Entry kAdministratorsOnly[] = {{WinLocalSystemSid, GENERIC_ALL}, {WinBuiltinAdministratorsSid, GENERIC_ALL}};

std::initializer_list<Entry> runOnlyEntries()
{
    static const std::initializer_list<Entry> entries = {
        {WinLocalSystemSid, GENERIC_ALL},
        {WinBuiltinAdministratorsSid, GENERIC_ALL},
        {WinAuthenticatedUserSid, GENERIC_READ | GENERIC_EXECUTE},
        {WinBuiltinUsersSid, GENERIC_READ | GENERIC_EXECUTE},
    };
    return entries;
}

bool isLink(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // A path that cannot be read, including a missing one, counts as a link, so
    // elevatedStartRefusal refuses it as FolderRefusal::link.
    return attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool tokenUser(std::vector<BYTE>& buffer)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    DWORD size = 0;
    // The first call only reports the needed size. A size of 0 means it failed, and the buffer is
    // then not queried.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    buffer.resize(size);
    const bool ok = size != 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size);
    CloseHandle(token);
    return ok;
}

// Wine maps file owners from the Unix owner: every file the prefix's user made is reported as owned
// by that user account, and nothing is ever owned by SYSTEM or Administrators. There, and only there,
// the installing account stands for the administration. On Windows an elevated program's files are
// owned by the Administrators group, so a folder owned by the account itself was made by one of its
// ordinary (not elevated) programs and does not pass.
bool fileOwnersComeFromUnix()
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

bool ownedByAdministration(const std::wstring& path)
{
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // owner points into descriptor, so it is used before descriptor is freed. A failed lookup
    // counts as not owned.
    if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                              nullptr, &descriptor) != ERROR_SUCCESS)
        return false;
    std::vector<BYTE> user;
    // If the token's user cannot be read, no installing account is passed and only SYSTEM or
    // Administrators can pass, even under Wine.
    const bool fit = owner && isAdministrationOwner(owner, tokenUser(user) ? reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid
                                                                           : nullptr,
                                                    fileOwnersComeFromUnix());
    LocalFree(descriptor);
    return fit;
}

} // namespace

bool isAdministrationOwner(PSID owner, PSID installingAccount, bool ownersFromUnix)
{
    if (!owner || !IsValidSid(owner))
        return false;
    if (IsWellKnownSid(owner, WinLocalSystemSid) || IsWellKnownSid(owner, WinBuiltinAdministratorsSid))
        return true;
    // The installing account is accepted only when owners come from Unix.
    return ownersFromUnix && installingAccount && EqualSid(owner, installingAccount) != FALSE;
}

DWORD createProtectedFolder(const std::wstring& path)
{
    ProtectedDescriptor descriptor({kAdministratorsOnly[0], kAdministratorsOnly[1]}, true);
    return descriptor.createFolder(path);
}

DWORD createRunOnlyFolder(const std::wstring& path)
{
    ProtectedDescriptor descriptor(runOnlyEntries(), true);
    return descriptor.createFolder(path);
}

bool setRunOnlyAccessRule(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // A reparse point is refused before anything is opened, so the list is never written through a
    // link.
    if (path.empty() || attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return false;
    // The write happens only if the name passed its checks and the descriptor built without error.
    // The name stays held until the write is done.
    const CheckedName name(path);
    ProtectedDescriptor descriptor(runOnlyEntries(), (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
    return name.fit() && descriptor.error() == ERROR_SUCCESS &&
           fileSecurityApi().setFileSecurity(path.c_str(), DACL_SECURITY_INFORMATION, descriptor.get());
}

FolderRefusal elevatedStartRefusal(const std::wstring& folder, const std::wstring& programFile)
{
    // The checks run in order and the first refusal wins: the folder's link, the folder's owner,
    // then the program file's link and owner.
    if (folder.empty() || isLink(folder))
        return FolderRefusal::link;
    if (!ownedByAdministration(folder))
        return FolderRefusal::otherOwner;
    if (programFile.empty())
        return FolderRefusal::none;
    const std::wstring program = folder + (folder.back() == L'\\' ? L"" : L"\\") + programFile;
    if (isLink(program))
        return FolderRefusal::link;
    return ownedByAdministration(program) ? FolderRefusal::none : FolderRefusal::otherOwner;
}

bool isFitForElevatedStart(const std::wstring& folder, const std::wstring& programFile)
{
    return elevatedStartRefusal(folder, programFile) == FolderRefusal::none;
}

} // namespace Quelt
