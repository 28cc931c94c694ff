// The ledger half of the income and expense screen: the entry panel, the entries grid and the
// entry query panel.

#include "analysis/hdgl_frm.h"
#include "analysis/jysy_frm.h"
#include "business/line_entry.h"
#include "business/list_part.h"
#include "business/period_host.h"
#include "business/period_query_panel.h"
#include "db/sql_error.h"
#include "db/sql_log.h"
#include "db/transaction.h"
#include "platform/grid/data_grid.h"
#include "platform/widgets/date_edit.h"
#include "platform/widgets/lb_button.h"
#include "platform/widgets/number_edit.h"
#include "shell/grid_export.h"
#include "shell/message_boxes.h"
#include "shell/public_unit.h"
#include "store/ledger_statements.h"
#include "store/sql_values.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>
#include <vector>

namespace {

const QString kTable = QStringLiteral("Tab_jysy");

// Replaces a box's items and keeps the text typed in it.
void setItemsKeepingText(QComboBox* box, const QStringList& items) {
    const QString text = box->currentText();
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(-1);
    box->setEditText(text);
}

QRadioButton* makeRadio(QWidget* parent, const char* name, const QString& text) {
    auto* button = new QRadioButton(text, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

} // namespace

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
    crb3 = makeRadio(classes, "crb3", QStringLiteral("查询所有收入和支出"));
    crb1 = makeRadio(classes, "crb1", QStringLiteral("查询所有收入"));
    crb2 = makeRadio(classes, "crb2", QStringLiteral("查询所有支出"));
    crb4 = makeRadio(classes, "crb4", QStringLiteral("查询具体活动名称"));
    crb3->setChecked(true);
    auto* classLayout = new QHBoxLayout(classes);
    for (QRadioButton* button : {crb3, crb1, crb2, crb4}) {
        classLayout->addWidget(button);
        connect(button, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                applyEntryClass();
        });
    }
    Panel5->addOption(classes);

    auto* persons = new QGroupBox;
    ComboBox6 = new QComboBox(persons);
    ComboBox6->setObjectName(QStringLiteral("ComboBox6"));
    ComboBox6->setEditable(true);
    ComboBox7 = new QComboBox(persons);
    ComboBox7->setObjectName(QStringLiteral("ComboBox7"));
    ComboBox7->setEditable(true);
    auto* personsLayout = new QHBoxLayout(persons);
    personsLayout->addWidget(new QLabel(QStringLiteral("往来单位"), persons));
    personsLayout->addWidget(ComboBox6, 1);
    personsLayout->addWidget(new QLabel(QStringLiteral("经手人"), persons));
    personsLayout->addWidget(ComboBox7, 1);
    Panel5->addOption(persons);

    auto* grouping = new QWidget;
    auto* groupingLayout = new QHBoxLayout(grouping);
    groupingLayout->setContentsMargins(0, 0, 0, 0);
    m_groupingBox = new QGroupBox(grouping);
    grb1 = makeRadio(m_groupingBox, "grb1", QStringLiteral("归类统计"));
    grb2 = makeRadio(m_groupingBox, "grb2", QStringLiteral("列出明细"));
    grb2->setChecked(true);
    auto* groupLayout = new QHBoxLayout(m_groupingBox);
    groupLayout->addWidget(grb1);
    groupLayout->addWidget(grb2);
    m_activityLabel = new QLabel(QStringLiteral("活动名称"), grouping);
    ComboBox8 = new QComboBox(grouping);
    ComboBox8->setObjectName(QStringLiteral("ComboBox8"));
    ComboBox8->setEditable(true);
    groupingLayout->addWidget(m_groupingBox);
    groupingLayout->addWidget(m_activityLabel);
    groupingLayout->addWidget(ComboBox8, 1);
    Panel5->addOption(grouping);

    // A query the database refuses says nothing, and the buttons always go on.
    m_entryPeriod->bind(
        [this] {
            RunGuarded([this] { LbButton14Click(); });
            return true;
        },
        [this] {
            RunGuarded([this] { LbButton16Click(); });
            return true;
        },
        [this] {
            LbButton13Click();
            return true;
        });

    applyEntryClass();
}

void Tfrm_jysy::applyEntryClass() {
    const bool activity = crb4->isChecked();
    m_activityLabel->setVisible(activity);
    ComboBox8->setVisible(activity);
    m_groupingBox->setVisible(!activity);
    if (activity)
        grb2->setChecked(true);
}

void Tfrm_jysy::FillActivityCombos() {
    // Values as stored: the ledger records the text exactly as offered.
    db::Query& query = Append_Ado;
    query.open(ActivityChoicesSql());
    QStringList items;
    for (; !query.eof(); query.next())
        items << query.text(QStringLiteral("活动名称")) + QLatin1Char('(') +
                     query.text(QStringLiteral("活动类型")) + QLatin1Char(')');
    query.close();
    for (QComboBox* box : {ComboBox1, ComboBox8})
        setItemsKeepingText(box, items);
}

void Tfrm_jysy::FillCounterpartyCombos() {
    db::Query& query = Append_Ado;
    query.open(CounterpartiesSql());
    QStringList items;
    for (; !query.eof(); query.next())
        items << query.text(QStringLiteral("往来单位"));
    query.close();
    for (QComboBox* box : {ComboBox2, ComboBox6})
        setItemsKeepingText(box, items);
}

void Tfrm_jysy::ShowTodayEntries() {
    m_entries->open(LedgerOfDaySql(QDate::currentDate()));
}

void Tfrm_jysy::ReopenEntries() {
    if (m_entries->query().sql().isEmpty())
        ShowTodayEntries();
    else
        m_entries->query().reopen();
}

bool Tfrm_jysy::entryField(int row, const QString& field, QVariant& value) const {
    if (DBGridEh2->gridModel()->store().fieldIndex(field) < 0)
        return false;
    value = DBGridEh2->value(row, field);
    return true;
}

// ---- entries -------------------------------------------------------------------------------

LedgerEntry Tfrm_jysy::EntryOfPanel() const {
    return {ComboBox1->currentText(), DBNumberEditEh1->value(),  ComboBox3->currentText(),
            ComboBox2->currentText(), DBDateTimeEditEh2->date(), Memo2->toPlainText()};
}

bool Tfrm_jysy::LbButton1Click() {
    // No right beyond the one that opened the screen.
    const QString activity = ComboBox1->currentText();
    if (activity.trimmed().isEmpty())
        return false;
    const LedgerEntry entry = EntryOfPanel();
    db::Query query(Login.Connection);
    InsertWithDocumentNo(
        kTable, NewDocumentNo(kTable, query),
        [&entry](const QString& number) { return InsertLedgerEntrySql(number, entry); }, query);
    ReopenEntries();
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
    int row = DBGridEh2->currentRow();
    if (DBGridEh2->selectedRows().isEmpty() || row < 0 ||
        ComboBox1->currentText().trimmed().isEmpty())
        return false;
    const LedgerEntry entry = EntryOfPanel();
    Append_Ado.exec(
        UpdateLedgerEntrySql(entry, DBGridEh2->value(row, QStringLiteral("编号")).toString(),
                             DBGridEh2->value(row, QStringLiteral("活动名称")).toString(),
                             DBGridEh2->value(row, QStringLiteral("往来单位")).toString()));
    ShowInformation(QStringLiteral("修改成功!"), this);
    ReopenEntries();
    return true;
}

bool Tfrm_jysy::LbButton12Click() {
    if (grb1->isChecked()) {
        ShowInformation(QStringLiteral("在归类统计时不能使用删除功能!"), this);
        return false;
    }
    const QList<int> rows = DBGridEh2->selectedRows();
    if (rows.isEmpty() || !AskDeleteLines(this, int(rows.size())))
        return false;
    try {
        // Every selected entry goes, or none does; the ledger writes no log row.
        m_entries->deleteRows(
            rows,
            [this](int row) {
                auto field = [this, row](const char* name) {
                    return DBGridEh2->value(row, QString::fromUtf8(name)).toString();
                };
                return DeleteLedgerEntrySql(field("活动名称"), field("往来单位"), field("编号"));
            },
            QString());
    } catch (const db::SqlError& e) {
        ShowError(e.message(), this);
        return false;
    }
    if (!m_entries->reload("Tfrm_jysy::LbButton12Click"))
        return false;
    ShowInformation(QStringLiteral("删除成功!"), this);
    return true;
}

void Tfrm_jysy::DBGridEh2CellClick(int row) {
    // A grouped row has only the activity and the amount: the copying stops at the first
    // field the row lacks.
    QVariant value;
    if (!entryField(row, QStringLiteral("活动名称"), value))
        return;
    ComboBox1->setEditText(value.toString());
    if (!entryField(row, QStringLiteral("金额"), value))
        return;
    if (value.isNull())
        DBNumberEditEh1->clearValue();
    else
        DBNumberEditEh1->setValue(value.toDouble());
    if (!entryField(row, QStringLiteral("经手人"), value))
        return;
    ComboBox3->setEditText(value.toString());
    if (!entryField(row, QStringLiteral("往来单位"), value))
        return;
    ComboBox2->setEditText(value.toString());
    if (!entryField(row, QStringLiteral("日期"), value))
        return;
    const QDate date = value.toDate().isValid()
                           ? value.toDate()
                           : QDate::fromString(value.toString().left(10), Qt::ISODate);
    if (date.isValid())
        DBDateTimeEditEh2->setDate(date);
    if (!entryField(row, QStringLiteral("备注"), value))
        return;
    Memo2->setPlainText(value.toString());
}

void Tfrm_jysy::SpeedButton2Click() {
    {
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
    LedgerQuery query;
    // The first mode and class selected decide.
    if (Panel5->rb1->isChecked())
        query.period = LedgerPeriod::Year;
    else if (Panel5->rb2->isChecked())
        query.period = LedgerPeriod::Month;
    else if (Panel5->rb3->isChecked())
        query.period = LedgerPeriod::Day;
    else if (Panel5->rb4->isChecked())
        query.period = LedgerPeriod::Range;
    else
        query.period = LedgerPeriod::AllTime;
    if (crb1->isChecked())
        query.entryClass = LedgerClass::Income;
    else if (crb2->isChecked())
        query.entryClass = LedgerClass::Expense;
    else if (crb3->isChecked())
        query.entryClass = LedgerClass::All;
    else
        query.entryClass = LedgerClass::Activity;
    query.grouped = grb1->isChecked();
    query.year = Panel5->cbyear->currentText();
    query.month = Panel5->cbmos->currentText();
    query.from = Panel5->dt1->date();
    query.to = Panel5->dt2->date();
    query.activity = ComboBox8->currentText();
    query.counterparty = ComboBox6->currentText();
    query.handler = ComboBox7->currentText();
    return query;
}

void Tfrm_jysy::LbButton14Click() {
    const LedgerQuery query = EntryQuery();
    for (const char* field : {"经手人", "日期", "往来单位", "备注"})
        DBGridEh2->setColumnVisible(QString::fromUtf8(field), !query.grouped);
    try {
        m_entries->open(LedgerQuerySql(Login.Connection.dialect(), query));
        m_entryPeriod->hide();
    } catch (const db::SqlError& e) {
        db::logSilentError(e, u"Tfrm_jysy::LbButton14Click");
        // A query the database refuses says nothing.
    }
}

void Tfrm_jysy::LbButton16Click() {
    Panel5->rb5->setChecked(true);
    crb3->setChecked(true);
    grb2->setChecked(true);
    LbButton14Click();
}

void Tfrm_jysy::LbButton13Click() {
    m_entryPeriod->hide();
}

bool Tfrm_jysy::LbButton7Click() {
    if (m_entries->rowCount() < 1)
        return false;
    return ExportDataGrid(this, DBGridEh2, QStringLiteral("导出文件"));
}
