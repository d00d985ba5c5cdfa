/*
 * Maps Windows Installer tick reports and fixed step advances onto a 500-step bar, with all state
 * behind one recursive lock. progressReset opens a phase, and apply turns each tick report into a
 * position through msiProgressPosition. The phase switches choose between a 100-step removal span
 * and the rest of the bar from a base latched at the first tick.
 */
#include "setup/engine/install_progress_model.h"

#include <cmath>

namespace Quelt {

int InstallProgressModel::msiProgressPosition(int base, int phaseStart, int64_t doneTicks, uint32_t totalTicks,
                                              bool removalPhase)
{
    if (totalTicks == 0)
        return base;
    if (doneTicks < 0) {
        // Ticks of a rollback: done counts down from 0 to -total.
        const int start = phaseStart > base ? phaseStart : base;
        const double fraction = doneTicks <= -static_cast<int64_t>(totalTicks)
                                    ? 1.0
                                    : static_cast<double>(-doneTicks) / totalTicks;
        // Example: base 100, bar at 300 at the reset, total 1000 and done -250 give 300 -
        // round(200 x 0.25) = 250. At -1000 or below the bar reaches 100.
        return start - static_cast<int>(std::round((start - base) * fraction));
    }
    double added;
    if (removalPhase) {
        added = std::round(static_cast<double>(doneTicks) * 100.0 / totalTicks);
    } else {
        int span = kSteps - base;
        span = span < 0 ? 0 : (span > kSteps ? kSteps : span);
        // Example: base 100 leaves a span of 400, so 250 of 1000 ticks adds 100 and gives 200.
        added = std::round(static_cast<double>(doneTicks) * span / totalTicks);
    }
    return base + static_cast<int>(added);
}

int InstallProgressModel::position() const
{
    Z7LockHolder<Z7RecursiveLock> lock(m_lock);
    return m_position;
}

int InstallProgressModel::advance(int steps)
{
    Z7LockHolder<Z7RecursiveLock> lock(m_lock);
    // Example: at 490, advance(4) would reach 510 and is capped at 500.
    int position = m_position + 5 * steps;
    if (position > kSteps)
        position = kSteps;
    m_position = position;
    return position;
}

void InstallProgressModel::progressReset(int low, int high)
{
    Z7LockHolder<Z7RecursiveLock> lock(m_lock);
    m_reservedLow = low;
    m_totalTicks = high;
    m_doneTicks = 0;
    m_phaseStart = m_position;
}

void InstallProgressModel::setTicksPerActionData(int ticks)
{
    Z7LockHolder<Z7RecursiveLock> lock(m_lock);
    m_ticksPerActionData = ticks;
}

int InstallProgressModel::actionData()
{
    Z7LockHolder<Z7RecursiveLock> lock(m_lock);
    return apply(m_ticksPerActionData);
}

int InstallProgressModel::msiProgress(int ticks)
{
    return apply(ticks);
}

int InstallProgressModel::apply(int ticks)
{
    Z7LockHolder<Z7RecursiveLock> lock(m_lock);
    if (ticks == 0 || m_totalTicks == 0)
        return kUnchanged;
    // The base is latched at the first tick after beginInstallPhase, so the install span starts
    // where the bar stood.
    if (m_base == -1)
        m_base = m_position;
    m_doneTicks += ticks;
    const int position = msiProgressPosition(m_base, m_phaseStart, m_doneTicks,
                                             static_cast<uint32_t>(m_totalTicks), m_removalPhase);
    // A non-positive position or a repeat of the last one is not reported, so the page redraws
    // only on change.
    if (position <= 0 || position == m_last)
        return kUnchanged;
    m_last = position;
    m_position = position;
    return position;
}

void InstallProgressModel::beginRemovalPhase()
{
    Z7LockHolder<Z7RecursiveLock> lock(m_lock);
    m_removalPhase = true;
}

void InstallProgressModel::beginInstallPhase()
{
    Z7LockHolder<Z7RecursiveLock> lock(m_lock);
    m_removalPhase = false;
    m_base = -1;
}

int InstallProgressModel::complete()
{
    Z7LockHolder<Z7RecursiveLock> lock(m_lock);
    m_position = kSteps;
    return m_position;
}

} // namespace Quelt
