#include "db/schema.h"

#include "db/dialect.h"
#include "db/passwords.h"
#include "db/sql_error.h"
#include "db/sql_text.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace db {

const QStringList& rightsColumns() {
    static const QStringList columns = {
        QStringLiteral("可以查看所有业务单据"),
        QStringLiteral("设计报表"),
        QStringLiteral("采购进货"),
        QStringLiteral("采购退货"),
        QStringLiteral("销售出货"),
        QStringLiteral("销售退货"),
        QStringLiteral("库存查看"),
        QStringLiteral("商品利润"),
        QStringLiteral("经营利润"),
        QStringLiteral("用户管理"),
        QStringLiteral("客户资料"),
        QStringLiteral("供商资料"),
        QStringLiteral("销售统计"),
        QStringLiteral("数据备份"),
        QStringLiteral("数据还原"),
        QStringLiteral("在线升级"),
        QStringLiteral("操作日志"),
        QStringLiteral("删除修改"),
        QStringLiteral("导出数据"),
        QStringLiteral("打印报表"),
        QStringLiteral("新增单据"),
        QStringLiteral("数据导入"),
    };
    return columns;
}

namespace {

struct Column {
    const char* name;
    enum Kind { Text, LongText, Number, Integer, Date } kind;
};

QString typeOf(const SqlDialect& d, Column::Kind kind) {
    switch (kind) {
    case Column::Text:
        return d.textType();
    case Column::LongText:
        return d.longTextType();
    case Column::Number:
        return d.numberType();
    case Column::Integer:
        return d.integerType();
    case Column::Date:
        return d.dateType();
    }
    return d.textType();
}

QString createTable(const SqlDialect& d, const char* table, std::initializer_list<Column> columns) {
    QStringList parts;
    for (const Column& c : columns)
        parts << QString::fromUtf8(c.name) + QLatin1Char(' ') + typeOf(d, c.kind);
    return QStringLiteral("create table ") + QString::fromUtf8(table) + QLatin1Char('(') +
           parts.join(QLatin1Char(',')) + QLatin1Char(')');
}

// ---- Customer statements and stock warnings ------------------------------------------------
//
// Created with the schema, and added at start-up to a database made before them ("if not
// exists" makes that a no-op afterwards).
//
// A statement reads one customer's lines by type and date; what is owed is summed over the
// sales lines whose 欠款金额 is not 0, a tenth of them or less, which a partial index holds
// alone (see owedLineStatements).
//
// Tab_kcyj keeps the minimum stock 库存下限 of a product, one row per product key.
QStringList receivablesAndWarningStatements(const SqlDialect& d) {
    return {
        QStringLiteral(
            "create index if not exists ix_xsch_customer on Tab_xsch(客户,类型,出货日期)"),
        QStringLiteral("create table if not exists Tab_kcyj(商品大类 ") + d.textType() +
            QStringLiteral(",商品名称 ") + d.textType() + QStringLiteral(",规格 ") + d.textType() +
            QStringLiteral(",商品编码 ") + d.textType() + QStringLiteral(",库存下限 ") +
            d.numberType() + QLatin1Char(')'),
        QStringLiteral("create unique index if not exists ux_kcyj_product on "
                       "Tab_kcyj(商品大类,商品名称,规格,商品编码)"),
    };
}

// ---- Customer receipts -----------------------------------------------------------------------
//
// Created with the schema, and added at start-up to a database made before them.
//
// Tab_xshk holds one row per receipt (收款单) of a customer: its number, the customer, the day,
// the amount, the method, the user who took it and a remark. Tab_xshkmx holds what a receipt
// paid on each sales line (Tab_xsch by 编号, with a copy of the line's day and owner, which a
// change of the line in the sales screen carries along), one row per line it touched. A statement
// finds a customer's receipts by customer and day and what they paid from the receipt's rows alone.
QStringList receiptStatements(const SqlDialect& d) {
    const QString text = d.textType();
    return {
        QStringLiteral("create table if not exists Tab_xshk(编号 ") + text +
            QStringLiteral(",客户 ") + text + QStringLiteral(",收款日期 ") + d.dateType() +
            QStringLiteral(",金额 ") + d.numberType() + QStringLiteral(",收款方式 ") + text +
            QStringLiteral(",经手人 ") + text + QStringLiteral(",备注 ") + d.longTextType() +
            QLatin1Char(')'),
        QStringLiteral("create unique index if not exists ux_xshk_bh on Tab_xshk(编号)"),
        QStringLiteral("create index if not exists ix_xshk_customer on Tab_xshk(客户,收款日期)"),
        QStringLiteral("create index if not exists ix_xshk_date on Tab_xshk(收款日期)"),
        QStringLiteral("create table if not exists Tab_xshkmx(收款编号 ") + text +
            QStringLiteral(",出货编号 ") + text + QStringLiteral(",出货日期 ") + d.dateType() +
            QStringLiteral(",出货人 ") + text + QStringLiteral(",金额 ") + d.numberType() +
            QLatin1Char(')'),
        QStringLiteral("create index if not exists ix_xshkmx_receipt on "
                       "Tab_xshkmx(收款编号,出货日期,出货人,金额)"),
        // What receipts paid on a line, when the line is changed.
        QStringLiteral("create index if not exists ix_xshkmx_line on Tab_xshkmx(出货编号)"),
    };
}

// ---- Stock counts ----------------------------------------------------------------------------
//
// Created with the schema, and added at start-up to a database made before them.
//
// Tab_pd holds one row per stock count (库存盘点): its number 编号, what it covers 范围, who
// started it and when, its state 状态 ("盘点中", "已过账", "已作废"), whether the book quantity
// is hidden while counting (盲盘), and once posted who posted it, when, and the running order
// of postings 过账序号. Tab_pdmx holds the products of a count, one row each by 序号 in sheet
// order: the counted quantity 盘点数量 (NULL while not counted; 0 is a count of none), the book
// quantity when first counted 计数账面, and at posting the book quantity 账面数量 and the unit
// cost 单位成本. Tab_pdwm keeps the codes scanned into a count that none of its products
// carries, with how often each came. Tab_kctz holds the adjustments a posted count made, one
// line per product whose counted quantity differed from the book: 类型 "盘盈" (stock raised)
// or "盘亏" (stock lowered), the quantity 数量 (positive), valued at the unit cost, under the
// count's number 编号; reversing the count deletes them.
QStringList stockCountStatements(const SqlDialect& d) {
    const QString text = d.textType();
    const QString number = d.numberType();
    const QString integer = d.integerType();
    const QString key = QStringLiteral(",商品大类 ") + text + QStringLiteral(",商品名称 ") + text +
                        QStringLiteral(",规格 ") + text + QStringLiteral(",商品编码 ") + text;
    return {
        QStringLiteral("create table if not exists Tab_pd(编号 ") + text +
            QStringLiteral(",范围 ") + text + QStringLiteral(",盘点人 ") + text +
            QStringLiteral(",开始日期 ") + d.dateType() + QStringLiteral(",开始时间 ") + text +
            QStringLiteral(",状态 ") + text + QStringLiteral(",盲盘 ") + integer +
            QStringLiteral(",过账人 ") + text + QStringLiteral(",过账日期 ") + d.dateType() +
            QStringLiteral(",过账时间 ") + text + QStringLiteral(",过账序号 ") + integer +
            QLatin1Char(')'),
        QStringLiteral("create unique index if not exists ux_pd_bh on Tab_pd(编号)"),
        QStringLiteral("create table if not exists Tab_pdmx(盘点编号 ") + text +
            QStringLiteral(",序号 ") + integer + key + QStringLiteral(",盘点数量 ") + number +
            QStringLiteral(",计数账面 ") + number + QStringLiteral(",账面数量 ") + number +
            QStringLiteral(",单位成本 ") + number + QLatin1Char(')'),
        QStringLiteral("create unique index if not exists ux_pdmx_row on Tab_pdmx(盘点编号,序号)"),
        QStringLiteral("create table if not exists Tab_pdwm(盘点编号 ") + text +
            QStringLiteral(",条码 ") + text + QStringLiteral(",次数 ") + integer + QLatin1Char(')'),
        QStringLiteral("create unique index if not exists ux_pdwm_code on Tab_pdwm(盘点编号,条码)"),
        QStringLiteral("create table if not exists Tab_kctz(编号 ") + text + key +
            QStringLiteral(",类型 ") + text + QStringLiteral(",数量 ") + number +
            QStringLiteral(",单价 ") + number + QStringLiteral(",金额 ") + number +
            QStringLiteral(",调整日期 ") + d.dateType() + QStringLiteral(",经手人 ") + text +
            QStringLiteral(",账面数量 ") + number + QStringLiteral(",实盘数量 ") + number +
            QLatin1Char(')'),
        QStringLiteral("create index if not exists ix_kctz_product on "
                       "Tab_kctz(商品大类,商品名称,规格,商品编码,类型,调整日期,数量,金额)"),
        QStringLiteral("create index if not exists ix_kctz_bh on Tab_kctz(编号)"),
    };
}

// ---- Supplier payments and purchases on credit ----------------------------------------------
//
// Created with the schema, and added at start-up to a database made before them.
//
// A purchase line owes its supplier 欠款金额 (Tab_Cgjh; a database made before the column gets
// it at start-up with 0 on every line, see addPurchaseDebt). Tab_cgfk holds one row per payment
// (付款单) to a supplier, Tab_cgfkmx what it paid on each purchase line, with a copy of the
// line's day and owner, as Tab_xshk and Tab_xshkmx do for customers. A supplier statement reads
// one supplier's lines by type and date; a partial index holds the owed purchase lines alone (see
// owedLineStatements).
QStringList paymentStatements(const SqlDialect& d) {
    const QString text = d.textType();
    return {
        QStringLiteral(
            "create index if not exists ix_cgjh_supplier on Tab_Cgjh(供货商,类型,进货日期)"),
        QStringLiteral("create table if not exists Tab_cgfk(编号 ") + text +
            QStringLiteral(",供货商 ") + text + QStringLiteral(",付款日期 ") + d.dateType() +
            QStringLiteral(",金额 ") + d.numberType() + QStringLiteral(",付款方式 ") + text +
            QStringLiteral(",经手人 ") + text + QStringLiteral(",备注 ") + d.longTextType() +
            QLatin1Char(')'),
        QStringLiteral("create unique index if not exists ux_cgfk_bh on Tab_cgfk(编号)"),
        QStringLiteral("create index if not exists ix_cgfk_supplier on Tab_cgfk(供货商,付款日期)"),
        QStringLiteral("create index if not exists ix_cgfk_date on Tab_cgfk(付款日期)"),
        QStringLiteral("create table if not exists Tab_cgfkmx(付款编号 ") + text +
            QStringLiteral(",进货编号 ") + text + QStringLiteral(",进货日期 ") + d.dateType() +
            QStringLiteral(",进货人 ") + text + QStringLiteral(",金额 ") + d.numberType() +
            QLatin1Char(')'),
        QStringLiteral("create index if not exists ix_cgfkmx_payment on "
                       "Tab_cgfkmx(付款编号,进货日期,进货人,金额)"),
        QStringLiteral("create index if not exists ix_cgfkmx_line on Tab_cgfkmx(进货编号)"),
    };
}

// ---- Data import batches ---------------------------------------------------------------------
//
// Created with the schema, and added at start-up to a database made before them.
//
// Tab_drpc holds one row per import (导入批次): its number 编号, the kind of rows 种类, the
// file's name and SHA-256 (文件哈希, to ask before the same file comes in twice), who imported
// it and when, the rows written 行数, the products and partners new to the database, and the
// value written 金额. Tab_drmx holds one row per row written: the table (Tab_Cgjh, Tab_xsch or
// Tab_khgl) and the line's 编号 or the partner's 客户简称, which undoing the batch removes.
QStringList importStatements(const SqlDialect& d) {
    const QString text = d.textType();
    const QString integer = d.integerType();
    return {
        QStringLiteral("create table if not exists Tab_drpc(编号 ") + text +
            QStringLiteral(",种类 ") + text + QStringLiteral(",文件名 ") + text +
            QStringLiteral(",文件哈希 ") + text + QStringLiteral(",工号 ") + text +
            QStringLiteral(",用户名称 ") + text + QStringLiteral(",导入日期 ") + d.dateType() +
            QStringLiteral(",导入时间 ") + text + QStringLiteral(",行数 ") + integer +
            QStringLiteral(",新增商品 ") + integer + QStringLiteral(",新增单位 ") + integer +
            QStringLiteral(",金额 ") + d.numberType() + QLatin1Char(')'),
        QStringLiteral("create unique index if not exists ux_drpc_bh on Tab_drpc(编号)"),
        QStringLiteral("create index if not exists ix_drpc_hash on Tab_drpc(文件哈希)"),
        QStringLiteral("create table if not exists Tab_drmx(批次编号 ") + text +
            QStringLiteral(",表名 ") + text + QStringLiteral(",编号 ") + text + QLatin1Char(')'),
        QStringLiteral("create index if not exists ix_drmx_batch on Tab_drmx(批次编号)"),
        QStringLiteral("create index if not exists ix_drmx_row on Tab_drmx(表名,编号)"),
    };
}

// ---- Owed lines ------------------------------------------------------------------------------
//
// What is owed is summed over the lines whose 欠款金额 is not 0 among the sales (销售出库) and
// opening receivables (期初应收) of a customer, and the purchases (采购入库) and opening payables
// (期初应付) of a supplier. These partial indexes hold those lines alone, with the owner that the
// login's filter reads; the statements repeat their condition, written alike, so that both
// engines use them. They replace the indexes of before, which held sales and purchases only and
// are dropped at start-up (replacedOwedIndexStatements).
QStringList owedLineStatements() {
    return {
        QStringLiteral("create index if not exists ix_xsch_owed_kinds on "
                       "Tab_xsch(客户,出货日期,欠款金额,出货人) "
                       "where 类型 in ('销售出库','期初应收') and 欠款金额<>0"),
        QStringLiteral("create index if not exists ix_cgjh_owed_kinds on "
                       "Tab_Cgjh(供货商,进货日期,欠款金额,进货人) "
                       "where 类型 in ('采购入库','期初应付') and 欠款金额<>0"),
    };
}

QStringList replacedOwedIndexStatements() {
    return {QStringLiteral("drop index if exists ix_xsch_owed"),
            QStringLiteral("drop index if exists ix_cgjh_owed")};
}

// Runs statements that add to an existing database what it may lack ("if not exists"). A
// failure (another computer adding the same at this moment) leaves it to that computer, which
// the program does not wait for: the queries are only slower until it exists.
void addMissing(QSqlDatabase& db, const QStringList& statements) {
    for (const QString& statement : statements) {
        QSqlQuery q(db);
        q.exec(statement);
    }
}

// ---- Indexes of the stock and profit queries -------------------------------------------------
//
// Stock and profit sum every line of each product in one grouped pass per line table. These
// indexes hold, in product order, every column those sums and their conditions read (type,
// date, quantity, amount, debt, partner and owner), so that pass reads the index alone and needs no
// sort. A database made before they existed gets them at start-up ("if not exists" makes that
// a no-op afterwards); building them reads the lines and changes none.
QStringList stockIndexStatements() {
    return {
        QStringLiteral("create index if not exists ix_cgjh_stock on Tab_Cgjh(商品大类,商品名称,"
                       "规格,商品编码,类型,进货日期,进货数量,合计,欠款金额,供货商,进货人)"),
        QStringLiteral("create index if not exists ix_xsch_stock_value on Tab_xsch(商品大类,"
                       "商品名称,规格,商品编码,类型,出货日期,出货数量,合计,欠款金额,客户,出货人)"),
    };
}

// Indexes that the ones above replace: the sales one of before did not hold 欠款金额, which a
// sale's value (what was paid plus what is owed) reads. (The purchase one of before is made
// again under its name, see olderIndexDefinitions.)
QStringList replacedIndexStatements() {
    return {QStringLiteral("drop index if exists ix_xsch_stock")};
}

// The planner's count of products and line types in each line table, where the engine keeps
// such statistics: without them it expects several times more groups than there are and sorts
// the lines instead of summing them in memory.
struct StockStatistics {
    const char* name;
    const char* table;
};
const char* const kStockStatisticsColumns = "商品大类,商品名称,规格,商品编码,类型";
const StockStatistics kStockStatistics[] = {{"st_cgjh_stock", "Tab_Cgjh"},
                                            {"st_xsch_stock", "Tab_xsch"}};

QStringList stockStatisticsStatements(const SqlDialect& d) {
    QStringList statements;
    for (const StockStatistics& s : kStockStatistics) {
        const QString sql =
            d.createDistinctStatistics(QString::fromUtf8(s.name), QString::fromUtf8(s.table),
                                       QString::fromUtf8(kStockStatisticsColumns));
        if (!sql.isEmpty())
            statements << sql;
    }
    return statements;
}

// The tables, the view and the indexes of a new database.
QStringList schemaObjectStatements(const SqlDialect& d) {
    using C = Column;
    QStringList s;
    s << createTable(d, "Tab_Cgjh",
                     {{"编号", C::Text},
                      {"商品大类", C::Text},
                      {"商品名称", C::Text},
                      {"规格", C::Text},
                      {"商品编码", C::Text},
                      {"进货单价", C::Number},
                      {"进货数量", C::Number},
                      {"合计", C::Number},
                      {"进货日期", C::Date},
                      {"供货商", C::Text},
                      {"进货人", C::Text},
                      {"备注", C::LongText},
                      {"类型", C::Text},
                      {"打印标志", C::Integer},
                      {"欠款金额", C::Number}});
    s << createTable(d, "Tab_xsch",
                     {{"编号", C::Text},
                      {"商品大类", C::Text},
                      {"商品名称", C::Text},
                      {"规格", C::Text},
                      {"商品编码", C::Text},
                      {"出货单价", C::Number},
                      {"出货数量", C::Number},
                      {"合计", C::Number},
                      {"出货日期", C::Date},
                      {"客户", C::Text},
                      {"出货人", C::Text},
                      {"备注", C::LongText},
                      {"类型", C::Text},
                      {"欠款金额", C::Number},
                      {"打印标志", C::Integer},
                      {"客户地址电话", C::Text}});
    s << createTable(d, "Tab_khgl",
                     {{"客户简称", C::Text},
                      {"公司名", C::Text},
                      {"主联系人", C::Text},
                      {"联系电话", C::Text},
                      {"通讯地址", C::Text},
                      {"手机", C::Text},
                      {"职务", C::Text},
                      {"性别", C::Text},
                      {"传真", C::Text},
                      {"住宅电话", C::Text},
                      {"QQMSN", C::Text},
                      {"网址", C::Text},
                      {"电子邮箱", C::Text},
                      {"邮编", C::Text},
                      {"业务员", C::Text},
                      {"备注", C::LongText},
                      {"类型", C::Text}});
    s << createTable(d, "Tab_jysy",
                     {{"编号", C::Text},
                      {"活动名称", C::Text},
                      {"金额", C::Number},
                      {"经手人", C::Text},
                      {"往来单位", C::Text},
                      {"日期", C::Date},
                      {"备注", C::LongText}});
    s << createTable(d, "Tab_Hdlb",
                     {{"活动类型", C::Text}, {"活动名称", C::Text}, {"备注", C::LongText}});

    QStringList user = {QStringLiteral("工号 ") + d.textType() + QStringLiteral(" not null"),
                        QStringLiteral("用户名称 ") + d.textType(),
                        QStringLiteral("用户密码 ") + d.textType(),
                        QStringLiteral("级别 ") + d.textType()};
    for (const QString& right : rightsColumns())
        user << right + QLatin1Char(' ') + d.integerType() + QStringLiteral(" default 0");
    s << QStringLiteral("create table tab_user(") + user.join(QLatin1Char(',')) + QLatin1Char(')');

    s << createTable(d, "tab_rz",
                     {{"日期", C::Text},
                      {"时间", C::Text},
                      {"操作电脑名", C::Text},
                      {"操作员", C::Text},
                      {"操作内容", C::LongText},
                      {"性质", C::Text},
                      {"工号", C::Text}});
    s << createTable(
        d, "tab_company_info",
        {{"公司名", C::Text}, {"销售电话", C::Text}, {"传真", C::Text}, {"地址", C::LongText}});

    // The log viewer lists the work numbers of this view, so it always shows the current users.
    s << QStringLiteral("create view 权限密码 as select 工号,用户名称 as 姓名,用户密码 as 密码 "
                        "from tab_user");

    // Line numbers are unique per table: two computers drawing the same number retry with the
    // next one instead of writing two lines under one number.
    s << QStringLiteral("create unique index ux_cgjh_bh on Tab_Cgjh(编号)");
    s << QStringLiteral("create unique index ux_xsch_bh on Tab_xsch(编号)");
    s << QStringLiteral("create unique index ux_jysy_bh on Tab_jysy(编号)");
    s << QStringLiteral("create unique index ux_user_gh on tab_user(工号)");
    // Stock and profit group the lines by product and kind; lists filter by kind and date.
    s << QStringLiteral(
        "create index ix_cgjh_product on Tab_Cgjh(商品大类,商品名称,规格,商品编码,类型)");
    s << QStringLiteral(
        "create index ix_xsch_product on Tab_xsch(商品大类,商品名称,规格,商品编码,类型)");
    s << QStringLiteral("create index ix_cgjh_kind_date on Tab_Cgjh(类型,进货日期)");
    s << QStringLiteral("create index ix_xsch_kind_date on Tab_xsch(类型,出货日期)");
    s << QStringLiteral("create index ix_cgjh_code on Tab_Cgjh(商品编码,类型)");
    s << QStringLiteral("create index ix_xsch_code on Tab_xsch(商品编码,规格,客户,类型)");
    s << QStringLiteral("create index ix_cgjh_spec on Tab_Cgjh(规格)");
    s << QStringLiteral("create index ix_cgjh_name on Tab_Cgjh(商品名称)");
    s << QStringLiteral("create index ix_xsch_owner on Tab_xsch(出货人,类型)");
    s << QStringLiteral("create index ix_cgjh_print on Tab_Cgjh(打印标志)");
    s << QStringLiteral("create index ix_xsch_print on Tab_xsch(打印标志)");
    s << QStringLiteral("create index ix_jysy_date on Tab_jysy(日期)");
    // A short name names one partner, customer or supplier, also when two computers add it.
    s << QStringLiteral("create unique index ux_khgl_name on Tab_khgl(客户简称)");
    s << QStringLiteral("create index ix_rz_date on tab_rz(日期,时间)");
    s << stockIndexStatements() << stockStatisticsStatements(d);
    s << receivablesAndWarningStatements(d);
    s << receiptStatements(d);
    s << stockCountStatements(d);
    s << paymentStatements(d);
    s << importStatements(d);
    s << owedLineStatements();
    return s;
}

QStringList schemaStatements(const SqlDialect& d) {
    QStringList s = schemaObjectStatements(d);
    // The first administrator: every right, an empty password, to be changed at once.
    QStringList columns = {QStringLiteral("工号"), QStringLiteral("用户名称"),
                           QStringLiteral("用户密码"), QStringLiteral("级别")};
    QStringList values = {quoted(QStringLiteral("888")), quoted(QStringLiteral("系统管理员")),
                          quoted(hashPassword(QString())), quoted(QStringLiteral("系统管理员"))};
    for (const QString& right : rightsColumns()) {
        columns << right;
        values << QStringLiteral("1");
    }
    s << QStringLiteral("insert into tab_user(") + columns.join(QLatin1Char(',')) +
             QStringLiteral(")values(") + values.join(QLatin1Char(',')) + QLatin1Char(')');
    return s;
}

void run(QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw SqlError(q.lastError(), sql);
}

// A database made before a column: the column, then the values its rows get (in one
// transaction where the engine allows). Another computer adding it at this moment makes the
// alter fail here, which leaves it to that one.
void addColumn(QSqlDatabase& db, const QString& table, const QString& columnAndType,
               const QString& fill) {
    const QString column = columnAndType.section(QLatin1Char(' '), 0, 0);
    {
        QSqlQuery probe(db);
        if (probe.exec(QStringLiteral("select ") + column + QStringLiteral(" from ") + table +
                       QStringLiteral(" where 1=0")))
            return;
    }
    const bool inTransaction = db.transaction();
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("alter table ") + table + QStringLiteral(" add column ") +
               columnAndType) &&
        q.exec(fill)) {
        if (inTransaction && !db.commit())
            throw SqlError(db.lastError());
        return;
    }
    q.finish();
    if (inTransaction)
        db.rollback();
}

// A database made before purchases carried their debt: 0 on every line.
void addPurchaseDebt(QSqlDatabase& db, const SqlDialect& d) {
    addColumn(db, QStringLiteral("Tab_Cgjh"), QStringLiteral("欠款金额 ") + d.numberType(),
              QStringLiteral("update Tab_Cgjh set 欠款金额=0"));
}

// A database made before the right 数据导入: granted to the system administrators and to
// nobody else.
void addImportRight(QSqlDatabase& db, const SqlDialect& d) {
    addColumn(db, QStringLiteral("tab_user"),
              QStringLiteral("数据导入 ") + d.integerType() + QStringLiteral(" default 0"),
              QStringLiteral("update tab_user set 数据导入=case when 级别='系统管理员' then 1 "
                             "else 0 end"));
}

// An existing database: the statistics it lacks, counted at once over its lines.
void addMissingStockStatistics(QSqlDatabase& db, const SqlDialect& d) {
    for (const StockStatistics& s : kStockStatistics) {
        const QString exists = d.statisticsExistQuery(QString::fromUtf8(s.name));
        if (exists.isEmpty())
            return;
        QSqlQuery q(db);
        if (!q.exec(exists) || q.next())
            continue;
        q.finish();
        if (q.exec(d.createDistinctStatistics(QString::fromUtf8(s.name), QString::fromUtf8(s.table),
                                              QString::fromUtf8(kStockStatisticsColumns))))
            q.exec(QStringLiteral("analyze ") + QString::fromUtf8(s.table));
    }
}

// The index that finds the product codes holding a typed text (the stock and profit screens'
// code box), where the engine has one. Built outside any transaction: an engine refusing it
// (the extension not installed, or not the owner's to create) leaves the database as it was.
void addContainsIndexes(QSqlDatabase& db, const SqlDialect& d) {
    for (const QString& statement :
         d.containsIndexStatements(QStringLiteral("ix_cgjh_code_trgm"), QStringLiteral("Tab_Cgjh"),
                                   QStringLiteral("商品编码"))) {
        QSqlQuery q(db);
        if (!q.exec(statement))
            return;
    }
}

// ---- The system's own indexes at start-up ------------------------------------------------------
//
// An index that a database holds under one of the system's names must be the system's: a unique
// one made plain (or on other columns) would let two lines share a number. Start-up reads the
// definitions once (the catalog alone, no table is read), makes the indexes the database lacks
// and makes again the ones that differ. A unique index that cannot be made again over the lines
// stops the start-up: the lines would otherwise go on taking numbers twice under a name that
// promises they cannot.

struct IndexShape {
    bool unique = false;
    QString table;
    QStringList columns;
    bool partial = false;
};

// The shape of a CREATE INDEX statement of this system.
IndexShape shapeOf(const QString& statement) {
    IndexShape shape;
    const QList<SqlToken> tokens = sqlTokens(statement);
    qsizetype i = 0;
    auto word = [&](qsizetype at) { return at < tokens.size() ? tokens[at].text : QString(); };
    for (; i < tokens.size() && word(i) != QLatin1String("on"); ++i)
        if (word(i) == QLatin1String("unique"))
            shape.unique = true;
    shape.table = word(++i);
    QString column;
    int depth = 0;
    for (++i; i < tokens.size(); ++i) {
        const QString& t = tokens[i].text;
        if (tokens[i].kind == SqlToken::Symbol && t == QLatin1String("(")) {
            if (depth++ == 0)
                continue;
        } else if (tokens[i].kind == SqlToken::Symbol && t == QLatin1String(")")) {
            if (--depth == 0) {
                shape.columns << column;
                break;
            }
        } else if (depth == 1 && tokens[i].kind == SqlToken::Symbol && t == QLatin1String(",")) {
            shape.columns << column;
            column.clear();
            continue;
        }
        column += column.isEmpty() ? t : QLatin1Char(' ') + t;
    }
    for (++i; i < tokens.size(); ++i)
        if (tokens[i].kind == SqlToken::Word && tokens[i].text == QLatin1String("where"))
            shape.partial = true;
    return shape;
}

// What each index of the database is, by lower-case name: on SQLite its normalised definition,
// on PostgreSQL its shape from the catalogs written as text.
QString shapeText(const IndexShape& s) {
    return QStringLiteral("%1|%2|%3|%4")
        .arg(s.unique ? QStringLiteral("unique") : QString(), s.table.toLower(),
             s.columns.join(QLatin1Char(',')).toLower(),
             s.partial ? QStringLiteral("where") : QString());
}

QHash<QString, QString> presentIndexes(QSqlDatabase& db, const SqlDialect& d) {
    QHash<QString, QString> present;
    QSqlQuery q(db);
    if (d.engine() == SqlDialect::Engine::SQLite) {
        if (!q.exec(QStringLiteral("select name,sql from sqlite_master where type='index'")))
            throw SqlError(q.lastError());
        while (q.next())
            present.insert(q.value(0).toString().toLower(),
                           normalisedIndexDefinition(q.value(1).toString()));
        return present;
    }
    if (!q.exec(QStringLiteral(
            "select c.relname,x.indisunique,x.indpred is not null,t.relname,"
            "(select string_agg(coalesce(a.attname,''),',' order by k.n) "
            "from unnest(x.indkey::int2[]) with ordinality k(attnum,n) "
            "left join pg_attribute a on a.attrelid=x.indrelid and a.attnum=k.attnum) "
            "from pg_index x join pg_class c on c.oid=x.indexrelid "
            "join pg_class t on t.oid=x.indrelid "
            "where c.relnamespace=(select oid from pg_namespace where nspname=current_schema())")))
        throw SqlError(q.lastError());
    while (q.next()) {
        IndexShape s;
        s.unique = q.value(1).toBool();
        s.partial = q.value(2).toBool();
        s.table = q.value(3).toString();
        s.columns = q.value(4).toString().split(QLatin1Char(','));
        present.insert(q.value(0).toString().toLower(), shapeText(s));
    }
    return present;
}

QString expectedIndex(const IndexDefinition& index, const SqlDialect& d) {
    return d.engine() == SqlDialect::Engine::SQLite ? normalisedIndexDefinition(index.statement)
                                                    : shapeText(shapeOf(index.statement));
}

// A unique index that cannot be made: the data holds the same value twice.
[[noreturn]] void refuseDuplicates(const IndexDefinition& index, const QSqlError& error) {
    const IndexShape shape = shapeOf(index.statement);
    throw SqlError(
        QStringLiteral("数据表 %1 的 %2 有重复的值，不能建立唯一索引 %3，"
                       "请先修改或删除重复的记录。（%4）")
            .arg(shape.table, shape.columns.join(QLatin1Char(',')), index.name, error.text()),
        index.statement, error.nativeErrorCode());
}

void ensureOwnIndexes(QSqlDatabase& db, const SqlDialect& d) {
    const QHash<QString, QString> present = presentIndexes(db, d);
    for (const IndexDefinition& index : systemIndexes(d)) {
        const auto found = present.constFind(index.name);
        if (found != present.constEnd() && *found == expectedIndex(index, d))
            continue;
        if (found == present.constEnd()) {
            // As the indexes added to older databases: a failure (another computer adding it at
            // this moment, or an older database whose lines share a number, which the screens
            // cope with) leaves the database as it was.
            QSqlQuery q(db);
            q.exec(index.statement);
            continue;
        }
        // Made again in one transaction: a failure leaves the one there was.
        const bool inTransaction = db.transaction();
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("drop index if exists ") + index.name) &&
            q.exec(index.statement)) {
            if (inTransaction && !db.commit())
                throw SqlError(db.lastError());
            continue;
        }
        const QSqlError error = q.lastError();
        q.finish();
        if (inTransaction)
            db.rollback();
        // A plain index left as it was only makes some queries slower; a unique one must not
        // stay plain under its name.
        if (!shapeOf(index.statement).unique)
            continue;
        if (d.isUniqueViolation(SqlError(error)))
            refuseDuplicates(index, error);
        throw SqlError(error, index.statement);
    }
}

} // namespace

QList<SqlToken> sqlTokens(const QString& sql) {
    QList<SqlToken> tokens;
    const qsizetype n = sql.size();
    auto isNameChar = [](QChar c) {
        return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') ||
               c.unicode() >= 0x80;
    };
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') ||
                   c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            QString text;
            qsizetype j = i + 1;
            for (; j < n; ++j) {
                if (sql[j] == close) {
                    // A doubled quote stands for itself (not inside brackets).
                    if (close != QLatin1Char(']') && j + 1 < n && sql[j + 1] == close) {
                        text += close;
                        ++j;
                        continue;
                    }
                    break;
                }
                text += sql[j];
            }
            if (c == QLatin1Char('\''))
                tokens.append(
                    {SqlToken::Literal, QLatin1Char('\'') +
                                            text.replace(QLatin1String("'"), QLatin1String("''")) +
                                            QLatin1Char('\'')});
            else
                tokens.append({SqlToken::QuotedName, text.toLower()});
            i = j + 1;
        } else if (isNameChar(c)) {
            qsizetype j = i;
            while (j < n && isNameChar(sql[j]))
                ++j;
            tokens.append({SqlToken::Word, sql.mid(i, j - i).toLower()});
            i = j;
        } else {
            tokens.append({SqlToken::Symbol, QString(c)});
            ++i;
        }
    }
    return tokens;
}

QString normalisedIndexDefinition(const QString& createIndex) {
    QStringList words;
    const QList<SqlToken> tokens = sqlTokens(createIndex);
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind == SqlToken::Word && tokens[i].text == QLatin1String("if") &&
            i + 2 < tokens.size() && tokens[i + 1].text == QLatin1String("not") &&
            tokens[i + 2].text == QLatin1String("exists") && words.size() <= 3) {
            i += 2;
            continue;
        }
        words << tokens[i].text;
    }
    return words.join(QLatin1Char(' '));
}

QList<IndexDefinition> systemIndexes(const SqlDialect& dialect) {
    QList<IndexDefinition> indexes;
    for (const QString& statement : schemaObjectStatements(dialect)) {
        const QList<SqlToken> tokens = sqlTokens(statement);
        if (tokens.size() < 4 || tokens[0].text != QLatin1String("create"))
            continue;
        qsizetype i = 1;
        if (tokens[i].text == QLatin1String("unique"))
            ++i;
        if (tokens[i].text != QLatin1String("index"))
            continue;
        ++i;
        if (tokens[i].text == QLatin1String("if"))
            i += 3;
        if (i < tokens.size())
            indexes.append({tokens[i].text, statement});
    }
    return indexes;
}

QStringList olderIndexDefinitions() {
    return {
        // Replaced by ix_xsch_stock_value, dropped at start-up.
        QStringLiteral(
            "create index ix_xsch_stock on Tab_xsch(商品大类,商品名称,规格,商品编码,类型,"
            "出货日期,出货数量,合计,客户,出货人)"),
        // Short names were not unique in the first databases.
        QStringLiteral("create index ix_khgl_name on Tab_khgl(客户简称)"),
        // Earlier column lists of system indexes, made again at start-up.
        QStringLiteral("create index ix_xsch_owed on Tab_xsch(客户,出货日期,欠款金额) "
                       "where 类型='销售出库' and 欠款金额<>0"),
        QStringLiteral("create index ix_xshkmx_receipt on Tab_xshkmx(收款编号)"),
        // The owed lines before opening balances, replaced by ix_xsch_owed_kinds and
        // ix_cgjh_owed_kinds and dropped at start-up.
        QStringLiteral("create index ix_xsch_owed on Tab_xsch(客户,出货日期,欠款金额,出货人) "
                       "where 类型='销售出库' and 欠款金额<>0"),
        QStringLiteral("create index ix_cgjh_owed on Tab_Cgjh(供货商,进货日期,欠款金额,进货人) "
                       "where 类型='采购入库' and 欠款金额<>0"),
        QStringLiteral("create index ix_xshkmx_line on Tab_xshkmx(出货编号,金额)"),
        // The purchase lines' stock index before purchases carried their debt.
        QStringLiteral(
            "create index ix_cgjh_stock on Tab_Cgjh(商品大类,商品名称,规格,商品编码,类型,"
            "进货日期,进货数量,合计,供货商,进货人)"),
    };
}

QStringList tablesAddedToOlderDatabases() {
    return {QStringLiteral("Tab_kcyj"), QStringLiteral("Tab_xshk"), QStringLiteral("Tab_xshkmx"),
            QStringLiteral("Tab_pd"),   QStringLiteral("Tab_pdmx"), QStringLiteral("Tab_pdwm"),
            QStringLiteral("Tab_kctz"), QStringLiteral("Tab_cgfk"), QStringLiteral("Tab_cgfkmx"),
            QStringLiteral("Tab_drpc"), QStringLiteral("Tab_drmx")};
}

QStringList columnsAddedToOlderDatabases() {
    return {QStringLiteral("tab_cgjh.欠款金额"), QStringLiteral("tab_user.数据导入")};
}

bool ensureSchema(QSqlDatabase& db, const SqlDialect& dialect) {
    {
        QSqlQuery q(db);
        if (!q.exec(dialect.tableExistsQuery(quoted(QStringLiteral("tab_user")))))
            throw SqlError(q.lastError());
        if (q.next()) {
            q.finish();
            addPurchaseDebt(db, dialect);
            addMissing(db, stockIndexStatements());
            addMissing(db, replacedIndexStatements());
            addMissingStockStatistics(db, dialect);
            addMissing(db, receivablesAndWarningStatements(dialect));
            addMissing(db, receiptStatements(dialect));
            addMissing(db, stockCountStatements(dialect));
            addMissing(db, paymentStatements(dialect));
            addImportRight(db, dialect);
            addMissing(db, importStatements(dialect));
            addMissing(db, owedLineStatements());
            addMissing(db, replacedOwedIndexStatements());
            ensureOwnIndexes(db, dialect);
            addContainsIndexes(db, dialect);
            // Passwords written as typed (an older version, a row written by hand) are stored
            // as hashes from now on.
            hashPlainPasswords(db);
            return false;
        }
    }
    const bool inTransaction = db.transaction();
    try {
        for (const QString& statement : schemaStatements(dialect))
            run(db, statement);
    } catch (...) {
        if (inTransaction)
            db.rollback();
        throw;
    }
    if (inTransaction && !db.commit())
        throw SqlError(db.lastError());
    addContainsIndexes(db, dialect);
    return true;
}

} // namespace db
