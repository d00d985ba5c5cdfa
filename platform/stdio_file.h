#pragma once
// The class library's buffered file over the C run time's streams; text mode reads lines in the
// user's ANSI code page, as the class library's Unicode build does.
#include <cstdio>

#include "platform/cstring.h"
#include "platform/memfile.h"

class CStdioFile : public CFile
{
    DECLARE_DYNAMIC(CStdioFile)
public:
    enum OpenFlags
    {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        modeCreate = 0x1000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };

    CStdioFile() = default;
    ~CStdioFile() override;

    BOOL Open(LPCWSTR fileName, UINT openFlags, CFileException* error = nullptr);
    // The next line without its line end; FALSE at the end of the file. Text mode turns CR LF
    // into LF before the line is split.
    BOOL ReadString(CString& line);

    ULONGLONG GetPosition() const override;
    ULONGLONG GetLength() const override;
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    void SetLength(ULONGLONG dwNewLen) override;
    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    void Flush() override;
    void Close() override;
    void Abort() override;

    FILE* m_pStream = nullptr;
};
