// The paint-manager base: construction defaults, destruction order, observers, the colour table,
// the theme factory and the process-wide instance.
#include "toolkit/themes/paint_manager.h"

#include <vector>

#include "toolkit/base/application.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/command_bar_manager_reads.h"
#include "toolkit/base/shadow_manager.h"
#include "toolkit/base/singletons.h"
#include "toolkit/themes/frame_dwm_permission.h"
#include "toolkit/base/win_theme_wrapper.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/font_cache.h"
#include "toolkit/base/hook_manager.h"
#include "toolkit/base/module_handles.h"
#include "toolkit/base/primitive_symbols.h"
#include "toolkit/base/resource_manager.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/ribbon/ribbon_paint_manager.h"
#include "toolkit/tabs_frames/frame_paint_manager.h"
#include "toolkit/themes/frame_ribbon_factory.h"
#include "toolkit/themes/office2000_theme.h"
#include "toolkit/themes/office2003_theme.h"
#include "toolkit/themes/officexp_theme.h"
#include "toolkit/themes/nativexp_theme.h"
#include "toolkit/themes/office2007_system_theme.h"
#include "toolkit/themes/resource_theme.h"
#include "toolkit/themes/ribbon_theme.h"
#include "toolkit/themes/vs2005_theme.h"
#include "toolkit/themes/vs2008_theme.h"
#include "toolkit/themes/vs2010_theme.h"
#include "toolkit/themes/vs6_theme.h"
#include "toolkit/themes/vs2012_theme.h"
#include "toolkit/themes/vs2015_theme.h"
#include "toolkit/themes/gallery_paint_manager.h"
#include "toolkit/themes/message_bar_paint_manager.h"
#include "toolkit/themes/progress_paint_manager.h"
#include "toolkit/themes/scrollbar_paint_manager.h"
#include "toolkit/themes/slider_paint_manager.h"
#include "toolkit/themes/status_bar_paint_manager.h"
#include "toolkit/images/resource_images.h"

IMPLEMENT_DYNAMIC(CQTKPaintManager, CQTKCmdTarget)

namespace
{
// The process-wide slot. Its holder is a toolkit singleton so that the instance is released once
// when the toolkit shuts down, after everything that could still draw with it.
struct GlobalPaintManagerSlot
{
    // Null until the first SetTheme, and null again once a release through the slot has destroyed
    // the instance.
    CQTKPaintManager* pInstance = nullptr;
};

// Builds the slot in place with placement new, in the block the holder supplies with the slot's
// size; TRUE reports that construction succeeded.
BOOL CreateGlobalSlot(void* block)
{
    new (block) GlobalPaintManagerSlot();
    return TRUE;
}

void DestroyGlobalSlot(void* object)
{
    GlobalPaintManagerSlot* slot = static_cast<GlobalPaintManagerSlot*>(object);
    // Drops one reference. The pointer is cleared only when that release destroyed the instance;
    // if references remain, the instance outlives the slot.
    if (slot->pInstance && slot->pInstance->InternalRelease() == 0)
        slot->pInstance = nullptr;
    // An explicit destructor call, because CreateGlobalSlot built the slot with placement new; the
    // block's memory is not freed here.
    slot->~GlobalPaintManagerSlot();
}

// The services a paint manager uses to its end: made before the slot so that they are destroyed
// after the instance the slot releases.
void ObtainPaintManagerServices(CQTKSingletonPointer*)
{
    // Each call makes its singleton if it does not exist yet, so all ten services exist before the
    // slot is created.
    FontCacheInstance();
    BrushCacheInstance();
    ColorManagerInstance();
    DpiScalerInstance();
    OsVersionInstance();
    HookManagerInstance();
    ImageManagerInstance();
    ResourceImagesInstance();
    ResourceManagerInstance();
    PrimitiveDrawerInstance();
}

CQTKSingletonPointer& GlobalSlotHolder()
{
    // A function-local static, so the holder is built on the first call. It receives the slot's
    // size, the two slot callbacks above and the hook that obtains the services.
    static CQTKSingletonPointer holder(sizeof(GlobalPaintManagerSlot), &CreateGlobalSlot, &DestroyGlobalSlot,
                                       &ObtainPaintManagerServices);
    return holder;
}

GlobalPaintManagerSlot* GlobalSlot()
{
    // Every slot access in this file goes through this cast of the holder's block.
    return static_cast<GlobalPaintManagerSlot*>(GlobalSlotHolder().GetOrCreate());
}

// Recomputed by every CreateTheme. QTKSetFrameDwmAllowed can overwrite it until the next theme is
// made.
BOOL g_bFrameDwmAllowed = FALSE;

// Painting depth of this thread and the replaced instances whose last reference waits for the
// outermost paint to end. Plain pointers: a thread that ends while painting is a program error.
thread_local int t_nPaintDepth = 0;
// Allocated by the first deferral on this thread and deleted by the outermost guard's destructor,
// so it is null whenever no deferral is pending.
thread_local std::vector<CQTKPaintManager*>* t_pDeferred = nullptr;

// Ids whose themes draw their own frame: the frame hook must not turn on composition for them.
bool ThemeDrawsOwnFrame(int nThemeId)
{
    // True for ids 5, 6 and 12 through 21. For example, 13 gives true and 11 gives false.
    return nThemeId == ThemeResource || nThemeId == ThemeRibbon ||
           (nThemeId >= ThemeOffice2013 && nThemeId <= ThemeNativeWindows11);
}

CQTKPaintManager* NewClassicTheme()
{
    // The classic class also backs id 0 and every id the table lacks.
    return new CQTKCommandBarsOffice2000Theme();
}

CQTKPaintManager* NewOfficeXPTheme()
{
    return new CQTKCommandBarsOfficeXPTheme();
}

CQTKPaintManager* NewOffice2003Theme()
{
    return new CQTKCommandBarsOffice2003Theme();
}

template <class Theme>
CQTKPaintManager* NewTheme()
{
    // One instantiation per default-constructible theme class gives each table row a plain
    // function pointer.
    return new Theme();
}

// Ids 13 and 14 are the light look.
CQTKPaintManager* NewVisualStudio2012Light()
{
    // Rows 13 and 14 both call this, so those ids make identical instances apart from the id
    // CreateTheme records.
    return new CQTKCommandBarsVisualStudio2012Theme(14);
}

CQTKPaintManager* NewVisualStudio2012Dark()
{
    // The same class as the light look, given 15.
    return new CQTKCommandBarsVisualStudio2012Theme(15);
}

// The factory's table: the class each id makes. Rows marked interim make the classic theme until
// the class of their own look exists (the instance still records the id it was asked for); an id
// outside the table makes the classic theme.
struct ThemeFactoryRow
{
    int nThemeId;
    // Returns a new instance that the caller owns with its initial reference.
    CQTKPaintManager* (*pfnCreate)();
};

// Twenty-one rows with no duplicate ids, so the scan's order decides nothing. Id 10 has no row and
// falls through to the classic theme.
const ThemeFactoryRow kThemeFactoryTable[] = {
    {ThemeOffice2000, &NewClassicTheme},
    {ThemeOfficeXP, &NewOfficeXPTheme},
    {ThemeOffice2003, &NewOffice2003Theme},
    {ThemeNativeXP, &NewTheme<CQTKCommandBarsNativeXPTheme>},
    {ThemeVisualStudio2005, &NewTheme<CQTKVisualStudio2005Theme>},
    {ThemeResource, &NewTheme<CQTKResourceTheme>},
    {ThemeRibbon, &NewTheme<CQTKRibbonTheme>},
    {ThemeVisualStudio2008, &NewTheme<CQTKVisualStudio2008Theme>},
    {ThemeVisualStudio6, &NewTheme<CQTKVisualStudio6Theme>},
    {ThemeVisualStudio2010, &NewTheme<CQTKVisualStudio2010Theme>},
    {ThemeOffice2007System, &NewTheme<CQTKCommandBarsOffice2007SystemTheme>},
    {ThemeOffice2013, &NewTheme<CQTKCommandBarsOffice2013Theme>},
    {ThemeVisualStudio2012, &NewVisualStudio2012Light},
    {ThemeVisualStudio2012Light, &NewVisualStudio2012Light},
    {ThemeVisualStudio2012Dark, &NewVisualStudio2012Dark},
    {ThemeVisualStudio2015, &NewTheme<CQTKCommandBarsVisualStudio2015Theme>},
    {ThemeNativeWindows10, &NewTheme<CQTKCommandBarsNativeWindows10Theme>},
    {ThemeVisualStudio2017, &NewTheme<CQTKCommandBarsVisualStudio2017Theme>},
    {ThemeVisualStudio2019, &NewTheme<CQTKCommandBarsVisualStudio2019Theme>},
    {ThemeVisualStudio2022, &NewTheme<CQTKCommandBarsVisualStudio2022Theme>},
    {ThemeNativeWindows11, &NewTheme<CQTKCommandBarsNativeWindows11Theme>},
};

CQTKPaintManager* NewThemeInstance(int nThemeId)
{
    // A linear scan, and the first row with an equal id wins.
    for (const ThemeFactoryRow& row : kThemeFactoryTable) {
        if (row.nThemeId == nThemeId)
            return row.pfnCreate();
    }
    // Reached for any id without a row, such as 10 or -1.
    return NewClassicTheme();
}
} // namespace

// ---- Paint guard -----------------------------------------------------------------------------

CQTKPaintManagerPaintGuard::CQTKPaintManagerPaintGuard()
{
    // Only the depth is counted. A guard names no paint manager, so any live guard on this thread
    // defers every switch made on it.
    ++t_nPaintDepth;
}

CQTKPaintManagerPaintGuard::~CQTKPaintManagerPaintGuard()
{
    // Inner guards only decrement. Work is done only when the depth returns to 0 and a list is
    // pending.
    if (--t_nPaintDepth > 0 || !t_pDeferred)
        return;
    // Releasing may run observers that paint again; take the list first.
    std::vector<CQTKPaintManager*>* deferred = t_pDeferred;
    // Clearing the thread's pointer before releasing means a switch made during a release starts a
    // fresh list instead of growing the one being walked.
    t_pDeferred = nullptr;
    for (CQTKPaintManager* pOld : *deferred) {
        // Releases until the count reaches zero, so any references taken on the replaced instance
        // after it was queued are dropped too.
        while (pOld->InternalRelease() != 0) {
        }
    }
    delete deferred;
}

int CQTKPaintManagerPaintGuard::GetDepth()
{
    return t_nPaintDepth;
}

// ---- Construction and destruction --------------------------------------------------------------

CQTKPaintManager::CQTKPaintManager()
    : m_clrMessageBarTextColor(0),
      m_rcCommandBarMargins(0, 0, 0, 0),
      m_pFramePaintManager(nullptr),
      m_pStatusBarPaintManager(nullptr),
      m_pRibbonPaintManager(nullptr),
      m_pGalleryPaintManager(nullptr),
      m_pProgressPaintManager(nullptr),
      m_pSliderPaintManager(nullptr),
      m_pScrollBarPaintManager(nullptr),
      m_pMessageBarPaintManager(nullptr),
      m_bThickCheckMarks(FALSE),
      m_bThemeOptionA(TRUE),
      m_bThemedStatusBar(FALSE),
      m_bThemedCheckBoxes(FALSE),
      m_bClearTypeFont(FALSE),
      m_bFlatToolBar(FALSE),
      m_bFlatMenuBar(FALSE),
      m_nPopupTextGap(DpiScaleHorizontal(4)),
      m_bSunkenCheckedPopupItems(FALSE),
      m_bUnmirroredVectorIcons(FALSE),
      m_bWideCaptionSpacing(FALSE),
      m_bShowPopupIcons(TRUE),
      m_bWordWrapCaptions(TRUE),
      m_nSplitDropDownWidth(DpiScaleVertical(11)),
      m_nSplitDropDownHeight(DpiScaleVertical(2) * 2 + 20),
      m_nPopupSplitWidth(DpiScaleHorizontal(20)),
      m_bAutoIconSize(FALSE),
      m_nThemeMetricA(DpiScaleVertical(20)),
      m_pfnSetLayeredWindowAttributes(nullptr),
      m_rcThemeRectA(0, 0, 0, 0),
      m_bDefaultFaceUsed(FALSE),
      m_strFontFace(L"Tahoma"),
      m_nPopupRowHeight(0),
      m_bCustomMenuBarFont(FALSE),
      m_pMenuBarFont(nullptr),
      m_nControlHeight(0),
      m_nFontHeight(0),
      m_bUseStandardFont(TRUE),
      m_bEmbossDisabledText(TRUE),
      m_pThemeStatus(nullptr),
      m_pThemeButton(nullptr),
      m_nThemeId(0),
      m_iconOptions{FALSE, FALSE, FALSE, FALSE},
      m_nAnimationSteps(10),
      m_nAnimationDuration(100),
      m_nKeyboardCuesOverride(-1),
      m_nSystemTheme(7),
      m_pShadowManager(nullptr)
{
    // Both wrappers are owned and are deleted in the destructor.
    m_pThemeStatus = new CQTKWinThemeWrapper(TRUE);
    m_pThemeButton = new CQTKWinThemeWrapper(TRUE);

    // Derived icon images (disabled, faded, shadow) belong to a look: rebuild them for this one.
    ImageManagerInstance()->ResetGeneratedImages();

    // The control families' default members; themes replace the ones their look changes.
    m_pGalleryPaintManager = new CQTKControlGalleryPaintManager(this);
    // Only these six family managers are made eagerly. The frame and ribbon managers are built
    // lazily by their getters.
    m_pSliderPaintManager = new CQTKSliderThemeOffice2007System(this);
    m_pProgressPaintManager = new CQTKProgressPaintManager(this);
    // This is the one family default built without a pointer back to this paint manager.
    m_pScrollBarPaintManager = new CQTKScrollBarThemeWindowsUx();
    m_pStatusBarPaintManager = new CQTKStatusBarPaintManager(this);
    m_pMessageBarPaintManager = new CQTKMessageBarPaintManager(this);

    // GetModuleHandleW neither loads USER32 nor adds a module reference. If the module or the
    // export is absent, the pointer stays null, so callers must test it.
    if (HMODULE hUser32 = ::GetModuleHandleW(L"USER32")) {
        // Passing through void* converts GetProcAddress's generic function pointer into the
        // typedef's signature.
        m_pfnSetLayeredWindowAttributes = reinterpret_cast<PFNQTKSETLAYEREDWINDOWATTRIBUTES>(
            reinterpret_cast<void*>(::GetProcAddress(hUser32, "SetLayeredWindowAttributes")));
    }
    // This manager holds one reference on the shadow manager, which the destructor releases.
    m_pShadowManager = new CQTKShadowManager();
}

CQTKPaintManager::~CQTKPaintManager()
{
    // Deleting a null pointer does nothing, so the lazily built frame manager needs no check.
    delete m_pFramePaintManager;
    m_pFramePaintManager = nullptr;
    delete m_pGalleryPaintManager;
    m_pGalleryPaintManager = nullptr;
    delete m_pSliderPaintManager;
    m_pSliderPaintManager = nullptr;
    delete m_pProgressPaintManager;
    m_pProgressPaintManager = nullptr;
    delete m_pScrollBarPaintManager;
    m_pScrollBarPaintManager = nullptr;
    delete m_pStatusBarPaintManager;
    m_pStatusBarPaintManager = nullptr;
    delete m_pMessageBarPaintManager;
    m_pMessageBarPaintManager = nullptr;
    // The shadow and ribbon managers are released rather than deleted, so another holder's
    // reference keeps them alive.
    if (m_pShadowManager) {
        m_pShadowManager->InternalRelease();
        m_pShadowManager = nullptr;
    }
    if (m_pRibbonPaintManager) {
        m_pRibbonPaintManager->InternalRelease();
        m_pRibbonPaintManager = nullptr;
    }
    delete m_pThemeStatus;
    m_pThemeStatus = nullptr;
    delete m_pThemeButton;
    m_pThemeButton = nullptr;

    // Observers hear of the end first to last; one that removes itself meanwhile is only flagged
    // and purged when the notification ends.
    ++m_notifyDepth;
    // The loop is indexed and re-reads size() on each pass, so an entry appended during a callback
    // is reached as well.
    for (size_t i = 0; i < m_observers.size(); ++i) {
        if (!m_observers[i].removed)
            m_observers[i].observer->OnPaintManagerDestroyed(this);
    }
    EndNotify();
}

// ---- Observers -------------------------------------------------------------------------------

void CQTKPaintManager::AddObserver(IQTKPaintManagerEvents* pObserver, CQTKObserverBackRefs* pBackRefs)
{
    // A null observer is ignored, so notifications never call through a null pointer.
    if (pObserver)
        AddObserverEntry(pObserver, pBackRefs);
}

void CQTKPaintManager::RemoveObserver(IQTKPaintManagerEvents* pObserver)
{
    RemoveObserverEntry(pObserver);
}

// ---- Colours ---------------------------------------------------------------------------------

COLORREF CQTKPaintManager::LookupColor(int nIndex) const
{
    // The unsigned cast folds the negative check into one comparison. For example, -1 becomes
    // 0xFFFFFFFF, fails the test and is returned as COLORREF -1, and RGB(0,255,0) is 65280, which
    // is past the table and is returned as itself.
    if (static_cast<unsigned>(nIndex) < static_cast<unsigned>(QTK_COLOR_COUNT))
        return m_colors[nIndex].GetEffective();
    return static_cast<COLORREF>(nIndex);
}

void CQTKPaintManager::SetColors(int nCount, const int* pIndexes, const COLORREF* pColors)
{
    // Out-of-range indexes are skipped rather than ending the loop, so the other pairs still
    // apply. Both arrays must hold nCount values.
    for (int k = 0; k < nCount; ++k) {
        int nIndex = pIndexes[k];
        if (static_cast<unsigned>(nIndex) < static_cast<unsigned>(QTK_COLOR_COUNT))
            m_colors[nIndex].SetStandardValue(pColors[k]);
    }
}

// ---- Options ---------------------------------------------------------------------------------

BOOL CQTKPaintManager::IsFlatBarStyle(DWORD dwBarFlags, int nBarType) const
{
    // Flag bit 0x80 makes the bar flat whatever the theme's options are.
    if (dwBarFlags & 0x80)
        return TRUE;
    // Bar type 0 follows the menu-bar option, and every other type follows the toolbar option.
    return nBarType == 0 ? m_bFlatMenuBar : m_bFlatToolBar;
}

BOOL CQTKPaintManager::IsFlatCommandBar(CQTKCommandBar* pBar)
{
    // A null bar is never flat.
    return pBar ? IsFlatBarStyle(pBar->Style, pBar->GetType()) : FALSE;
}

BOOL CQTKPaintManager::UseDpiIconScaling(CQTKCommandBar* pBar)
{
    // A null bar hands a null manager on.
    return UseDpiIconScalingOfManager(pBar ? pBar->FindCommandBars() : nullptr);
}

BOOL CQTKPaintManager::UseDpiIconScalingOfManager(CQTKCommandBars* pCommandBars)
{
    // The result starts at the scaler's default, and the manager's setting may overwrite it
    // through the second argument.
    BOOL scale = DpiScaler::GetDefaultDpiIconScaling();
    QTKManagerDpiIconScaling(pCommandBars, scale);
    return scale;
}

BOOL CQTKPaintManager::IsAmbientValue2Set()
{
    VARIANT value;
    ::VariantInit(&value);
    BOOL bSet = FALSE;
    // VariantChangeType writes a VT_I4 copy into value. A failed conversion, or a value that
    // converts to 0, yields FALSE.
    if (SUCCEEDED(::VariantChangeType(&value, ApplicationInstance()->AmbientValueAt(2), 0, VT_I4)))
        bSet = value.lVal != 0;
    ::VariantClear(&value);
    // VariantClear has run on both paths before the result is returned.
    return bSet;
}

int CQTKPaintManager::GetSystemTheme() const
{
    // Values 6 and 7 are looked up in the colour manager on every call, and any other value is
    // returned as stored.
    if (m_nSystemTheme == 6)
        return ColorManagerInstance()->GetDetectedSystemTheme();
    if (m_nSystemTheme == 7) {
        CQTKColorManager* pColors = ColorManagerInstance();
        // Under 7, the constructor's default, disabled theme colours give 0.
        return pColors->IsThemeColorsDisabled() ? 0 : pColors->GetEffectiveSystemTheme();
    }
    return m_nSystemTheme;
}

// ---- Base behaviour of the virtual operations --------------------------------------------------

void CQTKPaintManager::SetResourceImages(HMODULE, LPCWSTR)
{
}

COLORREF CQTKPaintManager::GetControlTextColorOverride(CQTKControl*)
{
    // COLORREF(-1) is the absent colour, so the base look overrides no control's text colour.
    return COLORREF(-1);
}

BOOL CQTKPaintManager::DrawCustomControlBackground(CDC*, CQTKControl*)
{
    // The base look draws no custom background and returns FALSE so the caller draws its own.
    return FALSE;
}

void CQTKPaintManager::DrawPopupRectangle(CDC* pDC, CRect rc, BOOL bEnabled, BOOL bSelected, BOOL bPressed,
                                          BOOL bChecked, int nBarType)
{
    // Forwards with bPopuped FALSE and bar position 5, the popup position, and reorders the
    // enabled, selected and pressed arguments into DrawRectangle's order.
    DrawRectangle(pDC, rc, bSelected, bPressed, bEnabled, bChecked, FALSE, nBarType, 5);
}

void CQTKPaintManager::DrawSeparatorBetweenControls(CDC*, CQTKCommandBar*, CQTKControl*, CQTKControl*, BOOL)
{
}

void CQTKPaintManager::SetCommandBarRegion(CQTKCommandBar*)
{
}

void CQTKPaintManager::FillPopupIconColumn(CDC*, int, int, int, int, BOOL)
{
}

BOOL CQTKPaintManager::IsExtendedStyle()
{
    return FALSE;
}

void CQTKPaintManager::AdjustRightToLeftCaption(CString&)
{
}

BOOL CQTKPaintManager::GetRoundedCornerSize(CSize& sz)
{
    // A zero size with FALSE means the base look has square corners.
    sz = CSize(0, 0);
    return FALSE;
}

// These six getters never create anything. Their members come from the constructor, unless a theme
// has replaced them.
CQTKControlGalleryPaintManager* CQTKPaintManager::GetGalleryPaintManager()
{
    return m_pGalleryPaintManager;
}

CQTKScrollBarPaintManager* CQTKPaintManager::GetScrollBarPaintManager()
{
    return m_pScrollBarPaintManager;
}

CQTKSliderPaintManager* CQTKPaintManager::GetSliderPaintManager()
{
    return m_pSliderPaintManager;
}

CQTKProgressPaintManager* CQTKPaintManager::GetProgressPaintManager()
{
    return m_pProgressPaintManager;
}

CQTKStatusBarPaintManager* CQTKPaintManager::GetStatusBarPaintManager()
{
    return m_pStatusBarPaintManager;
}

CQTKMessageBarPaintManager* CQTKPaintManager::GetMessageBarPaintManager()
{
    return m_pMessageBarPaintManager;
}

CQTKFramePaintManager* CQTKPaintManager::GetFramePaintManager()
{
    // Built on the first request and reused afterwards. If the factory returns null, the next call
    // tries again, and RefreshMetrics runs only on a freshly built instance.
    if (!m_pFramePaintManager) {
        m_pFramePaintManager = QTKCreateFramePaintManager("CQTKFrameThemeOffice2007System", this);
        if (m_pFramePaintManager)
            m_pFramePaintManager->RefreshMetrics();
    }
    return m_pFramePaintManager;
}

CQTKRibbonPaintManager* CQTKPaintManager::GetRibbonPaintManager()
{
    if (!m_pRibbonPaintManager) {
        // The same lazy pattern as the frame manager, but this one is released rather than deleted
        // in the destructor.
        m_pRibbonPaintManager = QTKCreateRibbonPaintManager("CQTKRibbonThemeOffice2007System", this);
        if (m_pRibbonPaintManager)
            m_pRibbonPaintManager->RefreshMetrics();
    }
    return m_pRibbonPaintManager;
}

// ---- Theme factory and global instance -------------------------------------------------------

BOOL CQTKPaintManager::FrameDwmAllowed()
{
    return g_bFrameDwmAllowed;
}

void QTKSetFrameDwmAllowed(BOOL bAllowed)
{
    // Holds only until the next CreateTheme recomputes the flag.
    g_bFrameDwmAllowed = bAllowed;
}

CQTKPaintManager* CQTKPaintManager::CreateTheme(int nThemeId)
{
    {
        // The wrapper lives only inside this block, so it is destroyed before the theme is built.
        CQTKWinThemeWrapper wrapper;
        g_bFrameDwmAllowed = wrapper.DwmIsCompositionEnabled() ? TRUE : FALSE;
    }
    CQTKPaintManager* pTheme = NewThemeInstance(nThemeId);
    // Records the requested id even when the factory fell back, so id 10 gives a classic instance
    // with id 10.
    pTheme->m_nThemeId = nThemeId;
    // Composition stays as detected for looks that leave the frame to the system. For example, 11
    // keeps it, while 13 turns it off.
    if (ThemeDrawsOwnFrame(nThemeId))
        g_bFrameDwmAllowed = FALSE;
    return pTheme;
}

void CQTKPaintManager::SetTheme(int nThemeId)
{
    GlobalPaintManagerSlot* slot = GlobalSlot();
    // The slot points at the new instance before its metrics are built, so GlobalInstance called
    // during RefreshMetrics returns the new instance.
    CQTKPaintManager* pNew = CreateTheme(nThemeId);
    CQTKPaintManager* pOld = slot->pInstance;
    slot->pInstance = pNew;

    // Cleared before RefreshMetrics, so the new metrics are built without earlier overrides.
    ColorManagerInstance()->ClearOverrides();

    // Themes recognise a refresh made by the factory by this id while their metrics are built.
    pNew->m_nThemeId = 10;
    pNew->RefreshMetrics();
    RefreshToolkitColors(FALSE);

    if (pOld) {
        // An AddRef followed by a Release reads each count without changing it. For example, an
        // old instance held by four bars reads 4, and the fresh instance reads 1.
        pOld->InternalAddRef();
        LONG nOldCount = static_cast<LONG>(pOld->InternalRelease());
        pNew->InternalAddRef();
        LONG nNewCount = static_cast<LONG>(pNew->InternalRelease());
        // Gives the new instance the old one's count, because holders release through
        // ReleaseGlobalInstance, which acts on the slot's current instance. With old 4 and new 1,
        // three AddRefs raise new to 4. The downward loop stops at 1, so the new instance never
        // drops to zero here.
        while (nNewCount < nOldCount)
            nNewCount = static_cast<LONG>(pNew->InternalAddRef());
        while (nNewCount > nOldCount && nNewCount > 1)
            nNewCount = static_cast<LONG>(pNew->InternalRelease());

        // While this thread paints, the old instance is first reduced to one reference, which the
        // outermost guard's destructor later drops. The list is made on demand.
        if (CQTKPaintManagerPaintGuard::GetDepth() > 0) {
            // Someone on this thread is still drawing with the old instance: keep its last
            // reference until the outermost paint ends.
            while (pOld->GetRefCount() > 1)
                pOld->InternalRelease();
            if (!t_pDeferred)
                t_pDeferred = new std::vector<CQTKPaintManager*>();
            t_pDeferred->push_back(pOld);
        } else {
            // When nothing on this thread is painting, the old instance is released until it is
            // destroyed.
            while (pOld->InternalRelease() != 0) {
            }
        }
    }

    pNew->m_nThemeId = nThemeId;
    // A loaded "OFFICE2010" style asks for the 2010 message bar whatever the theme.
    const CString& strStyle = ResourceImagesInstance()->GetIniName();
    // CString::Find returns -1 when the text is absent, so >= 0 means OFFICE2010 appears anywhere
    // in the name, matched case-sensitively.
    if (!strStyle.IsEmpty() && strStyle.Find(L"OFFICE2010") >= 0) {
        // Deletes whatever message-bar manager this instance owns at this point. RefreshMetrics is
        // then called on the replacement, because the theme's refresh above ran before it existed.
        delete pNew->m_pMessageBarPaintManager;
        pNew->m_pMessageBarPaintManager = new CQTKMessageBarThemeOffice2010(pNew);
        pNew->m_pMessageBarPaintManager->RefreshMetrics();
    }
}

CQTKPaintManager* CQTKPaintManager::GlobalInstance()
{
    GlobalPaintManagerSlot* slot = GlobalSlot();
    // A missing instance is made with the classic id, and SetTheme runs its whole path with no old
    // instance to settle.
    if (!slot->pInstance)
        SetTheme(ThemeOffice2000);
    return slot->pInstance;
}

CQTKPaintManager* CQTKPaintManager::AddRefGlobalInstance()
{
    GlobalPaintManagerSlot* slot = GlobalSlot();
    if (!slot->pInstance) {
        // The new instance's initial count of 1 becomes this caller's reference, so no AddRef is
        // added here.
        SetTheme(ThemeOffice2000);
        return slot->pInstance;
    }
    slot->pInstance->InternalAddRef();
    return slot->pInstance;
}

void CQTKPaintManager::ReleaseGlobalInstance()
{
    // After the toolkit's end the holder has let go of the instance; references still held then
    // are left alone rather than run a destructor on services that are gone.
    if (GlobalSlotHolder().IsDestroyed())
        return;
    GlobalPaintManagerSlot* slot = GlobalSlot();
    // The slot is cleared only when this release destroyed the instance, and a later
    // GlobalInstance then builds a new classic one.
    if (slot->pInstance && slot->pInstance->InternalRelease() == 0)
        slot->pInstance = nullptr;
}
