/*
 * Finds the test executable's folder and the fixture and program folders relative to it, keeps one
 * process-wide list of calls made through the recording hook, and makes and removes numbered
 * scratch folders under the temporary path. TestSkinManager::Create clears that list and points
 * the manager's hook factory at RecordingApiHook before constructing, and the destructor sets the
 * factory back to null.
 */
#include "tests/toolkit/skin/skin_test_support.h"

#include <shellapi.h>

#include "tests/toolkit/base/toolkit_test_support.h"

std::wstring TestProgramFolder()
{
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.find_last_of(L'\\'));
}

std::wstring FixtureFolder()
{
    return TestProgramFolder() + L"\\fixture";
}

std::wstring ProgramsFolder()
{
    // build\tests\toolkit\skin -> build\bin
    std::wstring folder = TestProgramFolder();
    for (int i = 0; i < 3; ++i)
        folder = folder.substr(0, folder.find_last_of(L'\\'));
    return folder + L"\\bin";
}

std::vector<std::string>& RecordingApiHook::Calls()
{
    // One list shared by every RecordingApiHook, so calls from any instance land here until the
    // next Create clears it.
    static std::vector<std::string> calls;
    return calls;
}

TestSkinManager* TestSkinManager::Create()
{
    EnsureToolkitServices();
    RecordingApiHook::Calls().clear();
    CQTKSkinManager::s_pfnCreateApiHook = &RecordingApiHook::Create;
    return new TestSkinManager();
}

TestSkinManager::~TestSkinManager()
{
    CQTKSkinManager::s_pfnCreateApiHook = nullptr;
}

ScratchFolder::ScratchFolder()
{
    // The counter plus the process id gives each folder a distinct name within a run and between
    // processes.
    static int counter = 0;
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    m_path = std::wstring(temp) + L"skin_test_" + std::to_wstring(::GetCurrentProcessId()) + L"_" +
             std::to_wstring(++counter);
    ::CreateDirectoryW(m_path.c_str(), nullptr);
}

ScratchFolder::~ScratchFolder()
{
    // pFrom must end in two nulls: this appended one plus the string's own terminator.
    std::wstring from = m_path + L'\0';
    SHFILEOPSTRUCTW op = {};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
    ::SHFileOperationW(&op);
}

void ScratchFolder::Write(const std::wstring& name, const std::string& text) const
{
    std::wstring full = m_path + L"\\" + name;
    size_t slash = name.find_last_of(L'\\');
    // CreateDirectoryW makes only the last level, so name may hold just one subfolder.
    if (slash != std::wstring::npos)
        ::CreateDirectoryW((m_path + L"\\" + name.substr(0, slash)).c_str(), nullptr);
    HANDLE file = ::CreateFileW(full.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    ::WriteFile(file, text.data(), (DWORD)text.size(), &written, nullptr);
    ::CloseHandle(file);
}
