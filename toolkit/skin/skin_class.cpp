/*
 * Keeps each style class in a private fixed-size heap so its address can be recognised later, even
 * after the class is freed. Each class opens the system's real theme for the same class name
 * through the API hook. Typed properties come from the schema through one per-class cache in
 * GetProperty, and every typed getter falls back to its default when the property is absent or of
 * another type. Locks are taken schema first, then class, then the property itself while its value
 * is read. DrawThemeText combines margins, alignment, colour and an optional shadow from those
 * getters.
 */
#include "toolkit/skin/skin_class.h"

#include <new>

#include "toolkit/base/dpi_scaler.h"
#include "toolkit/skin/skin_api_hook.h"
#include "toolkit/skin/skin_manager.h"
#include "toolkit/skin/skin_schema.h"

namespace
{
typedef HTHEME(WINAPI* OpenThemeDataFn)(HWND, LPCWSTR);
typedef HRESULT(WINAPI* CloseThemeDataFn)(HTHEME);

// Reserved once, never grown and never destroyed: a heap of fixed size keeps one address range,
// which is what tells a class address from any other. 4 MiB hold tens of thousands of classes,
// a style has a few dozen.
const SIZE_T kClassHeapBytes = 4 << 20;

// The static is created once and thread-safely. If HeapCreate fails, the handle stays null for the
// life of the process, and operator new then throws bad_alloc.
HANDLE ClassHeap()
{
    static HANDLE heap = ::HeapCreate(0, 0, kClassHeapBytes);
    return heap;
}

// A null schema or manager yields a null hook, so a class can be built and destroyed without a
// manager and simply has no native theme.
CQTKSkinManagerApiHookBase* ApiHookOf(CQTKSkinManagerSchema* schema)
{
    CQTKSkinManager* manager = schema ? schema->GetSkinManager() : nullptr;
    return manager ? manager->GetApiHook() : nullptr;
}
} // namespace

void* CQTKSkinManagerClass::operator new(size_t size)
{
    HANDLE heap = ClassHeap();
    // Every class comes from the class heap, which is what IsClassAddress checks against.
    void* pointer = heap ? ::HeapAlloc(heap, 0, size) : nullptr;
    if (!pointer)
        throw std::bad_alloc();
    return pointer;
}

void CQTKSkinManagerClass::operator delete(void* pointer)
{
    if (pointer)
        ::HeapFree(ClassHeap(), 0, pointer);
}

BOOL CQTKSkinManagerClass::IsClassAddress(const void* pointer)
{
    HANDLE heap = ClassHeap();
    MEMORY_BASIC_INFORMATION info = {};
    // The test compares the region's allocation base with the heap handle. Any address inside the
    // heap's single reserved range matches, whether the class there is live or freed.
    return pointer && heap && ::VirtualQuery(pointer, &info, sizeof(info)) == sizeof(info) &&
           info.AllocationBase == reinterpret_cast<void*>(heap);
}

CQTKSkinManagerClass::CQTKSkinManagerClass(CQTKSkinManagerSchema* schema, LPCWSTR className, int classId)
    : m_pSchema(schema), m_hNativeTheme(nullptr), m_strClassName(className), m_nClassId(classId)
{
    // Sets up 199 buckets for this class's property cache.
    m_mapCachedProperties.InitHashTable(199);
    if (CQTKSkinManagerApiHookBase* hook = ApiHookOf(schema))
    {
        // Calls the real OpenThemeData, not the hooked one, so the class holds the system's own
        // theme for its name. With no hook, or one returning null, the handle stays null.
        if (auto open = reinterpret_cast<OpenThemeDataFn>(hook->GetRealOpenThemeData()))
            m_hNativeTheme = open(nullptr, className);
    }
}

CQTKSkinManagerClass::~CQTKSkinManagerClass()
{
    if (m_hNativeTheme)
    {
        // The hook is looked up again at destruction. If there is none, or it has no real
        // CloseThemeData, the handle is dropped without being closed.
        CQTKSkinManagerApiHookBase* hook = ApiHookOf(m_pSchema);
        if (auto close = hook ? reinterpret_cast<CloseThemeDataFn>(hook->GetRealCloseThemeData()) : nullptr)
            close(m_hNativeTheme);
        m_hNativeTheme = nullptr;
    }
    m_mapCachedProperties.RemoveAll();
}

CQTKSkinManagerSchemaProperty* CQTKSkinManagerClass::GetProperty(int type, int partId, int stateId, int propertyId)
{
    // Packs the property into the low 14 bits, the part from bit 14 and the state from bit 20. For
    // example, property 5, part 2 and state 3 give 5 + 32768 + 3145728 = 3178501. Keys stay
    // distinct only while propertyId is below 16384 and partId below 64.
    const UINT key = (UINT)propertyId + ((UINT)partId << 14) + ((UINT)stateId << 20);
    // Schema before class, the order the frame-region computation takes them in too (see
    // skin_manager.h).
    ReadLockScope schemaLock(m_pSchema);
    // A write lock keeps the lookup and the insert below together for this class.
    WriteLockScope lock(this);
    CQTKSkinManagerSchemaProperty* property = nullptr;
    // The cache key has no type: a property cached for one type must not be read as another
    // (a string read of an int would take the number for a text pointer).
    if (m_mapCachedProperties.Lookup(key, property))
        return property && property->m_nType != type ? nullptr : property;
    property = m_pSchema->GetProperty(m_nClassId, partId, stateId, propertyId);
    if (!property)
    {
        // An absent property is cached as null, so later calls skip the schema.
        m_mapCachedProperties.SetAt(key, nullptr);
        return nullptr;
    }
    if (property->m_nType != type)
        return nullptr;   // asked again next time, perhaps for its own type
    m_mapCachedProperties.SetAt(key, property);
    return property;
}

CString CQTKSkinManagerClass::GetThemeString(int partId, int stateId, int propertyId, LPCWSTR defaultValue)
{
    CQTKSkinManagerSchemaProperty* property = GetProperty(QTK_STYLE_STRING, partId, stateId, propertyId);
    // Null covers both an absent property and one of another type. A null default gives an empty
    // string.
    if (!property)
        return CString(defaultValue ? defaultValue : L"");
    // The value is read under the property's own lock; the class lock was released when
    // GetProperty returned.
    ReadLockScope lock(property);
    return CString(property->lpszVal);
}

int CQTKSkinManagerClass::GetThemeInt(int partId, int stateId, int propertyId, int defaultValue)
{
    CQTKSkinManagerSchemaProperty* property = GetProperty(QTK_STYLE_INT, partId, stateId, propertyId);
    if (!property)
        return defaultValue;
    ReadLockScope lock(property);
    return property->iVal;
}

BOOL CQTKSkinManagerClass::GetThemeBool(int partId, int stateId, int propertyId, BOOL defaultValue)
{
    CQTKSkinManagerSchemaProperty* property = GetProperty(QTK_STYLE_BOOL, partId, stateId, propertyId);
    if (!property)
        return defaultValue;
    ReadLockScope lock(property);
    return property->bVal;
}

COLORREF CQTKSkinManagerClass::GetThemeColor(int partId, int stateId, int propertyId, COLORREF defaultValue)
{
    CQTKSkinManagerSchemaProperty* property = GetProperty(QTK_STYLE_COLOR, partId, stateId, propertyId);
    if (!property)
        return defaultValue;
    // The value is copied out under the property lock, and the filter runs after that lock is
    // released.
    COLORREF value;
    {
        ReadLockScope lock(property);
        value = property->clrVal;
    }
    // Only a colour found in the style is filtered; the default is returned unchanged.
    if (CQTKSkinManager* manager = m_pSchema->GetSkinManager())
        manager->ApplyColorFilter(value);
    return value;
}

RECT CQTKSkinManagerClass::GetThemeMargins(int partId, int stateId, int propertyId, int left, int top, int right,
                                           int bottom)
{
    CQTKSkinManagerSchemaProperty* property = GetProperty(QTK_STYLE_MARGINS, partId, stateId, propertyId);
    if (!property)
        return RECT{left, top, right, bottom};
    ReadLockScope lock(property);
    return property->rcVal;
}

int CQTKSkinManagerClass::GetThemeEnumValue(int partId, int stateId, int propertyId, int defaultValue)
{
    CQTKSkinManagerSchemaProperty* property = GetProperty(QTK_STYLE_ENUM, partId, stateId, propertyId);
    if (!property)
        return defaultValue;
    ReadLockScope lock(property);
    return property->iVal;
}

POINT CQTKSkinManagerClass::GetThemePosition(int partId, int stateId, int propertyId, POINT defaultValue)
{
    CQTKSkinManagerSchemaProperty* property = GetProperty(QTK_STYLE_POSITION, partId, stateId, propertyId);
    if (!property)
        return defaultValue;
    ReadLockScope lock(property);
    return property->ptVal;
}

BOOL CQTKSkinManagerClass::DrawThemeText(HDC dc, int partId, int stateId, LPCWSTR text, DWORD flags,
                                         const RECT* rect)
{
    ::SetBkMode(dc, TRANSPARENT);
    // A null rect draws into an empty rectangle at the origin.
    RECT area = rect ? *rect : RECT{};
    // Only the left and right caption margins narrow the text.
    RECT margins = GetThemeMargins(partId, stateId, QTK_PROP_CAPTIONMARGINS, 0, 0, 0, 0);
    // Margins are in style units and are scaled for DPI before they narrow the area.
    area.left += DpiScaleHorizontal(margins.left);
    area.right -= DpiScaleHorizontal(margins.right);
    // An alignment value of 1 adds horizontal centring; any other value keeps the caller's flags.
    if (GetThemeEnumValue(partId, stateId, QTK_PROP_CONTENTALIGNMENT, 0) == 1)
        flags |= DT_CENTER;
    // The default is the DC's current text colour, so without a text-colour property the text
    // keeps that colour.
    COLORREF textColor = GetThemeColor(partId, stateId, QTK_PROP_TEXTCOLOR, ::GetTextColor(dc));
    ::SetTextColor(dc, textColor);
    // Shadow type 1 draws an offset copy of the text before the text itself. An offset that scales
    // to (0, 0) draws no shadow.
    if (GetThemeEnumValue(partId, stateId, QTK_PROP_TEXTSHADOWTYPE, 0) == 1)
    {
        POINT offset = GetThemePosition(partId, stateId, QTK_PROP_TEXTSHADOWOFFSET, POINT{0, 0});
        offset.x = DpiScaleHorizontal(offset.x);
        offset.y = DpiScaleVertical(offset.y);
        if (offset.x != 0 || offset.y != 0)
        {
            RECT shadow = area;
            ::OffsetRect(&shadow, offset.x, offset.y);
            ::SetTextColor(dc, GetThemeColor(partId, stateId, QTK_PROP_TEXTSHADOWCOLOR, 0xFFFFFFFF));
            ::DrawTextW(dc, text, -1, &shadow, flags);
            ::SetTextColor(dc, textColor);
        }
    }
    ::DrawTextW(dc, text, -1, &area, flags);
    // Always TRUE; the DrawTextW results are not checked.
    return TRUE;
}
