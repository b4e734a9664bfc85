#include "DisclaimerFrm.h"

#include "common/ui/LbSpeedButton.h"
#include "data/global.h"

#include <QLabel>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace olv::app {

namespace {

// A raw string keeps the HTML's quotes and line breaks as written. HTML rendering folds the line
// breaks into spaces, so only the tags shape the text.
const char* const disclaimerText = R"(<h3>Disclaimer</h3>
<p><b>Trading futures involves substantial risk of loss and is not suitable for every
investor.</b> Because futures are traded on margin, a small price movement can result in a
loss larger than the money deposited in the account. Only risk capital, money whose loss
would not change your way of life, should be used for trading.</p>
<p>Olvestra is a journal and an analysis tool. Every trade, price, commission, slippage
and capital figure in it is entered or imported by you, and every report, statistic and
chart is computed from those records alone. The figures describe your own past trades as
you recorded them; their accuracy depends on the data you keep.</p>
<p>Nothing in this program is investment, trading, tax or legal advice, nor a
recommendation to buy or sell any contract. Past performance, whether actual, simulated,
hypothetical or imported, is not necessarily indicative of future results. Hypothetical
and practice results have inherent limitations: they are not real trades and may not
reflect the effect of liquidity, slippage or the emotions of trading with real money.</p>
<p>You alone are responsible for your trading decisions and for checking the results
shown here. The makers of Olvestra accept no liability for any loss or damage arising
from its use, to the extent the law allows.</p>)";

} // namespace

TfrmDisclaimer::TfrmDisclaimer(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDisclaimer"));
    setWindowTitle(data::AppTitle + QStringLiteral(" - Disclaimer"));
    auto* text = new QTextBrowser(this);
    text->setObjectName(QStringLiteral("RichEdit1"));
    text->setHtml(QString::fromUtf8(disclaimerText));
    // The browser does not follow a clicked link within itself. The text holds no links, so clicks
    // change nothing.
    text->setOpenLinks(false);
    auto* copyright = new QLabel(data::AppCopyright, this);
    copyright->setObjectName(QStringLiteral("lblCopyright"));
    // The same button type and object name as the About window's Close button. It accepts the
    // dialog on click.
    auto* close = new ui::TLbSpeedButton(QStringLiteral("lpsBtnClose"), QStringLiteral("Close"), this);
    close->setAllowDown(false);
    close->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(close, &QToolButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 14);
    layout->addWidget(text);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(copyright);
    bottom->addStretch();
    bottom->addWidget(close);
    layout->addLayout(bottom);
    resize(560, 460);
}

} // namespace olv::app
