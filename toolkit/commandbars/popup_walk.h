// Recursive walks over popup bars (comparing collections, searching controls, deep copies, the
// drop-target test) follow each popup control into its bar. An application may build bars that
// reach one another in memory; these walks must end there. Each walk keeps, per thread, the bars
// (or pairs of bars) it is inside: a step into one already on that path, or deeper than any real
// menu nests, is not taken.
#pragma once

#include <windows.h>

enum QTKPopupWalkKind
{
    qtkWalkCompare,
    qtkWalkSearch,
    qtkWalkCopy,
    qtkWalkContains,
    qtkWalkKindCount,
};

// Menus nest a handful of levels; a longer path is a chain no user could open.
const int QTK_POPUP_WALK_MAX_DEPTH = 64;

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
