#pragma once
// The style source: a style text and its images, read from a folder (directory mode) or from
// the resources of a module loaded as a data file (module mode).
#include <windows.h>

#include "platform/cstring.h"
#include "platform/stdio_file.h"
#include "toolkit/base/cmd_target.h"
#include "toolkit/base/locks.h"

class CQTKSkinManager;
class CQTKSkinManagerSchema;
class CQTKSkinImage;

// Resource name of a style text or image name: "." and "\" become "_".
CString QTKStyleResourceName(LPCWSTR name);

class CQTKSkinManagerResourceFile : public CQTKCmdTarget, public CQTKSynchronized
{
public:
    // manager may be null: then the process's skin manager is used.
    explicit CQTKSkinManagerResourceFile(CQTKSkinManager* manager);
    ~CQTKSkinManagerResourceFile() override;

    virtual BOOL Open(LPCWSTR stylePath, LPCWSTR iniName);
    // The next line, FALSE at the end (a last line without a carriage return is not delivered in
    // module mode).
    virtual BOOL ReadString(CString& line);
    virtual void Close();
    // The image of a style-relative file name; owned by the caller. Null when it is missing.
    virtual CQTKSkinImage* LoadImage(CString fileName);
    virtual CQTKSkinManagerSchema* CreateSchema();

    // The default style text's resource name from the module's themes list; empty when none.
    CString GetDefaultIniName();

    // Where an image of the style lives: in directory mode the full file name (TRUE when the
    // file exists), in module mode the resource name (TRUE when the module holds it as "PNG"
    // or as a bitmap; isBitmap tells which).
    BOOL FindImageSource(LPCWSTR fileName, CString& location, BOOL* isBitmap);

    CQTKSkinManager* GetSkinManager() const { return m_pManager; }
    BOOL IsModuleMode() const { return m_hModule != nullptr; }
    BOOL IsDirectoryMode() const { return m_pFile != nullptr; }
    HMODULE GetStyleModule() const { return m_hModule; }
    const CString& GetStylePath() const { return m_strStylePath; }
    const CString& GetIniFileName() const { return m_strIniFileName; }

    const wchar_t* m_lpTextFile;
    const wchar_t* m_lpTextFileEnd;
    HMODULE m_hModule;
    CString m_strStylePath;
    CString m_strIniFileName;
    CQTKSkinManager* m_pManager;
    CStdioFile* m_pFile;
};
