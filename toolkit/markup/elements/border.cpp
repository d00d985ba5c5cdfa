/*
 * Implements the border element. It registers the border's five dependency properties, sizes and
 * places a single child inside the border thickness plus the padding, hit-tests only where there
 * is a background, and paints the frame and then the background through the drawing context. The
 * typed getters read the property value and cast it, so they return null when the property is
 * unset or holds another type; measuring and rendering substitute a zero thickness in that case.
 * The automation getters and setters forward to the same dependency properties.
 */
#include "toolkit/markup/elements/border.h"

#include "toolkit/markup/core/drawing_context.h"
#include "toolkit/markup/elements/element_automation.h"

namespace
{
// Keeps the space offered to the child from going negative when the frame and padding are larger
// than the offer.
int Max0(int x)
{
    return x < 0 ? 0 : x;
}
}  // namespace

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
    // Padding and BorderThickness change the layout and are scaled for DPI in both directions. The
    // brushes only trigger a repaint.
    const DWORD measureScaled = M::AffectsMeasure | M::DpiScaleX | M::DpiScaleY;
    m_pBackgroundProperty =
        CQTKMarkupDependencyProperty::RegisterProperty(L"Background", brush, self, new M(nullptr, M::AffectsRender));
    m_pPaddingProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"Padding", thickness, self, new M(CQTKMarkupThickness::CreateZero(), measureScaled));
    m_pBorderThicknessProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"BorderThickness", thickness, self, new M(CQTKMarkupThickness::CreateZero(), measureScaled));
    m_pBorderBrushProperty =
        CQTKMarkupDependencyProperty::RegisterProperty(L"BorderBrush", brush, self, new M(nullptr, M::AffectsRender));
    // CornerRadius reuses the thickness type. OnRender uses its four fields, in order, as the four
    // corner radii.
    m_pCornerRadiusProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"CornerRadius", thickness, self,
        new M(CQTKMarkupThickness::CreateZero(), M::AffectsRender | M::DpiScaleX | M::DpiScaleY));
}

CQTKMarkupBrush* CQTKMarkupBorder::GetBackground()
{
    // Returns null when no background is set or the stored value is not a brush.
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

// Example: thickness 1 and padding 4 on every side with 100x50 offered gives h = v = 10. The child
// is measured in 90x40, and if it wants 30x20 the border asks for 40x30.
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
        // Thickness and padding are removed one after the other; the border itself always takes
        // the full size it is given.
        r = CQTKMarkupThickness::DeflateRect(r, GetBorderThickness());
        r = CQTKMarkupThickness::DeflateRect(r, GetPadding());
        m_pChild->ArrangeInRect(r);
    }
    return SIZE{width, height};
}

CQTKMarkupInputElement* CQTKMarkupBorder::InputHitTestCore(int, int)
{
    // The point is ignored. A border hits only when it has a background, so a border brush alone
    // does not make it hit-testable.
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
    // With neither brush set there is nothing to draw, so the corner radii are not read.
    if (!borderBrush && !background)
        return;
    const CQTKMarkupThickness* c = GetCornerRadius();
    // Eight values, one pair per corner, with each corner's radius stored twice. They are filled
    // only when at least one radius is nonzero; otherwise null is passed and the shapes have
    // square corners.
    double radii[8];
    const BOOL rounded = c && (c->m_left != 0 || c->m_top != 0 || c->m_right != 0 || c->m_bottom != 0);
    if (rounded) {
        const int corners[4] = {c->m_left, c->m_top, c->m_right, c->m_bottom};
        for (int i = 0; i < 4; ++i)
            radii[2 * i] = radii[2 * i + 1] = corners[i];
    }
    // The frame is drawn only when a border brush is set and at least one side has a nonzero
    // thickness. It is drawn before the background.
    if (borderBrush && (t->m_left != 0 || t->m_top != 0 || t->m_right != 0 || t->m_bottom != 0)) {
        const QTKMarkupThickness frame = {t->m_left, t->m_top, t->m_right, t->m_bottom};
        dc->DrawBorderFrame(RECT{0, 0, size.cx, size.cy}, borderBrush, &frame, rounded ? radii : nullptr);
    }
    if (!background)
        return;
    // The subtraction is done in 64 bits so that a large right or bottom thickness cannot wrap
    // around.
    const long long right = static_cast<long long>(size.cx) - t->m_right;
    const long long bottom = static_cast<long long>(size.cy) - t->m_bottom;
    // No background is drawn when the frame leaves no inner area. Example: 10 wide with left and
    // right thickness 6 gives right = 4, which is not past left = 6.
    if (right <= t->m_left || bottom <= t->m_top)
        return;
    if (rounded) {
        // Every corner is inset by half the left thickness, whatever its own sides.
        for (double& r : radii) {
            // Example: radius 8 with left thickness 3 becomes 6.5; with left thickness 20 it
            // becomes 0.
            r -= t->m_left * 0.5;
            if (r < 0)
                r = 0;
        }
    }
    // The narrowing casts keep the value, because right and bottom lie between the insets and the
    // render size.
    const RECT inner = {t->m_left, t->m_top, static_cast<LONG>(right), static_cast<LONG>(bottom)};
    dc->FillRectangle(inner, background, rounded ? radii : nullptr);
}

IDispatch* CQTKMarkupBorder::GetBackgroundProperty()
{
    // The automation accessors wrap the stored property value, or set it, through the shared
    // markup helpers.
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

