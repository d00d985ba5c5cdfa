#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <new>

#include "allocation_watch.h"
#include "open_handles.h"
#include "test_support.h"
#include "utility/gr1/file_basic.h"
#include "utility/gr1/paths.h"

namespace gr1 = Quelt::gr1;
using gr1::tstring_;
using gr1::win32::file_basic;
using Quelt::Z7String;
using utility_test::exists;
using utility_test::temp_folder;
using utility_test::write_file;

namespace {

// The Unix form of a Windows path, as Wine maps it.
std::string unix_path_of(const std::wstring& path)
{
    using to_unix_fn = char*(CDECL*)(const wchar_t*);
    static const auto to_unix = reinterpret_cast<to_unix_fn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    char* unix_name = to_unix ? to_unix(path.c_str()) : nullptr;
    if (!unix_name)
        return std::string();
    std::string result = unix_name;
    HeapFree(GetProcessHeap(), 0, unix_name);
    return result;
}

// Runs a host (Unix) program to its end; true when it ended with 0. Wine's own spawn waits for
// the program and answers its exit status: a Unix program started through CreateProcess is handed
// off at once, and its handle tells neither its end nor its code. The program inherits this
// process's Unix descriptors (see folder_on_host).
bool run_host_argv(const std::vector<std::string>& args)
{
    using spawn_fn = NTSTATUS(NTAPI*)(char* const*, int);
    static const auto spawn = reinterpret_cast<spawn_fn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "__wine_unix_spawnvp")));
    if (!spawn || args.empty())
        return false;
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    return spawn(argv.data(), TRUE) == 0;
}

// A host program given by its Unix path, its options (split at blanks) and Windows paths, which
// it receives in their Unix form. A host symbolic link shows to Windows code as a reparse point.
bool run_host(const wchar_t* program, const wchar_t* options, std::initializer_list<std::wstring> paths)
{
    const auto narrow = [](const std::wstring& text) { return std::string(text.begin(), text.end()); };
    std::vector<std::string> args = {narrow(program)};
    const std::wstring rest = options;
    for (size_t at = 0; at < rest.size();) {
        const size_t blank = rest.find(L' ', at);
        const size_t stop = blank == std::wstring::npos ? rest.size() : blank;
        if (stop > at)
            args.push_back(narrow(rest.substr(at, stop - at)));
        at = stop + 1;
    }
    for (const std::wstring& path : paths) {
        args.push_back(unix_path_of(path));
        if (args.back().empty())
            return false;
    }
    return run_host_argv(args);
}

// Where a folder held open by this process stands for the host, by its handle and never by a
// path: "/proc/self/fd/N" of a Unix descriptor of the handle, which a host program started by
// run_host_argv inherits. PE code cannot close a Unix descriptor, so the copy stays open in this
// test process: it keeps the folder's inode alive and nothing else (no Windows sharing rule).
std::string folder_on_host(HANDLE folder)
{
    using to_fd_fn = NTSTATUS(CDECL*)(HANDLE, unsigned int, int*, unsigned int*);
    static const auto to_fd = reinterpret_cast<to_fd_fn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_server_handle_to_fd")));
    int fd = -1;
    unsigned int options = 0;
    if (!to_fd || to_fd(folder, 0, &fd, &options) != 0 || fd < 0)
        return std::string();
    return "/proc/self/fd/" + std::to_string(fd);
}

std::string utf8(const std::wstring& text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size_t(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), &out[0], size, nullptr, nullptr);
    return out;
}

bool host_symlink(const std::wstring& target, const std::wstring& link)
{
    return !exists(link) && run_host(L"/bin/ln", L"-sT", {target, link}) && exists(link);
}

std::vector<std::wstring> g_removed_links;

// Stands in for the link removal that Wine cannot do through Win32: the host removes the link
// the walk hands over, by its exact name in its held folder.
bool host_remove_link(const gr1::link_in_folder& link)
{
    g_removed_links.push_back(link.shown);
    if (!(link.attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return false;
    const std::string folder = folder_on_host(link.folder);
    // rm without -f: it fails when nothing of that name was there.
    return !folder.empty() && run_host_argv({"/bin/rm", "--", folder + "/" + utf8(link.name)});
}

class LinkedTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(write_file(outside / L"precious.txt", "keep me"));
        CreateDirectoryW((outside / L"inner").c_str(), nullptr);
        ASSERT_TRUE(write_file(outside.path() + L"\\inner\\deep.txt", "keep me too"));
        CreateDirectoryW((tree / L"sub").c_str(), nullptr);
        ASSERT_TRUE(write_file(tree / L"a.txt", "a"));
        ASSERT_TRUE(write_file(tree.path() + L"\\sub\\b.txt", "b"));
        ASSERT_TRUE(host_symlink(outside.path(), link));
        const DWORD attributes = GetFileAttributesW(link.c_str());
        ASSERT_NE(attributes & FILE_ATTRIBUTE_REPARSE_POINT, 0u) << std::hex << attributes;
        ASSERT_TRUE(exists(link + L"\\precious.txt"));  // the link leads outside the tree
        g_removed_links.clear();
    }
    void TearDown() override
    {
        gr1::link_remover() = &gr1::remove_link;
        if (exists(link))
            run_host(L"/bin/rm", L"-f", {link});
    }
    void expect_target_intact()
    {
        HANDLE check = CreateFileW((outside / L"precious.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                   OPEN_EXISTING, 0, nullptr);
        EXPECT_NE(INVALID_HANDLE_VALUE, check);
        if (check != INVALID_HANDLE_VALUE) {
            EXPECT_EQ(7u, GetFileSize(check, nullptr)) << "the target's content changed";
            CloseHandle(check);
        }
        EXPECT_TRUE(exists(outside.path() + L"\\inner\\deep.txt"));
        EXPECT_TRUE(exists(outside / L"inner"));
    }

    temp_folder outside{L"z7_link_target"};
    temp_folder tree{L"z7_tree"};
    const std::wstring link = tree.path() + L"\\sub\\link";
};

} // namespace

TEST_F(LinkedTree, DeletesTheLinkAndLeavesItsTarget)
{
    gr1::link_remover() = &host_remove_link;
    EXPECT_TRUE(Quelt::deleteDirectoryTree(Z7String(tree.path())));
    EXPECT_FALSE(exists(tree.path()));
    ASSERT_EQ(g_removed_links.size(), 1u);
    EXPECT_EQ(g_removed_links[0], link);
    expect_target_intact();

    // A link given as the folder itself: only the link goes.
    temp_folder holder(L"z7_link_holder");
    const std::wstring direct = holder / L"direct";
    ASSERT_TRUE(host_symlink(outside.path(), direct));
    g_removed_links.clear();
    EXPECT_TRUE(Quelt::deleteDirectoryTree(Z7String(direct)));
    EXPECT_FALSE(exists(direct));
    ASSERT_EQ(g_removed_links.size(), 1u);
    EXPECT_EQ(g_removed_links[0], direct);
    expect_target_intact();
}

TEST_F(LinkedTree, TheSystemRemovalNeverReachesTheTarget)
{
    // Wine cannot remove a host link through Win32 (measured): the system removal fails, so the
    // walk reports failure and leaves the link and the folders above it, and it never entered
    // the link to empty its target.
    const bool deleted = Quelt::deleteDirectoryTree(Z7String(tree.path()));
    expect_target_intact();
    EXPECT_FALSE(deleted);
    EXPECT_TRUE(exists(link));
    EXPECT_TRUE(exists(tree.path()));
}

// The helpers of elevated writes into folders other users may change: a link on the way or at the
// name is refused, never followed; plain folders and files are made and replaced as usual.
TEST_F(LinkedTree, ElevatedWritesNeverPassThroughALink)
{
    EXPECT_TRUE(gr1::passes_through_link(link + L"\\precious.txt"));
    EXPECT_TRUE(gr1::passes_through_link(link));
    EXPECT_FALSE(gr1::passes_through_link(tree.path() + L"\\sub\\b.txt"));

    EXPECT_FALSE(gr1::create_folders_without_links(link + L"\\made\\deeper"));
    EXPECT_FALSE(exists(outside / L"made"));
    EXPECT_TRUE(gr1::create_folders_without_links(tree.path() + L"\\sub\\made\\deeper"));
    EXPECT_TRUE(exists(tree.path() + L"\\sub\\made\\deeper"));
    EXPECT_FALSE(gr1::create_folders_without_links(tree / L"a.txt"));  // a file where a folder should be

    // A link at the file's own name.
    HANDLE file = gr1::create_file_without_link(link, GENERIC_WRITE, 0, CREATE_ALWAYS, 0);
    EXPECT_EQ(INVALID_HANDLE_VALUE, file);
    EXPECT_EQ(static_cast<DWORD>(ERROR_CANT_ACCESS_FILE), GetLastError());
    // A second name of a file elsewhere.
    const std::wstring hard = tree / L"hard.txt";
    if (CreateHardLinkW(hard.c_str(), (outside / L"precious.txt").c_str(), nullptr)) {
        EXPECT_EQ(INVALID_HANDLE_VALUE, gr1::create_file_without_link(hard, GENERIC_WRITE, 0, CREATE_ALWAYS, 0));
    }
    expect_target_intact();

    // Plain names: created, and an existing plain file replaced.
    for (int round = 0; round < 2; ++round) {
        file = gr1::create_file_without_link(tree / L"a.txt", GENERIC_WRITE, 0, CREATE_ALWAYS, 0);
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        DWORD written = 0;
        EXPECT_TRUE(WriteFile(file, "new", 3, &written, nullptr));
        CloseHandle(file);
    }
}

// The walk decides each entry from its folder's listing and opens it by name in the held folder.
// An entry swapped for a link between the listing and the open is another object than the
// listing showed (Wine's open follows the link): it is left alone and the walk stops.
namespace {

std::wstring g_swap_name;   // the plain file to swap for a link, once
std::wstring g_swap_target; // what the link points to

bool swap_in_a_link(const gr1::link_in_folder& link)
{
    if (!host_remove_link(link))
        return false;
    if (g_swap_name.empty())
        return true;
    const std::wstring name = g_swap_name;
    g_swap_name.clear();
    return DeleteFileW(name.c_str()) && host_symlink(g_swap_target, name);
}

} // namespace

TEST_F(LinkedTree, AnEntrySwappedForALinkAfterTheListingIsLeftAlone)
{
    temp_folder swapped(L"z7_swapped");
    // Listed in name order: the link first, whose removal stands in for the moment of the swap.
    ASSERT_TRUE(host_symlink(outside / L"inner", swapped / L"a link"));
    ASSERT_TRUE(write_file(swapped / L"b.txt", "b"));
    g_swap_name = swapped / L"b.txt";
    g_swap_target = outside / L"precious.txt";
    gr1::link_remover() = &swap_in_a_link;
    EXPECT_FALSE(gr1::delete_tree_without_links(swapped.path()));
    EXPECT_TRUE(g_swap_name.empty()) << "the swap never happened";
    expect_target_intact();
    run_host(L"/bin/rm", L"-f", {swapped / L"b.txt"});
}

// A link to a file already there when the listing is taken: Wine lists it with its target's
// attributes and file number and opens it through to the target, so only where the opened
// object stands tells it apart. The walk refuses it and the target keeps its content.
TEST_F(LinkedTree, AFileLinkInTheTreeNeverDeletesItsTarget)
{
    const std::wstring file_link = tree.path() + L"\\sub\\file link";
    ASSERT_TRUE(host_symlink(outside / L"precious.txt", file_link));
    gr1::link_remover() = &host_remove_link;
    SetLastError(0);
    EXPECT_FALSE(gr1::delete_tree_without_links(tree.path()));
    EXPECT_EQ(static_cast<DWORD>(ERROR_CANT_ACCESS_FILE), GetLastError());
    expect_target_intact();
    run_host(L"/bin/rm", L"-f", {file_link});
}

// A link removed by someone else between the walk's listing and its removal is gone, which is
// all the walk asked for: the deletion goes on, and the emptied tree goes too.
namespace {

struct system_removal {
    bool removed;
    DWORD error;
};
std::vector<system_removal> g_system_removals;

bool removed_by_someone_else_first(const gr1::link_in_folder& link)
{
    if (!host_remove_link(link))
        return false;
    const bool removed = gr1::remove_link(link);
    g_system_removals.push_back({removed, GetLastError()});
    return removed;
}

} // namespace

TEST_F(LinkedTree, ALinkRemovedBySomeoneElseMeanwhileIsGone)
{
    gr1::link_remover() = &removed_by_someone_else_first;
    g_system_removals.clear();
    SetLastError(0);
    EXPECT_TRUE(gr1::delete_tree_without_links(tree.path())) << GetLastError();
    ASSERT_EQ(g_removed_links, std::vector<std::wstring>{link});
    ASSERT_EQ(g_system_removals.size(), 1u);
    EXPECT_TRUE(g_system_removals[0].removed) << "error " << g_system_removals[0].error;
    EXPECT_FALSE(exists(tree.path()));
    expect_target_intact();
}

// A link named by a path is looked at, then looked for in its folder's listing. One that someone
// else removed in between is gone, as asked: the deletion goes on. The plain walk's listing stands
// for the look; two links, each the other's someone else: whichever the walk meets first takes the
// other away with it, which its listing still shows.
namespace {

std::vector<std::wstring> g_taken_along; // the links the next removal takes away with its own

bool takes_the_other_along(const gr1::link_in_folder& link)
{
    if (!host_remove_link(link))
        return false;
    std::vector<std::wstring> along;
    along.swap(g_taken_along);
    for (const std::wstring& other : along)
        if (other != link.shown && !run_host(L"/bin/rm", L"--", {other}))
            return false;
    return true;
}

} // namespace

TEST_F(LinkedTree, ALinkRemovedBySomeoneElseBeforeItIsLookedForIsGone)
{
    const std::wstring other = tree.path() + L"\\sub\\link 2";
    ASSERT_TRUE(host_symlink(outside.path(), other));
    g_taken_along = {link, other};
    gr1::link_remover() = &takes_the_other_along;
    SetLastError(0);
    EXPECT_TRUE(Quelt::deleteDirectoryTree(Z7String(tree.path()))) << "error " << GetLastError();
    EXPECT_TRUE(g_taken_along.empty()) << "no link was removed";
    // Only the first went through the removal: the second was gone when its folder was listed.
    EXPECT_EQ(g_removed_links.size(), 1u);
    EXPECT_FALSE(exists(tree.path()));
    expect_target_intact();
    if (exists(other))
        run_host(L"/bin/rm", L"-f", {other});
}

// A name the listing does not find, though the path still reaches it, is no name gone: a link
// named by its short name is refused as it always was, on every road that takes a link by its
// path, and stays.
TEST_F(LinkedTree, ALinkNamedByItsShortNameIsNeverTakenForGone)
{
    const std::wstring long_link = tree.path() + L"\\sub\\a link of a long name";
    ASSERT_TRUE(host_symlink(outside.path(), long_link));
    wchar_t short_form[MAX_PATH] = {};
    const DWORD n = GetShortPathNameW(long_link.c_str(), short_form, MAX_PATH);
    ASSERT_TRUE(n > 0 && n < MAX_PATH);
    const std::wstring short_link = short_form;
    ASSERT_NE(short_link.substr(short_link.rfind(L'\\')), L"\\a link of a long name");
    ASSERT_NE(GetFileAttributesW(short_link.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
    gr1::link_remover() = &host_remove_link;
    const struct {
        const char* road;
        std::function<bool()> call;
    } roads[] = {
        {"file", [&] { return gr1::delete_file_without_link(short_link); }},
        {"tree", [&] { return gr1::delete_tree_without_links(short_link); }},
        {"plain tree", [&] { return Quelt::deleteDirectoryTree(Z7String(short_link)); }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        SetLastError(0);
        EXPECT_FALSE(road.call());
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANT_ACCESS_FILE));
        EXPECT_TRUE(exists(long_link));
    }
    expect_target_intact();
    run_host(L"/bin/rm", L"-f", {long_link});
}

// A name taken for gone that is still there is found when its folder is deleted: the deletion fails
// and the name stays. Under Wine a host link whose target is missing is listed as a file, and its
// open fails as for a missing name.
TEST(LinkSafeTreeDeletion, ANameTakenForGoneThatIsStillThereFailsItsFolder)
{
    temp_folder base(L"z7_dangling");
    const std::wstring tree = base / L"tree";
    ASSERT_TRUE(CreateDirectoryW(tree.c_str(), nullptr));
    ASSERT_TRUE(write_file(tree + L"\\a.txt", "a"));
    const std::wstring dangling = tree + L"\\dangling";
    ASSERT_TRUE(run_host(L"/bin/ln", L"-sT", {base / L"nothing here", dangling}));
    ASSERT_TRUE(run_host(L"/usr/bin/test", L"-h", {dangling}));
    SetLastError(0);
    EXPECT_FALSE(gr1::delete_tree_without_links(tree));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
    EXPECT_TRUE(run_host(L"/usr/bin/test", L"-h", {dangling})) << "the link went";
    EXPECT_TRUE(exists(tree));
    run_host(L"/bin/rm", L"-f", {dangling});
}

namespace {

struct measured_walk {
    std::wstring tree;
    bool deleted = false;
    DWORD error = 0;
    size_t stack_used = 0;
};

// The thread's stack is filled with a mark below the running frame before the walk; the lowest
// byte changed afterwards is as deep as the walk went.
DWORD WINAPI walk_measuring_the_stack(void* parameter)
{
    auto* walk = static_cast<measured_walk*>(parameter);
    const NT_TIB* tib = reinterpret_cast<const NT_TIB*>(NtCurrentTeb());
    volatile BYTE here = 0;
    BYTE* const low = static_cast<BYTE*>(tib->StackLimit);
    BYTE* const high = const_cast<BYTE*>(&here) - 1024;
    const BYTE mark = 0x5C;
    for (volatile BYTE* p = low; p < high; ++p)
        *p = mark;
    walk->deleted = gr1::delete_tree_without_links(walk->tree);
    walk->error = GetLastError();
    const BYTE* p = low;
    while (p < high && *p == mark)
        ++p;
    walk->stack_used = size_t(const_cast<BYTE*>(&here) - p);
    return 0;
}

measured_walk walk_on_a_thread_of_its_own(const std::wstring& tree)
{
    measured_walk walk;
    walk.tree = tree;
    HANDLE thread = CreateThread(nullptr, 256 * 1024, &walk_measuring_the_stack, &walk, 0, nullptr);
    if (thread) {
        WaitForSingleObject(thread, 120000);
        CloseHandle(thread);
    }
    return walk;
}

// Plants `levels` folders named "d" under `root`, a file and a link to `target` at the bottom.
bool plant_deep_tree(const std::wstring& scratch, const std::wstring& root, int levels, const std::wstring& target)
{
    const std::wstring script = scratch + L"\\plant" + std::to_wstring(levels) + L".py";
    const std::string text = "import os, sys\n"
                             "os.chdir(sys.argv[1])\n"
                             "for _ in range(" + std::to_string(levels) + "):\n"
                             "    os.mkdir('d')\n"
                             "    os.chdir('d')\n"
                             "open('bottom.txt', 'w').write('x')\n"
                             "os.symlink(sys.argv[2], 'link')\n"
                             "open(os.path.join(sys.argv[1], 'planted'), 'w').write('x')\n";
    return CreateDirectoryW(root.c_str(), nullptr) && write_file(script, text.c_str()) &&
           run_host(L"/usr/bin/python3", L"", {script, root, target}) && exists(root + L"\\planted");
}

std::wstring bottom_of(const std::wstring& root, int levels)
{
    std::wstring bottom = root;
    for (int i = 0; i < levels; ++i)
        bottom += L"\\d";
    return bottom;
}

// Walks trees of 5, 80 and 1,500 levels planted under `base`, each with a link at its bottom to
// a folder outside them, on threads of their own. Says each fault on stderr; the count of faults.
int walk_deep_trees(const std::wstring& base)
{
    int faults = 0;
    const auto check = [&faults](bool holds, const char* what, size_t a = 0, size_t b = 0) {
        if (!holds) {
            fprintf(stderr, "%s (%u, %u)\n", what, unsigned(a), unsigned(b));
            ++faults;
        }
    };
    const std::wstring outside = base + L"\\outside";
    CreateDirectoryW(outside.c_str(), nullptr);
    check(write_file(outside + L"\\precious.txt", "keep me"), "no target to keep");
    gr1::link_remover() = &host_remove_link;
    size_t shallow_stack = 0;
    for (const int levels : {5, 80, 1500}) {
        const std::wstring root = base + L"\\root" + std::to_wstring(levels);
        if (!plant_deep_tree(base, root, levels, outside)) {
            check(false, "the host did not plant the tree", levels);
            continue;
        }
        g_removed_links.clear();
        const measured_walk walk = walk_on_a_thread_of_its_own(root);
        if (levels == 5)
            shallow_stack = walk.stack_used;
        else
            check(walk.stack_used <= shallow_stack + 512, "a deeper walk took more stack", walk.stack_used,
                  shallow_stack);
        if (levels < 1500 || walk.deleted) {
            check(walk.deleted, "the tree was not deleted", levels, walk.error);
            check(!exists(root), "the tree is still there", levels);
            check(g_removed_links.size() == 1 && g_removed_links[0] == bottom_of(root, levels) + L"\\link",
                  "the link was not removed as a link", levels, g_removed_links.size());
        } else {
            // Refused before the bottom: the link is still there, and what is beside it.
            check(walk.error == ERROR_CANT_ACCESS_FILE, "refused with another error", walk.error);
            check(g_removed_links.empty(), "a link was removed", g_removed_links.size());
            check(exists(L"\\\\?\\" + bottom_of(root, levels) + L"\\bottom.txt"), "the bottom file went");
        }
        check(exists(outside + L"\\precious.txt"), "the link's target lost its file", levels);
    }
    fprintf(stderr, "walked with %d faults\n", faults);
    return faults;
}

} // namespace

// Trees deeper than any the product makes, planted from the host side. The walk keeps its own list
// of the folders it is in: the stack it uses is the same for 5 levels as for 80, and a tree of
// 1,500 levels (far beyond what the system lets a path name; Wine cannot even tell the final path
// of a folder that deep) is deleted or refused with that same stack. Nothing outside is touched.
// The walks run in a process of their own: under Wine a process that had folders that deep open
// can make no window once the host has removed them.
TEST(LinkSafeTreeDeletion, DeepTreesAreWalkedWithTheStackOfAShallowOne)
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring base = std::wstring(temp) + L"z7_deep_trees";
    // What a failed run left; the child process comes here too, and finds it gone.
    if (exists(base))
        run_host(L"/bin/rm", L"-rf", {base});
    ASSERT_TRUE(CreateDirectoryW(base.c_str(), nullptr));
    EXPECT_EXIT(std::_Exit(walk_deep_trees(base) == 0 ? 0 : 1), ::testing::ExitedWithCode(0), "walked with 0 faults");
    EXPECT_TRUE(exists(base + L"\\outside\\precious.txt"));
    // A tree that deep is more than a path-based clean-up can reach: the host removes it, and
    // run_host returns once it has ended.
    EXPECT_TRUE(run_host(L"/bin/rm", L"-rf", {base}));
    EXPECT_FALSE(exists(base));
}

// The host programs these tests start have ended when run_host returns, and their exit status is
// told: a check of their effect right after needs no waiting.
TEST(HostPrograms, HaveEndedWhenTheirRunReturnsAndTellTheirExitStatus)
{
    temp_folder base(L"z7_host_end");
    const std::wstring script = base / L"slow.sh";
    const std::wstring marker = base / L"ended";
    ASSERT_TRUE(write_file(script, "sleep 2\ntouch \"$1\"\nexit 3\n"));
    EXPECT_FALSE(run_host(L"/bin/sh", L"", {script, marker})) << "exit status 3";
    EXPECT_TRUE(exists(marker));
    EXPECT_TRUE(run_host(L"/bin/true", L"", {}));
}

namespace {

// Runs a Python script on the host with the Unix forms of the paths as its arguments, then the words
// as they stand.
bool host_python(const char* script, std::initializer_list<std::wstring> paths,
                 std::initializer_list<const char*> words = {})
{
    std::vector<std::string> args = {"/usr/bin/python3", "-c", script};
    for (const std::wstring& path : paths) {
        args.push_back(unix_path_of(path));
        if (args.back().empty())
            return false;
    }
    args.insert(args.end(), words.begin(), words.end());
    return run_host_argv(args);
}

// A scratch folder under the temporary folder, removed by the host afterwards (it may hold what
// Win32 cannot name).
class host_scratch {
public:
    explicit host_scratch(const wchar_t* name)
    {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        path_ = std::wstring(temp) + name;
        if (exists(path_))
            run_host(L"/bin/rm", L"-rf", {path_});
        CreateDirectoryW(path_.c_str(), nullptr);
    }
    ~host_scratch() { run_host(L"/bin/rm", L"-rf", {path_}); }
    const std::wstring& path() const { return path_; }
    std::wstring operator/(const wchar_t* child) const { return path_ + L"\\" + child; }

private:
    std::wstring path_;
};

// What the host sees at a place below a folder (given by its plain Windows path; the place by its
// exact Unix names, which Win32 might rewrite), not following a link at its end: "link", "folder",
// "file" or "none".
std::string host_kind(const std::wstring& folder, const char* below)
{
    static const char* const kinds[] = {"link", "folder", "file"};
    const char* const tests[] = {"-h", "-d", "-f"};
    const std::string path = unix_path_of(folder) + "/" + below;
    for (int i = 0; i < 3; ++i)
        if (run_host_argv({"/usr/bin/test", tests[i], path}))
            return kinds[i];
    return "none";
}

// The moment between the walk's look at a folder and its removal of a link there, won by the
// other side: the first removal first does this.
std::function<void()> g_before_first_removal;

bool remove_link_after_a_swap(const gr1::link_in_folder& link)
{
    if (g_before_first_removal) {
        const std::function<void()> swap = std::move(g_before_first_removal);
        g_before_first_removal = nullptr;
        swap();
    }
    return host_remove_link(link);
}

} // namespace

// An elevated walk deletes a folder that another user may change, and that user races it: between
// the walk's check of a folder and its removal of a link in it, they make the link's path lead
// elsewhere, to a folder of theirs holding a link of the same name that belongs to someone else
// (on Windows a junction, another user's placeholder file, an app execution alias). A link is
// removed through its held folder and its exact name, so the victim keeps its link; a removal by
// the joined path would parse it again and follow the new way.
//  - "x." beside "x": Win32 path parsing drops a name's trailing dot, on Windows and under Wine
//    alike, so "...\x.\v" is "...\x\v", and "x" is made a link to the victim's folder.
//  - the tree's parent swapped: every level of a path is resolved again at each open, and the
//    tree's parent is moved away and a link to the victim's root put in its place (Wine lets a
//    folder with an entry held open be renamed; Windows does not). Wine then deletes nothing
//    marked through a handle below the moved folder (it looks for the object at the path it was
//    opened at, and finds another there or none), so the test asks nothing of the moved tree but
//    the link it handed over.
TEST(LinkSafeTreeDeletion, ALinkIsRemovedThroughItsHeldFolderNeverByItsPath)
{
    host_scratch base(L"z7_link_race");
    ASSERT_TRUE(host_python("import os, sys\n"
                            "b = sys.argv[1]\n"
                            "for d in ['harmless', 'victim_target', 'victim', 'tree/x.', 'par/tree/d',\n"
                            "          'vroot/tree/d']:\n"
                            "    os.makedirs(os.path.join(b, d))\n"
                            "open(os.path.join(b, 'victim_target', 'keep.txt'), 'w').write('keep')\n"
                            "for link, to in [('tree/x./v', 'harmless'), ('victim/v', 'victim_target'),\n"
                            "                 ('par/tree/d/v', 'harmless'), ('vroot/tree/d/v', 'victim_target')]:\n"
                            "    os.symlink(os.path.join(b, to), os.path.join(b, link))\n",
                            {base.path()}));
    struct Case {
        const char* name;
        std::wstring tree;
        std::function<void()> swap;
        std::wstring removed; // the link the walk hands over
        const char* victim;
    } cases[] = {
        {"x. beside x", base / L"tree",
         [&] { ASSERT_TRUE(host_symlink(base / L"victim", base / L"tree\\x")); }, base / L"tree\\x.\\v",
         "victim/v"},
        {"the tree's parent swapped", base / L"par\\tree",
         [&] {
             ASSERT_TRUE(MoveFileW((base / L"par").c_str(), (base / L"par.moved").c_str()));
             ASSERT_TRUE(host_symlink(base / L"vroot", base / L"par"));
         },
         base / L"par\\tree\\d\\v", "vroot/tree/d/v"},
    };
    gr1::link_remover() = &remove_link_after_a_swap;
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_removed_links.clear();
        g_before_first_removal = c.swap;
        gr1::delete_tree_without_links(c.tree);
        EXPECT_FALSE(g_before_first_removal) << "the swap never came";
        EXPECT_EQ(g_removed_links, std::vector<std::wstring>{c.removed});
        EXPECT_EQ(host_kind(base.path(), c.victim), "link") << "the victim's link went";
        EXPECT_EQ(host_kind(base.path(), "victim_target/keep.txt"), "file");
    }
    gr1::link_remover() = &gr1::remove_link;
    // The links handed over went themselves.
    EXPECT_EQ(host_kind(base.path(), "tree/x./v"), "none");
    EXPECT_EQ(host_kind(base.path(), "par.moved/tree/d/v"), "none");
}

// Names that Win32 path parsing cannot reach or rewrites, planted by the host: a trailing dot or
// space, device names, and links so named. The walk reaches every entry by its exact name through
// its folder, so the tree goes like any other, and each link goes as itself.
TEST(LinkSafeTreeDeletion, NamesWin32CannotReachGoLikeAnyOther)
{
    host_scratch base(L"z7_odd_names");
    ASSERT_TRUE(host_python("import os, sys\n"
                            "b = sys.argv[1]\n"
                            "os.makedirs(os.path.join(b, 'outside'))\n"
                            "open(os.path.join(b, 'outside', 'precious.txt'), 'w').write('keep me')\n"
                            "t = os.path.join(b, 'tree')\n"
                            "for d in ['x.', 'x./deeper. .', 'sp ', 'CON', 'AUX.txt']:\n"
                            "    os.makedirs(os.path.join(t, d))\n"
                            "for f in ['x./f.', 'sp /y ', 'sp /NUL', 'CON/COM1.txt', 'x./deeper. ./z.']:\n"
                            "    open(os.path.join(t, f), 'w').write('x')\n"
                            "for l in ['x./v', 'lnk.', 'sp /CON', 'NUL.txt', 'x./deeper. ./w ']:\n"
                            "    os.symlink(os.path.join(b, 'outside'), os.path.join(t, l))\n",
                            {base.path()}));
    const std::wstring tree = base / L"tree";
    gr1::link_remover() = &host_remove_link;
    g_removed_links.clear();
    SetLastError(0);
    EXPECT_TRUE(gr1::delete_tree_without_links(tree)) << GetLastError();
    gr1::link_remover() = &gr1::remove_link;
    EXPECT_EQ(host_kind(base.path(), "tree"), "none");
    std::sort(g_removed_links.begin(), g_removed_links.end());
    const std::vector<std::wstring> links = {tree + L"\\NUL.txt", tree + L"\\lnk.", tree + L"\\sp \\CON",
                                             tree + L"\\x.\\deeper. .\\w ", tree + L"\\x.\\v"};
    EXPECT_EQ(g_removed_links, links);
    EXPECT_EQ(host_kind(base.path(), "outside/precious.txt"), "file");
}

// Wine tells no path of its own for a name of dots and spaces alone ("...", ". ."): the final path
// of such a folder or file is its folder's, so where the entry stands cannot be told. The walk
// refuses it as what it is, a name the system cannot place (ERROR_INVALID_NAME), not as a link
// (ERROR_CANT_ACCESS_FILE), and leaves it.
TEST(LinkSafeTreeDeletion, ANameOfDotsAndSpacesAloneIsRefusedAsSuch)
{
    host_scratch base(L"z7_dot_names");
    struct Case {
        const char* tree;
        const char* name;
        const char* kind;
    } const cases[] = {
        {"t1", "...", "folder"},
        {"t2", ". .", "folder"},
        {"t3", ". ", "folder"},
        {"t4", "...", "file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " [" + c.name + "]");
        const std::wstring tree = base.path() + L"\\" + std::wstring(c.tree, c.tree + strlen(c.tree));
        ASSERT_TRUE(host_python("import os, sys\n"
                                "t, name, kind = sys.argv[1], sys.argv[2], sys.argv[3]\n"
                                "os.makedirs(t)\n"
                                "open(os.path.join(t, 'a.txt'), 'w').write('a')\n"
                                "if kind == 'folder':\n"
                                "    os.makedirs(os.path.join(t, name))\n"
                                "    open(os.path.join(t, name, 'inside.txt'), 'w').write('x')\n"
                                "else:\n"
                                "    open(os.path.join(t, name), 'w').write('x')\n",
                                {tree}, {c.name, c.kind}));
        SetLastError(0);
        EXPECT_FALSE(gr1::delete_tree_without_links(tree));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
        EXPECT_EQ(host_kind(tree, c.name), c.kind);
    }
}

// A folder of thousands of entries costs the walk no more memory than a folder of a few: it reads
// one entry at a time, and keeps no listing of the folders it is in.
TEST(LinkSafeTreeDeletion, AFolderOfThousandsOfEntriesCostsNoMoreMemoryThanAFew)
{
    host_scratch base(L"z7_wide_folders");
    ASSERT_TRUE(host_python("import os, sys\n"
                            "for root, count in [(sys.argv[1], 8), (sys.argv[2], 2000)]:\n"
                            "    os.makedirs(os.path.join(root, 'sub'))\n"
                            "    for i in range(count):\n"
                            "        open(os.path.join(root, 'sub', '%04d' % i + 'n' * 120), 'w').write('x')\n",
                            {base / L"few", base / L"many"}));
    size_t peak[2] = {};
    int round = 0;
    for (const wchar_t* name : {L"few", L"many"}) {
        allocation_watch::start();
        const bool deleted = gr1::delete_tree_without_links(base / name);
        peak[round++] = allocation_watch::stop();
        EXPECT_TRUE(deleted) << GetLastError();
        EXPECT_FALSE(exists(base / name));
    }
    EXPECT_LE(peak[1], peak[0] + 512) << "few " << peak[0] << " bytes, many " << peak[1];
}

// Memory running out at any allocation of the walk ends it with ERROR_NOT_ENOUGH_MEMORY, and
// leaves no folder held: each one left can be renamed (Wine, like Windows, refuses to rename a
// folder held open for deletion without delete sharing, error 32).
TEST(LinkSafeTreeDeletion, MemoryRunningOutAtAnyStepLeavesNoFolderHeld)
{
    temp_folder base(L"z7_out_of_memory");
    const std::wstring root = base / L"root";
    const std::vector<std::wstring> folders = {root, root + L"\\a", root + L"\\a\\b"};
    const auto plant = [&] {
        for (const std::wstring& folder : folders)
            if (!CreateDirectoryW(folder.c_str(), nullptr) || !write_file(folder + L"\\one.txt", "1") ||
                !write_file(folder + L"\\two.txt", "2"))
                return false;
        return true;
    };
    ASSERT_TRUE(plant());
    allocation_watch::start();
    ASSERT_TRUE(gr1::delete_tree_without_links(root));
    allocation_watch::stop();
    const long steps = allocation_watch::count();
    ASSERT_GT(steps, 0);
    for (long step = 0; step < steps; ++step) {
        SCOPED_TRACE("allocation " + std::to_string(step) + " of " + std::to_string(steps) + " fails");
        ASSERT_TRUE(plant());
        bool deleted = false, threw = false;
        DWORD error = 0;
        allocation_watch::start();
        allocation_watch::fail_after(step);
        try {
            deleted = gr1::delete_tree_without_links(root);
            error = GetLastError();
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        allocation_watch::stop();
        EXPECT_FALSE(threw);
        EXPECT_FALSE(deleted);
        EXPECT_EQ(error, static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
        for (const std::wstring& folder : folders) {
            if (!exists(folder))
                continue;
            const std::wstring moved = folder + L"~";
            EXPECT_TRUE(MoveFileExW(folder.c_str(), moved.c_str(), 0))
                << std::string(folder.begin(), folder.end()) << " is held: " << GetLastError();
            MoveFileExW(moved.c_str(), folder.c_str(), 0);
        }
        ASSERT_TRUE(gr1::delete_tree_without_links(root)) << "what the failed walk left";
    }
}

// Memory running out in a step of the road after it has opened a handle: the handle is closed
// however the step ends. Each allocation of each step fails in turn; the process then has as many
// handles open as before the step.
TEST(LinkSafeSteps, MemoryRunningOutLeavesNoHandleOpen)
{
    temp_folder base(L"z7_step_handles");
    const std::wstring folder = base / L"held";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    const std::wstring file = base / L"written.txt";
    ASSERT_TRUE(write_file(file, "x"));
    gr1::held_folder held;
    ASSERT_TRUE(held.hold(folder));
    struct Case {
        const char* name;
        std::function<void()> step;
    } const cases[] = {
        {"held_folder::hold", [&] { gr1::held_folder().hold(folder); }},
        {"held_folder::still_held", [&] { held.still_held(); }},
        {"create_file_without_link",
         [&] {
             const HANDLE written = gr1::create_file_without_link(file, GENERIC_WRITE, 0, OPEN_EXISTING, 0);
             if (written != INVALID_HANDLE_VALUE)
                 CloseHandle(written);
         }},
    };
    ASSERT_GT(open_handles::count(), 0);
    // The first exception a process throws makes the run-time library open two handles of its own,
    // kept to the end of the process.
    try {
        throw std::bad_alloc();
    } catch (const std::bad_alloc&) {
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        allocation_watch::start();
        c.step();
        allocation_watch::stop();
        const long steps = allocation_watch::count();
        ASSERT_GT(steps, 0);
        for (long step = 0; step < steps; ++step) {
            const long before = open_handles::count();
            bool threw = false;
            allocation_watch::start();
            allocation_watch::fail_after(step);
            try {
                c.step();
            } catch (const std::bad_alloc&) {
                threw = true;
            }
            allocation_watch::stop();
            EXPECT_EQ(open_handles::count(), before)
                << "allocation " << step << " of " << steps << " failed" << (threw ? " and was thrown" : "");
        }
    }
    EXPECT_TRUE(held.still_held());
}

// The file check compares the plain full path first and looks long names up only when the
// spellings differ: every spelling of the opened file passes, no other name does.
TEST(HandleIsAt, EverySpellingOfTheOpenedFileAndNoOther)
{
    temp_folder base(L"z7_handle_is_at");
    const std::wstring folder = base / L"Long Folder Name";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    const std::wstring file = folder + L"\\Some File Name.txt";
    ASSERT_TRUE(write_file(file, "x"));
    ASSERT_TRUE(write_file(folder + L"\\other.txt", "y"));
    wchar_t short_name[MAX_PATH] = {};
    ASSERT_NE(0u, GetShortPathNameW(file.c_str(), short_name, MAX_PATH));
    std::wstring upper = file;
    CharUpperBuffW(&upper[0], DWORD(upper.size()));
    HANDLE handle = CreateFileW(file.c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, handle);
    struct {
        const char* name;
        std::wstring path;
        bool at;
    } const cases[] = {
        {"as opened", file, true},
        {"in capitals", upper, true},
        {"in short names", short_name, true},
        {"through a dot-dot", folder + L"\\..\\Long Folder Name\\Some File Name.txt", true},
        {"another file", folder + L"\\other.txt", false},
        {"its folder", folder, false},
        {"a missing name", folder + L"\\Some File Name.txt.bak", false},
    };
    EXPECT_NE(file, std::wstring(short_name)) << "no short names to try";
    for (const auto& c : cases)
        EXPECT_EQ(gr1::handle_is_at(handle, c.path), c.at) << c.name;
    // The caller's reading of the handle is used as given: a reparse point there is refused.
    gr1::file_facts facts;
    ASSERT_TRUE(gr1::read_file_facts(handle, facts));
    EXPECT_TRUE(gr1::handle_is_at(handle, file, &facts));
    facts.attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    EXPECT_FALSE(gr1::handle_is_at(handle, file, &facts));
    CloseHandle(handle);
}

TEST(DeleteDirectoryTree, EdgeCases)
{
    EXPECT_FALSE(Quelt::deleteDirectoryTree(Z7String(L"")));
    temp_folder base(L"z7_del_edges");
    EXPECT_FALSE(Quelt::deleteDirectoryTree(Z7String(base / L"missing")));

    const std::wstring tree = base / L"t";
    CreateDirectoryW(tree.c_str(), nullptr);
    ASSERT_TRUE(write_file(tree + L"\\ro.txt", "x"));
    SetFileAttributesW((tree + L"\\ro.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(Quelt::deleteDirectoryTree(Z7String(tree)));
    EXPECT_TRUE(exists(tree));
    SetFileAttributesW((tree + L"\\ro.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
    // A trailing backslash names the same folder.
    EXPECT_TRUE(Quelt::deleteDirectoryTree(Z7String(tree + L"\\")));
    EXPECT_FALSE(exists(tree));
}

TEST(CreateDirectories, Cases)
{
    temp_folder base(L"z7_mkdirs");
    const std::wstring deep = base.path() + L"\\a\\b\\c";
    EXPECT_TRUE(Quelt::createDirectories(Z7String(deep)));
    EXPECT_TRUE(GetFileAttributesW(deep.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_TRUE(Quelt::createDirectories(Z7String(deep)));  // all there: nothing to do
    const std::wstring trailing = base.path() + L"\\x\\y\\";
    EXPECT_TRUE(Quelt::createDirectories(Z7String(trailing)));
    EXPECT_TRUE(exists(base.path() + L"\\x\\y"));

    // A file where a folder should be.
    ASSERT_TRUE(write_file(base / L"file", "x"));
    EXPECT_FALSE(Quelt::createDirectories(Z7String(base.path() + L"\\file")));
    EXPECT_FALSE(Quelt::createDirectories(Z7String(base.path() + L"\\file\\below")));
    EXPECT_FALSE(exists(base.path() + L"\\file\\below"));

    EXPECT_FALSE(Quelt::createDirectories(Z7String(L"\\\\z7-no-server\\share\\dir")));
    EXPECT_FALSE(Quelt::createDirectories(Z7String(L"")));
}

TEST(Paths, ModulePathsAndFolders)
{
    const tstring_ self = gr1::module_file_path(nullptr);
    ASSERT_FALSE(self.empty());
    EXPECT_NE(self.str().find(L"test_utility.exe"), std::wstring::npos);
    const tstring_ folder = gr1::module_folder(nullptr);
    EXPECT_EQ(folder.str() + L"test_utility.exe", self.str());
    EXPECT_EQ(gr1::module_folder(GetModuleHandleW(L"kernel32.dll")).str().back(), L'\\');

    struct folder_case {
        const wchar_t* path;
        const wchar_t* folder;
    } cases[] = {{L"C:\\setup.exe", L"C:\\"}, {L"setup.exe", L""}, {L"C:\\a\\b\\c.dll", L"C:\\a\\b\\"}};
    for (const auto& c : cases)
        EXPECT_EQ(gr1::folder_of(c.path).str(), c.folder) << c.path;

    auto& pp = gr1::process_paths::instance();
    EXPECT_EQ(pp.program_path.str(), self.str());
    EXPECT_EQ(pp.program_folder.str(), folder.str());
    EXPECT_FALSE(pp.skin_loaded);
    EXPECT_EQ(pp.values[2], 1u);
}

TEST(Paths, KnownFoldersAndCurrentFolder)
{
    // A 32-bit process under WOW64 is given the 32-bit Program Files folder.
    EXPECT_EQ(gr1::program_files_folder().str(), L"C:\\Program Files (x86)");
    EXPECT_EQ(gr1::known_folder_path(FOLDERID_Windows).str(), L"C:\\windows");
    EXPECT_EQ(gr1::known_folder_path(FOLDERID_ProgramFilesX86).str(), L"C:\\Program Files (x86)");
    EXPECT_EQ(gr1::known_folder_path(FOLDERID_System).str(), L"C:\\windows\\system32");
    const GUID unknown = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
    EXPECT_TRUE(gr1::known_folder_path(unknown).empty());

    temp_folder base(L"z7_cwd");
    wchar_t saved[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, saved);
    ASSERT_TRUE(SetCurrentDirectoryW(base.path().c_str()));
    EXPECT_EQ(_wcsicmp(Quelt::currentDirectory().c_str(), base.path().c_str()), 0);
    SetCurrentDirectoryW(saved);
    EXPECT_TRUE(Quelt::pathExists(Z7String(base.path())));
    EXPECT_FALSE(Quelt::pathExists(Z7String(base / L"nothing")));
}

TEST(Paths, CanonicalPath)
{
    temp_folder base(L"z7_canon");
    ASSERT_TRUE(write_file(base / L"MixedCase.Txt", "x"));
    tstring_ out;
    // The drive stores names without Unicode on disk: the name is taken as found there.
    ASSERT_TRUE(gr1::canonical_path(tstring_(base / L"mixedcase.txt"), out));
    EXPECT_EQ(out.str().substr(out.length() - 13), L"MixedCase.Txt");
    EXPECT_EQ(_wcsnicmp(out.c_str(), base.path().c_str(), base.path().size()), 0);

    ASSERT_TRUE(gr1::canonical_path(tstring_(base.path() + L"\\sub\\..\\.\\new.bin"), out));
    EXPECT_EQ(_wcsicmp(out.c_str(), (base / L"new.bin").c_str()), 0);  // not on disk: as given, made full

    wchar_t saved[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, saved);
    SetCurrentDirectoryW(base.path().c_str());
    ASSERT_TRUE(gr1::canonical_path(tstring_(L"MIXEDCASE.TXT"), out));
    EXPECT_EQ(out.str().substr(out.length() - 13), L"MixedCase.Txt");
    SetCurrentDirectoryW(saved);

    ASSERT_TRUE(gr1::canonical_path(tstring_(L"\\\\server\\share\\File.txt"), out));
    EXPECT_EQ(out.str(), L"\\\\server\\share\\File.txt");  // network paths are left as they are
    EXPECT_FALSE(gr1::canonical_path(tstring_(std::wstring(1100, L'a')), out));
    EXPECT_FALSE(gr1::canonical_path(tstring_(L"Q:\\no drive\\x"), out));
}

TEST(Paths, FileTimeToLocalTime)
{
    SYSTEMTIME st{2024, 6, 0, 15, 12, 30, 45, 0};
    FILETIME utc, local;
    ASSERT_TRUE(SystemTimeToFileTime(&st, &local));
    ASSERT_TRUE(LocalFileTimeToFileTime(&local, &utc));
    struct tm t {};
    t.tm_year = 124;
    t.tm_mon = 5;
    t.tm_mday = 15;
    t.tm_hour = 12;
    t.tm_min = 30;
    t.tm_sec = 45;
    t.tm_isdst = -1;
    EXPECT_EQ(gr1::file_time_to_local_time(utc, -1), _mktime64(&t));
    FILETIME bad{0xFFFFFFFF, 0xFFFFFFFF};
    EXPECT_EQ(gr1::file_time_to_local_time(bad, -1), -1);
}

TEST(FileBasic, OpenFlagTable)
{
    struct flag_case {
        uint32_t flags;
        DWORD access, share;
        bool inheritable;
        DWORD disposition, attributes;
    } cases[] = {
        {0, GENERIC_READ, 0, true, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL},
        {0x1000 | 0x2000 | 0x1, GENERIC_WRITE, 0, true, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL},
        {0x1000 | 0x2, GENERIC_READ | GENERIC_WRITE, 0, true, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL},
        {0x3, 0, 0, true, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL},
        {0x20, GENERIC_READ, FILE_SHARE_READ, true, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL},
        {0x30, GENERIC_READ, FILE_SHARE_WRITE, true, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL},
        {0x40, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, true, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL},
        {0x10, GENERIC_READ, 0, true, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL},
        {0x50, GENERIC_READ, 0, true, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL},
        {0x80, GENERIC_READ, 0, false, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL},
        // The package reader's modes.
        {0x88000, GENERIC_READ, 0, true, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN},
        {0x89001, GENERIC_WRITE, 0, true, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN},
        {0x40000 | 0x10000 | 0x20000, GENERIC_READ, 0, true, OPEN_EXISTING,
         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_RANDOM_ACCESS | FILE_FLAG_NO_BUFFERING | FILE_FLAG_WRITE_THROUGH},
    };
    for (const auto& c : cases) {
        const auto a = file_basic::arguments_for(c.flags);
        EXPECT_EQ(a.access, c.access) << std::hex << c.flags;
        EXPECT_EQ(a.share, c.share) << std::hex << c.flags;
        EXPECT_EQ(a.inheritable, c.inheritable) << std::hex << c.flags;
        EXPECT_EQ(a.disposition, c.disposition) << std::hex << c.flags;
        EXPECT_EQ(a.attributes, c.attributes) << std::hex << c.flags;
    }
}

TEST(FileBasic, ReadWriteSeekAndClose)
{
    temp_folder base(L"z7_file_basic");
    const std::wstring path = base / L"Data.bin";
    {
        file_basic f(tstring_(path), file_basic::mode_create | file_basic::mode_read_write);
        ASSERT_TRUE(f.is_open());
        EXPECT_TRUE(f.owns_handle());
        EXPECT_EQ(f.file_name().str(), L"Data.bin");
        EXPECT_EQ(f.write("hello world", 11, nullptr), 11u);
        EXPECT_EQ(f.size(), 11u);
        EXPECT_EQ(f.position(), 11u);
        EXPECT_TRUE(f.rewind());
        char buffer[16] = {};
        EXPECT_EQ(f.read(buffer, 0, nullptr), 0u);
        EXPECT_EQ(f.read(buffer, 5, nullptr), 5u);
        EXPECT_EQ(std::string(buffer, 5), "hello");
        EXPECT_TRUE(f.seek(-5, -1, FILE_END));
        EXPECT_EQ(f.read(buffer, 16, nullptr), 5u);
        EXPECT_EQ(std::string(buffer, 5), "world");
        EXPECT_TRUE(f.set_size(4, 0));
        EXPECT_EQ(f.size(), 4u);
        EXPECT_TRUE(f.flush());
        EXPECT_TRUE(f.lock(0, 0, 2, 0));
        EXPECT_TRUE(f.unlock(0, 0, 2, 0));
        int64_t when = 0;
        FILETIME ft{};
        EXPECT_TRUE(f.last_write_file_time(ft));
        EXPECT_TRUE(f.last_write_time(when));
        EXPECT_GT(when, 0);
        EXPECT_TRUE(f.creation_time(when));
        EXPECT_TRUE(f.last_access_time(when));

        std::unique_ptr<file_basic> copy(f.duplicate());
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(copy->is_open());
        EXPECT_TRUE(copy->owns_handle());
        EXPECT_TRUE(copy->path().empty());
        EXPECT_EQ(copy->size(), 4u);
        EXPECT_EQ(f.reserved(nullptr, nullptr, nullptr, nullptr), 0);
        EXPECT_TRUE(f.close_reporting());
        EXPECT_FALSE(f.is_open());
        EXPECT_FALSE(f.owns_handle());
        EXPECT_TRUE(f.path().empty());
        EXPECT_TRUE(f.close_reporting());  // nothing left to close
    }
    // Open for writing without truncating, with the read side denied to others.
    {
        file_basic f(tstring_(path), file_basic::mode_create | file_basic::mode_no_truncate | file_basic::mode_write);
        ASSERT_TRUE(f.is_open());
        EXPECT_EQ(f.size(), 4u);
        // No sharing: a second open fails.
        file_basic second(tstring_(path), 0);
        EXPECT_FALSE(second.is_open());
        EXPECT_FALSE(second.path().empty());  // the canonical path of the attempt is kept
        DWORD error = 0;
        char c;
        EXPECT_EQ(f.read(&c, 1, &error), 0u);  // opened for writing only
        EXPECT_EQ(error, DWORD(ERROR_ACCESS_DENIED));
        f.close();
        EXPECT_FALSE(f.is_open());
        EXPECT_TRUE(f.owns_handle());  // close keeps the flag
    }
    {
        file_basic shared(tstring_(path), file_basic::share_deny_none);
        ASSERT_TRUE(shared.is_open());
        file_basic again(tstring_(path), file_basic::share_deny_none);
        EXPECT_TRUE(again.is_open());
    }
    file_basic closed;
    EXPECT_EQ(closed.duplicate(), nullptr);
    EXPECT_FALSE(closed.flush());
    EXPECT_FALSE(closed.is_open());
    FILETIME ft;
    int64_t when;
    EXPECT_FALSE(closed.last_write_file_time(ft));
    EXPECT_FALSE(closed.creation_time(when));
    EXPECT_EQ(closed.size(), 0u);
    file_basic missing(tstring_(base / L"missing.bin"), 0);
    EXPECT_FALSE(missing.is_open());
}
