#include "StatementWindow.h"

#include "store/RecordView.h"
#include "store/Store.h"
#include "ui/DatabaseWindow.h"
#include "ui/DefaultKeys.h"
#include "ui/MessageBox.h"
#include "ui/OncePerActivation.h"
#include "ui/ReadableGreyed.h"

#include <QCloseEvent>
#include <QShowEvent>

StatementWindow::StatementWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    // Closing unloads the window: the next opening loads it afresh.
    setAttribute(Qt::WA_DeleteOnClose);
    new OncePerActivation(this, [this] {
        if (m_usable)
            activationSteps();
    });
}

// The views go with their window without writing anything: a program that ends
// at once loses what its windows had not written.
StatementWindow::~StatementWindow() = default;

void StatementWindow::markUnusable()
{
    m_usable = false;
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

bool StatementWindow::load(const QList<RecordView *> &views)
{
    m_store = DatabaseWindow::open(this);
    if (!m_store) {
        markUnusable();
        return false;
    }
    if (!DatabaseWindow::openViews(this, m_store.get(), views)) {
        markUnusable();
        return false;
    }
    m_views = views;
    return true;
}

void StatementWindow::reportStoreError(const StoreError &error)
{
    // The box itself deactivates the window and its dismissal activates it again;
    // the same failure is told once, not at every activation that follows.
    const QString text = error.message();
    if (text == m_lastReported)
        return;
    m_lastReported = text;
    MessageBox::show(this, MessageBox::Icon::Critical, QStringLiteral("Base de datos"), text);
}

bool StatementWindow::findEmployee(RecordView &view, const QString &numControl)
{
    if (!m_usable || !view.isOpen())
        return false;
    if (!view.FindFirst(QStringLiteral("NumCon"), numControl)) {
        reportStoreError(view.lastError());
        return false;
    }
    m_lastReported.clear();
    return !view.NoMatch();
}

void StatementWindow::setDefaultButton(QPushButton *button)
{
    new DefaultKeys(this, button);
}

void StatementWindow::showEvent(QShowEvent *event)
{
    // The fields come from the form of the window made on this one, after this
    // constructor: the first showing finds them all.
    if (!m_fieldsReadable) {
        m_fieldsReadable = true;
        // Every field is greyed, being read-only, yet the employee must be able to read it.
        ReadableGreyed::applyToFields(this);
    }
    QWidget::showEvent(event);
}

void StatementWindow::closeEvent(QCloseEvent *event)
{
    for (RecordView *view : std::as_const(m_views)) {
        if (!view->close())
            MessageBox::show(this, MessageBox::Icon::Critical, QStringLiteral("Base de datos"),
                             view->lastError().message());
    }
    m_views.clear();
    event->accept();
}
