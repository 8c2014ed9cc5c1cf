#pragma once

#include <QByteArray>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// Reads a fuzzer's bytes as a sequence of choices. Past the end every read gives
// zeros, so that any input, the empty one included, is a whole case.
class FuzzInput
{
public:
    FuzzInput(const std::uint8_t *data, std::size_t size)
        : m_data(data)
        , m_size(size)
    {
    }

    bool atEnd() const { return m_pos >= m_size; }

    std::uint8_t byte() { return atEnd() ? 0 : m_data[m_pos++]; }

    std::uint64_t integer()
    {
        std::uint64_t value = 0;
        for (int i = 0; i < 8; ++i)
            value = (value << 8) | byte();
        return value;
    }

    // Up to maxSize bytes, the length taken from the input first.
    QByteArray bytes(std::size_t maxSize)
    {
        const std::size_t wanted = maxSize == 0 ? 0 : byte() % (maxSize + 1);
        const std::size_t n = std::min(wanted, m_size - std::min(m_pos, m_size));
        QByteArray out(reinterpret_cast<const char *>(m_data + m_pos), qsizetype(n));
        m_pos += n;
        return out;
    }

    QByteArray rest()
    {
        const std::size_t from = std::min(m_pos, m_size);
        m_pos = m_size;
        return QByteArray(reinterpret_cast<const char *>(m_data + from), qsizetype(m_size - from));
    }

    // The remaining bytes as UTF-16 code units, lone surrogates and all.
    QString restAsUtf16()
    {
        const QByteArray raw = rest();
        QString text;
        for (qsizetype i = 0; i + 1 < raw.size(); i += 2)
            text += QChar(char16_t(std::uint8_t(raw[i]) | (std::uint8_t(raw[i + 1]) << 8)));
        return text;
    }

private:
    const std::uint8_t *m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

// Regional formats that differ where it matters: decimal comma or point, grouping
// with a point, a blank, an apostrophe or in twos, signs of more than one
// character, 12-hour clocks, digits other than ASCII.
inline const std::vector<QLocale> &fuzzLocales()
{
    static const std::vector<QLocale> locales = {
        QLocale::c(),
        QLocale(QStringLiteral("en_US")),
        QLocale(QStringLiteral("es_MX")),
        QLocale(QStringLiteral("es_ES")),
        QLocale(QStringLiteral("de_DE")),
        QLocale(QStringLiteral("fr_FR")),
        QLocale(QStringLiteral("de_CH")),
        QLocale(QStringLiteral("sv_SE")),
        QLocale(QStringLiteral("en_IN")),
        QLocale(QStringLiteral("ar_EG")),
        QLocale(QStringLiteral("fa_IR")),
        QLocale(QStringLiteral("ko_KR")),
    };
    return locales;
}

inline const QLocale &pickLocale(FuzzInput &input)
{
    const auto &locales = fuzzLocales();
    return locales[input.byte() % locales.size()];
}

// A failed property: says what and where, then stops the fuzzer with the input saved.
[[noreturn]] inline void fuzzFailure(const char *what, const QString &detail)
{
    std::fprintf(stderr, "FUZZ FAILURE: %s: %s\n", what, qPrintable(detail));
    std::abort();
}

#define FUZZ_CHECK(condition, detail) \
    do { \
        if (!(condition)) \
            fuzzFailure(#condition, (detail)); \
    } while (false)
