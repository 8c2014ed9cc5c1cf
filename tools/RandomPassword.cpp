/*
 * Draws each character independently from an alphabet of 31, with libsodium's random numbers.
 */
#include "RandomPassword.h"

#include <sodium.h>

#include <stdexcept>

QString RandomPassword::alphabet()
{
    return QStringLiteral("abcdefghjkmnpqrstuvwxyz23456789");
}

QString RandomPassword::generate(int length)
{
    // A repeated call returns 1, so only a negative result is a failure.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not be initialised");
    const QString letters = alphabet();
    QString password;
    password.reserve(length);
    for (int i = 0; i < length; ++i)
        password += letters.at(int(randombytes_uniform(uint32_t(letters.size())))); // unbiased
    return password;
}
