/*
 * Implements the markup context: the constructor installs process-wide callbacks so the object
 * model and the drawing layer reach a context through function pointers rather than direct calls.
 * Each object made through CreateInstanceOf holds one context reference, which OnObjectReleased
 * gives back; the context deletes itself when its count reaches zero. Repaints go through
 * InvalidateHostRect and are dropped while updates are frozen. The last UnfreezeUpdates then
 * repaints the whole area. Fonts, images and delegates are cached per context, and each cache
 * holds its own reference to every entry.
 */
#include "toolkit/markup/core/markup_context.h"

#include <cwchar>

#include "toolkit/base/aux_data.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/resource_manager.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/markup/core/device_context.h"
#include "toolkit/markup/core/drawing_context.h"
#include "toolkit/markup/core/keyboard_navigation.h"
#include "toolkit/markup/core/markup_context_automation.h"
#include "toolkit/markup/core/markup_context_services.h"
#include "toolkit/markup/core/markup_delegates.h"
#include "toolkit/markup/core/markup_images.h"
#include "toolkit/markup/core/markup_resources.h"
#include "toolkit/markup/core/script_engine.h"
#include "toolkit/markup/core/static_extension.h"

namespace
{
// Counts contexts constructed and not yet destroyed; it is changed only with interlocked calls.
volatile LONG g_liveContexts = 0;
// Null means LoadCachedImage makes images with the device context's CreateImage.
QTKMarkupImageFactory g_imageFactory = nullptr;

// Runs on an object's final release. It lets the context drop its borrowed pointers to the object
// and give back the reference the object held. Objects made without a context pass null, and
// nothing happens.
void ContextObjectReleased(CQTKMarkupContext* context, CQTKMarkupObject* object)
{
    if (context)
        context->OnObjectReleased(object);
}
// These forwarders return the length unchanged when there is no context, matching a context
// without a DPI scaler.
int ContextScaleH(CQTKMarkupContext* context, int length)
{
    return context ? context->ScaleHorizontal(length) : length;
}
int ContextScaleV(CQTKMarkupContext* context, int length)
{
    return context ? context->ScaleVertical(length) : length;
}
double ContextScaleHReal(CQTKMarkupContext* context, double length)
{
    return context ? context->ScaleHorizontalReal(length) : length;
}
double ContextScaleVReal(CQTKMarkupContext* context, double length)
{
    return context ? context->ScaleVerticalReal(length) : length;
}
float ContextScaleHFloat(CQTKMarkupContext* context, float length)
{
    return context ? context->ScaleHorizontal(length) : length;
}
float ContextScaleVFloat(CQTKMarkupContext* context, float length)
{
    return context ? context->ScaleVertical(length) : length;
}
// Copies the context's rendering defaults for the drawing layer. The one-pixel values are the
// device size of one logical unit, so they are 1 without a scaler. If either pointer is null,
// settings is left as it was.
void ReadDrawingSettings(CQTKMarkupContext* context, QTKMarkupDrawingSettings* settings)
{
    if (!context || !settings)
        return;
    settings->enableGdiPlus = context->IsGdiPlusEnabled();
    settings->smoothingMode = context->GetDefaultSmoothingMode();
    settings->textSmoothing = context->GetDefaultTextSmoothing();
    settings->onePixelX = context->ScaleHorizontal(1);
    settings->onePixelY = context->ScaleVertical(1);
}

// The object model and the drawing layer learn of contexts through these (installed once).
void InstallContextServices()
{
    // The flag stops repeated construction from reinstalling the callbacks.
    static BOOL installed = FALSE;
    if (installed)
        return;
    installed = TRUE;
    // Starts from the current services, so only the context callbacks are replaced and any other
    // fields keep their values.
    QTKMarkupContextServices services = MarkupContextServices();
    services.pfnObjectReleased = &ContextObjectReleased;
    services.pfnScaleHorizontal = &ContextScaleH;
    services.pfnScaleVertical = &ContextScaleV;
    services.pfnScaleHorizontalReal = &ContextScaleHReal;
    services.pfnScaleVerticalReal = &ContextScaleVReal;
    services.pfnScaleHorizontalFloat = &ContextScaleHFloat;
    services.pfnScaleVerticalFloat = &ContextScaleVFloat;
    SetMarkupContextServices(services);
    SetMarkupDrawingSettingsReader(&ReadDrawingSettings);
}

// An all-zero RECT stands for "no rectangle". An empty but placed rect such as (5,5,5,5) is not
// all zero.
BOOL IsAllZero(const RECT& r)
{
    return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0;
}
}  // namespace

// Returns the previous factory so the caller can restore it.
QTKMarkupImageFactory SetMarkupImageFactory(QTKMarkupImageFactory factory)
{
    QTKMarkupImageFactory previous = g_imageFactory;
    g_imageFactory = factory;
    return previous;
}

// ---------------------------------------------------------------------------------------------
// Cached fonts

namespace
{
CQTKMarkupFontList* FontListOf(CQTKMarkupContext* context)
{
    return context ? context->GetFontList() : nullptr;
}

// A namespace-scope object whose construction installs the font-list lookup before any context
// exists.
struct FontListInstaller
{
    FontListInstaller() { SetMarkupFontListLookup(&FontListOf); }
} g_fontListInstaller;
}  // namespace

// ---------------------------------------------------------------------------------------------
// Life

CQTKMarkupContext::CQTKMarkupContext()
{
    ::InterlockedIncrement(&g_liveContexts);
    // Installed before any object of this context can be released or scaled.
    InstallContextServices();
    // The default font starts from the system message font with the resource manager's charset.
    // Width, angles, weight and style are zeroed, so only face, height and the remaining fields
    // carry over, and a weight of 0 means GDI's default weight.
    NonClientMetrics metrics;
    m_lfDefault = metrics.lfMessageFont;
    m_lfDefault.lfCharSet = ResourceManagerInstance()->GetFontCharSet();
    m_lfDefault.lfWidth = 0;
    m_lfDefault.lfEscapement = 0;
    m_lfDefault.lfOrientation = 0;
    m_lfDefault.lfWeight = 0;
    m_lfDefault.lfItalic = 0;
    m_lfDefault.lfUnderline = 0;
    m_lfDefault.lfStrikeOut = 0;
    m_pKeyboardNavigation = CQTKMarkupKeyboardNavigation::Create(this);
    m_pToolTipContext = new CTooltipContext(this);
    m_pToolTipContext->SetStyle(7);
    // Reserves bucket space for both hash maps up front.
    m_delegates.rehash(17);
    m_imageCache.rehash(17);
    RegisterMarkupTypes();
}

// The destructor is protected, so only Release reaches it. Script state goes first, then the
// caches and lazily made parts as in Cleanup, then the parts Cleanup keeps: navigation, delegates,
// tooltip, automation object and scaler.
CQTKMarkupContext::~CQTKMarkupContext()
{
    FreeScriptState();
    ClearCaches();
    delete m_pExtensionRoot;
    m_pExtensionRoot = nullptr;
    SetDefaultHandler(nullptr);
    SetImageManager(nullptr);
    delete m_pFontCache;
    m_pFontCache = nullptr;
    delete m_pContextHandlers;
    m_pContextHandlers = nullptr;
    if (m_pKeyboardNavigation) {
        m_pKeyboardNavigation->Release();
        m_pKeyboardNavigation = nullptr;
    }
    // The table holds one reference to each delegate.
    for (auto& entry : m_delegates)
        entry.second->Release();
    m_delegates.clear();
    if (m_pToolTipContext) {
        m_pToolTipContext->InternalRelease();
        m_pToolTipContext = nullptr;
    }
    if (m_pAutomation) {
        // A script may keep the object beyond the context: it must no longer reach it.
        if (CCmdTarget* target = CCmdTarget::FromIDispatch(m_pAutomation))
            static_cast<CQTKMarkupContextInternalDispatch*>(target)->m_pContext = nullptr;
        m_pAutomation->Release();
        m_pAutomation = nullptr;
    }
    delete m_pDpiScaler;
    m_pDpiScaler = nullptr;
    m_imageCache.clear();
    ::InterlockedDecrement(&g_liveContexts);
}

LONG CQTKMarkupContext::GetLiveContextCount()
{
    return g_liveContexts;
}

LONG CQTKMarkupContext::AddRef()
{
    return ::InterlockedIncrement(&m_nRef);
}

LONG CQTKMarkupContext::Release()
{
    // The count starts at 1. When it reaches 0 the context is deleted, and the returned 0 tells
    // the caller not to touch it again.
    const LONG count = ::InterlockedDecrement(&m_nRef);
    if (count == 0)
        delete this;
    return count;
}

void CQTKMarkupContext::SetHostWindow(HWND hwnd, const RECT* rect)
{
    m_hWndHost = hwnd;
    // A null rect empties the client rect, which InvalidateHostRect then treats as the whole
    // window.
    if (rect)
        m_rcClient = *rect;
    else
        ::SetRectEmpty(&m_rcClient);
}

// Each call replaces the scaler. Passing FALSE leaves none, so every Scale call returns its input.
void CQTKMarkupContext::SetDpiAware(BOOL aware, HWND hwnd)
{
    delete m_pDpiScaler;
    m_pDpiScaler = nullptr;
    if (aware)
        m_pDpiScaler = new DpiScaler(static_cast<void*>(hwnd));
}

// Frees scripts, caches and lazily made parts but keeps the context usable. The font list, handler
// table and extension root are made again on demand.
void CQTKMarkupContext::Cleanup()
{
    ResetScripts(TRUE);
    ClearCaches();
    delete m_pExtensionRoot;
    m_pExtensionRoot = nullptr;
    SetDefaultHandler(nullptr);
    SetImageManager(nullptr);
    delete m_pFontCache;
    m_pFontCache = nullptr;
    delete m_pContextHandlers;
    m_pContextHandlers = nullptr;
}

CQTKMarkupObject* CQTKMarkupContext::CreateInstanceOf(CQTKMarkupType* type)
{
    if (!type)
        return nullptr;
    // A failed creation adds no reference, since no OnObjectReleased will follow to give it back.
    CQTKMarkupObject* object = type->CreateObject(this);
    if (object)
        AddRef();
    return object;
}

CQTKMarkupObject* CreateMarkupInstance(CQTKMarkupContext* context, CQTKMarkupType* type)
{
    if (context)
        return context->CreateInstanceOf(type);
    // An object made with a null context takes no context reference, and its release callback does
    // nothing.
    return type ? type->CreateObject(nullptr) : nullptr;
}

void CQTKMarkupContext::OnObjectReleased(CQTKMarkupObject* object)
{
    // Clears every borrowed pointer that names the dying object, so input routing never reaches
    // freed memory. OS mouse capture is dropped together with m_pCapture.
    if (object) {
        CQTKActiveScriptEngine::ForgetElement(object);
        if (object == m_pMouseOver)
            m_pMouseOver = nullptr;
        if (object == m_pActiveRoot)
            m_pActiveRoot = nullptr;
        if (object == m_pCapture) {
            m_pCapture = nullptr;
            ::ReleaseCapture();
        }
    }
    // Balances the reference taken in CreateInstanceOf, even for a null object. It may delete the
    // context, so it must stay last.
    Release();
}

// ---------------------------------------------------------------------------------------------
// Repainting

void CQTKMarkupContext::InvalidateVisual(CQTKMarkupObject* element)
{
    // While updates are frozen, invalidations are dropped; the last UnfreezeUpdates repaints
    // everything instead.
    if (m_nFreezeCount > 0 || !m_hWndHost || !::IsWindow(m_hWndHost))
        return;
    // Stays all zero for other element kinds, which InvalidateHostRect turns into the client rect
    // or the whole window.
    RECT rect = {};
    if (CQTKMarkupVisual* visual = MarkupTypeCast<CQTKMarkupVisual>(element)) {
        // The update rect is moved by the offset to the root. For example, (0,0,10,10) with offset
        // (5,20) becomes (5,20,15,30).
        rect = visual->GetUpdateRect();
        const POINT offset = visual->GetOffsetToRoot();
        ::OffsetRect(&rect, offset.x, offset.y);
    } else if (CQTKMarkupFrameworkContentElement* content = MarkupTypeCast<CQTKMarkupFrameworkContentElement>(element)) {
        // Text content has no visual of its own: its host element is repainted.
        if (CQTKMarkupFrameworkElement* host = content->GetHostElement()) {
            rect = content->GetHostUpdateRect();
            const POINT offset = host->GetOffsetToRoot();
            ::OffsetRect(&rect, offset.x, offset.y);
        }
    }
    InvalidateHostRect(&rect, TRUE);
}

void CQTKMarkupContext::InvalidateAll()
{
    if (m_nFreezeCount > 0)
        return;
    InvalidateHostRect(nullptr, TRUE);
}

void CQTKMarkupContext::InvalidateHostRect(const RECT* rect, BOOL invalidateOnly)
{
    if (!m_hWndHost || !::IsWindow(m_hWndHost))
        return;
    // Target choice: a non-zero rect, else a non-zero client rect, else null (the whole window).
    // Erasing is never requested.
    RECT area = {};
    const RECT* target = nullptr;
    if (rect && !IsAllZero(*rect)) {
        area = *rect;
        target = &area;
    } else if (!IsAllZero(m_rcClient)) {
        area = m_rcClient;
        target = &area;
    }
    // Invalidate-only marks the area for the next WM_PAINT and does not ask the host.
    if (invalidateOnly) {
        ::InvalidateRect(m_hWndHost, target, FALSE);
        return;
    }
    // A host that answers zero did not paint, so the area is invalidated and painted at once with
    // UpdateWindow.
    if (::SendMessageW(m_hWndHost, WM_QTK_MARKUP_REPAINT, 0, reinterpret_cast<LPARAM>(target)) == 0) {
        ::InvalidateRect(m_hWndHost, target, FALSE);
        ::UpdateWindow(m_hWndHost);
    }
}

void CQTKMarkupContext::FreezeUpdates()
{
    // Nested freezes count up; each needs its own UnfreezeUpdates.
    ++m_nFreezeCount;
}

void CQTKMarkupContext::UnfreezeUpdates()
{
    // An unfreeze without a matching freeze is ignored, so the count never goes negative.
    if (m_nFreezeCount <= 0)
        return;
    if (--m_nFreezeCount == 0)
        InvalidateHostRect(nullptr, FALSE);
}

// ---------------------------------------------------------------------------------------------
// Defaults and scaling

CQTKImageManager* CQTKMarkupContext::GetImageManager() const
{
    // Falls back to the process-wide manager when none is set.
    return m_pImageManager ? m_pImageManager : ImageManagerInstance();
}

void CQTKMarkupContext::SetImageManager(CQTKImageManager* manager)
{
    // The new manager is referenced before the old one is released. Setting the current manager
    // again therefore never frees it.
    if (manager)
        manager->InternalAddRef();
    if (m_pImageManager)
        m_pImageManager->InternalRelease();
    m_pImageManager = manager;
}

COLORREF CQTKMarkupContext::GetImageMaskColor() const
{
    // COLORREF(-1) means unset. The order is the context's own color, then the manager's mask,
    // then pure green.
    if (m_clrImageTransparent != COLORREF(-1))
        return m_clrImageTransparent;
    CQTKImageManager* manager = GetImageManager();
    const COLORREF mask = manager ? manager->m_clrMask : COLORREF(-1);
    return mask == COLORREF(-1) ? RGB(0, 255, 0) : mask;
}

int CQTKMarkupContext::ScaleHorizontal(int length)
{
    // Lengths are taken as 96-DPI units and scaled to the scaler's DPI.
    return m_pDpiScaler ? m_pDpiScaler->ScaleHorizontal(length, 96) : length;
}
float CQTKMarkupContext::ScaleHorizontal(float length)
{
    return m_pDpiScaler ? m_pDpiScaler->ScaleHorizontal(length, 96) : length;
}
double CQTKMarkupContext::ScaleHorizontalReal(double length)
{
    return m_pDpiScaler ? m_pDpiScaler->ScaleHorizontal(length, 96) : length;
}
int CQTKMarkupContext::ScaleVertical(int length)
{
    return m_pDpiScaler ? m_pDpiScaler->ScaleVertical(length, 96) : length;
}
float CQTKMarkupContext::ScaleVertical(float length)
{
    return m_pDpiScaler ? m_pDpiScaler->ScaleVertical(length, 96) : length;
}
double CQTKMarkupContext::ScaleVerticalReal(double length)
{
    return m_pDpiScaler ? m_pDpiScaler->ScaleVertical(length, 96) : length;
}
SIZE CQTKMarkupContext::ScaleSize(SIZE size)
{
    return SIZE{ScaleHorizontal(static_cast<int>(size.cx)), ScaleVertical(static_cast<int>(size.cy))};
}
POINT CQTKMarkupContext::ScaleSize(POINT point)
{
    return POINT{ScaleHorizontal(static_cast<int>(point.x)), ScaleVertical(static_cast<int>(point.y))};
}

// ---------------------------------------------------------------------------------------------
// Caches

int CQTKMarkupContext::LogFontsEqual(const LOGFONTW& a, const LOGFONTW& b)
{
    // Charset, width, underline and strike-out are not compared. Fonts that differ only in those
    // share one cache entry.
    return a.lfHeight == b.lfHeight && a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic &&
                   a.lfQuality == b.lfQuality && a.lfEscapement == b.lfEscapement &&
                   a.lfOrientation == b.lfOrientation &&
                   ::wcsncmp(a.lfFaceName, b.lfFaceName, LF_FACESIZE) == 0
               ? 1
               : 0;
}

// Linear search of the list; a hit gets one more reference for the caller. A font whose requested
// LOGFONT cannot be read is skipped.
CQTKMarkupFont* CQTKMarkupContext::GetCachedFont(const LOGFONTW& lf)
{
    if (!m_pFontCache)
        m_pFontCache = new CQTKMarkupFontList{nullptr, nullptr};
    for (CQTKMarkupFont* font = m_pFontCache->first; font; font = font->m_pNext) {
        LOGFONTW cached;
        if (!font->GetRequestedLogFont(&cached))
            continue;
        if (LogFontsEqual(cached, lf)) {
            font->AddRef();
            return font;
        }
    }
    // Appended at the tail. The reference from construction is the cache's own, and the AddRef
    // below is the caller's.
    CQTKMarkupFont* font = new CQTKMarkupFont(this, lf);
    if (m_pFontCache->last)
        m_pFontCache->last->m_pNext = font;
    else
        m_pFontCache->first = font;
    m_pFontCache->last = font;
    font->AddRef();
    return font;
}

int CQTKMarkupContext::GetCachedFontCount() const
{
    int count = 0;
    for (CQTKMarkupFont* font = m_pFontCache ? m_pFontCache->first : nullptr; font; font = font->m_pNext)
        ++count;
    return count;
}

CQTKMarkupDeviceDependentImage* CQTKMarkupContext::LoadCachedImage(LPCWSTR source, int width, int height,
                                                                   CQTKMarkupDeviceContext* dc,
                                                                   IQTKMarkupDeviceDependentImageSite* owner)
{
    // A null source or device context gives null.
    if (!source || !dc)
        return nullptr;
    // Entries match on source, device-context class, size and owner, so one source can have
    // several images.
    const void* kind = dc->GetRuntimeClass();
    auto found = m_imageCache.find(source);
    if (found != m_imageCache.end()) {
        for (CachedImageData& entry : found->second) {
            if (entry.deviceKind == kind && entry.width == width && entry.height == height && entry.owner == owner) {
                entry.image->AddRef();
                return entry.image;
            }
        }
    }
    CQTKMarkupDeviceDependentImage* image = g_imageFactory ? g_imageFactory(dc, owner) : dc->CreateImage(owner);
    if (!image)
        return nullptr;
    // A failed load is released and nothing is cached, so the next call tries again.
    if (!image->Load(source, width, height)) {
        image->Release();
        return nullptr;
    }
    // The cache keeps the creation reference, and the AddRef below is the caller's.
    m_imageCache[source].push_back(CachedImageData{image, width, height, kind, owner});
    image->AddRef();
    return image;
}

void CQTKMarkupContext::ClearImageCache()
{
    // Images released here may call back into the cache (an image owner going away): empty the
    // map first.
    std::unordered_map<std::wstring, std::vector<CachedImageData>> cache;
    cache.swap(m_imageCache);
    // Only the cache's references go; images callers still hold live on.
    for (auto& entry : cache) {
        for (CachedImageData& data : entry.second)
            data.image->Release();
    }
}

void CQTKMarkupContext::ClearCaches()
{
    ClearImageCache();
    // These borrowed pointers may name elements of a tree being discarded.
    m_pMouseOver = nullptr;
    m_pActiveRoot = nullptr;
    if (m_pCapture) {
        m_pCapture = nullptr;
        ::ReleaseCapture();
    }
    if (m_pFontCache) {
        CQTKMarkupFont* font = m_pFontCache->first;
        // The list is emptied before any release, so a release that reaches the context finds no
        // list to walk.
        m_pFontCache->first = m_pFontCache->last = nullptr;
        while (font) {
            CQTKMarkupFont* next = font->m_pNext;
            font->m_pNext = nullptr;
            // Text elements may hold the font beyond the context's life: it leaves no list then.
            font->m_pOwner = nullptr;
            font->Release();
            font = next;
        }
    }
}

CQTKMarkupDelegate* CQTKMarkupContext::GetDelegate(LPCWSTR name)
{
    if (!name)
        return nullptr;
    // A miss makes an automatic delegate. The table keeps its creation reference, and the caller
    // borrows it.
    auto found = m_delegates.find(name);
    if (found != m_delegates.end())
        return found->second;
    CQTKMarkupOleAutoDelegate* delegate = new CQTKMarkupOleAutoDelegate(this, name);
    m_delegates[name] = delegate;
    return delegate;
}

void CQTKMarkupContext::SetDefaultHandler(IDispatch* handler)
{
    // Re-setting the current handler does nothing. Otherwise the new one is referenced before the
    // old is released.
    if (handler == m_pDefaultHandler)
        return;
    if (handler)
        handler->AddRef();
    IDispatch* previous = m_pDefaultHandler;
    m_pDefaultHandler = handler;
    if (previous)
        previous->Release();
}

void CQTKMarkupContext::SetDelegate(LPCWSTR name, CQTKMarkupDelegate* delegate)
{
    if (!name)
        return;
    auto found = m_delegates.find(name);
    // The table's reference to the old delegate is released. A null delegate only removes the
    // name.
    if (found != m_delegates.end()) {
        CQTKMarkupDelegate* old = found->second;
        m_delegates.erase(found);
        old->Release();
    }
    if (delegate)
        m_delegates[name] = delegate;
}

CQTKMarkupEventHandlerTable* CQTKMarkupContext::GetContextHandlerTable()
{
    // Made on first request and freed by Cleanup or destruction.
    if (!m_pContextHandlers)
        m_pContextHandlers = new CQTKMarkupEventHandlerTable();
    return m_pContextHandlers;
}
