/*
 * Tests the package unpacker on hand-built containers. A table of edge cases checks the exact
 * status, the failing entry index and the resulting tree; further tests cover partial files,
 * missing folders, the info block reader, package lists, buffer alignment, refused entry names and
 * links planted in the output folder. Each test writes its bytes into a scratch src folder through
 * Bed and unpacks them into work\pkg. It then inspects the package folder and everything else
 * under the scratch root, where any extra path counts as a write in the wrong place.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "setup/engine/aligned_byte_buffer.h"
#include "setup/engine/package_container.h"
#include "tests/common/standin_testbed.h"
#include "tests/setup/engine/unpack/qpk_writer.h"
#include "tests/setup/engine/unpack/scratch_folder.h"

using Quelt::UnpackStatus;
using namespace qpkfix;
using unpackfix::ScratchFolder;

namespace {

// Source folder "src" with the container, work folder "work"; everything else in the scratch
// folder would have been written where it must not be.
struct Bed {
    // Members are initialised in declaration order, so root exists before src and work are made
    // inside it; package is only a path and is not created here.
    ScratchFolder root;
    std::wstring src = root.makeFolder(L"src");
    std::wstring work = root.makeFolder(L"work");
    std::wstring package = work + L"\\pkg";

    // An ASSERT inside this void member returns only from put, so the calling test carries on
    // after a failed write.
    void put(const std::string& container, const wchar_t* name = L"pkg") const
    {
        ASSERT_TRUE(writeBytes(src + L"\\" + name + L".qpk", container));
    }
    Quelt::UnpackReport unpack(const wchar_t* name = L"pkg") const
    {
        return Quelt::unpackPackageFileReport(src.c_str(), work.c_str(), name);
    }
    std::vector<std::wstring> outsideWork() const
    {
        std::vector<std::wstring> out;
        for (const std::wstring& p : unpackfix::listTree(root.path())) {
            if (p.rfind(L"src\\", 0) != 0 && p.rfind(L"work\\", 0) != 0 && p != L"src\\" && p != L"work\\")
                out.push_back(p);
        }
        return out;
    }
};

const std::string kText = makeContent(3000, 1);
const std::string kNoise = makeContent(70000, 2, false);
// Exactly 524288 bytes, the largest content the one-chunk cases can inflate; one byte more must
// fail.
const std::string kExactBuffer = makeContent(524288, 3);

struct ContainerCase {
    const char* name;
    std::function<std::string()> container;
    UnpackStatus status;
    uint32_t failedEntry;                          // kNoEntry when the failure is not inside an entry
    std::map<std::wstring, std::string> files;     // exactly the files under the package folder
    std::vector<std::wstring> folders;             // exactly the folders under the package folder
    // Runs after the container is written and before unpacking, to plant files in the package
    // folder.
    std::function<void(const std::wstring& package)> prepare;
};

std::string twoFiles(bool info)
{
    // Entry fields are path, content, kind and chunk length, so the 70000 bytes of noise.bin go
    // out in four chunks of at most 20000.
    return buildContainer({{L"readme.txt", kText}, {L"bin\\noise.bin", kNoise, 0, 20000}}, info);
}

} // namespace

// A failing entry's file is left with the bytes written before the failure (none for a first
// chunk that fails).
TEST(PackageContainer, EdgeCasesUnpackAsTheFormatSays)
{
    // kNoEntry marks failures outside any entry, such as bad magic or a missing folder.
    const uint32_t none = Quelt::kNoEntry;
    const std::vector<ContainerCase> cases = {
        {"no info block", [] { return twoFiles(false); }, UnpackStatus::ok, none,
         {{L"readme.txt", kText}, {L"bin\\noise.bin", kNoise}}, {L"bin\\"}},
        {"with info block", [] { return twoFiles(true); }, UnpackStatus::ok, none,
         {{L"readme.txt", kText}, {L"bin\\noise.bin", kNoise}}, {L"bin\\"}},
        {"kinds 0, 1 and 255",
         [] {
             // The kind 255 entry names a path inside dir, yet neither the folder nor a file
             // appears, so the expected folder list stays empty.
             return buildContainer({{L"zero.txt", kText, 0}, {L"dir\\none.txt", "", 255}, {L"one.txt", kText, 1}});
         },
         UnpackStatus::ok, none, {{L"zero.txt", kText}, {L"one.txt", kText}}, {}},
        {"size 0 keeps its reserved field and has no chunk",
         [] {
             std::string c;
             putHeader(c, false, 2);
             putEntryHead(c, L"empty.dat", 0);
             // A size of zero is followed directly by the next entry, whatever the reserved field
             // holds, because no chunk is read.
             putFileFields(c, 0, 0xFFFFFFFF);
             putFile(c, L"after.txt", "after");
             return c;
         },
         UnpackStatus::ok, none, {{L"empty.dat", ""}, {L"after.txt", "after"}}, {}},
        {"exactly 512 KiB in one chunk", [] { return buildContainer({{L"full.bin", kExactBuffer, 0, 524288}}); },
         UnpackStatus::ok, none, {{L"full.bin", kExactBuffer}}, {}},
        {"one byte more in one chunk fails",
         [] { return buildContainer({{L"over.bin", kExactBuffer + "x", 0, 524289}}); },
         UnpackStatus::inflateFailed, 0, {{L"over.bin", ""}}, {}},
        {"two folder levels", [] { return buildContainer({{L"a\\b\\c.txt", kText}}); }, UnpackStatus::ok, none,
         {{L"a\\b\\c.txt", kText}}, {L"a\\", L"a\\b\\"}},
        {"many small chunks", [] { return buildContainer({{L"n.bin", kNoise, 0, 999}}); }, UnpackStatus::ok, none,
         {{L"n.bin", kNoise}}, {}},
        {"existing file is replaced", [] { return buildContainer({{L"old.txt", "new"}}); }, UnpackStatus::ok, none,
         {{L"old.txt", "new"}}, {},
         [](const std::wstring& package) {
             CreateDirectoryW(package.c_str(), nullptr);
             ASSERT_TRUE(writeBytes(package + L"\\old.txt", std::string(5000, 'o')));
         }},
        {"kind 2 in the third entry",
         [] {
             std::string c;
             putHeader(c, false, 4);
             putFile(c, L"one.txt", "1");
             putFile(c, L"two.txt", "2");
             // Kind 2 is none of 0, 1 or 255, so the unpack stops at entry index 2 with the first
             // two files complete and four.txt never reached.
             putEntryHead(c, L"three.txt", 2);
             putFileFields(c, 1);
             putChunk(c, deflateChunk("3"));
             putFile(c, L"four.txt", "4");
             return c;
         },
         UnpackStatus::badKind, 2, {{L"one.txt", "1"}, {L"two.txt", "2"}}, {}},
        {"zero entries", [] { return buildContainer({}); }, UnpackStatus::ok, none, {}, {}},
        {"neither magic", [] { return std::string("qTAL Packagf") + std::string(40, '\0'); },
         UnpackStatus::badMagic, none, {}, {}},
        {"info block but no package magic",
         [] {
             std::string c;
             putHeader(c, true, 0);
             // Offset 162 is the last byte of the package magic, which follows the 151-byte info
             // block (12 magic bytes and 139 more), so only that magic is broken.
             c[151 + 11] = 'X';
             return c;
         },
         UnpackStatus::badMagic, none, {}, {}},
        {"shorter than a magic", [] { return std::string("qTAL"); }, UnpackStatus::truncated, none, {}, {}},
        {"ends inside the header", [] { return buildContainer({}).substr(0, 30); }, UnpackStatus::truncated, none,
         {}, {}},
        {"ends inside a chunk",
         [] {
             std::string c = buildContainer({{L"a.txt", "first"}, {L"b.bin", kNoise}});
             // The cut falls in b.bin's first chunk, so a.txt stays whole and entry 1 fails with
             // b.bin present but empty.
             return c.substr(0, c.size() - 100);
         },
         UnpackStatus::truncated, 1, {{L"a.txt", "first"}, {L"b.bin", ""}}, {}},
        {"ends after the kind byte",
         [] {
             std::string c;
             putHeader(c, false, 1);
             putEntryHead(c, L"x.txt", 0);
             // The data stops after the kind byte, before the size fields; no file is expected,
             // not even an empty one.
             return c;
         },
         UnpackStatus::truncated, 0, {}, {}},
        {"ends inside a path",
         [] {
             std::string c;
             putHeader(c, false, 1);
             // Declares a 40-unit path but supplies only two units.
             putU16(c, 40);
             c += std::string("a\0b\0", 4);
             return c;
         },
         UnpackStatus::truncated, 0, {}, {}},
        {"entry count the container cannot hold",
         [] {
             std::string c;
             // A count this large is refused before any entry is read, so the failure carries
             // kNoEntry and nothing is written.
             putHeader(c, false, 0x40000000);
             putFile(c, L"a.txt", "a");
             return c;
         },
         UnpackStatus::entryCountTooLarge, none, {}, {}},
        {"size the container cannot back",
         [] {
             std::string c;
             putHeader(c, false, 1);
             putEntryHead(c, L"huge.bin", 0);
             // The few bytes left cannot back this size, so entry 0 is refused before its output
             // file is created.
             putFileFields(c, 0xFFFFFFF0);
             putChunk(c, deflateChunk("tiny"));
             return c;
         },
         UnpackStatus::sizeTooLarge, 0, {}, {}},
        {"chunk longer than the input buffer",
         [] {
             std::string c;
             putHeader(c, false, 1);
             putEntryHead(c, L"big.bin", 0);
             putFileFields(c, 10);
             // 1048577 is one byte over 1 MiB; the length is refused before the chunk is read,
             // after the output file already exists, so big.bin stays empty.
             putU32(c, 1048577);
             c += std::string(1048577, 'z');
             return c;
         },
         UnpackStatus::chunkTooLarge, 0, {{L"big.bin", ""}}, {}},
        {"corrupt zlib data",
         [] {
             std::string c;
             putHeader(c, false, 1);
             putEntryHead(c, L"bad.bin", 0);
             putFileFields(c, 4);
             std::string z = deflateChunk("abcd");
             // Altering the last byte breaks the zlib stream's trailing checksum, so inflating
             // fails.
             z[z.size() - 1] ^= 0x55;
             putChunk(c, z);
             return c;
         },
         UnpackStatus::inflateFailed, 0, {{L"bad.bin", ""}}, {}},
        {"empty chunk",
         [] {
             std::string c;
             putHeader(c, false, 1);
             putEntryHead(c, L"e.bin", 0);
             putFileFields(c, 4);
             // A zero-length chunk while four bytes are still owed counts as an inflate failure.
             putU32(c, 0);
             return c;
         },
         UnpackStatus::inflateFailed, 0, {{L"e.bin", ""}}, {}},
        {"composed path past 1023 units",
         [] { return buildContainer({{L"ok.txt", "k"}, {std::wstring(1000, L'n'), "x"}}); },
         UnpackStatus::pathTooLong, 1, {{L"ok.txt", "k"}}, {}},
    };

    for (const ContainerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh Bed per case gives each case its own scratch root, so no case sees another's
        // output.
        Bed bed;
        bed.put(c.container());
        if (c.prepare)
            c.prepare(bed.package);
        const Quelt::UnpackReport report = bed.unpack();
        EXPECT_EQ(report.status, c.status) << Quelt::unpackStatusName(report.status);
        EXPECT_EQ(report.entry, c.failedEntry);
        // The bool wrapper must agree with the report, returning true exactly when the status is
        // ok.
        EXPECT_EQ(Quelt::unpackPackageFile(bed.src.c_str(), bed.work.c_str(), L"pkg"), c.status == UnpackStatus::ok);

        // Folders and files are merged into one sorted list because listTree returns both, folders
        // ending in a backslash.
        std::vector<std::wstring> expected = c.folders;
        for (const auto& f : c.files)
            expected.push_back(f.first);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(unpackfix::listTree(bed.package), expected);
        for (const auto& f : c.files) {
            std::string actual;
            EXPECT_TRUE(readBytes(bed.package + L"\\" + f.first, actual)) << unpackfix::narrow(f.first);
            EXPECT_TRUE(actual == f.second) << unpackfix::narrow(f.first) << ": " << actual.size() << " bytes, "
                                            << f.second.size() << " expected";
        }
        // The work folder may hold only the package folder and the expected entries under it.
        EXPECT_EQ(unpackfix::listTree(bed.work), [&] {
            std::vector<std::wstring> all{L"pkg\\"};
            for (const std::wstring& p : expected)
                all.push_back(L"pkg\\" + p);
            std::sort(all.begin(), all.end());
            return all;
        }());
        EXPECT_TRUE(bed.outsideWork().empty());
    }
}

// The failing entry's file keeps only the bytes really written, not the length its entry
// declared (reserved up front); the files finished before it stay whole.
TEST(PackageContainer, AFailedEntryKeepsOnlyTheBytesWritten)
{
    const std::string first = makeContent(5000, 3);
    const std::string piece = makeContent(65536, 4, false);
    struct Case {
        const char* name;
        uint32_t declared;
        bool badSecondChunk; // else the container ends after the first chunk
    } cases[] = {
        {"cut after a chunk", 8u << 20, false},
        {"second chunk not inflatable", 8u << 20, true},
        {"declared 4 GiB", 0xFFFFFFF0u, false},
    };
    for (const Case& c : cases) {
        Bed bed;
        std::string container;
        putHeader(container, false, 2);
        putFile(container, L"whole.bin", first);
        putEntryHead(container, L"cut.bin", 0);
        // The declared length is reserved up front, but the file must end up with only the 65536
        // bytes of the one good chunk.
        putFileFields(container, c.declared);
        putChunk(container, deflateChunk(piece));
        if (c.badSecondChunk)
            putChunk(container, std::string(64, 'x'));
        // Enough bytes left for the size check to let a huge declared size through.
        if (c.declared > (8u << 20))
            container += makeContent(c.declared / Quelt::qpk::kMaxInflateRatio + 16, 5, false);
        bed.put(container);
        EXPECT_NE(bed.unpack().status, UnpackStatus::ok) << c.name;
        std::string whole, cut;
        ASSERT_TRUE(readBytes(bed.package + L"\\whole.bin", whole)) << c.name;
        EXPECT_EQ(whole, first) << c.name;
        ASSERT_TRUE(readBytes(bed.package + L"\\cut.bin", cut)) << c.name;
        // The size is checked before the content so that a mismatch reports a readable length
        // instead of a huge byte dump.
        EXPECT_EQ(cut.size(), piece.size()) << c.name;
        EXPECT_TRUE(cut == piece) << c.name;
    }
}

TEST(PackageContainer, MissingFoldersAndContainerFailBeforeAnything)
{
    Bed bed;
    bed.put(buildContainer({{L"a.txt", "a"}}));
    // sub only composes a path; the folder is never created, as the last check confirms.
    const std::wstring missing = bed.root.sub(L"nowhere");
    EXPECT_EQ(Quelt::unpackPackageFileReport(missing.c_str(), bed.work.c_str(), L"pkg").status,
              UnpackStatus::sourceFolderMissing);
    EXPECT_EQ(Quelt::unpackPackageFileReport(bed.src.c_str(), missing.c_str(), L"pkg").status,
              UnpackStatus::workFolderMissing);
    // Neither missing-folder failure may create the package folder under work.
    EXPECT_TRUE(unpackfix::listTree(bed.work).empty());
    // A name with no container in src gets past both folder checks and fails only when opening the
    // file.
    EXPECT_EQ(bed.unpack(L"other").status, UnpackStatus::containerNotOpened);
    // The package folder may exist by then; nothing is in it.
    EXPECT_EQ(unpackfix::listTree(bed.work), std::vector<std::wstring>{L"other\\"});
    EXPECT_FALSE(unpackfix::exists(missing));
}

TEST(PackageContainer, ReadsTheInfoBlockOnlyWhenPresent)
{
    Bed bed;
    for (bool info : {false, true}) {
        SCOPED_TRACE(info);
        bed.put(buildContainer({{L"a.txt", "a"}}, info));
        Quelt::ContainerFile file;
        ASSERT_TRUE(file.open((bed.src + L"\\pkg.qpk").c_str()));
        Quelt::PackageInfoRecord record;
        // Filling the record with 0xCC shows which bytes the reader writes: without an info block
        // the first 151 bytes must come back zeroed.
        std::memset(&record, 0xCC, sizeof(record));
        // The return is 32 without the info block and 183 with it, 151 apart, while the file
        // position stops just after the package magic, at 12 or 163.
        EXPECT_EQ(Quelt::readPackageInfoBlock(file, record), info ? 183 : 32);
        EXPECT_EQ(std::string(record.packageMagic, 12), "qTAL Package");
        EXPECT_EQ(file.position(), info ? 163u : 12u);
        if (info) {
            EXPECT_EQ(std::string(record.infoMagic, 12), "qTAL FileInf");
            EXPECT_EQ(record.value1, 3);
            EXPECT_EQ(std::string(reinterpret_cast<char*>(record.value4), 8), "20260601");
        } else {
            EXPECT_EQ(std::string(reinterpret_cast<char*>(&record), 151), std::string(151, '\0'));
        }
    }
    // A container that stops inside the info block yields no magic at all.
    bed.put(buildContainer({}, true).substr(0, 100));
    Quelt::ContainerFile file;
    ASSERT_TRUE(file.open((bed.src + L"\\pkg.qpk").c_str()));
    Quelt::PackageInfoRecord record;
    // A cut inside the info block returns 0 and leaves the package magic all zero.
    EXPECT_EQ(Quelt::readPackageInfoBlock(file, record), 0);
    EXPECT_EQ(std::string(record.packageMagic, 12), std::string(12, '\0'));
}

TEST(PackageContainer, ListOfPackagesStopsAtTheFirstFailure)
{
    ScratchFolder root;
    const std::wstring setup = root.makeFolder(L"setup");
    const std::wstring bin = root.makeFolder(L"setup\\bin");
    const std::wstring work = root.makeFolder(L"work");
    ASSERT_TRUE(writeBytes(bin + L"\\VYX.qpk", buildContainer({{L"VYX.msi", "msi"}})));
    ASSERT_TRUE(writeBytes(bin + L"\\Runtime.qpk", buildContainer({{L"vc\\vc_redist.x86.exe", "exe"}}, true)));
    // Holds only the package magic, so unpacking it fails early.
    ASSERT_TRUE(writeBytes(bin + L"\\Broken.qpk", "qTAL Package"));
    ASSERT_TRUE(writeBytes(bin + L"\\Late.qpk", buildContainer({{L"late.txt", "late"}})));

    // Each name is looked up as name.qpk in the bin folder under the setup folder and unpacked
    // into its own folder under work.
    EXPECT_TRUE(Quelt::unpackPackageList(setup.c_str(), work.c_str(), {L"VYX", L"Runtime"}));
    std::string data;
    EXPECT_TRUE(readBytes(work + L"\\VYX\\VYX.msi", data) && data == "msi");
    EXPECT_TRUE(readBytes(work + L"\\Runtime\\vc\\vc_redist.x86.exe", data) && data == "exe");

    // An empty list counts as failure.
    EXPECT_FALSE(Quelt::unpackPackageList(setup.c_str(), work.c_str(), {}));
    EXPECT_FALSE(Quelt::unpackPackageList(setup.c_str(), work.c_str(), {L"Broken", L"Late"}));
    // Late follows Broken in the list, so stopping at the first failure leaves it unpacked.
    EXPECT_FALSE(unpackfix::exists(work + L"\\Late"));
    EXPECT_FALSE(Quelt::unpackPackageList(setup.c_str(), work.c_str(), {L"Missing"}));
    // Passing bin as the setup folder makes the lookup go to bin\bin, where no container exists.
    EXPECT_FALSE(Quelt::unpackPackageList(bin.c_str(), work.c_str(), {L"VYX"})) << "looks in <setup>\\bin only";
}

TEST(PackageContainer, BuffersAreAlignedOrEmpty)
{
    Quelt::AlignedByteBuffer input(Quelt::qpk::kInputBufferSize);
    ASSERT_NE(input.data(), nullptr);
    EXPECT_EQ(input.size(), Quelt::qpk::kInputBufferSize);
    // The data must start on a 64-byte boundary.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(input.data()) % 64, 0u);
    // Writing the last byte checks that the whole requested size is usable.
    input.data()[input.size() - 1] = 1;
    // A request this large must come back with null data and size 0, never a partial buffer.
    Quelt::AlignedByteBuffer impossible(size_t(0xFFFFFF00u));
    EXPECT_EQ(impossible.data(), nullptr);
    EXPECT_EQ(impossible.size(), 0u);
}

namespace {

// Looks for files whose names carry the marker anywhere a hostile name could have sent them.
std::vector<std::wstring> strayMarkers(const std::wstring& scratchParent, const std::wstring& marker)
{
    std::vector<std::wstring> places = {scratchParent};
    wchar_t buf[MAX_PATH];
    if (GetCurrentDirectoryW(MAX_PATH, buf))
        places.push_back(buf);
    places.push_back(L"C:");
    places.push_back(L"C:\\users");
    std::vector<std::wstring> found;
    for (const std::wstring& place : places) {
        WIN32_FIND_DATAW fd;
        HANDLE h = FindFirstFileW((place + L"\\*" + marker + L"*").c_str(), &fd);
        if (h == INVALID_HANDLE_VALUE)
            continue;
        do {
            found.push_back(place + L"\\" + fd.cFileName);
        } while (FindNextFileW(h, &fd));
        FindClose(h);
    }
    return found;
}

} // namespace

TEST(PackageContainer, HostileEntryNamesAreRefusedWithNothingWrittenOutside)
{
    const std::wstring hostile[] = {
        L"..\\z7pwn.txt",
        L"sub\\..\\..\\z7pwn.txt",
        L"sub/../../z7pwn.txt",
        L"..",
        L"C:\\z7pwn.txt",
        L"C:z7pwn.txt",
        L"\\z7pwn.txt",
        L"/z7pwn.txt",
        L"\\\\localhost\\C$\\z7pwn.txt",
        L"\\\\?\\C:\\z7pwn.txt",
        L"\\\\.\\C:\\z7pwn.txt",
        L"z7pwn.txt:stream",
        L"z7pwn.txt::$DATA",
        L"sub\\\\z7pwn.txt",
        L"sub\\",
        L"CON",
        L"nul.txt",
        L"sub\\LPT1.log",
        L"AUX .z7pwn",
        L"z7pwn...",
        L"z7pwn ",
        std::wstring(L"z7pwn.txt\0.exe", 14),
        L"z7pwn\x07.txt",
        L"z7pwn*.txt",
        L"z7pwn?.txt",
        L"z7pwn|x",
    };
    int row = 0;
    for (const std::wstring& name : hostile) {
        // Each name is tried both as a file entry and as a kind 255 marker, because markers carry
        // paths too and must be checked the same way.
        for (uint8_t kind : {uint8_t(0), uint8_t(255)}) {
            SCOPED_TRACE(unpackfix::narrow(name) + " kind " + std::to_string(kind));
            Bed bed;
            std::string c;
            // row alternates the info block, so both header forms are used across the names.
            putHeader(c, (row++ % 2) == 0, 3);
            putFile(c, L"before.txt", "before");
            if (kind == 255)
                putMarker(c, name);
            else
                putFile(c, name, "pwned");
            putFile(c, L"after.txt", "after");
            bed.put(c);
            const Quelt::UnpackReport report = bed.unpack();
            EXPECT_EQ(report.status, UnpackStatus::badEntryPath) << Quelt::unpackStatusName(report.status);
            // The bad name is entry 1: before.txt at entry 0 is already written, and after.txt is
            // never reached.
            EXPECT_EQ(report.entry, 1u);
            EXPECT_EQ(unpackfix::listTree(bed.work), (std::vector<std::wstring>{L"pkg\\", L"pkg\\before.txt"}));
            EXPECT_TRUE(bed.outsideWork().empty());
            const std::wstring parent = bed.root.path().substr(0, bed.root.path().find_last_of(L'\\'));
            // Looks above the scratch root and in the other places searched by strayMarkers for
            // any file bearing the marker.
            EXPECT_TRUE(strayMarkers(parent, L"z7pwn").empty());
        }
    }
}

// A link already standing in the package's folder (a folder level of an entry, or at an entry's
// own name) is never written through: the unpack fails at that entry.
TEST(PackageContainer, LinksInTheWorkFolderAreNotFollowed)
{
    // Two plantings: sub itself as a link, or a real sub folder holding a link named inner.bin;
    // either way, the entry's path leads through the link.
    for (const wchar_t* planted : {L"sub", L"sub\\inner.bin"}) {
        SCOPED_TRACE(unpackfix::narrow(planted));
        Bed bed;
        ScratchFolder outside;
        CreateDirectoryW(bed.package.c_str(), nullptr);
        CreateDirectoryW((bed.package + L"\\sub").c_str(), nullptr);
        const std::wstring link = bed.package + L"\\" + planted;
        if (std::wstring(planted) == L"sub")
            RemoveDirectoryW(link.c_str());
        // The link points at a separate scratch folder, so anything written through it would show
        // up there.
        ASSERT_TRUE(standin_testbed::hostSymlink(outside.path(), link));
        std::string c;
        putHeader(c, false, 2);
        putFile(c, L"before.txt", "before");
        putFile(c, L"sub\\inner.bin", "through the link");
        bed.put(c);
        const Quelt::UnpackReport report = bed.unpack();
        // Writing through either link must fail with outputNotCreated at entry 1, after before.txt
        // is done, and nothing may land in outside.
        EXPECT_EQ(report.status, UnpackStatus::outputNotCreated) << Quelt::unpackStatusName(report.status);
        EXPECT_EQ(report.entry, 1u);
        EXPECT_TRUE(unpackfix::listTree(outside.path()).empty());
        // Removes the link before bed and outside go out of scope.
        standin_testbed::hostRemoveLink(link);
    }
}
