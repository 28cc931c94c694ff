#pragma once

#include "platform/widgets/message_box.h"
#include "store/login_state.h"

#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <functional>
#include <memory>

class TDM_Public;
class TFrm_Main;

namespace testing {

// Takes every message box of the program while it lives (through MessageBox's seam, so no box
// is put on the screen): records the caption and text of each one and answers it with the
// next queued button (Ok, or Yes for questions, when the queue is empty).
class MessageBoxWatcher {
public:
    MessageBoxWatcher();
    ~MessageBoxWatcher();
    MessageBoxWatcher(const MessageBoxWatcher&) = delete;
    MessageBoxWatcher& operator=(const MessageBoxWatcher&) = delete;

    void answer(QMessageBox::StandardButton button) { m_answers << button; }

    QStringList texts() const { return m_texts; }
    QStringList captions() const { return m_captions; }
    QList<QMessageBox::Icon> icons() const { return m_icons; }
    QStringList details() const { return m_details; }
    int count() const { return int(m_texts.size()); }
    void clear();

private:
    QMessageBox::StandardButton take(const MessageBox::Box& box);

    MessageBox::Answerer m_previous;
    QList<QMessageBox::StandardButton> m_answers;
    QStringList m_texts;
    QStringList m_captions;
    QList<QMessageBox::Icon> m_icons;
    QStringList m_details;
};

class ModalWatcher;

// What whenModal() returns: whether the dialog was seen, and a way to stop watching. The watch
// itself ends when the dialog was seen, when stop() is called or when the test's AppFixture
// ends, whichever comes first; so a watch whose dialog never came cannot outlive the test and
// the values its action refers to.
class ModalWatch {
public:
    ModalWatch() = default;
    ModalWatch(ModalWatcher* watcher, std::shared_ptr<bool> seen);
    // True once a dialog of the class was shown, at once (a modal dialog is shown before the
    // call that opens it returns).
    bool seen() const;
    void stop();

private:
    QPointer<ModalWatcher> m_watcher;
    std::shared_ptr<bool> m_seen;
};

// Runs an action on the next modal widget of the given class, from inside its event loop, once
// it is shown. Event driven: no timer polls for it.
ModalWatch whenModal(const char* className, std::function<void(QWidget*)> action);
// Ends every watch still waiting (AppFixture does this when it ends).
void stopModalWatches();

// A fresh program folder and database for one test: sets MERCHDESK_HOME to a temporary
// folder, opens the data module (which creates the database with the first administrator)
// and offers the main window, logins and reads of the database. With the data source
// "korvane" defined, the shared server's tables are dropped first so every test starts from
// an empty database there too.
class AppFixture {
public:
    AppFixture();
    ~AppFixture();

    QString home() const { return m_home.path(); }
    TDM_Public* dataModule() const { return m_dataModule.get(); }
    // Closes the connection and opens it again, as a new run of the program would.
    void reopenDatabase();

    // The main window with every screen plugged in (created on first use, not shown).
    TFrm_Main* mainWindow();
    bool hasMainWindow() const { return m_mainWindow != nullptr; }

    // Shows the main window and logs in through the real login dialog. Returns whether the
    // login dialog accepted the user.
    bool login(const QString& workNo, const QString& password = QString());

    // Adds a user with the given rights (every other right 0), password and name.
    void addUser(const QString& workNo, const QString& name, const QString& password,
                 const QStringList& rights);
    // Every right.
    static QStringList allRights();

    // Reads back the database.
    // Statements with ? placeholders bind their values; a text converts to a statement.
    QVariant scalar(const db::Statement& statement) const;
    QList<QVariantMap> rows(const db::Statement& statement) const;
    int count(const QString& table, const db::Statement& where = {}) const;
    void exec(const QString& sql) const;
    // Plants a trigger that makes the database refuse to delete the rows of the table whose
    // column holds this value ("planted failure"), as a statement failing half-way would.
    void refuseDeletes(const QString& table, const QString& column, const QString& value) const;

    // True when the program asked to end (refused login, update started).
    bool programEnded() const { return m_programEnded; }

    // Every message box shown during the test, answered as queued (Ok or Yes by default), so
    // that no test hangs on a box it did not expect.
    MessageBoxWatcher& boxes() { return *m_boxes; }

private:
    QTemporaryDir m_home;
    std::unique_ptr<TDM_Public> m_dataModule;
    std::unique_ptr<TFrm_Main> m_mainWindow;
    std::unique_ptr<MessageBoxWatcher> m_boxes;
    bool m_programEnded = false;
};

// The login state of the test's main window (what its factories hand to the screens and
// dialogs they open), for a test that builds a dialog itself; no user before a login.
LoginState loginState();

// True when this run uses the shared PostgreSQL server.
bool usingSharedServer();
// Empties the shared server's database, so that the next connection creates the schema afresh;
// a server that cannot be reached or emptied stops the test run.
void resetSharedServer();

} // namespace testing
