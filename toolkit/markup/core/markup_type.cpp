// Type objects, the class pattern's machinery, the tag map, type tests and property lookup.
#include "toolkit/markup/core/markup_object.h"
#include "toolkit/markup/core/markup_style.h"

#include <cwchar>

#include "platform/ole_exception.h"
#include "toolkit/base/singletons.h"
#include "toolkit/markup/core/dependency_property.h"
#include "toolkit/markup/core/markup_thread_state.h"
#include "toolkit/markup/core/value_objects.h"

// ---------------------------------------------------------------------------------------------
// The class pattern

namespace
{
// The release function each per-thread holder is given: it drops the holder's reference to one of
// its type objects.
void ReleaseTypeObject(void* object)
{
    static_cast<CQTKMarkupType*>(object)->ExternalRelease();
}

// The holder is made on the first call for a class and given typeFactory to make, and
// ReleaseTypeObject to drop, that class's type objects; each later call only asks it.
CQTKMarkupType* HolderGet(CQTKMarkupClassStatics& statics, void* (*typeFactory)())
{
    if (!statics.holder) {
        statics.holder = new CQTKPerThreadObject();
        statics.holder->Init(typeFactory, &ReleaseTypeObject);
    }
    return static_cast<CQTKMarkupType*>(statics.holder->Get());
}

// The calling thread's type objects of the classes asked for last, in front of the holders
// (whose lookup takes a lock and searches a map): type tests ask for types many times for every
// element built. A slot counts while its generation is the current one; retiring a class, which
// destroys that class's type objects in every thread, starts a new generation.
volatile LONG g_typeCacheGeneration = 1;

// The address is shifted right by 2 because its low bits are alike for aligned statics. The top
// TypeCacheBits (8) bits of the 32-bit product pick one of the 256 slots. Two classes can land on
// one slot; the statics field tells them apart, and the later one simply overwrites it.
QTKMarkupTypeCacheSlot& TypeCacheSlotOf(const CQTKMarkupClassStatics& statics)
{
    const UINT32 address = static_cast<UINT32>(reinterpret_cast<UINT_PTR>(&statics) >> 2);
    return GetMarkupThreadState().typeCache[(address * 2654435761u) >> (32 - QTKMarkupThreadState::TypeCacheBits)];
}

// A hit needs both the same statics and the current generation. Otherwise the holder answers, and
// only a non-null type is stored, so a null answer is asked for again on the next call.
CQTKMarkupType* CachedHolderGet(CQTKMarkupClassStatics& statics, void* (*typeFactory)())
{
    // Once the thread-local store is gone at exit the holders hand out nothing; so does the cache.
    if (ThreadLocalStore::IsDestroyed())
        return HolderGet(statics, typeFactory);
    QTKMarkupTypeCacheSlot& slot = TypeCacheSlotOf(statics);
    // Read once, before the holder is asked: if a class is retired meanwhile, the slot keeps the
    // older generation and misses next time.
    const LONG generation = g_typeCacheGeneration;
    if (slot.statics == &statics && slot.generation == generation)
        return slot.type;
    CQTKMarkupType* type = HolderGet(statics, typeFactory);
    if (type) {
        slot.statics = &statics;
        slot.type = type;
        slot.generation = generation;
    }
    return type;
}
}  // namespace

// A retired class yields null. The first call also registers the class, its bases first; every
// later call goes through the cache.
CQTKMarkupType* QTKMarkupClassType(CQTKMarkupClassStatics& statics, void* (*typeFactory)())
{
    if (statics.retired)
        return nullptr;
    if (statics.started)
        return CachedHolderGet(statics, typeFactory);
    // The flag is set first: the registration may ask for this class's type again (to name it as
    // the owner of its properties) without coming back here.
    statics.started = TRUE;
    CQTKMarkupType* type = HolderGet(statics, typeFactory);
    // The type may already be registered, for example by RegisterOnce through a derived class's
    // base chain.
    if (type && !type->m_bRegistered) {
        if (CQTKMarkupType* base = type->GetBaseType())
            CQTKMarkupType::RegisterOnce(base);
        type->m_bRegistered = TRUE;
        if (type->m_pfnRegister)
            type->m_pfnRegister();
    }
    return type;
}

// Marks the class started as QTKMarkupClassType would, so a later ask for its type skips straight
// to the cache without registering again.
void QTKMarkupRegisterTypeOnce(CQTKMarkupClassStatics& statics, QTKMarkupTypeGetter getter)
{
    if (statics.started)
        return;
    statics.started = TRUE;
    if (CQTKMarkupType* type = getter())
        CQTKMarkupType::RegisterOnce(type);
}

// Setting retired first makes further asks return null. The new generation makes every thread's
// cached slot miss, so no thread keeps a pointer to a destroyed type object. The holder is
// detached before it is destroyed.
void QTKMarkupRetireClass(CQTKMarkupClassStatics& statics)
{
    statics.retired = TRUE;
    ::InterlockedIncrement(&g_typeCacheGeneration);
    if (statics.holder) {
        CQTKPerThreadObject* holder = statics.holder;
        statics.holder = nullptr;
        holder->Destroy(CQTKPerThreadObject::DestroyFreeHolder);
    }
}

// ---------------------------------------------------------------------------------------------
// CQTKMarkupType

IMPLEMENT_MARKUP_CLASS(CQTKMarkupType, CQTKMarkupObject, nullptr)

CQTKMarkupType::CQTKMarkupType(LPCWSTR tag, LPCWSTR className, QTKMarkupCreator creator,
                               QTKMarkupTypeGetter baseGetter, QTKMarkupClassFunction registration,
                               QTKMarkupClassFunction release)
{
    m_lpszTag = tag;
    m_lpszClassName = className;
    m_bRegistered = FALSE;
    m_pfnCreator = creator;
    m_pfnGetBaseType = baseGetter;
    m_pfnRegister = registration;
    m_pfnRelease = release;
    m_pDefaultStyle = nullptr;
}

// Drops the reference SetDefaultStyle took over and the one GetBaseType added.
CQTKMarkupType::~CQTKMarkupType()
{
    if (m_pDefaultStyle)
        m_pDefaultStyle->Release();
    if (m_pBaseType)
        m_pBaseType->Release();
}

CQTKMarkupType* CQTKMarkupType::GetBaseType() const
{
    // The base is fetched once and kept with a reference of its own. A null answer is not kept, so
    // the getter is asked again on the next call.
    if (!m_pBaseType && m_pfnGetBaseType) {
        if (CQTKMarkupType* base = m_pfnGetBaseType()) {
            base->AddRef();
            m_pBaseType = base;
        }
    }
    return m_pBaseType;
}

// Schrage's form of the step: 127773 is 2147483647 / 16807 and 2836 its remainder, so no product
// overflows an int. For x = 1, h = 16807 * 1 - 2836 * 0 = 16807. Hashing the creator matches
// HasType, which also treats equal creators as one type.
int CQTKMarkupType::GetHashCode()
{
    // One step of the Park-Miller generator over the creator's address.
    const int x = static_cast<int>(reinterpret_cast<INT_PTR>(m_pfnCreator));
    int h = 16807 * (x % 127773) - 2836 * (x / 127773);
    if (h < 0)
        h += 2147483647;
    return h;
}

// Converts tag text to its type, adding a reference for the caller; a non-string, null text or an
// unknown tag gives null.
CQTKMarkupObject* CQTKMarkupType::ConvertFrom(CQTKMarkupBuilder*, CQTKMarkupObject* value)
{
    CQTKMarkupString* text = MarkupTypeCast<CQTKMarkupString>(value);
    if (!text || !text->m_lpszText)
        return nullptr;
    CQTKMarkupType* type = FindTypeByTag(text->m_lpszText);
    if (type)
        type->AddRef();
    return type;
}

// The flag is set before the callback, so a registration that asks for this type again returns at
// once. Bases are registered before the types derived from them.
void CQTKMarkupType::RegisterOnce(CQTKMarkupType* type)
{
    if (!type || type->m_bRegistered)
        return;
    if (CQTKMarkupType* base = type->GetBaseType())
        RegisterOnce(base);
    type->m_bRegistered = TRUE;
    if (type->m_pfnRegister)
        type->m_pfnRegister();
}

// Takes over the caller's reference. Only a CQTKMarkupStyle is sealed; any other object is stored
// as it is.
void CQTKMarkupType::SetDefaultStyle(CQTKMarkupObject* style)
{
    if (m_pDefaultStyle)
        m_pDefaultStyle->Release();
    m_pDefaultStyle = style;
    if (CQTKMarkupStyle* sealable = MarkupTypeCast<CQTKMarkupStyle>(style))
        sealable->Seal();
}

// ---------------------------------------------------------------------------------------------
// The tag map

size_t CQTKMarkupType::CClassList::TagHash::operator()(LPCWSTR tag) const
{
    // Each character adds to hash * 33. For L"ab": 0 * 33 + 97 = 97, then 97 * 33 + 98 = 3299.
    size_t hash = 0;
    while (*tag)
        hash = (hash << 5) + hash + static_cast<size_t>(*tag++);
    return hash;
}

namespace
{
CQTKSingletonPointer& TagMapHolder()
{
    static CQTKSingletonPointer holder(sizeof(CQTKMarkupType::CClassList),
                                       &QTKConstructInPlace<CQTKMarkupType::CClassList>,
                                       &QTKDestructInPlace<CQTKMarkupType::CClassList>);
    return holder;
}
}  // namespace

// Unlike RegisterMarkupTag, this does not ask for the map to be created; FindTypeByTag allows for
// a null result.
CQTKMarkupType::CClassList* GetMarkupTagMap()
{
    CQTKSingletonPointer& holder = TagMapHolder();
    return static_cast<CQTKMarkupType::CClassList*>(holder.GetInstance());
}

// A repeated tag replaces the earlier getter; a null or empty tag is kept in the untagged list,
// which tag look-ups never search.
void RegisterMarkupTag(LPCWSTR tag, QTKMarkupTypeGetter getter)
{
    auto* list = static_cast<CQTKMarkupType::CClassList*>(TagMapHolder().GetOrCreate());
    if (tag && tag[0] != L'\0')
        list->m_tagged[tag] = CQTKMarkupType::CClassList::CTypeEntry{getter};
    else
        list->m_untagged.push_back(CQTKMarkupType::CClassList::CTypeEntry{getter});
}

// Returns the getter's type without adding a reference; ConvertFrom adds one when it hands the
// type out.
CQTKMarkupType* FindTypeByTag(LPCWSTR tag)
{
    CQTKMarkupType::CClassList* list = GetMarkupTagMap();
    if (!tag || !list)
        return nullptr;
    auto it = list->m_tagged.find(tag);
    return it == list->m_tagged.end() ? nullptr : it->second.getter();
}

// ---------------------------------------------------------------------------------------------
// Type tests and lookup

BOOL CQTKMarkupObject::HasType(const CQTKMarkupType* type) const
{
    if (!type)
        return FALSE;
    // Comparing creators rather than type objects makes one thread's type object match another
    // thread's object of the same class; the walk runs up every base.
    for (CQTKMarkupType* t = GetType(); t; t = t->GetBaseType()) {
        if (t->m_pfnCreator == type->m_pfnCreator)
            return TRUE;
    }
    return FALSE;
}

CQTKMarkupObject* MarkupTypeCast(const CQTKMarkupType* type, CQTKMarkupObject* object)
{
    return object && object->HasType(type) ? object : nullptr;
}

CQTKMarkupObject* MarkupTypeCastFromDispatch(const CQTKMarkupType* type, IDispatch* dispatch, BOOL addRef)
{
    if (!dispatch)
        return nullptr;
    CCmdTarget* target = CmdTargetFromUnknown(dispatch);
    CQTKMarkupObject* object = DYNAMIC_DOWNCAST(CQTKMarkupObject, target);
    // An IDispatch that is not a markup object throws E_INVALIDARG, whereas a markup object of
    // another type only gives null.
    if (!object)
        AfxThrowOleException(E_INVALIDARG);
    if (addRef)
        object->AddRef();
    return object->HasType(type) ? object : nullptr;
}

CQTKMarkupDependencyProperty* FindProperty(const CQTKMarkupType* type, LPCWSTR name)
{
    if (!name || !type)
        return nullptr;
    // "x:Name" is looked up as "Name". The walk tries the type itself first, so a derived type's
    // property wins over a base's of the same name.
    if (name[0] == L'x' && name[1] == L':')
        name += 2;
    CQTKMarkupPropertyFromNameMap* map = GetMarkupPropertyNameMap();
    if (!map)
        return nullptr;
    for (const CQTKMarkupType* t = type; t; t = t->GetBaseType()) {
        if (CQTKMarkupDependencyProperty* property = map->Lookup(name, t))
            return property;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// The holder of one reference

CQTKMarkupAutoPtr::~CQTKMarkupAutoPtr()
{
    if (m_pObject)
        m_pObject->Release();
}

// Takes over the object's reference. The new pointer is stored before the old one is released, so
// anything the release runs sees the new object.
void CQTKMarkupAutoPtr::Assign(CQTKMarkupObject* object)
{
    CQTKMarkupObject* previous = m_pObject;
    m_pObject = object;
    if (previous)
        previous->Release();
}

// The caller gets a reference of its own; the holder keeps its reference.
CQTKMarkupObject* CQTKMarkupAutoPtr::AddRefGet()
{
    if (m_pObject)
        m_pObject->AddRef();
    return m_pObject;
}
