// Resource and command ids of the command-bar test host (shared by the resource script and the
// tests, so plain preprocessor definitions).
#pragma once

#define IDR_HOST_MENU 7001
#define IDR_HOST_STANDARD 7101
#define IDR_HOST_WIDE 7102
#define IDR_HOST_MISSING 7199

// Commands of the toolbars.
#define ID_HOST_OPEN 100
#define ID_HOST_SAVE 101
#define ID_HOST_CUT 102
#define ID_HOST_PASTE 103

// Commands of the menu.
#define ID_HOST_NEW 110
#define ID_HOST_OPEN_MENU 111
#define ID_HOST_CLOSE 112
#define ID_HOST_EXIT 113
#define ID_HOST_PRINT 114
