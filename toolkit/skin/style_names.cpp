/*
 * Turns style names into numbers through a single shared cache and packs section names into keys.
 * Each lookup scans a name table case-insensitively under one critical section, remembering hits
 * and a bounded number of misses. SectionKey splits a name such as "Class.Part(State)", looks up
 * each piece and combines the ids.
 */
#include "toolkit/skin/style_names.h"

#include "toolkit/base/singletons.h"

int CQTKSchemaNameCache::Lookup(const QTKSchemaNameEntry* table, const std::wstring& text)
{
    CriticalSectionScope scope(m_lock);
    // A remembered miss returns -1 at once, without scanning the table again.
    if (m_misses.count(text))
        return -1;
    auto hit = m_hits.find(text);
    if (hit != m_hits.end())
        return hit->second;
    // The table ends at its first entry with a null name; a null table finds nothing and gives -1.
    for (const QTKSchemaNameEntry* e = table; e && e->name; ++e)
    {
        if (::lstrcmpiW(e->name, text.c_str()) == 0)
        {
            m_hits.emplace(text, e->number);
            return e->number;
        }
    }
    // Style texts are outside input: unknown names are remembered only up to a bound.
    if (m_misses.size() < MaxMisses)
        m_misses.emplace(text, -1);
    return -1;
}

size_t CQTKSchemaNameCache::GetHitCount()
{
    CriticalSectionScope scope(m_lock);
    return m_hits.size();
}

size_t CQTKSchemaNameCache::GetMissCount()
{
    CriticalSectionScope scope(m_lock);
    return m_misses.size();
}

CQTKSchemaNameCache* SchemaNameCacheInstance()
{
    return QTKSingletonInstance<CQTKSchemaNameCache>();
}

int StyleNameLookup(const QTKSchemaNameEntry* table, LPCWSTR name, LPCWSTR prefix)
{
    std::wstring text = prefix ? prefix : L"";
    text += name ? name : L"";
    return SchemaNameCacheInstance()->Lookup(table, text);
}

int StyleEnumLookup(const QTKSchemaNameEntry* table, LPCWSTR first, LPCWSTR second)
{
    std::wstring text = first ? first : L"";
    // For example, "Button" and "Pressed" give the text "Button_Pressed".
    text += L'_';
    text += second ? second : L"";
    return SchemaNameCacheInstance()->Lookup(table, text);
}

UINT SectionKey(LPCWSTR sectionName)
{
    if (!sectionName)
        return 0;
    std::wstring name;
    for (const wchar_t* p = sectionName; *p; ++p)
    {
        // A colon anywhere gives key 0. Spaces are dropped, so "Button . Push" is read as
        // "Button.Push".
        if (*p == L':')
            return 0;
        if (*p != L' ')
            name += *p;
    }
    std::wstring rest = name, state;
    size_t paren = name.find(L'(');
    if (paren != std::wstring::npos)
    {
        rest = name.substr(0, paren);
        // Up to the last character, which is taken to be the closing parenthesis.
        size_t stateLength = name.size() - paren - 1;
        // For example, in "Button(Hot)" the parenthesis is at 6 and the size is 11, so stateLength
        // is 4 and the state is "Hot".
        state = stateLength > 0 ? name.substr(paren + 1, stateLength - 1) : std::wstring();
    }
    std::wstring className = rest, partName;
    size_t dot = rest.find(L'.');
    if (dot != std::wstring::npos)
    {
        className = rest.substr(0, dot);
        partName = rest.substr(dot + 1);
    }
    int partId = 0, stateId = 0;
    if (!partName.empty())
    {
        partId = StyleEnumLookup(QTKSchemaTables::kClassesAndParts, className.c_str(), partName.c_str());
        if (partId <= 0)
            return 0;
    }
    if (paren != std::wstring::npos)
    {
        const std::wstring& owner = partName.empty() ? className : partName;
        // The state is looked up under the part name when there is one, else under the class name.
        stateId = StyleEnumLookup(QTKSchemaTables::kStates, owner.c_str(), state.c_str());
        if (stateId <= 0)
            return 0;
    }
    int classId = StyleNameLookup(QTKSchemaTables::kClassesAndParts, className.c_str(), nullptr);
    if (classId <= 0)
        return 0;
    // For example, class 3, part 2 and state 1 give 3+128+4096 = 4227, shifted left by 14 to
    // 69255168.
    return ((UINT)classId + (UINT)partId * 64 + (UINT)stateId * 4096) << 14;
}

int GetClassId(LPCWSTR className)
{
    int id = StyleNameLookup(QTKSchemaTables::kClassesAndParts, className, nullptr);
    // A miss (-1) is returned as 0.
    return id < 0 ? 0 : id;
}
