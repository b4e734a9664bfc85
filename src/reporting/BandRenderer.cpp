/*
 * Lays a report result out into pages of positioned bands, then paints them. The constructor
 * resolves each layout section against the result's datasets: tables get per-column sources and
 * formatters, and forms get their values formatted once. It then flattens the sections into a list
 * of blocks and runs fillPage in measuring mode, recording where each page starts. page() replays
 * fillPage from a recorded start with a real page to collect bands, and adds the header and
 * footer. paint draws those bands in point coordinates, and paintPage scales them into a target
 * rectangle. Because measuring and layout share fillPage, the page breaks found at construction
 * are the ones page() lays out.
 */
#include "BandRenderer.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace olv::reporting {

namespace {

// Band heights in points. Every band kind has a fixed height, so a run of rows is
// measured by multiplication.
constexpr double titleHeight = 24;
constexpr double lineHeight = 14;
constexpr double smallLineHeight = 11;
// Criteria are laid out three across; the constructor rounds the criteria count up to whole lines
// at this width, and placeHeader uses the same width.
constexpr int criteriaPerLine = 3;
constexpr double headerGap = 8;
constexpr double rowHeight = 12;
constexpr double footerHeight = 14;
constexpr double cellPadding = 3;
constexpr double sectionGap = 8;
constexpr double formGroupGap = 10;

// The title colour is used for the Title and Caption text roles. The heading fill shades
// non-detail bands marked shaded, and the shade fill is for alternate detail rows.
const QColor titleColor(0x1f, 0x3a, 0x5f);
const QColor headingFill(0xe3, 0xe9, 0xf1);
const QColor shadeFill(0xf4, 0xf6, 0xf8);
const QColor ruleColor(0x7a, 0x86, 0x94);

const ReportDataSet& datasetOf(const ReportResult& result, const QString& name)
{
    // An empty dataset name means the result's main dataset. A name the result lacks throws
    // ReportDataError, so a bad layout fails while the renderer is being constructed rather than
    // later.
    if (name.isEmpty()) {
        return result.main();
    }
    const ReportDataSet* data = result.find(name);
    if (!data) {
        throw ReportDataError("the layout names a dataset the result does not have: " + name.toStdString());
    }
    return *data;
}

} // namespace

// One unit of vertical layout. Every kind except Rows has a fixed height. A Rows block covers a
// run of detail rows that fillPage may split across pages, and its height is count × rowHeight.
struct BandRenderer::Block
{
    enum class Kind
    {
        Caption,
        Headings,
        Group,
        Rows,
        Totals,
        FormRow,
        Notes
    };
    Kind kind = Kind::Rows;
    std::size_t section = 0;
    std::size_t first = 0; ///< Rows: first row; Group: its row; FormRow: first group index
    std::size_t count = 0; ///< Rows: number of rows; FormRow: number of groups side by side
    double height = 0;     ///< every kind but Rows
    // Before placing such a block, fillPage requires room for one more row after it, so a caption,
    // heading or group header is not left alone at the foot of a page.
    bool keepWithNext = false;
    bool inTable = false; ///< a page that starts on it repeats the table's headings
};

// Names used by dump for each band kind; a value outside the enum gives an empty name.
const char* bandKindName(BandKind kind)
{
    switch (kind) {
    case BandKind::PageHeader:
        return "PageHeader";
    case BandKind::Caption:
        return "Caption";
    case BandKind::ColumnHeader:
        return "ColumnHeader";
    case BandKind::GroupHeader:
        return "GroupHeader";
    case BandKind::Detail:
        return "Detail";
    case BandKind::Summary:
        return "Summary";
    case BandKind::Form:
        return "Form";
    case BandKind::Notes:
        return "Notes";
    case BandKind::PageFooter:
        return "PageFooter";
    }
    return "";
}

QPageLayout PageSetup::pageLayout() const
{
    // The margin is held in points, but the layout is built in inches. A 36-point margin becomes
    // 0.5 inch on all four sides.
    const double inches = margin / 72.0;
    return QPageLayout(pageSize, orientation, QMarginsF(inches, inches, inches, inches), QPageLayout::Inch);
}

QSizeF PageSetup::paperPoints() const
{
    // Paper size in points, with width and height swapped for landscape; a 612×792 portrait page
    // becomes 792×612.
    const QSizeF portrait = pageSize.size(QPageSize::Point);
    return orientation == QPageLayout::Landscape ? portrait.transposed() : portrait;
}

QFont BandRenderer::font(TextRole role)
{
    // Every role starts from 7.5 pt regular text and overrides only what differs. The roles in the
    // break-only branch keep that base.
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(7.5);
    switch (role) {
    case TextRole::Title:
        f.setPointSizeF(16);
        f.setBold(true);
        break;
    case TextRole::Subtitle:
        f.setPointSizeF(10);
        break;
    case TextRole::Caption:
        f.setPointSizeF(9);
        f.setBold(true);
        break;
    case TextRole::CriteriaLabel:
    case TextRole::ColumnHeading:
    case TextRole::GroupValue:
    case TextRole::Total:
        f.setBold(true);
        break;
    case TextRole::FormTitle:
        f.setPointSizeF(8);
        f.setBold(true);
        break;
    case TextRole::CriteriaValue:
    case TextRole::Value:
    case TextRole::FormLabel:
        break;
    case TextRole::Note:
        f.setPointSizeF(7);
        f.setItalic(true);
        break;
    case TextRole::Footer:
        f.setPointSizeF(7);
        break;
    }
    return f;
}

// ---------------------------------------------------------------------------
// Tables and forms resolved against the result

std::vector<CellText> BandRenderer::Table::cells(std::size_t row) const
{
    // One CellText per column. resolveSections fills sources and formatters in step, so index c
    // refers to the same column in both.
    std::vector<CellText> out;
    out.reserve(sources.size());
    for (std::size_t c = 0; c < sources.size(); ++c) {
        out.push_back(CellText::of(formatters[c]->format(*sources[c], row)));
    }
    return out;
}

std::vector<CellText> BandRenderer::Table::groupCells(std::size_t row) const
{
    std::vector<CellText> out;
    out.reserve(groupSources.size());
    for (std::size_t c = 0; c < groupSources.size(); ++c) {
        out.push_back(CellText::of(groupFormatters[c]->format(*groupSources[c], row)));
    }
    return out;
}

bool BandRenderer::Table::startsGroup(std::size_t row) const
{
    // A group starts at row 0 and wherever the key changes between adjacent rows. A switch between
    // null and non-null counts as a change, while two nulls in a row stay one group. String keys
    // compare as text and all others as integers. For example, keys A, A, null, null, B start
    // groups at rows 0, 2 and 4. Without a group key, no row starts a group.
    if (!groupKey) {
        return false;
    }
    if (row == 0) {
        return true;
    }
    if (groupKey->isNull(row) != groupKey->isNull(row - 1)) {
        return true;
    }
    if (groupKey->isNull(row)) {
        return false;
    }
    if (groupKey->type() == FieldType::String) {
        return groupKey->text(row) != groupKey->text(row - 1);
    }
    return groupKey->integer(row) != groupKey->integer(row - 1);
}

bool BandRenderer::Table::hasDetail(std::size_t row) const
{
    // With no detail key, every row has detail. Otherwise a row whose key is null only contributes
    // its group header and prints no detail line.
    return !detailKey || !detailKey->isNull(row);
}

std::vector<CellText> BandRenderer::Table::totals() const
{
    std::vector<CellText> out(section->columns.size());
    // A column with a total takes it. The first column without one takes totalsLabel, and later
    // such columns stay empty. An empty label counts as already placed, so no label cell is
    // written. For example, columns Date, Symbol, PL with a total only on PL and the label Totals
    // give Totals, empty, and the PL total.
    bool labelled = section->totalsLabel.isEmpty();
    for (std::size_t c = 0; c < section->columns.size(); ++c) {
        const auto found = section->totals.find(section->columns[c].field);
        if (found != section->totals.end()) {
            out[c] = found->second;
        } else if (!labelled) {
            out[c] = {section->totalsLabel, false};
            labelled = true;
        }
    }
    return out;
}

const BandRenderer::Table* BandRenderer::table(std::size_t section) const
{
    // resolveSections pushes one entry per section into both vectors, so a section of another kind
    // reads back as null here.
    return section < m_tables.size() ? m_tables[section].get() : nullptr;
}

const BandRenderer::Form* BandRenderer::form(std::size_t section) const
{
    return section < m_forms.size() ? m_forms[section].get() : nullptr;
}

BandRenderer::BandRenderer(const ReportResult& result, ReportLayout layout, ValueStyle style)
    : m_result(result), m_layout(std::move(layout)), m_style(std::move(style))
{
    m_paper = m_layout.page.paperPoints();
    // Criteria lines round up: 7 criteria at 3 per line take 3 lines.
    const auto criteriaLines =
        static_cast<int>((m_layout.header.criteria.size() + criteriaPerLine - 1) / criteriaPerLine);
    // Header height is 24 for the title, 14 each for the subtitle and heading when present, 11 per
    // criteria line, and an 8-point gap. A title with 5 criteria and no subtitle or heading gives
    // 24 + 2×11 + 8 = 54.
    m_headerHeight = titleHeight + (m_layout.header.subtitle.isEmpty() ? 0 : lineHeight) +
                     (m_layout.header.heading.isEmpty() ? 0 : lineHeight) + criteriaLines * smallLineHeight +
                     headerGap;
    m_bodyTop = m_layout.page.margin + m_headerHeight;
    // The body ends above the footer band plus a 4-point gap.
    m_bodyBottom = m_paper.height() - m_layout.page.margin - footerHeight - 4;
    resolveSections();
    buildBlocks();
    Position position;
    // Measuring pass: with a null page, fillPage only advances the position. Each page's start is
    // recorded before it is filled, so there is always at least one page, even with no blocks at
    // all.
    do {
        m_pageStarts.push_back(position);
        position = fillPage(position, nullptr);
    } while (position.block < m_blocks.size());
}

BandRenderer::~BandRenderer() = default;

void BandRenderer::resolveSections()
{
    // Each section adds exactly one entry to both m_tables and m_forms, null where it does not
    // apply; a notes section adds two nulls. This keeps both vectors indexed by section number.
    for (const LayoutSection& section : m_layout.sections) {
        std::unique_ptr<Table> table;
        std::unique_ptr<Form> form;
        if (const auto* t = std::get_if<TableSection>(&section)) {
            table = std::make_unique<Table>();
            table->section = t;
            table->data = &datasetOf(m_result, t->dataset);
            for (const LayoutColumn& column : t->columns) {
                const ReportColumn& source = table->data->at(column.field);
                table->sources.push_back(&source);
                table->formatters.push_back(std::make_unique<FieldFormatter>(
                    source.type(), column.format, column.rule, column.naWhenEmpty, m_style));
            }
            for (const LayoutColumn& column : t->groupColumns) {
                const ReportColumn& source = table->data->at(column.field);
                table->groupSources.push_back(&source);
                table->groupFormatters.push_back(std::make_unique<FieldFormatter>(
                    source.type(), column.format, column.rule, column.naWhenEmpty, m_style));
            }
            table->groupKey = t->groupField.isEmpty() ? nullptr : &table->data->at(t->groupField);
            table->detailKey = t->detailField.isEmpty() ? nullptr : &table->data->at(t->detailField);
        } else if (const auto* f = std::get_if<FormSection>(&section)) {
            form = std::make_unique<Form>();
            form->section = f;
            const ReportDataSet& data = datasetOf(m_result, f->dataset);
            // A negative row means the dataset's last row. hasRow is false for an empty dataset or
            // for an index past the end, and then every field is formatted as having no value. row
            // is read only when hasRow holds.
            const bool hasRow =
                data.rowCount() > 0 && (f->row < 0 || static_cast<std::size_t>(f->row) < data.rowCount());
            const std::size_t row = f->row < 0 ? data.rowCount() - 1 : static_cast<std::size_t>(f->row);
            for (const FormGroup& group : f->groups) {
                std::vector<std::pair<QString, CellText>> items;
                for (const FormItem& item : group.items) {
                    // An item with fixed text uses it as is and reads no field.
                    if (item.text) {
                        items.emplace_back(item.label, *item.text);
                        continue;
                    }
                    const ReportColumn& source = data.at(item.field);
                    const FieldFormatter formatter(source.type(), item.format, item.rule, item.naWhenEmpty,
                                                   m_style);
                    items.emplace_back(item.label,
                                       CellText::of(hasRow ? formatter.format(source, row)
                                                           : formatter.formatNumber(std::nullopt)));
                }
                form->groups.push_back(std::move(items));
            }
        }
        m_tables.push_back(std::move(table));
        m_forms.push_back(std::move(form));
    }
}

void BandRenderer::buildBlocks()
{
    // max() marks a section with no headings block. rowsPerPage and fillPage recognise it because
    // it is never below m_blocks.size().
    m_headingBlock.assign(m_layout.sections.size(), std::numeric_limits<std::size_t>::max());
    // Headings of one line take a row's height; longer ones a small line per line of the
    // longest (narrow columns of a wide report break their headings into three).
    const auto headingHeight = [](const std::vector<LayoutColumn>& columns) {
        qsizetype lines = 1;
        for (const LayoutColumn& c : columns) {
            lines = std::max(lines, c.caption.count(QLatin1Char('\n')) + 1);
        }
        // For example, a longest caption of 3 lines gives 3×11 + 4 = 37 points, while single-line
        // headings take 14.
        return lines > 1 ? double(lines) * smallLineHeight + 4 : lineHeight;
    };
    for (std::size_t s = 0; s < m_layout.sections.size(); ++s) {
        const LayoutSection& section = m_layout.sections[s];
        const auto add = [&](Block::Kind kind, double height, bool keep, bool inTable) {
            Block b;
            b.kind = kind;
            b.section = s;
            b.height = height;
            b.keepWithNext = keep;
            b.inTable = inTable;
            m_blocks.push_back(b);
        };
        if (const auto* t = std::get_if<TableSection>(&section)) {
            const Table& table = *m_tables[s];
            if (!t->caption.isEmpty()) {
                // A caption is 14 + 4 points tall, plus an 8-point gap when it is not the first
                // section. It keeps with the next block, so it cannot end a page.
                add(Block::Kind::Caption, lineHeight + 4 + (s > 0 ? sectionGap : 0), true, false);
            }
            // The index is recorded before the add, so it points at the headings block that
            // fillPage repeats on continuation pages.
            m_headingBlock[s] = m_blocks.size();
            add(Block::Kind::Headings, headingHeight(t->columns), true, false);
            const std::size_t rows = table.data->rowCount();
            std::size_t row = 0;
            while (row < rows) {
                // The group header is added before the detail check, so a group whose rows have no
                // detail still prints its header.
                if (table.startsGroup(row)) {
                    Block g;
                    g.kind = Block::Kind::Group;
                    g.section = s;
                    g.first = row;
                    g.height = rowHeight + 4;
                    g.keepWithNext = true;
                    g.inTable = true;
                    m_blocks.push_back(g);
                }
                if (!table.hasDetail(row)) {
                    ++row;
                    continue;
                }
                // A run of detail rows up to the next group or the next row without detail.
                std::size_t end = row + 1;
                // Without either key, the whole table becomes one run, which fillPage splits at
                // page ends.
                if (table.groupKey || table.detailKey) {
                    while (end < rows && !table.startsGroup(end) && table.hasDetail(end)) {
                        ++end;
                    }
                } else {
                    end = rows;
                }
                Block r;
                r.kind = Block::Kind::Rows;
                r.section = s;
                r.first = row;
                r.count = end - row;
                r.inTable = true;
                m_blocks.push_back(r);
                row = end;
            }
            if (!t->totals.empty()) {
                // Totals do not keep with the next block, but they count as part of the table. A
                // page that starts on them therefore repeats the headings.
                add(Block::Kind::Totals, lineHeight + 2, false, true);
            }
        } else if (const auto* f = std::get_if<FormSection>(&section)) {
            const Form& form = *m_forms[s];
            // A column count below 1 is treated as 1.
            const auto columns = static_cast<std::size_t>(std::max(1, f->columns));
            bool first = true;
            if (!f->caption.isEmpty()) {
                add(Block::Kind::Caption, lineHeight + 4 + (s > 0 ? sectionGap : 0), true, false);
                first = false;
            }
            // Groups are placed columns at a time, side by side. For example, 5 groups in 2
            // columns give blocks holding groups 0–1, 2–3 and 4 alone.
            for (std::size_t g = 0; g < form.groups.size(); g += columns) {
                const std::size_t count = std::min(columns, form.groups.size() - g);
                std::size_t items = 0;
                for (std::size_t i = g; i < g + count; ++i) {
                    items = std::max(items, form.groups[i].size());
                }
                Block b;
                b.kind = Block::Kind::FormRow;
                b.section = s;
                b.first = g;
                b.count = count;
                // The height comes from the tallest group in the row: 14 for the title, 12 per
                // item, and a 10 gap. The 8-point section gap is added only to the first block of
                // a later section that has no caption. Four items give 14 + 48 + 10 = 72.
                b.height =
                    (first && s > 0 ? sectionGap : 0) + lineHeight + double(items) * rowHeight + formGroupGap;
                m_blocks.push_back(b);
                first = false;
            }
        } else if (const auto* n = std::get_if<NotesSection>(&section)) {
            if (!n->lines.empty()) {
                // Notes take 4 points plus 11 per line; a notes section with no lines adds no
                // block.
                add(Block::Kind::Notes, 4 + double(n->lines.size()) * smallLineHeight, false, false);
            }
        }
    }
}

int BandRenderer::rowsPerPage() const
{
    // Uses the height of the first table's headings block and never returns less than 1. With no
    // table, the whole body height is divided into rows.
    for (const std::size_t at : m_headingBlock) {
        if (at < m_blocks.size()) {
            return std::max(1,
                            static_cast<int>((m_bodyBottom - m_bodyTop - m_blocks[at].height) / rowHeight));
        }
    }
    return std::max(1, static_cast<int>((m_bodyBottom - m_bodyTop) / rowHeight));
}

double BandRenderer::blockHeight(const Block& block) const
{
    // Rows blocks leave height unset, so their height is derived from the row count.
    return block.kind == Block::Kind::Rows ? double(block.count) * rowHeight : block.height;
}

BandRenderer::Position BandRenderer::fillPage(Position position, LaidOutPage* page) const
{
    // The same code measures (page null) and lays out, so both passes break at the same places.
    // The position returned is where the next page starts.
    double y = m_bodyTop;
    bool placed = false;
    while (position.block < m_blocks.size()) {
        const Block& block = m_blocks[position.block];
        // The headings block itself is not marked inTable. A page that begins on the headings
        // therefore prints them once, and a page that begins mid-table gets them repeated.
        if (!placed && block.inTable) {
            // A page that continues a table starts with its headings again.
            const std::size_t at = m_headingBlock[block.section];
            if (at < m_blocks.size()) {
                const Block& headings = m_blocks[at];
                if (page) {
                    placeBlock(headings, 0, 0, y, *page);
                }
                y += headings.height;
            }
        }
        if (block.kind == Block::Kind::Rows) {
            const std::size_t left = block.count - position.offset;
            // For example, 100 points left below y fit floor(100 / 12) = 8 rows.
            auto fit = static_cast<std::size_t>(std::max(0.0, std::floor((m_bodyBottom - y) / rowHeight)));
            // Without this, paper too short for one row would never advance and measuring would
            // not end.
            if (fit == 0 && !placed) {
                fit = 1; // a page must take something, however small the paper
            }
            const std::size_t n = std::min(left, fit);
            if (n == 0) {
                break;
            }
            if (page) {
                placeBlock(block, block.first + position.offset, n, y, *page);
            }
            y += double(n) * rowHeight;
            placed = true;
            position.offset += n;
            if (position.offset < block.count) {
                break; // the page is full
            }
            ++position.block;
            position.offset = 0;
            continue;
        }
        // A block that needs more than the space left moves to the next page. On an empty page
        // placed is false, so it is placed anyway, even if it runs past the bottom.
        const double need = block.height + (block.keepWithNext ? rowHeight : 0);
        if (placed && y + need > m_bodyBottom) {
            break;
        }
        if (page) {
            placeBlock(block, block.first, block.count, y, *page);
        }
        y += block.height;
        placed = true;
        ++position.block;
    }
    return position;
}

void BandRenderer::columnGrid(const Table& table, std::vector<double>& x, std::vector<double>& width) const
{
    // Layout widths are relative: each column gets printable × width / total. Widths 1, 2, 1 on
    // 540 printable points give 135, 270 and 135. If all widths are zero, every column gets zero
    // width.
    const double left = m_layout.page.margin;
    const double printable = m_paper.width() - 2 * m_layout.page.margin;
    double total = 0;
    for (const LayoutColumn& c : table.section->columns) {
        total += c.width;
    }
    double at = left;
    for (const LayoutColumn& c : table.section->columns) {
        const double w = total > 0 ? printable * c.width / total : 0;
        x.push_back(at);
        width.push_back(w);
        at += w;
    }
}

void BandRenderer::placeBlock(const Block& block, std::size_t firstRow, std::size_t rows, double y,
                              LaidOutPage& page) const
{
    const double left = m_layout.page.margin;
    const double width = m_paper.width() - 2 * m_layout.page.margin;
    const LayoutSection& section = m_layout.sections[block.section];
    switch (block.kind) {
    case Block::Kind::Caption: {
        QString caption;
        if (const auto* t = std::get_if<TableSection>(&section)) {
            caption = t->caption;
        } else if (const auto* f = std::get_if<FormSection>(&section)) {
            caption = f->caption;
        }
        PlacedBand band{BandKind::Caption, QRectF(left, y, width, block.height), false, {}, {}};
        // The caption sits at the bottom of its block with a rule under it, so any section gap
        // stays blank above it.
        const double top = y + block.height - lineHeight - 4;
        band.texts.push_back({QRectF(left, top, width, lineHeight), caption, TextRole::Caption,
                              Qt::AlignLeft | Qt::AlignVCenter});
        band.rules.push_back(QLineF(left, top + lineHeight + 1, left + width, top + lineHeight + 1));
        page.bands.push_back(std::move(band));
        return;
    }
    case Block::Kind::Headings: {
        const Table& table = *m_tables[block.section];
        std::vector<double> x, w;
        columnGrid(table, x, w);
        PlacedBand band{BandKind::ColumnHeader, QRectF(left, y, width, block.height), true, {}, {}};
        for (std::size_t c = 0; c < table.section->columns.size(); ++c) {
            const LayoutColumn& column = table.section->columns[c];
            band.texts.push_back({QRectF(x[c] + cellPadding, y, w[c] - 2 * cellPadding, block.height),
                                  column.caption, TextRole::ColumnHeading, column.align | Qt::AlignVCenter});
        }
        band.rules.push_back(QLineF(left, y + block.height, left + width, y + block.height));
        page.bands.push_back(std::move(band));
        return;
    }
    case Block::Kind::Group: {
        const Table& table = *m_tables[block.section];
        PlacedBand band{BandKind::GroupHeader, QRectF(left, y, width, block.height), true, {}, {}};
        const std::vector<CellText> cells = table.groupCells(firstRow);
        // Group columns share the full width by relative weight, the same way columnGrid shares it
        // for detail columns.
        double total = 0;
        for (const LayoutColumn& c : table.section->groupColumns) {
            total += c.width;
        }
        double at = left;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const LayoutColumn& column = table.section->groupColumns[c];
            const double w = total > 0 ? width * column.width / total : 0;
            band.texts.push_back({QRectF(at + cellPadding, y + 2, w - 2 * cellPadding, rowHeight),
                                  cells[c].text, TextRole::GroupValue, column.align | Qt::AlignVCenter,
                                  cells[c].unfavourable});
            at += w;
        }
        page.bands.push_back(std::move(band));
        return;
    }
    case Block::Kind::Rows: {
        const Table& table = *m_tables[block.section];
        std::vector<double> x, w;
        columnGrid(table, x, w);
        for (std::size_t i = 0; i < rows; ++i) {
            const std::size_t row = firstRow + i;
            const double ry = y + double(i) * rowHeight;
            PlacedBand band{BandKind::Detail,
                            QRectF(left, ry, width, rowHeight),
                            table.section->shadeAlternateRows && i % 2 == 1,
                            {},
                            {}};
            const std::vector<CellText> cells = table.cells(row);
            for (std::size_t c = 0; c < cells.size(); ++c) {
                band.texts.push_back({QRectF(x[c] + cellPadding, ry, w[c] - 2 * cellPadding, rowHeight),
                                      cells[c].text, TextRole::Value,
                                      table.section->columns[c].align | Qt::AlignVCenter,
                                      cells[c].unfavourable});
            }
            page.bands.push_back(std::move(band));
        }
        return;
    }
    case Block::Kind::Totals: {
        const Table& table = *m_tables[block.section];
        std::vector<double> x, w;
        columnGrid(table, x, w);
        PlacedBand band{BandKind::Summary, QRectF(left, y, width, block.height), false, {}, {}};
        band.rules.push_back(QLineF(left, y + 1, left + width, y + 1));
        const std::vector<CellText> cells = table.totals();
        for (std::size_t c = 0; c < cells.size(); ++c) {
            // Only columns with a total or the label get text.
            if (cells[c].text.isEmpty()) {
                continue;
            }
            band.texts.push_back({QRectF(x[c] + cellPadding, y + 2, w[c] - 2 * cellPadding, lineHeight),
                                  cells[c].text, TextRole::Total,
                                  table.section->columns[c].align | Qt::AlignVCenter, cells[c].unfavourable});
        }
        page.bands.push_back(std::move(band));
        return;
    }
    case Block::Kind::FormRow: {
        const auto& f = std::get<FormSection>(section);
        const Form& form = *m_forms[block.section];
        const auto columns = static_cast<double>(std::max(1, f.columns));
        const double groupWidth = width / columns;
        PlacedBand band{BandKind::Form, QRectF(left, y, width, block.height), false, {}, {}};
        // Content is anchored to the bottom of the block, above the group gap, so the optional
        // section gap is blank space at the top.
        const double top = y + block.height - formGroupGap - [&] {
            std::size_t items = 0;
            for (std::size_t g = block.first; g < block.first + block.count; ++g) {
                items = std::max(items, form.groups[g].size());
            }
            return lineHeight + double(items) * rowHeight;
        }();
        for (std::size_t g = block.first; g < block.first + block.count; ++g) {
            const double gx = left + double(g - block.first) * groupWidth;
            // Each group leaves a 12-point gutter on its right.
            const double inner = groupWidth - 12;
            band.texts.push_back({QRectF(gx, top, inner, lineHeight), f.groups[g].title, TextRole::FormTitle,
                                  Qt::AlignLeft | Qt::AlignVCenter});
            band.rules.push_back(QLineF(gx, top + lineHeight - 1, gx + inner, top + lineHeight - 1));
            double iy = top + lineHeight;
            for (const auto& [label, value] : form.groups[g]) {
                // Each item row splits its group width: 64% for the left-aligned label and 36% for
                // the right-aligned value.
                band.texts.push_back({QRectF(gx + cellPadding, iy, inner * 0.64, rowHeight), label,
                                      TextRole::FormLabel, Qt::AlignLeft | Qt::AlignVCenter});
                band.texts.push_back({QRectF(gx + inner * 0.64, iy, inner * 0.36 - cellPadding, rowHeight),
                                      value.text, TextRole::Value, Qt::AlignRight | Qt::AlignVCenter,
                                      value.unfavourable});
                iy += rowHeight;
            }
        }
        page.bands.push_back(std::move(band));
        return;
    }
    case Block::Kind::Notes: {
        const auto& n = std::get<NotesSection>(section);
        PlacedBand band{BandKind::Notes, QRectF(left, y, width, block.height), false, {}, {}};
        double ny = y + 4;
        for (const QString& line : n.lines) {
            band.texts.push_back(
                {QRectF(left, ny, width, smallLineHeight), line, TextRole::Note, Qt::AlignLeft});
            ny += smallLineHeight;
        }
        page.bands.push_back(std::move(band));
        return;
    }
    }
}

void BandRenderer::placeHeader(LaidOutPage& page) const
{
    const ReportHeader& h = m_layout.header;
    const double left = m_layout.page.margin;
    const double width = m_paper.width() - 2 * m_layout.page.margin;
    double y = m_layout.page.margin;
    PlacedBand header{BandKind::PageHeader, QRectF(left, y, width, m_headerHeight), false, {}, {}};
    header.texts.push_back({QRectF(left, y, width, titleHeight), h.title, TextRole::Title, Qt::AlignHCenter});
    y += titleHeight;
    // The subtitle and heading both use the Subtitle role. Empty ones are skipped, which matches
    // how the constructor counted their height.
    for (const QString* line : {&h.subtitle, &h.heading}) {
        if (!line->isEmpty()) {
            header.texts.push_back(
                {QRectF(left, y, width, lineHeight), *line, TextRole::Subtitle, Qt::AlignHCenter});
            y += lineHeight;
        }
    }
    const double criteriaWidth = width / criteriaPerLine;
    for (std::size_t i = 0; i < h.criteria.size(); ++i) {
        const double cx = left + double(i % criteriaPerLine) * criteriaWidth;
        const double cy = y + double(i / criteriaPerLine) * smallLineHeight;
        const double labelWidth = criteriaWidth * 0.42;
        header.texts.push_back({QRectF(cx, cy, labelWidth - 4, smallLineHeight), h.criteria[i].first,
                                TextRole::CriteriaLabel, Qt::AlignRight});
        header.texts.push_back({QRectF(cx + labelWidth, cy, criteriaWidth - labelWidth, smallLineHeight),
                                h.criteria[i].second, TextRole::CriteriaValue, Qt::AlignLeft});
    }
    page.bands.push_back(std::move(header));
}

void BandRenderer::placeFooter(LaidOutPage& page) const
{
    const double left = m_layout.page.margin;
    const double width = m_paper.width() - 2 * m_layout.page.margin;
    const double fy = m_paper.height() - m_layout.page.margin - footerHeight;
    PlacedBand footer{BandKind::PageFooter, QRectF(left, fy, width, footerHeight), false, {}, {}};
    footer.rules.push_back(QLineF(left, fy, left + width, fy));
    // The footer is three equal thirds: the printed-on text, the report title, and the page number
    // of the total.
    footer.texts.push_back({QRectF(left, fy, width / 3, footerHeight), m_layout.printedOn, TextRole::Footer,
                            Qt::AlignLeft | Qt::AlignVCenter});
    footer.texts.push_back({QRectF(left + width / 3, fy, width / 3, footerHeight), m_layout.header.title,
                            TextRole::Footer, Qt::AlignHCenter | Qt::AlignVCenter});
    footer.texts.push_back({QRectF(left + 2 * width / 3, fy, width / 3, footerHeight),
                            QStringLiteral("Page %1 of %2").arg(page.number).arg(page.count),
                            TextRole::Footer, Qt::AlignRight | Qt::AlignVCenter});
    page.bands.push_back(std::move(footer));
}

LaidOutPage BandRenderer::page(int index) const
{
    // Index is 0-based; the error message reports it 1-based.
    if (index < 0 || index >= pageCount()) {
        throw std::out_of_range("page " + std::to_string(index + 1) + " of " + std::to_string(pageCount()));
    }
    LaidOutPage page;
    page.number = index + 1;
    page.count = pageCount();
    page.paper = m_paper;
    // An empty predicate means every page gets the header. The body top is fixed either way, so a
    // page without the header leaves that space blank.
    if (!m_layout.showPageHeader || m_layout.showPageHeader(page.number, page.count)) {
        placeHeader(page);
    }
    // Replays the measured start, so this page ends exactly where the next page's recorded start
    // begins.
    fillPage(m_pageStarts[static_cast<std::size_t>(index)], &page);
    placeFooter(page);
    return page;
}

QString BandRenderer::dump(const LaidOutPage& page)
{
    // Text form of a page, one line per band. Newlines inside texts become spaces, and
    // unfavourable texts end with '!'.
    QString out = QStringLiteral("Page %1 of %2\n").arg(page.number).arg(page.count);
    for (const PlacedBand& band : page.bands) {
        out += QLatin1Char('[') + QLatin1String(bandKindName(band.kind)) + QStringLiteral("] ");
        QStringList texts;
        for (const PlacedText& text : band.texts) {
            QString t = text.text;
            t.replace(QLatin1Char('\n'), QLatin1Char(' '));
            texts << (text.unfavourable ? t + QLatin1Char('!') : t);
        }
        out += texts.join(QStringLiteral(" | ")) + QLatin1Char('\n');
    }
    return out;
}

void BandRenderer::paint(QPainter& painter, const LaidOutPage& page) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // Font sizes are in points and so are our coordinates; a device turns points into
    // pixels by its own resolution, which the painter's scale already does.
    const double fontScale = 72.0 / painter.device()->logicalDpiY();
    for (const PlacedBand& band : page.bands) {
        if (band.shaded) {
            // Shaded detail rows get the lighter fill; every other shaded band gets the heading
            // fill.
            painter.fillRect(band.rect, band.kind == BandKind::Detail ? shadeFill : headingFill);
        }
        painter.setPen(QPen(ruleColor, 0.6));
        for (const QLineF& rule : band.rules) {
            painter.drawLine(rule);
        }
        for (const PlacedText& text : band.texts) {
            // Empty texts, such as unused totals cells, are not drawn.
            if (text.text.isEmpty()) {
                continue;
            }
            QFont f = font(text.role);
            f.setPointSizeF(f.pointSizeF() * fontScale);
            painter.setFont(f);
            QColor color = text.role == TextRole::Title || text.role == TextRole::Caption ? titleColor
                                                                                          : QColor(Qt::black);
            // Unfavourable values take the style's negative colour over the role colour.
            if (text.unfavourable) {
                color = m_style.negColor;
            }
            painter.setPen(color);
            // TextDontClip lets text run past its rectangle instead of being cut off.
            painter.drawText(text.rect, int(text.align) | Qt::TextDontClip, text.text);
        }
    }
    painter.restore();
}

void BandRenderer::paintPage(QPainter& painter, int index, const QRectF& target) const
{
    // The page is laid out again on every call; nothing is cached between calls.
    const LaidOutPage laid = page(index);
    painter.save();
    painter.translate(target.topLeft());
    // Maps the paper in points onto the target. If the target's aspect ratio differs from the
    // paper's, the two axes are scaled differently.
    painter.scale(target.width() / m_paper.width(), target.height() / m_paper.height());
    paint(painter, laid);
    painter.restore();
}

} // namespace olv::reporting
