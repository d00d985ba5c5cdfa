// The toolkit's resource loading: toolkit resource module first, then the application's current
// resource module; the resource language with its code page and character set.
#pragma once

#include <windows.h>

#include "platform/cstring.h"

class CMenu;
class CBitmap;
class CToolBar;

struct QTKResourceLanguage
{
    WORD langId;
    UINT codePage;   // 0 = the system ANSI code page
    LPCWSTR encoding;
    LPCWSTR englishName;
    LPCWSTR primarySymbol;
    LPCWSTR subSymbol;
    UINT charSet;
};

// The 35 rows of the language table, in table order.
const QTKResourceLanguage* ResourceLanguageTable(int* count);
const QTKResourceLanguage* FindLanguageRow(WORD langId);

// The toolkit's own resource module (null: none, loads come from the application's module).
HMODULE ToolkitResourceModule();
void SetToolkitResourceModule(HMODULE module);
// The application's current resource module (the class library's resource handle).
HMODULE ApplicationResourceModule();

class CQTKResourceManager
{
public:
    CQTKResourceManager();
    virtual ~CQTKResourceManager();

    virtual CString LoadString(UINT id, BOOL* failed = nullptr);
    virtual BOOL LoadString(CString* text, UINT id);
    virtual BOOL LoadMenu(CMenu* menu, UINT id);
    // The toolbar loads itself from the class library's current resource module: while the
    // toolkit module is set, that module is current for the duration, and the previous one is
    // put back afterwards, also when an exception passes.
    virtual BOOL LoadToolBar(CToolBar* toolBar, UINT id);
    virtual BOOL LoadBitmap(CBitmap* bitmap, LPCWSTR name);
    virtual BOOL LoadBitmap(CBitmap* bitmap, UINT id);
    virtual HCURSOR LoadCursor(UINT id);
    virtual LPCDLGTEMPLATE LoadDialogTemplate(UINT id);
    virtual HGLOBAL LoadDialogTemplate(LPCWSTR name);
    virtual BOOL LoadHTML(CString* text, LPCWSTR name);
    virtual BOOL LoadHTML(CString* text, UINT id);
    virtual HICON LoadIcon(UINT id, int width, int height);
    virtual HICON LoadIcon(LPCWSTR name, int width, int height);
    virtual BOOL LoadXAML(CString* text, UINT id);
    virtual BOOL LoadSVG(CString* text, UINT id);
    virtual HICON CreateIconFromResource(HMODULE module, LPCWSTR name, int width, int height);
    virtual void Close();
    virtual WORD GetLanguage();
    virtual void DetectLanguage();

    const QTKResourceLanguage* SetLanguage(WORD langId);
    const QTKResourceLanguage* GetLanguageRow() const { return m_language; }
    BYTE GetFontCharSet() const;
    void SetLanguageFonts(BOOL on) { m_languageFonts = on; }
    // Length of the item's text; 0 for a null menu.
    int GetMenuItemText(CMenu* menu, UINT item, CString* text, UINT flags);
    // Shows the text in a message box (or, with a recorder installed, records it and answers).
    int MessageBoxInLanguage(LPCWSTR text, UINT flags);
    // A stand-in for the user in front of the message boxes: records each question asked and
    // answers with the chosen button instead of showing a box.
    struct MessageBoxRecorder
    {
        int answer = IDOK;
        int calls = 0;
        CString lastText;
        UINT lastFlags = 0;
    };
    // Installs the recorder (null: boxes are shown again); the caller keeps ownership.
    static void SetMessageBoxRecorder(MessageBoxRecorder* recorder);
    // The flags MessageBoxInLanguage passes on (right-to-left reading for Arabic and Hebrew).
    UINT MessageBoxFlagsInLanguage(UINT flags) const;
    // The code page text conversions use: the language's, or the ANSI code page.
    UINT GetCodePage() const;

    // Finds a resource in the toolkit's module, then the application's, then (when given) the
    // caller's own module; the module that held it is written to *module.
    static HRSRC FindResourceInModules(HMODULE* module, LPCWSTR name, LPCWSTR type, HMODULE callerModule = nullptr);

private:
    BOOL LoadTypedText(CString* text, UINT id, LPCWSTR type);

    HMODULE m_resourceLibrary = nullptr;
    const QTKResourceLanguage* m_language = nullptr;
    BOOL m_languageFonts = FALSE;
    BYTE m_systemCharSet = 0;
};

CQTKResourceManager* ResourceManagerInstance();

// The first resource type (in enumeration order) holding a resource of that name: "#n" for
// integer types, the type's name otherwise; empty when none.
CString FindResourceTypeOfName(HMODULE module, LPCWSTR name);
// The entry id & 15 of the module's string block (id >> 4) + 1 into text; its length, or 0 with
// the text emptied when the block or the entry is missing.
int LoadStringFromStringTable(HMODULE module, UINT id, CString* text);

// Resource type by file extension (".png" "PNG", ".bmp" RT_BITMAP, ".ico" RT_ICON, ".htm"/".html"
// RT_HTML, ".js" "JS", ".vbs" "VBS"); null otherwise, and for a bare extension.
LPCWSTR ResourceTypeForFileName(LPCWSTR fileName);

// Owned conversions between resource text and UTF-16 (code page 0 = the language's).
class ResourceWideText
{
public:
    ResourceWideText(LPCSTR text, int length, UINT codePage = 0);
    LPCWSTR Get() const { return m_text.c_str(); }
    int GetLength() const { return m_length; }

private:
    std::wstring m_text;
    int m_length = -1;
};

class ResourceNarrowText
{
public:
    ResourceNarrowText(LPCWSTR text, int length, UINT codePage = 0);
    LPCSTR Get() const { return m_text.c_str(); }
    int GetLength() const { return m_length; }

private:
    std::string m_text;
    int m_length = -1;
};
