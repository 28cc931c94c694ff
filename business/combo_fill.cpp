/*
 * Makes typing boxes and replaces their items with signals blocked, so only SetItemsSelectFirst's
 * final selection reaches a box's change handler.
 */
#include "business/combo_fill.h"

#include "db/query.h"

#include <QComboBox>
#include <QSignalBlocker>

QComboBox* NewTypingBox(QWidget* parent, const QString& name, int minimumWidth) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    if (minimumWidth > 0)
        box->setMinimumWidth(minimumWidth);
    return box;
}

void SetItemsQuietly(QComboBox* box, const QStringList& items) {
    const QSignalBlocker blocker(box);
    box->clear();
    box->addItems(items);
    // Adding items to an empty box selects the first, so the index and text are cleared to leave
    // the box empty.
    box->setCurrentIndex(-1);
    box->setEditText(QString());
}

void SetItemsSelectFirst(QComboBox* box, const QStringList& items) {
    SetItemsQuietly(box, items);
    if (!items.isEmpty())
        box->setCurrentIndex(0);
}

void FillNextBox(const QComboBox* box, QComboBox* next, db::Query& query,
                 db::Statement (*statementOf)(const QString& text)) {
    const QString text = box->currentText().trimmed();
    // An empty box leaves the next box's items untouched.
    if (!text.isEmpty())
        SetItemsSelectFirst(next, query.column(statementOf(text)));
}

void RefillKeepingText(QComboBox* box, const QStringList& items) {
    const QString shown = box->currentText();
    const QSignalBlocker blocker(box);
    box->clear();
    box->addItems(items);
    // indexOf gives -1 when the shown text is not a new item, leaving nothing selected while an
    // editable box keeps showing the typed text.
    box->setCurrentIndex(int(items.indexOf(shown)));
    if (box->isEditable())
        box->setEditText(shown);
}
