/*
 * The memory file keeps its bytes in one buffer: m_nFileSize of them count as content, and
 * m_nPosition may lie past that end. Write and SetLength go through GrowFile, which grows the
 * buffer in whole m_nGrowBytes steps and moves an attached buffer into one the file owns. Read
 * copies only up to the end of the content. Close frees the buffer only when the file owns it.
 * Sizes that cannot be reached and bad seeks are thrown as exceptions rather than returned.
 */
#include "platform/memfile.h"

#include <cstdlib>
#include <cstring>

#include "platform/exceptions.h"

IMPLEMENT_DYNAMIC(CFile, CObject)
IMPLEMENT_DYNAMIC(CMemFile, CFile)
IMPLEMENT_DYNAMIC(CFileException, CException)

void AfxThrowFileException(int cause)
{
    // The exception is thrown by pointer to a heap object, not by value.
    throw new CFileException(cause);
}

CMemFile::CMemFile(UINT nGrowBytes) : m_nGrowBytes(nGrowBytes)
{
}

CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) : m_nGrowBytes(nGrowBytes)
{
    Attach(lpBuffer, nBufferSize, nGrowBytes);
}

CMemFile::~CMemFile()
{
    Close();
}

void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes)
{
    // Frees any buffer the file owned before it takes the caller's buffer, which the file never
    // frees itself.
    Close();
    m_nGrowBytes = nGrowBytes;
    m_nPosition = 0;
    m_nBufferSize = nBufferSize;
    // A growing attached buffer starts empty; a fixed one is the file's whole content.
    m_nFileSize = nGrowBytes == 0 ? nBufferSize : 0;
    m_lpBuffer = lpBuffer;
    m_bAutoDelete = FALSE;
}

BYTE* CMemFile::Detach()
{
    BYTE* buffer = m_lpBuffer;
    m_lpBuffer = nullptr;
    m_nFileSize = m_nBufferSize = m_nPosition = 0;
    // The emptied file owns whatever it allocates next, as it does after Close.
    m_bAutoDelete = TRUE;
    return buffer;
}

void CMemFile::GrowFile(SIZE_T dwNewLen)
{
    if (dwNewLen <= m_nBufferSize)
        return;
    if (m_nGrowBytes == 0)
        AfxThrowMemoryException();   // a fixed buffer cannot grow
    SIZE_T newSize = m_nBufferSize;
    // Grows in whole steps from the current size. For example, with 1024 bytes, a step of 1024 and
    // a need of 2500, newSize goes to 2048 and then to 3072.
    while (newSize < dwNewLen) {
        // Stops before newSize plus one step would wrap past the largest SIZE_T.
        if (newSize > static_cast<SIZE_T>(-1) - m_nGrowBytes)
            AfxThrowMemoryException();
        newSize += m_nGrowBytes;
    }
    BYTE* grown;
    if (m_bAutoDelete) {
        // If realloc fails, the old buffer stays owned and unchanged, so the throw below leaves
        // the file as it was.
        grown = static_cast<BYTE*>(std::realloc(m_lpBuffer, newSize));
    } else {
        // An attached growing buffer belongs to the caller: continue in one of our own.
        grown = static_cast<BYTE*>(std::malloc(newSize));
        // A null attached buffer has nothing to copy. Only the m_nFileSize content bytes are
        // carried over.
        if (grown && m_lpBuffer)
            std::memcpy(grown, m_lpBuffer, m_nFileSize);
    }
    if (!grown)
        AfxThrowMemoryException();
    m_lpBuffer = grown;
    m_nBufferSize = newSize;
    m_bAutoDelete = TRUE;
}

ULONGLONG CMemFile::Seek(LONGLONG lOff, UINT nFrom)
{
    // Any nFrom other than begin or current counts from m_nFileSize. For example, Seek(-10, end)
    // on a 100-byte file gives 90.
    LONGLONG base = nFrom == begin ? 0 : nFrom == current ? static_cast<LONGLONG>(m_nPosition)
                                                          : static_cast<LONGLONG>(m_nFileSize);
    LONGLONG target = base + lOff;
    // Positions past the end are allowed: a later Write grows the buffer up to there, and Read
    // returns 0.
    if (target < 0 || target > static_cast<LONGLONG>(static_cast<SIZE_T>(-1)))
        AfxThrowFileException(CFileException::badSeek);
    m_nPosition = static_cast<SIZE_T>(target);
    return m_nPosition;
}

void CMemFile::SetLength(ULONGLONG dwNewLen)
{
    if (dwNewLen > static_cast<SIZE_T>(-1))
        AfxThrowMemoryException();
    SIZE_T len = static_cast<SIZE_T>(dwNewLen);
    GrowFile(len);
    // Shrinking pulls the position back to the new end, so the next Write continues at the end
    // instead of beyond it.
    if (m_nPosition > len)
        m_nPosition = len;
    m_nFileSize = len;
}

UINT CMemFile::Read(void* lpBuf, UINT nCount)
{
    // Reading at or beyond the end, which is possible after a Seek, returns 0 without touching
    // lpBuf.
    if (nCount == 0 || m_nPosition >= m_nFileSize)
        return 0;
    SIZE_T available = m_nFileSize - m_nPosition;
    // For example, with 100 bytes, position 90 and nCount 64, n is 10.
    UINT n = available < nCount ? static_cast<UINT>(available) : nCount;
    std::memcpy(lpBuf, m_lpBuffer + m_nPosition, n);
    m_nPosition += n;
    return n;
}

void CMemFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return;
    // Rejects a write whose end would wrap past the largest SIZE_T before GrowFile sees that end.
    if (m_nPosition > static_cast<SIZE_T>(-1) - nCount)
        AfxThrowMemoryException();
    SIZE_T end = m_nPosition + nCount;
    GrowFile(end);
    std::memcpy(m_lpBuffer + m_nPosition, lpBuf, nCount);
    m_nPosition = end;
    // Writing inside the existing content overwrites it without changing the length.
    if (end > m_nFileSize)
        m_nFileSize = end;
}

void CMemFile::Close()
{
    if (m_bAutoDelete && m_lpBuffer)
        std::free(m_lpBuffer);
    m_lpBuffer = nullptr;
    m_nBufferSize = m_nFileSize = m_nPosition = 0;
    // Resets to owning, so a following Write allocates a buffer of the file's own when
    // m_nGrowBytes is not 0.
    m_bAutoDelete = TRUE;
}

void CMemFile::Abort()
{
    // Same as Close: a memory file has nothing else to abandon.
    Close();
}
