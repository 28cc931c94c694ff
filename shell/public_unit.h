#pragma once

// OwnerText, AddOperationLog, NewDocumentNo and IncrementDocumentNo live with the statements
// (store/), which use them too.
#include "store/document_numbers.h"
#include "store/operation_log.h"

#include <QString>

#include <functional>

class QComboBox;
class QWidget;

namespace db {
class Query;
struct Statement;
} // namespace db

// True when the user with this work number holds the right (a tab_user rights column): asked
// on the query lent.
bool HasRight(const QString& workNo, const QString& rightName, db::Query& query);

// Fills a combo box with an empty item and one "<工号>(<用户名称>)" item per user, highest
// work number first.
void FillUserCombo(QComboBox* comboBox, db::Query& query);

// Inserts a new line of a business table under the number drawn for it. Numbers are not
// reserved, so another computer may have written a line under the same number meanwhile; the
// table's unique key refuses the second line, and the next number is drawn and tried again, a
// bounded number of times. insertStatement builds the insert for a given number (its values
// bound); prefix is that of the table's numbers. Returns the number the line was written
// under; other statement errors throw db::SqlError.
QString InsertWithDocumentNo(const QString& tableName, const QString& number,
                             const std::function<db::Statement(const QString&)>& insertStatement,
                             db::Query& query, const QString& prefix = {});

// As InsertWithDocumentNo, with the number drawn here, inside an open transaction: each try
// runs under a savepoint, so that a refused number leaves the transaction usable.
QString
InsertUnderNewDocumentNo(const QString& tableName,
                         const std::function<db::Statement(const QString&)>& insertStatement,
                         db::Query& query, const QString& prefix = {});

QString IfElseStr(bool flag, const QString& a, const QString& b);

// The refusal of a command: a warning box over the main window.
void NoRightMessage();

// An amount of money in Chinese financial capitals (大写): 1005 gives 壹仟零伍圆整.
QString MoneyToChinese(double amount);

// The window that owns the program's message boxes (the main window once it exists).
void SetMessageOwner(QWidget* owner);
QWidget* MessageOwner();
