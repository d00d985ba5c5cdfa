// The routing of the host window's mouse messages to the elements of a context: hover enter and
// leave, moves, buttons, the wheel, cursors, capture and the tooltip lookup.
#include <cstdio>

#include "platform/exceptions.h"
#include "toolkit/markup/core/keyboard_navigation.h"
#include "toolkit/markup/core/markup_context.h"
#include "toolkit/markup/core/markup_resources.h"
#include "toolkit/markup/core/value_objects.h"

namespace
{
// Sign-extends the packed coordinates. A point left of the client area, with x = -5 packed as
// 0xFFFB, comes back as -5 and not 65531.
int SignedLow(LPARAM value)
{
    return static_cast<short>(LOWORD(static_cast<DWORD_PTR>(value)));
}
int SignedHigh(LPARAM value)
{
    return static_cast<short>(HIWORD(static_cast<DWORD_PTR>(value)));
}

// Holds a context for the length of one dispatch.
struct ContextHold
{
    // An AddRef on entry paired with a Release on exit keeps the context alive while a message is
    // routed.
    explicit ContextHold(CQTKMarkupContext* context) : p(context) { p->AddRef(); }
    ~ContextHold() { p->Release(); }
    CQTKMarkupContext* p;
};

void ReportHandlerFailure(UINT message, LPCWSTR what)
{
    // Holds at most 159 characters. The terminator is set by hand below, because _snwprintf writes
    // none when it truncates.
    WCHAR line[160];
    ::_snwprintf(line, 159, L"Markup: a handler failed while message 0x%04X was routed (%ls); "
                            L"the message is left unhandled\n", message, what);
    line[159] = 0;
    ::OutputDebugStringW(line);
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Element chains

CQTKMarkupContext::CInputElementCollection::CInputElementCollection(CQTKMarkupObject* element)
{
    // The chain runs innermost first, from the element up to the logical root, and skips objects
    // that are not input elements. A null element gives an empty chain.
    for (CQTKMarkupObject* o = element; o; o = o->GetLogicalParent()) {
        if (CQTKMarkupInputElement* input = MarkupTypeCast<CQTKMarkupInputElement>(o))
            Add(input);
    }
}

CQTKMarkupContext::CInputElementCollection::~CInputElementCollection()
{
    // Released outermost first: an inner element's release never finds its parent gone.
    while (!m_items.empty())
        RemoveLast();
}

// Each item the chain holds carries its own reference, so elements stay alive even if handlers
// detach them during a dispatch.
void CQTKMarkupContext::CInputElementCollection::Add(CQTKMarkupInputElement* element)
{
    if (!element)
        return;
    element->AddRef();
    m_items.push_back(element);
}

void CQTKMarkupContext::CInputElementCollection::RemoveLast()
{
    if (m_items.empty())
        return;
    CQTKMarkupInputElement* last = m_items.back();
    m_items.pop_back();
    last->Release();
}

// For each element, innermost first, the routed event is raised and then the element's own handler
// runs if the event is still unhandled. Dispatch stops at the first element that handles it. With
// a chain of button, panel and root, a routed handler that handles the event on the button skips
// the button's own handler, and the panel and root never see the event.
template <class Args, class Handler>
void CQTKMarkupContext::DispatchAlongChain(CInputElementCollection& chain, Args* arguments, Handler handler)
{
    for (int i = 0; i < chain.GetCount(); ++i) {
        CQTKMarkupInputElement* element = chain.GetAt(i);
        CQTKMarkupInputElement::RaiseRoutedEvent(element, arguments);
        if (!arguments->IsHandled())
            (element->*handler)(arguments);
        if (arguments->IsHandled())
            break;
    }
}

// ---------------------------------------------------------------------------------------------
// Messages

BOOL CQTKMarkupContext::OnWndMsg(CQTKMarkupObject* root, UINT message, WPARAM wParam, LPARAM lParam,
                                 LRESULT* result)
{
    // Without a host window nothing is routed, and the host keeps the message.
    if (!m_hWndHost)
        return FALSE;
    // Handlers may release the tree or drop the last outside reference of the context; both stay
    // alive until the message has been routed.
    ContextHold holdContext(this);
    CQTKMarkupAutoPtr holdRoot(root);
    if (root)
        root->AddRef();
    // An exception must not reach the host's window procedure (on this platform it ends the
    // process): a failed handler leaves the message unhandled.
    try {
        return RouteMessage(root, message, wParam, lParam, result);
    } catch (CException* e) {
        WCHAR text[256] = L"";
        e->GetErrorMessage(text, 256);
        e->Delete();
        ReportHandlerFailure(message, text);
    } catch (const std::exception& e) {
        WCHAR text[256];
        ::_snwprintf(text, 255, L"%hs", e.what());
        text[255] = 0;
        ReportHandlerFailure(message, text);
    } catch (...) {
        ReportHandlerFailure(message, L"unknown exception");
    }
    return FALSE;
}

// The order matters. A move first updates the hover and raises move events, destroy and leave
// messages clear the hover, mouse messages go to the tooltip relay, and only then is the message
// handled by kind.
BOOL CQTKMarkupContext::RouteMessage(CQTKMarkupObject* root, UINT message, WPARAM wParam, LPARAM lParam,
                                     LRESULT* result)
{
    if (!root) {
        // A null root clears the hover only while some root is active, which is set by
        // HandleMouseMove.
        if (m_pActiveRoot)
            SetMouseOver(nullptr, -1, -1);
        return FALSE;
    }
    // WM_MOUSEMOVE is not a case in the switch, so after the hover update it returns FALSE and the
    // host still sees the move.
    if (message == WM_MOUSEMOVE)
        HandleMouseMove(root, SignedLow(lParam), SignedHigh(lParam));
    if (message == WM_DESTROY || message == WM_MOUSELEAVE)
        SetMouseOver(nullptr, -1, -1);
    // The relay runs before any handler can claim the message, so the tooltip sees every mouse
    // message in this range.
    if ((message >= 0x0200 && message <= 0x020E) || message == WM_MOUSELEAVE)
        RelayToToolTip(message, wParam, lParam);
    switch (message) {
    case WM_SETCURSOR:
        // A TRUE result stops the host's default cursor handling, so the cursor the element chose
        // stays in place.
        if (HandleSetCursor()) {
            if (result)
                *result = TRUE;
            return TRUE;
        }
        return FALSE;
    // The wheel goes to the hovered element's chain. Only the elements' own OnMouseWheel handlers
    // are called, no routed event is raised, and the loop stops at the first element that handles
    // it.
    case WM_MOUSEWHEEL: {
        if (!m_pMouseOver)
            return FALSE;
        CInputElementCollection chain(m_pMouseOver);
        CQTKMarkupAutoPtr holder(new CQTKMarkupMouseWheelEventArgs());
        CQTKMarkupMouseWheelEventArgs* arguments = static_cast<CQTKMarkupMouseWheelEventArgs*>(holder.Get());
        arguments->m_pSource = m_pMouseOver;
        arguments->m_hWnd = m_hWndHost;
        arguments->m_x = SignedLow(lParam);
        arguments->m_y = SignedHigh(lParam);
        // The delta is signed. For example, 0xFF88 in the high word gives -120.
        arguments->m_nDelta = static_cast<short>(HIWORD(wParam));
        for (int i = 0; i < chain.GetCount() && !arguments->IsHandled(); ++i)
            chain.GetAt(i)->OnMouseWheel(arguments);
        if (!arguments->IsHandled())
            return FALSE;
        if (result)
            *result = TRUE;
        return TRUE;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    // A double click is reported as an ordinary left button down.
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        return HandleMouseButton(message, wParam, lParam);
    // The captured element is kept alive while it hears that it has lost the capture. The message
    // still returns FALSE, so the host processes it as well.
    case WM_CAPTURECHANGED: {
        if (!m_pCapture)
            return FALSE;
        CQTKMarkupInputElement* capture = m_pCapture;
        CQTKMarkupAutoPtr holdCapture(capture);
        capture->AddRef();
        CQTKMarkupAutoPtr holder(new CQTKMarkupMouseEventArgs(CQTKMarkupInputElement::m_pLostMouseCaptureEvent));
        CQTKMarkupMouseEventArgs* arguments = static_cast<CQTKMarkupMouseEventArgs*>(holder.Get());
        arguments->m_pSource = capture;
        arguments->m_hWnd = m_hWndHost;
        CQTKMarkupInputElement::RaiseRoutedEvent(capture, arguments);
        if (!arguments->IsHandled())
            capture->OnLostMouseCapture(arguments);
        // m_pCapture is cleared only if no handler has meanwhile given the capture to another
        // element.
        if (m_pCapture == capture)
            m_pCapture = nullptr;
        return FALSE;
    }
    case WM_KEYDOWN:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // Keyboard and focus messages are handled only when a keyboard navigation object exists.
        return m_pKeyboardNavigation && m_pKeyboardNavigation->OnKeyboardMessage(message, wParam, lParam, result);
    default:
        return FALSE;
    }
}

namespace
{
// Whether an element of the chain from element to the root has a tooltip text.
BOOL HasToolTipText(CQTKMarkupObject* element)
{
    // Only a tooltip whose value is a markup string counts, which is the same test HitTestToolTip
    // applies.
    for (CQTKMarkupObject* o = element; o; o = o->GetLogicalParent()) {
        CQTKMarkupInputElement* input = MarkupTypeCast<CQTKMarkupInputElement>(o);
        CQTKMarkupObject* tip = input ? input->GetToolTip() : nullptr;
        if (tip && tip->GetType() && tip->GetType()->IsSameClass(CQTKMarkupString::GetClassType()))
            return TRUE;
    }
    return FALSE;
}
}  // namespace

void CQTKMarkupContext::RelayToToolTip(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_pToolTipContext)
        return;
    // A move without buttons over the element of the previous move, which found no tool, would
    // find none again: the relay would only deactivate the inactive tip, at several window
    // messages per move. It is passed over while nothing in the element's chain has gained a
    // tooltip since.
    const WPARAM buttons = MK_LBUTTON | MK_RBUTTON | MK_MBUTTON | MK_XBUTTON1 | MK_XBUTTON2;
    // For example, a buttonless move over a plain panel whose earlier move found no tool is
    // skipped. A move with a button held, or with a string tooltip somewhere in the chain, is
    // relayed.
    if (message == WM_MOUSEMOVE && m_bNoToolUnderMouse && !(wParam & buttons) && !HasToolTipText(m_pMouseOver))
        return;
    // This is reset so that the flag shows whether this relay called HitTestToolTip.
    m_bToolHitAsked = FALSE;
    m_pToolTipContext->RelayToolTipMessage(CWnd::FromHandle(m_hWndHost), message, wParam, lParam);
    // The skip is armed only when a buttonless move actually asked for a tool and found none.
    // SetMouseOver disarms it whenever the hovered element changes.
    m_bNoToolUnderMouse = message == WM_MOUSEMOVE && !(wParam & buttons) && m_bToolHitAsked && m_nToolHit == -1;
}

void CQTKMarkupContext::HandleMouseMove(CQTKMarkupObject* root, int x, int y)
{
    CQTKMarkupInputElement* hit = nullptr;
    if (CQTKMarkupInputElement* input = MarkupTypeCast<CQTKMarkupInputElement>(root))
        hit = input->InputHitTest(x, y);
    // While the mouse is captured, a hit inside the captured element's subtree counts as the
    // captured element itself. A hit outside it counts as nothing, so leave events fire while the
    // button is still held.
    if (m_pCapture) {
        CQTKMarkupObject* o = hit;
        while (o && o != m_pCapture)
            o = o->GetLogicalParent();
        hit = o ? m_pCapture : nullptr;
    }
    if (hit != m_pMouseOver) {
        SetMouseOver(hit, x, y);
        if (m_pMouseOver) {
            // Leave tracking is requested again on each change to a non-null hover. The
            // WM_MOUSELEAVE it produces clears the hover in RouteMessage.
            TRACKMOUSEEVENT track = {sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWndHost, 0};
            ::TrackMouseEvent(&track);
        }
        // If no element in the chain sets a cursor, a standard system cursor is loaded and set.
        if (!HandleSetCursor())
            ::SetCursor(::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)));
    }
    // The root is recorded only while something is hovered. RouteMessage's null-root case relies
    // on this record.
    m_pActiveRoot = m_pMouseOver ? root : nullptr;
    if (!m_pMouseOver)
        return;
    CInputElementCollection chain(m_pMouseOver);
    CQTKMarkupAutoPtr holder(new CQTKMarkupMouseEventArgs(CQTKMarkupInputElement::m_pMouseMoveEvent));
    CQTKMarkupMouseEventArgs* arguments = static_cast<CQTKMarkupMouseEventArgs*>(holder.Get());
    arguments->m_pSource = m_pMouseOver;
    arguments->m_hWnd = m_hWndHost;
    arguments->m_x = x;
    arguments->m_y = y;
    DispatchAlongChain(chain, arguments, &CQTKMarkupInputElement::OnMouseMove);
}

// Ancestors that the old and new chains share are trimmed from the outer end, so they get neither
// a leave nor an enter event. With an old chain of A, P, R and a new chain of B, P, R, only A gets
// a leave and only B gets an enter.
void CQTKMarkupContext::SetMouseOver(CQTKMarkupInputElement* element, int x, int y)
{
    if (element == m_pMouseOver)
        return;
    // The tooltip skip applies only to the element it was measured on.
    m_bNoToolUnderMouse = FALSE;
    if (!element)
        m_pActiveRoot = nullptr;
    CInputElementCollection oldChain(m_pMouseOver);
    CInputElementCollection newChain(element);
    while (oldChain.GetCount() > 0 && newChain.GetCount() > 0 && oldChain.GetLast() == newChain.GetLast()) {
        oldChain.RemoveLast();
        newChain.RemoveLast();
    }
    CQTKMarkupAutoPtr leaveHolder(new CQTKMarkupMouseEventArgs(CQTKMarkupInputElement::m_pMouseLeaveEvent));
    CQTKMarkupMouseEventArgs* leave = static_cast<CQTKMarkupMouseEventArgs*>(leaveHolder.Get());
    leave->m_pSource = m_pMouseOver;
    leave->m_hWnd = m_hWndHost;
    leave->m_x = x;
    leave->m_y = y;
    CQTKMarkupAutoPtr enterHolder(new CQTKMarkupMouseEventArgs(CQTKMarkupInputElement::m_pMouseEnterEvent));
    CQTKMarkupMouseEventArgs* enter = static_cast<CQTKMarkupMouseEventArgs*>(enterHolder.Get());
    enter->m_pSource = element;
    enter->m_hWnd = m_hWndHost;
    enter->m_x = x;
    enter->m_y = y;
    // The new element is stored before the leave and enter events run, so handlers already see the
    // new hover. The leave events fire before the enter events.
    m_pMouseOver = element;
    DispatchAlongChain(oldChain, leave, &CQTKMarkupInputElement::OnMouseLeave);
    DispatchAlongChain(newChain, enter, &CQTKMarkupInputElement::OnMouseEnter);
}

BOOL CQTKMarkupContext::HandleMouseButton(UINT message, WPARAM, LPARAM lParam)
{
    // While the mouse is captured, button messages go to the captured element wherever the pointer
    // is.
    CQTKMarkupInputElement* target = m_pCapture ? m_pCapture : m_pMouseOver;
    if (!target)
        return FALSE;
    CInputElementCollection chain(target);
    CQTKMarkupRoutedEvent* event = nullptr;
    void (CQTKMarkupInputElement::*handler)(CQTKMarkupMouseButtonEventArgs*) = nullptr;
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        event = CQTKMarkupInputElement::m_pMouseLeftButtonDownEvent;
        handler = &CQTKMarkupInputElement::OnMouseLeftButtonDown;
        break;
    case WM_LBUTTONUP:
        event = CQTKMarkupInputElement::m_pMouseLeftButtonUpEvent;
        handler = &CQTKMarkupInputElement::OnMouseLeftButtonUp;
        break;
    case WM_RBUTTONDOWN:
        event = CQTKMarkupInputElement::m_pMouseRightButtonDownEvent;
        handler = &CQTKMarkupInputElement::OnMouseRightButtonDown;
        break;
    case WM_RBUTTONUP:
        event = CQTKMarkupInputElement::m_pMouseRightButtonUpEvent;
        handler = &CQTKMarkupInputElement::OnMouseRightButtonUp;
        break;
    // RouteMessage calls this only for the four button messages and the double click, so this case
    // is not reached from there.
    default:
        return FALSE;
    }
    CQTKMarkupAutoPtr holder(new CQTKMarkupMouseButtonEventArgs(event));
    CQTKMarkupMouseButtonEventArgs* arguments = static_cast<CQTKMarkupMouseButtonEventArgs*>(holder.Get());
    arguments->m_pSource = target;
    arguments->m_hWnd = m_hWndHost;
    arguments->m_x = SignedLow(lParam);
    arguments->m_y = SignedHigh(lParam);
    DispatchAlongChain(chain, arguments, handler);
    return arguments->IsHandled();
}

// The first element that handles the query decides the cursor. A handled query with no cursor
// returns FALSE, so the host's default cursor applies.
BOOL CQTKMarkupContext::HandleSetCursor()
{
    if (!m_pMouseOver)
        return FALSE;
    CInputElementCollection chain(m_pMouseOver);
    CQTKMarkupAutoPtr holder(new CQTKMarkupQueryCursorEventArgs());
    CQTKMarkupQueryCursorEventArgs* arguments = static_cast<CQTKMarkupQueryCursorEventArgs*>(holder.Get());
    arguments->m_pSource = m_pMouseOver;
    arguments->m_hWnd = m_hWndHost;
    for (int i = 0; i < chain.GetCount(); ++i) {
        chain.GetAt(i)->OnQueryCursor(arguments);
        if (arguments->IsHandled()) {
            if (!arguments->m_hCursor)
                return FALSE;
            ::SetCursor(arguments->m_hCursor);
            return TRUE;
        }
    }
    return FALSE;
}

void CQTKMarkupContext::CaptureMouse(CQTKMarkupInputElement* element)
{
    // Capturing the same element again does nothing. The system capture belongs to the host
    // window, and the element is stored only for routing.
    if (element == m_pCapture)
        return;
    ::SetCapture(m_hWndHost);
    m_pCapture = element;
}

void CQTKMarkupContext::ReleaseMouseCapture()
{
    // The element is cleared before ReleaseCapture. The WM_CAPTURECHANGED that ReleaseCapture
    // sends then finds no captured element and raises no lost-capture event.
    m_pCapture = nullptr;
    ::ReleaseCapture();
}

// The innermost element in the hover chain that has a string tooltip wins. Its address serves as
// the tool id, so the id stays the same while the same element is hovered. The id is also recorded
// in m_nToolHit for RelayToToolTip. An empty chain, or a chain with no string tip, gives -1.
INT_PTR CQTKMarkupContext::HitTestToolTip(TOOLINFOW* ti)
{
    m_bToolHitAsked = TRUE;
    m_nToolHit = -1;
    CInputElementCollection chain(m_pMouseOver);
    for (int i = 0; i < chain.GetCount(); ++i) {
        CQTKMarkupInputElement* element = chain.GetAt(i);
        CQTKMarkupObject* tip = element->GetToolTip();
        if (!tip || !tip->GetType() || !tip->GetType()->IsSameClass(CQTKMarkupString::GetClassType()))
            continue;
        const RECT rect = GetElementClientRect(element);
        const INT_PTR id = reinterpret_cast<INT_PTR>(element);
        CQTKToolTipContext::InitToolInfo(ti, m_hWndHost, rect, id, static_cast<CQTKMarkupString*>(tip)->GetText());
        m_nToolHit = id;
        return id;
    }
    return -1;
}

INT_PTR CQTKMarkupContext::CTooltipContext::ToolHitTest(CWnd*, CPoint, TOOLINFOW* ti)
{
    // A tooltip context whose markup context has detached reports no tool.
    return m_pContext ? m_pContext->HitTestToolTip(ti) : -1;
}

void CQTKMarkupContext::OnRoutedEvent(CQTKMarkupObject* source, CQTKMarkupRoutedEventArgs* arguments)
{
    if (m_pContextHandlers)
        m_pContextHandlers->InvokeHandlers(source, arguments);
}

// The result is in host client coordinates. A visual's bounds, or a content element's host bounds,
// are moved by that visual's offset to the root. Any other object gives an empty rectangle that is
// not moved.
RECT CQTKMarkupContext::GetElementClientRect(CQTKMarkupObject* element)
{
    RECT rect = {};
    CQTKMarkupVisual* visual = MarkupTypeCast<CQTKMarkupVisual>(element);
    if (visual) {
        rect = visual->m_rcBounds;
    } else if (CQTKMarkupFrameworkContentElement* content = MarkupTypeCast<CQTKMarkupFrameworkContentElement>(element)) {
        visual = content->GetHostElement();
        rect = content->GetHostBounds();
    }
    if (!visual)
        return rect;
    const POINT offset = visual->GetOffsetToRoot();
    ::OffsetRect(&rect, offset.x, offset.y);
    return rect;
}
