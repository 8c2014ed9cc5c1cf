#pragma once

#include <QString>

class QSqlError;

// Who may use the database file and the two files SQLite keeps beside it
// (-wal and -shm), and, when the file system says no, why in words a user can
// act on. The file holds password hashes and the payroll, so nobody outside the
// owner, or the group of a shared folder, may read it; in a folder that is
// setgid to a group every member of that group must be able to write it.
class DatabaseFileAccess
{
public:
    enum class Problem {
        None,
        FolderMissing,
        FolderNotSearchable, // a folder on the way cannot be entered
        FileMissing,
        NotAFile,
        FileNotReadable,
        ReadOnlyFileSystem,
        FileNotWritable,   // the file, or its -wal or -shm
        FolderNotWritable, // SQLite cannot create -wal and -shm beside the file
    };
    struct Diagnosis
    {
        Problem problem = Problem::None;
        QString path;   // the file or folder to blame
        QString advice; // what is wrong and what to do, in Spanish; empty for None
    };

    // The permission bits a new database file gets in the folder: read and write
    // for the folder's group when the folder is setgid, else for the owner alone.
    static unsigned modeFor(const QString &folder);
    // Creates the empty file SQLite is then pointed at, with modeFor's bits
    // whatever the umask and the folder's group when it is setgid. SQLite gives
    // the -wal and -shm it creates later the same mode and, as root, the same
    // owner. False, with the reason in words, when it cannot.
    static bool createEmpty(const QString &path, QString *reason);
    // Gives a -wal or -shm that is already there (left by an older version, or
    // made beside a file whose mode was wrong) the file's owner and group and its
    // mode, with read and write for the group in a setgid folder. Only what this
    // process may change: its own files, or all of them as root.
    static void settleCompanions(const QString &path);

    // What is wrong with the mode of a file that opens, in Spanish with the
    // fix, or empty: others may read it, or the group of its setgid folder may
    // not write it (a file made by an older version under umask 022).
    static QString modeAdvice(const QString &path);

    // Why the file cannot be opened: nothing wrong with access (None) means that
    // the file is there and readable, so what failed is its content.
    static Diagnosis diagnoseOpen(const QString &path);
    // Why a write to the file is refused.
    static Diagnosis diagnoseWrite(const QString &path);

    // True when SQLite's error is the file system refusing (a missing permission,
    // a read-only file system), not the content or the rules of the database.
    static bool isRefusal(const QSqlError &error);
    // The reason a refused read or write carries: the diagnosis, or, when the
    // files look usable again by now, a plain word on permissions.
    static QString refusalReason(const QString &path);
    // SQLite's trouble with the file or the disk under it, in words that say what
    // to do: the disk is full or cannot be read or written, the file is damaged,
    // another program keeps it busy. Empty for any other failure.
    static QString troubleReason(const QSqlError &error, const QString &path);
    // What to do about a file that could not be opened: refused tells that the
    // file system said no, so that a file there and readable is not taken for a
    // foreign one.
    static QString openAdvice(const QString &path, bool refused);
};
