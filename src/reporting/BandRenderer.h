#pragma once

#include "ReportDataSet.h"
#include "ReportLayout.h"
#include "ValueFormats.h"

#include <QFont>
#include <QLineF>
#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

class QPainter;

namespace olv::reporting {

/// The parts of a laid-out page.
enum class BandKind
{
    PageHeader,
    Caption,
    ColumnHeader,
    GroupHeader,
    Detail,
    Summary,
    Form,
    Notes,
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
    Caption,
    ColumnHeading,
    GroupValue,
    Value,
    Total,
    FormTitle,
    FormLabel,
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
    bool shaded = false;       ///< a light background (headings, alternate rows, group bands)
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

/// Lays out a report's sections in pages of fixed-height bands and paints them.
///
/// Every page has the page header (title, business organization, heading, criteria)
/// and the footer ("Printed ...", the title, "Page N of M"); between them the sections
/// follow each other: tables (headings repeated on each page they run over, group bands
/// kept with their first row, a totals row), forms and notes. A band that does not fit
/// moves to the next page.
///
/// Pages are found once, in one pass that jumps over runs of equal rows arithmetically,
/// and each page is laid out only when asked for: the first page of a million-row
/// report is ready at once. Holds references to the result, which must outlive it.
class BandRenderer
{
public:
    BandRenderer(const ReportResult& result, ReportLayout layout, ValueStyle style);
    ~BandRenderer();
    BandRenderer(const BandRenderer&) = delete;
    BandRenderer& operator=(const BandRenderer&) = delete;

    int pageCount() const { return static_cast<int>(m_pageStarts.size()); }
    const ReportLayout& layout() const { return m_layout; }
    const ValueStyle& style() const { return m_style; }
    const ReportResult& result() const { return m_result; }
    const PageSetup& setup() const { return m_layout.page; }
    /// Detail rows that fit on a page under the headings of the first table.
    int rowsPerPage() const;

    /// A table of the layout, resolved against the result, for writers that list rows
    /// without pages (HTML, workbook).
    struct Table
    {
        const TableSection* section = nullptr;
        const ReportDataSet* data = nullptr;
        std::vector<const ReportColumn*> sources; ///< one per column
        std::vector<const ReportColumn*> groupSources;
        const ReportColumn* groupKey = nullptr;
        const ReportColumn* detailKey = nullptr;
        std::vector<std::unique_ptr<FieldFormatter>> formatters;
        std::vector<std::unique_ptr<FieldFormatter>> groupFormatters;

        std::vector<CellText> cells(std::size_t row) const;
        std::vector<CellText> groupCells(std::size_t row) const;
        /// Whether `row` starts a new group (always false without a group field).
        bool startsGroup(std::size_t row) const;
        bool hasDetail(std::size_t row) const;
        /// The totals row's cells in column order (the label in the first empty one).
        std::vector<CellText> totals() const;
    };
    /// A form of the layout with its values formatted.
    struct Form
    {
        const FormSection* section = nullptr;
        std::vector<std::vector<std::pair<QString, CellText>>> groups; ///< label and value, per group
    };
    const Table* table(std::size_t section) const;
    const Form* form(std::size_t section) const;

    /// Page `index` (from 0) laid out. Throws std::out_of_range for a page that does not exist.
    LaidOutPage page(int index) const;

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
    struct Block;
    struct Position
    {
        std::size_t block = 0;
        std::size_t offset = 0; ///< rows already placed of a row block
    };
    void resolveSections();
    void buildBlocks();
    /// Fills one page from `start` and returns where the next page starts. With `page`
    /// null it only measures (the pagination pass); both use the same decisions.
    Position fillPage(Position start, LaidOutPage* page) const;
    double blockHeight(const Block& block) const;
    void placeHeader(LaidOutPage& page) const;
    void placeFooter(LaidOutPage& page) const;
    void placeBlock(const Block& block, std::size_t firstRow, std::size_t rows, double y,
                    LaidOutPage& page) const;
    void columnGrid(const Table& table, std::vector<double>& x, std::vector<double>& width) const;

    const ReportResult& m_result;
    ReportLayout m_layout;
    ValueStyle m_style;
    QSizeF m_paper;
    double m_headerHeight = 0;
    double m_bodyTop = 0;
    double m_bodyBottom = 0;
    std::vector<std::unique_ptr<Table>> m_tables; // by section, null for other kinds
    std::vector<std::unique_ptr<Form>> m_forms;
    std::vector<Block> m_blocks;
    std::vector<std::size_t> m_headingBlock; // per section: its headings' block, or none
    std::vector<Position> m_pageStarts;
};

} // namespace olv::reporting
