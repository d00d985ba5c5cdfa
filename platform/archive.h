#pragma once
// The class library's archive: typed little-endian values, compact counts, strings with their
// length prefix, and run-time class and object records, over a file.
#include <unordered_map>
#include <vector>

#include "platform/cstring.h"
#include "platform/exceptions.h"
#include "platform/memfile.h"

class CArchiveException : public CException
{
    DECLARE_DYNAMIC(CArchiveException)
public:
    enum { none, genericException, readOnly, endOfFile, writeOnly, badIndex, badClass, badSchema, bufferFull };
    explicit CArchiveException(int cause = none) : m_cause(cause) {}
    int m_cause;
};

[[noreturn]] void AfxThrowArchiveException(int cause);

// Schema flag of classes that read older schemas themselves.
#define VERSIONABLE_SCHEMA (0x80000000)

class CArchive
{
public:
    enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2 };

    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return (m_nMode & load) != 0; }
    BOOL IsStoring() const { return (m_nMode & load) == 0; }
    CFile* GetFile() const { return m_pFile; }
    void Flush();
    void Close();
    // Ends the archive without flushing (after an exception).
    void Abort();

    // Raw bytes; Read returns how many were available.
    UINT Read(void* lpBuf, UINT nMax);
    void Write(const void* lpBuf, UINT nMax);
    // Reads exactly nCount bytes or raises the end-of-file exception.
    void EnsureRead(void* lpBuf, UINT nCount);
    // Bytes left between the position and the end of the file (loading).
    ULONGLONG GetRemaining() const;
    // The next 32 bits without consuming them; FALSE when fewer than four bytes are left.
    BOOL PeekDword(DWORD* value);

    // Compact count: 16 bits below 0xFFFF, else a marker and 32 (or 64) bits.
    void WriteCount(DWORD_PTR dwCount);
    DWORD_PTR ReadCount();

    void WriteClass(const CRuntimeClass* pClassRef);
    // Reads a class record; pSchema receives the stored schema. A class that is not derived from
    // pClassRefRequested (when given) raises the bad-class exception before anything is created.
    CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = nullptr, UINT* pSchema = nullptr,
                             DWORD* pObTag = nullptr);
    void WriteObject(const CObject* pOb);
    CObject* ReadObject(const CRuntimeClass* pClassRefRequested);
    // Enters an object in the object map as if it had been written or read here.
    void MapObject(const CObject* pOb);

    CArchive& operator<<(BYTE by) { return WriteValue(by); }
    CArchive& operator<<(WORD w) { return WriteValue(w); }
    CArchive& operator<<(LONG l) { return WriteValue(l); }
    CArchive& operator<<(DWORD dw) { return WriteValue(dw); }
    CArchive& operator<<(int i) { return WriteValue(static_cast<LONG>(i)); }
    CArchive& operator<<(unsigned u) { return WriteValue(static_cast<DWORD>(u)); }
    CArchive& operator<<(short s) { return WriteValue(s); }
    CArchive& operator<<(char ch) { return WriteValue(ch); }
    CArchive& operator<<(float f) { return WriteValue(f); }
    CArchive& operator<<(double d) { return WriteValue(d); }
    CArchive& operator<<(LONGLONG ll) { return WriteValue(ll); }
    CArchive& operator<<(ULONGLONG ull) { return WriteValue(ull); }
    CArchive& operator<<(const CString& s);
    CArchive& operator<<(const CObject* pOb)
    {
        WriteObject(pOb);
        return *this;
    }

    CArchive& operator>>(BYTE& by) { return ReadValue(by); }
    CArchive& operator>>(WORD& w) { return ReadValue(w); }
    CArchive& operator>>(LONG& l) { return ReadValue(l); }
    CArchive& operator>>(DWORD& dw) { return ReadValue(dw); }
    CArchive& operator>>(int& i) { return ReadValue(i); }
    CArchive& operator>>(unsigned& u) { return ReadValue(u); }
    CArchive& operator>>(short& s) { return ReadValue(s); }
    CArchive& operator>>(char& ch) { return ReadValue(ch); }
    CArchive& operator>>(float& f) { return ReadValue(f); }
    CArchive& operator>>(double& d) { return ReadValue(d); }
    CArchive& operator>>(LONGLONG& ll) { return ReadValue(ll); }
    CArchive& operator>>(ULONGLONG& ull) { return ReadValue(ull); }
    CArchive& operator>>(CString& s);

    // The schema read with the last class record.
    UINT m_nObjectSchema = static_cast<UINT>(-1);

private:
    template <typename T>
    CArchive& WriteValue(const T& value)
    {
        Write(&value, sizeof(T));
        return *this;
    }
    template <typename T>
    CArchive& ReadValue(T& value)
    {
        EnsureRead(&value, sizeof(T));
        return *this;
    }
    DWORD NextMapIndex();

    CFile* m_pFile;
    UINT m_nMode;
    BOOL m_bClosed = FALSE;
    // Storing: object or class -> index; loading: index -> object or class.
    std::unordered_map<const void*, DWORD> m_storeMap;
    std::vector<const void*> m_loadArray;   // index 0 is the null reference
    std::vector<bool> m_loadIsClass;
};

// The length prefix of a string: for wide strings the marker FF FE FF first, then one byte, or
// FF and 16 bits, or FF FFFF and 32 bits.
void AfxWriteStringLength(CArchive& ar, UINT_PTR nLength, BOOL bUnicode);
// The length of the next string; nCharSize becomes 1 or 2.
UINT_PTR AfxReadStringLength(CArchive& ar, int& nCharSize);
