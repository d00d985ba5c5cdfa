// Input routing of the markup context, headless on a message-only host: hover enter and leave,
// capture, buttons, the wheel, cursors, tooltips, and handlers that throw or free the tree.
#include <gtest/gtest.h>

#include <stdexcept>

#include "element_test_support.h"
#include "platform/ole_exception.h"
#include "toolkit/images/tooltip_context.h"
#include "toolkit/markup/core/drawing_context.h"
#include "toolkit/markup/core/keyboard_navigation.h"

namespace
{
// Read by RelayHostProc, so messages sent to the host window reach the context with the test's
// current root. TearDown clears both before the window is destroyed.
CQTKMarkupContext* g_relayContext = nullptr;
CQTKMarkupObject* g_relayRoot = nullptr;

// Messages the context handles return its result. The rest, and every message while no context is
// set, go to DefWindowProcW.
LRESULT CALLBACK RelayHostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (g_relayContext && g_relayContext->OnWndMsg(g_relayRoot, message, wParam, lParam, &result))
        return result;
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND CreateMessageHost()
{
    // The class is registered once per process. If registration fails, atom stays 0 and the next
    // call tries again.
    static ATOM atom = 0;
    if (!atom) {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &RelayHostProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"MarkupRelayHost";
        atom = ::RegisterClassW(&wc);
    }
    // HWND_MESSAGE as the parent makes a message-only window. It is never shown, so the tests run
    // without a display, yet it can still take mouse capture.
    return ::CreateWindowExW(0, L"MarkupRelayHost", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                             ::GetModuleHandleW(nullptr), nullptr);
}

// root (0,0,200,100) -> a (10,10,60,60) -> a1 (0,0,20,20 in a); root -> b (100,10,150,60)
struct Routing : ::testing::Test
{
    void SetUp() override
    {
        context = NewTestContext();
        host = CreateMessageHost();
        ASSERT_NE(nullptr, host);
        context->SetHostWindow(host, nullptr);
        root = NewElement(context, L"root", 200, 100);
        a = NewElement(context, L"a", 50, 50);
        a1 = NewElement(context, L"a1", 20, 20);
        b = NewElement(context, L"b", 50, 50);
        a->AddChild(a1, RECT{0, 0, 20, 20});
        root->AddChild(a, RECT{10, 10, 60, 60});
        root->AddChild(b, RECT{100, 10, 150, 60});
        // A drawing context without a device is enough to measure the tree before arranging it.
        CQTKMarkupDrawingContext dc(context);
        root->MeasureDesiredSize(&dc, 200, 100);
        root->ArrangeInRect(RECT{0, 0, 200, 100});
        g_relayContext = context;
        g_relayRoot = root;
        // Building and arranging the tree may log events, so the log starts empty for each test.
        EventLog().clear();
    }
    void TearDown() override
    {
        g_relayContext = nullptr;
        g_relayRoot = nullptr;
        if (root)
            root->Release();
        if (host)
            ::DestroyWindow(host);
        context->Release();
    }
    BOOL Send(UINT message, WPARAM wParam, int x, int y, LRESULT* result = nullptr)
    {
        LRESULT r = 0;
        // The point is packed into lParam the way a mouse message carries it. A caller that wants
        // no result has it discarded into r.
        return context->OnWndMsg(root, message, wParam, MAKELPARAM(x, y), result ? result : &r);
    }
    void Move(int x, int y) { Send(WM_MOUSEMOVE, 0, x, y); }
    // The enter and leave entries of the log since the last call.
    std::string Hover()
    {
        std::vector<std::wstring> hover;
        for (const std::wstring& s : EventLog()) {
            if (s.find(L":enter") != std::wstring::npos || s.find(L":leave") != std::wstring::npos)
                hover.push_back(s);
        }
        // The whole log is cleared, including entries that are not enter or leave, so each call
        // reports only what happened since the last one.
        EventLog().clear();
        return Join(hover);
    }

    CQTKMarkupContext* context = nullptr;
    HWND host = nullptr;
    TestElement* root = nullptr;
    TestElement *a = nullptr, *a1 = nullptr, *b = nullptr;
};
}  // namespace

TEST_F(Routing, EnterAndLeaveSequences)
{
    Move(15, 15);
    // (15, 15) is inside a (10 to 60) and inside a1, which sits at 10 to 30 in root coordinates.
    // Enter runs from the innermost element outwards.
    EXPECT_EQ("a1:enter(15,15) a:enter(15,15) root:enter(15,15)", Hover());
    EXPECT_EQ(a1, context->GetMouseOver());
    EXPECT_TRUE(a->IsMouseOver());
    struct Case
    {
        const char* what;
        POINT from, to;
        const char* expected;
    } cases[] = {
        {"child to parent", {15, 15}, {45, 45}, "a1:leave(45,45)"},
        {"parent to child", {45, 45}, {15, 15}, "a1:enter(15,15)"},
        {"sibling to sibling", {15, 15}, {120, 20}, "a1:leave(120,20) a:leave(120,20) b:enter(120,20)"},
    };
    for (const Case& c : cases) {
        // Each case first moves to its start point and discards that move's events, so only the
        // transition itself is compared.
        Move(c.from.x, c.from.y);
        Hover();
        Move(c.to.x, c.to.y);
        EXPECT_EQ(c.expected, Hover()) << c.what;
    }
    EXPECT_FALSE(a->IsMouseOver());
    EXPECT_TRUE(root->IsMouseOver());
}

TEST_F(Routing, MouseLeaveLeavesTheWholeChainInnermostFirst)
{
    Move(15, 15);
    Hover();
    // WM_MOUSELEAVE is not consumed. Its leave events carry (-1, -1) since there is no point.
    EXPECT_FALSE(Send(WM_MOUSELEAVE, 0, 0, 0));
    EXPECT_EQ("a1:leave(-1,-1) a:leave(-1,-1) root:leave(-1,-1)", Hover());
    EXPECT_EQ(nullptr, context->GetMouseOver());
    EXPECT_EQ(nullptr, context->GetActiveRoot());
    Move(15, 15);
    // After the leave, the first move re-enters the whole chain.
    EXPECT_EQ("a1:enter(15,15) a:enter(15,15) root:enter(15,15)", Hover());
}

TEST_F(Routing, OverlappingChildrenTheHigherIndexIsHit)
{
    TestElement* c1 = NewElement(context, L"c1", 40, 40);
    TestElement* c2 = NewElement(context, L"c2", 40, 40);
    b->AddChild(c1, RECT{0, 0, 40, 40});
    // c1 spans 100 to 140 by 10 to 50 in root coordinates, and c2 spans 110 to 150 by 20 to 60.
    // (125, 35) is in both, and c2, added later, wins. (105, 15) is only in c1.
    b->AddChild(c2, RECT{10, 10, 50, 50});
    b->InvalidateMeasure();
    // The measure is invalidated and the tree re-arranged from the root, so the new children get
    // their rectangles before hit testing.
    root->ArrangeInRect(RECT{0, 0, 200, 100});
    EXPECT_EQ(c2, root->InputHitTest(125, 35));
    EXPECT_EQ(c1, root->InputHitTest(105, 15));
    EXPECT_EQ(root, root->InputHitTest(190, 90));
    // A point outside the root hits nothing, not even the root.
    EXPECT_EQ(nullptr, root->InputHitTest(250, 50));
}

TEST_F(Routing, CaptureKeepsButtonsOnTheCaptureElement)
{
    Move(15, 15);
    a->CaptureMouse();
    EXPECT_EQ(host, ::GetCapture());
    Hover();
    // Outside the captured element nothing is under the mouse.
    Move(120, 20);
    EXPECT_EQ(nullptr, context->GetMouseOver());
    // The captured element a excludes everything outside it, so even root leaves.
    EXPECT_EQ("a1:leave(120,20) a:leave(120,20) root:leave(120,20)", Hover());
    EventLog().clear();
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 120, 20);
    ASSERT_FALSE(EventLog().empty());
    // With capture, the press goes to a first, although the point (120, 20) is over b.
    EXPECT_EQ(L"a:ldown(120,20)", EventLog()[0]);
    // Inside it the capture element is the one under the mouse, whatever child is hit.
    Move(15, 15);
    EXPECT_EQ(a, context->GetMouseOver());
    // Giving up the capture itself raises no LostMouseCapture.
    EventLog().clear();
    a->ReleaseMouseCapture();
    EXPECT_EQ(nullptr, context->GetCaptureElement());
    EXPECT_EQ("", Join(EventLog()));
    // A capture the system takes away raises it.
    a->CaptureMouse();
    ::ReleaseCapture();
    // The system-side release raises the lost event with a zero point and drops the capture
    // element.
    EXPECT_EQ("a:lost(0,0)", Join(EventLog()));
    EXPECT_EQ(nullptr, context->GetCaptureElement());
}

TEST_F(Routing, ButtonMessages)
{
    Move(15, 15);
    struct Case
    {
        UINT message;
        const char* expected;
    } cases[] = {
        {WM_LBUTTONDOWN, "a1:ldown(15,15) a:ldown(15,15) root:ldown(15,15)"},
        {WM_LBUTTONDBLCLK, "a1:ldown(15,15) a:ldown(15,15) root:ldown(15,15)"},
        {WM_LBUTTONUP, "a1:lup(15,15) a:lup(15,15) root:lup(15,15)"},
        {WM_RBUTTONDOWN, "a1:rdown(15,15) a:rdown(15,15) root:rdown(15,15)"},
        {WM_RBUTTONDBLCLK, ""},
        {WM_MBUTTONDOWN, ""},
        {WM_MBUTTONUP, ""},
    };
    for (const Case& c : cases) {
        EventLog().clear();
        // No press is consumed here because nothing marks it handled.
        EXPECT_FALSE(Send(c.message, 0, 15, 15)) << c.message;
        // Left double-click logs as a left press. Right double-click and the middle button raise
        // nothing.
        EXPECT_EQ(c.expected, Join(EventLog())) << c.message;
    }
    // A handler that marks the press handled consumes it and stops the chain.
    a1->AddHandler(CQTKMarkupInputElement::m_pMouseLeftButtonDownEvent,
                   new TestDelegate([](CQTKMarkupObject*, CQTKMarkupRoutedEventArgs* args) { args->SetHandled(); }));
    EventLog().clear();
    EXPECT_TRUE(Send(WM_LBUTTONDBLCLK, 0, 15, 15));
    // The handled press leaves the log empty, so not even a1's own entry is written.
    EXPECT_EQ("", Join(EventLog()));
    // With nothing under the mouse a press is not consumed.
    Send(WM_MOUSELEAVE, 0, 0, 0);
    EventLog().clear();
    // No move precedes this press. With nothing under the mouse after the leave, nothing is
    // routed, even though (15, 15) is over a1.
    EXPECT_FALSE(Send(WM_LBUTTONDOWN, 0, 15, 15));
    EXPECT_EQ("", Join(EventLog()));
}

TEST_F(Routing, WheelIsConsumedOnlyWhenHandled)
{
    Move(15, 15);
    EventLog().clear();
    LRESULT result = 0;
    // The wheel delta is in the high word of wParam. Unhandled, the event bubbles all the way to
    // root.
    EXPECT_FALSE(Send(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 15, 15, &result));
    EXPECT_EQ("a1:wheel(15,15) a:wheel(15,15) root:wheel(15,15)", Join(EventLog()));
    a->m_handleWheel = TRUE;
    EventLog().clear();
    // A negative delta is cast to WORD to fit the high word.
    EXPECT_TRUE(Send(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 15, 15, &result));
    EXPECT_EQ(TRUE, result);
    // a handles the wheel, so the message is consumed with result TRUE and the chain stops before
    // root.
    EXPECT_EQ("a1:wheel(15,15) a:wheel(15,15)", Join(EventLog()));
}

TEST_F(Routing, SetCursorOnlyWhenAnElementSuppliesOne)
{
    Move(15, 15);
    LRESULT result = 0;
    EXPECT_FALSE(Send(WM_SETCURSOR, 0, 0, 0, &result));
    // "None" handles the query but supplies no cursor.
    a1->SetPropertyValue(CQTKMarkupInputElement::m_pCursorProperty, new CQTKMarkupInt(0));
    EXPECT_FALSE(Send(WM_SETCURSOR, 0, 0, 0, &result));
    a1->SetPropertyValue(CQTKMarkupInputElement::m_pCursorProperty, nullptr);
    // An ancestor's cursor serves the element under the mouse.
    a->SetPropertyValue(CQTKMarkupInputElement::m_pCursorProperty, new CQTKMarkupInt(32649));
    ::SetCursor(::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)));
    result = 0;
    EXPECT_TRUE(Send(WM_SETCURSOR, 0, 0, 0, &result));
    EXPECT_EQ(TRUE, result);
    EXPECT_EQ(::LoadCursorW(nullptr, MAKEINTRESOURCEW(32649)), ::GetCursor());
}

TEST_F(Routing, ToolTipFromTheNearestStringOnTheChain)
{
    TOOLINFOW ti = {};
    ti.cbSize = sizeof(ti);
    // With nothing hovered, there is no tool and the hit test returns -1.
    EXPECT_EQ(-1, context->HitTestToolTip(&ti));
    a->SetPropertyValue(CQTKMarkupInputElement::m_pToolTipProperty, CQTKMarkupString::CreateValue(L"tip of a"));
    // a1's tooltip is an integer, not a string, so it is skipped and a's string on the chain is
    // used.
    a1->SetPropertyValue(CQTKMarkupInputElement::m_pToolTipProperty, new CQTKMarkupInt(5));
    Move(15, 15);
    // The point passed is (0, 0), yet a's tool is found, so the tool comes from the hovered chain.
    const INT_PTR id = context->GetToolTipContext()->ToolHitTest(nullptr, CPoint(0, 0), &ti);
    EXPECT_EQ(reinterpret_cast<INT_PTR>(a), id);
    EXPECT_EQ(host, ti.hwnd);
    // The tool rectangle is a's area in host coordinates, and its id is a's address.
    EXPECT_EQ(10, ti.rect.left);
    EXPECT_EQ(10, ti.rect.top);
    EXPECT_EQ(60, ti.rect.right);
    EXPECT_EQ(60, ti.rect.bottom);
    ASSERT_NE(nullptr, ti.lpszText);
    EXPECT_STREQ(L"tip of a", ti.lpszText);
}

TEST_F(Routing, MovesOverAnElementWithoutATipStillFindTheTipItGainsOrMeets)
{
    CQTKToolTipContext* tips = context->GetToolTipContext();
    ASSERT_NE(nullptr, tips);
    for (int x : {15, 16, 17})
        Move(x, 15);
    // Moves over elements without any tip leave no tool recorded.
    EXPECT_EQ(0u, tips->m_lastTool.uId);
    // A tip given to an element of the chain under the mouse is found at the next move.
    a->SetPropertyValue(CQTKMarkupInputElement::m_pToolTipProperty, CQTKMarkupString::CreateValue(L"tip of a"));
    Move(18, 15);
    EXPECT_EQ(reinterpret_cast<UINT_PTR>(a), tips->m_lastTool.uId);
    // Leaving it for an element without a tip drops the tool; the next element's tip is found.
    Move(45, 80);
    Move(46, 80);
    b->SetPropertyValue(CQTKMarkupInputElement::m_pToolTipProperty, CQTKMarkupString::CreateValue(L"tip of b"));
    // b's tip is given while the mouse is elsewhere, and it is found when the mouse enters b.
    Move(120, 20);
    EXPECT_EQ(reinterpret_cast<UINT_PTR>(b), tips->m_lastTool.uId);
}

TEST_F(Routing, HandlerThatDropsTheLastReferenceOfItsOwnElement)
{
    Move(15, 15);
    // a holds a1's only reference; the handler makes a let go of it while a1 is being served.
    a1->AddHandler(CQTKMarkupInputElement::m_pMouseLeftButtonDownEvent,
                   new TestDelegate([this](CQTKMarkupObject*, CQTKMarkupRoutedEventArgs*) { a->RemoveChildren(); }));
    const void* gone = a1;
    // a1 is cleared so the test holds no pointer to the freed element. gone keeps only the address
    // for the destroyed-elements check.
    a1 = nullptr;
    EventLog().clear();
    EXPECT_FALSE(Send(WM_LBUTTONDOWN, 0, 15, 15));
    // The chain above a1 still runs in full after a1 has lost its last owner.
    EXPECT_EQ("a1:ldown(15,15) a:ldown(15,15) root:ldown(15,15)", Join(EventLog()));
    // a1 was destroyed exactly once, and the hover state no longer points at it.
    EXPECT_EQ(1u, DestroyedElements().count(gone));
    EXPECT_EQ(nullptr, context->GetMouseOver());
}

TEST_F(Routing, HandlerThatReleasesTheTreeDuringAPress)
{
    Move(15, 15);
    const LONG contextRefs = context->GetRefCount();
    a1->AddHandler(CQTKMarkupInputElement::m_pMouseLeftButtonDownEvent,
                   new TestDelegate([this](CQTKMarkupObject*, CQTKMarkupRoutedEventArgs*) {
                       TestElement* tree = root;
                       // root and g_relayRoot are cleared first, so TearDown and the relay never
                       // touch the freed tree.
                       root = nullptr;
                       g_relayRoot = nullptr;
                       tree->Release();
                   }));
    // The root pointer is copied out because the handler clears root during the call.
    CQTKMarkupObject* relayed = root;
    LRESULT result = 0;
    EventLog().clear();
    EXPECT_FALSE(context->OnWndMsg(relayed, WM_LBUTTONDOWN, 0, MAKELPARAM(15, 15), &result));
    EXPECT_EQ(nullptr, root);
    // The rest of the chain still ran on live elements; they went when the dispatch let go.
    EXPECT_EQ("a1:ldown(15,15) a:ldown(15,15) root:ldown(15,15)", Join(EventLog()));
    // The four elements are gone and gave back their references; hover state went with them.
    EXPECT_EQ(contextRefs - 4, context->GetRefCount());
    EXPECT_EQ(nullptr, context->GetMouseOver());
    // A new tree is served normally.
    root = NewElement(context, L"next", 50, 50);
    // The new root is arranged without being measured first, and that is enough for hit testing.
    root->ArrangeInRect(RECT{0, 0, 50, 50});
    EventLog().clear();
    Move(5, 5);
    EXPECT_EQ("next:enter(5,5) next:move(5,5)", Join(EventLog()));
}

TEST_F(Routing, HandlerThatThrowsLeavesTheMessageUnhandled)
{
    Move(15, 15);
    struct Case
    {
        const char* what;
        std::function<void()> raise;
    } cases[] = {
        {"C++ exception", [] { throw std::runtime_error("handler failed"); }},
        {"automation exception", [] { AfxThrowOleException(E_FAIL); }},
    };
    for (const Case& c : cases) {
        // m_onEvent throws from inside a1's handling of the press. The case is captured by
        // reference, and the array outlives the loop.
        a1->m_onEvent = [&c](TestElement*, CQTKMarkupMouseEventArgs*) { c.raise(); };
        // The handler would mark it handled after the throw: the press must not count as consumed.
        a1->AddHandler(CQTKMarkupInputElement::m_pMouseLeftButtonDownEvent,
                       new TestDelegate([](CQTKMarkupObject*, CQTKMarkupRoutedEventArgs*) {}));
        EventLog().clear();
        EXPECT_FALSE(Send(WM_LBUTTONDOWN, 0, 15, 15)) << c.what;
        // Only a1's entry is logged, so the throw ends the chain before a and root.
        EXPECT_EQ("a1:ldown(15,15)", Join(EventLog())) << c.what;
        a1->m_onEvent = nullptr;
        EventLog().clear();
        // A move after the throw routes normally, so the failure left no routing state behind.
        Move(16, 16);
        EXPECT_EQ("a1:move(16,16) a:move(16,16) root:move(16,16)", Join(EventLog())) << c.what;
        // Through the host's window procedure, where an escaping exception would end the process.
        a1->m_onEvent = [&c](TestElement*, CQTKMarkupMouseEventArgs*) { c.raise(); };
        // The same throw sent through the host window's procedure must come back as an unhandled
        // 0.
        EXPECT_EQ(0, ::SendMessageW(host, WM_LBUTTONDOWN, 0, MAKELPARAM(15, 15))) << c.what;
        a1->m_onEvent = nullptr;
    }
}

// Builds a context on a message-only host. The element lives in an inner scope, so it is released
// before the window is destroyed and the context is released.
TEST(MarkupKeyboardNavigation, StubStoresPropertiesAndConsumesNothing)
{
    CQTKMarkupContext* context = NewTestContext();
    HWND host = CreateMessageHost();
    context->SetHostWindow(host, nullptr);
    {
        CQTKMarkupAutoPtr e(NewElement(context, L"e"));
        // With nothing set, an element reports a tab index of INT_MAX and is a tab stop.
        EXPECT_EQ(2147483647, IntOf(e->GetPropertyValue(CQTKMarkupKeyboardNavigation::m_pTabIndexProperty)));
        CQTKMarkupBool* stop = MarkupTypeCast<CQTKMarkupBool>(
            e->GetPropertyValue(CQTKMarkupKeyboardNavigation::m_pIsTabStopProperty));
        ASSERT_NE(nullptr, stop);
        EXPECT_TRUE(stop->m_bValue);
        CQTKMarkupAutoPtr text(CQTKMarkupString::CreateValue(L"cycle"));
        // The lowercase "cycle" converts to enum value 2, while "Around" is not a tab navigation
        // value and converts to null.
        CQTKMarkupAutoPtr cycle(ConvertTabNavigation(nullptr, text.Get(), nullptr));
        ASSERT_NE(nullptr, MarkupTypeCast<CQTKMarkupEnum>(cycle.Get()));
        EXPECT_EQ(2, static_cast<CQTKMarkupEnum*>(cycle.Get())->m_nValue);
        CQTKMarkupAutoPtr other(CQTKMarkupString::CreateValue(L"Around"));
        EXPECT_EQ(nullptr, ConvertTabNavigation(nullptr, other.Get(), nullptr));
        LRESULT result = 77;
        for (UINT message : {WM_KEYDOWN, WM_SETFOCUS, WM_KILLFOCUS})
            EXPECT_FALSE(context->OnWndMsg(e.Get(), message, VK_TAB, 0, &result));
        // None of the keyboard or focus messages is consumed, and result keeps the caller's 77.
        EXPECT_EQ(77, result);
    }
    ::DestroyWindow(host);
    context->Release();
}
