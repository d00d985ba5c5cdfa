// The deleted-object watch and the child-process runner under it, end to end: the scenario
// program (programs/deleted_watch_scenarios.cpp) touches deleted objects, crashes and exits in
// every place a run has; its runs must fail exactly what did that, by name, run everything else,
// stop where nothing can run, and merge one report of it all.
#include <gtest/gtest.h>

#include <windows.h>

#include <expat.h>

#include <cstddef>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "tests/common/program_run.h"

namespace
{
// The scenarios' Probe: a table pointer, then `value` and `written`.
const unsigned kProbeSize = 12;
const unsigned kValueOffset = 4;
const unsigned kWrittenOffset = 8;

const wchar_t kScenarios[] = L"deleted_watch_scenarios.exe";

std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The report of the test that starts at its RUN line, up to the next test's start.
std::string SectionOf(const std::string& output, const std::string& test)
{
    const std::size_t start = output.find("[ RUN      ] " + test + "\n");
    if (start == std::string::npos)
        return std::string();
    const std::size_t end = output.find("[ RUN      ]", start + 1);
    return output.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string ReportPath()
{
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    char path[MAX_PATH * 2] = {};
    ::WideCharToMultiByte(CP_ACP, 0, temp, -1, path, sizeof(path), nullptr, nullptr);
    return std::string(path) + "z7-watch-scenarios-" + std::to_string(::GetCurrentProcessId()) + ".xml";
}

std::wstring Wide(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

// The merged report, read by a real XML parser.
struct ReportCase
{
    std::string suite;
    std::string name;
    std::string result;
    int failures = 0;
    int skipped = 0;
    std::string text;
};

struct Report
{
    bool wellFormed = false;
    std::string error;
    std::map<std::string, std::string> totals;                          // <testsuites> attributes
    std::map<std::string, std::map<std::string, std::string>> suites;  // by name
    std::vector<ReportCase> cases;
    std::string openSuite;

    const ReportCase* Find(const std::string& suite, const std::string& name) const
    {
        for (const ReportCase& c : cases)
            if (c.suite == suite && c.name == name)
                return &c;
        return nullptr;
    }
};

std::string Narrow(const XML_Char* text)
{
    std::string out;
    for (; text && *text; ++text)
        out += static_cast<char>(*text);
    return out;
}

void XMLCALL OnStart(void* data, const XML_Char* element, const XML_Char** attributes)
{
    Report& report = *static_cast<Report*>(data);
    std::map<std::string, std::string> values;
    for (const XML_Char** a = attributes; *a; a += 2)
        values[Narrow(a[0])] = Narrow(a[1]);
    const std::string name = Narrow(element);
    if (name == "testsuites") {
        report.totals = values;
    } else if (name == "testsuite") {
        report.openSuite = values["name"];
        report.suites[report.openSuite] = values;
    } else if (name == "testcase") {
        ReportCase c;
        c.suite = report.openSuite;
        c.name = values["name"];
        c.result = values["result"];
        report.cases.push_back(c);
    } else if (name == "failure" && !report.cases.empty()) {
        ++report.cases.back().failures;
    } else if (name == "skipped" && !report.cases.empty()) {
        ++report.cases.back().skipped;
    }
}

void XMLCALL OnEnd(void*, const XML_Char*) {}

void XMLCALL OnText(void* data, const XML_Char* text, int length)
{
    Report& report = *static_cast<Report*>(data);
    if (!report.cases.empty())
        report.cases.back().text += Narrow(std::wstring(text, static_cast<std::size_t>(length)).c_str());
}

Report ReadReport(const std::string& path)
{
    Report report;
    std::string content;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        for (std::size_t read; (read = std::fread(buffer, 1, sizeof(buffer), file)) != 0;)
            content.append(buffer, read);
        std::fclose(file);
    }
    if (content.empty()) {
        report.error = "no report at " + path;
        return report;
    }
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetUserData(parser, &report);
    XML_SetElementHandler(parser, &OnStart, &OnEnd);
    XML_SetCharacterDataHandler(parser, &OnText);
    report.wellFormed = XML_Parse(parser, content.data(), static_cast<int>(content.size()), 1) == XML_STATUS_OK;
    if (!report.wellFormed)
        report.error = "line " + std::to_string(XML_GetCurrentLineNumber(parser)) + ": " +
                       Narrow(XML_ErrorString(XML_GetErrorCode(parser)));
    XML_ParserFree(parser);
    return report;
}

struct Touch
{
    const char* test;
    unsigned offset;
    const char* access;
    const char* function;   // where the report places the instruction, or a caller
};

const Touch kTouches[] = {
    {"Touches.ReadsAField", kValueOffset, "was read", "watch_probe::ReadAfterDelete("},
    {"Touches.WritesAField", kWrittenOffset, "was written", "watch_probe::WriteAfterDelete("},
    // The virtual call reads the table pointer at the object's start.
    {"Touches.CallsAVirtual", 0, "was read", "watch_probe::CallAfterDelete("},
};

// One test's report of a touch: object, offset, access, the instruction's function, callers.
void ExpectTouchReported(const std::string& output, const Touch& touch, bool instructionInFunction)
{
    SCOPED_TRACE(touch.test);
    const std::string section = SectionOf(output, touch.test);
    ASSERT_FALSE(section.empty()) << "the test never ran";
    EXPECT_TRUE(Has(section, std::string("[  FAILED  ] ") + touch.test));
    char object[96];
    std::snprintf(object, sizeof(object), "a deleted watch_probe::Probe (%u bytes at 0x", kProbeSize);
    EXPECT_TRUE(Has(section, object)) << "the object is not named";
    char offset[64];
    std::snprintf(offset, sizeof(offset), "%s at offset +0x%x", touch.access, touch.offset);
    EXPECT_TRUE(Has(section, offset)) << "the access is not told";
    const std::size_t place = section.find("by the instruction at deleted_watch_scenarios.exe+0x");
    if (instructionInFunction) {
        ASSERT_NE(std::string::npos, place) << "the place is not told";
        EXPECT_TRUE(Has(section.substr(place, section.find('\n', place) - place), touch.function))
            << "the touching function is not named";
    } else {
        EXPECT_TRUE(Has(section, "by the instruction at ")) << "the place is not told";
        EXPECT_TRUE(Has(section, std::string("called from deleted_watch_scenarios.exe+0x")));
        EXPECT_TRUE(Has(section, touch.function)) << "the touching function is not among the callers";
    }
    EXPECT_TRUE(Has(section, "called from ")) << "no caller is named";
    EXPECT_TRUE(Has(section, "  seen as ")) << "the road is not told";
    EXPECT_FALSE(Has(section, "went on")) << "the code ran on after the touch";
}

// Every touch is caught and named on the road the machine gives (an access violation natively, an
// address-less exception under emulation), and on the decoding road on any machine; the raised
// access violation proves the address road on any machine.
TEST(DeletedObjectWatch, ATouchFailsItsTestWithTheObjectAndThePlaceAndTheTestsAfterItRun)
{
    const std::string reportPath = ReportPath();
    const struct
    {
        const char* road;
        const wchar_t* decode;
        const wchar_t* filter;
    } roads[] = {
        {"as the machine raises it", L"", L"Touches.*"},
        {"decoded from the instruction", L"1", L"Touches.*-Touches.ReportedAsAnAccessViolation"},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        ::DeleteFileA(reportPath.c_str());
        const ProgramRun run = RunProgramBesideThisOne(
            kScenarios, std::wstring(L"--gtest_color=no \"--gtest_filter=") + road.filter + L"\" \"--gtest_output=xml:" +
                            Wide(reportPath) + L"\"",
            {{L"Z7_DELETED_WATCH_DECODE", road.decode}, {L"Z7_SCENARIO", L""}});
        SCOPED_TRACE(run.output);
        ASSERT_TRUE(run.started);
        EXPECT_NE(0u, run.exitCode) << "a run with failed tests answered success";
        for (const Touch& touch : kTouches) {
            ExpectTouchReported(run.output, touch, true);
            if (road.decode[0]) {
                EXPECT_TRUE(Has(SectionOf(run.output, touch.test), "the address was decoded from the instruction"));
            }
        }
        // The tests between and after the touches ran, each once, and every touching test once.
        EXPECT_EQ(1u, Count(run.output, "[       OK ] Touches.PassesBetween"));
        EXPECT_EQ(1u, Count(run.output, "[       OK ] Touches.RunsLast"));
        for (const Touch& touch : kTouches)
            EXPECT_EQ(1u, Count(run.output, std::string("[ RUN      ] ") + touch.test + "\n"));

        const bool raised = !road.decode[0];
        if (raised) {
            const Touch viaViolation = {"Touches.ReportedAsAnAccessViolation", kValueOffset, "was read",
                                        "watch_probe::RaiseAccessViolationReading("};
            ExpectTouchReported(run.output, viaViolation, false);
            EXPECT_TRUE(Has(SectionOf(run.output, viaViolation.test), "seen as an access violation at 0x"));
        }

        const Report report = ReadReport(reportPath);
        ASSERT_TRUE(report.wellFormed) << report.error;
        const std::size_t touching = raised ? 4 : 3;
        EXPECT_EQ(std::to_string(touching + 2), report.totals.at("tests"));
        EXPECT_EQ(std::to_string(touching), report.totals.at("failures"));
        ASSERT_EQ(touching + 2, report.cases.size());
        for (const Touch& touch : kTouches) {
            const std::string name = std::string(touch.test).substr(sizeof("Touches.") - 1);
            const ReportCase* c = report.Find("Touches", name);
            ASSERT_NE(nullptr, c) << name;
            EXPECT_EQ(1, c->failures) << name;
            EXPECT_TRUE(Has(c->text, "touched after its deletion: a deleted watch_probe::Probe")) << name;
        }
        ASSERT_NE(nullptr, report.Find("Touches", "RunsLast"));
        EXPECT_EQ(0, report.Find("Touches", "RunsLast")->failures);
        EXPECT_EQ("completed", report.Find("Touches", "RunsLast")->result);
    }
    ::DeleteFileA(reportPath.c_str());
}

// A suite whose set-up touched a deleted object fails by name and its tests are left out; a test
// that crashes or ends its process with exit code 0 fails by name; everything after each runs; and
// the merged report counts each.
TEST(DeletedObjectWatch, ATouchInASuitesSetUpACrashAndAnEarlyExitFailByNameAndTheRestRun)
{
    const std::string reportPath = ReportPath();
    ::DeleteFileA(reportPath.c_str());
    const ProgramRun run = RunProgramBesideThisOne(
        kScenarios,
        L"--gtest_color=no --gtest_filter=SuiteSetUpTouch.*:AfterSuiteSetUp.*:Crashes.*:Exits.* "
        L"\"--gtest_output=xml:" + Wide(reportPath) + L"\"",
        {{L"Z7_DELETED_WATCH_DECODE", L""}, {L"Z7_SCENARIO", L""}});
    SCOPED_TRACE(run.output);
    ASSERT_TRUE(run.started);
    EXPECT_NE(0u, run.exitCode);

    EXPECT_EQ(1u, Count(run.output, "[  FAILED  ] SetUpTestSuite of SuiteSetUpTouch: touched a deleted object"));
    char offset[64];
    std::snprintf(offset, sizeof(offset), "was read at offset +0x%x", kValueOffset);
    EXPECT_TRUE(Has(run.output, offset)) << "the suite's touch is not described";
    EXPECT_EQ(0u, Count(run.output, "[ RUN      ] SuiteSetUpTouch.NeverRuns"));
    EXPECT_EQ(1u, Count(run.output, "[       OK ] AfterSuiteSetUp.Runs"));

    const std::string crash = SectionOf(run.output, "Crashes.WritesThroughABadPointer");
    EXPECT_TRUE(Has(crash, "crashed: exception 0x")) << crash;
    EXPECT_TRUE(Has(crash, "Crashes_WritesThroughABadPointer_Test::TestBody()")) << "the place is not told";
    EXPECT_EQ(1u, Count(run.output, "[  FAILED  ] Crashes.WritesThroughABadPointer"));
    EXPECT_FALSE(Has(crash, "the write went on"));
    EXPECT_EQ(1u, Count(run.output, "[       OK ] Crashes.RunsAfter"));

    EXPECT_EQ(1u, Count(run.output, "[  FAILED  ] Exits.WithCodeZero: its process ended (exit code 0) before its tests did"));
    EXPECT_EQ(1u, Count(run.output, "[       OK ] Exits.RunsAfter"));

    const Report report = ReadReport(reportPath);
    ASSERT_TRUE(report.wellFormed) << report.error;
    // Six tests and the suite's set-up; the set-up, the crash and the exit failed.
    EXPECT_EQ("7", report.totals.at("tests"));
    EXPECT_EQ("3", report.totals.at("failures"));
    const ReportCase* neverRuns = report.Find("SuiteSetUpTouch", "NeverRuns");
    ASSERT_NE(nullptr, neverRuns);
    EXPECT_EQ("skipped", neverRuns->result);
    EXPECT_TRUE(Has(neverRuns->text, "SetUpTestSuite of SuiteSetUpTouch ended its process"));
    const ReportCase* setUp = report.Find("NonTestSuiteFailure", "SetUpTestSuite of SuiteSetUpTouch");
    ASSERT_NE(nullptr, setUp);
    EXPECT_TRUE(Has(setUp->text, "touched after its deletion"));
    const ReportCase* crashed = report.Find("Crashes", "WritesThroughABadPointer");
    ASSERT_NE(nullptr, crashed);
    EXPECT_EQ(1, crashed->failures);
    EXPECT_TRUE(Has(crashed->text, "crashed: exception 0x"));
    const ReportCase* exited = report.Find("Exits", "WithCodeZero");
    ASSERT_NE(nullptr, exited);
    EXPECT_EQ(1, exited->failures);
    EXPECT_TRUE(Has(exited->text, "exit code 0"));
    const ReportCase* after = report.Find("Exits", "RunsAfter");
    ASSERT_NE(nullptr, after);
    EXPECT_EQ(0, after->failures);
    ::DeleteFileA(reportPath.c_str());
}

// A skip in a suite's set-up is a skip: the run passes. A failure there fails the run, and the
// runner's own summary names it, whatever each child printed.
TEST(DeletedObjectWatch, ASkipOutsideATestPassesAndAFailureThereIsNamed)
{
    const ProgramRun skipped = RunProgramBesideThisOne(
        kScenarios, L"--gtest_color=no --gtest_filter=SuiteSetUpSkip.*:AfterSuiteSetUp.*",
        {{L"Z7_DELETED_WATCH_DECODE", L""}, {L"Z7_SCENARIO", L""}});
    ASSERT_TRUE(skipped.started);
    EXPECT_EQ(0u, skipped.exitCode) << skipped.output;
    EXPECT_EQ(0u, Count(skipped.output, "FAILED")) << skipped.output;
    EXPECT_EQ(1u, Count(skipped.output, "[       OK ] AfterSuiteSetUp.Runs")) << skipped.output;

    const ProgramRun failed = RunProgramBesideThisOne(
        kScenarios, L"--gtest_color=no --gtest_filter=SuiteSetUpFails.*:AfterSuiteSetUp.*",
        {{L"Z7_DELETED_WATCH_DECODE", L""}, {L"Z7_SCENARIO", L""}});
    ASSERT_TRUE(failed.started);
    EXPECT_NE(0u, failed.exitCode) << failed.output;
    EXPECT_EQ(1u, Count(failed.output, "[test runner]   FAILED outside a test: SetUpTestSuite of SuiteSetUpFails"))
        << failed.output;
}

// Where nothing can run, the run stops after the one process, failing the place by name, instead
// of starting a new process for the same tests again and again.
TEST(DeletedObjectWatch, ATouchBeforeAnyTestStopsTheRunNamingWhere)
{
    const struct
    {
        const wchar_t* scenario;
        const char* failed;
        const char* stops;
    } places[] = {
        {L"environment-touch", "[  FAILED  ] an environment's SetUp: touched a deleted object",
         "[test runner] 0 of 1 test(s) ran, in 1 process(es)"},
        {L"static-touch", "[test runner] during static set-up, before the tests started:", nullptr},
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.failed);
        const ProgramRun run = RunProgramBesideThisOne(kScenarios, L"--gtest_color=no --gtest_filter=Touches.RunsLast",
                                                       {{L"Z7_DELETED_WATCH_DECODE", L""}, {L"Z7_SCENARIO", place.scenario}});
        SCOPED_TRACE(run.output);
        ASSERT_TRUE(run.started);
        EXPECT_NE(0u, run.exitCode);
        EXPECT_EQ(1u, Count(run.output, place.failed));
        EXPECT_TRUE(Has(run.output, "a deleted watch_probe::Probe")) << "the touch is not described";
        EXPECT_EQ(0u, Count(run.output, "[ RUN      ]"));
        if (place.stops) {
            EXPECT_EQ(1u, Count(run.output, place.stops));
        }
    }
}

// The watch reads its list of objects while another thread changes it: access violations that touch
// no deleted object, raised while the list grows and moves, go on to the handler after the watch's,
// on the road the machine gives and on the decoding road, with no touch reported and no crash.
TEST(DeletedObjectWatch, ViolationsThatTouchNothingGoOnWhileAnotherThreadChangesTheList)
{
    for (const wchar_t* decode : {L"", L"1"}) {
        SCOPED_TRACE(decode[0] ? "decoded from the instruction" : "as the machine raises it");
        const ProgramRun run = RunProgramBesideThisOne(kScenarios, L"--gtest_color=no --gtest_filter=Concurrent.*",
                                                       {{L"Z7_DELETED_WATCH_DECODE", decode}, {L"Z7_SCENARIO", L""}});
        SCOPED_TRACE(run.output);
        ASSERT_TRUE(run.started);
        EXPECT_EQ(0u, run.exitCode);
        EXPECT_EQ(1u, Count(run.output, "[       OK ] Concurrent.ViolationsThatTouchNothingGoOnWhileTheListGrows"));
        EXPECT_FALSE(Has(run.output, "touched after its deletion"));
        EXPECT_FALSE(Has(run.output, "crashed"));
    }
}

// A fault inside the watch's own code, which holds the watch's lock (a second release fills pages
// that have no access left), is no touch: it goes on and ends its test as a crash, by name, and the
// run goes on; the watch does not wait for the lock its own thread holds.
TEST(DeletedObjectWatch, AFaultInsideTheWatchItselfIsACrashOfItsTestNotATouch)
{
    const ProgramRun run = RunProgramBesideThisOne(kScenarios, L"--gtest_color=no --gtest_filter=OwnFaults.*",
                                                   {{L"Z7_DELETED_WATCH_DECODE", L""}, {L"Z7_SCENARIO", L""}});
    SCOPED_TRACE(run.output);
    ASSERT_TRUE(run.started);
    EXPECT_NE(0u, run.exitCode);
    const std::string section = SectionOf(run.output, "OwnFaults.ReleasesTwice");
    EXPECT_TRUE(Has(section, "crashed: exception 0x")) << section;
    EXPECT_TRUE(Has(section, "watch_probe::ReleaseAgain(")) << "the place is not told";
    EXPECT_FALSE(Has(section, "touched after its deletion"));
    EXPECT_FALSE(Has(section, "the second release went on"));
    EXPECT_EQ(1u, Count(run.output, "[  FAILED  ] OwnFaults.ReleasesTwice"));
    EXPECT_EQ(1u, Count(run.output, "[       OK ] OwnFaults.RunsAfter"));
}

// --gtest_fail_fast stops at the first test that ended its process; --gtest_repeat runs every
// iteration in full although a test ends its process in each.
TEST(DeletedObjectWatch, FailFastAndRepeatHoldAcrossTheProcesses)
{
    const ProgramRun fast = RunProgramBesideThisOne(kScenarios, L"--gtest_color=no --gtest_filter=Touches.* --gtest_fail_fast",
                                                    {{L"Z7_DELETED_WATCH_DECODE", L""}, {L"Z7_SCENARIO", L""}});
    ASSERT_TRUE(fast.started);
    EXPECT_NE(0u, fast.exitCode) << fast.output;
    EXPECT_EQ(1u, Count(fast.output, "[  FAILED  ] Touches.ReadsAField")) << fast.output;
    EXPECT_EQ(0u, Count(fast.output, "[ RUN      ] Touches.PassesBetween")) << fast.output;
    EXPECT_EQ(0u, Count(fast.output, "[ RUN      ] Touches.RunsLast")) << fast.output;

    const ProgramRun repeated =
        RunProgramBesideThisOne(kScenarios, L"--gtest_color=no --gtest_filter=Touches.ReadsAField:Touches.RunsLast --gtest_repeat=3",
                                {{L"Z7_DELETED_WATCH_DECODE", L""}, {L"Z7_SCENARIO", L""}});
    ASSERT_TRUE(repeated.started);
    EXPECT_NE(0u, repeated.exitCode) << repeated.output;
    EXPECT_EQ(3u, Count(repeated.output, "[  FAILED  ] Touches.ReadsAField")) << repeated.output;
    EXPECT_EQ(3u, Count(repeated.output, "[       OK ] Touches.RunsLast")) << repeated.output;
}
} // namespace
