/*
 * Lays out children in rows and columns. Text lengths parse into pixel, Auto or star grid lengths,
 * and row and column definitions hold both their user values and per-measure state.
 * MeasureOverride picks the definition collections in use, resets the definitions in Prepare, and
 * in BuildCells clamps each child's cell and files it into one of four groups by the Auto and star
 * types it spans. The groups are then measured in an order that resolves star sizes after the
 * cells they depend on, and EnsureMinSizeInRange spreads spanning children over their definitions.
 * ArrangeOverride turns final sizes into offsets and places each child over its span.
 */
#include "toolkit/markup/elements/grid.h"

#include <algorithm>
#include <cmath>

#include "platform/ole_exception.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/markup/core/markup_builder.h"
#include "toolkit/markup/core/markup_context.h"
#include "toolkit/markup/core/markup_errors.h"
#include "toolkit/markup/core/value_converters.h"
#include "toolkit/markup/core/value_objects.h"
#include "toolkit/markup/elements/element_automation.h"
#include "toolkit/markup/elements/enum_variant_array.h"
#include "toolkit/markup/elements/layout_panels.h"

namespace
{
typedef CQTKMarkupPropertyMetadata M;
const int kInfinite = QTK_MARKUP_UNBOUNDED;
// Above this available width star columns are measured as if they were Auto.
const int kStarAsAutoThreshold = 32000;

// A double becomes pixels by truncation; out-of-range and NaN values saturate or give 0.
int Truncate(double value)
{
    // NaN is the only value unequal to itself.
    if (value != value)
        return 0;
    if (value >= 2147483647.0)
        return 2147483647;
    // -2147483647 - 1 spells INT_MIN without writing a literal that is out of range.
    if (value <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(value);
}

BOOL IsSpace(WCHAR c)
{
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n';
}

double HorizontalScale(CQTKMarkupBuilder* builder, double value)
{
    // With no builder, context or scaler the value is returned unscaled.
    CQTKMarkupContext* context = builder ? builder->GetContext() : nullptr;
    DpiScaler* scaler = context ? context->GetDpiScaler() : nullptr;
    return scaler ? scaler->ScaleHorizontal(value) : value;
}

// A definition's length change re-lays out the grid owning its collection.
void OnDefinitionChanged(CQTKMarkupObject* object, CQTKMarkupPropertyChangedEventArgs*)
{
    // Only definitions react here. A definition's logical parent is its collection, and the
    // collection's logical parent is the grid; the constructor and SetPropertyObject set that
    // link.
    if (!MarkupTypeCast<CQTKMarkupDefinitionBase>(object))
        return;
    CQTKMarkupObject* collection = object->GetLogicalParent();
    if (CQTKMarkupGrid* grid = MarkupTypeCast<CQTKMarkupGrid>(collection ? collection->GetLogicalParent() : nullptr))
        grid->InvalidateMeasure();
}

// A child changing cells re-lays out its grid.
void OnCellChanged(CQTKMarkupObject* object, CQTKMarkupPropertyChangedEventArgs*)
{
    if (!MarkupTypeCast<CQTKMarkupUIElement>(object))
        return;
    // The grid is found as the child's visual parent, since that is the grid whose BuildCells
    // reads these attached properties.
    if (CQTKMarkupGrid* grid = MarkupTypeCast<CQTKMarkupGrid>(MarkupVisualParent(object)))
        grid->InvalidateMeasure();
}

// The cell index inside the definitions: a negative or too large value takes the nearest one.
int ClampIndex(int value, int count)
{
    // For example, ClampIndex(5, 3) gives 2 and ClampIndex(-1, 3) gives 0. In BuildCells the count
    // is at least 1, because MeasureOverride gives each direction at least one definition.
    if (value < 0)
        return 0;
    return value > count - 1 ? count - 1 : value;
}

// A span of at least 1 that ends inside the definitions.
int ClampSpan(int value, int index, int count)
{
    // For example, span 4 at index 1 of 3 definitions gives 2, and span 0 or less gives 1.
    if (value < 1)
        value = 1;
    return value > count - index ? count - index : value;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// CQTKMarkupGridLength

IMPLEMENT_MARKUP_CLASS(CQTKMarkupGridLength, CQTKMarkupObject, nullptr)

CQTKMarkupObject* CQTKMarkupGridLength::ConvertFrom(CQTKMarkupBuilder* builder, CQTKMarkupObject* value)
{
    CQTKMarkupString* text = MarkupTypeCast<CQTKMarkupString>(value);
    // A value that is no string, or an empty string, converts to null.
    if (!text || text->GetText()[0] == 0)
        return nullptr;
    const std::wstring full = text->GetText();
    // Only the exact four letters match, in any case. Auto lengths carry the value 1.
    if (full.size() == 4 && ::CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, full.c_str(), 4, L"Auto", 4) == CSTR_EQUAL)
        return new CQTKMarkupGridLength(1, Auto);
    // White space may follow the number or the star.
    size_t end = full.size();
    while (end > 0 && IsSpace(full[end - 1]))
        --end;
    const std::wstring s = full.substr(0, end);
    // For example, "*" gives weight 1 unscaled, "2.5*" gives weight 2.5 passed through
    // HorizontalScale, and "100 " gives 100 pixels, scaled the same way. Rows use HorizontalScale
    // here too.
    if (!s.empty() && s[s.size() - 1] == L'*') {
        if (s == L"*")
            return new CQTKMarkupGridLength(1, Star);
        // A number, white space, then the star (and nothing after it).
        const std::wstring number = s.substr(0, s.size() - 1);
        LPCWSTR position = number.c_str();
        double weight = 0;
        // A number that does not parse makes the whole conversion fail with null, not a zero
        // weight.
        if (!ParseMarkupNumber(&position, &weight, 0, TRUE))
            return nullptr;
        // Weights other than the bare star go through the same DPI scaling as pixel sizes.
        return new CQTKMarkupGridLength(HorizontalScale(builder, weight), Star);
    }
    LPCWSTR position = s.c_str();
    double pixels = 0;
    if (!ParseMarkupNumber(&position, &pixels, 0, TRUE))
        return nullptr;
    return new CQTKMarkupGridLength(HorizontalScale(builder, pixels), Pixel);
}

// ---------------------------------------------------------------------------------------------
// Definitions

IMPLEMENT_MARKUP_CLASS(CQTKMarkupDefinitionBase, CQTKMarkupFrameworkContentElement, L"DefinitionBase")
IMPLEMENT_MARKUP_CLASS_WITH_PROPERTIES(CQTKMarkupColumnDefinition, CQTKMarkupDefinitionBase, L"ColumnDefinition")
IMPLEMENT_MARKUP_CLASS_WITH_PROPERTIES(CQTKMarkupRowDefinition, CQTKMarkupDefinitionBase, L"RowDefinition")

CQTKMarkupDependencyProperty* CQTKMarkupColumnDefinition::m_pWidthProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupColumnDefinition::m_pMinWidthProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupColumnDefinition::m_pMaxWidthProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupRowDefinition::m_pHeightProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupRowDefinition::m_pMinHeightProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupRowDefinition::m_pMaxHeightProperty = nullptr;

BEGIN_DISPATCH_MAP(CQTKMarkupColumnDefinition, CQTKMarkupDefinitionBase)
    DISP_PROPERTY_EX_ID(CQTKMarkupColumnDefinition, L"Width", 200, GetSizeValue, SetSizeValue, VT_I4)
    DISP_PROPERTY_EX_ID(CQTKMarkupColumnDefinition, L"MinWidth", 201, GetMinValue, SetMinValue, VT_I4)
    DISP_PROPERTY_EX_ID(CQTKMarkupColumnDefinition, L"MaxWidth", 202, GetMaxValue, SetMaxValue, VT_I4)
    DISP_PROPERTY_EX_ID(CQTKMarkupColumnDefinition, L"UnitType", 203, GetUnitType, SetUnitType, VT_I4)
END_DISPATCH_MAP()

BEGIN_DISPATCH_MAP(CQTKMarkupRowDefinition, CQTKMarkupDefinitionBase)
    DISP_PROPERTY_EX_ID(CQTKMarkupRowDefinition, L"Height", 200, GetSizeValue, SetSizeValue, VT_I4)
    DISP_PROPERTY_EX_ID(CQTKMarkupRowDefinition, L"MinHeight", 201, GetMinValue, SetMinValue, VT_I4)
    DISP_PROPERTY_EX_ID(CQTKMarkupRowDefinition, L"MaxHeight", 202, GetMaxValue, SetMaxValue, VT_I4)
    DISP_PROPERTY_EX_ID(CQTKMarkupRowDefinition, L"UnitType", 203, GetUnitType, SetUnitType, VT_I4)
END_DISPATCH_MAP()

void CQTKMarkupColumnDefinition::RegisterProperties()
{
    CQTKMarkupType* self = GetClassType();
    // Width defaults to one star. MinWidth and MaxWidth have no default value, so GetUserMinSize
    // falls back to 0 and GetUserMaxSize to kInfinite.
    const DWORD flags = M::AffectsMeasure | M::AffectsArrange | M::DpiScaleX;
    m_pWidthProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"Width", CQTKMarkupGridLength::GetClassType(), self,
        new M(new CQTKMarkupGridLength(1, CQTKMarkupGridLength::Star), &OnDefinitionChanged, flags));
    m_pMinWidthProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"MinWidth", CQTKMarkupInt::GetClassType(), self, new M(nullptr, &OnDefinitionChanged, flags));
    m_pMaxWidthProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"MaxWidth", CQTKMarkupInt::GetClassType(), self, new M(nullptr, &OnDefinitionChanged, flags));
}

void CQTKMarkupRowDefinition::RegisterProperties()
{
    CQTKMarkupType* self = GetClassType();
    // The same as for columns, but scaled vertically through DpiScaleY.
    const DWORD flags = M::AffectsMeasure | M::AffectsArrange | M::DpiScaleY;
    m_pHeightProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"Height", CQTKMarkupGridLength::GetClassType(), self,
        new M(new CQTKMarkupGridLength(1, CQTKMarkupGridLength::Star), &OnDefinitionChanged, flags));
    m_pMinHeightProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"MinHeight", CQTKMarkupInt::GetClassType(), self, new M(nullptr, &OnDefinitionChanged, flags));
    m_pMaxHeightProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"MaxHeight", CQTKMarkupInt::GetClassType(), self, new M(nullptr, &OnDefinitionChanged, flags));
}

CQTKMarkupDependencyProperty* CQTKMarkupDefinitionBase::SizeProperty() const
{
    // One definition class serves both directions; m_bIsColumn picks which class's registered
    // properties hold its size, minimum and maximum.
    return m_bIsColumn ? CQTKMarkupColumnDefinition::m_pWidthProperty : CQTKMarkupRowDefinition::m_pHeightProperty;
}

CQTKMarkupDependencyProperty* CQTKMarkupDefinitionBase::MinProperty() const
{
    return m_bIsColumn ? CQTKMarkupColumnDefinition::m_pMinWidthProperty
                       : CQTKMarkupRowDefinition::m_pMinHeightProperty;
}

CQTKMarkupDependencyProperty* CQTKMarkupDefinitionBase::MaxProperty() const
{
    return m_bIsColumn ? CQTKMarkupColumnDefinition::m_pMaxWidthProperty
                       : CQTKMarkupRowDefinition::m_pMaxHeightProperty;
}

void CQTKMarkupDefinitionBase::GetUserSize(double* value, int* unit)
{
    // Without a grid length, whether none is stored or the stored one is of another type, the size
    // counts as one star.
    CQTKMarkupGridLength* length = MarkupTypeCast<CQTKMarkupGridLength>(GetPropertyValue(SizeProperty()));
    *value = length ? length->m_dValue : 1;
    *unit = length ? length->m_nUnitType : CQTKMarkupGridLength::Star;
    // A weight or size that is no number counts as nothing.
    if (*value != *value)
        *value = 0;
}

int CQTKMarkupDefinitionBase::GetUserMinSize()
{
    return MarkupIntValue(this, MinProperty(), 0);
}

int CQTKMarkupDefinitionBase::GetUserMaxSize()
{
    return MarkupIntValue(this, MaxProperty(), kInfinite);
}

BOOL CQTKMarkupDefinitionBase::HasUserMaxSize()
{
    // Separates an explicit maximum from the kInfinite fallback of GetUserMaxSize.
    return MarkupTypeCast<CQTKMarkupInt>(GetPropertyValue(MaxProperty())) != nullptr;
}

double CQTKMarkupDefinitionBase::GetPreferredSize() const
{
    // EnsureMinSizeInRange uses this to know how much a span can take before any definition goes
    // beyond what it wants.
    if (m_nSizeType == SizeAuto)
        return m_nMinSize;
    return m_nMinSize > m_dMeasureSize ? m_nMinSize : m_dMeasureSize;
}

long CQTKMarkupDefinitionBase::GetSizeValue()
{
    double value = 0;
    int unit = 0;
    GetUserSize(&value, &unit);
    // Star weights are truncated too, so a 2.5* column reports 2.
    return Truncate(value);
}

void CQTKMarkupDefinitionBase::SetSizeValue(long value)
{
    // A size set from script is always stored as a pixel length; SetUnitType can change the unit
    // afterwards.
    SetPropertyValue(SizeProperty(), new CQTKMarkupGridLength(value, CQTKMarkupGridLength::Pixel));
}

void CQTKMarkupDefinitionBase::SetMinValue(long value)
{
    SetPropertyValue(MinProperty(), new CQTKMarkupInt(static_cast<int>(value)));
}

void CQTKMarkupDefinitionBase::SetMaxValue(long value)
{
    SetPropertyValue(MaxProperty(), new CQTKMarkupInt(static_cast<int>(value)));
}

long CQTKMarkupDefinitionBase::GetUnitType()
{
    double value = 0;
    int unit = 0;
    GetUserSize(&value, &unit);
    return unit;
}

void CQTKMarkupDefinitionBase::SetUnitType(long unit)
{
    // Keeps the truncated current value and swaps only the unit. For example, a 100-pixel width
    // switched to the star unit becomes weight 100.
    SetPropertyValue(SizeProperty(), new CQTKMarkupGridLength(GetSizeValue(), static_cast<int>(unit)));
}

// ---------------------------------------------------------------------------------------------
// Definition collections

IMPLEMENT_MARKUP_CLASS(CQTKMarkupDefinitionCollection, CQTKMarkupCollection, nullptr)
IMPLEMENT_MARKUP_CLASS(CQTKMarkupColumnDefinitionCollection, CQTKMarkupDefinitionCollection, nullptr)
IMPLEMENT_MARKUP_CLASS(CQTKMarkupRowDefinitionCollection, CQTKMarkupDefinitionCollection, nullptr)

BEGIN_DISPATCH_MAP(CQTKMarkupDefinitionCollection, CQTKMarkupCollection)
    DISP_PROPERTY_GET_ID(CQTKMarkupDefinitionCollection, L"Count", 1, GetCountProperty, VT_I4)
    DISP_FUNCTION_ID(CQTKMarkupDefinitionCollection, L"Item", DISPID_VALUE, Item)
    {L"_NewEnum", DISPID_NEWENUM, &NewEnumDispatchThunk<CQTKMarkupDefinitionCollection>},
    DISP_FUNCTION_ID(CQTKMarkupDefinitionCollection, L"Add", 2, Add)
    DISP_FUNCTION_ID(CQTKMarkupDefinitionCollection, L"Insert", 3, Insert)
    DISP_FUNCTION_ID(CQTKMarkupDefinitionCollection, L"Clear", 4, Clear)
    DISP_FUNCTION_ID(CQTKMarkupDefinitionCollection, L"RemoveAt", 5, RemoveAt)
END_DISPATCH_MAP()

CQTKMarkupColumnDefinitionCollection::CQTKMarkupColumnDefinitionCollection()
    : CQTKMarkupDefinitionCollection(CQTKMarkupColumnDefinition::GetClassType())
{
}

CQTKMarkupRowDefinitionCollection::CQTKMarkupRowDefinitionCollection()
    : CQTKMarkupDefinitionCollection(CQTKMarkupRowDefinition::GetClassType())
{
}

VARIANT CQTKMarkupDefinitionCollection::Item(long index)
{
    VARIANT result;
    ::VariantInit(&result);
    // When GetItem gives null, the result stays VT_EMPTY instead of raising an error.
    if (CQTKMarkupObject* item = GetItem(static_cast<int>(index))) {
        result.vt = VT_DISPATCH;
        result.pdispVal = item->GetIDispatch(TRUE);
    }
    return result;
}

void CQTKMarkupDefinitionCollection::Add(IDispatch* definition)
{
    Insert(-1, definition);
}

void CQTKMarkupDefinitionCollection::Insert(long index, IDispatch* definition)
{
    CQTKMarkupObject* item = MarkupObjectArgument(CQTKMarkupDefinitionBase::GetClassType(), definition);
    // A definition carries the layout state of the one grid that measures it: one that already
    // sits in a collection (of this grid or another) is refused, not shared.
    if (item->GetLogicalParent()) {
        item->Release();
        AfxThrowOleException(E_INVALIDARG);
    }
    // When InsertItem refuses the item, the reference MarkupObjectArgument added is dropped; when
    // it accepts, the collection keeps that reference.
    if (!InsertItem(static_cast<int>(index), item))
        item->Release();
}

IUnknown* CQTKMarkupDefinitionCollection::NewEnum()
{
    // The enumerator takes its own reference on this collection.
    return CEnumVariantArray<CQTKMarkupDefinitionCollection>::Create(this, 0);
}

// ---------------------------------------------------------------------------------------------
// CQTKMarkupGrid

IMPLEMENT_MARKUP_CLASS_WITH_PROPERTIES(CQTKMarkupGrid, CQTKMarkupPanel, L"Grid")

CQTKMarkupDependencyProperty* CQTKMarkupGrid::m_pColumnDefinitionsProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupGrid::m_pRowDefinitionsProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupGrid::m_pColumnProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupGrid::m_pRowProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupGrid::m_pColumnSpanProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupGrid::m_pRowSpanProperty = nullptr;

BEGIN_DISPATCH_MAP(CQTKMarkupGrid, CQTKMarkupPanel)
    DISP_FUNCTION_ID(CQTKMarkupGrid, L"SetColumn", 600, SetColumn)
    DISP_FUNCTION_ID(CQTKMarkupGrid, L"SetColumnSpan", 601, SetColumnSpan)
    DISP_FUNCTION_ID(CQTKMarkupGrid, L"SetRow", 602, SetRow)
    DISP_FUNCTION_ID(CQTKMarkupGrid, L"SetRowSpan", 603, SetRowSpan)
    DISP_FUNCTION_ID(CQTKMarkupGrid, L"GetColumn", 604, GetColumn)
    DISP_FUNCTION_ID(CQTKMarkupGrid, L"GetColumnSpan", 605, GetColumnSpan)
    DISP_FUNCTION_ID(CQTKMarkupGrid, L"GetRow", 606, GetRow)
    DISP_FUNCTION_ID(CQTKMarkupGrid, L"GetRowSpan", 607, GetRowSpan)
    DISP_PROPERTY_GET_ID(CQTKMarkupGrid, L"ColumnDefinitions", 608, GetColumnDefinitionsProperty, VT_DISPATCH)
    DISP_PROPERTY_GET_ID(CQTKMarkupGrid, L"RowDefinitions", 609, GetRowDefinitionsProperty, VT_DISPATCH)
END_DISPATCH_MAP()

void CQTKMarkupGrid::RegisterProperties()
{
    CQTKMarkupType* self = GetClassType();
    CQTKMarkupType* integer = CQTKMarkupInt::GetClassType();
    const DWORD flags = M::AffectsMeasure | M::AffectsArrange;
    m_pColumnDefinitionsProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"ColumnDefinitions", CQTKMarkupColumnDefinitionCollection::GetClassType(), self);
    m_pRowDefinitionsProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"RowDefinitions", CQTKMarkupRowDefinitionCollection::GetClassType(), self);
    m_pColumnProperty = CQTKMarkupDependencyProperty::RegisterAttachedProperty(L"Column", integer, self,
                                                                              new M(nullptr, &OnCellChanged, flags));
    m_pRowProperty = CQTKMarkupDependencyProperty::RegisterAttachedProperty(L"Row", integer, self,
                                                                           new M(nullptr, &OnCellChanged, flags));
    m_pColumnSpanProperty = CQTKMarkupDependencyProperty::RegisterAttachedProperty(
        L"ColumnSpan", integer, self, new M(nullptr, &OnCellChanged, flags));
    m_pRowSpanProperty = CQTKMarkupDependencyProperty::RegisterAttachedProperty(L"RowSpan", integer, self,
                                                                               new M(nullptr, &OnCellChanged, flags));
}

CQTKMarkupGrid::CQTKMarkupGrid()
    : m_pColumnDefinitions(new CQTKMarkupColumnDefinitionCollection()),
      m_pRowDefinitions(new CQTKMarkupRowDefinitionCollection())
{
    // Both collections have the grid as logical parent, so OnDefinitionChanged can climb from a
    // definition to its grid.
    m_pColumnDefinitions->SetLogicalParent(this);
    m_pRowDefinitions->SetLogicalParent(this);
}

CQTKMarkupGrid::~CQTKMarkupGrid()
{
    // First drops the references the last measure took, which may point at these same collections.
    ReleaseInUse();
    m_pColumnDefinitions->SetLogicalParent(nullptr);
    m_pColumnDefinitions->Release();
    m_pRowDefinitions->SetLogicalParent(nullptr);
    m_pRowDefinitions->Release();
}

void CQTKMarkupGrid::ReleaseInUse()
{
    if (m_pColumnsInUse) {
        m_pColumnsInUse->Release();
        m_pColumnsInUse = nullptr;
    }
    if (m_pRowsInUse) {
        m_pRowsInUse->Release();
        m_pRowsInUse = nullptr;
    }
}

void CQTKMarkupGrid::SetPropertyObject(CQTKMarkupBuilder* builder, CQTKMarkupDependencyProperty* property,
                                       CQTKMarkupObject* value)
{
    // Markup replaces a whole collection. The new collection is referenced before the old one is
    // released, so setting the same collection again keeps it alive. The old collection can still
    // be held as the in-use one until the next measure releases it.
    if (property && property == m_pColumnDefinitionsProperty) {
        CQTKMarkupColumnDefinitionCollection* columns = MarkupTypeCast<CQTKMarkupColumnDefinitionCollection>(value);
        if (!columns)
            ThrowMarkupBuilderException(L"CQTKMarkupColumnDefinitionCollection class expected");
        columns->AddRef();
        m_pColumnDefinitions->SetLogicalParent(nullptr);
        m_pColumnDefinitions->Release();
        m_pColumnDefinitions = columns;
        columns->SetLogicalParent(this);
        // The next measure picks up the new definitions.
        InvalidateMeasure();
        return;
    }
    if (property && property == m_pRowDefinitionsProperty) {
        CQTKMarkupRowDefinitionCollection* rows = MarkupTypeCast<CQTKMarkupRowDefinitionCollection>(value);
        if (!rows)
            ThrowMarkupBuilderException(L"CQTKMarkupRowDefinitionCollection class expected");
        rows->AddRef();
        m_pRowDefinitions->SetLogicalParent(nullptr);
        m_pRowDefinitions->Release();
        m_pRowDefinitions = rows;
        rows->SetLogicalParent(this);
        InvalidateMeasure();
        return;
    }
    CQTKMarkupPanel::SetPropertyObject(builder, property, value);
}

void CQTKMarkupGrid::SetColumn(IDispatch* element, long value)
{
    // The value is stored as given; BuildCells clamps it to the definitions only at measure time.
    MarkupElementArgument(element)->SetPropertyValue(m_pColumnProperty, new CQTKMarkupInt(static_cast<int>(value)));
}

void CQTKMarkupGrid::SetColumnSpan(IDispatch* element, long value)
{
    MarkupElementArgument(element)->SetPropertyValue(m_pColumnSpanProperty,
                                                     new CQTKMarkupInt(static_cast<int>(value)));
}

void CQTKMarkupGrid::SetRow(IDispatch* element, long value)
{
    MarkupElementArgument(element)->SetPropertyValue(m_pRowProperty, new CQTKMarkupInt(static_cast<int>(value)));
}

void CQTKMarkupGrid::SetRowSpan(IDispatch* element, long value)
{
    MarkupElementArgument(element)->SetPropertyValue(m_pRowSpanProperty, new CQTKMarkupInt(static_cast<int>(value)));
}

long CQTKMarkupGrid::GetColumn(IDispatch* element)
{
    return MarkupIntValue(MarkupElementArgument(element), m_pColumnProperty, 0);
}

long CQTKMarkupGrid::GetColumnSpan(IDispatch* element)
{
    const int span = MarkupIntValue(MarkupElementArgument(element), m_pColumnSpanProperty, 1);
    // A stored span below 1 reads as 1, the same lower bound ClampSpan uses. There is no upper
    // bound here, since no definitions are consulted.
    return span > 0 ? span : 1;
}

long CQTKMarkupGrid::GetRow(IDispatch* element)
{
    return MarkupIntValue(MarkupElementArgument(element), m_pRowProperty, 0);
}

long CQTKMarkupGrid::GetRowSpan(IDispatch* element)
{
    const int span = MarkupIntValue(MarkupElementArgument(element), m_pRowSpanProperty, 1);
    return span > 0 ? span : 1;
}

IDispatch* CQTKMarkupGrid::GetColumnDefinitionsProperty()
{
    // Hands out the grid's own collection with a reference, so scripts add to and remove from the
    // definitions the grid measures.
    return m_pColumnDefinitions->GetIDispatch(TRUE);
}

IDispatch* CQTKMarkupGrid::GetRowDefinitionsProperty()
{
    return m_pRowDefinitions->GetIDispatch(TRUE);
}

CQTKMarkupGrid::Definitions CQTKMarkupGrid::ListOf(CQTKMarkupDefinitionCollection* collection)
{
    Definitions list;
    // A null collection gives an empty list.
    for (int i = 0; collection && i < collection->GetCount(); ++i)
        list.push_back(collection->GetDefinition(i));
    return list;
}

// Rebuilds each definition's per-measure state from its user values. A pixel definition's minimum
// is its size clamped into the user minimum and maximum, and its measure size is capped at that
// size. Star definitions become Auto when starAsAuto is set. For example, Width 50, MinWidth 80
// and MaxWidth 60 give a candidate of max(min(50, 60), 80) = 80 and a measure size of max(min(60,
// 50), 80) = 80.
void CQTKMarkupGrid::Prepare(const Definitions& definitions, BOOL starAsAuto)
{
    for (CQTKMarkupDefinitionBase* d : definitions) {
        // Zeroed first so that sizes from the previous measure do not carry into UpdateMinSize
        // below.
        d->m_nMinSize = 0;
        d->m_nSizeType = 0;
        d->m_dMeasureSize = 0;
        double value = 0;
        int unit = 0;
        d->GetUserSize(&value, &unit);
        const int userMin = d->GetUserMinSize();
        const int userMax = d->GetUserMaxSize();
        d->m_nUserUnit = unit;
        d->m_nUserMax = userMax;
        d->m_bHasUserMax = d->HasUserMaxSize();
        int candidate = userMin;
        int cap = kInfinite;
        if (unit == CQTKMarkupGridLength::Pixel) {
            d->m_nSizeType = CQTKMarkupDefinitionBase::SizePixel;
            const int size = Truncate(value);
            candidate = std::max(std::min(size, userMax), userMin);
            cap = size;
        } else if (unit == CQTKMarkupGridLength::Star) {
            // MeasureOverride passes TRUE for every row and for columns above
            // kStarAsAutoThreshold, so those star definitions size to their content like Auto.
            d->m_nSizeType = starAsAuto ? CQTKMarkupDefinitionBase::SizeAuto : CQTKMarkupDefinitionBase::SizeStar;
        } else {
            d->m_nSizeType = CQTKMarkupDefinitionBase::SizeAuto;
        }
        d->UpdateMinSize(candidate);
        // For Auto and star definitions the cap is unbounded, so the measure size is the larger of
        // the user maximum and the user minimum.
        d->m_dMeasureSize = std::max(std::min(userMax, cap), candidate);
    }
}

// For each child, works out the clamped cell and the OR of the size types of the definitions it
// spans, then files the child index into one of four groups. Group 1 has no star on either axis,
// group 2 has star rows over Auto-only columns, group 3 has star columns over non-star rows, and
// group 4 has star rows over any other columns. Null children keep a default Cell and join no
// group.
void CQTKMarkupGrid::BuildCells()
{
    const int columns = m_pColumnsInUse->GetCount();
    const int rows = m_pRowsInUse->GetCount();
    const int count = m_pChildren->GetCount();
    // One Cell per child index, so m_cells lines up with m_pChildren; ArrangeOverride relies on
    // that.
    m_cells.assign(static_cast<size_t>(count), Cell());
    for (std::vector<int>& group : m_groups)
        group.clear();
    m_bHasStarColumns = m_bHasStarRows = m_bHasGroup3CellsInAutoRows = FALSE;
    for (int i = 0; i < count; ++i) {
        CQTKMarkupUIElement* child = static_cast<CQTKMarkupUIElement*>(m_pChildren->GetItem(i));
        if (!child)
            continue;
        Cell& cell = m_cells[static_cast<size_t>(i)];
        cell.column = ClampIndex(MarkupIntValue(child, m_pColumnProperty, 0), columns);
        cell.row = ClampIndex(MarkupIntValue(child, m_pRowProperty, 0), rows);
        cell.columnSpan = ClampSpan(MarkupIntValue(child, m_pColumnSpanProperty, 1), cell.column, columns);
        cell.rowSpan = ClampSpan(MarkupIntValue(child, m_pRowSpanProperty, 1), cell.row, rows);
        for (int c = cell.column; c < cell.column + cell.columnSpan; ++c)
            cell.sizeTypeU |= m_pColumnsInUse->GetDefinition(c)->m_nSizeType;
        for (int r = cell.row; r < cell.row + cell.rowSpan; ++r)
            cell.sizeTypeV |= m_pRowsInUse->GetDefinition(r)->m_nSizeType;
        const int star = CQTKMarkupDefinitionBase::SizeStar;
        const int autoSize = CQTKMarkupDefinitionBase::SizeAuto;
        if (cell.sizeTypeU & star)
            m_bHasStarColumns = TRUE;
        if (cell.sizeTypeV & star)
            m_bHasStarRows = TRUE;
        // Group 1 is the default, kept when neither axis spans a star.
        int group = 1;
        if (cell.sizeTypeV & star) {
            group = (cell.sizeTypeU & autoSize) && !(cell.sizeTypeU & star) ? 2 : 4;
        } else if (cell.sizeTypeU & star) {
            group = 3;
            // MeasureOverride reads this flag to choose the order in which it measures the groups.
            if (cell.sizeTypeV & autoSize)
                m_bHasGroup3CellsInAutoRows = TRUE;
        }
        m_groups[group - 1].push_back(i);
    }
    m_bHasCells = TRUE;
}

// Measures each child of the group against its span. An Auto-only axis, or rows when rowsInfinite
// is set, gets kInfinite. Otherwise the axis gets the sum of the spanned definitions' minimums
// (for Auto) or measure sizes (otherwise). A single-definition span raises that definition's
// minimum at once. Multi-definition spans are queued and spread after the loop, so the single
// cells of the group count first.
void CQTKMarkupGrid::MeasureGroup(CQTKMarkupDrawingContext* dc, const std::vector<int>& group, BOOL ignoreColumnSize,
                                  BOOL rowsInfinite)
{
    const int star = CQTKMarkupDefinitionBase::SizeStar;
    const int autoSize = CQTKMarkupDefinitionBase::SizeAuto;
    std::vector<SpanKey> requests;
    for (int index : group) {
        CQTKMarkupUIElement* child = static_cast<CQTKMarkupUIElement*>(m_pChildren->GetItem(index));
        if (!child)
            continue;
        const Cell& cell = m_cells[static_cast<size_t>(index)];
        int width = kInfinite;
        // For example, a cell over a 100-pixel column and a star column resolved to 50 gets width
        // 150, while a cell over two Auto columns gets an unbounded width.
        if (!((cell.sizeTypeU & autoSize) && !(cell.sizeTypeU & star))) {
            double sum = 0;
            for (int c = cell.column; c < cell.column + cell.columnSpan; ++c) {
                CQTKMarkupDefinitionBase* d = m_pColumnsInUse->GetDefinition(c);
                sum += d->m_nSizeType == autoSize ? d->m_nMinSize : d->m_dMeasureSize;
            }
            width = Truncate(sum);
        }
        int height = kInfinite;
        if (!rowsInfinite && !((cell.sizeTypeV & autoSize) && !(cell.sizeTypeV & star))) {
            double sum = 0;
            for (int r = cell.row; r < cell.row + cell.rowSpan; ++r) {
                CQTKMarkupDefinitionBase* d = m_pRowsInUse->GetDefinition(r);
                sum += d->m_nSizeType == autoSize ? d->m_nMinSize : d->m_dMeasureSize;
            }
            height = Truncate(sum);
        }
        child->MeasureDesiredSize(dc, width, height);
        const SIZE desired = child->GetDesiredSize();
        // With ignoreColumnSize set, the second pass over group 2 measures heights without feeding
        // its widths back into the columns.
        if (!ignoreColumnSize) {
            if (cell.columnSpan == 1)
                m_pColumnsInUse->GetDefinition(cell.column)->UpdateMinSize(desired.cx);
            else
                requests.push_back(SpanKey{cell.columnSpan, cell.column, 1, static_cast<double>(desired.cx)});
        }
        if (!rowsInfinite) {
            if (cell.rowSpan == 1)
                m_pRowsInUse->GetDefinition(cell.row)->UpdateMinSize(desired.cy);
            else
                requests.push_back(SpanKey{cell.rowSpan, cell.row, 0, static_cast<double>(desired.cy)});
        }
    }
    const Definitions columns = ListOf(m_pColumnsInUse);
    const Definitions rows = ListOf(m_pRowsInUse);
    for (const SpanKey& key : requests) {
        // m_nSpanWorkLeft caps the total number of definitions that span distribution visits in
        // one measure. A request wider than what is left is skipped.
        if (key.count > m_nSpanWorkLeft)
            continue;
        m_nSpanWorkLeft -= key.count;
        // Requests are spread in the order they were queued, columns and rows mixed.
        EnsureMinSizeInRange(key.isColumn ? columns : rows, key.start, key.count, key.requested);
    }
}

// Raises the minimums of count definitions from start until together they reach requested. Up to
// the sum of preferred sizes, Auto definitions keep their minimums and the rest fill smallest
// preferred first. Up to the sum of caps, non-Auto definitions grow toward their caps first and
// Auto ones after. Beyond that, sizes are lifted toward the largest cap or set to an equal share.
void CQTKMarkupGrid::EnsureMinSizeInRange(const Definitions& definitions, int start, int count, double requested)
{
    // A zero request or an empty range changes nothing.
    if (requested == 0 || count <= 0)
        return;
    double rangeMin = 0, rangePreferred = 0, rangeMax = 0, maxMax = 0;
    int autoCount = 0;
    std::vector<CQTKMarkupDefinitionBase*> list;
    for (int i = start; i < start + count; ++i) {
        CQTKMarkupDefinitionBase* d = definitions[static_cast<size_t>(i)];
        list.push_back(d);
        rangeMin += d->m_nMinSize;
        rangePreferred += d->GetPreferredSize();
        const double maxSize =
            d->m_bHasUserMax ? std::max(d->m_nMinSize, d->m_nUserMax) : static_cast<double>(d->m_nMinSize);
        // m_dSizeCache is borrowed here as each definition's cap for this call: its user maximum
        // when that is above its minimum, otherwise its minimum.
        d->m_dSizeCache = maxSize;
        rangeMax += maxSize;
        maxMax = std::max(maxMax, maxSize);
        if (d->m_nUserUnit == CQTKMarkupGridLength::Auto)
            ++autoCount;
    }
    // The minimums already cover the request, so nothing grows.
    if (requested <= rangeMin)
        return;
    auto isAuto = [](CQTKMarkupDefinitionBase* d) { return d->m_nUserUnit == CQTKMarkupGridLength::Auto; };
    const int n = static_cast<int>(list.size());
    if (requested <= rangePreferred) {
        // Auto definitions first, by minimum; the rest follow by preferred size, so small ones
        // saturate early and leave more for larger ones.
        std::stable_sort(list.begin(), list.end(), [&](CQTKMarkupDefinitionBase* a, CQTKMarkupDefinitionBase* b) {
            const bool aa = isAuto(a), ba = isAuto(b);
            if (aa != ba)
                return aa;
            return aa ? a->m_nMinSize < b->m_nMinSize : a->GetPreferredSize() < b->GetPreferredSize();
        });
        double remaining = requested;
        for (int k = 0; k < autoCount; ++k)
            remaining -= list[static_cast<size_t>(k)]->m_nMinSize;
        // For example, with two non-Auto definitions of minimum 0 and preferred sizes 30 and 100,
        // a request of 80 gives min(80 / 2, 30) = 30 and then min(50 / 1, 100) = 50.
        for (int k = autoCount; k < n; ++k) {
            CQTKMarkupDefinitionBase* d = list[static_cast<size_t>(k)];
            const double share = std::min(remaining / (n - k), d->GetPreferredSize());
            if (share > d->m_nMinSize)
                d->UpdateMinSize(Truncate(share));
            remaining -= share;
        }
    } else if (requested <= rangeMax) {
        // Non-Auto definitions first, lowest cap first, so definitions that reach their cap early
        // pass the rest of their share on.
        std::stable_sort(list.begin(), list.end(), [&](CQTKMarkupDefinitionBase* a, CQTKMarkupDefinitionBase* b) {
            const bool aa = isAuto(a), ba = isAuto(b);
            if (aa != ba)
                return !aa;
            return a->m_dSizeCache < b->m_dSizeCache;
        });
        const int nonAuto = n - autoCount;
        // What must be added above the preferred sizes. Each step takes an equal part of what is
        // left, limited by its cap, and what it could not take moves on to the next.
        double remaining = requested - rangePreferred;
        for (int k = 0; k < nonAuto; ++k) {
            CQTKMarkupDefinitionBase* d = list[static_cast<size_t>(k)];
            const double preferred = d->GetPreferredSize();
            d->UpdateMinSize(Truncate(std::min(d->m_dSizeCache, remaining / (nonAuto - k) + preferred)));
            remaining -= d->m_nMinSize - preferred;
        }
        for (int k = nonAuto; k < n; ++k) {
            CQTKMarkupDefinitionBase* d = list[static_cast<size_t>(k)];
            const int old = d->m_nMinSize;
            d->UpdateMinSize(Truncate(std::min(d->m_dSizeCache, remaining / (n - k) + old)));
            remaining -= d->m_nMinSize - old;
        }
    } else {
        const double equal = requested / count;
        // For example, two Auto definitions with minimums 10 and 30 and no maximum have caps
        // summing to 40 and a largest cap of 30. A request of 50 gives an equal share of 25, below
        // 30, so the denominator is 60 - 40 = 20. The first grows by (30 - 10) * 10 / 20 = 10 to
        // 20, the second stays at 30, and the total is 50.
        if (equal < maxMax) {
            const double denominator = count * maxMax - rangeMax;
            for (CQTKMarkupDefinitionBase* d : list) {
                const double grown = denominator != 0
                                         ? (maxMax - d->m_dSizeCache) * (requested - rangeMax) / denominator
                                         : 0;
                d->UpdateMinSize(Truncate(grown + d->m_dSizeCache));
            }
        } else {
            for (CQTKMarkupDefinitionBase* d : list)
                d->UpdateMinSize(Truncate(equal));
        }
    }
}

// Steps shared by measuring and arranging: the star entries already carry their weight in
// measureSize and their maximum per weight in sizeCache.
void CQTKMarkupGrid::ResolveStarList(std::vector<CQTKMarkupDefinitionBase*>& stars, double available, double taken,
                                     BOOL intoSizeCache, double* used)
{
    // Sorted by maximum per unit of weight, ascending, so the stars that reach their maximum
    // soonest are sized first and what they leave goes to the rest.
    std::stable_sort(stars.begin(), stars.end(), [](CQTKMarkupDefinitionBase* a, CQTKMarkupDefinitionBase* b) {
        return a->m_dSizeCache < b->m_dSizeCache;
    });
    std::vector<double> weights;
    for (CQTKMarkupDefinitionBase* d : stars) {
        double value = 0;
        int unit = 0;
        d->GetUserSize(&value, &unit);
        weights.push_back(value);
    }
    double running = 0;
    // m_dSizeCache now becomes the sum of the weights from this entry to the end. For example,
    // weights 1, 2 and 1 give 4, 3 and 1, so each star takes its weight's share of the space still
    // free.
    for (size_t i = stars.size(); i-- > 0;) {
        running += weights[i];
        stars[i]->m_dSizeCache = running;
    }
    for (size_t i = 0; i < stars.size(); ++i) {
        CQTKMarkupDefinitionBase* d = stars[i];
        int size = d->m_nMinSize;
        // A zero weight, or a zero sum of the remaining weights, leaves the definition at its
        // minimum.
        if (weights[i] != 0 && d->m_dSizeCache != 0) {
            // For example, with available 400, 100 taken by pixel columns and weights 1, 2 and 1:
            // 1/4 of 300 = 75, then 2/3 of 225 = 150, then 1/1 of 75 = 75, which fills the 300.
            size = Truncate(weights[i] / d->m_dSizeCache * std::max(0.0, available - taken));
            const int userMax = d->GetUserMaxSize();
            // A star at or above its maximum gets the maximum, which is kInfinite when none is
            // set. It is then lifted to its minimum, so the minimum wins over the maximum.
            if (size >= userMax)
                size = userMax;
            if (size < d->m_nMinSize)
                size = d->m_nMinSize;
        }
        // Measuring writes measure sizes, which later groups read. Arranging writes m_dSizeCache,
        // which SetFinalSizes turns into offsets.
        if (intoSizeCache)
            d->m_dSizeCache = size;
        else
            d->m_dMeasureSize = size;
        taken += size;
    }
    if (used)
        *used = taken;
}

namespace
{
// Step 1 of star resolution for one star definition.
void SeedStar(CQTKMarkupDefinitionBase* d, double weight)
{
    // A zero weight takes no share and sorts first.
    if (weight == 0) {
        d->m_dMeasureSize = 0;
        d->m_dSizeCache = 0;
        return;
    }
    d->m_dMeasureSize = weight;
    const int userMax = d->GetUserMaxSize();
    const double maxSize = d->HasUserMaxSize() && userMax >= d->m_nMinSize ? userMax : d->m_nMinSize;
    // The maximum per unit of weight, which is the sort key of ResolveStarList. For example,
    // MaxWidth 200 at weight 2 gives 100. Without a usable maximum the minimum is used instead.
    d->m_dSizeCache = maxSize / weight;
}
}  // namespace

// Subtracts the space already taken by pixel definitions (their measure size) and Auto definitions
// (their minimum), then lets the star definitions share what is left. Rows always pass kInfinite.
void CQTKMarkupGrid::ResolveStars(const Definitions& definitions, double available)
{
    double taken = 0;
    std::vector<CQTKMarkupDefinitionBase*> stars;
    for (CQTKMarkupDefinitionBase* d : definitions) {
        if (d->m_nSizeType == CQTKMarkupDefinitionBase::SizePixel) {
            taken += d->m_dMeasureSize;
        } else if (d->m_nSizeType == CQTKMarkupDefinitionBase::SizeAuto) {
            taken += d->m_nMinSize;
        } else if (d->m_nSizeType == CQTKMarkupDefinitionBase::SizeStar) {
            double weight = 0;
            int unit = 0;
            d->GetUserSize(&weight, &unit);
            SeedStar(d, weight);
            stars.push_back(d);
        }
    }
    ResolveStarList(stars, available, taken, FALSE, nullptr);
}

// Writes final sizes into m_dSizeCache. Non-star definitions take their pixel size (their minimum
// for Auto), clamped into their minimum and maximum. Stars share what finalSize leaves, and any
// excess over finalSize is taken back. Stars are chosen by the user unit, not by the measure's
// size type, so star columns measured as Auto still divide the final width.
void CQTKMarkupGrid::SetFinalSizes(const Definitions& definitions, int finalSize)
{
    double used = 0;
    std::vector<CQTKMarkupDefinitionBase*> stars;
    std::vector<CQTKMarkupDefinitionBase*> others;
    for (CQTKMarkupDefinitionBase* d : definitions) {
        double value = 0;
        int unit = 0;
        d->GetUserSize(&value, &unit);
        if (unit == CQTKMarkupGridLength::Star) {
            SeedStar(d, value);
            stars.push_back(d);
        } else {
            const double userSize = unit == CQTKMarkupGridLength::Pixel ? value : d->m_nMinSize;
            // The minimum wins over the maximum. For example, Width 300 with MaxWidth 200 gives
            // 200, and MinWidth 250 would raise that to 250.
            d->m_dSizeCache = std::max(static_cast<double>(d->m_nMinSize),
                                       std::min(userSize, static_cast<double>(d->GetUserMaxSize())));
            used += d->m_dSizeCache;
            others.push_back(d);
        }
    }
    ResolveStarList(stars, finalSize, used, TRUE, &used);
    if (used > finalSize) {
        // Too wide: take the excess back, first from the stars that grew most above their
        // minimum, the other definitions last and from the end.
        std::stable_sort(stars.begin(), stars.end(), [](CQTKMarkupDefinitionBase* a, CQTKMarkupDefinitionBase* b) {
            return a->m_dSizeCache - a->m_nMinSize < b->m_dSizeCache - b->m_nMinSize;
        });
        std::vector<CQTKMarkupDefinitionBase*> all = stars;
        all.insert(all.end(), others.rbegin(), others.rend());
        double remaining = finalSize - used;
        const size_t n = all.size();
        for (size_t k = 0; k < n; ++k) {
            CQTKMarkupDefinitionBase* d = all[k];
            const double old = d->m_dSizeCache;
            // Each entry gives an equal part of the remaining excess but stops at its minimum, and
            // what it could not give is spread over the entries after it. For example, with an
            // excess of 30 over three entries, if the first can give only 4, the other two give 13
            // each.
            const double shrunk =
                std::min(old, std::max(remaining / static_cast<double>(n - k) + old, static_cast<double>(d->m_nMinSize)));
            remaining -= shrunk - old;
            d->m_dSizeCache = shrunk;
        }
    }
    int offset = 0;
    for (CQTKMarkupDefinitionBase* d : definitions) {
        // Each offset is the running total, through MarkupLayoutAdd, of the truncated sizes before
        // it.
        d->m_nFinalOffset = offset;
        offset = MarkupLayoutAdd(offset, Truncate(d->m_dSizeCache));
    }
}

// The height argument is ignored; rows are measured without a height limit.
SIZE CQTKMarkupGrid::MeasureOverride(CQTKMarkupDrawingContext* dc, int width, int)
{
    const int count = m_pChildren->GetCount();
    // With no definitions the grid only overlays its children. Each child is measured with the
    // width and an unbounded height, and the largest extents become the desired size.
    // ArrangeOverride's same test then places each child over the whole rect.
    if (m_pColumnDefinitions->GetCount() == 0 && m_pRowDefinitions->GetCount() == 0) {
        SIZE largest = {0, 0};
        for (int i = 0; i < count; ++i) {
            CQTKMarkupUIElement* child = static_cast<CQTKMarkupUIElement*>(m_pChildren->GetItem(i));
            if (!child)
                continue;
            child->MeasureDesiredSize(dc, width, kInfinite);
            const SIZE s = child->GetDesiredSize();
            largest.cx = std::max(largest.cx, s.cx);
            largest.cy = std::max(largest.cy, s.cy);
        }
        return largest;
    }
    // Chosen again on each measure, so added or removed definitions are seen. An empty axis gets a
    // fresh single default definition, a one-star length that belongs to no markup.
    ReleaseInUse();
    if (m_pColumnDefinitions->GetCount() > 0) {
        m_pColumnsInUse = m_pColumnDefinitions;
        m_pColumnsInUse->AddRef();
    } else {
        m_pColumnsInUse = new CQTKMarkupColumnDefinitionCollection();
        m_pColumnsInUse->AddItem(new CQTKMarkupColumnDefinition());
    }
    if (m_pRowDefinitions->GetCount() > 0) {
        m_pRowsInUse = m_pRowDefinitions;
        m_pRowsInUse->AddRef();
    } else {
        m_pRowsInUse = new CQTKMarkupRowDefinitionCollection();
        m_pRowsInUse->AddItem(new CQTKMarkupRowDefinition());
    }
    const Definitions columns = ListOf(m_pColumnsInUse);
    const Definitions rows = ListOf(m_pRowsInUse);
    m_nSpanWorkLeft = kSpanWorkPerMeasure;
    // Star columns count as Auto when the width is above 32000.
    Prepare(columns, width > kStarAsAutoThreshold);
    Prepare(rows, TRUE);
    BuildCells();
    // Group 1 has no stars and comes first. It gives Auto and pixel definitions the content
    // minimums that star resolution then subtracts.
    MeasureGroup(dc, m_groups[0], FALSE, FALSE);
    // With no group 3 children in Auto rows, the order is rows, group 2, columns and then group 3,
    // each using only what is already resolved.
    if (!m_bHasGroup3CellsInAutoRows) {
        if (m_bHasStarRows)
            ResolveStars(rows, kInfinite);
        MeasureGroup(dc, m_groups[1], FALSE, FALSE);
        if (m_bHasStarColumns)
            ResolveStars(columns, width);
        MeasureGroup(dc, m_groups[2], FALSE, FALSE);
    } else if (m_groups[1].empty()) {
        if (m_bHasStarColumns)
            ResolveStars(columns, width);
        MeasureGroup(dc, m_groups[2], FALSE, FALSE);
        if (m_bHasStarRows)
            ResolveStars(rows, kInfinite);
    } else {
        // Otherwise the groups depend on each other. Group 2 is measured first with unbounded
        // rows, only to size the columns. Then the stars are resolved and group 3 sizes the rows.
        // Finally group 2 is measured again for its heights, with its widths no longer fed back.
        MeasureGroup(dc, m_groups[1], FALSE, TRUE);
        if (m_bHasStarColumns)
            ResolveStars(columns, width);
        MeasureGroup(dc, m_groups[2], FALSE, FALSE);
        if (m_bHasStarRows)
            ResolveStars(rows, kInfinite);
        MeasureGroup(dc, m_groups[1], TRUE, FALSE);
    }
    // Group 4 has star rows over star or pixel columns and comes last, when both axes are known.
    MeasureGroup(dc, m_groups[3], FALSE, FALSE);
    SIZE desired = {0, 0};
    // The desired size sums the minimums, not the measure sizes, so star definitions ask only for
    // what their content needed.
    for (CQTKMarkupDefinitionBase* d : columns)
        desired.cx = MarkupLayoutAdd(desired.cx, d->m_nMinSize);
    for (CQTKMarkupDefinitionBase* d : rows)
        desired.cy = MarkupLayoutAdd(desired.cy, d->m_nMinSize);
    return desired;
}

SIZE CQTKMarkupGrid::ArrangeOverride(int width, int height)
{
    const int count = m_pChildren->GetCount();
    // When there are no definitions, or no measure has built cells and in-use collections, every
    // child is placed over the whole rect.
    if ((m_pColumnDefinitions->GetCount() == 0 && m_pRowDefinitions->GetCount() == 0) || !m_bHasCells ||
        !m_pColumnsInUse || !m_pRowsInUse) {
        for (int i = 0; i < count; ++i) {
            if (CQTKMarkupUIElement* child = static_cast<CQTKMarkupUIElement*>(m_pChildren->GetItem(i)))
                child->ArrangeInRect(RECT{0, 0, width, height});
        }
        return SIZE{width, height};
    }
    // Worked out on each arrange from the in-use collections of the last measure, whose
    // definitions script may have changed since.
    SetFinalSizes(ListOf(m_pColumnsInUse), width);
    SetFinalSizes(ListOf(m_pRowsInUse), height);
    const int columns = m_pColumnsInUse->GetCount();
    const int rows = m_pRowsInUse->GetCount();
    for (int i = 0; i < count; ++i) {
        CQTKMarkupUIElement* child = static_cast<CQTKMarkupUIElement*>(m_pChildren->GetItem(i));
        if (!child)
            continue;
        // Definitions removed through automation since the last measure leave no cell.
        if (columns == 0 || rows == 0) {
            child->ArrangeInRect(RECT{0, 0, width, height});
            continue;
        }
        // A child added since the last measure is placed as its cell would be.
        Cell cell;
        // A child added after the last measure takes its clamped column and row, with the span
        // from Cell's own defaults.
        if (i < static_cast<int>(m_cells.size())) {
            cell = m_cells[static_cast<size_t>(i)];
        } else {
            cell.column = ClampIndex(MarkupIntValue(child, m_pColumnProperty, 0), columns);
            cell.row = ClampIndex(MarkupIntValue(child, m_pRowProperty, 0), rows);
        }
        // Cells from the last measure are clamped again when definitions were removed since. For
        // example, column 3 with span 2 and only 2 columns left becomes column 1 with span 1.
        if (cell.column + cell.columnSpan > columns || cell.row + cell.rowSpan > rows) {
            cell.column = ClampIndex(cell.column, columns);
            cell.row = ClampIndex(cell.row, rows);
            cell.columnSpan = ClampSpan(cell.columnSpan, cell.column, columns);
            cell.rowSpan = ClampSpan(cell.rowSpan, cell.row, rows);
        }
        const int x = m_pColumnsInUse->GetDefinition(cell.column)->m_nFinalOffset;
        const int y = m_pRowsInUse->GetDefinition(cell.row)->m_nFinalOffset;
        int w = 0, h = 0;
        for (int c = cell.column; c < cell.column + cell.columnSpan; ++c)
            w = MarkupLayoutAdd(w, Truncate(m_pColumnsInUse->GetDefinition(c)->m_dSizeCache));
        for (int r = cell.row; r < cell.row + cell.rowSpan; ++r)
            h = MarkupLayoutAdd(h, Truncate(m_pRowsInUse->GetDefinition(r)->m_dSizeCache));
        // The rect runs from the cell's first offsets across the truncated sizes of every
        // definition it spans.
        child->ArrangeInRect(RECT{x, y, MarkupLayoutAdd(x, w), MarkupLayoutAdd(y, h)});
    }
    return SIZE{width, height};
}
