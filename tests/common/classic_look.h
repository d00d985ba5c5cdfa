#pragma once
// The classic (unthemed) look for tests on a themed prefix. Hiding uxtheme.dll does not reach it:
// the shared table binds the library once per process, when the first wrapper is used. The
// "IsAppThemed" entry of the wrapper's function table answering FALSE does, either in one
// wrapper's private table or in the shared table for the length of a scope.
#include <windows.h>

#include "toolkit/base/win_theme_wrapper.h"

namespace classic_look {

inline BOOL WINAPI NotThemed()
{
    return FALSE;
}

// The table index of an entry point, -1 when the table has none of that name.
inline int EntryIndex(LPCSTR name)
{
    for (int i = 0; i < CQTKWinThemeWrapper::EntryCount; ++i) {
        LPCSTR entry = QTKThemeEntryName(i);
        if (entry && ::lstrcmpA(entry, name) == 0)
            return i;
    }
    return -1;
}

// Gives the wrapper a private table in which visual styles answer "not themed".
inline void UseClassicLook(CQTKWinThemeWrapper* theme)
{
    theme->CreatePrivateTable();
    theme->SetTableEntry(EntryIndex("IsAppThemed"), reinterpret_cast<void*>(&NotThemed));
}

// Replaces one entry point in both shared tables (that of plain wrappers and that of wrappers in
// reload mode), and puts the old ones back at the end of the scope.
class SharedThemeEntry
{
public:
    SharedThemeEntry(LPCSTR name, void* function) : m_entry(EntryIndex(name))
    {
        for (int reload = 0; reload < 2; ++reload) {
            CQTKWinThemeWrapper wrapper(reload);
            m_old[reload] = wrapper.GetFunctionTable()[m_entry];
            wrapper.SetTableEntry(m_entry, function);
        }
    }
    ~SharedThemeEntry()
    {
        for (int reload = 0; reload < 2; ++reload) {
            CQTKWinThemeWrapper wrapper(reload);
            wrapper.SetTableEntry(m_entry, m_old[reload]);
        }
    }
    SharedThemeEntry(const SharedThemeEntry&) = delete;
    SharedThemeEntry& operator=(const SharedThemeEntry&) = delete;

private:
    int m_entry;
    void* m_old[2] = {nullptr, nullptr};
};

// The whole process draws classic while it lives.
class SharedClassicLook : public SharedThemeEntry
{
public:
    SharedClassicLook() : SharedThemeEntry("IsAppThemed", reinterpret_cast<void*>(&NotThemed)) {}
};

}  // namespace classic_look
