#include <gtest/gtest.h>

#include <msi.h>

#include <mutex>

#include "setup/product/edition.h"
#include "tests/uninstall/testbed.h"
#include "uninstall/uninstall_options.h"
#include "uninstall/uninstall_program.h"
#include "utility/gr1/paths.h"

using namespace Quelt;
using namespace uninstall_test;

namespace {
// Stands for an empty integer field in an installer record: an increment of it counts as nothing,
// and a reset with it leaves the total at 0.
constexpr int N = kMsiNullInteger;
constexpr UINT kProgress = INSTALLMESSAGE_PROGRESS;
constexpr UINT kActionData = INSTALLMESSAGE_ACTIONDATA;
} // namespace

TEST(RemovalProgressMessages, PhasesMapToTheirPercentRanges)
{
    struct Step {
        UINT type;
        int f1, f2, f3;
        int percent; // -1: no report
    };
    // The rows run in order against one RemovalProgress, so each depends on the state the rows
    // before it left. Field 1 picks the kind: 0 resets, 1 sets the ticks per action data (only
    // when field 3 is 1), 2 adds to the done ticks, 3 adds to the total. Phase 1 reports
    // done*39/total+1 up to 40 and phase 2 done*59/total+41 up to 99. For example, 150 of 300
    // gives 29, plus 41, which is 70.
    const Step steps[] = {
        {kProgress, 2, 10, 0, -1},       // before any reset: no total, no report
        {kProgress, 0, 100, 0, -1},      // reset, phase 1
        {kProgress, 2, 50, 0, 20},       // 50*39/100+1
        {kProgress, 2, N, 0, -1},        // empty increment changes nothing
        {kProgress, 2, 0, 0, -1},
        {kProgress, 1, 10, 1, -1},       // ticks per action data
        {kActionData, 0, 0, 0, 24},      // 60*39/100+1
        {kProgress, 2, 1000, 0, 40},     // clamped
        {kProgress, 0, N, 0, -1},        // reset without total: phase stays, total 0
        {kProgress, 2, 5, 0, -1},        // no total: no report
        {kProgress, 3, 200, 0, -1},      // add to total
        {kProgress, 2, 100, 0, 21},      // still phase 1: (5+100)*39/200+1
        {kProgress, 0, 300, 0, -1},      // phase 2
        {kProgress, 2, 150, 0, 70},      // 150*59/300+41
        {kProgress, 2, 1000, 0, 99},     // clamped
        {kProgress, 7, 1, 1, -1},        // unknown field 1
        {0x03000000, 2, 5, 0, -1},       // other message kind
        {kProgress, 0, 10, 0, -1},       // phase 3
        {kProgress, 2, 5, 0, -1},        // no report beyond the second phase
    };
    // The phase starts below 1 and there is no total, which is why the first row's increment
    // reports nothing.
    RemovalProgress progress;
    int index = 0;
    for (const Step& s : steps) {
        EXPECT_EQ(applyRemovalMessage(progress, s.type, s.f1, s.f2, s.f3), s.percent) << "step " << index;
        ++index;
    }
    // Three resets carried a total and one did not, and only the first kind moved the phase on.
    EXPECT_EQ(progress.phase, 3);
}

TEST(RemovalProgressMessages, ActionDataWithoutTicksChangesNothing)
{
    RemovalProgress progress;
    // No row has set ticksPerActionData, so it is still 0 and action data neither moves doneTicks
    // nor reports.
    applyRemovalMessage(progress, kProgress, 0, 100, 0);
    EXPECT_EQ(applyRemovalMessage(progress, kActionData, 0, 0, 0), -1);
    EXPECT_EQ(progress.doneTicks, 0);
    applyRemovalMessage(progress, kProgress, 1, 5, 0); // field 3 not 1: ignored
    EXPECT_EQ(progress.ticksPerActionData, 0);
}

TEST(CountProgress, Percentages)
{
    struct Case {
        int done, count, percent;
    } cases[] = {{0, 0, 1}, {0, 1, 1}, {1, 1, 100}, {2, 1, 100}, {1, 3, 33}, {1, 0, 100}};
    for (const Case& c : cases)
        EXPECT_EQ(countProgressPercent(c.done, c.count), c.percent) << c.done << "/" << c.count;
}

namespace {

// Collects the listener's callbacks as text in the order they arrive; the lock guards the vector
// because the callbacks come from the removal's thread. finished is a manual-reset event, so a
// wait that begins after the last callback still returns.
struct Recorder : UninstallProgramListener {
    std::mutex lock;
    std::vector<std::string> events;
    HANDLE finished = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ~Recorder() { CloseHandle(finished); }
    void add(const std::string& e)
    {
        std::lock_guard<std::mutex> hold(lock);
        events.push_back(e);
    }
    void onUninstallProgramProgress(int percent) override { add("progress " + std::to_string(percent)); }
    void onUninstallProgramBegin() override { add("begin"); }
    void onUninstallProgramFinished(int value) override
    {
        add("finished " + std::to_string(value));
        SetEvent(finished);
    }
};

const wchar_t kFthKey[] = L"SOFTWARE\\Microsoft\\FTH";
const wchar_t kEmulationKey[] = L"SOFTWARE\\Microsoft\\Internet Explorer\\MAIN\\FeatureControl\\FEATURE_BROWSER_EMULATION";

// Reads a REG_MULTI_SZ from HKLM in the given view and splits it into its strings. The buffer
// starts zeroed and the query may fill all but its last 4 bytes, so two NULs end it and the loop
// stops even on a value stored without its terminators. A missing key, a missing value or a value
// too large gives an empty list.
std::vector<std::wstring> readMultiString(const wchar_t* key, const wchar_t* name, REGSAM view)
{
    std::vector<std::wstring> out;
    wchar_t buffer[2048] = {};
    DWORD size = sizeof(buffer) - 4, type = 0;
    HKEY k = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_READ | view, &k) != ERROR_SUCCESS)
        return out;
    if (RegQueryValueExW(k, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) == ERROR_SUCCESS) {
        for (const wchar_t* p = buffer; *p; p += wcslen(p) + 1)
            out.push_back(p);
    }
    RegCloseKey(k);
    return out;
}

// Each entry is followed by a NUL, and one more NUL ends the list; the length is given in bytes
// with every terminator included, and the key is created if it is absent.
void writeMultiString(const wchar_t* key, const wchar_t* name, const std::vector<std::wstring>& entries, REGSAM view)
{
    std::wstring data;
    for (const std::wstring& e : entries)
        data += e + L'\0';
    data += L'\0';
    HKEY k = nullptr;
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_WRITE | view, nullptr, &k, nullptr);
    RegSetValueExW(k, name, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(data.data()),
                   static_cast<DWORD>(data.size() * sizeof(wchar_t)));
    RegCloseKey(k);
}

// The options and edition are process-wide, so SetUp saves them and sets edition 52 and 7, which
// is where the "52 7" in the expected cleaner command lines comes from. TearDown restores both and
// deletes the PARVO trees and the root.
class RemovalRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = uninstallOptions();
        savedEdition_ = currentEdition;
        root_ = freshFolder(L"z7_uninstall_removal");
        // The options are reset before the root is set, so flags such as quiet, removeAll or
        // safeMode left by an earlier test never leak into this one.
        uninstallOptions() = UninstallOptions();
        uninstallOptions().installRoot = Z7String(root_.c_str());
        currentEdition.setEdition(52, 7);
        // Emptied so that standinRecordsOf sees only this test's runs.
        clearStandinLog();
    }
    void TearDown() override
    {
        uninstallOptions() = saved_;
        currentEdition = savedEdition_;
        deleteTree(HKEY_LOCAL_MACHINE, L"SOFTWARE\\PARVO");
        deleteTree(HKEY_CURRENT_USER, L"SOFTWARE\\PARVO");
        removeTree(root_);
    }
    // waitUntilFinished is called before the stack-held recorder goes out of scope, because the
    // removal was handed a pointer to it. The events are copied out on return.
    std::vector<std::string> runThread(UninstallProgram& removal)
    {
        Recorder recorder;
        removal.start(&recorder);
        EXPECT_EQ(WaitForSingleObject(recorder.finished, 60000), WAIT_OBJECT_0);
        removal.waitUntilFinished();
        return recorder.events;
    }
    UninstallOptions saved_;
    OemEdition savedEdition_{0, 1};
    std::wstring root_;
};

} // namespace

// The clean-up program runs elevated: not from an "Install" folder that is a link or that an
// ordinary user made (here handed to another host user, whom Wine reports as a foreign owner).
// Nor is anything deleted inside the link's target: the canary holds every name the removal
// deletes below "Install" (its "Updates" folder).
TEST_F(RemovalRun, CleanerIsNotStartedFromAnInstallFolderUsersControl)
{
    const std::wstring outside = freshFolder(L"z7_uninstall_outside");
    ASSERT_TRUE(CopyFileW(standinPath(L"net.exe").c_str(), (outside + L"\\Cleaner.exe").c_str(), FALSE));
    writeFile(outside + L"\\Updates\\patch\\a.bin", "canary");
    writeFile(outside + L"\\Updates\\b.bin", "canary");
    ASSERT_TRUE(fileExists(outside + L"\\Updates\\patch\\a.bin"));
    // The same checks run for both ways an Install folder can be out of the removal's hands.
    // Install is removed before and after each state, so the second state starts from nothing.
    for (const char* state : {"link", "foreign owner"}) {
        SCOPED_TRACE(state);
        clearStandinLog();
        removeTree(root_ + L"\\Install");
        if (std::string(state) == "link") {
            // Install becomes a link to the folder holding the canaries and a Cleaner.exe, which
            // tests both deletion through the link and starting that Cleaner.
            ASSERT_TRUE(standin_testbed::hostSymlink(outside, root_ + L"\\Install"));
        } else {
            CreateDirectoryW((root_ + L"\\Install").c_str(), nullptr);
            ASSERT_TRUE(CopyFileW(standinPath(L"net.exe").c_str(), (root_ + L"\\Install\\Cleaner.exe").c_str(), FALSE));
            // Here Cleaner.exe sits in a real Install folder whose owner is changed on the host.
            ASSERT_TRUE(standin_testbed::hostChownToNobody(root_ + L"\\Install"));
        }
        UninstallProgram removal;
        runThread(removal);
        EXPECT_TRUE(standinRecordsOf(L"Cleaner.exe").empty());
        EXPECT_TRUE(fileExists(outside + L"\\Updates\\patch\\a.bin"));
        EXPECT_TRUE(fileExists(outside + L"\\Updates\\b.bin"));
        EXPECT_TRUE(fileExists(outside + L"\\Cleaner.exe"));
        removeTree(root_ + L"\\Install");
    }
    removeTree(outside);
}

TEST_F(RemovalRun, WithoutPackageCleansFilesRegistryAndEmptyFolders)
{
    // Each of the two options adds its own flag to the cleaner's command line: /all, then
    // /safemode.
    uninstallOptions().removeAll = true;
    uninstallOptions().safeMode = true;
    writeFile(root_ + L"\\Install\\Updates\\patch\\a.bin", "x");
    ASSERT_TRUE(CopyFileW(standinPath(L"net.exe").c_str(), (root_ + L"\\Install\\Cleaner.exe").c_str(), FALSE));
    writeFile(root_ + L"\\Client\\Z7Client.rsf", "x");
    writeFile(root_ + L"\\Client\\Z7Client.cfg", "x");
    CreateDirectoryW((root_ + L"\\Server").c_str(), nullptr);
    writeFile(root_ + L"\\kept.txt", "x");
    ASSERT_TRUE(setString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\PARVO\\PARVO_Launcher\\UI", L"OEM", L"52"));
    ASSERT_TRUE(setString(HKEY_CURRENT_USER, L"SOFTWARE\\PARVO\\PARVO_Launcher\\UI", L"LANGUAGE", L"3"));

    UninstallProgram removal;
    std::vector<std::string> events = runThread(removal);
    // With no package to remove, only two 1 % reports come, one on each side of begin, before the
    // run finishes with 0.
    EXPECT_EQ(events, (std::vector<std::string>{"progress 1", "begin", "progress 1", "finished 0"}));
    EXPECT_FALSE(removal.removalFailed());

    std::vector<StandinRecord> cleaner = standinRecordsOf(L"Cleaner.exe");
    ASSERT_EQ(cleaner.size(), 1u);
    EXPECT_EQ(cleaner[0].commandLine, L"\"" + root_ + L"\\install\\Cleaner.exe\" 52 7 /all /safemode");
    EXPECT_EQ(_wcsicmp(cleaner[0].folder.c_str(), root_.c_str()), 0);

    // Install\Updates and Client go with their files, and the empty Server folder goes too.
    // Install stays because Cleaner.exe is still in it, and kept.txt keeps the root alive.
    EXPECT_FALSE(fileExists(root_ + L"\\Install\\Updates"));
    EXPECT_FALSE(fileExists(root_ + L"\\Client"));
    EXPECT_FALSE(fileExists(root_ + L"\\Server"));
    EXPECT_TRUE(fileExists(root_ + L"\\Install\\Cleaner.exe")); // not empty: kept
    EXPECT_TRUE(fileExists(root_ + L"\\kept.txt"));
    EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, L"SOFTWARE\\PARVO"));
    EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, L"SOFTWARE\\PARVO"));
}

TEST_F(RemovalRun, QuietFlagReachesTheCleanerAndAFailedInstallerRemovalIsKept)
{
    uninstallOptions().quiet = true;
    // CopyFileW fails when Install does not exist yet, so the second branch makes the folder and
    // copies again.
    ASSERT_TRUE(CopyFileW(standinPath(L"net.exe").c_str(), (root_ + L"\\Install\\Cleaner.exe").c_str(), FALSE) ||
                (CreateDirectoryW((root_ + L"\\Install").c_str(), nullptr) &&
                 CopyFileW(standinPath(L"net.exe").c_str(), (root_ + L"\\Install\\Cleaner.exe").c_str(), FALSE)));
    // A product code the installer does not know: the removal is asked for and reports it.
    ASSERT_TRUE(setString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\PARVO", L"iTEVVersionCode",
                          L"{11111111-2222-3333-4444-555555555555}"));
    UninstallProgram removal;
    std::vector<std::string> events = runThread(removal);
    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ(events.front(), "progress 1");
    EXPECT_EQ(events[1], "begin");
    EXPECT_EQ(events[events.size() - 2], "progress 100");
    EXPECT_EQ(events.back(), "finished 0");
    // The failed removal is kept in removalResult as ERROR_UNKNOWN_PRODUCT, yet the run still
    // reports 100 and finishes with 0.
    EXPECT_EQ(removal.removalResult(), static_cast<UINT>(ERROR_UNKNOWN_PRODUCT));
    std::vector<StandinRecord> cleaner = standinRecordsOf(L"Cleaner.exe");
    ASSERT_EQ(cleaner.size(), 1u);
    EXPECT_EQ(cleaner[0].commandLine, L"\"" + root_ + L"\\install\\Cleaner.exe\" 52 7 /quiet");
}

TEST_F(RemovalRun, EmptyRootSkipsFolderWorkButCleansRegistry)
{
    // With no root in the options and an empty Path value, no cleaner is started, yet both
    // registry trees still go.
    uninstallOptions().installRoot = Z7String();
    ASSERT_TRUE(setString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\PARVO", L"Path", L""));
    UninstallProgram removal;
    std::vector<std::string> events = runThread(removal);
    EXPECT_EQ(events.back(), "finished 0");
    EXPECT_TRUE(standinRecordsOf(L"Cleaner.exe").empty());
    EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, L"SOFTWARE\\PARVO"));
}

TEST_F(RemovalRun, LeftoverFoldersGoOnlyWhenEmpty)
{
    CreateDirectoryW((root_ + L"\\Server").c_str(), nullptr);
    writeFile(root_ + L"\\Client\\x.txt", "x");
    UninstallProgram removal;
    // An empty name, a missing folder and a folder with files each give false, and the files stay.
    EXPECT_FALSE(removal.removeLeftoverFolder(L""));
    EXPECT_FALSE(removal.removeLeftoverFolder(L"Missing"));
    EXPECT_FALSE(removal.removeLeftoverFolder(L"Client"));
    EXPECT_TRUE(fileExists(root_ + L"\\Client\\x.txt"));
    // kInstallRootMarker names the root itself, which goes only once Client has been removed and
    // the root is empty.
    EXPECT_FALSE(removal.removeLeftoverFolder(kInstallRootMarker)); // root still holds Client
    EXPECT_TRUE(removal.removeLeftoverFolder(L"Server"));
    EXPECT_FALSE(fileExists(root_ + L"\\Server"));
    removeTree(root_ + L"\\Client");
    EXPECT_TRUE(removal.removeLeftoverFolder(kInstallRootMarker));
    EXPECT_FALSE(fileExists(root_));
}

TEST_F(RemovalRun, RegistryCleanupDropsOnlyTheProductsExclusions)
{
    // This test works on the machine's real keys in the 64-bit view, so the list and whether the
    // key existed are saved first and put back at the end.
    const REGSAM view = KEY_WOW64_64KEY;
    std::vector<std::wstring> before = readMultiString(kFthKey, L"ExclusionList", view);
    bool hadKey = keyExists(HKEY_LOCAL_MACHINE, kFthKey, view);
    writeMultiString(kFthKey, L"ExclusionList",
                     {L"other.exe", L"Z7Client.exe", L"z7client.exe", L"MonitoringService.exe", L"last.exe"}, view);
    ASSERT_TRUE(setString(HKEY_LOCAL_MACHINE, kEmulationKey, L"z7client.exe", L"11000", view));
    ASSERT_TRUE(setString(HKEY_LOCAL_MACHINE, kEmulationKey, L"other.exe", L"11000", view));
    ASSERT_TRUE(setString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\PARVO", L"Path", root_));
    ASSERT_TRUE(setString(HKEY_CURRENT_USER, L"SOFTWARE\\PARVO", L"x", L"y"));

    UninstallProgram removal;
    // Only the exact-case Z7Client.exe and MonitoringService.exe leave the list: z7client.exe
    // stays and the rest keep their order. Among the emulation values only z7client.exe goes.
    EXPECT_TRUE(removal.cleanRegistry());
    EXPECT_EQ(readMultiString(kFthKey, L"ExclusionList", view),
              (std::vector<std::wstring>{L"other.exe", L"z7client.exe", L"last.exe"}));
    EXPECT_FALSE(valueExists(HKEY_LOCAL_MACHINE, kEmulationKey, L"z7client.exe", view));
    EXPECT_TRUE(valueExists(HKEY_LOCAL_MACHINE, kEmulationKey, L"other.exe", view));
    EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, L"SOFTWARE\\PARVO"));
    EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, L"SOFTWARE\\PARVO"));
    // Both trees already gone: the deletions fail.
    EXPECT_FALSE(removal.cleanRegistry());

    // other.exe is this test's own value and is deleted here. The list is then restored if the key
    // held one, and the key is deleted if it did not exist before.
    HKEY k = nullptr;
    RegOpenKeyExW(HKEY_LOCAL_MACHINE, kEmulationKey, 0, KEY_WRITE | view, &k);
    RegDeleteValueW(k, L"other.exe");
    RegCloseKey(k);
    if (hadKey && !before.empty())
        writeMultiString(kFthKey, L"ExclusionList", before, view);
    else if (!hadKey)
        deleteTree(HKEY_LOCAL_MACHINE, kFthKey, view);
}

TEST_F(RemovalRun, ClientShortcutsGoFromEveryUsersStartupFolder)
{
    // Builds another user's startup folder as a sibling profile named z7otheruser with the same
    // path below it, to show the removal reaches profiles other than the current one.
    std::wstring startup = gr1::known_folder_path(FOLDERID_Startup).c_str();
    std::wstring profile = gr1::known_folder_path(FOLDERID_Profile).c_str();
    ASSERT_FALSE(startup.empty());
    ASSERT_GT(startup.size(), profile.size());
    std::wstring relative = startup.substr(profile.size());
    std::wstring otherProfile = profile.substr(0, profile.rfind(L'\\')) + L"\\z7otheruser";
    std::wstring otherStartup = otherProfile + relative;

    // removed says whether the shortcut must be gone. A shortcut goes when its target's file name
    // is Z7Client.exe in any case, whatever the shortcut is called; a longer name with the same
    // prefix, or any other target, stays.
    struct Link {
        std::wstring path;
        std::wstring target;
        bool removed;
    } links[] = {
        {startup + L"\\z7 own.lnk", L"C:\\Z7\\Client\\Z7Client.exe", true},
        {otherStartup + L"\\caps.lnk", L"C:\\Z7\\Client\\Z7CLIENT.EXE", true},
        {otherStartup + L"\\helper.lnk", L"C:\\Z7\\Client\\Z7ClientHelper.exe", false},
        {otherStartup + L"\\other.lnk", L"C:\\Other\\tool.exe", false},
    };
    for (const Link& link : links)
        ASSERT_TRUE(createShortcut(link.path, link.target));
    // A plain file whose name mentions Z7Client but which is not a shortcut must survive.
    writeFile(otherStartup + L"\\Z7Client.lnk.bak", "x");

    UninstallProgram removal;
    EXPECT_TRUE(removal.removeShortcuts());
    // Each link is deleted afterwards whatever the result, and the made-up profile is removed
    // last.
    for (const Link& link : links) {
        EXPECT_EQ(fileExists(link.path), !link.removed) << std::string(link.path.begin(), link.path.end());
        DeleteFileW(link.path.c_str());
    }
    EXPECT_TRUE(fileExists(otherStartup + L"\\Z7Client.lnk.bak"));
    removeTree(otherProfile);
}
