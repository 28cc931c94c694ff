/*
 * Derives what the screens need from a LoginState: the owner condition appended to a document
 * query, the right check on the state's connection, and the operation-log entry carrying the
 * state's computer, name and number.
 */
#include "shell/login_state.h"

#include "db/sql_text.h"
#include "shell/public_unit.h"

namespace {

QString ownerFilter(const LoginState& login, const QString& column) {
    // When every document may be seen, the condition still names the column, but like '%%' lets
    // through every non-null value, so callers append it the same way in both cases.
    if (login.SeesAllDocuments)
        return QStringLiteral(" and ") + column + QStringLiteral(" like ") +
               db::quoted(QStringLiteral("%%"));
    return QStringLiteral(" and ") + column + QLatin1Char('=') +
           db::quoted(OwnerText(login.CurUserNo.trimmed(), login.CurUserName.trimmed()));
}

} // namespace

bool LoginState::hasRight(const QString& rightName) const {
    db::Query query(Connection);
    return HasRight(CurUserNo, rightName, query);
}

LoginState UserState(const QString& workNo, const QString& userName) {
    LoginState login;
    login.CurUserNo = workNo;
    login.CurUserName = userName;
    return login;
}

QString PurchaseOwnerFilter(const LoginState& login) {
    return ownerFilter(login, QStringLiteral("进货人"));
}

QString SalesOwnerFilter(const LoginState& login) {
    return ownerFilter(login, QStringLiteral("出货人"));
}

QString ReceiptOwnerFilter(const LoginState& login) {
    return ownerFilter(login, QStringLiteral("经手人"));
}

void AddOperationLog(const LoginState& login, const QString& content, const QString& nature,
                     db::Query& query) {
    AddOperationLog(login.CurComputer, login.CurUserName, login.CurUserNo, content, nature, query);
}
