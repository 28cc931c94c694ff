/*
 * Builds the template screen's widgets from its declared parts and carries the handlers the family
 * shares. The constructor makes the entry panel (only with Panel1), one button per declared name
 * bound through the command bar's guard, and the list grid, then stacks them vertically. Columns
 * and FormCreate wait for Create(), which runs once, from CreateScreen or the first show; the
 * first show also installs Enter-moves-focus and runs FormShow. The list handlers ask the virtual
 * statements, where an empty statement means no such list.
 */
#include "business/Public_Unit_mb.h"

#include "business/enter_moves_focus.h"
#include "platform/grid/data_grid.h"
#include "shell/grid_export.h"
#include "shell/public_unit.h"

#include <QVBoxLayout>

TMb_Public_Unit::TMb_Public_Unit(const LoginState& login, QWidget* parent, const QString& docKind,
                                 const QString& partnerKind, const ScreenParts& parts)
    : QWidget(parent)
    , Login(login)
    , DocKind(docKind)
    , PartnerKind(partnerKind)
    , m_parts(parts)
    , Append_Ado(login.Connection) {
    setObjectName(QStringLiteral("TMb_Public_Unit"));
    setWindowTitle(QStringLiteral("正在打开 请稍后......"));
    setAttribute(Qt::WA_DeleteOnClose);
    if (parts.has("Panel1")) {
        m_entry = new EntryPanel(this);
        // Fills the EntryEditors base with the editors the panel built from the parts, so derived
        // screens reach them by their field names.
        static_cast<EntryEditors&>(*this) = m_entry->buildEditors(parts);
    }
    m_commands = new CommandBar(this);
    // An undeclared name yields null, so its CommandButtons field stays null and no button is
    // made; the member pointer calls virtually, so a derived override runs.
    auto add = [this](const char* name, const char* caption, bool (TMb_Public_Unit::*click)()) {
        if (!m_parts.has(name))
            return static_cast<LbButton*>(nullptr);
        return m_commands->add(name, QString::fromUtf8(caption),
                               [this, click] { return (this->*click)(); });
    };
    // add inserts before the row's trailing stretch, so this call order is the left-to-right
    // order, with 修 改 ahead of 删 除.
    LbButton1 = add("LbButton1", "增 加", &TMb_Public_Unit::LbButton1Click);
    LbButton3 = add("LbButton3", "修 改", &TMb_Public_Unit::LbButton3Click);
    LbButton2 = add("LbButton2", "删 除", &TMb_Public_Unit::LbButton2Click);
    LbButton4 = add("LbButton4", "全部记录", &TMb_Public_Unit::LbButton4Click);
    LbButton6 = add("LbButton6", "查 询", &TMb_Public_Unit::LbButton6Click);
    LbButton7 = add("LbButton7", "导出Excel", &TMb_Public_Unit::LbButton7Click);
    LbButton5 = add("LbButton5", "打 印", &TMb_Public_Unit::LbButton5Click);
    KlLbButton11 = add("KlLbButton11", "设计报表", &TMb_Public_Unit::KlLbButton11Click);

    m_list = new ListPart(login, this);
    DBGridEh1 = m_list->grid();
    // These line columns stay unless Create() finds a non-empty ListColumns().
    DBGridEh1->setColumns(ListPart::lineColumns());
    m_list->setTitleClick(
        [this](const QString& field) { RunGuarded([&] { DBGridEh1TitleBtnClick(field); }); });
    Bind(m_list, &ListPart::activated, [this] { DBGridEh1DblClick(); });
    connect(m_list, &ListPart::statusText, this, &TMb_Public_Unit::statusText);

    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->setSpacing(2);
    if (m_entry)
        m_mainLayout->addWidget(m_entry);
    m_mainLayout->addLayout(m_commands->row());
    // Stretch factor 1 gives the grid all spare height.
    m_mainLayout->addWidget(DBGridEh1, 1);
}

void TMb_Public_Unit::Create() {
    // CreateWiredScreen calls Create() and the first show calls it again; the flag makes the
    // second call do nothing, so FormCreate runs once.
    if (m_created)
        return;
    m_created = true;
    const std::vector<GridColumn> columns = ListColumns();
    if (!columns.empty())
        DBGridEh1->setColumns(columns);
    FormCreate();
}

void TMb_Public_Unit::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // A screen built without CreateScreen creates itself now.
    RunGuarded([this] { Create(); });
    // Built after Create() because the helper filters only the children that exist when it is
    // constructed, which then include those FormCreate added.
    m_enter = new EnterMovesFocus(this, DBGridEh1, [this] { focusNextChild(); });
    FormShow();
}

bool TMb_Public_Unit::eventFilter(QObject* watched, QEvent* event) {
    // Before the first show m_enter is null and every event goes to QWidget.
    return (m_enter && m_enter->filter(watched, event)) || QWidget::eventFilter(watched, event);
}

void TMb_Public_Unit::FormShow() {
    if (m_entry)
        m_entry->showOwner(Login);
}

bool TMb_Public_Unit::LbButton1Click() {
    if (!CheckAddRight())
        return false;
    if (!TableName.isEmpty()) {
        db::Query query(Login.Connection);
        // Without a TableName, NewDocNo keeps its previous value.
        NewDocNo = NewDocumentNo(TableName, query);
    }
    return true;
}

bool TMb_Public_Unit::ExportGrid(DataGrid* grid, const QString& defaultFileName) {
    return ExportDataGrid(this, grid, defaultFileName);
}

void TMb_Public_Unit::DockQueryPanel() {
    if (m_periodHost)
        m_periodHost->dock(m_mainLayout);
}

bool TMb_Public_Unit::ShowLine(const QString& number, const QDate& date) {
    const db::Statement dayList = DayListSql(date);
    // The period panel is hidden only when a day list exists; the result is the list part's.
    if (!dayList.sql.isEmpty() && m_periodHost)
        m_periodHost->hide();
    return m_list->showLine(dayList, number);
}

bool TMb_Public_Unit::LbButton4Click() {
    const db::Statement all = AllListSql();
    // No statement is not a refusal: the click succeeds and nothing is shown.
    if (all.sql.isEmpty())
        return true;
    if (m_periodHost)
        m_periodHost->hide();
    return m_list->openOrShow([&] { return all; }, ListPart::OnRefusal::ShowMessage,
                              "TMb_Public_Unit::LbButton4Click");
}

bool TMb_Public_Unit::LbButton6Click() {
    // Returns true even when the screen has no period panel.
    if (m_periodHost)
        m_periodHost->toggle();
    return true;
}

bool TMb_Public_Unit::LbButton7Click() {
    // Short-circuit: without the right no export dialog opens.
    return WarnUnless(ScreenRight::ExportData) && ExportGrid(DBGridEh1, ExportFileName);
}

bool TMb_Public_Unit::LbButton8Click() {
    if (m_periodHost)
        m_periodHost->hide();
    return true;
}

bool TMb_Public_Unit::LbButton9Click() {
    if (!m_list->openOrShow([this] { return QueryListSql(); }, ListPart::OnRefusal::CloseAndHint,
                            "TMb_Public_Unit::LbButton9Click"))
        return false;
    // Reached only when the query list opened, so a refused query leaves the panel shown.
    if (m_periodHost)
        m_periodHost->hide();
    return true;
}

bool TMb_Public_Unit::ExportAndLog(const QString& module) {
    // Qualified to call the template's own 导出Excel, so a derived LbButton7Click can call
    // ExportAndLog without calling itself again.
    if (!TMb_Public_Unit::LbButton7Click())
        return false;
    // A failing log write is shown through the guard, yet the export still counts as done.
    RunGuarded([&] {
        AddUserLog(Login, QStringLiteral("导出表格数据成功!导出的模块为--") + module, Append_Ado);
    });
    return true;
}
