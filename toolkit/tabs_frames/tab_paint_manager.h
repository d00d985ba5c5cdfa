// The tab paint manager: everything that decides how tab strips look. It owns one appearance
// (shapes and metrics of tabs, CQTKTabPaintManagerTheme) and one colour set (colours and fills,
// CQTKTabPaintManagerColorSet), measures and draws tabs for any number of tab managers, and holds
// the layout entry that the strips call from their Reposition.
//
// Ownership:
// - the paint manager is reference counted (command target); its owner releases it;
// - it owns its appearance and its colour set; installing a new one deletes the old one;
// - the attached tab managers are not owned; RedrawAll only asks each one to lay out again;
// - appearance and colour set hold a raw back pointer to the paint manager that installed them,
//   which stays valid because the paint manager deletes them before it dies.
//
// Position codes: 0 top, 1 left, 2 bottom, 3 right. Layout codes: 0 fit to text, 1 compressed,
// 2 fixed width, 3 only the selected tab shows its caption, 4 multiple rows, 5 rotated.
// Margins are written as (left, top, right, bottom) for tabs at the top: "top" faces the outer edge
// of the strip, "bottom" the client area; DeflateRectByPosition turns them for the other sides.
#pragma once

#include <windows.h>

#include <string>

#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/gdi.h"
#include "platform/geometry.h"
#include "toolkit/base/cmd_target.h"
#include "toolkit/base/color_manager.h"
#include "toolkit/base/font_cache.h"

class CQTKTabManager;
class CQTKTabManagerAtom;
class CQTKTabManagerItem;
class CQTKTabManagerNavigateButton;
class CQTKTabPaintManager;
class CQTKTabPaintManagerColorSet;

// Tab positions (not the bar positions of the command-bar layer).
enum QTKTabPosition
{
    QTKTabPositionTop = 0,
    QTKTabPositionLeft = 1,
    QTKTabPositionBottom = 2,
    QTKTabPositionRight = 3,
};

// Strip layouts.
enum QTKTabLayout
{
    QTKTabLayoutSizeToFit = 0,
    QTKTabLayoutCompressed = 1,
    QTKTabLayoutFixed = 2,
    QTKTabLayoutAutoSize = 3,
    QTKTabLayoutMultiRow = 4,
    QTKTabLayoutRotated = 5,
};

// Moves each edge of the rectangle inwards by the margin given in top-position form, turned for
// the position (a position other than 0..3 leaves the rectangle unchanged).
void DeflateRectByPosition(RECT& rect, int left, int top, int right, int bottom, int position);
inline void DeflateRectByPosition(RECT& rect, const RECT& margin, int position)
{
    DeflateRectByPosition(rect, margin.left, margin.top, margin.right, margin.bottom, position);
}

// Puts a face name into the LOGFONT, cut to the 31 characters its array holds with the terminator.
void QTKSetLogFontFace(LOGFONTW& lf, const std::wstring& face);

// ---------------------------------------------------------------------------------------------
// The appearance: shape and metrics of the tabs. The base draws nothing of its own; each look
// replaces what differs.
class CQTKTabPaintManagerTheme
{
public:
    CQTKTabPaintManagerTheme();
    virtual ~CQTKTabPaintManagerTheme();                                              // 1
    CQTKTabPaintManagerTheme(const CQTKTabPaintManagerTheme&) = delete;
    CQTKTabPaintManagerTheme& operator=(const CQTKTabPaintManagerTheme&) = delete;

    virtual void RefreshMetrics();                                                     // 2
    virtual CRect GetHeaderRect(CRect rcControl, CQTKTabManager* pTabManager);         // 3
    virtual CRect GetHeaderClipBox(CDC* pDC, CQTKTabManager* pTabManager);             // 4
    virtual CRect GetClientArea(CRect rcControl, CQTKTabManager* pTabManager);         // 5
    virtual CRect GetHeaderMargin();                                                   // 6
    virtual CRect GetClientMargin();                                                   // 7
    virtual int GetItemLength(CDC* pDC, CQTKTabManagerItem* pItem);                    // 8
    virtual int GetRowHeight(CQTKTabManager* pTabManager);                             // 9
    virtual CRect GetItemDrawRect(CQTKTabManagerItem* pItem);                          // 10
    virtual void DrawFrameArea(CQTKTabManager* pTabManager, CDC* pDC, CRect rcControl); // 11
    virtual CRect FillTabControl(CQTKTabManager* pTabManager, CDC* pDC, CRect rcControl); // 12
    // The strip layout (built with the layout engine, tab_layout.cpp).
    virtual void RepositionTabControl(CQTKTabManager* pTabManager, CDC* pDC, CRect rcControl); // 13
    virtual void AdjustClientRect(CQTKTabManager* pTabManager, CRect& rcClient);       // 14
    virtual void DrawTabItem(CDC* pDC, CQTKTabManagerItem* pItem);                     // 15
    virtual void FillClientPart(CDC* pDC, CRect& rc, int nPart);                       // 16
    virtual int GetThemeValue();                                                       // 17
    virtual int GetDefaultColorSet();                                                  // 18
    virtual void DrawItemText(CDC* pDC, CQTKTabManager* pTabManager, const CString& strText, LPRECT lpRect,
                              UINT nFormat);                                           // 19

    // Helpers shared by the appearances, the colour sets and the ribbon's tab theme.
    CQTKTabPaintManagerColorSet* GetColorSet() const;
    CQTKTabPaintManager* GetPaintManager() const { return m_pPaintManager; }
    void SetPaintManager(CQTKTabPaintManager* pPaintManager) { m_pPaintManager = pPaintManager; }
    // A pen line from the first point through the following ones, each given as an offset from the
    // previous one.
    static void DrawPolyline(CDC* pDC, COLORREF clr, const POINT* pts, int nCount);
    // One 1-pixel line on the rectangle's edge of the position: top and left in colour 1, bottom and
    // right in colour 2; a colour of -1 draws nothing.
    static void DrawPositionEdge(CDC* pDC, int left, int top, int right, int bottom, int nPosition, COLORREF clr1,
                                 COLORREF clr2);
    static void DrawPositionEdge(CDC* pDC, const RECT& rc, int nPosition, COLORREF clr1, COLORREF clr2)
    {
        DrawPositionEdge(pDC, rc.left, rc.top, rc.right, rc.bottom, nPosition, clr1, clr2);
    }
    // Fills the polygon (absolute points, or running sums of offsets) with the colour set's tab fill
    // through an off-screen bitmap; answers what FillTab answered.
    COLORREF FillItemPolygon(CDC* pDC, CQTKTabManagerItem* pItem, const POINT* pts, int nCount,
                             CQTKTabManager* pTabManager, BOOL bAbsolute);
    static void BlendPixel(CDC* pDC, int x, int y, COLORREF clr, int nAlpha);
    static void BlendCorners(CDC* pDC, int left, int top, int right, int bottom, COLORREF clrOuter,
                             COLORREF clrBorder, int nPosition);
    static void BlendCorners(CDC* pDC, const RECT& rc, COLORREF clrOuter, COLORREF clrBorder, int nPosition)
    {
        BlendCorners(pDC, rc.left, rc.top, rc.right, rc.bottom, clrOuter, clrBorder, nPosition);
    }

    CRect m_rcHeaderMargin;
    int m_nRowSpacing;
    int m_nRowHeight;
    CQTKTabPaintManager* m_pPaintManager;
    int m_nDrawOrder;
};

// ---------------------------------------------------------------------------------------------
// The colour set: every colour the appearance draws with, and the colour-dependent fills.
class CQTKTabPaintManagerColorSet
{
public:
    CQTKTabPaintManagerColorSet();
    virtual ~CQTKTabPaintManagerColorSet();                                            // 1
    CQTKTabPaintManagerColorSet(const CQTKTabPaintManagerColorSet&) = delete;
    CQTKTabPaintManagerColorSet& operator=(const CQTKTabPaintManagerColorSet&) = delete;

    virtual void RefreshColors();                                                      // 2
    virtual COLORREF SetItemTextColor(CDC* pDC, CQTKTabManagerItem* pItem);            // 3
    virtual void FillHeader(CDC* pDC, CRect rc, CQTKTabManager* pTabManager);          // 4
    virtual COLORREF FillClient(CDC* pDC, CRect rc, CQTKTabManager* pTabManager);      // 5
    virtual COLORREF GetClientColor(CQTKTabManager* pTabManager);                      // 6
    virtual void FillStateButton(CDC* pDC, CRect rc, CQTKTabManagerItem* pItem);       // 7
    virtual COLORREF FillTab(CDC* pDC, CRect rc, CQTKTabManagerItem* pItem);           // 8
    virtual void ExcludeFrameCorner(CDC* pDC, CRect rc, CQTKTabManager* pTabManager);  // 9
    virtual void DrawNavigateButton(CDC* pDC, CQTKTabManagerNavigateButton* pButton, CRect& rc) = 0; // 10
    virtual COLORREF GetItemColor(CQTKTabManagerItem* pItem);                          // 11
    virtual BOOL IsThemed();                                                           // 12

    // The header gradient: first colour at the outer edge of the strip; a first colour of -2 is
    // the dithered face/highlight pattern.
    void FillGradient(CDC* pDC, CRect rc, COLORREF clrFirst, COLORREF clrSecond, int nPosition);

    CQTKTabPaintManager* GetPaintManager() const { return m_pPaintManager; }
    void SetPaintManager(CQTKTabPaintManager* pPaintManager) { m_pPaintManager = pPaintManager; }

    CQTKPaintManagerColorGradient HeaderFace;
    CQTKPaintManagerColorGradient AutoHideFace;
    CQTKPaintManagerColor FrameBorder;
    CQTKPaintManagerColor ControlFace;
    CQTKPaintManagerColor PaneFace;
    CQTKPaintManagerColor LightEdge;
    CQTKPaintManagerColor TabClientBack;
    CQTKPaintManagerColor TabClientBorder;
    CQTKPaintManagerColor ButtonNormal;
    CQTKPaintManagerColor ButtonPressed;
    CQTKPaintManagerColor ButtonHighlighted;
    CQTKPaintManagerColor ButtonHighlightedClose;
    CQTKPaintManagerColor TabBorderHighlighted;
    CQTKPaintManagerColor TabBorderTabContext1;
    CQTKPaintManagerColor TabBorderTabContext2;
    CQTKPaintManagerColor TabBorderKeyTips;
    CQTKPaintManagerColor ButtonSelected;
    CQTKPaintManagerColor ButtonSelectedPressed;
    CQTKPaintManagerColor ButtonSelectedHighlighted;
    CQTKPaintManagerColor SeparatorLight;
    CQTKPaintManagerColor ButtonBorderHot;
    CQTKPaintManagerColor Text;
    CQTKPaintManagerColor TextPressed;
    CQTKPaintManagerColor TextHighlighted;
    CQTKPaintManagerColor TextHighlightedClose;
    CQTKPaintManagerColor TextSelected;
    CQTKPaintManagerColor TextSelectedPressed;
    CQTKPaintManagerColor TextSelectedHighlighted;
    CQTKPaintManagerColor TextDisabled;
    CQTKPaintManagerColor ActiveFilesGlyph;
    CQTKPaintManagerColor ActiveFilesGlyphHighlighted;
    CQTKPaintManagerColor ActiveFilesGlyphPressed;
    CQTKPaintManagerColor ActiveFilesBack;
    CQTKPaintManagerColor ActiveFilesBackHighlighted;
    CQTKPaintManagerColor ActiveFilesBackPressed;
    CQTKPaintManagerColorGradient StateButtonFace;
    CQTKPaintManagerColorGradient StateButtonBorder;
    CQTKPaintManagerColor BevelLight;
    CQTKPaintManagerColor BevelShadow;
    CQTKPaintManagerColor BevelDarkShadow;
    CQTKPaintManagerColor PageOutline;
    CQTKPaintManagerColor PageOutlineSelected;
    CQTKPaintManagerColor PageInnerLight;
    CQTKPaintManagerColor PageInnerShade;
    CQTKPaintManagerColor ExcelSelectedEdge[6];   // edges 1..6 at indexes 0..5
    CQTKPaintManagerColor ExcelNormalEdge[6];
    CQTKPaintManagerColor ButtonHighlightedBorder;

protected:
    // Not owned: the paint manager that installed this set.
    CQTKTabPaintManager* m_pPaintManager;
};

// ---------------------------------------------------------------------------------------------
class CQTKTabPaintManager : public CQTKCmdTarget
{
public:
    CQTKTabPaintManager();
    ~CQTKTabPaintManager() override;

    virtual CQTKTabPaintManagerColorSet* SetColor(int nColorSet);                                  // 1
    virtual CQTKTabPaintManagerColorSet* SetColorSet(CQTKTabPaintManagerColorSet* pColorSet);      // 2
    virtual CQTKTabPaintManagerTheme* SetAppearance(int nAppearance);                               // 3
    virtual CQTKTabPaintManagerTheme* SetAppearanceSet(CQTKTabPaintManagerTheme* pAppearance);     // 4
    virtual void DrawTabControl(CQTKTabManager* pTabManager, CDC* pDC, CRect rcControl);           // 5
    virtual void AdjustClientRect(CQTKTabManager* pTabManager, CRect& rcClient);                   // 6
    // The layout entry (built with the layout engine, tab_layout.cpp).
    virtual void RepositionTabControl(CQTKTabManager* pTabManager, CDC* pDC, CRect rcControl);     // 7
    virtual void DrawNavigateButton(CDC* pDC, CQTKTabManagerNavigateButton* pButton, CRect& rc);   // 8
    virtual int DrawItemContent(CDC* pDC, CQTKTabManagerItem* pItem, CRect rcItem, BOOL bDraw);    // 9
    virtual void RefreshMetrics();                                                                 // 10
    virtual void RedrawAll();                                                                      // 11
    virtual void DrawFocusRect(CDC* pDC, CQTKTabManagerItem* pItem, CRect rc);                     // 12

    // Builds the four caption fonts from the LOGFONT (null: only the option changes). The LOGFONT
    // itself ends holding the vertical bold font's description.
    void SetFontIndirect(LOGFONTW* pLogFont, BOOL bUseSystemFont = FALSE);
    void SetLayoutOption(int nLayout);
    // Not in the original settings list: without it every rule that depends on the side of the
    // strip would be unreachable.
    void SetPosition(int nPosition);
    int GetPosition() const { return m_nPosition; }
    int GetLayout() const { return m_nLayout; }
    int GetAppearanceId() const { return m_nAppearanceId; }
    int GetColorSetId() const { return m_nColorSetId; }
    BOOL IsOfficePaletteSwitchOn() const;
    CFont* GetBoldFont(BOOL bVertical);
    CFont* GetFont(BOOL bVertical);
    int MeasureText(CDC* pDC, CQTKTabManager* pTabManager, const CString& strText, LPRECT lpRect, UINT nFormat);
    void DrawTextMiddleEllipsis(CDC* pDC, CQTKTabManager* pTabManager, const CString& strText, LPRECT lpRect,
                                UINT nFormat);
    static COLORREF GetAutomaticColor(int nIndex);
    void EnsureVisible(CQTKTabManager* pTabManager, CQTKTabManagerItem* pItem);
    static void InflateRectByPosition(RECT& rect, int left, int top, int right, int bottom, int position);

    CQTKTabPaintManagerTheme* GetAppearance() const { return m_pAppearance; }
    CQTKTabPaintManagerColorSet* GetColorSet() const { return m_pColorSet; }
    BOOL HasStaticFrame() const { return m_bStaticFrame; }

    // Hosts that want RedrawAll to reach them add themselves here; not owned.
    CArray<CQTKTabManagerAtom*, CQTKTabManagerAtom*> m_arrAtoms;

    BOOL m_bHotTracking;
    BOOL m_bShowIcons;
    BOOL m_bBoldSelected;
    BOOL m_bBoldFont;
    BOOL m_bOfficePaletteSwitch;
    BOOL m_bItemColors;
    int m_nClientFrame;
    BOOL m_bStaticFrame;
    CRect m_rcClientMargin;
    CRect m_rcControlMargin;
    CRect m_rcButtonMargin;       // the inner item margin
    CRect m_rcTextMargin;
    BOOL m_bReverseGradient;
    BOOL m_bFillBackground;
    CSize m_szIcon;
    BOOL m_bDrawTextMiddleEllipsis;
    BOOL m_bDrawTextEndEllipsis;
    BOOL m_bDrawTextNoPrefix;
    UINT m_nDrawTextFormat;
    BOOL m_bStripAmpersands;
    BOOL m_bMultiRowFixedSelection;   // keep row order
    BOOL m_bMultiRowJustified;        // balance rows
    BOOL m_bShowFocusRect;
    int m_nItemSpacing;
    BOOL m_bSelectOnButtonDown;
    BOOL m_bClearTypeText;
    BOOL m_bRotateImageOnVerticalDraw;
    BOOL m_bClipHeader;
    CSize m_szNavigateButton;
    CSize m_szTabCloseButton;
    BOOL m_bShowTabs;
    BOOL m_bBacktrackingRowFill;
    int m_nMinTabWidth;
    int m_nMaxTabWidth;
    int m_nFixedTabWidth;
    int m_nToolTipMode;
    BOOL m_bVerticalTextTopToBottom;

protected:
    CQTKTabPaintManagerTheme* m_pAppearance;
    CQTKTabPaintManagerColorSet* m_pColorSet;
    int m_nAppearanceId;
    int m_nColorSetId;
    int m_nPosition;
    int m_nLayout;

public:
    CQTKFont m_fntNormal;
    CQTKFont m_fntBold;
    CQTKFont m_fntVerticalNormal;
    CQTKFont m_fntVerticalBold;
    BOOL m_bUseSystemFont;
    int m_nAutomaticColorIndex;

    // The two factories; their tables are separate because appearance ids are ordinals and
    // colour-set ids are bit values.
    static CQTKTabPaintManagerTheme* CreateAppearance(int nAppearance);
    static CQTKTabPaintManagerColorSet* CreateColorSet(int nColorSet);
};
