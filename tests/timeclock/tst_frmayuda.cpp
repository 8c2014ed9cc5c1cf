/*
 * Works the help window the way a user would: open it, press the contents button to build the
 * tree, then open books and click topics, which bring up windows of their own. Topic windows are
 * found by object name among the visible top-level widgets, so the tests need none of their
 * classes except the credits form. m_help follows the current help window and turns null when that
 * is deleted, which reachTopic() uses to decide whether to open a new one. cleanup() closes
 * whatever is left and waits for the deletion, so that each test builds its own tree.
 */
#include "TestEnvironment.h"

#include "help/frmAyuda.h"
#include "help/frmSobre.h"

#include "ui/MessageBox.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

namespace {
// Icons cannot be compared with each other, so they are drawn at 16 by 16 pixels and brought to
// one format; two equal results then mean equal pixels.
QImage imageOf(const QIcon &icon)
{
    return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage helpImage(const QString &key)
{
    // The key "librocer" becomes ":/timeclock/help/librocer.png" in the compiled-in resources.
    return imageOf(QIcon(QStringLiteral(":/timeclock/help/%1.png").arg(key)));
}

// With an empty name this returns every visible top-level window, which the tests use to count
// windows; otherwise those with exactly that object name.
QList<QWidget *> visibleWindows(const QString &objectName = {})
{
    QList<QWidget *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && (objectName.isEmpty() || widget->objectName() == objectName))
            windows.append(widget);
    }
    return windows;
}

QString keyOf(const QTreeWidgetItem *node)
{
    // The key is kept in the item's data beside the visible text, so nodes can be found without
    // relying on their captions.
    return node->data(0, frmAyuda::keyRole).toString();
}

QList<QTreeWidgetItem *> allNodes(QTreeWidget *tree)
{
    QList<QTreeWidgetItem *> nodes;
    // The iterator goes through the whole tree, including topics inside closed books, so the count
    // does not depend on what is expanded.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        nodes.append(*it);
    return nodes;
}

// Returns the first node with the key, or null if there is none; callers check this or rely on a
// key known from nodes_data().
QTreeWidgetItem *nodeByKey(QTreeWidget *tree, const QString &key)
{
    for (QTreeWidgetItem *node : allNodes(tree)) {
        if (keyOf(node) == key)
            return node;
    }
    return nullptr;
}

QPoint centreOf(QTreeWidget *tree, QTreeWidgetItem *node)
{
    // The rectangle is given in viewport coordinates and moves with scrolling, so the node is
    // brought into view before it is measured.
    tree->scrollToItem(node);
    return tree->visualItemRect(node).center();
}

void clickNode(QTreeWidget *tree, QTreeWidgetItem *node)
{
    // A tree view receives its mouse events through the viewport, and the point is relative to
    // that as well.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, centreOf(tree, node));
}

// What a mouse sends: QTest's double click alone is a lone double-click event.
void doubleClickNode(QTreeWidget *tree, QTreeWidgetItem *node)
{
    // Measured once, so that all four events land on the same spot even if the first click changes
    // the layout.
    const QPoint at = centreOf(tree, node);
    QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, at);
}

// The key event goes where a user's would: to the control that has the focus.
void pressKey(QWidget *window, Qt::Key key)
{
    // Without a focused control the window itself gets the key.
    QWidget *target = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(target, key);
}
} // namespace

class TestFrmAyuda : public QObject
{
    Q_OBJECT

private:
    // Shared by the helpers below. It turns null once the help window is deleted, not when it is
    // merely hidden.
    QPointer<frmAyuda> m_help;

    // Looked up on each call, because a reopened help window has a new tree. m_help must not be
    // null here.
    QTreeWidget *tree() { return m_help->findChild<QTreeWidget *>(QStringLiteral("tvwContenido")); }
    QPushButton *button(QWidget *window, const char *name)
    {
        return window->findChild<QPushButton *>(QString::fromLatin1(name));
    }

    // Returns false if the window does not appear in time. m_help is set either way.
    bool openHelp()
    {
        m_help = frmAyuda::showWindow();
        return QTest::qWaitForWindowExposed(m_help);
    }

    void pressContents() { QTest::mouseClick(button(m_help, "cmdContenido"), Qt::LeftButton); }

    // Opens the help with its tree built and the book of a topic opened.
    QTreeWidgetItem *reachTopic(const QString &key)
    {
        // An open help window is used again with its tree as it stands; after a close, m_help is
        // null and a new one is opened.
        if (!m_help && !openHelp())
            return nullptr;
        // The button is disabled once the tree is built, so its state tells whether that still has
        // to be done.
        if (button(m_help, "cmdContenido")->isEnabled())
            pressContents();
        QTreeWidgetItem *node = nodeByKey(tree(), key);
        // A book has no parent and is returned as it is. For a topic the book is opened, so that
        // the topic has a place on screen to click.
        if (node && node->parent())
            node->parent()->setExpanded(true);
        return node;
    }

private Q_SLOTS:
    void cleanup()
    {
        // Topic windows outlive the help window, so closing that one alone would leave them to the
        // next test.
        for (QWidget *window : QApplication::topLevelWidgets())
            window->close();
        QTRY_VERIFY(visibleWindows().isEmpty());
        // A window disappears before it is deleted. Waiting for the null pointer as well keeps the
        // old help window out of the next test.
        QTRY_VERIFY(m_help.isNull());
        MessageBox::takeShown();
    }

    void opensWithTreeHiddenAndContentsEnabled()
    {
        QVERIFY(openHelp());
        QCOMPARE(m_help->objectName(), QStringLiteral("frmAyuda"));
        QCOMPARE(m_help->windowTitle(), QStringLiteral("Ayuda..."));
        // isHidden() is true when the widget itself was hidden, whereas isVisible() would also be
        // false merely because its window is not shown.
        QVERIFY(tree()->isHidden());
        QVERIFY(button(m_help, "cmdContenido")->isEnabled());
        QVERIFY(m_help->findChild<QPlainTextEdit *>(QStringLiteral("txtDescripcion"))->toPlainText().isEmpty());
    }

    void openingTwiceKeepsOneWindow()
    {
        QVERIFY(openHelp());
        // Gives the window a state that a fresh one does not have, a disabled button, which is
        // checked at the end.
        pressContents();
        frmAyuda *again = frmAyuda::showWindow();
        QCOMPARE(again, m_help.data());
        QCOMPARE(visibleWindows(QStringLiteral("frmAyuda")).size(), 1);
        QVERIFY(!button(m_help, "cmdContenido")->isEnabled()); // the same window, not a fresh one
    }

    void contentsBuildsTheTreeOnce()
    {
        QVERIFY(openHelp());
        QPushButton *contents = button(m_help, "cmdContenido");
        pressContents();
        QVERIFY(!contents->isEnabled());
        QVERIFY(tree()->isVisible());
        QCOMPARE(m_help->findChild<QPlainTextEdit *>(QStringLiteral("txtDescripcion"))->toPlainText(),
                 QStringLiteral("Haga doble click en alguno de los libros, después doble click en el "
                                "archivo de su preferencia. También puede hacer click en alguna otra "
                                "pestaña"));
        // Six books and nine topics make 15 nodes.
        QCOMPARE(allNodes(tree()).size(), 15);
        QVERIFY(tree()->hasFocus());

        // A second press, by mouse or keyboard, adds nothing.
        pressContents();
        contents->setFocus();
        // Space presses a button that is enabled. Sent straight to the disabled one, it must
        // change nothing.
        QTest::keyClick(contents, Qt::Key_Space);
        QCOMPARE(allNodes(tree()).size(), 15);
        QCOMPARE(tree()->topLevelItemCount(), 6);
    }

    void nodes_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("parentKey");
        // Counting starts at 0 again under each book: "registro" is 0 and "busqueda" is 1 in
        // Raiz5.
        QTest::addColumn<int>("position"); // among the nodes of the same parent
        QTest::addColumn<QString>("image");

        struct Row
        {
            const char16_t *key;
            const char16_t *text;
            const char16_t *parent;
            int position;
            const char16_t *image;
        };
        // An empty parent marks a book. The texts are compared letter for letter, so a caption
        // changed in the window has to be changed here in the same way.
        const Row rows[] = {
            {u"Raiz1", u"Introduction to Tikora", u"", 0, u"librocer"},
            {u"Raiz2", u"System Requierements, Installation, and Unistallation", u"", 1, u"librocer"},
            {u"Raiz3", u"Quick Start and Tutorials", u"", 2, u"librocer"},
            {u"Raiz4", u"Using Tikora", u"", 3, u"librocer"},
            {u"Raiz5", u"Miscellaneous", u"", 4, u"librocer"},
            {u"Raiz6", u"License, ordering, and Support", u"", 5, u"librocer"},
            {u"que_es", u"¿Qué es?", u"Raiz1", 0, u"archivo"},
            {u"sistema", u"System Requierements", u"Raiz2", 0, u"archivo"},
            {u"guia", u"Guía de Inicio", u"Raiz3", 0, u"archivo"},
            {u"menus", u"Menús", u"Raiz4", 0, u"archivo"},
            {u"registro", u"Registro de entradas y salidas", u"Raiz5", 0, u"archivo"},
            {u"busqueda", u"Busqueda de Información personal", u"Raiz5", 1, u"archivo"},
            {u"licencia", u"Licencia", u"Raiz6", 0, u"archivo"},
            {u"ordenar", u"Ordenar información", u"Raiz6", 1, u"archivo"},
            {u"preguntas", u"Pregunstas y mantenimiento", u"Raiz6", 2, u"archivo"},
        };
        for (const Row &row : rows) {
            const QString key = QString::fromUtf16(row.key);
            QTest::newRow(qPrintable(key))
                << key << QString::fromUtf16(row.text) << QString::fromUtf16(row.parent)
                << row.position << QString::fromUtf16(row.image);
        }
    }

    void nodes()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(QString, parentKey);
        QFETCH(int, position);
        QFETCH(QString, image);

        QVERIFY(openHelp());
        pressContents();
        QTreeWidgetItem *node = nodeByKey(tree(), key);
        QVERIFY(node);
        QCOMPARE(node->text(0), text);
        // Books are placed among the top-level items and topics among the children of their book,
        // so the position is asked from a different owner in each case.
        if (parentKey.isEmpty()) {
            QVERIFY(!node->parent());
            QCOMPARE(tree()->indexOfTopLevelItem(node), position);
        } else {
            QVERIFY(node->parent());
            QCOMPARE(keyOf(node->parent()), parentKey);
            QCOMPARE(node->parent()->indexOfChild(node), position);
            // The tree has two levels; a topic holds nothing further.
            QCOMPARE(node->childCount(), 0);
        }
        QCOMPARE(imageOf(node->icon(0)), helpImage(image));
    }

    // The other tests recognise a node's state by its image, and two null images compare equal. If
    // pictures were missing or alike, those comparisons would prove nothing.
    void nodeImagesAreDistinct()
    {
        QVERIFY(helpImage(QStringLiteral("archivo")) != helpImage(QStringLiteral("librocer")));
        QVERIFY(helpImage(QStringLiteral("librocer")) != helpImage(QStringLiteral("libroab")));
        QVERIFY(!helpImage(QStringLiteral("libroab")).isNull());
    }

    void closingAndReopeningStartsAfresh_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Salir") << QStringLiteral("Salir");
        QTest::newRow("Esc") << QStringLiteral("Esc");
        QTest::newRow("title bar") << QStringLiteral("title bar");
    }

    void closingAndReopeningStartsAfresh()
    {
        QFETCH(QString, how);
        QVERIFY(openHelp());
        pressContents();
        // Opening Raiz5 gives it the open-book image. If the old tree came back after reopening,
        // the last check would find that image instead of the closed book.
        QTreeWidgetItem *book = nodeByKey(tree(), QStringLiteral("Raiz5"));
        book->setExpanded(true);

        if (how == QLatin1String("Salir"))
            QTest::mouseClick(button(m_help, "cmdSalir"), Qt::LeftButton);
        else if (how == QLatin1String("Esc"))
            QTest::keyClick(tree(), Qt::Key_Escape);
        else
            m_help->close();
        // Whichever way is used, the window must be deleted and not just hidden, or the next
        // opening would not start afresh.
        QTRY_VERIFY(m_help.isNull());

        QVERIFY(openHelp());
        QVERIFY(tree()->isHidden());
        QVERIFY(button(m_help, "cmdContenido")->isEnabled());
        QVERIFY(m_help->findChild<QPlainTextEdit *>(QStringLiteral("txtDescripcion"))->toPlainText().isEmpty());
        pressContents();
        QCOMPARE(allNodes(tree()).size(), 15);
        QCOMPARE(imageOf(nodeByKey(tree(), QStringLiteral("Raiz5"))->icon(0)),
                 helpImage(QStringLiteral("librocer")));
    }

    void bookImageFollowsOpenAndClose_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<bool>("byKeyboard");
        // The number of topics that must come into view when the book opens.
        QTest::addColumn<int>("topics");
        QTest::newRow("Raiz5 double click") << QStringLiteral("Raiz5") << false << 2;
        QTest::newRow("Raiz5 keyboard") << QStringLiteral("Raiz5") << true << 2;
        QTest::newRow("Raiz6 double click") << QStringLiteral("Raiz6") << false << 3;
        QTest::newRow("Raiz1 keyboard") << QStringLiteral("Raiz1") << true << 1;
    }

    void bookImageFollowsOpenAndClose()
    {
        QFETCH(QString, book);
        QFETCH(bool, byKeyboard);
        QFETCH(int, topics);
        QVERIFY(openHelp());
        pressContents();
        QTreeWidgetItem *node = nodeByKey(tree(), book);
        // The key matters on keyboard rows alone. A double click switches between open and closed,
        // so the same call opens the book first and closes it later.
        auto toggle = [&](Qt::Key key) {
            if (byKeyboard) {
                tree()->setFocus();
                // The arrow keys act on the current item, so the book is made current first.
                tree()->setCurrentItem(node);
                QTest::keyClick(tree(), key);
            } else {
                doubleClickNode(tree(), node);
            }
        };

        toggle(Qt::Key_Right);
        QVERIFY(node->isExpanded());
        QCOMPARE(imageOf(node->icon(0)), helpImage(QStringLiteral("libroab")));
        // A topic in a closed book has no valid rectangle, so this counts the topics the tree
        // really lays out. For Raiz6 that has to be 3.
        int shown = 0;
        for (int i = 0; i < node->childCount(); ++i)
            shown += tree()->visualItemRect(node->child(i)).isValid() ? 1 : 0;
        QCOMPARE(shown, topics);
        // The other books stay closed.
        for (int i = 0; i < tree()->topLevelItemCount(); ++i) {
            QTreeWidgetItem *other = tree()->topLevelItem(i);
            if (other != node)
                QCOMPARE(imageOf(other->icon(0)), helpImage(QStringLiteral("librocer")));
        }

        toggle(Qt::Key_Left);
        QVERIFY(!node->isExpanded());
        QCOMPARE(imageOf(node->icon(0)), helpImage(QStringLiteral("librocer")));
    }

    // Open and closed images belong to books. A click on a topic opens its window but must leave
    // the topic's own picture alone.
    void topicKeepsItsImageWhenClicked()
    {
        QTreeWidgetItem *topic = reachTopic(QStringLiteral("guia"));
        QVERIFY(topic);
        clickNode(tree(), topic);
        QCOMPARE(imageOf(topic->icon(0)), helpImage(QStringLiteral("archivo")));
        QVERIFY(!topic->isExpanded());
    }

    void bookClickOpensNothing()
    {
        QVERIFY(openHelp());
        pressContents();
        for (int i = 0; i < tree()->topLevelItemCount(); ++i) {
            QTreeWidgetItem *book = tree()->topLevelItem(i);
            clickNode(tree(), book);
            doubleClickNode(tree(), book);
            // The one visible window is the help itself, so neither the click nor the double click
            // on a book may bring up another.
            QCOMPARE(visibleWindows().size(), 1);
        }
        QVERIFY(MessageBox::takeShown().isEmpty());
    }

    void printDoesNothing()
    {
        QVERIFY(openHelp());
        pressContents();
        // findChild() compares object names exactly, so this spelling has to match the name set in
        // the window.
        QTest::mouseClick(button(m_help, "cmdimpirmir"), Qt::LeftButton);
        QCOMPARE(visibleWindows().size(), 1);
        QVERIFY(m_help);
        QVERIFY(MessageBox::takeShown().isEmpty());
    }

    void topicOpensItsWindow_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("caption");
        // Left empty for windows without a heading; the heading checks are then skipped.
        QTest::addColumn<QString>("headingName");
        QTest::addColumn<QString>("heading");
        // The object name of the control that holds the prose, which may be a text box or a label.
        QTest::addColumn<QString>("body");

        QTest::newRow("que_es") << "que_es"
                                << "frmquees"
                                << "¿Qué es el Tikora?" << QString() << QString() << "txtquees";
        QTest::newRow("sistema") << "sistema"
                                 << "frmsistema"
                                 << "Requerimientos del sistema..." << QString() << QString()
                                 << "txtRequisitos";
        QTest::newRow("guia") << "guia"
                              << "frmguia"
                              << "Guía de inicio..."
                              << "lblEmpezar"
                              << "¿Cómo empezar a utilizar el Tikora?"
                              << "Text1";
        QTest::newRow("menus") << "menus"
                               << "frmmenus"
                               << "Menus dentro del Software"
                               << "lblDescripcion"
                               << "¿Cuales son los menús con los que dispone Tikora y que clase de "
                                  "información despliega cada uno de ellos?"
                               << "Label1";
        QTest::newRow("registro") << "registro"
                                  << "frmregistro"
                                  << "¿Como registrarse?"
                                  << "Label1"
                                  << "¿Cómo registrar la hora de entrada y/o salida de la empresa ?"
                                  << "Text1";
        QTest::newRow("busqueda") << "busqueda"
                                  << "frmbusqueda"
                                  << "Busque a de informacion personal..."
                                  << "Label1"
                                  << "¿Cómo puedo encontrar mi informacion dentro del Tikora?"
                                  << "Text1";
        // This topic leads to the credits window, so it is found under that form's name.
        QTest::newRow("licencia") << "licencia"
                                  << "frmSobre"
                                  << "Sobre el programa . . ." << QString() << QString() << "Text1";
    }

    void topicOpensItsWindow()
    {
        QFETCH(QString, key);
        QFETCH(QString, window);
        QFETCH(QString, caption);
        QFETCH(QString, headingName);
        QFETCH(QString, heading);
        QFETCH(QString, body);

        QTreeWidgetItem *topic = reachTopic(key);
        QVERIFY(topic);
        // A single click is already enough to open the window.
        clickNode(tree(), topic);
        QCOMPARE(visibleWindows(window).size(), 1);
        QWidget *topicWindow = visibleWindows(window).first();
        QCOMPARE(topicWindow->windowTitle(), caption);
        QVERIFY(topicWindow->findChild<QPushButton *>(QStringLiteral("cmdAceptar")));

        if (!headingName.isEmpty()) {
            auto *label = topicWindow->findChild<QLabel *>(headingName);
            QVERIFY(label);
            QCOMPARE(label->text(), heading);
            QVERIFY(label->font().bold());
        }
        // The body is fixed prose about the product, out of the user's reach.
        QWidget *bodyControl = topicWindow->findChild<QWidget *>(body);
        QVERIFY(bodyControl);
        // The prose is either in a disabled text box or in a label. Both must name the product and
        // be longer than 300 characters, which catches an empty or cut text.
        if (auto *text = qobject_cast<QPlainTextEdit *>(bodyControl)) {
            QVERIFY(!text->isEnabled());
            QVERIFY(text->toPlainText().contains(QLatin1String("Tikora")));
            QVERIFY(text->toPlainText().size() > 300);
        } else {
            auto *label = qobject_cast<QLabel *>(bodyControl);
            QVERIFY(label);
            QVERIFY(label->text().contains(QLatin1String("Tikora")));
            QVERIFY(label->text().size() > 300);
        }

        // A double click, as the instruction asks, or a second click opens no second copy.
        doubleClickNode(tree(), topic);
        clickNode(tree(), topic);
        QCOMPARE(visibleWindows(window).size(), 1);
        // The same pointer shows that the first window was kept and not replaced by a new one.
        QCOMPARE(visibleWindows(window).first(), topicWindow);
    }

    void enterOnATopicOpensIt()
    {
        QTreeWidgetItem *topic = reachTopic(QStringLiteral("sistema"));
        QVERIFY(topic);
        tree()->setFocus();
        // Made current from code and not by a click, since a click would open the window by itself
        // and hide whether Enter works.
        tree()->setCurrentItem(topic);
        QTest::keyClick(tree(), Qt::Key_Return);
        QCOMPARE(visibleWindows(QStringLiteral("frmsistema")).size(), 1);
    }

    void threeTopicsShareOneCreditsWindow()
    {
        QList<QWidget *> seen;
        for (const char *key : {"licencia", "ordenar", "preguntas"}) {
            // The help window stays open between the rounds, so the tree is built in the first one
            // and used again in the next two.
            QTreeWidgetItem *topic = reachTopic(QString::fromLatin1(key));
            QVERIFY(topic);
            clickNode(tree(), topic);
            QCOMPARE(visibleWindows(QStringLiteral("frmSobre")).size(), 1);
            // The addresses are kept for comparison: a new window in a later round would show up
            // as a different pointer.
            seen.append(visibleWindows(QStringLiteral("frmSobre")).first());
        }
        QCOMPARE(seen.at(1), seen.at(0));
        QCOMPARE(seen.at(2), seen.at(0));
        // The menus reach the same window.
        QCOMPARE(static_cast<QWidget *>(frmSobre::showWindow()), seen.at(0));
        QCOMPARE(visibleWindows(QStringLiteral("frmSobre")).size(), 1);
    }

    void topicWindowsAreIndependent()
    {
        for (const char *key : {"que_es", "guia", "menus"})
            clickNode(tree(), reachTopic(QString::fromLatin1(key)));
        // The help window and three topic windows.
        QCOMPARE(visibleWindows().size(), 4);

        // They stay open when the help window closes.
        m_help->close();
        QTRY_VERIFY(m_help.isNull());
        // The three topic windows remain once the help is gone.
        QCOMPARE(visibleWindows().size(), 3);
        QPointer<QWidget> guide = visibleWindows(QStringLiteral("frmguia")).first();

        // "Aceptar" closes one for good; its topic then makes a new one.
        QTest::mouseClick(guide->findChild<QPushButton *>(QStringLiteral("cmdAceptar")), Qt::LeftButton);
        QTRY_VERIFY(guide.isNull());
        QCOMPARE(visibleWindows().size(), 2);
        // m_help is null here, so reachTopic() opens a new help window and builds its tree before
        // the click.
        clickNode(tree(), reachTopic(QStringLiteral("guia")));
        QCOMPARE(visibleWindows(QStringLiteral("frmguia")).size(), 1);
        // Two topic windows were left; the new help and the new guide make four.
        QCOMPARE(visibleWindows().size(), 4);
    }

    void topicWindowKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("enterCloses");
        QTest::addColumn<bool>("escapeCloses");
        QTest::newRow("que_es") << "que_es"
                                << "frmquees" << true << true;
        QTest::newRow("sistema") << "sistema"
                                 << "frmsistema" << true << true;
        QTest::newRow("guia") << "guia"
                              << "frmguia" << true << true;
        QTest::newRow("menus") << "menus"
                               << "frmmenus" << true << true;
        QTest::newRow("busqueda") << "busqueda"
                                  << "frmbusqueda" << true << true;
        // This window has to ignore both keys, while the other rows close on either.
        QTest::newRow("registro: neither") << "registro"
                                           << "frmregistro" << false << false;
    }

    void topicWindowKeys()
    {
        QFETCH(QString, key);
        QFETCH(QString, window);
        QFETCH(bool, enterCloses);
        QFETCH(bool, escapeCloses);

        // Where Esc closes the window, the second round opens a new one for Enter. For "registro"
        // the click in the second round finds the window still open from the first.
        for (Qt::Key pressed : {Qt::Key_Escape, Qt::Key_Return}) {
            clickNode(tree(), reachTopic(key));
            QPointer<QWidget> topicWindow = visibleWindows(window).first();
            // The focused control that pressKey() aims at depends on the window being active.
            QVERIFY(QTest::qWaitForWindowActive(topicWindow));
            pressKey(topicWindow, pressed);
            const bool closes = pressed == Qt::Key_Escape ? escapeCloses : enterCloses;
            if (closes) {
                // Closing ends in a later deletion, so the null pointer is waited for.
                QTRY_VERIFY(topicWindow.isNull());
            } else {
                QVERIFY(topicWindow);
                QVERIFY(topicWindow->isVisible());
            }
        }
    }
};

TIKORA_TEST_MAIN(TestFrmAyuda)
#include "tst_frmayuda.moc"
