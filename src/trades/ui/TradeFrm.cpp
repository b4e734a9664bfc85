/*
 * Runs the trade window, which lists a work area's trades (or a finder's results) beside an editor
 * for one trade. m_rows holds the trades and is read directly by TradeListModel for the grid.
 * cdsTrades is a one-row edit buffer: loadBuffer copies a row into it, the binders tie its fields
 * to the widgets, and field handlers call CalcTrade to refill the computed costs. postBuffer
 * writes the buffer back into m_rows and keeps the row's first original in m_originals. Save sends
 * the inserted row and every changed row to TradeEntryStore, and Cancel restores the originals.
 * Reload takes the list from the data module's qryTrade, and formClosing hands it back.
 */
#include "TradeFrm.h"

#include "TCLookupFrm.h"
#include "common/DataSetHelpers.h"
#include "common/DisplayFormat.h"
#include "common/Errors.h"
#include "common/Prompter.h"
#include "common/ui/DataBinders.h"
#include "common/ui/LbSpeedButton.h"
#include "data/MainDM.h"
#include "data/global.h"
#include "trades/TradeEntryStore.h"
#include "trades/TradeRules.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace olv::trades {

using data::RowId;
using data::TradeRow;

namespace {

// Background of read-only fields and of the editors while browsing; setBackground keeps their
// disabled text dark.
const QColor browseColor(182, 189, 210);
const QColor navy(0, 0, 128);
// Settings section and key under which the width of the trade list side of the splitter is kept.
const QString settingsSection = QStringLiteral("SETTINGS");
const QString listWidthKey = QStringLiteral("TRADELISTWIDTH");
// Used when no width is stored, or when the stored width is under 3, the list panel's minimum
// width.
constexpr int defaultListWidth = 205;
// Fields before the profit-center fields: the twenty trade columns, then the codes of
// the trade's symbol and type.
constexpr int pcFirstField = 22;
// Height in pixels of one profit-center row; the profit-center area is sized for three of them.
constexpr int pcRowHeight = 23;
// Tooltip of a row whose profit center is locked; its check box binder is then always locked.
const QString lockedHint =
    QStringLiteral("This profit center is used to illustrate reports and can not be changed.");

// Null fields become nullopt, so bufferRow can turn buffer fields back into TradeRow's optional
// members.
std::optional<Currency> optCurrency(const Field& f)
{
    return f.IsNull() ? std::nullopt : std::optional<Currency>(f.AsCurrency());
}
std::optional<int> optInt(const Field& f)
{
    // The field's integer is narrowed to int, the type of the row's count, month and year members.
    return f.IsNull() ? std::nullopt : std::optional<int>(static_cast<int>(f.AsInteger()));
}
std::optional<RowId> optId(const Field& f)
{
    return f.IsNull() ? std::nullopt : std::optional<RowId>(f.AsInteger());
}
// Turns an optional into a field value: nullopt becomes monostate (a null field); int and RowId
// are widened to int64, the form integer fields hold (the handlers read them with
// get_if<std::int64_t>); Currency and double pass through unchanged.
template <typename T> FieldValue valueOf(const std::optional<T>& v)
{
    if (!v) {
        return std::monostate{};
    }
    if constexpr (std::is_same_v<T, int> || std::is_same_v<T, RowId>) {
        return static_cast<std::int64_t>(*v);
    } else {
        return *v;
    }
}

// Rebuilds a date and time from the day and its seconds since midnight: 34200 seconds gives
// 09:30:00.
QDateTime toDateTime(const data::TradeDateTime& when)
{
    return QDateTime(when.date, QTime(0, 0).addSecs(when.secondsOfDay));
}
data::TradeDateTime fromDateTime(const QDateTime& when)
{
    // Whole seconds only: the integer division drops any milliseconds of the time.
    return {when.date(), when.time().msecsSinceStartOfDay() / 1000};
}

/// A money amount in the locale's currency form with two decimals: "$1,234.50", "-$259.00".
QString moneyText(Currency value)
{
    // The picture has a positive and a negative section; each "$" in it becomes the locale's
    // currency symbol in double quotes so the picture prints it as literal text, or stays "$" when
    // the locale gives no symbol.
    const QLocale locale;
    const QString symbol = locale.currencySymbol();
    QString picture = QStringLiteral("$#,##0.00;-$#,##0.00");
    picture.replace(QLatin1Char('$'),
                    symbol.isEmpty() ? QStringLiteral("$") : QLatin1Char('"') + symbol + QLatin1Char('"'));
    return DisplayPicture(picture, locale).format(value);
}

// Sets Text in the active, inactive and disabled groups and WindowText in all groups, so line
// edits and labels take the colour whether focused, unfocused or disabled.
void setTextColor(QWidget* w, const QColor& color)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Active, QPalette::Text, color);
    p.setColor(QPalette::Inactive, QPalette::Text, color);
    p.setColor(QPalette::Disabled, QPalette::Text, color);
    p.setColor(QPalette::WindowText, color);
    w->setPalette(p);
}

// Base colours edit fields, Button colours combo boxes and spin buttons, so one call serves every
// editor kind.
void setBackground(QWidget* w, const QColor& color)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, color);
    p.setColor(QPalette::Button, color);
    // Browsed values stay readable: read-only, not absent.
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x30, 0x30, 0x30));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x30, 0x30, 0x30));
    w->setPalette(p);
}

// Pictures of the command buttons, drawn so that they look the same on every desktop.
void drawPlus(QPainter& p, int s)
{
    // Every coordinate is a fraction of s, the icon's side, and the pen width scales with it, so
    // the same drawing fits any icon size.
    p.setPen(QPen(p.pen().color(), s / 7.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(s / 2.0, s * 0.2), QPointF(s / 2.0, s * 0.8));
    p.drawLine(QPointF(s * 0.2, s / 2.0), QPointF(s * 0.8, s / 2.0));
}
void drawPencil(QPainter& p, int s)
{
    p.setPen(QPen(p.pen().color(), s / 8.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(s * 0.25, s * 0.75), QPointF(s * 0.75, s * 0.25));
    p.drawLine(QPointF(s * 0.2, s * 0.85), QPointF(s * 0.45, s * 0.85));
}
void drawCheck(QPainter& p, int s)
{
    p.setPen(QPen(p.pen().color(), s / 7.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath path(QPointF(s * 0.2, s * 0.55));
    path.lineTo(QPointF(s * 0.42, s * 0.75));
    path.lineTo(QPointF(s * 0.8, s * 0.28));
    p.drawPath(path);
}
void drawUndo(QPainter& p, int s)
{
    p.setPen(QPen(p.pen().color(), s / 8.0, Qt::SolidLine, Qt::RoundCap));
    // Angles are in sixteenths of a degree: the arc starts at the top (90°) and runs 250°
    // clockwise, and the two lines form the arrowhead at its start.
    p.drawArc(QRectF(s * 0.25, s * 0.3, s * 0.5, s * 0.45), 90 * 16, -250 * 16);
    p.drawLine(QPointF(s * 0.5, s * 0.3), QPointF(s * 0.38, s * 0.2));
    p.drawLine(QPointF(s * 0.5, s * 0.3), QPointF(s * 0.38, s * 0.42));
}
void drawBin(QPainter& p, int s)
{
    p.setPen(QPen(p.pen().color(), s / 10.0));
    p.drawRect(QRectF(s * 0.3, s * 0.32, s * 0.4, s * 0.5));
    p.drawLine(QPointF(s * 0.22, s * 0.25), QPointF(s * 0.78, s * 0.25));
    p.drawLine(QPointF(s * 0.42, s * 0.18), QPointF(s * 0.58, s * 0.18));
}
void drawClose(QPainter& p, int s)
{
    p.setPen(QPen(p.pen().color(), s / 8.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(s * 0.28, s * 0.28), QPointF(s * 0.72, s * 0.72));
    p.drawLine(QPointF(s * 0.72, s * 0.28), QPointF(s * 0.28, s * 0.72));
}
void drawSheet(QPainter& p, int s)
{
    p.setPen(QPen(p.pen().color(), s / 12.0));
    p.drawRect(QRectF(s * 0.2, s * 0.2, s * 0.6, s * 0.6));
    p.drawLine(QPointF(s * 0.2, s * 0.4), QPointF(s * 0.8, s * 0.4));
    p.drawLine(QPointF(s * 0.2, s * 0.6), QPointF(s * 0.8, s * 0.6));
    p.drawLine(QPointF(s * 0.45, s * 0.2), QPointF(s * 0.45, s * 0.8));
}
void drawLens(QPainter& p, int s)
{
    p.setPen(QPen(p.pen().color(), s / 9.0, Qt::SolidLine, Qt::RoundCap));
    p.drawEllipse(QRectF(s * 0.2, s * 0.2, s * 0.4, s * 0.4));
    p.drawLine(QPointF(s * 0.55, s * 0.55), QPointF(s * 0.8, s * 0.8));
}
void drawRerun(QPainter& p, int s)
{
    p.setPen(QPen(p.pen().color(), s / 9.0, Qt::SolidLine, Qt::RoundCap));
    // An arc of 290° counter-clockwise from 60°, leaving a gap at the upper right where the
    // arrowhead lines meet.
    p.drawArc(QRectF(s * 0.22, s * 0.22, s * 0.56, s * 0.56), 60 * 16, 290 * 16);
    p.drawLine(QPointF(s * 0.64, s * 0.26), QPointF(s * 0.78, s * 0.2));
    p.drawLine(QPointF(s * 0.64, s * 0.26), QPointF(s * 0.7, s * 0.4));
}

// Image indices into the button image lists; the order must match the order of the draw functions
// added in buildForm, or buttons get the wrong picture.
enum Image
{
    imgNew,
    imgEdit,
    imgSave,
    imgCancel,
    imgDelete,
    imgClose,
    imgSheet,
    imgLookup,
    imgRerun
};

} // namespace

/// The list of trades for the grid: reads the window's rows directly, so a million
/// trades cost no widget and no copy; only the rows on screen are ever formatted.
class TradeListModel : public QAbstractTableModel
{
public:
    // Column order matches the titles in headerData and the widths set in buildForm; ColumnCount
    // is the number of columns.
    enum Column
    {
        Date,
        Type,
        Symbol,
        MonthYear,
        Position,
        Contracts,
        Profit,
        ColumnCount
    };

    // Keeps a reference to the window's row vector, not a copy: the window calls resetAll before
    // and after each change that inserts, removes or replaces rows, so the view never reads a
    // stale size.
    TradeListModel(const std::vector<TradeRow>& rows, QObject* parent)
        : QAbstractTableModel(parent), m_rows(rows)
    {
    }

    // Code lookups by id, filled by fillLookups from all type and symbol rows, inactive ones too,
    // so older trades still show their codes.
    std::unordered_map<RowId, QString> typeCodes;
    std::unordered_map<RowId, QString> symbolCodes;
    QColor negColor = Qt::red;
    // Negative-number style handed to GetDisplayFormat; it takes effect at the next resetAll.
    int negFormat = 0;

    // Rebuilds the money picture from negFormat inside a model reset, so a changed negative style
    // is applied to every visible row.
    void resetAll()
    {
        beginResetModel();
        m_money.emplace(GetDisplayFormat(5, negFormat));
        endResetModel();
    }
    // Repaints one row across all columns, used after postBuffer wrote the edited trade back into
    // its row.
    void rowChanged(int row) { emit dataChanged(index(row, 0), index(row, ColumnCount - 1)); }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // A flat table: only the invisible root has rows, child indexes have none.
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : ColumnCount;
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // Indexes past the vector's end give nothing, for a view asking before a reset reaches it.
        if (!index.isValid() || index.row() >= static_cast<int>(m_rows.size())) {
            return {};
        }
        const TradeRow& t = m_rows[static_cast<std::size_t>(index.row())];
        // Only the profit column of a loss takes the negative colour; other columns keep the
        // view's own colours.
        if (role == Qt::ForegroundRole && index.column() == Profit && t.profit && t.profit->isNegative()) {
            return negColor;
        }
        // Contracts and Profit, the two numeric columns at the end, are right aligned.
        if (role == Qt::TextAlignmentRole && index.column() >= Contracts) {
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        }
        // A locked trade shows the same tooltip over every column.
        if (role == Qt::ToolTipRole && t.locked) {
            return QStringLiteral("Sample trade: locked");
        }
        if (role != Qt::DisplayRole) {
            return {};
        }
        switch (index.column()) {
        case Date:
            return QLocale().toString(t.trade_dt.date, QLocale::ShortFormat);
        case Type:
            // An absent type id or an id missing from typeCodes shows an empty cell.
            return t.trade_type_id
                       ? typeCodes.count(*t.trade_type_id) ? typeCodes.at(*t.trade_type_id) : QString()
                       : QString();
        case Symbol:
            return t.symbol_id ? symbolCodes.count(*t.symbol_id) ? symbolCodes.at(*t.symbol_id) : QString()
                               : QString();
        case MonthYear:
            return MonthYearText(t.expire_month, t.expire_year);
        case Position:
            return t.trade_position;
        case Contracts:
            return t.trade_num ? QString::number(*t.trade_num) : QString();
        case Profit:
            // Empty until the first resetAll has built the money picture.
            return t.profit && m_money ? m_money->format(*t.profit) : QString();
        }
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
            return {};
        }
        // One title per Column value, in the same order.
        static const char* titles[] = {"Date", "Type", "Symbol", "Exp.", "Pos.", "#", "$P/L"};
        return QString::fromLatin1(titles[section]);
    }

private:
    // The window's m_rows, which must outlive this model.
    const std::vector<TradeRow>& m_rows;
    std::optional<DisplayPicture> m_money;
};

// ---------------------------------------------------------------------------
// Opening

TfrmTrade::TfrmTrade(QWidget* owner, data::TdmMain& dm, Prompter& prompter, bool results,
                     TradeDialogs dialogs)
    : ui::ChildForm(owner), m_dm(dm), m_prompter(prompter), m_asResults(results),
      m_dialogs(std::move(dialogs))
{
    // The object name tells the finder results window from the plain trade window.
    setObjectName(results ? QStringLiteral("frmResults") : QStringLiteral("frmTrade"));
    // Without an injected capital lookup, a modal TfrmTCLookup is used: cancelling gives nullopt,
    // and accepting gives its SelectedCapital, itself nullopt when nothing was selected.
    if (!m_dialogs.capitalLookup) {
        m_dialogs.capitalLookup = [this](QWidget* parent, const QDate& day) -> std::optional<QString> {
            TfrmTCLookup lookup(m_dm, parent);
            lookup.Load(day);
            if (lookup.exec() != QDialog::Accepted) {
                return std::nullopt;
            }
            return lookup.SelectedCapital();
        };
    }
    // The data module is marked busy for the whole construction, including the first load.
    data::BusyScope busy(m_dm);
    // Date for new trades after the first; replaced by the trade date of each saved trade.
    LastTradeDate = QDateTime::currentDateTime();
    ShownWorkArea = m_dm.currentWorkArea();
    // Follows work area switches; formClosing and the destructor both remove this subscription.
    m_dm.OnWorkAreaChange.Add<&TfrmTrade::WorkAreaChanged>(this);
    // Order matters: the fields exist before the widgets, binders find their fields by name, and
    // Reload needs both.
    defineFields();
    buildForm();
    bindEditors();
    connect(this, &ChildForm::formClosed, this, [this] { formClosing(); });
    Reload();
    // Totals and results layout appear only in a window opened for results while finder criteria
    // are held.
    if (m_asResults && m_dm.FinderCriteria) {
        ShowResults();
    }
    // The picker's signals are blocked while its date is set, so setting it does not jump to a
    // trade.
    const QSignalBlocker block(DateTimePicker1);
    DateTimePicker1->setDate(m_current >= 0 ? m_rows[static_cast<std::size_t>(m_current)].trade_dt.date
                                            : QDate::currentDate());
    UpdateControls();
}

TfrmTrade::~TfrmTrade()
{
    m_dm.OnWorkAreaChange.Remove<&TfrmTrade::WorkAreaChanged>(this);
}

void TfrmTrade::defineFields()
{
    // Adds a field to the buffer; a display label is set only when one is given.
    auto add = [this](const char* name, FieldType type, const QString& label = {}) -> Field& {
        Field& f = cdsTrades.AddField(QString::fromLatin1(name), type);
        if (!label.isEmpty()) {
            f.SetDisplayLabel(label);
        }
        return f;
    };
    // These twenty trade columns plus symbol_code and type_code make the 22 fields before the
    // profit-center fields; adding or removing one here requires changing pcFirstField too.
    add("trade_id", FieldType::Int64);
    add("work_area", FieldType::String);
    Field& position = add("trade_position", FieldType::String, QStringLiteral("Position"));
    Field& symbol = add("symbol_id", FieldType::Int64, QStringLiteral("Symbol"));
    Field& when = add("trade_dt", FieldType::DateTime, QStringLiteral("Trade Date"));
    add("trade_num", FieldType::Integer, QStringLiteral("# Contracts"));
    Field& entry = add("entry_price", FieldType::Currency, QStringLiteral("Entry Price"));
    Field& exit = add("exit_price", FieldType::Currency, QStringLiteral("Exit Price"));
    Field& profit = add("profit", FieldType::Currency, QStringLiteral("$P/L"));
    add("status", FieldType::String);
    add("comment", FieldType::Memo, QStringLiteral("Notes"));
    Field& month = add("expire_month", FieldType::Integer, QStringLiteral("Month"));
    add("expire_year", FieldType::Integer, QStringLiteral("Year"));
    Field& capital = add("capital", FieldType::Currency, capitalLabel);
    Field& commision = add("commision", FieldType::Currency, commisionLabel);
    Field& slippage = add("slippage", FieldType::Currency, slippageLabel);
    Field& margin = add("margin", FieldType::Currency, QStringLiteral("Initial Margin"));
    Field& type = add("trade_type_id", FieldType::Int64, QStringLiteral("Trade Type"));
    Field& percent = add("percent_capital", FieldType::Double, QStringLiteral("% of Capital"));
    add("locked", FieldType::Boolean);
    add("symbol_code", FieldType::String);
    add("type_code", FieldType::String);
    // Index of the first profit-center field; buildProfitCenters removes every field from here on
    // and appends one per active profit center.
    m_pcFirst = pcFirstField;

    // Formats follow the data module's negative-number style; the prices display in one format
    // kind and are edited in another.
    const int neg = m_dm.NegFormat;
    percent.SetDisplayFormat(GetDisplayFormat(2, neg));
    for (Field* price : {&entry, &exit}) {
        price->SetDisplayFormat(GetDisplayFormat(6, neg));
        price->SetEditFormat(GetDisplayFormat(4, neg));
    }
    for (Field* money : {&profit, &capital, &commision, &slippage, &margin}) {
        money->SetDisplayFormat(GetDisplayFormat(5, neg));
    }
    NoSignCharsAll(cdsTrades);

    // The month is stored as a number and shown as a month name; a null month shows as MonthText
    // gives it for nullopt.
    month.OnGetText = [](const Field&, const FieldValue& value, bool) {
        const auto* m = std::get_if<std::int64_t>(&value);
        return data::MonthText(m ? std::optional<int>(static_cast<int>(*m)) : std::nullopt);
    };
    month.OnSetText = [](Field& f, const QString& text) {
        // A text that is no month name leaves the month as it was.
        if (const auto m = data::MonthFromText(text)) {
            f.SetInteger(*m);
        }
    };
    // Rules are checked only for typed values: while loadBuffer fills the buffer, stored values
    // that break them are still shown.
    capital.OnValidate = [this](Field&, const FieldValue& v) {
        if (!m_loading) {
            const auto* c = std::get_if<Currency>(&v);
            ValidateCapital(c ? std::optional<Currency>(*c) : std::nullopt);
        }
    };
    // The slippage rule depends on whether the buffer names a symbol known to the symbol table.
    slippage.OnValidate = [this](Field&, const FieldValue& v) {
        if (!m_loading) {
            const auto* c = std::get_if<Currency>(&v);
            ValidateSlippage(c ? std::optional<Currency>(*c) : std::nullopt, hasSymbol());
        }
    };
    // The commission is checked when the buffer is posted, with RecalcCosts passed to the check;
    // loading skips it.
    cdsTrades.BeforePost = [this](ClientDataSet& ds) {
        if (!m_loading) {
            ValidateCommisionBeforePost(optCurrency(ds.FieldByName(QStringLiteral("commision"))),
                                        !ds.FieldByName(QStringLiteral("symbol_id")).IsNull(), RecalcCosts);
        }
    };
    // A new symbol, type or date each runs its own handler; the five inputs below run CalcTrade
    // directly.
    symbol.OnChange = [this](Field&) { symbolChanged(); };
    type.OnChange = [this](Field&) { tradeTypeChanged(); };
    when.OnChange = [this](Field&) { tradeDateChanged(); };
    for (Field* input : {&position, &entry, &exit, &capital, &commision}) {
        input->OnChange = [this](Field&) { CalcTrade(); };
    }

    // Lookup data for the type and symbol combo boxes; the symbol list also holds each symbol's
    // trade type for applySymbolFilter.
    cdsTradeTypes.AddField(QStringLiteral("trade_type_id"), FieldType::Int64);
    cdsTradeTypes.AddField(QStringLiteral("type_code"), FieldType::String);
    cdsSymbolLU.AddField(QStringLiteral("symbol_id"), FieldType::Int64);
    cdsSymbolLU.AddField(QStringLiteral("trade_type_id"), FieldType::Int64);
    cdsSymbolLU.AddField(QStringLiteral("symbol_code"), FieldType::String);
}

void TfrmTrade::buildForm()
{
    // One image per Image value, in enum order, drawn in this ink colour.
    const QColor ink(0x2f, 0x4b, 0x6e);
    for (const auto& draw :
         {drawPlus, drawPencil, drawCheck, drawUndo, drawBin, drawClose, drawSheet, drawLens, drawRerun}) {
        m_images.add(QString(), draw, ink);
    }
    for (int i = 0; i < m_images.count(); ++i) {
        // Greyed copies at the same indices, used when a button is disabled.
        m_disabledImages.add(ui::ImageList::greyed(m_images.icon(i)));
    }
    // Creates a command button on the client panel that does not stay pressed and takes its
    // picture from both image lists.
    auto button = [this](const char* name, const QString& caption, int image, const QString& tip) {
        auto* b = new ui::TLbSpeedButton(QString::fromLatin1(name), caption, pnlClient());
        b->setAllowDown(false);
        b->setImages(&m_images, &m_disabledImages, image);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setToolTip(tip);
        return b;
    };
    lpsBtnNew = button("lpsBtnNew", QStringLiteral("New"), imgNew, QStringLiteral("Add a trade"));
    lpsBtnEdit =
        button("lpsBtnEdit", QStringLiteral("Edit"), imgEdit, QStringLiteral("Edit the selected trade"));
    lpsBtnSave = button("lpsBtnSave", QStringLiteral("Save"), imgSave, QStringLiteral("Save all changes"));
    lpsBtnCancel =
        button("lpsBtnCancel", QStringLiteral("Cancel"), imgCancel, QStringLiteral("Drop all changes"));
    lpsBtnDelete =
        button("lpsBtnDelete", QStringLiteral("Delete"), imgDelete, QStringLiteral("Delete the trade"));
    lpsWorkSheet = button("lpsWorkSheet", QStringLiteral("Worksheet"), imgSheet,
                          QStringLiteral("Average several fills into this trade"));
    lpsBtnReRun = button("lpsBtnReRun", QStringLiteral("Re-run"), imgRerun, QStringLiteral("Search again"));
    lpsBtnClose =
        button("lpsBtnClose", QStringLiteral("Close"), imgClose, QStringLiteral("Close the window"));
    lbsBtnLookup =
        button("lbsBtnLookup", QString(), imgLookup, QStringLiteral("Capital of other trades that day"));
    // The lookup button sits beside the capital field, so it shows only its icon.
    lbsBtnLookup->setToolButtonStyle(Qt::ToolButtonIconOnly);

    auto* root = new QVBoxLayout(pnlClient());
    root->setContentsMargins(6, 6, 6, 6);
    pnlTitle = new QLabel(pnlClient());
    pnlTitle->setObjectName(QStringLiteral("pnlTitle"));
    pnlTitle->setStyleSheet(QStringLiteral("QLabel { background: #2f4b6e; color: white; font-weight: bold; "
                                           "font-size: 13pt; padding: 6px 10px; }"));
    root->addWidget(pnlTitle);

    auto* bar = new QHBoxLayout;
    for (auto* b :
         {lpsBtnNew, lpsBtnEdit, lpsBtnSave, lpsBtnCancel, lpsBtnDelete, lpsWorkSheet, lpsBtnReRun}) {
        bar->addWidget(b);
    }
    bar->addStretch();
    bar->addWidget(lpsBtnClose);
    root->addLayout(bar);

    Splitter1 = new QSplitter(Qt::Horizontal, pnlClient());
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);
    root->addWidget(Splitter1, 1);

    // List side.
    pnlList = new QWidget(Splitter1);
    pnlList->setObjectName(QStringLiteral("pnlList"));
    // Matches the check on the stored width: any width of 3 or more is kept.
    pnlList->setMinimumWidth(3);
    auto* listLayout = new QVBoxLayout(pnlList);
    listLayout->setContentsMargins(0, 0, 0, 0);
    gbList = new QGroupBox(QStringLiteral("Trades"), pnlList);
    gbList->setObjectName(QStringLiteral("gbList"));
    auto* gbLayout = new QVBoxLayout(gbList);
    lblSearchResults = new QLabel(QStringLiteral("Search results"), gbList);
    lblSearchResults->setObjectName(QStringLiteral("lblSearchResults"));
    lblTotalTrades = new QLabel(gbList);
    lblTotalTrades->setObjectName(QStringLiteral("lblTotalTrades"));
    lblTotalPL = new QLabel(gbList);
    lblTotalPL->setObjectName(QStringLiteral("lblTotalPL"));
    QFont bold = lblTotalPL->font();
    bold.setBold(true);
    lblTotalPL->setFont(bold);
    auto* totals = new QHBoxLayout;
    totals->addWidget(lblSearchResults);
    totals->addStretch();
    totals->addWidget(lblTotalTrades);
    totals->addWidget(lblTotalPL);
    gbLayout->addLayout(totals);
    for (QLabel* l : {lblSearchResults, lblTotalTrades, lblTotalPL}) {
        l->hide();
    }
    DBGrid1 = new QTableView(gbList);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // The model reads m_rows itself; the vector must be declared so that it outlives the model.
    m_model = new TradeListModel(m_rows, this);
    m_model->typeCodes.reserve(16);
    DBGrid1->setModel(m_model);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setAlternatingRowColors(true);
    DBGrid1->setWordWrap(false);
    // Widths of the first six columns; the last, Profit, stretches over the remaining width.
    const int widths[] = {78, 52, 52, 44, 36, 30};
    for (int c = 0; c < 6; ++c) {
        DBGrid1->setColumnWidth(c, widths[c]);
    }
    gbLayout->addWidget(DBGrid1, 1);
    listLayout->addWidget(gbList, 1);
    pnlGoto = new QWidget(pnlList);
    pnlGoto->setObjectName(QStringLiteral("pnlGoto"));
    auto* gotoLayout = new QHBoxLayout(pnlGoto);
    gotoLayout->setContentsMargins(4, 0, 4, 4);
    gotoLayout->addWidget(new QLabel(QStringLiteral("Go to date:"), pnlGoto));
    DateTimePicker1 = new QDateEdit(pnlGoto);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setCalendarPopup(true);
    gotoLayout->addWidget(DateTimePicker1, 1);
    listLayout->addWidget(pnlGoto);

    // Detail side.
    auto* details = new QWidget(Splitter1);
    details->setObjectName(QStringLiteral("pnlDetails"));
    auto* detailLayout = new QGridLayout(details);
    detailLayout->setContentsMargins(8, 0, 0, 0);

    auto* tradeBox = new QGroupBox(QStringLiteral("Trade"), details);
    auto* form = new QFormLayout(tradeBox);
    edtTradeDate = new QDateTimeEdit(tradeBox);
    edtTradeDate->setObjectName(QStringLiteral("edtTradeDate"));
    edtTradeDate->setCalendarPopup(true);
    edtTradeDate->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    cboPosition = new QComboBox(tradeBox);
    cboPosition->setObjectName(QStringLiteral("cboPosition"));
    cboPosition->addItems({data::positionBuy, data::positionSell});
    cboLUType = new QComboBox(tradeBox);
    cboLUType->setObjectName(QStringLiteral("cboLUType"));
    cboLUSymbol = new QComboBox(tradeBox);
    cboLUSymbol->setObjectName(QStringLiteral("cboLUSymbol"));
    cboMonth = new QComboBox(tradeBox);
    cboMonth->setObjectName(QStringLiteral("cboMonth"));
    cboMonth->addItems(data::ShortMonthNames());
    cboYear = new QComboBox(tradeBox);
    cboYear->setObjectName(QStringLiteral("cboYear"));
    // Years from 1990 to ten years past the current one.
    for (int year = 1990; year <= QDate::currentDate().year() + 10; ++year) {
        cboYear->addItem(QString::number(year));
    }
    auto* expiry = new QHBoxLayout;
    expiry->addWidget(cboMonth);
    expiry->addWidget(cboYear);
    cboNumber = new QSpinBox(tradeBox);
    cboNumber->setObjectName(QStringLiteral("cboNumber"));
    // A count from 0 to 99999 contracts.
    cboNumber->setRange(0, 99999);
    auto line = [](const char* name, QWidget* parent) {
        auto* e = new QLineEdit(parent);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    edtEntryPrice = line("edtEntryPrice", tradeBox);
    edtExitPrice = line("edtExitPrice", tradeBox);
    edtCapital = line("edtCapital", tradeBox);
    auto* capitalRow = new QHBoxLayout;
    capitalRow->addWidget(edtCapital, 1);
    capitalRow->addWidget(lbsBtnLookup);
    form->addRow(QStringLiteral("Trade date"), edtTradeDate);
    form->addRow(QStringLiteral("Position"), cboPosition);
    form->addRow(QStringLiteral("Trade type"), cboLUType);
    form->addRow(QStringLiteral("Symbol"), cboLUSymbol);
    form->addRow(QStringLiteral("Expires"), expiry);
    form->addRow(QStringLiteral("# Contracts"), cboNumber);
    form->addRow(QStringLiteral("Entry price"), edtEntryPrice);
    form->addRow(QStringLiteral("Exit price"), edtExitPrice);
    form->addRow(QStringLiteral("Capital"), capitalRow);

    pnlInfo = new QGroupBox(QStringLiteral("Costs and result"), details);
    pnlInfo->setObjectName(QStringLiteral("pnlInfo"));
    auto* info = new QFormLayout(pnlInfo);
    edtCommission = line("edtCommission", pnlInfo);
    edtSlippage = line("edtSlippage", pnlInfo);
    edtInitialMargin = line("edtInitialMargin", pnlInfo);
    edtProfitLoss = line("edtProfitLoss", pnlInfo);
    edtTC = line("edtTC", pnlInfo);
    info->addRow(QStringLiteral("Commission"), edtCommission);
    info->addRow(QStringLiteral("Slippage"), edtSlippage);
    info->addRow(QStringLiteral("Initial margin"), edtInitialMargin);
    info->addRow(QStringLiteral("$P/L"), edtProfitLoss);
    info->addRow(QStringLiteral("% of capital"), edtTC);
    QFont strong = edtProfitLoss->font();
    strong.setBold(true);
    edtProfitLoss->setFont(strong);

    pnlStats = new QGroupBox(QStringLiteral("Symbol, per contract"), details);
    pnlStats->setObjectName(QStringLiteral("pnlStats"));
    auto* stats = new QFormLayout(pnlStats);
    edtValuationPerPoint = line("edtValuationPerPoint", pnlStats);
    edtSlippagePerContract = line("edtSlippagePerContract", pnlStats);
    edtInitMarginPerContract = line("edtInitMarginPerContract", pnlStats);
    for (QLineEdit* e : {edtValuationPerPoint, edtSlippagePerContract, edtInitMarginPerContract}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        setBackground(e, browseColor);
    }
    stats->addRow(QStringLiteral("Valuation per point"), edtValuationPerPoint);
    stats->addRow(QStringLiteral("Slippage (points)"), edtSlippagePerContract);
    stats->addRow(QStringLiteral("Initial margin"), edtInitMarginPerContract);

    auto* pcBox = new QGroupBox(QStringLiteral("Profit centers"), details);
    auto* pcLayout = new QHBoxLayout(pcBox);
    pnlPCArea = new QWidget(pcBox);
    pnlPCArea->setObjectName(QStringLiteral("pnlPCArea"));
    // Three rows show at once; more scroll.
    pnlPCArea->setFixedSize(192, 2 + 3 * pcRowHeight + 4);
    sbPC = new QScrollBar(Qt::Vertical, pcBox);
    sbPC->setObjectName(QStringLiteral("sbPC"));
    pcLayout->addWidget(pnlPCArea);
    pcLayout->addWidget(sbPC);
    pcLayout->addStretch();
    // The scroll bar does not scroll a viewport; sbPCChange moves the rows themselves.
    connect(sbPC, &QScrollBar::valueChanged, this, &TfrmTrade::sbPCChange);

    auto* notesBox = new QGroupBox(QStringLiteral("Notes"), details);
    auto* notesLayout = new QVBoxLayout(notesBox);
    memoNotes = new QPlainTextEdit(notesBox);
    memoNotes->setObjectName(QStringLiteral("memoNotes"));
    notesLayout->addWidget(memoNotes);

    lblLocked = new QLabel(QStringLiteral("Locked: this sample trade illustrates the reports"), details);
    lblLocked->setObjectName(QStringLiteral("lblLocked"));
    lblLocked->setStyleSheet(QStringLiteral("QLabel { color: #8a5a00; font-weight: bold; }"));

    // The trade box fills column 0 of the top three rows, notes and the locked label span both
    // columns, and the notes row takes extra height.
    detailLayout->addWidget(tradeBox, 0, 0, 3, 1);
    detailLayout->addWidget(pnlInfo, 0, 1);
    detailLayout->addWidget(pnlStats, 1, 1);
    detailLayout->addWidget(pcBox, 2, 1);
    detailLayout->addWidget(notesBox, 3, 0, 1, 2);
    detailLayout->addWidget(lblLocked, 4, 0, 1, 2);
    detailLayout->setRowStretch(3, 1);

    Splitter1->addWidget(pnlList);
    Splitter1->addWidget(details);
    Splitter1->setStretchFactor(1, 1);
    // A stored width under 3, such as 0 or a negative number, falls back to the default 205.
    int width = m_dm.Settings().readInt(settingsSection, listWidthKey, defaultListWidth);
    if (width < 3) {
        width = defaultListWidth;
    }
    Splitter1->setSizes({width, 800});
    // The list width is stored on every move of the splitter, not only on close.
    connect(Splitter1, &QSplitter::splitterMoved, this,
            [this] { m_dm.Settings().writeInt(settingsSection, listWidthKey, pnlList->width()); });

    connect(lpsBtnNew, &QToolButton::clicked, this, [this] { lpsBtnNewClick(); });
    connect(lpsBtnEdit, &QToolButton::clicked, this, [this] { lpsBtnEditClick(); });
    connect(lpsBtnSave, &QToolButton::clicked, this, [this] { lpsBtnSaveClick(); });
    connect(lpsBtnCancel, &QToolButton::clicked, this, [this] { lpsBtnCancelClick(); });
    connect(lpsBtnDelete, &QToolButton::clicked, this, [this] { lpsBtnDeleteClick(); });
    connect(lpsWorkSheet, &QToolButton::clicked, this, [this] { lpsWorkSheetClick(); });
    connect(lbsBtnLookup, &QToolButton::clicked, this, [this] { lbsBtnLookupClick(); });
    connect(lpsBtnReRun, &QToolButton::clicked, this, [this] { lpsBtnReRunClick(); });
    connect(lpsBtnClose, &QToolButton::clicked, this, [this] { closeForm(); });
    // User selections move the edited trade; gridRowChanged ignores the ones selectGridRow makes.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { gridRowChanged(current.row()); });
    // Only dates the user picks search for a trade; date sets made while m_syncing is true are
    // ignored.
    connect(DateTimePicker1, &QDateEdit::userDateChanged, this, [this](const QDate& day) {
        if (!m_syncing) {
            DateTimePicker1Change(day);
        }
    });
    // Before the spin box's binder, so that the number still differs from the stored one.
    connect(cboNumber, &QSpinBox::textChanged, this, &TfrmTrade::contractsTyped);
    // Typing in the spin box's inner line edit is handled by the same slot.
    if (auto* typed = cboNumber->findChild<QLineEdit*>()) {
        connect(typed, &QLineEdit::textEdited, this, &TfrmTrade::contractsTyped);
    }
    // Any change to the buffer or its state recolours the results and updates the buttons.
    connect(&cdsTrades, &ClientDataSet::dataChanged, this, [this] {
        updateResultColours();
        UpdateControls();
    });
    connect(&cdsTrades, &ClientDataSet::stateChanged, this, [this] { UpdateControls(); });
}

void TfrmTrade::bindEditors()
{
    ClientDataSet* ds = &cdsTrades;
    // With autoEdit off, typing does not start editing; New or Edit must put the buffer in edit
    // first. Binders are kept by field name for Bind, Unbind and the pending-input checks.
    auto keep = [this](ui::DataBinder* binder) {
        binder->setAutoEdit(false);
        m_binders[binder->fieldName()] = binder;
    };
    keep(new ui::DateTimeEditBinder(edtTradeDate, ds, QStringLiteral("trade_dt"), m_prompter));
    keep(new ui::TextComboBinder(cboPosition, ds, QStringLiteral("trade_position"), m_prompter));
    keep(new ui::LookupComboBinder(cboLUType, ds, QStringLiteral("trade_type_id"), cdsTradeTypes,
                                   QStringLiteral("trade_type_id"), QStringLiteral("type_code"), m_prompter));
    keep(new ui::LookupComboBinder(cboLUSymbol, ds, QStringLiteral("symbol_id"), cdsSymbolLU,
                                   QStringLiteral("symbol_id"), QStringLiteral("symbol_code"), m_prompter));
    keep(new ui::TextComboBinder(cboMonth, ds, QStringLiteral("expire_month"), m_prompter));
    keep(new ui::TextComboBinder(cboYear, ds, QStringLiteral("expire_year"), m_prompter));
    keep(new ui::SpinBoxBinder(cboNumber, ds, QStringLiteral("trade_num"), m_prompter));
    keep(new ui::LineEditBinder(edtEntryPrice, ds, QStringLiteral("entry_price"), m_prompter));
    keep(new ui::LineEditBinder(edtExitPrice, ds, QStringLiteral("exit_price"), m_prompter));
    keep(new ui::LineEditBinder(edtCapital, ds, QStringLiteral("capital"), m_prompter));
    keep(new ui::MemoBinder(memoNotes, ds, QStringLiteral("comment"), m_prompter));
    keep(new ui::LineEditBinder(edtCommission, ds, QStringLiteral("commision"), m_prompter));
    keep(new ui::LineEditBinder(edtSlippage, ds, QStringLiteral("slippage"), m_prompter));
    keep(new ui::LineEditBinder(edtInitialMargin, ds, QStringLiteral("margin"), m_prompter));
    keep(new ui::LineEditBinder(edtProfitLoss, ds, QStringLiteral("profit"), m_prompter));
    keep(new ui::LineEditBinder(edtTC, ds, QStringLiteral("percent_capital"), m_prompter));
    // After the binders, which mark the typing as pending input first.
    for (QLineEdit* e : {edtEntryPrice, edtExitPrice, edtCapital, edtCommission}) {
        connect(e, &QLineEdit::textEdited, this, [this] { CalcTrade(); });
    }
    // The computed figures are shown, not typed (the commission and slippage are the
    // exceptions a trader may correct).
    for (const char* computed : {"margin", "profit", "percent_capital"}) {
        cdsTrades.FieldByName(QString::fromLatin1(computed)).SetReadOnly(true);
    }
}

// ---------------------------------------------------------------------------
// Binding and loading

void TfrmTrade::Bind()
{
    // Reattaches every binder, the profit-center ones included, so the widgets show the buffer
    // again.
    for (auto& [name, binder] : m_binders) {
        binder->setDataSet(&cdsTrades);
    }
    pnlPCArea->show();
    Bound = true;
}

void TfrmTrade::Unbind()
{
    // The profit-center rows are hidden while no binder is attached.
    pnlPCArea->hide();
    for (auto& [name, binder] : m_binders) {
        binder->setDataSet(nullptr);
    }
    Bound = false;
}

void TfrmTrade::Reload()
{
    // The binders are detached during the reload, so filling the buffer does not drive the widgets
    // one field at a time; they are reattached at the end if they were attached.
    data::BusyScope busy(m_dm);
    const bool wasBound = Bound;
    if (Bound) {
        Unbind();
    }
    // Everything pending is forgotten without a prompt: callers that must keep changes save first,
    // as WorkAreaChanged does.
    m_originals.clear();
    m_members.clear();
    m_inserting = false;
    m_current = -1;

    // The data module's list is taken over rather than copied; it is marked as no longer
    // read, so the next refresh reads it again, and it is handed back on close.
    const std::optional<data::TradeFinderCriteria> wanted =
        m_asResults ? m_dm.FinderCriteria : std::optional<data::TradeFinderCriteria>();
    data::TradeList& list = m_dm.qryTrade;
    // The query is refreshed only when the held list does not match and this window wants what the
    // module's criteria ask for; a plain window while finder criteria are held goes to the else
    // branch below.
    if (!(list.active && list.workArea == m_dm.currentWorkArea() && list.criteria == wanted) &&
        wanted == m_dm.FinderCriteria) {
        m_dm.RefreshTradeQuery();
    }
    m_model->resetAll(); // announced before the rows change under the view
    if (list.active && list.workArea == m_dm.currentWorkArea() && list.criteria == wanted) {
        // The matching list's rows are moved into this window and the list is left empty and
        // inactive.
        m_rows = std::move(list.rows);
        list.rows = {};
        list.active = false;
        m_criteria = list.criteria;
    } else {
        // The normal window while finder results are held: it reads the whole list itself.
        m_rows.clear();
        m_criteria.reset();
        // Without a work area or a connection the list stays empty.
        if (const auto area = m_dm.currentWorkArea(); area && m_dm.Connected()) {
            m_rows = data::loadTradeList(m_dm.Connection(), *area);
        }
    }

    // Profit centers and lookups come first: loadBuffer fills the profit-center fields and reads
    // the code maps.
    buildProfitCenters();
    fillLookups();
    // Row count at load; a successful save adds one for each new trade.
    TotalTrades = static_cast<int>(m_rows.size());
    m_model->negColor = m_dm.NegStatColor;
    m_model->negFormat = m_dm.NegFormat;
    m_model->resetAll();
    // The first trade is loaded, or the buffer emptied when there are none.
    loadBuffer(m_rows.empty() ? -1 : 0);
    if (wasBound) {
        Bind();
    }
    // The grid selection follows the loaded trade, or is cleared when there is none.
    selectGridRow(m_current);
    pnlTitle->setText(QStringLiteral("Trades \u2014 %1 Business Organization").arg(m_dm.WorkArea()));
}

void TfrmTrade::buildProfitCenters()
{
    // The old rows are deleted with their check boxes before new ones are built.
    for (QFrame* row : m_pcRows) {
        delete row;
    }
    m_pcRows.clear();
    m_pcIds.clear();
    // Removes the profit-center fields from the last back to m_pcFirst, with their binder entries,
    // so a reload does not stack fields.
    while (cdsTrades.FieldCount() > m_pcFirst) {
        const QString name = cdsTrades.FieldAt(cdsTrades.FieldCount() - 1).FieldName();
        m_binders.erase(name);
        cdsTrades.RemoveField(name);
    }
    try {
        for (const data::ProfitCenterRow& pc : m_dm.tblProfitCenter) {
            // Only active profit centers get a field and a row.
            if (pc.status != data::statusActive) {
                continue;
            }
            // Names that become equal once blanks are replaced and cut still get a box each.
            QString name = ProfitCenterFieldName(pc.name);
            // When the name is taken, the base is cut to 31 minus the suffix length and "_2", then
            // "_3" and so on are tried: with a 31-character base and suffix "_2" the base keeps 29
            // characters, so names stay at 31 characters at most.
            for (int n = 2; cdsTrades.FindField(name) != nullptr; ++n) {
                const QString suffix = QStringLiteral("_%1").arg(n);
                name = ProfitCenterFieldName(pc.name).left(31 - suffix.size()) + suffix;
            }
            Field& field = cdsTrades.AddField(name, FieldType::Boolean);
            // Position i of m_pcIds, field m_pcFirst + i and m_pcRows[i] all describe the same
            // profit center; loadBuffer and Save rely on that alignment.
            field.SetTag(pc.profit_center_id);
            m_pcIds.push_back(pc.profit_center_id);

            const int index = static_cast<int>(m_pcRows.size());
            auto* row = new QFrame(pnlPCArea);
            row->setObjectName(QStringLiteral("pnlPC_") + name);
            row->setFrameShape(QFrame::Panel);
            row->setFrameShadow(QFrame::Raised);
            row->setAutoFillBackground(true);
            // Row i starts at 2 + i × 23; rows past the third lie below the visible area until
            // scrolled.
            row->setGeometry(3, 2 + index * pcRowHeight, 186, pcRowHeight);
            auto* box = new QCheckBox(pc.name, row);
            box->setObjectName(QStringLiteral("cdsTrades") + name);
            box->setGeometry(5, 4, 180, 17);
            QPalette readable = box->palette();
            readable.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x30, 0x30, 0x30));
            box->setPalette(readable);
            auto* binder = new ui::CheckBoxBinder(box, &cdsTrades, name, m_prompter);
            binder->setAutoEdit(false);
            // A locked profit center's check box can never be changed; its row explains why in a
            // tooltip.
            if (pc.locked) {
                binder->setLockedWhen([] { return true; });
                row->setToolTip(lockedHint);
            }
            m_binders[name] = binder;
            row->show();
            m_pcRows.push_back(row);
        }
    } catch (const std::exception& error) {
        // The error is shown and the rows already built stay.
        m_prompter.message(QString::fromUtf8(error.what()), PromptIcon::Error, PromptButtons::Ok);
    }
    const int count = static_cast<int>(m_pcRows.size());
    // Up to three rows fit, so the scroll bar appears only from four. With five rows the range is
    // 1 to 3, and position 3 shows the last three rows.
    if (count < 4) {
        sbPC->hide();
    } else {
        const QSignalBlocker block(sbPC);
        sbPC->setRange(1, count - 2);
        sbPC->setPageStep(1);
        sbPC->setValue(1);
        sbPC->show();
    }
}

void TfrmTrade::sbPCChange(int position)
{
    // Rows before the scroll position are moved above the area by their own height, out of sight;
    // the rest are stacked from 4 pixels down. Position 2 hides row 0 and puts row 1 at 4 and row
    // 2 at 27.
    int top = 4;
    for (int i = 0; i < static_cast<int>(m_pcRows.size()); ++i) {
        QFrame* row = m_pcRows[static_cast<std::size_t>(i)];
        if (i + 1 < position) {
            row->move(row->x(), 4 - row->height());
        } else {
            row->move(row->x(), top);
            top += row->height();
        }
    }
}

void TfrmTrade::fillLookups()
{
    m_model->typeCodes.clear();
    m_model->symbolCodes.clear();
    // The list names every trade's type and symbol, also ones no longer offered here.
    for (const data::TradeTypeRow& t : m_dm.tblTradeType.allRows()) {
        m_model->typeCodes[t.trade_type_id] = t.type_code;
    }
    for (const data::SymbolRow& s : m_dm.tblSymbol.allRows()) {
        m_model->symbolCodes[s.symbol_id] = s.symbol_code;
    }
    {
        // The combos are detached from the lookup data while it is refilled.
        ControlsDisabled off(cdsTradeTypes);
        cdsTradeTypes.EmptyDataSet();
        // Only active trade types are offered for choosing.
        for (const data::TradeTypeRow& t : m_dm.tblTradeType) {
            if (t.status == data::statusActive) {
                cdsTradeTypes.Append();
                cdsTradeTypes.FieldByName(QStringLiteral("trade_type_id")).SetInteger(t.trade_type_id);
                cdsTradeTypes.FieldByName(QStringLiteral("type_code")).SetString(t.type_code);
                cdsTradeTypes.Post();
            }
        }
        cdsTradeTypes.MergeChangeLog();
    }
    {
        ControlsDisabled off(cdsSymbolLU);
        // The filter and its remembered text are cleared so that the next applySymbolFilter sets
        // the filter again.
        cdsSymbolLU.SetFilter({});
        m_symbolFilter.clear();
        cdsSymbolLU.EmptyDataSet();
        for (const data::SymbolRow& s : m_dm.tblSymbol) {
            if (s.status == data::statusActive) {
                cdsSymbolLU.Append();
                cdsSymbolLU.FieldByName(QStringLiteral("symbol_id")).SetInteger(s.symbol_id);
                // A symbol without a trade type is stored as null and matches no filter, because
                // the filter only accepts an int64 value.
                cdsSymbolLU.FieldByName(QStringLiteral("trade_type_id")).SetValue(valueOf(s.trade_type_id));
                cdsSymbolLU.FieldByName(QStringLiteral("symbol_code")).SetString(s.symbol_code);
                cdsSymbolLU.Post();
            }
        }
        cdsSymbolLU.MergeChangeLog();
    }
}

void TfrmTrade::applySymbolFilter()
{
    const Field& type = cdsTrades.FieldByName(QStringLiteral("trade_type_id"));
    // With an empty buffer, a null type or a type id under 1, the id is 0, so only symbols whose
    // trade type is 0 are offered.
    const RowId id = cdsTrades.IsEmpty() || type.IsNull() || type.AsInteger() < 1 ? 0 : type.AsInteger();
    const QString filter = QStringLiteral("trade_type_id=%1").arg(id);
    // The filter's text form is remembered to skip unchanged filters; tradeTypeChanged compares it
    // to find a real change of type.
    if (filter == m_symbolFilter) {
        return;
    }
    m_symbolFilter = filter;
    cdsSymbolLU.SetFilter([id](const RowView& row) {
        const auto* value = std::get_if<std::int64_t>(&row.value(QStringLiteral("trade_type_id")));
        return value && *value == id;
    });
}

void TfrmTrade::loadBuffer(int index)
{
    // m_loading makes the validate and change handlers do nothing while the row is copied in;
    // m_numberEmpty is reset so CalcTrade reads the stored count.
    m_loading = true;
    m_numberEmpty = false;
    m_current = index;
    try {
        ControlsDisabled off(cdsTrades);
        // Index -1 leaves an empty buffer.
        if (index < 0) {
            cdsTrades.EmptyDataSet();
        } else {
            const TradeRow& t = m_rows[static_cast<std::size_t>(index)];
            // The buffer holds at most one row: it is appended when empty and edited in place
            // otherwise.
            if (cdsTrades.IsEmpty()) {
                cdsTrades.Append();
            } else {
                cdsTrades.Edit();
            }
            auto set = [this](const char* name, const FieldValue& value) {
                cdsTrades.FieldByName(QString::fromLatin1(name)).SetValue(value);
            };
            set("trade_id", static_cast<std::int64_t>(t.trade_id));
            set("work_area", data::workAreaText(t.work_area));
            set("trade_position", t.trade_position);
            set("symbol_id", valueOf(t.symbol_id));
            set("trade_dt", toDateTime(t.trade_dt));
            set("trade_num", valueOf(t.trade_num));
            set("entry_price", valueOf(t.entry_price));
            set("exit_price", valueOf(t.exit_price));
            set("profit", valueOf(t.profit));
            set("status", t.status);
            set("comment", t.comment);
            set("expire_month", valueOf(t.expire_month));
            set("expire_year", valueOf(t.expire_year));
            set("capital", valueOf(t.capital));
            set("commision", valueOf(t.commision));
            set("slippage", valueOf(t.slippage));
            set("margin", valueOf(t.margin));
            set("trade_type_id", valueOf(t.trade_type_id));
            set("percent_capital", valueOf(t.percent_capital));
            set("locked", t.locked);
            set("symbol_code", t.symbol_id && m_model->symbolCodes.count(*t.symbol_id)
                                   ? m_model->symbolCodes.at(*t.symbol_id)
                                   : QString());
            set("type_code", t.trade_type_id && m_model->typeCodes.count(*t.trade_type_id)
                                 ? m_model->typeCodes.at(*t.trade_type_id)
                                 : QString());
            // Memberships: known ones from memory, others read once when the trade is
            // reached, so moving back to a trade does not read the link table again.
            auto known = m_members.find(t.trade_id);
            // The link table is read only while LoadOnScroll is on, for a stored trade (id not 0),
            // when profit centers exist and a connection is open.
            if (known == m_members.end() && LoadOnScroll && t.trade_id != 0 && pcFieldCount() > 0 &&
                m_dm.Connected()) {
                const auto ids = TradeEntryStore(m_dm.Connection()).memberships(t.trade_id);
                std::vector<bool> member;
                for (RowId pc : m_pcIds) {
                    // One flag per profit center in m_pcIds order, true when the trade is linked
                    // to it.
                    member.push_back(std::find(ids.begin(), ids.end(), pc) != ids.end());
                }
                known = m_members.emplace(t.trade_id, std::move(member)).first;
            }
            for (int i = 0; i < pcFieldCount(); ++i) {
                Field& f = cdsTrades.FieldAt(m_pcFirst + i);
                if (known != m_members.end()) {
                    f.SetBoolean(known->second[static_cast<std::size_t>(i)]);
                } else {
                    // With no known memberships the fields are null; postBuffer then stores no
                    // memberships for the row.
                    f.Clear();
                }
            }
            cdsTrades.Post();
        }
        // Merging the change log makes the copied values the baseline, so postBuffer's ChangeCount
        // counts only later edits.
        cdsTrades.MergeChangeLog();
    } catch (...) {
        // m_loading is reset before the error leaves, or every handler would stay switched off.
        m_loading = false;
        throw;
    }
    m_loading = false;
    // After the fields hold the trade: symbols offered for its type, symbol readouts and result
    // colours.
    applySymbolFilter();
    updateSymbolReadouts();
    updateResultColours();
}

TradeRow TfrmTrade::bufferRow() const
{
    auto f = [this](const char* name) -> const Field& {
        return cdsTrades.FieldByName(QString::fromLatin1(name));
    };
    TradeRow t;
    // Requires a current row (m_current >= 0); postBuffer calls it only then.
    t.trade_id = f("trade_id").AsInteger();
    // A trade never moves to another work area; the field only shows it.
    t.work_area = m_rows[static_cast<std::size_t>(m_current)].work_area;
    t.trade_position = f("trade_position").AsString();
    t.symbol_id = optId(f("symbol_id"));
    t.trade_dt = fromDateTime(f("trade_dt").AsDateTime());
    t.trade_num = optInt(f("trade_num"));
    t.entry_price = optCurrency(f("entry_price"));
    t.exit_price = optCurrency(f("exit_price"));
    t.profit = optCurrency(f("profit"));
    t.status = f("status").AsString();
    t.comment = f("comment").AsString();
    t.expire_month = optInt(f("expire_month"));
    t.expire_year = optInt(f("expire_year"));
    t.capital = optCurrency(f("capital"));
    t.commision = optCurrency(f("commision"));
    t.slippage = optCurrency(f("slippage"));
    t.margin = optCurrency(f("margin"));
    t.trade_type_id = optId(f("trade_type_id"));
    t.percent_capital =
        f("percent_capital").IsNull() ? std::nullopt : std::optional<double>(f("percent_capital").AsDouble());
    t.locked = f("locked").AsBoolean();
    return t;
}

std::vector<bool> TfrmTrade::bufferMemberships() const
{
    std::vector<bool> member;
    for (int i = 0; i < pcFieldCount(); ++i) {
        member.push_back(cdsTrades.FieldAt(m_pcFirst + i).AsBoolean());
    }
    return member;
}

bool TfrmTrade::postBuffer()
{
    // With nothing being edited there is nothing to post, which counts as success.
    if (!cdsTrades.IsEditing()) {
        return true;
    }
    try {
        cdsTrades.Post();
    } catch (const std::exception& error) {
        showError(error);
        return false;
    }
    // Only a buffer with changes since the last merge is written back into m_rows.
    if (cdsTrades.ChangeCount() > 0 && m_current >= 0) {
        TradeRow& row = m_rows[static_cast<std::size_t>(m_current)];
        // The original is kept only at the first change of a trade, so later edits still restore
        // to the stored row; a new trade (id 0) keeps none, and discardPending removes it instead.
        if (row.trade_id != 0 && m_originals.count(row.trade_id) == 0) {
            m_originals.emplace(row.trade_id, row);
        }
        row = bufferRow();
        // Memberships are remembered only when the profit-center fields hold values rather than
        // null.
        if (pcFieldCount() > 0 && !cdsTrades.FieldAt(m_pcFirst).IsNull()) {
            m_members[row.trade_id] = bufferMemberships();
        }
        m_model->rowChanged(m_current);
    }
    // Merged so the next post counts only changes made after this one.
    cdsTrades.MergeChangeLog();
    return true;
}

bool TfrmTrade::moveTo(int index)
{
    // The current index gives true without reloading; an index outside the rows gives false.
    if (index == m_current || index < 0 || index >= static_cast<int>(m_rows.size())) {
        return index == m_current;
    }
    // While a new trade is being inserted the selection cannot move, nor when the buffer cannot be
    // posted.
    if (m_inserting || !postBuffer()) {
        return false;
    }
    loadBuffer(index);
    // Edit mode follows the selection: the trade reached is edited as well.
    if (EditMode && !ResultsMode) {
        lpsBtnEditClick();
    }
    const QSignalBlocker block(DateTimePicker1);
    // The picker shows the reached trade's date, with its signals blocked so this does not search.
    DateTimePicker1->setDate(m_rows[static_cast<std::size_t>(index)].trade_dt.date);
    UpdateControls();
    return true;
}

void TfrmTrade::gridRowChanged(int row)
{
    // Changes made by selectGridRow are not moves of the user.
    if (m_syncing) {
        return;
    }
    if (!moveTo(row)) {
        // A refused move puts the grid's selection back on the trade still being edited.
        selectGridRow(m_current);
    }
}

void TfrmTrade::selectGridRow(int row)
{
    // m_syncing stays set while the grid and picker are moved from code, so their handlers ignore
    // the change.
    m_syncing = true;
    if (row >= 0) {
        DBGrid1->setCurrentIndex(m_model->index(row, 0));
        DBGrid1->scrollTo(m_model->index(row, 0));
    } else {
        DBGrid1->clearSelection();
    }
    m_syncing = false;
}

void TfrmTrade::SelectIndex(int index)
{
    // The grid is moved only when the buffer has moved, so the two never disagree.
    if (moveTo(index)) {
        selectGridRow(index);
    }
}

bool TfrmTrade::HasPendingChanges() const
{
    // Pending means an inserted row, rows posted but not saved (those with an original), or
    // unposted edits in the buffer.
    return m_inserting || !m_originals.empty() || (cdsTrades.IsEditing() && cdsTrades.Modified());
}

void TfrmTrade::showError(const std::exception& error)
{
    // A ValidationError is shown as a warning with its own message; any other error as an error
    // with its text.
    if (const auto* invalid = dynamic_cast<const ValidationError*>(&error)) {
        m_prompter.message(invalid->message(), PromptIcon::Warning, PromptButtons::Ok);
    } else {
        m_prompter.message(QString::fromUtf8(error.what()), PromptIcon::Error, PromptButtons::Ok);
    }
}

// ---------------------------------------------------------------------------
// Commands

void TfrmTrade::lpsBtnNewClick()
{
    // A new trade belongs to the current work area; with none current there is nowhere
    // to put it.
    if (ResultsMode || m_inserting || !m_dm.currentWorkArea() || !postBuffer()) {
        return;
    }
    // A new trade computes its costs from its symbol; LoadOnScroll is off while the row is set up
    // and on again at the end.
    RecalcCosts = true;
    LoadOnScroll = false;
    QDateTime date = QDateTime::currentDateTime();
    std::optional<Currency> capital;
    // The first New of this window, or New on an empty list, uses now and no capital; later ones
    // carry the last saved date and, if positive, its capital.
    if (!FirstNew && !m_rows.empty()) {
        date = LastTradeDate;
        if (LastCapital > Currency()) {
            capital = LastCapital;
        }
    }
    // Remembered so tradeDateChanged can clear the carried capital when the trader moves to
    // another day.
    m_carriedCapital = capital;

    TradeRow fresh;
    fresh.work_area = *m_dm.currentWorkArea();
    fresh.trade_position = data::positionBuy;
    fresh.status = data::statusActive;
    // The new row goes to the front between two resets; its memberships, keyed 0 until saved,
    // start all unchecked rather than null.
    m_model->resetAll();
    m_rows.insert(m_rows.begin(), fresh);
    m_inserting = true;
    m_members[0] = std::vector<bool>(static_cast<std::size_t>(pcFieldCount()), false);
    m_model->resetAll();
    loadBuffer(0);

    // m_inNew stops tradeDateChanged from clearing the carried capital while the date is set here.
    m_inNew = true;
    try {
        cdsTrades.Edit();
        auto field = [this](const char* name) -> Field& {
            return cdsTrades.FieldByName(QString::fromLatin1(name));
        };
        field("trade_num").SetInteger(1);
        field("trade_dt").SetDateTime(date);
        if (capital) {
            field("capital").SetCurrency(*capital);
        }
        // Defaults are read from the first preference row at the work area's index: the type is
        // set as is, even null, while a symbol, month or year is set only when present and above
        // 0.
        if (!m_dm.tblPreference.empty()) {
            if (const auto area = m_dm.currentWorkArea()) {
                const data::PreferenceRow& pref = m_dm.tblPreference.front();
                const auto at = static_cast<std::size_t>(*area);
                field("trade_type_id").SetValue(valueOf(pref.type_id[at]));
                if (pref.symbol_id[at] && *pref.symbol_id[at] > 0) {
                    field("symbol_id").SetInteger(*pref.symbol_id[at]);
                }
                if (pref.symbol_mo[at] && *pref.symbol_mo[at] > 0) {
                    field("expire_month").SetInteger(*pref.symbol_mo[at]);
                }
                if (pref.symbol_yr[at] && *pref.symbol_yr[at] > 0) {
                    field("expire_year").SetInteger(*pref.symbol_yr[at]);
                }
            }
        }
    } catch (const std::exception& error) {
        // A rejected default is shown; the new row stays for the trader to finish.
        showError(error);
    }
    m_inNew = false;
    EditMode = true;
    FirstNew = false;
    LoadOnScroll = true;
    // The new trade is row 0, at the top of the grid.
    selectGridRow(0);
    UpdateControls();
    edtTradeDate->setFocus();
}

void TfrmTrade::lpsBtnEditClick()
{
    // Results, an empty list and locked trades cannot be edited; the buttons are still refreshed.
    if (ResultsMode || m_current < 0 || currentLocked()) {
        UpdateControls();
        return;
    }
    cdsTrades.Edit();
    EditMode = true;
    UpdateControls();
}

bool TfrmTrade::lpsBtnSaveClick()
{
    // The buffer is posted first so its changes are in m_rows and m_originals.
    if (!postBuffer()) {
        return false;
    }
    // Finds the position of every row that has an original, that is every changed stored trade.
    std::unordered_map<RowId, std::size_t> at;
    if (!m_originals.empty()) {
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            if (m_originals.count(m_rows[i].trade_id) != 0) {
                at.emplace(m_rows[i].trade_id, i);
            }
        }
    }
    std::vector<std::size_t> positions;
    std::vector<TradeChange> changes;
    // Each change carries the row and, when known, its memberships paired with the profit-center
    // ids; a trade with unknown memberships sends none.
    auto add = [&](std::size_t index) {
        TradeChange change{m_rows[index], {}};
        if (const auto known = m_members.find(change.trade.trade_id); known != m_members.end()) {
            for (std::size_t i = 0; i < m_pcIds.size() && i < known->second.size(); ++i) {
                change.memberships.emplace_back(m_pcIds[i], known->second[i]);
            }
        }
        changes.push_back(std::move(change));
        positions.push_back(index);
    };
    // The inserted trade is row 0 and goes first.
    if (m_inserting) {
        add(0);
    }
    for (const auto& [id, index] : at) {
        add(index);
    }
    try {
        TradeEntryStore(m_dm.Connection()).save(changes);
    } catch (const std::exception& error) {
        // Nothing was stored; the trader's values stay, in edit, to be corrected or dropped.
        showError(error);
        // After a failure the buffer goes back into edit if the trader was editing, so the values
        // can still be changed.
        if (EditMode && !cdsTrades.IsEditing() && m_current >= 0 && !currentLocked()) {
            cdsTrades.Edit();
        }
        UpdateControls();
        return false;
    }
    // After a successful save, a new row takes the id read back from its change, its memberships
    // move from key 0 to that id, and the trade count rises by one.
    for (std::size_t i = 0; i < changes.size(); ++i) {
        TradeRow& row = m_rows[positions[i]];
        if (row.trade_id == 0) {
            row.trade_id = changes[i].trade.trade_id;
            if (auto pending = m_members.find(0); pending != m_members.end()) {
                m_members[row.trade_id] = pending->second;
                m_members.erase(0);
            }
            ++TotalTrades;
        }
    }
    m_originals.clear();
    m_inserting = false;
    if (m_current >= 0) {
        const TradeRow& saved = m_rows[static_cast<std::size_t>(m_current)];
        // The next New starts from this trade's date and capital; a trade without capital leaves
        // LastCapital at zero, which carries none.
        LastTradeDate = toDateTime(saved.trade_dt);
        LastCapital = saved.capital.value_or(Currency());
    }
    EditMode = false;
    m_model->resetAll();
    // The buffer is reloaded from the saved row, so it is no longer in edit and holds a fresh
    // baseline.
    loadBuffer(m_current);
    selectGridRow(m_current);
    UpdateControls();
    return true;
}

void TfrmTrade::discardPending()
{
    // Unposted edits are dropped first.
    if (cdsTrades.IsEditing()) {
        cdsTrades.Cancel();
    }
    m_model->resetAll();
    // Each changed row gets its original back; its memberships are forgotten so they are read
    // again from the link table.
    if (!m_originals.empty()) {
        for (TradeRow& row : m_rows) {
            if (const auto original = m_originals.find(row.trade_id); original != m_originals.end()) {
                row = original->second;
                m_members.erase(row.trade_id); // read again when reached
            }
        }
    }
    // The inserted row is always row 0; m_current 0 lets the caller's clamp land on the trade now
    // first.
    if (m_inserting) {
        m_rows.erase(m_rows.begin());
        m_members.erase(0);
        m_current = 0;
    }
    m_originals.clear();
    m_inserting = false;
    m_model->resetAll();
}

void TfrmTrade::lpsBtnCancelClick()
{
    discardPending();
    EditMode = false;
    const int count = static_cast<int>(m_rows.size());
    // The current index is clamped to the rows left: with 5 rows and index 7 it becomes 4; with
    // none it is -1.
    const int index = count == 0 ? -1 : std::clamp(m_current, 0, count - 1);
    loadBuffer(index);
    selectGridRow(index);
    UpdateControls();
}

void TfrmTrade::lpsBtnDeleteClick()
{
    // No deleting in results, with no trade, for a locked trade, or while editing.
    if (ResultsMode || m_current < 0 || currentLocked() || cdsTrades.IsEditing()) {
        return;
    }
    // A copy, because the row is erased before the prompt text is no longer needed.
    const TradeRow row = m_rows[static_cast<std::size_t>(m_current)];
    // The codes come from the buffer's code fields; a missing month or year leaves its side of the
    // "/" empty.
    const QString text =
        QStringLiteral("Delete trade?\n\nTrade Date: ") +
        QLocale().toString(row.trade_dt.date, QLocale::ShortFormat) + QStringLiteral("\nTrade Type: ") +
        cdsTrades.FieldByName(QStringLiteral("type_code")).AsString() + QStringLiteral("\nSymbol: ") +
        cdsTrades.FieldByName(QStringLiteral("symbol_code")).AsString() + QLatin1Char(' ') +
        (row.expire_month ? QString::number(*row.expire_month) : QString()) + QLatin1Char('/') +
        (row.expire_year ? QString::number(*row.expire_year) : QString()) + QStringLiteral("\n$P/L: ") +
        moneyText(row.profit.value_or(Currency())) +
        QStringLiteral("\n\n\nWarning! This will delete the Trade from all Profit Centers!");
    if (m_prompter.message(text, PromptIcon::Confirmation, PromptButtons::YesNo) == PromptAnswer::Yes) {
        try {
            // Deleting checks no figure: a trade the rules would not save now (an
            // imported $0.00 commission) must still be deletable.
            TradeEntryStore(m_dm.Connection()).softDelete(row.trade_id);
            m_model->resetAll();
            // The row goes between two resets and m_current keeps its number, so the next trade
            // takes its place; deleting index 3 of 4 rows leaves 3 rows and loads index 2.
            m_rows.erase(m_rows.begin() + m_current);
            m_members.erase(row.trade_id);
            m_model->resetAll();
            const int count = static_cast<int>(m_rows.size());
            const int index = count == 0 ? -1 : std::min(m_current, count - 1);
            loadBuffer(index);
            selectGridRow(index);
        } catch (const std::exception& error) {
            showError(error);
        }
    }
    // Edit mode ends whether or not the trade was deleted.
    EditMode = false;
    UpdateControls();
}

void TfrmTrade::DateTimePicker1Change(const QDate& day)
{
    // Jumping by date is off while editing and without a connection.
    if (cdsTrades.IsEditing() || !m_dm.Connected()) {
        return;
    }
    const auto area = m_dm.currentWorkArea();
    if (!area) {
        return;
    }
    // The store finds the first trade of that day; an id not in this window's rows, as in a
    // filtered list, moves nothing.
    const auto id = TradeEntryStore(m_dm.Connection()).firstTradeOn(*area, day);
    if (!id) {
        return;
    }
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].trade_id == *id) {
            SelectIndex(static_cast<int>(i));
            return;
        }
    }
}

void TfrmTrade::lbsBtnLookupClick()
{
    // The chosen capital can only go into a trade being edited.
    if (!cdsTrades.IsEditing()) {
        return;
    }
    const auto chosen = m_dialogs.capitalLookup(this, edtTradeDate->date());
    if (!chosen) {
        return;
    }
    try {
        // The capital is set through its text, as if typed, so it goes through the field's text
        // conversion and its validation.
        cdsTrades.FieldByName(QStringLiteral("capital")).SetText(*chosen);
    } catch (const std::exception& error) {
        showError(error);
    }
}

void TfrmTrade::lpsWorkSheetClick()
{
    // Only while editing and when a worksheet dialog was given.
    if (!cdsTrades.IsEditing() || !m_dialogs.workSheet) {
        return;
    }
    const auto result = m_dialogs.workSheet(this);
    if (!result) {
        return;
    }
    if (result->contracts) {
        Field& number = cdsTrades.FieldByName(QStringLiteral("trade_num"));
        // Only a different count counts as new contracts.
        if (number.IsNull() || number.AsInteger() != *result->contracts) {
            // New contracts mean new costs, as when they are typed.
            RecalcCosts = true;
            number.SetInteger(*result->contracts);
        }
    }
    if (result->avgEntry) {
        cdsTrades.FieldByName(QStringLiteral("entry_price")).SetCurrency(*result->avgEntry);
    }
    if (result->avgClose) {
        cdsTrades.FieldByName(QStringLiteral("exit_price")).SetCurrency(*result->avgClose);
    }
    // Recomputes the figures from the new prices and count.
    CalcTrade();
}

void TfrmTrade::lpsBtnReRunClick()
{
    // formClosing reads this flag to reopen the trade finder.
    ReRun = true;
    closeForm();
}

// ---------------------------------------------------------------------------
// The trade rules while typing

bool TfrmTrade::currentLocked() const
{
    // False when there is no current trade.
    return m_current >= 0 && m_rows[static_cast<std::size_t>(m_current)].locked;
}

bool TfrmTrade::hasSymbol() const
{
    const Field& symbol = cdsTrades.FieldByName(QStringLiteral("symbol_id"));
    // True only when the buffer's symbol id is found among all symbol rows, inactive ones
    // included.
    return !cdsTrades.IsEmpty() && !symbol.IsNull() &&
           m_dm.tblSymbol.allRows().end() !=
               std::find_if(m_dm.tblSymbol.allRows().begin(), m_dm.tblSymbol.allRows().end(),
                            [&](const data::SymbolRow& s) { return s.symbol_id == symbol.AsInteger(); });
}

std::optional<Currency> TfrmTrade::amountInput(QLineEdit* edit, const QString& fieldName) const
{
    // What is being typed counts before it is stored: the figures follow every key.
    const auto binder = m_binders.find(fieldName);
    // Pending typed text is parsed; without pending input the stored field value is used.
    if (binder != m_binders.end() && binder->second->hasPendingInput()) {
        return data::ParseAmountCurrency(edit->text());
    }
    return optCurrency(cdsTrades.FieldByName(fieldName));
}

void TfrmTrade::CalcTrade()
{
    // Skipped when already running (the stores below fire change handlers that call back here),
    // while loading, when unbound or when not editing.
    if (Calculating || m_loading || !Bound || !cdsTrades.IsEditing()) {
        return;
    }
    Calculating = true;
    try {
        auto field = [this](const char* name) -> Field& {
            return cdsTrades.FieldByName(QString::fromLatin1(name));
        };
        TradeInputs in;
        const Field& number = field("trade_num");
        // An emptied spin box counts as 0 contracts even though the field keeps its last number.
        in.contracts = m_numberEmpty || number.IsNull() ? 0 : static_cast<int>(number.AsInteger());
        in.entry = amountInput(edtEntryPrice, QStringLiteral("entry_price")).value_or(Currency());
        in.exit = amountInput(edtExitPrice, QStringLiteral("exit_price")).value_or(Currency());
        in.capital = amountInput(edtCapital, QStringLiteral("capital")).value_or(Currency());
        in.isShort = field("trade_position").AsString() == data::positionSell;
        // A known symbol gives its valuation, slippage and initial margin, each zero when absent;
        // without a symbol the inputs keep their defaults.
        if (!field("symbol_id").IsNull()) {
            const RowId id = field("symbol_id").AsInteger();
            for (const data::SymbolRow& s : m_dm.tblSymbol.allRows()) {
                if (s.symbol_id == id) {
                    in.symbol = SymbolSpec{s.valuation.value_or(Currency()), s.slippage.value_or(Currency()),
                                           s.initial_margin.value_or(Currency())};
                }
            }
        }
        if (!m_dm.tblPreference.empty()) {
            // The rt_commision of the first preference row, or zero when it has none.
            in.rtCommission = m_dm.tblPreference.front().rt_commision.value_or(Currency());
        }
        TradeFigures figures;
        // The commission may come from typing in progress, the slippage only from its field; the
        // calculation may replace either, depending on RecalcCosts.
        figures.commision = amountInput(edtCommission, QStringLiteral("commision"));
        figures.slippage = optCurrency(field("slippage"));
        olv::trades::CalcTrade(in, figures, RecalcCosts);

        // A figure the trader is typing is left alone: rewriting it would move the caret.
        auto store = [this](const char* name, const FieldValue& value) {
            const QString key = QString::fromLatin1(name);
            const auto binder = m_binders.find(key);
            if (binder != m_binders.end() && binder->second->hasPendingInput()) {
                return;
            }
            Field& f = cdsTrades.FieldByName(key);
            // Only changed values are written; read-only is lifted for the write because margin,
            // profit and percent are read-only fields.
            if (f.Value() != value) {
                const bool readOnly = f.ReadOnly();
                f.SetReadOnly(false);
                f.SetValue(value);
                f.SetReadOnly(readOnly);
            }
        };
        store("commision", valueOf(figures.commision));
        store("slippage", valueOf(figures.slippage));
        store("margin", valueOf(figures.margin));
        store("profit", valueOf(figures.profit));
        store("percent_capital", valueOf(figures.percent_capital));
    } catch (const ConversionError&) {
        // Half a number ("1.2.") is not read yet; the figures follow once it is one.
    } catch (const std::exception& error) {
        // Calculating is reset on this path too, or no later calculation would run.
        Calculating = false;
        showError(error);
        return;
    }
    Calculating = false;
}

void TfrmTrade::contractsTyped(const QString&)
{
    if (!Bound || m_loading || !cdsTrades.IsEditing()) {
        return;
    }
    // cleanText has no prefix or suffix, so it compares with the stored number's text.
    const QString text = cboNumber->cleanText();
    Field& number = cdsTrades.FieldByName(QStringLiteral("trade_num"));
    // Text equal to the stored count does nothing: "12" typed over a stored 12 changes no cost.
    if (!number.IsNull() && text == number.AsString() && !m_numberEmpty) {
        return;
    }
    RecalcCosts = true;
    // An empty box is remembered, not stored, so CalcTrade counts 0 while the field keeps its
    // value.
    m_numberEmpty = text.isEmpty();
    if (!text.isEmpty()) {
        // The caret position is saved and restored around storing the number, which updates the
        // spin box through its binder.
        const int position =
            cboNumber->findChild<QLineEdit*>() ? cboNumber->findChild<QLineEdit*>()->cursorPosition() : 0;
        number.SetInteger(text.toInt());
        if (auto* edit = cboNumber->findChild<QLineEdit*>()) {
            edit->setCursorPosition(position);
        }
    }
    CalcTrade();
}

void TfrmTrade::symbolChanged()
{
    if (m_loading) {
        return;
    }
    // A new symbol means new per-contract costs, then new readouts.
    RecalcCosts = true;
    CalcTrade();
    updateSymbolReadouts();
    const Field& symbol = cdsTrades.FieldByName(QStringLiteral("symbol_id"));
    if (cdsTrades.IsEditing()) {
        // The code field follows the id so the delete prompt shows the right symbol.
        cdsTrades.FieldByName(QStringLiteral("symbol_code"))
            .SetString(!symbol.IsNull() && m_model->symbolCodes.count(symbol.AsInteger())
                           ? m_model->symbolCodes.at(symbol.AsInteger())
                           : QString());
    }
}

void TfrmTrade::tradeTypeChanged()
{
    if (m_loading) {
        return;
    }
    const QString before = m_symbolFilter;
    // Only a real change of the type's filter clears the symbol; choosing the same type again
    // keeps it.
    applySymbolFilter();
    if (before != m_symbolFilter && cdsTrades.IsEditing()) {
        // A symbol belongs to its trade type: another type needs another symbol.
        cdsTrades.FieldByName(QStringLiteral("symbol_id")).Clear();
        const Field& type = cdsTrades.FieldByName(QStringLiteral("trade_type_id"));
        cdsTrades.FieldByName(QStringLiteral("type_code"))
            .SetString(!type.IsNull() && m_model->typeCodes.count(type.AsInteger())
                           ? m_model->typeCodes.at(type.AsInteger())
                           : QString());
        CalcTrade();
    }
}

void TfrmTrade::tradeDateChanged()
{
    if (m_loading || m_inNew || !cdsTrades.IsEditing()) {
        return;
    }
    // A capital carried over from the last trade belongs to that trade's day.
    Field& capital = cdsTrades.FieldByName(QStringLiteral("capital"));
    // Compared at two decimals: a carried 25000.00 clears a field holding 25000.004, while a
    // capital the trader typed differently stays.
    if (m_carriedCapital && !capital.IsNull() &&
        capital.AsCurrency().roundedTo(2) == m_carriedCapital->roundedTo(2)) {
        capital.Clear();
    }
}

void TfrmTrade::updateSymbolReadouts()
{
    // Searches all symbol rows, inactive ones too; the last match wins.
    const data::SymbolRow* found = nullptr;
    if (!cdsTrades.IsEmpty()) {
        const Field& symbol = cdsTrades.FieldByName(QStringLiteral("symbol_id"));
        if (!symbol.IsNull()) {
            for (const data::SymbolRow& s : m_dm.tblSymbol.allRows()) {
                if (s.symbol_id == symbol.AsInteger()) {
                    found = &s;
                }
            }
        }
    }
    const int neg = m_dm.NegFormat;
    auto show = [](QLineEdit* e, const std::optional<Currency>& v, const QString& picture) {
        e->setText(v ? formatPicture(picture, *v) : QString());
    };
    // Without a symbol the three readouts are blank.
    show(edtValuationPerPoint, found ? found->valuation : std::nullopt, GetDisplayFormat(6, neg));
    show(edtSlippagePerContract, found ? found->slippage : std::nullopt, GetDisplayFormat(4, neg));
    show(edtInitMarginPerContract, found ? found->initial_margin : std::nullopt, GetDisplayFormat(5, neg));
}

void TfrmTrade::updateResultColours()
{
    // An empty buffer keeps the current colours.
    if (cdsTrades.IsEmpty()) {
        return;
    }
    const Field& profit = cdsTrades.FieldByName(QStringLiteral("profit"));
    // A loss shows in the negative colour, anything else in navy.
    setTextColor(edtProfitLoss,
                 !profit.IsNull() && profit.AsCurrency().isNegative() ? m_dm.NegStatColor : navy);
    const Field& percent = cdsTrades.FieldByName(QStringLiteral("percent_capital"));
    const bool negative = !percent.IsNull() && percent.AsDouble() < 0;
    const bool editing = cdsTrades.IsEditing();
    // A negative percent takes the negative colour; otherwise it shows the normal text colour
    // while editing and navy while browsing.
    setTextColor(edtTC, negative  ? m_dm.NegStatColor
                        : editing ? palette().color(QPalette::WindowText)
                                  : navy);
}

void TfrmTrade::paintControls(bool editing)
{
    // Editors show the normal base colour while editing, the browse colour otherwise; in results
    // they stay in the browse colour.
    const QColor color = editing ? QApplication::palette().color(QPalette::Base) : browseColor;
    for (QWidget* w : std::initializer_list<QWidget*>{
             edtTradeDate, cboPosition, cboLUType, cboLUSymbol, cboMonth, cboYear, cboNumber, edtEntryPrice,
             edtExitPrice, edtCapital, memoNotes, edtCommission, edtSlippage}) {
        setBackground(w, ResultsMode ? browseColor : color);
    }
    // The computed figures are never typed, so they keep the browse colour.
    for (QLineEdit* w : {edtInitialMargin, edtProfitLoss, edtTC}) {
        setBackground(w, browseColor);
    }
    for (QFrame* row : m_pcRows) {
        QPalette p = row->palette();
        p.setColor(QPalette::Window,
                   editing && !ResultsMode ? QApplication::palette().color(QPalette::Base) : browseColor);
        row->setPalette(p);
    }
}

void TfrmTrade::UpdateControls()
{
    // The buffer's signals can arrive before buildForm has made the buttons; until then there is
    // nothing to update.
    if (lpsBtnNew == nullptr) {
        return;
    }
    const bool editing = cdsTrades.IsEditing();
    const bool empty = m_rows.empty();
    const bool locked = !empty && currentLocked();
    // Results only browse: the editing commands are hidden and only Re-run is offered.
    if (ResultsMode) {
        for (QWidget* w : std::initializer_list<QWidget*>{lpsBtnNew, lpsBtnEdit, lpsBtnDelete, lpsBtnSave,
                                                          lpsBtnCancel, lpsWorkSheet, lbsBtnLookup}) {
            w->hide();
        }
        lpsBtnReRun->show();
        lblLocked->setVisible(locked);
        paintControls(false);
        return;
    }
    lpsBtnReRun->hide();
    lpsWorkSheet->setVisible(static_cast<bool>(m_dialogs.workSheet));
    lblLocked->setVisible(locked);
    // Save and Cancel are offered while editing or with anything unsaved; Delete needs nothing
    // pending at all.
    const bool pending = editing || HasPendingChanges();
    lpsBtnNew->setEnabled(!editing && !m_inserting && m_dm.currentWorkArea().has_value());
    lpsBtnEdit->setEnabled(!editing && !empty && !locked);
    lpsBtnDelete->setEnabled(!editing && !pending && !empty && !locked);
    lpsBtnSave->setEnabled(pending);
    lpsBtnCancel->setEnabled(pending);
    lpsWorkSheet->setEnabled(editing);
    lbsBtnLookup->setEnabled(editing);
    pnlInfo->setEnabled(editing || !empty);
    DateTimePicker1->setEnabled(!editing && !empty);
    // The list is disabled during an insertion; moveTo refuses a move then as well.
    gbList->setEnabled(!m_inserting);
    paintControls(editing);
}

// ---------------------------------------------------------------------------
// Results, work areas and closing

void TfrmTrade::ShowResults()
{
    lblSearchResults->show();
    lblTotalTrades->show();
    lblTotalPL->show();
    // "1 trade" for one, "3 trades" for three.
    lblTotalTrades->setText(QStringLiteral("%1 trade%2").arg(TotalTrades).arg(TotalTrades == 1 ? "" : "s"));
    // Summed exactly; a million rows take milliseconds, so no progress window is needed.
    Currency total;
    for (const TradeRow& row : m_rows) {
        total += row.profit.value_or(Currency());
    }
    lblTotalPL->setText(QStringLiteral("Total $P/L: ") + moneyText(total));
    QPalette p = lblTotalPL->palette();
    // A total loss shows in the negative colour, otherwise blue.
    p.setColor(QPalette::WindowText, total.isNegative() ? m_dm.NegStatColor : QColor(Qt::blue));
    lblTotalPL->setPalette(p);
    pnlTitle->setText(QStringLiteral("Trade Finder: Results"));
    ResultsMode = true;
    gbList->setTitle(QStringLiteral("Trades found"));
    pnlGoto->hide();
    UpdateControls();
}

void TfrmTrade::WorkAreaChanged(QObject*)
{
    // Nothing to do when the shown work area is still current.
    if (ShownWorkArea == m_dm.currentWorkArea()) {
        return;
    }
    if (cdsTrades.IsEditing() || HasPendingChanges()) {
        const PromptAnswer answer = m_prompter.message(
            QStringLiteral("Save changes to trades?\n\nYES - Save all changes\nNO - Do not save changes"),
            PromptIcon::Confirmation, PromptButtons::YesNo);
        if (answer == PromptAnswer::Yes) {
            // A failed save switches the module back to the shown work area and keeps the unsaved
            // trades; if that switch notifies again, the check at the top returns.
            if (!lpsBtnSaveClick()) {
                // The trades belong to the work area they were typed in: go back to it.
                if (ShownWorkArea) {
                    m_dm.SetWorkArea(*ShownWorkArea);
                }
                return;
            }
        } else {
            // Answering No drops every unsaved change before the new area is loaded.
            lpsBtnCancelClick();
        }
    }
    // The list is reloaded for the new work area, with results again if this is a results window.
    ShownWorkArea = m_dm.currentWorkArea();
    Reload();
    if (m_asResults && m_dm.FinderCriteria) {
        ShowResults();
    }
    UpdateControls();
}

bool TfrmTrade::FormCloseQuery()
{
    // Nothing unsaved: the window may close.
    if (!(cdsTrades.IsEditing() || HasPendingChanges())) {
        return true;
    }
    switch (m_prompter.message(QStringLiteral("Save changes to Trades?"), PromptIcon::Confirmation,
                               PromptButtons::YesNoCancel)) {
    case PromptAnswer::Yes:
        // Yes closes only when the save succeeds; No drops the changes and closes; any other
        // answer keeps the window open.
        return lpsBtnSaveClick();
    case PromptAnswer::No:
        lpsBtnCancelClick();
        return true;
    default:
        return false;
    }
}

void TfrmTrade::formClosing()
{
    // Runs once, however often the close signal arrives.
    if (m_closing) {
        return;
    }
    m_closing = true;
    // The finder's criteria are cleared, so the next window opened from the main window shows the
    // plain list.
    m_dm.FinderCriteria.reset();
    m_dm.OnWorkAreaChange.Remove<&TfrmTrade::WorkAreaChanged>(this);
    // Hand the list back so the main window's overview counts what it holds.
    data::TradeList& list = m_dm.qryTrade;
    // The rows are handed back only when the module holds no list of its own and the work area is
    // unchanged; otherwise they are dropped with the window.
    if (!list.active && list.rows.empty() && ShownWorkArea == m_dm.currentWorkArea()) {
        m_model->resetAll();
        list.rows = std::move(m_rows);
        m_rows.clear();
        list.workArea = ShownWorkArea;
        list.criteria = m_criteria;
        list.active = true;
        // No current trade remains once the rows are handed back.
        m_current = -1;
        m_model->resetAll();
    }
    // Re-run opens the finder again through the parent's action with that object name, queued so
    // it runs after the close has finished.
    if (ReRun && parent() != nullptr) {
        if (QAction* finder = parent()->findChild<QAction*>(QStringLiteral("ActionTradeFinder"))) {
            // After the main window has finished closing this window.
            QMetaObject::invokeMethod(finder, &QAction::trigger, Qt::QueuedConnection);
        }
    }
}

} // namespace olv::trades
