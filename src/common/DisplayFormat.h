#pragma once

#include "common/Currency.h"

#include <QLocale>
#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <vector>

namespace olv {

/// A numeric picture such as "$#,##0.00;($#,##0.00)", parsed once so that a report
/// can format millions of values with it. Windows, printed reports and the
/// command-line output all format through this class, so a figure reads the same
/// everywhere.
///
/// Picture rules:
/// - "0" is a digit place that is always printed; "#" is printed only when the
///   digit is significant. A "0" also forces every place between it and the point,
///   so "#0" prints at least one whole digit and "0.00##" at least two decimals.
/// - The first "." among the digit places is the decimal point. Decimals printed:
///   at least up to the last "0" after the point, at most one per digit place
///   after it ("$#0.00##": 1.5 -> "$1.50", 1.2345 -> "$1.2345", 1.23456 ->
///   "$1.2346"). The point itself is printed only when a decimal follows it.
/// - A "," with digit places on both sides of it switches on grouping of the
///   whole digits in threes ("#,##0": 1234567 -> "1,234,567"); it is not printed
///   where it stands.
/// - Whole digits that do not fit the places are all printed at the first one
///   ("#0" prints 12345 in full).
/// - ";" separates sections: the first for positive values, the second for
///   negative ones, the third for zero. A negative value is printed from its
///   magnitude in the second section, which supplies any "-" or parentheses; with
///   no (or an empty) second section it goes through the first one with a "-" in
///   front of everything ("$#0.00": -1.5 -> "-$1.50"). Zero uses the third section
///   when there is a non-empty one, otherwise the first.
/// - Every other character ("%", "$", blanks, parentheses, "-", letters, and "."
///   or "," in a section without digit places) is printed where it stands; text
///   in double or single quotes is printed without the quotes, so "'pts.'" and
///   "';'" are literal. Nothing scales the value: "%" does not multiply by 100.
/// - An empty picture (or empty first section) prints the plain number with as
///   many decimals as it has: 1234.5 -> "1234.5".
///
/// Rounding to the section's maximum decimals is half-to-even and exact in
/// decimal: a Currency on its 1/10000 units, a double on its shortest round-trip
/// decimal text (2.355 is "2.355", not 2.35499..., so it prints as "2.36"). The
/// section is chosen after rounding: -0.004 with "#0.00;(#0.00)" prints "0.00",
/// never "(0.00)". NaN and infinities print as "nan", "inf" and "-inf".
///
/// The decimal point and the grouping separator come from the locale given at
/// construction ("." and "," for QLocale::c()); digits are always ASCII.
class DisplayPicture
{
public:
    explicit DisplayPicture(const QString& picture, const QLocale& locale = QLocale::c());

    QString format(Currency value) const;
    QString format(double value) const;

    const QString& picture() const { return m_picture; }

private:
    // The value as decimal digits: digits[0..count) most significant first, no
    // trailing zeros, and `wholeCount` of them before the point (negative or larger
    // than count when the value is far below or above 1). count == 0 means zero.
    // Big enough for the 19 digits of an int64 or the 17 of a double, plus a carry.
    struct Digits
    {
        std::array<char, 24> digits{};
        int count = 0;
        int wholeCount = 0;
        bool negative = false;
    };

    enum class TokenKind : std::uint8_t
    {
        Literal,
        WholePlace,
        Point,
        DecimalPlace
    };

    // WholePlace: `place` is the power of ten the place prints (0 = units).
    // DecimalPlace: `place` is the decimal's position after the point (1 = tenths).
    // Literal: text is literals.mid(place, length).
    struct Token
    {
        TokenKind kind = TokenKind::Literal;
        int place = 0;
        int length = 0;
    };

    struct Section
    {
        std::vector<Token> tokens;
        QString literals;
        int wholePlaces = 0; // digit places before the point
        int minWhole = 0;    // whole digits always printed
        int minDecimals = 0;
        int maxDecimals = 0;
        bool grouping = false;
        bool empty = true; // nothing between the separators
    };

    static Section parseSection(QStringView text);
    static void roundTo(Digits& value, int decimals);
    QString render(Digits value) const;
    void appendSection(QString& out, const Section& section, const Digits& value) const;
    void appendPlain(QString& out, const Digits& value) const;
    void appendWholeDigit(QString& out, const Digits& value, int place, bool grouping) const;

    QString m_picture;
    QString m_decimalPoint;
    QString m_groupSeparator;
    Section m_positive;
    Section m_negative;
    Section m_zero;
};

/// One-off formatting; parses the picture on every call, so loops over many values
/// should keep a DisplayPicture instead.
QString formatPicture(const QString& picture, Currency value, const QLocale& locale = QLocale::c());
QString formatPicture(const QString& picture, double value, const QLocale& locale = QLocale::c());

/// The picture for one of the fixed display kinds in the user's negative style:
/// style 0 puts negatives in parentheses, style 1 gives them a leading minus.
///   kind 0: whole percent        "#0 %;(#0 %)"
///   kind 1: percent, 1 decimal   "#0.0 %;(#0.0 %)"
///   kind 2: percent, 2 decimals  "#0.00 %;(#0.00 %)"
///   kind 3: whole number         "#0;(#0)"
///   kind 4: price, 4 decimals    "#0.0000;(#0.0000)"
///   kind 5: dollars and cents    "$#0.00;($#0.00)"
///   kind 6: dollars, 2-4 decimals "$#0.00##;($#0.00##)"
/// The percent pictures print the number as given; the caller passes 12.5 for
/// 12.5 %. A kind outside 0..6 or a style other than 0 or 1 returns `current`
/// unchanged, so a caller can keep a picture it already has.
QString GetDisplayFormat(int kind, int style, const QString& current = {});

} // namespace olv
