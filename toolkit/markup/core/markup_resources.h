// Framework content elements (input elements without a visual, drawn through their host
// framework element) and resource dictionaries with the resource lookup up the logical tree.
#pragma once

#include <unordered_map>
#include <vector>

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

// Changes that can alter what a resource lookup finds (a dictionary filled or emptied, an
// element's resources replaced, a style with resources given or taken, a property element's
// value made) are counted here: a build that remembers where a key was found looks again once
// the count has moved.
LONG GetMarkupResourceGeneration();
void NoteMarkupResourcesChanged();
// Whether FindResource on object can find anything in the object itself: a dictionary, a style or
// an input element (their resources and style).
BOOL CanHoldMarkupResources(CQTKMarkupObject* object);

// The answers of FindResource from one element up, kept while that element's children are
// styled one after another: each asks for the style keyed by its type, and all of them would walk
// the same ancestors to the same answer. An answer counts while the resource generation is the
// one it was found in. Keys are matched by identity (the type objects).
class CQTKMarkupResourceMemo
{
public:
    explicit CQTKMarkupResourceMemo(CQTKMarkupObject* from) : m_pFrom(from) {}
    CQTKMarkupObject* GetFrom() const { return m_pFrom; }
    // from->FindResource(key), from the memo when it holds a current answer.
    CQTKMarkupObject* Find(CQTKMarkupObject* key);

private:
    struct Answer
    {
        CQTKMarkupObject* key;
        CQTKMarkupObject* value;   // no reference: from's resources hold it
        LONG generation;
    };
    CQTKMarkupObject* m_pFrom;
    std::vector<Answer> m_answers;
};

// The memo for the parent of the elements being styled now on this thread (null for none), and
// the way to set it; Set returns the previous one.
CQTKMarkupResourceMemo* GetParentResourceMemo();
CQTKMarkupResourceMemo* SetParentResourceMemo(CQTKMarkupResourceMemo* memo);
// element->FindResource(key), taking the answer from element's parent up from memo when memo is
// for that parent.
CQTKMarkupObject* FindResourceThrough(CQTKMarkupObject* element, CQTKMarkupObject* key, CQTKMarkupResourceMemo* memo);
