// Runs a program beside this executable and collects its output (see the header).
#include "tests/common/program_run.h"

namespace
{
std::wstring Directory()
{
    wchar_t exe[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring path = exe;
    return path.substr(0, path.find_last_of(L"\\/") + 1);
}

std::wstring Variable(const std::wstring& name, bool& present)
{
    const DWORD needed = ::GetEnvironmentVariableW(name.c_str(), nullptr, 0);
    present = needed != 0;
    if (!present)
        return std::wstring();
    std::wstring value(needed, L'\0');
    value.resize(::GetEnvironmentVariableW(name.c_str(), &value[0], needed));
    return value;
}
} // namespace

ProgramRun RunProgramBesideThisOne(const wchar_t* program, const std::wstring& arguments,
                                   const std::vector<std::pair<std::wstring, std::wstring>>& environment)
{
    ProgramRun run;
    const std::wstring exe = Directory() + program;
    std::wstring commandLine = L"\"" + exe + L"\" " + arguments;

    // The child takes this process's environment: set the run's variables for the start only.
    struct Saved
    {
        std::wstring name;
        std::wstring value;
        bool present;
    };
    std::vector<Saved> saved;
    // The launcher's premature-exit file is this run's: a scenario program that ends early on purpose
    // must neither leave it nor remove it.
    std::vector<std::pair<std::wstring, std::wstring>> variables = {{L"TEST_PREMATURE_EXIT_FILE", L""}};
    variables.insert(variables.end(), environment.begin(), environment.end());
    for (const auto& variable : variables) {
        Saved one{variable.first, std::wstring(), false};
        one.value = Variable(variable.first, one.present);
        saved.push_back(one);
        ::SetEnvironmentVariableW(variable.first.c_str(), variable.second.empty() ? nullptr : variable.second.c_str());
    }

    SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    PROCESS_INFORMATION process = {};
    if (::CreatePipe(&readEnd, &writeEnd, &inherit, 0)) {
        ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW startup = {};
        startup.cb = sizeof(startup);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = writeEnd;
        startup.hStdError = writeEnd;
        run.started = ::CreateProcessW(exe.c_str(), &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                       &startup, &process) != FALSE;
        ::CloseHandle(writeEnd);
    }
    for (const Saved& one : saved)
        ::SetEnvironmentVariableW(one.name.c_str(), one.present ? one.value.c_str() : nullptr);
    if (!run.started) {
        if (readEnd)
            ::CloseHandle(readEnd);
        return run;
    }
    // The output ends when the program and every process it started closed their ends.
    char buffer[4096];
    DWORD read = 0;
    while (::ReadFile(readEnd, buffer, sizeof(buffer), &read, nullptr) && read)
        for (DWORD i = 0; i < read; ++i)
            if (buffer[i] != '\r')
                run.output += buffer[i];
    ::CloseHandle(readEnd);
    ::WaitForSingleObject(process.hProcess, INFINITE);
    ::GetExitCodeProcess(process.hProcess, &run.exitCode);
    ::CloseHandle(process.hProcess);
    ::CloseHandle(process.hThread);
    return run;
}
