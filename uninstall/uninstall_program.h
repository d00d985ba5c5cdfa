#pragma once
// The removal proper, on its own worker thread: the update folder, the clean-up program, the
// Windows Installer package (with progress), the product's registry entries, configuration files,
// logon shortcuts of every user, and the product's folders once they are empty.
#include <windows.h>
#include <msi.h>
#include <string>
#include <vector>
#include "Z7Foundation/Z7Thread.h"

namespace Quelt {

class UninstallProgramListener {
public:
    virtual ~UninstallProgramListener() = default;
    virtual void onUninstallProgramProgress(int percent) = 0;
    virtual void onUninstallProgramBegin() = 0;
    virtual void onUninstallProgramFinished(int completionValue) = 0;
};

// What the Windows Installer's progress messages have told so far; the phase counts the resets
// that announced a positive total.
//
// This is not setup's InstallProgressModel on purpose: the removal shows percentages by rules of
// its own. Its phases are counted from the resets (setup is told them by the worker), each phase
// has a fixed range (1 to 40, then 41 to 99; a third phase shows nothing) instead of the rest of a
// 500-step bar, the ticks are scaled by truncating division and clamped to the range where setup
// rounds and walks a rollback back, a reset also forgets the ticks per action data, and every
// report is passed on, an unchanged one included.
struct RemovalProgress {
    void* owner = nullptr;
    int totalTicks = 0;
    int doneTicks = 0;
    int ticksPerActionData = 0;
    int phase = 0;
};

// The null integer of an empty record field.
constexpr int kMsiNullInteger = static_cast<int>(0x80000000);

// Applies one installer message (kind = top byte of the message type; fields 1 to 3 of a
// progress record) and gives the percentage to report, or -1 for none.
int applyRemovalMessage(RemovalProgress& progress, UINT messageType, int field1, int field2, int field3);

// The percentage of the count progress: 1 before any step, 100 past the count.
int countProgressPercent(int stepsDone, int stepCount);

class UninstallProgram : public Z7Thread {
public:
    UninstallProgram();
    ~UninstallProgram() override;
    void start(UninstallProgramListener* listener);

    // The Windows Installer's answer to the package removal: ERROR_SUCCESS when there was no
    // package to remove. Read after the thread has finished.
    UINT removalResult() const { return removalResult_; }
    bool removalFailed() const;

    // The steps of the thread, also used on their own.
    bool cleanRegistry();
    bool removeShortcuts();
    bool removeLeftoverFolder(const wchar_t* name);

protected:
    void threadMain() override;
    void didTerminate() override;

private:
    static INT CALLBACK removalProgressHandler(LPVOID context, UINT messageType, MSIHANDLE record);
    void reportCountProgress();
    void removePackage(const Z7String& productCode);

    UninstallProgramListener* listener_ = nullptr;
    int stepCount_ = 0;
    int stepsDone_ = 0;
    int completionValue_ = 0;
    RemovalProgress progress_;
    volatile UINT removalResult_ = ERROR_SUCCESS;
};

// The root marker: the install root itself rather than a folder in it.
inline constexpr wchar_t kInstallRootMarker[] = L"~!@#$%^&*()_+PARVOROOT";

} // namespace Quelt
