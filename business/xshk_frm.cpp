/*
 * Customer settlement screen: the public constructor hands the customers' side to the protected
 * one, which sets up a PeriodListScreen without product parts and puts a SettlementEntry over the
 * screen's own editors. Saving and deleting go through settlement::Save and settlement::Delete on
 * Append_Ado. Each writes the user log from a callback, then shows the owed figure again and
 * refreshes the list. The document number read from the 编号 column of the chosen row drives delete,
 * the print check and the shown report. m_side is kept as a reference, so the side passed in must
 * outlive the screen.
 */
#include "business/xshk_frm.h"

#include "business/list_part.h"
#include "business/period_query_panel.h"
#include "platform/grid/data_grid.h"
#include "platform/widgets/date_edit.h"
#include "platform/widgets/lb_button.h"
#include "shell/message_boxes.h"
#include "store/settlement.h"

#include <QComboBox>
#include <QDate>

Tfrm_xshk::Tfrm_xshk(const LoginState& login, QWidget* parent)
    : Tfrm_xshk(login, settlement::Customers(), QStringLiteral("frm_xshk"), parent) {}

Tfrm_xshk::Tfrm_xshk(const LoginState& login, const settlement::Side& side,
                     const QString& objectName, QWidget* parent)
    // The period panel pops up to query the documents by partner and handler.
    : PeriodListScreen(login,
                       {.objectName = objectName,
                        .title = side.words.module,
                        .panelTitle = side.words.act + QStringLiteral("记录查询窗"),
                        .partnerLabel = side.words.partner + QStringLiteral("名称"),
                        .ownerLabel = QStringLiteral("经手人"),
                        .docked = false,
                        .offset = QPoint(24, 24),
                        .partners = side.partnerNamesSql(),
                        .entryPartners = true,
                        .owners = true,
                        // No product, price or quantity: a document has a partner and an amount.
                        // Nothing is modified: a wrong document is deleted and entered again.
                        .parts = {"DBComboBoxEh1", "DBComboBoxEh2", "DBComboBoxEh3",
                                  "DBComboBoxEh4", "djdb", "sldb", "LbButton3"}},
                       parent)
    , m_side(side) {
    // The screen itself serves as the EntryEditors of the entry part; m_entry must already exist,
    // built by the base constructor, before it is dereferenced here.
    const EntryEditors& editors = *this;
    m_entryPart = std::make_unique<SettlementEntry>(*m_entry, editors, side, login);
    LbButton1->setText(QStringLiteral("保存") + side.words.act);
    LbButton2->setText(QStringLiteral("删除") + side.words.act);
    // The lines a document may pay depend on both the partner and the chosen day, so the owed
    // figure is recomputed whenever either of them changes.
    Bind(DBComboBoxEh5, &QComboBox::currentTextChanged, [this] { m_entryPart->showOwed(); });
    Bind(DBDateTimeEditEh1, &DateEdit::dateChanged, [this] { m_entryPart->showOwed(); });
}

void Tfrm_xshk::FormCreate() {
    // The date is set to today and Skfs to its first entry before showOwed, so the first owed
    // figure is for today; the base FormCreate then opens the list.
    DBDateTimeEditEh1->setDate(QDate::currentDate());
    m_entryPart->Skfs->setCurrentIndex(0);
    m_entryPart->showOwed();
    PeriodListScreen::FormCreate();
}

db::Statement Tfrm_xshk::AllListSql() const {
    // Every document of the side, limited only by the receipt owner filter of the login.
    return settlement::DocumentListSql(m_side, Login.Connection.dialect(),
                                       ReceiptOwnerFilter(Login));
}

db::Statement Tfrm_xshk::QueryListSql() const {
    // The period condition is applied to the side's own date column, and the partner and owner box
    // texts are passed exactly as shown.
    return settlement::DocumentQueryListSql(
        m_side, Login.Connection.dialect(),
        Panel4->periodCondition(Login.Connection.dialect(), m_side.documentDate),
        Panel4->partnerBox->currentText(), Panel4->ownerBox->currentText(),
        ReceiptOwnerFilter(Login));
}

// The steps run in this order: the add right, then the entered document (no document means no
// save), then the save itself. The callback gets the number of the new document for the log text.
bool Tfrm_xshk::LbButton1Click() {
    if (!TMb_Public_Unit::LbButton1Click())
        return false;
    const std::optional<settlement::Document> document = m_entryPart->enteredDocument(this);
    if (!document)
        return false;
    const settlement::SaveResult result = settlement::Save(
        m_side, *document, m_side.ownerFilter(Login), Append_Ado, [&](const QString& number) {
            AddUserLog(Login, settlement::AddedLogText(m_side, number, *document), Append_Ado);
        });
    ShowInformation(settlement::SaveResultText(m_side, *document, result), this);
    // On failure the entered amount stays so it can be corrected, and only the owed figure is
    // shown again.
    if (!result.saved) {
        m_entryPart->showOwed();
        return false;
    }
    // After a save the amount is cleared and the panel is hidden. The list reopens with every
    // document, which drops any filter a query had set.
    m_entryPart->clearAmount();
    m_entryPart->showOwed();
    m_periodHost->hide();
    m_list->open(AllListSql());
    return true;
}

QString Tfrm_xshk::selectedDocument() const {
    // The chosen row; without a selection, the current row.
    const int row =
        DBGridEh1->selectedRows().isEmpty() ? DBGridEh1->currentRow() : m_list->chosenRow();
    // A row of -1 or one past the grid yields the empty text, which every caller treats as "no
    // document".
    if (row < 0 || row >= DBGridEh1->rowCount())
        return {};
    return DBGridEh1->value(row, QStringLiteral("编号")).toString().trimmed();
}

bool Tfrm_xshk::LbButton2Click() {
    if (!TMb_Public_Unit::LbButton2Click())
        return false;
    const settlement::Words& w = m_side.words;
    const QString number = selectedDocument();
    // With nothing chosen, a message is shown and nothing is deleted or asked.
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
    // The log callback builds its text from the number that was just deleted.
    settlement::Delete(m_side, number, Append_Ado, [&] {
        AddUserLog(Login, settlement::DeletedLogText(m_side, number), Append_Ado);
    });
    ShowInformation(QStringLiteral("删除成功!"), this);
    m_entryPart->showOwed();
    // The current list query is reopened rather than the full list, so a filter from the period
    // panel stays in force.
    m_list->query().reopen(GridQuery::OnError::KeepRows);
    return true;
}

bool Tfrm_xshk::CanPrint() {
    // Printing goes ahead only when selectedDocument finds a number.
    if (!selectedDocument().isEmpty())
        return true;
    ShowInformation(QStringLiteral("请先在列表中选择要打印的") + m_side.words.document +
                        QStringLiteral("!"),
                    this);
    return false;
}

PeriodListScreen::ViewReport Tfrm_xshk::ShownReport() const {
    const db::SqlDialect& dialect = Login.Connection.dialect();
    const QString number = selectedDocument();
    // The side's layout file is given the document's lines as its main data, and its head under
    // the side's data set name.
    return {m_side.words.layoutFile,
            settlement::DocumentLinesSql(m_side, dialect, number),
            {{m_side.words.dataSet, settlement::DocumentHeadSql(m_side, dialect, number)}}};
}
