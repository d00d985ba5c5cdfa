#include "setup/engine/profile_archive.h"


#include <cstdint>
#include <cstring>
#include <string>

// unzip.h brings the zlib and I/O declarations that iowin32.h relies on.
#include "minizip/unzip.h"
#include "minizip/iowin32.h"
#include "setup/engine/entry_path.h"
#include "utility/gr1/paths.h"
#include "Z7Foundation/Z7File.h"

namespace Quelt {

namespace {

constexpr size_t kNameBufferSize = 8192;
constexpr unsigned kCopyBlockSize = 8192;

class ZipArchive {
public:
    explicit ZipArchive(const wchar_t* path)
    {
        zlib_filefunc64_def io;
        fill_win32_filefunc64W(&io);
        handle_ = unzOpen2_64(path, &io);
    }
    ~ZipArchive()
    {
        if (handle_)
            unzClose(handle_);
    }
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;
    unzFile get() const { return handle_; }

private:
    unzFile handle_ = nullptr;
};

std::wstring toWide(const char* text, size_t length, UINT codePage, DWORD flags)
{
    if (length == 0)
        return std::wstring();
    const int n = MultiByteToWideChar(codePage, flags, text, int(length), nullptr, 0);
    if (n <= 0)
        return std::wstring();
    std::wstring out(size_t(n), L'\0');
    MultiByteToWideChar(codePage, flags, text, int(length), &out[0], n);
    return out;
}

// UTF-8 first; names that are not valid UTF-8 come from archivers that wrote the local code page.
std::wstring entryNameToWide(const char* name, size_t length)
{
    std::wstring wide = toWide(name, length, CP_UTF8, MB_ERR_INVALID_CHARS);
    if (wide.empty())
        wide = toWide(name, length, CP_ACP, 0);
    return wide;
}

bool exists(const std::wstring& path)
{
    return pathExists(Z7String(path.c_str()));
}

bool isFolder(const std::wstring& path)
{
    const DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// The destination is inside the product tree, which every user may change: no folder level on
// the way and no file at the name may be a link that carries the write elsewhere.
void copyEntry(unzFile zip, const std::wstring& target)
{
    if (isFolder(target)) {
        gr1::create_folders_without_links(target);
        return;
    }
    const size_t cut = target.find_last_of(L'\\');
    if (cut == std::wstring::npos || !gr1::create_folders_without_links(target.substr(0, cut)))
        return;
    HANDLE file = gr1::create_file_without_link(target, GENERIC_WRITE, 0, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL);
    if (file == INVALID_HANDLE_VALUE)
        return;
    char block[kCopyBlockSize];
    for (;;) {
        const int got = unzReadCurrentFile(zip, block, kCopyBlockSize);
        if (got <= 0)
            break;
        DWORD written = 0;
        if (!WriteFile(file, block, DWORD(got), &written, nullptr) || written != DWORD(got))
            break;
    }
    CloseHandle(file);
}

// minizip looks for the end record only after the first byte of the file, so it cannot open an
// archive that has no entries (22 bytes of end record and its comment). Such an archive opens
// fine for every archiver and simply extracts nothing.
bool isEmptyArchive(const wchar_t* path)
{
    HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    uint8_t record[22];
    DWORD got = 0;
    LARGE_INTEGER size;
    const bool read = GetFileSizeEx(h, &size) && ReadFile(h, record, sizeof(record), &got, nullptr);
    CloseHandle(h);
    if (!read || got != sizeof(record))
        return false;
    auto u16 = [&](int at) { return unsigned(record[at] | (record[at + 1] << 8)); };
    const bool signature = record[0] == 0x50 && record[1] == 0x4B && record[2] == 0x05 && record[3] == 0x06;
    return signature && u16(8) == 0 && u16(10) == 0 && size.QuadPart == 22 + LONGLONG(u16(20));
}

} // namespace

bool extractProfileArchive(const wchar_t* archivePath, const wchar_t* destinationFolder)
{
    if (!destinationFolder || !*destinationFolder)
        return false;
    return extractZipArchive(archivePath, destinationFolder, true);
}

bool extractZipArchive(const wchar_t* archivePath, const wchar_t* destinationFolder, bool overwrite)
{
    // With no destination every name would be taken from the root of the current drive.
    if (!archivePath || !destinationFolder || !*destinationFolder)
        return false;
    ZipArchive zip(archivePath);
    if (!zip.get())
        return isEmptyArchive(archivePath);
    std::wstring destination = destinationFolder;
    if (destination.back() != L'\\')
        destination += L'\\';
    if (unzGoToFirstFile(zip.get()) != UNZ_OK)
        return true;

    char name[kNameBufferSize];
    for (;;) {
        unz_file_info64 info;
        std::memset(&info, 0, sizeof(info));
        name[0] = 0;
        if (unzGetCurrentFileInfo64(zip.get(), &info, name, kNameBufferSize, nullptr, 0, nullptr, 0) == UNZ_OK) {
            // A name that does not fit the buffer, or that carries a zero byte, would be cut short:
            // a different name than the one stored, so it is refused like any other unsafe name.
            if (info.size_filename >= kNameBufferSize || std::strlen(name) != info.size_filename)
                return false;
            std::wstring entry = entryNameToWide(name, info.size_filename);
            if (!entry.empty()) {
                for (wchar_t& c : entry) {
                    if (c == L'/')
                        c = L'\\';
                }
                // A folder entry ends in one separator; the rest of the name follows the same rule
                // as every other entry.
                const size_t judged = entry.back() == L'\\' ? entry.size() - 1 : entry.size();
                if (!isConfinedEntryPath(entry.c_str(), judged))
                    return false;
                if (unzOpenCurrentFile(zip.get()) == UNZ_OK) {
                    const std::wstring target = destination + entry;
                    if (overwrite || !exists(target))
                        copyEntry(zip.get(), target);
                    unzCloseCurrentFile(zip.get());
                }
            }
        }
        if (unzGoToNextFile(zip.get()) != UNZ_OK)
            break;
    }
    return true;
}

} // namespace Quelt
