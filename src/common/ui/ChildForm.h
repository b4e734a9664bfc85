#pragma once

#include <QPointer>
#include <QWidget>

namespace olv::ui {

/// Base of the maintenance and entry windows the main window hosts (trades, symbols,
/// trade types, ...). A child form is never shown as a window of its own: its client
/// panel pnlClient is moved into the main window's sliding panel, so one of them is
/// visible at a time. The owner (the main window) creates it on demand; it frees itself
/// when it closes and tells the owner through formClosed, which slides the panel away.
class ChildForm : public QWidget
{
    Q_OBJECT

public:
    /// owner becomes the QObject parent; the form itself stays hidden.
    explicit ChildForm(QWidget* owner);
    /// Deletes pnlClient too, wherever it is hosted at the time.
    ~ChildForm() override;

    /// The panel that is hosted by the main window; subclasses build into it.
    QWidget* pnlClient() const { return m_client; }

    /// Asks whether the form may close now (a form with unsaved changes asks the user
    /// to save them); false keeps it open. Asks nothing while the form is closing.
    bool CloseQuery();
    /// Closes without asking: takes pnlClient out of its host, tells the owner and frees
    /// the form once control is back in the event loop (the close may come from a
    /// button on pnlClient itself).
    void Release();
    /// CloseQuery, then Release when allowed; false when the form stayed open.
    bool closeForm();
    bool closing() const { return m_closing; }

    /// The trade finder reloads its lists when shown again; others ignore this.
    virtual void ReloadLists() {}
    /// Starts a new record (the "add" actions of the main window); others ignore this.
    virtual void StartNew() {}

signals:
    /// Emitted once when the form closes, before it is freed.
    void formClosed(olv::ui::ChildForm* form);

protected:
    /// The close question of a concrete form; the default allows closing.
    virtual bool FormCloseQuery() { return true; }

private:
    QPointer<QWidget> m_client;
    bool m_closing = false;
};

} // namespace olv::ui
