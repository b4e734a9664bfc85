#pragma once

// A small journal, a data module over it in the Practice work area, and helpers to
// drive the reference windows by the object names of their controls.

#include "data/AppSettings.h"
#include "data/MainDM.h"
#include "support/ScriptedPrompter.h"
#include "support/TestJournal.h"

#include <QAbstractButton>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <memory>

namespace olv::test {

struct ReferenceFixture
{
    TestJournal journal;
    QString settingsPath = journal.dir().filePath(QStringLiteral("journal.ini"));
    std::unique_ptr<data::AppSettings> settings;
    std::unique_ptr<data::TdmMain> dm;
    ScriptedPrompter prompter;
    // Declared last: the windows it owns go before the data module.
    std::unique_ptr<QWidget> owner = std::make_unique<QWidget>();

    explicit ReferenceFixture(const QByteArray& extraSettings = {})
    {
        QFile file(settingsPath);
        if (file.open(QIODevice::WriteOnly)) {
            file.write("[DATABASE]\nPASSWORD=" + testKey + "\n" + extraSettings);
        }
    }
    ~ReferenceFixture() { owner.reset(); }

    /// Opens the data module once the journal holds what the test needs.
    void open(data::WorkArea area = data::WorkArea::Practice)
    {
        settings = std::make_unique<data::AppSettings>(settingsPath);
        dm = std::make_unique<data::TdmMain>(*settings, journal.path());
        dm->OpenDatabase();
        dm->SetWorkArea(area);
    }

    static data::WorkAreaFlags only(data::WorkArea area)
    {
        data::WorkAreaFlags flags;
        flags.set(area, true);
        return flags;
    }

    void run(const char* sql) const { journal.db().executeScript(sql); }
    QString text(const QString& sql) const
    {
        data::Statement s(journal.db(), sql.toStdString());
        return s.step() && !s.isNull(0) ? s.getText(0) : QStringLiteral("<null>");
    }
};

template <typename T> T* child(QWidget* form, const char* name)
{
    T* widget = form->findChild<T*>(QString::fromLatin1(name));
    if (!widget) {
        qFatal("no widget %s", name);
    }
    return widget;
}

/// Clicks a command button the way the user can: only when it is enabled.
inline bool click(QWidget* form, const char* name)
{
    auto* button = child<QAbstractButton>(form, name);
    if (!button->isEnabled()) {
        return false;
    }
    button->click();
    return true;
}

inline bool enabled(QWidget* form, const char* name)
{
    return child<QWidget>(form, name)->isEnabled();
}

/// Types into a line edit as the user does and leaves it with Return.
inline void type(QWidget* form, const char* name, const QString& text)
{
    auto* edit = child<QLineEdit>(form, name);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

/// Clicks the list row whose first column reads text; false when there is none.
inline bool selectRow(QWidget* form, const QString& text)
{
    auto* grid = child<QTableView>(form, "DBGrid1");
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
        const QModelIndex index = grid->model()->index(row, 0);
        if (index.data().toString() == text) {
            grid->setCurrentIndex(index);
            return true;
        }
    }
    return false;
}

inline QStringList listed(QWidget* form)
{
    auto* grid = child<QTableView>(form, "DBGrid1");
    QStringList texts;
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
        texts << grid->model()->index(row, 0).data().toString();
    }
    return texts;
}

} // namespace olv::test
