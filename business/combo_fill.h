#pragma once

#include <QStringList>

class QComboBox;
class QWidget;

// An editable box of this objectName that adds nothing typed to its items.
QComboBox* NewTypingBox(QWidget* parent, const QString& name, int minimumWidth = 0);

// Replaces the items of a box without raising its change handler; the text is left empty.
void SetItemsQuietly(QComboBox* box, const QStringList& items);
// The same, keeping the text the box shows (a partner list refreshed under the user's entry).
void RefillKeepingText(QComboBox* box, const QStringList& items);
