#pragma once

#include <QStringList>

class QComboBox;
class QWidget;

namespace db {
class Query;
struct Statement;
} // namespace db

// An editable box of this objectName that adds nothing typed to its items.
QComboBox* NewTypingBox(QWidget* parent, const QString& name, int minimumWidth = 0);

// Replaces the items of a box without raising its change handler; the text is left empty.
void SetItemsQuietly(QComboBox* box, const QStringList& items);
// The same, keeping the text the box shows (a partner list refreshed under the user's entry).
void RefillKeepingText(QComboBox* box, const QStringList& items);
// The same, then the first item selected, which raises the box's change handler.
void SetItemsSelectFirst(QComboBox* box, const QStringList& items);

// A step of a product cascade (category, name, 规格, code): the next box gets the items that
// the statement made of this box's trimmed text reads, the first selected; nothing for an
// empty box.
void FillNextBox(const QComboBox* box, QComboBox* next, db::Query& query,
                 db::Statement (*statementOf)(const QString& text));
