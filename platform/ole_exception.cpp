/*
 * Converts between the class library's exceptions and COM status codes. COleException carries an
 * SCODE, and Process maps any exception kind to one. AfxThrowOleException throws a heap-allocated
 * COleException, which the catcher frees with Delete().
 */
#include "platform/ole_exception.h"

#include <cwchar>

IMPLEMENT_DYNAMIC(COleException, CException)

BOOL COleException::GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    if (pnHelpContext)
        *pnHelpContext = 0;
    if (!lpszError || !nMaxError)
        return FALSE;
    // The code is written as eight hex digits, e.g. m_sc 0x8007000E gives "OLE error 0x8007000E";
    // the last element is zeroed because the text is cut when the buffer is too small.
    _snwprintf(lpszError, nMaxError, L"OLE error 0x%08lX", static_cast<unsigned long>(m_sc));
    lpszError[nMaxError - 1] = 0;
    return TRUE;
}

SCODE COleException::Process(const CException* pAnyException)
{
    if (pAnyException && pAnyException->IsKindOf(RUNTIME_CLASS(COleException)))
        return static_cast<const COleException*>(pAnyException)->m_sc;
    if (pAnyException && pAnyException->IsKindOf(RUNTIME_CLASS(CMemoryException)))
        return E_OUTOFMEMORY;
    if (pAnyException && pAnyException->IsKindOf(RUNTIME_CLASS(CNotSupportedException)))
        return E_NOTIMPL;
    if (pAnyException && pAnyException->IsKindOf(RUNTIME_CLASS(CInvalidArgException)))
        return E_INVALIDARG;
    return E_UNEXPECTED;
}

void AfxThrowOleException(SCODE sc)
{
    throw new COleException(sc);
}
