/*
 * Turns the option flags and a session's connect state into the mask of disabled shadow features,
 * and turns session-change codes into that connect state.
 */
#include "toolkit/tabs_frames/frame_shadow_options.h"

#include <wtsapi32.h>

int QTKFrameShadowMask(int optionFlags, int connectState)
{
    if (optionFlags & QTK_SHADOW_OPTION_ALL_OFF)
        return QTK_SHADOW_MASK_ALL;
    // The two "always" option bits share their values with mask bits, so they copy straight
    // across; NO_NEW is set only by an all-off rule.
    int mask = optionFlags & (QTK_SHADOW_MASK_FAINT | QTK_SHADOW_MASK_NO_RESIZE);
    if (connectState == 1) {
        if (optionFlags & QTK_SHADOW_OPTION_REMOTE_ALL_OFF)
            mask = QTK_SHADOW_MASK_ALL;
        else if (optionFlags & QTK_SHADOW_OPTION_REMOTE_FAINT)
            mask |= QTK_SHADOW_MASK_FAINT;
    }
    return mask;
}

int QTKFrameShadowSessionState(WPARAM sessionChange)
{
    switch (sessionChange) {
    case WTS_CONSOLE_CONNECT:
    case WTS_REMOTE_CONNECT:
        return 1;
    case WTS_CONSOLE_DISCONNECT:
    case WTS_REMOTE_DISCONNECT:
        return 0;
    default:
        return -1;
    }
}
