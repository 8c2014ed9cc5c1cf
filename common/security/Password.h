#pragma once

#include <QString>

// Stored password values: Argon2id through libsodium, salt and cost inside the
// value. No caller ever sees or keeps a password past these two calls.
QString HashPassword(const QString &password);
bool VerifyPassword(const QString &typed, const QString &storedValue);
