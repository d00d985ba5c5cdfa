// The Windows Installer driver's handler: progress parsing and arithmetic, the answers of each
// message type, the error boxes, the property string and the results that count as success.
#include "setup/engine/msi_installer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Quelt;

namespace {

// Records every listener call as one line.
class RecordingMsiListener : public MsiExternalUIListener {
public:
    // The calls are kept in the order they arrive, so the tests compare sequence as well as
    // content.
    std::vector<std::string> calls;

    void onMsiRemoveForReinstall() override { calls.push_back("remove"); }
    void onMsiInstall() override { calls.push_back("install"); }
    void onMsiProgressReset(int low, int high) override
    {
        calls.push_back("reset " + std::to_string(low) + " " + std::to_string(high));
    }
    void onMsiActionDataTicks(int ticks) override { calls.push_back("ticks " + std::to_string(ticks)); }
    void onMsiActionData() override { calls.push_back("data"); }
    void onMsiProgress(int ticks) override { calls.push_back("progress " + std::to_string(ticks)); }
    void onMsiReserved(int) override { calls.push_back("reserved"); }
    void onMsiActionText(const wchar_t*) override { calls.push_back("text"); }
};

// This is the Windows Installer progress message type. The message type sits in the top byte of
// the value, and the lower bits carry box styles.
constexpr UINT kProgress = 0x0A000000;

// Boxes and beeps are answered here instead of on a screen.
struct BoxRecord {
    std::wstring text;
    std::wstring caption;
    UINT style;
    WORD language;
};
// These globals are shared by the two hooks below; SetUp empties them for each test, and boxAnswer
// is the choice that every recorded box returns.
std::vector<BoxRecord> boxes;
std::vector<UINT> beeps;
int boxAnswer = IDOK;

int WINAPI recordBox(HWND, LPCWSTR text, LPCWSTR caption, UINT style, WORD language)
{
    boxes.push_back({text, caption, style, language});
    return boxAnswer;
}

BOOL WINAPI recordBeep(UINT type)
{
    beeps.push_back(type);
    return TRUE;
}

class MsiHandlerTest : public ::testing::Test {
protected:
    // The box and beep hooks are swapped for the recorders before the installer exists, and the
    // previous pair is saved so TearDown can put it back.
    void SetUp() override
    {
        saved_ = msiMessageBoxApi();
        msiMessageBoxApi() = {&recordBox, &recordBeep};
        boxes.clear();
        beeps.clear();
        installer_.reset(new MsiInstaller(OemEdition(kEditionOemCode, kEditionProductType)));
        installer_->setListener(&listener_);
    }
    void TearDown() override
    {
        // The installer is destroyed before the hooks are restored, so nothing it does while being
        // destroyed can reach a real box.
        installer_.reset();
        msiMessageBoxApi() = saved_;
    }

    // The static handler receives the installer as its context pointer, the same way Windows
    // Installer passes the context to an external UI handler.
    int send(UINT type, const wchar_t* text) { return MsiInstaller::msiExternalUiHandler(installer_.get(), type, text); }
    // Every progress message with text and a context is answered 1, even a malformed one, as the
    // malformed-message test also expects.
    void progress(const wchar_t* text) { EXPECT_EQ(1, send(kProgress, text)) << text; }

    MsiMessageBoxApi saved_{};
    RecordingMsiListener listener_;
    std::unique_ptr<MsiInstaller> installer_;
};

} // namespace

// Field 4 set to 1 marks a script phase, and that reset is reported with a high of 0. The
// following reset is then reported with its full 5000, and the script flag is cleared.
TEST_F(MsiHandlerTest, ScriptPhaseResetGivesTheNextPhaseItsTotal)
{
    progress(L"1: 0 2: 1000 3: 0 4: 1 ");
    progress(L"1: 0 2: 5000 3: 0 4: 0 ");
    EXPECT_EQ((std::vector<std::string>{"reset 0 0", "reset 0 5000"}), listener_.calls);
    EXPECT_EQ(5000, installer_->totalTicks());
    EXPECT_FALSE(installer_->scriptPhase());
}

// Field 3 set to 1 runs the phase backward. The reset reports its total of 300, action info sends
// its 7 ticks as -7, and a report of 25 becomes -25. Action data then steps.
TEST_F(MsiHandlerTest, BackwardPhaseReportsItsTotalAndNegativeTicks)
{
    progress(L"1: 0 2: 300 3: 1 4: 0");
    progress(L"1: 1 2: 7 3: 1");
    progress(L"1: 2 2: 25");
    EXPECT_EQ(1, send(0x09000000, L"action data"));
    EXPECT_EQ((std::vector<std::string>{"reset 0 300", "ticks -7", "progress -25", "data"}), listener_.calls);
    EXPECT_FALSE(installer_->forward());
}

// Action info whose flag is 0 turns off action-data stepping, so the first action data message
// raises nothing; a flag of 1 turns it back on. In this forward phase without a prior script
// phase, the reset is reported as "reset 0 0".
TEST_F(MsiHandlerTest, ActionInfoSwitchesActionDataSteppingOnAndOff)
{
    progress(L"1: 0 2: 100 3: 0 4: 0");
    progress(L"1: 1 2: 3 3: 0");
    EXPECT_FALSE(installer_->actionDataEnabled());
    send(0x09000000, L"x");
    progress(L"1: 1 2: 4 3: 1");
    EXPECT_TRUE(installer_->actionDataEnabled());
    send(0x09000000, L"x");
    EXPECT_EQ((std::vector<std::string>{"reset 0 0", "ticks 4", "data"}), listener_.calls);
}

// Messages that must change nothing: each is sent after a good reset, and the fields and the
// listener's record must stay as the reset left them.
TEST_F(MsiHandlerTest, MalformedProgressMessagesAreIgnored)
{
    const wchar_t* const hostile[] = {
        L"",                          // empty
        L"1: x 2: 5",                 // type is a letter
        L"1: 12 2: 5",                // type of two digits
        L"1:2 2: 5",                  // no blank after the colon
        L"2: 5 1: 2",                 // fields out of order
        L"1: 2",                      // report without its ticks
        L"1: 2 ",                     // the same with the trailing blank
        L"1: 2 2: ",                  // ticks field without a value
        L"1: 1 2: 5",                 // action info without its flag
        L"1: 1 2: 5 3:",              // flag group cut short
        L"1: 0 2: 10 3: 0",           // reset without its script flag
        L"1: 0 2: 10 4: 0 3: 0",      // fields swapped
        L"1: 0 2: 10 3: 0 5: 0",      // unknown field
        L"1: 3",                      // extend without its ticks
        L"1",                         // a digit only
        L"1:",                        // cut inside the first group
    };
    // A good reset with a trailing blank sets field 2 and the total to 777; each hostile text must
    // leave both values unchanged.
    progress(L"1: 0 2: 777 3: 0 4: 0 ");
    listener_.calls.clear();
    for (const wchar_t* text : hostile) {
        progress(text);
        EXPECT_EQ(0, installer_->progressField(1)) << text;
        EXPECT_EQ(777, installer_->progressField(2)) << text;
        EXPECT_EQ(777, installer_->totalTicks()) << text;
    }
    EXPECT_TRUE(listener_.calls.empty());
    // Called directly, the parser refuses an incomplete report and a null text.
    EXPECT_FALSE(installer_->parseProgressFields(L"1: 2"));
    EXPECT_FALSE(installer_->parseProgressFields(nullptr));
}

// Until the first reset, reports, action info, extend messages and action data are all dropped,
// and the total stays 0.
TEST_F(MsiHandlerTest, NoSubMessageCountsBeforeTheFirstReset)
{
    progress(L"1: 2 2: 25");
    progress(L"1: 1 2: 5 3: 1");
    progress(L"1: 3 2: 400");
    send(0x09000000, L"data");
    EXPECT_TRUE(listener_.calls.empty());
    EXPECT_EQ(0, installer_->totalTicks());
    progress(L"1: 0 2: 100 3: 0 4: 0");
    progress(L"1: 2 2: 25");
    EXPECT_EQ((std::vector<std::string>{"reset 0 0", "progress 25"}), listener_.calls);
}

// A total of 0 suppresses every later report.
TEST_F(MsiHandlerTest, ReportWithoutTotalRaisesNothing)
{
    progress(L"1: 0 2: 0 3: 0 4: 0");
    progress(L"1: 2 2: 25");
    EXPECT_EQ((std::vector<std::string>{"reset 0 0"}), listener_.calls);
}

TEST_F(MsiHandlerTest, ExtremeValuesStayInRange)
{
    // A total of 99999999999 does not fit in an int and is clamped to INT_MAX.
    progress(L"1: 0 2: 99999999999 3: 1 4: 0");
    EXPECT_EQ(INT_MAX, installer_->totalTicks());
    // In a backward phase the report's ticks are negated, and -(-2147483648) would overflow; the
    // handler reports 2147483647 instead.
    progress(L"1: 2 2: -2147483648");
    EXPECT_EQ((std::vector<std::string>{"reset 0 2147483647", "progress 2147483647"}), listener_.calls);
}

TEST_F(MsiHandlerTest, EveryOperationStartsFromTheInitialState)
{
    progress(L"1: 0 2: 50 3: 1 4: 1");
    progress(L"1: 1 2: 5 3: 0");
    // After the reset the state is back to its start: the total is 0, the direction is forward, no
    // script phase is active, and action data is enabled. Reports are also dropped again until a
    // new reset arrives.
    installer_->resetProgressState();
    EXPECT_EQ(0, installer_->totalTicks());
    EXPECT_TRUE(installer_->forward());
    EXPECT_FALSE(installer_->scriptPhase());
    EXPECT_TRUE(installer_->actionDataEnabled());
    listener_.calls.clear();
    progress(L"1: 2 2: 5");
    EXPECT_TRUE(listener_.calls.empty());
}

// By the external UI handler's rules, 1 means the message was handled and 0 leaves it to Windows
// Installer. A null text or a null context gets 0, with no box and no listener call.
TEST_F(MsiHandlerTest, AnswersByMessageType)
{
    struct Case {
        UINT type;
        int answer;
    } const cases[] = {
        {0x03000000, 1}, {0x04000000, 1}, {0x05000000, 0}, {0x06000000, 0}, {0x07000000, 1},
        {0x08000000, 1}, {0x0B000000, 1}, {0x0C000000, 1}, {0x0D000000, 1}, {0x0E000000, 1},
        {0x0F000000, 0}, {0x20000000, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.answer, send(c.type, L"text")) << std::hex << c.type;
    EXPECT_EQ(0, MsiInstaller::msiExternalUiHandler(installer_.get(), kProgress, nullptr));
    EXPECT_EQ(0, MsiInstaller::msiExternalUiHandler(nullptr, kProgress, L"1: 0 2: 1 3: 0 4: 0"));
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(listener_.calls.empty());
}

TEST_F(MsiHandlerTest, ErrorBeepsAndShowsABoxInTheMessageLanguage)
{
    // Common data of subtype 0 sets the language that later boxes use, here 1031.
    send(0x0B000000, L"1: 0 2: 1031 ");
    EXPECT_EQ(1031, installer_->messageLanguage());
    boxAnswer = IDRETRY;
    // An error beeps with its icon style, shows its text under the caption "Error" with only the
    // style bits, and returns the user's choice to the installer.
    EXPECT_EQ(IDRETRY, send(0x01000000 | MB_ICONSTOP | MB_RETRYCANCEL, L"disk error"));
    // boxAnswer is a global, so it is restored before the assertions below can end the test.
    boxAnswer = IDOK;
    ASSERT_EQ(1u, beeps.size());
    EXPECT_EQ(0x10u, beeps[0]);
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(L"Error", boxes[0].caption);
    EXPECT_EQ(L"disk error", boxes[0].text);
    EXPECT_EQ(static_cast<UINT>(MB_ICONSTOP | MB_RETRYCANCEL), boxes[0].style);
    EXPECT_EQ(1031, boxes[0].language);
}

TEST_F(MsiHandlerTest, FatalAndWarningBoxesHaveTheirCaptions)
{
    // A fatal message gets the caption "FatalError" and a warning gets "Warning", and neither one
    // beeps.
    send(0x00000000 | MB_OK, L"fatal");
    send(0x02000000 | MB_ICONWARNING, L"warn");
    ASSERT_EQ(2u, boxes.size());
    EXPECT_EQ(L"FatalError", boxes[0].caption);
    EXPECT_EQ(L"Warning", boxes[1].caption);
    EXPECT_EQ(static_cast<UINT>(MB_ICONWARNING), boxes[1].style);
    EXPECT_TRUE(beeps.empty());
}

TEST_F(MsiHandlerTest, CommonDataOfOtherTypesKeepsTheLanguage)
{
    // Only subtype 0 changes the language: the other subtypes, an empty text and a cut-off text
    // all leave 1036.
    send(0x0B000000, L"1: 0 2: 1036 ");
    send(0x0B000000, L"1: 1 2: 9999 ");
    send(0x0B000000, L"1: 2 2: 42 ");
    send(0x0B000000, L"");
    send(0x0B000000, L"1:");
    EXPECT_EQ(1036, installer_->messageLanguage());
}

TEST(MsiCommandLine, PropertyStringOfAnInstallation)
{
    // The variable is cleared first, so EXCLUDE_VNCVIEWER is not appended and the exact string
    // below holds.
    SetEnvironmentVariableW(kExcludeViewerVariable, nullptr);
    std::wstring line;
    ASSERT_TRUE(MsiInstaller::buildCommandLine(L"C:\\Program Files\\Vyx", true, L"C:\\Program Files\\Vyx\\Install\\Install.log", line));
    EXPECT_EQ(L"TARGETDIR=\"C:\\Program Files\\Vyx\" ARPSYSTEMCOMPONENT=1 UILevel=2 MsiLogging=v "
              L"MsiLogFileLocation=\"C:\\Program Files\\Vyx\\Install\\Install.log\" REBOOT=\"ReallySuppress\"",
              line);
    // With false, ARPSYSTEMCOMPONENT=1 is left out but its separating blank stays, which gives the
    // two blanks that the find below expects.
    ASSERT_TRUE(MsiInstaller::buildCommandLine(L"C:\\V", false, L"C:\\V\\Install\\Install.log", line));
    EXPECT_NE(std::wstring::npos, line.find(L"TARGETDIR=\"C:\\V\"  UILevel=2"));
    EXPECT_EQ(L"C:\\V\\Install\\Install.log", MsiInstaller::logPathOf(L"C:\\V"));
}

TEST(MsiCommandLine, VncViewerIsLeftOutOnlyForExactlyTrue)
{
    struct Case {
        const wchar_t* value;
        bool excluded;
    } const cases[] = {
        {L"True", true}, {L"true", false}, {L"True ", false}, {L"TRUE", false}, {L"Tru", false}, {nullptr, false},
    };
    for (const Case& c : cases) {
        SetEnvironmentVariableW(kExcludeViewerVariable, c.value);
        std::wstring line;
        ASSERT_TRUE(MsiInstaller::buildCommandLine(L"C:\\V", true, L"C:\\V\\l.log", line));
        const std::wstring tail = L" EXCLUDE_VNCVIEWER=1";
        // The text counts only when the line ends with this exact tail.
        const bool hasTail = line.size() > tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
        EXPECT_EQ(c.excluded, hasTail) << (c.value ? std::string(c.value, c.value + wcslen(c.value)) : "(unset)");
    }
    // The variable is cleared again so later tests do not inherit the last row's value.
    SetEnvironmentVariableW(kExcludeViewerVariable, nullptr);
}

// A quote in the folder would end the TARGETDIR value and let the rest of the folder name set
// properties of its own.
TEST(MsiCommandLine, QuotesInTheFolderAreRefused)
{
    std::wstring line;
    EXPECT_FALSE(MsiInstaller::buildCommandLine(L"C:\\V\" INSTALLLEVEL=1 X=\"", true, L"C:\\V\\l.log", line));
    // A quote in the log path is refused in the same way as one in the folder.
    EXPECT_FALSE(MsiInstaller::buildCommandLine(L"C:\\V", true, L"C:\\\"V\\l.log", line));
    MsiInstaller installer(OemEdition(kEditionOemCode, kEditionProductType));
    // When a path contains a quote, the installer returns ERROR_INVALID_PARAMETER.
    EXPECT_EQ(static_cast<UINT>(ERROR_INVALID_PARAMETER),
              installer.installMsiPackage(L"C:\\work", L"C:\\V\" X=\"1", L"VYX", L"iTEV", true));
}

// 3010 and 1641 are the Windows results for a reboot that is required or already started, and both
// count as success with a reboot. 3011 counts as neither.
TEST(MsiResults, RestartResultsAreSuccessWithAReboot)
{
    struct Case {
        UINT result;
        bool success;
        bool reboot;
    } const cases[] = {
        {0, true, false}, {3010, true, true}, {1641, true, true}, {1603, false, false}, {1620, false, false},
        {1602, false, false}, {3011, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.success, msiResultSucceeded(c.result)) << c.result;
        EXPECT_EQ(c.reboot, msiResultNeedsReboot(c.result)) << c.result;
    }
}
