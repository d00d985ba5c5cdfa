#pragma once
#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "platform/cstring.h"
#include "platform/tooltip_ctrl.h"
#include "platform/window.h"
#include "toolkit/base/cmd_target.h"
#include "toolkit/base/font_cache.h"

class CQTKImageManager;
class CQTKImageManagerIcon;
class CQTKToolTipContext;
class CQTKControl;

// The TOOLINFO forms the context uses: 40 bytes, or 44 with an extension behind lParam.
const UINT QTK_TOOLINFO_SIZE = 40;
const UINT QTK_TOOLINFO_SIZE_EXTENDED = 44;
// Tool flags of the toolkit (stripped before a tool reaches a tip window).
const UINT QTK_TTF_SHOWINACTIVE = 0x40000000;
const UINT QTK_TTF_RESERVED = 0x80000000;
// Toolkit messages: the tool's icon for the tip (lParam: CQTKImageManagerIcon*), and the
// question a child window answers with 1 when its parent stands for it under the cursor.
const UINT QTK_TTM_SETIMAGE = 10825;
const UINT QTK_WM_TOOLTIP_USEPARENT = 10824;

// Window style bits of the toolkit's tip windows.
const DWORD QTK_TTS_3DFRAME = 0x1000;
const DWORD QTK_TTS_NOSHADOW = 0x2000;
const DWORD QTK_TTS_OFFICE = 0x4000;
const DWORD QTK_TTS_OFFICE2013 = 0x8000;

// What a hit test of the 44-byte TOOLINFO may add behind its lParam.
struct QTK_TOOLINFO_EXTENSION
{
    LPWSTR lpszDescription;
    LPWSTR lpszTitle;
    CQTKImageManager* pImageManager;
    RECT rcAnchor;
    // The command-bar control the tip belongs to, stored by the bar's hit test; the context's own
    // filter zero-fills the record and never reads it.
    CQTKControl* pControl;
};

// Sends a message that carries a pointer to one of the toolkit's own tip windows. The windows
// act on such messages only while a send of their own thread is in progress through here.
LRESULT QTKSendToToolTip(HWND tip, UINT message, WPARAM wParam, LPARAM lParam);

// The toolkit's own tooltip popup: tools, delays, placement and drawing.
class CQTKToolTipContextToolTip : public CWnd
{
    DECLARE_DYNAMIC(CQTKToolTipContextToolTip)
public:
    struct TOOLITEM
    {
        CString text;
        BOOL bCallback = FALSE;
        UINT uFlags = 0;
        RECT rect = {0, 0, 0, 0};
        HINSTANCE hInst = nullptr;
        HWND hwnd = nullptr;
        UINT_PTR uId = UINT_PTR(-1);
        RECT rcAnchor = {0, 0, 0, 0};
        BOOL IsEmpty() const { return hwnd == nullptr && uId == UINT_PTR(-1); }
        BOOL IsSameTool(const TOOLITEM& o) const { return hwnd == o.hwnd && uId == o.uId; }
    };

    explicit CQTKToolTipContextToolTip(CQTKToolTipContext* context);
    ~CQTKToolTipContextToolTip() override;

    BOOL Create(CWnd* parent);

    virtual SIZE CalcTipSize(TOOLITEM& tool);
    virtual void DrawTipContent(CDC* pDC, TOOLITEM& tool, RECT rc);
    virtual void DrawTipBackground(CDC* pDC, TOOLITEM& tool, RECT rc);
    virtual void OnTipShown(BOOL) {}

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    void RelayEvent(const MSG* msg);
    TOOLITEM* FindToolAtCursor();
    CString GetToolText(TOOLITEM& tool);
    void ShowToolTip(const TOOLITEM* tool);
    // The cursor's visible height below its hot spot (21 when the shape cannot be read).
    static int CursorDepthBelowHotSpot();
    // The window under a screen point with the child rule applied.
    static HWND WindowFromPointWithRule(POINT pt);

    std::vector<TOOLITEM*> m_tools;
    BOOL m_bActive = FALSE;
    CQTKToolTipContext* m_pContext;
    TOOLITEM m_current, m_pressed, m_pending;
    UINT_PTR m_nDelayTimer = 0;
    DWORD m_dwLastShowHide = 0;
    int m_nInitialDelay = 500;
    int m_nReshowDelay = 200;
    int m_nAutopopDelay = 0;
    UINT_PTR m_nAutopopTimer = 0;
    CString m_strTitle;
    CQTKImageManagerIcon* m_pImage = nullptr;
    BOOL m_bRegionSet = FALSE;
    UINT_PTR m_nShowingId = UINT_PTR(-1);
    // Deletions asked for while a tip was being shown (carried out at the end of the show).
    std::vector<std::pair<HWND, UINT_PTR>> m_deferredDeletes;

protected:
    void DeleteTool(HWND hwnd, UINT_PTR id);
    void OnPaintTip(CDC* pDC);
    SIZE ImageSize() const;
    COLORREF TextColor() const;
    void StopDelayTimer();
};

class CQTKToolTipContext : public CQTKCmdTarget
{
public:
    class CStandardToolTip;
    class CLunaToolTip;
    class COfficeToolTip;
    class COffice2013ToolTip;
    class CRichEditToolTip;
    class CMarkupToolTip;
    class CHTMLToolTip;

    CQTKToolTipContext();
    ~CQTKToolTipContext() override;

    virtual CWnd* CreateToolTip(CWnd* parent);
    virtual INT_PTR ToolHitTest(CWnd* wnd, CPoint point, TOOLINFOW* ti);

    void FilterToolTipMessage(CWnd* wnd, MSG* msg, BOOL forced);
    void RelayToolTipMessage(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam);
    void DeactivateToolTip();
    void SetStyle(int style);
    int GetStyle() const { return m_nStyle; }
    static void InitToolInfo(TOOLINFOW* ti, HWND hwnd, const RECT& rc, INT_PTR id, LPCWSTR text);
    static void InitToolInfoExtended(TOOLINFOW* ti, HWND hwnd, const RECT& rc, INT_PTR id, LPCWSTR text,
                                     LPCWSTR title, LPCWSTR description, CQTKImageManager* manager);
    CDC* GetMeasureDC();
    void RelayToToolTip(CWnd* tip, const MSG* msg);
    CWnd* GetToolTipWindow() const { return m_pToolTip; }

    COLORREF m_clrFrame = 0;
    BOOL m_bShowTitleAndDescription = FALSE;
    BOOL m_bShowImages = FALSE;
    int m_nImageSizeKind = 1;
    SIZE m_szSmallImage = {0, 0};
    SIZE m_szLargeImage = {0, 0};
    int m_nImageBase = 0;
    CDC* m_pMeasureDC = nullptr;
    int m_nStyle = 0;
    DWORD m_dwComCtlVersion;
    int m_nTitleIcon = 1;
    int m_nMaxTipWidth;
    DWORD m_dwWindowStyle = TTS_NOPREFIX;
    RECT m_rcMargin = {0, 0, 0, 0};
    int m_nInitialDelay = -1;
    int m_nReshowDelay = -1;
    int m_nAutopopDelay = -1;
    CWnd* m_pToolTip = nullptr;
    TOOLINFOW m_lastTool;
    COLORREF m_clrBack = COLORREF(-1);
    COLORREF m_clrText = COLORREF(-1);
    BOOL m_bStripEllipsis = TRUE;
    CQTKFont m_fntNormal;
    CQTKFont m_fntBold;
    BOOL m_bOwnMeasureDC = FALSE;

private:
    void DestroyToolTip();
    void ForgetLastTool();
};

// Removes a trailing "..." from a text that has something before it.
void StripTrailingEllipsis(CString& text);
// Removes '&' markers ("&&" stays as one '&').
void RemoveAmpersandMarkersInPlace(CString& text);
