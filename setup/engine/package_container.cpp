#include "setup/engine/package_container.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <unordered_map>

#include <zlib.h>

#include "setup/engine/aligned_byte_buffer.h"
#include "setup/engine/entry_path.h"
#include "utility/gr1/paths.h"

namespace Quelt {

ContainerFile::~ContainerFile()
{
    close();
}

bool ContainerFile::open(const wchar_t* path)
{
    close();
    if (!file_.open(gr1::tstring_(path), qpk::kContainerOpenMode))
        return false;
    size_ = file_.size();
    position_ = 0;
    return true;
}

void ContainerFile::close()
{
    if (file_.is_open())
        file_.close();
    size_ = 0;
    position_ = 0;
}

bool ContainerFile::read(void* buffer, size_t count)
{
    if (!file_.is_open() || count > remaining())
        return false;
    auto* out = static_cast<uint8_t*>(buffer);
    size_t done = 0;
    while (done < count) {
        const uint32_t got = file_.read(out + done, uint32_t(std::min<size_t>(count - done, 0x40000000)), nullptr);
        if (got == 0) {
            position_ += done;
            // The file is not shared, so only a device error gets here: read nothing more from it.
            size_ = position_;
            return false;
        }
        done += got;
    }
    position_ += done;
    return true;
}

int readPackageInfoBlock(ContainerFile& container, PackageInfoRecord& record)
{
    std::memset(&record, 0, sizeof(record));
    char first[qpk::kMagicSize];
    if (!container.read(first, sizeof(first)))
        return 0;
    if (std::memcmp(first, qpk::kInfoMagic, qpk::kMagicSize) != 0) {
        std::memcpy(record.packageMagic, first, sizeof(first));
        return 32;
    }
    std::memcpy(record.infoMagic, first, sizeof(first));
    if (!container.read(&record.value1, 1) || !container.read(&record.value2, 1)
        || !container.read(&record.value3, 1) || !container.read(record.value4, sizeof(record.value4))
        || !container.read(record.value5, sizeof(record.value5))
        || !container.read(record.packageMagic, sizeof(record.packageMagic)))
        return 0;
    return 183;
}

const char* unpackStatusName(UnpackStatus status)
{
    switch (status) {
    case UnpackStatus::ok: return "ok";
    case UnpackStatus::sourceFolderMissing: return "sourceFolderMissing";
    case UnpackStatus::workFolderMissing: return "workFolderMissing";
    case UnpackStatus::pathTooLong: return "pathTooLong";
    case UnpackStatus::containerNotOpened: return "containerNotOpened";
    case UnpackStatus::truncated: return "truncated";
    case UnpackStatus::badMagic: return "badMagic";
    case UnpackStatus::entryCountTooLarge: return "entryCountTooLarge";
    case UnpackStatus::outOfMemory: return "outOfMemory";
    case UnpackStatus::badEntryPath: return "badEntryPath";
    case UnpackStatus::badKind: return "badKind";
    case UnpackStatus::sizeTooLarge: return "sizeTooLarge";
    case UnpackStatus::outputNotCreated: return "outputNotCreated";
    case UnpackStatus::chunkTooLarge: return "chunkTooLarge";
    case UnpackStatus::inflateFailed: return "inflateFailed";
    case UnpackStatus::writeFailed: return "writeFailed";
    }
    return "?";
}

namespace {

struct EntryRecord {
    uint16_t pathLength;
    wchar_t* path;
    uint8_t kind;
    uint32_t size;
};

// An output file opened with the system arguments of the file layer's mode word 0x89001. The file
// layer's own open first resolves the volume of every path for its canonical form, which nothing
// here uses and which costs a round trip to the mount manager per file under Wine; with
// hundreds of files that dominated the unpack.
class OutputFile {
public:
    ~OutputFile()
    {
        if (handle_ == INVALID_HANDLE_VALUE)
            return;
        // An entry that failed half-way must not leave a file at its declared length: that
        // length is real allocation on NTFS (gigabytes for a lying entry) and the file would look
        // whole. It ends where the writing stopped.
        if (!finished_)
            SetEndOfFile(handle_);
        CloseHandle(handle_);
    }
    // The file's folder has been checked and is held open. A name nobody took yet is created new,
    // which never opens anything that stands there (a link included): no look at the name, and no
    // check of the whole path, per file. A name that is taken (an entry given twice) goes the
    // full road, which refuses a link at it.
    bool create(const wchar_t* path)
    {
        const auto a = gr1::win32::file_basic::arguments_for(qpk::kOutputOpenMode);
        SECURITY_ATTRIBUTES sa = {sizeof(sa), nullptr, a.inheritable ? TRUE : FALSE};
        handle_ = CreateFileW(path, a.access, a.share, &sa, CREATE_NEW, a.attributes | FILE_FLAG_OPEN_REPARSE_POINT,
                              nullptr);
        if (handle_ == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS)
            handle_ = gr1::create_file_without_link(path, a.access, a.share, a.disposition, a.attributes,
                                                    a.inheritable);
        return handle_ != INVALID_HANDLE_VALUE;
    }
    void preallocate(uint32_t size)
    {
        LARGE_INTEGER at;
        at.QuadPart = size;
        if (SetFilePointerEx(handle_, at, nullptr, FILE_BEGIN))
            SetEndOfFile(handle_);
        at.QuadPart = 0;
        SetFilePointerEx(handle_, at, nullptr, FILE_BEGIN);
    }
    // Every byte of the entry has been written: the file keeps its length.
    void finish() { finished_ = true; }
    DWORD write(const void* data, DWORD count)
    {
        DWORD done = 0;
        if (!WriteFile(handle_, data, count, &done, nullptr))
            return 0;
        return done;
    }

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    bool finished_ = false;
};

bool exists(const wchar_t* path)
{
    return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

bool isPlainFolder(DWORD attributes)
{
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Creates every missing level of a folder path below the work folder, level by level with the
// plain system call, which under load costs a fraction of the shell's path creation; most entries
// find their folder already there. Every level it enters or creates must be a folder and no link:
// the files are written elevated and must land where their names say.
bool createFolderLevels(std::wstring& path, size_t firstLevel)
{
    if (isPlainFolder(GetFileAttributesW(path.c_str())))
        return true;
    for (size_t i = firstLevel; i < path.size() && path[i]; ++i) {
        if (path[i] == L'\\' && path[i - 1] != L':' && path[i - 1] != L'\\') {
            path[i] = 0;
            DWORD attributes = GetFileAttributesW(path.c_str());
            if (attributes == INVALID_FILE_ATTRIBUTES) {
                CreateDirectoryW(path.c_str(), nullptr);
                attributes = GetFileAttributesW(path.c_str());
            }
            path[i] = L'\\';
            if (!isPlainFolder(attributes))
                return false;
        }
    }
    CreateDirectoryW(path.c_str(), nullptr);
    return isPlainFolder(GetFileAttributesW(path.c_str()));
}

// Joins parts with "\" and appends `suffix`, unless the result would not fit in a path buffer of
// 1024 units.
bool compose(std::wstring& out, std::initializer_list<const wchar_t*> parts,
             std::initializer_list<size_t> lengths, const wchar_t* suffix = L"")
{
    const size_t suffixLength = wcslen(suffix);
    size_t total = parts.size() - 1 + suffixLength;
    for (size_t n : lengths)
        total += n;
    if (total >= qpk::kPathBufferUnits)
        return false;
    out.clear();
    out.reserve(total);
    auto len = lengths.begin();
    for (const wchar_t* part : parts) {
        if (len != lengths.begin())
            out.push_back(L'\\');
        out.append(part, *len++);
    }
    out.append(suffix, suffixLength);
    return true;
}

class Unpacker {
public:
    Unpacker(const wchar_t* source, const wchar_t* work, const wchar_t* name)
        : source_(source), work_(work), name_(name)
    {
    }

    UnpackReport run();

private:
    UnpackReport fail(UnpackStatus status, uint64_t offset)
    {
        UnpackReport r;
        r.status = status;
        r.offset = offset;
        r.entry = entry_;
        return r;
    }
    bool readU8(uint8_t& v) { return container_.read(&v, 1); }
    bool readU16(uint16_t& v)
    {
        uint8_t b[2];
        if (!container_.read(b, 2))
            return false;
        v = uint16_t(b[0] | (b[1] << 8));
        return true;
    }
    bool readU32(uint32_t& v)
    {
        uint8_t b[4];
        if (!container_.read(b, 4))
            return false;
        v = uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
        return true;
    }
    UnpackReport unpackEntry(EntryRecord& record, AlignedByteBuffer& input, AlignedByteBuffer& output);

    // Each folder of the package tree is created, checked and held once per unpack; its files are
    // then created in it without another look at the path.
    bool holdFolder(std::wstring& folder);

    const wchar_t* source_;
    const wchar_t* work_;
    const wchar_t* name_;
    std::unordered_map<std::wstring, std::unique_ptr<gr1::held_folder>> heldFolders_;
    ContainerFile container_;
    uint32_t entry_ = kNoEntry;
    std::wstring target_;
    std::wstring parent_;
};

bool Unpacker::holdFolder(std::wstring& folder)
{
    std::unique_ptr<gr1::held_folder> held(new (std::nothrow) gr1::held_folder);
    if (!held || !held->hold(folder))
        return false;
    heldFolders_.emplace(folder, std::move(held));
    return true;
}

UnpackReport Unpacker::run()
{
    if (!source_ || !exists(source_))
        return fail(UnpackStatus::sourceFolderMissing, 0);
    if (!work_ || !exists(work_))
        return fail(UnpackStatus::workFolderMissing, 0);
    if (!name_)
        return fail(UnpackStatus::containerNotOpened, 0);
    const size_t sourceLength = wcslen(source_), workLength = wcslen(work_), nameLength = wcslen(name_);

    std::wstring packageFolder;
    if (!compose(packageFolder, {work_, name_}, {workLength, nameLength}))
        return fail(UnpackStatus::pathTooLong, 0);
    CreateDirectoryW(packageFolder.c_str(), nullptr);
    if (!isPlainFolder(GetFileAttributesW(packageFolder.c_str())) || !holdFolder(packageFolder))
        return fail(UnpackStatus::outputNotCreated, 0);

    std::wstring containerPath;
    if (!compose(containerPath, {source_, name_}, {sourceLength, nameLength}, L".qpk"))
        return fail(UnpackStatus::pathTooLong, 0);
    if (!container_.open(containerPath.c_str()))
        return fail(UnpackStatus::containerNotOpened, 0);

    PackageInfoRecord info;
    if (readPackageInfoBlock(container_, info) == 0)
        return fail(UnpackStatus::truncated, container_.position());
    const uint64_t magicAt = container_.position() - qpk::kMagicSize;
    if (std::memcmp(info.packageMagic, qpk::kPackageMagic, qpk::kMagicSize) != 0)
        return fail(UnpackStatus::badMagic, magicAt);

    uint8_t notInterpreted[16];
    uint32_t count = 0;
    if (!container_.read(notInterpreted, sizeof(notInterpreted)) || !readU32(count))
        return fail(UnpackStatus::truncated, container_.position());
    if (uint64_t(count) * qpk::kMinEntryBytes > container_.remaining())
        return fail(UnpackStatus::entryCountTooLarge, container_.position() - 4);

    std::unique_ptr<EntryRecord[]> table;
    if (count > 0) {
        table.reset(new (std::nothrow) EntryRecord[count]());
        if (!table)
            return fail(UnpackStatus::outOfMemory, container_.position());
    }
    AlignedByteBuffer input(qpk::kInputBufferSize);
    AlignedByteBuffer output(qpk::kOutputBufferSize);
    if (!input.data() || !output.data())
        return fail(UnpackStatus::outOfMemory, container_.position());

    target_.reserve(qpk::kPathBufferUnits);
    for (uint32_t i = 0; i < count; ++i) {
        entry_ = i;
        const UnpackReport r = unpackEntry(table[i], input, output);
        if (!r.succeeded())
            return r;
    }
    entry_ = kNoEntry;
    return UnpackReport();
}

UnpackReport Unpacker::unpackEntry(EntryRecord& record, AlignedByteBuffer& input, AlignedByteBuffer& output)
{
    const uint64_t entryAt = container_.position();
    if (!readU16(record.pathLength))
        return fail(UnpackStatus::truncated, entryAt);
    if (uint64_t(record.pathLength) * 2 > container_.remaining())
        return fail(UnpackStatus::truncated, entryAt);
    std::unique_ptr<wchar_t[]> path(new (std::nothrow) wchar_t[record.pathLength + 1]);
    if (!path)
        return fail(UnpackStatus::outOfMemory, entryAt);
    path[record.pathLength] = 0;
    if (!container_.read(path.get(), size_t(record.pathLength) * 2))
        return fail(UnpackStatus::truncated, entryAt + 2);
    record.path = path.get();
    struct ForgetPath {
        EntryRecord& r;
        ~ForgetPath() { r.path = nullptr; }
    } forget{record};

    const uint64_t kindAt = container_.position();
    if (!readU8(record.kind))
        return fail(UnpackStatus::truncated, kindAt);
    if (record.kind != qpk::kKindFile && record.kind != qpk::kKindFileToo && record.kind != qpk::kKindNoContent)
        return fail(UnpackStatus::badKind, kindAt);
    // The name is judged before anything is created for it, content or not.
    if (!isConfinedEntryPath(record.path, record.pathLength))
        return fail(UnpackStatus::badEntryPath, entryAt + 2);
    if (record.kind == qpk::kKindNoContent)
        return UnpackReport();

    const uint64_t sizeAt = container_.position();
    uint32_t reserved = 0;
    if (!readU32(record.size) || !readU32(reserved))
        return fail(UnpackStatus::truncated, sizeAt);
    if (uint64_t(record.size) > container_.remaining() * qpk::kMaxInflateRatio)
        return fail(UnpackStatus::sizeTooLarge, sizeAt);

    if (!compose(target_, {work_, name_, record.path}, {wcslen(work_), wcslen(name_), record.pathLength}))
        return fail(UnpackStatus::pathTooLong, entryAt + 2);
    // Create the entry's parent folders: cut at the last separator (there always is one, after
    // the work folder), create every missing level and hold the folder, unless held already.
    const size_t cut = target_.find_last_of(L'\\');
    if (cut == std::wstring::npos || cut == 0)
        return fail(UnpackStatus::outputNotCreated, entryAt);
    std::wstring& parent = parent_;
    parent.assign(target_, 0, cut);
    if (heldFolders_.find(parent) == heldFolders_.end()) {
        if (!createFolderLevels(parent, wcslen(work_)) || !holdFolder(parent))
            return fail(UnpackStatus::outputNotCreated, entryAt);
    }

    OutputFile file;
    if (!file.create(target_.c_str()))
        return fail(UnpackStatus::outputNotCreated, entryAt);
    // The final length is reserved up front so the file system can lay the file out in one piece.
    file.preallocate(record.size);

    uint64_t written = 0;
    while (written < record.size) {
        const uint64_t chunkAt = container_.position();
        uint32_t compressed = 0;
        if (!readU32(compressed))
            return fail(UnpackStatus::truncated, chunkAt);
        if (compressed > input.size())
            return fail(UnpackStatus::chunkTooLarge, chunkAt);
        if (!container_.read(input.data(), compressed))
            return fail(UnpackStatus::truncated, chunkAt + 4);
        uLongf produced = uLongf(output.size());
        if (uncompress(output.data(), &produced, input.data(), uLong(compressed)) != Z_OK)
            return fail(UnpackStatus::inflateFailed, chunkAt);
        // A write that stores less than asked (full disk, quota) ends the unpack: carrying on
        // would read the next entry's bytes as chunks of this one.
        if (produced > 0 && file.write(output.data(), DWORD(produced)) != produced)
            return fail(UnpackStatus::writeFailed, chunkAt);
        written += produced;
    }
    file.finish();
    return UnpackReport();
}

} // namespace

UnpackReport unpackPackageFileReport(const wchar_t* sourceFolder, const wchar_t* workFolder,
                                     const wchar_t* packageName)
{
    Unpacker unpacker(sourceFolder, workFolder, packageName);
    return unpacker.run();
}

bool unpackPackageFile(const wchar_t* sourceFolder, const wchar_t* workFolder, const wchar_t* packageName)
{
    return unpackPackageFileReport(sourceFolder, workFolder, packageName).succeeded();
}

bool unpackPackageList(const wchar_t* setupFolder, const wchar_t* workFolder,
                       const std::vector<std::wstring>& packageNames)
{
    if (!setupFolder || packageNames.empty())
        return false;
    std::wstring source = setupFolder;
    source += L"\\bin";
    for (const std::wstring& name : packageNames) {
        if (!unpackPackageFile(source.c_str(), workFolder, name.c_str()))
            return false;
    }
    return true;
}

} // namespace Quelt
