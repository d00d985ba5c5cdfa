// The status-bar paint family: the bar background, each pane (frame, background, button face,
// icon, text or markup, switch buttons), separators and the size gripper, and the pane text colour.
//
// The status-bar window and its panes are not part of the toolkit: CQTKStatusBar is the class
// record such a window derives from, and holds only the data the family reads (panes are owned by
// the status bar that holds them; images and markup elements are not owned).
// A member is owned by the paint manager or theme that created it; the paint manager pointer it
// keeps is not owned and outlives it.
#pragma once

#include <windows.h>

#include <vector>

#include "platform/cstring.h"
#include "platform/gdi.h"
#include "platform/geometry.h"
#include "platform/object.h"
#include "platform/window.h"
#include "toolkit/base/application.h"
#include "toolkit/base/color_manager.h"

class CQTKPaintManager;
class CQTKCommandBars;
class CQTKImageManagerIcon;
class CQTKMarkupUIElement;

// Pane style flags, as the SBPS_ values.
const UINT QTK_SBPS_NOBORDERS = 0x0100;
const UINT QTK_SBPS_POPOUT = 0x0200;
const UINT QTK_SBPS_DISABLED = 0x04000000;

struct QTKStatusBarSwitch
{
    UINT id;
    int width;
    BOOL checked, hot, pressed, enabled;
};

// What the family reads of one pane.
class CQTKStatusBarPane
{
public:
    CRect rect = CRect(0, 0, 0, 0);
    UINT style = 0;
    BOOL hidden = FALSE;
    BOOL button = FALSE;
    BOOL pressed = FALSE;
    COLORREF backgroundColor = COLORREF(-1);
    COLORREF textColor = COLORREF(-1);
    COLORREF disabledTextColor = COLORREF(-1);
    CString text;
    HFONT font = nullptr;
    CQTKImageManagerIcon* image = nullptr;
    CQTKMarkupUIElement* markup = nullptr;
    CRect margins = CRect(0, 0, 0, 0);
    int alignment = 0;  // 0 left, 1 centre, 2 right
    std::vector<QTKStatusBarSwitch> switches;
    BOOL darkBackground = FALSE;
};

class CQTKStatusBar : public CWnd
{
    DECLARE_DYNAMIC(CQTKStatusBar)
public:
    // The pane at an index, null outside the range.
    CQTKStatusBarPane* PaneAt(int nIndex) const;
    int GetPaneCount() const { return static_cast<int>(m_panes.size()); }
    // The client rectangle of the window, or the one set by hand when there is no window.
    CRect GetStatusBarClientRect() const;

    std::vector<CQTKStatusBarPane*> m_panes;  // not owned
    CQTKStatusBarPane* m_pHotPane = nullptr;
    BOOL m_bDrawDisabledText = FALSE;
    CQTKCommandBars* m_pCommandBars = nullptr;
    CRect m_rcClient = CRect(0, 0, 0, 0);
};

// TRUE when the pane's hidden flag is clear.
BOOL StatusBarPaneIsShown(const CQTKStatusBarPane* pPane);

class CQTKStatusBarPaintManager : public CObject
{
    DECLARE_DYNAMIC(CQTKStatusBarPaintManager)
public:
    explicit CQTKStatusBarPaintManager(CQTKPaintManager* pPaintManager);
    void Serialize(CArchive&) override {}

    virtual void FillStatusBar(CDC* pDC, CQTKStatusBar* pStatusBar);
    virtual void DrawPaneEntry(CDC* pDC, CRect rc, CQTKStatusBarPane* pPane, CQTKStatusBar* pStatusBar);
    virtual BOOL DrawButtonPaneBackground(CDC* pDC, CRect rc, CQTKStatusBarPane* pPane, CQTKStatusBar* pStatusBar);
    virtual int DrawPaneSwitches(CDC* pDC, CRect rc, CQTKStatusBarPane* pPane, CQTKStatusBar* pStatusBar);
    virtual void DrawPaneBorder(CDC* pDC, CRect rc, CQTKStatusBarPane* pPane, BOOL bNextToGripper);
    virtual void DrawPaneSeparator(CDC* pDC, CRect rc, CQTKStatusBarPane* pPane);
    virtual void DrawGripper(CDC* pDC, CRect rc);
    virtual void RefreshMetrics();
    virtual COLORREF GetPaneTextColor(CQTKStatusBarPane* pPane, CQTKStatusBar* pStatusBar);

    // The paint manager's ThemedStatusBar option with an open "STATUS" style in use.
    BOOL IsThemed() const;

    CQTKPaintManager* m_pPaintManager;
    CQTKPaintManagerColor m_clrBackground;
    CQTKPaintManagerColor m_clrText;
    CQTKPaintManagerColor m_clrGrayText;
    CQTKPaintManagerColor m_clrGripperLite;
    CQTKPaintManagerColor m_clrGripperDark;

protected:
    // The switch's image size and drawing shared by the members.
    void DrawSwitchImage(CDC* pDC, const CRect& rc, const QTKStatusBarSwitch& sw, BOOL bPaneEnabled,
                         CQTKStatusBar* pStatusBar);
    // Ten dots in two passes (dark, then light one pixel right and down) in the bottom-right corner.
    void DrawDottedGripper(CDC* pDC, const CRect& rc);
};

class CQTKStatusBarThemeOfficeXP : public CQTKStatusBarPaintManager
{
    DECLARE_DYNAMIC(CQTKStatusBarThemeOfficeXP)
public:
    explicit CQTKStatusBarThemeOfficeXP(CQTKPaintManager* pPaintManager);
    void DrawPaneBorder(CDC* pDC, CRect rc, CQTKStatusBarPane* pPane, BOOL bNextToGripper) override;
    void DrawPaneSeparator(CDC* pDC, CRect rc, CQTKStatusBarPane* pPane) override;
};

class CQTKStatusBarThemeOffice2003 : public CQTKStatusBarPaintManager
{
    DECLARE_DYNAMIC(CQTKStatusBarThemeOffice2003)
public:
    explicit CQTKStatusBarThemeOffice2003(CQTKPaintManager* pPaintManager);
    void DrawPaneBorder(CDC* pDC, CRect rc, CQTKStatusBarPane* pPane, BOOL bNextToGripper) override;
    void DrawGripper(CDC* pDC, CRect rc) override;
    void RefreshMetrics() override;
};

class CQTKStatusBarThemeResource : public CQTKStatusBarPaintManager
{
    DECLARE_DYNAMIC(CQTKStatusBarThemeResource)
public:
    explicit CQTKStatusBarThemeResource(CQTKPaintManager* pPaintManager);
    void FillStatusBar(CDC* pDC, CQTKStatusBar* pStatusBar) override;
    void DrawPaneBorder(CDC* pDC, CRect rc, CQTKStatusBarPane* pPane, BOOL bNextToGripper) override;
    void DrawGripper(CDC* pDC, CRect rc) override;
    void RefreshMetrics() override;
};

class CQTKStatusBarThemeOffice2013 : public CQTKStatusBarPaintManager
{
    DECLARE_DYNAMIC(CQTKStatusBarThemeOffice2013)
public:
    enum Button { ButtonBack, ButtonBackChecked, ButtonBackPushed, ButtonBackHighlight, ButtonTextChecked,
                  ButtonTextPushed, ButtonTextHighlight, ButtonCount };
    explicit CQTKStatusBarThemeOffice2013(CQTKPaintManager* pPaintManager);
    void FillStatusBar(CDC* pDC, CQTKStatusBar* pStatusBar) override;
    BOOL DrawButtonPaneBackground(CDC* pDC, CRect rc, CQTKStatusBarPane* pPane, CQTKStatusBar* pStatusBar) override;
    int DrawPaneSwitches(CDC* pDC, CRect rc, CQTKStatusBarPane* pPane, CQTKStatusBar* pStatusBar) override;
    void DrawPaneBorder(CDC*, CRect, CQTKStatusBarPane*, BOOL) override {}
    void DrawPaneSeparator(CDC*, CRect, CQTKStatusBarPane*) override {}
    void DrawGripper(CDC*, CRect) override {}
    void RefreshMetrics() override;
    COLORREF GetPaneTextColor(CQTKStatusBarPane* pPane, CQTKStatusBar* pStatusBar) override;

    CQTKPaintManagerColor m_clrButton[ButtonCount];
};

class CQTKStatusBarThemeNativeWindows10 : public CQTKStatusBarThemeOffice2013
{
    DECLARE_DYNAMIC(CQTKStatusBarThemeNativeWindows10)
public:
    explicit CQTKStatusBarThemeNativeWindows10(CQTKPaintManager* pPaintManager);
    void DrawGripper(CDC* pDC, CRect rc) override;
    void RefreshMetrics() override;
    // An accent colour over the style's colours; -1 gives the style's colours back.
    virtual void SetBackgroundColor(COLORREF clr);
    // The colour every part shares, or -1 when they differ.
    virtual COLORREF GetUniformColor();
};

class CQTKStatusBarThemeNativeWindows11 : public CQTKStatusBarThemeNativeWindows10
{
    DECLARE_DYNAMIC(CQTKStatusBarThemeNativeWindows11)
public:
    explicit CQTKStatusBarThemeNativeWindows11(CQTKPaintManager* pPaintManager)
        : CQTKStatusBarThemeNativeWindows10(pPaintManager) {}
};

// Follows the application's ambient value 1 as its colour until a colour is set by hand.
class CQTKStatusBarThemeVisualStudio2015 : public CQTKStatusBarThemeNativeWindows10, public IQTKApplicationEvents
{
    DECLARE_DYNAMIC(CQTKStatusBarThemeVisualStudio2015)
public:
    explicit CQTKStatusBarThemeVisualStudio2015(CQTKPaintManager* pPaintManager);
    ~CQTKStatusBarThemeVisualStudio2015() override;
    void RefreshMetrics() override;
    void SetBackgroundColor(COLORREF clr) override;
    void OnAmbientValueChanged(CQTKApplication* app, int index) override;

    BOOL m_bFollowAmbient;

private:
    void ApplyAmbient();
};

#define QTK_STATUSBAR_VS_MEMBER(name)                                                               \
    class name : public CQTKStatusBarThemeVisualStudio2015                                          \
    {                                                                                               \
        DECLARE_DYNAMIC(name)                                                                       \
    public:                                                                                         \
        explicit name(CQTKPaintManager* pPaintManager) : CQTKStatusBarThemeVisualStudio2015(pPaintManager) {} \
    };
QTK_STATUSBAR_VS_MEMBER(CQTKStatusBarThemeVisualStudio2017)
QTK_STATUSBAR_VS_MEMBER(CQTKStatusBarThemeVisualStudio2019)
QTK_STATUSBAR_VS_MEMBER(CQTKStatusBarThemeVisualStudio2022)
#undef QTK_STATUSBAR_VS_MEMBER

class CQTKStatusBarThemeVisualStudio2010 : public CQTKStatusBarPaintManager
{
    DECLARE_DYNAMIC(CQTKStatusBarThemeVisualStudio2010)
public:
    explicit CQTKStatusBarThemeVisualStudio2010(CQTKPaintManager* pPaintManager);
    void FillStatusBar(CDC* pDC, CQTKStatusBar* pStatusBar) override;
    void DrawGripper(CDC* pDC, CRect rc) override;
    void RefreshMetrics() override;
};

class CQTKStatusBarThemeVisualStudio2012 : public CQTKStatusBarPaintManager
{
    DECLARE_DYNAMIC(CQTKStatusBarThemeVisualStudio2012)
public:
    explicit CQTKStatusBarThemeVisualStudio2012(CQTKPaintManager* pPaintManager);
    void FillStatusBar(CDC* pDC, CQTKStatusBar* pStatusBar) override;
    void DrawPaneBorder(CDC*, CRect, CQTKStatusBarPane*, BOOL) override {}
    void DrawGripper(CDC* pDC, CRect rc) override;
    void RefreshMetrics() override;
};
