/*
 * Drives one shared tooltip window for MFC windows: it takes mouse and tip-hiding messages,
 * hit-tests the window under the cursor for a tool, and registers that tool with the tooltip
 * control. RelayToolTipMessage builds a MSG and passes it to FilterToolTipMessage. That method
 * creates the tip through CreateToolTip when there is none, or when the owning top-level window
 * has changed. m_lastTool records the last tool between calls and holds a heap copy of its text,
 * which ForgetLastTool frees. Hit-test text has ampersand markers and a trailing ellipsis removed
 * before it reaches the control.
 */
#include "toolkit/images/tooltip_context.h"

#include <cstdlib>
#include <cwchar>

#include "toolkit/base/aux_data.h"
#include "toolkit/base/color_manager.h"
#include "toolkit/base/draw_helpers.h"
#include "toolkit/base/resource_manager.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/images/tooltip_styles.h"

// The dots are removed only when something comes before them: "Open..." (length 7) becomes "Open",
// but "..." alone stays as it is.
void StripTrailingEllipsis(CString& text)
{
    const int n = text.GetLength();
    if (n > 3 && text.Right(3) == L"...")
        text = text.Left(n - 3);
}

// The text goes through std::wstring because RemoveAmpersandMarkers works on that type, and the
// result replaces the original.
void RemoveAmpersandMarkersInPlace(CString& text)
{
    std::wstring s = text.GetString();
    RemoveAmpersandMarkers(s);
    text = s.c_str();
}

namespace
{
// Returns a malloc'd copy that includes the terminator, or null for null input or a failed
// allocation. Callers release it with free; "ab" takes 3 wide characters.
wchar_t* HeapCopy(LPCWSTR text)
{
    if (!text)
        return nullptr;
    const size_t n = wcslen(text) + 1;
    wchar_t* copy = static_cast<wchar_t*>(malloc(n * sizeof(wchar_t)));
    if (copy)
        memcpy(copy, text, n * sizeof(wchar_t));
    return copy;
}

// Text counts as an owned heap copy only when it is a real pointer: not null, not the callback
// marker, and with no hinst, because with hinst set lpszText names a resource.
bool OwnsText(const TOOLINFOW& ti)
{
    return ti.lpszText && ti.lpszText != LPSTR_TEXTCALLBACKW && !ti.hinst;
}

// These are the messages that may show or move a tip; button releases and mouse-leave are included
// alongside the two move messages.
bool IsMouseMoveClass(UINT m)
{
    return m == WM_MOUSEMOVE || m == WM_NCMOUSEMOVE || m == WM_LBUTTONUP || m == WM_RBUTTONUP ||
           m == WM_MBUTTONUP || m == WM_MOUSELEAVE;
}

// The high bit of GetKeyState is set while that button is held.
bool AnyButtonDown()
{
    return (::GetKeyState(VK_LBUTTON) & 0x8000) || (::GetKeyState(VK_RBUTTON) & 0x8000) ||
           (::GetKeyState(VK_MBUTTON) & 0x8000);
}

// The range covers the keyboard messages from WM_KEYDOWN to WM_UNICHAR; any client or non-client
// button press or double click, and the wheel, also hide the tip.
bool HidesTip(UINT m)
{
    if (m >= WM_KEYDOWN && m <= WM_UNICHAR)
        return true;
    switch (m)
    {
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: case WM_NCLBUTTONDOWN: case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN: case WM_NCRBUTTONDBLCLK: case WM_NCMBUTTONDOWN: case WM_NCMBUTTONDBLCLK:
    case WM_MOUSEWHEEL:
        return true;
    default:
        return false;
    }
}

// Only a window with a permanent MFC object can report its flags; one without such an object
// counts as having tooltips off.
bool HasToolTipsEnabled(HWND hwnd)
{
    CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
    return wnd && (wnd->m_nFlags & (WF_TOOLTIPS | WF_TRACKINGTOOLTIPS));
}

LRESULT SendTip(CWnd* tip, UINT message, WPARAM wParam, LPARAM lParam)
{
    return QTKSendToToolTip(SafeHwnd(tip), message, wParam, lParam);
}
} // namespace

CQTKToolTipContext::CQTKToolTipContext()
{
    m_dwComCtlVersion = QTKImagesComCtlVersion();
    // Half the screen width, so a 1920-pixel screen allows tips up to 960 pixels wide.
    m_nMaxTipWidth = ::GetSystemMetrics(SM_CXSCREEN) / 2;
    memset(&m_lastTool, 0, sizeof(m_lastTool));
    NonClientMetrics ncm;
    // Both fonts come from the system status font with the resource manager's charset and differ
    // only in weight.
    LOGFONTW lf = ncm.lfStatusFont;
    lf.lfCharSet = ResourceManagerInstance()->GetFontCharSet();
    lf.lfWeight = FW_NORMAL;
    m_fntNormal.AcquireFromLogFont(lf);
    lf.lfWeight = FW_BOLD;
    m_fntBold.AcquireFromLogFont(lf);
}

CQTKToolTipContext::~CQTKToolTipContext()
{
    DestroyToolTip();
    // Called again because DestroyToolTip only forgets the last tool when a tip object exists.
    ForgetLastTool();
    m_fntNormal.ReleaseShared();
    m_fntBold.ReleaseShared();
}

void CQTKToolTipContext::DestroyToolTip()
{
    if (!m_pToolTip)
        return;
    // The object is deleted even when its window is already gone; clearing the last tool
    // afterwards stops a new tip from treating that tool as already registered.
    if (m_pToolTip->GetSafeHwnd())
        m_pToolTip->DestroyWindow();
    delete m_pToolTip;
    m_pToolTip = nullptr;
    ForgetLastTool();
}

void CQTKToolTipContext::ForgetLastTool()
{
    // The last tool owns a copy of its text; the record is cleared with it.
    if (OwnsText(m_lastTool))
        free(m_lastTool.lpszText);
    // A zero cbSize marks "no last tool"; the sameTool test in FilterToolTipMessage depends on it.
    memset(&m_lastTool, 0, sizeof(m_lastTool));
}

CWnd* CQTKToolTipContext::CreateToolTip(CWnd* parent)
{
    CQTKToolTipContextToolTip* own = nullptr;
    // Styles 2 through 8 each pick a custom class built around this context; any other value falls
    // through to the standard control. A failed Create deletes the object and returns null.
    switch (m_nStyle)
    {
    case 2: own = new CQTKToolTipContextToolTip(this); break;
    case 3: own = new CRichEditToolTip(this); break;
    case 4: own = new CLunaToolTip(this); break;
    case 5: own = new COfficeToolTip(this); break;
    case 6: own = new CHTMLToolTip(this); break;
    case 7: own = new CMarkupToolTip(this); break;
    case 8: own = new COffice2013ToolTip(this); break;
    default: break;
    }
    if (own)
    {
        if (!own->Create(parent))
        {
            delete own;
            return nullptr;
        }
        return own;
    }
    CStandardToolTip* standard = new CStandardToolTip;
    const DWORD style = (m_nStyle == 1 ? 0x43 : 3) | m_dwWindowStyle;
    if (!standard->Create(parent, style))
    {
        delete standard;
        return nullptr;
    }
    return standard;
}

INT_PTR CQTKToolTipContext::ToolHitTest(CWnd* wnd, CPoint point, TOOLINFOW* ti)
{
    // -1 is the "no tool" value that FilterToolTipMessage tests.
    return wnd ? wnd->OnToolHitTest(point, ti) : -1;
}

void CQTKToolTipContext::RelayToolTipMessage(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Windows relay every message they get, paints included; the filter acts only on the mouse
    // and on what hides a tip, so nothing else is worth even building a message for.
    if (!wnd || (!IsMouseMoveClass(message) && !HidesTip(message)))
        return;
    MSG msg = {};
    msg.hwnd = wnd->GetSafeHwnd();
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = ::GetMessageTime();
    // The point the message itself carries: asking the system for the cursor costs more than the
    // rest of the relay, and the message's point is the one its hit test is about.
    if (message == WM_MOUSEMOVE || message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_MBUTTONUP) {
        // Client coordinates are signed 16-bit values, so the short cast keeps negative positions
        // correct; they are then converted to screen to match MSG.pt.
        msg.pt.x = static_cast<short>(LOWORD(lParam));
        msg.pt.y = static_cast<short>(HIWORD(lParam));
        ::ClientToScreen(msg.hwnd, &msg.pt);
    } else if (message == WM_NCMOUSEMOVE) {
        // Non-client mouse messages already carry screen coordinates.
        msg.pt.x = static_cast<short>(LOWORD(lParam));
        msg.pt.y = static_cast<short>(HIWORD(lParam));
    } else {
        // Keyboard and other hiding messages carry no point, so the position of the last retrieved
        // message is used.
        const DWORD pos = ::GetMessagePos();
        msg.pt.x = static_cast<short>(LOWORD(pos));
        msg.pt.y = static_cast<short>(HIWORD(pos));
    }
    // TRUE skips the ancestor checks in the filter, since the window relays its own messages.
    FilterToolTipMessage(wnd, &msg, TRUE);
}

void CQTKToolTipContext::DeactivateToolTip()
{
    if (m_pToolTip && m_pToolTip->GetSafeHwnd())
        m_pToolTip->SendMessage(TTM_ACTIVATE, FALSE, 0);
}

void CQTKToolTipContext::SetStyle(int style)
{
    // Setting the current style again does nothing, and style 1 is refused on common controls
    // below 0x50050. Any other change destroys the tip, so the next filtered message rebuilds it
    // with the new class.
    if (style == m_nStyle || (style == 1 && m_dwComCtlVersion < 0x50050))
        return;
    DestroyToolTip();
    m_nStyle = style;
    // All four style-specific bits are cleared first, so switching from style 5 to 2 drops
    // QTK_TTS_OFFICE.
    m_dwWindowStyle &= ~(QTK_TTS_3DFRAME | QTK_TTS_NOSHADOW | QTK_TTS_OFFICE | QTK_TTS_OFFICE2013);
    if (style == 2)
        m_dwWindowStyle |= QTK_TTS_3DFRAME | QTK_TTS_NOSHADOW;
    if (style == 5)
        m_dwWindowStyle |= QTK_TTS_OFFICE;
    if (style == 8)
        m_dwWindowStyle |= QTK_TTS_OFFICE2013;
}

void CQTKToolTipContext::InitToolInfo(TOOLINFOW* ti, HWND hwnd, const RECT& rc, INT_PTR id, LPCWSTR text)
{
    // Structures smaller than QTK_TOOLINFO_SIZE are left untouched. The text is copied to the
    // heap, and FilterToolTipMessage frees it as long as hinst stays zero.
    if (!ti || ti->cbSize < QTK_TOOLINFO_SIZE)
        return;
    ti->hwnd = hwnd;
    ti->uId = static_cast<UINT_PTR>(id);
    ti->rect = rc;
    ti->lpszText = HeapCopy(text);
}

void CQTKToolTipContext::InitToolInfoExtended(TOOLINFOW* ti, HWND hwnd, const RECT& rc, INT_PTR id, LPCWSTR text,
                                              LPCWSTR title, LPCWSTR description, CQTKImageManager* manager)
{
    InitToolInfo(ti, hwnd, rc, id, text);
    // The extension is filled only for exactly the extended size with an lParam pointing at one.
    // Title and description are copied only when both are non-empty, while the manager is always
    // set.
    if (!ti || ti->cbSize != QTK_TOOLINFO_SIZE_EXTENDED || !ti->lParam)
        return;
    QTK_TOOLINFO_EXTENSION* ext = reinterpret_cast<QTK_TOOLINFO_EXTENSION*>(ti->lParam);
    if (title && *title && description && *description)
    {
        ext->lpszTitle = HeapCopy(title);
        ext->lpszDescription = HeapCopy(description);
    }
    ext->pImageManager = manager;
}

CDC* CQTKToolTipContext::GetMeasureDC()
{
    return m_bOwnMeasureDC ? m_pMeasureDC : nullptr;
}

void CQTKToolTipContext::RelayToToolTip(CWnd* tip, const MSG* msg)
{
    // The tooltip reports which window lies under the screen point, and the copy is addressed to
    // it.
    MSG copy = *msg;
    POINT pt = msg->pt;
    HWND under = reinterpret_cast<HWND>(SendTip(tip, TTM_WINDOWFROMPOINT, 0, reinterpret_cast<LPARAM>(&pt)));
    copy.hwnd = under;
    // For mouse messages, lParam becomes client coordinates of that window; if no window is found,
    // the screen point is kept. Other messages get the screen point.
    if (copy.message >= 0x200 && copy.message <= 0x20E)
    {
        POINT client = msg->pt;
        if (under)
            ::ScreenToClient(under, &client);
        copy.lParam = MAKELPARAM(client.x, client.y);
    }
    else
    {
        copy.lParam = MAKELPARAM(msg->pt.x, msg->pt.y);
    }
    SendTip(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&copy));
}

void CQTKToolTipContext::FilterToolTipMessage(CWnd* wnd, MSG* msg, BOOL forced)
{
    if (!wnd || !msg)
        return;
    const HWND W = wnd->GetSafeHwnd();
    // Anything other than a mouse-class message with no button held can at most deactivate the
    // tip; only button-free moves go on to the hit test.
    if (!(IsMouseMoveClass(msg->message) && !AnyButtonDown()))
    {
        if (!forced)
        {
            HWND h = msg->hwnd;
            // If a window between the target and W has tooltips of its own, it handles the
            // message; reaching the top without meeting W means the message belongs elsewhere.
            for (; h && h != W; h = ::GetParent(h))
                if (HasToolTipsEnabled(h))
                    return;
            if (!h && W)
                return;
        }
        if (HidesTip(msg->message) && m_pToolTip && m_pToolTip->GetSafeHwnd())
            m_pToolTip->SendMessage(TTM_ACTIVATE, FALSE, 0);
        return;
    }
    if (!forced)
    {
        HWND h = msg->hwnd;
        // Goes on only when the nearest ancestor with tooltips enabled is W itself.
        while (h && !HasToolTipsEnabled(h))
            h = ::GetParent(h);
        if (h != W)
            return;
    }
    const BOOL active = IsOwnerChainActive(W);
    if (m_pToolTip && m_pToolTip->GetSafeHwnd() && ::IsWindowVisible(m_pToolTip->GetSafeHwnd()) && !active &&
        !(m_lastTool.uFlags & QTK_TTF_SHOWINACTIVE))
    {
        m_pToolTip->SendMessage(TTM_ACTIVATE, FALSE, 0);
        return;
    }
    // The tip must be owned by W's top-level window, found by climbing while WS_CHILD is set.
    HWND P = W;
    while (P && (::GetWindowLongW(P, GWL_STYLE) & WS_CHILD))
        P = ::GetParent(P);
    if (m_pToolTip)
    {
        HWND tip = m_pToolTip->GetSafeHwnd();
        if (tip)
        {
            HWND owner = ::GetWindow(tip, GW_OWNER);
            if (!owner)
                owner = ::GetParent(tip);
            // A tip owned by another top-level window is destroyed; the check below also catches a
            // window destroyed elsewhere, and a new tip is then created under P.
            if (owner != P)
                m_pToolTip->DestroyWindow();
        }
        if (!m_pToolTip->GetSafeHwnd())
        {
            delete m_pToolTip;
            m_pToolTip = nullptr;
            ForgetLastTool();
        }
    }
    if (!m_pToolTip)
    {
        m_pToolTip = CreateToolTip(CWnd::FromHandle(P));
        if (!m_pToolTip)
            return;
        CWnd* tip = m_pToolTip;
        tip->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_fntNormal)), TRUE);
        tip->SendMessage(TTM_SETMAXTIPWIDTH, 0, m_nMaxTipWidth);
        SendTip(tip, TTM_SETMARGIN, 0, reinterpret_cast<LPARAM>(&m_rcMargin));
        // -1 in a colour or delay field keeps the control's default; delays are masked to their
        // low 16 bits. The new tip starts deactivated.
        if (m_clrBack != COLORREF(-1))
            tip->SendMessage(TTM_SETTIPBKCOLOR, m_clrBack, 0);
        if (m_clrText != COLORREF(-1))
            tip->SendMessage(TTM_SETTIPTEXTCOLOR, m_clrText, 0);
        if (m_nReshowDelay != -1)
            tip->SendMessage(TTM_SETDELAYTIME, TTDT_RESHOW, m_nReshowDelay & 0xFFFF);
        if (m_nInitialDelay != -1)
            tip->SendMessage(TTM_SETDELAYTIME, TTDT_INITIAL, m_nInitialDelay & 0xFFFF);
        if (m_nAutopopDelay != -1)
            tip->SendMessage(TTM_SETDELAYTIME, TTDT_AUTOPOP, m_nAutopopDelay & 0xFFFF);
        tip->SendMessage(TTM_ACTIVATE, FALSE, 0);
    }
    CWnd* tip = m_pToolTip;

    // Hit test.
    const bool extended = m_bShowTitleAndDescription || m_bShowImages;
    QTK_TOOLINFO_EXTENSION ext = {};
    TOOLINFOW ti;
    memset(&ti, 0, sizeof(ti));
    // The extended size is used only when titles or images are wanted, so the hit test fills ext
    // only then.
    ti.cbSize = extended ? QTK_TOOLINFO_SIZE_EXTENDED : QTK_TOOLINFO_SIZE;
    ti.lParam = reinterpret_cast<LPARAM>(&ext);
    POINT pt = msg->pt;
    ::ScreenToClient(W, &pt);
    const INT_PTR id = ToolHitTest(wnd, CPoint(pt.x, pt.y), &ti);
    // lParam is restored in case the hit test changed it, so later copies still point at ext.
    ti.lParam = reinterpret_cast<LPARAM>(&ext);

    // Frees every heap string this hit test produced; it runs on each exit after the hit test.
    auto freeTexts = [&]() {
        if (OwnsText(ti))
            free(ti.lpszText);
        free(ext.lpszDescription);
        free(ext.lpszTitle);
        ti.lpszText = nullptr;
        ext.lpszDescription = ext.lpszTitle = nullptr;
    };

    CString text = OwnsText(ti) ? CString(ti.lpszText) : CString();
    CString title = ext.lpszTitle ? CString(ext.lpszTitle) : CString();
    CString description = ext.lpszDescription ? CString(ext.lpszDescription) : CString();
    // A description equal to its title is dropped so it is not shown twice; the title path below
    // then clears the title.
    if (m_bShowTitleAndDescription && !description.IsEmpty() && description == title)
        description.Empty();
    if (!(m_dwWindowStyle & TTS_NOPREFIX))
    {
        RemoveAmpersandMarkersInPlace(text);
        RemoveAmpersandMarkersInPlace(title);
    }
    if (m_bStripEllipsis)
    {
        StripTrailingEllipsis(text);
        StripTrailingEllipsis(title);
    }
    // The cleaned text replaces the hit-test copy, so the control and m_lastTool both see it.
    if (OwnsText(ti))
    {
        free(ti.lpszText);
        ti.lpszText = HeapCopy(text);
    }

    const bool sameTool = m_lastTool.cbSize != 0 && m_lastTool.hwnd == ti.hwnd && m_lastTool.uId == ti.uId;
    bool deleteLast = false;
    // The same tool with the same rectangle is already registered, so the message is only relayed.
    if (sameTool && ::EqualRect(&m_lastTool.rect, &ti.rect))
    {
        if (id != -1)
            RelayToToolTip(tip, msg);
        freeTexts();
        return;
    }
    // The same tool with a new rectangle is deleted now so that re-adding replaces it; a different
    // previous tool is deleted only after the relay.
    if (m_lastTool.cbSize >= QTK_TOOLINFO_SIZE)
    {
        if (sameTool)
            SendTip(tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&m_lastTool));
        else
            deleteLast = true;
    }

    if (id == -1)
    {
        tip->SendMessage(TTM_ACTIVATE, FALSE, 0);
    }
    else
    {
        TOOLINFOW copy = ti;
        // Only the copy given to the control loses the top two flag bits; ti keeps them for the
        // checks below and for m_lastTool.
        copy.uFlags &= 0x3FFFFFFF;
        SendTip(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&copy));
        // Titles apply to every style except 3, 6 and 7, and the standard style 0 needs 0x50050 or
        // later. Clearing the title stops a previous tool's title from lingering.
        const bool titled = m_nStyle != 3 && m_nStyle != 6 && m_nStyle != 7 &&
                            (m_dwComCtlVersion >= 0x50050 || m_nStyle != 0);
        if (titled)
        {
            if (m_bShowTitleAndDescription && !title.IsEmpty() && !description.IsEmpty())
            {
                SendTip(tip, TTM_SETTITLEW, m_nTitleIcon, reinterpret_cast<LPARAM>(title.GetString()));
                TOOLINFOW update = copy;
                update.lpszText = const_cast<LPWSTR>(description.GetString());
                SendTip(tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&update));
            }
            else
            {
                SendTip(tip, TTM_SETTITLEW, 0, 0);
            }
        }
        if (m_bShowImages)
        {
            CQTKImageManagerIcon* icon =
                ext.pImageManager ? ext.pImageManager->GetImage(static_cast<UINT>(m_nImageBase + id), m_nImageSizeKind)
                                  : nullptr;
            SendTip(tip, QTK_TTM_SETIMAGE, 0, reinterpret_cast<LPARAM>(icon));
        }
        // The tip is shown when the owner chain is active or the tool asks to show while inactive,
        // and it is raised without taking activation.
        if ((ti.uFlags & QTK_TTF_SHOWINACTIVE) || active)
        {
            tip->SendMessage(TTM_ACTIVATE, TRUE, 0);
            ::SetWindowPos(tip->GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0,
                           SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
        }
    }
    RelayToToolTip(tip, msg);
    if (deleteLast)
        SendTip(tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&m_lastTool));
    if (OwnsText(m_lastTool))
        free(m_lastTool.lpszText);
    m_lastTool = ti;
    // The last tool keeps its own copy of the text (for comparisons only).
    m_lastTool.lpszText = OwnsText(ti) ? HeapCopy(ti.lpszText) : ti.lpszText;
    // lParam pointed at the stack-local ext, so it is cleared before the record outlives this
    // call.
    m_lastTool.lParam = 0;
    freeTexts();
}
