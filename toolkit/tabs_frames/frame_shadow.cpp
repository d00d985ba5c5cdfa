/*
 * Draws a soft shadow around an owner frame window in a layered popup that never takes the focus,
 * and lets a resizable owner be resized by dragging that shadow. The constructor takes its look
 * from a shadow manager (the shared instance when none is given) and registers as its observer,
 * and Create then makes the window. UpdateShadow keeps the window placed just below the owner and
 * drops the renderer when the pixels must change. OnPaint rebuilds the renderer on demand, fills a
 * 32-bit DIB through it and hands that to UpdateLayeredWindow. m_busy blocks re-entry into
 * UpdateShadow, and WM_DESTROY and PostNcDestroy coordinate with the manager through the reference
 * count.
 */
#include "toolkit/tabs_frames/frame_shadow.h"

#include <windowsx.h>

#include <vector>

#include "toolkit/base/draw_helpers.h"
#include "toolkit/base/module_handles.h"
#include "toolkit/base/system_loader.h"
#include "toolkit/tabs_frames/frame_shadow_renderer.h"

IMPLEMENT_DYNAMIC(CQTKFrameShadow, CWnd)

namespace
{
typedef HRESULT(WINAPI* DwmGetWindowAttributeFn)(HWND, DWORD, PVOID, DWORD);

// Looked up once, on the first call, and kept in a function-local static; callers must allow for a
// null entry.
DwmGetWindowAttributeFn DwmGetWindowAttributeEntry()
{
    static const DwmGetWindowAttributeFn entry = [] {
        DwmGetWindowAttributeFn fn = nullptr;
        QTKBindProc(QTKLoadSystemLibrary(L"dwmapi.dll"), "DwmGetWindowAttribute", fn);
        return fn;
    }();
    return entry;
}

const DWORD kExtendedFrameBounds = 9;   // DWMWA_EXTENDED_FRAME_BOUNDS

SIZE SizeOf(const RECT& r)
{
    return SIZE{r.right - r.left, r.bottom - r.top};
}

BOOL HasThickFrame(HWND window)
{
    return (::GetWindowLongW(window, GWL_STYLE) & WS_THICKFRAME) != 0;
}

// A mouse message's point in screen coordinates. The drag works from the message rather than the
// cursor so that it follows the messages as they were queued.
POINT ScreenPointOf(HWND window, LPARAM lParam)
{
    POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ::ClientToScreen(window, &pt);
    return pt;
}
} // namespace

// Resolved from user32 at run time, once per process; OnPaint draws nothing while this is null.
QTKUpdateLayeredWindowFn QTKUpdateLayeredWindowEntry()
{
    static const QTKUpdateLayeredWindowFn entry = [] {
        QTKUpdateLayeredWindowFn fn = nullptr;
        QTKBindProc(::GetModuleHandleW(L"user32.dll"), "UpdateLayeredWindow", fn);
        return fn;
    }();
    return entry;
}

// Every later call dereferences m_manager, so a null argument falls back to the shared instance
// rather than being kept.
CQTKFrameShadow::CQTKFrameShadow(HWND owner, CQTKFrameShadowManager* manager)
    : m_owner(owner), m_manager(manager ? manager : FrameShadowManagerInstance())
{
    m_size = m_manager->GetDefaultSize();
    m_radius = m_manager->GetDefaultRadius();
    m_dx = m_manager->GetDefaultOffsetX();
    m_dy = m_manager->GetDefaultOffsetY();
    m_colour = m_manager->GetDefaultColor();
    m_alpha = m_manager->GetDefaultAlpha();
    m_clipToOwner = m_manager->GetDefaultClipToOwner();
    // Start from the blends for zero stops; the manager's gradient replaces them only when it
    // reports stops.
    m_blends = QTKShadowBlendsFor(0, nullptr, nullptr);
    // The first call with null arrays answers only the stop count; the second fills arrays of that
    // size.
    const int count = m_manager->GetGradient(nullptr, nullptr);
    if (count > 0) {
        std::vector<float> factors(count), positions(count);
        m_manager->GetGradient(factors.data(), positions.data());
        SetGradient(count, factors.data(), positions.data());
    }
    // Lets the manager report mask changes through OnShadowOptionsChanged; the destructor removes
    // it again.
    m_manager->AddObserver(this);
}

CQTKFrameShadow::~CQTKFrameShadow()
{
    m_manager->RemoveObserver(this);
    m_renderer.reset();
}

BOOL CQTKFrameShadow::Create(COLORREF colour, int size, int radius, int dx, int dy, BYTE alpha)
{
    // Only a resizable shadow takes mouse input; otherwise WS_EX_TRANSPARENT lets clicks fall
    // through to whatever lies below it.
    const BOOL resizable = HasThickFrame(m_owner) && !(m_manager->GetDisabledMask() & QTK_SHADOW_MASK_NO_RESIZE);
    DWORD exStyle = WS_EX_LAYERED | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW;
    if (!resizable)
        exStyle |= WS_EX_TRANSPARENT;
    if (!CreateEx(exStyle, AfxRegisterWndClass(0), L"QTKFrameShadow", WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT,
                  CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr))
        return FALSE;
    m_resizable = resizable;
    m_colour = colour;
    m_size = size;
    m_radius = radius;
    m_dx = dx;
    m_dy = dy;
    m_alpha = alpha;
    m_created = TRUE;
    // Flattens the centre of the blend to factor 0 from position 0 to 1, overriding whatever the
    // gradient gave there.
    m_blends.centreFactors = {0.0f, 0.0f};
    m_blends.centrePositions = {0.0f, 1.0f};
    // Shown at once only if the owner already is; otherwise Show does it later.
    if (::IsWindowVisible(m_owner)) {
        m_shown = TRUE;
        ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
        UpdateShadow(TRUE, TRUE);
    }
    return TRUE;
}

void CQTKFrameShadow::Show()
{
    if (m_shown || !m_hWnd)
        return;
    m_shown = TRUE;
    ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
    UpdateShadow(TRUE, TRUE);
}

void CQTKFrameShadow::Hide()
{
    if (m_hWnd)
        ::ShowWindow(m_hWnd, SW_HIDE);
    m_shown = FALSE;
}

void CQTKFrameShadow::UpdateShadow(BOOL reposition, BOOL rebuild)
{
    // m_busy stops re-entry while SetWindowPos and UpdateWindow below send messages.
    if (!m_created || !m_shown || m_busy || !m_hWnd)
        return;
    // Once the owner was found minimized, m_iconic keeps the shadow off until the return timer
    // clears it.
    if (m_iconic || !::IsWindowVisible(m_owner))
        return;
    m_busy = TRUE;
    m_iconic = ::IsIconic(m_owner);
    // Minimized and maximized frames get no shadow, but m_shown stays set.
    if (m_iconic || (::GetWindowLongW(m_owner, GWL_STYLE) & WS_MAXIMIZE)) {
        // Hidden, but still meant to be shown: it returns with the frame.
        ::ShowWindow(m_hWnd, SW_HIDE);
        m_busy = FALSE;
        return;
    }
    if (reposition) {
        RECT owner;
        ::GetWindowRect(m_owner, &owner);
        const RECT target = QTKShadowWindowRect(owner, m_size, m_dx, m_dy);
        const SIZE size = SizeOf(target);
        RECT current;
        ::GetWindowRect(m_hWnd, &current);
        UINT flags = SWP_NOOWNERZORDER | SWP_NOCOPYBITS | SWP_NOACTIVATE | SWP_NOREDRAW;
        const SIZE currentSize = SizeOf(current);
        // The renderer's pixels depend on the size, so a new size forces a rebuild; a pure move of
        // an 800x600 owner keeps the bitmap and adds SWP_NOSIZE.
        if (size.cx == currentSize.cx && size.cy == currentSize.cy && m_renderer)
            flags |= SWP_NOSIZE;
        else
            rebuild = TRUE;
        const BOOL visible = ::IsWindowVisible(m_hWnd);
        if (!visible)
            flags |= SWP_SHOWWINDOW;
        // The frame's hooks ask twice per move (while it is changing and once it changed); the
        // first asks for where the shadow already is.
        const bool inPlace = visible && (flags & SWP_NOSIZE) && current.left == target.left &&
                             current.top == target.top && ::GetWindow(m_owner, GW_HWNDNEXT) == m_hWnd;
        // Passing the owner as insert-after puts the shadow directly below it in z-order; the
        // check above skips the call when it is already there, unchanged.
        if (!inPlace)
            ::SetWindowPos(m_hWnd, m_owner, target.left, target.top, size.cx, size.cy, flags);
    }
    // Dropping the renderer and repainting at once makes OnPaint build fresh pixels through
    // EnsureRenderer.
    if (rebuild) {
        m_renderer.reset();
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
        ::UpdateWindow(m_hWnd);
    }
    m_busy = FALSE;
}

void CQTKFrameShadow::SetColor(COLORREF colour)
{
    if (colour == m_colour)
        return;
    m_colour = colour;
    UpdateShadow(FALSE, TRUE);
}

void CQTKFrameShadow::SetClipToOwner(BOOL clip)
{
    // Normalised so that any nonzero value compares equal to TRUE.
    clip = clip ? TRUE : FALSE;
    if (clip == m_clipToOwner)
        return;
    m_clipToOwner = clip;
    UpdateShadow(FALSE, TRUE);
}

void CQTKFrameShadow::SetGradient(int count, const float* factors, const float* positions)
{
    m_blends = QTKShadowBlendsFor(count, factors, positions);
    UpdateShadow(FALSE, TRUE);
}

void CQTKFrameShadow::SetTransparent(BOOL transparent)
{
    if (!m_hWnd)
        return;
    const LONG exStyle = ::GetWindowLongW(m_hWnd, GWL_EXSTYLE);
    const LONG wanted = transparent ? (exStyle | WS_EX_TRANSPARENT) : (exStyle & ~WS_EX_TRANSPARENT);
    if (wanted != exStyle)
        ::SetWindowLongW(m_hWnd, GWL_EXSTYLE, wanted);
}

void CQTKFrameShadow::OnOwnerStyleChanged(DWORD oldStyle, DWORD newStyle)
{
    // Only a change of WS_THICKFRAME matters here.
    const BOOL had = (oldStyle & WS_THICKFRAME) != 0;
    const BOOL has = (newStyle & WS_THICKFRAME) != 0;
    if (had == has)
        return;
    m_resizable = has && !(m_manager->GetDisabledMask() & QTK_SHADOW_MASK_NO_RESIZE);
    SetTransparent(!has);
}

void CQTKFrameShadow::OnShadowOptionsChanged(CQTKFrameShadowManager*, int oldMask, int newMask)
{
    if (!m_created)
        return;
    // Resizability is recomputed only when the no-resize bit flips.
    if ((oldMask ^ newMask) & QTK_SHADOW_MASK_NO_RESIZE) {
        const int resizable = HasThickFrame(m_owner) && !(newMask & QTK_SHADOW_MASK_NO_RESIZE) ? 1 : 0;
        if (resizable != m_resizable) {
            m_resizable = resizable;
            SetTransparent(!resizable);
        }
    }
    // A flip of the faint bit changes the constant alpha OnPaint uses, so the window is repainted.
    if (((oldMask ^ newMask) & QTK_SHADOW_MASK_FAINT) && m_hWnd) {
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
        ::UpdateWindow(m_hWnd);
    }
}

// The owner's frame relative to the shadow's top-left corner, which is the hole the renderer
// leaves when clipping to the owner.
RECT CQTKFrameShadow::GetOwnerFrameRect() const
{
    RECT frame;
    ::GetWindowRect(m_owner, &frame);
    DwmGetWindowAttributeFn getAttribute = DwmGetWindowAttributeEntry();
    RECT bounds;
    if (getAttribute && OsVersionInstance()->IsVistaOrLater() &&
        SUCCEEDED(getAttribute(m_owner, kExtendedFrameBounds, &bounds, sizeof(bounds)))) {
        // The desktop manager answers in physical pixels; the rest of the frame's world is logical.
        double scaleX = 1.0, scaleY = 1.0;
        DEVMODEW mode = {};
        mode.dmSize = sizeof(mode);
        MonitorApi* monitors = MonitorApiInstance();
        // Physical to logical: subtract the monitor's device origin, divide by the scale, add the
        // logical screen origin; bounds.left 1300 at origin 0 and scale 1.5 on a screen at 0 gives
        // 866. If any step fails, the plain window rectangle stays.
        if (MonitorScaleRatio(m_owner, &scaleX, &scaleY) && scaleX > 0 && scaleY > 0 &&
            monitors->GetDisplaySettingsOfWindow(m_owner, &mode)) {
            const RECT screen = monitors->GetScreenRectOfWindow(m_owner);
            const long originX = mode.dmPosition.x;
            const long originY = mode.dmPosition.y;
            frame.left = static_cast<LONG>((bounds.left - originX) / scaleX) + screen.left;
            frame.right = static_cast<LONG>((bounds.right - originX) / scaleX) + screen.left;
            frame.top = static_cast<LONG>((bounds.top - originY) / scaleY) + screen.top;
            frame.bottom = static_cast<LONG>((bounds.bottom - originY) / scaleY) + screen.top;
        }
    }
    RECT shadow = {0, 0, 0, 0};
    if (m_hWnd)
        ::GetWindowRect(m_hWnd, &shadow);
    ::OffsetRect(&frame, -shadow.left, -shadow.top);
    return frame;
}

void CQTKFrameShadow::EnsureRenderer(int width, int height)
{
    // Rebuilt only after a reset or a size change; m_rendererBuilds counts the builds.
    if (m_renderer && m_renderer->GetWidth() == width && m_renderer->GetHeight() == height)
        return;
    m_renderer.reset(new CQTKFrameShadowRenderer(m_colour, m_size, m_radius, width, height, m_blends));
    ++m_rendererBuilds;
}

BYTE CQTKFrameShadow::ConstantAlphaFor(BYTE alpha, int mask)
{
    // Faint alone gives constant alpha 2; faint with no-resize gives 0; otherwise the configured
    // alpha applies.
    if (mask & QTK_SHADOW_MASK_FAINT)
        return (mask & QTK_SHADOW_MASK_NO_RESIZE) ? 0 : 2;
    return alpha;
}

BOOL CQTKFrameShadow::PaintPixels(void* bits, int width, int height, int mask)
{
    if (!bits || width <= 0 || height <= 0)
        return FALSE;
    EnsureRenderer(width, height);
    // With both bits set nothing is painted, matching the zero alpha above; the renderer is still
    // built first.
    const int off = QTK_SHADOW_MASK_FAINT | QTK_SHADOW_MASK_NO_RESIZE;
    if ((mask & off) == off)
        return FALSE;
    RECT hole;
    if (m_clipToOwner)
        hole = GetOwnerFrameRect();
    return m_renderer->Paint(bits, m_clipToOwner ? &hole : nullptr);
}

void CQTKFrameShadow::OnPaint()
{
    PAINTSTRUCT ps;
    HDC paintDC = ::BeginPaint(m_hWnd, &ps);
    RECT window;
    ::GetWindowRect(m_hWnd, &window);
    const SIZE size = SizeOf(window);
    QTKUpdateLayeredWindowFn update = QTKUpdateLayeredWindowEntry();
    if (paintDC && update && size.cx > 0 && size.cy > 0) {
        const int mask = m_manager->GetDisabledMask();
        // A layered window takes premultiplied alpha, which only a 32-bit DIB section carries.
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = size.cx;
        // A negative height makes the DIB top-down, so row 0 is the window's top.
        info.bmiHeader.biHeight = -size.cy;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        HBITMAP dib = ::CreateDIBSection(paintDC, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HDC memoryDC = ::CreateCompatibleDC(paintDC);
        if (dib && memoryDC && bits) {
            HGDIOBJ old = ::SelectObject(memoryDC, dib);
            PaintPixels(bits, size.cx, size.cy, mask);
            ::GdiFlush();
            // The window's own position and size, so the update repaints it in place.
            POINT position = {window.left, window.top};
            SIZE extent = size;
            POINT source = {0, 0};
            BLENDFUNCTION blend = {AC_SRC_OVER, 0, ConstantAlphaFor(m_alpha, mask), AC_SRC_ALPHA};
            update(m_hWnd, paintDC, &position, &extent, memoryDC, &source, 0, &blend, ULW_ALPHA);
            ++m_paintCount;
            ::SelectObject(memoryDC, old);
        }
        if (memoryDC)
            ::DeleteDC(memoryDC);
        if (dib)
            ::DeleteObject(dib);
    }
    ::EndPaint(m_hWnd, &ps);
}

int CQTKFrameShadow::ZoneAt(POINT screenPoint) const
{
    RECT shadow, owner;
    ::GetWindowRect(m_hWnd, &shadow);
    ::GetWindowRect(m_owner, &owner);
    return QTKShadowZoneAt(screenPoint, shadow, owner);
}

BOOL CQTKFrameShadow::OnSetCursor()
{
    POINT cursor;
    ::GetCursorPos(&cursor);
    // A shadow that cannot resize always shows the arrow; otherwise the cursor follows the zone
    // under the pointer.
    LPCWSTR id = m_resizable ? QTKShadowZoneCursor(ZoneAt(cursor)) : IDC_ARROW;
    HCURSOR loaded = ::LoadCursorW(nullptr, id);
    if (!loaded)
        return FALSE;
    ::SetCursor(loaded);
    return TRUE;
}

void CQTKFrameShadow::OnLeftButtonDown(POINT screenPoint)
{
    // A drag starts only on an owner with a thick frame that is enabled and while the manager
    // allows resizing.
    if (!HasThickFrame(m_owner) || (m_manager->GetDisabledMask() & QTK_SHADOW_MASK_NO_RESIZE) ||
        !::IsWindowEnabled(m_owner))
        return;
    const int zone = ZoneAt(screenPoint);
    if (zone != QTK_SHADOW_ZONE_NONE)
        ResizeLoop(zone, screenPoint);
}

// A modal loop with capture on the owner: mouse moves resize the owner and the shadow directly,
// and every other message is dispatched as usual.
void CQTKFrameShadow::ResizeLoop(int zone, POINT start)
{
    const HWND owner = m_owner;
    MINMAXINFO info = {};
    ::SendMessageW(owner, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    SIZE minimum = {info.ptMinTrackSize.x, info.ptMinTrackSize.y};
    // A zero minimum from WM_GETMINMAXINFO falls back to the system's minimum track size.
    if (minimum.cx == 0)
        minimum.cx = ::GetSystemMetrics(SM_CXMIN);
    if (minimum.cy == 0)
        minimum.cy = ::GetSystemMetrics(SM_CYMIN);
    RECT frame;
    ::GetWindowRect(owner, &frame);
    // The offset between the pointer and the grabbed edge, which QTKShadowResizeStep keeps for
    // every step.
    const POINT grab = QTKShadowGrabOffset(zone, start, frame);

    ::SetFocus(owner);
    ::SetCapture(owner);
    ::PostMessageW(owner, WM_ENTERSIZEMOVE, 0, 0);
    for (;;) {
        FlushPaintMessages(nullptr);
        // Anyone taking the capture ends the drag.
        if (::GetCapture() != owner)
            break;
        MSG msg;
        const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            // The quit belongs to the loop that called us: hand it back with its exit code.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (got == -1)
            break;
        if (msg.message == WM_LBUTTONUP || msg.message == WM_KILLFOCUS)
            break;
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE)
            break;
        if (msg.message == WM_MOUSEMOVE) {
            ::GetWindowRect(owner, &frame);
            // With the capture on the owner, msg.hwnd is normally the owner, so the point is
            // converted from its client area.
            const RECT next = QTKShadowResizeStep(frame, zone, ScreenPointOf(msg.hwnd, msg.lParam), grab, minimum);
            ::SetWindowPos(owner, nullptr, next.left, next.top, next.right - next.left, next.bottom - next.top,
                           SWP_DEFERERASE | SWP_NOZORDER);
            ::UpdateWindow(owner);
            // The resize may have destroyed the shadow window; nothing below may touch it then.
            if (!m_hWnd)
                break;
            UpdateShadow(TRUE, TRUE);
            continue;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    ::PostMessageW(owner, WM_EXITSIZEMOVE, 0, 0);
    // The capture is released only if the owner still holds it.
    if (::GetCapture() == owner)
        ::ReleaseCapture();
    if (::IsWindow(owner)) {
        ::SetFocus(owner);
        ::UpdateWindow(owner);
    }
}

LRESULT CQTKFrameShadow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Called by the system: nothing may unwind through it.
    try {
        switch (message) {
        case WM_PAINT:
            OnPaint();
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_SETCURSOR: {
            const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
            if (result)
                return result;
            return OnSetCursor();
        }
        case WM_MOUSEACTIVATE:
            // Only a left click on a resizable shadow activates it; DrawFrameBorders draws the
            // frame as active while the shadow is.
            return HIWORD(lParam) == WM_LBUTTONDOWN && m_resizable ? MA_ACTIVATE : MA_NOACTIVATE;
        case WM_LBUTTONDOWN: {
            const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
            // The handler below may run a modal loop; the window may be gone after it.
            InternalAddRef();
            OnLeftButtonDown(ScreenPointOf(m_hWnd, lParam));
            InternalRelease();
            return result;
        }
        case WM_TIMER:
            // The return timer ends the minimized state and moves the shadow back without
            // rebuilding its pixels.
            if (wParam == QTK_SHADOW_RETURN_TIMER) {
                m_iconic = FALSE;
                UpdateShadow(TRUE, FALSE);
                ::KillTimer(m_hWnd, QTK_SHADOW_RETURN_TIMER);
                return 0;
            }
            break;
        case WM_DESTROY:
            m_destroying = TRUE;
            // Destroyed by someone else while the manager still holds it: the manager lets go,
            // and the reference taken here keeps the object until the window's last message.
            if (GetRefCount() == 1 && m_manager->FindShadow(m_owner) == this) {
                InternalAddRef();
                m_releaseAfterDestroy = TRUE;
                // The manager lets go here; the reference added above keeps the object alive until
                // PostNcDestroy.
                m_manager->DisableShadow(m_owner);
            }
            break;
        default:
            break;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    } catch (...) {
        return 0;
    }
}

void CQTKFrameShadow::PostNcDestroy()
{
    // Drops the reference WM_DESTROY took, if it took one.
    if (m_releaseAfterDestroy) {
        m_releaseAfterDestroy = FALSE;
        InternalRelease();   // may delete this object: nothing follows
    }
}
