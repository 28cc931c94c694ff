#include "admin/rzhi_frm.h"

#include "db/Public_DM.h"
#include "db/query.h"
#include "db/sql_error.h"
#include "platform/grid/data_grid.h"
#include "platform/widgets/date_edit.h"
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

const QStringList kNatures = {QStringLiteral("重要"), QStringLiteral("一般"),
                              QStringLiteral("全部")};

QComboBox* chooseOnlyList(QWidget* parent, const char* name) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setMinimumWidth(110);
    return box;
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
    auto tool = [this, toolBar](const char* name, const QString& text) {
        auto* button = new QToolButton(this);
        button->setObjectName(QLatin1String(name));
        button->setText(text);
        button->setToolTip(text);
        button->setAutoRaise(true);
        toolBar->addWidget(button);
        return button;
    };
    m_exitButton = tool("exitButton", QStringLiteral("退出管理"));
    toolBar->addSeparator();
    m_queryButton = tool("queryButton", QStringLiteral("刷新下面条件记录"));
    m_exportButton = tool("exportButton", QStringLiteral("导出EXCEL"));
    m_deleteLogButton = tool("deleteLogButton", QStringLiteral("删除日志"));
    m_deleteLogButton->setEnabled(false);

    auto* queryPanel = new QGroupBox(QStringLiteral("系统操作日志查询"), this);
    queryPanel->setObjectName(QStringLiteral("queryPanel"));
    m_fromDate = new DateEdit(queryPanel);
    m_fromDate->setObjectName(QStringLiteral("queryFromDate"));
    m_toDate = new DateEdit(queryPanel);
    m_toDate->setObjectName(QStringLiteral("queryToDate"));
    m_workNoBox = chooseOnlyList(queryPanel, "queryWorkNoBox");
    m_natureBox = chooseOnlyList(queryPanel, "queryNatureBox");
    auto* queryRow = new QHBoxLayout(queryPanel);
    queryRow->addWidget(new QLabel(QStringLiteral("操作日期："), queryPanel));
    queryRow->addWidget(m_fromDate);
    queryRow->addWidget(new QLabel(QStringLiteral("至"), queryPanel));
    queryRow->addWidget(m_toDate);
    queryRow->addSpacing(16);
    queryRow->addWidget(new QLabel(QStringLiteral("操作员工号："), queryPanel));
    queryRow->addWidget(m_workNoBox);
    queryRow->addSpacing(16);
    queryRow->addWidget(new QLabel(QStringLiteral("操作性质："), queryPanel));
    queryRow->addWidget(m_natureBox);
    queryRow->addStretch();

    m_deletePanel = new QGroupBox(QStringLiteral("删除日志选项"), this);
    m_deletePanel->setObjectName(QStringLiteral("deletePanel"));
    m_deleteFromDate = new DateEdit(m_deletePanel);
    m_deleteFromDate->setObjectName(QStringLiteral("deleteFromDate"));
    m_deleteToDate = new DateEdit(m_deletePanel);
    m_deleteToDate->setObjectName(QStringLiteral("deleteToDate"));
    m_deleteNatureBox = chooseOnlyList(m_deletePanel, "deleteNatureBox");
    m_deleteWorkNoBox = chooseOnlyList(m_deletePanel, "deleteWorkNoBox");
    m_deleteButton = new QPushButton(QStringLiteral("删 除"), m_deletePanel);
    m_deleteButton->setObjectName(QStringLiteral("deleteButton"));
    m_cancelDeleteButton = new QPushButton(QStringLiteral("取 消"), m_deletePanel);
    m_cancelDeleteButton->setObjectName(QStringLiteral("cancelDeleteButton"));
    for (QPushButton* button : {m_deleteButton, m_cancelDeleteButton})
        button->setAutoDefault(false);
    auto* deleteRow = new QHBoxLayout(m_deletePanel);
    deleteRow->addWidget(new QLabel(QStringLiteral("删除日期范围："), m_deletePanel));
    deleteRow->addWidget(m_deleteFromDate);
    deleteRow->addWidget(new QLabel(QStringLiteral("至"), m_deletePanel));
    deleteRow->addWidget(m_deleteToDate);
    deleteRow->addSpacing(16);
    deleteRow->addWidget(new QLabel(QStringLiteral("操作性质："), m_deletePanel));
    deleteRow->addWidget(m_deleteNatureBox);
    deleteRow->addSpacing(16);
    deleteRow->addWidget(new QLabel(QStringLiteral("操作员工号："), m_deletePanel));
    deleteRow->addWidget(m_deleteWorkNoBox);
    deleteRow->addStretch();
    deleteRow->addWidget(m_deleteButton);
    deleteRow->addWidget(m_cancelDeleteButton);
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

    connect(m_exitButton, &QToolButton::clicked, this, &Tfrm_option_system_rz::ExitClick);
    connect(m_queryButton, &QToolButton::clicked, this, &Tfrm_option_system_rz::QueryClick);
    connect(m_exportButton, &QToolButton::clicked, this, &Tfrm_option_system_rz::ExportClick);
    connect(m_deleteLogButton, &QToolButton::clicked, this, &Tfrm_option_system_rz::DeleteLogClick);
    connect(m_deleteButton, &QPushButton::clicked, this, &Tfrm_option_system_rz::DeleteClick);
    connect(m_cancelDeleteButton, &QPushButton::clicked, this,
            &Tfrm_option_system_rz::CancelDeleteClick);
    // A title click sorts the loaded rows: ascending first, then descending, and so on.
    connect(m_grid, &DataGrid::titleClicked, this, [this](const QString& field) {
        m_grid->sortBy(field, m_grid->sortMarker(field) == SortMarker::Down);
    });

    fillWorkNumbers();
    const QDate today = QDate::currentDate();
    m_fromDate->setDate(today.addDays(-30));
    m_toDate->setDate(today);
}

Tfrm_option_system_rz::~Tfrm_option_system_rz() = default;

void Tfrm_option_system_rz::fillWorkNumbers() {
    db::Query query(m_list.connection());
    query.open(LogWorkNumbersSql());
    for (; !query.eof(); query.next()) {
        const QString workNo = query.text(QStringLiteral("工号"));
        m_workNoBox->addItem(workNo);
        m_deleteWorkNoBox->addItem(workNo);
    }
    query.close();
    for (QComboBox* box : {m_workNoBox, m_deleteWorkNoBox})
        box->addItem(QStringLiteral("全部"));
    m_natureBox->addItems(kNatures);
    m_deleteNatureBox->addItems(kNatures);
    for (QComboBox* box : {m_workNoBox, m_natureBox, m_deleteWorkNoBox, m_deleteNatureBox})
        box->setCurrentIndex(-1);
}

void Tfrm_option_system_rz::QueryClick() {
    int rows = 0;
    try {
        rows = m_list.open(
            LogQuerySql(LogPattern(m_list.connection().dialect(), m_workNoBox->currentText()),
                        LogPattern(m_list.connection().dialect(), m_natureBox->currentText()),
                        m_fromDate->date(), m_toDate->date()));
    } catch (const db::SqlError& e) {
        ShowError(e.message(), this);
        return;
    }
    if (rows == 0) {
        ShowWarning(QStringLiteral("日志查询"),
                    QStringLiteral("没有查到此日期范围内符合的日志操作"), this);
        return;
    }
    m_deleteLogButton->setEnabled(true);
}

void Tfrm_option_system_rz::ExportClick() {
    if (!m_list.isOpen() || m_list.rowCount() == 0) {
        ShowInformation(QStringLiteral("当前无数据可导出!"), this);
        return;
    }
    ExportDataGrid(this, m_grid, QStringLiteral("系统操作日志查询"));
}

void Tfrm_option_system_rz::DeleteLogClick() {
    const QDate today = QDate::currentDate();
    m_deleteFromDate->setDate(today.addDays(-60));
    m_deleteToDate->setDate(today.addDays(-30));
    m_deletePanel->show();
}

void Tfrm_option_system_rz::DeleteClick() {
    try {
        db::Query query(m_list.connection());
        query.exec(LogDeleteSql(
            LogPattern(m_list.connection().dialect(), m_deleteWorkNoBox->currentText()),
            LogPattern(m_list.connection().dialect(), m_deleteNatureBox->currentText()),
            m_deleteFromDate->date(), m_deleteToDate->date()));
        m_list.reopen();
    } catch (const db::SqlError& e) {
        ShowError(e.message(), this);
        return;
    }
    ShowInformation(QStringLiteral("删除日志成功!"), this);
    m_deletePanel->hide();
}

void Tfrm_option_system_rz::CancelDeleteClick() {
    m_deletePanel->hide();
}

void Tfrm_option_system_rz::ExitClick() {
    reject();
}
