// Puts the frame themes of this library into the command-bar themes' creation table, so that a
// look asking for its frame theme by class name gets one. Safe to call any number of times.
#pragma once

void QTKRegisterFrameThemeCreators();
