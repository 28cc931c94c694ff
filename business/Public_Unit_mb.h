#pragma once

#include "business/entry_panel.h"
#include "business/line_entry.h"
#include "business/report_menus.h"
#include "db/query.h"
#include "db/sql_text.h"
#include "platform/grid/grid_column.h"
#include "shell/commands.h"
#include "shell/grid_query.h"
#include "shell/login_state.h"
#include "store/line_requests.h"

#include <QDate>
#include <QHash>
#include <QPoint>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

class CommandBar;
class DataGrid;
class DateEdit;
class LbButton;
class ListPart;
class NumberEdit;
class PeriodHost;
class PeriodQueryPanel;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QVBoxLayout;
class ScannerEntry;

// The business screen template: the contract of a screen of the family.
//
// Parts. A screen is made of parts, each a class of its own: the entry panel (EntryPanel,
// Panel1: the editors DBComboBoxEh1 … Memo1 with their labels, and the line total), the command
// bar (CommandBar: the button row LbButton1 … KlLbButton11, each bound to its virtual handler),
// the list part (ListPart: DBGridEh1 on its query, with the timing), the period panel's host
// (PeriodHost, given a panel with SetQueryPanel), the report menus (ReportMenus, from
// BuildReportMenus) and scanner entry (ScannerEntry, from SetScanCodeBox). The purchase and
// sales screens make their own line entry (LineEntry: adding, changing and deleting their
// lines through a LineFlow), given the list part and the checks it needs. The most-derived
// screen declares once what it has of the template's parts (ScreenParts, passed down its
// constructors) and the template builds only those. A derived screen re-labels what it reuses
// (m_entry->setLabelText, m_entry->move, button texts) and adds its own controls
// (m_entry->add, NewButton + bindButton, widgets in m_mainLayout). Nothing is built to be
// hidden: a value a screen computes but does not show is kept in a field, not in a control.
//
// Mode and login. What a screen is (purchase or its return, customers or suppliers) is given
// to the constructor and kept in the const DocKind and PartnerKind. The LoginState its factory
// hands it (app/screens.cpp) is the const Login: the user of the log rows, his rights
// (Login.hasRight), the owner filters of the lists and the connection every query runs on.
//
// Creation. Constructors build widgets only. Create() (run by CreateScreen<T>(), or by the
// first show) sets ListColumns() and runs the virtual FormCreate() once: what the screen loads
// before it is first shown.
//
// The list. ListColumns() gives the grid's columns, AllListSql() the statement of 全部记录 and
// QueryListSql() that of the query panel's 查询. The template runs them with the timing
// (statusText), hides a popped-up panel, shows QueryErrorText() for a query the database
// refuses, sorts on title clicks and clears the status text on close.
//
// Handlers. A derived handler calls the template's handler of the same name first and stops
// when it refuses (returns false): the refusal has already been shown. Every handler the
// template binds (buttons, menus, and signals bound with Bind()) runs through RunGuarded(): a
// database error is shown in the error box, and no exception leaves a Qt signal. The template
// never touches a business table: every statement belongs to the derived screen.
//
// Talking upwards. A screen never calls the main window: it emits statusText,
// commandRequested(CommandId) and partnersChanged; the command table (app/screens.cpp)
// connects them. A new screen is one class and one line in that table.
//
// Example: the 明细账 (analysis/mxz_frm.*), a period list screen (PeriodListScreen: the
// period panel, its look-ups, the export with its log row) with nothing to enter:
//
//     Tfrm_mxz::Tfrm_mxz(const LoginState& login, QWidget* parent)
//         : PeriodListScreen(login, {.objectName = QStringLiteral("frm_mxz"),
//                                    .title = QStringLiteral("明细账"),
//                                    .panelTitle = QStringLiteral("明细账查询窗"),
//                                    .partnerLabel = QStringLiteral("往来单位"),
//                                    .ownerLabel = QStringLiteral("经手人"),
//                                    .parts = {"Panel1", "LbButton1", "LbButton2", "LbButton3",
//                                              "LbButton4", "LbButton6", "LbButton5",
//                                              "KlLbButton11"}},
//                            parent) {
//         LbButton12 = NewButton("LbButton12", QStringLiteral("定位"));   // its own button
//         bindButton(LbButton12, [this] { return LbButton12Click(); });
//         PutButtonsFirst({LbButton12, LbButton7});
//         DBGridEh2 = AddSummaryStrip(QStringLiteral("TotalsPanel"), {}, TotalColumns(), 1).grid;
//     }
//     bool Tfrm_mxz::LbButton9Click() {      // 查询: the lines of the panel's period
//         m_list->open(product_ledger::LinesSql(Login.Connection.dialect(), m_product,
//                                               {Panel4->period(), ...}));
//         ...
//     }
//     QString Tfrm_mxz::ExportModule() const { return kTitle + "--" + m_product.name; }
//
// The statements are pure functions of a statements file (analysis/product_ledger_statements.*).

// Replaces the items of a box without raising its change handler; the text is left empty.
void SetItemsQuietly(QComboBox* box, const QStringList& items);
// The same, keeping the text the box shows (a partner list refreshed under the user's entry).
void RefillKeepingText(QComboBox* box, const QStringList& items);

// The parts of the family a screen has, declared once: the most-derived screen's constructor
// passes them down its chain, each constructor adds what its own screen leaves out (with()),
// and each builds only the parts the screen has. A part is named by its objectName: the entry
// panel "Panel1", its editors (a screen without "Panel1" has none), the buttons of the row, the
// report menus "PopupMenu1" and the parts a screen adds for its descendants. Every part is
// there unless left out; a derived screen may keep a part its parent leaves out.
class ScreenParts {
public:
    ScreenParts() = default;
    ScreenParts(std::initializer_list<const char*> leftOut) {
        for (const char* name : leftOut)
            m_leftOut << QLatin1String(name);
    }
    // Parts a derived screen has although its parent leaves them out.
    static ScreenParts keeping(std::initializer_list<const char*> kept) {
        ScreenParts parts;
        for (const char* name : kept)
            parts.m_kept << QLatin1String(name);
        return parts;
    }
    // These parts with what a derived screen declares.
    ScreenParts with(const ScreenParts& derived) const {
        ScreenParts both = *this;
        both.m_leftOut << derived.m_leftOut;
        both.m_kept << derived.m_kept;
        return both;
    }
    bool has(const char* name) const {
        const QLatin1String part(name);
        return m_kept.contains(part) || !m_leftOut.contains(part);
    }

private:
    QStringList m_leftOut;
    QStringList m_kept;
};

class TMb_Public_Unit : public QWidget {
    Q_OBJECT

public:
    // login is the state of the user the screen works for, from its factory; docKind and
    // partnerKind are the screen's mode, fixed for its life (a return screen passes its kind,
    // the supplier screen its partner kind).
    explicit TMb_Public_Unit(const LoginState& login, QWidget* parent = nullptr,
                             const QString& docKind = {}, const QString& partnerKind = {},
                             const ScreenParts& parts = {});
    ~TMb_Public_Unit() override;

    // Builds a screen and runs its creation; a failing creation discards the screen and throws.
    template <typename Screen, typename... Args> static Screen* CreateScreen(Args&&... args) {
        return CreateWiredScreen<Screen>({}, std::forward<Args>(args)...);
    }
    // The same, with wire run on the screen before its creation (the main window connects its
    // signals there, so that what the creation reports arrives).
    template <typename Screen, typename... Args>
    static Screen* CreateWiredScreen(const std::function<void(TMb_Public_Unit*)>& wire,
                                     Args&&... args) {
        std::unique_ptr<Screen> screen(new Screen(std::forward<Args>(args)...));
        if (wire)
            wire(screen.get());
        screen->Create();
        return screen.release();
    }
    // Sets the list columns and runs FormCreate, once; later calls do nothing.
    void Create();
    bool IsCreated() const { return m_created; }

    // Runs a handler; a database error it raises is shown in the error box ("" caption, the
    // database's message). False when an error was caught.
    bool RunGuarded(const std::function<void()>& handler);
    // Connects a signal to a handler that runs through RunGuarded.
    template <typename Sender, typename Signal, typename Handler>
    void Bind(Sender* sender, Signal signal, Handler handler) {
        connect(sender, signal, this, [this, handler] { RunGuarded(handler); });
    }

    // The user the screen works for: his rights, owner filters, log rows and connection.
    const LoginState Login;
    // The mode of the screen, given at construction.
    const QString DocKind;
    const QString PartnerKind;
    // State fields set by derived screens before they call the inherited handlers.
    QString TableName;
    QString NewDocNo;
    QString ExportFileName;

    // Add check: right 新增单据, then NewDocNo := the next number of TableName.
    virtual bool LbButton1Click();
    // Delete and modify checks: right 删除修改.
    virtual bool LbButton2Click();
    virtual bool LbButton3Click();
    // 全部记录: the list of AllListSql() with its timing, the query panel closed first. A
    // refused statement shows the database's message. Nothing when the screen has no such list.
    virtual bool LbButton4Click();
    // 查 询: opens or closes the query panel (a docked panel stays).
    virtual bool LbButton6Click();
    // 打 印 has no template handler; its menu is built by BuildReportMenus.
    virtual bool LbButton5Click() { return true; }
    // 查询 in the query panel: the list of QueryListSql() with its timing; the panel closes. A
    // statement the database refuses (or a year or month that is not digits) closes the list,
    // keeps the panel and shows "查询资料格式输入有误!比如年月份只能输入[数字]请检查!".
    virtual bool LbButton9Click();
    // 关闭 in the query panel.
    virtual bool LbButton8Click();
    // Export: right 导出数据, then ExportGrid with ExportFileName. True when a file was written.
    virtual bool LbButton7Click();
    // Report design check: right 设计报表.
    virtual bool KlLbButton11Click();

    // The customers or suppliers were changed on the partner screen: a screen that lists them
    // reads its boxes again, keeping what they show (nothing here).
    virtual void RefreshPartnerLists() {}

    // The print menu (N1 period report, N2 document, N3 the company dialog) and the design menu
    // (MenuItem1, MenuItem2) of the list screens.
    virtual void N1Click();
    virtual void N2Click();
    void N3Click();
    virtual void MenuItem1Click();
    virtual void MenuItem2Click();
    // Title clicks sort the list by the grid's click rule.
    virtual void DBGridEh1TitleBtnClick(const QString& field);
    // A double click, or Enter, on a row of the list (nothing here; the analysis screens open
    // the 明细账 of the row's product).
    virtual void DBGridEh1DblClick() {}

    // The list of one day's lines (DayListSql) with one line selected, for the 定位 of the
    // 明细账. False when the screen has no such list or the line is not listed.
    bool ShowLine(const QString& number, const QDate& date);

    // The list of the screen: columns, the statement of 全部记录 and that of the query panel
    // for its current settings, and that of one day's lines of the screen's kind in the
    // user's scope (empty: no such list).
    virtual std::vector<GridColumn> ListColumns() const { return {}; }
    virtual db::Statement AllListSql() const { return {}; }
    virtual db::Statement QueryListSql() const { return {}; }
    virtual db::Statement DayListSql(const QDate& date) const {
        Q_UNUSED(date);
        return {};
    }
    db::Statement TodayListSql() const { return DayListSql(QDate::currentDate()); }
    // The report layout files of the two print commands.
    virtual QString PeriodReportFile() const { return {}; }
    virtual QString DocumentReportFile() const { return {}; }
    // The statement of the list shown in the grid, its values written in (as the reports run it).
    QString CurrentListSql() const;

    // Writes the grid to a file the user chooses (ExportDataGrid of shell/grid_export.h).
    // Returns false when the list is closed or the dialog was cancelled.
    bool ExportGrid(DataGrid* grid, const QString& defaultFileName);

    // The list's timing text and the message of a query the database refused (ListPart).
    static QString QueryTimingText(double startTick, double endTick, int rows);
    static QString QueryErrorText();

    // What scanner entry shows for a code no product carries (ScannerEntry).
    static QString UnknownCodeText();

    // The label shown before a control of the entry panel.
    QLabel* labelOf(QWidget* control) const {
        return m_entry ? m_entry->labelOf(control) : nullptr;
    }

    // The query panel of the screen (may be none).
    PeriodQueryPanel* QueryPanel() const;
    // Docks the query panel permanently above the entry panel: it stays shown.
    void DockQueryPanel();

Q_SIGNALS:
    // What the screen reports in the main window's first status panel (its query timing, or
    // nothing when it closes).
    void statusText(const QString& text);
    // A command of the main window the screen asks for (the company dialog of its print menu).
    void commandRequested(CommandId command);
    // The 明细账 of a product, asked for from a row of the list.
    void productLedgerRequested(const ProductLedgerRequest& request);
    // The list screen of a line type (a purchase or sales command) showing one line, by its
    // number and date (the 定位 of the 明细账).
    void lineListRequested(CommandId screen, const QString& number, const QDate& date);
    // Customers or suppliers were added, changed or deleted (the partner screen).
    void partnersChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // FormCreate: what a screen loads once before it is first shown (nothing here).
    virtual void FormCreate() {}
    // FormShow: the owner box gets the logged-in user as its only entry.
    virtual void FormShow();
    // FormClose: the screen is destroyed; the first status panel is cleared.
    virtual void FormClose();

    // Hides the query panel unless it is docked.
    void HideQueryPanel();

    // The right 新增单据, its warning shown without it.
    bool CheckAddRight();
    // A code scanned after this starts a new line (nothing without scanner entry).
    void ForgetLastScan();
    // What a line part (LineEntry) needs of this screen: its list, the rights, its 增 加 and
    // today's lines, the scanner reset and the query panel.
    LineEntry::Screen LineEntryScreen();

    // The query panel: bound to 查询, 所有记录 and 关闭, and opened by 查 询 at the offset from
    // the grid's top left corner.
    void SetQueryPanel(PeriodQueryPanel* panel, QPoint offset);

    // The print and design menus of a list screen (ReportMenus), bound to N1Click … MenuItem2Click.
    void BuildReportMenus(const ReportMenus::Setup& menus);
    // Flags the selected rows and previews them (or the list) with a layout; a refused
    // statement ends the print silently, flags already written stay.
    void PrintWith(const QString& layoutFile);

    // The template's export, then, when a file was written, the log row
    // "工号为：<工号>导出表格数据成功!导出的模块为--<module>".
    bool ExportAndLog(const QString& module);

    // Scanner entry (ScannerEntry) into this code box of the entry panel, a line edit or an
    // editable combo box, with LookUpCode; the quantity is sldb, the 规格 box DBComboBoxEh3.
    void SetScanCodeBox(QWidget* box);
    // The look-up of a scanned code: fills the entry panel from the first product that carries
    // the code and returns how many products (category, name, 规格) carry it; 0 leaves the
    // panel as it is.
    virtual int LookUpCode(const QString& code) {
        Q_UNUSED(code);
        return 0;
    }

    QComboBox* DBComboBoxEh1 = nullptr;
    QComboBox* DBComboBoxEh2 = nullptr;
    QComboBox* DBComboBoxEh3 = nullptr;
    QComboBox* DBComboBoxEh4 = nullptr;
    QComboBox* DBComboBoxEh5 = nullptr;
    QComboBox* DBComboBoxEh6 = nullptr;
    NumberEdit* djdb = nullptr;
    NumberEdit* sldb = nullptr;
    NumberEdit* sumdb = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    DateEdit* DBDateTimeEditEh1 = nullptr;

    LbButton* LbButton1 = nullptr;
    LbButton* LbButton2 = nullptr;
    LbButton* LbButton3 = nullptr;
    LbButton* LbButton4 = nullptr;
    LbButton* LbButton6 = nullptr;
    LbButton* LbButton7 = nullptr;
    LbButton* LbButton5 = nullptr;
    LbButton* KlLbButton11 = nullptr;

    // The list part (ListPart): its grid DBGridEh1 on the list query, with the timing.
    ListPart* m_list;
    DataGrid* DBGridEh1;

    ReportMenus* m_reportMenus = nullptr;

    // Look-ups and changes of the screen.
    db::Query Append_Ado;
    // The period panel's host, once SetQueryPanel gave it a panel.
    PeriodHost* m_periodHost = nullptr;

    // A button of the button row's kind (not yet placed), and its click bound to a handler that
    // runs through RunGuarded; a handler that refuses abandons the click.
    LbButton* NewButton(const char* name, const QString& caption);
    void bindButton(LbButton* button, std::function<bool()> handler);
    // Moves these buttons, in this order, to the left end of the button row.
    void PutButtonsFirst(std::initializer_list<LbButton*> buttons);

    // The parts the screen has; the entry panel (Panel1) with the editors above (none without
    // it), the line total of djdb × sldb in sumdb.
    const ScreenParts m_parts;
    EntryPanel* m_entry = nullptr;
    // The button row, its buttons bound through RunGuarded.
    CommandBar* m_commands;
    QVBoxLayout* m_mainLayout;

private:
    // The parts, built in this order by the constructor and laid out one below the other:
    // the entry panel (Panel1: the product, price, quantity, total, partner, date, owner and
    // remark editors with their labels, and the line total), the command buttons (the button
    // row) and the list part (DBGridEh1 on Dbgrid_Ado, sorted on title clicks).
    void buildEntryPanel();
    void buildCommandButtons();
    void buildListPart();
    bool warnUnlessRight(const QString& right, const QString& message);

    bool m_created = false;
    bool m_shown = false;
    ScannerEntry* m_scanner = nullptr;
};
