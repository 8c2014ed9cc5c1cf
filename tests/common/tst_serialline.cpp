/*
 * Checks how SerialLine picks and opens its device, turns bytes into text and back, and behaves
 * when the device is absent, taken or lost. The device travels through the suite settings:
 * setDevice() stores or removes the serial/COM1 value, so it has to run before the line's open().
 * A PseudoTerminal plays the far end, with its slave path as the setting, while signal spies
 * record what the line reports. The reconnection tests store a DeviceLink path instead, so that
 * the terminal behind one unchanged path can be swapped, and they move time on with
 * Clock::advance().
 */
#include "DeviceLink.h"
#include "PseudoTerminal.h"
#include "TestFolders.h"
#include "comm/SerialLine.h"
#include "platform/Clock.h"
#include "platform/SuiteSettings.h"

#include <QFile>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The line's device and settings, and messages over a real pseudo-terminal.
class TestSerialLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void deviceOfPortOne_data();
    void deviceOfPortOne();

    void opensWithTheLineSettings();
    void cannotOpen_data();
    void cannotOpen();
    void secondOpenOfTheSameDeviceIsRefused();
    void deviceWithoutPermission();

    void textArrivingInPiecesIsOneMessage();
    void bytesBecomeTextThroughWindows1252_data();
    void bytesBecomeTextThroughWindows1252();
    void writeIsOneWriteOfWindows1252Bytes();
    void drainedTransmitBufferIsTheEmptyMessage();
    void emptyTextWritesNothing();
    void deviceGoingAwayClosesTheLine();
    void lineComesBackWithItsDevice_data();
    void lineComesBackWithItsDevice();
    void closedLineTriesNoMore();

private:
    static void setDevice(const QString &device);
};

void TestSerialLine::setDevice(const QString &device)
{
    auto settings = SuiteSettings::open();
    // Null and empty differ here: a null string removes the key, while an empty but non-null one
    // is stored as a value, which lets a data row tell a missing setting from a blank one.
    if (device.isNull())
        settings->remove(QStringLiteral("serial/COM1"));
    else
        settings->setValue(QStringLiteral("serial/COM1"), device);
}

void TestSerialLine::init()
{
    // Qt Test calls init() before each test function and again before each data row, so a device
    // stored by one case cannot leak into the next.
    setDevice(QString());
}

void TestSerialLine::deviceOfPortOne_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no setting") << QString() << QStringLiteral("/dev/ttyS0");
    QTest::newRow("empty setting") << QString("") << QStringLiteral("/dev/ttyS0");
    QTest::newRow("USB adapter") << QStringLiteral("/dev/ttyUSB0") << QStringLiteral("/dev/ttyUSB0");
}

void TestSerialLine::deviceOfPortOne()
{
    QFETCH(QString, setting);
    QFETCH(QString, expected);
    setDevice(setting);
    QCOMPARE(SerialLine::deviceFor(1), expected);
}

void TestSerialLine::opensWithTheLineSettings()
{
    PseudoTerminal pty;
    QVERIFY(pty.isOpen());
    // Start from a cooked terminal, so that what is found below was set by us.
    termios before{};
    QVERIFY(pty.attributes(&before));
    // Speed, parity and stop bits are each set to something other than the 9600,n,8,1 checked
    // below, so a setting that openPort() left alone would show up as a failure.
    cfsetispeed(&before, B38400);
    cfsetospeed(&before, B38400);
    before.c_cflag |= PARENB | CSTOPB;
    QCOMPARE(tcsetattr(pty.slaveFd(), TCSANOW, &before), 0);

    QSerialPort port;
    QString reason;
    QVERIFY2(SerialLine::openPort(port, pty.slavePath(), &reason), qPrintable(reason));
    // A limit has to be set explicitly, since QSerialPort's default of 0 means an unlimited read
    // buffer.
    QCOMPARE(port.readBufferSize(), qint64(1024));
    QCOMPARE(port.error(), QSerialPort::NoError); // DTR on a pseudo-terminal is no failure

    termios t{};
    QVERIFY(pty.attributes(&t));
    QCOMPARE(cfgetispeed(&t), speed_t(B9600));
    QCOMPARE(cfgetospeed(&t), speed_t(B9600));
    // CSIZE masks a field of several bits, so it is compared with a value; the flags after it
    // simply have to be clear.
    QCOMPARE(t.c_cflag & CSIZE, tcflag_t(CS8));
    QCOMPARE(t.c_cflag & PARENB, tcflag_t(0));
    QCOMPARE(t.c_cflag & CSTOPB, tcflag_t(0));
    QCOMPARE(t.c_cflag & CRTSCTS, tcflag_t(0));
    // With software flow control off, the bytes 0x11 and 0x13 arrive as data instead of stopping
    // and starting the transfer.
    QCOMPARE(t.c_iflag & (IXON | IXOFF | IXANY), tcflag_t(0));
    // Raw: NUL and every other byte reach the program unchanged. (IGNPAR, which
    // Qt sets without parity, drops only bytes received with a framing error.)
    QCOMPARE(t.c_lflag & (ICANON | ECHO | ISIG), tcflag_t(0));
    QCOMPARE(t.c_iflag & (IGNBRK | ICRNL | INLCR | IGNCR | ISTRIP), tcflag_t(0));
    // Output processing would let the terminal rewrite what is sent, for example turning a line
    // feed into carriage return plus line feed.
    QCOMPARE(t.c_oflag & OPOST, tcflag_t(0));
}

void TestSerialLine::cannotOpen_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("expected");
    const QString missing = QStringLiteral("/dev/tikora-no-such-tty");
    QTest::newRow("absent device")
        << missing
        << QStringLiteral("No se puede abrir el puerto serie %1: el dispositivo no existe").arg(missing);
    // This path exists and can be opened, but it is no terminal, so it must be told apart from the
    // absent device by its own message.
    QTest::newRow("not a serial device")
        << QStringLiteral("/dev/null")
        << QStringLiteral("No se puede abrir el puerto serie /dev/null: no es un puerto serie o no admite 9600,n,8,1");
}

void TestSerialLine::cannotOpen()
{
    QFETCH(QString, device);
    QFETCH(QString, expected);
    setDevice(device);
    SerialLine line;
    QVERIFY(!line.open());
    QVERIFY(!line.isOpen());
    QCOMPARE(line.statusText(), expected);
    QVERIFY(!line.write(QStringLiteral("x")));
}

void TestSerialLine::secondOpenOfTheSameDeviceIsRefused()
{
    PseudoTerminal pty;
    QVERIFY(pty.isOpen());
    setDevice(pty.slavePath());
    SerialLine first;
    QVERIFY2(first.open(), qPrintable(first.statusText()));
    SerialLine second;
    QVERIFY(!second.open());
    QCOMPARE(second.statusText(),
             SerialLine::cannotOpenMessage(pty.slavePath(), QStringLiteral("lo está usando otro programa")));
    // The refused attempt must leave the line that already holds the device untouched.
    QVERIFY(first.isOpen());
}

void TestSerialLine::deviceWithoutPermission()
{
    if (geteuid() == 0)
        QSKIP("root may open any device");
    PseudoTerminal pty;
    QVERIFY(pty.isOpen());
    // An empty permission set is mode 000, which shuts out even the owner of the terminal, the
    // user running the test.
    QVERIFY(QFile::setPermissions(pty.slavePath(), QFileDevice::Permissions()));
    setDevice(pty.slavePath());
    SerialLine line;
    QVERIFY(!line.open());
    QCOMPARE(line.statusText(),
             SerialLine::cannotOpenMessage(pty.slavePath(),
                                           QStringLiteral("no hay permiso para usarlo (el usuario debe "
                                                          "pertenecer al grupo dialout)")));
}

void TestSerialLine::textArrivingInPiecesIsOneMessage()
{
    PseudoTerminal pty;
    QVERIFY(pty.isOpen());
    setDevice(pty.slavePath());
    SerialLine line;
    QVERIFY2(line.open(), qPrintable(line.statusText()));
    QSignalSpy spy(&line, &SerialLine::received);

    // Forty characters at line speed take about 42 ms, in many small reads.
    const QByteArray name("Maria de los Angeles Gutierrez Fernandez");
    // At 9600 baud a character takes 10 bits with its start and stop bit, so 40 characters are 400
    // bits, or 41.7 ms. If the line reported the first piece by itself, the count would still
    // reach 1, but the text compared afterwards would be too short.
    QVERIFY(pty.writePaced(name));
    QTRY_COMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QString::fromLatin1(name));

    // A later name is a message of its own.
    QVERIFY(pty.writePaced("Luis"));
    QTRY_COMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1).at(0).toString(), QStringLiteral("Luis"));
}

void TestSerialLine::bytesBecomeTextThroughWindows1252_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // The plain letter e is written as \x65 because it is itself a hex digit: "\xF1e" would be
    // read as one longer escape instead of ñ followed by e.
    QTest::newRow("accented letters, one byte each")
        << QByteArray("Jos\xE9 P\xC9REZ N\xFA\xF1\x65z") << QStringLiteral("José PÉREZ Núñez");
    // The explicit length of 4 is needed, as a QByteArray built from a bare literal would end at
    // the first NUL and hold just "A".
    QTest::newRow("NUL bytes are kept")
        << QByteArray("A\0B\0", 4)
        << QString(QStringLiteral("A") + QChar(0) + QStringLiteral("B") + QChar(0));
    // In Windows-1252 the byte 0x80 is the euro sign, while 0x81 has no character assigned and
    // comes out as the replacement character U+FFFD.
    QTest::newRow("euro sign and undefined byte") << QByteArray("\x80\x81") << QStringLiteral("€\uFFFD");
}

void TestSerialLine::bytesBecomeTextThroughWindows1252()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    PseudoTerminal pty;
    QVERIFY(pty.isOpen());
    setDevice(pty.slavePath());
    SerialLine line;
    QVERIFY2(line.open(), qPrintable(line.statusText()));
    QSignalSpy spy(&line, &SerialLine::received);
    QVERIFY(pty.write(bytes));
    QTRY_COMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), text);
}

void TestSerialLine::writeIsOneWriteOfWindows1252Bytes()
{
    PseudoTerminal pty;
    QVERIFY(pty.isOpen());
    setDevice(pty.slavePath());
    SerialLine line;
    QVERIFY2(line.open(), qPrintable(line.statusText()));
    QSignalSpy writes(&line, &SerialLine::written);
    QVERIFY(line.write(QStringLiteral("Ñ-001 ☺")));
    // Checked without running the event loop, so written() has to be emitted before write()
    // returns.
    QCOMPARE(writes.count(), 1);
    // Seven characters become seven bytes: Ñ is 0xD1, and ☺, which Windows-1252 lacks, is sent as
    // a question mark.
    const QByteArray expected("\xD1-001 ?");
    QCOMPARE(writes.at(0).at(0).toByteArray(), expected);
    QCOMPARE(pty.readUntilQuiet(), expected);
}

void TestSerialLine::drainedTransmitBufferIsTheEmptyMessage()
{
    PseudoTerminal pty;
    QVERIFY(pty.isOpen());
    setDevice(pty.slavePath());
    SerialLine line;
    QVERIFY2(line.open(), qPrintable(line.statusText()));
    QSignalSpy spy(&line, &SerialLine::received);
    QVERIFY(line.write(QStringLiteral("A123")));
    // Nothing is sent from the far end, so this one message comes from the line's own output
    // having drained; its text is empty.
    QTRY_COMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QString());
    QCOMPARE(pty.readAvailable(), QByteArray("A123"));
}

void TestSerialLine::emptyTextWritesNothing()
{
    PseudoTerminal pty;
    QVERIFY(pty.isOpen());
    setDevice(pty.slavePath());
    SerialLine line;
    QVERIFY2(line.open(), qPrintable(line.statusText()));
    QSignalSpy spy(&line, &SerialLine::received);
    QSignalSpy writes(&line, &SerialLine::written);
    QVERIFY(!line.write(QString()));
    // Absence cannot be polled for, so the event loop runs for a while to give a stray signal,
    // such as the empty message that follows a real write, time to arrive.
    QTest::qWait(200);
    QCOMPARE(writes.count(), 0);
    QCOMPARE(spy.count(), 0);
}

void TestSerialLine::deviceGoingAwayClosesTheLine()
{
    auto pty = std::make_unique<PseudoTerminal>();
    QVERIFY(pty->isOpen());
    // The path is copied now because the terminal object is destroyed before the status text is
    // checked.
    const QString device = pty->slavePath();
    setDevice(device);
    SerialLine line;
    QVERIFY2(line.open(), qPrintable(line.statusText()));
    QSignalSpy lost(&line, &SerialLine::lost);
    QSignalSpy received(&line, &SerialLine::received);
    pty.reset(); // the other end is gone
    QTRY_COMPARE(lost.count(), 1);
    QVERIFY(!line.isOpen());
    QVERIFY2(line.statusText().startsWith(
                 QStringLiteral("Se perdió la conexión con el puerto serie %1").arg(device)),
             qPrintable(line.statusText()));
    // Closed, it neither spins nor reports again.
    QTest::qWait(200);
    QCOMPARE(lost.count(), 1);
    QCOMPARE(received.count(), 0);
}

void TestSerialLine::lineComesBackWithItsDevice_data()
{
    QTest::addColumn<bool>("openAtFirst");
    QTest::newRow("lost while open") << true;
    QTest::newRow("absent when opened") << false;
}

void TestSerialLine::lineComesBackWithItsDevice()
{
    QFETCH(bool, openAtFirst);
    DeviceLink device;
    auto first = std::make_unique<PseudoTerminal>();
    QVERIFY(first->isOpen());
    if (openAtFirst)
        QVERIFY(device.pointAt(first->slavePath()));
    setDevice(device.path());
    SerialLine line;
    QSignalSpy lost(&line, &SerialLine::lost);
    QSignalSpy reopened(&line, &SerialLine::reopened);
    QSignalSpy received(&line, &SerialLine::received);
    if (openAtFirst) {
        QVERIFY2(line.open(), qPrintable(line.statusText()));
        // The link is taken away before the terminal closes, so once the line notices the loss its
        // path already leads nowhere.
        device.unplug();
        first.reset();
        QTRY_COMPARE(lost.count(), 1);
    } else {
        QVERIFY(!line.open());
    }
    const QString reason = line.statusText();

    // While the device is away the tries fail quietly, and the reason stays.
    Clock::advance(SerialLine::retryInterval);
    // A second interval shows that one failed try neither ends the retries nor changes what the
    // line reports.
    Clock::advance(SerialLine::retryInterval);
    QCOMPARE(reopened.count(), 0);
    // Failed tries are not new losses: the count stays at 1 for a line that had been open and at 0
    // for one that never was.
    QCOMPARE(lost.count(), openAtFirst ? 1 : 0);
    QVERIFY(!line.isOpen());
    QCOMPARE(line.statusText(), reason);

    PseudoTerminal second;
    QVERIFY(second.isOpen());
    // The same path now leads to a different terminal, so the line has to open the path afresh to
    // find it.
    QVERIFY(device.pointAt(second.slavePath()));
    Clock::advance(SerialLine::retryInterval);
    // Compared straight after the advance, with no event loop in between, so the retry must have
    // finished inside that call.
    QCOMPARE(reopened.count(), 1);
    QVERIFY(line.isOpen());
    QVERIFY(line.statusText().isEmpty());
    // Traffic is tried in both directions, since a line could call itself open again without being
    // wired to the new terminal.
    QVERIFY(second.write("Ana"));
    QTRY_COMPARE(received.count(), 1);
    QCOMPARE(received.first().first().toString(), QStringLiteral("Ana"));
    QVERIFY(line.write(QStringLiteral("A1")));
    QCOMPARE(second.readUntilQuiet(), QByteArray("A1"));
}

void TestSerialLine::closedLineTriesNoMore()
{
    DeviceLink device;
    setDevice(device.path());
    SerialLine line;
    QSignalSpy reopened(&line, &SerialLine::reopened);
    QVERIFY(!line.open());
    line.close(); // its window is closed
    PseudoTerminal pty;
    // The device is made available on purpose: a retry still pending after close() would now
    // succeed and be seen in the reopened count.
    QVERIFY(device.pointAt(pty.slavePath()));
    Clock::advance(SerialLine::retryInterval);
    Clock::advance(SerialLine::retryInterval);
    QCOMPARE(reopened.count(), 0);
    QVERIFY(!line.isOpen());
}

TIKORA_TEST_MAIN_GUILESS(TestSerialLine)
#include "tst_serialline.moc"
