// Runs a program to its end and collects what it printed: for the test bed's own tests, which run
// scenario programs and read their verdicts.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

struct ProgramRun
{
    bool started = false;
    DWORD exitCode = 0;
    std::string output;   // stdout and stderr as one, lines ending in "\n"
};

// The program lies beside this executable; environment holds variables set (or, with an empty
// value, removed) for the run only.
ProgramRun RunProgramBesideThisOne(const wchar_t* program, const std::wstring& arguments,
                                   const std::vector<std::pair<std::wstring, std::wstring>>& environment = {});
