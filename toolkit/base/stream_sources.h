// Read-only COM streams over files and module resources, located by path, "file://" or
// "res://" text, and reading a stream into memory.
#pragma once

#include <windows.h>
#include <objidl.h>

struct StreamSource
{
    int kind;              // 0 file, 1 resource of a module
    WCHAR path[261];       // the file, or the module's file
    LPCWSTR type;          // integer resource id (below 65536) or text
    LPCWSTR name;          // integer resource id (below 65536) or text
    WCHAR typeText[50];
    WCHAR nameText[50];
};

// A stream that forwards reads and refuses every change with access denied.
class CReadOnlyStreamWrapper : public IStream
{
public:
    // Takes over one reference of inner.
    explicit CReadOnlyStreamWrapper(IStream* inner);
    virtual ~CReadOnlyStreamWrapper();

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP Read(void* pv, ULONG cb, ULONG* pcbRead) override;
    STDMETHODIMP Write(const void* pv, ULONG cb, ULONG* pcbWritten) override;
    STDMETHODIMP Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override;
    STDMETHODIMP SetSize(ULARGE_INTEGER newSize) override;
    STDMETHODIMP CopyTo(IStream* target, ULARGE_INTEGER cb, ULARGE_INTEGER* read, ULARGE_INTEGER* written) override;
    STDMETHODIMP Commit(DWORD flags) override;
    STDMETHODIMP Revert() override;
    STDMETHODIMP LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER cb, DWORD type) override;
    STDMETHODIMP UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER cb, DWORD type) override;
    STDMETHODIMP Stat(STATSTG* stat, DWORD flags) override;
    STDMETHODIMP Clone(IStream** clone) override;

private:
    IStream* m_inner;
    ULONG m_refs;
};

HRESULT ParseStreamUrl(LPCWSTR location, StreamSource* out, LPCWSTR defaultType);
HRESULT OpenStreamSource(const StreamSource* source, IStream** stream);
HRESULT CreateFileStream(LPCWSTR path, IStream** stream);
// module: where the caller expects the resource; the toolkit's and the application's resource
// modules are searched first (see CQTKResourceManager::FindResourceInModules).
HRESULT CreateResourceStream(HMODULE module, LPCWSTR name, LPCWSTR type, BOOL copy, IStream** stream);
HRESULT OpenModuleResourceStream(const StreamSource* source, IStream** stream);
// Bytes come from the COM task allocator; free them with FreeCoTaskMemory.
HRESULT ReadStreamBytes(IStream* stream, BYTE** bytes, ULONG* length, ULONG maximum, DWORD origin, LONG offset);
void FreeCoTaskMemory(void* memory);

// Joins a relative path to the program's folder and canonicalises it (261 characters out).
HRESULT CanonicalizePath(LPCWSTR text, WCHAR* out);
