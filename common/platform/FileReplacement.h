#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Replaces a file whole or not at all: the new text goes to a temporary file in the
// same folder, is flushed to the disk with its mode and owner already set, and is
// then renamed over the old one. A reader sees the old file or the new one, never a
// part; a crash leaves at most the temporary file, which a later write ignores.
// POSIX only, as its one user, tikora-db, is.
class FileReplacement
{
public:
    struct Access
    {
        uint mode = 0600;
        // Unset: as the temporary file was created (the running user). Set: given
        // to the file when the tool runs as root; another user cannot give files away.
        std::optional<uint> owner;
        std::optional<uint> group;
    };

    explicit FileReplacement(const QString &fileName);
    ~FileReplacement(); // removes the temporary file unless committed
    FileReplacement(const FileReplacement &) = delete;
    FileReplacement &operator=(const FileReplacement &) = delete;

    // Writes the temporary file; false with the reason in Spanish.
    bool write(const QByteArray &content, const Access &access, QString *problem);
    QString temporaryFileName() const { return m_temporary; }
    // Puts the temporary file in the place of the real one.
    bool commit(QString *problem);

private:
    QString m_fileName;
    QString m_temporary;
};
