#pragma once

#include "BandRenderer.h"
#include "ReportDataSet.h"
#include "ReportProgress.h"

#include <QString>
#include <QStringList>

#include <stdexcept>

class QIODevice;

namespace olv::reporting {

/// An export could not write its file; the message names the file.
class ExportError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// Pages to export, from 0; `last` -1 means to the end.
struct PageRange
{
    int first = 0;
    int last = -1;
};

/// The dataset as CSV: a header of the field names, one record per row; NULL is an
/// empty cell, whole numbers plain, money with as few decimals as it needs, doubles in
/// the shortest text that reads back to the same value, date-times
/// 'YYYY-MM-DD HH:MM:SS', booleans true/false, texts as they are (RFC 4180 quoting).
void exportCsv(const ReportDataSet& data, QIODevice& device);
/// The dataset as JSON: {"name": ..., "fields": [{"name", "type"}...], "rows": [{...}]}
/// with the values as in CSV but typed (numbers, null, true/false). Written as a
/// stream, so memory does not grow with the row count.
void exportJson(const ReportDataSet& data, QIODevice& device);

/// The page writers below report each page to `progress` when given ("Building
/// Pages... N", stage 4), so that a long export shows its progress and can be
/// cancelled (EProgressCanceled; files already written stay).

/// All pages into one PDF file.
void exportPdf(const BandRenderer& report, const QString& path, PageRange pages = {},
               ReportProgress* progress = nullptr);
/// One image file per page in `format` ("PNG", "JPEG", "BMP") at `dpi`. One page is
/// written to `path` itself; several to "<stem>-<page>.<suffix>" beside it. Returns
/// the files written.
QStringList exportImages(const BandRenderer& report, const QString& path, const char* format,
                         PageRange pages = {}, int dpi = 150, ReportProgress* progress = nullptr);
/// One SVG drawing per page, named like exportImages.
QStringList exportSvg(const BandRenderer& report, const QString& path, PageRange pages = {},
                      ReportProgress* progress = nullptr);
/// One HTML document with the header, all rows in one table, the totals and notes;
/// unfavourable values in the negative colour.
void exportHtml(const BandRenderer& report, QIODevice& device);
/// An XLSX workbook: the printed columns with numbers as numbers (and the negative
/// colour on unfavourable cells) on the first sheet, every dataset field on a second.
void exportXlsx(const BandRenderer& report, const QString& path);

} // namespace olv::reporting
