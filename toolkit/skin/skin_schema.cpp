/*
 * Parses a style text into typed properties and answers lookups through a fallback chain.
 * ReadProperties pulls lines from the resource file and tracks the current section's key. It maps
 * each key name through the property table to a value type and id, and hands the value text to
 * QTKParseStyleProperty; a repeated key in the same section replaces the earlier entry. The schema
 * keeps the resource file referenced until its destructor releases it, and owns every property,
 * class object and the metrics object. GetClass creates class objects on first use and records
 * each one in two maps, so IsSchemaClass can recognise the pointers it handed out.
 */
#include "toolkit/skin/skin_schema.h"

#include <cwchar>
#include <cwctype>
#include <string>

#include "toolkit/skin/skin_class.h"
#include "toolkit/skin/skin_manager.h"
#include "toolkit/skin/skin_metrics.h"
#include "toolkit/skin/skin_resource_file.h"

CQTKSkinManagerSchemaProperty::CQTKSkinManagerSchemaProperty(int type, int propertyId)
    : m_nType(type), m_nPropertyId(propertyId)
{
    // Zeroing rcVal, the widest union member, clears all the others too, so lpszVal and lfVal
    // start null.
    rcVal = RECT{};
}

CQTKSkinManagerSchemaProperty::~CQTKSkinManagerSchemaProperty()
{
    // Only strings and fonts own heap memory, and the type tag picks which union member is freed,
    // so m_nType must not change once a pointer is stored.
    if (m_nType == QTK_STYLE_STRING)
        delete[] lpszVal;
    else if (m_nType == QTK_STYLE_FONT)
        delete lfVal;
}

namespace
{
// Returns a new[] copy that includes the terminator; the property destructor frees it with
// delete[].
LPWSTR CopyText(LPCWSTR text)
{
    size_t length = ::wcslen(text);
    LPWSTR copy = new wchar_t[length + 1];
    ::wmemcpy(copy, text, length + 1);
    return copy;
}

// Gives the screen's vertical dots per inch, or 96 when no screen DC is available. It writes the
// screen's text charset only when charSet is given and a DC was obtained; otherwise *charSet is
// left as it was.
int ScreenLogPixelsY(BYTE* charSet)
{
    HDC screen = ::GetDC(nullptr);
    int dpi = 96;
    if (screen)
    {
        dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
        if (charSet)
            *charSet = (BYTE)::GetTextCharset(screen);
        ::ReleaseDC(nullptr, screen);
    }
    return dpi;
}

bool IsBlank(wchar_t c)
{
    // The six ASCII white-space characters; any other character counts as text.
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\v' || c == L'\f';
}

std::wstring TrimBoth(const std::wstring& s)
{
    // An all-blank string trims to an empty one.
    size_t first = 0, last = s.size();
    while (first < last && IsBlank(s[first]))
        ++first;
    while (last > first && IsBlank(s[last - 1]))
        --last;
    return s.substr(first, last - first);
}
} // namespace

CQTKSkinManagerSchemaProperty* QTKParseStyleProperty(int type, int propertyId, LPCWSTR keyName, LPCWSTR value)
{
    // A null value parses as empty text, giving 0, FALSE, black, zero margins, an empty string or
    // a zero position.
    if (!value)
        value = L"";
    CQTKSkinManagerSchemaProperty* property = nullptr;
    switch (type)
    {
    case QTK_STYLE_STRING:
        property = new CQTKSkinManagerSchemaProperty(type, propertyId);
        property->lpszVal = CopyText(value);
        break;
    case QTK_STYLE_INT:
        property = new CQTKSkinManagerSchemaProperty(type, propertyId);
        // Decimal only: "12px" gives 12, and text without a leading number gives 0.
        property->iVal = (int)std::wcstol(value, nullptr, 10);
        break;
    case QTK_STYLE_BOOL:
        property = new CQTKSkinManagerSchemaProperty(type, propertyId);
        // Any text other than TRUE, in any letter case, gives FALSE.
        property->bVal = ::lstrcmpiW(value, L"TRUE") == 0;
        break;
    case QTK_STYLE_COLOR:
    {
        int red = 0, green = 0, blue = 0;
        // Expects three space-separated numbers; %i also takes 0x hex and leading-0 octal. Numbers
        // that are missing stay 0, so "255 128" gives red 255, green 128, blue 0.
        std::swscanf(value, L"%i %i %i", &red, &green, &blue);
        property = new CQTKSkinManagerSchemaProperty(type, propertyId);
        // Each channel keeps only its low byte, so 256 becomes 0 rather than being clamped to 255.
        property->clrVal = RGB(red & 0xFF, green & 0xFF, blue & 0xFF);
        break;
    }
    case QTK_STYLE_MARGINS:
    {
        // Written left, right, top, bottom.
        long left = 0, right = 0, top = 0, bottom = 0;
        std::swscanf(value, L"%ld,%ld,%ld,%ld", &left, &right, &top, &bottom);
        property = new CQTKSkinManagerSchemaProperty(type, propertyId);
        // The numbers are reordered into RECT order: "1,2,3,4" gives left 1, right 2, top 3,
        // bottom 4.
        property->rcVal = RECT{left, top, right, bottom};
        break;
    }
    case QTK_STYLE_FONT:
    {
        auto* font = new LOGFONTW{};
        BYTE charSet = DEFAULT_CHARSET;
        // The charset stays DEFAULT_CHARSET when no screen DC is available.
        int dpi = ScreenLogPixelsY(&charSet);
        font->lfCharSet = charSet;
        // The widths keep a long face or style word inside the fields (31 and 49 characters).
        wchar_t face[32] = {}, style[50] = {};
        long points = 0;
        // Reads the face up to the first comma, then the point size, then one style word: "Tahoma,
        // 8, Bold" gives Tahoma, 8 points, bold. A face longer than 31 characters makes the comma
        // fail to match, which leaves points 0 and style empty.
        std::swscanf(value, L"%31l[^,], %ld, %49ls", face, &points, style);
        ::lstrcpynW(font->lfFaceName, face, LF_FACESIZE);
        font->lfWeight = ::lstrcmpiW(style, L"BOLD") == 0 ? FW_BOLD : FW_NORMAL;
        // Converts points to a negative character height in pixels: 8 points at 96 dpi gives
        // -MulDiv(8, 96, 72) = -11, with 10.67 rounded to 11.
        font->lfHeight = -::MulDiv((int)points, dpi, 72);
        property = new CQTKSkinManagerSchemaProperty(type, propertyId);
        property->lfVal = font;
        break;
    }
    case QTK_STYLE_ENUM:
        property = new CQTKSkinManagerSchemaProperty(type, propertyId);
        // The value is resolved against the enumeration table together with the key name as
        // written.
        property->iVal = StyleEnumLookup(QTKSchemaTables::kEnumValues, keyName, value);
        break;
    case QTK_STYLE_POSITION:
    {
        long x = 0, y = 0;
        // %li takes decimal, hex or octal numbers; "10,20" gives (10, 20).
        std::swscanf(value, L"%li,%li", &x, &y);
        property = new CQTKSkinManagerSchemaProperty(type, propertyId);
        property->ptVal = POINT{x, y};
        break;
    }
    // Other types return null, so ReadProperties stores nothing for that key.
    default:
        break;
    }
    return property;
}

CQTKSkinManagerSchema::CQTKSkinManagerSchema(CQTKSkinManagerResourceFile* resourceFile)
    : m_bPreMultiplyImages(TRUE), m_pManager(nullptr), m_pResourceFile(resourceFile), m_pMetrics(nullptr)
{
    // With a null resource file the manager stays null, so colors come back unfiltered and
    // ReadProperties reads nothing.
    if (m_pResourceFile)
    {
        m_pResourceFile->InternalAddRef();
        m_pManager = m_pResourceFile->GetSkinManager();
    }
    // Resolved once here, because every GetProperty falls back to the Globals class.
    m_nGlobalsClassId = GetClassId(L"GLOBALS");
    m_nWindowClassId = GetClassId(L"WINDOW");
    // The table size is set before any insert; RemoveAllProperties sets the same size again after
    // it clears the map.
    m_mapProperties.InitHashTable(199);
    m_pMetrics = new CQTKSkinManagerMetrics(this);
}

CQTKSkinManagerSchema::~CQTKSkinManagerSchema()
{
    RemoveAllProperties();
    FreeFrameRegions();
    // Class objects are owned through the by-name map. The by-handle map holds the same pointers,
    // so it is only cleared.
    for (auto* pair = m_mapClassesByName.PGetFirstAssoc(); pair; pair = m_mapClassesByName.PGetNextAssoc(pair))
        delete static_cast<CQTKSkinManagerClass*>(pair->value);
    m_mapClassesByName.RemoveAll();
    m_mapClassesByHandle.RemoveAll();
    delete m_pMetrics;
    m_pMetrics = nullptr;
    if (m_pResourceFile)
        m_pResourceFile->InternalRelease();
    m_pResourceFile = nullptr;
}

void CQTKSkinManagerSchema::RemoveAllProperties()
{
    // Deletes every property before the map is emptied, then sets the table size again for the
    // next round of inserts.
    for (auto* pair = m_mapProperties.PGetFirstAssoc(); pair; pair = m_mapProperties.PGetNextAssoc(pair))
        delete pair->value;
    m_mapProperties.RemoveAll();
    m_mapProperties.InitHashTable(199);
}

HRESULT CQTKSkinManagerSchema::ReadProperties()
{
    // Each call starts from an empty map, so rereading replaces the whole style.
    RemoveAllProperties();
    // Zero means no section yet: property lines before the first header whose key is nonzero are
    // skipped.
    UINT sectionKey = 0;
    CString text;
    while (m_pResourceFile && m_pResourceFile->ReadString(text))
    {
        std::wstring line = text.GetString();
        size_t start = 0;
        while (start < line.size() && IsBlank(line[start]))
            ++start;
        line.erase(0, start);
        // A semicolon anywhere starts a comment, including one inside a value, so a value cannot
        // contain one.
        size_t semicolon = line.find(L';');
        if (semicolon == 0)
            continue;
        if (semicolon != std::wstring::npos)
            line.erase(semicolon);
        if (line.empty())
            continue;
        // Any line that starts with "[" is a header, and its last character is dropped whatever it
        // is: "[Button.Push]" gives Button.Push.
        if (line[0] == L'[')
        {
            // The name lies between the first and the last character.
            std::wstring name = line.size() >= 2 ? line.substr(1, line.size() - 2) : std::wstring();
            sectionKey = SectionKey(name.c_str());
            continue;
        }
        size_t equals = line.find(L'=');
        // Skips lines that sit outside a section, have no "=", or have nothing before it.
        if (sectionKey == 0 || equals == std::wstring::npos || equals == 0)
            continue;
        std::wstring key = line.substr(0, equals);
        while (!key.empty() && IsBlank(key.back()))
            key.pop_back();
        // Entries pack the property id in the tens and the value type in the units: an entry of
        // 123 means property 12, type 3. -1 means not found, and an id or type of 0 is skipped.
        int entry = StyleNameLookup(QTKSchemaTables::kProperties, key.c_str(), L"P_");
        if (entry == -1 || entry / 10 == 0 || entry % 10 == 0)
            continue;
        std::wstring value = TrimBoth(line.substr(equals + 1));
        const UINT propertyKey = (UINT)(entry / 10) + sectionKey;
        CQTKSkinManagerSchemaProperty* previous = nullptr;
        // The later line wins. Its value replaces the earlier one, or removes it when the later
        // value has a type that parses to null.
        if (m_mapProperties.Lookup(propertyKey, previous))
        {
            m_mapProperties.RemoveKey(propertyKey);
            delete previous;
        }
        if (CQTKSkinManagerSchemaProperty* property =
                QTKParseStyleProperty(entry % 10, entry / 10, key.c_str(), value.c_str()))
            m_mapProperties.SetAt(propertyKey, property);
    }

    // AlphaLevel 255 says the images carry straight alpha; the documentation's own value rules.
    CQTKSkinManagerSchemaProperty* alpha =
        FindKey(StylePropertyKey(QTK_CLASS_DOCUMENTATION, 0, 0, QTK_PROP_ALPHALEVEL));
    if (!alpha)
        alpha = FindKey(StylePropertyKey(m_nGlobalsClassId, 0, 0, QTK_PROP_ALPHALEVEL));
    // Any other value, a non-integer setting or no setting at all leaves images premultiplied,
    // which is the constructor's default.
    if (alpha && alpha->m_nType == QTK_STYLE_INT && alpha->iVal == 255)
        m_bPreMultiplyImages = FALSE;
    return 0;
}

CQTKSkinManagerSchemaProperty* CQTKSkinManagerSchema::FindKey(UINT key) const
{
    CQTKSkinManagerSchemaProperty* property = nullptr;
    // Exact key only; the fallback chain lives in GetProperty.
    return m_mapProperties.Lookup(key, property) ? property : nullptr;
}

CQTKSkinManagerSchemaProperty* CQTKSkinManagerSchema::GetProperty(int classId, int partId, int stateId, int propertyId)
{
    CQTKSkinManagerSchemaProperty* property = nullptr;
    // For example, class 5, part 2, state 3 tries (5,2,3), (5,2,0), (5,0,3), (5,0,0) and then
    // Globals. A state of 0 skips the tries that are specific to a state.
    if (stateId != 0 && (property = FindKey(StylePropertyKey(classId, partId, stateId, propertyId))))
        return property;
    if ((property = FindKey(StylePropertyKey(classId, partId, 0, propertyId))))
        return property;
    if (partId != 0)
    {
        if (stateId != 0 && (property = FindKey(StylePropertyKey(classId, 0, stateId, propertyId))))
            return property;
        if ((property = FindKey(StylePropertyKey(classId, 0, 0, propertyId))))
            return property;
    }
    return FindKey(StylePropertyKey(m_nGlobalsClassId, 0, 0, propertyId));
}

HRESULT CQTKSkinManagerSchema::GetIntProperty(int classId, int partId, int stateId, int propertyId, int& value)
{
    CQTKSkinManagerSchemaProperty* property = GetProperty(classId, partId, stateId, propertyId);
    if (!property)
        return E_FAIL;
    // A value stored under another type is reported as an error instead of being read back out of
    // the union.
    if (property->m_nType != QTK_STYLE_INT)
        return E_INVALIDARG;
    value = property->iVal;
    return S_OK;
}

HRESULT CQTKSkinManagerSchema::GetBoolProperty(int classId, int partId, int stateId, int propertyId, BOOL& value)
{
    CQTKSkinManagerSchemaProperty* property = GetProperty(classId, partId, stateId, propertyId);
    if (!property)
        return E_FAIL;
    if (property->m_nType != QTK_STYLE_BOOL)
        return E_INVALIDARG;
    value = property->bVal;
    return S_OK;
}

HRESULT CQTKSkinManagerSchema::GetColorProperty(int classId, int partId, int stateId, int propertyId,
                                                COLORREF& value)
{
    CQTKSkinManagerSchemaProperty* property = GetProperty(classId, partId, stateId, propertyId);
    if (!property)
        return E_FAIL;
    if (property->m_nType != QTK_STYLE_COLOR)
        return E_INVALIDARG;
    value = property->clrVal;
    // The manager's filter adjusts only the returned copy; the stored color stays as parsed.
    if (m_pManager)
        m_pManager->ApplyColorFilter(value);
    return S_OK;
}

HRESULT CQTKSkinManagerSchema::GetFontProperty(int classId, int partId, int stateId, int propertyId,
                                               LOGFONTW& value)
{
    CQTKSkinManagerSchemaProperty* property = GetProperty(classId, partId, stateId, propertyId);
    if (!property)
        return E_FAIL;
    if (property->m_nType != QTK_STYLE_FONT || !property->lfVal)
        return E_INVALIDARG;
    // The whole LOGFONTW is copied, so callers never hold the stored pointer.
    value = *property->lfVal;
    return S_OK;
}

CQTKSkinManagerClass* CQTKSkinManagerSchema::GetClass(LPCWSTR classList)
{
    if (!classList)
        return nullptr;
    std::wstring list = classList;
    size_t start = 0;
    // Using <= lets an empty last name be tried: "A;" yields "A" and then "".
    while (start <= list.size())
    {
        size_t end = list.find(L';', start);
        if (end == std::wstring::npos)
            end = list.size();
        std::wstring name = list.substr(start, end - start);
        start = end + 1;
        // Names longer than 254 characters are skipped, not shortened.
        if (name.size() > 254)
            continue;
        void* existing = nullptr;
        // A name created earlier returns its existing object, so each name has one class object.
        if (m_mapClassesByName.Lookup(name.c_str(), existing))
            return static_cast<CQTKSkinManagerClass*>(existing);
        int classId = GetClassId(name.c_str());
        // An unknown name moves on to the next name in the list.
        if (classId == 0)
            continue;
        auto* skinClass = new CQTKSkinManagerClass(this, name.c_str(), classId);
        // The write lock covers only the two map inserts.
        WriteLockScope lock(this);
        m_mapClassesByName.SetAt(name.c_str(), skinClass);
        // The key and the value are the same pointer; this map acts as a set for IsSchemaClass.
        m_mapClassesByHandle.SetAt(skinClass, skinClass);
        return skinClass;
    }
    return nullptr;
}

BOOL CQTKSkinManagerSchema::IsSchemaClass(const void* handle)
{
    void* value = nullptr;
    // Null is never a schema class. Other pointers are compared by address only and are never
    // dereferenced.
    return handle && m_mapClassesByHandle.Lookup(const_cast<void*>(handle), value);
}

void CQTKSkinManagerSchema::RefreshMetrics()
{
    FreeFrameRegions();
    if (m_pMetrics)
        m_pMetrics->RefreshMetrics();
}

