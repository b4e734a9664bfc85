/*
 * Shows a finished report on screen and prints or exports it. TReportPageView draws one page of a
 * BandRenderer at a chosen zoom inside a grey scroll area. TfrmReport wraps that view with a
 * toolbar for zoom, paging, page colour, print, export, graph, re-run and close. SetReport hands
 * the renderer to the view; the view's PageChange signal makes the form refresh the page label,
 * spin box and Prior/Next buttons. Zoom choice, custom zoom text and page colour are read from the
 * "REPORT" settings section in the constructor and written back in done, so every way of closing
 * saves them.
 */
#include "ReportFrm.h"

#include "common/Prompter.h"
#include "common/ui/LbSpeedButton.h"
#include "data/AppSettings.h"
#include "reporting/ReportExport.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace olv::reporting::ui {

namespace {

// Zoom bounds in percent; both SetZoomPercent and the fitted zoom in CalculatedZoom are clamped to
// them.
constexpr int minZoom = 25;
constexpr int maxZoom = 250;
// Used both in the scroll ranges and in paintEvent, so the page always has this margin on every
// side when scrolled to its ends.
constexpr int gap = 12; // pixels around the page

const QString section = QStringLiteral("REPORT");

} // namespace

// Unpacks a stored colour with red in the lowest byte, then green, then blue; bits above the third
// byte are ignored, so 0x0000FF gives pure red.
QColor colorFromSetting(int value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// Inverse of colorFromSetting; alpha is dropped, so QColor(255, 0, 0) is stored as 255.
int colorToSetting(const QColor& color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

// ---------------------------------------------------------------------------
// Page view

TReportPageView::TReportPageView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("ppViewer1"));
    viewport()->setAutoFillBackground(true);
    QPalette palette = viewport()->palette();
    // This grey is what shows around the page and when no renderer is set.
    palette.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    viewport()->setPalette(palette);
}

// A null renderer sets page 0, which paintEvent treats as nothing to draw and PageCount reports as
// 0 pages; a new renderer always starts at page 1. PageChange is emitted even when the page number
// is unchanged, so the form relabels for the new report.
void TReportPageView::SetRenderer(const BandRenderer* renderer)
{
    m_renderer = renderer;
    m_page = renderer ? 1 : 0;
    updateScrollBars();
    viewport()->update();
    emit PageChange();
}

int TReportPageView::PageCount() const
{
    return m_renderer ? m_renderer->pageCount() : 0;
}

// Requests outside 1..PageCount are clamped, so page 7 of 5 shows page 5; asking for the current
// page does nothing and emits no signal.
void TReportPageView::GotoPage(int page)
{
    if (!m_renderer) {
        return;
    }
    const int target = std::clamp(page, 1, PageCount());
    if (target == m_page) {
        return;
    }
    m_page = target;
    // A newly shown page starts at its top.
    verticalScrollBar()->setValue(0);
    viewport()->update();
    emit PageChange();
}

// Switches to a fixed percentage, for example 300 becomes 250.
void TReportPageView::SetZoomPercent(int percent)
{
    m_mode = ZoomMode::Percent;
    m_percent = std::clamp(percent, minZoom, maxZoom);
    updateScrollBars();
    viewport()->update();
}

// m_percent is kept, so a later Percent mode reuses the last fixed percentage.
void TReportPageView::SetZoomMode(ZoomMode mode)
{
    m_mode = mode;
    updateScrollBars();
    viewport()->update();
}

// Fixed mode, or no renderer, returns the stored percentage; the fit modes derive the zoom from
// the viewport size each time they are asked.
int TReportPageView::CalculatedZoom() const
{
    if (m_mode == ZoomMode::Percent || !m_renderer) {
        return m_percent;
    }
    // Paper size is in points (1/72 inch), converted to screen pixels: 612 points at 96 dpi gives
    // 816 pixels.
    const QSizeF paper = m_renderer->setup().paperPoints() * (logicalDpiX() / 72.0);
    // Fitting the width leaves room for the vertical scroll bar that a tall page brings.
    const int scrollBar = m_mode == ZoomMode::PageWidth && !verticalScrollBar()->isVisible()
                              ? verticalScrollBar()->sizeHint().width()
                              : 0;
    // max(1, …) keeps the ratio positive in a tiny viewport. Example: a 1000-pixel viewport with a
    // hidden scroll bar of hint width 17 gives (1000 - 17 - 24) / 816 ≈ 1.175, shown as 117%.
    const double width = std::max(1, viewport()->width() - scrollBar - 2 * gap) / paper.width();
    const double height = std::max(1, viewport()->height() - 2 * gap) / paper.height();
    // Whole Page takes the smaller ratio so both dimensions fit; Page Width ignores the height.
    const double scale = m_mode == ZoomMode::PageWidth ? width : std::min(width, height);
    // Down, so that a fitted page never needs a scroll bar.
    return std::clamp(static_cast<int>(std::floor(scale * 100)), minZoom, maxZoom);
}

void TReportPageView::SetPageColor(const QColor& color)
{
    m_pageColor = color;
    viewport()->update();
}

// Empty without a renderer, which makes both scroll ranges collapse to zero in updateScrollBars.
QSizeF TReportPageView::pagePixels() const
{
    if (!m_renderer) {
        return {};
    }
    return m_renderer->setup().paperPoints() * (logicalDpiX() / 72.0) * (CalculatedZoom() / 100.0);
}

// Each range is the page plus both gaps minus the visible size, never negative: a 1056-pixel-tall
// page in a 700-pixel view gives 0..380.
void TReportPageView::updateScrollBars()
{
    const QSizeF page = pagePixels();
    const QSize view = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, static_cast<int>(page.width()) + 2 * gap - view.width()));
    verticalScrollBar()->setRange(0, std::max(0, static_cast<int>(page.height()) + 2 * gap - view.height()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setPageStep(view.height());
    // 24 matches what one wheel notch scrolls in TfrmReport::eventFilter.
    verticalScrollBar()->setSingleStep(24);
}

void TReportPageView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The fitted zoom, and so the page size and the ranges, depend on the viewport size.
    updateScrollBars();
}

void TReportPageView::mousePressEvent(QMouseEvent* event)
{
    QAbstractScrollArea::mousePressEvent(event);
    // TfrmReport uses this to move focus to WheelEdit1 so the wheel scrolls the page.
    emit Clicked();
}

void TReportPageView::paintEvent(QPaintEvent*)
{
    if (!m_renderer || m_page < 1) {
        return;
    }
    QPainter painter(viewport());
    const QSizeF page = pagePixels();
    // Centred when the page is narrower than the view; otherwise placed at the gap and moved by
    // the horizontal scroll value.
    const double left =
        std::max<double>(gap, (viewport()->width() - page.width()) / 2.0) - horizontalScrollBar()->value();
    const QRectF target(QPointF(left, gap - verticalScrollBar()->value()), page);
    // A shadow offset by 3 pixels is filled first and then mostly covered by the page.
    painter.fillRect(target.translated(3, 3), QColor(0x50, 0x50, 0x50));
    painter.fillRect(target, m_pageColor);
    // The view's page numbers start at 1; the renderer's page indexes start at 0.
    m_renderer->paintPage(painter, m_page - 1, target);
}

// ---------------------------------------------------------------------------
// Viewer

TfrmReport::TfrmReport(data::AppSettings& settings, Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_prompter(prompter)
{
    setObjectName(QStringLiteral("frmReport"));
    setWindowTitle(QStringLiteral("Report"));
    resize(1000, 760);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    auto button = [this](const char* name, const char* caption) {
        auto* b = new olv::ui::TLbSpeedButton(QString::fromLatin1(name), QString::fromLatin1(caption), this);
        b->setAllowDown(false);
        return b;
    };
    cboZoom = new QComboBox(this);
    cboZoom->setObjectName(QStringLiteral("cboZoom"));
    cboZoom->addItems({QStringLiteral("Page Width"), QStringLiteral("Whole Page"), QStringLiteral("25%"),
                       QStringLiteral("50%"), QStringLiteral("75%"), QStringLiteral("100%"),
                       QStringLiteral("125%"), QStringLiteral("150%"), QStringLiteral("200%"),
                       QStringLiteral("Custom Zoom")});
    edtZoom = new QLineEdit(this);
    edtZoom->setObjectName(QStringLiteral("edtZoom"));
    edtZoom->setMaximumWidth(60);
    LbSpeedButton1 = button("LbSpeedButton1", "Zoom");
    lbsBtnPrevious = button("lbsBtnPrevious", "< Prior");
    sedtPageNum = new QSpinBox(this);
    sedtPageNum->setObjectName(QStringLiteral("sedtPageNum"));
    sedtPageNum->setRange(1, 1);
    sedtPageNum->setKeyboardTracking(false);
    LbSpeedButton5 = button("LbSpeedButton5", "Go");
    lbsBtnNext = button("lbsBtnNext", "Next >");
    pnlPageDesc = new QLabel(this);
    pnlPageDesc->setObjectName(QStringLiteral("pnlPageDesc"));
    LbSpeedButton3 = button("LbSpeedButton3", "Page Color");
    LbSpeedButton4 = button("LbSpeedButton4", "Print");
    lpsExport = button("lpsExport", "Export");
    lpsBtnGraph = button("lpsBtnGraph", "Graph");
    // Stays hidden until SetGraphOpener supplies an opener.
    lpsBtnGraph->setVisible(false);
    lpsBtnReRun = button("lpsBtnReRun", "Re-run");
    lpsBtnClose = button("lpsBtnClose", "Close");
    // Clicking the page focuses this edit; eventFilter turns wheel events it receives into
    // vertical scrolling of the page.
    WheelEdit1 = new QLineEdit(this);
    WheelEdit1->setObjectName(QStringLiteral("WheelEdit1"));
    WheelEdit1->setFixedSize(1, 1); // present for the focus, too small to be seen
    for (QWidget* w : std::initializer_list<QWidget*>{cboZoom, edtZoom, LbSpeedButton1, lbsBtnPrevious,
                                                      sedtPageNum, LbSpeedButton5, lbsBtnNext, pnlPageDesc}) {
        bar->addWidget(w);
    }
    bar->addStretch(1);
    for (QWidget* w : std::initializer_list<QWidget*>{LbSpeedButton3, LbSpeedButton4, lpsExport, lpsBtnGraph,
                                                      lpsBtnReRun, lpsBtnClose, WheelEdit1}) {
        bar->addWidget(w);
    }
    ppViewer1 = new TReportPageView(this);
    layout->addLayout(bar);
    layout->addWidget(ppViewer1, 1);

    connect(ppViewer1, &TReportPageView::PageChange, this, &TfrmReport::pageChanged);
    connect(ppViewer1, &TReportPageView::Clicked, WheelEdit1, [this] { WheelEdit1->setFocus(); });
    connect(cboZoom, &QComboBox::activated, this, &TfrmReport::cboZoomChange);
    connect(edtZoom, &QLineEdit::editingFinished, this, &TfrmReport::ApplyCustomZoom);
    connect(LbSpeedButton1, &QAbstractButton::clicked, this, &TfrmReport::ApplyCustomZoom);
    connect(lbsBtnPrevious, &QAbstractButton::clicked, this, [this] {
        // GotoPage clamps, so Prior on page 1 and Next on the last page do nothing.
        ppViewer1->GotoPage(ppViewer1->AbsolutePageNo() - 1);
        UpdateButtons();
    });
    connect(lbsBtnNext, &QAbstractButton::clicked, this, [this] {
        ppViewer1->GotoPage(ppViewer1->AbsolutePageNo() + 1);
        UpdateButtons();
    });
    connect(LbSpeedButton5, &QAbstractButton::clicked, this, [this] {
        ppViewer1->GotoPage(sedtPageNum->value());
        UpdateButtons();
    });
    connect(LbSpeedButton3, &QAbstractButton::clicked, this, [this] {
        if (const auto color = m_prompter.chooseColor(ppViewer1->PageColor())) {
            ppViewer1->SetPageColor(*color);
        }
    });
    connect(LbSpeedButton4, &QAbstractButton::clicked, this, &TfrmReport::Print);
    connect(lpsExport, &QAbstractButton::clicked, this, &TfrmReport::Export);
    connect(lpsBtnGraph, &QAbstractButton::clicked, this, [this] {
        if (m_openGraph) {
            m_openGraph(*this);
        }
    });
    // Re-run and Close differ only in the dialog result, Accepted versus Rejected; both pass
    // through done and save the settings.
    connect(lpsBtnReRun, &QAbstractButton::clicked, this, &QDialog::accept);
    connect(lpsBtnClose, &QAbstractButton::clicked, this, &QDialog::reject);
    // Wheel events are taken from WheelEdit1, and Enter from edtZoom and sedtPageNum.
    WheelEdit1->installEventFilter(this);
    edtZoom->installEventFilter(this);
    sedtPageNum->installEventFilter(this);

    // Default chooser: the system print dialog, limited to the report's page range (at least 1).
    m_choosePrinter = [this](QPrinter& printer) {
        QPrintDialog dialog(&printer, this);
        dialog.setMinMax(1, std::max(1, ppViewer1->PageCount()));
        return dialog.exec() == QDialog::Accepted;
    };

    // The choices of the last look at any report.
    const int zoom = m_settings.readInt(section, QStringLiteral("ZOOM"), 0);
    // A stored index outside the list falls back to 0, Page Width.
    cboZoom->setCurrentIndex(zoom >= 0 && zoom < cboZoom->count() ? zoom : 0);
    // Only the custom entry restores the saved text, defaulting to "100".
    if (cboZoom->currentIndex() == customZoomIndex) {
        edtZoom->setText(m_settings.readString(section, QStringLiteral("CZOOM"), QStringLiteral("100")));
        ApplyCustomZoom();
    }
    ppViewer1->SetPageColor(
        colorFromSetting(m_settings.readInt(section, QStringLiteral("PAGECOLOR"), defaultPageColor)));
    UpdateButtons();
}

TfrmReport::~TfrmReport() = default;

void TfrmReport::SetReport(const BandRenderer* renderer)
{
    ppViewer1->SetRenderer(renderer);
}

void TfrmReport::SetGraphOpener(std::function<void(TfrmReport&)> opener)
{
    m_openGraph = std::move(opener);
    // An empty opener hides the Graph button again.
    lpsBtnGraph->setVisible(static_cast<bool>(m_openGraph));
}

// The zoom is applied again here because a fitted zoom depends on the viewport size, which
// maximising changes; the view is also returned to page 1.
void TfrmReport::PrepareShow()
{
    setWindowState(windowState() | Qt::WindowMaximized);
    ppViewer1->GotoPage(1);
    if (cboZoom->currentIndex() == customZoomIndex) {
        ApplyCustomZoom();
    } else {
        cboZoomChange();
    }
    UpdateButtons();
    WheelEdit1->setFocus();
}

// Entries 0 and 1 select the fit modes and leave edtZoom empty; preset entries drop the trailing
// '%' ("125%" → 125); the custom entry focuses edtZoom and shows the zoom currently in use.
void TfrmReport::cboZoomChange()
{
    const QString text = cboZoom->currentText();
    edtZoom->clear();
    const int index = cboZoom->findText(text);
    if (index < 0) {
        return;
    }
    if (index == 0) {
        ppViewer1->SetZoomMode(TReportPageView::ZoomMode::PageWidth);
    } else if (index == 1) {
        ppViewer1->SetZoomMode(TReportPageView::ZoomMode::WholePage);
    } else if (index != customZoomIndex) {
        ppViewer1->SetZoomPercent(text.chopped(1).toInt());
        edtZoom->setText(QString::number(ppViewer1->CalculatedZoom()));
    } else {
        edtZoom->setFocus();
        edtZoom->setText(QString::number(ppViewer1->CalculatedZoom()));
    }
}

// Accepts "150" or "150%". Unparsable text beeps and restores the current zoom. A valid number is
// clamped by the view, then the list selects the matching preset, or Custom Zoom otherwise: "50"
// selects "50%", while "300" becomes 250 and selects Custom Zoom.
void TfrmReport::ApplyCustomZoom()
{
    QString text = edtZoom->text().trimmed();
    // Empty text, as left by the fit modes, keeps the current zoom.
    if (text.isEmpty()) {
        return;
    }
    if (text.endsWith(QLatin1Char('%'))) {
        text.chop(1);
    }
    bool ok = false;
    const int percent = text.toInt(&ok);
    if (!ok) {
        m_prompter.beep();
        edtZoom->setText(QString::number(ppViewer1->CalculatedZoom()));
        return;
    }
    ppViewer1->SetZoomPercent(percent);
    const int entry = cboZoom->findText(QString::number(ppViewer1->CalculatedZoom()) + QLatin1Char('%'));
    cboZoom->setCurrentIndex(entry >= 0 ? entry : customZoomIndex);
    edtZoom->setText(QString::number(ppViewer1->CalculatedZoom()));
}

void TfrmReport::pageChanged()
{
    const int page = ppViewer1->AbsolutePageNo();
    // With no renderer this reads "Page 0 of 0".
    pnlPageDesc->setText(QStringLiteral("Page %1 of %2").arg(page).arg(ppViewer1->PageCount()));
    UpdateButtons();
}

// The spin box is clamped to 1..max(1, count). With no pages the current page is 0, so both Prior
// and Next are disabled.
void TfrmReport::UpdateButtons()
{
    const int page = ppViewer1->AbsolutePageNo();
    const int count = ppViewer1->PageCount();
    {
        // Blocked so that these updates emit no valueChanged while the spin box is being set from
        // the view.
        const QSignalBlocker blocker(sedtPageNum);
        sedtPageNum->setRange(1, std::max(1, count));
        sedtPageNum->setValue(std::max(1, page));
    }
    lbsBtnPrevious->setEnabled(page > 1);
    lbsBtnNext->setEnabled(page < count);
}

void TfrmReport::keyPressEvent(QKeyEvent* event)
{
    // Enter never presses a button or reaches a control as a character.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TfrmReport::eventFilter(QObject* watched, QEvent* event)
{
    // Wheel-up gives a positive delta and scrolls toward the top; 120 / 5 = 24 units per notch.
    if (watched == WheelEdit1 && event->type() == QEvent::Wheel) {
        // One notch (120) scrolls 24 units, against the wheel's direction.
        const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
        QScrollBar* bar = ppViewer1->verticalScrollBar();
        bar->setValue(bar->value() - delta / 5);
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == edtZoom) {
                ApplyCustomZoom();
            } else if (watched == sedtPageNum) {
                // The typed text is committed first, because keyboard tracking is off and the
                // value would otherwise still be the old one.
                sedtPageNum->interpretText();
                ppViewer1->GotoPage(sedtPageNum->value());
                UpdateButtons();
            }
            // Enter is consumed only for the zoom edit and the page spin box; other widgets handle
            // it normally.
            return watched == edtZoom || watched == sedtPageNum;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmReport::done(int result)
{
    // Settings are written before the base class closes, whatever the result.
    writeSettings();
    QDialog::done(result);
}

void TfrmReport::writeSettings()
{
    m_settings.writeInt(section, QStringLiteral("ZOOM"), cboZoom->currentIndex());
    // In the fit modes edtZoom is empty, so an empty CZOOM is saved.
    m_settings.writeString(section, QStringLiteral("CZOOM"), edtZoom->text());
    m_settings.writeInt(section, QStringLiteral("PAGECOLOR"), colorToSetting(ppViewer1->PageColor()));
}

void TfrmReport::Print()
{
    const BandRenderer* renderer = ppViewer1->Renderer();
    if (!renderer) {
        return;
    }
    // Uses the report's own page layout, with all pages preselected in the range.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(renderer->setup().pageLayout());
    printer.setFromTo(1, renderer->pageCount());
    // A missing chooser or a cancelled dialog prints nothing.
    if (!m_choosePrinter || !m_choosePrinter(printer)) {
        return;
    }
    int first = 1;
    int last = renderer->pageCount();
    // A page range is clipped to the report: 3–9 of 5 pages prints 3–5. Current Page prints only
    // the shown page; any other choice prints all pages.
    if (printer.printRange() == QPrinter::PageRange) {
        first = std::max(1, printer.fromPage());
        last = std::min(last, printer.toPage());
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        first = last = ppViewer1->AbsolutePageNo();
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        m_prompter.warn(QStringLiteral("The report could not be printed."));
        return;
    }
    for (int page = first; page <= last; ++page) {
        if (page > first) {
            printer.newPage();
        }
        // Each page is painted into the printer's whole page rectangle, in device pixels.
        renderer->paintPage(painter, page - 1, printer.pageRect(QPrinter::DevicePixel));
    }
    painter.end();
}

void TfrmReport::Export()
{
    if (!ppViewer1->Renderer()) {
        return;
    }
    FileDialogOptions options;
    options.title = QStringLiteral("Export Report");
    options.fileName = QStringLiteral("report.pdf");
    options.filter =
        QStringLiteral("PDF document (*.pdf);;HTML page (*.html *.htm);;Excel workbook (*.xlsx);;"
                       "CSV data (*.csv);;JSON data (*.json);;PNG pictures (*.png);;"
                       "JPEG pictures (*.jpg *.jpeg);;BMP pictures (*.bmp);;SVG drawings (*.svg)");
    // A cancelled file dialog exports nothing.
    const std::optional<QString> path = m_prompter.chooseSaveFile(options);
    if (!path) {
        return;
    }
    // Errors are shown here: an exception must not cross Qt's signal delivery.
    try {
        exportTo(*path);
    } catch (const std::exception& error) {
        m_prompter.message(QString::fromUtf8(error.what()), PromptIcon::Error, PromptButtons::Ok);
    }
}

void TfrmReport::exportTo(const QString& chosen)
{
    // Export returns early without a renderer, so this dereference always has one.
    const BandRenderer& renderer = *ppViewer1->Renderer();
    QString path = chosen;
    QString suffix = QFileInfo(path).suffix().toLower();
    static const QStringList known = {"pdf", "html", "htm",  "xlsx", "csv", "json",
                                      "png", "jpg",  "jpeg", "bmp",  "svg"};
    // An unknown or missing suffix gets ".pdf" appended: "sales.txt" is written as
    // "sales.txt.pdf".
    if (!known.contains(suffix)) {
        suffix = QStringLiteral("pdf");
        path += QStringLiteral(".pdf");
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit; a failure to
    // open or commit throws ExportError naming the path and the reason, and Export shows it.
    auto writeDevice = [&path](const std::function<void(QIODevice&)>& write) {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            throw ExportError("cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
        }
        write(file);
        if (!file.commit()) {
            throw ExportError("cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
        }
    };
    // PDF, XLSX, SVG and image exports take the path themselves; HTML, CSV and JSON write through
    // writeDevice, and CSV and JSON receive only result().main().
    if (suffix == QLatin1String("pdf")) {
        exportPdf(renderer, path);
    } else if (suffix == QLatin1String("html") || suffix == QLatin1String("htm")) {
        writeDevice([&](QIODevice& device) { exportHtml(renderer, device); });
    } else if (suffix == QLatin1String("xlsx")) {
        exportXlsx(renderer, path);
    } else if (suffix == QLatin1String("csv")) {
        writeDevice([&](QIODevice& device) { exportCsv(renderer.result().main(), device); });
    } else if (suffix == QLatin1String("json")) {
        writeDevice([&](QIODevice& device) { exportJson(renderer.result().main(), device); });
    } else if (suffix == QLatin1String("svg")) {
        exportSvg(renderer, path);
    } else {
        // Every suffix left after the checks above is png, bmp, jpg or jpeg, so both jpg and jpeg
        // map to "JPEG".
        const char* format = suffix == QLatin1String("png")   ? "PNG"
                             : suffix == QLatin1String("bmp") ? "BMP"
                                                              : "JPEG";
        exportImages(renderer, path, format);
    }
}

} // namespace olv::reporting::ui
