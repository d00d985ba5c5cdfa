// Registration of every built-in markup class once per process, and their retirement when the
// toolkit stops. The table's order fixes the global property indices.
#include "toolkit/base/application.h"
#include "toolkit/markup/core/brushes.h"
#include "toolkit/markup/core/dependency_property.h"
#include "toolkit/markup/core/element_layout.h"
#include "toolkit/markup/core/keyboard_navigation.h"
#include "toolkit/markup/core/markup_builder.h"
#include "toolkit/markup/core/markup_collection.h"
#include "toolkit/markup/core/markup_extension.h"
#include "toolkit/markup/core/markup_keywords.h"
#include "toolkit/markup/core/markup_resources.h"
#include "toolkit/markup/core/markup_style.h"
#include "toolkit/markup/core/path_data.h"
#include "toolkit/markup/core/points.h"
#include "toolkit/markup/core/value_objects.h"

namespace
{
// Set when a registration pass starts and cleared by ReleaseMarkupTypes, so each start of the
// toolkit runs at most one pass, and a stop followed by a start runs a fresh one.
BOOL g_markupTypesRegistered = FALSE;

// Valid rows are 1 to 127. Row 0 is never set, and the table reaches rows 5 to 68 through
// RunClassRow.
const int kMaxClassRow = 128;
// Filled by SetMarkupClassRow from libraries above this one; a row that is still null is skipped
// when the table runs.
QTKMarkupClassFunction g_classRows[kMaxClassRow] = {};

// A row of the table whose class lives in a library above this one.
template <int Row>
void RunClassRow()
{
    // A row that no library filled does nothing. This lets the table name classes this library
    // cannot see and still keep each one's place in the order that fixes property indices.
    if (g_classRows[Row])
        g_classRows[Row]();
}

// The rows of the built-in classes' table, in its order (the number is the row): a class that
// lands later goes in at its row, not at the end, since the order fixes the property indices.
// Bases register before the classes derived from them whatever their rows.
const QTKMarkupClassFunction kRegistrationTable[] = {
    &CQTKMarkupType::RegisterTypeOnce,                     // 1
    &CQTKMarkupObject::RegisterTypeOnce,                   // 2
    &CQTKMarkupDependencyProperty::RegisterTypeOnce,       // 3
    &CQTKMarkupObjectProperty::RegisterTypeOnce,           // 4
    &RunClassRow<5>,                                       // 5 Border
    &RunClassRow<6>,                                       // 6 Viewbox
    &RunClassRow<7>,                                       // 7 Button
    &RunClassRow<8>,                                       // 8 ButtonBase
    &RunClassRow<9>,                                       // 9 Canvas
    &RunClassRow<10>,                                      // 10 CheckBox
    &RunClassRow<11>,                                      // 11 ColumnDefinition
    &RunClassRow<12>,                                      // 12 ColumnDefinitionCollection
    &RunClassRow<13>,                                      // 13 ContentControl
    &RunClassRow<14>,                                      // 14 Control
    &RunClassRow<15>,                                      // 15 DefinitionBase
    &RunClassRow<16>,                                      // 16 DockPanel
    &RunClassRow<17>,                                      // 17 DefinitionCollection
    &RunClassRow<18>,                                      // 18 Grid
    &RunClassRow<19>,                                      // 19 GridLength
    &RunClassRow<20>,                                      // 20 Image
    &RunClassRow<21>,                                      // 21 Page
    &RunClassRow<22>,                                      // 22 WindowContainer
    &RunClassRow<23>,                                      // 23 Panel
    &RunClassRow<24>,                                      // 24 RadioButton
    &RunClassRow<25>,                                      // 25 RowDefinition
    &RunClassRow<26>,                                      // 26 RowDefinitionCollection
    &RunClassRow<27>,                                      // 27 ScrollBar
    &RunClassRow<28>,                                      // 28 ScrollBarGripper
    &RunClassRow<29>,                                      // 29 ScrollViewer
    &RunClassRow<30>,                                      // 30 StackPanel
    &RunClassRow<31>,                                      // 31 TextBlock
    &RunClassRow<32>,                                      // 32 ToggleButton
    &RunClassRow<33>,                                      // 33 UniformGrid
    &RunClassRow<34>,                                      // 34 WrapPanel
    &CQTKMarkupExtension::RegisterTypeOnce,                // 35
    &CQTKMarkupQtkScript::RegisterTypeOnce,                // 36
    &RunClassRow<37>,                                      // 37 Ellipse
    &RunClassRow<38>,                                      // 38 Line
    &RunClassRow<39>,                                      // 39 Path
    &CQTKMarkupPathData::RegisterTypeOnce,                 // 40
    &CQTKMarkupPathGeometry::RegisterTypeOnce,             // 41
    &CQTKMarkupPathGeometryFigures::RegisterTypeOnce,      // 42
    &RunClassRow<43>,                                      // 43 Polygon
    &RunClassRow<44>,                                      // 44 Polyline
    &RunClassRow<45>,                                      // 45 Rectangle
    &RunClassRow<46>,                                      // 46 Shape
    &RunClassRow<47>,                                      // 47 Bold
    &RunClassRow<48>,                                      // 48 Hyperlink
    &RunClassRow<49>,                                      // 49 Inline
    &RunClassRow<50>,                                      // 50 InlineCollection
    &RunClassRow<51>,                                      // 51 InlineUIContainer
    &RunClassRow<52>,                                      // 52 Italic
    &RunClassRow<53>,                                      // 53 LineBreak
    &RunClassRow<54>,                                      // 54 Run
    &RunClassRow<55>,                                      // 55 Span
    &RunClassRow<56>,                                      // 56 TextElement
    &RunClassRow<57>,                                      // 57 Underline
    &RunClassRow<58>,                                      // 58 MatrixTransform
    &RunClassRow<59>,                                      // 59 RotateTransform
    &RunClassRow<60>,                                      // 60 ScaleTransform
    &RunClassRow<61>,                                      // 61 SkewTransform
    &RunClassRow<62>,                                      // 62 TranslateTransform
    &RunClassRow<63>,                                      // 63 RenderTransform
    &RunClassRow<64>,                                      // 64 Transform
    &RunClassRow<65>,                                      // 65 plain rotation
    &RunClassRow<66>,                                      // 66 plain scaling
    &RunClassRow<67>,                                      // 67 plain skew
    &RunClassRow<68>,                                      // 68 plain translation
    &CQTKMarkupGradientStop::RegisterTypeOnce,             // 69
    &CQTKMarkupGradientStops::RegisterTypeOnce,            // 70
    &CQTKMarkupGradientBrush::RegisterTypeOnce,            // 71
    &CQTKMarkupLinearGradientBrush::RegisterTypeOnce,      // 72
    &CQTKMarkupSolidColorBrush::RegisterTypeOnce,          // 73
    &CQTKMarkupFrameworkContentElement::RegisterTypeOnce,  // 74
    &CQTKMarkupFrameworkElement::RegisterTypeOnce,         // 75
    &CQTKMarkupKeyboardNavigation::RegisterTypeOnce,       // 76
    &CQTKMarkupCollection::RegisterTypeOnce,               // 77
    &CQTKMarkupDoubleCollection::RegisterTypeOnce,         // 78
    &CQTKMarkupResourceDictionary::RegisterTypeOnce,       // 79
    &CQTKMarkupSetter::RegisterTypeOnce,                   // 80
    &CQTKMarkupSetterCollection::RegisterTypeOnce,         // 81
    &CQTKMarkupStyle::RegisterTypeOnce,                    // 82
    &CQTKMarkupTrigger::RegisterTypeOnce,                  // 83
    &CQTKMarkupTriggerCollection::RegisterTypeOnce,        // 84
    &CQTKMarkupBrush::RegisterTypeOnce,                    // 85
    &CQTKMarkupBrushKey::RegisterTypeOnce,                 // 86
    &CQTKMarkupUIElement::RegisterTypeOnce,                // 87
    &CQTKMarkupVisual::RegisterTypeOnce,                   // 88
    &CQTKMarkupInputElement::RegisterTypeOnce,             // 89
    &CQTKMarkupInt::RegisterTypeOnce,                      // 90
    &CQTKMarkupDouble::RegisterTypeOnce,                   // 91
    &CQTKMarkupEnum::RegisterTypeOnce,                     // 92
    &CQTKMarkupBool::RegisterTypeOnce,                     // 93
    &CQTKMarkupColor::RegisterTypeOnce,                    // 94
    &CQTKMarkupString::RegisterTypeOnce,                   // 95
    &CQTKMarkupColorKey::RegisterTypeOnce,                 // 96
    &CQTKMarkupPoint::RegisterTypeOnce,                    // 97
    &CQTKMarkupPointCollection::RegisterTypeOnce,          // 98
    &CQTKMarkupThickness::RegisterTypeOnce,                // 99, after all others
};

void RegisterIfNeeded(QTKMarkupTypeGetter getter)
{
    // A null getter or a null type is passed over, and a type already marked registered is not
    // registered a second time.
    CQTKMarkupType* type = getter ? getter() : nullptr;
    if (type && !type->m_bRegistered)
        CQTKMarkupType::RegisterOnce(type);
}

// Classes used before the toolkit started are already in the tag map: finish their registration.
void RegisterKnownTypes()
{
    // Without a tag map there is no early-used class to finish, and the table alone does the
    // registering.
    CQTKMarkupType::CClassList* list = GetMarkupTagMap();
    if (!list)
        return;
    // Tagged entries come first, then untagged ones. All getters are copied out before any type is
    // registered, so the walk over the map is finished before any RegisterOnce call runs.
    std::vector<QTKMarkupTypeGetter> getters;
    for (auto& entry : list->m_tagged)
        getters.push_back(entry.second.getter);
    for (auto& entry : list->m_untagged)
        getters.push_back(entry.getter);
    for (QTKMarkupTypeGetter getter : getters)
        RegisterIfNeeded(getter);
}

// The toolkit's start and stop reach the registry through these hooks (the toolkit's base
// library cannot depend on this one).
struct HookInstaller
{
    // g_hookInstaller is built at namespace scope, so the hooks are installed during static
    // initialization with no call from the toolkit. From then on its start calls
    // RegisterMarkupTypes and its stop calls ReleaseMarkupTypes.
    HookInstaller() { SetMarkupTypesHooks(&RegisterMarkupTypes, &ReleaseMarkupTypes); }
} g_hookInstaller;
}  // namespace

void SetMarkupClassRow(int row, QTKMarkupClassFunction registerOnce)
{
    // Row 0 and rows of 128 or more are ignored without notice, and a later call for the same row
    // replaces the earlier function.
    if (row > 0 && row < kMaxClassRow)
        g_classRows[row] = registerOnce;
}

void RegisterMarkupTypes()
{
    if (g_markupTypesRegistered)
        return;
    // The flag is set before any work, so a call that reaches RegisterMarkupTypes again during the
    // pass returns at once instead of starting a second pass.
    g_markupTypesRegistered = TRUE;
    // Types already in the tag map are finished first. Then every row of the table runs in its
    // order, from row 1, the type class, to row 99, Thickness, including rows that are empty.
    RegisterKnownTypes();
    for (QTKMarkupClassFunction registerOnce : kRegistrationTable)
        registerOnce();
}

void ReleaseMarkupTypes()
{
    // Only a registered set has its tag map cleared. The flag is dropped first, so the next
    // RegisterMarkupTypes runs a full pass again.
    if (g_markupTypesRegistered) {
        g_markupTypesRegistered = FALSE;
        ClearMarkupTagMap();
    }
    // Keywords are released on every call, whether or not types were registered.
    ReleaseMarkupKeywords();
}

void ClearMarkupTagMap()
{
    CQTKMarkupType::CClassList* list = GetMarkupTagMap();
    if (!list)
        return;
    // Untagged entries are released before tagged ones, the reverse of RegisterKnownTypes' order.
    // The getters are copied first, so no release runs while the lists are being walked.
    std::vector<QTKMarkupTypeGetter> getters;
    for (auto& entry : list->m_untagged)
        getters.push_back(entry.getter);
    for (auto& entry : list->m_tagged)
        getters.push_back(entry.second.getter);
    for (QTKMarkupTypeGetter getter : getters) {
        CQTKMarkupType* type = getter();
        // Only registered types are released, and each at most once per call: the flag is cleared
        // before m_pfnRelease runs, so a type reached a second time through the lists is skipped.
        if (type && type->m_bRegistered) {
            type->m_bRegistered = FALSE;
            type->m_pfnRelease();
        }
    }
    // Emptying both lists means a later RegisterKnownTypes finds only the classes that entered the
    // map again after this call.
    list->m_tagged.clear();
    list->m_untagged.clear();
}
