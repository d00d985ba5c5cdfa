#include "setup/engine/command_lines.h"

#include <locale>

#include "Z7Foundation/Z7Lock.h"
#include "Z7Foundation/Z7String.h"

namespace Quelt {

bool quoteArgument(const std::wstring& text, std::wstring& quoted)
{
    if (text.find(L'"') != std::wstring::npos || text.find(L'\0') != std::wstring::npos)
        return false;
    std::wstring out;
    out.reserve(text.size() + 4);
    out.push_back(L'"');
    out.append(text);
    // Backslashes right before the closing quote would escape it: double them.
    size_t trailing = 0;
    for (size_t i = text.size(); i > 0 && text[i - 1] == L'\\'; --i)
        ++trailing;
    out.append(trailing, L'\\');
    out.push_back(L'"');
    quoted.swap(out);
    return true;
}

bool commandLineProgram(const wchar_t* commandLine, std::wstring& program)
{
    if (!commandLine)
        return false;
    const wchar_t* p = commandLine;
    while (*p == L' ' || *p == L'\t')
        ++p;
    std::wstring found;
    if (*p == L'"') {
        const wchar_t* end = wcschr(p + 1, L'"');
        if (!end)
            return false;
        found.assign(p + 1, end);
    } else {
        const wchar_t* end = p;
        while (*end && *end != L' ' && *end != L'\t')
            ++end;
        found.assign(p, end);
    }
    if (found.empty())
        return false;
    program.swap(found);
    return true;
}

bool buildCommandLine(const std::wstring& program, const std::wstring& arguments, std::wstring& commandLine)
{
    std::wstring quoted;
    if (program.empty() || !quoteArgument(program, quoted))
        return false;
    if (!arguments.empty()) {
        quoted.push_back(L' ');
        quoted.append(arguments);
    }
    commandLine.swap(quoted);
    return true;
}

bool systemToolPath(const wchar_t* fileName, std::wstring& path)
{
    wchar_t folder[MAX_PATH];
    UINT n = GetSystemDirectoryW(folder, MAX_PATH);
    if (n == 0 || n >= MAX_PATH || !fileName || !*fileName)
        return false;
    std::wstring full(folder, n);
    if (full.back() != L'\\')
        full.push_back(L'\\');
    full.append(fileName);
    path.swap(full);
    return true;
}

HANDLE launchSystemTool(const wchar_t* fileName, const std::wstring& parameters, const wchar_t* workingFolder)
{
    std::wstring tool, commandLine;
    if (!systemToolPath(fileName, tool) || !buildCommandLine(tool, parameters, commandLine))
        return nullptr;
    // The tools are console programs whose output nobody reads: started without a console, no
    // console host process is made for each of them (the shell's "open" of a program file is
    // CreateProcess with a console of its own, hidden).
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(tool.c_str(), &commandLine[0], nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr,
                        workingFolder, &startup, &process))
        return nullptr;
    CloseHandle(process.hThread);
    return process.hProcess;
}

void finishSystemTool(HANDLE process, DWORD waitMs, bool raisePriority)
{
    if (!process)
        return;
    if (raisePriority)
        SetPriorityClass(process, HIGH_PRIORITY_CLASS);
    WaitForSingleObject(process, waitMs);
    CloseHandle(process);
}

int firstSwitchIn(const std::wstring& argument, std::initializer_list<const wchar_t*> switches)
{
    std::wstring upper = argument;
    {
        // The conversion lock guards the conversion locale that start-up replaces (with the
        // global one) while another thread may read it.
        Z7RecursiveMutexHolder lock(Z7String::conversionMutex());
        const auto& ctype = std::use_facet<std::ctype<wchar_t>>(Z7String::utf8Locale());
        for (wchar_t& c : upper)
            c = ctype.toupper(c);
    }
    int index = 0;
    for (const wchar_t* name : switches) {
        if (upper.find(name) != std::wstring::npos)
            return index;
        ++index;
    }
    return -1;
}

} // namespace Quelt
