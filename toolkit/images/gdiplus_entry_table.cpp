/*
 * Builds and hands out the process-wide table of GDI+ flat-API pointers. The table is reset, then
 * bound from the application object's GDI+ module or, failing that, from a system-directory load.
 * GdiPlus() returns it only when every entry bound.
 */
#include "toolkit/images/gdiplus_entry_table.h"

#include "toolkit/base/application.h"
#include "toolkit/base/singletons.h"
#include "toolkit/base/system_loader.h"

void InitGdiPlusEntryTable(CQTKGdiPlusEntryTable* table)
{
    if (!table)
        return;
    *table = CQTKGdiPlusEntryTable();
    CQTKApplication* app = ApplicationInstanceUnchecked();
    HMODULE module = app ? app->GetGdiplusModule() : nullptr;
    if (!module)
        module = QTKLoadSystemLibrary(L"gdiplus.dll");
    if (!module)
        return;
    table->m_hModule = module;
    bool all = true;
// The bind call comes before &&, so every entry is still tried after a failure, and one miss
// leaves the table unbound.
#define QTK_GDIPLUS_BIND(name) all = QTKBindProc(module, #name, table->name) && all;
    QTK_GDIPLUS_ENTRIES(QTK_GDIPLUS_BIND)
#undef QTK_GDIPLUS_BIND
    table->m_bBound = all ? TRUE : FALSE;
}

namespace
{
struct GdiPlusEntryTableHolder
{
    GdiPlusEntryTableHolder() { InitGdiPlusEntryTable(&table); }
    CQTKGdiPlusEntryTable table;
};
} // namespace

CQTKGdiPlusEntryTable* GdiPlusEntryTableInstance()
{
    return &QTKSingletonInstance<GdiPlusEntryTableHolder>()->table;
}

CQTKGdiPlusEntryTable* GdiPlus()
{
    CQTKGdiPlusEntryTable* table = GdiPlusEntryTableInstance();
    return table && table->m_bBound ? table : nullptr;
}
