#pragma once

#include "db/query.h"

#include <QString>

// The login state: who logged in, the computer label of his log rows, whether he sees every
// user's lines, and the connection his statements run on. The main window makes it once after
// the login and hands a copy to every screen, report and dialog it opens; nothing changes it
// afterwards. It names no connection until given one: statements on it then fail.
struct LoginState {
    // 工号 and 用户名称 as tab_user stores them.
    QString CurUserNo;
    QString CurUserName;
    // The 操作电脑名 of the log rows: "当前计算机" once logged in; empty in the login's own row.
    QString CurComputer;
    // The right 可以查看所有业务单据: the business lists show every user's lines.
    bool SeesAllDocuments = false;
    // The connection the screens run their statements on, with its dialect.
    db::Connection Connection;

    // True when the user holds the right (a tab_user rights column), read at each call.
    bool hasRight(const QString& rightName) const;
    // True once a user logged in.
    bool isLoggedIn() const { return !CurUserNo.isEmpty(); }
};

// True when the user with this work number holds the right (a tab_user rights column): asked
// on the query lent.
bool HasRight(const QString& workNo, const QString& rightName, db::Query& query);

// A state on the connection with only the user's work number and name (no computer label, own
// lines only).
LoginState UserState(const db::Connection& connection, const QString& workNo,
                     const QString& userName);

// The owner condition of the purchase and sales lists, appended after their other conditions:
// " and 进货人 like '%%'" (" and 出货人 …") for a user who sees every line, otherwise
// " and 进货人=?" with the value '<工号>(<用户名称>)' of the trimmed work number and name.
db::Statement PurchaseOwnerFilter(const LoginState& login);
db::Statement SalesOwnerFilter(const LoginState& login);
// The same on the 经手人 of customer receipts.
db::Statement ReceiptOwnerFilter(const LoginState& login);

// Appends one row to the operation log with the login state's computer, user name and work
// number, on the query the caller lends. Statement errors throw db::SqlError.
void AddOperationLog(const LoginState& login, const QString& content, const QString& nature,
                     db::Query& query);
// What the user did as the log says it: "工号为：<工号>" followed by the text.
QString UserLogText(const LoginState& login, const QString& what);
// The log row of what the user did (UserLogText), nature 重要 unless told otherwise.
void AddUserLog(const LoginState& login, const QString& what, db::Query& query,
                const QString& nature = QStringLiteral("重要"));
