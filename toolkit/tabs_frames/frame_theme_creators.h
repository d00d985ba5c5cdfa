// Puts the frame themes of this library and the frame hook into the command bars' creation
// tables, so that a look asking for its frame theme by class name gets one. Safe to call any
// number of times.
//
// The creation table calls it itself before its first use, in every program that links this
// library (see the table's weak reference in toolkit/themes/frame_ribbon_factory.cpp, and the
// link option of this library that keeps the function in such programs): users need not call it.
#pragma once

extern "C" void QTKRegisterFrameThemeCreators();
