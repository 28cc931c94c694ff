/*
 * Lists activities in a grid, filtered by a type tree or a name search, and edits them through
 * Tfrm_hdgl_add. Two queries share one connection: Dbgrid_Ado fills DBGridEh1 and is reopened
 * after changes, while Append_Ado runs deletes and is handed to the editor. The first show opens
 * the full list, and each filter replaces the list's statement, which reopen then repeats. The
 * current row, or the first row when none is chosen, feeds change, delete and 选中项目.
 */
#include "analysis/hdgl_frm.h"

#include "analysis/hdgl_add_frm.h"
#include "db/sql_error.h"
#include "db/sql_log.h"
#include "platform/grid/data_grid.h"
#include "platform/widgets/lb_button.h"
#include "shell/message_boxes.h"
#include "store/ledger_statements.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

namespace {

// Caption of the tree's root; a click on it lists every type by passing an empty type.
const QString kAllTypes = QStringLiteral("全部类别");

} // namespace

Tfrm_hdgl::Tfrm_hdgl(QWidget* parent, const db::Connection& connection)
    : QDialog(parent)
    , Dbgrid_Ado(connection)
    , Append_Ado(connection) {
    setObjectName(QStringLiteral("Tfrm_hdgl"));
    setWindowTitle(QStringLiteral("活动类型管理"));

    auto* buttons = new QHBoxLayout;
    // Wraps AddActivityButton so that each button calls a member handler through a pointer to
    // member; the buttons line up left to right in call order.
    auto button = [this, buttons](const char* caption, const char* name,
                                  void (Tfrm_hdgl::*click)()) {
        return AddActivityButton(this, buttons, caption, name, [this, click] { (this->*click)(); });
    };
    LbButton1 = button("增 加", "LbButton1", &Tfrm_hdgl::LbButton1Click);
    LbButton12 = button("删 除", "LbButton12", &Tfrm_hdgl::LbButton12Click);
    LbButton11 = button("修 改", "LbButton11", &Tfrm_hdgl::LbButton11Click);
    LbButton3 = button("选中项目", "LbButton3", &Tfrm_hdgl::LbButton3Click);
    LbButton3->setToolTip(QStringLiteral("选中项目"));
    LbButton2 = button("退 出", "LbButton2", &Tfrm_hdgl::LbButton2Click);
    buttons->addStretch();

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The root holds the six types as children; FormShow expands it.
    auto* root = new QTreeWidgetItem(TreeView1, QStringList{kAllTypes});
    for (const QString& type : Tfrm_hdgl_add::ActivityTypes())
        new QTreeWidgetItem(root, QStringList{type});
    auto* typeGroup = new QGroupBox(QStringLiteral("活动类别"), this);
    auto* typeLayout = new QVBoxLayout(typeGroup);
    typeLayout->addWidget(TreeView1);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    SpeedButton2 = new QToolButton(this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setText(QStringLiteral("查找"));
    SpeedButton2->setToolTip(QStringLiteral("刷新快速查找活动名称"));
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    // Hands the grid to the list query, which every open and reopen below then fills.
    Dbgrid_Ado.setGrid(DBGridEh1);
    DBGridEh1->setColumns({GridColumn(QStringLiteral("活动类型")).withWidth(90),
                           GridColumn(QStringLiteral("活动名称")).withWidth(140),
                           GridColumn(QStringLiteral("备注")).withWidth(160)});
    auto* nameGroup = new QGroupBox(QStringLiteral("活动名称"), this);
    auto* find = new QHBoxLayout;
    find->addWidget(new QLabel(QStringLiteral("活动名称："), nameGroup));
    find->addWidget(Edit1);
    find->addWidget(SpeedButton2);
    auto* nameLayout = new QVBoxLayout(nameGroup);
    nameLayout->addLayout(find);
    nameLayout->addWidget(DBGridEh1);

    auto* body = new QHBoxLayout;
    body->addWidget(typeGroup, 1);
    body->addWidget(nameGroup, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addLayout(body);
    setFixedSize(640, 420);

    // The first show runs FormShow from showEvent; these three are the only signals wired here.
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(TreeView1, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* node) { TreeView1Click(node); });
    connect(DBGridEh1, &DataGrid::titleClicked, this,
            [this](const QString& field) { DBGridEh1TitleBtnClick(field); });
}

Tfrm_hdgl::~Tfrm_hdgl() = default;

void Tfrm_hdgl::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // m_shown makes FormShow run on the first show only, not each time the dialog is shown again.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

QString Tfrm_hdgl::currentText(const QString& field) const {
    // As on an open list, the first row is current until another is chosen.
    int row = DBGridEh1->currentRow();
    // e.g. with three rows and none current, row 0 is read; with no rows, row stays -1 and the
    // field comes back empty.
    if (row < 0 && DBGridEh1->rowCount() > 0)
        row = 0;
    return DBGridEh1->value(row, field).toString();
}

void Tfrm_hdgl::showList(const std::function<void()>& open) {
    // Only db::SqlError is caught and shown; other exceptions reach the caller.
    try {
        open();
    } catch (const db::SqlError& e) {
        ShowError(e.message(), this);
    }
}

void Tfrm_hdgl::FormShow() {
    // Relies on the root made in the constructor being top-level item 0.
    TreeView1->topLevelItem(0)->setExpanded(true);
    showList([this] { Dbgrid_Ado.open(ActivitiesSql()); });
}

void Tfrm_hdgl::TreeView1Click(QTreeWidgetItem* node) {
    // A click beside every node changes nothing: the list stays as it is.
    if (!node)
        return;
    const QString type = node->text(0).trimmed();
    // The root's caption maps to an empty type for the whole list, and a child passes its own
    // text. Capturing by reference is enough because showList runs the lambda before it returns.
    showList([&] { Dbgrid_Ado.open(ActivitiesOfTypeSql(type == kAllTypes ? QString() : type)); });
}

void Tfrm_hdgl::SpeedButton2Click() {
    showList([this] {
        // The raw, untrimmed search text is passed together with the connection's dialect.
        Dbgrid_Ado.open(ActivitiesNamedLikeSql(Dbgrid_Ado.connection().dialect(), Edit1->text()));
    });
}

void Tfrm_hdgl::runEditor(const QString& mode) {
    {
        Tfrm_hdgl_add editor(this, Append_Ado.connection());
        editor.Mode = mode;
        // For a change, the editor starts from the current row's type and name, which also become
        // OldType and OldName for its update.
        if (mode != QStringLiteral("1")) {
            editor.OldType = currentText(QStringLiteral("活动类型"));
            editor.OldName = currentText(QStringLiteral("活动名称"));
            editor.SelectType(editor.OldType);
            editor.Edit1->setText(editor.OldName);
        }
        editor.exec();
    }
    // reopen repeats the last statement, so the filter in force (type, name or all) is kept.
    showList([this] { Dbgrid_Ado.reopen(); });
}

void Tfrm_hdgl::LbButton1Click() {
    runEditor(QStringLiteral("1"));
}

void Tfrm_hdgl::LbButton11Click() {
    runEditor(QStringLiteral("0"));
}

void Tfrm_hdgl::LbButton12Click() {
    // Deleted without asking; any error ends the command silently.
    try {
        // The current row's type and name pick what is deleted; with no rows, both are empty.
        Append_Ado.exec(DeleteActivitySql(currentText(QStringLiteral("活动类型")),
                                          currentText(QStringLiteral("活动名称"))));
        ShowInformation(QStringLiteral("删除成功!"), this);
        // Skipped when the delete throws, so the list is reopened only after a delete that
        // succeeded.
        Dbgrid_Ado.reopen();
    } catch (const db::SqlError& e) {
        db::logSilentError(e, u"Tfrm_hdgl::LbButton12Click");
    }
}

void Tfrm_hdgl::LbButton3Click() {
    // Only the name is checked; the type is read from the same row.
    const QString name = currentText(QStringLiteral("活动名称")).trimmed();
    if (name.isEmpty()) {
        ShowInformation(QStringLiteral("你未选中表格的项目!"), this);
        return;
    }
    // ActivityText builds the ledger's text from the name and then the type; the dialog accepts
    // after emitting.
    Q_EMIT activityChosen(ActivityText(name, currentText(QStringLiteral("活动类型"))));
    accept();
}

void Tfrm_hdgl::LbButton2Click() {
    reject();
}

void Tfrm_hdgl::DBGridEh1TitleBtnClick(const QString& field) {
    // The grid sorts itself by the clicked field's name.
    DBGridEh1->sortByClickRule(field);
}
