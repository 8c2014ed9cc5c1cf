#include "ClockFile.h"

#include "store/StoreSql.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

#include <atomic>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Qt keeps connections in a registry by name, and adding one under a name in use replaces the
// earlier one. The counter gives each ClockFile its own name, the first ending in 1.
QString nextConnectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("tikora-clock-file-%1").arg(++counter);
}

// The file holds password values: its owner alone may read it. SQLite gives
// the -wal and -shm it makes the mode of the file.
bool ownerOnly(const QString &path, QString *reason)
{
    const QByteArray name = QFile::encodeName(path);
    // The mode given here counts only when the file is created, so a new file is never open to
    // others, not even for a moment.
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        *reason = QStringLiteral("no se pudo crear ni abrir %1: %2")
                      .arg(path, QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    // A file that was already there keeps its old mode through the open, so it is set again on the
    // descriptor.
    const bool ok = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    if (!ok)
        *reason = QStringLiteral("no se pudo dejar %1 legible solo por su dueño").arg(path);
    // These may remain from an earlier run with a wider mode. Often they do not exist, so the
    // result is not looked at.
    for (const char *companion : {"-wal", "-shm"})
        ::chmod((name + companion).constData(), 0600);
    return ok;
}

// Version 1 of the clock's file. The copy is replaced whole at each refresh;
// the journal keeps a registration until the server has it, or for good when
// the server refused it. NumCon is looked for as the finds compare it: the
// folded text is kept beside it.
// Each statement in parentheses: its text is split over lines, not a list.
const char *const schemaStatements[] = {
    ("CREATE TABLE IF NOT EXISTS empleados (servidor TEXT NOT NULL, clave TEXT NOT NULL, NumCon TEXT, "
     "Nombre TEXT, Puesto TEXT, HoraEntrada TEXT, HoraSalida TEXT, DeDia TEXT, ADia TEXT, Foto TEXT, "
     "Contrasena TEXT, PRIMARY KEY (servidor, clave))"),
    ("CREATE TABLE IF NOT EXISTS diario (orden INTEGER PRIMARY KEY AUTOINCREMENT, identificador TEXT NOT NULL "
     "UNIQUE, servidor TEXT NOT NULL, entrada INTEGER NOT NULL, clave TEXT NOT NULL, NumCon TEXT NOT NULL, "
     "Fecha TEXT, Hora TEXT, Momento TEXT NOT NULL, Dia TEXT NOT NULL, rechazo TEXT)"),
    ("CREATE TABLE IF NOT EXISTS registrados (servidor TEXT NOT NULL, entrada INTEGER NOT NULL, clave TEXT NOT "
     "NULL, Dia TEXT NOT NULL, PRIMARY KEY (servidor, entrada, clave, Dia))"),
    "PRAGMA user_version = 1",
};

} // namespace

// Nothing on disk is touched here; prepare does that and can report a failure.
ClockFile::ClockFile(const QString &path)
    : m_path(path)
    , m_connectionName(nextConnectionName())
{
}

ClockFile::~ClockFile()
{
    {
        // The inner block makes this handle go away before removeDatabase, which warns that the
        // connection is still in use while a handle is alive. If prepare stopped before adding the
        // connection, the handle is invalid, isOpen is false and nothing is closed.
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

QString ClockFile::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Tikora/Reloj.sqlite");
}

QSqlDatabase ClockFile::connection() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

std::unique_ptr<ClockFile> ClockFile::open(const QString &path, StoreError *error)
{
    // The constructor is private, so std::make_unique cannot reach it. When prepare fails, the
    // destructor drops whatever connection it had added.
    std::unique_ptr<ClockFile> file(new ClockFile(path));
    if (!file->prepare(error))
        return nullptr;
    return file;
}

bool ClockFile::prepare(StoreError *error)
{
    QString reason;
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath())) {
        StoreSql::setError(
            error,
            StoreSql::failure(QString(), QStringLiteral("no se pudo crear la carpeta de %1").arg(m_path)));
        return false;
    }
    // Done before SQLite opens the path, since SQLite would create a missing file with the mode
    // the umask leaves. An empty file is a valid new database to it.
    if (!ownerOnly(m_path, &reason)) {
        StoreSql::setError(error, StoreSql::failure(QString(), reason));
        return false;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    db.setDatabaseName(m_path);
    // In milliseconds: a statement that finds the file locked waits up to 10 seconds before it
    // fails. Connect options count only when set before the open.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    if (!db.open())
        return failed(db.lastError(), error);
    // Outside the transaction below, because SQLite does not switch to WAL, nor change
    // synchronous, within one.
    for (const char *pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL"}) {
        if (!exec(QString::fromLatin1(pragma), {}, error))
            return false;
    }
    return transaction(
        [this](StoreError *err) {
            // Runs at each open. A table that exists is left as it is, so a column added to these
            // statements would not reach a file made before.
            for (const char *statement : schemaStatements) {
                if (!exec(QString::fromLatin1(statement), {}, err))
                    return false;
            }
            return true;
        },
        error);
}

// Returns false in each case, so that a caller can set the error and leave in one statement.
bool ClockFile::failed(const QSqlError &sqlError, StoreError *error) const
{
    StoreSql::setError(error,
                       StoreSql::failure(QString(),
                                         QStringLiteral("el registro local de este equipo (%1) falló: %2")
                                             .arg(m_path, StoreSql::reasonOf(sqlError))));
    return false;
}

// Values are bound by position, the first to the first placeholder, so their order must follow
// that of the SQL.
bool ClockFile::exec(const QString &sql, const QVariantList &bindings, StoreError *error)
{
    QSqlQuery query(connection());
    if (!query.prepare(sql))
        return failed(query.lastError(), error);
    for (int i = 0; i < bindings.size(); ++i)
        query.bindValue(i, bindings.at(i));
    if (!query.exec())
        return failed(query.lastError(), error);
    return true;
}

// IMMEDIATE takes the write lock at the start, so any wait for another writer happens before the
// body has read anything. SQLite has no nested BEGIN: a body that calls transaction again on this
// file gets an error.
bool ClockFile::transaction(const std::function<bool(StoreError *)> &body, StoreError *error)
{
    if (!exec(QStringLiteral("BEGIN IMMEDIATE"), {}, error))
        return false;
    if (!body(error)) {
        // The null error keeps what the body reported from being overwritten by the rollback.
        exec(QStringLiteral("ROLLBACK"), {}, nullptr);
        return false;
    }
    if (!exec(QStringLiteral("COMMIT"), {}, error)) {
        // A COMMIT that fails because the file is busy leaves the transaction open, and the next
        // BEGIN would then fail.
        exec(QStringLiteral("ROLLBACK"), {}, nullptr);
        return false;
    }
    return true;
}
