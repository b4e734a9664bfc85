#pragma once

#include "common/ClientDataSet.h"
#include "common/Prompter.h"

#include <exception>

namespace olv {

/// Remembers the current row of a dataset around a walk over all its rows. One keeper
/// is shared by the whole program (SharedRecNo), so a caller restores before anything
/// else saves.
struct RecNoKeeper
{
    /// -1 when nothing is remembered.
    int SavedRecNo = -1;

    /// Remembers the current row number while the dataset browses or edits (an
    /// inserted row has no number worth keeping), -1 otherwise.
    void SaveRecNo(const ClientDataSet& dataSet);
    /// Goes to the first row and then forward SavedRecNo - 1 rows; nothing when no row
    /// is remembered. Errors on the way (a pending row that cannot be posted) are
    /// swallowed: the walk that came before has already reported its own.
    void RestoreRecNo(ClientDataSet& dataSet);
};

/// The program's one keeper.
RecNoKeeper& SharedRecNo();
inline void SaveRecNo(const ClientDataSet& dataSet)
{
    SharedRecNo().SaveRecNo(dataSet);
}
inline void RestoreRecNo(ClientDataSet& dataSet)
{
    SharedRecNo().RestoreRecNo(dataSet);
}

/// Shows an empty-required-field error ("Field 'Code' must have a value") as the
/// warning "Code is required!\n\nPlease enter Code." after a beep. Any other error
/// is thrown again unchanged. Call it from a catch block with std::current_exception().
void ShowRequired(const std::exception_ptr& error, Prompter& prompter);

/// Stops the field accepting "+", "-", "E" and "e" while it is typed into.
void NoSignChars(Field& field);
/// NoSignChars for every integer and currency (fixed-point) field of the dataset;
/// floating-point fields keep their exponent and sign characters.
void NoSignCharsAll(ClientDataSet& dataSet);

/// How many rows of the dataset have the same MatchKey in the named field as text.
/// Walks the dataset from its first row and leaves it after the last (Eof), like any
/// walk; callers that need their row back use SaveRecNo and RestoreRecNo.
int CountMatches(const QString& fieldName, const QString& text, ClientDataSet& dataSet);

} // namespace olv
