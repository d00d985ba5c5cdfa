// The front end of the markup engine: loads markup text or a byte stream into a document tree,
// or keeps the record of the parse error.
#pragma once

#include <windows.h>
#include <objidl.h>

#include "platform/cstring.h"
#include "toolkit/base/application.h"
#include "toolkit/markup/core/markup_xml_document.h"

class CQTKMarkupParser
{
public:
    CQTKMarkupParser();
    virtual ~CQTKMarkupParser();
    CQTKMarkupParser(const CQTKMarkupParser&) = delete;
    CQTKMarkupParser& operator=(const CQTKMarkupParser&) = delete;

    // Wide text [start, end). Leading byte-order mark and white space are passed over; text
    // whose first other character is not '<' fails without an error record.
    BOOL LoadText(LPCWSTR start, LPCWSTR end);
    // Reads the caller's stream from its current position; the stream is not taken over.
    BOOL LoadStream(IStream* stream);

    // "XML Error [0x%08X] '%ls' at %i:%i '%ls'", the reason alone, or "No Error".
    CString GetErrorText() const;
    // Records a failure that is not a parse error: the code and its text, no position.
    void SetErrorCode(HRESULT hr);

    // The loaded document (no reference added), or null.
    IQTKMarkupXmlDocument* GetDocument() const { return m_document; }

    HRESULT GetErrorCode() const { return m_errorCode; }
    BOOL HasParseDetails() const { return m_hasParseDetails; }
    int GetErrorLine() const { return m_errorLine; }
    int GetErrorColumn() const { return m_errorColumn; }
    const CString& GetErrorReason() const { return m_errorReason; }
    const CString& GetErrorSource() const { return m_errorSource; }

private:
    // internalText: the stream holds UTF-16 made by the parser itself, read as such whatever an
    // XML declaration inside it names.
    BOOL LoadStreamAs(IStream* stream, bool internalText);
    // After an undeclared prefix x: the text again with the declaration in its root tag.
    IStream* AddPrefixDeclaration(IStream* stream);
    // After an undeclared prefix x the text is loaded again with a declaration of it.
    BOOL NeedsPrefixRepair() const;
    void SetParseError(const QTKXmlParseError& error);
    void ClearError();

    ComInitScope m_comScope;
    IQTKMarkupXmlDocument* m_document = nullptr;
    HRESULT m_errorCode = S_OK;
    BOOL m_hasParseDetails = FALSE;
    int m_errorLine = 0;
    int m_errorColumn = 0;
    CString m_errorReason;
    CString m_errorSource;
    BOOL m_retry = FALSE;
};

// Reads a stream from its current position to its end, refusing more than maxBytes without ever
// holding more than maxBytes + one block. Returns S_OK, QTKXmlErrorTooLarge or the read's failure.
HRESULT QTKReadStreamBytes(IStream* stream, UINT maxBytes, std::vector<BYTE>* bytes);
