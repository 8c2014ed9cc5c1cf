#include "StatementWindow.h"

#include "store/RecordView.h"
#include "store/Store.h"
#include "ui/DatabaseWindow.h"
#include "ui/MessageBox.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

StatementWindow::StatementWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    // Closing unloads the window: the next opening loads it afresh.
    setAttribute(Qt::WA_DeleteOnClose);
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
    m_defaultButton = button;
    // Outside a dialog a push button answers Enter only when it is an auto-default one.
    button->setAutoDefault(true);
    button->setDefault(true);
}

bool StatementWindow::event(QEvent *event)
{
    // The steps run once per activation. Under a window manager a window that is
    // shown becomes active just after; where no activation arrives (the offscreen
    // platform of the tests, a manager that does not focus new windows) being
    // shown by our code counts as the activation.
    switch (event->type()) {
    case QEvent::Show:
        if (!m_fieldsReadable)
            makeFieldsReadable();
        [[fallthrough]];
    case QEvent::WindowActivate:
        if (!m_stepsRan && m_usable) {
            m_stepsRan = true;
            activationSteps();
        }
        break;
    case QEvent::WindowDeactivate:
    case QEvent::Hide:
        m_stepsRan = false;
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void StatementWindow::makeFieldsReadable()
{
    // Every field is greyed, being read-only, yet the employee must be able to read it.
    m_fieldsReadable = true;
    for (QLineEdit *field : findChildren<QLineEdit *>()) {
        QPalette greyed = field->palette();
        greyed.setColor(QPalette::Disabled, QPalette::Text, QColor(0x50, 0x50, 0x50));
        field->setPalette(greyed);
    }
}

void StatementWindow::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (enter && plain && m_defaultButton
        && m_defaultButton->isEnabled()) {
        m_defaultButton->click();
        return;
    }
    QWidget::keyPressEvent(event);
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
