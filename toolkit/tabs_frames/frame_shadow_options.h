// How the frame-shadow manager's option flags and the session's connect state decide which shadow
// features are off: pure rules, shared by the manager's start-up and its session changes.
#pragma once

#include <windows.h>

enum : int {
    // Option flags.
    QTK_SHADOW_OPTION_ALL_OFF = 0x01,            // everything off always
    QTK_SHADOW_OPTION_FAINT_OFF = 0x02,          // shadows always painted near-invisible
    QTK_SHADOW_OPTION_RESIZE_OFF = 0x04,         // never resize through a shadow
    QTK_SHADOW_OPTION_REMOTE_ALL_OFF = 0x08,     // everything off in a remote session
    QTK_SHADOW_OPTION_REMOTE_FAINT = 0x10,       // near-invisible shadows in a remote session
    QTK_SHADOW_OPTION_DEFAULT = QTK_SHADOW_OPTION_REMOTE_ALL_OFF,

    // Disabled-feature mask.
    QTK_SHADOW_MASK_NO_NEW = 0x01,      // no new shadows
    QTK_SHADOW_MASK_FAINT = 0x02,       // shadows painted near-invisible
    QTK_SHADOW_MASK_NO_RESIZE = 0x04,   // no resizing through a shadow
    QTK_SHADOW_MASK_ALL = 0x07,
};

// The disabled-feature mask for the option flags in a session whose connect state is 1 (remote)
// or 0 (local).
int QTKFrameShadowMask(int optionFlags, int connectState);

// The connect state a session-change notification code stands for: 1 for a console or remote
// connect, 0 for a disconnect, -1 for codes that change nothing.
int QTKFrameShadowSessionState(WPARAM sessionChange);
