/*
 * Asks for a file name through Qt's save dialog or, in test mode, keeps the suggestion and hands
 * out the next queued answer. Switching the mode empties both static lists, so answers are queued
 * after setTestMode.
 */
#include "SaveFileChoice.h"

#include <QFileDialog>

#include <utility>

bool SaveFileChoice::s_testMode = false;
QStringList SaveFileChoice::s_answers;
QStringList SaveFileChoice::s_suggested;

QString SaveFileChoice::ask(QWidget *parent, const QString &title, const QString &suggested,
                            const QString &filter)
{
    if (s_testMode) {
        s_suggested << suggested;
        // With "a" and "b" queued, the third call gets an empty text, as after a cancel.
        return s_answers.isEmpty() ? QString() : s_answers.takeFirst();
    }
    // Qt's own dialog looks the same on every desktop, and its texts come in Spanish
    // with the translations.
    return QFileDialog::getSaveFileName(parent, title, suggested, filter, nullptr,
                                        QFileDialog::DontUseNativeDialog);
}

void SaveFileChoice::setTestMode(bool on)
{
    s_testMode = on;
    s_answers.clear();
    s_suggested.clear();
}

void SaveFileChoice::setNextAnswers(const QStringList &answers)
{
    s_answers = answers;
}

QStringList SaveFileChoice::takeSuggested()
{
    return std::exchange(s_suggested, {});
}
