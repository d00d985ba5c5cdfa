// What one build has already converted: attribute texts repeat (the same margin, alignment or
// colour on element after element), and each conversion matches keywords, parses numbers and
// allocates. The builder asks here first and keeps what a conversion gave.
#pragma once

#include <windows.h>

#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

class CQTKMarkupObject;
class CQTKMarkupDependencyProperty;

class CQTKMarkupConversionCache
{
public:
    // Texts longer than this are converted each time: they rarely repeat and would only grow
    // the cache.
    static const int MaxTextLength = 64;
    // A document of endlessly different texts stops adding here instead of growing the cache
    // with the document.
    static const size_t MaxEntries = 2048;

    CQTKMarkupConversionCache() = default;
    ~CQTKMarkupConversionCache();
    CQTKMarkupConversionCache(const CQTKMarkupConversionCache&) = delete;
    CQTKMarkupConversionCache& operator=(const CQTKMarkupConversionCache&) = delete;

    // A value for property equal to what converting text gave before, with one reference for the
    // caller, or null when text was not converted for property in this build. Values no one can
    // change once made are handed out shared; the others as a new copy each time, so that
    // changing one element's value through automation never reaches another element's.
    CQTKMarkupObject* Find(CQTKMarkupDependencyProperty* property, LPCWSTR text, int length) const;
    // Remembers value (the caller keeps its reference) as the conversion of text for property,
    // when it is of a kind the cache can hand out again; other kinds are not kept.
    void Add(CQTKMarkupDependencyProperty* property, LPCWSTR text, int length, CQTKMarkupObject* value);
    // Lets go of every kept value.
    void Clear();

    size_t GetCount() const { return m_entries.size(); }

private:
    // How a kept value is handed out, decided once when it is kept: a look-up then needs no
    // type test.
    enum class Kind
    {
        Shared,
        CopyInt,
        CopyThickness
    };
    // The text is a view of the cache's own copy (m_texts), so that a look-up can probe with the
    // caller's text as it stands, without copying it.
    struct Key
    {
        CQTKMarkupDependencyProperty* property;
        std::wstring_view text;
        bool operator==(const Key& other) const { return property == other.property && text == other.text; }
    };
    struct KeyHash
    {
        size_t operator()(const Key& key) const;
    };
    struct Entry
    {
        CQTKMarkupObject* value;   // one reference
        Kind kind;
    };
    std::unordered_map<Key, Entry, KeyHash> m_entries;
    std::deque<std::wstring> m_texts;   // never moved once added: the keys point into them
};
