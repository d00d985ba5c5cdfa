/*
 * Keeps a per-thread list of the live CFrameWnd objects, filled by the constructor and emptied by
 * the destructor, and drives the idle command-UI update from it. AfxIdleUpdateCmdUI sends
 * WM_IDLEUPDATECMDUI first to the thread's main window and then to each other listed frame in
 * creation order. The message map routes it to OnIdleUpdateCmdUI, which here only clears the idle
 * flags.
 */
#include "platform/frame_wnd.h"

#include <algorithm>
#include <vector>

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUIMessage)
    ON_WM_SIZE()
    ON_WM_NCACTIVATE()
    ON_WM_ENABLE()
END_MESSAGE_MAP()

namespace
{
// Frames belong to the thread that made them; the idle update of a thread walks only its own.
std::vector<CFrameWnd*>& threadFrames()
{
    static thread_local std::vector<CFrameWnd*> frames;
    return frames;
}

void sendIdleUpdate(CWnd* pWnd)
{
    // A frame without a window, or one that is not shown, gets no update.
    if (pWnd == nullptr || pWnd->m_hWnd == nullptr || !::IsWindowVisible(pWnd->m_hWnd))
        return;
    ::SendMessageW(pWnd->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
    pWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
}
} // namespace

CFrameWnd::CFrameWnd()
{
    threadFrames().push_back(this);
}

CFrameWnd::~CFrameWnd()
{
    auto& frames = threadFrames();
    // Removes every entry for this frame, so neither the list nor GetThreadFrame keeps a pointer
    // to a destroyed object.
    frames.erase(std::remove(frames.begin(), frames.end(), this), frames.end());
}

BOOL CFrameWnd::IsFrameWnd() const
{
    return TRUE;
}

void CFrameWnd::OnIdleUpdateCmdUI()
{
    m_nIdleFlags = 0;
}

LRESULT CFrameWnd::OnIdleUpdateCmdUIMessage(WPARAM, LPARAM)
{
    OnIdleUpdateCmdUI();
    return 0;
}

int CFrameWnd::GetThreadFrameCount()
{
    return (int)threadFrames().size();
}

CFrameWnd* CFrameWnd::GetThreadFrame(int nIndex)
{
    auto& frames = threadFrames();
    return nIndex >= 0 && nIndex < (int)frames.size() ? frames[nIndex] : nullptr;
}

void AfxIdleUpdateCmdUI(CWinThread* pThread)
{
    CWnd* pMain = pThread ? pThread->GetMainWnd() : nullptr;
    sendIdleUpdate(pMain);
    // A handler may create or destroy frames: walk a copy.
    std::vector<CFrameWnd*> frames = threadFrames();
    for (CFrameWnd* frame : frames) {
        // Skips the main window, which is already updated, and any frame that an earlier handler
        // destroyed and so dropped from the live list.
        if (frame != pMain && std::find(threadFrames().begin(), threadFrames().end(), frame) != threadFrames().end())
            sendIdleUpdate(frame);
    }
}
