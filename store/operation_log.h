#pragma once

#include <QString>

namespace db {
class Query;
} // namespace db

// The owner text of a user, as written in the owner columns and the user lists:
// "<工号>(<用户名称>)" with no blanks added.
QString OwnerText(const QString& workNo, const QString& userName);

// Appends one row to the operation log, on the query the caller lends. Statement errors
// throw db::SqlError.
void AddOperationLog(const QString& computer, const QString& operatorName, const QString& workNo,
                     const QString& content, const QString& nature, db::Query& query);
