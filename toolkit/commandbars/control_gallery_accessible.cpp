// The gallery's answers to accessibility clients: the gallery is a list (child 0) whose items
// are simple elements with child ids 1..count.
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/control_gallery.h"

namespace
{
// The item index of a child id, or -1 for the gallery itself (and anything that is no id).
int ItemOf(const VARIANT& varChild)
{
    // Any variant that is not VT_I4, or is CHILDID_SELF, gives -1. Otherwise ids are shifted down
    // by one, so child id 5 becomes item index 4. Callers treat a null item from GetItem as an
    // invalid id.
    if (varChild.vt != VT_I4 || varChild.lVal == CHILDID_SELF)
        return -1;
    return varChild.lVal - 1;
}

BOOL IsSelf(const VARIANT& varChild)
{
    // This uses the same test as ItemOf, so a variant of any other type counts as the gallery
    // itself.
    return varChild.vt != VT_I4 || varChild.lVal == CHILDID_SELF;
}

HRESULT ReturnText(const CString& text, BSTR* pszText)
{
    // The output is cleared first, so on S_FALSE the caller receives null. An empty text allocates
    // nothing, and a BSTR that is returned belongs to the caller.
    if (pszText == nullptr)
        return E_INVALIDARG;
    *pszText = nullptr;
    if (text.IsEmpty())
        return S_FALSE;
    *pszText = ::SysAllocString(text.GetString());
    return *pszText ? S_OK : E_OUTOFMEMORY;
}

CString WithoutMnemonics(const CString& caption)
{
    CString out;
    // A single '&' is dropped and "&&" becomes one '&': "Save && &Close" gives "Save & Close". A
    // trailing lone '&' is dropped too.
    for (int i = 0; i < caption.GetLength(); ++i) {
        if (caption[i] == L'&') {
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

HRESULT CQTKControlGallery::GetAccessibleChildCount(long* pcountChildren)
{
    if (pcountChildren == nullptr)
        return E_INVALIDARG;
    *pcountChildren = GetItemCount();
    return S_OK;
}

HRESULT CQTKControlGallery::GetAccessibleChild(VARIANT varChild, IDispatch** ppdispChild)
{
    if (ppdispChild == nullptr)
        return E_INVALIDARG;
    *ppdispChild = nullptr;
    // Items return S_FALSE with a null dispatch, which marks them as simple elements that the
    // client asks this object about by id.
    if (IsSelf(varChild))
        return CQTKControlPopup::GetAccessibleChild(varChild, ppdispChild);
    // Items are simple elements: the client asks this object about them by id.
    return S_FALSE;
}

HRESULT CQTKControlGallery::GetAccessibleName(VARIANT varChild, BSTR* pszName)
{
    if (IsSelf(varChild))
        return CQTKControlPopup::GetAccessibleName(varChild, pszName);
    CQTKControlGalleryItem* item = GetItem(ItemOf(varChild));
    if (!item)
        return E_INVALIDARG;
    const CString name = WithoutMnemonics(item->Caption);
    // A caption that is empty after removing mnemonics falls back to the tooltip. If both are
    // empty, the result is S_FALSE.
    return ReturnText(name.IsEmpty() ? item->TooltipText : name, pszName);
}

HRESULT CQTKControlGallery::GetAccessibleRole(VARIANT varChild, VARIANT* pvarRole)
{
    if (pvarRole == nullptr)
        return E_INVALIDARG;
    // An invalid item id fails before pvarRole is written.
    if (!IsSelf(varChild) && !GetItem(ItemOf(varChild)))
        return E_INVALIDARG;
    pvarRole->vt = VT_I4;
    pvarRole->lVal = IsSelf(varChild) ? ROLE_SYSTEM_LIST : ROLE_SYSTEM_LISTITEM;
    return S_OK;
}

HRESULT CQTKControlGallery::GetAccessibleState(VARIANT varChild, VARIANT* pvarState)
{
    if (IsSelf(varChild))
        return CQTKControlPopup::GetAccessibleState(varChild, pvarState);
    if (pvarState == nullptr)
        return E_INVALIDARG;
    const int index = ItemOf(varChild);
    CQTKControlGalleryItem* item = GetItem(index);
    if (!item)
        return E_INVALIDARG;
    // Every item is focusable and selectable. The hot item is also focused and a checked item is
    // also selected.
    long state = STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_SELECTABLE;
    if (index == m_nHotItem)
        state |= STATE_SYSTEM_FOCUSED;
    if (IsItemChecked(item))
        state |= STATE_SYSTEM_SELECTED;
    pvarState->vt = VT_I4;
    pvarState->lVal = state;
    return S_OK;
}

HRESULT CQTKControlGallery::GetAccessibleDefaultAction(VARIANT varChild, BSTR* pszDefaultAction)
{
    if (IsSelf(varChild))
        return CQTKControlPopup::GetAccessibleDefaultAction(varChild, pszDefaultAction);
    if (!GetItem(ItemOf(varChild)))
        return E_INVALIDARG;
    return ReturnText(L"Click", pszDefaultAction);
}

HRESULT CQTKControlGallery::AccessibleDoDefaultAction(VARIANT varChild)
{
    if (IsSelf(varChild))
        return CQTKControlPopup::AccessibleDoDefaultAction(varChild);
    const int index = ItemOf(varChild);
    if (!GetItem(index))
        return E_INVALIDARG;
    // The default action only makes the item hot; nothing is executed.
    SetHotItem(index);
    return S_OK;
}

HRESULT CQTKControlGallery::AccessibleSelect(long flagsSelect, VARIANT varChild)
{
    if (IsSelf(varChild))
        return CQTKControlPopup::AccessibleSelect(flagsSelect, varChild);
    const int index = ItemOf(varChild);
    if (!GetItem(index))
        return E_INVALIDARG;
    // Items ignore flagsSelect: any selection request just makes the item hot.
    SetHotItem(index);
    return S_OK;
}

HRESULT CQTKControlGallery::AccessibleLocation(long* pxLeft, long* pyTop, long* pcxWidth, long* pcyHeight,
                                               VARIANT varChild)
{
    if (IsSelf(varChild))
        return CQTKControlPopup::AccessibleLocation(pxLeft, pyTop, pcxWidth, pcyHeight, varChild);
    if (pxLeft == nullptr || pyTop == nullptr || pcxWidth == nullptr || pcyHeight == nullptr)
        return E_INVALIDARG;
    *pxLeft = *pyTop = *pcxWidth = *pcyHeight = 0;
    const int index = ItemOf(varChild);
    if (!GetItem(index))
        return E_INVALIDARG;
    // Without a parent window, or while hidden, the call succeeds with an empty rectangle.
    if (Parent == nullptr || Parent->GetSafeHwnd() == nullptr || !IsVisible())
        return S_OK;
    // The item rectangle is in the parent's client coordinates. Mapping two points converts both
    // corners to screen coordinates.
    CRect rc = GetItemRect(index);
    ::MapWindowPoints(Parent->GetSafeHwnd(), nullptr, reinterpret_cast<LPPOINT>(&rc), 2);
    *pxLeft = rc.left;
    *pyTop = rc.top;
    *pcxWidth = rc.Width();
    *pcyHeight = rc.Height();
    return S_OK;
}

HRESULT CQTKControlGallery::AccessibleHitTest(long xLeft, long yTop, VARIANT* pvarChild)
{
    if (pvarChild == nullptr)
        return E_INVALIDARG;
    ::VariantInit(pvarChild);
    if (Parent == nullptr || Parent->GetSafeHwnd() == nullptr)
        return S_FALSE;
    POINT pt = {xLeft, yTop};
    ::ScreenToClient(Parent->GetSafeHwnd(), &pt);
    CRect client;
    ::GetClientRect(Parent->GetSafeHwnd(), &client);
    if (!client.PtInRect(pt))
        return S_FALSE;
    pvarChild->vt = VT_I4;
    pvarChild->lVal = 0;
    // A point inside the parent but outside the gallery reports child 0 (the gallery) with
    // S_FALSE.
    if (!Rect.PtInRect(pt))
        return S_FALSE;
    // Adding one turns the item index into a child id, so an index of -1 would report 0, the
    // gallery itself.
    pvarChild->lVal = HitTestItem(pt) + 1;
    return S_OK;
}
