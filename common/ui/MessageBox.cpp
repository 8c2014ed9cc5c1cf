/*
 * Shows a modal QMessageBox or, in test mode, records the call and returns a prepared answer
 * without opening anything. The test state is static and so shared by every caller. A prepared
 * answer or action serves one box and has to be set after setTestMode, which clears both whichever
 * way it switches.
 */
#include "MessageBox.h"

#include <utility>

bool MessageBox::s_testMode = false;
QMessageBox::StandardButton MessageBox::s_nextAnswer = QMessageBox::NoButton;
QList<MessageBox::Shown> MessageBox::s_shown;
std::function<void()> MessageBox::s_whileShown;

namespace {
QMessageBox::Icon toQt(MessageBox::Icon icon)
{
    switch (icon) {
    case MessageBox::Icon::Exclamation:
        return QMessageBox::Warning;
    case MessageBox::Icon::Critical:
        return QMessageBox::Critical;
    case MessageBox::Icon::Information:
        return QMessageBox::Information;
    case MessageBox::Icon::Question:
        return QMessageBox::Question;
    case MessageBox::Icon::NoIcon:
        return QMessageBox::NoIcon;
    }
    return QMessageBox::NoIcon;
}
} // namespace

QMessageBox::StandardButton MessageBox::show(QWidget *parent, Icon icon, const QString &title,
                                             const QString &text, QMessageBox::StandardButtons buttons,
                                             QMessageBox::StandardButton defaultButton)
{
    if (s_testMode) {
        s_shown.append({icon, title, text});
        // Taken out of s_whileShown before it runs, so a box opened by the action does not start
        // it again.
        if (const std::function<void()> action = std::exchange(s_whileShown, {}))
            action();
        // Read after the action, which can therefore still choose the answer through
        // setNextAnswer. NoButton means none was chosen: with defaultButton Ok, the box then
        // returns Ok.
        QMessageBox::StandardButton answer = s_nextAnswer;
        s_nextAnswer = QMessageBox::NoButton;
        return answer == QMessageBox::NoButton ? defaultButton : answer;
    }
    QMessageBox box(toQt(icon), title, text, buttons, parent);
    box.setDefaultButton(defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void MessageBox::setTestMode(bool on)
{
    s_testMode = on;
    s_shown.clear();
    s_nextAnswer = QMessageBox::NoButton;
    s_whileShown = {};
}

void MessageBox::setNextAnswer(QMessageBox::StandardButton answer)
{
    s_nextAnswer = answer;
}

void MessageBox::setWhileShown(std::function<void()> action)
{
    s_whileShown = std::move(action);
}

QList<MessageBox::Shown> MessageBox::takeShown()
{
    QList<Shown> shown;
    shown.swap(s_shown);
    return shown;
}
