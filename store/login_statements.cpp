#include "store/login_statements.h"

db::Statement UserOfWorkNoSql(const QString& workNo) {
    return {QStringLiteral("Select 工号,用户名称,用户密码 From tab_user Where 工号=?"),
            {db::exactText(workNo)}};
}

db::Statement SetPasswordSql(const QString& workNo, const QString& hash) {
    return {QStringLiteral("update tab_user set 用户密码=? where 工号=?"),
            {hash, db::exactText(workNo)}};
}
