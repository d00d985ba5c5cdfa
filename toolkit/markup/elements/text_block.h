// The element that shows formatted text: cuts its inlines into parts, breaks them into lines
// (word wrap, character breaks, trimming with an ellipsis), places the lines (padding,
// alignment, justification, a common baseline) and paints text and decoration lines. The
// line list is kept for one content width.
#pragma once

#include "toolkit/markup/core/element_layout.h"
#include "toolkit/markup/elements/text_elements.h"

class CQTKMarkupTextBlock : public CQTKMarkupFrameworkElement
{
    DECLARE_MARKUP_CLASS(CQTKMarkupTextBlock)
public:
    struct CLine;

    // One stretch [start, end) of one inline's content on a line.
    struct CLinePart
    {
        CQTKMarkupInline* pInline = nullptr;        // one reference
        CQTKMarkupObject* pPositionOwner = nullptr; // one reference: what the positions point into
        QTKMarkupTextPosition start = QTK_TEXT_POSITION_END;
        QTKMarkupTextPosition end = QTK_TEXT_POSITION_END;
        float x = 0;
        float y = 0;
        float xOffset = 0;
        float yOffset = 0;
        CLine* pLine = nullptr;
        float width = 0;
        float height = 0;
        int descent = 0;
        int metricsAscent = 0;
        int metricsDescent = 0;
        int paragraphStart = 0;
        // The width was measured over the first `measuredCount` positions only, which already
        // overflow any line: a long word is never measured further than a line can hold.
        int partial = 0;
        int measuredCount = 0;
        CLinePart* pNext = nullptr;
    };

    struct CLine
    {
        CLinePart* pFirst = nullptr;
        CLinePart* pLast = nullptr;
        CLine* pNext = nullptr;
        float width = 0;
        float height = 0;
        float maxDescent = 0;
        int wrapped = 0;
    };

    struct CLayoutState
    {
        float penX = 0;
        float totalHeight = 0;
        float maxWidth = 0;
        CLine* pCurrent = nullptr;
        CLinePart* pPending = nullptr;
        CLinePart* pQueueHead = nullptr;
        CLinePart* pQueueTail = nullptr;
        CQTKMarkupDrawingContext* dc = nullptr;
        int wrapping = 0;
        int trimming = 0;
        int justify = 0;
        int width = 0;   // the content width W
    };

    CQTKMarkupTextBlock();
    ~CQTKMarkupTextBlock() override;
    static void RegisterProperties();

    int GetLogicalChildrenCount() override { return 1; }
    CQTKMarkupObject* GetLogicalChild(int index) override { return index == 0 ? m_pInlines : nullptr; }
    void SetContentObject(CQTKMarkupBuilder* builder, CQTKMarkupObject* content) override;
    BOOL HasContentObject() override { return m_pInlines->HasContentObject(); }
    BOOL AllowWhiteSpaceContent() override { return TRUE; }
    void OnPropertyValueChanged(CQTKMarkupDependencyProperty* property, CQTKMarkupObject* oldValue,
                                CQTKMarkupObject* newValue) override;
    void OnRender(CQTKMarkupDrawingContext* dc) override;
    CQTKMarkupInputElement* InputHitTestCore(int x, int y) override;
    void RefreshLayout(CQTKMarkupDrawingContext* dc) override;
    SIZE MeasureOverride(CQTKMarkupDrawingContext* dc, int width, int height) override;
    SIZE ArrangeOverride(int width, int height) override;

    CQTKMarkupInlineCollection* GetInlines() const { return m_pInlines; }
    // Replaces every inline by one run with this text.
    void SetText(LPCWSTR text);
    CQTKMarkupThickness* GetPadding();
    // The laid-out lines (first, or null) and the size of the text without padding.
    const CLine* GetFirstLine() const { return m_pFirstLine; }
    int GetLineCount() const;
    SIZE GetTextSize() const { return SIZE{m_nTextWidth, m_nTextHeight}; }

    // Automation members.
    long GetTextWrappingProperty() { return ReadNumber(this, m_pTextWrappingProperty, 0); }
    void SetTextWrappingProperty(long value);
    long GetTextTrimmingProperty() { return ReadNumber(this, m_pTextTrimmingProperty, 0); }
    void SetTextTrimmingProperty(long value);
    long GetTextAlignmentProperty() { return ReadNumber(this, m_pTextAlignmentProperty, 0); }
    void SetTextAlignmentProperty(long value);
    long GetTextDecorationsProperty() { return ReadNumber(this, CQTKMarkupTextElement::m_pTextDecorationsProperty, 0); }
    void SetTextDecorationsProperty(long value);
    long GetFontSizeProperty() { return ReadNumber(this, CQTKMarkupTextElement::m_pFontSizeProperty, -12); }
    void SetFontSizeProperty(long value);
    long GetFontWeightProperty() { return ReadNumber(this, CQTKMarkupTextElement::m_pFontWeightProperty, 400); }
    void SetFontWeightProperty(long value);
    BSTR GetFontFamilyProperty();
    void SetFontFamilyProperty(LPCWSTR value);
    long GetFontStyleProperty() { return ReadNumber(this, CQTKMarkupTextElement::m_pFontStyleProperty, 0); }
    void SetFontStyleProperty(long value);
    IDispatch* GetPaddingProperty();
    void SetPaddingProperty(IDispatch* value);
    long GetFontQualityProperty() { return ReadNumber(this, CQTKMarkupTextElement::m_pFontQualityProperty, 0); }
    void SetFontQualityProperty(long value);
    IDispatch* GetBackgroundProperty();
    void SetBackgroundProperty(IDispatch* value);
    IDispatch* GetForegroundProperty();
    void SetForegroundProperty(IDispatch* value);
    VARIANT GetTextProperty();
    void SetTextProperty(const VARIANT& value);
    IDispatch* GetInlinesProperty();

    static CQTKMarkupDependencyProperty* m_pTextWrappingProperty;
    static CQTKMarkupDependencyProperty* m_pTextTrimmingProperty;
    static CQTKMarkupDependencyProperty* m_pTextAlignmentProperty;
    static CQTKMarkupDependencyProperty* m_pPaddingProperty;
    static CQTKMarkupDependencyProperty* m_pTextProperty;

    CQTKMarkupInlineCollection* m_pInlines = nullptr;
    CLine* m_pFirstLine = nullptr;
    CLine* m_pLastLine = nullptr;
    int m_nLastLayoutWidth = -1;
    int m_nTextWidth = 0;
    int m_nTextHeight = 0;

    DECLARE_DISPATCH_MAP()

private:
    static int ReadNumber(CQTKMarkupObject* object, CQTKMarkupDependencyProperty* property, int fallback)
    {
        return CQTKMarkupTextElement::ReadNumber(object, property, fallback);
    }
    void Layout(CQTKMarkupDrawingContext* dc, int width);
    void DeleteLines();
    CLinePart* NewPart(CQTKMarkupInline* item, QTKMarkupTextPosition start, QTKMarkupTextPosition end);
    static void DeletePart(CLinePart* part);
    static void DeleteLine(CLine* line);
    void MeasureLinePart(CLayoutState& state, CLinePart* part);
    void Enqueue(CLayoutState& state, CLinePart* part);
    CLinePart* Dequeue(CLayoutState& state);
    void AppendToLine(CLayoutState& state, CLinePart* part);
    void PlaceWord(CLayoutState& state);
    void FinishLine(CLayoutState& state);
    void TrimLine(CLayoutState& state);
    void AddEmptyLinePart(CLayoutState& state);
    CQTKMarkupRun* NewOwnRun(LPCWSTR text);
    // The furthest end in [start, limit] whose stretch from start keeps (int)(used + width) within
    // room; start itself when nothing fits. limitOverflows: the whole stretch is known not to fit.
    QTKMarkupTextPosition LongestFit(CQTKMarkupDrawingContext* dc, CQTKMarkupInline* item,
                                     QTKMarkupTextPosition start, QTKMarkupTextPosition limit, int limitCount,
                                     float used, int room, BOOL limitOverflows);
};
