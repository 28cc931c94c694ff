#include "business/Public_Unit_mb.h"

#include "business/line_flow.h"
#include "business/period_query_panel.h"

#include "db/sql_error.h"
#include "db/sql_log.h"
#include "db/transaction.h"
#include "platform/grid/data_grid.h"
#include "platform/sys/tick_counter.h"
#include "platform/widgets/date_edit.h"
#include "platform/widgets/lb_button.h"
#include "platform/widgets/message_box.h"
#include "platform/widgets/number_edit.h"
#include "shell/grid_export.h"
#include "shell/message_boxes.h"
#include "shell/public_unit.h"
#include "shell/report_printing.h"
#include "shell/sql_values.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace {

// A scanned code typed into the quantity box is told from a quantity typed by hand by its
// length: goods codes have 8 digits or more, quantities are not typed that long.
constexpr qsizetype kShortestScannedCode = 8;

QComboBox* makeCombo(QWidget* parent, const char* name, bool editable = true) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(editable);
    if (editable)
        box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumWidth(120);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return box;
}

NumberEdit* makeNumber(QWidget* parent, const char* name) {
    auto* edit = new NumberEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMinimumWidth(100);
    return edit;
}

LbButton* makeButton(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new LbButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setMinimumWidth(84);
    return button;
}

} // namespace

TMb_Public_Unit::TMb_Public_Unit(const LoginState& login, QWidget* parent, const QString& docKind,
                                 const QString& partnerKind)
    : QWidget(parent)
    , Login(login)
    , DocKind(docKind)
    , PartnerKind(partnerKind)
    , Append_Ado(login.Connection)
    , Dbgrid_Ado(login.Connection) {
    setObjectName(QStringLiteral("TMb_Public_Unit"));
    setWindowTitle(QStringLiteral("正在打开 请稍后......"));
    setAttribute(Qt::WA_DeleteOnClose);
    buildEntryPanel();
    buildCommandButtons();
    buildListPart();

    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->setSpacing(2);
    m_mainLayout->addWidget(m_entryPanel);
    m_mainLayout->addLayout(m_buttonRow);
    m_mainLayout->addWidget(DBGridEh1, 1);
}

void TMb_Public_Unit::buildEntryPanel() {
    m_entryPanel = new QWidget(this);
    m_entryPanel->setObjectName(QStringLiteral("Panel1"));
    m_entryLayout = new QGridLayout(m_entryPanel);
    m_entryLayout->setContentsMargins(8, 8, 8, 4);
    m_entryLayout->setHorizontalSpacing(8);
    m_entryLayout->setVerticalSpacing(6);

    // The category list is the screen's (the purchase screen loads the categories used).
    DBComboBoxEh1 = makeCombo(m_entryPanel, "DBComboBoxEh1");
    DBComboBoxEh2 = makeCombo(m_entryPanel, "DBComboBoxEh2");
    DBComboBoxEh3 = makeCombo(m_entryPanel, "DBComboBoxEh3");
    DBComboBoxEh4 = makeCombo(m_entryPanel, "DBComboBoxEh4");
    djdb = makeNumber(m_entryPanel, "djdb");
    sldb = makeNumber(m_entryPanel, "sldb");
    sldb->setValue(1.0);
    sumdb = makeNumber(m_entryPanel, "sumdb");
    DBComboBoxEh5 = makeCombo(m_entryPanel, "DBComboBoxEh5");
    DBComboBoxEh6 = makeCombo(m_entryPanel, "DBComboBoxEh6", false);
    Memo1 = new QPlainTextEdit(m_entryPanel);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setTabChangesFocus(true);
    Memo1->setFixedHeight(48);
    DBDateTimeEditEh1 = new DateEdit(QDate::currentDate(), m_entryPanel);
    DBDateTimeEditEh1->setObjectName(QStringLiteral("DBDateTimeEditEh1"));

    addEntry(DBComboBoxEh1, QStringLiteral("商品大类(必填)"), 0, 0);
    addEntry(DBComboBoxEh2, QStringLiteral("商品名称(必填)"), 0, 2);
    addEntry(DBComboBoxEh3, QStringLiteral("规格(型号颜色)"), 0, 4);
    addEntry(DBComboBoxEh4, QStringLiteral("商品编码(必填）"), 0, 6);
    addEntry(djdb, QStringLiteral("进货单价(必填)"), 1, 0);
    addEntry(sldb, QStringLiteral("进货数量(必填)"), 1, 2);
    addEntry(sumdb, QStringLiteral("合计"), 1, 4);
    addEntry(DBComboBoxEh5, QStringLiteral("供货商"), 1, 6);
    addEntry(DBDateTimeEditEh1, QStringLiteral("进货日期"), 2, 0);
    addEntry(DBComboBoxEh6, QStringLiteral("进货人"), 2, 2);
    addEntry(Memo1, QStringLiteral("备注"), 2, 4, 3);
    hideControl(DBComboBoxEh6);
    for (int column : {1, 3, 5, 7})
        m_entryLayout->setColumnStretch(column, 1);

    // The line total follows price and quantity, and is recomputed when the total is entered.
    for (NumberEdit* editor : {djdb, sldb}) {
        connect(editor, &NumberEdit::valueChanged, this, [this] {
            if (m_lineTotal != LineTotal::Off)
                djdbChange();
        });
    }
    for (NumberEdit* editor : {djdb, sldb, sumdb})
        lineTotalOnFocus(editor);
    // The owner box takes no typed keys.
    DBComboBoxEh6->installEventFilter(this);
}

void TMb_Public_Unit::buildCommandButtons() {
    LbButton1 = makeButton(this, "LbButton1", QStringLiteral("增 加"));
    LbButton2 = makeButton(this, "LbButton2", QStringLiteral("删 除"));
    LbButton3 = makeButton(this, "LbButton3", QStringLiteral("修 改"));
    LbButton4 = makeButton(this, "LbButton4", QStringLiteral("全部记录"));
    LbButton6 = makeButton(this, "LbButton6", QStringLiteral("查 询"));
    LbButton7 = makeButton(this, "LbButton7", QStringLiteral("导出Excel"));
    LbButton5 = makeButton(this, "LbButton5", QStringLiteral("打 印"));
    KlLbButton11 = makeButton(this, "KlLbButton11", QStringLiteral("设计报表"));
    bindButton(LbButton1, [this] { return LbButton1Click(); });
    bindButton(LbButton2, [this] { return LbButton2Click(); });
    bindButton(LbButton3, [this] { return LbButton3Click(); });
    bindButton(LbButton4, [this] { return LbButton4Click(); });
    bindButton(LbButton6, [this] { return LbButton6Click(); });
    bindButton(LbButton7, [this] { return LbButton7Click(); });
    bindButton(LbButton5, [this] { return LbButton5Click(); });
    bindButton(KlLbButton11, [this] { return KlLbButton11Click(); });

    m_buttonRow = new QHBoxLayout;
    m_buttonRow->setContentsMargins(8, 0, 8, 4);
    for (LbButton* button : {LbButton1, LbButton3, LbButton2, LbButton4, LbButton6, LbButton7,
                             LbButton5, KlLbButton11})
        m_buttonRow->addWidget(button);
    m_buttonRow->addStretch();
}

void TMb_Public_Unit::buildListPart() {
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setColumns(
        {GridColumn(QStringLiteral("商品大类")), GridColumn(QStringLiteral("商品名称")),
         GridColumn(QStringLiteral("规格")), GridColumn(QStringLiteral("商品编码")),
         GridColumn(QStringLiteral("进货人")), GridColumn(QStringLiteral("进货日期")),
         GridColumn(QStringLiteral("进货单价")), GridColumn(QStringLiteral("进货数量")),
         GridColumn(QStringLiteral("合计")), GridColumn(QStringLiteral("供货商")),
         GridColumn(QStringLiteral("备注"))});
    Dbgrid_Ado.setGrid(DBGridEh1);
    connect(DBGridEh1, &DataGrid::titleClicked, this,
            [this](const QString& field) { RunGuarded([&] { DBGridEh1TitleBtnClick(field); }); });
    Bind(DBGridEh1, &QAbstractItemView::doubleClicked, [this] { DBGridEh1DblClick(); });
}

TMb_Public_Unit::~TMb_Public_Unit() = default;

void TMb_Public_Unit::Create() {
    if (m_created)
        return;
    m_created = true;
    for (QWidget* part : UnusedParts())
        hideControl(part);
    const std::vector<GridColumn> columns = ListColumns();
    if (!columns.empty())
        DBGridEh1->setColumns(columns);
    FormCreate();
}

bool TMb_Public_Unit::RunGuarded(const std::function<void()>& handler) {
    return RunHandler(this, handler);
}

LbButton* TMb_Public_Unit::NewButton(const char* name, const QString& caption) {
    return makeButton(this, name, caption);
}

void TMb_Public_Unit::PutButtonsFirst(std::initializer_list<LbButton*> buttons) {
    for (LbButton* button : buttons)
        m_buttonRow->removeWidget(button);
    int at = 0;
    for (LbButton* button : buttons)
        m_buttonRow->insertWidget(at++, button);
}

void TMb_Public_Unit::bindButton(LbButton* button, std::function<bool()> handler) {
    button->setClickHandler([this, handler] {
        bool accepted = false;
        RunGuarded([&] { accepted = handler(); });
        return accepted;
    });
}

void TMb_Public_Unit::lineTotalOnFocus(NumberEdit* editor) {
    connect(editor, &NumberEdit::focusEntered, this, [this, editor] {
        if (m_lineTotal == LineTotal::Full ||
            (m_lineTotal == LineTotal::OnChange && editor == sldb))
            djdbChange();
    });
}

QLabel* TMb_Public_Unit::addEntry(QWidget* control, const QString& label, int row, int column,
                                  int columnSpan) {
    auto* caption = new QLabel(label, m_entryPanel);
    caption->setObjectName(QStringLiteral("Label_") + control->objectName());
    caption->setBuddy(control);
    m_entryLayout->addWidget(caption, row, column, Qt::AlignRight | Qt::AlignVCenter);
    m_entryLayout->addWidget(control, row, column + 1, 1, 2 * columnSpan - 1);
    m_labels.insert(control, caption);
    return caption;
}

void TMb_Public_Unit::setLabelText(QWidget* control, const QString& text) {
    if (QLabel* label = m_labels.value(control))
        label->setText(text);
}

void TMb_Public_Unit::hideControl(QWidget* control) {
    control->hide();
    if (QLabel* label = m_labels.value(control))
        label->hide();
}

void TMb_Public_Unit::moveEntry(QWidget* control, int row, int column, int columnSpan) {
    QLabel* label = labelOf(control);
    m_entryLayout->removeWidget(control);
    if (label) {
        m_entryLayout->removeWidget(label);
        m_entryLayout->addWidget(label, row, column, Qt::AlignRight | Qt::AlignVCenter);
    }
    m_entryLayout->addWidget(control, row, column + 1, 1, 2 * columnSpan - 1);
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
        FormShow();
    }
}

void TMb_Public_Unit::FormShow() {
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
    if (m_queryPanel && !m_queryPanelDocked && m_queryPanel->isVisible())
        placeQueryPanel();
}

bool TMb_Public_Unit::eventFilter(QObject* watched, QEvent* event) {
    if (m_scanBox && scannerKey(watched, event))
        return true;
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == DBComboBoxEh6 && !key->text().isEmpty())
            return true;
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && watched == DBGridEh1 && key->modifiers() == Qt::NoModifier) {
            // Enter on a row does what a double click does.
            RunGuarded([this] { DBGridEh1DblClick(); });
            return true;
        }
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
    m_scanBox = box;
    auto* combo = qobject_cast<QComboBox*>(box);
    m_scanEdit = combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(box);
    Q_ASSERT(m_scanEdit);
}

bool TMb_Public_Unit::scannerKey(QObject* watched, QEvent* event) {
    const bool inCodeBox = watched == m_scanBox || watched == m_scanEdit;
    if (event->type() == QEvent::FocusIn && watched == sldb) {
        m_quantityTyped.clear();
        m_quantityBefore = sldb->value();
        return false;
    }
    if (event->type() != QEvent::KeyPress || !m_scanBox->isVisible())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                       key->modifiers() == Qt::NoModifier;
    if (inCodeBox) {
        if (enter && !m_scanEdit->text().trimmed().isEmpty()) {
            RunGuarded([this] { ScanCodeEntered(); });
            return true;
        }
        if (m_newCodeOnKey && !key->text().isEmpty() && key->text().at(0).isPrint()) {
            // A new code replaces the one completed before.
            m_newCodeOnKey = false;
            RunGuarded([this] { m_scanEdit->setText(QString()); });
        }
        return false;
    }
    if (watched != sldb)
        return false;
    if (!enter) {
        if (!key->text().isEmpty() && key->text().at(0).isPrint())
            m_quantityTyped += key->text();
        return false;
    }
    const QString typed = std::exchange(m_quantityTyped, QString()).trimmed();
    if (!m_lastScan.isEmpty() && typed == m_lastScan) {
        // The same goods scanned again while the quantity had the focus.
        sldb->setValue(m_quantityBefore.value_or(0.0) + 1);
        m_quantityBefore = sldb->value();
        sldb->selectAll();
        return true;
    }
    if (typed.size() < kShortestScannedCode)
        return false;
    // Other goods scanned while the quantity had the focus: the quantity as it was, and the
    // code entered in the code box.
    RunGuarded([this, typed] {
        if (m_quantityBefore)
            sldb->setValue(*m_quantityBefore);
        else
            sldb->clearValue();
        m_scanEdit->setText(typed);
        ScanCodeEntered();
    });
    return true;
}

void TMb_Public_Unit::ScanCodeEntered() {
    const QString code = m_scanEdit->text().trimmed();
    m_newCodeOnKey = true;
    if (std::exchange(m_unknownCodeShown, false))
        Q_EMIT statusText(QString());
    if (!m_lastScan.isEmpty() && code == m_lastScan) {
        sldb->setValue(sldb->value().value_or(0.0) + 1);
    } else {
        m_lastScan.clear();
        const int products = LookUpCode(code);
        if (products == 0) {
            QApplication::beep();
            m_unknownCodeShown = true;
            Q_EMIT statusText(UnknownCodeText());
            m_scanBox->setFocus();
            m_scanEdit->selectAll();
            return;
        }
        if (products > 1) {
            // The 规格 tells the products apart.
            DBComboBoxEh3->setFocus();
            return;
        }
        m_lastScan = m_scanEdit->text().trimmed();
        sldb->setValue(1.0);
    }
    sldb->setFocus();
    sldb->selectAll();
    m_quantityTyped.clear();
    m_quantityBefore = sldb->value();
}

void TMb_Public_Unit::djdbChange() {
    const std::optional<double> price = djdb->value();
    const std::optional<double> quantity = sldb->value();
    if (!price || !quantity) {
        if (djdb->isEmpty() || sldb->isEmpty()) {
            sumdb->clearValue();
            return;
        }
        sumdb->setValue(0.0);
        return;
    }
    const double product = *price * *quantity;
    sumdb->setValue(std::isfinite(product) ? product : 0.0);
}

bool TMb_Public_Unit::warnUnlessRight(const QString& right, const QString& message) {
    if (Login.hasRight(right))
        return true;
    ShowWarning(QStringLiteral("操作提示"), message, this);
    return false;
}

bool TMb_Public_Unit::MayAddLines() {
    m_lastScan.clear();
    return warnUnlessRight(QStringLiteral("新增单据"),
                           QStringLiteral("对不起,你没有增加单据的权限,请您联系-系统管理员"));
}

bool TMb_Public_Unit::LbButton1Click() {
    if (!MayAddLines())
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

bool TMb_Public_Unit::AskDeleteLines(int count) {
    MessageBox::Box box;
    box.caption = QStringLiteral("单据删除");
    box.text =
        QStringLiteral("真的要删除这") + QString::number(count) + QStringLiteral("行单据吗？");
    box.buttons = QMessageBox::Yes | QMessageBox::No;
    box.defaultButton = QMessageBox::No;
    return MessageBox::show(this, box) == QMessageBox::Yes;
}

bool TMb_Public_Unit::ConfirmLineDate(const QDate& date, const QString& dateWord) {
    return date == QDate::currentDate() ||
           AskYesNo(QStringLiteral("信息"),
                    QStringLiteral("当前") + dateWord + QStringLiteral("日期:") + ShortDate(date) +
                        QStringLiteral("不等于今天的日期,确定要增加记录吗？"),
                    this);
}

void TMb_Public_Unit::ShowAddedLines(const db::Statement& dayList) {
    ShowInformation(QStringLiteral("增加记录成功!"), this);
    HideQueryPanel();
    OpenList(dayList);
}

QList<int> TMb_Public_Unit::ConfirmedRowsToDelete() {
    const QList<int> rows = DBGridEh1->selectedRows();
    if (rows.isEmpty() || !AskDeleteLines(int(rows.size())))
        return {};
    return rows;
}

bool TMb_Public_Unit::AddEnteredLine(lines::LineFlow& flow, const lines::Line& line,
                                     const QString& kind, QWidget* refusalFocus,
                                     const char* handler) {
    try {
        const QString refusal = flow.refusalOfNew(line, kind);
        if (!refusal.isEmpty()) {
            ShowInformation(refusal, this);
            refusalFocus->setFocus();
            return false;
        }
        if (!MayAddLines())
            return false;
        flow.add(line, kind);
        ShowAddedLines(TodayListSql());
        return true;
    } catch (const db::SqlError& e) {
        db::logSilentError(e, QString::fromUtf8(handler));
        return false;
    }
}

bool TMb_Public_Unit::ModifySelectedLine(lines::LineFlow& flow, const lines::Line& line,
                                         const QString& kind, const char* handler) {
    if (!TMb_Public_Unit::LbButton3Click())
        return false;
    try {
        int row = DBGridEh1->currentRow();
        const QList<int> selected = DBGridEh1->selectedRows();
        if (!flow.knowsCode(line.code.trimmed()) || selected.isEmpty())
            return LbButton1Click();
        if (row < 0)
            row = selected.first();
        const QString number = DBGridEh1->value(row, QStringLiteral("编号")).toString();
        const QString refusal = flow.modify(line, number, kind);
        if (!refusal.isEmpty()) {
            ShowInformation(refusal, this);
            return false;
        }
        Dbgrid_Ado.reopen();
        ShowInformation(QStringLiteral("修改成功!"), this);
        return true;
    } catch (const db::SqlError& e) {
        db::logSilentError(e, QString::fromUtf8(handler));
        return false;
    }
}

bool TMb_Public_Unit::DeleteSelectedLines(const lines::LineFlow& flow, const char* handler) {
    if (!TMb_Public_Unit::LbButton2Click())
        return false;
    const QList<int> rows = ConfirmedRowsToDelete();
    if (rows.isEmpty())
        return false;
    return DeleteRowsTogether(
        rows,
        [this, &flow](int row) {
            auto field = [this, row](const char* name) {
                return DBGridEh1->value(row, QString::fromUtf8(name)).toString();
            };
            return flow.deleteStatement(field("商品大类"), field("商品名称"), field("商品编码"),
                                        field("编号"));
        },
        flow.deletedLogText(), handler);
}

bool TMb_Public_Unit::DeleteRowsTogether(const QList<int>& rows,
                                         const std::function<db::Statement(int row)>& statementOf,
                                         const QString& logText, const char* handler) {
    try {
        QList<db::Statement> statements;
        for (int row : rows)
            statements << statementOf(row);
        db::Transaction transaction(Login.Connection);
        for (const db::Statement& statement : std::as_const(statements))
            Append_Ado.exec(statement);
        AddOperationLog(Login, logText, QStringLiteral("重要"), Append_Ado);
        transaction.commit();
    } catch (const db::SqlError& e) {
        ShowError(e.message(), this);
        return false;
    }
    try {
        Dbgrid_Ado.reopen();
    } catch (const db::SqlError& e) {
        db::logSilentError(e, QString::fromUtf8(handler));
        return false;
    }
    ShowInformation(QStringLiteral("删除成功!"), this);
    return true;
}

void TMb_Public_Unit::StartQueryTiming() {
    QueryStartTick = sys::tickCountMs();
}

QString TMb_Public_Unit::QueryErrorText() {
    return QStringLiteral("查询资料格式输入有误!比如年月份只能输入[数字]请检查!");
}

QString TMb_Public_Unit::QueryTimingText(double startTick, double endTick, int rows) {
    const double seconds = double(qRound64(std::fabs(endTick - startTick))) / 1000.0;
    return QStringLiteral("查询时间：") + QString::number(seconds, 'g', 15) +
           QStringLiteral("秒   共查询到 ") + QString::number(rows) + QStringLiteral(" 条记录");
}

void TMb_Public_Unit::ReportQueryTiming(int rows) {
    QueryEndTick = sys::tickCountMs();
    Q_EMIT statusText(QueryTimingText(QueryStartTick, QueryEndTick, rows));
}

// ---- the list ------------------------------------------------------------------------------

int TMb_Public_Unit::OpenList(const db::Statement& statement) {
    StartQueryTiming();
    const int rows = Dbgrid_Ado.open(statement);
    ReportQueryTiming(rows);
    return rows;
}

bool TMb_Public_Unit::SelectListRow(const QString& number) {
    for (int row = 0; row < DBGridEh1->rowCount(); ++row) {
        if (DBGridEh1->value(row, QStringLiteral("编号")).toString() == number) {
            DBGridEh1->selectRow(row);
            DBGridEh1->scrollTo(DBGridEh1->model()->index(row, 0));
            return true;
        }
    }
    return false;
}

bool TMb_Public_Unit::ShowLine(const QString& number, const QDate& date) {
    const db::Statement dayList = DayListSql(date);
    if (dayList.sql.isEmpty())
        return false;
    HideQueryPanel();
    OpenList(dayList);
    return SelectListRow(number);
}

void TMb_Public_Unit::SetQueryPanel(PeriodQueryPanel* panel, QPoint offset) {
    m_queryPanel = panel;
    m_queryPanelOffset = offset;
    bindButton(panel->LbButton9, [this] { return LbButton9Click(); });
    bindButton(panel->LbButton10, [this] { return LbButton4Click(); });
    bindButton(panel->LbButton8, [this] { return LbButton8Click(); });
}

void TMb_Public_Unit::DockQueryPanel() {
    if (!m_queryPanel)
        return;
    m_queryPanelDocked = true;
    m_queryPanel->setHideOnFocusLeave(false);
    m_mainLayout->insertWidget(0, m_queryPanel);
    m_queryPanel->show();
}

void TMb_Public_Unit::HideQueryPanel() {
    if (m_queryPanel && !m_queryPanelDocked)
        m_queryPanel->hide();
}

void TMb_Public_Unit::placeQueryPanel() {
    m_queryPanel->adjustSize();
    m_queryPanel->move(DBGridEh1->geometry().topLeft() + m_queryPanelOffset);
    m_queryPanel->raise();
}

bool TMb_Public_Unit::LbButton4Click() {
    const db::Statement statement = AllListSql();
    if (statement.sql.isEmpty())
        return true;
    HideQueryPanel();
    try {
        OpenList(statement);
    } catch (const db::SqlError& e) {
        ShowError(e.message(), this);
        return false;
    }
    return true;
}

bool TMb_Public_Unit::LbButton6Click() {
    if (!m_queryPanel || m_queryPanelDocked)
        return true;
    m_queryPanel->toggle();
    if (m_queryPanel->isVisible())
        placeQueryPanel();
    return true;
}

bool TMb_Public_Unit::LbButton8Click() {
    HideQueryPanel();
    return true;
}

bool TMb_Public_Unit::LbButton9Click() {
    try {
        OpenList(QueryListSql());
        HideQueryPanel();
    } catch (const db::SqlError& e) {
        db::logSilentError(e, u"TMb_Public_Unit::LbButton9Click");
        Dbgrid_Ado.close();
        ShowInformation(QueryErrorText(), this);
        return false;
    }
    return true;
}

void TMb_Public_Unit::DBGridEh1TitleBtnClick(const QString& field) {
    DBGridEh1->sortByClickRule(field);
}

// ---- printing, report design and export ----------------------------------------------------

void TMb_Public_Unit::BuildReportMenus(const ReportMenus& menus) {
    m_reportMenus = menus;
    m_printMenu = new QMenu(this);
    m_printMenu->setObjectName(QStringLiteral("PopupMenu1"));
    N1 = m_printMenu->addAction(menus.periodPrint);
    N1->setObjectName(QStringLiteral("N1"));
    N2 = m_printMenu->addAction(menus.documentPrint);
    N2->setObjectName(QStringLiteral("N2"));
    if (menus.separatorBeforeHeader)
        m_printMenu->addSeparator();
    N3 = m_printMenu->addAction(QStringLiteral("报表抬头信息设置"));
    N3->setObjectName(QStringLiteral("N3"));
    Bind(N1, &QAction::triggered, [this] { N1Click(); });
    Bind(N2, &QAction::triggered, [this] { N2Click(); });
    Bind(N3, &QAction::triggered, [this] { N3Click(); });
    LbButton5->setDropDownMenu(m_printMenu);

    m_designMenu = new QMenu(this);
    m_designMenu->setObjectName(QStringLiteral("PopupMenu2"));
    MenuItem1 = m_designMenu->addAction(QStringLiteral("设置日/月/周报表"));
    MenuItem1->setObjectName(QStringLiteral("MenuItem1"));
    MenuItem2 = m_designMenu->addAction(menus.documentDesign);
    MenuItem2->setObjectName(QStringLiteral("MenuItem2"));
    Bind(MenuItem1, &QAction::triggered, [this] { MenuItem1Click(); });
    Bind(MenuItem2, &QAction::triggered, [this] { MenuItem2Click(); });
    KlLbButton11->setDropDownMenu(m_designMenu);
}

void TMb_Public_Unit::PrintWith(const QString& layoutFile) {
    try {
        PrintSelectedLines(this, m_reportMenus.table, *DBGridEh1, CurrentListSql(),
                           m_reportMenus.flaggedLinesSql, layoutFile, Append_Ado);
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
    DesignReport(this, PeriodReportFile(), m_reportMenus.flaggedLinesSql, Append_Ado);
}

void TMb_Public_Unit::MenuItem2Click() {
    DesignReport(this, DocumentReportFile(), m_reportMenus.flaggedLinesSql, Append_Ado);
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
