#pragma once
// Files of the class library: the common interface and the memory file that archives use.
#include "platform/exceptions.h"
#include "platform/object.h"

class CFile : public CObject
{
    DECLARE_DYNAMIC(CFile)
public:
    enum SeekPosition { begin = 0, current = 1, end = 2 };

    CFile() = default;
    ~CFile() override = default;

    virtual ULONGLONG GetPosition() const = 0;
    virtual ULONGLONG GetLength() const = 0;
    virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom) = 0;
    virtual void SetLength(ULONGLONG dwNewLen) = 0;
    // Bytes actually read (fewer at the end of the file).
    virtual UINT Read(void* lpBuf, UINT nCount) = 0;
    virtual void Write(const void* lpBuf, UINT nCount) = 0;
    virtual void Flush() {}
    virtual void Close() = 0;
    virtual void Abort() = 0;

    ULONGLONG SeekToBegin() { return Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
};

// A file in memory: either a buffer it owns and grows by nGrowBytes, or a caller's buffer
// (attached) that does not grow when nGrowBytes is 0.
class CMemFile : public CFile
{
    DECLARE_DYNAMIC(CMemFile)
public:
    explicit CMemFile(UINT nGrowBytes = 1024);
    CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    ~CMemFile() override;

    void Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    // Hands the buffer to the caller (who frees it with free() when the file owned it).
    BYTE* Detach();

    ULONGLONG GetPosition() const override { return m_nPosition; }
    ULONGLONG GetLength() const override { return m_nFileSize; }
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    void SetLength(ULONGLONG dwNewLen) override;
    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    void Close() override;
    void Abort() override;

    const BYTE* GetBuffer() const { return m_lpBuffer; }

private:
    void GrowFile(SIZE_T dwNewLen);

    UINT m_nGrowBytes;
    SIZE_T m_nPosition = 0;
    SIZE_T m_nBufferSize = 0;
    SIZE_T m_nFileSize = 0;
    BYTE* m_lpBuffer = nullptr;
    BOOL m_bAutoDelete = TRUE;
};

class CFileException : public CException
{
    DECLARE_DYNAMIC(CFileException)
public:
    enum { none = 0, genericException = 1, fileNotFound, badPath, tooManyOpenFiles, accessDenied, invalidFile,
           removeCurrentDir, directoryFull, badSeek, hardIO, sharingViolation, lockViolation, diskFull, endOfFile };
    explicit CFileException(int cause = none) : m_cause(cause) {}
    int m_cause;
};

[[noreturn]] void AfxThrowFileException(int cause);
