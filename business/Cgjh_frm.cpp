/*
 * Purchase line entry: this file wires LineScreen to the purchase side (its table, rules, owner
 * filter, reports and captions) and builds the product boxes, the quick look-up panel and the grid
 * click. The four product boxes form a cascade of category, name, spec and code. Each change
 * refills the next box from the database, and the code finally brings the last purchase price. The
 * quick look-up panel and scanner entry both end in putProduct, which sets the boxes in cascade
 * order. Every database step shares Append_Ado, opening and closing it in turn.
 */
#include "business/Cgjh_frm.h"

#include "business/combo_fill.h"
#include "business/period_query_panel.h"
#include "db/sql_error.h"
#include "db/sql_log.h"
#include "platform/grid/data_grid.h"
#include "platform/widgets/date_edit.h"
#include "platform/widgets/lb_button.h"
#include "platform/widgets/number_edit.h"
#include "shell/public_unit.h"
#include "store/purchase_statements.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// Built once on first call and shared by every purchase screen; the base constructor receives it
// before this constructor's body runs.
const LineSide& PurchaseSide() {
    static const LineSide side = {
        .table = PurchaseLines,
        .rules = purchase::Rules,
        .ownerFilter = PurchaseOwnerFilter,
        .partnerNames = SupplierNamesSql,
        .handlerClass = "TFrm_Cgjh",
        .dateWord = QStringLiteral("入单"),
        .columnWidths = {0, 110, 110, 90, 120, 90, 0, 0, 0, 120, 160},
        .numberColumn = true,
        .panelName = QStringLiteral("Panel3"),
        .panelTitle = QStringLiteral("记录查询窗"),
        .panelFirstBox = 7,
        .partnerLabel = QStringLiteral("供货商"),
        .ownerLabel = QStringLiteral("进货人"),
        .returnOwnerLabel = QStringLiteral("退货人"),
        .panelOffset = QPoint(8, 4),
        .panelHidesOnFocusLeave = true,
        .menus = {QStringLiteral("Tab_cgjh"),
                  {},
                  QStringLiteral("打印日/周/年进货报表"),
                  QStringLiteral("打印进货单据(先过滤供货商再打印)"),
                  QStringLiteral("设置进货单据报表")},
        .periodReport = QStringLiteral("inputreport.frf"),
        .documentReport = QStringLiteral("cgjh_report.frf"),
        .returnPeriodReport = QStringLiteral("return_inputreport.frf"),
        .returnDocumentReport = QStringLiteral("return_cgjh_report.frf"),
        .returnExportName = QStringLiteral("采购退货表"),
    };
    return side;
}

} // namespace

// An empty document kind builds the purchase screen; the return screen passes 退货 through the other
// constructor instead.
TFrm_Cgjh::TFrm_Cgjh(const LoginState& login, QWidget* parent)
    : TFrm_Cgjh(login, QString(), parent) {}

TFrm_Cgjh::TFrm_Cgjh(const LoginState& login, const QString& docKind, QWidget* parent,
                     const QString& partnerKind, const ScreenParts& parts)
    : LineScreen(PurchaseSide(), login, parent, docKind, partnerKind, parts) {
    setObjectName(QStringLiteral("TFrm_Cgjh"));
    buildScreen();
    // The title is chosen after building, from the kind the base already holds.
    setWindowTitle(IsReturnMode() ? QStringLiteral("采购退货") : QStringLiteral("采购进货"));
}

QString TFrm_Cgjh::boxText(const QComboBox* box) {
    return box->currentText().trimmed();
}

void TFrm_Cgjh::buildScreen() {
    // The product editors, price, quantity and total come together: a screen built on this
    // one (the partner screens) leaves them all out.
    const bool productEntry = DBComboBoxEh1 != nullptr;
    // Only DBComboBoxEh1 is tested: a screen without it lacks the price, quantity and total
    // editors too.
    if (productEntry) {
        m_entry->setLabelText(DBComboBoxEh3, QStringLiteral("规格(型号颜色口味)"));
        // Price, quantity and total all keep four decimals; a new line starts at price 0 and
        // quantity 1.
        for (NumberEdit* edit : {djdb, sldb, sumdb})
            edit->setDecimalPlaces(4);
        djdb->setValue(0.0);
        sldb->setValue(1.0);
        if (!IsReturnMode())
            m_entry->setLabelText(sumdb, QStringLiteral("合计(付款金额)"));
        BuildDebt(!IsReturnMode(), 3, 0, !IsReturnMode(), QRect(2, 3, 4, 1), false);
        // Qkje is tested for null before use.
        if (Qkje)
            Qkje->setDecimalPlaces(4);
        // Each box's text change runs the cascade step that refills the box after it.
        Bind(DBComboBoxEh1, &QComboBox::currentTextChanged, [this] { DBComboBoxEh1Change(); });
        Bind(DBComboBoxEh2, &QComboBox::currentTextChanged, [this] { DBComboBoxEh2Change(); });
        Bind(DBComboBoxEh3, &QComboBox::currentTextChanged, [this] { DBComboBoxEh3Change(); });
        Bind(DBComboBoxEh4, &QComboBox::currentTextChanged, [this] { DBComboBoxEh4Change(); });
        SetCodeBox(DBComboBoxEh4);
        SetCategoryBox(DBComboBoxEh1);
    }

    // The quick look-up of products entered before: its button and its panel.
    if (m_parts.has("Panel4")) {
        // The look-up button sits at column 8 of the entry grid's first row.
        SpeedButton1 = NewLookupButton(m_entry, QStringLiteral("快速查找以前录入的商品"));
        m_entry->grid()->addWidget(SpeedButton1, 0, 8);
        Bind(SpeedButton1, &QToolButton::clicked, [this] { SpeedButton1Click(); });
        buildLookupPanel();
    }
    LbButton4->setText(QStringLiteral("所有记录"));
    Panel3 = BuildListPart();
    UseReturnLabels();
    setTabOrder();
    Bind(DBGridEh1, &DataGrid::clicked, [this] { DBGridEh1CellClick(); });
}

void TFrm_Cgjh::buildLookupPanel() {
    // Panel4Exit: the focus leaving the panel for another control of this window hides it.
    Panel4 = NewPopupPanel("Panel4", nullptr, [this] { Panel4->hide(); });
    mmEdit1 = new QLineEdit(Panel4);
    mmEdit1->setObjectName(QStringLiteral("mmEdit1"));
    mmEdit2 = new QLineEdit(Panel4);
    mmEdit2->setObjectName(QStringLiteral("mmEdit2"));
    // Category and name are only filled from the code look-up, so they cannot be typed into.
    mmEdit2->setReadOnly(true);
    mmEdit3 = new QLineEdit(Panel4);
    mmEdit3->setObjectName(QStringLiteral("mmEdit3"));
    mmEdit3->setReadOnly(true);
    mmCb1 = new QComboBox(Panel4);
    mmCb1->setObjectName(QStringLiteral("mmCb1"));
    BitBtn1 = new QPushButton(QStringLiteral("确定"), Panel4);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("取消"), Panel4);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));

    auto* layout = new QGridLayout(Panel4);
    AddLabelledRows(layout, Panel4,
                    {{QStringLiteral("商品编码"), mmEdit1},
                     {QStringLiteral("商品大类"), mmEdit2},
                     {QStringLiteral("商品名称"), mmEdit3},
                     {QStringLiteral("规格(型号颜色口味)"), mmCb1}});
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    // The 确定/取消 row goes below the four labelled rows, spanning both the label and editor columns.
    layout->addLayout(buttons, 4, 0, 1, 2);
    Panel4->setMinimumWidth(300);

    Bind(mmEdit1, &QLineEdit::textChanged, [this] { mmEdit1Change(); });
    Bind(BitBtn1, &QPushButton::clicked, [this] { BitBtn1Click(); });
    Bind(BitBtn2, &QPushButton::clicked, [this] { BitBtn2Click(); });
}

void TFrm_Cgjh::setTabOrder() {
    ChainTabOrder({DBComboBoxEh1, DBComboBoxEh2, DBComboBoxEh3, DBComboBoxEh4, djdb, sldb, sumdb,
                   DBDateTimeEditEh1, DBComboBoxEh5, Qkje, LbButton1, LbButton3, LbButton2,
                   LbButton4, LbButton6, LbButton7, Memo1, LbButton5, KlLbButton11});
}

void TFrm_Cgjh::FormShow() {
    // The base show runs first; the owner box, when the panel has one, is then filled with the
    // users.
    LineScreen::FormShow();
    if (Panel3->ownerBox)
        FillUserCombo(Panel3->ownerBox, Append_Ado);
}

// ---- cascade -------------------------------------------------------------------------------

void TFrm_Cgjh::fillCascadeBox(const QComboBox* from, QComboBox* box,
                               db::Statement (*statementOf)(const QString& text)) {
    // An empty source box leaves the next box and everything after it untouched.
    const QString text = boxText(from);
    if (text.isEmpty())
        return;
    const QStringList items = Append_Ado.column(statementOf(text));
    {
        // Signals are blocked so that clearing and refilling do not run the next box's step
        // halfway; the text the user had typed is put back afterwards.
        const QSignalBlocker blocker(box);
        const QString typed = box->currentText();
        box->clear();
        box->addItems(items);
        box->setCurrentIndex(-1);
        box->setEditText(typed);
    }
    if (items.isEmpty())
        return;
    // Example: the spec box shows 500ml and the first spec read is 500ml; setCurrentIndex(0) then
    // changes no text, so no signal fires and the step is called here instead.
    const bool same = box->currentText() == items.first();
    box->setCurrentIndex(0);
    // Selecting the first item raises the box's change step even when it already showed it.
    if (same) {
        // The box is matched by identity; a box other than these three gets no manual call.
        if (box == DBComboBoxEh2)
            DBComboBoxEh2Change();
        else if (box == DBComboBoxEh3)
            DBComboBoxEh3Change();
        else if (box == DBComboBoxEh4)
            DBComboBoxEh4Change();
    }
}

void TFrm_Cgjh::DBComboBoxEh1Change() {
    fillCascadeBox(DBComboBoxEh1, DBComboBoxEh2, ProductNamesSql);
}

void TFrm_Cgjh::DBComboBoxEh2Change() {
    fillCascadeBox(DBComboBoxEh2, DBComboBoxEh3, ProductSpecsSql);
}

void TFrm_Cgjh::DBComboBoxEh3Change() {
    fillCascadeBox(DBComboBoxEh3, DBComboBoxEh4, NewestCodeOfSpecSql);
}

void TFrm_Cgjh::DBComboBoxEh4Change() {
    const QString code = boxText(DBComboBoxEh4);
    // An empty code leaves the price as it was.
    if (code.isEmpty())
        return;
    // The price is reset first, so a code with no earlier purchase shows 0, and a stored null
    // price empties the edit.
    djdb->setValue(0.0);
    // A return starts from the last purchase price too.
    Append_Ado.open(purchase::LastPurchasePriceSql(code));
    if (!Append_Ado.eof()) {
        const QVariant price = Append_Ado.value(QStringLiteral("进货单价"));
        if (price.isNull())
            djdb->clearValue();
        else
            djdb->setValue(price.toDouble());
    }
    // Closed so the next step can reopen the shared query.
    Append_Ado.close();
}

ProductKey TFrm_Cgjh::EnteredProduct() const {
    // The spec is taken as shown; the other three are trimmed.
    return {boxText(DBComboBoxEh1), boxText(DBComboBoxEh2), DBComboBoxEh3->currentText(),
            boxText(DBComboBoxEh4)};
}

// ---- row click and lookup panel ------------------------------------------------------------

void TFrm_Cgjh::DBGridEh1CellClick() {
    // No current row, for example on an empty grid, copies nothing.
    if (DBGridEh1->currentRow() < 0)
        return;
    try {
        // Reads the named field of the grid's current row.
        auto value = [this](const char* field) {
            return DBGridEh1->currentValue(QString::fromUtf8(field));
        };
        DBComboBoxEh1->setEditText(value("商品大类").toString());
        DBComboBoxEh2->setEditText(value("商品名称").toString());
        DBComboBoxEh3->setEditText(value("规格").toString());
        DBComboBoxEh4->setEditText(value("商品编码").toString());
        DBComboBoxEh6->setEditText(value("进货人").toString());
        // ShowRowValues gets the same row after the product and owner boxes are set.
        ShowRowValues(DBGridEh1->currentRow());
    } catch (const db::SqlError& e) {
        db::logSilentError(e, u"TFrm_Cgjh::DBGridEh1CellClick");
    }
}

void TFrm_Cgjh::SpeedButton1Click() {
    // The panel opens right-aligned to its button, with the focus in the code edit ready for
    // typing.
    ShowPopup(Panel4, SpeedButton1, Qt::AlignRight, 0);
    mmEdit1->setFocus();
}

void TFrm_Cgjh::mmEdit1Change() {
    try {
        // Runs on every keystroke: category and name come from the first row read, and each row
        // adds its spec, so one code may offer several specs.
        Append_Ado.open(purchase::CodeLookupSql(mmEdit1->text()));
        mmCb1->clear();
        if (Append_Ado.eof()) {
            mmEdit2->clear();
            mmEdit3->clear();
        } else {
            mmEdit2->setText(Append_Ado.text(QStringLiteral("商品大类")));
            mmEdit3->setText(Append_Ado.text(QStringLiteral("商品名称")));
            for (; !Append_Ado.eof(); Append_Ado.next())
                mmCb1->addItem(Append_Ado.text(QStringLiteral("规格")));
        }
        Append_Ado.close();
        // The first spec is preselected, or none when the code matched nothing.
        mmCb1->setCurrentIndex(mmCb1->count() > 0 ? 0 : -1);
    } catch (const db::SqlError& e) {
        db::logSilentError(e, u"TFrm_Cgjh::mmEdit1Change");
    }
}

void TFrm_Cgjh::putProduct(const ProductKey& product) {
    // Each box raises its cascade step; the code, set last, brings its last price.
    DBComboBoxEh1->setEditText(product.category);
    DBComboBoxEh2->setEditText(product.name);
    DBComboBoxEh3->setEditText(product.spec);
    DBComboBoxEh4->setEditText(product.code);
}

void TFrm_Cgjh::BitBtn1Click() {
    // 确定 with an empty code only hides the panel.
    if (!mmEdit1->text().trimmed().isEmpty())
        putProduct({mmEdit2->text(), mmEdit3->text(), mmCb1->currentText(), mmEdit1->text()});
    Panel4->hide();
}

int TFrm_Cgjh::LookUpCode(const QString& code) {
    ProductKey first;
    // ReadProductsOfCode returns how many products carry the code and fills the first one; the
    // boxes change only when at least one was found, and the count goes back to the caller.
    const int products = ReadProductsOfCode(code, first, Append_Ado);
    if (products > 0)
        putProduct(first);
    return products;
}

void TFrm_Cgjh::BitBtn2Click() {
    // 取消 hides the panel and leaves the boxes as they were.
    Panel4->hide();
}
