#pragma once

#include "ValueFormats.h"

#include <QPageLayout>
#include <QPageSize>
#include <QSizeF>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace olv::reporting {

/// One printed column of a table: the dataset field it shows, its heading (may hold a
/// line break for two-line headings), its share of the printable width, its alignment
/// and how its values are formatted and coloured.
struct LayoutColumn
{
    LayoutColumn() = default;
    LayoutColumn(QString field_, QString caption_, double width_ = 1, Qt::Alignment align_ = Qt::AlignRight,
                 QString format_ = {}, NegRule rule_ = NegRule::None, bool naWhenEmpty_ = false)
        : field(std::move(field_)), caption(std::move(caption_)), width(width_), align(align_),
          format(std::move(format_)), rule(rule_), naWhenEmpty(naWhenEmpty_)
    {
    }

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

    static CellText of(const FormattedValue& value) { return {value.text, value.unfavourable}; }
};

/// The top of every page: the title, the business organization, a heading such as
/// "Month Summary Time Period" and the criteria as label and value pairs, three to a
/// line.
struct ReportHeader
{
    QString title;
    QString subtitle;
    QString heading;
    std::vector<std::pair<QString, QString>> criteria;
};

/// Rows of a dataset under column headings that repeat on every page the table runs
/// over, with an optional totals row under the last row.
///
/// With `groupField` set the rows become master and detail: each run of rows with the
/// same value of that field gets a group band showing `groupColumns` of its first row,
/// followed by the rows' own columns (a trade type, then its symbols). Rows whose
/// `detailField` is empty print only in their group band (a trade type without symbols).
struct TableSection
{
    QString dataset; ///< the result dataset; empty: the main one
    QString caption; ///< a heading above the table; none when empty
    std::vector<LayoutColumn> columns;
    QString groupField;
    std::vector<LayoutColumn> groupColumns;
    QString detailField;
    /// Totals by the field of the column they stand under. Empty: no totals row.
    std::map<QString, CellText> totals;
    /// The text of the totals row's first column (unless a total stands there).
    QString totalsLabel = QStringLiteral("Totals *");
    bool shadeAlternateRows = true;
};

/// One item of a form: a label and the value of a field of one dataset row, or a text
/// of its own (`text` set) such as a label whose wording depends on the figures.
struct FormItem
{
    FormItem() = default;
    FormItem(QString label_, QString field_, QString format_ = {}, NegRule rule_ = NegRule::None,
             bool naWhenEmpty_ = false)
        : label(std::move(label_)), field(std::move(field_)), format(std::move(format_)), rule(rule_),
          naWhenEmpty(naWhenEmpty_)
    {
    }
    /// An item whose value is a ready text.
    static FormItem ofText(QString label, CellText value)
    {
        FormItem item;
        item.label = std::move(label);
        item.text = std::move(value);
        return item;
    }

    QString label;
    QString field;
    QString format;
    NegRule rule = NegRule::None;
    bool naWhenEmpty = false;
    std::optional<CellText> text; ///< a ready value instead of a field's
};

/// A labelled block of form items (e.g. "Capital", "Streaks").
struct FormGroup
{
    QString title;
    std::vector<FormItem> items;
};

/// Figures of one row laid out as a form: groups of labelled values, `columns` groups
/// side by side, as many rows of groups as needed. Serves single-row reports (one form
/// filling the page) and the summary under a table (the last row's running values).
struct FormSection
{
    QString dataset;    ///< empty: the main one
    long long row = -1; ///< the row shown; -1: the last row
    QString caption;
    int columns = 2;
    std::vector<FormGroup> groups;
};

/// Lines of small print (the notes about totals and averages).
struct NotesSection
{
    std::vector<QString> lines;
};

using LayoutSection = std::variant<TableSection, FormSection, NotesSection>;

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

/// What a report prints: the page header, its sections in order, the page setup and
/// the text at the foot of every page. The report builds it from its result; the band
/// renderer turns it into pages.
struct ReportLayout
{
    ReportHeader header;
    std::vector<LayoutSection> sections;
    PageSetup page;
    QString printedOn; ///< left of the page footer ("Printed 3/1/05 9:30 AM")
    /// Whether page `number` (from 1) of `count` prints the page header; empty: every
    /// page does. A page without it keeps the header's space empty, so that the
    /// decision cannot move rows from page to page.
    std::function<bool(int number, int count)> showPageHeader;

    const QString& title() const { return header.title; }
};

} // namespace olv::reporting
