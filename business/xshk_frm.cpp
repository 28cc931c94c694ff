#include "business/xshk_frm.h"

#include "business/list_part.h"
#include "business/period_query_panel.h"
#include "db/sql_error.h"
#include "db/sql_log.h"
#include "db/sql_text.h"
#include "platform/grid/data_grid.h"
#include "platform/widgets/date_edit.h"
#include "platform/widgets/lb_button.h"
#include "platform/widgets/number_edit.h"
#include "shell/message_boxes.h"
#include "shell/public_unit.h"
#include "store/product_lookups.h"
#include "store/sql_values.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

const QString kMoney = QStringLiteral("0.00");
const QString kModule = QStringLiteral("客户回款");

GridColumn money(const char* field, const QString& title = {}) {
    return GridColumn(QString::fromUtf8(field), title).withFormat(kMoney);
}

QString moneyText(double amount) {
    return QString::number(amount, 'f', 2);
}

} // namespace

Tfrm_xshk::Tfrm_xshk(const LoginState& login, QWidget* parent)
    : PeriodListScreen(login,
                       {.objectName = QStringLiteral("frm_xshk"),
                        .title = kModule,
                        .panelTitle = QStringLiteral("回款记录查询窗"),
                        .partnerLabel = QStringLiteral("客户名称"),
                        .ownerLabel = QStringLiteral("经手人"),
                        .docked = false,
                        .offset = QPoint(24, 24),
                        .partners = CustomerNamesSql(),
                        .owners = true,
                        // No product, price or quantity: a receipt has a customer and an
                        // amount. Nothing is modified: a wrong receipt is deleted and entered
                        // again.
                        .parts = {"DBComboBoxEh1", "DBComboBoxEh2", "DBComboBoxEh3",
                                  "DBComboBoxEh4", "djdb", "sldb", "LbButton3"}},
                       parent) {
    TableName = QStringLiteral("Tab_xshk");

    Qkze = new NumberEdit(m_entry);
    Qkze->setObjectName(QStringLiteral("Qkze"));
    Qkze->setReadOnly(true);
    Qkze->setStyleSheet(QStringLiteral("QLineEdit { background-color: #ffff00; color: #ff0000; "
                                       "font-weight: bold; }"));
    Skfs = new QComboBox(m_entry);
    Skfs->setObjectName(QStringLiteral("Skfs"));
    Skfs->setEditable(true);
    Skfs->setInsertPolicy(QComboBox::NoInsert);
    Skfs->addItems(Methods());

    m_entry->move(DBComboBoxEh5, QStringLiteral("客户名称"), 0, 0);
    m_entry->add(Qkze, QStringLiteral("欠款总额"), 0, 2);
    m_entry->move(DBDateTimeEditEh1, QStringLiteral("回款日期"), 0, 4);
    m_entry->move(sumdb, QStringLiteral("回款金额(必填)"), 1, 0);
    m_entry->add(Skfs, QStringLiteral("收款方式"), 1, 2);
    m_entry->move(DBComboBoxEh6, QStringLiteral("经手人"), 1, 4);
    m_entry->move(Memo1, QStringLiteral("备注"), 2, 0, 5);

    auto* owedTitle = new QLabel(QStringLiteral("未付清的出货单（最早的先付）"), m_entry);
    owedTitle->setObjectName(QStringLiteral("OwedTitle"));
    m_entry->grid()->addWidget(owedTitle, 3, 0, 1, 6);
    DBGridEh2 = new DataGrid(m_entry);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    DBGridEh2->setColumns(OwedColumns());
    DBGridEh2->setFooterVisible(true);
    DBGridEh2->setMinimumHeight(150);
    m_entry->grid()->addWidget(DBGridEh2, 4, 0, 1, 6);

    m_entry->setLineTotalMode(EntryPanel::LineTotal::Off);
    LbButton1->setText(QStringLiteral("保存回款"));
    LbButton2->setText(QStringLiteral("删除回款"));
    Bind(DBComboBoxEh5, &QComboBox::currentTextChanged, [this] { ShowOwed(); });
    Bind(DBDateTimeEditEh1, &DateEdit::dateChanged, [this] { ShowOwed(); });
}

Tfrm_xshk::~Tfrm_xshk() = default;

QStringList Tfrm_xshk::Methods() {
    return {QStringLiteral("现金"), QStringLiteral("银行转账"), QStringLiteral("微信"),
            QStringLiteral("支付宝"), QStringLiteral("其他")};
}

std::vector<GridColumn> Tfrm_xshk::ReceiptColumns() {
    return {
        GridColumn(QStringLiteral("编号"), QStringLiteral("回款单号"))
            .withWidth(150)
            .withFooterText(QStringLiteral("合计：")),
        GridColumn(QStringLiteral("收款日期"), QStringLiteral("回款日期")).withWidth(90),
        GridColumn(QStringLiteral("客户")).withWidth(140),
        money("金额", QStringLiteral("回款金额")).withFooterSum(),
        GridColumn(QStringLiteral("收款方式")).withWidth(80),
        GridColumn(QStringLiteral("经手人")).withWidth(120),
        GridColumn(QStringLiteral("备注")).withWidth(180),
    };
}

std::vector<GridColumn> Tfrm_xshk::OwedColumns() {
    return {
        GridColumn(QStringLiteral("出货日期"))
            .withWidth(90)
            .withFooterText(QStringLiteral("合计：")),
        GridColumn(QStringLiteral("编号"), QStringLiteral("单号")).withWidth(130),
        GridColumn(QStringLiteral("商品名称")).withWidth(120),
        GridColumn(QStringLiteral("规格")).withWidth(100),
        GridColumn(QStringLiteral("出货数量"), QStringLiteral("数量")),
        money("金额").withFooterSum(),
        money("合计", QStringLiteral("已付金额")).withFooterSum(),
        money("欠款金额").withFooterSum(),
    };
}

void Tfrm_xshk::FormCreate() {
    DBDateTimeEditEh1->setDate(QDate::currentDate());
    SetItemsQuietly(DBComboBoxEh5, Partners());
    Skfs->setCurrentIndex(0);
    ShowOwed();
    PeriodListScreen::FormCreate();
}

void Tfrm_xshk::RefreshPartnerLists() {
    RefillKeepingText(DBComboBoxEh5, Partners());
    PeriodListScreen::RefreshPartnerLists();
}

db::Statement Tfrm_xshk::AllListSql() const {
    return receipts::ReceiptListSql(Login.Connection.dialect(), ReceiptOwnerFilter(Login));
}

db::Statement Tfrm_xshk::QueryListSql() const {
    return receipts::ReceiptQueryListSql(
        Login.Connection.dialect(),
        Panel4->periodCondition(Login.Connection.dialect(), QStringLiteral("收款日期")),
        Panel4->partnerBox->currentText(), Panel4->ownerBox->currentText(),
        ReceiptOwnerFilter(Login));
}

void Tfrm_xshk::ShowOwed() {
    const QString customer = DBComboBoxEh5->currentText().trimmed();
    if (customer.isEmpty()) {
        DBGridEh2->clear();
        Qkze->clearValue();
        return;
    }
    const QDate date = DBDateTimeEditEh1->date();
    Append_Ado.open(receipts::OwedLinesSql(Login.Connection.dialect(), customer, date,
                                           SalesOwnerFilter(Login)));
    QStringList fields;
    const QSqlRecord record = Append_Ado.record();
    for (int i = 0; i < record.count(); ++i)
        fields << record.fieldName(i);
    QList<QVariantList> rows;
    double owed = 0;
    for (; !Append_Ado.eof(); Append_Ado.next()) {
        QVariantList row;
        for (int i = 0; i < record.count(); ++i)
            row << Append_Ado.value(i);
        owed += Append_Ado.value(QStringLiteral("欠款金额")).toDouble();
        rows << row;
    }
    Append_Ado.close();
    DBGridEh2->loadRows(fields, rows);
    // Money in two decimals, as the lists show it.
    Qkze->setText(QString::number(double(receipts::Cents(owed)) / 100.0, 'f', 2));
}

receipts::Receipt Tfrm_xshk::enteredReceipt() const {
    return {DBComboBoxEh5->currentText(), DBDateTimeEditEh1->date(),    sumdb->value().value_or(0),
            Skfs->currentText(),          DBComboBoxEh6->currentText(), Memo1->toPlainText()};
}

void Tfrm_xshk::writeLog(const QString& text) {
    AddOperationLog(Login, QStringLiteral("工号为：") + Login.CurUserNo.trimmed() + text,
                    QStringLiteral("重要"), Append_Ado);
}

bool Tfrm_xshk::LbButton1Click() {
    if (!TMb_Public_Unit::LbButton1Click())
        return false;
    const receipts::Receipt receipt = enteredReceipt();
    if (receipt.customer.trimmed().isEmpty()) {
        ShowInformation(QStringLiteral("请选择回款的客户!"), this);
        return false;
    }
    const std::optional<double> amount = sumdb->value();
    if (!amount || receipts::Cents(*amount) <= 0) {
        ShowInformation(QStringLiteral("回款金额必须是大于0的数字!"), this);
        sumdb->setFocus();
        return false;
    }
    const receipts::SaveResult result = receipts::SaveReceipt(
        receipt, SalesOwnerFilter(Login), Append_Ado, [&](const QString& number) {
            writeLog(QStringLiteral(" 增加--客户回款单据成功!回款单号为：") + number +
                     QStringLiteral("，客户：") + receipt.customer.trimmed() +
                     QStringLiteral("，金额：") + moneyText(*amount));
        });
    if (!result.saved) {
        ShowInformation(QStringLiteral("回款金额大于欠款总额，不能保存!回款金额：") +
                            moneyText(*amount) + QStringLiteral("，欠款总额：") +
                            moneyText(result.owed),
                        this);
        ShowOwed();
        return false;
    }
    NewDocNo = result.number;
    ShowInformation(QStringLiteral("回款保存成功!回款单号：") + result.number +
                        QStringLiteral("，共付清或冲减") + QString::number(result.lines) +
                        QStringLiteral("笔出货单。"),
                    this);
    sumdb->clearValue();
    Memo1->clear();
    ShowOwed();
    HideQueryPanel();
    m_list->open(AllListSql());
    return true;
}

QString Tfrm_xshk::selectedReceipt() const {
    int row = DBGridEh1->currentRow();
    const QList<int> selected = DBGridEh1->selectedRows();
    if (!selected.isEmpty() && !selected.contains(row))
        row = selected.first();
    if (row < 0 || row >= DBGridEh1->rowCount())
        return {};
    return DBGridEh1->value(row, QStringLiteral("编号")).toString().trimmed();
}

bool Tfrm_xshk::LbButton2Click() {
    if (!TMb_Public_Unit::LbButton2Click())
        return false;
    const QString number = selectedReceipt();
    if (number.isEmpty()) {
        ShowInformation(QStringLiteral("请先在列表中选择要删除的回款单!"), this);
        return false;
    }
    if (!AskYesNo(QStringLiteral("删除回款"),
                  QStringLiteral("真的要删除回款单") + number +
                      QStringLiteral("吗？它付过的出货单将恢复原来的欠款。"),
                  this))
        return false;
    receipts::DeleteReceipt(number, Append_Ado, [&] {
        writeLog(QStringLiteral(" 删除--客户回款单据成功!回款单号为：") + number);
    });
    ShowInformation(QStringLiteral("删除成功!"), this);
    ShowOwed();
    m_list->query().reopen(GridQuery::OnError::KeepRows);
    return true;
}

QList<ReportDataSql> Tfrm_xshk::receiptData(const QString& number) const {
    return {
        {QStringLiteral("receipt"), receipts::ReceiptHeadSql(Login.Connection.dialect(), number)}};
}

bool Tfrm_xshk::LbButton5Click() {
    const QString number = selectedReceipt();
    if (number.isEmpty()) {
        ShowInformation(QStringLiteral("请先在列表中选择要打印的回款单!"), this);
        return false;
    }
    PreviewReport(this, ReceiptLayoutFile(),
                  receipts::ReceiptLinesSql(Login.Connection.dialect(), number), Append_Ado,
                  receiptData(number));
    return true;
}

bool Tfrm_xshk::KlLbButton11Click() {
    if (!TMb_Public_Unit::KlLbButton11Click())
        return false;
    const QString number = selectedReceipt();
    DesignReport(this, ReceiptLayoutFile(),
                 receipts::ReceiptLinesSql(Login.Connection.dialect(), number), Append_Ado,
                 receiptData(number));
    return true;
}
