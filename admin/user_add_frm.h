#pragma once

#include "db/query.h"
#include "shell/grid_query.h"
#include "store/login_state.h"

#include <QDialog>

class DataGrid;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QToolButton;

// Users and their rights. Browse mode shows the users (never "888" nor the logged-in user);
// 新增单据 inserts a placeholder row (work number "0000", level "级别") and edits it like any
// other row; 修改单据 edits the selected row; 保存单据 writes the rights from the captions of
// the ticked boxes; 放弃此单据 leaves edit mode and removes every placeholder row. The dialog
// cannot be closed in edit mode.
class Tfrm_user_add : public QDialog {
    Q_OBJECT

public:
    explicit Tfrm_user_add(const LoginState& login, QWidget* parent = nullptr);

    bool isEditing() const { return m_editing; }

    void NewClick();
    void ModifyClick();
    void SaveClick();
    void DiscardClick();
    void DeleteClick();
    void SelectAllClick();
    void SelectNoneClick();
    void ExitClick();
    // A click on a row of the user grid.
    void GridClick(int row);

public Q_SLOTS:
    void done(int result) override;

private:
    void list(const QString& sql);
    void listUsers();
    void setEditMode(bool editing);
    void showSelectedRow();
    void tickAll(bool ticked);

    bool m_editing = false;

    QLineEdit* m_nameEdit = nullptr;
    QLineEdit* m_workNoEdit = nullptr;
    QComboBox* m_levelBox = nullptr;
    DataGrid* m_grid = nullptr;
    const LoginState m_login;
    db::Query m_query;
    GridQuery m_list;
    QList<QCheckBox*> m_rightBoxes;

    // Enabled in browse mode only (修改 also needs a row), or in edit mode only.
    QList<QWidget*> m_browseControls;
    QToolButton* m_modifyButton = nullptr;
    QList<QWidget*> m_editControls;
};
