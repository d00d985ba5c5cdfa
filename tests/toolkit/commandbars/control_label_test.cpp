// The markup label in a program without the markup engine (where every caption takes the plain
// label's road), its class record, and the check that keeps script out of captions.
#include <gtest/gtest.h>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/commandbars/host/bar_test_host.h"
#include "toolkit/commandbars/control_label.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/themes/paint_manager.h"

using namespace bar_host;

TEST(MarkupLabel, IsALabelCreatedByItsClassName)
{
    EnsureToolkitServices();
    CRuntimeClass* runtime = CRuntimeClass::FromName("CQTKControlMarkupLabel");
    ASSERT_NE(nullptr, runtime);
    CObject* object = runtime->CreateObject();
    CQTKControlMarkupLabel* label = DYNAMIC_DOWNCAST(CQTKControlMarkupLabel, object);
    ASSERT_NE(nullptr, label);
    EXPECT_TRUE(label->IsKindOf(RUNTIME_CLASS(CQTKControlLabel)));
    EXPECT_EQ(qtkControlLabel, label->GetType());
    EXPECT_EQ((DWORD)0x1A, label->GetFlags());
    EXPECT_EQ(nullptr, label->GetMarkupElement());
    CQTKControl* clone = label->Clone();
    EXPECT_EQ(RUNTIME_CLASS(CQTKControlMarkupLabel), clone->GetRuntimeClass());
    clone->InternalRelease();
    label->InternalRelease();
}

TEST(MarkupLabel, WithoutTheEngineItMeasuresAndDrawsAsAPlainLabel)
{
    CQTKPaintManager::SetTheme(0);
    HostOwner owner;
    ASSERT_TRUE(owner.CreateOwner(40, 40, 480, 160));
    BarHolder bar;
    ASSERT_TRUE(bar->CreateChild(&owner, CRect(0, 0, 400, 40)));
    CQTKControlLabel* plain = static_cast<CQTKControlLabel*>(bar->GetControls()->Add(qtkControlLabel, 0));
    CQTKControlMarkupLabel* markup = new CQTKControlMarkupLabel;
    bar->GetControls()->InsertWithId(markup, 0);
    const LPCWSTR caption = L"<TextBlock>Total</TextBlock>";
    plain->AssignCaption(caption);
    markup->AssignCaption(caption);
    bar->LayOutAsToolbar(400);
    EXPECT_EQ(nullptr, markup->GetMarkupElement());
    EXPECT_GT(plain->GetRect().Width(), 0);
    EXPECT_EQ(plain->GetRect().Size(), markup->GetRect().Size());
}

TEST(MarkupScriptCheck, FindsScriptElementsUnderAnyPrefixAndCase)
{
    struct Case
    {
        LPCWSTR text;
        BOOL script;
    };
    const Case cases[] = {
        {L"<qtk:Script>x()</qtk:Script>", TRUE},
        {L"<TextBlock/><q:script Source='a.js'/>", TRUE},     // another prefix, lower case
        {L"<Script>x()</Script>", TRUE},                       // no prefix
        {L"<a:b:SCRIPT/>", TRUE},                              // the part after the last colon
        {L"<qtk:Script.Source>a.js</qtk:Script.Source>", TRUE}, // a property element of a script
        {L"<qtk:Script\n Language='JScript'>x</qtk:Script>", TRUE},
        {L"</qtk:Script>", TRUE},                              // a closing tag counts as well
        {L"<TextBlock>Description of the script</TextBlock>", FALSE}, // words in text are no tags
        {L"<TextBlock Tag='Script'>x</TextBlock>", FALSE},
        {L"<Scripts/>", FALSE},
        {L"<qtk:Scripted/>", FALSE},
        {L"<TextBlock.Script/>", FALSE},                       // a property named so is no element
        {L"Script", FALSE},
        {L"", FALSE},
        {nullptr, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? CStringA(c.text).GetString() : "(null)");
        EXPECT_EQ(c.script, QTKMarkupTextHasScript(c.text));
    }
}
