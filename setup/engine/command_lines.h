#pragma once
// Building command lines that run exactly the program they name.
//
// A program path with blanks, left unquoted, lets CreateProcess try every prefix that ends at a
// blank ("C:\Program.exe" for "C:\Program Files\...") and run whatever was planted there. These
// helpers quote paths by the run-time library's argument rules and name the program separately,
// so the system never has to guess it from the command line.
#include <windows.h>
#include <initializer_list>
#include <string>

namespace Quelt {

// The argument in double quotes, with the backslashes before the closing quote doubled so that
// "C:\Folder\" does not swallow the quote. False (output untouched) for a text that holds a
// double quote or a NUL: such a text could end the argument early and add arguments of its own.
bool quoteArgument(const std::wstring& text, std::wstring& quoted);

// The program a command line starts: the quoted first argument without its quotes, or the text
// up to the first blank or tab. False when an opening quote is not closed or the program is empty.
bool commandLineProgram(const wchar_t* commandLine, std::wstring& program);

// "\"program\"" followed by a blank and the arguments when they are not empty.
bool buildCommandLine(const std::wstring& program, const std::wstring& arguments, std::wstring& commandLine);

// Full path of a tool of the system folder (GetSystemDirectory: System32, the 32-bit one under
// WOW64 by redirection). The tools are never started by bare name: the search order would try
// the program's own folder and the current folder first.
bool systemToolPath(const wchar_t* fileName, std::wstring& path);

// Starts a system tool by its full path, hidden and without a console, with the parameters after
// the quoted path. Returns the process handle (the caller closes it) or null; the working folder
// may be null.
HANDLE launchSystemTool(const wchar_t* fileName, const std::wstring& parameters, const wchar_t* workingFolder);

// Raises the tool's priority, waits at most waitMs for it and closes the handle.
void finishSystemTool(HANDLE process, DWORD waitMs, bool raisePriority);

// The index of the first of the switches (given in upper case) that the argument holds anywhere
// once upper-cased, or -1 when it holds none. Both programs read their switches this way: the
// order of the list decides for an argument that holds two ("/QUIET/ALL" is "/QUIET"), and a
// switch inside other text still counts ("x/QuIeTy" holds "/QUIET").
int firstSwitchIn(const std::wstring& argument, std::initializer_list<const wchar_t*> switches);

} // namespace Quelt
