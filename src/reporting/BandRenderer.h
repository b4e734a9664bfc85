#pragma once

#include "ReportDataSet.h"
#include "ValueFormats.h"

#include <QFont>
#include <QLineF>
#include <QPageLayout>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QPagedPaintDevice;

namespace olv::reporting {

/// One printed column of a report's detail band: the dataset field it shows, its
/// heading (may hold a line break for two-line headings), its share of the printable
/// width, its alignment and how its values are formatted and coloured.
struct LayoutColumn
{
    QString field;
    QString caption;
    double width = 1;
    Qt::Alignment align = Qt::AlignRight;
    QString format; ///< design format, adjusted to the field's type (see FieldFormatter)
    NegRule rule = NegRule::None;
    bool naWhenEmpty = false;
};

/// A text that is already formatted, with its colour decision.
struct CellText
{
    QString text;
    bool unfavourable = false;
};

/// What a report prints besides its rows: the title, the criteria lines of the page
/// header, the detail columns, the totals row under the last row (one cell per column,
/// empty cells print nothing), and the notes under the totals. The report builds it
/// from its result; the renderer turns it into pages.
struct ReportLayout
{
    QString title;
    QString subtitle;                                  ///< e.g. "Actual Business Organization"
    QString heading;                                   ///< e.g. "Month Income Statement"
    std::vector<std::pair<QString, QString>> criteria; ///< label and value, e.g. {"Symbol:", "ALL"}
    std::vector<LayoutColumn> columns;
    std::vector<CellText> totals; ///< empty: no totals row
    std::vector<QString> notes;
    QString printedOn; ///< left of the page footer
};

/// Paper, orientation and margins; US Letter landscape with half-inch margins unless
/// changed. All layout coordinates are points (1/72 inch) from the paper's top left.
struct PageSetup
{
    QPageSize pageSize = QPageSize(QPageSize::Letter);
    QPageLayout::Orientation orientation = QPageLayout::Landscape;
    double margin = 36;

    QPageLayout pageLayout() const;
    QSizeF paperPoints() const;
};

/// The parts of a laid-out page.
enum class BandKind
{
    PageHeader,
    ColumnHeader,
    Detail,
    Summary,
    PageFooter
};
const char* bandKindName(BandKind kind);

/// How a text is set: each role has one font (see BandRenderer::font).
enum class TextRole
{
    Title,
    Subtitle,
    CriteriaLabel,
    CriteriaValue,
    ColumnHeading,
    Value,
    Total,
    Note,
    Footer
};

struct PlacedText
{
    QRectF rect;
    QString text;
    TextRole role = TextRole::Value;
    Qt::Alignment align = Qt::AlignLeft;
    bool unfavourable = false;
};

struct PlacedBand
{
    BandKind kind = BandKind::Detail;
    QRectF rect;
    bool shaded = false;       ///< a light background (alternate detail rows)
    std::vector<QLineF> rules; ///< thin lines
    std::vector<PlacedText> texts;
};

/// One page as positioned bands: pure data that painting, tests and writers read.
struct LaidOutPage
{
    int number = 1; ///< from 1
    int count = 1;
    QSizeF paper;
    std::vector<PlacedBand> bands;
};

/// Lays out a report's rows in pages of fixed-height bands and paints them.
///
/// Every page has the page header (title, business organization, the criteria lines),
/// the column headings and the footer ("Page N of M"); the detail rows follow the
/// headings, and after the last row come the totals row and the notes. Because every
/// band has a fixed height, the number of rows per page is fixed, so the page count
/// is arithmetic and any page is laid out on demand without touching the pages before
/// it: the first page of a million-row report is ready at once. The summary moves to a
/// page of its own when it does not fit under the last rows.
///
/// Holds references to the dataset, which must outlive the renderer.
class BandRenderer
{
public:
    BandRenderer(const ReportDataSet& data, ReportLayout layout, ValueStyle style, PageSetup setup = {});
    ~BandRenderer();

    int pageCount() const { return m_pageCount; }
    int rowsPerPage() const { return m_rowsPerPage; }
    const ReportLayout& layout() const { return m_layout; }
    const ValueStyle& style() const { return m_style; }
    const PageSetup& setup() const { return m_setup; }
    const ReportDataSet& data() const { return m_data; }
    /// The dataset column that printed column `index` shows.
    const ReportColumn& source(std::size_t index) const { return *m_columns[index]; }

    /// Page `index` (from 0) laid out. Throws std::out_of_range for a page that does not exist.
    LaidOutPage page(int index) const;
    /// The formatted cells of one dataset row, in column order.
    std::vector<CellText> rowCells(std::size_t row) const;

    /// A text form of a laid-out page for tests: one line per band, its texts joined by
    /// " | ", unfavourable texts marked with a trailing "!".
    static QString dump(const LaidOutPage& page);

    /// Paints a page with the painter's coordinates in points (scale the painter to the
    /// device first, see paintPage for a device).
    void paint(QPainter& painter, const LaidOutPage& page) const;
    /// Paints page `index` filling `target` (device coordinates) of the painter.
    void paintPage(QPainter& painter, int index, const QRectF& target) const;

    static QFont font(TextRole role);

private:
    const ReportDataSet& m_data;
    ReportLayout m_layout;
    ValueStyle m_style;
    PageSetup m_setup;
    std::vector<const ReportColumn*> m_columns;
    std::vector<std::unique_ptr<FieldFormatter>> m_formatters;
    std::vector<double> m_columnX; // left edge of each column
    std::vector<double> m_columnWidth;
    QSizeF m_paper;
    double m_headerHeight = 0;
    double m_columnHeaderHeight = 0;
    double m_summaryHeight = 0;
    int m_rowsPerPage = 1;
    int m_pageCount = 1;
    int m_rowPages = 1;
};

} // namespace olv::reporting
