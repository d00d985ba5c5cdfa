// The document tree the markup builder reads, and the XML reader (libexpat) that makes it.
// The builder talks only to the two interfaces below, so a test can stand in for the reader.
#pragma once

#include <windows.h>
#include <unknwn.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/cstring.h"

enum QTKMarkupXmlNodeType {
    QTKXmlNodeOther = 0,     // comment, processing instruction
    QTKXmlNodeElement = 1,
    QTKXmlNodeText = 3,
    QTKXmlNodeCData = 4,
};

// A node of a loaded document. A reference to any node keeps the whole document alive, so the
// element nodes that built objects keep (as their source node, an IUnknown) outlive the parser
// that loaded them. QueryInterface answers IUnknown only.
class IQTKMarkupXmlNode : public IUnknown
{
public:
    virtual HRESULT GetNodeType(int* type) = 0;
    // Element: the qualified name as written (prefix, ':' and local name).
    virtual HRESULT GetTagName(CString* name) = 0;
    // Element: the attributes in document order, namespace declarations included; values have
    // their entity and character references resolved.
    virtual HRESULT GetAttributeCount(int* count) = 0;
    virtual HRESULT GetAttribute(int index, CString* name, CString* value) = 0;
    // The same texts where the document keeps them, with no copy; they stay valid while a
    // reference to the document (any of its nodes) is held.
    virtual HRESULT GetTagNameText(LPCWSTR* name) = 0;
    virtual HRESULT GetAttributeText(int index, LPCWSTR* name, LPCWSTR* value) = 0;
    // Child nodes of every kind in document order; *child gets a reference.
    virtual HRESULT GetChildCount(int* count) = 0;
    virtual HRESULT GetChild(int index, IQTKMarkupXmlNode** child) = 0;
    // Text and CDATA nodes: their characters.
    virtual HRESULT GetData(CString* data) = 0;
    // The parent element (none for the root: *parent becomes null and S_FALSE is returned).
    virtual HRESULT GetParent(IQTKMarkupXmlNode** parent) = 0;
    // Whether a node of any kind comes before / after this one under the same parent.
    virtual HRESULT HasPreviousSibling(BOOL* exists) = 0;
    virtual HRESULT HasNextSibling(BOOL* exists) = 0;

protected:
    virtual ~IQTKMarkupXmlNode() {}
};

class IQTKMarkupXmlDocument : public IUnknown
{
public:
    // *root gets a reference to the root element.
    virtual HRESULT GetDocumentElement(IQTKMarkupXmlNode** root) = 0;

protected:
    virtual ~IQTKMarkupXmlDocument() {}
};

// Limits of the reader. Far above any document of the system; they turn hostile input into a
// reader error instead of a deep tree or a huge allocation.
const int QTKXmlMaxNestingDepth = 256;
const UINT QTKXmlMaxInputBytes = 16u * 1024u * 1024u;

// The reader's error codes. Errors of libexpat itself are QTKXmlErrorExpatBase + its error number
// (XML_ERROR_SYNTAX 2 gives 0xC00CE102, ...). The undeclared prefix keeps the code the prefix
// repair of the parser looks for.
const HRESULT QTKXmlErrorUndeclaredPrefix = static_cast<HRESULT>(0xC00CE01Du);
const HRESULT QTKXmlErrorExpatBase = static_cast<HRESULT>(0xC00CE100u);
const HRESULT QTKXmlErrorDoctype = static_cast<HRESULT>(0xC00CE1F0u);        // any <!DOCTYPE
const HRESULT QTKXmlErrorTooDeep = static_cast<HRESULT>(0xC00CE1F1u);        // nesting limit
const HRESULT QTKXmlErrorTooLarge = static_cast<HRESULT>(0xC00CE1F2u);       // input limit
const HRESULT QTKXmlErrorBadQualifiedName = static_cast<HRESULT>(0xC00CE1F3u);  // "a:", ":b", "a:b:c", xmlns:p=""
const HRESULT QTKXmlErrorNoMemory = E_OUTOFMEMORY;

// A reader error: code, line and column (from 1), reason, and the text of that line.
struct QTKXmlParseError
{
    HRESULT code = S_OK;
    int line = 0;
    int column = 0;
    CString reason;
    CString sourceLine;
};

// Parses bytes into a document. encoding: null to let the document (byte-order mark, XML
// declaration) say, or a name such as L"UTF-16" that overrides any declaration. Returns the
// document (one reference) or null with *error filled. No document type declaration, external
// entity or file is ever read.
IQTKMarkupXmlDocument* QTKParseXmlDocument(const BYTE* bytes, UINT byteLength, LPCWSTR encoding,
                                           QTKXmlParseError* error);
// The same for the bytes of head followed by those of body, read where they stand without being
// joined: head is what a stream would carry before the text (a byte-order mark), body the text.
IQTKMarkupXmlDocument* QTKParseXmlDocumentParts(const BYTE* head, UINT headLength, const BYTE* body,
                                                UINT bodyLength, LPCWSTR encoding, QTKXmlParseError* error);
