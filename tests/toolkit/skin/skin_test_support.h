#pragma once
// Shared pieces of the skin tests: the fixture style's folder, a hook stand-in that records the
// manager's calls, a manager that records its change notifications, and scratch style texts.
#include <windows.h>

#include <string>
#include <vector>

#include "toolkit/skin/skin_api_hook.h"
#include "toolkit/skin/skin_manager.h"

// Folder of the test executable, without a trailing backslash.
std::wstring TestProgramFolder();
// The directory-mode fixture style (SkinFixture.ini, Bare.ini and their images).
std::wstring FixtureFolder();
// build\bin, where setup.exe and Uninstall.exe are.
std::wstring ProgramsFolder();

class RecordingApiHook : public CQTKSkinManagerInactiveApiHook
{
public:
    void InstallHooks() override { Calls().push_back("install"); }
    void RemoveHooks() override { Calls().push_back("remove"); }
    void ExcludeModule(LPCWSTR name, BOOL win9xOnly) override { Calls().push_back("exclude"); }
    static std::vector<std::string>& Calls();
    static CQTKSkinManagerApiHookBase* Create(CQTKSkinManager*) { return new RecordingApiHook(); }
};

// A manager with the recording hook and a record of its change notifications. Restores the
// real hook factory when it ends.
class TestSkinManager : public CQTKSkinManager
{
public:
    struct Change
    {
        BOOL previous, loaded;
    };
    static TestSkinManager* Create();
    ~TestSkinManager() override;
    void OnSkinChanged(BOOL previous, BOOL loaded) override { changes.push_back({previous, loaded}); }
    // Records the windows the creation hook offers (the objects themselves come with window
    // tracking); only the test window class counts, the system makes windows of its own.
    CQTKSkinObject* AttachSkinObject(HWND hwnd, LPCWSTR className, CREATESTRUCTW* create, BOOL attach) override
    {
        if (className && std::wstring(className) == L"ToolkitBaseTestWindow")
            attached.push_back({hwnd, create != nullptr, attach});
        return nullptr;
    }
    struct Attach
    {
        HWND hwnd;
        bool withCreateStruct;
        BOOL attach;
    };
    std::vector<Change> changes;
    std::vector<Attach> attached;
};

// A folder under the temporary folder that is removed with everything in it at the end.
class ScratchFolder
{
public:
    ScratchFolder();
    ~ScratchFolder();
    const std::wstring& path() const { return m_path; }
    // Writes text as bytes (ANSI) under the folder; name may contain a subfolder.
    void Write(const std::wstring& name, const std::string& text) const;

private:
    std::wstring m_path;
};
