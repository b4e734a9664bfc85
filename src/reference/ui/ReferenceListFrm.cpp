/*
 * Builds the common list-and-detail window that reference windows derive from, and runs its edit
 * cycle. The subclass adds its fields, builds a detail panel and calls finishSetup, which lays out
 * the heading, the command buttons, the grid and that panel, connects buttons and dataset signals,
 * subscribes to work-area changes and loads the rows. Edits stay in cdsMain as a working copy: New
 * and Edit open a row, and Save checks it, posts it, hands every changed row to the subclass's
 * writeChanges and reloads from the data module. Cancel reverts, and it reloads when changes
 * already posted remain. UpdateControlStates keeps the buttons in step with whether an edit is
 * open.
 */
#include "ReferenceListFrm.h"

#include "common/DataSetHelpers.h"
#include "common/ui/DataBinders.h"
#include "common/ui/DataSetModel.h"
#include "common/ui/ImageList.h"
#include "common/ui/LbSpeedButton.h"
#include "data/MainDM.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace olv::reference::ui {

using olv::ui::DataBinder;
using olv::ui::ImageList;
using olv::ui::TLbSpeedButton;

namespace {

// The column name of a work area's offered-in flag comes from the work-area table, so the columns,
// the check boxes and the flag conversions all use the same names.
QString flagField(const data::WorkAreaNames& names)
{
    return QString::fromLatin1(names.flagField);
}

// Line drawings for desktops whose icon theme lacks the names.
void drawPlus(QPainter& p, int s)
{
    // Coordinates are fractions of the square's side s; at s = 20 the vertical stroke runs from
    // (10, 4) to (10, 16).
    p.drawLine(QPointF(s * 0.5, s * 0.2), QPointF(s * 0.5, s * 0.8));
    p.drawLine(QPointF(s * 0.2, s * 0.5), QPointF(s * 0.8, s * 0.5));
}
void drawPencil(QPainter& p, int s)
{
    p.drawPolygon(
        QPolygonF({QPointF(s * 0.2, s * 0.8), QPointF(s * 0.25, s * 0.6), QPointF(s * 0.7, s * 0.15),
                   QPointF(s * 0.85, s * 0.3), QPointF(s * 0.4, s * 0.75)}));
}
void drawDisk(QPainter& p, int s)
{
    p.drawRect(QRectF(s * 0.2, s * 0.2, s * 0.6, s * 0.6));
    p.drawRect(QRectF(s * 0.32, s * 0.2, s * 0.36, s * 0.2));
    p.drawRect(QRectF(s * 0.3, s * 0.55, s * 0.4, s * 0.25));
}
void drawUndo(QPainter& p, int s)
{
    // QPainter angles are in sixteenths of a degree: the arc starts at 90 degrees (the top) and
    // the negative span sweeps 200 degrees clockwise.
    p.drawArc(QRectF(s * 0.25, s * 0.3, s * 0.55, s * 0.45), 90 * 16, -200 * 16);
    p.drawPolyline(
        QPolygonF({QPointF(s * 0.35, s * 0.2), QPointF(s * 0.5, s * 0.3), QPointF(s * 0.38, s * 0.45)}));
}
void drawBin(QPainter& p, int s)
{
    p.drawLine(QPointF(s * 0.2, s * 0.28), QPointF(s * 0.8, s * 0.28));
    p.drawPolygon(QPolygonF({QPointF(s * 0.28, s * 0.28), QPointF(s * 0.33, s * 0.85),
                             QPointF(s * 0.67, s * 0.85), QPointF(s * 0.72, s * 0.28)}));
    p.drawLine(QPointF(s * 0.42, s * 0.18), QPointF(s * 0.58, s * 0.18));
}
void drawCross(QPainter& p, int s)
{
    p.drawLine(QPointF(s * 0.25, s * 0.25), QPointF(s * 0.75, s * 0.75));
    p.drawLine(QPointF(s * 0.75, s * 0.25), QPointF(s * 0.25, s * 0.75));
}
void drawPalette(QPainter& p, int s)
{
    p.drawEllipse(QRectF(s * 0.15, s * 0.2, s * 0.7, s * 0.6));
    for (double x : {0.35, 0.5, 0.65}) {
        p.drawEllipse(QPointF(s * x, s * 0.4), s * 0.05, s * 0.05);
    }
}

// Both image lists are built once. The enabled list holds each picture at its index and its greyed
// copy in the next slot. The disabled list holds the greyed copy in both slots, so the same glyph
// index works in either list.
struct Glyphs
{
    ImageList enabled{QStringLiteral("ImageList2")};
    ImageList disabled{QStringLiteral("ImageList2Disabled")};

    Glyphs()
    {
        struct Entry
        {
            int index;
            const char* theme;
            ImageList::Drawer draw;
            QColor ink;
        };
        const QColor blue(0x2f, 0x4b, 0x6e);
        const std::vector<Entry> entries = {
            {CommandGlyphs::New, "document-new", drawPlus, QColor(0x1b, 0x7a, 0x3a)},
            {CommandGlyphs::Edit, "document-edit", drawPencil, blue},
            {CommandGlyphs::Save, "document-save", drawDisk, blue},
            {CommandGlyphs::Cancel, "edit-undo", drawUndo, blue},
            {CommandGlyphs::Delete, "edit-delete", drawBin, QColor(0xb4, 0x23, 0x18)},
            {CommandGlyphs::Close, "window-close", drawCross, blue},
            {CommandGlyphs::Color, "", drawPalette, blue},
        };
        // Keep the documented positions: the picture at an even index, the slot after it
        // holds the greyed one in the enabled list as well.
        for (const Entry& entry : entries) {
            // Pads both lists with empty icons up to the entry's index; for example, an entry at
            // index 4 when both lists hold 2 icons first gets two blanks in each list.
            while (enabled.count() < entry.index) {
                enabled.add(QIcon());
                disabled.add(QIcon());
            }
            // The theme name is looked up, with the line drawing in the given ink as the fallback.
            enabled.add(QString::fromLatin1(entry.theme), entry.draw, entry.ink);
            const QIcon grey = ImageList::greyed(enabled.icon(entry.index));
            enabled.add(grey);
            // Each list gets two icons per entry, so both lists stay the same length and the next
            // entry's padding lines them up again.
            disabled.add(grey);
            disabled.add(grey);
        }
    }
};

Glyphs& glyphs()
{
    // A function-local static, built on the first call and then shared by every command button
    // that refers to it.
    static Glyphs instance;
    return instance;
}

} // namespace

const ImageList& CommandGlyphs::enabled()
{
    return glyphs().enabled;
}

const ImageList& CommandGlyphs::disabled()
{
    return glyphs().disabled;
}

TLbSpeedButton* makeCommandButton(const QString& objectName, const QString& caption, int glyph,
                                  QWidget* parent)
{
    auto* button = new TLbSpeedButton(objectName, caption, parent);
    button->setAllowDown(false);
    // Every button points at the two shared lists and keeps only its glyph index into them.
    button->setImages(&CommandGlyphs::enabled(), &CommandGlyphs::disabled(), glyph);
    button->setIconSize(QSize(20, 20));
    button->setMinimumWidth(84);
    return button;
}

QLabel* makeHeading(const QString& objectName, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    QFont font = label->font();
    // Scales the inherited size; a 9 pt font becomes about 13 pt.
    font.setPointSizeF(font.pointSizeF() * 1.45);
    font.setBold(true);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: #1f3a5f;"));
    return label;
}

// ---------------------------------------------------------------------------

TfrmReferenceList::TfrmReferenceList(QWidget* owner, data::TdmMain& dm, Prompter& prompter, ListWords words)
    : ChildForm(owner), m_dm(dm), m_prompter(prompter), m_words(std::move(words))
{
    // No layout is built here; finishSetup builds it once the subclass has added its fields.
    cdsMain.setObjectName(QStringLiteral("cdsMain"));
}

TfrmReferenceList::~TfrmReferenceList()
{
    // Removes only the subscription that finishSetup made; a form that never reached finishSetup
    // was never added.
    if (m_subscribed) {
        m_dm.OnWorkAreaChange.Remove<&TfrmReferenceList::WorkAreaChanged>(this);
    }
}

void TfrmReferenceList::addCommonFields()
{
    // The id column's name comes from the subclass's words; appendLoaded, Cancel and Delete read
    // the id through that same name.
    cdsMain.AddField(m_words.idField, FieldType::Integer);
    cdsMain.AddField(QStringLiteral("status"), FieldType::String);
    cdsMain.AddField(QStringLiteral("locked"), FieldType::Boolean);
    // One boolean column per work-area table entry, labelled with the area's text; flagsOf and
    // makeWorkAreaGroup rely on these columns existing.
    for (const data::WorkAreaNames& names : data::workAreaTable) {
        cdsMain.AddField(flagField(names), FieldType::Boolean)
            .SetDisplayLabel(QString::fromLatin1(names.text));
    }
}

QStringList TfrmReferenceList::flagFields()
{
    QStringList fields;
    for (const data::WorkAreaNames& names : data::workAreaTable) {
        // Kept in table order, so the grid shows the flag columns in the same order as the
        // work-area check boxes.
        fields << flagField(names);
    }
    return fields;
}

void TfrmReferenceList::finishSetup(const QString& heading, const QString& listName,
                                    const QStringList& gridColumns, QWidget* details)
{
    // Called last in the subclass constructor, after every field exists, because the grid model is
    // built over cdsMain's fields. The derived object is already constructed at that point, so the
    // virtual loadRows called through Load reaches the subclass.
    QWidget* client = pnlClient();
    auto* outer = new QVBoxLayout(client);
    outer->setContentsMargins(16, 12, 16, 12);
    outer->setSpacing(10);

    auto* top = new QHBoxLayout;
    top->addWidget(makeHeading(QStringLiteral("lblHeading"), heading, client));
    top->addStretch(1);
    lblLocked =
        new QLabel(QStringLiteral("Locked: this row illustrates the reports and cannot be changed."), client);
    lblLocked->setObjectName(QStringLiteral("lblLocked"));
    lblLocked->setStyleSheet(QStringLiteral("color: #8a5a00; background: #fff4d6; border: 1px solid #e8c77a; "
                                            "border-radius: 3px; padding: 2px 8px;"));
    top->addWidget(lblLocked);
    outer->addLayout(top);

    auto* bar = new QHBoxLayout;
    bar->setSpacing(4);
    lpsBtnNew =
        makeCommandButton(QStringLiteral("lpsBtnNew"), QStringLiteral("New"), CommandGlyphs::New, client);
    lpsBtnEdit =
        makeCommandButton(QStringLiteral("lpsBtnEdit"), QStringLiteral("Edit"), CommandGlyphs::Edit, client);
    lpsBtnSave =
        makeCommandButton(QStringLiteral("lpsBtnSave"), QStringLiteral("Save"), CommandGlyphs::Save, client);
    lpsBtnCancel = makeCommandButton(QStringLiteral("lpsBtnCancel"), QStringLiteral("Cancel"),
                                     CommandGlyphs::Cancel, client);
    lpsBtnDelete = makeCommandButton(QStringLiteral("lpsBtnDelete"), QStringLiteral("Delete"),
                                     CommandGlyphs::Delete, client);
    lpsBtnClose = makeCommandButton(QStringLiteral("lpsBtnClose"), QStringLiteral("Close"),
                                    CommandGlyphs::Close, client);
    // Close is left out of this loop and added after the stretch, so it sits apart at the right
    // end of the bar.
    for (TLbSpeedButton* button : {lpsBtnNew, lpsBtnEdit, lpsBtnSave, lpsBtnCancel, lpsBtnDelete}) {
        bar->addWidget(button);
    }
    bar->addStretch(1);
    bar->addWidget(lpsBtnClose);
    outer->addLayout(bar);

    auto* line = new QFrame(client);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    outer->addWidget(line);

    // The list: a group box for most windows, a plain panel for the trade types.
    QVBoxLayout* listLayout = nullptr;
    // A name starting with "gb", such as the profit centers' "gbList", gets a titled group box;
    // any other name gets a frame without margins.
    if (listName.startsWith(QLatin1String("gb"))) {
        auto* group = new QGroupBox(m_words.plural, client);
        m_list = group;
        listLayout = new QVBoxLayout(group);
    } else {
        m_list = new QFrame(client);
        listLayout = new QVBoxLayout(m_list);
        listLayout->setContentsMargins(0, 0, 0, 0);
    }
    m_list->setObjectName(listName);
    DBGrid1 = new QTableView(m_list);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // The model shows only the given grid columns; the id, status and locked columns stay hidden
    // from the grid.
    dsMain = new olv::ui::DataSetModel(cdsMain, m_prompter, gridColumns, this);
    dsMain->setObjectName(QStringLiteral("dsMain"));
    DBGrid1->setModel(dsMain);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid is read-only, so all editing happens in the detail panel.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setAlternatingRowColors(true);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 8);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    DBGrid1->horizontalHeader()->setHighlightSections(false);
    dsMain->attachSelection(DBGrid1->selectionModel());
    listLayout->addWidget(DBGrid1);

    auto* body = new QHBoxLayout;
    body->setSpacing(12);
    // The list and the detail panel share the width 3 to 2.
    body->addWidget(m_list, 3);
    body->addWidget(details, 2);
    outer->addLayout(body, 1);

    connect(lpsBtnNew, &QAbstractButton::clicked, this, [this] { New(); });
    connect(lpsBtnEdit, &QAbstractButton::clicked, this, [this] { Edit(); });
    connect(lpsBtnSave, &QAbstractButton::clicked, this, [this] { Save(); });
    connect(lpsBtnCancel, &QAbstractButton::clicked, this, [this] { Cancel(); });
    connect(lpsBtnDelete, &QAbstractButton::clicked, this, [this] { Delete(); });
    connect(lpsBtnClose, &QAbstractButton::clicked, this, [this] { closeForm(); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] {
        // A double-click starts an edit only when there is a row and no edit is already open.
        if (!cdsMain.IsEmpty() && !cdsMain.IsEditing()) {
            Edit();
        }
    });
    connect(&cdsMain, &ClientDataSet::stateChanged, this, [this] { UpdateControlStates(); });
    connect(&cdsMain, &ClientDataSet::dataChanged, this, [this] { UpdateControlStates(); });
    // Scrolling goes through cdsMainAfterScroll, which may carry an open edit over to the row
    // reached.
    connect(&cdsMain, &ClientDataSet::scrolled, this, [this] { cdsMainAfterScroll(); });

    m_dm.OnWorkAreaChange.Add<&TfrmReferenceList::WorkAreaChanged>(this);
    // The destructor uses this flag to decide whether there is a subscription to remove.
    m_subscribed = true;
    NoSignCharsAll(cdsMain);
    // Load runs only once the buttons exist, so the UpdateControlStates call after it does not
    // stop at its early return.
    Load();
    UpdateControlStates();
    // Sized after loading, so the widths fit the loaded data.
    DBGrid1->resizeColumnsToContents();
}

void TfrmReferenceList::appendLoaded(data::RowId id, const QString& status, bool locked,
                                     const data::WorkAreaFlags& flags)
{
    // The caller has just called Append and posts afterwards.
    cdsMain.FieldByName(m_words.idField).SetInteger(id);
    cdsMain.FieldByName(QStringLiteral("status")).SetString(status);
    cdsMain.FieldByName(QStringLiteral("locked")).SetBoolean(locked);
    for (const data::WorkAreaNames& names : data::workAreaTable) {
        // Each flag column is set from the row's flags, one per work area.
        cdsMain.FieldByName(flagField(names)).SetBoolean(flags.offeredIn(names.area));
    }
}

data::WorkAreaFlags TfrmReferenceList::flagsOf(const RowView& row)
{
    data::WorkAreaFlags flags;
    for (const data::WorkAreaNames& names : data::workAreaTable) {
        const FieldValue& value = row.value(flagField(names));
        // A flag counts as offered only when the field holds a bool that is true; a null or any
        // other type counts as not offered.
        flags.set(names.area, std::holds_alternative<bool>(value) && std::get<bool>(value));
    }
    return flags;
}

QGroupBox* TfrmReferenceList::makeWorkAreaGroup(QWidget* parent)
{
    auto* group = new QGroupBox(QStringLiteral("Offered in these Business Organizations"), parent);
    group->setObjectName(QStringLiteral("gbWorkArea"));
    auto* grid = new QGridLayout(group);
    for (const data::WorkAreaNames& names : data::workAreaTable) {
        // The area's number places the box in two columns; area 3, for example, goes to row 1,
        // column 1, and its object name ends in 4.
        const int i = static_cast<int>(names.area);
        auto* box = new QCheckBox(QString::fromLatin1(names.text), group);
        box->setObjectName(QStringLiteral("smartDBCheckBox%1").arg(i + 1));
        grid->addWidget(box, i / 2, i % 2);
        bindDetail(new olv::ui::CheckBoxBinder(box, &cdsMain, flagField(names), m_prompter));
    }
    return group;
}

QWidget* TfrmReferenceList::makeNameDescriptionPanel(const QString& title, const QString& nameField,
                                                     const QString& nameCaption, QLineEdit*& name,
                                                     QPlainTextEdit*& description)
{
    auto* panel = new QWidget(pnlClient());
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    auto* group = new QGroupBox(title, panel);
    group->setObjectName(QStringLiteral("gbDetails"));
    auto* form = new QFormLayout(group);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    name = new QLineEdit(group);
    name->setObjectName(QStringLiteral("edtName"));
    description = new QPlainTextEdit(group);
    description->setObjectName(QStringLiteral("memoDescription"));
    description->setTabChangesFocus(true);
    form->addRow(nameCaption, name);
    form->addRow(QStringLiteral("Description:"), description);
    column->addWidget(group, 1);
    column->addWidget(makeWorkAreaGroup(panel));
    bindDetail(new olv::ui::LineEditBinder(name, &cdsMain, nameField, m_prompter));
    // The description is always bound to the "description" column, whatever name is given for the
    // name column.
    bindDetail(new olv::ui::MemoBinder(description, &cdsMain, QStringLiteral("description"), m_prompter));
    return panel;
}

void TfrmReferenceList::bindDetail(DataBinder* binder)
{
    // With autoEdit off, typing does not start an edit; an edit starts only through Edit, a
    // double-click or a scroll during an open edit. The predicate lets the binder treat the
    // control as locked whenever CurrentLocked is true.
    binder->setAutoEdit(false);
    binder->setLockedWhen([this] { return CurrentLocked(); });
    editOnDoubleClick(binder->control());
}

void TfrmReferenceList::editOnDoubleClick(QWidget* widget)
{
    widget->installEventFilter(this);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) {
        // A scroll area such as the description memo takes its mouse events in its viewport, so
        // the filter goes on both.
        area->viewport()->installEventFilter(this);
    }
}

bool TfrmReferenceList::eventFilter(QObject* watched, QEvent* event)
{
    // A double-click on any watched control opens the current row for editing; the event is still
    // passed on to the base filter.
    if (event->type() == QEvent::MouseButtonDblClick && !cdsMain.IsEmpty() && !cdsMain.IsEditing()) {
        Edit();
    }
    return ChildForm::eventFilter(watched, event);
}

bool TfrmReferenceList::CurrentLocked() const
{
    // A row being inserted is never locked, even though its locked field is not set yet; an empty
    // list has no locked row either.
    if (cdsMain.IsEmpty() || cdsMain.GetState() == ClientDataSet::State::Insert) {
        return false;
    }
    return cdsMain.FieldByName(QStringLiteral("locked")).AsBoolean();
}

bool TfrmReferenceList::HasOpenEdit() const
{
    // Also true when posted rows remain in the change log; after a failed write, for example, no
    // row is in edit, yet Save and Cancel stay enabled.
    return cdsMain.IsEditing() || cdsMain.ChangeCount() > 0;
}

// ---------------------------------------------------------------------------
// The cycle

void TfrmReferenceList::Load()
{
    // An open row edit is dropped first, since every row is about to be replaced.
    if (cdsMain.IsEditing()) {
        cdsMain.Cancel();
    }
    // Stored rows are shown as they are: required fields and value rules apply to what
    // the user types, not to what an older version or an import has put in the table.
    std::vector<Field*> required;
    for (int i = 0; i < cdsMain.FieldCount(); ++i) {
        if (cdsMain.FieldAt(i).Required()) {
            required.push_back(&cdsMain.FieldAt(i));
            cdsMain.FieldAt(i).SetRequired(false);
        }
    }
    {
        ControlsDisabled detached(cdsMain);
        m_loading = true;
        try {
            beforeLoad();
            cdsMain.EmptyDataSet();
            loadRows();
        } catch (...) {
            m_loading = false;
            for (Field* field : required) {
                field->SetRequired(true);
            }
            throw;
        }
        m_loading = false;
        // Makes the loaded rows the baseline, so ChangeCount is zero after a load and HasOpenEdit
        // does not report the loaded rows as changes.
        cdsMain.MergeChangeLog();
        cdsMain.First();
    }
    for (Field* field : required) {
        field->SetRequired(true);
    }
}

bool TfrmReferenceList::UniquenessCheck()
{
    // A copy of the rows to count in: the working copy itself must not move, since the
    // row being edited stays where the user left it.
    ClientDataSet snapshot;
    snapshot.CopyFrom(cdsMain);
    // RecNo counts from 1 and RowAt from 0; RecNo 3 is index 2.
    const int current = cdsMain.RecNo() - 1;
    // The open row is checked only if it is new or has actually been changed in this edit.
    const bool currentChanged = cdsMain.GetState() == ClientDataSet::State::Insert ||
                                (cdsMain.GetState() == ClientDataSet::State::Edit && cdsMain.Modified());
    for (int i = 0; i < cdsMain.RecordCount(); ++i) {
        const RowView row = cdsMain.RowAt(i);
        const bool changed = row.status() == RowStatus::Modified || row.status() == RowStatus::Inserted ||
                             (i == current && currentChanged);
        if (!changed) {
            continue;
        }
        const FieldValue& key = row.value(m_words.keyField);
        const QString text = std::holds_alternative<QString>(key) ? std::get<QString>(key) : QString();
        // More than one match means a duplicate, since the row being checked is itself among the
        // copied rows; renaming a row to "East" while another "East" exists gives 2, and the save
        // is refused.
        if (CountMatches(m_words.keyField, text, snapshot) > 1) {
            m_prompter.message(QStringLiteral("Can't Save!\n\nAnother %1 called %2 has already been entered.")
                                   .arg(m_words.singular, text),
                               PromptIcon::Warning, PromptButtons::Ok);
            return false;
        }
    }
    return true;
}

bool TfrmReferenceList::Save()
{
    try {
        // Copies what the controls hold into the open row before anything is checked.
        cdsMain.UpdateRecord();
        moveExtraPending();
        // Checked before Post, so a refused save leaves the row open for the user to correct.
        // m_reloadOnCancel makes a later Cancel reload the rows.
        if (!UniquenessCheck()) {
            m_reloadOnCancel = true;
            UpdateControlStates();
            return false;
        }
        postExtra();
        cdsMain.Post();
    } catch (const RequiredFieldError&) {
        ShowRequired(std::current_exception(), m_prompter);
        return false;
    } catch (const ValidationError& error) {
        m_prompter.message(error.message(), PromptIcon::Warning, PromptButtons::Ok);
        return false;
    }
    m_editing = false;
    // Load moves to the first row, so the position is saved here and restored after the reload.
    SaveRecNo(cdsMain);
    try {
        // Every changed row goes to the subclass in one call, including rows posted earlier while
        // moving through the list during an edit.
        writeChanges(cdsMain.ChangedRows());
        reloadShared();
    } catch (const std::exception& error) {
        // Nothing was written (one transaction); the working copy keeps every change so
        // that the user can put it right and save again, or cancel.
        SharedRecNo().SavedRecNo = -1;
        // The change log keeps the posted rows, so HasOpenEdit stays true and Save and Cancel stay
        // enabled.
        m_editing = true;
        showDatabaseError(error);
        UpdateControlStates();
        return false;
    }
    m_reloadOnCancel = false;
    RestoreRecNo(cdsMain);
    UpdateControlStates();
    return true;
}

void TfrmReferenceList::reloadShared()
{
    // The data module's tables are reloaded first, so loadRows reads the rows just written.
    m_dm.ReloadReferenceTables();
    Load();
}

void TfrmReferenceList::showDatabaseError(const std::exception& error)
{
    m_prompter.message(QString::fromUtf8(error.what()), PromptIcon::Error, PromptButtons::Ok);
}

void TfrmReferenceList::New()
{
    // Only one edit at a time: New does nothing while a row is open or posted changes are waiting.
    if (HasOpenEdit()) {
        return;
    }
    {
        ControlsDisabled detached(cdsMain);
        cdsMain.Append();
        const std::optional<data::WorkArea> area = m_dm.currentWorkArea();
        for (const data::WorkAreaNames& names : data::workAreaTable) {
            // Only the current work area's flag is ticked; when there is no current work area, the
            // optional compares unequal to every area and none are ticked.
            cdsMain.FieldByName(flagField(names)).SetBoolean(area == names.area);
        }
        cdsMain.FieldByName(QStringLiteral("status")).SetString(data::statusActive);
    }
    afterNew();
    UpdateControlStates();
    keyEdit()->setFocus();
    m_editing = true;
}

void TfrmReferenceList::Edit()
{
    // An empty list or a locked row cannot be edited.
    if (cdsMain.IsEmpty() || CurrentLocked()) {
        return;
    }
    cdsMain.Edit();
    UpdateControlStates();
    keyEdit()->setFocus();
    m_editing = true;
}

void TfrmReferenceList::cdsMainAfterScroll()
{
    // Moving on while editing continues the edit on the row reached; the focus stays
    // in the list so that the user can keep moving.
    if (m_editing && !cdsMain.IsEditing() && !cdsMain.IsEmpty() && !CurrentLocked()) {
        cdsMain.Edit();
    }
    UpdateControlStates();
}

void TfrmReferenceList::Cancel()
{
    m_editing = false;
    // The id is read before Cancel because cancelling an insert removes the row; -1 for a new row
    // or an empty list means there is no row to find again.
    const data::RowId currentId = cdsMain.IsEmpty() || cdsMain.GetState() == ClientDataSet::State::Insert
                                      ? -1
                                      : cdsMain.FieldByName(m_words.idField).AsInteger();
    cdsMain.Cancel();
    afterCancel();
    // A reload is needed when rows were already posted or a save was refused, since cancelling the
    // open row alone does not revert those.
    if (m_reloadOnCancel || cdsMain.ChangeCount() > 0) {
        Load();
        m_reloadOnCancel = false;
        if (currentId >= 0) {
            cdsMain.Locate(m_words.idField, FieldValue(currentId));
        }
    }
    UpdateControlStates();
}

PromptAnswer TfrmReferenceList::AskToSave()
{
    PromptAnswer answer = m_prompter.message(QStringLiteral("Save changes to %1?").arg(m_words.plural),
                                             PromptIcon::Confirmation, PromptButtons::YesNoCancel);
    // A failed save is reported as Cancel, so a close waiting on this answer is stopped.
    if (answer == PromptAnswer::Yes) {
        if (!Save()) {
            answer = PromptAnswer::Cancel;
        }
    } else if (answer == PromptAnswer::No) {
        // No discards the edit, so the window can close without saving.
        Cancel();
    }
    return answer;
}

bool TfrmReferenceList::FormCloseQuery()
{
    if (HasOpenEdit()) {
        return AskToSave() != PromptAnswer::Cancel;
    }
    return true;
}

void TfrmReferenceList::WorkAreaChanged(QObject* sender)
{
    Q_UNUSED(sender);
    // An open edit belongs to the list of the work area left; it is dropped, not saved
    // into a list the user no longer sees.
    if (HasOpenEdit()) {
        m_editing = false;
        cdsMain.Cancel();
        afterCancel();
    }
    // The reload replaces every row, so a pending reload from a refused save is no longer needed.
    m_reloadOnCancel = false;
    Load();
    UpdateControlStates();
}

void TfrmReferenceList::Delete()
{
    if (cdsMain.IsEmpty() || HasOpenEdit() || CurrentLocked()) {
        // The buttons are refreshed anyway, in case a stale enabled button led here.
        UpdateControlStates();
        return;
    }
    if (m_prompter.message(deleteQuestion(), PromptIcon::Confirmation, PromptButtons::YesNo) ==
        PromptAnswer::Yes) {
        m_editing = false;
        // The id and the position are taken before the reload replaces the rows.
        const data::RowId id = cdsMain.FieldByName(m_words.idField).AsInteger();
        SaveRecNo(cdsMain);
        try {
            deleteRow(id);
            reloadShared();
            RestoreRecNo(cdsMain);
        } catch (const std::exception& error) {
            SharedRecNo().SavedRecNo = -1;
            showDatabaseError(error);
        }
    }
    UpdateControlStates();
}

void TfrmReferenceList::UpdateControlStates()
{
    if (!lpsBtnNew) {
        // Dataset signals can arrive before finishSetup has created the buttons.
        return; // still being built
    }
    lblLocked->setVisible(CurrentLocked());
    const bool open = HasOpenEdit();
    const bool editable = !cdsMain.IsEmpty() && !CurrentLocked();
    lpsBtnNew->setEnabled(!open);
    lpsBtnEdit->setEnabled(!open && editable);
    lpsBtnDelete->setEnabled(!open && editable);
    lpsBtnSave->setEnabled(open);
    lpsBtnCancel->setEnabled(open);
    // The list is disabled only while a new row is open, so the user cannot leave it unsaved;
    // during an edit it stays enabled, so moving through it carries the edit on.
    m_list->setEnabled(cdsMain.GetState() != ClientDataSet::State::Insert);
    // Lets the subclass enable its own controls according to whether a row is open for editing.
    updateExtraStates(cdsMain.IsEditing());
}

} // namespace olv::reference::ui
