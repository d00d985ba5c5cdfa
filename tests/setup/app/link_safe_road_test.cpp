// The elevated programs delete, move and write in folders that every user may change: each such
// step goes on the link-safe road of utility/gr1/paths. Here the steps of setup's clean-up with a
// link planted in their way, and the list of the raw file-system calls left outside the road.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "setup/app/post_install.h"
#include "setup_programs_test_support.h"
#include "tests/common/standin_testbed.h"
#include "utility/gr1/paths.h"

using namespace setup_test;

namespace {

bool exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool writeFile(const std::wstring& path, const char* text)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool ok = WriteFile(file, text, DWORD(strlen(text)), &written, nullptr) != FALSE;
    CloseHandle(file);
    return ok;
}

// Every name below a folder with its size: what a run must leave as it was.
void listTree(const std::wstring& folder, const std::wstring& relative, std::vector<std::wstring>& out)
{
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + relative + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        if (!wcscmp(data.cFileName, L".") || !wcscmp(data.cFileName, L".."))
            continue;
        const std::wstring name = relative + L"\\" + data.cFileName;
        out.push_back(name + L" " + std::to_wstring(data.nFileSizeLow));
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            listTree(folder, name, out);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    std::sort(out.begin(), out.end());
}

std::vector<std::wstring> treeOf(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    listTree(folder, L"", names);
    return names;
}

} // namespace

// With no look archive beside setup, the stale look folder of the profile is removed; a link at
// "profile" must not carry that removal into the link's target.
TEST(LinkSafeRoad, StaleLookIsRemovedButNeverThroughALinkAtTheProfile)
{
    const std::wstring setupFolder = standin_testbed::freshFolder(L"z7 road setup");
    const std::wstring target = standin_testbed::freshFolder(L"z7 road target");
    const std::wstring canary = standin_testbed::freshFolder(L"z7 road canary");
    CreateDirectoryW((canary + L"\\look").c_str(), nullptr);
    ASSERT_TRUE(writeFile(canary + L"\\look\\skin.xml", "canary"));
    ASSERT_TRUE(writeFile(canary + L"\\RemoteSite.default.json", "canary"));
    const std::vector<std::wstring> before = treeOf(canary);

    CreateDirectoryW((target + L"\\Client").c_str(), nullptr);
    ASSERT_TRUE(standin_testbed::hostSymlink(canary, target + L"\\Client\\profile"));
    Quelt::installProfileFiles(setupFolder, target);
    EXPECT_EQ(treeOf(canary), before);
    EXPECT_TRUE(exists(canary + L"\\look\\skin.xml"));
    ASSERT_TRUE(standin_testbed::hostRemoveLink(target + L"\\Client\\profile"));

    // A link at the look folder itself: never entered, the canary keeps its look.
    CreateDirectoryW((target + L"\\Client\\profile").c_str(), nullptr);
    ASSERT_TRUE(standin_testbed::hostSymlink(canary + L"\\look", target + L"\\Client\\profile\\look"));
    Quelt::installProfileFiles(setupFolder, target);
    EXPECT_EQ(treeOf(canary), before);
    standin_testbed::hostRemoveLink(target + L"\\Client\\profile\\look");

    // A plain profile folder: the stale look goes.
    CreateDirectoryW((target + L"\\Client\\profile\\look").c_str(), nullptr);
    ASSERT_TRUE(writeFile(target + L"\\Client\\profile\\look\\old.xml", "old"));
    Quelt::installProfileFiles(setupFolder, target);
    EXPECT_FALSE(exists(target + L"\\Client\\profile\\look"));

    standin_testbed::removeTree(target);
    standin_testbed::removeTree(canary);
    standin_testbed::removeTree(setupFolder);
}

// The road's own cases: a file or tree below a link, a link at the name, plain names.
TEST(LinkSafeRoad, DeletesNeverReachThroughALink)
{
    const std::wstring tree = standin_testbed::freshFolder(L"z7 road tree");
    const std::wstring canary = standin_testbed::freshFolder(L"z7 road canary 2");
    CreateDirectoryW((canary + L"\\sub").c_str(), nullptr);
    ASSERT_TRUE(writeFile(canary + L"\\sub\\a.txt", "canary"));
    ASSERT_TRUE(writeFile(canary + L"\\b.txt", "canary"));
    ASSERT_TRUE(CreateDirectoryW((canary + L"\\empty").c_str(), nullptr));
    const std::vector<std::wstring> before = treeOf(canary);
    ASSERT_TRUE(standin_testbed::hostSymlink(canary, tree + L"\\link"));
    ASSERT_TRUE(standin_testbed::hostSymlink(canary + L"\\empty", tree + L"\\empty link"));

    struct Case {
        const char* name;
        bool (*remove)(const std::wstring&);
        std::wstring path;
    } cases[] = {
        {"tree below a link", &Quelt::gr1::delete_tree_without_links, tree + L"\\link\\sub"},
        {"file below a link", &Quelt::gr1::delete_file_without_link, tree + L"\\link\\b.txt"},
        {"tree that is a link", &Quelt::gr1::delete_tree_without_links, tree + L"\\link"},
        {"file name that is a link", &Quelt::gr1::delete_file_without_link, tree + L"\\link"},
        // Wine hands out the target for a link opened as itself: an empty target would go.
        {"link to an empty folder", &Quelt::gr1::delete_tree_without_links, tree + L"\\empty link"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.remove(c.path)) << c.name;
        EXPECT_EQ(treeOf(canary), before) << c.name;
    }
    standin_testbed::hostRemoveLink(tree + L"\\link");
    standin_testbed::hostRemoveLink(tree + L"\\empty link");

    CreateDirectoryW((tree + L"\\plain").c_str(), nullptr);
    CreateDirectoryW((tree + L"\\plain\\deeper").c_str(), nullptr);
    ASSERT_TRUE(writeFile(tree + L"\\plain\\deeper\\c.txt", "c"));
    ASSERT_TRUE(writeFile(tree + L"\\plain\\d.txt", "d"));
    EXPECT_TRUE(Quelt::gr1::delete_file_without_link(tree + L"\\plain\\d.txt"));
    EXPECT_FALSE(exists(tree + L"\\plain\\d.txt"));
    EXPECT_TRUE(Quelt::gr1::delete_tree_without_links(tree + L"\\plain\\"));
    EXPECT_FALSE(exists(tree + L"\\plain"));
    // Nothing there is nothing to refuse.
    EXPECT_TRUE(Quelt::gr1::delete_tree_without_links(tree + L"\\plain"));
    EXPECT_TRUE(Quelt::gr1::delete_file_without_link(tree + L"\\none.txt"));
    standin_testbed::removeTree(tree);
    standin_testbed::removeTree(canary);
}

// A held folder notices being swapped for a link or for another folder of the same name.
TEST(LinkSafeRoad, HeldFolderNoticesASwap)
{
    const std::wstring base = standin_testbed::freshFolder(L"z7 road held");
    const std::wstring canary = standin_testbed::freshFolder(L"z7 road held canary");
    const std::wstring folder = base + L"\\service";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    for (const char* swap : {"link", "other folder"}) {
        SCOPED_TRACE(swap);
        Quelt::gr1::held_folder held;
        ASSERT_TRUE(held.hold(folder));
        EXPECT_TRUE(held.still_held());
        // The hold reads attributes only: neither Windows nor Wine keeps the folder from being renamed.
        ASSERT_TRUE(MoveFileW(folder.c_str(), (folder + L".old").c_str())) << GetLastError();
        if (std::string(swap) == "link")
            ASSERT_TRUE(standin_testbed::hostSymlink(canary, folder));
        else
            ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
        EXPECT_FALSE(held.still_held());
        Quelt::gr1::held_folder again;
        EXPECT_EQ(again.hold(folder), std::string(swap) != "link");
        held.release();
        again.release();
        if (std::string(swap) == "link")
            standin_testbed::hostRemoveLink(folder);
        else
            RemoveDirectoryW(folder.c_str());
        ASSERT_TRUE(MoveFileW((folder + L".old").c_str(), folder.c_str()));
    }
    standin_testbed::removeTree(base);
    standin_testbed::removeTree(canary);
}

// The held folder's parent moved away and a link to it put in its place: the path still reaches the
// very folder that was held, but through a link, which the elevated steps must not follow.
TEST(LinkSafeRoad, HeldFolderNoticesALinkInPlaceOfItsParent)
{
    const std::wstring base = standin_testbed::freshFolder(L"z7 road parent");
    const std::wstring parent = base + L"\\Client";
    const std::wstring folder = parent + L"\\service";
    ASSERT_TRUE(CreateDirectoryW(parent.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    Quelt::gr1::held_folder held;
    ASSERT_TRUE(held.hold(folder));
    // Windows keeps a folder with an open entry from being renamed; Wine does not.
    if (MoveFileW(parent.c_str(), (parent + L".moved").c_str())) {
        ASSERT_TRUE(standin_testbed::hostSymlink(parent + L".moved", parent));
        ASSERT_TRUE(exists(folder));
        EXPECT_FALSE(held.still_held());
        Quelt::gr1::held_folder again;
        EXPECT_FALSE(again.hold(folder));
        again.release();
        standin_testbed::hostRemoveLink(parent);
        ASSERT_TRUE(MoveFileW((parent + L".moved").c_str(), parent.c_str()));
        EXPECT_TRUE(held.still_held());
    }
    held.release();
    standin_testbed::removeTree(base);
}

// Every raw call that deletes, moves, creates or writes by name left in the two elevated programs,
// each with the reason it needs no road. A new raw call, or one gone, fails this test until the
// list says why.
TEST(LinkSafeRoad, RawFileCallsOutsideTheRoadAreListedWithTheirReason)
{
    struct Site {
        const char* file;
        const char* call;
        int count;
        const char* reason;
    } const kOutsideTheRoad[] = {
        {"setup/app/eula_dlg.cpp", "CreateFileW(", 1, "reads the licence text beside setup (GENERIC_READ)"},
        {"setup/app/system_places.cpp", "CreateFileW(", 1, "opens a folder for its attributes and final path only"},
        {"setup/app/post_install.cpp", "CreateFileW(", 1, "reads the profile file beside setup (GENERIC_READ)"},
        {"setup/engine/profile_archive.cpp", "CreateFileW(", 1, "reads the archive beside setup (GENERIC_READ)"},
        {"setup/engine/folder_permissions.cpp", "CreateFileW(", 1,
         "opens a name for its attributes only, to check it and hold it while its access list is written"},
        {"setup/engine/folder_permissions.cpp", "SetFileSecurityW", 1,
         "the seam's default; every call holds the checked name open (no delete sharing) around it"},
        {"setup/engine/folder_permissions.cpp", "CreateDirectoryW", 1,
         "the seam's default; creating a folder never opens what stands at the name, and fails on it"},
        {"setup/engine/package_container.cpp", "CreateFileW(", 1,
         "creates each output file new (never opening what stands at the name) in a folder checked and held "
         "for the unpack; a name already taken goes the full road"},
        {"setup/engine/package_container.cpp", "CreateDirectoryW", 3,
         "creates below setup's own administrators-only work folder, and checks every level it enters"},
    };
    std::map<std::string, int> expected;
    for (const Site& site : kOutsideTheRoad)
        expected[std::string(site.file) + " " + site.call] = site.count;

    const char* const kCalls[] = {"DeleteFileW(", "DeleteFileA(", "RemoveDirectoryW(", "SHFileOperation", "MoveFileW(",
                                  "MoveFileExW(", "ReplaceFileW(", "CopyFileW(", "CopyFileExW(", "CreateFileW(",
                                  "CreateDirectoryW", "SHCreateDirectoryExW(", "SetFileSecurityW",
                                  "SetNamedSecurityInfoW(", "deleteDirectoryTree(", "createDirectories(", "_wfopen(",
                                  "std::ofstream"};
    std::map<std::string, int> found;
    std::wstring root = L"Z:";
    for (const char* c = Z7_SOURCE_ROOT; *c; ++c)
        root.push_back(*c == '/' ? L'\\' : static_cast<wchar_t>(*c));
    std::vector<std::wstring> folders = {L"setup", L"uninstall"};
    size_t scanned = 0;
    while (!folders.empty()) {
        const std::wstring folder = folders.back();
        folders.pop_back();
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileW((root + L"\\" + folder + L"\\*").c_str(), &data);
        ASSERT_NE(find, INVALID_HANDLE_VALUE) << std::string(folder.begin(), folder.end());
        do {
            const std::wstring name = data.cFileName;
            if (name == L"." || name == L"..")
                continue;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                folders.push_back(folder + L"\\" + name);
                continue;
            }
            if (name.size() < 4 || (name.compare(name.size() - 4, 4, L".cpp") && name.compare(name.size() - 2, 2, L".h")))
                continue;
            std::string relative(folder.begin(), folder.end());
            std::replace(relative.begin(), relative.end(), '\\', '/');
            relative += "/" + std::string(name.begin(), name.end());
            const std::string text = readFileUtf8(root + L"\\" + folder + L"\\" + name);
            ++scanned;
            size_t lineStart = 0;
            while (lineStart < text.size()) {
                size_t lineEnd = text.find('\n', lineStart);
                if (lineEnd == std::string::npos)
                    lineEnd = text.size();
                std::string line = text.substr(lineStart, lineEnd - lineStart);
                lineStart = lineEnd + 1;
                const size_t comment = line.find("//");
                if (comment != std::string::npos)
                    line.resize(comment);
                for (const char* call : kCalls)
                    for (size_t at = line.find(call); at != std::string::npos; at = line.find(call, at + 1))
                        ++found[relative + " " + call];
            }
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    EXPECT_GT(scanned, 50u);
    for (const auto& site : found)
        EXPECT_EQ(expected.count(site.first) ? expected[site.first] : 0, site.second)
            << site.first << ": a raw file call outside the link-safe road";
    for (const auto& site : expected)
        EXPECT_EQ(found.count(site.first) ? found[site.first] : 0, site.second) << site.first << ": listed but not found";
}
