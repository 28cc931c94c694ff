#pragma once

#include "db/query.h"
#include "store/login_statements.h"

#include <QDialog>
#include <QPoint>

class QComboBox;
class QLineEdit;

// The login dialog: the user picks or types a work number, the name follows, and the
// password is checked against tab_user. resultFlag() is 1 after a successful login.
class Tfrm_login : public QDialog {
    Q_OBJECT

public:
    explicit Tfrm_login(const db::Connection& connection, QWidget* parent = nullptr);

    int resultFlag() const { return m_resultFlag; }
    // The user who logged in (工号 and 用户名称 as stored); empty before a login.
    const QString& workNo() const { return m_workNo; }
    const QString& userName() const { return m_userName; }

    // Whether creating the dialog shows the splash picture first (tests turn it off).
    static void setSplashEnabled(bool enabled);

    // Finds the user of the work-number box and shows the name; tells when none exists.
    void Lookup();
    // Tries the login with the work number and password in the boxes.
    void LoginClick();
    void ExitClick();
    // Makes the dialog ready for another login in the same run (a user switch): empty boxes,
    // the work numbers read again, the result flag 0.
    void Restart();

Q_SIGNALS:
    // The user of workNo() and userName() was accepted; the dialog closes next.
    void userAccepted();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fillWorkNumbers();
    // Reads the user of the work number and shows his name; tells when none exists.
    bool lookupRow(const QString& workNo);

    QComboBox* m_workNoBox = nullptr;
    QLineEdit* m_nameBox = nullptr;
    QLineEdit* m_passwordBox = nullptr;
    db::Query m_userQuery;
    // The user last read, whose password the login checks.
    std::optional<LoginUser> m_user;

    int m_resultFlag = 0;
    QString m_workNo;
    QString m_userName;
    QPoint m_dragOffset;
};
