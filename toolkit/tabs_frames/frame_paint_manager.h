// The frame paint manager: how a themed frame draws its borders, caption and caption buttons, and
// the geometry the frame hook lays the non-client area out by. The frame themes derive from it and
// are made through the frame-and-ribbon creation table (toolkit/themes/frame_ribbon_factory.h).
// A paint manager owns its frame paint manager and deletes it through the virtual destructor.
#pragma once

#include <windows.h>

#include "platform/gdi.h"
#include "platform/geometry.h"
#include "platform/object.h"
#include "toolkit/base/color_manager.h"
#include "toolkit/tabs_frames/kept_buffer.h"
#include "toolkit/themes/paint_manager.h"

class CWnd;
class CQTKCommandBarsFrameHook;
class CQTKRibbonBar;
class CQTKFrameShadow;
class CQTKMarkupThemePart;
class CQTKMarkupContext;
struct ZipArchiveHandle;

// Whether a ribbon bar is in backstage mode, and where its backstage pane ends (written only
// then, and only when pPaneEdge is given). The ribbon library sits above this one and registers
// the answer; until it has, no bar is in backstage mode.
typedef BOOL (*QTKRibbonBackstageQuery)(CQTKRibbonBar* pRibbonBar, int* pPaneEdge);
void QTKSetRibbonBackstageQuery(QTKRibbonBackstageQuery pfnQuery);
BOOL QTKIsRibbonBarInBackstage(CQTKRibbonBar* pRibbonBar, int* pPaneEdge = nullptr);

// The window rectangle and the client rectangle of a frame, both with the window's top-left corner
// as origin (the coordinates the frame is drawn in).
void QTKFrameWindowAndClientRects(HWND hWnd, CRect& rcWindow, CRect& rcClient);

// The colours of a frame theme, by index into CQTKFramePaintManager::m_clrFrame.
enum QTKFrameColorIndex
{
    QTKFrameCaptionActive = 0,
    QTKFrameCaptionInactive = 1,
    QTKFrameCaptionTextActive = 2,
    QTKFrameCaptionTextInactive = 3,
    QTKFrameTitleTextActive = 4,
    QTKFrameBackstageTextActive = 5,
    QTKFrameBackstageTextInactive = 6,
    QTKFrameBackstageTitleTextActive = 7,
    QTKFrameColorCount = 8,
};

class CQTKFramePaintManager : public CObject
{
    DECLARE_DYNAMIC(CQTKFramePaintManager)

public:
    explicit CQTKFramePaintManager(CQTKPaintManager* pPaintManager);
    ~CQTKFramePaintManager() override;
    CQTKFramePaintManager(const CQTKFramePaintManager&) = delete;
    CQTKFramePaintManager& operator=(const CQTKFramePaintManager&) = delete;

    void Serialize(CArchive& ar) override;

    // Rectangles are in window coordinates (the window's top-left corner is the origin).
    virtual CRect GetCaptionRect(CQTKCommandBarsFrameHook* pHook);
    // Border thicknesses (left, top, right, bottom), not a rectangle of the window.
    virtual CRect GetFrameBorders(CQTKCommandBarsFrameHook* pHook);
    // Called after the hook laid out its caption buttons.
    virtual void OnLayoutCaptionButtons(CQTKCommandBarsFrameHook* pHook);
    // A new region the caller owns, or null for none.
    virtual HRGN GetFrameRegion(CQTKCommandBarsFrameHook* pHook, int cx, int cy) = 0;
    virtual void DrawFrame(CDC* pDC, CQTKCommandBarsFrameHook* pHook) = 0;
    // Draws the frame's icon at the left of rc and moves rc.left past it; answers that amount
    // (0 and rc untouched when the frame shows no icon).
    virtual int DrawFrameIcon(CDC* pDC, CQTKCommandBarsFrameHook* pHook, CRect& rc);
    // Draws the hook's visible caption buttons and pulls rc.right to the leftmost of them.
    virtual void DrawCaptionButtons(CDC* pDC, CQTKCommandBarsFrameHook* pHook, CRect& rc);
    virtual void DrawCaptionButtonEx(CDC* pDC, CRect rc, UINT nId, BOOL bSelected, BOOL bPressed, BOOL bActive,
                                     CQTKRibbonBar* pRibbonBar) = 0;
    // The command-bar layer's entry: note that pressed comes before selected here, the order its
    // callers have always used. Every theme forwards it to DrawCaptionButtonEx without a ribbon bar.
    virtual void DrawCaptionButton(CDC* pDC, CRect rc, UINT nSysCommand, BOOL bPressed, BOOL bSelected,
                                   BOOL bActive) = 0;
    // The child size for a WS_CHILD window, else the top-level size; the command id is not read.
    virtual CSize GetCaptionButtonSize(UINT nSysCommand, CWnd* pFrame);
    virtual CSize GetDefaultCaptionButtonSize(UINT nUnused);
    virtual CRect GetCaptionButtonMargin();
    // Same as GetCaptionButtonMargin; the name the command-bar layer calls.
    virtual CRect GetCaptionButtonMargins() { return GetCaptionButtonMargin(); }
    // COLORREF(-1): take the colour table.
    virtual COLORREF GetCaptionTextColor(BOOL bActive);
    virtual int GetCaptionHeight();
    // Reads "CommandBars.Frame" of the resource-images style; themes call this first.
    virtual void RefreshMetrics();
    virtual void DrawCaptionTextEx(CDC* pDC, CRect rc, CWnd* pFrame, BOOL bActive, CQTKRibbonBar* pRibbonBar);
    virtual void DrawCaptionText(CDC* pDC, CRect rc, CWnd* pFrame, BOOL bActive);
    virtual void DrawCaptionBackground(CDC* pDC, CRect rc, CWnd* pFrame, BOOL bActive);
    // A new shadow the caller owns, or null when the theme has none.
    virtual CQTKFrameShadow* CreateFrameShadow(CWnd* pFrame);
    virtual void OnFrameActivate(BOOL bActive, CWnd* pFrame, CQTKFrameShadow* pShadow);

    // The window's large icon: WM_GETICON(ICON_BIG), else the class icon, else null.
    static HICON FrameIcon(HWND hWnd);
    // The icon a caption shows: null for a tool window or one without a system menu; else the
    // small icon, the class small icon, the drag icon and the stock logo in turn (a border-less
    // dialog frame or modal dialog frame stops before the drag icon).
    static HICON FrameSmallIcon(HWND hWnd);
    // Asks the owner paint manager's ambient setting for the Windows 11 frame theme.
    BOOL IsAmbientValue2Set() const;

    // The options the ribbon image look sets (see CQTKResourceTheme).
    void SetStatusBarJoinsFrame(BOOL bJoins) { m_bStatusBarJoinsFrame = bJoins; }
    void SetRoundedBottom(BOOL bRounded) { m_bRoundedBottom = bRounded; }
    BOOL IsStatusBarJoinsFrame() const { return m_bStatusBarJoinsFrame; }
    BOOL IsRoundedBottom() const { return m_bRoundedBottom; }
    BOOL IsFlatFrame() const { return m_bFlatFrame; }
    COLORREF GetFrameColor(int nIndex) const { return m_clrFrame[nIndex].GetEffective(); }

    // A visible frame status bar reaches into the bottom border; the themes cut the bottom corners.
    BOOL m_bStatusBarJoinsFrame;
    // The themes cut the bottom corners even without a status bar.
    BOOL m_bRoundedBottom;
    // The font of the caption: rebuilt by the refresh while standard; a paint manager's font
    // height makes it a caller's font (see CQTKPaintManager::SetFontHeight).
    CQTKPaintManagerFont m_fntCaptionFont;
    int m_nCaptionHeight;
    // The paint manager this frame theme was made for; not owned (it owns this object).
    CQTKPaintManager* m_pPaintManager;
    BOOL m_bFlatFrame;
    BOOL m_bCaptionCenterAligned;
    // Drawn instead of the window's own icon; not owned.
    HICON m_hFrameIcon;
    // 0, 0: measure the frame icon.
    CSize m_szFrameIcon;
    CRect m_rcIconMargin;
    CRect m_rcCaptionButtonMargin;
    CSize m_szCaptionButton;
    CSize m_szChildCaptionButton;
    CQTKPaintManagerColor m_clrFrame[QTKFrameColorCount];

protected:
    // The buffer the theme composes its caption and border bands in, kept from paint to paint.
    CQTKKeptBuffer m_frameBuffer;
};

// The base of the themes that draw the frame borders with markup parts.
class CQTKRibbonMarkupFrameTheme : public CQTKFramePaintManager
{
    DECLARE_DYNAMIC(CQTKRibbonMarkupFrameTheme)

public:
    // Kinds of border part: the left and right borders are split at the caption's height.
    enum FramePartKind
    {
        FramePartTop = 0,
        FramePartLeft = 1,
        FramePartLeftCaption = 2,
        FramePartRight = 3,
        FramePartRightCaption = 4,
        FramePartBottom = 5,
    };

    explicit CQTKRibbonMarkupFrameTheme(CQTKPaintManager* pPaintManager);

    void DrawFrame(CDC* pDC, CQTKCommandBarsFrameHook* pHook) override;
    virtual void DrawFrameBorders(CDC* pDC, CQTKCommandBarsFrameHook* pHook);
    // Not owned by the caller; null when the theme has no such part.
    virtual CQTKMarkupThemePart* GetFramePart(int nKind, BOOL bActive) = 0;
    virtual void ReloadFrameParts(BOOL bForce) = 0;
    virtual void LoadFrameParts(ZipArchiveHandle* pZip, CQTKMarkupContext* pContext) = 0;

    // Whether the style of the owner's theme id lets this theme draw (ids 12 to 21 need a style
    // made for them; 5 and 6 draw their own frame). lpszCompatibility is "Compatibility" of [Theme].
    static BOOL StyleAllowsMarkupFrame(int nThemeId, LPCWSTR lpszCompatibility);

    BOOL m_bFramePartsLoaded;
};
