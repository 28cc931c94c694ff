/*
 * Every box goes through showBox, which fills a MessageBox::Box with the icon, the caption (the
 * application's display name when none is given), the text and the buttons, and shows it over the
 * given parent or else over MessageOwner(). AskYesNo compares the returned button with Yes.
 * RunHandler turns a db::SqlError from its handler into an error box and a false result.
 */
#include "shell/message_boxes.h"

#include "db/sql_error.h"
#include "shell/public_unit.h"

#include "platform/widgets/message_box.h"

#include <QGuiApplication>

namespace {

int showBox(QMessageBox::Icon icon, const QString& caption, const QString& text,
            QMessageBox::StandardButtons buttons, QWidget* parent) {
    MessageBox::Box box;
    box.icon = icon;
    box.caption = caption.isEmpty() ? QGuiApplication::applicationDisplayName() : caption;
    box.text = text;
    box.buttons = buttons;
    // Any box that offers No makes No its default, so pressing Enter on a yes/no question answers
    // no.
    if (buttons & QMessageBox::No)
        box.defaultButton = QMessageBox::No;
    return MessageBox::show(parent ? parent : MessageOwner(), box);
}

} // namespace

void ShowInformation(const QString& text, QWidget* parent) {
    showBox(QMessageBox::Information, QString(), text, QMessageBox::Ok, parent);
}

void ShowWarning(const QString& caption, const QString& text, QWidget* parent) {
    showBox(QMessageBox::Warning, caption, text, QMessageBox::Ok, parent);
}

void ShowError(const QString& text, QWidget* parent) {
    showBox(QMessageBox::Critical, QString(), text, QMessageBox::Ok, parent);
}

bool AskYesNo(const QString& caption, const QString& text, QWidget* parent) {
    return showBox(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                   parent) == QMessageBox::Yes;
}

bool RunHandler(QWidget* parent, const std::function<void()>& handler) {
    try {
        handler();
    } catch (const db::SqlError& e) {
        ShowError(e.message(), parent);
        return false;
    }
    return true;
}
