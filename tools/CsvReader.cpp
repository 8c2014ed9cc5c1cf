/*
 * Turns UTF-8 bytes into CSV records, each with its fields and the line it starts on. read decodes
 * the text and drops a byte-order mark, then Parser walks it once: run collects records,
 * readRecord splits one into fields, and readQuoted or readPlain takes each field. They share
 * m_pos and m_line, and the first problem ends the whole read without a result.
 */
#include "CsvReader.h"

#include <QStringDecoder>

namespace {

// The first line, counting from 1, that is not valid UTF-8; 0 when all are.
int firstBadUtf8Line(const QByteArray &bytes)
{
    // No multi-byte UTF-8 character contains the byte of a newline, so the split cuts none in
    // half.
    const QList<QByteArray> lines = bytes.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        // The decoder does its work only when its result becomes a QString, so the unused variable
        // is needed before hasError.
        const QString ignored = decoder(lines.at(i));
        if (decoder.hasError())
            return i + 1;
    }
    return 0;
}

class Parser
{
public:
    explicit Parser(const QString &text)
        : m_text(text)
    {
    }

    std::optional<QList<CsvRecord>> run(CsvProblem *problem)
    {
        QList<CsvRecord> records;
        while (!atEnd()) {
            // Blank lines give no record but still count, so later line numbers stay right.
            if (atLineEnd()) {
                skipLineEnd();
                continue;
            }
            CsvRecord record;
            record.line = m_line;
            if (!readRecord(&record.fields, problem))
                return std::nullopt;
            records << record;
        }
        return records;
    }

private:
    bool atEnd() const { return m_pos >= m_text.size(); }
    // Past the end this gives a null character, so looking one ahead needs no bounds check.
    QChar at(qsizetype pos) const { return pos < m_text.size() ? m_text.at(pos) : QChar(); }
    bool atLineEnd() const
    {
        return at(m_pos) == QLatin1Char('\n')
            || (at(m_pos) == QLatin1Char('\r') && at(m_pos + 1) == QLatin1Char('\n'));
    }
    void skipLineEnd()
    {
        m_pos += at(m_pos) == QLatin1Char('\r') ? 2 : 1;
        ++m_line;
    }

    bool readRecord(QStringList *fields, CsvProblem *problem)
    {
        const int startLine = m_line;
        for (;;) {
            QString field;
            if (at(m_pos) == QLatin1Char('"')) {
                if (!readQuoted(&field, startLine, problem))
                    return false;
            } else if (!readPlain(&field, problem)) {
                return false;
            }
            *fields << field;
            // After a last comma the loop runs once more: "a," at the end of the text gives "a"
            // and an empty field.
            if (atEnd())
                return true;
            if (atLineEnd()) {
                skipLineEnd();
                return true;
            }
            ++m_pos; // the comma
        }
    }

    bool readQuoted(QString *field, int startLine, CsvProblem *problem)
    {
        ++m_pos;
        for (;;) {
            if (atEnd()) {
                *problem = {startLine, QStringLiteral("unas comillas abiertas aquí no se cierran")};
                return false;
            }
            const QChar c = m_text.at(m_pos);
            if (c == QLatin1Char('"')) {
                // A doubled quote stands for one, so the input "a""b" gives a"b.
                if (at(m_pos + 1) == QLatin1Char('"')) {
                    *field += c;
                    m_pos += 2;
                    continue;
                }
                ++m_pos;
                break;
            }
            // A quoted field may span lines, and m_line has to follow for later records and
            // messages.
            if (c == QLatin1Char('\n'))
                ++m_line;
            *field += c;
            ++m_pos;
        }
        if (atEnd() || atLineEnd() || at(m_pos) == QLatin1Char(','))
            return true;
        *problem = {m_line,
                    QStringLiteral("tras unas comillas de cierre solo puede ir una coma o el fin de la línea")};
        return false;
    }

    bool readPlain(QString *field, CsvProblem *problem)
    {
        while (!atEnd() && !atLineEnd() && at(m_pos) != QLatin1Char(',')) {
            const QChar c = m_text.at(m_pos);
            if (c == QLatin1Char('"')) {
                *problem = {m_line,
                            QStringLiteral("hay comillas dentro de un campo que no empieza con comillas")};
                return false;
            }
            *field += c;
            ++m_pos;
        }
        return true;
    }

    // Only a reference, so the text must outlive the Parser.
    const QString &m_text;
    qsizetype m_pos = 0;
    int m_line = 1;
};

} // namespace

std::optional<QList<CsvRecord>> CsvReader::read(const QByteArray &bytes, CsvProblem *problem)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError()) {
        *problem = {firstBadUtf8Line(bytes), QStringLiteral("el texto no está en UTF-8")};
        return std::nullopt;
    }
    // With the mark left in, a quoted first field would go to readPlain and fail at its quote.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return Parser(text).run(problem);
}
