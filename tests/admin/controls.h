#pragma once

#include "platform/grid/data_grid.h"

#include <QString>
#include <QStringList>
#include <QWidget>

namespace testing {

// A control of a screen by its name; a missing one stops the test run at once.
template <typename T> T* child(QWidget* parent, const QString& name) {
    T* found = parent->findChild<T*>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

// One field of every row of a grid, top to bottom, as text.
inline QStringList gridColumn(DataGrid* grid, const QString& field) {
    QStringList values;
    for (int row = 0; row < grid->rowCount(); ++row)
        values << grid->value(row, field).toString();
    return values;
}

} // namespace testing
