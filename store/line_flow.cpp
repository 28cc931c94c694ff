/*
 * Runs the adding, changing and deleting of a line table's lines for the logged-in user, asking
 * the side's LineRules before anything is written. add and modify each open a transaction, write
 * the line and the user's log row through the shared query, then commit. Deleting is handed to the
 * caller in pieces (the statement, the refusal, the transaction kind and the log text) that it
 * runs in its own transaction. The flow keeps references to the table, login and query, so these
 * must outlive it.
 */
#include "store/line_flow.h"

#include "db/sql_text.h"
#include "store/document_numbers.h"

namespace lines {

LineFlow::LineFlow(const LineTable& table, LineRules rules, const LoginState& login,
                   db::Query& query)
    : m_table(table)
    , m_rules(std::move(rules))
    , m_login(login)
    , m_query(query) {}

QString LineFlow::refusalOfNew(const Line& line, const QString& kind) const {
    // A rule left without a function gives an empty text, which means no refusal.
    return m_rules.refuseNew ? m_rules.refuseNew(line, kind, m_query) : QString();
}

QString LineFlow::add(const Line& line, const QString& kind) {
    // The number is read and then written: the write lock is taken up front, so that two
    // computers adding at once wait for each other rather than fail.
    db::Transaction transaction(m_login.Connection, db::Transaction::Kind::WriteUpFront);
    // The lambda passes the number that was drawn to InsertLineSql, and add returns the number
    // that InsertUnderNewDocumentNo hands back.
    const QString number = InsertUnderNewDocumentNo(
        m_table.table,
        [&](const QString& drawn) { return InsertLineSql(m_table, drawn, line, kind); }, m_query);
    // The log row is written before the commit, so either both rows land or neither does.
    AddUserLog(m_login,
               QStringLiteral(" 增加--") + kind + QStringLiteral(" 单据成功!") +
                   m_table.addedNameLabel + line.name.trimmed(),
               m_query);
    transaction.commit();
    return number;
}

bool LineFlow::knowsCode(const QString& code) const {
    return m_query.exists(CodeKnownSql(m_table, code));
}

QString LineFlow::modify(const Line& line, const QString& number, const QString& kind) {
    // The code is trimmed once and then used both as the update's where value and in the log text.
    const QString code = line.code.trimmed();
    const db::Statement update = UpdateLineSql(m_table, line, code, number, kind);
    // The transaction begins as the rules ask: Deferred unless changeKind says WriteUpFront.
    db::Transaction transaction(m_login.Connection, m_rules.changeKind);
    if (m_rules.change) {
        const QString refusal = m_rules.change(line, number, kind, update, m_query);
        // A refusal returns before the log row and before the commit, so the commit is never
        // reached.
        if (!refusal.isEmpty())
            return refusal;
    } else {
        m_query.exec(update);
    }
    AddUserLog(m_login,
               QStringLiteral(" 修改--!") + kind + QStringLiteral("单据成功!商品编码为：") +
                   db::quoted(code),
               m_query);
    transaction.commit();
    return {};
}

db::Statement LineFlow::deleteStatement(const QString& category, const QString& name,
                                        const QString& code, const QString& number) const {
    return DeleteLineSql(m_table, category, name, code, number);
}

QString LineFlow::refusalOfDelete(const QString& number, db::Query& query) const {
    // The refusal reads through the query it is given rather than m_query, so it can run inside
    // the caller's delete transaction.
    return m_rules.refuseDelete ? m_rules.refuseDelete(number, query) : QString();
}

QString LineFlow::deletedLogText() const {
    return UserLogText(m_login,
                       QStringLiteral(" 删除--") + m_table.logName + QStringLiteral("单据成功!"));
}

} // namespace lines
