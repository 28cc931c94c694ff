// The ledger half of the income and expense screen: the entry panel, the entries grid and the
// entry query panel.

#include "analysis/hdgl_frm.h"
#include "analysis/jysy_frm.h"
#include "business/combo_fill.h"
#include "business/form_rows.h"
#include "business/list_part.h"
#include "business/period_host.h"
#include "business/period_query_panel.h"
#include "db/sql_error.h"
#include "db/sql_log.h"
#include "platform/grid/data_grid.h"
#include "platform/widgets/date_edit.h"
#include "platform/widgets/number_edit.h"
#include "shell/grid_export.h"
#include "shell/message_boxes.h"
#include "store/ledger_statements.h"

#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <functional>
#include <memory>

// DBGridEh2 must exist before this runs, because the panel pops up over it. applyEntryClass at the
// end needs every class, grouping and activity control built above it.
void Tfrm_jysy::buildEntryQueryPanel() {
    PeriodQueryPanel::Names names;
    names.panel = QStringLiteral("Panel5");
    names.title = QStringLiteral("收益查询窗");
    names.titleName = QStringLiteral("Panel5Title");
    names.modes = {QStringLiteral("rbb1"), QStringLiteral("rbb2"), QStringLiteral("rbb3"),
                   QStringLiteral("rbb4"), QStringLiteral("rbb5")};
    names.year = QStringLiteral("ComboBox4");
    names.month = QStringLiteral("ComboBox5");
    names.from = QStringLiteral("dp1");
    names.to = QStringLiteral("dp2");
    names.query = QStringLiteral("LbButton14");
    names.all = QStringLiteral("LbButton15");
    names.close = QStringLiteral("LbButton13");
    // No product or persons group: the ledger asks by class and person below.
    names.productGroup = false;
    names.personsGroup = false;
    Panel5 = new PeriodQueryPanel(names, this);
    // The panel opens over the entries grid.
    m_entryPeriod = new PeriodHost(Panel5, this);
    m_entryPeriod->popUp(DBGridEh2, QPoint(24, 8));

    // Class, counterparty and handler, grouping.
    auto* classes = new QGroupBox;
    // AddRadioRow sets crb1 to crb4 through their addresses. crb3 is checked before the handlers
    // are connected, so the opening state is applied by the explicit applyEntryClass call further
    // down.
    const QList<QRadioButton*> classButtons =
        AddRadioRow(classes, {{&crb3, "crb3", QStringLiteral("查询所有收入和支出")},
                              {&crb1, "crb1", QStringLiteral("查询所有收入")},
                              {&crb2, "crb2", QStringLiteral("查询所有支出")},
                              {&crb4, "crb4", QStringLiteral("查询具体活动名称")}});
    crb3->setChecked(true);
    // The if (on) keeps a button that is being turned off from running applyEntryClass as well.
    for (QRadioButton* button : classButtons)
        connect(button, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                applyEntryClass();
        });
    Panel5->addOption(classes);

    auto* persons = new QGroupBox;
    // ComboBox6 is filled with ComboBox2 by FillCounterpartyCombos.
    ComboBox6 = NewTypingBox(persons, QStringLiteral("ComboBox6"));
    ComboBox7 = NewTypingBox(persons, QStringLiteral("ComboBox7"));
    AddLabelledRow(new QHBoxLayout(persons), {{QStringLiteral("往来单位"), ComboBox6},
                                              {QStringLiteral("经手人"), ComboBox7}});
    Panel5->addOption(persons);

    // One row holds both the grouping box and the activity box, and applyEntryClass shows exactly
    // one of them. The zero margins keep the row aligned with the other options.
    auto* grouping = new QWidget;
    auto* groupingLayout = new QHBoxLayout(grouping);
    groupingLayout->setContentsMargins(0, 0, 0, 0);
    m_groupingBox = new QGroupBox(grouping);
    AddRadioRow(m_groupingBox, {{&grb1, "grb1", QStringLiteral("归类统计")},
                                {&grb2, "grb2", QStringLiteral("列出明细")}});
    grb2->setChecked(true);
    groupingLayout->addWidget(m_groupingBox);
    ComboBox8 = NewTypingBox(grouping, QStringLiteral("ComboBox8"));
    // The label of the single labelled row is kept so it can be hidden together with ComboBox8.
    m_activityLabel =
        AddLabelledRow(groupingLayout, {{QStringLiteral("活动名称"), ComboBox8}}).first();
    Panel5->addOption(grouping);

    // A query the database refuses says nothing, and the buttons always go on.
    m_entryPeriod->bind(goingOn(&Tfrm_jysy::LbButton14Click), goingOn(&Tfrm_jysy::LbButton16Click),
                        goingOn(&Tfrm_jysy::LbButton13Click));

    // Puts the panel in the state of the default class crb3: grouping shown, activity box hidden.
    applyEntryClass();
}

std::function<bool()> Tfrm_jysy::goingOn(void (Tfrm_jysy::*handler)()) {
    // The returned function captures this, so it must not be called after the screen is gone. The
    // handler's own result is void, and the function returns true whatever the handler did.
    return [this, handler] {
        RunGuarded([this, handler] { (this->*handler)(); });
        return true;
    };
}

// Example: with crb4 checked, the label and ComboBox8 show, the grouping box hides and details are
// forced. The grouping choice would be invisible otherwise, and a grouped query stays impossible.
// With crb1 checked, the activity box hides and the earlier grouping choice is kept.
void Tfrm_jysy::applyEntryClass() {
    const bool activity = crb4->isChecked();
    m_activityLabel->setVisible(activity);
    ComboBox8->setVisible(activity);
    m_groupingBox->setVisible(!activity);
    if (activity)
        grb2->setChecked(true);
}

void Tfrm_jysy::FillActivityCombos() {
    // The activity list is read once and goes to both the entry panel's ComboBox1 and the query
    // panel's ComboBox8.
    const QStringList items = ActivityChoices(Append_Ado);
    for (QComboBox* box : {ComboBox1, ComboBox8})
        RefillKeepingText(box, items);
}

void Tfrm_jysy::FillCounterpartyCombos() {
    const QStringList items = Counterparties(Append_Ado);
    for (QComboBox* box : {ComboBox2, ComboBox6})
        RefillKeepingText(box, items);
}

// ---- entries -------------------------------------------------------------------------------

LedgerEntry Tfrm_jysy::EntryOfPanel() const {
    // ComboBox3 holds the handler and ComboBox2 the counterparty, matching how DBGridEh2CellClick
    // fills them from 经手人 and 往来单位.
    return {ComboBox1->currentText(), DBNumberEditEh1->value(),  ComboBox3->currentText(),
            ComboBox2->currentText(), DBDateTimeEditEh2->date(), Memo2->toPlainText()};
}

// An entry is identified by the text of its 编号, 活动名称 and 往来单位 cells. The update and delete
// statements receive these three values.
LedgerRow Tfrm_jysy::RowOf(int row) const {
    auto text = [this, row](const char* field) {
        return DBGridEh2->value(row, QString::fromUtf8(field)).toString();
    };
    return {text("编号"), text("活动名称"), text("往来单位")};
}

bool Tfrm_jysy::LbButton1Click() {
    // No right beyond the one that opened the screen.
    if (ComboBox1->currentText().trimmed().isEmpty())
        return false;
    // The entry is written before the list reopens and the result refreshes, so both show it. The
    // counterparty boxes are refilled because the entry may name a counterparty they do not list
    // yet.
    AddLedgerEntry(Login.Connection, EntryOfPanel());
    m_entries->query().reopen();
    RefreshResult();
    FillCounterpartyCombos();
    ShowInformation(QStringLiteral("新增成功!"), this);
    return true;
}

bool Tfrm_jysy::LbButton11Click() {
    if (grb1->isChecked()) {
        ShowInformation(QStringLiteral("在归类统计时不能使用修改功能!"), this);
        return false;
    }
    // Needs a selection, a current row and non-blank activity text. Only the current row's entry
    // changes: with three rows selected and the cursor on one of them, only that one is updated.
    const int row = DBGridEh2->currentRow();
    if (DBGridEh2->selectedRows().isEmpty() || row < 0 ||
        ComboBox1->currentText().trimmed().isEmpty())
        return false;
    Append_Ado.exec(UpdateLedgerEntrySql(EntryOfPanel(), RowOf(row)));
    ShowInformation(QStringLiteral("修改成功!"), this);
    m_entries->query().reopen();
    return true;
}

bool Tfrm_jysy::LbButton12Click() {
    if (grb1->isChecked()) {
        ShowInformation(QStringLiteral("在归类统计时不能使用删除功能!"), this);
        return false;
    }
    // Every selected row is a candidate, and the confirmation shows how many lines that is.
    // Declining returns false without touching anything.
    const QList<int> rows = DBGridEh2->selectedRows();
    if (rows.isEmpty() || !AskDeleteLines(this, int(rows.size())))
        return false;
    try {
        // Every selected entry goes, or none does; the ledger writes no log row.
        m_entries->deleteRows(
            rows, [this](int row) { return DeleteLedgerEntrySql(RowOf(row)); }, QString());
    } catch (const db::SqlError& e) {
        // The database's message is shown and the list is left as it was before the delete.
        ShowError(e.message(), this);
        return false;
    }
    // When the reload fails, no success message follows.
    if (!m_entries->reload("Tfrm_jysy::LbButton12Click"))
        return false;
    ShowInformation(QStringLiteral("删除成功!"), this);
    return true;
}

// Copies the clicked row into the entry panel, stopping at the first field the list lacks;
// presence is checked through the store's field index. A grouped row sets only the activity and
// amount and leaves the handler, counterparty, date and memo as they were.
void Tfrm_jysy::DBGridEh2CellClick(int row) {
    auto has = [this](const char* field) {
        return DBGridEh2->gridModel()->store().fieldIndex(QString::fromUtf8(field)) >= 0;
    };
    auto value = [this, row](const char* field) {
        return DBGridEh2->value(row, QString::fromUtf8(field));
    };
    if (!has("活动名称"))
        return;
    ComboBox1->setEditText(value("活动名称").toString());
    if (!has("金额"))
        return;
    // A null amount empties the number edit instead of showing 0.
    if (value("金额").isNull())
        DBNumberEditEh1->clearValue();
    else
        DBNumberEditEh1->setValue(value("金额").toDouble());
    // A grouped row has only the activity and the amount; an entry has every field.
    if (!has("经手人"))
        return;
    ComboBox3->setEditText(value("经手人").toString());
    ComboBox2->setEditText(value("往来单位").toString());
    const QVariant day = value("日期");
    // A date value is used directly. Otherwise the first ten characters of the text are parsed as
    // yyyy-MM-dd, which also accepts a text with a time after the day. A date that still does not
    // parse leaves the edit unchanged.
    const QDate date = day.toDate().isValid()
                           ? day.toDate()
                           : QDate::fromString(day.toString().left(10), Qt::ISODate);
    if (date.isValid())
        DBDateTimeEditEh2->setDate(date);
    Memo2->setPlainText(value("备注").toString());
}

void Tfrm_jysy::SpeedButton2Click() {
    {
        // The dialog is destroyed at the end of the inner block, before the boxes are refilled.
        // The refill then picks up any activity added or removed in the list.
        auto list = std::make_unique<Tfrm_hdgl>(this, Login.Connection);
        connect(list.get(), &Tfrm_hdgl::activityChosen, this,
                [this](const QString& activity) { ComboBox1->setEditText(activity); });
        list->exec();
    }
    FillActivityCombos();
}

// ---- the entry query panel -----------------------------------------------------------------

bool Tfrm_jysy::LbButton6Click() {
    m_entryPeriod->toggle();
    return true;
}

LedgerQuery Tfrm_jysy::EntryQuery() const {
    // The first class selected decides.
    const LedgerClass entryClass = crb1->isChecked()   ? LedgerClass::Income
                                   : crb2->isChecked() ? LedgerClass::Expense
                                   : crb3->isChecked() ? LedgerClass::All
                                                       : LedgerClass::Activity;
    return {Panel5->period(),         entryClass,
            grb1->isChecked(),        ComboBox8->currentText(),
            ComboBox6->currentText(), ComboBox7->currentText()};
}

void Tfrm_jysy::LbButton14Click() {
    const LedgerQuery query = EntryQuery();
    // The detail columns are hidden for a grouped query before it opens, because its rows carry
    // only the activity and amount.
    for (const char* field : {"经手人", "日期", "往来单位", "备注"})
        DBGridEh2->setColumnVisible(QString::fromUtf8(field), !query.grouped);
    try {
        m_entries->open(LedgerQuerySql(Login.Connection.dialect(), query));
        // The panel hides only after the query opens, so a refused query leaves it open.
        m_entryPeriod->hide();
    } catch (const db::SqlError& e) {
        db::logSilentError(e, u"Tfrm_jysy::LbButton14Click");
        // A query the database refuses says nothing.
    }
}

void Tfrm_jysy::LbButton16Click() {
    // Setting crb3 runs applyEntryClass, which hides the activity box before the query is built.
    Panel5->rb5->setChecked(true);
    crb3->setChecked(true);
    grb2->setChecked(true);
    LbButton14Click();
}

void Tfrm_jysy::LbButton13Click() {
    m_entryPeriod->hide();
}

bool Tfrm_jysy::LbButton7Click() {
    // An empty list exports nothing and returns false without a message.
    if (m_entries->rowCount() < 1)
        return false;
    return ExportDataGrid(this, DBGridEh2, QStringLiteral("导出文件"));
}
