#pragma once
// The class library's automation exception: an error raised by an automation member, reported
// to the caller of IDispatch::Invoke through EXCEPINFO.
#include <oleauto.h>

#include "platform/cstring.h"
#include "platform/exceptions.h"

class COleDispatchException : public CException
{
    DECLARE_DYNAMIC(COleDispatchException)
public:
    COleDispatchException(LPCWSTR lpszDescription, UINT nHelpID, WORD wCode);
    BOOL GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;

    WORD m_wCode;              // the member's own error code, or 0 when m_scError tells the error
    SCODE m_scError;
    DWORD m_dwHelpContext;
    CString m_strDescription;
    CString m_strSource;
};

// Raises an automation exception with a code and a description.
[[noreturn]] void AfxThrowOleDispatchException(WORD wCode, LPCWSTR lpszDescription, UINT nHelpID = 0);
// Raises an automation exception that carries a status code instead of an own code.
[[noreturn]] void Z7ThrowOleDispatchStatus(SCODE sc, LPCWSTR lpszDescription);

// Fills EXCEPINFO from a class-library exception (automation exceptions with their code and
// description, any other with its status and message).
void Z7FillExcepInfo(const CException* e, EXCEPINFO* info);
