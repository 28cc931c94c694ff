#pragma once

#include "db/query.h"
#include "store/login_state.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

// The logged-in user changes his own password.
class Tfrm_modify_password : public QDialog {
    Q_OBJECT

public:
    // For the user of the login state, whose name and work number the dialog shows.
    explicit Tfrm_modify_password(const LoginState& login, QWidget* parent = nullptr);

    void ConfirmClick();
    void CancelClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void emptyPasswordToggled(bool on);

    QLineEdit* m_workNo = nullptr;
    QLineEdit* m_oldPassword = nullptr;
    QLineEdit* m_newPassword = nullptr;
    QLineEdit* m_repeat = nullptr;
    QCheckBox* m_emptyPassword = nullptr;
    const LoginState m_login;
    db::Query m_query;
};
