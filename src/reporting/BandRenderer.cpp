#include "BandRenderer.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace olv::reporting {

namespace {

// Band heights in points. Fixed heights are what make the page count arithmetic.
constexpr double titleHeight = 24;
constexpr double lineHeight = 14;
constexpr double criteriaLineHeight = 11;
constexpr double criteriaPerLine = 3;
constexpr double headerGap = 8;
constexpr double rowHeight = 12;
constexpr double footerHeight = 14;
constexpr double cellPadding = 3;

const QColor titleColor(0x1f, 0x3a, 0x5f);
const QColor headingFill(0xe3, 0xe9, 0xf1);
const QColor shadeFill(0xf4, 0xf6, 0xf8);
const QColor ruleColor(0x7a, 0x86, 0x94);

} // namespace

const char* bandKindName(BandKind kind)
{
    switch (kind) {
    case BandKind::PageHeader:
        return "PageHeader";
    case BandKind::ColumnHeader:
        return "ColumnHeader";
    case BandKind::Detail:
        return "Detail";
    case BandKind::Summary:
        return "Summary";
    case BandKind::PageFooter:
        return "PageFooter";
    }
    return "";
}

QPageLayout PageSetup::pageLayout() const
{
    const double inches = margin / 72.0;
    return QPageLayout(pageSize, orientation, QMarginsF(inches, inches, inches, inches), QPageLayout::Inch);
}

QSizeF PageSetup::paperPoints() const
{
    const QSizeF portrait = pageSize.size(QPageSize::Point);
    return orientation == QPageLayout::Landscape ? portrait.transposed() : portrait;
}

QFont BandRenderer::font(TextRole role)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    switch (role) {
    case TextRole::Title:
        f.setPointSizeF(16);
        f.setBold(true);
        break;
    case TextRole::Subtitle:
        f.setPointSizeF(10);
        break;
    case TextRole::CriteriaLabel:
        f.setPointSizeF(7.5);
        f.setBold(true);
        break;
    case TextRole::CriteriaValue:
        f.setPointSizeF(7.5);
        break;
    case TextRole::ColumnHeading:
        f.setPointSizeF(7.5);
        f.setBold(true);
        break;
    case TextRole::Value:
        f.setPointSizeF(7.5);
        break;
    case TextRole::Total:
        f.setPointSizeF(7.5);
        f.setBold(true);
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

BandRenderer::BandRenderer(const ReportDataSet& data, ReportLayout layout, ValueStyle style, PageSetup setup)
    : m_data(data), m_layout(std::move(layout)), m_style(std::move(style)), m_setup(std::move(setup))
{
    m_paper = m_setup.paperPoints();
    const double printable = m_paper.width() - 2 * m_setup.margin;
    double totalWeight = 0;
    for (const LayoutColumn& column : m_layout.columns) {
        totalWeight += column.width;
    }
    double x = m_setup.margin;
    for (const LayoutColumn& column : m_layout.columns) {
        const ReportColumn& source = m_data.at(column.field);
        m_columns.push_back(&source);
        m_formatters.push_back(std::make_unique<FieldFormatter>(source.type(), column.format, column.rule,
                                                                column.naWhenEmpty, m_style));
        const double width = totalWeight > 0 ? printable * column.width / totalWeight : 0;
        m_columnX.push_back(x);
        m_columnWidth.push_back(width);
        x += width;
    }

    const int criteriaLines = static_cast<int>(std::ceil(double(m_layout.criteria.size()) / criteriaPerLine));
    m_headerHeight = titleHeight + lineHeight + (m_layout.heading.isEmpty() ? 0 : lineHeight) +
                     criteriaLines * criteriaLineHeight + headerGap;
    const bool twoLineHeadings = std::any_of(m_layout.columns.begin(), m_layout.columns.end(),
                                             [](const LayoutColumn& c) { return c.caption.contains('\n'); });
    m_columnHeaderHeight = twoLineHeadings ? 2 * criteriaLineHeight + 4 : lineHeight;
    m_summaryHeight = (m_layout.totals.empty() ? 0 : lineHeight + 2) +
                      (m_layout.notes.empty() ? 0 : 4 + m_layout.notes.size() * criteriaLineHeight);

    const double bodyTop = m_setup.margin + m_headerHeight + m_columnHeaderHeight;
    const double bodyBottom = m_paper.height() - m_setup.margin - footerHeight - 4;
    const double body = bodyBottom - bodyTop;
    m_rowsPerPage = std::max(1, static_cast<int>(std::floor(body / rowHeight)));
    const auto rows = static_cast<std::int64_t>(m_data.rowCount());
    m_rowPages = std::max<std::int64_t>(1, (rows + m_rowsPerPage - 1) / m_rowsPerPage);
    const std::int64_t lastRows = rows - std::int64_t(m_rowPages - 1) * m_rowsPerPage;
    const bool summaryFits = body - double(lastRows) * rowHeight >= m_summaryHeight;
    m_pageCount = m_rowPages + ((m_summaryHeight > 0 && !summaryFits) ? 1 : 0);
}

BandRenderer::~BandRenderer() = default;

std::vector<CellText> BandRenderer::rowCells(std::size_t row) const
{
    std::vector<CellText> cells;
    cells.reserve(m_columns.size());
    for (std::size_t c = 0; c < m_columns.size(); ++c) {
        FormattedValue value = m_formatters[c]->format(*m_columns[c], row);
        cells.push_back({std::move(value.text), value.unfavourable});
    }
    return cells;
}

LaidOutPage BandRenderer::page(int index) const
{
    if (index < 0 || index >= m_pageCount) {
        throw std::out_of_range("page " + std::to_string(index + 1) + " of " + std::to_string(m_pageCount));
    }
    LaidOutPage page;
    page.number = index + 1;
    page.count = m_pageCount;
    page.paper = m_paper;
    const double left = m_setup.margin;
    const double width = m_paper.width() - 2 * m_setup.margin;
    double y = m_setup.margin;

    // Page header: title, business organization and heading, criteria in three columns.
    PlacedBand header{BandKind::PageHeader, QRectF(left, y, width, m_headerHeight), false, {}, {}};
    header.texts.push_back(
        {QRectF(left, y, width, titleHeight), m_layout.title, TextRole::Title, Qt::AlignHCenter});
    double hy = y + titleHeight;
    header.texts.push_back(
        {QRectF(left, hy, width, lineHeight), m_layout.subtitle, TextRole::Subtitle, Qt::AlignHCenter});
    hy += lineHeight;
    if (!m_layout.heading.isEmpty()) {
        header.texts.push_back(
            {QRectF(left, hy, width, lineHeight), m_layout.heading, TextRole::Subtitle, Qt::AlignHCenter});
        hy += lineHeight;
    }
    const double criteriaWidth = width / criteriaPerLine;
    for (std::size_t i = 0; i < m_layout.criteria.size(); ++i) {
        const double cx = left + double(i % 3) * criteriaWidth;
        const double cy = hy + double(i / 3) * criteriaLineHeight;
        const double labelWidth = criteriaWidth * 0.42;
        header.texts.push_back({QRectF(cx, cy, labelWidth - 4, criteriaLineHeight),
                                m_layout.criteria[i].first, TextRole::CriteriaLabel, Qt::AlignRight});
        header.texts.push_back({QRectF(cx + labelWidth, cy, criteriaWidth - labelWidth, criteriaLineHeight),
                                m_layout.criteria[i].second, TextRole::CriteriaValue, Qt::AlignLeft});
    }
    page.bands.push_back(std::move(header));
    y += m_headerHeight;

    // Column headings on a tinted band with a rule under them.
    PlacedBand headings{BandKind::ColumnHeader, QRectF(left, y, width, m_columnHeaderHeight), true, {}, {}};
    for (std::size_t c = 0; c < m_layout.columns.size(); ++c) {
        headings.texts.push_back(
            {QRectF(m_columnX[c] + cellPadding, y, m_columnWidth[c] - 2 * cellPadding, m_columnHeaderHeight),
             m_layout.columns[c].caption, TextRole::ColumnHeading,
             m_layout.columns[c].align | Qt::AlignVCenter});
    }
    headings.rules.push_back(QLineF(left, y + m_columnHeaderHeight, left + width, y + m_columnHeaderHeight));
    page.bands.push_back(std::move(headings));
    y += m_columnHeaderHeight;

    // Detail rows of this page.
    const std::int64_t first = std::int64_t(index) * m_rowsPerPage;
    const std::int64_t last =
        index < m_rowPages ? std::min<std::int64_t>(first + m_rowsPerPage, std::int64_t(m_data.rowCount()))
                           : first;
    for (std::int64_t row = first; row < last; ++row) {
        PlacedBand detail{
            BandKind::Detail, QRectF(left, y, width, rowHeight), (row - first) % 2 == 1, {}, {}};
        const std::vector<CellText> cells = rowCells(static_cast<std::size_t>(row));
        for (std::size_t c = 0; c < cells.size(); ++c) {
            detail.texts.push_back(
                {QRectF(m_columnX[c] + cellPadding, y, m_columnWidth[c] - 2 * cellPadding, rowHeight),
                 cells[c].text, TextRole::Value, m_layout.columns[c].align | Qt::AlignVCenter,
                 cells[c].unfavourable});
        }
        page.bands.push_back(std::move(detail));
        y += rowHeight;
    }

    // Totals and notes after the last row: on the last page.
    if (index == m_pageCount - 1 && m_summaryHeight > 0) {
        PlacedBand summary{BandKind::Summary, QRectF(left, y, width, m_summaryHeight), false, {}, {}};
        double sy = y;
        if (!m_layout.totals.empty()) {
            summary.rules.push_back(QLineF(left, sy + 1, left + width, sy + 1));
            for (std::size_t c = 0; c < m_layout.totals.size() && c < m_columnX.size(); ++c) {
                if (m_layout.totals[c].text.isEmpty()) {
                    continue;
                }
                summary.texts.push_back({QRectF(m_columnX[c] + cellPadding, sy + 2,
                                                m_columnWidth[c] - 2 * cellPadding, lineHeight),
                                         m_layout.totals[c].text, TextRole::Total,
                                         m_layout.columns[c].align | Qt::AlignVCenter,
                                         m_layout.totals[c].unfavourable});
            }
            sy += lineHeight + 2;
        }
        if (!m_layout.notes.empty()) {
            sy += 4;
            for (const QString& note : m_layout.notes) {
                summary.texts.push_back(
                    {QRectF(left, sy, width, criteriaLineHeight), note, TextRole::Note, Qt::AlignLeft});
                sy += criteriaLineHeight;
            }
        }
        page.bands.push_back(std::move(summary));
    }

    // Footer at the bottom margin.
    const double fy = m_paper.height() - m_setup.margin - footerHeight;
    PlacedBand footer{BandKind::PageFooter, QRectF(left, fy, width, footerHeight), false, {}, {}};
    footer.rules.push_back(QLineF(left, fy, left + width, fy));
    footer.texts.push_back({QRectF(left, fy, width / 3, footerHeight), m_layout.printedOn, TextRole::Footer,
                            Qt::AlignLeft | Qt::AlignVCenter});
    footer.texts.push_back({QRectF(left + width / 3, fy, width / 3, footerHeight), m_layout.title,
                            TextRole::Footer, Qt::AlignHCenter | Qt::AlignVCenter});
    footer.texts.push_back({QRectF(left + 2 * width / 3, fy, width / 3, footerHeight),
                            QStringLiteral("Page %1 of %2").arg(page.number).arg(page.count),
                            TextRole::Footer, Qt::AlignRight | Qt::AlignVCenter});
    page.bands.push_back(std::move(footer));
    return page;
}

QString BandRenderer::dump(const LaidOutPage& page)
{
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
            painter.fillRect(band.rect, band.kind == BandKind::ColumnHeader ? headingFill : shadeFill);
        }
        painter.setPen(QPen(ruleColor, 0.6));
        for (const QLineF& rule : band.rules) {
            painter.drawLine(rule);
        }
        for (const PlacedText& text : band.texts) {
            if (text.text.isEmpty()) {
                continue;
            }
            QFont f = font(text.role);
            f.setPointSizeF(f.pointSizeF() * fontScale);
            painter.setFont(f);
            QColor color = text.role == TextRole::Title ? titleColor : QColor(Qt::black);
            if (text.unfavourable) {
                color = m_style.negColor;
            }
            painter.setPen(color);
            painter.drawText(text.rect, int(text.align) | Qt::TextDontClip, text.text);
        }
    }
    painter.restore();
}

void BandRenderer::paintPage(QPainter& painter, int index, const QRectF& target) const
{
    const LaidOutPage laid = page(index);
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / m_paper.width(), target.height() / m_paper.height());
    paint(painter, laid);
    painter.restore();
}

} // namespace olv::reporting
