// The markup builder: turns the document tree the reader loaded into a tree of markup objects for
// one context, and the object that stands for a property element while its content is read.
#pragma once

#include <windows.h>

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/cstring.h"
#include "toolkit/base/application.h"
#include "toolkit/markup/core/dependency_property.h"
#include "toolkit/markup/core/markup_conversion_cache.h"
#include "toolkit/markup/core/markup_xml_document.h"

class CQTKMarkupParser;
class CQTKMarkupString;
class CQTKMarkupInputElement;

// Markup extensions whose key is itself an extension ({StaticResource {StaticResource ...}}) are
// followed this many levels deep; deeper nesting fails the build instead of recursing on.
const int QTKMarkupMaxExtensionNesting = 8;

// A property element (Owner.Property) while its content is read: the property and the value
// collected so far (owned).
class CQTKMarkupObjectProperty : public CQTKMarkupObject
{
    DECLARE_MARKUP_CLASS(CQTKMarkupObjectProperty)
public:
    CQTKMarkupObjectProperty() = default;
    ~CQTKMarkupObjectProperty() override;

    void SetContentObject(CQTKMarkupBuilder* builder, CQTKMarkupObject* content) override;

    // Keeps a reference to property.
    void SetProperty(CQTKMarkupDependencyProperty* property);
    CQTKMarkupDependencyProperty* GetProperty() const { return m_pProperty; }
    CQTKMarkupObject* GetValue() const { return m_pValue; }

    CQTKMarkupDependencyProperty* m_pProperty = {};
    CQTKMarkupObject* m_pValue = {};
    CQTKMarkupObject* m_pCreating = {};   // transient, while a new value object takes its content

private:
    void ReplaceValue(CQTKMarkupObject* value);   // adds a reference to value
};

// How x:Static paths are resolved: by default the context's static-extension tree answers with a
// new reference, or null. Tests put their own values in.
typedef CQTKMarkupObject* (*QTKMarkupStaticValueResolver)(CQTKMarkupContext* context, LPCWSTR path);
QTKMarkupStaticValueResolver SetMarkupStaticValueResolver(QTKMarkupStaticValueResolver resolver);

class CQTKMarkupBuilder
{
public:
    // context is borrowed and must outlive the builder.
    explicit CQTKMarkupBuilder(CQTKMarkupContext* context);
    virtual ~CQTKMarkupBuilder();
    CQTKMarkupBuilder(const CQTKMarkupBuilder&) = delete;
    CQTKMarkupBuilder& operator=(const CQTKMarkupBuilder&) = delete;

    // The root UI element of the parser's document with one reference, or null with the reason
    // in the error text (empty when the parser failed without an error code).
    CQTKMarkupObject* Build(CQTKMarkupParser* parser);
    // The same from a document given directly.
    CQTKMarkupObject* BuildDocument(IQTKMarkupXmlDocument* document);
    const CString& GetErrorText() const { return m_strError; }

    // A new value object of property's value type made from value, or a builder exception.
    CQTKMarkupObject* ConvertValue(CQTKMarkupDependencyProperty* property, CQTKMarkupObject* value);
    // "Owner.Property" on the type tagged Owner, a plain name on type (null type: null).
    CQTKMarkupDependencyProperty* FindDependencyProperty(CQTKMarkupType* type, LPCWSTR name);

    // Called by SetPropertyObject once a value is stored. TRUE: object is the element whose
    // attributes are being loaded, it has no style yet, and the builder raises the change itself
    // when the last attribute is in (oldValue is kept for it). FALSE: the caller raises it now.
    // Properties whose metadata has a changed callback are always raised at once: what the
    // callback sets (the element's style) decides what later attributes find.
    BOOL DeferChange(CQTKMarkupObject* object, CQTKMarkupDependencyProperty* property, CQTKMarkupObject* oldValue);

    CQTKMarkupContext* GetContext() const { return m_pContext; }
    // The objects whose elements are being loaded, outermost first.
    const std::vector<CQTKMarkupObject*>& GetElementStack() const { return m_stack; }

private:
    CQTKMarkupObject* BuildElement(CQTKMarkupObject* parent, IQTKMarkupXmlNode* element);
    CQTKMarkupObject* CreateObjectForTag(LPCWSTR tag, IQTKMarkupXmlNode* element, CQTKMarkupObject* parent);
    void LoadAttributes(CQTKMarkupObject* object, IQTKMarkupXmlNode* element);
    // Raises the changes DeferChange kept for object, in the order the attributes came, with
    // object's triggers held (they would have done nothing when the values were stored).
    void RaiseDeferredChanges(CQTKMarkupObject* object);
    void DropDeferredChanges();
    void LoadChildren(CQTKMarkupObject* object, IQTKMarkupXmlNode* element);
    void LoadChildElement(CQTKMarkupObject* object, IQTKMarkupXmlNode* element);
    void LoadTextContent(CQTKMarkupObject* object, IQTKMarkupXmlNode* node, BOOL whiteSpaceRule);
    // text: what follows the opening '{'. A new reference, or a builder exception.
    CQTKMarkupObject* ParseMarkupExtension(LPCWSTR text, int depth);
    CQTKMarkupObject* ResolveResourceReference(LPCWSTR keyText, int depth);
    // Value-type objects whose ConvertFrom turns attribute text into values: one per value type
    // is made and used for every conversion of a build instead of one per attribute. A converter
    // is taken out while it converts, so a conversion that converts again gets another one.
    CQTKMarkupObject* TakeConverter(CQTKMarkupType* valueType);
    void ReturnConverter(CQTKMarkupType* valueType, CQTKMarkupObject* converter);
    void ReleaseConverters();
    // A string value of an attribute's text (a new reference).
    CQTKMarkupObject* AttributeString(LPCWSTR text, int length);

    CQTKMarkupContext* m_pContext;
    ComInitScope m_comScope;
    CString m_strError;
    std::vector<CQTKMarkupObject*> m_stack;
    CString m_textBuffer;  // a text node's characters while they are read
    struct Converter
    {
        CQTKMarkupType* type;
        CQTKMarkupObject* object;   // one reference; null while taken out
    };
    std::vector<Converter> m_converters;
    CQTKMarkupString* m_pAttributeString = nullptr;   // one reference; reused while nothing else holds it
    CQTKMarkupConversionCache m_conversions;          // emptied when a build ends
    struct DeferredChange
    {
        CQTKMarkupDependencyProperty* property;
        CQTKMarkupObject* oldValue;   // one reference, or null
    };
    CQTKMarkupObject* m_pDeferring = nullptr;   // the element whose attributes are being loaded
    CQTKMarkupInputElement* m_pDeferringInput = nullptr;   // the same as an input element, or null
    CQTKMarkupType* m_pDeferringType = nullptr;             // its type
    std::vector<DeferredChange> m_deferred;

    // Where a string key was last found: the resource (no reference; the dictionary of the stack
    // element holds it), that element's place on the stack and the serial of its push, and the
    // resource generation then. A hit counts while the element is still there, pushed by the same
    // push, and no change that could shadow or drop the resource happened since; deeper elements
    // pushed later can only shadow it by such a change. Emptied when a build ends.
    struct ResourceHit
    {
        CQTKMarkupObject* found;
        size_t level;
        UINT serial;
        LONG generation;
    };
    static const size_t kMaxRememberedKey = 64;
    static const size_t kMaxRememberedKeys = 4096;
    std::unordered_map<std::wstring, ResourceHit> m_resourceHits;
    std::wstring m_resourceProbe;   // the key text looked up; kept so that a lookup does not allocate
    std::vector<UINT> m_stackSerials;   // beside m_stack: the serial of each element's push
    // Plain attribute names and the property each names on a type (no references: the
    // registry keeps types and properties for the build). Emptied when a build ends.
    std::unordered_map<std::wstring, std::vector<std::pair<CQTKMarkupType*, CQTKMarkupDependencyProperty*>>>
        m_propertiesByName;
    std::wstring m_propertyProbe;
    UINT m_pushCount = 0;
};

// The white-space rule of text content: runs of white space become one space, the ends are
// trimmed, and a trimmed end keeps one space when a sibling node lies on that side.
CString NormalizeMarkupWhiteSpace(LPCWSTR text, BOOL hasPreviousSibling, BOOL hasNextSibling);
