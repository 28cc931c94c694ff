/*
 * A dialog that lists operators in a grid and edits one at a time. In browse mode, new and delete
 * are enabled, and modify too when the list has rows; in edit mode, save, discard, the name, work
 * number and level boxes and the right boxes are enabled instead. New adds a placeholder operator,
 * or reuses one not yet saved, then lists it and edits it. Save refuses the placeholder work
 * number and level, tests for a duplicate work number, and handles SaveUser reporting that the
 * number was taken or the operator is gone. Discard removes placeholders. Because done is
 * overridden, the dialog cannot close while editing.
 */
#include "admin/user_add_frm.h"

#include "db/sql_error.h"
#include "db/sql_log.h"
#include "platform/grid/data_grid.h"
#include "shell/dialog_buttons.h"
#include "shell/message_boxes.h"
#include "shell/public_unit.h"
#include "store/user_statements.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The title of this dialog's warnings, distinct from the window title.
const QString kCaption = QStringLiteral("增加操作员");

// The levels offered in the editable level combo.
const QStringList kLevels = {QStringLiteral("系统管理员"), QStringLiteral("销售员"),
                             QStringLiteral("采购员"),     QStringLiteral("仓库管理员"),
                             QStringLiteral("财务专员"),   QStringLiteral("经理")};

} // namespace

// The statements and the listed grid use the same connection as the login.
Tfrm_user_add::Tfrm_user_add(const LoginState& login, QWidget* parent)
    : QDialog(parent)
    , m_login(login)
    , m_query(login.Connection)
    , m_list(login.Connection) {
    setObjectName(QStringLiteral("Tfrm_user_add"));
    setWindowTitle(QStringLiteral("用户权限管理"));
    resize(860, 560);

    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("userToolBar"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Wraps a member-function pointer as a tool button's handler and returns the button, so it can
    // be put in a control list. Buttons in m_browseControls are enabled only outside editing, and
    // those in m_editControls only while editing. Exit is in neither list, so it is always
    // enabled. Modify is kept apart because it also needs a row.
    auto tool = [this, toolBar](const char* name, const QString& text, const QString& hint,
                                void (Tfrm_user_add::*handler)()) {
        return AddToolButton(toolBar, name, text, hint, [this, handler] { (this->*handler)(); });
    };
    tool("exitButton", QStringLiteral("退出"), QStringLiteral("退出管理"),
         &Tfrm_user_add::ExitClick);
    toolBar->addSeparator();
    m_browseControls << tool("newButton", QStringLiteral("新增"), QStringLiteral("新增单据"),
                             &Tfrm_user_add::NewClick);
    m_modifyButton = tool("modifyButton", QStringLiteral("修改"), QStringLiteral("修改单据"),
                          &Tfrm_user_add::ModifyClick);
    m_editControls << tool("saveButton", QStringLiteral("保存"), QStringLiteral("保存单据"),
                           &Tfrm_user_add::SaveClick);
    m_editControls << tool("discardButton", QStringLiteral("放弃"), QStringLiteral("放弃此单据"),
                           &Tfrm_user_add::DiscardClick);
    m_browseControls << tool("deleteButton", QStringLiteral("删除"), QStringLiteral("删除当前单据"),
                             &Tfrm_user_add::DeleteClick);
    toolBar->addSeparator();
    m_editControls << tool("selectAllButton", QStringLiteral("全选"),
                           QStringLiteral("选中全部权限"), &Tfrm_user_add::SelectAllClick);
    m_editControls << tool("selectNoneButton", QStringLiteral("全不选"),
                           QStringLiteral("去除全部权限"), &Tfrm_user_add::SelectNoneClick);

    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName(QStringLiteral("nameEdit"));
    m_workNoEdit = new QLineEdit(this);
    m_workNoEdit->setObjectName(QStringLiteral("workNoEdit"));
    // Work numbers are digits and dots; other typed characters are dropped.
    m_workNoEdit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9.]*")), m_workNoEdit));
    m_levelBox = new QComboBox(this);
    m_levelBox->setObjectName(QStringLiteral("levelBox"));
    m_levelBox->setEditable(true);
    // Typed text is not added to the list, but it stays the current text, and SaveClick saves it
    // as typed.
    m_levelBox->setInsertPolicy(QComboBox::NoInsert);
    m_levelBox->addItems(kLevels);
    m_editControls << m_nameEdit << m_workNoEdit << m_levelBox;

    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("userGrid"));
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list.setGrid(m_grid);
    // showSelectedRow also reads each right by its box's caption as a column name, so the listing
    // SQL must return columns with those names.
    m_grid->setColumns({GridColumn(QStringLiteral("工号")).withWidth(90),
                        GridColumn(QStringLiteral("用户名称")).withWidth(140),
                        GridColumn(QStringLiteral("级别")).withWidth(110),
                        GridColumn(QStringLiteral("用户密码")).hidden()});

    auto* boxes = new QGridLayout;
    boxes->addWidget(new QLabel(QStringLiteral("用户；"), this), 0, 0);
    boxes->addWidget(m_nameEdit, 0, 1);
    boxes->addWidget(new QLabel(QStringLiteral("(姓名)"), this), 0, 2);
    boxes->addWidget(new QLabel(QStringLiteral("工号："), this), 1, 0);
    boxes->addWidget(m_workNoEdit, 1, 1);
    boxes->addWidget(new QLabel(QStringLiteral("级别："), this), 2, 0);
    boxes->addWidget(m_levelBox, 2, 1);
    boxes->setColumnStretch(1, 1);
    auto* left = new QVBoxLayout;
    left->addLayout(boxes);
    left->addWidget(m_grid, 1);

    auto* rights = new QGroupBox(QStringLiteral("给该用户授以下权限(打勾为授权)"), this);
    rights->setObjectName(QStringLiteral("rightsGroup"));
    auto* rightsGrid = new QGridLayout(rights);
    // The boxes fill three columns; for example, the fifth box (index 4) goes to row 1, column 1.
    // Each caption is also the box's column name in the grid and its key in UserEdit.rights.
    for (const RightBox& right : RightBoxes()) {
        auto* box = new QCheckBox(right.caption, rights);
        box->setObjectName(right.caption);
        box->setToolTip(right.hint);
        const int index = int(m_rightBoxes.size());
        rightsGrid->addWidget(box, index / 3, index % 3);
        m_rightBoxes << box;
        m_editControls << box;
    }
    auto* explanation = new QLabel(
        QStringLiteral("说明：若授权-[可以查看所有业务单据],则指进入系统后,谁增加的单据这个工号都"
                       "可以看的到，否则只能看到自已增加的单据."),
        this);
    explanation->setObjectName(QStringLiteral("explanationLabel"));
    explanation->setWordWrap(true);
    explanation->setStyleSheet(QStringLiteral("color: #1f4e79;"));
    auto* right = new QVBoxLayout;
    right->addWidget(rights);
    right->addWidget(explanation);
    right->addStretch();

    auto* body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(toolBar);
    layout->addLayout(body);

    connect(m_grid, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { GridClick(index.row()); });

    // Browse mode is set before listing, so list sees m_editing as false when it decides whether
    // modify is enabled.
    setEditMode(false);
    listUsers();
    showSelectedRow();
}

void Tfrm_user_add::list(const QString& sql) {
    // After the grid is refilled, the first row becomes current when there is one.
    m_list.open(sql);
    if (m_grid->rowCount() > 0)
        m_grid->setCurrentIndex(m_grid->model()->index(0, 0));
    // Modify is enabled only outside editing and only when the list has rows.
    m_modifyButton->setEnabled(!m_editing && m_grid->rowCount() > 0);
}

void Tfrm_user_add::listUsers() {
    list(UserListSql(m_login.CurUserNo));
}

void Tfrm_user_add::setEditMode(bool editing) {
    m_editing = editing;
    for (QWidget* control : std::as_const(m_browseControls))
        control->setEnabled(!editing);
    // Modify follows the same rule as in list.
    m_modifyButton->setEnabled(!editing && m_grid->rowCount() > 0);
    for (QWidget* control : std::as_const(m_editControls))
        control->setEnabled(editing);
}

void Tfrm_user_add::showSelectedRow() {
    const int row = m_grid->currentRow();
    // An empty list: the boxes keep what they show.
    if (row < 0)
        return;
    m_nameEdit->setText(m_grid->value(row, QStringLiteral("用户名称")).toString());
    m_workNoEdit->setText(m_grid->value(row, QStringLiteral("工号")).toString());
    m_levelBox->setCurrentText(m_grid->value(row, QStringLiteral("级别")).toString());
    for (QCheckBox* box : std::as_const(m_rightBoxes))
        box->setChecked(m_grid->value(row, box->text()).toString().trimmed() == QLatin1String("1"));
}

void Tfrm_user_add::GridClick(int row) {
    // A click outside the rows is ignored.
    if (row < 0 || row >= m_grid->rowCount())
        return;
    m_grid->setCurrentIndex(m_grid->model()->index(row, 0));
    showSelectedRow();
}

void Tfrm_user_add::NewClick() {
    RunHandler(this, [this] {
        // When a placeholder already exists, no second one is added, and the user is told to
        // finish or discard it.
        if (AddPlaceholder(m_query)) {
            ShowInformation(QStringLiteral("新的工号已经生成了,请及时更改密码和工号!"), this);
            AddUserLog(m_login, QStringLiteral("执行--新增操作用户!"), m_query);
        } else {
            // The new user never saved nor discarded (here or on another computer) is edited
            // instead of adding a second one.
            ShowWarning(kCaption,
                        QStringLiteral("工号为0000的新操作员还没有保存，请先修改它的工号和级别后"
                                       "再保存，或者放弃此单据后重新新增!"),
                        this);
        }
        // Either way, only the placeholder is listed and its first row is edited.
        list(PlaceholderListSql());
        ModifyClick();
    });
}

void Tfrm_user_add::ModifyClick() {
    // With an empty list there is nothing to edit, and the mode stays as it is.
    if (m_grid->rowCount() == 0)
        return;
    setEditMode(true);
    showSelectedRow();
    m_nameEdit->setFocus();
}

void Tfrm_user_add::tickAll(bool ticked) {
    // Outside editing the boxes are not changed.
    if (!m_editing)
        return;
    for (QCheckBox* box : std::as_const(m_rightBoxes))
        box->setChecked(ticked);
}

void Tfrm_user_add::SelectAllClick() {
    tickAll(true);
}

void Tfrm_user_add::SelectNoneClick() {
    tickAll(false);
}

void Tfrm_user_add::SaveClick() {
    const QString workNo = m_workNoEdit->text().trimmed();
    // The placeholder checks come before any database call.
    if (workNo == kPlaceholderWorkNo) {
        ShowWarning(kCaption, QStringLiteral("如果是新增加的操作员请你先把工号修改后再保存!"),
                    this);
        return;
    }
    if (m_levelBox->currentText().trimmed() == kPlaceholderLevel) {
        ShowWarning(kCaption, QStringLiteral("请先修改级别后再保存!"), this);
        return;
    }
    const QString sameWorkNo = QStringLiteral("已经有相同的工号了，请你输入其它的工号!");
    // The current row's work number is the operator's saved one. It is used both to skip the
    // duplicate test when the number is unchanged and as the key SaveUser writes to.
    const QString oldWorkNo = m_grid->currentValue(QStringLiteral("工号")).toString();
    RunHandler(this, [&] {
        if (workNo != oldWorkNo && WorkNoTaken(m_query, workNo)) {
            ShowWarning(kCaption, sameWorkNo, this);
            return;
        }
        // A save needs a name and a current row.
        if (m_nameEdit->text().trimmed().isEmpty() || m_grid->currentRow() < 0) {
            ShowInformation(QStringLiteral("请选择一个用户！"), this);
            return;
        }
        if (!AskYesNo(QStringLiteral("资料修改"), QStringLiteral("确定修改资料吗？"), this))
            return;
        // The rights are appended by caption in the order of the boxes.
        UserEdit edit{{}, m_nameEdit->text(), workNo, m_levelBox->currentText()};
        for (QCheckBox* box : std::as_const(m_rightBoxes))
            edit.rights.append({box->text(), box->isChecked()});
        const UserSave saved = SaveUser(m_query, edit, oldWorkNo);
        if (saved == UserSave::WorkNoTaken) {
            // Another computer took the work number since the test above.
            ShowWarning(kCaption, sameWorkNo, this);
            return;
        }
        if (saved == UserSave::Gone) {
            // Another computer saved or discarded this user since it was listed here: nothing
            // was written. The list shows what is there now; the boxes keep what was typed.
            ShowWarning(kCaption, QStringLiteral("该操作员已被其他电脑修改或删除，请刷新后重试。"),
                        this);
            // The list is reloaded but edit mode is kept, so the user can try again with what was
            // typed.
            listUsers();
            return;
        }
        // After a successful save, the list is reloaded, edit mode is left and the first row's
        // values are shown.
        listUsers();
        ShowInformation(QStringLiteral("修改成功！"), this);
        setEditMode(false);
        showSelectedRow();
    });
}

void Tfrm_user_add::DiscardClick() {
    // If removing the placeholders fails, edit mode stays on.
    if (!RunHandler(this, [this] { m_query.exec(DiscardPlaceholdersSql()); }))
        return;
    // A failed reload is only logged, and the dialog still returns to browse mode.
    try {
        listUsers();
    } catch (const db::SqlError& e) {
        db::logSilentError(e, u"Tfrm_user_add::DiscardClick");
        // The list stays as it was.
    }
    setEditMode(false);
    showSelectedRow();
    // The log entry is written after the screen has returned to browse mode, with the level 一般.
    RunHandler(this, [this] {
        AddUserLog(m_login, QStringLiteral("执行--放弃新增操作员操作!"), m_query,
                   QStringLiteral("一般"));
    });
}

void Tfrm_user_add::DeleteClick() {
    // The question is asked before the current row is tested, so answering yes with no row does
    // nothing.
    if (!AskYesNo(QStringLiteral("用户删除"), QStringLiteral("确定删除当前选择用户吗？"), this))
        return;
    const int row = m_grid->currentRow();
    if (row < 0)
        return;
    try {
        // The operator is deleted by both work number and name. On a database error, the error is
        // only logged and the list is not reloaded.
        m_query.exec(UserDeleteSql(m_grid->value(row, QStringLiteral("工号")).toString(),
                                   m_grid->value(row, QStringLiteral("用户名称")).toString()));
        ShowInformation(QStringLiteral("删除成功！"), this);
        listUsers();
        showSelectedRow();
    } catch (const db::SqlError& e) {
        db::logSilentError(e, u"Tfrm_user_add::DeleteClick");
        // Deleting shows no database error.
    }
}

void Tfrm_user_add::ExitClick() {
    // reject goes through done, so leaving while editing is refused here too.
    reject();
}

void Tfrm_user_add::done(int result) {
    // Every way of closing that reaches done, including accept, reject and Escape, is refused
    // while an edit is open.
    if (m_editing) {
        ShowWarning(kCaption, QStringLiteral("你还有操作没有完成，不能关闭窗口"), this);
        return;
    }
    QDialog::done(result);
}
