#pragma once

#include <QString>

class QPrinter;
class QWidget;

// The printer the administrator chooses in the print dialog. Tests switch on the
// test mode: no dialog opens, and the printer prints to the PDF file they named.
class PrintChoice
{
public:
    // False when the user cancelled.
    static bool ask(QPrinter &printer, QWidget *parent);

    // Test seam: an empty file name cancels the next question.
    static void setTestMode(bool on);
    static void setNextFile(const QString &pdfFile);

private:
    static bool s_testMode;
    static QString s_nextFile;
};
