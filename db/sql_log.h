#pragma once

#include "db/sql_error.h"

#include <QLoggingCategory>
#include <QStringView>

#include <exception>

namespace db {

// The program's database messages ("vantrel.sql"); warnings and above are on by default.
Q_DECLARE_LOGGING_CATEGORY(sqlLog)

// A database error a screen deliberately keeps from the user (its list or command ends without
// a message): writes where it happened, the statement and the database's message to the log,
// so that the failure leaves a trace. Returns nothing and throws nothing.
void logSilentError(const SqlError& error, QStringView where);
// Any other failure kept from the user: where it happened and its text.
void logSilentError(const std::exception& error, QStringView where);

} // namespace db
