/*
 * Builds a command-bar paint manager whose colours, gradients, workspace picture and sub-painters
 * come from a style held in the shared resource images, read by section and key. The constructor
 * replaces the base sub-painters with resource ones, and SetResourceImages loads a style and then
 * calls RefreshMetrics. RefreshMetrics first runs the base refresh and, only while a style is
 * loaded, overwrites its colours from the style, keeping derived values where a popup would
 * otherwise paint an unset colour. Frame and ribbon painters are created on first request by class
 * name, and FillWorkspace paints the client area from a picture and two gradients.
 */
#include "toolkit/themes/resource_theme.h"

#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/draw_helpers.h"
#include "toolkit/base/shadow_manager.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/ribbon/ribbon_paint_manager.h"
#include "toolkit/tabs_frames/frame_paint_manager.h"
#include "toolkit/themes/frame_ribbon_factory.h"
#include "toolkit/themes/gallery_paint_manager.h"
#include "toolkit/themes/message_bar_paint_manager.h"
#include "toolkit/themes/progress_paint_manager.h"
#include "toolkit/themes/scrollbar_paint_manager.h"
#include "toolkit/themes/slider_paint_manager.h"
#include "toolkit/themes/status_bar_paint_manager.h"

IMPLEMENT_DYNAMIC(CQTKResourceTheme, CQTKCommandBarsOffice2003Theme)

namespace
{
// The default passed to every style lookup, so a missing key comes back as this value.
const COLORREF kNone = COLORREF(-1);
// The entries of the colour table a popup paints whenever it shows: its border, the separators
// between its items and the fill of its label rows.
const int kPopupBorder = 43;

bool PaintedInEveryPopup(int nIndex)
{
    return nIndex == kPopupBorder || nIndex == 39 || nIndex == 56;
}

// A table entry the style sets; the entry's standard value, so an application's colour stays.
struct TableKey
{
    // Position in m_colors that the row's colour is written to.
    int index;
    LPCWSTR section, key;
};

// Entries 39 and 56, used by PaintedInEveryPopup, are the separator and label rows here. Each
// index occurs once, and entry 52 is set after the loop rather than from this table.
const TableKey kTableKeys[] = {
    {43, L"Toolbar", L"MenuPopupBorder"},
    {38, L"Toolbar", L"ToolbarGripper"},
    {54, L"Window", L"WindowFrame"},
    {61, L"Toolbar", L"FloatingBarBorder"},
    {12, L"Workspace", L"AppWorkspace"},
    {51, L"Window", L"ButtonFace"},
    {30, L"Toolbar", L"ToolbarFace"},
    {39, L"Toolbar", L"ToolbarSeparator"},
    {40, L"Toolbar", L"ControlDisabledIcon"},
    {31, L"Window", L"HighlightSelected"},
    {32, L"Window", L"HighlightSelectedBorder"},
    {33, L"Window", L"HighlightPressed"},
    {50, L"Window", L"HighlightPressedBorder"},
    {36, L"Window", L"HighlightChecked"},
    {37, L"Window", L"HighlightCheckedBorder"},
    {56, L"Toolbar", L"ControlLabel"},
    {53, L"Toolbar", L"ControlEditBorder"},
};
}  // namespace

CQTKResourceTheme::CQTKResourceTheme()
    : m_pResourceImages(nullptr),
      m_clrMenuBarText(0),
      m_clrStatusBarShadow(0),
      m_clrWorkspaceTop(0),
      m_clrWorkspaceMiddle(0),
      m_clrWorkspaceBottom(0),
      m_nMessageBarHeight(0),
      m_szMessageBarDefaultButton(0, 0),
      m_clrMessageBarFrame(0),
      m_clrMessageBarFace(0)
{
    // Popup shadows always, and the shadows of the controls a popup opens from.
    if (m_pShadowManager)
        m_pShadowManager->m_dwFlags = CQTKShadowManager::FlagForceAndLight | CQTKShadowManager::FlagExclude;
    // The fixed blue, olive and silver tables of the gradient look never apply: the style decides.
    m_nSystemTheme = 0;
    m_bThemedStatusBar = TRUE;
    m_bWideCaptionSpacing = TRUE;

    // Each sub-painter the base built is deleted before its resource replacement is stored; all
    // but the scroll bar one take this manager as owner.
    delete m_pGalleryPaintManager;
    m_pGalleryPaintManager = new CQTKControlGalleryResourceTheme(this);
    delete m_pSliderPaintManager;
    m_pSliderPaintManager = new CQTKSliderResourceTheme(this);
    delete m_pProgressPaintManager;
    m_pProgressPaintManager = new CQTKProgressResourceTheme(this);
    delete m_pScrollBarPaintManager;
    m_pScrollBarPaintManager = new CQTKScrollBarThemeResource();
    delete m_pStatusBarPaintManager;
    m_pStatusBarPaintManager = new CQTKStatusBarThemeResource(this);
    delete m_pMessageBarPaintManager;
    m_pMessageBarPaintManager = new CQTKMessageBarThemeResource(this);

    // The shared resource images; the destructor empties their images.
    m_pResourceImages = ResourceImagesInstance();
}

CQTKResourceTheme::~CQTKResourceTheme()
{
    if (m_pResourceImages)
        m_pResourceImages->RemoveAllImages();
}

int CQTKResourceTheme::BaseTheme()
{
    return 5;
}

BOOL CQTKResourceTheme::IsExtendedStyle()
{
    return TRUE;
}

BOOL CQTKResourceTheme::IsStyleLoaded() const
{
    // A style counts as loaded once the images carry a non-empty ini name; RefreshMetrics and
    // FillWorkspace do nothing more until then.
    return m_pResourceImages && !m_pResourceImages->GetIniName().IsEmpty();
}

CQTKResourceImage* CQTKResourceTheme::LoadImage(LPCWSTR lpszName)
{
    return m_pResourceImages ? m_pResourceImages->FindOrLoadImage(lpszName) : nullptr;
}

void CQTKResourceTheme::SetResourceImages(HMODULE hModule, LPCWSTR lpszIniName)
{
    if (m_pResourceImages)
        m_pResourceImages->SetHandle(hModule, lpszIniName, FALSE);
    // The refresh runs even without images, so the base metrics are always brought up to date.
    RefreshMetrics();
}

CQTKFramePaintManager* CQTKResourceTheme::GetFramePaintManager()
{
    // Created on first request; when creation fails, the pointer stays null and the next call
    // tries again.
    if (!m_pFramePaintManager) {
        m_pFramePaintManager = QTKCreateFramePaintManager("CQTKRibbonOffice2007FrameTheme", this);
        if (m_pFramePaintManager)
            m_pFramePaintManager->RefreshMetrics();
    }
    return m_pFramePaintManager;
}

CQTKRibbonPaintManager* CQTKResourceTheme::GetRibbonPaintManager()
{
    if (!m_pRibbonPaintManager) {
        m_pRibbonPaintManager = QTKCreateRibbonPaintManager("CQTKRibbonThemeResource", this);
        if (m_pRibbonPaintManager)
            m_pRibbonPaintManager->RefreshMetrics();
    }
    return m_pRibbonPaintManager;
}

COLORREF CQTKResourceTheme::GetRectangleTextColor(BOOL bSelected, BOOL bPressed, BOOL bEnabled, BOOL bChecked,
                                                  BOOL bPopuped, int nBarType, int nBarPosition)
{
    // Only an enabled bar of type 0 in no highlight state uses the style's menu bar text colour,
    // which is 0 until a style has been read.
    if (nBarType == 0 && bEnabled && !bSelected && !bPressed && !bChecked && !bPopuped)
        return m_clrMenuBarText;
    return CQTKCommandBarsOffice2003Theme::GetRectangleTextColor(bSelected, bPressed, bEnabled, bChecked, bPopuped,
                                                                 nBarType, nBarPosition);
}

void CQTKResourceTheme::RefreshMetrics()
{
    // The base refresh runs first so that the derived colours the lambdas below keep already
    // exist.
    CQTKCommandBarsOffice2003Theme::RefreshMetrics();
    if (!IsStyleLoaded())
        return;
    CQTKResourceImages* style = m_pResourceImages;
    auto colour = [style](LPCWSTR section, LPCWSTR key) { return style->GetColor(section, key, kNone); };
    auto gradient = [&colour](CQTKPaintManagerColorGradient& grc, LPCWSTR section, LPCWSTR light, LPCWSTR dark,
                              float factor) { grc.SetBaseColors(colour(section, light), colour(section, dark), factor); };
    // A popup's border, separators, label rows, icon columns and tear-off strip are painted in
    // every state: where the style names no colour for them they keep the colour the gradient look
    // derived, since an unset colour paints black there. State highlights differ: an unset one is
    // left out of the drawing.
    auto kept = [&colour](LPCWSTR section, LPCWSTR key, COLORREF derived) {
        const COLORREF value = colour(section, key);
        return value != kNone ? value : derived;
    };
    // Each end falls back to its own standard value, and the factor is always 0.5.
    auto keptGradient = [&kept](CQTKPaintManagerColorGradient& grc, LPCWSTR section, LPCWSTR light, LPCWSTR dark) {
        grc.SetBaseColors(kept(section, light, grc.clrLight.m_clrStandardValue),
                          kept(section, dark, grc.clrDark.m_clrStandardValue), 0.5f);
    };

    m_clrStatusBarShadow = colour(L"StatusBar", L"StatusBarShadow");
    gradient(m_grcStatusBarTop, L"StatusBar", L"StatusBarFaceTopLight", L"StatusBarFaceTopDark", 0.5f);
    gradient(m_grcStatusBarBottom, L"StatusBar", L"StatusBarFaceBottomLight", L"StatusBarFaceBottomDark", 0.5f);
    m_grcDockBar.SetBaseColor(colour(L"Toolbar", L"DockBarFace"));
    gradient(m_grcToolbarFace, L"Toolbar", L"ToolbarFaceLight", L"ToolbarFaceDark", 0.75f);
    m_clrToolbarShadow.SetStandardValue(colour(L"Toolbar", L"ToolbarFaceShadow"));
    gradient(m_grcExpandButton, L"Toolbar", L"ControlToolbarExpandLight", L"ControlToolbarExpandDark", 0.75f);
    gradient(m_grcPopuped, L"Toolbar", L"ControlHighlightPopupedLight", L"ControlHighlightPopupedDark", 0.5f);
    keptGradient(m_grcIconColumn, L"Toolbar", L"MenuPopupGripperLight", L"MenuPopupGripperDark");
    keptGradient(m_grcExpandedIconColumn, L"Toolbar", L"MenuPopupExpandedGripperLight",
                 L"MenuPopupExpandedGripperDark");
    // The bubble copies both values of each colour, so an application's colour follows too.
    m_grcBubble = m_grcPopuped;
    // The shadow colour is set to 0 again after the base refresh.
    if (m_pShadowManager)
        m_pShadowManager->m_clrShadow = 0;
    m_clrTearOff.SetStandardValue(kept(L"Toolbar", L"MenuPopupTearOffGripper", m_clrTearOff.m_clrStandardValue));
    m_clrMenuBarText = colour(L"Toolbar", L"MenuBarText");
    // These entries take fixed colours whatever the style says.
    m_colors[41].SetStandardValue(RGB(246, 246, 246));
    for (int index : {44, 45, 46, 47})
        m_colors[index].SetStandardValue(RGB(0, 0, 0));
    for (int index : {35, 58, 60})
        m_colors[index].SetStandardValue(RGB(141, 141, 141));
    m_clrCaptionBackColor.SetStandardValue(colour(L"Toolbar", L"FloatingBarGripper"));
    m_clrCaptionTextColor.SetStandardValue(colour(L"Toolbar", L"FloatingBarGripperText"));
    // Entries painted in every popup keep the value the base refresh derived when the style lacks
    // the key; every other entry takes the lookup result as it is.
    for (const TableKey& row : kTableKeys)
        m_colors[row.index].SetStandardValue(PaintedInEveryPopup(row.index)
                                                  ? kept(row.section, row.key, m_colors[row.index].m_clrStandardValue)
                                                  : colour(row.section, row.key));
    // Follows the effective toolbar shadow, which includes an application's override, so it must
    // come after that shadow is read above.
    m_colors[52].SetStandardValue(m_clrToolbarShadow.GetEffective());
    m_clrWorkspaceTop = colour(L"Workspace", L"WorkspaceClientTop");
    m_clrWorkspaceMiddle = colour(L"Workspace", L"WorkspaceClientMiddle");
    m_clrWorkspaceBottom = colour(L"Workspace", L"WorkspaceClientBottom");
    m_bSchemeColors = 1;
    gradient(m_grcHot, L"Window", L"HighlightSelectedLight", L"HighlightSelectedDark", 0.5f);
    gradient(m_grcChecked, L"Window", L"HighlightCheckedLight", L"HighlightCheckedDark", 0.5f);
    gradient(m_grcPressed, L"Window", L"HighlightPressedLight", L"HighlightPressedDark", 0.5f);
    gradient(m_grcDisabledIconGradient, L"Toolbar", L"ControlDisabledIconLight", L"ControlDisabledIconDark", 0.5f);

    // A negative height, including -1 when the key is missing, is stored unscaled; any other
    // height is DPI-scaled.
    const int height = style->GetInt(L"MessageBar", L"MessageBarHeight", -1);
    m_nMessageBarHeight = height < 0 ? height : DpiScaleVertical(height);
    // A missing size reads as 0 by 0, which stays 0 after scaling.
    SIZE button = style->GetSize(L"MessageBar", L"MessageBarDefaultButtonSize", SIZE{0, 0});
    m_szMessageBarDefaultButton = CSize(DpiScaleHorizontal(button.cx), DpiScaleVertical(button.cy));
    gradient(m_grcMessageBar, L"MessageBar", L"MessageBarLight", L"MessageBarDark", 0.5f);
    m_clrMessageBarFrame = colour(L"MessageBar", L"MessageBarFrame");
    m_clrMessageBarTextColor = colour(L"MessageBar", L"MessageBarText");
    m_clrMessageBarFace = colour(L"MessageBar", L"MessageBar");

    // Runs last, once every colour and gradient above is set.
    RebuildBubble();
}

void CQTKResourceTheme::FillWorkspace(CDC* pDC, CRect rc, CRect rcExclude)
{
    if (!IsStyleLoaded())
        return;
    CQTKResourceImage* image = LoadImage(L"WORKSPACETOPLEFT");
    if (!image)
        return;
    // The clip changes are undone by RestoreDC at the end, so the caller's clipping is unaffected.
    const int saved = pDC->SaveDC();
    ::IntersectClipRect(pDC->GetSafeHdc(), rc.left, rc.top, rc.right, rc.bottom);
    if (!rcExclude.IsRectEmpty())
        ::ExcludeClipRect(pDC->GetSafeHdc(), rcExclude.left, rcExclude.top, rcExclude.right, rcExclude.bottom);
    // The top picture is never wider than the rectangle: for a 150-pixel rectangle and a 200-pixel
    // picture it is drawn 150 wide.
    const int width = rc.Width() < image->GetWidth() ? rc.Width() : image->GetWidth();
    // The picture keeps its left part; its last column stretches to the right.
    const CRect top(rc.left, rc.top, rc.left + width, rc.top + image->GetHeight());
    const RECT margins = {image->GetWidth() - 1, 0, 0, 0};
    image->DrawImage(pDC, top, image->GetPartRect(0, 1), margins);
    const int below = rc.top + image->GetHeight();
    // Two thirds of the height under the picture go to the top-to-middle gradient: with top 0,
    // picture height 40 and bottom 340, the split falls at 40 + 300*2/3 = 240.
    const int middle = below + (rc.bottom - below) * 2 / 3;
    const CRect upper(rc.left, below, rc.right, middle), lower(rc.left, middle, rc.right, rc.bottom);
    CQTKDrawHelpers::FillGradientColors(pDC, &upper, m_clrWorkspaceTop, m_clrWorkspaceMiddle, FALSE);
    CQTKDrawHelpers::FillGradientColors(pDC, &lower, m_clrWorkspaceMiddle, m_clrWorkspaceBottom, FALSE);
    pDC->RestoreDC(saved);
}
