#include "business/Khgl_frm.h"

#include "business/combo_fill.h"
#include "business/line_entry.h"
#include "business/list_part.h"
#include "business/period_query_panel.h"
#include "db/dialect.h"
#include "db/sql_error.h"
#include "db/sql_log.h"
#include "platform/grid/data_grid.h"
#include "platform/widgets/lb_button.h"
#include "shell/message_boxes.h"
#include "shell/public_unit.h"
#include "store/partner_statements.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

const QString kCustomerKind = QStringLiteral("客户资料");

QString kindOf(const QString& field) {
    return field == Tfrm_Khgl::SupplierKind() ? Tfrm_Khgl::SupplierKind() : kCustomerKind;
}

} // namespace

Tfrm_Khgl::Tfrm_Khgl(const LoginState& login, QWidget* parent)
    : Tfrm_Khgl(login, QString(), parent) {}

Tfrm_Khgl::Tfrm_Khgl(const LoginState& login, const QString& partnerKind, QWidget* parent)
    // Of the purchase screen: the supplier box (职务 here), the remark, the list and its query
    // panel, and the list and record buttons; no product editors, price, quantity, total, date
    // or owner, no quick look-up, no printing; the query panel searches its own way, without
    // the period, product and persons groups.
    : TFrm_Cgjh(login, partnerKind, parent, partnerKind,
                {"DBComboBoxEh1", "DBComboBoxEh2", "DBComboBoxEh3", "DBComboBoxEh4", "djdb", "sldb",
                 "sumdb", "DBDateTimeEditEh1", "DBComboBoxEh6", "Panel4", "LbButton5",
                 "KlLbButton11", "PopupMenu1", "PeriodGroup", "ProductGroup", "PersonsGroup"}) {
    setObjectName(QStringLiteral("Tfrm_Khgl"));
    buildEntryPanel();
    buildQueryPanel();
    setWindowTitle(QStringLiteral("客户管理"));
}

void Tfrm_Khgl::FormCreate() {
    // Replaces the purchase creation: only the list of partners.
    m_list->open(AllListSql());
    m_periodHost->hide();
}

QString Tfrm_Khgl::SupplierKind() {
    return QStringLiteral("供商资料");
}

QString Tfrm_Khgl::ListKind() const {
    return kindOf(PartnerKind);
}

QString Tfrm_Khgl::AddKind() const {
    return kindOf(DocKind);
}

std::vector<GridColumn> Tfrm_Khgl::PartnerColumns() {
    return {
        GridColumn(QStringLiteral("客户简称")).withWidth(110),
        GridColumn(QStringLiteral("公司名")).withWidth(210),
        GridColumn(QStringLiteral("主联系人")).withWidth(80),
        GridColumn(QStringLiteral("联系电话")).withWidth(110),
        GridColumn(QStringLiteral("通讯地址")).withWidth(220),
        GridColumn(QStringLiteral("手机")).withWidth(110),
        GridColumn(QStringLiteral("职务")).withWidth(60),
        GridColumn(QStringLiteral("性别")).withWidth(50),
        GridColumn(QStringLiteral("传真")).withWidth(110),
        GridColumn(QStringLiteral("住宅电话")).withWidth(110),
        GridColumn(QStringLiteral("QQMSN")).withWidth(110),
        GridColumn(QStringLiteral("网址")).withWidth(140),
        GridColumn(QStringLiteral("电子邮箱")).withWidth(150),
        GridColumn(QStringLiteral("邮编")).withWidth(70),
        GridColumn(QStringLiteral("业务员")).withWidth(80),
        GridColumn(QStringLiteral("备注")).withWidth(180),
        // Where the partner stands: what it owes, what is owed to it.
        GridColumn(QStringLiteral("应收")).withFormat(QStringLiteral("0.00")),
        GridColumn(QStringLiteral("应付")).withFormat(QStringLiteral("0.00")),
    };
}

// The line edits of the panel: objectName, caption, place and the grid's field.
struct Tfrm_Khgl::PartnerEdit {
    QLineEdit* Tfrm_Khgl::*edit;
    const char* name;
    const char* label;
    int row, column, span;
    const char* field;
};

const std::vector<Tfrm_Khgl::PartnerEdit>& Tfrm_Khgl::partnerEdits() {
    static const std::vector<PartnerEdit> edits = {
        {&Tfrm_Khgl::Edit1, "Edit1", "客户简称(必填)", 3, 0, 1, "客户简称"},
        {&Tfrm_Khgl::Edit10, "Edit10", "公司名", 3, 2, 1, "公司名"},
        {&Tfrm_Khgl::Edit2, "Edit2", "主联系人", 3, 4, 1, "主联系人"},
        {&Tfrm_Khgl::Edit11, "Edit11", "通讯地址和联系电话", 4, 0, 2, "通讯地址"},
        {&Tfrm_Khgl::Edit4, "Edit4", "手机", 4, 4, 1, "手机"},
        {&Tfrm_Khgl::Edit8, "Edit8", "住宅电话", 4, 6, 1, "住宅电话"},
        {&Tfrm_Khgl::Edit12, "Edit12", "传真", 5, 2, 1, "传真"},
        {&Tfrm_Khgl::Edit5, "Edit5", "QQ或MSN", 5, 4, 1, "QQMSN"},
        {&Tfrm_Khgl::Edit6, "Edit6", "网址", 5, 6, 1, "网址"},
        {&Tfrm_Khgl::Edit9, "Edit9", "电子邮箱", 6, 0, 1, "电子邮箱"},
        {&Tfrm_Khgl::Edit7, "Edit7", "邮编", 6, 2, 1, "邮编"},
        {&Tfrm_Khgl::dDBComboBoxEh6, "dDBComboBoxEh6", "业务员", 6, 4, 1, "业务员"},
    };
    return edits;
}

void Tfrm_Khgl::buildEntryPanel() {
    for (const PartnerEdit& e : partnerEdits()) {
        QLineEdit* edit = this->*e.edit = new QLineEdit(m_entry);
        edit->setObjectName(QLatin1String(e.name));
        edit->setMinimumWidth(120);
        m_entry->add(edit, QString::fromUtf8(e.label), e.row, e.column, e.span);
    }
    ComboBox1 = NewTypingBox(m_entry, QStringLiteral("ComboBox1"));
    ComboBox1->addItems({QStringLiteral("男"), QStringLiteral("女")});
    ComboBox1->setCurrentIndex(0);
    m_entry->add(ComboBox1, QStringLiteral("性别"), 3, 6);

    DBComboBoxEh5->clear();
    DBComboBoxEh5->addItems(
        {QStringLiteral("经理"), QStringLiteral("职员"), QStringLiteral("其它")});
    DBComboBoxEh5->setCurrentIndex(-1);
    // The reused editors move to their places in the partner layout; the template's rows
    // above are empty and take no room.
    m_entry->move(DBComboBoxEh5, QStringLiteral("职务"), 5, 0);
    m_entry->move(Memo1, QStringLiteral("备注"), 7, 0, 4);

    ChainTabOrder({Edit1,     Edit10,         Edit2,    ComboBox1, Edit11,    Edit4,
                   Edit8,     DBComboBoxEh5,  Edit12,   Edit5,     Edit6,     Edit9,
                   Edit7,     dDBComboBoxEh6, Memo1,    LbButton1, LbButton3, LbButton2,
                   LbButton4, LbButton6,      LbButton7});

    // The footer row of the purchase screen stays, empty.
    DBGridEh1->setFooterVisible(true);
}

std::vector<GridColumn> Tfrm_Khgl::ListColumns() const {
    // Customer columns: the phone and web columns hidden, title buttons up to QQMSN.
    std::vector<GridColumn> columns = PartnerColumns();
    bool afterQq = false;
    for (GridColumn& column : columns) {
        if (afterQq)
            column.withoutTitleButton();
        if (column.field == QStringLiteral("QQMSN"))
            afterQq = true;
        if (column.field == QStringLiteral("联系电话") || column.field == QStringLiteral("网址"))
            column.hidden();
        if (column.field == QStringLiteral("通讯地址"))
            column.title = QStringLiteral("通讯地址/联系电话");
    }
    return columns;
}

void Tfrm_Khgl::buildQueryPanel() {
    Panel3->setTitle(QStringLiteral("客户资料查询窗"));
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("Panel3_search"));
    auto* explanation = new QLabel(
        QStringLiteral("说明：你可以输入客户名称，联系电话，电子邮件，QQ或MSN，客户姓名，客户公司"
                       "名，地址，备注等内容进行查询"),
        content);
    explanation->setObjectName(QStringLiteral("Panel3_explanation"));
    explanation->setWordWrap(true);
    explanation->setMinimumWidth(420);
    Edit13 = new QLineEdit(content);
    Edit13->setObjectName(QStringLiteral("Edit13"));
    Edit13->setToolTip(QStringLiteral("可以输入简称或公司名等"));
    Edit13->setMinimumWidth(240);
    auto* prompt = new QLabel(QStringLiteral("请输入查询内容："), content);
    prompt->setBuddy(Edit13);
    auto* row = new QHBoxLayout;
    row->addWidget(prompt);
    row->addWidget(Edit13, 1);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->addWidget(explanation);
    layout->addLayout(row);
    Panel3->setFilterContent(content);
}

// ---- lists ---------------------------------------------------------------------------------

db::Statement Tfrm_Khgl::AllListSql() const {
    return partners::PartnerListSql(ListKind());
}

db::Statement Tfrm_Khgl::QueryListSql() const {
    // Partners of either kind with the text in any column of the grid, hidden ones included;
    // the balances are no columns of the records.
    QStringList fields;
    for (const GridColumn& column : DBGridEh1->columns())
        if (column.field != QStringLiteral("应收") && column.field != QStringLiteral("应付"))
            fields << column.field;
    return partners::PartnerSearchSql(Login.Connection.dialect(), ListKind(), fields,
                                      Edit13->text());
}

bool Tfrm_Khgl::LbButton9Click() {
    // The panel stays open for the next search; a refused statement ends without a message.
    try {
        m_list->open(QueryListSql());
    } catch (const db::SqlError& e) {
        db::logSilentError(e, u"Tfrm_Khgl::LbButton9Click");
        return false;
    }
    return true;
}

// ---- add, modify, delete -------------------------------------------------------------------

partners::Partner Tfrm_Khgl::EnteredPartner() const {
    return {Edit1->text(), Edit10->text(), Edit2->text(),
            // No phone box: the address box holds the phone, and the phone is written empty.
            QStringLiteral(""), Edit11->text(), Edit4->text(), DBComboBoxEh5->currentText(),
            ComboBox1->currentText(), Edit12->text(), Edit8->text(), Edit5->text(), Edit6->text(),
            Edit9->text(), Edit7->text(), dDBComboBoxEh6->text(), Memo1->toPlainText()};
}

void Tfrm_Khgl::partnersDone(const QString& message) {
    Q_EMIT partnersChanged();
    m_list->query().reopen(GridQuery::OnError::KeepRows);
    ShowInformation(message, this);
}

bool Tfrm_Khgl::LbButton1Click() {
    const QString shortName = Edit1->text().trimmed();
    if (shortName.isEmpty())
        return false;
    auto refuseTaken = [this] {
        ShowInformation(QStringLiteral("对不起此简称已经存在,请选择其它的简称!"), this);
        Edit1->setFocus();
        return false;
    };
    try {
        if (Append_Ado.exists(partners::ShortNameTakenSql(shortName)))
            return refuseTaken();
        const QString kind = AddKind();
        try {
            Append_Ado.exec(partners::InsertPartnerSql(EnteredPartner(), kind));
        } catch (const db::SqlError& e) {
            // Another computer took the short name between the check and the insert.
            if (!Login.Connection.dialect().isUniqueViolation(e))
                throw;
            return refuseTaken();
        }
        // The message comes before the log row and the lists.
        ShowInformation(QStringLiteral("增加记录成功!"), this);
        AddUserLog(Login,
                   QStringLiteral("执行--新增") + kind + QStringLiteral("成功!新增的简称为：") +
                       shortName,
                   Append_Ado);
        Q_EMIT partnersChanged();
        m_list->query().reopen(GridQuery::OnError::KeepRows);
    } catch (const db::SqlError& e) {
        ShowError(e.message(), this);
        return false;
    }
    return true;
}

bool Tfrm_Khgl::LbButton3Click() {
    try {
        const bool known = Append_Ado.exists(partners::ShortNameKnownSql(Edit1->text()));
        // A new short name, or nothing chosen in the grid: the partner is added.
        if (!known || DBGridEh1->selectedCount() == 0)
            return LbButton1Click();
        Append_Ado.exec(partners::UpdatePartnerSql(EnteredPartner()));
        partnersDone(QStringLiteral("修改成功!"));
    } catch (const db::SqlError& e) {
        ShowError(e.message(), this);
        return false;
    }
    return true;
}

bool Tfrm_Khgl::LbButton2Click() {
    const QList<int> rows = ConfirmedRowsToDelete(this, *DBGridEh1);
    if (rows.isEmpty())
        return false;
    try {
        // The partners go together or not at all; no log row.
        m_list->deleteRows(
            rows,
            [this](int row) {
                return partners::DeletePartnerSql(
                    DBGridEh1->value(row, QStringLiteral("客户简称")).toString());
            },
            QString());
        partnersDone(QStringLiteral("删除成功!"));
    } catch (const db::SqlError& e) {
        db::logSilentError(e, u"Tfrm_Khgl::LbButton2Click");
        return false;
    }
    return true;
}

// ---- row click and export ------------------------------------------------------------------

void Tfrm_Khgl::DBGridEh1CellClick() {
    if (DBGridEh1->currentRow() < 0)
        return;
    auto value = [this](const char* field) {
        return DBGridEh1->currentValue(QString::fromUtf8(field)).toString();
    };
    for (const PartnerEdit& e : partnerEdits())
        (this->*e.edit)->setText(value(e.field));
    DBComboBoxEh5->setEditText(value("职务"));
    ComboBox1->setEditText(value("性别"));
    Memo1->setPlainText(value("备注"));
}

bool Tfrm_Khgl::LbButton7Click() {
    // The screen's caption names both the proposed file and the module in the log row.
    ExportFileName = windowTitle();
    return ExportAndLog(windowTitle());
}
