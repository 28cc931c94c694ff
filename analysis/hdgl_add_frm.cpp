/*
 * Builds and saves the activity editor dialog. The constructor lays out two buttons through
 * AddActivityButton, a name line, a type box filled with the six ActivityTypes and left
 * unselected, and a remark box. Before exec, the caller sets Mode, OldType and OldName, and may
 * call SelectType. LbButton1Click reads the trimmed fields and runs either an insert or an update
 * on Append_Ado, then accepts.
 */
#include "analysis/hdgl_add_frm.h"

#include "db/sql_error.h"
#include "db/sql_log.h"
#include "platform/widgets/lb_button.h"
#include "shell/message_boxes.h"
#include "store/ledger_statements.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

const QStringList& Tfrm_hdgl_add::ActivityTypes() {
    // The order matters: the list dialog's tree under 全部类别 and this editor's box both show the
    // types in this order.
    static const QStringList types = {QStringLiteral("经营支出"), QStringLiteral("经营收入"),
                                      QStringLiteral("日常支出"), QStringLiteral("日常收入"),
                                      QStringLiteral("银行支出"), QStringLiteral("银行存入")};
    return types;
}

Tfrm_hdgl_add::Tfrm_hdgl_add(QWidget* parent, const db::Connection& connection)
    : QDialog(parent)
    , Append_Ado(connection) {
    setObjectName(QStringLiteral("Tfrm_hdgl_add"));
    setWindowTitle(QStringLiteral("活动类型增加"));

    auto* buttons = new QHBoxLayout;
    LbButton1 =
        AddActivityButton(this, buttons, "保 存", "LbButton1", [this] { LbButton1Click(); });
    LbButton2 =
        AddActivityButton(this, buttons, "退 出", "LbButton2", [this] { LbButton2Click(); });
    buttons->addStretch();
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems(ActivityTypes());
    // Index -1 leaves no type selected, so saving before one is picked is refused because the
    // current text is empty.
    ComboBox1->setCurrentIndex(-1);
    // Lets eventFilter see the box's key events before the box handles them.
    ComboBox1->installEventFilter(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("活动名称："), this), 0, 0);
    fields->addWidget(Edit1, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("活动大类："), this), 1, 0);
    fields->addWidget(ComboBox1, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("备注："), this), 2, 0, Qt::AlignTop);
    fields->addWidget(Memo1, 2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addLayout(fields);
    setFixedSize(360, 240);
}

LbButton* AddActivityButton(QDialog* dialog, QHBoxLayout* row, const char* caption,
                            const char* name, const std::function<void()>& click) {
    auto* button = new LbButton(QString::fromUtf8(caption), dialog);
    button->setObjectName(QLatin1String(name));
    // The LbButton handler returns a bool; this wrapper runs click and then reports true.
    button->setClickHandler([click] {
        click();
        return true;
    });
    row->addWidget(button);
    return button;
}

void Tfrm_hdgl_add::SelectType(const QString& type) {
    // findText gives -1 when no item matches exactly, and that index clears the selection; e.g. "
    // 经营收入 " selects index 1, while "经营" selects nothing.
    ComboBox1->setCurrentIndex(ComboBox1->findText(type.trimmed(), Qt::MatchExactly));
}

bool Tfrm_hdgl_add::eventFilter(QObject* watched, QEvent* event) {
    // The type is only picked from the list: typing in the box does nothing.
    if (watched == ComboBox1 &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease))
        return true;
    return QDialog::eventFilter(watched, event);
}

void Tfrm_hdgl_add::LbButton1Click() {
    const QString type = ComboBox1->currentText().trimmed();
    const QString name = Edit1->text().trimmed();
    if (type.isEmpty() || name.isEmpty())
        return;
    const QString remark = Memo1->toPlainText().trimmed();
    // The update finds its row by OldType and OldName, so the caller must set both before exec.
    if (Mode == QStringLiteral("1")) {
        try {
            Append_Ado.exec(InsertActivitySql(type, name, remark));
        } catch (const db::SqlError& e) {
            // The insert error is only logged; the dialog stays open with its fields as typed.
            db::logSilentError(e, u"Tfrm_hdgl_add::LbButton1Click");
            return;
        }
        ShowInformation(QStringLiteral("增加成功!"), this);
        // accept ends exec; the list dialog reopens its list whatever the result.
        accept();
        return;
    }
    try {
        Append_Ado.exec(UpdateActivitySql(type, name, remark, OldType, OldName));
    } catch (const db::SqlError& e) {
        // Unlike the insert, a failed update is shown to the user.
        ShowError(e.message(), this);
        return;
    }
    ShowInformation(QStringLiteral("修改成功!"), this);
    accept();
}

void Tfrm_hdgl_add::LbButton2Click() {
    // Closes with nothing written.
    reject();
}
