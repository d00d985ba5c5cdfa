// The control's answers to accessibility clients. Its only child is its popup bar (child id 1).
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/target_reference.h"

namespace
{
// True only for a VT_I4 variant holding CHILDID_SELF. The methods that use it answer only for the
// control itself, so asking them about the popup child (id 1) gives E_INVALIDARG.
bool IsSelf(const VARIANT& varChild)
{
    return varChild.vt == VT_I4 && varChild.lVal == CHILDID_SELF;
}

// The out pointer is cleared before anything else. An empty text gives S_FALSE with a null BSTR,
// and a failed allocation gives E_OUTOFMEMORY.
HRESULT ReturnText(const CString& text, BSTR* pszText)
{
    if (pszText == nullptr)
        return E_INVALIDARG;
    *pszText = nullptr;
    if (text.IsEmpty())
        return S_FALSE;
    *pszText = ::SysAllocString(text.GetString());
    return *pszText ? S_OK : E_OUTOFMEMORY;
}

// The character after the first single "&", or 0.
WCHAR MnemonicOf(const CString& caption)
{
    // The loop stops one character short of the end, so a trailing "&" has nothing after it and
    // the result is 0.
    for (int i = 0; i + 1 < caption.GetLength(); ++i) {
        if (caption[i] != L'&')
            continue;
        // A doubled "&" is a literal ampersand, so both characters are skipped. For "A&&B&C", i
        // moves from 1 past index 2 to 'B', and the "&" at index 4 gives 'C'.
        if (caption[i + 1] == L'&') {
            ++i;
            continue;
        }
        return caption[i + 1];
    }
    return 0;
}

// The caption as a reader speaks it: mnemonic marks dropped, a doubled "&" kept as one.
CString WithoutMnemonics(const CString& caption)
{
    CString out;
    for (int i = 0; i < caption.GetLength(); ++i) {
        // For example, "Save &As && Close" becomes "Save As & Close". A lone trailing "&" is
        // dropped.
        if (caption[i] == L'&') {
            if (i + 1 < caption.GetLength() && caption[i + 1] == L'&')
            {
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

HRESULT CQTKControl::GetAccessibleParent(IDispatch** ppdispParent)
{
    if (ppdispParent == nullptr)
        return E_INVALIDARG;
    *ppdispParent = nullptr;
    // Without a parent bar there is nothing to hand back, so the call fails with a null output.
    if (Parent == nullptr)
        return E_FAIL;
    // A proxy: the bar's own interface knows only its command target's interfaces, so a client
    // could not ask it for IAccessible.
    *ppdispParent = Parent->CreateProxy();
    return S_OK;
}

HRESULT CQTKControl::GetAccessibleChildCount(long* pcountChildren)
{
    if (pcountChildren == nullptr)
        return E_INVALIDARG;
    *pcountChildren = GetCommandBar() ? 1 : 0;
    return S_OK;
}

HRESULT CQTKControl::GetAccessibleChild(VARIANT varChild, IDispatch** ppdispChild)
{
    if (ppdispChild == nullptr)
        return E_INVALIDARG;
    *ppdispChild = nullptr;
    CQTKCommandBar* bar = GetCommandBar();
    // Only child id 1 is valid, and only while a popup bar exists; CHILDID_SELF is rejected here
    // too.
    if (varChild.vt != VT_I4 || varChild.lVal != 1 || bar == nullptr)
        return E_INVALIDARG;
    *ppdispChild = bar->CreateProxy();
    return S_OK;
}

HRESULT CQTKControl::GetAccessibleName(VARIANT varChild, BSTR* pszName)
{
    if (!IsSelf(varChild))
        return E_INVALIDARG;
    // For example, "&Open" with shortcut "Ctrl+O" gives "Open\tCtrl+O". The tooltip is used only
    // when the caption and the shortcut are both empty.
    CString name = WithoutMnemonics(GetCaption());
    CString shortcut = ResolveShortcutText();
    if (!shortcut.IsEmpty())
        name += L"\t" + shortcut;
    if (name.IsEmpty())
        name = GetTooltip();
    return ReturnText(name, pszName);
}

HRESULT CQTKControl::GetAccessibleDescription(VARIANT varChild, BSTR* pszDescription)
{
    if (!IsSelf(varChild))
        return E_INVALIDARG;
    return ReturnText(GetDescription(), pszDescription);
}

HRESULT CQTKControl::GetAccessibleRole(VARIANT varChild, VARIANT* pvarRole)
{
    if (pvarRole == nullptr || !IsSelf(varChild))
        return E_INVALIDARG;
    ::VariantInit(pvarRole);
    // When the bar has no window, the role is left VT_EMPTY by VariantInit and the call fails.
    if (Parent == nullptr || Parent->GetSafeHwnd() == nullptr)
        return E_INVALIDARG;
    pvarRole->vt = VT_I4;
    // On a bar of type normal or 3, the control is a push button, or a menu button when it has a
    // popup. On any other bar type it is a menu item.
    if (Parent->Type == qtkBarTypeNormal || Parent->Type == 3)
        pvarRole->lVal = GetCommandBar() ? ROLE_SYSTEM_BUTTONMENU : ROLE_SYSTEM_PUSHBUTTON;
    else
        pvarRole->lVal = ROLE_SYSTEM_MENUITEM;
    return S_OK;
}

HRESULT CQTKControl::GetAccessibleState(VARIANT varChild, VARIANT* pvarState)
{
    if (pvarState == nullptr || !IsSelf(varChild))
        return E_INVALIDARG;
    ::VariantInit(pvarState);
    // Every control is focusable. A selected one also reports selected, focused and hot-tracked.
    long state = STATE_SYSTEM_FOCUSABLE;
    if (Selected != 0)
        state |= STATE_SYSTEM_SELECTED | STATE_SYSTEM_FOCUSED | STATE_SYSTEM_HOTTRACKED;
    // The control is reported invisible when it has no parent, when the parent is hidden, or when
    // the control itself is not visible.
    if (Parent == nullptr || !Parent->IsVisible() || !IsVisible())
        state |= STATE_SYSTEM_INVISIBLE;
    if (!ResolveEnabled())
        state |= STATE_SYSTEM_UNAVAILABLE;
    if (ResolveChecked())
        state |= STATE_SYSTEM_CHECKED;
    if (GetPressed())
        state |= STATE_SYSTEM_PRESSED;
    if (GetCommandBar())
        state |= STATE_SYSTEM_HASPOPUP;
    pvarState->vt = VT_I4;
    pvarState->lVal = state;
    return S_OK;
}

HRESULT CQTKControl::GetAccessibleKeyboardShortcut(VARIANT varChild, BSTR* pszKeyboardShortcut)
{
    if (!IsSelf(varChild))
        return E_INVALIDARG;
    // The shortcut is the mnemonic character alone, for example "F" for "&File".
    WCHAR mnemonic = MnemonicOf(GetCaption());
    if (pszKeyboardShortcut)
        *pszKeyboardShortcut = nullptr;
    // With no mnemonic, a null out pointer gives E_INVALIDARG and a valid one gives S_FALSE. With
    // a mnemonic, ReturnText checks the pointer.
    if (mnemonic == 0)
        return pszKeyboardShortcut ? S_FALSE : E_INVALIDARG;
    WCHAR text[2] = {mnemonic, 0};
    return ReturnText(text, pszKeyboardShortcut);
}

HRESULT CQTKControl::GetAccessibleDefaultAction(VARIANT varChild, BSTR* pszDefaultAction)
{
    if (!IsSelf(varChild))
        return E_INVALIDARG;
    return ReturnText(L"Click", pszDefaultAction);
}

HRESULT CQTKControl::AccessibleDoDefaultAction(VARIANT varChild)
{
    if (!IsSelf(varChild))
        return E_INVALIDARG;
    // This clicks as from the keyboard. For CQTKControlButton, when the button is enabled and not
    // in customise mode, that runs Execute at once instead of the mouse click loop.
    OnClick(TRUE, CPoint(0, 0));
    return S_OK;
}

HRESULT CQTKControl::AccessibleSelect(long, VARIANT varChild)
{
    if (!IsSelf(varChild))
        return E_INVALIDARG;
    if (Parent == nullptr)
        return E_FAIL;
    // Entering tracking tells the site, which may take this control off its bar.
    CQTKTargetReference keep(this);
    Parent->SetTrackingMode(1, FALSE, FALSE);
    // Parent is read again because the control may have been taken off its bar during tracking.
    // Only after that check is the selection set by Index.
    if (Parent == nullptr)
        return E_FAIL;
    Parent->SetSelected(Index, 1);
    return S_OK;
}

HRESULT CQTKControl::AccessibleLocation(long* pxLeft, long* pyTop, long* pcxWidth, long* pcyHeight, VARIANT varChild)
{
    if (pxLeft == nullptr || pyTop == nullptr || pcxWidth == nullptr || pcyHeight == nullptr || !IsSelf(varChild))
        return E_INVALIDARG;
    *pxLeft = *pyTop = *pcxWidth = *pcyHeight = 0;
    if (Parent == nullptr || Parent->GetSafeHwnd() == nullptr || !IsVisible())
        return S_OK;
    // Rect is in the bar's client coordinates, and mapping its two corners to the screen converts
    // it. For example, Rect (10,5)-(40,25) on a bar whose client origin is at screen (100,200)
    // gives left 110, top 205, width 30 and height 20.
    CRect rc = Rect;
    ::MapWindowPoints(Parent->GetSafeHwnd(), nullptr, reinterpret_cast<LPPOINT>(&rc), 2);
    *pxLeft = rc.left;
    *pyTop = rc.top;
    *pcxWidth = rc.Width();
    *pcyHeight = rc.Height();
    return S_OK;
}

HRESULT CQTKControl::AccessibleHitTest(long xLeft, long yTop, VARIANT* pvarChild)
{
    if (pvarChild == nullptr)
        return E_INVALIDARG;
    ::VariantInit(pvarChild);
    if (Parent == nullptr || Parent->GetSafeHwnd() == nullptr)
        return S_FALSE;
    CRect rcWindow;
    ::GetWindowRect(Parent->GetSafeHwnd(), &rcWindow);
    // The screen point must first fall inside the bar's window. It is then converted to client
    // coordinates and tested against Rect.
    if (!rcWindow.PtInRect(CPoint(xLeft, yTop)))
        return S_FALSE;
    POINT pt = {xLeft, yTop};
    ::ScreenToClient(Parent->GetSafeHwnd(), &pt);
    if (!Rect.PtInRect(pt))
        return S_FALSE;
    // A hit always reports CHILDID_SELF, never the popup child. A miss returns S_FALSE with an
    // empty variant.
    pvarChild->vt = VT_I4;
    pvarChild->lVal = CHILDID_SELF;
    return S_OK;
}
