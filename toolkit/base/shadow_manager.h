#pragma once
#include <windows.h>

#include <cstdint>
#include <list>

#include "toolkit/base/cmd_target.h"
#include "toolkit/base/hook_manager.h"

typedef BOOL(WINAPI* PFNQTKUPDATELAYEREDWINDOW)(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF, BLENDFUNCTION*,
                                                DWORD);

// Fills a top-down cx x cy buffer with the premultiplied pixels of a shadow strip.
// kind 0 right strip, 1 bottom strip, 2 corner; strength 2 (normal) or 1 (light).
bool QTKBuildShadowPixels(int kind, int cx, int cy, COLORREF color, int strength, uint32_t* pixels);

// Drop shadows on the right and bottom of popup windows, each a tool window of its own that
// follows its owner through the hook manager.
class CQTKShadowManager : public CQTKCmdTarget
{
public:
    enum
    {
        KindRight = 0,
        KindBottom = 1,
        KindCorner = 2,
    };
    enum
    {
        FlagForceAndLight = 0x1,
        FlagExclude = 0x2,
    };

    class CShadowWnd : public CQTKHookManagerHookAble
    {
    public:
        explicit CShadowWnd(CQTKShadowManager* manager);
        ~CShadowWnd() override;

        int OnHookMessage(HWND hWnd, UINT nMessage, WPARAM& wParam, LPARAM& lParam, LRESULT& lResult) override;
        void ExcludeRect(const RECT& screenRect);
        RECT GetScreenRect() const;
        HWND GetSafeHwnd() const { return m_hWnd; }

        HWND m_hWnd;
        int m_nKind;
        BOOL m_bHasRegion;
        HWND m_hOwner;
        DWORD m_nGroup;
        BOOL m_bFixed;
        CQTKShadowManager* m_pManager;

        static LRESULT CALLBACK WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

    private:
        void BuildAlphaBitmap(int cx, int cy);
        void Paint();
    };
    typedef std::list<CShadowWnd*> CShadowList;

    CQTKShadowManager();
    ~CQTKShadowManager() override;

    void CreateShadowsFor(HWND hOwner, const RECT* exclusion, DWORD group = 0);
    void CreateShadowsForRect(int left, int top, int right, int bottom, HWND hOwner);
    void CreateControlShadows(const RECT& rect, HWND hOwner)
    {
        CreateShadowsForRect(rect.left, rect.top, rect.right, rect.bottom, hOwner);
    }
    CShadowWnd* CreateShadow(int kind, const RECT& ownerRect, const RECT* exclusion, HWND hOwner, BOOL fixed,
                             DWORD group);
    void RemoveShadow(CShadowWnd* shadow);
    void RemoveShadowsOf(HWND hOwner);
    void FollowOwnerResize(HWND hOwner, int dx, int dy);
    void OffsetShadows(HWND hOwner, int dx, int dy) { FollowOwnerResize(hOwner, dx, dy); }

    const CShadowList& GetShadows() const { return m_shadows; }
    BOOL IsAlphaShadows() const { return m_bAlphaShadows; }
    int GetThickness() const { return m_bAlphaShadows ? 4 : 2; }

    BOOL m_bSaveBitsClass;
    PFNQTKUPDATELAYEREDWINDOW m_pfnUpdateLayeredWindow;
    CShadowList m_shadows;
    BOOL m_bAlphaShadows;
    DWORD m_dwFlags;
    COLORREF m_clrShadow;

private:
    friend class CShadowWnd;
    // Takes the shadow out while its owner's message is being dispatched; the object itself
    // is deleted once that dispatch has finished.
    void RemoveShadowDeferred(CShadowWnd* shadow);
    void Unlink(CShadowWnd* shadow);
    const wchar_t* WindowClass();
};
