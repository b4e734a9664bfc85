#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <stdexcept>

namespace olv::reporting {

/// A report (or another long operation) was cancelled from its progress window. The
/// message is what the user sees: "Report Canceled" for reports, "Processing Canceled"
/// for an operation without a cancel handler of its own.
class EProgressCanceled : public std::runtime_error
{
public:
    explicit EProgressCanceled(const QString& message = QStringLiteral("Report Canceled"))
        : std::runtime_error(message.toStdString())
    {
    }
    QString message() const { return QString::fromStdString(what()); }
};

/// Where a report run stands, as the progress window shows it: `stage` is the overall
/// bar (0 to 4: initializing, query, summarizing, second pass, pages), `position` and
/// `maximum` the bar within the stage.
struct ProgressState
{
    int stage = 0;
    QString status;
    std::int64_t position = 0;
    std::int64_t maximum = 1;
};

/// The computation's side of the progress window. The owner passes a callback that
/// shows the state (the desktop repaints its window and processes pending events there)
/// and returns false when the user asked to cancel; the command line passes none.
/// Every status change calls back; steps call back only every `stepInterval` steps and
/// at a stage's end, so a million trades do not mean a million repaints. A callback
/// that returns false makes the call throw EProgressCanceled with "Report Canceled".
class ReportProgress
{
public:
    using Callback = std::function<bool(const ProgressState&)>;

    explicit ReportProgress(Callback callback = {}, std::int64_t stepInterval = 4096)
        : m_callback(std::move(callback)), m_interval(stepInterval > 0 ? stepInterval : 1)
    {
    }

    /// Enters a stage with its status text and the bar's maximum (position 0).
    void setStage(int stage, const QString& status, std::int64_t maximum);
    /// Changes only the status text (e.g. "Fetching Data...").
    void setStatus(const QString& status);
    void setPosition(std::int64_t position);
    /// One step further within the stage.
    void step()
    {
        if (++m_state.position % m_interval == 0 || m_state.position == m_state.maximum) {
            report();
        }
    }

    const ProgressState& state() const { return m_state; }

private:
    void report();

    Callback m_callback;
    std::int64_t m_interval;
    ProgressState m_state;
};

} // namespace olv::reporting
