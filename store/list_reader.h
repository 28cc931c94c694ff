#pragma once

#include "db/query.h"
#include "platform/grid/row_store.h"

#include <QList>

// Reads a list in parts into one store: the first statement on the connection and, at the same
// time, each other one on a connection of its own; the store holds their rows in that order.
// Every part gives the same columns. Each part is read straight from the connection's handle
// (readIntoStore), or through a QSqlQuery where that reader leaves it. Statement errors throw
// db::SqlError; on an error, leaving this waits for the other parts.
RowStore ReadList(const db::Connection& connection, const QList<db::Statement>& parts);
