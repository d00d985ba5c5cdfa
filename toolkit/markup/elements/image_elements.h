// Leaf-like elements: the picture element (a source loaded through the context's image cache and
// sized by its Stretch), the page (one child stretched over it) and the window container (keeps
// a native child window of the host over its own area).
#pragma once

#include "toolkit/markup/core/element_layout.h"
#include "toolkit/markup/core/markup_images.h"

class CQTKMarkupImage : public CQTKMarkupFrameworkElement, public IQTKMarkupDeviceDependentImageSite
{
    DECLARE_MARKUP_CLASS(CQTKMarkupImage)
public:
    CQTKMarkupImage() = default;
    ~CQTKMarkupImage() override;
    static void RegisterProperties();
    void OnFinalRelease() override;

    // IQTKMarkupDeviceDependentImageSite
    CQTKMarkupContext* GetMarkupContext() override { return CQTKMarkupObject::GetMarkupContext(); }
    void OnImageChanged() override { InvalidateVisual(); }

    void OnPropertyValueChanged(CQTKMarkupDependencyProperty* property, CQTKMarkupObject* oldValue,
                                CQTKMarkupObject* newValue) override;
    void OnRender(CQTKMarkupDrawingContext* dc) override;
    SIZE MeasureOverride(CQTKMarkupDrawingContext* dc, int width, int height) override;
    SIZE ArrangeOverride(int width, int height) override;

    // The Source text, empty when unset.
    LPCWSTR GetSource();
    // 0 None, 1 Fill, 2 Uniform (unset), 3 UniformToFill.
    long GetStretch();
    void LoadImage(CQTKMarkupDrawingContext* dc);
    // The loaded picture (no reference), or null.
    CQTKMarkupDeviceDependentImage* GetImage() const { return m_pImage; }

    // Automation members.
    BSTR GetSourceProperty();
    void SetSourceProperty(LPCWSTR source);
    void SetStretchProperty(long value);

    static CQTKMarkupDependencyProperty* m_pSourceProperty;
    static CQTKMarkupDependencyProperty* m_pStretchProperty;

    DECLARE_DISPATCH_MAP()

private:
    void ReleaseImage();
    SIZE ImageSizeFor(int availableWidth, int availableHeight);

    CQTKMarkupDeviceDependentImage* m_pImage = nullptr;
    int m_nLoadWidth = 0;
    int m_nLoadHeight = 0;
};

class CQTKMarkupPage : public CQTKMarkupFrameworkElement
{
    DECLARE_MARKUP_CLASS(CQTKMarkupPage)
public:
    CQTKMarkupPage() = default;
    ~CQTKMarkupPage() override;

    void SetContentObject(CQTKMarkupBuilder* builder, CQTKMarkupObject* content) override;
    BOOL HasContentObject() override { return m_pChild != nullptr; }
    int GetVisualChildrenCount() override { return m_pChild ? 1 : 0; }
    CQTKMarkupVisual* GetVisualChild(int index) override { return index == 0 ? m_pChild : nullptr; }
    CQTKMarkupInputElement* InputHitTestCore(int, int) override { return nullptr; }
    SIZE MeasureOverride(CQTKMarkupDrawingContext* dc, int width, int height) override;
    SIZE ArrangeOverride(int width, int height) override;

    // Takes over the caller's reference to element; the previous child is detached and released.
    void SetChild(CQTKMarkupUIElement* element);
    CQTKMarkupUIElement* GetChild() const { return m_pChild; }

    // Automation members.
    IDispatch* GetContentProperty();
    void SetContentProperty(IDispatch* element);

    DECLARE_DISPATCH_MAP()

private:
    CQTKMarkupUIElement* m_pChild = nullptr;
};

class CQTKMarkupWindowContainer : public CQTKMarkupFrameworkElement
{
    DECLARE_MARKUP_CLASS(CQTKMarkupWindowContainer)
public:
    // Hides its window when the render walk passes it by: the walk must never skip it silently.
    CQTKMarkupWindowContainer() { m_bActsWhenNotRendered = TRUE; }

    void OnRender(CQTKMarkupDrawingContext* dc) override;
    void OnNotRendered(CQTKMarkupDrawingContext* dc) override;
    SIZE MeasureOverride(CQTKMarkupDrawingContext* dc, int width, int height) override;

    // Only a window of this process is accepted (E_INVALIDARG otherwise, nothing changes): markup
    // must not move or show another program's windows.
    void SetHwnd(HWND hwnd);
    HWND GetHwnd() const { return m_hWnd; }

    // Automation members.
    long GetChildProperty() { return static_cast<long>(reinterpret_cast<LONG_PTR>(m_hWnd)); }
    void SetChildProperty(long hwnd) { SetHwnd(reinterpret_cast<HWND>(static_cast<LONG_PTR>(hwnd))); }

    DECLARE_DISPATCH_MAP()

private:
    HWND m_hWnd = nullptr;
    int m_nWindowWidth = 0;
    int m_nWindowHeight = 0;
};
