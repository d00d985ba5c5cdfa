#include "tests/common/null_call_watch.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>

namespace null_call_watch
{
namespace
{
// Nothing valid is ever mapped below 64 KiB on Windows.
const ULONG_PTR kNullRegionEnd = 0x10000;

struct Jump
{
    DWORD code;
    ULONG_PTR target;
    ULONG_PTR returnAddress;
    DWORD thread;
};

// Filled from the exception handler, on any thread: fixed storage and an atomic index, no heap.
const std::size_t kKept = 16;
Jump s_jumps[kKept];
std::atomic<std::size_t> s_count{0};

bool Readable(const void* address, std::size_t bytes)
{
    MEMORY_BASIC_INFORMATION info = {};
    if (!::VirtualQuery(address, &info, sizeof(info)) || info.State != MEM_COMMIT)
        return false;
    if (info.Protect & (PAGE_NOACCESS | PAGE_GUARD))
        return false;
    const BYTE* end = static_cast<const BYTE*>(info.BaseAddress) + info.RegionSize;
    return static_cast<const BYTE*>(address) + bytes <= end;
}

LONG CALLBACK OnException(EXCEPTION_POINTERS* info)
{
    const ULONG_PTR target = reinterpret_cast<ULONG_PTR>(info->ExceptionRecord->ExceptionAddress);
    if (target >= kNullRegionEnd)
        return EXCEPTION_CONTINUE_SEARCH;
    // Right after the faulting call the stack's top holds the address the call would return to:
    // it names the caller.
    ULONG_PTR returnAddress = 0;
#if defined(_M_IX86) || defined(__i386__)
    const void* top = reinterpret_cast<const void*>(info->ContextRecord->Esp);
#else
    const void* top = reinterpret_cast<const void*>(info->ContextRecord->Rsp);
#endif
    if (Readable(top, sizeof(ULONG_PTR)))
        returnAddress = *static_cast<const ULONG_PTR*>(top);
    const std::size_t index = s_count.fetch_add(1);
    if (index < kKept)
        s_jumps[index] = {info->ExceptionRecord->ExceptionCode, target, returnAddress, ::GetCurrentThreadId()};
    return EXCEPTION_CONTINUE_SEARCH;
}

// Jumps seen outside every test are failures of the place they were seen in: a suite's
// SetUpTestSuite or TearDownTestSuite (failures of the suite, reported when it ends), an
// environment's SetUp or TearDown, or static set-up (failures of the whole run). The listener
// looks at what was seen at each boundary between those places.
class Listener : public ::testing::EmptyTestEventListener
{
public:
    void OnTestProgramStart(const ::testing::UnitTest&) override
    {
        FailOutside("during static set-up, before the tests started");
    }
    void OnEnvironmentsSetUpEnd(const ::testing::UnitTest&) override { FailOutside("in an environment's SetUp"); }
    void OnTestSuiteStart(const ::testing::TestSuite&) override { m_suiteSetUp.clear(); }

    void OnTestStart(const ::testing::TestInfo&) override
    {
        // Only the suite's set-up (or nothing at all) ran since the last test ended.
        if (Count() != 0)
            m_suiteSetUp += Describe();
        Forget();
    }

    // Runs before the result printer's own end of test, so the failure shows in the test's verdict.
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        if (Count() != 0)
            ADD_FAILURE() << Count() << " jump(s) to a null address during this test (Wine swallows those raised "
                          << "in callbacks):\n"
                          << Describe();
        Forget();
    }

    void OnTestSuiteEnd(const ::testing::TestSuite& suite) override
    {
        if (!m_suiteSetUp.empty())
            ADD_FAILURE() << "jump(s) to a null address in SetUpTestSuite of " << suite.name() << ":\n" << m_suiteSetUp;
        m_suiteSetUp.clear();
        if (Count() != 0)
            ADD_FAILURE() << Count() << " jump(s) to a null address in TearDownTestSuite of " << suite.name()
                          << ":\n"
                          << Describe();
        Forget();
    }

    void OnEnvironmentsTearDownEnd(const ::testing::UnitTest&) override
    {
        FailOutside("in an environment's TearDown");
    }

private:
    // Outside a suite a failure is the run's own: it shows with its message and fails the run.
    static void FailOutside(const char* where)
    {
        if (Count() != 0)
            ADD_FAILURE() << Count() << " jump(s) to a null address " << where << " (Wine swallows those raised in "
                          << "callbacks):\n"
                          << Describe();
        Forget();
    }

    std::string m_suiteSetUp;
};

struct Installer
{
    Installer()
    {
        ::AddVectoredExceptionHandler(1, &OnException);
        ::testing::UnitTest::GetInstance()->listeners().Append(new Listener);
    }
};
// Installed before other static objects are made, so that their jumps count too; after the test
// runner's listener (priority 101) where an executable has one, so that the runner hears a test
// end only after this listener failed it.
Installer s_installer __attribute__((init_priority(102)));
} // namespace

std::size_t Count()
{
    return s_count.load();
}

const void* CallerOf(std::size_t index)
{
    if (index >= Count() || index >= kKept)
        return nullptr;
    return reinterpret_cast<const void*>(s_jumps[index].returnAddress);
}

void Forget()
{
    s_count = 0;
}

std::string Describe()
{
    std::string text;
    const std::size_t count = Count();
    for (std::size_t i = 0; i < count && i < kKept; ++i) {
        char line[160];
        std::snprintf(line, sizeof(line), "  code %08lx at %p, called from %p, thread %lu\n",
                      static_cast<unsigned long>(s_jumps[i].code), reinterpret_cast<void*>(s_jumps[i].target),
                      reinterpret_cast<void*>(s_jumps[i].returnAddress), static_cast<unsigned long>(s_jumps[i].thread));
        text += line;
    }
    return text;
}
} // namespace null_call_watch
