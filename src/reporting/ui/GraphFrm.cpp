/*
 * Shows one numeric column of a report dataset as a paged chart in a dialog. The choices are
 * restored from the "GRAPH" settings section when the dialog opens and written back in done.
 * Rebuild makes a fresh chart and view whenever the value, style or display options change, then
 * shows page 1. fillPage clears the chart's series, axes and value marks and draws the rows of the
 * current page. placeMarks moves the value marks whenever the plot area changes, and updatePaging
 * keeps the page controls in step with m_page and PageCount.
 */
#include "GraphFrm.h"

#include "ReportFrm.h"
#include "common/Prompter.h"
#include "common/ui/LbSpeedButton.h"
#include "data/AppSettings.h"

#include <QApplication>
#include <QAreaSeries>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QGraphicsSimpleTextItem>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScatterSeries>
#include <QSet>
#include <QSpinBox>
#include <QStackedBarSeries>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace olv::reporting::ui {

namespace {

const QString section = QStringLiteral("GRAPH");

enum Style
{
    LineStyle = 0,
    BarStyle = 1,
    AreaStyle = 2,
    PointStyle = 3,
    FastLineStyle = 4
};

// The colours of "colour each point", in turn.
const QColor eachColors[] = {QColor(0xE0, 0x3C, 0x31), QColor(0x2E, 0x7D, 0x32), QColor(0x15, 0x65, 0xC0),
                             QColor(0xF9, 0xA8, 0x25), QColor(0x6A, 0x1B, 0x9A), QColor(0x00, 0x83, 0x8F),
                             QColor(0xD8, 0x1B, 0x60), QColor(0x5D, 0x40, 0x37)};
// The colours repeat through the eight entries: point 9 gets eachColors[9 % 8], the second colour.
QColor eachColor(std::size_t index)
{
    return eachColors[index % (sizeof eachColors / sizeof eachColors[0])];
}

QString valueText(double value)
{
    return value == std::floor(value) ? QString::number(static_cast<long long>(value))
                                      : QString::number(value, 'f', 2);
}

} // namespace

TfrmGraph::TfrmGraph(const ReportDataSet& rows, QStringList fields, QStringList captions, QString workArea,
                     data::AppSettings& settings, Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_data(rows), m_fields(std::move(fields)), m_captions(std::move(captions)),
      m_workArea(std::move(workArea)), m_settings(settings), m_prompter(prompter)
{
    setObjectName(QStringLiteral("frmGraph"));
    setWindowTitle(QStringLiteral("Graph"));
    resize(1000, 700);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    auto button = [this](const char* name, const char* caption) {
        auto* b = new olv::ui::TLbSpeedButton(QString::fromLatin1(name), QString::fromLatin1(caption), this);
        b->setAllowDown(false);
        return b;
    };
    auto box = [this](const char* name, const char* caption) {
        auto* b = new QCheckBox(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    cboCriteria = new QComboBox(this);
    cboCriteria->setObjectName(QStringLiteral("cboCriteria"));
    cboCriteria->addItems(m_captions);
    cboStyle = new QComboBox(this);
    cboStyle->setObjectName(QStringLiteral("cboStyle"));
    cboStyle->addItems({QStringLiteral("Line"), QStringLiteral("Bar"), QStringLiteral("Area"),
                        QStringLiteral("Point"), QStringLiteral("Fast Line")});
    cboNumPerPage = new QComboBox(this);
    cboNumPerPage->setObjectName(QStringLiteral("cboNumPerPage"));
    cboNumPerPage->addItems({QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30"),
                             QStringLiteral("50"), QStringLiteral("100"), QStringLiteral("All")});
    cbShowValues = box("cbShowValues", "Show Values");
    cbDates = box("cbDates", "With Labels");
    cbColorEach = box("cbColorEach", "Color Each");
    cbScaleDates = box("cbScaleDates", "Scale Dates");
    cb3D = box("cb3D", "3D");
    LbSpeedButton3 = button("LbSpeedButton3", "Color");
    LbSpeedButton4 = button("LbSpeedButton4", "Print");
    lbsBtnPrevious = button("lbsBtnPrevious", "< Prior");
    sedtPageNum = new QSpinBox(this);
    sedtPageNum->setObjectName(QStringLiteral("sedtPageNum"));
    sedtPageNum->setRange(1, 1);
    LbSpeedButton5 = button("LbSpeedButton5", "Go");
    lbsBtnNext = button("lbsBtnNext", "Next >");
    pnlPageDesc = new QLabel(this);
    pnlPageDesc->setObjectName(QStringLiteral("pnlPageDesc"));
    lpsBtnClose = button("lpsBtnClose", "Close");

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    for (QWidget* w :
         std::initializer_list<QWidget*>{cboCriteria, cboStyle, cboNumPerPage, cbShowValues, cbDates,
                                         cbColorEach, cbScaleDates, cb3D, LbSpeedButton3, LbSpeedButton4}) {
        top->addWidget(w);
    }
    top->addStretch(1);
    top->addWidget(lpsBtnClose);
    auto* bottom = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{lbsBtnPrevious, sedtPageNum, LbSpeedButton5, lbsBtnNext,
                                                      pnlPageDesc}) {
        bottom->addWidget(w);
    }
    bottom->addStretch(1);
    pnlClient = new QWidget(this);
    pnlClient->setObjectName(QStringLiteral("pnlClient"));
    auto* clientLayout = new QVBoxLayout(pnlClient);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(pnlClient, 1);
    layout->addLayout(bottom);

    m_choosePrinter = [this](QPrinter& printer) {
        QPrintDialog dialog(&printer, this);
        return dialog.exec() == QDialog::Accepted;
    };

    // The last choices; an index the lists do not have falls back to the first entry.
    auto index = [this](const char* key, int fallback, int count) {
        const int value = m_settings.readInt(section, QString::fromLatin1(key), fallback);
        return value >= 0 && value < count ? value : 0;
    };
    auto flag = [this](const char* key, bool fallback) {
        return m_settings.readInt(section, QString::fromLatin1(key), fallback ? 1 : 0) != 0;
    };
    cboStyle->setCurrentIndex(index("STYLE", 0, cboStyle->count()));
    // With no captions, the combo is left with no selection (-1).
    cboCriteria->setCurrentIndex(cboCriteria->count() > 0 ? index("CRITERIA", 0, cboCriteria->count()) : -1);
    cb3D->setChecked(flag("3D", true));
    m_color = colorFromSetting(m_settings.readInt(section, QStringLiteral("COLOR"), 255));
    cboNumPerPage->setCurrentIndex(index("NUMPERPAGE", allPointsIndex, cboNumPerPage->count()));
    cbShowValues->setChecked(flag("SHOWVALUES", false));
    cbDates->setChecked(flag("SHOWDATES", false));
    // The labels option only matters when values are shown, so it is hidden otherwise.
    cbDates->setVisible(cbShowValues->isChecked());
    cbColorEach->setChecked(flag("COLOREACH", false));
    cbScaleDates->setChecked(flag("SCALEDATES", false));

    // Signals are connected only after the stored choices are restored, so restoring them does not
    // rebuild the chart.
    connect(cboCriteria, &QComboBox::currentIndexChanged, this, &TfrmGraph::Rebuild);
    connect(cboStyle, &QComboBox::currentIndexChanged, this, &TfrmGraph::Rebuild);
    connect(cboNumPerPage, &QComboBox::currentIndexChanged, this, &TfrmGraph::numPerPageChanged);
    connect(cbShowValues, &QCheckBox::toggled, this, [this](bool on) {
        cbDates->setVisible(on);
        Rebuild();
    });
    connect(cbDates, &QCheckBox::toggled, this, &TfrmGraph::Rebuild);
    connect(cbColorEach, &QCheckBox::toggled, this, &TfrmGraph::Rebuild);
    connect(cbScaleDates, &QCheckBox::toggled, this, &TfrmGraph::Rebuild);
    connect(cb3D, &QCheckBox::toggled, this, &TfrmGraph::apply3D);
    connect(LbSpeedButton3, &QAbstractButton::clicked, this, [this] {
        if (const auto color = m_prompter.chooseColor(m_color)) {
            m_color = *color;
            Rebuild();
        }
    });
    connect(LbSpeedButton4, &QAbstractButton::clicked, this, &TfrmGraph::print);
    connect(lbsBtnPrevious, &QAbstractButton::clicked, this, [this] { GotoPage(m_page - 1); });
    connect(lbsBtnNext, &QAbstractButton::clicked, this, [this] { GotoPage(m_page + 1); });
    connect(LbSpeedButton5, &QAbstractButton::clicked, this, [this] { GotoPage(sedtPageNum->value()); });
    connect(lpsBtnClose, &QAbstractButton::clicked, this, &QDialog::reject);

    // This builds the first chart, after every control holds its restored value.
    numPerPageChanged();
}

TfrmGraph::~TfrmGraph() = default;

void TfrmGraph::numPerPageChanged()
{
    const int index = cboNumPerPage->currentIndex();
    // The "All" entry gives 0, which the paging code treats as a single page holding every row.
    m_perPage = index == allPointsIndex ? 0 : cboNumPerPage->itemText(index).toInt();
    Rebuild();
}

int TfrmGraph::PageCount() const
{
    const auto rows = static_cast<int>(m_data.rowCount());
    // This rounds the division up, and never returns fewer than one page. For example, 45 rows at
    // 20 per page gives (45 + 19) / 20 = 3 pages; 0 rows still gives 1.
    return m_perPage <= 0 ? 1 : std::max(1, (rows + m_perPage - 1) / m_perPage);
}

void TfrmGraph::GotoPage(int page)
{
    // A requested page outside the range is clamped. The page is redrawn only when it changes, but
    // the controls are always refreshed, so an out-of-range number typed in the spinner is put
    // back.
    const int target = std::clamp(page, 1, PageCount());
    if (target != m_page) {
        m_page = target;
        fillPage();
    }
    updatePaging();
}

void TfrmGraph::Rebuild()
{
    // A new chart each time: the style decides the series type and its axes.
    delete m_view;
    m_marks.clear();
    m_series = nullptr;
    m_chart = new QChart;
    m_view = new QChartView(m_chart, pnlClient);
    m_view->setObjectName(QStringLiteral("chtGraph"));
    m_view->setRenderHint(QPainter::Antialiasing);
    pnlClient->layout()->addWidget(m_view);

    QLinearGradient background(0, 0, 0, 1);
    background.setCoordinateMode(QGradient::ObjectBoundingMode);
    background.setColorAt(0, Qt::white);
    background.setColorAt(1, QColor(182, 189, 210));
    m_chart->setBackgroundBrush(background);
    m_chart->setPlotAreaBackgroundBrush(Qt::white);
    m_chart->setPlotAreaBackgroundVisible(true);
    QFont titleFont(QStringLiteral("Arial"));
    titleFont.setPixelSize(13);
    titleFont.setBold(true);
    m_chart->setTitleFont(titleFont);
    m_chart->setTitleBrush(QColor(0, 0, 128));
    // The first row's title stands for the whole report; an empty dataset or one without the
    // column gives an empty title.
    const QString rowTitle =
        m_data.rowCount() > 0 && m_data.find(u"title") ? m_data.at(u"title").text(0) : QString();
    // The title is rich text: the spaces around the value's name must not collapse.
    const QString valueLine =
        (rowTitle + QStringLiteral("   [ ") + cboCriteria->currentText() + QStringLiteral(" ]"))
            .toHtmlEscaped()
            .replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
    m_chart->setTitle((m_workArea + QStringLiteral(" Business Organization")).toHtmlEscaped() +
                      QStringLiteral("<br>") + valueLine);
    m_chart->legend()->hide();
    // The marks are placed in scene pixels, so they must be moved whenever the plot area is
    // resized.
    connect(m_chart, &QChart::plotAreaChanged, this, &TfrmGraph::placeMarks);
    apply3D();

    // A rebuild always starts on page 1, because the page count may have changed.
    m_page = 1;
    fillPage();
    updatePaging();
}

void TfrmGraph::fillPage()
{
    // The chart survives from page to page, so the marks from the last page are deleted here.
    for (QGraphicsSimpleTextItem* mark : m_marks) {
        delete mark;
    }
    m_marks.clear();
    m_chart->removeAllSeries();
    m_series = nullptr;
    // Each axis is deleted after it is removed, because removing it hands it back to this code.
    for (QAbstractAxis* axis : m_chart->axes()) {
        m_chart->removeAxis(axis);
        delete axis;
    }

    const std::size_t rows = m_data.rowCount();
    // Page 3 at 20 per page over 45 rows gives first 40 and last 45. With no paging, the page
    // spans every row.
    const std::size_t first = m_perPage > 0 ? static_cast<std::size_t>(m_page - 1) * m_perPage : 0;
    const std::size_t last =
        m_perPage > 0 ? std::min(rows, first + static_cast<std::size_t>(m_perPage)) : rows;
    const ReportColumn* values = m_data.find(m_fields.value(cboCriteria->currentIndex()));
    const ReportColumn* labels = m_data.find(u"grp_txt");
    const ReportColumn* dates = m_data.find(u"trade_dt");
    const QString caption = cboCriteria->currentText();
    const int style = cboStyle->currentIndex();
    // Date scaling needs a trade_dt column and never applies to bars, which stay evenly spaced.
    const bool scaleDates = cbScaleDates->isChecked() && dates && style != BarStyle;

    // A missing value column draws every point at 0. A row without a label is named by its 1-based
    // number.
    auto y = [values](std::size_t row) { return values ? values->numeric(row) : 0.0; };
    auto label = [labels](std::size_t row) {
        return labels && !labels->isNull(row) ? labels->text(row) : QString::number(row + 1);
    };
    auto x = [&](std::size_t row) -> double {
        if (scaleDates && !dates->isNull(row)) {
            const data::TradeDateTime when = dates->dateTime(row);
            return static_cast<double>(
                QDateTime(when.date, QTime(0, 0).addSecs(when.secondsOfDay)).toMSecsSinceEpoch());
        }
        // Without date scaling, x is the row's position on the page, counting from 0.
        return static_cast<double>(row - first);
    };

    // The bottom axis: trade dates, or the rows' labels evenly spaced.
    QAbstractAxis* bottom = nullptr;
    if (scaleDates) {
        auto* axis = new QDateTimeAxis;
        axis->setFormat(QStringLiteral("MM/dd/yyyy"));
        bottom = axis;
    } else {
        auto* axis = new QCategoryAxis;
        axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        // The range keeps half a step around the first and last category. An empty page still gets
        // the range -0.5 to 0.5.
        axis->setRange(-0.5, std::max<double>(0.5, static_cast<double>(last - first) - 0.5));
        QSet<QString> used; // the axis needs distinct texts; a repeated day gets a marker
        for (std::size_t row = first; row < last; ++row) {
            QString text = label(row);
            while (used.contains(text)) {
                // For example, a second row labelled "3/1/05" gets one zero-width space appended,
                // and a third gets two.
                text += QChar(0x200B);
            }
            used.insert(text);
            axis->append(text, static_cast<double>(row - first));
        }
        axis->setLabelsAngle(-60);
        bottom = axis;
    }
    if (const ReportColumn* summary = m_data.find(u"crit_summary_desc"); summary && rows > 0) {
        bottom->setTitleText(summary->text(0));
    }
    auto* left = new QValueAxis;
    left->setTitleText(caption);
    left->setLabelFormat(values && values->type() == FieldType::Double ? QStringLiteral("%.2f")
                                                                       : QStringLiteral("%.0f"));
    m_chart->addAxis(bottom, Qt::AlignBottom);
    m_chart->addAxis(left, Qt::AlignLeft);

    if (style == BarStyle) {
        // "Colour each" gives every bar a set of its own in a stacked series, as a set
        // has one colour.
        QAbstractBarSeries* bars = cbColorEach->isChecked()
                                       ? static_cast<QAbstractBarSeries*>(new QStackedBarSeries)
                                       : new QBarSeries;
        if (cbColorEach->isChecked()) {
            for (std::size_t row = first; row < last; ++row) {
                auto* set = new QBarSet(label(row));
                for (std::size_t at = first; at < last; ++at) {
                    *set << (at == row ? y(row) : 0.0);
                }
                set->setColor(eachColor(row - first));
                bars->append(set);
            }
        } else {
            auto* set = new QBarSet(caption);
            for (std::size_t row = first; row < last; ++row) {
                *set << y(row);
            }
            set->setColor(m_color);
            bars->append(set);
        }
        m_series = bars;
    } else {
        QXYSeries* line = nullptr;
        if (style == PointStyle) {
            auto* points = new QScatterSeries;
            points->setMarkerSize(9);
            line = points;
        } else {
            line = new QLineSeries;
        }
        for (std::size_t row = first; row < last; ++row) {
            line->append(x(row), y(row));
        }
        line->setColor(m_color);
        // Line and Area show their points; Fast Line is a plain line without them.
        if (style == LineStyle || style == AreaStyle) {
            line->setPointsVisible(true);
        }
        if (cbColorEach->isChecked()) {
            for (std::size_t row = first; row < last; ++row) {
                line->setPointConfiguration(static_cast<int>(row - first),
                                            QXYSeries::PointConfiguration::Color, eachColor(row - first));
            }
        }
        if (style == AreaStyle) {
            auto* area = new QAreaSeries(line);
            // The area series draws on the line, so the line is parented to the area series and
            // goes with it.
            line->setParent(area);
            area->setColor(m_color.lighter(130));
            area->setBorderColor(m_color);
            m_series = area;
        } else {
            m_series = line;
        }
    }
    m_series->setName(caption);
    m_chart->addSeries(m_series);
    m_series->attachAxis(bottom);
    m_series->attachAxis(left);

    if (rows == 1) {
        // A single value gets an axis from it to 0, so that its bar or point shows.
        const double value = std::nearbyint(y(0));
        if (value < 1) {
            left->setRange(value, 0);
        } else {
            left->setRange(0, value);
        }
    } else if (last > first) {
        double low = y(first);
        double high = low;
        for (std::size_t row = first; row < last; ++row) {
            low = std::min(low, y(row));
            high = std::max(high, y(row));
        }
        // Bars and areas are drawn from 0, so the range always includes 0.
        if (style == BarStyle || style == AreaStyle) {
            low = std::min(low, 0.0);
            high = std::max(high, 0.0);
        }
        // Equal values would give an empty range, so the top is raised by one: all 5s give 5 to 6.
        left->setRange(low, high > low ? high : low + 1);
        left->applyNiceNumbers();
    }

    if (cbShowValues->isChecked()) {
        for (std::size_t row = first; row < last; ++row) {
            const QString value = valueText(y(row));
            auto* mark = new QGraphicsSimpleTextItem(
                cbDates->isChecked() ? label(row) + QStringLiteral(": ") + value : value, m_chart);
            // Each mark keeps its point in chart coordinates so placeMarks can map it again after
            // a resize. Bars are placed by category index, because date scaling never applies to
            // them.
            mark->setData(0, QPointF(style == BarStyle ? static_cast<double>(row - first) : x(row), y(row)));
            mark->setZValue(10);
            m_marks.push_back(mark);
        }
    }
    placeMarks();
}

void TfrmGraph::placeMarks()
{
    // There is nothing to map against until fillPage has made a series.
    if (!m_series) {
        return;
    }
    for (QGraphicsSimpleTextItem* mark : m_marks) {
        const QPointF at = m_chart->mapToPosition(mark->data(0).toPointF(), m_series);
        const QRectF box = mark->boundingRect();
        // The mark stands 8 pixels above its point, like a label on a short arrow.
        mark->setPos(at.x() - box.width() / 2, at.y() - box.height() - 8);
    }
}

QStringList TfrmGraph::MarkTexts() const
{
    QStringList texts;
    for (const QGraphicsSimpleTextItem* mark : m_marks) {
        texts << mark->text();
    }
    return texts;
}

void TfrmGraph::apply3D()
{
    // Qt Charts draws flat; the raised look is a shadowed chart on its gradient.
    if (m_chart) {
        m_chart->setDropShadowEnabled(cb3D->isChecked());
    }
}

void TfrmGraph::updatePaging()
{
    const int count = PageCount();
    // The range is set before the value, since setValue clamps to the range.
    sedtPageNum->setRange(1, count);
    sedtPageNum->setValue(m_page);
    sedtPageNum->setEnabled(count > 1);
    QPalette palette = sedtPageNum->palette();
    // A disabled spinner takes the button colour as its background, so a single-page chart looks
    // inactive.
    palette.setColor(QPalette::Base, count > 1 ? QApplication::palette().color(QPalette::Base)
                                               : QApplication::palette().color(QPalette::Button));
    sedtPageNum->setPalette(palette);
    lbsBtnPrevious->setEnabled(m_page > 1);
    lbsBtnNext->setEnabled(m_page < count);
    LbSpeedButton5->setEnabled(count > 1);
    pnlPageDesc->setText(QStringLiteral("Page %1 of %2").arg(m_page).arg(count));
}

void TfrmGraph::print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    // m_choosePrinter asks for a printer through a dialog. A cancelled dialog prints nothing and
    // shows no message.
    if (!m_choosePrinter || !m_choosePrinter(printer)) {
        return;
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        m_prompter.warn(QStringLiteral("The chart could not be printed."));
        return;
    }
    // The view is drawn onto the whole printable page at device resolution.
    m_view->render(&painter, printer.pageRect(QPrinter::DevicePixel));
    painter.end();
}

// Closing by any route passes through done, since accept and reject both call it, so the choices
// are saved on every close.
void TfrmGraph::done(int result)
{
    m_settings.writeInt(section, QStringLiteral("STYLE"), cboStyle->currentIndex());
    // An empty value list has index -1, which is stored as 0.
    m_settings.writeInt(section, QStringLiteral("CRITERIA"), std::max(0, cboCriteria->currentIndex()));
    m_settings.writeInt(section, QStringLiteral("3D"), cb3D->isChecked() ? 1 : 0);
    m_settings.writeInt(section, QStringLiteral("COLOR"), colorToSetting(m_color));
    m_settings.writeInt(section, QStringLiteral("NUMPERPAGE"), cboNumPerPage->currentIndex());
    m_settings.writeInt(section, QStringLiteral("SHOWVALUES"), cbShowValues->isChecked() ? 1 : 0);
    m_settings.writeInt(section, QStringLiteral("SHOWDATES"), cbDates->isChecked() ? 1 : 0);
    m_settings.writeInt(section, QStringLiteral("COLOREACH"), cbColorEach->isChecked() ? 1 : 0);
    m_settings.writeInt(section, QStringLiteral("SCALEDATES"), cbScaleDates->isChecked() ? 1 : 0);
    QDialog::done(result);
}

} // namespace olv::reporting::ui
