#pragma once

#include "db/query.h"

#include <QDialog>

#include <functional>

class LbButton;
class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QPlainTextEdit;

// The activity editor: adds one activity (mode "1") or changes the activity that was current
// in the list (mode "0"). The type is picked from the six activity types only.
class Tfrm_hdgl_add : public QDialog {
    Q_OBJECT

public:
    // Its statements run on the connection given.
    Tfrm_hdgl_add(QWidget* parent, const db::Connection& connection);

    // The six activity types, in their order.
    static const QStringList& ActivityTypes();

    // "1" adds, anything else changes the activity OldType / OldName.
    QString Mode = QStringLiteral("1");
    QString OldType;
    QString OldName;

    // Selects the type equal to the text (trimmed); none when it is not one of the six.
    void SelectType(const QString& type);

    // "保 存": refuses an empty type or name silently; adds or changes, then closes. A failed
    // insert is dropped and a failed change shown; the editor then stays open.
    void LbButton1Click();
    // "退 出".
    void LbButton2Click();

    QLineEdit* Edit1;
    QComboBox* ComboBox1;
    QPlainTextEdit* Memo1;
    LbButton* LbButton1;
    LbButton* LbButton2;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    db::Query Append_Ado;
};

// A button of the activity dialogs, added to their button row: a click runs the handler.
LbButton* AddActivityButton(QDialog* dialog, QHBoxLayout* row, const char* caption,
                            const char* name, const std::function<void()>& click);
