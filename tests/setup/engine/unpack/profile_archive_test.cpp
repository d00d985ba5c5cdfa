/*
 * Tests extractProfileArchive and extractZipArchive against zip archives built in memory. Each
 * case writes an archive into a fresh scratch folder through ZipBed, runs an extraction, then
 * inspects the destination with listTree and readBytes. The cases cover nested entries, overwrite
 * on and off, empty or missing inputs, names in two encodings, entry names that reach outside the
 * destination, and links planted in the destination. Every loop pass builds a new ZipBed, so
 * passes share no files.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "setup/engine/profile_archive.h"
#include "tests/common/standin_testbed.h"
#include "tests/setup/engine/unpack/qpk_writer.h"
#include "tests/setup/engine/unpack/scratch_folder.h"
#include "tests/setup/engine/unpack/zip_writer.h"

using unpackfix::ScratchFolder;
using unpackfix::listTree;
using zipfix::buildZip;

namespace {

// Scratch layout for one case. root must stay declared first, because archive and client are built
// from it in declaration order. client is not created here, so the extraction has to create
// target\Client itself.
struct ZipBed {
    ScratchFolder root;
    std::wstring archive = root.sub(L"setup.rsf");
    std::wstring client = root.sub(L"target\\Client");

    // ASSERT_TRUE returns from this void helper on failure, not from the test, so the later
    // extraction checks then report the missing archive.
    void put(const std::vector<zipfix::ZipEntry>& entries) const
    {
        ASSERT_TRUE(qpkfix::writeBytes(archive, buildZip(entries)));
    }
    // Reads a file below client. On failure it records the name and returns an empty string, so
    // the comparison that follows fails as well.
    std::string read(const std::wstring& relative) const
    {
        std::string data;
        EXPECT_TRUE(qpkfix::readBytes(client + L"\\" + relative, data)) << unpackfix::narrow(relative);
        return data;
    }
};

// A bare directory entry, a folder name with a space, and a 20000-byte file. layouts has no entry
// of its own.
const std::vector<zipfix::ZipEntry> kProfile = {
    {"profile.xml", "<profile/>"},
    {"cameras/", ""},
    {"cameras/site a/list.cfg", "cam=1"},
    {"layouts/main.lay", std::string(20000, 'L'), true},
};

const std::vector<std::wstring> kProfileTree = {
    L"cameras\\", L"cameras\\site a\\", L"cameras\\site a\\list.cfg", L"layouts\\", L"layouts\\main.lay",
    L"profile.xml"};

} // namespace

TEST(ProfileArchive, ExtractsNestedEntriesWithOrWithoutTrailingSeparator)
{
    // The same archive must give the same tree whether or not the destination ends in a backslash.
    for (const wchar_t* suffix : {L"", L"\\"}) {
        SCOPED_TRACE(unpackfix::narrow(suffix));
        ZipBed bed;
        bed.put(kProfile);
        EXPECT_TRUE(Quelt::extractProfileArchive(bed.archive.c_str(), (bed.client + suffix).c_str()));
        EXPECT_EQ(listTree(bed.client), kProfileTree);
        EXPECT_EQ(bed.read(L"cameras\\site a\\list.cfg"), "cam=1");
        EXPECT_EQ(bed.read(L"layouts\\main.lay"), std::string(20000, 'L'));
    }
}

TEST(ProfileArchive, OverwritingOnReplacesAndOffKeeps)
{
    for (bool overwrite : {true, false}) {
        SCOPED_TRACE(overwrite);
        ZipBed bed;
        bed.put(kProfile);
        // CreateDirectoryW makes one level at a time, so target comes before Client.
        CreateDirectoryW(bed.root.sub(L"target").c_str(), nullptr);
        CreateDirectoryW(bed.client.c_str(), nullptr);
        // The old text (22 bytes) is longer than the new one (10 bytes), so an overwrite that only
        // wrote over the start would leave a tail and fail the comparison.
        ASSERT_TRUE(qpkfix::writeBytes(bed.client + L"\\profile.xml", "old and longer content"));
        EXPECT_TRUE(Quelt::extractZipArchive(bed.archive.c_str(), bed.client.c_str(), overwrite));
        EXPECT_EQ(bed.read(L"profile.xml"), overwrite ? "<profile/>" : "old and longer content");
        EXPECT_EQ(bed.read(L"layouts\\main.lay"), std::string(20000, 'L'));
    }
}

TEST(ProfileArchive, EmptyDestinationMissingArchiveAndEmptyArchive)
{
    ZipBed bed;
    bed.put(kProfile);
    wchar_t cwd[MAX_PATH];
    ASSERT_TRUE(GetCurrentDirectoryW(MAX_PATH, cwd));
    // Both calls refuse an empty destination. The checks after them show that nothing landed in
    // the working directory or the drive root.
    EXPECT_FALSE(Quelt::extractProfileArchive(bed.archive.c_str(), L""));
    EXPECT_FALSE(Quelt::extractZipArchive(bed.archive.c_str(), L"", true));
    EXPECT_FALSE(unpackfix::exists(std::wstring(cwd) + L"\\profile.xml"));
    EXPECT_FALSE(unpackfix::exists(L"C:\\profile.xml"));

    // setup.cfg was never written, so this is a missing archive. Neither it nor the non-zip file
    // may create client.
    EXPECT_FALSE(Quelt::extractProfileArchive(bed.root.sub(L"setup.cfg").c_str(), bed.client.c_str()));
    ASSERT_TRUE(qpkfix::writeBytes(bed.root.sub(L"notzip.cfg"), "not an archive at all"));
    EXPECT_FALSE(Quelt::extractProfileArchive(bed.root.sub(L"notzip.cfg").c_str(), bed.client.c_str()));
    EXPECT_FALSE(unpackfix::exists(bed.client));

    // An archive with no entries, with or without a comment, counts as success with nothing
    // extracted.
    for (const char* comment : {"", "no profile"}) {
        ASSERT_TRUE(qpkfix::writeBytes(bed.archive, zipfix::buildZip({}, comment)));
        EXPECT_TRUE(Quelt::extractProfileArchive(bed.archive.c_str(), bed.client.c_str())) << comment;
        EXPECT_TRUE(listTree(bed.client).empty());
    }
    // An end record that does not match the file is no archive.
    ASSERT_TRUE(qpkfix::writeBytes(bed.archive, zipfix::buildZip({}, "no profile") + "x"));
    EXPECT_FALSE(Quelt::extractProfileArchive(bed.archive.c_str(), bed.client.c_str()));
}

TEST(ProfileArchive, NamesThatAreNotUtf8GoThroughTheDefaultCodePage)
{
    ZipBed bed;
    // The first name is not valid UTF-8 and is expected under its CP_ACP conversion. The second is
    // valid UTF-8 and is expected decoded as such.
    const std::string latin = "caf\xE9.txt";
    const std::string utf8 = "\xC3\xA9t\xC3\xA9.txt";
    bed.put({{latin, "latin"}, {utf8, "utf8"}});
    EXPECT_TRUE(Quelt::extractProfileArchive(bed.archive.c_str(), bed.client.c_str()));
    wchar_t expected[32] = {};
    // With -1 the returned count includes the terminator, so any result above zero is success.
    ASSERT_GT(MultiByteToWideChar(CP_ACP, 0, latin.c_str(), -1, expected, 32), 0);
    EXPECT_EQ(bed.read(expected), "latin");
    EXPECT_EQ(bed.read(L"\u00e9t\u00e9.txt"), "utf8");
}

TEST(ProfileArchive, HostileNamesStopTheExtractionWithNothingWrittenOutside)
{
    // The embedded-NUL name is built with an explicit length, so it keeps the NUL and the 8 bytes
    // after it, 21 bytes in all.
    const std::string hostile[] = {
        "../z7zippwn.txt",
        "a/../../z7zippwn.txt",
        "..\\z7zippwn.txt",
        "/z7zippwn.txt",
        "\\z7zippwn.txt",
        "C:/z7zippwn.txt",
        "C:z7zippwn.txt",
        "//localhost/C$/z7zippwn.txt",
        "\\\\?\\C:\\z7zippwn.txt",
        "z7zippwn.txt:stream",
        "a//z7zippwn.txt",
        "..",
        "../",
        "CON",
        "sub/nul.txt",
        "z7zippwn. ",
        std::string("z7zippwn.txt\0/../../x", 21),
        std::string(9000, 'n'),
        "z7zippwn\x01.txt",
    };
    // Each name sits between two ordinary entries. first.txt must land, the call must fail at the
    // bad name, and third.txt must never be written, so extraction stops rather than skipping the
    // entry.
    for (const std::string& name : hostile) {
        SCOPED_TRACE(name.size() > 80 ? "long name" : name);
        ZipBed bed;
        bed.put({{"first.txt", "1"}, {name, "pwned"}, {"third.txt", "3"}});
        EXPECT_FALSE(Quelt::extractProfileArchive(bed.archive.c_str(), bed.client.c_str()));
        EXPECT_EQ(listTree(bed.client), std::vector<std::wstring>{L"first.txt"});
        // The whole scratch tree may hold only the archive and the one extracted file.
        EXPECT_EQ(listTree(bed.root.path()),
                  (std::vector<std::wstring>{L"setup.rsf", L"target\\", L"target\\Client\\", L"target\\Client\\first.txt"}));
        wchar_t cwd[MAX_PATH];
        ASSERT_TRUE(GetCurrentDirectoryW(MAX_PATH, cwd));
        // parent is the folder that holds the scratch folder. It, the working directory and the
        // root of C: are each searched for any file whose name contains the marker text.
        const std::wstring parent = bed.root.path().substr(0, bed.root.path().find_last_of(L'\\'));
        for (const std::wstring& place : {parent, std::wstring(cwd), std::wstring(L"C:")}) {
            WIN32_FIND_DATAW fd;
            HANDLE h = FindFirstFileW((place + L"\\*z7zippwn*").c_str(), &fd);
            EXPECT_EQ(h, INVALID_HANDLE_VALUE) << unpackfix::narrow(place);
            if (h != INVALID_HANDLE_VALUE)
                FindClose(h);
        }
    }
}

// The destination lies in the product tree, which every user may change: a link planted at a
// folder of an entry or at an entry's name is never written through; the other entries land.
TEST(ProfileArchive, PlantedLinksInTheDestinationAreNotFollowed)
{
    for (const wchar_t* planted : {L"cameras", L"layouts\\main.lay"}) {
        SCOPED_TRACE(unpackfix::narrow(planted));
        ZipBed bed;
        ScratchFolder outside;
        bed.put(kProfile);
        // layouts must exist so that a link can be planted at layouts\main.lay.
        SHCreateDirectoryExW(nullptr, (bed.client + L"\\layouts").c_str(), nullptr);
        const std::wstring link = bed.client + L"\\" + planted;
        ASSERT_TRUE(standin_testbed::hostSymlink(outside.path(), link));
        EXPECT_TRUE(Quelt::extractProfileArchive(bed.archive.c_str(), bed.client.c_str()));
        EXPECT_TRUE(listTree(outside.path()).empty());
        EXPECT_EQ(bed.read(L"profile.xml"), "<profile/>");
        // The link is removed before the scratch folders are destroyed, since deleteTree recurses
        // into every directory entry it finds.
        standin_testbed::hostRemoveLink(link);
    }
}
