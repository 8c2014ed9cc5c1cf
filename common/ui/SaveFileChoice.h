#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The file a user names to save something in. Tests switch on the test mode: no
// dialog opens, the answers they gave come back in turn and what was asked is kept.
class SaveFileChoice
{
public:
    // The chosen file, or an empty text when the user cancelled.
    static QString ask(QWidget *parent, const QString &title, const QString &suggested,
                       const QString &filter);

    // Test seam: an empty answer cancels; with none left, every question is cancelled.
    static void setTestMode(bool on);
    static void setNextAnswers(const QStringList &answers);
    static QStringList takeSuggested();

private:
    static bool s_testMode;
    static QStringList s_answers;
    static QStringList s_suggested;
};
