/*
 * Loads a style INI stored as a TEXTFILE resource in a module and parses it into a hash map of
 * section/key values. It also serves typed lookups and cached bitmaps from that same module.
 * SetIni, reached from the constructor and SetHandle, empties the image cache and value map, finds
 * and parses the text, notifies listeners and reads the premultiply flag. Every typed getter goes
 * through GetIniValue, which hashes section and key without regard to case and then compares the
 * stored upper-cased texts. Images are loaded from the module on first request and kept in
 * m_images under a critical section until the next SetIni or destruction.
 */
#include "toolkit/images/resource_images.h"

#include <cwchar>
#include <cwctype>

#include "platform/winapp.h"
#include "toolkit/base/notify_connection.h"
#include "toolkit/base/singletons.h"
#include "toolkit/images/image_manager.h"

namespace
{
class Lock
{
public:
    // Enters on construction and leaves on destruction, so every return path out of the locked
    // scope releases the critical section.
    explicit Lock(CRITICAL_SECTION* cs) : m_cs(cs) { ::EnterCriticalSection(m_cs); }
    ~Lock() { ::LeaveCriticalSection(m_cs); }

private:
    CRITICAL_SECTION* m_cs;
};

// Upper-cases a copy one character at a time with towupper; a null pointer yields an empty string.
// Stored sections and keys are compared in this form.
std::wstring Upper(LPCWSTR text)
{
    std::wstring out(text ? text : L"");
    for (wchar_t& c : out)
        c = static_cast<wchar_t>(std::towupper(c));
    return out;
}

bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\v' || c == L'\f';
}

// Strips the blanks IsBlank accepts from the chosen ends; for example Trim(L"  a ", true, false)
// gives L"a ". An all-blank string comes back empty.
std::wstring Trim(const std::wstring& s, bool left, bool right)
{
    size_t b = 0, e = s.size();
    if (left)
        while (b < e && IsBlank(s[b]))
            ++b;
    if (right)
        while (e > b && IsBlank(s[e - 1]))
            --e;
    return s.substr(b, e - b);
}

// Reads "count" numbers with "%i" separated by white space and nothing after them; true only
// when every number was read and the whole value consumed.
bool ReadNumbers(const CString& value, int* numbers, int count)
{
    // The index equals the count of numbers; the trailing %n stores how many characters were read
    // so far without adding to swscanf's return value.
    static const wchar_t* formats[] = {L"", L"%i%n", L"%i %i%n", L"%i %i %i%n", L"%i %i %i %i%n"};
    int consumed = -1;
    int n = 0;
    switch (count)
    {
    case 1: n = swscanf(value.GetString(), formats[1], &numbers[0], &consumed); break;
    case 2: n = swscanf(value.GetString(), formats[2], &numbers[0], &numbers[1], &consumed); break;
    case 3: n = swscanf(value.GetString(), formats[3], &numbers[0], &numbers[1], &numbers[2], &consumed); break;
    case 4:
        n = swscanf(value.GetString(), formats[4], &numbers[0], &numbers[1], &numbers[2], &numbers[3], &consumed);
        break;
    default: return false;
    }
    // For "255 128 0" with count 3, swscanf returns 3 and consumed is 9, equal to the length, so
    // it succeeds; "255 128 0 7" leaves consumed at 9 of 11 and fails. If a number is not read,
    // consumed stays -1.
    return n == count && consumed == value.GetLength();
}

BOOL CALLBACK EnumFirstResourceNameProc(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param)
{
    std::wstring* out = reinterpret_cast<std::wstring*>(param);
    // Integer IDs are written as "#" plus the decimal number, the string form FindResourceW
    // accepts for an integer name.
    if (IS_INTRESOURCE(name))
        *out = L"#" + std::to_wstring(reinterpret_cast<ULONG_PTR>(name));
    else
        *out = name;
    // Returning FALSE stops the enumeration after the first name, so only that one is recorded.
    return FALSE;
}
} // namespace

// ---------------------------------------------------------------------------------------------

CQTKResourceImages* ResourceImagesInstance()
{
    return QTKSingletonInstance<CQTKResourceImages>();
}

CQTKResourceImages::CQTKResourceImages()
{
    // Falls back to the executable's module when no resource handle is set.
    m_hModule = AfxGetResourceHandle();
    if (!m_hModule)
        m_hModule = ::GetModuleHandleW(nullptr);
    m_pBitmapDC = new CQTKBitmapDC;
    m_pBitmapDC->Attach(::CreateCompatibleDC(nullptr));
    ::InitializeCriticalSection(&m_lock);
    // The critical section must exist before this call, because SetIni empties the image cache
    // under the lock. A null name loads the default style text.
    SetIni(nullptr);
}

CQTKResourceImages::~CQTKResourceImages()
{
    if (m_pBitmapDC)
    {
        m_pBitmapDC->SelectBitmap(nullptr);
        m_pBitmapDC->DeleteDC();
        delete m_pBitmapDC;
        m_pBitmapDC = nullptr;
    }
    if (m_pConnection)
        m_pConnection->InternalRelease();
    // Runs before DeleteCriticalSection because RemoveAllImages takes the lock.
    RemoveAllImages();
    // The module is freed only when m_bOwnsModule is set, which SetHandle takes from its argument.
    if (m_bOwnsModule && m_hModule)
        ::FreeLibrary(m_hModule);
    if (m_hCacheBitmap)
        ::DeleteObject(m_hCacheBitmap);
    ::DeleteCriticalSection(&m_lock);
    m_values.clear();
}

CQTKNotifyConnection* CQTKResourceImages::GetConnection()
{
    // Created lazily on first request; SetIni only sends notifications when a connection already
    // exists.
    if (!m_pConnection)
        m_pConnection = new CQTKNotifyConnection;
    return m_pConnection;
}

BOOL CQTKResourceImages::SetHandle(HMODULE module, LPCWSTR iniName, BOOL ownsModule)
{
    // A previously owned module is freed before being replaced, so callers must not keep using
    // that handle.
    if (m_bOwnsModule && m_hModule)
        ::FreeLibrary(m_hModule);
    m_hModule = module;
    m_bOwnsModule = ownsModule;
    // Reloading the INI also drops the cached images, which came from the old module.
    return SetIni(iniName);
}

BOOL CQTKResourceImages::SetIni(LPCWSTR name)
{
    RemoveAllImages();
    m_values.clear();
    HRSRC resource = nullptr;
    if (name)
    {
        CString ini = name;
        // Dots become underscores, so "Blue.ini" looks up the resource "Blue_ini";
        // GetImageResourceName renames images the same way.
        ini.Replace(L'.', L'_');
        m_strIniName = ini;
        resource = ::FindResourceW(m_hModule, m_strIniName, L"TEXTFILE");
    }
    else
    {
        // With no name, a fixed default name is tried first, then whichever TEXTFILE resource the
        // enumeration reports first.
        resource = ::FindResourceW(m_hModule, L"OFFICE2007BLUE_INI", L"TEXTFILE");
        if (!resource)
        {
            std::wstring first;
            ::EnumResourceNamesW(m_hModule, L"TEXTFILE", &EnumFirstResourceNameProc,
                                 reinterpret_cast<LONG_PTR>(&first));
            if (!first.empty())
                resource = ::FindResourceW(m_hModule, first.c_str(), L"TEXTFILE");
        }
    }
    BOOL result = FALSE;
    if (resource)
    {
        HGLOBAL global = ::LoadResource(m_hModule, resource);
        const char* text = global ? static_cast<const char*>(::LockResource(global)) : nullptr;
        if (text)
        {
            // SizeofResource bounds the parse, since resource text need not end with a terminator.
            ParseIniText(text, ::SizeofResource(m_hModule, resource));
            result = TRUE;
        }
    }
    // Listeners are told about the change whether or not any text was found.
    if (m_pConnection)
        m_pConnection->DispatchEvent(QTK_RESOURCEIMAGES_CHANGED, 0, 0, 0);
    // Read after parsing so it reflects the new text; with no text the map is empty and the flag
    // becomes 0.
    m_bPremultiply = GetInt(L"Global", L"PremultiplyImages", 0);
    return result;
}

DWORD CQTKResourceImages::HashIniKey(LPCWSTR section, LPCWSTR key)
{
    // A multiply-by-33 hash over the upper-cased section and then the key. Section "A" with key
    // "B" gives 65*33+66 = 2211. Overflow wraps in a DWORD, and section and key are not separated,
    // so different pairs can share a bucket.
    DWORD h = 0;
    for (LPCWSTR p = section; p && *p; ++p)
        h = h * 33 + static_cast<DWORD>(std::towupper(*p));
    for (LPCWSTR p = key; p && *p; ++p)
        h = h * 33 + static_cast<DWORD>(std::towupper(*p));
    return h;
}

void CQTKResourceImages::ParseIniText(const char* text, size_t length)
{
    std::wstring section;
    const char* cursor = text;
    const char* end = text + length;
    while (cursor < end)
    {
        // Lines end at each carriage return; a line feed right after it is skipped below.
        const char* cr = static_cast<const char*>(memchr(cursor, '\r', static_cast<size_t>(end - cursor)));
        if (!cr)
            break;  // text after the last carriage return is not read
        std::wstring line;
        const int n = static_cast<int>(cr - cursor);
        if (n > 0)
        {
            // Converts with the thread's ANSI code page, first asking for the wide length and then
            // filling the buffer.
            const int wide = ::MultiByteToWideChar(CP_THREAD_ACP, 0, cursor, n, nullptr, 0);
            line.resize(static_cast<size_t>(wide));
            ::MultiByteToWideChar(CP_THREAD_ACP, 0, cursor, n, &line[0], wide);
        }
        cursor = cr + 1;
        if (cursor < end && *cursor == '\n')
            ++cursor;
        // Only leading blanks are trimmed here, so comments and headers are recognised by their
        // first character. Cutting at a later semicolon cannot empty the line, because line[0] is
        // not one.
        line = Trim(line, true, false);
        if (line.empty() || line[0] == L';')
            continue;
        const size_t semicolon = line.find(L';');
        if (semicolon != std::wstring::npos)
            line.resize(semicolon);
        if (line[0] == L'[')
        {
            line = Trim(line, false, true);
            // The right-trimmed header loses its first and last characters, so "[Global]" gives
            // "Global". A one-character line gives an empty section, which makes the keys after it
            // be skipped.
            section = line.size() >= 2 ? line.substr(1, line.size() - 2) : std::wstring();
            continue;
        }
        const size_t eq = line.find(L'=');
        // Keys before any section, lines without '=' and lines starting with '=' are ignored.
        if (section.empty() || eq == std::wstring::npos || eq == 0)
            continue;
        const std::wstring key = Trim(line.substr(0, eq), false, true);
        const std::wstring value = Trim(line.substr(eq + 1), true, true);
        std::vector<IniValue>& bucket = m_values[HashIniKey(section.c_str(), key.c_str())];
        const std::wstring us = Upper(section.c_str()), uk = Upper(key.c_str());
        bool replaced = false;
        // A repeated section and key, in any case, overwrites the earlier value, so the last one
        // in the text wins.
        for (IniValue& v : bucket)
            if (v.section == us && v.key == uk)
            {
                v.value = value.c_str();
                replaced = true;
            }
        if (!replaced)
            bucket.push_back(IniValue{us, uk, CString(value.c_str())});
    }
}

CString CQTKResourceImages::GetIniValue(LPCWSTR section, LPCWSTR key) const
{
    // A null or empty section or key returns an empty string, which the typed getters treat as
    // missing.
    if (!section || !*section || !key || !*key || m_values.empty())
        return CString();
    auto found = m_values.find(HashIniKey(section, key));
    if (found == m_values.end())
        return CString();
    // Keys with equal hashes keep their own values: the stored key text decides.
    const std::wstring us = Upper(section), uk = Upper(key);
    for (const IniValue& v : found->second)
        if (v.section == us && v.key == uk)
            return v.value;
    return CString();
}

COLORREF CQTKResourceImages::GetColor(LPCWSTR section, LPCWSTR key, COLORREF defaultValue) const
{
    const CString value = GetIniValue(section, key);
    if (value.IsEmpty())
        return defaultValue;
    // "-1" yields all bits set, which no RGB value produces; present but malformed text yields 0
    // rather than the default.
    if (value == L"-1")
        return COLORREF(-1);
    int n[3] = {};
    if (!ReadNumbers(value, n, 3))
        return 0;
    // Each number keeps only its low byte, so 256 becomes 0.
    return RGB(static_cast<BYTE>(n[0]), static_cast<BYTE>(n[1]), static_cast<BYTE>(n[2]));
}

int CQTKResourceImages::GetInt(LPCWSTR section, LPCWSTR key, int defaultValue) const
{
    const CString value = GetIniValue(section, key);
    if (value.IsEmpty())
        return defaultValue;
    int n = 0;
    // Malformed text gives 0, not the default.
    return ReadNumbers(value, &n, 1) ? n : 0;
}

RECT CQTKResourceImages::GetRect(LPCWSTR section, LPCWSTR key, RECT defaultValue) const
{
    const CString value = GetIniValue(section, key);
    if (value.IsEmpty())
        return defaultValue;
    int n[4] = {};
    RECT zero = {0, 0, 0, 0};
    if (!ReadNumbers(value, n, 4))
        return zero;
    RECT rc = {n[0], n[1], n[2], n[3]};
    return rc;
}

SIZE CQTKResourceImages::GetSize(LPCWSTR section, LPCWSTR key, SIZE defaultValue) const
{
    const CString value = GetIniValue(section, key);
    if (value.IsEmpty())
        return defaultValue;
    int n[2] = {};
    SIZE zero = {0, 0};
    if (!ReadNumbers(value, n, 2))
        return zero;
    SIZE size = {n[0], n[1]};
    return size;
}

CString CQTKResourceImages::GetString(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue) const
{
    const CString value = GetIniValue(section, key);
    if (value.IsEmpty())
        return CString(defaultValue ? defaultValue : L"");
    return value;
}

BOOL IsStyleIniLoaded()
{
    return ResourceImagesInstance()->IsStyleIniLoaded();
}

COLORREF GetResourceImagesColor(LPCWSTR section, LPCWSTR key, COLORREF defaultValue)
{
    CQTKResourceImages* images = ResourceImagesInstance();
    // Without an INI name, the default is returned without consulting the map.
    return images->GetIniName().IsEmpty() ? defaultValue : images->GetColor(section, key, defaultValue);
}

int GetResourceImagesInt(LPCWSTR section, LPCWSTR key, int defaultValue)
{
    CQTKResourceImages* images = ResourceImagesInstance();
    return images->GetIniName().IsEmpty() ? defaultValue : images->GetInt(section, key, defaultValue);
}

RECT GetResourceImagesRect(LPCWSTR section, LPCWSTR key, RECT defaultValue)
{
    CQTKResourceImages* images = ResourceImagesInstance();
    return images->GetIniName().IsEmpty() ? defaultValue : images->GetRect(section, key, defaultValue);
}

SIZE GetResourceImagesSize(LPCWSTR section, LPCWSTR key, SIZE defaultValue)
{
    CQTKResourceImages* images = ResourceImagesInstance();
    return images->GetIniName().IsEmpty() ? defaultValue : images->GetSize(section, key, defaultValue);
}

CString GetResourceImagesString(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue)
{
    CQTKResourceImages* images = ResourceImagesInstance();
    // A null default becomes an empty string.
    return images->GetIniName().IsEmpty() ? CString(defaultValue ? defaultValue : L"")
                                          : images->GetString(section, key, defaultValue);
}

// ---------------------------------------------------------------------------------------------

CString CQTKResourceImages::GetImageResourceName(LPCWSTR name) const
{
    // The Images section can map a logical name to a resource name; without an entry the name
    // itself is used. Dots and backslashes then become underscores, so res\Button.png becomes
    // res_Button_png.
    CString resource = GetIniValue(L"Images", name);
    if (resource.IsEmpty())
        resource = name;
    resource.Replace(L'.', L'_');
    resource.Replace(L'\\', L'_');
    return resource;
}

CQTKResourceImage* CQTKResourceImages::FindOrLoadImage(LPCWSTR name)
{
    if (!name || !*name)
        return nullptr;
    Lock lock(&m_lock);
    auto found = m_images.find(name);
    // A stored null marks an earlier failed load, so loading is tried again.
    if (found != m_images.end() && found->second)
        return found->second;
    CQTKResourceImage* image = LoadImage(name);
    // Premultiplication runs once per image, at first load, only when Global PremultiplyImages is
    // set and the image has alpha pixels not yet premultiplied.
    if (image && m_bPremultiply && image->m_bAlpha && image->m_pBits && !image->m_bPremultiplied)
    {
        PreMultiplyAlphaPixels(image->m_pBits, image->m_nWidth, image->m_nHeight, nullptr);
        image->m_bPremultiplied = TRUE;
    }
    // Stored even when null; each non-null entry is released once in RemoveAllImages.
    m_images[name] = image;
    return image;
}

void CQTKResourceImages::RemoveAllImages()
{
    Lock lock(&m_lock);
    for (auto& item : m_images)
        if (item.second)
            item.second->InternalRelease();
    m_images.clear();
}

CQTKResourceImage* CQTKResourceImages::LoadImage(LPCWSTR name)
{
    const CString resource = GetImageResourceName(name);
    if (!m_hModule)
        return nullptr;
    BOOL alpha = FALSE;
    HBITMAP bitmap = CQTKImageManager::LoadBitmapFromResource(m_hModule, resource, &alpha);
    if (!bitmap)
        return nullptr;
    CQTKResourceImage* image = new CQTKResourceImage(this);
    image->m_bAlpha = alpha;
    BITMAP bm = {};
    ::GetObjectW(bitmap, sizeof(bm), &bm);
    // Width and height are read from the bitmap header before the handle is given to SetBitmap and
    // then deleted here.
    image->m_nWidth = bm.bmWidth;
    image->m_nHeight = bm.bmHeight;
    image->SetBitmap(bitmap);
    ::DeleteObject(bitmap);
    return image;
}
