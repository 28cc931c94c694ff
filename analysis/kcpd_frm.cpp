/*
 * Runs the stock-count screen: a head row (count chooser, state, blind switch, category), command
 * buttons, an entry row (scan box, quantity box, unknown codes) and the base list, with every read
 * and write going through stock_count functions on Append_Ado. m_count holds the shown count as
 * last read plus the scans applied to it in memory, and m_unsaved holds the scans not yet written.
 * Two single-shot timers batch the work: scans are written 50 ms after a burst starts, and the
 * list is redrawn within 250 ms. Every action that reads or changes the count calls SaveScans
 * first, and a refused write leads through countMovedOn to ShowCount, which rereads the count.
 */
#include "analysis/kcpd_frm.h"

#include "analysis/product_labels.h"
#include "business/combo_fill.h"
#include "business/command_bar.h"
#include "business/list_part.h"
#include "business/screen_rights.h"
#include "platform/grid/data_grid.h"
#include "platform/report/report_engine.h"
#include "platform/widgets/lb_button.h"
#include "shell/message_boxes.h"
#include "shell/public_unit.h"
#include "store/sql_values.h"
#include "store/stock_count_statements.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Serves as the window title, the export file name and the title of every yes/no question on this
// screen.
const QString kCaption = QStringLiteral("库存盘点");

// A widget under this objectName.
template <typename Widget> Widget* named(Widget* widget, const char* name) {
    // Returns the same pointer, so a widget can be created, named and stored in one assignment.
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// A caption, then its control, at the end of the row.
void addLabelled(QHBoxLayout* row, const QString& caption, QWidget* control, int stretch = 0) {
    // The label takes the control's parent, so the control must already have one; every control
    // passed here is created with this as parent.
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
    // Index 0 puts the head row above everything the base layout already holds.
    m_mainLayout->insertLayout(0, head);

    // Wraps a member-function pointer in the callback that make expects, so each button below is
    // one line; every click handler returns bool.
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

    // The text is taken and the box emptied before the code is handled, so the next scan always
    // starts in an empty box.
    connect(ScanEdit, &QLineEdit::returnPressed, this, [this] {
        const QString code = ScanEdit->text();
        ScanEdit->clear();
        RunGuarded([&] { CodeScanned(code); });
    });
    connect(CountEdit, &QLineEdit::returnPressed, this,
            [this] { RunGuarded([this] { EnterCountClick(); }); });
    // activated fires only on a user's choice, so the programmatic rebuilds in fillCounts cannot
    // reload a count; the item's data is the count number.
    connect(CountBox, &QComboBox::activated, this, [this](int index) {
        RunGuarded([&] { ShowCount(CountBox->itemData(index).toString()); });
    });
    // Only redraws. loadCount blocks this signal while it copies the count's own blind flag, so
    // reading a count does not redraw twice.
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

// showLines hands these fields to the grid in this order, and it hides the 账面数量 and 差异数量 columns
// by these same names during a blind count.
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

// Returning false leaves Enter unconsumed, so the line edit gets it and emits returnPressed, which
// the constructor's connections turn into a scan or an entered quantity.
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
    // With no count in progress nothing is shown; showState on an empty m_count disables every
    // count action and frees BlindBox, because m_number is empty.
    showState();
}

// Signals are blocked so that clearing, adding and reselecting fire nothing. Each item reads
// "number  state  scope" and carries the number as its data. findData returns -1 for an empty or
// unlisted m_number, which leaves the box without a selection.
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

// The state is checked first, and && stops there, so the missing-right warning appears only when
// the count is in the wanted state. For example, 冲 销 on a count that is still counting just
// returns false.
bool Tfrm_kcpd::mayChangeIn(const QString& state) {
    return m_count.state == state && WarnUnlessRight(Login, ScreenRight::ChangeDocuments, this);
}

// The blind flag is read from BlindBox at this moment, which is why showState keeps the box
// enabled while no count is shown. An empty number means no product fell within the scope.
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
    // The Scope fields are kind, category and products; StartAllClick passes a default Scope.
    return start({stock_count::Scope::Kind::Category, category, {}});
}

bool Tfrm_kcpd::StartForProducts(const QList<ProductKey>& products) {
    if (products.isEmpty()) {
        ShowInformation(QStringLiteral("请先选择要盘点的商品!"), this);
        return false;
    }
    return start({stock_count::Scope::Kind::Products, {}, products});
}

// Scans in m_unsaved were made against the current m_number, so they are written before the number
// changes. fillCounts runs last so the box shows the states just read, with m_number selected.
void Tfrm_kcpd::ShowCount(const QString& number) {
    if (number != m_number)
        SaveScans();
    m_number = number;
    loadCount();
    fillCounts();
}

// An empty state means no count was found or no number was given. m_number is then cleared, so the
// screen shows nothing and BlindBox is enabled again.
void Tfrm_kcpd::loadCount() {
    m_count =
        m_number.isEmpty() ? stock_count::Count{} : stock_count::ReadCount(m_number, Append_Ado);
    if (!m_count.state.isEmpty()) {
        StateLabel->setText(QStringLiteral("状态：%1  范围：%2  盘点人：%3  开始：%4 %5")
                                .arg(m_count.state, m_count.scope, m_count.counter,
                                     ShortDate(m_count.startDate), m_count.startTime));
        const QSignalBlocker blocker(BlindBox);
        BlindBox->setChecked(m_count.blind);
    } else {
        m_number.clear();
        StateLabel->clear();
    }
    showState();
    showLines();
}

// Counting enables 过 账, 作 废 and the whole entry row, and posted enables only 冲 销. The unknown list
// is rebuilt from m_count.unknownCodes: a code seen 3 times reads "code ×3", while a code seen
// once shows bare.
void Tfrm_kcpd::showState() {
    const bool counting = m_count.state == stock_count::counting();
    PostButton->setEnabled(counting);
    CancelButton->setEnabled(counting);
    ReverseButton->setEnabled(m_count.state == stock_count::posted());
    ScanEdit->setEnabled(counting);
    CountEdit->setEnabled(counting);
    EnterCountButton->setEnabled(counting);
    ClearCountButton->setEnabled(counting);
    BlindBox->setEnabled(counting || m_number.isEmpty());
    UnknownList->clear();
    for (auto it = m_count.unknownCodes.cbegin(); it != m_count.unknownCodes.cend(); ++it)
        UnknownList->addItem(it.value() > 1 ? QStringLiteral("%1 ×%2").arg(it.key()).arg(it.value())
                                            : it.key());
}

// The flag marks the list stale, and the timer is started only when idle, so a steady scanner
// still gets redraws. With scans at 0, 100, 200 and 300 ms, the list redraws at 250 ms with the
// first three scans, and the 300 ms scan starts the timer again for 550 ms.
void Tfrm_kcpd::scheduleShowLines() {
    m_linesShown = false;
    if (!m_showTimer->isActive())
        m_showTimer->start();
}

// The redraw happens only when the list is stale: scheduleShowLines clears m_linesShown and
// showLines sets it.
void Tfrm_kcpd::ShowLinesNow() {
    SaveScans();
    if (!m_linesShown)
        showLines();
}

// Stopping the timer keeps a pending redraw from repeating this one. The row to reselect is the
// line scanned last if there is one, otherwise the line under the current row; it is captured
// before loadRows replaces the rows.
void Tfrm_kcpd::showLines() {
    m_showTimer->stop();
    m_linesShown = true;
    const int current = m_selectAfterShow >= 0 ? m_selectAfterShow : currentLineIndex();
    m_selectAfterShow = -1;
    // A blind count shows neither the book quantity nor the difference until it is posted.
    const bool hideBook = BlindBox->isChecked() && m_count.state == stock_count::counting();
    QStringList fields;
    for (const GridColumn& column : ListColumns())
        fields << column.field;
    DBGridEh1->loadRows(fields, m_count.listRows(hideBook));
    DBGridEh1->setColumnVisible(QStringLiteral("账面数量"), !hideBook);
    DBGridEh1->setColumnVisible(QStringLiteral("差异数量"), !hideBook);
    if (current >= 0)
        selectLine(current);
}

// Maps a grid row to a line through 序号: a row showing 5 gives index 4, but only if lines[4].row is
// 5; any other row gives -1.
int Tfrm_kcpd::currentLineIndex() const {
    const int row = DBGridEh1->currentRow();
    if (row < 0 || row >= DBGridEh1->rowCount())
        return -1;
    const int number = DBGridEh1->value(row, QStringLiteral("序号")).toInt();
    // Rows are numbered 1, 2, … in the order of the lines.
    const int index = number - 1;
    return index >= 0 && index < m_count.lines.size() && m_count.lines[index].row == number ? index
                                                                                            : -1;
}

// The bound is the grid's row count, since the grid holds one row per line.
void Tfrm_kcpd::selectLine(int index) {
    if (index < 0 || index >= DBGridEh1->rowCount())
        return;
    // The grid may be sorted by a title: find the row of the line.
    int row = index;
    // The row at position index carries the right line whenever the grid is unsorted; only
    // otherwise are the rows searched for the line's 序号.
    if (DBGridEh1->value(row, QStringLiteral("序号")).toInt() != m_count.lines[index].row) {
        for (row = 0; row < DBGridEh1->rowCount(); ++row)
            if (DBGridEh1->value(row, QStringLiteral("序号")).toInt() == m_count.lines[index].row)
                break;
    }
    // The whole row becomes current and selected, so currentLineIndex reads this line next;
    // scrollTo keeps it in view.
    const QModelIndex cell = DBGridEh1->model()->index(row, 0);
    DBGridEh1->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect |
                                                           QItemSelectionModel::Rows);
    DBGridEh1->scrollTo(cell);
}

// Rereading the same number brings in the posted or cancelled state, and showState then disables
// the entry row.
void Tfrm_kcpd::countMovedOn() {
    ShowInformation(QStringLiteral("该盘点单已不在盘点中(已过账或已作废)，不能再录入!"), this);
    ShowCount(m_number);
}

// Blank codes and counts that are not counting are ignored. The save timer starts only if idle, so
// a burst is written 50 ms after its first scan, not its last. Scan updates m_count and m_unsaved
// and returns the line's index, or a negative number for a code no line carries.
void Tfrm_kcpd::CodeScanned(const QString& scanned) {
    const QString code = scanned.trimmed();
    if (code.isEmpty() || m_count.state != stock_count::counting())
        return;
    // Written shortly (SaveScans), the codes that came meanwhile in one transaction.
    if (!m_saveTimer->isActive())
        m_saveTimer->start();
    const int index = stock_count::Scan(code, m_count, m_unsaved);
    if (index < 0) {
        QApplication::beep();
        // Rebuilds the unknown-code list from m_count as Scan left it.
        showState();
        Q_EMIT statusText(ScannerEntry::unknownCodeText() + QStringLiteral("：") + code);
        return;
    }
    const stock_count::CountLine& line = m_count.lines[index];
    // This relies on Scan leaving a counted quantity on the line whose index it returns.
    Q_EMIT statusText(stock_count::ProductText(line.product) + QStringLiteral("  盘点数量：") +
                      stock_count::QuantityText(*line.counted));
    // The list follows when the scanner pauses, on the product scanned last.
    m_selectAfterShow = index;
    scheduleShowLines();
}

// The timer is stopped first, so a write forced by another action is not repeated when the timer
// fires. m_unsaved is emptied whether or not the write succeeded. On failure countMovedOn rereads
// the count, so the burst's in-memory effect on m_count is replaced too.
bool Tfrm_kcpd::SaveScans() {
    m_saveTimer->stop();
    if (m_unsaved.isEmpty())
        return true;
    const bool written = stock_count::WriteScans(m_number, m_unsaved, Append_Ado);
    // Posted or cancelled elsewhere: nothing of the burst is kept.
    m_unsaved = {};
    if (!written)
        countMovedOn();
    return written;
}

// Runs before the base close, so scans still inside the 50 ms window are written.
void Tfrm_kcpd::FormClose() {
    RunGuarded([this] { SaveScans(); });
    TMb_Public_Unit::FormClose();
}

// Returns -1 silently when the count is not counting or the save failed, since a failed save has
// already shown its own message. ShowLinesNow makes the grid reflect the saved scans before its
// current row is read. An empty message keeps the no-row case silent, as 清 除 wants.
int Tfrm_kcpd::lineToChange(const QString& noLineMessage) {
    if (m_count.state != stock_count::counting() || !SaveScans())
        return -1;
    ShowLinesNow();
    const int index = currentLineIndex();
    if (index < 0 && !noLineMessage.isEmpty())
        ShowInformation(noLineMessage, this);
    return index;
}

bool Tfrm_kcpd::setQuantity(int index, std::optional<double> quantity) {
    stock_count::CountLine& line = m_count.lines[index];
    // No quantity is written as a null value, which marks the line as not counted.
    const QVariant value = quantity ? QVariant(*quantity) : QVariant();
    // The write must change exactly one row. Any other result is treated as the count having moved
    // on, and the line in memory is updated only after a successful write.
    if (Append_Ado.exec(stock_count::SetQuantitySql(m_number, line.row, value)) != 1) {
        countMovedOn();
        return false;
    }
    line.counted = quantity;
    showLines();
    return true;
}

// A parse failure shows ParseCountedQuantity's own error text and selects the box for retyping.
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
    if (!setQuantity(index, quantity))
        return false;
    CountEdit->clear();
    // On to the next product of the sheet.
    selectLine(std::min(index + 1, int(m_count.lines.size()) - 1));
    CountEdit->setFocus();
    return true;
}

bool Tfrm_kcpd::ClearCountClick() {
    const int index = lineToChange({});
    return index >= 0 && setQuantity(index, std::nullopt);
}

// Posting checks the same add right as starting a count, not the change-documents right. Scans are
// saved and the list is redrawn first, so both the question and the screen include every scan.
bool Tfrm_kcpd::PostClick() {
    if (m_count.state != stock_count::counting() || !CheckAddRight())
        return false;
    if (!SaveScans())
        return false;
    ShowLinesNow();
    // What the count found against the books as they are now.
    const QString question = stock_count::PostQuestion(m_number, m_count.uncounted(), Append_Ado);
    if (!AskYesNo(kCaption, question, this))
        return false;
    const stock_count::PostResult result = stock_count::PostCount(Login, m_number, Append_Ado);
    // posted false carries the count's state: posted means another computer posted it first, and
    // anything else is treated as cancelled. Either way the count is reread.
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
    // A later posted count that counted the same products blocks the reversal. This check comes
    // before the reread, so nothing on screen changes.
    if (!result.dependentCount.isEmpty()) {
        ShowInformation(QStringLiteral("盘点单%1在本单之后过账并盘点了相同的商品，请先冲销它!")
                            .arg(result.dependentCount),
                        this);
        return false;
    }
    // The count is reread before the result is told, so the screen already shows the count's state
    // when the message appears.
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
    // The count is reread whether or not the cancel succeeded, because a refusal means its state
    // changed elsewhere.
    ShowCount(m_number);
    if (!cancelled) {
        ShowInformation(QStringLiteral("该盘点单已不在盘点中，不能作废!"), this);
        return false;
    }
    return true;
}

bool Tfrm_kcpd::RefreshClick() {
    // A failed save has already reread the count through countMovedOn, so nothing more is done.
    if (!SaveScans())
        return false;
    ShowCount(m_number);
    return true;
}

bool Tfrm_kcpd::LbButton5Click() {
    // The result is ignored, so a refused save still leads to the preview of the count as reread.
    // A count without lines opens no preview and still reports success.
    SaveScans();
    if (m_count.lines.isEmpty())
        return true;
    return PreviewProgramLayout(
        this, QStringLiteral("kcpd.frf"), [this](report::ReportEngine& engine) {
            // The sheet in its own order (by category), whatever the list's sorting.
            report::ReportDataSet rows;
            // The columns pair by position with the seven values added for each line below.
            rows.columns = QStringList{QStringLiteral("盘点编号"), QStringLiteral("范围"),
                                       QStringLiteral("序号"),     QStringLiteral("商品大类"),
                                       QStringLiteral("商品名称"), QStringLiteral("规格"),
                                       QStringLiteral("商品编码")};
            for (const stock_count::CountLine& line : m_count.lines)
                rows.rows << QVariantList{
                    m_number,          m_count.scope,     line.row,         line.product.category,
                    line.product.name, line.product.spec, line.product.code};
            engine.setMainData(std::move(rows));
        });
}
