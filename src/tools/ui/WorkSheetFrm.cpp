/*
 * Builds the position worksheet dialog: an editable grid of entry and close fills over an
 * in-memory data set, with read-only totals beneath it and OK and Cancel buttons. Each stored
 * value and each move to another line recomputes the totals through ComputePosition.
 * PositionComplete then decides whether OK is enabled. The totals are cached in m_totals, which
 * Result and Totals read after the dialog closes.
 */
#include "WorkSheetFrm.h"

#include "common/DataSetHelpers.h"
#include "common/DisplayFormat.h"
#include "common/Errors.h"
#include "common/ui/DataSetModel.h"
#include "common/ui/LbSpeedButton.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace olv::tools {

namespace {

// Number of blank lines the grid starts with.
constexpr int lineCount = 12;

// Gives a value only when the field holds an integer. A blank cell or any other type gives
// nullopt, so blanks never fail validation and never count as zero.
std::optional<int> optInt(const FieldValue& v)
{
    const auto* i = std::get_if<std::int64_t>(&v);
    return i ? std::optional<int>(static_cast<int>(*i)) : std::nullopt;
}
// Works like optInt, for money: only a stored Currency gives a value.
std::optional<Currency> optCurrency(const FieldValue& v)
{
    const auto* c = std::get_if<Currency>(&v);
    return c ? std::optional<Currency>(*c) : std::nullopt;
}

} // namespace

TfrmWorkSheet::TfrmWorkSheet(Prompter& prompter, int negFormat, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmWorkSheet"));
    setWindowTitle(QStringLiteral("Position Worksheet"));
    // Set before the fields are made, because the price lambda below reads it through this.
    m_pricePicture = GetDisplayFormat(4, negFormat);

    // Count fields accept blanks but reject anything below 1: 0 or -2 throws a ValidationError
    // that names the field.
    auto count = [](Field& f, const QString& label) {
        f.SetDisplayLabel(label);
        f.OnValidate = [](Field& field, const FieldValue& v) {
            if (const auto n = optInt(v); n && *n < 1) {
                throw ValidationError(field.DisplayName() + QStringLiteral(" must be greater than zero!"));
            }
        };
    };
    // Price fields accept blanks but reject zero and negatives, and they display with the
    // worksheet's price picture.
    auto price = [this](Field& f, const QString& label) {
        f.SetDisplayLabel(label);
        f.SetDisplayFormat(m_pricePicture);
        f.OnValidate = [](Field& field, const FieldValue& v) {
            if (const auto p = optCurrency(v); p && *p <= Currency()) {
                throw ValidationError(field.DisplayName() + QStringLiteral(" must be greater than zero!"));
            }
        };
    };
    count(cdsWorkSheet.AddField(QStringLiteral("entryNo"), FieldType::Integer), QStringLiteral("Entry #"));
    price(cdsWorkSheet.AddField(QStringLiteral("entry"), FieldType::Currency), QStringLiteral("Entry Price"));
    count(cdsWorkSheet.AddField(QStringLiteral("closeNo"), FieldType::Integer), QStringLiteral("Close #"));
    price(cdsWorkSheet.AddField(QStringLiteral("close"), FieldType::Currency), QStringLiteral("Close Price"));
    NoSignCharsAll(cdsWorkSheet);
    {
        ControlsDisabled off(cdsWorkSheet);
        for (int i = 0; i < lineCount; ++i) {
            cdsWorkSheet.Append();
            cdsWorkSheet.Post();
        }
        cdsWorkSheet.MergeChangeLog();
        cdsWorkSheet.First();
    }

    auto* layout = new QVBoxLayout(this);
    dgWorkSheet = new QTableView(this);
    dgWorkSheet->setObjectName(QStringLiteral("dgWorkSheet"));
    // The grid shows these four fields in this order: entry count and price, then close count and
    // price.
    m_model = new ui::DataSetModel(cdsWorkSheet, prompter,
                                   {QStringLiteral("entryNo"), QStringLiteral("entry"),
                                    QStringLiteral("closeNo"), QStringLiteral("close")},
                                   this);
    m_model->setEditable(true);
    dgWorkSheet->setModel(m_model);
    m_model->attachSelection(dgWorkSheet->selectionModel());
    dgWorkSheet->verticalHeader()->setDefaultSectionSize(22);
    dgWorkSheet->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Any edit trigger opens a cell, so typing goes straight into the grid.
    dgWorkSheet->setEditTriggers(QAbstractItemView::AllEditTriggers);
    layout->addWidget(dgWorkSheet, 1);

    auto* totals = new QFormLayout;
    auto readOnly = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        // The totals boxes can't take focus, so tabbing moves only between the grid and the
        // buttons.
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    edtTotalEntry = readOnly("edtTotalEntry");
    edtTotalClosed = readOnly("edtTotalClosed");
    edtAvgEntry = readOnly("edtAvgEntry");
    edtAvgClose = readOnly("edtAvgClose");
    totals->addRow(QStringLiteral("Contracts entered"), edtTotalEntry);
    totals->addRow(QStringLiteral("Contracts closed"), edtTotalClosed);
    totals->addRow(QStringLiteral("Average entry price"), edtAvgEntry);
    totals->addRow(QStringLiteral("Average close price"), edtAvgClose);
    layout->addLayout(totals);

    auto* buttons = new QHBoxLayout;
    lbsBtnOK = new ui::TLbSpeedButton(QStringLiteral("lbsBtnOK"), QStringLiteral("OK"), this);
    lpsBtnCancel = new ui::TLbSpeedButton(QStringLiteral("lpsBtnCancel"), QStringLiteral("Cancel"), this);
    lbsBtnOK->setAllowDown(false);
    lpsBtnCancel->setAllowDown(false);
    buttons->addStretch();
    buttons->addWidget(lbsBtnOK);
    buttons->addWidget(lpsBtnCancel);
    layout->addLayout(buttons);

    // Recomputes the totals first so that OK is judged on the values as they stand at the click.
    // The dialog accepts only if that left the button enabled.
    connect(lbsBtnOK, &QToolButton::clicked, this, [this] {
        ComputeTotals();
        if (lbsBtnOK->isEnabled()) {
            accept();
        }
    });
    connect(lpsBtnCancel, &QToolButton::clicked, this, &QDialog::reject);
    // The totals follow every value stored and every move to another line.
    connect(&cdsWorkSheet, &ClientDataSet::dataChanged, this, [this] { ComputeTotals(); });
    // OK depends on the current line as well as on the totals, so moving between lines recomputes
    // too.
    connect(&cdsWorkSheet, &ClientDataSet::scrolled, this, [this] { ComputeTotals(); });
    // Fills the totals and sets OK for the twelve blank lines before the dialog is shown.
    ComputeTotals();
    resize(460, 440);
}

// Reads one line by index. Any blank cell becomes nullopt in the FillLine.
FillLine TfrmWorkSheet::lineAt(int index) const
{
    const RowView row = cdsWorkSheet.RowAt(index);
    return {optInt(row.value(QStringLiteral("entryNo"))), optCurrency(row.value(QStringLiteral("entry"))),
            optInt(row.value(QStringLiteral("closeNo"))), optCurrency(row.value(QStringLiteral("close")))};
}

void TfrmWorkSheet::ComputeTotals()
{
    // A call made while one is running returns at once, so the totals are never recomputed from
    // inside themselves.
    if (m_computing) {
        return;
    }
    m_computing = true;
    std::vector<FillLine> lines;
    for (int i = 0; i < cdsWorkSheet.RecordCount(); ++i) {
        lines.push_back(lineAt(i));
    }
    m_totals = ComputePosition(lines);
    const FillLine current = cdsWorkSheet.RecNo() > 0 ? lineAt(cdsWorkSheet.RecNo() - 1) : FillLine{};
    // A total that is missing, zero or negative shows as a blank box rather than a number.
    auto contracts = [](const std::optional<int>& n) {
        return n && *n > 0 ? QString::number(*n) : QString();
    };
    auto price = [this](const std::optional<Currency>& p) {
        return p ? formatPicture(m_pricePicture, *p) : QString();
    };
    edtTotalEntry->setText(contracts(m_totals.totalEntryNo));
    edtTotalClosed->setText(contracts(m_totals.totalCloseNo));
    edtAvgEntry->setText(price(m_totals.avgEntry));
    edtAvgClose->setText(price(m_totals.avgClose));
    lbsBtnOK->setEnabled(PositionComplete(m_totals, current));
    m_computing = false;
}

} // namespace olv::tools
