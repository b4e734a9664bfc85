/*
 * Looks formats up in the platformFormats table, by enum or by command-line name, and turns the
 * table's UTF-8 views into QStrings; each lookup is a linear scan.
 */
#include "PlatformFormat.h"

namespace olv::trades::platform {

namespace {

QString fromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

const PlatformFormatInfo& formatInfo(PlatformFormat format)
{
    for (const PlatformFormatInfo& info : platformFormats) {
        if (info.format == format) {
            return info;
        }
    }
    // A value not in the table falls back to the first entry, so callers always get a reference.
    return platformFormats.front();
}

QString formatName(PlatformFormat format)
{
    return fromView(formatInfo(format).name);
}

QString formatTitle(PlatformFormat format)
{
    return fromView(formatInfo(format).title);
}

QString platformName(PlatformFormat format)
{
    return fromView(formatInfo(format).platform);
}

// The name must match exactly, letter case included, as QString equality requires.
std::optional<PlatformFormat> formatFromName(const QString& name)
{
    for (const PlatformFormatInfo& info : platformFormats) {
        if (name == fromView(info.name)) {
            return info.format;
        }
    }
    return std::nullopt;
}

QStringList formatNames()
{
    QStringList names;
    for (const PlatformFormatInfo& info : platformFormats) {
        names << fromView(info.name);
    }
    return names;
}

} // namespace olv::trades::platform
