#pragma once

#include <QDialog>

namespace olv::app {

/// The disclaimer: trading futures is risky, and the program's figures are the
/// trader's own records, not advice.
class TfrmDisclaimer : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmDisclaimer(QWidget* parent = nullptr);
};

} // namespace olv::app
