/*
 * Builds and runs the user-table statements behind user management. The statements quote their
 * values with db::quoted. The save and insert helpers turn a unique-key violation into a return
 * value and rethrow any other SQL error. A placeholder user with work number 0000 and level 级别 is
 * inserted with every right column set to 1, listed by level and deleted by work number.
 */
#include "store/user_statements.h"

#include "db/dialect.h"
#include "db/passwords.h"
#include "db/query.h"
#include "db/sql_error.h"
#include "db/sql_text.h"

using db::quoted;

// These must match the literals written in PlaceholderInsertSql.
const QString kPlaceholderWorkNo = QStringLiteral("0000");
const QString kPlaceholderLevel = QStringLiteral("级别");

const QList<RightBox>& RightBoxes() {
    // The captions double as tab_user column names, and UserSaveSql writes them unquoted as
    // columns. The second member is an extra text for the 删除修改 and 经营利润 boxes.
    static const QList<RightBox> boxes = {
        {QStringLiteral("采购进货"), {}},
        {QStringLiteral("采购退货"), {}},
        {QStringLiteral("销售出货"), {}},
        {QStringLiteral("销售退货"), {}},
        {QStringLiteral("库存查看"), {}},
        {QStringLiteral("商品利润"), {}},
        {QStringLiteral("操作日志"), {}},
        {QStringLiteral("删除修改"), QStringLiteral("如不打勾只允许增加不允许删除修改单据")},
        {QStringLiteral("导出数据"), {}},
        {QStringLiteral("打印报表"), {}},
        {QStringLiteral("新增单据"), {}},
        {QStringLiteral("数据备份"), {}},
        {QStringLiteral("经营利润"), QStringLiteral("销售出库权限")},
        {QStringLiteral("用户管理"), {}},
        {QStringLiteral("客户资料"), {}},
        {QStringLiteral("供商资料"), {}},
        {QStringLiteral("销售统计"), {}},
        {QStringLiteral("数据还原"), {}},
        {QStringLiteral("在线升级"), {}},
        {QStringLiteral("可以查看所有业务单据"), {}},
        {QStringLiteral("设计报表"), {}},
        {QStringLiteral("数据导入"), {}},
    };
    return boxes;
}

QString UserListSql(const QString& curUserNo) {
    // Leaves out work number 888 and the current user's own trimmed work number.
    return QStringLiteral("select * from tab_user where 工号<>") + quoted(QStringLiteral("888")) +
           QStringLiteral(" and 工号<>") + quoted(curUserNo.trimmed());
}

QString PlaceholderListSql() {
    return QStringLiteral("select * from tab_user where 级别=") + quoted(kPlaceholderLevel);
}

QString PlaceholderInsertSql(const QString& storedPassword) {
    return QStringLiteral(
               "insert into tab_user(工号,用户名称,用户密码,级别,可以查看所有业务单据,设计报表,"
               "采购进货,采购退货,销售出货,销售退货,库存查看,商品利润,经营利润, 用户管理,"
               "客户资料,供商资料,销售统计,数据备份,数据还原,在线升级,操作日志,删除修改,导出数据,"
               "打印报表,新增单据,数据导入)values('0000','系统操作员',") +
           quoted(storedPassword) +
           QStringLiteral(",'级别',1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1)");
}

QString WorkNoTestSql(const QString& workNo) {
    return QStringLiteral("select 工号 from tab_user where 工号=") + quoted(workNo.trimmed());
}

// False when the insert hits a unique key, so the placeholder's row is already there.
bool AddPlaceholder(db::Query& query) {
    try {
        query.exec(PlaceholderInsertSql(db::hashPassword(QString())));
    } catch (const db::SqlError& e) {
        if (!query.dialect().isUniqueViolation(e.message()))
            throw;
        return false;
    }
    return true;
}

bool WorkNoTaken(db::Query& query, const QString& workNo) {
    // Closing after the check leaves the query free for the caller's next statement.
    query.open(WorkNoTestSql(workNo));
    const bool taken = !query.eof();
    query.close();
    return taken;
}

UserSave SaveUser(db::Query& query, const UserEdit& edit, const QString& oldWorkNo) {
    try {
        // Zero affected rows means no user still has oldWorkNo. A unique violation means the new
        // work number belongs to another user.
        return query.exec(UserSaveSql(edit, oldWorkNo)) == 0 ? UserSave::Gone : UserSave::Saved;
    } catch (const db::SqlError& e) {
        if (!query.dialect().isUniqueViolation(e.message()))
            throw;
        return UserSave::WorkNoTaken;
    }
}

QString UserSaveSql(const UserEdit& edit, const QString& oldWorkNo) {
    QString sql = QStringLiteral("Update tab_user ") + QStringLiteral(" set ");
    // Each right is written as '1' or '0' in the order edit.rights holds them. Name, work number
    // and level are trimmed, but the old work number in the where clause is used as given.
    for (const auto& [caption, ticked] : edit.rights)
        sql += caption + QLatin1Char('=') +
               quoted(ticked ? QStringLiteral("1") : QStringLiteral("0")) + QLatin1Char(',');
    sql += QStringLiteral("用户名称=") + quoted(edit.name.trimmed()) + QLatin1Char(',') +
           QStringLiteral("工号=") + quoted(edit.workNo.trimmed()) + QLatin1Char(',') +
           QStringLiteral("级别=") + quoted(edit.level.trimmed()) + QStringLiteral(" where 工号=") +
           quoted(oldWorkNo);
    return sql;
}

QString DiscardPlaceholdersSql() {
    return QStringLiteral("delete from tab_user where 工号=") + quoted(kPlaceholderWorkNo);
}

QString UserDeleteSql(const QString& workNo, const QString& name) {
    // Both work number and name must match, so a row whose name has since changed is not deleted.
    return QStringLiteral("delete from tab_user where 工号=") + quoted(workNo) +
           QStringLiteral(" and 用户名称=") + quoted(name);
}
