#pragma once

#include "reporting/ReportDataSet.h"

#include <QColor>
#include <QDialog>
#include <QStringList>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QGraphicsSimpleTextItem;
class QLabel;
class QPrinter;
class QSpinBox;

QT_BEGIN_NAMESPACE
class QAbstractSeries;
class QChart;
class QChartView;
QT_END_NAMESPACE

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

/// Charts one value of a report's output rows: the value (`cboCriteria`, from the
/// report's graph lists), the style (line, bar, area, point, fast line), value marks
/// with or without the row's label, a colour per point, points placed by trade date,
/// the raised look, the series colour and a number of points per page with paging.
/// The chart is made anew on every change that alters its series. The choices are
/// kept in the settings, section "GRAPH".
class TfrmGraph : public QDialog
{
    Q_OBJECT

public:
    /// rows, fields and captions must outlive the window; workArea names the
    /// business organization in the chart's title.
    TfrmGraph(const ReportDataSet& rows, QStringList fields, QStringList captions, QString workArea,
              data::AppSettings& settings, Prompter& prompter, QWidget* parent = nullptr);
    ~TfrmGraph() override;

    static constexpr int allPointsIndex = 5;

    QWidget* pnlClient;
    QComboBox* cboCriteria;
    QComboBox* cboStyle;
    QComboBox* cboNumPerPage;
    QCheckBox* cbShowValues;
    QCheckBox* cbDates;
    QCheckBox* cbColorEach;
    QCheckBox* cbScaleDates;
    QCheckBox* cb3D;
    olv::ui::TLbSpeedButton* LbSpeedButton3; ///< series colour
    olv::ui::TLbSpeedButton* LbSpeedButton4; ///< print
    olv::ui::TLbSpeedButton* lbsBtnPrevious;
    olv::ui::TLbSpeedButton* lbsBtnNext;
    QSpinBox* sedtPageNum;
    olv::ui::TLbSpeedButton* LbSpeedButton5; ///< go to the page in sedtPageNum
    QLabel* pnlPageDesc;
    olv::ui::TLbSpeedButton* lpsBtnClose;

    QChart* Chart() const { return m_chart; }
    QAbstractSeries* Series() const { return m_series; }
    int PointsPerPage() const { return m_perPage; }
    int PageCount() const;
    int Page() const { return m_page; }
    void GotoPage(int page);
    QColor SeriesColor() const { return m_color; }
    /// The texts of the value marks shown now (empty when marks are hidden).
    QStringList MarkTexts() const;

    void Rebuild();
    /// Replaces the print dialog (tests); returns false when the user cancelled.
    void SetPrintChooser(std::function<bool(QPrinter&)> chooser) { m_choosePrinter = std::move(chooser); }

public:
    void done(int result) override;

private:
    void numPerPageChanged();
    void fillPage();
    void placeMarks();
    void updatePaging();
    void apply3D();
    void print();

    const ReportDataSet& m_data;
    QStringList m_fields;
    QStringList m_captions;
    QString m_workArea;
    data::AppSettings& m_settings;
    Prompter& m_prompter;
    QChartView* m_view = nullptr;
    QChart* m_chart = nullptr;
    QAbstractSeries* m_series = nullptr;
    std::vector<QGraphicsSimpleTextItem*> m_marks;
    QColor m_color = QColor(Qt::red);
    int m_perPage = 50;
    int m_page = 1;
    std::function<bool(QPrinter&)> m_choosePrinter;
};

} // namespace olv::reporting::ui
