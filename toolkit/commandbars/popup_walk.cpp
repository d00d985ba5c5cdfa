#include "toolkit/commandbars/popup_walk.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
typedef std::vector<std::pair<const void*, const void*>> WalkPath;

WalkPath& PathOf(QTKPopupWalkKind kind)
{
    thread_local WalkPath paths[qtkWalkKindCount];
    return paths[kind];
}
} // namespace

QTKPopupWalkStep::QTKPopupWalkStep(QTKPopupWalkKind kind, const void* pFirst, const void* pSecond)
    : m_kind(kind), m_bPushed(FALSE)
{
    WalkPath& path = PathOf(kind);
    if ((int)path.size() >= QTK_POPUP_WALK_MAX_DEPTH)
        return;
    path.emplace_back(pFirst, pSecond);
    m_bPushed = TRUE;
}

QTKPopupWalkStep::~QTKPopupWalkStep()
{
    if (m_bPushed)
        PathOf(m_kind).pop_back();
}

BOOL QTKPopupWalkStep::Blocked(QTKPopupWalkKind kind, const void* pFirst, const void* pSecond)
{
    const WalkPath& path = PathOf(kind);
    if ((int)path.size() >= QTK_POPUP_WALK_MAX_DEPTH)
        return TRUE;
    return std::find(path.begin(), path.end(), std::make_pair(pFirst, pSecond)) != path.end();
}
