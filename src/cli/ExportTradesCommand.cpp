#include "Cli.h"
#include "CliCommands.h"
#include "common/Csv.h"
#include "trades/TradeCsv.h"

#include <QIODevice>
#include <QSaveFile>
#include <QStringDecoder>

namespace olv::cli {

namespace {

// Hands the writer's UTF-8 blocks to a text stream that has no device of its own (a
// stream over a QString, as tests use). The decoder is stateful, so a character split
// between two blocks comes out whole.
class TextStreamDevice : public QIODevice
{
public:
    explicit TextStreamDevice(QTextStream& stream) : m_stream(stream) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        m_stream << m_decoder.decode(QByteArrayView(data, size));
        return size;
    }

private:
    QTextStream& m_stream;
    QStringDecoder m_decoder{QStringDecoder::Utf8};
};

std::int64_t exportTo(QIODevice& device, const data::Database& db, data::WorkArea area)
{
    CsvWriter writer(device);
    const std::int64_t count = trades::exportTradesCsv(db, area, writer);
    writer.flush();
    return count;
}

} // namespace

int commandExportTrades(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    const Options options(arguments);
    options.allowOnly({QStringLiteral("--db"), QStringLiteral("--work-area"), QStringLiteral("-o")});
    const data::WorkArea area = workAreaOption(options);
    if (!options.positional().isEmpty()) {
        throw UsageError(QStringLiteral("unexpected argument '%1'").arg(options.positional().first()));
    }
    const data::Database db = openJournal(options, &err);

    if (options.has(QStringLiteral("-o"))) {
        // Written beside the target and renamed at the end, so a failed export never
        // leaves half a file in place of a good one.
        const QString path = options.required(QStringLiteral("-o"));
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            throw CsvIoError(
                QStringLiteral("cannot write %1: %2").arg(path, file.errorString()).toStdString());
        }
        exportTo(file, db, area);
        if (!file.commit()) {
            throw CsvIoError(
                QStringLiteral("cannot write %1: %2").arg(path, file.errorString()).toStdString());
        }
        return ExitOk;
    }
    out.flush();
    if (QIODevice* stdoutDevice = out.device()) {
        exportTo(*stdoutDevice, db, area);
    } else {
        TextStreamDevice adapter(out);
        exportTo(adapter, db, area);
    }
    return ExitOk;
}

} // namespace olv::cli
