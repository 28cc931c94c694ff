/*
 * Builds the sales shipment screen on the shared line screen, configured by one static LineSide
 * for Tab_xsch. When the entry panel exists, it adds the code, category, name, stock and spec
 * editors, plus a popup that picks a product by category, name, spec and code. A code in the code
 * box is looked up in the purchase table to fill category, name and the spec list, then the
 * customer's last sale price and the stock are read. A change of spec or customer repeats the
 * price and stock steps. Clicking a list row loads that line with signals held back, so the row's
 * own price and totals stay.
 */
#include "business/xsch_frm.h"

#include "business/combo_fill.h"
#include "business/form_rows.h"
#include "business/period_query_panel.h"
#include "platform/grid/data_grid.h"
#include "platform/widgets/date_edit.h"
#include "platform/widgets/number_edit.h"
#include "shell/message_boxes.h"
#include "shell/public_unit.h"
#include "store/sales_statements.h"
#include "store/sql_values.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QComboBox* makeBox(QWidget* parent, const char* name) {
    return NewTypingBox(parent, QLatin1String(name), 130);
}

const LineSide& SalesSide() {
    // A function-local static, built on the first call and passed to LineScreen by every
    // Tfrm_xsch.
    static const LineSide side = {
        .table = SalesLines,
        .rules = sales::Rules,
        .ownerFilter = SalesOwnerFilter,
        .partnerNames = CustomerNamesSql,
        .handlerClass = "Tfrm_xsch",
        .dateWord = QStringLiteral("开单"),
        .specRequired = true,
        .trimsOwner = true,
        .columnWidths = {0, 100, 120, 90, 110, 0, 0, 0, 0, 120, 140},
        .panelName = QStringLiteral("Panel4"),
        .panelTitle = QStringLiteral("销售记录查询窗"),
        .panelFirstBox = 11,
        .partnerLabel = QStringLiteral("客户名称"),
        .ownerLabel = QStringLiteral("出货人"),
        .returnOwnerLabel = QStringLiteral("出货人"),
        .panelOffset = QPoint(24, 24),
        // The sales print menu sets the company header apart.
        .menus = {QStringLiteral("Tab_xsch"),
                  {},
                  QStringLiteral("打印日/周/年销售报表"),
                  QStringLiteral("打印销售单据(先过滤客户再打印)"),
                  QStringLiteral("设置销售单据报表"),
                  true},
        .periodReport = QStringLiteral("sell_report.frf"),
        .documentReport = QStringLiteral("printreport.frf"),
        .returnPeriodReport = QStringLiteral("return_report.frf"),
        .returnDocumentReport = QStringLiteral("return_printreport.frf"),
        .returnExportName = QStringLiteral("销售退货表"),
    };
    return side;
}

} // namespace

Tfrm_xsch::Tfrm_xsch(const LoginState& login, QWidget* parent)
    : Tfrm_xsch(login, parent, QString()) {}

// The sales screen leaves out DBComboBoxEh1, DBComboBoxEh2 and DBComboBoxEh4. with() adds a
// derived screen's declarations, so a derived screen that keeps one of them through
// ScreenParts::keeping still gets it.
Tfrm_xsch::Tfrm_xsch(const LoginState& login, QWidget* parent, const QString& docKind,
                     const ScreenParts& parts)
    : LineScreen(SalesSide(), login, parent, docKind, {},
                 ScreenParts{"DBComboBoxEh1", "DBComboBoxEh2", "DBComboBoxEh4"}.with(parts)) {
    setObjectName(QStringLiteral("frm_xsch"));
    // Without an entry panel neither the entry editors nor the look-up popup are built. The list
    // part is built in both cases.
    if (m_entry) {
        buildEntryPanel();
        buildLookupPanel();
        UseReturnLabels();
    }
    Panel4 = BuildListPart();
    Bind(DBGridEh1, &QAbstractItemView::clicked, [this] { DBGridEh1CellClick(); });
    setWindowTitle(QStringLiteral("销售出货开单"));
}

void Tfrm_xsch::buildEntryPanel() {
    Edit1 = new QLineEdit(m_entry);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    SpeedButton1 = NewLookupButton(m_entry, QStringLiteral("商品查询窗"));
    Edit2 = new QLineEdit(m_entry);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setEnabled(false);
    Edit3 = new QLineEdit(m_entry);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit3->setEnabled(false);
    DBNumberEditEh2 = new NumberEdit(m_entry);
    DBNumberEditEh2->setObjectName(QStringLiteral("DBNumberEditEh2"));
    DBNumberEditEh2->setReadOnly(true);
    DBNumberEditEh2->setEnabled(false);
    DBNumberEditEh2->setStyleSheet(
        QStringLiteral("QLineEdit, QLineEdit:disabled { background-color: #ffff00; "
                       "color: #ff0000; font-weight: bold; }"));

    // The spec is chosen from the list the look-ups fill; it takes no keys.
    DBComboBoxEh3->lineEdit()->setReadOnly(true);
    DBComboBoxEh3->lineEdit()->setContextMenuPolicy(Qt::NoContextMenu);
    DBComboBoxEh3->setContextMenuPolicy(Qt::NoContextMenu);
    DBComboBoxEh3->installEventFilter(this);
    DBComboBoxEh3->lineEdit()->installEventFilter(this);

    // Edit1 is first added with its label, so the label lands at column 0. It is then taken out of
    // the grid and put into codeBox beside the look-up button, in the cell the label's editor
    // would take.
    m_entry->add(Edit1, QStringLiteral("商品编码(必填）"), 0, 0);
    m_entry->grid()->removeWidget(Edit1);
    auto* codeBox = new QWidget(m_entry);
    auto* codeLayout = new QHBoxLayout(codeBox);
    codeLayout->setContentsMargins(0, 0, 0, 0);
    codeLayout->setSpacing(2);
    codeLayout->addWidget(Edit1, 1);
    codeLayout->addWidget(SpeedButton1);
    m_entry->grid()->addWidget(codeBox, 0, 1);
    m_entry->add(Edit2, QStringLiteral("商品大类(必填)"), 0, 2);
    m_entry->add(Edit3, QStringLiteral("商品名称(必填)"), 0, 4);
    m_entry->move(DBComboBoxEh3, QStringLiteral("规格(型号颜色口味)"), 0, 6);

    m_entry->move(djdb, QStringLiteral("出货单价(必填)"), 1, 0);
    m_entry->move(sldb, QStringLiteral("出货数量(必填)"), 1, 2);
    m_entry->move(sumdb, QStringLiteral("合计(付款金额)"), 1, 4);
    // The debt of a return is computed and written, not shown.
    BuildDebt(m_parts.has("Qkje"), 1, 6, m_parts.has("MLabel14"), QRect(6, 2, 2, 1), true);

    m_entry->move(DBDateTimeEditEh1, QStringLiteral("出货日期"), 2, 0);
    m_entry->move(DBComboBoxEh5, QStringLiteral("客户名称"), 2, 2);
    m_entry->add(DBNumberEditEh2, QStringLiteral("库存数量"), 2, 4);
    m_entry->move(DBComboBoxEh6, QStringLiteral("出货人"), 3, 6);
    m_entry->move(Memo1, 3, 0, 3);

    ChainTabOrder({Edit1, SpeedButton1, Edit2, Edit3, DBComboBoxEh3, djdb, sldb, sumdb,
                   DBDateTimeEditEh1, DBComboBoxEh5, Qkje, Memo1});

    // Entering the price or the total does not recompute the total here; the quantity does.
    m_entry->setLineTotalMode(EntryPanel::LineTotal::OnChange);

    // Every change of the code text runs the look-up, one per key typed.
    Bind(Edit1, &QLineEdit::textChanged, [this] { Edit1Change(); });
    SetCodeBox(Edit1);
    Bind(SpeedButton1, &QToolButton::clicked, [this] { SpeedButton1Click(); });
    Bind(DBComboBoxEh3, &QComboBox::currentTextChanged, [this] { DBComboBoxEh3Change(); });
    Bind(DBComboBoxEh5, &QComboBox::currentTextChanged, [this] { DBComboBoxEh5Change(); });
}

void Tfrm_xsch::buildLookupPanel() {
    Panel3 = NewPopupPanel("Panel3", SpeedButton1, [this] { Panel3Exit(); });
    QLabel* title = NewBoldLabel(Panel3, {});
    title->setText(QStringLiteral("商品查询窗"));
    DBComboBoxEh7 = makeBox(Panel3, "DBComboBoxEh7");
    DBComboBoxEh8 = makeBox(Panel3, "DBComboBoxEh8");
    DBComboBoxEh9 = makeBox(Panel3, "DBComboBoxEh9");
    DBComboBoxEh10 = makeBox(Panel3, "DBComboBoxEh10");
    auto* note = new QLabel(
        QStringLiteral("说明:若新增的商品大类不存在,请将本窗口关闭后再打开本窗口就可看到了。"),
        Panel3);
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: #0000ff;"));
    BitBtn1 = new QPushButton(QStringLiteral("确定"), Panel3);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));

    auto* grid = new QGridLayout;
    AddLabelledRows(grid, Panel3,
                    {{QStringLiteral("商品大类(必填)"), DBComboBoxEh7},
                     {QStringLiteral("商品名称(必填)"), DBComboBoxEh8},
                     {QStringLiteral("规格(型号颜色口味)"), DBComboBoxEh9},
                     {QStringLiteral("商品编码(必填）"), DBComboBoxEh10}});
    auto* layout = new QVBoxLayout(Panel3);
    layout->addWidget(title);
    layout->addLayout(grid);
    layout->addWidget(note);
    layout->addWidget(BitBtn1, 0, Qt::AlignRight);
    Panel3->setFixedWidth(320);

    // The popup boxes form a chain: a category fills the names, a name fills the specs (the
    // entry's spec list too), and a spec fills the codes. BitBtn1 then copies the choices into the
    // entry panel.
    Bind(DBComboBoxEh7, &QComboBox::currentTextChanged, [this] { DBComboBoxEh7Change(); });
    Bind(DBComboBoxEh8, &QComboBox::currentTextChanged, [this] { DBComboBoxEh8Change(); });
    Bind(DBComboBoxEh9, &QComboBox::currentTextChanged, [this] { DBComboBoxEh9Change(); });
    Bind(BitBtn1, &QPushButton::clicked, [this] { BitBtn1Click(); });
    SetCategoryBox(DBComboBoxEh7);
}

void Tfrm_xsch::FormCreate() {
    DBGridEh1->setSortMarker(QStringLiteral("备注"), SortMarker::Down);
    FillUserCombo(Panel4->ownerBox, Append_Ado);
    LineScreen::FormCreate();
}

bool Tfrm_xsch::eventFilter(QObject* watched, QEvent* event) {
    // The null test covers a screen built without the entry panel, which has no editors.
    if (DBComboBoxEh3 && (watched == DBComboBoxEh3 || watched == DBComboBoxEh3->lineEdit())) {
        // DBComboBoxEh3KeyPress: every key is discarded (focus keys still move on).
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Tab, Backtab, Return and Enter pass so the focus can still move. Every other key is
            // dropped, Backspace and Delete included, so a spec can only be picked from the list.
            if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab &&
                key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
                return true;
        }
        // DBComboBoxEh3MouseDown: the right button only answers that it cannot be used.
        if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::RightButton) {
                ShowInformation(QStringLiteral("不能使用右键"), this);
                return true;
            }
        }
    }
    return LineScreen::eventFilter(watched, event);
}

// ---- Look-ups -----------------------------------------------------------------------------

QStringList Tfrm_xsch::specsOf(const QString& name, const QString& code) {
    return Append_Ado.column(sales::SpecsOfProductSql(name, code));
}

void Tfrm_xsch::fillSpecList(const QStringList& specs, const QString& text) {
    // Signals are blocked so that filling the list does not start the price look-up; Edit1Change
    // calls DBComboBoxEh3Change itself afterwards.
    const QSignalBlocker blocker(DBComboBoxEh3);
    DBComboBoxEh3->clear();
    DBComboBoxEh3->addItems(specs);
    // indexOf gives -1 when the text is not in the list, which clears the selection. setEditText
    // still shows that text, for example a row's spec that is missing from the purchase specs.
    const int index = int(specs.indexOf(text));
    DBComboBoxEh3->setCurrentIndex(index);
    DBComboBoxEh3->setEditText(text);
}

void Tfrm_xsch::Edit1Change() {
    const QString code = Edit1->text().trimmed();
    // This runs on every change of the code box, so a code with no purchase row empties category,
    // name and spec.
    Append_Ado.open(sales::ProductOfCodeSql(code));
    if (Append_Ado.eof()) {
        Append_Ado.close();
        Edit2->clear();
        Edit3->clear();
        DBComboBoxEh3->setEditText(QString());
        return;
    }
    // Only the first row is read; for a code that several products carry, that is the first one by
    // name.
    const QString storedCode = Append_Ado.text(QStringLiteral("商品编码")).trimmed();
    const QString category = Append_Ado.text(QStringLiteral("商品大类")).trimmed();
    const QString name = Append_Ado.text(QStringLiteral("商品名称")).trimmed();
    Append_Ado.close();
    // Edit1's untrimmed text is compared with the trimmed stored code, so a code typed as " 1234"
    // is rewritten as "1234".
    if (Edit1->text() != storedCode) {
        // The code as stored; the look-up has been done for it already.
        const QSignalBlocker blocker(Edit1);
        Edit1->setText(storedCode);
    }
    Edit2->setText(category);
    Edit3->setText(name);

    // The last spec of the product, with the customer's last price for it; the price look-up
    // ends with the stock of the product.
    const QStringList specs = specsOf(name, storedCode);
    // With no specs the spec box is emptied. fillSpecList blocks signals, so the price look-up is
    // called directly on the next line.
    fillSpecList(specs, specs.isEmpty() ? QString() : specs.last());
    DBComboBoxEh3Change();
}

int Tfrm_xsch::LookUpCode(const QString& code) {
    ProductKey first;
    // ReadProductsOfCode counts the products of the code. Edit1Change then fills the panel from
    // the code box's own text, not from the code passed in.
    const int products = ReadProductsOfCode(code, first, Append_Ado);
    if (products > 0)
        Edit1Change();
    return products;
}

void Tfrm_xsch::SpeedButton1Click() {
    // The category lists are reloaded on every click, including the click that hides the popup.
    LoadCategoryLists();
    if (Panel3->isVisible()) {
        Panel3->hide();
        return;
    }
    ShowPopup(Panel3, SpeedButton1->parentWidget(), Qt::AlignLeft, 2);
    DBComboBoxEh7->setFocus();
}

void Tfrm_xsch::DBComboBoxEh7Change() {
    FillNextBox(DBComboBoxEh7, DBComboBoxEh8, Append_Ado, ProductNamesSql);
}

void Tfrm_xsch::DBComboBoxEh8Change() {
    const QString name = DBComboBoxEh8->currentText().trimmed();
    if (name.isEmpty())
        return;
    const QStringList specs = Append_Ado.column(ProductSpecsSql(name));
    // The entry's spec list takes the product's specs but keeps the text it already shows.
    // DBComboBoxEh9 selects its first spec.
    fillSpecList(specs, DBComboBoxEh3->currentText());
    SetItemsSelectFirst(DBComboBoxEh9, specs);
}

void Tfrm_xsch::DBComboBoxEh9Change() {
    FillNextBox(DBComboBoxEh9, DBComboBoxEh10, Append_Ado, NewestCodeOfSpecSql);
}

void Tfrm_xsch::BitBtn1Click() {
    Panel3->hide();
    // Setting Edit1 runs Edit1Change, which fills category, name and spec from the purchase table.
    // The popup's choices are written after it so they take precedence, the spec with signals
    // blocked, and the price look-up then runs once at the end.
    Edit1->setText(DBComboBoxEh10->currentText());
    Edit2->setText(DBComboBoxEh7->currentText());
    Edit3->setText(DBComboBoxEh8->currentText());
    {
        const QSignalBlocker blocker(DBComboBoxEh3);
        DBComboBoxEh3->setEditText(DBComboBoxEh9->currentText());
    }
    DBComboBoxEh3Change();
}

void Tfrm_xsch::Panel3Exit() {
    Panel3->hide();
}

void Tfrm_xsch::DBComboBoxEh3Change() {
    // Without a code there is nothing to price, and the stock box is left as it was.
    const QString code = Edit1->text().trimmed();
    if (code.isEmpty())
        return;
    // The newest sale of this code and spec to this customer; returns are priced at it too.
    Append_Ado.open(
        sales::LastSalePriceSql(code, DBComboBoxEh3->currentText(), DBComboBoxEh5->currentText()));
    const std::optional<double> lastPrice =
        Append_Ado.eof() ? std::nullopt : NumberOf(Append_Ado.value(QStringLiteral("出货单价")));
    Append_Ado.close();
    // Without an earlier sale a price typed in the box stays; an empty box starts from 0.
    if (lastPrice)
        djdb->setValue(*lastPrice);
    else if (djdb->isEmpty())
        djdb->setValue(0.0);
    // The stock is read after every price look-up, so a change of spec or customer refreshes it
    // too.
    ShowProductStock();
}

void Tfrm_xsch::DBComboBoxEh5Change() {
    // The last price depends on the customer, so a new customer reruns the price and stock
    // look-up.
    DBComboBoxEh3Change();
}

void Tfrm_xsch::ShowProductStock() {
    // The key is built from trimmed texts, unlike EnteredProduct, which returns them as typed.
    const ProductKey product{Edit2->text().trimmed(), Edit3->text().trimmed(),
                             DBComboBoxEh3->currentText().trimmed(), Edit1->text().trimmed()};
    DBNumberEditEh2->setValue(ReadProductStock(product, Append_Ado));
}

// ---- Row click ------------------------------------------------------------------

void Tfrm_xsch::DBGridEh1CellClick() {
    const int row = DBGridEh1->currentRow();
    // A row below 0 means there is no current row, so nothing is loaded.
    if (row < 0)
        return;
    auto field = [this, row](const char* name) {
        return DBGridEh1->value(row, QString::fromUtf8(name));
    };
    const QString code = field("商品编码").toString();
    const QString name = field("商品名称").toString();
    const QString spec = field("规格").toString();
    {
        // The row's own values: the look-ups that these fields set off would replace the
        // price, the total and the debt, so they are held back while the row is loaded.
        const QSignalBlocker b1(Edit1), b2(DBComboBoxEh3), b3(djdb), b4(sldb), b5(sumdb), b6(Qkje),
            b7(DBComboBoxEh5);
        Edit1->setText(code);
        Edit2->setText(field("商品大类").toString());
        Edit3->setText(name);
        DBComboBoxEh3->setEditText(spec);
        ShowRowValues(row);
    }
    // The owner box keeps the logged-in user. The spec list follows the product.
    fillSpecList(specsOf(name, code), spec);
    // Signals are released by now. The spec list was refilled just above with the row's spec kept
    // as the shown text, and the stock is read for the loaded product.
    ShowProductStock();
}

ProductKey Tfrm_xsch::EnteredProduct() const {
    // Returns the texts untrimmed, in ProductKey's order: category, name, spec, code.
    return {Edit2->text(), Edit3->text(), DBComboBoxEh3->currentText(), Edit1->text()};
}
