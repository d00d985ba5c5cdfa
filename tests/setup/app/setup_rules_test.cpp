// Rules of the setup application that are pure functions of their inputs, and the readers and
// writers of the product's registry values, checked against the real registry of the prefix.
#include <gtest/gtest.h>

#include <knownfolders.h>

#include <memory>
#include <string>
#include <vector>

#include "setup/app/base_install_dlg.h"
#include "setup/app/eula_dlg.h"
#include "setup/app/folder_dlg.h"
#include "setup/app/folder_refusal_text.h"
#include "setup/app/install_dlg.h"
#include "setup/app/language_dlg.h"
#include "setup/app/post_install.h"
#include "setup/app/prior_install.h"
#include "setup/app/setup_alert.h"
#include "setup/app/system_places.h"
#include "setup/app/wizard.h"
#include "setup/product/edition.h"
#include "setup/app/install_service_dlg.h"
#include "setup/engine/install_progress_model.h"
#include "setup/product/ui_language.h"
#include "utility/gr1/os_version_info.h"
#include "setup_programs_test_support.h"
#include "tests/common/standin_testbed.h"

using namespace setup_test;

namespace {

// The wizard's pages played from a script of answers; each page records its visit.
class ScriptedPages : public Quelt::WizardPages {
public:
    // One expected page visit and the answer its page returns to the wizard.
    struct Step {
        char page;      // 'W' welcome, 'L' licence, 'F' folder, 'C' confirm
        int answer;
        int mode = -1;  // welcome: the mode the user chose
        const wchar_t* folder = nullptr; // folder: the folder the page ends with
    };
    explicit ScriptedPages(std::vector<Step> steps) : m_steps(std::move(steps)) {}
    // The letters of the pages in the order they were shown, e.g. "WLFC" for welcome, licence,
    // folder, confirm.
    std::string visits;
    // The folder the last folder page was given, before the script may replace it.
    std::wstring folderShown;
    uint32_t welcomeOptions = 0;

    int welcome(uint32_t options) override
    {
        welcomeOptions = options;
        // A step with a mode of 0 or more writes it to the global Quelt::wizardMode, which the
        // cases check afterwards; -1 leaves that global as it was.
        const Step s = next('W');
        if (s.mode >= 0)
            Quelt::wizardMode = s.mode;
        return s.answer;
    }
    int licence() override { return next('L').answer; }
    int folder(std::wstring& folder) override
    {
        folderShown = folder;
        const Step s = next('F');
        // A step without a folder leaves the given one in place, so the wizard keeps the folder it
        // offered, e.g. L"C:\\Found".
        if (s.folder)
            folder = s.folder;
        return s.answer;
    }
    int confirm() override { return next('C').answer; }

private:
    Step next(char page)
    {
        visits.push_back(page);
        // A page out of the script's order, or past its end, fails the test and answers Cancel in
        // place of a scripted answer.
        if (m_index >= m_steps.size() || m_steps[m_index].page != page) {
            ADD_FAILURE() << "unexpected page " << page << " after " << visits;
            return {page, Quelt::kAnswerCancel};
        }
        return m_steps[m_index++];
    }
    std::vector<Step> m_steps;
    size_t m_index = 0;
};

} // namespace

TEST(SetupWizardRules, StateMachineFollowsAnswersAndMode)
{
    using Q = ScriptedPages;
    const int next = Quelt::kAnswerNext, back = Quelt::kAnswerBack, cancel = Quelt::kAnswerCancel;
    struct Case {
        const char* name;
        // Passed to setEdition as the edition number; with 52 the expected visits include the
        // licence page, with 43 they do not.
        int oem;
        // Passed to runWizardStates; the repair and remove cases use 2, the others 0.
        int installedState;
        std::vector<Q::Step> steps;
        bool result;
        std::string visits;
        int mode;
        // The folder the wizard hands back; empty when it was cancelled before any folder page.
        std::wstring target;
    } cases[] = {
        {"new install with licence", 52, 0,
         {{'W', next, 0}, {'L', next}, {'F', next, -1, L"D:\\A"}, {'C', next}}, true, "WLFC", 0, L"D:\\A"},
        {"back from folder goes to licence", 52, 0,
         {{'W', next, 0}, {'L', next}, {'F', back, -1, L"D:\\B"}, {'L', next}, {'F', next}, {'C', next}}, true,
         "WLFLFC", 0, L"D:\\B"},
        {"back from folder without licence", 43, 0,
         {{'W', next, 0}, {'F', back}, {'W', next, 0}, {'F', next}, {'C', next}}, true, "WFWFC", 0, L"C:\\Found"},
        {"repair skips the folder page", 52, 2,
         {{'W', next, 1}, {'C', back}, {'W', next, 1}, {'C', next}}, true, "WCWC", 1, L"C:\\Found"},
        {"remove ends after the welcome page", 52, 2, {{'W', next, 2}}, true, "W", 2, L"C:\\Found"},
        {"cancel on the licence page", 52, 0, {{'W', next, 0}, {'L', cancel}}, false, "WL", 0, L""},
        {"cancelled folder page still gives its folder", 52, 0,
         {{'W', next, 0}, {'L', next}, {'F', cancel, -1, L"E:\\X"}}, false, "WLF", 0, L"E:\\X"},
        {"back from confirm to folder", 52, 0,
         {{'W', next, 0}, {'L', next}, {'F', next}, {'C', back}, {'F', next}, {'C', next}}, true, "WLFCFC", 0,
         L"C:\\Found"},
    };
    for (const Case& c : cases) {
        // The edition is set for each case and put back to 52 after the loop, the edition the
        // later tests set as well.
        Quelt::currentEdition.setEdition(c.oem, 7);
        // Reset so that no case sees the mode left behind by the one before it.
        Quelt::wizardMode = Quelt::kModeNotChosen;
        ScriptedPages pages(c.steps);
        uint32_t components = 0;
        std::wstring target;
        // Not quiet, the case's installed state, no upgrade and L"C:\\Found" as the folder found
        // on the machine; components and target are outputs.
        const bool result = Quelt::runWizardStates(pages, false, c.installedState, false, L"C:\\Found", components, target);
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(pages.visits, c.visits) << c.name;
        EXPECT_EQ(Quelt::wizardMode, c.mode) << c.name;
        EXPECT_EQ(target, c.target) << c.name;
        // Every case ends with the single component bit 0x10000, whose name is L"iTEV" in
        // ComponentsProbeStates.
        EXPECT_EQ(components, 0x10000u) << c.name;
    }
    Quelt::currentEdition.setEdition(52, 7);
}

TEST(SetupWizardRules, QuietModeChoosesWithoutPages)
{
    struct Case {
        int installedState;
        bool upgrade;
        int mode;
        std::wstring target;
    } cases[] = {{0, false, 0, L"C:\\Q"}, {1, false, 0, L"C:\\Q"}, {2, true, 0, L"C:\\Q"}, {2, false, 1, L"C:\\Found"}};
    for (const Case& c : cases) {
        // With an empty script any page that is shown fails the test through next().
        ScriptedPages pages({});
        uint32_t components = 0;
        std::wstring target = L"C:\\Q";
        EXPECT_TRUE(Quelt::runWizardStates(pages, true, c.installedState, c.upgrade, L"C:\\Found", components, target));
        EXPECT_EQ(pages.visits, "");
        EXPECT_EQ(Quelt::wizardMode, c.mode);
        EXPECT_EQ(target, c.target);
    }
}

TEST(SetupWizardRules, WelcomeOptionsFromTheProbe)
{
    // With state 0 both forms give 0x1; with the flag true state 1 adds 0x80000000 to that and
    // state 2 gives 0x80000000 alone; with the flag false states 1 and 2 give 0x7 and 0x6.
    EXPECT_EQ(Quelt::welcomeOptions(0, false), 0x1u);
    EXPECT_EQ(Quelt::welcomeOptions(0, true), 0x1u);
    EXPECT_EQ(Quelt::welcomeOptions(1, true), 0x80000001u);
    EXPECT_EQ(Quelt::welcomeOptions(1, false), 0x7u);
    EXPECT_EQ(Quelt::welcomeOptions(2, true), 0x80000000u);
    EXPECT_EQ(Quelt::welcomeOptions(2, false), 0x6u);
}

TEST(SetupPageRules, ButtonCaptionsAndVersionLabel)
{
    std::wstring back, next;
    // Form 0 adds the "&" accelerators and the arrows, form 1 only the arrows, and with the flag
    // true the arrows stand on the opposite sides.
    Quelt::BaseInstallDlg::buttonCaptions(0, false, L"Back", L"Next", back, next);
    EXPECT_EQ(back, L"< &Back");
    EXPECT_EQ(next, L"&Next >");
    Quelt::BaseInstallDlg::buttonCaptions(1, false, L"Zur\u00fcck", L"Weiter", back, next);
    EXPECT_EQ(back, L"< Zur\u00fcck");
    EXPECT_EQ(next, L"Weiter >");
    Quelt::BaseInstallDlg::buttonCaptions(23, true, L"B", L"N", back, next);
    EXPECT_EQ(back, L"B >");
    EXPECT_EQ(next, L"< N");
    // Edition 50 replaces each "VYX" with "QJW"; for edition 52 the suffix "BETA2" becomes "B2"
    // only when the third argument is that whole suffix.
    EXPECT_EQ(Quelt::BaseInstallDlg::versionLabel(50, L"VYX 7.0 VYX", L""), L"QJW 7.0 QJW");
    EXPECT_EQ(Quelt::BaseInstallDlg::versionLabel(52, L"VYX 7.0BETA2", L"BETA2"), L"VYX 7.0B2");
    EXPECT_EQ(Quelt::BaseInstallDlg::versionLabel(52, L"VYX 7.0BETA2", L"2"), L"VYX 7.0BETA2");
}

// Texts of the language tables are filled, never used as printf formats: a translation with
// more placeholders than values, or with other "%" sequences, shows them as they stand.
TEST(SetupPageRules, LanguageTextsAreFilledNotFormatted)
{
    struct Case {
        const wchar_t* text;
        std::initializer_list<std::wstring> values;
        const wchar_t* filled;
    } cases[] = {
        {L"%s is being installed.", {L"iTEV"}, L"iTEV is being installed."},
        {L"File(%s) access error(%d).", {L"VYX", L"5"}, L"File(VYX) access error(5)."},
        {L"%s and %s and %d", {L"A"}, L"A and %s and %d"},
        {L"%n%p%x %S %1 100%", {L"A"}, L"%n%p%x %S %1 100%"},
        {L"", {L"A"}, L""},
        {L"no placeholder", {}, L"no placeholder"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Quelt::uiFill(c.text, c.values), c.filled);
    // A null text gives an empty string rather than failing.
    EXPECT_EQ(Quelt::uiFill(nullptr, {L"A"}), L"");
    // Every language's texts that the pages fill with the product name keep no placeholder.
    for (int language = 0; language <= 28; ++language) {
        Quelt::UiStrings::selectLanguage(language);
        for (int id : {11, 14, 24, 25, 69, 72, 81, 82, 96, 103, 112}) {
            const std::wstring filled = Quelt::uiFill(Quelt::UiStrings::text(id), {L"<product>"});
            EXPECT_EQ(filled.find(L"%s"), std::wstring::npos) << language << "/" << id;
        }
    }
    // Language 0 again, so later tests read the texts whose English words they look for.
    Quelt::UiStrings::selectLanguage(0);
}

TEST(SetupPageRules, LicenceTextDecoding)
{
    using Bytes = std::vector<unsigned char>;
    // A file's UTF-8 mark is dropped, and bytes without a mark are read as UTF-8 too: C3 A9 gives
    // U+00E9.
    EXPECT_EQ(Quelt::licenceTextFromFileBytes(Bytes{0xEF, 0xBB, 0xBF, 'a', 'b'}), L"ab");
    EXPECT_EQ(Quelt::licenceTextFromFileBytes(Bytes{'a', 'b', 'c', 'd'}), L"abcd");
    EXPECT_EQ(Quelt::licenceTextFromFileBytes(Bytes{0xC3, 0xA9, 'x'}), L"\u00e9x");
    EXPECT_EQ(Quelt::licenceTextFromFileBytes(Bytes{}), L"");
    // A resource's text may start with any of three byte-order marks, each dropped; two bytes of
    // the UTF-8 mark alone give an empty text.
    EXPECT_EQ(Quelt::licenceTextFromResourceBytes(Bytes{0xEF, 0xBB, 0xBF, 'o', 'k'}), L"ok");
    EXPECT_EQ(Quelt::licenceTextFromResourceBytes(Bytes{0xFF, 0xFE, 'o', 'k'}), L"ok");
    EXPECT_EQ(Quelt::licenceTextFromResourceBytes(Bytes{0xFE, 0xFF, 'o', 'k'}), L"ok");
    EXPECT_EQ(Quelt::licenceTextFromResourceBytes(Bytes{0xEF, 0xBB}), L"");
}

TEST(SetupFolderRules, ByteSizeFormatting)
{
    struct Case {
        int64_t size;
        const wchar_t* text;
    } cases[] = {
        {0, L"0B"},          {1023, L"1023B"},        {1024, L"1.00KiB"},         {2000, L"1.95KiB"},
        {10240, L"10.0KiB"}, {102400, L"100KiB"},     {1048575, L"0.99MiB"},      {10737418240LL, L"10.0GiB"},
        {2147483648LL, L"2.00GiB"}, {1099511627776LL, L"1.00TiB"},
    };
    // The digits are cut, not rounded: 2000 / 1024 = 1.953 gives "1.95KiB", and 1048575 bytes,
    // just under 1 MiB, gives "0.99MiB"; three digits are kept, so 10240 gives "10.0KiB" and
    // 102400 gives "100KiB".
    for (const Case& c : cases)
        EXPECT_EQ(Quelt::formatByteSize(c.size), c.text) << c.size;
}

TEST(SetupFolderRules, ProgramFilesMovesToTheThirtyTwoBitFolder)
{
    const std::wstring x86 = L"C:\\Program Files (x86)";
    // The prefix matches without case and is rewritten in the given folder's spelling; a path
    // already under the x86 folder, or on another drive, comes back unchanged.
    EXPECT_EQ(Quelt::moveToProgramFilesX86(L"C:\\Program Files\\App", x86), L"C:\\Program Files (x86)\\App");
    EXPECT_EQ(Quelt::moveToProgramFilesX86(L"c:\\program files\\App", x86), L"C:\\Program Files (x86)\\App");
    EXPECT_EQ(Quelt::moveToProgramFilesX86(L"C:\\Program Files (x86)\\App", x86), L"C:\\Program Files (x86)\\App");
    EXPECT_EQ(Quelt::moveToProgramFilesX86(L"D:\\Apps\\App", x86), L"D:\\Apps\\App");
}

TEST(SetupFolderRules, RoomCheckNeedsADriveLetterWithRoom)
{
    // Spaces around the path are tolerated; a UNC path, an empty one and a relative one give
    // false.
    EXPECT_TRUE(Quelt::folderHasEnoughSpace(L"  c:\\Some\\Place "));
    EXPECT_FALSE(Quelt::folderHasEnoughSpace(L"\\\\server\\share\\x"));
    EXPECT_FALSE(Quelt::folderHasEnoughSpace(L""));
    EXPECT_FALSE(Quelt::folderHasEnoughSpace(L"relative\\x"));
    Quelt::DiskSpaceDlg space(4096, 0x10000, nullptr);
    space.enumerateDrives();
    ASSERT_FALSE(space.drives.empty());
    // Each enumerated drive is named by two characters, such as "C:".
    EXPECT_EQ(space.drives.front().name.size(), 2u);
}

// The install grants rights on the whole tree: system places and over-long folders are refused.
TEST(SetupFolderRules, TargetsThatReachBeyondTheProductAreRefused)
{
    wchar_t windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    wchar_t profile[MAX_PATH] = {};
    GetEnvironmentVariableW(L"USERPROFILE", profile, MAX_PATH);
    // "C:\\" and 240 more characters, 243 in all.
    const std::wstring tooLong = L"C:\\" + std::wstring(240, L'a');
    using R = Quelt::FolderRefusal;
    struct Case {
        std::wstring folder;
        R refusal;
    } cases[] = {
        {L"C:\\", R::pathForm},
        {L"C:", R::pathForm},
        {L"D:\\", R::pathForm},
        {windows, R::systemFolder},
        {std::wstring(windows) + L"\\", R::systemFolder},
        {L"C:\\Program Files", R::systemFolder},
        {L"C:\\program files (x86)\\", R::systemFolder},
        {profile, R::systemFolder},
        {L"C:\\users", R::systemFolder},
        {std::wstring(windows) + L"\\Temp\\Z7Client", R::systemFolder},
        {std::wstring(windows) + L"\\system32\\z7", R::systemFolder},
        {L"C:\\users\\Public\\Z7Client", R::systemFolder},
        {L"C:\\Users\\z7other\\Apps\\Z7Client", R::systemFolder},
        {L"C:\\Program Files (x86)\\Vendor\\Z7Client", R::none},
        {tooLong, R::tooLong},
        {L"", R::pathForm},
        {L"C:\\Z7Client", R::none},
        {L"C:\\Program Files (x86)\\Z7Client", R::none},
        {std::wstring(profile) + L"\\Apps\\Z7", R::none},
        {L"C:\\Program Files\\Z7Client", R::none},
        // Forms that name a place without a plain drive path, refused by their text.
        {L"\\\\.\\C:\\Windows\\Temp\\x", R::pathForm},
        {L"\\\\?\\C:\\Windows\\Temp\\x", R::pathForm},
        {L"\\\\?\\C:\\Z7Client", R::pathForm},
        {L"//?/C:/Z7Client", R::pathForm},
        {L"\\\\localhost\\C$\\Z7Client", R::pathForm},
        {L"\\??\\C:\\Z7Client", R::pathForm},
        {L"\\Device\\HarddiskVolume1\\Z7Client", R::pathForm},
        {L"\\Z7Client", R::pathForm},
        {L"C:\\Z7Client\\NUL", R::pathForm},
        {L"C:\\Z7Client\\COM1.txt", R::pathForm},
        {L"C:\\Z7Client:stream", R::pathForm},
        {L"C:Z7Client", R::pathForm},
    };
    // Both rules are checked together: the folder is acceptable exactly when its refusal is none.
    for (const Case& c : cases) {
        // For the failure message only, each wide character is narrowed one by one.
        EXPECT_EQ(Quelt::targetFolderRefusal(c.folder), c.refusal) << std::string(c.folder.begin(), c.folder.end());
        EXPECT_EQ(Quelt::isAcceptableTargetFolder(c.folder), c.refusal == R::none);
    }
}

// The same folders under other names: compared by what they are, not by their spelling. Under
// Wine the drive that maps the host's root reaches the Windows folder by another path, and a
// host link (a reparse point to Windows code) on the way is another name too.
TEST(SetupFolderRules, OtherNamesOfRefusedFoldersAreRefused)
{
    wchar_t windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    wchar_t profile[MAX_PATH] = {};
    GetEnvironmentVariableW(L"USERPROFILE", profile, MAX_PATH);
    using ToUnix = char*(CDECL*)(const wchar_t*);
    // wine_get_unix_file_name is a Wine export of kernel32, so the lookup, and the assert after
    // it, succeed only under Wine.
    auto toUnix = reinterpret_cast<ToUnix>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    ASSERT_NE(toUnix, nullptr);
    // "Z:" + the Unix path, as the host's root drive names it.
    auto throughRootDrive = [&](const std::wstring& path) {
        // The Unix name is released with HeapFree on the process heap below.
        char* unixName = toUnix(path.c_str());
        std::wstring mapped = L"Z:";
        // Each '/' becomes a backslash, so "/a/b" turns into "Z:\\a\\b".
        for (const char* c = unixName; c && *c; ++c)
            mapped.push_back(*c == '/' ? L'\\' : static_cast<wchar_t>(*c));
        HeapFree(GetProcessHeap(), 0, unixName);
        // Wine names the drive through its own link ("dosdevices\c:"); the folder behind it is
        // reached through no link at all.
        const size_t drive = mapped.find(L"\\dosdevices\\c:");
        if (drive != std::wstring::npos)
            mapped.replace(drive, wcslen(L"\\dosdevices\\c:"), L"\\drive_c");
        return mapped;
    };
    const std::wstring mappedWindows = throughRootDrive(windows);
    // The mapped Windows path must exist, or the cases below would compare a name that refers to
    // nothing.
    ASSERT_NE(GetFileAttributesW(mappedWindows.c_str()), INVALID_FILE_ATTRIBUTES) << mappedWindows.c_str();
    CreateDirectoryW(L"C:\\z7 other names", nullptr);
    const std::wstring linkToWindows = L"C:\\z7 other names\\windows link";
    // A link left behind by an earlier run is removed first, so that hostSymlink can create it.
    standin_testbed::removeTree(linkToWindows);
    ASSERT_TRUE(standin_testbed::hostSymlink(windows, linkToWindows));
    wchar_t shortWindows[MAX_PATH] = {};
    // The short 8.3 name of the Windows folder, a third spelling of the same folder.
    GetShortPathNameW(windows, shortWindows, MAX_PATH);
    const std::wstring usersRoot = std::wstring(profile).substr(0, std::wstring(profile).find_last_of(L'\\'));
    struct Case {
        std::wstring folder;
        bool accepted;
    } cases[] = {
        {mappedWindows, false},
        {mappedWindows + L"\\Temp\\x", false},
        {mappedWindows + L"\\..\\users", false},
        {throughRootDrive(usersRoot), false},
        {throughRootDrive(usersRoot) + L"\\z7other\\Z7Client", false},
        {throughRootDrive(profile), false},
        {linkToWindows, false},
        {linkToWindows + L"\\Temp\\x", false},
        {std::wstring(shortWindows) + L"\\Temp\\x", false},
        // The same test through the mapped root drive still accepts an ordinary folder.
        {throughRootDrive(L"C:\\z7 other names") + L"\\Z7Client", true},
        {throughRootDrive(profile) + L"\\Apps\\Z7", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Quelt::isAcceptableTargetFolder(c.folder), c.accepted) << std::string(c.folder.begin(), c.folder.end());
    // The link goes first, as RemoveDirectoryW removes only an empty folder.
    standin_testbed::hostRemoveLink(linkToWindows);
    RemoveDirectoryW(L"C:\\z7 other names");
}

// A system place the system cannot resolve for a moment fails closed: it is named as unresolved
// and every target is refused, with that reason, until it resolves. It is asked for again the
// next time; a place that resolved is not asked again.
namespace {

bool g_windowsUnreachable = false;
std::vector<std::wstring> g_placesAsked;

bool flakyResolve(const std::wstring& folder, Quelt::ResolvedFolder& out)
{
    // Each request is recorded lowercased and without trailing separators, so the test compares
    // one spelling of each place.
    g_placesAsked.push_back(Quelt::lowerCased(Quelt::withoutTrailingSeparators(folder)));
    wchar_t windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    // Only the Windows folder itself fails while the flag is set; every other place resolves as
    // usual.
    if (g_windowsUnreachable && _wcsicmp(folder.c_str(), windows) == 0)
        return false;
    return Quelt::resolveFolder(folder, out);
}

bool holds(const std::vector<Quelt::ResolvedFolder>& places, const std::wstring& path)
{
    for (const Quelt::ResolvedFolder& place : places)
        if (place.path == path)
            return true;
    return false;
}

} // namespace

TEST(SetupFolderRules, ASystemPlaceThatFailedToResolveIsAskedAgain)
{
    using R = Quelt::FolderRefusal;
    wchar_t buffer[MAX_PATH] = {};
    GetWindowsDirectoryW(buffer, MAX_PATH);
    // Lowercased to match the recorded requests and the resolved paths.
    const std::wstring windows = Quelt::lowerCased(buffer);
    const std::wstring underWindows = std::wstring(buffer) + L"\\Temp\\z7 target";
    const std::wstring ordinary = L"C:\\z7 ordinary target\\Z7Client";
    // The cache resolves every system place through flakyResolve.
    Quelt::SystemPlaceCache cache(&flakyResolve);
    g_placesAsked.clear();
    g_windowsUnreachable = true;
    const Quelt::SystemPlaces without = cache.places();
    // The failed place is named as it was given, in the system's spelling, not lowercased.
    EXPECT_EQ(without.unresolved, std::vector<std::wstring>{buffer});
    EXPECT_TRUE(holds(without.forbidden, L"c:\\program files (x86)"));
    // While any place is unresolved even an ordinary target is refused, with systemPlaceUnknown
    // rather than none.
    EXPECT_EQ(Quelt::targetFolderRefusal(underWindows, cache), R::systemPlaceUnknown);
    EXPECT_EQ(Quelt::targetFolderRefusal(ordinary, cache), R::systemPlaceUnknown);

    g_windowsUnreachable = false;
    g_placesAsked.clear();
    const Quelt::SystemPlaces with = cache.places();
    EXPECT_TRUE(holds(with.forbidden, windows));
    EXPECT_TRUE(holds(with.systemRoots, windows));
    EXPECT_TRUE(holds(with.forbidden, L"c:\\program files (x86)"));
    // Only the place that had failed was asked again, once for its several names.
    ASSERT_EQ(g_placesAsked.size(), 1u);
    EXPECT_EQ(g_placesAsked[0], windows);
    g_placesAsked.clear();
    // A third call has nothing unresolved and asks nothing, since every place has now resolved.
    EXPECT_TRUE(cache.places().unresolved.empty());
    EXPECT_TRUE(g_placesAsked.empty());
    EXPECT_EQ(Quelt::targetFolderRefusal(underWindows, cache), R::systemFolder);
    EXPECT_EQ(Quelt::targetFolderRefusal(ordinary, cache), R::none);
}

// The Program Files folders are known only by asking the shell, and the 64-bit one under WOW64 by
// the environment as well (the shell never names it to a 32-bit process). A query that fails names
// no folder, and the folder must not then pass for an ordinary target: it is listed as unresolved,
// and every target is refused until the query answers. A 32-bit system has no 64-bit folder.
namespace {

std::vector<const KNOWNFOLDERID*> g_failingQueries;

// Ids listed in g_failingQueries answer like a failed query, with an empty path and false; all
// other ids go to the real knownFolderPath.
bool failingQuery(REFKNOWNFOLDERID id, std::wstring& path)
{
    for (const KNOWNFOLDERID* failing : g_failingQueries)
        if (IsEqualGUID(*failing, id)) {
            path.clear();
            return false;
        }
    return Quelt::knownFolderPath(id, path);
}

// An environment variable taken away for a scope, and put back.
class WithoutVariable {
public:
    explicit WithoutVariable(const wchar_t* name) : name_(name)
    {
        wchar_t value[MAX_PATH] = {};
        // A result of 0 is taken as the variable being absent.
        had_ = GetEnvironmentVariableW(name, value, MAX_PATH) > 0;
        value_ = value;
        // A null value removes the variable from this process's environment.
        SetEnvironmentVariableW(name, nullptr);
    }
    // Puts the saved value back, or removes the variable again when it was absent.
    ~WithoutVariable() { SetEnvironmentVariableW(name_, had_ ? value_.c_str() : nullptr); }

private:
    const wchar_t* name_;
    bool had_ = false;
    std::wstring value_;
};

} // namespace

TEST(SetupFolderRules, AProgramFilesQueryThatFailsRefusesEveryTarget)
{
    using R = Quelt::FolderRefusal;
    Quelt::gr1::os_version_info& system = Quelt::gr1::os_version_info::instance();
    // The cases start from a WOW64 system and change that flag only through replace_record.
    ASSERT_TRUE(system.wow64()) << "the test prefix runs 32-bit programs under WOW64";
    const std::wstring x86 = L"C:\\Program Files (x86)";
    const std::wstring x64 = L"C:\\Program Files";
    const std::wstring ordinary = L"C:\\z7 ordinary target\\Z7Client";
    struct Case {
        const char* name;
        std::vector<const KNOWNFOLDERID*> failing;
        bool environmentNames64; // %ProgramW6432% is set
        bool wow64;
        std::vector<std::wstring> unresolved;
    } const cases[] = {
        {"Program Files", {&FOLDERID_ProgramFiles}, true, true, {L"(Program Files folder)"}},
        {"Program Files (x86)", {&FOLDERID_ProgramFilesX86}, true, true, {L"(Program Files (x86) folder)"}},
        {"both 32-bit ones", {&FOLDERID_ProgramFiles, &FOLDERID_ProgramFilesX86}, true, true,
         {L"(Program Files folder)", L"(Program Files (x86) folder)"}},
        {"the 64-bit one under WOW64", {&FOLDERID_ProgramFilesX64}, false, true, {L"(64-bit Program Files folder)"}},
        {"the 64-bit one on a 32-bit system", {&FOLDERID_ProgramFilesX64}, false, false, {}},
        {"none", {}, true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_failingQueries = c.failing;
        // The variable is removed only for cases where it must be unset; the unique_ptr puts it
        // back at the end of each pass.
        std::unique_ptr<WithoutVariable> without(c.environmentNames64 ? nullptr : new WithoutVariable(L"ProgramW6432"));
        // Keeps the running system's version but takes the case's WOW64 flag; reload at the end of
        // the pass restores the real record.
        system.replace_record(system.version(), c.wow64);
        // Real folder resolution, with the known-folder queries that the case makes fail.
        Quelt::SystemPlaceCache cache(&Quelt::resolveFolder, &failingQuery);
        const Quelt::SystemPlaces places = cache.places();
        EXPECT_EQ(places.unresolved, c.unresolved);
        const R unknown = c.unresolved.empty() ? R::none : R::systemPlaceUnknown;
        EXPECT_EQ(Quelt::targetFolderRefusal(ordinary, cache), unknown);
        if (!c.unresolved.empty()) {
            // With a query failing, the Program Files folders themselves are refused as
            // systemPlaceUnknown too, not as systemFolder.
            EXPECT_EQ(Quelt::targetFolderRefusal(x86, cache), R::systemPlaceUnknown);
            EXPECT_EQ(Quelt::targetFolderRefusal(x64, cache), R::systemPlaceUnknown);
        }
        system.reload();
    }
    g_failingQueries.clear();
    // After each reload the real record says WOW64 again.
    EXPECT_TRUE(system.wow64());
}

TEST(SetupProgressRules, InstallerProgressPositions)
{
    struct Case {
        int base, phaseStart;
        int64_t done;
        uint32_t total;
        bool removal;
        int position;
    } cases[] = {
        {140, 140, 0, 1000, false, 140},
        {140, 140, 500, 1000, false, 320},
        {140, 140, 1000, 1000, false, 500},
        {100, 100, 1, 3, false, 233},   // 133.33 rounds down
        {100, 100, 2, 3, false, 367},   // 266.67 rounds up
        {0, 0, 1, 2, true, 50},
        {200, 200, 1, 200, true, 201},  // 0.5 rounds away from zero
        {600, 600, 10, 10, false, 600}, // span limited to 0
        {140, 140, 10, 0, false, 140},
        // Backward ticks of a rollback: from where the phase began back towards the base.
        {140, 400, -250, 1000, false, 335},
        {140, 400, -500, 1000, false, 270},
        {140, 400, -1000, 1000, false, 140},
        {140, 400, -4000000000LL, 1000, false, 140}, // beyond the total: the base, never below
        {0, 80, -1, 2, true, 40},
        {140, 100, -500, 1000, false, 140}, // a phase that began below the base stays at the base
    };
    for (const Case& c : cases) {
        // Forward: base + (500 - base) * done / total, rounded half away from zero, e.g. 100 + 400
        // * 2 / 3 = 366.67 gives 367; removal moves 100 over the whole total, so 200 + 100 / 200 =
        // 200.5 gives 201. Backward: phaseStart - (phaseStart - base) * |done| / total, e.g. 400 -
        // 260 * 250 / 1000 = 335, never below base. A total of 0 leaves the base.
        const int position =
            Quelt::InstallProgressModel::msiProgressPosition(c.base, c.phaseStart, c.done, c.total, c.removal);
        EXPECT_EQ(position, c.position) << c.base << " " << c.phaseStart << " " << c.done << "/" << c.total;
        // No case may give a negative position.
        EXPECT_GE(position, 0);
    }
}

// The bar through a whole run with a rollback: every position within 0..500, the rollback moves
// it back, and the forward phases only forward.
TEST(SetupProgressRules, InstallerProgressThroughARollback)
{
    Quelt::InstallProgressModel model;
    std::vector<int> positions;
    // kUnchanged means the model did not move the bar, so nothing is recorded.
    auto record = [&](int position) {
        if (position != Quelt::InstallProgressModel::kUnchanged)
            positions.push_back(position);
    };
    record(model.advance(4));
    record(model.advance(2));
    model.beginInstallPhase();
    model.progressReset(0, 2000);
    // Each actionData call counts 100 ticks, so the ten calls below reach 1000 of the 2000 set by
    // the reset.
    model.setTicksPerActionData(100);
    for (int i = 0; i < 10; ++i)
        record(model.actionData());
    const int beforeRollback = model.position();
    EXPECT_EQ(30 + 235, beforeRollback); // half of the 470 steps left
    // The rollback's reset to 1000; twelve steps of -100 then go 1200 back, beyond the total, and
    // the model stops at its base of 30.
    model.progressReset(0, 1000);
    for (int i = 0; i < 12; ++i)
        record(model.msiProgress(-100));
    EXPECT_EQ(30, model.position());
    for (int p : positions) {
        EXPECT_GE(p, 0);
        EXPECT_LE(p, 500);
    }
    // Completion puts the bar at the end, 500.
    EXPECT_EQ(500, model.complete());
}

TEST(SetupProgressRules, FailureTexts)
{
    struct Case {
        int step, type, code, message, detail;
    } cases[] = {{7, -1, 0, 65, 66}, {1, -1, 0, 48, 49}, {0, 1, 0, 50, 51}, {0, 1, 5, 52, 51},
                 {0, 5, 1603, 55, 99}, {0, 9, 0, 48, 49},
                 // A refused product folder: the code is the reason, each with a text of its own;
                 // a code of no known reason keeps the general text.
                 {0, 3, 1, 48, 116}, {0, 3, 2, 48, 117}, {0, 3, 3, 48, 118}, {0, 3, 4, 48, 119},
                 {0, 3, 5, 48, 120}, {0, 3, 6, 48, 121}, {0, 3, 7, 48, 122}, {0, 3, 0, 48, 49}, {0, 3, 8, 48, 49}};
    for (const Case& c : cases) {
        int message = 0, detail = 0;
        // Each step, type and code gives a pair of text ids through the two outputs; with type 1,
        // code 0 gives 50 and 51 and code 5 gives 52 and 51.
        Quelt::InstallServiceDlg::failureTexts(c.step, c.type, c.code, message, detail);
        EXPECT_EQ(message, c.message) << c.step << "/" << c.type;
        EXPECT_EQ(detail, c.detail) << c.step << "/" << c.type;
    }
}

// Every refusal names the folder and its reason, and never advises uninstalling first (wrong on
// a fresh install, where nothing is there to uninstall).
TEST(SetupFolderRules, RefusalMessagesNameTheFolderAndTheReason)
{
    using R = Quelt::FolderRefusal;
    Quelt::UiStrings::selectLanguage(0);
    const std::wstring folder = L"C:\\Z7 Target\\Client\\service";
    struct Case {
        R refusal;
        const wchar_t* reason;
    } cases[] = {
        {R::link, L"a link or a second name"},
        {R::otherOwner, L"belongs to another user"},
        {R::systemFolder, L"a system folder"},
        {R::pathForm, L"a plain folder on a local drive"},
        {R::tooLong, L"too long"},
        {R::systemPlaceUnknown, L"a system folder could not be found"},
        {R::unaddressableName, L"a name that Windows cannot address"},
    };
    // The texts of the earlier cases, so that each reason is checked to have a text of its own.
    std::vector<std::wstring> seen;
    for (const Case& c : cases) {
        const std::wstring text = Quelt::folderRefusalText(c.refusal, folder);
        // The folder must appear inside double quotes.
        EXPECT_NE(text.find(L"\"" + folder + L"\""), std::wstring::npos) << static_cast<int>(c.refusal);
        EXPECT_NE(text.find(c.reason), std::wstring::npos) << std::string(text.begin(), text.end());
        EXPECT_EQ(text.find(L"%"), std::wstring::npos);
        EXPECT_EQ(text.find(L"uninstall"), std::wstring::npos);
        for (const std::wstring& other : seen)
            EXPECT_NE(text, other);
        seen.push_back(text);
    }
    // No refusal gives no text at all.
    EXPECT_TRUE(Quelt::folderRefusalText(R::none, folder).empty());
    // A folder holding "%s" is shown as it stands, not taken as a place for more text.
    EXPECT_NE(Quelt::folderRefusalText(R::link, L"C:\\100%s").find(L"\"C:\\100%s\""), std::wstring::npos);
}

TEST(SetupLanguageRules, PreselectionAndLanguageGroups)
{
    const std::vector<int> offered = {0, 1, 5, 6, 23};
    EXPECT_EQ(Quelt::preselectedLanguage(0, offered, 23, 1), 23);
    EXPECT_EQ(Quelt::preselectedLanguage(0, offered, 9, 1), 1);   // recorded but not offered
    EXPECT_EQ(Quelt::preselectedLanguage(0, offered, -1, 6), 0);  // CJK never from the system
    EXPECT_EQ(Quelt::preselectedLanguage(5, offered, -1, 1), 5);  // only an English default follows the system
    EXPECT_EQ(Quelt::preselectedLanguage(0, offered, -1, 2), 0);  // system language not offered
    EXPECT_EQ(Quelt::languageGroupNeeded(5), 8);
    EXPECT_EQ(Quelt::languageGroupNeeded(26), 8);
    EXPECT_EQ(Quelt::languageGroupNeeded(28), 7);
    EXPECT_EQ(Quelt::languageGroupNeeded(7), 9);
    EXPECT_EQ(Quelt::languageGroupNeeded(8), 10);
    EXPECT_EQ(Quelt::languageGroupNeeded(23), 0);
}

TEST(SetupPriorInstall, ComponentsProbeStates)
{
    Quelt::currentEdition.setEdition(52, 7);
    // Entry i is the result for component bit 1 << i: entry 16 is bit 0x10000 and entry 3 is bit
    // 0x8.
    int none[17] = {};
    int client[17] = {};
    client[16] = 2;
    int parvo[17] = {};
    parvo[0] = 1;
    parvo[3] = 3;
    Quelt::ComponentsProbe probe;
    probe.computeFromResults(4096, none);
    EXPECT_EQ(probe.installedState, 0);
    EXPECT_EQ(probe.lowestStatus, 6); // the client's bit records nothing
    probe.computeFromResults(4096, client);
    EXPECT_EQ(probe.installedState, 2);
    EXPECT_EQ(probe.installedComponents, 0x10000u);
    EXPECT_TRUE(probe.statusByBit.empty());
    probe.computeFromResults(8, parvo); // mask 0x48: 0x8 installed, 0x40 not
    EXPECT_EQ(probe.installedState, 1);
    EXPECT_EQ(probe.lowestStatus, 0);
    EXPECT_EQ(probe.statusByBit.at(0x8), 3);
    probe.computeFromResults(12345, none); // absent key: mask 0 counts as all installed
    EXPECT_EQ(probe.installedState, 2);
    EXPECT_STREQ(Quelt::componentNameOfBit(0x10000), L"iTEV");
    EXPECT_STREQ(Quelt::componentNameOfBit(0x800), L"UpdateService");
}

namespace {
struct RecordedAlert {
    int message = -1;
    std::wstring detail;
    int icon = 0;
    bool question = false;
};
} // namespace

// Each status of the machine: what the check answers and which alert the user sees.
TEST(SetupPriorInstall, StatusDecisions)
{
    Quelt::currentEdition.setEdition(52, 7);
    Quelt::UiStrings::selectLanguage(0);
    // Both Path values are put back when the test ends, whatever the cases wrote.
    SavedValue path(HKEY_LOCAL_MACHINE, L"SOFTWARE\\PARVO", L"Path");
    SavedValue vyxPath(HKEY_LOCAL_MACHINE, L"SOFTWARE\\PARVO.VYX", L"Path");
    struct Case {
        int status;
        bool quiet;
        const wchar_t* recordedPath; // null: no "Path"
        int answer;                  // answer to a question
        bool proceed, installed, upgrade;
        std::wstring found;
        std::wstring alertMessage; // empty: no alert
    } cases[] = {
        {0, false, nullptr, 0, true, false, false, L"C:\\Vyx", L""},
        {1, false, L"C:\\Old", 0, true, true, true, L"C:\\Old", Quelt::UiStrings::text(42)},
        {1, false, L"C:\\Old", 1, false, false, true, L"", Quelt::UiStrings::text(42)},
        {1, true, L"C:\\Old", 1, true, true, true, L"C:\\Old", L""},
        {2, false, L"C:\\Same", 0, true, true, false, L"C:\\Same", L""},
        {3, true, L"C:\\New", 0, false, false, false, L"", Quelt::UiStrings::text(40)},
        {4, false, L"C:\\Other", 0, false, false, false, L"", Quelt::UiStrings::text(34)},
        {5, false, L"C:\\Damaged", 0, true, true, false, L"C:\\Damaged", L""},
        {5, false, nullptr, 0, false, false, false, L"", Quelt::UiStrings::text(38)},
        {6, true, nullptr, 0, false, false, false, L"", Quelt::UiStrings::text(36)},
    };
    for (const Case& c : cases) {
        // Each case starts with no Path under PARVO and L"C:\\Vyx" under PARVO.VYX, the folder
        // that status 0 reports.
        deleteValue(HKEY_LOCAL_MACHINE, L"SOFTWARE\\PARVO", L"Path");
        setString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\PARVO.VYX", L"Path", L"C:\\Vyx");
        if (c.recordedPath)
            setString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\PARVO", L"Path", c.recordedPath);
        std::vector<Quelt::SetupAlert> shown;
        int cursorItemDuringQuestion = 0;
        Quelt::PriorInstallation result;
        const bool proceed =
            Quelt::decidePriorInstallation(c.status, c.quiet, nullptr, result, [&](const Quelt::SetupAlert& a) {
                shown.push_back(a);
                cursorItemDuringQuestion = Quelt::alertCursorItem;
                return c.answer;
            });
        EXPECT_EQ(proceed, c.proceed) << c.status;
        if (c.proceed) {
            EXPECT_EQ(result.installed, c.installed) << c.status;
            EXPECT_EQ(result.foundFolder, c.found) << c.status;
        }
        EXPECT_EQ(result.upgrade, c.upgrade) << c.status;
        // The cursor item is back to 0 once the decision returns.
        EXPECT_EQ(Quelt::alertCursorItem, 0);
        if (c.alertMessage.empty()) {
            EXPECT_TRUE(shown.empty()) << c.status;
        } else {
            ASSERT_EQ(shown.size(), 1u) << c.status;
            EXPECT_EQ(shown[0].message.str(), c.alertMessage) << c.status;
            // An alert with a second button is a question; only status 1 asks one, with cursor
            // item 103 while it is up.
            const bool question = !shown[0].secondButton.isEmpty();
            EXPECT_EQ(question, c.status == 1) << c.status;
            if (question) {
                EXPECT_EQ(cursorItemDuringQuestion, 103);
            }
        }
    }
}

TEST(SetupPriorInstall, RecordedLanguageIsReadBackOnlyWhenOfferedAndADword)
{
    Quelt::currentEdition.setEdition(52, 7);
    const wchar_t key[] = L"Software\\PARVO\\PARVO_Launcher\\UI";
    SavedValue user(HKEY_CURRENT_USER, key, L"LANGUAGE");
    SavedValue machine(HKEY_LOCAL_MACHINE, key, L"LANGUAGE");
    std::vector<int> offered;
    Quelt::oemLanguageList(52, offered);
    ASSERT_FALSE(offered.empty());
    const int fallback = Quelt::oemLanguageIndex(52);
    // A language other than the fallback, taken from the end or the start of the offered list, so
    // reading back the fallback cannot pass by chance.
    const int other = offered.back() != fallback ? offered.back() : offered.front();

    Quelt::writeRecordedLanguage(other);
    DWORD value = 0;
    // Writing sets the value under both the machine's and the user's key.
    EXPECT_TRUE(readDword(HKEY_LOCAL_MACHINE, key, L"LANGUAGE", value));
    EXPECT_EQ(value, static_cast<DWORD>(other));
    EXPECT_TRUE(readDword(HKEY_CURRENT_USER, key, L"LANGUAGE", value));
    EXPECT_EQ(Quelt::readRecordedLanguage(52), other);

    // A value that is not offered, one of the wrong type and an absent one each read back as the
    // fallback.
    setDword(HKEY_CURRENT_USER, key, L"LANGUAGE", 1000); // not offered
    EXPECT_EQ(Quelt::readRecordedLanguage(52), fallback);
    setString(HKEY_CURRENT_USER, key, L"LANGUAGE", L"3"); // wrong type
    EXPECT_EQ(Quelt::readRecordedLanguage(52), fallback);
    deleteValue(HKEY_CURRENT_USER, key, L"LANGUAGE");
    EXPECT_EQ(Quelt::readRecordedLanguage(52), fallback);
}

TEST(SetupPostInstall, HandleQuotasAreOnlyRaised)
{
    const wchar_t key[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Windows";
    SavedValue gdi(HKEY_LOCAL_MACHINE, key, L"GDIProcessHandleQuota");
    SavedValue user(HKEY_LOCAL_MACHINE, key, L"USERProcessHandleQuota");
    SavedValue post(HKEY_LOCAL_MACHINE, key, L"USERPostMessageLimit");
    // GDI is raised from 10000 to 32768, USER stays at 20000, and the absent post limit is created
    // at 32768.
    setDword(HKEY_LOCAL_MACHINE, key, L"GDIProcessHandleQuota", 10000);
    setDword(HKEY_LOCAL_MACHINE, key, L"USERProcessHandleQuota", 20000);
    deleteValue(HKEY_LOCAL_MACHINE, key, L"USERPostMessageLimit");
    Quelt::raiseHandleQuotas(0);
    DWORD value = 0;
    EXPECT_TRUE(readDword(HKEY_LOCAL_MACHINE, key, L"GDIProcessHandleQuota", value));
    EXPECT_EQ(value, 32768u);
    EXPECT_TRUE(readDword(HKEY_LOCAL_MACHINE, key, L"USERProcessHandleQuota", value));
    EXPECT_EQ(value, 20000u);
    EXPECT_TRUE(readDword(HKEY_LOCAL_MACHINE, key, L"USERPostMessageLimit", value));
    EXPECT_EQ(value, 32768u);
}

TEST(SetupFlowRules, WorkFolderAndDefaultTarget)
{
    Quelt::currentEdition.setEdition(52, 7);
    const std::wstring work = Quelt::workFolderFor(L"C:\\T");
    // The work folder lies under "C:\\T\\Install\\", ends with ')' and holds no unfilled '%'.
    EXPECT_EQ(work.rfind(L"C:\\T\\Install\\", 0), 0u) << work.c_str();
    EXPECT_EQ(work.back(), L')');
    EXPECT_EQ(work.find(L"%"), std::wstring::npos);
    const std::wstring target = Quelt::defaultTargetFolder();
    EXPECT_EQ(target.rfind(L"C:\\", 0), 0u);
    EXPECT_GT(target.size(), 3u);
    // The default target lies on drive C and passes the same rule the folder page applies to the
    // user's folder.
    EXPECT_TRUE(Quelt::isAcceptableTargetFolder(target)) << target.c_str();
}
