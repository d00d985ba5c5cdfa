#pragma once
// The loaded modules of a process, listed through PSAPI or else the tool-help snapshot, kept
// loaded (pinned) while the import-table hook rewrites them; and the checks that tell whether an
// address lies inside one of the system modules.
#include <windows.h>

#include "platform/collections.h"
#include "toolkit/base/module_handles.h"

struct QTK_MODULEINFO
{
    // The first three fields have the layout of the system's MODULEINFO.
    LPVOID lpBaseOfDll;
    DWORD SizeOfImage;
    LPVOID EntryPoint;
    HMODULE hModule;
    int nPinCount;
    BOOL bSkip;
};

// The system calls the module list reaches. Initialised to the real ones; tests replace them to
// take an enumerator away.
struct QTKModuleListSystem
{
    // PSAPI loaded: its module handle, or null when it is not available.
    HMODULE (*psapiModule)();
    // Whether the tool-help snapshot functions are bound.
    BOOL (*toolHelpAvailable)();
};
QTKModuleListSystem& ModuleListSystem();
void ResetModuleListSystem();

class CQTKSkinManagerModuleList
{
public:
    class CModuleEnumerator
    {
    public:
        CModuleEnumerator(DWORD processId, BOOL keepSnapshot);
        virtual ~CModuleEnumerator();
        CModuleEnumerator(const CModuleEnumerator&) = delete;
        CModuleEnumerator& operator=(const CModuleEnumerator&) = delete;

        virtual BOOL GetModuleInformation(HMODULE module, QTK_MODULEINFO* out);
        virtual void Enumerate(CArray<QTK_MODULEINFO, const QTK_MODULEINFO&>& modules) = 0;

        void Reset();
        void PinModules(BOOL pin);
        HMODULE NextModule();

        CArray<QTK_MODULEINFO, const QTK_MODULEINFO&> m_arrSnapshot;
        int m_nIndex;
        DWORD m_dwProcessId;
        BOOL m_bKeepSnapshot;
        BOOL m_bEnumerated;
        int m_nPinLevel;
        HMODULE(WINAPI* m_pfnLoadLibraryExW)(LPCWSTR, HANDLE, DWORD);
        BOOL(WINAPI* m_pfnFreeLibrary)(HMODULE);
        // Number of Enumerate calls made by this enumerator (diagnostics and tests).
        int m_nEnumerations;
    };

    class CPsapiModuleEnumerator : public CModuleEnumerator
    {
    public:
        CPsapiModuleEnumerator(HMODULE psapi, DWORD processId, BOOL keepSnapshot);
        BOOL GetModuleInformation(HMODULE module, QTK_MODULEINFO* out) override;
        void Enumerate(CArray<QTK_MODULEINFO, const QTK_MODULEINFO&>& modules) override;

        HMODULE m_hPsapi;
        BOOL(WINAPI* m_pfnEnumProcessModules)(HANDLE, HMODULE*, DWORD, LPDWORD);
        BOOL(WINAPI* m_pfnGetModuleInformation)(HANDLE, HMODULE, void*, DWORD);
    };

    class CToolHelpModuleEnumerator : public CModuleEnumerator
    {
    public:
        using CModuleEnumerator::CModuleEnumerator;
        void Enumerate(CArray<QTK_MODULEINFO, const QTK_MODULEINFO&>& modules) override;
    };

    CQTKSkinManagerModuleList(DWORD processId, BOOL keepSnapshot);
    virtual ~CQTKSkinManagerModuleList();
    CQTKSkinManagerModuleList(const CQTKSkinManagerModuleList&) = delete;
    CQTKSkinManagerModuleList& operator=(const CQTKSkinManagerModuleList&) = delete;

    void Refresh(BOOL pin);
    HMODULE GetFirstModule();
    HMODULE GetNextModule();
    BOOL GetModuleInformation(HMODULE module, QTK_MODULEINFO* info);

    CModuleEnumerator* GetEnumerator() const { return m_pEnumerator; }

    CModuleEnumerator* m_pEnumerator;
};

// Whether module shows the DOS and NT header signatures.
BOOL QTKHasImageHeaders(HMODULE module);

struct QTK_MODULE_RANGE
{
    LPCWSTR pszName;
    QTK_MODULEINFO info;
    CQTKModuleHandle handle;
    WORD wStamp;
};

BOOL IsAddressInModule(const void* address, QTK_MODULE_RANGE& record, CQTKSkinManagerModuleList*& list);
BOOL IsAddressInSystemModule(const void* address);
BOOL IsAddressInShimEngine(const void* address);
