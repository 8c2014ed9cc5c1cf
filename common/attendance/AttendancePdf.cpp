/*
 * Composes the attendance report as paged landscape output, either as a PDF file or on a paged
 * device handed in by the caller. Both entry points first check that text can be painted, then go
 * through paintCounted(), which lays the pages out in a throwaway PDF to learn their number and
 * again on the real device. In each pass sectionsOf() groups the rows and Pages paints them
 * downwards, with m_y as the shared cursor and page breaks that write the footer. The PDF is built
 * whole in memory before its file is touched.
 */
#include "AttendancePdf.h"

#include "AttendanceChart.h"
#include "AttendanceColumns.h"
#include "platform/FileReplacement.h"
#include "store/TextCollation.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <sys/stat.h>

namespace {

// Eleven columns fit an A4 page only across its width.
const QMarginsF pageMargins(12, 12, 12, 16);
// The bottom margin is the largest because the footer is drawn inside it, from 4 mm to 10 mm below
// the text area.
const QPageLayout pageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, pageMargins,
                             QPageLayout::Millimeter);
// Dots per inch, which are also the painter's units: 1 mm is 300 / 25.4, about 11.8 units.
const int pdfResolution = 300;
// DejaVu Sans has every letter of Spanish; the writer embeds it.
const QString family = QStringLiteral("DejaVu Sans");

// One employee's part of the report, or one unknown number's registrations.
struct Section
{
    QString controlNumber;
    QString name;
    QList<AttendanceRow> rows;
    // Points into the report's own list, so the report must outlive the section. Null when no
    // totals carry this number, and then neither totals nor chart is painted.
    const AttendanceTotals *totals = nullptr;
    // Stays empty when no employee of the request has this number.
    std::optional<qint64> scheduledMinutes;
};

// Groups neighbouring rows only: a row is compared with the last section, so rows of one number
// that are not adjacent would start a second section. The report must bring them together.
QList<Section> sectionsOf(const AttendanceReport &report, const AttendanceRequest &request)
{
    QList<Section> sections;
    for (const AttendanceRow &row : report.rows) {
        if (sections.isEmpty()
            || TextCollation::compare(sections.last().controlNumber, row.controlNumber) != 0) {
            Section section;
            section.controlNumber = row.controlNumber;
            section.name = row.name;
            sections << section;
        }
        sections.last().rows << row;
    }
    for (Section &section : sections) {
        // The loop variable has to be a reference, since its address is kept; a copy would leave
        // the pointer dangling. The search does not stop at a match, so the last one counts.
        for (const AttendanceTotals &totals : report.totals) {
            if (TextCollation::compare(totals.controlNumber, section.controlNumber) == 0)
                section.totals = &totals;
        }
        for (const AttendanceEmployee &employee : request.employees) {
            if (TextCollation::compare(employee.controlNumber, section.controlNumber) == 0)
                section.scheduledMinutes =
                    AttendanceChart::scheduledMinutes(employee.startTime, employee.endTime);
        }
    }
    return sections;
}

// The share of the page's width each of the report's columns takes, and how its
// cells align, in the order of AttendanceColumns::titles().
struct Column
{
    // Relative, not absolute. The widths add up to 273, which is A4's 297 mm less the two 12 mm
    // side margins, so on A4 one unit comes to about one millimetre.
    qreal width;
    Qt::Alignment alignment;
};

// rowHeight() and tableRow() index this list by cell, so it needs an entry for each cell that
// AttendanceColumns gives, in the same order.
const QList<Column> &columns()
{
    static const QList<Column> list{
        {22, Qt::AlignLeft},    // Número de control
        {44, Qt::AlignLeft},    // Nombre
        {20, Qt::AlignLeft},    // Fecha
        {17, Qt::AlignLeft},    // Día
        {14, Qt::AlignHCenter}, // Entrada
        {14, Qt::AlignHCenter}, // Salida
        {16, Qt::AlignRight},   // Horas trabajadas
        {16, Qt::AlignRight},   // Minutos de retardo
        {21, Qt::AlignRight},   // Minutos de salida anticipada
        {14, Qt::AlignRight},   // Minutos extra
        {75, Qt::AlignLeft},    // Observaciones
    };
    return list;
}

QString totalsText(const AttendanceTotals &totals)
{
    // Each arg() call fills the lowest-numbered marker left, so the calls must follow the order of
    // the markers.
    return QStringLiteral("Días trabajados: %1    Horas trabajadas: %2    Retardos: %3 (%4 minutos)    "
                          "Faltas: %5    Sin salida: %6    Minutos extra: %7")
        .arg(totals.daysWorked)
        .arg(AttendanceColumns::hours(totals.workedMinutes))
        .arg(totals.lateArrivals)
        .arg(totals.lateMinutes)
        .arg(totals.absences)
        .arg(totals.missingExits)
        .arg(totals.extraMinutes);
}

// Lays the report out page by page. It is run twice: once to count the pages, then
// for the file, with the count in every footer.
class Pages
{
public:
    // The painter must already be active on the device. The area starts at 0, 0 because the
    // painter's origin is the corner inside the margins, not that of the paper.
    Pages(QPagedPaintDevice &device, QPainter &painter, int pageCount)
        : m_device(device)
        , m_painter(painter)
        , m_pageCount(pageCount)
        , m_resolution(device.logicalDpiY())
        , m_area(QPointF(0, 0), QSizeF(device.pageLayout().paintRectPixels(m_resolution).size()))
    {
        m_y = m_area.top();
    }

    int paint(const AttendanceReport &report, const AttendanceRequest &request);

private:
    qreal mm(qreal millimetres) const { return millimetres * m_resolution / 25.4; }
    QFont font(qreal points, bool bold = false) const
    {
        QFont f(family);
        f.setPointSizeF(points);
        f.setBold(bold);
        return f;
    }
    // Starts a new page when the block does not fit in what is left. At the top of a page it does
    // nothing, so a block taller than a page does not leave a blank one before it.
    void room(qreal height)
    {
        if (m_y + height > m_area.bottom() && m_y > m_area.top())
            newPage();
    }
    void newPage()
    {
        // The footer belongs to the page being left, so it is drawn before the device moves on and
        // before the number goes up.
        footer();
        m_device.newPage();
        ++m_page;
        m_y = m_area.top();
    }
    // Draws below the text area and leaves m_y alone, so the wording with or without the total
    // cannot change where pages break. It does change the painter's font and pen.
    void footer()
    {
        m_painter.setFont(font(8));
        m_painter.setPen(Qt::black);
        const QString text = m_pageCount > 0
            ? QStringLiteral("Página %1 de %2").arg(m_page).arg(m_pageCount)
            : QStringLiteral("Página %1").arg(m_page);
        m_painter.drawText(QRectF(m_area.left(), m_area.bottom() + mm(4), m_area.width(), mm(6)),
                           Qt::AlignHCenter | Qt::AlignTop, text);
    }
    qreal paragraph(const QString &text, const QFont &f)
    {
        m_painter.setFont(f);
        const QRectF box(m_area.left(), m_y, m_area.width(), m_area.height());
        const QRectF used = m_painter.boundingRect(box, Qt::TextWordWrap, text);
        room(used.height());
        // The rectangle is built anew from m_y, which room() may have moved to the top of another
        // page.
        m_painter.drawText(QRectF(m_area.left(), m_y, m_area.width(), used.height()),
                           Qt::TextWordWrap, text);
        m_y += used.height();
        return used.height();
    }
    // Scales the shares to the area's width. On Letter paper, 279.4 mm across, 255.4 mm remain and
    // the 75 of the last column becomes about 70 mm.
    QList<qreal> columnWidths() const
    {
        qreal sum = 0;
        for (const Column &column : columns())
            sum += column.width;
        QList<qreal> widths;
        for (const Column &column : columns())
            widths << column.width * m_area.width() / sum;
        return widths;
    }
    // The height of the tallest cell once wrapped, and at least one line, plus the padding above
    // and below. The metrics are taken for the painter's device, since its resolution decides the
    // wrapping.
    qreal rowHeight(const QStringList &cells, const QFont &f)
    {
        const QFontMetricsF metrics(f, m_painter.device());
        const QList<qreal> widths = columnWidths();
        qreal height = metrics.height();
        for (int i = 0; i < cells.size(); ++i) {
            // Must be the same width that tableRow() draws in, or the text would wrap into another
            // number of lines than was measured.
            const QRectF box(0, 0, widths.at(i) - 2 * padding(), m_area.height());
            height = std::max(height, metrics.boundingRect(box, Qt::TextWordWrap, cells.at(i)).height());
        }
        return height + 2 * padding();
    }
    qreal padding() const { return mm(0.8); }
    // Does not check for space: the caller makes sure the row fits and passes the height from
    // rowHeight(). An invalid colour means no background.
    void tableRow(const QStringList &cells, const QFont &f, qreal height, const QColor &background)
    {
        const QList<qreal> widths = columnWidths();
        if (background.isValid())
            m_painter.fillRect(QRectF(m_area.left(), m_y, m_area.width(), height), background);
        m_painter.setFont(f);
        m_painter.setPen(Qt::black);
        qreal x = m_area.left();
        for (int i = 0; i < cells.size(); ++i) {
            const QRectF box(x + padding(), m_y + padding(), widths.at(i) - 2 * padding(),
                             height - 2 * padding());
            m_painter.drawText(box, int(columns().at(i).alignment | Qt::AlignVCenter) | Qt::TextWordWrap,
                               cells.at(i));
            x += widths.at(i);
        }
        m_y += height;
    }
    void header()
    {
        const QStringList titles = AttendanceColumns::titles();
        const QFont f = font(7, true);
        tableRow(titles, f, rowHeight(titles, f), QColor(0xdd, 0xdd, 0xdd));
    }
    void section(const Section &section);

    QPagedPaintDevice &m_device;
    QPainter &m_painter;
    const int m_pageCount;
    // Declared before m_area, whose initialiser uses it; members are initialised in order of
    // declaration.
    const int m_resolution;
    const QRectF m_area;
    // Starts at 1 because beginning to paint already opens the first page.
    int m_page = 1;
    qreal m_y = 0;
};

void Pages::section(const Section &section)
{
    const QFont body = font(7);
    // Read ahead only to measure the first row, so that it is kept with the heading. The check
    // keeps first() off an empty list.
    const QStringList first = section.rows.isEmpty() ? QStringList()
                                                     : AttendanceColumns::cells(section.rows.first());
    QFont headingFont = font(10, true);
    const qreal headingHeight = QFontMetricsF(headingFont, m_painter.device()).height() * 1.6;
    // A heading is never left alone at the foot of a page.
    room(headingHeight + mm(12) + (first.isEmpty() ? 0 : rowHeight(first, body)));
    // headingHeight is 1.6 lines, so this gap is 0.64 of a line and the one below the heading
    // 0.32.
    m_y += headingHeight * 0.4;
    paragraph(section.name.isEmpty() ? section.controlNumber
                                     : section.controlNumber + QStringLiteral(" · ") + section.name,
              headingFont);
    m_y += headingHeight * 0.2;
    header();
    bool shaded = false;
    for (const AttendanceRow &row : section.rows) {
        const QStringList cells = AttendanceColumns::cells(row);
        const qreal height = rowHeight(cells, body);
        // room() is not used here because a new page in the middle of a table must repeat the
        // column titles before the row.
        if (m_y + height > m_area.bottom()) {
            newPage();
            header();
        }
        tableRow(cells, body, height, shaded ? QColor(0xf3, 0xf3, 0xf3) : QColor());
        shaded = !shaded;
    }
    // The registrations of an unknown number have no totals, so their section ends with the table.
    if (section.totals) {
        m_y += mm(1.5);
        paragraph(totalsText(*section.totals), font(8, true));
        const qreal chartHeight = mm(50);
        room(chartHeight + mm(3));
        m_y += mm(3);
        // Set after room(), since a page break there draws a footer and leaves the painter with
        // the footer's font.
        m_painter.setFont(font(7));
        // At most 200 mm wide, so on A4 it does not fill the 273 mm of the area.
        AttendanceChart::draw(m_painter,
                              QRectF(m_area.left(), m_y, std::min(m_area.width(), mm(200)), chartHeight),
                              section.rows, section.scheduledMinutes);
        m_y += chartHeight;
    }
    // This may take m_y past the foot of the page. A new page starts only when something more is
    // painted, so the gap adds no blank page at the end.
    m_y += mm(4);
}

int Pages::paint(const AttendanceReport &report, const AttendanceRequest &request)
{
    paragraph(QStringLiteral("Reporte de asistencia"), font(16, true));
    m_y += mm(1);
    paragraph(QStringLiteral("Periodo: %1 a %2")
                  .arg(request.from.toString(QStringLiteral("yyyy-MM-dd")),
                       request.to.toString(QStringLiteral("yyyy-MM-dd"))),
              font(9));
    paragraph(QStringLiteral("Elaborado el %1").arg(request.today.toString(QStringLiteral("yyyy-MM-dd"))),
              font(9));
    m_y += mm(2);
    const QList<Section> sections = sectionsOf(report, request);
    if (sections.isEmpty())
        paragraph(QStringLiteral("No hay empleados ni registros en el periodo."), font(9));
    for (const Section &s : sections)
        section(s);
    // newPage() writes the footer only of pages it leaves, so the last page gets its own here. Its
    // number is also the page count.
    footer();
    return m_page;
}

// Paints the whole document; the page count is 0 on the pass that counts pages.
bool paintPages(QPagedPaintDevice &device, const AttendanceReport &report,
                const AttendanceRequest &request, int pageCount, int *pages)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    *pages = Pages(device, painter, pageCount).paint(report, request);
    // Ended explicitly rather than by the destructor, so that a failure to finish reaches the
    // caller.
    return painter.end();
}

// The pages a device of this layout and resolution takes: text wraps by the
// metrics of the resolution, so the count is made at the device's own.
bool countPages(const QPageLayout &layout, int resolution, const AttendanceReport &report,
                const AttendanceRequest &request, int *pages)
{
    // Counting goes to memory, even for a printer, because pages painted on the real device could
    // not be taken back.
    QByteArray discarded;
    QBuffer buffer(&discarded);
    if (!buffer.open(QIODevice::WriteOnly))
        return false;
    QPdfWriter writer(&buffer);
    writer.setPageLayout(layout);
    writer.setResolution(resolution);
    return paintPages(writer, report, request, 0, pages);
}

// The layout and resolution are copied from the device, so both passes break pages alike. The real
// pass runs only if the count succeeded.
bool paintCounted(QPagedPaintDevice &device, const AttendanceReport &report, const AttendanceRequest &request)
{
    int pageCount = 0;
    int pages = 0;
    return countPages(device.pageLayout(), device.logicalDpiY(), report, request, &pageCount)
        && paintPages(device, report, request, pageCount, &pages);
}

// Why text cannot be painted in this process, or nothing.
QString paintingProblem()
{
    // Without it, the first font asked for ends the process.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return QStringLiteral(
            "el PDF necesita una aplicación gráfica (QGuiApplication), aunque sea sin pantalla");
    // The minimal platform, for one, has no font database: the pages would carry
    // tables without a letter in them.
    if (!QFontDatabase::families().contains(family))
        return QStringLiteral("no se encuentra el tipo de letra %1 (paquete fonts-dejavu-core; sin pantalla, "
                              "use QT_QPA_PLATFORM=offscreen)")
            .arg(family);
    return QString();
}

// The mode a new file of the user gets, as another program's own save would give it.
uint exportMode()
{
    // umask() can be read only by setting it, so the old value is put back at once. With a mask of
    // 022 the result is 0666 & ~022, which is 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~uint(mask);
}

} // namespace

bool AttendancePdf::write(const AttendanceReport &report, const AttendanceRequest &request,
                          const QString &path, QString *problem)
{
    const QString cannotPaint = paintingProblem();
    if (!cannotPaint.isEmpty()) {
        *problem = QStringLiteral("No se pudo guardar el reporte en %1: %2").arg(path, cannotPaint);
        return false;
    }
    QByteArray content;
    QBuffer buffer(&content);
    bool composed = buffer.open(QIODevice::WriteOnly);
    if (composed) {
        // The writer lives only in this block, so it is gone before the buffer it writes to is
        // closed.
        QPdfWriter writer(&buffer);
        writer.setPageLayout(pageLayout);
        writer.setResolution(pdfResolution);
        writer.setTitle(QStringLiteral("Reporte de asistencia"));
        writer.setCreator(QStringLiteral("Tikora"));
        composed = paintCounted(writer, report, request);
    }
    if (!composed) {
        *problem =
            QStringLiteral("No se pudo guardar el reporte en %1: no se pudo componer el PDF").arg(path);
        return false;
    }
    buffer.close();
    FileReplacement file(path);
    FileReplacement::Access access;
    access.mode = exportMode();
    QString reason;
    // commit() runs only after write() has succeeded, and whichever fails is given the same string
    // for its reason.
    if (!file.write(content, access, &reason) || !file.commit(&reason)) {
        *problem = QStringLiteral("No se pudo guardar el reporte en %1: %2").arg(path, reason);
        return false;
    }
    return true;
}

bool AttendancePdf::paint(QPagedPaintDevice &device, const AttendanceReport &report,
                          const AttendanceRequest &request, QString *problem)
{
    const QString cannotPaint = paintingProblem();
    if (!cannotPaint.isEmpty()) {
        *problem = QStringLiteral("No se pudo imprimir el reporte: %1").arg(cannotPaint);
        return false;
    }
    // The paper stays the one chosen for the device; the columns need it across.
    device.setPageOrientation(QPageLayout::Landscape);
    // Orientation and margins are set before paintCounted(), which takes the layout for its
    // counting pass from the device.
    device.setPageMargins(pageMargins, QPageLayout::Millimeter);
    if (!paintCounted(device, report, request)) {
        *problem = QStringLiteral("No se pudo imprimir el reporte: la impresora no aceptó las páginas");
        return false;
    }
    return true;
}
