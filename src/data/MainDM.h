#pragma once

#include "AppSettings.h"
#include "Database.h"
#include "FilteredRows.h"
#include "TradeStore.h"
#include "common/MultiEvent.h"

#include <QColor>
#include <QDate>
#include <QObject>

#include <optional>
#include <vector>

namespace olv {
class Prompter;
}

namespace olv::data {

/// Shows that the program is working (an hourglass cursor on the desktop, nothing on
/// the command line).
class BusyIndicator
{
public:
    virtual ~BusyIndicator() = default;
    virtual void setBusy(bool busy) = 0;
};

/// The trade list of the current work area as last read, and what it was read for.
struct TradeList
{
    std::vector<TradeRow> rows;
    bool active = false;
    std::optional<WorkArea> workArea;
    std::optional<TradeFinderCriteria> criteria;
};

/// The program's one data module: the connection, the shared reference tables kept
/// filtered to the current work area, the trade list, the current work area with its
/// notification, and the display settings of negative numbers. One instance lives
/// from start-up to the end and is reached through TdmMain::instance().
class TdmMain : public QObject
{
    Q_OBJECT

public:
    /// Reads SLIDERSPEED and NEGFORMAT from the settings; does not connect.
    TdmMain(AppSettings& settings, QString databasePath, BusyIndicator* busy = nullptr,
            QObject* parent = nullptr);
    ~TdmMain() override;

    /// The living instance, or nullptr before start-up and after the end.
    static TdmMain* instance();

    /// Connects (closing any earlier connection) and reads the shared tables. The
    /// filters of an earlier work area stay in force. A file of an older layout is
    /// brought up to date first, after a copy of it is kept beside it (openSchema), and
    /// the prompter tells where. Throws DatabaseOpenError with a message naming the
    /// file and the cause; nothing is changed then.
    void OpenDatabase();
    /// Disconnects; the shared tables and the trade list are emptied.
    void CloseDatabase();
    bool Connected() const { return m_connection.has_value(); }
    /// Reads the reference tables, the preference row and the statistics locator again
    /// after a window wrote them, so that every other window sees the change. The
    /// work-area filters and NegStatColor stay as they are. Throws DatabaseError when
    /// not connected.
    void ReloadReferenceTables();
    /// The open connection; throws DatabaseError when not connected.
    const Database& Connection() const;
    const QString& DatabasePath() const { return m_databasePath; }
    AppSettings& Settings() const { return m_settings; }

    /// The current work area; none until the program makes one current.
    std::optional<data::WorkArea> currentWorkArea() const { return m_workArea; }
    /// The current work area's text for the windows that show it ("Prior Trades"),
    /// empty while none is current.
    QString WorkArea() const;
    /// Makes area current: applies it and then tells every subscriber, last first.
    void SetWorkArea(data::WorkArea area);
    /// Rereads the trade list of the current work area and filters the three reference
    /// tables to area.
    void ApplyWorkArea(data::WorkArea area);
    /// Rereads the whole trade list of the current work area; true when it was read.
    bool OpenTradeList();
    /// The trade list, restricted by FinderCriteria when set. With criteria, a list
    /// already read for the same criteria and work area is kept (false).
    bool RefreshTradeQuery();

    /// Nesting busy indication: shown from the first BeginBusy to the matching last EndBusy.
    void BeginBusy();
    void EndBusy();

    /// 0 shows negative amounts in parentheses, 1 with a leading minus sign.
    void SetNegFormat(int style);

    /// The file dialogs and messages of backup and restore; not owned, may be nullptr
    /// (then backup and restore do nothing and report a cancel).
    void SetPrompter(Prompter* prompter) { m_prompter = prompter; }
    /// Result codes of BackupDatabase (the values of a message box's Yes, No and Cancel).
    static constexpr int BackupSaved = 6;
    static constexpr int BackupFailed = 7;
    static constexpr int BackupCancelled = 2;
    /// The proposed backup file name of the day, "Olvestra Backup - mm_dd_yyyy.qvb".
    static QString BackupFileName(const QDate& day);
    /// Copies the database file to a file the user chooses (proposed in the backup
    /// folder). The connection is closed during the copy and opened again in every case;
    /// an earlier file of the chosen name is replaced only when the copy succeeds.
    /// Returns BackupSaved, BackupFailed or BackupCancelled; a failure to reconnect throws.
    int BackupDatabase();
    /// Replaces the database file by a backup the user chooses and reconnects, showing
    /// its own messages. A file that is not a database of this program opening with our
    /// key is refused before anything changes.
    void RestoreDatabase();

    TMultiNotifyEvent OnWorkAreaChange;
    QColor NegStatColor = QColor(Qt::red);
    int NegFormat = 0;
    /// The negative style of plain money texts; leading minus until start-up applies NegFormat.
    int CurrencyNegFormat = 1;
    int SliderSpeed = 48;
    int BusyCount = 0;
    /// The trade finder's restriction of the next trade list; cleared when the results
    /// window closes.
    std::optional<TradeFinderCriteria> FinderCriteria;

    FilteredRows<ProfitCenterRow> tblProfitCenter;
    FilteredRows<TradeTypeRow> tblTradeType;
    FilteredRows<SymbolRow> tblSymbol;
    std::vector<PreferenceRow> tblPreference;
    std::vector<StatsLocatorRow> tblStatsLocator;
    TradeList qryTrade;

signals:
    void NegFormatChanged(int style);

private:
    bool readTradeList(const std::optional<TradeFinderCriteria>& criteria);

    AppSettings& m_settings;
    QString m_databasePath;
    BusyIndicator* m_busy;
    Prompter* m_prompter = nullptr;
    std::optional<Database> m_connection;
    std::optional<data::WorkArea> m_workArea;
};

/// RAII pair of BeginBusy/EndBusy that also ends when an error passes.
class BusyScope
{
public:
    explicit BusyScope(TdmMain& dm) : m_dm(dm) { m_dm.BeginBusy(); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
    ~BusyScope() { m_dm.EndBusy(); }

private:
    TdmMain& m_dm;
};

} // namespace olv::data
