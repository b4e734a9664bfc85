/*
 * Holds the program's identity strings, empty until LoadIdentity fills them, and the helpers that
 * read amounts and month names typed in a locale. Both amount readers pass the text through
 * normalizedAmount and the number pattern before converting: ParseAmount with strtold,
 * ParseAmountCurrency with an exact decimal parse and a rounded fallback. The month helpers look
 * names up among the locale's short month names.
 */
#include "global.h"

#include "common/Errors.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <cfenv>
#include <cmath>
#include <cstdlib>

#ifndef OLVESTRA_VERSION
#define OLVESTRA_VERSION "0.0.0"
#endif
#ifndef OLVESTRA_BUILD
#define OLVESTRA_BUILD OLVESTRA_VERSION
#endif

namespace olv::data {

QString AppTitle;
QString AppName;
QString AppCaption;
QString AppVersion;
QString AppBuild;
QString AppCopyright;

void LoadIdentity()
{
    AppTitle = QStringLiteral("Olvestra\u2122");
    AppName = QStringLiteral("Futures Trade Journal");
    AppCaption = AppTitle + QStringLiteral(" - ") + AppName;
    AppVersion = QStringLiteral(OLVESTRA_VERSION);
    AppBuild = QStringLiteral(OLVESTRA_BUILD);
    AppCopyright = QStringLiteral("Copyright \u00a9 2026 Olvestra");
}

namespace {

// Steps shared by both readings: drop the currency symbol and the grouping, make the
// decimal separator a point, and let the "nothing typed yet" texts count as zero.
QString normalizedAmount(const QString& text, const QLocale& locale)
{
    // Order matters: the currency symbol and every group separator go first, so with group '.' and
    // decimal ',' the text 1.234,50 becomes 1234,50 and then 1234.50.
    QString work = text.trimmed();
    const QString symbol = locale.currencySymbol();
    if (!symbol.isEmpty()) {
        const qsizetype at = work.indexOf(symbol);
        if (at >= 0) {
            work.remove(at, symbol.size());
        }
    }
    const QString group = locale.groupSeparator();
    if (!group.isEmpty()) {
        work.remove(group);
    }
    work = work.trimmed();
    if (work.isEmpty() || work == QLatin1String(".") || work == QLatin1String("-") ||
        work == QLatin1String("-.")) {
        return QStringLiteral("0");
    }
    const QString decimal = locale.decimalPoint();
    if (decimal != QLatin1String(".")) {
        if (work.contains(QLatin1Char('.'))) {
            return {}; // a point that is not the locale's separator makes no number
        }
        work.replace(decimal, QStringLiteral("."));
    }
    return work;
}

ConversionError notANumber(const QString& text)
{
    return ConversionError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
}

bool isNumberText(const QString& text)
{
    // Optional sign, then digits with an optional point and fraction or a point and digits, then
    // an optional exponent: "1." and ".5" pass, "1.2.3" and "1e" fail. Built once and reused.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    return number.match(text).hasMatch();
}

} // namespace

long double ParseAmount(const QString& text, const QLocale& locale)
{
    const QString work = normalizedAmount(text, locale);
    if (!isNumberText(work)) {
        throw notANumber(text);
    }
    // The pattern admits only ASCII, so the Latin-1 conversion loses nothing.
    return std::strtold(work.toLatin1().constData(), nullptr);
}

Currency ParseAmountCurrency(const QString& text, const QLocale& locale)
{
    const QString work = normalizedAmount(text, locale);
    if (!isNumberText(work)) {
        throw notANumber(text);
    }
    if (auto exact = Currency::parse(work)) {
        return *exact;
    }
    // Only an exponent ("1e3") reaches here; the default rounding mode of the
    // floating-point unit is to nearest with ties to even.
    const long double units = std::nearbyint(ParseAmount(text, locale) * Currency::Scale);
    // Written as a negation so a NaN fails too; an overflowing exponent such as 1e5000 reads as
    // infinity and is refused here, as is any value too large for the int64 cast.
    if (!(std::fabs(units) < 9.2e18L)) {
        throw ConversionError(QStringLiteral("'%1' is too large an amount").arg(text));
    }
    return Currency::fromUnits(static_cast<std::int64_t>(units));
}

int IndexOfText(const QString& text, const QStringList& list, int high)
{
    // Stops at high or at the end of the list, whichever comes first; a negative high gives -1.
    for (int i = 0; i <= high && i < list.size(); ++i) {
        if (list[i] == text) {
            return i;
        }
    }
    return -1;
}

QStringList ShortMonthNames(const QLocale& locale)
{
    QStringList names;
    for (int m = 1; m <= 12; ++m) {
        names << locale.monthName(m, QLocale::ShortFormat);
    }
    return names;
}

QString MonthText(std::optional<int> month, const QLocale& locale)
{
    if (!month || *month < 1 || *month > 12) {
        return {};
    }
    return locale.monthName(*month, QLocale::ShortFormat);
}

std::optional<int> MonthFromText(const QString& text, const QLocale& locale)
{
    // The 0-based index becomes the month: Mar in English is index 2, month 3.
    const int index = IndexOfText(text, ShortMonthNames(locale), 11);
    return index < 0 ? std::nullopt : std::optional(index + 1);
}

} // namespace olv::data
