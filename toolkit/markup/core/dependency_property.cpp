/*
 * Registers dependency properties and stores their values on objects. Registration gives each
 * non-event property the next number from a process-wide counter, which serves as its slot index.
 * It also files the property in a lazily built name map keyed by name and owner type; the map
 * holds one reference for each entry and one for each owner type. Each property owns its metadata,
 * and the metadata owns its default value. CQTKMarkupProperties is one object's value store: a
 * slot array sorted by property index that stays inline until it fills, holding one reference per
 * value and making its owner each value's logical parent.
 */
#include "toolkit/markup/core/dependency_property.h"

#include <cstring>
#include <cwchar>

#include "toolkit/base/singletons.h"
#include "toolkit/markup/core/markup_blocks.h"

IMPLEMENT_MARKUP_CLASS(CQTKMarkupDependencyProperty, CQTKMarkupObject, nullptr)

int CQTKMarkupDependencyProperty::s_nPropertyCount = 0;

// ---------------------------------------------------------------------------------------------
// Metadata

CQTKMarkupPropertyMetadata::CQTKMarkupPropertyMetadata(CQTKMarkupObject* defaultValue, DWORD flags)
    : m_pDefaultValue(defaultValue), m_pfnConverter(nullptr), m_pfnChanged(nullptr), m_dwFlags(flags)
{
}

CQTKMarkupPropertyMetadata::CQTKMarkupPropertyMetadata(CQTKMarkupObject* defaultValue,
                                                       QTKMarkupStringConverter converter, DWORD flags)
    : m_pDefaultValue(defaultValue), m_pfnConverter(converter), m_pfnChanged(nullptr), m_dwFlags(flags)
{
}

CQTKMarkupPropertyMetadata::CQTKMarkupPropertyMetadata(CQTKMarkupObject* defaultValue,
                                                       QTKMarkupStringConverter converter,
                                                       QTKMarkupPropertyChanged changed, DWORD flags)
    : m_pDefaultValue(defaultValue), m_pfnConverter(converter), m_pfnChanged(changed), m_dwFlags(flags)
{
}

CQTKMarkupPropertyMetadata::CQTKMarkupPropertyMetadata(CQTKMarkupObject* defaultValue,
                                                       QTKMarkupPropertyChanged changed, DWORD flags)
    : m_pDefaultValue(defaultValue), m_pfnConverter(nullptr), m_pfnChanged(changed), m_dwFlags(flags)
{
}

// The metadata holds the reference to the default value that its creator passed in, and gives it
// up here.
CQTKMarkupPropertyMetadata::~CQTKMarkupPropertyMetadata()
{
    if (m_pDefaultValue)
        m_pDefaultValue->Release();
}

// ---------------------------------------------------------------------------------------------
// Properties

CQTKMarkupDependencyProperty::CQTKMarkupDependencyProperty()
{
    // -1 means no index; it stays for properties where IsEvent is true, since only the others draw
    // from the counter.
    m_nIndex = -1;
}

CQTKMarkupDependencyProperty::~CQTKMarkupDependencyProperty()
{
    // The metadata is deleted outright, while the two types are each released once, for the
    // references taken in SetMembers.
    delete m_pMetadata;
    if (m_pValueType)
        m_pValueType->Release();
    if (m_pOwnerType)
        m_pOwnerType->Release();
}

void CQTKMarkupDependencyProperty::SetMembers(LPCWSTR name, CQTKMarkupType* valueType, CQTKMarkupType* ownerType,
                                              BOOL attached)
{
    // The property keeps its types beyond the registration: a reference each.
    if (valueType)
        valueType->AddRef();
    if (ownerType)
        ownerType->AddRef();
    // The new types gain a reference before the old ones lose theirs, so passing the types already
    // held never drops their count to zero in between.
    if (m_pValueType)
        m_pValueType->Release();
    if (m_pOwnerType)
        m_pOwnerType->Release();
    // Only the pointer is kept, and the map keys keep the same pointer, so the name text has to
    // outlive the property and its entries.
    m_lpszName = name;
    m_pValueType = valueType;
    m_pOwnerType = ownerType;
    m_bAttached = attached;
}

CQTKMarkupDependencyProperty* CQTKMarkupDependencyProperty::RegisterNew(LPCWSTR name, CQTKMarkupType* valueType,
                                                                        CQTKMarkupType* ownerType,
                                                                        CQTKMarkupPropertyMetadata* metadata,
                                                                        BOOL attached)
{
    CQTKMarkupDependencyProperty* property = new CQTKMarkupDependencyProperty();
    property->SetMembers(name, valueType, ownerType, attached);
    if (!property->IsEvent())
        property->m_nIndex = s_nPropertyCount++;
    // The creation reference becomes the name map's.
    if (CQTKMarkupPropertyFromNameMap* map = GetMarkupPropertyNameMap())
        map->SetAt(name, ownerType, property);
    // The metadata is attached after the map entry; when there is no map, the property is still
    // returned, with no entry.
    property->m_pMetadata = metadata;
    return property;
}

CQTKMarkupDependencyProperty* CQTKMarkupDependencyProperty::RegisterProperty(LPCWSTR name, CQTKMarkupType* valueType,
                                                                             CQTKMarkupType* ownerType,
                                                                             CQTKMarkupPropertyMetadata* metadata)
{
    return RegisterNew(name, valueType, ownerType, metadata, FALSE);
}

CQTKMarkupDependencyProperty* CQTKMarkupDependencyProperty::RegisterAttachedProperty(
    LPCWSTR name, CQTKMarkupType* valueType, CQTKMarkupType* ownerType, CQTKMarkupPropertyMetadata* metadata)
{
    return RegisterNew(name, valueType, ownerType, metadata, TRUE);
}

CQTKMarkupDependencyProperty* CQTKMarkupDependencyProperty::RegisterOwnerType(CQTKMarkupDependencyProperty* property,
                                                                              CQTKMarkupType* ownerType)
{
    if (!property)
        return nullptr;
    // This reference belongs to the second map entry. The one object then sits under two keys with
    // one index, so both owners reach the same value slot. With no map, the reference is given
    // back.
    property->AddRef();
    if (CQTKMarkupPropertyFromNameMap* map = GetMarkupPropertyNameMap())
        map->SetAt(property->m_lpszName, ownerType, property);
    else
        property->Release();
    return property;
}

CQTKMarkupDependencyProperty* CQTKMarkupDependencyProperty::RegisterExisting(CQTKMarkupDependencyProperty* property,
                                                                             LPCWSTR name, CQTKMarkupType* valueType,
                                                                             CQTKMarkupType* ownerType, BOOL attached)
{
    if (!property)
        return nullptr;
    property->SetMembers(name, valueType, ownerType, attached);
    // Each call draws a fresh index, even for an object that already has one.
    if (!property->IsEvent())
        property->m_nIndex = s_nPropertyCount++;
    property->AddRef();   // the map's entry
    if (CQTKMarkupPropertyFromNameMap* map = GetMarkupPropertyNameMap())
        map->SetAt(name, ownerType, property);
    else
        property->Release();
    return property;
}

// ---------------------------------------------------------------------------------------------
// The name map

DWORD CQTKMarkupPropertyFromNameMap::HashKey(const CQTKMarkupFromNameKey& key)
{
    // The name hash is a = a*33 + character for each character: "AB" gives 0x41*33 + 0x42 = 0x8A3.
    // Unsigned arithmetic wraps on long names.
    DWORD a = 0;
    for (LPCWSTR p = key.name; p && *p; ++p)
        a = (a << 5) + a + *p;
    const DWORD b = key.ownerType ? static_cast<DWORD>(key.ownerType->GetHashCode()) : 0;
    // The owner's hash code is mixed in; a null owner gives b = 0, so the result is the name hash
    // alone.
    return a * b + (a ^ b);
}

bool CQTKMarkupPropertyFromNameMap::KeyEqual::operator()(const CQTKMarkupFromNameKey& x,
                                                         const CQTKMarkupFromNameKey& y) const
{
    // Owners match when both are null or IsSameClass accepts them. Names match by pointer or, when
    // both are non-null, by text, so a null name only equals another null name.
    const bool sameOwner = (!x.ownerType && !y.ownerType) ||
                           (x.ownerType && y.ownerType && x.ownerType->IsSameClass(y.ownerType));
    if (!sameOwner)
        return false;
    return x.name == y.name || (x.name && y.name && ::wcscmp(x.name, y.name) == 0);
}

CQTKMarkupPropertyFromNameMap::~CQTKMarkupPropertyFromNameMap()
{
    for (auto& entry : m_map) {
        entry.second->Release();
        if (entry.first.ownerType)
            entry.first.ownerType->Release();
    }
    m_map.clear();
}

void CQTKMarkupPropertyFromNameMap::SetAt(LPCWSTR name, CQTKMarkupType* ownerType,
                                          CQTKMarkupDependencyProperty* property)
{
    CQTKMarkupFromNameKey key = {name, ownerType};
    auto it = m_map.find(key);
    if (it != m_map.end()) {
        CQTKMarkupDependencyProperty* previous = it->second;
        // Replacing an entry keeps the stored key, with the first insertion's name pointer and
        // owner reference. When property is the one already stored, this release consumes the
        // extra reference the caller added.
        it->second = property;
        previous->Release();
        return;
    }
    // The key keeps its owner type alive as long as the entry.
    if (ownerType)
        ownerType->AddRef();
    // The map takes over the caller's reference to property and adds none of its own.
    m_map.emplace(key, property);
}

CQTKMarkupDependencyProperty* CQTKMarkupPropertyFromNameMap::Lookup(LPCWSTR name, const CQTKMarkupType* ownerType) const
{
    CQTKMarkupFromNameKey key = {name, const_cast<CQTKMarkupType*>(ownerType)};
    auto it = m_map.find(key);
    // The pointer is borrowed; no reference is added.
    return it == m_map.end() ? nullptr : it->second;
}

namespace
{
CQTKSingletonPointer& NameMapHolder()
{
    // The map is built in place by the first GetOrCreate rather than at static initialisation, and
    // the holder destroys it.
    static CQTKSingletonPointer holder(sizeof(CQTKMarkupPropertyFromNameMap),
                                       &QTKConstructInPlace<CQTKMarkupPropertyFromNameMap>,
                                       &QTKDestructInPlace<CQTKMarkupPropertyFromNameMap>);
    return holder;
}
}  // namespace

CQTKMarkupPropertyFromNameMap* GetMarkupPropertyNameMap()
{
    CQTKSingletonPointer& holder = NameMapHolder();
    // After teardown, no map is rebuilt; callers get null and register without an entry.
    if (holder.IsDestroyed())
        return nullptr;
    return static_cast<CQTKMarkupPropertyFromNameMap*>(holder.GetOrCreate());
}

// ---------------------------------------------------------------------------------------------
// The value store

CQTKMarkupProperties::CQTKMarkupProperties(CQTKMarkupObject* owner, int count)
{
    m_pOwner = owner;
    // A negative count is clamped to 0; CopyFrom accepts only indexes below this count.
    m_nCount = count > 0 ? count : 0;
    // Slots start in the object's own storage; the heap is used only after the first growth.
    m_pSlots = m_inlineSlots;
    m_nSlots = 0;
    m_nSlotRoom = kInlineSlots;
}

CQTKMarkupProperties::~CQTKMarkupProperties()
{
    // By index, each slot emptied before its value goes, as a value's release may look here.
    for (int i = 0; i < m_nSlots; ++i) {
        if (CQTKMarkupObject* value = m_pSlots[i].value) {
            m_pSlots[i].value = nullptr;
            // The owner is cleared as parent only if the value still names it, since the value may
            // have been given another parent since.
            if (m_pOwner && value->GetLogicalParent() == m_pOwner)
                value->SetLogicalParent(nullptr);
            value->Release();
        }
    }
    if (m_pSlots != m_inlineSlots)
        QTKMarkupFreeBlock(m_pSlots);
}

int CQTKMarkupProperties::LowerBound(int index) const
{
    // Returns the first position whose index is not below the one given: for slot indexes 2, 5, 9,
    // index 5 gives 1, index 6 gives 2 and index 10 gives 3, the end.
    int low = 0;
    int high = m_nSlots;
    while (low < high) {
        const int middle = (low + high) / 2;
        if (m_pSlots[middle].index < index)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

const CQTKMarkupProperties::Slot* CQTKMarkupProperties::Find(int index) const
{
    const int low = LowerBound(index);
    return low < m_nSlots && m_pSlots[low].index == index ? &m_pSlots[low] : nullptr;
}

CQTKMarkupObject*& CQTKMarkupProperties::SlotOf(int index)
{
    const int low = LowerBound(index);
    // A new slot is inserted at its lower bound, which keeps the array sorted for both binary
    // searches.
    if (low == m_nSlots || m_pSlots[low].index != index) {
        if (m_nSlots == m_nSlotRoom) {
            // There are at most as many slots as properties (m_nCount), far below the overflow.
            const int room = m_nSlotRoom * 2;
            Slot* grown = static_cast<Slot*>(QTKMarkupAllocateBlock(static_cast<size_t>(room) * sizeof(Slot)));
            std::memcpy(grown, m_pSlots, static_cast<size_t>(m_nSlots) * sizeof(Slot));
            if (m_pSlots != m_inlineSlots)
                QTKMarkupFreeBlock(m_pSlots);
            m_pSlots = grown;
            m_nSlotRoom = room;
        }
        std::memmove(m_pSlots + low + 1, m_pSlots + low, static_cast<size_t>(m_nSlots - low) * sizeof(Slot));
        m_pSlots[low] = Slot{index, nullptr};
        ++m_nSlots;
    }
    // The reference points into the slot array, so it holds only until the next insertion moves or
    // reallocates the slots.
    return m_pSlots[low].value;
}

CQTKMarkupObject* CQTKMarkupProperties::Get(const CQTKMarkupDependencyProperty* property) const
{
    if (!HasSlot(property))
        return nullptr;
    const Slot* slot = Find(property->m_nIndex);
    return slot ? slot->value : nullptr;
}

BOOL CQTKMarkupProperties::Set(const CQTKMarkupDependencyProperty* property, CQTKMarkupObject* value)
{
    if (!HasSlot(property))
        return FALSE;
    CQTKMarkupObject* previous = nullptr;
    if (value) {
        // The store takes over the caller's reference to value and adds none of its own.
        CQTKMarkupObject*& slot = SlotOf(property->m_nIndex);
        previous = slot;
        slot = value;
    } else if (const Slot* found = Find(property->m_nIndex)) {
        // Clearing never makes a slot; the one found keeps its place, empty.
        CQTKMarkupObject*& slot = const_cast<Slot*>(found)->value;
        previous = slot;
        slot = nullptr;
    }
    if (value && m_pOwner)
        value->SetLogicalParent(m_pOwner);
    if (previous) {
        // Setting the value already stored keeps its parent and releases it once, balancing the
        // reference that was just handed in.
        if (m_pOwner && previous != value)
            previous->SetLogicalParent(nullptr);
        previous->Release();
    }
    return TRUE;
}

void CQTKMarkupProperties::CopyFrom(const CQTKMarkupProperties* other)
{
    if (!other)
        return;
    // Index order, as other's slots come.
    for (int i = 0; i < other->m_nSlots; ++i) {
        const Slot& source = other->m_pSlots[i];
        // Slots are sorted in ascending order, so the first index at or past this store's count
        // ends the copy; every later index is larger.
        if (source.index >= m_nCount)
            break;
        // Empty source slots are skipped, so they never clear a value already here. Each copied
        // value gains a reference but gets no logical parent, unlike in Set.
        if (CQTKMarkupObject* value = source.value) {
            value->AddRef();
            CQTKMarkupObject*& slot = SlotOf(source.index);
            if (slot)
                slot->Release();
            slot = value;
        }
    }
}
