#pragma once

#include <QStringList>

class QComboBox;

// Replaces the items of a box without raising its change handler; the text is left empty.
void SetItemsQuietly(QComboBox* box, const QStringList& items);
// The same, keeping the text the box shows (a partner list refreshed under the user's entry).
void RefillKeepingText(QComboBox* box, const QStringList& items);
