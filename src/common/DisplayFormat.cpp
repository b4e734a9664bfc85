#include "DisplayFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace olv {

namespace {

bool isDigitPlace(QChar c)
{
    return c == QLatin1Char('0') || c == QLatin1Char('#');
}
bool isQuote(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('\'');
}

// Splits at every ';' outside quotes. Only the first three sections mean anything;
// later ones are ignored.
std::array<QStringView, 3> splitSections(QStringView picture)
{
    std::array<QStringView, 3> sections;
    std::size_t index = 0;
    qsizetype start = 0;
    QChar quote;
    for (qsizetype i = 0; i < picture.size() && index < sections.size(); ++i) {
        const QChar c = picture[i];
        if (!quote.isNull()) {
            if (c == quote) {
                quote = QChar();
            }
        } else if (isQuote(c)) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            sections[index++] = picture.mid(start, i - start);
            start = i + 1;
        }
    }
    if (index < sections.size()) {
        sections[index] = picture.mid(start);
    }
    return sections;
}

} // namespace

DisplayPicture::DisplayPicture(const QString& picture, const QLocale& locale)
    : m_picture(picture), m_decimalPoint(locale.decimalPoint()), m_groupSeparator(locale.groupSeparator())
{
    const auto sections = splitSections(m_picture);
    m_positive = parseSection(sections[0]);
    m_negative = parseSection(sections[1]);
    m_zero = parseSection(sections[2]);
}

// Two passes: the first finds where the digit places are, which decides whether a
// '.' or ',' is a marker or plain text; the second builds the tokens.
//   "$#,##0.00" -> Literal "$", WholePlace 3, WholePlace 2, WholePlace 1,
//                  WholePlace 0, Point, DecimalPlace 1, DecimalPlace 2; grouping on.
DisplayPicture::Section DisplayPicture::parseSection(QStringView text)
{
    Section section;
    section.empty = text.isEmpty();

    qsizetype firstPlace = -1;
    qsizetype lastPlace = -1;
    qsizetype point = -1;
    QChar quote;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            if (c == quote) {
                quote = QChar();
            }
        } else if (isQuote(c)) {
            quote = c;
        } else if (isDigitPlace(c)) {
            if (firstPlace < 0) {
                firstPlace = i;
            }
            lastPlace = i;
            // Whole places are numbered from the point leftwards, so count them first.
            if (point < 0) {
                ++section.wholePlaces;
            }
        } else if (c == QLatin1Char('.') && point < 0) {
            point = i;
        }
    }
    if (firstPlace < 0) {
        // Without digit places (a zero section like "-") a '.' is plain text.
        point = -1;
    }

    const auto addLiteral = [&section](QChar c) {
        if (section.tokens.empty() || section.tokens.back().kind != TokenKind::Literal) {
            section.tokens.push_back({TokenKind::Literal, static_cast<int>(section.literals.size()), 0});
        }
        section.literals += c;
        ++section.tokens.back().length;
    };

    int wholeSeen = 0;
    int decimalSeen = 0;
    quote = QChar();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            if (c == quote) {
                quote = QChar();
            } else {
                addLiteral(c);
            }
        } else if (isQuote(c)) {
            quote = c;
        } else if (isDigitPlace(c) && (point < 0 || i < point)) {
            const int place = section.wholePlaces - 1 - wholeSeen++;
            if (c == QLatin1Char('0')) {
                // A '0' forces itself and every place between it and the point.
                section.minWhole = std::max(section.minWhole, place + 1);
            }
            section.tokens.push_back({TokenKind::WholePlace, place, 0});
        } else if (isDigitPlace(c)) {
            const int place = ++decimalSeen;
            if (c == QLatin1Char('0')) {
                section.minDecimals = place;
            }
            section.tokens.push_back({TokenKind::DecimalPlace, place, 0});
        } else if (i == point) {
            section.tokens.push_back({TokenKind::Point, 0, 0});
        } else if (c == QLatin1Char(',') && i > firstPlace && i < lastPlace) {
            section.grouping = true;
        } else {
            addLiteral(c);
        }
    }
    section.maxDecimals = decimalSeen;
    return section;
}

QString DisplayPicture::format(Currency value) const
{
    Digits digits;
    const std::int64_t units = value.units();
    digits.negative = units < 0;
    // Unsigned negation so that the most negative amount has a magnitude too.
    const std::uint64_t magnitude =
        digits.negative ? 0ULL - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
    if (magnitude != 0) {
        char* const begin = digits.digits.data();
        const auto result = std::to_chars(begin, begin + digits.digits.size(), magnitude);
        digits.count = static_cast<int>(result.ptr - begin);
        digits.wholeCount = digits.count - Currency::Decimals;
        while (digits.digits[static_cast<std::size_t>(digits.count - 1)] == '0') {
            --digits.count;
        }
    }
    return render(digits);
}

QString DisplayPicture::format(double value) const
{
    if (std::isnan(value)) {
        return QStringLiteral("nan");
    }
    if (std::isinf(value)) {
        return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    }
    Digits digits;
    digits.negative = value < 0;
    if (value != 0) {
        // The shortest text that reads back as the same double ("2.355e+00") is the
        // decimal value the user sees everywhere else, so rounding works on it rather
        // than on the binary fraction (2.35499999...) that would round the other way.
        std::array<char, 32> text{};
        const auto result = std::to_chars(text.data(), text.data() + text.size(), std::fabs(value),
                                          std::chars_format::scientific);
        const char* c = text.data();
        for (; c != result.ptr && *c != 'e'; ++c) {
            if (*c != '.') {
                digits.digits[static_cast<std::size_t>(digits.count++)] = *c;
            }
        }
        int exponent = 0;
        // from_chars does not accept a leading '+'.
        const char* exponentText = c + 1;
        if (exponentText != result.ptr && *exponentText == '+') {
            ++exponentText;
        }
        std::from_chars(exponentText, result.ptr, exponent);
        digits.wholeCount = exponent + 1;
        while (digits.count > 0 && digits.digits[static_cast<std::size_t>(digits.count - 1)] == '0') {
            --digits.count;
        }
    }
    return render(digits);
}

// Half-to-even at the given number of decimals, on the decimal digits themselves.
// 2.345 at 2 decimals keeps "234", drops "5" with nothing after it and 4 even: 2.34.
// 9.995 at 2 decimals carries through every 9: 10.
void DisplayPicture::roundTo(Digits& value, int decimals)
{
    const int keep = value.wholeCount + decimals;
    if (value.count == 0 || keep >= value.count) {
        return;
    }
    if (keep < 0) {
        // The first digit lies below the dropped place: less than half a step.
        value.count = 0;
        return;
    }
    const auto at = [&value](int index) { return value.digits[static_cast<std::size_t>(index)] - '0'; };
    const int firstDropped = at(keep);
    // Trailing zeros were stripped, so any further digit is non-zero.
    const bool moreAfter = value.count > keep + 1;
    const bool keptIsOdd = keep > 0 && at(keep - 1) % 2 != 0;
    const bool up = firstDropped > 5 || (firstDropped == 5 && (moreAfter || keptIsOdd));
    value.count = keep;
    if (up) {
        int i = keep - 1;
        while (i >= 0 && value.digits[static_cast<std::size_t>(i)] == '9') {
            value.digits[static_cast<std::size_t>(i--)] = '0';
        }
        if (i >= 0) {
            ++value.digits[static_cast<std::size_t>(i)];
        } else {
            // Every kept digit was a 9 (or none was kept): 0.995 -> 1.00.
            value.digits[0] = '1';
            value.count = 1;
            ++value.wholeCount;
        }
    }
    while (value.count > 0 && value.digits[static_cast<std::size_t>(value.count - 1)] == '0') {
        --value.count;
    }
}

QString DisplayPicture::render(Digits value) const
{
    // Round for the section that would print the value, then decide on the rounded
    // value, so a tiny negative never shows as "(0.00)" or "-0".
    const bool useNegative = value.negative && !m_negative.empty;
    const Section* section = useNegative ? &m_negative : &m_positive;
    bool minusInFront = value.negative && !useNegative;
    if (!section->empty) {
        roundTo(value, section->maxDecimals);
    }
    if (value.count == 0) {
        section = m_zero.empty ? &m_positive : &m_zero;
        minusInFront = false;
    }

    QString out;
    out.reserve(section->literals.size() + 2 * std::max(value.wholeCount, 1) + section->maxDecimals + 4);
    if (minusInFront) {
        out += QLatin1Char('-');
    }
    if (section->empty) {
        appendPlain(out, value);
    } else {
        appendSection(out, *section, value);
    }
    return out;
}

namespace {

// The digit at a power of ten: place 0 is the units, -1 the tenths.
char digitAt(const std::array<char, 24>& digits, int count, int wholeCount, int place)
{
    const int index = wholeCount - 1 - place;
    return index >= 0 && index < count ? digits[static_cast<std::size_t>(index)] : '0';
}

} // namespace

void DisplayPicture::appendWholeDigit(QString& out, const Digits& value, int place, bool grouping) const
{
    out += QLatin1Char(digitAt(value.digits, value.count, value.wholeCount, place));
    if (grouping && place > 0 && place % 3 == 0) {
        out += m_groupSeparator;
    }
}

// Walks the tokens. Whole digits beyond the picture's places all go at the first
// place: "#0" with 12345 prints "12345". A picture with no whole places (".00")
// prints any whole digits just before the point.
void DisplayPicture::appendSection(QString& out, const Section& section, const Digits& value) const
{
    const int significantWhole = value.count > 0 ? std::max(value.wholeCount, 0) : 0;
    const int wholeDigits = std::max(significantWhole, section.minWhole);
    const int significantDecimals = value.count > 0 ? std::max(value.count - value.wholeCount, 0) : 0;
    const int decimals = std::max(significantDecimals, section.minDecimals);

    for (const Token& token : section.tokens) {
        switch (token.kind) {
        case TokenKind::Literal:
            out += QStringView(section.literals).mid(token.place, token.length);
            break;
        case TokenKind::WholePlace: {
            const bool firstPlace = token.place == section.wholePlaces - 1;
            const int top = firstPlace ? wholeDigits - 1 : std::min(token.place, wholeDigits - 1);
            for (int place = top; place >= token.place; --place) {
                appendWholeDigit(out, value, place, section.grouping);
            }
            break;
        }
        case TokenKind::Point:
            if (section.wholePlaces == 0) {
                for (int place = wholeDigits - 1; place >= 0; --place) {
                    appendWholeDigit(out, value, place, section.grouping);
                }
            }
            if (decimals > 0) {
                out += m_decimalPoint;
            }
            break;
        case TokenKind::DecimalPlace:
            if (token.place <= decimals) {
                out += QLatin1Char(digitAt(value.digits, value.count, value.wholeCount, -token.place));
            }
            break;
        }
    }
}

// No picture: every digit the value has, at least one whole digit, no grouping.
void DisplayPicture::appendPlain(QString& out, const Digits& value) const
{
    const int wholeDigits = value.count > 0 ? std::max(value.wholeCount, 1) : 1;
    const int decimals = value.count > 0 ? std::max(value.count - value.wholeCount, 0) : 0;
    for (int place = wholeDigits - 1; place >= 0; --place) {
        appendWholeDigit(out, value, place, false);
    }
    if (decimals > 0) {
        out += m_decimalPoint;
        for (int place = 1; place <= decimals; ++place) {
            out += QLatin1Char(digitAt(value.digits, value.count, value.wholeCount, -place));
        }
    }
}

QString formatPicture(const QString& picture, Currency value, const QLocale& locale)
{
    return DisplayPicture(picture, locale).format(value);
}

QString formatPicture(const QString& picture, double value, const QLocale& locale)
{
    return DisplayPicture(picture, locale).format(value);
}

QString GetDisplayFormat(int kind, int style, const QString& current)
{
    // Indexed by kind, then style: 0 = parentheses, 1 = leading minus.
    static constexpr std::array<std::array<const char*, 2>, 7> pictures = {{
        {"#0 %;(#0 %)", "#0 %;-#0 %"},
        {"#0.0 %;(#0.0 %)", "#0.0 %;-#0.0 %"},
        {"#0.00 %;(#0.00 %)", "#0.00 %;-#0.00 %"},
        {"#0;(#0)", "#0;-#0"},
        {"#0.0000;(#0.0000)", "#0.0000;-#0.0000"},
        {"$#0.00;($#0.00)", "$#0.00;-$#0.00"},
        {"$#0.00##;($#0.00##)", "$#0.00##;-$#0.00##"},
    }};
    if (kind < 0 || kind >= static_cast<int>(pictures.size()) || style < 0 || style > 1) {
        return current;
    }
    return QString::fromLatin1(pictures[static_cast<std::size_t>(kind)][static_cast<std::size_t>(style)]);
}

} // namespace olv
