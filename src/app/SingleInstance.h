#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace olv::app {

/// Keeps a second copy of the program from running. The first copy listens on a local
/// socket of the given name (private to the user); a later copy connects, asks it to
/// bring its window to the front, and is told to end.
class SingleInstanceGuard : public QObject
{
    Q_OBJECT

public:
    explicit SingleInstanceGuard(QString serverName, QObject* parent = nullptr);
    ~SingleInstanceGuard() override;

    /// true: no other copy runs and this one now answers later copies; false: another
    /// copy runs, has been asked to come to the front, and this one must end.
    bool check();

    /// The name for the program with this database file and this user.
    static QString nameFor(const QString& databasePath);

signals:
    /// A later copy asked this one to show its window.
    void raiseRequested();

private:
    void acceptConnections();

    QString m_name;
    QLocalServer* m_server = nullptr;
};

} // namespace olv::app
