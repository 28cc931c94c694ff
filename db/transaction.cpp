#include "db/transaction.h"

#include "db/dialect.h"
#include "db/sql_error.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

namespace db {

namespace {
Q_LOGGING_CATEGORY(lcTransaction, "vantrel.db.transaction", QtWarningMsg)
// How long a write transaction waits for another connection's write lock.
constexpr qint64 kWriteLockWaitMs = 10000;
} // namespace

Transaction::Transaction(const Connection& connection, Kind kind)
    : Transaction(QSqlDatabase::database(connection.name(), false), kind) {}

Transaction::Transaction(const QString& connection, Kind kind)
    : Transaction(QSqlDatabase::database(connection, false), kind) {}

Transaction::Transaction(QSqlDatabase db, Kind kind)
    : m_db(std::move(db)) {
    if (!m_db.isValid() || !m_db.isOpen())
        throw SqlError(QStringLiteral("数据库连接已关闭，请在数据备份或还原结束后再操作。"));
    if (kind == Kind::WriteUpFront) {
        // The drivers commit and roll back by statement, so a transaction begun by one is
        // ended by them as any other. A refusal while another connection holds the write lock
        // is tried again after a short pause of random length (two computers retrying in step
        // would keep meeting), for as long as the engine's own busy wait.
        const SqlDialect& dialect = SqlDialect::of(m_db);
        const QString sql = dialect.beginWriteTransaction();
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            QSqlQuery begin(m_db);
            if (begin.exec(sql))
                break;
            const SqlError error(begin.lastError(), sql);
            if (!dialect.isWriteLockBusy(error) || waited.elapsed() > kWriteLockWaitMs)
                throw error;
            QThread::msleep(QRandomGenerator::global()->bounded(1, 20));
        }
    } else if (!m_db.transaction()) {
        throw SqlError(m_db.lastError());
    }
    m_open = true;
}

Transaction::~Transaction() {
    if (m_open && !m_db.rollback())
        qCWarning(lcTransaction) << "rollback failed:" << m_db.lastError().text();
}

void Transaction::commit() {
    if (!m_open)
        return;
    if (!m_db.commit()) {
        const SqlError error(m_db.lastError());
        m_db.rollback();
        m_open = false;
        throw error;
    }
    m_open = false;
}

} // namespace db
