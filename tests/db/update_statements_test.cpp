#include "db/Public_DM.h"
#include "db/query.h"
#include "db/update_statements.h"
#include "tests/support/app_fixture.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

#include <future>
#include <memory>
#include <thread>

using testing::AppFixture;
using Outcome = db::UpdateStatements::Outcome;
Q_DECLARE_METATYPE(db::UpdateStatements::Outcome)

namespace {

bool embedded() {
    return !testing::usingSharedServer();
}

void execOrFail(const QString& sql) {
    QSqlQuery query(TDM_Public::database());
    QVERIFY2(query.exec(sql), qPrintable(sql + QStringLiteral(": ") + query.lastError().text()));
}

// Another program holding the write lock of the embedded database, or an exclusive lock of
// the table on the server, from when it is ready until `holdMs` have passed.
class LockHolder {
public:
    explicit LockHolder(int holdMs) {
        std::promise<bool> ready;
        std::future<bool> isReady = ready.get_future();
        m_thread = std::thread([holdMs, ready = std::move(ready)]() mutable {
            const QString name = QStringLiteral("lock_holder");
            {
                QSqlDatabase db = QSqlDatabase::cloneDatabase(db::sharedConnection(), name);
                QSqlQuery query(db);
                const bool locked =
                    db.open() &&
                    (embedded() ? query.exec(QStringLiteral("begin immediate"))
                                : query.exec(QStringLiteral("begin")) &&
                                      query.exec(QStringLiteral(
                                          "lock table upd_t in access exclusive mode")));
                ready.set_value(locked);
                if (locked) {
                    QThread::msleep(holdMs);
                    query.exec(QStringLiteral("rollback"));
                }
            }
            QSqlDatabase::removeDatabase(name);
        });
        m_locked = isReady.get();
    }
    ~LockHolder() { m_thread.join(); }
    bool locked() const { return m_locked; }

private:
    std::thread m_thread;
    bool m_locked = false;
};

} // namespace

// What an update's statement did to the database, as the updater must tell it: done, already
// in place, failed, refused by the embedded database's guard, or worth another try.
class UpdateStatementsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void outcomes_data();
    void outcomes();
    void readOnlyDatabaseFails();
    void waitsForAnotherWriter_data();
    void waitsForAnotherWriter();

private:
    std::unique_ptr<AppFixture> m_app;
};

// A table with an index and a view over it, and two rows; a trigger on the embedded database,
// a function on the server.
void UpdateStatementsTest::init() {
    m_app = std::make_unique<AppFixture>();
    execOrFail(QStringLiteral("create table upd_t (a int primary key, b varchar(10))"));
    execOrFail(QStringLiteral("create index upd_i on upd_t (b)"));
    execOrFail(QStringLiteral("create view upd_v as select a from upd_t"));
    execOrFail(QStringLiteral("insert into upd_t values (1, 'x')"));
    execOrFail(QStringLiteral("insert into upd_t values (2, 'y')"));
    if (embedded())
        execOrFail(QStringLiteral("create trigger upd_tr after delete on upd_t "
                                  "begin select 1; end"));
    else
        execOrFail(QStringLiteral("create function upd_f() returns int as 'select 1' "
                                  "language sql"));
}

void UpdateStatementsTest::cleanup() {
    m_app.reset();
}

void UpdateStatementsTest::outcomes_data() {
    QTest::addColumn<QString>("statement");
    QTest::addColumn<Outcome>("expected");
    QTest::addColumn<QString>("engine"); // "sqlite", "pg" or empty for both

    // What it makes is there already.
    QTest::newRow("create a table that exists")
        << "create table upd_t (a int)" << Outcome::AlreadyApplied << "";
    QTest::newRow("create an index that exists")
        << "create index upd_i on upd_t (b)" << Outcome::AlreadyApplied << "";
    QTest::newRow("create a view that exists")
        << "create view upd_v as select b from upd_t" << Outcome::AlreadyApplied << "";
    QTest::newRow("add a column that exists")
        << "alter table upd_t add column b varchar(10)" << Outcome::AlreadyApplied << "";
    QTest::newRow("comments before the statement")
        << "-- 第二次\n/* 再来 */ ALTER TABLE \"upd_t\" ADD b varchar(10)"
        << Outcome::AlreadyApplied << "";
    QTest::newRow("create a trigger that exists")
        << "create trigger upd_tr after delete on upd_t begin select 2; end"
        << Outcome::AlreadyApplied << "sqlite";
    QTest::newRow("create a function that exists")
        << "create function upd_f() returns int as 'select 2' language sql"
        << Outcome::AlreadyApplied << "pg";
    // What it removes is gone.
    QTest::newRow("drop a table that is gone")
        << "drop table gone_t" << Outcome::AlreadyApplied << "";
    QTest::newRow("drop an index that is gone")
        << "drop index gone_i" << Outcome::AlreadyApplied << "";
    QTest::newRow("drop a view that is gone")
        << "drop view gone_v" << Outcome::AlreadyApplied << "";
    QTest::newRow("drop a column that is gone")
        << "alter table upd_t drop column gone_c" << Outcome::AlreadyApplied << "";
    QTest::newRow("drop a trigger that is gone")
        << "drop trigger gone_tr" << Outcome::AlreadyApplied << "sqlite";
    QTest::newRow("drop a trigger that is gone, server")
        << "drop trigger gone_tr on upd_t" << Outcome::AlreadyApplied << "pg";
    // An object missing or existing where the statement's change is not made by that.
    QTest::newRow("insert into a missing table")
        << "insert into gone_t values (1)" << Outcome::Failed << "";
    QTest::newRow("index on a missing table")
        << "create index gone_i on gone_t (a)" << Outcome::Failed << "";
    QTest::newRow("column added to a missing table")
        << "alter table gone_t add column c int" << Outcome::Failed << "";
    QTest::newRow("update of a missing column")
        << "update upd_t set gone_c = 1" << Outcome::Failed << "";
    QTest::newRow("drop a column an index uses")
        << "alter table upd_t drop column b" << Outcome::Failed << "sqlite";
    // Everything else the database rejects.
    QTest::newRow("syntax error") << "creat table x_t (a int)" << Outcome::Failed << "";
    QTest::newRow("duplicate key") << "insert into upd_t values (1, 'z')" << Outcome::Failed << "";
    QTest::newRow("two statements")
        << "insert into upd_t values (3, 'a'); insert into upd_t values (4, 'b')" << Outcome::Failed
        << "";
    // What the embedded database does not allow an update.
    QTest::newRow("drop the operation log")
        << "drop table tab_rz" << Outcome::GuardRefused << "sqlite";
    QTest::newRow("pragma") << "pragma writable_schema=1" << Outcome::GuardRefused << "sqlite";
    QTest::newRow("rename the users")
        << "alter table tab_user rename to old_user" << Outcome::GuardRefused << "sqlite";
    QTest::newRow("new table") << "create table new_t (a int)" << Outcome::Done << "";
}

void UpdateStatementsTest::outcomes() {
    QFETCH(QString, statement);
    QFETCH(Outcome, expected);
    QFETCH(QString, engine);
    if (engine == QStringLiteral("sqlite") && !embedded())
        QSKIP("the embedded database's case");
    if (engine == QStringLiteral("pg") && embedded())
        QSKIP("the server's case");
    QString message;
    Outcome outcome;
    {
        db::UpdateStatements statements(TDM_Public::database(), 2000);
        outcome = statements.run(statement, &message);
    }
    QVERIFY2(outcome == expected, qPrintable(QStringLiteral("outcome %1, expected %2: %3")
                                                 .arg(int(outcome))
                                                 .arg(int(expected))
                                                 .arg(message)));
    QCOMPARE(message.isEmpty(), expected == Outcome::Done);
    // Nothing of a statement that did not run is in the database.
    if (expected != Outcome::Done)
        QCOMPARE(m_app->count(QStringLiteral("upd_t")), 2);
    // What the guard refused is as it was.
    QSqlQuery probe(TDM_Public::database());
    for (const QString& table : {QStringLiteral("tab_rz"), QStringLiteral("tab_user")})
        QVERIFY2(probe.exec(QStringLiteral("select count(*) from ") + table),
                 qPrintable(probe.lastError().text()));
}

// A database this program may not write: the statement fails; what it makes is not taken as
// there.
void UpdateStatementsTest::readOnlyDatabaseFails() {
    if (!embedded())
        QSKIP("a read-only file of the embedded database");
    const QString name = QStringLiteral("read_only");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(TDM_Public::database().databaseName());
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QVERIFY(db.open());
        db::UpdateStatements statements(db, 500);
        QString message;
        QCOMPARE(statements.run(QStringLiteral("create table ro_t (a int)"), &message),
                 Outcome::Failed);
        QVERIFY2(message.contains(QStringLiteral("readonly")), qPrintable(message));
        QCOMPARE(statements.run(QStringLiteral("insert into upd_t values (5, 'r')"), &message),
                 Outcome::Failed);
    }
    QSqlDatabase::removeDatabase(name);
    QCOMPARE(m_app->count(QStringLiteral("upd_t")), 2);
}

// A statement waits for another program's lock up to the busy wait: it runs when the lock goes
// in time, also while a query of the updater's own connection is not read to its end (a read
// the wait would otherwise deadlock with); past the wait it is interrupted, to run again later.
void UpdateStatementsTest::waitsForAnotherWriter_data() {
    QTest::addColumn<int>("holdMs");
    QTest::addColumn<int>("busyTimeoutMs");
    QTest::addColumn<bool>("ownReadOpen");
    QTest::addColumn<Outcome>("expected");
    QTest::newRow("released in time") << 1000 << 10000 << false << Outcome::Done;
    QTest::newRow("released in time, own query open") << 1000 << 10000 << true << Outcome::Done;
    QTest::newRow("held past the wait") << 2500 << 300 << false << Outcome::Interrupted;
}

void UpdateStatementsTest::waitsForAnotherWriter() {
    QFETCH(int, holdMs);
    QFETCH(int, busyTimeoutMs);
    QFETCH(bool, ownReadOpen);
    QFETCH(Outcome, expected);
    QSqlQuery ownRead(TDM_Public::database());
    if (ownReadOpen) {
        QVERIFY(ownRead.exec(QStringLiteral("select a from upd_t order by a")));
        QVERIFY(ownRead.next());
    }
    QString message;
    Outcome outcome;
    {
        LockHolder other(holdMs);
        QVERIFY(other.locked());
        db::UpdateStatements statements(TDM_Public::database(), busyTimeoutMs);
        outcome = statements.run(QStringLiteral("insert into upd_t values (9, 'w')"), &message);
    }
    QVERIFY2(outcome == expected, qPrintable(message));
    QCOMPARE(m_app->count(QStringLiteral("upd_t")), expected == Outcome::Done ? 3 : 2);
}

QTEST_MAIN(UpdateStatementsTest)
#include "update_statements_test.moc"
