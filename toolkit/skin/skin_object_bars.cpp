/*
 * Skin objects for three common-control windows. The rebar object paints its background and reads
 * each band's info and rectangle from the control. It draws each band's background bitmap,
 * gripper, image, title and chevron from left to right, then the band borders. The status bar
 * object makes the control reread its settings after creation and on each skin refresh. The MDI
 * client object links itself to the parent frame's skin object while attached, refreshes the
 * skinned scroll bars after scrolling, and keeps a maximized child's skinned borders outside the
 * client. Around arrange commands it has each skinned child recompute its client area.
 */
#include "toolkit/skin/skin_object_bars.h"

#include <algorithm>
#include <vector>

#include "toolkit/base/buffer_dc.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/draw_helpers.h"
#include "toolkit/base/registrations.h"
#include "toolkit/skin/skin_class.h"
#include "toolkit/skin/skin_manager.h"
#include "toolkit/skin/skin_metrics.h"
#include "toolkit/skin/skin_object_control.h"

namespace
{
// The band record with the chevron fields (the size the rebar of common controls 6 expects).
const UINT kBandInfoSize = 100;
// Used as fMask when reading band info; DrawBand still checks each RBBIM bit before using a field.
const UINT kBandInfoMask = 0x3FFF;
// The MDI client's message that recomputes its scroll ranges.
const UINT kMdiCalcScroll = 0x003F;
// The period, in milliseconds, of the refresh timer set on arranged children that have a dialog
// frame.
const UINT kFrameRefreshPeriod = 1000;

// REBARBANDINFOW padded out to kBandInfoSize bytes, so a cbSize of kBandInfoSize never lets the
// control write past the record when the compiled structure is smaller. The array keeps at least
// one byte.
struct BandInfoRecord
{
    REBARBANDINFOW info;
    BYTE reserve[kBandInfoSize > sizeof(REBARBANDINFOW) ? kBandInfoSize - sizeof(REBARBANDINFOW) : 1];
};

// Draws a two-color 3D rectangle on a raw HDC through a temporary CDC. The CDC is detached before
// it goes out of scope, so its destructor leaves the caller's DC alone.
void Draw3dLine(HDC dc, int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight)
{
    CDC target;
    target.Attach(dc);
    target.Draw3dRect(x, y, cx, cy, topLeft, bottomRight);
    target.Detach();
}
} // namespace

// --- rebar -------------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CQTKSkinObjectReBar, CQTKSkinObjectFrame)

BEGIN_MESSAGE_MAP(CQTKSkinObjectReBar, CQTKSkinObjectFrame)
    ON_MESSAGE(WM_CREATE, OnCreateReBar)
    ON_MESSAGE(WM_ERASEBKGND, OnEraseBkgndReBar)
    ON_MESSAGE(WM_PAINT, OnPaintReBar)
    ON_MESSAGE(WM_PRINTCLIENT, OnPrintClientReBar)
END_MESSAGE_MAP()

CQTKSkinObjectReBar::CQTKSkinObjectReBar()
{
    m_strClassName = L"REBAR";
}

LRESULT CQTKSkinObjectReBar::OnCreateReBar(WPARAM wParam, LPARAM lParam)
{
    // Any result other than -1 becomes 0, so creation continues.
    return OnCreateMsg(wParam, lParam) == -1 ? -1 : 0;
}

LRESULT CQTKSkinObjectReBar::OnEraseBkgndReBar(WPARAM wParam, LPARAM lParam)
{
    // When this object paints the client itself, erasing is reported as done (1), because
    // DrawReBar fills the whole client.
    if (IsClientPaintEnabled(FALSE))
        return 1;
    return OnEraseBkgndMsg(wParam, lParam);
}

LRESULT CQTKSkinObjectReBar::OnPaintReBar(WPARAM wParam, LPARAM lParam)
{
    // When QTKSkinControlPaint declines, the frame's normal paint runs.
    if (QTKSkinControlPaint(this, [this](CDC* dc) { DrawReBar(dc); }))
        return 0;
    return OnPaintMsg(wParam, lParam);
}

LRESULT CQTKSkinObjectReBar::OnPrintClientReBar(WPARAM wParam, LPARAM lParam)
{
    // Returns 1 when the skin printed the client; otherwise the control's own printing runs.
    if (QTKSkinControlPrint(this, wParam, lParam, TRUE, [this](CDC* dc) { DrawReBar(dc); }))
        return 1;
    return Default();
}

// Everything is drawn into a buffer the size of the client. A vertical rebar gets only the
// background.
void CQTKSkinObjectReBar::DrawReBar(CDC* pDC)
{
    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    CQTKBufferDC buffer(pDC->GetSafeHdc(), client);
    CQTKSkinManagerClass* cls = GetSkinClass();
    if (cls)
        cls->DrawThemeBackground(buffer.GetSafeHdc(), 6, 0, &client);
    if (GetStyle() & CCS_VERT)
        return;
    const int count = (int)::SendMessageW(m_hWnd, RB_GETBANDCOUNT, 0, 0);
    for (int i = 0; i < count; ++i)
    {
        // Each band reuses a 256-character title buffer whose size is given in cch. The last
        // character is zeroed afterwards so that wcslen in DrawBand stops inside the buffer.
        wchar_t title[256] = {};
        BandInfoRecord record = {};
        record.info.cbSize = kBandInfoSize;
        record.info.fMask = kBandInfoMask;
        record.info.lpText = title;
        record.info.cch = 256;
        RECT band = {};
        // A band whose info or rectangle cannot be read is skipped.
        if (!::SendMessageW(m_hWnd, RB_GETBANDINFOW, i, (LPARAM)&record.info) ||
            !::SendMessageW(m_hWnd, RB_GETRECT, i, (LPARAM)&band))
            continue;
        title[255] = 0;
        DrawBand(&buffer, band, record.info, count);
    }
    DrawBandBorders(&buffer);
}

void CQTKSkinObjectReBar::DrawBand(CDC* pDC, const RECT& rect, const REBARBANDINFOW& band, int bandCount)
{
    HDC dc = pDC->GetSafeHdc();
    CQTKSkinManagerClass* cls = GetSkinClass();
    CQTKSkinManagerMetrics* metrics = m_pSkinManager ? m_pSkinManager->GetSkinMetrics() : nullptr;
    int offset = 0;

    // offset is how far the gripper, image and title have pushed the next part to the right of the
    // band's left edge.
    if ((band.fMask & RBBIM_BACKGROUND) && band.hbmBack)
    {
        if (HBRUSH pattern = ::CreatePatternBrush(band.hbmBack))
        {
            ::FillRect(dc, &rect, pattern);
            ::DeleteObject(pattern);
        }
    }

    // RBBS_NOGRIPPER takes precedence over RBBS_GRIPPERALWAYS. With neither style, a gripper
    // appears only when the rebar has more than one band.
    BOOL gripper;
    if (band.fStyle & RBBS_NOGRIPPER)
        gripper = FALSE;
    else if (band.fStyle & RBBS_GRIPPERALWAYS)
        gripper = TRUE;
    else
        gripper = bandCount > 1;
    if (gripper)
    {
        const RECT grip = {rect.left, rect.top, rect.left + 6, rect.bottom};
        if (cls)
            cls->DrawThemeBackground(dc, 1, 0, &grip);
        // The gripper is 6 pixels wide, and the next part starts 3 pixels after it, at 9.
        offset = 9;
    }

    if ((band.fMask & RBBIM_IMAGE) && band.iImage >= 0)
    {
        REBARINFO info = {};
        info.cbSize = 12;
        // Only the image list is requested; without one, or without an icon size, the image is
        // skipped.
        info.fMask = RBIM_IMAGELIST;
        HIMAGELIST images = nullptr;
        if (::SendMessageW(m_hWnd, RB_GETBARINFO, 0, (LPARAM)&info))
            images = info.himl;
        int w = 0, h = 0;
        if (images && ::ImageList_GetIconSize(images, &w, &h))
        {
            // The image is centred vertically: a band spanning 0..26 with 16-pixel icons gives a
            // top of 5. The next part starts 3 pixels after the image.
            const int top = (rect.top + rect.bottom - h) / 2;
            DrawImageListIcon(dc, rect.left + offset, top, rect.left + offset + w, top + h, images, band.iImage);
            offset += w + 3;
        }
    }

    // The title needs the text field set, non-empty and not hidden. Only a font that the control
    // returns is selected, and it is restored afterwards.
    if ((band.fMask & RBBIM_TEXT) && band.lpText && band.lpText[0] && !(band.fStyle & RBBS_HIDETITLE))
    {
        HGDIOBJ oldFont = nullptr;
        if (HFONT font = reinterpret_cast<HFONT>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0)))
            oldFont = ::SelectObject(dc, font);
        const int length = (int)wcslen(band.lpText);
        SIZE extent = {};
        ::GetTextExtentPoint32W(dc, band.lpText, length, &extent);
        const COLORREF text = metrics ? metrics->GetColor(COLOR_WINDOWTEXT) : ::GetSysColor(COLOR_WINDOWTEXT);
        const COLORREF oldColor = ::SetTextColor(dc, text);
        const int oldMode = ::SetBkMode(dc, TRANSPARENT);
        // The title rectangle is exactly the measured text width and is vertically centred in the
        // band.
        RECT titleRect = {rect.left + offset, rect.top, rect.left + offset + extent.cx, rect.bottom};
        ::DrawTextW(dc, band.lpText, length, &titleRect, DT_SINGLELINE | DT_VCENTER);
        ::SetBkMode(dc, oldMode);
        ::SetTextColor(dc, oldColor);
        if (oldFont)
            ::SelectObject(dc, oldFont);
        offset += extent.cx + 3;
    }

    // The chevron's state is pressed before hot before normal. It is drawn where the control
    // reports it, but skipped once the gripper, image and title reach its left edge.
    if (band.fStyle & RBBS_USECHEVRON)
    {
        const RECT& chevron = band.rcChevronLocation;
        int state = 1;
        if (band.uChevronState & STATE_SYSTEM_PRESSED)
            state = 3;
        else if (band.uChevronState & STATE_SYSTEM_HOTTRACKED)
            state = 2;
        if (rect.left + offset < chevron.left && cls)
            cls->DrawThemeBackground(dc, 4, state, &chevron);
    }
}

void CQTKSkinObjectReBar::DrawBandBorders(CDC* pDC)
{
    // Band borders need RBS_BANDBORDERS and at least one band. All band rectangles are fetched
    // first, and a band that cannot be read leaves out the lines next to it.
    if (!(GetStyle() & RBS_BANDBORDERS))
        return;
    const int count = (int)::SendMessageW(m_hWnd, RB_GETBANDCOUNT, 0, 0);
    if (count < 1)
        return;
    HDC dc = pDC->GetSafeHdc();
    CQTKSkinManagerMetrics* metrics = m_pSkinManager ? m_pSkinManager->GetSkinMetrics() : nullptr;
    const COLORREF dark = metrics ? metrics->GetColor(COLOR_BTNSHADOW) : ::GetSysColor(COLOR_BTNSHADOW);
    const COLORREF light = metrics ? metrics->GetColor(COLOR_BTNHIGHLIGHT) : ::GetSysColor(COLOR_BTNHIGHLIGHT);
    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    const int width = client.right - client.left;

    std::vector<RECT> bands((size_t)count);
    std::vector<BOOL> known((size_t)count);
    for (int i = 0; i < count; ++i)
        known[(size_t)i] = (BOOL)::SendMessageW(m_hWnd, RB_GETRECT, i, (LPARAM)&bands[(size_t)i]);

    // The row gap comes from the first pair of neighbouring bands that are separated vertically.
    // Separators are stretched by half the gap above and half below. Example: rows 0..26 and
    // 30..56 give a gap of 4 and a separator from 28 to 58.
    int gap = 0;
    for (int i = 1; i < count; ++i)
    {
        if (known[(size_t)i] && known[(size_t)i - 1] && bands[(size_t)i].top > bands[(size_t)i - 1].bottom)
        {
            gap = bands[(size_t)i].top - bands[(size_t)i - 1].bottom;
            break;
        }
    }
    const int two = DpiScaleHorizontal(2), twoY = DpiScaleVertical(2);
    for (int i = 1; i < count; ++i)
    {
        if (!known[(size_t)i] || !known[(size_t)i - 1])
            continue;
        const RECT& previous = bands[(size_t)i - 1];
        const RECT& band = bands[(size_t)i];
        // A 2-pixel vertical line centred between the previous band's right edge and this band's
        // left edge.
        const int x = (previous.right + band.left) / 2 - DpiScaleHorizontal(1);
        Draw3dLine(dc, x, band.top - gap / 2, two, band.bottom - band.top + gap, dark, light);
        // A band starting at or below the previous band's bottom begins a new row. A full-width
        // line is then drawn midway between the two; bottom 26 and top 30 give y 27 at 100%
        // scaling.
        if (band.top >= previous.bottom)   // the band starts a new row
        {
            const int y = (previous.bottom + band.top) / 2 - DpiScaleVertical(1);
            Draw3dLine(dc, client.left, y, width, twoY, dark, light);
        }
    }
    // A 1-pixel line along the last band's bottom edge closes the bar.
    if (known[(size_t)count - 1])
        Draw3dLine(dc, client.left, bands[(size_t)count - 1].bottom - 1, width, DpiScaleVertical(1), dark, light);
}

// --- status bar --------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CQTKSkinObjectStatusBar, CQTKSkinObjectFrame)

BEGIN_MESSAGE_MAP(CQTKSkinObjectStatusBar, CQTKSkinObjectFrame)
    ON_MESSAGE(WM_CREATE, OnCreateStatusBar)
END_MESSAGE_MAP()

CQTKSkinObjectStatusBar::CQTKSkinObjectStatusBar()
{
    m_strClassName = L"STATUSBAR";
}

LRESULT CQTKSkinObjectStatusBar::OnCreateStatusBar(WPARAM, LPARAM)
{
    // The control's own creation runs first, and a -1 result fails creation.
    if (Default() == -1)
        return -1;
    // The control reads its border and font settings at creation, before the skin's metrics
    // answer for it: it reads them again now.
    ::SendMessageW(m_hWnd, WM_WININICHANGE, 0, 0);
    return 0;
}

void CQTKSkinObjectStatusBar::RefreshSkinState()
{
    CQTKSkinObjectFrame::RefreshSkinState();
    // WM_WININICHANGE carries a string pointer, so the system refuses to post it
    // (ERROR_MESSAGE_SYNC_ONLY) even with a null one. This runs on the window's own thread: the
    // message is sent instead.
    if (!::PostMessageW(m_hWnd, WM_WININICHANGE, 0, 0) &&
        ::GetWindowThreadProcessId(m_hWnd, nullptr) == ::GetCurrentThreadId())
        ::SendMessageW(m_hWnd, WM_WININICHANGE, 0, 0);
}

// --- MDI client --------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CQTKSkinObjectMDIClient, CQTKSkinObjectFrame)

BEGIN_MESSAGE_MAP(CQTKSkinObjectMDIClient, CQTKSkinObjectFrame)
    ON_MESSAGE(WM_VSCROLL, OnVScrollMDI)
    ON_MESSAGE(WM_HSCROLL, OnHScrollMDI)
    ON_MESSAGE(kMdiCalcScroll, OnCalcScrollMDI)
    ON_MESSAGE(WM_NCACTIVATE, OnNcActivateMDI)
    ON_MESSAGE(WM_SIZE, OnSizeMDI)
    ON_MESSAGE(WM_MDITILE, OnArrangeMDI)
    ON_MESSAGE(WM_MDICASCADE, OnArrangeMDI)
    ON_MESSAGE(WM_MDIICONARRANGE, OnArrangeMDI)
END_MESSAGE_MAP()

CQTKSkinObjectMDIClient::CQTKSkinObjectMDIClient() : m_bArranging(FALSE), m_pParentFrame(nullptr)
{
    m_bForceSubclass = TRUE;
}

void CQTKSkinObjectMDIClient::OnAttached(CREATESTRUCTW* create, BOOL automatic)
{
    // The parent comes from the create record during creation, and otherwise from the live window.
    // The parent frame's skin object is linked both ways and gets a reference that OnDetached
    // gives back.
    HWND parent = create ? create->hwndParent : ::GetParent(m_hWnd);
    if (parent && m_pSkinManager && !m_pParentFrame)
    {
        if (CQTKSkinObjectFrame* frame = DYNAMIC_DOWNCAST(CQTKSkinObjectFrame, m_pSkinManager->FindSkinObject(parent)))
        {
            frame->m_pMDIClient = this;
            frame->InternalAddRef();
            m_pParentFrame = frame;
        }
    }
    CQTKSkinObjectFrame::OnAttached(create, automatic);
}

void CQTKSkinObjectMDIClient::OnDetached(BOOL destroyed)
{
    if (m_pParentFrame)
    {
        CQTKSkinObjectFrame* frame = m_pParentFrame;
        m_pParentFrame = nullptr;
        // The frame may already point to another client, so only this object's link is cleared.
        if (frame->m_pMDIClient == this)
            frame->m_pMDIClient = nullptr;
        frame->InternalRelease();
    }
    CQTKSkinObjectFrame::OnDetached(destroyed);
}

BOOL CQTKSkinObjectMDIClient::AcceptsDefaultProcMessage(UINT message)
{
    // On the default-procedure road, this object accepts only the skin query-state message.
    return message == QTK_WM_SKINFRAMEWORK_QUERYSTATE;
}

void CQTKSkinObjectMDIClient::RefreshBothScrollBars()
{
    // Argument 1 is the vertical bar and 0 the horizontal, matching the scroll handlers below.
    RefreshScrollBar(1);
    RefreshScrollBar(0);
}

LRESULT CQTKSkinObjectMDIClient::OnVScrollMDI(WPARAM, LPARAM)
{
    // The control scrolls first, and the skinned bar is then refreshed from its new position.
    const LRESULT result = Default();
    RefreshScrollBar(1);
    return result;
}

LRESULT CQTKSkinObjectMDIClient::OnHScrollMDI(WPARAM, LPARAM)
{
    const LRESULT result = Default();
    RefreshScrollBar(0);
    return result;
}

LRESULT CQTKSkinObjectMDIClient::OnCalcScrollMDI(WPARAM, LPARAM)
{
    const LRESULT result = Default();
    RefreshBothScrollBars();
    return result;
}

LRESULT CQTKSkinObjectMDIClient::OnNcActivateMDI(WPARAM wParam, LPARAM lParam)
{
    // Both bars are refreshed after the frame's activation handling.
    const LRESULT result = OnNcActivateMsg(wParam, lParam);
    RefreshBothScrollBars();
    return result;
}

LRESULT CQTKSkinObjectMDIClient::OnSizeMDI(WPARAM, LPARAM lParam)
{
    // For a maximized skinned child, this replaces the default sizing. Example: borders {4,30,4,4}
    // and a client of 800x600 put the child at (-4,-30) with a size of 808x634, so its client
    // fills the MDI client.
    if ((GetApplyOptions() & QTK_SKIN_APPLY_FRAME) && m_pSkinManager)
    {
        HWND active = reinterpret_cast<HWND>(::SendMessageW(m_hWnd, WM_MDIGETACTIVE, 0, 0));
        CQTKSkinObjectFrame* child =
            active ? DYNAMIC_DOWNCAST(CQTKSkinObjectFrame, m_pSkinManager->FindSkinObject(active)) : nullptr;
        if (child && (::GetWindowLongW(active, GWL_STYLE) & WS_MAXIMIZE) && child->IsSkinActive())
        {
            // The skinned borders of a maximized child lie outside the client, as the system's
            // own borders would.
            const RECT b = child->m_rcBorders;
            ::MoveWindow(active, -b.left, -b.top, b.left + b.right + LOWORD(lParam), b.top + b.bottom + HIWORD(lParam),
                         TRUE);
            return 0;
        }
    }
    return Default();
}

LRESULT CQTKSkinObjectMDIClient::OnArrangeMDI(WPARAM, LPARAM)
{
    // The default arrangement may send arrange messages of its own; those are left to it.
    if (m_bArranging)
        return Default();
    m_bArranging = TRUE;
    // Children are collected before any message is sent. Each child is checked again with IsWindow
    // after the arrangement.
    std::vector<HWND> children;
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    for (HWND child : children)
    {
        CQTKSkinObjectFrame* frame =
            m_pSkinManager ? DYNAMIC_DOWNCAST(CQTKSkinObjectFrame, m_pSkinManager->FindSkinObject(child)) : nullptr;
        if (!frame)
            continue;
        // The child's own procedure computes its client area while the skin stays out of it.
        RECT window = {};
        ::GetWindowRect(child, &window);
        // Raising m_nSuspendCount around the send keeps the skin out of it, with the window
        // rectangle passed as the proposed rectangle.
        ++frame->m_nSuspendCount;
        ::SendMessageW(child, WM_NCCALCSIZE, 0, (LPARAM)&window);
        --frame->m_nSuspendCount;
        // Children with a dialog frame get a refresh timer that FrameTimerProc handles.
        if (::GetWindowLongW(child, GWL_STYLE) & WS_DLGFRAME)
            ::SetTimer(child, QTK_FRAME_TIMER_REFRESH, kFrameRefreshPeriod, &CQTKSkinObjectFrame::FrameTimerProc);
    }
    // The default arrangement runs with m_bArranging still set. Afterwards, each surviving skinned
    // child repaints its non-client area.
    Default();
    m_bArranging = FALSE;
    for (HWND child : children)
    {
        if (!::IsWindow(child))
            continue;
        if (CQTKSkinObjectFrame* frame =
                m_pSkinManager ? DYNAMIC_DOWNCAST(CQTKSkinObjectFrame, m_pSkinManager->FindSkinObject(child)) : nullptr)
            frame->RepaintNonClientArea();
    }
    return 0;
}
