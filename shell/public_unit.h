#pragma once

// OwnerText, AddOperationLog, NewDocumentNo, IncrementDocumentNo and the inserts under a new
// number live with the statements (store/), which use them too; MoneyToChinese with them.
#include "store/document_numbers.h"
#include "store/money_words.h"
#include "store/operation_log.h"

#include <QString>

class QComboBox;
class QWidget;

namespace db {
class Query;
} // namespace db

// Fills a combo box with an empty item and one "<工号>(<用户名称>)" item per user, highest
// work number first.
void FillUserCombo(QComboBox* comboBox, db::Query& query);

QString IfElseStr(bool flag, const QString& a, const QString& b);

// The refusal of a command: a warning box over the main window.
void NoRightMessage();

// The window that owns the program's message boxes (the main window once it exists).
void SetMessageOwner(QWidget* owner);
QWidget* MessageOwner();
