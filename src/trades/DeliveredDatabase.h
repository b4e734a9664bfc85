#pragma once

#include <QByteArray>
#include <QString>

namespace olv::trades {

/// Writes a new database file: the tables, the statistics locator rows and the
/// preference row, and unless empty is set the locked sample journal (reference rows
/// and about 360 trades over two years in three work areas) that lets every report
/// show something before the trader has entered a trade. Refuses to overwrite a file;
/// on any failure the half-written file is removed and the error rethrown.
void createDeliveredDatabase(const QString& path, const QByteArray& key, bool empty);

} // namespace olv::trades
