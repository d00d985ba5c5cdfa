// The install worker end to end under Wine, without a user interface: the demo package is
// unpacked from its container beside the test program and installed by the real Windows
// Installer into a target folder; a recording listener stands in for the progress page.
#include "setup/engine/install_worker.h"

#include <gtest/gtest.h>
#include <sddl.h>

#include <algorithm>
#include <memory>

#include "setup/engine/firewall.h"
#include "setup/engine/folder_permissions.h"
#include "setup/engine/msi_installer.h"
#include "setup/product/product_names.h"
#include "setup/engine/program_instruction.h"
#include "setup/engine/registry_values.h"
#include "tests/setup/engine/install/install_testbed.h"
#include "tests/setup/engine/system_operations/testbed.h"
#include "tests/setup/engine/unpack/qpk_writer.h"
#include "tests/setup/engine/unpack/scratch_folder.h"

using namespace Quelt;
using namespace z7install;

namespace {

int boxesShown = 0;

int WINAPI answerBox(HWND, LPCWSTR, LPCWSTR, UINT, WORD)
{
    ++boxesShown;
    return IDOK;
}

BOOL WINAPI noBeep(UINT)
{
    return TRUE;
}

bool endsWith(const std::wstring& text, const std::wstring& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::wstring lower(std::wstring text)
{
    std::transform(text.begin(), text.end(), text.begin(), towlower);
    return text;
}

class InstallWorkerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedBoxes_ = msiMessageBoxApi();
        msiMessageBoxApi() = {&answerBox, &noBeep};
        boxesShown = 0;
        removeTestProducts();
        clearProductValues();
        target_ = z7test::freshFolder(L"z7 install target");
        work_ = z7test::freshFolder(L"z7 install work");
        // Every runtime installer asks for a restart; only the first one's code is read.
        SetEnvironmentVariableW(L"Z7_STANDIN_EXIT", L"3010");
        sharedProgramInstruction = std::make_shared<ProgramInstructionVyx>(kEditionOemCode);
        sharedProgramInstruction->setInstallRoot(Z7String(target_.c_str()));
        z7test::clearStandinLog();
    }
    void TearDown() override
    {
        removeTestProducts();
        clearProductValues();
        removeContainer();
        z7test::removeTree(target_);
        z7test::removeTree(work_);
        SetEnvironmentVariableW(L"Z7_STANDIN_EXIT", nullptr);
        sharedProgramInstruction.reset();
        msiMessageBoxApi() = savedBoxes_;
    }

    // Runs one installation on its own worker thread and waits for its end.
    bool runWorker(RecordingWorkerListener* listener, const std::wstring& work)
    {
        InstallWorkerThread thread(target_.c_str(), work.c_str(), OemEdition(kEditionOemCode, kEditionProductType),
                                   kSetupPackageDate);
        EXPECT_EQ(L"InstallWorkerThread", thread.name().str());
        thread.setListener(listener);
        EXPECT_TRUE(thread.run());
        thread.waitUntilFinished();
        return thread.succeeded();
    }
    bool runWorker(RecordingWorkerListener* listener) { return runWorker(listener, work_); }

    MsiMessageBoxApi savedBoxes_{};
    std::wstring target_;
    std::wstring work_;
};

// The log is written in the process's code page or in UTF-16, depending on the installer.
bool logHas(const std::string& log, const std::string& text)
{
    if (log.find(text) != std::string::npos)
        return true;
    std::string wide;
    for (char c : text) {
        wide.push_back(c);
        wide.push_back(0);
    }
    return log.find(wide) != std::string::npos;
}

void expectForwardToTheEnd(const RecordingWorkerListener& listener)
{
    ASSERT_FALSE(listener.barPositions.empty());
    for (size_t i = 1; i < listener.barPositions.size(); ++i)
        EXPECT_GE(listener.barPositions[i], listener.barPositions[i - 1]) << "step " << i;
    EXPECT_EQ(500, listener.barPositions.back());
    EXPECT_EQ(500, *std::max_element(listener.barPositions.begin(), listener.barPositions.end()));
}

} // namespace

TEST_F(InstallWorkerTest, InstallsTheDemoPackageAndReinstallsItOverItself)
{
    ASSERT_EQ(L"VyxClient", OemEdition(kEditionOemCode, kEditionProductType).packageName().str());
    const std::string msi = fileBytes(demoPackagePath());
    ASSERT_FALSE(msi.empty()) << "demo package missing";
    ASSERT_TRUE(writeContainer(demoContainer(msi)));

    RecordingWorkerListener first;
    ASSERT_TRUE(runWorker(&first));
    const std::vector<std::string> firstRun = {
        "begin", "stop", "prerequisite 0", "reboot", "prerequisite 1", "prerequisite 2", "prerequisite 3",
        "prerequisite 4", "package VYX", "install", "done", "complete"};
    EXPECT_EQ(firstRun, first.events);
    EXPECT_GT(first.progressMessages, 0);
    expectForwardToTheEnd(first);
    EXPECT_EQ(0, boxesShown);

    // The unpacked work folder holds the container's files and nothing else.
    const std::vector<std::wstring> unpacked = unpackfix::listTree(work_);
    const std::vector<std::wstring> expectedUnpacked = {
        L"VyxClient\\", L"VyxClient\\VYX.msi", L"VyxClient\\vcredist_v142\\",
        L"VyxClient\\vcredist_v142\\vcredist_x64.exe", L"VyxClient\\vcredist_v142\\vcredist_x86.exe",
        L"VyxClient\\vcredist_v80\\", L"VyxClient\\vcredist_v80\\vcredist_x64.exe",
        L"VyxClient\\vcredist_v80\\vcredist_x86.exe"};
    EXPECT_EQ(expectedUnpacked, unpacked);
    EXPECT_EQ(msi, fileBytes(work_ + L"\\VyxClient\\VYX.msi"));

    // The package's files, byte for byte as they were staged for the package build.
    const std::wstring stage = programFolder() + L"\\..\\..\\demo_package\\stage\\";
    struct Installed {
        const wchar_t* relative;
        std::wstring source;
    } const installed[] = {
        {L"Client\\Z7Client.exe", stage + L"Z7Client.exe"},
        {L"Client\\service\\Z7HDPservice.exe", stage + L"Z7HDPservice.exe"},
        {L"Install\\Cleaner.exe", stage + L"Cleaner.exe"},
        {L"Install\\Uninstall.exe", stage + L"Uninstall.exe"},
    };
    for (const Installed& file : installed) {
        const std::string bytes = fileBytes(target_ + L"\\" + file.relative);
        EXPECT_FALSE(bytes.empty()) << unpackfix::narrow(file.relative);
        EXPECT_TRUE(bytes == fileBytes(file.source)) << unpackfix::narrow(file.relative);
    }

    // The verbose log of the installation, in the product's Install folder.
    const std::string log = fileBytes(target_ + L"\\Install\\Install.log");
    ASSERT_GT(log.size(), 1000u);
    const std::string logLines[] = {"InstallFiles", "File: Z7HDPservice.exe",
                                    "TARGETDIR = " + unpackfix::narrow(target_) + "\\", "ARPSYSTEMCOMPONENT = 1",
                                    "REBOOT = ReallySuppress"};
    for (const std::string& line : logLines)
        EXPECT_TRUE(logHas(log, line)) << line;

    // Registry values of the package and of the install steps.
    EXPECT_EQ(target_, readString(L"SOFTWARE\\PARVO", L"Path"));
    EXPECT_EQ(target_, readString(L"SOFTWARE\\PARVO.VYX", L"Path"));
    EXPECT_EQ(L"20260601", readString(L"SOFTWARE\\PARVO", L"Date"));
    EXPECT_EQ(L"VYX_7.0.2(70210)", readString(L"SOFTWARE\\PARVO", L"iTEVVersion"));
    EXPECT_EQ(kDemoProductCode, readString(L"SOFTWARE\\PARVO", L"iTEVVersionCode"));
    DWORD types = 0, size = sizeof(types);
    EXPECT_EQ(ERROR_SUCCESS, RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\PARVO", L"ProgramTypes", RRF_RT_REG_DWORD,
                                          nullptr, &types, &size));
    EXPECT_EQ(4096u, types);
    PackageInstaller versions(OemEdition(kEditionOemCode, kEditionProductType));
    int comparison = -1;
    ASSERT_TRUE(versions.compareInstalledVersion(L"iTEV", comparison));
    EXPECT_EQ(kInstalledSame, comparison);

    // The runtime installers ran from the unpacked package folder with their arguments.
    const std::wstring packageFolder = lower(work_ + L"\\VyxClient\\");
    const auto x64 = z7test::standinRecordsOf(L"vcredist_x64.exe");
    const auto x86 = z7test::standinRecordsOf(L"vcredist_x86.exe");
    ASSERT_EQ(2u, x64.size());
    ASSERT_EQ(2u, x86.size());
    EXPECT_EQ(packageFolder + L"vcredist_v142\\vcredist_x64.exe", lower(x64[0].program));
    EXPECT_TRUE(endsWith(x64[0].commandLine, L"vcredist_x64.exe\" /quiet /norestart")) << x64[0].commandLine.c_str();
    EXPECT_EQ(packageFolder + L"vcredist_v142\\vcredist_x86.exe", lower(x86[0].program));
    EXPECT_TRUE(endsWith(x86[0].commandLine, L"vcredist_x86.exe\" /quiet /norestart"));
    for (const auto* older : {&x64[1], &x86[1]}) {
        EXPECT_EQ(0u, lower(older->program).find(packageFolder + L"vcredist_v80\\")) << older->program.c_str();
        EXPECT_NE(std::wstring::npos, older->commandLine.find(L" /q:a /T:\"")) << older->commandLine.c_str();
        EXPECT_TRUE(endsWith(older->commandLine, L"/c:\"msiexec /i vcredist.msi /qn /norestart\""));
    }

    // Firewall: every old rule deleted before the permissions, the rules of the installed
    // programs added after them.
    const auto records = z7test::standinRecords();
    size_t lastDelete = 0, firstIcacls = records.size(), firstAdd = records.size(), deletes = 0;
    std::vector<std::wstring> adds, icacls;
    for (size_t i = 0; i < records.size(); ++i) {
        const std::wstring program = lower(records[i].program);
        if (endsWith(program, L"\\netsh.exe") && records[i].commandLine.find(L" delete rule ") != std::wstring::npos) {
            ++deletes;
            lastDelete = i;
        } else if (endsWith(program, L"\\netsh.exe")) {
            firstAdd = std::min(firstAdd, i);
            adds.push_back(records[i].commandLine);
        } else if (endsWith(program, L"\\icacls.exe")) {
            firstIcacls = std::min(firstIcacls, i);
            icacls.push_back(records[i].commandLine);
        }
    }
    ProgramMap server, client;
    sharedProgramInstruction->serverPrograms(server);
    sharedProgramInstruction->clientPrograms(client);
    EXPECT_EQ(2 * (server.size() + client.size()) + 2, deletes);
    EXPECT_LT(lastDelete, firstIcacls);
    EXPECT_LT(firstIcacls, firstAdd);
    std::wstring addClient, addService;
    ASSERT_TRUE(firewallAddRuleParameters(L"Z7Client", target_ + L"\\Client\\Z7Client.exe", addClient));
    ASSERT_TRUE(firewallAddRuleParameters(kServiceHdPlayer, target_ + L"\\Client\\service\\Z7HDPservice.exe",
                                          addService));
    ASSERT_EQ(2u, adds.size());
    EXPECT_TRUE(endsWith(adds[0], L" " + addClient)) << adds[0].c_str();
    EXPECT_TRUE(endsWith(adds[1], L" " + addService)) << adds[1].c_str();
    std::wstring removeEveryoneLine, grantLine;
    ASSERT_TRUE(removeEveryoneParameters(target_, removeEveryoneLine));
    ASSERT_TRUE(grantAuthenticatedUsersParameters(target_, grantLine));
    ASSERT_EQ(2u, icacls.size());
    EXPECT_TRUE(endsWith(icacls[0], L" " + removeEveryoneLine)) << icacls[0].c_str();
    EXPECT_TRUE(endsWith(icacls[1], L" " + grantLine)) << icacls[1].c_str();

    // A second run finds the product recorded, removes it and installs it anew.
    z7test::clearStandinLog();
    RecordingWorkerListener second;
    ASSERT_TRUE(runWorker(&second));
    const std::vector<std::string> secondRun = {
        "begin", "stop", "prerequisite 0", "reboot", "prerequisite 1", "prerequisite 2", "prerequisite 3",
        "prerequisite 4", "package VYX", "remove", "install", "done", "complete"};
    EXPECT_EQ(secondRun, second.events);
    expectForwardToTheEnd(second);
    for (const Installed& file : installed)
        EXPECT_TRUE(fileBytes(target_ + L"\\" + file.relative) == fileBytes(file.source)) << unpackfix::narrow(file.relative);
    EXPECT_EQ(kDemoProductCode, readString(L"SOFTWARE\\PARVO", L"iTEVVersionCode"));
    // The HD player service program is there now, so its old rule stays; the responder's goes.
    std::wstring deleteHdPlayer, deleteBonjour;
    ASSERT_TRUE(firewallDeleteRuleParameters(L"Z7HDPservice", deleteHdPlayer));
    ASSERT_TRUE(firewallDeleteRuleParameters(L"Bonjour", deleteBonjour));
    int hdPlayerDeletes = 0, bonjourDeletes = 0;
    for (const auto& record : z7test::standinRecordsOf(L"netsh.exe")) {
        hdPlayerDeletes += endsWith(record.commandLine, L" " + deleteHdPlayer);
        bonjourDeletes += endsWith(record.commandLine, L" " + deleteBonjour);
    }
    EXPECT_EQ(0, hdPlayerDeletes);
    EXPECT_EQ(1, bonjourDeletes);

    // Removal takes the files away from where they were installed.
    EXPECT_EQ(static_cast<UINT>(ERROR_SUCCESS), removeProduct(kDemoProductCode));
    EXPECT_FALSE(unpackfix::exists(target_ + L"\\Client\\Z7Client.exe"));
}

// Without runtime installers in the container every runner fails, and the recorded product code
// names no installed product so its removal fails: the installation goes on regardless.
TEST_F(InstallWorkerTest, APackageThatNeedsARestartSucceedsAndAsksForIt)
{
    const std::string msi = fileBytes(restartPackagePath());
    ASSERT_FALSE(msi.empty()) << "restart package missing";
    ASSERT_TRUE(writeContainer(demoContainer(msi, false)));
    ASSERT_EQ(ERROR_SUCCESS, writeRegistryString(L"SOFTWARE\\PARVO", L"iTEVVersionCode",
                                                 L"{00000000-0000-0000-0000-0000000000A1}", HKEY_LOCAL_MACHINE,
                                                 kOwnRegistryView));
    RecordingWorkerListener listener;
    ASSERT_TRUE(runWorker(&listener));
    EXPECT_EQ((std::vector<std::string>{"begin", "stop", "prerequisite 0", "prerequisite 1", "prerequisite 2",
                                        "prerequisite 3", "prerequisite 4", "package VYX", "remove", "install", "done",
                                        "reboot", "complete"}),
              listener.events);
    EXPECT_EQ(L"1", readString(L"SOFTWARE\\PARVO", L"iTEVRestartProbe"));
    EXPECT_EQ(target_, readString(L"SOFTWARE\\PARVO", L"Path"));
    expectForwardToTheEnd(listener);
}

TEST_F(InstallWorkerTest, AFailingPackageReportsTheInstallerResult)
{
    ASSERT_TRUE(writeContainer(demoContainer(qpkfix::makeContent(70000, 7, false))));
    RecordingWorkerListener listener;
    EXPECT_FALSE(runWorker(&listener));
    ASSERT_EQ(11u, listener.events.size());
    const std::vector<std::string> head(listener.events.begin(), listener.events.begin() + 10);
    EXPECT_EQ((std::vector<std::string>{"begin", "stop", "prerequisite 0", "reboot", "prerequisite 1",
                                        "prerequisite 2", "prerequisite 3", "prerequisite 4", "package VYX", "install"}),
              head);
    // The error carries what Windows Installer itself answers for that package.
    MsiSetInternalUI(INSTALLUILEVEL_NONE, nullptr);
    const UINT direct = MsiInstallProductW((work_ + L"\\VyxClient\\VYX.msi").c_str(), L"");
    EXPECT_FALSE(msiResultSucceeded(direct));
    EXPECT_EQ("error 5 VYX " + std::to_string(direct), listener.events.back());
    EXPECT_EQ(L"<missing>", readString(L"SOFTWARE\\PARVO", L"Path"));
    EXPECT_TRUE(z7test::standinRecordsOf(L"netsh.exe").empty());
}

TEST_F(InstallWorkerTest, EarlyFailuresEndWithTheirStepCode)
{
    const std::string valid = demoContainer(std::string(1000, 'm'));
    std::string cut = valid.substr(0, valid.size() / 2);
    std::string badChunk = valid;
    badChunk[badChunk.size() - 40] ^= 0x5A;
    struct Case {
        const char* name;
        const std::string* container; // null: no container at all
        bool workFolder;
        const char* report;
    } const cases[] = {
        {"missing work folder", &valid, false, "failed 1"},
        {"missing container", nullptr, true, "failed 7"},
        {"container cut short", &cut, true, "failed 7"},
        {"corrupt chunk", &badChunk, true, "failed 7"},
    };
    for (const Case& c : cases) {
        removeContainer();
        if (c.container) {
            ASSERT_TRUE(writeContainer(*c.container));
        }
        z7test::removeTree(work_);
        if (c.workFolder)
            CreateDirectoryW(work_.c_str(), nullptr);
        RecordingWorkerListener listener;
        EXPECT_FALSE(runWorker(&listener)) << c.name;
        EXPECT_EQ((std::vector<std::string>{"begin", c.report}), listener.events) << c.name;
        EXPECT_TRUE(unpackfix::listTree(target_).empty()) << c.name;
        EXPECT_EQ(L"<missing>", readString(L"SOFTWARE\\PARVO", L"Path")) << c.name;
    }
    EXPECT_TRUE(z7test::standinRecords().empty());
}

// The flow starts the unpack before the progress page exists; the page's worker takes that result
// over instead of unpacking again, but only when it was made in the worker's own work folder.
// Between the unpack and the worker the container is swapped, so a second unpack would show.
TEST_F(InstallWorkerTest, AnUnpackStartedAheadIsTakenOverOnlyForItsOwnWorkFolder)
{
    const OemEdition edition(kEditionOemCode, kEditionProductType);
    const std::string valid = demoContainer(std::string(1000, 'm'));
    std::string badChunk = valid;
    badChunk[badChunk.size() - 40] ^= 0x5A;

    // Unpacked ahead: the work folder holds the container's files once the wait is over.
    ASSERT_TRUE(writeContainer(valid));
    {
        UnpackAhead ahead(work_.c_str(), edition);
        EXPECT_TRUE(ahead.startedFor(work_.c_str()));
        EXPECT_FALSE(ahead.startedFor((work_ + L"\\VyxClient").c_str()));
        EXPECT_TRUE(ahead.succeeded());
        EXPECT_EQ(std::string(1000, 'm'), fileBytes(work_ + L"\\VyxClient\\VYX.msi"));
    }
    UnpackAhead nothing(L"", edition);
    EXPECT_FALSE(nothing.startedFor(L""));
    EXPECT_FALSE(nothing.succeeded());

    const std::wstring elsewhere = z7test::freshFolder(L"z7 install work elsewhere");
    struct Case {
        const char* name;
        const std::string* aheadContainer;  // the container while the unpack ahead runs
        bool aheadIntoWorkFolder;
        const std::string* workerContainer; // the container once the worker runs; null: none
        std::vector<std::string> events;
    } const cases[] = {
        // Taken over: the failure found ahead is reported, though the container is sound by now.
        {"failed ahead, taken over", &badChunk, true, &valid, {"begin", "failed 7"}},
        // Not taken over: the worker unpacks itself and finds the container gone.
        {"unpacked into another folder", &valid, false, nullptr, {"begin", "failed 7"}},
    };
    for (const Case& c : cases) {
        z7test::removeTree(work_);
        CreateDirectoryW(work_.c_str(), nullptr);
        removeContainer();
        ASSERT_TRUE(writeContainer(*c.aheadContainer)) << c.name;
        UnpackAhead ahead((c.aheadIntoWorkFolder ? work_ : elsewhere).c_str(), edition);
        EXPECT_EQ(c.aheadContainer == &valid, ahead.succeeded()) << c.name;
        removeContainer();
        if (c.workerContainer) {
            ASSERT_TRUE(writeContainer(*c.workerContainer)) << c.name;
        }
        RecordingWorkerListener listener;
        InstallWorkerThread thread(target_.c_str(), work_.c_str(), edition, kSetupPackageDate);
        thread.setListener(&listener);
        thread.setUnpackAhead(&ahead);
        ASSERT_TRUE(thread.run()) << c.name;
        thread.waitUntilFinished();
        EXPECT_FALSE(thread.succeeded()) << c.name;
        EXPECT_EQ(c.events, listener.events) << c.name;
    }
    z7test::removeTree(elsewhere);
    EXPECT_TRUE(z7test::standinRecords().empty());
}

// The page ends only on the worker's last report: a run that throws still makes one, exactly
// once, and a run that reported its own failure gets no second one.
TEST_F(InstallWorkerTest, ARunThatThrowsStillEndsWithAFailureReport)
{
    struct ThrowingListener : RecordingWorkerListener {
        bool throwAtBegin = true;
        void onPackageInstallationBegin() override
        {
            RecordingWorkerListener::onPackageInstallationBegin();
            if (throwAtBegin)
                throw std::runtime_error("listener fault");
        }
    };
    ThrowingListener throwing;
    EXPECT_FALSE(runWorker(&throwing));
    EXPECT_EQ((std::vector<std::string>{"begin", "failed 1"}), throwing.events);

    ThrowingListener quiet;
    quiet.throwAtBegin = false;
    z7test::removeTree(work_);
    EXPECT_FALSE(runWorker(&quiet));
    EXPECT_EQ((std::vector<std::string>{"begin", "failed 1"}), quiet.events);
}

// A permission step that fails (icacls ends with an error) fails the install steps with their
// file-access error instead of passing for done.
TEST_F(InstallWorkerTest, AFailedPermissionStepEndsTheRunWithItsError)
{
    ASSERT_TRUE(writeContainer(demoContainer(fileBytes(demoPackagePath()))));
    SetEnvironmentVariableW(L"Z7_STANDIN_TOOL_EXIT", L"5");
    RecordingWorkerListener listener;
    const bool succeeded = runWorker(&listener);
    SetEnvironmentVariableW(L"Z7_STANDIN_TOOL_EXIT", nullptr);
    EXPECT_FALSE(succeeded);
    ASSERT_FALSE(listener.events.empty());
    EXPECT_EQ("error 1 Permissions:Client 0", listener.events.back());
    EXPECT_EQ(0, std::count(listener.events.begin(), listener.events.end(), std::string("complete")));
}

TEST_F(InstallWorkerTest, ARunWithoutListenerPerformsEveryStep)
{
    ASSERT_TRUE(writeContainer(demoContainer(fileBytes(restartPackagePath()), false)));
    InstallWorker worker(target_.c_str(), work_.c_str(), OemEdition(kEditionOemCode, kEditionProductType), nullptr);
    EXPECT_STREQ(L"", worker.packageDate());
    EXPECT_TRUE(worker.run());
    EXPECT_EQ(L"1", readString(L"SOFTWARE\\PARVO", L"iTEVRestartProbe"));
    EXPECT_EQ(target_, readString(L"SOFTWARE\\PARVO.VYX", L"Path"));
    // Without a package date no "Date" is written.
    EXPECT_EQ(L"<missing>", readString(L"SOFTWARE\\PARVO", L"Date"));
    EXPECT_FALSE(z7test::standinRecordsOf(L"icacls.exe").empty());
}

// The first value of the final step cannot be written: the run ends with that value's tag and
// writes none of the values after it.
TEST_F(InstallWorkerTest, AnUnwritableRegistryValueEndsTheRunWithItsTag)
{
    // Everyone may do anything with the key but set values in it.
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\PARVO.VYX", 0, nullptr, 0,
                                             KEY_ALL_ACCESS, nullptr, &key, nullptr));
    PSECURITY_DESCRIPTOR locked = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(D;;0x2;;;WD)(A;;KA;;;WD)", SDDL_REVISION_1,
                                                                     &locked, nullptr));
    ASSERT_EQ(ERROR_SUCCESS, RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, locked));
    LocalFree(locked);
    RegCloseKey(key);

    ASSERT_TRUE(writeContainer(demoContainer(fileBytes(restartPackagePath()), false)));
    RecordingWorkerListener listener;
    EXPECT_FALSE(runWorker(&listener));

    EXPECT_TRUE(unlockKey(L"SOFTWARE\\PARVO.VYX"));
    EXPECT_EQ(ERROR_SUCCESS, RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\PARVO.VYX"));

    ASSERT_FALSE(listener.events.empty());
    EXPECT_EQ("error 1 Registry:qTAL:Path 1", listener.events.back());
    EXPECT_EQ(listener.events.end(), std::find(listener.events.begin(), listener.events.end(), "complete"));
    EXPECT_EQ(L"<missing>", readString(L"SOFTWARE\\PARVO", L"Path"));
    EXPECT_EQ(L"<missing>", readString(L"SOFTWARE\\PARVO", L"Date"));
}

TEST_F(InstallWorkerTest, OverlongFoldersAndDatesAreRefusedNotShortened)
{
    const std::wstring longFolder = work_ + L"\\" + std::wstring(300, L'a');
    InstallWorker worker(target_.c_str(), longFolder.c_str(), OemEdition(kEditionOemCode, kEditionProductType),
                         L"202606011");
    EXPECT_STREQ(L"", worker.workFolder());
    EXPECT_STREQ(L"", worker.targetFolder());
    EXPECT_STREQ(L"", worker.packageDate());
    RecordingWorkerListener listener;
    worker.setListener(&listener);
    EXPECT_FALSE(worker.run());
    EXPECT_EQ((std::vector<std::string>{"begin", "failed 1"}), listener.events);

    InstallWorker fits(target_.c_str(), work_.c_str(), OemEdition(kEditionOemCode, kEditionProductType),
                       kSetupPackageDate);
    EXPECT_EQ(target_, fits.targetFolder());
    EXPECT_STREQ(L"20260601", fits.packageDate());
}

// Each callback of the install steps reaches the listener slot it belongs to.
TEST(InstallWorkerForwarding, EveryCallbackReachesItsListenerSlot)
{
    InstallWorker worker(L"C:\\t", L"C:\\w", OemEdition(kEditionOemCode, kEditionProductType), nullptr);
    RecordingWorkerListener listener;
    worker.setListener(&listener);
    PackageInstallerListener& steps = worker;
    steps.onStopPrograms();
    steps.onPrerequisiteInstalled(3);
    steps.onPackageBegin(L"VYX");
    steps.onMsiRemoveForReinstall();
    steps.onMsiInstall();
    steps.onMsiProgressReset(0, 10);
    steps.onMsiActionDataTicks(2);
    steps.onMsiActionData();
    steps.onMsiProgress(4);
    steps.onMsiReserved(9);
    steps.onMsiActionText(L"x");
    steps.onPackageDone();
    steps.onError(1, L"Registry:PARVO:Path", 1);
    steps.onRebootRequired();
    EXPECT_EQ((std::vector<std::string>{"stop", "prerequisite 3", "package VYX", "remove", "install", "done",
                                        "error 1 Registry:PARVO:Path 1", "reboot"}),
              listener.events);
    EXPECT_EQ(5, listener.progressMessages);
    worker.setListener(nullptr);
    steps.onStopPrograms();
    EXPECT_EQ(8u, listener.events.size());
}
