/*
 * Styles are lists of setters, each pairing a property with a value, together with triggers, a
 * TargetType and a BasedOn base style. As setters and triggers arrive in a build, property names
 * given as text are resolved against TargetType and values are converted by the builder. Sealing a
 * style flattens its BasedOn chain into one property table: base values come first and its own
 * setters are written over them. Input elements take a style from their Style property, or from
 * the resource keyed by their type. UpdateTriggers then activates the triggers whose watched value
 * matches, writes their setter values into a per-element trigger store and reports each value that
 * changed, with nesting limits per element and per thread.
 */
#include "toolkit/markup/core/markup_style.h"

#include <vector>

#include "toolkit/markup/core/input_element.h"
#include "toolkit/markup/core/markup_builder.h"
#include "toolkit/markup/core/markup_collection.h"
#include "toolkit/markup/core/markup_errors.h"
#include "toolkit/markup/core/markup_resources.h"
#include "toolkit/markup/core/markup_thread_state.h"
#include "toolkit/markup/core/value_objects.h"

namespace
{
// The one message shared by the three ways ResolveSetter can find a setter incomplete.
const wchar_t kIncompleteSetter[] = L"Must specify both Property and Value for Setter.";

bool IsResolvedProperty(CQTKMarkupObject* value)
{
    // A property counts as resolved only when the stored object is exactly a dependency property;
    // a name still held as text does not count.
    return value && value->GetType() && value->GetType()->IsSameClass(CQTKMarkupDependencyProperty::GetClassType());
}

// A cast looks its class's type up even for null: properties that are mostly unset are tested
// first.
template <class T>
T* CastIfSet(CQTKMarkupObject* value)
{
    return value ? MarkupTypeCast<T>(value) : nullptr;
}

// A style and its bases, nearest first. Automation can point a sealed style's BasedOn back into
// its own chain: the walk stops at the first style it has already seen. Chains are short: the
// first few styles are kept without allocating.
class StyleChain
{
public:
    explicit StyleChain(CQTKMarkupStyle* style)
    {
        // A walk from A, based on B, which is based on A, gives [A, B] and then stops at the
        // repeated A.
        for (CQTKMarkupStyle* s = style; s && !Contains(s); s = s->GetBasedOn())
            Add(s);
    }
    size_t Size() const { return m_count; }
    // Index 8 and above go to the vector: the ninth style, at index 8, is m_more[0].
    CQTKMarkupStyle* At(size_t i) const { return i < kInline ? m_inline[i] : m_more[i - kInline]; }
    bool HasTriggers() const
    {
        for (size_t i = 0; i < m_count; ++i) {
            CQTKMarkupTriggerCollection* triggers = At(i)->GetTriggers();
            // An empty trigger collection counts the same as no triggers.
            if (triggers && triggers->GetCount() > 0)
                return true;
        }
        return false;
    }

private:
    bool Contains(CQTKMarkupStyle* style) const
    {
        for (size_t i = 0; i < m_count; ++i) {
            if (At(i) == style)
                return true;
        }
        return false;
    }
    void Add(CQTKMarkupStyle* style)
    {
        if (m_count < kInline)
            m_inline[m_count] = style;
        else
            m_more.push_back(style);
        ++m_count;
    }

    static const size_t kInline = 8;
    CQTKMarkupStyle* m_inline[kInline] = {};
    std::vector<CQTKMarkupStyle*> m_more;
    size_t m_count = 0;
};
}  // namespace

// ---------------------------------------------------------------------------------------------
// Setters and triggers

IMPLEMENT_MARKUP_CLASS_WITH_PROPERTIES(CQTKMarkupSetter, CQTKMarkupObject, L"Setter")

CQTKMarkupDependencyProperty* CQTKMarkupSetter::m_pPropertyProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupSetter::m_pValueProperty = nullptr;

CQTKMarkupSetter::CQTKMarkupSetter(CQTKMarkupDependencyProperty* property, CQTKMarkupObject* value)
{
    // The property gets a reference before it is stored; value is stored as passed, with no
    // reference added here.
    if (property)
        property->AddRef();
    SetPropertyValue(m_pPropertyProperty, property);
    SetPropertyValue(m_pValueProperty, value);
}

void CQTKMarkupSetter::RegisterProperties()
{
    CQTKMarkupType* self = GetClassType();
    // Property and Value are both typed as any object, so Property can hold a name as text until
    // ResolveSetter swaps in the resolved property.
    m_pPropertyProperty =
        CQTKMarkupDependencyProperty::RegisterProperty(L"Property", CQTKMarkupObject::GetClassType(), self);
    m_pValueProperty = CQTKMarkupDependencyProperty::RegisterProperty(L"Value", CQTKMarkupObject::GetClassType(), self);
}

CQTKMarkupDependencyProperty* CQTKMarkupSetter::GetProperty()
{
    CQTKMarkupObject* value = GetPropertyValue(m_pPropertyProperty);
    // Null while Property is unset or still holds text; Seal and the trigger engine skip such
    // setters.
    return IsResolvedProperty(value) ? static_cast<CQTKMarkupDependencyProperty*>(value) : nullptr;
}

CQTKMarkupObject* CQTKMarkupSetter::GetValue()
{
    return GetPropertyValue(m_pValueProperty);
}

// The item type given to the base collection is the setter type.
IMPLEMENT_MARKUP_CLASS(CQTKMarkupSetterCollection, CQTKMarkupCollection, nullptr)

CQTKMarkupSetterCollection::CQTKMarkupSetterCollection() : CQTKMarkupCollection(CQTKMarkupSetter::GetClassType()) {}

IMPLEMENT_MARKUP_CLASS_WITH_PROPERTIES(CQTKMarkupTrigger, CQTKMarkupObject, L"Trigger")

CQTKMarkupDependencyProperty* CQTKMarkupTrigger::m_pSettersProperty = nullptr;

CQTKMarkupTrigger::CQTKMarkupTrigger(CQTKMarkupDependencyProperty* property, CQTKMarkupObject* value)
{
    if (property)
        property->AddRef();
    // A trigger stores its watched property and wanted value in the setter's own Property and
    // Value properties, which RegisterProperties also makes owned by the trigger type.
    SetPropertyValue(CQTKMarkupSetter::m_pPropertyProperty, property);
    SetPropertyValue(CQTKMarkupSetter::m_pValueProperty, value);
}

void CQTKMarkupTrigger::RegisterProperties()
{
    // The setter type is registered first, so its two properties exist before they are given the
    // trigger as a second owner.
    CQTKMarkupSetter::RegisterTypeOnce();
    CQTKMarkupType* self = GetClassType();
    CQTKMarkupDependencyProperty::RegisterOwnerType(CQTKMarkupSetter::m_pPropertyProperty, self);
    CQTKMarkupDependencyProperty::RegisterOwnerType(CQTKMarkupSetter::m_pValueProperty, self);
    m_pSettersProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"Setters", CQTKMarkupSetterCollection::GetClassType(), self);
}

CQTKMarkupDependencyProperty* CQTKMarkupTrigger::GetProperty()
{
    CQTKMarkupObject* value = GetPropertyValue(CQTKMarkupSetter::m_pPropertyProperty);
    return IsResolvedProperty(value) ? static_cast<CQTKMarkupDependencyProperty*>(value) : nullptr;
}

CQTKMarkupObject* CQTKMarkupTrigger::GetValue()
{
    return GetPropertyValue(CQTKMarkupSetter::m_pValueProperty);
}

CQTKMarkupSetterCollection* CQTKMarkupTrigger::GetSetters()
{
    return MarkupTypeCast<CQTKMarkupSetterCollection>(GetPropertyValue(m_pSettersProperty));
}

void CQTKMarkupTrigger::SetSetters(CQTKMarkupSetterCollection* setters)
{
    SetPropertyValue(m_pSettersProperty, setters);
}

IMPLEMENT_MARKUP_CLASS(CQTKMarkupTriggerCollection, CQTKMarkupCollection, nullptr)

CQTKMarkupTriggerCollection::CQTKMarkupTriggerCollection() : CQTKMarkupCollection(CQTKMarkupTrigger::GetClassType())
{
}

// ---------------------------------------------------------------------------------------------
// CQTKMarkupStyle

IMPLEMENT_MARKUP_CLASS_WITH_PROPERTIES(CQTKMarkupStyle, CQTKMarkupObject, L"Style")

CQTKMarkupDependencyProperty* CQTKMarkupStyle::m_pResourcesProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupStyle::m_pTargetTypeProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupStyle::m_pBasedOnProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupStyle::m_pTriggersProperty = nullptr;

void CQTKMarkupStyle::RegisterProperties()
{
    // Setter and trigger types are registered before the style's own properties, which refer to
    // the trigger collection type.
    CQTKMarkupSetter::RegisterTypeOnce();
    CQTKMarkupTrigger::RegisterTypeOnce();
    CQTKMarkupType* self = GetClassType();
    m_pResourcesProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"Resources", CQTKMarkupResourceDictionary::GetClassType(), self);
    m_pTargetTypeProperty =
        CQTKMarkupDependencyProperty::RegisterProperty(L"TargetType", CQTKMarkupType::GetClassType(), self);
    m_pBasedOnProperty = CQTKMarkupDependencyProperty::RegisterProperty(L"BasedOn", GetClassType(), self);
    m_pTriggersProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"Triggers", CQTKMarkupTriggerCollection::GetClassType(), self);
}

CQTKMarkupStyle::CQTKMarkupStyle()
{
    m_pSetters = new CQTKMarkupSetterCollection();
    // The setter collection belongs to the style for its whole life, and the style is its logical
    // parent.
    m_pSetters->SetLogicalParent(this);
}

CQTKMarkupStyle::~CQTKMarkupStyle()
{
    if (m_pSetters) {
        // The collection is detached before the release, so if something else still holds it, it
        // points at no destroyed style.
        m_pSetters->SetLogicalParent(nullptr);
        m_pSetters->Release();
        m_pSetters = nullptr;
    }
    if (m_pSealedValues) {
        m_pSealedValues->Release();
        m_pSealedValues = nullptr;
    }
}

CQTKMarkupType* CQTKMarkupStyle::GetTargetType()
{
    return CastIfSet<CQTKMarkupType>(GetPropertyValue(m_pTargetTypeProperty));
}

CQTKMarkupStyle* CQTKMarkupStyle::GetBasedOn()
{
    return CastIfSet<CQTKMarkupStyle>(GetPropertyValue(m_pBasedOnProperty));
}

CQTKMarkupTriggerCollection* CQTKMarkupStyle::GetTriggers()
{
    return CastIfSet<CQTKMarkupTriggerCollection>(GetPropertyValue(m_pTriggersProperty));
}

BOOL CQTKMarkupStyle::HasTriggersInChain()
{
    // The chain is rebuilt on each call rather than cached.
    return StyleChain(this).HasTriggers() ? TRUE : FALSE;
}

void CQTKMarkupStyle::SetTriggers(CQTKMarkupTriggerCollection* triggers)
{
    SetPropertyValue(m_pTriggersProperty, triggers);
}

void CQTKMarkupStyle::SetContentObject(CQTKMarkupBuilder* builder, CQTKMarkupObject* content)
{
    // Setters are resolved as they arrive, then appended. Resolution needs TargetType to be set
    // already; otherwise the setter keeps its text name, and Seal passes it over later.
    if (content && MarkupTypeCast<CQTKMarkupSetter>(content)) {
        ResolveSetter(builder, content);
        m_pSetters->SetContentObject(builder, content);
        return;
    }
    CQTKMarkupObject::SetContentObject(builder, content);
}

void CQTKMarkupStyle::SetPropertyObject(CQTKMarkupBuilder* builder, CQTKMarkupDependencyProperty* property,
                                        CQTKMarkupObject* value)
{
    // A Triggers collection is resolved as a whole when it is assigned: each trigger's watched
    // property and value, then its setters, before the collection is stored.
    if (property && property == m_pTriggersProperty) {
        if (CQTKMarkupTriggerCollection* triggers = MarkupTypeCast<CQTKMarkupTriggerCollection>(value)) {
            for (int i = 0; i < triggers->GetCount(); ++i)
                ResolveTrigger(builder, triggers->GetTrigger(i));
        }
    }
    CQTKMarkupObject::SetPropertyObject(builder, property, value);
}

void CQTKMarkupStyle::ResolveSetter(CQTKMarkupBuilder* builder, CQTKMarkupObject* setter)
{
    CQTKMarkupType* target = GetTargetType();
    // Without a TargetType nothing is resolved or checked, not even a setter with no Property.
    if (!target || !setter)
        return;
    CQTKMarkupObject* named = setter->GetPropertyValue(CQTKMarkupSetter::m_pPropertyProperty);
    if (!named)
        ThrowMarkupBuilderException(kIncompleteSetter);
    CQTKMarkupDependencyProperty* property = nullptr;
    if (IsResolvedProperty(named)) {
        property = static_cast<CQTKMarkupDependencyProperty*>(named);
    } else if (CQTKMarkupString* text = MarkupTypeCast<CQTKMarkupString>(named)) {
        // The builder's lookup is used when there is a builder; otherwise FindProperty looks on
        // the target type directly. The resolved property replaces the text in the setter, with
        // its own reference.
        property = builder ? builder->FindDependencyProperty(target, text->GetText()) : FindProperty(target, text->GetText());
        if (!property)
            ThrowMarkupBuilderException(
                FormatMarkupMessage1(L"Cannot find the Style Property '%ls'", text->GetText()));
        property->AddRef();
        setter->SetPropertyValue(CQTKMarkupSetter::m_pPropertyProperty, property);
    } else {
        ThrowMarkupBuilderException(kIncompleteSetter);
    }
    CQTKMarkupObject* value = setter->GetPropertyValue(CQTKMarkupSetter::m_pValueProperty);
    if (!value)
        ThrowMarkupBuilderException(kIncompleteSetter);
    // Conversion is attempted when the property has no value type, or when the value is not of
    // that type. With no builder, or when conversion returns null, the value is left as it was.
    if (!property->m_pValueType || !value->HasType(property->m_pValueType)) {
        CQTKMarkupObject* converted = builder ? builder->ConvertValue(property, value) : nullptr;
        if (converted)
            setter->SetPropertyValue(CQTKMarkupSetter::m_pValueProperty, converted);
    }
}

void CQTKMarkupStyle::ResolveTrigger(CQTKMarkupBuilder* builder, CQTKMarkupTrigger* trigger)
{
    if (!trigger)
        return;
    // The trigger is resolved as a setter, because its watched property and wanted value sit in
    // the same two properties.
    ResolveSetter(builder, trigger);
    if (CQTKMarkupSetterCollection* setters = trigger->GetSetters()) {
        for (int i = 0; i < setters->GetCount(); ++i) {
            ResolveSetter(builder, setters->GetSetter(i));
        }
    }
}

void CQTKMarkupStyle::Seal()
{
    if (m_bSealed)
        return;
    // Marked first: a chain of BasedOn styles that leads back here ends instead of recursing.
    m_bSealed = TRUE;
    if (!m_pSealedValues)
        m_pSealedValues = new CQTKMarkupProperties(nullptr, CQTKMarkupDependencyProperty::GetPropertyCount());
    // A sealed style is detached from its logical parent.
    SetLogicalParent(nullptr);
    if (CQTKMarkupStyle* base = GetBasedOn()) {
        // The base is sealed first so that its table is complete before being copied. If the base
        // sets P to 1 and this style sets P to 2, the sealed table holds 2.
        base->Seal();
        m_pSealedValues->CopyFrom(base->m_pSealedValues);
    }
    for (int i = 0; i < m_pSetters->GetCount(); ++i) {
        CQTKMarkupSetter* setter = m_pSetters->GetSetter(i);
        // A setter whose property was never resolved (a style without TargetType names it by
        // text) has no slot to fill: it is passed over.
        CQTKMarkupDependencyProperty* property = setter->GetProperty();
        if (!property)
            continue;
        CQTKMarkupObject* value = setter->GetValue();
        if (value)
            value->AddRef();
        // When Set does not keep the value, the reference taken above is given back.
        if (!m_pSealedValues->Set(property, value) && value)
            value->Release();
    }
}

CQTKMarkupObject* CQTKMarkupStyle::GetStyleValue(CQTKMarkupDependencyProperty* property)
{
    // Null before sealing, and for any property that no setter in the chain gave a value.
    return m_bSealed && m_pSealedValues ? m_pSealedValues->Get(property) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// The style and trigger engine of input elements

void OnMarkupStyleChanged(CQTKMarkupObject* object, CQTKMarkupPropertyChangedEventArgs* args)
{
    // Only input elements are affected. A new style is sealed before it is stored, and a null or
    // non-style value clears m_pStyle; no reference is added for it here.
    CQTKMarkupInputElement* element = MarkupTypeCast<CQTKMarkupInputElement>(object);
    if (!element)
        return;
    CQTKMarkupStyle* style = MarkupTypeCast<CQTKMarkupStyle>(args ? args->newValue : nullptr);
    if (style)
        style->Seal();
    element->m_pStyle = style;
}

void CQTKMarkupInputElement::UpdateStyle()
{
    if (!m_pStyle) {
        CQTKMarkupType* type = GetType();
        // The style keyed by the element's own type is looked up. The parent's memo lets siblings
        // styled one after another reuse one walk up the ancestors.
        CQTKMarkupObject* found = type ? FindResourceThrough(this, type, GetParentResourceMemo()) : nullptr;
        if (CQTKMarkupStyle* style = CastIfSet<CQTKMarkupStyle>(found)) {
            style->Seal();
            m_pStyle = style;
        }
        if (!m_pStyle)
            return;
    }
    // Most styles have no trigger anywhere in their chain: with none active either, a full
    // evaluation would change nothing.
    if (!m_pActiveTriggers && !static_cast<CQTKMarkupStyle*>(m_pStyle)->HasTriggersInChain())
        return;
    UpdateTriggers(nullptr, nullptr);
}

BOOL CQTKMarkupInputElement::CollectActiveTriggers(CQTKMarkupObject* styleObject,
                                                   CQTKMarkupDependencyProperty* property, CQTKMarkupObject* value)
{
    // With property null, every trigger in the chain is tested against the element's current value
    // of the property it watches. Otherwise only triggers watching property are tested, against
    // the value passed in. Returns TRUE when at least one matched.
    CQTKMarkupStyle* style = CastIfSet<CQTKMarkupStyle>(styleObject);
    if (!style)
        return FALSE;
    const StyleChain chain(style);
    BOOL activated = FALSE;
    // Base triggers come first.
    for (size_t link = chain.Size(); link-- > 0;) {
        CQTKMarkupTriggerCollection* triggers = chain.At(link)->GetTriggers();
        if (!triggers)
            continue;
        for (int i = triggers->GetCount(); i-- > 0;) {
            CQTKMarkupTrigger* trigger = triggers->GetTrigger(i);
            CQTKMarkupDependencyProperty* watched = trigger->GetProperty();
            if (!watched)
                continue;
            CQTKMarkupObject* current = value;
            if (!property)
                current = GetPropertyValue(watched);
            else if (watched != property)
                continue;
            CQTKMarkupObject* wanted = trigger->GetValue();
            // A trigger with no wanted value, or a watched property that is unset, never matches.
            if (!wanted || !current || !wanted->IsEqual(current))
                continue;
            if (!m_pActiveTriggers)
                m_pActiveTriggers = new CQTKMarkupActiveTriggerCollection();
            trigger->AddRef();
            // When AddItem does not keep the trigger, its reference is given back; the match still
            // counts as activated.
            if (!static_cast<CQTKMarkupCollection*>(m_pActiveTriggers)->AddItem(trigger))
                trigger->Release();
            activated = TRUE;
        }
    }
    return activated;
}

namespace
{
// Triggers may feed each other: one sets what another watches, which sets it back, and each
// update runs the notifications that run the next one inside it. Such a chain is cut at a fixed
// depth per element, and at a depth per thread that a chain of inherited changes through the
// deepest tree stays within, so that markup cannot exhaust the stack. Once cut, every trigger
// update on the thread does nothing until the outermost one ends: a chain that branches would
// otherwise run each of its branches to the limit again.
const int kMaxElementTriggerDepth = 32;
// The thread limit leaves room for one element's full trigger depth on top of a chain that runs
// through the deepest allowed tree.
const int kMaxThreadTriggerDepth = QTKMarkupMaxTreeDepth + 2 * kMaxElementTriggerDepth;

void ReportTriggerChainCut(CQTKMarkupObject* element)
{
    CQTKMarkupType* type = element->GetType();
    LPCWSTR name = type && type->m_lpszClassName ? type->m_lpszClassName : L"?";
    WCHAR line[256];
    ::_snwprintf(line, 255,
                 L"Markup: the triggers of a '%ls' set each other's properties more than %d levels deep; "
                 L"the chain is cut and the values stay as the last complete update left them\n",
                 name, kMaxElementTriggerDepth);
    // _snwprintf leaves no terminator when it truncates, so the last character is set to null
    // explicitly.
    line[255] = 0;
    ::OutputDebugStringW(line);
}

class TriggerDepth
{
public:
    explicit TriggerDepth(int* elementDepth) : m_pElementDepth(elementDepth)
    {
        // Both counters go up together and come down in the destructor, on a normal return and on
        // an exception alike.
        ++*m_pElementDepth;
        ++GetMarkupThreadState().triggerDepth;
    }
    ~TriggerDepth()
    {
        --*m_pElementDepth;
        QTKMarkupThreadState& thread = GetMarkupThreadState();
        // When the outermost update on the thread ends, the cut flag is cleared, so the next
        // independent update runs again.
        if (--thread.triggerDepth == 0)
            thread.triggersCut = FALSE;
    }
    TriggerDepth(const TriggerDepth&) = delete;
    TriggerDepth& operator=(const TriggerDepth&) = delete;

private:
    int* m_pElementDepth;
};
}  // namespace

CQTKMarkupInputElement* HoldMarkupTriggers(CQTKMarkupInputElement* element)
{
    QTKMarkupThreadState& thread = GetMarkupThreadState();
    // Trigger updates for the held element on this thread return at once until another element, or
    // null, is held. The caller keeps the returned element to restore it.
    CQTKMarkupInputElement* previous = thread.triggersHeld;
    thread.triggersHeld = element;
    return previous;
}

// A null property asks for a full evaluation of the style's triggers; otherwise property has just
// changed to value.
void CQTKMarkupInputElement::UpdateTriggers(CQTKMarkupDependencyProperty* property, CQTKMarkupObject* value)
{
    QTKMarkupThreadState& thread = GetMarkupThreadState();
    if (thread.triggersCut)
        return;
    // With 32 updates already nested on this element, the 33rd is refused, and the cut flag stops
    // every other update on the thread until the outermost one ends.
    if (m_nTriggerDepth >= kMaxElementTriggerDepth || thread.triggerDepth >= kMaxThreadTriggerDepth) {
        thread.triggersCut = TRUE;
        ReportTriggerChainCut(this);
        return;
    }
    // The held element is checked after the depth limits, so it still counts toward a cut.
    if (this == thread.triggersHeld)
        return;
    CQTKMarkupType* type = GetType();
    CQTKMarkupObject* style = m_pStyle;
    // With no style of its own, the type's default style is used.
    if (!style && type)
        style = type->GetDefaultStyle();
    // Nothing active to withdraw and no trigger in the style or its bases to activate: most
    // elements, most of the time, styled or not.
    if (!m_pActiveTriggers) {
        // The element's own style is only ever set from a cast: only a default style is tested.
        CQTKMarkupStyle* asStyle =
            m_pStyle ? static_cast<CQTKMarkupStyle*>(m_pStyle) : CastIfSet<CQTKMarkupStyle>(style);
        if (!asStyle || !asStyle->HasTriggersInChain())
            return;
    }
    // Depth is counted only once the update has got past every early return.
    TriggerDepth depth(&m_nTriggerDepth);

    // The values the trigger store held before this update, by property (a reference each).
    std::vector<std::pair<CQTKMarkupDependencyProperty*, CQTKMarkupObject*>> previous;
    auto record = [&](CQTKMarkupDependencyProperty* p) {
        for (auto& entry : previous)
            if (entry.first == p)
                return;
        // Only the first value seen for each property is kept. If a property is written twice in
        // this update, the value compared and reported as before is still the one from before the
        // update.
        CQTKMarkupObject* old = m_pTriggerValues ? m_pTriggerValues->Get(p) : nullptr;
        if (old)
            old->AddRef();
        previous.emplace_back(p, old);
    };
    struct ReleaseRecorded
    {
        std::vector<std::pair<CQTKMarkupDependencyProperty*, CQTKMarkupObject*>>& list;
        // Every reference that was recorded is released on any exit, including an exception thrown
        // by a notification.
        ~ReleaseRecorded()
        {
            for (auto& entry : list)
                if (entry.second)
                    entry.second->Release();
        }
    } releaseRecorded{previous};

    CQTKMarkupCollection* active = static_cast<CQTKMarkupCollection*>(m_pActiveTriggers);
    BOOL changed = FALSE;
    if (property && active) {
        // The walk runs backward, so RemoveItem(i) moves only items already visited. An active
        // trigger on the changed property is withdrawn when the new value is null or no longer
        // equals its wanted value, and the values its setters wrote are cleared from the store.
        for (int i = active->GetCount(); i-- > 0;) {
            CQTKMarkupTrigger* trigger = static_cast<CQTKMarkupTrigger*>(active->GetItem(i));
            if (trigger->GetProperty() != property)
                continue;
            CQTKMarkupObject* wanted = trigger->GetValue();
            if (wanted && value && wanted->IsEqual(value))
                continue;
            CQTKMarkupSetterCollection* setters = trigger->GetSetters();
            if (!setters)
                continue;
            for (int s = 0; s < setters->GetCount(); ++s) {
                CQTKMarkupDependencyProperty* target = setters->GetSetter(s)->GetProperty();
                if (!target)
                    continue;
                record(target);
                if (m_pTriggerValues)
                    m_pTriggerValues->Set(target, nullptr);
            }
            active->RemoveItem(i);
            changed = TRUE;
        }
    }

    // After a single property change, only triggers on that property can be added here; others
    // stay as they were.
    if (style && CollectActiveTriggers(style, property, value))
        changed = TRUE;

    active = static_cast<CQTKMarkupCollection*>(m_pActiveTriggers);
    if (changed && active) {
        if (!m_pTriggerValues)
            m_pTriggerValues = new CQTKMarkupProperties(nullptr, CQTKMarkupDependencyProperty::GetPropertyCount());
        // Every active trigger's setters are written in collection order, so when two triggers set
        // the same property, the later one's value stays. A value cleared by a withdrawal above is
        // written again if another active trigger still sets it.
        for (int i = 0; i < active->GetCount(); ++i) {
            CQTKMarkupTrigger* trigger = static_cast<CQTKMarkupTrigger*>(active->GetItem(i));
            CQTKMarkupSetterCollection* setters = trigger->GetSetters();
            if (!setters)
                continue;
            for (int s = 0; s < setters->GetCount(); ++s) {
                CQTKMarkupSetter* setter = setters->GetSetter(s);
                CQTKMarkupDependencyProperty* target = setter->GetProperty();
                // A target with no slot in the store is skipped.
                if (!target || !m_pTriggerValues->HasSlot(target))
                    continue;
                CQTKMarkupObject* newValue = setter->GetValue();
                CQTKMarkupObject* current = m_pTriggerValues->Get(target);
                // An unchanged write is skipped and so is not recorded. A property cleared above
                // and then set back to an equal value is caught by the comparison below instead.
                if (newValue && current && newValue->IsEqual(current))
                    continue;
                if (!newValue && !current)
                    continue;
                record(target);
                if (newValue)
                    newValue->AddRef();
                m_pTriggerValues->Set(target, newValue);
            }
        }
    }

    // Notifications may run this operation again (a trigger may watch what another one sets):
    // work on the recorded list as it stands now.
    for (size_t i = 0; i < previous.size(); ++i) {
        CQTKMarkupDependencyProperty* p = previous[i].first;
        CQTKMarkupObject* before = previous[i].second;
        CQTKMarkupObject* now = m_pTriggerValues ? m_pTriggerValues->Get(p) : nullptr;
        // Only real changes are reported: cleared and set back equal, or unset before and after,
        // gives no notification.
        if ((!before && !now) || (before && now && before->IsEqual(now)))
            continue;
        // The notification may replace the store's value: keep now alive for its duration.
        CQTKMarkupAutoPtr keepNow(now);
        if (now)
            now->AddRef();
        OnPropertyValueChanged(p, before, now);
        // Inherited properties are also passed down the tree once the element itself has been
        // notified.
        if (p->m_pMetadata && p->m_pMetadata->IsInherited())
            PropagateInheritedChange(p, before, now);
    }
}
