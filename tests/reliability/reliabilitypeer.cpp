// The other program in the reliability tests, on the same database file as the test.
//
//   reliabilitypeer register TABLE NUMCON FIRST
//       Registers NUMCON for the days FIRST, FIRST+1, ... in TABLE (tbRegistroEntradas
//       or tbRegistroSalidas) until it is killed, printing "stored DAY" right after
//       each Update that returned true.
//   reliabilitypeer edit NUMCON FIRST [COUNT]
//       Writes version FIRST, FIRST+1, ... of the record of NUMCON through bound
//       fields, each written back by the next find as the record window does; without
//       COUNT until it is killed. Prints "written N" once version N is in the file.
//   reliabilitypeer read NUMCON LAST
//       Finds the record of NUMCON again and again through a read-only view with the
//       same fields bound, as the time clock reads it, until it reads version LAST.
//       Prints "mixed <fields>" for a read whose fields belong to different versions,
//       then "read VERSIONS READS" (how many different versions it saw, in how many reads).
//   reliabilitypeer race NUMCON...
//       Opens one employee window per employee and kind (entry, exit) with the
//       employee signed in, then presses "Registrar" in each window in turn. Prints
//       one line per registration: "NUMCON entrada|salida registrado", or
//       "... rechazado <message box> | <store's reason>".
//
// Each peer prints "listo" once it is ready and waits for a line on its input, so
// that several start at the same moment.
// Failures of the peer itself print "error <reason>" and end with exit code 1.

#include "RecordVersion.h"
#include "employee/frmDatos.h"
#include "logic/VariabalesCompartidas.h"
#include "platform/Clock.h"
#include "store/EmployeeDatabase.h"
#include "store/RecordView.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "ui/FieldBindings.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTest>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

int fail(const QString &reason)
{
    std::printf("error %s\n", qPrintable(reason));
    std::fflush(stdout);
    return 1;
}

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// Says "listo" and waits for the word to go, so that every peer starts at once.
void readyAndWait()
{
    say(QStringLiteral("listo"));
    std::string go;
    std::getline(std::cin, go);
}

int registerLoop(Store *store, const QString &table, const QString &numCon, int first)
{
    RecordView view(table, RecordView::Access::ReadWrite);
    if (!view.open(store))
        return fail(view.lastError().message());
    const QString timeField = table == Schema::registroEntradas() ? QStringLiteral("HoraEntrada")
                                                                  : QStringLiteral("HoraSalida");
    readyAndWait();
    for (int day = first;; ++day) {
        view.AddNew();
        const bool stored = view.setField(QStringLiteral("NumCon"), numCon)
            && view.setField(QStringLiteral("Fecha"), QStringLiteral("D%1").arg(day))
            && view.setField(QStringLiteral("Día"), QDate(2026, 1, 1).addDays(day))
            && view.setField(timeField, QStringLiteral("08:00:00")) && view.Update();
        if (!stored)
            return fail(view.lastError().message());
        say(QStringLiteral("stored %1").arg(day));
    }
}

// Bound fields for every field a version writes, owned by the caller.
std::vector<std::unique_ptr<QLineEdit>> bindVersionFields(FieldBindings &fields)
{
    std::vector<std::unique_ptr<QLineEdit>> edits;
    for (const QString &field : RecordVersion::fields()) {
        edits.push_back(std::make_unique<QLineEdit>());
        fields.bind(edits.back().get(), field);
    }
    return edits;
}

int editLoop(Store *store, const QString &numCon, int first, int count)
{
    RecordView view(Schema::datos(), RecordView::Access::ReadWrite);
    FieldBindings fields(&view);
    const auto edits = bindVersionFields(fields);
    if (!view.open(store) || !view.FindFirst(QStringLiteral("NumCon"), numCon) || view.NoMatch())
        return fail(QStringLiteral("no record: ") + view.lastError().message());
    readyAndWait();
    for (int version = first; count < 0 || version < first + count; ++version) {
        const QStringList texts = RecordVersion::texts(version);
        for (std::size_t i = 0; i < edits.size(); ++i)
            edits[i]->setText(texts.at(qsizetype(i)));
        // The find writes the changed fields back first, as the record window's next lookup does.
        if (!view.FindFirst(QStringLiteral("NumCon"), numCon))
            return fail(view.lastError().message());
        say(QStringLiteral("written %1").arg(version));
    }
    return 0;
}

int readLoop(Store *store, const QString &numCon, int last)
{
    RecordView view(Schema::datos(), RecordView::Access::ReadOnly);
    FieldBindings fields(&view);
    const auto edits = bindVersionFields(fields);
    if (!view.open(store))
        return fail(view.lastError().message());
    readyAndWait();
    QSet<int> seen;
    constexpr int mostReads = 5000000;
    int reads = 0;
    for (; !seen.contains(last); ++reads) {
        if (reads == mostReads)
            return fail(QStringLiteral("version %1 never came").arg(last));
        if (!view.FindFirst(QStringLiteral("NumCon"), numCon) || view.NoMatch())
            return fail(QStringLiteral("find failed: ") + view.lastError().message());
        QStringList texts;
        for (const auto &edit : edits)
            texts << edit->text();
        const int version = RecordVersion::versionOf(texts);
        if (version < 0)
            say(QStringLiteral("mixed ") + texts.join(QLatin1Char('|')));
        else
            seen.insert(version);
    }
    say(QStringLiteral("read %1 %2").arg(seen.size()).arg(reads));
    return 0;
}

int race(const QStringList &numbers)
{
    // Every clock registers on the same day, whatever the wall clock does meanwhile.
    Clock::setFixed(QDateTime(QDate(2026, 3, 2), QTime(8, 0)));
    MessageBox::setTestMode(true);

    struct Registration
    {
        QString numCon;
        bool entry;
        std::unique_ptr<frmDatos> window;
    };
    std::vector<Registration> registrations;
    for (const QString &numCon : numbers) {
        for (const bool entry : {true, false}) {
            VariabalesCompartidas::strNumControl = numCon;
            auto window = std::make_unique<frmDatos>();
            if (!window->isUsable())
                return fail(QStringLiteral("sin base de datos"));
            window->bringToFront();
            window
                ->findChild<QRadioButton *>(entry ? QStringLiteral("optEntrada")
                                                  : QStringLiteral("optSalida"))
                ->click();
            registrations.push_back({numCon, entry, std::move(window)});
        }
    }
    readyAndWait();

    QStringList outcomes;
    for (Registration &registration : registrations) {
        // The window registers whoever is signed in at the moment of the click.
        VariabalesCompartidas::strNumControl = registration.numCon;
        QTest::mouseClick(registration.window->findChild<QPushButton *>(QStringLiteral("cmdRegistrar")),
                          Qt::LeftButton);
        QString outcome = registration.numCon
            + (registration.entry ? QStringLiteral(" entrada ") : QStringLiteral(" salida "));
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        if (shown.isEmpty()) {
            outcome += QStringLiteral("registrado");
        } else {
            const auto *view = registration.window->findChild<RecordView *>(
                registration.entry ? QStringLiteral("datRegistro") : QStringLiteral("datRegistroSalida"));
            QStringList texts;
            for (const MessageBox::Shown &box : shown)
                texts << box.text;
            outcome += QStringLiteral("rechazado ") + texts.join(QLatin1Char('/'))
                + QStringLiteral(" | ") + (view ? view->lastError().reason : QStringLiteral("?"));
        }
        outcomes << outcome;
    }
    // Said only at the end, so that writing to the pipe never slows one clock down mid-race.
    for (const QString &outcome : outcomes)
        say(outcome);
    for (Registration &registration : registrations)
        registration.window->close();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return fail(QStringLiteral("usage"));
    const QString command = args.at(0);
    if (command == QLatin1String("race") && args.size() >= 2)
        return race(args.mid(1));

    StoreError error;
    const std::unique_ptr<Store> store = EmployeeDatabase::open(&error);
    if (!store)
        return fail(error.message());
    if (command == QLatin1String("register") && args.size() == 4)
        return registerLoop(store.get(), args.at(1), args.at(2), args.at(3).toInt());
    if (command == QLatin1String("edit") && (args.size() == 3 || args.size() == 4))
        return editLoop(store.get(), args.at(1), args.at(2).toInt(),
                        args.size() == 4 ? args.at(3).toInt() : -1);
    if (command == QLatin1String("read") && args.size() == 3)
        return readLoop(store.get(), args.at(1), args.at(2).toInt());
    return fail(QStringLiteral("usage"));
}
