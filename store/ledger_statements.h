#pragma once

#include "db/query.h"
#include "store/list_period.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

// The statements of the activity list, the activity editor and the income and expense ledger.
// The lists, which run on a grid, take their values as SQL string literals; the statements that
// change rows take them as bound values. Texts are trimmed where the screens trim them. The
// ledger's box items are read, and its entries added, here too.

// Activities (Tab_Hdlb) -----------------------------------------------------------------------

// The text under which a ledger entry records an activity: "<活动名称>(<活动类型>)", both
// parts trimmed.
QString ActivityText(const QString& name, const QString& type);

// Every activity, by type.
QString ActivitiesSql();
// The activities of one type (the type trimmed); every activity, unordered, for an empty type.
db::Statement ActivitiesOfTypeSql(const QString& type);
// The quick find: "%" + the typed text without its leading blanks + "%" matched against the
// name (trailing blanks of the typed text stay in the pattern).
db::Statement ActivitiesNamedLikeSql(const db::SqlDialect& dialect, const QString& typed);
db::Statement InsertActivitySql(const QString& type, const QString& name, const QString& remark);
// Changes every activity of the old type and name (a row is identified by both).
db::Statement UpdateActivitySql(const QString& type, const QString& name, const QString& remark,
                                const QString& oldType, const QString& oldName);
db::Statement DeleteActivitySql(const QString& type, const QString& name);

// Ledger (Tab_jysy) ---------------------------------------------------------------------------

// The items of the ledger's activity boxes: "<活动名称>(<活动类型>)" of every activity, by type
// descending, the values as stored (not trimmed): the ledger records the text exactly as offered.
QStringList ActivityChoices(db::Query& query);
// The counterparties already in the ledger, as stored.
QStringList Counterparties(db::Query& query);
// The entries of one day, newest number first.
db::Statement LedgerOfDaySql(const QDate& day);

// One entry as the entry panel holds it; no amount for an empty editor (written as NULL).
struct LedgerEntry {
    QString activity;
    std::optional<double> amount;
    QString handler;
    QString counterparty;
    QDate date;
    QString remark;
};
// The activity, amount and remark are trimmed; the handler and counterparty go in as typed.
db::Statement InsertLedgerEntrySql(const QString& number, const LedgerEntry& entry);
// Writes the entry under the ledger's next number, in a transaction that takes the write lock
// up front, so that two computers adding at once wait for each other rather than fail.
void AddLedgerEntry(const db::Connection& connection, const LedgerEntry& entry);
// A listed entry as its row identifies it: number, activity and counterparty, as the row shows
// them (the statements trim them).
struct LedgerRow {
    QString number;
    QString activity;
    QString counterparty;
};
// Changes the entries of the row. The counterparty is trimmed here, the handler not.
db::Statement UpdateLedgerEntrySql(const LedgerEntry& entry, const LedgerRow& row);
db::Statement DeleteLedgerEntrySql(const LedgerRow& row);

// The entry query panel.
enum class LedgerClass { Income, Expense, All, Activity };
struct LedgerQuery {
    ListPeriod period = {};
    LedgerClass entryClass = LedgerClass::All;
    bool grouped = false; // 归类统计: one row per 活动名称 with the summed 金额
    QString activity;     // for LedgerClass::Activity
    QString counterparty; // matched anywhere
    QString handler;      // matched anywhere
};
// " and 活动名称 like <class pattern> and 往来单位 like … and 经手人 like …".
db::Statement LedgerClassFilterSql(const db::SqlDialect& dialect, const LedgerQuery& query);
db::Statement LedgerQuerySql(const db::SqlDialect& dialect, const LedgerQuery& query);
