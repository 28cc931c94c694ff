/*
 * Builds the update confirmation dialog: a red, word-wrapped warning, a read-only box that
 * setDescription fills before exec, and "确认升级" placed left of "取消升级". Each button records its
 * answer in m_tag and closes the dialog.
 */
#include "updater/update_check_frm.h"

#include "platform/widgets/lb_button.h"
#include "updater/update_buttons.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

Tfrm_update_check::Tfrm_update_check(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint)
    , m_warning(new QLabel(this))
    , Memo1(new QPlainTextEdit(this))
    , LbSpeedButton1(new LbButton(QStringLiteral("取消升级"), this))
    , LbSpeedButton2(new LbButton(QStringLiteral("确认升级"), this)) {
    setObjectName(QStringLiteral("Tfrm_update_check"));
    setWindowTitle(QStringLiteral("更新提示窗"));
    setModal(true);

    m_warning->setObjectName(QStringLiteral("warningLabel"));
    m_warning->setText(
        QStringLiteral("敬告：尊敬的用户您好！我们建议您在升级之前先备份好您的数据库,以防止升级过程"
                       "时网络中断产生意外的终止而破坏了您的数据库。"));
    m_warning->setWordWrap(true);
    QPalette palette = m_warning->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    m_warning->setPalette(palette);

    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    bindButton(LbSpeedButton1, QStringLiteral("LbSpeedButton1"), [this] { LbSpeedButton1Click(); });
    bindButton(LbSpeedButton2, QStringLiteral("LbSpeedButton2"), [this] { LbSpeedButton2Click(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_warning);
    layout->addWidget(Memo1, 1);
    // The confirm button is passed first, so it sits on the left.
    layout->addLayout(centredButtonPair(LbSpeedButton2, LbSpeedButton1));
    setFixedSize(420, 300);
}

void Tfrm_update_check::setDescription(const QString& text) {
    Memo1->setPlainText(text);
}

void Tfrm_update_check::showEvent(QShowEvent* event) {
    // The tag is reset on every show, so closing through the close box reads as a refusal, even
    // when the dialog is shown again.
    m_tag = 0;
    QDialog::showEvent(event);
}

void Tfrm_update_check::LbSpeedButton2Click() {
    m_tag = 1;
    close();
}

void Tfrm_update_check::LbSpeedButton1Click() {
    m_tag = 0;
    close();
}
