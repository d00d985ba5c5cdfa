// The script element: its code from text content or from a source, handed to the context when
// the element is complete.
#include <oleauto.h>

#include <new>
#include <string>

#include "toolkit/base/stream_sources.h"
#include "toolkit/base/text_decoding.h"
#include "toolkit/markup/core/dependency_property.h"
#include "toolkit/markup/core/markup_context.h"
#include "toolkit/markup/core/markup_errors.h"
#include "toolkit/markup/core/markup_extension.h"
#include "toolkit/markup/core/markup_images.h"
#include "toolkit/markup/core/markup_xml_document.h"
#include "toolkit/markup/core/value_objects.h"

IMPLEMENT_MARKUP_CLASS_WITH_PROPERTIES(CQTKMarkupQtkScript, CQTKMarkupExtension, L"qtk:Script")

CQTKMarkupDependencyProperty* CQTKMarkupQtkScript::m_pLanguageProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupQtkScript::m_pSourceProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupQtkScript::m_pRequiresProperty = nullptr;

namespace
{
// Both an unset value and a value that is not a string come back as null, so callers treat the two
// cases alike.
LPCWSTR TextOf(CQTKMarkupObject* value)
{
    CQTKMarkupString* text = MarkupTypeCast<CQTKMarkupString>(value);
    return text ? text->GetText() : nullptr;
}

// Code of a script source: a file or resource read whole and decoded (byte-order marks, UTF-16,
// else the ANSI code page). Every failure fails the build with its result code.
std::wstring ReadScriptSource(LPCWSTR location)
{
    StreamSource parsed;
    // The location is parsed first so that the check below can test the parsed path and, when the
    // parsed kind is 0, the location as written too.
    HRESULT hr = ParseStreamUrl(location, &parsed, nullptr);
    if (FAILED(hr))
        ThrowComErrorAsBuilderException(hr);
    // Markup must not make an elevated program reach a network host or a device.
    if (IsNetworkOrDevicePath(parsed.path) || (parsed.kind == 0 && IsNetworkOrDevicePath(location)))
        ThrowComErrorAsBuilderException(E_ACCESSDENIED);
    IStream* stream = nullptr;
    hr = OpenStreamSource(&parsed, &stream);
    // A failed open may still have handed back a stream, so it is released before the throw; a
    // success that gives no stream is reported as E_FAIL.
    if (FAILED(hr) || !stream) {
        if (stream)
            stream->Release();
        ThrowComErrorAsBuilderException(FAILED(hr) ? hr : E_FAIL);
    }
    // A script source may be no larger than markup the reader accepts; one byte more is read
    // to see whether it is.
    BYTE* bytes = nullptr;
    ULONG length = 0;
    // The cap is one byte above the markup limit. A source exactly at the limit reads with length
    // equal to it and passes; any longer source reads limit + 1 bytes and is rejected below.
    hr = ReadStreamBytes(stream, &bytes, &length, QTKXmlMaxInputBytes + 1, STREAM_SEEK_CUR, 0);
    // The stream is released as soon as the bytes are read, so every later exit only has to free
    // the byte buffer.
    stream->Release();
    if (FAILED(hr)) {
        FreeCoTaskMemory(bytes);
        ThrowComErrorAsBuilderException(hr);
    }
    if (length > QTKXmlMaxInputBytes) {
        FreeCoTaskMemory(bytes);
        ThrowMarkupBuilderException(FormatMarkupMessageV(L"Script source '%ls' is larger than %u bytes", location,
                                                         static_cast<unsigned>(QTKXmlMaxInputBytes)));
    }
    std::wstring code;
    // std::bad_alloc from the buffer or the copy is caught, so the bytes are freed before the
    // build fails with E_OUTOFMEMORY.
    BOOL decoded = TRUE;
    try {
        if (bytes && length) {
            // One wide character for each input byte plus a terminator is offered as capacity.
            // Copying through c_str() stops at the first null, so unused zeros at the end of the
            // buffer are left out.
            std::wstring buffer(static_cast<size_t>(length) + 1, L'\0');
            UINT capacity = length + 1;
            if (DecodeTextBytes(bytes, length, &buffer[0], &capacity))
                code = buffer.c_str();
        }
    } catch (const std::bad_alloc&) {
        decoded = FALSE;
    }
    FreeCoTaskMemory(bytes);
    if (!decoded)
        ThrowComErrorAsBuilderException(E_OUTOFMEMORY);
    // An empty source, or one that does not decode, yields an empty string; OnBuildComplete then
    // adds no script for it.
    return code;
}
}  // namespace

void CQTKMarkupQtkScript::RegisterProperties()
{
    m_pLanguageProperty = CQTKMarkupDependencyProperty::RegisterProperty(L"Language", CQTKMarkupString::GetClassType(),
                                                                         GetClassType());
    m_pSourceProperty =
        CQTKMarkupDependencyProperty::RegisterProperty(L"Source", CQTKMarkupString::GetClassType(), GetClassType());
    m_pRequiresProperty = CQTKMarkupDependencyProperty::RegisterProperty(L"Requires", CQTKMarkupString::GetClassType(),
                                                                         GetClassType());
}

// SysFreeString does nothing on null, so a script that never got text content needs no check here.
CQTKMarkupQtkScript::~CQTKMarkupQtkScript()
{
    ::SysFreeString(m_bstrContent);
}

void CQTKMarkupQtkScript::SetContentObject(CQTKMarkupBuilder* builder, CQTKMarkupObject* content)
{
    CQTKMarkupString* text = MarkupTypeCast<CQTKMarkupString>(content);
    if (!text) {
        CQTKMarkupExtension::SetContentObject(builder, content);
        return;
    }
    // Text content is refused once Source is set. Pieces that arrive one after another are joined
    // in order into one BSTR.
    if (GetPropertyValue(m_pSourceProperty))
        ThrowMarkupBuilderException(L"qtk:Script does not allow combining script source and content");
    const UINT had = m_bstrContent ? ::SysStringLen(m_bstrContent) : 0;
    const size_t adding = ::wcslen(text->GetText());
    // The sum is checked before the cast to UINT below, so the length passed to SysAllocStringLen
    // cannot wrap around.
    if (had + adding > 0x3FFFFFFF)
        ThrowComErrorAsBuilderException(E_OUTOFMEMORY);
    // SysAllocStringLen with a null source only allocates the string and its terminator; both
    // parts are then copied into it.
    BSTR joined = ::SysAllocStringLen(nullptr, static_cast<UINT>(had + adding));
    if (!joined)
        ThrowComErrorAsBuilderException(E_OUTOFMEMORY);
    if (had)
        ::memcpy(joined, m_bstrContent, had * sizeof(WCHAR));
    ::memcpy(joined + had, text->GetText(), adding * sizeof(WCHAR));
    ::SysFreeString(m_bstrContent);
    m_bstrContent = joined;
}

void CQTKMarkupQtkScript::OnBuildComplete(CQTKMarkupBuilder* builder)
{
    CQTKMarkupContext* context = GetMarkupContext();
    // Without a markup context the script is dropped silently.
    if (!context)
        return;
    LPCWSTR language = TextOf(GetPropertyValue(m_pLanguageProperty));
    LPCWSTR source = TextOf(GetPropertyValue(m_pSourceProperty));
    LPCWSTR requires = TextOf(GetPropertyValue(m_pRequiresProperty));
    // JScript is the language whenever Language is unset or is not a string.
    if (!language)
        language = L"JScript";
    if (!source) {
        // Inline code goes with Requires, and m_bstrContent may be null when the element had no
        // text. Code read from Source is passed without Requires, and only when it is non-empty.
        context->AddScript(builder, language, m_bstrContent, requires);
        return;
    }
    const std::wstring code = ReadScriptSource(source);
    if (!code.empty())
        context->AddScript(builder, language, code.c_str(), nullptr);
}
