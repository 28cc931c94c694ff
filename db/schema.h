#pragma once

#include <QList>
#include <QStringList>

class QSqlDatabase;

namespace db {

class SqlDialect;

// The 22 rights columns of tab_user, in the order of the new-user statement.
const QStringList& rightsColumns();

// Creates the tables, indexes and the 权限密码 view with the first administrator when the
// database has no tab_user table yet; an existing database keeps its data and only gets the
// indexes of the stock and profit queries, the indexes of the customer statements and the
// minimum stock table that it lacks; then every index of the system that it lacks is made, and
// one whose definition differs from the system's is made again (a unique one that the lines no
// longer allow throws SqlError, the database keeping what it had).
// Returns true when it created the schema.
// It also stores every password of tab_user that is not yet a hash as its hash.
bool ensureSchema(QSqlDatabase& db, const SqlDialect& dialect);

// A word of a statement as the engine reads it: names (quoted or not) lower-cased and unquoted,
// string literals as written, every other sign on its own; comments and spacing are dropped.
struct SqlToken {
    enum Kind { Word, QuotedName, Literal, Symbol };
    Kind kind;
    QString text;
};
QList<SqlToken> sqlTokens(const QString& sql);

// A CREATE INDEX statement in a form that compares equal for the same index whatever its
// spacing, letter case, quoting and "if not exists".
QString normalisedIndexDefinition(const QString& createIndex);

// The indexes of the system, by name, with the statement that makes each.
struct IndexDefinition {
    QString name; // lower-case
    QString statement;
};
QList<IndexDefinition> systemIndexes(const SqlDialect& dialect);

// Definitions that older versions made under a name, which a database of theirs may still hold:
// replaced at start-up (by the current definition, or dropped).
QStringList olderIndexDefinitions();

// The tables that start-up adds to a database made before they existed: a database without
// them is an older one of this system.
QStringList tablesAddedToOlderDatabases();

// The columns that start-up adds to a table of a database made before them, as
// "<table>.<column>" with the table's name in lower case.
QStringList columnsAddedToOlderDatabases();

} // namespace db
