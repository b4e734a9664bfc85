#include "ChildForm.h"

namespace olv::ui {

ChildForm::ChildForm(QWidget* owner) : QWidget(owner, Qt::Window)
{
    setAttribute(Qt::WA_DontShowOnScreen);
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("pnlClient"));
    m_client->setAutoFillBackground(true);
}

ChildForm::~ChildForm()
{
    // Once hosted, the panel belongs to the host's widget tree, not to this form.
    delete m_client.data();
}

bool ChildForm::CloseQuery()
{
    return m_closing || FormCloseQuery();
}

void ChildForm::Release()
{
    if (m_closing) {
        return;
    }
    m_closing = true;
    // The owner slides the panel away first, so the window's contents leave with it.
    emit formClosed(this);
    if (m_client) {
        m_client->hide();
        m_client->setParent(this);
    }
    deleteLater();
}

bool ChildForm::closeForm()
{
    if (!CloseQuery()) {
        return false;
    }
    Release();
    return true;
}

} // namespace olv::ui
