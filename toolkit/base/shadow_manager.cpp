/*
 * Creates and manages drop-shadow strips for popup windows. Each strip is a popup tool window
 * along the bottom or right edge, or at the corner, of an owner window. It is layered and filled
 * with per-pixel alpha when UpdateLayeredWindow was found and the display is not low color;
 * otherwise it is painted as a solid fill. CreateShadow creates, places and region-clips each
 * strip, lists it in m_shadows and attaches it to the owner's hook so the owner's show and destroy
 * messages reach it. Each strip holds an internal reference on the manager until it is destroyed.
 * From inside the owner's dispatch, removal is deferred.
 */
#include "toolkit/base/shadow_manager.h"

#include "toolkit/base/color_manager.h"
#include "toolkit/base/pixel_buffers.h"

#include <algorithm>

namespace
{
// Each channel is scaled by f and packed as alpha, red, green, blue from the top byte down. The
// row offset is computed in size_t so y * cx cannot wrap in int.
void SetPixelAt(uint32_t* pixels, int cx, int x, int y, int alpha, COLORREF color, double f)
{
    const uint32_t r = static_cast<uint32_t>(GetRValue(color) * f);
    const uint32_t g = static_cast<uint32_t>(GetGValue(color) * f);
    const uint32_t b = static_cast<uint32_t>(GetBValue(color) * f);
    pixels[static_cast<size_t>(y) * cx + x] = (static_cast<uint32_t>(alpha) << 24) | (r << 16) | (g << 8) | b;
}
} // namespace

// Returns false for a null buffer or when QTKPixelBufferSize rejects the size. Any kind other than
// corner or right is drawn as a bottom strip.
bool QTKBuildShadowPixels(int kind, int cx, int cy, COLORREF color, int strength, uint32_t* pixels)
{
    if (!pixels || !QTKPixelBufferSize(cx, cy, nullptr))
        return false;
    const int s = strength;
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x)
        {
            int alpha = 0;
            double f = 0;
            if (kind == CQTKShadowManager::KindCorner)
            {
                // The corner is a uniform fill: alpha 120 at strength 2 and 60 at strength 1, with
                // the colour unscaled.
                alpha = 60 * s;
                f = 1.0;
            }
            else if (kind == CQTKShadowManager::KindRight)
            {
                // The right strip fades with x, and c stops at 4, so columns from x = 4 on get
                // alpha 0. Below row 4 at strength 2, x = 0 gives 120 and x = 3 gives 30. The top
                // four rows also taper: at x = 0, y = 0, j is 1, so alpha is 24 and f is 0.2.
                const int c = std::min(x, 4);
                if (y >= 4)
                {
                    alpha = 15 * s * (4 - c);
                    f = (4 - c) / 4.0;
                }
                else
                {
                    const int j = y + 1;
                    alpha = 3 * s * j * (4 - c);
                    f = j * (4 - c) / 20.0;
                }
            }
            else
            {
                // The bottom strip fades with y, and its four end columns taper from each side,
                // with k counting 1 to 4 from the edge. For example, with cx = 10, x = 8 and y =
                // 0, k is 2, alpha is 48 and f is 0.4. When cx is below 8, the left taper takes
                // precedence.
                const int r = std::min(y, 4);
                int k = 0;
                if (x < 4)
                    k = x + 1;
                else if (x >= cx - 4)
                    k = cx - x;
                if (k == 0)
                {
                    alpha = 15 * s * (4 - r);
                    f = (4 - r) / 4.0;
                }
                else
                {
                    alpha = 3 * s * k * (4 - r);
                    f = k * (4 - r) / 20.0;
                }
            }
            // Alpha is clamped to 0..255 and f to 0..1. At strength 2 the largest value reached is
            // 120.
            SetPixelAt(pixels, cx, x, y, std::max(0, std::min(alpha, 255)), color, std::max(0.0, std::min(f, 1.0)));
        }
    return true;
}

// ---------------------------------------------------------------- shadow window

CQTKShadowManager::CShadowWnd::CShadowWnd(CQTKShadowManager* manager)
    : m_hWnd(nullptr), m_nKind(0), m_bHasRegion(FALSE), m_hOwner(nullptr), m_nGroup(0), m_bFixed(FALSE),
      m_pManager(manager)
{
    // The shadow keeps the manager referenced for its own lifetime; the destructor releases it.
    m_pManager->InternalAddRef();
}

// GWLP_USERDATA is cleared before DestroyWindow, so messages sent during destruction no longer
// reach this object through WindowProc.
CQTKShadowManager::CShadowWnd::~CShadowWnd()
{
    if (m_hWnd && ::IsWindow(m_hWnd))
    {
        ::SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
        ::DestroyWindow(m_hWnd);
    }
    m_hWnd = nullptr;
    CQTKShadowManager* manager = m_pManager;
    m_pManager = nullptr;
    if (manager)
        manager->InternalRelease();
}

RECT CQTKShadowManager::CShadowWnd::GetScreenRect() const
{
    RECT rc = {};
    if (m_hWnd)
        ::GetWindowRect(m_hWnd, &rc);
    return rc;
}

void CQTKShadowManager::CShadowWnd::ExcludeRect(const RECT& screenRect)
{
    // The overlap is made window-relative. It is subtracted from the current window region if one
    // was set, otherwise from the full window rectangle. SetWindowRgn takes over the region on
    // success, so it is deleted only on failure. No overlap means no change.
    RECT mine = GetScreenRect(), cut;
    if (!::IntersectRect(&cut, &mine, &screenRect))
        return;
    ::OffsetRect(&cut, -mine.left, -mine.top);
    RECT client = {0, 0, mine.right - mine.left, mine.bottom - mine.top};
    HRGN region = ::CreateRectRgnIndirect(&client);
    if (m_bHasRegion)
        ::GetWindowRgn(m_hWnd, region);
    HRGN hole = ::CreateRectRgnIndirect(&cut);
    ::CombineRgn(region, region, hole, RGN_DIFF);
    ::DeleteObject(hole);
    if (!::SetWindowRgn(m_hWnd, region, FALSE))
        ::DeleteObject(region);
    m_bHasRegion = TRUE;
}

// Mirrors the owner's visibility; SW_SHOWNA shows without activating. When the owner is destroyed,
// the strip is removed deferred, because this runs inside the owner's dispatch. Returning
// HookNotHandled lets the owner's own handling go on.
int CQTKShadowManager::CShadowWnd::OnHookMessage(HWND, UINT nMessage, WPARAM& wParam, LPARAM&, LRESULT&)
{
    if (nMessage == WM_SHOWWINDOW && m_hWnd)
        ::ShowWindow(m_hWnd, wParam ? SW_SHOWNA : SW_HIDE);
    else if (nMessage == WM_DESTROY && m_pManager)
        m_pManager->RemoveShadowDeferred(this);
    return HookNotHandled;
}

void CQTKShadowManager::CShadowWnd::BuildAlphaBitmap(int cx, int cy)
{
    // Works only for alpha shadows with an owner and a positive size; otherwise only Paint fills
    // the window. FlagForceAndLight selects the light strength 1.
    if (!m_pManager || !m_pManager->m_bAlphaShadows || !m_pManager->m_pfnUpdateLayeredWindow || !m_hOwner ||
        cx <= 0 || cy <= 0)
        return;
    void* bits = nullptr;
    HBITMAP dib = QTKCreateDibSection32(nullptr, cx, cy, true, &bits);
    if (!dib)
        return;
    const int strength = (m_pManager->m_dwFlags & FlagForceAndLight) ? 1 : 2;
    QTKBuildShadowPixels(m_nKind, cx, cy, m_pManager->m_clrShadow, strength, static_cast<uint32_t*>(bits));
    // The DIB, selected into a memory DC, is the source for UpdateLayeredWindow with per-pixel
    // alpha and constant alpha 255. The null position and destination DC leave the window where it
    // is. The bitmap is selected out before it is deleted.
    HDC mem = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(mem, dib);
    SIZE size = {cx, cy};
    POINT source = {0, 0};
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    m_pManager->m_pfnUpdateLayeredWindow(m_hWnd, nullptr, nullptr, &size, mem, &source, 0, &blend, ULW_ALPHA);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
    ::DeleteObject(dib);
}

void CQTKShadowManager::CShadowWnd::Paint()
{
    PAINTSTRUCT ps;
    HDC hdc = ::BeginPaint(m_hWnd, &ps);
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    // Alpha mode fills black; otherwise the fill uses the button-shadow colour.
    const COLORREF color = (m_pManager && m_pManager->m_bAlphaShadows) ? RGB(0, 0, 0) : GetIndexedColor(COLOR_BTNSHADOW);
    HBRUSH brush = ::CreateSolidBrush(color);
    ::FillRect(hdc, &rc, brush);
    ::DeleteObject(brush);
    ::EndPaint(m_hWnd, &ps);
}

// The CShadowWnd arrives as lpCreateParams in WM_NCCREATE, where it is stored and m_hWnd is set;
// CreateShadow tests that to see whether creation succeeded. Messages with no stored object only
// reach DefWindowProc. Exceptions are swallowed so none leaves the window procedure.
LRESULT CALLBACK CQTKShadowManager::CShadowWnd::WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    try
    {
        auto* self = reinterpret_cast<CShadowWnd*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
        if (message == WM_NCCREATE)
        {
            auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
            self = static_cast<CShadowWnd*>(cs->lpCreateParams);
            ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
            if (self)
                self->m_hWnd = hWnd;
        }
        if (self)
        {
            switch (message)
            {
            case WM_NCHITTEST:
                // HTTRANSPARENT lets mouse input pass to the windows beneath.
                return HTTRANSPARENT;
            case WM_PAINT:
                self->Paint();
                return 0;
            case WM_SIZE:
                // The width and height packed in lParam are read as signed values; the alpha
                // bitmap is rebuilt for the new size.
                self->BuildAlphaBitmap(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
                break;
            case WM_NCDESTROY:
                ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, 0);
                self->m_hWnd = nullptr;
                break;
            default:
                break;
            }
        }
    }
    catch (...)
    {
    }
    return ::DefWindowProcW(hWnd, message, wParam, lParam);
}

// ---------------------------------------------------------------- manager

CQTKShadowManager::CQTKShadowManager()
    : m_bSaveBitsClass(TRUE), m_pfnUpdateLayeredWindow(nullptr), m_bAlphaShadows(FALSE), m_dwFlags(0),
      m_clrShadow(0)
{
    // UpdateLayeredWindow is looked up at run time; alpha shadows need it and a display that is
    // not low colour.
    if (HMODULE user32 = ::GetModuleHandleW(L"USER32"))
        m_pfnUpdateLayeredWindow =
            reinterpret_cast<PFNQTKUPDATELAYEREDWINDOW>(::GetProcAddress(user32, "UpdateLayeredWindow"));
    m_bAlphaShadows = m_pfnUpdateLayeredWindow && !CQTKColorManager::IsLowColor(nullptr);
}

CQTKShadowManager::~CQTKShadowManager()
{
    // Shadows hold a reference: any left here were never created through this manager's list.
    m_shadows.clear();
}

// Registers each class name once, on first use. The save-bits and plain classes have different
// names, so both can exist at once.
const wchar_t* CQTKShadowManager::WindowClass()
{
    const wchar_t* name = m_bSaveBitsClass ? L"QTKShadowWnd.SaveBits" : L"QTKShadowWnd";
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSW existing = {};
    if (!::GetClassInfoW(instance, name, &existing))
    {
        WNDCLASSW wc = {};
        wc.style = m_bSaveBitsClass ? (CS_SAVEBITS | CS_OWNDC) : 0;
        wc.lpfnWndProc = &CShadowWnd::WindowProc;
        wc.hInstance = instance;
        wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = name;
        ::RegisterClassW(&wc);
    }
    return name;
}

void CQTKShadowManager::CreateShadowsFor(HWND hOwner, const RECT* exclusion, DWORD group)
{
    if (!hOwner || !::IsWindow(hOwner))
        return;
    // Without FlagForceAndLight, shadows need alpha mode and the system drop-shadow setting.
    if (!(m_dwFlags & FlagForceAndLight))
    {
        BOOL dropShadow = FALSE;
        ::SystemParametersInfoW(SPI_GETDROPSHADOW, 0, &dropShadow, 0);
        if (!m_bAlphaShadows || !dropShadow)
            return;
    }
    RECT rc;
    ::GetWindowRect(hOwner, &rc);
    // Bottom comes before right because CreateShadow adjusts a new strip against those already
    // listed. A corner is added only for a complex owner region; an owner without a region yields
    // ERROR.
    CreateShadow(KindBottom, rc, exclusion, hOwner, FALSE, group);
    CreateShadow(KindRight, rc, exclusion, hOwner, FALSE, group);
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    if (::GetWindowRgn(hOwner, region) == COMPLEXREGION)
        CreateShadow(KindCorner, rc, exclusion, hOwner, FALSE, group);
    ::DeleteObject(region);
}

void CQTKShadowManager::CreateShadowsForRect(int left, int top, int right, int bottom, HWND hOwner)
{
    // Both flags must be set. These strips are fixed, so FollowOwnerResize leaves them in place.
    if ((m_dwFlags & (FlagForceAndLight | FlagExclude)) != (FlagForceAndLight | FlagExclude))
        return;
    RECT rc = {left, top, right, bottom};
    CreateShadow(KindRight, rc, nullptr, hOwner, TRUE, 0);
    CreateShadow(KindBottom, rc, nullptr, hOwner, TRUE, 0);
}

CQTKShadowManager::CShadowWnd* CQTKShadowManager::CreateShadow(int kind, const RECT& ownerRect,
                                                               const RECT* exclusion, HWND hOwner, BOOL fixed,
                                                               DWORD group)
{
    // If window creation fails, the object is still returned, but it is neither listed nor hooked.
    auto* shadow = new CShadowWnd(this);
    shadow->m_nKind = kind;
    shadow->m_hOwner = hOwner;
    shadow->m_bFixed = fixed;
    shadow->m_nGroup = group;
    DWORD exStyle = WS_EX_TOOLWINDOW | (m_bAlphaShadows ? WS_EX_LAYERED : 0);
    ::CreateWindowExW(exStyle, WindowClass(), L"", WS_POPUP, 0, 0, 0, 0, hOwner ? ::GetParent(hOwner) : nullptr,
                      nullptr, ::GetModuleHandleW(nullptr), shadow);
    if (!shadow->m_hWnd)
        return shadow;  // unplaced; nothing else can be done with it

    ::SetWindowRgn(shadow->m_hWnd, nullptr, FALSE);
    shadow->m_bHasRegion = FALSE;
    // With owner (0,0,100,50) and t = 4: bottom is (4,50,104,54), right is (100,4,104,50), and the
    // corner is the single pixel (99,49,100,50).
    const int t = GetThickness();
    const LONG L = ownerRect.left, T = ownerRect.top, R = ownerRect.right, B = ownerRect.bottom;
    RECT place;
    if (kind == KindBottom)
        ::SetRect(&place, L + t, B, R + t, B + t);
    else if (kind == KindRight)
        ::SetRect(&place, R, T + t, R + t, B);
    else
        ::SetRect(&place, R - 1, B - 1, R, B);

    // Where the new strip starts on the last pixel column or row of an existing strip of the other
    // direction, its start is moved back. For example, a bottom strip starting at x = 99 beside a
    // right strip spanning 96..100 starts at 90.
    for (CShadowWnd* other : m_shadows)
    {
        if (!other->m_hWnd)
            continue;
        RECT w = other->GetScreenRect();
        if (kind == KindBottom && other->m_nKind == KindRight && place.left == w.right - 1 && w.top < place.top &&
            place.bottom < w.bottom)
            place.left -= 2 * (w.right - w.left) + 1;
        else if (kind == KindRight && (other->m_nKind == KindBottom || other->m_nKind == KindCorner) &&
                 place.top == w.bottom - 1 && w.left < place.right && place.right < w.right)
            place.top -= 2 * (w.bottom - w.top);
    }
    ::SetWindowPos(shadow->m_hWnd, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                   SWP_NOREDRAW | SWP_NOZORDER | SWP_NOACTIVATE);

    // The strip is listed before the exclusion loop, so the loop cuts out the rectangle of every
    // owner in its group, including its own owner.
    m_shadows.push_back(shadow);
    if ((m_dwFlags & FlagExclude) && exclusion)
        shadow->ExcludeRect(*exclusion);
    for (CShadowWnd* other : m_shadows)
    {
        if (!other->m_hOwner || other->m_nGroup != shadow->m_nGroup)
            continue;
        // A corner strip lies inside its owner's rectangle, so excluding that owner would erase
        // it.
        if (kind == KindCorner && other->m_hOwner == shadow->m_hOwner)
            continue;
        RECT ownerScreen;
        if (::GetWindowRect(other->m_hOwner, &ownerScreen))
            shadow->ExcludeRect(ownerScreen);
    }
    // Takes the owner's topmost state and shows the strip without activating it. The hook then
    // forwards the owner's messages to OnHookMessage.
    const bool topmost = hOwner && (::GetWindowLongW(hOwner, GWL_EXSTYLE) & WS_EX_TOPMOST);
    ::SetWindowPos(shadow->m_hWnd, topmost ? HWND_TOPMOST : HWND_TOP, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_NOOWNERZORDER);
    if (hOwner)
        HookManagerInstance()->AttachClient(hOwner, shadow);
    return shadow;
}

// Clearing m_hOwner stops later removal paths from detaching again. std::list::remove drops every
// matching entry.
void CQTKShadowManager::Unlink(CShadowWnd* shadow)
{
    if (shadow->m_hWnd)
        ::ShowWindow(shadow->m_hWnd, SW_HIDE);
    shadow->m_hOwner = nullptr;
    m_shadows.remove(shadow);
}

// Deletes at once; inside the owner's hook dispatch, RemoveShadowDeferred is used instead.
void CQTKShadowManager::RemoveShadow(CShadowWnd* shadow)
{
    if (!shadow)
        return;
    // A shadow still in its owner's hook sink would be called after its deletion.
    if (shadow->m_hOwner)
        HookManagerInstance()->DetachClient(shadow->m_hOwner, shadow);
    Unlink(shadow);
    delete shadow;
}

void CQTKShadowManager::RemoveShadowDeferred(CShadowWnd* shadow)
{
    HWND owner = shadow->m_hOwner;
    if (owner)
        HookManagerInstance()->DetachClient(owner, shadow);
    Unlink(shadow);
    // The window is destroyed here with its user data cleared; the object goes to the hook manager
    // to be deleted after dispatch.
    if (shadow->m_hWnd)
    {
        ::SetWindowLongPtrW(shadow->m_hWnd, GWLP_USERDATA, 0);
        ::DestroyWindow(shadow->m_hWnd);
        shadow->m_hWnd = nullptr;
    }
    HookManagerInstance()->DeleteAfterDispatch(shadow);
}

void CQTKShadowManager::RemoveShadowsOf(HWND hOwner)
{
    // The shadows are collected first because RemoveShadow edits m_shadows during the loop.
    std::vector<CShadowWnd*> mine;
    for (CShadowWnd* shadow : m_shadows)
        if (shadow->m_hOwner == hOwner)
            mine.push_back(shadow);
    for (CShadowWnd* shadow : mine)
    {
        HookManagerInstance()->DetachClient(hOwner, shadow);
        RemoveShadow(shadow);
    }
}

// dx and dy are the owner's size change. Regions are reset because exclusions were computed for
// the old geometry. Without right-to-left layout, with dx = 10 and dy = 5, the right strip
// (100,4,104,50) becomes (110,4,114,55). In right-to-left layout, only the bottom strip moves
// horizontally, leftward by dx.
void CQTKShadowManager::FollowOwnerResize(HWND hOwner, int dx, int dy)
{
    const bool rtl = hOwner && (::GetWindowLongW(hOwner, GWL_EXSTYLE) & WS_EX_LAYOUTRTL);
    for (CShadowWnd* shadow : m_shadows)
    {
        if (shadow->m_hOwner != hOwner || shadow->m_bFixed || !shadow->m_hWnd)
            continue;
        if (shadow->m_bHasRegion)
        {
            ::SetWindowRgn(shadow->m_hWnd, nullptr, FALSE);
            shadow->m_bHasRegion = FALSE;
        }
        RECT r = shadow->GetScreenRect();
        int x = r.left, y = r.top, w = r.right - r.left, h = r.bottom - r.top;
        if (!rtl)
        {
            if (shadow->m_nKind == KindBottom)
            {
                y += dy;
                w += dx;
            }
            else if (shadow->m_nKind == KindCorner)
            {
                x += dx;
                y += dy;
            }
            else
            {
                x += dx;
                h += dy;
            }
        }
        else
        {
            if (shadow->m_nKind == KindBottom)
            {
                x -= dx;
                y += dy;
                w += dx;
            }
            else if (shadow->m_nKind == KindCorner)
                y += dy;
            else
                h += dy;
        }
        ::SetWindowPos(shadow->m_hWnd, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}
