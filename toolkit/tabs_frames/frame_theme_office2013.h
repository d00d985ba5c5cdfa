// The frame themes of the flat looks from Office 2013 on: the Office 2013 frame, which reads its
// metrics and colours from "CommandBars.Frame" and has close-button and backstage colour sets of
// its own; the Windows 10 and 11 frames and the Visual Studio 2015 to 2022 frames, which follow an
// accent colour; and the Visual Studio 2012 frames with fixed caption buttons and caption colours.
// All keep the run-time class record of CQTKFrameThemeModernUI.
//
// Ownership: each theme owns its extra parts. The accent-following themes observe the
// application object from construction to destruction.
#pragma once

#include "toolkit/base/accent_color_provider.h"
#include "toolkit/base/application.h"
#include "toolkit/tabs_frames/frame_theme_modern.h"
#include "toolkit/themes/vs2012_theme.h"

class CQTKRibbonPaintManager;

// What the frame themes ask of the ribbon library, which sits above this one: reloading a ribbon
// theme's parts after an accent change (the backstage question is the frame paint manager's).
// Until the ribbon library registers its answer, nothing is reloaded.
typedef void (*QTKRibbonThemePartsReload)(CQTKRibbonPaintManager* pRibbonPaintManager, BOOL bForce);
void QTKSetRibbonThemePartsReload(QTKRibbonThemePartsReload pfnReload);
void QTKReloadRibbonThemeParts(CQTKRibbonPaintManager* pRibbonPaintManager, BOOL bForce);

class CQTKFrameThemeOffice2013 : public CQTKFrameThemeModernUI
{
public:
    // Clears the toolkit-wide permission to draw frames with desktop composition.
    explicit CQTKFrameThemeOffice2013(CQTKPaintManager* pPaintManager);
    ~CQTKFrameThemeOffice2013() override;

    CRect GetFrameBorders(CQTKCommandBarsFrameHook* pHook) override;
    void DrawCaptionButtonEx(CDC* pDC, CRect rc, UINT nId, BOOL bSelected, BOOL bPressed, BOOL bActive,
                             CQTKRibbonBar* pRibbonBar) override;
    void RefreshMetrics() override;
    void DrawCaptionBackground(CDC* pDC, CRect rc, CWnd* pFrame, BOOL bActive) override;
    CQTKFrameShadow* CreateFrameShadow(CWnd* pFrame) override;
    LPCWSTR GetStyleResourceName() override;

    // The set a caption button of the command takes in the state; backstage looks apply only
    // when the bar given is in backstage mode.
    const CQTKColorSetCaptionButton& CaptionButtonColors(UINT nId, BOOL bSelected, BOOL bPressed, BOOL bActive,
                                                         CQTKRibbonBar* pRibbonBar) const;

    CQTKPaintManagerColor m_clrCaptionBorder;
    CQTKColorSetCaptionButton m_csCloseActive;
    CQTKColorSetCaptionButton m_csCloseInactive;
    CQTKColorSetCaptionButton m_csCloseHot;
    CQTKColorSetCaptionButton m_csClosePressed;
    CQTKColorSetCaptionButton m_csBackstageCloseActive;
    CQTKColorSetCaptionButton m_csBackstageCloseInactive;
    CQTKColorSetCaptionButton m_csBackstageCaptionInactive;
    CQTKColorSetCaptionButton m_csBackstageCaptionActive;
    CQTKColorSetCaptionButton m_csBackstageCaptionHot;
    CQTKColorSetCaptionButton m_csBackstageCaptionPressed;

protected:
    // The Office 2013 refresh with the given parts reload, then the caption-button sets.
    void RefreshOffice2013Metrics();
    // Renders the part of the command in the set.
    void RenderButton(CDC* pDC, const CRect& rc, CQTKModernUIFrameCaptionButton* pPart,
                      const CQTKColorSetCaptionButton& colors);
};

// Shared by the Windows 10 and 11 frames: the accent provider, the restore parts by state, the
// "Theme.Colors.Frame" brushes and the shadow colours.
class CQTKFrameThemeNativeWindows10 : public CQTKFrameThemeOffice2013,
                                      public IQTKApplicationEvents,
                                      public IQTKPaintManagerCustomAccentColorProvider
{
public:
    explicit CQTKFrameThemeNativeWindows10(CQTKPaintManager* pPaintManager);
    ~CQTKFrameThemeNativeWindows10() override;

    void DrawCaptionButtonEx(CDC* pDC, CRect rc, UINT nId, BOOL bSelected, BOOL bPressed, BOOL bActive,
                             CQTKRibbonBar* pRibbonBar) override;
    void RefreshMetrics() override;
    CQTKFrameShadow* CreateFrameShadow(CWnd* pFrame) override;
    void OnFrameActivate(BOOL bActive, CWnd* pFrame, CQTKFrameShadow* pShadow) override;
    void LoadFrameParts(ZipArchiveHandle* pZip, CQTKMarkupContext* pContext) override;

    // Accent colour provider: always -1, so the restore brush follows the accent.
    COLORREF GetCustomColor(int nColorIndex) override;
    void SetCustomAccentColor(COLORREF clrAccent) override;
    COLORREF GetCustomAccentColor() override;
    // Index 0 (the accent) reloads the ribbon and frame parts and refreshes the owner's metrics.
    void OnAmbientValueChanged(CQTKApplication* pApp, int nIndex) override;

    // The restore part of the state.
    CQTKModernUIFrameCaptionButton* RestorePart(BOOL bSelected, BOOL bPressed, BOOL bActive) const;

    COLORREF m_clrActiveShadow;
    COLORREF m_clrInactiveShadow;
    CQTKModernUIFrameCaptionButton* m_pRestoreActive;
    CQTKModernUIFrameCaptionButton* m_pRestoreInactive;
    CQTKModernUIFrameCaptionButton* m_pRestorePressed;
    CQTKModernUIFrameCaptionButton* m_pRestoreHot;

protected:
    // Adds the "Theme" > "Colors" > "Frame" brushes under the context's extension root.
    void AddFrameBrushes(CQTKMarkupContext* pContext);
    void ReadShadowColors();
    // What an accent change reloads before the owner's refresh.
    virtual void OnAccentChanged();
};

class CQTKFrameThemeNativeWindows11 : public CQTKFrameThemeNativeWindows10
{
public:
    explicit CQTKFrameThemeNativeWindows11(CQTKPaintManager* pPaintManager);

    HRGN GetFrameRegion(CQTKCommandBarsFrameHook* pHook, int cx, int cy) override;
    void DrawFrame(CDC* pDC, CQTKCommandBarsFrameHook* pHook) override;
    void DrawCaptionButtonEx(CDC* pDC, CRect rc, UINT nId, BOOL bSelected, BOOL bPressed, BOOL bActive,
                             CQTKRibbonBar* pRibbonBar) override;
    COLORREF GetCaptionTextColor(BOOL bActive) override;
    void RefreshMetrics() override;
    CQTKFrameShadow* CreateFrameShadow(CWnd* pFrame) override;
    // Index 0: the effective active caption background; others -1.
    COLORREF GetCustomColor(int nColorIndex) override;

    // Accent sets from the application's accent (also run on an accent change).
    void ApplyAccentColors();
    // While the application's ambient value 2 is set.
    BOOL IsAccentMode() const;

    COLORREF m_clrActiveCaptionBorder;
    COLORREF m_clrInactiveCaptionBorder;
    CQTKColorSetCaptionButton m_csCloseActiveAccent;
    CQTKColorSetCaptionButton m_csCloseHotAccent;
    CQTKColorSetCaptionButton m_csClosePressedAccent;
    CQTKColorSetCaptionButton m_csCaptionActiveAccent;
    CQTKColorSetCaptionButton m_csCaptionHotAccent;
    CQTKColorSetCaptionButton m_csCaptionPressedAccent;
    COLORREF m_clrAccentText;
    CSize m_szCorner;

protected:
    void OnAccentChanged() override;
};

// Visual Studio 2015 and later: the accent comes from the application's ambient value 1 until a
// colour is set explicitly.
class CQTKFrameThemeVisualStudio2015 : public CQTKFrameThemeOffice2013,
                                       public IQTKApplicationEvents,
                                       public IQTKPaintManagerCustomAccentColorProvider
{
public:
    // nMdiTopShrink: how much a maximised MDI child's top border loses (4 or 9, scaled).
    explicit CQTKFrameThemeVisualStudio2015(CQTKPaintManager* pPaintManager, int nMdiTopShrink = 4);
    ~CQTKFrameThemeVisualStudio2015() override;

    CRect GetFrameBorders(CQTKCommandBarsFrameHook* pHook) override;
    void DrawCaptionButtonEx(CDC* pDC, CRect rc, UINT nId, BOOL bSelected, BOOL bPressed, BOOL bActive,
                             CQTKRibbonBar* pRibbonBar) override;
    void RefreshMetrics() override;
    CQTKFrameShadow* CreateFrameShadow(CWnd* pFrame) override;
    void OnFrameActivate(BOOL bActive, CWnd* pFrame, CQTKFrameShadow* pShadow) override;

    COLORREF GetCustomColor(int nColorIndex) override;
    // A colour stops following ambient value 1; -1 follows it again from the next refresh.
    void SetCustomAccentColor(COLORREF clrAccent) override;
    COLORREF GetCustomAccentColor() override;
    void OnAmbientValueChanged(CQTKApplication* pApp, int nIndex) override;

    void ApplyAmbientAccent();

    int m_bFollowAmbientAccent;
    COLORREF m_clrActiveShadow;
    COLORREF m_clrInactiveShadow;

private:
    int m_nMdiTopShrink;
};

class CQTKFrameThemeVisualStudio2017 : public CQTKFrameThemeVisualStudio2015
{
public:
    explicit CQTKFrameThemeVisualStudio2017(CQTKPaintManager* pPaintManager)
        : CQTKFrameThemeVisualStudio2015(pPaintManager, 4)
    {
    }
};

class CQTKFrameThemeVisualStudio2019 : public CQTKFrameThemeVisualStudio2015
{
public:
    explicit CQTKFrameThemeVisualStudio2019(CQTKPaintManager* pPaintManager)
        : CQTKFrameThemeVisualStudio2015(pPaintManager, 9)
    {
    }
};

class CQTKFrameThemeVisualStudio2022 : public CQTKFrameThemeVisualStudio2015
{
public:
    explicit CQTKFrameThemeVisualStudio2022(CQTKPaintManager* pPaintManager)
        : CQTKFrameThemeVisualStudio2015(pPaintManager, 9)
    {
    }
};

// The Visual Studio 2012 frames: the look loads their parts from "QTK_IDR_VS2012_STYLE" itself and
// then asks for the caption colours.
class CQTKFrameThemeVisualStudio2012 : public CQTKFrameThemeModernUI, public IQTKFrameStyleArchiveLoader
{
public:
    CQTKFrameThemeVisualStudio2012(CQTKPaintManager* pPaintManager, COLORREF clrCaption);

    CRect GetFrameBorders(CQTKCommandBarsFrameHook* pHook) override;
    CSize GetCaptionButtonSize(UINT nSysCommand, CWnd* pFrame) override;
    CSize GetDefaultCaptionButtonSize(UINT nUnused) override;
    CQTKFrameShadow* CreateFrameShadow(CWnd* pFrame) override;
    void OnFrameActivate(BOOL bActive, CWnd* pFrame, CQTKFrameShadow* pShadow) override;
    LPCWSTR GetStyleResourceName() override;
    void LoadFrameParts(ZipArchiveHandle* pZip, CQTKMarkupContext* pContext) override;
    // "CaptionColor" of "Frame.Active" and "Frame.Inactive" become the caption backgrounds.
    void LoadCaptionColors(CQTKResourceImages* pImages) override;
};

class CQTKFrameThemeVisualStudio2012Dark : public CQTKFrameThemeVisualStudio2012
{
public:
    explicit CQTKFrameThemeVisualStudio2012Dark(CQTKPaintManager* pPaintManager)
        : CQTKFrameThemeVisualStudio2012(pPaintManager, RGB(45, 45, 48))
    {
    }
};

class CQTKFrameThemeVisualStudio2012Light : public CQTKFrameThemeVisualStudio2012
{
public:
    explicit CQTKFrameThemeVisualStudio2012Light(CQTKPaintManager* pPaintManager)
        : CQTKFrameThemeVisualStudio2012(pPaintManager, RGB(239, 239, 242))
    {
    }
};
