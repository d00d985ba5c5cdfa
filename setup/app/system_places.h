#pragma once
// The system places an installation target may not be or lie in, and how a folder is known for
// the comparison: by what it is (its final path and identity), not by how it is spelled.
#include <windows.h>
#include <shtypes.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Quelt {

std::wstring lowerCased(std::wstring text);
// Without trailing separators, except a drive root's own.
std::wstring withoutTrailingSeparators(std::wstring path);
// "X:\..." with a drive letter, and no second colon (a stream name or a device form).
bool isPlainDrivePath(const std::wstring& text);

// A folder path resolved through the deepest part of it that exists: that part's final path
// (taken from an opened handle) with the missing rest appended, and that part's identity.
struct ResolvedFolder {
    std::wstring path;
    DWORD volume = 0, indexHigh = 0, indexLow = 0;
    bool whole = false; // the full path exists, so the identity is its own
    bool sameObjectAs(const ResolvedFolder& other) const
    {
        return whole && other.whole && volume == other.volume && indexHigh == other.indexHigh &&
               indexLow == other.indexLow;
    }
};
bool resolveFolder(const std::wstring& folder, ResolvedFolder& out);
// The shell's path of a known folder; false when the shell names none (it failed, or the folder
// has no path for this process).
bool knownFolderPath(REFKNOWNFOLDERID id, std::wstring& path);

// Paths lower-cased.
struct SystemPlaces {
    std::vector<ResolvedFolder> forbidden;   // the target may be none of these
    std::vector<ResolvedFolder> systemRoots; // nor lie inside one
    ResolvedFolder profiles;                 // nor lie in a profile but the own one
    ResolvedFolder own;
    bool profilesKnown = false;
    bool ownKnown = false;
    // The places that could not be resolved, as the system named them ("(Windows folder)" or
    // "(profiles folder)" when it named none of those). While any is here no target can be told
    // apart from it, so every target is refused.
    std::vector<std::wstring> unresolved;
};

// The system places, asked for each time and each resolved once it has resolved: they do not move
// while setup runs, and the folder page and the flow both ask. A place that did not resolve (the
// system could not answer for a moment) is listed as unresolved and asked again the next time.
// A Program Files folder the system names no path for is listed as unresolved as well, except the
// 64-bit one on a 32-bit system, where there is none. The same place under several names (the
// Windows folder comes from three questions) is resolved once.
class SystemPlaceCache {
public:
    using Resolver = bool (*)(const std::wstring& folder, ResolvedFolder& out);
    // How known folders are asked for: the shell, or a test's stand-in that fails.
    using FolderQuery = bool (*)(REFKNOWNFOLDERID id, std::wstring& path);
    explicit SystemPlaceCache(Resolver resolver = &resolveFolder, FolderQuery query = &knownFolderPath)
        : resolver_(resolver), query_(query)
    {
    }
    SystemPlaceCache(const SystemPlaceCache&) = delete;
    SystemPlaceCache& operator=(const SystemPlaceCache&) = delete;

    SystemPlaces places();

private:
    bool resolve(const std::wstring& place, ResolvedFolder& out);

    std::wstring knownFolder(REFKNOWNFOLDERID id) const;

    Resolver resolver_;
    FolderQuery query_;
    std::mutex lock_;
    std::vector<std::pair<std::wstring, ResolvedFolder>> resolved_; // by lower-cased name
};

// The one the target checks use.
SystemPlaceCache& systemPlaceCache();

} // namespace Quelt
