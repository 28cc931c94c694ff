/*
 * Builds a user's owner text and appends rows to the operation log table tab_rz. Each row is
 * stamped with the local date and time, written as two separate text columns.
 */
#include "store/operation_log.h"

#include "db/query.h"

#include <QDateTime>

QString OwnerText(const QString& workNo, const QString& userName) {
    return workNo + QLatin1Char('(') + userName + QLatin1Char(')');
}

void AddOperationLog(const QString& computer, const QString& operatorName, const QString& workNo,
                     const QString& content, const QString& nature, db::Query& query) {
    // Closes whatever result set the caller left open on the lent query before the query is reused
    // for the insert.
    query.close();
    const QDateTime now = QDateTime::currentDateTime();
    const QString date = now.date().toString(QStringLiteral("yyyy-MM-dd"));
    const QString time = now.time().toString(QStringLiteral("HH:mm:ss"));
    // The computer name is trimmed before it is bound, and the other texts are bound exactly as
    // given.
    query.exec(
        db::Statement{QStringLiteral("insert into tab_rz(日期,时间,操作电脑名,操作员,操作内容,"
                                     "性质,工号)values(?,?,?,?,?,?,?)"),
                      {date, time, db::exactText(computer.trimmed()), db::exactText(operatorName),
                       db::exactText(content), db::exactText(nature), db::exactText(workNo)}});
}
