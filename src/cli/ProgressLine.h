#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QTextStream>

#include <cstdint>

namespace olv::cli {

/// The progress line of a long command-line job: "importing 42%" on standard error,
/// redrawn in place, and only when standard error is a terminal, so that output that
/// goes to a file or another program carries nothing extra. A job that ends within
/// about a second draws nothing at all. Any command can use it: make one, call update()
/// as the work goes on (it is cheap to call often) and finish() (or let it go) at the
/// end, before printing anything else on the stream.
class ProgressLine
{
public:
    /// Draws on `err` if that stream writes to a terminal.
    ProgressLine(QTextStream& err, QString label);
    /// Draws on `err` only when `terminal` is true (for tests).
    ProgressLine(QTextStream& err, QString label, bool terminal);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    /// `done` of `total` units of work (bytes, rows).
    void update(std::int64_t done, std::int64_t total);
    /// Clears the line, if one was drawn.
    void finish();

    /// Whether a text stream writes to a terminal.
    static bool isTerminal(const QTextStream& stream);

private:
    QTextStream& m_err;
    QString m_label;
    bool m_terminal;
    bool m_drawn = false;
    int m_percent = -1;
    QElapsedTimer m_started;
    QElapsedTimer m_lastDrawn;
};

} // namespace olv::cli
