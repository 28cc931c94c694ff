/*
 * Builds the tab_user statements and runs the login's read and password check on a query the
 * caller lends. A password stored as plain text is replaced by its hash after the first successful
 * check.
 */
#include "store/login_statements.h"

#include "db/passwords.h"

db::Statement UserOfWorkNoSql(const QString& workNo) {
    return {QStringLiteral("Select 工号,用户名称,用户密码 From tab_user Where 工号=?"),
            {db::exactText(workNo)}};
}

db::Statement SetPasswordSql(const QString& workNo, const QString& hash) {
    return {QStringLiteral("update tab_user set 用户密码=? where 工号=?"),
            {hash, db::exactText(workNo)}};
}

// Only the first row is read, and the query is closed whether a user was found or not.
std::optional<LoginUser> FindLoginUser(db::Query& query, const QString& workNo) {
    query.open(UserOfWorkNoSql(workNo));
    std::optional<LoginUser> user;
    if (!query.eof())
        user = LoginUser{query.text(QStringLiteral("工号")), query.text(QStringLiteral("用户名称")),
                         query.text(QStringLiteral("用户密码"))};
    query.close();
    return user;
}

// The match is tested first. An upgrade happens only for a stored value that is not a hash. The
// update runs before the row in memory changes, so if exec throws, user.password keeps its old
// value.
bool CheckLoginPassword(db::Query& query, LoginUser& user, const QString& typed) {
    if (!db::passwordMatches(user.password, typed))
        return false;
    if (!db::isPasswordHash(user.password)) {
        const QString hash = db::hashPassword(typed);
        query.exec(SetPasswordSql(user.workNo, hash));
        user.password = hash;
    }
    return true;
}
