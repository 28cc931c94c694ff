#include "analysis/kcpd_frm.h"

#include "business/combo_fill.h"
#include "business/command_bar.h"
#include "business/list_part.h"
#include "business/screen_rights.h"
#include "db/transaction.h"
#include "platform/grid/data_grid.h"
#include "platform/report/report_engine.h"
#include "platform/sys/program_folder.h"
#include "platform/widgets/lb_button.h"
#include "shell/message_boxes.h"
#include "shell/public_unit.h"
#include "store/sql_values.h"
#include "store/stock_count_statements.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kCaption = QStringLiteral("库存盘点");
// How many changed products the posting question names; the rest are counted.
constexpr int kChangedShown = 15;

QString productText(const ProductKey& p) {
    return p.name + QLatin1Char(' ') + p.spec + QStringLiteral(" [") + p.code + QLatin1Char(']');
}

QString quantityText(double value) {
    return QString::number(value, 'g', 12);
}

// A widget under this objectName.
template <typename Widget> Widget* named(Widget* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// A caption, then its control, at the end of the row.
void addLabelled(QHBoxLayout* row, const QString& caption, QWidget* control, int stretch = 0) {
    row->addWidget(new QLabel(caption, control->parentWidget()));
    row->addWidget(control, stretch);
}

} // namespace

Tfrm_kcpd::Tfrm_kcpd(const LoginState& login, QWidget* parent)
    // The count's own parts; of the template only the list, 导出Excel and 打 印 (the sheet).
    : TMb_Public_Unit(login, parent, QString(), QString(),
                      ScreenParts{"Panel1", "LbButton1", "LbButton2", "LbButton3", "LbButton4",
                                  "LbButton6", "KlLbButton11", "PopupMenu1"}) {
    setObjectName(QStringLiteral("frm_kcpd"));
    setWindowTitle(kCaption);
    ExportFileName = kCaption;

    // The count chosen, its state and the way it is counted.
    auto* head = new QHBoxLayout;
    head->setContentsMargins(6, 4, 6, 0);
    CountBox = named(new QComboBox(this), "CountBox");
    CountBox->setMinimumWidth(320);
    addLabelled(head, QStringLiteral("盘点单："), CountBox);
    StateLabel = named(new QLabel(this), "StateLabel");
    head->addWidget(StateLabel, 1);
    BlindBox = named(new QCheckBox(QStringLiteral("盲盘"), this), "BlindBox");
    BlindBox->setToolTip(QStringLiteral("盘点时不显示账面数量"));
    head->addWidget(BlindBox);
    CategoryBox = named(new QComboBox(this), "CategoryBox");
    CategoryBox->setEditable(true);
    CategoryBox->setMinimumWidth(120);
    addLabelled(head, QStringLiteral("商品大类："), CategoryBox);
    m_mainLayout->insertLayout(0, head);

    auto button = [this](const char* name, const char* caption, bool (Tfrm_kcpd::*click)()) {
        return m_commands->make(name, QString::fromUtf8(caption),
                                [this, click] { return (this->*click)(); });
    };
    StartAllButton = button("StartAllButton", "全部盘点", &Tfrm_kcpd::StartAllClick);
    StartCategoryButton =
        button("StartCategoryButton", "按大类盘点", &Tfrm_kcpd::StartCategoryClick);
    PostButton = button("PostButton", "过 账", &Tfrm_kcpd::PostClick);
    ReverseButton = button("ReverseButton", "冲 销", &Tfrm_kcpd::ReverseClick);
    CancelButton = button("CancelButton", "作 废", &Tfrm_kcpd::CancelClick);
    RefreshButton = button("RefreshButton", "刷新", &Tfrm_kcpd::RefreshClick);
    m_commands->putFirst({StartAllButton, StartCategoryButton, PostButton, ReverseButton,
                          CancelButton, RefreshButton, LbButton5, LbButton7});

    // Counting: the scan box, the typed quantity of the selected row, the unknown codes.
    auto* entry = new QHBoxLayout;
    entry->setContentsMargins(6, 0, 6, 4);
    ScanEdit = named(new QLineEdit(this), "ScanEdit");
    ScanEdit->setMinimumWidth(180);
    addLabelled(entry, QStringLiteral("扫描条码："), ScanEdit);
    entry->addSpacing(12);
    CountEdit = named(new QLineEdit(this), "CountEdit");
    CountEdit->setMaximumWidth(100);
    addLabelled(entry, QStringLiteral("盘点数量："), CountEdit);
    EnterCountButton = button("EnterCountButton", "录 入", &Tfrm_kcpd::EnterCountClick);
    entry->addWidget(EnterCountButton);
    ClearCountButton = button("ClearCountButton", "清 除", &Tfrm_kcpd::ClearCountClick);
    entry->addWidget(ClearCountButton);
    entry->addSpacing(12);
    UnknownList = named(new QListWidget(this), "UnknownList");
    UnknownList->setMaximumHeight(60);
    addLabelled(entry, QStringLiteral("未知条码："), UnknownList, 1);
    m_mainLayout->addLayout(entry);

    connect(ScanEdit, &QLineEdit::returnPressed, this, [this] {
        const QString code = ScanEdit->text();
        ScanEdit->clear();
        RunGuarded([&] { CodeScanned(code); });
    });
    connect(CountEdit, &QLineEdit::returnPressed, this,
            [this] { RunGuarded([this] { EnterCountClick(); }); });
    connect(CountBox, &QComboBox::activated, this, [this](int index) {
        RunGuarded([&] { ShowCount(CountBox->itemData(index).toString()); });
    });
    connect(BlindBox, &QCheckBox::toggled, this, [this] { showLines(); });

    m_showTimer = new QTimer(this);
    m_showTimer->setSingleShot(true);
    // While a scanner goes on, the list is shown again a few times a second and the scans are
    // written within a twentieth of a second; a pause does both at once.
    m_showTimer->setInterval(250);
    connect(m_showTimer, &QTimer::timeout, this, [this] { showLines(); });
    m_saveTimer = new QTimer(this);
    m_saveTimer->setSingleShot(true);
    m_saveTimer->setInterval(50);
    connect(m_saveTimer, &QTimer::timeout, this, [this] { RunGuarded([this] { SaveScans(); }); });
}

Tfrm_kcpd::~Tfrm_kcpd() = default;

std::vector<GridColumn> Tfrm_kcpd::ListColumns() const {
    return {
        GridColumn(QStringLiteral("序号")).withWidth(50),
        GridColumn(QStringLiteral("商品大类")).withFooterText(QStringLiteral("合计：")),
        GridColumn(QStringLiteral("商品名称")).withWidth(120),
        GridColumn(QStringLiteral("规格"), QStringLiteral("规格(型号颜色口味)")).withWidth(120),
        GridColumn(QStringLiteral("商品编码")).withWidth(100),
        GridColumn(QStringLiteral("账面数量")).withFooterSum(),
        GridColumn(QStringLiteral("盘点数量")).withFooterSum(),
        GridColumn(QStringLiteral("差异数量")).withFooterSum(),
    };
}

bool Tfrm_kcpd::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == ScanEdit || watched == CountEdit) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return false;
    }
    return TMb_Public_Unit::eventFilter(watched, event);
}

void Tfrm_kcpd::FormCreate() {
    SetItemsQuietly(CategoryBox, Append_Ado.column(ProductCategoriesSql()));
    fillCounts();
    // The newest count that is still counting, so that counting goes on where it stopped.
    for (int i = 0; i < CountBox->count(); ++i) {
        if (CountBox->itemText(i).contains(stock_count::counting())) {
            ShowCount(CountBox->itemData(i).toString());
            return;
        }
    }
    showState();
}

void Tfrm_kcpd::fillCounts() {
    const QSignalBlocker blocker(CountBox);
    CountBox->clear();
    Append_Ado.open(stock_count::CountsSql());
    for (; !Append_Ado.eof(); Append_Ado.next()) {
        const QString number = Append_Ado.text(QStringLiteral("编号"));
        CountBox->addItem(number + QStringLiteral("  ") + Append_Ado.text(QStringLiteral("状态")) +
                              QStringLiteral("  ") + Append_Ado.text(QStringLiteral("范围")),
                          number);
    }
    Append_Ado.close();
    CountBox->setCurrentIndex(CountBox->findData(m_number));
}

bool Tfrm_kcpd::mayChangeIn(const QString& state) {
    return m_state == state && WarnUnlessRight(Login, ScreenRight::ChangeDocuments, this);
}

bool Tfrm_kcpd::start(const stock_count::Scope& scope) {
    if (!CheckAddRight())
        return false;
    const QString number = stock_count::StartCount(Login, scope, BlindBox->isChecked(), Append_Ado);
    if (number.isEmpty()) {
        ShowInformation(QStringLiteral("没有可以盘点的商品!"), this);
        return false;
    }
    ShowCount(number);
    ScanEdit->setFocus();
    return true;
}

bool Tfrm_kcpd::StartAllClick() {
    return start({});
}

bool Tfrm_kcpd::StartCategoryClick() {
    const QString category = CategoryBox->currentText().trimmed();
    if (category.isEmpty()) {
        ShowInformation(QStringLiteral("请先选择要盘点的商品大类!"), this);
        return false;
    }
    return start({stock_count::Scope::Kind::Category, category, {}});
}

bool Tfrm_kcpd::StartForProducts(const QList<ProductKey>& products) {
    if (products.isEmpty()) {
        ShowInformation(QStringLiteral("请先选择要盘点的商品!"), this);
        return false;
    }
    return start({stock_count::Scope::Kind::Products, {}, products});
}

void Tfrm_kcpd::ShowCount(const QString& number) {
    if (number != m_number)
        SaveScans();
    m_number = number;
    loadCount();
    fillCounts();
}

void Tfrm_kcpd::loadCount() {
    m_lines.clear();
    m_lineOfCode.clear();
    m_unknownCodes.clear();
    m_state.clear();
    m_scope.clear();
    if (!m_number.isEmpty()) {
        Append_Ado.open(stock_count::CountSql(m_number));
        if (!Append_Ado.eof()) {
            m_state = Append_Ado.text(QStringLiteral("状态"));
            m_scope = Append_Ado.text(QStringLiteral("范围"));
            m_blind = Append_Ado.value(QStringLiteral("盲盘")).toInt() != 0;
            StateLabel->setText(
                QStringLiteral("状态：%1  范围：%2  盘点人：%3  开始：%4 %5")
                    .arg(m_state, m_scope, Append_Ado.text(QStringLiteral("盘点人")),
                         ShortDate(Append_Ado.value(QStringLiteral("开始日期")).toDate()),
                         Append_Ado.text(QStringLiteral("开始时间"))));
        }
        Append_Ado.close();
    }
    if (!m_state.isEmpty()) {
        const QSignalBlocker blocker(BlindBox);
        BlindBox->setChecked(m_blind);
        Append_Ado.open(stock_count::LinesSql(m_number));
        for (; !Append_Ado.eof(); Append_Ado.next()) {
            Line line;
            line.row = Append_Ado.value(QStringLiteral("序号")).toInt();
            line.product = {Append_Ado.text(QStringLiteral("商品大类")),
                            Append_Ado.text(QStringLiteral("商品名称")),
                            Append_Ado.text(QStringLiteral("规格")),
                            Append_Ado.text(QStringLiteral("商品编码"))};
            line.counted = NumberOf(Append_Ado.value(QStringLiteral("盘点数量")));
            line.book = NumberOf(Append_Ado.value(QStringLiteral("账面数量"))).value_or(0);
            const QString code = line.product.code.trimmed();
            if (!code.isEmpty() && !m_lineOfCode.contains(code))
                m_lineOfCode.insert(code, int(m_lines.size()));
            m_lines.append(line);
        }
        Append_Ado.close();
        Append_Ado.open(stock_count::UnknownCodesSql(m_number));
        for (; !Append_Ado.eof(); Append_Ado.next())
            m_unknownCodes.insert(Append_Ado.text(QStringLiteral("条码")),
                                  Append_Ado.value(QStringLiteral("次数")).toInt());
        Append_Ado.close();
    } else {
        m_number.clear();
        StateLabel->clear();
    }
    showState();
    showLines();
}

void Tfrm_kcpd::showState() {
    const bool counting = m_state == stock_count::counting();
    PostButton->setEnabled(counting);
    CancelButton->setEnabled(counting);
    ReverseButton->setEnabled(m_state == stock_count::posted());
    ScanEdit->setEnabled(counting);
    CountEdit->setEnabled(counting);
    EnterCountButton->setEnabled(counting);
    ClearCountButton->setEnabled(counting);
    BlindBox->setEnabled(counting || m_number.isEmpty());
    UnknownList->clear();
    for (auto it = m_unknownCodes.cbegin(); it != m_unknownCodes.cend(); ++it)
        UnknownList->addItem(it.value() > 1 ? QStringLiteral("%1 ×%2").arg(it.key()).arg(it.value())
                                            : it.key());
}

void Tfrm_kcpd::scheduleShowLines() {
    m_linesShown = false;
    if (!m_showTimer->isActive())
        m_showTimer->start();
}

void Tfrm_kcpd::ShowLinesNow() {
    SaveScans();
    if (!m_linesShown)
        showLines();
}

void Tfrm_kcpd::showLines() {
    m_showTimer->stop();
    m_linesShown = true;
    const int current = m_selectAfterShow >= 0 ? m_selectAfterShow : currentLineIndex();
    m_selectAfterShow = -1;
    // A blind count shows neither the book quantity nor the difference until it is posted.
    const bool hideBook = BlindBox->isChecked() && m_state == stock_count::counting();
    const QStringList fields = {QStringLiteral("序号"),     QStringLiteral("商品大类"),
                                QStringLiteral("商品名称"), QStringLiteral("规格"),
                                QStringLiteral("商品编码"), QStringLiteral("账面数量"),
                                QStringLiteral("盘点数量"), QStringLiteral("差异数量")};
    QList<QVariantList> rows;
    rows.reserve(m_lines.size());
    const QVariant none(QMetaType(QMetaType::Double));
    for (const Line& line : m_lines) {
        const QVariant counted = line.counted ? QVariant(*line.counted) : none;
        const QVariant difference = line.counted ? QVariant(*line.counted - line.book) : none;
        rows.append({line.row, line.product.category, line.product.name, line.product.spec,
                     line.product.code, hideBook ? none : QVariant(line.book), counted,
                     hideBook ? none : difference});
    }
    DBGridEh1->loadRows(fields, rows);
    DBGridEh1->setColumnVisible(QStringLiteral("账面数量"), !hideBook);
    DBGridEh1->setColumnVisible(QStringLiteral("差异数量"), !hideBook);
    if (current >= 0)
        selectLine(current);
}

int Tfrm_kcpd::currentLineIndex() const {
    const int row = DBGridEh1->currentRow();
    if (row < 0 || row >= DBGridEh1->rowCount())
        return -1;
    const int number = DBGridEh1->value(row, QStringLiteral("序号")).toInt();
    // Rows are numbered 1, 2, … in the order of the lines.
    const int index = number - 1;
    return index >= 0 && index < m_lines.size() && m_lines[index].row == number ? index : -1;
}

void Tfrm_kcpd::selectLine(int index) {
    if (index < 0 || index >= DBGridEh1->rowCount())
        return;
    // The grid may be sorted by a title: find the row of the line.
    int row = index;
    if (DBGridEh1->value(row, QStringLiteral("序号")).toInt() != m_lines[index].row) {
        for (row = 0; row < DBGridEh1->rowCount(); ++row)
            if (DBGridEh1->value(row, QStringLiteral("序号")).toInt() == m_lines[index].row)
                break;
    }
    const QModelIndex cell = DBGridEh1->model()->index(row, 0);
    DBGridEh1->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect |
                                                           QItemSelectionModel::Rows);
    DBGridEh1->scrollTo(cell);
}

void Tfrm_kcpd::countMovedOn() {
    ShowInformation(QStringLiteral("该盘点单已不在盘点中(已过账或已作废)，不能再录入!"), this);
    ShowCount(m_number);
}

void Tfrm_kcpd::CodeScanned(const QString& scanned) {
    const QString code = scanned.trimmed();
    if (code.isEmpty() || m_state != stock_count::counting())
        return;
    // Written shortly (SaveScans), the codes that came meanwhile in one transaction.
    if (!m_saveTimer->isActive())
        m_saveTimer->start();
    const auto found = m_lineOfCode.constFind(code);
    if (found == m_lineOfCode.cend()) {
        QApplication::beep();
        m_unsavedUnknownCodes << code;
        ++m_unknownCodes[code];
        showState();
        Q_EMIT statusText(ScannerEntry::unknownCodeText() + QStringLiteral("：") + code);
        return;
    }
    Line& line = m_lines[*found];
    ++m_unsavedScans[line.row];
    line.counted = line.counted.value_or(0) + 1;
    Q_EMIT statusText(productText(line.product) + QStringLiteral("  盘点数量：") +
                      quantityText(*line.counted));
    // The list follows when the scanner pauses, on the product scanned last.
    m_selectAfterShow = *found;
    scheduleShowLines();
}

bool Tfrm_kcpd::SaveScans() {
    m_saveTimer->stop();
    if (m_unsavedScans.isEmpty() && m_unsavedUnknownCodes.isEmpty())
        return true;
    {
        db::Transaction transaction(Append_Ado.connection());
        for (auto it = m_unsavedScans.cbegin(); it != m_unsavedScans.cend(); ++it) {
            if (Append_Ado.exec(stock_count::AddQuantitySql(m_number, it.key(), it.value())) != 1) {
                // Posted or cancelled elsewhere: nothing of the burst is kept.
                m_unsavedScans.clear();
                m_unsavedUnknownCodes.clear();
                countMovedOn();
                return false;
            }
        }
        for (const QString& code : std::as_const(m_unsavedUnknownCodes))
            Append_Ado.exec(stock_count::AddUnknownCodeSql(m_number, code));
        transaction.commit();
    }
    m_unsavedScans.clear();
    m_unsavedUnknownCodes.clear();
    return true;
}

void Tfrm_kcpd::FormClose() {
    RunGuarded([this] { SaveScans(); });
    TMb_Public_Unit::FormClose();
}

int Tfrm_kcpd::lineToChange(const QString& noLineMessage) {
    if (m_state != stock_count::counting() || !SaveScans())
        return -1;
    ShowLinesNow();
    const int index = currentLineIndex();
    if (index < 0 && !noLineMessage.isEmpty())
        ShowInformation(noLineMessage, this);
    return index;
}

bool Tfrm_kcpd::writeQuantity(Line& line, const QVariant& quantity) {
    if (Append_Ado.exec(stock_count::SetQuantitySql(m_number, line.row, quantity)) == 1)
        return true;
    countMovedOn();
    return false;
}

bool Tfrm_kcpd::EnterCountClick() {
    const int index = lineToChange(QStringLiteral("请先选择要录入盘点数量的商品!"));
    if (index < 0)
        return false;
    QString error;
    const std::optional<double> quantity =
        stock_count::ParseCountedQuantity(CountEdit->text(), &error);
    if (!quantity) {
        ShowInformation(error, this);
        CountEdit->selectAll();
        CountEdit->setFocus();
        return false;
    }
    Line& line = m_lines[index];
    if (!writeQuantity(line, *quantity))
        return false;
    line.counted = *quantity;
    CountEdit->clear();
    showLines();
    // On to the next product of the sheet.
    selectLine(std::min(index + 1, int(m_lines.size()) - 1));
    CountEdit->setFocus();
    return true;
}

bool Tfrm_kcpd::ClearCountClick() {
    const int index = lineToChange({});
    if (index < 0)
        return false;
    Line& line = m_lines[index];
    if (!writeQuantity(line, QVariant()))
        return false;
    line.counted.reset();
    showLines();
    return true;
}

bool Tfrm_kcpd::PostClick() {
    if (m_state != stock_count::counting() || !CheckAddRight())
        return false;
    if (!SaveScans())
        return false;
    ShowLinesNow();
    // What the count found against the books as they are now.
    QStringList changed;
    int changedCount = 0;
    Append_Ado.open(stock_count::ChangedSinceCountedSql(m_number));
    for (; !Append_Ado.eof(); Append_Ado.next(), ++changedCount) {
        if (changedCount >= kChangedShown)
            continue;
        const ProductKey p{Append_Ado.text(QStringLiteral("商品大类")),
                           Append_Ado.text(QStringLiteral("商品名称")),
                           Append_Ado.text(QStringLiteral("规格")),
                           Append_Ado.text(QStringLiteral("商品编码"))};
        if (Append_Ado.value(QStringLiteral("已删除")).toInt() != 0)
            changed << productText(p) + QStringLiteral("：商品已删除，不作调整");
        else
            changed << productText(p) +
                           QStringLiteral("：账面数量 %1 → %2")
                               .arg(quantityText(
                                        Append_Ado.value(QStringLiteral("计数账面")).toDouble()),
                                    quantityText(
                                        Append_Ado.value(QStringLiteral("当前账面")).toDouble()));
    }
    Append_Ado.close();
    const auto uncounted =
        std::count_if(m_lines.cbegin(), m_lines.cend(), [](const Line& l) { return !l.counted; });
    QString question = QStringLiteral("确定要过账盘点单%1吗?").arg(m_number);
    if (uncounted > 0)
        question += QStringLiteral("\n有%1种商品未盘点，不作调整。").arg(uncounted);
    if (changedCount > 0) {
        question +=
            QStringLiteral("\n以下%1种商品盘点后账面数量有变动，差异按过账时的账面数量计算：\n")
                .arg(changedCount) +
            changed.join(QLatin1Char('\n'));
        if (changedCount > kChangedShown)
            question += QStringLiteral("\n……");
    }
    if (!AskYesNo(kCaption, question, this))
        return false;
    const stock_count::PostResult result = stock_count::PostCount(Login, m_number, Append_Ado);
    if (!result.posted) {
        ShowInformation(result.state == stock_count::posted()
                            ? QStringLiteral("该盘点单已由其他计算机过账，不能重复过账!")
                            : QStringLiteral("该盘点单已作废，不能过账!"),
                        this);
        ShowCount(m_number);
        return false;
    }
    ShowCount(m_number);
    ShowInformation(
        QStringLiteral("过账成功!盘盈%1种，盘亏%2种。").arg(result.gains).arg(result.losses), this);
    return true;
}

bool Tfrm_kcpd::ReverseClick() {
    if (!mayChangeIn(stock_count::posted()))
        return false;
    if (!AskYesNo(
            kCaption,
            QStringLiteral("确定要冲销盘点单%1吗?冲销后它的盘盈盘亏全部取消，盘点单回到盘点中。")
                .arg(m_number),
            this))
        return false;
    const stock_count::ReverseResult result =
        stock_count::ReverseCount(Login, m_number, Append_Ado);
    if (!result.dependentCount.isEmpty()) {
        ShowInformation(QStringLiteral("盘点单%1在本单之后过账并盘点了相同的商品，请先冲销它!")
                            .arg(result.dependentCount),
                        this);
        return false;
    }
    ShowCount(m_number);
    if (!result.reversed) {
        ShowInformation(QStringLiteral("该盘点单未过账，不能冲销!"), this);
        return false;
    }
    ShowInformation(QStringLiteral("冲销成功!"), this);
    return true;
}

bool Tfrm_kcpd::CancelClick() {
    if (!mayChangeIn(stock_count::counting()))
        return false;
    if (!AskYesNo(kCaption, QStringLiteral("确定要作废盘点单%1吗?").arg(m_number), this))
        return false;
    const bool cancelled = stock_count::CancelCount(Login, m_number, Append_Ado);
    ShowCount(m_number);
    if (!cancelled) {
        ShowInformation(QStringLiteral("该盘点单已不在盘点中，不能作废!"), this);
        return false;
    }
    return true;
}

bool Tfrm_kcpd::RefreshClick() {
    if (!SaveScans())
        return false;
    ShowCount(m_number);
    return true;
}

bool Tfrm_kcpd::LbButton5Click() {
    SaveScans();
    if (m_lines.isEmpty())
        return true;
    report::ReportEngine engine;
    QString error;
    if (!engine.load(sys::programFile(QStringLiteral("kcpd.frf")), &error)) {
        ShowError(error, this);
        return false;
    }
    // The sheet in its own order (by category), whatever the list's sorting.
    report::ReportDataSet rows;
    rows.columns =
        QStringList{QStringLiteral("盘点编号"), QStringLiteral("范围"),     QStringLiteral("序号"),
                    QStringLiteral("商品大类"), QStringLiteral("商品名称"), QStringLiteral("规格"),
                    QStringLiteral("商品编码")};
    for (const Line& line : m_lines)
        rows.rows << QVariantList{
            m_number,          m_scope,           line.row,         line.product.category,
            line.product.name, line.product.spec, line.product.code};
    engine.setMainData(std::move(rows));
    engine.showPreview(this);
    return true;
}
