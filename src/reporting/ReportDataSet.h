#pragma once

#include "common/Currency.h"
#include "data/Rows.h"

#include <QHash>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace olv::reporting {

/// The kinds of values a report's output field holds. Whole numbers are kept in 64
/// bits even where a field is a count or whole dollars, so that a running sum over a
/// million trades cannot wrap.
enum class FieldType
{
    Integer,
    Currency,
    Double,
    String,
    DateTime,
    Boolean
};

/// "integer", "currency", "double", "string", "datetime", "boolean".
const char* fieldTypeName(FieldType type);

/// Misuse of a result: an unknown field name or a value of the wrong kind.
class ReportDataError : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

/// One field of a result dataset, all rows of it in one vector. A report over a million
/// trades writes a million rows, so a value costs its own size and no more: numbers sit
/// in plain vectors, NULL is one bit, and a text is an index into the column's distinct
/// texts. A text column whose rows all hold the same text (the criteria descriptions)
/// stores nothing per row at all.
class ReportColumn
{
public:
    ReportColumn(QString name, FieldType type);

    const QString& name() const { return m_name; }
    FieldType type() const { return m_type; }
    std::size_t size() const { return m_size; }

    bool isNull(std::size_t row) const { return !m_constant && ((m_nullBits[row >> 6] >> (row & 63)) & 1U); }
    /// Integer, Boolean (0/1) and DateTime (seconds, see dateTime) values.
    std::int64_t integer(std::size_t row) const { return m_i64[row]; }
    Currency currency(std::size_t row) const { return Currency::fromUnits(m_i64[row]); }
    double real(std::size_t row) const { return m_f64[row]; }
    bool boolean(std::size_t row) const { return m_i64[row] != 0; }
    const QString& text(std::size_t row) const;
    data::TradeDateTime dateTime(std::size_t row) const;
    /// Any numeric value as a double, for colour thresholds and charts; 0 for NULL.
    double numeric(std::size_t row) const;

    void setInteger(std::size_t row, std::int64_t value);
    void setCurrency(std::size_t row, Currency value);
    void setReal(std::size_t row, double value);
    void setBoolean(std::size_t row, bool value);
    void setText(std::size_t row, const QString& value);
    void setDateTime(std::size_t row, const data::TradeDateTime& value);
    void setNull(std::size_t row);
    /// Makes every row, present and future, hold `value` (a String column): the title
    /// and the criteria texts of a run are the same on every row, so they cost nothing
    /// per row. Setting a row to another text or to NULL ends this.
    void setConstantText(const QString& value);

    /// The distinct texts of a String column (for writers that share strings).
    const std::vector<QString>& distinctTexts() const { return m_texts; }
    /// Index into distinctTexts() of a String row's text.
    std::uint32_t textIndex(std::size_t row) const { return m_uniform ? 0 : m_indices[row]; }

private:
    friend class ReportDataSet;
    void appendNull();
    void reserve(std::size_t rows);
    void clear();
    void expect(FieldType type) const;
    void endConstant();
    void markPresent(std::size_t row) { m_nullBits[row >> 6] &= ~(std::uint64_t(1) << (row & 63)); }

    QString m_name;
    FieldType m_type;
    std::size_t m_size = 0;
    std::vector<std::uint64_t> m_nullBits;
    std::vector<std::int64_t> m_i64; // Integer, Currency units, Boolean, DateTime
    std::vector<double> m_f64;       // Double
    // String: m_texts holds each distinct text once; while every row holds m_texts[0]
    // (or nothing) m_uniform is true and m_indices stays empty.
    std::vector<QString> m_texts;
    QHash<QString, std::uint32_t> m_textIndex;
    std::vector<std::uint32_t> m_indices;
    bool m_uniform = true;
    bool m_constant = false; // every row holds m_texts[0]; m_nullBits is not kept
    QString m_lastText;      // the text set last (shared, not copied) and its index
    std::uint32_t m_lastIndex = 0;
};

/// A named table of typed columns: one output dataset of a report. Columns keep their
/// addresses for the dataset's life, so a computation resolves them once by name and
/// then writes through references.
class ReportDataSet
{
public:
    explicit ReportDataSet(QString name) : m_name(std::move(name)) {}

    const QString& name() const { return m_name; }
    ReportColumn& addColumn(const QString& name, FieldType type);
    int columnCount() const { return static_cast<int>(m_columns.size()); }
    ReportColumn& column(int index) { return *m_columns[static_cast<std::size_t>(index)]; }
    const ReportColumn& column(int index) const { return *m_columns[static_cast<std::size_t>(index)]; }
    /// The column of that name, or nullptr.
    const ReportColumn* find(QStringView name) const;
    ReportColumn* find(QStringView name);
    /// The column of that name; throws ReportDataError when there is none.
    const ReportColumn& at(QStringView name) const;
    ReportColumn& at(QStringView name);

    std::size_t rowCount() const { return m_rows; }
    /// Appends a row whose every field is NULL and returns its index.
    std::size_t appendRow();
    void reserve(std::size_t rows);
    /// Empties the rows and keeps the columns.
    void clear();

private:
    QString m_name;
    std::vector<std::unique_ptr<ReportColumn>> m_columns;
    std::size_t m_rows = 0;
};

/// What a report computation produces: its output datasets, the main one first.
class ReportResult
{
public:
    ReportDataSet& add(const QString& name);
    int count() const { return static_cast<int>(m_sets.size()); }
    ReportDataSet& main() { return *m_sets.front(); }
    const ReportDataSet& main() const { return *m_sets.front(); }
    const ReportDataSet* find(QStringView name) const;
    ReportDataSet* find(QStringView name);
    const ReportDataSet& at(int index) const { return *m_sets[static_cast<std::size_t>(index)]; }

private:
    std::vector<std::unique_ptr<ReportDataSet>> m_sets;
};

} // namespace olv::reporting
