#pragma once

#include <QWidget>

class QLabel;
class QTimer;

namespace olv::app {

/// The start-up window: product identity and a progress line, fading in when shown and
/// out when start-up is done. Making it loads the identity strings (LoadIdentity).
/// Opacity runs from 0 to 255 as the window's alpha value.
class TfrmSplash : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmSplash(QWidget* parent = nullptr);

    /// Shows text as the progress line and paints it at once.
    void SetStatus(const QString& text);
    /// Starts fading out; the window closes and frees itself at opacity 0. Returns true.
    bool FadeOut();
    /// One fade step; Timer1 calls it.
    void Timer1Timer();

    int AlphaBlendValue() const { return m_alpha; }
    bool AlphaBlend() const { return m_alphaBlend; }
    QTimer* timer() const { return Timer1; }

    QString StatusText;
    /// Opacity change per tick: +10 fading in, -5 fading out.
    int FadeStep = 0;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setAlpha(int alpha);

    QLabel* lblStatus = nullptr;
    QTimer* Timer1 = nullptr;
    int m_alpha = 0;
    bool m_alphaBlend = false;
};

} // namespace olv::app
