#pragma once

#include "MDITikora.h"
#include "employee/frmDatos.h"
#include "employee/frmTikora.h"
#include "logic/VariabalesCompartidas.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// Drives the time clock the way an employee does, through the controls' names.
namespace TimeClockDriver {

template<typename T = QWidget>
T *control(QObject *window, const QString &name)
{
    T *found = window->findChild<T *>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

inline QLineEdit *edit(QObject *window, const QString &name)
{
    return control<QLineEdit>(window, name);
}

inline QPushButton *button(QObject *window, const QString &name)
{
    return control<QPushButton>(window, name);
}

inline QAction *menuItem(QObject *window, const QString &name)
{
    return control<QAction>(window, name);
}

// Types any text, letters beyond ASCII included, one key at a time.
inline void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, char(c.unicode()));
        } else {
            QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

inline frmTikora *openSignIn(MDITikora &main)
{
    menuItem(&main, QStringLiteral("mnuTikora"))->trigger();
    return main.signInWindow();
}

// Types both fields and presses Enter in the password field.
inline void typeAndEnter(frmTikora *signIn, const QString &numControl, const QString &password)
{
    typeText(edit(signIn, QStringLiteral("txtControl")), numControl);
    QLineEdit *passwordField = edit(signIn, QStringLiteral("txtContraseña"));
    typeText(passwordField, password);
    QTest::keyClick(passwordField, Qt::Key_Return);
}

// Signs in through the main window and gives the employee window that opened.
inline frmDatos *signIn(MDITikora &main, const QString &numControl, const QString &password)
{
    frmTikora *window = openSignIn(main);
    if (!window)
        return nullptr;
    typeAndEnter(window, numControl, password);
    return main.employeeWindow();
}

} // namespace TimeClockDriver
