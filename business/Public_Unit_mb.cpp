#include "business/Public_Unit_mb.h"

#include "business/command_bar.h"
#include "business/entry_panel.h"
#include "business/list_part.h"
#include "business/period_host.h"
#include "business/period_query_panel.h"
#include "business/scanner_entry.h"

#include "db/sql_error.h"
#include "db/sql_log.h"
#include "platform/grid/data_grid.h"
#include "platform/widgets/date_edit.h"
#include "platform/widgets/lb_button.h"
#include "platform/widgets/number_edit.h"
#include "shell/grid_export.h"
#include "shell/message_boxes.h"
#include "shell/public_unit.h"
#include "shell/report_printing.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace {

QComboBox* makeCombo(QWidget* parent, bool editable = true) {
    auto* box = new QComboBox(parent);
    box->setEditable(editable);
    if (editable)
        box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumWidth(120);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return box;
}

NumberEdit* makeNumber(QWidget* parent) {
    auto* edit = new NumberEdit(parent);
    edit->setMinimumWidth(100);
    return edit;
}

} // namespace

TMb_Public_Unit::TMb_Public_Unit(const LoginState& login, QWidget* parent, const QString& docKind,
                                 const QString& partnerKind, const ScreenParts& parts)
    : QWidget(parent)
    , Login(login)
    , DocKind(docKind)
    , PartnerKind(partnerKind)
    , Append_Ado(login.Connection)
    , m_parts(parts) {
    setObjectName(QStringLiteral("TMb_Public_Unit"));
    setWindowTitle(QStringLiteral("正在打开 请稍后......"));
    setAttribute(Qt::WA_DeleteOnClose);
    buildEntryPanel();
    buildCommandButtons();
    buildListPart();

    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->setSpacing(2);
    if (m_entry)
        m_mainLayout->addWidget(m_entry);
    m_mainLayout->addLayout(m_commands->row());
    m_mainLayout->addWidget(DBGridEh1, 1);
}

void TMb_Public_Unit::buildEntryPanel() {
    if (!m_parts.has("Panel1"))
        return;
    m_entry = new EntryPanel(this);
    // Each editor the screen has, made and placed with its label; none for the others.
    auto add = [this](const char* name, auto make, const char* label, int row, int column,
                      int span = 1) {
        using Editor = std::remove_pointer_t<decltype(make())>;
        if (!m_parts.has(name))
            return static_cast<Editor*>(nullptr);
        Editor* editor = make();
        editor->setObjectName(QLatin1String(name));
        m_entry->add(editor, QString::fromUtf8(label), row, column, span);
        return editor;
    };
    auto combo = [this] { return makeCombo(m_entry); };
    auto number = [this] { return makeNumber(m_entry); };
    // The category list is the screen's (the purchase screen loads the categories used).
    DBComboBoxEh1 = add("DBComboBoxEh1", combo, "商品大类(必填)", 0, 0);
    DBComboBoxEh2 = add("DBComboBoxEh2", combo, "商品名称(必填)", 0, 2);
    DBComboBoxEh3 = add("DBComboBoxEh3", combo, "规格(型号颜色)", 0, 4);
    DBComboBoxEh4 = add("DBComboBoxEh4", combo, "商品编码(必填）", 0, 6);
    djdb = add("djdb", number, "进货单价(必填)", 1, 0);
    sldb = add("sldb", number, "进货数量(必填)", 1, 2);
    sumdb = add("sumdb", number, "合计", 1, 4);
    DBComboBoxEh5 = add("DBComboBoxEh5", combo, "供货商", 1, 6);
    DBDateTimeEditEh1 = add(
        "DBDateTimeEditEh1", [this] { return new DateEdit(QDate::currentDate(), m_entry); },
        "进货日期", 2, 0);
    DBComboBoxEh6 = add(
        "DBComboBoxEh6", [this] { return makeCombo(m_entry, false); }, "进货人", 2, 2);
    Memo1 = add(
        "Memo1", [this] { return new QPlainTextEdit(m_entry); }, "备注", 2, 4, 3);
    if (sldb)
        sldb->setValue(1.0);
    if (Memo1) {
        Memo1->setTabChangesFocus(true);
        Memo1->setFixedHeight(48);
    }
    if (djdb && sldb && sumdb)
        m_entry->setLineTotal(djdb, sldb, sumdb);
    if (DBComboBoxEh6) {
        m_entry->hideControl(DBComboBoxEh6);
        // The owner box takes no typed keys.
        DBComboBoxEh6->installEventFilter(this);
    }
}

void TMb_Public_Unit::buildCommandButtons() {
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
}

void TMb_Public_Unit::buildListPart() {
    m_list = new ListPart(Login, this);
    DBGridEh1 = m_list->grid();
    DBGridEh1->setColumns(
        {GridColumn(QStringLiteral("商品大类")), GridColumn(QStringLiteral("商品名称")),
         GridColumn(QStringLiteral("规格")), GridColumn(QStringLiteral("商品编码")),
         GridColumn(QStringLiteral("进货人")), GridColumn(QStringLiteral("进货日期")),
         GridColumn(QStringLiteral("进货单价")), GridColumn(QStringLiteral("进货数量")),
         GridColumn(QStringLiteral("合计")), GridColumn(QStringLiteral("供货商")),
         GridColumn(QStringLiteral("备注"))});
    m_list->setTitleClick(
        [this](const QString& field) { RunGuarded([&] { DBGridEh1TitleBtnClick(field); }); });
    Bind(m_list, &ListPart::activated, [this] { DBGridEh1DblClick(); });
    connect(m_list, &ListPart::statusText, this, &TMb_Public_Unit::statusText);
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

void TMb_Public_Unit::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_shown) {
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
}

void TMb_Public_Unit::FormShow() {
    if (!DBComboBoxEh6)
        return;
    DBComboBoxEh6->clear();
    DBComboBoxEh6->addItem(Login.CurUserNo + QLatin1Char('(') + Login.CurUserName +
                           QLatin1Char(')'));
    DBComboBoxEh6->setCurrentIndex(0);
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
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == DBComboBoxEh6 && !key->text().isEmpty())
            return true;
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter on a row of the list is the list's own (ListPart::activated).
        if (enter && key->modifiers() == Qt::NoModifier && watched != DBGridEh1 &&
            !qobject_cast<LbButton*>(watched)) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && isAncestorOf(widget)) {
                focusNextChild();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TMb_Public_Unit::SetScanCodeBox(QWidget* box) {
    m_scanner = new ScannerEntry(
        box, sldb, DBComboBoxEh3, [this](const QString& code) { return LookUpCode(code); },
        [this](const std::function<void()>& step) { RunGuarded(step); }, this);
    connect(m_scanner, &ScannerEntry::statusText, this, &TMb_Public_Unit::statusText);
}

QString TMb_Public_Unit::UnknownCodeText() {
    return ScannerEntry::unknownCodeText();
}

bool TMb_Public_Unit::warnUnlessRight(const QString& right, const QString& message) {
    if (Login.hasRight(right))
        return true;
    ShowWarning(QStringLiteral("操作提示"), message, this);
    return false;
}

bool TMb_Public_Unit::CheckAddRight() {
    return warnUnlessRight(QStringLiteral("新增单据"),
                           QStringLiteral("对不起,你没有增加单据的权限,请您联系-系统管理员"));
}

void TMb_Public_Unit::ForgetLastScan() {
    if (m_scanner)
        m_scanner->forgetLastScan();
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
    return warnUnlessRight(QStringLiteral("删除修改"),
                           QStringLiteral("对不起,你没有删除和修改单据的权限,请您联系-系统管理员"));
}

bool TMb_Public_Unit::LbButton3Click() {
    return warnUnlessRight(QStringLiteral("删除修改"),
                           QStringLiteral("对不起,你没有删除和修改单据的权限,请您联系-系统管理员"));
}

bool TMb_Public_Unit::LbButton7Click() {
    if (!warnUnlessRight(QStringLiteral("导出数据"),
                         QStringLiteral("对不起,你没有导出数据的权限,请您联系-系统管理员")))
        return false;
    return ExportGrid(DBGridEh1, ExportFileName);
}

bool TMb_Public_Unit::KlLbButton11Click() {
    return warnUnlessRight(QStringLiteral("设计报表"),
                           QStringLiteral("对不起,你没有设计报表的权限,请您联系-系统管理员"));
}

bool TMb_Public_Unit::ExportGrid(DataGrid* grid, const QString& defaultFileName) {
    return ExportDataGrid(this, grid, defaultFileName);
}

QString TMb_Public_Unit::QueryErrorText() {
    return ListPart::errorText();
}

QString TMb_Public_Unit::QueryTimingText(double startTick, double endTick, int rows) {
    return ListPart::timingText(startTick, endTick, rows);
}

// ---- the list ------------------------------------------------------------------------------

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

// ---- printing, report design and export ----------------------------------------------------

void TMb_Public_Unit::BuildReportMenus(const ReportMenus::Setup& menus) {
    auto guard = [this](void (TMb_Public_Unit::*handler)()) {
        return [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); };
    };
    m_reportMenus =
        new ReportMenus(menus,
                        {guard(&TMb_Public_Unit::N1Click), guard(&TMb_Public_Unit::N2Click),
                         guard(&TMb_Public_Unit::N3Click), guard(&TMb_Public_Unit::MenuItem1Click),
                         guard(&TMb_Public_Unit::MenuItem2Click)},
                        LbButton5, KlLbButton11, this);
}

void TMb_Public_Unit::PrintWith(const QString& layoutFile) {
    try {
        PrintSelectedLines(this, m_reportMenus->setup().table, *DBGridEh1, m_list->shownSql(),
                           m_reportMenus->setup().flaggedLinesSql, layoutFile, Append_Ado);
    } catch (const db::SqlError& e) {
        db::logSilentError(e, u"TMb_Public_Unit::PrintWith");
        // A failed print ends silently; flags already written stay.
    }
}

void TMb_Public_Unit::N1Click() {
    PrintWith(PeriodReportFile());
}

void TMb_Public_Unit::N2Click() {
    PrintWith(DocumentReportFile());
}

void TMb_Public_Unit::N3Click() {
    // The company dialog belongs to the administration; the main window opens it.
    Q_EMIT commandRequested(CommandId::CompanyInfo);
}

void TMb_Public_Unit::MenuItem1Click() {
    DesignReport(this, PeriodReportFile(), m_reportMenus->setup().flaggedLinesSql, Append_Ado);
}

void TMb_Public_Unit::MenuItem2Click() {
    DesignReport(this, DocumentReportFile(), m_reportMenus->setup().flaggedLinesSql, Append_Ado);
}

bool TMb_Public_Unit::ExportAndLog(const QString& module) {
    if (!TMb_Public_Unit::LbButton7Click())
        return false;
    RunGuarded([&] {
        AddOperationLog(Login,
                        QStringLiteral("工号为：") + Login.CurUserNo.trimmed() +
                            QStringLiteral("导出表格数据成功!导出的模块为--") + module,
                        QStringLiteral("重要"), Append_Ado);
    });
    return true;
}

void SetItemsQuietly(QComboBox* box, const QStringList& items) {
    const QSignalBlocker blocker(box);
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(-1);
    box->setEditText(QString());
}

void RefillKeepingText(QComboBox* box, const QStringList& items) {
    const QString shown = box->currentText();
    const QSignalBlocker blocker(box);
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(int(items.indexOf(shown)));
    if (box->isEditable())
        box->setEditText(shown);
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
