/*
 * Reads audit records for a period into a grid and writes them to a CSV file. showRows does the
 * reading: it checks the dates, asks AuditLog, and keeps the answer in m_records, from which the
 * grid is filled and exportTo later writes. An export therefore holds the rows last read, even
 * when the filters have been changed since. If the constructor could not open the database,
 * m_store stays null and showRows returns false at once.
 */
#include "frmBitacora.h"
#include "ui_frmBitacora.h"

#include "platform/Clock.h"
#include "store/Store.h"
#include "text/CsvWriter.h"
#include "ui/DatabaseWindow.h"
#include "ui/DefaultKeys.h"
#include "ui/MessageBox.h"

#include <QDir>
#include <QFileDialog>
#include <QHeaderView>

namespace {
const QString caption = QStringLiteral("Bitácora");
} // namespace

frmBitacora::frmBitacora(QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::frmBitacora>())
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    new DefaultKeys(this, m_ui->cmdMostrar, m_ui->cmdCerrar);
    connect(m_ui->cmdMostrar, &QPushButton::clicked, this, &frmBitacora::showRows);
    connect(m_ui->cmdExportar, &QPushButton::clicked, this, &frmBitacora::askAndExport);
    connect(m_ui->cmdCerrar, &QPushButton::clicked, this, &QWidget::close);
    const QStringList titles = AuditLog::titles();
    m_ui->grdBitacora->setColumnCount(int(titles.size()));
    m_ui->grdBitacora->setHorizontalHeaderLabels(titles);
    m_ui->grdBitacora->verticalHeader()->hide();
    m_ui->grdBitacora->horizontalHeader()->setStretchLastSection(true);
    // The last month, which is what one looks at first.
    const QDate today = Clock::now().date();
    m_ui->dtpHasta->setDate(today);
    // Both dates must be set before showRows below, which reads them back from the fields.
    // addMonths keeps to real dates: 31 March gives the last day of February.
    m_ui->dtpDesde->setDate(today.addMonths(-1));

    m_store = DatabaseWindow::open(this);
    if (m_store)
        showRows();
}

frmBitacora::~frmBitacora() = default;

bool frmBitacora::showRows()
{
    if (!m_store)
        return false;
    const QDate from = m_ui->dtpDesde->date();
    const QDate to = m_ui->dtpHasta->date();
    // The same date in both fields passes, for a period of one day.
    if (from > to) {
        MessageBox::show(this, MessageBox::Icon::Exclamation, caption,
                         QStringLiteral("El periodo empieza después de terminar: corrija las fechas."));
        return false;
    }
    StoreError error;
    const auto records = AuditLog::read(*m_store, from, to, m_ui->txtEmpleado->text().trimmed(), &error);
    if (!records) {
        MessageBox::show(this, MessageBox::Icon::Critical, caption,
                         QStringLiteral("No se pudo leer la bitácora: %1").arg(error.message()));
        return false;
    }
    // Replaced only after a successful read, so a refused period or a failed read leaves the
    // earlier rows both on screen and ready to export.
    m_records = *records;
    QTableWidget *grid = m_ui->grdBitacora;
    // A smaller count drops the surplus rows of the previous reading; setItem below replaces the
    // cells that remain and gives the grid ownership of each new item.
    grid->setRowCount(int(m_records.size()));
    for (int row = 0; row < m_records.size(); ++row) {
        const QStringList cells = AuditLog::cells(m_records.at(row));
        for (int column = 0; column < cells.size(); ++column) {
            auto *item = new QTableWidgetItem(cells.at(column));
            // The tooltip lets a text be read in full where its column cuts it off.
            item->setToolTip(cells.at(column));
            grid->setItem(row, column, item);
        }
    }
    grid->resizeColumnsToContents();
    m_ui->lblFilas->setText(m_records.size() == 1 ? QStringLiteral("1 fila")
                                                  : QStringLiteral("%1 filas").arg(m_records.size()));
    m_ui->cmdExportar->setEnabled(!m_records.isEmpty());
    return true;
}

bool frmBitacora::exportTo(const QString &fileName)
{
    QString reason;
    if (!CsvWriter::write(fileName, AuditLog::toCsv(m_records, QLocale()), &reason)) {
        MessageBox::show(this, MessageBox::Icon::Critical, caption,
                         QStringLiteral("No se pudo guardar la bitácora en %1: %2").arg(fileName, reason));
        return false;
    }
    return true;
}

void frmBitacora::askAndExport()
{
    // ISO dates hold no slashes, so they can stand in a file name, as in
    // bitacora-2024-01-31-2024-02-29.csv.
    const QString suggested =
        QDir::home().filePath(QStringLiteral("bitacora-%1-%2.csv")
                                  .arg(m_ui->dtpDesde->date().toString(Qt::ISODate),
                                       m_ui->dtpHasta->date().toString(Qt::ISODate)));
    const QString fileName = QFileDialog::getSaveFileName(this, QStringLiteral("Exportar la bitácora"),
                                                          suggested, QStringLiteral("CSV (*.csv)"));
    // An empty name means the dialog was cancelled.
    if (!fileName.isEmpty())
        exportTo(fileName);
}
