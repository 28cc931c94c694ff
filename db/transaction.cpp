#include "db/transaction.h"

#include "db/sql_error.h"

#include <QLoggingCategory>
#include <QSqlError>

namespace db {

namespace {
Q_LOGGING_CATEGORY(lcTransaction, "vantrel.db.transaction", QtWarningMsg)
}

Transaction::Transaction(const QString& connection)
    : Transaction(QSqlDatabase::database(connection, false)) {}

Transaction::Transaction(QSqlDatabase db)
    : m_db(std::move(db)) {
    if (!m_db.isValid() || !m_db.isOpen())
        throw SqlError(QStringLiteral("数据库连接已关闭，请在数据备份或还原结束后再操作。"));
    if (!m_db.transaction())
        throw SqlError(m_db.lastError());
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
