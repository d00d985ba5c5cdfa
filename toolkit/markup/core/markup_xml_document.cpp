#include "toolkit/markup/core/markup_xml_document.h"

#include <expat.h>

#include <cwchar>
#include <new>

#include "toolkit/base/text_decoding.h"

namespace
{
class XmlDocument;

// A node of the document. Nodes are the interface objects themselves: a reference to one counts
// on the document, so handing a node out allocates nothing.
class XmlNodeData : public IQTKMarkupXmlNode
{
public:
    explicit XmlNodeData(XmlDocument* document, int nodeType) : m_document(document), type(nodeType) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        if (!IsEqualIID(iid, IID_IUnknown)) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        *out = static_cast<IUnknown*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT GetNodeType(int* nodeType) override
    {
        if (!nodeType)
            return E_POINTER;
        *nodeType = type;
        return S_OK;
    }
    HRESULT GetTagName(CString* tag) override
    {
        if (!tag)
            return E_POINTER;
        LPCWSTR text = nullptr;
        const HRESULT hr = GetTagNameText(&text);
        if (SUCCEEDED(hr))
            *tag = text;
        return hr;
    }
    HRESULT GetTagNameText(LPCWSTR* tag) override
    {
        if (!tag)
            return E_POINTER;
        *tag = nullptr;
        if (type != QTKXmlNodeElement)
            return E_NOTIMPL;
        *tag = name;
        return S_OK;
    }
    HRESULT GetAttributeCount(int* count) override
    {
        if (!count)
            return E_POINTER;
        *count = static_cast<int>(attributeCount);
        return S_OK;
    }
    HRESULT GetAttribute(int index, CString* attributeName, CString* value) override
    {
        if (!attributeName || !value)
            return E_POINTER;
        LPCWSTR nameText = nullptr;
        LPCWSTR valueText = nullptr;
        const HRESULT hr = GetAttributeText(index, &nameText, &valueText);
        if (SUCCEEDED(hr)) {
            *attributeName = nameText;
            *value = valueText;
        }
        return hr;
    }
    HRESULT GetAttributeText(int index, LPCWSTR* attributeName, LPCWSTR* value) override
    {
        if (!attributeName || !value)
            return E_POINTER;
        *attributeName = *value = nullptr;
        if (index < 0 || static_cast<size_t>(index) >= attributeCount)
            return E_INVALIDARG;
        *attributeName = attributes[index * 2];
        *value = attributes[index * 2 + 1];
        return S_OK;
    }
    HRESULT GetChildCount(int* count) override
    {
        if (!count)
            return E_POINTER;
        *count = static_cast<int>(childCount);
        return S_OK;
    }
    HRESULT GetChild(int index, IQTKMarkupXmlNode** child) override
    {
        if (!child)
            return E_POINTER;
        *child = nullptr;
        if (index < 0 || static_cast<size_t>(index) >= childCount)
            return E_INVALIDARG;
        *child = children[static_cast<size_t>(index)];
        (*child)->AddRef();
        return S_OK;
    }
    HRESULT GetData(CString* text) override
    {
        if (!text)
            return E_POINTER;
        if (type != QTKXmlNodeText && type != QTKXmlNodeCData)
            return E_NOTIMPL;
        *text = data.c_str();
        return S_OK;
    }
    HRESULT GetParent(IQTKMarkupXmlNode** result) override
    {
        if (!result)
            return E_POINTER;
        *result = parent;
        if (!parent)
            return S_FALSE;
        parent->AddRef();
        return S_OK;
    }
    HRESULT HasPreviousSibling(BOOL* exists) override
    {
        if (!exists)
            return E_POINTER;
        *exists = parent && indexInParent > 0;
        return S_OK;
    }
    HRESULT HasNextSibling(BOOL* exists) override
    {
        if (!exists)
            return E_POINTER;
        *exists = parent && indexInParent + 1 < parent->childCount;
        return S_OK;
    }

    XmlDocument* m_document;
    int type;
    // Element: the name and the attributes (name, value, name, ...), in the document's text store.
    const wchar_t* name = L"";
    const wchar_t** attributes = nullptr;
    size_t attributeCount = 0;
    std::wstring data;
    XmlNodeData* parent = nullptr;
    size_t indexInParent = 0;
    // The children in the document's store, set when the element ends (a document is handed out
    // only once every element has). While the element is open its children are a chain from the
    // last one back: no vector that grows, and copies itself, per element.
    XmlNodeData** children = nullptr;
    size_t childCount = 0;
    XmlNodeData* lastChild = nullptr;
    XmlNodeData* previousSibling = nullptr;

protected:
    // Nodes die with their document only.
    ~XmlNodeData() override {}
    friend class XmlDocument;
};

// Owns every node flat (no recursion to free a deep tree), in blocks rather than one allocation
// per node.
class XmlDocument : public IQTKMarkupXmlDocument
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        if (!IsEqualIID(iid, IID_IUnknown)) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        *out = static_cast<IUnknown*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_refs)); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        LONG refs = InterlockedDecrement(&m_refs);
        if (refs == 0)
            delete this;
        return static_cast<ULONG>(refs);
    }
    HRESULT GetDocumentElement(IQTKMarkupXmlNode** root) override
    {
        if (!root)
            return E_POINTER;
        *root = m_root;
        if (!m_root)
            return S_FALSE;
        m_root->AddRef();
        return S_OK;
    }

    XmlNodeData* NewNode(int type)
    {
        if (m_used == kBlockNodes || m_blocks.empty()) {
            std::unique_ptr<BYTE, BlockFree> block(static_cast<BYTE*>(::operator new(sizeof(XmlNodeData) * kBlockNodes)));
            m_blocks.push_back(std::move(block));
            m_used = 0;
        }
        XmlNodeData* node = new (m_blocks.back().get() + sizeof(XmlNodeData) * m_used) XmlNodeData(this, type);
        ++m_used;
        return node;
    }

    // Memory that lives as long as the document, aligned for pointers; bad_alloc when there is none.
    void* Allocate(size_t bytes)
    {
        bytes = (bytes + sizeof(void*) - 1) & ~(sizeof(void*) - 1);
        if (bytes > kTextBlockBytes / 4) {
            // Large pieces (a value of several MiB) get a block of their own.
            std::unique_ptr<BYTE, BlockFree> block(static_cast<BYTE*>(::operator new(bytes)));
            m_textBlocks.push_back(std::move(block));
            return m_textBlocks.back().get();
        }
        if (!m_textFree || static_cast<size_t>(m_textEnd - m_textFree) < bytes) {
            std::unique_ptr<BYTE, BlockFree> block(static_cast<BYTE*>(::operator new(kTextBlockBytes)));
            m_textBlocks.push_back(std::move(block));
            m_textFree = m_textBlocks.back().get();
            m_textEnd = m_textFree + kTextBlockBytes;
        }
        void* piece = m_textFree;
        m_textFree += bytes;
        return piece;
    }
    const wchar_t* CopyText(const wchar_t* text)
    {
        const size_t length = ::wcslen(text);
        wchar_t* copy = static_cast<wchar_t*>(Allocate((length + 1) * sizeof(wchar_t)));
        std::wmemcpy(copy, text, length + 1);
        return copy;
    }

    XmlNodeData* m_root = nullptr;

private:
    static const size_t kBlockNodes = 256;
    static const size_t kTextBlockBytes = 64 * 1024;
    struct BlockFree
    {
        void operator()(BYTE* block) const { ::operator delete(block); }
    };
    ~XmlDocument()
    {
        for (size_t b = 0; b < m_blocks.size(); ++b) {
            const size_t count = b + 1 == m_blocks.size() ? m_used : kBlockNodes;
            XmlNodeData* nodes = reinterpret_cast<XmlNodeData*>(m_blocks[b].get());
            for (size_t i = 0; i < count; ++i)
                nodes[i].~XmlNodeData();
        }
    }
    LONG m_refs = 1;
    std::vector<std::unique_ptr<BYTE, BlockFree>> m_blocks;
    size_t m_used = 0;
    // The names and attribute texts of the elements, one after another.
    std::vector<std::unique_ptr<BYTE, BlockFree>> m_textBlocks;
    BYTE* m_textFree = nullptr;
    BYTE* m_textEnd = nullptr;
};

// A reference to any node is one on the document.
ULONG STDMETHODCALLTYPE XmlNodeData::AddRef()
{
    return m_document->AddRef();
}

ULONG STDMETHODCALLTYPE XmlNodeData::Release()
{
    return m_document->Release();
}

// The state of one parse: the document being built, the open elements and the namespace scopes.
struct ParseState
{
    XML_Parser parser = nullptr;
    XmlDocument* document = nullptr;
    XmlNodeData* current = nullptr;   // the open element
    int depth = 0;
    bool inCData = false;
    HRESULT code = S_OK;              // an error of our own that stopped the parser
    CString reason;
    XML_Size line = 0;
    XML_Size column = 0;
    // Prefixes declared by the open elements, innermost last; scopeMarks[d] = size at depth d.
    std::vector<std::wstring> prefixes;
    std::vector<size_t> scopeMarks;
};

void Stop(ParseState* state, HRESULT code, const CString& reason)
{
    if (state->code != S_OK)
        return;
    state->code = code;
    state->reason = reason;
    state->line = XML_GetCurrentLineNumber(state->parser);
    state->column = XML_GetCurrentColumnNumber(state->parser);
    XML_StopParser(state->parser, XML_FALSE);
}

XmlNodeData* AppendChild(ParseState* state, int type)
{
    XmlNodeData* node = state->document->NewNode(type);
    if (state->current) {
        node->parent = state->current;
        XmlNodeData* parent = state->current;
        node->indexInParent = parent->childCount;
        node->previousSibling = parent->lastChild;
        parent->lastChild = node;
        ++parent->childCount;
    }
    return node;
}

// Splits a name as written into prefix and local part: *prefixLength is the length of the prefix
// (0 for none); false for a malformed qualified name. Works on the reader's characters in place:
// every attribute passes here, and copies of names would cost an allocation each.
bool SplitQualifiedName(const wchar_t* name, size_t* prefixLength)
{
    *prefixLength = 0;
    const wchar_t* colon = ::wcschr(name, L':');
    if (!colon)
        return true;
    if (colon == name || colon[1] == L'\0' || ::wcschr(colon + 1, L':'))
        return false;
    *prefixLength = static_cast<size_t>(colon - name);
    return true;
}

bool IsPrefixDeclared(const ParseState* state, const wchar_t* prefix, size_t length)
{
    if (length == 3 && ::wcsncmp(prefix, L"xml", 3) == 0)
        return true;
    for (size_t i = state->prefixes.size(); i-- > 0;)
        if (state->prefixes[i].compare(0, std::wstring::npos, prefix, length) == 0)
            return true;
    return false;
}

void StopUndeclared(ParseState* state, const wchar_t* prefix, size_t length)
{
    Stop(state, QTKXmlErrorUndeclaredPrefix,
         CString(L"Reference to undeclared namespace prefix: '") + CString(prefix, static_cast<int>(length)) + L"'.");
}

// Namespace processing over names as written: declarations open a scope, every prefix used by
// the element or its attributes must be declared in scope. Returns false after stopping.
bool CheckNamespaces(ParseState* state, const XML_Char* tag, const XML_Char** atts)
{
    for (const XML_Char** a = atts; a[0]; a += 2) {
        const wchar_t* name = a[0];
        if (::wcsncmp(name, L"xmlns:", 6) == 0) {
            const wchar_t* declared = name + 6;
            if (!declared[0] || ::wcschr(declared, L':') || !a[1][0] || ::wcscmp(declared, L"xmlns") == 0) {
                Stop(state, QTKXmlErrorBadQualifiedName, CString(L"Invalid namespace declaration '") + name + L"'.");
                return false;
            }
            state->prefixes.emplace_back(declared);
        }
    }
    size_t prefix = 0;
    if (!SplitQualifiedName(tag, &prefix)) {
        Stop(state, QTKXmlErrorBadQualifiedName, CString(L"Invalid qualified name '") + tag + L"'.");
        return false;
    }
    if (prefix && !IsPrefixDeclared(state, tag, prefix)) {
        StopUndeclared(state, tag, prefix);
        return false;
    }
    for (const XML_Char** a = atts; a[0]; a += 2) {
        const wchar_t* name = a[0];
        if (!SplitQualifiedName(name, &prefix)) {
            Stop(state, QTKXmlErrorBadQualifiedName, CString(L"Invalid qualified name '") + name + L"'.");
            return false;
        }
        if (prefix && !(prefix == 5 && ::wcsncmp(name, L"xmlns", 5) == 0) && !IsPrefixDeclared(state, name, prefix)) {
            StopUndeclared(state, name, prefix);
            return false;
        }
    }
    return true;
}

// The reader passes UTF-16 input through as it stands, and takes a high surrogate as the start of
// a pair without looking at the next unit: every text it hands over is checked here.
bool HasLoneSurrogate(const XML_Char* text, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        wchar_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= length || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
                return true;
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return true;
        }
    }
    return false;
}

bool CheckCharacters(ParseState* state, const XML_Char* text, size_t length)
{
    if (!HasLoneSurrogate(text, length))
        return true;
    const XML_LChar* reason = XML_ErrorString(XML_ERROR_INVALID_TOKEN);
    Stop(state, static_cast<HRESULT>(static_cast<ULONG>(QTKXmlErrorExpatBase) + XML_ERROR_INVALID_TOKEN),
         reason ? reason : L"");
    return false;
}

bool CheckCharacters(ParseState* state, const XML_Char* text)
{
    return CheckCharacters(state, text, wcslen(text));
}

void XMLCALL OnStartElement(void* userData, const XML_Char* name, const XML_Char** atts)
{
    ParseState* state = static_cast<ParseState*>(userData);
    if (state->code != S_OK)
        return;
    try {
        if (!CheckCharacters(state, name))
            return;
        for (const XML_Char** a = atts; a[0]; ++a)
            if (!CheckCharacters(state, a[0]))
                return;
        if (state->depth >= QTKXmlMaxNestingDepth) {
            Stop(state, QTKXmlErrorTooDeep, L"Elements are nested too deeply.");
            return;
        }
        state->scopeMarks.push_back(state->prefixes.size());
        if (!CheckNamespaces(state, name, atts))
            return;
        XmlNodeData* node = AppendChild(state, QTKXmlNodeElement);
        XmlDocument* document = state->document;
        node->name = document->CopyText(name);
        size_t count = 0;
        while (atts[count * 2])
            ++count;
        if (count > 0) {
            node->attributes = static_cast<const wchar_t**>(document->Allocate(count * 2 * sizeof(const wchar_t*)));
            for (size_t i = 0; i < count * 2; ++i)
                node->attributes[i] = document->CopyText(atts[i]);
            node->attributeCount = count;
        }
        if (!state->current)
            state->document->m_root = node;
        state->current = node;
        ++state->depth;
    } catch (const std::bad_alloc&) {
        Stop(state, QTKXmlErrorNoMemory, L"Out of memory.");
    }
}

void XMLCALL OnEndElement(void* userData, const XML_Char*)
{
    ParseState* state = static_cast<ParseState*>(userData);
    if (state->code != S_OK)
        return;
    XmlNodeData* element = state->current;
    if (element->childCount > 0) {
        try {
            element->children = static_cast<XmlNodeData**>(
                state->document->Allocate(element->childCount * sizeof(XmlNodeData*)));
        } catch (const std::bad_alloc&) {
            Stop(state, QTKXmlErrorNoMemory, L"Out of memory.");
            return;
        }
        size_t i = element->childCount;
        for (XmlNodeData* child = element->lastChild; child; child = child->previousSibling)
            element->children[--i] = child;
    }
    state->prefixes.resize(state->scopeMarks.back());
    state->scopeMarks.pop_back();
    state->current = state->current->parent;
    --state->depth;
}

void XMLCALL OnCharacterData(void* userData, const XML_Char* text, int length)
{
    ParseState* state = static_cast<ParseState*>(userData);
    if (state->code != S_OK || !state->current || !CheckCharacters(state, text, static_cast<size_t>(length)))
        return;
    try {
        // Adjacent character data (text split by the reader, entity references) is one node; a
        // CDATA section is a node of its own.
        int type = state->inCData ? QTKXmlNodeCData : QTKXmlNodeText;
        XmlNodeData* node = nullptr;
        XmlNodeData* last = state->current->lastChild;
        if (last && last->type == type && (type == QTKXmlNodeText || state->inCData))
            node = last;
        if (!node)
            node = AppendChild(state, type);
        node->data.append(text, static_cast<size_t>(length));
    } catch (const std::bad_alloc&) {
        Stop(state, QTKXmlErrorNoMemory, L"Out of memory.");
    }
}

void XMLCALL OnStartCData(void* userData)
{
    ParseState* state = static_cast<ParseState*>(userData);
    if (state->code != S_OK || !state->current)
        return;
    try {
        AppendChild(state, QTKXmlNodeCData);
        state->inCData = true;
    } catch (const std::bad_alloc&) {
        Stop(state, QTKXmlErrorNoMemory, L"Out of memory.");
    }
}

void XMLCALL OnEndCData(void* userData)
{
    static_cast<ParseState*>(userData)->inCData = false;
}

// Comments and processing instructions inside the root are nodes too: they count as siblings.
void AppendOther(ParseState* state)
{
    if (state->code != S_OK || !state->current)
        return;
    try {
        AppendChild(state, QTKXmlNodeOther);
    } catch (const std::bad_alloc&) {
        Stop(state, QTKXmlErrorNoMemory, L"Out of memory.");
    }
}

void XMLCALL OnComment(void* userData, const XML_Char* text)
{
    ParseState* state = static_cast<ParseState*>(userData);
    if (state->code == S_OK && CheckCharacters(state, text))
        AppendOther(state);
}

void XMLCALL OnProcessingInstruction(void* userData, const XML_Char* target, const XML_Char* data)
{
    ParseState* state = static_cast<ParseState*>(userData);
    if (state->code == S_OK && CheckCharacters(state, target) && CheckCharacters(state, data))
        AppendOther(state);
}

// Any document type declaration is refused here, before its internal subset is read: no entity
// is declared, so none can be expanded, and no external subset is ever looked for.
void XMLCALL OnStartDoctype(void* userData, const XML_Char*, const XML_Char*, const XML_Char*, int)
{
    Stop(static_cast<ParseState*>(userData), QTKXmlErrorDoctype, L"Document type declarations are not allowed.");
}

// The text of line `line` (from 1) of the input; lines end at CR LF, CR or LF as the reader counts.
CString SourceLineOf(const BYTE* bytes, UINT byteLength, LPCWSTR encoding, int line)
{
    std::wstring text;
    if (encoding) {
        // Text the parser made itself: UTF-16 little-endian.
        text.assign(reinterpret_cast<const wchar_t*>(bytes), byteLength / 2);
    } else {
        std::vector<WCHAR> decoded(static_cast<size_t>(byteLength) + 1);
        UINT capacity = byteLength + 1;
        if (!DecodeTextBytes(bytes, byteLength, decoded.data(), &capacity))
            return CString();
        text.assign(decoded.data(), capacity);
    }
    if (!text.empty() && text[0] == 0xFEFF)
        text.erase(0, 1);
    size_t start = 0;
    for (int current = 1; current < line; ++current) {
        size_t end = text.find_first_of(L"\r\n", start);
        if (end == std::wstring::npos)
            return CString();
        start = end + ((text[end] == L'\r' && end + 1 < text.size() && text[end + 1] == L'\n') ? 2 : 1);
    }
    size_t end = text.find_first_of(L"\r\n", start);
    if (end == std::wstring::npos)
        end = text.size();
    return CString(text.substr(start, end - start).c_str());
}
}  // namespace

IQTKMarkupXmlDocument* QTKParseXmlDocument(const BYTE* bytes, UINT byteLength, LPCWSTR encoding,
                                           QTKXmlParseError* error)
{
    return QTKParseXmlDocumentParts(nullptr, 0, bytes, byteLength, encoding, error);
}

IQTKMarkupXmlDocument* QTKParseXmlDocumentParts(const BYTE* head, UINT headLength, const BYTE* body,
                                                UINT bodyLength, LPCWSTR encoding, QTKXmlParseError* error)
{
    *error = QTKXmlParseError();
    const size_t byteLength = static_cast<size_t>(headLength) + bodyLength;
    if (byteLength > QTKXmlMaxInputBytes) {
        error->code = QTKXmlErrorTooLarge;
        error->reason = L"The input is too large.";
        return nullptr;
    }
    ParseState state;
    state.parser = XML_ParserCreate(encoding);
    if (!state.parser) {
        error->code = E_OUTOFMEMORY;
        error->reason = L"Out of memory.";
        return nullptr;
    }
    XmlDocument* document = new (std::nothrow) XmlDocument();
    if (!document) {
        XML_ParserFree(state.parser);
        error->code = E_OUTOFMEMORY;
        error->reason = L"Out of memory.";
        return nullptr;
    }
    state.document = document;
    XML_SetUserData(state.parser, &state);
    XML_SetElementHandler(state.parser, OnStartElement, OnEndElement);
    XML_SetCharacterDataHandler(state.parser, OnCharacterData);
    XML_SetCdataSectionHandler(state.parser, OnStartCData, OnEndCData);
    XML_SetCommentHandler(state.parser, OnComment);
    XML_SetProcessingInstructionHandler(state.parser, OnProcessingInstruction);
    XML_SetStartDoctypeDeclHandler(state.parser, OnStartDoctype);
    XML_SetParamEntityParsing(state.parser, XML_PARAM_ENTITY_PARSING_NEVER);
    // No external entity reference handler: the reader never opens a file or the network.

    XML_Status status = XML_STATUS_OK;
    if (headLength > 0)
        status = XML_Parse(state.parser, reinterpret_cast<const char*>(head), static_cast<int>(headLength), 0);
    if (status == XML_STATUS_OK && state.code == S_OK)
        status = XML_Parse(state.parser, reinterpret_cast<const char*>(body), static_cast<int>(bodyLength), 1);
    if (status == XML_STATUS_OK && state.code == S_OK && document->m_root) {
        XML_ParserFree(state.parser);
        return document;
    }
    if (state.code != S_OK) {
        error->code = state.code;
        error->reason = state.reason;
    } else {
        XML_Error code = XML_GetErrorCode(state.parser);
        if (code == XML_ERROR_NONE)
            code = XML_ERROR_NO_ELEMENTS;
        error->code = static_cast<HRESULT>(static_cast<ULONG>(QTKXmlErrorExpatBase) + static_cast<ULONG>(code));
        const XML_LChar* text = XML_ErrorString(code);
        error->reason = text ? text : L"";
        state.line = XML_GetCurrentLineNumber(state.parser);
        state.column = XML_GetCurrentColumnNumber(state.parser);
    }
    // The reader counts columns from 0, and counts a byte-order mark as a character of line 1.
    auto byteAt = [&](size_t i) { return i < headLength ? head[i] : body[i - headLength]; };
    bool mark = (byteLength >= 2 && ((byteAt(0) == 0xFF && byteAt(1) == 0xFE) || (byteAt(0) == 0xFE && byteAt(1) == 0xFF))) ||
                (byteLength >= 3 && byteAt(0) == 0xEF && byteAt(1) == 0xBB && byteAt(2) == 0xBF);
    if (mark && state.line == 1 && state.column > 0)
        --state.column;
    error->line = static_cast<int>(state.line > 0x7FFFFFFF ? 0x7FFFFFFF : state.line);
    error->column = static_cast<int>(state.column >= 0x7FFFFFFF ? 0x7FFFFFFE : state.column) + 1;
    XML_ParserFree(state.parser);
    document->Release();
    try {
        if (headLength == 0) {
            error->sourceLine = SourceLineOf(body, bodyLength, encoding, error->line);
        } else {
            std::vector<BYTE> joined(head, head + headLength);
            joined.insert(joined.end(), body, body + bodyLength);
            error->sourceLine = SourceLineOf(joined.data(), static_cast<UINT>(joined.size()), encoding, error->line);
        }
    } catch (const std::bad_alloc&) {
        error->sourceLine = CString();
    }
    return nullptr;
}
