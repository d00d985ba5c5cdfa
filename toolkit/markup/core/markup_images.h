// Pictures of the Image element, loaded by the drawing back end's own image class: a GDI paint
// gets an image-manager icon that GDI can draw, a GDI+ paint a GDI+ image (with GIF animation on
// thread timers) or an icon. Sources are command ids of the context's image manager, "file://"
// paths, "res://" names and, for GDI+, plain paths; ".ico", ".xaml" and ".svg" files are read as
// icons and vector images.
#pragma once

#include <windows.h>

#include "platform/object.h"
#include "toolkit/images/gdiplus_entry_table.h"
#include "toolkit/markup/core/device_context.h"

class CQTKImageManager;
class CQTKImageManagerIcon;
class CQTKMarkupContext;
struct StreamSource;

// Whoever owns markup images (the Image element): the context whose image manager and mask
// colour the image uses, and the redraw request of an animated picture.
class IQTKMarkupDeviceDependentImageSite
{
public:
    virtual ~IQTKMarkupDeviceDependentImageSite() {}
    // May be null.
    virtual CQTKMarkupContext* GetMarkupContext() = 0;
    virtual void OnImageChanged() = 0;
};

// A picture for one back end. Its count is not atomic: images live on the painting thread.
class CQTKMarkupDeviceDependentImage : public CObject, public CQTKMarkupImageSource
{
    DECLARE_DYNAMIC(CQTKMarkupDeviceDependentImage)
public:
    explicit CQTKMarkupDeviceDependentImage(IQTKMarkupDeviceDependentImageSite* site);
    ~CQTKMarkupDeviceDependentImage() override;
    CQTKMarkupDeviceDependentImage(const CQTKMarkupDeviceDependentImage&) = delete;
    CQTKMarkupDeviceDependentImage& operator=(const CQTKMarkupDeviceDependentImage&) = delete;
    void Serialize(CArchive&) override {}

    // Drops what the image held, then loads source for the requested size; TRUE when a picture
    // was obtained.
    virtual BOOL Load(LPCWSTR source, int width, int height) = 0;

    void AddRef() { ++m_nRef; }
    void Release();
    int GetRefCount() const { return m_nRef; }

    // The natural size of the loaded picture (0 when nothing is loaded).
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    IQTKMarkupDeviceDependentImageSite* GetSite() const { return m_pSite; }
    // The site's context's mask colour; FALSE without a site context.
    BOOL GetMaskColor(COLORREF* color) const override;

protected:
    CQTKMarkupContext* GetSiteContext() const;
    // A new image manager with the site context's mask colour (one reference).
    CQTKImageManager* CreateImageManager() const;

    IQTKMarkupDeviceDependentImageSite* m_pSite;   // not referenced
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nRef = 1;
};

class CQTKMarkupGdiImage : public CQTKMarkupDeviceDependentImage
{
    DECLARE_DYNAMIC(CQTKMarkupGdiImage)
public:
    explicit CQTKMarkupGdiImage(IQTKMarkupDeviceDependentImageSite* site);
    ~CQTKMarkupGdiImage() override;

    BOOL Load(LPCWSTR source, int width, int height) override;
    CQTKImageManagerIcon* GetIcon() const override { return m_pIcon; }
    CQTKImageManager* GetImageManager() const { return m_pImageManager; }
    CQTKMarkupContext* GetPrivateContext() const { return m_pPrivateContext; }

private:
    void ReleaseIcon();
    void ReleasePrivateContext();
    void LoadFile(LPCWSTR source, LPCWSTR path, int width);
    void LoadResource(LPCWSTR name, int width);

    CQTKImageManager* m_pImageManager = nullptr;   // one reference
    CQTKImageManagerIcon* m_pIcon = nullptr;       // one reference
    CQTKMarkupContext* m_pPrivateContext = nullptr;
};

class CQTKMarkupGdiPlusImage : public CQTKMarkupDeviceDependentImage
{
    DECLARE_DYNAMIC(CQTKMarkupGdiPlusImage)
public:
    explicit CQTKMarkupGdiPlusImage(IQTKMarkupDeviceDependentImageSite* site);
    ~CQTKMarkupGdiPlusImage() override;

    BOOL Load(LPCWSTR source, int width, int height) override;
    Gdiplus::GpImage* GetGdiPlusImage() const override { return m_pImage; }
    CQTKImageManagerIcon* GetIcon() const override { return m_pIcon; }
    CQTKImageManager* GetImageManager() const { return m_pImageManager; }
    CQTKMarkupContext* GetPrivateContext() const { return m_pPrivateContext; }

    UINT GetFrameCount() const { return m_nFrameCount; }
    UINT GetCurrentFrame() const { return m_nCurrentFrame; }
    // The running animation timer, 0 when none.
    UINT_PTR GetTimer() const { return m_nTimer; }

    // The animation step of a timer of this thread: shows the next frame and schedules the one
    // after it.
    void OnAnimationTimer();

private:
    void Drop();
    void ReleaseIcon();
    void ReleasePrivateContext();
    BOOL LoadVector(const StreamSource& source, BOOL markup, int width, int height);
    BOOL LoadResourceFallback(LPCWSTR name, int width);
    void SetUpAnimation();
    void ScheduleNextFrame();
    void StopAnimation();
    UINT FrameDelay(UINT frame) const;

    Gdiplus::GpImage* m_pImage = nullptr;          // owned
    UINT m_nFrameCount = 0;
    UINT m_nCurrentFrame = 0;
    Gdiplus::PropertyItem* m_pFrameDelays = nullptr;   // owned
    UINT_PTR m_nTimer = 0;
    CQTKImageManager* m_pImageManager = nullptr;   // one reference
    CQTKImageManagerIcon* m_pIcon = nullptr;       // one reference
    CQTKMarkupContext* m_pPrivateContext = nullptr;
};

// The most markup images nested in one another (a markup image file that shows a markup image
// file ...). Beyond it an image loads nothing, so a file that names itself, directly or through
// others, ends.
const int QTK_MARKUP_IMAGE_MAX_NESTING = 4;

// A private context for the markup image file of an image whose site context is parent; null
// when that would nest markup images deeper than the limit (or no context can be made).
CQTKMarkupContext* CreateMarkupImageContext(CQTKMarkupContext* parent);
// Releases a context made by CreateMarkupImageContext (with clean-up) and nulls the pointer.
void ReleaseMarkupImageContext(CQTKMarkupContext*& context);

// Number of animation timers running on the calling thread (for tests and diagnostics).
int GetMarkupImageAnimationTimerCount();

// Whether a file path names a network share or a device ("\\server\...", "\\?\...",
// "\\.\...", "\??\..." in either slash, or a reserved device name such as NUL, COM1, LPT1.png or
// CONIN$ in any component): markup must not make a program reach a network host, which would
// hand it the user's credentials, nor open devices.
BOOL IsNetworkOrDevicePath(LPCWSTR path);
