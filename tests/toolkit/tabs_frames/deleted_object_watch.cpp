// The deleted-object watch (see the header): the watched pages, the report of a touch, and the
// parent process that carries a run on past a test that touched a deleted object. Everything lives
// in this one file so that an executable that lists it as a source has the whole watch.
#include "tests/toolkit/tabs_frames/deleted_object_watch.h"

#include <windows.h>

#include <cxxabi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace deleted_watch
{
namespace
{
// --- the watched pages -------------------------------------------------------------------------

struct Block
{
    BYTE* base;            // the pages, from VirtualAlloc
    std::size_t span;      // what the pages span
    const BYTE* object;    // where the object starts
    std::size_t size;      // the object's size
    const char* typeName;  // a type_info name, or null
    bool deleted;
    bool touched;
};

// The object sits at the end of its pages: an access that runs past it meets the next page.
std::vector<Block>& Blocks()
{
    static std::vector<Block> blocks;
    return blocks;
}

std::mutex& Lock()
{
    static std::mutex lock;
    return lock;
}

Block* FindBlock(const void* address)
{
    const BYTE* p = static_cast<const BYTE*>(address);
    for (Block& block : Blocks())
        if (p >= block.base && p < block.base + block.span)
            return &block;
    return nullptr;
}

const BYTE kPattern = 0xA5;

// --- naming a code address -----------------------------------------------------------------------

std::string Format(const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    return text;
}

std::string Demangled(const char* name)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && plain ? std::string(plain.get()) : std::string(name);
}

// The functions of one module by their offset in it, read from the COFF symbol table that the
// GNU linker leaves in an image that was not stripped (our test executables keep it).
struct ModuleFunctions
{
    std::vector<std::pair<DWORD, std::string>> byOffset;  // sorted by offset
};

bool ReadAt(HANDLE file, DWORD offset, void* buffer, DWORD size)
{
    DWORD read = 0;
    return ::SetFilePointer(file, static_cast<LONG>(offset), nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
           ::ReadFile(file, buffer, size, &read, nullptr) && read == size;
}

ModuleFunctions LoadModuleFunctions(HMODULE module)
{
    ModuleFunctions functions;
    wchar_t path[MAX_PATH] = {};
    if (!::GetModuleFileNameW(module, path, MAX_PATH))
        return functions;
    HANDLE file = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return functions;
    const DWORD fileSize = ::GetFileSize(file, nullptr);
    IMAGE_DOS_HEADER dos = {};
    IMAGE_FILE_HEADER header = {};
    DWORD signature = 0;
    std::vector<IMAGE_SECTION_HEADER> sections;
    std::vector<BYTE> symbols;
    std::vector<char> strings;
    bool ok = ReadAt(file, 0, &dos, sizeof(dos)) && dos.e_magic == IMAGE_DOS_SIGNATURE &&
              ReadAt(file, static_cast<DWORD>(dos.e_lfanew), &signature, sizeof(signature)) &&
              signature == IMAGE_NT_SIGNATURE &&
              ReadAt(file, static_cast<DWORD>(dos.e_lfanew) + 4, &header, sizeof(header)) &&
              header.PointerToSymbolTable != 0 && header.NumberOfSymbols < fileSize / IMAGE_SIZEOF_SYMBOL;
    if (ok) {
        sections.resize(header.NumberOfSections);
        const DWORD sectionsAt = static_cast<DWORD>(dos.e_lfanew) + 4 + sizeof(header) + header.SizeOfOptionalHeader;
        ok = sections.empty() ||
             ReadAt(file, sectionsAt, sections.data(), static_cast<DWORD>(sections.size() * sizeof(IMAGE_SECTION_HEADER)));
    }
    DWORD stringsSize = 0;
    const DWORD symbolsSize = header.NumberOfSymbols * IMAGE_SIZEOF_SYMBOL;
    if (ok) {
        symbols.resize(symbolsSize);
        ok = ReadAt(file, header.PointerToSymbolTable, symbols.data(), symbolsSize) &&
             ReadAt(file, header.PointerToSymbolTable + symbolsSize, &stringsSize, sizeof(stringsSize)) &&
             stringsSize >= 4 && stringsSize <= fileSize;
    }
    if (ok) {
        strings.resize(stringsSize + 1, '\0');
        ok = ReadAt(file, header.PointerToSymbolTable + symbolsSize, strings.data(), stringsSize);
    }
    ::CloseHandle(file);
    if (!ok)
        return functions;

    for (DWORD i = 0; i < header.NumberOfSymbols; ++i) {
        IMAGE_SYMBOL symbol;
        std::memcpy(&symbol, &symbols[i * IMAGE_SIZEOF_SYMBOL], IMAGE_SIZEOF_SYMBOL);
        i += symbol.NumberOfAuxSymbols;
        if (symbol.SectionNumber < 1 || symbol.SectionNumber > static_cast<SHORT>(sections.size()) ||
            !ISFCN(symbol.Type))
            continue;
        std::string name;
        if (symbol.N.Name.Short != 0)
            name.assign(reinterpret_cast<const char*>(symbol.N.ShortName),
                        strnlen(reinterpret_cast<const char*>(symbol.N.ShortName), 8));
        else if (symbol.N.Name.Long < stringsSize)
            name = &strings[symbol.N.Name.Long];
        // C and C++ names carry the platform's leading underscore.
        if (!name.empty() && name[0] == '_')
            name.erase(0, 1);
        functions.byOffset.emplace_back(sections[symbol.SectionNumber - 1].VirtualAddress + symbol.Value, name);
    }
    std::sort(functions.byOffset.begin(), functions.byOffset.end());
    return functions;
}

// "module+0x1234 (function+0x56)", or the bare address outside every module.
std::string NameCodeAddress(DWORD_PTR address)
{
    HMODULE module = nullptr;
    if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              reinterpret_cast<LPCWSTR>(address), &module))
        return Format("0x%08lx (in no module)", static_cast<unsigned long>(address));
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(module, path, MAX_PATH);
    const char* file = std::strrchr(path, '\\');
    file = file ? file + 1 : path;
    const DWORD offset = static_cast<DWORD>(address - reinterpret_cast<DWORD_PTR>(module));
    std::string text = Format("%s+0x%lx", file, static_cast<unsigned long>(offset));

    static std::map<HMODULE, ModuleFunctions> cache;
    auto found = cache.find(module);
    if (found == cache.end())
        found = cache.emplace(module, LoadModuleFunctions(module)).first;
    const auto& byOffset = found->second.byOffset;
    auto after = std::upper_bound(byOffset.begin(), byOffset.end(), std::make_pair(offset, std::string("\xff")));
    if (after != byOffset.begin()) {
        const auto& function = *(after - 1);
        std::string name = Demangled(function.second.c_str());
        if (name.size() > 160)
            name = name.substr(0, 157) + "...";
        text += Format(" (%s+0x%lx)", name.c_str(), static_cast<unsigned long>(offset - function.first));
    }
    return text;
}

// The callers along the frame-pointer chain (the tree is built with frame pointers), as far as
// it stays inside the thread's stack and keeps going up.
std::vector<DWORD_PTR> CallersOf(const CONTEXT& context, int most)
{
    std::vector<DWORD_PTR> callers;
    const NT_TIB* tib = reinterpret_cast<const NT_TIB*>(::NtCurrentTeb());
    const DWORD_PTR low = reinterpret_cast<DWORD_PTR>(tib->StackLimit);
    const DWORD_PTR high = reinterpret_cast<DWORD_PTR>(tib->StackBase);
    DWORD_PTR frame = context.Ebp;
    while (static_cast<int>(callers.size()) < most && frame >= low && frame + 8 <= high && (frame & 3) == 0) {
        const DWORD_PTR* slots = reinterpret_cast<const DWORD_PTR*>(frame);
        if (slots[1] == 0)
            break;
        callers.push_back(slots[1]);
        if (slots[0] <= frame)
            break;
        frame = slots[0];
    }
    return callers;
}

// --- the runs: one parent, children that run the tests -----------------------------------------

const wchar_t kRoleVariable[] = L"Z7_DELETED_WATCH";
const wchar_t kResumeVariable[] = L"Z7_DELETED_WATCH_RESUME";
// The exit code of a child that ended at a touch, after writing what is left to run.
const DWORD kEndedAtTouch = 97;

enum class Role
{
    Parent,    // never returns: runs the children
    Child,     // runs tests; a touch writes the resume file and ends the process
    Here,      // runs tests; a touch ends the process
};

struct RunState
{
    Role role = Role::Here;
    std::wstring resumePath;  // a child's: where a touch leaves what is left to run
};

RunState& Run()
{
    static RunState state;
    return state;
}

std::wstring Variable(const wchar_t* name)
{
    wchar_t value[MAX_PATH * 2] = {};
    const DWORD length = ::GetEnvironmentVariableW(name, value, MAX_PATH * 2);
    return length && length < MAX_PATH * 2 ? std::wstring(value, length) : std::wstring();
}

// The gtest filter of every test that was to run and has not started, with whole suites as
// "Suite.*"; empty when nothing is left.
std::string FilterOfTestsNotRun(const ::testing::TestInfo* current)
{
    std::string filter;
    const ::testing::UnitTest* unit = ::testing::UnitTest::GetInstance();
    for (int s = 0; s < unit->total_test_suite_count(); ++s) {
        const ::testing::TestSuite* suite = unit->GetTestSuite(s);
        std::vector<std::string> left;
        int total = 0;
        for (int t = 0; t < suite->total_test_count(); ++t) {
            const ::testing::TestInfo* info = suite->GetTestInfo(t);
            ++total;
            if (info != current && info->should_run() && info->result()->start_timestamp() == 0)
                left.push_back(info->name());
        }
        if (left.empty())
            continue;
        if (static_cast<int>(left.size()) == total) {
            filter += std::string(filter.empty() ? "" : ":") + suite->name() + ".*";
            continue;
        }
        for (const std::string& name : left)
            filter += std::string(filter.empty() ? "" : ":") + suite->name() + "." + name;
    }
    return filter;
}

void WriteResume(const ::testing::TestInfo* current)
{
    HANDLE file = ::CreateFileW(Run().resumePath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    std::string text = "# ended at a touch: ";
    text += current ? std::string(current->test_suite_name()) + "." + current->name() : std::string("(no test)");
    text += "\n";
    const std::string filter = FilterOfTestsNotRun(current);
    if (!filter.empty())
        text += "--gtest_filter=" + filter + "\n";
    DWORD written = 0;
    ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    ::CloseHandle(file);
}

// --- a touch -------------------------------------------------------------------------------------

std::string DescribeTouch(const Block& block, const EXCEPTION_RECORD& record, const CONTEXT& context)
{
    const DWORD_PTR address = record.ExceptionInformation[1];
    const ULONG_PTR kind = record.ExceptionInformation[0];
    const char* access = kind == 1 ? "written" : kind == 8 ? "executed" : "read";
    const std::string type = block.typeName ? Demangled(block.typeName) : std::string("object of unknown type");
    const DWORD_PTR object = reinterpret_cast<DWORD_PTR>(block.object);
    std::string text;
    if (address >= object && address < object + block.size)
        text = Format("a deleted %s (%lu bytes at 0x%08lx) was %s at offset +0x%lx\n", type.c_str(),
                      static_cast<unsigned long>(block.size), static_cast<unsigned long>(object), access,
                      static_cast<unsigned long>(address - object));
    else
        text = Format("the pages of a deleted %s (%lu bytes at 0x%08lx) were %s at 0x%08lx\n", type.c_str(),
                      static_cast<unsigned long>(block.size), static_cast<unsigned long>(object), access,
                      static_cast<unsigned long>(address));
    text += "  by the instruction at " + NameCodeAddress(context.Eip) + "\n";
    for (DWORD_PTR caller : CallersOf(context, 10))
        text += "  called from " + NameCodeAddress(caller - 1) + "\n";
    return text;
}

[[noreturn]] void EndAtTouch(const Block& block, const EXCEPTION_RECORD& record, const CONTEXT& context)
{
    // A second fault while reporting (or on another thread meanwhile) ends the process at once.
    static LONG reporting = 0;
    if (::InterlockedExchange(&reporting, 1) != 0)
        ::TerminateProcess(::GetCurrentProcess(), kEndedAtTouch);
    const std::string text = DescribeTouch(block, record, context);
    ::testing::UnitTest* unit = ::testing::UnitTest::GetInstance();
    const ::testing::TestInfo* current = unit->current_test_info();
    ADD_FAILURE() << "touched after its deletion: " << text;
    if (current) {
        if (::testing::TestEventListener* printer = unit->listeners().default_result_printer())
            printer->OnTestEnd(*current);
        else
            std::printf("[  FAILED  ] %s.%s\n", current->test_suite_name(), current->name());
    }
    if (Run().role == Role::Child)
        WriteResume(current);
    std::fflush(stdout);
    std::fflush(stderr);
    ::TerminateProcess(::GetCurrentProcess(), Run().role == Role::Child ? kEndedAtTouch : 1);
    for (;;)
        ::Sleep(INFINITE);
}

// First in line, before any frame-based handler of the code under test could take the fault.
LONG CALLBACK OnAccessViolation(EXCEPTION_POINTERS* info)
{
    const EXCEPTION_RECORD* record = info->ExceptionRecord;
    if (record->ExceptionCode != EXCEPTION_ACCESS_VIOLATION || record->NumberParameters < 2)
        return EXCEPTION_CONTINUE_SEARCH;
    const void* address = reinterpret_cast<const void*>(record->ExceptionInformation[1]);
    // No lock: the fault may come from a thread that holds it; blocks only grow while tests run.
    Block* block = FindBlock(address);
    if (!block || !block->deleted)
        return EXCEPTION_CONTINUE_SEARCH;
    block->touched = true;
    EndAtTouch(*block, *record, *info->ContextRecord);
}

void InstallHandler()
{
    static PVOID handler = ::AddVectoredExceptionHandler(1, &OnAccessViolation);
    (void)handler;
}

// --- the parent ------------------------------------------------------------------------------

bool ReadWholeFile(const std::wstring& path, std::string& text)
{
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    char buffer[4096];
    DWORD read = 0;
    text.clear();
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

// Runs the tests in children of this executable until one ends without a touch; answers the
// exit code of the whole run.
DWORD RunChildren()
{
    wchar_t exe[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring stem = std::wstring(temp) + L"z7-deleted-watch-" + std::to_wstring(::GetCurrentProcessId());
    const std::wstring resumePath = stem + L".resume";
    const std::wstring flagsPath = stem + L".flags";
    ::SetEnvironmentVariableW(kRoleVariable, L"child");
    ::SetEnvironmentVariableW(kResumeVariable, resumePath.c_str());
    InheritStandardHandle(STD_INPUT_HANDLE);
    InheritStandardHandle(STD_OUTPUT_HANDLE);
    InheritStandardHandle(STD_ERROR_HANDLE);
    // A child must not outlive this process: a killed run (a timeout) takes its child with it.
    HANDLE job = ::CreateJobObjectW(nullptr, nullptr);
    if (job) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        ::SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof(limits));
    }

    const std::wstring original = ::GetCommandLineW();
    std::wstring commandLine = original;
    std::vector<std::string> ended;
    DWORD code = 1;
    for (;;) {
        ::DeleteFileW(resumePath.c_str());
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
            std::fprintf(stderr, "[deleted-object watch] cannot start the tests' process (error %lu)\n",
                         static_cast<unsigned long>(::GetLastError()));
            code = 1;
            break;
        }
        if (job)
            ::AssignProcessToJobObject(job, process.hProcess);
        ::ResumeThread(process.hThread);
        ::CloseHandle(process.hThread);
        ::WaitForSingleObject(process.hProcess, INFINITE);
        ::GetExitCodeProcess(process.hProcess, &code);
        ::CloseHandle(process.hProcess);
        std::string resume;
        if (code != kEndedAtTouch || !ReadWholeFile(resumePath, resume))
            break;
        const std::size_t nameAt = resume.find(": ");
        const std::size_t nameEnd = resume.find('\n');
        ended.push_back(nameAt != std::string::npos && nameEnd > nameAt ? resume.substr(nameAt + 2, nameEnd - nameAt - 2)
                                                                        : std::string("(unknown test)"));
        const std::size_t filterAt = resume.find("--gtest_filter=");
        if (filterAt == std::string::npos || !WriteWholeFile(flagsPath, resume.substr(filterAt)))
            break;
        std::printf("[deleted-object watch] %s touched a deleted object and ended; the tests after it go on in a "
                    "new process\n",
                    ended.back().c_str());
        std::fflush(stdout);
        // Flags read last win: this filter replaces any the run was given.
        commandLine = original + L" \"--gtest_flagfile=" + flagsPath + L"\"";
    }
    ::DeleteFileW(resumePath.c_str());
    ::DeleteFileW(flagsPath.c_str());
    if (!ended.empty()) {
        std::printf("[deleted-object watch] %u test(s) ended at a touch of a deleted object:\n",
                    static_cast<unsigned>(ended.size()));
        for (const std::string& name : ended)
            std::printf("[deleted-object watch]   %s\n", name.c_str());
        if (code == 0 || code == kEndedAtTouch)
            code = 1;
    }
    std::fflush(stdout);
    if (job)
        ::CloseHandle(job);
    return code;
}

// Decides the role of this process before main: a parent runs its children and ends here.
bool TakeRole()
{
    const std::wstring role = Variable(kRoleVariable);
    const std::wstring commandLine = ::GetCommandLineW();
    if (role == L"child") {
        Run().role = Role::Child;
        Run().resumePath = Variable(kResumeVariable);
        // Programs the tests start are runs of their own.
        ::SetEnvironmentVariableW(kRoleVariable, nullptr);
        ::SetEnvironmentVariableW(kResumeVariable, nullptr);
        if (Run().resumePath.empty())
            Run().role = Role::Here;
        return true;
    }
    // gtest's own child processes (death tests) and a run asked to stay here.
    if (role == L"here" || commandLine.find(L"--gtest_internal_run_death_test") != std::wstring::npos) {
        Run().role = Role::Here;
        return true;
    }
    Run().role = Role::Parent;
    const DWORD code = RunChildren();
    std::fflush(stdout);
    std::fflush(stderr);
    ::ExitProcess(code);
}

[[maybe_unused]] const bool kRoleTaken = TakeRole();
} // namespace

void* Allocate(std::size_t size, const char* typeName)
{
    InstallHandler();
    SYSTEM_INFO system;
    ::GetSystemInfo(&system);
    const std::size_t page = system.dwPageSize;
    const std::size_t span = (size + page - 1) / page * page;
    BYTE* base = static_cast<BYTE*>(::VirtualAlloc(nullptr, span ? span : page, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    if (!base)
        throw std::bad_alloc();
    // Aligned for any member: the end of the object is at most 7 bytes before the pages' end.
    BYTE* object = base + ((span - size) & ~static_cast<std::size_t>(7));
    std::lock_guard<std::mutex> guard(Lock());
    Blocks().push_back({base, span ? span : page, object, size, typeName, false, false});
    return object;
}

void* Allocate(std::size_t size)
{
    return Allocate(size, nullptr);
}

void Release(void* object) noexcept
{
    if (!object)
        return;
    std::lock_guard<std::mutex> guard(Lock());
    Block* block = FindBlock(object);
    if (!block)
        return;
    std::memset(block->base, kPattern, block->span);
    block->deleted = true;
    DWORD old = 0;
    ::VirtualProtect(block->base, block->span, PAGE_NOACCESS, &old);
}

bool IsDeleted(const void* object)
{
    std::lock_guard<std::mutex> guard(Lock());
    const Block* block = FindBlock(object);
    return block && block->deleted;
}

bool TouchedAfterDelete(const void* object)
{
    std::lock_guard<std::mutex> guard(Lock());
    const Block* block = FindBlock(object);
    return block && block->touched;
}

void ForgetAll()
{
    std::lock_guard<std::mutex> guard(Lock());
    std::vector<Block> live;
    for (const Block& block : Blocks()) {
        if (block.deleted)
            ::VirtualFree(block.base, 0, MEM_RELEASE);
        else
            live.push_back(block);
    }
    Blocks().swap(live);
}
} // namespace deleted_watch
