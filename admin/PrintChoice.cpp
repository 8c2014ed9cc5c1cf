/*
 * Sets up the printer from the print dialog or, in test mode, from a file name given beforehand.
 */
#include "PrintChoice.h"

#include <QPrintDialog>
#include <QPrinter>

#include <utility>

bool PrintChoice::s_testMode = false;
QString PrintChoice::s_nextFile;

bool PrintChoice::ask(QPrinter &printer, QWidget *parent)
{
    if (s_testMode) {
        // The name is emptied as it is read, so it answers one question; the next is cancelled
        // unless another name is set.
        const QString file = std::exchange(s_nextFile, {});
        if (file.isEmpty())
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        return true;
    }
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Imprimir el reporte de asistencia"));
    return dialog.exec() == QDialog::Accepted;
}

void PrintChoice::setTestMode(bool on)
{
    s_testMode = on;
    s_nextFile.clear();
}

void PrintChoice::setNextFile(const QString &pdfFile)
{
    s_nextFile = pdfFile;
}
