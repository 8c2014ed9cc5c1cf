#include "Password.h"

#include <sodium.h>

#include <QByteArray>

#include <algorithm>
#include <stdexcept>

namespace {

void ensureSodium()
{
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium could not be initialised");
}

// Wipes the UTF-8 copy of a password when it goes out of scope.
struct SecretBytes
{
    explicit SecretBytes(const QString &text)
        : bytes(text.toUtf8())
    {
    }
    ~SecretBytes() { sodium_memzero(bytes.data(), size_t(bytes.size())); }
    QByteArray bytes;
};

} // namespace

QString HashPassword(const QString &password)
{
    ensureSodium();
    SecretBytes secret(password);
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, secret.bytes.constData(),
                              static_cast<unsigned long long>(secret.bytes.size()),
                              crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return QString::fromLatin1(out);
}

bool VerifyPassword(const QString &typed, const QString &storedValue)
{
    ensureSodium();
    // A value of ours is printable ASCII. libsodium reads it as a C string, so a
    // NUL would hide what follows it, and its base64 reader takes some bytes above
    // 0x7F for digits: with an "é" in place of a "/" in the hash, a changed value
    // verified.
    const auto printableAscii = [](QChar c) { return c.unicode() > 0x20 && c.unicode() < 0x7F; };
    if (storedValue.isEmpty() || storedValue.size() >= qsizetype(crypto_pwhash_STRBYTES)
        || !std::all_of(storedValue.cbegin(), storedValue.cend(), printableAscii))
        return false;
    const QByteArray stored = storedValue.toLatin1();
    if (!stored.startsWith(crypto_pwhash_argon2id_STRPREFIX))
        return false;
    SecretBytes secret(typed);
    return crypto_pwhash_str_verify(stored.constData(), secret.bytes.constData(),
                                    static_cast<unsigned long long>(secret.bytes.size()))
        == 0;
}
