// The parent that runs the children, the child's side of the log, and the end of a child at a
// failure that leaves the process unable to go on (see the header).
#include "tests/toolkit/tabs_frames/child_test_runner.h"

#include "tests/toolkit/tabs_frames/code_place_names.h"
#include "tests/toolkit/tabs_frames/merged_test_report.h"
#include "tests/toolkit/tabs_frames/test_run_log.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace child_test_runner
{
namespace
{
using code_places::Format;
using test_run_log::Place;
using test_run_log::PlaceKind;

const wchar_t kRoleVariable[] = L"Z7_DELETED_WATCH";
const wchar_t kLogVariable[] = L"Z7_DELETED_WATCH_LOG";

enum class Role
{
    Parent,  // runs no test: runs the children
    Child,   // runs tests and logs them for the parent
    Here,    // runs tests; a test that ends the process ends the run
};

std::wstring Variable(const wchar_t* name)
{
    const DWORD needed = ::GetEnvironmentVariableW(name, nullptr, 0);
    if (!needed)
        return std::wstring();
    std::wstring value(needed, L'\0');
    const DWORD length = ::GetEnvironmentVariableW(name, &value[0], needed);
    value.resize(length < needed ? length : 0);
    return value;
}

struct ProcessState
{
    Role role = Role::Here;
    test_run_log::Writer log;
    Place place;   // where the tests are; static set-up until the program starts
};

// Decided the first time anything asks (a touch during static set-up may ask before main).
ProcessState& State()
{
    static ProcessState* state = [] {
        auto* made = new ProcessState;
        const std::wstring role = Variable(kRoleVariable);
        const std::wstring commandLine = ::GetCommandLineW();
        if (role == L"child") {
            made->role = made->log.Open(Variable(kLogVariable)) ? Role::Child : Role::Here;
            // Programs the tests start are runs of their own.
            ::SetEnvironmentVariableW(kRoleVariable, nullptr);
            ::SetEnvironmentVariableW(kLogVariable, nullptr);
        } else if (role == L"here" || commandLine.find(L"--gtest_internal_run_death_test") != std::wstring::npos) {
            made->role = Role::Here;
        } else {
            made->role = Role::Parent;
        }
        return made;
    }();
    return *state;
}

long long NowMs()
{
    FILETIME now;
    ::GetSystemTimeAsFileTime(&now);
    const ULONGLONG ticks = (static_cast<ULONGLONG>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    return static_cast<long long>((ticks - 116444736000000000ULL) / 10000);
}

std::string FullName(const ::testing::TestInfo& info)
{
    return std::string(info.test_suite_name()) + "." + info.name();
}

// --- the child ---------------------------------------------------------------------------------

LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS* info)
{
    const EXCEPTION_RECORD& record = *info->ExceptionRecord;
    std::string text = Format("crashed: exception 0x%08lx", static_cast<unsigned long>(record.ExceptionCode));
    if (record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record.NumberParameters >= 2)
        text += Format(" (%s 0x%08lx)", record.ExceptionInformation[0] == 1 ? "writing" : "reading",
                       static_cast<unsigned long>(record.ExceptionInformation[1]));
    text += "\n  at " + code_places::NameCodeAddress(info->ContextRecord->Eip) + "\n";
    for (DWORD_PTR caller : code_places::CallersOf(*info->ContextRecord, 10))
        text += "  called from " + code_places::NameCodeAddress(caller - 1) + "\n";
    EndProcessAfterFailure("crash", text, record.ExceptionCode);
}

void MoveTo(PlaceKind kind, const std::string& name = std::string())
{
    ProcessState& state = State();
    state.place = {kind, name};
    if (kind != PlaceKind::Test)
        state.log.PlaceChanged(state.place);
}

// Whether a test of the running suite after this one is still to run (if not, the suite's
// TearDownTestSuite comes next).
bool MoreToRunInSuite(const ::testing::TestInfo& current)
{
    const ::testing::TestSuite* suite = ::testing::UnitTest::GetInstance()->current_test_suite();
    if (!suite)
        return false;
    bool after = false;
    for (int t = 0; t < suite->total_test_count(); ++t) {
        const ::testing::TestInfo* info = suite->GetTestInfo(t);
        if (after && info->should_run())
            return true;
        after = after || info == &current;
    }
    return false;
}

// --- the parent --------------------------------------------------------------------------------

bool ReadWholeFile(const std::wstring& path, std::string& text)
{
    text.clear();
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    char buffer[65536];
    DWORD read = 0;
    while (::ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read)
        text.append(buffer, read);
    ::CloseHandle(file);
    return true;
}

bool WriteWholeFile(const std::wstring& path, const std::string& text)
{
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const BOOL ok = ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    ::CloseHandle(file);
    return ok && written == text.size();
}

void InheritStandardHandle(DWORD which)
{
    HANDLE handle = ::GetStdHandle(which);
    if (handle && handle != INVALID_HANDLE_VALUE)
        ::SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
}

// The tests the filter chose, in the order the parent sees them, and the suite of each.
struct Plan
{
    std::vector<std::string> tests;
    std::map<std::string, std::string> suiteOf;
};

Plan PlanOf(const ::testing::UnitTest& unit)
{
    Plan plan;
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const ::testing::TestSuite* suite = unit.GetTestSuite(s);
        for (int t = 0; t < suite->total_test_count(); ++t) {
            const ::testing::TestInfo* info = suite->GetTestInfo(t);
            if (!info->should_run())
                continue;
            plan.tests.push_back(FullName(*info));
            plan.suiteOf[plan.tests.back()] = suite->name();
        }
    }
    return plan;
}

// A gtest filter of exactly these tests, with whole suites as "Suite.*".
std::string FilterOf(const ::testing::UnitTest& unit, const std::vector<std::string>& tests)
{
    const std::set<std::string> wanted(tests.begin(), tests.end());
    std::string filter;
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const ::testing::TestSuite* suite = unit.GetTestSuite(s);
        std::vector<std::string> names;
        for (int t = 0; t < suite->total_test_count(); ++t)
            if (wanted.count(FullName(*suite->GetTestInfo(t))))
                names.push_back(FullName(*suite->GetTestInfo(t)));
        if (names.empty())
            continue;
        if (static_cast<int>(names.size()) == suite->total_test_count())
            names.assign(1, std::string(suite->name()) + ".*");
        for (const std::string& name : names)
            filter += (filter.empty() ? "" : ":") + name;
    }
    return filter;
}

// Where --gtest_output=xml[:path] puts the report, as gtest itself would.
std::string ReportPath(const std::string& output)
{
    if (output.size() <= 4)
        return "test_detail.xml";
    const std::string path = output.substr(4);
    const char last = path.back();
    if (last != '/' && last != '\\')
        return path;
    char exe[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string stem = exe;
    const std::size_t slash = stem.find_last_of("\\/");
    if (slash != std::string::npos)
        stem.erase(0, slash + 1);
    const std::size_t dot = stem.rfind('.');
    if (dot != std::string::npos)
        stem.erase(dot);
    return path + stem + ".xml";
}

struct Child
{
    DWORD exitCode = 1;
    test_run_log::ChildLog log;
};

class Parent
{
public:
    explicit Parent(const ::testing::UnitTest& unit) : m_unit(unit), m_plan(PlanOf(unit)) {}

    bool HasTests() const { return !m_plan.tests.empty(); }
    DWORD Run();

private:
    bool Prepare();
    Child Start(const std::string& flags, bool resuming);
    bool Take(const test_run_log::ChildLog& log);
    void Fail(const std::string& what);
    void NotRun(const std::vector<std::string>& tests, const std::string& why);
    void Summarize() const;

    const ::testing::UnitTest& m_unit;
    const Plan m_plan;
    std::string m_reportPath;
    std::wstring m_logPath;
    std::wstring m_flagsPath;
    std::wstring m_original;
    std::wstring m_shards[2];
    HANDLE m_job = nullptr;
    int m_children = 0;
    bool m_failed = false;
    std::vector<std::string> m_endedEarly;   // what ended each child early, and why
    merged_test_report::RunResults m_results;
};

bool Parent::Prepare()
{
    const std::string output = GTEST_FLAG_GET(output);
    if (!output.empty()) {
        if (output.compare(0, 3, "xml") != 0 || (output.size() > 3 && output[3] != ':')) {
            std::printf("[test runner] --gtest_output=%s: this executable runs its tests in child processes and "
                        "merges their reports as XML only; use --gtest_output=xml[:path]\n",
                        output.c_str());
            return false;
        }
        m_reportPath = ReportPath(output);
    }
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring stem = std::wstring(temp) + L"z7-test-runner-" + std::to_wstring(::GetCurrentProcessId());
    m_logPath = stem + L".log";
    m_flagsPath = stem + L".flags";
    m_original = ::GetCommandLineW();
    m_shards[0] = Variable(L"GTEST_TOTAL_SHARDS");
    m_shards[1] = Variable(L"GTEST_SHARD_INDEX");
    ::SetEnvironmentVariableW(kRoleVariable, L"child");
    ::SetEnvironmentVariableW(kLogVariable, m_logPath.c_str());
    InheritStandardHandle(STD_INPUT_HANDLE);
    InheritStandardHandle(STD_OUTPUT_HANDLE);
    InheritStandardHandle(STD_ERROR_HANDLE);
    // A child must not outlive this process: a killed run (a timeout) takes its child with it.
    m_job = ::CreateJobObjectW(nullptr, nullptr);
    if (m_job) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        ::SetInformationJobObject(m_job, JobObjectExtendedLimitInformation, &limits, sizeof(limits));
    }
    return true;
}

// Runs one child with the extra flags (read last, so they win over the command line's own).
Child Parent::Start(const std::string& flags, bool resuming)
{
    Child child;
    ++m_children;
    // What this process printed comes before what the child prints into the same output.
    std::fflush(stdout);
    ::DeleteFileW(m_logPath.c_str());
    std::wstring commandLine = m_original;
    if (!flags.empty() && WriteWholeFile(m_flagsPath, flags))
        commandLine += L" \"--gtest_flagfile=" + m_flagsPath + L"\"";
    // A child that resumes an iteration gets its shard's tests by name: it must not shard them again.
    ::SetEnvironmentVariableW(L"GTEST_TOTAL_SHARDS", resuming || m_shards[0].empty() ? nullptr : m_shards[0].c_str());
    ::SetEnvironmentVariableW(L"GTEST_SHARD_INDEX", resuming || m_shards[1].empty() ? nullptr : m_shards[1].c_str());
    wchar_t exe[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process = {};
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(L'\0');
    if (!::CreateProcessW(exe, line.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr, nullptr, &startup,
                          &process)) {
        std::printf("[test runner] cannot start the tests' process (error %lu)\n",
                    static_cast<unsigned long>(::GetLastError()));
        return child;
    }
    if (m_job)
        ::AssignProcessToJobObject(m_job, process.hProcess);
    ::ResumeThread(process.hThread);
    ::CloseHandle(process.hThread);
    ::WaitForSingleObject(process.hProcess, INFINITE);
    ::GetExitCodeProcess(process.hProcess, &child.exitCode);
    ::CloseHandle(process.hProcess);
    std::string text;
    ReadWholeFile(m_logPath, text);
    child.log = test_run_log::Parse(text);
    return child;
}

// Keeps what the child reported: each test's last result, and its failures outside tests.
// Answers whether the child reported a failure.
bool Parent::Take(const test_run_log::ChildLog& log)
{
    bool failed = false;
    for (const test_run_log::Iteration& iteration : log.iterations) {
        for (const auto& test : iteration.tests) {
            m_results.tests[test.first] = test.second;
            m_results.notRun.erase(test.first);
            failed = failed || test.second.outcome == 'F';
        }
        for (const test_run_log::OutsideFailure& failure : iteration.outside) {
            // A skip outside a test (GTEST_SKIP in a suite's set-up) is a skip, not a failure.
            bool skippedOnly = true;
            for (const test_run_log::Part& part : failure.parts)
                skippedOnly = skippedOnly && part.skipped;
            if (skippedOnly)
                continue;
            m_results.outside.push_back(failure);
            failed = true;
        }
    }
    m_failed = m_failed || failed;
    return failed;
}

void Parent::NotRun(const std::vector<std::string>& tests, const std::string& why)
{
    for (const std::string& test : tests)
        if (!m_results.tests.count(test))
            m_results.notRun[test] = why;
}

DWORD Parent::Run()
{
    if (!Prepare())
        return 1;
    m_results.startMs = NowMs();
    const ULONGLONG started = ::GetTickCount64();
    const int repeat = GTEST_FLAG_GET(repeat);
    const bool failFast = GTEST_FLAG_GET(fail_fast);
    long long iterationsDone = 0;
    bool resuming = false;
    std::vector<std::string> rest;   // the tests of the iteration under way that are still to run
    for (;;) {
        std::string flags;
        if (!m_reportPath.empty())
            flags += "--gtest_output=\n";   // the children's own reports would overwrite each other
        if (resuming)
            flags += "--gtest_filter=" + FilterOf(m_unit, rest) + "\n--gtest_repeat=1\n";
        else if (iterationsDone > 0) {
            flags += "--gtest_repeat=" + std::to_string(repeat < 0 ? -1 : repeat - iterationsDone) + "\n";
            // The child counts its iterations from 1 again.
            std::printf("[test runner] iteration %lld goes on in a new process\n", iterationsDone + 1);
        }
        const Child child = Start(flags, resuming);
        const test_run_log::ChildLog& log = child.log;
        const bool reportedFailure = Take(log);
        const std::vector<std::string>& childPlan = resuming ? rest : m_plan.tests;

        if (log.finished) {
            if (child.exitCode != 0) {
                m_failed = true;
                if (!reportedFailure)
                    std::printf("[test runner] the tests' process ended with exit code %lu after its tests\n",
                                static_cast<unsigned long>(child.exitCode));
            }
            iterationsDone += resuming ? 1 : static_cast<long long>(log.iterations.size());
            if ((failFast && m_failed) || (repeat >= 0 && iterationsDone >= repeat))
                break;
            resuming = false;
            continue;
        }

        // The child ended before its tests did.
        m_failed = true;
        const Place place = log.last;
        const bool inTest = place.kind == PlaceKind::Test && !log.iterations.empty() &&
                            log.iterations.back().tests.count(place.name) &&
                            log.iterations.back().tests.at(place.name).outcome == 0;
        const std::string where =
            (place.kind == PlaceKind::Test && !inTest ? "after " : "") + test_run_log::Describe(place);
        std::string why;
        if (log.endedBy == "touch")
            why = "touched a deleted object";
        else if (log.endedBy == "crash")
            why = "crashed";
        else if (child.exitCode == 0)
            why = "its process ended (exit code 0) before its tests did";
        else
            why = Format("its process ended (exit code 0x%lx) before its tests did",
                         static_cast<unsigned long>(child.exitCode));
        test_run_log::Part said;
        said.line = -1;
        said.message = why;
        if (inTest) {
            test_run_log::TestRecord& record = m_results.tests[place.name];
            record.outcome = 'F';
            if (log.endedBy.empty())
                record.parts.push_back(said);
        } else if (log.endedBy.empty()) {
            m_results.outside.push_back({place, {said}});
        }
        // The child says what it saw itself when it can; a process that just ended cannot.
        if (log.endedBy.empty())
            std::printf("[  FAILED  ] %s: %s\n", where.c_str(), why.c_str());
        m_endedEarly.push_back(where + ": " + why);

        // What is left of the iteration the child ended in.
        std::set<std::string> startedTests;
        if (!log.iterations.empty())
            startedTests.insert(log.iterations.back().order.begin(), log.iterations.back().order.end());
        std::vector<std::string> left;
        std::vector<std::string> dropped;
        for (const std::string& test : childPlan) {
            if (startedTests.count(test))
                continue;
            if (place.kind == PlaceKind::SuiteSetUp && m_plan.suiteOf.at(test) == place.name)
                dropped.push_back(test);
            else
                left.push_back(test);
        }
        NotRun(dropped, where + " ended its process");
        const long long iterationEnded =
            iterationsDone + (resuming || log.iterations.empty() ? 0 : static_cast<long long>(log.iterations.size()) - 1);
        if (failFast) {
            NotRun(left, "--gtest_fail_fast: the run stopped at " + where);
            break;
        }
        if (left.size() == childPlan.size()) {
            std::printf("[test runner] the tests' process ended in %s before any of its tests started: the run "
                        "stops there\n",
                        where.c_str());
            NotRun(left, "the run stopped at " + where);
            break;
        }
        if (left.empty()) {
            iterationsDone = iterationEnded + 1;
            if (repeat >= 0 && iterationsDone >= repeat)
                break;
            resuming = false;
            continue;
        }
        std::printf("[test runner] %s %s; the %u test(s) after it go on in a new process\n", where.c_str(), why.c_str(),
                    static_cast<unsigned>(left.size()));
        rest = left;
        resuming = true;
        iterationsDone = iterationEnded;
    }
    m_results.elapsedMs = static_cast<long long>(::GetTickCount64() - started);
    ::DeleteFileW(m_logPath.c_str());
    ::DeleteFileW(m_flagsPath.c_str());
    if (!m_reportPath.empty() && !merged_test_report::Write(m_reportPath, m_unit, m_results)) {
        std::printf("[test runner] cannot write the report %s\n", m_reportPath.c_str());
        m_failed = true;
    }
    Summarize();
    if (m_job)
        ::CloseHandle(m_job);
    return m_failed ? 1 : 0;
}

// The children's summaries each cover their own part: one for the whole run when there were several.
void Parent::Summarize() const
{
    // A failed run always says why here, even when each child's own summary looked whole.
    if (m_children > 1 || !m_endedEarly.empty() || m_failed) {
        int ran = 0;
        std::vector<std::string> failed;
        for (const std::string& test : m_plan.tests) {
            const auto found = m_results.tests.find(test);
            if (found == m_results.tests.end())
                continue;
            ++ran;
            if (found->second.outcome == 'F' || found->second.outcome == 0)
                failed.push_back(test);
        }
        std::printf("[test runner] %d of %u test(s) ran, in %d process(es); %u failed\n", ran,
                    static_cast<unsigned>(m_plan.tests.size()), m_children, static_cast<unsigned>(failed.size()));
        for (const std::string& test : failed)
            std::printf("[test runner]   FAILED %s\n", test.c_str());
        for (const test_run_log::OutsideFailure& failure : m_results.outside)
            std::printf("[test runner]   FAILED outside a test: %s\n", test_run_log::Describe(failure.place).c_str());
        for (const std::string& ended : m_endedEarly)
            std::printf("[test runner]   ended its process early: %s\n", ended.c_str());
        if (!m_results.notRun.empty())
            std::printf("[test runner]   %u test(s) never ran\n", static_cast<unsigned>(m_results.notRun.size()));
    }
    std::fflush(stdout);
}

// --- the listener both sides hang on --------------------------------------------------------------

class RunListener : public ::testing::EmptyTestEventListener
{
public:
    void OnTestProgramStart(const ::testing::UnitTest& unit) override
    {
        ProcessState& state = State();
        if (state.role == Role::Parent) {
            Parent parent(unit);
            if (parent.HasTests()) {
                // GoogleTest made its premature-exit file for this run (the launcher fails a run that
                // leaves it): the parent's own verdict stands for the run instead, and the children,
                // whose early ends the parent reports itself, make none.
                const std::wstring earlyEndFile = Variable(L"TEST_PREMATURE_EXIT_FILE");
                ::SetEnvironmentVariableW(L"TEST_PREMATURE_EXIT_FILE", nullptr);
                const DWORD code = parent.Run();
                std::fflush(stdout);
                std::fflush(stderr);
                if (!earlyEndFile.empty())
                    ::DeleteFileW(earlyEndFile.c_str());
                ::ExitProcess(code);
            }
            // Nothing to run: this process says so itself.
            state.role = Role::Here;
        }
        if (state.role == Role::Child)
            ::SetUnhandledExceptionFilter(&OnUnhandledException);
        MoveTo(PlaceKind::ProgramStart);
    }
    void OnTestIterationStart(const ::testing::UnitTest&, int iteration) override
    {
        State().log.IterationStarted(iteration);
    }
    void OnEnvironmentsSetUpStart(const ::testing::UnitTest&) override { MoveTo(PlaceKind::EnvironmentSetUp); }
    void OnEnvironmentsSetUpEnd(const ::testing::UnitTest&) override { MoveTo(PlaceKind::BetweenSuites); }
    void OnTestSuiteStart(const ::testing::TestSuite& suite) override { MoveTo(PlaceKind::SuiteSetUp, suite.name()); }
    void OnTestStart(const ::testing::TestInfo& info) override
    {
        MoveTo(PlaceKind::Test, FullName(info));
        State().log.TestStarted(FullName(info), NowMs());
    }
    void OnTestPartResult(const ::testing::TestPartResult& result) override
    {
        if (!result.failed() && !result.skipped())
            return;
        test_run_log::Part part;
        part.skipped = result.skipped();
        part.file = result.file_name() ? result.file_name() : "";
        part.line = result.line_number();
        part.message = result.message();
        State().log.PartSeen(part);
    }
    void OnTestEnd(const ::testing::TestInfo& info) override
    {
        const ::testing::TestResult& result = *info.result();
        const char outcome = result.Failed() ? 'F' : result.Skipped() ? 'S' : 'P';
        State().log.TestEnded(FullName(info), outcome, result.elapsed_time(), result.start_timestamp());
        if (!MoreToRunInSuite(info))
            MoveTo(PlaceKind::SuiteTearDown, info.test_suite_name());
    }
    void OnTestSuiteEnd(const ::testing::TestSuite&) override { MoveTo(PlaceKind::BetweenSuites); }
    void OnEnvironmentsTearDownStart(const ::testing::UnitTest&) override
    {
        MoveTo(PlaceKind::EnvironmentTearDown);
    }
    void OnEnvironmentsTearDownEnd(const ::testing::UnitTest&) override { MoveTo(PlaceKind::BetweenSuites); }
    void OnTestProgramEnd(const ::testing::UnitTest&) override
    {
        State().place = {PlaceKind::ProgramEnd, std::string()};
        State().log.Finished();
    }
};

struct Registrar
{
    Registrar() { ::testing::UnitTest::GetInstance()->listeners().Append(new RunListener); }
};
// Appended before the other listeners (the null-call watch's is 102): gtest tells the end of a test
// to its listeners in reverse, so this one hears it after every other listener had its say.
Registrar s_registrar __attribute__((init_priority(101)));
} // namespace

std::string CurrentPlace()
{
    return test_run_log::Describe(State().place);
}

void EndProcessAfterFailure(const char* what, const std::string& text, unsigned long exitCode)
{
    // A second failure while this one is reported (or on another thread meanwhile) ends at once.
    static LONG ending = 0;
    if (::InterlockedExchange(&ending, 1) != 0)
        ::TerminateProcess(::GetCurrentProcess(), exitCode);
    ProcessState& state = State();
    const Place place = state.place;
    if (place.kind == PlaceKind::StaticSetUp) {
        // GoogleTest has not started: nothing to fail but the process.
        std::printf("[test runner] during %s:\n%s\n", test_run_log::Describe(place).c_str(), text.c_str());
    } else {
        ::testing::UnitTest* unit = ::testing::UnitTest::GetInstance();
        ADD_FAILURE() << text;
        const ::testing::TestInfo* current = unit->current_test_info();
        ::testing::TestEventListener* printer = unit->listeners().default_result_printer();
        if (place.kind == PlaceKind::Test && current && printer)
            printer->OnTestEnd(*current);
        else
            std::printf("[  FAILED  ] %s: %s\n", test_run_log::Describe(place).c_str(),
                        std::string(what) == "touch" ? "touched a deleted object" : "crashed");
    }
    state.log.EndingBy(what);
    std::fflush(stdout);
    std::fflush(stderr);
    ::TerminateProcess(::GetCurrentProcess(), exitCode);
    for (;;)
        ::Sleep(INFINITE);
}
} // namespace child_test_runner
