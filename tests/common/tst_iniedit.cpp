// Changing one key of a hand-written settings file: the expected text byte for
// byte, and the Qt INI reader as the judge that nothing else changed meaning.
#include "TestFolders.h"

#include "platform/IniEdit.h"

#include <QFile>
#include <QSettings>

namespace {

// The commas make this a hard value: left unquoted, QSettings would split it at them into a string
// list. The expected line therefore holds it in double quotes.
const QString newValue = QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA");
const QByteArray newLine = "password=\"$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA\"";

// Every key and value as the programs would read the text. Each text gets a file
// name of its own: the reader keeps parsed files cached by name.
QMap<QString, QVariant> readAsSettings(const QByteArray &text)
{
    // Counts across all calls in the process, so names run read-1.conf, read-2.conf and on; a
    // repeated name could hand back the values of an earlier text.
    static int count = 0;
    const QString name = TestFolders::root() + QStringLiteral("/read-%1.conf").arg(++count);
    QFile file(name);
    // A failed open or a short write gives an empty map. That cannot pass for a good read, because
    // both tests expect at least admin/password in the result.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return {};
    file.close();
    QSettings settings(name, QSettings::IniFormat);
    QMap<QString, QVariant> values;
    for (const QString &key : settings.allKeys())
        values.insert(key, settings.value(key));
    return values;
}

} // namespace

class TestIniEdit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void changesOnlyTheKeysLine_data();
    void changesOnlyTheKeysLine();
    void valuesReadBackUnchanged_data();
    void valuesReadBackUnchanged();
};

void TestIniEdit::changesOnlyTheKeysLine_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("value replaced")
        << QByteArray("; nota\n[admin]\npassword=viejo\n\n[drives]\nA=/srv/tikora\n")
        << QByteArray("; nota\n[admin]\n" + newLine + "\n\n[drives]\nA=/srv/tikora\n");
    // The part from the key to the end of the value is rewritten, blanks around the equals sign
    // included; the indent before it and the note behind it stay.
    QTest::newRow("indent and a note after the value kept")
        << QByteArray("[admin]\n  password = \"viejo\" ; puesta por tikora-db\n")
        << QByteArray("[admin]\n  " + newLine + " ; puesta por tikora-db\n");
    QTest::newRow("CRLF line ends kept")
        << QByteArray("[admin]\r\npassword=viejo\r\n[serial]\r\nCOM1=/dev/ttyUSB0\r\n")
        << QByteArray("[admin]\r\n" + newLine + "\r\n[serial]\r\nCOM1=/dev/ttyUSB0\r\n");
    // Changing the first would leave dos in force, since the later duplicate wins.
    QTest::newRow("the last of two, which the reader takes")
        << QByteArray("[admin]\npassword=uno\npassword=dos\n")
        << QByteArray("[admin]\npassword=uno\n" + newLine + "\n");
    // The open quote carries the value into the next line. Replacing just the first line would
    // leave sigue" behind as text of its own.
    QTest::newRow("a value running on past its line goes whole")
        << QByteArray("[admin]\npassword=\"viejo\nsigue\"\nA=1\n")
        << QByteArray("[admin]\n" + newLine + "\nA=1\n");
    // The blank line stays between the groups: the key goes in after the last line that is not
    // blank, and a comment counts as such a line.
    QTest::newRow("key added after the group's last line, commented key kept")
        << QByteArray("[admin]\n; la contraseña del administrador\n;password=\n\n[drives]\nA=/x\n")
        << QByteArray("[admin]\n; la contraseña del administrador\n;password=\n" + newLine
                      + "\n\n[drives]\nA=/x\n");
    QTest::newRow("key added with the file's CRLF")
        << QByteArray("[admin]\r\nusuario=jefe\r\n")
        << QByteArray("[admin]\r\nusuario=jefe\r\n" + newLine + "\r\n");
    // The unfinished line gets its line end first; without it the new key would become part of
    // usuario's value.
    QTest::newRow("key added after a last line without line end")
        << QByteArray("[admin]\nusuario=jefe")
        << QByteArray("[admin]\nusuario=jefe\n" + newLine + "\n");
    QTest::newRow("key added to the group's last section")
        << QByteArray("[admin]\nA=1\n[drives]\nA=/x\n[admin]\nB=2\n")
        << QByteArray("[admin]\nA=1\n[drives]\nA=/x\n[admin]\nB=2\n" + newLine + "\n");
    // Within [admin], the line admin/password=3 names admin/admin/password, so the key has to
    // match whole and within its group.
    QTest::newRow("other keys that look alike are not it")
        << QByteArray("[admin]\npasswords=1\n#password=2\nadmin/password=3\n[otro]\npassword=4\n")
        << QByteArray("[admin]\npasswords=1\n#password=2\nadmin/password=3\n" + newLine
                      + "\n[otro]\npassword=4\n");
    // The [admin] here is inside the quotes of A, so the text has no such group yet and one is
    // added at the end.
    QTest::newRow("a quoted value of another group holds look-alike lines")
        << QByteArray("[drives]\nA=\"/x\n[admin]\npassword=no\"\n")
        << QByteArray("[drives]\nA=\"/x\n[admin]\npassword=no\"\n\n[admin]\n" + newLine + "\n");
    QTest::newRow("group added at the end, after a blank line")
        << QByteArray("[drives]\nA=/srv/tikora\n")
        << QByteArray("[drives]\nA=/srv/tikora\n\n[admin]\n" + newLine + "\n");
    QTest::newRow("group added to a file without a last line end")
        << QByteArray("[drives]\r\nA=/srv/tikora")
        << QByteArray("[drives]\r\nA=/srv/tikora\r\n\r\n[admin]\r\n" + newLine + "\r\n");
    // No blank line comes first when there is nothing to separate, and the line end defaults to
    // LF.
    QTest::newRow("empty file") << QByteArray() << QByteArray("[admin]\n" + newLine + "\n");
}

void TestIniEdit::changesOnlyTheKeysLine()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);

    const QByteArray edited =
        IniEdit::withValue(before, QStringLiteral("admin"), QStringLiteral("password"), newValue);
    QCOMPARE(edited, after);

    // What the programs read: the new value, and every other key as it was.
    QMap<QString, QVariant> expected = readAsSettings(before);
    // insert() overwrites the old password or adds the missing one, so the same expectation serves
    // the rows that replace and those that add.
    expected.insert(QStringLiteral("admin/password"), newValue);
    QCOMPARE(readAsSettings(edited), expected);
}

void TestIniEdit::valuesReadBackUnchanged_data()
{
    QTest::addColumn<QString>("value");

    QTest::newRow("stored password value") << newValue;
    QTest::newRow("commas, semicolons, equals") << QStringLiteral("a,b;c=d");
    QTest::newRow("quotes and backslashes") << QStringLiteral("di \"hola\" C:\\dir\\");
    QTest::newRow("blanks at both ends") << QStringLiteral("  dos  ");
    QTest::newRow("line ends and tabs") << QStringLiteral("uno\ndos\r\ttres");
    QTest::newRow("accents") << QStringLiteral("Año ñandú É");
    // QSettings takes a leading @ as the mark of a typed value and @@ as an escaped @. A literal @
    // has to be written doubled, and @@x thus as @@@x.
    QTest::newRow("leading @ of a typed value") << QStringLiteral("@ByteArray(xyz)");
    QTest::newRow("leading @@") << QStringLiteral("@@x");
    QTest::newRow("hash sign") << QStringLiteral("#no es nota");
    QTest::newRow("empty") << QString();
}

void TestIniEdit::valuesReadBackUnchanged()
{
    QFETCH(QString, value);
    const QByteArray text = IniEdit::withValue(QByteArray("[admin]\nA=1\n"), QStringLiteral("admin"),
                                               QStringLiteral("password"), value);
    const QMap<QString, QVariant> read = readAsSettings(text);
    // Asked before the text, because toString() of an absent key is empty too: without the type,
    // the empty row would pass with no password written.
    QCOMPARE(read.value(QStringLiteral("admin/password")).typeId(), QMetaType::QString);
    QCOMPARE(read.value(QStringLiteral("admin/password")).toString(), value);
    QCOMPARE(read.value(QStringLiteral("admin/A")).toString(), QStringLiteral("1"));
}

TIKORA_TEST_MAIN_GUILESS(TestIniEdit)
#include "tst_iniedit.moc"
