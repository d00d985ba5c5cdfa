/*
 * Opens a style's text file and hands out its lines, and finds and loads the style's images. The
 * source is either a loose ini file in the style directory or a TEXTFILE resource in a module
 * loaded as a data file. Open picks the source, falling back to the module's THEMES_INI list when
 * no ini name is given. ReadString, FindImageSource and LoadImage then follow whichever source
 * Open set up, and Close releases both on reopen and on destruction.
 */
#include "toolkit/skin/skin_resource_file.h"

#include "toolkit/skin/skin_image.h"

#include "toolkit/skin/skin_manager.h"
#include "toolkit/skin/skin_schema.h"

// Resource names swap dots and backslashes for underscores, so "Normal.ini" becomes "Normal_ini";
// a null name gives an empty string.
CString QTKStyleResourceName(LPCWSTR name)
{
    CString resource(name ? name : L"");
    resource.Replace(L'.', L'_');
    resource.Replace(L'\\', L'_');
    return resource;
}

CQTKSkinManagerResourceFile::CQTKSkinManagerResourceFile(CQTKSkinManager* manager)
    : m_lpTextFile(nullptr), m_lpTextFileEnd(nullptr), m_hModule(nullptr), m_pManager(manager), m_pFile(nullptr)
{
    if (!m_pManager)
        m_pManager = SkinManagerInstance();
}

CQTKSkinManagerResourceFile::~CQTKSkinManagerResourceFile()
{
    Close();
}

BOOL CQTKSkinManagerResourceFile::Open(LPCWSTR stylePath, LPCWSTR iniName)
{
    // Releasing first lets a reopen drop the previous file or module before either source is
    // chosen.
    Close();
    m_strStylePath = stylePath ? stylePath : L"";
    m_strIniFileName = iniName ? iniName : L"";
    if (m_strStylePath.IsEmpty())
        return FALSE;

    CString fullName = m_strStylePath + L"\\" + m_strIniFileName;
    DWORD attributes = ::GetFileAttributesW(fullName);
    // The loose file wins only when a name is given and that path exists and is not a directory;
    // otherwise the style path itself is tried as a module.
    if (!m_strIniFileName.IsEmpty() && attributes != INVALID_FILE_ATTRIBUTES &&
        !(attributes & FILE_ATTRIBUTE_DIRECTORY))
    {
        m_pFile = new CStdioFile();
        if (!m_pFile->Open(fullName, CStdioFile::modeRead | CStdioFile::typeText))
        {
            delete m_pFile;
            m_pFile = nullptr;
            return FALSE;
        }
        return TRUE;
    }

    // Loaded as a data file, the module's resources can be read but none of its code runs.
    m_hModule = ::LoadLibraryExW(m_strStylePath, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!m_hModule)
        return FALSE;
    if (m_strIniFileName.IsEmpty())
        m_strIniFileName = GetDefaultIniName();
    CString resourceName = QTKStyleResourceName(m_strIniFileName);
    if (resourceName.IsEmpty())
        return FALSE;
    HRSRC resource = ::FindResourceW(m_hModule, resourceName, L"TEXTFILE");
    if (!resource)
        return FALSE;
    HGLOBAL data = ::LoadResource(m_hModule, resource);
    const BYTE* bytes = data ? static_cast<const BYTE*>(::LockResource(data)) : nullptr;
    if (!bytes)
        return FALSE;
    // An odd byte count cannot end in a whole character: the last byte is dropped.
    DWORD size = ::SizeofResource(m_hModule, resource) & ~1u;
    m_lpTextFile = reinterpret_cast<const wchar_t*>(bytes);
    m_lpTextFileEnd = reinterpret_cast<const wchar_t*>(bytes + size);
    // A leading byte order mark 0xFEFF is skipped so the first line starts with real text.
    if (m_lpTextFile < m_lpTextFileEnd && *m_lpTextFile == 0xFEFF)
        ++m_lpTextFile;
    return TRUE;
}

CString CQTKSkinManagerResourceFile::GetDefaultIniName()
{
    if (!m_hModule)
        return CString();
    HRSRC resource = ::FindResourceW(m_hModule, L"THEMES_INI", L"TEXTFILE");
    HGLOBAL data = resource ? ::LoadResource(m_hModule, resource) : nullptr;
    const wchar_t* text = data ? static_cast<const wchar_t*>(::LockResource(data)) : nullptr;
    if (!text)
        return CString();
    const size_t length = ::SizeofResource(m_hModule, resource) / sizeof(wchar_t);
    std::wstring list(text, length);
    // Only the first "[File." section counts: "[File.Normal]" yields "Normal_ini", which Open then
    // looks up as a TEXTFILE resource.
    size_t marker = list.find(L"[File.");
    if (marker == std::wstring::npos)
        return CString();
    // The 6 skips the six characters of "[File." to reach the section's name.
    size_t start = marker + 6;
    size_t end = list.find(L']', start);
    if (end == std::wstring::npos)
        return CString();
    return CString(list.substr(start, end - start).c_str()) + L"_ini";
}

BOOL CQTKSkinManagerResourceFile::ReadString(CString& line)
{
    if (m_pFile)
    {
        if (m_pFile->ReadString(line))
            return TRUE;
        // At end of file the stream is freed; later calls find no text pointer either and keep
        // returning FALSE.
        delete m_pFile;
        m_pFile = nullptr;
        return FALSE;
    }
    if (!m_lpTextFile)
        return FALSE;
    const wchar_t* end = m_lpTextFile;
    while (end < m_lpTextFileEnd && *end != L'\r' && *end != L'\0')
        ++end;
    // A line counts only when a carriage return ends it.
    if (end >= m_lpTextFileEnd || *end == L'\0')
        return FALSE;
    line = CString(std::wstring(m_lpTextFile, end).c_str());
    // Moving past the carriage return and then an optional line feed lets CRLF and bare CR endings
    // both work.
    m_lpTextFile = end + 1;
    if (m_lpTextFile < m_lpTextFileEnd && *m_lpTextFile == L'\n')
        ++m_lpTextFile;
    return TRUE;
}

void CQTKSkinManagerResourceFile::Close()
{
    delete m_pFile;
    m_pFile = nullptr;
    if (m_hModule)
        ::FreeLibrary(m_hModule);
    m_hModule = nullptr;
    m_lpTextFile = nullptr;
    m_lpTextFileEnd = nullptr;
}

BOOL CQTKSkinManagerResourceFile::FindImageSource(LPCWSTR fileName, CString& location, BOOL* isBitmap)
{
    if (isBitmap)
        *isBitmap = FALSE;
    if (!fileName || !*fileName)
        return FALSE;
    // A module is searched for a PNG resource first, then RT_BITMAP, under the mangled name;
    // isBitmap reports which was found.
    if (m_hModule)
    {
        location = QTKStyleResourceName(fileName);
        if (::FindResourceW(m_hModule, location, L"PNG"))
            return TRUE;
        if (::FindResourceW(m_hModule, location, MAKEINTRESOURCEW(2) /* RT_BITMAP */))
        {
            if (isBitmap)
                *isBitmap = TRUE;
            return TRUE;
        }
        return FALSE;
    }
    location = m_strStylePath + L"\\" + fileName;
    DWORD attributes = ::GetFileAttributesW(location);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

CQTKSkinImage* CQTKSkinManagerResourceFile::LoadImage(CString fileName)
{
    CString location;
    if (!FindImageSource(fileName, location, nullptr))
        return nullptr;
    CQTKSkinImage* image = new CQTKSkinImage();
    // The location found above is a resource name with a module and a full path without one, so
    // the loader must match the source Open chose.
    const BOOL loaded = m_hModule ? image->LoadFromModule(m_hModule, location) : image->LoadFromFile(location);
    if (!loaded)
    {
        delete image;
        return nullptr;
    }
    return image;
}

CQTKSkinManagerSchema* CQTKSkinManagerResourceFile::CreateSchema()
{
    return new CQTKSkinManagerSchema(this);
}
