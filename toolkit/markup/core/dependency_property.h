// Dependency properties: named, typed value slots registered once per class, with metadata
// (default, converter, change callback, flags), the process-wide map from (name, owner type) to
// property, and the per-object value store indexed by the property's global index.
#pragma once

#include <unordered_map>
#include <vector>

#include "toolkit/markup/core/markup_object.h"

class CQTKMarkupPropertyMetadata;

// The change arguments handed to a metadata's changed callback; the values carry no reference.
struct CQTKMarkupPropertyChangedEventArgs
{
    CQTKMarkupDependencyProperty* property;
    CQTKMarkupObject* oldValue;
    CQTKMarkupObject* newValue;
};

typedef CQTKMarkupObject* (*QTKMarkupStringConverter)(CQTKMarkupBuilder* builder, CQTKMarkupObject* value,
                                                      CQTKMarkupDependencyProperty* property);
typedef void (*QTKMarkupPropertyChanged)(CQTKMarkupObject* object, CQTKMarkupPropertyChangedEventArgs* args);

class CQTKMarkupPropertyMetadata
{
public:
    enum Flags : DWORD {
        Inherits = 0x01,          // for a routed event: the event bubbles
        AffectsArrange = 0x02,
        AffectsMeasure = 0x04,
        CanvasPosition = 0x08,    // carried by some registrations; nothing reads them
        ImageSource = 0x10,
        AffectsRender = 0x20,
        DpiScaleX = 0x40,         // values converted from markup text are scaled by the DPI
        DpiScaleY = 0x80,
    };

    // The default's reference passes to the metadata.
    CQTKMarkupPropertyMetadata(CQTKMarkupObject* defaultValue, DWORD flags);
    CQTKMarkupPropertyMetadata(CQTKMarkupObject* defaultValue, QTKMarkupStringConverter converter, DWORD flags);
    CQTKMarkupPropertyMetadata(CQTKMarkupObject* defaultValue, QTKMarkupStringConverter converter,
                               QTKMarkupPropertyChanged changed, DWORD flags);
    CQTKMarkupPropertyMetadata(CQTKMarkupObject* defaultValue, QTKMarkupPropertyChanged changed, DWORD flags);
    ~CQTKMarkupPropertyMetadata();
    CQTKMarkupPropertyMetadata(const CQTKMarkupPropertyMetadata&) = delete;
    CQTKMarkupPropertyMetadata& operator=(const CQTKMarkupPropertyMetadata&) = delete;

    BOOL IsInherited() const { return (m_dwFlags & Inherits) != 0; }

    CQTKMarkupObject* m_pDefaultValue;
    QTKMarkupStringConverter m_pfnConverter;
    QTKMarkupPropertyChanged m_pfnChanged;
    DWORD m_dwFlags;
};

class CQTKMarkupDependencyProperty : public CQTKMarkupObject
{
    DECLARE_MARKUP_CLASS(CQTKMarkupDependencyProperty)
public:
    CQTKMarkupDependencyProperty();
    ~CQTKMarkupDependencyProperty() override;

    // Added after the object protocol: TRUE for routed events, which take no index.
    virtual BOOL IsEvent() const { return FALSE; }

    static CQTKMarkupDependencyProperty* RegisterProperty(LPCWSTR name, CQTKMarkupType* valueType,
                                                          CQTKMarkupType* ownerType,
                                                          CQTKMarkupPropertyMetadata* metadata = nullptr);
    static CQTKMarkupDependencyProperty* RegisterAttachedProperty(LPCWSTR name, CQTKMarkupType* valueType,
                                                                  CQTKMarkupType* ownerType,
                                                                  CQTKMarkupPropertyMetadata* metadata = nullptr);
    // Enters an existing property under its name for one more owner class (one reference more).
    static CQTKMarkupDependencyProperty* RegisterOwnerType(CQTKMarkupDependencyProperty* property,
                                                           CQTKMarkupType* ownerType);
    // Completes a property object made by the caller (routed events).
    static CQTKMarkupDependencyProperty* RegisterExisting(CQTKMarkupDependencyProperty* property, LPCWSTR name,
                                                          CQTKMarkupType* valueType, CQTKMarkupType* ownerType,
                                                          BOOL attached);

    // The number of indices given so far (process-wide; never reset).
    static int GetPropertyCount() { return s_nPropertyCount; }

    CQTKMarkupPropertyMetadata* GetMetadata() const { return m_pMetadata; }
    DWORD GetFlags() const { return m_pMetadata ? m_pMetadata->m_dwFlags : 0; }

    LPCWSTR m_lpszName = {};
    CQTKMarkupType* m_pValueType = {};    // one reference each
    CQTKMarkupType* m_pOwnerType = {};
    CQTKMarkupPropertyMetadata* m_pMetadata = {};
    BOOL m_bAttached = {};
    int m_nIndex = {};

private:
    void SetMembers(LPCWSTR name, CQTKMarkupType* valueType, CQTKMarkupType* ownerType, BOOL attached);
    static CQTKMarkupDependencyProperty* RegisterNew(LPCWSTR name, CQTKMarkupType* valueType,
                                                     CQTKMarkupType* ownerType, CQTKMarkupPropertyMetadata* metadata,
                                                     BOOL attached);
    static int s_nPropertyCount;
};

// (name, owner type): names compare exactly, owner types by creator.
struct CQTKMarkupFromNameKey
{
    LPCWSTR name;
    CQTKMarkupType* ownerType;
};

class CQTKMarkupPropertyFromNameMap
{
public:
    CQTKMarkupPropertyFromNameMap() = default;
    ~CQTKMarkupPropertyFromNameMap();
    CQTKMarkupPropertyFromNameMap(const CQTKMarkupPropertyFromNameMap&) = delete;
    CQTKMarkupPropertyFromNameMap& operator=(const CQTKMarkupPropertyFromNameMap&) = delete;

    // The entry takes over the caller's reference; an equal key's property loses the map's.
    void SetAt(LPCWSTR name, CQTKMarkupType* ownerType, CQTKMarkupDependencyProperty* property);
    CQTKMarkupDependencyProperty* Lookup(LPCWSTR name, const CQTKMarkupType* ownerType) const;
    size_t GetCount() const { return m_map.size(); }

    static DWORD HashKey(const CQTKMarkupFromNameKey& key);

private:
    struct KeyHash
    {
        size_t operator()(const CQTKMarkupFromNameKey& key) const { return HashKey(key); }
    };
    struct KeyEqual
    {
        bool operator()(const CQTKMarkupFromNameKey& a, const CQTKMarkupFromNameKey& b) const;
    };
    std::unordered_map<CQTKMarkupFromNameKey, CQTKMarkupDependencyProperty*, KeyHash, KeyEqual> m_map;
};

// The process-wide name map (created on first use, destroyed with the toolkit's singletons);
// null once it is gone.
CQTKMarkupPropertyFromNameMap* GetMarkupPropertyNameMap();

// The value store of one object: one slot per property registered before it was made. Only the
// slots that were ever set take memory (kept in the order of the properties' indices): an object
// sets a handful of the hundreds of properties there are.
class CQTKMarkupProperties : public CQTKMarkupObject
{
    DECLARE_MARKUP_TYPE_OF_BASE(CQTKMarkupObject)
public:
    CQTKMarkupProperties(CQTKMarkupObject* owner, int count);
    ~CQTKMarkupProperties() override;

    CQTKMarkupObject* Get(const CQTKMarkupDependencyProperty* property) const;
    BOOL HasSlot(const CQTKMarkupDependencyProperty* property) const
    {
        return property && property->m_nIndex >= 0 && property->m_nIndex < m_nCount;
    }
    // Releases the slot's value (clearing its logical parent when the store has an owner) and
    // keeps value, whose reference passes to the store. FALSE (value untouched) without a slot.
    BOOL Set(const CQTKMarkupDependencyProperty* property, CQTKMarkupObject* value);
    // Copies every set slot of other into this store, with a reference each.
    void CopyFrom(const CQTKMarkupProperties* other);
    int GetCount() const { return m_nCount; }

    CQTKMarkupObject* m_pOwner;
    int m_nCount;

private:
    struct Slot
    {
        int index;
        CQTKMarkupObject* value;
    };
    // Most objects set a handful of properties: their slots live in the store's own block, and
    // only a store that outgrows it takes a block of its own.
    static const int kInlineSlots = 4;
    // The slot of index, made (empty) when missing.
    CQTKMarkupObject*& SlotOf(int index);
    const Slot* Find(int index) const;
    int LowerBound(int index) const;   // the first slot whose index is not below index
    Slot* m_pSlots;     // by index, ascending: m_inlineSlots or a block of m_nSlotRoom
    int m_nSlots;
    int m_nSlotRoom;
    Slot m_inlineSlots[kInlineSlots];
};
