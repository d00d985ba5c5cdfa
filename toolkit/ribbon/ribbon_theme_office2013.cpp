// The flat ribbon look's colours, parts, brushes and background picture.
#include "toolkit/ribbon/ribbon_theme_office2013.h"

#include <algorithm>

#include "platform/winapp.h"
#include "toolkit/base/aux_data.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/images/theme_zip.h"
#include "toolkit/markup/core/markup_context.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_tab_theme.h"
#include "toolkit/tabs_frames/command_bars_frame_hook.h"
#include "toolkit/tabs_frames/frame_paint_manager.h"
#include "toolkit/tabs_frames/tab_paint_manager.h"
#include "toolkit/themes/frame_ribbon_factory.h"
#include "toolkit/themes/office2013_theme.h"
#include "toolkit/themes/paint_manager.h"

IMPLEMENT_DYNAMIC(CQTKRibbonOffice2013Theme, CQTKRibbonMarkupTheme)

namespace
{
// The flat looks' archive name and the ini sections they read their colours from.
const wchar_t kStyleResourceName[] = L"XAML_STYLE";
const wchar_t kStyleResourceType[] = L"STYLE";
const wchar_t kRibbon[] = L"CommandBars.Ribbon";
const wchar_t kXaml[] = L"CommandBars.Ribbon.Xaml";
const wchar_t kFrame[] = L"CommandBars.Frame";
const wchar_t kBackstage[] = L"CommandBars.Ribbon.Backstage";

// Tab text whose lightness is this close to the backstage colours would vanish there.
const int kLegibleLightnessDistance = 84;

// Each leaf's brush colour is read from its section under its key, or under its name when the key
// is null, with the given default.
const CQTKRibbonOffice2013Theme::CThemeStaticExtension::Leaf kLeaves[] = {
    {L"TabSelectedHighlightedDarkBrush", kXaml, nullptr, RGB(171, 171, 171)},
    {L"TabSelectedHighlightedLightBrush", kXaml, nullptr, RGB(243, 243, 243)},
    {L"TabSelectedFocusedDarkBrush", kXaml, nullptr, RGB(171, 171, 171)},
    {L"TabSelectedFocusedLightBrush", kXaml, nullptr, RGB(243, 243, 243)},
    {L"TabSelectedDarkBrush", kXaml, nullptr, RGB(171, 171, 171)},
    {L"TabSelectedLightBrush", kXaml, nullptr, RGB(243, 243, 243)},
    // Pure red: a style that forgets this key shows it plainly.
    {L"TabNormalBrush", kXaml, nullptr, RGB(255, 0, 0)},
    {L"GroupRectBrush", kXaml, nullptr, RGB(171, 171, 171)},
    {L"GroupPopupToolbarBrush", kXaml, nullptr, RGB(171, 171, 171)},
    {L"GroupPopupSelectedBorderBrush", kXaml, nullptr, RGB(171, 171, 171)},
    {L"GroupPopupSelectedBackBrush", kXaml, nullptr, RGB(243, 243, 243)},
    {L"GroupPopupPopupedBorderBrush", kXaml, nullptr, RGB(171, 171, 171)},
    {L"GroupPopupPopupedBackBrush", kXaml, nullptr, RGB(243, 243, 243)},
    {L"GroupPopupNormalBrush", kXaml, nullptr, RGB(171, 171, 171)},
    {L"GroupNormalBrush", kXaml, nullptr, RGB(171, 171, 171)},
    {L"GroupHighlightedBrush", kXaml, nullptr, RGB(171, 171, 171)},
    {L"FrameSystemMenuSelectedBackBrush", kXaml, nullptr, RGB(42, 138, 212)},
    {L"FrameSystemMenuSelectedTextBrush", kXaml, nullptr, RGB(255, 255, 255)},
    {L"FrameSystemMenuPopupedBackBrush", kXaml, nullptr, RGB(42, 141, 212)},
    {L"FrameSystemMenuPopupedTextBrush", kXaml, nullptr, RGB(255, 255, 255)},
    {L"FrameSystemMenuNormalBackBrush", kXaml, nullptr, RGB(51, 51, 51)},
    {L"FrameSystemMenuNormalTextBrush", kXaml, nullptr, RGB(255, 255, 255)},
    {L"FrameContextHeaderBackBrush", kXaml, nullptr, RGB(230, 243, 230)},
    {L"FrameContextHeaderBorderBrush", kXaml, nullptr, RGB(73, 163, 73)},
    {L"FrameContextHeaderTextBrush", kXaml, nullptr, RGB(73, 163, 73)},
    {L"FrameCaptionInactiveBackBrush", kFrame, L"InactiveCaptionColor", RGB(255, 255, 255)},
    {L"FrameCaptionActiveBackBrush", kFrame, L"ActiveCaptionColor", RGB(255, 255, 255)},
    {L"FrameCaptionBackstageLeftBrush", kBackstage, L"ButtonBackNormal", RGB(255, 255, 255)},
    {L"FrameCaptionBackstageRightBrush", kBackstage, L"PageBackground", RGB(255, 255, 255)},
    {L"SystemPopupBarEntryBorderBrush", kXaml, nullptr, RGB(255, 255, 255)},
    {L"SystemPopupBarEntryBackBrush", kXaml, nullptr, RGB(255, 255, 255)},
};

// A context colour's word, used to build its ini keys, and the colours used when the ini has none.
struct ContextRow
{
    LPCWSTR lpszWord;
    QTKRibbonContextColors defaults;
};

// Entries 0 to 7 by context colour number: none, blue, yellow, green, red, purple, cyan, orange.
const ContextRow kContextRows[] = {
    {L"None", {RGB(243, 243, 243), RGB(243, 243, 243), RGB(102, 102, 102)}},
    {L"Blue", {RGB(43, 87, 154), RGB(213, 225, 242), RGB(62, 109, 181)}},
    {L"Yellow", {RGB(242, 203, 29), RGB(255, 251, 230), RGB(152, 119, 21)}},
    {L"Green", {RGB(73, 163, 73), RGB(230, 243, 230), RGB(73, 138, 73)}},
    {L"Red", {RGB(226, 101, 102), RGB(248, 212, 212), RGB(202, 90, 92)}},
    {L"Purple", {RGB(201, 89, 156), RGB(252, 240, 247), RGB(161, 64, 122)}},
    {L"Cyan", {RGB(153, 200, 233), RGB(205, 230, 247), RGB(1, 89, 138)}},
    {L"Orange", {RGB(255, 157, 0), RGB(255, 248, 237), RGB(207, 92, 10)}},
};

// Background kind n (from 1 to 14) adds word n-1; for example, kind 3 adds "CIRCUIT".
const wchar_t* const kKindWords[] = {
    L"CALLIGRAPHY", L"CIRCLESANDSTRIPES", L"CIRCUIT",  L"CLOUDS", L"DOODLECIRCLES", L"DOODLEDIAMONDS", L"GEOMETRY",
    L"LUNCHBOX",    L"SCHOOLSUPPLIES",    L"SPRING",   L"STARS",  L"STRAWS",        L"TREERINGS",      L"UNDERWATER",
};

COLORREF Color(LPCWSTR lpszSection, LPCWSTR lpszKey, COLORREF clrDefault)
{
    return GetResourceImagesColor(lpszSection, lpszKey, clrDefault);
}

// Reads the key from "CommandBars.Ribbon" and stores it as the cell's standard value.
void SetCell(CQTKPaintManagerColor& cell, LPCWSTR lpszKey, COLORREF clrDefault)
{
    cell.SetStandardValue(Color(kRibbon, lpszKey, clrDefault));
}
}  // namespace

int QTKRibbonColorLightness(COLORREF clr)
{
    const int r = GetRValue(clr), g = GetGValue(clr), b = GetBValue(clr);
    // For RGB(0,114,198) the smallest channel is 0 and the largest is 198, so the lightness is 99;
    // any grey returns its own channel value.
    return (std::min({r, g, b}) + std::max({r, g, b})) / 2;
}

// ---- The "Theme" extension -------------------------------------------------------------------

CQTKRibbonOffice2013Theme::CThemeStaticExtension::CThemeStaticExtension() : CQTKMarkupStaticExtension(L"Theme")
{
    // The colours are read from the ini only here, so later ini changes do not reach an extension
    // that already exists.
    CQTKMarkupStaticExtension* pColors = new CQTKMarkupStaticExtension(L"Colors");
    for (const Leaf& leaf : kLeaves) {
        const COLORREF clr = Color(leaf.lpszSection, leaf.lpszKey ? leaf.lpszKey : leaf.lpszName, leaf.clrDefault);
        CQTKMarkupStaticExtension* pLeaf = new CQTKMarkupStaticExtensionBrushProperty(leaf.lpszName, clr);
        // When AddChild refuses a child, the child is deleted here; otherwise its parent keeps it.
        if (!pColors->AddChild(pLeaf, FALSE))
            delete pLeaf;
    }
    if (!AddChild(pColors, FALSE))
        delete pColors;
}

const CQTKRibbonOffice2013Theme::CThemeStaticExtension::Leaf*
CQTKRibbonOffice2013Theme::CThemeStaticExtension::GetLeaves(int* pCount)
{
    // pCount may be null, in which case only the table is returned.
    if (pCount)
        *pCount = static_cast<int>(sizeof(kLeaves) / sizeof(kLeaves[0]));
    return kLeaves;
}

// ---- The theme -------------------------------------------------------------------------------

CQTKRibbonOffice2013Theme::CQTKRibbonOffice2013Theme(CQTKPaintManager* pPaintManager)
    : CQTKRibbonMarkupTheme(pPaintManager),
      RibbonInactiveFaceState(0),
      TabBackInactiveState(0),
      m_clrBackstageLeft(0),
      m_clrBackstagePage(0),
      RibbonTabDelimeter(0),
      m_nBackgroundKind(0),
      m_nCaptionHeight(0)
{
    // All 24 entries start as zero colours; RefreshMetrics later fills only the first 8, one for
    // each row of kContextRows.
    for (QTKRibbonContextColors& entry : m_contextColors)
        entry = QTKRibbonContextColors{0, 0, 0};
    // Without a markup context no "Theme" extension is registered, and no leaf colours are read.
    if (m_pMarkupContext) {
        CThemeStaticExtension* pExtension = new CThemeStaticExtension();
        if (!m_pMarkupContext->GetExtensionRoot()->AddChild(pExtension, FALSE))
            delete pExtension;
    }
}

CQTKRibbonOffice2013Theme::~CQTKRibbonOffice2013Theme()
{
}

const QTKRibbonContextColors& CQTKRibbonOffice2013Theme::ContextColors(int nContextColor) const
{
    // The number comes from the application or from stored bar state: one outside the table
    // draws as no context rather than reading past it.
    if (nContextColor < 0 || nContextColor >= kRibbonContextColorCount)
        nContextColor = 0;
    return m_contextColors[nContextColor];
}

void CQTKRibbonOffice2013Theme::ReloadThemeParts(BOOL bForce)
{
    if (bForce)
        m_bPartsLoaded = FALSE;
    if (m_bPartsLoaded)
        return;
    // The module used is the resource images' module, then the application instance, then the
    // executable itself.
    HMODULE hModule = ResourceImagesInstance()->GetResourceHandle();
    if (!hModule)
        hModule = AfxGetInstanceHandle();
    if (!hModule)
        hModule = ::GetModuleHandleW(nullptr);
    // The style name is read before the archive is looked for, so it is updated even when the
    // archive is missing; GetBackgroundImageName depends on it.
    m_strStyleName = GetResourceImagesString(L"Theme", L"Name", L"OFFICE2013");

    CQTKResource resource;
    if (!resource.Load(hModule, kStyleResourceName, kStyleResourceType) || !resource.m_pData)
        return;
    // A missing or broken archive leaves the parts unloaded, so the next reload tries again.
    ZipArchiveHandle* pZip = OpenZipFromMemory(resource.m_pData, resource.m_nSize, nullptr);
    if (!pZip)
        return;
    // Unlike the system look, the parts are loaded into this theme's markup context, where the
    // "Theme" extension lives.
    LoadThemeParts(pZip, m_pMarkupContext);
    CloseZipArchive(pZip);
}

void CQTKRibbonOffice2013Theme::RefreshMetrics()
{
    // Base metrics come first; every colour below then replaces what they set.
    CQTKRibbonMarkupTheme::RefreshMetrics();
    // The ini caption height, with a default of 28, is scaled once here and used by
    // GetRibbonCaptionHeight when there is no frame hook.
    m_nCaptionHeight = DpiScaleVertical(GetResourceImagesInt(kFrame, L"CaptionHeight", 28));

    RibbonFace = Color(kRibbon, L"RibbonFace", RGB(243, 243, 243));
    RibbonBorder = Color(kRibbon, L"RibbonBorder", RGB(171, 171, 171));
    RibbonInactiveFace = Color(kRibbon, L"RibbonInactiveFace", RGB(222, 222, 222));
    RibbonInactiveFaceState = Color(kRibbon, L"RibbonInactiveFaceState", RGB(222, 222, 222));
    MinimizedFrameEdgeShadow = Color(kRibbon, L"MinimizedFrameEdgeShadow", RGB(243, 243, 243));
    MinimizedFrameEdgeHighLight = Color(kRibbon, L"MinimizedFrameEdgeHighLight", RGB(243, 243, 243));
    m_clrOptionButtonGlyph = Color(kRibbon, L"ControlGroupOption", RGB(119, 119, 119));
    m_clrGroupCaptionText = Color(kRibbon, L"GroupCaption", RGB(119, 119, 119));
    TabBackInactiveState = Color(kRibbon, L"TabBackInactiveState", RGB(255, 255, 255));
    m_clrQuickAccessGlyphBelow = Color(L"CommandBars.Toolbar", L"ButtonText", RGB(38, 38, 38));
    m_clrQuickAccessGlyph = Color(kFrame, L"ActiveFontColor", RGB(38, 38, 38));
    m_clrInactiveText = Color(kFrame, L"InactiveFontColor", RGB(38, 38, 38));
    m_clrQuickAccessHotBack = Color(kFrame, L"CaptionButtonHotBackgroundColor", RGB(255, 255, 255));
    m_clrQuickAccessPressedBack = Color(kFrame, L"CaptionButtonPressedBackgroundColor", RGB(255, 255, 255));
    m_clrBackstageLeft = Color(kBackstage, L"ButtonBackNormal", RGB(255, 255, 255));
    // The backstage button back starts as the same colour as the backstage left pane.
    m_clrBackstageButtonBack = m_clrBackstageLeft;
    m_clrBackstagePage = Color(kBackstage, L"PageBackground", RGB(255, 255, 255));
    m_clrBackstageButtonBackHot = Color(kBackstage, L"ButtonBackHighlighted", RGB(255, 255, 255));

    m_strBackstageImagePrefixHot = GetResourceImagesString(kBackstage, L"ButtonImagePrefixHighlighted", L"");
    m_strBackstageImagePrefix = GetResourceImagesString(kBackstage, L"ButtonImagePrefixNormal", L"");
    RibbonTabDelimeter = Color(kRibbon, L"RibbonTabDelimeter", RGB(225, 225, 225));

    // Tab colours are written only when there is a tab paint manager with a colour set.
    CQTKTabPaintManagerColorSet* pColorSet = m_pTabPaintManager ? m_pTabPaintManager->GetColorSet() : nullptr;
    if (pColorSet) {
        SetCell(pColorSet->ButtonNormal, L"TabBackInactive", RGB(255, 255, 255));
        SetCell(pColorSet->ButtonHighlighted, L"TabBackHighlighted", RGB(255, 255, 255));
        SetCell(pColorSet->Text, L"TabTextInactive", RGB(38, 38, 38));
        SetCell(pColorSet->TextHighlighted, L"TabTextHighlighted", RGB(0, 114, 198));
        SetCell(pColorSet->TextSelected, L"TabTextSelected", RGB(0, 114, 198));
    }

    for (int i = 0; i < static_cast<int>(sizeof(kContextRows) / sizeof(kContextRows[0])); ++i) {
        const ContextRow& row = kContextRows[i];
        // The keys read are, for example, "ColorBlueBorder", "ColorBlueBack" and "ColorBlueText"
        // in "CommandBars.Ribbon.TabContext".
        const CString strColor = CString(L"Color") + row.lpszWord;
        const wchar_t kSection[] = L"CommandBars.Ribbon.TabContext";
        m_contextColors[i].clrBorder = Color(kSection, strColor + L"Border", row.defaults.clrBorder);
        m_contextColors[i].clrBack = Color(kSection, strColor + L"Back", row.defaults.clrBack);
        m_contextColors[i].clrText = Color(kSection, strColor + L"Text", row.defaults.clrText);
    }

    // Once tab text is found too close to the backstage colours the selection stays hidden there.
    if (CQTKRibbonTabColorSet* pRibbonSet = dynamic_cast<CQTKRibbonTabColorSet*>(pColorSet)) {
        // The comparison is with the "None" context back. Text of (38,38,38) against the default
        // 243 gives -205, which leaves the flag alone. Text with a lightness of 200 gives -43,
        // which is within 84, so the flag is cleared. Nothing here sets it back to TRUE.
        const int nDistance = QTKRibbonColorLightness(pRibbonSet->Text.GetEffective()) -
                              QTKRibbonColorLightness(m_contextColors[0].clrBack);
        if (nDistance < kLegibleLightnessDistance && -nDistance < kLegibleLightnessDistance)
            pRibbonSet->BackstageHidesSelection = FALSE;
    }

    // FALSE keeps an archive already loaded; only a forced reload reopens it.
    ReloadThemeParts(FALSE);
}

int CQTKRibbonOffice2013Theme::GetRibbonCaptionHeight(CQTKRibbonBar* pRibbonBar)
{
    // With the frame hook on, the caption height comes from the shared frame metrics, not from the
    // ini.
    if (pRibbonBar && pRibbonBar->IsFrameHookEnabled())
        return FrameMetricsInstance()->cyCaption;
    return m_nCaptionHeight;
}

void CQTKRibbonOffice2013Theme::SetBackgroundImage(int nKind)
{
    // Any value is accepted; GetBackgroundImageName drops kinds outside 1 to 14.
    m_nBackgroundKind = nKind;
}

CString CQTKRibbonOffice2013Theme::GetBackgroundImageName()
{
    CString strIni = ResourceImagesInstance()->GetIniName();
    if (m_nBackgroundKind == 0 || strIni.IsEmpty())
        return CString();
    // Upper-casing makes the ini-name matches below ignore case.
    strIni.MakeUpper();
    const auto has = [&strIni](LPCWSTR lpszPart) { return strIni.Find(lpszPart) >= 0; };

    CString strName;
    // For any other style name no style or shade prefix is added, and the name starts with the
    // size word. For example, OFFICE2016 with an ini name containing "COLORFUL_INI", 120 DPI and
    // kind 3 gives "OFFICE2016COLORFULMEDIUMCIRCUIT".
    if (m_strStyleName == L"OFFICE2013") {
        strName = m_strStyleName;
        strName += has(L"DARK_INI") ? L"DARKGRAY" : has(L"LIGHT_INI") ? L"LIGHTGRAY" : L"WHITE";
    } else if (m_strStyleName == L"OFFICE2016") {
        strName = m_strStyleName;
        strName += has(L"BLACK_INI")      ? L"BLACK"
                   : has(L"COLORFUL_INI") ? L"COLORFUL"
                   : has(L"DARKGRAY_INI") ? L"DARKGRAY"
                                          : L"WHITE";
    }
    const int nDpi = DpiScalerInstance()->GetDpiX();
    strName += nDpi <= 96 ? L"SMALL" : nDpi <= 200 ? L"MEDIUM" : L"LARGE";
    // A kind above 14 adds no kind word, so the name ends with the size word.
    if (m_nBackgroundKind >= 1 && m_nBackgroundKind <= static_cast<int>(sizeof(kKindWords) / sizeof(kKindWords[0])))
        strName += kKindWords[m_nBackgroundKind - 1];
    return strName;
}

void CQTKRibbonOffice2013Theme::DrawBackgroundImage(CDC* pDC, CQTKRibbonBar* pRibbonBar)
{
    if (!pDC || !pRibbonBar)
        return;
    const CString strName = GetBackgroundImageName();
    CQTKResourceImage* pImage = strName.IsEmpty() ? nullptr : ResourceImagesInstance()->FindOrLoadImage(strName);
    if (!pImage)
        return;
    CRect rc;
    ::GetClientRect(pRibbonBar->GetSafeHwnd(), &rc);
    // With a frame hook the picture starts below the frame's top border and is one caption high.
    // Without one it covers the whole client height.
    if (pRibbonBar->FrameHook()) {
        rc.top += FrameBorderTop(pRibbonBar);
        rc.bottom = rc.top + GetRibbonCaptionHeight(pRibbonBar);
    }
    if (pRibbonBar->m_bTabsShown)
        rc.bottom += DpiScaleVertical(1) + TabsHeightBase;

    const RECT rcSource = pImage->GetPartRect(0, 1);
    const int cySource = rcSource.bottom - rcSource.top, cxSource = rcSource.right - rcSource.left;
    // These checks keep the scaling below from dividing by zero and stop a collapsed rectangle
    // from being drawn.
    if (cySource <= 0 || rc.Height() <= 0)
        return;
    // The width keeps the source's aspect ratio, and the picture is aligned to the right edge. A
    // 60-high rectangle with a 200 by 30 source gives cx=400.
    const int cx = static_cast<int>(static_cast<float>(rc.Height()) / static_cast<float>(cySource) *
                                    static_cast<float>(cxSource));
    pImage->DrawImageNoMargins(pDC, CRect(rc.right - cx, rc.top, rc.right, rc.bottom), rcSource);
}

// ---- Creation --------------------------------------------------------------------------------

namespace
{
template <class Theme>
CQTKRibbonPaintManager* Create(CQTKPaintManager* pPaintManager)
{
    return new Theme(pPaintManager);
}

// A quick-access control of a ribbon that shows its quick-access row above itself, in the frame's
// caption: the flat looks draw it in the caption's colours.
BOOL IsQuickAccessInCaption(CQTKControl* pControl)
{
    if (!pControl || !pControl->QuickAccess)
        return FALSE;
    CQTKCommandBar* pParent = pControl->GetParent();
    if (!pParent || !pParent->IsKindOf(RUNTIME_CLASS(CQTKRibbonBar)))
        return FALSE;
    return !static_cast<CQTKRibbonBar*>(pParent)->m_bShowQuickAccessBelow;
}

BOOL SetBackImage(CQTKRibbonPaintManager* pRibbonPaintManager, int nKind)
{
    // FALSE tells the caller that the current ribbon paint manager is not a flat look, so no kind
    // was stored.
    if (!pRibbonPaintManager || !pRibbonPaintManager->IsKindOf(RUNTIME_CLASS(CQTKRibbonOffice2013Theme)))
        return FALSE;
    static_cast<CQTKRibbonOffice2013Theme*>(pRibbonPaintManager)->SetBackgroundImage(nKind);
    return TRUE;
}
}  // namespace

void QTKRegisterOffice2013RibbonThemeCreators()
{
    QTKRegisterRibbonPaintManagerCreator("CQTKRibbonOffice2013Theme", &Create<CQTKRibbonOffice2013Theme>);
    QTKRegisterRibbonPaintManagerCreator("CQTKRibbonThemeNativeWindows10", &Create<CQTKRibbonThemeNativeWindows10>);
    QTKRegisterRibbonPaintManagerCreator("CQTKRibbonThemeNativeWindows11", &Create<CQTKRibbonThemeNativeWindows11>);
    QTKRegisterRibbonPaintManagerCreator("CQTKRibbonThemeVisualStudio2015", &Create<CQTKRibbonThemeVisualStudio2015>);
    QTKRegisterRibbonPaintManagerCreator("CQTKRibbonThemeVisualStudio2017", &Create<CQTKRibbonThemeVisualStudio2017>);
    QTKRegisterRibbonPaintManagerCreator("CQTKRibbonThemeVisualStudio2019", &Create<CQTKRibbonThemeVisualStudio2019>);
    QTKRegisterRibbonPaintManagerCreator("CQTKRibbonThemeVisualStudio2022", &Create<CQTKRibbonThemeVisualStudio2022>);
    QTKSetRibbonBackImageSetter(&SetBackImage);
    // The flat command-bar theme calls this to decide which controls to draw in the caption's
    // colours.
    CQTKCommandBarsOffice2013Theme::s_pfnCaptionControl = &IsQuickAccessInCaption;
}
