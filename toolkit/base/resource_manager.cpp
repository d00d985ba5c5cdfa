/*
 * Finds and loads strings, menus, toolbars, bitmaps, cursors, dialog templates, HTML, icons and
 * typed text by searching modules in a fixed order: the toolkit resource module if one is set,
 * then the application resource handle, then an optional caller module. A language table maps
 * language IDs to code pages and font charsets. CQTKResourceManager keeps a pointer to the current
 * row, defaulting to 1033, and that row drives GetCodePage, GetFontCharSet and right-to-left
 * message boxes. ResourceManagerInstance supplies one shared manager, which the text converters
 * also consult when no code page is given. A message box recorder, when set, answers in place of a
 * real box.
 */
#include "toolkit/base/resource_manager.h"

#include <vector>

#include "platform/gdi.h"
#include "platform/winapp.h"
#include "platform/toolbar.h"
#include "platform/window.h"
#include "toolkit/base/text_decoding.h"

namespace
{
// The columns read by this code are langId (first), codePage (second) and charSet (last); the 1033
// row has codePage 0, so GetCodePage falls back to CP_ACP for it.
const QTKResourceLanguage kLanguages[] = {
    {1049, 1251, L"windows-1251", L"Russian", L"LANG_RUSSIAN", L"SUBLANG_DEFAULT", 204},
    {1041, 932, L"shift-jis", L"Japanese", L"LANG_JAPANESE", L"SUBLANG_DEFAULT", 128},
    {1025, 1256, L"windows-1256", L"Arabic (Saudi Arabia)", L"LANG_ARABIC", L"SUBLANG_ARABIC_SAUDI_ARABIA", 178},
    {1029, 1250, L"windows-1250", L"Czech", L"LANG_CZECH", L"SUBLANG_DEFAULT", 238},
    {1030, 1252, L"windows-1252", L"Danish", L"LANG_DANISH", L"SUBLANG_DEFAULT", 0},
    {1031, 1252, L"windows-1252", L"German (Germany)", L"LANG_GERMAN", L"SUBLANG_GERMAN", 0},
    {1032, 1253, L"windows-1253", L"Greek", L"LANG_GREEK", L"SUBLANG_DEFAULT", 161},
    {1033, 0, L"windows-1252", L"English (United States)", L"LANG_ENGLISH", L"SUBLANG_ENGLISH_US", 0},
    {3082, 1252, L"windows-1252", L"Spanish (Spain - Modern Sort)", L"LANG_SPANISH", L"SUBLANG_SPANISH_MODERN", 0},
    {1061, 1257, L"windows-1257", L"Estonian", L"LANG_ESTONIAN", L"SUBLANG_DEFAULT", 186},
    {1035, 1252, L"windows-1252", L"Finnish", L"LANG_FINNISH", L"SUBLANG_DEFAULT", 0},
    {1036, 1252, L"windows-1252", L"French (France)", L"LANG_FRENCH", L"SUBLANG_FRENCH", 0},
    {1037, 1255, L"windows-1255", L"Hebrew", L"LANG_HEBREW", L"SUBLANG_DEFAULT", 177},
    {1050, 1250, L"windows-1250", L"Croatian", L"LANG_CROATIAN", L"SUBLANG_DEFAULT", 238},
    {1038, 1250, L"windows-1250", L"Hungarian", L"LANG_HUNGARIAN", L"SUBLANG_DEFAULT", 238},
    {1040, 1252, L"windows-1252", L"Italian (Italy)", L"LANG_ITALIAN", L"SUBLANG_ITALIAN", 0},
    {1042, 949, L"ks_c_5601", L"Korean", L"LANG_KOREAN", L"SUBLANG_DEFAULT", 129},
    {1063, 1257, L"windows-1257", L"Lithuanian", L"LANG_LITHUANIAN", L"SUBLANG_LITHUANIAN", 186},
    {1062, 1257, L"windows-1257", L"Latvian", L"LANG_LATVIAN", L"SUBLANG_DEFAULT", 186},
    {1043, 1252, L"windows-1252", L"Dutch", L"LANG_DUTCH", L"SUBLANG_DUTCH", 0},
    {1044, 1252, L"windows-1252", L"Norwegian (Bokmal)", L"LANG_NORWEGIAN", L"SUBLANG_NORWEGIAN_BOKMAL", 0},
    {1045, 1250, L"windows-1250", L"Polish", L"LANG_POLISH", L"SUBLANG_DEFAULT", 238},
    {2070, 1252, L"windows-1252", L"Portuguese (Portugal)", L"LANG_PORTUGUESE", L"SUBLANG_PORTUGUESE", 0},
    {1046, 1252, L"windows-1252", L"Portuguese (Brazil)", L"LANG_PORTUGUESE", L"SUBLANG_PORTUGUESE_BRAZILIAN", 0},
    {1048, 1250, L"windows-1250", L"Romanian", L"LANG_ROMANIAN", L"SUBLANG_DEFAULT", 238},
    {2074, 1250, L"windows-1250", L"Serbian", L"LANG_SERBIAN", L"SUBLANG_SERBIAN_LATIN", 238},
    {1051, 1250, L"windows-1250", L"Slovak", L"LANG_SLOVAK", L"SUBLANG_DEFAULT", 238},
    {1060, 1250, L"windows-1250", L"Slovenian", L"LANG_SLOVENIAN", L"SUBLANG_DEFAULT", 238},
    {1053, 1252, L"windows-1252", L"Swedish", L"LANG_SWEDISH", L"SUBLANG_DEFAULT", 0},
    {1054, 874, L"windows-874", L"Thai", L"LANG_THAI", L"SUBLANG_DEFAULT", 222},
    {1055, 1254, L"windows-1254", L"Turkish", L"LANG_TURKISH", L"SUBLANG_DEFAULT", 162},
    {1058, 1251, L"windows-1251", L"Ukrainian ", L"LANG_UKRAINIAN", L"SUBLANG_DEFAULT", 204},
    {1026, 1251, L"windows-1251", L"Bulgarian", L"LANG_BULGARIAN", L"SUBLANG_DEFAULT", 204},
    {2052, 936, L"gb2312", L"Chinese (PRC)", L"LANG_CHINESE", L"SUBLANG_CHINESE_SIMPLIFIED", 134},
    {1028, 950, L"big5", L"Chinese (Taiwan)", L"LANG_CHINESE", L"SUBLANG_CHINESE_TRADITIONAL", 136},
};

// Stays null until SetToolkitResourceModule is called; while it is null, every lookup skips the
// toolkit module.
HMODULE g_toolkitResourceModule = nullptr;

// The null guard matters because FindResourceW with a null module searches the executable, which
// would make an unset module slot match.
HRSRC FindIn(HMODULE module, LPCWSTR name, LPCWSTR type)
{
    return module ? ::FindResourceW(module, name, type) : nullptr;
}

// Locked bytes and size of a resource found in module order; false when missing or empty.
bool LockedResource(LPCWSTR name, LPCWSTR type, const BYTE** bytes, DWORD* size, HMODULE callerModule = nullptr)
{
    HMODULE module = nullptr;
    // module receives whichever candidate module held the resource, so loading and sizing use that
    // same module.
    HRSRC resource = CQTKResourceManager::FindResourceInModules(&module, name, type, callerModule);
    if (!resource)
        return false;
    HGLOBAL loaded = ::LoadResource(module, resource);
    *bytes = loaded ? static_cast<const BYTE*>(::LockResource(loaded)) : nullptr;
    *size = ::SizeofResource(module, resource);
    // A zero-size resource counts as missing.
    return *bytes && *size;
}

// One string of a string table block of a module; false when the block or the entry is missing.
bool StringFromTable(HMODULE module, UINT id, CString* text)
{
    // String tables are stored in blocks of 16 entries, with block ID id/16+1; for example, id 35
    // lives in block 3 as entry 3 (35 % 16).
    HRSRC block = FindIn(module, MAKEINTRESOURCEW(id / 16 + 1), RT_STRING);
    if (!block)
        return false;
    HGLOBAL loaded = ::LoadResource(module, block);
    const WCHAR* p = loaded ? static_cast<const WCHAR*>(::LockResource(loaded)) : nullptr;
    if (!p)
        return false;
    DWORD size = ::SizeofResource(module, block) / sizeof(WCHAR);
    const WCHAR* end = p + size;
    // Each entry is a WCHAR count followed by that many characters with no terminator, so skipping
    // an entry advances 1 + count; the bounds check stops a truncated block from walking past its
    // end.
    for (UINT i = 0; i < id % 16; ++i) {
        if (p >= end)
            return false;
        p += 1 + *p;
    }
    // An empty entry (count 0) is reported as missing, as is one whose characters would run past
    // the block.
    if (p >= end || *p == 0 || p + 1 + *p > end)
        return false;
    *text = CString(p + 1, *p);
    return true;
}

// name is the resource looked for, and result receives the type holding it, or stays empty.
struct TypeSearch
{
    LPCWSTR name;
    CString result;
};

// Returning FALSE stops enumeration at the first type that contains the name; integer types are
// written in the "#n" form that FindResourceW accepts, e.g. type 23 becomes "#23".
BOOL CALLBACK FindTypeOfNameProc(HMODULE module, LPWSTR type, LONG_PTR param)
{
    auto* search = reinterpret_cast<TypeSearch*>(param);
    if (::FindResourceW(module, search->name, type)) {
        if (IS_INTRESOURCE(type)) {
            WCHAR buffer[16];
            wsprintfW(buffer, L"#%i", static_cast<int>(reinterpret_cast<ULONG_PTR>(type)));
            search->result = buffer;
        } else {
            search->result = type;
        }
        return FALSE;
    }
    return TRUE;
}

struct LanguageSearch
{
    WORD found = 0;
};

// Records the last non-neutral language seen and continues only while it is 1033, so the first
// non-English language ends the search.
BOOL CALLBACK DetectLangProc(HMODULE, LPCWSTR, LPCWSTR, WORD lang, LONG_PTR param)
{
    auto* search = reinterpret_cast<LanguageSearch*>(param);
    if (lang == 0)
        return TRUE;   // neutral resources say nothing about the language
    search->found = lang;
    return lang == 1033;
}

BOOL CALLBACK DetectNameProc(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR param)
{
    ::EnumResourceLanguagesW(module, type, name, &DetectLangProc, param);
    auto* search = reinterpret_cast<LanguageSearch*>(param);
    // This and DetectTypeProc keep enumerating only while nothing, or only 1033, has been found.
    // The overall result is therefore the first non-1033 language met, else 1033, else 0.
    return search->found == 0 || search->found == 1033;
}

BOOL CALLBACK DetectTypeProc(HMODULE module, LPWSTR type, LONG_PTR param)
{
    ::EnumResourceNamesW(module, type, &DetectNameProc, param);
    auto* search = reinterpret_cast<LanguageSearch*>(param);
    return search->found == 0 || search->found == 1033;
}
}  // namespace

const QTKResourceLanguage* ResourceLanguageTable(int* count)
{
    // count may be null; then only the table is returned.
    if (count)
        *count = static_cast<int>(sizeof(kLanguages) / sizeof(kLanguages[0]));
    return kLanguages;
}

// Linear search; returns null for an ID not in the table.
const QTKResourceLanguage* FindLanguageRow(WORD langId)
{
    for (const QTKResourceLanguage& row : kLanguages) {
        if (row.langId == langId)
            return &row;
    }
    return nullptr;
}

HMODULE ToolkitResourceModule()
{
    return g_toolkitResourceModule;
}

void SetToolkitResourceModule(HMODULE module)
{
    g_toolkitResourceModule = module;
}

HMODULE ApplicationResourceModule()
{
    return AfxGetResourceHandle();
}

// ---------------------------------------------------------------------------------------------

CQTKResourceManager::CQTKResourceManager()
{
    // Starts on the 1033 row; SetLanguage or DetectLanguage changes it later.
    m_language = FindLanguageRow(1033);
    LOGFONTW font;
    ZeroMemory(&font, sizeof(font));
    // If the system query fails, m_systemCharSet keeps its prior value.
    if (::SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof(font), &font, 0))
        m_systemCharSet = font.lfCharSet;
}

CQTKResourceManager::~CQTKResourceManager()
{
    // Frees any loaded resource library, so the shared instance releases it at program exit.
    Close();
}

HRSRC CQTKResourceManager::FindResourceInModules(HMODULE* module, LPCWSTR name, LPCWSTR type, HMODULE callerModule)
{
    // The order gives priority: the toolkit module overrides the application, and the caller
    // module is tried last; null entries are skipped by FindIn, and module may be null.
    HMODULE candidates[3] = {ToolkitResourceModule(), ApplicationResourceModule(), callerModule};
    for (HMODULE candidate : candidates) {
        if (HRSRC found = FindIn(candidate, name, type)) {
            if (module)
                *module = candidate;
            return found;
        }
    }
    return nullptr;
}

// failed is only written on failure, so the caller must initialise it; a failed load returns an
// empty string.
CString CQTKResourceManager::LoadString(UINT id, BOOL* failed)
{
    CString text;
    BOOL ok = LoadString(&text, id);
    if (!ok) {
        text.Empty();
        if (failed)
            *failed = TRUE;
    }
    return text;
}

BOOL CQTKResourceManager::LoadString(CString* text, UINT id)
{
    if (!text)
        return FALSE;
    HMODULE toolkit = ToolkitResourceModule();
    // Once the toolkit module has the block holding id, the answer comes from the toolkit alone;
    // the application is not consulted even if that entry is empty there.
    if (toolkit && FindIn(toolkit, MAKEINTRESOURCEW(id / 16 + 1), RT_STRING))
        return StringFromTable(toolkit, id, text) ? TRUE : FALSE;
    return StringFromTable(ApplicationResourceModule(), id, text) ? TRUE : FALSE;
}

BOOL CQTKResourceManager::LoadMenu(CMenu* menu, UINT id)
{
    if (!menu)
        return FALSE;
    HMODULE module = nullptr;
    if (!FindResourceInModules(&module, MAKEINTRESOURCEW(id), RT_MENU))
        return FALSE;
    // Loads from the module the search found, so the menu cannot come from a different module than
    // the one that matched.
    HMENU loaded = ::LoadMenuW(module, MAKEINTRESOURCEW(id));
    return loaded && menu->Attach(loaded);
}

BOOL CQTKResourceManager::LoadToolBar(CToolBar* toolBar, UINT id)
{
    if (!toolBar)
        return FALSE;
    HMODULE toolkit = ToolkitResourceModule();
    // CToolBar::LoadToolBar reads from the MFC resource handle, so the handle is swapped to the
    // toolkit module; in that case the toolbar is never looked up in the application.
    if (!toolkit)
        return toolBar->LoadToolBar(id);
    struct CurrentResourceModule {
        // saved is captured by the member initializer before the constructor body installs the
        // toolkit module, and the destructor restores it on every return path.
        HINSTANCE saved = AfxGetResourceHandle();
        explicit CurrentResourceModule(HINSTANCE module) { AfxSetResourceHandle(module); }
        ~CurrentResourceModule() { AfxSetResourceHandle(saved); }
    } current(toolkit);
    return toolBar->LoadToolBar(id);
}

BOOL CQTKResourceManager::LoadBitmap(CBitmap* bitmap, LPCWSTR name)
{
    if (!bitmap)
        return FALSE;
    HMODULE module = nullptr;
    if (!FindResourceInModules(&module, name, RT_BITMAP))
        return FALSE;
    HBITMAP loaded = ::LoadBitmapW(module, name);
    return loaded && bitmap->Attach(loaded);
}

BOOL CQTKResourceManager::LoadBitmap(CBitmap* bitmap, UINT id)
{
    return LoadBitmap(bitmap, MAKEINTRESOURCEW(id));
}

HCURSOR CQTKResourceManager::LoadCursor(UINT id)
{
    HMODULE module = nullptr;
    // LoadCursorW looks the ID up as a cursor group, so the search uses RT_GROUP_CURSOR, not
    // RT_CURSOR.
    if (!FindResourceInModules(&module, MAKEINTRESOURCEW(id), RT_GROUP_CURSOR))
        return nullptr;
    return ::LoadCursorW(module, MAKEINTRESOURCEW(id));
}

LPCDLGTEMPLATE CQTKResourceManager::LoadDialogTemplate(UINT id)
{
    // ID 0 is rejected because MAKEINTRESOURCEW(0) is not a usable resource ID.
    if (id == 0)
        return nullptr;
    HMODULE module = nullptr;
    HRSRC resource = FindResourceInModules(&module, MAKEINTRESOURCEW(id), RT_DIALOG);
    if (!resource)
        return nullptr;
    HGLOBAL loaded = ::LoadResource(module, resource);
    // The locked pointer refers to the module's resource data and stays valid while that module is
    // loaded.
    return loaded ? static_cast<LPCDLGTEMPLATE>(::LockResource(loaded)) : nullptr;
}

HGLOBAL CQTKResourceManager::LoadDialogTemplate(LPCWSTR name)
{
    HMODULE module = nullptr;
    HRSRC resource = FindResourceInModules(&module, name, RT_DIALOG);
    // Returns the loaded handle unlocked; the caller must lock it to read the template.
    return resource ? ::LoadResource(module, resource) : nullptr;
}

BOOL CQTKResourceManager::LoadHTML(CString* text, LPCWSTR name)
{
    const BYTE* bytes = nullptr;
    DWORD size = 0;
    if (!text || !LockedResource(name, RT_HTML, &bytes, &size))
        return FALSE;
    // Decodes with CP_ACP, not the manager's code page; the byte count is passed because HTML
    // resources need not end in a terminator.
    int chars = ::MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<LPCSTR>(bytes), static_cast<int>(size), nullptr, 0);
    std::wstring wide(static_cast<size_t>(chars), L'\0');
    // When conversion yields no characters, text becomes empty but TRUE is still returned.
    if (chars > 0)
        ::MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<LPCSTR>(bytes), static_cast<int>(size), &wide[0], chars);
    *text = CString(wide);
    return TRUE;
}

BOOL CQTKResourceManager::LoadHTML(CString* text, UINT id)
{
    return LoadHTML(text, MAKEINTRESOURCEW(id));
}

HICON CQTKResourceManager::LoadIcon(UINT id, int width, int height)
{
    return LoadIcon(MAKEINTRESOURCEW(id), width, height);
}

HICON CQTKResourceManager::LoadIcon(LPCWSTR name, int width, int height)
{
    HMODULE module = nullptr;
    if (!FindResourceInModules(&module, name, RT_GROUP_ICON))
        return nullptr;
    // A width or height of 0 without LR_DEFAULTSIZE makes LoadImageW use the resource's actual
    // size.
    return static_cast<HICON>(::LoadImageW(module, name, IMAGE_ICON, width, height, LR_DEFAULTCOLOR));
}

BOOL CQTKResourceManager::LoadTypedText(CString* text, UINT id, LPCWSTR type)
{
    const BYTE* bytes = nullptr;
    DWORD size = 0;
    if (!text || !LockedResource(MAKEINTRESOURCEW(id), type, &bytes, &size))
        return FALSE;
    // The buffer holds size+1 WCHARs; capacity goes in as that length and is read back as the
    // number of characters to keep.
    std::vector<WCHAR> buffer(static_cast<size_t>(size) + 1);
    UINT capacity = size + 1;
    if (!DecodeTextBytes(bytes, size, buffer.data(), &capacity))
        return FALSE;
    *text = CString(buffer.data(), static_cast<int>(capacity));
    return TRUE;
}

BOOL CQTKResourceManager::LoadXAML(CString* text, UINT id)
{
    // "RT_XAML" and "RT_SVG" are string type names, not the integer types used for standard
    // resources.
    return LoadTypedText(text, id, L"RT_XAML");
}

BOOL CQTKResourceManager::LoadSVG(CString* text, UINT id)
{
    return LoadTypedText(text, id, L"RT_SVG");
}

// Searches only the given module, not the module order; it picks the best-matching image from the
// icon group, then builds the icon from that RT_ICON entry.
HICON CQTKResourceManager::CreateIconFromResource(HMODULE module, LPCWSTR name, int width, int height)
{
    HRSRC group = FindIn(module, name, RT_GROUP_ICON);
    HGLOBAL groupData = group ? ::LoadResource(module, group) : nullptr;
    BYTE* directory = groupData ? static_cast<BYTE*>(::LockResource(groupData)) : nullptr;
    if (!directory)
        return nullptr;
    int iconId = ::LookupIconIdFromDirectoryEx(directory, TRUE, width, height, LR_DEFAULTCOLOR);
    if (iconId == 0)
        return nullptr;
    HRSRC icon = FindIn(module, MAKEINTRESOURCEW(iconId), RT_ICON);
    HGLOBAL iconData = icon ? ::LoadResource(module, icon) : nullptr;
    BYTE* bits = iconData ? static_cast<BYTE*>(::LockResource(iconData)) : nullptr;
    if (!bits)
        return nullptr;
    // 0x30000 is the format version CreateIconFromResourceEx expects for icon data.
    return ::CreateIconFromResourceEx(bits, ::SizeofResource(module, icon), TRUE, 0x30000, width, height, LR_DEFAULTCOLOR);
}

void CQTKResourceManager::Close()
{
    if (m_resourceLibrary) {
        ::FreeLibrary(m_resourceLibrary);
        // Resetting to null makes a second Close, including the one in the destructor, do nothing.
        m_resourceLibrary = nullptr;
    }
}

WORD CQTKResourceManager::GetLanguage()
{
    // Returns 0 only when no row is selected.
    return m_language ? m_language->langId : 0;
}

void CQTKResourceManager::DetectLanguage()
{
    // Inspects the toolkit module if set, otherwise the executable; a result of 0, or an ID not in
    // the table, ends up as 1033 through SetLanguage.
    HMODULE module = ToolkitResourceModule() ? ToolkitResourceModule() : ::GetModuleHandleW(nullptr);
    LanguageSearch search;
    ::EnumResourceTypesW(module, &DetectTypeProc, reinterpret_cast<LONG_PTR>(&search));
    SetLanguage(search.found);
}

const QTKResourceLanguage* CQTKResourceManager::SetLanguage(WORD langId)
{
    const QTKResourceLanguage* row = FindLanguageRow(langId);
    // An unlisted ID silently selects English; for example, 1033 stays current after
    // SetLanguage(9999).
    m_language = row ? row : FindLanguageRow(1033);
    return m_language;
}

BYTE CQTKResourceManager::GetFontCharSet() const
{
    // With m_languageFonts set, the table charset wins (Russian gives 204); otherwise the system
    // icon-title font's charset is used.
    if (m_languageFonts && m_language)
        return static_cast<BYTE>(m_language->charSet);
    return m_systemCharSet;
}

UINT CQTKResourceManager::GetCodePage() const
{
    // A row with codePage 0, such as 1033, yields CP_ACP; Japanese yields 932.
    return m_language && m_language->codePage ? m_language->codePage : CP_ACP;
}

int CQTKResourceManager::GetMenuItemText(CMenu* cmenu, UINT item, CString* text, UINT flags)
{
    HMENU menu = cmenu ? cmenu->GetSafeHmenu() : nullptr;
    if (!menu || !text)
        return 0;
    // The first call measures the text without its terminator; the buffer adds one for it. On
    // failure the buffer holds one character, nothing is copied and text is empty.
    int length = ::GetMenuStringW(menu, item, nullptr, 0, flags);
    std::vector<WCHAR> buffer(static_cast<size_t>(length > 0 ? length : 0) + 1);
    int copied = ::GetMenuStringW(menu, item, buffer.data(), length + 1, flags);
    *text = CString(buffer.data(), copied > 0 ? copied : 0);
    return copied > 0 ? copied : 0;
}

UINT CQTKResourceManager::MessageBoxFlagsInLanguage(UINT flags) const
{
    // Only the Arabic (1256) and Hebrew (1255) code pages switch message boxes to right-to-left
    // reading.
    if (m_language && (m_language->codePage == 1256 || m_language->codePage == 1255))
        flags |= MB_RTLREADING;
    return flags;
}

namespace
{
// While set, MessageBoxInLanguage shows no box and returns the recorder's answer.
CQTKResourceManager::MessageBoxRecorder* g_messageBoxRecorder = nullptr;
} // namespace

void CQTKResourceManager::SetMessageBoxRecorder(MessageBoxRecorder* recorder)
{
    g_messageBoxRecorder = recorder;
}

int CQTKResourceManager::MessageBoxInLanguage(LPCWSTR text, UINT flags)
{
    // Flags are adjusted first, so the recorder sees exactly the flags a real box would get.
    const UINT boxFlags = MessageBoxFlagsInLanguage(flags);
    if (MessageBoxRecorder* recorder = g_messageBoxRecorder) {
        ++recorder->calls;
        recorder->lastText = text;
        recorder->lastFlags = boxFlags;
        return recorder->answer;
    }
    return AfxMessageBox(text, boxFlags);
}

CQTKResourceManager* ResourceManagerInstance()
{
    // Built on first call and destroyed at program exit, which runs Close.
    static CQTKResourceManager manager;
    return &manager;
}

// ---------------------------------------------------------------------------------------------

CString FindResourceTypeOfName(HMODULE module, LPCWSTR name)
{
    TypeSearch search;
    search.name = name;
    ::EnumResourceTypesW(module, &FindTypeOfNameProc, reinterpret_cast<LONG_PTR>(&search));
    // Stays empty when no resource type in the module holds the name.
    return search.result;
}

int LoadStringFromStringTable(HMODULE module, UINT id, CString* text)
{
    if (!text)
        return 0;
    if (!StringFromTable(module, id, text)) {
        text->Empty();
        return 0;
    }
    // Returns the string's length; a missing or empty entry gives 0 and an empty text.
    return text->GetLength();
}

LPCWSTR ResourceTypeForFileName(LPCWSTR fileName)
{
    // Integer resource IDs have no file extension, so they are rejected before wcslen could read
    // them as strings.
    if (!fileName || IS_INTRESOURCE(fileName))
        return nullptr;
    struct Row
    {
        LPCWSTR extension;
        LPCWSTR type;
    };
    static const Row rows[] = {
        {L".png", L"PNG"}, {L".bmp", RT_BITMAP}, {L".ico", RT_ICON}, {L".htm", RT_HTML},
        {L".html", RT_HTML}, {L".js", L"JS"}, {L".vbs", L"VBS"},
    };
    size_t length = wcslen(fileName);
    for (const Row& row : rows) {
        size_t extLength = wcslen(row.extension);
        // Case-insensitive suffix match; the strict length test means a bare ".png" with no stem
        // does not match.
        if (length > extLength && _wcsicmp(fileName + length - extLength, row.extension) == 0)
            return row.type;
    }
    return nullptr;
}

ResourceWideText::ResourceWideText(LPCSTR text, int length, UINT codePage)
{
    // 0 equals CP_ACP, so passing CP_ACP explicitly also selects the manager's current code page.
    if (codePage == 0)
        codePage = ResourceManagerInstance()->GetCodePage();
    if (!text)
        return;
    int chars = ::MultiByteToWideChar(codePage, 0, text, length, nullptr, 0);
    if (chars <= 0)
        return;
    m_text.assign(static_cast<size_t>(chars), L'\0');
    ::MultiByteToWideChar(codePage, 0, text, length, &m_text[0], chars);
    // With length -1 the conversion includes the terminator, which is dropped: "abc" converts to 4
    // characters and keeps 3. When text is null or the conversion fails, m_length keeps its prior
    // value.
    if (length < 0 && !m_text.empty() && m_text.back() == 0)
        m_text.pop_back();
    m_length = static_cast<int>(m_text.size());
}

ResourceNarrowText::ResourceNarrowText(LPCWSTR text, int length, UINT codePage)
{
    // As in the wide conversion, a code page of 0 means the manager's current one.
    if (codePage == 0)
        codePage = ResourceManagerInstance()->GetCodePage();
    if (!text)
        return;
    int bytes = ::WideCharToMultiByte(codePage, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return;
    m_text.assign(static_cast<size_t>(bytes), '\0');
    ::WideCharToMultiByte(codePage, 0, text, length, &m_text[0], bytes, nullptr, nullptr);
    // A terminator produced by a length of -1 is removed, so m_length counts only real bytes.
    if (length < 0 && !m_text.empty() && m_text.back() == 0)
        m_text.pop_back();
    m_length = static_cast<int>(m_text.size());
}
