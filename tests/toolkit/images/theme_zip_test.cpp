/*
 * Tests a zip reader against fixture archives kept next to the test executable. Archives are
 * opened from memory, from a path or from a handle. The tests look up items by name, extract them
 * to memory in one call or in chunks, and extract them to files and folders. They check result
 * codes for passwords, sanitised names, impossible sizes, CRC mismatches, truncated and randomly
 * corrupted data, and bad arguments. The Archive helper owns both the fixture bytes and the handle
 * opened over them. Read and Find wrap FindZipItem so that each case needs only an item name.
 */
#include "toolkit/images/theme_zip.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace
{
std::string FixtureFolder()
{
    char path[MAX_PATH];
    // With a null module, GetModuleFileNameA returns the running executable's path. n is the
    // length copied, and everything after the last separator is cut off.
    DWORD n = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s(path, n);
    return s.substr(0, s.find_last_of("\\/") + 1) + "fixtures\\";
}

std::wstring Wide(const std::string& s)
{
    // Each char becomes one wchar_t with the same value.
    return std::wstring(s.begin(), s.end());
}

std::vector<unsigned char> Fixture(const char* name)
{
    std::vector<unsigned char> data;
    FILE* f = fopen((FixtureFolder() + name).c_str(), "rb");
    // A missing fixture gives an empty vector, so the test fails later when it checks the size or
    // the opened handle.
    if (!f)
        return data;
    unsigned char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), f)) > 0)
        data.insert(data.end(), buffer, buffer + n);
    fclose(f);
    return data;
}

std::string Text()
{
    std::string s;
    // Each line is 45 characters, so the text is 2250 bytes. That is big enough to need three
    // 1000-byte chunks in the chunked-read test.
    for (int i = 0; i < 50; ++i)
        s += "The quick brown fox jumps over the lazy dog.\n";
    return s;
}

// An open archive over a fixture held in memory.
class Archive
{
public:
    explicit Archive(const char* fixture, const char* password = nullptr) : m_data(Fixture(fixture))
    {
        // m_data is declared before m_handle, so the bytes are loaded before the archive is opened
        // over them, and they live as long as the handle. The handle is null if the fixture is
        // missing or does not open.
        m_handle = OpenZipFromMemory(m_data.data(), static_cast<unsigned>(m_data.size()), password);
    }
    ~Archive()
    {
        if (m_handle)
            CloseZipArchive(m_handle);
    }
    ZipArchiveHandle* get() const { return m_handle; }
    int Find(const wchar_t* name)
    {
        int index = -1;
        ZipEntry entry;
        // The lookup is case-sensitive; -1 means the item is not present.
        return FindZipItem(m_handle, name, false, &index, &entry) == ZIP_OK ? index : -1;
    }
    // The item's bytes, read in one call into a buffer of its size; code receives the result.
    std::string Read(const wchar_t* name, DWORD* code)
    {
        int index = -1;
        ZipEntry entry;
        *code = FindZipItem(m_handle, name, false, &index, &entry);
        if (*code != ZIP_OK)
            return std::string();
        // The buffer is the item's declared size, capped at 1 MiB so that a false size cannot
        // force a huge allocation. An item of size 0 gives an empty buffer.
        std::string out(std::min<uint32_t>(entry.uncompressedSize, 1u << 20), '\0');
        *code = UnzipItemToMemory(m_handle, index, &out[0], static_cast<unsigned>(out.size()));
        return out;
    }

private:
    std::vector<unsigned char> m_data;
    ZipArchiveHandle* m_handle;
};

FILETIME FromUnix(long long seconds)
{
    // FILETIME counts 100 ns ticks since 1601; the constant is the tick count of the Unix epoch.
    // For example, 1 second maps to 116444736010000000.
    const long long ticks = seconds * 10000000LL + 116444736000000000LL;
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(ticks);
    ft.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return ft;
}

bool SameTime(const FILETIME& a, const FILETIME& b)
{
    // Both halves must match exactly; no rounding is allowed.
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}
} // namespace

TEST(ZipReaderTest, ItemsOfEveryKindOfArchive)
{
    const std::string text = Text();
    const std::vector<unsigned char> blob = Fixture("blob.bin");
    // The binary item is compared byte for byte, so the fixture's size is checked first.
    ASSERT_EQ(85000u, blob.size());
    struct Case
    {
        const char* fixture;
        const wchar_t* item;
        std::string content;
    } cases[] = {
        {"basic.zip", L"readme.txt", text},
        {"basic.zip", L"readme_deflated.txt", text},
        {"basic.zip", L"Folder/Inner/data.bin", std::string(blob.begin(), blob.end())},
        {"comment_65535.zip", L"a.txt", "long comment"},
        {"comment_40000.zip", L"a.txt", "long comment"},
        {"stub.bin", L"hello.txt", "hello from behind a stub"},
        {"descriptor.zip", L"streamed.txt", text},
    };
    // Each fixture has its own layout, but all of them go through the same Read path and must give
    // the exact content and ZIP_OK.
    for (const Case& c : cases)
    {
        Archive archive(c.fixture);
        ASSERT_TRUE(archive.get()) << c.fixture;
        DWORD code = 1;
        EXPECT_EQ(c.content, archive.Read(c.item, &code)) << c.fixture;
        EXPECT_EQ(ZIP_OK, code) << c.fixture;
    }
    Archive basic("basic.zip");
    ZipEntry entry;
    // An index of -1 reports the item count in entry.index. With 6 items, valid indexes are 0 to
    // 5, so 6 and -2 both give ZIP_E_ARGS.
    ASSERT_EQ(ZIP_OK, basic.get()->archive->GetItem(-1, &entry));
    EXPECT_EQ(6, entry.index);
    ASSERT_EQ(ZIP_OK, basic.get()->archive->GetItem(1, &entry));
    EXPECT_STREQ(L"readme_deflated.txt", entry.name);
    EXPECT_EQ(text.size(), entry.uncompressedSize);
    // A compressed size below the uncompressed size shows that this item is stored deflated.
    EXPECT_LT(entry.compressedSize, entry.uncompressedSize);
    EXPECT_EQ(ZIP_E_ARGS, basic.get()->archive->GetItem(6, &entry));
    EXPECT_EQ(ZIP_E_ARGS, basic.get()->archive->GetItem(-2, &entry));
}

TEST(ZipReaderTest, LookupMemoryTargetsAndPasswords)
{
    Archive basic("basic.zip");
    ASSERT_TRUE(basic.get());
    // index is preset to 7 so the test shows that the lookup overwrites it: 0 on a hit, -1 on a
    // miss.
    int index = 7;
    ZipEntry entry;
    EXPECT_EQ(ZIP_OK, FindZipItem(basic.get(), L"README.TXT", true, &index, &entry));
    EXPECT_EQ(0, index);
    // A case-sensitive miss also resets entry.index to -1.
    EXPECT_EQ(ZIP_E_NOTFOUND, FindZipItem(basic.get(), L"README.TXT", false, &index, &entry));
    EXPECT_EQ(-1, index);
    EXPECT_EQ(-1, entry.index);
    // Only ASCII letters fold: a stored "\u00c4bc.txt" is found as "\u00c4BC.TXT", not as "\u00e4bc.txt".
    EXPECT_EQ(ZIP_OK, FindZipItem(basic.get(), L"\u00c4BC.TXT", true, &index, &entry));
    EXPECT_STREQ(L"\u00c4bc.txt", entry.name);
    EXPECT_EQ(ZIP_E_NOTFOUND, FindZipItem(basic.get(), L"\u00e4bc.txt", true, &index, nullptr));
    // A 300-character name gives ZIP_E_NOTFOUND, the same as any other absent name.
    EXPECT_EQ(ZIP_E_NOTFOUND, FindZipItem(basic.get(), std::wstring(300, L'a').c_str(), true, &index, nullptr));

    // An empty item cannot be extracted to memory.
    char one[1];
    const int empty = basic.Find(L"empty.txt");
    // Even a one-byte target gives ZIP_E_FLATE for an item with no data.
    EXPECT_EQ(ZIP_E_FLATE, UnzipItemToMemory(basic.get(), empty, one, 1));

    // A small target: 0x600 and the item stays open, so the next call continues.
    const std::string text = Text();
    for (const wchar_t* name : {L"readme.txt", L"readme_deflated.txt"})
    {
        const int item = basic.Find(name);
        std::string got;
        char chunk[1000];
        DWORD code;
        int calls = 0;
        // Trace for 2250 bytes: two calls return ZIP_E_MORE after filling 1000 bytes each, and the
        // third returns ZIP_OK. calls stops at 2, and the limit of 10 ends the loop if ZIP_E_MORE
        // never stops.
        while ((code = UnzipItemToMemory(basic.get(), item, chunk, sizeof(chunk))) == ZIP_E_MORE && ++calls < 10)
            got.append(chunk, sizeof(chunk));
        ASSERT_EQ(ZIP_OK, code);
        // The final call fills only the remaining 250 bytes, so only that much of the chunk is
        // appended.
        got.append(chunk, text.size() - got.size());
        EXPECT_EQ(text, got);
        EXPECT_EQ(2, calls);
    }

    struct PasswordCase
    {
        const char* password;
        DWORD code;
    } passwords[] = {{nullptr, ZIP_E_PASSWORD}, {"wrong", ZIP_E_PASSWORD}, {"pass word", ZIP_OK}};
    for (const PasswordCase& p : passwords)
    {
        Archive encrypted("encrypted.zip", p.password);
        ASSERT_TRUE(encrypted.get());
        for (const wchar_t* name : {L"secret.txt", L"secret_deflated.txt", L"secret_timecheck.txt"})
        {
            DWORD code;
            const std::string got = encrypted.Read(name, &code);
            EXPECT_EQ(p.code, code) << (p.password ? p.password : "(none)");
            if (p.code == ZIP_OK)
            {
                EXPECT_EQ(text, got);
            }
        }
    }
}

TEST(ZipReaderTest, HostileNamesSizesAndData)
{
    Archive names("names.zip");
    ASSERT_TRUE(names.get());
    const wchar_t* expected[] = {L"a", L"a", L"a/b", L"x", L"abs", L"x", L"b", L"ok/c", L"w"};
    // The 9 stored names are checked after the reader has rewritten them. Two pairs of items come
    // out with the same name.
    for (int i = 0; i < 9; ++i)
    {
        ZipEntry entry;
        ASSERT_EQ(ZIP_OK, names.get()->archive->GetItem(i, &entry));
        EXPECT_STREQ(expected[i], entry.name) << i;
    }
    wchar_t out[16];
    // A 16-element buffer holds 15 characters plus the terminator, so the output stops at
    // "System3".
    ZipSanitizeName(L"..\\..\\Windows\\System32\\x:y.dll", out, 16);
    EXPECT_STREQ(L"Windows\\System3", out);  // truncated to the buffer, never past it

    // Sizes that cannot be true are refused before anything is allocated or read.
    Archive sizes("sizes.zip");
    ASSERT_TRUE(sizes.get());
    // Each of these items is still found by name; only extraction is refused.
    for (const wchar_t* name : {L"huge.txt", L"toolong.txt", L"ratio.txt", L"negative.txt"})
    {
        int index = -1;
        ZipEntry entry;
        ASSERT_EQ(ZIP_OK, FindZipItem(sizes.get(), name, false, &index, &entry)) << name;
        char buffer[64];
        EXPECT_EQ(ZIP_E_FLATE, UnzipItemToMemory(sizes.get(), index, buffer, sizeof(buffer))) << name;
    }
    ZipEntry huge;
    ASSERT_EQ(ZIP_OK, FindZipItem(sizes.get(), L"huge.txt", false, nullptr, &huge));
    // The declared size is reported as stored, even though extracting that item fails.
    EXPECT_EQ(0xFFFFFFFFu, huge.uncompressedSize);
    DWORD code;
    // ok.txt in the same archive still reads, so a refusal affects only its own item.
    EXPECT_EQ("fine", sizes.Read(L"ok.txt", &code));
    EXPECT_EQ(ZIP_OK, code);

    // Data that does not match its CRC is an error, stored or deflated, in memory or to a file.
    Archive bad("badcrc.zip");
    ASSERT_TRUE(bad.get());
    bad.Read(L"bad.txt", &code);
    EXPECT_EQ(ZIP_E_FLATE, code);
    bad.Read(L"bad_deflated.txt", &code);
    EXPECT_EQ(ZIP_E_FLATE, code);
    wchar_t temp[MAX_PATH], file[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    ::GetTempFileNameW(temp, L"zip", 0, file);
    HANDLE h = ::CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    // Extracting item 1 to a file handle fails the same way as extracting it to memory.
    EXPECT_EQ(ZIP_E_FLATE, bad.get()->archive->UnzipItem(1, h, 0, ZIP_KIND_HANDLE));
    ::CloseHandle(h);
    ::DeleteFileW(file);

    // Local headers that disagree with their central records, and extra fields beyond the end.
    Archive mismatch("mismatch.zip");
    ASSERT_TRUE(mismatch.get());
    ZipEntry entry;
    // Item 0 gives ZIP_E_CORRUPT and item 1 gives ZIP_E_READ, and extracting item 0 still gives
    // ZIP_E_FLATE.
    EXPECT_EQ(ZIP_E_CORRUPT, mismatch.get()->archive->GetItem(0, &entry));
    EXPECT_EQ(ZIP_E_READ, mismatch.get()->archive->GetItem(1, &entry));
    char buffer[8];
    EXPECT_EQ(ZIP_E_FLATE, UnzipItemToMemory(mismatch.get(), 0, buffer, sizeof(buffer)));
}

TEST(ZipReaderTest, TruncatedAndCorruptedArchivesGiveCleanCodes)
{
    const std::vector<unsigned char> basic = Fixture("basic.zip");
    ASSERT_FALSE(basic.empty());
    // These are every code a damaged archive may return; any other value fails the test.
    const std::set<DWORD> clean = {ZIP_OK, ZIP_E_NOTFOUND, ZIP_E_MORE, ZIP_E_CORRUPT, ZIP_E_READ, ZIP_E_PASSWORD,
                                   ZIP_E_FLATE, ZIP_E_ARGS};
    // Truncated: without its end record an archive does not open at all.
    for (size_t keep : {size_t(0), size_t(10), size_t(21), basic.size() / 2, basic.size() - 1})
    {
        // Lengths from 0 up to one byte short all give a null handle. Passing that null to
        // CloseZipArchive is allowed, since it returns ZIP_E_ARGS.
        ZipArchiveHandle* h = OpenZipFromMemory(basic.data(), static_cast<unsigned>(keep), nullptr);
        EXPECT_EQ(nullptr, h) << keep;
        CloseZipArchive(h);
    }
    // A fixed seed makes the 600 corrupted archives the same on every run.
    std::mt19937 rng(4711u);
    const char* fixtures[] = {"basic.zip", "encrypted.zip", "hosts.zip", "stub.bin", "descriptor.zip"};
    int opened = 0;
    for (int run = 0; run < 600; ++run)
    {
        std::vector<unsigned char> data = Fixture(fixtures[run % 5]);
        // Between 1 and 8 random bytes are overwritten. One run in four also loses up to 63 bytes
        // from the end.
        const int flips = 1 + static_cast<int>(rng() % 8);
        for (int i = 0; i < flips; ++i)
            data[rng() % data.size()] = static_cast<unsigned char>(rng());
        if (rng() % 4 == 0)
            data.resize(data.size() - rng() % 64);
        // The encrypted fixture is opened with its real password, so its items get past the
        // password check.
        ZipArchiveHandle* h = OpenZipFromMemory(data.data(), static_cast<unsigned>(data.size()), "pass word");
        if (!h)
            continue;
        ++opened;
        ZipEntry count;
        ASSERT_EQ(ZIP_OK, h->archive->GetItem(-1, &count));
        // The loop is capped at 64 items, so a corrupted count cannot make it run long.
        for (int i = 0; i < count.index && i < 64; ++i)
        {
            ZipEntry entry;
            const DWORD got = h->archive->GetItem(i, &entry);
            EXPECT_TRUE(clean.count(got)) << std::hex << got;
            std::vector<char> buffer(4096);
            const DWORD unzip = UnzipItemToMemory(h, i, buffer.data(), static_cast<unsigned>(buffer.size()));
            EXPECT_TRUE(clean.count(unzip)) << std::hex << unzip;
        }
        EXPECT_EQ(ZIP_OK, CloseZipArchive(h));
    }
    // At least 100 of the 600 archives must open, so the item checks really run.
    EXPECT_GT(opened, 100);
}

TEST(ZipReaderTest, SourcesResultCodesAndFileTargets)
{
    const std::wstring folder = Wide(FixtureFolder());
    // A file name, and a file handle positioned after the stub (data before it is not the archive).
    ZipArchiveHandle* byPath = OpenZipArchive((folder + L"basic.zip").c_str(), 0, ZIP_KIND_PATH, nullptr);
    ASSERT_TRUE(byPath);
    int index = -1;
    EXPECT_EQ(ZIP_OK, FindZipItem(byPath, L"readme.txt", false, &index, nullptr));
    // A second Open on an archive that is already open gives ZIP_E_ALREADYOPEN.
    EXPECT_EQ(ZIP_E_ALREADYOPEN, byPath->archive->Open((folder + L"basic.zip").c_str(), 0, ZIP_KIND_PATH));
    EXPECT_EQ(ZIP_OK, CloseZipArchive(byPath));
    // The handle is positioned at the start of the file and at 5000 bytes into it; hello.txt must
    // be found and extracted both times.
    for (LONG skip : {0L, 5000L})
    {
        HANDLE h = ::CreateFileW((folder + L"stub.bin").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, h);
        ::SetFilePointer(h, skip, nullptr, FILE_BEGIN);
        ZipArchiveHandle* byHandle = OpenZipArchive(h, 0, ZIP_KIND_HANDLE, nullptr);
        ASSERT_TRUE(byHandle) << skip;
        // 24 bytes is exactly the length of the expected content.
        char buffer[24];
        ASSERT_EQ(ZIP_OK, FindZipItem(byHandle, L"hello.txt", false, &index, nullptr));
        EXPECT_EQ(ZIP_OK, UnzipItemToMemory(byHandle, index, buffer, sizeof(buffer)));
        EXPECT_EQ("hello from behind a stub", std::string(buffer, sizeof(buffer)));
        EXPECT_EQ(ZIP_OK, CloseZipArchive(byHandle));
        // The caller's handle stays the caller's.
        EXPECT_NE(0u, ::GetFileSize(h, nullptr));
        ::CloseHandle(h);
    }
    {
        ZipArchive archive;
        // An invalid handle gives ZIP_E_SEEK. Both a missing file and a file that is not an
        // archive give ZIP_E_NOFILE. Kind 4 is unknown and gives ZIP_E_ARGS.
        EXPECT_EQ(ZIP_E_SEEK, archive.Open(INVALID_HANDLE_VALUE, 0, ZIP_KIND_HANDLE));
        EXPECT_EQ(ZIP_E_NOFILE, archive.Open((folder + L"missing.zip").c_str(), 0, ZIP_KIND_PATH));
        EXPECT_EQ(ZIP_E_NOFILE, archive.Open((folder + L"blob.bin").c_str(), 0, ZIP_KIND_PATH));
        EXPECT_EQ(ZIP_E_ARGS, archive.Open("x", 1, 4));
        EXPECT_EQ(nullptr, OpenZipArchive("x", 1, 4, nullptr));
    }
    EXPECT_EQ(ZIP_E_ARGS, CloseZipArchive(nullptr));
    // A handle whose first field is 2 is refused as not a reader by both functions.
    ZipArchiveHandle other = {2, nullptr};
    EXPECT_EQ(ZIP_E_NOTREADER, CloseZipArchive(&other));
    EXPECT_EQ(ZIP_E_NOTREADER, FindZipItem(&other, L"a", false, nullptr, nullptr));
    EXPECT_EQ(ZIP_E_ARGS, FindZipItem(nullptr, L"a", false, nullptr, nullptr));
    EXPECT_EQ(ZIP_E_ARGS, UnzipItemToMemory(nullptr, 0, nullptr, 0));

    // Extraction to files: relative targets go below the current folder at opening, with the
    // folders made on the way.
    wchar_t temp[MAX_PATH], saved[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    ::GetCurrentDirectoryW(MAX_PATH, saved);
    // The process id keeps parallel runs from sharing a folder.
    const std::wstring base = std::wstring(temp) + L"z7zip" + std::to_wstring(::GetCurrentProcessId());
    ::CreateDirectoryW(base.c_str(), nullptr);
    // The current directory is changed only while the archive opens. Relative targets still
    // resolve under base after the old directory is restored.
    ASSERT_TRUE(::SetCurrentDirectoryW(base.c_str()));
    Archive basic("basic.zip");
    ::SetCurrentDirectoryW(saved);
    ASSERT_TRUE(basic.get());
    ZipArchive* a = basic.get()->archive;
    const int data = basic.Find(L"Folder/Inner/data.bin");
    // The folders out and deep do not exist yet, so extraction must create them.
    EXPECT_EQ(ZIP_OK, a->UnzipItem(data, const_cast<wchar_t*>(L"out\\deep\\data.bin"), 0, ZIP_KIND_PATH));
    const std::wstring written = base + L"\\out\\deep\\data.bin";
    HANDLE h = ::CreateFileW(written.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    EXPECT_EQ(85000u, ::GetFileSize(h, nullptr));
    FILETIME created, accessed, modified;
    ASSERT_TRUE(::GetFileTime(h, &created, &accessed, &modified));
    ::CloseHandle(h);
    ZipEntry entry;
    ASSERT_EQ(ZIP_OK, a->GetItem(data, &entry));
    // The written file takes the item's modification time.
    EXPECT_TRUE(SameTime(entry.modificationTime, modified));
    // Extracting a folder item creates the target path as a directory.
    EXPECT_EQ(ZIP_OK, a->UnzipItem(basic.Find(L"Folder/"), const_cast<wchar_t*>(L"made\\dir"), 0, ZIP_KIND_PATH));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW((base + L"\\made\\dir").c_str()));
    // An absolute target is taken as it stands.
    const std::wstring absolute = base + L"\\abs\\readme.txt";
    EXPECT_EQ(ZIP_OK, a->UnzipItem(basic.Find(L"readme.txt"), const_cast<wchar_t*>(absolute.c_str()), 0, ZIP_KIND_PATH));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(absolute.c_str()));
    // A handle that cannot be written: 0x400.
    h = ::CreateFileW(absolute.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    // The handle is open for reading only, so writing to it gives ZIP_E_WRITE.
    EXPECT_EQ(ZIP_E_WRITE, a->UnzipItem(basic.Find(L"readme.txt"), h, 0, ZIP_KIND_HANDLE));
    ::CloseHandle(h);
    // h is already closed, and kind 9 is rejected as a bad argument.
    EXPECT_EQ(ZIP_E_ARGS, a->UnzipItem(0, h, 0, 9));
    ::DeleteFileW(written.c_str());
    ::DeleteFileW(absolute.c_str());
    ::RemoveDirectoryW((base + L"\\out\\deep").c_str());
    ::RemoveDirectoryW((base + L"\\out").c_str());
    ::RemoveDirectoryW((base + L"\\made\\dir").c_str());
    ::RemoveDirectoryW((base + L"\\made").c_str());
    ::RemoveDirectoryW((base + L"\\abs").c_str());
    ::RemoveDirectoryW(base.c_str());
}

TEST(ZipReaderTest, AttributesAndTimes)
{
    Archive hosts("hosts.zip");
    ASSERT_TRUE(hosts.get());
    // DOS date fields are packed as year − 1980, month and day, giving 15 June 2020. The time
    // 12:34:56 stores seconds halved, as 28. The result is converted from local time to UTC.
    FILETIME local, dosTime;
    ::DosDateTimeToFileTime(static_cast<WORD>(((2020 - 1980) << 9) | (6 << 5) | 15),
                            static_cast<WORD>((12 << 11) | (34 << 5) | (56 / 2)), &local);
    ::LocalFileTimeToFileTime(&local, &dosTime);
    struct Case
    {
        const wchar_t* name;
        DWORD attributes;
    } cases[] = {
        {L"dos.txt", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE},
        {L"unix.txt", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE},
        {L"unixdir/", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_ARCHIVE},
        {L"ntfs.txt", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM},
    };
    // Entries from different host systems are expected to map to these Windows attribute sets.
    for (const Case& c : cases)
    {
        ZipEntry entry;
        ASSERT_EQ(ZIP_OK, FindZipItem(hosts.get(), c.name, false, nullptr, &entry)) << c.name;
        EXPECT_EQ(c.attributes, entry.attributes) << c.name;
    }
    ZipEntry dos, unix;
    ASSERT_EQ(ZIP_OK, FindZipItem(hosts.get(), L"dos.txt", false, nullptr, &dos));
    EXPECT_TRUE(SameTime(dosTime, dos.modificationTime));
    EXPECT_TRUE(SameTime(dosTime, dos.accessTime));
    EXPECT_TRUE(SameTime(dosTime, dos.creationTime));
    // The "UT" block (after another block) replaces the DOS time.
    ASSERT_EQ(ZIP_OK, FindZipItem(hosts.get(), L"unix.txt", false, nullptr, &unix));
    // The three times are Unix seconds 100 apart, so creation, access and modification must each
    // come from their own field.
    EXPECT_TRUE(SameTime(FromUnix(1600000000), unix.modificationTime));
    EXPECT_TRUE(SameTime(FromUnix(1600000100), unix.accessTime));
    EXPECT_TRUE(SameTime(FromUnix(1600000200), unix.creationTime));
}
