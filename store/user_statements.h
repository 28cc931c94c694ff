#pragma once

#include <QList>
#include <QString>

// The statements of the users dialog, as small pure functions.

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

struct UserEdit {
    QList<QPair<QString, bool>> rights; // caption, ticked; in the dialog's order
    QString name;
    QString workNo;
    QString level;
};
// Writes the rights, name, work number and level of the user whose work number was oldWorkNo.
QString UserSaveSql(const UserEdit& edit, const QString& oldWorkNo);
// Removes every placeholder row.
QString DiscardPlaceholdersSql();
QString UserDeleteSql(const QString& workNo, const QString& name);
