/*
 * Implements the line screen shared by a business side: the LineSide record supplies the table,
 * rules, owner filter, captions and files, and together with DocKind (return mode or not) it
 * shapes every list statement, column set and entry command. 增 加, 修 改 and 删 除 read the entry panel
 * into a lines::Line, build a fresh LineFlow for each call to check and write it, then reopen or
 * reload the list through m_list. The debt is either the value in the Qkje editor or a value kept
 * in m_debt as the total changes. The popups, tab order and code-box scanner are helpers for the
 * derived screens.
 */
#include "business/line_screen.h"

#include "business/combo_fill.h"
#include "business/list_part.h"
#include "business/period_host.h"
#include "business/period_query_panel.h"
#include "db/sql_error.h"
#include "db/sql_log.h"
#include "db/sql_text.h"
#include "platform/grid/data_grid.h"
#include "platform/widgets/date_edit.h"
#include "platform/widgets/number_edit.h"
#include "platform/widgets/number_text.h"
#include "store/sql_values.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolButton>

LineScreen::LineScreen(const LineSide& side, const LoginState& login, QWidget* parent,
                       const QString& docKind, const QString& partnerKind, const ScreenParts& parts)
    : TMb_Public_Unit(login, parent, docKind, partnerKind, parts)
    , m_side(side) {}

bool LineScreen::IsReturnMode() const {
    return table().isReturn(DocKind);
}

QString LineScreen::LineKind() const {
    return table().kindFor(DocKind);
}

// Handlers are named Class::name for the error log, for example TFrm_Cgjh::LbButton1Click.
QByteArray LineScreen::handler(const char* name) const {
    return QByteArray(m_side.handlerClass) + "::" + name;
}

// ---- creation and the partner and category lists ------------------------------------------

void LineScreen::FormCreate() {
    m_list->startTiming();
    DBDateTimeEditEh1->setDate(QDate::currentDate());
    // fillPartnerLists and LoadCategoryLists read the query panel through m_periodHost, so
    // BuildListPart must have run before FormCreate.
    fillPartnerLists(SetItemsQuietly);
    // The first list shows today's lines, and m_list reports how long opening took.
    m_list->reportTiming(m_list->query().open(TodayListSql()));
    LoadCategoryLists();
}

void LineScreen::RefreshPartnerLists() {
    fillPartnerLists(RefillKeepingText);
}

void LineScreen::fillPartnerLists(void (*fill)(QComboBox* box, const QStringList& items)) {
    // The partner names are read once and the same list goes into both boxes; a box the screen
    // lacks is null and skipped.
    const QStringList partners = Append_Ado.column(m_side.partnerNames());
    for (QComboBox* box : {DBComboBoxEh5, m_periodHost->panel()->partnerBox}) {
        if (box)
            fill(box, partners);
    }
}

void LineScreen::LoadCategoryLists() {
    // The categories follow the same pattern: one query fills both boxes, and null boxes are
    // skipped.
    const QStringList categories = Append_Ado.column(ProductCategoriesSql());
    for (QComboBox* box : {m_periodHost->panel()->categoryBox, m_categoryBox}) {
        if (box)
            SetItemsQuietly(box, categories);
    }
}

void LineScreen::SetCodeBox(QWidget* box) {
    m_codeBox = box;
    // The scanner is given the code box, sldb and DBComboBoxEh3, so those editors must be built
    // before SetCodeBox is called; each scanned code goes to LookUpCode.
    m_scanner = new ScannerEntry(
        box, sldb, DBComboBoxEh3, [this](const QString& code) { return LookUpCode(code); }, this);
    connect(m_scanner, &ScannerEntry::statusText, this, &TMb_Public_Unit::statusText);
}

void LineScreen::FormShow() {
    // The scanner is installed only when SetCodeBox has been called, and before the base FormShow
    // runs.
    if (m_scanner)
        m_scanner->install();
    TMb_Public_Unit::FormShow();
}

// ---- the list ------------------------------------------------------------------------------

PeriodQueryPanel* LineScreen::BuildListPart() {
    // The footer row carries the 合计： caption and the column sums that ListColumns sets up.
    DBGridEh1->setFooterVisible(true);
    PeriodQueryPanel::Names names = PeriodQueryPanel::Names::numbered(
        m_side.panelName, m_side.panelTitle, m_side.panelFirstBox, m_side.partnerLabel,
        IsReturnMode() ? m_side.returnOwnerLabel : m_side.ownerLabel);
    // The panel's 所有记录, 关闭 and its groups are parts a screen may leave out (a screen that
    // searches in its own way leaves the groups out, one that keeps the panel shown its 关闭).
    if (!m_parts.has("LbButton10"))
        names.all.clear();
    if (!m_parts.has("LbButton8"))
        names.close.clear();
    names.periodGroup = m_parts.has("PeriodGroup");
    names.productGroup = m_parts.has("ProductGroup");
    names.personsGroup = m_parts.has("PersonsGroup");
    auto* panel = new PeriodQueryPanel(names, this);
    panel->setLookupQuery(&Append_Ado);
    panel->setHideOnFocusLeave(m_side.panelHidesOnFocusLeave);
    // m_periodHost is created here; QueryListSql and the partner and category fills read the panel
    // through it without a null check.
    m_periodHost = new PeriodHost(panel, this, m_side.panelOffset);

    if (m_parts.has("PopupMenu1")) {
        ReportMenus::Setup menus = m_side.menus;
        // The side's menus are copied so that the printed-lines statement can be set for this
        // screen's table.
        menus.flaggedLinesSql = lines::PrintedLinesSql(table());
        m_reportMenus = new ReportMenus(menus, *this);
    }
    return panel;
}

void LineScreen::UseReturnLabels() {
    // Nothing changes outside return mode or without a price editor; for a control without a
    // label, setLabelText does nothing.
    if (!IsReturnMode() || !djdb)
        return;
    m_entry->setLabelText(djdb, QStringLiteral("退货单价(必填)"));
    m_entry->setLabelText(sldb, QStringLiteral("退货数量(必填)"));
    m_entry->setLabelText(DBDateTimeEditEh1, QStringLiteral("退货日期"));
    m_entry->setLabelText(DBComboBoxEh6, QStringLiteral("退货人"));
}

std::vector<GridColumn> LineScreen::ListColumns() const {
    const LineTable& t = table();
    // The eleven fields match m_side.columnWidths by index, so their order must stay the same as
    // the side's widths.
    const QString fields[] = {QStringLiteral("商品大类"),
                              QStringLiteral("商品名称"),
                              QStringLiteral("规格"),
                              QStringLiteral("商品编码"),
                              t.owner,
                              t.date,
                              t.price,
                              t.quantity,
                              QStringLiteral("合计"),
                              t.partner,
                              QStringLiteral("备注")};
    std::vector<GridColumn> columns;
    for (std::size_t i = 0; i < std::size(fields); ++i)
        columns.push_back(GridColumn(fields[i]).withWidth(m_side.columnWidths[i]));
    // The first column carries the footer caption; indices 7 and 8 are the quantity and 合计, the
    // only base columns summed.
    columns.front().withFooterText(QStringLiteral("合计："));
    columns[7].withFooterSum();
    columns[8].withFooterSum();
    // The hidden 编号 column is the one 修 改 and 删 除 read to identify a row's line.
    if (m_side.numberColumn)
        columns.push_back(GridColumn(QStringLiteral("编号")).hidden());
    // In return mode the titles change and the debt column is hidden; otherwise the debt is summed
    // and 打印标志 is kept as a hidden column.
    if (IsReturnMode()) {
        UseReturnTitles(columns, t);
        columns.push_back(GridColumn(t.debt).hidden());
    } else {
        columns.push_back(GridColumn(t.debt).withFooterSum());
        columns.push_back(GridColumn(QStringLiteral("打印标志")).hidden());
    }
    return columns;
}

db::Statement LineScreen::DayListSql(const QDate& date) const {
    // Every list statement is built from the connection's dialect, the table, the mode's kind and
    // the side's owner filter for the login.
    return lines::DayListSql(Login.Connection.dialect(), table(), LineKind(), date,
                             m_side.ownerFilter(Login));
}

db::Statement LineScreen::AllListSql() const {
    return lines::AllListSql(Login.Connection.dialect(), table(), LineKind(),
                             m_side.ownerFilter(Login));
}

db::Statement LineScreen::QueryListSql() const {
    const PeriodQueryPanel* panel = m_periodHost->panel();
    // The period condition is built on the table's date field and combined with the panel's
    // filters.
    return lines::QueryListSql(Login.Connection.dialect(), table(), LineKind(),
                               panel->periodCondition(Login.Connection.dialect(), table().date),
                               panel->filters(), m_side.ownerFilter(Login));
}

QString LineScreen::PeriodReportFile() const {
    return IsReturnMode() ? m_side.returnPeriodReport : m_side.periodReport;
}

QString LineScreen::DocumentReportFile() const {
    return IsReturnMode() ? m_side.returnDocumentReport : m_side.documentReport;
}

bool LineScreen::LbButton7Click() {
    // Outside return mode the export name is set to empty rather than left as it was.
    ExportFileName = IsReturnMode() ? m_side.returnExportName : QString();
    QString code;
    // The code box may be a QLineEdit or a QComboBox; any other widget, or none, leaves the code
    // empty.
    if (auto* edit = qobject_cast<QLineEdit*>(m_codeBox))
        code = edit->text();
    else if (auto* box = qobject_cast<QComboBox*>(m_codeBox))
        code = box->currentText();
    // The code is trimmed and quoted, then appended to the table's log name.
    return ExportAndLog(table().logName + db::quoted(code.trimmed()));
}

// ---- the debt ------------------------------------------------------------------------------

void LineScreen::BuildDebt(bool editor, int row, int column, bool hint, const QRect& hintAt,
                           bool computedHidden) {
    if (editor) {
        Qkje = new NumberEdit(m_entry);
        Qkje->setObjectName(QStringLiteral("Qkje"));
        m_entry->add(Qkje, QStringLiteral("欠款金额"), row, column);
    }
    if (hint) {
        MLabel14 =
            new QLabel(QStringLiteral("提示:若有欠款则输入欠款金额,若无欠款,则输入\"0\""), m_entry);
        MLabel14->setObjectName(QStringLiteral("MLabel14"));
        MLabel14->setStyleSheet(QStringLiteral("color: #0000ff;"));
        // hintAt is read as a cell range one row high: top is the row, left the column, width the
        // number of columns spanned.
        m_entry->grid()->addWidget(MLabel14, hintAt.top(), hintAt.left(), 1, hintAt.width());
    }
    // With no editor and computedHidden false, the debt is never tracked and reads as 0; in every
    // other case it follows the total.
    m_owesNothing = !Qkje && !computedHidden;
    if (m_owesNothing)
        return;
    // Only changes to the total recompute the debt.
    connect(sumdb, &NumberEdit::valueChanged, this, [this] { sumdbChange(); });
}

void LineScreen::sumdbChange() {
    std::optional<double> owed;
    // When EnteredDebt fails, the debt keeps its previous value; when an editor is empty, the debt
    // is cleared.
    if (EnteredDebt(djdb, sldb, sumdb, owed))
        setDebt(owed);
}

std::optional<double> LineScreen::debt() const {
    // Where the editor exists, its value is the debt, so a debt typed there replaces the computed
    // one.
    if (Qkje)
        return Qkje->value();
    // Without an editor, the debt is 0 when the line owes nothing, else whatever setDebt kept,
    // which may be empty.
    return m_owesNothing ? std::optional<double>(0.0) : m_debt;
}

void LineScreen::setDebt(std::optional<double> value) {
    if (Qkje) {
        Qkje->setValue(value);
        return;
    }
    if (m_owesNothing)
        return;
    // Kept as the editor would give it back: in its shortest text form.
    m_debt.reset();
    bool ok = false;
    // An empty value leaves m_debt empty because ok stays false, and so does a value whose text
    // does not read back as a number.
    if (const double shown = value ? shortestNumberText(*value).toDouble(&ok) : 0.0; ok)
        m_debt = shown;
}

// ---- add, modify, delete -------------------------------------------------------------------

lines::Line LineScreen::EnteredLine() const {
    const ProductKey product = EnteredProduct();
    // DBComboBoxEh5, DBComboBoxEh6, Memo1 and the date and number editors are read without null
    // checks, so every screen built on LineScreen must create them.
    const QString owner = DBComboBoxEh6->currentText();
    return {product.category,
            product.name,
            product.spec,
            product.code,
            djdb->value(),
            sldb->value(),
            sumdb->value(),
            DBDateTimeEditEh1->date(),
            DBComboBoxEh5->currentText(),
            m_side.trimsOwner ? owner.trimmed() : owner,
            Memo1->toPlainText(),
            debt()};
}

lines::LineFlow LineScreen::lineFlow() {
    return lines::LineFlow(table(), m_side.rules(), Login, Append_Ado);
}

bool LineScreen::LbButton1Click() {
    const lines::Line line = EnteredLine();
    // Every early return up to the flow's refusal ends without a message.
    if (m_side.specRequired && line.spec.trimmed().isEmpty())
        return false;
    // An invalid date fails before the date question is asked.
    if (!line.date.isValid() || !ConfirmLineDate(this, line.date, m_side.dateWord))
        return false;
    // Category, name and code must be non-blank after trimming, and price and quantity non-empty;
    // the total may be empty.
    if (line.category.trimmed().isEmpty() || line.name.trimmed().isEmpty() ||
        line.code.trimmed().isEmpty() || djdb->isEmpty() || sldb->isEmpty())
        return false;
    lines::LineFlow flow = lineFlow();
    try {
        // The flow's refusal is checked before the add right, so a refused line is reported even
        // to a user who lacks that right.
        const QString refusal = flow.refusalOfNew(line, LineKind());
        if (!refusal.isEmpty()) {
            ShowInformation(refusal, this);
            m_codeBox->setFocus();
            return false;
        }
        // The last scan is forgotten before the right check, so it is forgotten even when the add
        // is then denied.
        if (m_scanner)
            m_scanner->forgetLastScan();
        if (!CheckAddRight())
            return false;
        flow.add(line, LineKind());
        ShowInformation(QStringLiteral("增加记录成功!"), this);
        if (m_periodHost)
            m_periodHost->hide();
        // After an add, the list shows today's lines, whatever it showed before.
        m_list->open(TodayListSql());
        return true;
    } catch (const db::SqlError& e) {
        // A statement error is logged under this handler's name, and the add ends without a
        // message.
        db::logSilentError(e, QString::fromLatin1(handler("LbButton1Click")));
        return false;
    }
}

bool LineScreen::LbButton3Click() {
    lines::LineFlow flow = lineFlow();
    const lines::Line line = EnteredLine();
    if (!TMb_Public_Unit::LbButton3Click())
        return false;
    const QByteArray where = handler("LbButton3Click");
    try {
        // The current row is used first; when it is −1, the first selected row is used.
        int row = DBGridEh1->currentRow();
        const QList<int> selected = DBGridEh1->selectedRows();
        // A code no line has, or no row selected: the line is added.
        if (!flow.knowsCode(line.code.trimmed()) || selected.isEmpty())
            return LbButton1Click();
        if (row < 0)
            row = selected.first();
        // The line is identified by the row's hidden 编号, so the list needs that column
        // (LineSide::numberColumn).
        const QString number = DBGridEh1->value(row, QStringLiteral("编号")).toString();
        const QString refusal = flow.modify(line, number, LineKind());
        if (!refusal.isEmpty()) {
            ShowInformation(refusal, this);
            return false;
        }
        // The change is already written when the reload is tried; if the reload fails, only the
        // success message is skipped.
        if (!m_list->reload(where.constData()))
            return false;
        ShowInformation(QStringLiteral("修改成功!"), this);
        return true;
    } catch (const db::SqlError& e) {
        db::logSilentError(e, QString::fromLatin1(where));
        return false;
    }
}

bool LineScreen::LbButton2Click() {
    const lines::LineFlow flow = lineFlow();
    if (!TMb_Public_Unit::LbButton2Click())
        return false;
    // An empty selection or the answer No ends here with false.
    const QList<int> rows = ConfirmedRowsToDelete(this, *DBGridEh1);
    if (rows.isEmpty())
        return false;
    auto field = [this](int row, const char* name) {
        return DBGridEh1->value(row, QString::fromUtf8(name)).toString();
    };
    try {
        // deleteRows receives a statement builder for each row, the log text, a refusal check for
        // each row and the delete kind, and returns a refusal text that is empty on success.
        const QString refusal = m_list->deleteRows(
            rows,
            [&](int row) {
                return flow.deleteStatement(field(row, "商品大类"), field(row, "商品名称"),
                                            field(row, "商品编码"), field(row, "编号"));
            },
            flow.deletedLogText(),
            [&](int row, db::Query& query) {
                return flow.refusalOfDelete(field(row, "编号"), query);
            },
            flow.deleteKind());
        if (!refusal.isEmpty()) {
            ShowInformation(refusal, this);
            return false;
        }
    } catch (const db::SqlError& e) {
        // Unlike in add and modify, a statement error here is shown to the user rather than only
        // logged.
        ShowError(e.message(), this);
        return false;
    }
    if (!m_list->reload(handler("LbButton2Click").constData()))
        return false;
    ShowInformation(QStringLiteral("删除成功!"), this);
    return true;
}

void LineScreen::ShowRowValues(int row) {
    const LineTable& t = table();
    auto field = [this, row](const QString& name) { return DBGridEh1->value(row, name); };
    // The product boxes are not filled here; the debt goes through setDebt, so it reaches Qkje or
    // m_debt according to the screen.
    djdb->setValue(NumberOf(field(t.price)));
    sldb->setValue(NumberOf(field(t.quantity)));
    sumdb->setValue(NumberOf(field(QStringLiteral("合计"))));
    setDebt(NumberOf(field(t.debt)));
    DBDateTimeEditEh1->setDate(field(t.date).toDate());
    DBComboBoxEh5->setEditText(field(t.partner).toString());
    Memo1->setPlainText(field(QStringLiteral("备注")).toString());
}

// ---- the product look-ups ------------------------------------------------------------------

QToolButton* LineScreen::NewLookupButton(QWidget* parent, const QString& toolTip) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("SpeedButton1"));
    button->setAutoRaise(true);
    button->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    button->setToolTip(toolTip);
    return button;
}

QFrame* LineScreen::NewPopupPanel(const char* name, QWidget* except,
                                  std::function<void()> onLeave) {
    auto* panel = new QFrame(this);
    panel->setObjectName(QLatin1String(name));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setAutoFillBackground(true);
    panel->hide();
    connect(qApp, &QApplication::focusChanged, this,
            [this, panel, except, onLeave = std::move(onLeave)](QWidget*, QWidget* now) {
                // The panel watches every focus change in the application and calls onLeave only
                // while it is visible and the focus moves to another widget of this window that is
                // not the panel, not inside it, and not except.
                if (panel->isVisible() && now && now->window() == window() && now != panel &&
                    !panel->isAncestorOf(now) && now != except)
                    onLeave();
            });
    return panel;
}

void LineScreen::AddLabelledRows(QGridLayout* grid, QWidget* panel,
                                 std::initializer_list<std::pair<QString, QWidget*>> rows) {
    int row = 0;
    for (const auto& [label, box] : rows) {
        grid->addWidget(new QLabel(label, panel), row, 0);
        grid->addWidget(box, row++, 1);
    }
}

void LineScreen::ChainTabOrder(QList<QWidget*> order) {
    // Null entries are removed first, so a screen can pass controls it lacks; each remaining
    // neighbouring pair is then linked in list order.
    order.removeAll(nullptr);
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void LineScreen::ShowPopup(QWidget* panel, QWidget* anchor, Qt::AlignmentFlag edge, int gap) {
    panel->adjustSize();
    // The anchor's bottom-left corner, moved down by gap, is mapped into this screen's
    // coordinates, where the panel made by NewPopupPanel lives.
    QPoint at = anchor->mapTo(this, QPoint(0, anchor->height() + gap));
    // With AlignRight the right edges line up: a 200-pixel anchor and a 300-pixel panel shift x by
    // −100.
    if (edge == Qt::AlignRight)
        at.rx() += anchor->width() - panel->width();
    // x is clamped so the panel stays within the screen's width; a panel wider than the screen is
    // placed at x 0.
    at.setX(qMax(0, qMin(at.x(), width() - panel->width())));
    panel->move(at);
    panel->show();
    // raise puts the shown panel above its sibling widgets.
    panel->raise();
}
