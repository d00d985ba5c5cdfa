// The table panel: columns and rows sized in pixels, to their content ("Auto") or by star
// weights sharing the space left over, and children placed in cells by attached properties.
#pragma once

#include <vector>

#include "toolkit/markup/core/markup_resources.h"
#include "toolkit/markup/elements/panel.h"

// An immutable length: a number of pixels, Auto, or a star weight.
class CQTKMarkupGridLength : public CQTKMarkupObject
{
    DECLARE_MARKUP_CLASS(CQTKMarkupGridLength)
public:
    enum Unit { Auto = 0, Pixel = 1, Star = 2 };
    CQTKMarkupGridLength() = default;
    CQTKMarkupGridLength(double value, int unitType) : m_dValue(value), m_nUnitType(unitType) {}

    CQTKMarkupObject* ConvertFrom(CQTKMarkupBuilder* builder, CQTKMarkupObject* value) override;

    double m_dValue = 0;
    int m_nUnitType = Pixel;
};

class CQTKMarkupDefinitionBase : public CQTKMarkupFrameworkContentElement
{
    DECLARE_MARKUP_CLASS(CQTKMarkupDefinitionBase)
public:
    // Layout size types (bit flags, combined over spans).
    enum SizeType { SizePixel = 1, SizeAuto = 2, SizeStar = 4 };

    CQTKMarkupDefinitionBase() = default;

    // Width/MinWidth/MaxWidth for a column, Height/MinHeight/MaxHeight otherwise.
    CQTKMarkupDependencyProperty* SizeProperty() const;
    CQTKMarkupDependencyProperty* MinProperty() const;
    CQTKMarkupDependencyProperty* MaxProperty() const;

    // The user's length (1 Star when it holds none) as value and unit.
    void GetUserSize(double* value, int* unit);
    int GetUserMinSize();
    // Infinite when unset.
    int GetUserMaxSize();
    BOOL HasUserMaxSize();
    double GetPreferredSize() const;
    void UpdateMinSize(int size)
    {
        if (size > m_nMinSize)
            m_nMinSize = size;
    }

    // Automation members of both definitions, on the property set isColumn selects.
    long GetSizeValue();
    void SetSizeValue(long value);
    long GetMinValue() { return GetUserMinSize(); }
    void SetMinValue(long value);
    long GetMaxValue() { return GetUserMaxSize(); }
    void SetMaxValue(long value);
    long GetUnitType();
    void SetUnitType(long unit);

    int m_bIsColumn = 0;
    // The user's unit and maximum as the measure in progress read them (kept so that spreading a
    // span's size reads no property per definition).
    int m_nUserUnit = 0;
    int m_nUserMax = 0;
    BOOL m_bHasUserMax = FALSE;
    int m_nMinSize = 0;
    int m_nSizeType = 0;
    double m_dMeasureSize = 0;
    double m_dSizeCache = 0;
    int m_nFinalOffset = 0;
};

class CQTKMarkupColumnDefinition : public CQTKMarkupDefinitionBase
{
    DECLARE_MARKUP_CLASS(CQTKMarkupColumnDefinition)
public:
    CQTKMarkupColumnDefinition() { m_bIsColumn = 1; }
    static void RegisterProperties();

    static CQTKMarkupDependencyProperty* m_pWidthProperty;
    static CQTKMarkupDependencyProperty* m_pMinWidthProperty;
    static CQTKMarkupDependencyProperty* m_pMaxWidthProperty;

    DECLARE_DISPATCH_MAP()
};

class CQTKMarkupRowDefinition : public CQTKMarkupDefinitionBase
{
    DECLARE_MARKUP_CLASS(CQTKMarkupRowDefinition)
public:
    CQTKMarkupRowDefinition() = default;
    static void RegisterProperties();

    static CQTKMarkupDependencyProperty* m_pHeightProperty;
    static CQTKMarkupDependencyProperty* m_pMinHeightProperty;
    static CQTKMarkupDependencyProperty* m_pMaxHeightProperty;

    DECLARE_DISPATCH_MAP()
};

class CQTKMarkupDefinitionCollection : public CQTKMarkupCollection
{
    DECLARE_MARKUP_CLASS(CQTKMarkupDefinitionCollection)
public:
    CQTKMarkupDefinitionCollection() = default;
    explicit CQTKMarkupDefinitionCollection(CQTKMarkupType* elementType) : CQTKMarkupCollection(elementType) {}

    CQTKMarkupDefinitionBase* GetDefinition(int index) const
    {
        return static_cast<CQTKMarkupDefinitionBase*>(GetItem(index));
    }

    // Automation members.
    long GetCountProperty() { return GetCount(); }
    VARIANT Item(long index);
    void Add(IDispatch* definition);
    void Insert(long index, IDispatch* definition);
    void Clear() { RemoveAllItems(); }
    void RemoveAt(long index) { RemoveItem(static_cast<int>(index)); }
    IUnknown* NewEnum();

    DECLARE_DISPATCH_MAP()
};

class CQTKMarkupColumnDefinitionCollection : public CQTKMarkupDefinitionCollection
{
    DECLARE_MARKUP_CLASS(CQTKMarkupColumnDefinitionCollection)
public:
    CQTKMarkupColumnDefinitionCollection();
};

class CQTKMarkupRowDefinitionCollection : public CQTKMarkupDefinitionCollection
{
    DECLARE_MARKUP_CLASS(CQTKMarkupRowDefinitionCollection)
public:
    CQTKMarkupRowDefinitionCollection();
};

class CQTKMarkupGrid : public CQTKMarkupPanel
{
    DECLARE_MARKUP_CLASS(CQTKMarkupGrid)
public:
    CQTKMarkupGrid();
    ~CQTKMarkupGrid() override;
    static void RegisterProperties();

    void SetPropertyObject(CQTKMarkupBuilder* builder, CQTKMarkupDependencyProperty* property,
                           CQTKMarkupObject* value) override;
    SIZE MeasureOverride(CQTKMarkupDrawingContext* dc, int width, int height) override;
    SIZE ArrangeOverride(int width, int height) override;

    CQTKMarkupColumnDefinitionCollection* GetColumnDefinitions() const { return m_pColumnDefinitions; }
    CQTKMarkupRowDefinitionCollection* GetRowDefinitions() const { return m_pRowDefinitions; }
    // The definitions the last layout used (null before the first layout with definitions).
    CQTKMarkupDefinitionCollection* GetColumnsInUse() const { return m_pColumnsInUse; }
    CQTKMarkupDefinitionCollection* GetRowsInUse() const { return m_pRowsInUse; }

    // Automation members.
    void SetColumn(IDispatch* element, long value);
    void SetColumnSpan(IDispatch* element, long value);
    void SetRow(IDispatch* element, long value);
    void SetRowSpan(IDispatch* element, long value);
    long GetColumn(IDispatch* element);
    long GetColumnSpan(IDispatch* element);
    long GetRow(IDispatch* element);
    long GetRowSpan(IDispatch* element);
    IDispatch* GetColumnDefinitionsProperty();
    IDispatch* GetRowDefinitionsProperty();

    static CQTKMarkupDependencyProperty* m_pColumnDefinitionsProperty;
    static CQTKMarkupDependencyProperty* m_pRowDefinitionsProperty;
    static CQTKMarkupDependencyProperty* m_pColumnProperty;
    static CQTKMarkupDependencyProperty* m_pRowProperty;
    static CQTKMarkupDependencyProperty* m_pColumnSpanProperty;
    static CQTKMarkupDependencyProperty* m_pRowSpanProperty;

    DECLARE_DISPATCH_MAP()

private:
    struct Cell
    {
        int column = 0, row = 0, columnSpan = 1, rowSpan = 1;
        int sizeTypeU = 0, sizeTypeV = 0;
    };
    struct SpanKey
    {
        int count;
        int start;
        int isColumn;
        double requested;
    };
    typedef std::vector<CQTKMarkupDefinitionBase*> Definitions;

    void BuildCells();
    void MeasureGroup(CQTKMarkupDrawingContext* dc, const std::vector<int>& group, BOOL ignoreColumnSize,
                      BOOL rowsInfinite);
    static Definitions ListOf(CQTKMarkupDefinitionCollection* collection);
    static void Prepare(const Definitions& definitions, BOOL starAsAuto);
    static void EnsureMinSizeInRange(const Definitions& definitions, int start, int count, double requested);
    static void ResolveStars(const Definitions& definitions, double available);
    static void SetFinalSizes(const Definitions& definitions, int finalSize);
    static void ResolveStarList(std::vector<CQTKMarkupDefinitionBase*>& stars, double available, double taken,
                                BOOL intoSizeCache, double* used);
    void ReleaseInUse();

    CQTKMarkupColumnDefinitionCollection* m_pColumnDefinitions;
    CQTKMarkupRowDefinitionCollection* m_pRowDefinitions;
    CQTKMarkupDefinitionCollection* m_pColumnsInUse = nullptr;
    CQTKMarkupDefinitionCollection* m_pRowsInUse = nullptr;
    std::vector<Cell> m_cells;
    BOOL m_bHasCells = FALSE;
    std::vector<int> m_groups[4];
    BOOL m_bHasStarColumns = FALSE;
    BOOL m_bHasStarRows = FALSE;
    BOOL m_bHasGroup3CellsInAutoRows = FALSE;
    // Spreading the desired size of a child that spans several definitions costs a pass over the
    // spanned definitions. One measure spends at most kSpanWorkPerMeasure of them (both axes, all
    // passes); the spans met after that still measure and arrange their children over their
    // cells but no longer widen the cells. Documents within the reader's limits could otherwise
    // stall a measure for minutes.
    static const int kSpanWorkPerMeasure = 1 << 20;
    int m_nSpanWorkLeft = 0;
};
