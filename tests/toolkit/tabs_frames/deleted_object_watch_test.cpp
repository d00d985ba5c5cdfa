// The deleted-object watch itself: a run of this executable whose tests read, write and call
// through deleted objects reports each touch as a failure of the test that made it, naming the
// object and the place, and runs every test after it. The probes are disabled tests that only the
// run started here turns on.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstddef>
#include <cstdio>
#include <string>

#include "tests/toolkit/tabs_frames/deleted_object_watch.h"

namespace watch_probe
{
struct Probe
{
    virtual ~Probe() = default;
    virtual int Answer() const { return value; }
    int value = 7;
    int written = 0;
};

// Out of line, so that the report can name the function that touched the object.
__attribute__((noinline)) int ReadAfterDelete(const Probe* probe)
{
    return probe->value;
}

__attribute__((noinline)) void WriteAfterDelete(Probe* probe)
{
    probe->written = 11;
}

__attribute__((noinline)) int CallAfterDelete(const Probe* probe)
{
    return probe->Answer();
}

Probe* MakeDeleted()
{
    Probe* probe = new deleted_watch::Watched<Probe>;
    delete probe;
    return probe;
}
} // namespace watch_probe

namespace
{
using watch_probe::Probe;

TEST(DeletedObjectWatchProbe, DISABLED_ReadsAField)
{
    const int value = watch_probe::ReadAfterDelete(watch_probe::MakeDeleted());
    ADD_FAILURE() << "the read went on and gave " << value;
}

TEST(DeletedObjectWatchProbe, DISABLED_PassesBetween)
{
    Probe* probe = new deleted_watch::Watched<Probe>;
    EXPECT_FALSE(deleted_watch::IsDeleted(probe));
    delete probe;
    EXPECT_TRUE(deleted_watch::IsDeleted(probe));
    EXPECT_FALSE(deleted_watch::TouchedAfterDelete(probe));
    deleted_watch::ForgetAll();
}

TEST(DeletedObjectWatchProbe, DISABLED_WritesAField)
{
    watch_probe::WriteAfterDelete(watch_probe::MakeDeleted());
    ADD_FAILURE() << "the write went on";
}

TEST(DeletedObjectWatchProbe, DISABLED_CallsAVirtual)
{
    const int value = watch_probe::CallAfterDelete(watch_probe::MakeDeleted());
    ADD_FAILURE() << "the call went on and gave " << value;
}

TEST(DeletedObjectWatchProbe, DISABLED_RunsLast)
{
    SUCCEED();
}

struct ProbeRun
{
    DWORD exitCode = 0;
    std::string output;
};

// Runs this executable's probes in a run of their own and collects what it prints.
ProbeRun RunProbes()
{
    ProbeRun run;
    wchar_t exe[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring commandLine = std::wstring(L"\"") + exe +
                               L"\" --gtest_color=no --gtest_also_run_disabled_tests --gtest_filter=DeletedObjectWatchProbe.*";
    SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!::CreatePipe(&readEnd, &writeEnd, &inherit, 0))
        return run;
    ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION process = {};
    const BOOL started = ::CreateProcessW(exe, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                                          &process);
    ::CloseHandle(writeEnd);
    if (!started) {
        ::CloseHandle(readEnd);
        return run;
    }
    char buffer[4096];
    DWORD read = 0;
    while (::ReadFile(readEnd, buffer, sizeof(buffer), &read, nullptr) && read)
        run.output.append(buffer, read);
    ::CloseHandle(readEnd);
    ::WaitForSingleObject(process.hProcess, 60000);
    ::GetExitCodeProcess(process.hProcess, &run.exitCode);
    ::CloseHandle(process.hProcess);
    ::CloseHandle(process.hThread);
    return run;
}

std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The report of the test that starts at the marker, up to the next test's start.
std::string SectionOf(const std::string& output, const std::string& test)
{
    const std::size_t start = output.find("[ RUN      ] DeletedObjectWatchProbe." + test);
    if (start == std::string::npos)
        return std::string();
    const std::size_t end = output.find("[ RUN      ]", start + 1);
    return output.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

TEST(DeletedObjectWatch, ATouchFailsItsTestWithTheObjectAndThePlaceAndTheTestsAfterItRun)
{
    const ProbeRun run = RunProbes();
    SCOPED_TRACE(run.output);
    EXPECT_NE(0u, run.exitCode) << "a run with failed tests answered success";

    const Probe shape;
    auto offsetOf = [&shape](const int& field) {
        return static_cast<std::size_t>(reinterpret_cast<const char*>(&field) - reinterpret_cast<const char*>(&shape));
    };
    struct Touch
    {
        const char* test;
        std::size_t offset;
        const char* access;
        const char* function;
    } touches[] = {
        {"DISABLED_ReadsAField", offsetOf(shape.value), "was read", "watch_probe::ReadAfterDelete("},
        {"DISABLED_WritesAField", offsetOf(shape.written), "was written", "watch_probe::WriteAfterDelete("},
        // The virtual call reads the table pointer at the object's start.
        {"DISABLED_CallsAVirtual", 0, "was read", "watch_probe::CallAfterDelete("},
    };
    for (const Touch& touch : touches) {
        SCOPED_TRACE(touch.test);
        const std::string section = SectionOf(run.output, touch.test);
        ASSERT_FALSE(section.empty()) << "the test never ran";
        EXPECT_NE(std::string::npos, section.find("[  FAILED  ] DeletedObjectWatchProbe." + std::string(touch.test)));
        char object[96];
        std::snprintf(object, sizeof(object), "a deleted watch_probe::Probe (%u bytes at 0x",
                      static_cast<unsigned>(sizeof(deleted_watch::Watched<Probe>)));
        EXPECT_NE(std::string::npos, section.find(object)) << "the object is not named";
        char offset[64];
        std::snprintf(offset, sizeof(offset), "%s at offset +0x%x", touch.access, static_cast<unsigned>(touch.offset));
        EXPECT_NE(std::string::npos, section.find(offset)) << "the access is not told";
        EXPECT_NE(std::string::npos, section.find("by the instruction at test_toolkit_tabs_frames.exe+0x"))
            << "the place is not told";
        const std::size_t place = section.find("by the instruction at");
        ASSERT_NE(std::string::npos, place);
        const std::size_t lineEnd = section.find('\n', place);
        EXPECT_NE(std::string::npos, section.substr(place, lineEnd - place).find(touch.function))
            << "the touching function is not named";
        EXPECT_NE(std::string::npos, section.find("called from ")) << "no caller is named";
        EXPECT_EQ(std::string::npos, section.find("went on")) << "the code ran on after the touch";
    }
    // The tests between and after the touches ran, each once.
    EXPECT_EQ(1u, Count(run.output, "[       OK ] DeletedObjectWatchProbe.DISABLED_PassesBetween"));
    EXPECT_EQ(1u, Count(run.output, "[       OK ] DeletedObjectWatchProbe.DISABLED_RunsLast"));
    for (const Touch& touch : touches)
        EXPECT_EQ(1u, Count(run.output, std::string("[ RUN      ] DeletedObjectWatchProbe.") + touch.test));
    EXPECT_NE(std::string::npos, run.output.find("3 test(s) ended at a touch of a deleted object"));
}
} // namespace
