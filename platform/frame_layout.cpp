/*
 * Lays out a frame's children and builds MDI frames, children and document templates on the
 * system's MDI client. RepositionBars passes one AFX_SIZEPARENTPARAMS record to each bar in an id
 * range through WM_SIZEPARENT. It then gives the record's rect, as it stands afterwards, to the
 * leftover pane. CFrameWnd::RecalcLayout drives this with the pane id that
 * CMDIFrameWnd::CreateClient gives its MDI client, so the client is the window placed last. Frames
 * also forward activation and enable changes to the floating windows they own.
 */
#include "platform/document.h"
#include "platform/frame_wnd.h"
#include "platform/mdi_frame_wnd.h"

namespace
{
// Raised around the WM_SIZEPARENT sends of this thread's RepositionBars. The message carries a
// pointer, and any thread or process can send it: receivers act on it only inside these sends.
thread_local int t_sizeParentSends = 0;

// Child ids the MDI client gives its windows in the window menu.
const UINT kFirstMdiChildId = 0xFF00;
} // namespace

BOOL AfxIsOwnSizeParent()
{
    // InSendMessageEx answers ISMEX_NOSEND only when the message being handled was not sent from
    // another thread, so such a send is refused even while this thread's counter is raised.
    return t_sizeParentSends > 0 && ::InSendMessageEx(nullptr) == ISMEX_NOSEND;
}

void AfxRepositionWindow(AFX_SIZEPARENTPARAMS* lpLayout, HWND hWnd, LPCRECT lpRect)
{
    // Nothing happens without a window or a rect.
    if (hWnd == nullptr || lpRect == nullptr)
        return;
    HWND parent = ::GetParent(hWnd);
    CRect current;
    ::GetWindowRect(hWnd, &current);
    // The window rect is in screen coordinates; mapping both corners into the parent's client
    // space makes it comparable with lpRect, and an unchanged rect is left alone.
    if (parent != nullptr)
        ::MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&current), 2);
    if (::EqualRect(&current, lpRect))
        return;
    const UINT flags = SWP_NOACTIVATE | SWP_NOZORDER;
    // Without a layout record the window moves at once; with one it joins the deferred batch.
    if (lpLayout == nullptr) {
        ::SetWindowPos(hWnd, nullptr, lpRect->left, lpRect->top, lpRect->right - lpRect->left,
                       lpRect->bottom - lpRect->top, flags);
        return;
    }
    // While only measuring there is nothing to move.
    if (lpLayout->hDWP != nullptr)
        lpLayout->hDWP = ::DeferWindowPos(lpLayout->hDWP, hWnd, nullptr, lpRect->left, lpRect->top,
                                          lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, flags);
}

void CWnd::RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlag, LPRECT lpRectParam,
                          LPCRECT lpRectClient, BOOL bStretch)
{
    AFX_SIZEPARENTPARAMS layout = {};
    layout.bStretch = bStretch;
    if (lpRectClient != nullptr)
        layout.rect = *lpRectClient;
    else
        ::GetClientRect(m_hWnd, &layout.rect);
    // reposNoPosLeftOver is masked out, so a query that also asks not to place the leftover is
    // still a query. A query starts no deferral batch, so hDWP stays null and AfxRepositionWindow
    // moves nothing.
    const BOOL query = (nFlag & ~reposNoPosLeftOver) == reposQuery;
    if (!query)
        layout.hDWP = ::BeginDeferWindowPos(8);

    HWND leftOver = nullptr;
    // Children are visited in z-order from the top. The child whose id is nIDLeftOver is only
    // remembered, and each child with an id from nIDFirst to nIDLast receives the same layout
    // record by pointer. Because the leftover test comes first, a leftover id inside the range is
    // not sent the message.
    for (HWND child = ::GetTopWindow(m_hWnd); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        const UINT id = (UINT)::GetDlgCtrlID(child);
        if (id == nIDLeftOver)
            leftOver = child;
        else if (id >= nIDFirst && id <= nIDLast) {
            // The counter brackets each send so AfxIsOwnSizeParent is true only while this call's
            // record is being passed.
            ++t_sizeParentSends;
            ::SendMessageW(child, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
            --t_sizeParentSends;
        }
    }

    if (query) {
        if (lpRectParam != nullptr) {
            // With bStretch the answer is the remaining rect; otherwise it is the accumulated
            // sizeTotal placed at the origin.
            if (bStretch)
                *lpRectParam = layout.rect;
            else
                ::SetRect(lpRectParam, 0, 0, layout.sizeTotal.cx, layout.sizeTotal.cy);
        }
        return;
    }

    if (nIDLeftOver != 0 && leftOver != nullptr) {
        // With reposExtra, lpRectParam holds margins taken off each side: a rect of (0,0,800,600)
        // with margins (10,20,10,20) becomes (10,20,790,580).
        if ((nFlag & reposExtra) && lpRectParam != nullptr) {
            layout.rect.left += lpRectParam->left;
            layout.rect.top += lpRectParam->top;
            layout.rect.right -= lpRectParam->right;
            layout.rect.bottom -= lpRectParam->bottom;
        }
        if (!(nFlag & reposNoPosLeftOver))
            AfxRepositionWindow(&layout, leftOver, &layout.rect);
    }
    // EndDeferWindowPos moves all deferred windows together.
    if (layout.hDWP != nullptr)
        ::EndDeferWindowPos(layout.hDWP);
}

// --- frames ----------------------------------------------------------------------------------

void CFrameWnd::RecalcLayout(BOOL)
{
    // The notify flag only matters to frames hosting in-place objects, which this layer lacks.
    if (m_hWnd == nullptr || m_bInRecalcLayout)
        return;
    // The flag makes a nested call, made while a layout runs, return at once.
    m_bInRecalcLayout = TRUE;
    // Pending idle layout and notify bits are cleared before the layout runs.
    m_nIdleFlags &= ~(idleLayout | idleNotify);
    // Every child id from 0 to 0xFFFF is offered to the bars, and the window with id
    // AFX_IDW_PANE_FIRST takes what they leave.
    RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST);
    m_bInRecalcLayout = FALSE;
}

CDocument* CFrameWnd::GetActiveDocument()
{
    return nullptr;
}

namespace
{
struct FloatNotice
{
    HWND frame;
    DWORD flags;
};

BOOL CALLBACK notifyFloating(HWND hWnd, LPARAM lParam)
{
    auto* notice = reinterpret_cast<FloatNotice*>(lParam);
    // Floating windows are owned popups of the frame (or of one of its children).
    HWND owner = ::GetWindow(hWnd, GW_OWNER);
    // The walk climbs parents from the owner until it reaches the frame or runs out; returning
    // TRUE keeps the enumeration going over every window.
    while (owner != nullptr && owner != notice->frame)
        owner = ::GetParent(owner);
    if (owner == notice->frame)
        ::SendMessageW(hWnd, WM_FLOATSTATUS, notice->flags, 0);
    return TRUE;
}
} // namespace

void CFrameWnd::NotifyFloatingWindows(DWORD dwFlags)
{
    if (m_hWnd == nullptr)
        return;
    // Only top-level windows of the calling thread are enumerated, so a floating window of another
    // thread hears nothing.
    FloatNotice notice = {m_hWnd, dwFlags};
    ::EnumThreadWindows(::GetCurrentThreadId(), notifyFloating, reinterpret_cast<LPARAM>(&notice));
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // A minimized frame is not laid out; a later restore sends another WM_SIZE.
    if (nType != SIZE_MINIMIZED)
        RecalcLayout();
}

BOOL CFrameWnd::OnNcActivate(BOOL bActive)
{
    // Floating windows hear of activation before the default handling, but of enabling after it.
    NotifyFloatingWindows(bActive ? FS_ACTIVATE : FS_DEACTIVATE);
    return CWnd::OnNcActivate(bActive);
}

void CFrameWnd::OnEnable(BOOL bEnable)
{
    CWnd::OnEnable(bEnable);
    NotifyFloatingWindows(bEnable ? FS_ENABLE : FS_DISABLE);
}

IMPLEMENT_DYNCREATE(CMiniFrameWnd, CFrameWnd)

// --- MDI -------------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)

BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT, HMENU hWindowMenu)
{
    // Fails when the frame has no window yet or already has a client.
    if (m_hWnd == nullptr || m_hWndMDIClient != nullptr)
        return FALSE;
    // hWindowMenu receives the children's entries, numbered from kFirstMdiChildId.
    CLIENTCREATESTRUCT ccs = {hWindowMenu, kFirstMdiChildId};
    // The client's id AFX_IDW_PANE_FIRST makes it the leftover pane of RecalcLayout, which resizes
    // it from its zero size right after creation.
    m_hWndMDIClient = ::CreateWindowExW(WS_EX_CLIENTEDGE, L"MDICLIENT", nullptr,
                                        WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_VSCROLL | WS_HSCROLL,
                                        0, 0, 0, 0, m_hWnd, reinterpret_cast<HMENU>(AFX_IDW_PANE_FIRST),
                                        AfxGetInstanceHandle(), &ccs);
    if (m_hWndMDIClient == nullptr)
        return FALSE;
    RecalcLayout();
    return TRUE;
}

HWND CMDIFrameWnd::MDIGetActiveHwnd(BOOL* pbMaximized) const
{
    BOOL maximized = FALSE;
    // WM_MDIGETACTIVE writes the maximized state through lParam; it is reported TRUE only when a
    // child is active.
    HWND active = m_hWndMDIClient
                      ? reinterpret_cast<HWND>(::SendMessageW(m_hWndMDIClient, WM_MDIGETACTIVE, 0,
                                                              reinterpret_cast<LPARAM>(&maximized)))
                      : nullptr;
    if (pbMaximized != nullptr)
        *pbMaximized = active != nullptr && maximized;
    return active;
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const
{
    // Null when no child is active or its window object is not a CMDIChildWnd.
    CWnd* active = CWnd::FromHandlePermanent(MDIGetActiveHwnd(pbMaximized));
    return DYNAMIC_DOWNCAST(CMDIChildWnd, active);
}

void CMDIFrameWnd::MDIActivate(CWnd* pWndActivate)
{
    if (m_hWndMDIClient != nullptr && pWndActivate != nullptr)
        ::SendMessageW(m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(pWndActivate->m_hWnd), 0);
}

HMENU CMDIFrameWnd::MDISetMenu(HMENU hFrameMenu, HMENU hWindowMenu)
{
    if (m_hWndMDIClient == nullptr)
        return nullptr;
    // WM_MDISETMENU answers the previous frame menu; DrawMenuBar makes the menu bar show the
    // change.
    HMENU old = reinterpret_cast<HMENU>(::SendMessageW(m_hWndMDIClient, WM_MDISETMENU,
                                                       reinterpret_cast<WPARAM>(hFrameMenu),
                                                       reinterpret_cast<LPARAM>(hWindowMenu)));
    ::DrawMenuBar(m_hWnd);
    return old;
}

void CMDIFrameWnd::MDINext()
{
    if (m_hWndMDIClient != nullptr)
        ::SendMessageW(m_hWndMDIClient, WM_MDINEXT, 0, 0);
}

void CMDIFrameWnd::RecalcLayout(BOOL bNotify)
{
    // The MDI client is the frame's pane: it gets what the bars leave.
    CFrameWnd::RecalcLayout(bNotify);
}

LRESULT CMDIFrameWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // DefFrameProc gets the client handle so it can pass on to the MDI client the messages meant
    // for it.
    return ::DefFrameProcW(m_hWnd, m_hWndMDIClient, message, wParam, lParam);
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    // TranslateMDISysAccel handles the children's system keys, such as Ctrl+F4 and Ctrl+F6, before
    // the frame's own translation.
    if (m_hWndMDIClient != nullptr && pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST &&
        ::TranslateMDISysAccel(m_hWndMDIClient, pMsg))
        return TRUE;
    return CFrameWnd::PreTranslateMessage(pMsg);
}

IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

BOOL CMDIChildWnd::Create(LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                          CMDIFrameWnd* pParentWnd)
{
    // A child needs a frame that has an MDI client, and is not created twice.
    if (pParentWnd == nullptr || pParentWnd->m_hWndMDIClient == nullptr || m_hWnd != nullptr)
        return FALSE;
    m_pMDIFrame = pParentWnd;
    if (lpszClassName == nullptr)
        lpszClassName = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW),
                                            reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    MDICREATESTRUCTW mcs = {};
    mcs.szClass = lpszClassName;
    mcs.szTitle = lpszWindowName;
    mcs.hOwner = AfxGetInstanceHandle();
    mcs.x = rect.left;
    mcs.y = rect.top;
    // CW_USEDEFAULT in right or bottom passes through as the size instead of being turned into a
    // difference.
    mcs.cx = rect.right == CW_USEDEFAULT ? CW_USEDEFAULT : rect.right - rect.left;
    mcs.cy = rect.bottom == CW_USEDEFAULT ? CW_USEDEFAULT : rect.bottom - rect.top;
    // The window is made hidden and not maximized; the requested state is applied below, once
    // creation has succeeded.
    mcs.style = dwStyle & ~(WS_MAXIMIZE | WS_VISIBLE);
    // The create hook is set only around the send that makes the window.
    AfxHookWindowCreate(this);
    HWND hWnd = reinterpret_cast<HWND>(::SendMessageW(pParentWnd->m_hWndMDIClient, WM_MDICREATE, 0,
                                                      reinterpret_cast<LPARAM>(&mcs)));
    AfxUnhookWindowCreate();
    if (hWnd == nullptr)
        return FALSE;
    // A child asked to be visible is shown maximized or normal, as dwStyle says, and then
    // activated.
    if (dwStyle & WS_VISIBLE) {
        ::ShowWindow(hWnd, (dwStyle & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
        MDIActivate();
    }
    return TRUE;
}

void CMDIChildWnd::MDIDestroy()
{
    // Each of these requests does nothing until the child has been created in a frame.
    if (m_hWnd != nullptr && m_pMDIFrame != nullptr)
        ::SendMessageW(m_pMDIFrame->m_hWndMDIClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CMDIChildWnd::MDIActivate()
{
    if (m_hWnd != nullptr && m_pMDIFrame != nullptr)
        ::SendMessageW(m_pMDIFrame->m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CMDIChildWnd::MDIMaximize()
{
    if (m_hWnd != nullptr && m_pMDIFrame != nullptr)
        ::SendMessageW(m_pMDIFrame->m_hWndMDIClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CMDIChildWnd::MDIRestore()
{
    if (m_hWnd != nullptr && m_pMDIFrame != nullptr)
        ::SendMessageW(m_pMDIFrame->m_hWndMDIClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

LRESULT CMDIChildWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefMDIChildProcW(m_hWnd, message, wParam, lParam);
}

// --- documents -------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)
IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)
IMPLEMENT_DYNAMIC(COleClientItem, CCmdTarget)
IMPLEMENT_DYNAMIC(COleDocObjectItem, COleClientItem)
IMPLEMENT_DYNAMIC(COleDocument, CDocument)

CDocTemplate::CDocTemplate(UINT nIDResource) : m_nIDResource(nIDResource)
{
    m_strDocStrings.LoadString(nIDResource);
}

BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const
{
    // Example: with "Doc\nDocument\nNew", fileNewName skips two newlines to start at 13 and,
    // finding no further newline, answers "New". filterName fails on its third search and answers
    // FALSE.
    rString.Empty();
    int start = 0;
    for (int field = 0; field < (int)index; ++field) {
        start = m_strDocStrings.Find(L'\n', start);
        if (start < 0)
            return FALSE;
        ++start;
    }
    int end = m_strDocStrings.Find(L'\n', start);
    if (end < 0)
        end = m_strDocStrings.GetLength();
    rString = m_strDocStrings.Mid(start, end - start);
    // A field that is present but empty, such as docName in "Doc\n\nNew", also answers FALSE.
    return !rString.IsEmpty();
}

COleClientItem* COleDocument::GetInPlaceActiveItem(CWnd*)
{
    return nullptr;
}

COleClientItem* COleDocument::GetPrimarySelectedItem(CWnd*)
{
    return nullptr;
}

void AfxOleSetEditMenu(COleClientItem*, CMenu*, UINT, UINT, UINT, UINT) {}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    // A null template, or one already in the list, is not added.
    if (pTemplate != nullptr && m_templateList.Find(pTemplate) == nullptr)
        m_templateList.AddTail(pTemplate);
}
