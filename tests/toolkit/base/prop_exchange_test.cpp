/*
 * Tests the property exchange in two forms. The archive form writes values by position through a
 * class-library CArchive over a memory file. NamedStore keeps each value as text under a path key
 * in a shared map. ExchangeEverything is one routine that both saves and loads; ExpectSame
 * compares the results, and SaveArchive and LoadArchive wrap creating the exchange, releasing it
 * and catching exceptions. Other tests feed damaged or hand-made bytes and check the failures
 * reported, the schema defaults, what sections inherit, the DPI helpers and the archive's object
 * map. The test classes count how often they are built, so a test can tell whether loading created
 * an object.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/ole_exception.h"
#include "tests/common/named_store.h"
#include "toolkit/base/application.h"
#include "toolkit/base/prop_exchange.h"
#include "toolkit/base/registrations.h"

// Archivable test classes, linked at load like the toolkit's own.
class PxWidget : public CQTKCmdTarget
{
    DECLARE_DYNCREATE(PxWidget)
public:
    // Counts every construction, including those made by loading.
    PxWidget() { ++s_created; }
    // Writes the value, then the label, and reads them back in the same order; the two orders must
    // match.
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << m_value << m_label;
        else
            ar >> m_value >> m_label;
    }
    LONG m_value = 0;
    CString m_label;
    static int s_created;
};
int PxWidget::s_created = 0;
// Registers PxWidget so loading can create it by name; a later test expects GetSchema to give the
// low 16 bits of QTK_SERIAL_SCHEMA.
QTK_IMPLEMENT_SERIAL(PxWidget, CQTKCmdTarget, QTK_SERIAL_SCHEMA)

class PxFancyWidget : public PxWidget
{
    DECLARE_DYNCREATE(PxFancyWidget)
};
// Registered on its own, so loading brings back the derived type, as the round-trip test checks
// with IsKindOf.
QTK_IMPLEMENT_SERIAL(PxFancyWidget, PxWidget, QTK_SERIAL_SCHEMA)

// Registered and creatable, but no widget.
class PxIntruder : public CQTKCmdTarget
{
    DECLARE_DYNCREATE(PxIntruder)
public:
    // The hostile-data test compares this count before and after a load to show no instance was
    // made.
    PxIntruder() { ++s_created; }
    static int s_created;
};
int PxIntruder::s_created = 0;
QTK_IMPLEMENT_SERIAL(PxIntruder, CQTKCmdTarget, QTK_SERIAL_SCHEMA)

// A serialised object whose loading fails the way damaged data does.
class PxBroken : public CObject
{
public:
    // Storing writes one LONG; loading always throws badSchema, so a test can reach the failure
    // path of ExchangeSerializedObject.
    void Serialize(CArchive& ar) override
    {
        if (ar.IsLoading())
            AfxThrowArchiveException(CArchiveException::badSchema);
        ar << static_cast<LONG>(1);
    }
};

namespace
{
// One field of each kind the exchange handles. The VARIANTs need VariantInit before use and
// ClearEverything afterwards.
struct Everything
{
    short s = 0;
    LONG l = 0;
    float f = 0;
    double d = 0;
    CY cy = {};
    DATE date = 0;
    BOOL b = FALSE;
    BYTE by = 0;
    CString text;
    RECT rc = {};
    SIZE sz = {};
    std::vector<BYTE> bytes;
    VARIANT vars[4];
};

// Negative, very large and non-ASCII values test sign, width and text encoding. The four VARIANTs
// cover integer, string, double and boolean.
void FillEverything(Everything& e)
{
    e.s = -1234;
    e.l = -2000000000;
    e.f = 1.5f;
    e.d = -3.25e100;
    e.cy.int64 = 1234567890123LL;
    e.date = 45000.75;
    e.b = TRUE;
    e.by = 0xAB;
    e.text = L"Grüße \u03a9 with a long enough text to need more than one length byte? "
             L"................................................................................"
             L"................................................................................"
             L"................................................................................";
    e.rc = {-1, 2, 300, 40000};
    e.sz = {640, -480};
    e.bytes = {0x00, 0x12, 0xAB, 0xFF, 0x7F};
    for (VARIANT& v : e.vars)
        ::VariantInit(&v);
    e.vars[0].vt = VT_I4;
    e.vars[0].lVal = 77;
    e.vars[1].vt = VT_BSTR;
    // This BSTR is freed by VariantClear in ClearEverything.
    e.vars[1].bstrVal = ::SysAllocString(L"variant text");
    e.vars[2].vt = VT_R8;
    e.vars[2].dblVal = 0.125;
    e.vars[3].vt = VT_BOOL;
    e.vars[3].boolVal = VARIANT_TRUE;
}

void ClearEverything(Everything& e)
{
    for (VARIANT& v : e.vars)
        ::VariantClear(&v);
}

// One exchange routine for both directions, as the toolkit's persistent classes write them.
void ExchangeEverything(CQTKPropExchange* px, Everything& e, PxWidget*& widget, std::vector<LONG>& items,
                        std::vector<LONG>& compactItems)
{
    // Must come first: in the archive form the schema marker and number lead the data, as the
    // round-trip test checks.
    px->ExchangeSchema();
    // The archive form is positional, so loading must run these calls in exactly the order used to
    // save.
    EXPECT_TRUE(px->ExchangeValue(L"Short", QTK_PX_SHORT, &e.s, nullptr));
    EXPECT_TRUE(px->ExchangeValue(L"Long", QTK_PX_LONG, &e.l, nullptr));
    EXPECT_TRUE(px->ExchangeValue(L"Float", QTK_PX_FLOAT, &e.f, nullptr));
    EXPECT_TRUE(px->ExchangeValue(L"Double", QTK_PX_DOUBLE, &e.d, nullptr));
    EXPECT_TRUE(px->ExchangeValue(L"Money", QTK_PX_CURRENCY, &e.cy, nullptr));
    EXPECT_TRUE(px->ExchangeValue(L"When", QTK_PX_DATETIME, &e.date, nullptr));
    EXPECT_TRUE(ExchangeBoolProperty(px, L"Flag", &e.b, FALSE));
    EXPECT_TRUE(px->ExchangeValue(L"Byte", QTK_PX_BYTE, &e.by, nullptr));
    EXPECT_TRUE(ExchangeStringProperty(px, L"Text", &e.text, L""));
    EXPECT_TRUE(px->ExchangeValue(L"Rect", QTK_PX_RECT, &e.rc, nullptr));
    EXPECT_TRUE(ExchangeSizeProperty(px, L"Size", &e.sz, 0, 0));
    for (VARIANT& v : e.vars)
        EXPECT_TRUE(px->ExchangeValue(L"Var", QTK_PX_VARIANT, &v, nullptr));
    // An empty vector passes a null pointer. On load the exchange supplies the buffer, which is
    // copied and then freed with std::free.
    BYTE* bytes = e.bytes.empty() ? nullptr : e.bytes.data();
    DWORD size = static_cast<DWORD>(e.bytes.size());
    EXPECT_TRUE(px->ExchangeBytes(L"Blob", &bytes, &size));
    if (px->IsLoading()) {
        e.bytes.assign(bytes, bytes + size);
        std::free(bytes);
    }
    // When saving, this is the widget; when loading, it starts null and the exchange creates the
    // stored class.
    CObject* object = widget;
    EXPECT_TRUE(px->ExchangeTypedObject(&object, RUNTIME_CLASS(PxWidget)));
    widget = static_cast<PxWidget*>(object);
    // Stops the rest of this helper when loading made no widget, as can happen with damaged data.
    ASSERT_NE(nullptr, widget);
    EXPECT_TRUE(ExchangeIntProperty(px, L"WidgetValue", reinterpret_cast<int*>(&widget->m_value), 0));

    // Start takes the count. When saving, it is the vector's size; when loading, it is replaced by
    // the stored count. The returned position stays nonzero while items remain, and Next moves it
    // on.
    CQTKPropExchangeEnumeratorPtr enumerator(px->CreateEnumerator(L"Item"));
    DWORD count = static_cast<DWORD>(items.size());
    DWORD position = enumerator->Start(count);
    // Resized after Start, so on load the vector already holds the stored count before items are
    // read into it.
    items.resize(count);
    for (size_t i = 0; position; ++i) {
        CQTKPropExchangeSection section(enumerator->Next(position));
        // Guards against Next giving more items than Start reported.
        ASSERT_LT(i, items.size());
        EXPECT_TRUE(ExchangeIntProperty(section.Get(), L"Value", reinterpret_cast<int*>(&items[i]), 0));
    }
    CQTKPropExchangeEnumeratorPtr compact(px->CreateEnumerator(L"Row"));
    DWORD compactCount = static_cast<DWORD>(compactItems.size());
    position = compact->Start(compactCount, TRUE);
    compactItems.resize(compactCount);
    for (size_t i = 0; position; ++i) {
        CQTKPropExchangeSection section(compact->Next(position));
        EXPECT_TRUE(ExchangeIntProperty(section.Get(), L"Value", reinterpret_cast<int*>(&compactItems[i]), 0));
    }
}

// VARIANTs are compared with VarCmp, so the string variants match by content, not by pointer.
void ExpectSame(const Everything& a, const Everything& b)
{
    EXPECT_EQ(a.s, b.s);
    EXPECT_EQ(a.l, b.l);
    EXPECT_EQ(a.f, b.f);
    EXPECT_EQ(a.d, b.d);
    EXPECT_EQ(a.cy.int64, b.cy.int64);
    EXPECT_EQ(a.date, b.date);
    EXPECT_EQ(a.b, b.b);
    EXPECT_EQ(a.by, b.by);
    EXPECT_EQ(std::wstring(a.text.GetString()), std::wstring(b.text.GetString()));
    EXPECT_TRUE(::EqualRect(&a.rc, &b.rc));
    EXPECT_EQ(a.sz.cx, b.sz.cx);
    EXPECT_EQ(a.sz.cy, b.sz.cy);
    EXPECT_EQ(a.bytes, b.bytes);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(VARCMP_EQ, ::VarCmp(const_cast<VARIANT*>(&a.vars[i]), const_cast<VARIANT*>(&b.vars[i]), 0, 0)) << i;
}

// Saves through the archive form; returns the bytes.
std::vector<BYTE> SaveArchive(const std::function<void(CQTKPropExchange*)>& routine)
{
    CMemFile file(1024);
    {
        // The inner scope closes the archive before the memory file's buffer is read; Close writes
        // the archive's pending bytes into the file.
        CArchive ar(&file, CArchive::store);
        // The exchange is reference counted: it is created with new and ended with
        // InternalRelease.
        CQTKPropExchangeArchive* px = new CQTKPropExchangeArchive(&ar);
        routine(px);
        px->InternalRelease();
        ar.Close();
    }
    const BYTE* data = file.GetBuffer();
    return std::vector<BYTE>(data, data + file.GetLength());
}

// Loads through the archive form; returns the class-library exception's cause, or -1 when none.
int LoadArchive(std::vector<BYTE> bytes, const std::function<void(CQTKPropExchange*)>& routine)
{
    // The bytes are taken by value, so the buffer stays valid for the whole load.
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    CQTKPropExchangeArchive* px = new CQTKPropExchangeArchive(&ar);
    // -1 means the routine ran without an exception; 1000 marks a class-library exception that is
    // not an archive exception.
    int cause = -1;
    try {
        routine(px);
    } catch (CArchiveException* e) {
        cause = e->m_cause;
        // Class-library exceptions are heap objects freed with Delete, not delete.
        e->Delete();
    } catch (CException* e) {
        cause = 1000;
        e->Delete();
    }
    // Runs whether or not the routine threw.
    px->InternalRelease();
    return cause;
}
}  // namespace

TEST(PropExchange, ArchiveFormRoundTripsEveryType)
{
    StartApplicationServices(0);
    Everything out, in;
    FillEverything(out);
    // Held as a base pointer to a derived object, so loading must restore the derived class.
    PxWidget* saved = new PxFancyWidget();
    saved->m_value = 99;
    std::vector<LONG> items = {5, 6, 7}, rows = {1, 2};
    std::vector<BYTE> bytes = SaveArchive([&](CQTKPropExchange* px) {
        EXPECT_FALSE(px->IsLoading());
        // The archive form is positional and never omits empty values; NamedStore is the reverse,
        // as the next test shows.
        EXPECT_TRUE(px->IsPositional());
        EXPECT_FALSE(px->MayOmitEmptyValues());
        ExchangeEverything(px, out, saved, items, rows);
    });
    // The schema marker and number lead the saved form.
    ASSERT_GE(bytes.size(), 8u);
    // The first four bytes are the marker and the next four the schema number, 45 here.
    EXPECT_EQ(QTK_PX_SCHEMA_MARKER, *reinterpret_cast<const DWORD*>(bytes.data()));
    EXPECT_EQ(45, *reinterpret_cast<const LONG*>(bytes.data() + 4));

    PxWidget* loaded = nullptr;
    std::vector<LONG> loadedItems, loadedRows;
    int cause = LoadArchive(bytes, [&](CQTKPropExchange* px) {
        EXPECT_TRUE(px->IsLoading());
        ExchangeEverything(px, in, loaded, loadedItems, loadedRows);
        // GetSchema reports the stored 45 after ExchangeSchema has read it.
        EXPECT_EQ(45, px->GetSchema());
    });
    EXPECT_EQ(-1, cause);
    ExpectSame(out, in);
    ASSERT_NE(nullptr, loaded);
    EXPECT_TRUE(loaded->IsKindOf(RUNTIME_CLASS(PxFancyWidget)));
    EXPECT_EQ(99, loaded->m_value);
    EXPECT_EQ(items, loadedItems);
    EXPECT_EQ(rows, loadedRows);
    loaded->InternalRelease();
    saved->InternalRelease();
    ClearEverything(out);
    ClearEverything(in);
}

TEST(PropExchange, NamedFormRoundTripsWithItsOwnEncodings)
{
    StartApplicationServices(0);
    auto values = std::make_shared<std::map<std::wstring, std::wstring>>();
    std::vector<BYTE> blob = {0x12, 0xAB};
    PxWidget* widget = new PxWidget();
    widget->m_value = 3;
    widget->m_label = L"serialised";
    {
        // FALSE makes a saving store; the second store below passes TRUE to load from the same
        // map.
        NamedStore* px = new NamedStore(values, L"Root", FALSE);
        EXPECT_TRUE(px->MayOmitEmptyValues());
        EXPECT_FALSE(px->IsPositional());
        px->ExchangeSchema();
        BYTE* data = blob.data();
        DWORD size = 2;
        EXPECT_TRUE(px->ExchangeBytes(L"Blob", &data, &size));
        CObject* object = widget;
        EXPECT_TRUE(px->ExchangeTypedObject(&object, RUNTIME_CLASS(PxWidget)));
        // Stores the widget's own Serialize output under "State".
        EXPECT_TRUE(ExchangeSerializedObject(px, L"State", widget));
        CQTKPropExchangeEnumeratorPtr e(px->CreateEnumerator(L"Item"));
        // Saves the values 10, 11 and 12 in the sections Item0 to Item2; the count goes under
        // "Count".
        DWORD count = 3;
        DWORD position = e->Start(count);
        int n = 0;
        while (position) {
            CQTKPropExchangeSection section(e->Next(position));
            int v = 10 + n++;
            ExchangeIntProperty(section.Get(), L"V", &v, 0);
        }
        px->InternalRelease();
    }
    // The byte encoding: a letter per nibble, low nibble first.
    EXPECT_EQ(L"CBLK", (*values)[L"Root\\Blob"]);
    EXPECT_EQ(L"PxWidget", (*values)[L"Root\\Class"]);
    // The schema is stored as decimal text.
    EXPECT_EQ(L"45", (*values)[L"Root\\Schema"]);
    EXPECT_EQ(L"3", (*values)[L"Root\\Count"]);
    EXPECT_EQ(L"12", (*values)[L"Root\\Item2\\V"]);

    {
        NamedStore* px = new NamedStore(values, L"Root", TRUE);
        px->ExchangeSchema();
        EXPECT_EQ(45, px->GetSchema());
        BYTE* data = nullptr;
        DWORD size = 0;
        ASSERT_TRUE(px->ExchangeBytes(L"Blob", &data, &size));
        EXPECT_EQ(blob, std::vector<BYTE>(data, data + size));
        std::free(data);
        BYTE small[1];
        BYTE* smallPtr = small;
        DWORD smallSize = 1;
        // A caller's buffer smaller than the stored size makes the call fail.
        EXPECT_FALSE(px->ExchangeBytes(L"Blob", &smallPtr, &smallSize));   // too small: nothing copied
        CObject* object = nullptr;
        ASSERT_TRUE(px->ExchangeTypedObject(&object, RUNTIME_CLASS(PxWidget)));
        PxWidget* loaded = static_cast<PxWidget*>(object);
        EXPECT_TRUE(ExchangeSerializedObject(px, L"State", loaded));
        EXPECT_EQ(3, loaded->m_value);
        EXPECT_EQ(std::wstring(L"serialised"), std::wstring(loaded->m_label.GetString()));
        loaded->InternalRelease();
        CQTKPropExchangeEnumeratorPtr e(px->CreateEnumerator(L"Item"));
        DWORD count = 0;
        DWORD position = e->Start(count);
        // When loading, Start replaces count with the stored 3.
        EXPECT_EQ(3u, count);
        std::vector<std::wstring> names;
        std::vector<int> seen;
        while (position) {
            CQTKPropExchangeSection section(e->Next(position));
            // Each section's key prefix is the parent prefix, then the item name and its index.
            names.push_back(static_cast<NamedStore*>(section.Get())->m_prefix);
            int v = 0;
            ExchangeIntProperty(section.Get(), L"V", &v, 0);
            seen.push_back(v);
        }
        EXPECT_EQ((std::vector<std::wstring>{L"Root\\Item0", L"Root\\Item1", L"Root\\Item2"}), names);
        EXPECT_EQ((std::vector<int>{10, 11, 12}), seen);
        EXPECT_EQ(0u, position);
        // ReadItemCount reads the same stored count.
        EXPECT_EQ(3u, px->ReadItemCount());
        px->InternalRelease();
    }
    // A state saved without the schema number loads as schema 32; missing bytes are empty.
    {
        auto none = std::make_shared<std::map<std::wstring, std::wstring>>();
        NamedStore* px = new NamedStore(none, L"Old", TRUE);
        px->ExchangeSchema();
        // With no stored schema, loading reports 32; a missing blob still succeeds, with size 0.
        EXPECT_EQ(32, px->GetSchema());
        BYTE* data = nullptr;
        DWORD size = 5;
        EXPECT_TRUE(px->ExchangeBytes(L"Blob", &data, &size));
        EXPECT_EQ(0u, size);
        // Fails when no state is stored.
        EXPECT_FALSE(ExchangeSerializedObject(px, L"State", widget));   // nothing stored
        px->InternalRelease();
    }
    widget->InternalRelease();
}

TEST(PropExchange, SchemaMarkerAbsentGivesSeventeenAndConsumesNothing)
{
    // ExchangeSchema is not called, so no marker leads these bytes.
    std::vector<BYTE> bytes = SaveArchive([](CQTKPropExchange* px) {
        LONG v = 0x01020304;
        px->ExchangeValue(L"V", QTK_PX_LONG, &v, nullptr);
    });
    LoadArchive(bytes, [](CQTKPropExchange* px) {
        px->ExchangeSchema();
        // Without a marker the schema is 17, and the four bytes are left for the value, as reading
        // back 0x01020304 shows.
        EXPECT_EQ(17, px->GetSchema());
        LONG v = 0;
        EXPECT_TRUE(px->ExchangeValue(L"V", QTK_PX_LONG, &v, nullptr));
        EXPECT_EQ(0x01020304, v);
    });
    // Fewer than four bytes: no marker either.
    LoadArchive(std::vector<BYTE>{1, 2}, [](CQTKPropExchange* px) {
        px->ExchangeSchema();
        // Two bytes are too short for a marker: the schema is still 17, and no exception is
        // raised.
        EXPECT_EQ(17, px->GetSchema());
    });
}

TEST(PropExchange, HostileStoredDataFailsCleanly)
{
    // A stored class that is registered but not of the expected kind is never created.
    PxIntruder* intruder = new PxIntruder();
    std::vector<BYTE> wrongClass = SaveArchive([&](CQTKPropExchange* px) {
        CObject* object = intruder;
        // Saving does not check the object's kind against the expected class.
        EXPECT_TRUE(px->ExchangeTypedObject(&object, RUNTIME_CLASS(PxWidget)));
    });
    intruder->InternalRelease();
    int createdBefore = PxIntruder::s_created;
    LoadArchive(wrongClass, [&](CQTKPropExchange* px) {
        // Starts non-null to show that a refused load sets it to null.
        CObject* object = reinterpret_cast<CObject*>(1);
        EXPECT_FALSE(px->ExchangeTypedObject(&object, RUNTIME_CLASS(PxWidget)));
        EXPECT_EQ(nullptr, object);
    });
    // An unchanged count shows that no PxIntruder was created.
    EXPECT_EQ(createdBefore, PxIntruder::s_created);

    // The same through the named form.
    auto values = std::make_shared<std::map<std::wstring, std::wstring>>();
    (*values)[L"R\\Class"] = L"PxIntruder";
    // A loading store whose Class key names the registered class of the wrong kind.
    NamedStore* named = new NamedStore(values, L"R", TRUE);
    CObject* object = nullptr;
    EXPECT_FALSE(named->ExchangeTypedObject(&object, RUNTIME_CLASS(PxWidget)));
    EXPECT_EQ(createdBefore, PxIntruder::s_created);
    (*values)[L"R\\Class"] = L"NoSuchClassAnywhere";
    EXPECT_FALSE(named->ExchangeTypedObject(&object, RUNTIME_CLASS(PxWidget)));
    (*values)[L"R\\Blob"] = L"ABC";   // odd length
    BYTE* data = nullptr;
    DWORD size = 0;
    EXPECT_FALSE(named->ExchangeBytes(L"Blob", &data, &size));
    (*values)[L"R\\Blob"] = L"AZ";    // not a letter this encoding writes
    EXPECT_FALSE(named->ExchangeBytes(L"Blob", &data, &size));
    // data stays null after both refusals.
    EXPECT_EQ(nullptr, data);
    named->InternalRelease();

    // An unknown class name in the archive form raises the archive's bad-class exception.
    std::vector<BYTE> unknownClass = {0xFF, 0xFF, 0x2D, 0x00, 0x05, 0x00, 'N', 'o', 'p', 'e', 'X'};
    // The unknown name reaches LoadArchive as the archive's badClass cause.
    EXPECT_EQ(CArchiveException::badClass, LoadArchive(unknownClass, [](CQTKPropExchange* px) {
                  CObject* o = nullptr;
                  px->ExchangeTypedObject(&o, RUNTIME_CLASS(PxWidget));
              }));

    // Huge stored sizes and counts are refused before anything is allocated.
    std::vector<BYTE> hugeBytes = {0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0x7F, 1, 2, 3};
    LoadArchive(hugeBytes, [](CQTKPropExchange* px) {
        BYTE* data = nullptr;
        DWORD size = 0;
        // Refused without throwing, and nothing is allocated; ReadItemCount on the same bytes
        // throws badIndex instead.
        EXPECT_FALSE(px->ExchangeBytes(L"Blob", &data, &size));
        EXPECT_EQ(nullptr, data);
    });
    EXPECT_EQ(CArchiveException::badIndex, LoadArchive(hugeBytes, [](CQTKPropExchange* px) { px->ReadItemCount(); }));
    std::vector<BYTE> hugeLong = {0xF0, 0xFF, 0xFF, 0x7F, 1};
    LoadArchive(hugeLong, [](CQTKPropExchange* px) {
        CQTKPropExchangeEnumeratorPtr e(px->CreateEnumerator(L"Item"));
        DWORD count = 0;
        // The enumerator reports no items and a count of 0 rather than throwing.
        EXPECT_EQ(0u, e->Start(count));
        EXPECT_EQ(0u, count);
    });
    std::vector<BYTE> hugeString = {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0x0F, 'a', 0};
    // The data ends before the stored length is met, so the archive raises endOfFile.
    EXPECT_EQ(CArchiveException::endOfFile, LoadArchive(hugeString, [](CQTKPropExchange* px) {
                  CString s;
                  px->ExchangeValue(L"S", QTK_PX_STRING, &s, nullptr);
              }));

    // An unknown type code is a failure in both directions, and nothing is written for it.
    std::vector<BYTE> none = SaveArchive([](CQTKPropExchange* px) {
        LONG v = 5;
        EXPECT_FALSE(px->ExchangeValue(L"V", 99, &v, nullptr));
        EXPECT_FALSE(px->ExchangeValue(L"V", 0x10000 + 99, &v, nullptr));
    });
    // Unknown codes write nothing, so the saved archive is empty.
    EXPECT_TRUE(none.empty());
    LoadArchive(std::vector<BYTE>{1, 2, 3, 4}, [](CQTKPropExchange* px) {
        LONG v = 5;
        EXPECT_FALSE(px->ExchangeValue(L"V", 99, &v, nullptr));
        // A failed load leaves the caller's value unchanged.
        EXPECT_EQ(5, v);
        // Codes compare as 16-bit values: 0x10003 is code 3.
        EXPECT_TRUE(px->ExchangeValue(L"V", 0x10003, &v, nullptr));
        // Bytes 1, 2, 3, 4 read in little-endian order give 0x04030201.
        EXPECT_EQ(0x04030201, v);
    });

    // Truncated data and misdirected use raise the archive's exceptions.
    EXPECT_EQ(CArchiveException::endOfFile, LoadArchive(std::vector<BYTE>{1, 2}, [](CQTKPropExchange* px) {
                  LONG v;
                  // Two bytes cannot hold a LONG.
                  px->ExchangeValue(L"V", QTK_PX_LONG, &v, nullptr);
              }));
    EXPECT_EQ(CArchiveException::readOnly, LoadArchive(std::vector<BYTE>{1, 2, 3, 4}, [](CQTKPropExchange* px) {
                  // Writing through an archive opened for loading.
                  static_cast<CQTKPropExchangeArchive*>(px)->GetArchive()->WriteCount(1);
              }));
    // A serialised object that fails while loading makes the exchange answer FALSE.
    PxBroken broken;
    std::vector<BYTE> brokenBytes = SaveArchive([&](CQTKPropExchange* px) { ExchangeSerializedObject(px, L"B", &broken); });
    // The exception thrown inside Serialize is caught by the exchange, which returns FALSE.
    LoadArchive(brokenBytes, [&](CQTKPropExchange* px) { EXPECT_FALSE(ExchangeSerializedObject(px, L"B", &broken)); });
}

TEST(PropExchange, RandomCorruptionNeverCrashes)
{
    StartApplicationServices(0);
    Everything out;
    FillEverything(out);
    PxWidget* saved = new PxWidget();
    std::vector<LONG> items = {1, 2, 3}, rows = {4};
    std::vector<BYTE> good = SaveArchive([&](CQTKPropExchange* px) { ExchangeEverything(px, out, saved, items, rows); });
    saved->InternalRelease();
    ClearEverything(out);
    // A fixed seed makes the same damage happen on every run.
    std::mt19937 random(12345);
    int failures = 0;
    for (int round = 0; round < 150; ++round) {
        std::vector<BYTE> damaged = good;
        // Each round overwrites one to four random bytes; every fifth round also cuts the data to
        // a random shorter length, which may be zero.
        int flips = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < flips; ++i)
            damaged[random() % damaged.size()] = static_cast<BYTE>(random());
        if (round % 5 == 0)
            damaged.resize(random() % damaged.size());
        Everything in;
        for (VARIANT& v : in.vars)
            ::VariantInit(&v);
        PxWidget* loaded = nullptr;
        std::vector<LONG> a, b;
        ::testing::TestPartResultArray ignored;
        int cause;
        {
            // Value mismatches are expected here; only crashes and leaks of control matter.
            ::testing::ScopedFakeTestPartResultReporter quiet(::testing::ScopedFakeTestPartResultReporter::
                                                                  INTERCEPT_ONLY_CURRENT_THREAD, &ignored);
            cause = LoadArchive(damaged, [&](CQTKPropExchange* px) { ExchangeEverything(px, in, loaded, a, b); });
        }
        // Counts rounds that ended in an exception.
        if (cause != -1)
            ++failures;
        // An object created before a failure must still be released.
        if (loaded)
            loaded->InternalRelease();
        ClearEverything(in);
    }
    // At least one round must raise an exception, which shows the damage is detected.
    EXPECT_GT(failures, 0);
}

TEST(PropExchange, DpiHelpersAndNullExchange)
{
    StartApplicationServices(0);
    BOOL flag = 7;
    EXPECT_FALSE(ExchangeBoolProperty(nullptr, L"F", &flag, TRUE));
    // A null exchange returns FALSE and leaves the value as it was.
    EXPECT_EQ(7, flag);
    int number = 3;
    EXPECT_FALSE(ExchangeIntProperty(nullptr, L"N", &number, 1));
    EXPECT_FALSE(ExchangeDpiRectProperty(nullptr, L"R", nullptr, 0, 0, 0, 0));

    // The lowest LONG value, used as an unset marker that must come back unchanged.
    const LONG unset = static_cast<LONG>(0x80000000);
    RECT unsetRect = {unset, unset, unset, unset};
    RECT rect = {1, 2, 3, 4};
    SIZE size = {5, 6};
    int h = 7, v = 8;
    std::vector<BYTE> bytes = SaveArchive([&](CQTKPropExchange* px) {
        EXPECT_TRUE(ExchangeDpiRectProperty(px, L"U", &unsetRect, 0, 0, 0, 0));
        EXPECT_TRUE(ExchangeDpiRectProperty(px, L"R", &rect, 0, 0, 0, 0));
        EXPECT_TRUE(ExchangeDpiSizeProperty(px, L"S", &size, 0, 0));
        EXPECT_TRUE(ExchangeDpiIntProperty(px, L"H", &h, 0));
        EXPECT_TRUE(ExchangeDpiVerticalIntProperty(px, L"V", &v, 0));
    });
    // Four LONGs for each of the two rects, two for the size and one for each int, giving 48
    // bytes; there is no schema marker.
    ASSERT_EQ(16u + 16u + 8u + 4u + 4u, bytes.size());
    EXPECT_EQ(unset, *reinterpret_cast<const LONG*>(bytes.data()));
    RECT u2 = {}, r2 = {};
    SIZE s2 = {};
    int h2 = 0, v2 = 0;
    LoadArchive(bytes, [&](CQTKPropExchange* px) {
        EXPECT_TRUE(ExchangeDpiRectProperty(px, L"U", &u2, 0, 0, 0, 0));
        EXPECT_TRUE(ExchangeDpiRectProperty(px, L"R", &r2, 0, 0, 0, 0));
        EXPECT_TRUE(ExchangeDpiSizeProperty(px, L"S", &s2, 0, 0));
        EXPECT_TRUE(ExchangeDpiIntProperty(px, L"H", &h2, 0));
        EXPECT_TRUE(ExchangeDpiVerticalIntProperty(px, L"V", &v2, 0));
    });
    // The process-wide scaler has no device context: stored and in-memory values are equal.
    EXPECT_TRUE(::EqualRect(&rect, &r2));
    // The unset marker is not scaled on the way through.
    EXPECT_EQ(unset, u2.left);
    EXPECT_EQ(5, s2.cx);
    EXPECT_EQ(6, s2.cy);
    EXPECT_EQ(7, h2);
    EXPECT_EQ(8, v2);
}

TEST(PropExchange, SectionsInheritAndEnumeratorCounts)
{
    CMemFile file(64);
    CArchive ar(&file, CArchive::store);
    CQTKPropExchangeArchive* px = new CQTKPropExchangeArchive(&ar);
    int owner = 0;
    px->m_pContext = &owner;
    px->m_pSecondContext = &owner;
    px->SetFlagA();
    px->m_bFlagB = FALSE;
    px->SetSchema(30);
    // The section copies the schema, the first context and flag A, and leaves the second context
    // null; flag B stays as set, and flag C is on in the section.
    CQTKPropExchangeSection section(px->OpenSection(L"S"));
    EXPECT_TRUE(section->m_bSection);
    EXPECT_EQ(30, section->GetSchema());
    EXPECT_EQ(&owner, section->m_pContext);
    EXPECT_EQ(nullptr, section->m_pSecondContext);
    EXPECT_TRUE(section->m_bFlagA);
    EXPECT_FALSE(section->m_bFlagB);
    EXPECT_TRUE(section->m_bFlagC);

    CQTKPropExchangeEnumerator detached(nullptr, nullptr);
    DWORD count = 4;
    // An enumerator with no exchange yields no positions but still records the count.
    EXPECT_EQ(0u, detached.Start(count));
    EXPECT_EQ(4u, detached.GetCount());
    DWORD negative = static_cast<DWORD>(-5);
    detached.Start(negative);
    // The value -5 as a DWORD is capped at 0x7FFFFFFF.
    EXPECT_EQ(0x7FFFFFFFu, detached.GetCount());
    px->InternalRelease();
    // Closes the store archive without writing its buffer, since nothing here is read back.
    ar.Abort();
}

TEST(PropExchange, TypedObjectsJoinTheArchiveObjectMap)
{
    PxWidget* widget = new PxWidget();
    widget->m_value = 12;
    std::vector<BYTE> bytes = SaveArchive([&](CQTKPropExchange* px) {
        CObject* object = widget;
        EXPECT_TRUE(px->ExchangeTypedObject(&object, RUNTIME_CLASS(PxWidget)));
        CArchive* ar = static_cast<CQTKPropExchangeArchive*>(px)->GetArchive();
        // The widget is already in the archive's object map, so only a reference is written.
        ar->WriteObject(widget);   // only a reference: the object is already in the map
        ar->WriteObject(nullptr);
        ar->WriteClass(RUNTIME_CLASS(PxWidget));   // a class already written: a short reference
    });
    // class record (2 + 2 + 2 + 8 bytes), then an object reference, a null and a class reference
    ASSERT_EQ(14u + 2u + 2u + 2u, bytes.size());
    int cause = LoadArchive(bytes, [&](CQTKPropExchange* px) {
        CObject* object = nullptr;
        ASSERT_TRUE(px->ExchangeTypedObject(&object, RUNTIME_CLASS(PxWidget)));
        // The schema is the low 16 bits of QTK_SERIAL_SCHEMA.
        EXPECT_EQ(QTK_SERIAL_SCHEMA & 0xFFFF, static_cast<UINT>(px->GetSchema()));
        CArchive* ar = static_cast<CQTKPropExchangeArchive*>(px)->GetArchive();
        // The reference resolves to the object loaded just before.
        EXPECT_EQ(object, ar->ReadObject(RUNTIME_CLASS(PxWidget)));
        EXPECT_EQ(nullptr, ar->ReadObject(RUNTIME_CLASS(PxWidget)));
        EXPECT_EQ(RUNTIME_CLASS(PxWidget), ar->ReadClass(RUNTIME_CLASS(CQTKCmdTarget)));
        static_cast<PxWidget*>(object)->InternalRelease();
    });
    EXPECT_EQ(-1, cause);
    // A reference to a class where an object is expected, or past the map, is refused.
    std::vector<BYTE> badReference = bytes;
    // Changes the first byte after the 14-byte class record, the start of the object reference.
    badReference[14] = 9;
    EXPECT_EQ(CArchiveException::badIndex, LoadArchive(badReference, [&](CQTKPropExchange* px) {
                  CObject* object = nullptr;
                  px->ExchangeTypedObject(&object, RUNTIME_CLASS(PxWidget));
                  // Releases the object if it was created before the exception.
                  if (object)
                      static_cast<PxWidget*>(object)->InternalRelease();
                  static_cast<CQTKPropExchangeArchive*>(px)->GetArchive()->ReadObject(RUNTIME_CLASS(PxWidget));
              }));
    widget->InternalRelease();
}
