/*
 * Turns tab_user passwords into libsodium Argon2id strings and checks typed passwords against what
 * is stored. Every function that calls libsodium runs initSodium first. hashPassword and
 * passwordMatches both trim the password, so they agree on what is hashed. hashPlainPasswords
 * reads the values that are not hashes, then rewrites each through hashPassword.
 */
#include "db/passwords.h"

#include "db/sql_error.h"
#include "db/sql_text.h"

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <mutex>
#include <sodium.h>

namespace db {

namespace {

// Runs sodium_init once per process; when it throws, call_once leaves the flag unset, so the next
// call tries again.
void initSodium() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (sodium_init() < 0)
            throw SqlError(QStringLiteral("密码加密组件 libsodium 不能初始化。"));
    });
}

// Read by every hashPassword call; only useCheapPasswordHashesForTesting sets it, and nothing
// clears it.
bool g_cheapHashes = false;

} // namespace

void useCheapPasswordHashesForTesting() {
    g_cheapHashes = true;
}

QString hashPassword(const QString& password) {
    initSodium();
    const QByteArray plain = password.trimmed().toUtf8();
    char out[crypto_pwhash_STRBYTES];
    const unsigned long long ops =
        g_cheapHashes ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const size_t memory =
        g_cheapHashes ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    if (crypto_pwhash_str(out, plain.constData(), static_cast<unsigned long long>(plain.size()),
                          ops, memory) != 0)
        throw SqlError(QStringLiteral("没有足够的内存为密码加密。"));
    // crypto_pwhash_str writes an ASCII text ended by NUL, which Latin-1 keeps as written.
    return QString::fromLatin1(out);
}

bool isPasswordHash(const QString& stored) {
    return stored.startsWith(QLatin1String(crypto_pwhash_argon2id_STRPREFIX));
}

bool passwordMatches(const QString& stored, const QString& typed) {
    const QString plain = typed.trimmed();
    // A null stored value trims to an empty text, which Qt counts as equal to an empty typed
    // password.
    if (!isPasswordHash(stored))
        return stored.trimmed() == plain;
    initSodium();
    const QByteArray hash = stored.toLatin1();
    const QByteArray bytes = plain.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), bytes.constData(),
                                    static_cast<unsigned long long>(bytes.size())) == 0;
}

int hashPlainPasswords(QSqlDatabase& db) {
    QList<QPair<QString, QString>> plain; // 工号, stored value
    {
        // The select is read to its end in its own scope, so its query is gone before the updates
        // run.
        QSqlQuery q(db);
        if (!q.exec(
                QStringLiteral("select 工号,用户密码 from tab_user where 用户密码 is not null")))
            throw SqlError(q.lastError());
        while (q.next()) {
            const QString stored = q.value(1).toString();
            if (!isPasswordHash(stored))
                plain.append({q.value(0).toString(), stored});
        }
    }
    int changed = 0;
    for (const auto& [workNo, stored] : plain) {
        // Only the value read: a password changed meanwhile on another computer stays.
        const QString sql = QStringLiteral("update tab_user set 用户密码=") +
                            quoted(hashPassword(stored)) + QStringLiteral(" where 工号=") +
                            quoted(workNo) + QStringLiteral(" and 用户密码=") + quoted(stored);
        QSqlQuery q(db);
        // The statement holds a password: the error names none of it.
        if (!q.exec(sql))
            throw SqlError(q.lastError());
        // The guarded update touches no row when the password changed meanwhile, so that row is
        // not counted.
        changed += q.numRowsAffected() > 0 ? 1 : 0;
    }
    return changed;
}

} // namespace db
