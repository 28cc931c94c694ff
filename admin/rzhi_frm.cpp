/*
 * A maximized dialog lists operation log rows in a DataGrid and deletes log rows by conditions.
 * Two panels each hold a LogConditions built by conditionsRow. The query panel feeds LogQuerySql,
 * and the hidden delete panel feeds LogDeleteSql, both through logSql. The GridQuery m_list loads
 * query results into the grid. The delete-log tool button stays disabled until a query returns
 * rows, so the delete panel can be shown only after that. The work-number lists and all statements
 * use the connection given to the constructor.
 */
#include "admin/rzhi_frm.h"

#include "db/query.h"
#include "platform/grid/data_grid.h"
#include "platform/widgets/date_edit.h"
#include "shell/dialog_buttons.h"
#include "shell/grid_export.h"
#include "shell/message_boxes.h"
#include "store/log_statements.h"

#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The last choice, 全部, goes to LogPattern as text like the others.
const QStringList kNatures = {QStringLiteral("重要"), QStringLiteral("一般"),
                              QStringLiteral("全部")};

// The conditions' controls, named <prefix>FromDate, <prefix>ToDate, <prefix>WorkNoBox and
// <prefix>NatureBox, in a row of the panel: the date range, then the work number and the nature
// (or the nature first).
LogConditions conditionsRow(QGroupBox* panel, const QString& prefix, const QString& dateCaption,
                            bool natureFirst) {
    LogConditions conditions{new DateEdit(panel), new DateEdit(panel)};
    conditions.from->setObjectName(prefix + QStringLiteral("FromDate"));
    conditions.to->setObjectName(prefix + QStringLiteral("ToDate"));
    // Building the layout with the panel as parent installs it as the panel's layout. The
    // constructor later takes it back from panel->layout() to append the delete buttons.
    auto* row = new QHBoxLayout(panel);
    row->addWidget(new QLabel(dateCaption, panel));
    row->addWidget(conditions.from);
    row->addWidget(new QLabel(QStringLiteral("至"), panel));
    row->addWidget(conditions.to);
    // box is a reference to a pointer, so each new combo box lands in the conditions' own field.
    auto choice = [&](QComboBox*& box, const char* name, const QString& caption) {
        box = new QComboBox(panel);
        box->setObjectName(prefix + QLatin1String(name));
        box->setMinimumWidth(110);
        row->addSpacing(16);
        row->addWidget(new QLabel(caption, panel));
        row->addWidget(box);
    };
    auto workNo = [&] { choice(conditions.workNo, "WorkNoBox", QStringLiteral("操作员工号：")); };
    auto nature = [&] { choice(conditions.nature, "NatureBox", QStringLiteral("操作性质：")); };
    if (natureFirst) {
        nature();
        workNo();
    } else {
        workNo();
        nature();
    }
    row->addStretch();
    return conditions;
}

// A log statement (LogQuerySql, LogDeleteSql) of the conditions.
QString logSql(QString (*statement)(const QString&, const QString&, const QDate&, const QDate&),
               const LogConditions& conditions, const db::SqlDialect& dialect) {
    // Each combo box's current text goes through LogPattern for the connection's dialect; an
    // unchosen box gives empty text.
    return statement(LogPattern(dialect, conditions.workNo->currentText()),
                     LogPattern(dialect, conditions.nature->currentText()), conditions.from->date(),
                     conditions.to->date());
}

} // namespace

Tfrm_option_system_rz::Tfrm_option_system_rz(QWidget* parent, const db::Connection& connection)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
    , m_list(connection) {
    setObjectName(QStringLiteral("Tfrm_option_system_rz"));
    setWindowTitle(QStringLiteral("系统操作日志查询"));
    setWindowState(Qt::WindowMaximized);

    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("logToolBar"));
    auto tool = [toolBar](const char* name, const QString& text, std::function<void()> clicked) {
        return AddToolButton(toolBar, name, text, text, clicked);
    };
    tool("exitButton", QStringLiteral("退出管理"), [this] { ExitClick(); });
    toolBar->addSeparator();
    tool("queryButton", QStringLiteral("刷新下面条件记录"), [this] { QueryClick(); });
    tool("exportButton", QStringLiteral("导出EXCEL"), [this] { ExportClick(); });
    m_deleteLogButton =
        tool("deleteLogButton", QStringLiteral("删除日志"), [this] { DeleteLogClick(); });
    // It stays disabled until a query returns at least one row.
    m_deleteLogButton->setEnabled(false);

    auto* queryPanel = new QGroupBox(QStringLiteral("系统操作日志查询"), this);
    queryPanel->setObjectName(QStringLiteral("queryPanel"));
    m_query =
        conditionsRow(queryPanel, QStringLiteral("query"), QStringLiteral("操作日期："), false);

    m_deletePanel = new QGroupBox(QStringLiteral("删除日志选项"), this);
    m_deletePanel->setObjectName(QStringLiteral("deletePanel"));
    m_delete = conditionsRow(m_deletePanel, QStringLiteral("delete"),
                             QStringLiteral("删除日期范围："), true);
    // The cast holds because conditionsRow gave the panel a QHBoxLayout.
    auto* deleteRow = static_cast<QHBoxLayout*>(m_deletePanel->layout());
    deleteRow->addWidget(NewPushButton(m_deletePanel, "deleteButton", QStringLiteral("删 除"),
                                       [this] { DeleteClick(); }));
    deleteRow->addWidget(NewPushButton(m_deletePanel, "cancelDeleteButton", QStringLiteral("取 消"),
                                       [this] { CancelDeleteClick(); }));
    m_deletePanel->hide();

    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("logGrid"));
    m_grid->setColumns(
        {GridColumn(QStringLiteral("日期"), QStringLiteral("操作日期")).withWidth(100),
         GridColumn(QStringLiteral("时间"), QStringLiteral("操作时间")).withWidth(90),
         GridColumn(QStringLiteral("操作电脑名"), QStringLiteral("操作所使用的电脑名"))
             .withWidth(140),
         GridColumn(QStringLiteral("操作内容"), QStringLiteral("操作内容")).withWidth(520),
         GridColumn(QStringLiteral("操作员"), QStringLiteral("操作员姓名")).withWidth(110),
         GridColumn(QStringLiteral("工号"), QStringLiteral("操作员工号")).withWidth(90),
         GridColumn(QStringLiteral("性质"), QStringLiteral("操作重要性")).withWidth(90)});
    m_grid->setFooterVisible(true);
    m_list.setGrid(m_grid);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(toolBar);
    layout->addWidget(queryPanel);
    layout->addWidget(m_deletePanel);
    layout->addWidget(m_grid, 1);

    // A title click sorts the loaded rows: ascending first, then descending, and so on.
    connect(m_grid, &DataGrid::titleClicked, this, [this](const QString& field) {
        m_grid->sortBy(field, m_grid->sortMarker(field) == SortMarker::Down);
    });

    // Work numbers are read once, so a number first logged after the dialog opens is not offered
    // until it is opened again.
    db::Query query(m_list.connection());
    const QStringList workNumbers = LogWorkNumbers(query);
    // Both panels get the same choices, with 全部 after the work numbers. Index -1 leaves each box
    // blank until the user chooses.
    for (const LogConditions* conditions : {&m_query, &m_delete}) {
        conditions->workNo->addItems(workNumbers);
        conditions->workNo->addItem(QStringLiteral("全部"));
        conditions->nature->addItems(kNatures);
        conditions->workNo->setCurrentIndex(-1);
        conditions->nature->setCurrentIndex(-1);
    }
    const QDate today = QDate::currentDate();
    // The query panel starts on the last 30 days up to today; the delete panel gets its dates only
    // when it is shown.
    m_query.from->setDate(today.addDays(-30));
    m_query.to->setDate(today);
}

void Tfrm_option_system_rz::QueryClick() {
    int rows = 0;
    // When the open reports failure, this returns without the warning and without enabling the
    // delete button.
    if (!RunHandler(this, [&] {
            rows = m_list.open(logSql(LogQuerySql, m_query, m_list.connection().dialect()));
        }))
        return;
    // An empty result warns but does not disable the delete button, so the button stays enabled
    // after an earlier query that returned rows.
    if (rows == 0) {
        ShowWarning(QStringLiteral("日志查询"),
                    QStringLiteral("没有查到此日期范围内符合的日志操作"), this);
        return;
    }
    m_deleteLogButton->setEnabled(true);
}

void Tfrm_option_system_rz::ExportClick() {
    // A list never opened and an opened empty one are both reported as having nothing to export.
    if (!m_list.isOpen() || m_list.rowCount() == 0) {
        ShowInformation(QStringLiteral("当前无数据可导出!"), this);
        return;
    }
    ExportDataGrid(this, m_grid, QStringLiteral("系统操作日志查询"));
}

void Tfrm_option_system_rz::DeleteLogClick() {
    const QDate today = QDate::currentDate();
    // The range is reset on every showing, to 60 days ago through 30 days ago, so dates chosen at
    // an earlier showing are not kept.
    m_delete.from->setDate(today.addDays(-60));
    m_delete.to->setDate(today.addDays(-30));
    m_deletePanel->show();
}

void Tfrm_option_system_rz::DeleteClick() {
    if (!RunHandler(this, [this] {
            db::Query query(m_list.connection());
            // The delete and the reopening of the list run in one handler, so a failed delete also
            // skips the refresh and keeps the panel open.
            query.exec(logSql(LogDeleteSql, m_delete, m_list.connection().dialect()));
            m_list.reopen();
        }))
        return;
    ShowInformation(QStringLiteral("删除日志成功!"), this);
    m_deletePanel->hide();
}

void Tfrm_option_system_rz::CancelDeleteClick() {
    // Only hides the panel; its choices stay until the next showing resets the dates.
    m_deletePanel->hide();
}

void Tfrm_option_system_rz::ExitClick() {
    reject();
}
