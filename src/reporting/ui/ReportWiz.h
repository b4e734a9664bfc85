#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <stdexcept>

class QLabel;

namespace olv {
class Prompter;
}
namespace olv::ui {
class TLbSpeedButton;
}

namespace olv::reporting::ui {

/// A wizard page refuses to be left; the message tells the user what to change.
class EPageInvalid : public std::runtime_error
{
public:
    explicit EPageInvalid(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

/// The base of every wizard page. All of a page's controls sit on `pnlReportWizPanel`,
/// which the wizard borrows while the page is shown and gives back afterwards, so the
/// page (and the criteria in its controls) outlives any number of wizard runs.
class TfrmRptWizBasePg : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmRptWizBasePg(QWidget* parent = nullptr);

    QWidget* pnlReportWizPanel;

    /// True when the page may be left; otherwise throws EPageInvalid. Always valid here.
    virtual bool ValidatePage() { return true; }
    /// Takes the panel back from the wizard.
    void TakeBackPanel();
};

/// The wizard window: the current page's panel in `pnlClient`, its title in
/// `pnlPageTitle`, "Page N of M" in `lblPageNum`, and Back / Next / Finish / Cancel.
/// It knows nothing of pages: the report object answers OnBack, OnNext and OnCancel.
/// An EPageInvalid (or other error) from OnNext is shown through the prompter and the
/// wizard stays where it was.
class TfrmReportWiz : public QDialog
{
    Q_OBJECT

public:
    TfrmReportWiz(Prompter& prompter, QWidget* parent = nullptr);

    QWidget* pnlClient;
    QLabel* pnlPageTitle;
    QLabel* lblPageNum;
    QWidget* Panel1;
    olv::ui::TLbSpeedButton* lpsBtnBack;
    olv::ui::TLbSpeedButton* lpsBtnNext;
    olv::ui::TLbSpeedButton* lpsBtnFinish;
    olv::ui::TLbSpeedButton* lpsBtnCancel;

    std::function<void()> OnBack;
    std::function<bool()> OnNext;
    std::function<void()> OnCancel;

    bool LastPage() const { return m_lastPage; }
    /// Shows Next on the pages before the last and Finish on the last.
    void SetLastPage(bool last);
    /// Puts a page's panel into the client area (the caller gives back the previous one).
    void PlacePanel(QWidget* panel);

protected:
    void reject() override;

private:
    bool callNext();
    void commitEdit();

    Prompter& m_prompter;
    bool m_lastPage = false;
    bool m_cancelling = false;
};

} // namespace olv::reporting::ui
