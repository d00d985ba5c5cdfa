#pragma once
// Small file, shortcut and registry helpers of the removal: folder listings filtered by a
// wildcard pattern, the target of a shortcut file, and the deletion of one registry value.
#include <windows.h>
#include <regex>
#include <string>
#include <vector>
#include "Z7Foundation/Z7String.h"

namespace Quelt {

// Appends the full paths of the folder's entries whose names match the pattern as a whole,
// without regard to case. The empty pattern, "*" and "*.*" take every entry. A folder that
// cannot be listed, or a pattern that cannot be compiled, appends nothing.
void findFilesByWildcard(const Z7String& folder, const Z7String& pattern, std::vector<Z7String>& out);

// The regular expression of a wildcard pattern: every character with a meaning of its own is
// escaped, "?" stands for one character and "*" for any run, anchored at both ends.
std::wstring wildcardToRegex(const std::wstring& pattern);

// Compiles the pattern's expression in the ECMAScript grammar; a compile error is logged and
// gives false.
bool compileWildcardRegex(std::wregex& expression, const std::wstring& pattern,
                          std::regex_constants::syntax_option_type flags);

// The file-system target of a shortcut file, empty on any failure.
Z7String resolveShortcutTarget(const Z7String& shortcutPath);

// Same length, and equal character by character after case folding with the conversion
// locale's character classes.
bool equalsIgnoringCase(const Z7String& left, const Z7String& right);

// The file name without folder and extension.
Z7String fileStem(const Z7String& path);

} // namespace Quelt
