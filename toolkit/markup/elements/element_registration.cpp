// The element classes take their rows of the markup class table when the program starts, so
// that every program linking this library registers them in table order.
#include "toolkit/markup/core/markup_object.h"
#include "toolkit/markup/elements/border.h"
#include "toolkit/markup/elements/grid.h"
#include "toolkit/markup/elements/layout_panels.h"
#include "toolkit/markup/elements/panel.h"
#include "toolkit/markup/elements/viewbox.h"

namespace
{
// Its only purpose is its constructor. The single namespace-scope instance g_rowInstaller runs
// that constructor when this translation unit is initialised at program start.
struct RowInstaller
{
    RowInstaller()
    {
        // Each call binds one row number of the markup class table to a class's RegisterTypeOnce
        // function. The row numbers skip values. This file sets only the rows named here and
        // leaves every other row untouched. A class moved to another row must be moved here with
        // the number it is expected at.
        SetMarkupClassRow(5, &CQTKMarkupBorder::RegisterTypeOnce);
        SetMarkupClassRow(6, &CQTKMarkupViewbox::RegisterTypeOnce);
        SetMarkupClassRow(9, &CQTKMarkupCanvas::RegisterTypeOnce);
        SetMarkupClassRow(11, &CQTKMarkupColumnDefinition::RegisterTypeOnce);
        SetMarkupClassRow(12, &CQTKMarkupColumnDefinitionCollection::RegisterTypeOnce);
        SetMarkupClassRow(15, &CQTKMarkupDefinitionBase::RegisterTypeOnce);
        SetMarkupClassRow(16, &CQTKMarkupDockPanel::RegisterTypeOnce);
        SetMarkupClassRow(17, &CQTKMarkupDefinitionCollection::RegisterTypeOnce);
        SetMarkupClassRow(18, &CQTKMarkupGrid::RegisterTypeOnce);
        SetMarkupClassRow(19, &CQTKMarkupGridLength::RegisterTypeOnce);
        SetMarkupClassRow(23, &CQTKMarkupPanel::RegisterTypeOnce);
        SetMarkupClassRow(25, &CQTKMarkupRowDefinition::RegisterTypeOnce);
        SetMarkupClassRow(26, &CQTKMarkupRowDefinitionCollection::RegisterTypeOnce);
        SetMarkupClassRow(30, &CQTKMarkupStackPanel::RegisterTypeOnce);
        SetMarkupClassRow(33, &CQTKMarkupUniformGrid::RegisterTypeOnce);
        SetMarkupClassRow(34, &CQTKMarkupWrapPanel::RegisterTypeOnce);
    }
} g_rowInstaller;
}  // namespace
