/*
 * Shows the data module's statistics-locator rows read-only in a grid that the user re-sorts by
 * clicking a column title. The constructor defines the three fields of cdsStatsLocator, lays out
 * the heading, the hint and the grid, connects header clicks to DBGrid1TitleClick and calls it
 * once for column 0, so the window opens sorted by statistic. Each title click copies the data
 * module's rows, stable-sorts the copy, refills cdsStatsLocator with its controls detached and
 * hands new captions to StatsLocatorModel, whose headerData serves them. TitleCaption and
 * TitleBold read those captions back from the model.
 */
#include "StatsLocatorFrm.h"

#include "ReferenceListFrm.h"
#include "common/ui/DataSetModel.h"
#include "common/ui/LbSpeedButton.h"
#include "data/MainDM.h"

#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace olv::reference::ui {

namespace {

// The sortable fields in grid-column order; a header section index is an index into this list, and
// index 1 means sorting by report.
const QStringList columnFields = {QStringLiteral("statistic"), QStringLiteral("report")};

} // namespace

/// The grid's model with titles of its own: every title says how to sort by it, the
/// sorted one says that it is sorted, in bold.
class StatsLocatorModel : public olv::ui::DataSetModel
{
public:
    using DataSetModel::DataSetModel;

    // Empty until setTitles runs; sections past its size keep the base model's titles.
    QStringList titles;
    // -1 leaves every title plain.
    int boldColumn = -1;

    void setTitles(const QStringList& captions, int bold)
    {
        titles = captions;
        boldColumn = bold;
        // All captions change together when the sorted column moves, so every horizontal section
        // is announced as changed.
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Only horizontal sections that have a stored title are overridden, and only their text
        // and font; every other case goes to DataSetModel.
        if (orientation == Qt::Horizontal && section >= 0 && section < titles.size()) {
            if (role == Qt::DisplayRole) {
                return titles[section];
            }
            if (role == Qt::FontRole) {
                QFont font;
                // Each title gets an explicit font, so the previously sorted title loses its bold
                // when another column is clicked.
                font.setBold(section == boldColumn);
                return font;
            }
        }
        return DataSetModel::headerData(section, orientation, role);
    }
};

TfrmStatsLocator::TfrmStatsLocator(QWidget* owner, data::TdmMain& dm, Prompter& prompter)
    : ChildForm(owner), m_dm(dm)
{
    setObjectName(QStringLiteral("frmStatsLocator"));
    setWindowTitle(QStringLiteral("Statistics Locator"));
    cdsStatsLocator.setObjectName(QStringLiteral("tblStatsLocator"));
    // statistic_id is loaded but is not in columnFields, the list the grid's model is given.
    cdsStatsLocator.AddField(QStringLiteral("statistic_id"), FieldType::Integer);
    cdsStatsLocator.AddField(columnFields[0], FieldType::String).SetDisplayLabel(QStringLiteral("Statistic"));
    cdsStatsLocator.AddField(columnFields[1], FieldType::String).SetDisplayLabel(QStringLiteral("Report"));

    QWidget* client = pnlClient();
    auto* outer = new QVBoxLayout(client);
    outer->setContentsMargins(16, 12, 16, 12);
    outer->setSpacing(10);
    auto* top = new QHBoxLayout;
    top->addWidget(makeHeading(QStringLiteral("lblHeading"), QStringLiteral("Statistics Locator"), client));
    top->addStretch(1);
    lpsBtnClose = makeCommandButton(QStringLiteral("lpsBtnClose"), QStringLiteral("Close"),
                                    CommandGlyphs::Close, client);
    top->addWidget(lpsBtnClose);
    outer->addLayout(top);
    HeaderControl1 =
        new QLabel(QStringLiteral("Find the report that shows a statistic. Click a column title to "
                                  "sort the list by that column."),
                   client);
    HeaderControl1->setObjectName(QStringLiteral("HeaderControl1"));
    HeaderControl1->setWordWrap(true);
    HeaderControl1->setStyleSheet(
        QStringLiteral("color: #334155; background: #eef2f7; border: 1px solid #cbd5e1; "
                       "border-radius: 3px; padding: 6px 8px;"));
    outer->addWidget(HeaderControl1);

    DBGrid1 = new QTableView(client);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    dsStatsLocator = new StatsLocatorModel(cdsStatsLocator, prompter, columnFields, this);
    dsStatsLocator->setObjectName(QStringLiteral("dsStatsLocator"));
    DBGrid1->setModel(dsStatsLocator);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setAlternatingRowColors(true);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 8);
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    DBGrid1->horizontalHeader()->setHighlightSections(false);
    DBGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    dsStatsLocator->attachSelection(DBGrid1->selectionModel());
    outer->addWidget(DBGrid1, 1);

    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { DBGrid1TitleClick(column); });
    connect(lpsBtnClose, &QAbstractButton::clicked, this, [this] { closeForm(); });
    // Without this first sort the grid would start empty and show the base model's titles.
    DBGrid1TitleClick(0);
}

void TfrmStatsLocator::DBGrid1TitleClick(int column)
{
    // Indexes outside columnFields leave the rows and the titles as they are.
    if (column < 0 || column >= columnFields.size()) {
        return;
    }
    QStringList captions;
    for (const QString& name : columnFields) {
        // Every title first gets the sort hint, then the clicked one is replaced; clicking Report
        // gives "Statistic   <click to sort>" and "Sorted by REPORT".
        captions << cdsStatsLocator.FieldByName(name).DisplayName() + QStringLiteral("   <click to sort>");
    }
    const Field& sorted = cdsStatsLocator.FieldByName(columnFields[column]);
    captions[column] = QStringLiteral("Sorted by ") + sorted.DisplayName().toUpper();

    // Ascending by the column; rows that tie keep the order of their ids, so clicking
    // the same title again gives the same order.
    std::vector<data::StatsLocatorRow> rows = m_dm.tblStatsLocator;
    const bool byReport = column == 1;
    std::stable_sort(rows.begin(), rows.end(), [byReport](const auto& a, const auto& b) {
        const QString& left = byReport ? a.report : a.statistic;
        const QString& right = byReport ? b.report : b.statistic;
        return QString::compare(left, right, Qt::CaseInsensitive) < 0;
    });
    {
        // Controls stay detached only inside this block, so the grid sees the finished list once
        // before the titles change.
        ControlsDisabled detached(cdsStatsLocator);
        cdsStatsLocator.EmptyDataSet();
        for (const data::StatsLocatorRow& row : rows) {
            cdsStatsLocator.Append();
            cdsStatsLocator.FieldByName(QStringLiteral("statistic_id")).SetInteger(row.statistic_id);
            cdsStatsLocator.FieldByName(columnFields[0]).SetString(row.statistic);
            cdsStatsLocator.FieldByName(columnFields[1]).SetString(row.report);
            cdsStatsLocator.Post();
        }
        // The refilled rows carry no pending changes.
        cdsStatsLocator.MergeChangeLog();
        // The first row in the new order becomes current.
        cdsStatsLocator.First();
    }
    dsStatsLocator->setTitles(captions, column);
}

QString TfrmStatsLocator::TitleCaption(int column) const
{
    // Reads through headerData, so it reports exactly what the grid shows.
    return dsStatsLocator->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

bool TfrmStatsLocator::TitleBold(int column) const
{
    return dsStatsLocator->headerData(column, Qt::Horizontal, Qt::FontRole).value<QFont>().bold();
}

} // namespace olv::reference::ui
