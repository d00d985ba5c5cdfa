/*
 * Implements a CFile over a C run-time FILE stream: Open builds an fopen mode from the flags, and
 * every other member works on m_pStream. Each of those does nothing or returns 0 while no stream
 * is open. Close, Abort, the destructor and a new Open all close the current stream, so one object
 * can be reopened.
 */
#include "platform/stdio_file.h"

#include <string>

IMPLEMENT_DYNAMIC(CStdioFile, CFile)

CStdioFile::~CStdioFile()
{
    Abort();
}

BOOL CStdioFile::Open(LPCWSTR fileName, UINT openFlags, CFileException* error)
{
    Abort();
    if (!fileName)
        return FALSE;
    std::wstring mode;
    // Create truncates ("w", or "w+" with modeReadWrite), read-write without create needs an
    // existing file ("r+"), and write alone appends ("a"); e.g. modeCreate|modeWrite|typeBinary
    // gives "wb".
    if (openFlags & modeCreate)
        mode = (openFlags & modeReadWrite) ? L"w+" : L"w";
    else if (openFlags & modeReadWrite)
        mode = L"r+";
    else if (openFlags & modeWrite)
        mode = L"a";
    else
        mode = L"r";
    mode += (openFlags & typeBinary) ? L"b" : L"t";
    m_pStream = ::_wfopen(fileName, mode.c_str());
    return m_pStream != nullptr;
}

BOOL CStdioFile::ReadString(CString& line)
{
    line.Empty();
    if (!m_pStream)
        return FALSE;
    std::string bytes;
    char chunk[512];
    bool readAny = false;
    // Each fgets call takes at most 511 characters, so longer lines are joined until a chunk ends
    // in a newline; a last line without one still counts.
    while (std::fgets(chunk, sizeof(chunk), m_pStream))
    {
        readAny = true;
        bytes += chunk;
        if (!bytes.empty() && bytes.back() == '\n')
        {
            bytes.pop_back();
            break;
        }
    }
    // FALSE only when nothing at all was read; an empty line returns TRUE with an empty string.
    if (!readAny)
        return FALSE;
    if (!bytes.empty())
    {
        // The first call measures the wide length and the second converts; a failed conversion
        // leaves the line empty.
        int count = ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), (int)bytes.size(), nullptr, 0);
        if (count > 0)
        {
            std::wstring wide((size_t)count, L'\0');
            ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), (int)bytes.size(), &wide[0], count);
            line = wide.c_str();
        }
    }
    return TRUE;
}

ULONGLONG CStdioFile::GetPosition() const
{
    return m_pStream ? (ULONGLONG)::_ftelli64(m_pStream) : 0;
}

ULONGLONG CStdioFile::GetLength() const
{
    if (!m_pStream)
        return 0;
    // Saves the position and seeks to the end to read the length, then seeks back so reading goes
    // on where it was.
    __int64 here = ::_ftelli64(m_pStream);
    ::_fseeki64(m_pStream, 0, SEEK_END);
    __int64 length = ::_ftelli64(m_pStream);
    ::_fseeki64(m_pStream, here, SEEK_SET);
    return (ULONGLONG)length;
}

ULONGLONG CStdioFile::Seek(LONGLONG lOff, UINT nFrom)
{
    if (!m_pStream)
        return 0;
    int origin = nFrom == begin ? SEEK_SET : nFrom == current ? SEEK_CUR : SEEK_END;
    ::_fseeki64(m_pStream, lOff, origin);
    return GetPosition();
}

void CStdioFile::SetLength(ULONGLONG)
{
}

UINT CStdioFile::Read(void* lpBuf, UINT nCount)
{
    return m_pStream ? (UINT)std::fread(lpBuf, 1, nCount, m_pStream) : 0;
}

void CStdioFile::Write(const void* lpBuf, UINT nCount)
{
    if (m_pStream)
        std::fwrite(lpBuf, 1, nCount, m_pStream);
}

void CStdioFile::Flush()
{
    if (m_pStream)
        std::fflush(m_pStream);
}

void CStdioFile::Close()
{
    Abort();
}

void CStdioFile::Abort()
{
    if (m_pStream)
    {
        std::fclose(m_pStream);
        m_pStream = nullptr;
    }
}
