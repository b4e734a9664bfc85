/*
 * Small dataset helpers: one shared RecNoKeeper remembers a row number before a walk over the rows
 * and returns to it afterwards. ShowRequired turns a required-field error into a user warning.
 * NoSignChars and NoSignCharsAll keep sign and exponent characters out of integer and currency
 * fields. CountMatches counts rows whose field matches a text under MatchKey; it moves the cursor,
 * so callers wrap it in SaveRecNo and RestoreRecNo.
 */
#include "DataSetHelpers.h"

#include "common/MatchKey.h"

namespace olv {

void RecNoKeeper::SaveRecNo(const ClientDataSet& dataSet)
{
    SavedRecNo = -1;
    // While a row is being inserted, SavedRecNo stays -1, so the next RestoreRecNo leaves the
    // cursor alone.
    if (dataSet.GetState() != ClientDataSet::State::Insert) {
        SavedRecNo = dataSet.RecNo();
    }
}

void RecNoKeeper::RestoreRecNo(ClientDataSet& dataSet)
{
    if (SavedRecNo < 0) {
        return;
    }
    try {
        dataSet.First();
        // RecNo counts from 1, so SavedRecNo 5 means four moves forward from the first row.
        dataSet.MoveBy(SavedRecNo - 1);
    } catch (const std::exception&) {
        // The row stays where the failed move left it; see the header.
    }
}

RecNoKeeper& SharedRecNo()
{
    static RecNoKeeper keeper;
    return keeper;
}

void ShowRequired(const std::exception_ptr& error, Prompter& prompter)
{
    static const QString mustHaveValue = QStringLiteral(" must have a value");
    QString message;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
        if (!message.contains(mustHaveValue)) {
            throw;
        }
    }
    // "Field '" is 7 characters; the name ends one before the closing quote.
    const qsizetype end = message.indexOf(mustHaveValue) - 1;
    // For "Field 'Code' must have a value", the marker starts at 12, end is 11, and mid(7, 4)
    // gives "Code".
    const QString name = message.mid(7, end - 7);
    prompter.beep();
    prompter.message(name + QStringLiteral(" is required!") + QStringLiteral("\n\nPlease enter ") + name +
                         QLatin1Char('.'),
                     PromptIcon::Warning, PromptButtons::Ok);
}

void NoSignChars(Field& field)
{
    field.RefuseChars(QStringLiteral("+-Ee"));
}

void NoSignCharsAll(ClientDataSet& dataSet)
{
    for (int i = 0; i < dataSet.FieldCount(); ++i) {
        Field& field = dataSet.FieldAt(i);
        switch (field.DataType()) {
        case FieldType::Integer:
        case FieldType::Int64:
        case FieldType::Currency:
            NoSignChars(field);
            break;
        default:
            break;
        }
    }
}

int CountMatches(const QString& fieldName, const QString& text, ClientDataSet& dataSet)
{
    const Field& field = dataSet.FieldByName(fieldName);
    const QString key = MatchKey(text);
    int count = 0;
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
        // The text's key is computed once; each row's value is keyed the same way before
        // comparing.
        if (MatchKey(field.AsString()) == key) {
            ++count;
        }
    }
    return count;
}

} // namespace olv
