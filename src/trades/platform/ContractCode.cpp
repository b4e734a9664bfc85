/*
 * Reads the futures contract codes that platforms write and returns a root, a month and a
 * four-digit year. parseContractCode first normalises the text: it trims it, upper-cases it and
 * drops a leading slash and a trailing letters-only exchange. It then takes one of two paths. When
 * the text has a blank, expiryAfterBlank reads either a numeric month and year or a three-letter
 * month name. Without a blank, the trailing digits are the year and the character before them is a
 * month letter. yearOf turns 1, 2 or 4 digits into a full year, anchoring the one-digit case on
 * the trade's year. Every other shape gives nullopt.
 */
#include "ContractCode.h"

#include <QStringList>

#include <array>
#include <cstring>

namespace olv::trades::platform {

namespace {

constexpr std::array<const char*, 12> monthNames = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                    "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
// A letter's position here, counting from 1, is its month: F is 1, H is 3, Z is 12.
constexpr const char* monthLetters = "FGHJKMNQUVXZ";

bool allDigits(QStringView text)
{
    if (text.isEmpty()) {
        return false;
    }
    for (QChar c : text) {
        // isDigit also accepts non-ASCII digits, so the second test limits the text to ASCII 0-9
        // before toInt reads it.
        if (!c.isDigit() || c.unicode() > 127) {
            return false;
        }
    }
    return true;
}

// A root is what exchanges use: letters and digits, "6E", "M2K", "ZN".
bool isRoot(QStringView text)
{
    if (text.isEmpty() || text.size() > 6) {
        return false;
    }
    for (QChar c : text) {
        // Compares with A-Z and 0-9 only, so lower-case roots pass only because parseContractCode
        // upper-cases the text first.
        if (!((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
              (c >= QLatin1Char('0') && c <= QLatin1Char('9')))) {
            return false;
        }
    }
    return true;
}

// 1, 2 or 4 digits to a four-digit year.
int yearOf(QStringView digits, int tradeYear)
{
    const int value = digits.toInt();
    switch (digits.size()) {
    case 1: {
        // The nearest year ending in the digit from one year before the trade on.
        const int earliest = tradeYear - 1;
        // The + 10 and the second % 10 keep the offset in 0..9, because % keeps the sign of a
        // negative left side. For trade year 2029 and digit 0, earliest is 2028, and (0 - 8) % 10
        // = -8 becomes 2, giving 2030. For 2026 and digit 6, the offset is 1, giving 2026.
        return earliest + ((value - earliest % 10) % 10 + 10) % 10;
    }
    case 2:
        // Two digits always mean 20xx: "24" is 2024 and "99" is 2099.
        return 2000 + value;
    case 4:
        return value;
    default:
        // Three digits give 0. Both callers refuse three or more than four digits before calling,
        // and expiryAfterBlank also refuses a year of 0.
        return 0;
    }
}

int monthOfName(QStringView name)
{
    for (std::size_t i = 0; i < monthNames.size(); ++i) {
        if (name == QLatin1String(monthNames[i])) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

// "03-24", "03/24", "JUN26", "JUN 26", "JUN2026".
std::optional<ContractCode> expiryAfterBlank(const QString& root, QStringView rest, int tradeYear)
{
    ContractCode code{root, 0, 0};
    const qsizetype dash = rest.indexOf(QLatin1Char('-'));
    // A dash is looked for first, and '/' only when there is none, so "03-24" and "03/24" read
    // alike. mark > 0 requires at least one character before the separator.
    const qsizetype mark = dash >= 0 ? dash : rest.indexOf(QLatin1Char('/'));
    if (mark > 0) {
        const QStringView month = rest.left(mark);
        const QStringView year = rest.mid(mark + 1);
        // The month must be one or two digits and the year two or four, so a one-digit year is
        // accepted only after a month name or a month letter.
        if (!allDigits(month) || month.size() > 2 || !allDigits(year) ||
            (year.size() != 2 && year.size() != 4)) {
            return std::nullopt;
        }
        code.month = month.toInt();
        code.year = yearOf(year, tradeYear);
    } else {
        // Fewer than four characters cannot hold a three-letter name plus a year digit.
        if (rest.size() < 4) {
            return std::nullopt;
        }
        code.month = monthOfName(rest.left(3));
        // Trimming lets "JUN 26" and "JUN26" read alike. "JUN6" is accepted with the one-digit
        // rule.
        const QStringView year = rest.mid(3).trimmed();
        if (code.month == 0 || !allDigits(year) || year.size() == 3 || year.size() > 4) {
            return std::nullopt;
        }
        code.year = yearOf(year, tradeYear);
    }
    // Catches numeric months such as "13-24" or "00-24". The name path already yields 1 to 12, or
    // 0 when the name is unknown.
    if (code.month < 1 || code.month > 12 || code.year == 0) {
        return std::nullopt;
    }
    return code;
}

} // namespace

int monthOfLetter(QChar letter)
{
    // Upper-casing lets 'h' match. strchr also finds the string's terminator when given '\0',
    // which is why found is dereferenced: a '\0' letter gives 0 rather than 13.
    const char* found =
        letter.unicode() < 128 ? std::strchr(monthLetters, letter.toUpper().toLatin1()) : nullptr;
    return found && *found ? static_cast<int>(found - monthLetters) + 1 : 0;
}

std::optional<ContractCode> parseContractCode(const QString& text, int tradeYear)
{
    QString code = text.trimmed().toUpper();
    if (code.startsWith(QLatin1Char('/'))) {
        code.remove(0, 1);
    }
    // "ESU6.CME": the exchange after the last point, when it is letters only.
    const qsizetype point = code.lastIndexOf(QLatin1Char('.'));
    // "ESU6.CME" becomes "ESU6". A suffix holding any non-letter, or an empty one, is kept and
    // left to the checks below.
    if (point > 0) {
        const QStringView exchange = QStringView(code).mid(point + 1);
        bool letters = !exchange.isEmpty();
        for (QChar c : exchange) {
            letters = letters && c >= QLatin1Char('A') && c <= QLatin1Char('Z');
        }
        if (letters) {
            code.truncate(point);
        }
    }

    const qsizetype blank = code.indexOf(QLatin1Char(' '));
    // The root is everything before the first blank. After trimming, a blank can never come first.
    if (blank > 0) {
        const QString root = code.left(blank);
        if (!isRoot(root)) {
            return std::nullopt;
        }
        return expiryAfterBlank(root, QStringView(code).mid(blank + 1).trimmed(), tradeYear);
    }

    // Root, month letter, then one, two or four year digits: "MNQM4", "ESZ24".
    qsizetype yearStart = code.size();
    // Walks back over the trailing digits: for "ESZ24", yearStart is 3 and there are two year
    // digits.
    while (yearStart > 0 && code.at(yearStart - 1).isDigit()) {
        --yearStart;
    }
    const qsizetype yearDigits = code.size() - yearStart;
    // yearStart < 2 would leave no room for at least one root character plus the month letter.
    if (yearDigits == 0 || yearDigits == 3 || yearDigits > 4 || yearStart < 2) {
        return std::nullopt;
    }
    // For "MNQM4", yearStart is 4, the letter 'M' gives month 6 and the root is "MNQ".
    const int month = monthOfLetter(code.at(yearStart - 1));
    const QString root = code.left(yearStart - 1);
    if (month == 0 || !isRoot(root)) {
        return std::nullopt;
    }
    return ContractCode{root, month, yearOf(QStringView(code).mid(yearStart), tradeYear)};
}

} // namespace olv::trades::platform
