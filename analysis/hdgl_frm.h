#pragma once

#include "db/query.h"
#include "shell/grid_query.h"

#include <QDialog>

#include <functional>

class DataGrid;
class LbButton;
class QLineEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// The activity list: the activities by type or by name, with add, change and delete through
// the activity editor, and "选中项目" handing "<活动名称>(<活动类型>)" back to the ledger.
class Tfrm_hdgl : public QDialog {
    Q_OBJECT

public:
    // Its statements run on the connection given.
    Tfrm_hdgl(QWidget* parent, const db::Connection& connection);
    ~Tfrm_hdgl() override;

    // The list's handlers.
    void FormShow();
    void TreeView1Click(QTreeWidgetItem* node);
    void SpeedButton2Click();
    void LbButton1Click();
    void LbButton11Click();
    void LbButton12Click();
    void LbButton3Click();
    void LbButton2Click();
    void DBGridEh1TitleBtnClick(const QString& field);

    // The statement of the list (the last one run).
    const QString& ListSql() const { return Dbgrid_Ado.sql(); }

    QTreeWidget* TreeView1;
    QLineEdit* Edit1;
    QToolButton* SpeedButton2;
    DataGrid* DBGridEh1;
    LbButton* LbButton1;
    LbButton* LbButton12;
    LbButton* LbButton11;
    LbButton* LbButton3;
    LbButton* LbButton2;

Q_SIGNALS:
    // "选中项目": the chosen activity as the ledger records it.
    void activityChosen(const QString& activityText);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // A field of the current row (the first row when none was chosen), empty without rows.
    QString currentText(const QString& field) const;
    // Opens the list; a statement the database refuses is shown.
    void showList(const std::function<void()>& open);
    // The activity editor in a mode ("1" adds, "0" changes the current row), then the list
    // again.
    void runEditor(const QString& mode);

    GridQuery Dbgrid_Ado;
    db::Query Append_Ado;
    bool m_shown = false;
};
