/*
 * Writes a computed report out of the program in several forms. CSV, JSON and the XLSX data sheet
 * take the raw rows of a dataset. PDF, image and SVG pages come from painting the BandRenderer's
 * pages one by one, each step reporting a page count to an optional progress callback. HTML and
 * the first XLSX sheet rebuild the printed layout's header, tables, forms and notes from the
 * renderer's formatted cells. Text columns are converted to UTF-8 once per distinct text, and
 * large outputs are written in chunks as they grow. Failures to open or write a target raise
 * ExportError.
 */
#include "ReportExport.h"

#include "common/Csv.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <QTextStream>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include <xlsxwriter.h>

namespace olv::reporting {

namespace {

// UTF-8 of every distinct text of each String column, made once: the writers below
// pass a million rows and should not convert the same text a million times.
std::vector<std::vector<std::string>> utf8Texts(const ReportDataSet& data)
{
    // The outer index is the column number, and the inner index is the value textIndex(row)
    // returns. Non-String columns keep an empty list.
    std::vector<std::vector<std::string>> texts(static_cast<std::size_t>(data.columnCount()));
    for (int c = 0; c < data.columnCount(); ++c) {
        const ReportColumn& column = data.column(c);
        if (column.type() == FieldType::String) {
            for (const QString& text : column.distinctTexts()) {
                texts[static_cast<std::size_t>(c)].push_back(text.toStdString());
            }
        }
    }
    return texts;
}

// A value's plain text as CSV and JSON write it (not for texts). Returns a view into buf.
std::string_view plainValue(const ReportColumn& column, std::size_t row, char (&buf)[64])
{
    // String columns yield an empty view, so callers must take texts from utf8Texts instead.
    switch (column.type()) {
    case FieldType::Integer: {
        const auto end = std::to_chars(buf, buf + sizeof buf, column.integer(row)).ptr;
        return {buf, static_cast<std::size_t>(end - buf)};
    }
    case FieldType::Currency: {
        const std::string text = column.currency(row).toStdString();
        // The currency text is cut to the 64-byte buffer so the returned view always points into
        // buf.
        const std::size_t n = std::min(text.size(), sizeof buf);
        std::copy_n(text.data(), n, buf);
        return {buf, n};
    }
    case FieldType::Double: {
        // Shortest text that reads back to the same double.
        const auto end = std::to_chars(buf, buf + sizeof buf, column.real(row)).ptr;
        return {buf, static_cast<std::size_t>(end - buf)};
    }
    case FieldType::Boolean:
        return column.boolean(row) ? std::string_view("true") : std::string_view("false");
    case FieldType::DateTime: {
        // A value of 45296 seconds of the day, for example, is written as 12:34:56: 45296/3600 =
        // 12, 45296/60 % 60 = 34, and 45296 % 60 = 56.
        const data::TradeDateTime when = column.dateTime(row);
        int y = 0;
        int m = 0;
        int d = 0;
        when.date.getDate(&y, &m, &d);
        const int s = when.secondsOfDay;
        const int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, s / 3600,
                                    s / 60 % 60, s % 60);
        return {buf, static_cast<std::size_t>(n)};
    }
    case FieldType::String:
        break;
    }
    return {};
}

void appendJsonString(std::string& out, std::string_view text)
{
    out += '"';
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char esc[8];
                std::snprintf(esc, sizeof esc, "\\u%04x", static_cast<unsigned>(c));
                out += esc;
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

void writeAll(QIODevice& device, std::string& buffer)
{
    // A short write counts as failure. The buffer is cleared only after a full write, so callers
    // can keep appending to it.
    if (device.write(buffer.data(), static_cast<qint64>(buffer.size())) !=
        static_cast<qint64>(buffer.size())) {
        throw ExportError("cannot write the report: " + device.errorString().toStdString());
    }
    buffer.clear();
}

int lastPage(const BandRenderer& report, PageRange pages)
{
    // A negative last page means the report's final page. A last page beyond the end is clamped,
    // so pages 0..99 of a 5-page report become 0..4.
    const int last = pages.last < 0 ? report.pageCount() - 1 : std::min(pages.last, report.pageCount() - 1);
    // The message uses the one-based page number, so a first index of 7 on a 5-page report reads
    // "no page 8".
    if (pages.first < 0 || pages.first > last) {
        throw ExportError("the report has no page " + std::to_string(pages.first + 1));
    }
    return last;
}

QString pageFileName(const QString& path, int pageNumber, bool several)
{
    // A single page keeps the given path. Several pages add the one-based number before the
    // suffix, so "out/report.png" page 3 becomes "out/report-3.png" and "report" becomes
    // "report-3".
    if (!several) {
        return path;
    }
    const QFileInfo info(path);
    const QString stem = info.completeBaseName();
    const QString name = stem + QLatin1Char('-') + QString::number(pageNumber) +
                         (info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix());
    return info.dir().filePath(name);
}

QString colorName(const QColor& color)
{
    return color.name(QColor::HexRgb);
}

void startPages(ReportProgress* progress, int first, int last)
{
    if (progress) {
        // Progress runs from 0 to the number of pages exported, not the report's total page count.
        progress->setStage(4, QStringLiteral("Building Pages... 0"), last - first + 1);
    }
}

void pageDone(ReportProgress* progress, int done)
{
    if (progress) {
        progress->setStatus(QStringLiteral("Building Pages... ") + QString::number(done));
        progress->setPosition(done);
    }
}

} // namespace

void exportCsv(const ReportDataSet& data, QIODevice& device)
{
    CsvWriter csv(device);
    // The header record holds the column names in dataset order. Nulls are written as empty
    // fields, so a null and an empty text look the same in CSV.
    const auto texts = utf8Texts(data);
    for (int c = 0; c < data.columnCount(); ++c) {
        csv.addField(data.column(c).name());
    }
    csv.endRecord();
    char buf[64];
    for (std::size_t row = 0; row < data.rowCount(); ++row) {
        for (int c = 0; c < data.columnCount(); ++c) {
            const ReportColumn& column = data.column(c);
            if (column.isNull(row)) {
                csv.addField(std::string_view());
            } else if (column.type() == FieldType::String) {
                csv.addField(texts[static_cast<std::size_t>(c)][column.textIndex(row)]);
            } else {
                csv.addField(plainValue(column, row, buf));
            }
        }
        csv.endRecord();
    }
    csv.flush();
}

void exportJson(const ReportDataSet& data, QIODevice& device)
{
    const auto texts = utf8Texts(data);
    // Each column's name is escaped once into keys and reused for every row, instead of being
    // escaped again per cell.
    std::vector<std::string> keys;
    std::string out = "{\"name\": ";
    appendJsonString(out, data.name().toStdString());
    out += ", \"fields\": [";
    for (int c = 0; c < data.columnCount(); ++c) {
        std::string key;
        appendJsonString(key, data.column(c).name().toStdString());
        out += (c ? ", {\"name\": " : "{\"name\": ") + key + ", \"type\": \"" +
               fieldTypeName(data.column(c).type()) + "\"}";
        keys.push_back(std::move(key));
    }
    out += "],\n\"rows\": [";
    char buf[64];
    for (std::size_t row = 0; row < data.rowCount(); ++row) {
        // Rows are separated as ",\n{" so each row sits on its own line, with no comma before the
        // first.
        out += row ? ",\n{" : "\n{";
        for (int c = 0; c < data.columnCount(); ++c) {
            const ReportColumn& column = data.column(c);
            out += c ? ", " : "";
            out += keys[static_cast<std::size_t>(c)];
            out += ": ";
            if (column.isNull(row)) {
                out += "null";
            } else if (column.type() == FieldType::String) {
                appendJsonString(out, texts[static_cast<std::size_t>(c)][column.textIndex(row)]);
            } else if (column.type() == FieldType::DateTime || column.type() == FieldType::Currency) {
                // Money as text keeps every digit; a JSON number would pass through a double.
                appendJsonString(out, plainValue(column, row, buf));
            } else {
                out += plainValue(column, row, buf);
            }
        }
        out += '}';
        // Once the buffer passes 1 MiB (1048576 bytes) it is written and emptied, so memory stays
        // bounded however many rows there are. The remainder goes out after the closing brackets.
        if (out.size() > (1 << 20)) {
            writeAll(device, out);
        }
    }
    out += "\n]}\n";
    writeAll(device, out);
}

void exportPdf(const BandRenderer& report, const QString& path, PageRange pages, ReportProgress* progress)
{
    const int last = lastPage(report, pages);
    startPages(progress, pages.first, last);
    QPdfWriter writer(path);
    // The renderer places its own margins, so the writer's page has none.
    QPageLayout layout = report.setup().pageLayout();
    layout.setMargins(QMarginsF(0, 0, 0, 0));
    writer.setPageLayout(layout);
    // At 600 dpi the painter's rectangle below is the page in device pixels, and paintPage scales
    // into it.
    writer.setResolution(600);
    writer.setTitle(report.layout().title());
    writer.setCreator(QStringLiteral("Olvestra"));
    QPainter painter;
    if (!painter.begin(&writer)) {
        throw ExportError("cannot write " + path.toStdString());
    }
    for (int index = pages.first; index <= last; ++index) {
        // The writer starts with one page, so newPage is called only from the second exported page
        // on.
        if (index > pages.first) {
            writer.newPage();
        }
        report.paintPage(painter, index, QRectF(0, 0, writer.width(), writer.height()));
        pageDone(progress, index - pages.first + 1);
    }
    // end() reports whether the file was completed, so its failure is an error too.
    if (!painter.end()) {
        throw ExportError("cannot write " + path.toStdString());
    }
}

QStringList exportImages(const BandRenderer& report, const QString& path, const char* format, PageRange pages,
                         int dpi, ReportProgress* progress)
{
    const int last = lastPage(report, pages);
    startPages(progress, pages.first, last);
    const QSizeF paper = report.setup().paperPoints();
    // The paper is in points (1/72 inch). A 612 x 792 point page at 150 dpi gives 1275 x 1650
    // pixels.
    const QSize pixels(qRound(paper.width() * dpi / 72.0), qRound(paper.height() * dpi / 72.0));
    QStringList written;
    for (int index = pages.first; index <= last; ++index) {
        QImage image(pixels, QImage::Format_RGB32);
        // The resolution is stored in dots per metre. For 150 dpi that is 150 / 0.0254, which
        // rounds to 5906.
        image.setDotsPerMeterX(qRound(dpi / 0.0254));
        image.setDotsPerMeterY(qRound(dpi / 0.0254));
        // RGB32 images start uninitialised, so they are filled white before the page is painted on
        // them.
        image.fill(Qt::white);
        {
            // The painter lives in its own scope so it has finished with the image before the
            // image is saved.
            QPainter painter(&image);
            report.paintPage(painter, index, QRectF(QPointF(0, 0), QSizeF(pixels)));
        }
        // Page numbers in file names are one-based. The number is added only when more than one
        // page is exported.
        const QString file = pageFileName(path, index + 1, last > pages.first);
        // JPEG at a quality that keeps small print legible; PNG and BMP are lossless.
        const int quality = qstrcmp(format, "JPEG") == 0 || qstrcmp(format, "JPG") == 0 ? 92 : -1;
        if (!image.save(file, format, quality)) {
            throw ExportError("cannot write " + file.toStdString());
        }
        written << file;
        pageDone(progress, index - pages.first + 1);
    }
    return written;
}

QStringList exportSvg(const BandRenderer& report, const QString& path, PageRange pages,
                      ReportProgress* progress)
{
    const int last = lastPage(report, pages);
    startPages(progress, pages.first, last);
    const QSizeF paper = report.setup().paperPoints();
    QStringList written;
    for (int index = pages.first; index <= last; ++index) {
        const QString file = pageFileName(path, index + 1, last > pages.first);
        // Each page becomes its own SVG file, sized in points with a matching view box, so one
        // painter unit is one point.
        QSvgGenerator svg;
        svg.setFileName(file);
        svg.setSize(paper.toSize());
        svg.setViewBox(QRectF(QPointF(0, 0), paper));
        svg.setResolution(72);
        svg.setTitle(report.layout().title());
        QPainter painter;
        if (!painter.begin(&svg)) {
            throw ExportError("cannot write " + file.toStdString());
        }
        report.paintPage(painter, index, QRectF(QPointF(0, 0), paper));
        painter.end();
        written << file;
        pageDone(progress, index - pages.first + 1);
    }
    return written;
}

void exportHtml(const BandRenderer& report, QIODevice& device)
{
    const ReportLayout& layout = report.layout();
    const QString negColor = colorName(report.style().negColor);
    QString html;
    QTextStream out(&html);
    // Converts what has built up to UTF-8, writes it and empties the string. It is called whenever
    // the text passes 1 MiB, and once at the end.
    const auto flush = [&] {
        out.flush();
        const QByteArray bytes = html.toUtf8();
        if (device.write(bytes) != bytes.size()) {
            throw ExportError("cannot write the report: " + device.errorString().toStdString());
        }
        html.clear();
    };
    const auto align = [](Qt::Alignment a) {
        // Right alignment wins over centring, and anything else is written as left.
        return (a & Qt::AlignRight) ? "right" : (a & Qt::AlignHCenter) ? "center" : "left";
    };
    const auto cell = [&](const CellText& c, Qt::Alignment a, const char* tag = "td") {
        out << '<' << tag << " style=\"text-align:" << align(a) << "\""
            << (c.unfavourable ? " class=\"neg\"" : "") << '>' << c.text.toHtmlEscaped() << "</" << tag
            << '>';
    };
    const ReportHeader& header = layout.header;
    // The stylesheet's neg class takes the user's negative colour, so cells marked unfavourable
    // show in the same colour as on the printed page.
    out << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" << header.title.toHtmlEscaped()
        << "</title>\n<style>\n"
           "body{font-family:'DejaVu Sans',Arial,sans-serif;font-size:10pt;margin:24px;}\n"
           "h1{color:#1f3a5f;text-align:center;margin:0;font-size:16pt;}\n"
           "h2{color:#1f3a5f;font-size:11pt;margin:14px 0 4px 0;border-bottom:1px solid #7a8694;}\n"
           "p.sub{text-align:center;margin:2px 0;}\n"
           "table.crit{margin:8px auto;font-size:8pt;} table.crit th{text-align:right;padding-right:4px;}\n"
           "table.crit td{padding-right:24px;}\n"
           "table.rows{border-collapse:collapse;width:100%;font-size:8pt;}\n"
           "table.rows th{background:#e3e9f1;border-bottom:1px solid #7a8694;padding:3px;}\n"
           "table.rows td{padding:1px 3px;} table.rows tr.detail:nth-child(even) td{background:#f4f6f8;}\n"
           "table.rows tr.group td{font-weight:bold;background:#e3e9f1;}\n"
           "table.rows tfoot td{font-weight:bold;border-top:1px solid #7a8694;background:none;}\n"
           "div.form{display:flex;flex-wrap:wrap;gap:12px 32px;}\n"
           "table.form{font-size:8pt;min-width:30%;} table.form th{text-align:left;border-bottom:1px solid "
           "#7a8694;}\n.neg{color:"
        << negColor << ";}\n p.note{font-style:italic;font-size:7pt;margin:2px 0;}\n</style></head><body>\n";
    out << "<h1>" << header.title.toHtmlEscaped() << "</h1>\n";
    for (const QString* line : {&header.subtitle, &header.heading}) {
        if (!line->isEmpty()) {
            out << "<p class=\"sub\">" << line->toHtmlEscaped() << "</p>\n";
        }
    }
    out << "<table class=\"crit\">";
    for (std::size_t i = 0; i < header.criteria.size(); ++i) {
        // Criteria are laid out three label/value pairs to a table row: a row opens at every third
        // entry and closes after the third of each set.
        out << (i % 3 == 0 ? "<tr>" : "") << "<th>" << header.criteria[i].first.toHtmlEscaped() << "</th><td>"
            << header.criteria[i].second.toHtmlEscaped() << "</td>" << (i % 3 == 2 ? "</tr>" : "");
    }
    out << "</table>\n";
    for (std::size_t s = 0; s < layout.sections.size(); ++s) {
        // Each section is tried as a table, then a form, then notes. A section that is none of
        // these writes nothing.
        if (const BandRenderer::Table* table = report.table(s)) {
            const TableSection& t = *table->section;
            if (!t.caption.isEmpty()) {
                out << "<h2>" << t.caption.toHtmlEscaped() << "</h2>\n";
            }
            out << "<table class=\"rows\"><thead><tr>";
            for (const LayoutColumn& column : t.columns) {
                out << "<th style=\"text-align:" << align(column.align) << "\">"
                    << column.caption.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"))
                    << "</th>";
            }
            out << "</tr></thead>\n";
            // The totals footer is written before the body. HTML still draws a tfoot beneath the
            // rows.
            if (!t.totals.empty()) {
                out << "<tfoot><tr>";
                const std::vector<CellText> totals = table->totals();
                for (std::size_t c = 0; c < t.columns.size(); ++c) {
                    cell(totals[c], t.columns[c].align);
                }
                out << "</tr></tfoot>\n";
            }
            out << "<tbody>\n";
            for (std::size_t row = 0; row < table->data->rowCount(); ++row) {
                // A group heading row comes before the group's first row and spans every column.
                // Its cells are joined by non-breaking spaces and wrapped in the neg class when
                // unfavourable.
                if (table->startsGroup(row)) {
                    out << "<tr class=\"group\"><td colspan=\"" << t.columns.size() << "\">";
                    QStringList texts;
                    for (const CellText& c : table->groupCells(row)) {
                        texts << (c.unfavourable ? QStringLiteral("<span class=\"neg\">%1</span>")
                                                       .arg(c.text.toHtmlEscaped())
                                                 : c.text.toHtmlEscaped());
                    }
                    out << texts.join(QStringLiteral(" &nbsp; ")) << "</td></tr>\n";
                }
                // A row that only opens a group gets its heading and no detail row.
                if (!table->hasDetail(row)) {
                    continue;
                }
                out << "<tr class=\"detail\">";
                const std::vector<CellText> cells = table->cells(row);
                for (std::size_t c = 0; c < cells.size(); ++c) {
                    cell(cells[c], t.columns[c].align);
                }
                out << "</tr>\n";
                // The size check runs once per detail row, so a long table is written in chunks of
                // about 1 MiB instead of being held whole.
                if (html.size() > (1 << 20)) {
                    flush();
                }
            }
            out << "</tbody></table>\n";
        } else if (const BandRenderer::Form* form = report.form(s)) {
            const FormSection& f = *form->section;
            if (!f.caption.isEmpty()) {
                out << "<h2>" << f.caption.toHtmlEscaped() << "</h2>\n";
            }
            out << "<div class=\"form\">";
            for (std::size_t g = 0; g < form->groups.size(); ++g) {
                out << "<table class=\"form\"><tr><th colspan=\"2\">" << f.groups[g].title.toHtmlEscaped()
                    << "</th></tr>";
                for (const auto& [label, value] : form->groups[g]) {
                    out << "<tr><td>" << label.toHtmlEscaped() << "</td>";
                    cell(value, Qt::AlignRight);
                    out << "</tr>";
                }
                out << "</table>";
            }
            out << "</div>\n";
        } else if (const auto* notes = std::get_if<NotesSection>(&layout.sections[s])) {
            for (const QString& note : notes->lines) {
                out << "<p class=\"note\">" << note.toHtmlEscaped() << "</p>\n";
            }
        }
    }
    out << "<p class=\"note\">" << layout.printedOn.toHtmlEscaped() << "</p>\n</body></html>\n";
    flush();
}

} // namespace olv::reporting

namespace olv::reporting {

namespace {

// The Excel number format matching a printed column: our pictures print "%" as a
// literal, which Excel would take as "times 100", so it is quoted here.
std::string excelFormat(const LayoutColumn& column, FieldType type, int negFormat)
{
    // Only formats containing "$" are rebuilt, and only the decimal count of their positive part
    // is kept. A positive part of "$#,##0.00", for example, has its point at index 6 of 9
    // characters, which gives two zeros. With negFormat 0 the result is "$"#,##0.00;("$"#,##0.00).
    QString format = adjustedFormat(column.format, type, negFormat);
    if (format.contains(QLatin1Char('$'))) {
        const QString positivePart = format.section(QLatin1Char(';'), 0, 0);
        const qsizetype point = positivePart.indexOf(QLatin1Char('.'));
        QString body = QStringLiteral("\"$\"#,##0");
        if (point >= 0) {
            body += QLatin1Char('.') + QString(positivePart.size() - point - 1, QLatin1Char('0'));
        }
        format = negFormat == 0 ? body + QStringLiteral(";(") + body + QLatin1Char(')')
                                : body + QStringLiteral(";-") + body;
    }
    // A quoted "%" is a literal in Excel, so 12.5 with format 0.0"%" shows as 12.5%.
    format.replace(QLatin1Char('%'), QStringLiteral("\"%\""));
    return format.toStdString();
}

class Workbook
{
public:
    explicit Workbook(const QString& path) : m_path(path.toStdString())
    {
        // Constant memory: rows go to the file as they are written, whatever the count.
        lxw_workbook_options options{};
        // In constant-memory mode libxlsxwriter flushes each row as the next begins. That is why
        // every worksheet below is filled strictly row by row, with r only ever increasing.
        options.constant_memory = LXW_TRUE;
        m_book = workbook_new_opt(m_path.c_str(), &options);
        if (!m_book) {
            throw ExportError("cannot write " + m_path);
        }
    }
    ~Workbook()
    {
        // A workbook still open here, for example after an exception, is closed by the destructor
        // so its handle is released.
        if (m_book) {
            workbook_close(m_book);
        }
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    lxw_workbook* get() const { return m_book; }
    void close()
    {
        // The handle is cleared before the error is checked, so the destructor never closes it a
        // second time.
        const lxw_error error = workbook_close(m_book);
        m_book = nullptr;
        if (error != LXW_NO_ERROR) {
            throw ExportError("cannot write " + m_path + ": " + lxw_strerror(error));
        }
    }

private:
    std::string m_path;
    lxw_workbook* m_book = nullptr;
};

lxw_format* colouredFormat(lxw_workbook* book, const std::string& numberFormat, bool bold,
                           const QColor* color)
{
    lxw_format* format = workbook_add_format(book);
    if (!numberFormat.empty()) {
        format_set_num_format(format, numberFormat.c_str());
    }
    if (bold) {
        format_set_bold(format);
    }
    if (color) {
        // QColor::rgb() holds alpha in its top byte, so the mask leaves the 0xRRGGBB value
        // libxlsxwriter takes.
        format_set_font_color(format, static_cast<lxw_color_t>(color->rgb() & 0xFFFFFF));
    }
    return format;
}

} // namespace

void exportXlsx(const BandRenderer& report, const QString& path)
{
    const ReportLayout& layout = report.layout();
    const ReportDataSet& data = report.result().main();
    // 1048576 is the row limit of a worksheet. 64 rows are left for the title, the criteria lines
    // and the section captions.
    constexpr std::size_t maxRows = 1048576 - 64; // a worksheet's rows, less our header lines
    std::size_t printedRows = 0;
    for (std::size_t s = 0; s < layout.sections.size(); ++s) {
        if (const BandRenderer::Table* table = report.table(s)) {
            // Each data row can produce a group heading and a detail row, so two printed rows per
            // row bounds what the tables can take.
            printedRows += 2 * table->data->rowCount();
        }
    }
    if (data.rowCount() > maxRows || printedRows > 2 * maxRows) {
        throw ExportError("the report has " + std::to_string(data.rowCount()) +
                          " rows, more than a worksheet holds; export it as CSV instead");
    }
    Workbook book(path);
    lxw_workbook* wb = book.get();
    const QColor negColor = report.style().negColor;

    lxw_format* titleFormat = workbook_add_format(wb);
    format_set_bold(titleFormat);
    format_set_font_size(titleFormat, 14);
    // The formats are created once for the whole workbook. Per-column number formats are made per
    // table below.
    lxw_format* boldFormat = colouredFormat(wb, {}, true, nullptr);
    lxw_format* headingFormat = colouredFormat(wb, {}, true, nullptr);
    format_set_text_wrap(headingFormat);
    format_set_bottom(headingFormat, LXW_BORDER_THIN);
    format_set_bg_color(headingFormat, 0xE3E9F1);
    lxw_format* plainText = colouredFormat(wb, {}, false, nullptr);
    lxw_format* negativeText = colouredFormat(wb, {}, false, &negColor);

    // Sheet 1: the printed report.
    const ReportHeader& header = layout.header;
    // Sheet names hold at most 31 characters and none of these seven, so the title is cut and the
    // forbidden characters become dashes.
    std::string sheetName = header.title.left(31).toStdString();
    for (char& c : sheetName) {
        if (std::strchr("[]:*?/\\", c)) {
            c = '-'; // characters a sheet name may not hold
        }
    }
    lxw_worksheet* sheet = workbook_add_worksheet(wb, sheetName.c_str());
    lxw_row_t r = 0;
    worksheet_write_string(sheet, r++, 0, header.title.toStdString().c_str(), titleFormat);
    for (const QString* line : {&header.subtitle, &header.heading}) {
        if (!line->isEmpty()) {
            worksheet_write_string(sheet, r++, 0, line->toStdString().c_str(), nullptr);
        }
    }
    for (std::size_t i = 0; i < header.criteria.size(); ++i) {
        const auto col = static_cast<lxw_col_t>((i % 3) * 2);
        worksheet_write_string(sheet, r, col, header.criteria[i].first.toStdString().c_str(), boldFormat);
        worksheet_write_string(sheet, r, col + 1, header.criteria[i].second.toStdString().c_str(), nullptr);
        // Criteria go three pairs to a row, in columns 0-1, 2-3 and 4-5. The row advances after
        // each third pair and after the last, so 7 criteria take 3 rows.
        if (i % 3 == 2 || i + 1 == header.criteria.size()) {
            ++r;
        }
    }
    ++r;
    const auto text = [&](lxw_row_t row, lxw_col_t col, const CellText& c, lxw_format* plain,
                          lxw_format* neg) {
        // Empty texts leave the cell blank instead of writing an empty string.
        if (!c.text.isEmpty()) {
            worksheet_write_string(sheet, row, col, c.text.toStdString().c_str(),
                                   c.unfavourable ? neg : plain);
        }
    };
    bool widthsSet = false;
    for (std::size_t s = 0; s < layout.sections.size(); ++s) {
        if (const BandRenderer::Table* table = report.table(s)) {
            const TableSection& t = *table->section;
            if (!t.caption.isEmpty()) {
                worksheet_write_string(sheet, r++, 0, t.caption.toStdString().c_str(), boldFormat);
            }
            const std::size_t columns = t.columns.size();
            std::vector<lxw_format*> plain(columns);
            std::vector<lxw_format*> negative(columns);
            lxw_format* totalPlain = colouredFormat(wb, {}, true, nullptr);
            lxw_format* totalNegative = colouredFormat(wb, {}, true, &negColor);
            for (std::size_t c = 0; c < columns; ++c) {
                const FieldType type = table->sources[c]->type();
                const bool numeric =
                    type == FieldType::Integer || type == FieldType::Currency || type == FieldType::Double;
                const std::string number =
                    numeric ? excelFormat(t.columns[c], type, report.style().negFormat) : "";
                plain[c] = colouredFormat(wb, number, false, nullptr);
                negative[c] = colouredFormat(wb, number, false, &negColor);
                // Column widths are set from the first table only. The width is scaled by 10 and
                // never drops below 8 characters.
                if (!widthsSet) {
                    worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                         std::max(8.0, t.columns[c].width * 10), nullptr);
                }
                QString caption = t.columns[c].caption;
                caption.replace(QLatin1Char('\n'), QLatin1Char(' '));
                worksheet_write_string(sheet, r, static_cast<lxw_col_t>(c), caption.toStdString().c_str(),
                                       headingFormat);
            }
            widthsSet = true;
            ++r;
            for (std::size_t row = 0; row < table->data->rowCount(); ++row) {
                if (table->startsGroup(row)) {
                    const std::vector<CellText> cells = table->groupCells(row);
                    for (std::size_t c = 0; c < cells.size(); ++c) {
                        text(r, static_cast<lxw_col_t>(c), cells[c], totalPlain, totalNegative);
                    }
                    ++r;
                }
                if (!table->hasDetail(row)) {
                    continue;
                }
                for (std::size_t c = 0; c < columns; ++c) {
                    const ReportColumn& column = *table->sources[c];
                    const auto col = static_cast<lxw_col_t>(c);
                    const FormattedValue shown = table->formatters[c]->format(column, row);
                    // The formatter still decides whether a value shows in the negative colour,
                    // even when the raw number is written.
                    lxw_format* format = shown.unfavourable ? negative[c] : plain[c];
                    const bool numeric = column.type() == FieldType::Integer ||
                                         column.type() == FieldType::Currency ||
                                         column.type() == FieldType::Double;
                    // Numbers go in as numbers with an Excel format derived from the column's
                    // picture, so they stay usable in formulas. Other values, and numeric nulls
                    // the formatter shows, go in as their printed text.
                    if (numeric && !column.isNull(row)) {
                        worksheet_write_number(sheet, r, col, column.numeric(row), format);
                    } else if (!shown.text.isEmpty()) {
                        worksheet_write_string(sheet, r, col, shown.text.toStdString().c_str(), format);
                    }
                }
                ++r;
            }
            if (!t.totals.empty()) {
                const std::vector<CellText> totals = table->totals();
                for (std::size_t c = 0; c < totals.size(); ++c) {
                    text(r, static_cast<lxw_col_t>(c), totals[c], totalPlain, totalNegative);
                }
                ++r;
            }
            // An empty row separates each table from the next section.
            ++r;
        } else if (const BandRenderer::Form* form = report.form(s)) {
            const FormSection& f = *form->section;
            if (!f.caption.isEmpty()) {
                worksheet_write_string(sheet, r++, 0, f.caption.toStdString().c_str(), boldFormat);
            }
            for (std::size_t g = 0; g < form->groups.size(); ++g) {
                worksheet_write_string(sheet, r++, 0, f.groups[g].title.toStdString().c_str(), boldFormat);
                for (const auto& [label, value] : form->groups[g]) {
                    worksheet_write_string(sheet, r, 0, label.toStdString().c_str(), nullptr);
                    text(r, 1, value, plainText, negativeText);
                    ++r;
                }
                ++r;
            }
        } else if (const auto* notes = std::get_if<NotesSection>(&layout.sections[s])) {
            for (const QString& note : notes->lines) {
                worksheet_write_string(sheet, r++, 0, note.toStdString().c_str(), nullptr);
            }
        }
    }

    // Sheet 2: every field of the dataset, as the command line's CSV has them.
    lxw_worksheet* fields = workbook_add_worksheet(wb, "Data");
    // The Data sheet's first row names every column, and its data starts in row 1, so dataset row
    // n lands in sheet row n + 1.
    for (int c = 0; c < data.columnCount(); ++c) {
        worksheet_write_string(fields, 0, static_cast<lxw_col_t>(c),
                               data.column(c).name().toStdString().c_str(), boldFormat);
    }
    const auto texts = utf8Texts(data);
    char buf[64];
    for (std::size_t row = 0; row < data.rowCount(); ++row) {
        const auto xr = static_cast<lxw_row_t>(row + 1);
        for (int c = 0; c < data.columnCount(); ++c) {
            const ReportColumn& column = data.column(c);
            const auto col = static_cast<lxw_col_t>(c);
            // Null values leave the cell empty, matching the empty CSV field.
            if (column.isNull(row)) {
                continue;
            }
            switch (column.type()) {
            case FieldType::Integer:
            case FieldType::Currency:
            case FieldType::Double:
                worksheet_write_number(fields, xr, col, column.numeric(row), nullptr);
                break;
            case FieldType::Boolean:
                worksheet_write_boolean(fields, xr, col, column.boolean(row), nullptr);
                break;
            case FieldType::String:
                worksheet_write_string(fields, xr, col,
                                       texts[static_cast<std::size_t>(c)][column.textIndex(row)].c_str(),
                                       nullptr);
                break;
            case FieldType::DateTime:
                // Date-times are written as the same text CSV uses, not as Excel dates. The
                // temporary string keeps the text alive for the call.
                worksheet_write_string(fields, xr, col, std::string(plainValue(column, row, buf)).c_str(),
                                       nullptr);
                break;
            }
        }
    }
    // Closing writes the file. Errors surface here, so a write failure is only reported at the
    // end.
    book.close();
}

} // namespace olv::reporting
