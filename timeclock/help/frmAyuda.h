#pragma once

#include <QDialog>
#include <QHash>
#include <QIcon>

#include <memory>

class QTreeWidgetItem;

namespace Ui {
class frmAyuda;
}

// The help browser: a tree of books and topics, built by "Contenido". A click on
// a topic opens its window; the topic windows live on after this one closes.
class frmAyuda : public QDialog
{
    Q_OBJECT

public:
    explicit frmAyuda(QWidget *parent = nullptr);
    ~frmAyuda() override;

    // Opens the window, or brings the open one to the front.
    static frmAyuda *showWindow();

    // Each node of the tree carries its key in this role of column 0.
    static constexpr int keyRole = Qt::UserRole;

private:
    void cmdContenido_Click();
    void addNode(const QString &parentKey, const QString &key, const QString &text, const QString &imageKey);
    void setNodeImage(QTreeWidgetItem *node, const QString &imageKey);
    void bookExpanded(QTreeWidgetItem *node);
    void bookCollapsed(QTreeWidgetItem *node);
    void nodeClicked(QTreeWidgetItem *node);

    std::unique_ptr<Ui::frmAyuda> m_ui;
    QHash<QString, QIcon> m_imlContenido;
    QHash<QString, QTreeWidgetItem *> m_nodes;
};
