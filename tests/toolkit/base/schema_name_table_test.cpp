/*
 * Tests the name-to-number lookup for theme schema names: built-in names from the static tables,
 * the row count of each table, and how one table instance caches the names it could not resolve.
 */
#include "toolkit/base/schema_name_table.h"

#include "tests/toolkit/base/toolkit_test_support.h"

#include <gtest/gtest.h>

#include <string>

TEST(SchemaNameTableTest, BuiltInNames)
{
    EnsureToolkitServices();
    CQTKSchemaNameTable* table = SchemaNameTableInstance();
    struct Case
    {
        const wchar_t* name;
        int number;
    } cases[] = {
        {L"WINDOW_CAPTION", 1},           {L"BUTTON", 7},
        {L"CAPTION_ACTIVE", 1},           {L"FILLTYPE_SOLID", 0},
        {L"P_BORDERCOLOR", 38014},        {L"Globals", 1},
        {L"MENUBAND", 30},                {L"MENUBAND_SEPERATOR", 2},
        {L"WINDOW_SMALLFRAMEBOTTOMSIZINGTEMPLATE", 37},
        {L"GLYPHFONTSIZINGTYPE_DPI", 2},  {L"OFFSETTYPE_BELOWLASTBUTTON", 13},
        {L"ARROWBTN_RIGHTDISABLED", 16},  {L"MENUBAND_HOTCHECKED", 6},
        {L"P_BLENDCOLOR", 50034},         {L"P_STRING", 2011},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.number, table->Lookup(c.name)) << std::string(c.name, c.name + wcslen(c.name));
    EXPECT_EQ(-1, table->Lookup(L"window_caption"));  // keys are exact
}

TEST(SchemaNameTableTest, TablesHaveTheirRowCounts)
{
    // Counts rows up to the terminating entry, whose name is null.
    auto rows = [](const QTKSchemaNameEntry* t) {
        size_t n = 0;
        while (t[n].name)
            ++n;
        return n;
    };
    EXPECT_EQ(216u, rows(QTKSchemaTables::kClassesAndParts));
    EXPECT_EQ(59u, rows(QTKSchemaTables::kEnumValues));
    EXPECT_EQ(300u, rows(QTKSchemaTables::kStates));
    EXPECT_EQ(192u, rows(QTKSchemaTables::kProperties));
}

TEST(SchemaNameTableTest, UnknownNamesAreCachedUpToTheBound)
{
    CQTKSchemaNameTable table;
    const QTKSchemaNameEntry own[] = {{L"MYPART", 77}, {nullptr, 0}};
    // A name found in the caller's table is not cached; only the miss on NO_SUCH_NAME is.
    EXPECT_EQ(77, table.Lookup(L"MYPART", own));
    EXPECT_EQ(0u, table.GetCacheCount());
    EXPECT_EQ(-1, table.Lookup(L"NO_SUCH_NAME"));
    EXPECT_EQ(1u, table.GetCacheCount());
    // Once cached as unknown, a caller's table is not consulted again for it.
    const QTKSchemaNameEntry late[] = {{L"NO_SUCH_NAME", 5}, {nullptr, 0}};
    EXPECT_EQ(-1, table.Lookup(L"NO_SUCH_NAME", late));
    // A thousand distinct misses stop growing the cache once it reaches MaxCachedNames.
    for (int i = 0; i < 1000; ++i)
        table.Lookup((L"JUNK" + std::to_wstring(i)).c_str());
    EXPECT_EQ(CQTKSchemaNameTable::MaxCachedNames, table.GetCacheCount());
    // A null name returns -1.
    EXPECT_EQ(-1, table.Lookup(nullptr));
}
