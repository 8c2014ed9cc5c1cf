// A time clock that dies the moment the server has committed a registration of
// its journal, before the journal is marked: the acknowledgement is lost.
#include "journal/ClockJournal.h"
#include "store/Store.h"

#include <QCoreApplication>

#include <csignal>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    const QString location = args.at(2);
    StoreError error;
    auto journal = ClockJournal::open(
        args.at(1), location, [location](StoreError *err) { return Store::open(location, err); }, &error);
    if (!journal)
        return 2;
    QObject::connect(&journal->forwarder(), &JournalForwarder::serverStored, &app,
                     [] { std::raise(SIGKILL); });
    journal->forwarder().forwardNow();
    return 1;
}
