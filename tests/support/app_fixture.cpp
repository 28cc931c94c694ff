/*
 * Drives the real program in tests without a person at the screen. MessageBoxWatcher swaps its own
 * answerer into MessageBox, records each box and answers from a queue. ModalWatcher is an
 * application event filter that catches the first shown modal window of a class and runs an action
 * from a queued call; a static list of them lets stopModalWatches delete any still waiting.
 * AppFixture sets the home folder, empties the shared server when one is configured, opens the
 * data module and creates the main window on first use. It also offers login and plain SQL
 * helpers, and it publishes itself through a file-level pointer so that loginState() can reach it.
 */
#include "tests/support/app_fixture.h"

#include "app/screens.h"
#include "db/Public_DM.h"
#include "db/odbc_sources.h"
#include "db/passwords.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/sql_error.h"
#include "db/sql_text.h"
#include "platform/widgets/splash_screen.h"
#include "shell/login_frm.h"
#include "shell/main_frm.h"
#include "shell/public_unit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace testing {

MessageBoxWatcher::MessageBoxWatcher() {
    // setAnswerer hands back the answerer it replaces; it is kept so the destructor can put it
    // back.
    m_previous = MessageBox::setAnswerer([this](const MessageBox::Box& box) { return take(box); });
}

MessageBoxWatcher::~MessageBoxWatcher() {
    MessageBox::setAnswerer(std::move(m_previous));
}

void MessageBoxWatcher::clear() {
    m_texts.clear();
    m_captions.clear();
    m_icons.clear();
    m_details.clear();
}

// Each box appends to all four lists, so the same index in texts(), captions(), icons() and
// details() describes one box; queued answers are used first in, first out.
QMessageBox::StandardButton MessageBoxWatcher::take(const MessageBox::Box& box) {
    m_texts << box.text;
    m_captions << box.caption;
    m_icons << box.icon;
    m_details << box.details;
    // MessageBox takes Yes or Ok in place of an answer the box does not offer.
    return m_answers.isEmpty() ? QMessageBox::NoButton : m_answers.takeFirst();
}

// Waits, as an event filter of the application, for the Show event of a modal window of one
// class; then runs the action once from the dialog's own event loop and ends.
class ModalWatcher : public QObject {
public:
    // The seen flag is shared with the ModalWatch handed to the test, so seen() still answers
    // after this watcher has deleted itself.
    ModalWatcher(QByteArray className, std::function<void(QWidget*)> action,
                 std::shared_ptr<bool> seen)
        : m_className(std::move(className))
        , m_action(std::move(action))
        , m_seen(std::move(seen)) {
        qApp->installEventFilter(this);
        // A matching dialog that is already up and active sends no further Show event, so it is
        // taken at once.
        if (QWidget* modal = QApplication::activeModalWidget(); modal && matches(modal))
            take(modal);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType() && !*m_seen) {
            auto* widget = static_cast<QWidget*>(watched);
            if (matches(widget))
                take(widget);
        }
        // Returning false lets every event go on to its widget; the filter only watches.
        return false;
    }

private:
    bool matches(QWidget* widget) const {
        // inherits() compares against meta-object class names, so a namespaced class must be given
        // in full, for example "report::ReportPreview".
        return widget->isWindow() && widget->isModal() && widget->inherits(m_className.constData());
    }

    // The flag is set and the filter removed before anything runs, so the action fires at most
    // once. The queued call runs when control next reaches an event loop, for a modal dialog its
    // own exec loop, rather than inside its Show event. The QPointer skips the action if the
    // dialog was destroyed or hidden in between.
    void take(QWidget* widget) {
        *m_seen = true;
        qApp->removeEventFilter(this);
        QPointer<QWidget> shown(widget);
        QMetaObject::invokeMethod(
            this,
            [this, shown] {
                if (shown && shown->isVisible())
                    m_action(shown);
                deleteLater();
            },
            Qt::QueuedConnection);
    }

    QByteArray m_className;
    std::function<void(QWidget*)> m_action;
    std::shared_ptr<bool> m_seen;
};

namespace {

// Entries are QPointers, so a watcher that deleted itself leaves a null entry.
QList<QPointer<ModalWatcher>>& modalWatchers() {
    static QList<QPointer<ModalWatcher>> watchers;
    return watchers;
}

} // namespace

ModalWatch::ModalWatch(ModalWatcher* watcher, std::shared_ptr<bool> seen)
    : m_watcher(watcher)
    , m_seen(std::move(seen)) {}

bool ModalWatch::seen() const {
    // A default-constructed ModalWatch has no flag and reports false.
    return m_seen && *m_seen;
}

void ModalWatch::stop() {
    // A watcher that already ended leaves a null pointer, and deleting null does nothing.
    delete m_watcher.data();
}

ModalWatch whenModal(const char* className, std::function<void(QWidget*)> action) {
    auto seen = std::make_shared<bool>(false);
    auto* watcher = new ModalWatcher(QByteArray(className), std::move(action), seen);
    // Pruning the nulls of finished watchers keeps the list from growing over a run.
    modalWatchers().removeAll(nullptr);
    modalWatchers() << watcher;
    return ModalWatch(watcher, seen);
}

void stopModalWatches() {
    // The list is emptied before deleting, and the null entries of finished watchers are skipped
    // by delete.
    const QList<QPointer<ModalWatcher>> watchers = std::exchange(modalWatchers(), {});
    for (const QPointer<ModalWatcher>& watcher : watchers)
        delete watcher.data();
}

bool usingSharedServer() {
    // The shared server is used exactly when an ODBC data source of that name is defined.
    return db::findOdbcDataSource(QLatin1String(TDM_Public::DataSourceName)).has_value();
}

void resetSharedServer() {
    const QString name = QStringLiteral("test-reset");
    {
        // value() throws when the data source is absent, so this must only be called when
        // usingSharedServer() is true.
        const auto source =
            db::findOdbcDataSource(QLatin1String(TDM_Public::DataSourceName)).value();
        QSqlDatabase db = TDM_Public::addServerDatabase(source, name);
        if (!db.open())
            qFatal("cannot reach the shared test server: %s", qPrintable(db.lastError().text()));
        QSqlQuery q(db);
        // Dropping public with cascade removes every table, function and trigger, including those
        // planted by refuseDeletes. Lowering client_min_messages keeps the notices for each
        // dropped object out of the test log.
        if (!q.exec(QStringLiteral("set client_min_messages to warning")) ||
            !q.exec(QStringLiteral("drop schema if exists public cascade")) ||
            !q.exec(QStringLiteral("create schema public")))
            qFatal("cannot reset the shared test server: %s", qPrintable(q.lastError().text()));
        db.close();
    }
    // The inner block ends first so the last QSqlDatabase handle is gone before the connection is
    // removed.
    QSqlDatabase::removeDatabase(name);
}

namespace {
AppFixture* g_currentFixture = nullptr;
}

LoginState loginState() {
    // With a main window its own state is used; otherwise only the data module's connection is
    // filled in, and with no fixture the state is default.
    if (g_currentFixture && g_currentFixture->hasMainWindow())
        return g_currentFixture->mainWindow()->loginState();
    LoginState state;
    if (g_currentFixture && g_currentFixture->dataModule())
        state.Connection = g_currentFixture->dataModule()->connection();
    return state;
}

// The home variable is set before the data module exists, because the data module creates the
// database under it. The server is emptied before the module connects, and the box watcher is made
// first, so boxes shown while the module opens are answered.
AppFixture::AppFixture() {
    Q_ASSERT(m_home.isValid());
    qputenv("MERCHDESK_HOME", m_home.path().toLocal8Bit());
    QApplication::setApplicationDisplayName(QStringLiteral("Vantrel"));
    g_currentFixture = this;
    Tfrm_login::setSplashEnabled(false);
    db::useCheapPasswordHashesForTesting();
    if (usingSharedServer())
        resetSharedServer();
    m_boxes = std::make_unique<MessageBoxWatcher>();
    m_dataModule = std::make_unique<TDM_Public>();
    // A request to end the program only sets the flag, so the test process keeps running.
    TFrm_Main::setProgramEnder([this] { m_programEnded = true; });
}

AppFixture::~AppFixture() {
    // Watches are stopped first so that no action fires on windows being torn down.
    stopModalWatches();
    if (m_mainWindow) {
        // Leave without the exit question.
        TFrm_Main::setProgramEnder([] {});
        m_mainWindow->hide();
        m_mainWindow.reset();
    }
    // The data module goes after the main window, which was built on a reference to it.
    m_dataModule.reset();
    if (g_currentFixture == this)
        g_currentFixture = nullptr;
    qunsetenv("MERCHDESK_HOME");
}

void AppFixture::reopenDatabase() {
    m_dataModule.reset();
    m_dataModule = std::make_unique<TDM_Public>();
    // The main window holds a reference to the old module, so it must be pointed at the new one.
    if (m_mainWindow)
        m_mainWindow->setDataModule(*m_dataModule);
}

TFrm_Main* AppFixture::mainWindow() {
    if (!m_mainWindow) {
        m_mainWindow = std::make_unique<TFrm_Main>(*m_dataModule);
        RegisterScreens(*m_mainWindow);
    }
    return m_mainWindow.get();
}

bool AppFixture::login(const QString& workNo, const QString& password) {
    // The watch is set before show() because showing the main window opens the login dialog
    // modally. If the dialog is still visible after LoginClick, the login was refused, and
    // ExitClick closes it so the wait below can end.
    whenModal("Tfrm_login", [workNo, password](QWidget* widget) {
        auto* dialog = static_cast<Tfrm_login*>(widget);
        dialog->findChild<QComboBox*>(QStringLiteral("workNoBox"))->setEditText(workNo);
        dialog->findChild<QLineEdit*>(QStringLiteral("passwordBox"))->setText(password);
        dialog->LoginClick();
        if (dialog->isVisible())
            dialog->ExitClick();
    });
    TFrm_Main* main = mainWindow();
    main->show();
    const bool finished = QTest::qWaitFor(
        [&] {
            return main->loginDialog() && !main->loginDialog()->isVisible() &&
                   (main->loginState().isLoggedIn() || m_programEnded);
        },
        10000);
    // On a timeout the short-circuit returns false without touching the dialog; otherwise a
    // resultFlag of 1 counts as accepted.
    return finished && main->loginDialog()->resultFlag() == 1;
}

QStringList AppFixture::allRights() {
    return db::rightsColumns();
}

void AppFixture::addUser(const QString& workNo, const QString& name, const QString& password,
                         const QStringList& rights) {
    // Every column from rightsColumns() gets 1 or 0, and names in rights that are not such columns
    // are ignored; the level is always 销售员 and the password is written as given.
    QStringList columns = {QStringLiteral("工号"), QStringLiteral("用户名称"),
                           QStringLiteral("用户密码"), QStringLiteral("级别")};
    QStringList values = {db::quoted(workNo), db::quoted(name), db::quoted(password),
                          db::quoted(QStringLiteral("销售员"))};
    for (const QString& right : db::rightsColumns()) {
        columns << right;
        values << (rights.contains(right) ? QStringLiteral("1") : QStringLiteral("0"));
    }
    exec(QStringLiteral("insert into tab_user(") + columns.join(QLatin1Char(',')) +
         QStringLiteral(")values(") + values.join(QLatin1Char(',')) + QLatin1Char(')'));
}

void AppFixture::refuseDeletes(const QString& table, const QString& column,
                               const QString& value) const {
    // Table and column go into the SQL unquoted; only value is quoted.
    const QString condition =
        QStringLiteral("old.") + column + QLatin1Char('=') + db::quoted(value);
    // PostgreSQL needs a trigger function and a bracketed WHEN, while the other branch raises
    // inline; both use the fixed name test_refuse_delete.
    if (usingSharedServer()) {
        exec(QStringLiteral("create or replace function test_refuse_delete() returns trigger "
                            "language plpgsql as $$ begin raise exception 'planted failure'; "
                            "end $$"));
        exec(QStringLiteral("create trigger test_refuse_delete before delete on %1 for each row "
                            "when (%2) execute function test_refuse_delete()")
                 .arg(table, condition));
    } else {
        exec(QStringLiteral("create trigger test_refuse_delete before delete on %1 when %2 "
                            "begin select raise(abort, 'planted failure'); end")
                 .arg(table, condition));
    }
}

QVariant AppFixture::scalar(const db::Statement& statement) const {
    QSqlQuery q(TDM_Public::database());
    if (!db::execute(q, statement))
        throw db::SqlError(q.lastError(), statement.sql);
    // Only the first column of the first row is read; no rows gives an invalid QVariant.
    return q.next() ? q.value(0) : QVariant();
}

QList<QVariantMap> AppFixture::rows(const db::Statement& statement) const {
    QSqlQuery q(TDM_Public::database());
    if (!db::execute(q, statement))
        throw db::SqlError(q.lastError(), statement.sql);
    QList<QVariantMap> result;
    while (q.next()) {
        QVariantMap row;
        const QSqlRecord record = q.record();
        for (int i = 0; i < record.count(); ++i)
            row.insert(record.fieldName(i), q.value(i));
        result << row;
    }
    return result;
}

int AppFixture::count(const QString& table, const db::Statement& where) const {
    db::Statement statement{QStringLiteral("select count(*) as n from ") + table};
    // An empty where counts every row, for example "select count(*) as n from tab_user".
    if (!where.sql.isEmpty())
        statement += QStringLiteral(" where ") + where;
    return scalar(statement).toInt();
}

// The text runs as it stands, with no bound values; failures throw SqlError carrying the SQL.
void AppFixture::exec(const QString& sql) const {
    QSqlQuery q(TDM_Public::database());
    if (!q.exec(sql))
        throw db::SqlError(q.lastError(), sql);
}

} // namespace testing
