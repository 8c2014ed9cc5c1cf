/*
 * Sets the group and mode of a SQLite database file and its -wal and -shm, and turns failures to
 * open or write them into Spanish advice. The folder's setgid bit decides between a file shared
 * with the group (0660) and a private one (0600). diagnoseOpen walks the path from the top, checks
 * the file and ends in diagnoseWrite; refusalReason and openAdvice build on its result, while
 * troubleReason starts from SQLite's error code. No state is kept between calls, so a diagnosis
 * describes the file system as it is now, which may differ from when the error arose.
 */
#include "DatabaseFileAccess.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <vector>

namespace {

using Problem = DatabaseFileAccess::Problem;
using Diagnosis = DatabaseFileAccess::Diagnosis;

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// Works on the text of the path, so it also answers for a file that does not exist yet, as
// createEmpty needs.
QString folderOf(const QString &path)
{
    return QFileInfo(path).absolutePath();
}

// Follows symbolic links, so the answer is about the target. On false, info is not to be used and
// errno holds the cause, which diagnoseOpen reads straight after the call.
bool statOf(const QString &path, struct stat *info)
{
    return ::stat(native(path).constData(), info) == 0;
}

// Asked for this process's effective user and groups, which are what opening a
// file is judged by.
bool mayAccess(const QString &path, int how)
{
    return ::faccessat(AT_FDCWD, native(path).constData(), how, AT_EACCESS) == 0;
}

QString userName()
{
    if (const passwd *entry = ::getpwuid(::geteuid()))
        return QString::fromLocal8Bit(entry->pw_name);
    return QString::number(::geteuid());
}

// The name is copied into a QString at once, because getpwuid returns storage that a later call
// may overwrite. A uid without an entry, such as that of a deleted account, is shown as its
// number.
QString ownerName(uid_t uid)
{
    if (const passwd *entry = ::getpwuid(uid))
        return QString::fromLocal8Bit(entry->pw_name);
    return QString::number(uid);
}

QString groupName(gid_t gid)
{
    if (const group *entry = ::getgrgid(gid))
        return QString::fromLocal8Bit(entry->gr_name);
    return QString::number(gid);
}

// Looks at the groups this process holds now; listedInGroup asks the group database instead, and
// the difference between the two tells joinGroupAdvice that a new login is enough.
bool processHasGroup(gid_t gid)
{
    // The list from getgroups need not include the effective group, so that one is compared first.
    if (::getegid() == gid)
        return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    // If this call fails, read is -1, the loop does not run and the answer is false.
    const int read = ::getgroups(count, groups.data());
    for (int i = 0; i < read; ++i) {
        if (groups[std::size_t(i)] == gid)
            return true;
    }
    return false;
}

// The group database already lists the user, but this session began before:
// groups are given to a process when its user logs in.
bool listedInGroup(gid_t gid)
{
    const passwd *user = ::getpwuid(::geteuid());
    if (!user)
        return false;
    // The primary group stands in the user's own entry and is usually not repeated in the group's
    // member list, so it needs a test of its own.
    if (user->pw_gid == gid)
        return true;
    const group *entry = ::getgrgid(gid);
    if (!entry)
        return false;
    for (char **member = entry->gr_mem; member && *member; ++member) {
        if (qstrcmp(*member, user->pw_name) == 0)
            return true;
    }
    return false;
}

// Writes the mode as ls does: a folder of mode 2770 gives drwxrws---, a file of mode 0640 gives
// -rw-r-----. Anything that is not a folder starts with a dash, and setuid and sticky bits are not
// shown.
QString modeText(const struct stat &info)
{
    QString text = S_ISDIR(info.st_mode) ? QStringLiteral("d") : QStringLiteral("-");
    const mode_t bits[] = {S_IRUSR, S_IWUSR, S_IXUSR, S_IRGRP, S_IWGRP,
                           S_IXGRP, S_IROTH, S_IWOTH, S_IXOTH};
    const char letters[] = "rwxrwxrwx";
    for (int i = 0; i < 9; ++i) {
        QChar c = (info.st_mode & bits[i]) ? QLatin1Char(letters[i]) : QLatin1Char('-');
        // Index 5 is the group's x, the place where setgid shows too: s with the execute bit, S
        // without it.
        if (i == 5 && (info.st_mode & S_ISGID))
            c = (info.st_mode & S_IXGRP) ? QLatin1Char('s') : QLatin1Char('S');
        text += c;
    }
    return text;
}

QString describe(const QString &path, const struct stat &info)
{
    return QStringLiteral("%1 (%2, de %3, grupo %4)")
        .arg(path, modeText(info), ownerName(info.st_uid), groupName(info.st_gid));
}

// What gives this user the group's rights: joining the group, and a new session.
QString joinGroupAdvice(gid_t gid)
{
    const QString groupText = groupName(gid);
    // A process that already holds the group gains nothing by joining it. The empty text is later
    // dropped by joined.
    if (processHasGroup(gid))
        return QString();
    if (listedInGroup(gid)) {
        return QStringLiteral("El usuario %1 ya está en el grupo %2, pero esta sesión empezó antes de "
                              "que se le añadiera: cierre la sesión y vuelva a iniciarla.")
            .arg(userName(), groupText);
    }
    return QStringLiteral("Si %1 debe usar la base de datos, añádalo al grupo %2 (como root, o con sudo): "
                          "usermod -a -G %2 %1; después, el usuario debe cerrar la sesión y volver a iniciarla.")
        .arg(userName(), groupText);
}

// Leaves out empty parts, so that callers can pass advice that may not apply without getting
// double spaces.
QString joined(const QStringList &parts)
{
    QStringList kept;
    for (const QString &part : parts) {
        if (!part.isEmpty())
            kept << part;
    }
    return kept.join(QLatin1Char(' '));
}

Diagnosis found(Problem problem, const QString &path, const QString &advice)
{
    return Diagnosis{problem, path, advice};
}

Diagnosis folderNotSearchable(const QString &folder, const struct stat &info)
{
    // With g+x already set, this chmod would change nothing, so only the advice on joining the
    // group can remain.
    const QString fix = (info.st_mode & S_IXGRP)
        ? QString()
        : QStringLiteral("Para dar paso al grupo, como root: chmod g+x %1.").arg(folder);
    return found(Problem::FolderNotSearchable, folder,
                 joined({QStringLiteral("El usuario %1 no tiene permiso para entrar en la carpeta %2.")
                             .arg(userName(), describe(folder, info)),
                         joinGroupAdvice(info.st_gid), fix}));
}

// Blames the folder, since the mount and not the file's mode stands in the way. createEmpty uses
// only the advice, diagnoseWrite the whole diagnosis.
Diagnosis readOnlyFileSystem(const QString &path)
{
    return found(Problem::ReadOnlyFileSystem, folderOf(path),
                 QStringLiteral("La carpeta %1 está en un sistema de archivos montado solo para lectura: "
                                "nadie puede escribir en %2. Vuelva a montarlo con escritura (como root: "
                                "mount -o remount,rw y su punto de montaje) o lleve la base de datos a un "
                                "disco donde se pueda escribir.")
                     .arg(folderOf(path), QFileInfo(path).fileName()));
}

bool onReadOnlyFileSystem(const QString &path)
{
    // Asks about the folder, so it works before the file exists. A failed statvfs counts as not
    // read-only and leaves the cause to the checks that follow.
    struct statvfs info;
    return ::statvfs(native(folderOf(path)).constData(), &info) == 0 && (info.f_flag & ST_RDONLY);
}

} // namespace

// Keeps the same rule as createEmpty, and the two must change together: a folder of mode 2770
// gives 0660, while one of mode 0770, or one that stat cannot reach, gives 0600.
unsigned DatabaseFileAccess::modeFor(const QString &folder)
{
    struct stat info;
    if (statOf(folder, &info) && (info.st_mode & S_ISGID))
        return 0660;
    return 0600;
}

// Creates the file for its owner alone, then gives it to the group through the same descriptor.
// reason must not be null and is written only on failure. A file whose group or mode could not be
// set is removed again, so a failed call leaves no half-prepared database behind.
bool DatabaseFileAccess::createEmpty(const QString &path, QString *reason)
{
    const QString folder = folderOf(path);
    struct stat folderInfo;
    const bool shared = statOf(folder, &folderInfo) && (folderInfo.st_mode & S_ISGID);
    // O_EXCL makes an existing file or link an error, so a database already there is never taken
    // over. Starting from 0600 keeps the group out until the right group has been set.
    const int fd = ::open(native(path).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        // Kept at once, since the calls that build the message may change errno.
        const int cause = errno;
        if (cause == EEXIST)
            *reason = QStringLiteral("el archivo ya existe");
        else if (cause == EROFS)
            *reason = readOnlyFileSystem(path).advice;
        else if (cause == EACCES && statOf(folder, &folderInfo))
            *reason = joined({QStringLiteral("el usuario %1 no puede crear archivos en la carpeta %2.")
                                  .arg(userName(), describe(folder, folderInfo)),
                              joinGroupAdvice(folderInfo.st_gid)});
        else
            *reason = QStringLiteral("no se pudo crear el archivo: %1")
                          .arg(QString::fromLocal8Bit(std::strerror(cause)));
        return false;
    }
    // The kernel gives a file in a setgid folder the folder's group already;
    // said again for a folder that was made setgid after a file of ours was moved in.
    bool ok = true;
    // uid_t(-1) leaves the owner as it is; only the group is set.
    if (shared && ::fchown(fd, uid_t(-1), folderInfo.st_gid) != 0)
        ok = false;
    // The mode asked of open() passed through the umask; this one does not.
    if (::fchmod(fd, mode_t(shared ? 0660 : 0600)) != 0)
        ok = false;
    // Read before close and unlink, which can set errno themselves. The value matters only when ok
    // is false.
    const int cause = errno;
    ::close(fd);
    if (!ok) {
        ::unlink(native(path).constData());
        *reason = QStringLiteral("no se pudieron poner los permisos del archivo: %1")
                      .arg(QString::fromLocal8Bit(std::strerror(cause)));
        return false;
    }
    return true;
}

// Does nothing when the file or its folder cannot be examined. Each companion is treated on its
// own, so a missing or unsuitable -wal does not keep -shm from being settled.
void DatabaseFileAccess::settleCompanions(const QString &path)
{
    struct stat main;
    struct stat folder;
    if (!statOf(path, &main) || !statOf(folderOf(path), &folder))
        return;
    const bool shared = folder.st_mode & S_ISGID;
    // Takes the file's read and write bits without execute or special bits, and adds the group's
    // in a setgid folder: a file of 0640 gives 0660 there and 0640 elsewhere.
    const mode_t wanted = (main.st_mode & 0666) | (shared ? 0660 : 0);
    const bool root = ::geteuid() == 0;
    for (const char *suffix : {"-wal", "-shm"}) {
        // Taken without following a link, and changed through that handle: the
        // folder is writable by the whole group, and a link planted there must
        // not make root change a file elsewhere. Only a path handle: closing a
        // real descriptor of -shm would drop every lock SQLite holds on it in
        // this process, and another program would then take the shared memory
        // for unused and clear it under the feet of this one.
        const int fd = ::open(native(path + QLatin1String(suffix)).constData(),
                              O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        // Only a regular file with a single name qualifies: a second hard link would mean that a
        // file elsewhere changes along with it. Without root, the file must also belong to this
        // user, as chmod demands.
        struct stat info;
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1
            && (root || info.st_uid == ::geteuid())) {
            // A change refused leaves the file as it was; a write that needs it
            // then says so with the file's name.
            if (info.st_uid != main.st_uid || info.st_gid != main.st_gid) {
                // Not root: only the group can change, and only to one of ours.
                [[maybe_unused]] const int changed =
                    ::fchownat(fd, "", root ? main.st_uid : uid_t(-1), main.st_gid, AT_EMPTY_PATH);
            }
            // The mask includes execute, setuid, setgid and sticky bits, which wanted never holds,
            // so a companion carrying one is corrected too. fchmod does not accept an O_PATH
            // handle, hence the way through /proc/self/fd.
            if ((info.st_mode & 07777) != wanted) {
                const QByteArray handle = "/proc/self/fd/" + QByteArray::number(fd);
                [[maybe_unused]] const int changed = ::chmod(handle.constData(), wanted);
            }
        }
        ::close(fd);
    }
}

// Runs two independent tests and joins what they find. For a file of 0644 with the right group in
// a setgid folder both apply: others can read it, and 0644 & 0060 is 0040, not 0060, so o-rwx and
// g+rw are both advised.
QString DatabaseFileAccess::modeAdvice(const QString &path)
{
    struct stat info;
    struct stat folder;
    // Empty here means that nothing could be examined, not that the mode is right; diagnoseOpen
    // explains such a file.
    if (!statOf(path, &info) || !statOf(folderOf(path), &folder))
        return QString();
    QStringList problems;
    QStringList fixes;
    if (info.st_mode & (S_IROTH | S_IWOTH)) {
        problems << QStringLiteral("cualquier usuario del equipo puede leerlo");
        // The trailing * lets the same command reach -wal and -shm.
        fixes << QStringLiteral("chmod o-rwx %1*").arg(path);
    }
    if ((folder.st_mode & S_ISGID) && (info.st_gid != folder.st_gid || (info.st_mode & 0060) != 0060)) {
        problems << QStringLiteral("el grupo %1 de la carpeta no puede escribir en él")
                        .arg(groupName(folder.st_gid));
        // The group is changed before g+rw is given; the other way round, the old group would be
        // able to write the file in between.
        if (info.st_gid != folder.st_gid)
            fixes << QStringLiteral("chgrp %1 %2*").arg(groupName(folder.st_gid), path);
        fixes << QStringLiteral("chmod g+rw %1*").arg(path);
    }
    if (problems.isEmpty())
        return QString();
    return QStringLiteral("%1: %2. Como root (o con sudo): %3")
        .arg(describe(path, info), problems.join(QStringLiteral("; ")), fixes.join(QStringLiteral("; ")));
}

// Works from the outside in: the folders, then the file's existence, type and read permission,
// then what a write needs. The first failure ends the search, because the later tests mean little
// until it is mended.
DatabaseFileAccess::Diagnosis DatabaseFileAccess::diagnoseOpen(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QString folder = folderOf(absolute);
    // Each folder on the way, from the top: the first that is missing or closed is to blame.
    QString walked;
    // For /srv/data the parts are srv and data, so walked is /srv and then /srv/data. The root
    // folder itself is not tested.
    const QStringList parts = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        walked += QLatin1Char('/') + part;
        struct stat info;
        if (!statOf(walked, &info)) {
            if (errno == ENOENT || errno == ENOTDIR)
                return found(Problem::FolderMissing, walked,
                             QStringLiteral("La carpeta %1 no existe. Para crear la base de datos, ejecute: tikora-db init")
                                 .arg(walked));
            // Any other error is left to the stat of the file below, which reports it in the
            // system's words.
            break;
        }
        if (!S_ISDIR(info.st_mode))
            return found(Problem::FolderMissing, walked,
                         QStringLiteral("%1 no es una carpeta.").arg(walked));
        // Tested before the next part is looked up, because without this permission the stat of
        // anything inside would fail and hide which folder is closed.
        if (!mayAccess(walked, X_OK))
            return folderNotSearchable(walked, info);
    }
    struct stat info;
    if (!statOf(absolute, &info)) {
        // The folders have been found by now, so ENOENT concerns the file itself or a link that
        // leads nowhere.
        if (errno == ENOENT)
            return found(Problem::FileMissing, absolute,
                         QStringLiteral("El archivo no existe. Para crearla, ejecute: tikora-db init"));
        return found(Problem::FileNotReadable, absolute,
                     QStringLiteral("No se pudo consultar el archivo %1: %2")
                         .arg(absolute, QString::fromLocal8Bit(std::strerror(errno))));
    }
    if (!S_ISREG(info.st_mode))
        return found(Problem::NotAFile, absolute,
                     QStringLiteral("%1 no es un archivo: la unidad A: debe ser la carpeta que contiene "
                                    "el archivo Tikora.mdb.")
                         .arg(absolute));
    if (!mayAccess(absolute, R_OK)) {
        const QString fix = (info.st_mode & S_IRGRP)
            ? QString()
            : QStringLiteral("Para dar lectura y escritura al grupo, como root: chmod g+rw %1.").arg(absolute);
        return found(Problem::FileNotReadable, absolute,
                     joined({QStringLiteral("El usuario %1 no tiene permiso para leer %2.")
                                 .arg(userName(), describe(absolute, info)),
                             joinGroupAdvice(info.st_gid), fix}));
    }
    // Reading in WAL mode needs -shm, which SQLite may have to create: an open
    // fails on what a write would fail on.
    return diagnoseWrite(absolute);
}

// Checks the mount, then the files that exist, then the folder in which the missing ones would be
// created. It does not test whether the database file exists; diagnoseOpen does that before
// calling it.
DatabaseFileAccess::Diagnosis DatabaseFileAccess::diagnoseWrite(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QString folder = folderOf(absolute);
    // This comes first because an access check for writing also fails on a read-only mount, and
    // the file's permissions would then be blamed although they may be in order.
    if (onReadOnlyFileSystem(absolute))
        return readOnlyFileSystem(absolute);

    QStringList refused;
    // The stat of the first refused file, whose mode and group the advice quotes. It has meaning
    // only when refused is not empty.
    struct stat first
    {
    };
    // The database file comes first, so it is the one named when it is refused. If only -wal and
    // -shm are refused, -wal becomes the path to blame and -shm goes into others.
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        const QString file = absolute + suffix;
        struct stat info;
        // A companion that is missing is no obstacle here; whether SQLite can create it is settled
        // by the folder test below.
        if (!statOf(file, &info) || mayAccess(file, R_OK | W_OK))
            continue;
        if (refused.isEmpty())
            first = info;
        refused << file;
    }
    if (!refused.isEmpty()) {
        QString fix;
        // For a single file whose group may already write, chmod would not help. With several,
        // only the first one's mode has been kept, so the command is given for all of them.
        if (!(first.st_mode & S_IWGRP) || refused.size() > 1)
            fix = QStringLiteral("Para dar escritura al grupo %1, como root (o con sudo): chmod g+rw %2.")
                      .arg(groupName(first.st_gid), refused.join(QLatin1Char(' ')));
        QString others;
        if (refused.size() > 1) {
            QStringList rest = refused.mid(1);
            others = QStringLiteral("Tampoco puede escribir en %1.").arg(rest.join(QStringLiteral(", ")));
        }
        return found(Problem::FileNotWritable, refused.first(),
                     joined({QStringLiteral("El usuario %1 no tiene permiso para escribir en %2.")
                                 .arg(userName(), describe(refused.first(), first)),
                             others, joinGroupAdvice(first.st_gid), fix}));
    }

    struct stat info;
    // Reached when none of the existing files was refused. Creating a file takes both write and
    // search permission on its folder.
    if (statOf(folder, &info) && !mayAccess(folder, W_OK | X_OK)) {
        const QString fix = (info.st_mode & S_IWGRP)
            ? QString()
            : QStringLiteral("Para dar escritura al grupo, como root: chmod g+w %1 "
                             "(la carpeta compartida va con chmod 2770).")
                  .arg(folder);
        return found(Problem::FolderNotWritable, folder,
                     joined({QStringLiteral("El usuario %1 no puede crear archivos en la carpeta %2, donde SQLite "
                                            "escribe %3-wal y %3-shm junto a la base de datos.")
                                 .arg(userName(), describe(folder, info), QFileInfo(absolute).fileName()),
                             joinGroupAdvice(info.st_gid), fix}));
    }
    return Diagnosis{};
}

// A code that is missing or is not a number counts as no refusal.
bool DatabaseFileAccess::isRefusal(const QSqlError &error)
{
    bool known = false;
    const int code = error.nativeErrorCode().toInt(&known);
    if (!known)
        return false;
    // SQLite's extended codes keep the primary code in the low byte: SQLITE_READONLY_DBMOVED is
    // 1032, and 1032 & 0xff is 8, SQLITE_READONLY. Without the mask such an error would match none
    // of the three.
    const int primary = code & 0xff;
    return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM;
}

// Serves refused writes as well as refused opens, because diagnoseOpen ends with the checks of
// diagnoseWrite.
QString DatabaseFileAccess::refusalReason(const QString &path)
{
    const Diagnosis diagnosis = diagnoseOpen(path);
    if (diagnosis.problem != Problem::None)
        return diagnosis.advice;
    return QStringLiteral("el sistema de archivos no dejó usar %1; compruebe los permisos del archivo, "
                          "de %1-wal, de %1-shm y de su carpeta")
        .arg(QFileInfo(path).absoluteFilePath());
}

namespace {

// Less than this free beside the file is a full disk for a database: SQLite's
// journal needs room to grow before anything is stored.
constexpr quint64 nearlyFullBytes = 1024 * 1024;

// A failed statvfs answers false, so that the disk is not blamed without evidence.
bool diskNearlyFull(const QString &path)
{
    struct statvfs info;
    if (::statvfs(native(folderOf(path)).constData(), &info) != 0)
        return false;
    // f_bavail leaves out the blocks reserved for root. With 4096-byte blocks, 255 free ones make
    // 1044480 bytes and count as nearly full, while 256 make exactly 1048576 and do not. The cast
    // comes first so that the product is computed in 64 bits.
    return quint64(info.f_bavail) * info.f_frsize < nearlyFullBytes;
}

QString fullDiskAdvice(const QString &path)
{
    return QStringLiteral("el disco donde está %1 está lleno y la base de datos no puede crecer; libere "
                          "espacio en ese disco, o lleve la base de datos a otro, y vuelva a intentarlo")
        .arg(QFileInfo(path).absoluteFilePath());
}

} // namespace

QString DatabaseFileAccess::troubleReason(const QSqlError &error, const QString &path)
{
    bool known = false;
    const int code = error.nativeErrorCode().toInt(&known);
    if (!known)
        return QString();
    const QString file = QFileInfo(path).absoluteFilePath();
    // Extended codes fall into their family: SQLITE_IOERR_READ is 266, and 266 & 0xff is 10,
    // SQLITE_IOERR.
    switch (code & 0xff) {
    case SQLITE_FULL:
        return fullDiskAdvice(path);
    case SQLITE_IOERR:
        // A disk that is full often fails as an error of writing.
        if (diskNearlyFull(path))
            return fullDiskAdvice(path);
        return QStringLiteral("el disco no pudo leer o escribir %1; compruebe que el disco siga conectado, "
                              "que tenga espacio y que no tenga errores, y vuelva a intentarlo")
            .arg(file);
    case SQLITE_CORRUPT:
        return QStringLiteral("el archivo %1 está dañado; revíselo con: tikora-db check").arg(file);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("otro programa lleva demasiado tiempo escribiendo en %1; vuelva a intentarlo en "
                              "un momento")
            .arg(file);
    }
    // Permission errors end here too, with an empty text; isRefusal and refusalReason deal with
    // those.
    return QString();
}

// Weighs the diagnosis against what SQLite reported, and turns to disk space and then to the
// file's content only when access does not explain the failure.
QString DatabaseFileAccess::openAdvice(const QString &path, bool refused)
{
    const Diagnosis diagnosis = diagnoseOpen(path);
    switch (diagnosis.problem) {
    // These five explain a failed open by themselves, so refused plays no part.
    case Problem::FolderMissing:
    case Problem::FolderNotSearchable:
    case Problem::FileMissing:
    case Problem::NotAFile:
    case Problem::FileNotReadable:
        return diagnosis.advice;
    // Missing write access is given as the reason only when the file system did refuse; otherwise
    // the search goes on below.
    case Problem::ReadOnlyFileSystem:
    case Problem::FileNotWritable:
    case Problem::FolderNotWritable:
        if (refused)
            return diagnosis.advice;
        break;
    case Problem::None:
        // Refused, yet nothing is wrong by now: refusalReason diagnoses once more and, if that
        // finds nothing either, names the permissions to check.
        if (refused)
            return refusalReason(path);
        break;
    }
    // Without room for its journal SQLite cannot open a good file either; the
    // reason has said so, and the file is not to be made again.
    if (diskNearlyFull(path)) {
        return QStringLiteral("Nada indica que el archivo esté dañado: cuando haya espacio libre en ese "
                              "disco, vuelva a intentarlo; no hace falta crear la base de datos de nuevo.");
    }
    return QStringLiteral("El archivo existe y se puede leer, pero no es una base de datos de Tikora que "
                          "este programa pueda usar, o está dañado: compruebe que sea el archivo correcto, "
                          "y revíselo con: tikora-db check");
}
