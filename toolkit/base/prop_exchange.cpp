/*
 * Two-way settings exchange built on the abstract ExchangeValue: the base class expresses byte
 * buffers (as letter strings), class names, created objects, nested archives and counts as named
 * values. CQTKPropExchangeArchive instead streams every value through one CArchive, ignoring names
 * and defaults, so loading must repeat the calls storing made, in the same order and with the same
 * types, with stored counts and sizes bounded by the bytes left. The enumerator exchanges a count
 * and opens one section per item; the free functions add defaults and 96-DPI scaling. m_bLoading
 * decides the direction of each call.
 */
#include "toolkit/base/prop_exchange.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/ole_exception.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/resource_manager.h"

IMPLEMENT_DYNAMIC(CQTKPropExchange, CQTKCmdTarget)
IMPLEMENT_DYNAMIC(CQTKPropExchangeArchive, CQTKPropExchange)

namespace
{
void WriteVariant(CArchive& ar, const VARIANT& v);
BOOL ReadVariant(CArchive& ar, VARIANT* v);

// The value kinds of a variant that have an archive form.
bool IsArchivableVariantType(VARTYPE vt)
{
    // Reading checks the tag against this list before clearing the variant, and storing checks it
    // before writing, so a tag outside it never reaches the stream or changes *v.
    switch (vt) {
    case VT_EMPTY: case VT_NULL: case VT_I2: case VT_I4: case VT_R4: case VT_R8: case VT_CY: case VT_DATE:
    case VT_BSTR: case VT_ERROR: case VT_BOOL: case VT_I1: case VT_UI1: case VT_UI2: case VT_UI4: case VT_I8:
    case VT_UI8: case VT_INT: case VT_UINT:
        return true;
    default:
        return false;
    }
}

void WriteVariant(CArchive& ar, const VARIANT& v)
{
    // Each value is its type tag as a WORD followed by a payload sized by the tag, and ReadVariant
    // must mirror every case exactly; BOOL goes as a short, INT and ERROR share the LONG form,
    // DATE shares the double form.
    ar << static_cast<WORD>(v.vt);
    switch (v.vt) {
    case VT_EMPTY: case VT_NULL: break;
    case VT_I2: ar << v.iVal; break;
    case VT_BOOL: ar << static_cast<short>(v.boolVal); break;
    case VT_I4: case VT_INT: case VT_ERROR: ar << static_cast<LONG>(v.lVal); break;
    case VT_UI4: case VT_UINT: ar << static_cast<DWORD>(v.ulVal); break;
    case VT_R4: ar << v.fltVal; break;
    case VT_R8: case VT_DATE: ar << v.dblVal; break;
    case VT_CY: ar << static_cast<LONGLONG>(v.cyVal.int64); break;
    case VT_I1: ar << static_cast<char>(v.cVal); break;
    case VT_UI1: ar << v.bVal; break;
    case VT_UI2: ar << static_cast<WORD>(v.uiVal); break;
    case VT_I8: ar << static_cast<LONGLONG>(v.llVal); break;
    case VT_UI8: ar << static_cast<ULONGLONG>(v.ullVal); break;
    // A null BSTR is written as an empty string, so it reads back as an empty allocated string.
    case VT_BSTR: ar << CString(v.bstrVal ? v.bstrVal : L"", v.bstrVal ? static_cast<int>(::SysStringLen(v.bstrVal)) : 0); break;
    default: break;
    }
}

BOOL ReadVariant(CArchive& ar, VARIANT* v)
{
    WORD vt;
    ar >> vt;
    if (!IsArchivableVariantType(vt))
        return FALSE;
    ::VariantClear(v);
    // VariantClear above frees what v held, such as an old BSTR, before the tag is replaced, so v
    // must be an initialised variant; an unlisted tag has already returned and left v alone.
    v->vt = vt;
    switch (vt) {
    case VT_EMPTY: case VT_NULL: break;
    case VT_I2: ar >> v->iVal; break;
    case VT_BOOL: { short b; ar >> b; v->boolVal = b; break; }
    case VT_I4: case VT_INT: case VT_ERROR: { LONG l; ar >> l; v->lVal = l; break; }
    case VT_UI4: case VT_UINT: { DWORD d; ar >> d; v->ulVal = d; break; }
    case VT_R4: ar >> v->fltVal; break;
    case VT_R8: case VT_DATE: ar >> v->dblVal; break;
    case VT_CY: { LONGLONG c; ar >> c; v->cyVal.int64 = c; break; }
    case VT_I1: { char c; ar >> c; v->cVal = c; break; }
    case VT_UI1: ar >> v->bVal; break;
    case VT_UI2: { WORD w; ar >> w; v->uiVal = w; break; }
    case VT_I8: { LONGLONG l; ar >> l; v->llVal = l; break; }
    case VT_UI8: { ULONGLONG u; ar >> u; v->ullVal = u; break; }
    case VT_BSTR: {
        CString s;
        ar >> s;
        // The length is explicit, so embedded null characters survive the round trip.
        v->bstrVal = ::SysAllocStringLen(s.GetString(), static_cast<UINT>(s.GetLength()));
        break;
    }
    default: break;
    }
    return TRUE;
}

CString ClassNameOf(const CRuntimeClass* pClass)
{
    // A null class gives an empty name.
    return pClass ? CString(pClass->m_lpszClassName) : CString();
}
}  // namespace

// ---------------------------------------------------------------------------------------------

CString EncodeBytesAsLetters(const BYTE* data, DWORD size)
{
    std::wstring text;
    text.reserve(static_cast<size_t>(size) * 2);
    for (DWORD i = 0; i < size; ++i) {
        // Low nibble first: 0x3C gives 'M' (12) then 'D' (3), so the text is always twice the byte
        // count.
        text += static_cast<wchar_t>(L'A' + (data[i] & 0x0F));
        text += static_cast<wchar_t>(L'A' + (data[i] >> 4));
    }
    return CString(text);
}

BOOL DecodeLettersToBytes(const CString& text, BYTE* out, DWORD outSize)
{
    int length = text.GetLength();
    // Empty text succeeds and writes nothing.
    if (length % 2 != 0 || static_cast<DWORD>(length / 2) > outSize)
        return FALSE;
    for (int i = 0; i < length; i += 2) {
        wchar_t low = text[i], high = text[i + 1];
        if (low < L'A' || low > L'P' || high < L'A' || high > L'P')
            return FALSE;   // not a text this encoding produces
        // Inverse of the encoding: "MD" gives 12 | 3 << 4 = 0x3C. A bad pair midway fails after
        // the earlier bytes were already written.
        out[i / 2] = static_cast<BYTE>((low - L'A') | ((high - L'A') << 4));
    }
    return TRUE;
}

CQTKPropExchange::CQTKPropExchange()
{
}

CQTKPropExchange::~CQTKPropExchange()
{
}

BOOL CQTKPropExchange::ExchangeBytes(LPCWSTR name, BYTE** buffer, DWORD* size)
{
    if (!buffer || !size)
        return FALSE;
    CString text;
    CString empty;
    if (!m_bLoading) {
        // A null or empty buffer is stored as an empty string.
        text = *buffer && *size ? EncodeBytesAsLetters(*buffer, *size) : CString();
        return ExchangeValue(name, QTK_PX_STRING, &text, &empty);
    }
    if (!ExchangeValue(name, QTK_PX_STRING, &text, &empty))
        return FALSE;
    int length = text.GetLength();
    // An empty value loads as size 0 with the buffer left as it was.
    if (length == 0) {
        *size = 0;
        return TRUE;
    }
    // An odd length cannot come from EncodeBytesAsLetters and is refused before anything is
    // allocated.
    if (length % 2 != 0)
        return FALSE;
    DWORD needed = static_cast<DWORD>(length / 2);
    // A null buffer gets exactly length/2 bytes, freed again if decoding fails, so the caller owns
    // it only on success.
    if (!*buffer) {
        BYTE* allocated = static_cast<BYTE*>(std::malloc(needed));
        if (!allocated)
            return FALSE;
        if (!DecodeLettersToBytes(text, allocated, needed)) {
            std::free(allocated);
            return FALSE;
        }
        *buffer = allocated;
        *size = needed;
        return TRUE;
    }
    // A caller buffer must hold the decoded bytes; *size then becomes the decoded length, so a
    // 6-letter value in a 10-byte buffer leaves *size at 3.
    if (*size < needed)
        return FALSE;
    if (!DecodeLettersToBytes(text, *buffer, *size))
        return FALSE;
    *size = needed;
    return TRUE;
}

BOOL CQTKPropExchange::ExchangeClassByName(LPCWSTR name, CRuntimeClass** pClass, CRuntimeClass* defaultClass)
{
    if (!pClass)
        return FALSE;
    // Storing passes the default class's name as the default value; loading passes an empty
    // default, and an empty name read back yields defaultClass.
    CString defaultName = ClassNameOf(defaultClass);
    if (!m_bLoading) {
        CString className = ClassNameOf(*pClass);
        return ExchangeValue(name, QTK_PX_STRING, &className, &defaultName);
    }
    CString className;
    CString missing;
    if (!ExchangeValue(name, QTK_PX_STRING, &className, &missing))
        return FALSE;
    if (className.IsEmpty()) {
        *pClass = defaultClass;
        return TRUE;
    }
    // FromName takes a narrow name; a name with no registered class gives null and the call fails.
    ResourceNarrowText narrow(className.GetString(), className.GetLength(), 0);
    *pClass = CRuntimeClass::FromName(narrow.Get());
    return *pClass != nullptr;
}

BOOL CQTKPropExchange::ExchangeTypedObject(CObject** object, CRuntimeClass* expectedBase)
{
    if (!object)
        return FALSE;
    if (!m_bLoading) {
        // Storing records only the class, with no default, so a null object stores as an empty
        // name.
        CRuntimeClass* pClass = *object ? (*object)->GetRuntimeClass() : nullptr;
        return ExchangeClassByName(L"Class", &pClass, nullptr);
    }
    *object = nullptr;
    // *object is cleared first, so every failure below leaves it null.
    CRuntimeClass* pClass = nullptr;
    if (!ExchangeClassByName(L"Class", &pClass, expectedBase) || !pClass)
        return FALSE;
    // Stored data names the class: check it against what the caller expects before anything of
    // that class is created.
    if (expectedBase && !pClass->IsDerivedFrom(expectedBase))
        return FALSE;
    CObject* created = pClass->CreateObject();
    if (!created)
        return FALSE;
    // A second check on the created object; on a mismatch it is deleted so nothing is left behind.
    if (expectedBase && !created->IsKindOf(expectedBase)) {
        delete created;
        return FALSE;
    }
    *object = created;
    return TRUE;
}

CArchive* CQTKPropExchange::OpenArchive(LPCWSTR name)
{
    // Loading: the stored byte value becomes the backing memory of a fixed-size memory file; an
    // absent or empty value gives no archive. Each archive returned must go to CloseArchive with
    // the same name.
    if (m_bLoading) {
        BYTE* bytes = nullptr;
        DWORD size = 0;
        if (!ExchangeBytes(name, &bytes, &size) || !bytes || size == 0) {
            std::free(bytes);
            return nullptr;
        }
        CMemFile* file = new CMemFile(bytes, size, 0);
        return new CArchive(file, CArchive::load, 4096);
    }
    // Storing: a memory file growing in 1024-byte steps collects the data until CloseArchive
    // writes it out under the name.
    CMemFile* file = new CMemFile(1024);
    return new CArchive(file, CArchive::store, 4096);
}

void CQTKPropExchange::CloseArchive(LPCWSTR name, CArchive* archive)
{
    if (!archive)
        return;
    CMemFile* file = dynamic_cast<CMemFile*>(archive->GetFile());
    if (!file)
        return;
    // Flush first so bytes still buffered in the archive are in the file before its length is
    // read.
    if (archive->IsStoring()) {
        archive->Flush();
        DWORD size = static_cast<DWORD>(file->GetLength());
        BYTE* data = const_cast<BYTE*>(file->GetBuffer());
        ExchangeBytes(name, &data, &size);
    }
    // Abort closes without another write; Detach then hands back the memory block so it can be
    // freed.
    archive->Abort();
    BYTE* buffer = file->Detach();
    std::free(buffer);   // the loading buffer came from ExchangeBytes' malloc; the storing one from the file
    delete file;
    delete archive;
}

void CQTKPropExchange::WriteItemCount(DWORD count)
{
    // Counts go as the named LONG "Count", so values above 0x7FFFFFFF wrap negative.
    LONG value = static_cast<LONG>(count);
    LONG none = 0;
    ExchangeValue(L"Count", QTK_PX_LONG, &value, &none);
}

DWORD CQTKPropExchange::ReadItemCount()
{
    // A read that leaves value untouched yields 0.
    LONG value = 0;
    LONG none = 0;
    ExchangeValue(L"Count", QTK_PX_LONG, &value, &none);
    return static_cast<DWORD>(value);
}

void CQTKPropExchange::WriteBytes(LPCWSTR name, const BYTE* data, DWORD size)
{
    // The cast only satisfies ExchangeBytes' signature; while storing, that method only reads the
    // buffer.
    BYTE* buffer = const_cast<BYTE*>(data);
    ExchangeBytes(name, &buffer, &size);
}

DWORD CQTKPropExchange::ReadBytes(LPCWSTR name, BYTE* buffer, DWORD size)
{
    if (!buffer)
        return 0;
    // The returned count is the decoded length, so 0 means failure or an empty value alike.
    return ExchangeBytes(name, &buffer, &size) ? size : 0;
}

CQTKPropExchangeEnumerator* CQTKPropExchange::CreateEnumerator(LPCWSTR sectionName)
{
    // The caller owns and deletes the enumerator, as CQTKPropExchangeEnumeratorPtr does.
    return new CQTKPropExchangeEnumerator(this, sectionName);
}

void CQTKPropExchange::ExchangeSchema()
{
    // Storing writes m_nSchema; loading replaces it with the stored number.
    LONG schema = m_nSchema;
    LONG oldSchema = 32;   // saved states from before the schema number was kept
    ExchangeValue(L"Schema", QTK_PX_LONG, &schema, &oldSchema);
    m_nSchema = schema;
}

// ---------------------------------------------------------------------------------------------

CQTKPropExchangeArchive::CQTKPropExchangeArchive(CArchive* archive) : m_pArchive(archive)
{
    // The direction follows the archive; with no archive every exchange call fails on its null
    // check.
    m_bLoading = archive ? archive->IsLoading() : FALSE;
}

BOOL CQTKPropExchangeArchive::ExchangeValue(LPCWSTR, UINT type, void* value, const void*)
{
    if (!PrepareExchange() || !value || !m_pArchive)
        return FALSE;
    CArchive& ar = *m_pArchive;
    // Only the low word of type picks the case, and neither name nor default is used: a read takes
    // whatever comes next in the stream, so it must use the type stored at that position.
    switch (static_cast<WORD>(type)) {
    case QTK_PX_SHORT:
        if (m_bLoading) ar >> *static_cast<short*>(value); else ar << *static_cast<short*>(value);
        return TRUE;
    case QTK_PX_LONG:
    // BOOL shares LONG's four-byte form.
    case QTK_PX_BOOL:
        if (m_bLoading) ar >> *static_cast<LONG*>(value); else ar << *static_cast<LONG*>(value);
        return TRUE;
    case QTK_PX_FLOAT:
        if (m_bLoading) ar >> *static_cast<float*>(value); else ar << *static_cast<float*>(value);
        return TRUE;
    case QTK_PX_DOUBLE:
        if (m_bLoading) ar >> *static_cast<double*>(value); else ar << *static_cast<double*>(value);
        return TRUE;
    case QTK_PX_CURRENCY: {
        CY* cy = static_cast<CY*>(value);
        // The currency value goes as its two 32-bit halves, low first.
        if (m_bLoading) ar >> cy->Lo >> cy->Hi; else ar << cy->Lo << cy->Hi;
        return TRUE;
    }
    case QTK_PX_DATETIME: {
        // The date-time's archive form: its status (0 = valid) and the date value.
        DATE* date = static_cast<DATE*>(value);
        if (m_bLoading) {
            LONG status;
            double dt;
            ar >> status >> dt;
            // A non-zero status fails the read and leaves *date unchanged, though both fields were
            // consumed.
            if (status != 0)
                return FALSE;
            *date = dt;
        } else {
            ar << static_cast<LONG>(0) << static_cast<double>(*date);
        }
        return TRUE;
    }
    case QTK_PX_VARIANT: {
        VARIANT* v = static_cast<VARIANT*>(value);
        if (m_bLoading)
            return ReadVariant(ar, v);
        // The type is checked before anything is written, so an unsupported variant adds nothing
        // to the stream.
        if (!IsArchivableVariantType(v->vt))
            return FALSE;
        WriteVariant(ar, *v);
        return TRUE;
    }
    case QTK_PX_BYTE:
        if (m_bLoading) ar >> *static_cast<BYTE*>(value); else ar << *static_cast<BYTE*>(value);
        return TRUE;
    case QTK_PX_STRING:
        if (m_bLoading) ar >> *static_cast<CString*>(value); else ar << *static_cast<CString*>(value);
        return TRUE;
    case QTK_PX_RECT: {
        RECT* rc = static_cast<RECT*>(value);
        if (m_bLoading) ar >> rc->left >> rc->top >> rc->right >> rc->bottom;
        else ar << rc->left << rc->top << rc->right << rc->bottom;
        return TRUE;
    }
    case QTK_PX_SIZE: {
        SIZE* sz = static_cast<SIZE*>(value);
        if (m_bLoading) ar >> sz->cx >> sz->cy; else ar << sz->cx << sz->cy;
        return TRUE;
    }
    default:
        // An unknown code has no archive form: neither side may go on as if it was exchanged.
        return FALSE;
    }
}

// Raw form: a count and then the bytes themselves, with no letter encoding.
BOOL CQTKPropExchangeArchive::ExchangeBytes(LPCWSTR, BYTE** buffer, DWORD* size)
{
    if (!PrepareExchange() || !buffer || !size || !m_pArchive)
        return FALSE;
    CArchive& ar = *m_pArchive;
    if (!m_bLoading) {
        ar.WriteCount(*size);
        ar.Write(*buffer, *size);
        return TRUE;
    }
    DWORD_PTR stored = ar.ReadCount();
    if (stored > GetRemaining())
        return FALSE;   // a size the archive cannot hold is not allocated
    DWORD count = static_cast<DWORD>(stored);
    if (!*buffer) {
        // At least one byte is allocated, so a stored count of 0 still returns a non-null buffer
        // the caller can free.
        BYTE* allocated = static_cast<BYTE*>(std::malloc(count ? count : 1));
        if (!allocated)
            return FALSE;
        if (ar.Read(allocated, count) != count) {
            std::free(allocated);
            return FALSE;
        }
        *buffer = allocated;
        *size = count;
        return TRUE;
    }
    // A caller buffer must hold the whole stored block, otherwise the call fails.
    if (*size < count)
        return FALSE;
    *size = count;
    return ar.Read(*buffer, count) == count;
}

BOOL CQTKPropExchangeArchive::ExchangeClassByName(LPCWSTR, CRuntimeClass** pClass, CRuntimeClass* defaultClass)
{
    if (!PrepareExchange() || !pClass || !m_pArchive)
        return FALSE;
    // A null class falls back to defaultClass; with neither there is nothing to write and the call
    // fails, so storing a null object through ExchangeTypedObject fails in this form.
    if (!m_bLoading) {
        CRuntimeClass* toWrite = *pClass ? *pClass : defaultClass;
        if (!toWrite)
            return FALSE;
        m_pArchive->WriteClass(toWrite);
        return TRUE;
    }
    // ReadClass reports the schema recorded with the class.
    UINT schema = 0;
    *pClass = m_pArchive->ReadClass(nullptr, &schema);
    if (!*pClass)
        return FALSE;
    // The object's keys follow the schema its class record gives, but never a newer one than the
    // stream's own: a class written again in the same archive comes back as a short reference
    // that carries no schema (the class's current one stands in), and a stream stored at an
    // older schema names its classes with their current schema while their keys follow the
    // older one.
    if (static_cast<int>(schema) < m_nSchema)
        m_nSchema = static_cast<int>(schema);
    return TRUE;
}

BOOL CQTKPropExchangeArchive::ExchangeTypedObject(CObject** object, CRuntimeClass* expectedBase)
{
    // The base version calls ExchangeClassByName virtually, so here the class travels as an
    // archive class record rather than as a name.
    if (!CQTKPropExchange::ExchangeTypedObject(object, expectedBase))
        return FALSE;
    // Later references to the object in the same archive resolve to it.
    m_pArchive->MapObject(*object);
    return TRUE;
}

// Nested archives are this exchange's own stream: serialized data goes inline, and CloseArchive
// must leave the archive open and undeleted.
CArchive* CQTKPropExchangeArchive::OpenArchive(LPCWSTR)
{
    return m_pArchive;
}

void CQTKPropExchangeArchive::CloseArchive(LPCWSTR, CArchive*)
{
}

CQTKPropExchange* CQTKPropExchangeArchive::OpenSection(LPCWSTR)
{
    // Sections read and write the parent's archive, so items lie in the stream in the order their
    // sections were exchanged; the direction comes from the archive, and schema, context and flags
    // are copied at creation.
    CQTKPropExchangeArchive* section = new CQTKPropExchangeArchive(m_pArchive);
    section->m_bSection = TRUE;
    section->m_nSchema = m_nSchema;
    section->m_pContext = m_pContext;
    section->m_bFlagA = m_bFlagA;
    section->m_bFlagB = m_bFlagB;
    section->m_bFlagC = m_bFlagC;
    return section;
}

void CQTKPropExchangeArchive::WriteItemCount(DWORD count)
{
    // The compact count uses the archive's own count encoding instead of a named LONG.
    m_pArchive->WriteCount(count);
}

DWORD CQTKPropExchangeArchive::ReadItemCount()
{
    DWORD_PTR count = m_pArchive->ReadCount();
    // Every stored item takes at least one byte: a larger count can only be damaged data.
    if (count > GetRemaining())
        AfxThrowArchiveException(CArchiveException::badIndex);
    return static_cast<DWORD>(count);
}

void CQTKPropExchangeArchive::WriteBytes(LPCWSTR, const BYTE* data, DWORD size)
{
    m_pArchive->Write(data, size);
}

DWORD CQTKPropExchangeArchive::ReadBytes(LPCWSTR, BYTE* buffer, DWORD size)
{
    // Returns the bytes actually read, which can be fewer than size at the end of the stream.
    return m_pArchive->Read(buffer, size);
}

void CQTKPropExchangeArchive::ExchangeSchema()
{
    // Storing always writes the marker and then the schema.
    if (!m_bLoading) {
        *m_pArchive << QTK_PX_SCHEMA_MARKER;
        *m_pArchive << static_cast<LONG>(m_nSchema);
        return;
    }
    DWORD next = 0;
    // The marker is only peeked, so in a stream without it the next value stays unread for the
    // caller's first exchange.
    if (m_pArchive->PeekDword(&next) && next == QTK_PX_SCHEMA_MARKER) {
        LONG schema;
        *m_pArchive >> next >> schema;
        m_nSchema = schema;
    } else {
        m_nSchema = 17;   // states saved before the marker existed
    }
}

// ---------------------------------------------------------------------------------------------

CQTKPropExchangeEnumerator::CQTKPropExchangeEnumerator(CQTKPropExchange* exchange, LPCWSTR sectionName)
    : m_pExchange(exchange), m_sectionName(sectionName ? sectionName : L"")
{
}

DWORD CQTKPropExchangeEnumerator::Start(DWORD& count, BOOL compact)
{
    // The caller's count is what gets stored when storing; when loading it is replaced by what is
    // read.
    m_nCount = static_cast<LONG>(count);
    if (!m_pExchange)
        return 0;
    // Non-compact counts are the named LONG "Count"; compact ones go through Read/WriteItemCount,
    // which the archive form keeps in its count encoding.
    if (!compact) {
        LONG value = m_nCount;
        LONG none = 0;
        m_pExchange->ExchangeValue(L"Count", QTK_PX_LONG, &value, &none);
        m_nCount = value;
    } else if (m_pExchange->IsLoading()) {
        m_nCount = static_cast<LONG>(m_pExchange->ReadItemCount());
    } else {
        m_pExchange->WriteItemCount(static_cast<DWORD>(m_nCount));
    }
    // The cast relies on IsPositional being TRUE only for the archive form.
    if (m_pExchange->IsLoading() && m_pExchange->IsPositional()) {
        auto* archive = static_cast<CQTKPropExchangeArchive*>(m_pExchange);
        if (m_nCount < 0 || static_cast<ULONGLONG>(m_nCount) > archive->GetRemaining())
            m_nCount = 0;   // more items than bytes left: damaged data, enumerate nothing
    }
    count = static_cast<DWORD>(m_nCount);
    // A count of 3 returns 1, the first position for Next; a count of 0 returns 0.
    return m_nCount != 0 ? 1 : 0;
}

CQTKPropExchange* CQTKPropExchangeEnumerator::Next(DWORD& position)
{
    WCHAR name[300];
    // Item names are the prefix plus a zero-based index: with prefix "Item", position 1 opens
    // "Item0". Longer names are cut at 299 characters, and the terminator is forced because
    // _snwprintf leaves none when it truncates.
    _snwprintf(name, 300, L"%s%i", m_sectionName.GetString(), static_cast<int>(position) - 1);
    name[299] = 0;
    CQTKPropExchange* section = m_pExchange->OpenSection(name);
    ++position;
    // With 2 items, position 1 opens "Item0" and becomes 2; position 2 opens "Item1" and becomes
    // 3, which exceeds the count, so it is reset to 0 to end the loop.
    if (static_cast<LONG>(position) > m_nCount)
        position = 0;
    return section;
}

DWORD CQTKPropExchangeEnumerator::GetCount() const
{
    return m_nCount < 0 ? 0x7FFFFFFF : static_cast<DWORD>(m_nCount);
}

// ---------------------------------------------------------------------------------------------

BOOL ExchangeBoolProperty(CQTKPropExchange* px, LPCWSTR name, BOOL* value, BOOL defaultValue)
{
    // The default is passed by the address of a local copy that lives only for this call; a null
    // px fails.
    return px ? px->ExchangeValue(name, QTK_PX_BOOL, value, &defaultValue) : FALSE;
}

BOOL ExchangeIntProperty(CQTKPropExchange* px, LPCWSTR name, int* value, int defaultValue)
{
    return px ? px->ExchangeValue(name, QTK_PX_LONG, value, &defaultValue) : FALSE;
}

BOOL ExchangeIntPropertyNoDefault(CQTKPropExchange* px, LPCWSTR name, int* value)
{
    return px ? px->ExchangeValue(name, QTK_PX_LONG, value, nullptr) : FALSE;
}

BOOL ExchangeSizeProperty(CQTKPropExchange* px, LPCWSTR name, SIZE* value, int defaultCx, int defaultCy)
{
    SIZE def = {defaultCx, defaultCy};
    return px ? px->ExchangeValue(name, QTK_PX_SIZE, value, &def) : FALSE;
}

BOOL ExchangeStringProperty(CQTKPropExchange* px, LPCWSTR name, CString* value, LPCWSTR defaultText)
{
    if (!px)
        return FALSE;
    // A null default text acts as the empty string.
    CString def(defaultText ? defaultText : L"");
    return px->ExchangeValue(name, QTK_PX_STRING, value, &def);
}

namespace
{
BOOL ExchangeDpiLength(CQTKPropExchange* px, LPCWSTR name, int* value, int defaultValue, bool vertical)
{
    // Lengths are kept in 96-DPI units: storing unscales the current value to 96 DPI, and loading
    // scales the stored value to the current DPI.
    if (!px || !value)
        return FALSE;
    DpiScaler* dpi = DpiScalerInstance();
    if (px->IsLoading()) {
        BOOL ok = px->ExchangeValue(name, QTK_PX_LONG, value, &defaultValue);
        *value = vertical ? dpi->ScaleVertical(*value, 96) : dpi->ScaleHorizontal(*value, 96);
        return ok;
    }
    int stored = vertical ? dpi->UnscaleVertical(*value, 96) : dpi->UnscaleHorizontal(*value, 96);
    // The stored side passes no default.
    return px->ExchangeValue(name, QTK_PX_LONG, &stored, nullptr);
}
}  // namespace

BOOL ExchangeDpiIntProperty(CQTKPropExchange* px, LPCWSTR name, int* value, int defaultValue)
{
    return ExchangeDpiLength(px, name, value, defaultValue, false);
}

BOOL ExchangeDpiVerticalIntProperty(CQTKPropExchange* px, LPCWSTR name, int* value, int defaultValue)
{
    return ExchangeDpiLength(px, name, value, defaultValue, true);
}

BOOL ExchangeDpiSizeProperty(CQTKPropExchange* px, LPCWSTR name, SIZE* value, int defaultCx, int defaultCy)
{
    if (!px || !value)
        return FALSE;
    SIZE def = {defaultCx, defaultCy};
    DpiScaler* dpi = DpiScalerInstance();
    if (px->IsLoading()) {
        BOOL ok = px->ExchangeValue(name, QTK_PX_SIZE, value, &def);
        dpi->ScalePoint(*value, 96);
        return ok;
    }
    SIZE stored = *value;
    dpi->UnscalePoint(stored, 96);
    // Unlike the single lengths, the size is stored with its default passed along.
    return px->ExchangeValue(name, QTK_PX_SIZE, &stored, &def);
}

BOOL ExchangeDpiRectProperty(CQTKPropExchange* px, LPCWSTR name, RECT* value, int defaultLeft, int defaultTop,
                             int defaultRight, int defaultBottom)
{
    if (!px || !value)
        return FALSE;
    RECT def = {defaultLeft, defaultTop, defaultRight, defaultBottom};
    DpiScaler* dpi = DpiScalerInstance();
    if (px->IsLoading()) {
        BOOL ok = px->ExchangeValue(name, QTK_PX_RECT, value, &def);
        dpi->ScaleRect(*value, 96);
        return ok;
    }
    RECT stored = *value;
    // A rect with all four fields 0x80000000 is stored untouched, so unscaling does not alter that
    // sentinel.
    const LONG unset = static_cast<LONG>(0x80000000);
    if (!(stored.left == unset && stored.top == unset && stored.right == unset && stored.bottom == unset))
        dpi->UnscaleRect(stored, 96);
    return px->ExchangeValue(name, QTK_PX_RECT, &stored, &def);
}

BOOL ExchangeSerializedObject(CQTKPropExchange* px, LPCWSTR name, CObject* object)
{
    if (!px || !object)
        return FALSE;
    // In the base form the object is serialized into a memory file kept under name as a byte
    // value; in the archive form it goes straight into the shared stream.
    CArchive* archive = px->OpenArchive(name);
    if (!archive)
        return FALSE;
    BOOL ok = TRUE;
    // Archive and OLE exceptions become a FALSE result; CloseArchive still runs after them, so the
    // archive and its buffers are released in both cases.
    try {
        object->Serialize(*archive);
    } catch (CArchiveException* e) {
        e->Delete();
        ok = FALSE;
    } catch (COleException* e) {
        e->Delete();
        ok = FALSE;
    }
    px->CloseArchive(name, archive);
    return ok;
}
