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

// A link or junction as its folder's listing shows it, to be removed itself and never its target.
// It is reached only through its folder's open handle and its exact name there: a path would be
// parsed again, and Win32 parsing rewrites names (it drops a trailing dot or space, takes "CON"
// for a device) and resolves every level again, past whatever was checked and held.
struct link_in_folder {
    HANDLE folder;           // the folder that holds the link, open and checked
    const std::wstring& name; // the link's exact name in it
    const std::wstring& shown; // where the link stands, for reports only: never opened
    DWORD attributes;        // as listed
    uint64_t index;          // the file number listed for it
};
// Removes the link through a handle of its own, opened by name relative to the folder as the
// reparse point itself: it must be a reparse point and carry the listed number, or nothing is
// removed (ERROR_CANT_ACCESS_FILE). True also when the name is gone already. Every deletion of a
// link goes through link_remover(), which tests may point elsewhere: Wine opens the target of a
// host symbolic link even when told to open the link itself, so there no link can be removed.
using remove_link_fn = bool (*)(const link_in_folder& link);
bool remove_link(const link_in_folder& link);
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
// refused before anything is written, and the handle opened is checked once more (no link on the
// way either: handle_is_at). The flags are
// CreateFileW's; FILE_FLAG_OPEN_REPARSE_POINT is always added. INVALID_HANDLE_VALUE with the
// last error set when refused (ERROR_CANT_ACCESS_FILE) or when the open failed.
HANDLE create_file_without_link(const std::wstring& path, DWORD access, DWORD share, DWORD disposition,
                                DWORD flags, bool inheritable = false);

// The link-safe road of the elevated programs. Wine opens the target of a link even when told to
// open the link itself, and the two systems differ in which level of a path they resolve; what
// both agree on is where an opened handle really is. So every step opens first and then checks
// the handle: it must be no reparse point, and its final path must be the path asked for (a link
// anywhere on the way, a mounted folder or another name of the same file would change it).

// What the road reads of an opened file or folder. Only cheap queries: the volume's serial number,
// which GetFileInformationByHandle also asks for, costs Wine more than all of these together, and
// the final path already tells the volume.
struct file_facts {
    DWORD attributes = 0;
    DWORD links = 0;
    uint64_t index = 0; // the file's number on its volume
};
bool read_file_facts(HANDLE handle, file_facts& facts);

// Full path, long names, no trailing separator: the form final paths are compared in.
std::wstring comparable_path(const std::wstring& path);
// The final path of an opened file or folder in comparable form ("C:\x", not "\\?\C:\x").
std::wstring final_path_of(HANDLE handle);
// True when the handle is the object at the path itself, reached through no link. The facts are
// the caller's own reading of the handle, when it has one.
bool handle_is_at(HANDLE handle, const std::wstring& path, const file_facts* facts = nullptr);

// Deletes one file without following a link: a link at the name is removed itself through
// link_remover() (never its target), from its folder opened and checked at the path; a folder at
// the name or a link on the way is refused. True when the name is gone afterwards (also when
// nothing was there).
bool delete_file_without_link(const std::wstring& path);
// Deletes a folder with everything under it on the same road: the folder is opened and checked
// once, then held while its entries go; each entry is judged by the held folder's own listing and
// opened by its exact name relative to the held handle, where it must be the object the listing
// showed and stand where the listing showed it, before anything in it is touched. Links inside
// are removed themselves through link_remover(), by the held folder and their name; no path is
// parsed below the folder given, so names Win32 cannot reach (a trailing dot or space, "CON",
// "NUL.txt", on Windows a path past MAX_PATH) go like any other. A link at the folder or on the
// way to it ends the call before anything is deleted. The walk uses no stack per level, and its
// memory does not grow with the entries of a folder: each folder is read 2 KB at a time, and what
// is left of a piece waits with its folder while the walk is below (2 KB a level at most). False
// when anything was refused or could not be deleted (ERROR_NOT_ENOUGH_MEMORY when memory ran out;
// ERROR_INVALID_NAME for an entry named of dots and spaces alone whose place the system does not
// tell, as Wine does not; every handle is closed on every way out); true when nothing was there.
bool delete_tree_without_links(const std::wstring& folder);

// A folder opened and checked (a plain folder, reached through no link) and kept open from its
// check to the end of the step it guards, so that what was checked stays known: its file number
// and where it stood. The handle reads attributes only, and sharing rules bind no such handle:
// Windows, like Wine, still lets the folder be renamed, moved or swapped for a link or another
// folder while it is held. still_held() finds such a swap after the fact: only a check again right
// before each write into the folder or start from it keeps a swapped folder out.
class held_folder : noncopyable {
public:
    held_folder() = default;
    ~held_folder() { release(); }
    bool hold(const std::wstring& folder);
    // The path still leads, through no link, to the very folder that was held: the object opened
    // at the path now is the held one, and it is where it was when it was held.
    bool still_held() const;
    bool holds() const { return handle_ != INVALID_HANDLE_VALUE; }
    void release();

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    std::wstring path_;
    std::wstring final_; // where the held folder was found, in comparable form
    uint64_t index_ = 0;
};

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
