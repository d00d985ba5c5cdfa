#pragma once
// The arithmetic of the installation's 500-step progress bar, apart from any window: the
// progress page feeds it the worker's reports and shows the positions it returns.
#include <cstdint>

#include "Z7Foundation/Z7Lock.h"

namespace Quelt {

class InstallProgressModel {
public:
    static constexpr int kSteps = 500;
    // Returned by the operations when the bar does not move.
    static constexpr int kUnchanged = -1;

    // The bar position for a Windows Installer progress report (rounded half away from zero).
    // Forward (done >= 0): base + done of total over the phase's span (100 while an installed
    // product is removed, else the rest of the bar). A backward phase (a rollback reports
    // negative ticks) walks back from where the bar stood at the phase's reset towards the base,
    // never below it: the bar stays within its range.
    static int msiProgressPosition(int base, int phaseStart, int64_t doneTicks, uint32_t totalTicks,
                                   bool removalPhase);

    int position() const;
    // Advances by 5 steps per n, capped at 500; returns the new position.
    int advance(int steps);
    // Windows Installer reports; each returns the new position or kUnchanged.
    void progressReset(int low, int high);
    void setTicksPerActionData(int ticks);
    int actionData();
    int msiProgress(int ticks);
    void beginRemovalPhase();
    void beginInstallPhase();
    // The package is installed: the bar is full.
    int complete();

private:
    int apply(int ticks);

    mutable Z7RecursiveLock m_lock;
    int m_position = 0;
    int m_base = -1;
    int m_last = -1;
    int m_phaseStart = 0;
    int m_totalTicks = 0;
    int m_reservedLow = 0;
    int64_t m_doneTicks = 0;
    int m_ticksPerActionData = 0;
    bool m_removalPhase = false;
};

} // namespace Quelt
