// The tab strip's answers to accessibility clients: a page-tab list whose children are the tabs
// (child id n is the tab at index n - 1).
#include "toolkit/ribbon/ribbon_control_tab.h"

#include <string>

#include "toolkit/base/draw_helpers.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/ribbon/ribbon_tab.h"

namespace
{
// Only a VT_I4 holding CHILDID_SELF counts as the strip itself. Any other variant type is not self
// either, and TabOfChild rejects it as well, so callers answer it with E_INVALIDARG.
bool IsSelf(const VARIANT& varChild)
{
    return varChild.vt == VT_I4 && varChild.lVal == CHILDID_SELF;
}

// The output is cleared before anything else, so a failing call never leaves a stale pointer.
// Empty text gives S_FALSE with a null BSTR, and a failed allocation gives E_OUTOFMEMORY.
HRESULT ReturnText(const CString& text, BSTR* pszText)
{
    *pszText = nullptr;
    if (text.IsEmpty())
        return S_FALSE;
    *pszText = ::SysAllocString(text.GetString());
    return *pszText ? S_OK : E_OUTOFMEMORY;
}
} // namespace

// The tab a child id names, or null (for the control itself, a wrong type or an id outside the
// tabs).
static CQTKRibbonTab* TabOfChild(const CQTKRibbonControlTab* pControl, const VARIANT& varChild)
{
    // CHILDID_SELF (0), negative ids and non-VT_I4 variants stop here. The upper bound is left to
    // ItemAt, which gives null past the last tab. For example, lVal 3 asks ItemAt(2), the third
    // tab.
    if (varChild.vt != VT_I4 || varChild.lVal < 1)
        return nullptr;
    return pControl->ItemAt(varChild.lVal - 1);
}

HRESULT CQTKRibbonControlTab::GetAccessibleChildCount(long* pcountChildren)
{
    if (!pcountChildren)
        return E_INVALIDARG;
    *pcountChildren = GetItemCount();
    return S_OK;
}

HRESULT CQTKRibbonControlTab::GetAccessibleName(VARIANT varChild, BSTR* pszName)
{
    // The strip itself is answered by the popup control. For a child, the tab is looked up before
    // pszName is checked, so a null pszName gives E_INVALIDARG even for a valid tab.
    if (IsSelf(varChild))
        return CQTKControlPopup::GetAccessibleName(varChild, pszName);
    CQTKRibbonTab* pTab = TabOfChild(this, varChild);
    if (!pTab || !pszName)
        return E_INVALIDARG;
    // The caption goes through RemoveAmpersandMarkers before it is returned. An empty result
    // reaches the client as S_FALSE.
    std::wstring name(pTab->Caption().GetString());
    RemoveAmpersandMarkers(name);
    return ReturnText(CString(name.c_str()), pszName);
}

HRESULT CQTKRibbonControlTab::GetAccessibleRole(VARIANT varChild, VARIANT* pvarRole)
{
    if (!pvarRole)
        return E_INVALIDARG;
    // An id that is neither the strip nor a tab leaves pvarRole untouched.
    const bool bSelf = IsSelf(varChild);
    if (!bSelf && !TabOfChild(this, varChild))
        return E_INVALIDARG;
    ::VariantInit(pvarRole);
    pvarRole->vt = VT_I4;
    pvarRole->lVal = bSelf ? ROLE_SYSTEM_PAGETABLIST : ROLE_SYSTEM_PAGETAB;
    return S_OK;
}

HRESULT CQTKRibbonControlTab::GetAccessibleState(VARIANT varChild, VARIANT* pvarState)
{
    if (!pvarState)
        return E_INVALIDARG;
    long state = 0;
    // The strip is always focusable. It reports itself invisible when it has no parent bar, when
    // that bar is hidden, or when the strip is hidden.
    if (IsSelf(varChild)) {
        state = STATE_SYSTEM_FOCUSABLE;
        if (!Parent || !Parent->IsVisible() || !IsVisible())
            state |= STATE_SYSTEM_INVISIBLE;
    } else {
        CQTKRibbonTab* pTab = TabOfChild(this, varChild);
        if (!pTab)
            return E_INVALIDARG;
        state = STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_FOCUSABLE;
        // The selected tab reports both selected and focused, whether or not the strip holds the
        // keyboard focus; m_bFocused is not consulted.
        if (pTab->IsSelected())
            state |= STATE_SYSTEM_SELECTED | STATE_SYSTEM_FOCUSED;
        if (!pTab->IsVisible())
            state |= STATE_SYSTEM_INVISIBLE;
    }
    ::VariantInit(pvarState);
    pvarState->vt = VT_I4;
    pvarState->lVal = state;
    return S_OK;
}

HRESULT CQTKRibbonControlTab::GetAccessibleDefaultAction(VARIANT varChild, BSTR* pszDefaultAction)
{
    if (IsSelf(varChild))
        return CQTKControlPopup::GetAccessibleDefaultAction(varChild, pszDefaultAction);
    if (!TabOfChild(this, varChild) || !pszDefaultAction)
        return E_INVALIDARG;
    return ReturnText(L"Switch", pszDefaultAction);
}

HRESULT CQTKRibbonControlTab::AccessibleDoDefaultAction(VARIANT varChild)
{
    if (IsSelf(varChild))
        return CQTKControlPopup::AccessibleDoDefaultAction(varChild);
    CQTKRibbonTab* pTab = TabOfChild(this, varChild);
    if (!pTab)
        return E_INVALIDARG;
    // The default action goes through the tab's own Select, while AccessibleSelect below selects
    // by index through the tab manager.
    pTab->Select();
    return S_OK;
}

HRESULT CQTKRibbonControlTab::AccessibleSelect(long flagsSelect, VARIANT varChild)
{
    if (IsSelf(varChild))
        return CQTKControlPopup::AccessibleSelect(flagsSelect, varChild);
    // For a tab, flagsSelect is not examined: any flag value selects the tab at child id minus
    // one.
    if (!TabOfChild(this, varChild))
        return E_INVALIDARG;
    SelectItemAt(varChild.lVal - 1);
    return S_OK;
}

HRESULT CQTKRibbonControlTab::AccessibleLocation(long* pxLeft, long* pyTop, long* pcxWidth, long* pcyHeight,
                                                 VARIANT varChild)
{
    if (IsSelf(varChild))
        return CQTKControlPopup::AccessibleLocation(pxLeft, pyTop, pcxWidth, pcyHeight, varChild);
    CQTKRibbonTab* pTab = TabOfChild(this, varChild);
    if (!pTab || !pxLeft || !pyTop || !pcxWidth || !pcyHeight)
        return E_INVALIDARG;
    // The tab rectangle is in the bar's client coordinates. Mapping its two corners to the desktop
    // window turns it into screen coordinates. Without a bar window it is returned unmapped.
    CRect rc = pTab->GetRect();
    if (HWND hBar = Parent ? Parent->GetSafeHwnd() : nullptr)
        ::MapWindowPoints(hBar, nullptr, reinterpret_cast<LPPOINT>(&rc), 2);
    *pxLeft = rc.left;
    *pyTop = rc.top;
    *pcxWidth = rc.Width();
    *pcyHeight = rc.Height();
    return S_OK;
}

HRESULT CQTKRibbonControlTab::AccessibleHitTest(long xLeft, long yTop, VARIANT* pvarChild)
{
    if (!pvarChild)
        return E_INVALIDARG;
    ::VariantInit(pvarChild);
    // With no bar window, or a point outside the bar's screen rectangle, the answer is S_FALSE
    // with an empty variant.
    HWND hBar = Parent ? Parent->GetSafeHwnd() : nullptr;
    if (!hBar)
        return S_FALSE;
    CRect rcWindow;
    ::GetWindowRect(hBar, &rcWindow);
    if (!rcWindow.PtInRect(CPoint(xLeft, yTop)))
        return S_FALSE;
    // Rect is in client coordinates, so the screen point is converted before the strip test. A
    // point in the bar but off the strip gives S_FALSE with child 0.
    POINT pt = {xLeft, yTop};
    ::ScreenToClient(hBar, &pt);
    pvarChild->vt = VT_I4;
    pvarChild->lVal = 0;
    if (!Rect.PtInRect(pt))
        return S_FALSE;
    CQTKTabManagerItem* pItem = ItemFromPoint(pt.x, pt.y);
    // Over the strip, a tab gives its index plus one (the second tab, index 1, gives 2). Strip
    // area without a tab gives 0, the strip itself.
    pvarChild->lVal = pItem ? pItem->GetIndex() + 1 : 0;
    return S_OK;
}
