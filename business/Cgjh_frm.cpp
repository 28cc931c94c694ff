#include "business/Cgjh_frm.h"

#include "business/combo_fill.h"
#include "business/list_part.h"
#include "business/period_query_panel.h"
#include "db/sql_error.h"
#include "db/sql_log.h"
#include "db/sql_text.h"
#include "db/transaction.h"
#include "platform/grid/data_grid.h"
#include "platform/widgets/date_edit.h"
#include "platform/widgets/lb_button.h"
#include "platform/widgets/number_edit.h"
#include "shell/message_boxes.h"
#include "shell/public_unit.h"
#include "store/product_lookups.h"
#include "store/purchase_statements.h"
#include "store/sql_values.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

TFrm_Cgjh::TFrm_Cgjh(const LoginState& login, QWidget* parent)
    : TFrm_Cgjh(login, QString(), parent) {}

TFrm_Cgjh::TFrm_Cgjh(const LoginState& login, const QString& docKind, QWidget* parent,
                     const QString& partnerKind, const ScreenParts& parts)
    : TMb_Public_Unit(login, parent, docKind, partnerKind, parts)
    , m_lines(LineEntryScreen()) {
    setObjectName(QStringLiteral("TFrm_Cgjh"));
    buildScreen();
    setWindowTitle(IsReturnMode() ? QStringLiteral("采购退货") : QStringLiteral("采购进货"));
}

TFrm_Cgjh::~TFrm_Cgjh() = default;

bool TFrm_Cgjh::IsReturnMode() const {
    return PurchaseLines().isReturn(DocKind);
}

QString TFrm_Cgjh::LineKind() const {
    return PurchaseLines().kindFor(DocKind);
}

QString TFrm_Cgjh::boxText(const QComboBox* box) {
    return box->currentText().trimmed();
}

void TFrm_Cgjh::buildScreen() {
    // The product editors, price, quantity and total come together: a screen built on this
    // one (the partner screens) leaves them all out.
    const bool productEntry = DBComboBoxEh1 != nullptr;
    if (productEntry) {
        m_entry->setLabelText(DBComboBoxEh3, QStringLiteral("规格(型号颜色口味)"));
        for (NumberEdit* edit : {djdb, sldb, sumdb})
            edit->setDecimalPlaces(4);
        djdb->setValue(0.0);
        sldb->setValue(1.0);
        if (!IsReturnMode())
            buildDebtBox();
    }

    // The quick look-up of products entered before: its button and its panel.
    if (m_parts.has("Panel4")) {
        SpeedButton1 = new QToolButton(m_entry);
        SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
        SpeedButton1->setAutoRaise(true);
        SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
        SpeedButton1->setToolTip(QStringLiteral("快速查找以前录入的商品"));
        m_entry->grid()->addWidget(SpeedButton1, 0, 8);
        Bind(SpeedButton1, &QToolButton::clicked, [this] { SpeedButton1Click(); });
    }

    LbButton4->setText(QStringLiteral("所有记录"));

    if (SpeedButton1)
        buildLookupPanel();
    buildListPart();
    applyReturnLabels();
    setTabOrder();

    if (productEntry) {
        Bind(DBComboBoxEh1, &QComboBox::currentTextChanged, [this] { DBComboBoxEh1Change(); });
        Bind(DBComboBoxEh2, &QComboBox::currentTextChanged, [this] { DBComboBoxEh2Change(); });
        Bind(DBComboBoxEh3, &QComboBox::currentTextChanged, [this] { DBComboBoxEh3Change(); });
        Bind(DBComboBoxEh4, &QComboBox::currentTextChanged, [this] { DBComboBoxEh4Change(); });
    }
    Bind(DBGridEh1, &DataGrid::clicked, [this] { DBGridEh1CellClick(); });
    if (productEntry)
        SetScanCodeBox(DBComboBoxEh4);
}

void TFrm_Cgjh::buildDebtBox() {
    m_entry->setLabelText(sumdb, QStringLiteral("合计(付款金额)"));
    Qkje = new NumberEdit(m_entry);
    Qkje->setObjectName(QStringLiteral("Qkje"));
    Qkje->setDecimalPlaces(4);
    m_entry->add(Qkje, QStringLiteral("欠款金额"), 3, 0);
    MLabel14 =
        new QLabel(QStringLiteral("提示:若有欠款则输入欠款金额,若无欠款,则输入\"0\""), m_entry);
    MLabel14->setObjectName(QStringLiteral("MLabel14"));
    MLabel14->setStyleSheet(QStringLiteral("color: #0000ff;"));
    m_entry->grid()->addWidget(MLabel14, 3, 2, 1, 4);
    // The debt follows the total (which follows price and quantity) until it is typed over.
    connect(sumdb, &NumberEdit::valueChanged, this, [this] {
        std::optional<double> owed;
        if (EnteredDebt(djdb, sldb, sumdb, owed))
            Qkje->setValue(owed);
    });
}

void TFrm_Cgjh::buildLookupPanel() {
    Panel4 = new QFrame(this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFrameShape(QFrame::StyledPanel);
    Panel4->setAutoFillBackground(true);
    mmEdit1 = new QLineEdit(Panel4);
    mmEdit1->setObjectName(QStringLiteral("mmEdit1"));
    mmEdit2 = new QLineEdit(Panel4);
    mmEdit2->setObjectName(QStringLiteral("mmEdit2"));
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
    layout->addWidget(new QLabel(QStringLiteral("商品编码"), Panel4), 0, 0);
    layout->addWidget(mmEdit1, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("商品大类"), Panel4), 1, 0);
    layout->addWidget(mmEdit2, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("商品名称"), Panel4), 2, 0);
    layout->addWidget(mmEdit3, 2, 1);
    layout->addWidget(new QLabel(QStringLiteral("规格(型号颜色口味)"), Panel4), 3, 0);
    layout->addWidget(mmCb1, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons, 4, 0, 1, 2);
    Panel4->setMinimumWidth(300);
    Panel4->hide();

    Bind(mmEdit1, &QLineEdit::textChanged, [this] { mmEdit1Change(); });
    Bind(BitBtn1, &QPushButton::clicked, [this] { BitBtn1Click(); });
    Bind(BitBtn2, &QPushButton::clicked, [this] { BitBtn2Click(); });
    // Panel4Exit: the focus leaving the panel for another control of this window hides it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (Panel4->isVisible() && now && !Panel4->isAncestorOf(now) && now->window() == window())
            Panel4->hide();
    });
}

void TFrm_Cgjh::applyReturnLabels() {
    if (!IsReturnMode())
        return;
    m_entry->setLabelText(djdb, QStringLiteral("退货单价(必填)"));
    m_entry->setLabelText(sldb, QStringLiteral("退货数量(必填)"));
    m_entry->setLabelText(DBDateTimeEditEh1, QStringLiteral("退货日期"));
    m_entry->setLabelText(DBComboBoxEh6, QStringLiteral("退货人"));
}

void TFrm_Cgjh::setTabOrder() {
    QList<QWidget*> order = {DBComboBoxEh1, DBComboBoxEh2, DBComboBoxEh3, DBComboBoxEh4,
                             djdb,          sldb,          sumdb,         DBDateTimeEditEh1,
                             DBComboBoxEh5, Qkje,          LbButton1,     LbButton3,
                             LbButton2,     LbButton4,     LbButton6,     LbButton7,
                             Memo1,         LbButton5,     KlLbButton11};
    order.removeAll(nullptr); // the parts the screen leaves out
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void TFrm_Cgjh::FormCreate() {
    m_list->startTiming();
    DBDateTimeEditEh1->setDate(QDate::currentDate());
    const QStringList suppliers = Append_Ado.column(SupplierNamesSql());
    for (QComboBox* box : {DBComboBoxEh5, Panel3->partnerBox}) {
        box->clear();
        box->addItems(suppliers);
        box->setCurrentIndex(-1);
    }
    m_list->reportTiming(m_list->query().open(TodayListSql()));
    const QStringList categories = Append_Ado.column(ProductCategoriesSql());
    for (QComboBox* box : {DBComboBoxEh1, Panel3->categoryBox})
        SetItemsQuietly(box, categories);
}

void TFrm_Cgjh::RefreshPartnerLists() {
    const QStringList suppliers = Append_Ado.column(SupplierNamesSql());
    for (QComboBox* box : {DBComboBoxEh5, Panel3->partnerBox})
        RefillKeepingText(box, suppliers);
}

void TFrm_Cgjh::FormShow() {
    TMb_Public_Unit::FormShow();
    if (Panel3->ownerBox)
        FillUserCombo(Panel3->ownerBox, Append_Ado);
}

// ---- cascade -------------------------------------------------------------------------------

bool TFrm_Cgjh::fillCascadeBox(QComboBox* box, const db::Statement& sql) {
    const QStringList items = Append_Ado.column(sql);
    {
        const QSignalBlocker blocker(box);
        const QString typed = box->currentText();
        box->clear();
        box->addItems(items);
        box->setCurrentIndex(-1);
        box->setEditText(typed);
    }
    if (items.isEmpty())
        return false;
    const bool same = box->currentText() == items.first();
    box->setCurrentIndex(0);
    // Selecting the first item raises the box's change step even when it already showed it.
    if (same) {
        if (box == DBComboBoxEh2)
            DBComboBoxEh2Change();
        else if (box == DBComboBoxEh3)
            DBComboBoxEh3Change();
        else if (box == DBComboBoxEh4)
            DBComboBoxEh4Change();
    }
    return true;
}

void TFrm_Cgjh::DBComboBoxEh1Change() {
    const QString category = boxText(DBComboBoxEh1);
    if (category.isEmpty())
        return;
    fillCascadeBox(DBComboBoxEh2, ProductNamesSql(category));
}

void TFrm_Cgjh::DBComboBoxEh2Change() {
    const QString name = boxText(DBComboBoxEh2);
    if (name.isEmpty())
        return;
    fillCascadeBox(DBComboBoxEh3, ProductSpecsSql(name));
}

void TFrm_Cgjh::DBComboBoxEh3Change() {
    const QString spec = boxText(DBComboBoxEh3);
    if (spec.isEmpty())
        return;
    fillCascadeBox(DBComboBoxEh4, NewestCodeOfSpecSql(spec));
}

void TFrm_Cgjh::DBComboBoxEh4Change() {
    const QString code = boxText(DBComboBoxEh4);
    if (code.isEmpty())
        return;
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
    Append_Ado.close();
}

// ---- add, modify, delete -------------------------------------------------------------------

lines::Line TFrm_Cgjh::EnteredLine() const {
    return {boxText(DBComboBoxEh1), boxText(DBComboBoxEh2), DBComboBoxEh3->currentText(),
            boxText(DBComboBoxEh4), djdb->value(), sldb->value(), sumdb->value(),
            DBDateTimeEditEh1->date(), DBComboBoxEh5->currentText(), DBComboBoxEh6->currentText(),
            Memo1->toPlainText(),
            // A return owes nothing.
            Qkje ? Qkje->value() : std::optional<double>(0.0)};
}

lines::LineFlow TFrm_Cgjh::lineFlow() {
    return lines::LineFlow(PurchaseLines(), purchase::Rules(), Login, Append_Ado);
}

bool TFrm_Cgjh::LbButton1Click() {
    const QDate date = DBDateTimeEditEh1->date();
    if (!date.isValid())
        return false;
    if (!m_lines.ConfirmLineDate(date, QStringLiteral("入单")))
        return false;
    const lines::Line line = EnteredLine();
    if (line.category.isEmpty() || line.name.isEmpty() || line.code.isEmpty() || djdb->isEmpty() ||
        sldb->isEmpty())
        return false;
    lines::LineFlow flow = lineFlow();
    return m_lines.AddEnteredLine(flow, line, LineKind(), DBComboBoxEh4,
                                  "TFrm_Cgjh::LbButton1Click");
}

bool TFrm_Cgjh::LbButton3Click() {
    lines::LineFlow flow = lineFlow();
    return m_lines.ModifySelectedLine(flow, EnteredLine(), LineKind(), "TFrm_Cgjh::LbButton3Click");
}

bool TFrm_Cgjh::LbButton2Click() {
    return m_lines.DeleteSelectedLines(lineFlow(), "TFrm_Cgjh::LbButton2Click");
}

// ---- row click and lookup panel ------------------------------------------------------------

void TFrm_Cgjh::DBGridEh1CellClick() {
    if (DBGridEh1->currentRow() < 0)
        return;
    try {
        auto value = [this](const char* field) {
            return DBGridEh1->currentValue(QString::fromUtf8(field));
        };
        DBComboBoxEh1->setEditText(value("商品大类").toString());
        DBComboBoxEh2->setEditText(value("商品名称").toString());
        DBComboBoxEh3->setEditText(value("规格").toString());
        DBComboBoxEh4->setEditText(value("商品编码").toString());
        DBComboBoxEh5->setEditText(value("供货商").toString());
        DBComboBoxEh6->setEditText(value("进货人").toString());
        auto setNumber = [](NumberEdit* edit, const QVariant& v) {
            if (v.isNull())
                edit->clearValue();
            else
                edit->setValue(v.toDouble());
        };
        setNumber(djdb, value("进货单价"));
        setNumber(sldb, value("进货数量"));
        setNumber(sumdb, value("合计"));
        if (Qkje)
            setNumber(Qkje, value("欠款金额"));
        DBDateTimeEditEh1->setDate(value("进货日期").toDate());
        Memo1->setPlainText(value("备注").toString());
    } catch (const db::SqlError& e) {
        db::logSilentError(e, u"TFrm_Cgjh::DBGridEh1CellClick");
    }
}

void TFrm_Cgjh::SpeedButton1Click() {
    Panel4->adjustSize();
    const QPoint below = SpeedButton1->mapTo(this, QPoint(0, SpeedButton1->height()));
    Panel4->move(qMax(0, qMin(below.x() - Panel4->width() + SpeedButton1->width(),
                              width() - Panel4->width())),
                 below.y());
    Panel4->show();
    Panel4->raise();
    mmEdit1->setFocus();
}

void TFrm_Cgjh::mmEdit1Change() {
    try {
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
    if (!mmEdit1->text().trimmed().isEmpty())
        putProduct({mmEdit2->text(), mmEdit3->text(), mmCb1->currentText(), mmEdit1->text()});
    Panel4->hide();
}

int TFrm_Cgjh::LookUpCode(const QString& code) {
    Append_Ado.open(ProductsOfCodeSql(code));
    int products = 0;
    ProductKey first{QString(), QString(), QString(), code};
    for (; !Append_Ado.eof(); Append_Ado.next()) {
        if (products++ == 0) {
            first.category = Append_Ado.text(QStringLiteral("商品大类"));
            first.name = Append_Ado.text(QStringLiteral("商品名称"));
            first.spec = Append_Ado.text(QStringLiteral("规格"));
        }
    }
    Append_Ado.close();
    if (products > 0)
        putProduct(first);
    return products;
}

void TFrm_Cgjh::BitBtn2Click() {
    Panel4->hide();
}
