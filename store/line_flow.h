#pragma once

#include "db/query.h"
#include "db/transaction.h"
#include "store/line_statements.h"
#include "store/login_state.h"

#include <functional>

namespace lines {

// What one side of the business adds to the flow of its lines.
struct LineRules {
    // The refusal of a new line (the text to show), read before anything is written; empty
    // when the line may be added. No function: every line may be added.
    std::function<QString(const Line& line, const QString& kind, db::Query& query)> refuseNew = {};
    // Writes a change of the line `number` inside the flow's transaction, given the update that
    // writes the entered fields; returns the refusal's text, empty once written. No function:
    // the update is run as it is.
    std::function<QString(const Line& line, const QString& number, const QString& kind,
                          const db::Statement& update, db::Query& query)>
        change = {};
    // How the change's transaction begins: WriteUpFront when the rule reads what it then writes.
    db::Transaction::Kind changeKind = db::Transaction::Kind::Deferred;
    // The refusal of deleting the line `number` (the text to show), read inside the delete's
    // transaction before the line goes; empty when it may go. No function: every line may go.
    std::function<QString(const QString& number, db::Query& query)> refuseDelete = {};
};

// Adding, changing and deleting the lines of a line table for a user, each with its log row
// (nature 重要) in the same transaction: a statement refused half-way leaves neither the line
// nor the log row written, and throws db::SqlError.
class LineFlow {
public:
    LineFlow(const LineTable& table, LineRules rules, const LoginState& login, db::Query& query);

    const LineTable& table() const { return m_table; }

    // The side's refusal of the line as a new line of this kind, or empty.
    QString refusalOfNew(const Line& line, const QString& kind) const;
    // The line under a number drawn for it, and the log row "工号为：<工号> 增加--<kind>
    // 单据成功!<addedNameLabel><name>". Returns the number.
    QString add(const Line& line, const QString& kind);
    // True when a line of any kind has the code: a modify changes it; otherwise it adds.
    bool knowsCode(const QString& code) const;
    // The entered fields written over the line of this number, kind and the line's code, by the
    // side's rule, and the log row "工号为：<工号> 修改--!<kind>单据成功!商品编码为：'<code>'".
    // Returns the rule's refusal (nothing written), empty once written.
    QString modify(const Line& line, const QString& number, const QString& kind);
    // The delete of one listed line (the line screen's 删 除 writes it with its log row).
    db::Statement deleteStatement(const QString& category, const QString& name, const QString& code,
                                  const QString& number) const;
    // The side's refusal of deleting the listed line, inside the delete's transaction, or empty.
    QString refusalOfDelete(const QString& number, db::Query& query) const;
    // How the delete's transaction begins: as a change's, since a refusal reads what it guards.
    db::Transaction::Kind deleteKind() const { return m_rules.changeKind; }
    // The log row of deleting lines: "工号为：<工号> 删除--<logName>单据成功!".
    QString deletedLogText() const;

private:
    const LineTable& m_table;
    LineRules m_rules;
    const LoginState& m_login;
    db::Query& m_query;
};

} // namespace lines
