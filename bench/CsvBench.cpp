// Writes and reads back 1,000,000 trade-like rows of 16 fields through the CSV writer
// and reader, printing the time of each pass. Large imports and exports must stay at
// a few seconds; run a Release or RelWithDebInfo build.

#include "BenchSupport.h"
#include "common/Csv.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <string>

using olv::bench::Clock;
using olv::bench::secondsSince;

namespace {

// The summary only prints Fields; it is not checked against the write loop, which adds sixteen
// fields per record by hand, so changing one means changing the other.
constexpr int Rows = 1'000'000;
constexpr int Fields = 16;
// Every tenth row carries a comment that needs quotes, as real journals do.
constexpr const char* QuotedComment = "faded the open, \"stopped\" out";

} // namespace

int main()
{
    // The directory and the CSV inside it are removed when dir is destroyed at the end of main, on
    // the early returns as well.
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot create a temporary directory\n");
        return 1;
    }
    const QString path = dir.filePath(QStringLiteral("bench.csv"));

    // CsvWriter and CsvReader failures that arrive as std::exception end up in the handler below,
    // which prints the message and exits with 1.
    try {
        auto start = Clock::now();
        {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly)) {
                std::fprintf(stderr, "cannot create %s\n", qPrintable(path));
                return 1;
            }
            // The inner block destroys the writer and closes the QFile before the size is measured
            // and before the file is read back.
            olv::CsvWriter writer(file);
            // std::to_chars writes no terminator, so the length comes from the returned pointer;
            // put(2024) fills four bytes. The view points into this reused buffer and is
            // overwritten by the next put. Thirty-two bytes is more than any long long needs.
            char number[32];
            const auto put = [&](long long value) {
                const auto end = std::to_chars(number, number + sizeof number, value).ptr;
                writer.addField(std::string_view(number, static_cast<std::size_t>(end - number)));
            };
            for (int i = 0; i < Rows; ++i) {
                put(i + 1);                                           // trade_id
                writer.addField("2024-03-15 09:31:00");               // trade_dt
                writer.addField("FUT");                               // trade_type
                writer.addField(i % 2 ? "ES" : "NQ");                 // symbol
                writer.addField(i % 3 ? "Buy" : "Sell");              // trade_position
                put(i % 12 + 1);                                      // expire_month
                put(2024);                                            // expire_year
                put(i % 5 + 1);                                       // trade_num
                put(500000 + i % 1000);                               // entry_price
                put(500250 + i % 1000);                               // exit_price
                put(25000);                                           // capital
                writer.addField("4.5");                               // commision
                writer.addField("12.5");                              // slippage
                // i % 400 runs from 0 to 399, so profits run from -120 to 279 and about three in
                // ten are negative.
                put(-120 + i % 400);                                  // profit
                writer.addField(i % 10 ? "breakout" : QuotedComment); // comment
                writer.addField("Day;Swing");                         // profit_centers
                writer.endRecord();
            }
            // The flush pushes buffered output into the file before the QFile closes at the end of
            // the block.
            writer.flush();
        }
        const double writeSeconds = secondsSince(start);
        const double megabytes = static_cast<double>(QFileInfo(path).size()) / (1024.0 * 1024.0);

        start = Clock::now();
        // Both totals are printed, so every field view the reader returns is actually read.
        std::size_t bytes = 0;
        long long records = 0;
        {
            olv::CsvReader reader(path);
            while (reader.next()) {
                const olv::CsvRecord& record = reader.record();
                for (int f = 0; f < record.size(); ++f) {
                    bytes += record[f].size();
                }
                ++records;
            }
        }
        const double readSeconds = secondsSince(start);

        // What an importer does on top: every field as a QString.
        start = Clock::now();
        qsizetype characters = 0;
        {
            // A fresh reader starts again at the beginning of the file, so this pass times reading
            // plus one QString built for each of the sixteen million fields.
            olv::CsvReader reader(path);
            while (reader.next()) {
                for (int f = 0; f < reader.record().size(); ++f) {
                    characters += reader.record().text(f).size();
                }
            }
        }
        const double textSeconds = secondsSince(start);

        // The size was divided by 1024 × 1024, hence MiB.
        std::printf("rows %d x %d fields, file %.1f MiB\n", Rows, Fields, megabytes);
        std::printf("write                   %.3f s\n", writeSeconds);
        std::printf("read (byte views)       %.3f s  (%lld records, %zu bytes)\n", readSeconds, records,
                    bytes);
        std::printf("read + QString per field %.3f s  (%lld characters)\n", textSeconds,
                    static_cast<long long>(characters));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
