/*
 * Builds the comparison key by cutting the text to 31 characters and upper-casing only a to z.
 */
#include "MatchKey.h"

namespace olv {

QString MatchKey(const QString& text)
{
    QString key = text.left(31);
    for (QChar& c : key) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) {
            c = QChar(c.unicode() - ('a' - 'A'));
        }
    }
    return key;
}

} // namespace olv
