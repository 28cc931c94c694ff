#pragma once

#include "db/query.h"

#include <QList>
#include <QString>
#include <QStringList>

class DataGrid;

// The list query of a screen: runs a select and loads its rows into the grid, and remembers
// the last statement that ran so the list can be reopened. Statement errors throw db::SqlError;
// the grid is then left closed (no rows), and the refused statement is not remembered.
// Statements run on the connection given at construction; the values of a statement's ?
// placeholders are bound, never written into its text.
class GridQuery {
public:
    explicit GridQuery(const db::Connection& connection, DataGrid* grid = nullptr)
        : m_connection(connection)
        , m_grid(grid) {}

    void setGrid(DataGrid* grid) { m_grid = grid; }
    // The connection the statements run on.
    const db::Connection& connection() const { return m_connection; }

    // Closes the list, then opens the statement. Returns the number of rows.
    int open(const db::Statement& statement) { return open(QList<db::Statement>{statement}); }
    int open(const QString& sql) { return open(db::Statement{sql}); }
    // Closes the list, then opens a list read in parts: the first statement on the query's
    // connection and, at the same time, each other one on a connection of its own; the list
    // holds their rows in that order. Every part gives the same columns.
    int open(const QList<db::Statement>& parts);
    int open(const QStringList& parts);
    // What a reopen that fails leaves in the grid: no rows (the list closed), or the rows it
    // showed before (they are replaced only once the new rows have been read).
    enum class OnError { Close, KeepRows };
    // Opens the remembered statement (or parts) again.
    int reopen(OnError onError = OnError::Close);
    void close();

    bool isOpen() const;
    // The statement's text, or the first part's.
    const QString& sql() const { return statement().sql; }
    // The statement, or the first of the parts.
    const db::Statement& statement() const { return m_parts.first(); }
    void setSql(const QString& sql) { setStatement({sql}); }
    void setStatement(const db::Statement& statement) { m_parts = {statement}; }
    int rowCount() const;

private:
    db::Connection m_connection;
    DataGrid* m_grid;
    // The statement, or the parts, last opened; never empty.
    QList<db::Statement> m_parts{db::Statement()};
};
