/*
 * Formats a problem's place for messages and keeps the log's error count in step with the problems
 * it holds, when adding and when rewinding.
 */
#include "PlatformRecords.h"

#include <QStringList>

namespace olv::trades::platform {

QString ImportProblem::text() const
{
    QStringList where;
    if (!file.isEmpty()) {
        where << file;
    }
    if (line > 0) {
        where << QStringLiteral("line %1").arg(line);
    }
    if (!column.isEmpty()) {
        where << QStringLiteral("column %1").arg(column);
    }
    // With no file, line or column the message stands alone; a line of 0 is left out as meaning
    // the whole file.
    return where.isEmpty() ? message : where.join(QLatin1String(", ")) + QStringLiteral(": ") + message;
}

void ProblemLog::add(ImportProblem problem)
{
    if (problem.severity == Severity::Error) {
        // Past the cap an error is dropped uncounted; notices are kept at any count.
        if (tooManyErrors()) {
            return;
        }
        ++m_errors;
    }
    m_problems.push_back(std::move(problem));
}

void ProblemLog::rewind(std::size_t mark)
{
    while (m_problems.size() > mark) {
        if (m_problems.back().severity == Severity::Error) {
            --m_errors;
        }
        m_problems.pop_back();
    }
}

} // namespace olv::trades::platform
