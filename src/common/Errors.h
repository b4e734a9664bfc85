#pragma once

#include <QString>

#include <stdexcept>

namespace olv {

/// A value the user can correct in place broke a rule; the message is meant for the
/// user as it stands ("Capital must be greater than zero!").
class ValidationError : public std::runtime_error
{
public:
    explicit ValidationError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

/// A text that should hold a number does not ("'12a' is not a valid floating point value.").
class ConversionError : public ValidationError
{
public:
    using ValidationError::ValidationError;
};

} // namespace olv
