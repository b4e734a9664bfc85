/*
 * Implements ProgressLine. The start timer runs from construction. update draws only on a
 * terminal, only after the quiet second, and only when the percent changes and the redraw interval
 * has passed. finish, which the destructor also runs, blanks the drawn line.
 */
#include "ProgressLine.h"

#include <QFileDevice>

#include <unistd.h>

namespace olv::cli {

namespace {

// Quiet for the first second: a short job shows no line at all.
constexpr qint64 quietMs = 1000;
// At most five redraws a second.
constexpr qint64 redrawMs = 200;

} // namespace

ProgressLine::ProgressLine(QTextStream& err, QString label)
    : ProgressLine(err, std::move(label), isTerminal(err))
{
}

ProgressLine::ProgressLine(QTextStream& err, QString label, bool terminal)
    : m_err(err), m_label(std::move(label)), m_terminal(terminal)
{
    m_started.start();
}

ProgressLine::~ProgressLine()
{
    finish();
}

bool ProgressLine::isTerminal(const QTextStream& stream)
{
    const auto* file = qobject_cast<const QFileDevice*>(stream.device());
    // Only a file device with an open handle that isatty reports as a terminal counts. A stream
    // over a string has no device, so it never draws.
    return file && file->handle() >= 0 && ::isatty(file->handle()) == 1;
}

void ProgressLine::update(std::int64_t done, std::int64_t total)
{
    if (!m_terminal || total <= 0 || m_started.elapsed() < quietMs) {
        return;
    }
    // With done 42 and total 200 this gives 21. More done than total is held at 100.
    const int percent = static_cast<int>(std::min<std::int64_t>(100, done * 100 / total));
    // The interval check applies only after a first draw, so the first update past the quiet
    // second draws at once.
    if (percent == m_percent || (m_drawn && m_lastDrawn.elapsed() < redrawMs)) {
        return;
    }
    m_percent = percent;
    m_err << '\r' << m_label << ' ' << percent << '%';
    m_err.flush();
    m_drawn = true;
    m_lastDrawn.start();
}

void ProgressLine::finish()
{
    if (m_drawn) {
        // The label, a space and at most "100%" take up to five characters past the label, so six
        // spaces cover the line; for "importing" that is 15 spaces.
        m_err << '\r' << QString(m_label.size() + 6, QLatin1Char(' ')) << '\r';
        m_err.flush();
        m_drawn = false;
    }
}

} // namespace olv::cli
