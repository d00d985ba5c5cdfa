#include "toolkit/markup/elements/decorator.h"

#include "platform/ole_exception.h"
#include "toolkit/markup/core/drawing_context.h"
#include "toolkit/markup/core/markup_errors.h"
#include "toolkit/markup/core/transformation_matrix.h"
#include "toolkit/markup/core/value_converters.h"
#include "toolkit/markup/elements/element_automation.h"

namespace
{
LPCWSTR ClassNameOf(CQTKMarkupObject* object)
{
    CQTKMarkupType* type = object ? object->GetType() : nullptr;
    return type && type->m_lpszClassName ? type->m_lpszClassName : L"";
}

int Max0(int x)
{
    return x < 0 ? 0 : x;
}

// Products and quotients of the viewbox fit, computed wide and saturated so that huge lengths
// cannot wrap.
int MulDivTrunc(int a, int b, int c)
{
    if (c == 0)
        return 0;
    const long long v = static_cast<long long>(a) * b / c;
    return v > 2147483647LL ? 2147483647 : v < -2147483647LL - 1 ? -2147483647 - 1 : static_cast<int>(v);
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// CQTKMarkupDecorator

IMPLEMENT_DYNAMIC(CQTKMarkupDecorator, CQTKMarkupFrameworkElement)

CQTKMarkupDecorator::~CQTKMarkupDecorator()
{
    SetChild(nullptr);
}

void CQTKMarkupDecorator::SetChild(CQTKMarkupUIElement* element)
{
    CQTKMarkupUIElement* previous = m_pChild;
    m_pChild = element;
    if (element)
        element->SetLogicalParent(this);
    if (previous && previous != element) {
        previous->SetLogicalParent(nullptr);
        previous->Release();
    }
}

void CQTKMarkupDecorator::SetContentObject(CQTKMarkupBuilder*, CQTKMarkupObject* content)
{
    CQTKMarkupUIElement* element = MarkupTypeCast<CQTKMarkupUIElement>(content);
    if (!element)
        ThrowMarkupBuilderException(FormatMarkupMessage2(
            L"'%ls' object cannot be added to '%ls'. Object cannot be converted to type 'CQTKMarkupUIElement'",
            ClassNameOf(content), ClassNameOf(this)));
    if (m_pChild)
        ThrowMarkupBuilderException(
            FormatMarkupMessage3(L"'%ls' already has a child and cannot add '%ls'. '%ls' can accept only one child.",
                                 ClassNameOf(this), ClassNameOf(content), ClassNameOf(this)));
    element->AddRef();   // the decorator's; the builder keeps and later drops its own
    SetChild(element);
}

SIZE CQTKMarkupDecorator::MeasureSingleChild(CQTKMarkupDrawingContext* dc, int availableWidth, int availableHeight)
{
    if (!m_pChild)
        return SIZE{0, 0};
    m_pChild->MeasureDesiredSize(dc, availableWidth, availableHeight);
    return m_pChild->GetDesiredSize();
}

IDispatch* CQTKMarkupDecorator::GetChildProperty()
{
    return m_pChild ? m_pChild->GetIDispatch(TRUE) : nullptr;
}

void CQTKMarkupDecorator::SetChildProperty(IDispatch* element)
{
    if (!element) {
        SetChild(nullptr);
        return;
    }
    CQTKMarkupObject* child = MarkupObjectArgument(CQTKMarkupUIElement::GetClassType(), element);
    SetChild(static_cast<CQTKMarkupUIElement*>(child));
}

// ---------------------------------------------------------------------------------------------
// CQTKMarkupBorder

IMPLEMENT_MARKUP_CLASS_WITH_PROPERTIES(CQTKMarkupBorder, CQTKMarkupDecorator, L"Border")

CQTKMarkupDependencyProperty* CQTKMarkupBorder::m_pBackgroundProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupBorder::m_pPaddingProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupBorder::m_pBorderThicknessProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupBorder::m_pBorderBrushProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupBorder::m_pCornerRadiusProperty = nullptr;

BEGIN_DISPATCH_MAP(CQTKMarkupBorder, CQTKMarkupDecorator)
    DISP_PROPERTY_EX_ID(CQTKMarkupBorder, L"Background", 500, GetBackgroundProperty, SetBackgroundProperty,
                        VT_DISPATCH)
    DISP_PROPERTY_EX_ID(CQTKMarkupBorder, L"BorderThickness", 501, GetBorderThicknessProperty,
                        SetBorderThicknessProperty, VT_DISPATCH)
    DISP_PROPERTY_EX_ID(CQTKMarkupBorder, L"Padding", 502, GetPaddingProperty, SetPaddingProperty, VT_DISPATCH)
    DISP_PROPERTY_EX_ID(CQTKMarkupBorder, L"BorderBrush", 503, GetBorderBrushProperty, SetBorderBrushProperty,
                        VT_DISPATCH)
    DISP_PROPERTY_EX_ID(CQTKMarkupBorder, L"CornerRadius", 504, GetCornerRadiusProperty, SetCornerRadiusProperty,
                        VT_DISPATCH)
    DISP_PROPERTY_EX_ID(CQTKMarkupBorder, L"Child", 505, GetChildProperty, SetChildProperty, VT_DISPATCH)
END_DISPATCH_MAP()

void CQTKMarkupBorder::RegisterProperties()
{
    typedef CQTKMarkupPropertyMetadata M;
    CQTKMarkupType* self = GetClassType();
    CQTKMarkupType* brush = CQTKMarkupBrush::GetClassType();
    CQTKMarkupType* thickness = CQTKMarkupThickness::GetClassType();
    const DWORD measureScaled = M::AffectsMeasure | M::DpiScaleX | M::DpiScaleY;
    m_pBackgroundProperty =
        CQTKMarkupDependencyProperty::RegisterProperty(L"Background", brush, self, new M(nullptr, M::AffectsRender));
    m_pPaddingProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"Padding", thickness, self, new M(CQTKMarkupThickness::CreateZero(), measureScaled));
    m_pBorderThicknessProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"BorderThickness", thickness, self, new M(CQTKMarkupThickness::CreateZero(), measureScaled));
    m_pBorderBrushProperty =
        CQTKMarkupDependencyProperty::RegisterProperty(L"BorderBrush", brush, self, new M(nullptr, M::AffectsRender));
    m_pCornerRadiusProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"CornerRadius", thickness, self,
        new M(CQTKMarkupThickness::CreateZero(), M::AffectsRender | M::DpiScaleX | M::DpiScaleY));
}

CQTKMarkupBrush* CQTKMarkupBorder::GetBackground()
{
    return MarkupTypeCast<CQTKMarkupBrush>(GetPropertyValue(m_pBackgroundProperty));
}

CQTKMarkupBrush* CQTKMarkupBorder::GetBorderBrush()
{
    return MarkupTypeCast<CQTKMarkupBrush>(GetPropertyValue(m_pBorderBrushProperty));
}

CQTKMarkupThickness* CQTKMarkupBorder::GetBorderThickness()
{
    return MarkupTypeCast<CQTKMarkupThickness>(GetPropertyValue(m_pBorderThicknessProperty));
}

CQTKMarkupThickness* CQTKMarkupBorder::GetPadding()
{
    return MarkupTypeCast<CQTKMarkupThickness>(GetPropertyValue(m_pPaddingProperty));
}

CQTKMarkupThickness* CQTKMarkupBorder::GetCornerRadius()
{
    return MarkupTypeCast<CQTKMarkupThickness>(GetPropertyValue(m_pCornerRadiusProperty));
}

SIZE CQTKMarkupBorder::MeasureOverride(CQTKMarkupDrawingContext* dc, int width, int height)
{
    const CQTKMarkupThickness zero;
    const CQTKMarkupThickness* t = GetBorderThickness();
    const CQTKMarkupThickness* p = GetPadding();
    if (!t)
        t = &zero;
    if (!p)
        p = &zero;
    // Saturating sums: thicknesses near the 32-bit limit read as unbounded, never as negative.
    const int h = MarkupLayoutAdd(MarkupLayoutAdd(t->m_left, p->m_left), MarkupLayoutAdd(p->m_right, t->m_right));
    const int v = MarkupLayoutAdd(MarkupLayoutAdd(t->m_top, p->m_top), MarkupLayoutAdd(p->m_bottom, t->m_bottom));
    if (!m_pChild)
        return SIZE{h, v};
    m_pChild->MeasureDesiredSize(dc, Max0(MarkupLayoutSub(width, h)), Max0(MarkupLayoutSub(height, v)));
    const SIZE desired = m_pChild->GetDesiredSize();
    return SIZE{MarkupLayoutAdd(h, desired.cx), MarkupLayoutAdd(v, desired.cy)};
}

SIZE CQTKMarkupBorder::ArrangeOverride(int width, int height)
{
    if (m_pChild) {
        RECT r = {0, 0, width, height};
        r = CQTKMarkupThickness::DeflateRect(r, GetBorderThickness());
        r = CQTKMarkupThickness::DeflateRect(r, GetPadding());
        m_pChild->ArrangeInRect(r);
    }
    return SIZE{width, height};
}

CQTKMarkupInputElement* CQTKMarkupBorder::InputHitTestCore(int, int)
{
    return GetBackground() ? this : nullptr;
}

void CQTKMarkupBorder::OnRender(CQTKMarkupDrawingContext* dc)
{
    const SIZE size = GetRenderSize();
    if (size.cx <= 0 || size.cy <= 0)
        return;
    const CQTKMarkupThickness zero;
    const CQTKMarkupThickness* t = GetBorderThickness();
    if (!t)
        t = &zero;
    CQTKMarkupBrush* borderBrush = GetBorderBrush();
    CQTKMarkupBrush* background = GetBackground();
    if (!borderBrush && !background)
        return;
    const CQTKMarkupThickness* c = GetCornerRadius();
    double radii[8];
    const BOOL rounded = c && (c->m_left != 0 || c->m_top != 0 || c->m_right != 0 || c->m_bottom != 0);
    if (rounded) {
        const int corners[4] = {c->m_left, c->m_top, c->m_right, c->m_bottom};
        for (int i = 0; i < 4; ++i)
            radii[2 * i] = radii[2 * i + 1] = corners[i];
    }
    if (borderBrush && (t->m_left != 0 || t->m_top != 0 || t->m_right != 0 || t->m_bottom != 0)) {
        const QTKMarkupThickness frame = {t->m_left, t->m_top, t->m_right, t->m_bottom};
        dc->DrawBorderFrame(RECT{0, 0, size.cx, size.cy}, borderBrush, &frame, rounded ? radii : nullptr);
    }
    if (!background)
        return;
    const long long right = static_cast<long long>(size.cx) - t->m_right;
    const long long bottom = static_cast<long long>(size.cy) - t->m_bottom;
    if (right <= t->m_left || bottom <= t->m_top)
        return;
    if (rounded) {
        // Every corner is inset by half the left thickness, whatever its own sides.
        for (double& r : radii) {
            r -= t->m_left * 0.5;
            if (r < 0)
                r = 0;
        }
    }
    const RECT inner = {t->m_left, t->m_top, static_cast<LONG>(right), static_cast<LONG>(bottom)};
    dc->FillRectangle(inner, background, rounded ? radii : nullptr);
}

IDispatch* CQTKMarkupBorder::GetBackgroundProperty()
{
    return GetMarkupObjectProperty(this, m_pBackgroundProperty);
}
void CQTKMarkupBorder::SetBackgroundProperty(IDispatch* value)
{
    PutMarkupObjectProperty(this, m_pBackgroundProperty, value);
}
IDispatch* CQTKMarkupBorder::GetBorderThicknessProperty()
{
    return GetMarkupObjectProperty(this, m_pBorderThicknessProperty);
}
void CQTKMarkupBorder::SetBorderThicknessProperty(IDispatch* value)
{
    PutMarkupObjectProperty(this, m_pBorderThicknessProperty, value);
}
IDispatch* CQTKMarkupBorder::GetPaddingProperty()
{
    return GetMarkupObjectProperty(this, m_pPaddingProperty);
}
void CQTKMarkupBorder::SetPaddingProperty(IDispatch* value)
{
    PutMarkupObjectProperty(this, m_pPaddingProperty, value);
}
IDispatch* CQTKMarkupBorder::GetBorderBrushProperty()
{
    return GetMarkupObjectProperty(this, m_pBorderBrushProperty);
}
void CQTKMarkupBorder::SetBorderBrushProperty(IDispatch* value)
{
    PutMarkupObjectProperty(this, m_pBorderBrushProperty, value);
}
IDispatch* CQTKMarkupBorder::GetCornerRadiusProperty()
{
    return GetMarkupObjectProperty(this, m_pCornerRadiusProperty);
}
void CQTKMarkupBorder::SetCornerRadiusProperty(IDispatch* value)
{
    PutMarkupObjectProperty(this, m_pCornerRadiusProperty, value);
}

// ---------------------------------------------------------------------------------------------
// CQTKMarkupViewbox

IMPLEMENT_MARKUP_CLASS_WITH_PROPERTIES(CQTKMarkupViewbox, CQTKMarkupDecorator, L"Viewbox")

CQTKMarkupDependencyProperty* CQTKMarkupViewbox::m_pStretchProperty = nullptr;

BEGIN_DISPATCH_MAP(CQTKMarkupViewbox, CQTKMarkupDecorator)
    DISP_PROPERTY_EX_ID(CQTKMarkupViewbox, L"Stretch", 501, GetStretch, SetStretch, VT_I4)
    DISP_PROPERTY_EX_ID(CQTKMarkupViewbox, L"Child", 502, GetChildProperty, SetChildProperty, VT_DISPATCH)
END_DISPATCH_MAP()

void CQTKMarkupViewbox::RegisterProperties()
{
    typedef CQTKMarkupPropertyMetadata M;
    m_pStretchProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"Stretch", CQTKMarkupEnum::GetClassType(), GetClassType(),
        new M(new CQTKMarkupEnum(2), &ConvertStretch, M::AffectsMeasure));
}

long CQTKMarkupViewbox::GetStretch()
{
    CQTKMarkupEnum* value = MarkupTypeCast<CQTKMarkupEnum>(GetPropertyValue(m_pStretchProperty));
    return value ? value->m_nValue : 2;
}

void CQTKMarkupViewbox::SetStretch(long value)
{
    SetPropertyValue(m_pStretchProperty, new CQTKMarkupEnum(static_cast<int>(value)));
}

SIZE CQTKMarkupViewbox::MeasureOverride(CQTKMarkupDrawingContext* dc, int width, int height)
{
    return MeasureSingleChild(dc, width, height);
}

BOOL CQTKMarkupViewbox::GetExplicitSize(CQTKMarkupFrameworkElement* element, SIZE* size)
{
    if (!element)
        return FALSE;
    CQTKMarkupInt* w = MarkupTypeCast<CQTKMarkupInt>(element->GetPropertyValue(m_pWidthProperty));
    CQTKMarkupInt* h = MarkupTypeCast<CQTKMarkupInt>(element->GetPropertyValue(m_pHeightProperty));
    if (!w || !h)
        return FALSE;
    *size = SIZE{w->m_nValue, h->m_nValue};
    return TRUE;
}

SIZE CQTKMarkupViewbox::ArrangeOverride(int W, int H)
{
    if (!m_pChild || W == 0 || H == 0)
        return SIZE{W, H};
    SIZE child;
    if (!GetExplicitSize(MarkupTypeCast<CQTKMarkupFrameworkElement>(m_pChild), &child))
        child = m_pChild->GetDesiredSize();
    const int cw = child.cx;
    const int ch = child.cy;
    if (cw == 0 || ch == 0)
        return SIZE{W, H};
    int tw = cw;
    int th = ch;
    BOOL clip = FALSE;
    switch (GetStretch()) {
    case 0: {
        SIZE own;
        clip = GetExplicitSize(this, &own) && (own.cx < cw || own.cy < ch);
        break;
    }
    case 1:
        tw = W;
        th = H;
        break;
    case 2: {
        BOOL heightFit = TRUE;
        if (W <= H) {
            tw = W;
            th = MulDivTrunc(W, ch, cw);
            if (th >= H)
                th = H;
            else
                heightFit = FALSE;
        } else {
            th = H;
        }
        if (heightFit) {
            tw = MulDivTrunc(cw, th, ch);
            if (tw > W) {
                tw = W;
                th = MulDivTrunc(W, ch, cw);
            }
        }
        break;
    }
    case 3: {
        clip = TRUE;
        BOOL heightFit = TRUE;
        if (W >= H) {
            tw = W;
            th = MulDivTrunc(W, ch, cw);
            if (th <= H)
                th = H;
            else
                heightFit = FALSE;
        } else {
            th = H;
        }
        if (heightFit) {
            tw = MulDivTrunc(cw, th, ch);
            if (tw < W) {
                tw = W;
                th = MulDivTrunc(W, ch, cw);
            }
        }
        break;
    }
    default:
        break;
    }
    m_fScaleX = static_cast<float>(tw) / static_cast<float>(cw);
    m_fScaleY = static_cast<float>(th) / static_cast<float>(ch);
    m_fOffsetX = static_cast<float>(W) * 0.5f - static_cast<float>(tw) * 0.5f;
    m_fOffsetY = static_cast<float>(H) * 0.5f - static_cast<float>(th) * 0.5f;
    if (GetClipToBoundsProperty() != clip)
        SetClipToBoundsProperty(clip);
    m_pChild->ArrangeInRect(RECT{0, 0, cw, ch});
    return SIZE{W, H};
}

CQTKMarkupVisual::RenderTransformState CQTKMarkupViewbox::PushRenderTransform(CQTKMarkupDrawingContext* dc)
{
    RenderTransformState state;
    if (!dc)
        return state;
    // The GDI back end has no world transform: the child is then drawn unscaled.
    state.saved = dc->GetTransform();
    if (!state.saved)
        return state;
    CQTKMarkupTransformationMatrix* copy = state.saved->Clone();
    CQTKMarkupGdiPlusTransformationMatrix* matrix = dynamic_cast<CQTKMarkupGdiPlusTransformationMatrix*>(copy);
    CQTKGdiPlusEntryTable* gp = GdiPlus();
    if (!matrix || !gp || !matrix->GetMatrix()) {
        delete copy;
        return state;
    }
    if (gp->GdipTranslateMatrix(matrix->GetMatrix(), m_fOffsetX, m_fOffsetY, Gdiplus::MatrixOrderPrepend) !=
            Gdiplus::Ok ||
        gp->GdipScaleMatrix(matrix->GetMatrix(), m_fScaleX, m_fScaleY, Gdiplus::MatrixOrderPrepend) != Gdiplus::Ok) {
        delete matrix;
        return state;
    }
    dc->SetTransform(matrix);
    SetRenderMatrix(matrix);
    state.applied = matrix;
    return state;
}
