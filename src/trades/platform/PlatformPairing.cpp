/*
 * Turns one platform file into round turns handed to a PairedTradeSink, reading the file again
 * whenever a reading learns something new about it. pairPlatformFile builds a fresh
 * PlatformFileReader for each reading. It calls the sink's beginFile on the first reading and
 * restartFile on later ones, then runs a FileRun. The FileRun either streams fills into a
 * RoundTurnPairing while checking time order, or collects every row, sorts the rows and pairs them
 * afterwards. A ConventionsChanged from the reader, or an OutOfOrder from the streamed run,
 * rewinds the problem log and starts another reading with that knowledge. FileRun reuses one
 * PairedTrade as a template and fills in the account and contract names from the reader's tables
 * before each sink.add.
 */
#include "PlatformPairing.h"

#include "RoundTurnPairing.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace olv::trades::platform {

namespace {

// A row came earlier in time than the one before it: the file is not in time order.
struct OutOfOrder
{
};

// How often progress is reported, in rows.
constexpr std::int64_t progressEvery = 4096;

// Nt8Executions rows are named as fills in the pairing's messages; rows of every other format are
// named as orders.
std::string idKindOf(PlatformFormat format)
{
    return format == PlatformFormat::Nt8Executions ? "fill" : "order";
}

// Drives one reading of one file and counts fills and handed-on trades into m_summary. It keeps
// only references, so it must not outlive the reader, name, sink, log or progress it was given.
class FileRun
{
public:
    FileRun(PlatformFileReader& reader, const QString& name, PairedTradeSink& sink, ProblemLog& problems,
            const ImportProgress& progress)
        : m_reader(reader), m_name(name), m_sink(sink), m_problems(problems), m_progress(progress)
    {
        // The dereference holds because pairPlatformFile creates a FileRun only after the reader
        // recognised the file. Fields that stay the same for the whole file are set once here;
        // handOn replaces only the account, contract and turn.
        m_template.format = *reader.format();
        m_template.file = name;
        m_template.profitColumn = reader.profitColumn();
        m_template.contractColumn = reader.contractColumn();
    }

    // Pairs while reading; throws OutOfOrder at the first row out of time order.
    PairedFileSummary streamed()
    {
        RoundTurnPairing pairing = makePairing();
        // Starting at the smallest int64 means the first row is never out of order, and rows with
        // equal times count as in order.
        std::int64_t last = std::numeric_limits<std::int64_t>::min();
        for (PlatformFileReader::Item item; (item = m_reader.next()) != PlatformFileReader::Item::End;) {
            const bool isFill = item == PlatformFileReader::Item::Fill;
            const std::int64_t at = isFill ? m_reader.fill().utcMs : m_reader.trade().closeUtcMs;
            if (at < last) {
                // Thrown before the row is paired; the caller reads the file again, and the sink's
                // restartFile drops what this reading already handed on.
                throw OutOfOrder{};
            }
            last = at;
            if (isFill) {
                pairing.add(m_reader.fill());
                ++m_summary.fills;
            } else {
                handOn(RoundTurn(m_reader.trade()));
            }
            tick();
        }
        // Called once after the last fill; anything the pairing reports at this point still
        // reaches the sink through handOn.
        pairing.finish();
        return m_summary;
    }

    // Reads every row, sorts by time and pairs.
    PairedFileSummary sorted()
    {
        std::vector<Fill> fills;
        std::vector<RoundTurn> trades;
        for (PlatformFileReader::Item item; (item = m_reader.next()) != PlatformFileReader::Item::End;) {
            if (item == PlatformFileReader::Item::Fill) {
                fills.push_back(m_reader.fill());
            } else {
                trades.push_back(m_reader.trade());
            }
            tick();
        }
        // Rows of the same time keep the order they happened in: the file's, or its
        // reverse when the file lists the newest first.
        if (!fills.empty() && fills.front().utcMs > fills.back().utcMs) {
            std::reverse(fills.begin(), fills.end());
        }
        if (!trades.empty() && trades.front().closeUtcMs > trades.back().closeUtcMs) {
            std::reverse(trades.begin(), trades.end());
        }
        std::stable_sort(fills.begin(), fills.end(),
                         [](const Fill& a, const Fill& b) { return a.utcMs < b.utcMs; });
        std::stable_sort(trades.begin(), trades.end(),
                         [](const RoundTurn& a, const RoundTurn& b) { return a.closeUtcMs < b.closeUtcMs; });
        // Here every row is held in memory before pairing starts, unlike in streamed().
        RoundTurnPairing pairing = makePairing();
        for (const Fill& fill : fills) {
            pairing.add(fill);
            ++m_summary.fills;
        }
        pairing.finish();
        for (RoundTurn& trade : trades) {
            handOn(std::move(trade));
        }
        return m_summary;
    }

private:
    RoundTurnPairing makePairing()
    {
        return RoundTurnPairing(
            m_name, idKindOf(*m_reader.format()), [this](RoundTurn&& turn) { handOn(std::move(turn)); },
            [this](int account, int contract) {
                // Describes a position for the pairing's problems: the code alone when the account
                // name is empty, otherwise, for example, "NQ 03-24 in account Sim101".
                const QString& name = m_reader.accounts()[static_cast<std::size_t>(account)];
                const QString& code = m_reader.contracts()[static_cast<std::size_t>(contract)].code;
                return name.isEmpty() ? code : QStringLiteral("%1 in account %2").arg(code, name);
            },
            m_problems);
    }

    void handOn(RoundTurn&& turn)
    {
        // The turn's account and contract are indices into the reader's tables. The template is
        // passed by reference and overwritten for the next trade, so the sink must copy whatever
        // it keeps.
        m_template.account = m_reader.accounts()[static_cast<std::size_t>(turn.account)];
        m_template.contract = m_reader.contracts()[static_cast<std::size_t>(turn.contract)];
        m_template.turn = std::move(turn);
        m_sink.add(m_template);
        ++m_summary.trades;
    }

    void tick()
    {
        // Progress is checked only every 4096 rows, so a cancel can take up to that many rows to
        // act. It is reported in bytes, not rows. An empty progress function never cancels.
        if (++m_rows % progressEvery == 0 && m_progress &&
            !m_progress(m_reader.position(), m_reader.size())) {
            throw ImportCancelled();
        }
    }

    PlatformFileReader& m_reader;
    const QString& m_name;
    PairedTradeSink& m_sink;
    ProblemLog& m_problems;
    const ImportProgress& m_progress;
    PairedTrade m_template;
    PairedFileSummary m_summary;
    std::int64_t m_rows = 0;
};

} // namespace

PairedFileSummary pairPlatformFile(const QString& path, const QString& name,
                                   std::optional<PlatformFormat> format, const QTimeZone& zone,
                                   ProblemLog& problems, PairedTradeSink& sink,
                                   const ImportProgress& progress)
{
    // Default conventions at first; each ConventionsChanged replaces them with what the reader
    // found.
    FileConventions conventions;
    bool inOrder = true;
    // Rewinding to this mark drops the problems of an abandoned reading, so a file that is read
    // several times reports each problem once.
    const std::size_t mark = problems.mark();
    // Each new reading knows one thing more (the date order, the decimal mark, the
    // order of the rows), so a file is read at most four times.
    for (int reading = 0;; ++reading) {
        PlatformFileReader reader(path, name, format, zone, conventions, problems);
        PairedFileSummary summary;
        summary.format = reader.format();
        // An unrecognised file returns at once with no format and zero counts. The reader has
        // already logged why, and the sink never hears of the file.
        if (!summary.format) {
            return summary;
        }
        if (reading == 0) {
            sink.beginFile(name, *summary.format);
        } else {
            sink.restartFile();
        }
        FileRun run(reader, name, sink, problems, progress);
        try {
            summary = inOrder ? run.streamed() : run.sorted();
            summary.format = reader.format();
            // Reports completion once, even for a file too short for tick() to have reported
            // anything; returning false here still cancels.
            if (progress && !progress(reader.size(), reader.size())) {
                throw ImportCancelled();
            }
            return summary;
        } catch (const ConventionsChanged& changed) {
            conventions = changed.conventions;
        } catch (const OutOfOrder&) {
            inOrder = false;
        }
        problems.rewind(mark);
        // When the reading numbered 4 fails, one file error is logged. The summary returned then
        // holds the format and zero counts, because the failed run never assigned it.
        if (reading >= 4) {
            // Cannot happen: every reading settles one more fact. Stop rather than loop.
            problems.error(name, 0, {}, QStringLiteral("the file could not be read consistently"));
            return summary;
        }
    }
}

} // namespace olv::trades::platform
