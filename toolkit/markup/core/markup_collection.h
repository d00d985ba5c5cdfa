// An ordered list of markup objects of one element type; the collection holds a reference to
// each item and, when it owns them, is their logical parent.
#pragma once

#include <vector>

#include "toolkit/markup/core/markup_object.h"
#include "toolkit/markup/core/markup_xml_document.h"

class CQTKMarkupCollection : public CQTKMarkupObject
{
    DECLARE_MARKUP_CLASS(CQTKMarkupCollection)
public:
    CQTKMarkupCollection() = default;
    // A collection of items of elementType (null accepts nothing).
    explicit CQTKMarkupCollection(CQTKMarkupType* elementType);
    ~CQTKMarkupCollection() override;

    int GetLogicalChildrenCount() override { return GetCount(); }
    // Throws the class library's invalid-argument exception outside 0 .. count - 1.
    CQTKMarkupObject* GetLogicalChild(int index) override;
    void SetContentObject(CQTKMarkupBuilder* builder, CQTKMarkupObject* content) override;
    BOOL HasContentObject() override { return GetCount() > 0; }
    virtual void OnItemAdded(CQTKMarkupObject* item, int index);
    virtual void OnChanged();

    int GetCount() const { return static_cast<int>(m_arrItems.size()); }
    // Null outside 0 .. count - 1.
    CQTKMarkupObject* GetItem(int index) const;
    // Appends item when it is of the element type; the caller's reference passes to the
    // collection. A refused item is left untouched (FALSE).
    BOOL AddItem(CQTKMarkupObject* item) { return InsertItem(GetCount(), item); }
    // As AddItem at index; a negative index or one past the count appends.
    BOOL InsertItem(int index, CQTKMarkupObject* item);
    // Nothing at or above the count; a negative index throws the invalid-argument exception.
    void RemoveItem(int index);
    void RemoveAllItems();
    void SetElementType(CQTKMarkupType* elementType);
    CQTKMarkupType* GetElementType() const { return m_pElementType; }

    std::vector<CQTKMarkupObject*> m_arrItems;
    CQTKMarkupType* m_pElementType = nullptr;   // one reference
    BOOL m_bOwnsItems = TRUE;

private:
    void ReleaseItems();
};

// The most levels a tree may reach through automation: the objects on a path from the root
// down, collections not counted (they are parts of their owners). A built tree has no more than
// the reader's nesting, and the recursive walks (layout, drawing, hit tests, inheritance,
// destruction) are safe to that depth; automation must not make a tree deeper than the builder
// could.
const int QTKMarkupMaxTreeDepth = QTKXmlMaxNestingDepth;

// Whether automation may attach item below container (an object, or a collection of it) without
// breaking the tree: item must not be in a tree already (it is taken out of it first, so each
// object has one parent and the parent chain shows its true depth), must not be container or one
// of its ancestors, and the tree must stay within QTKMarkupMaxTreeDepth levels.
BOOL CanAttachMarkupChild(CQTKMarkupObject* container, CQTKMarkupObject* item);
