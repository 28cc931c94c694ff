#pragma once

#include <QString>

class QSqlDatabase;

namespace db {

// Passwords of tab_user are stored as Argon2id hashes (libsodium's crypto_pwhash_str with its
// interactive limits); blanks around a password are never part of it. A stored value that is not
// such a hash is a password written as typed, by an older version or by hand: it is accepted
// once by plain comparison and then replaced by its hash.

// The hash to store for a password (trimmed first). Throws SqlError when the hashing fails
// (out of memory).
QString hashPassword(const QString& password);

// Whether a stored value is a hash of this system.
bool isPasswordHash(const QString& stored);

// Whether the typed password matches the stored value: a hash is verified, any other value is
// compared as plain text, both sides trimmed; an empty or missing stored value counts as the empty
// password.
bool passwordMatches(const QString& stored, const QString& typed);

// For test programs only: hash with libsodium's minimum limits from now on, so that the hundreds
// of new databases and logins of a test run cost little. No option or variable of the programs
// reaches it; such hashes verify like any other, and everything else is unchanged.
void useCheapPasswordHashesForTesting();

// Replaces every stored password that is not a hash (null ones stay null) by its hash.
// Returns how many rows it changed. Throws SqlError.
int hashPlainPasswords(QSqlDatabase& db);

} // namespace db
