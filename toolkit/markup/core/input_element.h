// Elements that receive mouse input (handlers, script handler slots, cursor, tooltip, capture,
// style hooks) and visuals (visual children, offsets, bounds, hit testing, the render walk and
// the rectangle to repaint).
#pragma once

#include <vector>

#include "toolkit/markup/core/routed_event.h"

class CQTKMarkupDrawingContext;
class CQTKMarkupTransformationMatrix;
class CQTKMarkupVisual;

class CQTKMarkupInputElement : public CQTKMarkupObject
{
    DECLARE_MARKUP_CLASS(CQTKMarkupInputElement)
public:
    // The script handler slots, one per mouse event, in event order.
    enum
    {
        SlotMouseLeave,
        SlotMouseEnter,
        SlotMouseLeftButtonUp,
        SlotMouseLeftButtonDown,
        SlotMouseRightButtonUp,
        SlotMouseRightButtonDown,
        SlotMouseMove,
        SlotLostMouseCapture,
        SlotCount
    };

    CQTKMarkupInputElement() = default;
    ~CQTKMarkupInputElement() override;
    static void RegisterProperties();

    CQTKMarkupObject* GetValueCore(CQTKMarkupDependencyProperty* property) override;
    void SetPropertyObject(CQTKMarkupBuilder* builder, CQTKMarkupDependencyProperty* property,
                           CQTKMarkupObject* value) override;

    // Mouse operations; each may mark the arguments handled.
    virtual void OnMouseLeave(CQTKMarkupMouseEventArgs* arguments);
    virtual void OnMouseEnter(CQTKMarkupMouseEventArgs* arguments);
    virtual void OnMouseMove(CQTKMarkupMouseEventArgs* arguments);
    virtual void OnQueryCursor(CQTKMarkupQueryCursorEventArgs* arguments);
    virtual void OnMouseLeftButtonUp(CQTKMarkupMouseButtonEventArgs* arguments);
    virtual void OnMouseRightButtonUp(CQTKMarkupMouseButtonEventArgs* arguments);
    virtual void OnMouseLeftButtonDown(CQTKMarkupMouseButtonEventArgs* arguments);
    virtual void OnMouseRightButtonDown(CQTKMarkupMouseButtonEventArgs* arguments);
    virtual void OnLostMouseCapture(CQTKMarkupMouseEventArgs* arguments);
    virtual void OnMouseWheel(CQTKMarkupMouseWheelEventArgs* arguments);
    virtual CQTKMarkupInputElement* InputHitTest(int x, int y);
    virtual void UpdateStyle();

    // Direct events run the element's own handlers; bubbling ones climb the logical parents
    // that are input elements until one marks them handled, then reach the context.
    static void RaiseRoutedEvent(CQTKMarkupObject* element, CQTKMarkupRoutedEventArgs* arguments);

    void CaptureMouse();
    void ReleaseMouseCapture();
    void SetKeyboardFocus();
    BOOL IsMouseOver();
    CQTKMarkupObject* GetToolTip();
    // The trigger engine (markup_style.cpp): a null property evaluates every trigger.
    void UpdateTriggers(CQTKMarkupDependencyProperty* property, CQTKMarkupObject* newValue);
    // Adds the triggers of style (its base's first) that property's value activates; TRUE when any.
    BOOL CollectActiveTriggers(CQTKMarkupObject* style, CQTKMarkupDependencyProperty* property,
                               CQTKMarkupObject* value);

    // Handler table (made on first use); the caller's reference to delegate passes to it.
    void AddHandler(CQTKMarkupRoutedEvent* event, CQTKMarkupDelegate* delegate);
    BOOL RemoveHandler(CQTKMarkupRoutedEvent* event, CQTKMarkupDelegate* delegate);
    CQTKMarkupEventHandlerTable* GetHandlerTable() const { return m_pHandlers; }

    // Installs (a non-null script) or removes the script handler of one slot.
    void SetEventDispatchHandler(int slot, CQTKMarkupRoutedEvent* event, IDispatch* script);
    // As above from an automation value: empty or null removes; anything else must convert to an
    // object, else the automation error of the conversion is raised.
    void PutEventHandler(int slot, CQTKMarkupRoutedEvent* event, const VARIANT& value);
    static CQTKMarkupRoutedEvent* GetSlotEvent(int slot);

    // Automation members.
    long GetCursorProperty();
    void SetCursorProperty(long cursor);
    BOOL GetIsMouseOverProperty() { return IsMouseOver(); }
    IDispatch* FindNameMethod(LPCWSTR name);
    BSTR GetNameProperty();
    void SetNameProperty(LPCWSTR name);
    void CaptureMouseMethod() { CaptureMouse(); }
    void ReleaseMouseCaptureMethod() { ReleaseMouseCapture(); }

    static CQTKMarkupDependencyProperty* m_pCursorProperty;
    static CQTKMarkupDependencyProperty* m_pIsMouseOverProperty;
    static CQTKMarkupDependencyProperty* m_pResourcesProperty;
    static CQTKMarkupDependencyProperty* m_pStyleProperty;
    static CQTKMarkupDependencyProperty* m_pIsKeyboardFocusedProperty;
    static CQTKMarkupDependencyProperty* m_pIsFocusableProperty;
    static CQTKMarkupDependencyProperty* m_pToolTipProperty;

    static CQTKMarkupRoutedEvent* m_pMouseLeaveEvent;
    static CQTKMarkupRoutedEvent* m_pMouseEnterEvent;
    static CQTKMarkupRoutedEvent* m_pMouseLeftButtonUpEvent;
    static CQTKMarkupRoutedEvent* m_pMouseLeftButtonDownEvent;
    static CQTKMarkupRoutedEvent* m_pMouseRightButtonUpEvent;
    static CQTKMarkupRoutedEvent* m_pMouseRightButtonDownEvent;
    static CQTKMarkupRoutedEvent* m_pMouseMoveEvent;
    static CQTKMarkupRoutedEvent* m_pLostMouseCaptureEvent;

    CQTKMarkupEventHandlerTable* m_pHandlers = {};
    CQTKMarkupObject* m_pActiveTriggers = {};     // owned; filled by the style engine
    CQTKMarkupProperties* m_pTriggerValues = {};  // owned; values the active triggers set
    CQTKMarkupObject* m_pStyle = {};              // a CQTKMarkupStyle, not referenced
    CQTKMarkupDispatchDelegate* m_pScriptHandlers[SlotCount] = {};
    int m_nTriggerDepth = 0;   // trigger updates of this element now running, one inside another

    DECLARE_DISPATCH_MAP()
};

// Children of a visual come from the derived classes' own members.
class CQTKMarkupVisual : public CQTKMarkupInputElement
{
    DECLARE_MARKUP_CLASS(CQTKMarkupVisual)
public:
    CQTKMarkupVisual() = default;
    ~CQTKMarkupVisual() override;

    int GetLogicalChildrenCount() override { return GetVisualChildrenCount(); }
    CQTKMarkupObject* GetLogicalChild(int index) override;
    CQTKMarkupInputElement* InputHitTest(int x, int y) override;

    virtual int GetVisualChildrenCount();
    virtual CQTKMarkupVisual* GetVisualChild(int index);
    virtual BOOL GetLayoutClip(RECT* rect);
    // The saved and the applied world transform of one render pass.
    struct RenderTransformState
    {
        CQTKMarkupTransformationMatrix* saved = nullptr;
        CQTKMarkupTransformationMatrix* applied = nullptr;
    };
    virtual RenderTransformState PushRenderTransform(CQTKMarkupDrawingContext* dc);
    virtual void PopRenderTransform(CQTKMarkupDrawingContext* dc, const RenderTransformState& state);
    virtual void OnRender(CQTKMarkupDrawingContext* dc);
    virtual void OnRenderFocusVisual(CQTKMarkupDrawingContext* dc);
    virtual CQTKMarkupInputElement* InputHitTestCore(int x, int y);
    virtual void OnNotRendered(CQTKMarkupDrawingContext* dc);
    virtual double GetOpacity();
    virtual BOOL IsVisible();

    void RenderVisualTree(CQTKMarkupDrawingContext* dc);
    void UpdateBounds();
    RECT GetUpdateRect();
    POINT GetOffsetToRoot();
    // A new matrix for the caller, or null.
    CQTKMarkupTransformationMatrix* GetAccumulatedTransform();
    BOOL HitTestRect(const RECT& rect, POINT point);
    // Takes over matrix and deletes the previous one.
    void SetRenderMatrix(CQTKMarkupTransformationMatrix* matrix);

    // Automation members.
    IDispatch* GetVisualParentProperty();
    long GetActualWidth() { return m_szRender.cx; }
    long GetActualHeight() { return m_szRender.cy; }

    // Tells the visual ancestors that this element's place or subtree changed, so that what they
    // know of where their children lie is rebuilt by their next UpdateBounds.
    void InvalidateChildSpans();
    // TRUE while nothing in the subtree was arranged since the last UpdateBounds.
    BOOL AreBoundsCurrent() const { return m_bChildSpansValid; }

    POINT m_ptVisualOffset = {};
    SIZE m_szRender = {};
    RECT m_rcBounds = {};
    RECT m_rcLastUpdate = {};
    CQTKMarkupTransformationMatrix* m_pRenderMatrix = {};

protected:
    // Set by classes whose OnNotRendered does more than pass the call on to the children: the
    // render walk may then never pass over them silently.
    BOOL m_bActsWhenNotRendered = FALSE;

private:
    // Prefix and suffix extremes of the children's bounds at their offsets, one pair per axis:
    // the children before the first index whose reach passes the clip's near edge end before it,
    // and those from the first index whose start reaches the clip's far edge begin after it.
    // Children with empty bounds draw nothing and leave the extremes as they are.
    struct CChildSpans
    {
        int count = 0;
        std::vector<int> reachX, reachY;   // largest right / bottom of children 0..i
        std::vector<int> startX, startY;   // smallest left / top of children i..count-1
        std::vector<int> acting;           // children whose subtrees act when not rendered
    };
    void BuildChildSpans(int count);
    // The children [first, last) that may meet the clip box; the others lie wholly outside it.
    void FindChildrenInClip(const RECT& clip, int count, int* first, int* last) const;

    // Where the children lie (their bounds at their offsets), kept by UpdateBounds for a visual
    // with many children so that the render walk passes over those outside the clip box without
    // visiting each; owned, none for a visual with few children.
    CChildSpans* m_pChildSpans = nullptr;
    // The spans and the flag below are as UpdateBounds last left them: nothing in the subtree
    // was arranged since.
    BOOL m_bChildSpansValid = FALSE;
    // This element or a visual descendant acts when not rendered.
    BOOL m_bSubtreeActsWhenNotRendered = FALSE;

    DECLARE_DISPATCH_MAP()
};

// Styles every input element of a finished tree, children before their parents.
void ApplyImplicitStyles(CQTKMarkupObject* object);

// The nearest logical ancestor of object that is a visual, or null.
CQTKMarkupVisual* MarkupVisualParent(CQTKMarkupObject* object);
