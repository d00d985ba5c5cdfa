/*
 * Loads markup from wide text in memory or from a caller's stream into an IQTKMarkupXmlDocument,
 * and keeps a record of why a load failed. Each load drops any earlier document and clears the
 * record before parsing. A failure stores either the reader's record (code, line, column, reason,
 * source line) or a bare code with its text. When the only problem is that the prefix x is
 * undeclared, AddPrefixDeclaration reads the text again, puts a declaration of x into the root tag
 * and hands the result back to LoadStreamAs as UTF-16; m_retry allows just one such extra attempt.
 */
#include "toolkit/markup/core/markup_parser.h"

#include <shlwapi.h>

#include <vector>

#include "toolkit/base/text_decoding.h"
#include "toolkit/markup/core/markup_errors.h"

namespace
{
// The namespace the prefix repair declares for x; the builder never reads namespace URIs, it only
// has to make the document well formed.
const wchar_t kPrefixDeclaration[] = L" xmlns:x='http://schemas.microsoft.com/winfx/2006/xaml'";

// Drops every CR and LF, so GetErrorText's message stays on one line.
std::wstring StripLineBreaks(const CString& text)
{
    std::wstring out;
    for (wchar_t c : text.str())
        if (c != L'\r' && c != L'\n')
            out += c;
    return out;
}

bool IsSpace(wchar_t c)
{
    // These are the four characters XML counts as white space: LoadText skips them before the
    // first '<', and AddPrefixDeclaration ends the root tag's name at them.
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n';
}

// An in-memory stream of the mark FF FE followed by the characters.
IStream* MakeUtf16Stream(const wchar_t* text, size_t length, bool withMark)
{
    // SHCreateMemStream copies the bytes into the stream it makes, so the vector may be freed on
    // return. For example, three characters with the mark make 2 + 3 * 2 = 8 bytes. A null result
    // means no stream was made.
    std::vector<BYTE> bytes;
    size_t markBytes = withMark ? 2 : 0;
    bytes.resize(markBytes + length * sizeof(wchar_t));
    if (withMark) {
        bytes[0] = 0xFF;
        bytes[1] = 0xFE;
    }
    if (length)
        memcpy(bytes.data() + markBytes, text, length * sizeof(wchar_t));
    return SHCreateMemStream(bytes.data(), static_cast<UINT>(bytes.size()));
}
}  // namespace

HRESULT QTKReadStreamBytes(IStream* stream, UINT maxBytes, std::vector<BYTE>* bytes)
{
    bytes->clear();
    const ULONG block = 64 * 1024;
    for (;;) {
        size_t used = bytes->size();
        // The size is checked before each read, so the buffer passes maxBytes by at most one
        // block. With a maxBytes of 100 KiB, a long stream holds 64 KiB, then 128 KiB, and the
        // next pass refuses.
        if (used > maxBytes)
            return QTKXmlErrorTooLarge;
        bytes->resize(used + block);
        ULONG read = 0;
        HRESULT hr = stream->Read(bytes->data() + used, block, &read);
        if (FAILED(hr)) {
            bytes->clear();
            return hr;
        }
        // A stream that reports more than the block is held to it, so the size never goes past
        // what was allocated.
        if (read > block)
            read = block;
        bytes->resize(used + read);
        // Short reads keep the loop going; only zero bytes or S_FALSE end it, and the last block
        // may still push the total over maxBytes.
        if (read == 0 || hr == S_FALSE) {
            if (bytes->size() > maxBytes)
                return QTKXmlErrorTooLarge;
            return S_OK;
        }
    }
}

CQTKMarkupParser::CQTKMarkupParser() : m_comScope(ComInitScope::ModeApplication) {}

CQTKMarkupParser::~CQTKMarkupParser()
{
    if (m_document)
        m_document->Release();
}

void CQTKMarkupParser::ClearError()
{
    m_errorCode = S_OK;
    m_hasParseDetails = FALSE;
    m_errorLine = 0;
    m_errorColumn = 0;
    m_errorReason = CString();
    m_errorSource = CString();
}

void CQTKMarkupParser::SetErrorCode(HRESULT hr)
{
    m_errorCode = hr;
    m_hasParseDetails = FALSE;
    m_errorLine = 0;
    m_errorColumn = 0;
    m_errorSource = CString();
    m_errorReason = MarkupErrorText(hr);
}

BOOL CQTKMarkupParser::LoadText(LPCWSTR start, LPCWSTR end)
{
    // These failures leave the previous document and error record untouched, as does text with no
    // '<' after the mark and white space.
    if (!start || end < start)
        return FALSE;
    // Leading bytes of 0x80 and above, in an even number: a byte-order mark (FF FE) and the like.
    const BYTE* bytes = reinterpret_cast<const BYTE*>(start);
    size_t byteLength = static_cast<size_t>(end - start) * sizeof(wchar_t);
    size_t high = 0;
    // A mark U+FEFF is stored as the bytes FF FE, so high is 2 and one character is skipped. Text
    // that opens with '<' (3C 00) gives 0, and an odd count skips nothing.
    while (high < byteLength && bytes[high] >= 0x80)
        ++high;
    LPCWSTR p = start;
    if (high % 2 == 0)
        p += high / 2;
    while (p < end && IsSpace(*p))
        ++p;
    if (p >= end || *p != L'<')
        return FALSE;
    size_t length = static_cast<size_t>(end - p);
    // The 2 bytes held back are for the mark put in front of the text, so mark and text together
    // stay within QTKXmlMaxInputBytes.
    if (length > (QTKXmlMaxInputBytes - 2) / sizeof(wchar_t)) {
        if (m_document) {
            m_document->Release();
            m_document = nullptr;
        }
        ClearError();
        m_errorCode = QTKXmlErrorTooLarge;
        m_errorReason = L"The input is too large.";
        return FALSE;
    }
    // The characters are read where they stand, behind a byte-order mark of their own: the reader
    // sees the bytes of a stream of the mark and the text without the text being copied twice
    // (for a text of several MiB the copies into fresh memory cost more than the parse).
    if (m_document) {
        m_document->Release();
        m_document = nullptr;
    }
    ClearError();
    static const BYTE kMark[2] = {0xFF, 0xFE};
    QTKXmlParseError error;
    // The mark and the text, read where it stands, go to the reader as two parts and are read as
    // UTF-16 whatever a declaration in the text names.
    m_document = QTKParseXmlDocumentParts(kMark, sizeof(kMark), reinterpret_cast<const BYTE*>(p),
                                          static_cast<UINT>(length * sizeof(wchar_t)), L"UTF-16", &error);
    if (m_document)
        return TRUE;
    SetParseError(error);
    // Only the undeclared-prefix error for x is repaired, and only once per load.
    if (m_retry || !NeedsPrefixRepair())
        return FALSE;
    // The repair works on a stream of the text, made only now.
    IStream* stream = nullptr;
    try {
        stream = MakeUtf16Stream(p, length, true);
    } catch (const std::bad_alloc&) {
        stream = nullptr;
    }
    if (!stream) {
        SetErrorCode(E_OUTOFMEMORY);
        return FALSE;
    }
    // AddPrefixDeclaration reads its own copy, so this stream can be released at once; a null
    // result keeps the first attempt's error record.
    IStream* repaired = AddPrefixDeclaration(stream);
    stream->Release();
    if (!repaired)
        return FALSE;
    // m_retry makes a failing second attempt return without repairing again, and it is cleared so
    // the next load may repair. The second attempt's record replaces the first's.
    m_retry = TRUE;
    BOOL loaded = LoadStreamAs(repaired, true);
    m_retry = FALSE;
    repaired->Release();
    return loaded;
}

void CQTKMarkupParser::SetParseError(const QTKXmlParseError& error)
{
    m_errorCode = error.code;
    m_hasParseDetails = TRUE;
    m_errorLine = error.line;
    m_errorColumn = error.column;
    m_errorReason = error.reason;
    m_errorSource = error.sourceLine;
}

BOOL CQTKMarkupParser::NeedsPrefixRepair() const
{
    // The code alone does not say which prefix was missing, so the repair depends on the reason
    // quoting 'x'.
    return m_errorCode == QTKXmlErrorUndeclaredPrefix && m_errorReason.str().find(L"'x'") != std::wstring::npos;
}

BOOL CQTKMarkupParser::LoadStream(IStream* stream)
{
    return LoadStreamAs(stream, false);
}

BOOL CQTKMarkupParser::LoadStreamAs(IStream* stream, bool internalText)
{
    if (m_document) {
        m_document->Release();
        m_document = nullptr;
    }
    ClearError();
    // A bad argument here comes after the old document has already been dropped.
    if (!stream) {
        SetErrorCode(E_POINTER);
        return FALSE;
    }
    {
        std::vector<BYTE> bytes;
        HRESULT hr;
        try {
            hr = QTKReadStreamBytes(stream, QTKXmlMaxInputBytes, &bytes);
        } catch (const std::bad_alloc&) {
            hr = E_OUTOFMEMORY;
        }
        // The too-large case gets this fixed reason and no position.
        if (hr == QTKXmlErrorTooLarge) {
            m_errorCode = hr;
            m_errorReason = L"The input is too large.";
        } else if (FAILED(hr)) {
            SetErrorCode(hr);
        } else {
            QTKXmlParseError error;
            m_document = QTKParseXmlDocument(bytes.data(), static_cast<UINT>(bytes.size()),
                                             internalText ? L"UTF-16" : nullptr, &error);
            if (m_document)
                return TRUE;
            SetParseError(error);
        }
    }
    if (m_retry)
        return FALSE;
    // AddPrefixDeclaration returns null for any error other than the x prefix one, so those
    // failures end here with their record.
    IStream* repaired = AddPrefixDeclaration(stream);
    if (!repaired)
        return FALSE;
    m_retry = TRUE;
    BOOL loaded = LoadStreamAs(repaired, true);
    m_retry = FALSE;
    repaired->Release();
    return loaded;
}

IStream* CQTKMarkupParser::AddPrefixDeclaration(IStream* stream)
{
    if (!NeedsPrefixRepair())
        return nullptr;
    try {
        LARGE_INTEGER zero = {};
        // The stream is read again from its start, not from the caller's first position, so it
        // must support Seek.
        if (FAILED(stream->Seek(zero, STREAM_SEEK_SET, nullptr)))
            return nullptr;
        std::vector<BYTE> bytes;
        if (QTKReadStreamBytes(stream, QTKXmlMaxInputBytes, &bytes) != S_OK)
            return nullptr;
        std::vector<WCHAR> decoded(bytes.size() + 1);
        UINT count = static_cast<UINT>(decoded.size());
        if (!DecodeTextBytes(bytes.data(), static_cast<UINT>(bytes.size()), decoded.data(), &count))
            return nullptr;
        std::wstring text(decoded.data(), count);
        size_t tag = text.find(L'<');
        if (tag == std::wstring::npos)
            return nullptr;
        // Only one leading '<?' is passed over; the next '<' is taken as the root tag.
        if (tag + 1 < text.size() && text[tag + 1] == L'?') {
            tag = text.find(L'<', tag + 1);
            if (tag == std::wstring::npos)
                return nullptr;
        }
        // For "<?xml version='1.0'?><Page x:Name='a'>" the root's '<' is at 21, and the scan stops
        // at the space at 26, where the declaration goes.
        size_t insert = tag + 1;
        // A root tag closed at once ("<Page/>") ends its name at the '/': the declaration goes
        // before it, not between '/' and '>'.
        while (insert < text.size() && !IsSpace(text[insert]) && text[insert] != L'>' && text[insert] != L'/')
            ++insert;
        if (insert >= text.size())
            return nullptr;
        text.insert(insert, kPrefixDeclaration);
        // A text that kept its own U+FEFF gets no second mark; either way the retry reads UTF-16
        // little-endian.
        bool hasMark = !text.empty() && text[0] == 0xFEFF;
        return MakeUtf16Stream(text.data(), text.size(), !hasMark);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

CString CQTKMarkupParser::GetErrorText() const
{
    // Any success code, S_FALSE included, reads as no error.
    if (m_errorCode >= 0)
        return CString(L"No Error");
    // Failures with no reader record, such as SetErrorCode's or the too-large case, give the
    // reason alone.
    if (!m_hasParseDetails)
        return m_errorReason;
    std::wstring reason = StripLineBreaks(m_errorReason);
    std::wstring source = StripLineBreaks(m_errorSource);
    if (reason.empty())
        reason = L"{reason unknown}";
    if (source.empty())
        source = L"{source unknown}";
    CString text;
    text.Format(L"XML Error [0x%08X] '%ls' at %i:%i '%ls'", static_cast<unsigned>(m_errorCode),
                reason.c_str(), m_errorLine, m_errorColumn, source.c_str());
    return text;
}
