// The ribbon paint manager: the drawing service of the ribbon. The ribbon bar, its groups, tab
// control and popups never draw ribbon chrome themselves; they call the slots below, which the
// ribbon themes fill. The base holds the ribbon font and metrics, the colours every ribbon theme
// shares, and the tab paint manager that draws the ribbon's tab row.
//
// Ownership: a paint manager holds one reference and releases it in its destructor (the themes
// are made through the frame-and-ribbon creation table, toolkit/themes/frame_ribbon_factory.h).
// The ribbon paint manager owns one reference on its tab paint manager; the owner paint manager
// is not owned.
#pragma once

#include <windows.h>

#include "platform/gdi.h"
#include "platform/geometry.h"
#include "toolkit/base/cmd_target.h"
#include "toolkit/themes/paint_manager.h"

class CQTKPaintManager;
class CQTKControl;
class CQTKCommandBar;
class CQTKPopupBar;
class CQTKRibbonBar;
class CQTKRibbonTab;
class CQTKRibbonGroup;
class CQTKRibbonTabContextHeaders;
class CQTKResourceImage;
class CQTKResourceImages;
class CQTKTabPaintManager;

class CQTKRibbonPaintManager : public CQTKCmdTarget
{
    DECLARE_DYNAMIC(CQTKRibbonPaintManager)

public:
    explicit CQTKRibbonPaintManager(CQTKPaintManager* pPaintManager);
    ~CQTKRibbonPaintManager() override;
    CQTKRibbonPaintManager(const CQTKRibbonPaintManager&) = delete;
    CQTKRibbonPaintManager& operator=(const CQTKRibbonPaintManager&) = delete;

    // Themes call the base first and then read their colours.
    virtual void RefreshMetrics();
    // Client area and caption strip of one group, with its caption text.
    virtual void DrawGroup(CDC* pDC, CQTKRibbonGroup* pGroup) = 0;
    // The control draws itself; the second argument is not read.
    virtual void DrawRibbonControl(CDC* pDC, void* pReserved, CQTKControl* pControl);
    virtual void FillGroupsArea(CDC* pDC, CQTKRibbonTab* pTab, CRect rcGroups) = 0;
    // The button of a collapsed group (or of a group on the quick-access toolbar): drawn when
    // bDraw is set, measured always.
    virtual CSize DrawGroupPopupButton(CDC* pDC, CQTKControl* pControl, BOOL bDraw) = 0;
    virtual void FillRibbonBar(CDC* pDC, CQTKRibbonBar* pRibbonBar) = 0;
    virtual CSize DrawGroupOptionButton(CDC* pDC, CQTKControl* pOption, BOOL bDraw) = 0;
    virtual void DrawContextHeaders(CDC* pDC, CQTKRibbonBar* pRibbonBar, CQTKRibbonTabContextHeaders* pHeaders) = 0;
    virtual void DrawRibbonTab(CDC* pDC, CQTKRibbonTab* pTab) = 0;
    // Backgrounds of the contextual tab runs, before the tab strip's own fill.
    virtual void FillTabRow(CDC* pDC, CQTKRibbonBar* pRibbonBar, CRect rc) = 0;
    virtual void FillGroupPopupToolBar(CDC* pDC, CQTKRibbonGroup* pGroup, CQTKCommandBar* pBar) = 0;
    // The caption row a ribbon draws itself while no frame hook draws the frame.
    virtual void DrawRibbonCaption(CDC* pDC, CQTKRibbonBar* pRibbonBar, BOOL bActive) = 0;
    // The caption area of a ribbon that reaches into a themed frame.
    virtual void DrawFrameCaptionBar(CDC* pDC, CQTKRibbonBar* pRibbonBar, BOOL bFrameActive) = 0;
    virtual void DrawQuickAccessCustomizeButton(CDC* pDC, CQTKControl* pControl) = 0;
    virtual void DrawQuickAccessMoreButton(CDC* pDC, CQTKControl* pControl) = 0;
    virtual void DrawSystemButton(CDC* pDC, CQTKControl* pButton, CRect rc) = 0;
    virtual void DrawGroupsScrollButton(CDC* pDC, CQTKControl* pScroll, BOOL bLeft) = 0;
    // The tab popup of a minimised ribbon: the bar's client rectangle in RibbonFace.
    virtual void FillTabPopupToolBar(CDC* pDC, CQTKCommandBar* pBar);
    // Called by the frame hook while the image frame theme paints a ribbon window's frame.
    virtual void DrawRibbonFramePart(CDC* pDC, CQTKRibbonBar* pRibbonBar);
    virtual void DrawMorePopupToolBarFrame(CDC* pDC, CQTKCommandBar* pBar) = 0;
    virtual void FillSystemPopupBar(CDC* pDC, CQTKPopupBar* pPopupBar) = 0;
    virtual CSize DrawSystemPopupBarButton(CDC* pDC, CQTKControl* pControl) = 0;
    // Background of a toolbar button drawn as part of a group's segmented strip; FALSE when not drawn.
    virtual BOOL DrawSegmentedGroupButton(CDC* pDC, CQTKControl* pControl) = 0;
    // The popup of a collapsed group: its fill, then the group over its own rectangle.
    virtual void DrawGroupPopupToolBar(CDC* pDC, CQTKRibbonGroup* pGroup);
    virtual int GetRibbonCaptionHeight(CQTKRibbonBar* pRibbonBar) = 0;
    virtual CSize GetGroupOptionButtonSize() = 0;
    virtual CQTKTabPaintManager* CreateTabPaintManager();

    // Whether the control is drawn for a desktop-composited frame (drawing then keeps alpha).
    BOOL IsControlOnGlass(CQTKControl* pControl);
    // Whether the rectangle of a ribbon bar lies in its caption area on a composited frame; with
    // FlatFrame the tab row counts as caption.
    BOOL IsInRibbonCaptionArea(CQTKCommandBar* pBar, CRect rc);
    BOOL IsControlInRibbonCaptionArea(CQTKControl* pControl);
    // The caption text of a composited frame, with a glow so that it reads on glass.
    void DrawCaptionTextOnGlass(CDC* pDC, CRect rc, const CString& strText, CWnd* pFrame, BOOL bActive);
    // The frame icon of a ribbon caption; on a composited frame an icon without alpha goes
    // through an alpha-correct DIB. The alpha test runs once per icon handle.
    void DrawFrameIcon(CDC* pDC, CQTKCommandBar* pBar, int left, int top, int right, int bottom, HICON hIcon);
    // The owner's control height, never below 18.
    int GetControlRowHeight();
    // The image of the style, loaded on first request; null when the style has none.
    static CQTKResourceImage* ResourceImage(LPCWSTR lpszName);
    static CQTKResourceImages* RibbonResourceImages();

    CQTKTabPaintManager* GetTabPaintManager() const { return m_pTabPaintManager; }

    // Whether an icon carries an alpha channel; replaceable so that tests can count the queries.
    typedef BOOL (*IconAlphaQuery)(HICON hIcon);
    static IconAlphaQuery s_pfnIsAlphaIcon;

    BOOL HotTrackingGroups;
    BOOL FlatFrame;
    CQTKPaintManagerFont RibbonFont;
    COLORREF RecentFileListEdgeShadow;
    COLORREF RecentFileListEdgeHighLight;
    int TabsHeightBase;
    int GroupSpacing;
    int GroupCaptionHeight;
    COLORREF RibbonFace;
    COLORREF RibbonBorder;
    COLORREF GroupCaptionText;
    COLORREF RibbonInactiveFace;
    COLORREF FileButtonText;
    COLORREF MinimizedFrameEdgeHighLight;
    COLORREF MinimizedFrameEdgeShadow;
    // The paint manager this ribbon theme was made for; not owned (it holds a reference on us).
    CQTKPaintManager* m_pPaintManager;
    CQTKTabPaintManager* m_pTabPaintManager;
    CRect FileButtonMargin;

protected:
    // The system button that opened the popup, drawn again where the popup covers it (in the
    // popup's client coordinates); nothing for any other popup or a ribbon without a caption.
    void DrawSystemButtonOverPopup(CDC* pDC, CQTKPopupBar* pPopupBar, const CRect& rcClient);

    // The last icon DrawFrameIcon drew on a composited frame, and whether it has alpha.
    HICON m_hFrameIcon;
    BOOL m_bFrameIconAlpha;
};
