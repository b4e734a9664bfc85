#pragma once

#include <QString>

#include <optional>

namespace olv::trades::platform {

/// A futures contract as platforms name it: the root the journal knows as a symbol
/// code, and the expiry month and year.
struct ContractCode
{
    QString root;  ///< "NQ", "MNQ", "6E"
    int month = 0; ///< 1 to 12
    int year = 0;  ///< four digits

    friend bool operator==(const ContractCode&, const ContractCode&) = default;
};

/// Reads the contract codes platforms write, whatever the letter case:
///
///   NQ 03-24     root, month and two-digit year
///   NQ JUN26     root, month name and two-digit year (also "NQ JUN 26", "NQ JUN2026")
///   MNQM4        root, month letter (F G H J K M N Q U V X Z) and one-digit year
///   ESZ24        the same with a two-digit year
///   ESU6.CME     an exchange after a point is dropped
///   /ESU6        a leading slash is dropped
///
/// A one-digit year means the nearest year ending in that digit that is not more than
/// one year before `tradeYear` (the year of the trade using the contract): MNQZ6
/// traded in 2026 is December 2026, ESH0 traded in 2029 is March 2030. Returns nullopt
/// for a text of no such shape.
std::optional<ContractCode> parseContractCode(const QString& text, int tradeYear);

/// The month of a contract month letter ('H' is 3), or 0.
int monthOfLetter(QChar letter);

} // namespace olv::trades::platform
