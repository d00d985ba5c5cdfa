/*
 * Implements the inline text model that a text block lays out. Text elements carry inherited font
 * and brush properties, and ResolveLogFont turns them into a LOGFONT. Inlines sit in collections
 * that wrap builder content into inlines and keep each item's index current, so GetNextInline can
 * walk the leaf inlines in document order through nested spans. A run exposes its text as
 * positions: addresses of characters in its string, plus the END sentinel. PrepareMeasure must set
 * its font and metrics before MeasurePart, GetPartExtent or RenderPart use them. Hyperlinks raise
 * the shared Click event, and an InlineUIContainer hosts one UI element as a single part at
 * position 0.
 */
#include "toolkit/markup/elements/text_elements.h"

#include <cwchar>

#include "platform/ole_exception.h"
#include "toolkit/markup/core/brushes.h"
#include "toolkit/markup/core/drawing_context.h"
#include "toolkit/markup/core/markup_context.h"
#include "toolkit/markup/core/markup_errors.h"
#include "toolkit/markup/core/markup_style.h"
#include "toolkit/markup/core/value_converters.h"
#include "toolkit/markup/core/value_objects.h"
#include "toolkit/markup/elements/content_rules.h"
#include "toolkit/markup/elements/controls.h"
#include "toolkit/markup/elements/element_automation.h"
#include "toolkit/markup/elements/enum_variant_array.h"

namespace
{
typedef CQTKMarkupPropertyMetadata M;

// A run position is the address of one WCHAR inside the run's string buffer, so reading the
// character is a plain reinterpretation.
inline LPCWSTR CharAt(QTKMarkupTextPosition position)
{
    return reinterpret_cast<LPCWSTR>(position);
}

// Neither 0 nor END names a character: 0 is the start an InlineUIContainer uses for its single
// part, and END lies past the last position.
inline BOOL IsCharacter(QTKMarkupTextPosition position)
{
    return position != 0 && position != QTK_TEXT_POSITION_END;
}

// The nearest UI element above object that has been laid out, or null.
CQTKMarkupUIElement* LaidOutHost(CQTKMarkupObject* object)
{
    // The walk stops at the first UI element it meets. If that element was never measured the
    // result is null, even when a higher element was laid out.
    for (CQTKMarkupObject* o = object; o; o = o->GetLogicalParent()) {
        if (CQTKMarkupUIElement* element = MarkupTypeCast<CQTKMarkupUIElement>(o))
            return element->m_bNeverMeasured ? nullptr : element;
    }
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// CQTKMarkupTextElement

IMPLEMENT_MARKUP_CLASS_WITH_PROPERTIES(CQTKMarkupTextElement, CQTKMarkupFrameworkContentElement, L"TextElement")

CQTKMarkupDependencyProperty* CQTKMarkupTextElement::m_pBackgroundProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupTextElement::m_pForegroundProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupTextElement::m_pFontSizeProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupTextElement::m_pFontWeightProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupTextElement::m_pFontFamilyProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupTextElement::m_pFontStyleProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupTextElement::m_pTextDecorationsProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupTextElement::m_pFontQualityProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupTextElement::m_pFontCharsetProperty = nullptr;

BEGIN_DISPATCH_MAP(CQTKMarkupTextElement, CQTKMarkupFrameworkContentElement)
    DISP_PROPERTY_EX_ID(CQTKMarkupTextElement, L"Tag", 400, GetTagProperty, SetTagProperty, VT_VARIANT)
    DISP_PROPERTY_EX_ID(CQTKMarkupTextElement, L"TextDecorations", 503, GetTextDecorationsProperty,
                        SetTextDecorationsProperty, VT_I4)
    DISP_PROPERTY_EX_ID(CQTKMarkupTextElement, L"FontSize", 504, GetFontSizeProperty, SetFontSizeProperty, VT_I4)
    DISP_PROPERTY_EX_ID(CQTKMarkupTextElement, L"FontWeight", 505, GetFontWeightProperty, SetFontWeightProperty,
                        VT_I4)
    DISP_PROPERTY_EX_ID(CQTKMarkupTextElement, L"FontFamily", 506, GetFontFamilyProperty, SetFontFamilyProperty,
                        VT_BSTR)
    DISP_PROPERTY_EX_ID(CQTKMarkupTextElement, L"FontStyle", 507, GetFontStyleProperty, SetFontStyleProperty, VT_I4)
    DISP_PROPERTY_EX_ID(CQTKMarkupTextElement, L"Background", 510, GetBackgroundProperty, SetBackgroundProperty,
                        VT_DISPATCH)
    DISP_PROPERTY_EX_ID(CQTKMarkupTextElement, L"Foreground", 511, GetForegroundProperty, SetForegroundProperty,
                        VT_DISPATCH)
END_DISPATCH_MAP()

void CQTKMarkupTextElement::RegisterProperties()
{
    CQTKMarkupType* self = GetClassType();
    CQTKMarkupType* brush = CQTKMarkupBrush::GetClassType();
    CQTKMarkupType* integer = CQTKMarkupInt::GetClassType();
    CQTKMarkupType* enumeration = CQTKMarkupEnum::GetClassType();
    // All nine properties are attached and inherit, so a value set on a span or on the text block
    // reaches the runs below it. Size, weight, family and style affect measure; the other five
    // only affect rendering.
    m_pBackgroundProperty = CQTKMarkupDependencyProperty::RegisterAttachedProperty(
        L"Background", brush, self, new M(nullptr, M::Inherits | M::AffectsRender));
    m_pForegroundProperty = CQTKMarkupDependencyProperty::RegisterAttachedProperty(
        L"Foreground", brush, self, new M(nullptr, M::Inherits | M::AffectsRender));
    // The size goes through the length converter and is scaled by the vertical DPI.
    m_pFontSizeProperty = CQTKMarkupDependencyProperty::RegisterAttachedProperty(
        L"FontSize", integer, self, new M(nullptr, &ConvertLength, M::Inherits | M::AffectsMeasure | M::DpiScaleY));
    m_pFontWeightProperty = CQTKMarkupDependencyProperty::RegisterAttachedProperty(
        L"FontWeight", enumeration, self, new M(nullptr, &ConvertFontWeight, M::Inherits | M::AffectsMeasure));
    m_pFontFamilyProperty = CQTKMarkupDependencyProperty::RegisterAttachedProperty(
        L"FontFamily", CQTKMarkupString::GetClassType(), self, new M(nullptr, M::Inherits | M::AffectsMeasure));
    m_pFontStyleProperty = CQTKMarkupDependencyProperty::RegisterAttachedProperty(
        L"FontStyle", enumeration, self, new M(nullptr, &ConvertFontStyle, M::Inherits | M::AffectsMeasure));
    m_pTextDecorationsProperty = CQTKMarkupDependencyProperty::RegisterAttachedProperty(
        L"TextDecorations", enumeration, self, new M(nullptr, &ConvertTextDecorations, M::Inherits | M::AffectsRender));
    m_pFontQualityProperty = CQTKMarkupDependencyProperty::RegisterAttachedProperty(
        L"FontQuality", enumeration, self, new M(nullptr, &ConvertFontQuality, M::Inherits | M::AffectsRender));
    // The charset has no converter and is read as a plain integer.
    m_pFontCharsetProperty = CQTKMarkupDependencyProperty::RegisterAttachedProperty(
        L"FontCharset", integer, self, new M(nullptr, M::Inherits | M::AffectsRender));
}

int CQTKMarkupTextElement::ReadNumber(CQTKMarkupObject* object, CQTKMarkupDependencyProperty* property, int fallback)
{
    // A null object, an unset property or a value of any other type all give the fallback. Both
    // Int and Enum values are read, so a weight set as an enum keyword (for example 700) reads as
    // 700.
    CQTKMarkupObject* value = object ? object->GetPropertyValue(property) : nullptr;
    if (CQTKMarkupInt* number = MarkupTypeCast<CQTKMarkupInt>(value))
        return number->m_nValue;
    if (CQTKMarkupEnum* keyword = MarkupTypeCast<CQTKMarkupEnum>(value))
        return keyword->m_nValue;
    return fallback;
}

void CQTKMarkupTextElement::ResolveLogFont(CQTKMarkupObject* object, LOGFONTW* lf)
{
    // The base font comes from the markup context, or from the stock GUI font when there is no
    // context. After that, only the fields whose property has a value are overridden.
    CQTKMarkupContext* context = object ? object->GetMarkupContext() : nullptr;
    if (context) {
        *lf = context->GetDefaultFont();
    } else {
        *lf = LOGFONTW{};
        ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(*lf), lf);
    }
    if (!object)
        return;
    if (object->GetPropertyValue(m_pFontSizeProperty))
        lf->lfHeight = -ReadNumber(object, m_pFontSizeProperty, 0);
    if (object->GetPropertyValue(m_pFontWeightProperty))
        lf->lfWeight = ReadNumber(object, m_pFontWeightProperty, FW_NORMAL);
    if (object->GetPropertyValue(m_pFontStyleProperty))
        lf->lfItalic = ReadNumber(object, m_pFontStyleProperty, 0) != 0 ? 1 : 0;
    // Every system this runs on is NT 5.1 or later, where the quality is honoured.
    if (object->GetPropertyValue(m_pFontQualityProperty))
        lf->lfQuality = static_cast<BYTE>(ReadNumber(object, m_pFontQualityProperty, 0));
    if (object->GetPropertyValue(m_pFontCharsetProperty))
        lf->lfCharSet = static_cast<BYTE>(ReadNumber(object, m_pFontCharsetProperty, 0));
    // Escapement and orientation are forced to zero, so the text runs horizontally even if the
    // default font had them set.
    lf->lfEscapement = 0;
    lf->lfOrientation = 0;
    if (CQTKMarkupString* family = MarkupTypeCast<CQTKMarkupString>(object->GetPropertyValue(m_pFontFamilyProperty))) {
        // The face-name field holds 31 characters and a terminator: a longer name is cut there.
        ::wcsncpy(lf->lfFaceName, family->GetText(), LF_FACESIZE - 1);
        lf->lfFaceName[LF_FACESIZE - 1] = L'\0';
    }
}

// A missing tag becomes VT_NULL, a string tag becomes a new BSTR, and any other object becomes its
// IDispatch. The caller owns the returned VARIANT.
VARIANT CQTKMarkupTextElement::GetTagProperty()
{
    VARIANT result;
    ::VariantInit(&result);
    CQTKMarkupObject* tag = GetTag();
    if (!tag) {
        result.vt = VT_NULL;
    } else if (CQTKMarkupString* text = MarkupTypeCast<CQTKMarkupString>(tag)) {
        result.vt = VT_BSTR;
        result.bstrVal = ::SysAllocString(text->GetText());
    } else {
        result.vt = VT_DISPATCH;
        result.pdispVal = tag->GetIDispatch(TRUE);
    }
    return result;
}

void CQTKMarkupTextElement::SetTagProperty(const VARIANT& value)
{
    // A by-reference variant is unwrapped first. Only a non-null BSTR changes the tag; every other
    // type leaves the tag as it was, without an error.
    const VARIANT* v = value.vt == (VT_BYREF | VT_VARIANT) ? value.pvarVal : &value;
    if (v && v->vt == VT_BSTR && v->bstrVal)
        SetTag(CQTKMarkupString::CreateValue(v->bstrVal));
}

void CQTKMarkupTextElement::SetTextDecorationsProperty(long value)
{
    // The value is stored as an Enum object; ReadNumber reads it back the same way it reads an
    // Int.
    SetPropertyValue(m_pTextDecorationsProperty, new CQTKMarkupEnum(static_cast<int>(value)));
}

void CQTKMarkupTextElement::SetFontSizeProperty(long value)
{
    SetPropertyValue(m_pFontSizeProperty, new CQTKMarkupInt(static_cast<int>(value)));
}

void CQTKMarkupTextElement::SetFontWeightProperty(long value)
{
    SetPropertyValue(m_pFontWeightProperty, new CQTKMarkupEnum(static_cast<int>(value)));
}

BSTR CQTKMarkupTextElement::GetFontFamilyProperty()
{
    CQTKMarkupString* family = MarkupTypeCast<CQTKMarkupString>(GetPropertyValue(m_pFontFamilyProperty));
    // Returns a null BSTR when no family is set; otherwise the caller frees the new string.
    return family ? ::SysAllocString(family->GetText()) : nullptr;
}

void CQTKMarkupTextElement::SetFontFamilyProperty(LPCWSTR value)
{
    // A null argument sets an empty family, and ResolveLogFont then copies it as an empty face
    // name.
    SetPropertyValue(m_pFontFamilyProperty, CQTKMarkupString::CreateValue(value ? value : L""));
}

void CQTKMarkupTextElement::SetFontStyleProperty(long value)
{
    SetPropertyValue(m_pFontStyleProperty, new CQTKMarkupEnum(static_cast<int>(value)));
}

IDispatch* CQTKMarkupTextElement::GetBackgroundProperty()
{
    return GetMarkupObjectProperty(this, m_pBackgroundProperty);
}

void CQTKMarkupTextElement::SetBackgroundProperty(IDispatch* value)
{
    PutMarkupObjectProperty(this, m_pBackgroundProperty, value);
}

IDispatch* CQTKMarkupTextElement::GetForegroundProperty()
{
    return GetMarkupObjectProperty(this, m_pForegroundProperty);
}

void CQTKMarkupTextElement::SetForegroundProperty(IDispatch* value)
{
    PutMarkupObjectProperty(this, m_pForegroundProperty, value);
}

// ---------------------------------------------------------------------------------------------
// CQTKMarkupInline

IMPLEMENT_MARKUP_CLASS_WITH_PROPERTIES(CQTKMarkupInline, CQTKMarkupTextElement, nullptr)

CQTKMarkupDependencyProperty* CQTKMarkupInline::m_pBaselineAlignmentProperty = nullptr;

BEGIN_DISPATCH_MAP(CQTKMarkupInline, CQTKMarkupTextElement)
    DISP_PROPERTY_EX_ID(CQTKMarkupInline, L"BaselineAlignment", 600, GetBaselineAlignmentProperty,
                        SetBaselineAlignmentProperty, VT_I4)
END_DISPATCH_MAP()

void CQTKMarkupInline::RegisterProperties()
{
    // Unlike the text element properties, this one is a plain property of the inline: it is not
    // attached, does not inherit and affects only arrange.
    m_pBaselineAlignmentProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"BaselineAlignment", CQTKMarkupEnum::GetClassType(), GetClassType(),
        new M(nullptr, &ConvertBaselineAlignment, M::AffectsArrange));
}

void CQTKMarkupInline::SetBaselineAlignmentProperty(long value)
{
    SetPropertyValue(m_pBaselineAlignmentProperty, new CQTKMarkupEnum(static_cast<int>(value)));
}

QTKMarkupTextPosition CQTKMarkupInline::AdvancePosition(QTKMarkupTextPosition start, int count)
{
    // Steps one position at a time and stops early at END. Three steps from a position two steps
    // before END return END.
    QTKMarkupTextPosition position = start;
    for (int i = 0; i < count && position != QTK_TEXT_POSITION_END; ++i)
        GetNextPosition(position);
    return position;
}

// Finds the next leaf inline in document order: the first leaf of the next sibling, or, when the
// current item is last, the next leaf after the enclosing span. It returns null at the end of the
// top collection or when the parent is not a collection.
CQTKMarkupInline* CQTKMarkupInline::GetNextInline()
{
    CQTKMarkupInline* current = this;
    for (;;) {
        CQTKMarkupInlineCollection* collection = MarkupTypeCast<CQTKMarkupInlineCollection>(current->GetLogicalParent());
        if (!collection)
            return nullptr;
        // m_nPosition caches the item's index in its collection and is checked against the
        // collection before use.
        int index = current->m_nPosition;
        if (collection->GetItem(index) != current) {
            // A recorded position that went stale must never send the walk back to an earlier
            // item (it would loop): look the index up.
            index = -1;
            for (int i = 0; i < collection->GetCount(); ++i) {
                if (collection->GetItem(i) == current) {
                    index = i;
                    break;
                }
            }
            if (index < 0)
                return nullptr;
            // Stores the index found by the search, so the next walk takes the fast path.
            current->m_nPosition = index;
        }
        if (index + 1 < collection->GetCount())
            return collection->GetInline(index + 1)->GetFirstInline();
        // A collection whose parent is a span is nested, so the walk climbs out and carries on
        // from the span. Any other parent, such as the text block, means the end of the text.
        CQTKMarkupSpan* span = MarkupTypeCast<CQTKMarkupSpan>(collection->GetLogicalParent());
        if (!span)
            return nullptr;
        current = span;
    }
}

// ---------------------------------------------------------------------------------------------
// CQTKMarkupInlineCollection

IMPLEMENT_MARKUP_CLASS(CQTKMarkupInlineCollection, CQTKMarkupCollection, nullptr)

BEGIN_DISPATCH_MAP(CQTKMarkupInlineCollection, CQTKMarkupCollection)
    {L"_NewEnum", DISPID_NEWENUM, &NewEnumDispatchThunk<CQTKMarkupInlineCollection>},
    DISP_FUNCTION_ID(CQTKMarkupInlineCollection, L"Add", 2, Add)
    DISP_FUNCTION_ID(CQTKMarkupInlineCollection, L"Insert", 3, Insert)
    DISP_FUNCTION_ID(CQTKMarkupInlineCollection, L"Clear", 4, Clear)
    DISP_FUNCTION_ID(CQTKMarkupInlineCollection, L"RemoveAt", 5, RemoveAt)
END_DISPATCH_MAP()

CQTKMarkupInlineCollection::CQTKMarkupInlineCollection() : CQTKMarkupCollection(CQTKMarkupInline::GetClassType())
{
}

void CQTKMarkupInlineCollection::SetContentObject(CQTKMarkupBuilder*, CQTKMarkupObject* content)
{
    CQTKMarkupObject* parent = GetLogicalParent();
    // Content is wrapped only when the collection's parent is an input element. A string becomes a
    // new Run, an inline is added as it is, and a UI element is wrapped in a new
    // InlineUIContainer.
    if (content && MarkupTypeCast<CQTKMarkupInputElement>(parent)) {
        CQTKMarkupContext* context = parent->GetMarkupContext();
        if (CQTKMarkupString* text = MarkupTypeCast<CQTKMarkupString>(content)) {
            CQTKMarkupObject* made = CreateMarkupInstance(context, CQTKMarkupRun::GetClassType());
            CQTKMarkupRun* run = MarkupTypeCast<CQTKMarkupRun>(made);
            if (run) {
                // This is the reference the run's Text property keeps; the builder still holds its
                // own.
                text->AddRef();
                run->SetText(text);
                AddItem(run);
                return;
            }
            // The instance created is not of the expected type: release it and fall through to the
            // exception.
            if (made)
                made->Release();
        } else if (MarkupTypeCast<CQTKMarkupInline>(content)) {
            content->AddRef();   // the collection's; the builder keeps its own
            AddItem(content);
            return;
        } else if (CQTKMarkupUIElement* element = MarkupTypeCast<CQTKMarkupUIElement>(content)) {
            CQTKMarkupObject* made = CreateMarkupInstance(context, CQTKMarkupInlineUIContainer::GetClassType());
            CQTKMarkupInlineUIContainer* container = MarkupTypeCast<CQTKMarkupInlineUIContainer>(made);
            if (container) {
                element->AddRef();
                container->SetChild(element);
                AddItem(container);
                return;
            }
            if (made)
                made->Release();
        }
    }
    // Reached for null content, for a parent that is not an input element, for a failed wrap and
    // for any unsupported content type.
    ThrowMarkupBuilderException(FormatMarkupMessage2(
        L"'%ls' object cannot be added to '%ls'. Object cannot be converted to type 'CQTKMarkupInline'",
        MarkupClassNameOf(content), MarkupClassNameOf(this)));
}

void CQTKMarkupInlineCollection::OnItemAdded(CQTKMarkupObject* item, int index)
{
    // Only an insert before the end needs renumbering. Inserting at 1 into three items leaves
    // four, and items 2 and 3 are renumbered.
    static_cast<CQTKMarkupInline*>(item)->m_nPosition = index;
    // Appending (what the builder does) leaves the others in place; an insert moves the rest.
    if (index + 1 < GetCount())
        Renumber(index + 1);
}

void CQTKMarkupInlineCollection::OnChanged()
{
    // After a removal inside the list the items behind it are one place further down.
    const int count = GetCount();
    // Only the last item is checked. Removing item 1 of 5 leaves the old last item holding 4 while
    // the count is 4, so the whole list is renumbered.
    if (count > 0 && GetInline(count - 1)->m_nPosition != count - 1)
        Renumber(0);
    // The nearest laid-out host must measure again, so a change to the inlines reaches the layout.
    if (CQTKMarkupUIElement* host = LaidOutHost(GetLogicalParent()))
        host->InvalidateMeasure();
}

void CQTKMarkupInlineCollection::Renumber(int from)
{
    // A negative start is clamped to 0.
    for (int i = from < 0 ? 0 : from; i < GetCount(); ++i)
        GetInline(i)->m_nPosition = i;
}

IUnknown* CQTKMarkupInlineCollection::NewEnum()
{
    return CEnumVariantArray<CQTKMarkupInlineCollection>::Create(this, 0);
}

void CQTKMarkupInlineCollection::Add(IDispatch* item)
{
    // The script argument is converted to an inline child of this collection before it is added.
    AddItem(MarkupChildArgument(this, CQTKMarkupInline::GetClassType(), item));
}

void CQTKMarkupInlineCollection::Insert(long index, IDispatch* item)
{
    InsertItem(static_cast<int>(index), MarkupChildArgument(this, CQTKMarkupInline::GetClassType(), item));
}

void CQTKMarkupInlineCollection::Clear()
{
    RemoveAllItems();
}

void CQTKMarkupInlineCollection::RemoveAt(long index)
{
    RemoveItem(static_cast<int>(index));
}

// ---------------------------------------------------------------------------------------------
// CQTKMarkupRun

IMPLEMENT_MARKUP_CLASS_WITH_PROPERTIES(CQTKMarkupRun, CQTKMarkupInline, L"Run")

CQTKMarkupDependencyProperty* CQTKMarkupRun::m_pTextProperty = nullptr;

BEGIN_DISPATCH_MAP(CQTKMarkupRun, CQTKMarkupInline)
    DISP_PROPERTY_EX_ID(CQTKMarkupRun, L"Text", 700, GetTextProperty, SetTextProperty, VT_VARIANT)
END_DISPATCH_MAP()

void CQTKMarkupRun::RegisterProperties()
{
    // Text is a string property that affects measure, so changing it lays the text out again.
    m_pTextProperty = CQTKMarkupDependencyProperty::RegisterProperty(L"Text", CQTKMarkupString::GetClassType(),
                                                                     GetClassType(), new M(nullptr, M::AffectsMeasure));
}

CQTKMarkupRun::~CQTKMarkupRun()
{
    // ReleaseFont nulls both pointers, so running it again in the destructor after OnFinalRelease
    // does nothing.
    ReleaseFont();
}

void CQTKMarkupRun::ReleaseFont()
{
    if (m_pFont) {
        m_pFont->Release();
        m_pFont = nullptr;
    }
    // Frees the two-int ascent/descent array that PrepareMeasure allocates; it is null when the
    // metrics were never read.
    delete[] m_pMetrics;
    m_pMetrics = nullptr;
}

void CQTKMarkupRun::OnFinalRelease()
{
    ReleaseFont();
    CQTKMarkupInline::OnFinalRelease();
}

CQTKMarkupString* CQTKMarkupRun::GetTextObject()
{
    return MarkupTypeCast<CQTKMarkupString>(GetPropertyValue(m_pTextProperty));
}

void CQTKMarkupRun::SetContentObject(CQTKMarkupBuilder* builder, CQTKMarkupObject* content)
{
    // String content becomes the Text value. Any other content goes to the base inline handling.
    if (CQTKMarkupString* text = MarkupTypeCast<CQTKMarkupString>(content)) {
        text->AddRef();
        SetText(text);
        return;
    }
    CQTKMarkupInline::SetContentObject(builder, content);
}

BOOL CQTKMarkupRun::HasContentObject()
{
    // Any Text object counts as content, an empty string included.
    return GetTextObject() != nullptr;
}

void CQTKMarkupRun::SetText(CQTKMarkupString* text)
{
    SetPropertyValue(m_pTextProperty, text);
}

void CQTKMarkupRun::SetText(LPCWSTR text)
{
    SetPropertyValue(m_pTextProperty, CQTKMarkupString::CreateValue(text ? text : L""));
}

LPCWSTR CQTKMarkupRun::GetText()
{
    CQTKMarkupString* text = GetTextObject();
    // A run without text reads as an empty string, never as null.
    return text ? text->GetText() : L"";
}

VARIANT CQTKMarkupRun::GetTextProperty()
{
    VARIANT result;
    ::VariantInit(&result);
    result.vt = VT_BSTR;
    // The caller owns the returned VARIANT and its BSTR.
    result.bstrVal = ::SysAllocString(GetText());
    return result;
}

void CQTKMarkupRun::SetTextProperty(const VARIANT& value)
{
    VARIANT text;
    ::VariantInit(&text);
    // Any value that converts to a string, such as a number, is accepted. A failed conversion
    // empties the text instead of throwing.
    if (FAILED(::VariantChangeType(&text, const_cast<VARIANT*>(&value), 0, VT_BSTR)) || text.vt != VT_BSTR) {
        SetText(L"");
        return;
    }
    SetPropertyValue(m_pTextProperty,
                     CQTKMarkupString::CreateValue(text.bstrVal ? text.bstrVal : L"",
                                                   text.bstrVal ? static_cast<int>(::SysStringLen(text.bstrVal)) : 0));
    ::VariantClear(&text);
}

// Positions are raw addresses into the string object's buffer and stay meaningful only while that
// string holds the text; GetPositionOwner hands it out for that reason. Empty text has no
// character positions, only END.
QTKMarkupTextPosition CQTKMarkupRun::GetFirstPosition()
{
    CQTKMarkupString* text = GetTextObject();
    if (!text || !text->m_lpszText || !text->m_lpszText[0])
        return QTK_TEXT_POSITION_END;
    return reinterpret_cast<QTKMarkupTextPosition>(text->m_lpszText);
}

// The terminating null is itself a position. For "ab" the walk visits 'a', 'b' and the '\0', then
// END, so the stretch [first, '\0') covers the whole text.
void CQTKMarkupRun::GetNextPosition(QTKMarkupTextPosition& position)
{
    if (!IsCharacter(position))
        return;
    if (*CharAt(position) == L'\0')
        position = QTK_TEXT_POSITION_END;
    else
        position += sizeof(WCHAR);
}

// Space, tab and line feed allow a break. A carriage return does not; it is tested on its own by
// IsCarriageReturn.
BOOL CQTKMarkupRun::IsBreakOpportunity(QTKMarkupTextPosition position)
{
    if (!IsCharacter(position))
        return FALSE;
    const WCHAR c = *CharAt(position);
    return c == L' ' || c == L'\t' || c == L'\n';
}

BOOL CQTKMarkupRun::IsLineFeed(QTKMarkupTextPosition position)
{
    return IsCharacter(position) && *CharAt(position) == L'\n';
}

BOOL CQTKMarkupRun::IsCarriageReturn(QTKMarkupTextPosition position)
{
    return IsCharacter(position) && *CharAt(position) == L'\r';
}

BOOL CQTKMarkupRun::IsWhiteSpace(QTKMarkupTextPosition position)
{
    if (!IsCharacter(position))
        return FALSE;
    const WCHAR c = *CharAt(position);
    return c == L' ' || c == L'\t';
}

// Counts characters between two positions. From 'a' to the '\0' of "ab" gives 2. It gives -1 when
// either position is not a character or when end comes before start.
int CQTKMarkupRun::GetPositionDistance(QTKMarkupTextPosition start, QTKMarkupTextPosition end)
{
    if (!IsCharacter(start) || !IsCharacter(end) || end < start)
        return -1;
    return static_cast<int>((end - start) / static_cast<INT_PTR>(sizeof(WCHAR)));
}

QTKMarkupTextPosition CQTKMarkupRun::AdvancePosition(QTKMarkupTextPosition start, int count)
{
    // A start of 0 or END comes back unchanged.
    if (!IsCharacter(start))
        return start;
    // Stops at the terminating null, as the step-by-step walk would.
    LPCWSTR p = CharAt(start);
    for (int i = 0; i < count && *p; ++i)
        ++p;
    return reinterpret_cast<QTKMarkupTextPosition>(p);
}

CQTKMarkupObject* CQTKMarkupRun::GetPositionOwner()
{
    return GetTextObject();
}

QTKMarkupSizeF CQTKMarkupRun::MeasurePart(CQTKMarkupDrawingContext* dc, QTKMarkupTextPosition start,
                                          QTKMarkupTextPosition end)
{
    QTKMarkupSizeF size = {0, 0};
    // Needs PrepareMeasure to have set m_pFont.
    if (!dc || !IsCharacter(start) || !IsCharacter(end))
        return size;
    dc->SetFont(m_pFont);
    if (start == end) {
        // An empty stretch measures one space for its height and then drops the width, so an empty
        // line part still gets the font's line height.
        dc->MeasureString(L" ", 1, &size.cx, &size.cy);
        size.cx = 0;
        return size;
    }
    const int length = GetPositionDistance(start, end);
    if (length > 0)
        dc->MeasureString(CharAt(start), length, &size.cx, &size.cy);
    return size;
}

// Same rules as MeasurePart, but returns the integer extent from GetTextExtent instead of the
// floating-point measurement.
SIZE CQTKMarkupRun::GetPartExtent(CQTKMarkupDrawingContext* dc, QTKMarkupTextPosition start,
                                  QTKMarkupTextPosition end)
{
    SIZE size = {0, 0};
    if (!dc || !IsCharacter(start) || !IsCharacter(end))
        return size;
    dc->SetFont(m_pFont);
    if (start == end) {
        dc->GetTextExtent(&size, L" ", 1);
        size.cx = 0;
        return size;
    }
    const int length = GetPositionDistance(start, end);
    if (length > 0)
        dc->GetTextExtent(&size, CharAt(start), length);
    return size;
}

void CQTKMarkupRun::RenderPart(CQTKMarkupDrawingContext* dc, const RECT& rect, QTKMarkupTextPosition start,
                               QTKMarkupTextPosition end)
{
    // Invalid or empty stretches draw nothing.
    if (!dc || !IsCharacter(start) || !IsCharacter(end) || start == end)
        return;
    const int length = GetPositionDistance(start, end);
    if (length <= 0)
        return;
    dc->SetFont(m_pFont);
    dc->DrawTextLine(CharAt(start), length, rect);
}

void CQTKMarkupRun::GetLogFont(LOGFONTW* lf)
{
    ResolveLogFont(this, lf);
}

void CQTKMarkupRun::PrepareMeasure(CQTKMarkupDrawingContext* dc)
{
    LOGFONTW wanted;
    GetLogFont(&wanted);
    LOGFONTW held;
    // The held font is kept while the LOGFONT it was requested with equals the one resolved now.
    // Otherwise a font is taken from the context cache, or created directly when there is no
    // context, and the old one is released.
    if (!m_pFont || !m_pFont->GetRequestedLogFont(&held) || !CQTKMarkupContext::LogFontsEqual(held, wanted)) {
        CQTKMarkupContext* context = GetMarkupContext();
        CQTKMarkupFont* font = context ? context->GetCachedFont(wanted) : new CQTKMarkupFont(nullptr, wanted);
        if (m_pFont)
            m_pFont->Release();
        m_pFont = font;
    }
    if (!dc)
        return;
    dc->SetFont(m_pFont);
    int ascent = 0, descent = 0;
    // The ascent and descent are recorded only when the query succeeds; on failure the earlier
    // values stay.
    if (dc->GetFontMetrics(m_pFont, &ascent, &descent)) {
        if (!m_pMetrics)
            m_pMetrics = new int[2];
        m_pMetrics[0] = ascent;
        m_pMetrics[1] = descent;
        m_nDescent = descent;
    }
}

BOOL CQTKMarkupRun::GetFontMetrics(int* ascent, int* descent)
{
    // FALSE until a PrepareMeasure with a drawing context has read the metrics.
    if (!m_pMetrics)
        return FALSE;
    *ascent = m_pMetrics[0];
    *descent = m_pMetrics[1];
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Spans

IMPLEMENT_MARKUP_CLASS(CQTKMarkupSpan, CQTKMarkupInline, L"Span")

BEGIN_DISPATCH_MAP(CQTKMarkupSpan, CQTKMarkupInline)
    DISP_PROPERTY_GET_ID(CQTKMarkupSpan, L"Inlines", 700, GetInlinesProperty, VT_DISPATCH)
END_DISPATCH_MAP()

CQTKMarkupSpan::CQTKMarkupSpan()
{
    m_pInlines = new CQTKMarkupInlineCollection();
    // The span is its collection's logical parent, which lets GetNextInline climb out of the span
    // after its last item.
    m_pInlines->SetLogicalParent(this);
}

CQTKMarkupSpan::~CQTKMarkupSpan()
{
    if (m_pInlines) {
        // The collection is detached before it is released, so it is not left pointing at the span
        // being destroyed.
        m_pInlines->SetLogicalParent(nullptr);
        m_pInlines->Release();
        m_pInlines = nullptr;
    }
}

CQTKMarkupObject* CQTKMarkupSpan::GetLogicalChild(int index)
{
    return index == 0 ? m_pInlines : nullptr;
}

void CQTKMarkupSpan::SetContentObject(CQTKMarkupBuilder* builder, CQTKMarkupObject* content)
{
    // A span's content follows the collection's wrapping rules: strings become runs and UI
    // elements become containers.
    m_pInlines->SetContentObject(builder, content);
}

CQTKMarkupInline* CQTKMarkupSpan::GetFirstInline()
{
    CQTKMarkupInline* first = m_pInlines->GetInline(0);
    // An empty span is its own leaf, so the inline walk still visits it.
    return first ? first->GetFirstInline() : this;
}

IDispatch* CQTKMarkupSpan::GetInlinesProperty()
{
    return m_pInlines->GetIDispatch(TRUE);
}

IMPLEMENT_MARKUP_CLASS(CQTKMarkupBold, CQTKMarkupSpan, L"Bold")
IMPLEMENT_MARKUP_CLASS(CQTKMarkupItalic, CQTKMarkupSpan, L"Italic")
IMPLEMENT_MARKUP_CLASS(CQTKMarkupUnderline, CQTKMarkupSpan, L"Underline")
IMPLEMENT_MARKUP_CLASS(CQTKMarkupLineBreak, CQTKMarkupRun, L"LineBreak")

CQTKMarkupBold::CQTKMarkupBold()
{
    // Bold, Italic and Underline only preset a local value of one inherited property. Italic's 1
    // is what ResolveLogFont turns into an italic font.
    SetPropertyValue(m_pFontWeightProperty, new CQTKMarkupEnum(FW_BOLD));
}

CQTKMarkupItalic::CQTKMarkupItalic()
{
    SetPropertyValue(m_pFontStyleProperty, new CQTKMarkupEnum(1));
}

CQTKMarkupUnderline::CQTKMarkupUnderline()
{
    SetPropertyValue(m_pTextDecorationsProperty, new CQTKMarkupEnum(1));
}

CQTKMarkupLineBreak::CQTKMarkupLineBreak()
{
    // A line break is a run whose text is a single line feed, which IsLineFeed and
    // IsBreakOpportunity both recognise.
    SetText(L"\n");
}

// ---------------------------------------------------------------------------------------------
// CQTKMarkupHyperlink

IMPLEMENT_MARKUP_CLASS_WITH_PROPERTIES(CQTKMarkupHyperlink, CQTKMarkupSpan, L"Hyperlink")

CQTKMarkupRoutedEvent* CQTKMarkupHyperlink::m_pClickEvent = nullptr;

BEGIN_DISPATCH_MAP(CQTKMarkupHyperlink, CQTKMarkupSpan)
    DISP_PROPERTY_GET_ID(CQTKMarkupHyperlink, L"ClickEvent", 800, GetClickEventProperty, VT_DISPATCH)
END_DISPATCH_MAP()

void CQTKMarkupHyperlink::RegisterProperties()
{
    CQTKMarkupType* self = GetClassType();
    // The buttons' Click, with the hyperlink as one more owner: a Click handler hears the clicks
    // of buttons and hyperlinks alike.
    CQTKMarkupButtonBase::RegisterTypeOnce();
    // The returned object is stored as this class's Click event, so hyperlinks raise that same
    // event.
    m_pClickEvent = static_cast<CQTKMarkupRoutedEvent*>(
        CQTKMarkupDependencyProperty::RegisterOwnerType(CQTKMarkupButtonBase::m_pClickEvent, self));

    CQTKMarkupStyle::RegisterTypeOnce();
    CQTKMarkupSolidColorBrush::RegisterTypeOnce();
    // The default style underlines the link, paints it blue and sets the cursor; a trigger on
    // IsMouseOver being true turns the foreground red.
    CQTKMarkupStyle* style = new CQTKMarkupStyle();
    CQTKMarkupSetterCollection* setters = style->GetSetters();
    setters->AddItem(new CQTKMarkupSetter(m_pTextDecorationsProperty, new CQTKMarkupEnum(1)));
    setters->AddItem(new CQTKMarkupSetter(m_pForegroundProperty, new CQTKMarkupSolidColorBrush(RGB(0, 0, 255))));
    setters->AddItem(new CQTKMarkupSetter(m_pCursorProperty, new CQTKMarkupInt(32649)));   // the hand
    CQTKMarkupTrigger* hover = new CQTKMarkupTrigger(m_pIsMouseOverProperty, CQTKMarkupBool::CreateTrue());
    CQTKMarkupSetterCollection* hoverSetters = hover->GetSetters();
    // A trigger may come without a setter collection; one is created and attached before setters
    // are added.
    if (!hoverSetters) {
        hoverSetters = new CQTKMarkupSetterCollection();
        hover->SetSetters(hoverSetters);
    }
    hoverSetters->AddItem(new CQTKMarkupSetter(m_pForegroundProperty, new CQTKMarkupSolidColorBrush(RGB(255, 0, 0))));
    CQTKMarkupTriggerCollection* triggers = style->GetTriggers();
    // The same holds for the style's trigger collection.
    if (!triggers) {
        triggers = new CQTKMarkupTriggerCollection();
        style->SetTriggers(triggers);
    }
    triggers->AddItem(hover);
    self->SetDefaultStyle(style);
}

void CQTKMarkupHyperlink::OnMouseLeftButtonDown(CQTKMarkupMouseButtonEventArgs* arguments)
{
    // The press is recorded, so a click needs both the press and the release on this link.
    m_bPressed = TRUE;
    if (arguments)
        arguments->SetHandled();
}

void CQTKMarkupHyperlink::OnMouseLeftButtonUp(CQTKMarkupMouseButtonEventArgs* arguments)
{
    // A release with no recorded press does nothing and leaves the event unhandled.
    if (!m_bPressed)
        return;
    m_bPressed = FALSE;
    OnClick();
    if (arguments)
        arguments->SetHandled();
}

void CQTKMarkupHyperlink::OnClick()
{
    CQTKMarkupRoutedEventArgs* arguments = new CQTKMarkupRoutedEventArgs(m_pClickEvent, this);
    // A handler may release the tree: keep the link alive through the dispatch.
    AddRef();
    RaiseRoutedEvent(this, arguments);
    // The arguments are released once the dispatch is over.
    arguments->Release();
    Release();
}

IDispatch* CQTKMarkupHyperlink::GetClickEventProperty()
{
    return m_pClickEvent ? m_pClickEvent->GetIDispatch(TRUE) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// CQTKMarkupInlineUIContainer

IMPLEMENT_MARKUP_CLASS(CQTKMarkupInlineUIContainer, CQTKMarkupInline, L"InlineUIContainer")

BEGIN_DISPATCH_MAP(CQTKMarkupInlineUIContainer, CQTKMarkupInline)
    DISP_PROPERTY_EX_ID(CQTKMarkupInlineUIContainer, L"Child", 700, GetChildProperty, SetChildProperty, VT_DISPATCH)
END_DISPATCH_MAP()

CQTKMarkupInlineUIContainer::~CQTKMarkupInlineUIContainer()
{
    // Clearing the child detaches and releases it.
    SetChild(nullptr);
}

// Takes over one reference from the caller, and every caller adds one before calling. Setting the
// current child again neither detaches nor releases it.
void CQTKMarkupInlineUIContainer::SetChild(CQTKMarkupUIElement* child)
{
    CQTKMarkupUIElement* previous = m_pChild;
    m_pChild = child;
    if (child)
        child->SetLogicalParent(this);
    if (previous && previous != child) {
        previous->SetLogicalParent(nullptr);
        previous->Release();
    }
}

void CQTKMarkupInlineUIContainer::SetContentObject(CQTKMarkupBuilder*, CQTKMarkupObject* content)
{
    // The content is converted to a UI element, and the added reference is the container's.
    CQTKMarkupUIElement* element = UIElementMarkupContent(this, content);
    element->AddRef();
    SetChild(element);
}

CQTKMarkupInputElement* CQTKMarkupInlineUIContainer::InputHitTest(int x, int y)
{
    if (m_pChild) {
        // The child is tested first. Whenever it reports no hit, the container itself is returned.
        if (CQTKMarkupInputElement* hit = m_pChild->InputHitTest(x, y))
            return hit;
    }
    return this;
}

void CQTKMarkupInlineUIContainer::ArrangePart(const RECT& rect, QTKMarkupTextPosition start, QTKMarkupTextPosition)
{
    // The container's only part starts at 0; any other start is ignored.
    if (start == 0 && m_pChild)
        m_pChild->ArrangeInRect(rect);
}

QTKMarkupSizeF CQTKMarkupInlineUIContainer::MeasurePart(CQTKMarkupDrawingContext* dc, QTKMarkupTextPosition start,
                                                        QTKMarkupTextPosition)
{
    if (start != 0 || !m_pChild)
        return QTKMarkupSizeF{0, 0};
    // The child is measured against a 32000 bound, so it takes its natural size whatever the line
    // width.
    m_pChild->MeasureDesiredSize(dc, 32000, 32000);
    const SIZE desired = m_pChild->GetDesiredSize();
    return QTKMarkupSizeF{static_cast<float>(desired.cx), static_cast<float>(desired.cy)};
}

SIZE CQTKMarkupInlineUIContainer::GetPartExtent(CQTKMarkupDrawingContext* dc, QTKMarkupTextPosition start,
                                                QTKMarkupTextPosition end)
{
    const QTKMarkupSizeF size = MeasurePart(dc, start, end);
    // The floating-point size is cut to whole units.
    return SIZE{static_cast<LONG>(size.cx), static_cast<LONG>(size.cy)};
}

void CQTKMarkupInlineUIContainer::RenderPart(CQTKMarkupDrawingContext* dc, const RECT&, QTKMarkupTextPosition start,
                                             QTKMarkupTextPosition)
{
    // The rectangle is not used: the child draws where ArrangePart placed it.
    if (start == 0 && m_pChild)
        m_pChild->RenderVisualTree(dc);
}

IDispatch* CQTKMarkupInlineUIContainer::GetChildProperty()
{
    return m_pChild ? m_pChild->GetIDispatch(TRUE) : nullptr;
}

void CQTKMarkupInlineUIContainer::SetChildProperty(IDispatch* value)
{
    // The argument must be a UI element; null clears the child.
    CQTKMarkupObject* object = value ? MarkupTypeCastFromDispatch(CQTKMarkupUIElement::GetClassType(), value, FALSE)
                                     : nullptr;
    // A new object that cannot be attached here is rejected with E_INVALIDARG and leaves the
    // current child unchanged.
    if (object && object != m_pChild && !CanAttachMarkupChild(this, object))
        AfxThrowOleException(E_INVALIDARG);
    // The reference that SetChild takes over.
    if (object)
        object->AddRef();
    SetChild(static_cast<CQTKMarkupUIElement*>(object));
}
