/*
 * Imports paired platform trades into the journal, or previews the import. The constructor loads
 * active symbols, creates requested ones from the reference contract list, then loads profit
 * centers and commission rates. Each file follows the same sequence: beginFile opens a savepoint
 * and snapshots the running state, add takes each paired trade, and restartFile rolls back to that
 * snapshot. add resolves the symbol and account, computes figures, rejects duplicates and, when
 * writing with no errors so far, inserts the row and records its ids. importPlatformFiles wraps
 * all files in one transaction, committed only when no error was logged.
 */
#include "PlatformImport.h"

#include "PlatformStore.h"
#include "common/MatchKey.h"
#include "data/ReferenceTables.h"
#include "data/TradeStore.h"
#include "trades/ContractList.h"

#include <QFileInfo>
#include <QHash>

#include <set>
#include <string>
#include <unordered_set>

namespace olv::trades::platform {

namespace {

QString quoted(const QString& text)
{
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// Why a root has no symbol, and where one can come from. Never a guess at another symbol.
QString unknownRootText(const QString& root)
{
    if (const ContractSpec* contract = findReferenceContract(root)) {
        return QStringLiteral(
                   "no symbol of the journal has the root %1; the reference contract list has it (%2, "
                   "%3 a point), so it can be created from there")
            .arg(quoted(root), contract->name, contract->valuation.toString());
    }
    return QStringLiteral(
               "no symbol of the journal has the root %1, and the reference contract list does not know "
               "it: add the symbol in Symbols and import again")
        .arg(quoted(root));
}

// Keeps a summary list in first-seen order without repeats; contains() is a linear scan.
void addOnce(QStringList& list, const QString& text)
{
    if (!list.contains(text)) {
        list << text;
    }
}

} // namespace

struct PlatformImport::Impl
{
    struct Symbol
    {
        // In Preview a created symbol keeps 0 here and in typeId, since no row is written.
        data::RowId symbolId = 0; ///< 0 for one that this import creates when confirmed
        data::RowId typeId = 0;
        SymbolSpec terms;
        // Whether the symbol's flags offer it in the import's work area; among rows with the same
        // key, an offered one replaces one that is not.
        bool offered = false;
    };
    struct ProfitCenter
    {
        data::RowId id = 0; ///< 0 for one that this import creates when confirmed
        bool offered = false;
        // profitCenterOf never offers a locked center in the work area, though its id is still
        // used.
        bool locked = false;
    };
    // What a file's first reading changed, to go back to when it is read again.
    struct Mark
    {
        PlatformImportSummary summary;
        // Size of trades when the file began; restartFile truncates back to it.
        std::size_t trades = 0;
        std::map<QString, ProfitCenter> centers;
        std::set<QString> noCommission;
    };

    // journal reads options.journalZone after options has been moved in, which holds because
    // options is declared before journal.
    Impl(const data::Database& database, PlatformImportOptions chosen, Mode how, ProblemLog& log)
        : db(database), options(std::move(chosen)), mode(how), problems(log), store(database),
          journal(options.journalZone)
    {
    }

    const data::Database& db;
    PlatformImportOptions options;
    Mode mode;
    ProblemLog& problems;
    PlatformStore store;
    // Engaged only in Write mode, and add dereferences it only in that mode.
    std::optional<data::TradeWriter> writer;
    ZoneClock journal;

    std::map<QString, Symbol> symbols;       // by MatchKey of the code
    std::map<QString, ProfitCenter> centers; // by MatchKey of the name
    std::map<QString, Currency> rates;       // by MatchKey of the root
    std::optional<Currency> preferenceRate;
    PlatformImportSummary summary;
    std::vector<ImportedTrade> trades;
    // Whether each trade's view is retained for trades(); the summary is kept either way.
    bool keep = false;
    // Preview: the keys of the new trades so far, so that a file given twice, or two
    // files that overlap, count once, as they would when written.
    std::unordered_set<std::string> previewKeys;
    // The keys the current file added to previewKeys, so restartFile removes exactly those.
    std::vector<std::string> fileKeys;
    std::set<QString> noCommission; // "file|root" already reported
    Mark mark;
    // True from beginFile until addFile releases the savepoint, and only in Write mode.
    bool savepoint = false;
    // A buffer reused for each trade's preview key; add fills it and later inserts it in the same
    // Preview call.
    std::string key;

    // What each root and account of the current file resolved to, so that a million
    // trades look up a handful of names once each. Cleared with every new reading of a
    // file, since what they remember (profit centers, lists of the summary) is too.
    struct Root
    {
        // Points into symbols, whose std::map nodes stay put when other entries are inserted.
        const Symbol* symbol = nullptr;
        std::optional<Currency> rate;
    };
    struct Account
    {
        std::string utf8;
        std::optional<data::RowId> center;
        // Whether the journal had trades of this platform account when the file began:
        // when not, none of the file's trades can be in it, and no look-up is needed.
        bool known = false;
    };
    QHash<QString, Root> roots;
    QHash<QString, Account> accountCache;

    // Skips inactive symbols and those without a trade type. When several codes share a MatchKey,
    // the first is kept unless a later one is offered in the work area and the kept one is not.
    void loadSymbols()
    {
        symbols.clear();
        for (const data::SymbolRow& row : data::loadSymbols(db)) {
            if (row.status != data::statusActive || !row.trade_type_id) {
                continue;
            }
            const bool offered = row.flags.offeredIn(options.area);
            const auto [it, added] = symbols.emplace(MatchKey(row.symbol_code), Symbol{});
            if (added || (offered && !it->second.offered)) {
                it->second = {row.symbol_id, *row.trade_type_id,
                              SymbolSpec{row.valuation.value_or(Currency()),
                                         row.slippage.value_or(Currency()),
                                         row.initial_margin.value_or(Currency())},
                              offered};
            }
        }
    }

    // Each requested root must be in the reference contract list, or an error is logged. A root
    // the journal already has is left alone and not counted. In Preview the symbol is only
    // remembered, with ids 0; in Write a row offered in every work area is added.
    void createSymbols()
    {
        ContractSymbolWriter contracts(db);
        for (const QString& root : options.createSymbols) {
            const ContractSpec* contract = findReferenceContract(root);
            if (!contract) {
                problems.error(
                    {}, 0, {},
                    QStringLiteral("the reference contract list has no root %1").arg(quoted(root)));
                continue;
            }
            if (symbols.count(MatchKey(root))) {
                continue;
            }
            Symbol symbol{0, 0, SymbolSpec{contract->valuation, contract->slippage, contract->initialMargin},
                          true};
            if (mode == Mode::Write) {
                const data::SymbolRow added = contracts.add(*contract, data::WorkAreaFlags::all());
                symbol.symbolId = added.symbol_id;
                symbol.typeId = *added.trade_type_id;
            }
            symbols.emplace(MatchKey(root), symbol);
            ++summary.symbolsCreated;
        }
    }

    // Applies the same choice among same-key centers as loadSymbols: an offered row replaces an
    // unoffered one.
    void loadProfitCenters()
    {
        for (const data::ProfitCenterRow& row : data::loadProfitCenters(db)) {
            if (row.status != data::statusActive) {
                continue;
            }
            const bool offered = row.flags.offeredIn(options.area);
            const auto [it, added] = centers.emplace(MatchKey(row.name), ProfitCenter{});
            if (added || (offered && !it->second.offered)) {
                it->second = {row.profit_center_id, offered, row.locked};
            }
        }
    }

    // The profit center of a platform account; created or offered in the work area when
    // the import writes, counted when it previews.
    std::optional<data::RowId> profitCenterOf(const QString& account, PlatformFormat format)
    {
        // A trade without an account gets no profit center.
        if (account.isEmpty()) {
            return std::nullopt;
        }
        // A name not yet known counts as created and is treated as offered. In Write it is
        // inserted offered in the work area; in Preview its id stays 0.
        const auto [it, added] = centers.emplace(MatchKey(account), ProfitCenter{});
        ProfitCenter& center = it->second;
        if (added) {
            ++summary.profitCentersCreated;
            center.offered = true;
            if (mode == Mode::Write) {
                data::ProfitCenterRow row;
                row.name = account;
                row.description =
                    QStringLiteral("Trades of the %1 account %2.").arg(platformName(format), account);
                row.flags.set(options.area, true);
                center.id = data::insertProfitCenter(db, row);
            }
        } else if (!center.offered && !center.locked) {
            center.offered = true;
            if (mode == Mode::Write) {
                store.offerProfitCenter(center.id, options.area);
            }
        }
        return center.id;
    }

    // Precedence: the per-root option first, then the import's commission option, then the
    // preference rate, which is set only when positive.
    std::optional<Currency> rateFor(const QString& root) const
    {
        if (const auto it = rates.find(MatchKey(root)); it != rates.end()) {
            return it->second;
        }
        return options.commission ? options.commission : preferenceRate;
    }

    void keepTrade(ImportedTrade&& trade)
    {
        if (keep) {
            trades.push_back(std::move(trade));
        }
    }

    // The cache is keyed by the root text as written, while symbols is keyed by MatchKey. The
    // first look-up of a root also lists it once in summary.symbols.
    Root& rootOf(const QString& root)
    {
        auto it = roots.find(root);
        if (it == roots.end()) {
            Root info;
            const auto symbol = symbols.find(MatchKey(root));
            info.symbol = symbol == symbols.end() ? nullptr : &symbol->second;
            info.rate = rateFor(root);
            addOnce(summary.symbols, root);
            it = roots.insert(root, info);
        }
        return *it;
    }

    // Asks the store once per account and file reading whether the journal already has trades of
    // it.
    Account& accountOf(const PairedTrade& paired)
    {
        auto it = accountCache.find(paired.account);
        if (it == accountCache.end()) {
            Account info;
            info.utf8 = paired.account.toStdString();
            const std::string_view platform = formatInfo(paired.format).platform;
            info.known = store.knows(platform, info.utf8);
            addOnce(summary.accounts, paired.account);
            it = accountCache.insert(paired.account, info);
        }
        return *it;
    }

    void add(const PairedTrade& paired)
    {
        const RoundTurn& turn = paired.turn;
        const QString& root = paired.contract.contract.root;
        // Counted before any rejection, so each paired trade ends as exactly one of unknown root,
        // figure error, duplicate or added.
        ++summary.paired;
        Account& account = accountOf(paired);
        const Root& resolved = rootOf(root);

        ImportedTrade view;
        if (keep) {
            view.file = paired.file;
            view.firstLine = turn.firstLine;
            view.lastLine = turn.lastLine;
            view.format = paired.format;
            view.account = paired.account;
            view.contract = paired.contract.code;
            view.root = root;
        }

        if (!resolved.symbol) {
            view.status = ImportedTrade::Status::Error;
            view.problem = unknownRootText(root);
            // The unknown root is logged once per import, though every trade of it is marked as an
            // error. Any logged error stops further writes.
            if (!summary.unknownRoots.contains(root)) {
                summary.unknownRoots << root;
                problems.error(paired.file, turn.firstLine, paired.contractColumn, view.problem);
            }
            keepTrade(std::move(view));
            return;
        }

        const FigureInputs inputs{resolved.symbol->terms, resolved.rate, options.capital};
        PlatformFigures figures;
        const QString error = platformFigures(paired, inputs, journal, figures);
        view.row = figures.row;
        view.gross = figures.gross;
        if (!error.isEmpty()) {
            view.status = ImportedTrade::Status::Error;
            view.problem = error;
            // Mirrors the first check of platformFigures, telling a missing commission apart from
            // other figure errors.
            if (!turn.commission && !inputs.commissionRate) {
                // Once per file and symbol: it is the same fault for every trade.
                if (noCommission.insert(paired.file + QLatin1Char('|') + root).second) {
                    problems.error(
                        paired.file, turn.firstLine, {},
                        QStringLiteral("%1 (%2, and every other trade of it in the file)").arg(error, root));
                }
            } else {
                // Points at the profit column only when the file stated a profit, since only then
                // can the mismatch message arise.
                problems.error(paired.file, turn.firstLine,
                               turn.statedProfit ? paired.profitColumn : QString(), error);
            }
            keepTrade(std::move(view));
            return;
        }

        data::TradeRow& row = view.row;
        row.work_area = options.area;
        row.trade_type_id = resolved.symbol->typeId;
        row.symbol_id = resolved.symbol->symbolId;
        const std::string_view platform = formatInfo(paired.format).platform;
        // The store is consulted only for accounts it knew when the file began.
        bool duplicate = account.known && store.contains(options.area, platform, account.utf8, turn.ids);
        // Preview writes nothing to the store, so it also checks the keys of trades it would
        // already have written. Platform, account and ids are joined with the ASCII unit
        // separator.
        if (mode == Mode::Preview) {
            key.assign(platform);
            key += '\x1f';
            key += account.utf8;
            key += '\x1f';
            key += turn.ids;
            duplicate = duplicate || previewKeys.count(key) > 0;
        }
        if (duplicate) {
            view.status = ImportedTrade::Status::Duplicate;
            ++summary.duplicates;
            keepTrade(std::move(view));
            return;
        }

        ++summary.added;
        summary.gross += figures.gross;
        summary.commission += figures.commission;
        // The center is resolved on the account's first added trade of each reading, so an account
        // whose trades are all duplicates or errors gets none.
        if (!account.center) {
            account.center = profitCenterOf(paired.account, paired.format);
        }
        if (mode == Mode::Preview) {
            previewKeys.insert(key);
            fileKeys.push_back(key);
        } else if (problems.errorCount() == 0) {
            // After an error the transaction is rolled back anyway: the files are only
            // read on to report every problem.
            const data::RowId id = writer->insert(row);
            // A center id of 0 is not linked.
            if (account.center && *account.center != 0) {
                writer->linkProfitCenter(*account.center, id);
            }
            // Recording the ids lets store.contains find this trade when a later file repeats it.
            store.insert(id, platform, account.utf8, turn.ids);
        }
        keepTrade(std::move(view));
    }
};

// Symbols are loaded before any are created, so createSymbols can skip roots the journal already
// has.
PlatformImport::PlatformImport(const data::Database& db, PlatformImportOptions options, Mode mode,
                               ProblemLog& problems)
    : m_impl(std::make_unique<Impl>(db, std::move(options), mode, problems))
{
    Impl& d = *m_impl;
    d.loadSymbols();
    d.createSymbols();
    d.loadProfitCenters();
    // Keyed by MatchKey, so roots differing only as MatchKey ignores end up sharing one rate, and
    // the later one wins.
    for (const auto& [root, rate] : d.options.symbolCommission) {
        d.rates[MatchKey(root)] = rate;
    }
    const std::vector<data::PreferenceRow> preferences = data::loadPreferences(db);
    // Only the first preferences row is read, and only a positive round-turn commission is taken.
    if (!preferences.empty() && preferences.front().rt_commision &&
        *preferences.front().rt_commision > Currency()) {
        d.preferenceRate = preferences.front().rt_commision;
    }
    if (mode == Mode::Write) {
        d.writer.emplace(db);
    }
}

PlatformImport::~PlatformImport() = default;

void PlatformImport::keepTrades(bool keep)
{
    m_impl->keep = keep;
}

const std::vector<ImportedTrade>& PlatformImport::trades() const
{
    return m_impl->trades;
}

const PlatformImportSummary& PlatformImport::summary() const
{
    return m_impl->summary;
}

void PlatformImport::addFile(const ImportFile& file, const ImportProgress& progress)
{
    Impl& d = *m_impl;
    const QString name = file.name.isEmpty() ? file.path : file.name;
    // A placeholder entry with zero counts; it is replaced once the reading returns, with the
    // format the reading reports.
    d.summary.files.push_back({name, file.format, 0, 0});
    const PairedFileSummary read =
        pairPlatformFile(file.path, name, file.format, d.options.fileZone, d.problems, *this, progress);
    // Releasing keeps the file's changes inside the outer transaction.
    if (d.savepoint) {
        d.db.executeScript("RELEASE platform_file");
        d.savepoint = false;
    }
    d.summary.files.back() = {name, read.format, read.fills, read.trades};
}

void PlatformImport::beginFile(const QString&, PlatformFormat)
{
    Impl& d = *m_impl;
    if (d.mode == Mode::Write) {
        d.db.executeScript("SAVEPOINT platform_file");
        d.savepoint = true;
    }
    // Snapshot of the summary, trade count, profit centers and noCommission reports, for
    // restartFile to return to.
    d.mark = {d.summary, d.trades.size(), d.centers, d.noCommission};
    d.fileKeys.clear();
    // The root and account caches hold pointers and results tied to the state just snapshotted, so
    // each reading starts them afresh.
    d.roots.clear();
    d.accountCache.clear();
}

void PlatformImport::restartFile()
{
    Impl& d = *m_impl;
    if (d.savepoint) {
        // Rolling back to the savepoint also undoes the profit centers inserted by this reading,
        // which matches restoring centers below.
        d.db.executeScript("ROLLBACK TO platform_file");
    }
    d.summary = d.mark.summary;
    // Only shrinks, dropping the views this reading added.
    d.trades.resize(d.mark.trades);
    d.centers = d.mark.centers;
    d.noCommission = d.mark.noCommission;
    for (const std::string& key : d.fileKeys) {
        d.previewKeys.erase(key);
    }
    d.fileKeys.clear();
    d.roots.clear();
    d.accountCache.clear();
}

void PlatformImport::add(const PairedTrade& trade)
{
    m_impl->add(trade);
}

PlatformImportSummary importPlatformFiles(const data::Database& db, const std::vector<ImportFile>& files,
                                          const PlatformImportOptions& options, bool dryRun,
                                          ProblemLog& problems, const ImportProgress& progress)
{
    // Total bytes of all files, so progress runs across the whole import rather than restarting
    // with each file.
    std::int64_t total = 0;
    for (const ImportFile& file : files) {
        total += QFileInfo(file.path).size();
    }
    // No transaction in a dry run, whose Preview mode writes nothing.
    std::optional<data::Transaction> transaction;
    if (!dryRun) {
        transaction.emplace(db);
    }
    PlatformImport import(db, options, dryRun ? PlatformImport::Mode::Preview : PlatformImport::Mode::Write,
                          problems);
    std::int64_t before = 0;
    for (const ImportFile& file : files) {
        import.addFile(file, [&](std::int64_t done, std::int64_t) { return !progress || progress(before + done, total);
    });
    before += QFileInfo(file.path).size();
}
PlatformImportSummary summary = import.summary();
// Committed only when no error was logged, and written is set only then.
if (transaction && problems.errorCount() == 0) {
    transaction->commit();
    summary.written = true;
}
return summary;
} // namespace olv::trades::platform

} // namespace olv::trades::platform
