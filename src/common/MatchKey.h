#pragma once

#include <QString>

namespace olv {

/// The key under which codes and names are compared for uniqueness: letters a to z in
/// upper case, cut to 31 characters ("Es" and "ES" are the same code). Other letters
/// keep their case, so "é" and "É" stay different.
QString MatchKey(const QString& text);

} // namespace olv
