/*
 * Gives the library's exceptions their runtime class records and behaviour. Each AfxThrow function
 * throws a newly allocated object by pointer, so the catcher must call Delete, which frees it only
 * when it was made auto-deleting. ReportError shows the object's message, or a generic line, in a
 * message box.
 */
#include "platform/exceptions.h"

#include <cwchar>

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CSimpleException, CException)
IMPLEMENT_DYNAMIC(CMemoryException, CSimpleException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CSimpleException)
IMPLEMENT_DYNAMIC(CInvalidArgException, CSimpleException)
IMPLEMENT_DYNAMIC(CResourceException, CSimpleException)
IMPLEMENT_DYNAMIC(CUserException, CSimpleException)

void CException::Delete()
{
    if (m_bAutoDelete)
        delete this;
}

BOOL CException::GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    // The base class has no text: it clears the caller's buffer and help context and answers
    // FALSE.
    if (pnHelpContext)
        *pnHelpContext = 0;
    if (lpszError && nMaxError)
        *lpszError = 0;
    return FALSE;
}

int CException::ReportError(UINT nType, UINT nMessageID)
{
    WCHAR text[512];
    // A FALSE answer or an empty text, as from a CUserException, falls back to the generic line;
    // the null caption lets the system use its default one.
    if (!GetErrorMessage(text, 512) || !*text)
        lstrcpynW(text, L"An unexpected error occurred.", 512);
    return MessageBoxW(GetActiveWindow(), text, nullptr, nType);
}

CSimpleException::CSimpleException(LPCWSTR message, BOOL bAutoDelete) : CException(bAutoDelete)
{
    // A message longer than 127 characters is cut to fit the 128-character buffer with its
    // terminator.
    lstrcpynW(m_szMessage, message ? message : L"", 128);
}

BOOL CSimpleException::GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    if (pnHelpContext)
        *pnHelpContext = 0;
    if (!lpszError || !nMaxError)
        return FALSE;
    lstrcpynW(lpszError, m_szMessage, (int)nMaxError);
    return m_szMessage[0] != 0;
}

void AfxThrowMemoryException() { throw new CMemoryException; }
void AfxThrowNotSupportedException() { throw new CNotSupportedException; }
void AfxThrowInvalidArgException() { throw new CInvalidArgException; }
void AfxThrowResourceException() { throw new CResourceException; }
void AfxThrowUserException() { throw new CUserException; }
