// The keyword vocabulary of the markup language: one string object per keyword and thread, held
// by per-thread holders that are made once per process.
#pragma once

#include "toolkit/markup/core/value_objects.h"

enum QTKMarkupKeyword {
    kwAbsolute, kwAppStarting, kwArrow, kwAuto, kwBaseline, kwBlack, kwBold, kwBottom, kwCenter,
    kwCharacterEllipsis, kwClearType, kwCollapsed, kwCross, kwDemiBold, kwDisabled, kwExtraBlack, kwExtraBold,
    kwExtraLight, kwFalse, kwFill, kwHand, kwHeavy, kwHidden, kwHorizontal, kwIBeam, kwItalic, kwJustify, kwLeft,
    kwLight, kwMedium, kwNo, kwNoWrap, kwNone, kwNormal, kwRegular, kwRelativeToBoundingBox, kwRight, kwSemiBold,
    kwSizeAll, kwSizeNESW, kwSizeNS, kwSizeNWSE, kwSizeWE, kwStretch, kwStrikethrough, kwSubscript, kwSuperscript,
    kwTextBottom, kwTextTop, kwThin, kwTop, kwTrue, kwUltraBold, kwUnderline, kwUniform, kwUniformToFill,
    kwUpArrow, kwVertical, kwVisible, kwWait, kwWordEllipsis, kwWrap, kwWrapWithOverflow,
    kwKeywordCount
};

// The calling thread's string object of a keyword (no reference for the caller); null once the
// keywords were released.
CQTKMarkupString* GetMarkupKeyword(QTKMarkupKeyword keyword);
LPCWSTR GetMarkupKeywordText(QTKMarkupKeyword keyword);
// TRUE when value equals the keyword ignoring case (folded hash, length, then the characters).
BOOL MatchesMarkupKeyword(CQTKMarkupString* value, QTKMarkupKeyword keyword);
// Destroys every thread's keyword strings and the holders' keys. Runs with the retirement of the
// markup types, on the thread that starts and stops the toolkit, while the toolkit's store and
// singletons still exist; the holders' own exit-time teardown then finds nothing left to do.
void ReleaseMarkupKeywords();
