// The recursive walks over popup bars (comparing collections, deep copies) follow each popup
// control into its bar, through the controls' own virtual operations. Bars are shared: a copy
// that is not recursive shares its source's popup bar, a torn-off menu shares its submenus with
// the menu, and a saved layout keeps that sharing. An application may also build bars that reach
// one another in memory. So each walk keeps, per thread, from its outermost call to its end:
// - its path, the bars (or pairs of bars) it is inside: a step into one already on the path would
//   loop, and one deeper than any real menu nests is not taken either;
// - what it has finished: a bar (or pair) is walked once, and every later road to it takes the
//   first one's result. Remembering only the path would cost 2^n for a chain of n bars each
//   opened by two popups of the bar before.
// The walks that only read (searching, the containment test) keep a work list of their own
// instead (controls.cpp, control_popup.cpp).
#pragma once

#include <windows.h>

class CQTKCommandBar;

enum QTKPopupWalkKind
{
    qtkWalkCompare,
    qtkWalkCopy,
    qtkWalkKindCount,
};

// Menus nest a handful of levels; a longer path is a chain no user could open.
const int QTK_POPUP_WALK_MAX_DEPTH = 64;

// The extent of a walk. Every function of a walk opens one: the outermost begins the walk, nested
// ones join it, and the end of the outermost forgets what the walk finished.
class QTKPopupWalk
{
public:
    explicit QTKPopupWalk(QTKPopupWalkKind kind);
    ~QTKPopupWalk();
    QTKPopupWalk(const QTKPopupWalk&) = delete;
    QTKPopupWalk& operator=(const QTKPopupWalk&) = delete;

    // Compares: TRUE when this walk has compared the pair before, with the answer it had.
    static BOOL FoundCompared(const void* pFirst, const void* pSecond, BOOL& bEqual);
    static void RememberCompared(const void* pFirst, const void* pSecond, BOOL bEqual);

    // Deep copies: the copy this walk made of the source bar, or null. Each source bar is copied
    // once, so the copies share bars as their sources do.
    static CQTKCommandBar* CopyOf(const CQTKCommandBar* pSource);
    // Holds a reference on both bars until the walk ends: neither address can be reused for
    // another bar while the walk still maps one to the other.
    static void RememberCopy(CQTKCommandBar* pSource, CQTKCommandBar* pCopy);

private:
    QTKPopupWalkKind m_kind;
};

class QTKPopupWalkStep
{
public:
    // Enters (pFirst, pSecond) on the walk's path for the scope.
    QTKPopupWalkStep(QTKPopupWalkKind kind, const void* pFirst, const void* pSecond = nullptr);
    ~QTKPopupWalkStep();
    QTKPopupWalkStep(const QTKPopupWalkStep&) = delete;
    QTKPopupWalkStep& operator=(const QTKPopupWalkStep&) = delete;

    // TRUE when the walk must not step into (pFirst, pSecond): it is already on the path, or the
    // path is as deep as a walk may go.
    static BOOL Blocked(QTKPopupWalkKind kind, const void* pFirst, const void* pSecond = nullptr);

private:
    QTKPopupWalkKind m_kind;
    BOOL m_bPushed;
};
