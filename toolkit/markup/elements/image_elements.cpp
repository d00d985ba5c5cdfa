/*
 * Implements three framework elements: a picture element, a single-child page and a host for a
 * native window. The picture element keeps one picture from the markup context's image cache.
 * Measure loads it for the available size, and a Source change drops it so that the next measure
 * or render loads it again. Its Stretch value scales the natural size in both measure and arrange.
 * The page owns one child reference that it measures and stretches over its own area. The window
 * container records a same-process window's size and moves that window onto its client rectangle
 * on each render.
 */
#include "toolkit/markup/elements/image_elements.h"

#include "platform/ole_exception.h"
#include "toolkit/markup/core/drawing_context.h"
#include "toolkit/markup/core/markup_context.h"
#include "toolkit/markup/core/markup_errors.h"
#include "toolkit/markup/core/value_converters.h"
#include "toolkit/markup/core/value_objects.h"
#include "toolkit/markup/elements/content_rules.h"
#include "toolkit/markup/elements/element_automation.h"

namespace
{
// An extent above this reads as unbounded.
const int kUnboundedThreshold = 32000;

int Truncate(double value)
{
    // Out-of-range doubles are clamped before the cast, since converting them to int is undefined;
    // values in range truncate toward zero, so 99.9 gives 99 and -99.9 gives -99.
    if (value >= 2147483647.0)
        return 2147483647;
    if (value <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(value);
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// CQTKMarkupImage

IMPLEMENT_MARKUP_CLASS_WITH_PROPERTIES(CQTKMarkupImage, CQTKMarkupFrameworkElement, L"Image")

CQTKMarkupDependencyProperty* CQTKMarkupImage::m_pSourceProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupImage::m_pStretchProperty = nullptr;

BEGIN_DISPATCH_MAP(CQTKMarkupImage, CQTKMarkupFrameworkElement)
    DISP_PROPERTY_EX_ID(CQTKMarkupImage, L"Source", 500, GetSourceProperty, SetSourceProperty, VT_BSTR)
    DISP_PROPERTY_EX_ID(CQTKMarkupImage, L"Stretch", 501, GetStretch, SetStretchProperty, VT_I4)
END_DISPATCH_MAP()

void CQTKMarkupImage::RegisterProperties()
{
    typedef CQTKMarkupPropertyMetadata M;
    m_pSourceProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"Source", CQTKMarkupString::GetClassType(), GetClassType(), new M(nullptr, 0x3E));
    m_pStretchProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"Stretch", CQTKMarkupEnum::GetClassType(), GetClassType(),
        new M(new CQTKMarkupEnum(2), &ConvertStretch, M::AffectsMeasure));
}

CQTKMarkupImage::~CQTKMarkupImage()
{
    ReleaseImage();
}

void CQTKMarkupImage::OnFinalRelease()
{
    // The object base lets go of the context before the destructor runs: every picture of the
    // context is dropped here, so the others load again on their next use.
    if (CQTKMarkupContext* context = CQTKMarkupObject::GetMarkupContext())
        context->ClearImageCache();
    ReleaseImage();
    CQTKMarkupFrameworkElement::OnFinalRelease();
}

void CQTKMarkupImage::ReleaseImage()
{
    if (m_pImage) {
        CQTKMarkupDeviceDependentImage* image = m_pImage;
        // The member is cleared before Release, so nothing reached while the picture is released
        // still finds the old pointer.
        m_pImage = nullptr;
        image->Release();
    }
}

LPCWSTR CQTKMarkupImage::GetSource()
{
    CQTKMarkupString* source = MarkupTypeCast<CQTKMarkupString>(GetPropertyValue(m_pSourceProperty));
    return source ? source->GetText() : L"";
}

long CQTKMarkupImage::GetStretch()
{
    CQTKMarkupEnum* value = MarkupTypeCast<CQTKMarkupEnum>(GetPropertyValue(m_pStretchProperty));
    // The same default as the registered metadata, for a missing or non-enum value.
    return value ? value->m_nValue : 2;
}

void CQTKMarkupImage::LoadImage(CQTKMarkupDrawingContext* dc)
{
    // Releasing first means an empty Source, a missing context or a missing drawing context all
    // leave the element with no picture.
    ReleaseImage();
    LPCWSTR source = GetSource();
    CQTKMarkupContext* context = CQTKMarkupObject::GetMarkupContext();
    if (!*source || !context || !dc)
        return;
    // The size recorded by the last measure goes to the cache, and this element is passed as the
    // site whose OnImageChanged repaints it.
    m_pImage = context->LoadCachedImage(source, m_nLoadWidth, m_nLoadHeight, dc->GetDeviceContext(), this);
}

SIZE CQTKMarkupImage::ImageSizeFor(int a, int b)
{
    if (!m_pImage)
        return SIZE{0, 0};
    SIZE natural = SIZE{m_pImage->GetWidth(), m_pImage->GetHeight()};
    if (CQTKMarkupContext* context = CQTKMarkupObject::GetMarkupContext())
        natural = context->ScaleSize(natural);
    const int w = natural.cx;
    const int h = natural.cy;
    // A picture with a zero extent has no ratio to scale by and keeps its size.
    if (w == 0 || h == 0)
        return natural;
    const long stretch = GetStretch();
    if (stretch == 0 || (a > kUnboundedThreshold && b > kUnboundedThreshold))
        return natural;
    const double sx = static_cast<double>(a) / w;
    const double sy = static_cast<double>(b) / h;
    double fx;
    double fy;
    // With one side unbounded, the bounded side's ratio scales both axes, whatever the Stretch;
    // for example, a 200x100 picture at 50 by unbounded gives 0.25, so 50x25.
    if (a <= kUnboundedThreshold && b > kUnboundedThreshold) {
        fx = fy = sx;
    } else if (a > kUnboundedThreshold) {
        fx = fy = sy;
    } else if (stretch == 2) {
        fx = fy = sx < sy ? sx : sy;
    } else if (stretch == 3) {
        fx = fy = sx > sy ? sx : sy;
    } else if (stretch == 1) {
        fx = sx;
        fy = sy;
    } else {
        // A stretch number outside the keywords keeps the natural size.
        return natural;
    }
    return SIZE{Truncate(w * fx), Truncate(h * fy)};
}

SIZE CQTKMarkupImage::MeasureOverride(CQTKMarkupDrawingContext* dc, int width, int height)
{
    // The picture is reloaded only when none is held or the available size differs from the one it
    // was loaded for.
    if (!m_pImage || width != m_nLoadWidth || height != m_nLoadHeight) {
        m_nLoadWidth = width;
        m_nLoadHeight = height;
        LoadImage(dc);
    }
    return ImageSizeFor(width, height);
}

SIZE CQTKMarkupImage::ArrangeOverride(int width, int height)
{
    // Arrange sizes against the final extent without reloading, so the picture stays the one
    // loaded for the last measure size.
    return ImageSizeFor(width, height);
}

void CQTKMarkupImage::OnRender(CQTKMarkupDrawingContext* dc)
{
    // A Source change after measure leaves no picture, so render loads one for the size measure
    // recorded last.
    if (!m_pImage)
        LoadImage(dc);
    if (!m_pImage || !dc)
        return;
    const SIZE size = GetRenderSize();
    // The picture is drawn stretched over the whole render size.
    dc->DrawImage(m_pImage, RECT{0, 0, size.cx, size.cy});
}

void CQTKMarkupImage::OnPropertyValueChanged(CQTKMarkupDependencyProperty* property, CQTKMarkupObject* oldValue,
                                             CQTKMarkupObject* newValue)
{
    if (property == m_pSourceProperty)
        ReleaseImage();
    CQTKMarkupFrameworkElement::OnPropertyValueChanged(property, oldValue, newValue);
}

BSTR CQTKMarkupImage::GetSourceProperty()
{
    // The caller owns the returned BSTR; an unset Source yields an empty BSTR, so null only means
    // the allocation failed.
    BSTR copy = ::SysAllocString(GetSource());
    if (!copy)
        AfxThrowOleException(E_OUTOFMEMORY);
    return copy;
}

void CQTKMarkupImage::SetSourceProperty(LPCWSTR source)
{
    SetPropertyValue(m_pSourceProperty, CQTKMarkupString::CreateValue(source));
}

void CQTKMarkupImage::SetStretchProperty(long value)
{
    // Any number is stored; ImageSizeFor treats values outside 0 to 3 as the natural size.
    SetPropertyValue(m_pStretchProperty, new CQTKMarkupEnum(static_cast<int>(value)));
}

// ---------------------------------------------------------------------------------------------
// CQTKMarkupPage

IMPLEMENT_MARKUP_CLASS(CQTKMarkupPage, CQTKMarkupFrameworkElement, L"Page")

BEGIN_DISPATCH_MAP(CQTKMarkupPage, CQTKMarkupFrameworkElement)
    DISP_PROPERTY_EX_ID(CQTKMarkupPage, L"Content", 500, GetContentProperty, SetContentProperty, VT_DISPATCH)
END_DISPATCH_MAP()

CQTKMarkupPage::~CQTKMarkupPage()
{
    // A page that goes away lays nothing out again: the child is let go without the invalidation
    // SetChild asks of the page's context and parents, which may be gone by now.
    CQTKMarkupUIElement* child = m_pChild;
    m_pChild = nullptr;
    if (child) {
        child->SetLogicalParent(nullptr);
        child->Release();
    }
}

void CQTKMarkupPage::SetChild(CQTKMarkupUIElement* element)
{
    CQTKMarkupUIElement* previous = m_pChild;
    // The new child is installed before the old one is detached.
    m_pChild = element;
    if (element)
        element->SetLogicalParent(this);
    // Setting the current child again must not release it, because that would drop the reference
    // the page now holds.
    if (previous && previous != element) {
        previous->SetLogicalParent(nullptr);
        previous->Release();
    }
    InvalidateMeasure();
}

void CQTKMarkupPage::SetContentObject(CQTKMarkupBuilder*, CQTKMarkupObject* content)
{
    // A second content object from markup is handed to ThrowSecondMarkupChild instead of replacing
    // the first.
    CQTKMarkupUIElement* element = UIElementMarkupContent(this, content);
    if (m_pChild)
        ThrowSecondMarkupChild(this, content);
    element->AddRef();   // the page's; the builder keeps and later drops its own
    SetChild(element);
}

SIZE CQTKMarkupPage::MeasureOverride(CQTKMarkupDrawingContext* dc, int width, int height)
{
    if (!m_pChild)
        return SIZE{0, 0};
    // The page asks for exactly what its child wants, or nothing when it has none.
    m_pChild->MeasureDesiredSize(dc, width, height);
    return m_pChild->GetDesiredSize();
}

SIZE CQTKMarkupPage::ArrangeOverride(int width, int height)
{
    // The child gets the page's whole area, whatever size it asked for.
    if (m_pChild)
        m_pChild->ArrangeInRect(RECT{0, 0, width, height});
    return SIZE{width, height};
}

IDispatch* CQTKMarkupPage::GetContentProperty()
{
    // GetIDispatch(TRUE) adds a reference that belongs to the automation caller.
    return m_pChild ? m_pChild->GetIDispatch(TRUE) : nullptr;
}

void CQTKMarkupPage::SetContentProperty(IDispatch* element)
{
    if (!element) {
        SetChild(nullptr);
        return;
    }
    // The returned object comes with a reference that either goes to SetChild or, for the present
    // child, is released at once.
    CQTKMarkupObject* child = MarkupChildArgument(this, CQTKMarkupUIElement::GetClassType(), element, m_pChild);
    if (child == m_pChild) {
        child->Release();   // already the child: nothing changes
        return;
    }
    SetChild(static_cast<CQTKMarkupUIElement*>(child));
}

// ---------------------------------------------------------------------------------------------
// CQTKMarkupWindowContainer

IMPLEMENT_MARKUP_CLASS(CQTKMarkupWindowContainer, CQTKMarkupFrameworkElement, L"WindowContainer")

BEGIN_DISPATCH_MAP(CQTKMarkupWindowContainer, CQTKMarkupFrameworkElement)
    DISP_PROPERTY_EX_ID(CQTKMarkupWindowContainer, L"Child", 500, GetChildProperty, SetChildProperty, VT_I4)
END_DISPATCH_MAP()

void CQTKMarkupWindowContainer::SetHwnd(HWND hwnd)
{
    if (hwnd) {
        DWORD process = 0;
        // A handle that names no window makes GetWindowThreadProcessId return 0, so it is rejected
        // along with other processes' windows.
        if (!::GetWindowThreadProcessId(hwnd, &process) || process != ::GetCurrentProcessId())
            AfxThrowOleException(E_INVALIDARG);
    }
    m_hWnd = hwnd;
    RECT rect = {};
    // The size is read once here; later native resizes do not change what MeasureOverride reports
    // until SetHwnd runs again.
    if (hwnd && ::GetWindowRect(hwnd, &rect)) {
        m_nWindowWidth = rect.right - rect.left;
        m_nWindowHeight = rect.bottom - rect.top;
    } else {
        m_nWindowWidth = 0;
        m_nWindowHeight = 0;
    }
    InvalidateMeasure();
    // The visual is invalidated as well, so that OnRender moves the window to the new element's
    // place.
    InvalidateVisual();
}

SIZE CQTKMarkupWindowContainer::MeasureOverride(CQTKMarkupDrawingContext*, int, int)
{
    // The available size is ignored: the element asks for the window's recorded size.
    return SIZE{m_nWindowWidth, m_nWindowHeight};
}

void CQTKMarkupWindowContainer::OnRender(CQTKMarkupDrawingContext*)
{
    CQTKMarkupContext* context = GetMarkupContext();
    if (!m_hWnd || !context)
        return;
    const RECT r = context->GetElementClientRect(this);
    ::SetWindowPos(m_hWnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_NOOWNERZORDER);
}

void CQTKMarkupWindowContainer::OnNotRendered(CQTKMarkupDrawingContext*)
{
    if (m_hWnd)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW | SWP_NOOWNERZORDER);
}

namespace
{
struct RowInstaller
{
    RowInstaller()
    {
        // The constructor of this namespace-scope object runs when the file's statics are
        // initialized, filling these rows of the markup class table; its order relative to other
        // files' statics is not specified by the language.
        SetMarkupClassRow(20, &CQTKMarkupImage::RegisterTypeOnce);
        SetMarkupClassRow(21, &CQTKMarkupPage::RegisterTypeOnce);
        SetMarkupClassRow(22, &CQTKMarkupWindowContainer::RegisterTypeOnce);
    }
} g_rowInstaller;
}  // namespace
