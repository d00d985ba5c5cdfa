/*
 * Holds items of one element type, each with one reference the collection releases when the item
 * is removed or the collection is destroyed; when m_bOwnsItems is set it also sets and clears each
 * item's logical parent. Subclasses hear of changes through OnItemAdded and OnChanged.
 * CanAttachMarkupChild keeps trees within QTKMarkupMaxTreeDepth levels, where collections add no
 * level and every other object adds one.
 */
#include "toolkit/markup/core/markup_collection.h"

#include "toolkit/markup/core/markup_errors.h"

IMPLEMENT_MARKUP_CLASS(CQTKMarkupCollection, CQTKMarkupObject, nullptr)

CQTKMarkupCollection::CQTKMarkupCollection(CQTKMarkupType* elementType)
{
    SetElementType(elementType);
}

CQTKMarkupCollection::~CQTKMarkupCollection()
{
    ReleaseItems();
    SetElementType(nullptr);
}

// The new type is referenced before the old one is released, so passing the current type again
// cannot drop its last reference.
void CQTKMarkupCollection::SetElementType(CQTKMarkupType* elementType)
{
    if (elementType)
        elementType->AddRef();
    if (m_pElementType)
        m_pElementType->Release();
    m_pElementType = elementType;
}

CQTKMarkupObject* CQTKMarkupCollection::GetLogicalChild(int index)
{
    if (index < 0 || index >= GetCount())
        AfxThrowInvalidArgException();
    return m_arrItems[static_cast<size_t>(index)];
}

CQTKMarkupObject* CQTKMarkupCollection::GetItem(int index) const
{
    return index >= 0 && index < GetCount() ? m_arrItems[static_cast<size_t>(index)] : nullptr;
}

void CQTKMarkupCollection::SetContentObject(CQTKMarkupBuilder*, CQTKMarkupObject* content)
{
    // The content must have the element type; anything else, including null, becomes a builder
    // exception.
    if (content && m_pElementType && content->HasType(m_pElementType)) {
        content->AddRef();   // the collection's; the builder keeps its own
        AddItem(content);
        return;
    }
    auto className = [](CQTKMarkupType* type) { return type ? type->m_lpszClassName : L""; };
    ThrowMarkupBuilderException(
        FormatMarkupMessage3(L"'%ls' object cannot be added to '%ls'. Object cannot be converted to type '%ls'",
                             className(content ? content->GetType() : nullptr), className(GetType()),
                             className(m_pElementType)));
}

void CQTKMarkupCollection::OnItemAdded(CQTKMarkupObject*, int)
{
}

void CQTKMarkupCollection::OnChanged()
{
}

BOOL CQTKMarkupCollection::InsertItem(int index, CQTKMarkupObject* item)
{
    // A rejected item takes no reference. An out-of-range index appends: with 3 items, index 7 or
    // -1 inserts at 3.
    if (!item || !m_pElementType || !item->HasType(m_pElementType))
        return FALSE;
    if (index < 0 || index > GetCount())
        index = GetCount();
    if (m_bOwnsItems)
        item->SetLogicalParent(this);
    m_arrItems.insert(m_arrItems.begin() + index, item);
    OnItemAdded(item, index);
    OnChanged();
    return TRUE;
}

void CQTKMarkupCollection::RemoveItem(int index)
{
    // An index past the end is ignored, while a negative one throws.
    if (index >= GetCount())
        return;
    if (index < 0)
        AfxThrowInvalidArgException();
    CQTKMarkupObject* item = m_arrItems[static_cast<size_t>(index)];
    m_arrItems.erase(m_arrItems.begin() + index);
    if (m_bOwnsItems)
        item->SetLogicalParent(nullptr);
    item->Release();
    OnChanged();
}

void CQTKMarkupCollection::RemoveAllItems()
{
    ReleaseItems();
    OnChanged();
}

void CQTKMarkupCollection::ReleaseItems()
{
    std::vector<CQTKMarkupObject*> items;
    // The vector is emptied before any release, so the collection already looks empty while items
    // are detached and released.
    items.swap(m_arrItems);
    for (CQTKMarkupObject* item : items) {
        if (m_bOwnsItems)
            item->SetLogicalParent(nullptr);
        item->Release();
    }
}

// ---------------------------------------------------------------------------------------------
// The depth rule of automation

namespace
{
int LevelOf(CQTKMarkupObject* object)
{
    // An item inside a collection sits at the same level as the collection.
    return object->HasType(CQTKMarkupCollection::GetClassType()) ? 0 : 1;
}

// The levels of the subtree under object, walked no deeper than room levels: a deeper subtree
// answers room + 1. frames bounds the recursion also for chains of collections.
int SubtreeLevels(CQTKMarkupObject* object, int room, int frames)
{
    const int own = LevelOf(object);
    // Once the answer would exceed room, the walk stops there; for example room 0 with a
    // non-collection object answers 1.
    if (own > room || frames <= 0)
        return room + 1;
    int deepest = 0;
    const int count = object->GetLogicalChildrenCount();
    // Children stop being walked as soon as one subtree already overflows the room.
    for (int i = 0; i < count && own + deepest <= room; ++i) {
        CQTKMarkupObject* child = object->GetLogicalChild(i);
        if (!child)
            continue;
        const int levels = SubtreeLevels(child, room - own, frames - 1);
        if (levels > deepest)
            deepest = levels;
    }
    return own + deepest;
}
}  // namespace

BOOL CanAttachMarkupChild(CQTKMarkupObject* container, CQTKMarkupObject* item)
{
    // An item that already has a logical parent is refused.
    if (!container || !item || item->GetLogicalParent())
        return FALSE;
    const int frames = 2 * QTKMarkupMaxTreeDepth + 2;
    int levels = 0;
    int steps = 0;
    for (CQTKMarkupObject* o = container; o; o = o->GetLogicalParent()) {
        // Meeting item above container would make a cycle; the step count also ends a parent chain
        // that loops.
        if (o == item || ++steps > frames)
            return FALSE;
        levels += LevelOf(o);
    }
    if (levels >= QTKMarkupMaxTreeDepth)
        return FALSE;
    // For example, with container chain levels of 3, item's subtree may take at most
    // QTKMarkupMaxTreeDepth - 3 levels.
    const int room = QTKMarkupMaxTreeDepth - levels;
    return SubtreeLevels(item, room, frames) <= room;
}
