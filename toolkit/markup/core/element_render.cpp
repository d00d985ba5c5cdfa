// The parts of the element protocol that run on a drawing context: the render walk, the two
// cached layout passes and the render-transform hooks.
#include <algorithm>
#include <memory>
#include <vector>

#include "toolkit/markup/core/drawing_context.h"
#include "toolkit/markup/core/element_layout.h"
#include "toolkit/markup/core/markup_context.h"
#include "toolkit/markup/core/transformation_matrix.h"
#include "toolkit/markup/core/value_objects.h"

const QTKMarkupRenderTransformHooks& MarkupRenderTransformHooks();

namespace
{
BOOL Intersects(const RECT& a, const RECT& b)
{
    RECT both;
    return ::IntersectRect(&both, &a, &b);
}
}  // namespace

void CQTKMarkupVisual::RenderVisualTree(CQTKMarkupDrawingContext* dc)
{
    if (!dc || ::IsRectEmpty(&m_rcBounds))
        return;
    // A handler run by a child's drawing must not free this element under the walk.
    CQTKMarkupAutoPtr hold(this);
    AddRef();
    const double savedOpacity = dc->GetOpacity();
    dc->SetOpacity(GetOpacity());
    RECT clipBox = dc->GetClipBox();
    ::OffsetRect(&clipBox, -m_ptVisualOffset.x, -m_ptVisualOffset.y);
    const POINT offset = m_ptVisualOffset;
    const POINT back = {-offset.x, -offset.y};
    if (!Intersects(clipBox, m_rcBounds)) {
        OnNotRendered(dc);
        dc->SetOpacity(savedOpacity);
        return;
    }
    RECT layoutClip = {};
    HANDLE savedClip = nullptr;
    BOOL clipSaved = FALSE;
    if (GetLayoutClip(&layoutClip)) {
        RECT visible;
        if (::IsRectEmpty(&layoutClip) || !::IntersectRect(&visible, &clipBox, &layoutClip) ||
            !Intersects(visible, m_rcBounds)) {
            OnNotRendered(dc);
            dc->SetOpacity(savedOpacity);
            return;
        }
        dc->OffsetOrigin(offset);
        savedClip = dc->SaveClip();
        clipSaved = TRUE;
        dc->IntersectClipRect(layoutClip);
    } else {
        dc->OffsetOrigin(offset);
    }
    const RenderTransformState state = PushRenderTransform(dc);
    int previousSmoothing = 0;
    if (state.applied)
        previousSmoothing = dc->SetSmoothingMode(4);
    OnRender(dc);
    const int count = GetVisualChildrenCount();
    // Children wholly outside the clip box would only be told that they are not rendered, which
    // matters to none but the acting ones: the others are passed over without a visit.
    int first = 0, last = count;
    FindChildrenInClip(dc->GetClipBox(), count, &first, &last);
    const std::vector<int> none;
    const std::vector<int>& acting = first > 0 || last < count ? m_pChildSpans->acting : none;
    auto actingBefore = acting.begin();
    for (; actingBefore != acting.end() && *actingBefore < first; ++actingBefore) {
        if (CQTKMarkupVisual* child = GetVisualChild(*actingBefore))
            child->RenderVisualTree(dc);
    }
    for (int i = first; i < last; ++i) {
        if (CQTKMarkupVisual* child = GetVisualChild(i))
            child->RenderVisualTree(dc);
    }
    for (auto after = std::lower_bound(actingBefore, acting.end(), last); after != acting.end(); ++after) {
        if (CQTKMarkupVisual* child = GetVisualChild(*after))
            child->RenderVisualTree(dc);
    }
    CQTKMarkupBool* focused = MarkupTypeCast<CQTKMarkupBool>(GetPropertyValue(m_pIsKeyboardFocusedProperty));
    if (focused && focused->m_bValue)
        OnRenderFocusVisual(dc);
    if (state.applied)
        dc->SetSmoothingMode(previousSmoothing);
    PopRenderTransform(dc, state);
    if (clipSaved)
        dc->RestoreClip(savedClip);
    dc->OffsetOrigin(back);
    dc->SetOpacity(savedOpacity);
}

void CQTKMarkupUIElement::MeasureDesiredSize(CQTKMarkupDrawingContext* dc, int availableWidth, int availableHeight)
{
    if (GetVisibility() == 2) {
        m_bMeasureForced = TRUE;
        m_bNeverMeasured = FALSE;
        m_szLastAvailable = SIZE{availableWidth, availableHeight};
        m_szDesired = SIZE{0, 0};
        return;
    }
    const int uncached = dc ? dc->IsUncachedLayout() : 0;
    if (!m_bMeasureForced && !m_bNeverMeasured && availableWidth == m_szLastAvailable.cx &&
        availableHeight == m_szLastAvailable.cy && uncached == 0)
        return;
    m_bNeverMeasured = FALSE;
    m_bArrangeForced = TRUE;
    m_bInMeasure = TRUE;
    const SIZE desired = MeasureCore(dc, availableWidth, availableHeight);
    m_szDesired = desired;
    m_bInMeasure = FALSE;
    m_szLastAvailable = SIZE{availableWidth, availableHeight};
    m_bMeasureForced = uncached != 0;
}

void CQTKMarkupUIElement::ArrangeInRect(const RECT& rect)
{
    if (GetVisibility() == 2) {
        m_bNeverArranged = FALSE;
        m_rcFinal = rect;
        m_bArrangeForced = FALSE;
        return;
    }
    if (m_bNeverMeasured) {
        CQTKMarkupDrawingContext dc(GetMarkupContext());
        MeasureDesiredSize(&dc, MarkupLayoutSub(rect.right, rect.left), MarkupLayoutSub(rect.bottom, rect.top));
    }
    if (!m_bArrangeForced && !m_bNeverArranged && !::EqualRect(&rect, &m_rcFinal) && MoveArrangement(rect)) {
        // Only the place changed: the offset followed the rectangle and the subtree stays as it is.
    } else if (m_bArrangeForced || m_bNeverArranged || !::EqualRect(&rect, &m_rcFinal)) {
        m_bNeverArranged = FALSE;
        m_bInArrange = TRUE;
        ArrangeCore(rect);
        m_bInArrange = FALSE;
        UpdateBounds();
        if (CQTKMarkupVisual* parent = MarkupVisualParent(this))
            parent->InvalidateChildSpans();
    }
    m_rcFinal = rect;
    m_bArrangeForced = FALSE;
}

BOOL CQTKMarkupUIElement::MoveArrangement(const RECT& rect)
{
    // An arrange in a rectangle of the same size differs from the last one only in the offset,
    // which follows the rectangle's corner (a plain element's arrange leaves it where it is). Far
    // from the 32-bit limits, so that no step of the arrange saturated then or would now.
    const long long dx = static_cast<long long>(rect.left) - m_rcFinal.left;
    const long long dy = static_cast<long long>(rect.top) - m_rcFinal.top;
    if (dx != static_cast<long long>(rect.right) - m_rcFinal.right ||
        dy != static_cast<long long>(rect.bottom) - m_rcFinal.bottom)
        return FALSE;
    auto moderate = [](const RECT& r) {
        const long long limit = 1 << 28;
        return r.left > -limit && r.left < limit && r.top > -limit && r.top < limit && r.right > -limit &&
               r.right < limit && r.bottom > -limit && r.bottom < limit;
    };
    const RECT offset = {m_ptVisualOffset.x, m_ptVisualOffset.y, 0, 0};
    if (!moderate(rect) || !moderate(m_rcFinal) || !moderate(offset))
        return FALSE;
    if (CQTKMarkupFrameworkElement* framework = MarkupTypeCast<CQTKMarkupFrameworkElement>(this)) {
        const CQTKMarkupThickness* margin = framework->GetMargin();
        if (margin && !moderate(RECT{margin->m_left, margin->m_top, margin->m_right, margin->m_bottom}))
            return FALSE;
        m_ptVisualOffset.x = static_cast<LONG>(m_ptVisualOffset.x + dx);
        m_ptVisualOffset.y = static_cast<LONG>(m_ptVisualOffset.y + dy);
    }
    // Something below may have been arranged on its own since the last arrange: its bounds count.
    if (!AreBoundsCurrent())
        UpdateBounds();
    if (CQTKMarkupVisual* parent = MarkupVisualParent(this))
        parent->InvalidateChildSpans();
    return TRUE;
}

void CQTKMarkupUIElement::InvalidateMeasure()
{
    CQTKMarkupDrawingContext dc(GetMarkupContext());
    RefreshLayout(&dc);
}

CQTKMarkupVisual::RenderTransformState CQTKMarkupUIElement::PushRenderTransform(CQTKMarkupDrawingContext* dc)
{
    RenderTransformState state;
    const QTKMarkupRenderTransformHooks& hooks = MarkupRenderTransformHooks();
    CQTKMarkupObject* transform = GetPropertyValue(m_pRenderTransformProperty);
    if (!dc || !transform || !hooks.pfnHasTransform(transform))
        return state;
    state.saved = dc->GetTransform();
    if (!state.saved)
        return state;
    double x = 0, y = 0;
    if (hooks.pfnOrigin(GetPropertyValue(m_pRenderTransformOriginProperty), &x, &y))
        hooks.pfnSetOrigin(transform, m_szDesired.cx * x, m_szDesired.cy * y);
    CQTKMarkupTransformationMatrix* applied = hooks.pfnApply(transform, state.saved);
    if (!applied)
        return state;
    dc->SetTransform(applied);
    SetRenderMatrix(applied);
    state.applied = applied;
    return state;
}

void CQTKMarkupUIElement::PopRenderTransform(CQTKMarkupDrawingContext* dc, const RenderTransformState& state)
{
    if (!state.saved)
        return;
    if (dc)
        dc->SetTransform(state.saved);
    delete state.saved;
}
