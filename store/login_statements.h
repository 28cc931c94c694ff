#pragma once

#include "db/query.h"

#include <QString>

#include <optional>

// The statements of the users table (tab_user) that the login and the password change run, as
// pure functions: the text with ? placeholders and the values in order.

// The user of a work number: 工号, 用户名称 and the stored 用户密码.
db::Statement UserOfWorkNoSql(const QString& workNo);
// Stores a password (its hash) for a work number.
db::Statement SetPasswordSql(const QString& workNo, const QString& hash);

// What the login reads and checks, on a query the caller lends.

// A user of tab_user as the login reads him.
struct LoginUser {
    QString workNo;
    QString name;
    // The stored 用户密码: a hash, a password still stored as typed, or empty.
    QString password;
};

// The user of a work number, or none. Closes whatever result the query held.
std::optional<LoginUser> FindLoginUser(db::Query& query, const QString& workNo);

// Whether the typed password is the user's. A password still stored as typed is stored as its
// hash from this check on, in tab_user and in the user's row. Statement errors throw
// db::SqlError.
bool CheckLoginPassword(db::Query& query, LoginUser& user, const QString& typed);
