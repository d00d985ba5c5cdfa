// Two-way settings exchange: one routine per persistent class saves and loads its state through
// named values; the archive form streams every value in call order through the class library's
// archive, so its saved form is positional.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include "platform/archive.h"
#include "toolkit/base/cmd_target.h"

class CQTKPropExchangeEnumerator;

// Type codes of ExchangeValue.
enum : UINT {
    QTK_PX_SHORT = 2,
    QTK_PX_LONG = 3,
    QTK_PX_FLOAT = 4,
    QTK_PX_DOUBLE = 5,
    QTK_PX_CURRENCY = 6,
    QTK_PX_DATETIME = 7,   // value: DATE
    QTK_PX_BOOL = 11,
    QTK_PX_VARIANT = 12,   // value: VARIANT
    QTK_PX_BYTE = 17,
    QTK_PX_STRING = 30,    // value: CString
    QTK_PX_RECT = 100,
    QTK_PX_SIZE = 101,     // SIZE or POINT
};

// The marker that precedes the schema number in the archive form.
const DWORD QTK_PX_SCHEMA_MARKER = 0x0FF0ADBF;
// The schema this system writes.
const int QTK_PX_SCHEMA_CURRENT = 45;

class CQTKPropExchange : public CQTKCmdTarget
{
    DECLARE_DYNAMIC(CQTKPropExchange)
public:
    CQTKPropExchange();
    ~CQTKPropExchange() override;

    virtual BOOL ExchangeValue(LPCWSTR name, UINT type, void* value, const void* defaultValue) = 0;
    // Loading into a null buffer allocates it with malloc; the caller frees it.
    virtual BOOL ExchangeBytes(LPCWSTR name, BYTE** buffer, DWORD* size);
    virtual BOOL ExchangeClassByName(LPCWSTR name, CRuntimeClass** pClass, CRuntimeClass* defaultClass);
    // Loading creates the object, only of a class derived from expectedBase.
    virtual BOOL ExchangeTypedObject(CObject** object, CRuntimeClass* expectedBase);
    virtual CArchive* OpenArchive(LPCWSTR name);
    virtual void CloseArchive(LPCWSTR name, CArchive* archive);
    // A new exchange for the named section (one reference for the caller).
    virtual CQTKPropExchange* OpenSection(LPCWSTR name) = 0;
    virtual void SetFlagA() { m_bFlagA = TRUE; }
    virtual void WriteItemCount(DWORD count);
    virtual DWORD ReadItemCount();
    virtual void WriteBytes(LPCWSTR name, const BYTE* data, DWORD size);
    virtual DWORD ReadBytes(LPCWSTR name, BYTE* buffer, DWORD size);
    virtual BOOL MayOmitEmptyValues() { return TRUE; }
    virtual BOOL IsPositional() { return FALSE; }
    virtual BOOL PrepareExchange()
    {
        m_bInitialised = TRUE;
        return TRUE;
    }
    virtual CQTKPropExchangeEnumerator* CreateEnumerator(LPCWSTR sectionName);
    virtual void ExchangeSchema();

    // The names some consumers use for the same operations.
    BOOL ExchangeProp(LPCWSTR name, UINT type, void* value, const void* defaultValue)
    {
        return ExchangeValue(name, type, value, defaultValue);
    }
    BOOL ExchangeRuntimeClass(CObject** object, CRuntimeClass* expectedBase)
    {
        return ExchangeTypedObject(object, expectedBase);
    }
    CQTKPropExchange* GetSection(LPCWSTR name) { return OpenSection(name); }
    CQTKPropExchangeEnumerator* GetEnumerator(LPCWSTR prefix) { return CreateEnumerator(prefix); }
    void WriteCount(DWORD count) { WriteItemCount(count); }
    DWORD ReadCount() { return ReadItemCount(); }
    BOOL CanOmitValues() { return MayOmitEmptyValues(); }

    BOOL IsLoading() const { return m_bLoading; }
    int GetSchema() const { return m_nSchema; }
    void SetSchema(int schema) { m_nSchema = schema; }

    void* m_pContext = nullptr;
    void* m_pSecondContext = nullptr;
    BOOL m_bLoading = FALSE;
    int m_nSchema = QTK_PX_SCHEMA_CURRENT;
    BOOL m_bSection = FALSE;
    BOOL m_bFlagA = FALSE;
    BOOL m_bInitialised = FALSE;
    BOOL m_bFlagB = TRUE;
    BOOL m_bFlagC = TRUE;
};

class CQTKPropExchangeArchive : public CQTKPropExchange
{
    DECLARE_DYNAMIC(CQTKPropExchangeArchive)
public:
    explicit CQTKPropExchangeArchive(CArchive* archive);

    BOOL ExchangeValue(LPCWSTR name, UINT type, void* value, const void* defaultValue) override;
    BOOL ExchangeBytes(LPCWSTR name, BYTE** buffer, DWORD* size) override;
    BOOL ExchangeClassByName(LPCWSTR name, CRuntimeClass** pClass, CRuntimeClass* defaultClass) override;
    BOOL ExchangeTypedObject(CObject** object, CRuntimeClass* expectedBase) override;
    CArchive* OpenArchive(LPCWSTR name) override;
    void CloseArchive(LPCWSTR name, CArchive* archive) override;
    CQTKPropExchange* OpenSection(LPCWSTR name) override;
    void WriteItemCount(DWORD count) override;
    DWORD ReadItemCount() override;
    void WriteBytes(LPCWSTR name, const BYTE* data, DWORD size) override;
    DWORD ReadBytes(LPCWSTR name, BYTE* buffer, DWORD size) override;
    BOOL MayOmitEmptyValues() override { return FALSE; }
    BOOL IsPositional() override { return TRUE; }
    void ExchangeSchema() override;

    CArchive* GetArchive() const { return m_pArchive; }
    // Bytes left to read (loading); what bounds stored counts and sizes.
    ULONGLONG GetRemaining() const { return m_pArchive ? m_pArchive->GetRemaining() : 0; }

private:
    CArchive* m_pArchive;
};

// Releases the section exchange it holds.
class CQTKPropExchangeSection
{
public:
    explicit CQTKPropExchangeSection(CQTKPropExchange* exchange) : m_pExchange(exchange) {}
    virtual ~CQTKPropExchangeSection()
    {
        if (m_pExchange)
            m_pExchange->InternalRelease();
    }
    CQTKPropExchangeSection(const CQTKPropExchangeSection&) = delete;
    CQTKPropExchangeSection& operator=(const CQTKPropExchangeSection&) = delete;
    CQTKPropExchange* operator->() const { return m_pExchange; }
    CQTKPropExchange* Get() const { return m_pExchange; }

private:
    CQTKPropExchange* m_pExchange;
};

class CQTKPropExchangeEnumerator
{
public:
    CQTKPropExchangeEnumerator(CQTKPropExchange* exchange, LPCWSTR sectionName);
    virtual ~CQTKPropExchangeEnumerator() {}
    // Exchanges the item count ("Count", or the compact count); the first position (1) when
    // there are items, else 0.
    virtual DWORD Start(DWORD& count, BOOL compact = FALSE);
    // The section of the item at position (one reference for the caller); the position moves on
    // and becomes 0 after the last item.
    virtual CQTKPropExchange* Next(DWORD& position);
    virtual DWORD GetCount() const;

private:
    CQTKPropExchange* m_pExchange;
    CString m_sectionName;
    LONG m_nCount = 0;
};

// Deletes the enumerator it holds.
class CQTKPropExchangeEnumeratorPtr
{
public:
    explicit CQTKPropExchangeEnumeratorPtr(CQTKPropExchangeEnumerator* enumerator) : m_pEnumerator(enumerator) {}
    virtual ~CQTKPropExchangeEnumeratorPtr() { delete m_pEnumerator; }
    CQTKPropExchangeEnumeratorPtr(const CQTKPropExchangeEnumeratorPtr&) = delete;
    CQTKPropExchangeEnumeratorPtr& operator=(const CQTKPropExchangeEnumeratorPtr&) = delete;
    CQTKPropExchangeEnumerator* operator->() const { return m_pEnumerator; }

private:
    CQTKPropExchangeEnumerator* m_pEnumerator;
};

BOOL ExchangeBoolProperty(CQTKPropExchange* px, LPCWSTR name, BOOL* value, BOOL defaultValue);
BOOL ExchangeIntProperty(CQTKPropExchange* px, LPCWSTR name, int* value, int defaultValue);
BOOL ExchangeIntPropertyNoDefault(CQTKPropExchange* px, LPCWSTR name, int* value);
BOOL ExchangeSizeProperty(CQTKPropExchange* px, LPCWSTR name, SIZE* value, int defaultCx, int defaultCy);
BOOL ExchangeStringProperty(CQTKPropExchange* px, LPCWSTR name, CString* value, LPCWSTR defaultText);
BOOL ExchangeDpiIntProperty(CQTKPropExchange* px, LPCWSTR name, int* value, int defaultValue);
BOOL ExchangeDpiVerticalIntProperty(CQTKPropExchange* px, LPCWSTR name, int* value, int defaultValue);
inline BOOL ExchangeDpiIntPropertyVertical(CQTKPropExchange* px, LPCWSTR name, int* value, int defaultValue)
{
    return ExchangeDpiVerticalIntProperty(px, name, value, defaultValue);
}
BOOL ExchangeDpiSizeProperty(CQTKPropExchange* px, LPCWSTR name, SIZE* value, int defaultCx, int defaultCy);
BOOL ExchangeDpiRectProperty(CQTKPropExchange* px, LPCWSTR name, RECT* value, int defaultLeft, int defaultTop,
                             int defaultRight, int defaultBottom);
BOOL ExchangeSerializedObject(CQTKPropExchange* px, LPCWSTR name, CObject* object);

// The base form of a byte buffer: each byte as "A" + low nibble, "A" + high nibble.
CString EncodeBytesAsLetters(const BYTE* data, DWORD size);
// FALSE for an odd length or a character outside "A".."P".
BOOL DecodeLettersToBytes(const CString& text, BYTE* out, DWORD outSize);
