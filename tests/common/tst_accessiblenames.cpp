// What a screen reader says for a field: its label's text as a person reads it.
#include "TestEnvironment.h"

#include "ui/AccessibleNames.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QWidget>

// The table test checks the cleaning of one label text, and the widget test checks that the
// cleaned text reaches the accessibility interface a screen reader asks.
class TestAccessibleNames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readable_data();
    void readable();
    void buddiesAreNamedAfterTheirLabels();
};

void TestAccessibleNames::readable_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("read");
    QTest::newRow("plain") << "Nombre:"
                           << "Nombre:";
    QTest::newRow("a mnemonic") << "&Nombre:"
                                << "Nombre:";
    QTest::newRow("a mnemonic inside") << "Contra&seña:"
                                       << "Contraseña:";
    QTest::newRow("a doubled mark is one &") << "Altas && bajas"
                                             << "Altas & bajas";
    // The first two marks make one literal &, and the third marks the S and goes, so "&&&Sí" reads
    // "&Sí". Dropping each mark would give "Sí" instead.
    QTest::newRow("a doubled mark, then a mnemonic") << "&&&Sí"
                                                     << "&Sí";
    // A mark with no letter after it marks nothing, yet it must not be read out.
    QTest::newRow("a mark at the end") << "Fin&"
                                       << "Fin";
    // Only the blank goes; the colon before it stays.
    QTest::newRow("trailing blanks") << "Numero de control: "
                                     << "Numero de control:";
    QTest::newRow("empty") << ""
                           << "";
}

void TestAccessibleNames::readable()
{
    QFETCH(QString, label);
    QFETCH(QString, read);
    QCOMPARE(AccessibleNames::readable(label), read);
}

// Qt reads a text field's label by itself, but not an option's or a check box's;
// and a name a field was given of its own is kept.
void TestAccessibleNames::buddiesAreNamedAfterTheirLabels()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *field = new QLineEdit(&window);
    auto *option = new QRadioButton(&window);
    auto *check = new QCheckBox(&window);
    auto *named = new QLineEdit(&window);
    // Given before fromBuddies() runs, so the call meets a field that already has a name and a
    // label with other text.
    named->setAccessibleName(QStringLiteral("Hora de entrada"));
    // The pair type is spelled out once because a nested braced list gives the loop no type to
    // deduce.
    for (auto [text, buddy] : {std::pair<const char *, QWidget *>{"&Nombre: ", field},
                               {"Entrada: ", option},
                               {"&Activo", check},
                               {"Hora:", named}}) {
        auto *label = new QLabel(QString::fromUtf8(text), &window);
        label->setBuddy(buddy);
        layout->addWidget(label);
        layout->addWidget(buddy);
    }
    // The buddies have to be set by now: this single call names the fields, and nothing repeats it
    // for labels added later.
    AccessibleNames::fromBuddies(&window);
    window.show();

    const auto nameOf = [](QWidget *widget) {
        // Qt returns null for a widget without an accessible interface; "(none)" then fails the
        // comparison with a readable text instead of a crash.
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
        return face ? face->text(QAccessible::Name) : QStringLiteral("(none)");
    };
    QCOMPARE(nameOf(field), QStringLiteral("Nombre:"));
    QCOMPARE(nameOf(option), QStringLiteral("Entrada:"));
    QCOMPARE(nameOf(check), QStringLiteral("Activo"));
    QCOMPARE(nameOf(named), QStringLiteral("Hora de entrada"));
}

TIKORA_TEST_MAIN(TestAccessibleNames)
#include "tst_accessiblenames.moc"
