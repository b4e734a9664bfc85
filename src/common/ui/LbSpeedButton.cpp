#include "LbSpeedButton.h"

#include "ImageList.h"

#include <QIcon>

namespace olv::ui {

TLbSpeedButton::TLbSpeedButton(QWidget* parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setCursor(Qt::PointingHandCursor);
}

TLbSpeedButton::TLbSpeedButton(const QString& objectName, const QString& caption, QWidget* parent)
    : TLbSpeedButton(parent)
{
    setObjectName(objectName);
    setText(caption);
}

void TLbSpeedButton::setImages(const ImageList* enabled, const ImageList* disabled, int index)
{
    m_enabled = enabled;
    m_disabled = disabled;
    m_index = index;
    applyImages();
}

void TLbSpeedButton::applyImages()
{
    if (!m_enabled) {
        setIcon(QIcon());
        return;
    }
    // One icon with both modes: the style picks the disabled picture by itself, so
    // enabling and disabling needs no code of ours.
    QIcon icon;
    const QIcon normal = m_enabled->icon(m_index);
    const QIcon disabled = m_disabled ? m_disabled->icon(m_index) : ImageList::greyed(normal);
    for (int side : {16, 24, 32, 48}) {
        icon.addPixmap(normal.pixmap(side, side), QIcon::Normal);
        icon.addPixmap(disabled.pixmap(side, side), QIcon::Disabled);
    }
    setIcon(icon);
}

} // namespace olv::ui
