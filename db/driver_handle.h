#pragma once

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <initializer_list>

struct sqlite3;
struct pg_conn;

namespace db {

namespace detail {

// The driver's own connection handle, when its type is one of the names given.
template <class Handle>
Handle* driverHandle(const QSqlDatabase& db, std::initializer_list<const char*> typeNames) {
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid())
        return nullptr;
    for (const char* name : typeNames)
        if (qstrcmp(handle.typeName(), name) == 0)
            return *static_cast<Handle* const*>(handle.constData());
    return nullptr;
}

} // namespace detail

// The embedded engine's connection behind a Qt connection, or null for another driver.
inline sqlite3* sqliteHandle(const QSqlDatabase& db) {
    return detail::driverHandle<sqlite3>(db, {"sqlite3*"});
}

// libpq's connection behind a Qt connection, or null for another driver. Qt's driver names it
// by its struct ("pg_conn*"; PGconn is its typedef).
inline pg_conn* postgresHandle(const QSqlDatabase& db) {
    return detail::driverHandle<pg_conn>(db, {"PGconn*", "pg_conn*"});
}

} // namespace db
