#pragma once

#include <QIcon>
#include <QList>
#include <QString>

#include <functional>

class QPainter;

namespace olv::ui {

/// A numbered list of pictures, as buttons and menus refer to them by index. Pictures
/// come from the desktop's icon theme where it has them; every entry carries a drawn
/// picture of our own for desktops whose theme lacks the name.
class ImageList
{
public:
    /// Draws a picture into a square of the given side; the painter is already set up
    /// with antialiasing and the pen colour of the picture.
    using Drawer = std::function<void(QPainter& painter, int side)>;

    explicit ImageList(QString name = {});

    const QString& name() const { return m_name; }
    /// Appends the theme icon themeName, or the drawn picture when the theme has none;
    /// returns the new index.
    int add(const QString& themeName, const Drawer& fallback, const QColor& color = QColor(0x33, 0x4a, 0x66));
    /// Appends an icon as it is; returns the new index.
    int add(const QIcon& icon);
    int count() const { return static_cast<int>(m_icons.size()); }
    /// The picture at index; an empty icon when index is out of range.
    QIcon icon(int index) const;

    /// A picture drawn by fallback at the usual sizes (16 to 48 pixels).
    static QIcon drawn(const Drawer& fallback, const QColor& color);
    /// The same picture greyed, for a disabled list.
    static QIcon greyed(const QIcon& icon);

private:
    QString m_name;
    QList<QIcon> m_icons;
};

} // namespace olv::ui
