#include "frmAyuda.h"
#include "ui_frmAyuda.h"

#include "HelpTopicWindow.h"
#include "frmSobre.h"

#include "ui/SingleWindow.h"

#include <QApplication>
#include <QPointer>
#include <QTreeWidgetItem>

namespace {
struct HelpNode
{
    const char16_t *key;
    const char16_t *text;
    const char16_t *parent; // empty for a book
    const char16_t *image;
};

// In the order the nodes are added: the books first, then each topic under its book.
const HelpNode helpNodes[] = {
    {u"Raiz1", u"Introduction to Tikora", u"", u"librocer"},
    {u"Raiz2", u"System Requierements, Installation, and Unistallation", u"", u"librocer"},
    {u"Raiz3", u"Quick Start and Tutorials", u"", u"librocer"},
    {u"Raiz4", u"Using Tikora", u"", u"librocer"},
    {u"Raiz5", u"Miscellaneous", u"", u"librocer"},
    {u"Raiz6", u"License, ordering, and Support", u"", u"librocer"},
    {u"que_es", u"¿Qué es?", u"Raiz1", u"archivo"},
    {u"sistema", u"System Requierements", u"Raiz2", u"archivo"},
    {u"guia", u"Guía de Inicio", u"Raiz3", u"archivo"},
    {u"menus", u"Menús", u"Raiz4", u"archivo"},
    {u"registro", u"Registro de entradas y salidas", u"Raiz5", u"archivo"},
    {u"busqueda", u"Busqueda de Información personal", u"Raiz5", u"archivo"},
    {u"licencia", u"Licencia", u"Raiz6", u"archivo"},
    {u"ordenar", u"Ordenar información", u"Raiz6", u"archivo"},
    {u"preguntas", u"Pregunstas y mantenimiento", u"Raiz6", u"archivo"},
};

QString nodeKey(const QTreeWidgetItem *node)
{
    return node->data(0, frmAyuda::keyRole).toString();
}

bool isBook(const QString &key)
{
    for (const HelpNode &node : helpNodes) {
        if (key == QStringView(node.key))
            return QStringView(node.parent).isEmpty();
    }
    return false;
}

// The topics that have no text of their own yet, and show the credits. Books open nothing.
bool showsCredits(const QString &key)
{
    return key == QLatin1String("licencia") || key == QLatin1String("ordenar")
        || key == QLatin1String("preguntas");
}
} // namespace

frmAyuda::frmAyuda(QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::frmAyuda>())
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Window);
    // Closed for good by "Salir", Esc or the title bar: the next opening starts
    // with the tree hidden again.
    setAttribute(Qt::WA_DeleteOnClose);

    m_imlContenido.insert(QStringLiteral("archivo"),
                          QIcon(QStringLiteral(":/timeclock/help/archivo.png")));
    m_imlContenido.insert(QStringLiteral("librocer"),
                          QIcon(QStringLiteral(":/timeclock/help/librocer.png")));
    m_imlContenido.insert(QStringLiteral("libroab"),
                          QIcon(QStringLiteral(":/timeclock/help/libroab.png")));

    // The instruction text sits on the menu colour, like the menus it explains.
    QPalette palette = m_ui->txtDescripcion->palette();
    const QColor menuColour = QApplication::palette("QMenu").color(QPalette::Window);
    palette.setColor(QPalette::Base, menuColour);
    m_ui->txtDescripcion->setPalette(palette);

    m_ui->tvwContenido->hide();
    // Only books have children, so only books ever expand.
    connect(m_ui->tvwContenido, &QTreeWidget::itemExpanded, this, &frmAyuda::bookExpanded);
    connect(m_ui->tvwContenido, &QTreeWidget::itemCollapsed, this, &frmAyuda::bookCollapsed);
    connect(m_ui->tvwContenido, &QTreeWidget::itemClicked, this, &frmAyuda::nodeClicked);
    // Enter on the current node counts as a click, for the keyboard.
    connect(m_ui->tvwContenido, &QTreeWidget::itemActivated, this, &frmAyuda::nodeClicked);

    connect(m_ui->cmdContenido, &QPushButton::clicked, this, &frmAyuda::cmdContenido_Click);
    // "Imprimr..." has no action.
    connect(m_ui->cmdSalir, &QPushButton::clicked, this, &QWidget::close);
}

frmAyuda::~frmAyuda() = default;

frmAyuda *frmAyuda::showWindow()
{
    static QPointer<frmAyuda> window;
    return showSingleWindow(window, [] { return new frmAyuda; });
}

void frmAyuda::cmdContenido_Click()
{
    // Disabled first, so that the tree is built once per help window.
    m_ui->cmdContenido->setEnabled(false);
    m_ui->tvwContenido->setVisible(true);
    m_ui->txtDescripcion->setPlainText(QStringLiteral(
        "Haga doble click en alguno de los libros, después doble click en el archivo de su "
        "preferencia. También puede hacer click en alguna otra pestaña"));
    for (const HelpNode &node : helpNodes) {
        addNode(QString::fromUtf16(node.parent), QString::fromUtf16(node.key),
                QString::fromUtf16(node.text), QString::fromUtf16(node.image));
    }
    // The disabled button has lost the focus; the keyboard goes on in the tree.
    m_ui->tvwContenido->setCurrentItem(m_ui->tvwContenido->topLevelItem(0));
    m_ui->tvwContenido->setFocus();
}

void frmAyuda::addNode(const QString &parentKey, const QString &key, const QString &text,
                       const QString &imageKey)
{
    QTreeWidgetItem *parent = parentKey.isEmpty() ? nullptr : m_nodes.value(parentKey);
    auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_ui->tvwContenido);
    node->setText(0, text);
    node->setData(0, keyRole, key);
    setNodeImage(node, imageKey);
    m_nodes.insert(key, node);
}

void frmAyuda::setNodeImage(QTreeWidgetItem *node, const QString &imageKey)
{
    node->setIcon(0, m_imlContenido.value(imageKey));
}

void frmAyuda::bookExpanded(QTreeWidgetItem *node)
{
    if (isBook(nodeKey(node)))
        setNodeImage(node, QStringLiteral("libroab"));
}

void frmAyuda::bookCollapsed(QTreeWidgetItem *node)
{
    if (isBook(nodeKey(node)))
        setNodeImage(node, QStringLiteral("librocer"));
}

void frmAyuda::nodeClicked(QTreeWidgetItem *node)
{
    const QString key = nodeKey(node);
    if (!HelpTopicWindow::showTopic(key) && showsCredits(key))
        frmSobre::showWindow();
}
