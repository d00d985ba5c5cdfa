// The soft drop shadow of one frame window: a layered, non-activating popup behind the frame,
// painted into a 32-bit DIB with GDI+ gradients and pushed with UpdateLayeredWindow. Over the
// shadow of a sizable frame the mouse resizes the frame; otherwise clicks pass through.
//
// Ownership: the frame-shadow manager creates every shadow and holds its one reference; the
// manager's DisableShadow destroys the window and releases it. A shadow window destroyed by
// anyone else asks the manager to let go of it first.
#pragma once

#include <windows.h>

#include <memory>

#include "platform/window.h"
#include "toolkit/tabs_frames/frame_shadow_blend.h"
#include "toolkit/tabs_frames/frame_shadow_manager.h"

class CQTKFrameShadowRenderer;

typedef BOOL(WINAPI* QTKUpdateLayeredWindowFn)(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF, BLENDFUNCTION*, DWORD);
// user32's UpdateLayeredWindow, looked up once per process; null where the system lacks it, and
// then there are no shadows at all.
QTKUpdateLayeredWindowFn QTKUpdateLayeredWindowEntry();

enum : UINT {
    // The timer that brings a shadow back after its frame returned from the task bar.
    QTK_SHADOW_RETURN_TIMER = 1,
    QTK_SHADOW_RETURN_DELAY = 250,
};

class CQTKFrameShadow : public CWnd, public IQTKFrameShadowManagerEvents
{
    DECLARE_DYNAMIC(CQTKFrameShadow)
public:
    // Takes every default from the manager (the process-wide one unless given) and observes it.
    explicit CQTKFrameShadow(HWND owner, CQTKFrameShadowManager* manager = nullptr);
    ~CQTKFrameShadow() override;

    // Creates the layered window and shows it when the owner is visible.
    BOOL Create(COLORREF colour, int size, int radius, int dx, int dy, BYTE alpha);
    void Show();
    void Hide();
    // Moves the shadow around its owner and/or rebuilds and repaints its pixels. A size change
    // always rebuilds; a move alone only repositions the window.
    void UpdateShadow(BOOL reposition, BOOL rebuild);
    void Reposition() { UpdateShadow(TRUE, FALSE); }
    // Repaints only when the colour changed.
    void SetColor(COLORREF colour);
    void SetClipToOwner(BOOL clip);
    // count factors at positions describe the opacity from the owner outwards; 0 restores the
    // plain gradients.
    void SetGradient(int count, const float* factors, const float* positions);

    void OnOwnerStyleChanged(DWORD oldStyle, DWORD newStyle);
    void OnShadowOptionsChanged(CQTKFrameShadowManager* manager, int oldMask, int newMask) override;

    HWND GetOwner() const { return m_owner; }
    CQTKFrameShadowManager* GetManager() const { return m_manager; }
    BOOL IsCreated() const { return m_created; }
    BOOL IsShown() const { return m_shown; }
    BOOL IsIconicState() const { return m_iconic; }
    int GetResizableState() const { return m_resizable; }
    int GetShadowSize() const { return m_size; }
    int GetCornerRadius() const { return m_radius; }
    int GetOffsetX() const { return m_dx; }
    int GetOffsetY() const { return m_dy; }
    COLORREF GetColor() const { return m_colour; }
    BYTE GetAlpha() const { return m_alpha; }
    BOOL GetClipToOwner() const { return m_clipToOwner; }
    const QTKShadowBlends& GetBlends() const { return m_blends; }
    // How many times the brushes were built: moves must not add to it.
    int GetRendererBuilds() const { return m_rendererBuilds; }
    // How many times pixels were pushed to the layered window.
    int GetPaintCount() const { return m_paintCount; }
    BOOL IsBeingDestroyed() const { return m_destroying; }

    // The owner's frame (its extended frame bounds where the desktop manager reports them) in the
    // shadow's client coordinates.
    RECT GetOwnerFrameRect() const;
    // Renders the shadow at its current window size into top-down 32-bit pixels of that size, as
    // a paint does, with the disabled-feature mask given. FALSE when nothing was drawn.
    BOOL PaintPixels(void* bits, int width, int height, int mask);
    // The constant alpha a paint passes to UpdateLayeredWindow under the mask.
    static BYTE ConstantAlphaFor(BYTE alpha, int mask);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

private:
    void EnsureRenderer(int width, int height);
    void OnPaint();
    BOOL OnSetCursor();
    void OnLeftButtonDown(POINT screenPoint);
    void ResizeLoop(int zone, POINT start);
    void SetTransparent(BOOL transparent);
    int ZoneAt(POINT screenPoint) const;

    HWND m_owner;
    CQTKFrameShadowManager* m_manager;
    BOOL m_created = FALSE;
    BOOL m_shown = FALSE;
    int m_size = 0;
    int m_radius = 0;
    int m_dx = 0;
    int m_dy = 0;
    COLORREF m_colour = 0;
    BYTE m_alpha = 0;
    BOOL m_iconic = FALSE;
    int m_resizable = -1;
    BOOL m_clipToOwner = TRUE;
    BOOL m_busy = FALSE;
    QTKShadowBlends m_blends;
    std::unique_ptr<CQTKFrameShadowRenderer> m_renderer;
    int m_rendererBuilds = 0;
    int m_paintCount = 0;
    BOOL m_destroying = FALSE;
    // Set while the window goes away on its own; the reference it took is dropped after
    // WM_NCDESTROY.
    BOOL m_releaseAfterDestroy = FALSE;
};
