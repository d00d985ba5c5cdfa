#pragma once
#include <windows.h>

#include <string>
#include <unordered_map>

#include "toolkit/base/locks.h"

struct QTKSchemaNameEntry
{
    const wchar_t* name;  // null ends a table
    int number;
};

namespace QTKSchemaTables
{
extern const QTKSchemaNameEntry kClassesAndParts[];
extern const QTKSchemaNameEntry kEnumValues[];
extern const QTKSchemaNameEntry kStates[];
extern const QTKSchemaNameEntry kProperties[];
} // namespace QTKSchemaTables

// Maps the names of style descriptions to numbers: the four built-in tables, plus a cache of
// the lookups the schema made (names found nowhere are cached as -1, up to a bound).
class CQTKSchemaNameTable
{
public:
    static constexpr size_t MaxCachedNames = 500;

    CQTKSchemaNameTable();
    ~CQTKSchemaNameTable();

    // Number of name, or -1. callerTable (may be null) is searched after the built-in names.
    int Lookup(const wchar_t* name, const QTKSchemaNameEntry* callerTable = nullptr);
    // The built-in number of name without touching the cache; false when absent.
    bool Find(const wchar_t* name, int* number) const;

    size_t GetNameCount() const { return m_names.size(); }
    size_t GetCacheCount() const { return m_cache.size(); }

private:
    std::unordered_map<std::wstring, int> m_names;
    std::unordered_map<std::wstring, int> m_cache;
    CriticalSectionWrapper m_lock;
};

CQTKSchemaNameTable* SchemaNameTableInstance();
