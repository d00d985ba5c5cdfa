// The installation's progress page with a scripted worker in place of the installation: what
// the worker reports reaches the page by posting only, the page ends only on the worker's last
// report, and a worker that cannot start still ends the page with its failure.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include <commctrl.h>

#include "setup/kit/alert_box.h"
#include "setup/app/eula_dlg.h"
#include "setup/app/folder_dlg.h"
#include "setup/app/language_dlg.h"
#include "setup/product/edition.h"
#include "setup/kit/ui_fonts.h"
#include "setup/product/ui_language.h"
#include "setup/app/setup_resources.h"
#include "setup/app/install_service_dlg.h"
#include "test_support.h"
#include "tests/common/shared_icon.h"

using namespace Quelt;
using setup_app_test::ModalScript;
using setup_app_test::findDialogWithItem;
using setup_app_test::windowText;

namespace {

class ScriptedProgressPage : public InstallServiceDlg {
public:
    using Script = std::function<void(ScriptedProgressPage&)>;
    ScriptedProgressPage(Script script, bool starts = true)
        : InstallServiceDlg(L"C:\\z7_page_target", L"C:\\z7_page_work", IDD_SETUP_PROGRESS),
          script_(std::move(script)), starts_(starts)
    {
        hidden = true;
    }
    ~ScriptedProgressPage() override
    {
        if (worker_.joinable())
            worker_.join();
    }
    HWND window() const { return m_hWnd; }
    std::atomic<bool> started{false};
    HWND helperWindowAtStart = nullptr;
    uint64_t helperTicketAtStart = 0;

protected:
    bool startWorker() override
    {
        // The page's helper is bound from WM_CREATE on, before the worker starts.
        helperWindowAtStart = helper().window();
        helperTicketAtStart = helper().ticket();
        if (!starts_)
            return false;
        worker_ = std::thread([this] {
            started = true;
            script_(*this);
        });
        return true;
    }

private:
    Script script_;
    bool starts_;
    std::thread worker_;
};

int barOf(HWND page)
{
    return static_cast<int>(SendMessageW(GetDlgItem(page, IDC_SETUP_PROGRESS), PBM_GETPOS, 0, 0));
}

} // namespace

// While the page's thread is busy and serves no messages, every report of the worker returns
// at once; the page shows them when its thread is back. A Close that arrives before the last
// report (Wine turns the system menu's Close into Cancel) does not end the page.
TEST(InstallProgressPage, WorkerReportsNeverWaitForThePageAndCloseWaitsForTheLastReport)
{
    HANDLE pageBusy = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE reportsDone = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE checked = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<bool> reportsReturned{false};
    ScriptedProgressPage page([&](ScriptedProgressPage& p) {
        WaitForSingleObject(pageBusy, 10000);
        p.onPackageInstallationBegin();
        p.onPackageInstallationMsiActionText(L"Copying new files");
        p.onPackageInstallationMsiProgressReset(0, 1000);
        p.onPackageInstallationMsiProgress(500);
        reportsReturned = true;
        SetEvent(reportsDone);
        WaitForSingleObject(checked, 10000);
        p.onPackageInstallationPackageDone();
        p.onPackageInstallationComplete();
    });
    bool blockedWithoutWaitingWorker = false;
    bool closedEarly = false;
    std::wstring status;
    int bar = -1;
    int phase = 0;
    ModalScript script([&] {
        HWND window = page.window();
        if (!window || !page.started)
            return false;
        if (phase == 0) {
            // The system menu's Close, before the worker has reported anything.
            PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
            // This thread now blocks without serving messages: a report that sends to the
            // page would stay stuck until the wait ends.
            SetEvent(pageBusy);
            blockedWithoutWaitingWorker = WaitForSingleObject(reportsDone, 5000) == WAIT_OBJECT_0;
            phase = 1;
            return false;
        }
        if (phase == 1) {
            closedEarly = !IsWindow(window);
            status = windowText(GetDlgItem(window, IDC_SETUP_STATUS));
            bar = barOf(window);
            phase = 2;
            SetEvent(checked);
        }
        return true;
    });
    const INT_PTR result = page.DoModal();
    SetEvent(pageBusy);
    SetEvent(checked);
    EXPECT_TRUE(blockedWithoutWaitingWorker);
    EXPECT_TRUE(reportsReturned);
    EXPECT_FALSE(closedEarly);
    EXPECT_EQ(L"Copying new files", status);
    EXPECT_EQ(20 + 240, bar); // 4 steps of 5, then half of the remaining 480
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(500, page.barPosition());
    // The window helper was bound to the page with a runner ticket and is unbound with it.
    EXPECT_NE(nullptr, page.helperWindowAtStart);
    EXPECT_NE(0u, page.helperTicketAtStart);
    EXPECT_EQ(nullptr, page.helper().window());
    EXPECT_EQ(0u, page.helper().ticket());
    CloseHandle(pageBusy);
    CloseHandle(reportsDone);
    CloseHandle(checked);
}

// A rollback reports backward ticks: the bar walks back towards the phase's base and stays
// within its range.
TEST(InstallProgressPage, RollbackTicksMoveTheBarBackWithinItsRange)
{
    HANDLE reported = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE checked = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ScriptedProgressPage page([&](ScriptedProgressPage& p) {
        p.onPackageInstallationBegin(); // 20
        p.onPackageInstallationMsiInstall();
        p.onPackageInstallationMsiProgressReset(0, 1000);
        p.onPackageInstallationMsiProgress(500); // 260
        p.onPackageInstallationMsiProgressReset(0, 1000);
        p.onPackageInstallationMsiProgress(-250); // a quarter of the way back to 20
        SetEvent(reported);
        WaitForSingleObject(checked, 10000);
        p.onPackageInstallationMsiProgress(-5000); // far past the phase's total
        p.onPackageInstallationError(kInstallErrorPackage, L"VYX", 1603);
    });
    int afterQuarter = -1;
    int afterAll = -1;
    ModalScript script([&] {
        HWND window = page.window();
        if (afterQuarter < 0) {
            if (!window || WaitForSingleObject(reported, 0) != WAIT_OBJECT_0)
                return false;
            MSG msg;
            while (PeekMessageW(&msg, window, 0, 0, PM_REMOVE))
                DispatchMessageW(&msg);
            afterQuarter = barOf(window);
            SetEvent(checked);
            return false;
        }
        HWND box = findDialogWithItem(kAlertFirstButton);
        if (!box)
            return false;
        afterAll = barOf(window);
        PostMessageW(box, WM_CLOSE, 0, 0);
        return true;
    });
    const INT_PTR result = page.DoModal();
    SetEvent(checked);
    EXPECT_EQ(200, afterQuarter);
    EXPECT_EQ(20, afterAll);
    EXPECT_EQ(IDCANCEL, result);
    CloseHandle(reported);
    CloseHandle(checked);
}

// A worker that cannot start: the hidden page shows itself with the failure alert and ends.
TEST(InstallProgressPage, WorkerThatCannotStartEndsThePageWithTheFailure)
{
    ScriptedProgressPage page([](ScriptedProgressPage&) {}, false);
    std::wstring texts;
    bool pageShown = false;
    ModalScript script([&] {
        HWND box = findDialogWithItem(kAlertFirstButton);
        if (!box)
            return false;
        for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            texts += windowText(child) + L"\n";
        pageShown = IsWindowVisible(page.window()) != FALSE;
        PostMessageW(box, WM_CLOSE, 0, 0);
        return true;
    });
    EXPECT_EQ(IDCANCEL, page.DoModal());
    EXPECT_NE(std::wstring::npos, texts.find(L"Installation failed.")) << std::string(texts.begin(), texts.end());
    EXPECT_TRUE(pageShown);
    EXPECT_FALSE(page.hidden);
}

// Every wizard page shows the program's small icon; showing pages again and again takes the one
// shared copy instead of loading (and leaking) a new icon each time.
TEST(InstallProgressPage, PagesShareOneSmallIconAcrossShowings)
{
    std::vector<HICON> icons;
    for (int run = 0; run < 2; ++run) {
        HANDLE seen = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        ScriptedProgressPage page([&](ScriptedProgressPage& p) {
            WaitForSingleObject(seen, 10000);
            p.onPackageInstallationComplete();
        });
        HICON icon = nullptr;
        ModalScript script([&] {
            if (!page.window())
                return false;
            icon = reinterpret_cast<HICON>(SendMessageW(page.window(), WM_GETICON, ICON_SMALL, 0));
            SetEvent(seen);
            return true;
        });
        EXPECT_EQ(IDOK, page.DoModal());
        SetEvent(seen);
        CloseHandle(seen);
        icons.push_back(icon);
    }
    expectOneSharedIcon(icons);
}

namespace {

// The faces the font set reports, set for one test and put back.
class ReportedFaces {
public:
    explicit ReportedFaces(bool roboto) : saved_(UiFontNames::instance().hasRoboto)
    {
        UiFontNames::instance().hasRoboto = roboto;
    }
    ~ReportedFaces() { UiFontNames::instance().hasRoboto = saved_; }

private:
    bool saved_;
};

LOGFONTW fontOf(HWND window, int id)
{
    LOGFONTW font{};
    HFONT handle = reinterpret_cast<HFONT>(SendMessageW(GetDlgItem(window, id), WM_GETFONT, 0, 0));
    GetObjectW(handle, sizeof(font), &font);
    return font;
}

} // namespace

// The page title takes the optional family only for English and only when the system has it;
// the licence text takes it in any language when the system has it. Otherwise both keep the
// dialog's own face.
TEST(InstallProgressPage, TitleAndLicenceFontsTakeTheOptionalFamilyWhenPresent)
{
    struct Case {
        int language;
        bool roboto;
        bool titleRoboto;
        LONG titleHeight, titleWeight;
        LONG licenceHeight;
    } cases[] = {
        {kUiLanguageEnglish, true, true, 22, FW_NORMAL, -13},
        {kUiLanguageEnglish, false, false, 20, FW_BOLD, -12},
        {kUiLanguageArabic, true, false, 20, FW_BOLD, -13},
    };
    const int savedLanguage = UiLanguage::index();
    for (const Case& c : cases) {
        UiLanguage::setIndex(c.language);
        UiStrings::selectLanguage(c.language);
        ReportedFaces faces(c.roboto);
        UiFontNames::instance().robotoFace = L"Roboto";
        HANDLE seen = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        ScriptedProgressPage page([&](ScriptedProgressPage& p) {
            WaitForSingleObject(seen, 10000);
            p.onPackageInstallationComplete();
        });
        LOGFONTW title{};
        ModalScript script([&] {
            if (!page.window())
                return false;
            title = fontOf(page.window(), IDC_SETUP_TITLE);
            SetEvent(seen);
            return true;
        });
        page.DoModal();
        SetEvent(seen);
        CloseHandle(seen);
        EXPECT_EQ(c.titleRoboto, std::wstring(title.lfFaceName) == L"Roboto") << c.language << " " << c.roboto;
        EXPECT_EQ(c.titleHeight, title.lfHeight) << c.language << " " << c.roboto;
        EXPECT_EQ(c.titleWeight, title.lfWeight) << c.language << " " << c.roboto;

        InstallEulaDlg licence;
        LOGFONTW text{};
        ModalScript licenceScript([&] {
            HWND box = findDialogWithItem(IDC_SETUP_EULA_TEXT);
            if (!box)
                return false;
            text = fontOf(box, IDC_SETUP_EULA_TEXT);
            PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
            return true;
        });
        licence.DoModal();
        EXPECT_EQ(c.roboto, std::wstring(text.lfFaceName) == L"Roboto") << c.language;
        EXPECT_EQ(c.licenceHeight, text.lfHeight) << c.language;
        EXPECT_EQ(FW_NORMAL, text.lfWeight) << c.language;
    }
    UiLanguage::setIndex(savedLanguage);
    UiStrings::selectLanguage(savedLanguage);
}

namespace {

struct PickerSearch {
    std::wstring title;
    HWND found = nullptr;
};

BOOL CALLBACK findPickerWindow(HWND window, LPARAM data)
{
    auto* search = reinterpret_cast<PickerSearch*>(data);
    if (IsWindowVisible(window) && windowText(window) == search->title) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// The picker holds other children with the same ids as its buttons (its file list has id 1).
BOOL CALLBACK findOkButton(HWND window, LPARAM data)
{
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    if (GetDlgCtrlID(window) == IDOK && lstrcmpiW(className, L"Button") == 0) {
        *reinterpret_cast<HWND*>(data) = window;
        return FALSE;
    }
    return TRUE;
}

} // namespace

// Browse opens the class library's folder picker, titled with text 29, on the folder the box
// holds: a bare name typed into the picker is found in that folder, and the picked path, which
// holds the current folder, is kept as it is.
TEST(InstallFolderPage, BrowseOpensThePickerOnTheCurrentFolder)
{
    UiStrings::selectLanguage(kUiLanguageEnglish);
    const std::wstring current = L"C:\\z7_browse_current";
    CreateDirectoryW(current.c_str(), nullptr);
    CreateDirectoryW((current + L"\\inside").c_str(), nullptr);
    InstallFolderDlg page(false, L"C:\\elsewhere", 0, 0, IDD_SETUP_FOLDER);
    int phase = 0;
    int ticks = 0;
    bool pickerSeen = false;
    std::wstring shown;
    ModalScript script([&] {
        HWND window = findDialogWithItem(IDC_SETUP_BROWSE);
        // A picker that never shows, or never takes the name, ends the run instead of hanging it.
        if (++ticks > 100) {
            for (HWND w = GetActiveWindow(); w; w = GetActiveWindow() == w ? nullptr : GetActiveWindow())
                PostMessageW(w, WM_CLOSE, 0, 0);
            if (window)
                PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
            return ticks > 110;
        }
        if (phase == 0) {
            if (!window)
                return false;
            SetDlgItemTextW(window, IDC_SETUP_FOLDER_BOX, current.c_str());
            PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_SETUP_BROWSE, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(window, IDC_SETUP_BROWSE)));
            phase = 1;
            return false;
        }
        if (phase == 1) {
            PickerSearch search{UiStrings::text(29)};
            EnumThreadWindows(GetCurrentThreadId(), &findPickerWindow, reinterpret_cast<LPARAM>(&search));
            if (!search.found)
                return false;
            pickerSeen = true;
            HWND ok = nullptr;
            EnumChildWindows(search.found, &findOkButton, reinterpret_cast<LPARAM>(&ok));
            SetDlgItemTextW(search.found, 1152, L"inside"); // the picker's name box
            SendMessageW(ok, BM_CLICK, 0, 0);
            phase = 2;
            return false;
        }
        // The picker has closed and Browse has filled the box.
        PickerSearch search{UiStrings::text(29)};
        EnumThreadWindows(GetCurrentThreadId(), &findPickerWindow, reinterpret_cast<LPARAM>(&search));
        if (!window || search.found || ++phase < 5)
            return false;
        wchar_t text[512] = {};
        GetDlgItemTextW(window, IDC_SETUP_FOLDER_BOX, text, 512);
        shown = text;
        PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
        return true;
    }, 100);
    page.DoModal();
    RemoveDirectoryW((current + L"\\inside").c_str());
    RemoveDirectoryW(current.c_str());
    EXPECT_TRUE(pickerSeen);
    const std::wstring picked = current + L"\\inside";
    EXPECT_EQ(0, lstrcmpiW(picked.c_str(), shown.c_str())) << std::string(shown.begin(), shown.end());
    EXPECT_EQ(0, lstrcmpiW(picked.c_str(), page.folder.c_str()));
}

namespace {

class ObservedLanguageSelector : public LanguageSelectorDlg {
public:
    ObservedLanguageSelector() : LanguageSelectorDlg(nullptr) {}
    HWND helperWindowAtInit = nullptr;
    uint64_t helperTicketAtInit = 0;

protected:
    BOOL OnInitDialog() override
    {
        // Only WM_CREATE comes before this: what is bound now was bound there.
        helperWindowAtInit = helper().window();
        helperTicketAtInit = helper().ticket();
        return LanguageSelectorDlg::OnInitDialog();
    }
};

} // namespace

// The language selector binds its window helper to its window with a runner ticket at WM_CREATE
// and unbinds it with the window; like the pages, it shows the program's one shared small icon
// however often it is shown.
TEST(LanguageSelectorPage, HelperBoundFromCreationAndOneSharedSmallIcon)
{
    // The selector applies the language it preselects: both are put back however the test ends.
    struct Restore {
        OemEdition edition = currentEdition;
        int language = UiLanguage::index();
        ~Restore()
        {
            currentEdition = edition;
            UiStrings::selectLanguage(language);
        }
    } restore;
    currentEdition.setEdition(22, 7); // offers three languages, none read right to left
    std::vector<HICON> icons;
    for (int run = 0; run < 2; ++run) {
        ObservedLanguageSelector selector;
        HWND shown = nullptr;
        HICON icon = nullptr;
        ModalScript script([&] {
            shown = findDialogWithItem(IDC_SETUP_LANGUAGE_LIST);
            if (!shown)
                return false;
            icon = reinterpret_cast<HICON>(SendMessageW(shown, WM_GETICON, ICON_SMALL, 0));
            PostMessageW(shown, WM_COMMAND, IDCANCEL, 0);
            return true;
        });
        EXPECT_EQ(IDCANCEL, selector.DoModal());
        ASSERT_NE(nullptr, shown);
        EXPECT_EQ(shown, selector.helperWindowAtInit);
        EXPECT_NE(0u, selector.helperTicketAtInit);
        EXPECT_EQ(nullptr, selector.helper().window());
        EXPECT_EQ(0u, selector.helper().ticket());
        icons.push_back(icon);
    }
    expectOneSharedIcon(icons);
}
