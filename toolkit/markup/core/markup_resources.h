// Framework content elements (input elements without a visual, drawn through their host
// framework element) and resource dictionaries with the resource lookup up the logical tree.
#pragma once

#include <unordered_map>

#include "toolkit/markup/core/element_layout.h"

class CQTKMarkupFrameworkContentElement : public CQTKMarkupInputElement
{
    DECLARE_MARKUP_CLASS(CQTKMarkupFrameworkContentElement)
public:
    CQTKMarkupFrameworkContentElement() = default;
    static void RegisterProperties();

    void OnPropertyValueChanged(CQTKMarkupDependencyProperty* property, CQTKMarkupObject* oldValue,
                                CQTKMarkupObject* newValue) override;

    CQTKMarkupObject* GetTag();
    // The caller's reference passes to the element.
    void SetTag(CQTKMarkupObject* tag);
    // The nearest logical ancestor that is a framework element, or null.
    CQTKMarkupFrameworkElement* GetHostElement();
    // The host's bounds in its own coordinates; empty without a host.
    RECT GetHostBounds();
    // The host's rectangle to repaint; empty without a host.
    RECT GetHostUpdateRect();
};

class CQTKMarkupResourceDictionary : public CQTKMarkupObject
{
    DECLARE_MARKUP_CLASS(CQTKMarkupResourceDictionary)
public:
    CQTKMarkupResourceDictionary();
    ~CQTKMarkupResourceDictionary() override;

    // A child with a Key, or a style without one (keyed by its TargetType).
    void SetContentObject(CQTKMarkupBuilder* builder, CQTKMarkupObject* content) override;

    // Whether key is present, and its value (no reference added).
    BOOL Lookup(CQTKMarkupObject* key, CQTKMarkupObject** value) const;
    // Adds the pair with a reference to each; FALSE (nothing kept) when the key is present.
    BOOL Add(CQTKMarkupObject* key, CQTKMarkupObject* value);
    int GetCount() const { return static_cast<int>(m_map.size()); }

private:
    // Keys hash with their GetHashCode and match with the stored key's IsEqual.
    struct KeyHash
    {
        size_t operator()(CQTKMarkupObject* key) const { return static_cast<size_t>(key->GetHashCode()); }
    };
    struct KeyEqual
    {
        bool operator()(CQTKMarkupObject* stored, CQTKMarkupObject* searched) const
        {
            return stored == searched || stored->IsEqual(searched);
        }
    };
    std::unordered_map<CQTKMarkupObject*, CQTKMarkupObject*, KeyHash, KeyEqual> m_map;
};
