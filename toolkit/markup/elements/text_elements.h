// The content model of text: the text element with the inherited font and colour properties, the
// inlines a text block lays out (runs, spans and their bold, italic, underline and hyperlink
// kinds, line breaks, a container for a UI element) and the inline collection. Inlines are not
// visuals: the text block measures, places and draws them through the inline protocol below.
#pragma once

#include "toolkit/markup/core/markup_collection.h"
#include "toolkit/markup/core/markup_resources.h"

class CQTKMarkupFont;
class CQTKMarkupString;

// An opaque place in an inline's content: a run hands out pointers to its characters, a UI
// container 0 and 1. QTK_TEXT_POSITION_END follows the last one.
typedef INT_PTR QTKMarkupTextPosition;
const QTKMarkupTextPosition QTK_TEXT_POSITION_END = -1;

struct QTKMarkupSizeF
{
    float cx;
    float cy;
};

class CQTKMarkupTextElement : public CQTKMarkupFrameworkContentElement
{
    DECLARE_MARKUP_CLASS(CQTKMarkupTextElement)
public:
    CQTKMarkupTextElement() = default;
    static void RegisterProperties();

    // An integer-like value of property (CQTKMarkupInt or CQTKMarkupEnum) on object, or fallback.
    static int ReadNumber(CQTKMarkupObject* object, CQTKMarkupDependencyProperty* property, int fallback);
    // Fills lf from the context's default font and the effective text properties of object.
    static void ResolveLogFont(CQTKMarkupObject* object, LOGFONTW* lf);

    // Automation members (shared with the text block, which registers the same properties).
    VARIANT GetTagProperty();
    void SetTagProperty(const VARIANT& value);
    long GetTextDecorationsProperty() { return ReadNumber(this, m_pTextDecorationsProperty, 0); }
    void SetTextDecorationsProperty(long value);
    long GetFontSizeProperty() { return ReadNumber(this, m_pFontSizeProperty, -12); }
    void SetFontSizeProperty(long value);
    long GetFontWeightProperty() { return ReadNumber(this, m_pFontWeightProperty, 400); }
    void SetFontWeightProperty(long value);
    BSTR GetFontFamilyProperty();
    void SetFontFamilyProperty(LPCWSTR value);
    long GetFontStyleProperty() { return ReadNumber(this, m_pFontStyleProperty, 0); }
    void SetFontStyleProperty(long value);
    IDispatch* GetBackgroundProperty();
    void SetBackgroundProperty(IDispatch* value);
    IDispatch* GetForegroundProperty();
    void SetForegroundProperty(IDispatch* value);

    static CQTKMarkupDependencyProperty* m_pBackgroundProperty;
    static CQTKMarkupDependencyProperty* m_pForegroundProperty;
    static CQTKMarkupDependencyProperty* m_pFontSizeProperty;
    static CQTKMarkupDependencyProperty* m_pFontWeightProperty;
    static CQTKMarkupDependencyProperty* m_pFontFamilyProperty;
    static CQTKMarkupDependencyProperty* m_pFontStyleProperty;
    static CQTKMarkupDependencyProperty* m_pTextDecorationsProperty;
    static CQTKMarkupDependencyProperty* m_pFontQualityProperty;
    static CQTKMarkupDependencyProperty* m_pFontCharsetProperty;

    DECLARE_DISPATCH_MAP()
};

class CQTKMarkupInline : public CQTKMarkupTextElement
{
    DECLARE_MARKUP_CLASS(CQTKMarkupInline)
public:
    CQTKMarkupInline() { m_nPosition = -1; }
    static void RegisterProperties();

    // The inline protocol, called by the text block only.
    virtual CQTKMarkupInline* GetFirstInline() { return this; }
    virtual QTKMarkupTextPosition GetFirstPosition() { return QTK_TEXT_POSITION_END; }
    virtual void GetNextPosition(QTKMarkupTextPosition& position) { position = QTK_TEXT_POSITION_END; }
    virtual BOOL IsBreakOpportunity(QTKMarkupTextPosition) { return FALSE; }
    virtual BOOL IsLineFeed(QTKMarkupTextPosition) { return FALSE; }
    virtual BOOL IsCarriageReturn(QTKMarkupTextPosition) { return FALSE; }
    virtual BOOL IsWhiteSpace(QTKMarkupTextPosition) { return FALSE; }
    virtual void ArrangePart(const RECT&, QTKMarkupTextPosition, QTKMarkupTextPosition) {}
    virtual QTKMarkupSizeF MeasurePart(CQTKMarkupDrawingContext*, QTKMarkupTextPosition, QTKMarkupTextPosition)
    {
        return QTKMarkupSizeF{0, 0};
    }
    virtual SIZE GetPartExtent(CQTKMarkupDrawingContext*, QTKMarkupTextPosition, QTKMarkupTextPosition)
    {
        return SIZE{0, 0};
    }
    virtual void RenderPart(CQTKMarkupDrawingContext*, const RECT&, QTKMarkupTextPosition, QTKMarkupTextPosition) {}
    virtual void PrepareMeasure(CQTKMarkupDrawingContext*) {}
    virtual int GetBaselineOffset() { return 0; }
    virtual BOOL GetFontMetrics(int* ascent, int* descent) { return FALSE; }
    // The number of positions from start to end (end excluded), or -1 when the inline cannot
    // tell; the text block measures long stretches of a run in pieces with it.
    virtual int GetPositionDistance(QTKMarkupTextPosition, QTKMarkupTextPosition) { return -1; }
    // The position count steps after start (never past the end of the content).
    virtual QTKMarkupTextPosition AdvancePosition(QTKMarkupTextPosition start, int count);
    // What the positions handed out so far point into (the run's text), or null. A line part
    // keeps it alive, so a text replaced before the next layout never leaves a part dangling.
    virtual CQTKMarkupObject* GetPositionOwner() { return nullptr; }

    // The text block's hit test lands on the inline under the point.
    CQTKMarkupInputElement* InputHitTest(int, int) override { return this; }

    // The next leaf inline in document order, climbing out of spans; null at the text block.
    CQTKMarkupInline* GetNextInline();
    // 0 Top ... 7 Superscript; 3 (Baseline) when unset.
    int GetBaselineAlignment() { return ReadNumber(this, m_pBaselineAlignmentProperty, 3); }

    long GetBaselineAlignmentProperty() { return GetBaselineAlignment(); }
    void SetBaselineAlignmentProperty(long value);

    static CQTKMarkupDependencyProperty* m_pBaselineAlignmentProperty;

    // The index in the parent collection, kept by the collection (-1 outside one).
    int m_nPosition;

    DECLARE_DISPATCH_MAP()
};

class CQTKMarkupInlineCollection : public CQTKMarkupCollection
{
    DECLARE_MARKUP_CLASS(CQTKMarkupInlineCollection)
public:
    CQTKMarkupInlineCollection();

    // Strings become runs, UI elements are wrapped in an inline UI container, inlines are added.
    void SetContentObject(CQTKMarkupBuilder* builder, CQTKMarkupObject* content) override;
    void OnItemAdded(CQTKMarkupObject* item, int index) override;
    void OnChanged() override;

    CQTKMarkupInline* GetInline(int index) const { return static_cast<CQTKMarkupInline*>(GetItem(index)); }
    // Every item's recorded position set to its index.
    void Renumber(int from = 0);

    // Automation members.
    IUnknown* NewEnum();
    void Add(IDispatch* item);
    void Insert(long index, IDispatch* item);
    void Clear();
    void RemoveAt(long index);

    DECLARE_DISPATCH_MAP()
};

class CQTKMarkupRun : public CQTKMarkupInline
{
    DECLARE_MARKUP_CLASS(CQTKMarkupRun)
public:
    CQTKMarkupRun() = default;
    ~CQTKMarkupRun() override;
    static void RegisterProperties();

    void OnFinalRelease() override;
    void SetContentObject(CQTKMarkupBuilder* builder, CQTKMarkupObject* content) override;
    BOOL HasContentObject() override;

    QTKMarkupTextPosition GetFirstPosition() override;
    void GetNextPosition(QTKMarkupTextPosition& position) override;
    BOOL IsBreakOpportunity(QTKMarkupTextPosition position) override;
    BOOL IsLineFeed(QTKMarkupTextPosition position) override;
    BOOL IsCarriageReturn(QTKMarkupTextPosition position) override;
    BOOL IsWhiteSpace(QTKMarkupTextPosition position) override;
    QTKMarkupSizeF MeasurePart(CQTKMarkupDrawingContext* dc, QTKMarkupTextPosition start,
                               QTKMarkupTextPosition end) override;
    SIZE GetPartExtent(CQTKMarkupDrawingContext* dc, QTKMarkupTextPosition start, QTKMarkupTextPosition end) override;
    void RenderPart(CQTKMarkupDrawingContext* dc, const RECT& rect, QTKMarkupTextPosition start,
                    QTKMarkupTextPosition end) override;
    void PrepareMeasure(CQTKMarkupDrawingContext* dc) override;
    int GetBaselineOffset() override { return m_nDescent; }
    BOOL GetFontMetrics(int* ascent, int* descent) override;
    int GetPositionDistance(QTKMarkupTextPosition start, QTKMarkupTextPosition end) override;
    QTKMarkupTextPosition AdvancePosition(QTKMarkupTextPosition start, int count) override;
    CQTKMarkupObject* GetPositionOwner() override;

    // The wanted font: the context's default with the effective text properties applied.
    void GetLogFont(LOGFONTW* lf);
    // The caller's reference passes to the run (null clears the text).
    void SetText(CQTKMarkupString* text);
    void SetText(LPCWSTR text);
    // The text, or an empty text when unset.
    LPCWSTR GetText();

    VARIANT GetTextProperty();
    void SetTextProperty(const VARIANT& value);

    static CQTKMarkupDependencyProperty* m_pTextProperty;

    CQTKMarkupFont* m_pFont = nullptr;   // one reference
    int* m_pMetrics = nullptr;           // ascent, descent; owned, made at the first good query
    int m_nDescent = 0;

    DECLARE_DISPATCH_MAP()

private:
    void ReleaseFont();
    CQTKMarkupString* GetTextObject();
};

class CQTKMarkupSpan : public CQTKMarkupInline
{
    DECLARE_MARKUP_CLASS(CQTKMarkupSpan)
public:
    CQTKMarkupSpan();
    ~CQTKMarkupSpan() override;

    int GetLogicalChildrenCount() override { return 1; }
    CQTKMarkupObject* GetLogicalChild(int index) override;
    void SetContentObject(CQTKMarkupBuilder* builder, CQTKMarkupObject* content) override;
    BOOL HasContentObject() override { return m_pInlines->HasContentObject(); }
    BOOL AllowWhiteSpaceContent() override { return TRUE; }
    CQTKMarkupInline* GetFirstInline() override;

    CQTKMarkupInlineCollection* GetInlines() const { return m_pInlines; }
    IDispatch* GetInlinesProperty();

    CQTKMarkupInlineCollection* m_pInlines = nullptr;

    DECLARE_DISPATCH_MAP()
};

class CQTKMarkupBold : public CQTKMarkupSpan
{
    DECLARE_MARKUP_CLASS(CQTKMarkupBold)
public:
    CQTKMarkupBold();
};

class CQTKMarkupItalic : public CQTKMarkupSpan
{
    DECLARE_MARKUP_CLASS(CQTKMarkupItalic)
public:
    CQTKMarkupItalic();
};

class CQTKMarkupUnderline : public CQTKMarkupSpan
{
    DECLARE_MARKUP_CLASS(CQTKMarkupUnderline)
public:
    CQTKMarkupUnderline();
};

class CQTKMarkupLineBreak : public CQTKMarkupRun
{
    DECLARE_MARKUP_CLASS(CQTKMarkupLineBreak)
public:
    CQTKMarkupLineBreak();
};

class CQTKMarkupHyperlink : public CQTKMarkupSpan
{
    DECLARE_MARKUP_CLASS(CQTKMarkupHyperlink)
public:
    CQTKMarkupHyperlink() = default;
    static void RegisterProperties();

    void OnMouseLeftButtonDown(CQTKMarkupMouseButtonEventArgs* arguments) override;
    void OnMouseLeftButtonUp(CQTKMarkupMouseButtonEventArgs* arguments) override;
    virtual void OnClick();

    IDispatch* GetClickEventProperty();

    // The bubbling "Click" event (buttons register themselves as further owners).
    static CQTKMarkupRoutedEvent* m_pClickEvent;

    BOOL m_bPressed = FALSE;

    DECLARE_DISPATCH_MAP()
};

class CQTKMarkupInlineUIContainer : public CQTKMarkupInline
{
    DECLARE_MARKUP_CLASS(CQTKMarkupInlineUIContainer)
public:
    CQTKMarkupInlineUIContainer() = default;
    ~CQTKMarkupInlineUIContainer() override;

    int GetLogicalChildrenCount() override { return m_pChild ? 1 : 0; }
    CQTKMarkupObject* GetLogicalChild(int index) override { return index == 0 ? m_pChild : nullptr; }
    void SetContentObject(CQTKMarkupBuilder* builder, CQTKMarkupObject* content) override;
    BOOL HasContentObject() override { return m_pChild != nullptr; }
    CQTKMarkupInputElement* InputHitTest(int x, int y) override;

    QTKMarkupTextPosition GetFirstPosition() override { return m_pChild ? 0 : QTK_TEXT_POSITION_END; }
    void GetNextPosition(QTKMarkupTextPosition& position) override
    {
        position = position == 0 ? 1 : QTK_TEXT_POSITION_END;
    }
    BOOL IsBreakOpportunity(QTKMarkupTextPosition position) override { return position == 0 || position == 1; }
    void ArrangePart(const RECT& rect, QTKMarkupTextPosition start, QTKMarkupTextPosition end) override;
    QTKMarkupSizeF MeasurePart(CQTKMarkupDrawingContext* dc, QTKMarkupTextPosition start,
                               QTKMarkupTextPosition end) override;
    SIZE GetPartExtent(CQTKMarkupDrawingContext* dc, QTKMarkupTextPosition start, QTKMarkupTextPosition end) override;
    void RenderPart(CQTKMarkupDrawingContext* dc, const RECT& rect, QTKMarkupTextPosition start,
                    QTKMarkupTextPosition end) override;

    // Takes over the caller's reference; the previous child is detached and released.
    void SetChild(CQTKMarkupUIElement* child);
    CQTKMarkupUIElement* GetChild() const { return m_pChild; }
    IDispatch* GetChildProperty();
    void SetChildProperty(IDispatch* value);

    CQTKMarkupUIElement* m_pChild = nullptr;

    DECLARE_DISPATCH_MAP()
};
