// A bar as accessibility clients see it, asked through AccessibleObjectFromWindow as a screen
// reader would: its role by bar type, its controls as named menu-item children, states, places,
// hit tests, and the refusals of bad child ids and null out pointers.
#include <gtest/gtest.h>

#include <oleacc.h>

#include <string>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/commandbars/host/bar_test_host.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/popup_bar.h"

using namespace bar_host;

namespace
{
// Child wraps a child id in a VT_I4 VARIANT, the form every IAccessible call here takes, whether
// the id is CHILDID_SELF or a control's number from 1 to the child count.
VARIANT Child(long id)
{
    VARIANT v;
    ::VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

std::wstring NameOf(IAccessible* accessible, long child)
{
    BSTR name = nullptr;
    if (FAILED(accessible->get_accName(Child(child), &name)) || name == nullptr)
        return L"<none>";
    std::wstring text(name);
    ::SysFreeString(name);
    return text;
}

// Only an exact S_OK with an integer role counts; S_FALSE or a role given as a string both give
// -1, which equals no ROLE_SYSTEM constant.
long RoleOf(IAccessible* accessible, long child)
{
    VARIANT role;
    ::VariantInit(&role);
    if (accessible->get_accRole(Child(child), &role) != S_OK || role.vt != VT_I4)
        return -1;
    return role.lVal;
}

class BarAccessibilityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The result is kept so that TearDown calls CoUninitialize only when this call succeeded,
        // S_FALSE included.
        com = ::CoInitialize(nullptr);
        ASSERT_TRUE(owner.CreateOwner(60, 60, 400, 120));
        ASSERT_TRUE(bar->CreateChild(&owner, CRect(0, 0, 380, 30)));
        bar->Title = L"Standard";
        const UINT ids[] = {ID_HOST_OPEN, ID_HOST_SAVE, ID_HOST_CUT};
        ASSERT_TRUE(bar->SetButtons(ids, 3));
        // The tests expect this child's spoken name to be the caption without its ampersand, then
        // a tab, then the shortcut text: "Open\tCtrl+O".
        bar->ControlAt(0)->Caption = L"&Open";
        bar->ControlAt(0)->ShortcutText = L"Ctrl+O";
        // A doubled ampersand stands for a literal one and a single one marks the access key, so
        // the spoken name is "Save & Close".
        bar->ControlAt(1)->Caption = L"Save && &Close";
        bar->LayOutAsToolbar(380);
        // Wider than its controls, so that part of the bar holds none.
        bar->SetWindowPos(nullptr, 0, 0, 380, 30, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    void TearDown() override
    {
        if (accessible)
            accessible->Release();
        accessible = nullptr;
        if (SUCCEEDED(com))
            ::CoUninitialize();
    }

    // Any object from an earlier call is released first, so each loop pass sees the bar as it is
    // now, for example the Type just set; on failure the pointer stays null, which the tests
    // assert against.
    IAccessible* Ask()
    {
        if (accessible)
            accessible->Release();
        accessible = nullptr;
        ::AccessibleObjectFromWindow(bar->m_hWnd, (DWORD)OBJID_CLIENT, IID_IAccessible, (void**)&accessible);
        return accessible;
    }

    HRESULT com = E_FAIL;
    HostOwner owner;
    BarHolder bar;
    IAccessible* accessible = nullptr;
};
} // namespace

TEST_F(BarAccessibilityTest, RolesFollowTheBarTypeAndChildrenAreMenuItems)
{
    struct Case
    {
        const char* name;
        int type;
        long role;
    };
    // The last row's type matches neither the menu bar nor the popup type, and the bar still
    // reports the toolbar role.
    const Case cases[] = {
        {"menu bar", qtkBarTypeMenuBar, ROLE_SYSTEM_MENUBAR},
        {"toolbar", qtkBarTypeNormal, ROLE_SYSTEM_TOOLBAR},
        {"popup", qtkBarTypePopup, ROLE_SYSTEM_MENUPOPUP},
        {"any other type", 3, ROLE_SYSTEM_TOOLBAR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bar->Type = c.type;
        ASSERT_NE(nullptr, Ask());
        EXPECT_EQ(c.role, RoleOf(accessible, CHILDID_SELF));
        long count = 0;
        EXPECT_EQ(S_OK, accessible->get_accChildCount(&count));
        // SetButtons made three controls, so the children are numbered 1 to 3.
        ASSERT_EQ(3, count);
        for (long child = 1; child <= count; ++child)
            EXPECT_EQ(ROLE_SYSTEM_MENUITEM, RoleOf(accessible, child)) << child;
    }
}

TEST_F(BarAccessibilityTest, ChildrenHaveSpokenNamesAndTheirOwnObjects)
{
    ASSERT_NE(nullptr, Ask());
    EXPECT_EQ(L"Standard", NameOf(accessible, CHILDID_SELF));
    EXPECT_EQ(L"Open\tCtrl+O", NameOf(accessible, 1));
    EXPECT_EQ(L"Save & Close", NameOf(accessible, 2));

    // The child object is the control's own, which names itself the same way.
    IDispatch* dispatch = nullptr;
    ASSERT_EQ(S_OK, accessible->get_accChild(Child(1), &dispatch));
    ASSERT_NE(nullptr, dispatch);
    IAccessible* child = nullptr;
    ASSERT_EQ(S_OK, dispatch->QueryInterface(IID_IAccessible, (void**)&child));
    EXPECT_EQ(L"Open\tCtrl+O", NameOf(child, CHILDID_SELF));
    child->Release();
    dispatch->Release();

    // A plain window's parent is the window's standard object.
    IDispatch* parent = nullptr;
    EXPECT_EQ(S_OK, accessible->get_accParent(&parent));
    EXPECT_NE(nullptr, parent);
    if (parent)
        parent->Release();
}

TEST_F(BarAccessibilityTest, BadChildIdsAndNullOutPointersAreRefused)
{
    ASSERT_NE(nullptr, Ask());
    // -1 is below any child, 4 is one past the three controls, and 100 is far outside; the out
    // values are preset to a non-null junk pointer to show the call sets them to null rather than
    // leaving them.
    for (long id : {-1L, 4L, 100L}) {
        SCOPED_TRACE(id);
        BSTR name = reinterpret_cast<BSTR>(1);
        EXPECT_EQ(E_INVALIDARG, accessible->get_accName(Child(id), &name));
        EXPECT_EQ(nullptr, name);
        VARIANT role;
        ::VariantInit(&role);
        EXPECT_EQ(E_INVALIDARG, accessible->get_accRole(Child(id), &role));
        IDispatch* dispatch = reinterpret_cast<IDispatch*>(1);
        EXPECT_EQ(E_INVALIDARG, accessible->get_accChild(Child(id), &dispatch));
        EXPECT_EQ(nullptr, dispatch);
    }
    EXPECT_EQ(E_INVALIDARG, accessible->get_accName(Child(1), nullptr));
    EXPECT_EQ(E_INVALIDARG, accessible->get_accRole(Child(CHILDID_SELF), nullptr));
    EXPECT_EQ(E_INVALIDARG, accessible->get_accState(Child(1), nullptr));
    EXPECT_EQ(E_INVALIDARG, accessible->get_accChildCount(nullptr));
    EXPECT_EQ(E_INVALIDARG, accessible->get_accChild(Child(1), nullptr));
    EXPECT_EQ(E_INVALIDARG, accessible->get_accParent(nullptr));
    EXPECT_EQ(E_INVALIDARG, accessible->accHitTest(10, 10, nullptr));
    long x = 0;
    // Only the y pointer is null; x is passed for the other three outputs.
    EXPECT_EQ(E_INVALIDARG, accessible->accLocation(&x, nullptr, &x, &x, Child(1)));
}

TEST_F(BarAccessibilityTest, StatesPlacesAndHitTestsFollowTheControls)
{
    ASSERT_NE(nullptr, Ask());
    // Children are numbered from 1, so selecting index 1 makes child 2 report focused, selected
    // and hot-tracked on top of the focusable and selectable state every control has; the bar
    // itself reports 0.
    bar->SelectedIndex = 1;
    struct Case
    {
        long child;
        long state;
    };
    const long item = STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_SELECTABLE;
    const long selected = STATE_SYSTEM_FOCUSED | STATE_SYSTEM_SELECTED | STATE_SYSTEM_HOTTRACKED;
    const Case cases[] = {{CHILDID_SELF, 0}, {1, item}, {2, item | selected}, {3, item}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.child);
        VARIANT state;
        ::VariantInit(&state);
        ASSERT_EQ(S_OK, accessible->get_accState(Child(c.child), &state));
        EXPECT_EQ(c.state, state.lVal);
        // Hiding the window adds STATE_SYSTEM_INVISIBLE to every state; SW_SHOWNA shows it again
        // without activating it, so the next case starts visible.
        bar->ShowWindow(SW_HIDE);
        ASSERT_EQ(S_OK, accessible->get_accState(Child(c.child), &state));
        EXPECT_EQ(c.state | STATE_SYSTEM_INVISIBLE, state.lVal);
        bar->ShowWindow(SW_SHOWNA);
    }
    // The selection is cleared so that it does not affect the place and hit-test checks below.
    bar->SelectedIndex = -1;

    // Places: the bar's window, a child's rectangle on the screen.
    CRect window;
    bar->GetWindowRect(&window);
    long x = 0, y = 0, cx = 0, cy = 0;
    ASSERT_EQ(S_OK, accessible->accLocation(&x, &y, &cx, &cy, Child(CHILDID_SELF)));
    EXPECT_EQ(window, CRect(x, y, x + cx, y + cy));
    // A control's rectangle is in the bar's client coordinates, while accLocation answers in
    // screen coordinates, so it is converted first.
    CRect save = bar->ControlAt(1)->GetRect();
    bar->ClientToScreen(&save);
    ASSERT_EQ(S_OK, accessible->accLocation(&x, &y, &cx, &cy, Child(2)));
    EXPECT_EQ(save, CRect(x, y, x + cx, y + cy));

    // Hit tests: a control answers with its object, the rest of the bar with itself, outside
    // nothing.
    VARIANT hit;
    ::VariantInit(&hit);
    ASSERT_EQ(S_OK, accessible->accHitTest(save.CenterPoint().x, save.CenterPoint().y, &hit));
    ASSERT_EQ(VT_DISPATCH, hit.vt);
    IAccessible* control = nullptr;
    ASSERT_EQ(S_OK, hit.pdispVal->QueryInterface(IID_IAccessible, (void**)&control));
    EXPECT_EQ(L"Save & Close", NameOf(control, CHILDID_SELF));
    control->Release();
    ::VariantClear(&hit);
    // A point 3 pixels inside the bar's right edge lies in the part SetUp left without controls,
    // so the bar answers with itself.
    ASSERT_EQ(S_OK, accessible->accHitTest(window.right - 3, window.top + 3, &hit));
    EXPECT_EQ(VT_I4, hit.vt);
    EXPECT_EQ(CHILDID_SELF, hit.lVal);
    // hit still holds VT_I4 from the last call, so VT_EMPTY shows that a miss clears it.
    EXPECT_EQ(S_FALSE, accessible->accHitTest(window.right + 5, window.top + 3, &hit));
    EXPECT_EQ(VT_EMPTY, hit.vt);
}

TEST_F(BarAccessibilityTest, AControlsParentIsItsBarAsAClientCanUseIt)
{
    IAccessible* control = nullptr;
    // Passing a control's command id as the object id asks for that control's own object rather
    // than the bar's.
    ASSERT_EQ(S_OK, ::AccessibleObjectFromWindow(bar->m_hWnd, ID_HOST_SAVE, IID_IAccessible, (void**)&control));
    ASSERT_NE(nullptr, control);
    IDispatch* dispatch = nullptr;
    ASSERT_EQ(S_OK, control->get_accParent(&dispatch));
    ASSERT_NE(nullptr, dispatch);
    IAccessible* parent = nullptr;
    EXPECT_EQ(S_OK, dispatch->QueryInterface(IID_IAccessible, (void**)&parent));
    if (parent) {
        EXPECT_EQ(ROLE_SYSTEM_TOOLBAR, RoleOf(parent, CHILDID_SELF));
        EXPECT_EQ(L"Save & Close", NameOf(parent, 2));
        parent->Release();
    }
    dispatch->Release();
    control->Release();
}

TEST_F(BarAccessibilityTest, APopupsParentIsTheControlThatOpenedIt)
{
    // The test creates the popup itself and gives back that reference with InternalRelease at the
    // end, after clearing ParentControl.
    CQTKPopupBar* popup = new CQTKPopupBar;
    BarHolder windowless;
    struct Case
    {
        const char* name;
        CQTKCommandBar* bar;
        CQTKControl* opener;
        HRESULT result;
    };
    // Each failing row expects E_FAIL and a null parent, the latter checked against the junk
    // pointer preset below; the last row uses a bar that never got a window.
    const Case cases[] = {
        {"a popup opened by a control", popup, bar->ControlAt(0), S_OK},
        {"a popup nobody opened", popup, nullptr, E_FAIL},
        {"a bar without window", windowless.bar, nullptr, E_FAIL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        popup->ParentControl = c.opener;
        IDispatch* parent = reinterpret_cast<IDispatch*>(1);
        EXPECT_EQ(c.result, c.bar->GetAccessibleParent(&parent));
        if (c.result != S_OK) {
            EXPECT_EQ(nullptr, parent);
            continue;
        }
        ASSERT_NE(nullptr, parent);
        IAccessible* opener = nullptr;
        ASSERT_EQ(S_OK, parent->QueryInterface(IID_IAccessible, (void**)&opener));
        EXPECT_EQ(L"Open\tCtrl+O", NameOf(opener, CHILDID_SELF));
        opener->Release();
        parent->Release();
    }
    popup->ParentControl = nullptr;
    popup->InternalRelease();
}
