/*
 * Builds the entry panel of a settlement screen for one settlement::Side, whose words name the
 * partner and the act in the labels. The constructor places the template editors on the panel's
 * grid and adds the total-owed box, the method box and a grid of owed lines that a GridQuery
 * fills. showOwed reruns that query for the partner and day entered and sums its debt column into
 * Qkze. enteredDocument checks the entries and packs them into a settlement::Document, and
 * clearAmount empties the amount and remark after a save.
 */
#include "business/settlement_entry.h"

#include "business/combo_fill.h"
#include "platform/grid/data_grid.h"
#include "platform/widgets/date_edit.h"
#include "platform/widgets/number_edit.h"
#include "shell/message_boxes.h"
#include "store/settlement.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>

namespace {

GridColumn money(const QString& field, const QString& title = {}) {
    return GridColumn(field, title).withFormat(QStringLiteral("0.00"));
}

} // namespace

SettlementEntry::SettlementEntry(EntryPanel& panel, const EntryEditors& editors,
                                 const settlement::Side& side, const LoginState& login)
    : m_editors(editors)
    , m_side(side)
    , m_ownerFilter(side.ownerFilter(login))
    , m_owed(login.Connection) {
    const settlement::Words& w = side.words;
    Qkze = new NumberEdit(&panel);
    Qkze->setObjectName(QStringLiteral("Qkze"));
    // Read-only because showOwed fills it from the grid's 欠款金额 column.
    Qkze->setReadOnly(true);
    Qkze->setStyleSheet(QStringLiteral("QLineEdit { background-color: #ffff00; color: #ff0000; "
                                       "font-weight: bold; }"));
    Skfs = NewTypingBox(&panel, QStringLiteral("Skfs"));
    // The methods offered; the box takes any other text.
    Skfs->addItems({QStringLiteral("现金"), QStringLiteral("银行转账"), QStringLiteral("微信"),
                    QStringLiteral("支付宝"), QStringLiteral("其他")});

    // Rows 0 to 2 hold label and editor pairs at columns 0, 2 and 4. The remark spans five
    // columns, and the title and the grid below it span all six.
    panel.move(editors.DBComboBoxEh5, w.partner + QStringLiteral("名称"), 0, 0);
    panel.add(Qkze, QStringLiteral("欠款总额"), 0, 2);
    panel.move(editors.DBDateTimeEditEh1, w.act + QStringLiteral("日期"), 0, 4);
    panel.move(editors.sumdb, w.act + QStringLiteral("金额(必填)"), 1, 0);
    panel.add(Skfs, side.method, 1, 2);
    panel.move(editors.DBComboBoxEh6, QStringLiteral("经手人"), 1, 4);
    panel.move(editors.Memo1, QStringLiteral("备注"), 2, 0, 5);

    auto* owedTitle = new QLabel(
        QStringLiteral("未付清的") + w.lineWord + QStringLiteral("单（最早的先付）"), &panel);
    owedTitle->setObjectName(QStringLiteral("OwedTitle"));
    panel.grid()->addWidget(owedTitle, 3, 0, 1, 6);
    DBGridEh2 = new DataGrid(&panel);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    DBGridEh2->setColumns({
        GridColumn(side.lines.date).withWidth(90).withFooterText(QStringLiteral("合计：")),
        GridColumn(QStringLiteral("编号"), QStringLiteral("单号")).withWidth(130),
        GridColumn(QStringLiteral("商品名称")).withWidth(120),
        GridColumn(QStringLiteral("规格")).withWidth(100),
        GridColumn(side.lines.quantity, QStringLiteral("数量")),
        money(QStringLiteral("金额")).withFooterSum(),
        money(QStringLiteral("合计"), QStringLiteral("已付金额")).withFooterSum(),
        money(QStringLiteral("欠款金额")).withFooterSum(),
    });
    DBGridEh2->setFooterVisible(true);
    DBGridEh2->setMinimumHeight(150);
    panel.grid()->addWidget(DBGridEh2, 4, 0, 1, 6);
    // The query fills this grid. Its statement is set only in showOwed, so the grid stays empty
    // until the first call.
    m_owed.setGrid(DBGridEh2);
    // The panel computes no line total here; sumdb holds the amount exactly as entered.
    panel.setLineTotalMode(EntryPanel::LineTotal::Off);
}

std::vector<GridColumn> SettlementEntry::DocumentColumns(const settlement::Side& side) {
    // Titles follow the side's act word, so for an act word W they read W单号, W日期 and W金额. Only the
    // amount column sums in the footer.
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

void SettlementEntry::showOwed() {
    const QString partner = m_editors.DBComboBoxEh5->currentText().trimmed();
    if (partner.isEmpty()) {
        DBGridEh2->clear();
        Qkze->clearValue();
        return;
    }
    // The lines shown stay when they cannot be read again.
    m_owed.setStatement(settlement::OwedLinesSql(m_side, m_owed.connection().dialect(), partner,
                                                 m_editors.DBDateTimeEditEh1->date(),
                                                 m_ownerFilter));
    // Reopening refreshes the rows. With KeepRows a failed read leaves the earlier rows in place,
    // and the total below is then summed from those rows.
    m_owed.reopen(GridQuery::OnError::KeepRows);
    double owed = 0;
    // The total is summed from the rows the grid holds after the reopen, not read by a separate
    // query.
    for (int row = 0; row < DBGridEh2->rowCount(); ++row)
        owed += DBGridEh2->value(row, QStringLiteral("欠款金额")).toDouble();
    // Money in two decimals, as the lists show it.
    Qkze->setText(QString::number(double(settlement::Cents(owed)) / 100.0, 'f', 2));
}

std::optional<settlement::Document> SettlementEntry::enteredDocument(QWidget* messageParent) const {
    const EntryEditors& e = m_editors;
    const settlement::Words& w = m_side.words;
    if (e.DBComboBoxEh5->currentText().trimmed().isEmpty()) {
        ShowInformation(QStringLiteral("请选择") + w.act + QStringLiteral("的") + w.partner +
                            QStringLiteral("!"),
                        messageParent);
        return std::nullopt;
    }
    const std::optional<double> amount = e.sumdb->value();
    // The amount is judged in cents, so an empty value, or one whose cents count is 0 or less, is
    // refused.
    if (!amount || settlement::Cents(*amount) <= 0) {
        ShowInformation(w.act + QStringLiteral("金额必须是大于0的数字!"), messageParent);
        e.sumdb->setFocus();
        return std::nullopt;
    }
    // The partner is tested trimmed but stored as typed. The method is stored as its text, even
    // when it is none of the five items offered.
    return settlement::Document{
        e.DBComboBoxEh5->currentText(), e.DBDateTimeEditEh1->date(), *amount, Skfs->currentText(),
        e.DBComboBoxEh6->currentText(), e.Memo1->toPlainText()};
}

void SettlementEntry::clearAmount() {
    // Partner, day, method and handler stay as they are for the next document.
    m_editors.sumdb->clearValue();
    m_editors.Memo1->clear();
}
