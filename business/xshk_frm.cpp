#include "business/xshk_frm.h"

#include "business/list_part.h"
#include "business/period_query_panel.h"
#include "platform/grid/data_grid.h"
#include "platform/widgets/date_edit.h"
#include "platform/widgets/lb_button.h"
#include "platform/widgets/number_edit.h"
#include "shell/message_boxes.h"
#include "store/product_lookups.h"
#include "store/settlement.h"

#include <QComboBox>
#include <QDate>
#include <QPlainTextEdit>

namespace {

QString moneyText(double amount) {
    return QString::number(amount, 'f', 2);
}

// The log row of a document added or deleted (verb 增加, 删除).
QString documentLogText(const settlement::Words& w, const QString& verb, const QString& number) {
    return QStringLiteral(" ") + verb + QStringLiteral("--") + w.module +
           QStringLiteral("单据成功!") + w.act + QStringLiteral("单号为：") + number;
}

} // namespace

Tfrm_xshk::Tfrm_xshk(const LoginState& login, QWidget* parent)
    : Tfrm_xshk(login, settlement::Customers(), QStringLiteral("frm_xshk"), CustomerNamesSql(),
                &SalesOwnerFilter, parent) {}

Tfrm_xshk::Tfrm_xshk(const LoginState& login, const settlement::Side& side,
                     const QString& objectName, const QString& partners,
                     db::Statement (*lineOwnerFilter)(const LoginState&), QWidget* parent)
    : PeriodListScreen(login, SettlementEntry::ScreenSetup(side, objectName, partners), parent)
    , m_side(side)
    , m_lineOwnerFilter(lineOwnerFilter) {
    const EntryEditors& editors = *this;
    m_entryPart = std::make_unique<SettlementEntry>(*m_entry, editors, side, login.Connection);
    LbButton1->setText(QStringLiteral("保存") + side.words.act);
    LbButton2->setText(QStringLiteral("删除") + side.words.act);
    Bind(DBComboBoxEh5, &QComboBox::currentTextChanged, [this] { ShowOwed(); });
    Bind(DBDateTimeEditEh1, &DateEdit::dateChanged, [this] { ShowOwed(); });
}

void Tfrm_xshk::FormCreate() {
    DBDateTimeEditEh1->setDate(QDate::currentDate());
    m_entryPart->Skfs->setCurrentIndex(0);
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
    m_entryPart->showOwed(m_lineOwnerFilter(Login));
}

bool Tfrm_xshk::LbButton1Click() {
    if (!TMb_Public_Unit::LbButton1Click())
        return false;
    const settlement::Words& w = m_side.words;
    const std::optional<settlement::Document> entered = m_entryPart->enteredDocument(this);
    if (!entered)
        return false;
    const settlement::Document& document = *entered;
    const settlement::SaveResult result = settlement::Save(
        m_side, document, m_lineOwnerFilter(Login), Append_Ado, [&](const QString& number) {
            AddUserLog(Login,
                       documentLogText(w, QStringLiteral("增加"), number) + QStringLiteral("，") +
                           w.partner + QStringLiteral("：") + document.partner.trimmed() +
                           QStringLiteral("，金额：") + moneyText(document.amount),
                       Append_Ado);
        });
    if (!result.saved) {
        ShowInformation(w.act + QStringLiteral("金额大于欠款总额，不能保存!") + w.act +
                            QStringLiteral("金额：") + moneyText(document.amount) +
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
    m_entryPart->clearAmount();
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
        AddUserLog(Login, documentLogText(w, QStringLiteral("删除"), number), Append_Ado);
    });
    ShowInformation(QStringLiteral("删除成功!"), this);
    ShowOwed();
    m_list->query().reopen(GridQuery::OnError::KeepRows);
    return true;
}

PeriodListScreen::ViewReport Tfrm_xshk::documentReport(const QString& number) const {
    const db::SqlDialect& dialect = Login.Connection.dialect();
    return {m_side.words.layoutFile,
            settlement::DocumentLinesSql(m_side, dialect, number),
            {{m_side.words.dataSet, settlement::DocumentHeadSql(m_side, dialect, number)}}};
}

bool Tfrm_xshk::LbButton5Click() {
    const QString number = selectedDocument();
    if (number.isEmpty()) {
        ShowInformation(QStringLiteral("请先在列表中选择要打印的") + m_side.words.document +
                            QStringLiteral("!"),
                        this);
        return false;
    }
    return ShowViewReport(ReportUse::Preview, documentReport(number));
}

bool Tfrm_xshk::KlLbButton11Click() {
    return ShowViewReport(ReportUse::Design, documentReport(selectedDocument()));
}
