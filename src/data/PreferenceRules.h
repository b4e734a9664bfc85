#pragma once

#include "Rows.h"

#include <QLocale>

namespace olv::data {

class Database;

/// The label the preference's commission carries in messages and on screen.
inline const QString rtCommisionLabel = QStringLiteral("Round Turn Commission");

/// A negative round-turn commission is refused with "<label> must be greater than or
/// equal to zero!" (ValidationError); an empty one is allowed and stored as 0.
void ValidateRtCommision(const std::optional<Currency>& value);
/// What happens just before the row is stored: an empty commission becomes 0.
void BeforePostPreference(PreferenceRow& row);
/// The default expiry month of area as text (its short month name, or empty).
QString PreferenceMonthText(const PreferenceRow& row, WorkArea area, const QLocale& locale = QLocale());
/// Stores the month whose short name is text; any other text leaves the month as it was.
void SetPreferenceMonthText(PreferenceRow& row, WorkArea area, const QString& text,
                            const QLocale& locale = QLocale());

/// Writes the row back (the table has exactly this one row).
void UpdatePreference(const Database& db, PreferenceRow row);

} // namespace olv::data
