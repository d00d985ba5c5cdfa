/*
 * Gives content elements a Tag shared with framework elements and a way to reach the nearest
 * framework element above them. It keeps resources in a dictionary that holds a reference to each
 * key and non-null value, and it looks resources up. FindResource walks from an object up its
 * logical parents, asking each for its own resources and then its style's, and stops at a style.
 * Adding or replacing a dictionary entry moves one process-wide generation, and
 * CQTKMarkupResourceMemo keeps one answer per key, asking again once that generation has moved.
 * FindResourceThrough lets an element answer for itself and leave the rest of the walk to its
 * parent's memo, which callers keep per thread.
 */
#include "toolkit/markup/core/markup_resources.h"

#include "toolkit/markup/core/markup_errors.h"
#include "toolkit/markup/core/markup_style.h"
#include "toolkit/markup/core/markup_thread_state.h"

// ---------------------------------------------------------------------------------------------
// CQTKMarkupFrameworkContentElement

IMPLEMENT_MARKUP_CLASS_WITH_PROPERTIES(CQTKMarkupFrameworkContentElement, CQTKMarkupInputElement,
                                       L"FrameworkContentElement")

void CQTKMarkupFrameworkContentElement::RegisterProperties()
{
    // FrameworkElement is registered first because its Tag property must exist before this class
    // is added as another owner of it; both classes then share one Tag property.
    CQTKMarkupFrameworkElement::RegisterTypeOnce();
    CQTKMarkupDependencyProperty::RegisterOwnerType(CQTKMarkupFrameworkElement::m_pTagProperty, GetClassType());
}

void CQTKMarkupFrameworkContentElement::OnPropertyValueChanged(CQTKMarkupDependencyProperty* property,
                                                               CQTKMarkupObject* oldValue, CQTKMarkupObject* newValue)
{
    CQTKMarkupInputElement::OnPropertyValueChanged(property, oldValue, newValue);
    // Triggers see the change only after the base class has handled it.
    UpdateTriggers(property, newValue);
}

CQTKMarkupObject* CQTKMarkupFrameworkContentElement::GetTag()
{
    return GetPropertyValue(CQTKMarkupFrameworkElement::m_pTagProperty);
}

void CQTKMarkupFrameworkContentElement::SetTag(CQTKMarkupObject* tag)
{
    SetPropertyValue(CQTKMarkupFrameworkElement::m_pTagProperty, tag);
}

CQTKMarkupFrameworkElement* CQTKMarkupFrameworkContentElement::GetHostElement()
{
    // The walk starts at the logical parent, so an element is never its own host; the nearest
    // framework element above wins, and the result is null if there is none.
    for (CQTKMarkupObject* o = GetLogicalParent(); o; o = o->GetLogicalParent()) {
        if (CQTKMarkupFrameworkElement* host = MarkupTypeCast<CQTKMarkupFrameworkElement>(o))
            return host;
    }
    return nullptr;
}

RECT CQTKMarkupFrameworkContentElement::GetHostBounds()
{
    CQTKMarkupFrameworkElement* host = GetHostElement();
    // With no host the result is the empty rectangle at 0,0.
    return host ? host->m_rcBounds : RECT{0, 0, 0, 0};
}

RECT CQTKMarkupFrameworkContentElement::GetHostUpdateRect()
{
    CQTKMarkupFrameworkElement* host = GetHostElement();
    return host ? host->GetUpdateRect() : RECT{0, 0, 0, 0};
}

// ---------------------------------------------------------------------------------------------
// CQTKMarkupResourceDictionary

IMPLEMENT_MARKUP_CLASS(CQTKMarkupResourceDictionary, CQTKMarkupObject, L"ResourceDictionary")

CQTKMarkupResourceDictionary::CQTKMarkupResourceDictionary()
{
    m_map.rehash(17);
}

CQTKMarkupResourceDictionary::~CQTKMarkupResourceDictionary()
{
    std::unordered_map<CQTKMarkupObject*, CQTKMarkupObject*, KeyHash, KeyEqual> entries;
    // The entries are moved out before any release, so m_map is already empty if a Release reaches
    // back into this dictionary.
    entries.swap(m_map);
    for (auto& entry : entries) {
        if (entry.second)
            entry.second->Release();
        entry.first->Release();
    }
}

BOOL CQTKMarkupResourceDictionary::Lookup(CQTKMarkupObject* key, CQTKMarkupObject** value) const
{
    // A null value pointer turns this into a presence test; an entry stored with a null value is
    // present but answers null.
    if (value)
        *value = nullptr;
    if (!key)
        return FALSE;
    // Keys match through KeyHash and KeyEqual, so a different key object that KeyEqual accepts
    // still finds the entry.
    auto found = m_map.find(key);
    if (found == m_map.end())
        return FALSE;
    if (value)
        *value = found->second;
    return TRUE;
}

BOOL CQTKMarkupResourceDictionary::Add(CQTKMarkupObject* key, CQTKMarkupObject* value)
{
    // A null key, or one already present, is refused with nothing referenced; the value may be
    // null.
    if (!key || m_map.find(key) != m_map.end())
        return FALSE;
    key->AddRef();
    if (value)
        value->AddRef();
    m_map.emplace(key, value);
    NoteMarkupResourcesChanged();
    return TRUE;
}

void CQTKMarkupResourceDictionary::SetContentObject(CQTKMarkupBuilder*, CQTKMarkupObject* content)
{
    // The key comes from the content's key property, or, for a style without one, from its target
    // type.
    CQTKMarkupObject* key = content ? content->GetPropertyValue(m_pKeyProperty) : nullptr;
    if (!key) {
        if (CQTKMarkupStyle* style = MarkupTypeCast<CQTKMarkupStyle>(content))
            key = style->GetTargetType();
    }
    if (!key)
        ThrowMarkupBuilderException(
            L"Objects added to Dictionary must have Key attribute or some other type of associated Key");
    CQTKMarkupObject* present = nullptr;
    // A key that already has a real value is a duplicate and throws.
    if (Lookup(key, &present) && present)
        ThrowMarkupBuilderException(L"Dictionary key is already used. Key attributes must be unique.");
    // A key stored with a null value is removed first. The stored key object, which may differ
    // from key, is released, and then Add puts in the new entry.
    if (Lookup(key, nullptr)) {
        // A key stored without a value gives way to the new entry.
        auto found = m_map.find(key);
        CQTKMarkupObject* oldKey = found->first;
        m_map.erase(found);
        oldKey->Release();
        NoteMarkupResourcesChanged();
    }
    Add(key, content);
}

// ---------------------------------------------------------------------------------------------
// The resource lookup

namespace
{
// Compared by memos only for equality, so a change to any dictionary makes every memo's answers
// stale.
volatile LONG g_resourceGeneration = 0;
}

LONG GetMarkupResourceGeneration()
{
    return g_resourceGeneration;
}

void NoteMarkupResourcesChanged()
{
    ::InterlockedIncrement(&g_resourceGeneration);
}

BOOL CanHoldMarkupResources(CQTKMarkupObject* object)
{
    return object && (MarkupTypeCast<CQTKMarkupResourceDictionary>(object) || MarkupTypeCast<CQTKMarkupStyle>(object) ||
                      MarkupTypeCast<CQTKMarkupInputElement>(object));
}

namespace
{
// What one object of the walk answers itself: its own resources, then its style's. *last: the
// walk ends here (a style's lookup does not go on to its parents).
CQTKMarkupObject* FindResourceHere(CQTKMarkupObject* o, CQTKMarkupObject* key, bool* last)
{
    // A style is asked only for its own resources and ends the walk. An input element checks its
    // resources, then its style. Any other object answers nothing, and the walk goes on.
    CQTKMarkupStyle* ownStyle = MarkupTypeCast<CQTKMarkupStyle>(o);
    const bool input = !ownStyle && MarkupTypeCast<CQTKMarkupInputElement>(o);
    *last = ownStyle != nullptr;
    CQTKMarkupDependencyProperty* resources =
        ownStyle ? CQTKMarkupStyle::m_pResourcesProperty : (input ? CQTKMarkupInputElement::m_pResourcesProperty : nullptr);
    // Most objects have neither resources nor a style: a cast is asked only of a value that is
    // there (a cast looks its class's type up even for null).
    CQTKMarkupObject* own = resources ? o->GetPropertyValue(resources) : nullptr;
    if (CQTKMarkupResourceDictionary* dictionary = own ? MarkupTypeCast<CQTKMarkupResourceDictionary>(own) : nullptr) {
        CQTKMarkupObject* value = nullptr;
        // An entry with a null value counts as not found, and the style is asked next.
        if (dictionary->Lookup(key, &value) && value)
            return value;
    }
    CQTKMarkupObject* styleValue = input ? o->GetPropertyValue(CQTKMarkupInputElement::m_pStyleProperty) : nullptr;
    if (CQTKMarkupStyle* style = styleValue ? MarkupTypeCast<CQTKMarkupStyle>(styleValue) : nullptr) {
        // The style's own FindResource stops after its resources, since a style ends its walk at
        // once.
        if (CQTKMarkupObject* value = style->FindResource(key))
            return value;
    }
    return nullptr;
}
}  // namespace

CQTKMarkupObject* CQTKMarkupObject::FindResource(CQTKMarkupObject* key)
{
    if (!key)
        return nullptr;
    // A dictionary answers from itself alone and never walks to its parents.
    if (CQTKMarkupResourceDictionary* dictionary = MarkupTypeCast<CQTKMarkupResourceDictionary>(this)) {
        CQTKMarkupObject* value = nullptr;
        dictionary->Lookup(key, &value);
        return value;
    }
    // For a Button in a StackPanel in a Page, the Button, then the StackPanel, then the Page are
    // asked; the first non-null answer wins.
    for (CQTKMarkupObject* o = this; o; o = o->GetLogicalParent()) {
        bool last = false;
        if (CQTKMarkupObject* value = FindResourceHere(o, key, &last))
            return value;
        if (last)
            break;
    }
    return nullptr;
}

CQTKMarkupObject* CQTKMarkupResourceMemo::Find(CQTKMarkupObject* key)
{
    if (!m_pFrom || !key)
        return nullptr;
    const LONG generation = GetMarkupResourceGeneration();
    // Answers are matched by key pointer, not through KeyEqual, by scanning the list in order.
    for (Answer& answer : m_answers) {
        if (answer.key != key)
            continue;
        // A stale answer is asked again and restamped; a current one is returned as it is, null
        // included.
        if (answer.generation != generation) {
            answer.value = m_pFrom->FindResource(key);
            answer.generation = GetMarkupResourceGeneration();
        }
        return answer.value;
    }
    CQTKMarkupObject* value = m_pFrom->FindResource(key);
    // The generation read before the lookup is stored, so a change made during the lookup leaves
    // this answer stale for the next call.
    m_answers.push_back(Answer{key, value, generation});
    return value;
}

CQTKMarkupResourceMemo* GetParentResourceMemo()
{
    return GetMarkupThreadState().parentMemo;
}

CQTKMarkupResourceMemo* SetParentResourceMemo(CQTKMarkupResourceMemo* memo)
{
    QTKMarkupThreadState& thread = GetMarkupThreadState();
    // Returns the memo it replaces so the caller can put it back when its nested work ends.
    CQTKMarkupResourceMemo* previous = thread.parentMemo;
    thread.parentMemo = memo;
    return previous;
}

CQTKMarkupObject* FindResourceThrough(CQTKMarkupObject* element, CQTKMarkupObject* key, CQTKMarkupResourceMemo* memo)
{
    if (!element || !key)
        return nullptr;
    CQTKMarkupObject* parent = element->GetLogicalParent();
    // The memo answers for the walk from its element up; a dictionary asked directly answers
    // differently from one passed on the walk, so it never stands for the parent.
    if (!memo || !parent || memo->GetFrom() != parent || MarkupTypeCast<CQTKMarkupResourceDictionary>(element) ||
        MarkupTypeCast<CQTKMarkupResourceDictionary>(parent))
        return element->FindResource(key);
    // The element's own step comes first, as in FindResource. Unless that step ended the walk, the
    // parent's memo supplies the rest, so the walk above a parent runs once per key and generation
    // for all of its children.
    bool last = false;
    if (CQTKMarkupObject* value = FindResourceHere(element, key, &last))
        return value;
    return last ? nullptr : memo->Find(key);
}
