/*
 * Keeps the state of the compare walk and the copy walk separately for each kind and each thread.
 * QTKPopupWalk objects count how deeply a walk is nested. While any of them is alive, compare
 * results and source-to-copy pairs are recorded. The outermost destructor clears them and releases
 * the copies. QTKPopupWalkStep puts a key on the path for its scope, and Blocked refuses a key
 * already on that path or a path at the depth limit.
 */
#include "toolkit/commandbars/popup_walk.h"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "toolkit/commandbars/command_bar.h"

namespace
{
// Single-bar keys from the copy walk or a step carry a null second address.
typedef std::pair<const void*, const void*> WalkKey;

struct WalkKeyHash
{
    size_t operator()(const WalkKey& key) const
    {
        const size_t first = std::hash<const void*>()(key.first);
        // Mixing in shifts of the first hash means (a, b) and (b, a) usually hash differently.
        return first ^ (std::hash<const void*>()(key.second) + 0x9e3779b9u + (first << 6) + (first >> 2));
    }
};

struct WalkState
{
    int nesting = 0;
    std::vector<WalkKey> path;
    std::unordered_map<WalkKey, BOOL, WalkKeyHash> compared;
    std::unordered_map<CQTKCommandBar*, CQTKCommandBar*> copies;   // source -> copy, both referenced
};

WalkState& StateOf(QTKPopupWalkKind kind)
{
    // The array is indexed by kind, so a compare walk and a copy walk on one thread never share
    // state, and threads never share it at all.
    thread_local WalkState states[qtkWalkKindCount];
    return states[kind];
}
} // namespace

QTKPopupWalk::QTKPopupWalk(QTKPopupWalkKind kind) : m_kind(kind)
{
    ++StateOf(kind).nesting;
}

QTKPopupWalk::~QTKPopupWalk()
{
    WalkState& state = StateOf(m_kind);
    if (--state.nesting > 0)
        return;
    state.compared.clear();
    // Releasing may end bars, and whatever their ends run must find the walk already over.
    std::unordered_map<CQTKCommandBar*, CQTKCommandBar*> copies;
    copies.swap(state.copies);
    // Each entry holds two references taken by RememberCopy, one on each bar, so both are released
    // here.
    for (auto& entry : copies) {
        entry.second->InternalRelease();
        entry.first->InternalRelease();
    }
}

BOOL QTKPopupWalk::FoundCompared(const void* pFirst, const void* pSecond, BOOL& bEqual)
{
    const WalkState& state = StateOf(qtkWalkCompare);
    auto found = state.compared.find(WalkKey(pFirst, pSecond));
    if (found == state.compared.end())
        return FALSE;
    bEqual = found->second;
    return TRUE;
}

void QTKPopupWalk::RememberCompared(const void* pFirst, const void* pSecond, BOOL bEqual)
{
    WalkState& state = StateOf(qtkWalkCompare);
    // Outside a walk nothing would ever forget it.
    if (state.nesting > 0)
        state.compared[WalkKey(pFirst, pSecond)] = bEqual;
}

CQTKCommandBar* QTKPopupWalk::CopyOf(const CQTKCommandBar* pSource)
{
    const WalkState& state = StateOf(qtkWalkCopy);
    // The const_cast only matches the map's key type for the lookup; nothing is changed.
    auto found = state.copies.find(const_cast<CQTKCommandBar*>(pSource));
    return found == state.copies.end() ? nullptr : found->second;
}

void QTKPopupWalk::RememberCopy(CQTKCommandBar* pSource, CQTKCommandBar* pCopy)
{
    WalkState& state = StateOf(qtkWalkCopy);
    if (state.nesting == 0 || !pSource || !pCopy)
        return;
    // For a source that is already mapped, the first copy is kept and no references are taken, so
    // every release in the destructor matches one addref.
    if (!state.copies.emplace(pSource, pCopy).second)
        return;
    pSource->InternalAddRef();
    pCopy->InternalAddRef();
}

QTKPopupWalkStep::QTKPopupWalkStep(QTKPopupWalkKind kind, const void* pFirst, const void* pSecond)
    : m_kind(kind), m_bPushed(FALSE)
{
    std::vector<WalkKey>& path = StateOf(kind).path;
    // At the limit nothing is pushed and m_bPushed stays FALSE, so the destructor cannot pop an
    // entry another step owns.
    if ((int)path.size() >= QTK_POPUP_WALK_MAX_DEPTH)
        return;
    path.emplace_back(pFirst, pSecond);
    m_bPushed = TRUE;
}

QTKPopupWalkStep::~QTKPopupWalkStep()
{
    if (m_bPushed)
        StateOf(m_kind).path.pop_back();
}

BOOL QTKPopupWalkStep::Blocked(QTKPopupWalkKind kind, const void* pFirst, const void* pSecond)
{
    const std::vector<WalkKey>& path = StateOf(kind).path;
    if ((int)path.size() >= QTK_POPUP_WALK_MAX_DEPTH)
        return TRUE;
    // This is a linear search, bounded by QTK_POPUP_WALK_MAX_DEPTH entries.
    return std::find(path.begin(), path.end(), WalkKey(pFirst, pSecond)) != path.end();
}
