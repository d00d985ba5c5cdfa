#include "toolkit/markup/core/markup_conversion_cache.h"

#include "toolkit/markup/core/element_layout.h"
#include "toolkit/markup/core/value_objects.h"

namespace
{
template <class T>
T* Exactly(CQTKMarkupObject* value)
{
    CQTKMarkupType* type = value ? value->GetType() : nullptr;
    return type && type->IsSameClass(T::GetClassType()) ? static_cast<T*>(value) : nullptr;
}

// Booleans, numbers, enumeration values and colours have no member that automation or any
// later step writes: one object serves every element. Their logical parent is the last element
// that stored them, as for a value shared through a resource.
bool IsShareable(CQTKMarkupObject* value)
{
    return Exactly<CQTKMarkupBool>(value) || Exactly<CQTKMarkupDouble>(value) || Exactly<CQTKMarkupEnum>(value) ||
           Exactly<CQTKMarkupColor>(value);
}

// Integers and thicknesses can be written through automation: each element gets its own.
CQTKMarkupObject* CopyOf(CQTKMarkupObject* value)
{
    if (CQTKMarkupInt* number = Exactly<CQTKMarkupInt>(value))
        return new CQTKMarkupInt(number->m_nValue);
    if (CQTKMarkupThickness* t = Exactly<CQTKMarkupThickness>(value))
        return new CQTKMarkupThickness(t->m_left, t->m_top, t->m_right, t->m_bottom);
    return nullptr;
}
}  // namespace

size_t CQTKMarkupConversionCache::KeyHash::operator()(const Key& key) const
{
    size_t h = reinterpret_cast<size_t>(key.property) * 2654435761u;
    for (wchar_t c : key.text)
        h = (h ^ c) * 16777619u;
    return h;
}

CQTKMarkupConversionCache::~CQTKMarkupConversionCache()
{
    Clear();
}

CQTKMarkupObject* CQTKMarkupConversionCache::Find(CQTKMarkupDependencyProperty* property, LPCWSTR text,
                                                  int length) const
{
    if (!property || !text || length < 0 || length > MaxTextLength || m_entries.empty())
        return nullptr;
    if (m_probe.text.capacity() < static_cast<size_t>(MaxTextLength))
        m_probe.text.reserve(MaxTextLength);
    m_probe.property = property;
    m_probe.text.assign(text, static_cast<size_t>(length));
    auto found = m_entries.find(m_probe);
    if (found == m_entries.end())
        return nullptr;
    CQTKMarkupObject* kept = found->second;
    if (IsShareable(kept)) {
        kept->AddRef();
        return kept;
    }
    return CopyOf(kept);
}

void CQTKMarkupConversionCache::Add(CQTKMarkupDependencyProperty* property, LPCWSTR text, int length,
                                    CQTKMarkupObject* value)
{
    if (!property || !text || !value || length < 0 || length > MaxTextLength || m_entries.size() >= MaxEntries)
        return;
    // A value made through a context holds a reference on it; copies made here would not.
    if (value->GetMarkupContext() || (!IsShareable(value) && !Exactly<CQTKMarkupInt>(value) &&
                                      !Exactly<CQTKMarkupThickness>(value)))
        return;
    auto added = m_entries.emplace(Key{property, std::wstring(text, static_cast<size_t>(length))}, value);
    if (added.second)
        value->AddRef();
}

void CQTKMarkupConversionCache::Clear()
{
    std::unordered_map<Key, CQTKMarkupObject*, KeyHash> entries;
    entries.swap(m_entries);
    for (auto& entry : entries)
        entry.second->Release();
}
