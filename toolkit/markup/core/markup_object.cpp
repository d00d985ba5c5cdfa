// The root markup object: life, the logical tree, property values and the base protocol.
#include "toolkit/markup/core/markup_object.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "toolkit/markup/core/dependency_property.h"
#include "toolkit/markup/core/markup_blocks.h"
#include "toolkit/markup/core/markup_builder.h"
#include "toolkit/markup/core/markup_context_services.h"
#include "toolkit/markup/core/markup_errors.h"
#include "toolkit/markup/core/markup_extension.h"
#include "toolkit/markup/core/markup_resources.h"
#include "toolkit/markup/core/markup_style.h"
#include "toolkit/markup/core/object_automation.h"
#include "toolkit/markup/core/value_objects.h"

// The root repeats the markup class pattern by hand, because it has no markup base and uses a null
// base getter.
IMPLEMENT_DYNAMIC(CQTKMarkupObject, CQTKCmdTarget)

BEGIN_DISPATCH_MAP(CQTKMarkupObject, CQTKCmdTarget)
END_DISPATCH_MAP()

CQTKMarkupClassStatics CQTKMarkupObject::s_markupClass = {FALSE, FALSE, nullptr};
// Null until RegisterProperties runs; until then GetPropertyValue's null check makes name lookups
// answer null.
CQTKMarkupDependencyProperty* CQTKMarkupObject::m_pNameProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupObject::m_pKeyProperty = nullptr;

// ---------------------------------------------------------------------------------------------
// The class pattern of the root (no base type)

CQTKMarkupType* CQTKMarkupObject::GetClassType()
{
    // Answers from the thread's type cache when the slot points at these statics and the cache
    // generation is current; otherwise falls to the slow path, which is given CreateTypeObject as
    // the factory.
    return QTKMarkupClassType(s_markupClass, &CQTKMarkupObject::CreateTypeObject);
}

void CQTKMarkupObject::RegisterTypeOnce()
{
    QTKMarkupRegisterTypeOnce(s_markupClass, &CQTKMarkupObject::GetClassType);
}

CQTKMarkupObject* CQTKMarkupObject::CreateMarkupObject(CQTKMarkupContext* context)
{
    // Used as the type object's creator; the context is kept as a plain pointer and is handed to
    // the context services on final release.
    CQTKMarkupObject* object = new CQTKMarkupObject();
    object->m_pMarkupContext = context;
    return object;
}

void CQTKMarkupObject::RegisterMarkupClass()
{
    // A null tag puts the root in the untagged list, so markup cannot name it by tag. Its
    // properties are registered after the tag is entered.
    RegisterMarkupTag(nullptr, &CQTKMarkupObject::GetClassType);
    RegisterProperties();
}

void CQTKMarkupObject::RegisterProperties()
{
    CQTKMarkupType* self = GetClassType();
    // Name only takes strings; Key's value type is the root class, so any markup object is
    // accepted as a key.
    m_pNameProperty = CQTKMarkupDependencyProperty::RegisterProperty(L"Name", CQTKMarkupString::GetClassType(), self);
    m_pKeyProperty = CQTKMarkupDependencyProperty::RegisterProperty(L"Key", CQTKMarkupObject::GetClassType(), self);
}

void CQTKMarkupObject::ReleaseMarkupClass()
{
    QTKMarkupRetireClass(s_markupClass);
}

void* CQTKMarkupObject::CreateTypeObject()
{
    // No tag and no base getter, so base-type chains end here; IsSameClass matches on
    // CreateMarkupObject.
    return new CQTKMarkupType(nullptr, L"CQTKMarkupObject", &CQTKMarkupObject::CreateMarkupObject, nullptr,
                              &CQTKMarkupObject::RegisterMarkupClass, &CQTKMarkupObject::ReleaseMarkupClass);
}

CQTKMarkupType* CQTKMarkupObject::GetType() const
{
    return GetClassType();
}

// ---------------------------------------------------------------------------------------------
// Life

void* CQTKMarkupObject::operator new(size_t size)
{
    // Zero-filling after allocation covers the members that derived constructors leave unset.
    void* block = QTKMarkupAllocateBlock(size);
    std::memset(block, 0, size);
    return block;
}

void CQTKMarkupObject::operator delete(void* block)
{
    // Pairs with QTKMarkupAllocateBlock; the class-level operators keep these objects off the
    // global heap.
    QTKMarkupFreeBlock(block);
}

CQTKMarkupObject::CQTKMarkupObject()
{
    EnableAutomation();
}

CQTKMarkupObject::~CQTKMarkupObject()
{
    // Each owned resource is released and its pointer cleared before the next one is touched.
    if (m_pSourceNode) {
        m_pSourceNode->Release();
        m_pSourceNode = nullptr;
    }
    std::free(m_lpszTagText);
    m_lpszTagText = nullptr;
    // Extensions are released from the back, in reverse of the order AddExtension took them.
    while (!m_arrExtensions.empty()) {
        CQTKMarkupExtension* extension = m_arrExtensions.back();
        m_arrExtensions.pop_back();
        extension->Release();
    }
    // The store pointer is cleared before the release, so code that runs while the store's values
    // are released finds no store on this object.
    if (m_pProperties) {
        CQTKMarkupProperties* store = m_pProperties;
        m_pProperties = nullptr;
        store->Release();
    }
    delete m_pAttachedPropertyDispIds;
    m_pAttachedPropertyDispIds = nullptr;
}

void CQTKMarkupObject::OnFinalRelease()
{
    // The context pointer is cleared before the services are told. An object without a context is
    // deleted without notifying anyone.
    if (CQTKMarkupContext* context = m_pMarkupContext) {
        m_pMarkupContext = nullptr;
        MarkupContextServices().pfnObjectReleased(context, this);
    }
    // Goes through the class operator delete, back to the block allocator.
    delete this;
}

// ---------------------------------------------------------------------------------------------
// The object protocol: base behaviour

CQTKMarkupObject* CQTKMarkupObject::GetValueCore(CQTKMarkupDependencyProperty* property)
{
    // Only the local value, with no inheritance or default (GetPropertyValue adds those); null
    // when nothing was stored.
    return m_pProperties ? m_pProperties->Get(property) : nullptr;
}

int CQTKMarkupObject::GetHashCode()
{
    // Identity hash from the address, truncated to int where pointers are wider; it agrees with
    // IsEqual's identity test.
    return static_cast<int>(reinterpret_cast<INT_PTR>(this));
}

BOOL CQTKMarkupObject::IsEqual(CQTKMarkupObject* other)
{
    return other == this;
}

int CQTKMarkupObject::GetLogicalChildrenCount()
{
    return 0;
}

CQTKMarkupObject* CQTKMarkupObject::GetLogicalChild(int)
{
    return nullptr;
}

void CQTKMarkupObject::SetContentObject(CQTKMarkupBuilder*, CQTKMarkupObject* content)
{
    // An object without a type is named with an empty class name in the message.
    LPCWSTR className = GetType() ? GetType()->m_lpszClassName : L"";
    // String content gets the conversion message, and any other content gets the general one.
    if (CQTKMarkupString* text = MarkupTypeCast<CQTKMarkupString>(content)) {
        ThrowMarkupBuilderException(FormatMarkupMessage2(L"Cannot convert the string '%ls' into a '%ls' object",
                                                         text->GetText(), className));
    }
    ThrowMarkupBuilderException(FormatMarkupMessage1(L"Cannot add content to an object of type '%ls'", className));
}

CQTKMarkupObject* CQTKMarkupObject::ConvertFrom(CQTKMarkupBuilder*, CQTKMarkupObject*)
{
    return nullptr;
}

BOOL CQTKMarkupObject::HasContentObject()
{
    return FALSE;
}

BOOL CQTKMarkupObject::AllowWhiteSpaceContent()
{
    return FALSE;
}

void CQTKMarkupObject::OnPropertyValueChanged(CQTKMarkupDependencyProperty* property, CQTKMarkupObject* oldValue,
                                              CQTKMarkupObject* newValue)
{
    // Only properties whose metadata has a change callback notify; the args struct lives on the
    // stack for that call only.
    CQTKMarkupPropertyMetadata* metadata = property ? property->m_pMetadata : nullptr;
    if (metadata && metadata->m_pfnChanged) {
        CQTKMarkupPropertyChangedEventArgs args = {property, oldValue, newValue};
        metadata->m_pfnChanged(this, &args);
    }
}

void CQTKMarkupObject::OnSetAsPropertyValue(CQTKMarkupDependencyProperty*, CQTKMarkupObject*)
{
}

void CQTKMarkupObject::OnBuildComplete(CQTKMarkupBuilder*)
{
}

// ---------------------------------------------------------------------------------------------
// The logical tree and the builder's members

CQTKMarkupObject* CQTKMarkupObject::FindByName(LPCWSTR name)
{
    // Depth first and preorder: this object's own Name, then each logical child's subtree in index
    // order, and the first match wins. The comparison is case-sensitive.
    if (!name)
        return nullptr;
    // Uses the effective value, not only a local one; before Name is registered the property is
    // null and this reads null.
    CQTKMarkupString* own = MarkupTypeCast<CQTKMarkupString>(GetPropertyValue(m_pNameProperty));
    if (own && own->m_lpszText && ::wcscmp(own->m_lpszText, name) == 0)
        return this;
    const int count = GetLogicalChildrenCount();
    for (int i = 0; i < count; ++i) {
        CQTKMarkupObject* child = GetLogicalChild(i);
        if (!child)
            continue;
        if (CQTKMarkupObject* found = child->FindByName(name))
            return found;
    }
    return nullptr;
}

LPCWSTR CQTKMarkupObject::GetName()
{
    CQTKMarkupString* own = MarkupTypeCast<CQTKMarkupString>(GetPropertyValue(m_pNameProperty));
    return own ? own->m_lpszText : nullptr;
}

void CQTKMarkupObject::AddExtension(CQTKMarkupExtension* extension)
{
    if (!extension)
        return;
    // The object takes a reference of its own, and a null extension is ignored.
    extension->AddRef();
    m_arrExtensions.push_back(extension);
}

void CQTKMarkupObject::SetSourceNode(IUnknown* node)
{
    // AddRef before Release, so setting the node it already holds cannot free it in between.
    if (node)
        node->AddRef();
    if (m_pSourceNode)
        m_pSourceNode->Release();
    m_pSourceNode = node;
}

void CQTKMarkupObject::SetTagText(LPCWSTR text)
{
    std::free(m_lpszTagText);
    m_lpszTagText = text ? ::_wcsdup(text) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Property values

namespace
{
bool StyleHoldsResources(CQTKMarkupObject* style)
{
    // True only when style has a store holding a local value for the style's Resources property.
    return style && style->GetProperties() && style->GetProperties()->Get(CQTKMarkupStyle::m_pResourcesProperty);
}
}  // namespace

CQTKMarkupObject* CQTKMarkupObject::GetPropertyValue(CQTKMarkupDependencyProperty* property)
{
    // Resolution order: the local value, then (for inheriting metadata) the nearest logical
    // ancestor with a local value, then the metadata default. For example, a child without a value
    // under a parent that holds one gets the parent's value, and with neither it gets the default.
    // Without metadata there is no inheritance or default, so only a local value shows.
    if (!property)
        return nullptr;
    if (CQTKMarkupObject* own = GetValueCore(property))
        return own;
    CQTKMarkupPropertyMetadata* metadata = property->m_pMetadata;
    if (!metadata)
        return nullptr;
    if (metadata->IsInherited()) {
        for (CQTKMarkupObject* ancestor = m_pLogicalParent; ancestor; ancestor = ancestor->m_pLogicalParent) {
            if (CQTKMarkupObject* inherited = ancestor->GetValueCore(property))
                return inherited;
        }
    }
    return metadata->m_pDefaultValue;
}

CQTKMarkupObject* CQTKMarkupObject::FindValueSource(CQTKMarkupDependencyProperty* property)
{
    if (!property)
        return nullptr;
    // Follows GetPropertyValue's search but answers with the holder of the value; a default has no
    // holder, so it gives null.
    if (GetValueCore(property))
        return this;
    if (property->m_pMetadata && property->m_pMetadata->IsInherited()) {
        for (CQTKMarkupObject* ancestor = m_pLogicalParent; ancestor; ancestor = ancestor->m_pLogicalParent) {
            if (ancestor->GetValueCore(property))
                return ancestor;
        }
    }
    return nullptr;
}

BOOL CQTKMarkupObject::StoreLocalValue(CQTKMarkupDependencyProperty* property, CQTKMarkupObject* value)
{
    // The store is sized by the number of properties registered at this moment.
    if (!m_pProperties)
        m_pProperties = new CQTKMarkupProperties(this, CQTKMarkupDependencyProperty::GetPropertyCount());
    // A lookup finds resources in an element's own dictionary and in its style's; a style
    // without resources changes nothing it finds.
    if (property && (property == CQTKMarkupInputElement::m_pResourcesProperty ||
                     property == CQTKMarkupStyle::m_pResourcesProperty ||
                     (property == CQTKMarkupInputElement::m_pStyleProperty &&
                      (StyleHoldsResources(value) || StyleHoldsResources(m_pProperties->Get(property))))))
        NoteMarkupResourcesChanged();
    if (!m_pProperties->Set(property, value))
        return FALSE;
    // The value learns its owner only after the store has accepted it.
    if (value)
        value->OnSetAsPropertyValue(property, this);
    return TRUE;
}

void CQTKMarkupObject::SetPropertyValue(CQTKMarkupDependencyProperty* property, CQTKMarkupObject* value)
{
    // This call owns the caller's reference, so every early exit releases value: a null property,
    // a wrong type, no slot, or a value equal to the current one.
    if (!property) {
        if (value)
            value->Release();
        return;
    }
    // A value is accepted only when the property declares a value type and the value has it. No
    // conversion happens here, unlike in SetPropertyObject.
    if (value && (!property->m_pValueType || !value->HasType(property->m_pValueType))) {
        value->Release();
        return;
    }
    if (!m_pProperties)
        m_pProperties = new CQTKMarkupProperties(this, CQTKMarkupDependencyProperty::GetPropertyCount());
    // Stores are sized once: a property registered after this one was made (or a routed event,
    // which has no index) has no slot, and writing it is refused rather than indexing past it.
    if (!m_pProperties->HasSlot(property)) {
        if (value)
            value->Release();
        return;
    }
    // Compared with the effective value, so a value equal to an inherited or default one is not
    // stored and raises no change.
    CQTKMarkupObject* oldValue = GetPropertyValue(property);
    if (value && oldValue && value->IsEqual(oldValue)) {
        value->Release();
        return;
    }
    // The old effective value may be the local value about to be released: keep it alive for
    // the notification.
    CQTKMarkupAutoPtr keepOld(oldValue);
    if (oldValue)
        oldValue->AddRef();
    StoreLocalValue(property, value);
    // Read again instead of using value: when value is null, the inherited or default value that
    // now shows is what gets reported.
    CQTKMarkupObject* newValue = GetPropertyValue(property);
    OnPropertyValueChanged(property, oldValue, newValue);
    if (property->m_pMetadata && property->m_pMetadata->IsInherited())
        PropagateInheritedChange(property, oldValue, newValue);
}

void CQTKMarkupObject::SetPropertyObject(CQTKMarkupBuilder* builder, CQTKMarkupDependencyProperty* property,
                                         CQTKMarkupObject* value)
{
    // Unlike SetPropertyValue this takes no reference from the caller: a plain value is AddRef'd
    // before it is stored, and a converted value's own reference is detached into the store.
    if (!property)
        return;
    CQTKMarkupAutoPtr converted;
    // A value of the wrong type is converted, through the builder when one is given and otherwise
    // through MarkupConvertValue. A conversion that fails, or still has the wrong type, drops the
    // set without notice.
    if (value && (!property->m_pValueType || !value->HasType(property->m_pValueType))) {
        // With a builder a value that does not convert ends the build with its message.
        converted.Assign(builder ? builder->ConvertValue(property, value) : MarkupConvertValue(builder, property, value));
        if (!converted.Get())
            return;
        if (!property->m_pValueType || !converted->HasType(property->m_pValueType))
            return;
        value = converted.Get();
    }
    if (!m_pProperties)
        m_pProperties = new CQTKMarkupProperties(this, CQTKMarkupDependencyProperty::GetPropertyCount());
    if (!m_pProperties->HasSlot(property))
        return;
    CQTKMarkupObject* oldValue = GetPropertyValue(property);
    // Equal to the effective value: nothing is stored, and converted releases its result on
    // return.
    if (value && oldValue && value->IsEqual(oldValue))
        return;
    CQTKMarkupAutoPtr keepOld(oldValue);
    if (oldValue)
        oldValue->AddRef();
    // Detach hands the conversion's only reference to the store, so converted no longer releases
    // it.
    if (converted.Get())
        StoreLocalValue(property, converted.Detach());
    else {
        if (value)
            value->AddRef();
        StoreLocalValue(property, value);
    }
    // The attributes of an element being loaded: the builder raises their changes together.
    if (builder && builder->DeferChange(this, property, oldValue))
        return;
    // Reached without a builder, or when the builder did not defer: the same notification path as
    // SetPropertyValue.
    CQTKMarkupObject* newValue = GetPropertyValue(property);
    OnPropertyValueChanged(property, oldValue, newValue);
    if (property->m_pMetadata && property->m_pMetadata->IsInherited())
        PropagateInheritedChange(property, oldValue, newValue);
}

void CQTKMarkupObject::PropagateInheritedChange(CQTKMarkupDependencyProperty* property, CQTKMarkupObject* oldValue,
                                                CQTKMarkupObject* newValue)
{
    // Walks the whole logical subtree depth first. Only descendants of the property's owner type
    // are notified, but recursion passes through every child, so matches below non-matching
    // children are reached. The old and new values are this object's, so a descendant with its own
    // value is told as well.
    const int count = GetLogicalChildrenCount();
    for (int i = 0; i < count; ++i) {
        CQTKMarkupObject* child = GetLogicalChild(i);
        if (!child)
            continue;
        if (child->HasType(property->m_pOwnerType))
            child->OnPropertyValueChanged(property, oldValue, newValue);
        child->PropagateInheritedChange(property, oldValue, newValue);
    }
}
