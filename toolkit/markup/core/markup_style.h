// Styles, setters and triggers: values a style gives to the input elements that use it, and
// further values while a watched property of the element has a given value.
#pragma once

#include "toolkit/markup/core/dependency_property.h"
#include "toolkit/markup/core/markup_collection.h"

class CQTKMarkupSetter : public CQTKMarkupObject
{
    DECLARE_MARKUP_CLASS(CQTKMarkupSetter)
public:
    CQTKMarkupSetter() = default;
    // Keeps a reference to property; the caller's reference to value passes to the setter.
    CQTKMarkupSetter(CQTKMarkupDependencyProperty* property, CQTKMarkupObject* value);
    static void RegisterProperties();

    // The resolved property (null while the setter names it by text).
    CQTKMarkupDependencyProperty* GetProperty();
    CQTKMarkupObject* GetValue();

    static CQTKMarkupDependencyProperty* m_pPropertyProperty;
    static CQTKMarkupDependencyProperty* m_pValueProperty;
};

class CQTKMarkupSetterCollection : public CQTKMarkupCollection
{
    DECLARE_MARKUP_CLASS(CQTKMarkupSetterCollection)
public:
    CQTKMarkupSetterCollection();
    CQTKMarkupSetter* GetSetter(int index) const { return static_cast<CQTKMarkupSetter*>(GetItem(index)); }
};

class CQTKMarkupTrigger : public CQTKMarkupObject
{
    DECLARE_MARKUP_CLASS(CQTKMarkupTrigger)
public:
    CQTKMarkupTrigger() = default;
    CQTKMarkupTrigger(CQTKMarkupDependencyProperty* property, CQTKMarkupObject* value);
    static void RegisterProperties();

    CQTKMarkupDependencyProperty* GetProperty();
    CQTKMarkupObject* GetValue();
    CQTKMarkupSetterCollection* GetSetters();
    // The caller's reference passes to the trigger.
    void SetSetters(CQTKMarkupSetterCollection* setters);

    static CQTKMarkupDependencyProperty* m_pSettersProperty;
};

class CQTKMarkupTriggerCollection : public CQTKMarkupCollection
{
    DECLARE_MARKUP_CLASS(CQTKMarkupTriggerCollection)
public:
    CQTKMarkupTriggerCollection();
    CQTKMarkupTrigger* GetTrigger(int index) const { return static_cast<CQTKMarkupTrigger*>(GetItem(index)); }
};

// The triggers active for one element: a reference to each, without becoming their parent.
class CQTKMarkupActiveTriggerCollection : public CQTKMarkupTriggerCollection
{
    DECLARE_MARKUP_TYPE_OF_BASE(CQTKMarkupTriggerCollection)
public:
    CQTKMarkupActiveTriggerCollection() { m_bOwnsItems = FALSE; }
};

class CQTKMarkupStyle : public CQTKMarkupObject
{
    DECLARE_MARKUP_CLASS(CQTKMarkupStyle)
public:
    CQTKMarkupStyle();
    ~CQTKMarkupStyle() override;
    static void RegisterProperties();

    void SetContentObject(CQTKMarkupBuilder* builder, CQTKMarkupObject* content) override;
    void SetPropertyObject(CQTKMarkupBuilder* builder, CQTKMarkupDependencyProperty* property,
                           CQTKMarkupObject* value) override;

    // Binds the setter (or trigger) to a property of the target type and converts its value.
    void ResolveSetter(CQTKMarkupBuilder* builder, CQTKMarkupObject* setter);
    void ResolveTrigger(CQTKMarkupBuilder* builder, CQTKMarkupTrigger* trigger);
    // Makes the sealed store: the base style's values, then the setters in order.
    void Seal();
    BOOL IsSealed() const { return m_bSealed; }
    CQTKMarkupObject* GetStyleValue(CQTKMarkupDependencyProperty* property);

    CQTKMarkupType* GetTargetType();
    CQTKMarkupStyle* GetBasedOn();
    CQTKMarkupTriggerCollection* GetTriggers();
    // TRUE when the style or one of its bases has a trigger: without one, updating the triggers
    // of an element with no active trigger changes nothing.
    BOOL HasTriggersInChain();
    // The caller's reference passes to the style.
    void SetTriggers(CQTKMarkupTriggerCollection* triggers);
    CQTKMarkupSetterCollection* GetSetters() const { return m_pSetters; }

    static CQTKMarkupDependencyProperty* m_pResourcesProperty;
    static CQTKMarkupDependencyProperty* m_pTargetTypeProperty;
    static CQTKMarkupDependencyProperty* m_pBasedOnProperty;
    static CQTKMarkupDependencyProperty* m_pTriggersProperty;

    CQTKMarkupSetterCollection* m_pSetters = {};
    BOOL m_bSealed = {};
    CQTKMarkupProperties* m_pSealedValues = {};
};

// The "Style" changed callback of input elements: a style value is sealed and becomes the
// element's style; any other value leaves the element without one.
void OnMarkupStyleChanged(CQTKMarkupObject* object, CQTKMarkupPropertyChangedEventArgs* args);

class CQTKMarkupInputElement;

// While the builder raises the changes of the attributes it has just loaded into element, each
// would update element's triggers again: they are held (UpdateTriggers does nothing for it) and
// the builder updates them once per property afterwards. Null holds nothing. Returns the element
// held before, to be given back when done.
CQTKMarkupInputElement* HoldMarkupTriggers(CQTKMarkupInputElement* element);
