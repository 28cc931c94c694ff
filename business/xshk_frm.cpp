#include "business/xshk_frm.h"

#include "business/combo_fill.h"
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

GridColumn money(const QString& field, const QString& title = {}) {
    return GridColumn(field, title).withFormat(kMoney);
}

QString moneyText(double amount) {
    return QString::number(amount, 'f', 2);
}

} // namespace

Tfrm_xshk::Tfrm_xshk(const LoginState& login, QWidget* parent)
    : Tfrm_xshk(login, settlement::Customers(), QStringLiteral("frm_xshk"), CustomerNamesSql(),
                &SalesOwnerFilter, parent) {}

Tfrm_xshk::Tfrm_xshk(const LoginState& login, const settlement::Side& side,
                     const QString& objectName, const QString& partners,
                     db::Statement (*lineOwnerFilter)(const LoginState&), QWidget* parent)
    : PeriodListScreen(login,
                       {.objectName = objectName,
                        .title = side.words.module,
                        .panelTitle = side.words.act + QStringLiteral("记录查询窗"),
                        .partnerLabel = side.words.partner + QStringLiteral("名称"),
                        .ownerLabel = QStringLiteral("经手人"),
                        .docked = false,
                        .offset = QPoint(24, 24),
                        .partners = partners,
                        .entryPartners = true,
                        .owners = true,
                        // No product, price or quantity: a document has a partner and an
                        // amount. Nothing is modified: a wrong document is deleted and entered
                        // again.
                        .parts = {"DBComboBoxEh1", "DBComboBoxEh2", "DBComboBoxEh3",
                                  "DBComboBoxEh4", "djdb", "sldb", "LbButton3"}},
                       parent)
    , m_side(side)
    , m_lineOwnerFilter(lineOwnerFilter) {
    const settlement::Words& w = side.words;

    Qkze = new NumberEdit(m_entry);
    Qkze->setObjectName(QStringLiteral("Qkze"));
    Qkze->setReadOnly(true);
    Qkze->setStyleSheet(QStringLiteral("QLineEdit { background-color: #ffff00; color: #ff0000; "
                                       "font-weight: bold; }"));
    Skfs = NewTypingBox(m_entry, QStringLiteral("Skfs"));
    Skfs->addItems(Methods());

    m_entry->move(DBComboBoxEh5, w.partner + QStringLiteral("名称"), 0, 0);
    m_entry->add(Qkze, QStringLiteral("欠款总额"), 0, 2);
    m_entry->move(DBDateTimeEditEh1, w.act + QStringLiteral("日期"), 0, 4);
    m_entry->move(sumdb, w.act + QStringLiteral("金额(必填)"), 1, 0);
    m_entry->add(Skfs, side.method, 1, 2);
    m_entry->move(DBComboBoxEh6, QStringLiteral("经手人"), 1, 4);
    m_entry->move(Memo1, QStringLiteral("备注"), 2, 0, 5);

    auto* owedTitle = new QLabel(
        QStringLiteral("未付清的") + w.lineWord + QStringLiteral("单（最早的先付）"), m_entry);
    owedTitle->setObjectName(QStringLiteral("OwedTitle"));
    m_entry->grid()->addWidget(owedTitle, 3, 0, 1, 6);
    DBGridEh2 = new DataGrid(m_entry);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    DBGridEh2->setColumns(OwedColumns(side));
    DBGridEh2->setFooterVisible(true);
    DBGridEh2->setMinimumHeight(150);
    m_entry->grid()->addWidget(DBGridEh2, 4, 0, 1, 6);

    m_entry->setLineTotalMode(EntryPanel::LineTotal::Off);
    LbButton1->setText(QStringLiteral("保存") + w.act);
    LbButton2->setText(QStringLiteral("删除") + w.act);
    Bind(DBComboBoxEh5, &QComboBox::currentTextChanged, [this] { ShowOwed(); });
    Bind(DBDateTimeEditEh1, &DateEdit::dateChanged, [this] { ShowOwed(); });
}

Tfrm_xshk::~Tfrm_xshk() = default;

QStringList Tfrm_xshk::Methods() {
    return {QStringLiteral("现金"), QStringLiteral("银行转账"), QStringLiteral("微信"),
            QStringLiteral("支付宝"), QStringLiteral("其他")};
}

std::vector<GridColumn> Tfrm_xshk::DocumentColumns(const settlement::Side& side) {
    const QString& act = side.words.act;
    return {
        GridColumn(QStringLiteral("编号"), act + QStringLiteral("单号"))
            .withWidth(150)
            .withFooterText(QStringLiteral("合计：")),
        GridColumn(side.documentDate, act + QStringLiteral("日期")).withWidth(90),
        GridColumn(side.partner()).withWidth(140),
        money(QStringLiteral("金额"), act + QStringLiteral("金额")).withFooterSum(),
        GridColumn(side.method).withWidth(80),
        GridColumn(QStringLiteral("经手人")).withWidth(120),
        GridColumn(QStringLiteral("备注")).withWidth(180),
    };
}

std::vector<GridColumn> Tfrm_xshk::OwedColumns(const settlement::Side& side) {
    return {
        GridColumn(side.lines.date).withWidth(90).withFooterText(QStringLiteral("合计：")),
        GridColumn(QStringLiteral("编号"), QStringLiteral("单号")).withWidth(130),
        GridColumn(QStringLiteral("商品名称")).withWidth(120),
        GridColumn(QStringLiteral("规格")).withWidth(100),
        GridColumn(side.lines.quantity, QStringLiteral("数量")),
        money(QStringLiteral("金额")).withFooterSum(),
        money(QStringLiteral("合计"), QStringLiteral("已付金额")).withFooterSum(),
        money(QStringLiteral("欠款金额")).withFooterSum(),
    };
}

void Tfrm_xshk::FormCreate() {
    DBDateTimeEditEh1->setDate(QDate::currentDate());
    Skfs->setCurrentIndex(0);
    ShowOwed();
    PeriodListScreen::FormCreate();
}

db::Statement Tfrm_xshk::AllListSql() const {
    return settlement::DocumentListSql(m_side, Login.Connection.dialect(),
                                       ReceiptOwnerFilter(Login));
}

db::Statement Tfrm_xshk::QueryListSql() const {
    return settlement::DocumentQueryListSql(
        m_side, Login.Connection.dialect(),
        Panel4->periodCondition(Login.Connection.dialect(), m_side.documentDate),
        Panel4->partnerBox->currentText(), Panel4->ownerBox->currentText(),
        ReceiptOwnerFilter(Login));
}

void Tfrm_xshk::ShowOwed() {
    const QString partner = DBComboBoxEh5->currentText().trimmed();
    if (partner.isEmpty()) {
        DBGridEh2->clear();
        Qkze->clearValue();
        return;
    }
    const QDate date = DBDateTimeEditEh1->date();
    Append_Ado.open(settlement::OwedLinesSql(m_side, Login.Connection.dialect(), partner, date,
                                             m_lineOwnerFilter(Login)));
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
    Qkze->setText(QString::number(double(settlement::Cents(owed)) / 100.0, 'f', 2));
}

settlement::Document Tfrm_xshk::enteredDocument() const {
    return {DBComboBoxEh5->currentText(), DBDateTimeEditEh1->date(),    sumdb->value().value_or(0),
            Skfs->currentText(),          DBComboBoxEh6->currentText(), Memo1->toPlainText()};
}

bool Tfrm_xshk::LbButton1Click() {
    if (!TMb_Public_Unit::LbButton1Click())
        return false;
    const settlement::Words& w = m_side.words;
    const settlement::Document document = enteredDocument();
    if (document.partner.trimmed().isEmpty()) {
        ShowInformation(QStringLiteral("请选择") + w.act + QStringLiteral("的") + w.partner +
                            QStringLiteral("!"),
                        this);
        return false;
    }
    const std::optional<double> amount = sumdb->value();
    if (!amount || settlement::Cents(*amount) <= 0) {
        ShowInformation(w.act + QStringLiteral("金额必须是大于0的数字!"), this);
        sumdb->setFocus();
        return false;
    }
    const settlement::SaveResult result = settlement::Save(
        m_side, document, m_lineOwnerFilter(Login), Append_Ado, [&](const QString& number) {
            AddUserLog(Login,
                       QStringLiteral(" 增加--") + w.module + QStringLiteral("单据成功!") + w.act +
                           QStringLiteral("单号为：") + number + QStringLiteral("，") + w.partner +
                           QStringLiteral("：") + document.partner.trimmed() +
                           QStringLiteral("，金额：") + moneyText(*amount),
                       Append_Ado);
        });
    if (!result.saved) {
        ShowInformation(w.act + QStringLiteral("金额大于欠款总额，不能保存!") + w.act +
                            QStringLiteral("金额：") + moneyText(*amount) +
                            QStringLiteral("，欠款总额：") + moneyText(result.owed),
                        this);
        ShowOwed();
        return false;
    }
    ShowInformation(w.act + QStringLiteral("保存成功!") + w.act + QStringLiteral("单号：") +
                        result.number + QStringLiteral("，共付清或冲减") +
                        QString::number(result.lines) + QStringLiteral("笔") + w.lineWord +
                        QStringLiteral("单。"),
                    this);
    sumdb->clearValue();
    Memo1->clear();
    ShowOwed();
    m_periodHost->hide();
    m_list->open(AllListSql());
    return true;
}

QString Tfrm_xshk::selectedDocument() const {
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
    const settlement::Words& w = m_side.words;
    const QString number = selectedDocument();
    if (number.isEmpty()) {
        ShowInformation(
            QStringLiteral("请先在列表中选择要删除的") + w.document + QStringLiteral("!"), this);
        return false;
    }
    if (!AskYesNo(QStringLiteral("删除") + w.act,
                  QStringLiteral("真的要删除") + w.document + number +
                      QStringLiteral("吗？它付过的") + w.lineWord +
                      QStringLiteral("单将恢复原来的欠款。"),
                  this))
        return false;
    settlement::Delete(m_side, number, Append_Ado, [&] {
        AddUserLog(Login,
                   QStringLiteral(" 删除--") + w.module + QStringLiteral("单据成功!") + w.act +
                       QStringLiteral("单号为：") + number,
                   Append_Ado);
    });
    ShowInformation(QStringLiteral("删除成功!"), this);
    ShowOwed();
    m_list->query().reopen(GridQuery::OnError::KeepRows);
    return true;
}

QList<ReportDataSql> Tfrm_xshk::documentData(const QString& number) const {
    return {{m_side.words.dataSet,
             settlement::DocumentHeadSql(m_side, Login.Connection.dialect(), number)}};
}

bool Tfrm_xshk::LbButton5Click() {
    const QString number = selectedDocument();
    if (number.isEmpty()) {
        ShowInformation(QStringLiteral("请先在列表中选择要打印的") + m_side.words.document +
                            QStringLiteral("!"),
                        this);
        return false;
    }
    PreviewReport(this, m_side.words.layoutFile,
                  settlement::DocumentLinesSql(m_side, Login.Connection.dialect(), number),
                  Append_Ado, documentData(number));
    return true;
}

bool Tfrm_xshk::KlLbButton11Click() {
    if (!TMb_Public_Unit::KlLbButton11Click())
        return false;
    const QString number = selectedDocument();
    DesignReport(this, m_side.words.layoutFile,
                 settlement::DocumentLinesSql(m_side, Login.Connection.dialect(), number),
                 Append_Ado, documentData(number));
    return true;
}
