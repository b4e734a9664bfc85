#pragma once

#include "reporting/BandRenderer.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QDialog>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QSpinBox;

namespace olv {
class Prompter;
}
namespace olv::data {
class AppSettings;
}
namespace olv::ui {
class TLbSpeedButton;
}

namespace olv::reporting::ui {

class TReportObj;

/// The page view of the viewer: one page of a BandRenderer at a time, at a zoom
/// percentage (25 to 250) or fitted to the width or the whole page, on a page colour.
/// Only the page shown is ever laid out and painted, so the first page of a report of
/// tens of thousands of pages appears at once.
class TReportPageView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    enum class ZoomMode
    {
        Percent,
        PageWidth,
        WholePage
    };

    explicit TReportPageView(QWidget* parent = nullptr);

    /// The renderer is not owned and must outlive the view (or be replaced first).
    void SetRenderer(const BandRenderer* renderer);
    const BandRenderer* Renderer() const { return m_renderer; }
    int PageCount() const;
    /// From 1; 0 without a report.
    int AbsolutePageNo() const { return m_page; }
    void GotoPage(int page);

    /// Sets a percentage zoom; values outside 25..250 are limited to them.
    void SetZoomPercent(int percent);
    void SetZoomMode(ZoomMode mode);
    ZoomMode Zoom() const { return m_mode; }
    /// The percentage in effect (for the fitted modes, what the fit gives now).
    int CalculatedZoom() const;

    QColor PageColor() const { return m_pageColor; }
    void SetPageColor(const QColor& color);

signals:
    void PageChange();
    void Clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QSizeF pagePixels() const;
    void updateScrollBars();

    const BandRenderer* m_renderer = nullptr;
    int m_page = 0;
    ZoomMode m_mode = ZoomMode::Percent;
    int m_percent = 100;
    QColor m_pageColor = QColor(0xFF, 0xFF, 0xEA);
};

/// The report viewer: pages, zoom, page colour, print, export, graph, re-run and close.
/// Zoom choice, custom zoom text and page colour are kept in the settings, section
/// "REPORT" (ZOOM, CZOOM, PAGECOLOR): read when the viewer is made, written whenever it
/// closes. Re-run closes it with Accepted, Close with Rejected.
class TfrmReport : public QDialog
{
    Q_OBJECT

public:
    TfrmReport(data::AppSettings& settings, Prompter& prompter, QWidget* parent = nullptr);
    ~TfrmReport() override;

    static constexpr int customZoomIndex = 9;
    /// The pale yellow page of a settings file without a choice ($EAFFFF: blue EA, green FF, red FF).
    static constexpr int defaultPageColor = 0xEAFFFF;

    TReportPageView* ppViewer1;
    QComboBox* cboZoom;
    QLineEdit* edtZoom;
    QSpinBox* sedtPageNum;
    QLabel* pnlPageDesc;
    olv::ui::TLbSpeedButton* lbsBtnPrevious;
    olv::ui::TLbSpeedButton* lbsBtnNext;
    olv::ui::TLbSpeedButton* LbSpeedButton5; ///< go to the page in sedtPageNum
    olv::ui::TLbSpeedButton* LbSpeedButton1; ///< apply the custom zoom
    olv::ui::TLbSpeedButton* LbSpeedButton3; ///< page colour
    olv::ui::TLbSpeedButton* LbSpeedButton4; ///< print
    olv::ui::TLbSpeedButton* lpsExport;
    olv::ui::TLbSpeedButton* lpsBtnGraph;
    olv::ui::TLbSpeedButton* lpsBtnReRun;
    olv::ui::TLbSpeedButton* lpsBtnClose;
    QLineEdit* WheelEdit1; ///< keeps the focus so that wheel turns reach the page view

    /// The report that owns the viewer (read by the graph window); not owned.
    TReportObj* ReportObj = nullptr;

    /// Shows the pages of renderer (not owned; must outlive the viewer's use of it).
    void SetReport(const BandRenderer* renderer);
    /// Before each showing: maximised, first page, the chosen zoom, focus on WheelEdit1.
    void PrepareShow();

    /// Replaces the print dialog (tests); returns false when the user cancelled.
    void SetPrintChooser(std::function<bool(QPrinter&)> chooser) { m_choosePrinter = std::move(chooser); }
    /// What the graph button opens; the button is hidden while none is set.
    void SetGraphOpener(std::function<void(TfrmReport&)> opener);

    void cboZoomChange();
    void ApplyCustomZoom();
    void UpdateButtons();
    void Print();
    void Export();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

public:
    void done(int result) override;

private:
    void pageChanged();
    void writeSettings();
    void exportTo(const QString& path);

    data::AppSettings& m_settings;
    Prompter& m_prompter;
    std::function<bool(QPrinter&)> m_choosePrinter;
    std::function<void(TfrmReport&)> m_openGraph;
};

/// A colour as the settings file holds it (blue, green, red bytes from high to low).
QColor colorFromSetting(int value);
int colorToSetting(const QColor& color);

} // namespace olv::reporting::ui
