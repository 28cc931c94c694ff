#include "db/transaction.h"

#include "db/Public_DM.h"
#include "db/dialect.h"
#include "db/sql_error.h"

#include <QLoggingCategory>
#include <QSqlError>
#include <QSqlQuery>

namespace db {

namespace {
Q_LOGGING_CATEGORY(lcTransaction, "vantrel.db.transaction", QtWarningMsg)
}

Transaction::Transaction()
    : Transaction(TDM_Public::database()) {}

Transaction::Transaction(Kind kind)
    : Transaction(TDM_Public::database(), kind) {}

Transaction::Transaction(QSqlDatabase db, Kind kind)
    : m_db(std::move(db)) {
    if (!m_db.isValid() || !m_db.isOpen())
        throw SqlError(QStringLiteral("数据库连接已关闭，请在数据备份或还原结束后再操作。"));
    if (kind == Kind::WriteUpFront) {
        // The drivers commit and roll back by statement, so a transaction begun by one is
        // ended by them as any other.
        QSqlQuery begin(m_db);
        const QString sql = dialect().beginWriteTransaction();
        if (!begin.exec(sql))
            throw SqlError(begin.lastError(), sql);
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
