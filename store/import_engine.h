#pragma once

#include "db/query.h"
#include "store/import_kinds.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

// Checking a sheet of a kind, writing its rows as one batch, and taking a batch back.
//
// A batch is one import: a row of Tab_drpc (its number, kind, file name and SHA-256, who and
// when, the counts) and one row of Tab_drmx per row it wrote (the table and the line's 编号, or
// the partner's 客户简称). Products with their opening stock are purchase lines of 类型
// 期初库存; opening payables purchase lines of 类型 期初应付, opening receivables sales lines
// of 类型 期初应收, both owing their amount (欠款金额) to or from the partner; partners rows of
// Tab_khgl.
namespace import {

// One problem of a sheet: the row the sheet shows (the header row for a column that is
// missing), the field's name, the value as the file holds it, and the reason in words.
struct Problem {
    int row = 0;
    QString column;
    QString value;
    QString reason;
};

// Who imports: the user's work number and name as tab_user holds them, and the computer label
// of the log rows.
struct Importer {
    QString workNo;
    QString userName;
    QString computer;
};

// What to import. The table is the sheet as read; it must outlive the call.
struct ImportRequest {
    ImportKind kind = ImportKind::Products;
    const sheets::Table* table = nullptr;
    Mapping mapping;
    // The file's name as the user chose it (without folder) and its SHA-256 (FileHash).
    QString fileName;
    QString fileHash;
    Importer importer;
    // The date of rows whose date column is missing or empty: the import's day when invalid.
    QDate defaultDate;
    // The partners' 类型 (客户资料 or 供商资料, or what PartnerKindOf reads) for rows without a
    // type column or value; empty: every row must give its type.
    QString defaultPartnerKind;
};

// Every problem of the sheet at once, in row order (problems of missing columns first): a
// required column not mapped or a required value missing, a number that is not one, a negative
// quantity, cost or amount (an amount owed of 0 too), an impossible date, a text longer than its
// column, an unknown partner type; products: a code twice in the file, or already on a line of
// the database under another product name; partners: a short name twice in the file or already
// in the database (either kind: short names are unique); opening balances: a partner that is
// not a customer (receivables) or a supplier (payables) of the database. Reads what it compares
// with once (codes and names, partners), whatever the number of rows. Statement errors throw
// db::SqlError.
std::vector<Problem> Check(const sheets::Table& table, ImportKind kind, const Mapping& mapping,
                           db::Query& query, const QString& defaultPartnerKind = {});

// The first rows of the sheet as the screen previews them. The fields are 行 (the row the sheet
// shows) and the fields read, in the order of their first column; a field read from several
// columns takes the first of them that has a value. A value is read as its field reads it: a
// number or a date in the system's form (yyyy-MM-dd), a text trimmed; what the field cannot read
// is shown as the file holds it (Check names it).
struct Preview {
    QStringList fields;
    QList<QVariantList> rows;
};
Preview PreviewOf(const sheets::Table& table, ImportKind kind, const Mapping& mapping, int maxRows);

// Called while importing with the rows written so far and the rows to write; returning false
// cancels the import, which then leaves nothing behind.
using Progress = std::function<bool(int done, int total)>;

struct ImportResult {
    // Written and committed; false when cancelled or refused for its problems.
    bool done = false;
    bool cancelled = false;
    // The problems that refused it (Check, run again inside the import's transaction).
    std::vector<Problem> problems;
    QString batchNo;
    int rows = 0;
    // Products not on any line before (by category, name, spec and code), partners added.
    int newProducts = 0;
    int newPartners = 0;
    // The value of the stock (quantity × cost) or the amounts owed written.
    double amount = 0;
};

// Writes every row of the sheet in one transaction that holds the database's write lock: the
// rows (their line numbers drawn once and counted on), the batch and its rows, and one row of
// the operation log naming the file and the counts. Either everything is written, or (cancelled,
// refused, or a statement failing) nothing; a statement error throws db::SqlError with the
// database's message after the rollback.
ImportResult Import(const ImportRequest& request, const db::Connection& connection,
                    const Progress& progress = {});

// The log text of an import and of its undo (after "工号为：<工号>").
QString ImportLogText(const QString& workNo, ImportKind kind, const QString& fileName, int rows);
QString UndoLogText(const QString& workNo, const QString& batchNo, const QString& kindName,
                    const QString& fileName, int rows);

// The SHA-256 of a file's bytes as lower-case hex; empty when the file cannot be read.
QString FileHash(const QString& path);
QString BytesHash(const QByteArray& bytes);

// A batch as Tab_drpc holds it.
struct Batch {
    QString number;
    QString kindName;
    QString fileName;
    QString fileHash;
    QString workNo;
    QString userName;
    QDate date;
    QString time;
    int rows = 0;
    int newProducts = 0;
    int newPartners = 0;
    double amount = 0;
};

// The batches, newest first, as a grid lists them: 编号, 种类, 文件名, 工号, 用户名称,
// 导入日期, 导入时间, 行数, 新增商品, 新增单位, 金额, 文件哈希.
db::Statement BatchListSql();
std::vector<Batch> BatchesOf(db::Query& query);
// A batch as the import screen lists it: 编号, 种类, 文件名, 用户 ("工号(用户名称)"), 时间
// (the date as yyyy-MM-dd and the time) and 行数.
QVariantList BatchListRow(const Batch& batch);
// The batch of a file already imported (by its SHA-256); the newest when several.
std::optional<Batch> BatchWithHash(const QString& hash, db::Query& query);

struct UndoResult {
    bool done = false;
    // What was saved later on what the batch wrote, in words, when it refused (for example
    // "销售出库 20260105000012 商品 可乐"); empty when done or when the batch is unknown.
    QStringList dependents;
    // Rows removed (lines and partners).
    int rows = 0;
};

// Removes exactly the batch's rows (lines, partners) and the batch, with a log row, in one
// transaction; refuses, writing nothing, when anything else depends on them: a sale, sales
// return, purchase return or stock-count line of a product the batch gave opening stock (by
// its product key, whenever saved), a receipt or payment on an imported opening balance, or a
// line, receipt or payment naming an imported partner. An unknown batch number does nothing (done
// false, no dependents). Statement errors throw db::SqlError after the rollback.
UndoResult Undo(const QString& batchNo, const db::Connection& connection, const Importer& importer);

} // namespace import
