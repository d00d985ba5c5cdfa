#include "toolkit/markup/core/dependency_property.h"

#include <cwchar>

#include "toolkit/base/singletons.h"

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

CQTKMarkupPropertyMetadata::~CQTKMarkupPropertyMetadata()
{
    if (m_pDefaultValue)
        m_pDefaultValue->Release();
}

// ---------------------------------------------------------------------------------------------
// Properties

CQTKMarkupDependencyProperty::CQTKMarkupDependencyProperty()
{
    m_nIndex = -1;
}

CQTKMarkupDependencyProperty::~CQTKMarkupDependencyProperty()
{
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
    if (m_pValueType)
        m_pValueType->Release();
    if (m_pOwnerType)
        m_pOwnerType->Release();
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
    DWORD a = 0;
    for (LPCWSTR p = key.name; p && *p; ++p)
        a = (a << 5) + a + *p;
    const DWORD b = key.ownerType ? static_cast<DWORD>(key.ownerType->GetHashCode()) : 0;
    return a * b + (a ^ b);
}

bool CQTKMarkupPropertyFromNameMap::KeyEqual::operator()(const CQTKMarkupFromNameKey& x,
                                                         const CQTKMarkupFromNameKey& y) const
{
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
        it->second = property;
        previous->Release();
        return;
    }
    // The key keeps its owner type alive as long as the entry.
    if (ownerType)
        ownerType->AddRef();
    m_map.emplace(key, property);
}

CQTKMarkupDependencyProperty* CQTKMarkupPropertyFromNameMap::Lookup(LPCWSTR name, const CQTKMarkupType* ownerType) const
{
    CQTKMarkupFromNameKey key = {name, const_cast<CQTKMarkupType*>(ownerType)};
    auto it = m_map.find(key);
    return it == m_map.end() ? nullptr : it->second;
}

namespace
{
CQTKSingletonPointer& NameMapHolder()
{
    static CQTKSingletonPointer holder(sizeof(CQTKMarkupPropertyFromNameMap),
                                       &QTKConstructInPlace<CQTKMarkupPropertyFromNameMap>,
                                       &QTKDestructInPlace<CQTKMarkupPropertyFromNameMap>);
    return holder;
}
}  // namespace

CQTKMarkupPropertyFromNameMap* GetMarkupPropertyNameMap()
{
    CQTKSingletonPointer& holder = NameMapHolder();
    if (holder.IsDestroyed())
        return nullptr;
    return static_cast<CQTKMarkupPropertyFromNameMap*>(holder.GetOrCreate());
}

// ---------------------------------------------------------------------------------------------
// The value store

CQTKMarkupProperties::CQTKMarkupProperties(CQTKMarkupObject* owner, int count)
{
    m_pOwner = owner;
    m_nCount = count > 0 ? count : 0;
    m_pSlots = m_nCount ? new CQTKMarkupObject*[static_cast<size_t>(m_nCount)]() : nullptr;
}

CQTKMarkupProperties::~CQTKMarkupProperties()
{
    for (int i = 0; i < m_nCount; ++i) {
        if (CQTKMarkupObject* value = m_pSlots[i]) {
            m_pSlots[i] = nullptr;
            if (m_pOwner && value->GetLogicalParent() == m_pOwner)
                value->SetLogicalParent(nullptr);
            value->Release();
        }
    }
    delete[] m_pSlots;
}

CQTKMarkupObject* CQTKMarkupProperties::Get(const CQTKMarkupDependencyProperty* property) const
{
    return HasSlot(property) ? m_pSlots[property->m_nIndex] : nullptr;
}

BOOL CQTKMarkupProperties::Set(const CQTKMarkupDependencyProperty* property, CQTKMarkupObject* value)
{
    if (!HasSlot(property))
        return FALSE;
    CQTKMarkupObject*& slot = m_pSlots[property->m_nIndex];
    CQTKMarkupObject* previous = slot;
    slot = value;
    if (value && m_pOwner)
        value->SetLogicalParent(m_pOwner);
    if (previous) {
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
    const int count = other->m_nCount < m_nCount ? other->m_nCount : m_nCount;
    for (int i = 0; i < count; ++i) {
        if (CQTKMarkupObject* value = other->m_pSlots[i]) {
            value->AddRef();
            if (m_pSlots[i])
                m_pSlots[i]->Release();
            m_pSlots[i] = value;
        }
    }
}
