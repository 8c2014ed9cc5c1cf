#pragma once

#include "attendance/AttendanceReport.h"
#include "attendance/AttendanceRequest.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace Ui {
class frmReporte;
}
class AttendanceDaysModel;
class QProgressDialog;
class Store;

// The attendance report of a period for everybody or one employee: the table of
// days, the totals and the charts, and the same report as a CSV, a PDF or on paper.
// Only the lookup window behind the administrator password opens it.
class frmReporte : public QWidget
{
    Q_OBJECT

public:
    explicit frmReporte(QWidget *parent = nullptr);
    ~frmReporte() override;

    // False when the database could not be opened (the user has been told).
    bool isUsable() const { return m_store != nullptr; }

    // Work that lasts longer than this shows its progress and can be cancelled;
    // shorter work is over before a dialog could be read.
    static constexpr int progressDelayMs = 400;
    // Test seam: the delay, by the steady clock, before the progress shows.
    static void setProgressDelay(int milliseconds);

protected:
    void showEvent(QShowEvent *event) override;

private Q_SLOTS:
    void cmdGenerar_clicked();
    void cmdExportarCsv_clicked();
    void cmdExportarPdf_clicked();
    void cmdImprimir_clicked();
    void cmdAgregar_clicked();

private:
    void fillEmployees();
    // Reads and computes the report, and shows it; false when there is none to show.
    bool build(const QDate &from, const QDate &to, const QString &employee);
    // The row a registration may be added to: a day of an employee; -1 when none is selected.
    int selectedEmployeeDay() const;
    void updateAddEnabled();
    void showAdded(const QString &controlNumber, const QDate &date);
    // Shows the progress once the work has lasted, and lets events in while it
    // shows. False once the user cancelled.
    bool progressed(qint64 done, qint64 total, const QString &step);
    void endProgress();
    void showReport(const AttendanceReport &report, const AttendanceRequest &request);
    void fillTotals();
    void setReportActionsEnabled(bool enabled);
    // Where a file of the report is first proposed, and what the user chose with
    // the extension added when he gave none. Empty when he cancelled.
    QString chooseFile(const QString &title, const QString &extension, const QString &filter);

    std::unique_ptr<Ui::frmReporte> m_ui;
    std::unique_ptr<Store> m_store;
    AttendanceDaysModel *m_days = nullptr;
    // The report on show and what it was made of, which the exports write.
    AttendanceReport m_report;
    AttendanceRequest m_request;
    QString m_employee; // whose report is on show, empty for everyone
    QPointer<QProgressDialog> m_progress;
    qint64 m_startedMs = 0; // by the steady clock
    bool m_generating = false;
    bool m_centred = false;

    static int s_progressDelayMs;
};
