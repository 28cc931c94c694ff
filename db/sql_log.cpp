/*
 * Logs failures a screen keeps from the user as warnings in the SQL category. The std::exception
 * overload hands a SqlError on to the SqlError overload, so the statement is logged too.
 */
#include "db/sql_log.h"

namespace db {

Q_LOGGING_CATEGORY(sqlLog, "vantrel.sql", QtWarningMsg)

void logSilentError(const SqlError& error, QStringView where) {
    qCWarning(sqlLog).noquote() << where << "failed:" << error.message()
                                << "| statement:" << error.statement();
}

void logSilentError(const std::exception& error, QStringView where) {
    if (const auto* sql = dynamic_cast<const SqlError*>(&error)) {
        logSilentError(*sql, where);
        return;
    }
    qCWarning(sqlLog).noquote() << where << "failed:" << QString::fromLocal8Bit(error.what());
}

} // namespace db
