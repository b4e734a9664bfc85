/*
 * Converts colours between QColor and the text a preference row holds: a name from a fixed table,
 * matched ignoring case, or a hex ('$' or '0x') or decimal number whose low three bytes hold red,
 * green and blue from low to high. colorToText prefers a table name, so a colour read from a
 * number can come back as a name.
 */
#include "ColorText.h"

#include <array>
#include <utility>

namespace olv {

namespace {

// Named colours in the stored $00BBGGRR byte order.
constexpr std::array<std::pair<const char*, unsigned>, 22> namedColors = {{
    {"clBlack", 0x000000},      {"clMaroon", 0x000080},  {"clGreen", 0x008000}, {"clOlive", 0x008080},
    {"clNavy", 0x800000},       {"clPurple", 0x800080},  {"clTeal", 0x808000},  {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},     {"clRed", 0x0000FF},     {"clLime", 0x00FF00},  {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},       {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},  {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6}, {"clCream", 0xF0FBFF}, {"clMedGray", 0xA4A0A0},
    {"clLtGray", 0xC0C0C0},     {"clDkGray", 0x808080},
}};

// The low byte is red, the next green, the third blue, so 0x0000FF gives pure red.
QColor fromBgr(unsigned bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// The inverse of fromBgr; the alpha channel is not stored, so a translucent colour comes back
// opaque.
unsigned toBgr(const QColor& color)
{
    return unsigned(color.red()) | (unsigned(color.green()) << 8) | (unsigned(color.blue()) << 16);
}

} // namespace

// Surrounding spaces are trimmed and names are tried before numbers, so "255", "$FF" and "0xff"
// all give red.
std::optional<QColor> colorFromText(const QString& text)
{
    const QString trimmed = text.trimmed();
    for (const auto& [name, bgr] : namedColors) {
        if (trimmed.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
            return fromBgr(bgr);
        }
    }
    bool ok = false;
    qlonglong value = 0;
    if (trimmed.startsWith(QLatin1Char('$'))) {
        value = trimmed.mid(1).toLongLong(&ok, 16);
    } else if (trimmed.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        value = trimmed.mid(2).toLongLong(&ok, 16);
    } else {
        value = trimmed.toLongLong(&ok, 10);
    }
    // The high byte selects palettes and system colours that have no fixed value here.
    if (!ok || value < 0 || value > 0xFFFFFF) {
        return std::nullopt;
    }
    return fromBgr(unsigned(value));
}

// When two table entries share a value, table order decides which name is returned. With no match,
// the value is written as eight upper-case hex digits after '$', so red 1, green 2, blue 3 gives
// "$00030201".
QString colorToText(const QColor& color)
{
    const unsigned bgr = toBgr(color);
    for (const auto& [name, value] : namedColors) {
        if (value == bgr) {
            return QLatin1String(name);
        }
    }
    return QStringLiteral("$%1").arg(bgr, 8, 16, QLatin1Char('0')).toUpper();
}

} // namespace olv
