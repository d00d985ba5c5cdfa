#pragma once
#include <windows.h>
#include <shlobj.h>
#include <cstdint>

#include "utility/gr1/singleton.h"
#include "utility/gr1/tstring.h"

namespace Quelt {

// Creates the folder and every missing parent. False when a folder cannot be created or when
// something other than a folder stands where one is needed.
bool createDirectories(const Z7String& path);
// Deletes the folder with everything under it. Links and junctions inside the tree are removed
// themselves and never descended into, so the walk cannot reach outside the tree.
bool deleteDirectoryTree(const Z7String& path);
Z7String currentDirectory();
bool pathExists(const Z7String& path);

namespace gr1 {

// Removes a link or junction itself, never its target. deleteDirectoryTree goes through
// link_remover(), which tests may point elsewhere: Wine cannot remove a host symbolic link
// through any Win32 call.
using remove_link_fn = bool (*)(const wchar_t* path, DWORD attributes);
bool remove_link(const wchar_t* path, DWORD attributes);
remove_link_fn& link_remover();

// Elevated writes into folders that other users may change must not be carried elsewhere by a
// link or junction planted on the way. Creates every missing level of a full folder path and
// checks every level it enters or creates: each must be a folder and none a reparse point. False
// (and nothing created past the fault) otherwise.
bool create_folders_without_links(const std::wstring& folder);
// True when the path exists and it, or a folder above it, is a reparse point.
bool passes_through_link(const std::wstring& path);
// Opens or creates a file without following a link in its place: an existing reparse point, a
// folder, or a file with more than one name (a hard link, whose other name may be anywhere) is
// refused before anything is written, and the handle opened is checked once more. The flags are
// CreateFileW's; FILE_FLAG_OPEN_REPARSE_POINT is always added. INVALID_HANDLE_VALUE with the
// last error set when refused (ERROR_CANT_ACCESS_FILE) or when the open failed.
HANDLE create_file_without_link(const std::wstring& path, DWORD access, DWORD share, DWORD disposition,
                                DWORD flags, bool inheritable = false);

tstring_ module_file_path(HMODULE module);
tstring_ module_folder(HMODULE module);
// The folder part of a module path: up to and including the last backslash.
tstring_ folder_of(const tstring_& path);
tstring_ known_folder_path(REFKNOWNFOLDERID id);
tstring_ program_files_folder();
// Full path with names as stored on disk.
bool canonical_path(const tstring_& path, tstring_& out);
int64_t file_time_to_local_time(const FILETIME& time, int daylight);

class process_paths : public singleton_base, noncopyable {
public:
    static process_paths& create_instance();
    static process_paths& instance() { return singleton_wrapper<process_paths>::instance(); }

    uint32_t values[4] = {0, 0, 1, 0};
    bool skin_loaded = false;
    tstring_ program_path;
    tstring_ program_folder;
    tstring_ extra_paths[3];

private:
    process_paths();
};

} // namespace gr1
} // namespace Quelt
