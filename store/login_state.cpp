/*
 * Holds what the screens need from a login. Every owner condition comes from one helper: the
 * all-lines form has no bound value, while the own-lines form binds the owner text. The log
 * helpers pass the state's computer, name and work number on to AddOperationLog, on the query the
 * caller lends.
 */
#include "store/login_state.h"

#include "db/sql_text.h"
#include "store/operation_log.h"

namespace {

// Both forms start with " and ", so callers append them after their other conditions. The value is
// OwnerText of the trimmed work number and name.
db::Statement ownerFilter(const LoginState& login, const QString& column) {
    if (login.SeesAllDocuments)
        return {QStringLiteral(" and ") + column + QStringLiteral(" like '%%'")};
    return {QStringLiteral(" and ") + column + QStringLiteral("=?"),
            {OwnerText(login.CurUserNo.trimmed(), login.CurUserName.trimmed())}};
}

} // namespace

// The query is closed first so an earlier result does not remain. The right name is put into the
// SQL text twice, and the work number is bound. Any row with the column equal to '1' grants the
// right. The query is closed again before returning.
bool HasRight(const QString& workNo, const QString& rightName, db::Query& query) {
    query.close();
    // The right is a column name of the program's own, never typed.
    query.open(db::Statement{QStringLiteral("Select ") + rightName +
                                 QStringLiteral(" From tab_user where 工号=? and ") + rightName +
                                 QStringLiteral("='1'"),
                             {db::exactText(workNo)}});
    const bool granted = !query.eof();
    query.close();
    return granted;
}

// A new query is made on the state's connection at each call, so a change to tab_user shows up at
// the next check.
bool LoginState::hasRight(const QString& rightName) const {
    db::Query query(Connection);
    return HasRight(CurUserNo, rightName, query);
}

// CurComputer stays empty and SeesAllDocuments stays false.
LoginState UserState(const db::Connection& connection, const QString& workNo,
                     const QString& userName) {
    LoginState login;
    login.Connection = connection;
    login.CurUserNo = workNo;
    login.CurUserName = userName;
    return login;
}

db::Statement PurchaseOwnerFilter(const LoginState& login) {
    return ownerFilter(login, QStringLiteral("进货人"));
}

db::Statement SalesOwnerFilter(const LoginState& login) {
    return ownerFilter(login, QStringLiteral("出货人"));
}

db::Statement ReceiptOwnerFilter(const LoginState& login) {
    return ownerFilter(login, QStringLiteral("经手人"));
}

void AddOperationLog(const LoginState& login, const QString& content, const QString& nature,
                     db::Query& query) {
    AddOperationLog(login.CurComputer, login.CurUserName, login.CurUserNo, content, nature, query);
}

// Only the work number is trimmed, and the text follows it directly: work number " 7 " with "退出"
// gives "工号为：7退出".
QString UserLogText(const LoginState& login, const QString& what) {
    return QStringLiteral("工号为：") + login.CurUserNo.trimmed() + what;
}

void AddUserLog(const LoginState& login, const QString& what, db::Query& query,
                const QString& nature) {
    AddOperationLog(login, UserLogText(login, what), nature, query);
}
