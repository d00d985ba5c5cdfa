// Operations of the control base that are not built yet: each answers 0, FALSE or nothing.
// Until then every class of the library links against them.
#include "toolkit/commandbars/control.h"

void CQTKControl::DoPropExchange(CQTKPropExchange* pPX) {}
HRESULT CQTKControl::GetAccessibleParent(IDispatch** ppdispParent) { return E_NOTIMPL; }
HRESULT CQTKControl::GetAccessibleChildCount(long* pcountChildren) { return E_NOTIMPL; }
HRESULT CQTKControl::GetAccessibleChild(VARIANT varChild, IDispatch** ppdispChild) { return E_NOTIMPL; }
HRESULT CQTKControl::GetAccessibleName(VARIANT varChild, BSTR* pszName) { return E_NOTIMPL; }
HRESULT CQTKControl::GetAccessibleDescription(VARIANT varChild, BSTR* pszDescription) { return E_NOTIMPL; }
HRESULT CQTKControl::GetAccessibleRole(VARIANT varChild, VARIANT* pvarRole) { return E_NOTIMPL; }
HRESULT CQTKControl::GetAccessibleState(VARIANT varChild, VARIANT* pvarState) { return E_NOTIMPL; }
HRESULT CQTKControl::GetAccessibleKeyboardShortcut(VARIANT varChild, BSTR* pszKeyboardShortcut) { return E_NOTIMPL; }
HRESULT CQTKControl::GetAccessibleDefaultAction(VARIANT varChild, BSTR* pszDefaultAction) { return E_NOTIMPL; }
HRESULT CQTKControl::AccessibleDoDefaultAction(VARIANT varChild) { return E_NOTIMPL; }
HRESULT CQTKControl::AccessibleSelect(long flagsSelect, VARIANT varChild) { return E_NOTIMPL; }
HRESULT CQTKControl::AccessibleLocation(long* pxLeft, long* pyTop, long* pcxWidth, long* pcyHeight, VARIANT varChild) { return E_NOTIMPL; }
HRESULT CQTKControl::AccessibleHitTest(long xLeft, long yTop, VARIANT* pvarChild) { return E_NOTIMPL; }
