/*
 * Turns location text into a StreamSource and opens it as a read-only COM stream. ParseStreamUrl
 * fills in either a file path or a module path with resource type and name, and OpenStreamSource
 * dispatches on that to CreateFileStream or OpenModuleResourceStream. Each stream handed out is a
 * CReadOnlyStreamWrapper over a Shlwapi, HGLOBAL or memory stream. When a Shlwapi entry point is
 * missing, the code builds the HGLOBAL stream itself.
 */
#include "toolkit/base/stream_sources.h"

#include <shlwapi.h>

#include <cwchar>
#include <string>

#include "toolkit/base/module_handles.h"
#include "toolkit/base/resource_manager.h"
#include "toolkit/base/text_decoding.h"

namespace
{
// These are Win32 failures in the HRESULT shape that HResultFromErrorCode builds, returned where
// no API error is at hand.
const HRESULT kAccessDenied = static_cast<HRESULT>(0x80070005);
const HRESULT kPathNotFound = static_cast<HRESULT>(0x80070003);
const HRESULT kNameTooLong = static_cast<HRESULT>(0x8007006F);
const HRESULT kBadPathName = static_cast<HRESULT>(0x800700A1);
const HRESULT kFileNameTooLong = static_cast<HRESULT>(0x800700CE);
const HRESULT kEmptyFile = static_cast<HRESULT>(0x800710D2);

// Falls back to E_FAIL when the failing call set no error, since 0 would otherwise read as S_OK.
HRESULT LastErrorResult()
{
    DWORD err = ::GetLastError();
    return err ? HResultFromErrorCode(static_cast<LONG>(err)) : E_FAIL;
}

struct ShellStreamFunctions
{
    HRESULT(WINAPI* createStreamOnFileW)(LPCWSTR, DWORD, IStream**) = nullptr;
    HRESULT(WINAPI* createStreamOnFileA)(LPCSTR, DWORD, IStream**) = nullptr;
    IStream*(WINAPI* createMemStream)(const BYTE*, UINT) = nullptr;

    ShellStreamFunctions()
    {
        // The program imports from Shlwapi itself, so the module stays loaded after the
        // temporary handle goes and the addresses stay valid.
        CQTKModuleHandle shlwapi(L"Shlwapi.dll");
        shlwapi.GetProcChecked(&createMemStream, "SHCreateMemStream");
        shlwapi.GetProcChecked(&createStreamOnFileA, "SHCreateStreamOnFileA");
        shlwapi.GetProcChecked(&createStreamOnFileW, "SHCreateStreamOnFileW");
    }
};

const ShellStreamFunctions& ShellStreams()
{
    // The table is built once, on first use. Callers test each pointer for null and take their own
    // path when it is missing.
    static ShellStreamFunctions functions;
    return functions;
}

HRESULT ProgramPath(WCHAR* out)
{
    // The buffer must hold 261 characters. A length of 261 means the name was cut short, and that
    // is reported as kFileNameTooLong rather than passing on a truncated path.
    DWORD len = ::GetModuleFileNameW(nullptr, out, 261);
    if (len == 0 || len >= 261)
        return len == 0 ? LastErrorResult() : kFileNameTooLong;
    return S_OK;
}

// Takes over the caller's reference on inner. A null inner becomes E_FAIL, so a factory result can
// be passed straight in.
HRESULT WrapStream(IStream* inner, IStream** out)
{
    if (!inner)
        return E_FAIL;
    *out = new CReadOnlyStreamWrapper(inner);
    return S_OK;
}

// Copies at most maxChars characters plus the terminator; false when the text is longer.
bool CopyLimited(WCHAR* out, const WCHAR* begin, size_t length, size_t maxChars)
{
    // out must hold maxChars + 1 characters. nameText and typeText hold 50, hence the limits 48
    // and 49 below.
    if (length > maxChars)
        return false;
    wmemcpy(out, begin, length);
    out[length] = 0;
    return true;
}

LPCWSTR TypeFromExtension(LPCWSTR defaultType, LPCWSTR name)
{
    if (defaultType)
        return defaultType;
    return ResourceTypeForFileName(name);
}

HRESULT ParseResUrl(LPCWSTR s, StreamSource* out, LPCWSTR defaultType)
{
    const WCHAR* lastSlash = wcsrchr(s, L'/');
    if (!lastSlash) {
        if (wcschr(s, L'\\'))
            return kPathNotFound;
        HRESULT hr = ProgramPath(out->path);
        if (FAILED(hr))
            return hr;
        out->type = TypeFromExtension(defaultType, s);
        if (s[0] == L'#') {
            // Only the low 16 bits are kept, so "#65537" becomes id 1.
            out->name = MAKEINTRESOURCEW(_wtoi(s + 1) & 0xFFFF);
        } else {
            if (!CopyLimited(out->nameText, s, wcslen(s), 48))
                return kNameTooLong;
            out->name = out->nameText;
        }
        return S_OK;
    }

    const WCHAR* nameSegment = lastSlash + 1;
    int numericName = _wtoi(nameSegment);
    // A name that reads as a positive number becomes an integer id. Otherwise name points into the
    // caller's text rather than a copy, so that text must outlive the StreamSource.
    out->name = numericName >= 1 ? MAKEINTRESOURCEW(numericName & 0xFFFF) : nameSegment;

    const WCHAR* moduleEnd = lastSlash;   // the module part ends before this slash
    const WCHAR* typeSlash = nullptr;
    // Searches back for the slash before the last one; what lies between the two is the type. Any
    // earlier '/' therefore ends the module part.
    for (const WCHAR* p = lastSlash - 1; p >= s; --p) {
        if (*p == L'/') {
            typeSlash = p;
            break;
        }
    }
    if (typeSlash) {
        const WCHAR* typeBegin = typeSlash + 1;
        if (!CopyLimited(out->typeText, typeBegin, static_cast<size_t>(lastSlash - typeBegin), 49))
            return kNameTooLong;
        int numericType = _wtoi(out->typeText);
        out->type = numericType != 0 ? MAKEINTRESOURCEW(numericType & 0xFFFF) : out->typeText;
        moduleEnd = typeSlash;
    } else {
        out->type = TypeFromExtension(defaultType, nameSegment);
    }

    std::wstring modulePart(s, static_cast<size_t>(moduleEnd - s));
    if (modulePart == L".")
        return ProgramPath(out->path);
    // "#" starts a module handle written in hex, as in "#400000/name". The number must stop
    // exactly at a '/', else kBadPathName is returned; GetModuleFileNameW then turns the handle
    // into its file.
    if (!modulePart.empty() && modulePart[0] == L'#') {
        WCHAR* end = nullptr;
        unsigned long value = wcstoul(s + 1, &end, 16);
        if (end == s + 1 || *end != L'/')
            return kBadPathName;
        HMODULE module = reinterpret_cast<HMODULE>(static_cast<ULONG_PTR>(value));
        DWORD len = ::GetModuleFileNameW(module, out->path, 261);
        if (len == 0)
            return LastErrorResult();
        return S_OK;
    }
    if (modulePart.size() > 260)
        return kNameTooLong;
    // Any other module text is a file path, made absolute against the program's folder.
    return CanonicalizePath(modulePart.c_str(), out->path);
}
}  // namespace

// ---------------------------------------------------------------------------------------------

CReadOnlyStreamWrapper::CReadOnlyStreamWrapper(IStream* inner) : m_inner(inner), m_refs(1)
{
}

CReadOnlyStreamWrapper::~CReadOnlyStreamWrapper()
{
    if (m_inner)
        m_inner->Release();
}

STDMETHODIMP CReadOnlyStreamWrapper::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (IsEqualIID(riid, IID_IStream) || IsEqualIID(riid, IID_ISequentialStream) || IsEqualIID(riid, IID_IUnknown)) {
        *ppv = static_cast<IStream*>(this);
        AddRef();
        return S_OK;
    }
    // Other interface ids are answered by the inner stream, so a successful reply there is the
    // inner object's interface, not the wrapper's.
    return m_inner->QueryInterface(riid, ppv);
}

STDMETHODIMP_(ULONG) CReadOnlyStreamWrapper::AddRef()
{
    return ++m_refs;
}

STDMETHODIMP_(ULONG) CReadOnlyStreamWrapper::Release()
{
    // The wrapper starts with one reference from its constructor. It deletes itself, and so
    // releases the inner stream, when the count reaches zero.
    ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

STDMETHODIMP CReadOnlyStreamWrapper::Read(void* pv, ULONG cb, ULONG* pcbRead)
{
    return m_inner->Read(pv, cb, pcbRead);
}

STDMETHODIMP CReadOnlyStreamWrapper::Write(const void*, ULONG, ULONG*)
{
    // Write, SetSize, Commit and Revert all answer kAccessDenied without touching the inner
    // stream; reads, seeks, locks and Stat pass through.
    return kAccessDenied;
}

STDMETHODIMP CReadOnlyStreamWrapper::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition)
{
    return m_inner->Seek(move, origin, newPosition);
}

STDMETHODIMP CReadOnlyStreamWrapper::SetSize(ULARGE_INTEGER)
{
    return kAccessDenied;
}

STDMETHODIMP CReadOnlyStreamWrapper::CopyTo(IStream* target, ULARGE_INTEGER cb, ULARGE_INTEGER* read, ULARGE_INTEGER* written)
{
    return m_inner->CopyTo(target, cb, read, written);
}

STDMETHODIMP CReadOnlyStreamWrapper::Commit(DWORD)
{
    return kAccessDenied;
}

STDMETHODIMP CReadOnlyStreamWrapper::Revert()
{
    return kAccessDenied;
}

STDMETHODIMP CReadOnlyStreamWrapper::LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER cb, DWORD type)
{
    return m_inner->LockRegion(offset, cb, type);
}

STDMETHODIMP CReadOnlyStreamWrapper::UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER cb, DWORD type)
{
    return m_inner->UnlockRegion(offset, cb, type);
}

STDMETHODIMP CReadOnlyStreamWrapper::Stat(STATSTG* stat, DWORD flags)
{
    return m_inner->Stat(stat, flags);
}

STDMETHODIMP CReadOnlyStreamWrapper::Clone(IStream** clone)
{
    if (!clone)
        return E_POINTER;
    *clone = nullptr;
    IStream* innerClone = nullptr;
    // Wraps the inner clone, so the copy is read-only as well; the new wrapper takes over the
    // clone's reference.
    HRESULT hr = m_inner->Clone(&innerClone);
    if (FAILED(hr))
        return hr;
    if (!innerClone)
        return E_FAIL;
    *clone = new CReadOnlyStreamWrapper(innerClone);
    return S_OK;
}

// ---------------------------------------------------------------------------------------------

HRESULT CanonicalizePath(LPCWSTR text, WCHAR* out)
{
    // Cleared first, so every failure leaves an empty path; null or empty text gives an empty path
    // and S_OK.
    out[0] = 0;
    if (!text || !*text)
        return S_OK;
    WCHAR combined[261];
    LPCWSTR source = text;
    // Only text with ':' in the second place counts as absolute; anything else is joined to the
    // program's folder. For example, "skins\a.png" with the program at C:\App\p.exe becomes
    // C:\App\skins\a.png.
    if (text[1] != L':') {
        WCHAR folder[261];
        HRESULT hr = ProgramPath(folder);
        if (FAILED(hr))
            return hr;
        ::PathRemoveFileSpecW(folder);
        if (wcslen(folder) + wcslen(text) >= 261)
            return kFileNameTooLong;
        if (!::PathCombineW(combined, folder, text))
            return kFileNameTooLong;
        source = combined;
    }
    WCHAR canonical[MAX_PATH];
    ::SetLastError(0);
    if (!::PathCanonicalizeW(canonical, source))
        return LastErrorResult();
    // At most 260 characters plus the terminator, matching the 261-character path buffers.
    wcsncpy(out, canonical, 260);
    out[260] = 0;
    return S_OK;
}

HRESULT ParseStreamUrl(LPCWSTR location, StreamSource* out, LPCWSTR defaultType)
{
    if (!location || !out)
        return E_POINTER;
    ZeroMemory(out, sizeof(*out));
    // An integer type of 0 counts as no default, so the type is then derived from the file name.
    if (defaultType && IS_INTRESOURCE(defaultType) && LOWORD(reinterpret_cast<ULONG_PTR>(defaultType)) == 0)
        defaultType = nullptr;
    if (wcsncmp(location, L"file://", 7) == 0) {
        out->kind = 0;
        return CanonicalizePath(location + 7, out->path);
    }
    if (wcsncmp(location, L"res://", 6) == 0) {
        out->kind = 1;
        return ParseResUrl(location + 6, out, defaultType);
    }
    out->kind = 0;
    return CanonicalizePath(location, out->path);
}

HRESULT OpenStreamSource(const StreamSource* source, IStream** stream)
{
    if (!source || !stream)
        return E_POINTER;
    *stream = nullptr;
    if (source->kind == 0)
        return CreateFileStream(source->path, stream);
    if (source->kind == 1)
        return OpenModuleResourceStream(source, stream);
    return E_INVALIDARG;
}

HRESULT CreateFileStream(LPCWSTR path, IStream** stream)
{
    if (!path || !stream)
        return E_POINTER;
    *stream = nullptr;
    const ShellStreamFunctions& shell = ShellStreams();
    if (shell.createStreamOnFileW) {
        IStream* inner = nullptr;
        // Opens for reading with writers shut out. On any failure the code falls back to reading
        // the whole file into memory itself.
        if (SUCCEEDED(shell.createStreamOnFileW(path, STGM_READ | STGM_SHARE_DENY_WRITE, &inner)) && inner)
            return WrapStream(inner, stream);
        if (inner)
            inner->Release();
    }

    HANDLE file = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return LastErrorResult();
    HRESULT hr = S_OK;
    LARGE_INTEGER size;
    HGLOBAL memory = nullptr;
    if (!::GetFileSizeEx(file, &size)) {
        hr = LastErrorResult();
    } else if (size.HighPart != 0) {
        hr = E_OUTOFMEMORY;
    } else if (size.LowPart == 0) {
        hr = kEmptyFile;
    } else if (!(memory = ::GlobalAlloc(GMEM_MOVEABLE, size.LowPart))) {
        hr = LastErrorResult();
    } else {
        void* bytes = ::GlobalLock(memory);
        DWORD read = 0;
        if (!bytes) {
            hr = LastErrorResult();
        } else {
            if (!::ReadFile(file, bytes, size.LowPart, &read, nullptr) || read != size.LowPart)
                hr = LastErrorResult();
            ::GlobalUnlock(memory);
        }
        IStream* inner = nullptr;
        if (SUCCEEDED(hr))
            hr = ::CreateStreamOnHGlobal(memory, TRUE, &inner);
        if (SUCCEEDED(hr)) {
            memory = nullptr;   // the stream frees it now
            hr = WrapStream(inner, stream);
        }
    }
    // Reached on every path after the file opened: frees the memory unless a stream took it, then
    // closes the file.
    if (memory)
        ::GlobalFree(memory);
    ::CloseHandle(file);
    return hr;
}

HRESULT CreateResourceStream(HMODULE module, LPCWSTR name, LPCWSTR type, BOOL copy, IStream** stream)
{
    if (!stream)
        return E_POINTER;
    *stream = nullptr;
    HMODULE found = module;
    // found starts as module and comes back as the module that holds the resource; LoadResource
    // and SizeofResource must be given that one.
    HRSRC resource = CQTKResourceManager::FindResourceInModules(&found, name, type, module);
    if (!resource)
        return E_FAIL;
    HGLOBAL loaded = ::LoadResource(found, resource);
    const BYTE* bytes = loaded ? static_cast<const BYTE*>(::LockResource(loaded)) : nullptr;
    DWORD size = ::SizeofResource(found, resource);
    if (!bytes || size == 0)
        return E_FAIL;

    const ShellStreamFunctions& shell = ShellStreams();
    // With copy FALSE and SHCreateMemStream bound, the stream is built from the resource bytes
    // directly. Otherwise the bytes are copied into an HGLOBAL stream that frees its memory on the
    // last release.
    if (!copy && shell.createMemStream) {
        IStream* inner = shell.createMemStream(bytes, size);
        if (!inner)
            return E_FAIL;
        return WrapStream(inner, stream);
    }
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, size);
    if (!memory)
        return E_OUTOFMEMORY;
    void* target = ::GlobalLock(memory);
    if (!target) {
        ::GlobalFree(memory);
        return E_FAIL;
    }
    memcpy(target, bytes, size);
    ::GlobalUnlock(memory);
    IStream* inner = nullptr;
    HRESULT hr = ::CreateStreamOnHGlobal(memory, TRUE, &inner);
    if (FAILED(hr)) {
        ::GlobalFree(memory);
        return hr;
    }
    return WrapStream(inner, stream);
}

HRESULT OpenModuleResourceStream(const StreamSource* source, IStream** stream)
{
    if (!source || !stream)
        return E_POINTER;
    *stream = nullptr;
    // Loaded as a data and image-resource file, so no module code runs. The module is freed before
    // returning, which is why the stream is built with copy TRUE rather than over the module's
    // mapped bytes.
    HMODULE module = ::LoadLibraryExW(source->path, nullptr, LOAD_LIBRARY_AS_IMAGE_RESOURCE | LOAD_LIBRARY_AS_DATAFILE);
    if (!module)
        return LastErrorResult();
    LPCWSTR type = source->type;
    CString typeOfName;
    if (!type) {
        // With no type given, the type is looked up from the name; a "#n" answer becomes integer
        // id n.
        typeOfName = FindResourceTypeOfName(module, source->name);
        if (!typeOfName.IsEmpty())
            type = typeOfName.GetString()[0] == L'#' ? MAKEINTRESOURCEW(_wtoi(typeOfName.GetString() + 1))
                                                     : typeOfName.GetString();
    }
    HRESULT hr = type ? CreateResourceStream(module, source->name, type, TRUE, stream) : E_FAIL;
    ::FreeLibrary(module);
    return hr;
}

HRESULT ReadStreamBytes(IStream* stream, BYTE** bytes, ULONG* length, ULONG maximum, DWORD origin, LONG offset)
{
    if (bytes)
        *bytes = nullptr;
    if (length)
        *length = 0;
    if (!stream || !bytes || !length)
        return E_POINTER;
    STATSTG stat;
    ZeroMemory(&stat, sizeof(stat));
    HRESULT hr = stream->Stat(&stat, STATFLAG_NONAME);
    if (FAILED(hr))
        return hr;
    if (stat.cbSize.HighPart != 0)
        return E_OUTOFMEMORY;
    // STREAM_SEEK_CUR reads from the current position and ignores offset; any other origin seeks
    // first.
    if (origin != STREAM_SEEK_CUR) {
        LARGE_INTEGER move;
        move.QuadPart = offset;
        hr = stream->Seek(move, origin, nullptr);
        if (FAILED(hr))
            return hr;
    }
    // The count is the whole stream size capped at maximum, not what remains after the seek. Read
    // may return fewer bytes, and length reports what it returned. For example, size 1000 with
    // maximum 256 reads at most 256 bytes; size 0 returns S_OK with a null buffer.
    ULONG n = stat.cbSize.LowPart < maximum ? stat.cbSize.LowPart : maximum;
    if (n == 0)
        return S_OK;
    BYTE* buffer = static_cast<BYTE*>(::CoTaskMemAlloc(n));
    if (!buffer)
        return E_OUTOFMEMORY;
    ULONG read = 0;
    hr = stream->Read(buffer, n, &read);
    if (FAILED(hr)) {
        ::CoTaskMemFree(buffer);
        return hr;
    }
    *bytes = buffer;
    *length = read;
    return S_OK;
}

void FreeCoTaskMemory(void* memory)
{
    if (memory)
        ::CoTaskMemFree(memory);
}
