// The paint manager: the drawing policy object of the command-bar layer. Every toolbar, menu bar,
// popup bar, control, dock bar, frame hook and scroll bar asks one how big things are and how
// they look. A theme is a subclass; the base holds the shared state (fonts, metrics, the colour
// table, option flags, visual-style handles), owns the smaller paint managers of individual
// control families and tells its observers when it dies.
//
// One instance is process-wide (the global instance, made by the theme factory). Ownership:
// - the paint manager is reference counted (command-target count, starting at 1); every bar,
//   control, frame hook and scroll bar holds one reference on the global instance;
// - it owns its sub-paint-managers, its two visual-style wrappers and one reference on its
//   shadow manager and ribbon paint manager; the frame paint manager it deletes;
// - observers are not owned; each one removes itself when told the paint manager is destroyed.
#pragma once

#include <windows.h>

#include "platform/cstring.h"
#include "platform/gdi.h"
#include "platform/geometry.h"
#include "toolkit/base/cmd_target.h"
#include "toolkit/base/color_manager.h"
#include "toolkit/base/font_cache.h"
#include "toolkit/base/observable.h"

class CQTKPaintManager;
class CQTKControl;
class CQTKControlComboBox;
class CQTKControlEdit;
class CQTKCommandBar;
class CQTKCommandBars;
class CQTKDockBar;
class CQTKPopupBar;
class CQTKKeyboardTip;
class CQTKImageManagerIcon;
class CQTKShadowManager;
class CQTKWinThemeWrapper;
class CQTKFramePaintManager;
class CQTKRibbonPaintManager;
class CQTKControlGalleryPaintManager;
class CQTKSliderPaintManager;
class CQTKProgressPaintManager;
class CQTKScrollBarPaintManager;
class CQTKStatusBarPaintManager;
class CQTKMessageBarPaintManager;

// Theme ids: the key of the factory. Ids outside this list (10 among them) make the classic look.
enum PaintManagerThemeId
{
    ThemeOffice2000 = 0,
    ThemeOfficeXP = 1,
    ThemeOffice2003 = 2,
    ThemeNativeXP = 3,
    ThemeVisualStudio2005 = 4,
    ThemeResource = 5,
    ThemeRibbon = 6,
    ThemeVisualStudio2008 = 7,
    ThemeVisualStudio6 = 8,
    ThemeVisualStudio2010 = 9,
    ThemeOffice2007System = 11,
    ThemeOffice2013 = 12,
    ThemeVisualStudio2012 = 13,
    ThemeVisualStudio2012Light = 14,
    ThemeVisualStudio2012Dark = 15,
    ThemeVisualStudio2015 = 16,
    ThemeNativeWindows10 = 17,
    ThemeVisualStudio2017 = 18,
    ThemeVisualStudio2019 = 19,
    ThemeVisualStudio2022 = 20,
    ThemeNativeWindows11 = 21,
};

// Kinds of the bar parts drawn by DrawSpecialControl.
enum SpecialControlKind
{
    SpecialExpandButton = 0,
    SpecialPopupExpandButton = 1,
    SpecialHideButton = 2,
    SpecialFloatingExpandButton = 3,
};

// A font of the paint manager that either follows the system (standard) or was set by a caller
// (non-standard) and then survives every metrics refresh.
class CQTKPaintManagerFont : public CFont
{
public:
    CQTKPaintManagerFont() = default;

    // Recreates the handle from the LOGFONT unless the LOGFONT is null or the font holds a
    // caller's handle; TRUE in those skipped cases, else whether the font was created.
    BOOL ApplyDefaultFont(const LOGFONTW* pLogFont);
    // A caller's font: replaces the handle and marks the font non-standard.
    BOOL SetCustomFont(const LOGFONTW* pLogFont);
    // Back to following the system: the next refresh rebuilds the handle.
    void SetStandardFont() { m_bStandardFont = TRUE; }
    BOOL IsStandardFont() const { return m_bStandardFont; }

    BOOL m_bStandardFont = TRUE;
};

// Told when a paint manager it used is destroyed. An observer registers with AddObserver on the
// paint manager it draws with and remembers it; on OnPaintManagerDestroyed for exactly that
// paint manager it calls RemoveObserver and forgets the pointer.
class IQTKPaintManagerEvents
{
public:
    virtual ~IQTKPaintManagerEvents() {}
    virtual void OnPaintManagerDestroyed(CQTKPaintManager* pPaintManager) {}
};

// The four icon options, handed out as one record so that a ribbon theme can set them together.
struct QTKPaintManagerIconOptions
{
    BOOL IconOptionA;
    BOOL FadedDisabledIcons;
    BOOL IconShadowOnHover;
    BOOL ColorizeDisabledIcons;
};

// Marks the current thread as painting with a paint manager. While any guard lives on a thread,
// a theme switch made there keeps the old instance alive (its final release waits until the
// outermost guard ends), so a caller that is still drawing with it never runs in freed memory.
class CQTKPaintManagerPaintGuard
{
public:
    CQTKPaintManagerPaintGuard();
    ~CQTKPaintManagerPaintGuard();
    CQTKPaintManagerPaintGuard(const CQTKPaintManagerPaintGuard&) = delete;
    CQTKPaintManagerPaintGuard& operator=(const CQTKPaintManagerPaintGuard&) = delete;

    static int GetDepth();
};

typedef BOOL(WINAPI* PFNQTKSETLAYEREDWINDOWATTRIBUTES)(HWND, COLORREF, BYTE, DWORD);

class CQTKPaintManager : public CQTKCmdTarget, public CQTKObservable<CQTKPaintManager, IQTKPaintManagerEvents>
{
    DECLARE_DYNAMIC(CQTKPaintManager)
public:
    enum { ColorCount = QTK_COLOR_COUNT };

    CQTKPaintManager();
    ~CQTKPaintManager() override;

    // ---- Theme factory and global instance -------------------------------------------------
    // A new instance for the id (reference count 1, ThemeId = the id).
    static CQTKPaintManager* CreateTheme(int nThemeId);
    // Replaces the global instance by a new one of the id; the new one inherits the count.
    static void SetTheme(int nThemeId);
    // The global instance (made with id 0 when there is none); no reference is added.
    static CQTKPaintManager* GlobalInstance();
    // The global instance with one more reference (made with id 0 when there is none; then its
    // initial count is the caller's reference).
    static CQTKPaintManager* AddRefGlobalInstance();
    // Drops one reference of the global instance; clears the slot when that deleted it.
    static void ReleaseGlobalInstance();
    // Whether the frame hook may use desktop composition; set by CreateTheme.
    static BOOL FrameDwmAllowed();

    // ---- Observers ------------------------------------------------------------------------
    // The observer's back-reference list, when given, is cleaned of this paint manager when the
    // entry is purged.
    void AddObserver(IQTKPaintManagerEvents* pObserver, CQTKObserverBackRefs* pBackRefs = nullptr);
    // Removes the observer, or only flags it while a notification runs.
    void RemoveObserver(IQTKPaintManagerEvents* pObserver);

    // ---- Colours --------------------------------------------------------------------------
    // 0..62: the entry's override when set, else its default; any other value (compared as
    // unsigned, so -1 and every COLORREF) comes back unchanged.
    COLORREF LookupColor(int nIndex) const;
    // The default value of entry pIndexes[k] := pColors[k]; overrides stay.
    void SetColors(int nCount, const int* pIndexes, const COLORREF* pColors);
    CQTKPaintManagerColor& ColorEntry(int nIndex) { return m_colors[nIndex]; }

    // ---- Options --------------------------------------------------------------------------
    BOOL IsFlatCommandBar(CQTKCommandBar* pBar);
    static BOOL IsAmbientValue2Set();
    // The icon-scaling option of the bar's command-bars manager, else the DPI scaler's default.
    static BOOL UseDpiIconScaling(CQTKCommandBar* pBar);
    static BOOL UseDpiIconScalingOfManager(CQTKCommandBars* pCommandBars);
    QTKPaintManagerIconOptions* RibbonOptionRecord() { return &m_iconOptions; }
    int GetThemeId() const { return m_nThemeId; }
    int GetSystemTheme() const;

    // ---- Fonts and metrics ----------------------------------------------------------------
    void SetFontIndirect(LOGFONTW* pLogFont, BOOL bUseStandardFont);
    // Where UpdateFonts reads the system's menu, small-caption and status fonts; tests hand in
    // other metrics.
    typedef void (*NonClientMetricsReader)(NONCLIENTMETRICSW* pMetrics);
    static NonClientMetricsReader s_pfnReadNonClientMetrics;

    // The rules behind the bar and control queries, on plain values:
    // a bar with these style flags and this bar type is drawn flat;
    BOOL IsFlatBarStyle(DWORD dwBarFlags, int nBarType) const;
    // a bar with this text orientation (0 automatic, 1 vertical, 2 horizontal) at this position
    // writes vertically;
    static BOOL IsVerticalBarText(int nBarTextOrientation, int nBarPosition);
    // the text orientation of a control on such a bar (1 vertical, 2 horizontal);
    static int ControlTextOrientationOf(int nBarTextOrientation, int nBarPosition);
    // the font of a control of this type on a bar of this type.
    CFont* ChooseControlFont(int nControlType, int nBarType, BOOL bVertical, BOOL bBold);

    // ---- Colour-indexed primitives --------------------------------------------------------
    void Draw3dRectByIndex(CDC* pDC, const CRect& rc, int nTopLeft, int nBottomRight);
    void RectangleByIndex(CDC* pDC, const CRect& rc, int nBorder, int nFill);
    void RectangleByColor(CDC* pDC, const CRect& rc, COLORREF clrBorder, COLORREF clrFill);
    void LineByIndex(CDC* pDC, int x1, int y1, int x2, int y2, int nIndex);
    void LineByColor(CDC* pDC, int x1, int y1, int x2, int y2, COLORREF clr);
    void Line(CDC* pDC, int x1, int y1, int x2, int y2);
    static void DrawHorizontalLine(CDC* pDC, int x1, int y, int x2, COLORREF clr);
    static void DrawVerticalLine(CDC* pDC, int x, int y1, int y2, COLORREF clr);
    void DrawFrameBand(CDC* pDC, const CRect& rc, int nCount, COLORREF clrOuter, COLORREF clrBand);
    // A one-pixel frame and a fill inset by (cx, cy) from the rectangle; either colour may be
    // absent (-1). Unlike RectangleByColor, an absent frame leaves its ring unpainted.
    static void FrameAndInsetFill(CDC* pDC, const CRect& rc, COLORREF clrFrame, COLORREF clrFill, int cx, int cy);
    // The box of a checked menu item: two one-pixel frames in the border colour two pixels inside
    // the rectangle, then the fill.
    static void CheckMarkBoxByColor(CDC* pDC, CRect rc, COLORREF clrBorder, COLORREF clrFill);
    void GradientFill(CDC* pDC, const CRect& rc, COLORREF clrFrom, COLORREF clrTo, BOOL bHorizontal,
                      const CRect* pClip = nullptr);
    static void TriangleStatic(CDC* pDC, CPoint pt0, CPoint pt1, CPoint pt2, COLORREF clr);
    void RoundRectangle(CDC* pDC, const CRect& rc, COLORREF clrPen, COLORREF clrBrush);
    void AlphaEllipse(CDC* pDC, int left, int top, int right, int bottom, COLORREF clrEdge, COLORREF clrFill);
    static void FillSolidOpaque(CDC* pDC, const CRect& rc, COLORREF clr);
    static void FillCompositeAlpha(CDC* pDC, const CRect& rc);

    // The one place symbols are drawn; tests replace the painter to record codes, boxes and
    // colours (the symbol images themselves are empty in the programs).
    typedef void (*SymbolPainter)(CDC* pDC, int nSymbol, const CRect& rcBox, COLORREF clr);
    static SymbolPainter s_pfnSymbolPainter;
    static void PaintSymbol(CDC* pDC, int nSymbol, const CRect& rcBox, COLORREF clr);
    // The square box of a symbol centred in a rectangle.
    static CRect CenteredSymbolBox(const CRect& rc, int cx, int cy);
    static int DropDownGlyphSymbol(int nBarPosition, BOOL bVertical);

    // The clock of the popup animations; tests replace it to check every frame without waiting.
    struct AnimationClock
    {
        DWORD (*GetTickCount)();
        void (*Sleep)(DWORD);
    };
    static AnimationClock s_animationClock;

    // ---- Text -----------------------------------------------------------------------------
    void DrawCaptionText(CDC* pDC, CQTKControl* pControl, const CString& strCaption, const CString& strPlain,
                         CRect rc, BOOL bVertical, BOOL bCentered);
    void DrawTextComposited(CDC* pDC, const CString& strText, CRect rc, UINT nFormat, BOOL bOnGlass);
    static CString RemoveAmpersands(const CString& strText);
    static void SplitCaptionAtMiddle(const CString& strCaption, CString& strFirst, CString& strSecond);
    CSize DrawTwoLineCaption(CDC* pDC, CQTKControl* pControl, CRect rc, BOOL bDraw, BOOL bVertical,
                             BOOL bDropDown);
    CSize DrawControlCaption(CDC* pDC, CQTKControl* pControl, CRect rc, BOOL bDraw, BOOL bVertical,
                             BOOL bCentered, BOOL bDropDown);

    // ---- Icon sizes -----------------------------------------------------------------------
    CSize DefaultIconSize(BOOL bLarge);
    static CSize ScaleIconToFit(CQTKImageManagerIcon* pIcon, int cx, int cy);
    CSize FitIconSize(CQTKImageManagerIcon* pIcon, int cxRequested, int cyRequested, CQTKCommandBars* pCommandBars,
                      int cxBox, int cyBox, int cxMargin, int cyMargin);
    CSize FitControlIconSize(CQTKImageManagerIcon* pIcon, int cxRequested, int cyRequested, CQTKControl* pControl,
                             int cxBox, int cyBox);

    // ---- Control layout -------------------------------------------------------------------
    CSize DrawControlByType(CDC* pDC, CQTKControl* pControl, BOOL bDraw);
    CSize ControlSizeOverride(CQTKControl* pControl, int cx, int cy, BOOL bVertical);
    CSize ControlIconSize(CQTKControl* pControl);
    int ControlRowHeight();

    // ---- Virtual operations, in slot order ------------------------------------------------
    virtual void SetResourceImages(HMODULE hModule, LPCWSTR lpszIniName);
    virtual CSize DrawControlPopupParent(CDC* pDC, CQTKControl* pControl, BOOL bDraw);
    virtual CSize DrawControlToolBarParent(CDC* pDC, CQTKControl* pControl, BOOL bDraw);
    virtual void DrawSplitButtonFrame(CDC* pDC, CQTKControl* pControl, CRect rc) = 0;
    virtual CSize DrawControlComboBox(CDC* pDC, CQTKControlComboBox* pComboBox, BOOL bDraw);
    virtual COLORREF GetControlEditBackColor(CQTKControl* pControl);
    virtual CSize DrawControlEdit(CDC* pDC, CQTKControlEdit* pEdit, BOOL bDraw);
    virtual CSize DrawListBoxControl(CDC* pDC, CQTKControl* pControl, CRect rc, BOOL bSelected, BOOL bDraw,
                                     CQTKCommandBars* pCommandBars) = 0;
    virtual void FillCommandBarEntry(CDC* pDC, CQTKCommandBar* pBar) = 0;
    virtual void DrawControlEntry(CDC* pDC, CQTKControl* pControl);
    virtual COLORREF GetControlTextColor(CQTKControl* pControl);
    virtual COLORREF GetControlTextColorOverride(CQTKControl* pControl);
    virtual COLORREF GetRectangleTextColor(BOOL bSelected, BOOL bPressed, BOOL bEnabled, BOOL bChecked,
                                           BOOL bPopuped, int nBarType, int nBarPosition) = 0;
    virtual BOOL DrawCustomControlBackground(CDC* pDC, CQTKControl* pControl);
    virtual void DrawRectangle(CDC* pDC, CRect rc, BOOL bSelected, BOOL bPressed, BOOL bEnabled, BOOL bChecked,
                               BOOL bPopuped, int nBarType, int nBarPosition) = 0;
    virtual void DrawPopupRectangle(CDC* pDC, CRect rc, BOOL bEnabled, BOOL bSelected, BOOL bPressed, BOOL bChecked,
                                    int nBarType);
    virtual CSize DrawCommandBarGripper(CDC* pDC, CQTKCommandBar* pBar, BOOL bDraw);
    virtual CSize DrawCommandBarSeparator(CDC* pDC, CQTKCommandBar* pBar, CQTKControl* pControl, BOOL bDraw) = 0;
    virtual void DrawSeparatorBetweenControls(CDC* pDC, CQTKCommandBar* pBar, CQTKControl* pFirst,
                                              CQTKControl* pSecond, BOOL bDraw);
    virtual void AdjustExcludeRect(CRect& rc, CQTKControl* pControl, BOOL bVertical) = 0;
    virtual void FillDockBar(CDC* pDC, CQTKDockBar* pDockBar);
    // rcExclude is left unpainted where a look honours it (the resource look does); empty
    // leaves nothing out.
    virtual void FillWorkspace(CDC* pDC, CRect rc, CRect rcExclude = CRect(0, 0, 0, 0));
    virtual void RefreshMetrics();
    virtual void DrawExpandGlyph(CDC* pDC, CQTKControl* pControl, COLORREF clr, BOOL bHorizontal);
    // A filled triangle in clr. A look may colour it by the control's state instead (the flat
    // looks use the control's glyph colour); without a control clr is used.
    virtual void Triangle(CDC* pDC, CQTKControl* pControl, CPoint pt0, CPoint pt1, CPoint pt2, COLORREF clr);
    void Triangle(CDC* pDC, CPoint pt0, CPoint pt1, CPoint pt2, COLORREF clr)
    {
        Triangle(pDC, nullptr, pt0, pt1, pt2, clr);
    }
    virtual void DrawHiddenGlyph(CDC* pDC, CQTKControl* pControl, COLORREF clr, BOOL bHorizontal);
    virtual CSize DrawSpecialControl(CDC* pDC, int nKind, CQTKControl* pControl, CQTKCommandBar* pBar, BOOL bDraw,
                                     LPVOID lpParam);
    virtual CRect GetCommandBarBorders(CQTKCommandBar* pBar);
    virtual CSize DrawTearOffGripper(CDC* pDC, CRect rc, BOOL bSelected, BOOL bDraw) = 0;
    virtual void DrawPopupResizeGripper(CDC* pDC, CRect rc, int nKind) = 0;
    virtual void DrawImage(CDC* pDC, CPoint pt, CSize sz, CQTKImageManagerIcon* pIcon, BOOL bSelected, BOOL bPressed,
                           BOOL bEnabled, BOOL bChecked, BOOL bPopuped, BOOL bToolBarImage) = 0;
    virtual CSize DrawCommandBarSideGripper(CDC* pDC, CQTKCommandBar* pBar, BOOL bDraw) = 0;
    virtual CRect GetSplitButtonCommandRect(CQTKControl* pControl);
    virtual void SetCommandBarRegion(CQTKCommandBar* pBar);
    virtual CSize DrawControlCheckBoxMark(CDC* pDC, CQTKControl* pControl, CRect rc, BOOL bDraw);
    virtual CSize DrawCheckBoxMark(CDC* pDC, CRect rc, BOOL bDraw, BOOL bSelected, BOOL bPressed, int nChecked,
                                   BOOL bEnabled);
    virtual CSize DrawRadioButtonMark(CDC* pDC, CRect rc, BOOL bDraw, BOOL bSelected, BOOL bPressed, int nChecked,
                                      BOOL bEnabled);
    // Shared by the two marks above: nThemePart is the visual-style part, nFrameKind the classic
    // frame-control kind.
    CSize DrawButtonMark(CDC* pDC, CRect rc, BOOL bDraw, int nThemePart, UINT nFrameKind, BOOL bSelected,
                         BOOL bPressed, int nChecked, BOOL bEnabled);
    virtual void FillPopupIconColumn(CDC* pDC, int x, int y, int cx, int cy, BOOL bExpanded);
    virtual int BaseTheme() = 0;
    virtual BOOL IsExtendedStyle();
    virtual CFont* GetControlFont(CQTKControl* pControl);
    virtual CFont* GetCommandBarFont(CQTKCommandBar* pBar);
    virtual int GetControlTextOrientation(CQTKControl* pControl);
    virtual void UpdateFonts();
    virtual void UpdateColors();
    virtual CSize CalcGripperSize(CQTKCommandBar* pBar);
    virtual void DrawCheckMark(CDC* pDC, CRect rc, BOOL bSelected, COLORREF clr);
    virtual void DrawBulletMark(CDC* pDC, CRect rc, BOOL bSelected, COLORREF clr);
    virtual void DrawComboExpandMark(CDC* pDC, CRect rc, COLORREF clr);
    virtual void DrawControlMDIButton(CDC* pDC, CQTKControl* pControl);
    virtual void DrawDropDownGlyph(CDC* pDC, CQTKControl* pControl, CPoint pt, BOOL bSelected, BOOL bPopuped,
                                   BOOL bEnabled, BOOL bVertical);
    virtual void Animate(CDC* pDestDC, CDC* pSrcDC, CRect rc, int nAnimationType);
    virtual void AnimateExpanding(CQTKPopupBar* pPopupBar, CDC* pDestDC, CDC* pSrcDC, BOOL bExpandDown);
    virtual CSize GetControlCaptionLayout(CDC* pDC, CQTKControl* pControl, CRect rc, BOOL bDraw, BOOL bDropDown,
                                          CSize szA, CSize szB, BOOL bBeside);
    virtual void AdjustRightToLeftCaption(CString& strCaption);
    virtual int GetPopupBarGripperWidth(CQTKCommandBar* pBar);
    virtual CQTKControlGalleryPaintManager* GetGalleryPaintManager();
    virtual CQTKScrollBarPaintManager* GetScrollBarPaintManager();
    virtual CQTKSliderPaintManager* GetSliderPaintManager();
    virtual CQTKProgressPaintManager* GetProgressPaintManager();
    virtual CQTKFramePaintManager* GetFramePaintManager();
    virtual CQTKStatusBarPaintManager* GetStatusBarPaintManager();
    virtual CQTKRibbonPaintManager* GetRibbonPaintManager();
    virtual CQTKMessageBarPaintManager* GetMessageBarPaintManager();
    virtual void DrawKeyboardTip(CDC* pDC, CQTKKeyboardTip* pTip, BOOL bSetRegion);
    virtual int GetSplitDropDownHeight();
    virtual int GetControlHeight();
    virtual int GetPopupRowHeight();
    virtual int GetFontHeight();
    virtual void SetFontHeight(int nFontHeight);
    virtual int GetEditHeight();
    virtual BOOL GetRoundedCornerSize(CSize& sz);
    virtual CSize GetPopupIconColumnSize(CQTKCommandBar* pBar);
    virtual CSize DrawControlText(CDC* pDC, const CString& strText, CRect rc, UINT nFormat, BOOL bDraw,
                                  BOOL bSelected, BOOL bEnabled);

    // ---- Members, in declaration order ----------------------------------------------------
    CQTKPaintManagerColor m_clrEditTextColor;
    CQTKPaintManagerColor m_clrEditTextDisabledColor;
    CQTKPaintManagerColor m_clrEditTextHighlightColor;
    COLORREF m_clrMessageBarTextColor;
    CRect m_rcCommandBarMargins;
    CQTKFramePaintManager* m_pFramePaintManager;
    CQTKStatusBarPaintManager* m_pStatusBarPaintManager;
    CQTKRibbonPaintManager* m_pRibbonPaintManager;
    CQTKControlGalleryPaintManager* m_pGalleryPaintManager;
    CQTKProgressPaintManager* m_pProgressPaintManager;
    CQTKSliderPaintManager* m_pSliderPaintManager;
    CQTKScrollBarPaintManager* m_pScrollBarPaintManager;
    CQTKMessageBarPaintManager* m_pMessageBarPaintManager;
    CQTKPaintManagerColorGradient m_grcDisabledIconGradient;
    CQTKPaintManagerColor m_clrCaptionBackColor;
    CQTKPaintManagerColor m_clrCaptionTextColor;
    BOOL m_bThickCheckMarks;
    BOOL m_bThemeOptionA;
    BOOL m_bThemedStatusBar;
    BOOL m_bThemedCheckBoxes;
    BOOL m_bClearTypeFont;
    BOOL m_bFlatToolBar;
    BOOL m_bFlatMenuBar;
    int m_nPopupTextGap;
    BOOL m_bSunkenCheckedPopupItems;
    BOOL m_bUnmirroredVectorIcons;
    BOOL m_bWideCaptionSpacing;
    BOOL m_bShowPopupIcons;
    BOOL m_bWordWrapCaptions;
    CQTKPaintManagerFont m_fntSmallCaptionFont;
    CQTKPaintManagerFont m_fntIconFont;
    CQTKPaintManagerFont m_fntIconBoldFont;
    CQTKPaintManagerFont m_fntStatusFont;
    int m_nSplitDropDownWidth;
    int m_nSplitDropDownHeight;
    int m_nPopupSplitWidth;
    BOOL m_bAutoIconSize;
    int m_nThemeMetricA;
    PFNQTKSETLAYEREDWINDOWATTRIBUTES m_pfnSetLayeredWindowAttributes;
    CRect m_rcThemeRectA;
    BOOL m_bDefaultFaceUsed;
    CString m_strFontFace;
    int m_nPopupRowHeight;
    BOOL m_bCustomMenuBarFont;
    CFont* m_pMenuBarFont;
    CQTKFont m_fntRegularFont;
    CQTKFont m_fntBoldFont;
    CQTKFont m_fntVerticalFont;
    CQTKFont m_fntVerticalBoldFont;
    int m_nControlHeight;
    int m_nFontHeight;
    BOOL m_bUseStandardFont;
    BOOL m_bEmbossDisabledText;
    CQTKWinThemeWrapper* m_pThemeStatus;
    CQTKWinThemeWrapper* m_pThemeButton;
    int m_nThemeId;
    QTKPaintManagerIconOptions m_iconOptions;
    int m_nAnimationSteps;
    int m_nAnimationDuration;
    int m_nKeyboardCuesOverride;
    CQTKPaintManagerColor m_colors[QTK_COLOR_COUNT];
    int m_nSystemTheme;
    CQTKShadowManager* m_pShadowManager;
};
