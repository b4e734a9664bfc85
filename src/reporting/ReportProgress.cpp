/*
 * Records each progress change in the shared state and hands it to the owner's callback, where a
 * false reply becomes an EProgressCanceled exception that unwinds the run.
 */
#include "ReportProgress.h"

namespace olv::reporting {

void ReportProgress::setStage(int stage, const QString& status, std::int64_t maximum)
{
    m_state.stage = stage;
    m_state.status = status;
    // A new stage restarts the bar, so step() counts its interval from zero again.
    m_state.position = 0;
    m_state.maximum = maximum;
    report();
}

void ReportProgress::setStatus(const QString& status)
{
    m_state.status = status;
    report();
}

void ReportProgress::setPosition(std::int64_t position)
{
    m_state.position = position;
    report();
}

void ReportProgress::report()
{
    if (m_callback && !m_callback(m_state)) {
        throw EProgressCanceled();
    }
}

} // namespace olv::reporting
