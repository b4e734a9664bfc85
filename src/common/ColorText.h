#pragma once

#include <QColor>
#include <QString>

#include <optional>

namespace olv {

/// Colours as the preference row stores them: a colour name such as "clRed" or
/// "$00BBGGRR" (blue, green, red from high to low byte; decimal numbers are read too).
/// Returns nullopt for text that is neither.
std::optional<QColor> colorFromText(const QString& text);
/// The name when the colour has one ("clRed"), otherwise "$00BBGGRR".
QString colorToText(const QColor& color);

} // namespace olv
