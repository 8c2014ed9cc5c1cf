#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

// Every message box of the suite goes through here. Tests switch on the test
// mode: a box is then recorded and answered at once, with no modal loop.
class MessageBox
{
public:
    enum class Icon { Exclamation, Critical, Information, Question, NoIcon };

    struct Shown
    {
        Icon icon;
        QString title;
        QString text;
    };

    static QMessageBox::StandardButton show(QWidget *parent, Icon icon, const QString &title,
                                            const QString &text,
                                            QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                            QMessageBox::StandardButton defaultButton = QMessageBox::Ok);

    // Test seam.
    static void setTestMode(bool on);
    static void setNextAnswer(QMessageBox::StandardButton answer);
    // What the user does while the next box is up, before it is answered.
    static void setWhileShown(std::function<void()> action);
    static QList<Shown> takeShown();

private:
    static bool s_testMode;
    static QMessageBox::StandardButton s_nextAnswer;
    static std::function<void()> s_whileShown;
    static QList<Shown> s_shown;
};
