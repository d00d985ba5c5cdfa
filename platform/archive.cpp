/*
 * Implements a binary archive over a CFile: guarded raw reads and writes, variable-length counts
 * and string lengths, and records for objects and their classes. Each class or object stored for
 * the first time is given an index in m_storeMap, and later occurrences write only that index.
 * Loading rebuilds the same numbering in m_loadArray, with slot 0 held for null and m_loadIsClass
 * telling class slots from object slots. Because indices follow the order of first appearance,
 * loads must read back in exactly the order of the stores. Every error throws a heap-allocated
 * CArchiveException.
 */
#include "platform/archive.h"

#include <cstring>
#include <string>

IMPLEMENT_DYNAMIC(CArchiveException, CException)

namespace
{
const WORD kNullTag = 0;
// 0xFFFF starts a full class record; kClassTag marks a class reference in the one-WORD form;
// kBigObjectTag announces a DWORD reference, in which kBigClassTag is the class flag.
const WORD kNewClassTag = 0xFFFF;
const WORD kClassTag = 0x8000;
const DWORD kBigClassTag = 0x80000000;
const WORD kBigObjectTag = 0x7FFF;
const DWORD kMaxMapCount = 0x3FFFFFFE;
const WORD kMaxClassNameLength = 64;
}  // namespace

void AfxThrowArchiveException(int cause)
{
    // The exception is thrown by pointer, so a catcher must call Delete on it, as the destructor
    // does.
    throw new CArchiveException(cause);
}

CArchive::CArchive(CFile* pFile, UINT nMode, int, void*) : m_pFile(pFile), m_nMode(nMode)
{
    // Slot 0 stands for null, so real loaded indices start at 1, matching the store side's
    // size()+1 numbering.
    m_loadArray.push_back(nullptr);
    m_loadIsClass.push_back(false);
}

CArchive::~CArchive()
{
    // A storing archive that was never closed is flushed here unless bNoFlushOnDelete is set; any
    // exception is swallowed so that nothing escapes the destructor.
    if (!m_bClosed && m_pFile && IsStoring() && !(m_nMode & bNoFlushOnDelete)) {
        try {
            Flush();
        } catch (CException* e) {
            e->Delete();
        }
    }
}

void CArchive::Flush()
{
    if (m_pFile && IsStoring())
        m_pFile->Flush();
}

void CArchive::Close()
{
    Flush();
    m_bClosed = TRUE;
    m_pFile = nullptr;
}

// Unlike Close, this drops the file without flushing.
void CArchive::Abort()
{
    m_bClosed = TRUE;
    m_pFile = nullptr;
}

UINT CArchive::Read(void* lpBuf, UINT nMax)
{
    if (!IsLoading())
        AfxThrowArchiveException(CArchiveException::writeOnly);
    if (!m_pFile)
        AfxThrowArchiveException(CArchiveException::genericException);
    // A request for zero bytes never touches the file; the file may return fewer bytes than asked,
    // which EnsureRead turns into endOfFile.
    return nMax ? m_pFile->Read(lpBuf, nMax) : 0;
}

void CArchive::Write(const void* lpBuf, UINT nMax)
{
    if (!IsStoring())
        AfxThrowArchiveException(CArchiveException::readOnly);
    if (!m_pFile)
        AfxThrowArchiveException(CArchiveException::genericException);
    if (nMax)
        m_pFile->Write(lpBuf, nMax);
}

void CArchive::EnsureRead(void* lpBuf, UINT nCount)
{
    if (Read(lpBuf, nCount) != nCount)
        AfxThrowArchiveException(CArchiveException::endOfFile);
}

ULONGLONG CArchive::GetRemaining() const
{
    if (!m_pFile)
        return 0;
    ULONGLONG length = m_pFile->GetLength();
    ULONGLONG position = m_pFile->GetPosition();
    // A position at or past the end gives 0 rather than wrapping around.
    return position < length ? length - position : 0;
}

BOOL CArchive::PeekDword(DWORD* value)
{
    if (!IsLoading())
        AfxThrowArchiveException(CArchiveException::writeOnly);
    if (GetRemaining() < sizeof(DWORD))
        return FALSE;
    UINT n = m_pFile->Read(value, sizeof(DWORD));
    // Seeks back by the bytes actually read, so the position is unchanged whatever the read
    // returned.
    m_pFile->Seek(-static_cast<LONGLONG>(n), CFile::current);
    return n == sizeof(DWORD);
}

void CArchive::WriteCount(DWORD_PTR dwCount)
{
    // For example, 70000 is written as the WORD 0xFFFF followed by the DWORD 70000; ReadCount
    // mirrors this.
    if (dwCount < 0xFFFF) {
        *this << static_cast<WORD>(dwCount);
    } else {
        *this << static_cast<WORD>(0xFFFF);
        *this << static_cast<DWORD>(dwCount);
    }
}

DWORD_PTR CArchive::ReadCount()
{
    WORD small;
    *this >> small;
    if (small != 0xFFFF)
        return small;
    DWORD large;
    *this >> large;
    return large;
}

DWORD CArchive::NextMapIndex()
{
    // Both sides give the nth registered item the same number: for the first item, the store map
    // is empty (0+1) and the load array holds only the null slot (size 1). This only computes the
    // index; the caller records it.
    DWORD index = IsStoring() ? static_cast<DWORD>(m_storeMap.size()) + 1 : static_cast<DWORD>(m_loadArray.size());
    if (index > kMaxMapCount)
        AfxThrowArchiveException(CArchiveException::badIndex);
    return index;
}

void CArchive::MapObject(const CObject* pOb)
{
    if (IsStoring()) {
        // Loading appends a slot even for null, keeping its numbering aligned with the store side.
        if (pOb && m_storeMap.find(pOb) == m_storeMap.end())
            m_storeMap[pOb] = NextMapIndex();
    } else {
        NextMapIndex();
        m_loadArray.push_back(pOb);
        m_loadIsClass.push_back(false);
    }
}

void CArchive::WriteClass(const CRuntimeClass* pClassRef)
{
    if (!IsStoring())
        AfxThrowArchiveException(CArchiveException::readOnly);
    if (!pClassRef)
        AfxThrowArchiveException(CArchiveException::badClass);
    auto found = m_storeMap.find(pClassRef);
    if (found != m_storeMap.end()) {
        DWORD index = found->second;
        // For example, class index 3 goes out as 0x8003; indices of 0x7FFF and up use the escape
        // WORD and then a DWORD carrying kBigClassTag.
        if (index < kBigObjectTag) {
            *this << static_cast<WORD>(kClassTag | index);
        } else {
            *this << kBigObjectTag;
            *this << static_cast<DWORD>(kBigClassTag | index);
        }
        return;
    }
    *this << kNewClassTag;
    size_t length = strlen(pClassRef->m_lpszClassName);
    if (length >= kMaxClassNameLength)
        AfxThrowArchiveException(CArchiveException::badClass);
    *this << static_cast<WORD>(pClassRef->m_wSchema);
    *this << static_cast<WORD>(length);
    Write(pClassRef->m_lpszClassName, static_cast<UINT>(length));
    // The index is taken after the record is written, as ReadClass takes it after reading.
    m_storeMap[pClassRef] = NextMapIndex();
}

CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema, DWORD* pObTag)
{
    if (!IsLoading())
        AfxThrowArchiveException(CArchiveException::writeOnly);
    WORD tag;
    *this >> tag;
    DWORD objectTag;
    if (tag == kBigObjectTag) {
        *this >> objectTag;
    } else {
        // Moves the class flag from bit 15 to bit 31, so both tag forms are tested alike: 0x8003
        // becomes 0x80000003.
        objectTag = (static_cast<DWORD>(tag & kClassTag) << 16) | (tag & ~kClassTag);
    }
    CRuntimeClass* pClass = nullptr;
    UINT schema = static_cast<UINT>(-1);
    if (tag == kNewClassTag) {
        WORD storedSchema, length;
        *this >> storedSchema >> length;
        if (length == 0 || length >= kMaxClassNameLength)
            AfxThrowArchiveException(CArchiveException::badClass);
        char name[kMaxClassNameLength];
        EnsureRead(name, length);
        name[length] = 0;
        pClass = CRuntimeClass::FromName(name);
        if (!pClass)
            AfxThrowArchiveException(CArchiveException::badClass);
        // A stored schema must equal the class's current one unless the class is marked
        // VERSIONABLE_SCHEMA.
        if ((pClass->m_wSchema & ~VERSIONABLE_SCHEMA) != storedSchema && !(pClass->m_wSchema & VERSIONABLE_SCHEMA))
            AfxThrowArchiveException(CArchiveException::badSchema);
        schema = storedSchema;
        NextMapIndex();
        m_loadArray.push_back(pClass);
        m_loadIsClass.push_back(true);
        objectTag = 0;
    } else if (objectTag & kBigClassTag) {
        DWORD index = objectTag & ~kBigClassTag;
        if (index == 0 || index >= m_loadArray.size() || !m_loadIsClass[index])
            AfxThrowArchiveException(CArchiveException::badIndex);
        pClass = static_cast<CRuntimeClass*>(const_cast<void*>(m_loadArray[index]));
        // A class reference reports the class's current schema, not the schema stored with its
        // first record.
        schema = pClass->m_wSchema & ~VERSIONABLE_SCHEMA;
        objectTag = 0;
    } else {
        // An object reference (or null): no class record follows.
        if (pObTag)
            *pObTag = objectTag;
        if (pSchema)
            *pSchema = schema;
        // The tag then names an object (0 for null), which ReadObject resolves; the schema
        // reported is -1.
        return nullptr;
    }
    if (pClassRefRequested && !pClass->IsDerivedFrom(pClassRefRequested))
        AfxThrowArchiveException(CArchiveException::badClass);
    m_nObjectSchema = schema;
    if (pSchema)
        *pSchema = schema;
    if (pObTag)
        *pObTag = objectTag;
    return pClass;
}

void CArchive::WriteObject(const CObject* pOb)
{
    if (!IsStoring())
        AfxThrowArchiveException(CArchiveException::readOnly);
    if (!pOb) {
        *this << kNullTag;
        return;
    }
    auto found = m_storeMap.find(pOb);
    if (found != m_storeMap.end()) {
        DWORD index = found->second;
        // Object references carry no class flag, unlike the class references WriteClass writes.
        if (index < kBigObjectTag) {
            *this << static_cast<WORD>(index);
        } else {
            *this << kBigObjectTag;
            *this << index;
        }
        return;
    }
    WriteClass(pOb->GetRuntimeClass());
    // The object gets its index before Serialize, so anything it writes that points back to it
    // comes out as a reference; ReadObject maps in the same order.
    m_storeMap[pOb] = NextMapIndex();
    const_cast<CObject*>(pOb)->Serialize(*this);
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested)
{
    UINT schema = 0;
    DWORD objectTag = 0;
    CRuntimeClass* pClass = ReadClass(pClassRefRequested, &schema, &objectTag);
    if (!pClass) {
        if (objectTag == 0)
            return nullptr;
        // The index must name an earlier object slot, not a class slot or one not yet filled.
        if (objectTag >= m_loadArray.size() || m_loadIsClass[objectTag])
            AfxThrowArchiveException(CArchiveException::badIndex);
        CObject* pOb = static_cast<CObject*>(const_cast<void*>(m_loadArray[objectTag]));
        if (pClassRefRequested && pOb && !pOb->IsKindOf(pClassRefRequested))
            AfxThrowArchiveException(CArchiveException::badClass);
        return pOb;
    }
    CObject* pOb = pClass->CreateObject();
    if (!pOb)
        AfxThrowMemoryException();
    MapObject(pOb);
    UINT saved = m_nObjectSchema;
    // Nested reads inside Serialize see this object's schema; the outer value is put back
    // afterwards.
    m_nObjectSchema = schema;
    try {
        pOb->Serialize(*this);
    } catch (...) {
        delete pOb;
        m_loadArray.back() = nullptr;
        throw;
    }
    m_nObjectSchema = saved;
    return pOb;
}

CArchive& CArchive::operator<<(const CString& s)
{
    // Always written in the Unicode form: a marker, then the length in characters, then two bytes
    // per character.
    AfxWriteStringLength(*this, static_cast<UINT_PTR>(s.GetLength()), TRUE);
    Write(s.GetString(), static_cast<UINT>(s.GetLength()) * sizeof(wchar_t));
    return *this;
}

CArchive& CArchive::operator>>(CString& s)
{
    int charSize = 1;
    UINT_PTR length = AfxReadStringLength(*this, charSize);
    // A stored length never exceeds what is left of the archive.
    if (length > GetRemaining() / static_cast<UINT_PTR>(charSize))
        AfxThrowArchiveException(CArchiveException::endOfFile);
    if (charSize == 2) {
        std::wstring text(length, L'\0');
        if (length)
            EnsureRead(&text[0], static_cast<UINT>(length * 2));
        s = CString(text);
    } else {
        std::string text(length, '\0');
        if (length)
            EnsureRead(&text[0], static_cast<UINT>(length));
        s = CString(text.c_str());
    }
    return *this;
}

void AfxWriteStringLength(CArchive& ar, UINT_PTR nLength, BOOL bUnicode)
{
    if (bUnicode) {
        ar << static_cast<BYTE>(0xFF);
        ar << static_cast<WORD>(0xFFFE);
    }
    // For example, 300 is written as 0xFF followed by the WORD 0x012C; lengths of 0xFFFE or more
    // take 0xFF, 0xFFFF and a DWORD, so a WORD of 0xFFFE is never a length.
    if (nLength < 255) {
        ar << static_cast<BYTE>(nLength);
    } else {
        ar << static_cast<BYTE>(0xFF);
        if (nLength < 0xFFFE) {
            ar << static_cast<WORD>(nLength);
        } else {
            ar << static_cast<WORD>(0xFFFF);
            ar << static_cast<DWORD>(nLength);
        }
    }
}

UINT_PTR AfxReadStringLength(CArchive& ar, int& nCharSize)
{
    nCharSize = 1;
    BYTE b;
    ar >> b;
    if (b < 0xFF)
        return b;
    WORD w;
    ar >> w;
    // 0xFFFE is the Unicode marker, after which the one-byte/WORD length starts over; this is
    // unambiguous because the writer never stores 0xFFFE as a WORD length.
    if (w == 0xFFFE) {
        nCharSize = 2;
        ar >> b;
        if (b < 0xFF)
            return b;
        ar >> w;
    }
    if (w < 0xFFFF)
        return w;
    DWORD dw;
    ar >> dw;
    return dw;
}
