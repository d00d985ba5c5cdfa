// The title of a file as the shell shows it: the name part of its path.
#pragma once

#include <windows.h>

#include "platform/cstring.h"

// Copies the title into a buffer of nMax characters. Answers 0 when it was copied, the size the
// title needs (terminator included) when the buffer is null or too small, and (UINT)-1 for a path
// that has no title.
UINT AfxGetFileTitle(LPCWSTR lpszPathName, LPWSTR lpszTitle, UINT nMax);

// The whole title whatever its length: the system is asked for the size first, so a long name is
// neither cut nor written past a buffer. A path the system refuses gives the text after its last
// separator.
CString AfxGetFileTitle(LPCWSTR lpszPathName);
