#pragma once

#include "db/query.h"

#include <QString>

// The statements of the users table (tab_user) that the login and the password change run, as
// pure functions: the text with ? placeholders and the values in order.

// The user of a work number: 工号, 用户名称 and the stored 用户密码.
db::Statement UserOfWorkNoSql(const QString& workNo);
// Stores a password (its hash) for a work number.
db::Statement SetPasswordSql(const QString& workNo, const QString& hash);
