#include "tests/common/standin_testbed.h"

#include <algorithm>
#include <cstring>

#include "setup/engine/processes.h"

#include <aclapi.h>
#include <shlobj.h>
#include <tlhelp32.h>

namespace standin_testbed {

// Declared ahead of removeTree, which is defined earlier and removes reparse points through it.
bool hostRemoveLink(const std::wstring& link);

namespace {

// Converts in two passes: the first call measures the wide length, and the second fills a string
// of exactly that size. Empty input returns before either call.
std::wstring fromUtf8(const std::string& text)
{
    if (text.empty())
        return std::wstring();
    int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], n);
    return out;
}

} // namespace

// Cuts the module path at its last backslash, appends the relative part and lets GetFullPathNameW
// resolve ".." segments. For example, C:\t\bin\app.exe with ..\logs\a.txt gives C:\t\logs\a.txt.
std::wstring besideProgram(const wchar_t* relative)
{
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring folder(self);
    folder.resize(folder.rfind(L'\\'));
    std::wstring path = folder + L"\\" + relative;
    wchar_t full[MAX_PATH];
    GetFullPathNameW(path.c_str(), MAX_PATH, full, nullptr);
    return full;
}

std::wstring systemFolder()
{
    wchar_t folder[MAX_PATH];
    GetSystemDirectoryW(folder, MAX_PATH);
    return folder;
}

// Reads the whole file, decodes it as UTF-8 and splits it on CRLF. The first two tabs of a line
// give program, folder and command line; any later tabs stay in the command line. Lines with fewer
// than two tabs, such as a half-written last line, are skipped. A log that cannot be opened gives
// an empty list.
std::vector<StandinRecord> readStandinLog(const std::wstring& logPath, const wchar_t* programFileName)
{
    std::vector<StandinRecord> records;
    // The stand-ins may still be appending: share writing.
    HANDLE file = CreateFileW(logPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return records;
    std::string bytes;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read)
        bytes.append(buffer, read);
    CloseHandle(file);
    std::wstring text = fromUtf8(bytes);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L"\r\n", start);
        if (end == std::wstring::npos)
            end = text.size();
        std::wstring line = text.substr(start, end - start);
        // end + 2 steps past the CRLF; on a last line without one, start passes text.size() and
        // the loop ends.
        start = end + 2;
        size_t tab1 = line.find(L'\t');
        // When there is no first tab, tab2 stays npos too, and the line is dropped.
        size_t tab2 = tab1 == std::wstring::npos ? tab1 : line.find(L'\t', tab1 + 1);
        if (tab2 == std::wstring::npos)
            continue;
        StandinRecord record{line.substr(0, tab1), line.substr(tab1 + 1, tab2 - tab1 - 1), line.substr(tab2 + 1)};
        size_t slash = record.program.rfind(L'\\');
        // Matching uses the file name alone and ignores case, so C:\x\Tool.EXE matches tool.exe.
        std::wstring name = slash == std::wstring::npos ? record.program : record.program.substr(slash + 1);
        if (!programFileName || _wcsicmp(name.c_str(), programFileName) == 0)
            records.push_back(record);
    }
    return records;
}

bool placeSystemToolStandin(const wchar_t* tool, const std::wstring& standin, const wchar_t* backupSuffix)
{
    std::wstring target = systemFolder() + L"\\" + tool;
    std::wstring backup = target + backupSuffix;
    // The move is skipped when a backup already exists, so a second placement keeps the first
    // backup. CopyFileW with FALSE then overwrites whatever is at the target, and its result is
    // the return value.
    if (GetFileAttributesW(backup.c_str()) == INVALID_FILE_ATTRIBUTES)
        MoveFileW(target.c_str(), backup.c_str());
    return CopyFileW(standin.c_str(), target.c_str(), FALSE) != FALSE;
}

void restoreSystemTool(const wchar_t* tool, const wchar_t* backupSuffix)
{
    std::wstring target = systemFolder() + L"\\" + tool;
    std::wstring backup = target + backupSuffix;
    // Without a backup nothing is touched, so a second call, or a call with no placement before
    // it, leaves the system folder as it is.
    if (GetFileAttributesW(backup.c_str()) == INVALID_FILE_ATTRIBUTES)
        return;
    // The current file is deleted first, because MoveFileW does not replace an existing file.
    DeleteFileW(target.c_str());
    MoveFileW(backup.c_str(), target.c_str());
}

void removeTree(const std::wstring& path)
{
    // An empty path would make the search pattern below the root of the current drive.
    if (path.empty())
        return;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // A root that is itself a link is removed as a link, without descending into its target.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        hostRemoveLink(path);
        return;
    }
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (!wcscmp(data.cFileName, L".") || !wcscmp(data.cFileName, L".."))
                continue;
            std::wstring child = path + L"\\" + data.cFileName;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                // A planted link is removed itself; its target is none of the test's business.
                hostRemoveLink(child);
            } else if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                removeTree(child);
            } else {
                // Read-only files would otherwise stay behind.
                SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(child.c_str());
            }
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    // The folder itself goes last, after its entries; if anything is left in it, the call fails
    // without a report.
    RemoveDirectoryW(path.c_str());
}

namespace {

// The Unix form of a Windows path, as Wine maps it; empty when there is none.
std::string unixPathOf(const std::wstring& path)
{
    using ToUnix = char*(CDECL*)(const wchar_t*);
    // The function is looked up at run time; where kernel32 does not export it, the pointer is
    // null and an empty string is returned.
    auto toUnix = reinterpret_cast<ToUnix>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    char* unixName = toUnix ? toUnix(path.c_str()) : nullptr;
    if (!unixName)
        return std::string();
    std::string result = unixName;
    // The name comes from the process heap and is freed once it has been copied.
    HeapFree(GetProcessHeap(), 0, unixName);
    return result;
}

// Runs a host program, given by its Unix path and its arguments, to its end; true when it ended
// with 0. Wine's own spawn waits for the program and answers its exit status: a Unix program
// started through CreateProcess is handed off at once, and its handle tells neither its end nor
// its code.
bool spawnHost(std::vector<std::string> args)
{
    using Spawn = LONG(NTAPI*)(char* const*, int);
    auto spawn = reinterpret_cast<Spawn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "__wine_unix_spawnvp")));
    // Without Wine's spawn export, or with no program named, nothing runs and the result is false.
    if (!spawn || args.empty())
        return false;
    std::vector<char*> argv;
    // argv points into the strings of args, which this function holds by value until spawn
    // returns. The null entry ends the list.
    for (std::string& arg : args)
        argv.push_back(&arg[0]);
    argv.push_back(nullptr);
    return spawn(argv.data(), TRUE) == 0;
}

// Runs a host program on the Unix forms of Windows paths to its end; true when it ended with 0.
bool runHost(const wchar_t* program, const wchar_t* options, std::initializer_list<std::wstring> paths)
{
    // Narrowing casts each wide character to one char, so program names, options and paths pass
    // through unchanged only as ASCII.
    const auto narrow = [](const std::wstring& text) { return std::string(text.begin(), text.end()); };
    std::vector<std::string> args = {narrow(program)};
    const std::wstring rest = options;
    // Splits the options at single spaces and skips empty pieces: "-R nobody" gives two arguments,
    // and "a  b" gives two as well.
    for (size_t at = 0; at < rest.size();) {
        const size_t blank = std::min(rest.find(L' ', at), rest.size());
        if (blank > at)
            args.push_back(narrow(rest.substr(at, blank - at)));
        at = blank + 1;
    }
    for (const std::wstring& path : paths) {
        args.push_back(unixPathOf(path));
        // A path with no Unix form stops the call before anything runs.
        if (args.back().empty())
            return false;
    }
    return spawnHost(std::move(args));
}

// The Unix path of a name inside a folder, the name taken as it stands: Win32 would strip a
// trailing dot or space from it.
std::string unixPathIn(const std::wstring& folder, const char* name)
{
    const std::string unixFolder = unixPathOf(folder);
    // An unmapped folder, or a null or empty name, gives an empty path, which the callers treat as
    // failure without running anything.
    return unixFolder.empty() || !name || !*name ? std::string() : unixFolder + "/" + name;
}

DWORD attributesOf(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str());
}

} // namespace

bool hostSymlink(const std::wstring& target, const std::wstring& link)
{
    // Refuses when something already exists at the link path, and afterwards checks that Windows
    // sees the new entry, so true means this call created the link.
    return attributesOf(link) == INVALID_FILE_ATTRIBUTES && runHost(L"/bin/ln", L"-sT", {target, link}) &&
           attributesOf(link) != INVALID_FILE_ATTRIBUTES;
}

bool hostRemoveLink(const std::wstring& link)
{
    // Success needs both a zero exit from rm and the path being gone afterwards.
    return runHost(L"/bin/rm", L"-f", {link}) && attributesOf(link) == INVALID_FILE_ATTRIBUTES;
}

namespace {

// True when the path's owner, as Wine reports it, is not the account of this process.
bool ownedByAnother(const std::wstring& path)
{
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // Any failure to read the owner reports false, that is, not another owner.
    if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                              nullptr, &descriptor) != ERROR_SUCCESS)
        return false;
    bool another = false;
    HANDLE token = nullptr;
    if (owner && OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        // The TOKEN_USER and its SID go into a fixed 512-byte buffer; if that is too small,
        // GetTokenInformation fails and another stays false.
        BYTE buffer[512];
        DWORD size = 0;
        if (GetTokenInformation(token, TokenUser, buffer, sizeof(buffer), &size))
            another = !EqualSid(owner, reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid);
        CloseHandle(token);
    }
    // owner points into descriptor's memory, so the descriptor is freed only after the comparison.
    LocalFree(descriptor);
    return another;
}

} // namespace

bool hostMakeFolderIn(const std::wstring& folder, const char* name)
{
    const std::string path = unixPathIn(folder, name);
    // "--" stops a name that starts with "-" from being read as an option.
    return !path.empty() && spawnHost({"/bin/mkdir", "--", path});
}

bool hostRemoveTreeIn(const std::wstring& folder, const char* name)
{
    const std::string path = unixPathIn(folder, name);
    return !path.empty() && spawnHost({"/bin/rm", "-rf", "--", path});
}

bool hostChownToNobody(const std::wstring& path)
{
    // Success also needs Windows to now report an owner other than this process's account on the
    // top path.
    return runHost(L"/bin/chown", L"-R nobody", {path}) && ownedByAnother(path);
}

// Any old tree of that name is removed before the folder and its missing parents are created.
// GetTempPathW's result ends in a backslash, so name is appended directly.
std::wstring freshFolder(const wchar_t* name)
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring path = std::wstring(temp) + name;
    removeTree(path);
    SHCreateDirectoryExW(nullptr, path.c_str(), nullptr);
    return path;
}

void endProcesses(const wchar_t* exeName)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    // Each process whose file name matches, ignoring case, is ended with exit code 1 and waited on
    // for up to 5 seconds; processes that cannot be opened are skipped.
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (_wcsicmp(entry.szExeFile, exeName) != 0)
            continue;
        HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, entry.th32ProcessID);
        if (process) {
            TerminateProcess(process, 1);
            WaitForSingleObject(process, 5000);
            CloseHandle(process);
        }
    }
    CloseHandle(snapshot);
}

namespace {

// Holds the shell id for standinShell, a plain function that cannot capture; ShellTokenStandin's
// constructor sets it.
DWORD g_shellId = 0;

DWORD standinShell() { return g_shellId; }
DWORD noShell() { return 0; }

// Only this process gets the higher value; every other id, the shell's included, gets the lower
// one.
HRESULT standinLevels(DWORD processId, DWORD* level)
{
    if (!level)
        return E_INVALIDARG;
    *level = processId == GetCurrentProcessId() ? 0x3000 : 0x2000;
    return S_OK;
}

// Notes each start in ShellTokenStandin::starts() and records null strings as empty. It then
// creates the process with CreateProcessW, which does not use the token, so the process runs with
// this process's own token.
BOOL WINAPI recordingCreateWithToken(HANDLE token, DWORD, LPCWSTR application, LPWSTR commandLine, DWORD flags,
                                     LPVOID environment, LPCWSTR folder, LPSTARTUPINFOW startup,
                                     LPPROCESS_INFORMATION info)
{
    ShellTokenStandin::Start start;
    start.application = application ? application : L"";
    start.commandLine = commandLine ? commandLine : L"";
    start.folder = folder ? folder : L"";
    TOKEN_TYPE type = TokenImpersonation;
    DWORD size = 0;
    // primaryToken is true only when a token is given, its type can be read and that type is
    // TokenPrimary.
    start.primaryToken = token && GetTokenInformation(token, TokenType, &type, sizeof(type), &size) &&
                         type == TokenPrimary;
    ShellTokenStandin::starts().push_back(start);
    return CreateProcessW(application, commandLine, nullptr, nullptr, FALSE, flags, environment, folder, startup,
                          info);
}

} // namespace

// The first listed Wine process that is found becomes the shell. If none runs, shellId_ stays 0,
// found() is false and standinShell answers 0. Old records are cleared, and then three entries of
// the table are redirected; saved_, copied before that, is what the destructor puts back.
ShellTokenStandin::ShellTokenStandin() : saved_(Quelt::shellTokenApi())
{
    for (const wchar_t* name : {L"explorer.exe", L"services.exe", L"winedevice.exe", L"plugplay.exe"}) {
        DWORD id = 0;
        if (Quelt::findProcessByName(name, &id)) {
            shellId_ = id;
            break;
        }
    }
    g_shellId = shellId_;
    starts().clear();
    Quelt::shellTokenApi().shellProcessId = &standinShell;
    Quelt::shellTokenApi().integrityLevel = &standinLevels;
    Quelt::shellTokenApi().createProcessWithToken = &recordingCreateWithToken;
}

ShellTokenStandin::~ShellTokenStandin()
{
    Quelt::shellTokenApi() = saved_;
}

std::vector<ShellTokenStandin::Start>& ShellTokenStandin::starts()
{
    // A function-local static: records outlive each instance and last until the next constructor
    // clears them.
    static std::vector<Start> records;
    return records;
}

NoShellStandin::NoShellStandin() : saved_(Quelt::shellTokenApi())
{
    // Only the shell lookup is replaced; answering 0 means there is no shell process.
    Quelt::shellTokenApi().shellProcessId = &noShell;
}

NoShellStandin::~NoShellStandin()
{
    Quelt::shellTokenApi() = saved_;
}

} // namespace standin_testbed
