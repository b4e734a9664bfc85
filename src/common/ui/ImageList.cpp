/*
 * Keeps an ordered list of icons addressed by their position, filling each entry from the icon
 * theme or, when the theme lacks the name, from a picture drawn at four sizes. drawn and greyed
 * build multi-size icons from a drawer or an existing icon and can be used without a list.
 */
#include "ImageList.h"

#include <QPainter>
#include <QPixmap>

namespace olv::ui {

ImageList::ImageList(QString name) : m_name(std::move(name)) {}

int ImageList::add(const QString& themeName, const Drawer& fallback, const QColor& color)
{
    QIcon icon = QIcon::fromTheme(themeName);
    if (icon.isNull()) {
        icon = drawn(fallback, color);
    }
    return add(icon);
}

int ImageList::add(const QIcon& icon)
{
    m_icons.append(icon);
    // Indexes are positions, so the first add returns 0 and each later one the next number.
    return count() - 1;
}

QIcon ImageList::icon(int index) const
{
    return index >= 0 && index < count() ? m_icons.at(index) : QIcon();
}

QIcon ImageList::drawn(const Drawer& fallback, const QColor& color)
{
    QIcon icon;
    for (int side : {16, 24, 32, 48}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // The line width grows with the side: 16 pixels gives about 1.3, 48 gives 4, never below
        // 1.
        painter.setPen(QPen(color, qMax(1.0, side / 12.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        if (fallback) {
            fallback(painter, side);
        }
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QIcon ImageList::greyed(const QIcon& icon)
{
    QIcon result;
    for (int side : {16, 24, 32, 48}) {
        // The Disabled mode asks the style for its greyed rendering of each size.
        result.addPixmap(icon.pixmap(side, side, QIcon::Disabled));
    }
    return result;
}

} // namespace olv::ui
