/*
 * Caches conversions of attribute text per property for one build, keyed on the property pointer
 * and a view of a text copy kept in a deque. Add decides once whether a value is shared or copied.
 * Find then either adds a reference to the shared object or builds a fresh int or thickness from
 * the kept one. Each kept value carries one cache reference, which Clear and the destructor give
 * back.
 */
#include "toolkit/markup/core/markup_conversion_cache.h"

#include "toolkit/markup/core/element_layout.h"
#include "toolkit/markup/core/value_objects.h"

namespace
{
template <class T>
T* Exactly(CQTKMarkupObject* value)
{
    CQTKMarkupType* type = value ? value->GetType() : nullptr;
    // Only an exact class match through IsSameClass counts, and a null value gives null.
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

}  // namespace

size_t CQTKMarkupConversionCache::KeyHash::operator()(const Key& key) const
{
    // The pointer is mixed in first, then each character is XORed in and multiplied, with size_t
    // arithmetic wrapping. An empty text hashes from the pointer alone.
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
    // Over-long texts and an empty cache give null before any hashing.
    if (!property || !text || length < 0 || length > MaxTextLength || m_entries.empty())
        return nullptr;
    auto found = m_entries.find(Key{property, std::wstring_view(text, static_cast<size_t>(length))});
    if (found == m_entries.end())
        return nullptr;
    CQTKMarkupObject* kept = found->second.value;
    switch (found->second.kind) {
    case Kind::CopyInt:
        // The copy is built from the kept value's fields, so changing one element's int or
        // thickness leaves the kept value and every other element untouched.
        return new CQTKMarkupInt(static_cast<CQTKMarkupInt*>(kept)->m_nValue);
    case Kind::CopyThickness: {
        const CQTKMarkupThickness* t = static_cast<CQTKMarkupThickness*>(kept);
        return new CQTKMarkupThickness(t->m_left, t->m_top, t->m_right, t->m_bottom);
    }
    case Kind::Shared:
        break;
    }
    kept->AddRef();
    return kept;
}

void CQTKMarkupConversionCache::Add(CQTKMarkupDependencyProperty* property, LPCWSTR text, int length,
                                    CQTKMarkupObject* value)
{
    if (!property || !text || !value || length < 0 || length > MaxTextLength || m_entries.size() >= MaxEntries)
        return;
    // A value made through a context holds a reference on it; copies made here would not.
    if (value->GetMarkupContext())
        return;
    Kind kind = Kind::Shared;
    if (Exactly<CQTKMarkupInt>(value))
        kind = Kind::CopyInt;
    else if (Exactly<CQTKMarkupThickness>(value))
        kind = Kind::CopyThickness;
    else if (!IsShareable(value))
        return;
    const std::wstring_view probe(text, static_cast<size_t>(length));
    // The first conversion of a text stays; a repeated Add changes nothing and takes no reference.
    if (m_entries.find(Key{property, probe}) != m_entries.end())
        return;
    // The text is copied first because the key's view must point at storage that outlives the
    // caller's buffer.
    m_texts.emplace_back(probe);
    try {
        m_entries.emplace(Key{property, std::wstring_view(m_texts.back())}, Entry{value, kind});
    } catch (...) {
        // If the insert throws, the copy just added is dropped, so m_texts holds no text without a
        // key.
        m_texts.pop_back();
        throw;
    }
    // The reference is taken only once the entry is in the map.
    value->AddRef();
}

void CQTKMarkupConversionCache::Clear()
{
    std::unordered_map<Key, Entry, KeyHash> entries;
    // The map is swapped out first, so a Release that reaches back into this cache finds it empty.
    // The texts go last because the keys still view them.
    entries.swap(m_entries);
    for (auto& entry : entries)
        entry.second.value->Release();
    entries.clear();
    m_texts.clear();
}
