/*
 * Exercises the framework's error reporting. It checks how Z7Exception and its range, bad-alloc
 * and bad-cast forms describe, copy and serialize themselves, how dump file names are built, and
 * what assertions and fault dumps leave beside the program. GuardedWorker and
 * FaultingWorkerForLimit drive safeInvokeMember through each kind of failure, and Recorder with
 * CallHandler follows the statuses dispatchCall reports. The dump cases delete the files they look
 * for before and after running.
 */
#include "test_support.h"

#include <cstdio>
#include <set>
#include <stdexcept>
#include <thread>
#include <windows.h>

using namespace Quelt;
using z7test::Bytes;

// A range exception prints its quoted message and then "value in [min, max]"; here Z7Range is min
// 0, max 4, value 7. Plain and bad-cast exceptions print the message, the code and a hex field.
// Bad-alloc prints the allocation size.
TEST(Z7ExceptionTest, Descriptions) {
    Z7RangeException range(L"Z7String::at()", Z7Range{0, 4, 7});
    EXPECT_EQ(z7test::w(range.toString()), L"\"Z7String::at()\", 7 in [0, 4]");
    Z7Exception plain(L"Z7Archive::findItem()", 6);
    EXPECT_EQ(z7test::w(plain.toString()), L"\"Z7Archive::findItem()\", 6, 0x0");
    Z7BadAllocException alloc(L"Z7MemoryStream::init()", 4096);
    EXPECT_EQ(z7test::w(alloc.toString()), L"\"Z7MemoryStream::init()\", allocSize=4096");
    Z7BadCastException cast(L"Z7String::toUint32()");
    EXPECT_EQ(z7test::w(cast.toString()), L"\"Z7String::toUint32()\", 0, 0x0");
}

// The copy's details point at its own range, so it still describes itself after the original is
// deleted. A bad-alloc copy has a separate details block that still holds 9.
TEST(Z7ExceptionTest, CopiesCarryTheirOwnDetails) {
    Z7RangeException* original = new Z7RangeException(L"r", Z7Range{1, 2, 3});
    Z7RangeException copy(*original);
    delete original;
    EXPECT_EQ(copy.details(), &copy.range());
    EXPECT_EQ(z7test::w(copy.toString()), L"\"r\", 3 in [1, 2]");
    Z7BadAllocException a(L"a", 9);
    Z7BadAllocException b(a);
    EXPECT_NE(b.details(), a.details());
    ASSERT_NE(b.details(), nullptr);
    EXPECT_EQ(*static_cast<const uint32_t*>(b.details()), 9u);
    EXPECT_EQ(z7test::w(b.toString()), L"\"a\", allocSize=9");
}

// The stream form is a 16-bit little-endian length, the message as single bytes, then a 32-bit
// code. A range exception writes code 0 and no range. Reading it replaces message "other" and code
// 9 and leaves no details.
TEST(Z7ExceptionTest, StreamAndArchiveForms) {
    Z7MemoryStream s;
    s.init(32);
    Z7RangeException(L"ab", Z7Range{0, 1, 2}).writeToStream(s);
    EXPECT_EQ(z7test::bytesOf(s), (Bytes{0x02, 0x00, 'a', 'b', 0x00, 0x00, 0x00, 0x00}));
    s.seek(0);
    Z7Exception back(L"other", 9);
    back.readFromStream(s);
    EXPECT_EQ(z7test::w(back.message()), L"ab");
    EXPECT_EQ(back.code(), 0);
    EXPECT_EQ(back.details(), nullptr);

    Z7MemoryStream as;
    as.init(32);
    Z7Archive archive;
    archive.open(as, true);
    // In an archive an exception is a container whose key 2 holds the code as an INT32.
    archive.writeObject(4, Z7Exception(L"op", -3));
    archive.pathInto(4);
    int32_t code = 0;
    EXPECT_TRUE(archive.readInt32(2, code));
    EXPECT_EQ(code, -3);
    archive.pathOut();
    Z7Exception read;
    EXPECT_TRUE(archive.readObject(4, read));
    EXPECT_EQ(z7test::w(read.message()), L"op");
    EXPECT_EQ(read.code(), -3);
}

TEST(Z7ExceptionTest, SafeDumpName) {
    EXPECT_EQ(z7test::w(safeDumpName(L"a\\b/c:d*e?f\"g<h>i|j")), L"a_b_c_d_e_f_g_h_i_j");
    EXPECT_EQ(z7test::w(safeDumpName(L"Quelt::Z7Thread")), L"Quelt__Z7Thread");
}

// The name is built from the program path, a dot, the name and a dot, then 14 digits, an
// underscore, the serial and .dmp. The prefix here is 19 characters, so the digits fill positions
// 19 to 32 and the rest is "_12.dmp".
TEST(Z7ExceptionTest, DumpFileNamePattern) {
    Z7String name = dumpFileName(L"C:\\p\\setup.exe", L"Cls", 12);
    std::wstring n = name.str();
    ASSERT_EQ(n.size(), std::wstring(L"C:\\p\\setup.exe.Cls.").size() + 14 + 3 + 4);
    EXPECT_EQ(n.substr(0, 19), L"C:\\p\\setup.exe.Cls.");
    for (size_t i = 19; i < 33; ++i)
        EXPECT_TRUE(iswdigit(n[i])) << i;
    EXPECT_EQ(n.substr(33), L"_12.dmp");
}

// ---- assertion ----

namespace {

// The dump name of the assertion in Z7Time::daysInMonth after safeDumpName: each '<' and each ':'
// of the text has become '_'.
std::wstring assertDumpPrefix() {
    return z7test::programFileName() +
           L".Z7ASSERT(1 _= month && month _= 12, ) - Quelt__Z7Time__daysInMonth (Z7Time.cpp,50).";
}

// Debugger output reaches the process as a first-chance exception; the death test's child
// copies it to its error stream so that the parent can check the line.
LONG CALLBACK copyDebuggerOutput(EXCEPTION_POINTERS* info) {
    // For both debugger-output exceptions the second parameter points at the text. The wide text
    // is converted to UTF-8 before printing.
    const EXCEPTION_RECORD* r = info->ExceptionRecord;
    if (r->ExceptionCode == 0x40010006 && r->NumberParameters >= 2) {  // narrow debugger text
        fprintf(stderr, "DEBUGGER:%s", reinterpret_cast<const char*>(r->ExceptionInformation[1]));
        fflush(stderr);
    } else if (r->ExceptionCode == 0x4001000A && r->NumberParameters >= 2) {  // wide debugger text
        fprintf(stderr, "DEBUGGER:%s",
                Z7String(reinterpret_cast<const wchar_t*>(r->ExceptionInformation[1])).toUtf8().c_str());
        fflush(stderr);
    }
    // Continuing the search lets the debugger output be handled as usual after the copy.
    return EXCEPTION_CONTINUE_SEARCH;
}

void assertInDaysInMonth() {
    // Registered as a first handler so it sees the output before others. Month 13 breaks the 1 to
    // 12 rule that daysInMonth asserts.
    AddVectoredExceptionHandler(1, &copyDebuggerOutput);
    Z7Time::daysInMonth(2024, 13);
}

} // namespace

// The child must print the assertion with its real '<=' and '::' and then stop. It must leave
// exactly one dump ending in serial 0, with 14 digits after the prefix, more than 32 bytes and the
// MDMP minidump signature.
TEST(Z7AssertDeathTest, ReportsWritesDumpAndStops) {
    z7test::deleteFilesBesideProgram(assertDumpPrefix(), L".dmp");
    EXPECT_DEATH(assertInDaysInMonth(),
                 "DEBUGGER:Z7ASSERT\\(1 <= month && month <= 12, \\) - Quelt::Z7Time::daysInMonth "
                 "\\(Z7Time.cpp,50\\)");
    std::vector<std::wstring> dumps = z7test::filesBesideProgram(assertDumpPrefix(), L"_0.dmp");
    ASSERT_EQ(dumps.size(), 1u);
    std::wstring stamp = dumps[0].substr(assertDumpPrefix().size(), 14);
    for (wchar_t c : stamp)
        EXPECT_TRUE(iswdigit(c));
    WIN32_FILE_ATTRIBUTE_DATA data;
    ASSERT_TRUE(GetFileAttributesExW((z7test::programFolder() + L"\\" + dumps[0]).c_str(), GetFileExInfoStandard, &data));
    EXPECT_GT(data.nFileSizeLow, 32u);
    std::FILE* f = _wfopen((z7test::programFolder() + L"\\" + dumps[0]).c_str(), L"rb");
    ASSERT_TRUE(f);
    char magic[4] = {};
    EXPECT_EQ(fread(magic, 1, 4, f), 4u);
    fclose(f);
    EXPECT_EQ(std::string(magic, 4), "MDMP");
    z7test::deleteFilesBesideProgram(assertDumpPrefix(), L".dmp");
}

TEST(Z7AssertTest, HandlerSlotIsReplaceable) {
    // Statics let the captureless lambda, which converts to the handler pointer type, record its
    // call.
    static int calls;
    static std::wstring seen;
    calls = 0;
    Z7AssertHandler saved = *z7AssertHandlerSlot();
    *z7AssertHandlerSlot() = [](const Z7String& e, const Z7String& m, const Z7String& f, const Z7String& file, int line) {
        ++calls;
        seen = e.str() + L"|" + f.str() + L"|" + std::to_wstring(line);
    };
    Z7VERIFY(1 + 1 == 3, L"");
    *z7AssertHandlerSlot() = saved;
    EXPECT_EQ(calls, 1);
    // Z7VERIFY must call the slot once, passing the expression text first.
    EXPECT_EQ(seen.substr(0, 10), L"1 + 1 == 3");
}

// ---- dumps: the created file never replaces or follows an existing one ----

TEST(Z7DumpTest, ExistingFileOfTheSameNameIsKept) {
    z7test::DumpLibraryPin pin;
    // The next dump's name is predictable (time stamp and serial number): a file planted
    // under it must survive, and no dump goes into it or anywhere else. The name holds the
    // second: a run where the clock passed a second boundary around the write proves nothing
    // and is repeated.
    Z7String name(L"PlantedName");
    std::wstring prefix = z7test::programFileName() + L".PlantedName.";
    Z7String path(z7test::programFolder().c_str());
    path.append(L"\\").append(z7test::programFileName().c_str());
    bool sameSecond = false;
    for (int attempt = 0; attempt < 5 && !sameSecond; ++attempt) {
        z7test::deleteFilesBesideProgram(prefix, L".dmp");
        // nextDumpSerial reports the serial the next dump will take. The dump uses it even when it
        // writes nothing, so afterwards the next serial is one higher.
        uint32_t serial = nextDumpSerial();
        std::wstring planted = dumpFileName(path, name, serial).str();
        // No sharing and CREATE_ALWAYS give a 7-byte file under exactly the name the dump will
        // compute.
        HANDLE h = CreateFileW(planted.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(h, "planted", 7, &written, nullptr);
        CloseHandle(h);
        const int result = writeFaultDump(nullptr, name);
        // Recomputing the name after the dump shows whether the clock stayed in the same second.
        // Only then do result 1 and the unchanged file list prove the dump refused the taken name.
        sameSecond = dumpFileName(path, name, serial).str() == planted;
        EXPECT_EQ(nextDumpSerial(), serial + 1);
        WIN32_FILE_ATTRIBUTE_DATA data;
        ASSERT_TRUE(GetFileAttributesExW(planted.c_str(), GetFileExInfoStandard, &data));
        EXPECT_EQ(data.nFileSizeLow, 7u);
        if (sameSecond) {
            EXPECT_EQ(result, 1);
            const std::wstring plantedName = planted.substr(planted.rfind(L'\\') + 1);
            EXPECT_EQ(z7test::filesBesideProgram(prefix, L".dmp"), std::vector<std::wstring>{plantedName});
        }
    }
    EXPECT_TRUE(sameSecond);
    z7test::deleteFilesBesideProgram(prefix, L".dmp");
}

// ---- safeInvoke ----

namespace {

// kind chooses how work() fails, and each hook stores its number and text, so a case can see which
// hook safeInvokeMember picked.
class GuardedWorker : public Z7Object {
public:
    enum Kind { Normal, Framework, Standard, Thrown, Other, Fault };
    Kind kind = Normal;
    int hook = 0;  // which hook ran: 1 framework, 2 object, 3 standard, 4 unknown
    std::wstring message;

    void work() {
        switch (kind) {
        case Normal: return;
        case Framework: throw Z7RangeException(L"range", Z7Range{0, 1, 2});
        case Standard: throw std::runtime_error("std failure");
        case Thrown: throw Z7String(L"thrown object");
        case Other: throw 42;
        // A store through a volatile null pointer raises an access violation rather than a C++
        // exception; volatile keeps the store from being dropped.
        case Fault: *static_cast<volatile int*>(nullptr) = 1; return;
        }
    }
    void handleException(const Z7Exception& e) override {
        hook = 1;
        message = e.toString().str();
    }
    void handleThrownObject(const Z7Object& o) override {
        hook = 2;
        message = o.toString().str();
    }
    void handleStdException(const std::exception& e) override {
        hook = 3;
        message = Z7String(e.what()).str();
    }
    void handleUnknownException() override { hook = 4; }
};

// A class of its own gives these dumps a name prefix no other case uses, so they can be counted.
class FaultingWorkerForLimit : public GuardedWorker {};

} // namespace

// Each failure makes safeInvokeMember return false. A range exception goes to handleException with
// its description, and a thrown Z7String to handleThrownObject with its text. A std::exception
// goes to handleStdException with what(), and an int to handleUnknownException.
TEST(Z7SafeInvokeTest, RoutesEachKindOfFailureToItsHook) {
    struct Case {
        GuardedWorker::Kind kind;
        bool result;
        int hook;
        const wchar_t* message;
    } cases[] = {
        {GuardedWorker::Normal, true, 0, L""},
        {GuardedWorker::Framework, false, 1, L"\"range\", 2 in [0, 1]"},
        {GuardedWorker::Thrown, false, 2, L"thrown object"},
        {GuardedWorker::Standard, false, 3, L"std failure"},
        {GuardedWorker::Other, false, 4, L""},
    };
    for (const Case& c : cases) {
        GuardedWorker worker;
        worker.kind = c.kind;
        EXPECT_EQ(worker.safeInvokeMember(&GuardedWorker::work), c.result);
        EXPECT_EQ(worker.hook, c.hook);
        EXPECT_EQ(worker.message, c.message);
    }
}

TEST(Z7SafeInvokeDeathTest, DefaultHooksStopTheProcess) {
    struct Plain : public Z7Object {
        void fail() { throw Z7Exception(L"x", 1); }
    };
    // Without overridden hooks a Z7Exception must end the process.
    EXPECT_DEATH(Plain().safeInvokeMember(&Plain::fail), "");
}

// Five faults on one thread each return false through handleUnknownException, but the dump count
// stops at four. A second thread keeps its own count, so it adds a fifth dump. Every dump must
// carry a distinct serial.
TEST(Z7SafeInvokeTest, AccessViolationBecomesDumpAndReportAtMostFourDumpsPerThread) {
    z7test::DumpLibraryPin pin;
    std::wstring prefix = z7test::programFileName() + L".(anonymous namespace)__FaultingWorkerForLimit.";
    z7test::deleteFilesBesideProgram(prefix, L".dmp");
    std::vector<size_t> dumpsAfterEach;
    int reportedA = 0;
    std::thread a([&] {
        FaultingWorkerForLimit worker;
        for (int i = 0; i < 5; ++i) {
            worker.kind = GuardedWorker::Fault;
            worker.hook = 0;
            if (!worker.safeInvokeMember(&GuardedWorker::work) && worker.hook == 4)
                ++reportedA;
            // Counting after each fault shows the cap taking effect at the fifth.
            dumpsAfterEach.push_back(z7test::filesBesideProgram(prefix, L".dmp").size());
            // The guard stays usable after a fault: exceptions still reach their hooks.
            worker.kind = GuardedWorker::Framework;
            worker.hook = 0;
            EXPECT_FALSE(worker.safeInvokeMember(&GuardedWorker::work));
            EXPECT_EQ(worker.hook, 1);
            worker.kind = GuardedWorker::Normal;
            EXPECT_TRUE(worker.safeInvokeMember(&GuardedWorker::work));
        }
    });
    a.join();
    // Every fault is reported, but only the first four are dumped.
    EXPECT_EQ(reportedA, 5);
    EXPECT_EQ(dumpsAfterEach, (std::vector<size_t>{1, 2, 3, 4, 4}));
    std::vector<std::wstring> dumps = z7test::filesBesideProgram(prefix, L".dmp");
    ASSERT_FALSE(dumps.empty());
    std::FILE* f = _wfopen((z7test::programFolder() + L"\\" + dumps[0]).c_str(), L"rb");
    ASSERT_TRUE(f);
    char magic[4] = {};
    EXPECT_EQ(fread(magic, 1, 4, f), 4u);
    fclose(f);
    EXPECT_EQ(std::string(magic, 4), "MDMP");

    // Another thread's first fault is still dumped.
    int reportedB = 0;
    std::thread b([&] {
        FaultingWorkerForLimit worker;
        worker.kind = GuardedWorker::Fault;
        reportedB = worker.safeInvokeMember(&GuardedWorker::work) ? 0 : 1;
    });
    b.join();
    EXPECT_EQ(reportedB, 1);
    dumps = z7test::filesBesideProgram(prefix, L".dmp");
    EXPECT_EQ(dumps.size(), 5u);
    // Every dump has its own serial number.
    std::set<std::wstring> serials;
    for (const std::wstring& d : dumps)
        serials.insert(d.substr(d.rfind(L'_')));
    EXPECT_EQ(serials.size(), dumps.size());
    z7test::deleteFilesBesideProgram(prefix, L".dmp");
}

// ---- dispatchCall ----

namespace {

// Records each status and the target. Returning the status times 10 lets dispatchCall's result
// show which status came last.
class Recorder : public Z7ReplyReceiver {
public:
    std::vector<int> statuses;
    std::wstring target;
    Bytes lastStream;
    int reply(const Z7String& t, uint32_t, int status, Z7Stream& stream) override {
        statuses.push_back(status);
        target = t.str();
        lastStream.clear();
        // Reads the rest of the stream so the bytes sent with the last status can be compared.
        while (stream.position() < stream.size())
            lastStream.push_back(stream.read8());
        return status * 10;
    }
};

class CallHandler : public Z7Object {
public:
    int mode = 0;  // 0 true, 1 false, 2 throws
    bool handleCall(const Z7Invocation&, Z7MemoryStream& stream) override {
        if (mode == 2)
            throw Z7Exception(L"E", 7);
        return mode == 0;
    }
};

} // namespace

// Every call first reports status 1, then 2 when handleCall returns true, 4 when it returns false,
// or 5 when it throws. With a throw, the exception's stream form (length 1, 'E', code 7) comes
// with the last reply. Without a receiver, dispatchCall returns 1 for true and 0 for false.
TEST(Z7DispatchCallTest, ReportsProgressToTheReceiver) {
    Z7Invocation call(L"target", L"op");
    struct Case {
        int mode;
        std::vector<int> statuses;
        int result;
    } cases[] = {{0, {1, 2}, 20}, {1, {1, 4}, 40}, {2, {1, 5}, 50}};
    for (const Case& c : cases) {
        CallHandler handler;
        handler.mode = c.mode;
        Recorder recorder;
        EXPECT_EQ(handler.dispatchCall(9, call, &recorder), c.result);
        EXPECT_EQ(recorder.statuses, c.statuses);
        EXPECT_EQ(recorder.target, L"target");
        if (c.mode == 2) {
            EXPECT_EQ(recorder.lastStream, (Bytes{0x01, 0x00, 'E', 0x07, 0x00, 0x00, 0x00}));
        }
    }
    CallHandler plain;
    EXPECT_EQ(plain.dispatchCall(1, call, nullptr), 1);
    plain.mode = 1;
    EXPECT_EQ(plain.dispatchCall(1, call, nullptr), 0);
}

TEST(Z7DumpTest, PlantedDumpLibraryBesideTheProgramIsNotUsed) {
    // The plant is effective for a load by bare name from this folder...
    HMODULE bare = LoadLibraryW(L"dbghelp.dll");
    ASSERT_NE(bare, nullptr);
    wchar_t loadedFrom[MAX_PATH] = {};
    GetModuleFileNameW(bare, loadedFrom, MAX_PATH);
    FreeLibrary(bare);
    std::wstring plantPath = z7test::programFolder() + L"\\dbghelp.dll";
    ASSERT_EQ(_wcsicmp(loadedFrom, plantPath.c_str()), 0) << "the planted library is not in place";

    // ...but the dump writer takes the system's library and writes a real dump.
    z7test::DumpLibraryPin pin;
    std::wstring prefix = z7test::programFileName() + L".PlantCheck.";
    z7test::deleteFilesBesideProgram(prefix, L".dmp");
    // The dump writer must still produce exactly one file with the MDMP signature.
    writeFaultDump(nullptr, L"PlantCheck");
    std::vector<std::wstring> dumps = z7test::filesBesideProgram(prefix, L".dmp");
    ASSERT_EQ(dumps.size(), 1u);
    std::FILE* f = _wfopen((z7test::programFolder() + L"\\" + dumps[0]).c_str(), L"rb");
    ASSERT_TRUE(f);
    char magic[7] = {};
    fread(magic, 1, 7, f);
    fclose(f);
    EXPECT_EQ(std::string(magic, 4), "MDMP");
    z7test::deleteFilesBesideProgram(prefix, L".dmp");
}
