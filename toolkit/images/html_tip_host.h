#pragma once
#include <windows.h>
#include <ole2.h>

class CQTKHtmlTipSite;

// A child window that holds one OLE object active in place over its client area. The window
// gives the object its site (client, in-place site and frame) and tells it its new rectangle
// whenever it is moved. The object itself belongs to the caller; the host only embeds it, and
// lets go of it (deactivation, close, no site) when it is destroyed or its window goes away.
class CQTKHtmlTipHost
{
public:
    CQTKHtmlTipHost() = default;
    ~CQTKHtmlTipHost();
    CQTKHtmlTipHost(const CQTKHtmlTipHost&) = delete;
    CQTKHtmlTipHost& operator=(const CQTKHtmlTipHost&) = delete;

    // Creates the child window (visible, at 0,0 with the given size and control id) and
    // activates the object in place in it. FALSE, with no window left, when the window cannot
    // be made or the object refuses the activation.
    BOOL Create(HWND parent, UINT id, int cx, int cy, IOleObject* object);
    void Destroy();
    HWND GetSafeHwnd() const { return m_hWnd; }
    // Moves the window (parent client coordinates); the object follows.
    void Move(int x, int y, int cx, int cy);
    // Draws the object's view into a device context (for a print into a memory DC, where the
    // child window does not paint). FALSE when the object has no view.
    BOOL DrawObject(HDC dc, const RECT& rc);

    static LRESULT CALLBACK HostWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

private:
    void ReleaseObject();

    HWND m_hWnd = nullptr;
    IOleObject* m_pObject = nullptr;  // not owned
    CQTKHtmlTipSite* m_pSite = nullptr;  // one reference
};
