#include "business/xsch_frm.h"

#include "business/combo_fill.h"
#include "business/list_part.h"
#include "business/period_query_panel.h"
#include "db/dialect.h"
#include "db/sql_error.h"
#include "db/sql_log.h"
#include "db/sql_text.h"
#include "db/transaction.h"
#include "platform/grid/data_grid.h"
#include "platform/widgets/date_edit.h"
#include "platform/widgets/lb_button.h"
#include "platform/widgets/number_edit.h"
#include "platform/widgets/number_text.h"
#include "shell/message_boxes.h"
#include "shell/public_unit.h"
#include "store/product_lookups.h"
#include "store/sales_statements.h"
#include "store/sql_values.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QComboBox* makeBox(QWidget* parent, const char* name) {
    return NewTypingBox(parent, QLatin1String(name), 130);
}

// Replaces the items and selects the first one, which raises the box's change handler.
void setItemsSelectFirst(QComboBox* box, const QStringList& items) {
    SetItemsQuietly(box, items);
    if (!items.isEmpty())
        box->setCurrentIndex(0);
}

} // namespace

Tfrm_xsch::Tfrm_xsch(const LoginState& login, QWidget* parent)
    : Tfrm_xsch(login, parent, QString()) {}

Tfrm_xsch::Tfrm_xsch(const LoginState& login, QWidget* parent, const QString& docKind,
                     const ScreenParts& parts)
    : TMb_Public_Unit(login, parent, docKind, {},
                      ScreenParts{"DBComboBoxEh1", "DBComboBoxEh2", "DBComboBoxEh4"}.with(parts))
    , m_lines(LineEntryScreen()) {
    setObjectName(QStringLiteral("frm_xsch"));
    if (m_entry) {
        buildEntryPanel();
        buildLookupPanel();
    }
    buildListPart();
    DBGridEh1->setFooterVisible(true);
    Bind(DBGridEh1, &QAbstractItemView::clicked, [this] { DBGridEh1CellClick(); });
    setWindowTitle(QStringLiteral("销售出货开单"));
}

Tfrm_xsch::~Tfrm_xsch() = default;

std::vector<GridColumn> Tfrm_xsch::SalesColumns(bool returnMode) {
    std::vector<GridColumn> columns{
        GridColumn(QStringLiteral("商品大类")).withFooterText(QStringLiteral("合计：")),
        GridColumn(QStringLiteral("商品名称")).withWidth(100),
        GridColumn(QStringLiteral("规格")).withWidth(120),
        GridColumn(QStringLiteral("商品编码")).withWidth(90),
        GridColumn(QStringLiteral("出货人")).withWidth(110),
        GridColumn(QStringLiteral("出货日期")),
        GridColumn(QStringLiteral("出货单价")),
        GridColumn(QStringLiteral("出货数量")).withFooterSum(),
        GridColumn(QStringLiteral("合计")).withFooterSum(),
        GridColumn(QStringLiteral("客户")).withWidth(120),
        GridColumn(QStringLiteral("备注")).withWidth(140),
    };
    if (returnMode) {
        UseReturnTitles(columns, SalesLines());
        columns.push_back(GridColumn(QStringLiteral("欠款金额")).hidden());
    } else {
        columns.push_back(GridColumn(QStringLiteral("欠款金额")).withFooterSum());
        columns.push_back(GridColumn(QStringLiteral("打印标志")).hidden());
    }
    return columns;
}

void Tfrm_xsch::buildEntryPanel() {
    Edit1 = new QLineEdit(m_entry);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    SpeedButton1 = new QToolButton(m_entry);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    SpeedButton1->setToolTip(QStringLiteral("商品查询窗"));
    SpeedButton1->setAutoRaise(true);
    Edit2 = new QLineEdit(m_entry);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setEnabled(false);
    Edit3 = new QLineEdit(m_entry);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit3->setEnabled(false);
    if (m_parts.has("Qkje")) {
        Qkje = new NumberEdit(m_entry);
        Qkje->setObjectName(QStringLiteral("Qkje"));
    }
    DBNumberEditEh2 = new NumberEdit(m_entry);
    DBNumberEditEh2->setObjectName(QStringLiteral("DBNumberEditEh2"));
    DBNumberEditEh2->setReadOnly(true);
    DBNumberEditEh2->setEnabled(false);
    DBNumberEditEh2->setStyleSheet(
        QStringLiteral("QLineEdit, QLineEdit:disabled { background-color: #ffff00; "
                       "color: #ff0000; font-weight: bold; }"));
    if (m_parts.has("MLabel14")) {
        MLabel14 =
            new QLabel(QStringLiteral("提示:若有欠款则输入欠款金额,若无欠款,则输入\"0\""), m_entry);
        MLabel14->setObjectName(QStringLiteral("MLabel14"));
        MLabel14->setStyleSheet(QStringLiteral("color: #0000ff;"));
        m_entry->grid()->addWidget(MLabel14, 2, 6, 1, 2);
    }

    // The spec is chosen from the list the look-ups fill; it takes no keys.
    DBComboBoxEh3->lineEdit()->setReadOnly(true);
    DBComboBoxEh3->lineEdit()->setContextMenuPolicy(Qt::NoContextMenu);
    DBComboBoxEh3->setContextMenuPolicy(Qt::NoContextMenu);
    DBComboBoxEh3->installEventFilter(this);
    DBComboBoxEh3->lineEdit()->installEventFilter(this);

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
    if (Qkje)
        m_entry->add(Qkje, QStringLiteral("欠款金额"), 1, 6);

    m_entry->move(DBDateTimeEditEh1, QStringLiteral("出货日期"), 2, 0);
    m_entry->move(DBComboBoxEh5, QStringLiteral("客户名称"), 2, 2);
    m_entry->add(DBNumberEditEh2, QStringLiteral("库存数量"), 2, 4);
    m_entry->move(DBComboBoxEh6, QStringLiteral("出货人"), 3, 6);
    m_entry->move(Memo1, 3, 0, 3);

    QWidget::setTabOrder(Edit1, SpeedButton1);
    QWidget::setTabOrder(SpeedButton1, Edit2);
    QWidget::setTabOrder(Edit2, Edit3);
    QWidget::setTabOrder(Edit3, DBComboBoxEh3);
    QWidget::setTabOrder(DBComboBoxEh3, djdb);
    QWidget::setTabOrder(djdb, sldb);
    QWidget::setTabOrder(sldb, sumdb);
    QWidget::setTabOrder(sumdb, DBDateTimeEditEh1);
    QWidget::setTabOrder(DBDateTimeEditEh1, DBComboBoxEh5);
    if (Qkje) {
        QWidget::setTabOrder(DBComboBoxEh5, Qkje);
        QWidget::setTabOrder(Qkje, Memo1);
    } else {
        QWidget::setTabOrder(DBComboBoxEh5, Memo1);
    }

    // Entering the price or the total does not recompute the total here; the quantity does.
    m_entry->setLineTotalMode(EntryPanel::LineTotal::OnChange);

    Bind(Edit1, &QLineEdit::textChanged, [this] { Edit1Change(); });
    SetScanCodeBox(Edit1);
    Bind(SpeedButton1, &QToolButton::clicked, [this] { SpeedButton1Click(); });
    Bind(DBComboBoxEh3, &QComboBox::currentTextChanged, [this] { DBComboBoxEh3Change(); });
    Bind(DBComboBoxEh5, &QComboBox::currentTextChanged, [this] { DBComboBoxEh5Change(); });
    connect(sumdb, &NumberEdit::valueChanged, this, [this] { sumdbChange(); });
}

void Tfrm_xsch::buildLookupPanel() {
    Panel3 = new QFrame(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFrameShape(QFrame::StyledPanel);
    Panel3->setAutoFillBackground(true);
    auto* title = new QLabel(QStringLiteral("商品查询窗"), Panel3);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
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
    grid->addWidget(new QLabel(QStringLiteral("商品大类(必填)"), Panel3), 0, 0);
    grid->addWidget(DBComboBoxEh7, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("商品名称(必填)"), Panel3), 1, 0);
    grid->addWidget(DBComboBoxEh8, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("规格(型号颜色口味)"), Panel3), 2, 0);
    grid->addWidget(DBComboBoxEh9, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("商品编码(必填）"), Panel3), 3, 0);
    grid->addWidget(DBComboBoxEh10, 3, 1);
    auto* layout = new QVBoxLayout(Panel3);
    layout->addWidget(title);
    layout->addLayout(grid);
    layout->addWidget(note);
    layout->addWidget(BitBtn1, 0, Qt::AlignRight);
    Panel3->setFixedWidth(320);
    Panel3->hide();

    Bind(DBComboBoxEh7, &QComboBox::currentTextChanged, [this] { DBComboBoxEh7Change(); });
    Bind(DBComboBoxEh8, &QComboBox::currentTextChanged, [this] { DBComboBoxEh8Change(); });
    Bind(DBComboBoxEh9, &QComboBox::currentTextChanged, [this] { DBComboBoxEh9Change(); });
    Bind(BitBtn1, &QPushButton::clicked, [this] { BitBtn1Click(); });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (Panel3->isVisible() && now && now->window() == window() && now != Panel3 &&
            !Panel3->isAncestorOf(now) && now != SpeedButton1)
            Panel3Exit();
    });
}

QString Tfrm_xsch::LineType() const {
    return SalesLines().kindFor(DocKind);
}

db::Statement Tfrm_xsch::DayListSql(const QDate& date) const {
    return sales::DayListSql(Login.Connection.dialect(), LineType(), date, SalesOwnerFilter(Login));
}

void Tfrm_xsch::FormCreate() {
    DBGridEh1->setSortMarker(QStringLiteral("备注"), SortMarker::Down);
    FillUserCombo(Panel4->ownerBox, Append_Ado);
    m_list->startTiming();
    DBDateTimeEditEh1->setDate(QDate::currentDate());
    const QStringList customers = Append_Ado.column(CustomerNamesSql());
    SetItemsQuietly(DBComboBoxEh5, customers);
    SetItemsQuietly(Panel4->partnerBox, customers);
    const int rows = m_list->query().open(TodayListSql());
    m_list->reportTiming(rows);
    LoadCategoryLists();
}

void Tfrm_xsch::RefreshPartnerLists() {
    const QStringList customers = Append_Ado.column(CustomerNamesSql());
    if (DBComboBoxEh5)
        RefillKeepingText(DBComboBoxEh5, customers);
    if (Panel4->partnerBox)
        RefillKeepingText(Panel4->partnerBox, customers);
}

void Tfrm_xsch::LoadCategoryLists() {
    const QStringList categories = Append_Ado.column(ProductCategoriesSql());
    if (Panel4->categoryBox)
        SetItemsQuietly(Panel4->categoryBox, categories);
    if (DBComboBoxEh7)
        SetItemsQuietly(DBComboBoxEh7, categories);
}

bool Tfrm_xsch::eventFilter(QObject* watched, QEvent* event) {
    if (DBComboBoxEh3 && (watched == DBComboBoxEh3 || watched == DBComboBoxEh3->lineEdit())) {
        // DBComboBoxEh3KeyPress: every key is discarded (focus keys still move on).
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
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
    return TMb_Public_Unit::eventFilter(watched, event);
}

// ---- Look-ups -----------------------------------------------------------------------------

QStringList Tfrm_xsch::specsOf(const QString& name, const QString& code) {
    return Append_Ado.column(sales::SpecsOfProductSql(name, code));
}

void Tfrm_xsch::fillSpecList(const QStringList& specs, const QString& text) {
    const QSignalBlocker blocker(DBComboBoxEh3);
    DBComboBoxEh3->clear();
    DBComboBoxEh3->addItems(specs);
    const int index = int(specs.indexOf(text));
    DBComboBoxEh3->setCurrentIndex(index);
    DBComboBoxEh3->setEditText(text);
}

void Tfrm_xsch::Edit1Change() {
    const QString code = Edit1->text().trimmed();
    Append_Ado.open(sales::ProductOfCodeSql(code));
    if (Append_Ado.eof()) {
        Append_Ado.close();
        Edit2->clear();
        Edit3->clear();
        DBComboBoxEh3->setEditText(QString());
        return;
    }
    const QString storedCode = Append_Ado.text(QStringLiteral("商品编码")).trimmed();
    const QString category = Append_Ado.text(QStringLiteral("商品大类")).trimmed();
    const QString name = Append_Ado.text(QStringLiteral("商品名称")).trimmed();
    Append_Ado.close();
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
    fillSpecList(specs, specs.isEmpty() ? QString() : specs.last());
    DBComboBoxEh3Change();
}

int Tfrm_xsch::LookUpCode(const QString& code) {
    Append_Ado.open(ProductsOfCodeSql(code));
    int products = 0;
    for (; !Append_Ado.eof(); Append_Ado.next())
        ++products;
    Append_Ado.close();
    if (products > 0)
        Edit1Change();
    return products;
}

void Tfrm_xsch::showPopup(QWidget* panel, QWidget* below) {
    panel->adjustSize();
    QPoint at = below->mapTo(this, QPoint(0, below->height() + 2));
    at.setX(qMax(0, qMin(at.x(), width() - panel->width())));
    panel->move(at);
    panel->show();
    panel->raise();
}

void Tfrm_xsch::SpeedButton1Click() {
    LoadCategoryLists();
    if (Panel3->isVisible()) {
        Panel3->hide();
        return;
    }
    showPopup(Panel3, SpeedButton1->parentWidget());
    DBComboBoxEh7->setFocus();
}

void Tfrm_xsch::DBComboBoxEh7Change() {
    const QString category = DBComboBoxEh7->currentText().trimmed();
    if (category.isEmpty())
        return;
    setItemsSelectFirst(DBComboBoxEh8, Append_Ado.column(ProductNamesSql(category)));
}

void Tfrm_xsch::DBComboBoxEh8Change() {
    const QString name = DBComboBoxEh8->currentText().trimmed();
    if (name.isEmpty())
        return;
    const QStringList specs = Append_Ado.column(ProductSpecsSql(name));
    fillSpecList(specs, DBComboBoxEh3->currentText());
    setItemsSelectFirst(DBComboBoxEh9, specs);
}

void Tfrm_xsch::DBComboBoxEh9Change() {
    const QString spec = DBComboBoxEh9->currentText().trimmed();
    if (spec.isEmpty())
        return;
    setItemsSelectFirst(DBComboBoxEh10, Append_Ado.column(NewestCodeOfSpecSql(spec)));
}

void Tfrm_xsch::BitBtn1Click() {
    Panel3->hide();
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
    ShowProductStock();
}

void Tfrm_xsch::DBComboBoxEh5Change() {
    DBComboBoxEh3Change();
}

void Tfrm_xsch::sumdbChange() {
    std::optional<double> owed;
    if (EnteredDebt(djdb, sldb, sumdb, owed))
        setDebt(owed);
}

std::optional<double> Tfrm_xsch::debt() const {
    return Qkje ? Qkje->value() : m_debt;
}

void Tfrm_xsch::setDebt(std::optional<double> value) {
    if (Qkje) {
        Qkje->setValue(value);
        return;
    }
    // Kept as the editor would give it back: in its shortest text form.
    m_debt.reset();
    bool ok = false;
    if (const double shown = value ? shortestNumberText(*value).toDouble(&ok) : 0.0; ok)
        m_debt = shown;
}

void Tfrm_xsch::ShowProductStock() {
    const ProductKey product{Edit2->text().trimmed(), Edit3->text().trimmed(),
                             DBComboBoxEh3->currentText().trimmed(), Edit1->text().trimmed()};
    DBNumberEditEh2->setValue(ReadProductStock(product, Append_Ado));
}

// ---- Row click ------------------------------------------------------------------

void Tfrm_xsch::DBGridEh1CellClick() {
    const int row = DBGridEh1->currentRow();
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
        djdb->setValue(NumberOf(field("出货单价")));
        sldb->setValue(NumberOf(field("出货数量")));
        sumdb->setValue(NumberOf(field("合计")));
        DBDateTimeEditEh1->setDate(field("出货日期").toDate());
        DBComboBoxEh5->setEditText(field("客户").toString());
        setDebt(NumberOf(field("欠款金额")));
        Memo1->setPlainText(field("备注").toString());
    }
    // The owner box keeps the logged-in user. The spec list follows the product.
    fillSpecList(specsOf(name, code), spec);
    ShowProductStock();
}

// ---- Add, modify, delete --------------------------------------------------------------------

lines::Line Tfrm_xsch::EnteredLine() const {
    return {Edit2->text(),
            Edit3->text(),
            DBComboBoxEh3->currentText(),
            Edit1->text(),
            djdb->value(),
            sldb->value(),
            sumdb->value(),
            DBDateTimeEditEh1->date(),
            DBComboBoxEh5->currentText(),
            DBComboBoxEh6->currentText().trimmed(),
            Memo1->toPlainText(),
            debt()};
}

lines::LineFlow Tfrm_xsch::lineFlow() {
    return lines::LineFlow(SalesLines(), sales::Rules(), Login, Append_Ado);
}

bool Tfrm_xsch::LbButton1Click() {
    if (DBComboBoxEh3->currentText().trimmed().isEmpty())
        return false;
    if (!m_lines.ConfirmLineDate(DBDateTimeEditEh1->date(), QStringLiteral("开单")))
        return false;
    if (Edit1->text().trimmed().isEmpty() || Edit2->text().trimmed().isEmpty() ||
        Edit3->text().trimmed().isEmpty() || djdb->text().isEmpty() || sldb->text().isEmpty())
        return false;
    lines::LineFlow flow = lineFlow();
    return m_lines.AddEnteredLine(flow, EnteredLine(), LineType(), Edit1,
                                  "Tfrm_xsch::LbButton1Click");
}

bool Tfrm_xsch::LbButton3Click() {
    lines::LineFlow flow = lineFlow();
    return m_lines.ModifySelectedLine(flow, EnteredLine(), LineType(), "Tfrm_xsch::LbButton3Click");
}

bool Tfrm_xsch::LbButton2Click() {
    return m_lines.DeleteSelectedLines(lineFlow(), "Tfrm_xsch::LbButton2Click");
}
