/*
 * A fixed-size dialog edits the company's name, sales phone, fax and address as one record. The
 * constructor builds the form with sample text, then replaces the four texts with the stored
 * record when ReadCompanyInfo returns one. OK saves the trimmed fields through SaveCompanyInfo and
 * logs an important entry. Cancel logs an ordinary entry and rejects. The read, the save and both
 * log writes all go through m_query, built on the login's connection.
 */
#include "admin/company_info_frm.h"

#include "platform/widgets/banner_picture.h"
#include "shell/dialog_buttons.h"
#include "shell/message_boxes.h"
#include "shell/public_unit.h"
#include "store/company_statements.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

Tfrm_reprot::Tfrm_reprot(const LoginState& login, QWidget* parent)
    : QDialog(parent)
    , m_login(login)
    , m_query(login.Connection) {
    setObjectName(QStringLiteral("Tfrm_reprot"));
    setWindowTitle(QStringLiteral("公司信息设置"));

    auto* banner = new QLabel(this);
    banner->setPixmap(bannerPicture(QStringLiteral("公司基础信息"), {QSize(420, 56), 14, 16}));

    auto* form = new QFormLayout;
    // Creates each line edit with this dialog as parent and adds it as a labelled row, so every
    // field gets the same minimum width and an object name to be found by.
    auto edit = [this, form](const char* name, const QString& caption, const QString& text) {
        auto* e = new QLineEdit(text, this);
        e->setObjectName(QLatin1String(name));
        e->setMinimumWidth(300);
        form->addRow(caption, e);
        return e;
    };
    // Sample details until the company's own are saved.
    m_companyName =
        edit("companyNameEdit", QStringLiteral("公司名称："), QStringLiteral("XXXX贸易有限公司"));
    m_salesPhone =
        edit("salesPhoneEdit", QStringLiteral("销售电话："), QStringLiteral("010-12345678"));
    m_fax = edit("faxEdit", QStringLiteral("传    真："), QStringLiteral("010-12345679"));
    m_address =
        edit("addressEdit", QStringLiteral("联系地址："), QStringLiteral("XX省XX市XX区XX路XX号"));
    auto* ok = NewPushButton(this, "okButton", QStringLiteral("确 定"), [this] { OkClick(); });
    ok->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(
        NewPushButton(this, "cancelButton", QStringLiteral("取 消"), [this] { CancelClick(); }));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 12);
    layout->addWidget(banner);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 8, 16, 0);
    body->addLayout(form);
    body->addLayout(buttons);
    layout->addLayout(body);
    // SetFixedSize pins the dialog to the size its layout asks for, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // With no stored record, the sample text stays in the fields.
    if (const std::optional<CompanyInfo> info = ReadCompanyInfo(m_query)) {
        m_companyName->setText(info->name);
        m_salesPhone->setText(info->phone);
        m_fax->setText(info->fax);
        m_address->setText(info->address);
    }
}

void Tfrm_reprot::OkClick() {
    const CompanyInfo info{m_companyName->text().trimmed(), m_salesPhone->text().trimmed(),
                           m_fax->text().trimmed(), m_address->text().trimmed()};
    // Name and phone are both required for a save. If either is blank after trimming, nothing is
    // saved or logged, and the dialog is still accepted.
    if (!info.name.isEmpty() && !info.phone.isEmpty()) {
        // When the save reports failure, this returns with the dialog still open and no log entry
        // written.
        if (!RunHandler(this, [&] { SaveCompanyInfo(m_query, info); }))
            return;
        RunHandler(this, [this] {
            AddOperationLog(m_login, QStringLiteral("修改了公司的基础资料信息"),
                            QStringLiteral("重要"), m_query);
        });
    }
    accept();
}

void Tfrm_reprot::CancelClick() {
    RunHandler(this, [this] {
        AddOperationLog(m_login, QStringLiteral("取消修改公司的基础资料操作"),
                        QStringLiteral("一般"), m_query);
    });
    reject();
}
