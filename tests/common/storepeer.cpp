// A second program on the same database file, driven by the shared-file tests.
//   storepeer register NUMCON FIRST COUNT   entries for days FIRST..FIRST+COUNT-1
//   storepeer rename NUMCON PUESTO           bound-field edit, written back on close
//   storepeer edit-then-end NUMCON PUESTO    the same edit, then the program ends at once
//   storepeer add NUMCON NOMBRE
// Prints one line per outcome: "stored N", "refused N <reason>", or "error <reason>".
#include "store/EmployeeDatabase.h"
#include "store/RecordView.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "ui/EndAtOnce.h"
#include "ui/FieldBindings.h"

#include <QApplication>
#include <QDate>
#include <QLineEdit>

#include <cstdio>

namespace {

int fail(const QString &reason)
{
    std::printf("error %s\n", qPrintable(reason));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 3)
        return fail(QStringLiteral("usage"));
    StoreError error;
    auto store = EmployeeDatabase::open(&error);
    if (!store)
        return fail(error.message());

    const QString command = args.at(0);
    const QString numCon = args.at(1);
    if (command == QLatin1String("register") && args.size() == 4) {
        RecordView view(Schema::registroEntradas(), RecordView::Access::ReadWrite);
        if (!view.open(store.get()))
            return fail(view.lastError().message());
        const int first = args.at(2).toInt();
        const int count = args.at(3).toInt();
        for (int day = first; day < first + count; ++day) {
            view.AddNew();
            view.setField(QStringLiteral("NumCon"), numCon);
            view.setField(QStringLiteral("Fecha"), QStringLiteral("D%1").arg(day));
            // The day, not the shown date, is what the unique index holds.
            view.setField(QStringLiteral("Día"), QDate(2026, 1, 1).addDays(day));
            view.setField(QStringLiteral("HoraEntrada"), QStringLiteral("08:00:00"));
            if (view.Update())
                std::printf("stored %d\n", day);
            else
                std::printf("refused %d %s\n", day, qPrintable(view.lastError().reason));
        }
        std::fflush(stdout);
        return 0;
    }
    if ((command == QLatin1String("rename") || command == QLatin1String("edit-then-end"))
        && args.size() == 3) {
        QLineEdit puesto;
        RecordView view(Schema::datos(), RecordView::Access::ReadWrite);
        FieldBindings fields(&view);
        fields.bind(&puesto, QStringLiteral("Puesto"));
        if (!view.open(store.get()) || !view.FindFirst(QStringLiteral("NumCon"), numCon))
            return fail(view.lastError().message());
        puesto.setText(args.at(2));
        if (command == QLatin1String("edit-then-end"))
            EndAtOnce::endProgram();
        if (!view.close())
            return fail(view.lastError().message());
        std::printf("stored 1\n");
        return 0;
    }
    if (command == QLatin1String("add") && args.size() == 3) {
        RecordView view(Schema::datos(), RecordView::Access::ReadWrite);
        if (!view.open(store.get()))
            return fail(view.lastError().message());
        view.AddNew();
        view.setField(QStringLiteral("NumCon"), numCon);
        view.setField(QStringLiteral("Nombre"), args.at(2));
        if (!view.Update())
            return fail(view.lastError().message());
        std::printf("stored 1\n");
        return 0;
    }
    return fail(QStringLiteral("usage"));
}
