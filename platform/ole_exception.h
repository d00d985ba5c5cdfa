#pragma once
// The class library's OLE exception: a failed COM or OLE call, carrying its status code.
#include "platform/exceptions.h"

class COleException : public CException
{
    DECLARE_DYNAMIC(COleException)
public:
    explicit COleException(SCODE sc = E_FAIL) : m_sc(sc) {}
    BOOL GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;
    static SCODE Process(const CException* pAnyException);

    SCODE m_sc;
};

[[noreturn]] void AfxThrowOleException(SCODE sc);
