/*
 * Shows the user's name and work number read-only and changes the stored password after checking
 * it. ConfirmClick reads the stored password of the work number and compares it with the old one
 * typed. Unless the empty-password box is ticked, it then checks the new password against its
 * repeat, and finally stores the new password's hash. Each database step runs inside RunHandler,
 * so a db::SqlError shows an error box and leaves the dialog open. CancelClick logs the refusal
 * before rejecting.
 */
#include "shell/modify_password_frm.h"

#include "db/passwords.h"
#include "shell/dialog_buttons.h"
#include "shell/message_boxes.h"
#include "shell/public_unit.h"
#include "store/login_statements.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

Tfrm_modify_password::Tfrm_modify_password(const LoginState& login, QWidget* parent)
    : QDialog(parent)
    , m_login(login)
    , m_query(login.Connection) {
    setObjectName(QStringLiteral("Tfrm_modify_password"));
    setWindowTitle(QStringLiteral("密码修改"));

    // A password box, or a read-only box (QLineEdit::Normal) showing the user's name or work
    // number.
    auto edit = [this](const char* name, QLineEdit::EchoMode mode, const QString& shown = {}) {
        auto* e = new QLineEdit(shown, this);
        e->setObjectName(QLatin1String(name));
        e->setEchoMode(mode);
        // Read-only is tied to the echo mode, so any Normal box made by this lambda cannot be
        // typed into, while the password boxes stay editable.
        e->setReadOnly(mode == QLineEdit::Normal);
        return e;
    };
    auto* userName = edit("userNameEdit", QLineEdit::Normal, login.CurUserName);
    m_workNo = edit("workNoEdit", QLineEdit::Normal, login.CurUserNo);
    m_oldPassword = edit("oldPasswordEdit", QLineEdit::Password);
    m_newPassword = edit("newPasswordEdit", QLineEdit::Password);
    m_repeat = edit("confirmPasswordEdit", QLineEdit::Password);
    m_emptyPassword = new QCheckBox(QStringLiteral("使用空密码"), this);
    m_emptyPassword->setObjectName(QStringLiteral("emptyPasswordCheck"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("用户名:"), userName);
    form->addRow(QStringLiteral("工  号:"), m_workNo);
    form->addRow(QStringLiteral("原始密码:"), m_oldPassword);
    form->addRow(QStringLiteral("现设密码:"), m_newPassword);
    form->addRow(QStringLiteral("确认密码:"), m_repeat);
    form->addRow(QString(), m_emptyPassword);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(
        NewPushButton(this, "confirmButton", QStringLiteral("确认"), [this] { ConfirmClick(); }));
    buttons->addWidget(
        NewPushButton(this, "cancelButton", QStringLiteral("取 消"), [this] { CancelClick(); }));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // SetFixedSize holds the dialog at the size its layout asks for, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_emptyPassword, &QCheckBox::toggled, this,
            &Tfrm_modify_password::emptyPasswordToggled);
}

void Tfrm_modify_password::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Focus moves to the old-password box each time the dialog is shown, after the base class has
    // shown it.
    m_oldPassword->setFocus();
}

void Tfrm_modify_password::emptyPasswordToggled(bool on) {
    // Disabled boxes are painted grey by the style; enabled ones in the window colour.
    m_newPassword->setEnabled(!on);
    m_repeat->setEnabled(!on);
}

void Tfrm_modify_password::ConfirmClick() {
    // The work number comes from the read-only box, so it is the login state's CurUserNo, trimmed.
    const QString workNo = m_workNo->text().trimmed();
    RunHandler(this, [&] {
        m_query.open(UserOfWorkNoSql(workNo));
        const QVariant stored = m_query.value(QStringLiteral("用户密码"));
        m_query.close();
        // When the stored password is null, the old password is not checked. Otherwise a mismatch
        // clears all three password boxes, refocuses and returns before anything is written.
        if (!stored.isNull() && !db::passwordMatches(stored.toString(), m_oldPassword->text())) {
            ShowInformation(QStringLiteral("原始密码错误!"), this);
            m_oldPassword->clear();
            m_newPassword->clear();
            m_repeat->clear();
            m_oldPassword->setFocus();
            return;
        }
        // With 使用空密码 the new password is the empty one; otherwise it is typed twice.
        const bool empty = m_emptyPassword->isChecked();
        const QString newPassword = empty ? QString() : m_newPassword->text().trimmed();
        // Both boxes are trimmed before they are compared: for example, "abc " and "abc" pass. An
        // empty new password is refused unless the checkbox is ticked.
        if (!empty && (newPassword.isEmpty() || newPassword != m_repeat->text().trimmed())) {
            m_newPassword->clear();
            m_repeat->clear();
            m_newPassword->setFocus();
            ShowInformation(QStringLiteral("输入有误！请重新输入密码"), this);
            return;
        }
        // Only the result of db::hashPassword goes into the statement; an empty password is hashed
        // like any other.
        m_query.exec(SetPasswordSql(workNo, db::hashPassword(newPassword)));
        ShowInformation(QStringLiteral("密码修改成功！"), this);
        accept();
    });
}

void Tfrm_modify_password::CancelClick() {
    RunHandler(this, [this] {
        AddOperationLog(m_login,
                        QStringLiteral("工号为：") + m_workNo->text().trimmed() +
                            QStringLiteral(" 放弃修改密码!"),
                        QStringLiteral("重要"), m_query);
    });
    // reject() runs after RunHandler whether or not the log write failed, so cancelling always
    // closes the dialog.
    reject();
}
