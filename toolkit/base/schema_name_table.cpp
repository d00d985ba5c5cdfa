/*
 * Builds one name-to-number map from the four built-in schema tables and answers lookups from it.
 * Find reads only that map. Lookup takes the lock and also searches a caller table and remembers
 * names it could not resolve. The instance is shared through QTKSingletonInstance.
 */
#include "toolkit/base/schema_name_table.h"

#include "toolkit/base/singletons.h"

CQTKSchemaNameTable::CQTKSchemaNameTable()
{
    const QTKSchemaNameEntry* tables[] = {QTKSchemaTables::kClassesAndParts, QTKSchemaTables::kEnumValues,
                                          QTKSchemaTables::kStates, QTKSchemaTables::kProperties};
    for (const QTKSchemaNameEntry* table : tables)
        for (const QTKSchemaNameEntry* e = table; e->name; ++e)
            m_names[e->name] = e->number;  // a later row with the same name wins
}

CQTKSchemaNameTable::~CQTKSchemaNameTable()
{
}

// Takes no lock: m_names is only written in the constructor.
bool CQTKSchemaNameTable::Find(const wchar_t* name, int* number) const
{
    if (!name)
        return false;
    auto it = m_names.find(name);
    if (it == m_names.end())
        return false;
    if (number)
        *number = it->second;
    return true;
}

int CQTKSchemaNameTable::Lookup(const wchar_t* name, const QTKSchemaNameEntry* callerTable)
{
    if (!name)
        return -1;
    CriticalSectionScope scope(m_lock);
    std::wstring key = name;
    auto cached = m_cache.find(key);
    if (cached != m_cache.end())
        return cached->second;
    // A built-in hit is returned without entering the cache, so the cache holds only misses, each
    // with -1.
    auto it = m_names.find(key);
    if (it != m_names.end())
        return it->second;
    // A caller-table hit is returned without being cached.
    for (const QTKSchemaNameEntry* e = callerTable; e && e->name; ++e)
        if (key == e->name)
            return e->number;
    // Style texts are outside input: the cache of unknown names is bounded.
    if (m_cache.size() < MaxCachedNames)
        m_cache.emplace(std::move(key), -1);
    return -1;
}

CQTKSchemaNameTable* SchemaNameTableInstance()
{
    return QTKSingletonInstance<CQTKSchemaNameTable>();
}
