#include "admin/company_info_frm.h"

#include "admin/admin_buttons.h"
#include "db/transaction.h"
#include "platform/widgets/banner_picture.h"
#include "shell/message_boxes.h"
#include "shell/public_unit.h"
#include "store/company_statements.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

const QString Tfrm_reprot::SampleCompanyName = QStringLiteral("XXXX贸易有限公司");
const QString Tfrm_reprot::SampleTelephone = QStringLiteral("010-12345678");
const QString Tfrm_reprot::SampleFax = QStringLiteral("010-12345679");
const QString Tfrm_reprot::SampleAddress = QStringLiteral("XX省XX市XX区XX路XX号");

Tfrm_reprot::Tfrm_reprot(const LoginState& login, QWidget* parent)
    : QDialog(parent)
    , m_login(login)
    , m_query(login.Connection) {
    setObjectName(QStringLiteral("Tfrm_reprot"));
    setWindowTitle(QStringLiteral("公司信息设置"));

    auto* banner = new QLabel(this);
    banner->setPixmap(bannerPicture(QStringLiteral("公司基础信息"), {QSize(420, 56), 14, 16}));

    auto edit = [this](const char* name, const QString& text) {
        auto* e = new QLineEdit(text, this);
        e->setObjectName(QLatin1String(name));
        e->setMinimumWidth(300);
        return e;
    };
    m_companyName = edit("companyNameEdit", SampleCompanyName);
    m_salesPhone = edit("salesPhoneEdit", SampleTelephone);
    m_fax = edit("faxEdit", SampleFax);
    m_address = edit("addressEdit", SampleAddress);
    auto* ok = new QPushButton(QStringLiteral("确 定"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &Tfrm_reprot::OkClick);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("公司名称："), m_companyName);
    form->addRow(QStringLiteral("销售电话："), m_salesPhone);
    form->addRow(QStringLiteral("传    真："), m_fax);
    form->addRow(QStringLiteral("联系地址："), m_address);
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
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_query.open(CompanyInfoSql());
    if (!m_query.eof()) {
        m_companyName->setText(m_query.text(QStringLiteral("公司名")));
        m_salesPhone->setText(m_query.text(QStringLiteral("销售电话")));
        m_fax->setText(m_query.text(QStringLiteral("传真")));
        m_address->setText(m_query.text(QStringLiteral("地址")));
    }
    m_query.close();
}

void Tfrm_reprot::OkClick() {
    const CompanyInfo info{m_companyName->text().trimmed(), m_salesPhone->text().trimmed(),
                           m_fax->text().trimmed(), m_address->text().trimmed()};
    if (!info.name.isEmpty() && !info.phone.isEmpty()) {
        // The old row is replaced in one transaction, so a failed save keeps it.
        if (!RunHandler(this, [&] {
                db::Transaction transaction(m_login.Connection);
                m_query.exec(DeleteCompanyInfoSql());
                m_query.exec(InsertCompanyInfoSql(info));
                transaction.commit();
            }))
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
