#pragma once

#include <QToolButton>

namespace olv::ui {

class ImageList;

/// The flat glyph button of the windows: no frame until the mouse is over it, a
/// picture taken by index from an image list (a second list gives the picture shown
/// while the button is disabled), and an optional "Down" state that stays pressed,
/// used where the button shows an open window or a current choice.
class TLbSpeedButton : public QToolButton
{
    Q_OBJECT

public:
    explicit TLbSpeedButton(QWidget* parent = nullptr);
    TLbSpeedButton(const QString& objectName, const QString& caption, QWidget* parent = nullptr);

    /// Takes the pictures at index from enabled and (when given) disabled. The lists
    /// must outlive the button; a disabled list of nullptr lets the style grey the picture.
    void setImages(const ImageList* enabled, const ImageList* disabled, int index);
    int imageIndex() const { return m_index; }

    /// Whether the button may stay pressed; on by default.
    void setAllowDown(bool allow) { setCheckable(allow); }
    /// The pressed state of a button that may stay pressed.
    bool Down() const { return isChecked(); }
    void SetDown(bool down) { setChecked(down); }

private:
    void applyImages();

    const ImageList* m_enabled = nullptr;
    const ImageList* m_disabled = nullptr;
    int m_index = -1;
};

} // namespace olv::ui
