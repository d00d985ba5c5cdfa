#pragma once
// What the replacement functions ask of the skin objects: routing a default-procedure call into
// the window's skin object, skinned edges and frame controls, frame borders, the non-client
// scroll bars and the menu bar. The base answers "not handled" (every call reaches the system);
// the bridge in use is the skin objects' own, which tests may replace.
#include <windows.h>
#include <uxtheme.h>

class CQTKSkinManager;
class CQTKSkinManagerClass;

class CQTKSkinApiHookBridge
{
public:
    virtual ~CQTKSkinApiHookBridge() = default;

    // Called on the window's own thread with the manager lock not held.
    virtual BOOL RouteDefaultProc(CQTKSkinManager* manager, HWND hwnd, void* realProc, int kind, LONG_PTR extra,
                                  UINT message, WPARAM* wParam, LPARAM* lParam, LRESULT* result)
    {
        return FALSE;
    }
    // *handled tells whether the skin drew; the result is the drawing's own.
    virtual BOOL DrawEdge(CQTKSkinManager* manager, HDC dc, LPRECT rect, UINT edge, UINT flags, BOOL* handled)
    {
        *handled = FALSE;
        return FALSE;
    }
    virtual BOOL DrawFrameControl(CQTKSkinManager* manager, HDC dc, LPRECT rect, UINT type, UINT state)
    {
        return FALSE;
    }
    // The four border widths of a skinned frame, under the manager lock held shared.
    virtual BOOL CalcFrameBorders(CQTKSkinManager* manager, DWORD style, DWORD exStyle, RECT* borders)
    {
        return FALSE;
    }
    virtual void RedrawScrollBar(CQTKSkinManager* manager, HWND hwnd, int bar) {}
    virtual BOOL GetScrollTrackPos(CQTKSkinManager* manager, HWND hwnd, int bar, int* position) { return FALSE; }
    virtual BOOL RefreshMenuBar(CQTKSkinManager* manager, HWND hwnd) { return FALSE; }
    // The theme calls are made with the manager lock held shared, which keeps the class alive.
    virtual BOOL DrawThemeBackground(CQTKSkinManager* manager, CQTKSkinManagerClass* skinClass, HDC dc, int part,
                                     int state, const RECT* rect, const RECT* clip)
    {
        return FALSE;
    }
    virtual BOOL GetThemePartSize(CQTKSkinManager* manager, CQTKSkinManagerClass* skinClass, HDC dc, int part,
                                  int state, LPCRECT rect, THEMESIZE kind, SIZE* size)
    {
        return FALSE;
    }
};

// The skin objects' bridge.
CQTKSkinApiHookBridge* SkinObjectsApiHookBridge();
// The bridge in use (never null); a null argument restores the skin objects' bridge.
CQTKSkinApiHookBridge* SkinApiHookBridge();
void SetSkinApiHookBridge(CQTKSkinApiHookBridge* bridge);
