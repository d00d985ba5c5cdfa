// The GDI+ back end's image: pictures decoded by GDI+ (PNG, JPEG, GIF with its animation, BMP),
// vector images of markup and SVG files, icons of command ids and resources.
#include "toolkit/markup/core/markup_images.h"

#include <shlwapi.h>

#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <map>
#include <vector>

#include "toolkit/base/locks.h"
#include "toolkit/base/resource_manager.h"
#include "toolkit/base/stream_sources.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/markup/core/markup_context.h"

IMPLEMENT_DYNAMIC(CQTKMarkupGdiPlusImage, CQTKMarkupDeviceDependentImage)

using namespace Gdiplus;

namespace
{
// GDI+'s time dimension of animated pictures; defined here because nothing links gdiplus.dll.
const GUID kFrameDimensionTime = {0x6aedbd6d, 0x3fb5, 0x418a, {0x83, 0xa6, 0x7f, 0x45, 0x22, 0x9d, 0xc8, 0x72}};
// The property that holds the frame delays, in hundredths of a second.
const PROPID kFrameDelayProperty = 0x5100;

// Animation timers of one thread: timer id to the image it animates.
typedef std::map<UINT_PTR, CQTKMarkupGdiPlusImage*> AnimationTimerMap;

// Every thread's map is also entered here, so that all of them are destroyed at exit.
struct AnimationTimerMaps
{
    CriticalSectionWrapper lock;
    std::vector<AnimationTimerMap*> all;
    DWORD key = DWORD(-1);
    ~AnimationTimerMaps()
    {
        for (AnimationTimerMap* map : all)
            delete map;
    }
};

AnimationTimerMaps& TimerMaps()
{
    static AnimationTimerMaps maps;
    return maps;
}

// The calling thread's map; made on first use when create is set, else null when there is none.
AnimationTimerMap* ThreadTimerMap(bool create)
{
    AnimationTimerMaps& maps = TimerMaps();
    ThreadLocalStore& store = ThreadLocalStoreInstance();
    DWORD key;
    {
        CriticalSectionScope scope(maps.lock);
        if (maps.key == DWORD(-1) && create)
            maps.key = store.AllocKey(nullptr);
        key = maps.key;
    }
    if (key == DWORD(-1))
        return nullptr;
    AnimationTimerMap* map = static_cast<AnimationTimerMap*>(store.GetValue(key));
    if (map || !create)
        return map;
    map = new AnimationTimerMap;
    if (!store.SetValue(key, map)) {
        delete map;
        return nullptr;
    }
    CriticalSectionScope scope(maps.lock);
    maps.all.push_back(map);
    return map;
}

// Called by the thread's message loop. No exception may leave it: on i686 that ends the process.
void CALLBACK AnimationTimerProc(HWND, UINT, UINT_PTR id, DWORD)
{
    CQTKMarkupGdiPlusImage* image = nullptr;
    try {
        AnimationTimerMap* map = ThreadTimerMap(false);
        auto found = map ? map->find(id) : AnimationTimerMap::iterator();
        if (!map || found == map->end()) {
            ::KillTimer(nullptr, id);
            return;
        }
        image = found->second;
        // The site's redraw may drop the last other reference.
        image->AddRef();
        image->OnAnimationTimer();
    }
    catch (...) {
        // A site that failed to redraw: the animation stays on the frame it reached.
    }
    try {
        if (image)
            image->Release();
    }
    catch (...) {
    }
}

LPCWSTR ResourceOf(LPCWSTR name)
{
    return name[0] == L'#' ? MAKEINTRESOURCEW(::_wtoi(name + 1) & 0xFFFF) : name;
}

BOOL AllDigits(LPCWSTR text)
{
    if (!*text)
        return FALSE;
    for (; *text; ++text) {
        if (*text < L'0' || *text > L'9')
            return FALSE;
    }
    return TRUE;
}

BOOL AddBitmapAsIcon(CQTKImageManager* manager, HBITMAP bitmap, BOOL alpha)
{
    if (!bitmap)
        return FALSE;
    CBitmap strip;
    strip.Attach(bitmap);
    return manager->SetIconsFromBitmap(&strip, nullptr, 1, 0, 0, QTK_IMAGESTATE_NORMAL, alpha);
}
}  // namespace

int GetMarkupImageAnimationTimerCount()
{
    AnimationTimerMap* map = ThreadTimerMap(false);
    return map ? static_cast<int>(map->size()) : 0;
}

CQTKMarkupGdiPlusImage::CQTKMarkupGdiPlusImage(IQTKMarkupDeviceDependentImageSite* site)
    : CQTKMarkupDeviceDependentImage(site)
{
}

CQTKMarkupGdiPlusImage::~CQTKMarkupGdiPlusImage()
{
    Drop();
}

void CQTKMarkupGdiPlusImage::ReleaseIcon()
{
    if (m_pIcon)
        m_pIcon->InternalRelease();
    m_pIcon = nullptr;
    if (m_pImageManager)
        m_pImageManager->InternalRelease();
    m_pImageManager = nullptr;
}

void CQTKMarkupGdiPlusImage::ReleasePrivateContext()
{
    ReleaseMarkupImageContext(m_pPrivateContext);
}

void CQTKMarkupGdiPlusImage::Drop()
{
    StopAnimation();
    std::free(m_pFrameDelays);
    m_pFrameDelays = nullptr;
    if (m_pImage) {
        if (CQTKGdiPlusEntryTable* gp = GdiPlus())
            gp->GdipDisposeImage(m_pImage);
        m_pImage = nullptr;
    }
    // The icon holds the parsed markup tree, which holds the private context.
    ReleaseIcon();
    ReleasePrivateContext();
    m_nWidth = m_nHeight = 0;
    m_nFrameCount = m_nCurrentFrame = 0;
}

BOOL CQTKMarkupGdiPlusImage::Load(LPCWSTR source, int width, int height)
{
    Drop();
    if (!source)
        return FALSE;
    if (AllDigits(source)) {
        CQTKMarkupContext* context = GetSiteContext();
        m_pImageManager = context ? context->GetImageManager() : ImageManagerInstance();
        if (!m_pImageManager)
            return FALSE;
        m_pImageManager->InternalAddRef();
        m_pIcon = m_pImageManager->GetImage(static_cast<UINT>(::_wtoi(source)), width);
        if (!m_pIcon)
            return FALSE;
        m_pIcon->InternalAddRef();
        m_nWidth = m_pIcon->IsVector() ? width : m_pIcon->GetWidth();
        m_nHeight = m_pIcon->IsVector() ? height : m_pIcon->GetHeight();
        return TRUE;
    }

    StreamSource parsed;
    if (FAILED(ParseStreamUrl(source, &parsed, nullptr)) || (parsed.kind != 0 && parsed.kind != 1))
        return FALSE;
    // A share or a device, as the file or as the module of a resource.
    if (IsNetworkOrDevicePath(parsed.path) || (parsed.kind == 0 && IsNetworkOrDevicePath(source)))
        return FALSE;
    const LPCWSTR name = parsed.kind == 0 ? parsed.path : parsed.name;
    if (!IS_INTRESOURCE(name)) {
        LPCWSTR extension = ::PathFindExtensionW(name);
        if (::_wcsicmp(extension, L".xaml") == 0)
            return LoadVector(parsed, TRUE, width, height);
        if (::_wcsicmp(extension, L".svg") == 0)
            return LoadVector(parsed, FALSE, width, height);
    }

    CQTKGdiPlusEntryTable* gp = GdiPlus();
    IStream* stream = nullptr;
    GpImage* image = nullptr;
    if (gp && SUCCEEDED(OpenStreamSource(&parsed, &stream)) && stream)
        gp->GdipLoadImageFromStream(stream, &image);
    if (stream)
        stream->Release();
    UINT w = 0, h = 0;
    if (image && gp->GdipGetImageWidth(image, &w) == Ok && gp->GdipGetImageHeight(image, &h) == Ok) {
        m_pImage = image;
        m_nWidth = static_cast<int>(w);
        m_nHeight = static_cast<int>(h);
        SetUpAnimation();
        return TRUE;
    }
    if (image)
        gp->GdipDisposeImage(image);
    if (parsed.kind != 1)
        return FALSE;
    // The resource is no picture GDI+ decodes (a bitmap or icon resource): through the image
    // manager, by the name as written.
    LPCWSTR afterScheme = source + 6;
    LPCWSTR lastSlash = ::wcsrchr(afterScheme, L'/');
    return LoadResourceFallback(lastSlash ? lastSlash + 1 : afterScheme, width);
}

BOOL CQTKMarkupGdiPlusImage::LoadVector(const StreamSource& source, BOOL markup, int width, int height)
{
    IStream* stream = nullptr;
    if (FAILED(OpenStreamSource(&source, &stream)) || !stream) {
        if (stream)
            stream->Release();
        return FALSE;
    }
    if (markup) {
        ReleasePrivateContext();
        m_pPrivateContext = CreateMarkupImageContext(GetSiteContext());
        if (!m_pPrivateContext) {
            stream->Release();
            return FALSE;
        }
    }
    BOOL loaded = FALSE;
    {
        CQTKImageManagerVectorImageHandle handle = markup ? CQTKImageManagerVectorImageHandle(m_pPrivateContext, stream)
                                                          : CQTKImageManagerVectorImageHandle(stream);
        m_pImageManager = CreateImageManager();
        m_pImageManager->SetVectorIcon(handle, 0, width < 0 ? 0 : width, QTK_IMAGESTATE_NORMAL);
        m_pIcon = m_pImageManager->GetImage(0, width);
        if (m_pIcon) {
            m_pIcon->InternalAddRef();
            m_nWidth = width;
            m_nHeight = height;
            loaded = TRUE;
        }
        else {
            m_pImageManager->InternalRelease();
            m_pImageManager = nullptr;
        }
    }
    stream->Release();
    return loaded;
}

BOOL CQTKMarkupGdiPlusImage::LoadResourceFallback(LPCWSTR name, int width)
{
    LPCWSTR resource = ResourceOf(name);
    m_pImageManager = CreateImageManager();
    BOOL alpha = FALSE;
    HBITMAP bitmap = nullptr;
    if (HMODULE module = ToolkitResourceModule())
        bitmap = CQTKImageManager::LoadBitmapFromResource(module, resource, &alpha);
    if (!bitmap)
        bitmap = CQTKImageManager::LoadBitmapFromAppResources(resource, &alpha);
    if (bitmap)
        AddBitmapAsIcon(m_pImageManager, bitmap, alpha);
    else
        m_pImageManager->SetIconFromResource(resource, 0, 0, 0, QTK_IMAGESTATE_NORMAL);
    m_pIcon = m_pImageManager->GetImage(0, width);
    if (!m_pIcon)
        return FALSE;
    m_pIcon->InternalAddRef();
    m_nWidth = m_pIcon->GetWidth();
    m_nHeight = m_pIcon->GetHeight();
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Animation

void CQTKMarkupGdiPlusImage::SetUpAnimation()
{
    CQTKGdiPlusEntryTable* gp = GdiPlus();
    UINT dimensions = 0;
    if (!gp || gp->GdipImageGetFrameDimensionsCount(m_pImage, &dimensions) != Ok || dimensions == 0)
        return;
    std::vector<GUID> ids(dimensions);
    UINT frames = 0;
    if (gp->GdipImageGetFrameDimensionsList(m_pImage, ids.data(), dimensions) != Ok ||
        gp->GdipImageGetFrameCount(m_pImage, &ids[0], &frames) != Ok)
        return;
    m_nFrameCount = frames;
    UINT size = 0;
    if (gp->GdipGetPropertyItemSize(m_pImage, kFrameDelayProperty, &size) != Ok || size < sizeof(PropertyItem))
        return;
    m_pFrameDelays = static_cast<PropertyItem*>(std::calloc(1, size));
    if (!m_pFrameDelays)
        return;
    if (gp->GdipGetPropertyItem(m_pImage, kFrameDelayProperty, size, m_pFrameDelays) != Ok) {
        std::free(m_pFrameDelays);
        m_pFrameDelays = nullptr;
        return;
    }
    m_nCurrentFrame = 0;
    StopAnimation();
    gp->GdipImageSelectActiveFrame(m_pImage, &kFrameDimensionTime, 0);
    if (m_pSite)
        m_pSite->OnImageChanged();
    if (m_nFrameCount > 1)
        ScheduleNextFrame();
}

UINT CQTKMarkupGdiPlusImage::FrameDelay(UINT frame) const
{
    // The property may list fewer delays than the image has frames: those count as 0.
    if (!m_pFrameDelays || !m_pFrameDelays->value)
        return 0;
    const ULONG count = m_pFrameDelays->length / sizeof(LONG);
    if (frame >= count)
        return 0;
    const LONG delay = static_cast<const LONG*>(m_pFrameDelays->value)[frame];
    return delay > 0 ? static_cast<UINT>(delay) : 0;
}

void CQTKMarkupGdiPlusImage::ScheduleNextFrame()
{
    if (m_nFrameCount == 0)
        return;
    UINT delay = FrameDelay(m_nCurrentFrame);
    delay = delay == 0 ? 100 : (delay > 0x7FFFFFFF / 10 ? 0x7FFFFFFF : delay * 10);
    m_nCurrentFrame = (m_nCurrentFrame + 1) % m_nFrameCount;
    AnimationTimerMap* map = ThreadTimerMap(true);
    if (!map)
        return;
    // A timer without a window: the thread's message loop calls the procedure.
    m_nTimer = ::SetTimer(nullptr, 0, delay, &AnimationTimerProc);
    if (m_nTimer)
        (*map)[m_nTimer] = this;
}

void CQTKMarkupGdiPlusImage::StopAnimation()
{
    if (!m_nTimer)
        return;
    ::KillTimer(nullptr, m_nTimer);
    if (AnimationTimerMap* map = ThreadTimerMap(false))
        map->erase(m_nTimer);
    m_nTimer = 0;
}

void CQTKMarkupGdiPlusImage::OnAnimationTimer()
{
    StopAnimation();
    CQTKGdiPlusEntryTable* gp = GdiPlus();
    if (!gp || !m_pImage)
        return;
    gp->GdipImageSelectActiveFrame(m_pImage, &kFrameDimensionTime, m_nCurrentFrame);
    if (m_pSite)
        m_pSite->OnImageChanged();
    // The site may have loaded another picture meanwhile; that one runs its own animation.
    if (m_nFrameCount >= 2 && m_pImage && !m_nTimer)
        ScheduleNextFrame();
}
