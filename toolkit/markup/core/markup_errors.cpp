/*
 * Implements the heap-thrown builder exception with its fixed message buffer, the throw helpers
 * and the texts for result codes. MarkupErrorText first asks a replaceable lookup, by default the
 * system's message table, and formats its own text when that lookup finds nothing.
 */
#include "toolkit/markup/core/markup_errors.h"

#include <cstdarg>
#include <cwchar>

IMPLEMENT_DYNAMIC(CQTKMarkupBuilderException, CSimpleException)

CQTKMarkupBuilderException::CQTKMarkupBuilderException(LPCWSTR message) : CSimpleException(message)
{
    // The count includes the terminator, so at most 255 characters are kept and longer messages
    // are cut.
    lstrcpynW(m_szText, message ? message : L"", MaxMessage + 1);
}

BOOL CQTKMarkupBuilderException::GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    if (!lpszError)
        return FALSE;
    if (pnHelpContext)
        *pnHelpContext = 0;
    // A count that is negative as an int copies the whole text with no limit. A count of zero
    // copies nothing and still returns TRUE.
    if (static_cast<int>(nMaxError) < 0)
        ::wcscpy(lpszError, m_szText);
    else if (nMaxError > 0)
        lstrcpynW(lpszError, m_szText, static_cast<int>(nMaxError));
    return TRUE;
}

void ThrowMarkupBuilderException(LPCWSTR message)
{
    throw new CQTKMarkupBuilderException(message);
}

void ThrowComErrorAsBuilderException(HRESULT hr)
{
    CString text = MarkupErrorText(hr);
    ThrowMarkupBuilderException(text);
}

namespace
{
BOOL SystemMessage(HRESULT hr, CString* text)
{
    LPWSTR buffer = nullptr;
    // The system allocates the buffer, which has to be returned through LocalFree.
    DWORD length = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                        FORMAT_MESSAGE_IGNORE_INSERTS,
                                    nullptr, static_cast<DWORD>(hr), MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL),
                                    reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
    if (length == 0 || !buffer)
        return FALSE;
    // Trailing CR and LF characters are removed, so the text ends without a line break.
    while (length > 0 && (buffer[length - 1] == L'\n' || buffer[length - 1] == L'\r'))
        buffer[--length] = 0;
    *text = buffer;
    ::LocalFree(buffer);
    return TRUE;
}

QTKSystemMessageLookup g_systemMessage = &SystemMessage;
}  // namespace

QTKSystemMessageLookup SetSystemMessageLookup(QTKSystemMessageLookup lookup)
{
    QTKSystemMessageLookup previous = g_systemMessage;
    // A null lookup restores the system one.
    g_systemMessage = lookup ? lookup : &SystemMessage;
    return previous;
}

CString MarkupErrorText(HRESULT hr)
{
    CString text;
    if (g_systemMessage(hr, &text))
        return text;
    const DWORD code = static_cast<DWORD>(hr);
    // For example, code 0x80040205 has high word 0x8004 and low word 0x205, which gives IDispatch
    // error #5.
    if (HIWORD(code) == 0x8004 && LOWORD(code) > 0x200)
        text.Format(L"IDispatch error #%d", static_cast<int>(LOWORD(code)) - 0x200);
    else
        text.Format(L"Unknown error 0x%0lX", static_cast<unsigned long>(code));
    return text;
}

CString FormatMarkupMessageV(LPCWSTR format, ...)
{
    CString text;
    va_list args;
    va_start(args, format);
    text.FormatV(format, args);
    va_end(args);
    return text;
}
