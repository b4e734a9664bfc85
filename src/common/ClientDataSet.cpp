/*
 * Keeps an in-memory table of typed fields and rows, with a cursor, an edit and insert state
 * machine, and a change log. Field objects belong to the ClientDataSet and reach the current row
 * only through currentValue and storeValue. Text enters through parsed and leaves through
 * plainText or TextOf, and typed values pass converted before they are stored. m_rows owns the
 * rows in storage order, m_visible points at those that pass passes(), and m_current indexes
 * m_visible. Navigation first calls CheckBrowseMode, so moving settles any open edit, and every
 * signal goes through emit helpers that stay quiet while controls are disabled.
 */
#include "ClientDataSet.h"

#include "common/DisplayFormat.h"

#include <QLocale>

#include <algorithm>
#include <limits>

namespace olv {

// A stored record, owned through unique_ptr in m_rows; m_visible and the cursor refer to it by
// pointer, so a Row keeps its address for as long as it stays stored.
struct ClientDataSet::Row
{
    // One value per field, indexed by Field::Index(); AddField and RemoveField keep the size equal
    // to the field count.
    std::vector<FieldValue> values;
    // Inserted, Modified and Deleted all count as changes; a Deleted row stays stored, but
    // passes() keeps it out of m_visible.
    RowStatus status = RowStatus::Unchanged;
    // The values of the last merged state; kept from the first change of a merged row
    // until the next merge, so that CancelUpdates can go back to them.
    std::vector<FieldValue> original;
    // While false, original may be empty, and AddField and RemoveField leave it untouched.
    bool hasOriginal = false;
};

namespace {

// Appended to the accepted-character sets of the numeric field types.
const QLatin1String digits("0123456789");

// Text types keep text as typed; SetString and parsed handle them apart from the typed fields.
bool isStringType(FieldType type)
{
    return type == FieldType::String || type == FieldType::Memo;
}

// Post uses this on required fields: null and an empty string both count as missing.
bool isEmptyValue(const FieldValue& value)
{
    if (std::holds_alternative<std::monostate>(value)) {
        return true;
    }
    const QString* text = std::get_if<QString>(&value);
    return text != nullptr && text->isEmpty();
}

// Text typed in the user's or the C notation, with the frills a display picture may
// have added: grouping, a currency sign, parentheses for negatives.
QString plainNumberText(QString text)
{
    const QLocale locale;
    text = text.trimmed();
    bool negative = false;
    // Parentheses mark a negative amount: "(1,234.50)" becomes "1,234.50" with negative set.
    if (text.startsWith(QLatin1Char('(')) && text.endsWith(QLatin1Char(')'))) {
        negative = true;
        text = text.mid(1, text.size() - 2).trimmed();
    }
    text.remove(QLatin1Char('$'));
    text.remove(locale.currencySymbol());
    // With a comma decimal point the group separator is left in place, so a point typed in C
    // notation is not stripped.
    if (locale.decimalPoint() != QLatin1String(",")) {
        text.remove(locale.groupSeparator());
    }
    if (locale.decimalPoint() != QLatin1String(".")) {
        text.replace(locale.decimalPoint(), QStringLiteral("."));
    }
    text = text.trimmed();
    // The sign comes back after the frills are gone: "(12)" gives "-12".
    return negative ? QLatin1Char('-') + text : text;
}

// Plain display of a C-notation number in the user's notation, e.g. "1.5" shows as "1,5" where the
// decimal point is a comma.
QString withLocalePoint(QString text)
{
    const QString point = QLocale().decimalPoint();
    if (point != QLatin1String(".")) {
        text.replace(QLatin1Char('.'), point);
    }
    return text;
}

} // namespace

RequiredFieldError::RequiredFieldError(const QString& fieldName)
    : ValidationError(QStringLiteral("Field '%1' must have a value").arg(fieldName)), m_fieldName(fieldName)
{
}

// ---------------------------------------------------------------------------- RowView

const FieldValue& RowView::value(const Field& field) const
{
    // at() throws std::out_of_range when the field's index is beyond this row's values.
    return m_values->at(static_cast<std::size_t>(field.Index()));
}

const FieldValue& RowView::value(const QString& fieldName) const
{
    // An unknown name throws DataSetError from FieldByName.
    return value(m_dataSet->FieldByName(fieldName));
}

// ------------------------------------------------------------------------------ Field

Field::Field(ClientDataSet& dataSet, QString name, FieldType type, int index)
    : m_dataSet(&dataSet), m_name(std::move(name)), m_type(type), m_index(index)
{
    // Fixes the characters an editor may type for each type; every type not listed here accepts
    // any character.
    switch (type) {
    case FieldType::Integer:
    case FieldType::Int64:
        m_acceptedChars = QStringLiteral("+-") + digits;
        break;
    case FieldType::Currency:
        // Currency texts are parsed digit by digit and take no exponent.
        m_acceptedChars = QStringLiteral("+-.") + digits + QLocale().decimalPoint();
        break;
    case FieldType::Double:
        // Both '.' and the locale point are allowed, so either notation can be typed; the exponent
        // letters come in both cases.
        m_acceptedChars = QStringLiteral("+-.Ee") + digits + QLocale().decimalPoint();
        break;
    default:
        m_acceptsAll = true;
        break;
    }
}

bool Field::AcceptsChar(QChar c) const
{
    // A refusal wins over both the accepted list and m_acceptsAll: after RefuseChars("-") an
    // Integer field no longer takes '-'.
    return !m_refusedChars.contains(c) && (m_acceptsAll || m_acceptedChars.contains(c));
}

bool Field::AcceptsText(const QString& text) const
{
    // An empty text is accepted.
    return std::all_of(text.begin(), text.end(), [this](QChar c) { return AcceptsChar(c); });
}

// Lifts any refusal and adds each character once; on an accept-all field only the lifted refusal
// matters.
void Field::AcceptChars(const QString& chars)
{
    for (QChar c : chars) {
        m_refusedChars.remove(c);
        if (!m_acceptedChars.contains(c)) {
            m_acceptedChars += c;
        }
    }
}

// The mirror of AcceptChars: each character leaves the accepted list and joins the refused one
// once.
void Field::RefuseChars(const QString& chars)
{
    for (QChar c : chars) {
        m_acceptedChars.remove(c);
        if (!m_refusedChars.contains(c)) {
            m_refusedChars += c;
        }
    }
}

bool Field::IsNull() const
{
    // With no current row, currentValue yields the shared null, so this is true.
    return std::holds_alternative<std::monostate>(Value());
}

const FieldValue& Field::Value() const
{
    // A Field holds no value of its own; it reads whatever row the dataset's cursor is on.
    return m_dataSet->currentValue(*this);
}

// A Boolean reads as 1 or 0, an amount is cut toward zero (2.75 gives 2, -2.75 gives -2), and null
// reads as 0; a double, text or date throws.
std::int64_t Field::AsInteger() const
{
    const FieldValue& value = Value();
    if (const auto* i = std::get_if<std::int64_t>(&value)) {
        return *i;
    }
    if (const auto* b = std::get_if<bool>(&value)) {
        return *b ? 1 : 0;
    }
    if (const auto* c = std::get_if<Currency>(&value)) {
        return c->wholeUnits(Rounding::TowardZero);
    }
    if (std::holds_alternative<std::monostate>(value)) {
        return 0;
    }
    throw DataSetError(QStringLiteral("Field '%1' does not hold an integer").arg(m_name));
}

// Integers become whole amounts and null the default Currency; a double or anything else throws.
Currency Field::AsCurrency() const
{
    const FieldValue& value = Value();
    if (const auto* c = std::get_if<Currency>(&value)) {
        return *c;
    }
    if (const auto* i = std::get_if<std::int64_t>(&value)) {
        return Currency::fromWhole(*i);
    }
    if (std::holds_alternative<std::monostate>(value)) {
        return {};
    }
    throw DataSetError(QStringLiteral("Field '%1' does not hold an amount").arg(m_name));
}

// Integers and amounts widen to double, null reads as 0.0; other types throw.
double Field::AsDouble() const
{
    const FieldValue& value = Value();
    if (const auto* d = std::get_if<double>(&value)) {
        return *d;
    }
    if (const auto* c = std::get_if<Currency>(&value)) {
        return c->toDouble();
    }
    if (const auto* i = std::get_if<std::int64_t>(&value)) {
        return static_cast<double>(*i);
    }
    if (std::holds_alternative<std::monostate>(value)) {
        return 0.0;
    }
    throw DataSetError(QStringLiteral("Field '%1' does not hold a number").arg(m_name));
}

// Only a stored bool or null is read; no other type is turned into a truth value.
bool Field::AsBoolean() const
{
    const FieldValue& value = Value();
    if (const auto* b = std::get_if<bool>(&value)) {
        return *b;
    }
    if (std::holds_alternative<std::monostate>(value)) {
        return false;
    }
    throw DataSetError(QStringLiteral("Field '%1' does not hold a Boolean").arg(m_name));
}

// Null reads as an invalid QDateTime.
QDateTime Field::AsDateTime() const
{
    const FieldValue& value = Value();
    if (const auto* d = std::get_if<QDateTime>(&value)) {
        return *d;
    }
    if (std::holds_alternative<std::monostate>(value)) {
        return {};
    }
    throw DataSetError(QStringLiteral("Field '%1' does not hold a date").arg(m_name));
}

// Checks a typed value against the field type before it is stored, and widens where no value is
// lost by the check: integer to amount, integer or amount to double.
FieldValue Field::converted(const FieldValue& value) const
{
    // Null passes for every type; Post alone enforces required fields.
    if (std::holds_alternative<std::monostate>(value)) {
        return value;
    }
    const auto wrongType = [this]() {
        return DataSetError(QStringLiteral("Wrong type of value for field '%1'").arg(m_name));
    };
    switch (m_type) {
    case FieldType::Integer:
    case FieldType::Int64:
        if (const auto* i = std::get_if<std::int64_t>(&value)) {
            // Integer fields are 32-bit: 3000000000 raises ValidationError, while an Int64 field
            // takes it.
            if (m_type == FieldType::Integer && (*i < std::numeric_limits<std::int32_t>::min() ||
                                                 *i > std::numeric_limits<std::int32_t>::max())) {
                throw ValidationError(
                    QStringLiteral("%1 is not a valid value for field '%2'. The allowed range is "
                                   "-2147483648 to 2147483647")
                        .arg(*i)
                        .arg(DisplayName()));
            }
            return value;
        }
        throw wrongType();
    case FieldType::Currency:
        if (std::holds_alternative<Currency>(value)) {
            return value;
        }
        if (const auto* i = std::get_if<std::int64_t>(&value)) {
            return Currency::fromWhole(*i);
        }
        throw wrongType();
    case FieldType::Double:
        if (std::holds_alternative<double>(value)) {
            return value;
        }
        if (const auto* i = std::get_if<std::int64_t>(&value)) {
            return static_cast<double>(*i);
        }
        if (const auto* c = std::get_if<Currency>(&value)) {
            return c->toDouble();
        }
        throw wrongType();
    case FieldType::String:
    case FieldType::Memo:
        if (const auto* s = std::get_if<QString>(&value)) {
            // An empty text is no value: a required text field left blank is refused.
            return s->isEmpty() ? FieldValue{} : value;
        }
        throw wrongType();
    case FieldType::Boolean:
        if (std::holds_alternative<bool>(value)) {
            return value;
        }
        throw wrongType();
    case FieldType::DateTime:
        if (const auto* d = std::get_if<QDateTime>(&value)) {
            // An invalid date is stored as null.
            return d->isValid() ? value : FieldValue{};
        }
        throw wrongType();
    }
    // Reached only for a type value outside the listed cases.
    throw wrongType();
}

void Field::SetValue(const FieldValue& value)
{
    // Every setter meets here: a wrong type throws before storeValue, which in turn refuses when
    // no row is being edited or inserted.
    m_dataSet->storeValue(*this, converted(value));
}
void Field::SetInteger(std::int64_t value)
{
    SetValue(value);
}
void Field::SetCurrency(Currency value)
{
    SetValue(value);
}
void Field::SetDouble(double value)
{
    SetValue(value);
}
void Field::SetBoolean(bool value)
{
    SetValue(value);
}
void Field::SetDateTime(const QDateTime& value)
{
    SetValue(value);
}

void Field::SetString(const QString& value)
{
    // A non-text field takes a string as typed text, so SetString("12") on an Integer field goes
    // through SetText and any OnSetText handler.
    if (isStringType(m_type)) {
        SetValue(value);
    } else {
        SetText(value);
    }
}

// An OnGetText handler takes over all formatting; otherwise the display or edit picture applies,
// and without one the value prints plain.
QString Field::TextOf(const FieldValue& value, bool display) const
{
    if (OnGetText) {
        return OnGetText(*this, value, display);
    }
    const std::optional<DisplayPicture>& picture = display ? m_displayPicture : m_editPicture;
    return plainText(value, picture ? &*picture : nullptr);
}

QString Field::AsString() const
{
    // Ignores pictures and OnGetText, so the result is the same whatever formats are set.
    return plainText(Value(), nullptr);
}

QString Field::plainText(const FieldValue& value, const DisplayPicture* picture) const
{
    return std::visit(
        [&](const auto& v) -> QString {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return {};
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                // Pictures format amounts; an integer too large for one prints plain.
                if (picture && v > -900000000000000 && v < 900000000000000) {
                    // The integer goes to the picture as a whole amount.
                    return picture->format(Currency::fromWhole(v));
                }
                return QString::number(v);
            } else if constexpr (std::is_same_v<T, Currency>) {
                return picture ? picture->format(v) : withLocalePoint(v.toString());
            } else if constexpr (std::is_same_v<T, double>) {
                // Fifteen significant digits: 0.1 prints as "0.1" rather than its binary
                // expansion.
                return picture ? picture->format(v) : withLocalePoint(QString::number(v, 'g', 15));
            } else if constexpr (std::is_same_v<T, QString>) {
                return v;
            } else if constexpr (std::is_same_v<T, bool>) {
                // Boolean text is not translated and matches the "true" token that parsed accepts.
                return v ? QStringLiteral("True") : QStringLiteral("False");
            } else {
                return QLocale().toString(v, QLocale::ShortFormat);
            }
        },
        value);
}

// String types keep the untrimmed text; other types trim it, read blank as null, and throw
// ConversionError quoting the text as given.
FieldValue Field::parsed(const QString& text) const
{
    const QString trimmed = text.trimmed();
    if (isStringType(m_type)) {
        return text;
    }
    if (trimmed.isEmpty()) {
        return {};
    }
    switch (m_type) {
    case FieldType::Integer:
    case FieldType::Int64: {
        bool ok = false;
        // In an English locale "(1,200)" becomes "-1200" and so -1200.
        const qlonglong number = plainNumberText(trimmed).toLongLong(&ok);
        if (!ok) {
            throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(text));
        }
        return static_cast<std::int64_t>(number);
    }
    case FieldType::Currency:
        // An empty result from Currency::parse means the text was refused.
        if (auto amount = Currency::parse(plainNumberText(trimmed))) {
            return *amount;
        }
        throw ConversionError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    case FieldType::Double: {
        bool ok = false;
        const double number = plainNumberText(trimmed).toDouble(&ok);
        if (!ok) {
            throw ConversionError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
        }
        return number;
    }
    case FieldType::Boolean: {
        // Tokens match without regard to case: "Yes" and "N" are read.
        const QString lower = trimmed.toLower();
        for (const char* yes : {"true", "t", "yes", "y", "1"}) {
            if (lower == QLatin1String(yes)) {
                return true;
            }
        }
        for (const char* no : {"false", "f", "no", "n", "0"}) {
            if (lower == QLatin1String(no)) {
                return false;
            }
        }
        throw ConversionError(QStringLiteral("'%1' is not a valid boolean value").arg(text));
    }
    case FieldType::DateTime: {
        const QLocale locale;
        // Each locale format is tried first as a date and time, then as a bare date taken at the
        // start of that day; ISO 8601 text is the last resort.
        for (QLocale::FormatType format : {QLocale::ShortFormat, QLocale::LongFormat}) {
            const QDateTime dateTime = locale.toDateTime(trimmed, format);
            if (dateTime.isValid()) {
                return dateTime;
            }
            const QDate date = locale.toDate(trimmed, format);
            if (date.isValid()) {
                return date.startOfDay();
            }
        }
        const QDateTime iso = QDateTime::fromString(trimmed, Qt::ISODate);
        if (iso.isValid()) {
            return iso;
        }
        throw ConversionError(QStringLiteral("'%1' is not a valid date and time").arg(text));
    }
    default:
        break;
    }
    // Reached only for types the switch does not handle.
    return {};
}

void Field::SetText(const QString& text)
{
    // The handler takes over completely: nothing is stored unless it sets a value itself.
    if (OnSetText) {
        OnSetText(*this, text);
        return;
    }
    SetValue(parsed(text));
}

void Field::SetDisplayFormat(const QString& picture)
{
    // The text is kept so CopyFrom can rebuild the picture; an empty picture means none.
    m_displayFormat = picture;
    m_displayPicture.reset();
    if (!picture.isEmpty()) {
        // The picture is built with the locale in force now; a later locale change does not reach
        // it.
        m_displayPicture.emplace(picture, QLocale());
    }
}

void Field::SetEditFormat(const QString& picture)
{
    // Same handling as the display picture, for the picture used while editing.
    m_editFormat = picture;
    m_editPicture.reset();
    if (!picture.isEmpty()) {
        m_editPicture.emplace(picture, QLocale());
    }
}

// ---------------------------------------------------------------------- ClientDataSet

ClientDataSet::ClientDataSet(QObject* parent) : QObject(parent) {}

// Fields and rows are owned through unique_ptr, so the default destructor frees them.
ClientDataSet::~ClientDataSet() = default;

Field& ClientDataSet::AddField(const QString& name, FieldType type)
{
    // Fields can change only in browse state.
    if (IsEditing()) {
        throw DataSetError(QStringLiteral("Cannot add field '%1' while a row is edited").arg(name));
    }
    if (FindField(name) != nullptr) {
        throw DataSetError(QStringLiteral("Duplicate field name '%1'").arg(name));
    }
    // The new field goes last, so its index is the old field count.
    const int index = FieldCount();
    m_fields.push_back(std::unique_ptr<Field>(new Field(*this, name, type, index)));
    for (auto& row : m_rows) {
        // Every stored row, and its kept original, gets a null for the new field, so values stay
        // indexed by Field::Index().
        row->values.emplace_back();
        if (row->hasOriginal) {
            row->original.emplace_back();
        }
    }
    emitRowsChanged();
    return *m_fields.back();
}

void ClientDataSet::RemoveField(const QString& name)
{
    if (IsEditing()) {
        throw DataSetError(QStringLiteral("Cannot remove field '%1' while a row is edited").arg(name));
    }
    // An unknown name throws from FieldByName before anything is removed.
    const std::size_t index = static_cast<std::size_t>(FieldByName(name).Index());
    m_fields.erase(m_fields.begin() + static_cast<std::ptrdiff_t>(index));
    // Later fields move down one place, so each index still equals the field's position.
    for (std::size_t i = index; i < m_fields.size(); ++i) {
        m_fields[i]->m_index = static_cast<int>(i);
    }
    for (auto& row : m_rows) {
        row->values.erase(row->values.begin() + static_cast<std::ptrdiff_t>(index));
        if (row->hasOriginal) {
            row->original.erase(row->original.begin() + static_cast<std::ptrdiff_t>(index));
        }
    }
    emitRowsChanged();
}

Field* ClientDataSet::FindField(const QString& name) const
{
    for (const auto& field : m_fields) {
        if (field->m_name == name) {
            return field.get();
        }
    }
    return nullptr;
}

Field& ClientDataSet::FieldByName(const QString& name) const
{
    if (Field* field = FindField(name)) {
        return *field;
    }
    throw DataSetError(QStringLiteral("Field '%1' not found").arg(name));
}

ClientDataSet::Row* ClientDataSet::currentRow() const
{
    // Null when m_current is -1 or beyond the visible rows.
    return m_current >= 0 && m_current < RecordCount() ? m_visible[static_cast<std::size_t>(m_current)]
                                                       : nullptr;
}

const FieldValue& ClientDataSet::currentValue(const Field& field) const
{
    // A shared null lets callers hold a reference even when there is no current row.
    static const FieldValue null;
    const Row* row = currentRow();
    return row ? row->values.at(static_cast<std::size_t>(field.Index())) : null;
}

int ClientDataSet::RecNo() const
{
    // One-based; 0 means there is no current row.
    return currentRow() ? m_current + 1 : 0;
}

RowView ClientDataSet::RowAt(int index) const
{
    // The index counts visible rows only; at() throws when it is out of range.
    const Row& row = *m_visible.at(static_cast<std::size_t>(index));
    return RowView(*this, row.values, row.status);
}

RowStatus ClientDataSet::UpdateStatus() const
{
    const Row* row = currentRow();
    return row ? row->status : RowStatus::Unchanged;
}

bool ClientDataSet::passes(const Row& row) const
{
    // Deleted rows never pass, whatever the filter; the filter sees each row through a RowView.
    return row.status != RowStatus::Deleted &&
           (!m_filter || m_filter(RowView(*this, row.values, row.status)));
}

// Recomputes the visible rows and keeps `keep` current when it is still visible;
// otherwise the nearest following visible row (or the last) becomes current; with no
// row to keep, the first or (lastWhenNone) the last becomes current. The row
// being edited always stays visible: the filter judges it when it is posted.
void ClientDataSet::rebuildVisible(Row* keep, bool lastWhenNone)
{
    Row* const before = currentRow();
    const std::vector<Row*> old = m_visible;
    m_visible.clear();
    int current = -1;
    // True from the start means the first visible row becomes current. Example: rows A, B, C with
    // B to keep but now filtered out: passedKeep turns true at B, so C becomes current.
    bool passedKeep = keep == nullptr && !lastWhenNone;
    for (const auto& row : m_rows) {
        const bool isKeep = row.get() == keep;
        if (passes(*row) || (isKeep && IsEditing())) {
            if (current < 0 && (isKeep || passedKeep)) {
                current = RecordCount();
            }
            m_visible.push_back(row.get());
        }
        passedKeep = passedKeep || isKeep;
    }
    // No visible row at or after keep: the last visible row is taken.
    if (current < 0 && !m_visible.empty()) {
        current = RecordCount() - 1;
    }
    m_current = current;
    if (m_visible.empty()) {
        // With nothing visible, m_current is -1 and both ends are reported.
        m_bof = m_eof = true;
    }
    if (m_visible != old) {
        emitRowsChanged();
    }
    if (currentRow() != before) {
        emitScrolled();
    }
}

void ClientDataSet::moveTo(int index)
{
    Row* const before = currentRow();
    // No bounds check here; each caller clamps or checks the index first.
    m_current = index;
    if (currentRow() != before) {
        emitScrolled();
    }
}

void ClientDataSet::SetRecNo(int recNo)
{
    CheckBrowseMode();
    if (IsEmpty()) {
        return;
    }
    // Out-of-range numbers clamp: SetRecNo(0) goes to the first row, SetRecNo(99) on 5 rows to the
    // last.
    moveTo(std::clamp(recNo, 1, RecordCount()) - 1);
    m_bof = m_eof = false;
}

void ClientDataSet::First()
{
    CheckBrowseMode();
    if (!IsEmpty()) {
        moveTo(0);
    }
    m_bof = true;
    m_eof = IsEmpty();
}

void ClientDataSet::Last()
{
    CheckBrowseMode();
    if (!IsEmpty()) {
        moveTo(RecordCount() - 1);
    }
    m_eof = true;
    m_bof = IsEmpty();
}

void ClientDataSet::Next()
{
    MoveBy(1);
}

void ClientDataSet::Prior()
{
    MoveBy(-1);
}

int ClientDataSet::MoveBy(int distance)
{
    CheckBrowseMode();
    if (IsEmpty()) {
        m_bof = m_eof = true;
        return 0;
    }
    // Example: 5 rows, current index 3, MoveBy(4) clamps to 4, returns 1, and sets m_eof because
    // the move fell short; a full move or a zero distance clears both flags.
    const int target = std::clamp(m_current + distance, 0, RecordCount() - 1);
    const int moved = target - m_current;
    m_bof = distance < 0 && moved != distance;
    m_eof = distance > 0 && moved != distance;
    if (moved != 0) {
        moveTo(target);
    }
    return moved;
}

// Returns false without moving when no visible row matches; a value of the wrong type throws from
// converted.
bool ClientDataSet::Locate(const QString& fieldName, const FieldValue& value)
{
    const Field& field = FieldByName(fieldName);
    // The value is converted as it would be stored, so an integer finds an equal amount in a
    // Currency field.
    const FieldValue wanted = field.converted(value);
    for (int i = 0; i < RecordCount(); ++i) {
        if (RowAt(i).value(field) == wanted) {
            // An open edit is settled only once a match is known.
            CheckBrowseMode();
            // Posting may have hidden or moved rows; look again on the final rows.
            for (int j = 0; j < RecordCount(); ++j) {
                if (RowAt(j).value(field) == wanted) {
                    moveTo(j);
                    m_bof = m_eof = false;
                    return true;
                }
            }
            return false;
        }
    }
    return false;
}

void ClientDataSet::setState(State state)
{
    // stateChanged fires only on a real change.
    if (m_state != state) {
        m_state = state;
        emitStateChanged();
    }
}

void ClientDataSet::Edit()
{
    if (IsEditing()) {
        return; // an inserted row is already being edited
    }
    CheckBrowseMode();
    Row* row = currentRow();
    if (row == nullptr) {
        throw DataSetError(QStringLiteral("Cannot edit: there is no current row"));
    }
    // A full copy of the row, status and original included, for Cancel to restore.
    m_beforeEdit = std::make_unique<Row>(*row);
    m_modified = false;
    setState(State::Edit);
}

void ClientDataSet::startNewRow(std::size_t storeIndex, int visibleIndex)
{
    // The new null row goes straight into both lists without rebuildVisible, so the filter cannot
    // hide it before it is posted.
    Row* const before = currentRow();
    auto row = std::make_unique<Row>();
    row->values.resize(m_fields.size());
    row->status = RowStatus::Inserted;
    Row* const added = row.get();
    m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(storeIndex), std::move(row));
    m_visible.insert(m_visible.begin() + visibleIndex, added);
    m_current = visibleIndex;
    m_bof = m_eof = false;
    m_beforeEdit.reset();
    m_state = State::Insert; // the new row exists before anyone hears of the state
    emitStateChanged();
    emitRowsChanged();
    if (currentRow() != before) {
        emitScrolled();
    }
    if (OnNewRecord) {
        OnNewRecord(*this);
    }
    // Reset after OnNewRecord, so defaults set there alone do not count as a change, and
    // CheckBrowseMode then cancels the row instead of posting it.
    m_modified = false;
}

void ClientDataSet::Insert()
{
    CheckBrowseMode();
    Row* const here = currentRow();
    std::size_t storeIndex = m_rows.size();
    // The current row's storage place, so the new row lands before it in both storage and visible
    // order.
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].get() == here) {
            storeIndex = i;
        }
    }
    // Without a current row the new row goes last.
    startNewRow(here ? storeIndex : m_rows.size(), here ? m_current : RecordCount());
}

void ClientDataSet::Append()
{
    CheckBrowseMode();
    startNewRow(m_rows.size(), RecordCount());
}

void ClientDataSet::UpdateRecord()
{
    // Updaters push editor contents into fields; they run in registration order, over a copy.
    const auto updaters = m_updaters; // an updater may unregister itself
    for (const auto& entry : updaters) {
        entry.second();
    }
}

// Order: editors write back, BeforePost may throw to stop the post, then a missing required value
// throws with the edit still open.
void ClientDataSet::Post()
{
    if (!IsEditing()) {
        return;
    }
    UpdateRecord();
    if (BeforePost) {
        BeforePost(*this);
    }
    Row* row = currentRow();
    for (const auto& field : m_fields) {
        if (field->m_required && isEmptyValue(row->values[static_cast<std::size_t>(field->Index())])) {
            throw RequiredFieldError(field->DisplayName());
        }
    }
    // Only an Unchanged row becomes Modified; an Inserted row stays Inserted, and an edit that
    // changed nothing leaves the status alone.
    if (m_state == State::Edit && m_modified && row->status == RowStatus::Unchanged) {
        row->status = RowStatus::Modified;
        // The original is taken only on the first change, so it keeps the merged state over
        // several edits.
        if (!row->hasOriginal) {
            row->original = m_beforeEdit->values;
            row->hasOriginal = true;
        }
    }
    m_beforeEdit.reset();
    m_modified = false;
    setState(State::Browse);
    // The filter judges the posted row now; when it fails, the nearest following visible row
    // becomes current.
    rebuildVisible(row);
    emitDataChanged(nullptr);
    if (AfterPost) {
        AfterPost(*this);
    }
}

void ClientDataSet::Cancel()
{
    if (!IsEditing()) {
        return;
    }
    Row* row = currentRow();
    if (m_state == State::Insert) {
        std::size_t storeIndex = 0;
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            if (m_rows[i].get() == row) {
                storeIndex = i;
            }
        }
        // The row after the dropped one becomes current, as if it had never been there.
        Row* const next = storeIndex + 1 < m_rows.size() ? m_rows[storeIndex + 1].get() : nullptr;
        // In insert state the inserted row is the current one, so m_current marks it in m_visible.
        m_visible.erase(m_visible.begin() + m_current);
        m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(storeIndex));
        m_state = State::Browse;
        m_modified = false;
        emitStateChanged();
        // When the dropped row was last in storage, the last visible row becomes current.
        rebuildVisible(next, true);
        emitRowsChanged();
        m_bof = m_eof = IsEmpty();
    } else {
        *row = *m_beforeEdit;
        m_beforeEdit.reset();
        m_modified = false;
        setState(State::Browse);
        rebuildVisible(row);
    }
    emitDataChanged(nullptr);
    if (AfterCancel) {
        AfterCancel(*this);
    }
}

// A modified edit is posted, which may throw, and an unmodified one cancelled.
void ClientDataSet::CheckBrowseMode()
{
    if (!IsEditing()) {
        return;
    }
    // Updaters run first so pending editor text counts toward m_modified.
    UpdateRecord();
    if (m_modified) {
        Post();
    } else {
        Cancel();
    }
}

void ClientDataSet::Delete()
{
    // An inserted row is simply dropped.
    if (m_state == State::Insert) {
        Cancel();
        return;
    }
    // Any other open edit is cancelled, not posted, before the delete.
    Cancel();
    Row* row = currentRow();
    if (row == nullptr) {
        throw DataSetError(QStringLiteral("Cannot delete: there is no current row"));
    }
    std::size_t storeIndex = 0;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].get() == row) {
            storeIndex = i;
        }
    }
    Row* const next = storeIndex + 1 < m_rows.size() ? m_rows[storeIndex + 1].get() : nullptr;
    // An inserted row has nothing to log and goes at once; any other row stays as Deleted so
    // ChangedRows still reports it.
    if (row->status == RowStatus::Inserted) {
        m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(storeIndex));
    } else {
        if (row->hasOriginal) {
            row->values = row->original; // the deleted row is what the database holds
        }
        row->status = RowStatus::Deleted;
    }
    m_current = -1; // the deleted row is gone, so the next current row is news
    rebuildVisible(next, true);
    m_bof = m_eof = IsEmpty();
    emitDataChanged(nullptr);
}

int ClientDataSet::ChangeCount() const
{
    // Counts rows the filter hides as well.
    return static_cast<int>(std::count_if(
        m_rows.begin(), m_rows.end(), [](const auto& row) { return row->status != RowStatus::Unchanged; }));
}

void ClientDataSet::MergeChangeLog()
{
    // An open edit is settled first, then deleted rows go and every other row becomes Unchanged
    // with no original.
    CheckBrowseMode();
    Row* const current = currentRow();
    std::erase_if(m_rows, [](const auto& row) { return row->status == RowStatus::Deleted; });
    for (auto& row : m_rows) {
        row->status = RowStatus::Unchanged;
        row->original.clear();
        row->hasOriginal = false;
    }
    rebuildVisible(current);
}

void ClientDataSet::CancelUpdates()
{
    // An open edit is cancelled first; then inserted rows go, edited rows get their original
    // values back, and deleted rows become visible again.
    Cancel();
    Row* const current = currentRow();
    // The current row can stay only if it survives, so not when it was inserted.
    const bool currentKept = current != nullptr && current->status != RowStatus::Inserted;
    m_current = -1;
    m_visible.clear(); // points into rows about to go
    std::erase_if(m_rows, [](const auto& row) { return row->status == RowStatus::Inserted; });
    for (auto& row : m_rows) {
        if (row->hasOriginal) {
            row->values = row->original;
        }
        row->status = RowStatus::Unchanged;
        row->original.clear();
        row->hasOriginal = false;
    }
    rebuildVisible(currentKept ? current : nullptr);
    if (currentKept && currentRow() == current) {
        // Same row, other values: views must read it again.
        emitScrolled();
    }
    emitRowsChanged();
    emitDataChanged(nullptr);
}

// Includes deleted rows with their values; each view points into a stored row, so it stays valid
// only while that row is stored.
std::vector<RowView> ClientDataSet::ChangedRows() const
{
    std::vector<RowView> changed;
    for (const auto& row : m_rows) {
        if (row->status != RowStatus::Unchanged) {
            changed.emplace_back(*this, row->values, row->status);
        }
    }
    return changed;
}

void ClientDataSet::EmptyDataSet()
{
    // An open edit is dropped, never posted, and all rows go without leaving a change log.
    Cancel();
    m_rows.clear();
    m_current = -1;
    rebuildVisible(nullptr);
    emitDataChanged(nullptr);
}

// Copies the field definitions with their settings, and only the source's visible rows, all as
// Unchanged; the filter and the fields' handlers are not carried over.
void ClientDataSet::CopyFrom(const ClientDataSet& source)
{
    if (&source == this) {
        return;
    }
    Cancel();
    m_rows.clear();
    // The old Field objects are destroyed here.
    m_fields.clear();
    m_filter = nullptr;
    for (const auto& from : source.m_fields) {
        auto field = std::unique_ptr<Field>(new Field(*this, from->m_name, from->m_type, from->m_index));
        field->m_displayLabel = from->m_displayLabel;
        field->m_required = from->m_required;
        field->m_readOnly = from->m_readOnly;
        field->m_tag = from->m_tag;
        field->SetDisplayFormat(from->m_displayFormat);
        field->SetEditFormat(from->m_editFormat);
        field->m_acceptsAll = from->m_acceptsAll;
        field->m_acceptedChars = from->m_acceptedChars;
        field->m_refusedChars = from->m_refusedChars;
        m_fields.push_back(std::move(field));
    }
    for (const Row* from : source.m_visible) {
        auto row = std::make_unique<Row>();
        row->values = from->values;
        m_rows.push_back(std::move(row));
    }
    m_current = -1;
    rebuildVisible(nullptr);
    m_bof = true;
    m_eof = IsEmpty();
    emitRowsChanged();
    emitDataChanged(nullptr);
}

// The current row stays when it passes the new filter; otherwise the first visible row becomes
// current, not the following one as in rebuildVisible.
void ClientDataSet::SetFilter(Filter filter)
{
    CheckBrowseMode();
    Row* const current = currentRow();
    m_filter = std::move(filter);
    const std::vector<Row*> old = m_visible;
    m_visible.clear();
    for (const auto& row : m_rows) {
        if (passes(*row)) {
            m_visible.push_back(row.get());
        }
    }
    const auto at = std::find(m_visible.begin(), m_visible.end(), current);
    m_current =
        at != m_visible.end() ? static_cast<int>(at - m_visible.begin()) : (m_visible.empty() ? -1 : 0);
    m_bof = m_current <= 0;
    m_eof = m_visible.empty();
    if (m_visible != old) {
        emitRowsChanged();
    }
    if (currentRow() != current) {
        emitScrolled();
    }
}

// OnValidate runs before the store and may throw to refuse the value; OnChange runs after it.
void ClientDataSet::storeValue(Field& field, const FieldValue& value)
{
    if (!IsEditing()) {
        throw DataSetError(
            QStringLiteral("Cannot change field '%1': the dataset is not in edit or insert mode")
                .arg(field.m_name));
    }
    if (field.OnValidate) {
        field.OnValidate(field, value);
    }
    currentRow()->values[static_cast<std::size_t>(field.Index())] = value;
    // Marks the edit as changed, so CheckBrowseMode will post rather than cancel.
    m_modified = true;
    if (field.OnChange) {
        field.OnChange(field);
    }
    emitDataChanged(&field);
}

void ClientDataSet::DisableControls()
{
    // A nesting count; the emit helpers stay quiet while it is above zero.
    ++m_disabled;
}

void ClientDataSet::EnableControls()
{
    // Only the call that brings the count back to zero emits, once for each signal, so views
    // refresh; extra calls are ignored.
    if (m_disabled > 0 && --m_disabled == 0) {
        emit rowsChanged();
        emit dataChanged(nullptr);
        emit stateChanged();
    }
}

int ClientDataSet::AddRecordUpdater(std::function<void()> updater)
{
    // Ids only ever increase, so a removed id is never handed out again.
    const int id = m_nextUpdaterId++;
    m_updaters.emplace_back(id, std::move(updater));
    return id;
}

void ClientDataSet::RemoveRecordUpdater(int id)
{
    std::erase_if(m_updaters, [id](const auto& entry) { return entry.first == id; });
}

void ClientDataSet::emitScrolled()
{
    if (m_disabled == 0) {
        emit scrolled();
        // A move also reports a whole-row data change, so views reread every field.
        emit dataChanged(nullptr);
    }
}

void ClientDataSet::emitDataChanged(Field* field)
{
    if (m_disabled == 0) {
        emit dataChanged(field);
    }
}

void ClientDataSet::emitStateChanged()
{
    if (m_disabled == 0) {
        emit stateChanged();
    }
}

void ClientDataSet::emitRowsChanged()
{
    if (m_disabled == 0) {
        emit rowsChanged();
    }
}

} // namespace olv
