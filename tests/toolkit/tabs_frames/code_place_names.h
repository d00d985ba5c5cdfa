// Names for places in code, for the reports of the test bed's watches: "module+offset (function
// +offset)" from the COFF symbol table that the GNU linker leaves in an image that was not stripped
// (our test executables keep it), and the callers along the frame-pointer chain (the tree is built
// with frame pointers).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace code_places
{
// "module+0x1234 (function+0x56)", or the bare address outside every module.
std::string NameCodeAddress(DWORD_PTR address);
// The return addresses along the frame-pointer chain of the context's thread, innermost first, as
// far as the chain stays inside the thread's stack and keeps going up.
std::vector<DWORD_PTR> CallersOf(const CONTEXT& context, int most);
// A type_info name as the source writes it.
std::string Demangled(const char* name);
// printf into a std::string (at most 511 characters).
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
} // namespace code_places
