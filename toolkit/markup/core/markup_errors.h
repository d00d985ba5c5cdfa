// The one exception of markup errors, the operations that throw it and the message helpers.
#pragma once

#include <windows.h>

#include "platform/cstring.h"
#include "platform/exceptions.h"

// Thrown as a heap object (throw new ...); the handler that catches it calls Delete().
class CQTKMarkupBuilderException : public CSimpleException
{
    DECLARE_DYNAMIC(CQTKMarkupBuilderException)
public:
    enum { MaxMessage = 255 };

    // Keeps the first 255 characters of message.
    explicit CQTKMarkupBuilderException(LPCWSTR message);
    // Copies the message; a maximum that is negative as a signed number means no limit. FALSE only
    // for a null buffer.
    BOOL GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;
    LPCWSTR GetMessage() const { return m_szText; }

private:
    WCHAR m_szText[MaxMessage + 1];
};

[[noreturn]] void ThrowMarkupBuilderException(LPCWSTR message);
// Throws the exception with the text of a result code.
[[noreturn]] void ThrowComErrorAsBuilderException(HRESULT hr);

// The text of a result code: the system's message (line break removed), else "IDispatch error
// #n" for codes of the interface facility above 0x200, else "Unknown error 0x...".
CString MarkupErrorText(HRESULT hr);

// The system's message for a code; a seam so that tests can stand for a system without texts.
typedef BOOL (*QTKSystemMessageLookup)(HRESULT hr, CString* text);
QTKSystemMessageLookup SetSystemMessageLookup(QTKSystemMessageLookup lookup);

CString FormatMarkupMessageV(LPCWSTR format, ...);
template <class A>
CString FormatMarkupMessage1(LPCWSTR format, A a)
{
    return FormatMarkupMessageV(format, a);
}
template <class A, class B>
CString FormatMarkupMessage2(LPCWSTR format, A a, B b)
{
    return FormatMarkupMessageV(format, a, b);
}
template <class A, class B, class C>
CString FormatMarkupMessage3(LPCWSTR format, A a, B b, C c)
{
    return FormatMarkupMessageV(format, a, b, c);
}
