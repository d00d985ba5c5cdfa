// The bar's answers to accessibility clients. Its children are its controls, child id = index + 1;
// the controls' own objects answer for themselves (control_accessible.cpp). Objects handed to a
// client are proxies: they answer every interface a client asks for (the objects themselves only
// know their command target's) and say "not connected" once the control is gone.
#include "toolkit/commandbars/command_bar.h"

#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/popup_bar.h"

namespace
{
// Clears the out pointer before anything else, so every failure leaves it null. Empty text answers
// S_FALSE with no string allocated, and a failed allocation answers E_OUTOFMEMORY.
HRESULT ReturnText(const CString& text, BSTR* pszText)
{
    *pszText = nullptr;
    if (text.IsEmpty())
        return S_FALSE;
    *pszText = ::SysAllocString(text.GetString());
    return *pszText ? S_OK : E_OUTOFMEMORY;
}

// The caption as a reader speaks it: mnemonic marks dropped, a doubled "&" kept as one.
CString WithoutMnemonics(const CString& caption)
{
    // Traced: "&File" gives "File", "A&&B" gives "A&B", and a lone "&" at the end is simply
    // dropped.
    CString out;
    for (int i = 0; i < caption.GetLength(); ++i) {
        if (caption[i] == L'&') {
            // A doubled mark keeps one "&" and skips the second, so that second one cannot start a
            // mark of its own.
            if (i + 1 < caption.GetLength() && caption[i + 1] == L'&') {
                out += L'&';
                ++i;
            }
            continue;
        }
        out += caption[i];
    }
    return out;
}
} // namespace

// The control a child id names; null for the bar itself and for ids outside 1..count.
static CQTKControl* ChildControl(const CQTKCommandBar* bar, const VARIANT& varChild, bool& self)
{
    // Child id n names the control at index n - 1, so id 3 is ControlAt(2). CHILDID_SELF sets
    // `self` and yields no control. Any id past the count also yields null, with `self` left
    // false, which lets callers tell the bar from a bad id.
    const int id = VariantToChildId(varChild);
    self = id == CHILDID_SELF;
    return id >= 1 && id <= bar->ControlCount() ? bar->ControlAt(id - 1) : nullptr;
}

HRESULT CQTKCommandBar::GetAccessibleParent(IDispatch** ppdispParent)
{
    if (ppdispParent == nullptr)
        return E_INVALIDARG;
    *ppdispParent = nullptr;
    // A popup bar's parent is the control that opens it. The call fails when the bar is not a
    // CQTKPopupBar or has no parent control.
    if (IsPopupBar()) {
        // A popup answers with the control that opened it.
        const CQTKPopupBar* popup = dynamic_cast<const CQTKPopupBar*>(this);
        CQTKControl* control = popup ? popup->GetParentControl() : nullptr;
        if (control == nullptr)
            return E_FAIL;
        *ppdispParent = control->CreateProxy();
        return S_OK;
    }
    if (m_hWnd == nullptr)
        return E_FAIL;
    // Any other bar hands the client the system's standard object for its own window.
    return ObjectFromWindow(m_hWnd, (DWORD)OBJID_WINDOW, IID_IDispatch, reinterpret_cast<void**>(ppdispParent));
}

HRESULT CQTKCommandBar::GetAccessibleChildCount(long* pcountChildren)
{
    if (pcountChildren == nullptr)
        return E_INVALIDARG;
    *pcountChildren = ControlCount();
    return S_OK;
}

HRESULT CQTKCommandBar::GetAccessibleChild(VARIANT varChild, IDispatch** ppdispChild)
{
    if (ppdispChild == nullptr)
        return E_INVALIDARG;
    *ppdispChild = nullptr;
    bool self = false;
    CQTKControl* control = ChildControl(this, varChild, self);
    // The bar's own id is refused here too, since it is not a child object.
    if (control == nullptr)
        return E_INVALIDARG;
    *ppdispChild = control->CreateProxy();
    return S_OK;
}

HRESULT CQTKCommandBar::GetAccessibleName(VARIANT varChild, BSTR* pszName)
{
    if (pszName == nullptr)
        return E_INVALIDARG;
    *pszName = nullptr;
    bool self = false;
    CQTKControl* control = ChildControl(this, varChild, self);
    // The bar is named by its Title, so an empty Title answers S_FALSE with a null string.
    if (self)
        return ReturnText(Title, pszName);
    if (control == nullptr)
        return E_INVALIDARG;
    // The shortcut follows a tab. For example, caption "&Open" with shortcut "Ctrl+O" gives
    // "Open\tCtrl+O".
    CString name = WithoutMnemonics(control->GetCaption());
    const CString shortcut = control->ResolveShortcutText();
    if (!shortcut.IsEmpty())
        name += L"\t" + shortcut;
    return ReturnText(name, pszName);
}

HRESULT CQTKCommandBar::GetAccessibleRole(VARIANT varChild, VARIANT* pvarRole)
{
    if (pvarRole == nullptr)
        return E_INVALIDARG;
    ::VariantInit(pvarRole);
    bool self = false;
    CQTKControl* control = ChildControl(this, varChild, self);
    if (!self && control == nullptr)
        return E_INVALIDARG;
    pvarRole->vt = VT_I4;
    // Every control answers the menu-item role, whatever the bar's type. The bar's own role
    // follows its Type, and any type other than menu bar or popup is a toolbar.
    if (!self)
        pvarRole->lVal = ROLE_SYSTEM_MENUITEM;
    else if (Type == qtkBarTypeMenuBar)
        pvarRole->lVal = ROLE_SYSTEM_MENUBAR;
    else if (Type == qtkBarTypePopup)
        pvarRole->lVal = ROLE_SYSTEM_MENUPOPUP;
    else
        pvarRole->lVal = ROLE_SYSTEM_TOOLBAR;
    return S_OK;
}

HRESULT CQTKCommandBar::GetAccessibleState(VARIANT varChild, VARIANT* pvarState)
{
    if (pvarState == nullptr)
        return E_INVALIDARG;
    ::VariantInit(pvarState);
    bool self = false;
    CQTKControl* control = ChildControl(this, varChild, self);
    if (!self && control == nullptr)
        return E_INVALIDARG;
    // Invisibility comes from the bar alone, so each of its controls reports invisible exactly
    // when the bar does.
    long state = IsVisible() ? 0 : STATE_SYSTEM_INVISIBLE;
    if (control) {
        state |= STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_SELECTABLE;
        // Only the control at SelectedIndex is marked focused, selected and hot-tracked.
        if (control->GetIndex() == SelectedIndex)
            state |= STATE_SYSTEM_FOCUSED | STATE_SYSTEM_SELECTED | STATE_SYSTEM_HOTTRACKED;
    }
    pvarState->vt = VT_I4;
    pvarState->lVal = state;
    return S_OK;
}

HRESULT CQTKCommandBar::AccessibleLocation(long* pxLeft, long* pyTop, long* pcxWidth, long* pcyHeight,
                                           VARIANT varChild)
{
    if (pxLeft == nullptr || pyTop == nullptr || pcxWidth == nullptr || pcyHeight == nullptr)
        return E_INVALIDARG;
    *pxLeft = *pyTop = *pcxWidth = *pcyHeight = 0;
    bool self = false;
    CQTKControl* control = ChildControl(this, varChild, self);
    if (!self && control == nullptr)
        return E_INVALIDARG;
    // Without a window the answer is S_FALSE with all four values left at zero.
    if (m_hWnd == nullptr)
        return S_FALSE;
    CRect rc;
    if (control) {
        // Control rectangles are client coordinates; the client origin sits inside any border.
        rc = control->GetRect();
        ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<LPPOINT>(&rc), 2);
    } else {
        ::GetWindowRect(m_hWnd, &rc);
    }
    *pxLeft = rc.left;
    *pyTop = rc.top;
    *pcxWidth = rc.Width();
    *pcyHeight = rc.Height();
    return S_OK;
}

HRESULT CQTKCommandBar::AccessibleHitTest(long xLeft, long yTop, VARIANT* pvarChild)
{
    if (pvarChild == nullptr)
        return E_INVALIDARG;
    ::VariantInit(pvarChild);
    if (m_hWnd == nullptr)
        return S_FALSE;
    CRect rcWindow;
    ::GetWindowRect(m_hWnd, &rcWindow);
    // A point outside the window answers S_FALSE with the variant left empty.
    if (!rcWindow.PtInRect(CPoint(xLeft, yTop)))
        return S_FALSE;
    POINT pt = {xLeft, yTop};
    ::ScreenToClient(m_hWnd, &pt);
    // A control under the point comes back as a proxy object rather than as a child id. Any other
    // point inside the window names the bar itself.
    if (CQTKControl* control = Controls->ControlFromPoint(pt.x, pt.y)) {
        pvarChild->vt = VT_DISPATCH;
        pvarChild->pdispVal = control->CreateProxy();
        return S_OK;
    }
    pvarChild->vt = VT_I4;
    pvarChild->lVal = CHILDID_SELF;
    return S_OK;
}
