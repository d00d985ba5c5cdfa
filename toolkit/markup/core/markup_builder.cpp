#include "toolkit/markup/core/markup_builder.h"

#include <cwchar>
#include <new>

#include "toolkit/markup/core/brushes.h"
#include "toolkit/markup/core/element_layout.h"
#include "toolkit/markup/core/markup_context.h"
#include "toolkit/markup/core/markup_context_services.h"
#include "toolkit/markup/core/markup_errors.h"
#include "toolkit/markup/core/markup_extension.h"
#include "toolkit/markup/core/markup_parser.h"
#include "toolkit/markup/core/markup_resources.h"
#include "toolkit/markup/core/markup_style.h"
#include "toolkit/markup/core/input_element.h"
#include "toolkit/markup/core/static_extension.h"
#include "toolkit/markup/core/value_objects.h"

IMPLEMENT_MARKUP_CLASS(CQTKMarkupObjectProperty, CQTKMarkupObject, nullptr)

namespace
{
// A failed call on the document tree; caught by Build, which reports it as a COM error.
struct DocumentCallFailure
{
    HRESULT hr;
};

void Check(HRESULT hr)
{
    if (FAILED(hr))
        throw DocumentCallFailure{hr};
}

// Holds one reference to a document node.
class NodeRef
{
public:
    NodeRef() = default;
    ~NodeRef()
    {
        if (m_node)
            m_node->Release();
    }
    NodeRef(const NodeRef&) = delete;
    NodeRef& operator=(const NodeRef&) = delete;
    IQTKMarkupXmlNode** Out() { return &m_node; }
    IQTKMarkupXmlNode* Get() const { return m_node; }

private:
    IQTKMarkupXmlNode* m_node = nullptr;
};

// x:Static paths name leaves of the context's static-extension tree.
CQTKMarkupObject* ContextStaticValue(CQTKMarkupContext* context, LPCWSTR path)
{
    CQTKMarkupStaticExtension* root = context ? context->GetExtensionRoot() : nullptr;
    return root ? root->ResolveValue(path) : nullptr;
}
QTKMarkupStaticValueResolver g_staticResolver = &ContextStaticValue;

CQTKMarkupContext* ContextOfBuilder(CQTKMarkupBuilder* builder)
{
    return builder ? builder->GetContext() : nullptr;
}

void InstallBuilderServices()
{
    static BOOL installed = FALSE;
    if (installed)
        return;
    installed = TRUE;
    QTKMarkupContextServices services = MarkupContextServices();
    services.pfnContextOfBuilder = &ContextOfBuilder;
    SetMarkupContextServices(services);
}

// Names with a prefix (the text before the first ':') count only when the prefix is one this
// markup language owns: the beginning of "x:" or of "qtk:" over the prefix's length, or "xt".
// Everything of another namespace is passed over silently.
bool IsAcceptedPrefix(LPCWSTR name)
{
    const wchar_t* colon = ::wcschr(name, L':');
    if (!colon)
        return true;
    const size_t length = static_cast<size_t>(colon - name);
    if (length == 2 && name[0] == L'x' && name[1] == L't')
        return true;
    return (length < 2 && ::wcsncmp(name, L"x:", length) == 0) ||
           (length < 4 && ::wcsncmp(name, L"qtk:", length) == 0);
}

bool IsMarkupSpace(wchar_t c)
{
    return c < 128 && (c == L' ' || c == L'\t' || c == L'\n' || c == L'\v' || c == L'\f' || c == L'\r');
}

// The white-space rule of text content, on the characters where they lie: runs of white space
// become one space, the ends are trimmed, and an end keeps one space where a sibling lies beyond
// it. The result is never longer than the text; its length is returned.
int NormalizeWhiteSpaceInPlace(wchar_t* text, int length, BOOL hasPreviousSibling, BOOL hasNextSibling)
{
    int begin = 0;
    int end = length;
    while (begin < end && IsMarkupSpace(text[begin]))
        ++begin;
    if (begin == end) {
        if (end > 0 && hasPreviousSibling) {
            text[0] = L' ';
            return 1;
        }
        return 0;
    }
    const bool leading = begin > 0;
    while (end > begin && IsMarkupSpace(text[end - 1]))
        --end;
    const bool trailing = end < length;
    // Writing never overtakes reading: each space written stands for at least one read.
    int out = 0;
    if (leading && hasPreviousSibling)
        text[out++] = L' ';
    bool inSpace = false;
    for (int i = begin; i < end; ++i) {
        if (IsMarkupSpace(text[i])) {
            inSpace = true;
            continue;
        }
        if (inSpace)
            text[out++] = L' ';
        inSpace = false;
        text[out++] = text[i];
    }
    if (trailing && hasNextSibling)
        text[out++] = L' ';
    return out;
}

// Empties a reused read buffer; one that held a large text gives its memory back.
void ReleaseReadBuffer(CString& buffer)
{
    if (buffer.GetLength() > 4096)
        buffer = CString();
    else
        buffer.Empty();
}

// What a type test of an object of type answers for wanted, given the object's type already.
bool IsOfClass(const CQTKMarkupType* type, const CQTKMarkupType* wanted)
{
    if (!wanted)
        return false;
    for (const CQTKMarkupType* t = type; t; t = t->GetBaseType()) {
        if (t->IsSameClass(wanted))
            return true;
    }
    return false;
}

bool StartsWith(LPCWSTR text, LPCWSTR prefix)
{
    return ::wcsncmp(text, prefix, ::wcslen(prefix)) == 0;
}

LPCWSTR ClassNameOf(const CQTKMarkupType* type)
{
    return type && type->m_lpszClassName ? type->m_lpszClassName : L"";
}

// The parent's tag, or one of the logical ancestors it already has, is exactly owner.
bool HasAncestorTagged(CQTKMarkupObject* parent, const CString& owner)
{
    for (CQTKMarkupObject* o = parent; o; o = o->GetLogicalParent()) {
        if (o->GetTagText() && owner.Compare(o->GetTagText()) == 0)
            return true;
    }
    return false;
}
}  // namespace

QTKMarkupStaticValueResolver SetMarkupStaticValueResolver(QTKMarkupStaticValueResolver resolver)
{
    QTKMarkupStaticValueResolver previous = g_staticResolver;
    g_staticResolver = resolver ? resolver : &ContextStaticValue;
    return previous;
}

CString NormalizeMarkupWhiteSpace(LPCWSTR text, BOOL hasPreviousSibling, BOOL hasNextSibling)
{
    CString out;
    if (!text)
        return out;
    out = text;
    const int length = out.GetLength();
    if (length == 0)
        return out;
    const int kept = NormalizeWhiteSpaceInPlace(out.GetBuffer(), length, hasPreviousSibling, hasNextSibling);
    out.ReleaseBuffer(kept);
    return out;
}

// ---------------------------------------------------------------------------------------------
// CQTKMarkupObjectProperty

CQTKMarkupObjectProperty::~CQTKMarkupObjectProperty()
{
    ReplaceValue(nullptr);
    if (m_pProperty) {
        m_pProperty->Release();
        m_pProperty = nullptr;
    }
}

void CQTKMarkupObjectProperty::SetProperty(CQTKMarkupDependencyProperty* property)
{
    if (property)
        property->AddRef();
    if (m_pProperty)
        m_pProperty->Release();
    m_pProperty = property;
}

void CQTKMarkupObjectProperty::ReplaceValue(CQTKMarkupObject* value)
{
    if (value)
        value->AddRef();
    CQTKMarkupObject* old = m_pValue;
    m_pValue = value;
    // Resource lookups inside the property element ask its value.
    if (CanHoldMarkupResources(value) || CanHoldMarkupResources(old))
        NoteMarkupResourcesChanged();
    if (old)
        old->Release();
}

void CQTKMarkupObjectProperty::SetContentObject(CQTKMarkupBuilder* builder, CQTKMarkupObject* content)
{
    if (!content)
        return;
    CQTKMarkupType* valueType = m_pProperty ? m_pProperty->m_pValueType : nullptr;
    if ((valueType && content->HasType(valueType)) || MarkupTypeCast<CQTKMarkupString>(content)) {
        ReplaceValue(content);
        return;
    }
    if (m_pValue) {
        // Several children fill one collection.
        m_pValue->SetContentObject(builder, content);
        return;
    }
    CQTKMarkupContext* context = builder ? builder->GetContext() : GetMarkupContext();
    CQTKMarkupAutoPtr created(valueType ? (context ? context->CreateInstanceOf(valueType)
                                                   : valueType->CreateObject(nullptr))
                                        : nullptr);
    if (!created.Get()) {
        CQTKMarkupObject::SetContentObject(builder, content);
        return;
    }
    created->SetConversionProperty(m_pProperty);
    m_pCreating = created.Get();
    try {
        created->SetContentObject(builder, content);
    } catch (...) {
        m_pCreating = nullptr;
        throw;
    }
    m_pCreating = nullptr;
    m_pValue = created.Detach();
    if (CanHoldMarkupResources(m_pValue))
        NoteMarkupResourcesChanged();
}

// ---------------------------------------------------------------------------------------------
// CQTKMarkupBuilder

CQTKMarkupBuilder::CQTKMarkupBuilder(CQTKMarkupContext* context)
    : m_pContext(context), m_comScope(ComInitScope::ModeApplication)
{
    InstallBuilderServices();
}

CQTKMarkupBuilder::~CQTKMarkupBuilder()
{
    m_stack.clear();
    ReleaseConverters();
    if (m_pAttributeString)
        m_pAttributeString->Release();
}

CQTKMarkupObject* CQTKMarkupBuilder::Build(CQTKMarkupParser* parser)
{
    m_strError.Empty();
    IQTKMarkupXmlDocument* document = parser ? parser->GetDocument() : nullptr;
    if (!document) {
        if (parser && parser->GetErrorCode() != S_OK)
            m_strError = parser->GetErrorText();
        return nullptr;
    }
    return BuildDocument(document);
}

CQTKMarkupObject* CQTKMarkupBuilder::BuildDocument(IQTKMarkupXmlDocument* document)
{
    m_strError.Empty();
    if (!document)
        return nullptr;
    // Each build runs its own scripts from the start: the previous build's engine, code and
    // pending timers go.
    if (m_pContext)
        m_pContext->ResetScripts(FALSE);
    // The converters of this build hold references on the context: they go with the build.
    struct ConverterRelease
    {
        CQTKMarkupBuilder* builder;
        ~ConverterRelease()
        {
            builder->ReleaseConverters();
            builder->m_conversions.Clear();
            builder->m_resourceHits.clear();
            builder->m_propertiesByName.clear();
        }
    } releaseConverters = {this};
    CQTKMarkupAutoPtr root;
    try {
        NodeRef element;
        Check(document->GetDocumentElement(element.Out()));
        if (element.Get())
            root.Assign(BuildElement(nullptr, element.Get()));
        if (!root.Get() || !MarkupTypeCast<CQTKMarkupUIElement>(root.Get())) {
            root.Assign(nullptr);
            ThrowMarkupBuilderException(L"Root element have to be 'CQTKMarkupUIElement' type");
        }
        ApplyImplicitStyles(root.Get());
        if (m_pContext) {
            m_pContext->AddNamedElements(this, root.Get());
            m_pContext->RunScripts(this);
        }
    } catch (CQTKMarkupBuilderException* e) {
        WCHAR message[512] = {};
        e->GetErrorMessage(message, 512);
        e->Delete();
        m_strError = message;
        m_stack.clear();
        m_stackSerials.clear();
        return nullptr;
    } catch (const DocumentCallFailure& failure) {
        m_strError = FormatMarkupMessage2(L"COM Error [0x%08X]: %ls", static_cast<unsigned>(failure.hr),
                                          MarkupErrorText(failure.hr).GetString());
        m_stack.clear();
        m_stackSerials.clear();
        return nullptr;
    }
    return root.Detach();
}

CQTKMarkupObject* CQTKMarkupBuilder::BuildElement(CQTKMarkupObject* parent, IQTKMarkupXmlNode* element)
{
    // The tag is read where the document keeps it, which the caller's hold on the node keeps.
    LPCWSTR tag = nullptr;
    Check(element->GetTagNameText(&tag));
    if (!tag)
        tag = L"";
    if (!IsAcceptedPrefix(tag))
        return nullptr;
    CQTKMarkupAutoPtr object(CreateObjectForTag(tag, element, parent));
    if (!object.Get())
        ThrowMarkupBuilderException(FormatMarkupMessage1(L"The tag '%ls' does not exist in XML namespace", tag));
    m_stack.push_back(object.Get());
    m_stackSerials.push_back(++m_pushCount);
    object->SetLoading(TRUE);
    try {
        LoadAttributes(object.Get(), element);
        LoadChildren(object.Get(), element);
        object->SetLoading(FALSE);
        object->OnBuildComplete(this);
    } catch (...) {
        object->SetLoading(FALSE);
        m_stack.pop_back();
        m_stackSerials.pop_back();
        throw;
    }
    m_stack.pop_back();
    m_stackSerials.pop_back();
    return object.Detach();
}

CQTKMarkupObject* CQTKMarkupBuilder::CreateObjectForTag(LPCWSTR tag, IQTKMarkupXmlNode* element,
                                                        CQTKMarkupObject* parent)
{
    CQTKMarkupAutoPtr object;
    LPCWSTR registered = nullptr;
    const wchar_t* dot = ::wcschr(tag, L'.');
    if (!dot) {
        CQTKMarkupType* type = FindTypeByTag(tag);
        if (!type)
            return nullptr;
        object.Assign(m_pContext ? m_pContext->CreateInstanceOf(type) : type->CreateObject(nullptr));
        if (!object.Get())
            return nullptr;
        // The type's tag is the text its class was registered under, which the class pattern
        // gives as a literal: the element keeps it instead of a copy of its own.
        if (type->m_lpszTag && ::wcscmp(type->m_lpszTag, tag) == 0)
            registered = type->m_lpszTag;
    } else {
        if (!parent)
            return nullptr;
        const CString owner(tag, static_cast<int>(dot - tag));
        CQTKMarkupType* ownerType = FindTypeByTag(owner);
        CQTKMarkupDependencyProperty* property = ownerType ? FindProperty(ownerType, dot + 1) : nullptr;
        if (!property)
            return nullptr;
        const bool valid = property->m_bAttached
                               ? HasAncestorTagged(parent, owner)
                               : (parent->GetTagText() && owner.Compare(parent->GetTagText()) == 0);
        if (!valid)
            ThrowMarkupBuilderException(FormatMarkupMessage1(L"Invalid use of dependency property %ls", tag));
        CQTKMarkupType* type = CQTKMarkupObjectProperty::GetClassType();
        object.Assign(m_pContext ? m_pContext->CreateInstanceOf(type) : type->CreateObject(nullptr));
        static_cast<CQTKMarkupObjectProperty*>(object.Get())->SetProperty(property);
    }
    if (registered)
        object->SetRegisteredTagText(registered);
    else
        object->SetTagText(tag);
    object->SetSourceNode(element);
    return object.Detach();
}

void CQTKMarkupBuilder::LoadAttributes(CQTKMarkupObject* object, IQTKMarkupXmlNode* element)
{
    // A failing attribute ends the build: the changes kept so far are dropped unraised.
    struct DeferScope
    {
        CQTKMarkupBuilder* builder;
        ~DeferScope() { builder->DropDeferredChanges(); }
    } deferScope = {this};
    m_pDeferring = object;
    // Asked once for the element rather than at every attribute.
    CQTKMarkupType* type = object->GetType();
    m_pDeferringType = type;
    m_pDeferringInput = MarkupTypeCast<CQTKMarkupInputElement>(object);
    int count = 0;
    Check(element->GetAttributeCount(&count));
    // Names and texts are read where the document keeps them (the caller holds the node): no
    // copy of either, also of a value of several MiB.
    for (int i = 0; i < count; ++i) {
        LPCWSTR name = nullptr;
        LPCWSTR raw = nullptr;
        Check(element->GetAttributeText(i, &name, &raw));
        if (!name)
            name = L"";
        if (!raw)
            raw = L"";
        if (::wcscmp(name, L"xmlns") == 0 || !IsAcceptedPrefix(name))
            continue;
        CQTKMarkupDependencyProperty* property = FindDependencyProperty(type, name);
        if (!property)
            ThrowMarkupBuilderException(
                FormatMarkupMessage1(L"The property '%ls' does not exist in XML namespace", name));
        CQTKMarkupAutoPtr value;
        bool converted = false;
        if (raw[0] == L'{' && raw[1] == L'}') {
            value.Assign(CQTKMarkupString::CreateValue(raw + 2));
        } else if (raw[0] == L'{') {
            value.Assign(ParseMarkupExtension(raw + 1, 0));
        } else {
            const int length = static_cast<int>(::wcslen(raw));
            // A text this build converted before for the property: its value goes in directly,
            // as SetPropertyObject would have converted the text to it. The cache only holds
            // conversions of texts the property's type does not take as they are, and an event
            // takes its text as a handler's name, never converted.
            if (!property->IsEvent()) {
                if (CQTKMarkupObject* known = m_conversions.Find(property, raw, length)) {
                    value.Assign(known);
                    converted = true;
                }
            }
            if (!converted)
                value.Assign(AttributeString(raw, length));
        }
        object->SetPropertyObject(this, property, value.Get());
        if (!converted) {
            if (CQTKMarkupString* string = MarkupTypeCast<CQTKMarkupString>(value.Get()))
                string->OnBuildComplete(this);
        }
    }
    RaiseDeferredChanges(object);
}

BOOL CQTKMarkupBuilder::DeferChange(CQTKMarkupObject* object, CQTKMarkupDependencyProperty* property,
                                    CQTKMarkupObject* oldValue)
{
    if (!object || object != m_pDeferring || !property)
        return FALSE;
    if (property->m_pMetadata && property->m_pMetadata->m_pfnChanged)
        return FALSE;
    // Once a style with triggers is in effect each change may activate one, and the order in
    // which triggers become active decides which setter wins: such changes are raised at once.
    // Until then (no style, or one whose chain has no trigger) a trigger update does nothing, and
    // the changes wait for the last attribute.
    if (CQTKMarkupInputElement* input = m_pDeferringInput) {
        if (input->m_pActiveTriggers)
            return FALSE;
        // The element's own style is only ever set from a cast; a default style is tested.
        CQTKMarkupStyle* style = static_cast<CQTKMarkupStyle*>(input->m_pStyle);
        if (!style && m_pDeferringType && m_pDeferringType->GetDefaultStyle())
            style = MarkupTypeCast<CQTKMarkupStyle>(m_pDeferringType->GetDefaultStyle());
        if (style && style->HasTriggersInChain())
            return FALSE;
    }
    // A property given twice (Name and x:Name) changes once, from what it was before both.
    for (const DeferredChange& kept : m_deferred) {
        if (kept.property == property)
            return TRUE;
    }
    m_deferred.push_back(DeferredChange{property, oldValue});
    if (oldValue)
        oldValue->AddRef();
    return TRUE;
}

void CQTKMarkupBuilder::RaiseDeferredChanges(CQTKMarkupObject* object)
{
    CQTKMarkupInputElement* input = object == m_pDeferring ? m_pDeferringInput
                                                           : MarkupTypeCast<CQTKMarkupInputElement>(object);
    m_pDeferring = nullptr;
    m_pDeferringInput = nullptr;
    m_pDeferringType = nullptr;
    if (m_deferred.empty())
        return;
    // The changes were kept while the element had no style: their trigger updates did nothing
    // then, and must not act now that a later attribute may have given it one.
    struct HoldTriggers
    {
        CQTKMarkupInputElement* previous;
        ~HoldTriggers() { HoldMarkupTriggers(previous); }
    } hold = {HoldMarkupTriggers(input)};
    // By index: a notification may set further properties of the element, which are raised by
    // SetPropertyValue itself, not added here.
    for (size_t i = 0; i < m_deferred.size(); ++i) {
        const DeferredChange change = m_deferred[i];
        CQTKMarkupObject* newValue = object->GetPropertyValue(change.property);
        object->OnPropertyValueChanged(change.property, change.oldValue, newValue);
        if (change.property->m_pMetadata && change.property->m_pMetadata->IsInherited())
            object->PropagateInheritedChange(change.property, change.oldValue, newValue);
    }
    DropDeferredChanges();
}

void CQTKMarkupBuilder::DropDeferredChanges()
{
    m_pDeferring = nullptr;
    m_pDeferringInput = nullptr;
    m_pDeferringType = nullptr;
    // Emptied before the releases: a release may run code that builds again.
    std::vector<DeferredChange> kept;
    kept.swap(m_deferred);
    for (const DeferredChange& change : kept) {
        if (change.oldValue)
            change.oldValue->Release();
    }
    kept.clear();
    if (m_deferred.empty())
        kept.swap(m_deferred);   // the room stays for the next element
}

CQTKMarkupObject* CQTKMarkupBuilder::AttributeString(LPCWSTR text, int length)
{
    // Most attribute texts only pass through a conversion: the string of a short one is reused
    // for the next when nothing kept it. A string something kept is never changed.
    const int room = 24;
    if (length <= 0 || length > room)
        return CQTKMarkupString::CreateValue(text, length);
    if (m_pAttributeString && m_pAttributeString->ReplaceText(text, length)) {
        m_pAttributeString->AddRef();
        return m_pAttributeString;
    }
    CQTKMarkupString* string = CQTKMarkupString::CreateValue(text, length, room);
    if (m_pAttributeString)
        m_pAttributeString->Release();
    string->AddRef();
    m_pAttributeString = string;
    return string;
}

void CQTKMarkupBuilder::LoadChildren(CQTKMarkupObject* object, IQTKMarkupXmlNode* element)
{
    int count = 0;
    Check(element->GetChildCount(&count));
    int preserve = -1;   // xml:space="preserve" on this element; read at the first text node
    for (int i = 0; i < count; ++i) {
        NodeRef child;
        Check(element->GetChild(i, child.Out()));
        if (!child.Get())
            continue;
        int type = QTKXmlNodeOther;
        Check(child.Get()->GetNodeType(&type));
        if (type == QTKXmlNodeElement) {
            LoadChildElement(object, child.Get());
        } else if (type == QTKXmlNodeText) {
            if (preserve < 0) {
                preserve = 0;
                int attributes = 0;
                Check(element->GetAttributeCount(&attributes));
                for (int a = 0; a < attributes && !preserve; ++a) {
                    LPCWSTR name = nullptr;
                    LPCWSTR value = nullptr;
                    Check(element->GetAttributeText(a, &name, &value));
                    preserve = name && value && ::wcscmp(name, L"xml:space") == 0 && ::wcscmp(value, L"preserve") == 0;
                }
            }
            LoadTextContent(object, child.Get(), preserve ? FALSE : TRUE);
        } else if (type == QTKXmlNodeCData) {
            LoadTextContent(object, child.Get(), FALSE);
        }
    }
}

void CQTKMarkupBuilder::LoadChildElement(CQTKMarkupObject* object, IQTKMarkupXmlNode* element)
{
    CQTKMarkupAutoPtr child(BuildElement(object, element));
    if (!child.Get())
        return;
    // One type look-up for both tests.
    CQTKMarkupType* type = child->GetType();
    if (IsOfClass(type, CQTKMarkupObjectProperty::GetClassType())) {
        CQTKMarkupObjectProperty* property = static_cast<CQTKMarkupObjectProperty*>(child.Get());
        if (!property->GetValue())
            ThrowMarkupBuilderException(FormatMarkupMessage1(
                L"'%ls' property does not have a value",
                property->GetProperty() && property->GetProperty()->m_lpszName ? property->GetProperty()->m_lpszName
                                                                               : L""));
        object->SetPropertyObject(this, property->GetProperty(), property->GetValue());
    } else if (IsOfClass(type, CQTKMarkupExtension::GetClassType())) {
        object->AddExtension(static_cast<CQTKMarkupExtension*>(child.Get()));
    } else {
        object->SetContentObject(this, child.Get());
    }
}

void CQTKMarkupBuilder::LoadTextContent(CQTKMarkupObject* object, IQTKMarkupXmlNode* node, BOOL whiteSpaceRule)
{
    // Read into the builder's text buffer and normalised there: the string made below is the
    // only copy a text takes.
    CString& text = m_textBuffer;
    struct ReleaseText
    {
        CString& text;
        ~ReleaseText() { ReleaseReadBuffer(text); }
    } releaseText = {text};
    Check(node->GetData(&text));
    if (text.IsEmpty())
        return;
    if (whiteSpaceRule) {
        BOOL previous = FALSE;
        BOOL next = FALSE;
        Check(node->HasPreviousSibling(&previous));
        Check(node->HasNextSibling(&next));
        const int kept = NormalizeWhiteSpaceInPlace(text.GetBuffer(), text.GetLength(), previous, next);
        text.ReleaseBuffer(kept);
        if (text.IsEmpty())
            return;
    }
    bool onlySpace = true;
    for (int i = 0; i < text.GetLength() && onlySpace; ++i)
        onlySpace = IsMarkupSpace(text[i]);
    if (onlySpace) {
        if (!object->HasContentObject() || !object->AllowWhiteSpaceContent())
            return;
        text = L" ";
    }
    CQTKMarkupAutoPtr string;
    try {
        string.Assign(CQTKMarkupString::CreateValue(text, text.GetLength()));
    } catch (const std::bad_alloc&) {
        string.Assign(nullptr);
    }
    if (!string.Get())
        ThrowMarkupBuilderException(FormatMarkupMessage1(L"Failed to load '%ls' object content",
                                                         object->GetTagText() ? object->GetTagText() : L""));
    ReleaseReadBuffer(text);
    object->SetContentObject(this, string.Get());
    string->OnBuildComplete(this);
}

CQTKMarkupObject* CQTKMarkupBuilder::ParseMarkupExtension(LPCWSTR text, int depth)
{
    if (depth >= QTKMarkupMaxExtensionNesting)
        ThrowMarkupBuilderException(FormatMarkupMessage1(
            L"Markup extensions cannot be nested more than %i levels deep", QTKMarkupMaxExtensionNesting));
    const size_t length = ::wcslen(text);
    if (length == 0 || text[length - 1] != L'}')
        ThrowMarkupBuilderException(L"Markup extension expressions must end with '}'");
    // The one copy an expression needs: the key texts below are its ends, ending where it does.
    // Nearly every expression fits the stack; nested ones each have their own.
    WCHAR shortBody[128];
    CString longBody;
    LPCWSTR raw;
    if (length <= _countof(shortBody)) {
        std::wmemcpy(shortBody, text, length - 1);
        shortBody[length - 1] = 0;
        raw = shortBody;
    } else {
        longBody.Append(text, static_cast<int>(length - 1));
        raw = longBody.GetString();
    }
    if (StartsWith(raw, L"x:Static ")) {
        LPCWSTR path = raw + 9;
        if (CQTKMarkupObject* value = g_staticResolver(m_pContext, path))
            return value;
        ThrowMarkupBuilderException(FormatMarkupMessage1(L"Cannot find the static extension '%ls'", path));
    }
    if (StartsWith(raw, L"StaticResource "))
        return ResolveResourceReference(raw + 15, depth);
    if (StartsWith(raw, L"DynamicResource "))
        return ResolveResourceReference(raw + 16, depth);
    if (StartsWith(raw, L"x:Type ")) {
        LPCWSTR tag = raw + 7;
        if (CQTKMarkupType* type = FindTypeByTag(tag)) {
            type->AddRef();
            return type;
        }
        ThrowMarkupBuilderException(FormatMarkupMessage1(L"Cannot find type '%ls'", tag));
    }
    ThrowMarkupBuilderException(FormatMarkupMessage1(L"The tag '%ls' does not exist in XML namespace", raw));
}

CQTKMarkupObject* CQTKMarkupBuilder::ResolveResourceReference(LPCWSTR keyText, int depth)
{
    LPCWSTR raw = keyText;
    while (*raw == L' ' || *raw == L'\n' || *raw == L'\r')
        ++raw;
    // The text of a string key; null for a key that an extension gives.
    LPCWSTR keyString = raw[0] == L'{' ? (raw[1] == L'}' ? raw + 2 : nullptr) : raw;
    const bool remembered = keyString && ::wcslen(keyString) <= kMaxRememberedKey;
    if (remembered) {
        m_resourceProbe.assign(keyString);
        auto hit = m_resourceHits.find(m_resourceProbe);
        if (hit != m_resourceHits.end() && hit->second.generation == GetMarkupResourceGeneration() &&
            hit->second.level < m_stack.size() && m_stackSerials[hit->second.level] == hit->second.serial) {
            hit->second.found->AddRef();
            return hit->second.found;
        }
    }
    CQTKMarkupAutoPtr key;
    if (keyString)
        key.Assign(CQTKMarkupString::CreateValue(keyString));
    else
        key.Assign(ParseMarkupExtension(raw + 1, depth + 1));

    // The generation before the walk: a change the walk itself causes makes the hit stale.
    const LONG generation = GetMarkupResourceGeneration();
    // The classes asked about are looked up once for the walk, and each element's type once.
    CQTKMarkupType* const holders[] = {CQTKMarkupFrameworkElement::GetClassType(),
                                       CQTKMarkupFrameworkContentElement::GetClassType(),
                                       CQTKMarkupStyle::GetClassType()};
    CQTKMarkupType* const propertyElement = CQTKMarkupObjectProperty::GetClassType();
    for (size_t i = m_stack.size(); i-- > 0;) {
        CQTKMarkupObject* object = m_stack[i];
        CQTKMarkupType* type = object ? object->GetType() : nullptr;
        CQTKMarkupObject* found = nullptr;
        if (IsOfClass(type, holders[0]) || IsOfClass(type, holders[1]) || IsOfClass(type, holders[2])) {
            found = object->FindResource(key.Get());
        } else if (IsOfClass(type, propertyElement)) {
            CQTKMarkupObjectProperty* property = static_cast<CQTKMarkupObjectProperty*>(object);
            if (property->GetValue())
                found = property->GetValue()->FindResource(key.Get());
        }
        if (found) {
            if (remembered && (m_resourceHits.size() < kMaxRememberedKeys ||
                               m_resourceHits.find(m_resourceProbe) != m_resourceHits.end()))
                m_resourceHits[m_resourceProbe] = ResourceHit{found, i, m_stackSerials[i], generation};
            found->AddRef();
            return found;
        }
    }
    if (CQTKMarkupColorKey* colorKey = MarkupTypeCast<CQTKMarkupColorKey>(key.Get()))
        return new CQTKMarkupColor(255, ::GetSysColor(colorKey->m_nValue));
    if (CQTKMarkupBrushKey* brushKey = MarkupTypeCast<CQTKMarkupBrushKey>(key.Get()))
        return new CQTKMarkupSolidColorBrush(255, ::GetSysColor(brushKey->m_nKey));
    ThrowMarkupBuilderException(
        FormatMarkupMessage1(L"Cannot find resource named '%ls'. Resource names are case sensitive", raw));
}

CQTKMarkupObject* CQTKMarkupBuilder::ConvertValue(CQTKMarkupDependencyProperty* property, CQTKMarkupObject* value)
{
    if (!property)
        return nullptr;
    // Only plain attribute text is looked up: what a conversion of it gives depends on nothing
    // but the property and the text for the whole build.
    CQTKMarkupType* givenType = value ? value->GetType() : nullptr;
    CQTKMarkupString* text = givenType && givenType->IsSameClass(CQTKMarkupString::GetClassType())
                                 ? static_cast<CQTKMarkupString*>(value)
                                 : nullptr;
    if (text) {
        if (CQTKMarkupObject* known = m_conversions.Find(property, text->GetText(), text->m_nLength))
            return known;
    }
    CQTKMarkupObject* converted = nullptr;
    if (property->m_pMetadata && property->m_pMetadata->m_pfnConverter)
        converted = property->m_pMetadata->m_pfnConverter(this, value, property);
    if (!converted) {
        if (CQTKMarkupType* valueType = property->m_pValueType) {
            CQTKMarkupAutoPtr converter(TakeConverter(valueType));
            if (converter.Get()) {
                converter->SetConversionProperty(property);
                converted = converter->ConvertFrom(this, value);
                ReturnConverter(valueType, converter.Detach());
            }
        }
    }
    if (converted) {
        // Kept only for a property whose type does not take the text as it is: attributes hand
        // a kept conversion straight to the element (see LoadAttributes).
        if (text && (!property->m_pValueType || !text->HasType(property->m_pValueType)))
            m_conversions.Add(property, text->GetText(), text->m_nLength, converted);
        return converted;
    }
    ThrowMarkupBuilderException(FormatMarkupMessage2(L"Cannot convert string in attribute '%ls' to object of type '%ls'",
                                                     property->m_lpszName ? property->m_lpszName : L"",
                                                     ClassNameOf(property->m_pValueType)));
}

CQTKMarkupObject* CQTKMarkupBuilder::TakeConverter(CQTKMarkupType* valueType)
{
    for (Converter& kept : m_converters) {
        if (kept.object && kept.type == valueType) {
            CQTKMarkupObject* converter = kept.object;
            kept.object = nullptr;
            return converter;
        }
    }
    return m_pContext ? m_pContext->CreateInstanceOf(valueType) : valueType->CreateObject(nullptr);
}

void CQTKMarkupBuilder::ReturnConverter(CQTKMarkupType* valueType, CQTKMarkupObject* converter)
{
    converter->SetConversionProperty(nullptr);
    for (Converter& kept : m_converters) {
        if (kept.type == valueType && !kept.object) {
            kept.object = converter;
            return;
        }
    }
    try {
        m_converters.push_back(Converter{valueType, converter});
    } catch (const std::bad_alloc&) {
        converter->Release();
    }
}

void CQTKMarkupBuilder::ReleaseConverters()
{
    std::vector<Converter> converters;
    converters.swap(m_converters);
    for (const Converter& kept : converters) {
        if (kept.object)
            kept.object->Release();
    }
}

CQTKMarkupDependencyProperty* CQTKMarkupBuilder::FindDependencyProperty(CQTKMarkupType* type, LPCWSTR name)
{
    if (!name)
        return nullptr;
    if (const wchar_t* dot = ::wcschr(name, L'.')) {
        CQTKMarkupType* owner = FindTypeByTag(CString(name, static_cast<int>(dot - name)));
        return owner ? FindProperty(owner, dot + 1) : nullptr;
    }
    if (!type)
        return nullptr;
    // Elements of one type repeat the same attribute names, and each lookup walks the type's
    // bases: the answers of a build are kept by name.
    const size_t length = ::wcslen(name);
    if (length > kMaxRememberedKey)
        return FindProperty(type, name);
    m_propertyProbe.assign(name, length);
    auto& known = m_propertiesByName[m_propertyProbe];
    for (const auto& entry : known) {
        if (entry.first == type)
            return entry.second;
    }
    CQTKMarkupDependencyProperty* property = FindProperty(type, name);
    // Only found properties are kept: names the markup makes up end the build and are not
    // remembered.
    if (property)
        known.emplace_back(type, property);
    return property;
}
