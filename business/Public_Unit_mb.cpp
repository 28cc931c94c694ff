#include "business/Public_Unit_mb.h"

#include "business/list_part.h"
#include "business/period_host.h"
#include "business/scanner_entry.h"
#include "business/screen_rights.h"
#include "db/sql_error.h"
#include "db/sql_log.h"
#include "platform/grid/data_grid.h"
#include "platform/widgets/lb_button.h"
#include "shell/grid_export.h"
#include "shell/message_boxes.h"
#include "shell/public_unit.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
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
        static_cast<EntryEditors&>(*this) = m_entry->buildEditors(parts);
    }
    m_commands = new CommandBar(this, [this](const std::function<bool()>& handler) {
        bool accepted = false;
        RunGuarded([&] { accepted = handler(); });
        return accepted;
    });
    auto add = [this](const char* name, const char* caption, bool (TMb_Public_Unit::*click)()) {
        if (!m_parts.has(name))
            return static_cast<LbButton*>(nullptr);
        return m_commands->add(name, QString::fromUtf8(caption),
                               [this, click] { return (this->*click)(); });
    };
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
    m_mainLayout->addWidget(DBGridEh1, 1);
}

TMb_Public_Unit::~TMb_Public_Unit() = default;

void TMb_Public_Unit::Create() {
    if (m_created)
        return;
    m_created = true;
    const std::vector<GridColumn> columns = ListColumns();
    if (!columns.empty())
        DBGridEh1->setColumns(columns);
    FormCreate();
}

bool TMb_Public_Unit::RunGuarded(const std::function<void()>& handler) {
    return RunHandler(this, handler);
}

LbButton* TMb_Public_Unit::NewButton(const char* name, const QString& caption) {
    return m_commands->make(name, caption, {});
}

void TMb_Public_Unit::PutButtonsFirst(std::initializer_list<LbButton*> buttons) {
    m_commands->putFirst(buttons);
}

void TMb_Public_Unit::bindButton(LbButton* button, std::function<bool()> handler) {
    m_commands->bind(button, std::move(handler));
}

// ---- showing and closing -------------------------------------------------------------------

void TMb_Public_Unit::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // A screen built without CreateScreen creates itself now.
    RunGuarded([this] { Create(); });
    // Enter moves the focus on like Tab in every editor of the screen.
    for (QWidget* child : findChildren<QWidget*>())
        if (child->focusPolicy() != Qt::NoFocus)
            child->installEventFilter(this);
    if (m_scanner)
        m_scanner->install();
    FormShow();
}

void TMb_Public_Unit::FormShow() {
    if (m_entry)
        m_entry->showOwner(Login);
}

void TMb_Public_Unit::closeEvent(QCloseEvent* event) {
    FormClose();
    QWidget::closeEvent(event);
}

void TMb_Public_Unit::FormClose() {
    Q_EMIT statusText(QString());
}

void TMb_Public_Unit::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_periodHost)
        m_periodHost->place();
}

bool TMb_Public_Unit::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Enter on a row of the list is the list's own (ListPart::activated).
    auto* widget = qobject_cast<QWidget*>(watched);
    if (enter && key->modifiers() == Qt::NoModifier && watched != DBGridEh1 &&
        !qobject_cast<LbButton*>(watched) && widget && isAncestorOf(widget)) {
        focusNextChild();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TMb_Public_Unit::SetScanCodeBox(QWidget* box) {
    m_scanner = new ScannerEntry(
        box, sldb, DBComboBoxEh3, [this](const QString& code) { return LookUpCode(code); },
        [this](const std::function<void()>& step) { RunGuarded(step); }, this);
    connect(m_scanner, &ScannerEntry::statusText, this, &TMb_Public_Unit::statusText);
}

void TMb_Public_Unit::ForgetLastScan() {
    if (m_scanner)
        m_scanner->forgetLastScan();
}

QString TMb_Public_Unit::UnknownCodeText() {
    return ScannerEntry::unknownCodeText();
}

// ---- the rights of the buttons -------------------------------------------------------------

bool TMb_Public_Unit::CheckAddRight() {
    return WarnUnlessRight(Login, ScreenRight::AddDocuments, this);
}

bool TMb_Public_Unit::LbButton1Click() {
    ForgetLastScan();
    if (!CheckAddRight())
        return false;
    db::Query query(Login.Connection);
    NewDocNo = NewDocumentNo(TableName, query);
    return true;
}

bool TMb_Public_Unit::LbButton2Click() {
    return WarnUnlessRight(Login, ScreenRight::ChangeDocuments, this);
}

bool TMb_Public_Unit::LbButton3Click() {
    return WarnUnlessRight(Login, ScreenRight::ChangeDocuments, this);
}

bool TMb_Public_Unit::LbButton7Click() {
    return WarnUnlessRight(Login, ScreenRight::ExportData, this) &&
           ExportGrid(DBGridEh1, ExportFileName);
}

bool TMb_Public_Unit::KlLbButton11Click() {
    return WarnUnlessRight(Login, ScreenRight::DesignReports, this);
}

bool TMb_Public_Unit::ExportGrid(DataGrid* grid, const QString& defaultFileName) {
    return ExportDataGrid(this, grid, defaultFileName);
}

bool TMb_Public_Unit::ExportAndLog(const QString& module) {
    if (!TMb_Public_Unit::LbButton7Click())
        return false;
    RunGuarded([&] {
        AddUserLog(Login, QStringLiteral("导出表格数据成功!导出的模块为--") + module, Append_Ado);
    });
    return true;
}

// ---- the list and the period panel ---------------------------------------------------------

QString TMb_Public_Unit::QueryErrorText() {
    return ListPart::errorText();
}

QString TMb_Public_Unit::QueryTimingText(double startTick, double endTick, int rows) {
    return ListPart::timingText(startTick, endTick, rows);
}

QString TMb_Public_Unit::CurrentListSql() const {
    return m_list->shownSql();
}

bool TMb_Public_Unit::ShowLine(const QString& number, const QDate& date) {
    const db::Statement dayList = DayListSql(date);
    if (dayList.sql.isEmpty())
        return false;
    HideQueryPanel();
    m_list->open(dayList);
    return m_list->selectRow(number);
}

void TMb_Public_Unit::SetQueryPanel(PeriodQueryPanel* panel, QPoint offset) {
    m_periodHost = new PeriodHost(panel, this);
    m_periodHost->popUp(DBGridEh1, offset);
    m_periodHost->bind(m_commands->guarded([this] { return LbButton9Click(); }),
                       m_commands->guarded([this] { return LbButton4Click(); }),
                       m_commands->guarded([this] { return LbButton8Click(); }));
}

PeriodQueryPanel* TMb_Public_Unit::QueryPanel() const {
    return m_periodHost ? m_periodHost->panel() : nullptr;
}

void TMb_Public_Unit::DockQueryPanel() {
    if (m_periodHost)
        m_periodHost->dock(m_mainLayout, 0);
}

void TMb_Public_Unit::HideQueryPanel() {
    if (m_periodHost)
        m_periodHost->hide();
}

bool TMb_Public_Unit::LbButton4Click() {
    const db::Statement statement = AllListSql();
    if (statement.sql.isEmpty())
        return true;
    HideQueryPanel();
    try {
        m_list->open(statement);
    } catch (const db::SqlError& e) {
        ShowError(e.message(), this);
        return false;
    }
    return true;
}

bool TMb_Public_Unit::LbButton6Click() {
    if (m_periodHost)
        m_periodHost->toggle();
    return true;
}

bool TMb_Public_Unit::LbButton8Click() {
    HideQueryPanel();
    return true;
}

bool TMb_Public_Unit::LbButton9Click() {
    try {
        m_list->open(QueryListSql());
        HideQueryPanel();
    } catch (const db::SqlError& e) {
        db::logSilentError(e, u"TMb_Public_Unit::LbButton9Click");
        m_list->close();
        ShowInformation(QueryErrorText(), this);
        return false;
    }
    return true;
}

void TMb_Public_Unit::DBGridEh1TitleBtnClick(const QString& field) {
    DBGridEh1->sortByClickRule(field);
}

// ---- the parts a screen asks for -----------------------------------------------------------

void TMb_Public_Unit::BuildReportMenus(const ReportMenus::Setup& menus) {
    m_reportMenus = new ReportMenus(
        menus, {.widget = this,
                .print = LbButton5,
                .design = KlLbButton11,
                .list = m_list,
                .query = &Append_Ado,
                .periodReport = [this] { return PeriodReportFile(); },
                .documentReport = [this] { return DocumentReportFile(); },
                .guard = [this](const std::function<void()>& handler) { RunGuarded(handler); },
                .header = [this] { Q_EMIT commandRequested(CommandId::CompanyInfo); }});
}

void TMb_Public_Unit::N2Click() {
    m_reportMenus->N2->trigger();
}

void TMb_Public_Unit::MenuItem2Click() {
    m_reportMenus->MenuItem2->trigger();
}

LineEntry::Screen TMb_Public_Unit::LineEntryScreen() {
    return {.widget = this,
            .list = m_list,
            .mayAdd = [this] { return CheckAddRight(); },
            .mayChange = [this] { return TMb_Public_Unit::LbButton3Click(); },
            .add = [this] { return LbButton1Click(); },
            .forgetLastScan = [this] { ForgetLastScan(); },
            .todayList = [this] { return TodayListSql(); },
            .hideQueryPanel = [this] { HideQueryPanel(); }};
}
