#include "business/combo_fill.h"

#include <QComboBox>
#include <QSignalBlocker>

void SetItemsQuietly(QComboBox* box, const QStringList& items) {
    const QSignalBlocker blocker(box);
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(-1);
    box->setEditText(QString());
}

void RefillKeepingText(QComboBox* box, const QStringList& items) {
    const QString shown = box->currentText();
    const QSignalBlocker blocker(box);
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(int(items.indexOf(shown)));
    if (box->isEditable())
        box->setEditText(shown);
}
