/*
 * Stores report output column by column and holds the datasets a computation returns. appendRow
 * and addColumn give every column a NULL entry per row, so all columns keep the dataset's row
 * count; the setters then overwrite those placeholders and clear the null bit. NULL flags sit in
 * 64-bit words, numbers in one int64 or double vector by type, and texts are indexes into a pool
 * of distinct strings that stays unused while every row holds the same text.
 */
#include "ReportDataSet.h"

namespace olv::reporting {

namespace {
// DateTime values are stored as the Julian day times this, plus the seconds of the day. Day 10 at
// 01:00 is 10 * 86400 + 3600 = 867600, and dateTime divides that back into day 10 and 3600
// seconds.
constexpr std::int64_t secondsPerDay = 24 * 3600;
} // namespace

const char* fieldTypeName(FieldType type)
{
    switch (type) {
    case FieldType::Integer:
        return "integer";
    case FieldType::Currency:
        return "currency";
    case FieldType::Double:
        return "double";
    case FieldType::String:
        return "string";
    case FieldType::DateTime:
        return "datetime";
    case FieldType::Boolean:
        return "boolean";
    }
    return "";
}

ReportColumn::ReportColumn(QString name, FieldType type) : m_name(std::move(name)), m_type(type) {}

void ReportColumn::expect(FieldType type) const
{
    if (m_type != type) {
        throw ReportDataError("field " + m_name.toStdString() + " is " + fieldTypeName(m_type) + ", not " +
                              fieldTypeName(type));
    }
}

void ReportColumn::appendNull()
{
    // A constant column keeps no null bits and no per-row values, so a new row only raises the
    // count and reads as the constant text.
    if (m_constant) {
        ++m_size;
        return;
    }
    // A new word is added when the row index is a multiple of 64: rows 0, 64 and 128 each start a
    // word, and row 70 sets bit 6 of the second word.
    if ((m_size & 63) == 0) {
        m_nullBits.push_back(0);
    }
    m_nullBits.back() |= std::uint64_t(1) << (m_size & 63);
    // The placeholder keeps the value vector's index aligned with the row. Currency, Integer,
    // Boolean and DateTime share the int64 vector, and a uniform String column stores nothing.
    switch (m_type) {
    case FieldType::Double:
        m_f64.push_back(0);
        break;
    case FieldType::String:
        if (!m_uniform) {
            m_indices.push_back(0);
        }
        break;
    default:
        m_i64.push_back(0);
        break;
    }
    ++m_size;
}

void ReportColumn::reserve(std::size_t rows)
{
    m_nullBits.reserve((rows + 63) / 64);
    if (m_type == FieldType::Double) {
        m_f64.reserve(rows);
    } else if (m_type != FieldType::String) {
        m_i64.reserve(rows);
    }
}

void ReportColumn::clear()
{
    m_size = 0;
    m_nullBits.clear();
    m_i64.clear();
    m_f64.clear();
    m_texts.clear();
    m_textIndex.clear();
    m_indices.clear();
    m_uniform = true;
    m_constant = false;
    m_lastText.clear();
    m_lastIndex = 0;
}

const QString& ReportColumn::text(std::size_t row) const
{
    static const QString empty;
    // A String column that was never given a text, or a NULL row, reads as one shared empty
    // string, so the returned reference stays valid.
    if (m_texts.empty() || isNull(row)) {
        return empty;
    }
    return m_texts[textIndex(row)];
}

data::TradeDateTime ReportColumn::dateTime(std::size_t row) const
{
    const std::int64_t value = m_i64[row];
    return {QDate::fromJulianDay(value / secondsPerDay), static_cast<int>(value % secondsPerDay)};
}

double ReportColumn::numeric(std::size_t row) const
{
    if (isNull(row)) {
        return 0;
    }
    switch (m_type) {
    case FieldType::Integer:
    case FieldType::Boolean:
        return static_cast<double>(m_i64[row]);
    case FieldType::Currency:
        return currency(row).toDouble();
    case FieldType::Double:
        return m_f64[row];
    default:
        return 0;
    }
}

void ReportColumn::setInteger(std::size_t row, std::int64_t value)
{
    // The type check runs before the write, so a wrong-kind call throws ReportDataError and leaves
    // the row as it was, NULL included.
    expect(FieldType::Integer);
    m_i64[row] = value;
    markPresent(row);
}

void ReportColumn::setCurrency(std::size_t row, Currency value)
{
    expect(FieldType::Currency);
    m_i64[row] = value.units();
    markPresent(row);
}

void ReportColumn::setReal(std::size_t row, double value)
{
    expect(FieldType::Double);
    m_f64[row] = value;
    markPresent(row);
}

void ReportColumn::setBoolean(std::size_t row, bool value)
{
    expect(FieldType::Boolean);
    m_i64[row] = value ? 1 : 0;
    markPresent(row);
}

void ReportColumn::setDateTime(std::size_t row, const data::TradeDateTime& value)
{
    expect(FieldType::DateTime);
    m_i64[row] = value.date.toJulianDay() * secondsPerDay + value.secondsOfDay;
    markPresent(row);
}

void ReportColumn::setConstantText(const QString& value)
{
    expect(FieldType::String);
    // Replaces the pooled texts and indexes and drops the null bits. Rows already present now read
    // as the value too, since isNull returns false while m_constant is set.
    m_texts.assign(1, value);
    m_textIndex.clear();
    m_textIndex.insert(value, 0);
    m_indices.clear();
    m_nullBits.clear();
    m_uniform = true;
    m_constant = true;
    m_lastText = value;
    m_lastIndex = 0;
}

void ReportColumn::endConstant()
{
    if (!m_constant) {
        return;
    }
    m_constant = false;
    // Every row so far becomes present and holds texts[0]. m_uniform stays true, so textIndex
    // keeps returning 0 until a second text is set.
    m_nullBits.assign((m_size + 63) / 64, 0);
}

void ReportColumn::setText(std::size_t row, const QString& value)
{
    expect(FieldType::String);
    if (m_constant) {
        // Setting the same shared string again keeps the column constant. Any other text, even one
        // equal in content, ends it and takes the normal path, where an equal text is found at
        // index 0.
        if (value.constData() == m_lastText.constData() && value.size() == m_lastText.size()) {
            return;
        }
        endConstant();
    }
    // Rows are mostly written from the same few strings (criteria, the day's group
    // text, pooled symbols): the same shared data as last time is the same text.
    if (!m_texts.empty() && value.constData() == m_lastText.constData() &&
        value.size() == m_lastText.size()) {
        if (!m_uniform) {
            m_indices[row] = m_lastIndex;
        }
        markPresent(row);
        return;
    }
    std::uint32_t index = 0;
    if (m_texts.empty()) {
        m_texts.push_back(value);
        m_textIndex.insert(value, 0);
    } else if (m_texts.front() != value || !m_uniform) {
        const auto found = m_textIndex.constFind(value);
        if (found != m_textIndex.cend()) {
            index = *found;
        } else {
            index = static_cast<std::uint32_t>(m_texts.size());
            m_texts.push_back(value);
            m_textIndex.insert(value, index);
        }
        // The first row whose text differs from texts[0] makes the column non-uniform. Every
        // earlier row held texts[0] or was NULL, so each gets index 0 before this row's index is
        // written.
        if (m_uniform && index != 0) {
            m_indices.assign(m_size, 0);
            m_uniform = false;
        }
    }
    if (!m_uniform) {
        m_indices[row] = index;
    }
    m_lastText = value;
    m_lastIndex = index;
    markPresent(row);
}

void ReportColumn::setNull(std::size_t row)
{
    // Ending a constant column first makes sure the null-bit word for this row exists.
    endConstant();
    m_nullBits[row >> 6] |= std::uint64_t(1) << (row & 63);
}

ReportColumn& ReportDataSet::addColumn(const QString& name, FieldType type)
{
    if (find(name)) {
        throw ReportDataError("field " + name.toStdString() + " is defined twice");
    }
    m_columns.push_back(std::make_unique<ReportColumn>(name, type));
    ReportColumn& column = *m_columns.back();
    // A column added after rows exist gets a NULL for each of them, so every column's size stays
    // equal to the row count.
    for (std::size_t i = 0; i < m_rows; ++i) {
        column.appendNull();
    }
    return column;
}

const ReportColumn* ReportDataSet::find(QStringView name) const
{
    for (const auto& column : m_columns) {
        if (column->name() == name) {
            return column.get();
        }
    }
    return nullptr;
}

ReportColumn* ReportDataSet::find(QStringView name)
{
    return const_cast<ReportColumn*>(std::as_const(*this).find(name));
}

const ReportColumn& ReportDataSet::at(QStringView name) const
{
    if (const ReportColumn* column = find(name)) {
        return *column;
    }
    throw ReportDataError("no field " + name.toString().toStdString() + " in " + m_name.toStdString());
}

ReportColumn& ReportDataSet::at(QStringView name)
{
    return const_cast<ReportColumn&>(std::as_const(*this).at(name));
}

std::size_t ReportDataSet::appendRow()
{
    for (auto& column : m_columns) {
        column->appendNull();
    }
    return m_rows++;
}

void ReportDataSet::reserve(std::size_t rows)
{
    for (auto& column : m_columns) {
        column->reserve(rows);
    }
}

void ReportDataSet::clear()
{
    for (auto& column : m_columns) {
        column->clear();
    }
    m_rows = 0;
}

ReportDataSet& ReportResult::add(const QString& name)
{
    // Names are not checked here: find returns the first dataset with a name, and main() is
    // whichever dataset was added first.
    m_sets.push_back(std::make_unique<ReportDataSet>(name));
    return *m_sets.back();
}

const ReportDataSet* ReportResult::find(QStringView name) const
{
    for (const auto& set : m_sets) {
        if (set->name() == name) {
            return set.get();
        }
    }
    return nullptr;
}

ReportDataSet* ReportResult::find(QStringView name)
{
    return const_cast<ReportDataSet*>(std::as_const(*this).find(name));
}

} // namespace olv::reporting
