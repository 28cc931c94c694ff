/*
 * Keeps the owner of the message boxes in a guarded pointer and offers small helpers for the
 * screens: the user combo filled from tab_user, a choice between two strings, and the standard
 * refusal box.
 */
#include "shell/public_unit.h"

#include "db/query.h"
#include "shell/message_boxes.h"

#include <QApplication>
#include <QComboBox>
#include <QPointer>

namespace {
QPointer<QWidget> g_messageOwner;
}

void SetMessageOwner(QWidget* owner) {
    g_messageOwner = owner;
}

QWidget* MessageOwner() {
    // A QPointer becomes null when its widget is destroyed, so after the owner is closed the boxes
    // fall back to the active window.
    if (g_messageOwner)
        return g_messageOwner;
    return QApplication::activeWindow();
}

void FillUserCombo(QComboBox* comboBox, db::Query& query) {
    query.close();
    query.open(QStringLiteral("select 工号,用户名称 from tab_user order by 工号 desc "));
    comboBox->clear();
    comboBox->addItem(QString());
    for (; !query.eof(); query.next())
        comboBox->addItem(
            OwnerText(query.text(QStringLiteral("工号")), query.text(QStringLiteral("用户名称"))));
}

QString IfElseStr(bool flag, const QString& a, const QString& b) {
    return flag ? a : b;
}

void NoRightMessage() {
    ShowWarning(QStringLiteral("操作提示"),
                QStringLiteral("对不起,你没有操作此功能的权限,请您联系-系统管理员"));
}
