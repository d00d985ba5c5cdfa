#pragma once
// Message maps: static tables that route window messages, commands and notifications to
// member functions with fixed handler signatures.
#include <windows.h>

class CCmdTarget;
class CCmdUI;
class CWnd;

typedef void (CCmdTarget::*AFX_PMSG)();
typedef void (CWnd::*AFX_PMSGW)();

#ifndef WM_CTLCOLOR
#define WM_CTLCOLOR 0x0019
#endif
// Messages a parent reflects back to the child control they concern.
#define WM_REFLECT_BASE 0xBC00

// Handler signatures (the letters name the return type and the parameters).
enum AfxSig : UINT_PTR
{
    AfxSig_end = 0,
    AfxSig_vv,          // void ()
    AfxSig_bv,          // BOOL ()
    AfxSig_vw,          // void (UINT)
    AfxSig_bw,          // BOOL (UINT)
    AfxSig_lwl,         // LRESULT (WPARAM, LPARAM)
    AfxSig_is,          // int (LPCREATESTRUCT)
    AfxSig_bD,          // BOOL (CDC*)
    AfxSig_vwii,        // void (UINT, int, int)
    AfxSig_vii,         // void (int, int)
    AfxSig_hDWw,        // HBRUSH (CDC*, CWnd*, UINT)
    AfxSig_hDw,         // HBRUSH (CDC*, UINT)
    AfxSig_vwp,         // void (UINT, CPoint)
    AfxSig_vt,          // void (UINT_PTR)
    AfxSig_vwl,         // void (UINT, LPARAM)
    AfxSig_vMwb,        // void (CMenu*, UINT, BOOL)
    AfxSig_bHELPINFO,   // BOOL (HELPINFO*)
    AfxSig_vMEASURE,    // void (int, LPMEASUREITEMSTRUCT)
    AfxSig_vDRAW,       // void (int, LPDRAWITEMSTRUCT)
    AfxSig_vMEASURE_R,  // void (LPMEASUREITEMSTRUCT)   (reflected)
    AfxSig_vDRAW_R,     // void (LPDRAWITEMSTRUCT)      (reflected)
    AfxSig_bWww,        // BOOL (CWnd*, UINT, UINT)
    AfxSig_vbw,         // void (BOOL, UINT)
    AfxSig_vwww,        // void (UINT, UINT, UINT)
    AfxSig_lp,          // LRESULT (CPoint)
    AfxSig_vW,          // void (CWnd*)
    AfxSig_vwwX,        // void (UINT, UINT, CScrollBar*)
    AfxSig_vww_R,       // void (UINT, UINT)           (reflected scroll)
    AfxSig_bwsp,        // BOOL (UINT, short, CPoint)
    AfxSig_vMINMAX,     // void (MINMAXINFO*)
    AfxSig_vPOS,        // void (WINDOWPOS*)
    AfxSig_vwWb,        // void (UINT, CWnd*, BOOL)
    AfxSig_vb,          // void (BOOL)
    AfxSig_bb,          // BOOL (BOOL)
    AfxSig_vCALC,       // void (BOOL, NCCALCSIZE_PARAMS*)
    AfxSig_hv,          // HCURSOR ()
    AfxSig_vNMHDRpl,    // void (NMHDR*, LRESULT*)
    AfxSig_bNMHDRpl,    // BOOL (NMHDR*, LRESULT*)
    AfxSig_vwNMHDRpl,   // void (UINT, NMHDR*, LRESULT*)
    AfxSig_vws,         // void (UINT, LPCWSTR)
    AfxSig_vWp,         // void (CWnd*, CPoint)
    AfxSig_cmdui,       // void (CCmdUI*)
    AfxSig_cmduiw,      // void (CCmdUI*, UINT)
};

struct AFX_MSGMAP_ENTRY
{
    UINT nMessage;          // window message (WM_COMMAND/WM_NOTIFY for commands and notifications)
    UINT nCode;             // control notification code
    UINT nID;               // first control id
    UINT nLastID;           // last control id of a range
    UINT_PTR nSig;          // AfxSig
    AFX_PMSG pfn;
    const UINT* pnRegisteredMessage;   // for ON_REGISTERED_MESSAGE: the message variable
};

struct AFX_MSGMAP
{
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

#define afx_msg

#define DECLARE_MESSAGE_MAP()                                   \
protected:                                                      \
    static const AFX_MSGMAP* GetThisMessageMap();               \
    virtual const AFX_MSGMAP* GetMessageMap() const;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                     \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                \
    {                                                                              \
        typedef theClass ThisClass;                                                \
        typedef baseClass TheBaseClass;                                            \
        (void)sizeof(ThisClass*);                                                  \
        static const AFX_MSGMAP_ENTRY z7_messageEntries[] = {

#define END_MESSAGE_MAP()                                                          \
            {0, 0, 0, 0, AfxSig_end, nullptr, nullptr}};                           \
        static const AFX_MSGMAP z7_messageMap = {&TheBaseClass::GetThisMessageMap, \
                                                 &z7_messageEntries[0]};           \
        return &z7_messageMap;                                                     \
    }

template <class Signature, class Class>
using Z7MemberFunction = Signature Class::*;

// Converts a handler to the table's pointer type after checking its signature.
#define Z7_CMD_PFN(fn, ...) \
    reinterpret_cast<AFX_PMSG>(static_cast<Z7MemberFunction<__VA_ARGS__, CCmdTarget>>(&ThisClass::fn))
#define Z7_WND_PFN(fn, ...) \
    static_cast<AFX_PMSG>(reinterpret_cast<AFX_PMSGW>(static_cast<Z7MemberFunction<__VA_ARGS__, CWnd>>(&ThisClass::fn)))

// Commands and control notifications.
#define ON_COMMAND(id, fn) {WM_COMMAND, 0, (UINT)(id), (UINT)(id), AfxSig_vv, Z7_CMD_PFN(fn, void()), nullptr},
#define ON_COMMAND_EX(id, fn) {WM_COMMAND, 0, (UINT)(id), (UINT)(id), AfxSig_bw, Z7_CMD_PFN(fn, BOOL(UINT)), nullptr},
#define ON_COMMAND_RANGE(id, idLast, fn) \
    {WM_COMMAND, 0, (UINT)(id), (UINT)(idLast), AfxSig_vw, Z7_CMD_PFN(fn, void(UINT)), nullptr},
// Updates of a command's user interface (the code is CN_UPDATE_COMMAND_UI, -1).
#define ON_UPDATE_COMMAND_UI(id, fn) \
    {WM_COMMAND, (UINT)(-1), (UINT)(id), (UINT)(id), AfxSig_cmdui, Z7_CMD_PFN(fn, void(CCmdUI*)), nullptr},
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, fn) \
    {WM_COMMAND, (UINT)(-1), (UINT)(id), (UINT)(idLast), AfxSig_cmduiw, Z7_CMD_PFN(fn, void(CCmdUI*, UINT)), nullptr},
#define ON_CONTROL(code, id, fn) {WM_COMMAND, (UINT)(code), (UINT)(id), (UINT)(id), AfxSig_vv, Z7_CMD_PFN(fn, void()), nullptr},
#define ON_CONTROL_RANGE(code, id, idLast, fn) \
    {WM_COMMAND, (UINT)(code), (UINT)(id), (UINT)(idLast), AfxSig_vw, Z7_CMD_PFN(fn, void(UINT)), nullptr},
#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
#define ON_BN_DOUBLECLICKED(id, fn) ON_CONTROL(BN_DOUBLECLICKED, id, fn)
#define ON_BN_SETFOCUS(id, fn) ON_CONTROL(BN_SETFOCUS, id, fn)
#define ON_BN_KILLFOCUS(id, fn) ON_CONTROL(BN_KILLFOCUS, id, fn)
#define ON_EN_CHANGE(id, fn) ON_CONTROL(EN_CHANGE, id, fn)
#define ON_EN_UPDATE(id, fn) ON_CONTROL(EN_UPDATE, id, fn)
#define ON_EN_SETFOCUS(id, fn) ON_CONTROL(EN_SETFOCUS, id, fn)
#define ON_EN_KILLFOCUS(id, fn) ON_CONTROL(EN_KILLFOCUS, id, fn)
#define ON_STN_CLICKED(id, fn) ON_CONTROL(STN_CLICKED, id, fn)
#define ON_CBN_SELCHANGE(id, fn) ON_CONTROL(CBN_SELCHANGE, id, fn)
#define ON_CBN_EDITCHANGE(id, fn) ON_CONTROL(CBN_EDITCHANGE, id, fn)
#define ON_CBN_DROPDOWN(id, fn) ON_CONTROL(CBN_DROPDOWN, id, fn)
#define ON_CBN_CLOSEUP(id, fn) ON_CONTROL(CBN_CLOSEUP, id, fn)
#define ON_LBN_SELCHANGE(id, fn) ON_CONTROL(LBN_SELCHANGE, id, fn)
#define ON_LBN_DBLCLK(id, fn) ON_CONTROL(LBN_DBLCLK, id, fn)

#define ON_NOTIFY(code, id, fn) \
    {WM_NOTIFY, (UINT)(code), (UINT)(id), (UINT)(id), AfxSig_vNMHDRpl, Z7_CMD_PFN(fn, void(NMHDR*, LRESULT*)), nullptr},
#define ON_NOTIFY_RANGE(code, id, idLast, fn)                                  \
    {WM_NOTIFY, (UINT)(code), (UINT)(id), (UINT)(idLast), AfxSig_vwNMHDRpl,    \
     Z7_CMD_PFN(fn, void(UINT, NMHDR*, LRESULT*)), nullptr},

// Notifications a control handles itself (reflected by its parent).
#define ON_CONTROL_REFLECT(code, fn) \
    {WM_REFLECT_BASE + WM_COMMAND, (UINT)(code), 0, 0, AfxSig_vv, Z7_CMD_PFN(fn, void()), nullptr},
// The _EX form returns TRUE to stop the parent from handling the notification as well.
#define ON_CONTROL_REFLECT_EX(code, fn) \
    {WM_REFLECT_BASE + WM_COMMAND, (UINT)(code), 0, 0, AfxSig_bv, Z7_CMD_PFN(fn, BOOL()), nullptr},
#define ON_NOTIFY_REFLECT(code, fn) \
    {WM_REFLECT_BASE + WM_NOTIFY, (UINT)(code), 0, 0, AfxSig_vNMHDRpl, Z7_CMD_PFN(fn, void(NMHDR*, LRESULT*)), nullptr},
#define ON_NOTIFY_REFLECT_EX(code, fn) \
    {WM_REFLECT_BASE + WM_NOTIFY, (UINT)(code), 0, 0, AfxSig_bNMHDRpl, Z7_CMD_PFN(fn, BOOL(NMHDR*, LRESULT*)), nullptr},
#define ON_BN_CLICKED_REFLECT(fn) ON_CONTROL_REFLECT(BN_CLICKED, fn)
#define ON_STN_CLICKED_REFLECT(fn) ON_CONTROL_REFLECT(STN_CLICKED, fn)
#define ON_EN_CHANGE_REFLECT(fn) ON_CONTROL_REFLECT(EN_CHANGE, fn)
#define ON_WM_CTLCOLOR_REFLECT() \
    {WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, 0, AfxSig_hDw, Z7_WND_PFN(CtlColor, HBRUSH(CDC*, UINT)), nullptr},
#define ON_WM_DRAWITEM_REFLECT() \
    {WM_REFLECT_BASE + WM_DRAWITEM, 0, 0, 0, AfxSig_vDRAW_R, Z7_WND_PFN(DrawItem, void(LPDRAWITEMSTRUCT)), nullptr},
#define ON_WM_MEASUREITEM_REFLECT() \
    {WM_REFLECT_BASE + WM_MEASUREITEM, 0, 0, 0, AfxSig_vMEASURE_R, Z7_WND_PFN(MeasureItem, void(LPMEASUREITEMSTRUCT)), nullptr},
#define ON_WM_HSCROLL_REFLECT() \
    {WM_REFLECT_BASE + WM_HSCROLL, 0, 0, 0, AfxSig_vww_R, Z7_WND_PFN(HScroll, void(UINT, UINT)), nullptr},
#define ON_WM_VSCROLL_REFLECT() \
    {WM_REFLECT_BASE + WM_VSCROLL, 0, 0, 0, AfxSig_vww_R, Z7_WND_PFN(VScroll, void(UINT, UINT)), nullptr},

// Any message with the raw parameters.
#define ON_MESSAGE(message, fn) \
    {(UINT)(message), 0, 0, 0, AfxSig_lwl, Z7_WND_PFN(fn, LRESULT(WPARAM, LPARAM)), nullptr},
#define ON_REGISTERED_MESSAGE(messageVariable, fn) \
    {0xC000, 0, 0, 0, AfxSig_lwl, Z7_WND_PFN(fn, LRESULT(WPARAM, LPARAM)), &(messageVariable)},

// Window messages with their usual cracked handlers.
#define Z7_ON_WM(msg, sig, fn, ...) {(UINT)(msg), 0, 0, 0, sig, Z7_WND_PFN(fn, __VA_ARGS__), nullptr},
#define ON_WM_CREATE() Z7_ON_WM(WM_CREATE, AfxSig_is, OnCreate, int(LPCREATESTRUCT))
#define ON_WM_DESTROY() Z7_ON_WM(WM_DESTROY, AfxSig_vv, OnDestroy, void())
#define ON_WM_NCDESTROY() Z7_ON_WM(WM_NCDESTROY, AfxSig_vv, OnNcDestroy, void())
#define ON_WM_CLOSE() Z7_ON_WM(WM_CLOSE, AfxSig_vv, OnClose, void())
#define ON_WM_PAINT() Z7_ON_WM(WM_PAINT, AfxSig_vv, OnPaint, void())
#define ON_WM_NCPAINT() Z7_ON_WM(WM_NCPAINT, AfxSig_vv, OnNcPaint, void())
#define ON_WM_ERASEBKGND() Z7_ON_WM(WM_ERASEBKGND, AfxSig_bD, OnEraseBkgnd, BOOL(CDC*))
#define ON_WM_SIZE() Z7_ON_WM(WM_SIZE, AfxSig_vwii, OnSize, void(UINT, int, int))
#define ON_WM_MOVE() Z7_ON_WM(WM_MOVE, AfxSig_vii, OnMove, void(int, int))
#define ON_WM_CTLCOLOR() Z7_ON_WM(WM_CTLCOLOR, AfxSig_hDWw, OnCtlColor, HBRUSH(CDC*, CWnd*, UINT))
#define ON_WM_LBUTTONDOWN() Z7_ON_WM(WM_LBUTTONDOWN, AfxSig_vwp, OnLButtonDown, void(UINT, CPoint))
#define ON_WM_LBUTTONUP() Z7_ON_WM(WM_LBUTTONUP, AfxSig_vwp, OnLButtonUp, void(UINT, CPoint))
#define ON_WM_LBUTTONDBLCLK() Z7_ON_WM(WM_LBUTTONDBLCLK, AfxSig_vwp, OnLButtonDblClk, void(UINT, CPoint))
#define ON_WM_RBUTTONDOWN() Z7_ON_WM(WM_RBUTTONDOWN, AfxSig_vwp, OnRButtonDown, void(UINT, CPoint))
#define ON_WM_RBUTTONUP() Z7_ON_WM(WM_RBUTTONUP, AfxSig_vwp, OnRButtonUp, void(UINT, CPoint))
#define ON_WM_MOUSEMOVE() Z7_ON_WM(WM_MOUSEMOVE, AfxSig_vwp, OnMouseMove, void(UINT, CPoint))
#define ON_WM_MOUSELEAVE() Z7_ON_WM(WM_MOUSELEAVE, AfxSig_vv, OnMouseLeave, void())
#define ON_WM_MOUSEWHEEL() Z7_ON_WM(WM_MOUSEWHEEL, AfxSig_bwsp, OnMouseWheel, BOOL(UINT, short, CPoint))
#define ON_WM_TIMER() Z7_ON_WM(WM_TIMER, AfxSig_vt, OnTimer, void(UINT_PTR))
#define ON_WM_SYSCOMMAND() Z7_ON_WM(WM_SYSCOMMAND, AfxSig_vwl, OnSysCommand, void(UINT, LPARAM))
#define ON_WM_INITMENUPOPUP() Z7_ON_WM(WM_INITMENUPOPUP, AfxSig_vMwb, OnInitMenuPopup, void(CMenu*, UINT, BOOL))
#define ON_WM_HELPINFO() Z7_ON_WM(WM_HELP, AfxSig_bHELPINFO, OnHelpInfo, BOOL(HELPINFO*))
#define ON_WM_MEASUREITEM() Z7_ON_WM(WM_MEASUREITEM, AfxSig_vMEASURE, OnMeasureItem, void(int, LPMEASUREITEMSTRUCT))
#define ON_WM_DRAWITEM() Z7_ON_WM(WM_DRAWITEM, AfxSig_vDRAW, OnDrawItem, void(int, LPDRAWITEMSTRUCT))
#define ON_WM_SETCURSOR() Z7_ON_WM(WM_SETCURSOR, AfxSig_bWww, OnSetCursor, BOOL(CWnd*, UINT, UINT))
#define ON_WM_SHOWWINDOW() Z7_ON_WM(WM_SHOWWINDOW, AfxSig_vbw, OnShowWindow, void(BOOL, UINT))
#define ON_WM_KEYDOWN() Z7_ON_WM(WM_KEYDOWN, AfxSig_vwww, OnKeyDown, void(UINT, UINT, UINT))
#define ON_WM_KEYUP() Z7_ON_WM(WM_KEYUP, AfxSig_vwww, OnKeyUp, void(UINT, UINT, UINT))
#define ON_WM_CHAR() Z7_ON_WM(WM_CHAR, AfxSig_vwww, OnChar, void(UINT, UINT, UINT))
#define ON_WM_SYSKEYDOWN() Z7_ON_WM(WM_SYSKEYDOWN, AfxSig_vwww, OnSysKeyDown, void(UINT, UINT, UINT))
#define ON_WM_NCHITTEST() Z7_ON_WM(WM_NCHITTEST, AfxSig_lp, OnNcHitTest, LRESULT(CPoint))
#define ON_WM_SETFOCUS() Z7_ON_WM(WM_SETFOCUS, AfxSig_vW, OnSetFocus, void(CWnd*))
#define ON_WM_KILLFOCUS() Z7_ON_WM(WM_KILLFOCUS, AfxSig_vW, OnKillFocus, void(CWnd*))
#define ON_WM_CAPTURECHANGED() Z7_ON_WM(WM_CAPTURECHANGED, AfxSig_vW, OnCaptureChanged, void(CWnd*))
#define ON_WM_HSCROLL() Z7_ON_WM(WM_HSCROLL, AfxSig_vwwX, OnHScroll, void(UINT, UINT, CScrollBar*))
#define ON_WM_VSCROLL() Z7_ON_WM(WM_VSCROLL, AfxSig_vwwX, OnVScroll, void(UINT, UINT, CScrollBar*))
#define ON_WM_GETMINMAXINFO() Z7_ON_WM(WM_GETMINMAXINFO, AfxSig_vMINMAX, OnGetMinMaxInfo, void(MINMAXINFO*))
#define ON_WM_WINDOWPOSCHANGING() Z7_ON_WM(WM_WINDOWPOSCHANGING, AfxSig_vPOS, OnWindowPosChanging, void(WINDOWPOS*))
#define ON_WM_WINDOWPOSCHANGED() Z7_ON_WM(WM_WINDOWPOSCHANGED, AfxSig_vPOS, OnWindowPosChanged, void(WINDOWPOS*))
#define ON_WM_ACTIVATE() Z7_ON_WM(WM_ACTIVATE, AfxSig_vwWb, OnActivate, void(UINT, CWnd*, BOOL))
#define ON_WM_ENABLE() Z7_ON_WM(WM_ENABLE, AfxSig_vb, OnEnable, void(BOOL))
#define ON_WM_NCACTIVATE() Z7_ON_WM(WM_NCACTIVATE, AfxSig_bb, OnNcActivate, BOOL(BOOL))
#define ON_WM_NCCALCSIZE() Z7_ON_WM(WM_NCCALCSIZE, AfxSig_vCALC, OnNcCalcSize, void(BOOL, NCCALCSIZE_PARAMS*))
#define ON_WM_QUERYDRAGICON() Z7_ON_WM(WM_QUERYDRAGICON, AfxSig_hv, OnQueryDragIcon, HCURSOR())
#define ON_WM_SETTINGCHANGE() Z7_ON_WM(WM_SETTINGCHANGE, AfxSig_vws, OnSettingChange, void(UINT, LPCWSTR))
#define ON_WM_CONTEXTMENU() Z7_ON_WM(WM_CONTEXTMENU, AfxSig_vWp, OnContextMenu, void(CWnd*, CPoint))
