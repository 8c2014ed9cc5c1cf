/*
 * Builds the attendance report for a period and one or all employees, shows it as day rows, totals
 * and a chart, and exports or prints it. A build reads the store into a request, computes a report
 * from it and replaces what is shown only when both steps finish; cancelling or failing leaves the
 * earlier report in place. The shown report and its request are kept together, and the exports,
 * the printing and the added registrations work from that pair, not from the date fields. Long
 * builds let events in through the progress dialog, so a flag bars a second build meanwhile.
 */
#include "frmReporte.h"
#include "ui_frmReporte.h"

#include "AttendanceDaysModel.h"
#include "PrintChoice.h"
#include "attendance/AttendanceColumns.h"
#include "attendance/AttendanceCsv.h"
#include "attendance/AttendanceEngine.h"
#include "attendance/AttendancePdf.h"
#include "attendance/AttendanceSettings.h"
#include "attendance/AttendanceSource.h"
#include "attendance/ScheduleTime.h"
#include "frmRegistroManual.h"
#include "platform/Clock.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "ui/DatabaseWindow.h"
#include "ui/DefaultKeys.h"
#include "ui/MessageBox.h"
#include "ui/SaveFileChoice.h"
#include "ui/WindowGeometry.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QPrinter>
#include <QProgressDialog>

namespace {

const QString title = QStringLiteral("Reporte de asistencia");

QString shownDate(const QDate &date)
{
    return QLocale().toString(date, QLocale::ShortFormat);
}

} // namespace

int frmReporte::s_progressDelayMs = frmReporte::progressDelayMs;

// The delay is static: a change applies to every report window, and to a build already running at
// its next progress call.
void frmReporte::setProgressDelay(int milliseconds)
{
    s_progressDelayMs = milliseconds;
}

frmReporte::frmReporte(QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::frmReporte>())
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);

    // This week so far: what the administrator most often looks at.
    const QDate today = Clock::now().date();
    // Days of the week count from Monday as 1, so this gives the week's Monday: on a Wednesday 1 -
    // 3 = -2 days, on a Monday 0, on a Sunday -6.
    m_ui->dtpDesde->setDate(today.addDays(1 - today.dayOfWeek()));
    m_ui->dtpHasta->setDate(today);

    m_days = new AttendanceDaysModel(this);
    // The grid gets its selection model from this call, so the connections to selectionModel()
    // below must come after it.
    m_ui->grdDias->setModel(m_days);
    m_ui->grdDias->verticalHeader()->hide();
    // A line of text a row, so that a week of a few employees fits in sight.
    m_ui->grdDias->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    m_ui->grdDias->horizontalHeader()->setStretchLastSection(true);
    m_ui->grdTotales->verticalHeader()->hide();
    m_ui->grdTotales->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    m_ui->grdTotales->horizontalHeader()->setStretchLastSection(true);
    // There is nothing to export or print until showReport() has shown at least one row.
    setReportActionsEnabled(false);

    connect(m_ui->cmdGenerar, &QPushButton::clicked, this, &frmReporte::cmdGenerar_clicked);
    connect(m_ui->cmdExportarCsv, &QPushButton::clicked, this, &frmReporte::cmdExportarCsv_clicked);
    connect(m_ui->cmdExportarPdf, &QPushButton::clicked, this, &frmReporte::cmdExportarPdf_clicked);
    connect(m_ui->cmdImprimir, &QPushButton::clicked, this, &frmReporte::cmdImprimir_clicked);
    connect(m_ui->cmdAgregar, &QPushButton::clicked, this, &frmReporte::cmdAgregar_clicked);
    connect(m_ui->grdDias->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &frmReporte::updateAddEnabled);
    connect(m_ui->grdDias->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &frmReporte::updateAddEnabled);
    // A model reset drops the selection without a selectionChanged signal, so the button would
    // otherwise stay enabled with no row chosen.
    connect(m_days, &QAbstractItemModel::modelReset, this, &frmReporte::updateAddEnabled);
    m_ui->cmdAgregar->setEnabled(false);
    connect(m_ui->cmdCerrar, &QPushButton::clicked, this, &QWidget::close);
    new DefaultKeys(this, m_ui->cmdGenerar, m_ui->cmdCerrar);
    // The days above, and below them the picture of the same days.
    m_ui->splReporte->setStretchFactor(0, 3);
    m_ui->splReporte->setStretchFactor(1, 2);

    m_store = DatabaseWindow::open(this);
    if (m_store)
        fillEmployees();
}

frmReporte::~frmReporte() = default;

void frmReporte::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_centred) {
        m_centred = true;
        WindowGeometry::centreOnScreen(this);
    }
}

void frmReporte::fillEmployees()
{
    m_ui->cboEmpleado->clear();
    // Added first, so it is the current choice until the user picks another. Its data is a null
    // string, which build() receives as the employee.
    m_ui->cboEmpleado->addItem(QStringLiteral("Todos"), QString());
    StoreError error;
    const bool read = m_store->forEachRecord(
        Schema::datos(),
        [this](const StoredRecord &record) {
            const QString number = record.values.value(QStringLiteral("NumCon")).toString();
            const QString name = record.values.value(QStringLiteral("Nombre")).toString();
            m_ui->cboEmpleado->addItem(name.isEmpty() ? number : number + QStringLiteral(" · ") + name,
                                       number);
            return true;
        },
        &error);
    if (!read)
        MessageBox::show(this, MessageBox::Icon::Critical, title,
                         QStringLiteral("No se pudo leer la lista de empleados; el reporte sólo puede "
                                        "hacerse de todos.\n\nDetalle: %1")
                             .arg(error.message()));
}

void frmReporte::cmdGenerar_clicked()
{
    // Progress reporting processes events in the middle of a build; without this test a press
    // arriving then would start a second build inside the first.
    if (m_generating)
        return;
    const QDate from = m_ui->dtpDesde->date();
    const QDate to = m_ui->dtpHasta->date();
    // Equal dates pass: they ask for a single day.
    if (from > to) {
        MessageBox::show(this, MessageBox::Icon::Exclamation, title,
                         QStringLiteral("El periodo no es válido: «Desde» (%1) es posterior a «Hasta» (%2).\n\n"
                                        "Elija una fecha «Desde» igual o anterior a «Hasta».")
                             .arg(shownDate(from), shownDate(to)));
        m_ui->dtpDesde->setFocus();
        return;
    }
    // The item's data is the bare control number; its visible text may also hold the name.
    build(from, to, m_ui->cboEmpleado->currentData().toString());
}

// Returns true once a report is shown, even one without rows. It returns false after a failed
// read, which is told to the user, and after a cancellation, which is not, since the user asked
// for it.
bool frmReporte::build(const QDate &from, const QDate &to, const QString &employee)
{
    AttendanceRequest request;
    request.from = from;
    request.to = to;
    request.today = Clock::now().date();
    request.toleranceMinutes = AttendanceSettings::tolerance();
    request.timeZone = QTimeZone::systemTimeZone();
    request.locale = QLocale();

    // Events come in while the progress shows; the window stays as it was until
    // the whole report is there.
    m_generating = true;
    // One start time covers both steps, so their durations add up: with a delay of 500 ms, 300 ms
    // of reading and 250 ms of calculating bring up the dialog during the second step.
    m_startedMs = Clock::steadyMs();
    QString problem;
    // Besides the fields set above, the request leaves this call with the employees, whose
    // schedules cmdAgregar_clicked() looks up later.
    const bool read = AttendanceSource::read(
        *m_store, employee, &request, &problem, [this](qint64 done, qint64 total) {
            return progressed(done, total, QStringLiteral("Leyendo los registros..."));
        });
    // Taken before endProgress() deletes the dialog. A cancelled read and a failed one can both
    // return false, and only this flag tells them apart. A build quick enough to need no dialog
    // cannot have been cancelled.
    const bool cancelled = m_progress && m_progress->wasCanceled();
    std::optional<AttendanceReport> report;
    if (read && !cancelled) {
        report = AttendanceEngine::compute(request, [this](qint64 done, qint64 total) {
            return progressed(done, total, QStringLiteral("Calculando el reporte..."));
        });
    }
    // The dialog goes before any message is shown, so that the two never stand on the screen
    // together.
    endProgress();
    m_generating = false;
    if (!read && !cancelled) {
        MessageBox::show(this, MessageBox::Icon::Critical, title,
                         QStringLiteral("No se pudo hacer el reporte de asistencia con los datos de la base "
                                        "de datos.\n\nDetalle: %1")
                             .arg(problem));
        return false;
    }
    // Empty when the user cancelled during either step; what the window showed before stays.
    if (!report)
        return false;
    // Remembered only with a finished report, so that showAdded() repeats the one on the screen
    // whatever the employee list says by then.
    m_employee = employee;
    showReport(*report, request);
    // The empty report has already replaced the earlier one, so the message does not stand beside
    // rows of another period.
    if (report->rows.isEmpty())
        MessageBox::show(this, MessageBox::Icon::Information, title,
                         QStringLiteral("El periodo del %1 al %2 no tiene registros ni faltas: no hay nada "
                                        "que mostrar.")
                             .arg(shownDate(from), shownDate(to)));
    return true;
}

// Called repeatedly by both steps; returning false asks the step to stop. The dialog is made on
// the first call after the delay and then serves both steps.
bool frmReporte::progressed(qint64 done, qint64 total, const QString &step)
{
    if (!m_progress) {
        // Until it shows, no event comes in: the window is left as it was.
        const bool finished = total > 0 && done >= total;
        // A step that is just finishing does not bring up the dialog, which would only flash by.
        if (finished || Clock::steadyMs() - m_startedMs < s_progressDelayMs)
            return true;
        m_progress = new QProgressDialog(step, QStringLiteral("Cancelar"), 0, 0, this);
        m_progress->setWindowTitle(title);
        m_progress->setWindowModality(Qt::WindowModal);
        // The delay has been measured above, so the dialog's own waiting time is switched off.
        m_progress->setMinimumDuration(0);
        // The bar reaches its end when the reading does. With automatic closing or resetting the
        // dialog would vanish there, although the calculation still has to use it.
        m_progress->setAutoClose(false);
        m_progress->setAutoReset(false);
        m_progress->show();
    }
    if (m_progress->wasCanceled())
        return false;
    m_progress->setLabelText(step);
    // A bar of thousandths: the dialog counts in int, the report in qint64.
    m_progress->setMaximum(total > 0 ? 1000 : 0);
    // Multiplied before dividing, since whole-number division would otherwise give 0 until the
    // end: 250 of 2000 gives 125 thousandths. A count beyond the total is held at 1000. With no
    // total, the maximum of 0 above makes the bar show activity without a measure.
    m_progress->setValue(total > 0 ? int(std::min(done, total) * 1000 / total) : 0);
    // Lets the dialog repaint and the press on "Cancelar" arrive, which is why the cancellation is
    // tested again right after.
    QCoreApplication::processEvents();
    return !m_progress->wasCanceled();
}

void frmReporte::endProgress()
{
    // The guarded pointer turns null by itself when the dialog is deleted, so the next build
    // starts without one. When none was made, deleting null does nothing.
    delete m_progress.data();
}

void frmReporte::showReport(const AttendanceReport &report, const AttendanceRequest &request)
{
    // Report and request are replaced together, so that a file or a printout carries the period of
    // its own rows even after the date fields have been changed.
    m_report = report;
    m_request = request;
    m_days->setRows(report.rows);
    m_ui->grdDias->resizeColumnsToContents();
    fillTotals();
    m_ui->picGrafica->setReport(report, request);
    m_ui->lblResumen->setText(QStringLiteral("Del %1 al %2: %3 filas, %4 empleados")
                                  .arg(shownDate(request.from), shownDate(request.to))
                                  .arg(report.rows.size())
                                  .arg(report.totals.size()));
    setReportActionsEnabled(!report.rows.isEmpty());
}

void frmReporte::fillTotals()
{
    QTableWidget *table = m_ui->grdTotales;
    // This removes the titles as well as the cells, so the titles have to be set again after it.
    table->clear();
    table->setColumnCount(9);
    // On two lines, as the days' titles are.
    table->setHorizontalHeaderLabels(
        {QStringLiteral("Número de\ncontrol"), QStringLiteral("Nombre"),
         QStringLiteral("Días\ntrabajados"), QStringLiteral("Horas\ntrabajadas"),
         QStringLiteral("Retardos"), QStringLiteral("Minutos de\nretardo"),
         QStringLiteral("Faltas"), QStringLiteral("Sin\nsalida"), QStringLiteral("Minutos\nextra")});
    table->setRowCount(int(m_report.totals.size()));
    for (int row = 0; row < m_report.totals.size(); ++row) {
        const AttendanceTotals &totals = m_report.totals.at(row);
        const QStringList cells{totals.controlNumber,
                                totals.name,
                                QString::number(totals.daysWorked),
                                AttendanceColumns::hours(totals.workedMinutes),
                                QString::number(totals.lateArrivals),
                                QString::number(totals.lateMinutes),
                                QString::number(totals.absences),
                                QString::number(totals.missingExits),
                                QString::number(totals.extraMinutes)};
        for (int column = 0; column < cells.size(); ++column) {
            auto *item = new QTableWidgetItem(cells.at(column));
            // The first two columns are the control number and the name; the rest are figures,
            // aligned on the right.
            if (column >= 2)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table takes ownership of the item.
            table->setItem(row, column, item);
        }
    }
    table->resizeColumnsToContents();
}

void frmReporte::setReportActionsEnabled(bool enabled)
{
    m_ui->cmdExportarCsv->setEnabled(enabled);
    m_ui->cmdExportarPdf->setEnabled(enabled);
    m_ui->cmdImprimir->setEnabled(enabled);
}

// Returns an empty string when no file was chosen. The suggested name carries the period of the
// report shown, with the dates in ISO form, which has no slashes to upset a path.
QString frmReporte::chooseFile(const QString &dialogTitle, const QString &extension, const QString &filter)
{
    const QString suggested = QDir::home().filePath(
        QStringLiteral("asistencia_%1_%2.%3")
            .arg(m_request.from.toString(Qt::ISODate), m_request.to.toString(Qt::ISODate), extension));
    QString file = SaveFileChoice::ask(this, dialogTitle, suggested, filter);
    // A name typed without an extension gets one: "marzo" becomes "marzo.csv", while "marzo.txt"
    // stays as typed.
    if (!file.isEmpty() && QFileInfo(file).suffix().isEmpty())
        file += QLatin1Char('.') + extension;
    return file;
}

void frmReporte::cmdExportarCsv_clicked()
{
    const QString file = chooseFile(QStringLiteral("Exportar CSV"), QStringLiteral("csv"),
                                    QStringLiteral("Hoja de cálculo CSV (*.csv)"));
    if (file.isEmpty())
        return;
    QString problem;
    // The separator the spreadsheets of this machine's region expect.
    if (!AttendanceCsv::write(file, m_report.rows, QLocale(), &problem)) {
        MessageBox::show(this, MessageBox::Icon::Critical, QStringLiteral("Exportar CSV"), problem);
        return;
    }
    // The path takes the place of the report's summary until the next report is shown.
    m_ui->lblResumen->setText(QStringLiteral("Reporte guardado en %1").arg(QDir::toNativeSeparators(file)));
}

void frmReporte::cmdExportarPdf_clicked()
{
    const QString file = chooseFile(QStringLiteral("Exportar PDF"), QStringLiteral("pdf"),
                                    QStringLiteral("Documento PDF (*.pdf)"));
    if (file.isEmpty())
        return;
    QString problem;
    if (!AttendancePdf::write(m_report, m_request, file, &problem)) {
        MessageBox::show(this, MessageBox::Icon::Critical, QStringLiteral("Exportar PDF"), problem);
        return;
    }
    m_ui->lblResumen->setText(QStringLiteral("Reporte guardado en %1").arg(QDir::toNativeSeparators(file)));
}

// Gives the row a registration can be added to, or -1. Both the state of the button and the press
// itself depend on it, so the two cannot disagree.
int frmReporte::selectedEmployeeDay() const
{
    const QModelIndexList selected = m_ui->grdDias->selectionModel()->selectedRows();
    // With no row or several rows selected there is no single day to add to.
    if (selected.size() != 1)
        return -1;
    const int row = selected.first().row();
    if (row < 0 || row >= m_days->rows().size())
        return -1;
    const AttendanceRow &day = m_days->rows().at(row);
    // A number that is no employee's, or a date that cannot be read, has no day to add to.
    return day.employeeDay && day.date.isValid() ? row : -1;
}

void frmReporte::updateAddEnabled()
{
    m_ui->cmdAgregar->setEnabled(m_store && selectedEmployeeDay() >= 0);
}

void frmReporte::cmdAgregar_clicked()
{
    const int at = selectedEmployeeDay();
    if (at < 0 || m_generating)
        return;
    // A copy, not a reference: the model's rows are replaced when the report is built again.
    const AttendanceRow day = m_days->rows().at(at);
    QTime scheduledEntry;
    QTime scheduledExit;
    for (const AttendanceEmployee &employee : std::as_const(m_request.employees)) {
        if (employee.controlNumber == day.controlNumber) {
            // A schedule that cannot be read becomes an invalid time, as does that of an employee
            // not found in the request; the dialog then proposes the present time.
            scheduledEntry = ScheduleTime::read(employee.startTime, m_request.locale).value_or(QTime());
            scheduledExit = ScheduleTime::read(employee.endTime, m_request.locale).value_or(QTime());
            break;
        }
    }
    // A day without an entry is offered the entry first; a day that has one is offered the exit.
    auto *dialog = new frmRegistroManual(m_store.get(), day.controlNumber, day.name, day.date,
                                         !day.entry.isValid(), scheduledEntry, scheduledExit, this);
    // Number and date are captured by value, because this method has returned by the time the
    // dialog is accepted.
    connect(dialog, &QDialog::accepted, this,
            [this, number = day.controlNumber, date = day.date] { showAdded(number, date); });
    // Shown without waiting for it: the result comes back only through the connection above.
    dialog->show();
}

void frmReporte::showAdded(const QString &controlNumber, const QDate &date)
{
    // The report of the same period and employee again, with the day added to in sight.
    if (!build(m_request.from, m_request.to, m_employee))
        return;
    const QList<AttendanceRow> &rows = m_days->rows();
    // The day is looked up again by number and date, since its row may have moved in the new
    // report. If it is not found, nothing is selected.
    for (int row = 0; row < rows.size(); ++row) {
        const AttendanceRow &day = rows.at(row);
        if (day.employeeDay && day.date == date && day.controlNumber == controlNumber) {
            m_ui->grdDias->selectRow(row);
            m_ui->grdDias->scrollTo(m_days->index(row, 0));
            return;
        }
    }
}

void frmReporte::cmdImprimir_clicked()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    // Set before the user is asked, so that the choice starts from a landscape page.
    printer.setPageOrientation(QPageLayout::Landscape);
    if (!PrintChoice::ask(printer, this))
        return;
    QString problem;
    // Printing and the PDF export both go through AttendancePdf, from the same kept report and
    // request.
    if (!AttendancePdf::paint(printer, m_report, m_request, &problem))
        MessageBox::show(this, MessageBox::Icon::Critical, QStringLiteral("Imprimir"), problem);
}
