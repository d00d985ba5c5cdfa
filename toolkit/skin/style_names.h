#pragma once
// Name lookups of the style texts: section names to composite keys, property names to ids and
// value types, enumeration value names to numbers. The four name tables are the toolkit's own
// (toolkit/base); the lookups here cache what the texts asked for.
#include <windows.h>

#include <string>
#include <unordered_map>

#include "toolkit/base/locks.h"
#include "toolkit/base/schema_name_table.h"

// Value types of style properties (the last digit of a property table entry).
enum QTKStylePropertyType
{
    QTK_STYLE_STRING = 1,
    QTK_STYLE_INT = 2,
    QTK_STYLE_BOOL = 3,
    QTK_STYLE_COLOR = 4,
    QTK_STYLE_MARGINS = 5,
    QTK_STYLE_FONT = 6,
    QTK_STYLE_INTLIST = 7,
    QTK_STYLE_ENUM = 8,
    QTK_STYLE_POSITION = 9,
};

// Property ids the framework reads by number.
enum QTKStylePropertyId
{
    QTK_PROP_CAPTIONFONT = 801,
    QTK_PROP_SMALLCAPTIONFONT = 802,
    QTK_PROP_MENUFONT = 803,
    QTK_PROP_SCROLLBARWIDTH = 1202,
    QTK_PROP_SCROLLBARHEIGHT = 1203,
    QTK_PROP_CAPTIONBARHEIGHT = 1205,
    QTK_PROP_SMCAPTIONBARHEIGHT = 1207,
    QTK_PROP_FIRSTSYSCOLOR = 1601,
    QTK_PROP_LASTSYSCOLOR = 1631,
    QTK_PROP_ALPHALEVEL = 2402,
    QTK_PROP_CAPTIONMARGINS = 3603,
    QTK_PROP_TEXTCOLOR = 3803,
    QTK_PROP_TEXTSHADOWCOLOR = 3818,
    QTK_PROP_TEXTSHADOWOFFSET = 3402,
    QTK_PROP_CONTENTALIGNMENT = 4006,
    QTK_PROP_TEXTSHADOWTYPE = 4010,
};

// Class ids of the class table that the framework uses by number.
enum QTKStyleClassId
{
    QTK_CLASS_GLOBALS = 1,
    QTK_CLASS_DOCUMENTATION = 2,
    QTK_CLASS_SYSMETRICS = 3,
    QTK_CLASS_WINDOW = 6,
};

// Process-wide cache of table lookups: texts found (with their values) and texts found nowhere.
// Keys are the exact texts, so two spellings that differ in case are cached apart.
class CQTKSchemaNameCache
{
public:
    static constexpr size_t MaxMisses = 500;

    int Lookup(const QTKSchemaNameEntry* table, const std::wstring& text);
    size_t GetHitCount();
    size_t GetMissCount();

private:
    CriticalSectionWrapper m_lock;
    std::unordered_map<std::wstring, int> m_hits;
    std::unordered_map<std::wstring, int> m_misses;
};

CQTKSchemaNameCache* SchemaNameCacheInstance();

// prefix + name looked up in table (case-insensitive); -1 when absent. prefix may be null.
int StyleNameLookup(const QTKSchemaNameEntry* table, LPCWSTR name, LPCWSTR prefix);
// first + "_" + second looked up in table; -1 when absent.
int StyleEnumLookup(const QTKSchemaNameEntry* table, LPCWSTR first, LPCWSTR second);

// Composite key of a section name such as "Window.Caption(Active)": (class + part * 64 +
// state * 4096) << 14; 0 for a name that does not resolve.
UINT SectionKey(LPCWSTR sectionName);
// Class id of a class name; 0 when unknown.
int GetClassId(LPCWSTR className);

inline UINT StylePropertyKey(int classId, int partId, int stateId, int propertyId)
{
    return (UINT)propertyId + ((UINT)classId << 14) + ((UINT)partId << 20) + ((UINT)stateId << 26);
}
