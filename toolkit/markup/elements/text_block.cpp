/*
 * Lays out, draws and hit-tests a block of rich text made of inline elements, and exposes its
 * properties through a dispatch interface. Measuring calls Layout, which walks every inline
 * position by position, gathers words into pending parts, queues them and lets PlaceWord put them
 * on lines; FinishLine closes each line and links it into the block's line list. Layout results
 * are cached by content width until RefreshLayout or an uncached drawing context clears the cache.
 * ArrangeOverride then sets each part's offsets from alignment and baseline, and OnRender and
 * InputHitTestCore read those offsets back. Every part holds references on its inline and position
 * owner, released when the part is deleted.
 */
#include "toolkit/markup/elements/text_block.h"

#include "toolkit/markup/core/brushes.h"
#include "toolkit/markup/core/drawing_context.h"
#include "toolkit/markup/core/markup_context.h"
#include "toolkit/markup/core/value_converters.h"
#include "toolkit/markup/core/value_objects.h"
#include "toolkit/markup/elements/element_automation.h"

namespace
{
// Short name for the metadata type used when registering the block's own properties below.
typedef CQTKMarkupPropertyMetadata M;

// A stretch of a wrapping run longer than this is measured in growing pieces, only until a piece
// overflows the line: a word of a million characters then costs what its lines hold, not the
// whole remainder again after every break.
const int kMeasurePiece = 64;

// The text classes take their rows of the class table when the program starts.
struct TextRowInstaller
{
    // Runs during static initialisation, before any markup is built, so each listed class can be
    // found in the class table by its row.
    TextRowInstaller()
    {
        SetMarkupClassRow(31, &CQTKMarkupTextBlock::RegisterTypeOnce);
        SetMarkupClassRow(47, &CQTKMarkupBold::RegisterTypeOnce);
        SetMarkupClassRow(48, &CQTKMarkupHyperlink::RegisterTypeOnce);
        SetMarkupClassRow(49, &CQTKMarkupInline::RegisterTypeOnce);
        SetMarkupClassRow(50, &CQTKMarkupInlineCollection::RegisterTypeOnce);
        SetMarkupClassRow(51, &CQTKMarkupInlineUIContainer::RegisterTypeOnce);
        SetMarkupClassRow(52, &CQTKMarkupItalic::RegisterTypeOnce);
        SetMarkupClassRow(53, &CQTKMarkupLineBreak::RegisterTypeOnce);
        SetMarkupClassRow(54, &CQTKMarkupRun::RegisterTypeOnce);
        SetMarkupClassRow(55, &CQTKMarkupSpan::RegisterTypeOnce);
        SetMarkupClassRow(56, &CQTKMarkupTextElement::RegisterTypeOnce);
        SetMarkupClassRow(57, &CQTKMarkupUnderline::RegisterTypeOnce);
    }
} g_textRowInstaller;

// Plain maximum for the float widths and heights of the layout code.
inline float MaxF(float a, float b)
{
    return a > b ? a : b;
}

// Rectangles overlap only when each starts before the other ends on both axes; touching edges do
// not count.
BOOL Intersects(const RECT& a, const RECT& b)
{
    // Edges are treated as half-open, so a part whose right edge equals the clip's left edge is
    // skipped.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
}  // namespace

// Registers the TextBlock class, deriving from the framework element, under the markup name
// "TextBlock".
IMPLEMENT_MARKUP_CLASS_WITH_PROPERTIES(CQTKMarkupTextBlock, CQTKMarkupFrameworkElement, L"TextBlock")

CQTKMarkupDependencyProperty* CQTKMarkupTextBlock::m_pTextWrappingProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupTextBlock::m_pTextTrimmingProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupTextBlock::m_pTextAlignmentProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupTextBlock::m_pPaddingProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupTextBlock::m_pTextProperty = nullptr;

// Dispatch ids are fixed per property; Inlines has a getter only, so scripts can change the
// collection's contents but cannot replace it.
BEGIN_DISPATCH_MAP(CQTKMarkupTextBlock, CQTKMarkupFrameworkElement)
    DISP_PROPERTY_EX_ID(CQTKMarkupTextBlock, L"TextWrapping", 500, GetTextWrappingProperty, SetTextWrappingProperty,
                        VT_I4)
    DISP_PROPERTY_EX_ID(CQTKMarkupTextBlock, L"TextTrimming", 501, GetTextTrimmingProperty, SetTextTrimmingProperty,
                        VT_I4)
    DISP_PROPERTY_EX_ID(CQTKMarkupTextBlock, L"TextAlignment", 502, GetTextAlignmentProperty,
                        SetTextAlignmentProperty, VT_I4)
    DISP_PROPERTY_EX_ID(CQTKMarkupTextBlock, L"TextDecorations", 503, GetTextDecorationsProperty,
                        SetTextDecorationsProperty, VT_I4)
    DISP_PROPERTY_EX_ID(CQTKMarkupTextBlock, L"FontSize", 504, GetFontSizeProperty, SetFontSizeProperty, VT_I4)
    DISP_PROPERTY_EX_ID(CQTKMarkupTextBlock, L"FontWeight", 505, GetFontWeightProperty, SetFontWeightProperty, VT_I4)
    DISP_PROPERTY_EX_ID(CQTKMarkupTextBlock, L"FontFamily", 506, GetFontFamilyProperty, SetFontFamilyProperty,
                        VT_BSTR)
    DISP_PROPERTY_EX_ID(CQTKMarkupTextBlock, L"FontStyle", 507, GetFontStyleProperty, SetFontStyleProperty, VT_I4)
    DISP_PROPERTY_EX_ID(CQTKMarkupTextBlock, L"Padding", 508, GetPaddingProperty, SetPaddingProperty, VT_DISPATCH)
    DISP_PROPERTY_EX_ID(CQTKMarkupTextBlock, L"FontQuality", 509, GetFontQualityProperty, SetFontQualityProperty,
                        VT_I4)
    DISP_PROPERTY_EX_ID(CQTKMarkupTextBlock, L"Background", 510, GetBackgroundProperty, SetBackgroundProperty,
                        VT_DISPATCH)
    DISP_PROPERTY_EX_ID(CQTKMarkupTextBlock, L"Foreground", 511, GetForegroundProperty, SetForegroundProperty,
                        VT_DISPATCH)
    DISP_PROPERTY_EX_ID(CQTKMarkupTextBlock, L"Text", 512, GetTextProperty, SetTextProperty, VT_VARIANT)
    DISP_PROPERTY_GET_ID(CQTKMarkupTextBlock, L"Inlines", 513, GetInlinesProperty, VT_DISPATCH)
END_DISPATCH_MAP()

void CQTKMarkupTextBlock::RegisterProperties()
{
    // The text element's static property pointers are only set once its type is registered, so
    // this must come before they are read below.
    CQTKMarkupTextElement::RegisterTypeOnce();
    CQTKMarkupType* self = GetClassType();
    typedef CQTKMarkupTextElement T;
    CQTKMarkupDependencyProperty* const shared[] = {
        T::m_pBackgroundProperty,   T::m_pForegroundProperty, T::m_pFontSizeProperty,
        T::m_pFontWeightProperty,   T::m_pFontQualityProperty, T::m_pFontCharsetProperty,
        T::m_pFontFamilyProperty,   T::m_pFontStyleProperty,  T::m_pTextDecorationsProperty};
    // Adding the block as an extra owner of the shared text-element properties lets font, colour
    // and decoration values be set on the block itself and reached by its inlines.
    for (CQTKMarkupDependencyProperty* property : shared)
        CQTKMarkupDependencyProperty::RegisterOwnerType(property, self);
    CQTKMarkupType* enumeration = CQTKMarkupEnum::GetClassType();
    m_pTextWrappingProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"TextWrapping", enumeration, self, new M(nullptr, &ConvertTextWrapping, M::AffectsMeasure));
    m_pTextTrimmingProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"TextTrimming", enumeration, self, new M(nullptr, &ConvertTextTrimming, M::AffectsMeasure));
    m_pTextAlignmentProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"TextAlignment", enumeration, self, new M(nullptr, &ConvertTextAlignment, M::AffectsArrange));
    m_pPaddingProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"Padding", CQTKMarkupThickness::GetClassType(), self,
        new M(CQTKMarkupThickness::CreateZero(), M::AffectsMeasure | M::DpiScaleX | M::DpiScaleY));
    m_pTextProperty = CQTKMarkupDependencyProperty::RegisterProperty(L"Text", CQTKMarkupString::GetClassType(), self,
                                                                     new M(nullptr, M::AffectsMeasure));
}

CQTKMarkupTextBlock::CQTKMarkupTextBlock()
{
    // The block owns this collection for its whole lifetime; it is never null between construction
    // and destruction.
    m_pInlines = new CQTKMarkupInlineCollection();
    m_pInlines->SetLogicalParent(this);
    // -1 marks that no layout is cached; Layout never receives a negative width, so the first call
    // always lays out.
    m_nLastLayoutWidth = -1;
}

CQTKMarkupTextBlock::~CQTKMarkupTextBlock()
{
    // Lines hold references on inlines, so they are freed before the inline collection is
    // released.
    DeleteLines();
    if (m_pInlines) {
        // The logical parent link is cleared first so the collection no longer points at the dying
        // block.
        m_pInlines->SetLogicalParent(nullptr);
        m_pInlines->Release();
        m_pInlines = nullptr;
    }
}

void CQTKMarkupTextBlock::SetContentObject(CQTKMarkupBuilder* builder, CQTKMarkupObject* content)
{
    // Markup content of the block goes straight into its inline collection.
    m_pInlines->SetContentObject(builder, content);
}

CQTKMarkupThickness* CQTKMarkupTextBlock::GetPadding()
{
    // May return null when no thickness value is set; callers fall back to a zero thickness.
    return MarkupTypeCast<CQTKMarkupThickness>(GetPropertyValue(m_pPaddingProperty));
}

int CQTKMarkupTextBlock::GetLineCount() const
{
    int count = 0;
    // Counts by walking the line list, so the cost grows with the number of lines.
    for (const CLine* line = m_pFirstLine; line; line = line->pNext)
        ++count;
    return count;
}

void CQTKMarkupTextBlock::SetText(LPCWSTR text)
{
    // A null text is stored as an empty string rather than left unset.
    SetPropertyValue(m_pTextProperty, CQTKMarkupString::CreateValue(text ? text : L""));
}

void CQTKMarkupTextBlock::OnPropertyValueChanged(CQTKMarkupDependencyProperty* property, CQTKMarkupObject* oldValue,
                                                 CQTKMarkupObject* newValue)
{
    // Setting Text replaces every inline with one run holding the new string; a value that is not
    // a string still leaves one empty run.
    if (property && property == m_pTextProperty) {
        // The collection's own invalidations would lay out the half-replaced content; the
        // framework element's handling below lays out once.
        const int measured = m_bNeverMeasured;
        m_bNeverMeasured = TRUE;
        m_pInlines->RemoveAllItems();
        CQTKMarkupContext* context = GetMarkupContext();
        CQTKMarkupObject* made = CreateMarkupInstance(context, CQTKMarkupRun::GetClassType());
        if (CQTKMarkupRun* run = MarkupTypeCast<CQTKMarkupRun>(made)) {
            if (CQTKMarkupString* text = MarkupTypeCast<CQTKMarkupString>(newValue)) {
                // The extra reference is handed to the run along with the string.
                text->AddRef();
                run->SetText(text);
            }
            m_pInlines->AddItem(run);
        } else if (made) {
            // Something that was created but is not a run is released rather than added to the
            // collection.
            made->Release();
        }
        m_bNeverMeasured = measured;
    }
    // The base class sees every property change, including Text, after the inlines have been
    // replaced.
    CQTKMarkupFrameworkElement::OnPropertyValueChanged(property, oldValue, newValue);
}

void CQTKMarkupTextBlock::RefreshLayout(CQTKMarkupDrawingContext* dc)
{
    // Forgetting the cached width makes the next Layout rebuild lines even if the width is
    // unchanged.
    m_nLastLayoutWidth = -1;
    CQTKMarkupFrameworkElement::RefreshLayout(dc);
}

// The available height is ignored: text height comes only from the lines that fit the width.
SIZE CQTKMarkupTextBlock::MeasureOverride(CQTKMarkupDrawingContext* dc, int width, int)
{
    const CQTKMarkupThickness zero;
    const CQTKMarkupThickness* padding = GetPadding();
    if (!padding)
        padding = &zero;
    const int horizontal = MarkupLayoutAdd(padding->m_left, padding->m_right);
    const int vertical = MarkupLayoutAdd(padding->m_top, padding->m_bottom);
    // Content width is clamped at zero, so padding wider than the element still gives Layout a
    // valid width; for example width 10 with padding 8 and 6 lays out at 0.
    int content = MarkupLayoutSub(width, horizontal);
    if (content < 0)
        content = 0;
    Layout(dc, content);
    // The desired size is the widest line and total line height plus padding on both axes.
    return SIZE{MarkupLayoutAdd(m_nTextWidth, horizontal), MarkupLayoutAdd(m_nTextHeight, vertical)};
}

// ---------------------------------------------------------------------------------------------
// Lines and parts

CQTKMarkupTextBlock::CLinePart* CQTKMarkupTextBlock::NewPart(CQTKMarkupInline* item, QTKMarkupTextPosition start,
                                                             QTKMarkupTextPosition end)
{
    // Each part keeps its inline, and the inline's position owner, alive until DeletePart releases
    // them.
    CLinePart* part = new CLinePart();
    part->pInline = item;
    item->AddRef();
    part->pPositionOwner = item->GetPositionOwner();
    if (part->pPositionOwner)
        part->pPositionOwner->AddRef();
    part->start = start;
    part->end = end;
    return part;
}

void CQTKMarkupTextBlock::DeletePart(CLinePart* part)
{
    // A null part is ignored, so callers can pass an optional part directly.
    if (!part)
        return;
    if (part->pPositionOwner)
        part->pPositionOwner->Release();
    if (part->pInline)
        part->pInline->Release();
    delete part;
}

void CQTKMarkupTextBlock::DeleteLine(CLine* line)
{
    if (!line)
        return;
    // The next pointer is read before the part is deleted, since deleting frees it.
    for (CLinePart* part = line->pFirst; part;) {
        CLinePart* next = part->pNext;
        DeletePart(part);
        part = next;
    }
    delete line;
}

void CQTKMarkupTextBlock::DeleteLines()
{
    for (CLine* line = m_pFirstLine; line;) {
        CLine* next = line->pNext;
        DeleteLine(line);
        line = next;
    }
    // Both ends are reset so the list is empty and can be rebuilt by FinishLine.
    m_pFirstLine = m_pLastLine = nullptr;
}

// Sets a part's width, height, baseline offset and font metrics. Only under wrapping value 1, and
// only for a stretch over twice the piece length, is the stretch measured in growing prefixes;
// once a prefix is wider than the line, the part is marked partial and its width is that prefix's
// width alone.
void CQTKMarkupTextBlock::MeasureLinePart(CLayoutState& state, CLinePart* part)
{
    CQTKMarkupInline* item = part->pInline;
    part->partial = 0;
    part->measuredCount = 0;
    QTKMarkupSizeF size = {0, 0};
    // -1 stands for no known distance, which sends every other case to a single whole measurement.
    const int count = state.wrapping == 1 ? item->GetPositionDistance(part->start, part->end) : -1;
    if (count > 2 * kMeasurePiece) {
        int piece = kMeasurePiece;
        for (;;) {
            if (piece >= count) {
                size = item->MeasurePart(state.dc, part->start, part->end);
                break;
            }
            size = item->MeasurePart(state.dc, part->start, item->AdvancePosition(part->start, piece));
            if (static_cast<int>(size.cx) > state.width) {
                part->partial = 1;
                part->measuredCount = piece;
                break;
            }
            // Doubling is capped at the whole count. For a 300-position stretch the prefixes are
            // 64, 128 and 256, then the whole 300, since 256 is over half of 300.
            piece = piece > count / 2 ? count : piece * 2;
        }
    } else {
        size = item->MeasurePart(state.dc, part->start, part->end);
    }
    part->width = size.cx;
    part->height = size.cy;
    // The descent is the inline's baseline offset; FinishLine and ArrangeOverride use it to line
    // parts up on a shared baseline.
    part->descent = item->GetBaselineOffset();
    int ascent = 0, descent = 0;
    // Ascent and descent from the font are kept only for drawing decorations; without metrics both
    // are zero.
    if (item->GetFontMetrics(&ascent, &descent)) {
        part->metricsAscent = ascent;
        part->metricsDescent = descent;
    } else {
        part->metricsAscent = part->metricsDescent = 0;
    }
}

void CQTKMarkupTextBlock::Enqueue(CLayoutState& state, CLinePart* part)
{
    // A part is on one list at a time, since the queue and lines share pNext; it is cleared so the
    // part ends the queue.
    part->pNext = nullptr;
    if (state.pQueueTail)
        state.pQueueTail->pNext = part;
    else
        state.pQueueHead = part;
    state.pQueueTail = part;
}

CQTKMarkupTextBlock::CLinePart* CQTKMarkupTextBlock::Dequeue(CLayoutState& state)
{
    CLinePart* part = state.pQueueHead;
    if (!part)
        return nullptr;
    state.pQueueHead = part->pNext;
    // Emptying the queue resets the tail as well, so the next Enqueue sets the head.
    if (!state.pQueueHead)
        state.pQueueTail = nullptr;
    // The dequeued part is detached so appending it elsewhere starts from a clean link.
    part->pNext = nullptr;
    return part;
}

void CQTKMarkupTextBlock::AppendToLine(CLayoutState& state, CLinePart* part)
{
    CLine* line = state.pCurrent;
    // x is the pen position on the current line and y is the top of that line, since totalHeight
    // only grows when a line finishes.
    part->x = state.penX;
    part->y = state.totalHeight;
    part->pLine = line;
    part->pNext = nullptr;
    if (line->pLast)
        line->pLast->pNext = part;
    else
        line->pFirst = part;
    line->pLast = part;
    state.penX += part->width;
}

// Returns the furthest position from start, up to limit, at which the text from start still fits
// in room after the used width. Without distances it steps forward position by position; otherwise
// it binary searches the count, taking position zero as fitting and the count as overflowing.
QTKMarkupTextPosition CQTKMarkupTextBlock::LongestFit(CQTKMarkupDrawingContext* dc, CQTKMarkupInline* item,
                                                      QTKMarkupTextPosition start, QTKMarkupTextPosition limit,
                                                      int limitCount, float used, int room, BOOL limitOverflows)
{
    auto fits = [&](QTKMarkupTextPosition end) {
        return static_cast<int>(used + item->MeasurePart(dc, start, end).cx) <= room;
    };
    if (limitCount < 0) {
        // No distances: step through the positions one by one.
        QTKMarkupTextPosition kept = start;
        QTKMarkupTextPosition candidate = start;
        while (candidate != QTK_TEXT_POSITION_END) {
            // The start itself is accepted without measuring, so the result is at least start.
            if (candidate != start && !fits(candidate))
                break;
            kept = candidate;
            if (candidate == limit)
                break;
            item->GetNextPosition(candidate);
        }
        return kept;
    }
    // Widths grow with the stretch: search the count instead of trying every one.
    if (!limitOverflows && fits(limit))
        return limit;
    int low = 0, high = limitCount;
    // Example: with a count of 10 where 6 positions fit, middles 5, 7 and 6 leave low at 6, and
    // the result is start advanced by 6.
    while (high - low > 1) {
        const int middle = low + (high - low) / 2;
        if (fits(item->AdvancePosition(start, middle)))
            low = middle;
        else
            high = middle;
    }
    return item->AdvancePosition(start, low);
}

// Places the pending word and everything queued onto lines. A word that no longer fits a non-empty
// line moves whole to a new line; under wrapping value 1 a stretch wider than the line is split at
// the longest fitting position; otherwise a part either extends the line's last part or is
// appended after it.
void CQTKMarkupTextBlock::PlaceWord(CLayoutState& state)
{
    CLinePart* pending = state.pPending;
    // An empty pending part is kept back unless it marks a paragraph start; a fresh empty part
    // then starts where the queued one ended.
    if (pending && (pending->start != pending->end || pending->paragraphStart)) {
        Enqueue(state, pending);
        state.pPending = NewPart(pending->pInline, pending->end, pending->end);
    }
    // The whole queue is checked together, so the words placed by this call break to a new line as
    // one.
    if (state.wrapping != 0 && state.penX > 0) {
        float sum = 0;
        for (CLinePart* part = state.pQueueHead; part; part = part->pNext)
            sum += part->width;
        if (static_cast<int>(state.penX + sum) > state.width) {
            state.pCurrent->wrapped = 1;
            FinishLine(state);
        }
    }
    while (CLinePart* part = Dequeue(state)) {
        CQTKMarkupInline* item = part->pInline;
        // Leading white space is dropped from a part that starts any line after the first, and a
        // part that was only white space is deleted.
        if (state.penX == 0 && state.totalHeight > 0 && part->start != part->end && item->IsWhiteSpace(part->start)) {
            while (part->start != part->end && part->start != QTK_TEXT_POSITION_END && item->IsWhiteSpace(part->start))
                item->GetNextPosition(part->start);
            if (part->start == part->end) {
                DeletePart(part);
                continue;
            }
            MeasureLinePart(state, part);
        }
        if (state.wrapping == 1 && part->start != part->end &&
            static_cast<int>(part->width + state.penX) > state.width) {
            const int whole = item->GetPositionDistance(part->start, part->end);
            // For a partial part the search is limited to the prefix already known to overflow; a
            // part with no known distance falls back to stepping.
            const int limitCount = whole < 0 ? -1 : part->partial ? part->measuredCount : whole;
            const QTKMarkupTextPosition limit =
                whole < 0 ? part->end : item->AdvancePosition(part->start, limitCount);
            QTKMarkupTextPosition kept =
                LongestFit(state.dc, item, part->start, limit, limitCount, state.penX, state.width, TRUE);
            if (kept == part->start)
                item->GetNextPosition(kept);   // at least one position per line
            const QTKMarkupTextPosition oldEnd = part->end;
            part->end = kept;
            MeasureLinePart(state, part);
            AppendToLine(state, part);
            state.pCurrent->wrapped = 1;
            FinishLine(state);
            // Nothing left (the whole stretch was one position) makes no further line.
            if (kept != oldEnd && kept != QTK_TEXT_POSITION_END) {
                CLinePart* rest = NewPart(item, kept, oldEnd);
                MeasureLinePart(state, rest);
                rest->pNext = state.pQueueHead;
                state.pQueueHead = rest;
                if (!state.pQueueTail)
                    state.pQueueTail = rest;
            }
            continue;
        }
        CLinePart* last = state.pCurrent->pLast;
        // Without justification, contiguous text of the same inline is merged into one part and
        // remeasured; with it, parts stay separate so ArrangeOverride can spread gaps between
        // them.
        if (!state.justify && last && last->pInline == item && last->end == part->start && !part->paragraphStart) {
            state.penX -= last->width;
            last->end = part->end;
            MeasureLinePart(state, last);
            state.penX += last->width;
            DeletePart(part);
        } else {
            AppendToLine(state, part);
        }
    }
}

// Closes the current line and links it into the block's line list, then starts a fresh current
// line. A line with no parts is left open and reused, so empty lines never reach the list.
void CQTKMarkupTextBlock::FinishLine(CLayoutState& state)
{
    CLine* line = state.pCurrent;
    if (!line->pFirst)
        return;
    // Trimming only runs for a line wider than the content width, and Layout only sets trimming
    // when wrapping is off.
    if (state.trimming != 0 && static_cast<int>(state.penX) > state.width)
        TrimLine(state);
    float width = 0, above = 0;
    int maxDescent = 0;
    for (CLinePart* part = line->pFirst; part; part = part->pNext) {
        width += part->width;
        if (part->descent > maxDescent)
            maxDescent = part->descent;
    }
    // The line height is the tallest part's height above its baseline plus the deepest descent, so
    // parts with different baselines fit on one line.
    for (CLinePart* part = line->pFirst; part; part = part->pNext)
        above = MaxF(above, part->height - static_cast<float>(part->descent));
    line->width = width;
    line->maxDescent = static_cast<float>(maxDescent);
    line->height = above + static_cast<float>(maxDescent);
    state.maxWidth = MaxF(state.maxWidth, width);
    state.penX = 0;
    // totalHeight now points at the top of the next line, which AppendToLine uses as y.
    state.totalHeight += line->height;
    if (m_pLastLine)
        m_pLastLine->pNext = line;
    else
        m_pFirstLine = line;
    m_pLastLine = line;
    state.pCurrent = new CLine();
}

// Creates a run owned by the caller; returns null if the created object is not a run.
CQTKMarkupRun* CQTKMarkupTextBlock::NewOwnRun(LPCWSTR text)
{
    CQTKMarkupContext* context = GetMarkupContext();
    CQTKMarkupObject* made = CreateMarkupInstance(context, CQTKMarkupRun::GetClassType());
    CQTKMarkupRun* run = MarkupTypeCast<CQTKMarkupRun>(made);
    if (!run) {
        if (made)
            made->Release();
        return nullptr;
    }
    // Its parent is the text block, so it takes the text block's own font and colour.
    run->SetLogicalParent(this);
    run->SetText(text);
    return run;
}

// Cuts the current line so that it plus a trailing "..." fits the width. The first part that
// overflows the room left by the ellipsis is shortened to its longest fitting stretch, every part
// after it is deleted, and the ellipsis part is appended where the kept text ends.
void CQTKMarkupTextBlock::TrimLine(CLayoutState& state)
{
    CQTKMarkupRun* run = NewOwnRun(L"...");
    if (!run)
        return;
    const QTKMarkupTextPosition first = run->GetFirstPosition();
    CLinePart* ellipsis = NewPart(run, first, run->AdvancePosition(first, 3));
    run->Release();   // the part keeps it alive
    run->PrepareMeasure(state.dc);
    MeasureLinePart(state, ellipsis);
    // Room can be negative when the ellipsis alone is wider than the line; the cut then falls on
    // the first part.
    const int room = state.width - static_cast<int>(ellipsis->width);

    CLine* line = state.pCurrent;
    float s = 0;
    CLinePart* cut = nullptr;
    for (CLinePart* part = line->pFirst; part; part = part->pNext) {
        if (static_cast<int>(s + part->width) > room) {
            cut = part;
            break;
        }
        s += part->width;
    }
    if (cut) {
        CQTKMarkupInline* item = cut->pInline;
        const int count = item->GetPositionDistance(cut->start, cut->end);
        // limitOverflows is FALSE, so the whole cut part is tried before searching.
        const QTKMarkupTextPosition lastFit = LongestFit(state.dc, item, cut->start, cut->end, count, s, room, FALSE);
        QTKMarkupTextPosition end = lastFit;
        // Trimming value 2 backs off from the last fitting position to the last break opportunity
        // at or before it.
        if (state.trimming == 2) {
            // The last break opportunity among the fitting positions; between parts the cut
            // itself is a word boundary.
            BOOL found = s > 0;
            QTKMarkupTextPosition lastBreak = cut->start;
            for (QTKMarkupTextPosition p = cut->start; p != QTK_TEXT_POSITION_END;) {
                if (item->IsBreakOpportunity(p)) {
                    lastBreak = p;
                    found = TRUE;
                }
                if (p == lastFit)
                    break;
                item->GetNextPosition(p);
            }
            if (found)
                end = lastBreak;
        }
        cut->end = end;
        MeasureLinePart(state, cut);
        // s becomes the x position where the ellipsis starts.
        s += cut->width;
        for (CLinePart* part = cut->pNext; part;) {
            CLinePart* next = part->pNext;
            DeletePart(part);
            part = next;
        }
        cut->pNext = nullptr;
        line->pLast = cut;
    }
    ellipsis->x = s;
    ellipsis->y = state.totalHeight;
    ellipsis->pLine = line;
    if (line->pLast)
        line->pLast->pNext = ellipsis;
    else
        line->pFirst = ellipsis;
    line->pLast = ellipsis;
    // The pen is set past the ellipsis so FinishLine's width sum and pen agree.
    state.penX = s + ellipsis->width;
}

// Queues a zero-length part of a one-space run parented to the block, so an empty text or an empty
// line between line feeds still has a part for FinishLine to measure a line from.
void CQTKMarkupTextBlock::AddEmptyLinePart(CLayoutState& state)
{
    CQTKMarkupRun* run = NewOwnRun(L" ");
    if (!run)
        return;
    const QTKMarkupTextPosition first = run->GetFirstPosition();
    CLinePart* part = NewPart(run, first, first);
    run->Release();   // the part keeps it alive
    run->PrepareMeasure(state.dc);
    MeasureLinePart(state, part);
    Enqueue(state, part);
}

// Breaks the inlines into lines for the given content width and stores the text width and height.
// The walk collects each inline's positions into the pending part and hands words to PlaceWord at
// every break opportunity, line feed and inline end.
void CQTKMarkupTextBlock::Layout(CQTKMarkupDrawingContext* dc, int width)
{
    CLayoutState state;
    state.dc = dc;
    state.width = width;
    // Properties are read before the cache check, though only a full layout uses them.
    state.wrapping = ReadNumber(this, m_pTextWrappingProperty, 0);
    if (state.wrapping != 0) {
        state.trimming = 0;
        // Justification is only used while wrapping; alignment value 3 turns it on.
        state.justify = ReadNumber(this, m_pTextAlignmentProperty, 0) == 3 ? 1 : 0;
    } else {
        state.trimming = ReadNumber(this, m_pTextTrimmingProperty, 0);
        state.justify = 0;
    }
    const int uncached = dc ? dc->IsUncachedLayout() : 0;
    // The same width with a cacheable context keeps the lines from the last layout.
    if (width == m_nLastLayoutWidth && !uncached)
        return;
    m_nLastLayoutWidth = width;
    DeleteLines();
    state.pCurrent = new CLine();

    CQTKMarkupInline* first = m_pInlines->GetInline(0);
    CQTKMarkupInline* item = first ? first->GetFirstInline() : nullptr;
    if (!item)
        AddEmptyLinePart(state);
    for (; item; item = item->GetNextInline()) {
        // Held for the walk: a handler that a font change reaches must not free it under us.
        CQTKMarkupAutoPtr hold(item);
        item->AddRef();
        item->PrepareMeasure(dc);
        QTKMarkupTextPosition position = item->GetFirstPosition();
        state.pPending = NewPart(item, position, position);
        // The pending part's end trails the current position, so each word ends before the
        // position that stopped it.
        while (position != QTK_TEXT_POSITION_END) {
            state.pPending->end = position;
            // A carriage return is stepped over; the following position, for example a line feed,
            // is then checked as usual.
            if (item->IsCarriageReturn(position)) {
                item->GetNextPosition(position);
                if (position == QTK_TEXT_POSITION_END)
                    break;
            }
            // With wrapping off no word is placed at break opportunities, so a line collects parts
            // until a line feed or the end.
            if (state.wrapping != 0 && item->IsBreakOpportunity(position)) {
                MeasureLinePart(state, state.pPending);
                PlaceWord(state);
            }
            if (item->IsLineFeed(position)) {
                MeasureLinePart(state, state.pPending);
                PlaceWord(state);
                // An empty line still gets a part so it takes up height.
                if (!state.pCurrent->pFirst) {
                    AddEmptyLinePart(state);
                    PlaceWord(state);
                }
                FinishLine(state);
                item->GetNextPosition(position);
                state.pPending->start = state.pPending->end = position;
                // The part after a line feed is marked as a paragraph start, which keeps it apart
                // from merging and from justification gaps.
                state.pPending->paragraphStart = 1;
                continue;
            }
            item->GetNextPosition(position);
        }
        CLinePart* pending = state.pPending;
        state.pPending = nullptr;
        // An empty trailing part is dropped unless it marks a paragraph start, so a text ending in
        // a line feed still gets its last empty line.
        if (pending->start == pending->end && !pending->paragraphStart) {
            DeletePart(pending);
        } else {
            MeasureLinePart(state, pending);
            Enqueue(state, pending);
        }
    }
    // Anything still queued is placed and the last line is closed.
    PlaceWord(state);
    FinishLine(state);
    // After FinishLine the current line is either a fresh empty line or an unfinished one; either
    // way it is not in the list.
    DeleteLine(state.pCurrent);
    while (CLinePart* left = Dequeue(state))
        DeletePart(left);
    m_nTextWidth = static_cast<int>(state.maxWidth);
    m_nTextHeight = static_cast<int>(state.totalHeight);
    // An uncached context leaves no cached width, so the next call lays out again.
    if (uncached)
        m_nLastLayoutWidth = -1;
}

// ---------------------------------------------------------------------------------------------
// Arrange, render, hit test

SIZE CQTKMarkupTextBlock::ArrangeOverride(int width, int height)
{
    // Sets each part's offsets from the padding, the text alignment and its baseline alignment,
    // then arranges each part's inline in its box.
    const CQTKMarkupThickness zero;
    const CQTKMarkupThickness* padding = GetPadding();
    if (!padding)
        padding = &zero;
    const int alignment = ReadNumber(this, m_pTextAlignmentProperty, 0);
    const float top = static_cast<float>(padding->m_top);
    for (CLine* line = m_pFirstLine; line; line = line->pNext) {
        const int lineWidth = static_cast<int>(line->width);
        // Free space is the width left after the line and both paddings; it can be negative.
        int free = MarkupLayoutSub(MarkupLayoutSub(MarkupLayoutSub(width, lineWidth), padding->m_right),
                                   padding->m_left);
        int shift = 0, gaps = 0;
        // Alignment 1 moves the line by the whole free space, alignment 2 by half of it.
        if (alignment == 1) {
            shift = free;
        } else if (alignment == 2) {
            shift = free / 2;
        } else if (alignment == 3 && line->wrapped && MarkupLayoutSub(width, lineWidth) > 0) {
            int words = 0;
            for (CLinePart* part = line->pFirst; part; part = part->pNext)
                words += part->paragraphStart ? 0 : 1;
            gaps = words - 1;
        }
        BOOL firstPart = TRUE;
        for (CLinePart* part = line->pFirst; part; part = part->pNext) {
            float yOffset = top + line->height - part->height;
            float xOffset = static_cast<float>(padding->m_left + shift);
            // Each gap takes an even share of what is left, at least 1. Free 10 over 3 gaps gives
            // 3, then 3, then 4, and each later part also keeps the earlier gaps through shift.
            if (gaps > 0 && free > 0 && !firstPart && !part->paragraphStart) {
                int gap = free / gaps;
                if (gap < 1)
                    gap = 1;
                --gaps;
                free -= gap;
                shift += gap;
                xOffset += static_cast<float>(gap);
            }
            // A paragraph-start part at the line's head does not count as the first part, so the
            // word after it still gets no gap.
            if (firstPart && !part->paragraphStart)
                firstPart = FALSE;
            const float descent = static_cast<float>(part->descent);
            // Values 0 and 4 align the part's top to the line top, 1 centres it, 2 and 5 align
            // bottoms, and 6 and 7 use half the line's deepest descent.
            switch (part->pInline->GetBaselineAlignment()) {
            case 0:
            case 4:
                yOffset = top;
                break;
            case 1:
                yOffset = top + (line->height - part->height) / 2;
                break;
            case 2:
            case 5:
                yOffset = top + line->height - part->height;
                break;
            case 6:
                yOffset = top + line->height - part->height + descent - line->maxDescent / 2;
                break;
            case 7:
                yOffset = top + line->maxDescent / 2 - descent;
                break;
            default:
                // Puts the part's baseline, its descent above its bottom, on the line's shared
                // baseline, maxDescent above the line's bottom.
                yOffset = top + line->height - part->height + descent - line->maxDescent;
                break;
            }
            part->xOffset = xOffset;
            part->yOffset = yOffset;
            // The arranged box truncates coordinates, while rendering rounds them.
            const RECT rect = {static_cast<LONG>(part->x + xOffset), static_cast<LONG>(part->y + yOffset),
                               static_cast<LONG>(part->x + xOffset + part->width),
                               static_cast<LONG>(part->y + yOffset + part->height)};
            part->pInline->ArrangePart(rect, part->start, part->end);
        }
    }
    return SIZE{width, height};
}

// Fills the block background, then for each part inside the clip draws its own background, its
// text in its foreground colour and any decoration bar.
void CQTKMarkupTextBlock::OnRender(CQTKMarkupDrawingContext* dc)
{
    const SIZE size = GetRenderSize();
    CQTKMarkupBrush* background = MarkupTypeCast<CQTKMarkupBrush>(GetPropertyValue(CQTKMarkupTextElement::m_pBackgroundProperty));
    if (background)
        dc->FillRectangle(RECT{0, 0, size.cx, size.cy}, background);
    CQTKMarkupContext* context = GetMarkupContext();
    // Parts with no foreground are drawn with the context's default text colour, or 0 without a
    // context.
    CQTKMarkupAutoPtr defaultBrush(new CQTKMarkupSolidColorBrush(context ? context->GetDefaultTextColor() : 0));
    CQTKMarkupBrush* defaultForeground = static_cast<CQTKMarkupBrush*>(defaultBrush.Get());
    CQTKMarkupBrush* current = nullptr;
    const RECT& clip = dc->GetClipBox();
    for (CLine* line = m_pFirstLine; line; line = line->pNext) {
        for (CLinePart* part = line->pFirst; part; part = part->pNext) {
            const float left = part->x + part->xOffset;
            const float top = part->y + part->yOffset;
            const RECT rect = {RoundToInt(left), RoundToInt(top), RoundToInt(left + part->width),
                               RoundToInt(top + part->height)};
            if (!Intersects(rect, clip))
                continue;
            CQTKMarkupInline* item = part->pInline;
            CQTKMarkupBrush* own = MarkupTypeCast<CQTKMarkupBrush>(
                item->GetPropertyValue(CQTKMarkupTextElement::m_pBackgroundProperty));
            // An inline's background is skipped when it is the block's own brush, which was
            // already painted.
            if (own && own != background)
                dc->FillRectangle(rect, own);
            CQTKMarkupBrush* foreground = MarkupTypeCast<CQTKMarkupBrush>(
                item->GetPropertyValue(CQTKMarkupTextElement::m_pForegroundProperty));
            if (!foreground)
                foreground = defaultForeground;
            // The text colour is only set when it changes between parts.
            if (foreground != current) {
                dc->SetTextColor(foreground);
                current = foreground;
            }
            item->RenderPart(dc, rect, part->start, part->end);

            const int decorations =
                CQTKMarkupTextElement::ReadNumber(item, CQTKMarkupTextElement::m_pTextDecorationsProperty, 0);
            if (decorations == 0)
                continue;
            // The bar takes its colour from the element that supplies the decoration value, not
            // from the part's own inline.
            CQTKMarkupObject* source = item->FindValueSource(CQTKMarkupTextElement::m_pTextDecorationsProperty);
            if (!source)
                continue;
            // Thickness is a quarter of the descent, at least 1. With descent 8 the thickness is 2
            // and value 1 puts the bar 6 below the part's rounded bottom minus its descent.
            const int thickness = part->descent / 4 > 1 ? part->descent / 4 : 1;
            const float bottom = top + part->height;
            int lineTop = 0;
            if (decorations == 1)
                lineTop = RoundToInt(bottom) - part->descent + thickness + (part->descent - thickness) % 2;
            else if (decorations == 2)
                lineTop = RoundToInt(bottom) - (part->metricsAscent - part->metricsDescent - thickness) / 2 -
                          part->descent;
            const RECT bar = {RoundToInt(left), lineTop, RoundToInt(left + part->width), lineTop + thickness};
            CQTKMarkupBrush* color = MarkupTypeCast<CQTKMarkupBrush>(
                source->GetPropertyValue(CQTKMarkupTextElement::m_pForegroundProperty));
            dc->FillRectangle(bar, color ? color : defaultForeground);
        }
    }
    // The text colour is reset when drawing ends.
    dc->SetTextColor(static_cast<CQTKMarkupBrush*>(nullptr));
}

// Returns the hit test of the first part whose box holds the point, searching lines top to bottom;
// a point over no part hits the block itself.
CQTKMarkupInputElement* CQTKMarkupTextBlock::InputHitTestCore(int x, int y)
{
    const POINT point = {x, y};
    for (CLine* line = m_pFirstLine; line; line = line->pNext) {
        for (CLinePart* part = line->pFirst; part; part = part->pNext) {
            const float left = part->x + part->xOffset;
            const float top = part->y + part->yOffset;
            const RECT rect = {static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(left + part->width),
                               static_cast<LONG>(top + part->height)};
            if (HitTestRect(rect, point))
                return part->pInline->InputHitTest(x, y);
        }
    }
    return this;
}

// ---------------------------------------------------------------------------------------------
// Automation

void CQTKMarkupTextBlock::SetTextWrappingProperty(long value)
{
    // Any nonzero value is stored as 2, so from automation wrapping only breaks at break
    // opportunities; splitting inside a stretch needs value 1.
    SetPropertyValue(m_pTextWrappingProperty, new CQTKMarkupEnum(value != 0 ? 2 : 0));
}

void CQTKMarkupTextBlock::SetTextTrimmingProperty(long value)
{
    SetPropertyValue(m_pTextTrimmingProperty, new CQTKMarkupEnum(static_cast<int>(value)));
}

void CQTKMarkupTextBlock::SetTextAlignmentProperty(long value)
{
    SetPropertyValue(m_pTextAlignmentProperty, new CQTKMarkupEnum(static_cast<int>(value)));
}

void CQTKMarkupTextBlock::SetTextDecorationsProperty(long value)
{
    SetPropertyValue(CQTKMarkupTextElement::m_pTextDecorationsProperty, new CQTKMarkupEnum(static_cast<int>(value)));
}

void CQTKMarkupTextBlock::SetFontSizeProperty(long value)
{
    SetPropertyValue(CQTKMarkupTextElement::m_pFontSizeProperty, new CQTKMarkupInt(static_cast<int>(value)));
}

void CQTKMarkupTextBlock::SetFontWeightProperty(long value)
{
    SetPropertyValue(CQTKMarkupTextElement::m_pFontWeightProperty, new CQTKMarkupEnum(static_cast<int>(value)));
}

BSTR CQTKMarkupTextBlock::GetFontFamilyProperty()
{
    CQTKMarkupString* family =
        MarkupTypeCast<CQTKMarkupString>(GetPropertyValue(CQTKMarkupTextElement::m_pFontFamilyProperty));
    // Returns a new BSTR for the caller to free, or null when no family is set.
    return family ? ::SysAllocString(family->GetText()) : nullptr;
}

void CQTKMarkupTextBlock::SetFontFamilyProperty(LPCWSTR value)
{
    // A null value is stored as an empty family name.
    SetPropertyValue(CQTKMarkupTextElement::m_pFontFamilyProperty, CQTKMarkupString::CreateValue(value ? value : L""));
}

void CQTKMarkupTextBlock::SetFontStyleProperty(long value)
{
    SetPropertyValue(CQTKMarkupTextElement::m_pFontStyleProperty, new CQTKMarkupEnum(static_cast<int>(value)));
}

IDispatch* CQTKMarkupTextBlock::GetPaddingProperty()
{
    return GetMarkupObjectProperty(this, m_pPaddingProperty);
}

void CQTKMarkupTextBlock::SetPaddingProperty(IDispatch* value)
{
    PutMarkupObjectProperty(this, m_pPaddingProperty, value);
}

void CQTKMarkupTextBlock::SetFontQualityProperty(long value)
{
    SetPropertyValue(CQTKMarkupTextElement::m_pFontQualityProperty, new CQTKMarkupEnum(static_cast<int>(value)));
}

IDispatch* CQTKMarkupTextBlock::GetBackgroundProperty()
{
    return GetMarkupObjectProperty(this, CQTKMarkupTextElement::m_pBackgroundProperty);
}

void CQTKMarkupTextBlock::SetBackgroundProperty(IDispatch* value)
{
    PutMarkupObjectProperty(this, CQTKMarkupTextElement::m_pBackgroundProperty, value);
}

IDispatch* CQTKMarkupTextBlock::GetForegroundProperty()
{
    return GetMarkupObjectProperty(this, CQTKMarkupTextElement::m_pForegroundProperty);
}

void CQTKMarkupTextBlock::SetForegroundProperty(IDispatch* value)
{
    PutMarkupObjectProperty(this, CQTKMarkupTextElement::m_pForegroundProperty, value);
}

VARIANT CQTKMarkupTextBlock::GetTextProperty()
{
    VARIANT result;
    ::VariantInit(&result);
    result.vt = VT_BSTR;
    // Text is only reported when the inlines are exactly one run; any other content reads as an
    // empty string.
    CQTKMarkupRun* run = m_pInlines->GetCount() == 1 ? MarkupTypeCast<CQTKMarkupRun>(m_pInlines->GetItem(0)) : nullptr;
    result.bstrVal = ::SysAllocString(run ? run->GetText() : L"");
    return result;
}

void CQTKMarkupTextBlock::SetTextProperty(const VARIANT& value)
{
    VARIANT text;
    ::VariantInit(&text);
    // Any variant that cannot become a string clears the text.
    if (FAILED(::VariantChangeType(&text, const_cast<VARIANT*>(&value), 0, VT_BSTR)) || text.vt != VT_BSTR) {
        SetText(L"");
        return;
    }
    // The BSTR's own length is passed along with its characters.
    SetPropertyValue(m_pTextProperty,
                     CQTKMarkupString::CreateValue(text.bstrVal ? text.bstrVal : L"",
                                                   text.bstrVal ? static_cast<int>(::SysStringLen(text.bstrVal)) : 0));
    ::VariantClear(&text);
}

IDispatch* CQTKMarkupTextBlock::GetInlinesProperty()
{
    // Gives scripts the live collection, so changes through it alter the block's content.
    return m_pInlines->GetIDispatch(TRUE);
}
