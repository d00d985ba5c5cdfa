// A markup object that the builder keeps in its parent's list of extensions instead of treating
// it as content (the script element is one).
#pragma once

#include "toolkit/markup/core/markup_object.h"

class CQTKMarkupExtension : public CQTKMarkupObject
{
    DECLARE_MARKUP_CLASS(CQTKMarkupExtension)
};

class CQTKMarkupBuilder;

// "qtk:Script": script code for the context's engine, as text content (text and CDATA pieces
// joined in document order) or from a Source file or resource; queued when the element is
// complete.
class CQTKMarkupQtkScript : public CQTKMarkupExtension
{
    DECLARE_MARKUP_CLASS(CQTKMarkupQtkScript)
public:
    ~CQTKMarkupQtkScript() override;
    static void RegisterProperties();

    void SetContentObject(CQTKMarkupBuilder* builder, CQTKMarkupObject* content) override;
    void OnBuildComplete(CQTKMarkupBuilder* builder) override;

    BSTR m_bstrContent = {};

    static CQTKMarkupDependencyProperty* m_pLanguageProperty;
    static CQTKMarkupDependencyProperty* m_pSourceProperty;
    static CQTKMarkupDependencyProperty* m_pRequiresProperty;
};
