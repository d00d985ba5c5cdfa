/*
 * Exercises the window class library on real windows created on the test thread. RecordingWnd
 * counts what its message map delivers. ColouredStatic answers reflected colour and click
 * notifications. CountingEdit sees WM_SETTEXT and then hands it to the control's own procedure
 * through Default(). Each test sends messages synchronously and checks results through the handle
 * maps queried by FromHandle and FromHandlePermanent, then destroys the windows it made. The
 * device-context tests draw into memory bitmaps and read pixels back.
 */
#include "platform/classlib.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace
{
// The ids start above WM_APP so they cannot clash with system messages, and each is bound to one
// handler by ON_MESSAGE in the map below.
const UINT WM_TEST_THROW_STD = WM_APP + 1;
const UINT WM_TEST_THROW_CEXCEPTION = WM_APP + 2;
const UINT WM_TEST_PLAIN = WM_APP + 3;

// A top-level window that records what its message map received.
class RecordingWnd : public CWnd
{
public:
    // When set, OnCreate throws after counting, so a test can check that a failed WM_CREATE fails
    // the creation call instead of the process.
    bool throwInCreate = false;
    int creates = 0;
    int plainCalls = 0;
    int commands = 0;
    int ctlColorCalls = 0;
    int helpRequests = 0;
    UINT lastCommandId = 0;
    // Only OnCreate appends here, in the order the map delivers messages.
    std::vector<UINT> order;
    // PostNcDestroy writes through this pointer, so a test can see that the last destroy step ran;
    // when it is null, nothing is written.
    bool* deletedFlag = nullptr;

    // Makes a 300 x 200 overlapped window with no parent, using a class registered with no class
    // styles, and returns the CreateEx result.
    BOOL CreateTopLevel()
    {
        return CreateEx(0, AfxRegisterWndClass(0), L"recording", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                        nullptr);
    }

protected:
    // The count goes up before the possible throw, which is why a refused creation still shows
    // creates == 1.
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct)
    {
        ++creates;
        order.push_back(WM_CREATE);
        if (throwInCreate)
            throw std::runtime_error("creation refused");
        return CWnd::OnCreate(lpCreateStruct);
    }
    afx_msg LRESULT OnThrowStd(WPARAM, LPARAM) { throw std::runtime_error("handler failed"); }
    // The library call throws, so control never reaches the end of this handler and no return
    // value is needed.
    afx_msg LRESULT OnThrowCException(WPARAM, LPARAM) { AfxThrowInvalidArgException(); }
    // The sum in the result proves this handler answered: sending 40 and 2 must give 42.
    afx_msg LRESULT OnPlain(WPARAM wParam, LPARAM lParam)
    {
        ++plainCalls;
        return (LRESULT)(wParam + lParam);
    }
    // Bound only for ids 500 through 510, so a WM_COMMAND for 511 never reaches it and leaves
    // commands unchanged.
    afx_msg void OnCommandRange(UINT nID)
    {
        ++commands;
        lastCommandId = nID;
    }
    // Counts the call and then defers to the base handler, which is what passes the request on to
    // the child's reflected handler.
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
    {
        ++ctlColorCalls;
        return CWnd::OnCtlColor(pDC, pWnd, nCtlColor);
    }
    // Returning TRUE claims the help request, so it stops at this window as it climbs from a
    // child.
    afx_msg LRESULT OnCommandHelp(WPARAM, LPARAM)
    {
        ++helpRequests;
        return TRUE;
    }
    // Sets the flag and does not delete the object, because every RecordingWnd here lives on the
    // stack.
    void PostNcDestroy() override
    {
        if (deletedFlag)
            *deletedFlag = true;
    }
    DECLARE_MESSAGE_MAP()
};

// Entries not matched here fall back to CWnd's map, which is how unhandled messages like
// WM_SETTEXT reach default processing.
BEGIN_MESSAGE_MAP(RecordingWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_CTLCOLOR()
    ON_MESSAGE(WM_TEST_THROW_STD, OnThrowStd)
    ON_MESSAGE(WM_TEST_THROW_CEXCEPTION, OnThrowCException)
    ON_MESSAGE(WM_TEST_PLAIN, OnPlain)
    ON_COMMAND_RANGE(500, 510, OnCommandRange)
    ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
END_MESSAGE_MAP()

// A static control that chooses its own colours through the reflected WM_CTLCOLOR.
class ColouredStatic : public CStatic
{
public:
    // The child hands this brush back from CtlColor, and the test compares the result with its
    // handle.
    CBrush brush{RGB(10, 200, 30)};
    int reflectedCalls = 0;
    // Starts at a value that no CTLCOLOR_ kind uses, so a real call can be told apart.
    UINT lastCtlColor = 0xFFFF;
    // When false, CtlColor returns null, which is how a reflected handler declines and leaves the
    // answer to the parent.
    bool handleIt = true;
    int reflectedClicks = 0;

protected:
    // The reflected form gets only the DC and the kind, not the child. It sets the text colour on
    // the DC that came with the parent's message, so the test can read that colour back from the
    // same DC.
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor)
    {
        ++reflectedCalls;
        lastCtlColor = nCtlColor;
        if (!handleIt)
            return nullptr;
        pDC->SetTextColor(RGB(1, 2, 3));
        return brush;
    }
    // Reached through ON_CONTROL_REFLECT when the parent gets WM_COMMAND carrying this control's
    // id and STN_CLICKED.
    afx_msg void OnClicked() { ++reflectedClicks; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ColouredStatic, CStatic)
    ON_WM_CTLCOLOR_REFLECT()
    ON_CONTROL_REFLECT(STN_CLICKED, OnClicked)
END_MESSAGE_MAP()

// An edit control whose WM_SETTEXT is seen by the object and then processed by the control.
class CountingEdit : public CEdit
{
public:
    int setTextCalls = 0;

protected:
    // Default() passes the same message on to the control's original procedure, which is what
    // actually stores the text.
    afx_msg LRESULT OnSetText(WPARAM, LPARAM)
    {
        ++setTextCalls;
        return Default();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CountingEdit, CEdit)
    ON_MESSAGE(WM_SETTEXT, OnSetText)
END_MESSAGE_MAP()

CString textOf(HWND hWnd)
{
    CString text;
    // FromHandle may return a temporary wrapper, and reading the text through it queries the
    // window itself.
    CWnd::FromHandle(hWnd)->GetWindowText(text);
    return text;
}
}

TEST(Window, CreationRoutesMessagesThroughTheMapAndDetachesOnDestroy)
{
    RecordingWnd wnd;
    bool destroyed = false;
    wnd.deletedFlag = &destroyed;
    ASSERT_TRUE(wnd.CreateTopLevel());
    // The handle is kept in a local because DestroyWindow clears m_hWnd, while later checks still
    // need it.
    HWND hWnd = wnd.m_hWnd;
    EXPECT_EQ(wnd.creates, 1);   // WM_CREATE arrived through the map, so the hook attached early
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), &wnd);
    // With a permanent entry in place, FromHandle returns that object instead of making a
    // temporary one.
    EXPECT_EQ(CWnd::FromHandle(hWnd), &wnd);
    EXPECT_EQ(wnd.SendMessage(WM_TEST_PLAIN, 40, 2), 42);
    EXPECT_EQ(wnd.plainCalls, 1);

    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(505, 0), 0);
    // 511 is just outside the mapped range, so only the 505 command is counted.
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(511, 0), 0);
    EXPECT_EQ(wnd.commands, 1);
    EXPECT_EQ(wnd.lastCommandId, 505u);

    // The library's wndTopMost and wndNoTopMost objects stand for the insert-after handles of
    // SetWindowPos.
    wnd.SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_TRUE(wnd.GetExStyle() & WS_EX_TOPMOST);
    wnd.SetWindowPos(&CWnd::wndNoTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_FALSE(wnd.GetExStyle() & WS_EX_TOPMOST);

    // Unhandled messages reach the default window procedure.
    wnd.SetWindowText(L"new title");
    EXPECT_STREQ(textOf(hWnd), L"new title");

    // Destruction must run PostNcDestroy, clear m_hWnd, drop the permanent map entry and really
    // destroy the window.
    EXPECT_TRUE(wnd.DestroyWindow());
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
    EXPECT_FALSE(IsWindow(hWnd));
}

TEST(Window, ExceptionsInHandlersDoNotEndTheProcess)
{
    RecordingWnd wnd;
    ASSERT_TRUE(wnd.CreateTopLevel());
    // A handler that throws yields a result of 0 from SendMessage, and the exception stops at the
    // message boundary.
    EXPECT_EQ(wnd.SendMessage(WM_TEST_THROW_STD, 1, 2), 0);
    EXPECT_EQ(wnd.SendMessage(WM_TEST_THROW_CEXCEPTION, 1, 2), 0);
    // The window still works afterwards.
    EXPECT_EQ(wnd.SendMessage(WM_TEST_PLAIN, 1, 2), 3);
    // Posted messages go through DispatchMessage: the same boundary holds.
    wnd.PostMessage(WM_TEST_THROW_STD);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
    EXPECT_EQ(wnd.SendMessage(WM_TEST_PLAIN, 2, 2), 4);
    wnd.DestroyWindow();

    // An exception during WM_CREATE fails the creation instead of the process.
    RecordingWnd refused;
    refused.throwInCreate = true;
    // Creation reports failure and leaves no handle on the object, yet OnCreate did run once.
    EXPECT_FALSE(refused.CreateTopLevel());
    EXPECT_EQ(refused.creates, 1);
    EXPECT_EQ(refused.m_hWnd, nullptr);
}

TEST(Window, ReflectedCtlColorAndNotificationsReachTheChild)
{
    RecordingWnd parent;
    ASSERT_TRUE(parent.CreateTopLevel());
    ColouredStatic child;
    // The control id 77 is reused later as the id in the WM_COMMAND click notification.
    ASSERT_TRUE(child.Create(L"coloured", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(10, 10, 110, 40), &parent, 77));
    CStatic plain;
    ASSERT_TRUE(plain.Create(L"plain", WS_CHILD | WS_VISIBLE, CRect(10, 50, 110, 80), &parent, 78));

    HDC hdc = GetDC(parent.m_hWnd);
    // Sent to the parent with the child's handle in lParam, which is the route a real static
    // control takes.
    LRESULT brush = parent.SendMessage(WM_CTLCOLORSTATIC, (WPARAM)hdc, (LPARAM)child.m_hWnd);
    EXPECT_EQ((HBRUSH)brush, (HBRUSH)child.brush.m_hObject);
    EXPECT_EQ(parent.ctlColorCalls, 1);   // the parent's handler ran first and reflected
    EXPECT_EQ(child.reflectedCalls, 1);
    EXPECT_EQ(child.lastCtlColor, (UINT)CTLCOLOR_STATIC);
    EXPECT_EQ(GetTextColor(hdc), RGB(1, 2, 3));

    // A child that declines leaves the answer to the parent's default processing.
    child.handleIt = false;
    LRESULT fallback = parent.SendMessage(WM_CTLCOLORSTATIC, (WPARAM)hdc, (LPARAM)child.m_hWnd);
    // A declining child leaves the parent's default brush, which must differ from the child's.
    EXPECT_NE((HBRUSH)fallback, (HBRUSH)child.brush.m_hObject);
    EXPECT_EQ(child.reflectedCalls, 2);
    // A control without an object of its own gets the default answer too.
    EXPECT_NE((HBRUSH)parent.SendMessage(WM_CTLCOLORSTATIC, (WPARAM)hdc, (LPARAM)plain.m_hWnd), (HBRUSH)child.brush.m_hObject);
    ReleaseDC(parent.m_hWnd, hdc);

    // Painting for real: the control asks its parent, which reflects the request.
    child.handleIt = true;
    int before = child.reflectedCalls;
    // SW_SHOWNA shows the window without activating it, so the child really paints and asks for
    // its colours.
    parent.ShowWindow(SW_SHOWNA);
    // RDW_UPDATENOW paints before returning, so the reflected count can be checked right away.
    child.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    EXPECT_GT(child.reflectedCalls, before);

    // The help command climbs from the control to the first window that answers.
    child.OnHelp();
    EXPECT_EQ(parent.helpRequests, 1);

    // A reflected command notification is consumed by the child.
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(77, STN_CLICKED), (LPARAM)child.m_hWnd);
    EXPECT_EQ(child.reflectedClicks, 1);
    parent.DestroyWindow();
    EXPECT_EQ(child.m_hWnd, nullptr);   // children are detached when their windows go
}

TEST(Window, SubclassingAttachAndDefault)
{
    RecordingWnd parent;
    ASSERT_TRUE(parent.CreateTopLevel());
    // Made with the raw API under id 90, so no object is bound to it until SubclassDlgItem finds
    // it by that id.
    HWND hEdit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD, 0, 0, 100, 20, parent.m_hWnd, (HMENU)90, nullptr, nullptr);
    ASSERT_NE(hEdit, nullptr);
    // The procedure is saved here to check that UnsubclassWindow puts it back.
    WNDPROC original = (WNDPROC)GetWindowLongPtrW(hEdit, GWLP_WNDPROC);

    // Before any object is attached, FromHandle gives a temporary stand-in.
    CWnd* temporary = CWnd::FromHandle(hEdit);
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(hEdit), nullptr);
    EXPECT_EQ(temporary->m_hWnd, hEdit);

    CountingEdit edit;
    // Subclassing binds the object in the permanent map and routes the edit's messages through
    // CountingEdit's map.
    ASSERT_TRUE(edit.SubclassDlgItem(90, &parent));
    EXPECT_EQ(CWnd::FromHandle(hEdit), &edit);
    edit.SetWindowText(L"through the map");
    EXPECT_EQ(edit.setTextCalls, 1);
    EXPECT_STREQ(textOf(hEdit), L"through the map");   // Default() reached the control's own procedure

    // A second object cannot take a window that already has one.
    CWnd other;
    // Attach refuses because the handle already has a permanent object.
    EXPECT_FALSE(other.Attach(hEdit));

    EXPECT_EQ(edit.UnsubclassWindow(), hEdit);
    EXPECT_EQ((WNDPROC)GetWindowLongPtrW(hEdit, GWLP_WNDPROC), original);
    SetWindowTextW(hEdit, L"direct");
    // Once the procedure is restored, a direct SetWindowTextW no longer passes through the map, so
    // the count stays at 1.
    EXPECT_EQ(edit.setTextCalls, 1);

    // Attach without subclassing: the object is found, messages stay with the control.
    CWnd attached;
    // Attach enters the map without replacing the procedure, and Detach removes the entry while
    // the control lives on.
    EXPECT_TRUE(attached.Attach(hEdit));
    EXPECT_EQ(CWnd::FromHandlePermanent(hEdit), &attached);
    EXPECT_EQ(attached.Detach(), hEdit);
    EXPECT_EQ(CWnd::FromHandlePermanent(hEdit), nullptr);
    EXPECT_TRUE(IsWindow(hEdit));
    parent.DestroyWindow();
}

TEST(DeviceContext, WindowOriginReadsBackWhatWasSet)
{
    CClientDC screen(nullptr);
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(&screen));
    EXPECT_EQ(CPoint(0, 0), memory.GetWindowOrg());
    // SetWindowOrg returns the origin it replaced, which here is the default (0, 0).
    const CPoint previous = memory.SetWindowOrg(-7, 12);
    EXPECT_EQ(CPoint(0, 0), previous);
    EXPECT_EQ(CPoint(-7, 12), memory.GetWindowOrg());
    // The viewport origin is a separate value.
    EXPECT_EQ(CPoint(0, 0), memory.GetViewportOrg());
}

TEST(DeviceContext, DrawsIntoAMemoryBitmapThroughTheWrappers)
{
    CClientDC screen(nullptr);
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(&screen));
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 20;
    // A negative height makes a top-down DIB, so pixel (x, y) matches the drawing coordinates
    // directly.
    info.bmiHeader.biHeight = -20;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    CBitmap bitmap;
    // Attach takes the DIB section handle, so the bitmap is freed with the CBitmap object.
    ASSERT_TRUE(bitmap.Attach(CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0)));
    // The previous bitmap is kept and selected back before the bitmap's destructor runs.
    CBitmap* old = memory.SelectObject(&bitmap);
    ASSERT_NE(old, nullptr);
    memory.FillSolidRect(CRect(0, 0, 20, 20), RGB(255, 0, 0));
    CBrush blue(RGB(0, 0, 255));
    memory.FillRect(CRect(5, 5, 10, 10), &blue);
    CPen green(PS_SOLID, 1, RGB(0, 255, 0));
    CPen* oldPen = memory.SelectObject(&green);
    memory.MoveTo(0, 15);
    memory.LineTo(20, 15);
    memory.SelectObject(oldPen);
    EXPECT_EQ(memory.GetPixel(1, 1), RGB(255, 0, 0));
    EXPECT_EQ(memory.GetPixel(7, 7), RGB(0, 0, 255));
    EXPECT_EQ(memory.GetPixel(3, 15), RGB(0, 255, 0));

    // Half of a white source over the blue square.
    CDC source;
    ASSERT_TRUE(source.CreateCompatibleDC(&screen));
    CBitmap white;
    ASSERT_TRUE(white.CreateCompatibleBitmap(&screen, 4, 4));
    CBitmap* oldSource = source.SelectObject(&white);
    source.FillSolidRect(0, 0, 4, 4, RGB(255, 255, 255));
    // A constant alpha of 128 is about half: the red channel goes from 0 toward 255 and ends near
    // 128, while blue stays at 255.
    BLENDFUNCTION half = {AC_SRC_OVER, 0, 128, 0};
    // Only the 2 x 2 block from (5, 5) is blended, so (8, 8) keeps its plain blue.
    ASSERT_TRUE(memory.AlphaBlend(5, 5, 2, 2, &source, 0, 0, 2, 2, half));
    COLORREF blended = memory.GetPixel(5, 5);
    EXPECT_NEAR(GetRValue(blended), 128, 2);
    EXPECT_NEAR(GetBValue(blended), 255, 2);
    EXPECT_EQ(memory.GetPixel(8, 8), RGB(0, 0, 255));
    source.SelectObject(oldSource);

    CRgn region;
    ASSERT_TRUE(region.CreateRectRgn(0, 0, 4, 4));
    CRgn other;
    ASSERT_TRUE(other.CreateRectRgn(2, 2, 8, 8));
    // The union of the two overlapping squares is not a rectangle, so it reports COMPLEXREGION.
    // (7, 7) lies in the second square and (7, 1) in neither.
    EXPECT_EQ(region.CombineRgn(&region, &other, RGN_OR), COMPLEXREGION);
    EXPECT_TRUE(region.PtInRegion(7, 7));
    EXPECT_FALSE(region.PtInRegion(7, 1));

    CFont font;
    // The size is in tenths of a point, so 90 means 9 pt. The logical height is -MulDiv(9, dpi,
    // 72), which gives -12 at 96 dpi.
    ASSERT_TRUE(font.CreatePointFont(90, L"Tahoma"));
    LOGFONTW lf = {};
    ASSERT_EQ(font.GetLogFont(&lf), (int)sizeof(lf));
    EXPECT_EQ(lf.lfHeight, -MulDiv(9, GetDeviceCaps(screen, LOGPIXELSY), 72));

    BITMAP described = {};
    EXPECT_EQ(bitmap.GetBitmap(&described), (int)sizeof(BITMAP));
    EXPECT_EQ(described.bmWidth, 20);
    memory.SelectObject(old);
    // Owned handles are freed with their objects; wrappers from FromHandle never free.
    HBRUSH raw = CreateSolidBrush(RGB(1, 1, 1));
    // The temporary wrapper goes away with AfxDeleteTempMaps, but the brush must survive because
    // the wrapper never owned it.
    CBrush::FromHandle(raw);
    AfxDeleteTempMaps();
    EXPECT_EQ(GetObjectType(raw), (DWORD)OBJ_BRUSH);
    DeleteObject(raw);
}

namespace
{
// Bound to a window without entering the permanent map and without replacing its procedure:
// default processing reaches the procedure kept in the object's own field.
class SideBoundWnd : public CWnd
{
public:
    WNDPROC saved = nullptr;
    // Returning the object's own field makes DefWindowProc call the procedure saved there instead
    // of one tied to a subclassing.
    WNDPROC* GetSuperWndProcAddr() override { return &saved; }
};
} // namespace

TEST(Window, DefaultProcessingUsesTheOverriddenProcedureField)
{
    RecordingWnd parent;
    ASSERT_TRUE(parent.CreateTopLevel());
    HWND hEdit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD, 0, 0, 100, 20, parent.m_hWnd, (HMENU)91, nullptr, nullptr);
    ASSERT_NE(hEdit, nullptr);
    SideBoundWnd side;
    // Assigned by hand instead of through Attach, so the permanent map stays empty, as the next
    // check expects.
    side.m_hWnd = hEdit;
    side.saved = (WNDPROC)GetWindowLongPtrW(hEdit, GWLP_WNDPROC);
    EXPECT_EQ(CWnd::FromHandlePermanent(hEdit), nullptr);
    side.DefWindowProc(WM_SETTEXT, 0, (LPARAM)L"edit's own");
    EXPECT_STREQ(textOf(hEdit), L"edit's own");
    // Cleared by hand, just as it was set by hand, since the object never entered the map.
    side.m_hWnd = nullptr;
    parent.DestroyWindow();
}

TEST(Window, GrayCtlColorAcceptsDialogBackgroundsOnly)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    HBRUSH gray = CreateSolidBrush(RGB(192, 192, 192));
    struct Case
    {
        UINT kind;
        BOOL accepted;
    } cases[] = {{CTLCOLOR_MSGBOX, TRUE},  {CTLCOLOR_EDIT, FALSE},     {CTLCOLOR_LISTBOX, FALSE}, {CTLCOLOR_BTN, TRUE},
                 {CTLCOLOR_DLG, TRUE},     {CTLCOLOR_SCROLLBAR, FALSE}, {CTLCOLOR_STATIC, TRUE},   {7, FALSE}};
    for (const Case& c : cases)
    {
        // Both values are reset before each case, so a refused kind shows them unchanged.
        SetBkMode(dc, OPAQUE);
        SetTextColor(dc, RGB(1, 2, 3));
        EXPECT_EQ(CWnd::GrayCtlColor(dc, nullptr, c.kind, gray, RGB(9, 8, 7)), c.accepted) << c.kind;
        EXPECT_EQ(GetBkMode(dc), c.accepted ? TRANSPARENT : OPAQUE) << c.kind;
        EXPECT_EQ(GetTextColor(dc), c.accepted ? RGB(9, 8, 7) : RGB(1, 2, 3)) << c.kind;
    }
    // No brush: nothing is accepted; 0xFFFFFFFF keeps the text colour.
    EXPECT_FALSE(CWnd::GrayCtlColor(dc, nullptr, CTLCOLOR_DLG, nullptr, 0));
    SetTextColor(dc, RGB(1, 2, 3));
    EXPECT_TRUE(CWnd::GrayCtlColor(dc, nullptr, CTLCOLOR_STATIC, gray, 0xFFFFFFFF));
    EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));
    DeleteObject(gray);
    DeleteDC(dc);
}

TEST(Window, NullWindowAndGdiPointersStandForNoHandle)
{
    RecordingWnd wnd;
    ASSERT_TRUE(wnd.CreateTopLevel());
    wnd.MoveWindow(40, 30, 300, 200);
    // No target window means screen coordinates.
    POINT mapped = {5, 7};
    // A null target maps into screen coordinates, so the result must match ClientToScreen for the
    // same point.
    wnd.MapWindowPoints(nullptr, &mapped, 1);
    POINT screen = {5, 7};
    wnd.ClientToScreen(&screen);
    EXPECT_EQ(screen.x, mapped.x);
    EXPECT_EQ(screen.y, mapped.y);
    // ReleaseDC with no DC returns 0 instead of failing elsewhere.
    EXPECT_EQ(0, wnd.ReleaseDC(nullptr));

    const CWnd* noWindow = nullptr;
    const CDC* noDC = nullptr;
    const CGdiObject* noObject = nullptr;
    const CMenu* noMenu = nullptr;
    const CImageList* noList = nullptr;
    // Each Safe helper gives a null handle for a null pointer and the wrapped handle otherwise.
    EXPECT_EQ(nullptr, SafeHwnd(noWindow));
    EXPECT_EQ(nullptr, SafeHdc(noDC));
    EXPECT_EQ(nullptr, SafeHandle(noObject));
    EXPECT_EQ(nullptr, SafeHmenu(noMenu));
    EXPECT_EQ(nullptr, SafeHandle(noList));
    EXPECT_EQ(wnd.m_hWnd, SafeHwnd(&wnd));
    CBrush brush(RGB(1, 2, 3));
    EXPECT_EQ(brush.m_hObject, SafeHandle(&brush));
    EXPECT_TRUE(wnd.DestroyWindow());
}
