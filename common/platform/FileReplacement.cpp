/*
 * Writes new content beside the target and renames it into place. Call write() first, then
 * commit() once the temporary file has been accepted; m_temporary is non-empty just while such a
 * file is waiting, and the destructor relies on that to clean up.
 */
#include "FileReplacement.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemReason()
{
    // Call it right after the failing call, before another one changes errno.
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool writeAll(int fd, const QByteArray &content)
{
    qsizetype done = 0;
    while (done < content.size()) {
        // A write may take fewer bytes than asked: after 4096 of 10000, the next round starts at
        // offset 4096 with 5904 left.
        const ssize_t n = ::write(fd, content.constData() + done, size_t(content.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

FileReplacement::FileReplacement(const QString &fileName)
    : m_fileName(fileName)
{
}

FileReplacement::~FileReplacement()
{
    if (!m_temporary.isEmpty())
        QFile::remove(m_temporary);
}

bool FileReplacement::write(const QByteArray &content, const Access &access, QString *problem)
{
    const QFileInfo target(m_fileName);
    // The same folder means the same file system, which rename() needs. mkstemp fills in the X
    // characters in place, so the buffer holds the real name afterwards.
    QByteArray pattern = QFile::encodeName(target.absolutePath() + QStringLiteral("/.")
                                           + target.fileName() + QStringLiteral(".XXXXXX"));
    // mkstemp creates it with mode 600: nobody else can read it while it is written.
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        *problem = QStringLiteral("no se puede crear un archivo en la carpeta %1 (%2)")
                       .arg(target.absolutePath(), systemReason());
        return false;
    }
    m_temporary = QFile::decodeName(pattern);

    QString failure;
    const auto fail = [&failure, this](const QString &step) {
        // Keeps the first failure, so a later error from close() does not hide the cause.
        if (failure.isEmpty())
            failure = QStringLiteral("%1 %2 (%3)").arg(step, m_temporary, systemReason());
    };
    if (!writeAll(fd, content))
        fail(QStringLiteral("no se pudo escribir"));
    else if (::fchmod(fd, mode_t(access.mode)) != 0)
        fail(QStringLiteral("no se pudieron poner los permisos de"));
    else if (geteuid() == 0 && (access.owner || access.group)
             && ::fchown(fd, access.owner ? uid_t(*access.owner) : uid_t(-1),
                         access.group ? gid_t(*access.group) : gid_t(-1))
                 != 0)
        fail(QStringLiteral("no se pudo dar su dueño y su grupo a"));
    else if (::fsync(fd) != 0)
        fail(QStringLiteral("no se pudo escribir en el disco"));
    // Closed on failure too, so the descriptor does not leak; close() can itself report a late
    // write error.
    if (::close(fd) != 0)
        fail(QStringLiteral("no se pudo escribir"));
    if (!failure.isEmpty()) {
        *problem = failure;
        QFile::remove(m_temporary);
        // Cleared so that the destructor does not try to remove the file again.
        m_temporary.clear();
        return false;
    }
    return true;
}

bool FileReplacement::commit(QString *problem)
{
    if (::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_fileName).constData())
        != 0) {
        *problem = QStringLiteral("no se pudo poner el archivo nuevo en lugar de %1 (%2)")
                       .arg(m_fileName, systemReason());
        // m_temporary keeps its name here, so the destructor still removes the file.
        return false;
    }
    // The temporary name no longer exists after the rename, so there is nothing left to remove.
    m_temporary.clear();
    // The rename itself lives in the folder: flush it too, so that the new file is
    // what a crash leaves behind.
    const int folder = ::open(QFile::encodeName(QFileInfo(m_fileName).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY);
    // A failure here is not reported: the new file is already in place, and only its survival of a
    // crash is less certain.
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}
