/*
 * Resolves folders to their final identity on disk and gathers the system places an install target
 * must stay clear of. resolveFolder climbs to the nearest existing folder, opens it without
 * following a final reparse point, and records its final path, volume serial and file index with
 * the missing tail appended. SystemPlaceCache keeps those results keyed by lower-cased path behind
 * a mutex, and places() collects forbidden folders, Windows roots and profile folders, naming as
 * unresolved each place it could not settle.
 */
#include "setup/app/system_places.h"

#include <shlobj.h>

#include <cwctype>

#include "utility/gr1/os_version_info.h"
#include "utility/gr1/paths.h"

namespace Quelt {

std::wstring lowerCased(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

std::wstring withoutTrailingSeparators(std::wstring path)
{
    // Stops at three characters so a drive root such as "C:\" keeps its separator.
    while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/'))
        path.pop_back();
    return path;
}

bool isPlainDrivePath(const std::wstring& text)
{
    // Needs a drive letter, colon and separator with no later colon: "\\server\share" fails, and
    // so does "C:\a:b".
    if (text.size() < 3 || text[1] != L':' || (text[2] != L'\\' && text[2] != L'/'))
        return false;
    const wchar_t drive = static_cast<wchar_t>(std::towupper(text[0]));
    return drive >= L'A' && drive <= L'Z' && text.find(L':', 2) == std::wstring::npos;
}

bool resolveFolder(const std::wstring& folder, ResolvedFolder& out)
{
    if (folder.empty())
        return false;
    std::wstring existing = withoutTrailingSeparators(folder);
    std::wstring rest;
    // Climbs one component per pass; for "C:\A\B" with only "C:\" present, rest becomes "\A\B" and
    // existing becomes "C:\".
    for (;;) {
        const DWORD attributes = GetFileAttributesW(existing.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES) {
            if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
                return false;
            break;
        }
        const size_t cut = existing.find_last_of(L'\\');
        if (existing.size() <= 3 || cut == std::wstring::npos || cut < 2)
            return false;
        rest = existing.substr(cut) + rest;
        // Cutting at the root's own separator keeps it, so "C:\A" climbs to "C:\" rather than
        // "C:".
        existing.erase(cut < 3 ? 3 : cut);
    }
    // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself rather than its target;
    // FILE_FLAG_BACKUP_SEMANTICS is required to open a folder.
    HANDLE handle = CreateFileW(existing.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info;
    const bool known = GetFileInformationByHandle(handle, &info) != FALSE;
    std::wstring final = gr1::final_path_of(handle);
    CloseHandle(handle);
    if (!known || !isPlainDrivePath(final))
        return false;
    // A root's final path ends in a separator while rest starts with one; dropping it avoids a
    // doubled separator.
    if (final.back() == L'\\' && !rest.empty())
        final.pop_back();
    out.path = final + rest;
    out.volume = info.dwVolumeSerialNumber;
    out.indexHigh = info.nFileIndexHigh;
    out.indexLow = info.nFileIndexLow;
    // whole is true only when the folder itself existed, not merely an ancestor.
    out.whole = rest.empty();
    return true;
}

bool knownFolderPath(REFKNOWNFOLDERID id, std::wstring& path)
{
    path.clear();
    PWSTR known = nullptr;
    // An empty path counts as not known, and the buffer is freed either way.
    const bool named = SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &known)) && known && *known;
    if (named)
        path = known;
    CoTaskMemFree(known);
    return named;
}

std::wstring SystemPlaceCache::knownFolder(REFKNOWNFOLDERID id) const
{
    std::wstring path;
    return query_(id, path) ? path : std::wstring();
}

bool SystemPlaceCache::resolve(const std::wstring& place, ResolvedFolder& out)
{
    if (place.empty())
        return false;
    // Keyed on the lower-cased place without trailing separators, so "C:\Windows\" and
    // "c:\windows" share one entry.
    const std::wstring key = lowerCased(withoutTrailingSeparators(place));
    {
        std::lock_guard<std::mutex> hold(lock_);
        for (const auto& known : resolved_)
            if (known.first == key) {
                out = known.second;
                return true;
            }
    }
    ResolvedFolder folder;
    // A failed lookup is not stored, so the next call tries it again.
    if (!resolver_(place, folder) || folder.path.empty())
        return false;
    folder.path = lowerCased(folder.path);
    std::lock_guard<std::mutex> hold(lock_);
    resolved_.emplace_back(key, folder);
    out = folder;
    return true;
}

SystemPlaces SystemPlaceCache::places()
{
    SystemPlaces places;
    const auto unresolved = [&](const std::wstring& place) {
        for (const std::wstring& known : places.unresolved)
            if (known == place)
                return;
        places.unresolved.push_back(place);
    };
    // A place that resolves is forbidden; one that does not is named as unresolved, except an
    // empty one, which callers report through a label instead.
    const auto forbid = [&](const std::wstring& place) {
        ResolvedFolder folder;
        if (resolve(place, folder))
            places.forbidden.push_back(folder);
        else if (!place.empty())
            unresolved(place);
    };
    wchar_t buffer[MAX_PATH] = {};
    const std::wstring windows = GetWindowsDirectoryW(buffer, MAX_PATH) ? buffer : L"";
    forbid(windows);
    // The Program Files folders are known by these questions alone: one the shell does not answer
    // leaves a folder that any target could be, so it is named as unresolved. The other folders
    // asked for here are known by other questions as well (the Windows folder's own, the profiles
    // below), which name them as unresolved when they fail.
    const struct {
        REFKNOWNFOLDERID id;
        const wchar_t* unnamed;
    } known[] = {
        {FOLDERID_ProgramFiles, L"(Program Files folder)"},
        {FOLDERID_ProgramFilesX86, L"(Program Files (x86) folder)"},
        {FOLDERID_Profile, nullptr},
        {FOLDERID_UserProfiles, nullptr},
        {FOLDERID_Windows, nullptr},
        {FOLDERID_System, nullptr},
    };
    for (const auto& folder : known) {
        const std::wstring path = knownFolder(folder.id);
        if (!path.empty())
            forbid(path);
        else if (folder.unnamed)
            unresolved(folder.unnamed);
    }
    // The shell names the 64-bit Program Files folder to no 32-bit process; under WOW64 the
    // environment does. A 32-bit system has none.
    bool named64 = false;
    const std::wstring programFiles64 = knownFolder(FOLDERID_ProgramFilesX64);
    if (!programFiles64.empty()) {
        forbid(programFiles64);
        named64 = true;
    }
    wchar_t expanded[MAX_PATH] = {};
    const DWORD expandedSize = ExpandEnvironmentStringsW(L"%ProgramW6432%", expanded, MAX_PATH);
    // A result above MAX_PATH means the buffer was too small, and one starting with "%" means the
    // variable is not set, so neither is used.
    if (expandedSize > 0 && expandedSize <= MAX_PATH && expanded[0] != L'%' && expanded[0] != L'\0') {
        forbid(expanded);
        named64 = true;
    }
    if (!named64 && gr1::os_version_info::instance().wow64())
        unresolved(L"(64-bit Program Files folder)");
    bool windowsNamed = false;
    // Both the session's and the system's Windows folder are resolved as roots, even when they
    // name the same folder.
    for (const std::wstring& root : {windows, std::wstring(GetSystemWindowsDirectoryW(buffer, MAX_PATH) ? buffer : L"")}) {
        ResolvedFolder folder;
        windowsNamed = windowsNamed || !root.empty();
        if (resolve(root, folder))
            places.systemRoots.push_back(folder);
        else if (!root.empty())
            unresolved(root);
    }
    // The label appears only when neither query named any folder.
    if (!windowsNamed)
        unresolved(L"(Windows folder)");
    const std::wstring profiles = knownFolder(FOLDERID_UserProfiles);
    places.profilesKnown = resolve(profiles, places.profiles);
    if (!places.profilesKnown)
        unresolved(profiles.empty() ? std::wstring(L"(profiles folder)") : profiles);
    // An own profile not known refuses every profile (see the target check), so it is no gap.
    places.ownKnown = resolve(knownFolder(FOLDERID_Profile), places.own);
    return places;
}

SystemPlaceCache& systemPlaceCache()
{
    static SystemPlaceCache cache;
    return cache;
}

} // namespace Quelt
