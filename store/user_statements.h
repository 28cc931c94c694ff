#pragma once

#include <QList>
#include <QString>

namespace db {
class Query;
}

// The statements of the users dialog, as small pure functions, and the runs of those whose
// outcomes the dialog tells apart. The runs throw db::SqlError for any other failure.

// One right check box: its caption is the tab_user column it stands for.
struct RightBox {
    QString caption;
    QString hint;
};
// The 22 right check boxes in the dialog's order, which is also the order of the assignments
// in the save statement.
const QList<RightBox>& RightBoxes();

// The work number and level of a new user's placeholder row, which must be changed before
// the row can be saved.
extern const QString kPlaceholderWorkNo;
extern const QString kPlaceholderLevel;

// Every user except "888" and the logged-in one.
QString UserListSql(const QString& curUserNo);
// The placeholder rows (level still "级别").
QString PlaceholderListSql();
// Inserts a placeholder row: work number 0000, every right granted, and the stored value of an
// empty password (its hash).
QString PlaceholderInsertSql(const QString& storedPassword);
// Finds a user with this work number.
QString WorkNoTestSql(const QString& workNo);

// Inserts a placeholder row; false, inserting nothing, when work numbers are unique and one
// is there already (a new user never saved nor discarded, here or on another computer).
bool AddPlaceholder(db::Query& query);
// Whether a user has this work number.
bool WorkNoTaken(db::Query& query, const QString& workNo);

struct UserEdit {
    QList<QPair<QString, bool>> rights; // caption, ticked; in the dialog's order
    QString name;
    QString workNo;
    QString level;
};
// Writes the rights, name, work number and level of the user whose work number was oldWorkNo.
QString UserSaveSql(const UserEdit& edit, const QString& oldWorkNo);
// Runs UserSaveSql: saved; refused because another user took the work number meanwhile; or
// nothing written because no user has oldWorkNo any more (saved or discarded elsewhere).
enum class UserSave { Saved, WorkNoTaken, Gone };
UserSave SaveUser(db::Query& query, const UserEdit& edit, const QString& oldWorkNo);
// Removes every placeholder row.
QString DiscardPlaceholdersSql();
QString UserDeleteSql(const QString& workNo, const QString& name);
